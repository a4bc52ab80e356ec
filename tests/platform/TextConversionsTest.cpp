// A stored text read as a Boolean or as a 32-bit number, in several number formats.
#include "platform/runtime/TextConversions.h"
#include "platform/runtime/Failure.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The failure number a conversion raises, or nothing when it succeeds.
template <class Convert> std::optional<int> failureOf(Convert&& convert) {
    // Only a platform::Failure is turned into a number; any other exception passes through and
    // fails the test.
    try {
        convert();
    } catch (const platform::Failure& failure) {
        return failure.Number;
    }
    return std::nullopt;
}

using platform::kOverflow;
using platform::kTypeMismatch;

// locale is a QLocale name and decides the decimal sign, so "0,5" is read with de_DE.
struct BooleanCase {
    const char* name;
    const char* locale;
    QString text;
    std::optional<bool> value; // nothing: the text does not convert
};

// GoogleTest finds this by the argument's type and prints the case by name instead of as raw
// bytes.
void PrintTo(const BooleanCase& c, std::ostream* out) {
    *out << c.name;
}

class BooleanText : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(BooleanText, ReadsAsATextToBooleanConversionDoes) {
    const BooleanCase& c = GetParam();
    const QLocale locale(QLatin1String(c.locale));
    if (c.value) {
        EXPECT_EQ(platform::BooleanFromText(c.text, locale), *c.value);
    } else {
        // Every text that does not convert must give the same failure, a type mismatch.
        EXPECT_EQ(failureOf([&] { platform::BooleanFromText(c.text, locale); }), kTypeMismatch);
    }
}

// The words true and false count in any case and with spaces around, but only as the whole text:
// "Truely" fails. Otherwise the text must be a number, and any but zero is true, so 0.5 and -1 are
// both true. "nan" and "inf" are refused, although number parsers often accept them.
INSTANTIATE_TEST_SUITE_P(
    Texts, BooleanText,
    ::testing::Values(
        BooleanCase{"TrueAsWritten", "C", "True", true}, BooleanCase{"FalseAsWritten", "C", "False", false},
        BooleanCase{"SmallLetters", "C", "true", true}, BooleanCase{"Capitals", "C", "FALSE", false},
        BooleanCase{"MixedCase", "C", "tRuE", true}, BooleanCase{"SpacesAround", "C", "  False ", false},
        BooleanCase{"Zero", "C", "0", false}, BooleanCase{"One", "C", "1", true},
        BooleanCase{"MinusOne", "C", "-1", true}, BooleanCase{"ZeroWithDecimals", "C", "0.0", false},
        BooleanCase{"Fraction", "C", "0.5", true}, BooleanCase{"GermanFraction", "de_DE", "0,5", true},
        BooleanCase{"TheFailureMarker", "C", "Error", std::nullopt},
        BooleanCase{"Empty", "C", "", std::nullopt}, BooleanCase{"Yes", "C", "yes", std::nullopt},
        BooleanCase{"TrueWithMore", "C", "Truely", std::nullopt},
        BooleanCase{"NotANumber", "C", "nan", std::nullopt},
        BooleanCase{"Infinite", "C", "inf", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Where failure is not 0, value is never looked at.
struct NumberCase {
    const char* name;
    const char* locale;
    QString text;
    std::int32_t value;
    int failure; // 0: converts to value
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class NumberText : public ::testing::TestWithParam<NumberCase> {};

// Converts the text in the given locale and compares either the number or the failure raised,
// never both.
TEST_P(NumberText, ReadsAsA32BitNumberConversionDoes) {
    const NumberCase& c = GetParam();
    const QLocale locale(QLatin1String(c.locale));
    if (c.failure == 0) {
        EXPECT_EQ(platform::Int32FromText(c.text, locale), c.value);
    } else {
        EXPECT_EQ(failureOf([&] { platform::Int32FromText(c.text, locale); }), c.failure);
    }
}

// Rounding comes before the range check. -2147483648.5 goes to its even neighbour -2147483648 and
// still fits, while 2147483647.5 goes to 2147483648 and overflows. The smallest value is written
// as -2147483647 - 1 because 2147483648 alone is no 32-bit int. With de_DE a point still works as
// the decimal sign: "1500.6" gives 1501, not 15006. An infinite value is a type mismatch, not an
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberText,
    ::testing::Values(
        NumberCase{"Whole", "C", "4245", 4245, 0}, NumberCase{"Negative", "C", "-1500", -1500, 0},
        NumberCase{"SpacesAround", "C", " 42  ", 42, 0}, NumberCase{"FractionDown", "C", "1500.4", 1500, 0},
        NumberCase{"FractionUp", "C", "1500.6", 1501, 0},
        // A half goes to the even neighbour, up or down.
        NumberCase{"HalfToEvenDown", "C", "1500.5", 1500, 0},
        NumberCase{"HalfToEvenUp", "C", "1501.5", 1502, 0}, NumberCase{"NegativeHalf", "C", "-2.5", -2, 0},
        NumberCase{"Exponent", "C", "1.5e3", 1500, 0},
        NumberCase{"GermanFraction", "de_DE", "1500,6", 1501, 0},
        NumberCase{"PlainFormInAGermanLocale", "de_DE", "1500.6", 1501, 0},
        NumberCase{"Largest", "C", "2147483647", 2147483647, 0},
        NumberCase{"SmallestAfterRounding", "C", "-2147483648.5", -2147483647 - 1, 0},
        NumberCase{"OverTheTopAfterRounding", "C", "2147483647.5", 0, kOverflow},
        NumberCase{"FarTooLarge", "C", "3000000000", 0, kOverflow},
        NumberCase{"TheFailureMarker", "C", "Error", 0, kTypeMismatch},
        NumberCase{"Empty", "C", "", 0, kTypeMismatch}, NumberCase{"Words", "C", "lots", 0, kTypeMismatch},
        NumberCase{"NumberWithUnit", "C", "1500twips", 0, kTypeMismatch},
        NumberCase{"Infinite", "C", "inf", 0, kTypeMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
