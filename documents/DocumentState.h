#pragma once

#include <QString>
#include <QtGlobal>

namespace documents {

// How the document's file stores its characters.
enum class TextEncoding {
    Utf8,        // also every new document
    Utf8WithBom, // the byte-order mark is written back
    Windows1252, // a file that was not valid UTF-8
    Utf16Le,     // with its byte-order mark, as it is written back
    Utf16Be,
};

// The line end the document's file uses; reading accepts LF, CR LF and CR alike.
enum class LineEndStyle { Lf, CrLf };

#ifdef Q_OS_WIN
inline constexpr LineEndStyle kNewDocumentLineEnds = LineEndStyle::CrLf;
#else
inline constexpr LineEndStyle kNewDocumentLineEnds = LineEndStyle::Lf;
#endif

// The document the editor works on: which file it is, and how that file was written on disk.
struct DocumentState {
    QString CurrentFile; // empty while untitled
    TextEncoding encoding = TextEncoding::Utf8;
    LineEndStyle lineEnds = kNewDocumentLineEnds;
    bool isRtf = false; // the file was opened or saved as RTF
};

} // namespace documents
