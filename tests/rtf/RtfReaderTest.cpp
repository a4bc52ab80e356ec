// The reader on hand-written files: what each loads, or that it fails and leaves the document alone.
#include "rtf/RtfTestSupport.h"

#include "platform/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using platform::rtf::readDocument;

// Runs readDocument over fixture files and over short RTF strings made in place. Two parameterised
// suites cover whole files: one compares the loaded paragraphs with a list, the other shows that a
// refused file changes nothing in a document that already had content. The single tests after them
// load a fixture through load and ask at for the formatting of one word. The last ones deal with
// undo history, surrogate halves and the signature at the start of a file. The base font's 9 pt
// differs from RTF's default of 12 pt, so the two can be told apart.
const QFont kBase(QStringLiteral("Arial"), 9);

// One row of the suite below. A document has at least one block, so a file that loads as nothing
// is expected as a single empty string and not as an empty list.
struct Outcome {
    const char* file;
    QStringList paragraphs; // the text loaded
};

// GoogleTest finds this overload by argument-dependent lookup and prints the file name in its
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.file;
}

// GoogleTest accepts only letters, digits and underscores here, so "bin.rtf" becomes "bin_rtf".
// The results must also be unique within the suite: two files that differ only in punctuation
// would collide.
std::string rowName(const ::testing::TestParamInfo<Outcome>& info) {
    std::string name = info.param.file;
    // isalnum is undefined for negative values, and a plain char may be negative, hence the cast.
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class RtfFixtureLoads : public ::testing::TestWithParam<Outcome> {};

// The text is compared paragraph by paragraph, so a lost or added paragraph mark fails even when
// the characters agree.
TEST_P(RtfFixtureLoads, WithItsText) {
    const QByteArray data = rtftest::readFixture(QString::fromLatin1(GetParam().file));
    ASSERT_FALSE(data.isEmpty()) << "missing fixture";
    QTextDocument doc;
    const auto result = readDocument(data, doc);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(rtftest::paragraphs(doc), GetParam().paragraphs);
}

const QString kSmile = QStringLiteral("\U0001F600");

// Each list must match in full. The rows also pin down input without a proper character: U+0081,
// which Windows-1252 leaves unassigned, is kept as it is, while the UTF-8 row expects a U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RtfFixtureLoads,
    ::testing::Values(
        Outcome{"hex_cp1252.rtf", {QStringLiteral("caf\u00e9 \u20ac \u201cquoted\u201d \u0081")}},
        Outcome{"hex_cp1251.rtf", {QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")}},
        Outcome{"hex_fcharset.rtf", {QStringLiteral("caf\u00e9 \u0414\u0430 \u03b1\u03b2")}},
        Outcome{"hex_shiftjis.rtf", {QStringLiteral("\u3042\u3044 \u30a2")}},
        Outcome{"hex_utf8.rtf", {QStringLiteral("\u20ac caf\u00e9 \ufffd")}},
        Outcome{"hex_cp1253.rtf", {QStringLiteral("\u03b1\u03b2\u0394")}},
        Outcome{"unicode_uc.rtf",
                {QStringLiteral("A\u00e9B \uc548C \u3042D \u20acE \u00e9xyz \u201cq\u201d ") + kSmile +
                 QStringLiteral(" ") + kSmile}},
        Outcome{"nested_groups.rtf", {QStringLiteral("abcdefgh")}},
        Outcome{"skipped_destinations.rtf", {QStringLiteral("Start of text. See the link. End.")}},
        Outcome{"bin.rtf", {QStringLiteral("ACEFAGHI")}},
        // Groups deeper than the limit are flattened: their text is kept.
        Outcome{"deep_nesting.rtf", {QStringLiteral("start deep end")}},
        Outcome{"deep_unclosed.rtf", {QString(3000, QLatin1Char('x'))}},
        // Sizes clamp to 1638 pt, other numbers saturate; a character number beyond Unicode is U+FFFD, an
        // unknown code page reads as Windows-1252, a huge \uc skips to the end of its group.
        Outcome{"huge_numbers.rtf", {QStringLiteral("bignegcolfont\ufffdu\u00e9g\u00e9hi")}},
        // \bin with a huge count swallows the rest of the file and no more.
        Outcome{"huge_bin.rtf", {QStringLiteral("kept")}},
        // Truncated files load what is there; half a \'hh escape is no character.
        Outcome{"truncated.rtf", {QStringLiteral("Hello world caf")}},
        Outcome{"truncated_in_fonttbl.rtf", {QString()}},
        Outcome{"truncated_control_word.rtf", {QStringLiteral("text")}},
        // The document ends where its outermost group does.
        Outcome{"unbalanced_extra_close.rtf", {QStringLiteral("one")}},
        Outcome{"unbalanced_missing_close.rtf", {QStringLiteral("one two")}},
        Outcome{
            "symbols.rtf",
            {QStringLiteral("\u2018a\u2019 \u201cb\u201d c\u2014d\u2013e\u2022f\u00a0g\u00adh\u2011i\tj") +
             QChar(QChar::LineSeparator) + QStringLiteral("k \\ { } l\u2003\u2002m")}},
        // A table row is one paragraph, its cells separated by tabs.
        Outcome{"table.rtf", {QStringLiteral("A\tB\t"), QStringLiteral("C"), QStringLiteral("after")}},
        Outcome{"pntext_list.rtf", {QStringLiteral("\u00b7\tItem one"), QStringLiteral("\u00b7\tItem two")}},
        Outcome{"alignment.rtf",
                {QStringLiteral("centre"), QStringLiteral("right"), QStringLiteral("justified"),
                 QStringLiteral("left"), QStringLiteral("late"), QStringLiteral("group")}},
        Outcome{"fonts_colors.rtf", {QStringLiteral("plain big mono red green bold nine reset")}},
        Outcome{"fonts_flat_table.rtf", {QStringLiteral("mono sans")}},
        Outcome{"upr.rtf", {QStringLiteral("unicode \u4f60 end")}},
        Outcome{"hidden.rtf", {QStringLiteral("abd")}},
        // The \par that ends the last paragraph opens no new one.
        Outcome{"trailing_par.rtf", {QStringLiteral("abc")}},
        Outcome{"trailing_two_pars.rtf", {QStringLiteral("abc"), QString()}},
        // Line ends are not text; a backslash before one is a paragraph mark.
        Outcome{"line_ends.rtf", {QStringLiteral("ab"), QStringLiteral("c")}},
        Outcome{"upper_case_word.rtf", {QStringLiteral("not bold")}},
        // A page, column or section break ends a paragraph that has text, and opens no empty one.
        Outcome{"page_and_section_breaks.rtf",
                {QStringLiteral("one"), QStringLiteral("two"), QString(), QStringLiteral("three"),
                 QStringLiteral("four"), QStringLiteral("den")}}),
    rowName);

class RtfFixtureFails : public ::testing::TestWithParam<const char*> {};

// The reader has to decide that the data is not RTF before it touches the document; clearing first
// and checking afterwards would fail here.
TEST_P(RtfFixtureFails, AndLeavesTheDocumentAlone) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("what was there"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("second"));
    // The HTML holds text, bold and centring alike, so the comparison at the end would show lost
    // formatting as well as lost text.
    const QString html = doc.toHtml();

    const auto result = readDocument(rtftest::readFixture(QString::fromLatin1(GetParam())), doc);
    EXPECT_FALSE(result.ok);
    // A refusal must come with a message, so that a caller has something to show.
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(doc.toHtml(), html);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureFails,
                         ::testing::Values("not_rtf.txt", "not_rtf_leading_space.txt",
                                           "not_rtf_upper_case.txt", "no_such_file.rtf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The same replacement as in rowName, which cannot be used here
                             // because the parameter is a plain string and not an Outcome.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The caller owns the returned document and wraps it in a unique_ptr. A failed read is reported
// but does not stop the test: the document then comes back empty, and the checks that follow run
// on it.
QTextDocument* load(const char* file) {
    auto* doc = new QTextDocument;
    const auto result = readDocument(rtftest::readFixture(QString::fromLatin1(file)), *doc);
    EXPECT_TRUE(result.ok) << file;
    return doc;
}

// Looks at a single position, so it says nothing about whether the rest of the text has the same
// format. A missing text is reported with EXPECT because the function returns a value.
rtftest::Facts at(const QTextDocument& doc, const QString& text) {
    const int position = rtftest::find(doc, text);
    EXPECT_GE(position, 0) << text.toStdString();
    return rtftest::factsAt(doc, position, kBase);
}

TEST(RtfReader, GroupsRestoreTheFormattingAroundThem) {
    std::unique_ptr<QTextDocument> doc(load("nested_groups.rtf"));
    const QString bold = QStringLiteral("bcd");
    // The fixture is one paragraph, "abcdefgh", so the position in the document is also the index
    // in the raw text. Bold covers b, c and d, and italic only c: at d the inner group has ended
    // but the outer one has not, and at e both have.
    for (int i = 0; i < 8; ++i) {
        const rtftest::Facts f = rtftest::factsAt(*doc, i, kBase);
        const QChar c = doc->toRawText().at(i);
        EXPECT_EQ(f.bold, bold.contains(c)) << char(c.unicode());
        EXPECT_EQ(f.italic, c == QLatin1Char('c')) << char(c.unicode());
        EXPECT_EQ(f.underline != QTextCharFormat::NoUnderline, c == QLatin1Char('f')) << char(c.unicode());
    }
}

TEST(RtfReader, FontsSizesAndColoursComeFromTheTables) {
    std::unique_ptr<QTextDocument> doc(load("fonts_colors.rtf"));
    // An unformatted run takes the file's default font (\deff) at RTF's default 12 pt.
    const rtftest::Facts plain = at(*doc, QStringLiteral("plain"));
    EXPECT_EQ(plain.family, QStringLiteral("Arial"));
    // The size tells the two defaults apart: the base font would give 9.
    EXPECT_EQ(plain.pointSize, 12);
    // An invalid colour means that the file set none, and the text is drawn in the automatic
    // colour.
    EXPECT_FALSE(plain.color.isValid());
    const rtftest::Facts big = at(*doc, QStringLiteral("big mono"));
    EXPECT_EQ(big.family, QStringLiteral("Courier New"));
    EXPECT_EQ(big.pointSize, 20);
    EXPECT_EQ(at(*doc, QStringLiteral("red")).color, QColor(255, 0, 0));
    const rtftest::Facts green = at(*doc, QStringLiteral("green"));
    EXPECT_EQ(green.color, QColor(0, 128, 0));
    EXPECT_TRUE(green.bold);
    EXPECT_FALSE(at(*doc, QStringLiteral("nine")).color.isValid()); // no such entry: automatic
    // \plain undoes everything before it.
    EXPECT_EQ(at(*doc, QStringLiteral("reset")), plain);

    std::unique_ptr<QTextDocument> flat(load("fonts_flat_table.rtf"));
    EXPECT_EQ(at(*flat, QStringLiteral("mono")).family, QStringLiteral("Courier"));
    EXPECT_EQ(at(*flat, QStringLiteral("sans")).family, QStringLiteral("Helvetica"));
}

// Found by fuzzing: a tab in a family name was kept on reading and dropped on writing.
TEST(RtfReader, FontNamesDropControlCharacters) {
    std::unique_ptr<QTextDocument> doc(load("font_name_controls.rtf"));
    EXPECT_EQ(at(*doc, QStringLiteral("a")).family, QStringLiteral("Arial"));
    EXPECT_EQ(at(*doc, QStringLiteral("b")).family, QStringLiteral("Courier"));
    EXPECT_EQ(at(*doc, QStringLiteral("c")).family, QStringLiteral("Mono"));
}

TEST(RtfReader, ParagraphAlignmentIsTheOneAtTheParagraphMark) {
    std::unique_ptr<QTextDocument> doc(load("alignment.rtf"));
    // In fixture order: centre C, right R, justified J, left L, late C, group R.
    EXPECT_EQ(rtftest::alignments(*doc), QStringLiteral("CRJLCR"));
}

TEST(RtfReader, FieldResultKeepsItsFormatting) {
    std::unique_ptr<QTextDocument> doc(load("skipped_destinations.rtf"));
    // The link text is what the field shows in place of its instruction, and it has to keep its
    // own underline and colour. The lookup of "End" then shows that the underline stops with the
    // field.
    const rtftest::Facts link = at(*doc, QStringLiteral("the link"));
    EXPECT_EQ(link.underline, QTextCharFormat::SingleUnderline);
    EXPECT_EQ(link.color, QColor(255, 0, 0));
    EXPECT_EQ(at(*doc, QStringLiteral("End")).underline, QTextCharFormat::NoUnderline);
}

// Braces beyond the depth limit still have to be counted. If only the opening ones were ignored,
// the closing ones would close outer groups, and the document would be over before "end" was
// reached.
TEST(RtfReader, FlattenedDeepGroupsStillCloseTheirFormatting) {
    std::unique_ptr<QTextDocument> doc(load("deep_nesting.rtf"));
    EXPECT_TRUE(at(*doc, QStringLiteral("deep")).bold);
    EXPECT_FALSE(at(*doc, QStringLiteral("end")).bold);
}

TEST(RtfReader, HugeFontSizeIsClampedToTheLargestSize) {
    std::unique_ptr<QTextDocument> doc(load("huge_numbers.rtf"));
    // The \fs word counts half points, so the largest size of 1638 pt corresponds to \fs3276.
    EXPECT_EQ(at(*doc, QStringLiteral("big")).pointSize, 1638);
    EXPECT_EQ(at(*doc, QStringLiteral("neg")).pointSize, 12); // a size of zero or less is ignored
}

TEST(RtfReader, LoadingReplacesTheWholeDocumentAndItsUndoHistory) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("old text"));
    // Without an undo step beforehand, the check after loading would prove nothing.
    ASSERT_TRUE(doc.isUndoAvailable());
    ASSERT_TRUE(readDocument(QByteArrayLiteral("{\\rtf1 new}"), doc).ok);
    EXPECT_EQ(doc.toRawText(), QStringLiteral("new"));
    EXPECT_FALSE(doc.isUndoAvailable());
    // Loading leaves no history but must leave recording switched on, or later edits could not be
    // undone.
    EXPECT_TRUE(doc.isUndoRedoEnabled());
}

// \u names UTF-16 units, so a character beyond the BMP is two of them; anything that is no character
// (NUL, half a pair) is read as U+FFFD.
TEST(RtfReader, LetsNoNulOrHalfSurrogatePairIntoTheText) {
    // The rows show when two halves make a character: the high one must come first and the low one
    // next, in the same group. A format word between them does no harm, but text, a paragraph mark
    // or a group's end separates them, and each half left over becomes one U+FFFD.
    const QString bad(QChar::ReplacementCharacter);
    struct Row {
        const char* name;
        // Only what stands between the header and the closing brace; the loop adds both.
        const char* body;
        QStringList paragraphs;
    } rows[] = {
        {"NulUnit", "a\\u0?b", {"a" + bad + "b"}},
        {"NulAsNegativeNumber", "a\\u-65536?b", {"a" + bad + "b"}},
        {"NulAsHexByte", "a\\'00b", {"a" + bad + "b"}},
        {"LoneHighBeforeText", "\\u55296?x", {bad + "x"}},
        {"LoneHighAtTheEnd", "x\\u-10240?", {"x" + bad}},
        {"LoneHighBeforeAParagraphMark", "\\u55357?\\par y", {bad, "y"}},
        {"LoneHighBeforeHexText", "\\u55357?\\'e9", {bad + QStringLiteral("\u00e9")}},
        {"LoneLow", "\\u56320?x", {bad + "x"}},
        {"LowThenHigh", "\\u-9216?\\u-10240?", {bad + bad}},
        {"HighInOneGroupLowInTheNext", "{\\u55357?}{\\u56832?}", {bad + bad}},
        {"TwoHighsThenALow", "\\u55357?\\u55357?\\u56832?", {bad + kSmile}},
        {"PairAsNegativeNumbers", "\\u-10179?\\u-8704?", {kSmile}},
        {"PairWithoutFallback", "\\uc0\\u55357\\u56832", {kSmile}},
        {"PairWithAFormatWordBetween", "\\u55357?\\b\\u56832?", {kSmile}},
        {"WholeCodePoint", "\\u128512?", {kSmile}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTextDocument doc;
        // The space ends the control word \ansi and is not text. Without it a body that begins
        // with "a" would be read as part of that word.
        const QByteArray rtf = QByteArrayLiteral("{\\rtf1\\ansi ") + row.body + '}';
        ASSERT_TRUE(readDocument(rtf, doc).ok);
        EXPECT_EQ(rtftest::paragraphs(doc), row.paragraphs);
    }
}

// The five bytes {\rtf are enough, with no version number after them, but they must be the very
// first: four of them, an empty array or a UTF-8 byte order mark in front are refused.
TEST(RtfReader, RecognisesRtfByItsFirstBytes) {
    EXPECT_TRUE(platform::rtf::isRtf(QByteArrayLiteral("{\\rtf1\\ansi x}")));
    EXPECT_TRUE(platform::rtf::isRtf(QByteArrayLiteral("{\\rtf")));
    EXPECT_FALSE(platform::rtf::isRtf(QByteArrayLiteral("{\\rt")));
    EXPECT_FALSE(platform::rtf::isRtf(QByteArray()));
    EXPECT_FALSE(platform::rtf::isRtf(QByteArrayLiteral("\xef\xbb\xbf{\\rtf1 x}")));
}

} // namespace
