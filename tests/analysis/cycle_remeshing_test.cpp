// The next cycle's mesh of an adaptive run on the curves of a quarter thick cylinder
// (a = 1, b = 2, plane strain, inner pressure, 3-node triangles): over five solutions
// the error measured with the Lame strains falls at every remeshing, the estimate stays
// within 0.7 to 1.5 of it, the supports and the pressure stay on their curves, and
// loads on elements are refused with their notice; Solve runs the cycles, stores the
// models the setting keeps and reads any of them back.
#include <gtest/gtest.h>

#include "analysis/drivers/adaptive_solution.h"
#include "analysis/recovery/energy_error_estimate.h"
#include "mesh/cycle_remeshing.h"
#include "model/buffered_file_stream.h"
#include "model/model_file_layout.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/file_primitives.h"
#include "tests/analysis/quarter_ring.h"
#include "tests/support/report_recorder.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class CycleRemeshing : public QuarterRing {
protected:
    void SetUp() override {
        QuarterRing::SetUp();
        analysisSettings.adaptiveAnalysis = 1;
    }
    void TearDown() override {
        analysisSettings.adaptiveAnalysis = 0;
        analysisSettings.adaptiveCycles = 0;
        analysisSettings.adaptiveByError = 0;
        setAdaptiveRemesher(nullptr);
        QuarterRing::TearDown();
    }
    // Solve runs the adaptive cycles as the settings say.
    void runCycles(int16_t cycles, uint8_t keptModels) {
        analysisSettings.adaptiveCycles = cycles;
        analysisSettings.intermediateModels = keptModels;
        setAdaptiveRemesher(remeshRegionsForNextCycle);
        solve();
    }
    static const ResultStepList& cycles() { return resultArea.resultStepCatalogue[adaptiveStepList]; }
    static std::vector<int32_t> storedOffsets() {
        return std::vector<int32_t>(cycles().offsets, cycles().offsets + cycles().count);
    }
};

TEST_F(CycleRemeshing, FiveSolutionsOfTheQuarterCylinderLowerTheErrorAgainstTheLameSolution) {
    Curve* inner = buildRing();
    std::vector<double> measured;
    std::vector<int32_t> sizes;
    for (int cycle = 0; cycle < 5; ++cycle) {
        SCOPED_TRACE(cycle);
        if (cycle > 0) ASSERT_TRUE(remeshRegionsForNextCycle());
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << ::testing::PrintToString(recorder.notices()) << recorder.logText();
        double error = measuredError(), estimate = lastEnergyErrorEstimate().errorPercent;
        measured.push_back(error);
        sizes.push_back(equations());
        EXPECT_GT(estimate / error, 0.7) << estimate << " % against " << error << " %";
        EXPECT_LT(estimate / error, 1.5) << estimate << " % against " << error << " %";
        // Every element keeps the property; the supports stay on the straight sides.
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        for (int32_t e = 0; e < surface->elementCount; ++e) ASSERT_EQ(surface->elements[e]->propertySet, set);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            bool onBottom = std::fabs(n->coordinates[1]) < 1e-9, onSide = std::fabs(n->coordinates[0]) < 1e-9;
            EXPECT_EQ(n->boundarySet, onBottom ? rollerY : onSide ? rollerX : nullptr)
                << n->coordinates[0] << ", " << n->coordinates[1];
        }
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        ASSERT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->objects[0], inner);
    }
    for (size_t k = 1; k < measured.size(); ++k) {
        EXPECT_LT(measured[k], measured[k - 1]) << k;
        EXPECT_GT(sizes[k], sizes[k - 1]) << k;
    }
    double slope = std::log(measured.back() / measured.front()) / std::log((double)sizes.back() / sizes.front());
    EXPECT_GT(slope, -0.7);
    EXPECT_LT(slope, -0.4);
}

TEST_F(CycleRemeshing, RegionLoadsFollowTheirRegionAndLoadsOnElementsAreRefused) {
    buildRing();
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    LoadSet* onElements = load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaceElements, {surface->elements[0]});
    LoadSet* onRegion = load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {surface});
    std::snprintf(surface->name, sizeof surface->name, "%s", "ring");
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ReportRecorder recorder;
    ASSERT_TRUE(remeshRegionsForNextCycle());
    EXPECT_EQ(recorder.notices(),
              std::vector<std::string>{"Load should be assigned to region instead of element for adaptive analysis"});
    EXPECT_EQ(onElements->objectCount, 0);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_EQ(onRegion->objectCount, 1);
    EXPECT_EQ(onRegion->objects[0], modelTables.surfaceMeshTable[0]);
    EXPECT_STREQ(modelTables.surfaceMeshTable[0]->name, "ring");
    solve();
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
}

TEST_F(CycleRemeshing, SolveRunsTheCyclesAndKeepsTheOriginalAndTheFinalModels) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    runCycles(4, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<int32_t> offsets = storedOffsets();
    ASSERT_EQ(offsets.size(), 4u);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], -1);
    EXPECT_EQ(offsets[2], -1);
    EXPECT_GT(offsets[3], 0);
    EXPECT_EQ(currentAdaptiveCycle(), 3);
    // The final mesh is current with its own results.
    const int32_t finalNodes = modelTables.nodeCount;
    EXPECT_GT(finalNodes, initialNodes);
    const double finalError = measuredError();

    ReportRecorder recorder;
    EXPECT_FALSE(showAdaptiveCycleModel(2));
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The model of this adaptive cycle is not stored."});
    EXPECT_EQ(modelTables.nodeCount, finalNodes);

    ASSERT_TRUE(showAdaptiveCycleModel(0));
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    EXPECT_GT(measuredError(), finalError);
    ASSERT_TRUE(showAdaptiveCycleModel(3));
    EXPECT_EQ(modelTables.nodeCount, finalNodes);
    EXPECT_NEAR(measuredError(), finalError, 1e-9 * finalError);
    // The read-back model keeps its supports and its pressure on the inner arc.
    ASSERT_EQ(attributeSetTables.loadSetCount, 1);
    EXPECT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);
    int32_t held = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) held += modelTables.nodeTable[i]->boundarySet != nullptr;
    EXPECT_GT(held, 0);
}

TEST_F(CycleRemeshing, EveryKeptCycleReadsBackWithAnErrorBelowTheOneBefore) {
    buildRing();
    runCycles(3, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<int32_t> offsets = storedOffsets();
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_GT(offsets[1], 0);
    EXPECT_GT(offsets[2], offsets[1]);
    double before = 1e30;
    for (int16_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(showAdaptiveCycleModel(c));
        double error = measuredError();
        EXPECT_LT(error, before);
        before = error;
        // The stored estimate is within the bounds the remeshing test sets against the Lame error.
        EXPECT_GT(cycles().stepValues[c] / error, 0.7);
        EXPECT_LT(cycles().stepValues[c] / error, 1.5);
    }
}

// A run's file past 4 GiB: the last cycle's model stored far behind the rest of the file,
// its results right behind its sections, reads back whole from there. The gap is a hole
// in a sparse file; the file is deleted after.
TEST_F(CycleRemeshing, ACycleModelStoredPastFourGigabytesReadsBackWithItsResults) {
    buildRing();
    runCycles(2, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(cycles().count, 2);
    ASSERT_GT(cycles().offsets[1], 0);
    const int32_t finalNodes = modelTables.nodeCount;
    const double finalError = measuredError();
    const std::string file = path();
    const int64_t near = cycles().offsets[1];
    int64_t nearEnd = 0, fileEnd = 0;
    {
        FILE* f = fopen(file.c_str(), "rb");
        ASSERT_TRUE(f);
        int64_t directory[sectionDirectoryCapacity];
        ASSERT_EQ(fseeko(f, near, SEEK_SET), 0);
        ASSERT_EQ(fread(directory, 8, sectionDirectoryCapacity, f), (size_t)sectionDirectoryCapacity);
        nearEnd = directory[slotResultArea];
        ASSERT_FALSE(getFileSize(f, &fileEnd));
        fclose(f);
    }
    ASSERT_GT(nearEnd, near);
    ASSERT_GT(fileEnd, nearEnd);

    // The current model is the last cycle's: stored again at far, its results copied behind it.
    const int64_t far = (int64_t{1} << 32) + 4096 + 8;
    int64_t farEnd = 0;
    ASSERT_TRUE(writeAdaptiveCycleModel(file.c_str(), 1, far, &farEnd));
    ASSERT_GT(farEnd, far);
    {
        FILE* source = fopen(file.c_str(), "rb");
        FILE* target = fopen(file.c_str(), "r+b");
        ASSERT_TRUE(source && target);
        ASSERT_TRUE(copyFileRange(source, target, nearEnd, farEnd, fileEnd - nearEnd));
        fclose(source);
        // The copied directory names the copied blocks.
        std::vector<int64_t> entries(resultArea.resultDirectorySize);
        ASSERT_EQ(fseeko(target, farEnd, SEEK_SET), 0);
        ASSERT_EQ(fread(entries.data(), 8, entries.size(), target), entries.size());
        for (int64_t& entry : entries)
            if (entry > 0) entry += farEnd - nearEnd;
        ASSERT_EQ(fseeko(target, farEnd, SEEK_SET), 0);
        ASSERT_EQ(fwrite(entries.data(), 8, entries.size(), target), entries.size());
        fclose(target);
    }
    resultArea.resultStepCatalogue[adaptiveStepList].offsets[1] = far;

    ASSERT_TRUE(showAdaptiveCycleModel(0));
    EXPECT_NE(modelTables.nodeCount, finalNodes);
    const bool read = showAdaptiveCycleModel(1);
    EXPECT_TRUE(read);
    if (read) {
        EXPECT_EQ(modelTables.nodeCount, finalNodes);
        EXPECT_GT(resultArea.resultDirectory[resultNodalValues], farEnd);
        EXPECT_NEAR(measuredError(), finalError, 1e-9 * finalError);
    }
    std::remove(file.c_str());
}

// The results shown after a run are the final cycle's, found through its model's section
// directory and its result directory: in a file of the other byte order both are read
// reversed. Here the two directories of the final cycle are turned to the other order in
// the run's file; the blocks they name stay as they are.
TEST_F(CycleRemeshing, TheFinalCycleIsShownThroughDirectoriesOfTheOtherByteOrder) {
    buildRing();
    runCycles(3, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(cycles().count, 3);
    ASSERT_EQ(currentAdaptiveCycle(), 2);
    const int64_t cycleStart = cycles().offsets[2];
    ASSERT_GT(cycleStart, 0);
    const int32_t entries = resultArea.resultDirectorySize;
    ASSERT_GT(entries, 0);
    int64_t shown[resultDirectoryCapacity];
    std::memcpy(shown, resultArea.resultDirectory, sizeof shown);
    ASSERT_GT(shown[resultNodalValues], cycleStart);
    const double finalError = measuredError();

    const std::string file = path();
    FILE* f = fopen(file.c_str(), "r+b");
    ASSERT_TRUE(f);
    auto reverseAt = [f](int64_t at, int32_t count) {
        std::vector<int64_t> words((size_t)count);
        ASSERT_EQ(fseeko(f, at, SEEK_SET), 0);
        ASSERT_EQ(fread(words.data(), 8, words.size(), f), words.size());
        reverseValueBytes(words.data(), count, 8);
        ASSERT_EQ(fseeko(f, at, SEEK_SET), 0);
        ASSERT_EQ(fwrite(words.data(), 8, words.size(), f), words.size());
    };
    int64_t sections[sectionDirectoryCapacity];
    ASSERT_EQ(fseeko(f, cycleStart, SEEK_SET), 0);
    ASSERT_EQ(fread(sections, 8, sectionDirectoryCapacity, f), (size_t)sectionDirectoryCapacity);
    const int64_t resultsAt = sections[slotResultArea];
    ASSERT_GT(resultsAt, cycleStart);
    reverseAt(cycleStart, sectionDirectoryCapacity);
    reverseAt(resultsAt, entries);
    fclose(f);

    // The view held another step's results before.
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    modelFileState.modelFileByteSwap = true;
    showCurrentCycleResults();
    modelFileState.modelFileByteSwap = false;
    for (int32_t i = 0; i < entries; ++i) EXPECT_EQ(resultArea.resultDirectory[i], shown[i]) << "entry " << i;
    EXPECT_NEAR(measuredError(), finalError, 1e-9 * finalError);
}

TEST_F(CycleRemeshing, AnErrorBelowTheTargetEndsTheRunAndOneCycleMeansNoRemeshing) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    analysisSettings.adaptiveByError = 1;
    analysisSettings.adaptiveErrorPercent = 99.0;
    runCycles(5, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(storedOffsets(), std::vector<int32_t>{0});
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    analysisSettings.adaptiveByError = 0;
    runCycles(1, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(storedOffsets(), std::vector<int32_t>{0});
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
}

}  // namespace

namespace {

// A square 4 by 4 of triangles about 1 across whose inside asks for a quarter of that size
// and whose sides keep theirs: the cuts inside follow the old mesh's sizes, so the middle's
// triangles have about the area of an equilateral triangle of the wanted size,
// sqrt(3) / 4 s^2, far below the old ones' (the cuts graded between the sides alone gave
// triangles larger than the old ones).
TEST_F(CycleRemeshing, TheCutsInsideTheRegionFollowTheSizesTheOldMeshAsks) {
    useKind(elementPlaneStrain);
    set = material(elementPlaneStrain, lame.E, lame.nu);
    Curve* sides[] = {line(0, 0, 4, 0, nullptr, 4), line(4, 0, 4, 4, nullptr, 4), line(4, 4, 0, 4, nullptr, 4),
                      line(0, 4, 0, 0, nullptr, 4)};
    int16_t shape = autoMeshElementShape;
    autoMeshElementShape = 1;
    ASSERT_TRUE(autoMeshCurves(sides, 4, true));
    autoMeshElementShape = shape;
    SurfaceMesh* old = lastAutoMeshedSurface;
    for (int32_t e = 0; e < old->elementCount; ++e) old->elements[e]->propertySet = set;
    auto middleArea = [] {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[0];
        double area = 0.0;
        int32_t count = 0;
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Node* const* n = s->elements[e]->nodes;
            double cx = (n[0]->coordinates[0] + n[1]->coordinates[0] + n[2]->coordinates[0]) / 3;
            double cy = (n[0]->coordinates[1] + n[1]->coordinates[1] + n[2]->coordinates[1]) / 3;
            if (std::fabs(cx - 2) > 1 || std::fabs(cy - 2) > 1) continue;
            area += 0.5 * std::fabs((n[1]->coordinates[0] - n[0]->coordinates[0]) * (n[2]->coordinates[1] - n[0]->coordinates[1]) -
                                    (n[2]->coordinates[0] - n[0]->coordinates[0]) * (n[1]->coordinates[1] - n[0]->coordinates[1]));
            ++count;
        }
        return count ? area / count : 0.0;
    };
    const double before = middleArea();
    // The wanted size at a node is its mean edge length times its ratio.
    std::vector<double> edges(modelTables.nodeCount, 0.0), uses(modelTables.nodeCount, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    for (int32_t e = 0; e < old->elementCount; ++e)
        for (int k = 0; k < 3; ++k) {
            const Node *a = old->elements[e]->nodes[k], *b = old->elements[e]->nodes[(k + 1) % 3];
            double l = std::hypot(a->coordinates[0] - b->coordinates[0], a->coordinates[1] - b->coordinates[1]);
            edges[a->index] += l, uses[a->index] += 1, edges[b->index] += l, uses[b->index] += 1;
        }
    double wanted = 0.0;
    int32_t inside = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        bool side = n->coordinates[0] < 1e-9 || n->coordinates[0] > 4 - 1e-9 || n->coordinates[1] < 1e-9 || n->coordinates[1] > 4 - 1e-9;
        n->sizeRatio = side ? 1.0 : 0.25;
        if (!side) wanted += 0.25 * edges[i] / uses[i], ++inside;
    }
    ASSERT_GT(inside, 0);
    wanted /= inside;
    ASSERT_TRUE(remeshRegionsForNextCycle());
    const double after = middleArea(), equilateral = std::sqrt(3.0) / 4 * wanted * wanted;
    // Within a factor of 3: the middle also holds the grading toward the coarser sides.
    EXPECT_LT(after, 3.0 * equilateral) << "old " << before << ", wanted size " << wanted;
    EXPECT_GT(after, 0.5 * equilateral) << "old " << before << ", wanted size " << wanted;
    EXPECT_LT(after, 0.25 * before);
}

}  // namespace

namespace {

// A run started from a model file of either byte order: the run's file holds every kept
// cycle, and a later session that opens it finds them in its adaptive list and reads each
// back whole, the final cycle's mesh with its own results.
class CycleFileOrder : public CycleRemeshing, public testing::WithParamInterface<bool> {
protected:
    static bool fileIsSwapped(const std::string& file) {
        FILE* f = fopen(file.c_str(), "rb");
        int32_t words[2] = {0, 0};
        bool read = f && fread(words, 4, 2, f) == 2;
        if (f) fclose(f);
        return read && words[1] != currentModelFileVersion;
    }
};

TEST_P(CycleFileOrder, ALaterSessionReadsEveryKeptCycleBackWithItsOwnResults) {
    const bool otherOrder = GetParam();
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    modelFileState.modelFileByteSwap = otherOrder;
    saveModel();
    ASSERT_EQ(fileIsSwapped(path()), otherOrder);
    clearModelTables();
    ASSERT_TRUE(readModelFile(path().c_str()));
    ASSERT_EQ(modelFileState.modelFileByteSwap, otherOrder);
    ASSERT_EQ(modelTables.nodeCount, initialNodes);
    runCycles(3, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(storedOffsets().size(), 3u);
    const int32_t finalNodes = modelTables.nodeCount;
    ASSERT_GT(finalNodes, initialNodes);
    const double finalError = measuredError();
    const std::vector<int32_t> offsets = storedOffsets();
    const std::vector<double> estimates(cycles().stepValues, cycles().stepValues + cycles().count);

    clearModelTables();
    ASSERT_TRUE(readModelFile(path().c_str()));
    EXPECT_EQ(storedOffsets(), offsets);
    ASSERT_TRUE(showAdaptiveCycleModel(0));
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    const double initialError = measuredError();
    EXPECT_GT(initialError, finalError);
    ReportRecorder recorder;
    EXPECT_FALSE(showAdaptiveCycleModel(1));
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The model of this adaptive cycle is not stored."});
    ASSERT_TRUE(showAdaptiveCycleModel(2));
    EXPECT_EQ(modelTables.nodeCount, finalNodes);
    EXPECT_NEAR(measuredError(), finalError, 1e-9 * finalError);
    // Each kept estimate against the error measured with the Lame strains.
    const double measured[] = {initialError, 0.0, finalError};
    for (int c : {0, 2}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(cycles().stepValues[c], estimates[c]);
        EXPECT_GT(estimates[c] / measured[c], 0.7);
        EXPECT_LT(estimates[c] / measured[c], 1.5);
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, CycleFileOrder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "OtherOrder" : "MachineOrder"; });

}  // namespace
