#pragma once

// The plain-text file form: which bytes a document's text becomes on disk, and back.

#include "documents/DocumentState.h"

#include <QByteArray>
#include <QString>

namespace documents {

struct DecodedText {
    QString text; // line ends as the file has them
    TextEncoding encoding = TextEncoding::Utf8;
    LineEndStyle lineEnds = kNewDocumentLineEnds;
};

// Every file decodes: valid UTF-16 after its byte-order mark, valid UTF-8 (a byte-order mark noted and
// dropped), else Windows-1252, which maps each byte to one character, so no byte is lost.
DecodedText decodeText(const QByteArray& bytes);

// The more common of LF and CR LF in the file (a tie goes to the first); a file with neither, or only lone
// CRs, gets the new-document style.
LineEndStyle detectLineEnds(const QByteArray& bytes);
LineEndStyle detectLineEnds(QStringView text);

// The bytes one piece of the editor's text, its line ends LF, becomes in a file with the given encoding and
// line ends; false when Windows-1252 lacks one of its characters. Pieces may be encoded on several threads
// at once.
bool encodeTextPiece(QString piece, TextEncoding encoding, LineEndStyle lineEnds, QByteArray* bytes);

// What a file in the encoding begins with: its byte-order mark where it has one, else nothing.
QByteArray textFileStart(TextEncoding encoding);

QByteArray lineEndBytes(TextEncoding encoding, LineEndStyle lineEnds);

} // namespace documents
