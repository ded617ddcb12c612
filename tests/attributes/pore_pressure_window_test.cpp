// The pore-pressure window of a structural consolidation model in the running program on
// two-surfaces.mtr: Assign > "Excess Pore Pressure" opens it on the third table, the
// values typed are kept for the next set, the sets go to the picked curves, the view marks
// their nodes at the trackbar's scale, and closing puts every table and link back.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/field_time_stepping.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/field_kind_pictures.h"
#include "tests/support/picture_check.h"
#include "attributes/records/field_conditions.h"
#include "attributes/windows/field_symbols.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class PorePressureWindow : public QuietSolvesInFrame {
protected:
    double keptPressures[4] = {};
    double keptScale = 1.0;
    void SetUp() override {
        QuietSolvesInFrame::SetUp();
        if (HasFatalFailure()) return;
        std::copy(rememberedPorePressures, rememberedPorePressures + 4, keptPressures);
        keptScale = fluxArrowSettings().scale;
        analysisSettings.geotechnical = 1;
        analysisSettings.geotechnicalMode = geotechnicalConsolidation;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
    }
    void TearDown() override {
        std::copy(keptPressures, keptPressures + 4, rememberedPorePressures);
        fluxArrowSettings().scale = keptScale;
        QuietSolvesInFrame::TearDown();
    }
    static bool shown(int16_t item) { return isWindowVisible(getDialogItem(fieldWindow, item)); }
    static std::vector<std::string> kindList() {
        std::vector<std::string> names;
        WindowRef combo = getDialogItem(fieldWindow, fieldKindCombo);
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            char text[256] = "";
            getControlString(combo, i, text, sizeof text);
            names.push_back(text);
        }
        return names;
    }
    static void closeWindowByEscape() {
        activateWindowForInput(fieldWindow);
        simulateKey(vkEscape);
        for (int waited = 0; waited < 3000 && fieldWindow; waited += 50) pumpFor(50);
    }
    // The first curve whose ends both have the coordinate (0 x, 1 y) at the value.
    static Curve* curveAlong(int axis, double value) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (curve->nodeCount > 1 && curve->nodes[0]->coordinates[axis] == value &&
                curve->nodes[curve->nodeCount - 1]->coordinates[axis] == value)
                return curve;
        }
        return nullptr;
    }
    static void assignToCurveAt(double x, double y) {
        selectTool(toolSelectCurve);
        pumpFor(50);
        clickAt(x, y);
        press(fieldWindow, attributeAssign);
    }
    // How far from the node the colour reaches along its row to the right, or along its
    // column upwards or downwards, up to 30 pixels.
    static int32_t reachRightOf(const Picture& p, PixelPoint node, ColorRef colour) {
        int32_t reach = 0;
        for (int32_t d = 1; d <= 30; ++d)
            if (p.at(node.x + d, node.y) == colour) reach = d;
        return reach;
    }
    static int32_t reachAbove(const Picture& p, PixelPoint node, ColorRef colour) {
        int32_t reach = 0;
        for (int32_t d = 1; d <= 30; ++d)
            if (p.at(node.x, node.y - d) == colour) reach = d;
        return reach;
    }
    static int32_t reachBelow(const Picture& p, PixelPoint node, ColorRef colour) {
        int32_t reach = 0;
        for (int32_t d = 1; d <= 30; ++d)
            if (p.at(node.x, node.y + d) == colour) reach = d;
        return reach;
    }
    // The trackbar moved as the user drags it: its position, then the scroll message.
    static void slide(int32_t position) {
        WindowRef bar = getDialogItem(fieldWindow, fieldScaleTrackbar);
        setTrackbarPosition(bar, position);
        postMessage(fieldWindow, msgHorizontalScroll, scrollEndTrack | ((uintptr_t)position << 16), (intptr_t)bar);
        pumpFor(150);
    }
};

// The window opens on the third table with its two kinds; a uniform set shows one value,
// a linear variation four. Each typed value is remembered for the next set. The sets go to
// the left curve and the left mesh's bottom curve; closing swaps the tables and links back, so the boundary
// table and the curves' first links are as before and the third links hold the sets.
TEST_F(PorePressureWindow, SetsAreTypedAssignedAndKeptInTheirOwnTable) {
    FieldConditionSet* boundary = appendFieldConditionSet(0, 1, 9.0);
    Curve* left = curveAlong(0, 0.0);
    Curve* bottom = curveAlong(1, 0.0);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(bottom, nullptr);
    left->fieldSetA = boundary;
    const int32_t boundaryCount = attributeSetTables.fieldConditionTables[0].count;

    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    ASSERT_TRUE(isPorePressureWindowMode());
    char title[64] = "";
    getWindowTitle(fieldWindow, title, sizeof title);
    EXPECT_STREQ(title, "Pore Pressure");
    EXPECT_EQ(kindList(), (std::vector<std::string>{"Uniform", "Linear Variation"}));
    EXPECT_EQ(left->fieldSetA, nullptr) << "the boundary link stands aside";
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 1);
    FieldConditionSet* uniform = currentFieldSet;
    EXPECT_EQ(uniform->kind, porePressureUniformKind);
    const double atStart[4] = {1.0, 1.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(uniform->values[k], atStart[k]) << k;
    EXPECT_TRUE(shown(fieldFirstValue));
    for (int16_t item : {fieldSecondValue, fieldThirdValue, fieldFourthValue}) EXPECT_FALSE(shown(item)) << item;
    typeInto(fieldWindow, fieldFirstValue, "5");
    EXPECT_EQ(uniform->values[0], 5.0);
    EXPECT_TRUE(showsPicture(fieldWindow, fieldKindPicture, drawFieldKindPicture(pictureUniformPorePressure)));
    assignToCurveAt(0.0, 1.0);
    EXPECT_EQ(left->fieldSetA, uniform);

    press(fieldWindow, attributeNew);
    FieldConditionSet* linear = currentFieldSet;
    ASSERT_NE(linear, uniform);
    EXPECT_EQ(linear->values[0], 5.0) << "the pressure typed last";
    chooseListEntry(fieldWindow, fieldKindCombo, "Linear Variation");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->kind == porePressureLinearKind; }, 3000));
    for (int16_t item : {fieldFirstValue, fieldSecondValue, fieldThirdValue, fieldFourthValue}) EXPECT_TRUE(shown(item)) << item;
    typeInto(fieldWindow, fieldSecondValue, "10");
    typeInto(fieldWindow, fieldThirdValue, "2");
    typeInto(fieldWindow, fieldFourthValue, "3");
    press(fieldWindow, fieldIncrementalRadio);
    const double typed[4] = {5.0, 10.0, 2.0, 3.0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(linear->values[k], typed[k]) << k;
    EXPECT_EQ(linear->subKind, 1) << "Incremental value";
    // The picture follows the kind and the value mode; the trackbar has its scale picture.
    EXPECT_TRUE(showsPicture(fieldWindow, fieldKindPicture, drawFieldKindPicture(pictureLinearPorePressure + 1)));
    press(fieldWindow, fieldAbsoluteRadio);
    EXPECT_TRUE(showsPicture(fieldWindow, fieldKindPicture, drawFieldKindPicture(pictureLinearPorePressure)));
    EXPECT_FALSE(showsPicture(fieldWindow, fieldKindPicture, drawFieldKindPicture(pictureLinearPorePressure + 1)));
    press(fieldWindow, fieldIncrementalRadio);
    EXPECT_TRUE(showsPicture(fieldWindow, fieldScalePicture, drawFieldKindPicture(pictureSymbolScale)));
    assignToCurveAt(1.0, 0.0);
    EXPECT_EQ(bottom->fieldSetA, linear);
    saveScreenshot(fieldWindow, "pore-pressure-window");

    // A third set takes all four remembered values.
    press(fieldWindow, attributeNew);
    chooseListEntry(fieldWindow, fieldKindCombo, "Linear Variation");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->kind == porePressureLinearKind; }, 3000));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(currentFieldSet->values[k], typed[k]) << k;
    press(fieldWindow, attributeDelete);

    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, boundaryCount);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].sets[0], boundary);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[2].count, 2);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[2].sets[0], uniform);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[2].sets[1], linear);
    EXPECT_EQ(left->fieldSetA, boundary);
    EXPECT_EQ(left->fieldSetC, uniform);
    EXPECT_EQ(bottom->fieldSetA, nullptr);
    EXPECT_EQ(bottom->fieldSetC, linear);
}

// The open window marks the nodes of the current set's curve (the bottom one of the left
// mesh) purple and the other set's (the left side)
// pink, each with a square 3 pixels from the node at the trackbar's centre; each 1000 of
// the trackbar doubles or halves it, and reopening keeps the scale.
TEST_F(PorePressureWindow, TheTrackbarScalesTheMarksOfTheSetsNodes) {
    fluxArrowSettings().scale = 1.0;
    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    assignToCurveAt(0.0, 1.0);
    press(fieldWindow, attributeNew);
    assignToCurveAt(1.0, 0.0);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
    EXPECT_EQ(getTrackbarPosition(getDialogItem(fieldWindow, fieldScaleTrackbar)), 6000);
    const ColorRef pink = stockPenColor(penPink1);
    const PixelPoint leftNode = pixelOf(0.0, 1.0), bottomNode = pixelOf(1.0, 0.0);
    redrawModelView();
    pumpFor(100);
    Picture p = capture("pore-pressure-marks.png");
    // Upward: the flux arrows of the bottom curve stand below its nodes, out of the model.
    EXPECT_EQ(reachAbove(p, bottomNode, attributePurple), 3);
    EXPECT_EQ(reachRightOf(p, leftNode, pink), 3);
    EXPECT_FALSE(p.near(leftNode.x, leftNode.y, 1, attributePurple));

    struct Slide {
        int32_t position;
        double scale;
        int32_t reach;
    } slides[] = {{7000, 2.0, 6}, {8000, 4.0, 12}, {5000, 0.5, 2}};
    for (const Slide& s : slides) {
        SCOPED_TRACE(s.position);
        slide(s.position);
        EXPECT_DOUBLE_EQ(fluxArrowSettings().scale, s.scale);
        p = Picture::of(ViewCanvas.dc);
        EXPECT_EQ(reachAbove(p, bottomNode, attributePurple), s.reach);
    }
    slide(8000);
    capture("pore-pressure-marks-scaled.png");
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    leaveCurrentCommand(commandNone);
    redrawModelView();
    pumpFor(100);
    EXPECT_EQ(reachBelow(Picture::of(ViewCanvas.dc), bottomNode, attributePurple), 0) << "closed: no marks";
    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(getTrackbarPosition(getDialogItem(fieldWindow, fieldScaleTrackbar)), 8000);
}

// Terzaghi's degree of consolidation at the time factor Tv.
double terzaghiDegree(double Tv) {
    double rest = 0.0;
    for (int m = 0; m < 200; ++m) {
        double M = (2 * m + 1) * M_PI / 2;
        rest += 2.0 / (M * M) * std::exp(-M * M * Tv);
    }
    return 1.0 - rest;
}

// Terzaghi's excess pore pressure over the load at the share z of the drainage path.
double terzaghiExcess(double z, double Tv) {
    double sum = 0.0;
    for (int m = 0; m < 200; ++m) {
        double M = (2 * m + 1) * M_PI / 2;
        sum += 2.0 / M * std::sin(M * z) * std::exp(-M * M * Tv);
    }
    return sum;
}

// The strip as a consolidating column along x: E 1000, nu 0, k 0.01, gamma_w 10 (so
// cv = 1 and Tv = t / 16 over the length 4), held in y everywhere and in x at x = 4,
// pressed by p = 10 on its left edge. The left edge drains only through the set the
// window gives its curve: the settlement and, from Tv = 0.2, the excess pressures follow
// Terzaghi; the settlement ends at pL/E and the excess pressure at 0.
TEST_F(PorePressureWindow, ACurveGivenASetInTheWindowDrainsTheConsolidatingStrip) {
    const double modulus = 1000.0, permeability = 0.01, gammaW = 10.0, p = 10.0, length = 4.0;
    const double cv = permeability * modulus / gammaW, settlement = p * length / modulus;
    struct KeptRunSettings {
        double step = initialTimeStep, factor = timeIncrementFactor, weight = unitWeightOfFluid;
        int16_t steps = timeStepCount, interval = outputStepInterval;
        ~KeptRunSettings() {
            initialTimeStep = step, timeIncrementFactor = factor, unitWeightOfFluid = weight;
            timeStepCount = steps, outputStepInterval = interval;
        }
    } kept;
    analysisSettings.structuralKind = elementPlaneStrain;
    resolveAnalysisKind();
    PropertySet* soil = createPropertySet(elementPlaneStrain, 1);
    soil->materialModel = 1;
    soil->choiceFlag = 1;
    soil->drainageFlag = 1;
    for (int s = 0; s < 2; ++s) {
        PropertyParameters& q = soil->parameters;
        q.modulusX[s] = q.modulusY[s] = q.modulusZ[s] = modulus;
        q.poissonXY[s] = q.poissonYZ[s] = q.poissonZX[s] = 0.0;
        q.thickness[s] = 1.0;
        q.unloadingFactor[s] = 1.0;
        q.conductivityX[s] = q.conductivityY[s] = permeability;
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        mesh->propertySets[0] = soil;
        for (int32_t e = 0; e < mesh->elementCount; ++e) mesh->elements[e]->propertySet = soil;
    }
    BoundarySet* rollers = appendBoundarySet();
    BoundarySet* fixed = appendBoundarySet();
    for (int k = 0; k < boundaryDofLimit; ++k) rollers->dofFree[k] = fixed->dofFree[k] = k > 1;
    rollers->dofFree[0] = 1;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        n->boundarySet = n->coordinates[0] > length - 1e-9 ? fixed : rollers;
    }
    Curve* left = curveAlong(0, 0.0);
    ASSERT_NE(left, nullptr);
    LoadSet* pressure = appendLoadSet();
    pressure->loadKind = loadUniform;
    pressure->direction = loadDirectionX;
    for (double& v : pressure->values) v = 0.0;
    pressure->values[0] = p;
    pressure->objectKind = loadObjectCurves;
    pressure->dynamicState = loadStatic;
    appendLoadSetObject(pressure, left);
    unitWeightOfFluid = gammaW;
    // The top outline: without it the soil counts as saturated only up to the bottom edge.
    layCurve({nodeAt(0, 2), nodeAt(1, 2), nodeAt(2, 2), nodeAt(3, 2), nodeAt(4, 2)});

    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    assignToCurveAt(0.0, 1.0);
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    leaveCurrentCommand(commandNone);
    ASSERT_NE(left->fieldSetC, nullptr);
    for (double y : {0.0, 1.0, 2.0}) EXPECT_EQ(nodeAt(0, y)->fieldSetC, nullptr) << "the curve carries the set";

    initialTimeStep = 0.01;
    timeIncrementFactor = 1.5;
    timeStepCount = 25;
    outputStepInterval = 1;
    solveSavedModelFromMenu("consolidating-strip");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::string file = testArtifactPath("consolidating-strip") + "/consolidating-strip.mtr";
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, timeStepCount);
    auto valuesAt = [&](int32_t k) {
        std::vector<double> values;
        FILE* results = fopen(file.c_str(), "rb");
        if (!results) return values;
        bool read = readResultDirectory(results, list.offsets[k]);
        fclose(results);
        int32_t count = 0;
        if (read && loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count))
            for (int32_t i = 0; i < count; ++i) values.push_back(getResultValue(i));
        return values;
    };
    int32_t compared = 0;
    for (int32_t k = 0; k < list.count; ++k) {
        double Tv = cv * list.stepValues[k] / (length * length);
        SCOPED_TRACE(testing::Message() << "Tv = " << Tv);
        std::vector<double> u = valuesAt(k);
        Node* end = nodeAt(0, 1);
        ASSERT_LT((size_t)nodeAt(4, 2)->firstDof + 2, u.size());
        if (Tv >= 0.05 && Tv <= 2.0) {
            ++compared;
            EXPECT_NEAR(u[end->firstDof] / settlement, terzaghiDegree(Tv), 0.03);
            // Equal-order pressures swing about the series at the first steps; they settle by Tv = 0.2.
            for (double x : {1.0, 2.0, 3.0, 4.0}) {
                if (Tv < 0.2) continue;
                EXPECT_NEAR(-u[nodeAt(x, 1)->firstDof + 2] / p, terzaghiExcess(x / length, Tv), 0.03) << x;
            }
        }
        if (k + 1 < list.count) continue;
        EXPECT_GT(Tv, 20.0);
        for (double x : {0.0, 1.0, 2.0, 3.0})
            for (double y : {0.0, 1.0, 2.0}) {
                Node* n = nodeAt(x, y);
                EXPECT_NEAR(u[n->firstDof], p * (length - x) / modulus, 1e-6 * settlement) << x << ", " << y;
                EXPECT_NEAR(u[n->firstDof + 2], 0.0, 1e-6 * p) << x << ", " << y;
            }
    }
    EXPECT_GE(compared, 5);
    capture("consolidating-strip.png");
}

// The value of a pore-pressure set at a level: uniform F everywhere; linear from F at L to
// S at M, 0 once the line has crossed zero toward the smaller end, and 0 for L = M.
TEST(FluxArrows, ValuesAtALevelAndArrowLengths) {
    FieldConditionSet set{};
    set.kind = porePressureUniformKind;
    set.values[0] = -7.0;
    EXPECT_EQ(fluxValueAtLevel(&set, 123.0), -7.0);
    set.kind = porePressureLinearKind;
    set.values[0] = -10.0, set.values[1] = 30.0, set.values[2] = 0.0, set.values[3] = 4.0;
    const struct {
        double level, value;
    } cases[] = {{0.5, 0.0}, {0.0, 0.0}, {1.0, 0.0}, {2.0, 10.0}, {4.0, 30.0}, {3.0, 20.0}};
    for (const auto& c : cases) EXPECT_NEAR(fluxValueAtLevel(&set, c.level), c.value, 1e-12) << c.level;
    set.values[0] = 30.0, set.values[1] = -10.0;   // the larger end first: its sign holds
    EXPECT_NEAR(fluxValueAtLevel(&set, 2.0), 10.0, 1e-12);
    EXPECT_NEAR(fluxValueAtLevel(&set, 3.5), 0.0, 1e-12);
    set.values[3] = set.values[2] + 1e-7;
    EXPECT_EQ(fluxValueAtLevel(&set, 0.0), 0.0);

    // The first arrow after a reset is 15 pixels; the others in proportion, times the factor.
    const double kept = fluxArrowSettings().scale;
    fluxArrowSettings().scale = 1.0;
    fluxArrowSettings().reference = 0.0;
    EXPECT_DOUBLE_EQ(fluxArrowLength(-4.0), 15.0);
    EXPECT_DOUBLE_EQ(fluxArrowLength(2.0), 7.5);
    fluxArrowSettings().scale = 2.0;
    EXPECT_DOUBLE_EQ(fluxArrowLength(8.0), 60.0);
    fluxArrowSettings().reference = 0.0;
    EXPECT_DOUBLE_EQ(fluxArrowLength(0.0), 0.0);
    fluxArrowSettings().scale = kept;
    fluxArrowSettings().reference = 0.0;
}

// The trackbar stands at 6000 + 1000 log2(factor), its integer part; each 1000 of a
// position doubles the factor.
TEST(FluxArrows, TrackbarPositionsOfFactors) {
    const double kept = fluxArrowSettings().scale;
    const struct {
        double scale;
        int32_t position;
    } cases[] = {{1.0, 6000}, {2.0, 7000}, {1.5, 6584}, {0.3, 4263}, {0.5, 5000}, {64.0, 12000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        fluxArrowSettings().scale = c.scale;
        EXPECT_EQ(porePressureScaleTrackbarPosition(), c.position);
    }
    const struct {
        int32_t position;
        double scale;
    } back[] = {{6000, 1.0}, {7000, 2.0}, {8000, 4.0}, {5000, 0.5}, {4000, 0.25}, {6500, 1.4142135623730951}};
    for (const auto& b : back) {
        applyPorePressureScaleTrackbar(b.position);
        EXPECT_NEAR(fluxArrowSettings().scale, b.scale, 1e-15) << b.position;
    }
    fluxArrowSettings().scale = kept;
}

// A uniform set on the left edge: an arrow at every node 15 pixels out of the model (to
// the left) for a positive value, none for 0, where only the base markers stand.
TEST_F(PorePressureWindow, FluxArrowsStandOutOfTheModelOnTheHeldCurve) {
    fluxArrowSettings().scale = 1.0;
    fluxArrowSettings().reference = 0.0;
    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(porePressureScaleTrackbarPosition(), 6000);
    typeIntoDialogItem(fieldWindow, fieldFirstValue, "4");
    pumpFor(100);
    ASSERT_EQ(currentFieldSet->values[0], 4.0);
    assignToCurveAt(0.0, 1.0);
    fluxArrowSettings().reference = 0.0;
    redrawModelView();
    pumpFor(100);
    // The arrows stand on the node's pixel as the view projects it.
    const PixelPoint node = pixelOfModelPoint(0.0, 1.0);
    Picture p = capture("flux-arrows-uniform.png");
    EXPECT_TRUE(p.near(node.x - 10, node.y, 0, attributePurple));
    EXPECT_TRUE(p.near(node.x - 15, node.y, 0, attributePurple));
    EXPECT_FALSE(p.near(node.x - 19, node.y, 0, attributePurple));
    EXPECT_FALSE(p.near(node.x + 10, node.y, 0, attributePurple));
    EXPECT_DOUBLE_EQ(fluxArrowSettings().reference, 4.0);

    // A new set of value 0 on the same curve.
    press(fieldWindow, attributeNew);
    typeIntoDialogItem(fieldWindow, fieldFirstValue, "0");
    pumpFor(100);
    ASSERT_EQ(currentFieldSet->values[0], 0.0);
    assignToCurveAt(0.0, 1.0);
    fluxArrowSettings().reference = 0.0;
    redrawModelView();
    pumpFor(100);
    p = capture("flux-arrows-zero.png");
    EXPECT_FALSE(p.near(node.x - 10, node.y, 1, attributePurple));
    EXPECT_TRUE(p.near(node.x - 2, node.y, 0, attributePurple)) << "the base marker";
}

// A staged model of two stages, the second current when the curve gets its set: the set is
// the second stage's and its arrows stand on the curve; seen with no stage current the curve
// shows the set a stage holds, though its own link is empty, and none when no stage holds one.
TEST_F(PorePressureWindow, FluxArrowsOfAStagedCurveFollowTheStageThatHoldsItsSet) {
    fluxArrowSettings().scale = 1.0;
    fluxArrowSettings().reference = 0.0;
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    typeIntoDialogItem(fieldWindow, fieldFirstValue, "4");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->values[0] == 4.0; }, 3000));
    assignToCurveAt(0.0, 1.0);
    Curve* left = curveAlong(0, 0.0);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(left->stageFieldSetsA, nullptr);
    EXPECT_EQ(left->stageFieldSetsA[0], nullptr);
    ASSERT_EQ(left->stageFieldSetsA[1], currentFieldSet);
    FieldConditionSet* held = left->stageFieldSetsA[1];
    const PixelPoint node = pixelOf(0.0, 1.0);
    auto arrowReach = [&](const char* name) {
        fluxArrowSettings().reference = 0.0;
        redrawModelView();
        pumpFor(100);
        Picture p = capture(name);
        int32_t reach = 0;
        for (int32_t d = 3; d <= 30; ++d)
            if (p.at(node.x - d, node.y) == attributePurple) reach = d;
        return reach;
    };
    EXPECT_EQ(arrowReach("staged-curve-flux-arrows.png"), 15);

    Stage* kept = stageTables.currentStage;
    FieldConditionSet* own = left->fieldSetA;
    stageTables.currentStage = nullptr;
    left->fieldSetA = nullptr;
    EXPECT_EQ(arrowReach("staged-curve-flux-arrows-no-stage-current.png"), 15);
    left->stageFieldSetsA[1] = nullptr;
    EXPECT_EQ(arrowReach("staged-curve-flux-arrows-no-stage-holds-a-set.png"), 0);
    left->stageFieldSetsA[1] = held;
    left->fieldSetA = own;
    stageTables.currentStage = kept;
}

}  // namespace
