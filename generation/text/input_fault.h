#pragma once

#include <cstddef>
#include <string>

namespace scrivafresa {

// Why a table of texts, a text template or a file name pattern cannot be used, as a value beside
// the English wording, for a front end that words it in its own language.
struct InputFault {
    enum class Kind {
        None,
        // the table
        TooLarge,
        NotUtf8,  // line
        Empty,
        NoRows,
        Ragged,            // line, count: the row's fields, columns: the header's
        QuoteNeverClosed,  // line
        StrayQuote,        // line
        TextAfterQuote,    // line
        UnnamedColumn,     // count: the column, from 1
        ColumnTwice,       // name
        // a template (the text, or a file name pattern)
        LoneBrace,
        UnclosedBrace,
        BadWidth,        // name: what follows "n:"
        WidthOnColumn,   // name
        UnknownColumn,   // name
        ReservedColumn,  // name: "n" or "date"
        // the file names
        FieldInFolder,
        NoField,
        NameTooLong,  // line: the row, count: the name's bytes
        SameName,     // line and count: the two rows, name: the file name
    };
    Kind kind = Kind::None;
    std::size_t line = 0;
    std::size_t count = 0;
    std::size_t columns = 0;
    std::string name;
};

}  // namespace scrivafresa
