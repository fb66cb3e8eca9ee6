#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generation/text/input_fault.h"

namespace scrivafresa {

// A text with fields in braces, filled once per row of a table: `{column}` takes the row's
// value of that column, `{n}` the row's serial number (`{n:04}`: at least four digits, padded
// with zeros; `{n:4}`: with spaces), `{date}` the day of the run; `{{` and `}}` are braces.
class TextTemplate {
  public:
    // The pieces of the text, literal or a field, in order.
    struct Piece {
        enum class Kind { Literal, Column, Serial, Date } kind = Kind::Literal;
        std::string text;        // the literal, or the column's name
        std::size_t column = 0;  // Kind::Column: which column
        int width = 0;           // Kind::Serial: the least number of digits
        bool zeros = false;      // Kind::Serial: padded with zeros, not spaces
    };

    // Reads `text` against the table's columns; Problem() says why it cannot be read.
    TextTemplate(std::string_view text, const std::vector<std::string>& columns);

    const std::string& Problem() const { return problem_; }
    const InputFault& Fault() const { return fault_; }
    bool NamesAnyField() const;
    const std::vector<Piece>& Pieces() const { return pieces_; }

    // The text of one row; `serial` is at least 0. `date` is the day as written in the text
    // ("2026-12-13").
    std::string Fill(const std::vector<std::string>& row, std::int64_t serial,
                     std::string_view date) const;

  private:
    std::vector<Piece> pieces_;
    std::string problem_;
    InputFault fault_;
};

// The names a table may not give its columns, since the template reads them as its own fields.
bool IsReservedColumn(std::string_view name);

// Today's local date as a template writes it ("2026-12-13").
std::string TodayText();

// The serial number as a field of width `width` writes it.
std::string SerialText(std::int64_t serial, int width, bool zeros);

}  // namespace scrivafresa
