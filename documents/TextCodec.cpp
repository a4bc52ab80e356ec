#include "documents/TextCodec.h"

#include "platform/LineEnds.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace documents {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
constexpr char kWindows1252[] = "windows-1252";

// Where the code page is not available (a Qt without ICU), Latin-1 still maps every byte to one character
// and back, so the file keeps its bytes.
QString decodeWindows1252(const QByteArray& bytes) {
    QStringDecoder decoder(kWindows1252);
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
}

// False when some character has no place in the code page.
bool encodeWindows1252(const QString& text, QByteArray* bytes) {
    QStringEncoder encoder(kWindows1252);
    if (!encoder.isValid()) {
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        *bytes = text.toLatin1();
        return true;
    }
    *bytes = encoder.encode(text);
    return !encoder.hasError();
}

} // namespace

LineEndStyle detectLineEnds(const QByteArray& bytes) {
    LineEndTally tally;
    tally.add(bytes);
    return tally.style();
}

void LineEndTally::add(const QByteArray& bytes) {
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; p < end;) {
        const char* hit = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!hit)
            break;
        const bool pair = hit > begin ? hit[-1] == '\r' : lastCr_;
        if (lf_ == 0 && crlf_ == 0)
            crlfFirst_ = pair;
        ++(pair ? crlf_ : lf_);
        p = hit + 1;
    }
    if (begin != end)
        lastCr_ = end[-1] == '\r';
}

LineEndStyle LineEndTally::style() const {
    if (lf_ == 0 && crlf_ == 0)
        return kNewDocumentLineEnds;
    if (crlf_ != lf_)
        return crlf_ > lf_ ? LineEndStyle::CrLf : LineEndStyle::Lf;
    return crlfFirst_ ? LineEndStyle::CrLf : LineEndStyle::Lf;
}

DecodedText decodeText(const QByteArray& bytes) {
    DecodedText result;
    result.lineEnds = detectLineEnds(bytes);
    result.encoding = detectEncoding({bytes});
    result.text = decodeTextPiece(bytes, result.encoding, true);
    return result;
}

TextEncoding detectEncoding(const std::vector<QByteArray>& pieces) {
    // The same validation the UTF-8 decoder applies, overlong forms and surrogates included, without
    // building any text.
    for (const QByteArray& piece : pieces)
        if (!QByteArrayView(piece).isValidUtf8())
            return TextEncoding::Windows1252;
    return !pieces.empty() && pieces.front().startsWith(kUtf8Bom) ? TextEncoding::Utf8WithBom
                                                                  : TextEncoding::Utf8;
}

QString decodeTextPiece(const QByteArray& piece, TextEncoding encoding, bool first) {
    if (encoding == TextEncoding::Windows1252)
        return decodeWindows1252(piece); // one character a byte: no piece depends on the one before
    // The decoder drops a leading byte-order mark; detectEncoding noted it, so that saving writes it back.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        first ? QStringDecoder::Flag::Stateless
                              : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(piece);
}

bool encodeTextPiece(QString piece, TextEncoding encoding, LineEndStyle lineEnds, QByteArray* bytes) {
    platform::toLfLineEnds(piece);
    if (lineEnds == LineEndStyle::CrLf)
        platform::toCrLfLineEnds(piece);
    if (encoding == TextEncoding::Windows1252)
        return encodeWindows1252(piece, bytes);
    // QString::toUtf8 takes the fast path for ASCII that the general encoder lacks.
    *bytes = piece.toUtf8();
    return true;
}

QByteArray textFileStart(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8WithBom ? kUtf8Bom : QByteArray();
}

QByteArray lineEndBytes(LineEndStyle lineEnds) {
    return lineEnds == LineEndStyle::CrLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

} // namespace documents
