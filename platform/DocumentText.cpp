/*
 * Reads the text of a QTextDocument in pieces, so that a large one can be copied, converted or
 * searched on several threads. The pieces come from piecesOf, except in positionsOf, which looks
 * for single characters and may cut anywhere. Workers read the document's fragments through Qt's
 * private interface and write only to their own range or list, so the document must not change
 * until the call returns. Results keep text order, whichever thread finishes first.
 */
#include "platform/DocumentText.h"

#include <QTextDocument>
#include <QThread>

#include <private/qtextdocument_p.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <future>
#include <vector>

namespace platform {

namespace {

// Half-open: to is the first position outside, so neighbouring ranges share a bound.
struct Range {
    int from = 0;
    int to = 0;
};

// Copies the raw text of [from, to) to out, straight from the document's fragments (QTextDocument offers the
// whole text only, in one pass on one thread). It only reads the fragment tree, so several ranges may be
// copied at once.
void copyRawText(const QTextDocumentPrivate& d, const Range& range, QChar* out) {
    const QString buffer = d.buffer(); // shares the document's own characters, copying none
    auto it = d.find(range.from);
    // The first fragment may begin before the range, so counting starts at the fragment's own
    // position. For [5, 12) over fragments [0, 8) and [8, 20), the first gives 3 characters to
    // out[0] and the second 4 to out[3].
    for (int at = it.position(); !it.atEnd() && at < range.to; ++it) {
        const QTextFragmentData* fragment = *it;
        const int size = static_cast<int>(fragment->size_array[0]);
        const int from = std::max(range.from, at);
        const int to = std::min(range.to, at + size);
        if (to > from)
            std::memcpy(out + (from - range.from),
                        buffer.constData() + fragment->stringPosition + (from - at),
                        static_cast<size_t>(to - from) * sizeof(QChar));
        at += size;
    }
}

QString rawText(const QTextDocumentPrivate& d, const Range& range) {
    QString text(range.to - range.from, Qt::Uninitialized);
    copyRawText(d, range, text.data());
    return text;
}

size_t threadsAtOnce() {
    // The upper bound also limits how many converted pieces forEachTextPieceLf has in hand at
    // once.
    return static_cast<size_t>(std::clamp(QThread::idealThreadCount(), 1, 8));
}

std::vector<Range> piecesOf(const QTextDocument& document, int pieceChars) {
    const int length = document.characterCount() - 1; // without the final paragraph separator
    std::vector<Range> pieces;
    for (int from = 0; from < length;) {
        // Comparing the remaining length avoids adding a huge pieceChars to from, which could
        // overflow.
        int to = length - from > pieceChars ? from + pieceChars : length;
        // A piece must not end between the halves of a surrogate pair or between CR and LF, as it
        // is converted on its own. It grows until its last character is neither a high surrogate
        // nor a CR: with pieceChars 4, "ab", "c", CR, "def" is cut after the "d", at 5.
        while (to < length) {
            const QChar last = document.characterAt(to - 1);
            if (!last.isHighSurrogate() && last != QLatin1Char('\r'))
                break;
            ++to;
        }
        pieces.push_back({from, to});
        from = to;
    }
    return pieces;
}

QString pieceLf(const QTextDocumentPrivate& d, const Range& range) {
    QString text = rawText(d, range);
    // One character replaces one, so the length stays the same.
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return text;
}

} // namespace

bool forEachTextPieceLf(const QTextDocument& document, int pieceChars,
                        const std::function<QByteArray(QString)>& convert,
                        const std::function<bool(const QByteArray&)>& take) {
    const QTextDocumentPrivate& d = *QTextDocumentPrivate::get(&document);
    const std::vector<Range> pieces = piecesOf(document, std::max(pieceChars, 1));
    if (pieces.size() <= 1) // a small document is not worth a thread
        return pieces.empty() || take(convert(pieceLf(d, pieces.front())));

    const size_t ahead = threadsAtOnce();
    std::deque<std::future<QByteArray>> running; // their destructors wait, so no thread outlives the call
    size_t next = 0;
    const auto start = [&] {
        const Range range = pieces[next++];
        running.push_back(
            std::async(std::launch::async, [&d, &convert, range] { return convert(pieceLf(d, range)); }));
    };
    while (next < pieces.size() && running.size() < ahead)
        start();
    // Waiting for the oldest piece hands the bytes to take in text order, on the calling thread. A
    // new piece starts only after one was taken, which bounds the memory in use. An exception from
    // convert comes out of get().
    while (!running.empty()) {
        const QByteArray bytes = running.front().get();
        running.pop_front();
        if (!take(bytes))
            return false;
        if (next < pieces.size())
            start();
    }
    return true;
}

namespace {

// Runs work(i) for every i below count, on this thread and up to threadsAtOnce() - 1 others; returns when
// all have finished.
template <class Work> void onSeveralThreads(size_t count, Work work) {
    // The shared counter gives each index to exactly one thread, and a thread that finishes early
    // simply takes the next.
    std::atomic<size_t> next{0};
    const auto take = [&] {
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::future<void>> workers;
    // Counting starts at 1 because the calling thread works too; with one piece or none, no thread
    // is started.
    for (size_t i = 1; i < std::min(threadsAtOnce(), count); ++i)
        workers.push_back(std::async(std::launch::async, take));
    take();
    for (auto& worker : workers)
        worker.get();
}

void findIn(const QTextDocumentPrivate& d, QChar c, const Range& range, std::vector<int>& found) {
    const QString buffer = d.buffer();
    auto it = d.find(range.from);
    for (int at = it.position(); !it.atEnd() && at < range.to; ++it) {
        const QTextFragmentData* fragment = *it;
        const int size = static_cast<int>(fragment->size_array[0]);
        const int begin = std::max(range.from, at), end = std::min(range.to, at + size);
        // QStringView::indexOf looks at many characters at once.
        const QStringView chars(buffer.constData() + fragment->stringPosition + (begin - at), end - begin);
        for (qsizetype hit = chars.indexOf(c); hit >= 0; hit = chars.indexOf(c, hit + 1))
            found.push_back(begin + static_cast<int>(hit));
        at += size;
    }
}

} // namespace

QString rawDocumentText(const QTextDocument& document, int pieceChars) {
    const QTextDocumentPrivate& d = *QTextDocumentPrivate::get(&document);
    const std::vector<Range> pieces = piecesOf(document, std::max(pieceChars, 1));
    QString text(document.characterCount() - 1, Qt::Uninitialized);
    // The pointer is taken once, before the threads start, so that no worker touches the QString
    // itself. The pieces cover the text without overlap, so the uninitialized characters are all
    // written.
    QChar* const out = text.data();
    onSeveralThreads(pieces.size(), [&](size_t i) { copyRawText(d, pieces[i], out + pieces[i].from); });
    return text;
}

std::vector<int> positionsOf(const QTextDocument& document, QChar c, int from, int to, int pieceChars) {
    const QTextDocumentPrivate& d = *QTextDocumentPrivate::get(&document);
    from = std::max(from, 0);
    // Unlike piecesOf, this bound includes the final paragraph separator, so it can be found as
    // well.
    to = std::min(to, document.characterCount());
    pieceChars = std::max(pieceChars, 1);
    std::vector<Range> pieces;
    // The step is cut to what remains, so at ends exactly on to: 0 to 10 by 4 gives [0, 4), [4, 8)
    // and [8, 10).
    for (int at = from; at < to; at += std::min(pieceChars, to - at))
        pieces.push_back({at, at + std::min(pieceChars, to - at)});
    std::vector<std::vector<int>> found(pieces.size());
    onSeveralThreads(pieces.size(), [&](size_t i) { findIn(d, c, pieces[i], found[i]); });
    if (found.size() == 1)
        return std::move(found.front());
    std::vector<int> all;
    // Each list is ascending and the lists are joined in piece order, so the whole is ascending
    // too.
    for (const std::vector<int>& each : found)
        all.insert(all.end(), each.begin(), each.end());
    return all;
}

} // namespace platform
