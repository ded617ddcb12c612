// The displacement diagram and the space frame's diagrams as the user reaches them: a
// cantilever opened in the program (OpenGL off), its "Deformed Shape" item of the
// frame result menu clicked, the members drawn on their elastic lines at the automatic
// deformation scale; a space frame cantilever's torsion diagram from its own menu.
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/windows/multi_load_view.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"
#include "session/view_requests.h"
#include "shell/fresh_model.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double E = 2.0e5, I = 3.0e-5, L = 6.0, P = 12.0, T = 7.0, J = 5.0e-5, nu = 0.25;
// Axial stiffness large enough that the tip force moves nothing along the member.
constexpr double A = 1.0e6;

class MemberModelView : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
    }
    // A cantilever along X, fixed at the origin, of the element type, loaded at its tip.
    void openCantilever(int16_t type) {
        path = testSettingsFolder() + "/cantilever.mtr";
        PropertySet* set = startMemberModel(type, E, nu, A, I);
        for (int s = 0; s < 2; ++s) set->parameters.inertiaY[s] = I, set->parameters.torsionalConstant[s] = J;
        double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* root = addNodeAt(at[0]);
        Node* tip = addNodeAt(at[1]);
        addMember(root, tip, set);
        BoundarySet* fixed = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = 0, fixed->dofValue[k] = 0.0;
        root->boundarySet = fixed;
        addTipLoad(tip, loadNodalForce, loadDirectionY, -P);
        if (type == elementFrame3d) addTipLoad(tip, loadNodalMoment, loadDirectionX, T);
        snprintf(modelFileName, sizeof modelFileName, "%s", "cantilever.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    static void addTipLoad(Node* tip, int16_t kind, int16_t direction, double value) {
        LoadSet* load = appendLoadSet();
        load->loadKind = kind;
        load->direction = direction;
        for (double& v : load->values) v = 0.0;
        load->values[0] = value;
        load->objectKind = loadObjectNodes;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, tip);
    }
    // A simply supported beam of a plane frame with two load sets, a uniform w and a
    // mid-span force P. The first load combination takes w alone, combination k + 1 the
    // force alone at factor k.
    void openBeamWithLoadCases(double w, double force, int cases = 2) {
        path = testSettingsFolder() + "/two-cases.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, E, nu, A, I);
        double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* left = addNodeAt(at[0]);
        Node* right = addNodeAt(at[1]);
        Curve* curve = addMember(left, right, set);
        pinAndRoller(left, right);
        for (int k = 0; k < 2; ++k) {
            LoadSet* load = appendLoadSet();
            load->loadKind = k == 0 ? loadUniform : loadPointForce;
            load->direction = loadDirectionY;
            for (double& v : load->values) v = 0.0;
            load->values[0] = k == 0 ? -w : -force;
            if (k == 1) load->values[1] = 0.5, load->locationMode = 1;
            load->objectKind = loadObjectCurves;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, curve);
        }
        attributeSetTables.loadCombinationsOn = 1;
        for (int c = 0; c < cases; ++c) {
            LoadCombination* combination = addLoadCombination();
            ASSERT_NE(combination, nullptr);
            for (int s = 0; s < 2; ++s)
                combination->loadSetUsed[s] = s == std::min(c, 1), combination->loadSetFactors[s] = c < 1 ? 1.0 : c;
        }
        snprintf(modelFileName, sizeof modelFileName, "%s", "two-cases.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    // A triangle of truss bars: A (0, 0) pinned, B (4, 0) loaded by -P downwards, C (0, 3)
    // held sideways only.
    void openTriangleTruss() {
        path = testSettingsFolder() + "/triangle.mtr";
        startFreshModel();
        analysisSettings.structuralKind = elementTruss2d;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* set = createPropertySet(elementTruss2d, 1);
        set->materialModel = 1;
        set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) set->parameters.modulusX[s] = E, set->parameters.sectionArea[s] = 0.01;
        double at[3][3] = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}};
        Node* n[3];
        for (int k = 0; k < 3; ++k) n[k] = addNodeAt(at[k]);
        for (auto [p, q] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
            addMember(n[p], n[q], set);
        }
        BoundarySet* pin = appendBoundarySet();
        BoundarySet* sideways = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) {
            pin->dofFree[k] = k < 2 ? 0 : 1, sideways->dofFree[k] = k == 0 ? 0 : 1;
            pin->dofValue[k] = sideways->dofValue[k] = 0.0;
        }
        n[0]->boundarySet = pin;
        n[2]->boundarySet = sideways;
        addTipLoad(n[1], loadNodalForce, loadDirectionY, -P);
        snprintf(modelFileName, sizeof modelFileName, "%s", "triangle.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    // Clicks an item (0-based) of the result menu in the bar.
    static void chooseDiagram(int16_t menuId, int32_t index) {
        MenuRef diagram = getMenuById(menuId);
        ASSERT_NE(diagram, nullptr);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0) << "the result menu " << menuId << " stands in the bar";
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        ASSERT_TRUE(chooseMenuEntry(diagram, index));
        pumpFor(200);
    }
    static bool labelsHold(double value) {
        for (int32_t k = 0; k < diagramValueLabelCount; ++k)
            if (std::fabs(diagramValueLabels[k].value - value) <= 1e-6 * std::max(1.0, std::fabs(value))) return true;
        return false;
    }
    static bool drawnNear(const Picture& picture, const int32_t p[2], ColorRef color) {
        return picture.near(p[0], p[1], 1, color);
    }
    std::string path;
};

TEST_F(MemberModelView, TheDeformedShapeOfACantileverFollowsItsElasticLineAtTheAutomaticScale) {
    openCantilever(elementFrame2d);
    chooseDiagram(614, 4);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_TRUE((getMenuEntryState(getMenuById(614), 4) & menuEntryChecked) != 0);
    Picture picture = capture("cantilever-deformed-shape.png");

    // Tip deflection PL^3/3EI; the largest displacement is drawn at a tenth of the length.
    double tip = P * L * L * L / (3 * E * I);
    EXPECT_NEAR(DisplayScaleFactors.automaticDeformationScale, 0.1 * L / tip, 1e-9 * L / tip);
    EXPECT_TRUE(labelsHold(-tip)) << "the tip's signed displacement is written";
    double drawnTip[3] = {L, -0.1 * L, 0.0};
    int32_t want[2];
    projectPointToWindow(drawnTip, want);
    EXPECT_NEAR(lastDiagramEndPixel(0, 4, 1, 0), want[0], 1);
    EXPECT_NEAR(lastDiagramEndPixel(0, 4, 1, 1), want[1], 1);
    ColorRef blue = stockPenColor(penBlue1);
    EXPECT_TRUE(drawnNear(picture, want, blue)) << want[0] << ", " << want[1];
    // Mid-span: 5PL^3/48EI, 5/16 of the tip's.
    double drawnMiddle[3] = {L / 2, -0.1 * L * 5.0 / 16.0, 0.0};
    projectPointToWindow(drawnMiddle, want);
    EXPECT_TRUE(drawnNear(picture, want, blue)) << want[0] << ", " << want[1];
    // A straight chord between the ends would pass a quarter of the tip's drop lower.
    double chordMiddle[3] = {L / 2, -0.05 * L, 0.0};
    int32_t chord[2];
    projectPointToWindow(chordMiddle, chord);
    ASSERT_GT(std::abs(chord[1] - want[1]), 3);
    EXPECT_FALSE(drawnNear(picture, chord, blue));
}

TEST_F(MemberModelView, TheSpaceFrameMenuDrawsTheTorsionDiagramAndTheTwistIsTLOverGJ) {
    openCantilever(elementFrame3d);
    chooseDiagram(615, 3);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_TRUE((getMenuEntryState(getMenuById(615), 3) & menuEntryChecked) != 0);
    capture("space-cantilever-torsion.png");
    double G = E / (2 * (1 + nu));
    const Node* tip = numberedLineElements[0]->nodes[1];
    EXPECT_NEAR(nodalDisplacementsOf(tip->numberedNodeIndex)[3], T * L / (G * J), 1e-10 * T * L / (G * J));
    EXPECT_TRUE(labelsHold(T));
    // A constant torsion along local y, on the moments' side (minus), at the one scale of
    // the moments: 15 % of the length for the largest of them, PL about z at the root.
    double scale = -0.15 * L / std::max(T, P * L);
    for (int end = 0; end < 2; ++end) {
        double p[3] = {end * L, T * scale, 0.0};
        int32_t want[2];
        projectPointToWindow(p, want);
        EXPECT_NEAR(lastDiagramEndPixel(0, 3, end, 0), want[0], 1) << end;
        EXPECT_NEAR(lastDiagramEndPixel(0, 3, end, 1), want[1], 1) << end;
    }
    // Shift-less "Bending Moment Z" replaces it: PL at the root.
    chooseDiagram(615, 5);
    EXPECT_FALSE((getMenuEntryState(getMenuById(615), 3) & menuEntryChecked) != 0);
    EXPECT_TRUE(labelsHold(-P * L));
    capture("space-cantilever-moment-z.png");
}

// Each load combination is its own case: the diagram of the opened model shows the
// current (first) case's moment wL^2/8, not a blend with the other case's loads; marked
// cases combine by their factors.
TEST_F(MemberModelView, TheMomentDiagramOfALoadCombinationModelShowsItsCases) {
    const double w = 4.0;
    openBeamWithLoadCases(w, P);
    ASSERT_TRUE(isLinearLoadCombinationMode());
    chooseDiagram(614, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    capture("two-cases-first-moment.png");
    EXPECT_TRUE(labelsHold(w * L * L / 8));
    EXPECT_FALSE(labelsHold(w * L * L / 8 + P * L / 4));
    for (int c = 0; c < 2; ++c)
        attributeSetTables.loadCombinations[c]->shownInView = 1,
        attributeSetTables.loadCombinations[c]->viewFactor = c + 1.0;
    chooseDiagram(614, 2);
    capture("two-cases-combined-moment.png");
    EXPECT_TRUE(labelsHold(w * L * L / 8 + 2 * P * L / 4));
    attributeSetTables.loadCombinationsOn = 0;
}

// With Auto Solve off, the Solve command stores both cases in each combination step:
// the model opened again draws the first case's moment wL^2/8 from its file, and the
// marked cases combined by their factors, without a run.
TEST_F(MemberModelView, AStoredLoadCombinationRunIsDrawnFromItsFileWhenOpenedAgain) {
    const double w = 4.0;
    openBeamWithLoadCases(w, P);
    modelFileState.modelModifiedFlag = 0;
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    ASSERT_EQ(solveState.silentSolveFlag, 0);
    ASSERT_TRUE(openModelFile(path.c_str()));
    pumpFor(100);
    ASSERT_TRUE(isSolutionAvailable());
    ASSERT_TRUE(isLinearLoadCombinationMode());
    ASSERT_FALSE(lineElementResults.allocated);
    ReportRecorder recorder;
    chooseDiagram(614, 2);
    ASSERT_TRUE(lineElementResults.allocated);
    capture("two-cases-stored-first-moment.png");
    EXPECT_TRUE(labelsHold(w * L * L / 8));
    EXPECT_FALSE(labelsHold(w * L * L / 8 + P * L / 4));
    for (int c = 0; c < 2; ++c)
        attributeSetTables.loadCombinations[c]->shownInView = 1,
        attributeSetTables.loadCombinations[c]->viewFactor = c + 1.0;
    chooseDiagram(614, 2);
    capture("two-cases-stored-combined-moment.png");
    EXPECT_TRUE(labelsHold(w * L * L / 8 + 2 * P * L / 4));
    EXPECT_TRUE(recorder.texts(RecordedReport::progressText).empty()) << "a run was made";
    attributeSetTables.loadCombinationsOn = 0;
}

// A diagram of a combination model opens the "Multi-Load View": the first case alone
// (wL^2/8), the second chosen alone from its list (PL/4), then the combined cases with
// the second weighted 2 (wL^2/8 + 2 PL/4). "Multi-step View" opens it again. The load
// w keeps the two mid-span moments apart.
TEST_F(MemberModelView, TheMultiLoadViewShowsOneCaseAloneOrTheMarkedCasesByTheirWeights) {
    const double w = 3.0;
    openBeamWithLoadCases(w, P);
    chooseDiagram(614, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NE(multiLoadViewWindow, nullptr);
    WindowRef view = multiLoadViewWindow;
    auto update = [&view] {
        if (!multiLoadView.instantUpdate) clickDialogItem(view, 63);
        pumpFor(200);
    };
    EXPECT_TRUE(labelsHold(w * L * L / 8));
    EXPECT_FALSE(labelsHold(P * L / 4));

    char second[96];
    snprintf(second, sizeof second, "%3d. %s", 2, attributeSetTables.loadCombinations[1]->name);
    ASSERT_TRUE(chooseComboEntryByKeys(view, 65, second));
    update();
    capture("multi-load-second-case.png");
    EXPECT_EQ(multiLoadView.entry, 3);
    EXPECT_TRUE(labelsHold(P * L / 4));
    EXPECT_FALSE(labelsHold(w * L * L / 8));

    ASSERT_TRUE(chooseComboEntryByKeys(view, 65, "Combined Load Case"));
    pumpFor(100);
    for (int16_t row = 0; row < 2; ++row) {
        if (!getButtonCheckState(getDialogItem(view, 41 + row))) {
            ASSERT_TRUE(clickDialogItem(view, 41 + row));
        }
    }
    pumpFor(100);
    PixelRect field;
    getDialogItemScreenRect(view, 2, &field);   // the second case's weight, shown once marked
    pressKeyInField(field, vkEnd);
    for (int i = 0; i < 16; ++i) pressKeyInField(field, vkBackspace);
    typeTextInField(field, "2");
    update();
    capture("multi-load-combined.png");
    EXPECT_EQ(attributeSetTables.loadCombinations[1]->viewFactor, 2.0);
    EXPECT_TRUE(labelsHold(w * L * L / 8 + 2 * P * L / 4));

    for (int16_t button : {61, 62}) EXPECT_FALSE(isWindowVisible(getDialogItem(view, button))) << "two rows need no scrolling";

    sendMessage(view, msgCommand, itemCancel, 0);
    pumpFor(50);
    EXPECT_EQ(multiLoadViewWindow, nullptr);
    chooseDiagram(614, 7);   // "Multi-step View"
    ASSERT_NE(multiLoadViewWindow, nullptr);
    // It opens on the first case alone, and its list says so; the combined marks and
    // weights wait for "Combined Load Case".
    view = multiLoadViewWindow;
    EXPECT_EQ(multiLoadView.entry, 2);
    EXPECT_EQ(getControlSelection(getDialogItem(view, 65)), 1);
    pumpFor(200);
    EXPECT_TRUE(labelsHold(w * L * L / 8));
    EXPECT_FALSE(labelsHold(w * L * L / 8 + 2 * P * L / 4));
    ASSERT_TRUE(chooseComboEntryByKeys(view, 65, "Combined Load Case"));
    update();
    EXPECT_EQ(attributeSetTables.loadCombinations[1]->viewFactor, 2.0);
    EXPECT_TRUE(labelsHold(w * L * L / 8 + 2 * P * L / 4));
    sendMessage(view, msgCommand, itemCancel, 0);
    attributeSetTables.loadCombinationsOn = 0;
}

// With 25 cases the combined rows show 20 cases and two buttons scroll them by one
// case; a mark set on a scrolled row belongs to its own case: case 23 carries the
// mid-span force at factor 22, so its moment is 22 PL/4.
TEST_F(MemberModelView, TheMultiLoadViewScrollsItsRowsOverMoreThanTwentyCases) {
    const int cases = 25;
    openBeamWithLoadCases(3.0, P, cases);
    for (int c = 0; c < cases; ++c)
        attributeSetTables.loadCombinations[c]->shownInView = 0,
        attributeSetTables.loadCombinations[c]->viewFactor = 1.0;
    chooseDiagram(614, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NE(multiLoadViewWindow, nullptr);
    WindowRef view = multiLoadViewWindow;
    ASSERT_TRUE(chooseComboEntryByKeys(view, 65, "Combined Load Case"));
    pumpFor(100);
    for (int16_t button : {61, 62}) ASSERT_TRUE(isWindowVisible(getDialogItem(view, button))) << button;
    EXPECT_TRUE(isWindowVisible(getDialogItem(view, 41 + 19)));
    auto rowLabel = [view](int16_t row) {
        char text[dialogTextCapacity] = {};
        getDialogItemText(view, 21 + row, text);
        return std::string(text);
    };
    auto caseLabel = [](int c) {
        char text[96];
        snprintf(text, sizeof text, "%3d. %s", c + 1, attributeSetTables.loadCombinations[c]->name);
        return std::string(text);
    };
    EXPECT_EQ(rowLabel(0), caseLabel(0));
    for (int i = 0; i < 7; ++i) {   // two clicks more than there are cases below
        ASSERT_TRUE(clickDialogItem(view, 62));
        pumpFor(30);
    }
    EXPECT_EQ(rowLabel(0), caseLabel(5));
    EXPECT_EQ(rowLabel(19), caseLabel(24));
    ASSERT_TRUE(clickDialogItem(view, 41 + 17));   // the row of case 23
    pumpFor(50);
    EXPECT_EQ(attributeSetTables.loadCombinations[22]->shownInView, 1);
    if (!multiLoadView.instantUpdate) clickDialogItem(view, 63);
    pumpFor(200);
    capture("multi-load-scrolled-rows.png");
    EXPECT_TRUE(labelsHold(22 * P * L / 4));

    ASSERT_TRUE(clickDialogItem(view, 61));
    pumpFor(50);
    EXPECT_EQ(rowLabel(0), caseLabel(4));
    EXPECT_TRUE(getButtonCheckState(getDialogItem(view, 41 + 18))) << "the mark moved with its case";
    sendMessage(view, msgCommand, itemCancel, 0);
    attributeSetTables.loadCombinationsOn = 0;
}

// "Axial Force Value" writes each bar's force at its middle, as by the method of
// joints: AB -4P/3, BC 5P/3, AC -P; even with the diagram values switched off. Tension
// is written in blue, compression in red.
TEST_F(MemberModelView, TheAxialForceValuesOfATrussStandAtTheMiddleOfEachBar) {
    openTriangleTruss();
    DiagramDisplayOptions before = diagramDisplayOptions;
    diagramDisplayOptions.showDiagramValues = 0;
    chooseDiagram(613, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const Picture picture = capture("triangle-axial-values.png");
    // The text's pixels of each colour about an anchor.
    auto inked = [&](const int32_t at[2], ColorRef colour) {
        int32_t count = 0;
        for (int32_t y = at[1] - 4; y <= at[1] + 20; ++y)
            for (int32_t x = at[0] - 40; x <= at[0] + 40; ++x) count += picture.at(x, y) == colour;
        return count;
    };
    const double want[3] = {-4 * P / 3, 5 * P / 3, -P};
    int32_t found = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        const DiagramValueLabel& label = diagramValueLabels[k];
        if (label.category != diagramAxialValue) continue;
        ++found;
        const Element* bar = numberedLineElements[label.element];
        double middle[3];
        for (int i = 0; i < 3; ++i) middle[i] = (bar->nodes[0]->coordinates[i] + bar->nodes[1]->coordinates[i]) / 2;
        int32_t at[2];
        projectPointToWindow(middle, at);
        int16_t side;
        int32_t anchor[2];
        computeDiagramLabelAnchor(k, &side, anchor);
        EXPECT_EQ(anchor[0], at[0]);
        EXPECT_EQ(anchor[1], at[1]);
        double w = std::fabs(middle[0] - 2.0) < 1e-12 && std::fabs(middle[1]) < 1e-12 ? want[0]
                   : std::fabs(middle[0] - 2.0) < 1e-12                                ? want[1]
                                                                                       : want[2];
        EXPECT_NEAR(label.value, w, 1e-10 * P) << label.element;
        const bool tension = w > 0.0;
        EXPECT_EQ(label.colourCode, tension ? 1 : 2) << label.element;
        const ColorRef blue = rgbColor(0, 0, 255), red = rgbColor(255, 0, 0);
        EXPECT_GT(inked(anchor, tension ? blue : red), 10) << label.element;
        EXPECT_EQ(inked(anchor, tension ? red : blue), 0) << label.element;
    }
    EXPECT_EQ(found, 3);
    diagramDisplayOptions = before;
}

}  // namespace

namespace {

// A propped cantilever of one member, clamped at the origin and pinned at x = L, its
// pinned end released, under a uniform load q: the deformed shape of the frame result
// menu lays the member on q s (L^3 - 3 L s^2 + 2 s^3) / 48EI (s from the pin) at the
// automatic scale, the pixels at its quarter points within one of the drawn curve.
TEST_F(MemberModelView, APinnedEndReleasedMemberFollowsThePropCantileverLine) {
    const double q = 2.0;
    path = testSettingsFolder() + "/propped.mtr";
    PropertySet* set = startMemberModel(elementFrame2d, E, nu, A, I);
    double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
    Node* clamp = addNodeAt(at[0]);
    Node* pin = addNodeAt(at[1]);
    Curve* curve = addMember(clamp, pin, set);
    BoundarySet* fixed = appendBoundarySet();
    for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = 0, fixed->dofValue[k] = 0.0;
    // The member's end turns free of the node: the node's own rotation is held.
    clamp->boundarySet = pin->boundarySet = fixed;
    ConnectivitySet* released = appendConnectivitySet();
    released->endRelease[endReleased] = 1;
    curve->lineElements[0]->connectivitySet = released;
    LoadSet* load = appendLoadSet();
    load->loadKind = loadUniform;
    load->direction = loadDirectionY;
    for (double& v : load->values) v = 0.0;
    load->values[0] = -q;
    load->objectKind = loadObjectCurves;
    load->dynamicState = loadStatic;
    appendLoadSetObject(load, curve);
    snprintf(modelFileName, sizeof modelFileName, "%s", "propped.mtr");
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
    ASSERT_NE(currentViewWindow, nullptr);
    pumpFor(100);
    chooseDiagram(614, 4);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    Picture picture = capture("propped-cantilever-deformed-shape.png");

    auto deflection = [&](double X) {
        double s = L - X;
        return q * s * (L * L * L - 3 * L * s * s + 2 * s * s * s) / (48 * E * I);
    };
    // The largest deflection, at s = 0.4215 L, sets the automatic scale: searched finely.
    double largest = 0.0;
    for (int k = 0; k <= 100000; ++k) largest = std::max(largest, deflection(L * k / 100000.0));
    double scale = DisplayScaleFactors.automaticDeformationScale;
    EXPECT_NEAR(scale, 0.1 * L / largest, 1e-3 * L / largest);
    ColorRef blue = stockPenColor(penBlue1);
    for (double share : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(share);
        double X = share * L, drawn[3] = {X, -scale * deflection(X), 0.0}, chord[3] = {X, 0.0, 0.0};
        int32_t want[2], straight[2];
        projectPointToWindow(drawn, want);
        projectPointToWindow(chord, straight);
        ASSERT_GT(std::abs(straight[1] - want[1]), 3);
        EXPECT_TRUE(drawnNear(picture, want, blue)) << want[0] << ", " << want[1];
    }
}

}  // namespace
