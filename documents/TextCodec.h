#pragma once

// The plain-text file form: which bytes a document's text becomes on disk, and back.

#include "documents/DocumentState.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace documents {

struct DecodedText {
    QString text; // line ends as the file has them
    TextEncoding encoding = TextEncoding::Utf8;
    LineEndStyle lineEnds = kNewDocumentLineEnds;
};

// Every file decodes: valid UTF-16 after its byte-order mark, valid UTF-8 (a byte-order mark noted and
// dropped), else Windows-1252, which maps each byte to one character, so no byte is lost.
DecodedText decodeText(const QByteArray& bytes);

// A file that starts with a UTF-16 byte-order mark.
bool startsWithUtf16Mark(const QByteArray& bytes);
// The file's UTF-16 after its byte-order mark, or nothing when it has no such mark or is not valid UTF-16.
std::optional<DecodedText> decodeUtf16(const QByteArray& bytes);

// The same choice for a file read in pieces, made before any of it is decoded. Each piece must end at a
// character's edge wherever the file is valid UTF-8; the file then is valid exactly when every piece is.
TextEncoding detectEncoding(const std::vector<QByteArray>& pieces);

// One piece of a file in the encoding detectEncoding chose; only the file's first piece drops a UTF-8
// byte-order mark.
QString decodeTextPiece(const QByteArray& piece, TextEncoding encoding, bool first);
// The same into text, which should hold piece.size() + 1 characters beforehand, so that the caller decides
// where the text's memory comes from; text ends as long as the decoded piece.
void decodeTextPieceInto(const QByteArray& piece, TextEncoding encoding, bool first, QString& text);

// The more common of LF and CR LF in the file (a tie goes to the first); a file with neither, or only lone
// CRs, gets the new-document style.
LineEndStyle detectLineEnds(const QByteArray& bytes);
LineEndStyle detectLineEnds(QStringView text);

// The same count over a file read in pieces, in order.
class LineEndTally {
public:
    // Counts the bytes that follow those counted so far.
    void add(const QByteArray& bytes);
    // Takes in the tally of the bytes that follow those counted so far, so that pieces may be counted
    // apart, on several threads, and added up in order.
    void add(LineEndTally next);
    // One LF, with or without a CR before it.
    void addLineEnd(bool afterCr);
    LineEndStyle style() const;
    // How many paragraphs the bytes given to add end, as the document reads them: every LF, CR LF and
    // lone CR.
    qsizetype paragraphEnds() const;

private:
    qsizetype lf_ = 0, crlf_ = 0;
    qsizetype cr_ = 0; // every CR given to add
    bool crlfFirst_ = false;
    // What the bytes counted start and end with, for a CR LF split between two tallies.
    bool startsWithLf_ = false, endsWithCr_ = false;
    bool empty_ = true;
};

// The bytes one piece of the editor's text, its line ends LF, becomes in a file with the given encoding and
// line ends; false when Windows-1252 lacks one of its characters. Pieces may be encoded on several threads
// at once.
bool encodeTextPiece(QString piece, TextEncoding encoding, LineEndStyle lineEnds, QByteArray* bytes);

// What a file in the encoding begins with: its byte-order mark where it has one, else nothing.
QByteArray textFileStart(TextEncoding encoding);

QByteArray lineEndBytes(TextEncoding encoding, LineEndStyle lineEnds);

} // namespace documents
