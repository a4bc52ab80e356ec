/*
 * Writes files with chosen bytes, opens them in the editor, saves them and compares the bytes on
 * disk with the expected ones. The tables cover encoding, byte order mark and line ends, first for
 * saves without an edit, then for edits that keep or change the encoding, then for documents of
 * 250000 lines. Text inside the editor has CR LF line ends whatever the file uses, so a save has
 * to convert back to the form remembered from the open. Single tests cover when that form is
 * forgotten and when it changes for good.
 */
#include "DocumentTest.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

using documentstest::DocumentTest;
using documentstest::readBytes;
using documentstest::writeBytes;

namespace {

QByteArray allHighBytes() {
    QByteArray bytes;
    // The counter is an int because a signed char cannot hold 0x80 to 0xFF; the cast then keeps
    // the low eight bits. The result is 128 bytes.
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

// One file and what saving it without an edit produces. The two differ only where the save
// normalizes something, such as mixed line ends or a missing last one.
struct RoundTrip {
    const char* name;
    QByteArray file;
    QByteArray afterSave; // what the first save writes; every later save writes the same
};

// GoogleTest finds this by the argument's type and prints the row's name in place of a dump of its
// bytes.
void PrintTo(const RoundTrip& row, std::ostream* os) {
    *os << row.name;
}

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kAccented = QByteArrayLiteral("d\xC3\xA9j\xC3\xA0 vu \xE2\x82\xAC");

// The text as UTF-16 without a mark, in either byte order.
QByteArray utf16(const QString& text, bool bigEndian = false) {
    QByteArray bytes;
    for (const QChar c : text) {
        // U+20AC splits into high 0x20 and low 0xAC, which is written AC 20 in little-endian order
        // and 20 AC in big-endian order.
        const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}
const QByteArray kLeMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray kBeMark = QByteArrayLiteral("\xFE\xFF");
QByteArray utf16Le(const QString& text) {
    return kLeMark + utf16(text);
}
QByteArray utf16Be(const QString& text) {
    return kBeMark + utf16(text, true);
}
// Characters whose UTF-16 holds LF bytes (more of them than the line ends), a high byte and a pair beyond
// the BMP.
const QString kUtf16Text = QStringLiteral("\u010A\u010A\u010A caf\u00E9 \u4E2D \U0001F600");

class RoundTrips : public DocumentTest, public ::testing::WithParamInterface<RoundTrip> {};

// Open, then Save without an edit, twice.
TEST_P(RoundTrips, OpenAndSaveWritesTheExpectedBytesAndThenStaysStable) {
    const QString path = file("doc.txt");
    writeBytes(path, GetParam().file);
    open(path);
    // A refused open would leave the file untouched and let the rows that expect the same bytes
    // pass without testing anything, so stop here.
    ASSERT_EQ(currentFile(), path);

    save();
    EXPECT_EQ(readBytes(path), GetParam().afterSave);
    // The second save starts from a document that has already been saved, so it catches a form
    // that drifts, such as one more line end on each save.
    save();
    EXPECT_EQ(readBytes(path), GetParam().afterSave);

    // A fresh open of what was written comes back the same.
    trigger("mnuFileItem");
    open(path);
    save();
    EXPECT_EQ(readBytes(path), GetParam().afterSave);
    EXPECT_TRUE(boxes->shown.empty());
}

// Marks the rows whose file must come back byte for byte, so that they stand out from those where
// the save changes something.
QByteArray same(const QByteArray& bytes) {
    return bytes;
}

// The more frequent line end wins: "a\nb\r\nc\n" has two LF against one CR LF and is written with
// LF throughout, while a tie goes to the one that comes first. A lone CR is rewritten as the
// chosen line end, and with nothing else to go by that is LF. Text that does not end in a line end
// gains one in the file's own style and encoding, but an empty file or a bare mark stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrips,
    ::testing::Values(
        RoundTrip{"Utf8WithoutBom", kAccented + "\nline two\n", same(kAccented + "\nline two\n")},
        RoundTrip{"Utf8WithBom", kBom + kAccented + "\n", same(kBom + kAccented + "\n")},
        RoundTrip{"Utf8WithBomAndCrLf", kBom + "a\r\nb\r\n", same(kBom + "a\r\nb\r\n")},
        RoundTrip{"BomOnly", kBom, same(kBom)},
        RoundTrip{"Windows1252EveryHighByte", "caf\xE9 " + allHighBytes() + "\r\n",
                  same("caf\xE9 " + allHighBytes() + "\r\n")},
        RoundTrip{"Windows1252StrayByteInAsciiText", "price 5\x80 only\n", same("price 5\x80 only\n")},
        RoundTrip{"BomThenInvalidUtf8", kBom + "caf\xE9\n", same(kBom + "caf\xE9\n")},
        RoundTrip{"TruncatedUtf8SequenceAtTheEnd", "ends in \xC3", "ends in \xC3\n"},
        RoundTrip{"LfFile", "one\ntwo\n\nfour\n", same("one\ntwo\n\nfour\n")},
        RoundTrip{"CrLfFile", "one\r\ntwo\r\n\r\nfour\r\n", same("one\r\ntwo\r\n\r\nfour\r\n")},
        RoundTrip{"OnlyLineEnds", "\n\n", same("\n\n")}, RoundTrip{"EmptyFile", "", same("")},
        RoundTrip{"LfWithoutFinalLineEndGainsOne", "one\ntwo", "one\ntwo\n"},
        RoundTrip{"CrLfWithoutFinalLineEndGainsOne", "one\r\ntwo", "one\r\ntwo\r\n"},
        RoundTrip{"SingleLineWithoutLineEndGainsLf", "word", "word\n"},
        RoundTrip{"MixedMostlyLf", "a\nb\r\nc\n", "a\nb\nc\n"},
        RoundTrip{"MixedMostlyCrLf", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
        RoundTrip{"MixedTieTakesTheFirst", "a\r\nb\n", "a\r\nb\r\n"},
        RoundTrip{"LoneCrsAmongLf", "a\rb\nc\n", "a\nb\nc\n"}, RoundTrip{"OnlyLoneCrs", "a\rb\r", "a\nb\n"},
        RoundTrip{"Utf16LeCrLf", utf16Le(kUtf16Text + "\r\nline\r\n"),
                  same(utf16Le(kUtf16Text + "\r\nline\r\n"))},
        RoundTrip{"Utf16LeLf", utf16Le(kUtf16Text + "\n\n"), same(utf16Le(kUtf16Text + "\n\n"))},
        RoundTrip{"Utf16BeCrLf", utf16Be(kUtf16Text + "\r\n"), same(utf16Be(kUtf16Text + "\r\n"))},
        RoundTrip{"Utf16BeLf", utf16Be("a\nb\n"), same(utf16Be("a\nb\n"))},
        RoundTrip{"Utf16LeMarkOnly", kLeMark, same(kLeMark)},
        RoundTrip{"Utf16BeMarkOnly", kBeMark, same(kBeMark)},
        RoundTrip{"Utf16LeWithoutFinalLineEndGainsOneInUtf16", utf16Le("one\r\ntwo"),
                  utf16Le("one\r\ntwo\r\n")},
        RoundTrip{"Utf16BeWithoutFinalLineEndGainsOneInUtf16", utf16Be("word"), utf16Be("word\n")},
        // Not valid UTF-16: read as any other file, byte for byte.
        RoundTrip{"Utf16LeOddLength", utf16Le("ab") + "\n", same(utf16Le("ab") + "\n")},
        RoundTrip{"Utf16LeHalfSurrogatePair", utf16Le(QChar(0xD800) + QStringLiteral("a")) + "\n\n",
                  same(utf16Le(QChar(0xD800) + QStringLiteral("a")) + "\n\n")},
        // Without a mark it is no UTF-16 file: its NULs and all are kept as they are.
        RoundTrip{"Utf16WithoutMark", utf16("hi") + "\n\n", same(utf16("hi") + "\n\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// What an edit does to the form the file is written in.
struct Edit {
    const char* name;
    QByteArray file; // empty: a new document
    QString typed;   // appended at the end of the text
    QByteArray written;
};

void PrintTo(const Edit& row, std::ostream* os) {
    *os << row.name;
}

using PlainTextForm = DocumentTest;

class Edits : public DocumentTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(Edits, AreWrittenInTheDocumentsEncodingAndLineEnds) {
    const QString path = file("doc.txt");
    if (!GetParam().file.isEmpty()) {
        writeBytes(path, GetParam().file);
        open(path);
    }
    // Text() brings the file's last line end along, so for "a\n" the typed "b" becomes a second
    // line instead of extending the first.
    txt().setText(txt().Text() + GetParam().typed);

    // A new document has no file yet, so its first save has to name one.
    if (GetParam().file.isEmpty())
        saveAs(path);
    else
        save();

    EXPECT_EQ(readBytes(path), GetParam().written);
    EXPECT_TRUE(boxes->shown.empty());
}

// The typed text uses CR LF, as the editor does, and the written bytes show the conversion. The
// euro sign exists in Windows-1252 as 0x80, so that file keeps its encoding. U+4E2D does not, so
// the whole file turns to UTF-8 and the earlier \xE9 becomes \xC3\xA9, while its CR LF line ends
// stay.
INSTANTIATE_TEST_SUITE_P(
    Documents, Edits,
    ::testing::Values(
        Edit{"NewDocumentIsUtf8WithLf", {}, QStringLiteral("caf\u00E9\r\nline"), "caf\xC3\xA9\nline\n"},
        Edit{"Windows1252StaysWhileTheTextFits", "caf\xE9\n", QStringLiteral("\u20AC"), "caf\xE9\n\x80\n"},
        Edit{"Windows1252BecomesUtf8WhenTheTextNoLongerFits", "caf\xE9\r\n", QStringLiteral("\u4E2D"),
             "caf\xC3\xA9\r\n\xE4\xB8\xAD\r\n"},
        Edit{"BomKeptAfterAnEdit", kBom + "a\n", QStringLiteral("b"), kBom + "a\nb\n"},
        Edit{"CrLfKeptForNewLines", "a\r\n", QStringLiteral("b\r\nc"), "a\r\nb\r\nc\r\n"},
        Edit{"Utf16LeCrLfKeptAfterAnEdit", utf16Le(kUtf16Text + "\r\n"),
             QStringLiteral("\u20AC\r\n\U0001F601"),
             utf16Le(kUtf16Text + QStringLiteral("\r\n\u20AC\r\n\U0001F601\r\n"))},
        Edit{"Utf16BeLfKeptAfterAnEdit", utf16Be("a\n"), QStringLiteral("b\r\n\u4E2D"),
             utf16Be(QStringLiteral("a\nb\n\u4E2D\n"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlainTextForm, Utf16FilesShowTheirText) {
    for (const QByteArray& bytes : {utf16Le(kUtf16Text + "\r\nHello"), utf16Be(kUtf16Text + "\nHello\n")}) {
        writeBytes(file("doc.txt"), bytes);
        open(file("doc.txt"));
        // The 7 is CR LF plus the five letters of Hello. Cutting there leaves out the final line
        // end that only the second file has.
        EXPECT_EQ(txt().Text().left(kUtf16Text.size() + 7), kUtf16Text + "\r\nHello");
    }
}

// The old file has a mark, a Windows-1252 byte and CR LF, and none of these may reach the new
// file, which gets LF and no mark.
TEST_F(PlainTextForm, NewForgetsTheFormOfTheFileOpenedBefore) {
    writeBytes(file("old.txt"), kBom + "caf\xE9\r\n"); // not UTF-8 after the mark: read as Windows-1252
    open(file("old.txt"));
    trigger("mnuFileItem");
    txt().setText("a\r\nb");

    saveAs(file("new.txt"));

    EXPECT_EQ(readBytes(file("new.txt")), QByteArray("a\nb\n"));
}

TEST_F(PlainTextForm, AWindows1252DocumentSavedAsUtf8StaysUtf8) {
    writeBytes(file("doc.txt"), "caf\xE9\n");
    open(file("doc.txt"));
    txt().setText(txt().Text() + QStringLiteral("\u4E2D"));
    save();
    // This text would fit Windows-1252 again, yet the change made by the save before is not
    // undone: the accented letter is written as two bytes.
    txt().setText(QStringLiteral("caf\u00E9"));
    save();

    EXPECT_EQ(readBytes(file("doc.txt")), QByteArray("caf\xC3\xA9\n"));
}

// Documents larger than the pieces a save streams them in: the bytes are those of the whole text at once.
struct LargeDocument {
    const char* name;
    QByteArray line;  // the file repeats it
    QString appended; // typed at the end before the save
    // The end is kept apart from the repeated line because the appended text occurs once and gains
    // a line end. It is empty where nothing is appended to a file that already ends in one.
    QByteArray expectedLine, expectedEnd;
};

void PrintTo(const LargeDocument& row, std::ostream* os) {
    *os << row.name;
}

class LargeDocuments : public DocumentTest, public ::testing::WithParamInterface<LargeDocument> {};

TEST_P(LargeDocuments, AreSavedWholeInTheirForm) {
    constexpr int kLines = 250000; // 2 to 3 M characters: several pieces, one ending inside an emoji
    const QString path = file("large.txt");
    writeBytes(path, GetParam().line.repeated(kLines));
    open(path);
    // Inserting through a cursor adds to the end and leaves the lines that were loaded in place.
    QTextCursor end(txt().document());
    end.movePosition(QTextCursor::End);
    end.insertText(GetParam().appended);

    save();

    const QByteArray written = readBytes(path);
    const QByteArray expected = GetParam().expectedLine.repeated(kLines) + GetParam().expectedEnd;
    // The comparison stops at the end of the shorter array, so a file cut short would still count
    // as matching. The size check below covers that case. Reporting an offset also avoids printing
    // megabytes of bytes on a failure.
    const auto differ = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(differ.first == written.end())
        << "first difference at byte " << differ.first - written.begin();
}

// In the last row the only character that does not fit Windows-1252 is the one at the very end,
// yet the first line must already be in UTF-8. The encoding therefore has to be settled for the
// whole text before the first piece is written.
INSTANTIATE_TEST_SUITE_P(
    Documents, LargeDocuments,
    ::testing::Values(LargeDocument{"Utf8Lf", "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80 x\n",
                                    QStringLiteral("end"), "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80 x\n",
                                    "end\n"},
                      LargeDocument{"Utf8CrLf", "\xF0\x9F\x98\x80 ab \xE2\x82\xAC\r\n", QString(),
                                    "\xF0\x9F\x98\x80 ab \xE2\x82\xAC\r\n", ""},
                      LargeDocument{"Windows1252Fits", "caf\xE9 \x80 x\r\n", QStringLiteral("\u00E9"),
                                    "caf\xE9 \x80 x\r\n", "\xE9\r\n"},
                      LargeDocument{"Windows1252ThatNoLongerFitsIsUtf8Throughout", "caf\xE9 x\n",
                                    QStringLiteral("\u4E2D"), "caf\xC3\xA9 x\n", "\xE4\xB8\xAD\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
