// The volume panel's closing-set aid on boxes of triangulated faces: which boundary curves
// stay open, what the reservation does to the selection, and which faces each display
// mode lets the user see and pick.
#include <gtest/gtest.h>

#include "mesh/closure_aid.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/model/model_fixture.h"

#include <vector>

namespace {

class ClosureAid : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        resetSelectionAid();
    }
    void TearDown() override {
        resetSelectionAid();
        EmptyModel::TearDown();
    }
    std::vector<SurfaceMesh*> box(int leaveOut) {
        faces = BoxBuilder(2, {0, 0, 0}, 2, false, false).build(leaveOut);
        return faces;
    }
    std::vector<SurfaceMesh*> faces;
};

TEST_F(ClosureAid, OpenCurvesAreThoseOfTheMissingFaceOnly) {
    struct Case { int leaveOut; int selected; size_t gaps; };
    // Closed box: none; without its top: the rim of four edges; a single face: its four sides.
    const Case cases[] = {{-1, 6, 0}, {5, 5, 4}, {-1, 1, 4}};
    for (const Case& c : cases) {
        startFreshModel();
        resetSelectionAid();
        box(c.leaveOut);
        for (int i = 0; i < c.selected; ++i) faces[(size_t)i]->selected = 1;
        switchSelectionAid(true);
        markUnclosedSurfaceGaps();
        EXPECT_EQ(selectionAid().gapCurves.size(), c.gaps) << c.leaveOut << " " << c.selected;
    }
}

TEST_F(ClosureAid, FacesBesideTheGapAreAdjacentWhenAsked) {
    box(-1);
    faces[0]->selected = 1;   // the face x = 0; its four neighbours share one edge each
    switchSelectionAid(true);
    selectionAid().adjacent = 1;
    markUnclosedSurfaceGaps();
    int32_t adjacent = 0;
    for (SurfaceMesh* s : faces) adjacent += aidFlags(s).adjacent;
    EXPECT_EQ(adjacent, 4);
    EXPECT_EQ(aidFlags(faces[1]).adjacent, 0);   // the opposite face x = 2 touches no gap
}

TEST_F(ClosureAid, ReservationLeavesTheSelectionAndComesBackWhenTheAidIsOff) {
    box(-1);
    for (SurfaceMesh* s : faces) s->selected = 1;
    switchSelectionAid(true);
    reserveSelectedSurfaces();
    SelectionAidCounts n = countSelectionAid();
    EXPECT_EQ(n.selected, 0);
    EXPECT_EQ(n.reserved, 6);
    // The command still gets every face: reserved ones count for it.
    collectAidSurfacesForCommand();
    EXPECT_EQ(selectionState.pickedSurfaceCount, 6);
    aidFlags(faces[2]).marked = 1;
    excludeMarkedFromReservation();
    EXPECT_EQ(countSelectionAid().reserved, 5);
    EXPECT_EQ(countSelectionAid().marked, 0);
    switchSelectionAid(false);
    EXPECT_EQ(faces[2]->selected, 0);
    EXPECT_EQ(faces[0]->selected, 1);
    clearSurfaceReservation();
    EXPECT_EQ(countSelectionAid().reserved, 0);
}

TEST_F(ClosureAid, DisplayModesDecideWhatIsShownAndPickable) {
    box(-1);
    faces[0]->selected = 1;
    aidFlags(faces[1]).reserved = 1;
    switchSelectionAid(true);
    struct Case { int16_t mode; uint8_t selectedOnly; uint8_t shown[3]; uint8_t pickable[3]; };
    // Faces: selected, reserved, neither.
    const Case cases[] = {
        {reservedShown, 0, {1, 1, 1}, {1, 1, 1}},
        {reservedOnly, 0, {0, 1, 0}, {0, 1, 0}},
        {reservedHidden, 0, {1, 0, 1}, {1, 0, 1}},
        {reservedShown, 1, {1, 1, 0}, {1, 1, 0}},
        {reservedHidden, 1, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        selectionAid().reservedMode = c.mode;
        selectionAid().selectedOnly = c.selectedOnly;
        applySelectionAidFilter();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(faces[(size_t)k]->shown, c.shown[k]) << c.mode << " " << (int)c.selectedOnly << " face " << k;
            EXPECT_EQ(isSurfacePickableForAid(faces[(size_t)k]), c.pickable[k] != 0) << c.mode << " face " << k;
        }
    }
    switchSelectionAid(false);
    for (SurfaceMesh* s : faces) EXPECT_EQ(s->shown, 1);
}

// Clicks while the aid is on, from one state each: faces 0 and 1 selected, face 2 reserved
// and marked, face 3 reserved only, face 4 adjacent to the gap and unselected.
TEST_F(ClosureAid, ClicksSelectUnreservedFacesAndMarkReservedOnes) {
    struct Case {
        int hit;          // face clicked, -1 empty space
        bool shift;
        uint8_t adjacentOption;
        uint8_t selected[5], marked[5];
    };
    const Case cases[] = {
        // Without Shift the click starts afresh: only what it hit is selected or marked.
        {1, false, 0, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {3, false, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
        {-1, false, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        // With Shift the others stay; a selected face goes, a reserved one's mark turns.
        {1, true, 0, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
        {2, true, 0, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {3, true, 0, {1, 1, 0, 0, 0}, {0, 0, 1, 1, 0}},
        {4, true, 0, {1, 1, 0, 0, 1}, {0, 0, 1, 0, 0}},
        {-1, true, 0, {1, 1, 0, 0, 0}, {0, 0, 1, 0, 0}},
        // A reserved face beside the gap is selected when that option is on.
        {3, false, 1, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
    };
    box(-1);
    switchSelectionAid(true);
    for (const Case& c : cases) {
        for (int k = 0; k < 5; ++k) {
            SurfaceAidFlags& f = aidFlags(faces[(size_t)k]);
            faces[(size_t)k]->selected = k < 2;
            f.reserved = k == 2 || k == 3;
            f.marked = k == 2;
            f.adjacent = k == 4 || k == 3;
        }
        selectionAid().adjacent = c.adjacentOption;
        applySelectionAidClick(c.hit >= 0 ? faces[(size_t)c.hit] : nullptr, c.shift);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(faces[(size_t)k]->selected, c.selected[k]) << "hit " << c.hit << " shift " << c.shift << " face " << k;
            EXPECT_EQ(aidFlags(faces[(size_t)k]).marked, c.marked[k]) << "hit " << c.hit << " shift " << c.shift << " face " << k;
        }
    }
    selectionAid().adjacent = 0;
    switchSelectionAid(false);
}

}  // namespace
