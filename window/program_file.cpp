#include "window/program_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <string>

#include "generation/output/replaced_file.h"

namespace scrivafresa {

QByteArray ProgramFileBytes(const QTextDocument& memo) {
    // The raw text keeps every character as typed (toPlainText would turn no-break spaces into
    // spaces); blocks are separated by paragraph separators and line breaks inside a block are
    // line separators. Both are line ends in the file.
    QString text = memo.toRawText();
    QString withLineEnds;
    withLineEnds.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            withLineEnds += QLatin1String("\r\n");
        else
            withLineEnds += c;
    }
    return withLineEnds.toUtf8();
}

QString MemoTextOf(const std::string& programText) {
    std::string lines;
    lines.reserve(programText.size());
    for (const char c : programText)
        if (c != '\r') lines += c;
    return QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size()));
}

SaveOutcome SaveProgramFile(const QString& path, const QByteArray& bytes) {
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(fullPath);
    // A pipe nobody reads would freeze the window: it is refused instead of waited on.
    ReplacedFile file(std::string(name.constData(), static_cast<std::size_t>(name.size())),
                      PipeWithoutReader::Refuse);
    if (file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) &&
        file.Commit())
        return {true, {}};
    if (file.Failure() == FileFailure::Write) return {false, QStringLiteral("Stream write error")};
    // Creating the file failed, or the new file could not take the old one's place.
    return {false, QStringLiteral("Cannot create file %1").arg(fullPath)};
}

}  // namespace scrivafresa
