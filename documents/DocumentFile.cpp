#include "documents/DocumentFile.h"

#include "app/frmEditor.h"
#include "documents/SafeFileWriter.h"
#include "documents/TextCodec.h"
#include "documents/WriteFailure.h"
#include "platform/LineEnds.h"
#include "platform/RtfReader.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace documents::DocumentFile {

bool ReadTextFile(app::frmEditor& editor, const QString& path) {
    // Only plain files: a folder has no text, and a pipe or a device could keep the read waiting forever.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    DecodedText decoded;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        decoded = decodeText(bytes);
    } // the bytes go before the editor takes its own copy of the text
    // The control accepts every line end, but LF alone is the cheapest for it to take in.
    platform::toLfLineEnds(decoded.text);
    editor.txtEdit().setText(decoded.text);
    editor.document.encoding = decoded.encoding;
    editor.document.lineEnds = decoded.lineEnds;
    editor.document.isRtf = false;
    editor.setCaption(QStringLiteral("Zendry: ") + path);
    return true;
}

namespace {

// Streams the editor's text to path in the given form. When Windows-1252 cannot hold the text, nothing is
// saved and *fitted is false.
bool writeText(const platform::RichTextBox& box, const QString& path, TextEncoding encoding,
               LineEndStyle lineEnds, QString* reason, bool* fitted) {
    std::atomic<bool> fits{true};
    const auto encode = [&](QString piece) {
        QByteArray bytes;
        if (!encodeTextPiece(std::move(piece), encoding, lineEnds, &bytes))
            fits = false;
        return bytes;
    };
    const bool written = writeFileSafely(
        path,
        [&](const ByteSink& sink) {
            const QByteArray lineEnd = lineEndBytes(encoding, lineEnds);
            bool endsInLineEnd = true; // an empty text gains no line end
            const auto take = [&](const QByteArray& bytes) {
                if (!bytes.isEmpty())
                    endsInLineEnd = bytes.endsWith(lineEnd);
                return fits && sink(bytes);
            };
            if (!sink(textFileStart(encoding)) || !box.TextLfPieces(encode, take) || !fits)
                return false;
            // One line end only when the text lacks one, so that an unedited file saves byte for byte.
            return endsInLineEnd || sink(lineEnd);
        },
        reason);
    *fitted = fits;
    return written;
}

} // namespace

bool WriteTextFile(app::frmEditor& editor, const QString& path) {
    DocumentState& document = editor.document;
    QString reason;
    TextEncoding encoding = document.encoding;
    bool fitted = true;
    bool written = writeText(editor.txtEdit(), path, encoding, document.lineEnds, &reason, &fitted);
    if (!fitted) {
        // The text no longer fits its code page: UTF-8 rather than lose characters.
        encoding = TextEncoding::Utf8;
        written = writeText(editor.txtEdit(), path, encoding, document.lineEnds, &reason, &fitted);
    }
    if (!written) {
        reportWriteFailure(editor, path, reason);
        return false;
    }
    document.encoding = encoding;
    document.isRtf = false;
    editor.setCaption(path);
    return true;
}

bool WriteRtfFile(app::frmEditor& editor, const QString& path) {
    QString reason;
    if (!writeFileSafely(path, editor.txtEdit().TextRTF() + "\r\n", &reason)) {
        reportWriteFailure(editor, path, reason);
        return false;
    }
    editor.document.isRtf = true;
    return true;
}

void ReadRtfFile(app::frmEditor& editor, const QString& path) {
    editor.txtEdit().LoadFile(path, 0);
    // Saved as plain text later, it is a new plain-text document, not one in the form of the file before it.
    editor.document.encoding = TextEncoding::Utf8;
    editor.document.lineEnds = kNewDocumentLineEnds;
    editor.document.isRtf = true;
    editor.setCaption(QStringLiteral("Zendry: ") + path);
}

bool IsRtfFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && platform::rtf::isRtf(file.read(5));
}

} // namespace documents::DocumentFile
