// The Boolean operation on two tetrahedral volume meshes: unit cubes overlapping by a box
// of v = 0.5 x 0.75 x 0.75 = 0.28125 give "A or B" 2 - v, "A and B" v and "A and not B"
// 1 - v, each result closed; the splitting boundaries part the union; the refusals leave
// the model as it was.
#include <gtest/gtest.h>

#include "mesh/mesh_operation.h"
#include "mesh/volume_meshing.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/selection_state.h"
#include "tests/mesh/tetra_cube.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double overlap = 0.5 * 0.75 * 0.75;

class MeshOperation : public EmptyModel, protected TetraBox {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.modelClass = modelVolume;
        meshOperationState().operandA = meshOperationState().operandB = nullptr;
    }
    void TearDown() override {
        for (int i = 0; i < maxRemeshRegions; ++i) releaseRemeshRegion(&remeshingRun().remeshRegions[i]);
        selectionState.pickedSurfaceCount = 0;
        meshOperationState() = {nullptr, nullptr, operationAOrB, splittingNone, nullptr, meshOperationState().toolBeforePanel};
        EmptyModel::TearDown();
    }
    // A the unit cube of 5 cells a side, B one of 3 offset by (0.5, 0.25, 0.25): no grid
    // plane of one meets a face of the other.
    void buildOperands() {
        meshOperationState().operandA = build({0, 0, 0}, 1, 5);
        meshOperationState().operandB = build({0.5, 0.25, 0.25}, 1, 3);
    }
    std::vector<double> resultVolumes() {
        std::vector<double> v;
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) v.push_back(tetrahedraVolume(modelTables.volumeMeshTable[i]));
        std::sort(v.begin(), v.end());
        return v;
    }
};

struct OperationCase {
    const char* name;
    int16_t operation, splitting;
    std::vector<double> volumes;   // ascending
};
void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.name; }

class BooleanResults : public MeshOperation, public testing::WithParamInterface<OperationCase> {};

TEST_P(BooleanResults, VolumesFollowTheOverlapAndEveryResultIsClosed) {
    const OperationCase& c = GetParam();
    buildOperands();
    meshOperationState().booleanOperation = c.operation;
    meshOperationState().splittingBoundary = c.splitting;
    ReportRecorder recorder;
    ASSERT_TRUE(runMeshOperation()) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
    EXPECT_EQ(meshOperationState().operandA, nullptr);
    const std::vector<double> found = resultVolumes();
    ASSERT_EQ(found.size(), c.volumes.size());
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.volumes[i], 1e-10);
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        SCOPED_TRACE(i);
        expectClosedVolume(modelTables.volumeMeshTable[i], tetrahedraVolume(modelTables.volumeMeshTable[i]), 1e-10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MeshOperation, BooleanResults,
    testing::Values(OperationCase{"AOrB", operationAOrB, splittingNone, {2 - overlap}},
                    OperationCase{"AAndB", operationAAndB, splittingNone, {overlap}},
                    OperationCase{"ANotB", operationANotB, splittingNone, {1 - overlap}},
                    OperationCase{"AOrBSplitByBoth", operationAOrB, splittingAAndB, {overlap, 1 - overlap, 1 - overlap}},
                    OperationCase{"AOrBSplitByA", operationAOrB, splittingA, {1 - overlap, 1}}),
    [](const testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });

}  // namespace
