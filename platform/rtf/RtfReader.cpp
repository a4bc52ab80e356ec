#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfParser.h"

namespace platform::rtf {

bool isRtf(const QByteArray& data) {
    return data.startsWith("{\\rtf");
}

ReadResult readDocument(const QByteArray& data, QTextDocument& doc,
                        const std::function<void(double done)>& between) {
    if (!isRtf(data))
        return ReadResult{false, QStringLiteral("The data is not RTF: it does not begin with {\\rtf.")};
    // Building the document takes most of the time.
    const auto share = [&between](double from, double to) -> std::function<void(double)> {
        if (!between)
            return {};
        return [&between, from, to](double done) { between(from + (to - from) * done); };
    };
    buildDocument(parse(data, share(0, 0.15)), doc, share(0.15, 1));
    return ReadResult{true, QString()};
}

} // namespace platform::rtf
