#include <gtest/gtest.h>

#include "attributes/records/local_axis_sets.h"
#include "geometry/geometry_kernel.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

class LocalAxisSets : public testing::Test {
protected:
    void SetUp() override {
        productVariant = variantStandard;
        setStructuralProjectDefaults();
        analysisSetup.CoordinateCount = 3;
        clearAllLocalAxisSets();
        resetLocalAxisTable();
    }
    void TearDown() override { clearAllLocalAxisSets(); }
};

TEST_F(LocalAxisSets, NewSetsTakeTheFirstFreeName) {
    LocalAxisSet* first = allocateLocalAxisSet();
    EXPECT_STREQ(first->name, "X1");
    LocalAxisSet* second = allocateLocalAxisSet();
    strcpy(second->name, "X3A");
    LocalAxisSet* third = allocateLocalAxisSet();
    EXPECT_STREQ(third->name, "X3B");   // X3 is taken: X3A begins with it
    strcpy(first->name, "X12");
    nameNewLocalAxisSet(second, 1);
    EXPECT_STREQ(second->name, "X1A");
    for (int k = 0; k < 27; ++k) {
        LocalAxisSet* set = allocateLocalAxisSet();
        snprintf(set->name, sizeof set->name, "X9%c", k == 0 ? '0' : 'A' + k - 1);
    }
    LocalAxisSet* extra = allocateLocalAxisSet();
    nameNewLocalAxisSet(extra, 9);
    EXPECT_STREQ(extra->name, "NoName");
}

TEST_F(LocalAxisSets, DefaultKindFollowsTheAnalysisKindAndNewSetsCopyTheCurrentOne) {
    analysisSettings.activeAnalysisKind = elementSolid;
    resetLocalAxisTable();
    EXPECT_EQ(allocateLocalAxisSet()->kind, localAxisVolume);
    analysisSettings.activeAnalysisKind = elementFrame2d;
    resetLocalAxisTable();
    EXPECT_EQ(defaultLocalAxisKind, localAxisLine);
    LocalAxisSet* current = allocateLocalAxisSet();
    current->arrangement = localAxisSpherical;
    attributeSetTables.currentLocalAxisSet = current;
    EXPECT_EQ(allocateLocalAxisSet()->arrangement, localAxisSpherical);
}

TEST_F(LocalAxisSets, RemovedSetsAreParkedAndComeBackInTheirOrder) {
    LocalAxisSet* sets[4];
    for (auto& set : sets) set = allocateLocalAxisSet();
    sets[0]->keepInTable = sets[2]->keepInTable = 1;
    sets[1]->reversed = 1;
    sets[1]->axisBDefined = 1;
    attributeSetTables.savedCurrentLocalAxisSet = sets[3];
    compactLocalAxisSets();
    ASSERT_EQ(attributeSetTables.localAxisSetCount, 2);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[0], sets[0]);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[1], sets[2]);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[2], sets[1]);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[3], sets[3]);
    EXPECT_TRUE(restoreLocalAxisSetOrder());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(attributeSetTables.localAxisSetTable[k], sets[k]);
    EXPECT_EQ(attributeSetTables.currentLocalAxisSet, sets[3]);
    // A new set after a deletion reuses the parked record with its axes.
    compactLocalAxisSets();
    LocalAxisSet* reused = allocateLocalAxisSet();
    EXPECT_EQ(reused, sets[1]);
    EXPECT_EQ(reused->reversed, 0);
    EXPECT_EQ(reused->axisBDefined, 1);
    EXPECT_STREQ(reused->name, "X3A");   // X3 is still live
}

TEST_F(LocalAxisSets, ImportedSetsMatchOnDefinitionNotOnNameOrFlags) {
    LocalAxisSet a{}, b{};
    a.kind = b.kind = localAxisSurface;
    a.axisB[1][0] = b.axisB[1][0] = 1.0;
    strcpy(a.name, "X1");
    strcpy(b.name, "X7");
    b.complete = 1;
    EXPECT_TRUE(areLocalAxisSetsEqual(&a, &b));
    b.axisB[1][0] += 1e-14;
    EXPECT_FALSE(areLocalAxisSetsEqual(&a, &b));
}

TEST_F(LocalAxisSets, TriadBuilders) {
    LocalAxisSet set{};
    set.axisA[1][0] = 2.0;
    set.axisB[1][0] = 1.0;
    set.axisB[1][1] = 1.0;
    double triad[3][3];
    buildRectangularVolumeAxes(&set, triad);
    const double expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(triad[i][j], expected[i][j], 1e-12);
    const double base[3] = {0, 0, 0}, top[3] = {0, 0, 4}, along[3] = {0, 3, 0};
    computeDefaultLineElementAxes(base, top, triad);
    EXPECT_NEAR(triad[1][1], 1.0, 1e-12);   // a vertical member: Y = (0, 1, 0)
    productVariant = variantPreAndPostProcessing;
    computeDefaultLineElementAxes(base, along, triad);
    EXPECT_NEAR(triad[2][2], 1.0, 1e-12);   // along Y: Z = (0, 0, 1)
    productVariant = variantStandard;
}

}  // namespace
