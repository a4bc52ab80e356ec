#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

class QStringDecoder;

// Code pages of RTF's 8-bit text: \ansicpgN, \fcharsetN and \cpgN.
namespace platform::rtf {

// Windows-1252 as Windows maps it: the five unassigned bytes become the C1 controls of the same value.
const std::array<char16_t, 256>& cp1252Table();

// The Windows-1252 byte for a character, or -1 when it has none.
int cp1252Byte(char16_t c);

// The code page that a font's \fcharsetN stands for, or 0 for "the document's own code page".
int codePageForCharset(int charset);

// Turns bytes of one code page into text. Single-byte code pages go through a table built once; the others
// (Shift-JIS, GBK, ...) through Qt's decoder, a whole run of bytes at a time so that byte pairs stay
// together. A code page that Qt does not know reads as Windows-1252.
class CodePageDecoder {
public:
    explicit CodePageDecoder(int codePage);
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;
    ~CodePageDecoder();

    int codePage() const { return codePage_; }
    void decode(const QByteArray& bytes, QString& out) const;

private:
    int codePage_;
    std::array<char16_t, 256> table_{};
    std::unique_ptr<QStringDecoder> multiByte_; // null for single-byte code pages
};

} // namespace platform::rtf
