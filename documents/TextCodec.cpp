#include "documents/TextCodec.h"

#include "platform/runtime/LineEnds.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace documents {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray kUtf16BeBom = QByteArrayLiteral("\xFE\xFF");
constexpr char kWindows1252[] = "windows-1252";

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

LineEndStyle detectLineEnds(QStringView text) {
    LineEndTally tally;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
        tally.addLineEnd(at > 0 && text[at - 1] == u'\r');
    return tally.style();
}

void LineEndTally::addLineEnd(bool afterCr) {
    if (lf_ == 0 && crlf_ == 0)
        crlfFirst_ = afterCr;
    ++(afterCr ? crlf_ : lf_);
}

void LineEndTally::add(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return;
    LineEndTally piece;
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; p < end;) {
        const char* hit = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!hit)
            break;
        piece.addLineEnd(hit > begin && hit[-1] == '\r');
        p = hit + 1;
    }
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)))); ++p)
        ++piece.cr_;
    piece.startsWithLf_ = begin[0] == '\n';
    piece.endsWithCr_ = end[-1] == '\r';
    piece.empty_ = false;
    add(piece);
}

void LineEndTally::add(LineEndTally next) {
    if (next.empty_)
        return;
    if (endsWithCr_ && next.startsWithLf_) {
        // A CR LF split between the two: its LF is the first line end of what follows.
        --next.lf_;
        ++next.crlf_;
        next.crlfFirst_ = true;
    }
    if (lf_ == 0 && crlf_ == 0)
        crlfFirst_ = next.crlfFirst_;
    lf_ += next.lf_;
    crlf_ += next.crlf_;
    cr_ += next.cr_;
    if (empty_)
        startsWithLf_ = next.startsWithLf_;
    endsWithCr_ = next.endsWithCr_;
    empty_ = false;
}

qsizetype LineEndTally::paragraphEnds() const {
    return lf_ + std::max<qsizetype>(cr_, crlf_);
}

LineEndStyle LineEndTally::style() const {
    if (lf_ == 0 && crlf_ == 0)
        return kNewDocumentLineEnds;
    if (crlf_ != lf_)
        return crlf_ > lf_ ? LineEndStyle::CrLf : LineEndStyle::Lf;
    return crlfFirst_ ? LineEndStyle::CrLf : LineEndStyle::Lf;
}

// The file's UTF-16 after its byte-order mark, or nothing when it has no such mark or is not valid UTF-16
// (an odd length, half a surrogate pair): then it is read as any other file, and keeps its bytes.
bool startsWithUtf16Mark(const QByteArray& bytes) {
    return bytes.startsWith(kUtf16LeBom) || bytes.startsWith(kUtf16BeBom);
}

std::optional<DecodedText> decodeUtf16(const QByteArray& bytes) {
    TextEncoding encoding;
    if (bytes.startsWith(kUtf16LeBom))
        encoding = TextEncoding::Utf16Le;
    else if (bytes.startsWith(kUtf16BeBom))
        encoding = TextEncoding::Utf16Be;
    else
        return std::nullopt;
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const qsizetype units = bytes.size() / 2 - 1;
    DecodedText result;
    result.encoding = encoding;
    result.text.resize(units);
    char16_t* const out = reinterpret_cast<char16_t*>(result.text.data());
    if (encoding == TextEncoding::Utf16Le)
        qFromLittleEndian<char16_t>(bytes.constData() + 2, units, out);
    else
        qFromBigEndian<char16_t>(bytes.constData() + 2, units, out);
    for (qsizetype i = 0; i < units; ++i) {
        if (QChar::isHighSurrogate(out[i]) && i + 1 < units && QChar::isLowSurrogate(out[i + 1]))
            ++i;
        else if (QChar::isSurrogate(out[i]))
            return std::nullopt;
    }
    result.lineEnds = detectLineEnds(result.text);
    return result;
}

DecodedText decodeText(const QByteArray& bytes) {
    if (std::optional<DecodedText> utf16 = decodeUtf16(bytes))
        return std::move(*utf16);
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
    QString text(piece.size() + 1, Qt::Uninitialized);
    decodeTextPieceInto(piece, encoding, first, text);
    return text;
}

void decodeTextPieceInto(const QByteArray& piece, TextEncoding encoding, bool first, QString& text) {
    // Windows-1252 maps one character a byte: no piece depends on the one before. The UTF-8 decoder drops
    // a leading byte-order mark; detectEncoding noted it, so that saving writes it back.
    QStringDecoder decoder =
        encoding == TextEncoding::Windows1252
            ? QStringDecoder(kWindows1252)
            : QStringDecoder(QStringDecoder::Utf8, first ? QStringDecoder::Flag::Stateless
                                                         : QStringDecoder::Flag::Stateless |
                                                               QStringDecoder::Flag::ConvertInitialBom);
    if (!decoder.isValid()) {
        // No code page here (a Qt without ICU): Latin-1 still maps every byte to one character and back, so
        // the file keeps its bytes.
        text = QString::fromLatin1(piece);
        return;
    }
    if (text.size() < decoder.requiredSpace(piece.size()))
        text.resize(decoder.requiredSpace(piece.size()));
    QChar* const begin = text.data();
    text.truncate(decoder.appendToBuffer(begin, piece) - begin);
}

bool encodeTextPiece(QString piece, TextEncoding encoding, LineEndStyle lineEnds, QByteArray* bytes) {
    platform::toLfLineEnds(piece);
    if (lineEnds == LineEndStyle::CrLf)
        platform::toCrLfLineEnds(piece);
    switch (encoding) {
    case TextEncoding::Windows1252:
        return encodeWindows1252(piece, bytes);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        // Every unit as it is, half pairs included: UTF-16 holds whatever the text holds.
        bytes->resize(piece.size() * 2);
        const char16_t* const units = reinterpret_cast<const char16_t*>(piece.constData());
        if (encoding == TextEncoding::Utf16Le)
            qToLittleEndian<char16_t>(units, piece.size(), bytes->data());
        else
            qToBigEndian<char16_t>(units, piece.size(), bytes->data());
        return true;
    }
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        break;
    }
    // QString::toUtf8 takes the fast path for ASCII that the general encoder lacks.
    *bytes = piece.toUtf8();
    return true;
}

QByteArray textFileStart(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8WithBom:
        return kUtf8Bom;
    case TextEncoding::Utf16Le:
        return kUtf16LeBom;
    case TextEncoding::Utf16Be:
        return kUtf16BeBom;
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
    }
    return QByteArray();
}

QByteArray lineEndBytes(TextEncoding encoding, LineEndStyle lineEnds) {
    QByteArray bytes;
    encodeTextPiece(QStringLiteral("\n"), encoding, lineEnds, &bytes);
    return bytes;
}

} // namespace documents
