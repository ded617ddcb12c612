// The table growth helpers check that a table's count stays within its capacity.
#include <gtest/gtest.h>

#include "model/model_tables.h"
#include "platform/invariants.h"

#include <climits>

namespace {

#if QUADRIVEL_CHECKS
TEST(TableGrowthDeathTest, ACountBeyondTheCapacityIsCaughtAtTheShrink) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(shrinkNodeTable(INT_MAX), "internal check failed: count >= 0 && count <= capacity");
}
#endif

}  // namespace
