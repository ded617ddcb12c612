// Element records kept in memory while they fit the budget and written to the ".mtx"
// file beyond it: either road gives back exactly the point data and matrix that were
// formed, for plane, solid, plate and shell elements. A record formed again for the
// same element (a stiffness reform) takes the earlier one's place on either road.
#include <gtest/gtest.h>

#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Formed {
    std::vector<double> matrix, points;
};

class ElementRecordMemory : public testing::Test {
protected:
    void SetUp() override {
        resetElementLibraryState();
        scratchFilesInUse = 1;
        setSolverScratchFileBase((testSettingsFolder() + "/record-memory").c_str());
        ASSERT_TRUE(createSolverScratchFiles());
    }
    void TearDown() override {
        deleteSolverScratchFiles();
        elementRecordMemoryBudget = savedBudget;
        recomputeElementData = storeElementRecords = 1;
    }

    // Forms the element's matrices (writing its record) and keeps what was formed.
    static Formed form(TestElement& e, int16_t dofs) {
        EXPECT_EQ(computeElementMatrices(&e.element, 0), dofs);
        Formed f;
        f.matrix.assign(packedElementMatrix, packedElementMatrix + dofs * (dofs + 1) / 2);
        int32_t count = 0;
        if (readElementMatrixRecord(&e.element, &count))
            f.points.assign(elementRecordBuffer, elementRecordBuffer + count);
        return f;
    }
    // What the record gives back, with the buffers spoiled first so that a read that
    // does nothing shows.
    static Formed readBack(const TestElement& e) {
        Formed f;
        int32_t count = 0;
        if (elementRecordBuffer) elementRecordBuffer[0] = 1e30;
        if (readElementMatrixRecord(&e.element, &count)) f.points.assign(elementRecordBuffer, elementRecordBuffer + count);
        packedElementMatrix[0] = 1e30;
        if (readElementMatrixBlock(&e.element, &count)) f.matrix.assign(packedElementMatrix, packedElementMatrix + count);
        return f;
    }

    int64_t savedBudget = elementRecordMemoryBudget;
};

TEST_F(ElementRecordMemory, EachKindOfElementReadsBackItsRecordFromMemoryAndFromTheFile) {
    struct Case {
        const char* name;
        int16_t analysis, type;
        std::vector<Point3> nodes;
        int16_t dofs;
    } cases[] = {
        {"plane stress", elementPlaneStress, elementPlaneStress, {{0, 0, 0}, {2, 0, 0}, {2.2, 1.1, 0}, {0, 1, 0}}, 8},
        {"solid", elementSolid, elementSolid,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1.1, 1, 1.2}, {0, 1, 1}}, 24},
        {"plate", elementPlate, elementPlate, {{0, 0, 0}, {1, 0, 0}, {1, 1.2, 0}, {0, 1, 0}}, 12},
        {"shell", elementShell, elementShell, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.2}, {0, 1, 0}}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAnalysisKind(c.analysis);
        PropertySet set = elasticSet(c.type, 1000.0, 0.3, 0.1);
        std::vector<Formed> formed, read;
        for (int64_t budget : {(int64_t)1 << 30, (int64_t)0}) {
            elementRecordMemoryBudget = budget;
            ASSERT_TRUE(createSolverScratchFiles());
            TestElement e(&set, c.nodes);
            formed.push_back(form(e, c.dofs));
            read.push_back(readBack(e));
            ElementRecordBlockCounts counts = getElementRecordBlockCounts();
            EXPECT_EQ(counts.inMemory > 0, budget > 0);
            EXPECT_EQ(counts.inFile > 0, budget == 0);
            EXPECT_EQ(getElementRecordMemoryBytes() > 0, budget > 0);
        }
        for (size_t road = 0; road < 2; ++road) {
            EXPECT_EQ(read[road].matrix, formed[road].matrix) << road;
            EXPECT_EQ(read[road].points, formed[road].points) << road;
            EXPECT_FALSE(read[road].points.empty()) << road;
        }
        EXPECT_EQ(formed[0].matrix, formed[1].matrix);
        EXPECT_EQ(formed[0].points, formed[1].points);
    }
}

TEST_F(ElementRecordMemory, RecordsBeyondTheBudgetGoToTheFileAndStaleOnesReadAsMissing) {
    setAnalysisKind(elementSolid);
    PropertySet set = elasticSet(elementSolid, 1000.0, 0.3);
    // The first 1 MB block holds about 90 brick records; the next would pass the budget.
    elementRecordMemoryBudget = 1 << 20;
    ASSERT_TRUE(createSolverScratchFiles());
    std::vector<TestElement> bricks;
    bricks.reserve(200);
    std::vector<Formed> formed;
    for (int k = 0; k < 200; ++k) {
        double z = 0.001 * k;
        bricks.emplace_back(&set, std::vector<Point3>{{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}, {0, 0, 1 + 2 * z},
                                                      {1, 0, 1 + z}, {1, 1, 1}, {0, 1, 1 + z}});
        formed.push_back(form(bricks.back(), 24));
    }
    ElementRecordBlockCounts counts = getElementRecordBlockCounts();
    EXPECT_GT(counts.inMemory, 100);
    EXPECT_GT(counts.inFile, 100);
    EXPECT_EQ(counts.inMemory + counts.inFile, 400);
    EXPECT_EQ(getElementRecordMemoryBytes(), 1 << 20);
    for (int k = 0; k < 200; ++k) {
        Formed back = readBack(bricks[k]);
        ASSERT_EQ(back.matrix, formed[k].matrix) << k;
        ASSERT_EQ(back.points, formed[k].points) << k;
    }
    // New scratch files: the positions of the earlier solve name nothing any more, and
    // the matrix is formed again from the geometry.
    ASSERT_TRUE(createSolverScratchFiles());
    int32_t count = 0;
    EXPECT_FALSE(readElementMatrixRecord(&bricks[0].element, &count));
    EXPECT_FALSE(readElementMatrixBlock(&bricks[0].element, &count));
    EXPECT_EQ(getElementRecordMemoryBytes(), 0);
    recomputeElementData = 0;
    ASSERT_EQ(computeElementMatrices(&bricks[0].element, 0), 24);
    EXPECT_EQ(std::vector<double>(packedElementMatrix, packedElementMatrix + 300), formed[0].matrix);
}

// Each reform moves a top node, so that every matrix differs from the one it replaces;
// the store must stay at one model's worth (the fault: 66 MB after 72 reforms of a
// 192-element run) and read back the latest record, never an earlier one.
TEST_F(ElementRecordMemory, ReformsOfTheSameElementsKeepTheStoreAtOneModelsWorth) {
    setAnalysisKind(elementSolid);
    PropertySet set = elasticSet(elementSolid, 1000.0, 0.3);
    for (int64_t budget : {(int64_t)1 << 30, (int64_t)0}) {
        SCOPED_TRACE(budget ? "memory" : "file");
        elementRecordMemoryBudget = budget;
        ASSERT_TRUE(createSolverScratchFiles());
        std::vector<TestElement> bricks;
        bricks.reserve(40);
        for (int k = 0; k < 40; ++k) {
            double x = k;
            bricks.emplace_back(&set, std::vector<Point3>{{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0},
                                                          {x, 0, 1}, {x + 1, 0, 1}, {x + 1, 1, 1}, {x, 1, 1}});
        }
        auto storeSize = [&] {
            fflush(elementMatrixFile);
            fseeko(elementMatrixFile, 0, SEEK_END);
            return getElementRecordMemoryBytes() + (int64_t)ftello(elementMatrixFile);
        };
        std::vector<Formed> latest(bricks.size());
        int64_t afterFirst = 0;
        for (int reform = 0; reform < 30; ++reform) {
            for (size_t k = 0; k < bricks.size(); ++k) {
                bricks[k].nodes[6].coordinates[2] = 1.0 + 0.01 * reform;
                latest[k] = form(bricks[k], 24);
            }
            if (reform == 0) afterFirst = storeSize();
            ASSERT_EQ(storeSize(), afterFirst) << reform;
        }
        EXPECT_GT(afterFirst, 40 * 300 * 8);
        for (size_t k = 0; k < bricks.size(); ++k) {
            Formed back = readBack(bricks[k]);
            ASSERT_EQ(back.matrix, latest[k].matrix) << k;
            ASSERT_EQ(back.points, latest[k].points) << k;
        }
        // A copy carries the same positions but owns none of them: its new record goes
        // elsewhere and the original's stays as it was.
        TestElement copy = bricks[0];
        copy.element.nodes = copy.nodes.data();
        copy.nodes[6].coordinates[2] = 2.0;
        Formed copied = form(copy, 24);
        EXPECT_NE(copy.element.matrixPosition, bricks[0].element.matrixPosition);
        EXPECT_EQ(readBack(bricks[0]).matrix, latest[0].matrix);
        EXPECT_EQ(readBack(copy).matrix, copied.matrix);
    }
}

}  // namespace
