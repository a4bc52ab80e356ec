#include "find/DirectionalSearch.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/ErrorModes.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace find::DirectionalSearch {

namespace {

// Simple upper-case mapping of every UTF-16 code unit, built once. Simple mappings never change a length
// (QString::toUpper would turn one 'ß' into "SS" and shift every later position).
const std::array<char16_t, 0x10000>& upperTable() {
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> t{};
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char32_t upper = QChar::toUpper(c);
            t[c] = static_cast<char16_t>(upper < 0x10000 ? upper : c);
        }
        return t;
    }();
    return table;
}

// A text as if upper-cased, read one code unit at a time without building the copy. A surrogate pair is one
// character: both halves come from the upper case of the whole pair, which has the same length.
class UpperView {
public:
    explicit UpperView(QStringView text)
        : chars_(text.utf16()), size_(text.size()), table_(upperTable().data()) {}

    qsizetype size() const { return size_; }

    char16_t at(qsizetype i) const {
        const char16_t c = chars_[i];
        return QChar::isSurrogate(c) ? surrogateAt(i) : table_[c];
    }

private:
    char16_t surrogateAt(qsizetype i) const {
        const char16_t c = chars_[i];
        if (QChar::isHighSurrogate(c) && i + 1 < size_ && QChar::isLowSurrogate(chars_[i + 1]))
            return QChar::highSurrogate(QChar::toUpper(QChar::surrogateToUcs4(c, chars_[i + 1])));
        if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(chars_[i - 1]))
            return QChar::lowSurrogate(QChar::toUpper(QChar::surrogateToUcs4(chars_[i - 1], c)));
        return c;
    }

    const char16_t* chars_;
    qsizetype size_;
    const char16_t* table_;
};

QString upperCased(QStringView text) {
    const UpperView view(text);
    QString result(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = view.at(i);
    return result;
}

bool equalsAt(const UpperView& text, QStringView sought, qsizetype p) {
    for (qsizetype k = 0; k < sought.size(); ++k)
        if (text.at(p + k) != sought[k].unicode())
            return false;
    return true;
}

// Horspool over the upper-cased text; the shift table is keyed by the low byte, so a collision only
// shortens a shift. Linear at worst, usually faster than one look per character.
using ShiftTable = std::array<qsizetype, 256>;

qsizetype searchDown(const UpperView& text, QStringView sought, qsizetype start) {
    const qsizetype n = text.size(), m = sought.size();
    ShiftTable shift;
    shift.fill(m);
    for (qsizetype k = 0; k + 1 < m; ++k)
        shift[sought[k].unicode() & 0xFF] = m - 1 - k;
    const char16_t last = sought[m - 1].unicode();
    for (qsizetype p = start; p <= n - m;) {
        const char16_t c = text.at(p + m - 1);
        if (c == last && equalsAt(text, sought, p))
            return p;
        p += shift[c & 0xFF];
    }
    return -1;
}

qsizetype searchUp(const UpperView& text, QStringView sought, qsizetype from) {
    const qsizetype m = sought.size();
    ShiftTable shift;
    shift.fill(m);
    for (qsizetype k = m - 1; k >= 1; --k)
        shift[sought[k].unicode() & 0xFF] = k;
    const char16_t first = sought[0].unicode();
    for (qsizetype p = std::min(from, text.size() - m); p >= 0;) {
        const char16_t c = text.at(p);
        if (c == first && equalsAt(text, sought, p))
            return p;
        p -= shift[c & 0xFF];
    }
    return -1;
}

// The match MatchPosition would find in the editor's whole Text, read in pieces outwards from start, so that
// the search costs the distance to the match rather than the document's size.
std::int64_t matchInEditor(const platform::RichTextBox& txtEdit, const QString& sought, std::int64_t start,
                           int direction, bool matchCase, const std::function<void(double done)>& between) {
    const bool down = direction == Down;
    if (sought.isEmpty()) {
        const std::int64_t at = down ? start : start - 2;
        return at >= 0 && (!down || at < txtEdit.TextLength()) ? at : -1;
    }
    if (!down && start < 2)
        return -1;
    const auto inPiece = [&](const QString& piece, std::int64_t pieceStart) -> std::int64_t {
        // Where start lies before or past the piece, the piece's own first or last position stands for it.
        const std::int64_t local = std::clamp<std::int64_t>(start - pieceStart, 0, piece.size() + 2);
        const std::int64_t at = MatchPosition(piece, sought, local, direction, matchCase);
        return at < 0 ? -1 : pieceStart + at;
    };
    // Up, a match tried at start - 2 may reach past start by the rest of its length.
    return down ? txtEdit.SearchText(start, true, sought.size(), inPiece, between)
                : txtEdit.SearchText(start - 2 + sought.size(), false, sought.size(), inPiece, between);
}

} // namespace

std::int64_t MatchPosition(const QString& text, const QString& sought, std::int64_t start, int direction,
                           bool matchCase) {
    const qsizetype n = text.size();
    const bool down = direction == Down;
    // The position tried first: start itself going down, start - 2 going up.
    const qsizetype from = down ? start : start - 2;
    if (from < 0 || (down && from > n))
        return -1;
    if (sought.isEmpty())
        return (!down || from < n) ? from : -1;
    if (sought.size() > n)
        return -1;
    if (matchCase)
        return down ? QStringView(text).indexOf(sought, from) : QStringView(text).lastIndexOf(sought, from);
    const UpperView upperText(text);
    const QString upperSought = upperCased(sought);
    return down ? searchDown(upperText, upperSought, from) : searchUp(upperText, upperSought, from);
}

QString FindInDirection(FindState& state, platform::RichTextBox& txtEdit,
                        const std::function<void(double done)>& between) {
    const std::int64_t s = txtEdit.SelStart();
    std::int64_t skip = state.LastFindStart == s ? 1 : 0;
    if (state.FindRestart != 0)
        skip = 0;
    const std::int64_t start = s + skip;
    const int direction = state.FindDirection == Down ? Down : Up;
    if (direction == Up && start == 0)
        return {};

    const std::int64_t match =
        matchInEditor(txtEdit, state.FindText, start, direction, state.FindMatchCase != 0, between);

    QString message;
    platform::stopOnError([&] {
        if (match >= 0) {
            txtEdit.setSelStart(match);
            txtEdit.setSelLength(state.FindText.size());
        } else {
            message = QStringLiteral("Cannot find ") + state.FindText;
        }
        state.LastFindStart = txtEdit.SelStart();
        state.FindRestart = 0;
    });
    return message;
}

} // namespace find::DirectionalSearch
