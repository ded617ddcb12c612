// Solved model files of the versions before 55 keep their results in layouts of their own:
// up to 33 a header and the directory right behind it, from 34 a short step header with
// bare step lists, up to 24 the offsets in the file header and the values bare. Each
// opens with the bar's stored displacements, u = P L / (E A) at the pulled end; a result
// area that cannot be read leaves the model open without results.
#include "tests/analysis/solved_model_fixture.h"
#include "tests/model/first_series_bytes.h"
#include "tests/model/old_body_bytes.h"

#include "tests/support/test_support.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/solver_status.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"

#include <cstring>
#include <fstream>

namespace {

// E A = 1920: the stretch 1/32 is exact in the floats the old files store.
const double E = 1.92e5, A = 0.01, L = 2.0, P = 30.0;

class OldResultAreas : public SolvedModel {
protected:
    void TearDown() override {
        writtenModelFileVersion = currentModelFileVersion;
        SolvedModel::TearDown();
    }
    // The bar fixed at one end and pulled at the other; its two nodes have two DOFs each.
    void buildBar() {
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *end = node(L, 0);
        Curve* bar = edge({fixed, end});
        PropertySet* set = material(elementTruss2d, E, 0.0);
        set->parameters.sectionArea[0] = A;
        bar->lineElements[0]->propertySet = set;
        fixed->boundarySet = support(3);
        end->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {end});
        // A solved model's file keeps the elements of its run.
        collectAnalysisElements();
    }
    // The stored solution in DOF order: the pulled end moved by u along x.
    static std::vector<float> stretchValues() { return {0.0f, 0.0f, (float)(P * L / (E * A)), 0.0f}; }

    // The bar saved as version 200, rewritten as the version with the stored solution.
    FirstSeriesBytes firstSeriesFile(int32_t version, bool otherOrder) {
        const std::string file = folder + "/source.mtr";
        writtenModelFileVersion = 200;
        modelFileState.modelFileByteSwap = otherOrder;   // a save keeps the order of the model's file
        EXPECT_TRUE(saveModelToPath(file.c_str()));
        writtenModelFileVersion = currentModelFileVersion;
        FirstSeriesBytes bytes;
        bytes.bytes = readWholeFile(file);
        bytes.otherOrder = otherOrder;
        EXPECT_EQ(bytes.version(), 200);
        EXPECT_TRUE(bytes.rewriteAsFirstSeries(version, 0, {{E, A, 0.0, 0.0}}));
        return bytes;
    }
    std::string put(const std::string& bytes, const std::string& name) {
        const std::string file = folder + "/" + name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        clearModelTables();
        resetModelFileState();
        return file;
    }
    // Opens the file without a message; the model holds results or not.
    static void open(const std::string& file) {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelTables.nodeCount, 2);
    }
    // The stored displacements of both nodes: none at the fixed end, u along x at the other.
    static void expectStoredStretch() {
        ASSERT_EQ(analysisSetup.solutionState, 2);
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count));
        ASSERT_EQ(count, 4);
        const double u = P * L / (E * A);
        for (int32_t i = 0; i < 2; i++) {
            const Node* n = modelTables.nodeTable[i];
            ASSERT_GE(n->firstDof, 0);
            ASSERT_LT(n->firstDof + 1, count);
            EXPECT_NEAR(getResultValue(n->firstDof), u * n->coordinates[0] / L, 1e-12 * u) << "node " << i;
            EXPECT_EQ(getResultValue(n->firstDof + 1), 0.0) << "node " << i;
        }
    }
};

// Versions 25 to 54 in either byte order, with and without the increments' step list
// (which versions before 30 cannot name): the directory is found behind each header, and
// the stored values give u = P L / (E A) without a solve.
TEST_F(OldResultAreas, FirstSeriesFilesOpenWithTheirStoredDisplacements) {
    struct Row {
        int32_t version;
        bool otherOrder;
        int32_t increments;
    };
    const Row rows[] = {{25, false, 0}, {28, true, 0},  {30, false, 2}, {33, true, 0},
                        {34, false, 0}, {44, false, 0}, {45, true, 0},  {54, false, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        TearDown();
        SetUp();
        buildBar();
        FirstSeriesBytes bytes = firstSeriesFile(row.version, row.otherOrder);
        const int32_t directory = bytes.appendOldResults(row.version, stretchValues(), row.increments);
        open(put(bytes.bytes, "solved-" + std::to_string(row.version) + ".mtr"));
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        EXPECT_EQ(modelFileState.modelFileByteSwap, row.otherOrder);
        expectStoredStretch();
        const ResultStepList& increments = resultArea.resultStepCatalogue[nonlinearStepList];
        ASSERT_EQ(increments.count, row.increments);
        for (int32_t i = 0; i < increments.count; i++) {
            EXPECT_EQ(increments.offsets[i], directory);
            EXPECT_EQ(increments.stepNumbers[i], i);
        }
        // Version 54 keeps the stored-run tables behind the step lists.
        EXPECT_EQ(stageTables.stageRunTable.entries[0].firstStageId, row.version == 54 ? 7 : 0);
    }
}

// A stage list of two stored stages: before 54 a length word of 0 gives it the stage
// table's length (three stages here), from 54 the word is its length.
TEST_F(OldResultAreas, AStageListOfNoLengthBefore54TakesTheStageTablesCount) {
    for (const int32_t version : {53, 54}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        buildBar();
        FirstSeriesBytes bytes = firstSeriesFile(version, false);
        const int32_t directory = bytes.appendOldResults(version, stretchValues(), 0, 2);
        const std::string file = put(bytes.bytes, "stages-" + std::to_string(version) + ".mtr");
        open(file);
        expectStoredStretch();
        stageTables.stageCount = 3;
        FILE* f = fopen(file.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        const bool read = readStepResultHeader(f, resultArea.resultAreaStart, resultArea.stepResultHeader);
        fclose(f);
        stageTables.stageCount = 0;
        ASSERT_TRUE(read);
        const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
        ASSERT_EQ(stages.count, version < 54 ? 3 : 2);
        EXPECT_EQ(stages.position, 2);
        EXPECT_EQ(stages.offsets[0], directory);
        EXPECT_EQ(stages.offsets[1], directory);
        if (version < 54) { EXPECT_EQ(stages.offsets[2], 0); }
    }
}

// Versions 18 and 24 name the stored groups in the file header; the values follow the
// model data bare, as floats.
TEST_F(OldResultAreas, OldBodyFilesOpenWithTheirStoredDisplacements) {
    for (const int32_t version : {18, 24}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        buildBar();
        OldBodyBytes image;
        image.version = version;
        image.propertyValues = {{E, A, 0.0, 0.0}};
        image.nodalValues = stretchValues();
        ASSERT_TRUE(image.write());
        open(put(image.bytes, "solved-body-" + std::to_string(version) + ".mtr"));
        ASSERT_EQ(modelFileState.modelFileVersion, version);
        expectStoredStretch();
    }
}

// Result areas that cannot be read: a step list longer than the file, a skipped block
// past its end, a step header of 45 without the magic, an old body's offset outside the
// file. The model opens as it is stored, without results.
TEST_F(OldResultAreas, ResultAreasThatCannotBeReadLeaveTheModelOpenWithoutResults) {
    struct Row {
        const char* name;
        int32_t version;
        size_t word;      // the header word damaged
        int32_t value;
    };
    const Row rows[] = {{"step list past the end", 30, 13, 1000000},
                        {"skipped block past the end", 44, 6, 30000},
                        {"no magic", 45, 29, 12345},
                        {"no directory size", 33, 3, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        buildBar();
        FirstSeriesBytes bytes = firstSeriesFile(row.version, false);
        const size_t area = bytes.bytes.size();
        bytes.appendOldResults(row.version, stretchValues());
        bytes.put32(area + 4 * row.word, row.value);
        open(put(bytes.bytes, "damaged.mtr"));
        EXPECT_EQ(analysisSetup.solutionState, 1);
        EXPECT_EQ(resultArea.resultDirectorySize, 0);
        int32_t count = 0;
        EXPECT_FALSE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count));
    }
    TearDown();
    SetUp();
    buildBar();
    OldBodyBytes image;
    image.propertyValues = {{E, A, 0.0, 0.0}};
    image.nodalValues = stretchValues();
    ASSERT_TRUE(image.write());
    int32_t outside = (int32_t)image.bytes.size() + 64;
    std::memcpy(&image.bytes[1 + 4 * 12], &outside, 4);
    open(put(image.bytes, "damaged-body.mtr"));
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(resultArea.resultDirectory[resultNodalValues], 0);
}

}  // namespace
