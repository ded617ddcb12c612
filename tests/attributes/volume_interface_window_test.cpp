// Interfaces on the surface between two solid blocks, made from the property window of
// the running program. Two unit bricks (E = 1000, nu = 0) along x share the face x = 1;
// every node is held in y and z, the face x = 0 in x too, and the end x = 2 is pulled by
// P. The face, picked by its number with the surface tool, takes a "Volume Interface"
// set (En = 50, gap h = 0.1): the mesh splits there onto an interface volume, and the
// bar stretches by its two bricks and the layer in series: P (2 / E + h / En) for A = 1.
// Deleting the set joins the blocks again.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/view_projection.h"
#include "platform/dialog_items.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/preferences.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, P = 10.0, En = 50.0, gap = 0.1;

void pressOk(WindowRef dialog, uint16_t) {
    if (WindowRef button = getDialogItem(dialog, 1)) clickDialogButton(button);
}

class VolumeInterfaceWindow : public InRunningFrame<FieldModel> {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        buildBlocks();
        openSavedModelInView();
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        ASSERT_EQ(modelTables.surfaceMeshCount, 11);
        ASSERT_EQ(modelTables.nodeCount, 12);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (mainFrameWindow) leaveCurrentCommand(commandNone);
        InRunningFrame<FieldModel>::TearDown();
    }

    // Corners of the section x = const, in the order the bricks and faces take them.
    static constexpr double yz[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    void buildBlocks() {
        useKind(elementSolid);
        std::array<std::array<Node*, 4>, 3> at = buildBricks(material(elementSolid, E, 0.0));
        BoundarySet* held = support(7);
        BoundarySet* guided = support(6);
        for (int i = 0; i < 3; ++i)
            for (Node* n : at[i]) n->boundarySet = i == 0 ? held : guided;
        load(loadNodalForce, loadDirectionX, P / 4, loadObjectNodes, std::vector<void*>(at[2].begin(), at[2].end()));
    }
    // The two bricks of the material, each its own volume mesh; the nodes of the sections
    // x = 0, 1 and 2.
    std::array<std::array<Node*, 4>, 3> buildBricks(PropertySet* solid) {
        std::array<std::array<Node*, 4>, 3> at;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) at[i][k] = node(i, yz[k][0], yz[k][1]);
        auto face = [](std::vector<Node*> nodes) {
            SurfaceMesh* s = surfaceOf({elementOf(nodes, nullptr, 2)});
            s->isStandalone = 0;
            return s;
        };
        // The shared face first: surface number 1.
        SurfaceMesh* shared = face({at[1][0], at[1][1], at[1][2], at[1][3]});
        for (int i = 0; i < 2; ++i) {
            auto& a = at[i];
            auto& b = at[i + 1];
            Element* brick = elementOf({a[0], b[0], b[1], a[1], a[3], b[3], b[2], a[2]}, solid, 3);
            VolumeMesh* volume = volumeWith({brick});
            std::vector<SurfaceMesh*> sides = {
                i == 0 ? face({a[0], a[3], a[2], a[1]}) : shared, i == 0 ? shared : face({b[0], b[1], b[2], b[3]}),
                face({a[0], a[1], b[1], b[0]}), face({a[3], b[3], b[2], a[2]}), face({a[0], b[0], b[3], a[3]}),
                face({a[1], a[2], b[2], b[1]})};
            volume->surfaceCount = (int16_t)sides.size();
            volume->surfaces = allocateArray<SurfaceMesh*>(sides.size());
            for (size_t k = 0; k < sides.size(); ++k) volume->surfaces[k] = sides[k];
        }
        return at;
    }

    static void choose(const char* menu, const char* item) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, menu, item)) << menu << " > " << item;
        pumpFor(200);
    }
    static void press(WindowRef dialog, int16_t item) {
        ASSERT_TRUE(clickDialogItem(dialog, item)) << "item " << item;
        pumpFor(150);
    }
    static void typeInto(WindowRef dialog, int16_t item, const char* text) { typeIntoDialogItem(dialog, item, text); }
    // The surface of that number picked with the surface tool, typed into the bar.
    static void pickSurfaceNumber(const char* number) {
        selectTool(toolSelectSurfaceMesh);
        pumpFor(50);
        ASSERT_TRUE(enterInCoordinateBarField(firstValueField, number));
        pumpFor(50);
    }
    // A new "Volume Interface" set, its rows typed: En, Gs, gap.
    static PropertySet* newInterfaceSet(WindowRef property) {
        press(property, attributeNew);
        EXPECT_TRUE(chooseComboEntryByKeys(property, 11, "Volume Interface"));
        pumpFor(150);
        PropertySet* layer = currentPropertySet;
        EXPECT_EQ(layer->elementType, elementVolumeInterface);
        typeInto(property, 31, "50");
        typeInto(property, 32, "20");
        typeInto(property, 33, "0.1");
        // The rows are stored as the focus leaves them.
        press(property, 31);
        EXPECT_DOUBLE_EQ(layer->parameters.modulusX[0], En);
        EXPECT_DOUBLE_EQ(layer->parameters.gapWidth[0], gap);
        return layer;
    }
    // A new "Surface Interface" set, made current in the property window.
    static void newSurfaceInterfaceSet(WindowRef property, PropertySet** made) {
        press(property, attributeNew);
        ASSERT_TRUE(chooseComboEntryByKeys(property, 11, "Surface Interface"));
        pumpFor(150);
        *made = currentPropertySet;
        ASSERT_EQ((*made)->elementType, elementSurfaceInterface3d);
    }
    // The current set assigned to the face x = 1, picked by its number; no box comes up.
    static void assignToTheSharedFace(WindowRef property) {
        ASSERT_NO_FATAL_FAILURE(pickSurfaceNumber("1"));
        ASSERT_EQ(modelTables.surfaceMeshTable[0]->selected, 1);
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    static VolumeMesh* brickAt(double x) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (volume->kindCode == 902 || volume->elementCount != 1) continue;
            const Element* e = volume->elements[0];
            double cx = 0;
            for (int32_t k = 0; k < e->nodeCount; ++k) cx += e->nodes[k]->coordinates[0] / e->nodeCount;
            if (std::fabs(cx - x) < 1e-9) return volume;
        }
        return nullptr;
    }
    // The brick's nodes on the face x = 1, in the corner order.
    static std::array<Node*, 4> nodesOnTheFace(const VolumeMesh* brick) {
        std::array<Node*, 4> found{};
        const Element* e = brick->elements[0];
        for (int32_t k = 0; k < e->nodeCount; ++k) {
            const double* c = e->nodes[k]->coordinates;
            if (std::fabs(c[0] - 1.0) > 1e-12) continue;
            for (int j = 0; j < 4; ++j)
                if (c[1] == yz[j][0] && c[2] == yz[j][1]) found[j] = e->nodes[k];
        }
        return found;
    }
    static bool listsSurface(const VolumeMesh* volume, const SurfaceMesh* surface) {
        for (int16_t f = 0; f < volume->surfaceCount; ++f)
            if (volume->surfaces[f] == surface) return true;
        return false;
    }
    static void expectJoined() {
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        EXPECT_EQ(modelTables.surfaceMeshCount, 11);
        EXPECT_EQ(modelTables.nodeCount, 12);
        VolumeMesh* left = brickAt(0.5);
        VolumeMesh* right = brickAt(1.5);
        ASSERT_TRUE(left && right);
        EXPECT_EQ(nodesOnTheFace(left), nodesOnTheFace(right));
        SurfaceMesh* shared = modelTables.surfaceMeshTable[0];
        EXPECT_TRUE(listsSurface(left, shared));
        EXPECT_TRUE(listsSurface(right, shared));
    }
    // Saves the model among the test artifacts (a run needs a named model), runs Solve >
    // Solve and gives the stored x displacements by node; a message box is a failure.
    static std::vector<double> solveFromMenu(const std::string& name) {
        std::string folder = testArtifactPath(name.c_str());
        std::filesystem::create_directories(folder);
        std::string file = name + ".mtr";
        snprintf(modelFileName, sizeof modelFileName, "%s", file.c_str());
        std::vector<double> displacements;
        EXPECT_TRUE(saveModelToPath((folder + "/" + file).c_str()));
        modelFileState.modelModifiedFlag = 0;
        acceptRunOptionsAsTheyOpen(true);
        {
            AnsweredMessageBoxes boxes(answerOk);
            analysisSetup.solutionState = 1;
            choose("Solve", "Solve");
            pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        int32_t count = 0;
        if (analysisSetup.solutionState != statusSolved ||
            !loadResultComponent(1, 0, 1, evaluateStoredComponent, &count))
            return displacements;
        for (int32_t i = 0; i < count; ++i) displacements.push_back(getResultValue(i));
        return displacements;
    }
};

TEST_F(VolumeInterfaceWindow, TheFaceBetweenTwoBlocksSplitsOntoAnInterfaceThatStretchesAndJoinsBackOnDelete) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* solid = currentPropertySet;
    PropertySet* layer = nullptr;
    ASSERT_NO_FATAL_FAILURE(layer = newInterfaceSet(property));
    ASSERT_NE(layer, solid);

    // Faces the interface cannot take are refused, the mesh as it was.
    struct Refusal {
        const char* number;
        bool withProperty;
        const char* notice;
    } refusals[] = {
        {"2", false, "Non-interface elements are already assigned."},   // an outer face of one block
        {"1", true, "Assigned surface cannot be used for volume interface.  Use surface interface instead."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.number);
        SurfaceMesh* shared = modelTables.surfaceMeshTable[0];
        if (r.withProperty) shared->elements[0]->propertySet = solid;
        ASSERT_NO_FATAL_FAILURE(pickSurfaceNumber(r.number));
        ASSERT_EQ(modelTables.surfaceMeshTable[std::atoi(r.number) - 1]->selected, 1);
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, r.notice);
        shared->elements[0]->propertySet = nullptr;
        EXPECT_EQ(modelTables.volumeMeshCount, 2);
        EXPECT_EQ(modelTables.nodeCount, 12);
    }

    SurfaceMesh* shared = modelTables.surfaceMeshTable[0];
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));

    // Four duplicated nodes; one block on the copy, the other on the face; an interface
    // volume of one 8-node element joins the copy (first) to the face.
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    EXPECT_EQ(modelTables.nodeCount, 16);
    EXPECT_EQ(modelTables.surfaceMeshCount, 12);
    VolumeMesh* left = brickAt(0.5);
    VolumeMesh* right = brickAt(1.5);
    ASSERT_TRUE(left && right);
    VolumeMesh* joint = modelTables.volumeMeshTable[2];
    EXPECT_EQ(joint->kindCode, 902);
    ASSERT_EQ(joint->surfaceCount, 2);
    SurfaceMesh* copy = joint->surfaces[0];
    EXPECT_EQ(joint->surfaces[1], shared);
    ASSERT_EQ(joint->elementCount, 1);
    const Element* interface = joint->elements[0];
    ASSERT_EQ(interface->nodeCount, 8);
    EXPECT_EQ(interface->propertySet, layer);
    std::array<Node*, 4> a = nodesOnTheFace(left), b = nodesOnTheFace(right);
    // The block on the positive side of the face's normal (+x) moved.
    EXPECT_TRUE(listsSurface(left, shared));
    EXPECT_TRUE(listsSurface(right, copy));
    EXPECT_FALSE(listsSurface(right, shared));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(a[k] && b[k]);
        EXPECT_NE(a[k], b[k]);
        EXPECT_EQ(interface->nodes[k], copy->elements[0]->nodes[k]);
        EXPECT_EQ(interface->nodes[4 + k], shared->elements[0]->nodes[k]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(interface->nodes[k]->coordinates[i], interface->nodes[4 + k]->coordinates[i]);
        // The copy's nodes keep the face's supports.
        EXPECT_EQ(b[k]->boundarySet, a[k]->boundarySet);
    }
    EXPECT_EQ(selectionState.undoAvailable, 0);
    saveScreenshot(mainFrameWindow, "volume-interface-assigned");

    std::vector<double> u = solveFromMenu("blocks-across-volume-interface");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double block = P / E, opening = P * gap / En;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT((size_t)b[k]->firstDof, u.size());
        EXPECT_NEAR(u[a[k]->firstDof], block, 1e-10);
        EXPECT_NEAR(u[b[k]->firstDof], block + opening, 1e-10);
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n->coordinates[0] == 2.0) {
            EXPECT_NEAR(u[n->firstDof], 2 * block + opening, 1e-10);
        }
    }

    // Deleting the set joins the copy back: both blocks use the face's nodes again.
    choose("Assign", "Element Property (Structure)");
    property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(currentPropertySet, layer);
    {
        setModalDialogObserver(pressOk);
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
        setModalDialogObserver(nullptr);
        bool asked = false;
        for (const RecordedBox& box : boxes.boxes())
            asked = asked || box.text == "All the interface elements with the same property will be deleted.  This action cannot be undone.";
        EXPECT_TRUE(asked);
    }
    ASSERT_NO_FATAL_FAILURE(expectJoined());
    // Nothing to undo: Edit > Undo, when offered, leaves the blocks joined.
    EXPECT_EQ(selectionState.undoAvailable, 0);
    chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo");
    // A greyed item leaves its menu open.
    closeMenusWithEscape();
    pumpUntil([] { return getShownPopupMenu() == nullptr; }, 3000);
    pumpFor(150);
    ASSERT_NO_FATAL_FAILURE(expectJoined());

    // The joined blocks solve as one bar again.
    u = solveFromMenu("blocks-joined-again");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        EXPECT_NEAR(u[n->firstDof], P * n->coordinates[0] / E, 1e-10) << n->coordinates[0];
    }
}

// Clear on the interface volume, picked with the volume tool after the model has been
// saved and opened again, joins the blocks again; an ordinary set is not given to it.
TEST_F(VolumeInterfaceWindow, ClearOnTheReopenedInterfaceVolumeJoinsTheBlocksAgain) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* solid = currentPropertySet;
    ASSERT_NE(newInterfaceSet(property), nullptr);
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    ASSERT_EQ(modelTables.volumeMeshCount, 3);

    // The split comes back from the model file as it was made.
    leaveCurrentCommand(commandNone);
    openSavedModelInView();
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    ASSERT_EQ(modelTables.nodeCount, 16);
    VolumeMesh* joint = modelTables.volumeMeshTable[2];
    ASSERT_EQ(joint->surfaceCount, 2);
    ASSERT_EQ(joint->elementCount, 1);
    EXPECT_EQ(joint->elements[0]->nodeCount, 8);
    EXPECT_EQ(joint->surfaces[1], modelTables.surfaceMeshTable[0]);
    choose("Assign", "Element Property (Structure)");
    property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    solid = modelTables.volumeMeshTable[0]->elements[0]->propertySet;

    ASSERT_TRUE(chooseComboEntryByKeys(property, attributeSetNumber, "1"));
    pumpFor(150);
    ASSERT_EQ(currentPropertySet, solid);
    selectTool(toolSelectVolumeMesh);
    pumpFor(50);
    ASSERT_TRUE(enterInCoordinateBarField(firstValueField, "3"));
    pumpFor(50);
    ASSERT_EQ(joint->selected, 1);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "This property set cannot be assigned to interface elements.");
    }
    EXPECT_NE(joint->elements[0]->propertySet, solid);

    ASSERT_EQ(joint->selected, 1);
    press(property, 28);   // Clear
    ASSERT_NO_FATAL_FAILURE(expectJoined());
    EXPECT_EQ(selectionState.undoAvailable, 0);
    saveScreenshot(mainFrameWindow, "volume-interface-cleared");

}

// Picked with the volume tool, the interface volume takes a second interface set of its
// kind; a set of the other kind is refused as its faces would be, and nothing is made.
TEST_F(VolumeInterfaceWindow, AnInterfaceVolumePickedAsAVolumeTakesAnotherSetOfItsKind) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* first = nullptr;
    ASSERT_NO_FATAL_FAILURE(first = newInterfaceSet(property));
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    VolumeMesh* joint = modelTables.volumeMeshTable[2];
    ASSERT_EQ(joint->elements[0]->propertySet, first);
    PropertySet* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(second = newInterfaceSet(property));
    ASSERT_NE(second, first);
    PropertySet* shellKind = nullptr;
    ASSERT_NO_FATAL_FAILURE(newSurfaceInterfaceSet(property, &shellKind));

    struct Case {
        PropertySet* set;
        const char* notice;   // null: given without a box
        PropertySet* carried;
    } cases[] = {
        {shellKind, "The surfaces must be assigned with properties before creation of interface.", first},
        {second, nullptr, second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set->elementType);
        int16_t number = 0;
        for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
            if (attributeSetTables.propertySetTable[i] == c.set) number = (int16_t)(i + 1);
        ASSERT_TRUE(chooseComboEntryByKeys(property, attributeSetNumber, std::to_string(number).c_str()));
        pumpFor(150);
        ASSERT_EQ(currentPropertySet, c.set);
        selectTool(toolSelectVolumeMesh);
        pumpFor(50);
        ASSERT_TRUE(enterInCoordinateBarField(firstValueField, "3"));
        pumpFor(50);
        ASSERT_EQ(joint->selected, 1);
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        if (c.notice) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        } else {
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        EXPECT_EQ(joint->elements[0]->propertySet, c.carried);
        EXPECT_EQ(modelTables.volumeMeshCount, 3);
        EXPECT_EQ(modelTables.nodeCount, 16);
        EXPECT_EQ(modelTables.surfaceMeshCount, 12);
    }
    saveScreenshot(mainFrameWindow, "interface-volume-given-another-set");
}

// Every live mesh record with its links; a deletion's Undo may bring records back in
// another table order, so the records are sorted.
std::vector<std::vector<const void*>> meshLinks() {
    std::vector<std::vector<const void*>> records;
    auto element = [](std::vector<const void*>& r, const Element* e) {
        r.push_back(e);
        for (int32_t k = 0; k < e->nodeCount; ++k) r.push_back(e->nodes[k]);
    };
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) records.push_back({modelTables.nodeTable[i]});
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        std::vector<const void*> r{volume};
        for (int32_t k = 0; k < volume->nodeCount; ++k) r.push_back(volume->nodes[k]);
        for (int32_t e = 0; e < volume->elementCount; ++e) element(r, volume->elements[e]);
        for (int16_t f = 0; f < volume->surfaceCount; ++f) r.push_back(volume->surfaces[f]);
        records.push_back(r);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        std::vector<const void*> r{surface};
        for (int32_t k = 0; k < surface->nodeCount; ++k) r.push_back(surface->nodes[k]);
        for (int32_t e = 0; e < surface->elementCount; ++e) element(r, surface->elements[e]);
        for (int16_t k = 0; k < surface->curveCount; ++k) r.push_back(surface->curves[k]);
        for (int32_t k = 0; k < surface->edgeCount; ++k) {
            r.push_back(surface->edges[k]->nodes[0]);
            r.push_back(surface->edges[k]->nodes[1]);
        }
        records.push_back(r);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            std::vector<const void*> r{segment, segment->endPoints[0], segment->endPoints[1]};
            for (int16_t k = 0; k < segment->nodeCount; ++k) r.push_back(segment->nodes[k]);
            records.push_back(r);
        }
    std::sort(records.begin(), records.end());
    return records;
}

// Deleting a brick with Edit > Clear takes the interface along; the brick left on the
// copy stands on the face's own nodes again, and Edit > Undo gives the split model back.
TEST_F(VolumeInterfaceWindow, DeletingABrickJoinsTheOtherBackOntoTheFaceAndUndoSplitsItAgain) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    ASSERT_NE(newInterfaceSet(property), nullptr);
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    SurfaceMesh* shared = modelTables.surfaceMeshTable[0];
    VolumeMesh* left = brickAt(0.5);
    VolumeMesh* right = brickAt(1.5);
    SurfaceMesh* copy = modelTables.volumeMeshTable[2]->surfaces[0];
    ASSERT_TRUE(listsSurface(right, copy));
    const std::vector<std::vector<const void*>> split = meshLinks();

    struct Case {
        double x;   // the middle of the brick's top face, clicked
        VolumeMesh* deleted;
        VolumeMesh* kept;
    } cases[] = {{0.5, left, right}, {1.5, right, left}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
        double p[3] = {c.x, 0.5, 1.0};
        int32_t w[2];
        projectPointToWindow(p, w);
        clickInView(w[0], w[1]);
        static VolumeMesh* clicked;
        clicked = c.deleted;
        ASSERT_TRUE(pumpUntil([] { return clicked->selected == 1; }, 3000));
        ASSERT_EQ(c.kept->selected, 0);
        {
            AnsweredMessageBoxes boxes(answerYes);
            choose("Edit", "Clear");
        }
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        ASSERT_EQ(modelTables.volumeMeshTable[0], c.kept);
        // The kept brick lists the face and stands on its nodes; the copy and its curves went.
        EXPECT_TRUE(listsSurface(c.kept, shared));
        std::array<Node*, 4> onFace = nodesOnTheFace(c.kept);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(onFace[k], shared->elements[0]->nodes[k]) << k;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) EXPECT_NE(modelTables.surfaceMeshTable[s], copy);
        for (int32_t c2 = 0; c2 < modelTables.curveCount; ++c2)
            for (int16_t k = 0; k < copy->curveCount; ++k)
                if (copy->curves[k] != shared->curves[k]) { EXPECT_NE(modelTables.curveTable[c2], copy->curves[k]); }
        if (c.kept == right) saveScreenshot(mainFrameWindow, "brick-deleted-interface-joined");

        choose("Edit", "Undo");
        ASSERT_EQ(modelTables.volumeMeshCount, 3);
        EXPECT_TRUE(meshLinks() == split);
        EXPECT_TRUE(listsSurface(right, copy));
    }
}

// A shell on the face between the blocks takes a "Surface Interface" set on each side:
// both blocks move onto copies of their own, and the shell keeps its nodes, held to each
// block by an interface volume; a shell set given to a copy face goes to the shell.
// Deleting the set joins both blocks back onto the shell.
TEST_F(VolumeInterfaceWindow, AShellBetweenTwoBlocksGetsAnInterfaceOnEachSide) {
    SurfaceMesh* shell = modelTables.surfaceMeshTable[0];
    PropertySet* plate = material(elementShell, E, 0.0);
    PropertySet* other = material(elementShell, 2 * E, 0.0);
    shell->elements[0]->propertySet = plate;
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* layer = nullptr;
    ASSERT_NO_FATAL_FAILURE(newSurfaceInterfaceSet(property, &layer));
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));

    ASSERT_EQ(modelTables.volumeMeshCount, 4);
    EXPECT_EQ(modelTables.nodeCount, 20);
    EXPECT_EQ(modelTables.surfaceMeshCount, 13);
    std::array<Node*, 4> a = nodesOnTheFace(brickAt(0.5)), b = nodesOnTheFace(brickAt(1.5));
    const Element* face = shell->elements[0];
    for (int32_t v = 2; v < 4; ++v) {
        SCOPED_TRACE(v);
        const VolumeMesh* joint = modelTables.volumeMeshTable[v];
        ASSERT_EQ(joint->surfaceCount, 2);
        EXPECT_EQ(joint->surfaces[1], shell);
        ASSERT_EQ(joint->elementCount, 1);
        EXPECT_EQ(joint->elements[0]->propertySet, layer);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(joint->elements[0]->nodes[4 + k], face->nodes[k]);
    }
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(a[k] && b[k]);
        EXPECT_NE(a[k], b[k]);
        for (Node* n : {a[k], b[k]})
            for (int j = 0; j < 4; ++j) EXPECT_NE(n, face->nodes[j]);
    }
    EXPECT_EQ(shell->elements[0]->propertySet, plate);
    saveScreenshot(mainFrameWindow, "surface-interface-two-sided");

    // A shell set given to a copy face goes to the shell it was copied from.
    int16_t otherNumber = 0;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        if (attributeSetTables.propertySetTable[i] == other) otherNumber = (int16_t)(i + 1);
    ASSERT_TRUE(chooseComboEntryByKeys(property, attributeSetNumber, std::to_string(otherNumber).c_str()));
    pumpFor(150);
    ASSERT_EQ(currentPropertySet, other);
    SurfaceMesh* copy = modelTables.volumeMeshTable[3]->surfaces[0];
    int32_t copyNumber = -1;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (modelTables.surfaceMeshTable[s] == copy) copyNumber = s + 1;
    ASSERT_NO_FATAL_FAILURE(pickSurfaceNumber(std::to_string(copyNumber).c_str()));
    ASSERT_EQ(copy->selected, 1);
    press(property, attributeAssign);
    EXPECT_EQ(shell->elements[0]->propertySet, other);
    EXPECT_EQ(copy->elements[0]->propertySet, nullptr);
    ASSERT_TRUE(chooseComboEntryByKeys(property, attributeSetNumber, std::to_string(attributeSetTables.propertySetCount).c_str()));
    pumpFor(150);
    ASSERT_EQ(currentPropertySet, layer);

    {
        setModalDialogObserver(pressOk);
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
        setModalDialogObserver(nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(expectJoined());
    EXPECT_EQ(shell->elements[0]->propertySet, other);
}

// With the brick at x > 1 hidden by View > Hide Objects, the shell gets one interface
// volume, on the shown brick's side: that brick stands on the copy, the hidden one keeps
// the shell's nodes.
TEST_F(VolumeInterfaceWindow, AShellWithOneBlockHiddenGetsOneInterfaceOnTheShownSide) {
    SurfaceMesh* shell = modelTables.surfaceMeshTable[0];
    shell->elements[0]->propertySet = material(elementShell, E, 0.0);
    static VolumeMesh* hidden;
    hidden = brickAt(1.5);
    VolumeMesh* shown = brickAt(0.5);
    ASSERT_TRUE(hidden && shown);
    // Picked for hiding, as the volume tool and Enable Hiding leave it.
    hidden->hideable = 1;
    hidden->selected = 1;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Hide Objects", getBoundSubmenu(menuHideObjects),
                                          "Selected Objects"));
    ASSERT_TRUE(pumpProgramUntil([] { return !isVolumeMeshDisplayed(hidden); }, 3000));
    EXPECT_TRUE(isVolumeMeshDisplayed(shown));

    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* layer = nullptr;
    ASSERT_NO_FATAL_FAILURE(newSurfaceInterfaceSet(property, &layer));
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));

    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    const VolumeMesh* joint = modelTables.volumeMeshTable[2];
    ASSERT_EQ(joint->surfaceCount, 2);
    EXPECT_EQ(joint->surfaces[1], shell);
    ASSERT_EQ(joint->elementCount, 1);
    EXPECT_EQ(joint->elements[0]->propertySet, layer);
    std::array<Node*, 4> moved = nodesOnTheFace(shown), kept = nodesOnTheFace(hidden);
    const Element* face = shell->elements[0];
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(joint->elements[0]->nodes[4 + k], face->nodes[k]);
        EXPECT_EQ(std::count(face->nodes, face->nodes + 4, kept[k]), 1);
        EXPECT_EQ(std::count(face->nodes, face->nodes + 4, moved[k]), 0);
        EXPECT_EQ(std::count(joint->elements[0]->nodes, joint->elements[0]->nodes + 4, moved[k]), 1);
    }
    EXPECT_TRUE(listsSurface(hidden, shell));
    EXPECT_FALSE(listsSurface(shown, shell));
    saveScreenshot(mainFrameWindow, "surface-interface-one-block-hidden");
}

// In a model of two stages that both hold the blocks, the interface volume joins both
// stages, its elements carry the set in the current one, and deleting the set leaves no
// stage naming a record that went (the sanitized run reads what the stages keep).
TEST_F(VolumeInterfaceWindow, TheInterfaceJoinsTheStagesAndLeavesNoStageEntryWhenDeleted) {
    struct Kept {
        ~Kept() {
            clearStageTable();
            analysisSettings.staged = 0;
        }
    } kept;
    analysisSettings.staged = 1;
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(createStage());
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->selected = 1;
        for (int32_t f = 0; f < modelTables.surfaceMeshCount; ++f) modelTables.surfaceMeshTable[f]->selected = 1;
        includeSelectedVolumeMeshes(stageTables.currentStage, true);
        includeSelectedSurfaceMeshes(stageTables.currentStage, true);
    }
    ASSERT_EQ(stageTables.stageCount, 2);
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* layer = newInterfaceSet(property);
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    VolumeMesh* joint = modelTables.volumeMeshTable[2];
    for (int16_t k = 0; k < stageTables.stageCount; ++k)
        EXPECT_TRUE(stageHoldsVolumeMesh(stageTables.stageTable[k], joint)) << "stage " << k;
    ASSERT_NE(joint->elements[0]->stagePropertySets, nullptr);
    EXPECT_EQ(joint->elements[0]->stagePropertySets[stageTables.currentStageIndex], layer);

    {
        setModalDialogObserver(pressOk);
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
        setModalDialogObserver(nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(expectJoined());
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        SCOPED_TRACE(k);
        const Stage* stage = stageTables.stageTable[k];
        for (int32_t i = 0; i < stage->volumeMeshCount; ++i) {
            bool live = false;
            for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) live = live || modelTables.volumeMeshTable[v] == stage->volumeMeshes[i];
            EXPECT_TRUE(live) << "volume entry " << i;
        }
        for (int32_t i = 0; i < stage->surfaceMeshCount; ++i) {
            bool live = false;
            for (int32_t f = 0; f < modelTables.surfaceMeshCount; ++f) live = live || modelTables.surfaceMeshTable[f] == stage->surfaceMeshes[i];
            EXPECT_TRUE(live) << "surface entry " << i;
        }
        EXPECT_EQ(stage->volumeMeshCount, 2);
    }
}


// Three bricks in an L: (0, 0) and (1, 0) share the face x = 1 (surface 1, normal +x),
// (1, 0) and (1, 1) the face y = 1 (surface 2), and the two faces meet at the edge
// x = y = 1. The first interface moves (1, 0) and (1, 1) onto copies; the second, on the
// face y = 1, is turned to run as the first copy does, so that (1, 0) moves again, and
// the first interface follows its copy face at the junction.
class InterfaceJunctionWindow : public VolumeInterfaceWindow, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        useKind(elementSolid);
        solid = material(elementSolid, E, 0.0);
    }
    void build(bool secondFaceAlongMinusY) {
        auto at = [this](int x, int y, int z) {
            for (Node* n : made)
                if (n->coordinates[0] == x && n->coordinates[1] == y && n->coordinates[2] == z) return n;
            made.push_back(node(x, y, z));
            return made.back();
        };
        auto face = [](std::vector<Node*> nodes) {
            SurfaceMesh* s = surfaceOf({elementOf(nodes, nullptr, 2)});
            s->isStandalone = 0;
            return s;
        };
        SurfaceMesh* first = face({at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)});
        SurfaceMesh* second = secondFaceAlongMinusY ? face({at(1, 1, 0), at(2, 1, 0), at(2, 1, 1), at(1, 1, 1)})
                                                    : face({at(1, 1, 0), at(1, 1, 1), at(2, 1, 1), at(2, 1, 0)});
        const int corners[3][2] = {{0, 0}, {1, 0}, {1, 1}};
        for (const auto& c : corners) {
            int x = c[0], y = c[1];
            Node* b[4] = {at(x, y, 0), at(x + 1, y, 0), at(x + 1, y + 1, 0), at(x, y + 1, 0)};
            Node* t[4] = {at(x, y, 1), at(x + 1, y, 1), at(x + 1, y + 1, 1), at(x, y + 1, 1)};
            VolumeMesh* volume = volumeWith({elementOf({b[0], b[1], b[2], b[3], t[0], t[1], t[2], t[3]}, solid, 3)});
            std::vector<SurfaceMesh*> sides = {face({b[0], b[3], b[2], b[1]}), face({t[0], t[1], t[2], t[3]})};
            auto side = [&](int k, SurfaceMesh* shared) {
                sides.push_back(shared ? shared : face({b[k], b[(k + 1) % 4], t[(k + 1) % 4], t[k]}));
            };
            side(0, nullptr);
            side(1, x == 0 ? first : (y == 0 ? second : nullptr));
            side(2, nullptr);
            side(3, x == 1 && y == 0 ? first : (y == 1 ? second : nullptr));
            volume->surfaceCount = (int16_t)sides.size();
            volume->surfaces = allocateArray<SurfaceMesh*>(sides.size());
            for (size_t k = 0; k < sides.size(); ++k) volume->surfaces[k] = sides[k];
        }
        openSavedModelInView();
    }
    // The brick of that corner, found by its centroid.
    static VolumeMesh* brickOf(double x, double y) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (volume->kindCode == 902) continue;
            double c[2] = {0, 0};
            const Element* e = volume->elements[0];
            for (int32_t k = 0; k < e->nodeCount; ++k)
                for (int i = 0; i < 2; ++i) c[i] += e->nodes[k]->coordinates[i] / e->nodeCount;
            if (std::fabs(c[0] - x - 0.5) < 1e-9 && std::fabs(c[1] - y - 0.5) < 1e-9) return volume;
        }
        return nullptr;
    }
    static bool holds(const VolumeMesh* volume, const Node* n) {
        for (int32_t k = 0; k < volume->elements[0]->nodeCount; ++k)
            if (volume->elements[0]->nodes[k] == n) return true;
        return false;
    }
    PropertySet* solid = nullptr;
    std::vector<Node*> made;
};

TEST_P(InterfaceJunctionWindow, TwoInterfacesMeetingAtAnEdgeEachJoinTheBricksOfTheirOwnFaces) {
    const bool minusY = GetParam();
    {
        ASSERT_NO_FATAL_FAILURE(build(minusY));
        ASSERT_EQ(modelTables.volumeMeshCount, 3);
        ASSERT_EQ(modelTables.nodeCount, 16);
        choose("Assign", "Element Property (Structure)");
        WindowRef property = elementPropertyWindow;
        ASSERT_NE(property, nullptr);
        ASSERT_NE(newInterfaceSet(property), nullptr);
        for (const char* number : {"1", "2"}) {
            ASSERT_NO_FATAL_FAILURE(pickSurfaceNumber(number));
            AnsweredMessageBoxes boxes(answerOk);
            press(property, attributeAssign);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(modelTables.volumeMeshCount, 5);
        EXPECT_EQ(modelTables.nodeCount, 24);
        VolumeMesh* corner = brickOf(0, 0);
        VolumeMesh* middle = brickOf(1, 0);
        VolumeMesh* upper = brickOf(1, 1);
        ASSERT_TRUE(corner && middle && upper);
        VolumeMesh* joints[2] = {modelTables.volumeMeshTable[3], modelTables.volumeMeshTable[4]};
        // Face 1 of each interface is the brick that stayed, face 0 the one that moved.
        const VolumeMesh* sides[2][2] = {{middle, corner}, {middle, upper}};
        for (int j = 0; j < 2; ++j) {
            SCOPED_TRACE(j);
            const VolumeMesh* joint = joints[j];
            ASSERT_EQ(joint->kindCode, 902);
            ASSERT_EQ(joint->elementCount, 1);
            const Element* e = joint->elements[0];
            ASSERT_EQ(e->nodeCount, 8);
            EXPECT_TRUE(listsSurface(sides[j][0], joint->surfaces[0]));
            EXPECT_TRUE(listsSurface(sides[j][1], joint->surfaces[1]));
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(e->nodes[k], joint->surfaces[0]->elements[0]->nodes[k]);
                EXPECT_EQ(e->nodes[4 + k], joint->surfaces[1]->elements[0]->nodes[k]);
                EXPECT_TRUE(holds(sides[j][0], e->nodes[k]));
                EXPECT_TRUE(holds(sides[j][1], e->nodes[4 + k]));
                EXPECT_NE(e->nodes[k], e->nodes[4 + k]);
                bool inList = false;
                for (int32_t n = 0; n < joint->nodeCount; ++n) inList = inList || joint->nodes[n] == e->nodes[k];
                EXPECT_TRUE(inList);
            }
        }
        // The second face now runs along -y: (1, 0) lies on its positive side.
        const Element* f = joints[1]->surfaces[1]->elements[0];
        double u[3], w[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = f->nodes[1]->coordinates[i] - f->nodes[0]->coordinates[i];
            w[i] = f->nodes[2]->coordinates[i] - f->nodes[1]->coordinates[i];
        }
        EXPECT_LT(u[2] * w[0] - u[0] * w[2], 0.0);
        saveScreenshot(mainFrameWindow, minusY ? "interface-junction-minus-y" : "interface-junction-plus-y");
    }
}

// The second face built along -y, and along +y (turned by the assignment).
INSTANTIATE_TEST_SUITE_P(BothSenses, InterfaceJunctionWindow, ::testing::Bool());

// The same L with both faces shells, each given a "Surface Interface" on both sides:
// four interface volumes, and at the edge x = y = 1 where the shells meet every brick
// stands on the copy faces of its own interfaces, none on a shell's nodes.
TEST_P(InterfaceJunctionWindow, ShellsMeetingAtAnEdgeGetTheirInterfacesOnTheNodesOfTheBricksBeside) {
    ASSERT_NO_FATAL_FAILURE(build(GetParam()));
    PropertySet* lining = material(elementShell, E, 0.0);
    SurfaceMesh* shells[2] = {modelTables.surfaceMeshTable[0], modelTables.surfaceMeshTable[1]};
    for (SurfaceMesh* s : shells) s->elements[0]->propertySet = lining;
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* layer = nullptr;
    ASSERT_NO_FATAL_FAILURE(newSurfaceInterfaceSet(property, &layer));
    for (const char* number : {"1", "2"}) {
        ASSERT_NO_FATAL_FAILURE(pickSurfaceNumber(number));
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(modelTables.volumeMeshCount, 7);
    VolumeMesh* bricks[3] = {brickOf(0, 0), brickOf(1, 0), brickOf(1, 1)};
    ASSERT_TRUE(bricks[0] && bricks[1] && bricks[2]);
    int perShell[2] = {0, 0};
    for (int32_t v = 3; v < 7; ++v) {
        SCOPED_TRACE(v);
        const VolumeMesh* joint = modelTables.volumeMeshTable[v];
        ASSERT_EQ(joint->kindCode, 902);
        ASSERT_EQ(joint->surfaceCount, 2);
        ASSERT_EQ(joint->elementCount, 1);
        const SurfaceMesh* copy = joint->surfaces[0];
        const SurfaceMesh* shell = joint->surfaces[1];
        ASSERT_TRUE(shell == shells[0] || shell == shells[1]);
        ++perShell[shell == shells[1]];
        const VolumeMesh* beside = nullptr;
        for (VolumeMesh* b : bricks)
            if (listsSurface(b, copy)) beside = b;
        ASSERT_NE(beside, nullptr);
        const Element* e = joint->elements[0];
        ASSERT_EQ(e->nodeCount, 8);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(e->nodes[k], copy->elements[0]->nodes[k]);
            EXPECT_EQ(e->nodes[4 + k], shell->elements[0]->nodes[k]);
            EXPECT_NE(e->nodes[k], e->nodes[4 + k]);
            EXPECT_TRUE(holds(beside, e->nodes[k]));
        }
    }
    EXPECT_EQ(perShell[0], 2);
    EXPECT_EQ(perShell[1], 2);
    for (const VolumeMesh* b : bricks)
        for (const SurfaceMesh* s : shells)
            for (int k = 0; k < 4; ++k) EXPECT_FALSE(holds(b, s->elements[0]->nodes[k])) << k;
    saveScreenshot(mainFrameWindow, GetParam() ? "shell-junction-minus-y" : "shell-junction-plus-y");
}


// The two bricks of a volume seepage model, k = 0.5, between heads 2 on the face x = 0
// and 1 on the face x = 2. Joined, the head falls along the bar, h = 2 - x / 2; a
// "Cutoff" set on the face between them splits the mesh there onto an impermeable wall,
// so no water passes and each brick stands at the head of its own end.
class VolumeCutoffWindow : public VolumeInterfaceWindow {
protected:
    static constexpr double k = 0.5, inflowHead = 2.0, outflowHead = 1.0;
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        useFieldKind(elementVolumeSeepage);
        std::array<std::array<Node*, 4>, 3> at = buildBricks(fieldMaterial(elementVolumeSeepage, k, 1.0));
        FieldConditionSet* in = appendFieldConditionSet(0, seepageConfinedHead, inflowHead);
        FieldConditionSet* out = appendFieldConditionSet(0, seepageConfinedHead, outflowHead);
        for (int j = 0; j < 4; ++j) {
            at[0][j]->fieldSetA = in;
            at[2][j]->fieldSetA = out;
        }
        openSavedModelInView();
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        ASSERT_EQ(modelTables.nodeCount, 12);
    }
};

TEST_F(VolumeCutoffWindow, ACutoffOnTheFaceBetweenTwoBlocksStopsTheFlowAndEachStandsAtItsEndsHead) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        EXPECT_NEAR(value(n), inflowHead - (inflowHead - outflowHead) * n->coordinates[0] / 2.0, 1e-10)
            << "x = " << n->coordinates[0];
    }

    choose("Assign", "Element Property (Seepage)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    press(property, attributeNew);
    ASSERT_TRUE(chooseComboEntryByKeys(property, 11, "Cutoff"));
    pumpFor(150);
    PropertySet* wall = currentPropertySet;
    ASSERT_EQ(wall->elementType, elementCutoff3d);
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    // The face splits onto four new nodes, and a volume of one cut-off element joins the
    // copy to the face.
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    EXPECT_EQ(modelTables.nodeCount, 16);
    const VolumeMesh* joint = modelTables.volumeMeshTable[2];
    ASSERT_EQ(joint->elementCount, 1);
    EXPECT_EQ(joint->elements[0]->nodeCount, 8);
    EXPECT_EQ(joint->elements[0]->propertySet, wall);
    const VolumeMesh* left = brickAt(0.5);
    const VolumeMesh* right = brickAt(1.5);
    ASSERT_TRUE(left && right);
    std::array<Node*, 4> a = nodesOnTheFace(left), b = nodesOnTheFace(right);
    for (int j = 0; j < 4; ++j) {
        ASSERT_TRUE(a[j] && b[j]);
        EXPECT_NE(a[j], b[j]);
    }
    saveScreenshot(mainFrameWindow, "volume-seepage-cutoff");
    leaveCurrentCommand(commandNone);

    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const VolumeMesh* brick : {left, right}) {
        const Element* e = brick->elements[0];
        const double head = brick == left ? inflowHead : outflowHead;
        for (int32_t j = 0; j < e->nodeCount; ++j)
            EXPECT_NEAR(value(e->nodes[j]), head, 1e-10) << "x = " << e->nodes[j]->coordinates[0];
    }
}

// The two bricks as solids coupled with volume seepage (k = 0.5, gamma_w = 10), every node
// held in y and z, the face x = 0 in x too, heads 2 at x = 0 and 1 at x = 2 and no load
// but the seepage force. A "Volume Interface" on the face between them passes the water
// through a seepage interface tying each node pair by 1000 k times a quarter of the face:
// in series with the bricks the flux is q = 1 / (2 / k + 1 / (1000 k)), the head falls by
// q / k in each brick and by q / (1000 k) across the face. The seepage force b = gamma_w q / k
// pushes the bar along x: u = 1.5 b / E at the face, the interface opens by b h / En, and
// the far end moves 2 b / E + b h / En. Blocked, each brick would stand still at its end's
// head.
class CoupledVolumeInterfaceWindow : public VolumeInterfaceWindow {
protected:
    static constexpr double k = 0.5, gammaW = 10.0;
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        analysisSettings.structuralKind = elementSolid;
        analysisSettings.fieldKind = elementVolumeSeepage;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        ASSERT_EQ(analysisSettings.coupled, 1);
        unitWeightOfFluid = fluidUnitWeight = gammaW;
        std::array<std::array<Node*, 4>, 3> at = buildBricks(material(elementSolid, E, 0.0));
        PropertySet* flow = createSecondFieldPropertySet(elementVolumeSeepage, 1);
        flow->choiceFlag = 1;
        for (int v = 0; v < 2; ++v)
            flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = flow->parameters.conductivityZ[v] = k;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            modelTables.volumeMeshTable[v]->elements[0]->secondFieldPropertySet = flow;
        BoundarySet* held = support(7);
        BoundarySet* guided = support(6);
        FieldConditionSet* in = appendFieldConditionSet(0, seepageConfinedHead, 2.0);
        FieldConditionSet* out = appendFieldConditionSet(0, seepageConfinedHead, 1.0);
        for (int i = 0; i < 3; ++i)
            for (Node* n : at[i]) {
                n->boundarySet = i == 0 ? held : guided;
                if (i != 1) n->fieldSetA = i == 0 ? in : out;
            }
        coupledRun = 1;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        ASSERT_EQ(analysisSettings.coupledPass, structuralPass);
    }
    void TearDown() override {
        analysisSettings.coupled = 0;
        coupledRun = 0;
        unitWeightOfFluid = 9.8;
        fluidUnitWeight = 9.81;
        VolumeInterfaceWindow::TearDown();
    }
    // Solve > Coupled Solve by clicks, its options answered O.K.; a box is a failure.
    static void coupledSolveFromMenu() {
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve"));
        pumpProgramUntil([] { return analysisSetup.solutionState != 1; }, 20000);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
};

TEST_F(CoupledVolumeInterfaceWindow, AnInterfaceBetweenTwoBlocksPassesTheWaterAndTheSeepageForcePushesBothAlong) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* layer = nullptr;
    ASSERT_NO_FATAL_FAILURE(layer = newInterfaceSet(property));
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    const Element* interface = modelTables.volumeMeshTable[2]->elements[0];
    EXPECT_EQ(interface->propertySet, layer);
    ASSERT_NE(interface->secondFieldPropertySet, nullptr);
    EXPECT_EQ(interface->secondFieldPropertySet->elementType, elementSeepage3dInterface);
    leaveCurrentCommand(commandNone);

    ASSERT_NO_FATAL_FAILURE(coupledSolveFromMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    const double q = 1.0 / (2.0 / k + 1.0 / (1000.0 * k)), b = gammaW * q / k;
    const VolumeMesh* left = brickAt(0.5);
    const VolumeMesh* right = brickAt(1.5);
    ASSERT_TRUE(left && right);
    std::vector<double> u = component(resultNodalValues, 0);
    for (const VolumeMesh* brick : {left, right}) {
        const Element* e = brick->elements[0];
        for (int32_t j = 0; j < e->nodeCount; ++j) {
            const Node* n = e->nodes[j];
            const double x = n->coordinates[0];
            SCOPED_TRACE(std::to_string(x) + (brick == left ? " left" : " right"));
            double expected = b / E * (2.0 * x - x * x / 2.0);
            if (brick == right) expected += b * gap / En;
            ASSERT_LT((size_t)n->firstDof + 2, u.size());
            EXPECT_NEAR(u[(size_t)n->firstDof], expected, 1e-9 * b / E);
            EXPECT_NEAR(u[(size_t)n->firstDof + 1], 0.0, 1e-12);
        }
    }
    saveScreenshot(mainFrameWindow, "coupled-volume-interface");
}

// One volume mesh of two bricks along x with the face x = 1 inside it (surface 1, normal
// +x): the interface moves only the brick on the positive side onto the copy, and the bar
// stretches as the two blocks did: P (2 / E + h / En).
class InsideInterfaceWindow : public VolumeInterfaceWindow {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        useKind(elementSolid);
        PropertySet* solid = material(elementSolid, E, 0.0);
        std::array<std::array<Node*, 4>, 3> at;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) at[i][k] = node(i, yz[k][0], yz[k][1]);
        auto face = [](std::vector<Element*> elements) {
            SurfaceMesh* s = surfaceOf(elements);
            s->isStandalone = 0;
            return s;
        };
        auto quad = [](std::vector<Node*> nodes) { return elementOf(nodes, nullptr, 2); };
        std::vector<SurfaceMesh*> sides = {face({quad({at[1][0], at[1][1], at[1][2], at[1][3]})})};
        std::vector<Element*> bricks;
        for (int i = 0; i < 2; ++i) {
            auto& a = at[i];
            auto& b = at[i + 1];
            bricks.push_back(elementOf({a[0], b[0], b[1], a[1], a[3], b[3], b[2], a[2]}, solid, 3));
        }
        sides.push_back(face({quad({at[0][0], at[0][3], at[0][2], at[0][1]})}));
        sides.push_back(face({quad({at[2][0], at[2][1], at[2][2], at[2][3]})}));
        const int runs[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
        for (const auto& r : runs) {
            std::vector<Element*> strip;
            for (int i = 0; i < 2; ++i) strip.push_back(quad({at[i][r[0]], at[i + 1][r[0]], at[i + 1][r[1]], at[i][r[1]]}));
            sides.push_back(face(strip));
        }
        VolumeMesh* volume = volumeWith(bricks);
        volume->surfaceCount = (int16_t)sides.size();
        volume->surfaces = allocateArray<SurfaceMesh*>(sides.size());
        for (size_t k = 0; k < sides.size(); ++k) volume->surfaces[k] = sides[k];
        BoundarySet* held = support(7);
        BoundarySet* guided = support(6);
        for (int i = 0; i < 3; ++i)
            for (Node* n : at[i]) n->boundarySet = i == 0 ? held : guided;
        load(loadNodalForce, loadDirectionX, P / 4, loadObjectNodes, std::vector<void*>(at[2].begin(), at[2].end()));
        openSavedModelInView();
    }
};

TEST_F(InsideInterfaceWindow, AFaceInsideOneVolumeMovesOnlyThePositiveSideAndTheBarStretchesByTheLayer) {
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    ASSERT_EQ(modelTables.nodeCount, 12);
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    ASSERT_NE(newInterfaceSet(property), nullptr);
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    EXPECT_EQ(modelTables.nodeCount, 16);
    VolumeMesh* volume = modelTables.volumeMeshTable[0];
    VolumeMesh* joint = modelTables.volumeMeshTable[1];
    ASSERT_EQ(joint->kindCode, 902);
    SurfaceMesh* shared = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(joint->surfaces[1], shared);
    EXPECT_TRUE(listsSurface(volume, joint->surfaces[0]));
    EXPECT_EQ(volume->nodeCount, 16);
    // The brick at x < 1 keeps the face's nodes, the one at x > 1 stands on the copy.
    const Element* e = joint->elements[0];
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        Node* source = shared->elements[0]->nodes[k];
        Node* copy = e->nodes[k];
        EXPECT_EQ(e->nodes[4 + k], source);
        EXPECT_NE(copy, source);
        EXPECT_EQ(std::count(volume->elements[0]->nodes, volume->elements[0]->nodes + 8, source), 1);
        EXPECT_EQ(std::count(volume->elements[1]->nodes, volume->elements[1]->nodes + 8, copy), 1);
    }
    std::vector<double> u = solveFromMenu("bar-with-inner-interface");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double block = P / E, opening = P * gap / En;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n->firstDof < 0 || (size_t)n->firstDof >= u.size()) continue;
        double x = n->coordinates[0];
        bool onCopy = std::count(e->nodes, e->nodes + 4, n) > 0;
        double expected = x < 1.5 && !onCopy ? block * x : block * x + opening;
        EXPECT_NEAR(u[n->firstDof], expected, 1e-10) << x;
    }
    saveScreenshot(mainFrameWindow, "interface-inside-one-volume");
}

}  // namespace

namespace {

// Four bricks, each its own volume mesh, over x 0..2 and z 0..2 (y 0..1); the face x = 1
// between the two lower ones (surface 1, normal +x, bounded by its four edge curves) ends
// inside the solid at z = 1, where the two upper bricks, joined to both lower ones, hold
// its edge.
class EndingInterfaceWindow : public VolumeInterfaceWindow {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        buildQuarters(false);
    }
    // With oneVolume the four bricks make one volume mesh, whose faces are the outer
    // ones and the face x = 1 of the lower bricks.
    void buildQuarters(bool oneVolume) {
        useKind(elementSolid);
        PropertySet* solid = material(elementSolid, E, 0.0);
        Node* at[3][2][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 3; ++k) at[i][j][k] = node(i, j, k);
        auto face = [](std::vector<Node*> nodes) {
            SurfaceMesh* s = surfaceOf({elementOf(nodes, nullptr, 2)});
            s->isStandalone = 0;
            return s;
        };
        // The face x = 1 of the lower bricks first, with its edges as curves.
        SurfaceMesh* ending = face({at[1][0][0], at[1][1][0], at[1][1][1], at[1][0][1]});
        Curve* edges[4] = {edge({at[1][0][0], at[1][1][0]}), edge({at[1][1][0], at[1][1][1]}),
                           edge({at[1][1][1], at[1][0][1]}), edge({at[1][0][1], at[1][0][0]})};
        ending->curveCount = 4;
        ending->curves = allocateArray<Curve*>(4);
        for (int c = 0; c < 4; ++c) ending->curves[c] = edges[c];
        // The other inner faces: x = 1 between the upper bricks, z = 1 over each lower one.
        SurfaceMesh* upperMiddle = face({at[1][0][1], at[1][1][1], at[1][1][2], at[1][0][2]});
        SurfaceMesh* floors[2] = {face({at[0][0][1], at[1][0][1], at[1][1][1], at[0][1][1]}),
                                  face({at[1][0][1], at[2][0][1], at[2][1][1], at[1][1][1]})};
        std::vector<Element*> bricks;
        std::vector<SurfaceMesh*> outer{ending};
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) {
                auto c = [&](int di, int dj, int dk) { return at[i + di][dj][k + dk]; };
                Element* brick = elementOf({c(0, 0, 0), c(1, 0, 0), c(1, 1, 0), c(0, 1, 0), c(0, 0, 1), c(1, 0, 1),
                                            c(1, 1, 1), c(0, 1, 1)},
                                           solid, 3);
                if (oneVolume) {
                    bricks.push_back(brick);
                    if (i == 0) outer.push_back(face({c(0, 0, 0), c(0, 1, 0), c(0, 1, 1), c(0, 0, 1)}));
                    else outer.push_back(face({c(1, 0, 0), c(1, 1, 0), c(1, 1, 1), c(1, 0, 1)}));
                    if (k == 0) outer.push_back(face({c(0, 0, 0), c(1, 0, 0), c(1, 1, 0), c(0, 1, 0)}));
                    else outer.push_back(face({c(0, 0, 1), c(1, 0, 1), c(1, 1, 1), c(0, 1, 1)}));
                    outer.push_back(face({c(0, 0, 0), c(1, 0, 0), c(1, 0, 1), c(0, 0, 1)}));
                    outer.push_back(face({c(0, 1, 0), c(1, 1, 0), c(1, 1, 1), c(0, 1, 1)}));
                    continue;
                }
                VolumeMesh* volume = volumeWith({brick});
                SurfaceMesh* middle = k == 0 ? ending : upperMiddle;
                std::vector<SurfaceMesh*> sides = {
                    i == 0 ? face({c(0, 0, 0), c(0, 1, 0), c(0, 1, 1), c(0, 0, 1)}) : middle,
                    i == 0 ? middle : face({c(1, 0, 0), c(1, 1, 0), c(1, 1, 1), c(1, 0, 1)}),
                    k == 0 ? face({c(0, 0, 0), c(1, 0, 0), c(1, 1, 0), c(0, 1, 0)}) : floors[i],
                    k == 0 ? floors[i] : face({c(0, 0, 1), c(1, 0, 1), c(1, 1, 1), c(0, 1, 1)}),
                    face({c(0, 0, 0), c(1, 0, 0), c(1, 0, 1), c(0, 0, 1)}),
                    face({c(0, 1, 0), c(1, 1, 0), c(1, 1, 1), c(0, 1, 1)})};
                volume->surfaceCount = (int16_t)sides.size();
                volume->surfaces = allocateArray<SurfaceMesh*>(sides.size());
                for (size_t s = 0; s < sides.size(); ++s) volume->surfaces[s] = sides[s];
            }
        if (oneVolume) {
            VolumeMesh* volume = volumeWith(bricks);
            volume->surfaceCount = (int16_t)outer.size();
            volume->surfaces = allocateArray<SurfaceMesh*>(outer.size());
            for (size_t s = 0; s < outer.size(); ++s) volume->surfaces[s] = outer[s];
        }
        openSavedModelInView();
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelTables.volumeMeshCount, oneVolume ? 1 : 4);
        ASSERT_EQ(modelTables.nodeCount, 18);
    }
    static const Element* brickAround(const VolumeMesh* volume, double x, double z) {
        for (int32_t m = 0; m < volume->elementCount; ++m) {
            const Element* e = volume->elements[m];
            double cx = 0, cz = 0;
            for (int32_t k = 0; k < e->nodeCount; ++k)
                cx += e->nodes[k]->coordinates[0] / e->nodeCount, cz += e->nodes[k]->coordinates[2] / e->nodeCount;
            if (std::fabs(cx - x) < 1e-9 && std::fabs(cz - z) < 1e-9) return e;
        }
        return nullptr;
    }
    static bool holds(const Element* e, const Node* n) { return std::count(e->nodes, e->nodes + e->nodeCount, n) > 0; }
    static VolumeMesh* brickAround(double x, double z) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (volume->kindCode == 902) continue;
            const Element* e = volume->elements[0];
            double cx = 0, cz = 0;
            for (int32_t k = 0; k < e->nodeCount; ++k)
                cx += e->nodes[k]->coordinates[0] / e->nodeCount, cz += e->nodes[k]->coordinates[2] / e->nodeCount;
            if (std::fabs(cx - x) < 1e-9 && std::fabs(cz - z) < 1e-9) return volume;
        }
        return nullptr;
    }
    static bool holds(const VolumeMesh* volume, const Node* n) {
        const Element* e = volume->elements[0];
        return std::count(e->nodes, e->nodes + e->nodeCount, n) > 0;
    }
};

// The interface splits the face at its outer edges only: at z = 1 each interface element's
// coincident node pair is one node, which every brick still shares; at z = 0 the brick
// at x > 1 stands on new nodes.
TEST_F(EndingInterfaceWindow, AFaceEndingInsideTheSolidKeepsItsInnerEdgeNodesShared) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    ASSERT_NE(newInterfaceSet(property), nullptr);
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    ASSERT_EQ(modelTables.volumeMeshCount, 5);
    EXPECT_EQ(modelTables.nodeCount, 20);
    const VolumeMesh* joint = modelTables.volumeMeshTable[4];
    ASSERT_EQ(joint->kindCode, 902);
    ASSERT_EQ(joint->elementCount, 1);
    const Element* e = joint->elements[0];
    ASSERT_EQ(e->nodeCount, 8);
    const VolumeMesh *lowerLeft = brickAround(0.5, 0.5), *lowerRight = brickAround(1.5, 0.5);
    const VolumeMesh *upperLeft = brickAround(0.5, 1.5), *upperRight = brickAround(1.5, 1.5);
    ASSERT_TRUE(lowerLeft && lowerRight && upperLeft && upperRight);
    for (int k = 0; k < 4; ++k) {
        Node* copy = e->nodes[k];
        Node* source = e->nodes[4 + k];
        SCOPED_TRACE(testing::Message() << "corner " << k << " at z = " << source->coordinates[2]);
        EXPECT_EQ(copy->coordinates[0], 1.0);
        EXPECT_TRUE(holds(lowerLeft, source));
        if (source->coordinates[2] == 1.0) {
            EXPECT_EQ(copy, source);
            for (const VolumeMesh* v : {lowerRight, upperLeft, upperRight}) EXPECT_TRUE(holds(v, source));
        } else {
            EXPECT_NE(copy, source);
            EXPECT_TRUE(holds(lowerRight, copy));
            EXPECT_FALSE(holds(lowerRight, source));
        }
    }
    saveScreenshot(mainFrameWindow, "interface-ending-inside-the-solid");
}

// The same face inside one volume mesh of the four bricks: only the lower brick at x > 1,
// which holds the whole face on its positive side, moves onto the copy; the upper brick
// at x > 1, touching the face along its edge z = 1, keeps the face's nodes.
class EndingInsideOneVolumeWindow : public EndingInterfaceWindow {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        buildQuarters(true);
    }
};

TEST_F(EndingInsideOneVolumeWindow, OnlyTheBrickHoldingTheFaceOnItsPositiveSideMoves) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    ASSERT_NE(newInterfaceSet(property), nullptr);
    ASSERT_NO_FATAL_FAILURE(assignToTheSharedFace(property));
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    EXPECT_EQ(modelTables.nodeCount, 22);
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    const VolumeMesh* joint = modelTables.volumeMeshTable[1];
    ASSERT_EQ(joint->kindCode, 902);
    ASSERT_EQ(joint->elementCount, 1);
    const Element* e = joint->elements[0];
    const Element *lowerLeft = brickAround(volume, 0.5, 0.5), *lowerRight = brickAround(volume, 1.5, 0.5);
    const Element *upperLeft = brickAround(volume, 0.5, 1.5), *upperRight = brickAround(volume, 1.5, 1.5);
    ASSERT_TRUE(lowerLeft && lowerRight && upperLeft && upperRight);
    for (int k = 0; k < 4; ++k) {
        Node* copy = e->nodes[k];
        Node* source = e->nodes[4 + k];
        SCOPED_TRACE(testing::Message() << "corner " << k << " at z = " << source->coordinates[2]);
        EXPECT_NE(copy, source);
        EXPECT_TRUE(holds(lowerLeft, source));
        EXPECT_TRUE(holds(lowerRight, copy));
        EXPECT_FALSE(holds(lowerRight, source));
        if (source->coordinates[2] == 1.0) {
            EXPECT_TRUE(holds(upperLeft, source));
            EXPECT_TRUE(holds(upperRight, source));
            EXPECT_FALSE(holds(upperRight, copy));
        }
    }
    saveScreenshot(mainFrameWindow, "interface-inside-one-volume-edge-touching");
}

// A truss member along the bottom edge y = z = 0 of the two blocks. Models in space make
// no interfaces along curves: a curve picked for an interface set meets the notice of a
// property curves cannot take, and the member and the mesh stay as they were.
class MemberAlongTheBlocksWindow : public VolumeInterfaceWindow {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        useKind(elementSolid);
        std::array<std::array<Node*, 4>, 3> at = buildBricks(material(elementSolid, E, 0.0));
        Curve* member = edge({at[0][0], at[1][0], at[2][0]});
        PropertySet* truss = material(elementTruss3d, E, 0.0);
        for (int16_t e = 0; e < member->lineElementCount; ++e) member->lineElements[e]->propertySet = truss;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelTables.curveCount, 1);
        ASSERT_EQ(modelTables.nodeCount, 12);
    }
};

TEST_F(MemberAlongTheBlocksWindow, AnInterfaceSetAssignedToACurveIsRefusedAsCurvesCannotTakeIt) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    Curve* member = modelTables.curveTable[0];
    ASSERT_EQ(member->lineElementCount, 2);
    PropertySet* truss = member->lineElements[0]->propertySet;
    ASSERT_NE(truss, nullptr);
    ASSERT_EQ(truss->elementType, elementTruss3d);
    const int32_t sets = attributeSetTables.propertySetCount;

    struct Case {
        const char* family;
        int16_t type;
    } cases[] = {{"Line Interface", elementLineInterface}, {"Surface Interface", elementSurfaceInterface3d}};
    int32_t made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        press(property, attributeNew);
        ASSERT_TRUE(chooseComboEntryByKeys(property, 11, c.family));
        pumpFor(150);
        PropertySet* layer = currentPropertySet;
        ASSERT_EQ(layer->elementType, c.type);
        ++made;
        selectTool(toolSelectCurve);
        pumpFor(50);
        ASSERT_TRUE(enterInCoordinateBarField(firstValueField, "1"));
        pumpFor(50);
        ASSERT_EQ(member->selected, 1);
        {
            AnsweredMessageBoxes boxes(answerOk);
            press(property, attributeAssign);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, "This type of element property cannot be assigned to curves.");
        }
        // Nothing assigned, nothing split, nothing lost.
        EXPECT_EQ(modelTables.curveCount, 1);
        EXPECT_EQ(modelTables.nodeCount, 12);
        EXPECT_EQ(modelTables.volumeMeshCount, 2);
        EXPECT_EQ(modelTables.surfaceMeshCount, 11);
        EXPECT_EQ(member->linkedCurve, nullptr);
        for (int16_t e = 0; e < member->lineElementCount; ++e) {
            EXPECT_EQ(member->lineElements[e]->nodeCount, 2);
            EXPECT_EQ(member->lineElements[e]->propertySet, truss);
        }
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            EXPECT_EQ(modelTables.volumeMeshTable[v]->elements[0]->propertySet->elementType, elementSolid);
        EXPECT_EQ(attributeSetTables.propertySetCount, sets + made);
    }
    saveScreenshot(mainFrameWindow, "curve-interface-refused-in-space");
}

}  // namespace
