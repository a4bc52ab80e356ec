#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QTextDocument;

namespace platform::rtf {

// Groups nest at most this deep; the groups inside a deeper one are flattened into it (their text is kept,
// and formatting they set holds until that group closes).
constexpr int kMaxGroupDepth = 1000;

struct ReadResult {
    bool ok = false;
    QString error; // why the data could not be read; empty when ok
};

// True when the data begins with "{\rtf", as every RTF file does.
bool isRtf(const QByteArray& data);

// Replaces the document's contents with the RTF in data: text, each run's font, size, bold, italic,
// underline, strikethrough and colour, each paragraph's alignment. What the document cannot hold (tables,
// images, styles, headers, fields' instructions) is dropped and its text, where it has some, kept. Data that
// does not begin with
// "{\rtf" fails and leaves the document untouched; everything else loads what is there, however broken.
// The document's undo history is cleared. between, where given, gets the share of the work done after each
// reportBytes of data, the paragraphs read by then in the document (as a place to repaint; nothing it does
// may change the document).
ReadResult readDocument(const QByteArray& data, QTextDocument& doc,
                        const std::function<void(double done)>& between = {},
                        qsizetype reportBytes = 1 << 20);

} // namespace platform::rtf
