#include "window/batch_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "generation/output/plate_files.h"
#include "generation/program/program_text.h"
#include "generation/text/text_template.h"
#include "generation/text/utf8_text.h"
#include "window/preview_image.h"

namespace scrivafresa {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The window's own rule for a row's text, as its edit holds a text: at most 255 characters, none
// of them a control character.
std::string WindowTextRule(std::string_view text) {
    const std::optional<std::size_t> characters = CountCharacters(text);
    if (!characters) return "不是 UTF-8 文本";
    if (*characters > 255) return "超过 255 个字符";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = DecodeCharacter(text, i);
        if (c && (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F))) return "含有控制字符（如换行）";
    }
    return {};
}

}  // namespace

QString BatchNeedsText(const PlateJob& job) {
    if (!job.settings.unitSize || !job.controller)
        return QStringLiteral("批量雕刻需要文字高度：请在“机床设置”中打开控制器程序并设定文字高度");
    return {};
}

QString InputFaultText(const InputFault& fault) {
    using Kind = InputFault::Kind;
    const QString name = Text(fault.name);
    switch (fault.kind) {
        case Kind::None:
            break;
        case Kind::TooLarge:
            return QStringLiteral("表格大于 64 MiB");
        case Kind::NotUtf8:
            return QStringLiteral("表格第 %1 行不是 UTF-8 文本：请从电子表格另存为“CSV UTF-8”")
                .arg(fault.line);
        case Kind::Empty:
            return QStringLiteral("表格是空的：第一行须是列名");
        case Kind::NoRows:
            return QStringLiteral("表格在列名下面没有行");
        case Kind::Ragged:
            return QStringLiteral("表格第 %1 行有 %2 个字段，但表头有 %3 列")
                .arg(fault.line)
                .arg(fault.count)
                .arg(fault.columns);
        case Kind::QuoteNeverClosed:
            return QStringLiteral("表格第 %1 行开始的引号没有结束").arg(fault.line);
        case Kind::StrayQuote:
            return QStringLiteral(
                       "表格第 %1 行：字段中间有引号（请把字段放在引号中，并把引号写两次）")
                .arg(fault.line);
        case Kind::TextAfterQuote:
            return QStringLiteral("表格第 %1 行：结束引号后面还有文字").arg(fault.line);
        case Kind::UnnamedColumn:
            return QStringLiteral("表头第 %1 列没有名字").arg(fault.count);
        case Kind::ColumnTwice:
            return QStringLiteral("表头有两列都叫“%1”").arg(name);
        case Kind::LoneBrace:
            return QStringLiteral("单独的“}”（花括号本身请写“}}”）");
        case Kind::UnclosedBrace:
            return QStringLiteral("“{”没有对应的“}”（花括号本身请写“{{”）");
        case Kind::BadWidth:
            return QStringLiteral("{n:%1} 的宽度须是 1 到 20，如 {n:04}").arg(name);
        case Kind::WidthOnColumn:
            return QStringLiteral("{%1}：只有 {n} 可以指定宽度").arg(name);
        case Kind::UnknownColumn:
            return QStringLiteral("没有名为“%1”的列").arg(name);
        case Kind::ReservedColumn:
            return QStringLiteral("表格有一列叫“%1”，与字段 {%1} 同名：请改列名").arg(name);
        case Kind::FieldInFolder:
            return QStringLiteral("字段只能用在文件名中，不能用在文件夹中");
        case Kind::NoField:
            return QStringLiteral(
                "输出文件名中没有字段，每一行都会覆盖同一个文件：请加入 {n} 或某一列");
        case Kind::NameTooLong:
            return QStringLiteral("第 %1 行的文件名有 %2 字节，超过 255")
                .arg(fault.line)
                .arg(fault.count);
        case Kind::SameName:
            return QStringLiteral(
                       "第 %1 行和第 %2 行的文件名都是“%3”：请在输出文件名中加入 {n} 或另一列")
                .arg(fault.line)
                .arg(fault.count)
                .arg(name);
    }
    return {};
}

QString PlateRefusalText(const PlateNote& note) {
    switch (note.refusal) {
        case PlateRefusal::Text:
            return QStringLiteral("文本无法雕刻：") + Text(note.refused);
        case PlateRefusal::NoFace: {
            QStringList characters;
            for (const std::string& c : note.charactersWithoutFace)
                characters << QStringLiteral("“%1”").arg(Text(c));
            return QStringLiteral("没有已安装的字体含有 ") + characters.join(QStringLiteral("、"));
        }
        case PlateRefusal::TooComplex:
            return QStringLiteral("轮廓过于复杂");
        case PlateRefusal::WorkArea:
            return QStringLiteral("超出工作区域");
        case PlateRefusal::Cell:
            return QStringLiteral("铭牌大于板上的格子");
        case PlateRefusal::Run:
        case PlateRefusal::None:
            break;
    }
    return QStringLiteral("无法雕刻");
}

BatchDialog::BatchDialog(PlateJob job, const QString& text, QWidget* parent)
    : QDialog(parent), job_(std::move(job)) {
    setWindowTitle(QStringLiteral("批量"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    auto* tableRow = new QHBoxLayout;
    TablePath = new QLineEdit(this);
    TablePath->setReadOnly(true);
    ChooseTable = new QPushButton(QStringLiteral("选择表格…"), this);
    tableRow->addWidget(TablePath, 1);
    tableRow->addWidget(ChooseTable);
    form->addRow(QStringLiteral("表格"), tableRow);
    Columns = new QLabel(this);
    form->addRow(QStringLiteral("列"), Columns);
    FirstRows = new QTableWidget(this);
    FirstRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(FirstRows);

    auto* outputForm = new QFormLayout;
    layout->addLayout(outputForm);
    Template = new QLineEdit(text, this);
    outputForm->addRow(QStringLiteral("文本"), Template);
    Pattern = new QLineEdit(this);
    outputForm->addRow(QStringLiteral("输出文件"), Pattern);
    auto* sheetRow = new QHBoxLayout;
    OnSheet = new QCheckBox(QStringLiteral("排成一张板"), this);
    SheetColumns = new QSpinBox(this);
    SheetRows = new QSpinBox(this);
    for (QSpinBox* side : {SheetColumns, SheetRows}) side->setRange(1, 1000);
    Pitch = new QLineEdit(QStringLiteral("50x20"), this);
    sheetRow->addWidget(OnSheet);
    sheetRow->addWidget(new QLabel(QStringLiteral("列"), this));
    sheetRow->addWidget(SheetColumns);
    sheetRow->addWidget(new QLabel(QStringLiteral("行"), this));
    sheetRow->addWidget(SheetRows);
    sheetRow->addWidget(new QLabel(QStringLiteral("间距"), this));
    sheetRow->addWidget(Pitch);
    outputForm->addRow(QStringLiteral("板"), sheetRow);

    auto* previewRow = new QHBoxLayout;
    PreviewRow = new QSpinBox(this);
    PreviewRow->setRange(1, 1);
    Preview = new QLabel(this);
    Preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    previewRow->addWidget(PreviewRow);
    previewRow->addWidget(Preview, 1);
    outputForm->addRow(QStringLiteral("预览第几行"), previewRow);
    RowPicture = new PreviewImage(this);
    RowPicture->SetFitToWindow(true);
    const double vBitAngle = job_.strategy.VBitAngle();
    RowPicture->SetVBitAngle(vBitAngle > 0 ? std::optional<double>(vBitAngle) : std::nullopt,
                             job_.strategy.tipWidth);
    layout->addWidget(RowPicture);

    Write = new QPushButton(QStringLiteral("写入"), this);
    Write->setEnabled(false);
    layout->addWidget(Write);
    Outcome = new QLabel(this);
    layout->addWidget(Outcome);
    Notes = new QPlainTextEdit(this);
    Notes->setReadOnly(true);
    layout->addWidget(Notes);

    chooseTablePath = [](QWidget* parentWidget) {
        return QFileDialog::getOpenFileName(parentWidget, QStringLiteral("选择表格"), QString(),
                                            QStringLiteral("CSV 表格 (*.csv);;所有文件 (*)"));
    };
    connect(ChooseTable, &QPushButton::clicked, this, [this] {
        const QString path = chooseTablePath(this);
        if (!path.isEmpty()) LoadTable(path);
    });
    connect(PreviewRow, &QSpinBox::valueChanged, this, &BatchDialog::ShowPreview);
    connect(Template, &QLineEdit::textChanged, this, &BatchDialog::ShowPreview);
    connect(Pattern, &QLineEdit::textChanged, this, &BatchDialog::ShowPreview);
    connect(OnSheet, &QCheckBox::toggled, this, &BatchDialog::ShowPreview);
    connect(Write, &QPushButton::clicked, this, &BatchDialog::WriteClick);
}

BatchDialog::~BatchDialog() = default;

bool BatchDialog::LoadTable(const QString& path) {
    TablePath->setText(path);
    table_ = {};
    FirstRows->clear();
    FirstRows->setRowCount(0);
    FirstRows->setColumnCount(0);
    Write->setEnabled(false);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Outcome->setText(QStringLiteral("无法读取表格：%1").arg(file.errorString()));
        return false;
    }
    if (file.size() > static_cast<qint64>(kMaxTableBytes)) {
        Outcome->setText(QStringLiteral("表格大于 64 MiB"));
        return false;
    }
    const QByteArray bytes = file.readAll();
    table_ = ReadTextTable(std::string_view(bytes.constData(), bytes.size()));
    if (!table_.problem.empty()) {
        Outcome->setText(QStringLiteral("表格无法使用：") + InputFaultText(table_.fault));
        table_ = {};
        return false;
    }
    QStringList columns;
    for (const std::string& column : table_.columns) columns << Text(column);
    Columns->setText(columns.join(QStringLiteral("，")) +
                     QStringLiteral("（共 %1 行）").arg(table_.rows.size()));
    FirstRows->setColumnCount(static_cast<int>(columns.size()));
    FirstRows->setHorizontalHeaderLabels(columns);
    const int shown = static_cast<int>(std::min<std::size_t>(kFirstRows, table_.rows.size()));
    FirstRows->setRowCount(shown);
    for (int row = 0; row < shown; ++row)
        for (int column = 0; column < columns.size(); ++column)
            FirstRows->setItem(row, column, new QTableWidgetItem(Text(table_.rows[row][column])));
    if (Pattern->text().isEmpty())
        Pattern->setText(QFileInfo(path).absolutePath() + QStringLiteral("/plate-{n:04}.gc"));
    PreviewRow->setRange(1, static_cast<int>(table_.rows.size()));
    Outcome->clear();
    Write->setEnabled(true);
    ShowPreview();
    return true;
}

void BatchDialog::ShowPreview() {
    RowPicture->ClearPreview();
    RowPicture->DrawStrokes({});
    if (table_.rows.empty()) {
        Preview->clear();
        return;
    }
    const std::size_t row = static_cast<std::size_t>(PreviewRow->value() - 1);
    const TextTemplate text(Template->text().toStdString(), table_.columns);
    if (!text.Problem().empty()) {
        Preview->setText(QStringLiteral("文本：") + InputFaultText(text.Fault()));
        return;
    }
    const std::string filled =
        text.Fill(table_.rows[row], static_cast<std::int64_t>(row) + 1, TodayText());
    QString shown = QStringLiteral("“%1”").arg(Text(filled));
    if (!OnSheet->isChecked()) {
        const PlateFileNames names =
            NamePlateFiles(Pattern->text().toStdString(), table_, 1, TodayText());
        if (names.problem.empty())
            shown += QStringLiteral(" → %1").arg(QFileInfo(Text(names.paths[row])).fileName());
        else
            shown += QStringLiteral("；输出文件：") + InputFaultText(names.fault);
    }
    PlateNote note;
    if (const std::string rule = WindowTextRule(filled); !rule.empty()) {
        note.refused = rule;
        note.refusal = PlateRefusal::Text;
        Preview->setText(shown + QStringLiteral("；") + PlateRefusalText(note));
        return;
    }
    const EngravingRun run = EngraveText(source_, paths_, filled, job_.font, job_.settings,
                                         job_.strategy, job_.controller, job_.order);
    if (run.problem.empty() && run.tooComplexBeyond == 0) {
        const JobExtents e = MeasureExtents(run.program);
        shown += QStringLiteral("，%1 × %2")
                     .arg(Text(ShortestText(e.maxX - e.minX, e.decimals)),
                          Text(ShortestText(e.maxY - e.minY, e.decimals)));
        const QString unit = job_.controller && job_.controller->units == ProgramUnits::Inches
                                 ? QStringLiteral("inch")
                                 : QStringLiteral("mm");
        RowPicture->SetUnits({run.program.decimals, unit, JobSizeText(e, unit)});
        RowPicture->MoveTo(QPoint(0, 0));
        RowPicture->DrawStrokes(run.program.strokes);
    }
    Preview->setText(shown);
}

void BatchDialog::WriteClick() {
    Notes->clear();
    const std::string textTemplate = Template->text().toStdString();
    const std::string date = TodayText();
    std::optional<SheetLayout> sheet;
    if (OnSheet->isChecked()) {
        const std::optional<WorkArea> pitch = ReadWorkArea(Pitch->text().toStdString());
        if (!pitch) {
            Outcome->setText(QStringLiteral("间距需要宽和高，如 50x20"));
            return;
        }
        if (!job_.workArea) {
            Outcome->setText(QStringLiteral("排成一张板需要在“机床设置”中设定工作区域"));
            return;
        }
        sheet = SheetLayout{SheetColumns->value(), SheetRows->value(), *pitch};
        if (const std::string problem = SheetProblem(*sheet, *job_.workArea); !problem.empty()) {
            Outcome->setText(QStringLiteral("板超出工作区域：") + Text(problem));
            return;
        }
    }
    const PlatePlan plan =
        sheet ? PlanSheetPlates(table_, textTemplate, 1, date)
              : PlanPlates(table_, textTemplate, Pattern->text().toStdString(), 1, date);
    if (!plan.problem.empty()) {
        Outcome->setText(
            (plan.faultInText ? QStringLiteral("文本：") : QStringLiteral("输出文件：")) +
            InputFaultText(plan.fault));
        return;
    }
    QProgressDialog progress(QStringLiteral("正在写入…"), QStringLiteral("取消"), 0,
                             static_cast<int>(plan.texts.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const auto shown = [&](std::size_t done, std::size_t) {
        progress.setValue(static_cast<int>(done));
        if (atRow) atRow(progress, done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    const PlateSummary summary =
        sheet ? EngraveSheets(source_, paths_, plan, Pattern->text().toStdString(), *sheet, job_,
                              WindowTextRule, shown)
              : EngravePlates(source_, paths_, plan, job_, WindowTextRule, shown);
    progress.reset();
    if (summary.cancelled) {
        Outcome->setText(QStringLiteral("已取消：没有写入任何文件"));
        return;
    }
    QStringList notes;
    for (const PlateNote& note : summary.notes) {
        const QString row = QStringLiteral("第 %1 行“%2”").arg(note.row + 1).arg(Text(note.text));
        notes << (note.refusal != PlateRefusal::None
                      ? row + QStringLiteral("未写入：") + PlateRefusalText(note)
                      : row + QStringLiteral("有 %1 个字符被部分或全部略去")
                                  .arg(note.charactersLeftOut));
    }
    Notes->setPlainText(notes.join(QLatin1Char('\n')));
    QString outcome =
        QStringLiteral("已写入 %1 / %2 块铭牌").arg(summary.written).arg(plan.texts.size());
    if (sheet) outcome += QStringLiteral("，共 %1 张板").arg(summary.sheets.size());
    if (summary.refused > 0) outcome += QStringLiteral("，%1 行未写入").arg(summary.refused);
    if (!summary.problem.empty()) outcome += QStringLiteral("；写入失败：") + Text(summary.problem);
    Outcome->setText(outcome);
}

}  // namespace scrivafresa
