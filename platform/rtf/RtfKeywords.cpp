/*
 * Looks up RTF control words in one table that is built at the first lookup and not changed
 * afterwards. Each word gives a kind and, where several words share a kind, a value that tells
 * them apart, such as an underline style, an alignment or a character. The caller acts on the
 * kind; nothing here reads the file or keeps any state about it.
 */
#include "platform/rtf/RtfKeywords.h"

#include "platform/rtf/RtfFormat.h"

#include <QTextCharFormat>

#include <unordered_map>
#include <utility>

namespace platform::rtf {

namespace {

// The keys are views of string literals, which last as long as the program, so the table owns no
// text. A key made from a temporary string would dangle.
const std::unordered_map<std::string_view, Keyword>& keywords() {
    static const std::unordered_map<std::string_view, Keyword> table = [] {
        std::unordered_map<std::string_view, Keyword> t;
        // Words for things that are not body text, such as document properties, headers,
        // footnotes, pictures and list tables. They are listed so that a lookup can tell them from
        // unknown words, for which it returns null. Case counts: "mmathPr" matches only in this
        // spelling.
        const char* skipped[] = {
            "info",
            "stylesheet",
            "pict",
            "object",
            "objdata",
            "objclass",
            "objname",
            "header",
            "headerl",
            "headerr",
            "headerf",
            "footer",
            "footerl",
            "footerr",
            "footerf",
            "footnote",
            "annotation",
            "atnid",
            "atnauthor",
            "atntime",
            "atnref",
            "atndate",
            "atnicn",
            "atnparent",
            "comment",
            "fldinst",
            "xe",
            "tc",
            "tcn",
            "txe",
            "rxe",
            "bkmkstart",
            "bkmkend",
            "listtable",
            "listoverridetable",
            "revtbl",
            "rsidtbl",
            "filetbl",
            "author",
            "operator",
            "title",
            "subject",
            "keywords",
            "doccomm",
            "company",
            "category",
            "manager",
            "hlinkbase",
            "creatim",
            "revtim",
            "printim",
            "buptim",
            "ftnsep",
            "ftnsepc",
            "ftncn",
            "aftnsep",
            "aftnsepc",
            "aftncn",
            "pn",
            "pntxta",
            "pntxtb",
            "shp",
            "shpinst",
            "shptxt",
            "shprslt",
            "nonshppict",
            "shppict",
            "do",
            "template",
            "private",
            "userprops",
            "docvar",
            "themedata",
            "colorschememapping",
            "latentstyles",
            "datastore",
            "xmlnstbl",
            "generator",
            "pgdsctbl",
            "background",
            "mmathPr",
            "wgrffmtfilter",
            "fchars",
            "lchars",
            "picprop",
            "blipuid",
            "sp",
            "sn",
            "sv",
            "protusertbl",
            "listpicture",
            "formfield",
            "datafield",
            "xmlattrname",
            "xmlattrvalue",
            "passwordhash",
            "nesttableprops",
            "fontemb",
            "fontfile",
            "falt",
            "panose",
            "leveltext",
            "levelnumbers",
            "macpict",
            "wmetafile",
            "dibitmap",
            "wbitmap",
            "emfblip",
            "pngblip",
            "jpegblip",
        };
        // emplace keeps the first entry for a key, so a word that is in this list and also added
        // below would stay Skip.
        for (const char* w : skipped)
            t.emplace(w, Keyword{Kw::Skip});
        t.emplace("fonttbl", Keyword{Kw::FontTable});
        t.emplace("colortbl", Keyword{Kw::ColorTable});
        t.emplace("upr", Keyword{Kw::Upr});
        t.emplace("ud", Keyword{Kw::Ud});
        t.emplace("ansi", Keyword{Kw::Ansi});
        t.emplace("mac", Keyword{Kw::Mac});
        t.emplace("pc", Keyword{Kw::Pc});
        t.emplace("pca", Keyword{Kw::Pca});
        t.emplace("ansicpg", Keyword{Kw::AnsiCpg});
        t.emplace("deff", Keyword{Kw::Deff});
        t.emplace("uc", Keyword{Kw::Uc});
        t.emplace("u", Keyword{Kw::U});
        t.emplace("bin", Keyword{Kw::Bin});
        t.emplace("plain", Keyword{Kw::Plain});
        // Words stand here without their number: "b" and "fs" are found, "b0" and "fs24" are not,
        // so the caller has to split the number off first.
        t.emplace("b", Keyword{Kw::Bold});
        t.emplace("i", Keyword{Kw::Italic});
        t.emplace("ul", Keyword{Kw::Underline});
        t.emplace("ulnone", Keyword{Kw::UnderlineNone});
        // The value is the Qt underline style itself, so these words can share one kind.
        t.emplace("uld", Keyword{Kw::UnderlineStyle, QTextCharFormat::DotLine});
        t.emplace("uldash", Keyword{Kw::UnderlineStyle, QTextCharFormat::DashUnderline});
        t.emplace("uldashd", Keyword{Kw::UnderlineStyle, QTextCharFormat::DashDotLine});
        t.emplace("uldashdd", Keyword{Kw::UnderlineStyle, QTextCharFormat::DashDotDotLine});
        t.emplace("ulwave", Keyword{Kw::UnderlineStyle, QTextCharFormat::WaveUnderline});
        // Qt has no double, thick or words-only underline. These become a plain single one, so the
        // text stays underlined though the pattern is lost, also for heavy waves and long dashes.
        for (const char* w : {"uldb", "ulth", "ulw", "ulhwave", "ululdbwave", "ulthd", "ulthdash",
                              "ulthdashd", "ulthdashdd", "ulldash", "ulthldash"})
            t.emplace(w, Keyword{Kw::UnderlineStyle, QTextCharFormat::SingleUnderline});
        t.emplace("strike", Keyword{Kw::Strike});
        // Double strikethrough shares the kind of the single one, as a Qt character format can
        // only switch strikeout on or off.
        t.emplace("striked", Keyword{Kw::Strike});
        t.emplace("v", Keyword{Kw::Hidden});
        t.emplace("f", Keyword{Kw::Font});
        t.emplace("fs", Keyword{Kw::FontSize});
        t.emplace("cf", Keyword{Kw::Color});
        t.emplace("fcharset", Keyword{Kw::FCharset});
        t.emplace("cpg", Keyword{Kw::Cpg});
        t.emplace("red", Keyword{Kw::Red});
        t.emplace("green", Keyword{Kw::Green});
        t.emplace("blue", Keyword{Kw::Blue});
        t.emplace("pard", Keyword{Kw::Pard});
        // Alignment is an enum class and does not convert by itself, so it is cast to fit the
        // value field; whoever reads the entry has to cast it back to Alignment.
        t.emplace("ql", Keyword{Kw::Align, static_cast<char16_t>(Alignment::Left)});
        t.emplace("qc", Keyword{Kw::Align, static_cast<char16_t>(Alignment::Centre)});
        t.emplace("qr", Keyword{Kw::Align, static_cast<char16_t>(Alignment::Right)});
        t.emplace("qj", Keyword{Kw::Align, static_cast<char16_t>(Alignment::Justify)});
        // Distributed text has no value of its own in Alignment, so it shares the one for
        // justified.
        t.emplace("qd", Keyword{Kw::Align, static_cast<char16_t>(Alignment::Justify)});
        t.emplace("par", Keyword{Kw::Par});
        // Section, page and column breaks have a kind apart from \par, so that the caller can tell
        // them from a real paragraph end.
        for (const char* w : {"sect", "page", "column"})
            t.emplace(w, Keyword{Kw::SoftPar});
        t.emplace("cell", Keyword{Kw::Cell});
        // Cells and rows of nested tables get the same kinds as those of outer ones, so the entry
        // does not tell the nesting depth.
        t.emplace("nestcell", Keyword{Kw::Cell});
        t.emplace("row", Keyword{Kw::Row});
        t.emplace("nestrow", Keyword{Kw::Row});
        // Each symbol has to fit in one UTF-16 unit, because the value is a char16_t. \line
        // becomes U+2028, the line break inside a paragraph that TextPositions counts, and so does
        // not start a new paragraph.
        const std::pair<const char*, char16_t> symbols[] = {
            {"tab", u'\t'},        {"line", 0x2028},      {"lquote", 0x2018},  {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022},  {"emdash", 0x2014},
            {"endash", 0x2013},    {"emspace", 0x2003},   {"enspace", 0x2002}, {"qmspace", 0x2005},
            {"zwj", 0x200D},       {"zwnj", 0x200C},      {"zwbo", 0x200B},    {"zwnbo", 0x2060},
            {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
        };
        for (const auto& [w, c] : symbols)
            t.emplace(w, Keyword{Kw::Symbol, c});
        return t;
    }();
    return table;
}

} // namespace

const Keyword* findKeyword(std::string_view word) {
    // No word in the table is longer than 32 characters, so this only spares hashing overlong
    // input. A longer word added to the table would never be found.
    if (word.size() > 32)
        return nullptr;
    const auto& table = keywords();
    const auto it = table.find(word);
    // The pointer stays valid until the program ends, since the table is static and gets no
    // changes after it is built. The word passed in is needed only during the call.
    return it == table.end() ? nullptr : &it->second;
}

} // namespace platform::rtf
