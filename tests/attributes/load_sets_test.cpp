/*
 * Checks how load sets are created, copied, cleared and tested for zero, and how load
 * combinations, the series table and load directions behave around them. The tests work on the
 * shared attributeSetTables and analysisSettings. appendLoadSet puts a record in the table and
 * takes its starting state from currentLoadSet, so a test chooses the source by setting that
 * pointer first. In a transient set the values mirror the current row of the step table, so
 * loadCurrentStepValues has to run after the rows or the current step change.
 */
#include <gtest/gtest.h>

#include "attributes/records/load_condition_queries.h"
#include "attributes/windows/series_dialogs.h"
#include "tests/attributes/attribute_model.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <set>
#include <string>

namespace {

class LoadSets : public AttributeModel {};

// No set is current here, so these are the built-in defaults and not a copy of an earlier set.
TEST_F(LoadSets, TheFirstSetOfANewModel) {
    LoadSet* set = appendLoadSet();
    EXPECT_STREQ(set->name, "L1");
    EXPECT_EQ(set->loadKind, loadNodalForce);
    EXPECT_EQ(set->direction, loadDirectionX);
    EXPECT_EQ(set->values[0], 1.0);
    EXPECT_EQ(set->values[1], 1.0);
    EXPECT_EQ(set->values[2], 0.0);
    EXPECT_EQ(set->dynamicState, loadStatic);
    EXPECT_EQ(set->stepTable, nullptr);
    EXPECT_EQ(set->harmonicEnd, 100000.0);
    EXPECT_EQ(set->harmonicFrequency, 1.0);
    EXPECT_EQ(set->harmonicAmplitudes[1], 1.0);   // static sets keep their amplitudes at the values
    EXPECT_EQ(set->timeSeriesScale, 1.0);
    EXPECT_EQ(set->editWithoutAsking, 1);
    EXPECT_EQ(set->arrowTowardObject, 1);
    EXPECT_EQ(attributeSetTables.currentLoadSet, nullptr);   // the caller makes a set current
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);
}

// The copy must own a separate table holding all the steps. A shared pointer would let an edit of
// one set change the other.
TEST_F(LoadSets, ADynamicModelStartsTransientAndCopiesTheWholeStepTable) {
    analysisSettings.dynamic = 1;
    LoadSet* first = appendLoadSet();
    ASSERT_EQ(first->dynamicState, loadTransient);
    ASSERT_NE(first->stepTable, nullptr);
    EXPECT_EQ(first->stepTable->stepCount, 1);
    EXPECT_EQ(first->stepTable->rows[0][0], 1.0);   // the first row takes the values

    // Three steps; the window shows the second.
    LoadStepTable* table = first->stepTable;
    // Times and rows are separate blocks, so both grow to three entries before stepCount says that
    // three exist.
    table->times = reallocateArray(table->times, 3);
    table->rows = static_cast<double(*)[4]>(reallocateBlock(table->rows, 3, (int32_t)sizeof(double[4])));
    table->stepCount = 3;
    for (int s = 0; s < 3; ++s) {
        table->times[s] = 0.5 * s;
        // Each cell gets a number of its own, 10 x step + column, so a misplaced copy shows: row
        // 2, column 3 holds 23.
        for (int k = 0; k < 4; ++k) table->rows[s][k] = 10.0 * s + k;
    }
    // With step 1 current, the source's values become 10, 11, 12, 13. The copy goes back to step
    // 0, so its values[1] must be 1; an 11 there would mean the source's values were carried over
    // without reloading the row.
    table->currentStep = 1;
    loadCurrentStepValues(first);
    // Only the current set serves as the source, so without this line the next set would start
    // from the defaults.
    attributeSetTables.currentLoadSet = first;
    LoadSet* copy = appendLoadSet();
    ASSERT_NE(copy->stepTable, nullptr);
    ASSERT_NE(copy->stepTable, first->stepTable);
    EXPECT_EQ(copy->stepTable->stepCount, 3);
    EXPECT_EQ(copy->stepTable->times[2], 1.0);
    EXPECT_EQ(copy->stepTable->rows[2][3], 23.0);
    EXPECT_EQ(copy->stepTable->currentStep, 0);
    EXPECT_EQ(copy->values[1], 1.0);   // the values follow the new current step
    analysisSettings.dynamic = 0;
}

// The kind carries over from a bilinear current set, and with it the need for a corner block, but
// the block is a new one with no corner defined.
TEST_F(LoadSets, ABilinearCurrentSetGivesFreshCornerPoints) {
    LoadSet* bilinear = appendLoadSet();
    bilinear->loadKind = loadBilinear;
    allocateCornerPoints(bilinear);
    bilinear->cornerPoints->defined[0] = 1;
    attributeSetTables.currentLoadSet = bilinear;
    LoadSet* next = appendLoadSet();
    ASSERT_NE(next->cornerPoints, nullptr);
    EXPECT_EQ(next->cornerPoints->defined[0], 0);   // corners are not copied
    EXPECT_EQ(next->cornerPoints->points[3][2], 1e29);
    EXPECT_EQ(next->loadKind, loadBilinear);
    // Without a current set the new one is a nodal force again, a kind that gets no corner block.
    attributeSetTables.currentLoadSet = nullptr;
    EXPECT_EQ(appendLoadSet()->cornerPoints, nullptr);
}

TEST_F(LoadSets, AddedSetsBecomeColumnsOfEveryCombination) {
    appendLoadSet();
    LoadCombination* general = addLoadCombination();
    EXPECT_STREQ(general->name, "General");
    LoadCombination* copy = addLoadCombination();
    EXPECT_STREQ(copy->name, "No name");
    // Written before the second set arrives, so the later check of 1.5 proves that adding a column
    // keeps the factors already entered.
    general->loadSetFactors[0] = 1.5;
    appendLoadSet();
    for (LoadCombination* c : {general, copy}) {
        ASSERT_EQ(c->columnCount, 2);
        // A new column starts switched off with factor 1, so existing combinations don't take up
        // the added set by themselves.
        EXPECT_EQ(c->loadSetUsed[1], 0);
        EXPECT_EQ(c->loadSetFactors[1], 1.0);
    }
    EXPECT_EQ(general->loadSetFactors[0], 1.5);
    // Clearing the sets removes the columns but keeps the combinations, so the pointer stays valid
    // and the next set becomes column 0 again.
    clearLoadSets();
    EXPECT_EQ(general->columnCount, 0);
    appendLoadSet();
    EXPECT_EQ(general->columnCount, 1);
}

TEST_F(LoadSets, DerivedCombinationNamesStepTheirLetterAndFitTheirField) {
    appendLoadSet();
    LoadCombination* general = addLoadCombination();
    snprintf(general->name, sizeof general->name, "Wind-C");
    EXPECT_STREQ(addLoadCombination()->name, "Wind-D");
    // Renames whichever combination is current, because the next addition derives its name from
    // that one.
    LoadCombination* longName = attributeSetTables.loadCombinations[attributeSetTables.currentLoadCombinationIndex];
    // 63 characters and the terminating null fill the name field exactly, which leaves no room for
    // a suffix.
    std::string sixtyThree(63, 'w');
    snprintf(longName->name, sizeof longName->name, "%s", sixtyThree.c_str());
    LoadCombination* derived = addLoadCombination();
    EXPECT_EQ(std::string(derived->name), sixtyThree);   // "-A" does not fit: cut at the field
    EXPECT_EQ(attributeSetTables.loadCombinationCount, 3);
    EXPECT_EQ(attributeSetTables.loadCombinations[2], derived);
}

TEST_F(LoadSets, TheTableGrowsByAThousandAndParkedRecordsAreReset) {
    // Releasing the table and zeroing its capacity together makes the next append allocate from
    // nothing, so the growth steps can be counted from 0.
    attributeSetTables.loadSetTable = static_cast<LoadSet**>(releaseBlock(attributeSetTables.loadSetTable));
    attributeSetTables.loadSetCapacity = 0;
    for (int i = 0; i < 999; ++i) appendLoadSet();
    // The table grows while one slot is still free: 999 sets fit in 1000, and the 1000th set
    // already raises the capacity to 2000.
    EXPECT_EQ(attributeSetTables.loadSetCapacity, 1000);
    appendLoadSet();
    EXPECT_EQ(attributeSetTables.loadSetCapacity, 2000);
    clearLoadSets();
    // A parked record comes back empty.
    LoadSet* set = appendLoadSet();
    set->objectKind = loadObjectNodes;
    appendLoadSetObject(set, node(0, 0));
    set->loadKind = loadThermal;
    set->locationMode = 2;
    // Lowering the count leaves the record's pointer in its slot. The next append reuses that same
    // record, so whatever it doesn't reset, such as the old objects or location mode, would leak
    // into the new set.
    attributeSetTables.loadSetCount = 0;   // as a deletion parks it
    LoadSet* again = appendLoadSet();
    EXPECT_EQ(again, set);
    EXPECT_EQ(again->objectCount, 0);
    EXPECT_EQ(again->objects, nullptr);
    EXPECT_EQ(again->locationMode, 0);
    EXPECT_EQ(again->loadKind, loadNodalForce);
}

// Only the assignments go: the object list, its flags and the last-assignment mark. The set itself
// stays in the table.
TEST_F(LoadSets, ClearingAssignmentsEmptiesEverySet) {
    LoadSet* set = appendLoadSet();
    set->objectKind = loadObjectNodes;
    appendLoadSetObject(set, node(0, 0));
    appendLoadSetObject(set, node(1, 0));
    set->inLastAssignment = 1;
    clearLoadAssignments();
    EXPECT_EQ(set->objectCount, 0);
    EXPECT_EQ(set->objects, nullptr);
    EXPECT_EQ(set->objectAppliedFlags, nullptr);
    EXPECT_EQ(set->inLastAssignment, 0);
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);
}

// Every load kind: a new set of it, its own name, how many values it uses and which
// values count as zero.
TEST_F(LoadSets, EveryKindIsCreatedNamedAndTestedForZero) {
    struct Case {
        int16_t kind;
        int16_t valueCount;     // with curves or line elements selected, 2-D
        double zero[4];         // count as zero
        double nonZero[4];      // do not
    };
    // One row per kind. Values beyond those that matter are deliberately non-zero in the zero
    // column: a nodal force of 9e-6 counts as zero despite the three fives after it, while 2e-5
    // doesn't. For part loads the third and fourth values alone don't make a load.
    const Case cases[loadKindCount] = {
        {loadNodalForce, 1, {9e-6, 5, 5, 5}, {2e-5, 0, 0, 0}},
        {loadPointForce, 2, {-9e-6, 0.5, 0, 0}, {1, 0, 0, 0}},
        {loadUniform, 1, {0, 1, 1, 1}, {-1, 0, 0, 0}},
        {loadLinear, 2, {0, 0, 7, 7}, {0, 1e-4, 0, 0}},
        {loadParabolic, 3, {0, 0, 0, 9}, {0, 0, 1, 0}},
        {loadBilinear, 4, {0, 0, 0, 0}, {0, 0, 0, 1}},
        {loadUniformPart, 3, {0, 0, 0.2, 0.8}, {3, 0, 0.2, 0.8}},
        {loadLinearPart, 4, {0, 0, 0.2, 0.8}, {0, 3, 0.2, 0.8}},
        {loadNodalMoment, 1, {0, 4, 0, 0}, {4, 0, 0, 0}},
        {loadPointMoment, 2, {0, 0.5, 0, 0}, {4, 0.5, 0, 0}},
        {loadUniformMoment, 1, {0, 0, 0, 0}, {1, 0, 0, 0}},
        {loadBodyForce, 1, {0, 0, 0, 0}, {9.81, 0, 0, 0}},
        {loadHydrostaticX, 4, {10, 0, 5, 5}, {0, 10, 5, 0}},   // equal levels: zero whatever the pressures
        {loadHydrostaticY, 4, {0, 0, 5, 0}, {10, 0, 5, 0}},
        {loadHydrostaticZ, 4, {3, 4, 1, 1 + 5e-6}, {3, 4, 1, 2}},
        {loadSelfStraining, 1, {5e-7, 0, 0, 0}, {5e-6, 0, 0, 0}},   // its own threshold, 1e-6
        {loadThermal, 2, {0, 0, 0, 8}, {0, 20, 0, 0}},   // the third value, across local z, counts
        {loadCentrifugal, 1, {0, 3, 0, 0}, {3, 0, 0, 0}},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LoadSet* set = appendLoadSet();
        attributeSetTables.currentLoadSet = set;
        set->loadKind = c.kind;
        // insert reports false for a name already in the set, so a duplicate name fails at the
        // kind that caused it.
        EXPECT_TRUE(names.insert(set->name).second);
        EXPECT_EQ(getLoadValueCount(c.kind, true), c.valueCount);
        for (int k = 0; k < 4; ++k) set->values[k] = c.zero[k];
        EXPECT_TRUE(isLoadConditionZero(set));
        EXPECT_TRUE(isLoadSetValueZero(set));
        for (int k = 0; k < 4; ++k) set->values[k] = c.nonZero[k];
        EXPECT_FALSE(isLoadConditionZero(set));
    }
    EXPECT_EQ(attributeSetTables.loadSetCount, loadKindCount);
    // Sets keep the order in which they were appended, so index 17 is the last of the 18 rows.
    EXPECT_EQ(attributeSetTables.loadSetTable[17]->loadKind, loadCentrifugal);
    EXPECT_EQ(attributeSetTables.loadSetTable[17]->loadKind, attributeSetTables.loadSetTable[16]->loadKind + 1);
    // A kind without a zero rule never counts as zero.
    attributeSetTables.loadSetTable[0]->loadKind = 100;
    // All four values are zero, so only the unknown kind can make the answer false.
    for (double& v : attributeSetTables.loadSetTable[0]->values) v = 0.0;
    EXPECT_FALSE(isLoadConditionZero(attributeSetTables.loadSetTable[0]));
    // Thermal loads on surfaces use one value, on 3-D members three.
    EXPECT_EQ(getLoadValueCount(loadThermal, false), 1);
    analysisSettings.analysisDimension = 3;
    EXPECT_EQ(getLoadValueCount(loadThermal, true), 3);
}

// isLoadSetValueZero looks at the data behind the dynamic state, whereas isLoadConditionZero sees
// only the values as they stand. The first one also writes to the set it tests, so callers can't
// treat it as a pure query for harmonic sets.
TEST_F(LoadSets, DynamicSetsAreTestedThroughTheirState) {
    LoadSet* harmonic = appendLoadSet();
    harmonic->dynamicState = loadHarmonic;
    harmonic->values[0] = 0.0;
    harmonic->harmonicAmplitudes[0] = 2.0;
    EXPECT_FALSE(isLoadSetValueZero(harmonic));
    EXPECT_EQ(harmonic->values[0], 2.0);   // the amplitudes become the values

    // The setting matters only while the set is created: it makes the set transient and gives it a
    // step table.
    analysisSettings.dynamic = 1;
    LoadSet* transient = appendLoadSet();
    analysisSettings.dynamic = 0;
    ASSERT_EQ(transient->dynamicState, loadTransient);
    LoadStepTable* table = transient->stepTable;
    table->rows = static_cast<double(*)[4]>(reallocateBlock(table->rows, 2, (int32_t)sizeof(double[4])));
    table->times = reallocateArray(table->times, 2);
    table->stepCount = 2;
    for (int k = 0; k < 4; ++k) table->rows[0][k] = 0.0, table->rows[1][k] = 0.0;
    // Row 1 alone carries a load while row 0 is current, so a test of the current row misses it
    // and a test of all rows finds it.
    table->rows[1][0] = 4.0;
    table->currentStep = 0;
    loadCurrentStepValues(transient);
    EXPECT_TRUE(isLoadConditionZero(transient));    // the current row alone is zero
    EXPECT_FALSE(isLoadSetValueZero(transient));    // another row is not
    EXPECT_EQ(transient->values[0], 0.0);           // the values are the current row again
    table->rows[1][0] = 0.0;
    EXPECT_TRUE(isLoadSetValueZero(transient));
}

// The step count is 16 bits: the series table stops at 32000 rows with its message.
TEST_F(LoadSets, TheSeriesTableStopsAt32000Rows) {
    AnsweredMessageBoxes boxes;
    seriesEditState = {0, -1, 2};
    // The last of these insertions fills row 32000 and must still pass silently; only the one
    // after it is refused, leaving the count unchanged and showing one message.
    for (int32_t r = 0; r < seriesRowLimit; ++r) insertSeriesRow();
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(seriesEditState.rowCount, seriesRowLimit);
    EXPECT_GE(seriesRowCapacity, seriesRowLimit + 2);
    insertSeriesRow();
    EXPECT_EQ(seriesEditState.rowCount, seriesRowLimit);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number of dynamic load steps cannot exceed 32000.");
}

// The corners run counter-clockwise, so the normal n is +Z. The surface tangents are the axis
// crossed with n: X x Z gives (0, -1, 0) and Y x Z gives (1, 0, 0).
TEST_F(LoadSets, DirectionAtANodeOfAFlatQuadrilateral) {
    Node* a = node(0, 0);
    Node* b = node(2, 0);
    Node* c = node(2, 1);
    Node* d = node(0, 1);
    Element* quad = element({a, b, c, d}, nullptr);
    surfaceWith({quad});
    LoadSet* set = appendLoadSet();
    struct Case {
        int16_t direction;
        double expected[3];
    };
    const Case cases[] = {
        {loadDirectionX, {1, 0, 0}},       {loadDirectionY, {0, 1, 0}},      {loadDirectionZ, {0, 0, 1}},
        {loadNormalToCurve, {0, 0, 1}},    {loadNormalToSurface, {0, 0, 1}}, {loadSurfaceTangentX, {0, -1, 0}},
        {loadSurfaceTangentY, {1, 0, 0}},  {loadSurfaceTangentZ, {0, 0, 0}},   // Z x n vanishes: left unnormalised
        {loadTangentToCurve, {7, 7, 7}},   {loadNoDirection, {7, 7, 7}},       // left as they were
    };
    for (const Case& k : cases) {
        set->direction = k.direction;
        // With a null element the function has only the set and the node to go by, and must still
        // reach the same direction.
        for (const Element* e : {static_cast<const Element*>(quad), static_cast<const Element*>(nullptr)}) {
            // Seeded with 7 so that a direction left untouched can be told from one computed as
            // zero.
            double out[3] = {7, 7, 7};
            getLoadDirectionAtPoint(set, e, c, out);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], k.expected[i], 1e-12) << k.direction << " " << i;
        }
    }
}

}  // namespace
