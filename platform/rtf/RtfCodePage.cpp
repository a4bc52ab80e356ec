/*
 * Maps 8-bit text to UTF-16 by code page number. A decoder settles its method once, when it is
 * built: a 256-entry table if each byte gives one character, otherwise a Qt decoder that it keeps.
 * Windows-1252 is built in and is also what remains when Qt has no decoder for the code page. Font
 * charset numbers are turned into code page numbers separately, with 0 left for the caller to
 * replace.
 */
#include "platform/rtf/RtfCodePage.h"

#include <QStringDecoder>

namespace platform::rtf {

namespace {

// 0x80..0x9F of Windows-1252; 0xA0..0xFF are Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The name is only a candidate: numbers without a rule of their own become "cp" plus the number,
// and the constructor finds out whether Qt knows it.
QByteArray qtNameForCodePage(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 20127:
        return "US-ASCII";
    case 28591:
        return "ISO-8859-1";
    case 65001:
        return "UTF-8";
    default:
        if (codePage >= 1250 && codePage <= 1258)
            return "windows-" + QByteArray::number(codePage);
        if (codePage == 874)
            return "windows-874";
        // The ISO part is the distance from 28590, so 28605 gives ISO-8859-15.
        if (codePage > 28591 && codePage <= 28606)
            return "ISO-8859-" + QByteArray::number(codePage - 28590);
        return "cp" + QByteArray::number(codePage);
    }
}

bool isMultiByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 65001;
}

} // namespace

const std::array<char16_t, 256>& cp1252Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<char16_t>(i);
        for (int i = 0; i < 32; ++i)
            t[0x80 + i] = kCp1252High[i];
        return t;
    }();
    return table;
}

// The loop inverts the table: U+2014 is at index 23, which gives 0x80 + 23 = 0x97. U+0080 itself
// has no byte, since 0x80 stands for U+20AC.
int cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return 0x80 + i;
    return -1;
}

int codePageForCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default: // 0 ANSI, 1 default, 2 symbol and the rest: the document's code page
        return 0;
    }
}

CodePageDecoder::CodePageDecoder(int codePage) : codePage_(codePage) {
    // Filled first so that both early returns below leave a usable table; its lower half also
    // serves the other single-byte code pages.
    table_ = cp1252Table();
    if (codePage == 1252)
        return;
    const QByteArray name = qtNameForCodePage(codePage);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid()) {
        // codePage() then reports the code page really in use, not the one asked for.
        codePage_ = 1252;
        return;
    }
    if (!isMultiByte(codePage)) {
        QByteArray high(128, '\0');
        for (int i = 0; i < 128; ++i)
            high[i] = static_cast<char>(0x80 + i);
        const QString s = decoder.decode(high);
        // The table is filled by index, which is right only if 128 bytes gave exactly 128 UTF-16
        // units.
        if (s.size() == 128) { // an unassigned byte reads as U+FFFD
            for (int i = 0; i < 128; ++i)
                table_[0x80 + i] = s.at(i).unicode();
            return;
        }
        // Not one character a byte after all: decode runs of bytes as a multi-byte code page does.
        decoder.resetState();
    }
    multiByte_ = std::make_unique<QStringDecoder>(std::move(decoder));
}

// Defined here because the header only declares QStringDecoder, and unique_ptr needs the whole
// type to delete it.
CodePageDecoder::~CodePageDecoder() = default;

void CodePageDecoder::decode(const QByteArray& bytes, QString& out) const {
    if (multiByte_) {
        // The decoder keeps state between calls even though this method is const, so one object
        // must not decode on two threads at once.
        out += multiByte_->decode(bytes); // a broken sequence becomes U+FFFD
        multiByte_->resetState();         // a sequence cut off at the end does not reach into the next run
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    QChar* dst = out.data() + start;
    // Without the unsigned cast, a byte such as 0xE9 could be negative as a char and index outside
    // the table.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(table_[static_cast<unsigned char>(bytes[i])]);
}

} // namespace platform::rtf
