/*
 * Turns a QTextDocument into RTF bytes in two passes over its blocks. The first resolves the
 * format of each run, which fills the font and colour tables and caches a style per format index.
 * The header with those tables goes out next, because the text refers to them by number. The
 * second pass writes the paragraphs and emits a control word only where a property differs from
 * the run before. The style last written and the flag for a pending delimiter carry over from one
 * paragraph to the next, so output has to be appended strictly in document order.
 */
#include "platform/rtf/RtfWriter.h"

#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfFormat.h"

#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace platform::rtf {

namespace {

// The formatting of one run, with its font and colour as indexes into the tables.
struct RunStyle {
    // These defaults are also the state from which switchTo starts, and a property still at its
    // default is not written. Index 0 is the base font's family, which write() enters first and
    // \deff0 names.
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    int color = 0; // 0: automatic
    int underline = QTextCharFormat::NoUnderline;
    bool bold = false;
    bool italic = false;
    bool strike = false;
};

const char* underlineWord(int style) {
    switch (style) {
    case QTextCharFormat::DashUnderline:
        return "\\uldash";
    case QTextCharFormat::DotLine:
        return "\\uld";
    case QTextCharFormat::DashDotLine:
        return "\\uldashd";
    case QTextCharFormat::DashDotDotLine:
        return "\\uldashdd";
    case QTextCharFormat::WaveUnderline:
        return "\\ulwave";
    case QTextCharFormat::NoUnderline:
        return "\\ulnone";
    default:
        return "\\ul";
    }
}

const char* alignmentWord(Qt::Alignment alignment) {
    switch (paragraphAlignment(alignment)) {
    case Alignment::Centre:
        return "\\qc";
    case Alignment::Right:
        return "\\qr";
    case Alignment::Justify:
        return "\\qj";
    case Alignment::Left:
        break;
    }
    return "\\ql";
}

class Writer {
public:
    Writer(const QTextDocument& doc, const QFont& baseFont, const std::function<void(double done)>& between)
        : doc_(doc), base_(baseFont), between_(between) {}

    QByteArray write() {
        // The tables come first in the file, so a first pass meets every font and colour in document order.
        fontIndex(base_.family());
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            report(block, 0, 0.1);
            for (auto it = block.begin(); !it.atEnd(); ++it)
                styleOf(it.fragment().charFormat(), it.fragment().charFormatIndex());
            // An empty paragraph has no fragment, so its format is met here. writeBody asks for
            // the same style under the same condition; a font or colour first met there would come
            // too late for the tables.
            if (block.length() <= 1)
                styleOf(block.charFormat(), block.charFormatIndex());
        }
        // A guess to save regrowth, mostly plain text plus a tenth: 100,000 characters reserve
        // 111,024 bytes. The cast comes first so that the multiplication is done in qsizetype.
        out_.reserve(static_cast<qsizetype>(doc_.characterCount()) * 11 / 10 + 1024);
        writeHeader();
        writeBody();
        // Closes the group that writeHeader opens with {\rtf1.
        out_ += '}';
        return out_;
    }

private:
    // Now and then, at a paragraph of the pass that is [from, to] of the whole.
    void report(const QTextBlock& block, double from, double to) {
        if (!between_ || block.position() < nextReport_)
            return;
        // At least 1,048,576 characters pass before the next report, and more when a long
        // paragraph spans the mark.
        nextReport_ = block.position() + (1 << 20);
        // In the body pass, position 500 of 1000 gives 0.1 + 0.9 * 500 / 1000 = 0.55.
        between_(from + (to - from) * block.position() / std::max(1, doc_.characterCount()));
    }

    // The index is the family's place in fonts_, and writeHeader numbers the \f entries by the
    // same places, so the vector may only grow at its end.
    int fontIndex(const QString& family) {
        auto it = fontIndexes_.constFind(family);
        if (it != fontIndexes_.constEnd())
            return *it;
        const int index = static_cast<int>(fonts_.size());
        fontIndexes_.insert(family, index);
        fonts_.push_back(family);
        return index;
    }

    int colorIndex(const QColor& color) {
        // Alpha is masked off, so colours that differ only in transparency share one entry.
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        auto it = colorIndexes_.constFind(rgb);
        if (it != colorIndexes_.constEnd())
            return *it;
        colors_.push_back(rgb);
        const int index = static_cast<int>(colors_.size()); // 0 is the automatic colour
        colorIndexes_.insert(rgb, index);
        return index;
    }

    // The cache key is the document's own format index, so runs that share a format are resolved
    // once. Since the first pass meets the same formats, the body pass finds each style here and
    // adds nothing to the tables.
    RunStyle styleOf(const QTextCharFormat& format, int formatIndex) {
        auto it = styles_.constFind(formatIndex);
        if (it != styles_.constEnd())
            return *it;
        const EffectiveFormat e = effectiveFormat(format, base_);
        RunStyle style;
        style.font = fontIndex(e.family);
        // RTF counts font sizes in half points: 10.5 pt becomes 21. The bounds keep a tiny size
        // from rounding to 0.
        style.halfPoints = qBound(1, qRound(e.pointSize * 2), kMaxHalfPoints);
        style.bold = e.bold;
        style.italic = e.italic;
        style.strike = e.strikeOut;
        style.underline = e.underline;
        style.color = e.color.isValid() ? colorIndex(e.color) : 0;
        return *styles_.insert(formatIndex, style);
    }

    // A control word runs until a character that cannot belong to it. Whether a space is needed
    // depends on what follows, so the flag leaves that to writeText: a backslash, a brace or a
    // line end needs none.
    void word(const char* w) {
        out_ += w;
        needDelimiter_ = true;
    }

    void wordNumber(const char* w, int n) {
        out_ += w;
        number(n);
        needDelimiter_ = true;
    }

    void number(int n) {
        char buffer[16];
        // to_chars ignores the locale and writes no terminating NUL, hence the append by length.
        // The longest int, -2147483648, takes 11 of the 16 characters.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        out_.append(buffer, result.ptr - buffer);
    }

    void newline() {
        out_ += "\r\n";
        needDelimiter_ = false; // the line end already ended the control word
    }

    void writeHeader() {
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f";
            number(static_cast<int>(i));
            // The space at the end already delimits \fcharset0; a second one would become part of
            // the font name.
            out_ += "\\fnil\\fcharset0 ";
            needDelimiter_ = false;
            writeText(fonts_[i], true);
            out_ += ";}";
        }
        out_ += '}';
        newline();
        // The lone ';' is entry 0, the automatic colour, which is why colorIndex counts from 1.
        out_ += "{\\colortbl ;";
        for (QRgb rgb : colors_) {
            wordNumber("\\red", qRed(rgb));
            wordNumber("\\green", qGreen(rgb));
            wordNumber("\\blue", qBlue(rgb));
            out_ += ';';
        }
        out_ += '}';
        newline();
    }

    void writeBody() {
        bool first = true;
        const char* alignment = nullptr;
        // The first pass left this mark far into the document; without the reset the body's early
        // reports would be missing.
        nextReport_ = 0;
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            report(block, 0.1, 1);
            const char* a = alignmentWord(block.blockFormat().alignment());
            // \pard resets the paragraph properties, so the alignment word must come after it.
            // Following paragraphs inherit both, and a new pair is written only when the alignment
            // changes.
            if (first || qstrcmp(a, alignment) != 0) {
                word("\\pard");
                word(a);
                alignment = a;
                first = false;
            }
            // A surrogate pair may span two fragments, so each is written knowing its neighbours' ends.
            char16_t before = 0;
            // The text is fetched one fragment ahead: next supplies the character after the
            // current fragment, then moves into text for the following turn.
            auto it = block.begin();
            QString text = it.atEnd() ? QString() : it.fragment().text();
            while (!it.atEnd()) {
                const QTextFragment fragment = it.fragment();
                ++it;
                QString next = it.atEnd() ? QString() : it.fragment().text();
                switchTo(styleOf(fragment.charFormat(), fragment.charFormatIndex()));
                writeText(text, false, before, next.isEmpty() ? 0 : next.front().unicode());
                before = text.isEmpty() ? 0 : text.back().unicode();
                text = std::move(next);
            }
            // An empty paragraph keeps the formatting that text typed into it will take.
            if (block.length() <= 1)
                switchTo(styleOf(block.charFormat(), block.charFormatIndex()));
            word("\\par");
            newline();
        }
    }

    // Writes the difference from the last style only. This holds across paragraphs because \pard
    // leaves character formatting alone. current_ must be updated with each switch, or later
    // differences would be taken from the wrong state.
    void switchTo(const RunStyle& s) {
        if (s.font != current_.font)
            wordNumber("\\f", s.font);
        if (s.halfPoints != current_.halfPoints)
            wordNumber("\\fs", s.halfPoints);
        if (s.bold != current_.bold)
            word(s.bold ? "\\b" : "\\b0");
        if (s.italic != current_.italic)
            word(s.italic ? "\\i" : "\\i0");
        if (s.underline != current_.underline)
            word(underlineWord(s.underline));
        if (s.strike != current_.strike)
            word(s.strike ? "\\strike" : "\\strike0");
        if (s.color != current_.color)
            wordNumber("\\cf", s.color);
        current_ = s;
    }

    static bool isPlain(char16_t c) { return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}'; }

    // Characters as RTF text. In a font name ';' would end the name, so it goes as a hex escape.
    void writeText(QStringView text, bool fontName, char16_t before = 0, char16_t after = 0) {
        const char16_t* s = text.utf16();
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            qsizetype j = i;
            while (j < n && isPlain(s[j]) && !(fontName && s[j] == ';'))
                ++j;
            if (j > i) {
                // The reader swallows this one space. Without it, \b followed by "old" would read
                // as the word \bold; text that itself starts with a space gets two.
                if (needDelimiter_) {
                    out_ += ' ';
                    needDelimiter_ = false;
                }
                const qsizetype start = out_.size();
                out_.resize(start + (j - i));
                char* dst = out_.data() + start;
                for (qsizetype k = i; k < j; ++k)
                    *dst++ = static_cast<char>(s[k]);
            }
            if (j == n)
                break;
            writeSpecial(isHalfPair(s, j, n, before, after) ? char16_t{0xFFFD} : s[j], fontName);
            i = j + 1;
        }
    }

    // Half a surrogate pair is no character; it goes as U+FFFD, which is what the reader makes of it.
    static bool isHalfPair(const char16_t* s, qsizetype j, qsizetype n, char16_t before, char16_t after) {
        const char16_t c = s[j];
        // At the edge of the text the neighbouring fragment's unit decides. A 0 there is no
        // surrogate, so a half at the paragraph's edge counts as unpaired.
        if (QChar::isHighSurrogate(c))
            return !QChar::isLowSurrogate(j + 1 < n ? s[j + 1] : after);
        if (QChar::isLowSurrogate(c))
            return !QChar::isHighSurrogate(j > 0 ? s[j - 1] : before);
        return false;
    }

    void writeSpecial(char16_t c, bool fontName) {
        if (fontName && c < 0x20)
            return; // no family name holds a control character; the reader drops them too
        if (c == 0)
            c = 0xFFFD; // a reader keeps no NUL in the text
        switch (c) {
        case '\\':
        case '{':
        case '}':
            out_ += '\\';
            out_ += static_cast<char>(c);
            needDelimiter_ = false;
            return;
        // Only a font name brings ';' here, since writeText treats it as plain in body text.
        case ';':
            out_ += "\\'3b";
            needDelimiter_ = false;
            return;
        case '\t':
            if (!fontName)
                word("\\tab");
            return;
        case 0x2028: // QChar::LineSeparator, a line break inside the paragraph
            if (!fontName)
                word("\\line");
            return;
        case 0xFDD0: // frame markers of tables and frames are structure, not text
        case 0xFDD1:
            return;
        default:
            break;
        }
        out_ += "\\u";
        // Values from 0x8000 up turn negative: 0xD83D is 55357 and goes out as 55357 - 65536 =
        // -10179. A character beyond U+FFFF takes two such words, one for each half.
        number(static_cast<int16_t>(c)); // RTF's \u takes a signed 16-bit number
        const int fallback = cp1252Byte(c);
        if (fallback >= 0x80) {
            static const char hex[] = "0123456789abcdef";
            out_ += "\\'";
            // The two hex digits come from the high and low four bits: 0xE9 gives 'e' (14) and
            // '9'.
            out_ += hex[fallback >> 4];
            out_ += hex[fallback & 15];
        } else {
            out_ += "\\'3f"; // '?' as a hex escape: some readers would drop a space that follows a bare '?'
        }
        // A hex escape is exactly two digits long, so it ends by itself and a space after it would
        // show as text.
        needDelimiter_ = false;
    }

    const QTextDocument& doc_;
    const QFont& base_;
    const std::function<void(double done)>& between_;
    int nextReport_ = 0;
    QByteArray out_;
    bool needDelimiter_ = false;
    RunStyle current_; // what a reader assumes before the first run
    QHash<int, RunStyle> styles_;
    QHash<QString, int> fontIndexes_;
    std::vector<QString> fonts_;
    QHash<QRgb, int> colorIndexes_;
    std::vector<QRgb> colors_;
};

} // namespace

QByteArray writeDocument(const QTextDocument& doc, const QFont& baseFont,
                         const std::function<void(double done)>& between) {
    return Writer(doc, baseFont, between).write();
}

} // namespace platform::rtf
