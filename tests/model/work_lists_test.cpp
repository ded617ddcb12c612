/*
 * Checks the model's growing work lists: at which count each takes more memory, by what step, and
 * what a release frees. The lists are global, so the tests release them at the start, at the end
 * or both, to keep one test's capacity out of the next. Several functions share a convention: -1
 * releases the list, 0 starts it, and a larger number makes room for that many entries. The
 * mesher's functions instead read the count stored beside the list, and the result buffer is
 * released by 0. Growth is tested with counts on both sides of a threshold, and ownership by
 * looking at records after a list has grown or gone.
 */
#include <gtest/gtest.h>

#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"

#include <string>

namespace {

TEST(WorkLists, GeneratedElementListKeepsFiftySpareAndGrowsByTwoHundred) {
    // Releases whatever an earlier test left, so that the next call really starts from nothing.
    manageGeneratedElementList(-1);
    EXPECT_EQ(generatedElementCapacity, 0);
    manageGeneratedElementList(0);
    EXPECT_EQ(generatedElementCapacity, 50);
    ASSERT_NE(generatedElementList, nullptr);
    // 150 + 50 = 200 is above the capacity of 50, and one step of 200 gives 250.
    manageGeneratedElementList(150);
    EXPECT_EQ(generatedElementCapacity, 250);
    // 190 + 50 = 240 is still below 250, so nothing is allocated.
    manageGeneratedElementList(190);
    EXPECT_EQ(generatedElementCapacity, 250);
    manageGeneratedElementList(200);   // 200 + 50 reaches the capacity
    EXPECT_EQ(generatedElementCapacity, 450);
    // The list owns these records: the release below has to free them as well as the array.
    for (int i = 0; i < 3; i++) generatedElementList[generatedElementCount++] = createElementRecord(3, 2);
    manageGeneratedElementList(-1);   // frees the listed elements with the list
    EXPECT_EQ(generatedElementList, nullptr);
    EXPECT_EQ(generatedElementCount, 0);
    EXPECT_EQ(generatedElementCapacity, 0);
}

// A list grows as long as the count plus 51 reaches the capacity: 149 + 51 = 200 makes 200 into
// 400, while 148 + 51 = 199 leaves it. For 500 entries the step is repeated, 200 to 400 to 600.
TEST(WorkLists, MesherListsGrowOnlyWhenTheSpareRunsOut) {
    struct Case {
        int32_t count, capacity, expected;
    };
    // Elements and edge records grow by 200, surface nodes by 1000, each keeping 50 spare.
    const Case cases[] = {{149, 200, 400}, {148, 200, 200}, {0, 0, 200}, {500, 200, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Frees the arrays that the previous case set up by hand.
        freeMeshWorkLists();
        meshWorkLists.surfaceElementCapacity = c.capacity;
        // The array must really have the stated capacity, because growing carries its entries
        // over.
        meshWorkLists.surfaceElements = allocateArray<Element*>(c.capacity);
        meshWorkLists.surfaceElementCount = c.count;
        ensureMesherElementListCapacity();
        EXPECT_EQ(meshWorkLists.surfaceElementCapacity, c.expected);
        // The same numbers serve the edge list, which has the same spare and the same step.
        meshWorkLists.edgeCount = c.count;
        meshWorkLists.edgeCapacity = c.capacity;
        meshWorkLists.edges = allocateArray<SurfaceEdge*>(c.capacity);
        ensureEdgeListCapacity();
        EXPECT_EQ(meshWorkLists.edgeCapacity, c.expected);
    }
    // The same threshold with a step of 1000: 949 + 51 reaches 1000, 948 + 51 does not.
    const Case nodeCases[] = {{949, 1000, 2000}, {948, 1000, 1000}, {0, 0, 1000}};
    for (const Case& c : nodeCases) {
        SCOPED_TRACE(c.count);
        freeMeshWorkLists();
        meshWorkLists.surfaceNodeCapacity = c.capacity;
        meshWorkLists.surfaceNodes = allocateArray<Node*>(c.capacity);
        meshWorkLists.surfaceNodeCount = c.count;
        ensureSurfaceNodeListCapacity();
        EXPECT_EQ(meshWorkLists.surfaceNodeCapacity, c.expected);
    }
    freeMeshWorkLists();
}

// The intersection's lists: each starts at its own capacity and grows by its own step
// once the count plus its spare reaches the capacity.
TEST(WorkLists, CutListsGrowByTheirStepsAtTheirThresholds) {
    struct List {
        const char* name;
        void (*ensure)(int32_t);
        // A reference to the global, so each check reads the capacity after the call and not a
        // value copied when the table was built.
        const int32_t& capacity;
        int32_t start;
    };
    const List lists[] = {{"points", ensureCutPointListCapacity, cutPointCapacity, 1000},
                          {"segments", ensureCutSegmentListCapacity, cutSegmentCapacity, 1000},
                          {"references", ensureReferenceListCapacity, cutReferenceCapacity, 100},
                          {"loops", ensureCutLoopListCapacity, cutLoopCapacity, 10}};
    struct Case {
        int list;
        int32_t n, expected;
    };
    // Steps are added while n plus the spare reaches the capacity. For 2600 points, 2610 passes
    // 1000, 1500, 2000 and 2500 and stops at 3000. For 10 loops, 15 reaches 10 and then 15, which
    // gives 20.
    const Case cases[] = {
        {0, 989, 1000}, {0, 990, 1500}, {0, 2600, 3000},   // 10 spare, steps of 500 until there is room
        {1, 998, 1000}, {1, 999, 1500},                     // 1 spare
        {2, 98, 100},   {2, 99, 150},                       // 1 spare, steps of 50
        {3, 4, 10},     {3, 5, 15},     {3, 10, 20},        // 5 spare, steps of 5
    };
    for (const Case& c : cases) {
        const List& l = lists[c.list];
        SCOPED_TRACE(std::string(l.name) + " " + std::to_string(c.n));
        l.ensure(-1);
        EXPECT_EQ(l.capacity, 0);
        l.ensure(0);
        EXPECT_EQ(l.capacity, l.start);
        // The wanted number is an argument, so a growth can be tested without creating any record.
        l.ensure(c.n);
        EXPECT_EQ(l.capacity, c.expected);
        l.ensure(-1);
    }
}

// The lists hold pointers to records. A growth replaces the array of pointers but leaves the
// records where they are, so pointers held elsewhere stay good.
TEST(WorkLists, CutRecordsSurviveAGrowthAndTheReleaseLeavesReferencedRecordsAlone) {
    ensureCutPointListCapacity(0);
    ensureReferenceListCapacity(0);
    CutPoint* first = createCutPointRecord();
    EXPECT_EQ(first->edge, nullptr);   // a zeroed record
    EXPECT_EQ(first->coordinates[0], 0.0);
    first->coordinates[0] = 1.5;
    first->direction[2] = 1.0;
    // Each record carries its own index, so entry 994 can be recognised after the growth. With the
    // first one there are 995.
    for (int32_t i = 1; i < 995; i++) createCutPointRecord()->coordinates[1] = i;
    // The appends past 990 made room for themselves.
    EXPECT_EQ(cutPointCount, 995);
    EXPECT_EQ(cutPointCapacity, 1500);
    ASSERT_EQ(cutPointList[0], first);
    EXPECT_EQ(first->coordinates[0], 1.5);
    EXPECT_EQ(first->direction[2], 1.0);
    EXPECT_EQ(cutPointList[994]->coordinates[1], 994.0);

    // References point into the other lists and go without their records.
    for (int32_t i = 0; i < 120; i++) {
        // There is no create function for references here, so the caller makes room before each
        // append. At a count of 99 the capacity goes from 100 to 150, enough for all 120.
        ensureReferenceListCapacity(cutReferenceCount);
        cutReferenceList[cutReferenceCount++] = cutPointList[i];
    }
    EXPECT_EQ(cutReferenceCapacity, 150);
    void** references = cutReferenceList;
    ensureReferenceListCapacity(0);   // a start keeps the allocated list, emptied
    EXPECT_EQ(cutReferenceList, references);
    EXPECT_EQ(cutReferenceCount, 0);
    EXPECT_EQ(cutReferenceCapacity, 150);
    ensureReferenceListCapacity(-1);
    EXPECT_EQ(cutReferenceList, nullptr);
    EXPECT_EQ(cutReferenceCapacity, 0);
    // The point was also in the released reference list; that it can still be read shows that only
    // the array of references was freed.
    EXPECT_EQ(cutPointList[0]->coordinates[0], 1.5);

    CutSegment* segment = createCutSegmentRecord();
    // Links from segment to point and from loop to segment cross the lists. Each record still
    // belongs to the one list that created it.
    segment->ends[0] = first;
    // No start call is needed: the first record starts the list at 10. It grows to 15 at a count
    // of 5 and to 20 at a count of 10.
    for (int32_t i = 0; i < 12; i++) createCutLoopRecord()->segmentCount = i;
    cutLoopList[0]->firstSegment = segment;
    EXPECT_EQ(cutLoopCount, 12);
    EXPECT_EQ(cutLoopCapacity, 20);
    EXPECT_EQ(cutLoopList[0]->firstSegment, segment);
    EXPECT_EQ(cutLoopList[11]->segmentCount, 11);
    EXPECT_EQ(cutSegmentCount, 1);
    releaseCutWorkLists();
    EXPECT_EQ(cutPointList, nullptr);
    EXPECT_EQ(cutSegmentList, nullptr);
    EXPECT_EQ(cutLoopList, nullptr);
    // Counts are not negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(cutPointCount + cutSegmentCount + cutLoopCount + cutReferenceCount, 0);
    EXPECT_EQ(cutPointCapacity + cutSegmentCapacity + cutLoopCapacity + cutReferenceCapacity, 0);
}

TEST(WorkLists, SectionTablesGrowByAThousandAndFreeTheirEntries) {
    freeSectionMeshTables();
    // Makes room and creates the node but does not list it; the caller stores it and raises the
    // count.
    Node* first = createSectionNode();
    EXPECT_EQ(sectionMeshTables.nodeCapacity, 1000);
    sectionMeshTables.nodes[sectionMeshTables.nodeCount++] = first;
    // The count is raised first and the slots are filled next, so the release finds a real record
    // in each. 950 entries plus a spare of 50 reach 1000, and the next node doubles the capacity.
    sectionMeshTables.nodeCount = 950;
    for (int32_t i = 1; i < 950; i++) sectionMeshTables.nodes[i] = createNodeRecord();
    Node* more = createSectionNode();
    EXPECT_EQ(sectionMeshTables.nodeCapacity, 2000);
    sectionMeshTables.nodes[sectionMeshTables.nodeCount++] = more;
    sectionMeshTables.faces = allocateArray<void*>(2);
    sectionMeshTables.faces[0] = allocateZeroedBlock(1, 64);
    // One of the two allocated slots is in use, and the count says how many blocks there are to
    // free.
    sectionMeshTables.faceCount = 1;
    freeSectionMeshTables();
    EXPECT_EQ(sectionMeshTables.nodes, nullptr);
    EXPECT_EQ(sectionMeshTables.nodeCount, 0);
    EXPECT_EQ(sectionMeshTables.faces, nullptr);
    EXPECT_EQ(sectionMeshTables.faceCount, 0);
}

TEST(WorkLists, ResultBufferGrowsInTheFormInUseAndShrinksOnlyOnZero) {
    resultArea.resultValuesAsDoubles = 1;
    reserveResultBuffer(0);
    reserveResultBuffer(100);
    double* doubles = resultValueBuffer.doubles;
    ASSERT_NE(doubles, nullptr);
    EXPECT_EQ(resultValueBuffer.doubleCapacity, 100);
    // A smaller request keeps the same array and its capacity of 100.
    reserveResultBuffer(40);
    EXPECT_EQ(resultValueBuffer.doubles, doubles);
    EXPECT_EQ(resultValueBuffer.doubleCapacity, 100);
    // The flag selects which of the two arrays the next request enlarges.
    resultArea.resultValuesAsDoubles = 0;
    reserveResultBuffer(70);
    EXPECT_EQ(resultValueBuffer.floatCapacity, 70);
    EXPECT_EQ(resultValueBuffer.doubles, doubles);   // the other form stays
    reserveResultBuffer(0);
    EXPECT_EQ(resultValueBuffer.doubles, nullptr);
    EXPECT_EQ(resultValueBuffer.floats, nullptr);
    EXPECT_EQ(resultValueBuffer.doubleCapacity, 0);
    EXPECT_EQ(resultValueBuffer.floatCapacity, 0);
    resultArea.resultValuesAsDoubles = 1;
}

// Vectors per node or element: room for more than n + 100 entries in steps of 1000, what
// they hold kept as they grow; freed with the model.
TEST(WorkLists, TheVectorStoreGrowsInThousandsPastTheCountAndIsFreedWithTheModel) {
    reserveVectorValueArray(-1);
    // 500 + 100 = 600 is below 1000, so one step is enough.
    reserveVectorValueArray(500);
    EXPECT_EQ(resultValueBuffer.vectorCapacity, 1000);
    ASSERT_NE(resultValueBuffer.vectors, nullptr);
    // Each entry takes three doubles. This is the second component of entry 499, the last of the
    // 500 asked for, and it must survive the growth.
    resultValueBuffer.vectors[3 * 499 + 1] = 7.5;
    reserveVectorValueArray(900);   // 900 + 100 is not below 1000
    EXPECT_EQ(resultValueBuffer.vectorCapacity, 2000);
    reserveVectorValueArray(1200);
    EXPECT_EQ(resultValueBuffer.vectorCapacity, 2000);
    EXPECT_EQ(resultValueBuffer.vectors[3 * 499 + 1], 7.5);
    reserveVectorValueArray(-1);
    EXPECT_EQ(resultValueBuffer.vectors, nullptr);
    EXPECT_EQ(resultValueBuffer.vectorCapacity, 0);
}

TEST(WorkLists, ResultStepListsResizeAndCopyDeeply) {
    // Has to start zeroed, because the resize compares the new count with the one already there.
    ResultStepList list = {};
    resizeResultStepList(&list, 3);
    for (int i = 0; i < 3; i++) {
        list.offsets[i] = 100 * i;
        list.stepNumbers[i] = i + 1;
        list.stepValues[i] = 0.5 * i;
        list.stepFlags[i] = (int16_t)i;
    }
    list.position = 2;
    int64_t* offsets = list.offsets;
    // Returning early on an equal count also keeps the position, which a real resize to 0 sets
    // back.
    resizeResultStepList(&list, 3);   // same count: nothing changes
    EXPECT_EQ(list.offsets, offsets);
    EXPECT_EQ(list.position, 2);
    // One nested list for each of the three steps, with only the middle one filled. Once attached,
    // they belong to the outer list and go with it.
    list.nested = allocateArray<ResultStepList>(3);
    resizeResultStepList(&list.nested[1], 2);
    list.nested[1].factors[1] = 4.5;

    ResultStepList copy = {};
    copyResultStepList(&list, &copy);
    ASSERT_EQ(copy.count, 3);
    EXPECT_EQ(copy.offsets[2], 200);
    EXPECT_EQ(copy.stepValues[1], 0.5);
    ASSERT_NE(copy.nested, nullptr);
    EXPECT_NE(copy.nested, list.nested);
    ASSERT_EQ(copy.nested[1].count, 2);
    EXPECT_NE(copy.nested[1].factors, list.nested[1].factors);
    EXPECT_EQ(copy.nested[1].factors[1], 4.5);
    EXPECT_EQ(copy.nested[0].count, 0);

    // Emptied before the copy is read again: a shared nested array would no longer give 4.5.
    resizeResultStepList(&list, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.position, 0);
    EXPECT_EQ(list.offsets, nullptr);
    EXPECT_EQ(list.nested, nullptr);
    EXPECT_EQ(copy.nested[1].factors[1], 4.5);   // the copy owns its own lists
    // A list without nested ones copied over it (a backup put back) leaves it none.
    ResultStepList flat = {};
    resizeResultStepList(&flat, 3);
    copyResultStepList(&flat, &copy);
    EXPECT_EQ(copy.nested, nullptr);
    resizeResultStepList(&flat, 0);
    resizeResultStepList(&copy, 0);
}

TEST(WorkLists, AuxiliaryTablesFreeTheirRecords) {
    // Built by hand in the shape the release expects: separately allocated records, with counts
    // that match the filled slots.
    auxiliaryMeshTables.faces = allocateArray<void*>(2);
    auxiliaryMeshTables.faces[0] = allocateZeroedBlock(1, 32);
    auxiliaryMeshTables.faces[1] = allocateZeroedBlock(1, 32);
    auxiliaryMeshTables.faceCount = 2;
    auxiliaryMeshTables.nodes = allocateArray<Node*>(1);
    auxiliaryMeshTables.nodes[0] = createNodeRecord();
    auxiliaryMeshTables.nodeCount = 1;
    freeAuxiliaryMeshTables();
    EXPECT_EQ(auxiliaryMeshTables.faces, nullptr);
    EXPECT_EQ(auxiliaryMeshTables.nodes, nullptr);
    EXPECT_EQ(auxiliaryMeshTables.faceCount, 0);
    EXPECT_EQ(auxiliaryMeshTables.nodeCount, 0);
}

}  // namespace
