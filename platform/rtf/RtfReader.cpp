#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfParser.h"

namespace platform::rtf {

bool isRtf(const QByteArray& data) {
    return data.startsWith("{\\rtf");
}

ReadResult readDocument(const QByteArray& data, QTextDocument& doc,
                        const std::function<void(double done)>& between, qsizetype reportBytes) {
    if (!isRtf(data))
        return ReadResult{false, QStringLiteral("The data is not RTF: it does not begin with {\\rtf.")};
    // The paragraphs go in while the rest is read, so that the start of a long file shows soon; nothing
    // after this point fails, so the document changes only once the data is known to be RTF.
    DocumentBuilder builder(doc);
    const ParsedDocument parsed = parse(
        data,
        [&](double done, const ParsedDocument& sofar, size_t settled) {
            builder.add(sofar, settled);
            if (between)
                between(done);
        },
        reportBytes);
    builder.finish(parsed);
    return ReadResult{true, QString()};
}

} // namespace platform::rtf
