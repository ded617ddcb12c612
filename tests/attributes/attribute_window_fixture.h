// The running program on tests/data/model-files/two-surfaces.mtr for the attribute
// window tests: the model drawn smaller, left of the tool windows that stand at the
// right of the view; menus chosen by clicks, model points clicked in the view and
// text typed into the windows' fields.
#pragma once

#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/views/selection.h"
#include "attributes/records/loads.h"
#include "graphics/rendering/model_drawing.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/main_loop.h"
#include "shell/preferences.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

const ColorRef attributePurple = rgbColor(191, 0, 191);

// The distributor edition for the rest of a test: the command the test left is ended and
// the edition put back when it goes.
struct AsDistributorEdition {
    ProductVariant kept = productVariant;
    AsDistributorEdition() { productVariant = variantDistributor; }
    ~AsDistributorEdition() {
        leaveCurrentCommand(commandNone);
        productVariant = kept;
    }
};

// Saves the model as <name>/<name>.mtr among the test artifacts (a run needs a named
// model), runs Solve > Solve with its options accepted as they open (unless the test
// answers them itself) and gives the stored x displacements, one per node; any message
// box of the run is a failure.
inline std::vector<double> solveSavedModelFromMenu(const std::string& name, bool acceptOptions = true) {
    std::string folder = testArtifactPath(name.c_str());
    std::filesystem::create_directories(folder);
    std::string file = name + ".mtr";
    snprintf(modelFileName, sizeof modelFileName, "%s", file.c_str());
    std::vector<double> displacements;
    EXPECT_TRUE(saveModelToPath((folder + "/" + file).c_str()));
    modelFileState.modelModifiedFlag = 0;
    if (acceptOptions) acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpFor(200);
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    int32_t count = 0;
    if (analysisSetup.solutionState != statusSolved || !loadResultComponent(1, 0, 1, evaluateStoredComponent, &count))
        return displacements;
    for (int32_t i = 0; i < count; ++i) displacements.push_back(getResultValue(i));
    return displacements;
}

class TwoSurfacesInFrame : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure()) return;
        editPreferences.attributeEditing = 1;
        editPreferences.stagedInheritance = 0;
        turnWheelInView(150, 500, -120);
        turnWheelInView(150, 500, -120);
        redrawModelView();
        pumpFor(100);
    }

    // A straight curve through the nodes, one two-node element between neighbours.
    static Curve* layCurve(const std::vector<Node*>& nodes) {
        Curve* curve = createLineCurveBetween(nodes.front(), nodes.back());
        freeBlock(curve->nodes);
        curve->nodeCount = (int16_t)nodes.size();
        curve->nodes = allocateArray<Node*>(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
        for (int16_t i = 0; i < curve->lineElementCount; ++i) destroyElementRecord(curve->lineElements[i]);
        freeBlock(curve->lineElements);
        curve->lineElementCount = (int16_t)(nodes.size() - 1);
        curve->lineElements = allocateArray<Element*>(nodes.size() - 1);
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            Element* e = createElementRecord(2, 1);
            e->nodes[0] = nodes[i], e->nodes[1] = nodes[i + 1];
            curve->lineElements[i] = e;
        }
        appendCurve(curve);
        return curve;
    }
    // The curve joins the surface mesh's boundary curves.
    static void listAsBoundary(SurfaceMesh* surface, Curve* curve) {
        Curve** curves = allocateArray<Curve*>((size_t)surface->curveCount + 1);
        for (int16_t k = 0; k < surface->curveCount; ++k) curves[k] = surface->curves[k];
        curves[surface->curveCount++] = curve;
        freeBlock(surface->curves);
        surface->curves = curves;
    }

    // A uniform traction p along x on the right edge (x = 4), built in the tables; only
    // the first curveLimit curves are searched, so curves made later are passed over.
    static void pullRightEdge(double p, int32_t curveLimit) {
        Curve* right = nullptr;
        for (int32_t c = 0; c < curveLimit; ++c)
            if (modelTables.curveTable[c]->nodes[0] == nodeAt(4, 0)) right = modelTables.curveTable[c];
        ASSERT_NE(right, nullptr);
        LoadSet* traction = appendLoadSet();
        traction->loadKind = loadUniform;
        traction->direction = loadDirectionX;
        for (double& v : traction->values) v = 0.0;
        traction->values[0] = p;
        traction->objectKind = loadObjectCurves;
        traction->dynamicState = loadStatic;
        appendLoadSetObject(traction, right);
    }

    static void choose(const char* menu, const char* item) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, menu, item)) << menu << " > " << item;
        pumpFor(200);
    }
    // The side at x = 2 the two meshes share, and each mesh's own top and bottom curves,
    // laid on their nodes and listed as the meshes' boundaries as a mesher leaves them.
    static Curve* layBoundaryCurvesWithSharedSide() {
        Curve* shared = layCurve({nodeAt(2, 0), nodeAt(2, 1), nodeAt(2, 2)});
        for (int32_t s = 0; s < 2; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            double x = 2.0 * s;
            listAsBoundary(surface, shared);
            listAsBoundary(surface, layCurve({nodeAt(x, 0), nodeAt(x + 1, 0), nodeAt(x + 2, 0)}));
            listAsBoundary(surface, layCurve({nodeAt(x, 2), nodeAt(x + 1, 2), nodeAt(x + 2, 2)}));
        }
        return shared;
    }
    static Node* nodeAt(double x, double y) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (std::fabs(n->coordinates[0] - x) < 1e-9 && std::fabs(n->coordinates[1] - y) < 1e-9) return n;
        }
        return nullptr;
    }
    // The view pixel of a model point, interpolated between the corner nodes' screen
    // positions; the view is drawn first, so they are those of the picture.
    static PixelPoint pixelOf(double x, double y) {
        redrawModelView();
        Node* a = nodeAt(0, 0);
        Node* b = nodeAt(4, 2);
        double px = a->screenCoordinates[0] + (b->screenCoordinates[0] - a->screenCoordinates[0]) * x / 4;
        double py = a->screenCoordinates[1] + (b->screenCoordinates[1] - a->screenCoordinates[1]) * y / 2;
        return PixelPoint{(int32_t)std::lround(px), (int32_t)std::lround(py)};
    }
    static void useTool(int16_t tool) {
        selectTool(tool);
        pumpFor(50);
    }
    static Node* node(double x, double y) {
        double at[3] = {x, y, 0};
        return addNodeAt(at);
    }
    // Clicks the model point and waits for the curve to be picked.
    static void pick(const Curve* curve, double x, double y) {
        static const Curve* wanted;
        wanted = curve;
        clickAt(x, y);
        ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    }
    static void clickAt(double x, double y, uint32_t modifiers = 0) {
        PixelPoint p = pixelOf(x, y);
        clickInView(p.x, p.y, modifiers);
    }
    // Presses a button of a window and lets the program take the click.
    static void press(WindowRef dialog, int16_t item) {
        ASSERT_TRUE(clickDialogItem(dialog, item)) << "item " << item;
        pumpFor(150);
    }
    // Chooses an entry of a drop-down list from the keyboard: Home, then Down to it.
    static void chooseListEntry(WindowRef dialog, int16_t item, const char* text) {
        ASSERT_TRUE(chooseComboEntryByKeys(dialog, item, text)) << text;
    }
    static bool checked(int16_t item) { return getButtonCheckState(getDialogItem(boundaryConditionPanel, item)) == 1; }
    // Restrains exactly the DOFs of the mask in the current boundary set, through its boxes.
    static void restrainOnly(int mask) {
        for (int16_t i = 0; i < 2; ++i)
            if (checked((int16_t)(13 + i)) != (((mask >> i) & 1) != 0)) {
                press(boundaryConditionPanel, (int16_t)(13 + i));
                pumpFor(450);
            }
    }
    // The strip's two elements get E 1000 and nu 0.25 from the property window, typed and
    // assigned to both picked elements as a user does.
    static void assignStripMaterial() {
        choose("Assign", "Element Property (Structure)");
        WindowRef property = elementPropertyWindow;
        ASSERT_NE(property, nullptr);
        typeInto(property, 31, "1000");
        typeInto(property, 32, "0.25");
        clickAt(0.5, 0.5);
        clickAt(3.5, 0.5, simulatedShift);
        press(property, attributeAssign);
    }
    // Clicks the model point until the counter reads the wanted number of picked objects:
    // on a loaded display a click can come late or not at all.
    static void clickUntilPicked(double x, double y, uint32_t modifiers, int32_t (*count)(), int32_t wanted) {
        static int32_t (*counter)();
        static int32_t target;
        counter = count;
        target = wanted;
        for (int attempt = 0; attempt < 3; ++attempt) {
            clickAt(x, y, modifiers);
            if (pumpUntil([] { return counter() == target; }, 3000)) return;
        }
        FAIL() << "the click at " << x << ", " << y << " picked " << count() << ", not " << wanted;
    }
    // Types the text into a field as a user does: click, select all, type. A field that
    // never shows the text is left to the test to check.
    static void typeInto(WindowRef dialog, int16_t item, const char* text) { typeIntoDialogItem(dialog, item, text); }

    // The curve between the nodes at the two points, either way round; null if none.
    static Curve* curveThrough(double x0, double y0, double x1, double y1) {
        Node* a = nodeAt(x0, y0);
        Node* b = nodeAt(x1, y1);
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            Node* first = curve->nodes[0];
            Node* last = curve->nodes[curve->nodeCount - 1];
            if ((first == a && last == b) || (first == b && last == a)) return curve;
        }
        return nullptr;
    }
};

// The frame of the two surfaces for tests that solve from the menus: runs keep quiet, and
// whatever a test left open (a dialog observer, accepted run options, a command) ends
// before the frame goes.
class QuietSolvesInFrame : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        acceptRunOptionsAsTheyOpen(false);
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
};
