// Model files of versions 14 to 24, written from the tables as those programs laid them
// out (no magic, one body of records): each version opens with what its records kept and
// solves to the closed form; damaged ones are refused and the open model stays.
#include "tests/analysis/field_models.h"
#include "tests/model/old_body_bytes.h"

#include "tests/support/test_support.h"

#include "analysis/solvers/solver_status.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/loads.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "graphics/views/stored_views.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

class OldBodyFiles : public FieldModel {
protected:
    // Writes the tables as the version and empties them, as the user's open model would be
    // replaced; the image is kept for the damaged variants.
    std::string writeAs(OldBodyBytes& image, int32_t version, bool otherOrder) {
        image.version = version;
        image.otherOrder = otherOrder;
        EXPECT_TRUE(image.write());
        const std::string file = folder + "/old-body-" + std::to_string(version) + ".mtr";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << image.bytes;
        clearModelTables();
        resetModelFileState();
        return file;
    }
    static void putFile(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The bytes written to the file are refused with the damaged-header notice alone.
    static void expectRefusedAsDamaged(const std::string& file, const std::string& bytes) {
        putFile(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
    }
};

struct VersionRow {
    int32_t version;
    bool otherOrder;
};
const VersionRow bodyVersions[] = {{18, false}, {19, false}, {20, false}, {21, false}, {21, true},
                                   {22, false}, {23, false}, {24, false}, {24, true},  {22, true}};

// A truss bar (E = 2e5, A = 0.01, L = 2) fixed at one end and pulled by P = 30 at the
// other on a roller: each version reads its switches, counts, sets, curve with its line
// element, element list, view and load record, and the bar stretches by P L / (E A). A
// version-21 file of the other byte order keeps its body in little-endian order.
TEST_F(OldBodyFiles, ABarInEachVersionReadsItsRecordsAndSolvesToPLOverEA) {
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0;
    for (const VersionRow& row : bodyVersions) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *end = node(L, 0);
        end->extraValue = 4.5;
        Curve* bar = edge({fixed, end});
        bar->geometry[0][0] = 1.0, bar->geometry[2][2] = -1.0, bar->geometryValues[1] = 0.125;
        PropertySet* set = material(elementTruss2d, E, 0.0);
        set->parameters.sectionArea[0] = A;
        bar->lineElements[0]->propertySet = set;
        BoundarySet* held = support(3);
        fixed->boundarySet = held;
        end->boundarySet = support(2);
        held->localDirections = 1;
        held->dofFree[2] = 0;
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {end});
        OldBodyBytes image;
        image.propertyValues = {{E, A, 0.0, 0.0}};
        image.solverSetting = solverSparse;
        image.optionFlags[1] = image.optionFlags[19] = 1;
        image.symbolScales[0] = 2.0, image.symbolScales[6] = 7.25, image.symbolScales[7] = 9.5;
        image.scheme[0] = 2, image.scheme[4] = 3;
        const std::string file = writeAs(image, row.version, row.otherOrder);

        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.optionWords[0], solverSparse);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.optionWords[8], 3);
        EXPECT_EQ(modelFileState.analysisOptionFlags[1], 1);
        EXPECT_EQ(modelFileState.analysisOptionFlags[19], 1);
        // The seventh and eighth scales came later: the values stood two places earlier.
        const double* scales = modelFileState.storedAnalysisSettings.loadSymbolSettings;
        EXPECT_EQ(scales[0], 2.0);
        EXPECT_EQ(scales[6], 1.0);
        EXPECT_EQ(scales[7], 1.0);
        EXPECT_EQ(scales[8], 7.25);
        EXPECT_EQ(scales[9], 9.5);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.integrationScheme[0], 2);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.integrationScheme[8], 3);
        ASSERT_TRUE(modelViewPending);
        EXPECT_EQ(pendingModelView.zoom, 1.5);
        EXPECT_EQ(pendingModelView.pans[0], 12.0);
        EXPECT_EQ(pendingModelView.pans[1], -3.0);
        EXPECT_EQ(pendingModelView.gridPitch, 5);

        ASSERT_EQ(modelTables.nodeCount, 2);
        EXPECT_EQ(modelTables.nodeTable[1]->coordinates[0], L);
        // Node reals came with 23.
        EXPECT_EQ(modelTables.nodeTable[1]->extraValue, row.version >= 23 ? 4.5 : 0.0);
        ASSERT_EQ(attributeSetTables.boundarySetCount, 2);
        const BoundarySet* readHeld = attributeSetTables.boundarySetTable[0];
        EXPECT_EQ(modelTables.nodeTable[0]->boundarySet, readHeld);
        EXPECT_EQ(readHeld->dofFree[0], 0);
        EXPECT_EQ(readHeld->dofFree[1], 0);
        EXPECT_EQ(attributeSetTables.boundarySetTable[1]->dofFree[0], 1);
        EXPECT_EQ(attributeSetTables.boundarySetTable[1]->dofFree[1], 0);
        // The option word came with 16; up to 18 a set kept the DOFs of a node only.
        EXPECT_EQ(readHeld->localDirections, 1);
        EXPECT_EQ(readHeld->dofFree[2], row.version <= 18 ? 1 : 0);
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        const PropertySet* readSet = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(readSet->elementType, elementTruss2d);
        EXPECT_EQ(readSet->parameters.modulusX[0], E);
        EXPECT_EQ(readSet->parameters.sectionArea[0], A);
        ASSERT_EQ(modelTables.curveCount, 1);
        const Curve* read = modelTables.curveTable[0];
        ASSERT_EQ(read->lineElementCount, 1);
        EXPECT_EQ(read->next, nullptr);
        EXPECT_EQ(read->geometry[0][0], 1.0);
        EXPECT_EQ(read->geometry[2][2], -1.0);
        EXPECT_EQ(read->geometryValues[1], 0.125);
        // Curves kept a boundary set from 22.
        EXPECT_EQ(read->boundarySet, nullptr);
        ASSERT_EQ(modelTables.elementCount, 1);
        EXPECT_EQ(modelTables.elementTable[0], read->lineElements[0]);
        EXPECT_EQ(modelTables.elementTable[0]->propertySet, readSet);
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->loadKind, loadNodalForce);
        ASSERT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->objects[0], modelTables.nodeTable[1]);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->values[0], P);
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        expectBarEndStretchedBy(P * L / (E * A));
    }
}

// The same bar in the oldest bodies, each version with what its records kept: 16-bit
// counts up to 12 (with two coordinates a point where the row says so, and the values
// per property set), no settings reals before 7, no integration scheme before 8, the
// entity and result-step words not kept before 9 and 11, short node, curve and element
// heads and a 16-bit element list up to 11, no element list in 12 and 13 (the bar's
// element comes without its set, as the user then assigns it), four-word load records
// before 6 and a fifth load value up to 6. Sets of these files take the analysis kind as
// their type: the model is a plane truss. Every row stretches by P L / (E A).
TEST_F(OldBodyFiles, ABarInTheOldestBodiesReadsWhatEachVersionKeptAndSolvesToPLOverEA) {
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0;
    struct Row {
        int32_t version;
        bool otherOrder;
        int16_t coordinates;
    };
    const Row rows[] = {{5, false, 3}, {6, true, 3}, {7, false, 2}, {8, false, 3}, {9, true, 3},
                        {10, false, 3}, {11, false, 2}, {11, true, 3}, {12, false, 2}, {12, true, 3}, {13, false, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : "") + ", " +
                     std::to_string(row.coordinates) + " coordinates");
        TearDown();
        SetUp();
        useKind(elementTruss2d);
        Node *fixed = node(0, 0), *end = node(L, 0);
        Curve* bar = edge({fixed, end});
        bar->geometry[0][0] = 1.0, bar->geometryValues[1] = 0.125;
        PropertySet* set = material(elementTruss2d, E, 0.0);
        set->parameters.sectionArea[0] = A;
        bar->lineElements[0]->propertySet = set;
        bar->lineElements[0]->markWord = 3;
        fixed->boundarySet = support(3);
        end->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {end});
        OldBodyBytes image;
        image.coordinateCount = row.coordinates;
        image.propertyValues = {{E, A, 0.0, 0.0}};
        // The output switches of the model: the displacements among them.
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        image.symbolScales[0] = 2.0;
        image.scheme[0] = 2, image.scheme[4] = 3;
        const std::string file = writeAs(image, row.version, row.otherOrder);

        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        const int32_t v = row.version;
        ASSERT_EQ(modelFileState.modelFileVersion, v);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementTruss2d);
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->elementType, elementTruss2d);
        EXPECT_EQ(analysisSetup.CoordinateCount, 3);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.loadSymbolSettings[0] == 2.0, v >= 7);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.integrationScheme[8] == 3, v >= 8);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.optionWords[8], v >= 11 ? 3 : 1);
        ASSERT_TRUE(modelViewPending);
        EXPECT_EQ(pendingModelView.zoom, 1.5);
        EXPECT_EQ(pendingModelView.pans[0], 12.0);
        EXPECT_EQ(pendingModelView.pans[1], -3.0);

        ASSERT_EQ(modelTables.nodeCount, 2);
        EXPECT_EQ(modelTables.nodeTable[1]->coordinates[0], L);
        EXPECT_EQ(modelTables.nodeTable[1]->coordinates[2], 0.0);
        ASSERT_EQ(attributeSetTables.boundarySetCount, 2);
        EXPECT_EQ(modelTables.nodeTable[0]->boundarySet, attributeSetTables.boundarySetTable[0]);
        EXPECT_EQ(modelTables.nodeTable[1]->boundarySet, attributeSetTables.boundarySetTable[1]);
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        const PropertySet* readSet = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(readSet->itemCount, 4);
        EXPECT_EQ(readSet->parameters.modulusX[0], E);
        EXPECT_EQ(readSet->parameters.sectionArea[0], A);
        ASSERT_EQ(modelTables.curveCount, 1);
        const Curve* read = modelTables.curveTable[0];
        ASSERT_EQ(read->nodeCount, 2);
        EXPECT_EQ(read->nodes[1], modelTables.nodeTable[1]);
        EXPECT_EQ(read->fieldSetA, nullptr);
        EXPECT_EQ(read->geometry[0][0], 1.0);
        EXPECT_EQ(read->geometryValues[1], 0.125);
        ASSERT_EQ(read->lineElementCount, 1);
        Element* element = read->lineElements[0];
        EXPECT_EQ(element->markWord, 3);
        EXPECT_EQ(element->nodes[1], modelTables.nodeTable[1]);
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        ASSERT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->objects[0], modelTables.nodeTable[1]);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->values[0], P);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->values[3], 0.0);
        if (v <= 11) {
            ASSERT_EQ(modelTables.elementCount, 1);
            EXPECT_EQ(modelTables.elementTable[0], element);
            EXPECT_EQ(element->propertySet, readSet);
        } else {
            EXPECT_EQ(modelTables.elementCount, 0);
            EXPECT_EQ(element->propertySet, nullptr);
            element->propertySet = attributeSetTables.propertySetTable[0];
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        expectBarEndStretchedBy(P * L / (E * A));
    }
}

// A strip of two eight-node quadrilaterals in a surface mesh, pulled at its end by loads
// of several nodes (one record a node in these files): the mesh's node list is the nodes
// its elements use in node-table order, the set is isotropic (before 18 its six values
// alone, of the analysis kind's type), and the strip stretches uniformly, u = P x / E,
// v = -nu P y / E.
TEST_F(OldBodyFiles, AStripInASurfaceMeshTakesTheNodesOfItsElementsAndStretchesUniformly) {
    const double E = 1000.0, nu = 0.25, P = 6.0, L = 2.0;
    for (const VersionRow& row : {VersionRow{5, false}, VersionRow{11, true}, VersionRow{12, false}, VersionRow{13, true},
                                  VersionRow{14, false}, VersionRow{15, false}, VersionRow{17, true},
                                  VersionRow{18, false}, VersionRow{21, false}, VersionRow{24, true}}) {
        SCOPED_TRACE(row.version);
        TearDown();
        SetUp();
        buildPulledStrip(E, nu, P, L);
        OldBodyBytes image;
        image.propertyValues = {{E, E, nu, 1.0, 0.0, 0.0}};
        // The output switches of the model: the displacements among them.
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        const std::string file = writeAs(image, row.version, row.otherOrder);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        const SurfaceMesh* strip = modelTables.surfaceMeshTable[0];
        ASSERT_EQ(strip->elementCount, 2);
        ASSERT_EQ(strip->nodeCount, 13);
        for (int32_t i = 0; i < 13; i++) EXPECT_EQ(strip->nodes[i], modelTables.nodeTable[i]) << i;
        EXPECT_EQ(attributeSetTables.loadSetCount, 3);
        // The sets of these files knew no orthotropy.
        const PropertySet* set = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(set->choiceFlag, 1);
        EXPECT_EQ(set->elementType, elementPlaneStress);
        EXPECT_EQ(set->parameters.poissonXY[0], nu);
        EXPECT_EQ(set->parameters.thickness[0], 1.0);
        // 12 and 13 keep no element list: the elements take the set as the user assigns it.
        for (int32_t e = 0; e < strip->elementCount; e++) {
            EXPECT_EQ(strip->elements[e]->propertySet == set, row.version <= 11 || row.version >= 14) << e;
            strip->elements[e]->propertySet = attributeSetTables.propertySetTable[0];
        }
        expectStripStretchedUniformly(E, nu, P, L);
    }
}

// The strip written as the programs before version 5 laid out their files: the kind and
// counts in line (raw 16-bit words, no settings or integration scheme), curves without
// line elements or third direction vector and their three reals in the order second,
// first, third, the fifth load value the set's own; version 2 with its view in the body
// (either form), its meshes' stored node lists (here in reverse order), the sets of its
// mesh elements and, without the element list (header word 7 is 0), the list made from
// the meshes. Every row stretches uniformly: u = P x / E, v = -nu P y / E, so the end
// moves by P L / (E A).
TEST_F(OldBodyFiles, TheBodiesBeforeVersion5ReadTheirCountsCurvesViewAndMeshesAndStretchTheStrip) {
    const double E = 1000.0, nu = 0.25, P = 6.0, L = 2.0;
    struct Row {
        int32_t version;
        bool otherOrder;
        int16_t coordinates;
        int16_t viewPitch;
        bool listStored;
    };
    const Row rows[] = {{2, false, 3, 5, true}, {2, true, 2, 0, false}, {2, false, 3, 0, true},
                        {3, false, 3, 5, true}, {3, true, 2, 5, true},  {4, false, 3, 5, true}, {4, true, 3, 5, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order, " : ", ") +
                     std::to_string(row.coordinates) + " coordinates, pitch " + std::to_string(row.viewPitch) +
                     (row.listStored ? "" : ", no element list"));
        TearDown();
        SetUp();
        buildPulledStrip(E, nu, P, L);
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
        ASSERT_EQ(mesh->nodeCount, 13);
        std::reverse(mesh->nodes, mesh->nodes + mesh->nodeCount);
        std::vector<int32_t> storedOrder;
        for (int32_t i = 0; i < mesh->nodeCount; i++)
            storedOrder.push_back((int32_t)(std::find(modelTables.nodeTable, modelTables.nodeTable + 13, mesh->nodes[i]) -
                                            modelTables.nodeTable));
        // An edge curve of the strip: these files keep its nodes and shape, no line elements.
        Curve* side = edge({modelTables.nodeTable[0], modelTables.nodeTable[1]});
        for (int32_t i = 0; i < side->lineElementCount; i++) destroyElementRecord(side->lineElements[i]);
        side->lineElementCount = 0;
        side->geometry[0][0] = 1.0, side->geometry[2][2] = -1.0;
        side->geometryValues[0] = 0.125, side->geometryValues[1] = 0.5, side->geometryValues[2] = 0.75;
        attributeSetTables.loadSetTable[0]->fifthValue = 7.5;
        OldBodyBytes image;
        image.coordinateCount = row.coordinates;
        image.viewPitch = row.viewPitch;
        image.elementListStored = row.listStored;
        image.propertyValues = {{E, E, nu, 1.0, 0.0, 0.0}};
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        image.symbolScales[0] = 2.0;
        image.scheme[4] = 3;
        const std::string file = writeAs(image, row.version, row.otherOrder);

        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
        EXPECT_EQ(analysisSetup.CoordinateCount, 3);
        // No settings reals and no integration scheme yet; one result step.
        EXPECT_NE(modelFileState.storedAnalysisSettings.loadSymbolSettings[0], 2.0);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.integrationScheme[8], 0);
        EXPECT_EQ(modelFileState.storedAnalysisSettings.optionWords[8], 1);
        ASSERT_TRUE(modelViewPending);
        EXPECT_EQ(pendingModelView.zoom, 1.5);
        EXPECT_EQ(pendingModelView.pans[0], 12.0);
        EXPECT_EQ(pendingModelView.pans[1], -3.0);
        if (row.viewPitch == 0) {
            // The stored orientation, a quarter turn about the view axis: its angles in
            // degrees to the tenth, the orientation made again from them.
            EXPECT_EQ(pendingModelView.gridPitch, 16);
            EXPECT_NEAR(pendingModelView.angles[0] + pendingModelView.angles[1] + pendingModelView.angles[2], 90.0, 0.1);
            EXPECT_NEAR(pendingModelView.orientation[0][1], 1.0, 1e-5);
            EXPECT_NEAR(pendingModelView.orientation[1][0], -1.0, 1e-5);
            EXPECT_NEAR(pendingModelView.orientation[2][2], 1.0, 1e-5);
        } else {
            EXPECT_EQ(pendingModelView.gridPitch, 5);
            EXPECT_EQ(pendingModelView.angles[0], 0.5);
        }
        EXPECT_EQ(pendingModelView.gridScale, 0.25);

        ASSERT_EQ(modelTables.curveCount, 1);
        const Curve* read = modelTables.curveTable[0];
        EXPECT_EQ(read->lineElementCount, 0);
        ASSERT_EQ(read->nodeCount, 2);
        EXPECT_EQ(read->nodes[1], modelTables.nodeTable[1]);
        EXPECT_EQ(read->geometry[0][0], 1.0);
        EXPECT_EQ(read->geometry[2][2], 0.0);
        EXPECT_EQ(read->geometryValues[0], 0.125);
        EXPECT_EQ(read->geometryValues[1], 0.5);
        EXPECT_EQ(read->geometryValues[2], 0.75);
        // One record a target: the first set's two nodes come back as two sets.
        ASSERT_EQ(attributeSetTables.loadSetCount, 3);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->fifthValue, 7.5);
        EXPECT_EQ(attributeSetTables.loadSetTable[1]->fifthValue, 7.5);
        EXPECT_EQ(attributeSetTables.loadSetTable[2]->fifthValue, 0.0);

        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        const SurfaceMesh* strip = modelTables.surfaceMeshTable[0];
        ASSERT_EQ(strip->elementCount, 2);
        ASSERT_EQ(strip->nodeCount, 13);
        // Version 2 keeps the node list it stored; later ones take the elements' nodes in
        // node-table order.
        for (int32_t i = 0; i < 13; i++)
            EXPECT_EQ(strip->nodes[i], modelTables.nodeTable[row.version <= 2 ? storedOrder[(size_t)i] : i]) << i;
        const PropertySet* set = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(set->elementType, elementPlaneStress);
        EXPECT_EQ(set->parameters.poissonXY[0], nu);
        ASSERT_EQ(modelTables.elementCount, 2);
        for (int32_t e = 0; e < 2; e++) {
            EXPECT_EQ(strip->elements[e]->propertySet, set) << e;
            EXPECT_NE(std::find(modelTables.elementTable, modelTables.elementTable + 2, strip->elements[e]),
                      modelTables.elementTable + 2)
                << e;
        }
        expectStripStretchedUniformly(E, nu, P, L);
    }
}

// Files before version 5 that break a count or an index are refused with the damaged-
// header notice and the open model stays: a kind of the field analyses (not read yet), a
// mesh element's set outside the table, a stored node list naming a node outside the
// table or one node twice.
TEST_F(OldBodyFiles, DamagedBodiesBeforeVersion5AreRefusedAndTheOpenModelStays) {
    const double E = 1000.0, nu = 0.25, P = 6.0, L = 2.0;
    buildPulledStrip(E, nu, P, L);
    OldBodyBytes image;
    image.version = 2;
    image.propertyValues = {{E, E, nu, 1.0, 0.0, 0.0}};
    ASSERT_TRUE(image.write());
    const std::string sound = image.bytes;
    const std::string file = folder + "/damaged-version-2.mtr";
    putFile(file, sound);
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(modelTables.nodeCount, 13);
    auto word = [&](int k) {
        int32_t v;
        std::memcpy(&v, &sound[1 + 4 * (size_t)k], 4);
        return v;
    };
    // The counts follow the 30 switches; the body's nodes (5 words and 3 reals each), the
    // boundary sets (a flag and a real per DOF), the set (6 reals), the points, then the
    // view (2 + 8 + 9 * 8 + 8 + 24 + 16 bytes) and the mesh head of 11 words, its node
    // list, edges and curves.
    const SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    const size_t counts = (size_t)word(1) + 60, body = (size_t)word(2);
    const size_t sets =
        body + 13 * 34 + (size_t)attributeSetTables.boundarySetCount * 9 * analysisSetup.dofLayout.dofPerNode;
    const size_t meshHead = sets + 48 + 24 * (size_t)modelTables.pointCount + 130, nodeList = meshHead + 22;
    const size_t firstElement = nodeList + 26 + 4 * (size_t)mesh->edgeCount + 2 * (size_t)mesh->curveCount;
    auto read16 = [&](size_t at) {
        int16_t v;
        std::memcpy(&v, &sound[at], 2);
        return v;
    };
    // The places worked out above hold what they should: the mesh's node and element
    // counts, the first element's node count and set.
    ASSERT_EQ(read16(meshHead + 14), 13);
    ASSERT_EQ(read16(meshHead + 10), 2);
    ASSERT_EQ(read16(firstElement + 2), 8);
    ASSERT_EQ(read16(firstElement + 4), 0);
    const int16_t firstListed = read16(nodeList);
    auto put16 = [](std::string& b, size_t at, int16_t v) { std::memcpy(&b[at], &v, 2); };
    ASSERT_EQ(modelTables.curveCount, 0);
    struct Row {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Row rows[] = {
        // 12 is 16 of today, the surface interface, which is no analysis kind.
        {"a kind of no analysis", [&](std::string& b) { put16(b, counts, 12); }},
        {"a stored node outside the nodes", [&](std::string& b) { put16(b, nodeList + 4, 13); }},
        {"a node stored twice", [&](std::string& b) { put16(b, nodeList + 4, firstListed); }},
        {"a mesh element's set outside the table", [&](std::string& b) { put16(b, firstElement + 4, 1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string bytes = sound;
        row.damage(bytes);
        ASSERT_NO_FATAL_FAILURE(expectRefusedAsDamaged(file, bytes));
        EXPECT_EQ(modelTables.nodeCount, 13);
        EXPECT_EQ(modelFileState.modelFileVersion, 2);
    }
}

// Damaged files of these versions are refused with the damaged-header notice and the
// model that was open stays: counts past the data, a set or node index outside its
// table (the element half read is freed), an element list naming no element of its
// owner, a file cut short, header offsets outside the file.
TEST_F(OldBodyFiles, DamagedBodiesAreRefusedAndTheOpenModelStays) {
    useKind(elementPlaneStress);
    Node *fixed = node(0, 0), *end = node(2, 0);
    Curve* bar = edge({fixed, end});
    bar->lineElements[0]->propertySet = material(elementTruss2d, 2.0e5, 0.0);
    fixed->boundarySet = support(3);
    load(loadNodalForce, loadDirectionX, 1.0, loadObjectNodes, {end});
    OldBodyBytes image;
    image.propertyValues = {{2.0e5, 0.01, 0.0, 0.0}};
    image.version = 24;
    ASSERT_TRUE(image.write());
    const std::string sound = image.bytes;
    const std::string file = folder + "/damaged-old-body.mtr";
    putFile(file, sound);
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(modelTables.nodeCount, 2);
    auto word = [&](int k) {
        int32_t v;
        std::memcpy(&v, &sound[1 + 4 * (size_t)k], 4);
        return v;
    };
    const size_t counts = (size_t)word(1) + 60, body = (size_t)word(2);
    auto put32 = [](std::string& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    auto put16 = [](std::string& b, size_t at, int16_t v) { std::memcpy(&b[at], &v, 2); };
    struct Row {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The element list is the last record before the load record (6 words, 4 reals, 1 word).
    const size_t loadRecord = sound.size() - 24 - 32 - 2;
    const size_t elementList = loadRecord - (4 + 16 + 8);
    const Row rows[] = {
        {"node count past the data", [&](std::string& b) { put32(b, counts + 4 * 7, 30000); }},
        {"negative curve count", [&](std::string& b) { put32(b, counts + 4 * 18, -1); }},
        {"boundary set index outside the table", [&](std::string& b) { put16(b, body + 4, 7); }},
        // The view block (130 bytes) and the node reals (16) lie before the curve, whose
        // line element's first node index follows its head, end points and nodes (40 bytes).
        {"line element node outside the nodes", [&](std::string& b) { put32(b, (size_t)word(8) + 130 + 16 + 40, 99); }},
        {"element list naming a second element of the curve", [&](std::string& b) { put32(b, elementList, 1); }},
        {"element list naming curve 3", [&](std::string& b) { put16(b, elementList + 6, 3); }},
        {"file cut inside the body", [&](std::string& b) { b.resize(body + 30); put32(b, 1 + 40, 0); }},
        {"end of the model data past the file", [&](std::string& b) { put32(b, 1 + 40, (int32_t)b.size() + 10); }},
        {"body offset inside the header", [&](std::string& b) { put32(b, 1 + 8, 12); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string bytes = sound;
        row.damage(bytes);
        ASSERT_NO_FATAL_FAILURE(expectRefusedAsDamaged(file, bytes));
        EXPECT_EQ(modelTables.nodeCount, 2);
        EXPECT_EQ(modelTables.curveCount, 1);
        EXPECT_EQ(modelFileState.modelFileVersion, 24);
    }
    // A fluid kind came long after these files.
    std::string bytes = sound;
    put32(bytes, counts, elementPlaneFluid);
    ASSERT_NO_FATAL_FAILURE(expectRefusedAsDamaged(file, bytes));
    EXPECT_EQ(modelTables.nodeCount, 2);
}

// A bar of two bricks along x (L = 2, 1 wide in y, 0.5 high in z, E = 1000, nu = 0.25)
// in one volume whose one surface is its end face x = 0 (a quadrilateral without a set),
// held at that end so that it may narrow freely and pulled by P spread evenly over the
// four nodes of the end x = L: a uniform stretch, which trilinear bricks give exactly.
struct BrickBar {
    static constexpr double E = 1000.0, nu = 0.25, P = 30.0, L = 2.0, b = 1.0, h = 0.5, A = b * h;
};

class OldVolumeBodies : public OldBodyFiles {
protected:
    // Builds the bar: nodes 4 i to 4 i + 3 at x = i, around the section from (0, 0).
    VolumeMesh* buildBrickBar() {
        useKind(elementSolid);
        PropertySet* set = material(elementSolid, BrickBar::E, BrickBar::nu);
        Node* n[3][4];
        for (int i = 0; i < 3; i++) {
            const double x = i * BrickBar::L / 2;
            n[i][0] = node(x, 0, 0), n[i][1] = node(x, BrickBar::b, 0);
            n[i][2] = node(x, BrickBar::b, BrickBar::h), n[i][3] = node(x, 0, BrickBar::h);
        }
        std::vector<Element*> bricks;
        for (int i = 0; i < 2; i++)
            bricks.push_back(elementOf({n[i][0], n[i + 1][0], n[i + 1][1], n[i][1], n[i][3], n[i + 1][3], n[i + 1][2], n[i][2]},
                                       set, 3));
        bricks[1]->markWord = 5;
        SurfaceMesh* face = surfaceOf({elementOf({n[0][0], n[0][3], n[0][2], n[0][1]}, nullptr, 2)});
        VolumeMesh* volume = volumeWith(bricks);
        volume->surfaces = allocateArray<SurfaceMesh*>(1);
        volume->surfaces[0] = face;
        volume->surfaceCount = 1;
        volume->colourWord = 7;
        n[0][0]->boundarySet = support(7);
        n[0][1]->boundarySet = support(5);
        n[0][3]->boundarySet = support(3);
        n[0][2]->boundarySet = support(1);
        load(loadNodalForce, loadDirectionX, BrickBar::P / 4, loadObjectNodes, {n[2][0], n[2][1], n[2][2], n[2][3]});
        return volume;
    }
    static OldBodyBytes brickBarImage() {
        OldBodyBytes image;
        const double E = BrickBar::E, nu = BrickBar::nu;
        image.propertyValues = {{E, E, E, nu, nu, nu, 0.0, 0.0}};
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        return image;
    }
    // Every node moved by u = P x / (E A), v = -nu P y / (E A), w = -nu P z / (E A).
    void expectBrickBarStretchedUniformly() {
        ASSERT_EQ(modelTables.nodeCount, 12);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const double strain = BrickBar::P / (BrickBar::E * BrickBar::A), end = strain * BrickBar::L;
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            const std::vector<double> d = nodeValues(resultNodalValues, n, 3);
            EXPECT_NEAR(d[0], strain * n->coordinates[0], 1e-9 * end) << "node " << i;
            EXPECT_NEAR(d[1], -BrickBar::nu * strain * n->coordinates[1], 1e-9 * end) << "node " << i;
            EXPECT_NEAR(d[2], -BrickBar::nu * strain * n->coordinates[2], 1e-9 * end) << "node " << i;
        }
    }
};

// The brick bar in the bodies of versions 2 to 24: each volume record as its version kept
// it (up to 11 one head word more; value C from 10; a 32-bit element count from 19;
// version 2 a stored node list, kept as stored: here not in table order) with value A, its
// surface and its two bricks; the end face's element of two words in version 2 (no sets
// on surfaces of volume models) while the bricks keep theirs; 12 and 13 without element
// list, so the bricks take the set as the user assigns it. Every row stretches uniformly.
TEST_F(OldVolumeBodies, ABrickBarInEachOldBodyReadsItsVolumeRecordAndStretchesUniformly) {
    struct Row {
        int32_t version;
        bool otherOrder, listStored;
    };
    const Row rows[] = {{2, true, true}, {2, false, false}, {3, true, true},   {4, false, true},  {5, false, true},
                        {9, true, true},  {10, false, true}, {11, true, true}, {12, false, true}, {13, true, true},
                        {14, false, true}, {18, true, true}, {19, false, true}, {21, true, true}, {24, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : "") +
                     (row.listStored ? "" : ", no element list"));
        TearDown();
        SetUp();
        VolumeMesh* built = buildBrickBar();
        std::reverse(built->nodes, built->nodes + built->nodeCount);
        std::vector<int32_t> storedOrder;
        for (int32_t i = 0; i < built->nodeCount; i++)
            storedOrder.push_back((int32_t)(std::find(modelTables.nodeTable, modelTables.nodeTable + 12, built->nodes[i]) -
                                            modelTables.nodeTable));
        OldBodyBytes image = brickBarImage();
        image.elementListStored = row.listStored;
        image.volumeValueB = 41, image.volumeValueC = 42;
        const std::string file = writeAs(image, row.version, row.otherOrder);

        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        EXPECT_EQ(analysisSettings.modelClass, modelVolume);
        ASSERT_EQ(modelTables.nodeCount, 12);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const SurfaceMesh* face = modelTables.surfaceMeshTable[0];
        const VolumeMesh* volume = modelTables.volumeMeshTable[0];
        EXPECT_EQ(volume->colourWord, 7);
        ASSERT_EQ(volume->surfaceCount, 1);
        EXPECT_EQ(volume->surfaces[0], face);
        EXPECT_EQ(face->isStandalone, 0);
        ASSERT_EQ(face->elementCount, 1);
        ASSERT_EQ(face->elements[0]->nodeCount, 4);
        EXPECT_EQ(face->elements[0]->propertySet, nullptr);
        EXPECT_EQ(face->elements[0]->nodes[1], modelTables.nodeTable[3]);
        ASSERT_EQ(volume->elementCount, 2);
        ASSERT_EQ(volume->nodeCount, 12);
        for (int32_t i = 0; i < 12; i++)
            EXPECT_EQ(volume->nodes[i], modelTables.nodeTable[row.version <= 2 ? storedOrder[(size_t)i] : i]) << i;
        const int expectedNodes[2][8] = {{0, 4, 5, 1, 3, 7, 6, 2}, {4, 8, 9, 5, 7, 11, 10, 6}};
        const PropertySet* set = attributeSetTables.propertySetTable[0];
        for (int e = 0; e < 2; e++) {
            const Element* brick = volume->elements[e];
            ASSERT_EQ(brick->nodeCount, 8) << e;
            for (int k = 0; k < 8; k++) EXPECT_EQ(brick->nodes[k], modelTables.nodeTable[expectedNodes[e][k]]) << e << ", " << k;
            EXPECT_EQ(brick->markWord, e == 1 ? 5 : 0);
            EXPECT_EQ(brick->propertySet == set, row.version <= 11 || row.version >= 14) << e;
        }
        EXPECT_EQ(set->elementType, elementSolid);
        EXPECT_EQ(set->parameters.modulusZ[0], BrickBar::E);
        EXPECT_EQ(set->parameters.poissonZX[0], BrickBar::nu);
        // One record a loaded node.
        EXPECT_EQ(attributeSetTables.loadSetCount, 4);
        if (row.version <= 11 || row.version >= 14) {
            ASSERT_EQ(modelTables.elementCount, 2);
            EXPECT_EQ(modelTables.elementTable[0], volume->elements[0]);
            EXPECT_EQ(modelTables.elementTable[1], volume->elements[1]);
        }
        for (int e = 0; e < 2; e++) volume->elements[e]->propertySet = attributeSetTables.propertySetTable[0];
        expectBrickBarStretchedUniformly();
    }
}

// A truss bar whose curve is a chain of two segments, the head with field condition set 0
// and the second with set 1 (both with their kind and two values): up to 11 the chain
// keeps one field set, the head's, stored in its last segment, and it goes to the head
// alone; from 12 each segment keeps its own.
TEST_F(OldBodyFiles, AChainOfTwoSegmentsKeepsItsFieldSetInTheLastSegmentUpTo11) {
    for (const VersionRow& row : {VersionRow{5, false}, VersionRow{8, true}, VersionRow{11, false}, VersionRow{11, true},
                                  VersionRow{12, false}, VersionRow{14, true}, VersionRow{22, false}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        TearDown();
        SetUp();
        useKind(elementTruss2d);
        Node *fixed = node(0, 0), *end = node(2, 0);
        Curve* bar = edge({fixed, end});
        bar->lineElements[0]->propertySet = material(elementTruss2d, 2.0e5, 0.0);
        Curve* second = createCurveRecord();
        second->kind = 1;
        bar->next = second;
        fixed->boundarySet = support(3);
        bar->fieldSetA = appendFieldConditionSet(0, 3, 12.5, -4.0);
        second->fieldSetA = appendFieldConditionSet(0, 4, 7.0, 0.5);
        OldBodyBytes image;
        image.propertyValues = {{2.0e5, 0.01, 0.0, 0.0}};
        const std::string file = writeAs(image, row.version, row.otherOrder);

        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
        const FieldConditionSet* const* sets = attributeSetTables.fieldConditionTables[0].sets;
        EXPECT_EQ(sets[0]->kind, 3);
        EXPECT_EQ(sets[0]->values[0], 12.5);
        EXPECT_EQ(sets[0]->values[1], -4.0);
        EXPECT_EQ(sets[1]->kind, 4);
        EXPECT_EQ(sets[1]->values[0], 7.0);
        ASSERT_EQ(modelTables.curveCount, 1);
        const Curve* head = modelTables.curveTable[0];
        ASSERT_NE(head->next, nullptr);
        EXPECT_EQ(head->next->next, nullptr);
        EXPECT_EQ(head->lineElementCount, 1);
        EXPECT_EQ(head->fieldSetA, sets[0]);
        EXPECT_EQ(head->next->fieldSetA, row.version <= 11 ? nullptr : sets[1]);
        EXPECT_EQ(modelTables.nodeTable[0]->fieldSetA, nullptr);
    }
}

// Damaged volume records are refused with the damaged-header notice and the open model
// stays: a stored node or a surface outside its table, a negative element count, one
// past the data. The record is found by its head (state 1, no field set, the words not
// read, value A 7) in the file as written.
TEST_F(OldVolumeBodies, DamagedVolumeRecordsAreRefusedAndTheOpenModelStays) {
    struct Row {
        const char* what;
        int32_t version;
        size_t at;      // bytes behind the head
        int32_t value;
        bool wide;
    };
    // Version 2: the head, then node, element and surface counts and value B, the 12
    // stored nodes, the surface; 10: the element count, surface count, values B and C, the
    // surface; 19: a 32-bit element count.
    const Row rows[] = {{"a stored node outside the nodes", 2, 8, 12, false},
                        {"a surface outside the table", 2, 8 + 24, 1, false},
                        {"a negative surface index", 10, 8, -1, false},
                        {"a negative element count", 10, 0, -1, false},
                        {"an element count past the data", 19, 0, 1 << 28, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        buildBrickBar();
        OldBodyBytes image = brickBarImage();
        image.version = row.version;
        ASSERT_TRUE(image.write());
        const std::string sound = image.bytes;
        const std::string file = folder + "/damaged-volume.mtr";
        putFile(file, sound);
        ASSERT_TRUE(readModelFile(file.c_str()));
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        // Up to 11 the head has one word not read more.
        std::string head;
        for (int16_t w : {1, -1, -5, -5, -5, 7})
            if (row.version <= 11 || w != -5 || head.size() < 8) head.append((const char*)&w, 2);
        const size_t found = sound.find(head);
        ASSERT_NE(found, std::string::npos);
        ASSERT_EQ(sound.find(head, found + 1), std::string::npos);
        // The element count (behind version 2's node count), then the surface count and
        // the values, then version 2's nodes.
        size_t at = found + head.size() + (row.version <= 2 ? 2 : 0);
        int32_t elements = 0;
        if (row.version >= 19) std::memcpy(&elements, &sound[at], 4);
        else elements = (int16_t)((uint8_t)sound[at] | (uint8_t)sound[at + 1] << 8);
        ASSERT_EQ(elements, 2);
        const size_t counts = row.version >= 19 ? 4 : 2, values = row.version >= 10 ? 6 : 4;
        if (row.at > 0) at += counts + values + (row.at - 8);
        std::string bytes = sound;
        if (row.wide) std::memcpy(&bytes[at], &row.value, 4);
        else {
            const int16_t v = (int16_t)row.value;
            std::memcpy(&bytes[at], &v, 2);
        }
        ASSERT_NO_FATAL_FAILURE(expectRefusedAsDamaged(file, bytes));
        EXPECT_EQ(modelTables.volumeMeshCount, 1);
        EXPECT_EQ(modelFileState.modelFileVersion, row.version);
    }
}

// A wall of four plane quadrilaterals, 2 long and 1 high, of conductivity (or
// permeability) k = 2.5: its left edge a curve (without line elements) carrying the
// first set, its right-hand nodes each the second; a heat model between temperatures 80
// and 20, a seepage model between heads 4 and 2. Each old body keeps the field kind
// (before 5 written four below today's code), the sets with their kinds and values and
// the sets of the nodes and the curve (up to 13 the last element of the mesh ends the
// data, its node indices 16-bit); the wall solves to the straight profile between the
// two, T = T1 + (T2 - T1) x / L.
TEST_F(OldBodyFiles, HeatAndSeepageModelsKeepTheirFieldKindAndSetsAndSolveToTheStraightProfile) {
    const double k = 2.5, L = 2.0;
    struct Row {
        int32_t version;
        bool otherOrder;
        int16_t kind;
    };
    // From 18 a set names its type, in a numbering without today's plane seepage (types
    // from 13 one below today's): plane seepage models only before that.
    const Row rows[] = {{2, false, elementPlaneHeat},    {3, true, elementPlaneSeepage},  {4, false, elementPlaneHeat},
                        {5, false, elementPlaneSeepage}, {9, true, elementPlaneHeat},     {11, false, elementPlaneHeat},
                        {12, true, elementPlaneSeepage}, {13, false, elementPlaneHeat},   {13, true, elementPlaneSeepage},
                        {17, false, elementPlaneSeepage}, {18, true, elementPlaneHeat},   {21, false, elementPlaneHeat},
                        {22, true, elementPlaneHeat},    {24, false, elementPlaneHeat},   {24, true, elementPlaneHeat}};
    for (const Row& row : rows) {
        const bool heat = row.kind == elementPlaneHeat;
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order, " : ", ") +
                     (heat ? "heat" : "seepage"));
        TearDown();
        SetUp();
        useFieldKind(row.kind);
        const int16_t fixed = heat ? (int16_t)heatTemperature : (int16_t)seepageConfinedHead;
        const double T1 = heat ? 80.0 : 4.0, T2 = heat ? 20.0 : 2.0;
        Grid g = grid(fieldMaterial(row.kind, k), 4, 1, 0.0, L, 0.0, 1.0);
        Curve* left = edgeWith(g.side(3), appendFieldConditionSet(0, fixed, T1, 0.5));
        for (int32_t i = 0; i < left->lineElementCount; i++) destroyElementRecord(left->lineElements[i]);
        left->lineElementCount = 0;
        FieldConditionSet* right = appendFieldConditionSet(0, fixed, T2, 0.25);
        for (Node* n : g.side(1)) n->fieldSetA = right;
        OldBodyBytes image;
        image.propertyValues = {{k, k, 0.0}};
        std::memcpy(image.optionFlags, modelFileState.analysisOptionFlags, sizeof image.optionFlags);
        const std::string file = writeAs(image, row.version, row.otherOrder);

        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelFileState.modelFileVersion, row.version);
        const AnalysisSettings& a = analysisSettings;
        EXPECT_EQ(a.fieldKind, row.kind);
        EXPECT_EQ(a.structuralKind, kindNone);
        EXPECT_EQ(a.activeAnalysisKind, row.kind);
        EXPECT_EQ(a.analysisFamily, heat ? analysisHeat : analysisSeepage);
        EXPECT_EQ(a.coupledPass, fieldPass);
        EXPECT_EQ(a.coupled, 0);
        EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 1);
        ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
        const FieldConditionSet* const* sets = attributeSetTables.fieldConditionTables[0].sets;
        EXPECT_EQ(sets[0]->kind, fixed);
        EXPECT_EQ(sets[0]->values[0], T1);
        EXPECT_EQ(sets[0]->values[1], 0.5);
        EXPECT_EQ(sets[1]->kind, fixed);
        EXPECT_EQ(sets[1]->values[0], T2);
        EXPECT_EQ(sets[1]->values[1], 0.25);
        ASSERT_EQ(modelTables.curveCount, 1);
        EXPECT_EQ(modelTables.curveTable[0]->fieldSetA, sets[0]);
        ASSERT_EQ(modelTables.nodeCount, 10);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            EXPECT_EQ(n->fieldSetA, n->coordinates[0] == L ? sets[1] : nullptr) << "node " << i;
        }
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        PropertySet* set = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(set->elementType, row.kind);
        EXPECT_EQ(set->parameters.conductivityX[0], k);
        EXPECT_EQ(set->parameters.conductivityY[0], k);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        const SurfaceMesh* wall = modelTables.surfaceMeshTable[0];
        ASSERT_EQ(wall->elementCount, 4);
        // 12 and 13 keep no element list: the elements take the set as the user assigns it.
        const bool listed = row.version <= 11 || row.version >= 14;
        EXPECT_EQ(modelTables.elementCount, listed ? 4 : 0);
        for (int32_t e = 0; e < wall->elementCount; e++) {
            EXPECT_EQ(wall->elements[e]->propertySet == set, listed) << e;
            wall->elements[e]->propertySet = set;
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            EXPECT_NEAR(value(n), T1 + (T2 - T1) * n->coordinates[0] / L, 1e-10 * T1) << "node " << i;
        }
    }
}

// The model points and geometry entities that the bodies keep from version 9: a Bezier
// patch of a 3 by 2 net, a flat plane, a sphere by its centre, a cone, a torus and an
// entity of code 88, which keeps nothing but its code.
class OldBodyEntities : public OldBodyFiles {
protected:
    static SurfacePrimitive* entity(int16_t kind, ModelPoint* first, ModelPoint* second) {
        SurfacePrimitive* p = createSurfacePrimitiveRecord();
        appendSurfacePrimitive(p);
        p->kind = kind;
        p->firstPoint = first;
        p->secondPoint = second;
        return p;
    }
    static void net(SurfacePrimitive* p, int16_t u, int16_t v, int16_t count) {
        p->pointsInU = u, p->pointsInV = v, p->controlPointCount = count;
        p->controlPoints = static_cast<double(*)[3]>(allocateZeroedBlock(count, 3 * sizeof(double)));
        for (int16_t k = 0; k < count; k++)
            p->controlPoints[k][0] = k, p->controlPoints[k][1] = 0.5 * k, p->controlPoints[k][2] = -0.25 * k * k;
    }
    // Points (0,0,0), (2,0,0), (1,1,0), (0,0,4), (0,3,4) and the six entities on them.
    static void buildEntities() {
        useKind(elementShell);
        const double at[5][3] = {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 4}, {0, 3, 4}};
        ModelPoint* p[5];
        for (int i = 0; i < 5; i++) p[i] = findOrAddPoint(at[i]);
        net(entity(primitiveBezierPatch, p[0], p[1]), 3, 2, 6);
        net(entity(primitiveFlatPlane, p[1], p[2]), 2, 2, 3);
        entity(primitiveSphere, p[2], p[2])->radius1 = 1.5;
        SurfacePrimitive* cone = entity(primitiveCylinder, p[0], p[3]);
        cone->radius1 = 0.75, cone->radius2 = 0.25;
        SurfacePrimitive* torus = entity(primitiveTorus, p[3], p[4]);
        torus->radius1 = 0.5, torus->radius2 = 3.0;
        entity(oldEntityWithoutData[0], nullptr, nullptr);
    }
};

// Each entity comes back in table order with its code and shown flags; the patch and the
// plane with their net's point counts and control points and the degrees the primitive
// tools have (the files keep none); the sphere with its radius and the same point twice,
// the cone and the torus with their radii and the axis from the first point to the
// second (the cone also its height, 4), which the files do not keep; no entity has
// boundary curves.
TEST_F(OldBodyEntities, GeometryEntitiesComeBackWithTheirNetsRadiiPointsAndAxes) {
    for (const VersionRow& row : {VersionRow{9, false}, VersionRow{11, true}, VersionRow{12, false}, VersionRow{14, true},
                                  VersionRow{19, false}, VersionRow{21, true}, VersionRow{24, true}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        TearDown();
        SetUp();
        buildEntities();
        OldBodyBytes image;
        const std::string file = writeAs(image, row.version, row.otherOrder);
        primitiveSettings.degreeU = 2, primitiveSettings.degreeV = 1;

        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelTables.pointCount, 5);
        ModelPoint* const* points = modelTables.pointTable;
        EXPECT_EQ(points[4]->coordinates[1], 3.0);
        ASSERT_EQ(modelTables.surfacePrimitiveCount, 6);
        SurfacePrimitive* const* read = modelTables.surfacePrimitiveTable;
        const int16_t kinds[6] = {primitiveBezierPatch, primitiveFlatPlane, primitiveSphere,
                                  primitiveCylinder,    primitiveTorus,     oldEntityWithoutData[0]};
        for (int i = 0; i < 6; i++) {
            EXPECT_EQ(read[i]->kind, kinds[i]) << i;
            EXPECT_EQ(read[i]->boundaryCurveCount, 0) << i;
            EXPECT_EQ(read[i]->shownFlags[0], 1) << i;
        }
        const SurfacePrimitive* patch = read[0];
        EXPECT_EQ(patch->pointsInU, 3);
        EXPECT_EQ(patch->pointsInV, 2);
        EXPECT_EQ(patch->degreeU, 2);
        EXPECT_EQ(patch->degreeV, 1);
        ASSERT_EQ(patch->controlPointCount, 6);
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(patch->controlPoints[k][0], k) << k;
            EXPECT_EQ(patch->controlPoints[k][1], 0.5 * k) << k;
            EXPECT_EQ(patch->controlPoints[k][2], -0.25 * k * k) << k;
        }
        EXPECT_EQ(patch->firstPoint, points[0]);
        EXPECT_EQ(patch->secondPoint, points[1]);
        const SurfacePrimitive* plane = read[1];
        ASSERT_EQ(plane->controlPointCount, 3);
        EXPECT_EQ(plane->controlPoints[2][2], -1.0);
        EXPECT_EQ(plane->firstPoint, points[1]);
        EXPECT_EQ(plane->secondPoint, points[2]);
        const SurfacePrimitive* sphere = read[2];
        EXPECT_EQ(sphere->radius1, 1.5);
        EXPECT_EQ(sphere->radius2, 0.0);
        EXPECT_EQ(sphere->controlPointCount, 0);
        EXPECT_EQ(sphere->firstPoint, points[2]);
        EXPECT_EQ(sphere->secondPoint, points[2]);
        const SurfacePrimitive* cone = read[3];
        EXPECT_EQ(cone->radius1, 0.75);
        EXPECT_EQ(cone->radius2, 0.25);
        EXPECT_EQ(cone->firstPoint, points[0]);
        EXPECT_EQ(cone->secondPoint, points[3]);
        EXPECT_EQ(cone->height, 4.0);
        EXPECT_EQ(cone->axis[0], 0.0);
        EXPECT_EQ(cone->axis[2], 1.0);
        const SurfacePrimitive* torus = read[4];
        EXPECT_EQ(torus->radius1, 0.5);
        EXPECT_EQ(torus->radius2, 3.0);
        EXPECT_EQ(torus->secondPoint, points[4]);
        EXPECT_EQ(torus->axis[1], 1.0);
        EXPECT_EQ(torus->axis[2], 0.0);
        const SurfacePrimitive* bare = read[5];
        EXPECT_EQ(bare->controlPointCount, 0);
        EXPECT_EQ(bare->firstPoint, nullptr);
        EXPECT_EQ(bare->secondPoint, nullptr);
    }
}

// Damaged entities are refused with the damaged-header notice and the open model stays:
// a code of no known layout, a point past the point table, a negative net count. Each
// entity is found by its code and first values in the file as written.
TEST_F(OldBodyEntities, DamagedEntitiesAreRefusedAndTheOpenModelStays) {
    buildEntities();
    OldBodyBytes image;
    image.version = 14;
    ASSERT_TRUE(image.write());
    const std::string sound = image.bytes;
    const std::string file = folder + "/damaged-entities.mtr";
    putFile(file, sound);
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 6);
    auto bytesOf = [](std::initializer_list<int16_t> words, double real) {
        std::string b;
        for (int16_t w : words) b.append((const char*)&w, 2);
        b.append((const char*)&real, 8);
        return b;
    };
    auto findOnce = [&](const std::string& what) {
        const size_t at = sound.find(what);
        EXPECT_NE(at, std::string::npos);
        EXPECT_EQ(sound.find(what, at + 1), std::string::npos);
        return at;
    };
    // The cone: its code and two radii, then its two points; the patch: code, counts and
    // its first control point (0, 0, 0).
    const size_t cone = findOnce(bytesOf({primitiveCylinder}, 0.75));
    const size_t patch = findOnce(bytesOf({primitiveBezierPatch, 3, 2}, 0.0));
    auto put16 = [](std::string& b, size_t at, int16_t v) { std::memcpy(&b[at], &v, 2); };
    struct Row {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Row rows[] = {
        {"a code of no layout", [&](std::string& b) { put16(b, cone, 95); }},
        {"a point past the point table", [&](std::string& b) { put16(b, cone + 2 + 16 + 2, 5); }},
        {"a negative net count", [&](std::string& b) { put16(b, patch + 4, -2); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string bytes = sound;
        row.damage(bytes);
        ASSERT_NO_FATAL_FAILURE(expectRefusedAsDamaged(file, bytes));
        EXPECT_EQ(modelTables.surfacePrimitiveCount, 6);
        EXPECT_EQ(modelFileState.modelFileVersion, 14);
    }
}

}  // namespace
