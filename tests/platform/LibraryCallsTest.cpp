/*
 * Checks filling typed function pointers by name from a shared library, where one LibraryCalls
 * serves a series of calls and ok() speaks for the whole series.
 */
#include "platform/runtime/LibraryCalls.h"

#include <gtest/gtest.h>

using platform::LibraryCalls;

namespace {

using Cosine = double (*)(double);

TEST(LibraryCalls, ResolvesTheCallsOfAnInstalledLibrary) {
    LibraryCalls resolve(QStringLiteral("m"), 6);
    Cosine cosine = nullptr;
    resolve(cosine, "cos");
    ASSERT_TRUE(resolve.ok());
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(LibraryCalls, AMissingCallFailsTheWholeTableAndLeavesLaterCallsUnset) {
    LibraryCalls resolve(QStringLiteral("m"), 6);
    Cosine missing = nullptr, cosine = nullptr;
    resolve(missing, "no_such_call_anywhere");
    // The first test finds cos in this library, so a null here comes from the failure before it.
    resolve(cosine, "cos");
    EXPECT_FALSE(resolve.ok());
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(cosine, nullptr);
}

TEST(LibraryCalls, ALibraryThatIsNotInstalledResolvesNothing) {
    LibraryCalls resolve(QStringLiteral("no-such-library-anywhere"), 1);
    // Starts non-null to show that a failed resolve writes null.
    Cosine cosine = reinterpret_cast<Cosine>(1);
    resolve(cosine, "cos");
    EXPECT_FALSE(resolve.ok());
    EXPECT_EQ(cosine, nullptr);
}

} // namespace
