/*
 * Converts line ends inside the string's own buffer, without a second string. Shrinking to LF runs
 * from the front, where the write position never passes the read position; growing to CR LF runs
 * from the back, where the text moves into room added at the end. Both overloads of toCrLfLineEnds
 * settle the count and share crLfFromTheBack.
 */
#include "platform/runtime/LineEnds.h"

#include <cstring>

namespace platform {

void toLfLineEnds(QString& text) {
    qsizetype in = text.indexOf(QLatin1Char('\r'));
    if (in < 0)
        return;
    // The pointer stays valid through the loop because the size changes only at the final
    // truncate.
    QChar* const data = text.data();
    const qsizetype size = text.size();
    qsizetype out = in;
    // From one CR to the next, the characters between move down as one block.
    while (in < size) {
        data[out++] = QLatin1Char('\n');
        // The LF of a CR LF pair is skipped, as its CR has already produced one: "a\r\nb\rc"
        // becomes "a\nb\nc".
        if (++in < size && data[in] == QLatin1Char('\n'))
            ++in;
        const qsizetype next = text.indexOf(QLatin1Char('\r'), in);
        const qsizetype end = next < 0 ? size : next;
        std::memmove(data + out, data + in, static_cast<size_t>(end - in) * sizeof(QChar));
        out += end - in;
        in = end;
    }
    text.truncate(out);
}

namespace {
// With "a\nb\nc" and a count of 2 the size grows from 5 to 7: "c" goes to index 6, CR LF to 4 and
// 5, "b" to 3, CR LF to 1 and 2. Then out equals end, and the leading "a" already stands in its
// place.
template <class IsSeparator> void crLfFromTheBack(QString& text, IsSeparator isSeparator, qsizetype count) {
    if (count == 0)
        return;
    const qsizetype total = text.size() + count;
    qsizetype end = text.size(); // [0, end) is still to be moved
    qsizetype out = total;       // [out, total) is done
    text.resize(total);
    QChar* data = text.data();
    for (; count > 0; --count) {
        qsizetype at = end - 1;
        while (at >= 0 && !isSeparator(data[at]))
            --at;
        if (at < 0)
            break; // fewer separators than expected
        const qsizetype length = end - at - 1;
        out -= length;
        std::memmove(data + out, data + at + 1, static_cast<size_t>(length) * sizeof(QChar));
        data[--out] = QLatin1Char('\n');
        data[--out] = QLatin1Char('\r');
        end = at;
    }
    // Each missing separator leaves one unused place: "a\nb" with a count of 2 ends with end 1 and
    // out 2, so the tail moves down by one and the size becomes 4.
    if (out > end) { // close the gap left by a wrong count
        std::memmove(data + end, data + out, static_cast<size_t>(total - out) * sizeof(QChar));
        text.resize(end + total - out);
    }
}
} // namespace

void toCrLfLineEnds(QString& text, QChar separator, qsizetype count) {
    if (count < 0)
        count = text.count(separator);
    crLfFromTheBack(
        text, [separator](QChar c) { return c == separator; }, count);
}

void toCrLfLineEnds(QString& text, QChar separator, QChar otherSeparator, qsizetype count) {
    if (count < 0)
        count = text.count(separator) + text.count(otherSeparator);
    crLfFromTheBack(
        text, [separator, otherSeparator](QChar c) { return c == separator || c == otherSeparator; }, count);
}

} // namespace platform
