// Model files of versions 25 to 60, made from a version-200 file by rewriting its bytes the
// way those programs laid them out: each reads back with what those versions kept and the
// defaults for what they did not, and the bar in them solves to P L / (E A).
#include "tests/analysis/solved_model_fixture.h"
#include "tests/model/first_series_bytes.h"

#include "tests/support/test_support.h"

#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "graphics/views/stored_views.h"
#include "mesh/curve_division.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/result_area_reader.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <cstring>
#include <fstream>

namespace {

class FirstSeriesFiles : public SolvedModel {
protected:
    void TearDown() override {
        writtenModelFileVersion = currentModelFileVersion;
        writtenSurfaceMeshRecordVersion = surfaceMeshRecordWords;
        ElementOrder = 1;
        SolvedModel::TearDown();
    }
    // Saves the built model as version 200 and rewrites it as the version (the boundary
    // rows and old value lists as `rewriteAsFirstSeries` takes them).
    std::string saveAs(int32_t version, const std::vector<std::vector<double>>& oldLists = {},
                       int32_t boundaryRows = 0) {
        const std::string file = folder + "/first-series-" + std::to_string(version) + ".mtr";
        writtenModelFileVersion = 200;
        EXPECT_TRUE(saveModelToPath(file.c_str()));
        writtenModelFileVersion = currentModelFileVersion;
        FirstSeriesBytes bytes;
        bytes.bytes = readWholeFile(file);
        EXPECT_TRUE(bytes.rewriteAsFirstSeries(version, boundaryRows, oldLists));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.bytes;
        clearModelTables();
        resetModelFileState();
        return file;
    }
};

const int32_t firstSeriesVersions[] = {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                                       50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};

// A truss bar (E = 2e5, A = 0.01, L = 2) fixed at one end and pulled by P = 30 at the
// other, with a division point on its curve, an unused anchor set (a type above 13 that
// suits the plane analysis) and an unused moment load set: every version opens it with the words, types, kinds and records
// of its time, and the bar stretches by P L / (E A) (a solve writes its result blocks with
// the whole header, which the reader then takes, though the file's own blocks had four).
TEST_F(FirstSeriesFiles, ABarInEachVersionReadsItsRecordsAndSolvesToPLOverEA) {
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0;
    for (int32_t version : firstSeriesVersions) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *end = node(L, 0);
        Curve* bar = edge({fixed, end});
        bar->weights[0] = 2.5, bar->weights[1] = 3.5;
        bar->displayFlags[5] = bar->hideable = 0;
        bar->seedPoints = allocateArray<SeedPoint*>(1);
        bar->seedPoints[0] = createPointRecord();
        const double seed[3] = {0.75, 0.0, 0.0};
        std::memcpy(bar->seedPoints[0]->coordinates, seed, sizeof seed);
        bar->seedPointCount = 1;
        PropertySet* set = material(elementTruss2d, E, 0.0);
        set->parameters.sectionArea[0] = A;
        bar->lineElements[0]->propertySet = set;
        material(elementAnchor, 1.0e4, 0.3);
        fixed->boundarySet = support(3);
        end->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {end});
        load(loadNodalMoment, loadDirectionZ, 5.0, loadObjectNodes, {});
        std::strcpy(modelFileState.modelTitle, "a bar of the first series");
        // Option words 1 and 19 were kept by every version, 11 from 26, 20 from 31; the
        // seventh load-symbol scale from 27.
        std::memset(modelFileState.analysisOptionFlags, 0, sizeof modelFileState.analysisOptionFlags);
        for (int k : {1, 11, 19, 20}) modelFileState.analysisOptionFlags[k] = 1;
        analysisSetup.solverKind = solverSparse;
        double* symbols = modelFileState.storedAnalysisSettings.loadSymbolSettings;
        symbols[6] = 2.5, symbols[7] = 3.5, symbols[8] = 7.25, symbols[19] = 9.5;
        ElementOrder = 2;
        attributeSetTables.boundarySetTable[0]->localDirections = 1;
        BoundarySet saved[2] = {*attributeSetTables.boundarySetTable[0], *attributeSetTables.boundarySetTable[1]};
        const std::string propertyName = set->name, loadName = attributeSetTables.loadSetTable[0]->name;
        // Before 35 the truss's values lie in their positional list: E, A, unit weight,
        // expansion; the anchor kept none.
        const std::string file = saveAs(version, {{E, A, 0.0, 0.0}, {}});
        const int64_t resetCreation = modelFileState.modelCreationTime, resetSave = modelFileState.modelSaveTime;

        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelFileState.modelFileVersion, version);
        EXPECT_STREQ(modelFileState.modelTitle, version >= 60 ? "a bar of the first series" : "");
        if (version < 60) { EXPECT_EQ(modelFileState.modelCreationTime, resetCreation); }
        if (version < 60) { EXPECT_EQ(modelFileState.modelSaveTime, resetSave); }
        EXPECT_EQ(modelFileState.modelSummarySettings.elementOrder, version >= 57 ? 2 : 0);
        EXPECT_EQ(ElementOrder, version >= 57 ? 2 : 1);
        // Blocks of four words then; a solve writes them whole again.
        EXPECT_EQ(resultArea.resultBlockHeaderWordCount, version >= 60 ? resultBlockHeaderWords : 4);
        ASSERT_EQ(attributeSetTables.boundarySetCount, 2);
        for (int i = 0; i < 2; i++) {
            const BoundarySet* b = attributeSetTables.boundarySetTable[i];
            for (int k = 0; k < 6; k++) {
                EXPECT_EQ(b->dofFree[k], saved[i].dofFree[k]) << "set " << i << " direction " << k;
                EXPECT_EQ(b->dofValue[k], saved[i].dofValue[k]) << "set " << i << " direction " << k;
            }
            EXPECT_EQ(b->dofFree[6], version >= 52 ? saved[i].dofFree[6] : 1) << "set " << i;
            // Sets had no names before 43.
            EXPECT_STREQ(b->name, version >= 43 ? saved[i].name : "No Label") << "set " << i;
            EXPECT_EQ(b->localDirections, saved[i].localDirections) << "set " << i;
        }
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->name, version >= 43 ? propertyName : "No Label");
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->name, version >= 43 ? loadName : "No Label");
        // Before 44 the counts and switches lie in the old places of the header.
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
        // Before 31 the option switches stand in for the options and option words.
        const int16_t* flags = modelFileState.analysisOptionFlags;
        EXPECT_EQ(flags[1], 1);
        EXPECT_EQ(flags[11], version >= 26 ? 1 : 0);
        EXPECT_EQ(flags[19], 1);
        EXPECT_EQ(flags[20], version >= 31 ? 1 : 0);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.optionWords[0], solverSparse);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.optionWords[8], 1);
        const double* scales = modelFileState.storedAnalysisSettings.loadSymbolSettings;
        EXPECT_EQ(scales[6], version >= 27 ? 2.5 : 1.0);
        EXPECT_EQ(scales[7], version >= 27 ? 3.5 : 1.0);
        EXPECT_EQ(scales[8], 7.25);
        EXPECT_EQ(scales[19], 9.5);
        EXPECT_FALSE(analysisSettings.staged);

        ASSERT_EQ(attributeSetTables.propertySetCount, 2);
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->elementType, elementTruss2d);
        EXPECT_EQ(attributeSetTables.propertySetTable[1]->elementType, elementAnchor);
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->parameters.modulusX[0], E);
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->parameters.sectionArea[0], A);
        ASSERT_EQ(attributeSetTables.loadSetCount, 2);
        EXPECT_EQ(attributeSetTables.loadSetTable[1]->loadKind, loadNodalMoment);
        ASSERT_EQ(modelTables.curveCount, 1);
        const Curve* read = modelTables.curveTable[0];
        ASSERT_EQ(read->seedPointCount, 1);
        EXPECT_EQ(read->seedPoints[0]->coordinates[0], 0.75);
        EXPECT_EQ(read->weights[0], version >= 48 ? 2.5 : 1.0);
        EXPECT_EQ(read->weights[1], version >= 48 ? 3.5 : 1.0);
        EXPECT_EQ(read->next, nullptr);
        // No display bytes up to 45: the hidden curve comes back shown; the switches behind follow.
        EXPECT_EQ(read->displayFlags[5], version >= 46 ? 0 : 1);
        EXPECT_EQ(read->hideable, version >= 46 ? 0 : 1);
        EXPECT_TRUE(pendingCurveDisplayStored);
        ASSERT_EQ(modelTables.nodeCount, 2);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        expectBarEndStretchedBy(P * L / (E * A));
    }
}

// A load on the line element of the second segment of a two-segment chain: from 28 the
// record names the segment, and the load comes back on that element; before 28 it names
// no segment and refers to the head segment's element at the same place.
TEST_F(FirstSeriesFiles, ALineElementLoadFindsItsSegmentFrom28AndTheHeadBefore) {
    for (int32_t version : {25, 27, 28, 30, 31}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *middle = node(1, 0), *end = node(2, 0);
        Curve* head = edge({fixed, middle});
        Curve* tail = createCurveRecord();
        tail->kind = head->kind;
        tail->nodeCount = 2;
        tail->nodes = allocateArray<Node*>(2);
        tail->nodes[0] = middle, tail->nodes[1] = end;
        tail->lineElementCount = 1;
        tail->lineElements = allocateArray<Element*>(1);
        tail->lineElements[0] = createElementRecord(2, 1);
        tail->lineElements[0]->nodes[0] = middle, tail->lineElements[0]->nodes[1] = end;
        head->next = tail;
        PropertySet* set = material(elementTruss2d, 2.0e5, 0.0);
        head->lineElements[0]->propertySet = tail->lineElements[0]->propertySet = set;
        fixed->boundarySet = support(3);
        load(loadPointForce, loadDirectionY, -5.0, loadObjectLineElements, {tail->lineElements[0]});
        const std::string file = saveAs(version, {{2.0e5, 0.01, 0.0, 0.0}});
        if (HasFailure()) return;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelTables.curveCount, 1);
        const Curve* chain = modelTables.curveTable[0];
        ASSERT_NE(chain->next, nullptr);
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        ASSERT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->objects[0],
                  version >= 28 ? chain->next->lineElements[0] : chain->lineElements[0]);
    }
}

// A plane-stress strip (E = 1000, nu = 0.25, 2 x 1, two 8-node quadrilaterals of one
// surface mesh) fixed on its left edge and pulled by P = 30 on its right: the surface's
// header words, int16 before 42, read back, and the strip stretches uniformly,
// u = P x / E, v = -nu P y / E.
TEST_F(FirstSeriesFiles, AStripInTheNarrowAndWideSurfaceHeadsSolvesToItsUniformStretch) {
    const double E = 1000.0, nu = 0.25, P = 30.0, L = 2.0;
    for (int32_t version : {35, 41, 42, 44}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        buildPulledStrip(E, nu, P, L);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        writtenSurfaceMeshRecordVersion = 14;
        const std::string file = saveAs(version);
        writtenSurfaceMeshRecordVersion = surfaceMeshRecordWords;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        EXPECT_EQ(surface->elementCount, 2);
        EXPECT_EQ(surface->nodeCount, 13);
        expectStripStretchedUniformly(E, nu, P, L);
    }
}

// A staged bar of two stages, named, under gravity along Z, whose bar takes a stiffer
// set in stage 2: up to 42 the stages come back as "No Label", up to 40 with gravity
// along Y (the head held the count alone), up to 37 the bar keeps the set of its record
// in both stages; the lists that stages held up to 38 and 39 are passed over.
TEST_F(FirstSeriesFiles, TheStageSectionOfEachVersionKeepsWhatItHeld) {
    for (int32_t version : {37, 38, 39, 40, 41, 42, 43, 44}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *end = node(2, 0);
        Curve* bar = edge({fixed, end});
        PropertySet* own = material(elementTruss2d, 2.0e5, 0.0);
        PropertySet* stiffer = material(elementTruss2d, 4.0e5, 0.0);
        bar->lineElements[0]->propertySet = own;
        fixed->boundarySet = support(3);
        end->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, 30.0, loadObjectNodes, {end});
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        std::strcpy(stageTables.stageTable[0]->name, "dig");
        std::strcpy(stageTables.stageTable[1]->name, "build");
        ASSERT_NE(bar->lineElements[0]->stagePropertySets, nullptr);
        bar->lineElements[0]->stagePropertySets[1] = stiffer;
        analysisSettings.gravityDirection = 2;
        const std::string file = saveAs(version, {}, 2);
        if (HasFailure()) return;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_TRUE(analysisSettings.staged);
        ASSERT_EQ(stageTables.stageCount, 2);
        EXPECT_STREQ(stageTables.stageTable[0]->name, version >= 43 ? "dig" : "No Label");
        EXPECT_STREQ(stageTables.stageTable[1]->name, version >= 43 ? "build" : "No Label");
        EXPECT_EQ(analysisSettings.gravityDirection, version >= 41 ? 2 : 1);
        ASSERT_EQ(modelTables.curveCount, 1);
        const Element* element = modelTables.curveTable[0]->lineElements[0];
        ASSERT_NE(element, nullptr);
        ASSERT_NE(element->stagePropertySets, nullptr);
        const PropertySet* first = attributeSetTables.propertySetTable[0];
        const PropertySet* second = attributeSetTables.propertySetTable[1];
        // Up to 37 both stages hold the one set the element's record names.
        EXPECT_EQ(element->stagePropertySets[0], version >= 38 ? first : element->stagePropertySets[1]);
        EXPECT_EQ(element->stagePropertySets[1], version >= 38 ? second : element->propertySet);
        EXPECT_EQ(second->parameters.modulusX[0], 4.0e5);
        EXPECT_EQ(stageTables.stageTable[1]->curveCount, 1);
    }
}

// An orthotropic elastic-plastic plane-stress set (Ex 1000, Ey 500, nu 0.25, G 300, angle
// 15, t 0.1, yield 40, hardening 0.05, unit weight 18, expansion 1e-5): a version-49 file
// holds its values in the old layout of the type (Ex, Ey, nu, G, angle, t, then yield,
// hardening, unit weight and expansion), a version-50 file in the current one; both read
// back to the same fields.
TEST_F(FirstSeriesFiles, ValueListsBefore50AreReadInTheOldLayoutOfTheirType) {
    const double Ex = 1000, Ey = 500, nu = 0.25, G = 300, angle = 15, t = 0.1, yield = 40, hardening = 0.05;
    const double weight = 18, expansion = 1e-5;
    for (int32_t version : {49, 50}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *end = node(2, 0);
        Curve* bar = edge({fixed, end});
        bar->lineElements[0]->propertySet = material(elementTruss2d, 2.0e5, 0.0);
        fixed->boundarySet = support(3);
        PropertySet* plate = material(elementPlaneStress, Ex, nu, t, weight);
        plate->choiceFlag = 0;
        plate->materialModel = 3;
        PropertyParameters& p = plate->parameters;
        p.yieldStress[0] = yield, p.hardening[0] = hardening;
        p.modulusY[0] = Ey, p.shearModulusXY[0] = G, p.orthotropyAngle[0] = angle, p.thermalExpansion[0] = expansion;
        const std::string file = folder + "/values-" + std::to_string(version) + ".mtr";
        writtenModelFileVersion = 200;
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        writtenModelFileVersion = currentModelFileVersion;
        FirstSeriesBytes bytes;
        bytes.bytes = readWholeFile(file);
        ASSERT_TRUE(bytes.rewriteAsFirstSeries(version));
        if (version < 50) {
            const double old[30] = {Ex, Ey, nu, G, angle, t, yield, hardening, weight, expansion};
            std::memcpy(&bytes.bytes[bytes.headAt(bytes.recordAt(1)) + 60], old, sizeof old);
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.bytes;
        clearModelTables();
        resetModelFileState();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(attributeSetTables.propertySetCount, 2);
        const PropertySet* read = attributeSetTables.propertySetTable[1];
        EXPECT_EQ(read->choiceFlag, 0);
        EXPECT_EQ(read->materialModel, 3);
        const PropertyParameters& r = read->parameters;
        EXPECT_EQ(r.modulusX[0], Ex);
        EXPECT_EQ(r.modulusY[0], Ey);
        EXPECT_EQ(r.poissonXY[0], nu);
        EXPECT_EQ(r.shearModulusXY[0], G);
        EXPECT_EQ(r.orthotropyAngle[0], angle);
        EXPECT_EQ(r.thickness[0], t);
        EXPECT_EQ(r.yieldStress[0], yield);
        EXPECT_EQ(r.hardening[0], hardening);
        EXPECT_EQ(r.unitWeight[0], weight);
        EXPECT_EQ(r.thermalExpansion[0], expansion);
    }
}

}  // namespace
