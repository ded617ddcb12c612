// Another model file merged into the open model: a part imported over itself adds only its
// load sets, placement scales then offsets, element loads arrive without their objects,
// and a refused file leaves the open model saving the same bytes.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/load_combinations.h"
#include "exchange/imported_tables.h"
#include "exchange/text_mesh_model.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "tests/model/saved_bytes.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Appends a unit cube with its low corner at (x, 0, 0) as one eight-node volume element. The
// corners are always new nodes, even if another cube already has one at the same place, and the
// property number also serves as the group.
void addCube(TextMesh& mesh, double x, int32_t property) {
    // Taken before the corners are appended, so the element refers to its own nodes: the second
    // cube of a mesh starts at 8 and uses 8 to 15.
    int32_t first = (int32_t)mesh.nodes.size();
    // The corners run round the face at z = 0 and then round the face at z = 1 in the same order,
    // so corner k + 4 lies directly above corner k.
    const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& c : corners) mesh.nodes.push_back({x + c[0], c[1], c[2]});
    TextMeshElement e;
    e.group = property;
    e.property = property;
    for (int k = 0; k < 8; ++k) e.nodes.push_back(first + k);
    mesh.volumes.push_back(e);
}

// Linear search over the open model's nodes; returns the first match, or null when no node lies
// there. The tests use the null to prove that a position is unoccupied.
Node* nodeAt(double x, double y, double z) {
    const double c[3] = {x, y, z};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (isSamePoint(modelTables.nodeTable[i]->coordinates, c, 1e-9)) return modelTables.nodeTable[i];
    return nullptr;
}

// The defaulted comparison covers all eight counts, so a single check shows whether an import
// changed the size of any of these tables.
struct TableCounts {
    int32_t nodes, points, curves, surfaces, volumes;
    int16_t propertySets, boundarySets, loadSets;
    bool operator==(const TableCounts&) const = default;
};

// The values are matched to the members by position, so their order has to follow the declaration
// of TableCounts.
TableCounts countTables() {
    const ModelTables& t = modelTables;
    const AttributeSetTables& a = attributeSetTables;
    return {t.nodeCount, t.pointCount, t.curveCount, t.surfaceMeshCount, t.volumeMeshCount,
            a.propertySetCount, a.boundarySetCount, a.loadSetCount};
}

class PartMerge : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        // The test's name is part of the folder, so tests of this fixture do not overwrite each
        // other's part.mtr.
        folder = testSettingsFolder() + "/imported-tables-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
        part = folder + "/part.mtr";
    }
    // Two unit cubes of property numbers 3 and 1, a boundary set on the origin's node and a
    // load set on two nodes, saved as the part.
    void buildAndSavePart() {
        TextMesh mesh;
        // The cubes span x from 0 to 1 and from 3 to 4, so they share no corner and the part holds
        // 16 nodes.
        addCube(mesh, 0, 3);
        addCube(mesh, 3, 1);
        TextMeshImportChoices choices;
        choices.layout.propertyNumbers = true;
        addTextMeshToModel(mesh, choices);
        BoundarySet* fixed = appendBoundarySet();
        nodeAt(0, 0, 0)->boundarySet = fixed;
        LoadSet* load = appendLoadSet();
        load->objectKind = loadObjectNodes;
        // One loaded node from each cube, so that an import has to find the right node in both of
        // them.
        appendLoadSetObject(load, nodeAt(1, 1, 1));
        appendLoadSetObject(load, nodeAt(4, 1, 1));
        ASSERT_TRUE(saveModelToPath(part.c_str()));
    }
    std::string folder, part;
};

TEST_F(PartMerge, APartImportedTwiceAddsOnlyItsLoadSetsOnTheModelsOwnNodes) {
    buildAndSavePart();
    // The open model is the part as read from its file.
    ASSERT_TRUE(readModelFile(part.c_str()));
    const TableCounts before = countTables();
    ASSERT_EQ(before.volumes, 2);
    ASSERT_EQ(before.propertySets, 2);
    // The second pass imports over a model that already went through one merge, which must not
    // make the nodes or sets look new.
    for (int pass = 1; pass <= 2; ++pass) {
        ASSERT_TRUE(importModelPartFile(part.c_str())) << pass;
        const ImportMergeCounts& merged = lastImportMerge();
        EXPECT_EQ(merged.nodesAdded, 0);
        // Two cubes of eight corners, all found in the open model.
        EXPECT_EQ(merged.nodesReused, 16);
        EXPECT_EQ(merged.volumesAdded + merged.surfacesAdded + merged.curvesAdded + merged.pointsAdded, 0);
        EXPECT_EQ(merged.setsAdded, 0);
        EXPECT_EQ(merged.loadSetsAdded, 1);
        TableCounts after = countTables();
        EXPECT_EQ(after.loadSets, before.loadSets + pass);
        // The load sets were checked just above; putting the old count back lets the comparison
        // judge the other seven counts alone.
        after.loadSets = before.loadSets;
        EXPECT_TRUE(after == before) << pass;
        // after.loadSets holds the count from before the loop again, here 1, so the index is 1 in
        // the first pass and 2 in the second: the set this pass appended.
        const LoadSet* added = attributeSetTables.loadSetTable[after.loadSets + pass - 1];
        ASSERT_EQ(added->objectCount, 2);
        // Compares pointers, not coordinates: the load must hold the open model's own node and not
        // a copy at the same place.
        EXPECT_EQ(added->objects[0], nodeAt(1, 1, 1));
        EXPECT_EQ(added->objects[1], nodeAt(4, 1, 1));
    }
    // The merged model still saves and reads back whole.
    const std::string again = folder + "/again.mtr";
    ASSERT_TRUE(saveModelToPath(again.c_str()));
    startFreshModel();
    ASSERT_TRUE(readModelFile(again.c_str()));
    EXPECT_EQ(modelTables.volumeMeshCount, 2);
    // The part's own load set and one from each of the two passes.
    EXPECT_EQ(attributeSetTables.loadSetCount, 3);
}

TEST_F(PartMerge, PlacementScalesThenOffsetsAndAnEmptyModelTakesEverything) {
    buildAndSavePart();
    // Counted while the part is still the open model, since the fresh model started next empties
    // the tables.
    const TableCounts part_ = countTables();
    startFreshModel();
    const double offset[3] = {10, 0, 0};
    // The order of the two steps shows in the result: offsetting first would take (1,1,1) to 2 *
    // (11,1,1) = (22,2,2) instead of (12,2,2).
    ASSERT_TRUE(importModelPartFile(part.c_str(), 2.0, offset));
    // (1,1,1) -> 2 * (1,1,1) + (10,0,0)
    EXPECT_NE(nodeAt(12, 2, 2), nullptr);
    EXPECT_NE(nodeAt(18, 2, 2), nullptr);   // (4,1,1) of the second cube
    EXPECT_EQ(nodeAt(1, 1, 1), nullptr);
    EXPECT_EQ(nodeAt(0, 0, 0), nullptr);
    // Asserted rather than expected because the next line reads through the pointer.
    ASSERT_NE(nodeAt(10, 0, 0), nullptr);
    EXPECT_NE(nodeAt(10, 0, 0)->boundarySet, nullptr);
    const ImportMergeCounts& merged = lastImportMerge();
    EXPECT_EQ(merged.nodesReused + merged.pointsReused + merged.curvesReused, 0);
    EXPECT_EQ(merged.nodesAdded, 16);
    TableCounts now = countTables();
    EXPECT_TRUE(now == part_);
    // The smallest x of the part is 0, which lands on 2 * 0 + 10 = 10. This shows that the points
    // are placed too, not only the nodes; the slack allows for rounding.
    for (int32_t i = 0; i < modelTables.pointCount; ++i)
        EXPECT_GE(modelTables.pointTable[i]->coordinates[0], 10.0 - 1e-12);
}

// If an imported set were compared with those brought in just before it, the second of the equal
// sets would be reused and the count would be 1 instead of 2.
TEST_F(PartMerge, EqualImportedSetsAreBothAppendedAndElementLoadsArriveEmptyWithOneNotice) {
    TextMesh mesh;
    addCube(mesh, 0, 1);
    TextMeshImportChoices choices;
    addTextMeshToModel(mesh, choices);
    appendBoundarySet();
    appendBoundarySet();   // two equal sets
    LoadSet* onElements = appendLoadSet();
    onElements->objectKind = loadObjectVolumeElements;
    appendLoadSetObject(onElements, modelTables.volumeMeshTable[0]->elements[0]);
    const int16_t partSets = attributeSetTables.boundarySetCount;
    ASSERT_TRUE(saveModelToPath(part.c_str()));
    startFreshModel();
    ASSERT_EQ(attributeSetTables.boundarySetCount, 0);
    ReportRecorder recorder;
    ASSERT_TRUE(importModelPartFile(part.c_str(), 1.0, nullptr));
    EXPECT_EQ(attributeSetTables.boundarySetCount, partSets);
    EXPECT_EQ(lastImportMerge().setsReused, 0);
    ASSERT_EQ(attributeSetTables.loadSetCount, 1);
    // The load set itself arrives, only its list of objects is empty.
    EXPECT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 0);
    int shown = 0;
    // Adds 1 for each notice with exactly this text, so other notices do not disturb the count.
    for (const std::string& text : recorder.notices()) shown += text == "Load assigned to element cannot be imported.";
    EXPECT_EQ(shown, 1);
}

TEST_F(PartMerge, LoadCombinationsGainAColumnForEveryImportedLoadSet) {
    buildAndSavePart();
    ASSERT_TRUE(readModelFile(part.c_str()));
    // Added while the model has one load set, so the import that follows has to widen a
    // combination that already exists. Index 1 in the checks below is the imported set.
    LoadCombination* general = addLoadCombination();
    ASSERT_NE(general, nullptr);
    ASSERT_TRUE(importModelPartFile(part.c_str()));
    ASSERT_EQ(attributeSetTables.loadSetCount, 2);
    // At least as many columns as load sets; spare columns are allowed.
    EXPECT_GE(general->columnCount, attributeSetTables.loadSetCount);
    EXPECT_EQ(general->loadSetUsed[1], 0);       // a new set is not used
    EXPECT_DOUBLE_EQ(general->loadSetFactors[1], 1.0);
}

TEST_F(PartMerge, ARefusedFileLeavesTheOpenModelSavingTheSameBytes) {
    buildAndSavePart();
    const std::string whole = readWholeFile(part);
    const std::string cut = folder + "/cut.mtr", text = folder + "/text.mtr";
    // Half of the real bytes: it begins like a valid model file and ends too early, unlike the
    // text file, which is wrong from its start.
    std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::ofstream(text, std::ios::binary) << "not a model\n";
    const std::string first = folder + "/first.mtr", second = folder + "/second.mtr";
    // Saved before the refused imports and compared with a second save after them, so any trace
    // they leave in the saved data shows as a difference.
    ASSERT_TRUE(saveModelToPath(first.c_str()));
    for (const std::string& refused : {cut, text}) EXPECT_FALSE(importModelPartFile(refused.c_str())) << refused;
    {
        ReportRecorder recorder;
        EXPECT_FALSE(importModelPartFile((folder + "/missing.mtr").c_str()));
        EXPECT_EQ(recorder.notices().size(), 1u);
    }
    ASSERT_TRUE(saveModelToPath(second.c_str()));
    // The two saves happen at different moments, so their save times are taken out before
    // comparing. Testing the comparison as a bool keeps a failure from printing both files.
    EXPECT_TRUE(withoutSaveTime(readWholeFile(first)) == withoutSaveTime(readWholeFile(second)));
}

}  // namespace
