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

// Every file decodes: valid UTF-8 (a byte-order mark noted and dropped), else Windows-1252, which maps each
// byte to one character, so no byte is lost.
DecodedText decodeText(const QByteArray& bytes);

// The more common of LF and CR LF in the file (a tie goes to the first); a file with neither, or only lone
// CRs, gets the new-document style.
LineEndStyle detectLineEnds(const QByteArray& bytes);

struct EncodedText {
    QByteArray bytes;
    TextEncoding encoding = TextEncoding::Utf8; // what was actually written
};

// editorText ends its lines with CR LF, as the editor's Text gives it, or with LF. Line ends become lineEnds;
// a text that does not end with a line end gains one, an empty text stays empty. A Windows-1252 document
// whose text no longer fits that code page is written as UTF-8 rather than lose characters.
EncodedText encodeText(QString editorText, TextEncoding encoding, LineEndStyle lineEnds);

} // namespace documents
