#include "generation/text/text_template.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace scrivafresa {
namespace {

constexpr int kMaxSerialWidth = 20;

std::string KnownFields(const std::vector<std::string>& columns) {
    std::string known;
    for (const std::string& column : columns) known += "{" + column + "}, ";
    return known + "{n} and {date}";
}

}  // namespace

bool IsReservedColumn(std::string_view name) {
    return name == "n" || name == "date";
}

std::string SerialText(std::int64_t serial, int width, bool zeros) {
    std::string digits = std::to_string(serial);
    if (digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), zeros ? '0' : ' ');
    return digits;
}

TextTemplate::TextTemplate(std::string_view text, const std::vector<std::string>& columns) {
    for (const std::string& column : columns) {
        if (IsReservedColumn(column)) {
            problem_ = "the table names a column \"" + column + "\", which is the field {" +
                       column + "} of every row (" +
                       (column == "n" ? "the serial number" : "the date") + "); rename the column";
            fault_ = {InputFault::Kind::ReservedColumn, 0, 0, 0, column};
            return;
        }
    }
    std::string literal;
    const auto flush = [&] {
        if (!literal.empty()) pieces_.push_back({Piece::Kind::Literal, std::move(literal)});
        literal.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            literal.push_back(c);
            ++i;
            continue;
        }
        if (c == '}') {
            problem_ = "a lone \"}\" (write \"}}\" for a brace)";
            fault_.kind = InputFault::Kind::LoneBrace;
            return;
        }
        if (c != '{') {
            literal.push_back(c);
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos) {
            problem_ = "a \"{\" without its \"}\" (write \"{{\" for a brace)";
            fault_.kind = InputFault::Kind::UnclosedBrace;
            return;
        }
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        i = close;
        const std::size_t colon = inside.find(':');
        const std::string_view name = inside.substr(0, colon);
        const std::string_view format =
            colon == std::string_view::npos ? std::string_view{} : inside.substr(colon + 1);
        Piece piece;
        if (name == "n") {
            piece.kind = Piece::Kind::Serial;
            if (colon != std::string_view::npos) {
                const bool digitsOnly =
                    !format.empty() && format.size() <= 3 &&
                    format.find_first_not_of("0123456789") == std::string_view::npos;
                const int width = digitsOnly ? std::stoi(std::string(format)) : 0;
                if (!digitsOnly || width < 1 || width > kMaxSerialWidth) {
                    problem_ = "{n:" + std::string(format) +
                               "} needs a width from 1 to 20, such as {n:04} (zeros) or {n:4}";
                    fault_ = {InputFault::Kind::BadWidth, 0, 0, 0, std::string(format)};
                    return;
                }
                piece.width = width;
                piece.zeros = format.front() == '0';
            }
        } else if (colon != std::string_view::npos) {
            problem_ = "{" + std::string(inside) + "}: only {n} takes a width";
            fault_ = {InputFault::Kind::WidthOnColumn, 0, 0, 0, std::string(inside)};
            return;
        } else if (name == "date") {
            piece.kind = Piece::Kind::Date;
        } else {
            piece.kind = Piece::Kind::Column;
            piece.text = std::string(name);
            std::size_t column = 0;
            while (column < columns.size() && columns[column] != name) ++column;
            if (column == columns.size()) {
                problem_ = "no column is called \"" + std::string(name) + "\"; the fields are " +
                           KnownFields(columns);
                fault_ = {InputFault::Kind::UnknownColumn, 0, 0, 0, std::string(name)};
                return;
            }
            piece.column = column;
        }
        flush();
        pieces_.push_back(std::move(piece));
    }
    flush();
}

bool TextTemplate::NamesAnyField() const {
    for (const Piece& piece : pieces_)
        if (piece.kind != Piece::Kind::Literal) return true;
    return false;
}

std::string TextTemplate::Fill(const std::vector<std::string>& row, std::int64_t serial,
                               std::string_view date) const {
    std::string text;
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
            case Piece::Kind::Literal:
                text += piece.text;
                break;
            case Piece::Kind::Column:
                if (piece.column < row.size()) text += row[piece.column];
                break;
            case Piece::Kind::Serial:
                text += SerialText(serial, piece.width, piece.zeros);
                break;
            case Piece::Kind::Date:
                text += date;
                break;
        }
    }
    return text;
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

}  // namespace scrivafresa
