// Link and Separate on curves: three connected lines become one table entry of three
// segments and back; the refusals say why; in the running program by clicks.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "graphics/views/selection.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "mesh/curve_division.h"
#include "mesh/object_joining.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/input_simulation.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/menu_states.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <string>
#include <vector>

namespace {

Curve* lineFrom(double x0, double y0, double x1, double y1) {
    double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return appendStraightLine(a, b);
}

// Selected in this order and collected into the picked list, as the Edit menu does.
void pickCurves(const std::vector<Curve*>& curves) {
    int32_t order = 0;
    for (Curve* c : curves) c->selected = 1, c->selectionOrder = ++order;
    collectSelectedCurves();
}

int32_t segments(const Curve* c) {
    int32_t n = 0;
    for (; c; c = c->next) ++n;
    return n;
}

class CurveLinking : public SolvedModel {};

// Picked in the order C, A, B: the chain starts at an end and runs A, B, C.
TEST_F(CurveLinking, ThreeConnectedCurvesBecomeOneChainAndSeparateIntoThree) {
    Curve* a = lineFrom(0, 0, 1, 0), *b = lineFrom(1, 0, 1, 1), *c = lineFrom(1, 1, 0, 1);
    pickCurves({c, a, b});
    ASSERT_TRUE(linkSelectedCurves());
    ASSERT_EQ(modelTables.curveCount, 1);
    const Curve* chain = modelTables.curveTable[0];
    EXPECT_EQ(segments(chain), 3);
    EXPECT_TRUE((chain == c && chain->next == b && chain->next->next == a) ||
                (chain == a && chain->next == b && chain->next->next == c));
    EXPECT_EQ(selectionState.pickedCurveCount, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);

    modelFileState.modelModifiedFlag = 0;
    collectSelectedCurves();
    ASSERT_TRUE(separateSelectedCurves());
    ASSERT_EQ(modelTables.curveCount, 3);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(segments(modelTables.curveTable[k]), 1) << k;
    EXPECT_EQ(modelTables.curveTable[0], chain) << "the head keeps its place; the others are appended";
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
}

TEST_F(CurveLinking, CurvesThatCannotBeLinkedAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        int build;   // 0 one curve, 1 in use, 2 divided and undivided, 3 apart
        const char* notice;   // null: nothing said
    } cases[] = {
        {"one curve", 0, nullptr},
        {"in use", 1, "Meshed curves cannot be linked!"},
        {"mixed", 2, "Incompatible Link!                       Divided and undivided curves are mixed."},
        {"apart", 3, "Incompatible Link!                       Selected curves are not connected."},
    };
    for (const Case& k : cases) {
        startFreshModel();
        Curve* a = lineFrom(0, 0, 1, 0);
        Curve* b = k.build == 3 ? lineFrom(2, 0, 3, 0) : lineFrom(1, 0, 1, 1);
        if (k.build == 2) divideCurveChain(b, 2, 1);
        pickCurves(k.build == 0 ? std::vector<Curve*>{a} : std::vector<Curve*>{a, b});
        // A curve bounding a surface mesh is in use.
        if (k.build == 1) {
            divideCurveChain(a, 1, 1);
            divideCurveChain(b, 1, 1);
            SurfaceMesh* s = surfaceWith({element({a->nodes[0], a->nodes[1], b->nodes[1]}, nullptr)});
            s->curveCount = 1;
            s->curves = allocateArray<Curve*>(1);
            s->curves[0] = a;
        }
        ReportRecorder reports;
        EXPECT_FALSE(linkSelectedCurves()) << k.name;
        EXPECT_EQ(modelTables.curveCount, 2) << k.name;
        if (k.notice) {
            ASSERT_EQ(reports.notices().size(), 1u) << k.name << ": " << (reports.notices().empty() ? "" : reports.notices()[0]);
            EXPECT_EQ(reports.notices()[0], k.notice);
        } else {
            EXPECT_TRUE(reports.notices().empty()) << k.name;
        }
    }
}

// In the running program: the curve tool, a click on A and Shift-clicks on B and C,
// Edit > "Link / Merge", then Edit > "Separate".
class CurveLinkingInTheView : public InRunningFrame<CurveLinking> {
protected:
    void SetUp() override {
        InRunningFrame<CurveLinking>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        lineFrom(0, 0, 4, 0), lineFrom(4, 0, 4, 4), lineFrom(4, 4, 0, 4);
        openSavedModelInView();
    }
};

void clickOn(double x, double y, uint32_t modifiers) {
    double p[3] = {x, y, 0};
    int32_t w[2];
    projectPointToWindow(p, w);
    clickInView(w[0], w[1], modifiers);
}

TEST_F(CurveLinkingInTheView, ClickedCurvesAreLinkedAndSeparatedFromTheEditMenu) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 3);
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    clickOn(2, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveTable[0]->selected == 1; }, 3000));
    clickOn(4, 2, simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveTable[1]->selected == 1; }, 3000));
    clickOn(2, 4, simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveTable[2]->selected == 1; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Link / Merge"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount == 1; }, 5000));
    EXPECT_EQ(segments(modelTables.curveTable[0]), 3);
    EXPECT_EQ(selectionState.pickedCurveCount, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    saveScreenshot(mainFrameWindow, "curves-linked");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Separate"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount == 3; }, 5000));
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(segments(modelTables.curveTable[k]), 1);
    saveScreenshot(mainFrameWindow, "curves-separated");
}

// Two squares side by side, each of one 4-node element: (0..1) and (1..2) x (0..1).
// With twin set, a third mesh has the first's node set (a duplicate, own element).
struct Squares {
    SurfaceMesh* left;
    SurfaceMesh* right;
    SurfaceMesh* twin = nullptr;
    Curve* joint;
};
class SurfaceMerging : public SolvedModel {
protected:
    static Squares buildSquares(bool twin) {
        Node* n[6] = {node(0, 0), node(1, 0), node(2, 0),
                      node(0, 1), node(1, 1), node(2, 1)};
        Squares s{};
        s.left = surfaceWith({element({n[0], n[1], n[4], n[3]}, nullptr)});
        s.right = surfaceWith({element({n[1], n[2], n[5], n[4]}, nullptr)});
        if (twin) s.twin = surfaceWith({element({n[0], n[1], n[4], n[3]}, nullptr)});
        s.joint = edgeCurve({n[1], n[4]});
        // Each square's bottom side is its own curve.
        Curve* bottoms[2] = {edgeCurve({n[0], n[1]}), edgeCurve({n[1], n[2]})};
        SurfaceMesh* both[2] = {s.left, s.right};
        for (int k = 0; k < 2; ++k) {
            both[k]->curveCount = 2;
            both[k]->curves = allocateArray<Curve*>(2);
            both[k]->curves[0] = s.joint, both[k]->curves[1] = bottoms[k];
        }
        return s;
    }

    static VolumeMesh* volumeListing(std::initializer_list<SurfaceMesh*> meshes) {
        VolumeMesh* v = createVolumeMeshRecord();
        v->surfaceCount = (int16_t)meshes.size();
        v->surfaces = allocateArray<SurfaceMesh*>(v->surfaceCount);
        int k = 0;
        for (SurfaceMesh* m : meshes) v->surfaces[k++] = m;
        appendVolumeMesh(v);
        return v;
    }
};


// The twin goes from the table and from the volume, where the kept mesh takes its
// place; Undo gives both back as they were, Redo drops the twin again.
TEST_F(SurfaceMerging, ADuplicateIsReplacedInItsVolumeAndUndoAndRedoRestoreTheTables) {
    Squares s = buildSquares(true);
    VolumeMesh* v = volumeListing({s.right, s.twin});
    s.left->selected = s.twin->selected = 1;
    collectSelectedSurfaces();
    ASSERT_TRUE(mergeSelectedSurfaceMeshes());
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], s.left);
    EXPECT_EQ(modelTables.surfaceMeshTable[1], s.right);
    EXPECT_EQ(v->surfaces[1], s.left);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);

    ASSERT_TRUE(undoLinkOrMerge());
    ASSERT_EQ(modelTables.surfaceMeshCount, 3);
    EXPECT_EQ(modelTables.surfaceMeshTable[2], s.twin);
    EXPECT_EQ(v->surfaces[1], s.twin);
    EXPECT_FALSE(undoLinkOrMerge()) << "one step only";

    ASSERT_TRUE(redoLinkOrMerge());
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    EXPECT_EQ(v->surfaces[1], s.left);
    EXPECT_FALSE(redoLinkOrMerge());
}

// Two squares that share the joint curve become one mesh of both elements and the six
// nodes; the joint lies inside and leaves the boundary list, the two bottom sides stay.
TEST_F(SurfaceMerging, TwoMeshesBecomeOneWithoutTheirInnerCurve) {
    Squares s = buildSquares(false);
    Element* a = s.left->elements[0], *b = s.right->elements[0];
    s.left->selected = s.right->selected = 1;
    collectSelectedSurfaces();
    ASSERT_TRUE(mergeSelectedSurfaceMeshes());
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    const SurfaceMesh* m = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(m->elementCount, 2);
    EXPECT_EQ(m->elements[0], a);
    EXPECT_EQ(m->elements[1], b);
    EXPECT_EQ(m->nodeCount, 6);
    ASSERT_EQ(m->curveCount, 2);
    EXPECT_NE(m->curves[0], s.joint);
    EXPECT_NE(m->curves[1], s.joint);
}

TEST_F(SurfaceMerging, MeshesOfTwoVolumesAreNotMerged) {
    Squares s = buildSquares(false);
    volumeListing({s.left});
    volumeListing({s.right});
    s.left->selected = s.right->selected = 1;
    ReportRecorder reports;
    collectSelectedSurfaces();
    EXPECT_FALSE(mergeSelectedSurfaceMeshes());
    EXPECT_EQ(modelTables.surfaceMeshCount, 2);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "Selected surfaces can not be merged!");
}

// Two tetrahedra on the triangle (1, 2, 3): each volume lists its own outer face and the
// shared one; the second volume lists the shared triangle again as a twin of its own.
// Merged, one volume holds both elements and the outer faces; the faces between them go.
TEST_F(SurfaceMerging, TwoVolumesBecomeOneWithoutTheFacesBetweenThem) {
    Node* n[5] = {node(0, 0, -1), node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0, 0, 1)};
    auto face = [](std::initializer_list<Node*> corners) {
        SurfaceMesh* f = surfaceWith({element(corners, nullptr)});
        f->isStandalone = 0;
        return f;
    };
    SurfaceMesh* below = face({n[0], n[1], n[2]});
    SurfaceMesh* above = face({n[4], n[2], n[3]});
    SurfaceMesh* shared = face({n[1], n[2], n[3]});
    SurfaceMesh* twin = face({n[1], n[3], n[2]});
    auto volume = [&](std::initializer_list<Node*> corners, std::initializer_list<SurfaceMesh*> faces) {
        VolumeMesh* v = volumeListing(faces);
        std::vector<Node*> list(corners);
        v->nodeCount = (int32_t)list.size();
        v->nodes = allocateArray<Node*>(v->nodeCount);
        for (size_t k = 0; k < list.size(); ++k) v->nodes[k] = list[k];
        v->elementCount = 1;
        v->elements = allocateArray<Element*>(1);
        v->elements[0] = element(corners, nullptr, 3);
        return v;
    };
    VolumeMesh* lower = volume({n[0], n[1], n[2], n[3]}, {below, shared});
    VolumeMesh* upper = volume({n[1], n[2], n[3], n[4]}, {above, twin});
    Element* a = lower->elements[0], *b = upper->elements[0];
    lower->selected = upper->selected = 1;
    collectSelectedVolumes();
    ASSERT_TRUE(mergeSelectedVolumeMeshes());
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    ASSERT_EQ(v->elementCount, 2);
    EXPECT_EQ(v->elements[0], a);
    EXPECT_EQ(v->elements[1], b);
    EXPECT_EQ(v->nodeCount, 5);
    ASSERT_EQ(v->surfaceCount, 2);
    EXPECT_EQ(v->surfaces[0], below);
    EXPECT_EQ(v->surfaces[1], above);
    EXPECT_EQ(modelTables.surfaceMeshCount, 2) << "the faces between them are gone";
}

// In the running program: the two squares picked by a click and a Shift-click, then
// Edit > "Link / Merge".
class SurfaceMergingInTheView : public InRunningFrame<SurfaceMerging> {
protected:
    void SetUp() override {
        InRunningFrame<SurfaceMerging>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
        Squares s = buildSquares(false);
        s.left->elements[0]->propertySet = s.right->elements[0]->propertySet = set;
        openSavedModelInView();
    }
};

TEST_F(SurfaceMergingInTheView, TwoClickedMeshesAreMergedFromTheEditMenu) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    clickOn(0.3, 0.5, 0);
    ASSERT_TRUE(pumpUntil([] { return modelTables.surfaceMeshTable[0]->selected == 1; }, 3000));
    clickOn(1.7, 0.5, simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return modelTables.surfaceMeshTable[1]->selected == 1; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Link / Merge"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 2);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->nodeCount, 6);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    saveScreenshot(mainFrameWindow, "surfaces-merged");
}

// A square, its duplicate in a volume, both selected (the two lie on each other, so a
// click cannot tell them apart); Link / Merge, Undo and Redo from the Edit menu.
class DuplicateMergingInTheView : public InRunningFrame<SurfaceMerging> {
protected:
    void SetUp() override {
        InRunningFrame<SurfaceMerging>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
        Squares s = buildSquares(true);
        for (SurfaceMesh* m : {s.left, s.right, s.twin}) m->elements[0]->propertySet = set;
        volumeListing({s.right, s.twin});
        openSavedModelInView();
    }
};

TEST_F(DuplicateMergingInTheView, UndoAndRedoFromTheEditMenuRestoreTheTables) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.surfaceMeshCount, 3);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    static SurfaceMesh* left;
    static SurfaceMesh* twin;
    static VolumeMesh* volume;
    left = modelTables.surfaceMeshTable[0], twin = modelTables.surfaceMeshTable[2];
    volume = modelTables.volumeMeshTable[0];
    ASSERT_EQ(volume->surfaces[1], twin);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    left->selected = twin->selected = 1;
    pickState.highlightKind = highlightSurfaceMeshes;
    updateEditMenuState();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Link / Merge"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    EXPECT_EQ(volume->surfaces[1], left);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.surfaceMeshCount == 3; }, 5000));
    EXPECT_EQ(modelTables.surfaceMeshTable[2], twin);
    EXPECT_EQ(volume->surfaces[1], twin);
    saveScreenshot(mainFrameWindow, "duplicate-merge-undone");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    EXPECT_EQ(volume->surfaces[1], left);
}

}  // namespace
