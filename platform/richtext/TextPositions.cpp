/*
 * Converts positions between a Qt document and its text with CR LF line ends, using a sorted list
 * of where the U+2028 line breaks stand. Edits reach the list through the document's
 * contentsChange signal, which patches it or marks it stale, and the next query rereads a stale
 * one. A Text position is turned back in two steps: a binary search for its paragraph, then one
 * over that paragraph's line breaks. A Walk keeps its last paragraph between calls, so it must not
 * be used across an edit.
 */
#include "platform/richtext/TextPositions.h"

#include "platform/richtext/DocumentText.h"

#include <algorithm>

namespace platform {

namespace {
constexpr int kPieceChars = 1 << 20; // what one thread searches at a time
}

TextPositions::TextPositions(QTextDocument* document)
    : document_(document), characters_(document->characterCount()) {
    // The lambda holds this, and the connection lives as long as the document does, so the
    // destructor has to cut it in case the document outlives this object.
    connection_ =
        QObject::connect(document, &QTextDocument::contentsChange, document,
                         [this](int from, int removed, int added) { changed(from, removed, added); });
}

TextPositions::~TextPositions() {
    QObject::disconnect(connection_);
}

// The changed stretch is read again for line breaks and those after it move; a change whose counts do not
// add up to the document's new length (Qt reports clearing the document so) has all of them read again.
void TextPositions::changed(int from, int removed, int added) {
    const int before = characters_;
    characters_ = document_->characterCount();
    // A stale list is read whole at the next query, so until then only the character count has to
    // stay current.
    if (stale_)
        return;
    if (from < 0 || removed < 0 || added < 0 || added - removed != characters_ - before) {
        stale_ = true;
        breaks_ = {};
        return;
    }
    const size_t first = std::lower_bound(breaks_.begin(), breaks_.end(), from) - breaks_.begin();
    // Breaks in [from, from + removed) are dropped and later ones move: with from 10, removed 1
    // and added 3, a break at 10 goes and one at 11 becomes 13.
    const size_t last =
        std::lower_bound(breaks_.begin() + first, breaks_.end(), std::int64_t{from} + removed) -
        breaks_.begin();
    const int shift = added - removed;
    // Shifting comes before the erase and insert, because last is an index into the list as it
    // was.
    for (size_t i = last; i < breaks_.size(); ++i)
        breaks_[i] += shift;
    const std::vector<int> fresh =
        positionsOf(*document_, QChar::LineSeparator, from, from + added, kPieceChars);
    breaks_.erase(breaks_.begin() + first, breaks_.begin() + last);
    breaks_.insert(breaks_.begin() + first, fresh.begin(), fresh.end());
}

const std::vector<int>& TextPositions::breaks() const {
    if (stale_) {
        breaks_ = positionsOf(*document_, QChar::LineSeparator, 0, document_->characterCount(), kPieceChars);
        stale_ = false;
    }
    return breaks_;
}

size_t TextPositions::breaksBefore(int documentPosition) const {
    const std::vector<int>& all = breaks();
    return std::lower_bound(all.begin(), all.end(), documentPosition) - all.begin();
}

std::int64_t TextPositions::lineBreakCount() const {
    return static_cast<std::int64_t>(breaks().size());
}

// Example: in the paragraphs "ab" and "c", U+2028, "d", the d stands at document position 5 with
// one paragraph end and one line break before it, so its Text position is 5 + 1 + 1 = 7.
std::int64_t TextPositions::toText(int documentPosition) const {
    const QTextBlock block = document_->findBlock(documentPosition);
    return std::int64_t{documentPosition} + (block.isValid() ? block.blockNumber() : 0) +
           static_cast<std::int64_t>(breaksBefore(documentPosition));
}

std::int64_t TextPositions::lineOf(int documentPosition) const {
    const QTextBlock block = document_->findBlock(documentPosition);
    // A position that has no block counts as being on the last line.
    if (!block.isValid())
        return document_->blockCount() - 1 + lineBreakCount();
    return block.blockNumber() + static_cast<std::int64_t>(breaksBefore(documentPosition));
}

// The last paragraph that starts at or before the position: paragraph i starts in Text at its document
// position plus i plus the line breaks before it.
TextPositions::Paragraph TextPositions::paragraphAt(std::int64_t textPosition) const {
    const QTextDocument& doc = *document_;
    const auto textStart = [&](int number, int position) {
        return std::int64_t{position} + number + static_cast<std::int64_t>(breaksBefore(position));
    };
    int low = 0, high = doc.blockCount() - 1;
    while (low < high) {
        // mid rounds up because low = mid keeps it in the range: with low 0 and high 1, rounding
        // down would give 0 again and the loop would not end.
        const int mid = low + (high - low + 1) / 2;
        if (textStart(mid, doc.findBlockByNumber(mid).position()) <= textPosition)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc.findBlockByNumber(low);
    return {block, low, textStart(low, block.position()), breaksBefore(block.position())};
}

int TextPositions::withinParagraph(const Paragraph& paragraph, std::int64_t textPosition) const {
    const int start = paragraph.block.position();
    const int end = start + paragraph.block.length() - 1; // where the paragraph separator stands
    const std::int64_t offset = std::max<std::int64_t>(0, textPosition - paragraph.textStart);
    const std::vector<int>& all = breaks();
    const auto first = all.begin() + static_cast<std::ptrdiff_t>(paragraph.firstBreak);
    const auto last = std::lower_bound(first, all.end(), end);
    // The k-th line break of the paragraph stands at Text offset (break - start) + k; count those whose CR
    // LF lies wholly before the position.
    size_t low = 0, high = static_cast<size_t>(last - first);
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        // In the example at toText, the second paragraph starts at 3 with a break at 4: offset 3
        // passes 1 + 0 + 2 <= 3, so low becomes 1 and the result is 3 + (3 - 1) = 5.
        if (std::int64_t{first[mid] - start} + static_cast<std::int64_t>(mid) + 2 <= offset)
            low = mid + 1;
        else
            high = mid;
    }
    if (first + static_cast<std::ptrdiff_t>(low) != last &&
        std::int64_t{first[low] - start} + static_cast<std::int64_t>(low) + 1 == offset)
        return first[low]; // between its CR and LF
    // Each break passed is one character longer in Text, hence the minus low. The cap puts
    // anything past the paragraph's last character on its separator.
    return start +
           static_cast<int>(std::min<std::int64_t>(offset - static_cast<std::int64_t>(low), end - start));
}

int TextPositions::toDocument(std::int64_t textPosition) const {
    if (textPosition <= 0)
        return 0;
    return withinParagraph(paragraphAt(textPosition), textPosition);
}

TextPositions::Walk::Walk(const TextPositions& positions) : positions_(positions) {}

int TextPositions::Walk::toDocument(std::int64_t textPosition) {
    // The kept paragraph only serves positions at or after its start; the first call and any step
    // back search again.
    if (!block_.isValid() || textPosition < textStart_) {
        const Paragraph paragraph = positions_.paragraphAt(textPosition);
        block_ = paragraph.block;
        number_ = paragraph.number;
        textStart_ = paragraph.textStart;
        firstBreak_ = paragraph.firstBreak;
    }
    const std::vector<int>& all = positions_.breaks();
    for (QTextBlock next = block_.next(); next.isValid(); next = next.next()) {
        const int position = next.position();
        // Breaks before firstBreak_ belong to earlier paragraphs, so the search can start there.
        const size_t nextFirst =
            std::lower_bound(all.begin() + static_cast<std::ptrdiff_t>(firstBreak_), all.end(), position) -
            all.begin();
        const std::int64_t nextStart =
            std::int64_t{position} + number_ + 1 + static_cast<std::int64_t>(nextFirst);
        if (nextStart > textPosition)
            break;
        block_ = next;
        ++number_;
        textStart_ = nextStart;
        firstBreak_ = nextFirst;
    }
    return positions_.withinParagraph({block_, number_, textStart_, firstBreak_}, textPosition);
}

} // namespace platform
