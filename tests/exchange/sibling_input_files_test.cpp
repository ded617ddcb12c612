// The sibling solvers' input files against texts written out by hand from their layout:
// the connectivity and geometry files of quadratic quadrilaterals and of an interface
// whose faces are written the other way round, the analysis data file of one stage and
// of a restart over three stages, and the load records with the heads and tractions.
#include <gtest/gtest.h>

#include "analysis/drivers/field_time_stepping.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "exchange/geotechnical_project_setting.h"
#include "exchange/geotechnical_property_lists.h"
#include "exchange/sibling_input_files.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string zeros(int n) {
    std::string line;
    for (int k = 0; k < n; ++k) line += "       0 ";
    return line + "\n";
}

class SiblingInputFiles : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        productVariant = variantGeotechnical;
        identifyExistingNodes = 0;
        setGeotechnicalProjectSettingDefaults();
        GeotechnicalProjectSetting.analysisType = drainedUndrainedType;
        analysisSettings.analysisDimension = 2;
        analysisSettings.structuralKind = analysisSettings.activeAnalysisKind = elementPlaneStrain;
    }
    void TearDown() override {
        for (int16_t s = 0; s < stageTables.stageCount; ++s) {
            freeStage(stageTables.stageTable[s]);
            stageTables.stageTable[s] = nullptr;
        }
        stageTables.stageCount = 0;
        setGeotechnicalProjectSettingDefaults();
        EmptyModel::TearDown();
    }
    // A drained linear elastic plane strain set with its default values.
    static PropertySet* soil() {
        PropertySet* set = propertySet(elementPlaneStrain, 1);
        set->drainageFlag = 0;
        initGeotechnicalPropertyValues(nullptr, set);
        return set;
    }
    // Stage s holds the listed elements (table positions from 0) and its increments.
    static void stage(int16_t s, const std::vector<int>& elements, int16_t increments) {
        Stage* stage = allocateStage();
        stage->stepCount = increments;
        stage->applyByStage = 1;
        stage->timeIncrement = 0.5;
        stage->analysisElementCount = (int32_t)elements.size();
        stage->analysisElements = allocateArray<Element*>(elements.size());
        for (size_t k = 0; k < elements.size(); ++k) stage->analysisElements[k] = modelTables.elementTable[elements[k]];
        stageTables.stageTable[s] = stage;
        stageTables.stageCount = (int16_t)(s + 1);
    }
};

// Two eight-node quadrilaterals (corner, mid-side, corner ... round each): the
// connectivity file lists all eight nodes, the geometry file only the corners, with a
// largest element of four nodes of code 14 and four node fields a line.
TEST_F(SiblingInputFiles, QuadraticQuadrilateralsKeepTheirCornersInTheGeometryFile) {
    PropertySet* set = soil();
    Node* n[13] = {node(0, 0),   node(0.5, 0), node(1, 0),   node(1, 0.5), node(1, 1),   node(0.5, 1), node(0, 1),
                   node(0, 0.5), node(1.5, 0), node(2, 0),   node(2, 0.5), node(2, 1),   node(1.5, 1)};
    Element* a = element({n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]}, set);
    Element* b = element({n[2], n[8], n[9], n[10], n[11], n[12], n[4], n[3]}, set);
    surfaceWith({a, b});
    analyse({a, b});
    ASSERT_EQ(getSiblingElementCode(a), 14);
    EXPECT_EQ(siblingConnectivityText(), "       2\n"
                                         "       1        8        1        2        3        4        5        6        7        8 \n"
                                         "       2        8        3        9       10       11       12       13        5        4 \n");
    const std::string geometry = std::string("slope.mtr\n1\n") +
                                 "       6        2        4       14        2        0 \n"
                                 "      12        2 \n" +
                                 zeros(10) + zeros(4) +
                                 "       1        0        0 \n"
                                 "       3        1        0 \n"
                                 "       5        1        1 \n"
                                 "       7        0        1 \n"
                                 "      10        2        0 \n"
                                 "      12        2        1 \n"
                                 "       0 \n"
                                 "       1       14        1        1        3        5        7 \n"
                                 "       2       14        1        3       10       12        5 \n";
    EXPECT_EQ(siblingGeometryText("slope.mtr"), geometry);
}

// The codes by type, node count, reduced integration and an undrained set under
// consolidation; a cut-off and an element without a set have none.
TEST_F(SiblingInputFiles, ElementCodesFollowTheSetTheNodesAndTheAnalysis) {
    struct Case {
        int16_t type;
        int nodes;
        bool reduced, undrained;
        int16_t analysis, code;
    } cases[] = {
        {elementPlaneStrain, 3, false, false, consolidationType, 2},
        {elementPlaneStrain, 3, false, true, consolidationType, 3},
        {elementPlaneStrain, 4, true, false, consolidationType, 14},
        {elementPlaneStrain, 4, true, true, consolidationType, 15},
        {elementPlaneStrain, 4, false, true, drainedUndrainedType, 4},
        {elementPlaneStrain, 6, false, true, consolidationType, 7},
        {elementPlaneStrain, 8, false, true, consolidationType, 15},
        {elementPlaneStrain, 5, false, false, consolidationType, -1},
        {elementSolid, 4, false, false, consolidationType, 10},
        {elementSolid, 8, true, true, consolidationType, 17},
        {elementShell, 4, false, false, consolidationType, 26},
        {elementTruss3d, 2, false, false, consolidationType, 1},
        {elementFrame3d, 2, false, false, consolidationType, 12},
        {elementSurfaceInterface, 4, false, false, consolidationType, 13},
        {elementVolumeInterface, 8, false, false, consolidationType, 24},
        {elementCutoff, 4, false, false, consolidationType, -1},
        {elementAnalysisType, 4, false, false, consolidationType, -1},
    };
    std::vector<Node*> nodes;
    for (int k = 0; k < 8; ++k) nodes.push_back(node(k, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.nodes << " nodes");
        PropertySet* set = propertySet(c.type, 1);
        set->optionFlagA = c.reduced;
        set->drainageFlag = c.undrained;
        GeotechnicalProjectSetting.analysisType = c.analysis;
        Element* e = loose(createElementRecord(c.nodes, 2));
        for (int k = 0; k < c.nodes; ++k) e->nodes[k] = nodes[(size_t)k];
        e->propertySet = set;
        EXPECT_EQ(getSiblingElementCode(e), c.code);
    }
    Element* bare = loose(createElementRecord(3, 2));
    for (int k = 0; k < 3; ++k) bare->nodes[k] = nodes[(size_t)k];
    EXPECT_EQ(getSiblingElementCode(bare), -1);
}

// An interface between two quadrilaterals whose first face runs against the z axis of
// the frame from its lower neighbour to its upper one: both files list its second face
// first, the geometry file in touching fields.
TEST_F(SiblingInputFiles, AnInterfaceTurnedAgainstTheFrameIsWrittenFaceBFirst) {
    PropertySet* ground = soil();
    PropertySet* joint = propertySet(elementSurfaceInterface, 1);
    Node* n[8] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1), node(0, 1), node(1, 1), node(1, 2), node(0, 2)};
    Element* lower = element({n[0], n[1], n[2], n[3]}, ground);
    Element* upper = element({n[4], n[5], n[6], n[7]}, ground);
    Element* between = element({n[2], n[3], n[5], n[4]}, joint);
    surfaceWith({lower, upper});
    analyse({lower, upper, between});
    EXPECT_EQ(siblingConnectivityText(), "       3\n"
                                         "       1        4        1        2        3        4 \n"
                                         "       2        4        5        6        7        8 \n"
                                         "       3        4        6        5        3        4 \n");
    const std::string geometry = std::string("iface.mtr\n1\n") +
                                 "       8        3        4        4        2        0 \n"
                                 "       8        3 \n" +
                                 zeros(10) + zeros(4) +
                                 "       1        0        0 \n"
                                 "       2        1        0 \n"
                                 "       3        1        1 \n"
                                 "       4        0        1 \n"
                                 "       5        0        1 \n"
                                 "       6        1        1 \n"
                                 "       7        1        2 \n"
                                 "       8        0        2 \n"
                                 "       0 \n"
                                 "       1        4        1        1        2        3        4 \n"
                                 "       2        4        1        5        6        7        8 \n"
                                 "       3       13        2 " "       6       5       3       4\n";
    EXPECT_EQ(siblingGeometryText("iface.mtr"), geometry);

    // Turned the other way, it keeps its order.
    between->nodes[0] = n[3], between->nodes[1] = n[2], between->nodes[2] = n[4], between->nodes[3] = n[5];
    EXPECT_NE(siblingConnectivityText().find("       3        4        4        3        5        6 \n"), std::string::npos);
}

// An unstaged model is one stage: the settings, one material record and the initial
// block of two zeros. Newton-Raphson adds its iterations and tolerance.
TEST_F(SiblingInputFiles, TheAnalysisDataOfOneStage) {
    PropertySet* set = soil();
    propertySet(elementCutoff, 1);
    Node* n[3] = {node(0, 0), node(1, 0), node(0, 1)};
    Element* e = element({n[0], n[1], n[2]}, set);
    surfaceWith({e});
    analyse({e});
    std::string refusal;
    const std::string expected = std::string("       3 \n"
                                             "one.mtr\n"
                                             "       1 \n"
                                             "       0        1        0        1        0        0        2        2        3 \n"
                                             "      50     0.01\n") +
                                 zeros(9) +
                                 "       0 \n"
                                 "       1        1    10000    10000      0.3      0.3     3846        0        0       18"
                                 "        0        0        0        0 \n"
                                 "       0        0 \n";
    EXPECT_EQ(siblingAnalysisDataText("one.mtr", 0, 0, refusal), expected);
    EXPECT_EQ(refusal, "");

    // Undrained in a drained/undrained analysis: the water's bulk modulus before the weight.
    set->drainageFlag = 1;
    EXPECT_NE(siblingAnalysisDataText("one.mtr", 0, 0, refusal).find("  500000       18        0        0"),
              std::string::npos);

    // A set of a type the sibling solvers do not take refuses the run, naming it.
    PropertySet* odd = propertySet(elementPlaneStress, 1);
    snprintf(odd->name, sizeof odd->name, "%s", "Plate 3");
    EXPECT_EQ(siblingAnalysisDataText("one.mtr", 0, 0, refusal), "");
    EXPECT_EQ(refusal, "The property set \"Plate 3\" is of a type the sibling solvers do not take.");
    // And a run past the stages.
    EXPECT_EQ(siblingAnalysisDataText("one.mtr", 0, 1, refusal), "");
}

// Six stages, the run restarted from stage 3 to 5: the header gives first(4) and last(5),
// every stage's last increment follows, and blocks 3 to 5 list the changed elements ten
// to a line: eleven added in stage 3, one removed in stage 5.
TEST_F(SiblingInputFiles, ARestartFromStageThreeToFiveWritesThoseBlocks) {
    PropertySet* set = soil();
    Node* n[3] = {node(0, 0), node(1, 0), node(0, 1)};
    std::vector<Element*> elements;
    for (int k = 0; k < 12; ++k) elements.push_back(loose(element({n[0], n[1], n[2]}, set)));
    setElementTable(elements.data(), (int32_t)elements.size());
    GeotechnicalProjectSetting.analysisType = consolidationType;
    GeotechnicalProjectSetting.outOfBalanceScheme = 1;
    std::vector<int> all, allButLast;
    for (int k = 0; k < 12; ++k) all.push_back(k);
    allButLast.assign(all.begin(), all.end() - 1);
    stage(0, {0}, 0);
    stage(1, {0}, 2);
    stage(2, {0}, 3);
    stage(3, all, 4);
    stage(4, all, 5);
    stage(5, allButLast, 6);
    std::string refusal;
    const std::string expected = std::string("       3 \n"
                                             "restart.mtr\n"
                                             "       1 \n"
                                             "       0        1        5       10       20       11        2        1        3 \n") +
                                 zeros(9) +
                                 "       5 \n"
                                 "       2        5        9       14       20 \n"
                                 "       1        1    10000    10000      0.3      0.3     3846        0        0       18"
                                 "        0        0        0        0 \n"
                                 "       3        6        9       11        0        0        0        0        0        0"
                                 "        0      0.5        0        0        0        0\n"
                                 "       2        3        4        5        6        7        8        9       10       11 \n"
                                 "      12 \n"
                                 "       4       10       14        0        0        0        0        0        0        0"
                                 "        0      0.5        0        0        0        0\n"
                                 "       5       15       20        1        0        0        0        0        0        0"
                                 "        0      0.5        0        0        0        0\n"
                                 "      12 \n";
    EXPECT_EQ(siblingAnalysisDataText("restart.mtr", 3, 5, refusal), expected);
    int32_t first = 0, last = 0;
    getStageStepRange(4, &first, &last);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 14);
}

// The initial stage with in-situ stresses from layers: the absent elements, the mode
// and row count, each row's elevation and its values in use, then the stage's record
// counts and gravity factor.
TEST_F(SiblingInputFiles, TheInitialStageCarriesTheLayersOfItsInSituStresses) {
    PropertySet* set = soil();
    Node* n[3] = {node(0, 0), node(1, 0), node(0, 1)};
    std::vector<Element*> elements;
    for (int k = 0; k < 2; ++k) elements.push_back(loose(element({n[0], n[1], n[2]}, set)));
    setElementTable(elements.data(), (int32_t)elements.size());
    const InSituStressField kept = inSituStress.inSituStressField;
    InSituStressField& field = inSituStress.inSituStressField;
    field.method = elevationTable;
    field.rowCount = 2;
    field.valuesPerRow = 2;
    field.stressTable[0][0] = 10, field.stressTable[0][1] = -5, field.stressTable[0][2] = -2.5;
    field.stressTable[1][0] = 0, field.stressTable[1][1] = -25, field.stressTable[1][2] = -12.5;
    stage(0, {0}, 0);
    stageTables.stageTable[0]->assumedInSituStress = 1;
    stageTables.stageTable[0]->gravityFactorOn = 1;
    stageTables.stageTable[0]->gravityFactor = 0.75;
    std::string refusal;
    const std::string text = siblingAnalysisDataText("layers.mtr", 0, 0, refusal);
    inSituStress.inSituStressField = kept;
    const std::string block = "       2 \n"
                              "       1        2 \n"
                              "       1       10       -5     -2.5 \n"
                              "       2        0      -25    -12.5 \n"
                              "       0        0     0.75 \n";
    ASSERT_GE(text.size(), block.size());
    EXPECT_EQ(text.substr(text.size() - block.size()), block) << text;
}

// Stresses given at the integration points: each listed element's number as read, then
// one line a point with as many values as the settings use (two of the three read).
TEST_F(SiblingInputFiles, TheInitialStageCarriesTheStressesOfEveryIntegrationPoint) {
    PropertySet* set = soil();
    Node* n[3] = {node(0, 0), node(1, 0), node(0, 1)};
    std::vector<Element*> elements;
    for (int k = 0; k < 2; ++k) elements.push_back(loose(element({n[0], n[1], n[2]}, set)));
    setElementTable(elements.data(), (int32_t)elements.size());
    const InSituStressField kept = inSituStress.inSituStressField;
    InSituStressField& field = inSituStress.inSituStressField;
    field.method = elevationTable;
    field.rowCount = 2;
    field.valuesPerRow = 2;
    inSituStress.geotechnicalInSituOption = inSituAtPoints;
    inSituStress.pointTable = InSituPointTable{3, {{7, 2, {{-1.5, -2.25, 0.5}, {-3, -4.5, 0.75}}}, {2, 1, {{10, 20, 30}}}}};
    stage(0, {0, 1}, 0);
    stageTables.stageTable[0]->assumedInSituStress = 1;
    std::string refusal;
    const std::string text = siblingAnalysisDataText("points.mtr", 0, 0, refusal);
    inSituStress.inSituStressField = kept;
    inSituStress.geotechnicalInSituOption = inSituByLayers;
    inSituStress.pointTable = InSituPointTable{};
    const std::string block = "       2        2 \n"
                              "       7 \n"
                              "    -1.5    -2.25 \n"
                              "      -3     -4.5 \n"
                              "       2 \n"
                              "      10       20 \n"
                              "       0        0        0 \n";
    ASSERT_GE(text.size(), block.size());
    EXPECT_EQ(text.substr(text.size() - block.size()), block) << text;
}

// A uniform normal load v on the edge of a four-node quadrilateral whose right-hand
// normal points into it: -v at both ends and the middle, no shear. The stage line
// counts the records the block carries.
TEST_F(SiblingInputFiles, ANormalEdgeLoadPointingIntoTheElementIsWrittenNegative) {
    PropertySet* set = soil();
    Node* n[4] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    Element* quad = element({n[0], n[1], n[2], n[3]}, set);
    surfaceWith({quad});
    analyse({quad});
    // The edge from (1, 0) to (0, 0): its right-hand normal (0, 1) points into the quad.
    Element* edge = loose(createElementRecord(2, 1));
    edge->nodes[0] = n[1], edge->nodes[1] = n[0];
    LoadSet* load = appendLoadSet();
    load->objectKind = loadObjectLineElements;
    load->loadKind = loadUniform;
    load->direction = loadNormalToCurve;
    load->values[0] = 7.5;
    load->stageIndex = 1;
    load->objects = allocateArray<void*>(1);
    load->objects[0] = edge;
    load->objectCount = load->objectCapacity = 1;
    stage(0, {0}, 0);
    stage(1, {0}, 1);
    std::string refusal;
    const std::string text = siblingAnalysisDataText("edge.mtr", 1, 1, refusal);
    std::istringstream lines(text);
    std::string line, stageLine, record;
    while (std::getline(lines, line))
        if (line.rfind("       1        1        1 ", 0) == 0) {
            stageLine = line;
            std::getline(lines, record);
        }
    ASSERT_FALSE(stageLine.empty()) << text;
    std::istringstream fields(stageLine);
    int s, first, last, changed, loads;
    fields >> s >> first >> last >> changed >> loads;
    EXPECT_EQ(loads, -1) << "one traction record";
    EXPECT_EQ(record, "       1        2        1        0     -7.5        0     -7.5        0     -7.5 ");

    // Nodal loads of the stage go before its tractions, which are then left out.
    LoadSet* nodal = appendLoadSet();
    nodal->objectKind = loadObjectNodes;
    nodal->direction = loadDirectionY;
    nodal->values[0] = -3;
    nodal->stageIndex = 1;
    nodal->objects = allocateArray<void*>(2);
    nodal->objects[0] = n[2];
    nodal->objects[1] = n[3];
    nodal->objectCount = nodal->objectCapacity = 2;
    const std::string withNodal = siblingAnalysisDataText("edge.mtr", 1, 1, refusal);
    EXPECT_NE(withNodal.find("       1        1        1        0        2 "), std::string::npos) << withNodal;
    EXPECT_NE(withNodal.find("\n       3        0       -3 \n       4        0       -3 \n"), std::string::npos) << withNodal;
    EXPECT_EQ(withNodal.find("-7.5"), std::string::npos);
}

// A load rising linearly from 2 to 6 along the bottom of an eight-node quadrilateral: the
// quadratic edge takes it at five points, 2, 3, 4, 5 and 6, its normal pointing out of
// the element.
TEST_F(SiblingInputFiles, ALinearEdgeLoadIsWrittenAtTheFivePointsOfAQuadraticEdge) {
    PropertySet* set = soil();
    Node* n[8] = {node(0, 0), node(1, 0), node(2, 0), node(2, 1), node(2, 2), node(1, 2), node(0, 2), node(0, 1)};
    Element* quad = element({n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]}, set);
    surfaceWith({quad});
    analyse({quad});
    Curve* base = edgeCurve({n[0], n[1], n[2]});
    LoadSet* load = appendLoadSet();
    load->objectKind = loadObjectCurves;
    load->loadKind = loadLinear;
    load->direction = loadNormalToCurve;
    load->values[0] = 2.0, load->values[1] = 6.0;
    load->stageIndex = 1;
    load->objects = allocateArray<void*>(1);
    load->objects[0] = base;
    load->objectCount = load->objectCapacity = 1;
    stage(0, {0}, 0);
    stage(1, {0}, 1);
    Stage* st = stageTables.stageTable[1];
    st->curves = allocateArray<Curve*>(1);
    st->curves[0] = base;
    st->curveCount = st->curveCapacity = 1;
    std::string refusal;
    const std::string text = siblingAnalysisDataText("linear.mtr", 1, 1, refusal);
    EXPECT_NE(text.find("\n       1        1        3        0        2        0        3        0        4        0"
                        "        5        0        6 \n"),
              std::string::npos)
        << refusal << text;
}

// A pressure falling from 10 at x 0 to 0 at x 1 on the top face of a unit hexahedron:
// each corner of the face takes the intensity at its own position, 10, 0, 0, 10.
TEST_F(SiblingInputFiles, AVaryingFaceLoadTakesItsIntensityAtEachCornerOfTheFace) {
    analysisSettings.analysisDimension = 3;
    analysisSettings.structuralKind = analysisSettings.activeAnalysisKind = elementSolid;
    PropertySet* set = propertySet(elementSolid, 1);
    set->drainageFlag = 0;
    initGeotechnicalPropertyValues(nullptr, set);
    Node* n[8] = {node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0),
                  node(0, 0, 1), node(1, 0, 1), node(1, 1, 1), node(0, 1, 1)};
    Element* hex = loose(element({n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]}, set, 3));
    analyse({hex});
    Element* top = loose(element({n[4], n[5], n[6], n[7]}, nullptr));
    LoadSet* load = appendLoadSet();
    load->objectKind = loadObjectSurfaceElements;
    load->loadKind = loadHydrostaticX;
    load->direction = loadNormalToSurface;
    load->values[0] = 10.0, load->values[1] = 0.0, load->values[2] = 0.0, load->values[3] = 1.0;
    load->stageIndex = 1;
    load->objects = allocateArray<void*>(1);
    load->objects[0] = top;
    load->objectCount = load->objectCapacity = 1;
    stage(0, {0}, 0);
    stage(1, {0}, 1);
    std::string refusal;
    const std::string text = siblingAnalysisDataText("face.mtr", 1, 1, refusal);
    EXPECT_NE(text.find("\n       1        5        6        7        8       10        0        0        0        0        0"
                        "        0        0        0       10        0        0 \n"),
              std::string::npos)
        << refusal << text;
}

// A curve keeping one boundary set from stage 1 to stage 2: with no prescribed
// displacement stage 2 writes nothing again, with 0.01 it writes the fixed direction
// again. The stage lines count the edge records their blocks carry.
TEST_F(SiblingInputFiles, AnUnchangedFixityIsWrittenAgainOnlyWithAPrescribedDisplacement) {
    PropertySet* set = soil();
    Node* n[4] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    Element* quad = element({n[0], n[1], n[2], n[3]}, set);
    surfaceWith({quad});
    analyse({quad});
    Curve* base = edgeCurve({n[0], n[1]});
    static BoundarySet fixed{};
    fixed = BoundarySet{};
    for (uint8_t& free : fixed.dofFree) free = 1;
    fixed.dofFree[1] = 0;
    base->stageBoundarySets = allocateArray<BoundarySet*>(3);
    base->stageBoundarySets[1] = base->stageBoundarySets[2] = &fixed;
    for (int16_t s = 0; s < 3; ++s) {
        stage(s, {0}, 1);
        Stage* st = stageTables.stageTable[s];
        st->curves = allocateArray<Curve*>(1);
        st->curves[0] = base;
        st->curveCount = st->curveCapacity = 1;
    }
    const struct {
        double value;
        const char *stage1, *stage2;
    } cases[] = {
        {0.0,
         "       1        1        1        0        0        0        0        1        0        0        0        0        0"
         "        0        0        0\n"
         "       1        1        2        2        1        0        0        0 \n",
         "       2        2        2        0        0        0        0        0        0        0        0        0        0"
         "        0        0        0\n"},
        {0.01,
         "       1        1        1        0        0        0        0        1        0        0        0        0        0"
         "        0        0        0\n"
         "       1        1        2        2        1     0.01     0.01     0.01 \n",
         "       2        2        2        0        0        0        0        1        0        0        0        0        0"
         "        0        0        0\n"
         "       1        1        2        2        1     0.01     0.01     0.01 \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        fixed.dofValue[1] = c.value;
        std::string refusal;
        const std::string text = siblingAnalysisDataText("fixed.mtr", 1, 2, refusal);
        const size_t blocks = text.find("       1        1        1        0 ");
        ASSERT_NE(blocks, std::string::npos) << text;
        EXPECT_EQ(text.substr(blocks), std::string(c.stage1) + c.stage2);
    }
}

// Head sets on the left side of an undrained quad (y from 12 down to 4) and on the nodes
// of a bar. A linear head from 10 at y 0 to 0 at y 10 writes 0 at y 12 and 6 at y 4; an
// unchanged set writes nothing again, a new incremental one is written with flag 1. The
// bar's own node takes its head in every stage; its other node shares the side's set and
// is left to the edge. Drained elements take no edge heads.
TEST_F(SiblingInputFiles, HeadSetsAreWrittenOnUndrainedEdgesAndAtBarNodes) {
    inSituStress.inSituStressField.verticalDirection = 1;
    PropertySet* set = soil();
    Node* n[5] = {node(0, 4), node(1, 4), node(1, 12), node(0, 12), node(2, 12)};
    Element* quad = element({n[0], n[1], n[2], n[3]}, set);
    surfaceWith({quad});
    analyse({quad});
    Curve* side = edgeCurve({n[3], n[0]});
    Curve* bar = edgeCurve({n[3], n[4]});
    bar->lineElements[0]->propertySet = propertySet(elementTruss3d, 1);
    FieldConditionSet* linear = appendFieldConditionSet(2, porePressureLinearKind, 10.0, 0.0);
    linear->values[2] = 0.0, linear->values[3] = 10.0;
    linear->subKind = 0;
    FieldConditionSet* raised = appendFieldConditionSet(2, porePressureUniformKind, 3.5);
    raised->subKind = 1;
    FieldConditionSet* atBar = appendFieldConditionSet(2, porePressureUniformKind, 2.5);
    atBar->subKind = 0;
    side->stageFieldSetsC = allocateArray<FieldConditionSet*>(4);
    n[3]->stageFieldSetsC = allocateArray<FieldConditionSet*>(4);
    n[4]->stageFieldSetsC = allocateArray<FieldConditionSet*>(4);
    for (int16_t s = 1; s < 4; ++s) {
        side->stageFieldSetsC[s] = s < 3 ? linear : raised;
        n[3]->stageFieldSetsC[s] = linear;
        n[4]->stageFieldSetsC[s] = atBar;
    }
    for (int16_t s = 0; s < 4; ++s) {
        stage(s, {0}, 1);
        Stage* st = stageTables.stageTable[s];
        st->curves = allocateArray<Curve*>(2);
        st->curves[0] = side;
        st->curves[1] = bar;
        st->curveCount = st->curveCapacity = 2;
    }
    auto stageLine = [](int s, int edges) {
        char line[200];
        std::snprintf(line, sizeof line, "%8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d\n", s, s, s, 0, 0,
                      0, 0, edges, 1, 0, 0, 0, 0, 0, 0, 0);
        return std::string(line);
    };
    const std::string barNode = "       5        3        2      2.5 \n";
    const struct {
        uint8_t undrained;
        std::string blocks;
    } cases[] = {
        {1, stageLine(1, 1) + "       1        4        1        3        2        0        6        0 \n" + barNode +
                stageLine(2, 0) + barNode + stageLine(3, 1) +
                "       1        4        1        3        1      3.5      3.5        0 \n" + barNode},
        {0, stageLine(1, 0) + barNode + stageLine(2, 0) + barNode + stageLine(3, 0) + barNode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((int)c.undrained);
        set->drainageFlag = c.undrained;
        std::string refusal;
        const std::string text = siblingAnalysisDataText("heads.mtr", 1, 3, refusal);
        const size_t blocks = text.find(stageLine(1, c.undrained));
        ASSERT_NE(blocks, std::string::npos) << refusal << text;
        EXPECT_EQ(text.substr(blocks), c.blocks);
    }
}

// A boundary set that fixes the pore pressure: on the left side of a quad an absolute 30
// with x rolled, in stage 3 a change of 5 (flag 1, laid out as a head); at a node of its
// base, not on the side, an absolute 60 with every direction free. Written from stage 1,
// again only when the set changes. A drained quad has no pore pressures: no pore entry at
// its edge or its node, the side's roller still goes.
TEST_F(SiblingInputFiles, ABoundarySetWithAPoreConditionFixesThePorePressureOfTheEdgeAndTheNode) {
    inSituStress.inSituStressField.verticalDirection = 1;
    PropertySet* set = soil();
    Node* n[4] = {node(0, 4), node(1, 4), node(1, 12), node(0, 12)};
    Element* quad = element({n[0], n[1], n[2], n[3]}, set);
    surfaceWith({quad});
    analyse({quad});
    Curve* side = edgeCurve({n[3], n[0]});
    static BoundarySet rolled{}, changed{}, wetNode{};
    rolled = changed = wetNode = BoundarySet{};
    for (BoundarySet* b : {&rolled, &changed, &wetNode})
        for (uint8_t& free : b->dofFree) free = 1;
    rolled.dofFree[0] = changed.dofFree[0] = 0;
    rolled.porePressureCondition = changed.porePressureCondition = wetNode.porePressureCondition = 1;
    rolled.dofValue[6] = 30.0;
    changed.porePressureKind = 1, changed.dofValue[6] = 5.0;
    wetNode.dofValue[6] = 60.0;
    side->stageBoundarySets = allocateArray<BoundarySet*>(4);
    n[1]->stageBoundarySets = allocateArray<BoundarySet*>(4);
    for (int16_t s = 0; s < 4; ++s) {
        side->stageBoundarySets[s] = s < 3 ? &rolled : &changed;
        n[1]->stageBoundarySets[s] = &wetNode;
        stage(s, {0}, 1);
        Stage* st = stageTables.stageTable[s];
        st->curves = allocateArray<Curve*>(1);
        st->curves[0] = side;
        st->curveCount = st->curveCapacity = 1;
    }
    auto stageLine = [](int s, int edges, int nodal) {
        char line[200];
        std::snprintf(line, sizeof line, "%8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d\n", s, s, s, 0, 0,
                      0, 0, edges, nodal, 0, 0, 0, 0, 0, 0, 0);
        return std::string(line);
    };
    const std::string rollerX = "       1        4        1        1        1        0        0        0 \n";
    const struct {
        uint8_t undrained;
        std::string blocks;
    } cases[] = {
        {1, stageLine(1, 2, 1) + rollerX + "       1        4        1        3        2       30       30        0 \n" +
                "       2        3        2       60 \n" + stageLine(2, 0, 0) + stageLine(3, 1, 0) +
                "       1        4        1        3        1        5        5        0 \n"},
        {0, stageLine(1, 1, 0) + rollerX + stageLine(2, 0, 0) + stageLine(3, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((int)c.undrained);
        set->drainageFlag = c.undrained;
        std::string refusal;
        const std::string text = siblingAnalysisDataText("pores.mtr", 1, 3, refusal);
        const size_t blocks = text.find(stageLine(1, 1 + c.undrained, c.undrained));
        ASSERT_NE(blocks, std::string::npos) << refusal << text;
        EXPECT_EQ(text.substr(blocks), c.blocks);
    }
}

// Heads: constant, linear and cut off where the line would cross zero.
TEST(SiblingHeads, LinearHeadsStopAtZero) {
    struct Case {
        SiblingHead head;
        double elevation, expected;
    } cases[] = {
        {{2, 10, 0, 0, 10}, 12, 0.0},    // -2 has the opposite sign of the larger end, 10
        {{2, 10, 0, 0, 10}, 4, 6.0},
        {{2, 10, 0, 0, 10}, 10, 0.0},
        {{2, -4, 0, 0, 2}, 1, -2.0},
        {{1, 3.5, 9, 0, 10}, 40, 3.5},   // constant
        {{2, 10, 5, 3, 3}, 3, 0.0},      // no height between the points
    };
    for (const Case& c : cases) EXPECT_NEAR(siblingHeadAt(c.head, c.elevation), c.expected, 1e-12) << c.elevation;
}

// Every face traction, along the axes, normal or along a surface tangent, keeps the
// length of its load when split into the face normal and its two tangents.
TEST(SiblingTractions, SplittingAFaceTractionKeepsItsLength) {
    const double normals[][3] = {{0, 0, 1}, {1, 0, 0}, {0.6, 0.8, 0}, {1 / std::sqrt(3.0), -1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}};
    for (const auto& normal : normals)
        for (int16_t direction : {0, 1, 2, 3, 5, 6, 7, 8})
            for (double sign : {1.0, -1.0}) {
                double out[3];
                splitFaceTraction(direction, 4.25, sign, normal, out);
                const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
                // A tangent towards the axis the normal lies along has no direction.
                const bool degenerate = direction >= 6 && std::fabs(std::fabs(normal[direction - 6]) - 1.0) < 1e-12;
                EXPECT_NEAR(length, degenerate ? 0.0 : 4.25, 1e-12) << direction << " " << normal[0];
                if (direction == 3 || direction == 5) {
                    EXPECT_EQ(out[0], sign * 4.25);
                }
            }
}

// The three files land in the run folder; a folder that cannot take them is reported.
TEST_F(SiblingInputFiles, TheFilesAreWrittenIntoTheRunFolder) {
    PropertySet* set = soil();
    Node* n[3] = {node(0, 0), node(1, 0), node(0, 1)};
    Element* e = element({n[0], n[1], n[2]}, set);
    surfaceWith({e});
    const std::string folder = testing::TempDir() + "sibling_P";
    std::remove((folder + "/brenwick.gad").c_str());
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::string error;
    ASSERT_TRUE(writeSiblingInputFiles("files.mtr", folder, 0, 0, error)) << error;
    for (const char* name : {siblingConnectivityFileName, siblingGeometryFileName, siblingAnalysisDataFileName}) {
        std::ifstream in(folder + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << name;
    }
    std::ifstream cnn(folder + "/" + siblingConnectivityFileName);
    std::string first;
    std::getline(cnn, first);
    EXPECT_EQ(first, "       1");
    EXPECT_FALSE(writeSiblingInputFiles("files.mtr", folder + "/missing", 0, 0, error));
    EXPECT_EQ(error, "brenwick.cnn cannot be created.");
}

}  // namespace
