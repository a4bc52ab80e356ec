#include "platform/LineEnds.h"

#include <cstring>

namespace platform {

void toLfLineEnds(QString& text) {
    qsizetype in = text.indexOf(QLatin1Char('\r'));
    if (in < 0)
        return;
    QChar* const data = text.data();
    const qsizetype size = text.size();
    qsizetype out = in;
    // From one CR to the next, the characters between move down as one block.
    while (in < size) {
        data[out++] = QLatin1Char('\n');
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

} // namespace platform
