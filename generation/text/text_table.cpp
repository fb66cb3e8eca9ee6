#include "generation/text/text_table.h"

#include <algorithm>
#include <utility>

#include "generation/text/utf8_text.h"

namespace scrivafresa {
namespace {

using K = InputFault::Kind;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

TextTable Refused(std::string problem, InputFault fault) {
    TextTable table;
    table.problem = std::move(problem);
    table.fault = std::move(fault);
    return table;
}

InputFault Fault(InputFault::Kind kind, std::size_t line = 0, std::size_t count = 0,
                 std::string name = {}) {
    InputFault fault;
    fault.kind = kind;
    fault.line = line;
    fault.count = count;
    fault.name = std::move(name);
    return fault;
}

// The line of the first byte that is not UTF-8, or 0 when every byte is.
std::size_t FirstLineNotUtf8(std::string_view bytes) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            line += byte == '\n';
            ++i;
        } else if (!DecodeCharacter(bytes, i)) {
            return line;
        }
    }
    return 0;
}

struct Record {
    std::vector<std::string> fields;
    std::size_t line = 0;
    bool blank = false;  // nothing at all on the line: not a row
};

// Splits the bytes into records one at a time, as RFC 4180 writes them.
class RecordReader {
  public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return at_ >= bytes_.size(); }
    const std::string& Problem() const { return problem_; }
    const InputFault& FaultFound() const { return fault_; }

    // The next record; false with Problem() set when the bytes break the format.
    bool Next(Record& record) {
        record = Record{};
        record.line = line_;
        std::string field;
        bool quoted = false;  // the field started with a quote
        bool anything = false;
        while (at_ < bytes_.size()) {
            const char c = bytes_[at_];
            if (c == '"' && field.empty() && !quoted) {
                if (!ReadQuoted(field)) return false;
                quoted = anything = true;
                continue;
            }
            if (c == ',') {
                record.fields.push_back(std::move(field));
                field.clear();
                quoted = false;
                anything = true;
                ++at_;
                continue;
            }
            if (c == '\n' || (c == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n')) {
                at_ += c == '\r' ? 2 : 1;
                ++line_;
                break;
            }
            if (quoted)
                return Fail(
                    "line " + std::to_string(line_) +
                        ": text after the closing quote of a field (a quote inside a quoted "
                        "field is written twice: \"\")",
                    Fault(K::TextAfterQuote, line_));
            if (c == '"')
                return Fail(
                    "line " + std::to_string(line_) +
                        ": a quote inside a field that does not start with one (put the field "
                        "in quotes and write the quote twice)",
                    Fault(K::StrayQuote, line_));
            const std::size_t end =
                std::min(bytes_.find_first_of(",\r\n\"", at_ + 1), bytes_.size());
            field.append(bytes_.substr(at_, end - at_));
            anything = true;
            at_ = end;
        }
        record.fields.push_back(std::move(field));
        record.blank = !anything;
        return true;
    }

  private:
    bool Fail(std::string problem, InputFault fault) {
        problem_ = std::move(problem);
        fault_ = std::move(fault);
        return false;
    }

    // From the opening quote to past the closing one.
    bool ReadQuoted(std::string& field) {
        const std::size_t opened = line_;
        ++at_;
        while (at_ < bytes_.size()) {
            const char c = bytes_[at_++];
            if (c == '"') {
                if (at_ < bytes_.size() && bytes_[at_] == '"') {
                    field.push_back('"');
                    ++at_;
                    continue;
                }
                return true;
            }
            if (c == '\n') ++line_;
            field.push_back(c);
        }
        return Fail(
            "the quoted field opened on line " + std::to_string(opened) + " is never closed",
            Fault(K::QuoteNeverClosed, opened));
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::string problem_;
    InputFault fault_;
};

std::string Counted(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

TextTable HeaderProblem(const std::vector<std::string>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].empty())
            return Refused("column " + std::to_string(i + 1) + " of the header row has no name",
                           Fault(K::UnnamedColumn, 0, i + 1));
        for (std::size_t j = 0; j < i; ++j)
            if (columns[j] == columns[i])
                return Refused("the header row names two columns \"" + columns[i] + "\"",
                               Fault(K::ColumnTwice, 0, 0, columns[i]));
    }
    return {};
}

}  // namespace

TextTable ReadTextTable(std::string_view bytes) {
    if (bytes.size() > kMaxTableBytes)
        return Refused("the table is larger than " + std::to_string(kMaxTableBytes >> 20) + " MiB",
                       Fault(K::TooLarge));
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    if (const std::size_t line = FirstLineNotUtf8(bytes); line > 0)
        return Refused("the table is not UTF-8 text (line " + std::to_string(line) +
                           "); save it from the spreadsheet as CSV UTF-8",
                       Fault(K::NotUtf8, line));

    TextTable table;
    RecordReader reader(bytes);
    Record record;
    bool header = true;
    while (!reader.AtEnd()) {
        if (!reader.Next(record)) return Refused(reader.Problem(), reader.FaultFound());
        if (record.blank) continue;
        if (header) {
            table.columns = std::move(record.fields);
            if (TextTable refused = HeaderProblem(table.columns); !refused.problem.empty())
                return refused;
            header = false;
            continue;
        }
        if (record.fields.size() != table.columns.size()) {
            InputFault fault = Fault(K::Ragged, record.line, record.fields.size());
            fault.columns = table.columns.size();
            return Refused("line " + std::to_string(record.line) + ": a row of " +
                               Counted(record.fields.size(), "field") +
                               ", but the header row names " +
                               Counted(table.columns.size(), "column"),
                           std::move(fault));
        }
        table.rows.push_back(std::move(record.fields));
        table.rowLines.push_back(record.line);
    }
    if (header)
        return Refused("the table is empty: it needs a header row naming the columns",
                       Fault(K::Empty));
    if (table.rows.empty())
        return Refused("the table has no row under its header row", Fault(K::NoRows));
    return table;
}

}  // namespace scrivafresa
