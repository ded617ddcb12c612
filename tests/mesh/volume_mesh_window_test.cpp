// "Auto Mesh (Volume)" as a user reaches it: a box of six triangulated faces opened as a
// model, its faces picked in the view, the Mesh menu chosen by clicks, the options set
// in "Volume Auto Mesh Options" and "Generate Mesh" pressed; with a face missing, the
// question answered Cancel leaves the open edges drawn on the view.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/selection.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/display_filters.h"
#include "mesh/closure_aid.h"
#include "mesh/mesh_menus.h"
#include "mesh/tetgen_exchange.h"
#include "mesh/volume_mesh_panel.h"
#include "mesh/volume_meshing.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/settings_folder.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/fresh_model.h"
#include "shell/module_init.h"
#include "shell/program_entry.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int16_t editSelectAll = 219;
// The program's OK/Cancel question.
constexpr uint16_t okCancelDialog = 401;

// What the dialogs saw when the test answered them.
struct Answers {
    bool optionsSeen = false, delaunayChecked = false, othersOffered = false, mediumChecked = false;
    std::string question;
} answers;

void answerDialogs(WindowRef dialog, uint16_t number) {
    if (number == volumeMeshOptionsDialog) {
        answers.optionsSeen = true;
        answers.delaunayChecked = getButtonCheckState(getDialogItem(dialog, delaunayRadio)) == 1;
        answers.othersOffered = isWindowEnabled(getDialogItem(dialog, advancingFrontRadio)) &&
                                isWindowEnabled(getDialogItem(dialog, recursiveRadio));
        answers.mediumChecked = getButtonCheckState(getDialogItem(dialog, smallSizeRadio + 1)) == 1;
        clickDialogButton(getDialogItem(dialog, aspectRatioBox));
        clickDialogButton(getDialogItem(dialog, itemOk));
    } else if (number == okCancelDialog) {
        answers.question = dialogTextLines[0];
        clickDialogButton(getDialogItem(dialog, itemCancel));
    }
}

bool isReddish(ColorRef c) {
    uint16_t r, g, b;
    splitColorRef(c, &r, &g, &b);
    return r > 180 && r > g + 40 && r > b + 40;
}

class VolumeMeshWindow : public ViewFixture {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        resetVolumeMeshOptions();
        ViewFixture::TearDown();
    }

    // The box's faces written to a model file and opened as the program opens any model.
    void openBox(int leaveOutFace, const char* name, int32_t divisions = 2) {
        startFreshModel();
        analysisSettings.structuralKind = elementSolid;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* face = createPropertySet(elementSolid, 1);
        for (SurfaceMesh* s : BoxBuilder(2, {0, 0, 0}, divisions, false, false).build(leaveOutFace))
            for (int32_t e = 0; e < s->elementCount; ++e) s->elements[e]->propertySet = face;
        std::string path = testSettingsFolder() + "/" + name;
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_TRUE(readModelFile(path.c_str())) << path;
        updateWindowTitles();
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(50);
        layoutGridForWindow();
        resetView();
        prepareShellForModel();
        openGlOn = 0;
        const double angles[3] = {30, 20, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        fitViewToModel();
        updateScaledViewMatrix();
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }

    // The Mesh menu by clicks, the faces selected with Select All, the options answered.
    static void openPanelAndPickFaces() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Volume)"));
        pumpFor(100);
        ASSERT_NE(panelWindow(), nullptr);
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)editSelectAll, 0);
        pumpFor(50);
    }

    static WindowRef panelWindow() { return findMeshCommandPanel(meshAutoVolume)->window; }

    static std::string logFileText() {
        std::ifstream in(settingsFilePath("LogFile.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(VolumeMeshWindow, GenerateFillsTheBoxWithTetrahedraAndLogsTheRun) {
    openBox(-1, "box-of-six-faces.mtr");
    ASSERT_EQ(modelTables.surfaceMeshCount, 6);
    answers = Answers{};
    setModalDialogObserver(answerDialogs);
    openPanelAndPickFaces();
    int32_t picked = 0;
    ASSERT_TRUE(countSelectedSurfaces(&picked));
    EXPECT_EQ(picked, 6);
    ASSERT_TRUE(clickDialogItem(panelWindow(), volumeOptionsItem));
    pumpFor(100);
    EXPECT_TRUE(answers.optionsSeen);
    EXPECT_TRUE(answers.delaunayChecked);
    EXPECT_TRUE(answers.othersOffered);
    EXPECT_TRUE(answers.mediumChecked);
    EXPECT_EQ(checkAspectRatio, 1);

    ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
    pumpFor(300);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    EXPECT_EQ(lastGeneratorRun.switches, "pq1.1egY");
    EXPECT_EQ(volume->surfaceCount, 6);
    double sum = 0;
    for (int32_t e = 0; e < volume->elementCount; ++e) sum += std::fabs(signedTetraVolume(volume->elements[e]));
    EXPECT_NEAR(sum, 8.0, 1e-10);
    EXPECT_EQ(toolState[wordLastCommand], -233);
    saveScreenshot(mainFrameWindow, "volume-mesh-generated");
    std::string log = logFileText();
    EXPECT_NE(log.find("mesh time="), std::string::npos);
    EXPECT_NE(log.find("numElem = " + std::to_string(volume->elementCount)), std::string::npos);

    // Undo takes the volume back and keeps the faces it was made from.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(100);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
}

TEST_F(VolumeMeshWindow, CancelOnAnOpenBoxDrawsItsOpenEdgesAndMakesNothing) {
    openBox(5, "box-without-top.mtr");
    answers = Answers{};
    setModalDialogObserver(answerDialogs);
    openPanelAndPickFaces();
    pumpFor(100);
    Picture before = windowPicture(currentViewWindow);
    int32_t nodes = modelTables.nodeCount;
    ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
    pumpFor(200);
    EXPECT_EQ(answers.question, "The selected surfaces cannot form a closed 3-D volume.");
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    ASSERT_EQ(generatorExchange.openEdgeCount, 8);   // the top rim: four sides of two segments
    Picture after = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "volume-mesh-open-edges");
    // Along the middle of each open edge the view now shows the red pen.
    int32_t red = 0;
    for (int32_t i = 0; i < generatorExchange.openEdgeCount; ++i) {
        const SurfaceEdge* edge = generatorExchange.openEdges[i];
        double middle[3];
        for (int k = 0; k < 3; ++k) middle[k] = (edge->nodes[0]->coordinates[k] + edge->nodes[1]->coordinates[k]) / 2;
        int32_t p[2];
        projectPointToWindow(middle, p);
        bool found = false;
        for (int32_t dy = -2; dy <= 2 && !found; ++dy)
            for (int32_t dx = -2; dx <= 2 && !found; ++dx)
                found = isReddish(after.at(p[0] + dx, p[1] + dy)) && !isReddish(before.at(p[0] + dx, p[1] + dy));
        red += found;
    }
    EXPECT_EQ(red, generatorExchange.openEdgeCount);
}

// In a staged model the new volume joins every stage; Undo takes it out of the stages and
// the volume table, and the same faces mesh again to the same result and node count.
TEST_F(VolumeMeshWindow, UndoTakesTheVolumeOutOfTheTablesAndTheStages) {
    openBox(-1, "box-for-stages.mtr", 6);
    analysisSettings.staged = 1;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(createStage());
    ASSERT_GE(stageTables.stageCount, 2);
    answers = Answers{};
    setModalDialogObserver(answerDialogs);
    openPanelAndPickFaces();
    const int32_t nodesBefore = modelTables.nodeCount;
    std::vector<int32_t> stageVolumesBefore;
    for (int16_t i = 0; i < stageTables.stageCount; ++i)
        stageVolumesBefore.push_back(stageTables.stageTable[i]->volumeMeshCount);

    ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
    pumpFor(300);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    const int32_t elements = volume->elementCount, nodesAfter = modelTables.nodeCount;
    EXPECT_GT(nodesAfter, nodesBefore);   // points the generator added inside
    // The run cleared the selection: nothing to generate from until surfaces are picked again.
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panelWindow(), volumeGenerateItem)));
    EXPECT_EQ(volume->commandCode, meshAutoVolume);
    for (int16_t i = 0; i < stageTables.stageCount; ++i) {
        EXPECT_TRUE(stageHoldsVolumeMesh(stageTables.stageTable[i], volume)) << "stage " << i;
        for (int32_t s = 0; s < volume->surfaceCount; ++s)
            EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[i], volume->surfaces[s]));
    }

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(100);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
    for (int16_t i = 0; i < stageTables.stageCount; ++i)
        EXPECT_EQ(stageTables.stageTable[i]->volumeMeshCount, stageVolumesBefore[(size_t)i]);
    saveScreenshot(mainFrameWindow, "volume-mesh-undone");

    // The next Generate purges the parked volume with its inner nodes and meshes the faces again.
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)editSelectAll, 0);
    pumpFor(50);
    int32_t picked = 0;
    ASSERT_TRUE(countSelectedSurfaces(&picked));
    EXPECT_EQ(picked, 6);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(panelWindow(), volumeGenerateItem)));
    ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
    pumpFor(300);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0]->elementCount, elements);
    EXPECT_EQ(modelTables.nodeCount, nodesAfter);
    for (int16_t i = 0; i < stageTables.stageCount; ++i)
        EXPECT_TRUE(stageHoldsVolumeMesh(stageTables.stageTable[i], modelTables.volumeMeshTable[0]));
}

// The closing-set aid as a user reaches it: its check box grows the panel, the open rim of a
// box of five faces is drawn red where the rim's four edges lie, and the reserved faces,
// hidden, are neither drawn nor picked.
int32_t panelHeight() {
    PixelRect r{};
    getWindowRect(findMeshCommandPanel(meshAutoVolume)->window, &r);
    return r.bottom - r.top;
}

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// Red pen within two pixels of the model point, where the earlier picture had none.
bool turnedRed(const Picture& before, const Picture& after, const double* at) {
    int32_t p[2];
    projectPointToWindow(at, p);
    for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx)
            if (isReddish(after.at(p[0] + dx, p[1] + dy)) && !isReddish(before.at(p[0] + dx, p[1] + dy))) return true;
    return false;
}

TEST_F(VolumeMeshWindow, SelectionAidMarksTheOpenRimAndHidesReservedFaces) {
    openBox(5, "aid-open-box.mtr");
    ASSERT_EQ(modelTables.surfaceMeshCount, 5);
    openPanelAndPickFaces();
    WindowRef panel = panelWindow();
    const int32_t folded = panelHeight();
    ASSERT_TRUE(clickDialogItem(panel, aidBox));
    ASSERT_TRUE(pumpUntil([] { return selectionAid().aidOn != 0 && panelHeight() > selectionAid().foldedHeight; }, 2000));
    EXPECT_GT(panelHeight(), folded);
    EXPECT_EQ(panelHeight(), selectionAid().fullHeight);
    EXPECT_EQ(itemText(panel, selectedCountText), "Number of selected surface(s):     5");
    EXPECT_EQ(itemText(panel, reservedCountText), "Number of reserved surface(s):     0");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, excludeButton)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, clearReservationButton)));

    pumpFor(50);
    Picture before = windowPicture(currentViewWindow);
    ASSERT_TRUE(clickDialogItem(panel, markGapsBox));
    ASSERT_TRUE(pumpUntil([] { return selectionAid().markGaps != 0; }, 2000));
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture after = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "volume-aid-open-rim");
    // The box [0,2]^3 without its top: the rim is the four edges at z = 2; their middles,
    // and the middle of a vertical edge that two faces close, at known model points.
    ASSERT_EQ(selectionAid().gapCurves.size(), 4u);
    const double rimMiddles[4][3] = {{1, 0, 2}, {1, 2, 2}, {0, 1, 2}, {2, 1, 2}};
    int32_t red = 0;
    for (const auto& m : rimMiddles) red += turnedRed(before, after, m);
    EXPECT_EQ(red, 4);
    for (Curve* c : selectionAid().gapCurves) {
        EXPECT_NEAR(c->nodes[0]->coordinates[2], 2.0, 1e-12);
        EXPECT_NEAR(c->nodes[c->nodeCount - 1]->coordinates[2], 2.0, 1e-12);
    }
    const double closedEdge[3] = {0, 0, 1};
    EXPECT_FALSE(turnedRed(before, after, closedEdge));

    // Reserved, then hidden: no face drawn, and a click on a face's middle picks nothing.
    ASSERT_TRUE(clickDialogItem(panel, reserveButton));
    ASSERT_TRUE(pumpUntil([] { return countSelectionAid().reserved == 5; }, 2000));
    EXPECT_EQ(itemText(panel, reservedCountText), "Number of reserved surface(s):     5");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, reserveButton)));
    ASSERT_TRUE(clickDialogItem(panel, reservedHiddenRadio));
    ASSERT_TRUE(pumpUntil([] { return selectionAid().reservedMode == reservedHidden; }, 2000));
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        EXPECT_FALSE(isSurfaceMeshDisplayed(modelTables.surfaceMeshTable[s])) << s;
        EXPECT_FALSE(isSurfacePickableForAid(modelTables.surfaceMeshTable[s])) << s;
    }
    redrawGraphicView(0, true, true);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "volume-aid-reserved-hidden");
    const double frontMiddle[3] = {1, 0, 1};
    int32_t p[2];
    projectPointToWindow(frontMiddle, p);
    clickInView(p[0], p[1]);
    pumpFor(100);
    SelectionAidCounts n = countSelectionAid();
    EXPECT_EQ(n.selected, 0);
    EXPECT_EQ(n.marked, 0);

    // Switched off, the reservation joins the selection and the panel folds again.
    ASSERT_TRUE(clickDialogItem(panel, aidBox));
    ASSERT_TRUE(pumpUntil([] { return selectionAid().aidOn == 0; }, 2000));
    EXPECT_EQ(panelHeight(), folded);
    int32_t picked = 0;
    ASSERT_TRUE(countSelectedSurfaces(&picked));
    EXPECT_EQ(picked, 5);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        EXPECT_TRUE(isSurfaceMeshDisplayed(modelTables.surfaceMeshTable[s])) << s;
}

// The aid's own clicks on the front face (y = 0) of the open box: reserved, a click marks
// it and Shift turns the mark; excluded from the reservation, a click selects it and Shift
// turns that; a click on empty space clears both.
const SurfaceMesh* frontFace = nullptr;

TEST_F(VolumeMeshWindow, SelectionAidClicksMarkReservedFacesAndShiftTurnsThem) {
    openBox(5, "aid-clicks-box.mtr");
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* m = modelTables.surfaceMeshTable[s];
        bool front = true;
        for (int32_t k = 0; k < m->nodeCount; ++k) front = front && m->nodes[k]->coordinates[1] == 0.0;
        if (front) frontFace = m;
    }
    ASSERT_NE(frontFace, nullptr);
    openPanelAndPickFaces();
    WindowRef panel = panelWindow();
    ASSERT_TRUE(clickDialogItem(panel, aidBox));
    ASSERT_TRUE(pumpUntil([] { return selectionAid().aidOn != 0; }, 2000));
    ASSERT_TRUE(clickDialogItem(panel, reserveButton));
    ASSERT_TRUE(pumpUntil([] { return countSelectionAid().reserved == 5; }, 2000));
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const double frontMiddle[3] = {1, 0, 1};
    int32_t p[2];
    projectPointToWindow(frontMiddle, p);

    clickInView(p[0], p[1]);
    ASSERT_TRUE(pumpUntil([] { return countSelectionAid().marked == 1; }, 2000));
    EXPECT_EQ(aidFlags(frontFace).marked, 1);
    EXPECT_EQ(countSelectionAid().selected, 0);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(panel, excludeButton)));
    clickInView(p[0], p[1], simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return countSelectionAid().marked == 0; }, 2000));
    clickInView(p[0], p[1], simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return countSelectionAid().marked == 1; }, 2000));
    ASSERT_TRUE(clickDialogItem(panel, excludeButton));
    ASSERT_TRUE(pumpUntil([] { return countSelectionAid().reserved == 4; }, 2000));
    EXPECT_EQ(aidFlags(frontFace).reserved, 0);

    clickInView(p[0], p[1]);
    ASSERT_TRUE(pumpUntil([] { return frontFace->selected != 0; }, 2000));
    EXPECT_EQ(itemText(panel, selectedCountText), "Number of selected surface(s):     1");
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "volume-aid-click-selects");
    clickInView(p[0], p[1], simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return frontFace->selected == 0; }, 2000));
    clickInView(p[0], p[1], simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return frontFace->selected != 0; }, 2000));
    // Empty space, without Shift: nothing stays selected or marked.
    clickInView(3, 3);
    ASSERT_TRUE(pumpUntil([] { return countSelectionAid().selected == 0; }, 2000));
    EXPECT_EQ(countSelectionAid().marked, 0);
    EXPECT_EQ(countSelectionAid().reserved, 4);
}

TEST_F(VolumeMeshWindow, SelectionAidMarksNoGapOnAClosedBox) {
    openBox(-1, "aid-closed-box.mtr");
    openPanelAndPickFaces();
    WindowRef panel = panelWindow();
    ASSERT_TRUE(clickDialogItem(panel, aidBox));
    ASSERT_TRUE(pumpUntil([] { return selectionAid().aidOn != 0; }, 2000));
    pumpFor(50);
    Picture before = windowPicture(currentViewWindow);
    ASSERT_TRUE(clickDialogItem(panel, markGapsBox));
    ASSERT_TRUE(pumpUntil([] { return selectionAid().markGaps != 0; }, 2000));
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture after = windowPicture(currentViewWindow);
    EXPECT_TRUE(selectionAid().gapCurves.empty());
    const double edgeMiddles[3][3] = {{1, 0, 2}, {0, 0, 1}, {2, 1, 0}};
    for (const auto& m : edgeMiddles) EXPECT_FALSE(turnedRed(before, after, m));
}

}  // namespace
