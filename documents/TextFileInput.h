#pragma once

// The open command's read of a plain-text file. The whole file is read, and its encoding and line ends
// decided, before the document changes, so that a failed read changes nothing; its text then goes out a
// piece at a time, so that the file's text is never held twice.

#include "documents/DocumentState.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <future>
#include <vector>

class QFile;

namespace platform {
class MessageBoxes;
}

namespace documents {

// Whether the machine can hold a text file of size bytes, about; when it cannot, or the document could not
// count that far, says so in a message naming path and returns false, before any of the file is read.
bool fitsInMemory(platform::MessageBoxes& messageBoxes, const QString& path, qint64 size);

class TextFileInput {
public:
    TextFileInput() = default;
    TextFileInput(const TextFileInput&) = delete;
    TextFileInput& operator=(const TextFileInput&) = delete;

    // Reads the rest of the open file. False, keeping none of it, when the read fails.
    bool read(QFile& file);

    // Whether the memory the document still needs for the text read, now that its lines are known, is
    // there; when not, says so as fitsInMemory does and returns false.
    bool fitsInMemory(platform::MessageBoxes& messageBoxes, const QString& path) const;

    TextEncoding encoding() const { return encoding_; }
    LineEndStyle lineEnds() const { return lineEnds_; }

    // The file's next piece of text, line ends as the file has them; empty once the whole text is out.
    // Each piece's bytes are let go as it is decoded, and the piece after it is decoded on another thread
    // while the caller takes this one in.
    QString next();
    // How much of the text is out, from 0 to 1.
    double done() const;

private:
    std::future<QString> decodeAhead(std::size_t index);

    std::vector<QByteArray> pieces_;
    std::size_t next_ = 0;
    std::future<QString> ahead_;
    QString whole_; // a UTF-16 file, decoded at once
    qint64 bytes_ = 0, characters_ = 0, paragraphs_ = 0;
    TextEncoding encoding_ = TextEncoding::Utf8;
    LineEndStyle lineEnds_ = kNewDocumentLineEnds;
};

} // namespace documents
