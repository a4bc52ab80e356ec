// The directional search on a real editor control: where each search starts, what it selects, and the state
// it leaves behind.
#include "find/DirectionalSearch.h"
#include "platform/richtext/RichTextBox.h"

#include <QRandomGenerator>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <ostream>
#include <vector>

namespace {

using find::DirectionalSearch::Down;
using find::DirectionalSearch::Up;

struct Selection {
    std::int64_t start;
    std::int64_t length;
    bool operator==(const Selection& other) const { return start == other.start && length == other.length; }
};

std::ostream& operator<<(std::ostream& out, const Selection& s) {
    return out << '{' << s.start << ',' << s.length << '}';
}

struct SearchCase {
    const char* name;
    QString text;
    QString sought;
    int direction;
    int matchCase;
    Selection before;
    // The state the first search meets: FindRestart -1 is a fresh search after the Find command.
    int restart;
    std::int64_t lastFindStart;
    // The selection after each search, one search per entry.
    std::vector<Selection> after;
    // The state and message after the last search.
    std::int64_t lastFindStartAfter;
    int restartAfter;
    QString message;
};

void PrintTo(const SearchCase& row, std::ostream* out) {
    *out << row.name;
}

constexpr int kFresh = -1;
constexpr int kContinuing = 0;

QString manyX(int count, const QString& tail) {
    return QString(count, QLatin1Char('x')) + tail;
}

// clang-format off
const SearchCase kCases[] = {
    // name, text, sought, direction, matchCase, selection before, restart, LastFindStart,
    // selection after each search, LastFindStart and FindRestart after, message of the last search
    {"aaa_aa_Down_three_times_finds_overlaps_then_stays", "aaa", "aa", Down, 0, {0, 0}, kFresh, 0,
     {{0, 2}, {1, 2}, {1, 2}}, 1, 0, "Cannot find aa"},
    {"abcabc_abc_Up_from_6_three_times", "abcabc", "abc", Up, 0, {6, 0}, kFresh, 0,
     {{3, 3}, {0, 3}, {0, 3}}, 0, 0, "Cannot find abc"},
    {"xab_ab_Up_from_2_never_tries_start_minus_1", "xab", "ab", Up, 0, {2, 0}, kFresh, 0,
     {{2, 0}}, 2, 0, "Cannot find ab"},
    {"xab_ab_Up_from_3", "xab", "ab", Up, 0, {3, 0}, kFresh, 0,
     {{1, 2}}, 1, 0, ""},
    {"abab_ba_Up_continuing_from_last_match_tries_s_minus_1", "abab", "ba", Up, 0, {2, 0}, kContinuing, 2,
     {{1, 2}}, 1, 0, ""},
    {"Up_from_0_fresh_changes_nothing_not_even_state", "abc", "a", Up, 0, {0, 2}, kFresh, 7,
     {{0, 2}}, 7, kFresh, ""},
    {"Up_from_0_continuing_changes_nothing", "abc", "a", Up, 0, {0, 0}, kContinuing, 5,
     {{0, 0}}, 5, kContinuing, ""},
    {"Up_from_1_tries_nothing_but_records_state", "abc", "a", Up, 0, {1, 0}, kFresh, 7,
     {{1, 0}}, 1, 0, "Cannot find a"},
    {"case_ignored_lower_sought_selects_upper", "xABCx", "abc", Down, 0, {0, 0}, kFresh, 0,
     {{1, 3}}, 1, 0, ""},
    {"case_ignored_upper_sought_selects_lower", "xabcx", "ABC", Down, 0, {0, 0}, kFresh, 0,
     {{1, 3}}, 1, 0, ""},
    {"case_ignored_Up_mixed", "ABC abc", "aBc", Up, 0, {7, 0}, kFresh, 0,
     {{4, 3}, {0, 3}}, 0, 0, ""},
    {"case_matched_misses_other_case", "xABCx", "abc", Down, 1, {0, 0}, kFresh, 0,
     {{0, 0}}, 0, 0, "Cannot find abc"},
    {"case_matched_finds_exact_case_only", "ABC abc", "abc", Down, 1, {0, 0}, kFresh, 0,
     {{4, 3}}, 4, 0, ""},
    {"case_matched_Up", "abc ABC abc", "ABC", Up, 1, {11, 0}, kFresh, 0,
     {{4, 3}, {4, 3}}, 4, 0, "Cannot find ABC"},
    {"Down_from_end_finds_nothing", "abc", "c", Down, 0, {3, 0}, kFresh, 0,
     {{3, 0}}, 3, 0, "Cannot find c"},
    {"empty_sought_Down_before_end_selects_nothing_at_start", "abc", "", Down, 0, {1, 0}, kFresh, 0,
     {{1, 0}}, 1, 0, ""},
    {"empty_sought_Down_at_end_fails", "abc", "", Down, 0, {3, 0}, kFresh, 0,
     {{3, 0}}, 3, 0, "Cannot find "},
    {"empty_sought_Up_selects_nothing_at_start_minus_2", "abcd", "", Up, 0, {3, 0}, kFresh, 0,
     {{1, 0}}, 1, 0, ""},
    {"failed_search_keeps_selection_and_records_it", "abc", "z", Down, 0, {1, 1}, kFresh, 99,
     {{1, 1}}, 1, 0, "Cannot find z"},
    {"failed_message_keeps_the_case_as_typed", "abc", "Zed", Down, 0, {0, 0}, kFresh, 0,
     {{0, 0}}, 0, 0, "Cannot find Zed"},
    {"line_ends_count_two", "ab\r\ncd\r\nab", "AB", Up, 0, {10, 0}, kFresh, 0,
     {{8, 2}, {0, 2}}, 0, 0, ""},
    {"Down_past_32767_advances", manyX(40000, "abab"), "ab", Down, 0, {0, 0}, kFresh, 0,
     {{40000, 2}, {40002, 2}, {40002, 2}}, 40002, 0, "Cannot find ab"},
    {"Up_past_32767_advances", manyX(40000, "abab"), "ab", Up, 0, {40004, 0}, kFresh, 0,
     {{40002, 2}, {40000, 2}}, 40000, 0, ""},
    // Upper-casing keeps every position: 'ß' stays one character, so "SSE" is found where it stands.
    {"sharp_s_keeps_positions", QString::fromUtf8("stra\u00dfe STRASSE"), "sse", Down, 0, {0, 0}, kFresh, 0,
     {{11, 3}, {11, 3}}, 11, 0, "Cannot find sse"},
    // Compared as upper case, not by Qt's case folding: dotless i upper-cases to I as i does.
    {"dotless_i_matches_i_as_upper_case", "xi", QString::fromUtf8("\u0131"), Down, 0, {0, 0}, kFresh, 0,
     {{1, 1}}, 1, 0, ""},
    // A letter outside the basic plane is one character in two code units.
    {"supplementary_letter_case_ignored", QString::fromUtf8("x\U00010428y"), QString::fromUtf8("\U00010400"),
     Down, 0, {0, 0}, kFresh, 0, {{1, 2}}, 1, 0, ""},
};
// clang-format on

class DirectionalSearchTable : public ::testing::TestWithParam<SearchCase> {
protected:
    QWidget host;
    platform::RichTextBox box{&host};
};

TEST_P(DirectionalSearchTable, SelectsAndRecords) {
    const SearchCase& row = GetParam();
    box.setText(row.text);
    box.setSelStart(row.before.start);
    box.setSelLength(row.before.length);
    find::FindState state;
    state.FindText = row.sought;
    state.FindMatchCase = row.matchCase;
    state.FindDirection = row.direction;
    state.LastFindStart = row.lastFindStart;
    state.FindRestart = row.restart;

    QString message;
    for (std::size_t i = 0; i < row.after.size(); ++i) {
        message = find::DirectionalSearch::FindInDirection(state, box);
        EXPECT_EQ((Selection{box.SelStart(), box.SelLength()}), row.after[i]) << "after search " << i + 1;
    }
    EXPECT_EQ(state.LastFindStart, row.lastFindStartAfter);
    EXPECT_EQ(state.FindRestart, row.restartAfter);
    EXPECT_EQ(message, row.message);
    EXPECT_EQ(box.Text(), row.text) << "the match keeps its case";
    EXPECT_EQ(state.FindText, row.sought);
}

INSTANTIATE_TEST_SUITE_P(Rows, DirectionalSearchTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// Upper-cases character by character with the simple mapping, one code point at a time.
QString naiveUpper(const QString& text) {
    QString result;
    for (char32_t c : text.toUcs4())
        result += QString::fromUcs4(std::u32string(1, QChar::toUpper(c)).data(), 1);
    return result;
}

// The first match of sought in searched at or after start (down), or at or before start - 2 (up).
std::int64_t naiveScan(const QString& searched, const QString& sought, qsizetype start, bool down) {
    auto at = [&](qsizetype p) {
        return p + sought.size() <= searched.size() && QStringView(searched).mid(p, sought.size()) == sought;
    };
    if (down) {
        for (qsizetype p = start; p + sought.size() <= searched.size(); ++p)
            if (at(p))
                return p;
    } else {
        for (qsizetype p = start - 2; p >= 0; --p)
            if (at(p))
                return p;
    }
    return -1;
}

std::int64_t expectedMatch(const QString& text, const QString& sought, qsizetype start, int direction,
                           bool matchCase) {
    return matchCase ? naiveScan(text, sought, start, direction == Down)
                     : naiveScan(naiveUpper(text), naiveUpper(sought), start, direction == Down);
}

// The search over a plain text agrees with a naive scan of the upper-cased text at every start, both ways.
TEST(MatchPosition, AgreesWithNaiveScanAtEveryStart) {
    const QString text = QString::fromUtf8("aAbBa\u00c4\u00e4baab \u00dfa\r\nAB\U00010428\U00010400ba");
    const QString soughts[] = {
        "a",      "ab",  "BA",  "aab", QString::fromUtf8("\u00e4"), QString::fromUtf8("\U00010428"),
        "b\r\na", "xyz", "AaB", text};
    const QString upperText = naiveUpper(text);
    ASSERT_EQ(upperText.size(), text.size());
    for (const QString& sought : soughts)
        for (qsizetype start = 0; start <= text.size() + 1; ++start)
            for (int direction : {Up, Down})
                for (bool matchCase : {false, true}) {
                    const std::int64_t expected = expectedMatch(text, sought, start, direction, matchCase);
                    EXPECT_EQ(
                        find::DirectionalSearch::MatchPosition(text, sought, start, direction, matchCase),
                        expected)
                        << sought.toStdString() << " start " << start << " direction " << direction
                        << " matchCase " << matchCase;
                }
}

// Long texts over a small alphabet, where the skipping search shifts by more than one and partial matches
// abound; checked from many starts against the naive scan.
TEST(MatchPosition, AgreesWithNaiveScanOnRandomTexts) {
    const QString alphabet = QString::fromUtf8("aAbB\u00e4\u00c4 ");
    QRandomGenerator random(20240501);
    auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        const QString text = randomText(300);
        const QString sought = randomText(1 + random.bounded(7));
        const qsizetype start = random.bounded(int(text.size()) + 2);
        for (int direction : {Up, Down})
            for (bool matchCase : {false, true})
                ASSERT_EQ(find::DirectionalSearch::MatchPosition(text, sought, start, direction, matchCase),
                          expectedMatch(text, sought, start, direction, matchCase))
                    << "round " << round << " start " << start << " direction " << direction;
    }
}

// ---- Large documents: the search reads the text in pieces outwards from its start.

// Random letters of both cases in lines of 1 to 20, each ending CR LF, so that any window of eight
// characters occurs once and line ends fall everywhere.
QString randomLines(QRandomGenerator& random, qsizetype length) {
    QString text;
    text.reserve(length + 32);
    while (text.size() < length) {
        const int line = 1 + random.bounded(20);
        for (int i = 0; i < line; ++i)
            text += QChar(random.bounded(2) ? u'a' + random.bounded(26) : u'A' + random.bounded(26));
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Lines of 1 to 6 random letters, every fifth ending its paragraph and the others ending in a line break
// inside the paragraph (U+2028), so that a line break stands within any few characters. Holds the text to
// assign, the Text it shows (each line end CR LF) and where the line breaks' CRs stand in that Text.
struct BrokenLines {
    QString assigned;
    QString text;
    std::vector<qsizetype> breaks;
};

BrokenLines randomBrokenLines(QRandomGenerator& random, qsizetype length) {
    BrokenLines lines;
    for (int line = 1; lines.text.size() < length; ++line) {
        const int letters = 1 + random.bounded(6);
        for (int i = 0; i < letters; ++i) {
            const QChar c(random.bounded(2) ? u'a' + random.bounded(26) : u'A' + random.bounded(26));
            lines.assigned += c;
            lines.text += c;
        }
        if (line % 5 != 0) {
            lines.breaks.push_back(lines.text.size());
            lines.assigned += QChar(QChar::LineSeparator);
        } else {
            lines.assigned += QStringLiteral("\r\n");
        }
        lines.text += QStringLiteral("\r\n");
    }
    return lines;
}

class DirectionalSearchPieces : public ::testing::Test {
protected:
    // One search as the Find button runs it: fresh (skip 0) or continuing from s (skip 1).
    Selection search(const QString& sought, std::int64_t s, int direction, bool matchCase, bool continuing) {
        box.setSelStart(s);
        find::FindState state;
        state.FindText = sought;
        state.FindDirection = direction;
        state.FindMatchCase = matchCase ? 1 : 0;
        state.FindRestart = continuing ? 0 : -1;
        state.LastFindStart = continuing ? s : -1;
        find::DirectionalSearch::FindInDirection(state, box);
        return {box.SelStart(), box.SelLength()};
    }

    // Where the search over the whole Text matches.
    std::int64_t expectedMatch(const QString& sought, std::int64_t s, int direction, bool matchCase,
                               bool continuing) {
        const std::int64_t start = s + (continuing ? 1 : 0);
        return direction == Up && start == 0
                   ? -1
                   : find::DirectionalSearch::MatchPosition(text, sought, start, direction, matchCase);
    }

    // What selecting that match selects (a match that starts with the LF of a line end starts at its CR).
    Selection expected(const QString& sought, std::int64_t s, int direction, bool matchCase,
                       bool continuing) {
        const std::int64_t match = expectedMatch(sought, s, direction, matchCase, continuing);
        if (match < 0)
            return {s, 0};
        box.setSelStart(match);
        box.setSelLength(sought.size());
        return {box.SelStart(), box.SelLength()};
    }

    void setText(const QString& assigned) {
        box.setText(assigned);
        text = box.Text();
    }

    // The stretches of Text the first piece of a search covers.
    std::pair<std::int64_t, std::int64_t> firstPiece(std::int64_t from, bool down, qsizetype overlap) {
        std::mutex lock;
        std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
        box.SearchText(from, down, overlap, [&](const QString& piece, std::int64_t start) -> std::int64_t {
            const std::lock_guard<std::mutex> hold(lock);
            pieces.emplace_back(start, start + piece.size());
            return -1;
        });
        return down ? *std::min_element(pieces.begin(), pieces.end())
                    : *std::max_element(pieces.begin(), pieces.end());
    }

    QWidget host;
    platform::RichTextBox box{&host};
    QString text;
};

// Occurrences that cross from the first piece read into the next, both ways, with and without a line end
// inside them, found where the search of the whole Text finds them.
TEST_F(DirectionalSearchPieces, FindsAMatchAcrossTheEdgeOfTwoPieces) {
    QRandomGenerator random(20240613);
    setText(randomLines(random, 200000));
    for (const std::int64_t s : {std::int64_t{0}, std::int64_t{777}, std::int64_t{150001}})
        for (const int direction : {Down, Up})
            for (const qsizetype before : {1, 4, 7})
                for (const bool matchCase : {false, true}) {
                    if (direction == Up && s < 100000)
                        continue;
                    const auto [first, last] = firstPiece(s, direction == Down, 8);
                    const std::int64_t edge = direction == Down ? last : first;
                    QString sought = text.mid(edge - before, 8);
                    if (!matchCase)
                        sought = sought.toLower();
                    ASSERT_EQ(expectedMatch(sought, s, direction, matchCase, false), edge - before)
                        << "the window is unique";
                    const Selection want = expected(sought, s, direction, matchCase, false);
                    EXPECT_EQ(search(sought, s, direction, matchCase, false), want)
                        << "s " << s << " direction " << direction << " edge " << edge << " before "
                        << before;
                }
}

// From many starts, on and around the matches, at both ends and between CR and LF (a continuing search from
// a line's end), both ways, with and without case: the same selection as the search of the whole Text.
TEST_F(DirectionalSearchPieces, AgreesWithTheSearchOfTheWholeText) {
    QRandomGenerator random(20240614);
    QString assigned = randomLines(random, 60000);
    const qsizetype places[] = {3, 20000, 20011, 45678, assigned.size() - 9};
    for (const qsizetype at : places)
        assigned.replace(at, 6, random.bounded(2) ? QStringLiteral("NeeDLe") : QStringLiteral("needle"));
    assigned.replace(30000, 8, QStringLiteral("dle\r\nNee"));
    setText(assigned);
    std::vector<std::int64_t> starts = {0, 1, 2, text.size() - 1, text.size()};
    for (const qsizetype at : places)
        for (const std::int64_t d : {-2, -1, 0, 1, 2, 7})
            starts.push_back(std::clamp<std::int64_t>(at + d, 0, text.size()));
    for (int i = 0; i < 30; ++i)
        starts.push_back(random.bounded(int(text.size())));
    for (const QString& sought : {QStringLiteral("needle"), QStringLiteral("DLE\r\nNEE"),
                                  QStringLiteral("\n"), QStringLiteral("not there")})
        for (const std::int64_t s : starts)
            for (const int direction : {Down, Up})
                for (const bool matchCase : {false, true})
                    for (const bool continuing : {false, true}) {
                        box.setSelStart(s);
                        const std::int64_t at = box.SelStart(); // a start between CR and LF moves to CR
                        ASSERT_EQ(search(sought, at, direction, matchCase, continuing),
                                  expected(sought, at, direction, matchCase, continuing))
                            << sought.toStdString() << " from " << at << " direction " << direction
                            << " matchCase " << matchCase << " continuing " << continuing;
                    }
}

// A line break inside a paragraph counts two in Text, as CR LF. Windows just before, just after and across
// line breaks, on both sides of the edge of the first two pieces read, from starts on and beside a line
// break, both ways, fresh and continuing, with and without case: the same selection as the search of the
// whole Text.
TEST_F(DirectionalSearchPieces, CountsLineBreaksAsCrLfAcrossPieces) {
    QRandomGenerator random(20240615);
    const BrokenLines lines = randomBrokenLines(random, 200000);
    setText(lines.assigned);
    ASSERT_EQ(text, lines.text);
    const auto isBreak = [&](qsizetype cr) {
        return std::binary_search(lines.breaks.begin(), lines.breaks.end(), cr);
    };
    std::vector<std::pair<std::int64_t, int>> starts = {{0, Down}, {text.size(), Up}};
    for (const std::int64_t s : {30001, 100001, 150001}) {
        const std::int64_t cr = *std::lower_bound(lines.breaks.begin(), lines.breaks.end(), s);
        for (const std::int64_t at : {s, cr, cr + 1, cr + 2}) // cr + 1: between its CR and LF
            for (const int direction : {Down, Up})
                starts.emplace_back(at, direction);
    }
    for (const auto& [assignedStart, direction] : starts) {
        box.setSelStart(assignedStart);
        const std::int64_t s = box.SelStart();
        int endingBefore = 0, startingAfter = 0, spanning = 0;
        for (const bool continuing : {false, true})
            for (const qsizetype size : {2, 5, 12}) {
                // Where the first piece of this very search ends (down) or begins (up).
                const std::int64_t start = s + (continuing ? 1 : 0);
                const auto [first, last] =
                    firstPiece(direction == Down ? start : start - 2 + size, direction == Down, size);
                const std::int64_t edge = direction == Down ? last : first;
                for (qsizetype q = edge - size - 2; q <= edge + 2; ++q) {
                    const QString window = text.mid(q, size);
                    if (q < edge && q + size > edge) {
                        endingBefore += isBreak(q + size);
                        startingAfter += isBreak(q - 2);
                        for (qsizetype k = q; k + 2 <= q + size; ++k)
                            spanning += isBreak(k);
                    }
                    for (const bool matchCase : {false, true}) {
                        const QString sought = matchCase ? window : window.toLower();
                        ASSERT_EQ(search(sought, s, direction, matchCase, continuing),
                                  expected(sought, s, direction, matchCase, continuing))
                            << sought.toStdString() << " from " << s << " direction " << direction
                            << " continuing " << continuing << " edge " << edge;
                    }
                }
            }
        // The windows that crossed an edge include every kind.
        EXPECT_GT(endingBefore, 0) << "from " << s << " direction " << direction;
        EXPECT_GT(startingAfter, 0) << "from " << s << " direction " << direction;
        EXPECT_GT(spanning, 0) << "from " << s << " direction " << direction;
    }
}

} // namespace
