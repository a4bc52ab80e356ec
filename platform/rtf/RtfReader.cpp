#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfParser.h"

namespace platform::rtf {

bool isRtf(const QByteArray& data) {
    return data.startsWith("{\\rtf");
}

ReadResult readDocument(const QByteArray& data, QTextDocument& doc) {
    if (!isRtf(data))
        return ReadResult{false, QStringLiteral("The data is not RTF: it does not begin with {\\rtf.")};
    buildDocument(parse(data), doc);
    return ReadResult{true, QString()};
}

} // namespace platform::rtf
