#include "platform/richtext/LongParagraph.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Fixed = lines::Fixed;
using lines::fromReal;
using lines::toReal;

// About how many characters a piece holds: a millisecond or two to lay out.
int pieceChars = 4096;
// Qt's text engine starts a new item, and so shapes afresh, after this many characters of one kind.
constexpr int kItemChars = 4096;
// An edit lays out what it changed at once, up to this many characters.
constexpr int kVerifyChars = 1 << 20;
// How many pieces keep their lines at once.
constexpr size_t kHeldPieces = 16;
// Where the lines of context are placed, out of any view: within the range of Qt's 26.6 fixed point.
constexpr qreal kFar = 1e6;

// The pieces' documents are never shown: a layout that does nothing keeps Qt's from laying them out.
class NoLayout : public QAbstractTextDocumentLayout {
public:
    explicit NoLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc) {}
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

// Whether a character leaves Qt's analysis of Latin text as it is (the same script and direction, no tab,
// object or separator), so that it never starts an item of its own. Checked against Qt's itemization of
// every assigned character in Latin text; the others may start one.
bool keepsItem(char32_t c) {
    if (c >= 0x20 && c < 0x7F)
        return true;
    if (c == 0x09 || c == 0xFFFC || c == 0x2028 || c == 0x2029)
        return false;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
        category == QChar::Mark_SpacingCombining)
        return true;
    const QChar::Script script = QChar::script(c);
    if (script != QChar::Script_Latin && script != QChar::Script_Common && script != QChar::Script_Inherited)
        return false;
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return false;
    default:
        return true;
    }
}

int lineEnd(const QTextLine& line) {
    return line.textStart() + line.textLength();
}

} // namespace

struct LongParagraph::Text {
    QString chars;
    std::vector<std::pair<int, int>> runs; // where each format starts, and its index in the document
};

struct LongParagraph::Piece {
    int start = 0;    // one of the paragraph's line starts
    Fixed height = 0; // the advance of its lines, or an estimate
    bool exact = false;
    Fixed bottomExtra = 0; // how far the last line's ink reaches below its advance
    Fixed widest = 0;
    std::unique_ptr<QTextDocument> doc; // holds the layout while the piece keeps its lines
    QTextLayout* layout = nullptr;
    int offset = 0;    // the paragraph position of the layout's first character
    int firstLine = 0; // 1 where the layout begins with a line of context before the piece's start
    int lineEnd = 0;   // one past its last line; a line of the text after it may follow, unshown
    std::vector<textengine::TableLine> table;
    std::vector<std::pair<int, Fixed>> lineSlots; // each line's start and the top of its slot, while laid out
    quint64 used = 0;

    void drop() {
        layout = nullptr;
        doc.reset();
        table.clear();
        table.shrink_to_fit();
        lineSlots.clear();
        lineSlots.shrink_to_fit();
    }
};

void LongParagraph::setPieceChars(int chars) {
    pieceChars = std::max(16, chars);
}

LongParagraph::LongParagraph(const QTextBlock& block) : block_(block), length_(block.length() - 1) {
    pieces_.emplace_back();
}

LongParagraph::~LongParagraph() = default;

const QTextDocument& LongParagraph::document() const {
    return *block_.document();
}

void LongParagraph::setBlock(const QTextBlock& block) {
    block_ = block;
}

void LongParagraph::setSetup(const Setup& setup) {
    if (hasSetup_ && setup == setup_)
        return;
    setup_ = setup;
    hasSetup_ = true;
    invalidateAll();
}

void LongParagraph::invalidateAll() {
    pieces_.clear();
    pieces_.emplace_back();
    pieces_.front().height = estimate(0, length_);
    topsDirty_ = true;
    ++version_;
}

// ---- the text ----

LongParagraph::Text LongParagraph::textOf(int from, int to) const {
    Text text;
    const int base = block_.position();
    text.chars.reserve(to - from);
    textengine::forEachFragment(document(), base + from, base + to, [&](int, QStringView chars, int format) {
        if (text.runs.empty() || text.runs.back().second != format)
            text.runs.emplace_back(static_cast<int>(text.chars.size()), format);
        text.chars.append(chars);
        return true;
    });
    return text;
}

std::unique_ptr<QTextLayout> LongParagraph::standaloneLayout(int from, int to) const {
    const Text text = textOf(from, to);
    auto layout = std::make_unique<QTextLayout>(text.chars, setup_.font, setup_.device);
    QList<QTextLayout::FormatRange> formats;
    for (size_t r = 0; r < text.runs.size(); ++r) {
        QTextLayout::FormatRange range;
        range.start = text.runs[r].first;
        range.length =
            (r + 1 < text.runs.size() ? text.runs[r + 1].first : static_cast<int>(text.chars.size())) -
            range.start;
        range.format = textengine::charFormat(document(), text.runs[r].second);
        formats.append(range);
    }
    layout->setFormats(formats);
    layout->setTextOption(setup_.rules.option);
    return layout;
}

// The start of the run of one format that holds position: Qt counts its items afresh from there.
int LongParagraph::formatRunStart(int position) const {
    const int base = block_.position();
    return textengine::formatStretchStart(document(), base + position, base, 4096) - base;
}

void LongParagraph::scanIrregular(int from, int to) {
    // Straight from the document's fragments: the text is not copied.
    std::vector<std::pair<int, int>> found;
    const int base = block_.position();
    textengine::forEachFragment(document(), base + from, base + to, [&](int a, QStringView chars, int) {
        const int n = static_cast<int>(chars.size());
        for (int i = 0; i < n; ++i) {
            const char16_t u = chars[i].unicode();
            if (u >= 0x20 && u < 0x7F)
                continue;
            char32_t c = u;
            int width = 1;
            if (QChar::isHighSurrogate(u) && i + 1 < n && chars[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(u, chars[i + 1].unicode());
                width = 2;
            }
            if (!keepsItem(c)) {
                const int position = a - base + i;
                if (!found.empty() && found.back().second == position)
                    found.back().second = position + width;
                else
                    found.emplace_back(position, position + width);
            }
            i += width - 1;
        }
        return true;
    });
    if (irregular_.empty() || irregular_.back().second <= from) {
        irregular_.insert(irregular_.end(), found.begin(), found.end());
        return;
    }
    // What was known of [from, to) gives way to what was found; runs reaching out of it keep their outer
    // parts.
    std::vector<std::pair<int, int>> merged;
    merged.reserve(irregular_.size() + found.size());
    for (const auto& run : irregular_) {
        if (run.second <= from || run.first >= to) {
            merged.push_back(run);
            continue;
        }
        if (run.first < from)
            merged.emplace_back(run.first, from);
        if (run.second > to)
            merged.emplace_back(to, run.second);
    }
    merged.insert(merged.end(), found.begin(), found.end());
    std::sort(merged.begin(), merged.end());
    irregular_ = std::move(merged);
}

// The last position before `position`, but not before floor, that holds a character that may start an
// item; -1 if there is none.
int LongParagraph::lastIrregularBefore(int position, int floor) const {
    auto it = std::lower_bound(irregular_.begin(), irregular_.end(), position,
                               [](const auto& run, int p) { return run.first < p; });
    if (it == irregular_.begin())
        return -1;
    --it;
    const int last = std::min(it->second, position) - 1;
    return last >= floor ? last : -1;
}

// Where the item holding `start` begins in Qt's layout of the whole paragraph (or `start` itself where that
// cannot be told): a piece's layout begins there, so that its text is cut into items, and shaped, exactly
// as the whole paragraph's would be.
int LongParagraph::contextStart(int start) {
    if (start <= 0)
        return 0;
    if (scanned_ < start) {
        // Known from the paragraph's start: looked at only as far as a piece needs.
        scanIrregular(scanned_, start);
        scanned_ = start;
    }
    const int run = formatRunStart(start);
    int before = start;
    for (int tries = 0; tries < 16; ++tries) {
        const int q = lastIrregularBefore(before, run);
        if (q < 0) // Latin text all the way back to the format's start: items every kItemChars from there
            return run + (start - run) / kItemChars * kItemChars;
        // Qt's own items for a stretch around q: after the first that q's kind of text starts, every item
        // starts where the whole paragraph's does.
        const int from = std::max(run, q - (kItemChars - 1));
        const int to = std::min(length_, std::min(start + 1, q + 2 * kItemChars));
        const Text text = textOf(from, to);
        const std::vector<int> items =
            textengine::itemStarts(text.chars, setup_.rules.option.textDirection());
        int firstTrue = -1, last = -1;
        for (const int item : items) {
            const int at = from + item;
            if (firstTrue < 0 && at > from && (at - from) % kItemChars != 0)
                firstTrue = at;
            if (firstTrue >= 0 && at <= start)
                last = at;
        }
        if (firstTrue >= 0 && last >= 0)
            return to > start ? last : last + (start - last) / kItemChars * kItemChars;
        // q changed nothing here, or the item holding start began before this stretch: look further back.
        auto it = std::lower_bound(irregular_.begin(), irregular_.end(), q + 1,
                                   [](const auto& r, int p) { return r.second < p; });
        before = it != irregular_.end() && it->first <= q ? it->first : q;
        if (before <= run)
            return run + (start - run) / kItemChars * kItemChars;
    }
    return start;
}

// ---- line starts without the lines before ----

// Makes lines from a position on, one at a time, as if a line started there.
class LongParagraph::Walker {
public:
    Walker(LongParagraph& paragraph, int from, int span = 512)
        : p_(paragraph), at_(from), first_(from == 0), span_(span) {
        restart();
    }
    ~Walker() {
        if (layout_)
            layout_->endLayout();
    }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // The next line start; the paragraph's length once it is used up.
    int next() {
        while (at_ < p_.length_) {
            const QTextLine line = maker_->next(first_);
            if (!line.isValid())
                break;
            const int end = base_ + lineEnd(line);
            if (end >= textEnd_ && textEnd_ < p_.length_) {
                span_ *= 2; // the line may go on beyond the text it was given: again, with more
                restart();
                continue;
            }
            first_ = false;
            return at_ = end;
        }
        return at_ = p_.length_;
    }

private:
    void restart() {
        if (layout_)
            layout_->endLayout();
        maker_.reset();
        base_ = at_;
        textEnd_ = std::min(p_.length_, at_ + span_);
        layout_ = p_.standaloneLayout(base_, textEnd_);
        maker_ = std::make_unique<lines::LineMaker>(*layout_, p_.setup_.rules);
        layout_->beginLayout();
    }

    LongParagraph& p_;
    int at_;
    bool first_;
    int base_ = 0;
    int textEnd_ = 0;
    int span_;
    std::unique_ptr<QTextLayout> layout_;
    std::unique_ptr<lines::LineMaker> maker_;
};

// A line start of the paragraph at or after position, found without laying out anything before it; -1 if
// none was found. The paragraph's next line start after position lies between position and the end of the
// first line made from position, so the lines from every position up to there are followed until they run
// into the line starts made from position: from where the last of them does, the paragraph's lines are those,
// whatever came before. A later start never ends its line before an earlier one (lines are made greedily),
// so the first lines of the candidates are found by halves.
int LongParagraph::syncAtOrAfter(int position) {
    if (position <= 0)
        return 0;
    if (position >= length_)
        return length_;
    Walker own(*this, position, 8192);
    std::vector<int> starts{own.next()};
    const int first = starts.front();
    if (first >= length_)
        return length_;
    std::vector<int> candidates;
    {
        const Text text = textOf(position, first);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.chars);
        for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.chars.size();
             at = graphemes.toNextBoundary())
            candidates.push_back(position + static_cast<int>(at));
    }
    std::vector<int> next(candidates.size(), -1);
    const auto nextOf = [&](size_t i) {
        if (next[i] < 0)
            next[i] = Walker(*this, candidates[i]).next();
        return next[i];
    };
    std::vector<int> phases;
    const auto see = [&phases](int n) {
        if (std::find(phases.begin(), phases.end(), n) == phases.end())
            phases.push_back(n);
    };
    std::function<void(size_t, size_t)> collect = [&](size_t a, size_t b) {
        const int na = nextOf(a), nb = nextOf(b);
        if (na == nb || b - a <= 1) {
            see(na);
            see(nb);
            return;
        }
        const size_t mid = a + (b - a) / 2;
        collect(a, mid);
        collect(mid, b);
    };
    if (!candidates.empty())
        collect(0, candidates.size() - 1);
    // The lines from two places in text of words meet within some hundred lines; text where they do not
    // within some thousand (text that repeats itself, say) is not followed further.
    constexpr int kMostSteps = 8000;
    // The phases go down their lines together, the one furthest behind first: one that runs into another
    // follows it from there, one that runs into position's lines is done.
    std::vector<std::unique_ptr<Walker>> walkers;
    std::vector<int> at;
    for (const int phase : phases) {
        walkers.push_back(std::make_unique<Walker>(*this, phase, 8192));
        at.push_back(phase);
    }
    int meet = first;
    for (int steps = 0; !walkers.empty(); ++steps) {
        if (steps > kMostSteps)
            return -1;
        const size_t k = static_cast<size_t>(std::min_element(at.begin(), at.end()) - at.begin());
        if (at[k] >= length_)
            return -1; // the paragraph ended before the lines met
        while (starts.back() < at[k] && starts.back() < length_)
            starts.push_back(own.next());
        const bool joined = std::count(at.begin(), at.end(), at[k]) > 1;
        if (joined || std::binary_search(starts.begin(), starts.end(), at[k])) {
            if (!joined)
                meet = std::max(meet, at[k]);
            walkers.erase(walkers.begin() + static_cast<std::ptrdiff_t>(k));
            at.erase(at.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        at[k] = walkers[k]->next();
    }
    return meet < length_ ? meet : -1;
}

// ---- pieces ----

Fixed LongParagraph::estimate(int from, int to) const {
    const int chars = to - from;
    if (chars <= 0)
        return 0;
    const double lines = std::max(1.0, std::ceil(chars / std::max(1.0, setup_.charsPerLine)));
    return static_cast<Fixed>(lines) * setup_.lineHeight;
}

int LongParagraph::endOf(size_t i) const {
    return i + 1 < pieces_.size() ? pieces_[i + 1].start : length_;
}

void LongParagraph::updateTops() const {
    if (!topsDirty_)
        return;
    tops_.resize(pieces_.size() + 1);
    Fixed y = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        tops_[i] = y;
        y += pieces_[i].height;
    }
    tops_.back() = y + pieces_.back().bottomExtra;
    topsDirty_ = false;
}

Fixed LongParagraph::topOf(size_t i) const {
    updateTops();
    return tops_[i];
}

Fixed LongParagraph::height() const {
    updateTops();
    return tops_.back();
}

Fixed LongParagraph::widest() const {
    Fixed widest = 0;
    for (const Piece& p : pieces_)
        widest = std::max(widest, p.widest);
    return widest;
}

int LongParagraph::pieceIndex(int position) const {
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), position,
                               [](int p, const Piece& piece) { return p < piece.start; });
    return static_cast<int>(std::max<std::ptrdiff_t>(0, it - pieces_.begin() - 1));
}

int LongParagraph::pieceAtY(Fixed y) const {
    updateTops();
    auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return static_cast<int>(std::clamp<std::ptrdiff_t>(it - tops_.begin() - 1, 0,
                                                       static_cast<std::ptrdiff_t>(pieces_.size()) - 1));
}

// A piece whose start is far before position is cut at a line start found near position, so that laying
// it out there does not take every line before; returns the index of the piece that now holds position.
int LongParagraph::splitAround(size_t i, int position) {
    const int start = pieces_[i].start, end = endOf(i);
    // Laying out that much from a known start costs less than finding a start near position.
    if (position - start <= 16 * pieceChars)
        return static_cast<int>(i);
    // Far enough before position for the lines to meet (within some hundred lines, as a rule), and a few
    // lines before it at least, so that an edit there does not touch the cut.
    int cut = -1;
    for (const int back : {16 * pieceChars, 64 * pieceChars}) {
        const int probe = std::max(start + 1, position - back);
        const int found = syncAtOrAfter(probe);
        if (found > start && found <= position - pieceChars / 4) {
            cut = found;
            break;
        }
        if (found < 0 || probe == start + 1)
            break; // no meeting at all, or nothing further back: looking further would not help
    }
    if (cut < 0) {
        // No line start found near position: from the known start if that costs a few hundred milliseconds
        // at most; else from the lines made from near position, which may differ from the paragraph's own
        // (in text that repeats itself).
        if (position - start <= 256 * pieceChars)
            return static_cast<int>(i);
        cut = Walker(*this, position - 16 * pieceChars).next();
    }
    if (cut <= start || cut >= end)
        return static_cast<int>(i);
    Piece piece;
    piece.start = cut;
    piece.height = estimate(cut, end);
    pieces_[i].height = estimate(start, cut);
    pieces_[i].exact = false;
    pieces_[i].drop();
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(piece));
    topsDirty_ = true;
    ++version_;
    return static_cast<int>(i) + 1;
}

// Makes the piece's layout: from the start of the item that holds its start, a first line of context up to
// the start, then its own lines up to end, or up to the first line end at or past softEnd where that is
// given. Returns where its last line ends.
int LongParagraph::buildPiece(Piece& piece, int end, int softEnd) {
    const int start = piece.start;
    int context = contextStart(start);
    int lookahead = 256;
    for (;;) {
        const int textEnd = std::min(length_, (softEnd > 0 ? std::min(end, softEnd) : end) + lookahead);
        const Text text = textOf(context, textEnd);
        auto doc = std::make_unique<QTextDocument>();
        doc->setUndoRedoEnabled(false);
        auto* none = new NoLayout(doc.get());
        none->setPaintDevice(setup_.device);
        doc->setDocumentLayout(none);
        doc->setDefaultFont(setup_.font);
        {
            std::vector<textengine::FormatRun> runs;
            runs.reserve(text.runs.size());
            for (const auto& [start, format] : text.runs)
                runs.push_back(
                    {start, textengine::formatIndex(*doc, textengine::charFormat(document(), format))});
            QTextCursor cursor(doc.get());
            cursor.beginEditBlock();
            textengine::insertRuns(*doc, 0, text.chars, runs);
            cursor.endEditBlock();
        }
        QTextLayout* layout = doc->firstBlock().layout();
        layout->setTextOption(setup_.rules.option);
        lines::LineMaker maker(*layout, setup_.rules);
        layout->beginLayout();
        int firstLine = 0;
        if (context < start) {
            // The context line: everything before the start, on a line just wide enough for it.
            QTextOption anywhere = setup_.rules.option;
            anywhere.setWrapMode(QTextOption::WrapAnywhere);
            layout->setTextOption(anywhere);
            QTextLine line = layout->createLine();
            line.setLineWidth(kFar);
            const qreal x = line.cursorToX(start - context);
            const qreal after =
                line.cursorToX(std::min(start - context + 1, static_cast<int>(text.chars.size())));
            bool fits = false;
            for (const qreal width : {x, (x + after) / 2, after - 1.0 / 64}) {
                line.setLineWidth(width);
                if (lineEnd(line) == start - context) {
                    fits = true;
                    break;
                }
            }
            line.setPosition(QPointF(0, -kFar));
            layout->setTextOption(setup_.rules.option);
            if (!fits) {
                layout->endLayout();
                context = start;
                continue;
            }
            firstLine = 1;
        }
        bool exhausted = false;
        int reached = start;
        std::vector<std::pair<int, Fixed>> lineSlots;
        for (bool first = start == 0;; first = false) {
            const Fixed slot = maker.y();
            const QTextLine line = maker.next(first);
            if (!line.isValid())
                break;
            lineSlots.emplace_back(context + line.textStart(), slot);
            reached = context + lineEnd(line);
            if (reached >= textEnd && textEnd < length_) {
                exhausted = true;
                break;
            }
            if (reached >= end || (softEnd > 0 && reached >= softEnd))
                break;
        }
        const int ownLines = layout->lineCount();
        if (!exhausted && reached < length_ && reached < textEnd) {
            // A line of what follows, never shown, so that Qt treats the last line as the paragraph's own
            // lines before its end (its trailing space is selected, a hit beyond it lands before it).
            QTextLine after = layout->createLine();
            if (after.isValid()) {
                after.setLineWidth(toReal(setup_.rules.right - setup_.rules.left));
                after.setPosition(QPointF(0, kFar));
            }
        }
        layout->endLayout();
        if (exhausted) {
            lookahead *= 4;
            continue;
        }
        piece.lineEnd = ownLines;
        piece.doc = std::move(doc);
        piece.layout = layout;
        piece.offset = context;
        piece.firstLine = firstLine;
        piece.height = maker.y();
        piece.bottomExtra = std::max<Fixed>(0, maker.bottom() - maker.y());
        piece.widest = maker.widest();
        piece.exact = true;
        piece.lineSlots = std::move(lineSlots);
        return reached;
    }
}

void LongParagraph::makeTable(Piece& piece, bool last) {
    piece.table.clear();
    const QTextLayout* layout = piece.layout;
    for (int i = piece.firstLine; i < piece.lineEnd; ++i) {
        const QTextLine line = layout->lineAt(i);
        textengine::TableLine entry;
        entry.from = piece.offset + line.textStart();
        entry.length = line.textLength();
        if (last && i + 1 == piece.lineEnd)
            entry.length = length_ + 1 - entry.from; // the paragraph's end, where a caret goes too
        entry.x = line.cursorToX(line.textStart());
        entry.y = line.y();
        entry.width = line.width();
        entry.ascent = line.ascent();
        entry.descent = line.descent();
        entry.leading = line.leading();
        piece.table.push_back(entry);
    }
    ++version_;
}

void LongParagraph::dropFarLayouts(size_t keep) {
    std::vector<size_t> held;
    for (size_t i = 0; i < pieces_.size(); ++i)
        if (pieces_[i].layout && i != keep)
            held.push_back(i);
    if (held.size() < kHeldPieces)
        return;
    std::sort(held.begin(), held.end(),
              [this](size_t a, size_t b) { return pieces_[a].used < pieces_[b].used; });
    for (size_t k = 0; k + kHeldPieces <= held.size(); ++k)
        pieces_[held[k]].drop();
}

// Lays out piece i; where its lines run past the next piece's start, that start was no line start of the
// paragraph and the next piece joins it. A long piece is laid out only up to a little past want, and the rest
// becomes a piece of its own. Returns how much the paragraph grew.
Fixed LongParagraph::layoutPiece(size_t i, int want) {
    const Fixed before = height();
    for (;;) {
        const int start = pieces_[i].start, end = endOf(i);
        const int softEnd = end - start > 2 * pieceChars ? std::max(want, start) + pieceChars : -1;
        const int reached = buildPiece(pieces_[i], end, softEnd < end ? softEnd : -1);
        if (reached < end) {
            // Stopped short on purpose: the rest, from one of these lines' starts, is a piece of its own.
            Piece rest;
            rest.start = reached;
            rest.height = estimate(reached, end);
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
            break;
        }
        if (reached == end || i + 1 == pieces_.size())
            break;
        // The lines run past the next piece's start: that start is no line start of this paragraph.
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        topsDirty_ = true;
        ++version_;
    }
    i = cutLaidOut(i, want);
    makeTable(pieces_[i], i + 1 == pieces_.size());
    pieces_[i].used = ++clock_;
    topsDirty_ = true;
    ++version_;
    dropFarLayouts(i);
    return height() - before;
}

// A piece laid out long (from a start far before where it was needed, or after its next start turned out
// not to be one) is cut at its own line starts into pieces of the usual size, their heights known; the one
// holding want keeps lines. Returns its index.
size_t LongParagraph::cutLaidOut(size_t i, int want) {
    Piece& whole = pieces_[i];
    const int start = whole.start, end = endOf(i);
    if (end - start <= 2 * pieceChars || whole.lineSlots.size() < 2)
        return i;
    std::vector<Piece> parts;
    int partStart = start;
    Fixed partTop = 0;
    for (const auto& [lineStart, top] : whole.lineSlots) {
        if (lineStart - partStart < pieceChars)
            continue;
        Piece part;
        part.start = partStart;
        part.height = top - partTop;
        part.exact = true;
        parts.push_back(std::move(part));
        partStart = lineStart;
        partTop = top;
    }
    Piece last;
    last.start = partStart;
    last.height = whole.height - partTop;
    last.bottomExtra = whole.bottomExtra;
    last.exact = true;
    parts.push_back(std::move(last));
    const size_t count = parts.size();
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i), std::make_move_iterator(parts.begin()),
                   std::make_move_iterator(parts.end()));
    size_t holding = i;
    while (holding + 1 < i + count && pieces_[holding + 1].start <= want)
        ++holding;
    buildPiece(pieces_[holding], endOf(holding), -1);
    topsDirty_ = true;
    ++version_;
    return holding;
}

std::pair<Fixed, Fixed> LongParagraph::layoutAt(int position) {
    position = std::clamp(position, 0, length_);
    size_t i = static_cast<size_t>(pieceIndex(position));
    if (pieces_[i].layout) {
        pieces_[i].used = ++clock_;
        return {topOf(i), 0};
    }
    const Fixed top = topOf(i);
    const Fixed before = height();
    i = static_cast<size_t>(splitAround(i, position));
    layoutPiece(i, position);
    return {top, height() - before};
}

Fixed LongParagraph::layoutSpan(Fixed from, Fixed to, Fixed anchor) {
    // What must stay still is what is shown: where anchor falls on an estimate, the first piece below it
    // that holds lines.
    Fixed keep = anchor;
    for (size_t k = static_cast<size_t>(pieceAtY(std::max<Fixed>(anchor, 0)));
         k < pieces_.size() && !pieces_[k].layout; ++k)
        keep = k + 1 < pieces_.size() ? topOf(k + 1) : height();
    Fixed shift = 0;
    // Each time the first piece in the span still estimated: laying one out, or cutting one in two, moves
    // those after it, and a cut leaves an estimated piece before the one laid out.
    for (int laid = 0; laid < 256; ++laid) {
        size_t i = static_cast<size_t>(pieceAtY(std::max<Fixed>(from + shift, 0)));
        while (i < pieces_.size() && pieces_[i].layout && topOf(i) <= to + shift) {
            pieces_[i].used = ++clock_;
            ++i;
        }
        if (i >= pieces_.size() || topOf(i) > to + shift)
            break;
        // Where in the piece the span begins, by its estimate.
        const Fixed top = topOf(i);
        const Fixed into = std::max<Fixed>(0, from + shift - top);
        const int start = pieces_[i].start, end = endOf(i);
        const double share =
            pieces_[i].height > 0 ? std::min(1.0, double(into) / double(pieces_[i].height)) : 0.0;
        const int position = start + static_cast<int>(share * (end - start));
        const Fixed before = height();
        i = static_cast<size_t>(splitAround(i, position));
        layoutPiece(i, position);
        if (top < keep + shift)
            shift += height() - before;
    }
    return shift;
}

// ---- lines ----

LongParagraph::Line LongParagraph::lineOf(size_t piece, int lineIndex) {
    Piece& p = pieces_[piece];
    Line line;
    line.layout = p.layout;
    line.line = p.layout->lineAt(lineIndex);
    line.offset = p.offset;
    line.start = p.offset + line.line.textStart();
    line.end = p.offset + lineEnd(line.line);
    line.top = topOf(piece);
    return line;
}

LongParagraph::Line LongParagraph::lineAt(int position) {
    position = std::clamp(position, 0, length_);
    layoutAt(position);
    const size_t i = static_cast<size_t>(pieceIndex(position));
    const Piece& p = pieces_[i];
    const int count = p.lineEnd;
    for (int k = p.firstLine; k < count; ++k) {
        const QTextLine l = p.layout->lineAt(k);
        if (p.offset + lineEnd(l) > position || k + 1 == count)
            return lineOf(i, k);
    }
    return lineOf(i, count - 1);
}

LongParagraph::Line LongParagraph::lineAtY(Fixed y) {
    for (int tries = 0; tries < 8; ++tries) {
        const size_t i = static_cast<size_t>(pieceAtY(y));
        if (!pieces_[i].layout) {
            layoutSpan(y, y, y);
            continue;
        }
        const Piece& p = pieces_[i];
        const Fixed top = topOf(i);
        const int count = p.lineEnd;
        for (int k = p.firstLine; k < count; ++k) {
            const QTextLine l = p.layout->lineAt(k);
            if (top + fromReal(l.y() + l.height()) > y || k + 1 == count)
                return lineOf(i, k);
        }
    }
    return lineAt(y <= 0 ? 0 : length_);
}

LongParagraph::Line LongParagraph::nextLine(const Line& line) {
    if (line.end >= length_)
        return Line();
    return lineAt(line.end);
}

void LongParagraph::forEachLaidOut(Fixed from, Fixed to, const std::function<void(const Shown&)>& draw) {
    for (size_t i = static_cast<size_t>(pieceAtY(std::max<Fixed>(from, 0))); i < pieces_.size(); ++i) {
        const Fixed top = topOf(i);
        if (top > to)
            break;
        const Piece& p = pieces_[i];
        if (p.layout)
            draw(Shown{p.layout, p.offset, top, p.start, endOf(i)});
    }
}

void LongParagraph::updateTable(QTextLayout* blockLayout, std::vector<int> exact) {
    std::sort(exact.begin(), exact.end());
    exact.erase(std::unique(exact.begin(), exact.end()), exact.end());
    updateTops();
    if (tableVersion_ == version_ && tableExact_ == exact && tableLayout_ == blockLayout &&
        textengine::hasLineTable(blockLayout))
        return;
    std::vector<textengine::TableLine> table;
    size_t size = 2 * exact.size() + 1;
    for (const Piece& p : pieces_)
        size += p.layout ? p.table.size() : 1;
    table.reserve(size);
    auto wanted = exact.begin();
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        const Fixed top = tops_[i];
        if (!p.layout) {
            // Not laid out: one entry for all of it, where it would start.
            textengine::TableLine entry;
            entry.from = p.start;
            entry.length = endOf(i) - p.start + (i + 1 == pieces_.size() ? 1 : 0);
            entry.y = toReal(top);
            entry.width = toReal(setup_.rules.right - setup_.rules.left);
            entry.ascent = toReal(setup_.lineHeight) * 0.8;
            entry.descent = toReal(setup_.lineHeight) * 0.2;
            if (!table.empty() && i > 0 && !pieces_[i - 1].layout)
                table.back().length += entry.length;
            else
                table.push_back(entry);
            continue;
        }
        for (size_t k = 0; k < p.table.size(); ++k) {
            textengine::TableLine entry = p.table[k];
            entry.y += toReal(top);
            const int end = entry.from + entry.length;
            while (wanted != exact.end() && *wanted < entry.from)
                ++wanted;
            // A wanted position on this line gets an entry of its own, at its exact place.
            while (wanted != exact.end() && *wanted < end) {
                const int at = *wanted++;
                const QTextLine line = p.layout->lineAt(p.firstLine + static_cast<int>(k));
                textengine::TableLine before = entry, own = entry, after = entry;
                before.length = at - entry.from;
                own.from = at;
                own.length = 1;
                own.x = line.cursorToX(at - p.offset);
                after.from = at + 1;
                after.length = end - (at + 1);
                if (before.length > 0)
                    table.push_back(before);
                table.push_back(own);
                entry = after;
                if (entry.length <= 0)
                    break;
            }
            if (entry.length > 0 && entry.from < end)
                table.push_back(entry);
        }
    }
    textengine::setLineTable(blockLayout, length_, table);
    tableVersion_ = version_;
    tableExact_ = std::move(exact);
    tableLayout_ = blockLayout;
}

std::vector<std::pair<int, int>> LongParagraph::allLines() {
    std::vector<std::pair<int, int>> result;
    for (Line line = lineAt(0); line.isValid(); line = nextLine(line))
        result.emplace_back(line.start, line.end - line.start);
    return result;
}

std::vector<std::pair<int, int>> LongParagraph::heldLines() const {
    std::vector<std::pair<int, int>> result;
    for (const Piece& p : pieces_) {
        if (!p.layout)
            continue;
        for (int k = p.firstLine; k < p.lineEnd; ++k) {
            const QTextLine line = p.layout->lineAt(k);
            result.emplace_back(p.offset + line.textStart(), line.textLength());
        }
    }
    return result;
}

// ---- edits ----

void LongParagraph::edited(const QTextBlock& block, int at, int removed, int added) {
    block_ = block;
    const int delta = added - removed;
    const int removedEnd = at + removed;
    length_ = block.length() - 1;
    if (at < scanned_) {
        // Runs after the edit move with the text; the edited stretch is looked at again.
        std::vector<std::pair<int, int>> kept;
        for (const auto& run : irregular_) {
            if (run.first < at)
                kept.emplace_back(run.first, std::min(run.second, at));
            if (run.second > removedEnd)
                kept.emplace_back(std::max(run.first, removedEnd) + delta, run.second + delta);
        }
        irregular_ = std::move(kept);
        scanned_ = scanned_ >= removedEnd ? scanned_ + delta : at;
        const int from = std::max(0, at - 1), to = std::min(scanned_, at + added + 1);
        if (from < to)
            scanIrregular(from, to);
    }
    // The edited piece: the one holding `at`; an edit on its first line may also change the line before,
    // so then its start is in doubt too and it joins the piece before.
    size_t i = static_cast<size_t>(pieceIndex(at));
    if (i > 0) {
        Piece& p = pieces_[i];
        bool onFirstLine = true;
        if (p.layout && p.lineEnd > p.firstLine)
            onFirstLine = at < p.offset + lineEnd(p.layout->lineAt(p.firstLine));
        Piece& previous = pieces_[i - 1];
        const int lines = previous.layout ? previous.lineEnd - previous.firstLine : 0;
        if (onFirstLine && lines > 1) {
            // The start moves back by the line before, which is laid out; it comes off the piece before.
            const QTextLine last = previous.layout->lineAt(previous.lineEnd - 1);
            p.start = previous.offset + last.textStart();
            previous.drop();
            previous.exact = false;
            previous.height = estimate(previous.start, p.start);
        } else if (onFirstLine) {
            previous.height += p.height;
            pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        }
    }
    // Pieces that start in what was removed join the edited one; those after it move with their text.
    for (size_t k = i + 1; k < pieces_.size();) {
        if (pieces_[k].start <= removedEnd) {
            pieces_[i].height += pieces_[k].height;
            pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        pieces_[k].start += delta;
        // Qt counts its items on from where the paragraph's kind of text begins: an edit that moves the text
        // after it by other than whole items moves where that text is shaped afresh, and an edit in the text
        // a piece's shaping begins with changes it. Such pieces are laid out again when they are needed.
        if (pieces_[k].layout && (pieces_[k].offset < removedEnd || delta % kItemChars != 0))
            pieces_[k].drop();
        else if (pieces_[k].layout)
            pieces_[k].offset += delta;
        ++k;
    }
    Piece& edited = pieces_[i];
    const bool held = edited.layout != nullptr;
    edited.drop();
    edited.exact = false;
    edited.height = estimate(edited.start, endOf(i));
    topsDirty_ = true;
    ++version_;
    if (endOf(i) - edited.start > kVerifyChars) {
        // Too much to lay out now: everything from the edited piece on is found again when it is needed.
        for (size_t k = i + 1; k < pieces_.size(); ++k)
            edited.height += pieces_[k].height;
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, pieces_.end());
        edited.height = estimate(edited.start, length_);
        return;
    }
    // The edited piece is laid out to its end at once, so that the starts of those after it are known to
    // be line starts still (or join it where they are not).
    layoutPiece(i, endOf(i));
    for (size_t k = 0; k < pieces_.size(); ++k)
        if (pieces_[k].layout)
            makeTable(pieces_[k], k + 1 == pieces_.size());
    if (held && length_ > 0)
        layoutAt(std::min(at, length_));
}

} // namespace platform
