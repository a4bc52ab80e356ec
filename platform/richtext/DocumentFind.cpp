#include "platform/richtext/DocumentFind.h"

#include "platform/richtext/DocumentText.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Where one piece's search ended: the match, or the position where the search goes on in the next piece.
struct Scan {
    int match = -1;
    int next = 0;
};

struct Sought {
    const QString& text;
    Qt::CaseSensitivity cs;
    bool wholeWords;
    int documentLength;
};

// The document's find looks at a block's occurrences in turn; one that is not a whole word sends it on to the
// second character after that occurrence. Occurrences starting in [at, ownTo) are this piece's; the piece
// holds the character before each and the one after it.
Scan scan(const QString& piece, int pieceFrom, int at, int ownTo, const Sought& sought) {
    const int m = static_cast<int>(sought.text.size());
    while (at < ownTo) {
        const qsizetype local = piece.indexOf(sought.text, at - pieceFrom, sought.cs);
        if (local < 0 || pieceFrom + local >= ownTo)
            return {-1, ownTo};
        const int start = pieceFrom + static_cast<int>(local);
        const int end = start + m;
        const bool joinedBefore = start > 0 && piece.at(local - 1).isLetterOrNumber();
        const bool joinedAfter = end < sought.documentLength && piece.at(local + m).isLetterOrNumber();
        if (!sought.wholeWords || (!joinedBefore && !joinedAfter))
            return {start, end};
        at = end + 1;
    }
    return {-1, at};
}

} // namespace

int findForwards(const QTextDocument& document, const QString& text, int from, int limit,
                 QTextDocument::FindFlags flags, int pieceChars,
                 const std::function<void(double done)>& between) {
    const int length = document.characterCount() - 1;
    // A block's text, where the document's find looks, never holds a paragraph separator.
    if (text.isEmpty() || text.contains(QChar::ParagraphSeparator))
        return -1;
    if (text.size() > length)
        return -1;
    const int m = static_cast<int>(text.size());
    from = std::clamp(from, 0, length);
    limit = std::min(limit, length);
    if (limit - from < m)
        return -1;
    const Sought sought{text,
                        flags & QTextDocument::FindCaseSensitively ? Qt::CaseSensitive : Qt::CaseInsensitive,
                        bool(flags & QTextDocument::FindWholeWords), length};

    // One character of context before the first occurrence, and after the last one that can end by limit.
    const std::vector<DocumentRange> ranges =
        outwardRanges(document, from - 1, std::min(length, limit + 1), true, m + 1, pieceChars);
    const auto ownFrom = [&](std::size_t i) { return i == 0 ? from : ranges[i - 1].to - m; };
    const auto ownTo = [&](std::size_t i) {
        return ranges[i].to == length ? length - m + 1 : ranges[i].to - m;
    };

    std::vector<QString> pieces(ranges.size());
    std::vector<Scan> scans(ranges.size());
    const auto work = [&](std::size_t i) {
        QString piece = rawDocumentText(document, ranges[i]);
        // The document's find reads a no-break space as a space.
        std::replace(piece.begin(), piece.end(), QChar(QChar::Nbsp), QChar(QLatin1Char(' ')));
        scans[i] = scan(piece, ranges[i].from, ownFrom(i), ownTo(i), sought);
        pieces[i] = std::move(piece);
    };
    const int revision = document.revision();
    int at = from;
    int found = -1;
    const auto take = [&](std::size_t i) {
        Scan result = scans[i];
        // A skipped occurrence that ran past the piece's own end moves where this piece's search starts.
        if (at != ownFrom(i))
            result = scan(pieces[i], ranges[i].from, at, ownTo(i), sought);
        pieces[i] = QString();
        found = result.match;
        at = result.next;
        if (found >= 0)
            return false;
        if (between) {
            between(static_cast<double>(std::min(ranges[i].to, limit) - from) / (limit - from));
            // The pieces still being read on other threads would be torn.
            if (document.revision() != revision)
                throw DocumentChanged();
        }
        return true;
    };
    // The nearest piece alone first: a match close by should not wait for threads.
    work(0);
    if (take(0) && ranges.size() > 1)
        inOrderOnThreads(
            ranges.size() - 1, [&](std::size_t i) { work(i + 1); },
            [&](std::size_t i) { return take(i + 1); });
    return found >= 0 && found + m <= limit ? found : -1;
}

} // namespace platform
