// The table of dynamic motion sets: the names new sets get, parking by a condensing, the
// order an undo puts back, the reuse of a parked record and the comparison of sets.
#include <gtest/gtest.h>

#include "attributes/records/dynamic_motion_sets.h"

#include <string>
#include <vector>

namespace {

// Runs the dynamic motion set functions straight on the global table, with no window or model
// involved. The table is emptied before and after each test, so positions, and the names made from
// them, start over at 1. The tests append sets, mark the ones to stay through keepFlag and
// condense, then look at the slots on both sides of the count. Records dropped by a condensing
// stay in the table, and both the undo and the next append rely on that.
class DynamicMotionSets : public ::testing::Test {
protected:
    void SetUp() override { freeDynamicMotionSetTable(); }
    void TearDown() override { freeDynamicMotionSetTable(); }
    // Reads slots without looking at the table's count, so the caller must ask for no more records
    // than the table holds.
    static std::vector<std::string> names(int32_t count) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < count; ++i) out.push_back(attributeSetTables.dynamicMotionSetTable[i]->name);
        return out;
    }
};

TEST_F(DynamicMotionSets, NewSetsTakeTheFirstNameNoOtherSetStartsWith) {
    appendDynamicMotionSet();
    appendDynamicMotionSet();
    EXPECT_EQ(std::string(appendDynamicMotionSet()->name), "M3");

    // M1 and M1A are there: a set named for position 1 gets M1B.
    DynamicMotionSet* probe = appendDynamicMotionSet();
    // dynamicMotionSetAt counts from 0 while nameDynamicMotionSet takes a position from 1, so this
    // renames the second set, M2.
    setDynamicMotionSetName(dynamicMotionSetAt(1), "M1A");
    nameDynamicMotionSet(probe, 1);
    EXPECT_EQ(std::string(probe->name), "M1B");

    // A set named M12 makes the candidate M1 taken (its first characters are M1).
    setDynamicMotionSetName(dynamicMotionSetAt(0), "M12");
    // Frees M1A again, so the letter search for position 1 can stop there.
    setDynamicMotionSetName(dynamicMotionSetAt(1), "X");
    nameDynamicMotionSet(probe, 1);
    EXPECT_EQ(std::string(probe->name), "M1A");

    // Every letter taken: NoName.
    for (int letter = 0; letter < 27; ++letter) {
        DynamicMotionSet* set = appendDynamicMotionSet();
        // Letter 0 gives the bare M9, 1 gives M9A and 26 gives M9Z, so the 27 sets use up the
        // candidates for position 9.
        std::string name = letter == 0 ? "M9" : std::string("M9") + char('A' + letter - 1);
        setDynamicMotionSetName(set, name.c_str());
    }
    nameDynamicMotionSet(probe, 9);
    EXPECT_EQ(std::string(probe->name), "NoName");
}

TEST_F(DynamicMotionSets, ALongNameIsCutToTheRecordsRoom) {
    DynamicMotionSet* set = appendDynamicMotionSet();
    const std::string longName(100, 'x');
    setDynamicMotionSetName(set, longName.c_str());
    EXPECT_EQ(std::string(set->name), std::string(motionNameLength, 'x'));
}

TEST_F(DynamicMotionSets, CondensingParksTheDroppedSetsInOrderAndUndoPutsThemBack) {
    for (int i = 0; i < 5; ++i) appendDynamicMotionSet()->keepFlag = (i == 1 || i == 3);
    condenseDynamicMotionSetTable();
    ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 2);
    EXPECT_EQ(names(2), (std::vector<std::string>{"M2", "M4"}));
    // Parked behind the count in their former order.
    DynamicMotionSet** t = attributeSetTables.dynamicMotionSetTable;
    EXPECT_EQ(std::string(t[2]->name) + t[3]->name + t[4]->name, "M1M3M5");
    EXPECT_EQ(t[5], nullptr);

    // Raising the count alone would give M2, M4, M1, M3, M5; the former order has to come back
    // too.
    EXPECT_TRUE(restoreDynamicMotionSetTableOrder());
    EXPECT_EQ(names(attributeSetTables.dynamicMotionSetCount),
              (std::vector<std::string>{"M1", "M2", "M3", "M4", "M5"}));
    EXPECT_FALSE(restoreDynamicMotionSetTableOrder()) << "nothing parked: the count stays";
}

TEST_F(DynamicMotionSets, AnAppendAfterADeletionTakesOverTheParkedRecordCleared) {
    // A new set starts with keepFlag 0, so without this the condensing would drop all three.
    for (int i = 0; i < 3; ++i) appendDynamicMotionSet()->keepFlag = 1;
    DynamicMotionSet* deleted = dynamicMotionSetAt(1);
    deleted->motionType = motionNodalMass;
    deleted->values[0] = 7.0;
    // Gives the record a step table, so the reuse below has to clear the history as well as the
    // plain fields.
    allocateMotionHistory(deleted, 4);
    deleted->keepFlag = 0;
    condenseDynamicMotionSetTable();
    ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 2);

    DynamicMotionSet* fresh = appendDynamicMotionSet();
    EXPECT_EQ(fresh, deleted) << "the parked record is reused";
    EXPECT_EQ(fresh->motionType, 0);
    EXPECT_EQ(fresh->values[0], 0.0);
    EXPECT_EQ(fresh->stepCount, 0);
    EXPECT_EQ(fresh->times, nullptr);
    EXPECT_EQ(fresh->keepFlag, 0);
    EXPECT_EQ(fresh->unassignedFlag, 1);
    EXPECT_EQ(std::string(fresh->name), "M3A") << "third in the table, beside the M3 that stayed";
    EXPECT_EQ(indexOfDynamicMotionSet(fresh), 2);
    EXPECT_EQ(indexOfDynamicMotionSet(nullptr), -1);
}

TEST_F(DynamicMotionSets, SetsAreEqualByTheirValuesAndStepsWithinTheTolerance) {
    DynamicMotionSet* a = appendDynamicMotionSet();
    DynamicMotionSet* b = appendDynamicMotionSet();
    a->motionType = motionDisplacement;
    b->motionType = motionVelocity;   // the kind takes no part
    a->values[2] = b->values[2] = 1.5;
    EXPECT_TRUE(areDynamicMotionSetsEqual(a, b));
    // Doubles near 1.5 lie about 2.2e-16 apart, so the sum really changes, and the tolerance must
    // be smaller than 1e-14.
    b->values[2] += 1e-14;
    EXPECT_FALSE(areDynamicMotionSetsEqual(a, b));
    b->values[2] = 1.5;
    allocateMotionHistory(a, 2);
    EXPECT_FALSE(areDynamicMotionSetsEqual(a, b)) << "step counts differ";
    allocateMotionHistory(b, 2);
    a->times[1] = b->times[1] = 0.5;
    // Rows lie end to end, motionDirectionCount values per step, so this is the fourth value of
    // the second step.
    a->rows[motionDirectionCount + 3] = 2.0;
    EXPECT_FALSE(areDynamicMotionSetsEqual(a, b));
    b->rows[motionDirectionCount + 3] = 2.0;
    EXPECT_TRUE(areDynamicMotionSetsEqual(a, b));
}

}  // namespace
