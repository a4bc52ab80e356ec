#pragma once

#include <QtGlobal>

#include <string_view>

namespace platform::rtf {

enum class Kw : quint8 {
    Skip, // a destination whose content is not shown
    FontTable,
    ColorTable,
    Upr,
    Ud,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    Uc,
    U,
    Bin,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineStyle,
    UnderlineNone,
    Strike,
    Hidden,
    Font,
    FontSize,
    Color,
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    Pard,
    Align,
    Par,
    SoftPar, // a page, column or section break: ends the paragraph if it has any text
    Cell,
    Row,
    Symbol,
};

struct Keyword {
    Kw kind;
    char16_t value = 0; // the character of a symbol, the style of an underline, the alignment
};

// The meaning of a control word, or nullptr for a word this reader does not know.
const Keyword* findKeyword(std::string_view word);

} // namespace platform::rtf
