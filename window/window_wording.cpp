#include "window/window_wording.h"

#include <QStringList>
#include <cmath>
#include <cstdint>

#include "generation/paths/fill_paths.h"
#include "generation/program/engraving_program.h"
#include "generation/program/program_text.h"
#include "generation/text/utf8_text.h"

namespace scrivafresa {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString Quoted(const std::string& text) {
    return QStringLiteral("“") + Text(text) + QStringLiteral("”");
}

QString Fixed(std::int64_t steps, int decimals) {
    char text[32];
    return QString::fromLatin1(text, WriteFixed(text, steps, decimals) - text);
}

QString Rate(std::int64_t thousandths) {
    return Text(ShortestText(thousandths, 3));
}

QString Duration(double minutes) {
    const long long seconds = std::llround(minutes * 60);
    if (seconds >= 3600)
        return QStringLiteral("%1 小时 %2 分").arg(seconds / 3600).arg(seconds % 3600 / 60);
    if (seconds >= 60) return QStringLiteral("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 秒").arg(seconds);
}

}  // namespace

QString JobText(const ProgramJob& job) {
    const JobFigures& f = job.figures;
    const QString cut = Text(OneDecimalText(f.cutLength));
    const QString rapid = Text(OneDecimalText(f.rapidLength));
    if (!job.controller) return QStringLiteral("切削 %1，快移 %2（程序单位）").arg(cut, rapid);
    const ControllerWords& c = *job.controller;
    const QString unit =
        c.units == ProgramUnits::Inches ? QStringLiteral("inch") : QStringLiteral("mm");
    QString line = QStringLiteral("切削 %1 %3，快移 %2 %3").arg(cut, rapid, unit);
    if (!f.fed) return line;
    QString feeds = QStringLiteral("F") + Rate(c.feed);
    if (c.plungeFeed > 0 && c.plungeFeed != c.feed)
        feeds += QStringLiteral("/F") + Rate(c.plungeFeed);
    // The time first: where the status bar is narrow, the lengths are shortened, not the time.
    return QStringLiteral("约 %1（%2），").arg(Duration(job.machineMinutes), feeds) + line;
}

QString LeftOutText(std::size_t leftOut, std::string_view text,
                    const std::vector<std::size_t>& unreadable) {
    const std::size_t characters = CountCharacters(text).value_or(leftOut);
    QString notice =
        QStringLiteral("%1 个字符中有 %2 个全部或部分未雕刻：").arg(characters).arg(leftOut);
    if (!unreadable.empty()) {
        QStringList named;
        for (const std::string& character : UnreadableCharacters(text, unreadable))
            named << Quoted(character);
        notice += QStringLiteral("字体给不出 %1 的字形").arg(named.join(QStringLiteral("、")));
        if (leftOut <= unreadable.size()) return notice;
        notice += QStringLiteral("；");
    }
    return notice +
           QStringLiteral("距文字左上角向右或向下 %1 像素及更远的点都不雕刻").arg(kPointLimit);
}

QString WorkAreaText(const JobExtents& e, const WorkArea& area) {
    const int d = e.decimals;
    return QStringLiteral(
               "工作区域：加工超出了自 X0 Y0 起 %1 x %2 的工作区域：X 从 %3 到 %4，"
               "Y 从 %5 到 %6")
        .arg(Text(ShortestText(area.width, 4)), Text(ShortestText(area.height, 4)),
             Fixed(e.minX, d), Fixed(e.maxX, d), Fixed(e.minY, d), Fixed(e.maxY, d));
}

QString RunProblemText(const EngravingRun& run, bool inlay) {
    switch (run.problemKind) {
        case RunProblem::None:
            break;
        case RunProblem::TextHeight:
            return QStringLiteral("文字高度必须大于 0，且最多四位小数");
        case RunProblem::MaxDepth:
            if (inlay)
                return QStringLiteral(
                           "镶嵌深度太浅：需要 %1 或更深的镶嵌深度，更浅的底面要超过 %2 遍才能清完")
                    .arg(Text(ShortestText(run.maxDepthNeeded, 3)))
                    .arg(MaxClearingPasses());
            return QStringLiteral(
                       "最大深度太浅：这些字母需要 %1 或更深的最大深度，更浅的底面要超过 "
                       "%2 遍才能清完")
                .arg(Text(ShortestText(run.maxDepthNeeded, 3)))
                .arg(MaxClearingPasses());
        case RunProblem::Spacing:
            return QStringLiteral("字距或词距为负得太多：有字符退到了前一个字符之前");
        case RunProblem::Arc:
            return QStringLiteral("圆弧半径对这段文字太小：有一行比它的圆还长，或字母到达了圆心");
        case RunProblem::LaserVCarve:
            return QStringLiteral("激光机没有 V 刀：不能用激光做 V 雕；轮廓、中心线和填充可以");
        case RunProblem::Hatch:
            return QStringLiteral(
                       "填充线距太小：这些字母需要 %1 或更大的线距，更小的线距要超过 "
                       "%2 条扫描线")
                .arg(Text(ShortestText(run.hatchNeeded, 3)))
                .arg(kMaxHatchLines);
        case RunProblem::Vertical:
            return QStringLiteral("单线字体不能竖排：请换一种轮廓字体，或在“排版”中取消竖排");
        case RunProblem::Border:
            return QStringLiteral("边框超出了 5000 像素的界限，超出的部分不会加工：请用更小的字号");
    }
    // A problem the window has no words for yet still refuses the run.
    return run.problem.empty() ? QString() : RunFailureText(run.problem);
}

QString RunFailureText(const std::string& detail) {
    return QStringLiteral("生成失败：%1").arg(QString::fromLocal8Bit(detail));
}

QString InchNeedsTextHeightText() {
    return QStringLiteral("英寸程序需要文字高度：请在机床设置中设定文字高度，或选择 mm");
}

QString PlugNeedsBorderText() {
    return QStringLiteral("凸块需要边框：边框界定字母周围要清除的区域，请填写边框边距");
}

QString PlugAboveSurfaceText(std::int64_t start, std::int64_t depth, std::int64_t gap,
                             std::int64_t flat) {
    return QStringLiteral(
               "凸块会从表面以上 %1 处开始：镶嵌深度 %2 小于胶缝 %3 与平底深度 %4 之和"
               "（请填写凸块起始深度，或减小胶缝或平底深度）")
        .arg(Rate(start), Rate(depth), Rate(gap), Rate(flat));
}

QString PlugBorderTooNarrowText(std::int64_t margin, std::int64_t reach) {
    return QStringLiteral("边框边距 %1 对凸块太窄：V 刀在表面伸出字母之外 %2；请加宽边距")
        .arg(Rate(margin), Rate(reach));
}

QString NoUsableFaceText(const std::string& name) {
    return QStringLiteral("没有可用于 %1 的字体").arg(Quoted(name));
}

QString FaceStandsInText(const std::string& asked, const std::string& engraving) {
    return QStringLiteral("没有名为 %1 的已安装字体；改用 %2 雕刻")
        .arg(Quoted(asked), Quoted(engraving));
}

}  // namespace scrivafresa
