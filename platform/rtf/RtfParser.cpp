/*
 * Turns the bytes of an RTF file into a ParsedDocument in one forward pass. The loop in parse
 * splits the input into group marks, control words and stretches of plain bytes; control words
 * change cur_, the state of the current group, which braces save and restore. Body text gathers in
 * pending_ until flushBytes decodes it and emitText appends it, with prepareAppend keeping the
 * runs in step, while plain ASCII may go straight in. Bytes are decoded with the font and
 * formatting in force at the flush, so pending_ has to be emptied before either changes.
 */
#include "platform/rtf/RtfParser.h"

#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

namespace platform::rtf {

namespace {

// Where a group's text goes.
enum class Dest : quint8 { Body, FontTable, ColorTable, Upr };

// What an opening brace saves and the matching closing brace puts back, so formatting set inside a
// group ends with it. State that has to outlive a group, such as the open font entry or the
// default font, lives in Parser instead.
struct GroupState {
    CharState chr;
    Alignment align = Alignment::Left;
    Dest dest = Dest::Body;
    Dest uprReturn = Dest::Body; // where \ud sends the text of an \upr group
    quint8 uc = 1;
    bool hidden = false;
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes that end a run of plain text: group marks, control words, line ends and the other C0 controls.
const std::array<bool, 256>& stopBytes() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        // A raw tab is left out of the stop bytes and so counts as text; the other control bytes
        // end a run.
        for (int i = 0; i < 0x20; ++i)
            t[i] = i != '\t';
        t['{'] = t['}'] = t['\\'] = true;
        return t;
    }();
    return table;
}

// A family name as the font table spells it, without what no family name holds: line breaks, tabs and
// other controls, and the spaces around it.
QString fontName(const QString& raw) {
    QString name;
    name.reserve(raw.size());
    for (const QChar c : raw)
        if (c.unicode() >= 0x20 && c != QChar::LineSeparator && c != QChar::ParagraphSeparator &&
            c.unicode() != 0xFDD0 && c.unicode() != 0xFDD1)
            name += c;
    return name.trimmed();
}

// A file can name any number of code pages, so the decoder cache is bounded; see decoder() for
// what happens once it is full.
constexpr int kMaxCachedCodePages = 16;
constexpr int kMaxUcSkip = 255;

// Good for one parse: p_ only moves forward and out_ is moved out at the end. It borrows the
// caller's bytes, which must outlive it. out_.paragraphs holds at least one entry until then,
// because the constructor adds one and cell() removes one only when there are more; the many calls
// of back() rely on this.
class Parser {
public:
    explicit Parser(const QByteArray& data) : p_(data.constData()), end_(data.constData() + data.size()) {
        out_.paragraphs.push_back(Paragraph{});
    }

    ParsedDocument parse(const ParseProgress& between, qsizetype reportBytes) {
        const auto& stop = stopBytes();
        const char* const begin = p_;
        // A step of zero or less would leave nextReport where it is and report on each token.
        reportBytes = std::max<qsizetype>(1, reportBytes);
        // Without a callback, or with no more data than one step, nextReport is end_, which p_
        // cannot reach inside the loop, so an empty between is not called.
        const char* nextReport = between && end_ - p_ > reportBytes ? p_ + reportBytes : end_;
        while (p_ < end_ && !done_) {
            if (p_ >= nextReport) {
                // Only the last paragraph, and a \cell the one before it, may still change.
                const size_t settled = out_.paragraphs.size() >= 2 ? out_.paragraphs.size() - 2 : 0;
                between(static_cast<double>(p_ - begin) / static_cast<double>(end_ - begin), out_, settled);
                nextReport = end_ - p_ > reportBytes ? p_ + reportBytes : end_;
            }
            const char c = *p_;
            if (c == '{') {
                ++p_;
                endToken();
                pushGroup();
            } else if (c == '}') {
                ++p_;
                // Must run before popGroup: the waiting bytes belong to the closing group and need
                // its font, formatting and destination.
                endToken();
                popGroup();
            } else if (c == '\\') {
                ++p_;
                control();
            } else if (stop[static_cast<unsigned char>(c)]) {
                ++p_; // line ends are not text in RTF, and neither are other control bytes
            } else {
                const char* s = p_;
                unsigned char high = 0;
                // The bytes are ORed together, so high stays below 0x80 exactly when each of them
                // is ASCII, and textBytes can then do without a decoder.
                while (p_ < end_ && !stop[static_cast<unsigned char>(*p_)])
                    high |= static_cast<unsigned char>(*p_++);
                star_ = false;
                textBytes(s, p_ - s, high < 0x80);
            }
        }
        // The data may stop in the middle of anything, so what is still waiting is written out
        // here: bytes, then half a surrogate pair, then a font entry with no end mark.
        flushBytes();
        settleSurrogate();
        if (fontOpen_)
            finishFont();
        // The \par that ends the last paragraph opens no new one.
        if (out_.paragraphs.size() > 1 && out_.paragraphs.back().firstRun == out_.runs.size())
            out_.paragraphs.pop_back();
        return std::move(out_);
    }

private:
    void endToken() {
        flushBytes();
        settleSurrogate();
        ucSkip_ = 0; // a group mark ends the fallback of a \u
        star_ = false;
    }

    void pushGroup() {
        // Past the limit braces are only counted and no state is saved, so formatting set in such
        // a group lasts beyond its closing brace.
        if (depth_ >= kMaxGroupDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(cur_);
        ++depth_;
    }

    void popGroup() {
        // Counted groups are closed first, which keeps the remaining closing braces matched with
        // the states on stack_.
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (depth_ <= 1) {
            done_ = true; // the outermost group is the whole document; what follows it is not
            return;
        }
        const Dest closing = cur_.dest;
        cur_ = stack_.back();
        stack_.pop_back();
        --depth_;
        // An entry can end without its semicolon. In {\rtf1{\fonttbl{\f0 Arial}}} the entry opens
        // at depth 3, and its brace brings depth_ to 2, below fontDepth_, so it is finished here.
        // A group nested inside the entry returns to depth 3 and leaves it open.
        if (closing == Dest::FontTable && fontOpen_ && (cur_.dest != Dest::FontTable || depth_ < fontDepth_))
            finishFont();
        // A last colour with components but no semicolon still counts. After a proper semicolon
        // colorStarted_ is false, so nothing extra is added.
        if (closing == Dest::ColorTable && cur_.dest != Dest::ColorTable && colorStarted_)
            finishColor();
    }

    // Consumes the rest of the current group, nested groups and \bin data included, without looking at it.
    void skipGroup() {
        flushBytes();
        qint64 depth = 0;
        while (p_ < end_) {
            const char c = *p_++;
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                // This brace closes the group being skipped. It is consumed here and the main loop
                // does not see it, so the group has to be popped here as well.
                if (depth == 0) {
                    ucSkip_ = 0;
                    popGroup();
                    return;
                }
                --depth;
            } else if (c == '\\' && p_ < end_) {
                // Steps over the escaped character too, so that \{ and \} are not counted as group
                // marks.
                if (!isLetter(*p_)) {
                    ++p_;
                    continue;
                }
                const char* w = p_;
                while (p_ < end_ && isLetter(*p_))
                    ++p_;
                // Binary data may contain braces and backslashes, so its length has to be honoured
                // even in skipped content.
                const bool bin = p_ - w == 3 && std::string_view(w, 3) == "bin";
                bool has = false;
                const int n = readParam(has);
                if (bin)
                    skipBinary(has, n);
            }
        }
    }

    // Reads the optional number after a control word. has tells a missing number from a zero,
    // which is the difference between \b and \b0. A minus sign is taken only when a digit follows
    // it; otherwise it stays in the input as text.
    int readParam(bool& has) {
        has = false;
        bool negative = false;
        if (p_ + 1 < end_ && *p_ == '-' && isDigit(p_[1])) {
            negative = true;
            ++p_;
        }
        qint64 value = 0;
        while (p_ < end_ && isDigit(*p_)) {
            has = true;
            // The largest value this can reach is 2147483647 * 10 + 9, which fits a qint64; the
            // cap below then brings it into the range of int, also when negated.
            if (value <= INT_MAX) // huge numbers saturate; the digits are still consumed
                value = value * 10 + (*p_ - '0');
            ++p_;
        }
        if (p_ < end_ && *p_ == ' ')
            ++p_; // the delimiter belongs to the control word
        value = std::min<qint64>(value, INT_MAX);
        return static_cast<int>(negative ? -value : value);
    }

    // The length comes from the file, so it is cut to what is left and p_ cannot pass end_. A
    // missing, zero or negative length skips nothing.
    void skipBinary(bool has, int n) {
        if (has && n > 0)
            p_ += std::min<qint64>(n, end_ - p_);
    }

    void control() {
        if (p_ >= end_)
            return;
        if (isLetter(*p_)) {
            controlWord();
            return;
        }
        const char c = *p_++;
        if (c == '\'') {
            hexByte();
            return;
        }
        if (c == '*') {
            star_ = true;
            return;
        }
        star_ = false;
        // A control symbol counts as one fallback character, as a hex escape or a whole control
        // word does.
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // Goes through textBytes and not emitUnit, so it joins bytes that are still waiting
            // and is treated like other text of the destination.
            textBytes(&c, 1, true);
            return;
        case '~':
            emitUnit(0x00A0);
            return;
        case '-':
            emitUnit(0x00AD);
            return;
        case '_':
            emitUnit(0x2011);
            return;
        case '\t':
            emitUnit(u'\t');
            return;
        // A backslash before a line end acts as \par. This path does not pass through controlWord,
        // so it flushes the bytes itself.
        case '\r':
        case '\n':
            flushBytes();
            breakParagraph(false);
            return;
        default: // \: \| and unknown symbols
            return;
        }
    }

    // Reads the two digits after \' as one byte: \'e9 gives 14 * 16 + 9 = 233. If the first
    // character is no hex digit it is not consumed, and the main loop reads it next.
    void hexByte() {
        if (p_ >= end_)
            return;
        const int high = hexValue(*p_);
        if (high < 0)
            return;
        ++p_;
        if (p_ >= end_ || hexValue(*p_) < 0)
            return; // half an escape, as in a truncated file: no character
        const int value = high * 16 + hexValue(*p_++);
        star_ = false;
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        // The byte waits in pending_ because two escapes in a row may be the halves of one
        // double-byte character.
        if ((cur_.dest == Dest::Body && !cur_.hidden) || (cur_.dest == Dest::FontTable && fontOpen_))
            pending_.append(static_cast<char>(value));
    }

    void controlWord() {
        const char* w = p_;
        while (p_ < end_ && isLetter(*p_))
            ++p_;
        const std::string_view word(w, p_ - w);
        bool has = false;
        const int param = readParam(has);
        const Keyword* k = findKeyword(word);

        // Inside a fallback the whole word, number included, counts as one character and has no
        // effect. Only the data of \bin must still be jumped, or it would be read as RTF.
        if (ucSkip_ > 0) {
            --ucSkip_;
            star_ = false;
            if (k && k->kind == Kw::Bin)
                skipBinary(has, param);
            return;
        }
        if (star_) {
            star_ = false;
            if (!k || k->kind != Kw::Ud) {
                skipGroup(); // an ignorable destination this reader does not know
                return;
            }
        }
        // Returning before the flush lets bytes on both sides of an unknown word be decoded
        // together.
        if (!k)
            return;
        // The bytes read so far must be decoded and emitted before the word changes the font or
        // formatting they were written in.
        flushBytes();
        apply(*k, has, param);
    }

    void apply(const Keyword& k, bool has, int param) {
        // A toggle is on with no number or a nonzero one: \b and \b1 switch on, \b0 switches off.
        const bool on = !has || param != 0;
        switch (k.kind) {
        case Kw::Skip:
            skipGroup();
            return;
        case Kw::FontTable:
            if (overflow_ > 0)
                return skipGroup();
            cur_.dest = Dest::FontTable;
            return;
        case Kw::ColorTable:
            if (overflow_ > 0)
                return skipGroup();
            cur_.dest = Dest::ColorTable;
            colorStarted_ = false;
            red_ = green_ = blue_ = 0;
            return;
        case Kw::Upr:
            if (overflow_ > 0)
                return skipGroup();
            cur_.uprReturn = cur_.dest;
            cur_.dest = Dest::Upr;
            return;
        case Kw::Ud:
            if (overflow_ > 0 || cur_.dest != Dest::Upr)
                return skipGroup();
            cur_.dest = cur_.uprReturn;
            return;
        case Kw::Ansi:
            // A code page given by \ansicpg wins over the character set words, whichever comes
            // first.
            if (!codePageDeclared_)
                ansiCodePage_ = 1252;
            return;
        case Kw::Mac:
            if (!codePageDeclared_)
                ansiCodePage_ = 10000;
            return;
        case Kw::Pc:
            if (!codePageDeclared_)
                ansiCodePage_ = 437;
            return;
        case Kw::Pca:
            if (!codePageDeclared_)
                ansiCodePage_ = 850;
            return;
        case Kw::AnsiCpg:
            if (has && param > 0) {
                ansiCodePage_ = param;
                codePageDeclared_ = true;
            }
            return;
        case Kw::Deff:
            defaultFont_ = has ? param : 0;
            cur_.chr.font = defaultFont_;
            return;
        case Kw::Uc:
            cur_.uc = static_cast<quint8>(std::clamp(has ? param : 1, 0, kMaxUcSkip));
            return;
        case Kw::U:
            unicode(has ? param : 0);
            return;
        case Kw::Bin:
            skipBinary(has, param);
            return;
        case Kw::Plain:
            // \plain goes back to the font of \deff, not to font 0. hidden is not part of
            // CharState and needs its own reset.
            cur_.chr = CharState{};
            cur_.chr.font = defaultFont_;
            cur_.hidden = false;
            return;
        case Kw::Bold:
            cur_.chr.bold = on;
            return;
        case Kw::Italic:
            cur_.chr.italic = on;
            return;
        case Kw::Underline:
            cur_.chr.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
            return;
        case Kw::UnderlineStyle:
            cur_.chr.underline = on ? static_cast<quint8>(k.value) : quint8{QTextCharFormat::NoUnderline};
            return;
        case Kw::UnderlineNone:
            cur_.chr.underline = QTextCharFormat::NoUnderline;
            return;
        case Kw::Strike:
            cur_.chr.strike = on;
            return;
        case Kw::Hidden:
            cur_.hidden = on;
            return;
        case Kw::Font:
            // In the font table \f opens an entry, finishing one that lacks its semicolon;
            // elsewhere it selects a font by number. The number is looked up only when bytes are
            // decoded.
            if (cur_.dest == Dest::FontTable) {
                if (fontOpen_)
                    finishFont();
                fontOpen_ = true;
                fontNumber_ = has ? param : 0;
                fontDepth_ = depth_;
                font_ = FontEntry{};
            } else {
                cur_.chr.font = has ? param : 0;
            }
            return;
        case Kw::FontSize:
            // A missing number restores the default size, zero or less is ignored, and large sizes
            // are capped.
            if (!has)
                cur_.chr.halfPoints = kDefaultHalfPoints;
            else if (param > 0)
                cur_.chr.halfPoints = std::min(param, kMaxHalfPoints);
            return;
        case Kw::Color:
            cur_.chr.color = has && param > 0 ? param : 0;
            return;
        case Kw::FCharset:
            if (cur_.dest == Dest::FontTable && fontOpen_ && has)
                font_.codePage = codePageForCharset(param);
            return;
        case Kw::Cpg:
            if (cur_.dest == Dest::FontTable && fontOpen_ && has && param > 0)
                font_.codePage = param;
            return;
        case Kw::Red:
        case Kw::Green:
        case Kw::Blue:
            if (cur_.dest == Dest::ColorTable) {
                const int value = std::clamp(has ? param : 0, 0, 255);
                (k.kind == Kw::Red ? red_ : k.kind == Kw::Green ? green_ : blue_) = value;
                colorStarted_ = true;
            }
            return;
        case Kw::Pard:
            cur_.align = Alignment::Left;
            return;
        case Kw::Align:
            cur_.align = static_cast<Alignment>(k.value);
            return;
        case Kw::Par:
            breakParagraph(false);
            return;
        case Kw::SoftPar:
            if (out_.paragraphs.back().firstRun != out_.runs.size())
                breakParagraph(false);
            return;
        case Kw::Cell:
            cell();
            return;
        case Kw::Row:
            row();
            return;
        case Kw::Symbol:
            emitUnit(k.value);
            return;
        }
    }

    void unicode(int n) {
        // Values above 32767 are written as negative numbers; some writers give a whole code point instead.
        if (n < 0)
            n += 65536;
        if (n >= 0 && n <= 0xFFFF) {
            const char16_t unit = static_cast<char16_t>(n);
            if (QChar::isLowSurrogate(unit) && highSurrogate_ != 0) {
                const QChar pair[2] = {QChar(highSurrogate_), QChar(unit)};
                highSurrogate_ = 0;
                emitText(pair, 2);
            } else {
                settleSurrogate();
                if (QChar::isHighSurrogate(unit))
                    highSurrogate_ = unit; // its other half is the next \u, after the fallback
                else
                    emitUnit(unit);
            }
        } else if (n > 0xFFFF && n <= 0x10FFFF) {
            settleSurrogate();
            const char32_t c = static_cast<char32_t>(n);
            const QChar pair[2] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
            emitText(pair, 2);
        } else {
            settleSurrogate();
            emitUnit(QChar::ReplacementCharacter);
        }
        ucSkip_ = cur_.uc;
    }

    // A high surrogate that no low one followed goes in alone, and emitText replaces it.
    void settleSurrogate() {
        if (highSurrogate_ == 0)
            return;
        const QChar c(highSurrogate_);
        // Cleared before the call because emitText reaches prepareAppend, which calls this method
        // again; a value left set would recurse without end.
        highSurrogate_ = 0;
        emitText(&c, 1);
    }

    void textBytes(const char* s, qsizetype n, bool ascii) {
        // The fallback is counted in bytes and may end inside this stretch: with one left to skip,
        // "?abc" leaves "abc". What is not used up carries over to the next token.
        if (ucSkip_ > 0) {
            const qsizetype skip = std::min<qsizetype>(ucSkip_, n);
            s += skip;
            n -= skip;
            ucSkip_ -= static_cast<int>(skip);
        }
        if (n <= 0)
            return;
        switch (cur_.dest) {
        case Dest::Body:
            if (cur_.hidden)
                return;
            // ASCII skips the decoder only when nothing is waiting; otherwise it would overtake
            // the earlier bytes.
            if (ascii && pending_.isEmpty()) {
                if (prepareAppend(n))
                    out_.text.append(QLatin1String(s, n));
            } else {
                pending_.append(s, n); // decoded with its neighbours: a double-byte character may span both
            }
            return;
        case Dest::FontTable:
            // A semicolon ends the entry. Text outside an open entry is dropped.
            for (qsizetype i = 0; i < n; ++i) {
                if (s[i] == ';') {
                    flushBytes();
                    if (fontOpen_)
                        finishFont();
                } else if (fontOpen_) {
                    pending_.append(s[i]);
                }
            }
            return;
        case Dest::ColorTable:
            // Only semicolons matter here, as the components come from control words. ";\red255;"
            // gives the automatic colour first and then pure red.
            for (qsizetype i = 0; i < n; ++i)
                if (s[i] == ';')
                    finishColor();
            return;
        case Dest::Upr:
            return;
        }
    }

    // The font's own code page if it has one, otherwise the document's. In the font table the
    // entry being read decides how its own name is decoded.
    int currentCodePage() const {
        int codePage = 0;
        if (cur_.dest == Dest::FontTable) {
            codePage = font_.codePage;
        } else {
            const auto it = out_.fonts.constFind(cur_.chr.font);
            if (it != out_.fonts.constEnd())
                codePage = it->codePage;
        }
        return codePage > 0 ? codePage : ansiCodePage_;
    }

    const CodePageDecoder& decoder(int codePage) {
        auto it = decoders_.find(codePage);
        if (it != decoders_.end())
            return *it->second;
        // Once the cache is full, a code page not yet in it is decoded as 1252. That changes the
        // key, hence the second lookup.
        if (decoders_.size() >= kMaxCachedCodePages)
            codePage = 1252;
        it = decoders_.find(codePage);
        if (it == decoders_.end())
            it = decoders_.emplace(codePage, std::make_unique<CodePageDecoder>(codePage)).first;
        return *it->second;
    }

    void flushBytes() {
        if (pending_.isEmpty())
            return;
        settleSurrogate();
        decoded_.clear();
        decoder(currentCodePage()).decode(pending_, decoded_);
        pending_.clear();
        emitText(decoded_.constData(), decoded_.size());
    }

    void emitUnit(char16_t c) {
        // Bytes read earlier must come before this character.
        flushBytes();
        const QChar ch(c);
        emitText(&ch, 1);
    }

    // Looks only at neighbours in the same buffer, so both halves of a pair must be passed to
    // emitText in one call, as unicode() does.
    static bool isHalfPair(const QChar* s, qsizetype i, qsizetype n) {
        if (s[i].isHighSurrogate())
            return i + 1 == n || !s[i + 1].isLowSurrogate();
        if (s[i].isLowSurrogate())
            return i == 0 || !s[i - 1].isHighSurrogate();
        return false;
    }

    // Decoded text: what QTextCursor would take for a paragraph mark is turned into one; NUL, frame marks
    // and half surrogate pairs become U+FFFD, as the writer writes them.
    void emitText(const QChar* s, qsizetype n) {
        if (cur_.dest == Dest::FontTable) {
            if (fontOpen_)
                for (qsizetype i = 0; i < n; ++i)
                    font_.name.append(isHalfPair(s, i, n) ? QChar(QChar::ReplacementCharacter) : s[i]);
            return;
        }
        if (cur_.dest != Dest::Body || cur_.hidden)
            return;
        // Copies the text in stretches between the characters that need handling. For "ab\rcd" it
        // appends "ab", breaks the paragraph, sets start to 3 and appends the last two characters
        // after the loop. Two marks in a row leave an empty stretch, which prepareAppend refuses.
        qsizetype start = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i].unicode();
            const bool mark = c == u'\r' || c == u'\n' || c == 0x2029;
            if (!mark && c != 0 && c != 0xFDD0 && c != 0xFDD1 && !isHalfPair(s, i, n))
                continue;
            if (prepareAppend(i - start))
                out_.text.append(s + start, i - start);
            if (mark) {
                breakParagraph(false);
            } else if (prepareAppend(1)) {
                out_.text.append(QChar(QChar::ReplacementCharacter));
            }
            start = i + 1;
        }
        if (prepareAppend(n - start))
            out_.text.append(s + start, n - start);
    }

    // Opens or extends the run for n characters of the current formatting; the caller appends them.
    bool prepareAppend(qsizetype n) {
        if (n <= 0)
            return false;
        // Has to precede the run bookkeeping below, because it appends text of its own and the
        // start of a new run is taken from the text length.
        settleSurrogate();
        // The tab of a \cell is written only when more text follows, so A\cell B\cell\row becomes
        // "A", tab, "B" with no tab at the end. The flag is cleared first because the nested call
        // tests it again.
        if (pendingCell_) {
            pendingCell_ = false;
            if (prepareAppend(1))
                out_.text.append(QLatin1Char('\t'));
        }
        Paragraph& para = out_.paragraphs.back();
        if (!para.alignLocked)
            para.align = cur_.align;
        // Extends the last run only if it belongs to this paragraph, so no run crosses a paragraph
        // border. The length is counted before the text is there: after true the caller must
        // append exactly n units.
        if (out_.runs.size() > para.firstRun && out_.runs.back().format == cur_.chr)
            out_.runs.back().length += n;
        else
            out_.runs.push_back(Run{cur_.chr, out_.text.size(), n});
        return true;
    }

    void breakParagraph(bool fromRow) {
        if (cur_.dest != Dest::Body)
            return;
        // Half a pair still waiting belongs to the paragraph that ends here, not to the next.
        settleSurrogate();
        Paragraph& para = out_.paragraphs.back();
        if (!para.alignLocked)
            para.align = cur_.align;
        para.mark = cur_.chr;
        Paragraph next;
        // No separator goes into out_.text; a paragraph's start is known only by its first run.
        // While firstRun equals the number of runs, the paragraph is empty.
        next.firstRun = out_.runs.size();
        next.mark = cur_.chr;
        next.align = cur_.align;
        out_.paragraphs.push_back(next);
        lastBreakWasPar_ = !fromRow;
    }

    // A table row becomes one paragraph, its cells separated by tabs. Writers that end a cell's last
    // paragraph with \par before \cell would otherwise split the row, so that \par is taken back.
    void cell() {
        if (cur_.dest != Dest::Body)
            return;
        auto& paragraphs = out_.paragraphs;
        // In A\par\cell B the \par has opened an empty paragraph. It is removed here, so B
        // continues the paragraph of A.
        if (lastBreakWasPar_ && paragraphs.size() > 1 && paragraphs.back().firstRun == out_.runs.size()) {
            paragraphs.pop_back();
            // Without the lock, text of the following cells would overwrite the alignment in
            // prepareAppend.
            paragraphs.back().alignLocked = true;
        }
        lastBreakWasPar_ = false;
        // A second \cell with no text between writes the first one's tab now: A\cell\cell B gives
        // "A", two tabs, "B".
        if (pendingCell_) { // an empty cell still takes its place in the row
            pendingCell_ = false;
            if (prepareAppend(1))
                out_.text.append(QLatin1Char('\t'));
        }
        pendingCell_ = true;
    }

    void row() {
        if (cur_.dest != Dest::Body)
            return;
        // The last cell of a row needs no separator after it.
        pendingCell_ = false;
        // Passing true keeps cell() from taking this break back when the next row starts with an
        // empty cell, which would join the two rows.
        if (out_.paragraphs.back().firstRun != out_.runs.size())
            breakParagraph(true);
    }

    void finishFont() {
        // Must come while fontOpen_ is still true and font_ still holds the entry: emitText drops
        // names otherwise, and the code page is read from font_.
        flushBytes();
        fontOpen_ = false;
        FontEntry entry = std::move(font_);
        entry.name = fontName(entry.name);
        // If a number is defined twice, the first entry is kept.
        if (!out_.fonts.contains(fontNumber_))
            out_.fonts.insert(fontNumber_, std::move(entry));
        font_ = FontEntry{};
    }

    void finishColor() {
        // An entry without components is stored as an invalid colour rather than left out, so the
        // numbers of later colours stay right.
        out_.colors.push_back(colorStarted_ ? QColor(red_, green_, blue_) : QColor());
        colorStarted_ = false;
        red_ = green_ = blue_ = 0;
    }

    const char* p_;
    const char* end_;
    bool done_ = false;
    ParsedDocument out_;

    GroupState cur_;
    std::vector<GroupState> stack_;
    // Equals the size of stack_; groups counted in overflow_ are not included.
    int depth_ = 0;
    qint64 overflow_ = 0; // groups beyond kMaxGroupDepth, flattened into the deepest one

    int ucSkip_ = 0;             // fallback characters of a \u still to skip
    char16_t highSurrogate_ = 0; // a \u that may be the first half of a pair
    bool star_ = false;
    // A \cell was read and its tab is not yet written.
    bool pendingCell_ = false;
    // The latest paragraph break did not come from \row, so cell() may take it back while the new
    // paragraph is empty.
    bool lastBreakWasPar_ = false;

    int ansiCodePage_ = 1252;
    bool codePageDeclared_ = false;
    int defaultFont_ = 0;
    QByteArray pending_; // 8-bit text not yet decoded
    QString decoded_;
    std::map<int, std::unique_ptr<CodePageDecoder>> decoders_;

    bool fontOpen_ = false;
    int fontNumber_ = 0;
    // The group depth at which \f opened the entry; popGroup finishes the entry once depth_ falls
    // below it.
    int fontDepth_ = 0;
    FontEntry font_;

    // A component was read since the last semicolon. It tells black, with all components zero,
    // from the automatic colour.
    bool colorStarted_ = false;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
};

} // namespace

// The parser lives only for this call and between runs inside it, so data has to stay unchanged
// until the return.
ParsedDocument parse(const QByteArray& data, const ParseProgress& between, qsizetype reportBytes) {
    return Parser(data).parse(between, reportBytes);
}

} // namespace platform::rtf
