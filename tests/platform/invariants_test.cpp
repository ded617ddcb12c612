// The check macro of internal invariants: on in the build the tests run, silent
// while the condition holds, and a report of the condition, file and line
// followed by an abort when it does not.
#include <gtest/gtest.h>

#include "platform/invariants.h"

namespace {

// Built with -DQUADRIVEL_CHECKS=OFF, this is the one test that says so.
TEST(Invariants, TheTestBuildChecksThem) { EXPECT_EQ(QUADRIVEL_CHECKS, 1); }

TEST(Invariants, AHoldingConditionIsEvaluatedOnceAndPassesSilently) {
    int evaluations = 0;
    QV_CHECK(++evaluations == 1);
    EXPECT_EQ(evaluations, QUADRIVEL_CHECKS ? 1 : 0);   // without the checks nothing is evaluated
}

#if QUADRIVEL_CHECKS
TEST(InvariantsDeathTest, ABrokenInvariantNamesItsConditionAndPlaceAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int capacity = 4, count = 5;
    EXPECT_DEATH(QV_CHECK(count <= capacity),
                 "internal check failed: count <= capacity \\(.*invariants_test.cpp:[0-9]+\\)");
}
#endif

}  // namespace
