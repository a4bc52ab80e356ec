// The tests check spelling against a small dictionary of their own (support/dictionaries), never against
// whichever English dictionaries the machine has installed.
#include "platform/spelling/SpellDictionary.h"

#include <gtest/gtest.h>

namespace {

TEST(TestDictionary, IsTheEnglishDictionaryThatEnchantOpens) {
    const auto dictionary = platform::SpellDictionary::open({QStringLiteral("en_US")});
    ASSERT_TRUE(dictionary);
    EXPECT_TRUE(dictionary->check(QStringLiteral("Zendry"))) << "only the tests' dictionary knows this word";
    EXPECT_FALSE(dictionary->check(QStringLiteral("house"))) << "an installed dictionary answered";
    EXPECT_TRUE(dictionary->check(QStringLiteral("didn't")));
    EXPECT_EQ(dictionary->suggest(QStringLiteral("Teh")), QStringList{QStringLiteral("The")});
}

} // namespace
