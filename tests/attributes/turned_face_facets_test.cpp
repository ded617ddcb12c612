// A face turned by the property window's interface assignment turns its facet triangles
// with it. Three unit bricks in an L: A = [0,1]^3, B beside it along x, C on top of it.
// The two inner faces x = 1 and z = 1 share the edge x = z = 1; the second is listed
// so that it runs that edge the same way as the first, so making a "Volume Interface"
// of both turns the second. Each face carries a 2 x 2 grid of facet points (8 facets)
// laid out as the surface mesher lays them, facing like the element.
#include <gtest/gtest.h>

#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/input_simulation.h"
#include "platform/memory_blocks.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "shell/preferences.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

Vec minus(const double* a, const double* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec unit(Vec v) {
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}
Vec cross(Vec a, Vec b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

// The element's normal from its node order: unit(n0 - n1) x unit(n_last - n0).
Vec elementNormal(const Element* e) {
    const double* n0 = e->nodes[0]->coordinates;
    return unit(cross(unit(minus(n0, e->nodes[1]->coordinates)), unit(minus(e->nodes[e->nodeCount - 1]->coordinates, n0))));
}
// A facet's normal from its corner order: unit(v1 - v2) x unit(v0 - v1).
Vec facetNormal(SeedPoint* const* v) {
    return unit(cross(unit(minus(v[1]->coordinates, v[2]->coordinates)), unit(minus(v[0]->coordinates, v[1]->coordinates))));
}

class TurnedFaceFacets : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        buildBlocks();
        openSavedModelInView();
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelTables.volumeMeshCount, 3);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (mainFrameWindow) leaveCurrentCommand(commandNone);
        InRunningFrame<SolvedModel>::TearDown();
    }

    std::map<std::array<int, 3>, Node*> grid;
    Node* at(int x, int y, int z) {
        Node*& n = grid[{x, y, z}];
        if (!n) n = node(x, y, z);
        return n;
    }
    // A quadrilateral face with its facet grid: rows from corner 0 to corner 3, columns
    // from corner 0 to corner 1, chequerboard diagonals, corners in the node order.
    SurfaceMesh* face(std::array<Node*, 4> c) {
        Element* element = elementOf({c[0], c[1], c[2], c[3]}, nullptr, 2);
        SurfaceMesh* s = surfaceOf({element});
        s->isStandalone = 0;
        const int n = 3;
        std::vector<SeedPoint*> points;
        for (int r = 0; r < n; ++r)
            for (int col = 0; col < n; ++col) {
                double a = col / (n - 1.0), b = r / (n - 1.0);
                SeedPoint* p = createPointRecord();
                for (int i = 0; i < 3; ++i)
                    p->coordinates[i] = (1 - a) * (1 - b) * c[0]->coordinates[i] + a * (1 - b) * c[1]->coordinates[i] +
                                        a * b * c[2]->coordinates[i] + (1 - a) * b * c[3]->coordinates[i];
                if ((r == 0 || r == n - 1) && (col == 0 || col == n - 1))
                    p->node = c[r == 0 ? (col == 0 ? 0 : 1) : (col == 0 ? 3 : 2)];
                points.push_back(p);
            }
        element->triangleCount = (int16_t)(2 * (n - 1) * (n - 1));
        allocateFacetTriangleTable(element);
        int t = 0;
        for (int r = 0; r < n - 1; ++r)
            for (int col = 0; col < n - 1; ++col) {
                int l = r * n + col;
                std::array<int, 6> v = (r + col) % 2 == 0 ? std::array<int, 6>{l, l + 1, l + n + 1, l + n + 1, l + n, l}
                                                          : std::array<int, 6>{l, l + 1, l + n, l + n + 1, l + n, l + 1};
                for (int k = 0; k < 6; ++k) element->triangles[3 * t + k] = points[(size_t)v[(size_t)k]];
                t += 2;
            }
        s->facetPointCount = (int32_t)points.size();
        s->facetPoints = allocateArray<SeedPoint*>(points.size());
        for (size_t k = 0; k < points.size(); ++k) s->facetPoints[k] = points[k];
        return s;
    }
    // The brick at corner (x, y, z), its faces listed except those given.
    void brick(int x, int y, int z, PropertySet* solid, std::vector<SurfaceMesh*> sides) {
        Node* b[8] = {at(x, y, z),         at(x + 1, y, z),         at(x + 1, y + 1, z),         at(x, y + 1, z),
                      at(x, y, z + 1),     at(x + 1, y, z + 1),     at(x + 1, y + 1, z + 1),     at(x, y + 1, z + 1)};
        Element* e = elementOf(std::vector<Node*>(b, b + 8), solid, 3);
        VolumeMesh* volume = volumeWith({e});
        std::array<std::array<int, 4>, 6> faces = {{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                    {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}};
        for (const auto& f : faces) {
            bool listed = false;
            for (SurfaceMesh* s : sides) {
                int held = 0;
                for (int k = 0; k < 4; ++k)
                    for (int j = 0; j < 4; ++j) held += s->elements[0]->nodes[j] == b[f[(size_t)k]];
                listed = listed || held == 4;
            }
            if (!listed) sides.push_back(face({b[f[0]], b[f[1]], b[f[2]], b[f[3]]}));
        }
        volume->surfaceCount = (int16_t)sides.size();
        volume->surfaces = allocateArray<SurfaceMesh*>(sides.size());
        for (size_t k = 0; k < sides.size(); ++k) volume->surfaces[k] = sides[k];
    }
    void buildBlocks() {
        useKind(elementSolid);
        PropertySet* solid = material(elementSolid, 1000.0, 0.0);
        // Surfaces 1 (x = 1) and 2 (z = 1) both run the shared edge from (1, 1, 1) to (1, 0, 1).
        SurfaceMesh* side = face({at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)});
        SurfaceMesh* top = face({at(0, 0, 1), at(0, 1, 1), at(1, 1, 1), at(1, 0, 1)});
        brick(0, 0, 0, solid, {side, top});
        brick(1, 0, 0, solid, {side});
        brick(0, 0, 1, solid, {top});
    }

    static void press(WindowRef dialog, int16_t item) {
        ASSERT_TRUE(clickDialogItem(dialog, item)) << "item " << item;
        pumpFor(150);
    }
    static void typeInto(WindowRef dialog, int16_t item, const char* text) { typeIntoDialogItem(dialog, item, text); }
};

// Corners of each facet, in order, by facet point.
using FacetTable = std::vector<std::array<SeedPoint*, 3>>;
FacetTable tableOf(const Element* e) {
    FacetTable table;
    for (int32_t t = 0; t < e->triangleCount; ++t)
        table.push_back({e->triangles[3 * t], e->triangles[3 * t + 1], e->triangles[3 * t + 2]});
    return table;
}

TEST_F(TurnedFaceFacets, TheTurnedInnerFaceKeepsItsFacetsFacingLikeItsElement) {
    SurfaceMesh* side = modelTables.surfaceMeshTable[0];
    SurfaceMesh* top = modelTables.surfaceMeshTable[1];
    Element* turned = top->elements[0];
    ASSERT_EQ(turned->triangleCount, 8);
    // As read back from the file, the facets face like their element.
    for (const Element* e : {side->elements[0], turned}) {
        Vec n = elementNormal(e);
        for (int32_t t = 0; t < e->triangleCount; ++t) {
            Vec f = facetNormal(e->triangles + 3 * t);
            for (int i = 0; i < 3; ++i) ASSERT_NEAR(f[(size_t)i], n[(size_t)i], 1e-12);
        }
    }
    const FacetTable before = tableOf(turned);
    const Vec topBefore = elementNormal(turned), sideBefore = elementNormal(side->elements[0]);
    ASSERT_NEAR(std::fabs(topBefore[2]), 1.0, 1e-12);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    press(property, attributeNew);
    ASSERT_TRUE(chooseComboEntryByKeys(property, 11, "Volume Interface"));
    pumpFor(150);
    ASSERT_EQ(currentPropertySet->elementType, elementVolumeInterface);
    typeInto(property, 31, "50");
    typeInto(property, 32, "20");
    typeInto(property, 33, "0.1");
    press(property, 31);

    selectTool(toolSelectSurfaceMesh);
    pumpFor(50);
    ASSERT_TRUE(enterInCoordinateBarField(firstValueField, "1"));
    pumpFor(50);
    ASSERT_TRUE(enterInCoordinateBarField(firstValueField, "2", simulatedShift));
    pumpFor(50);
    ASSERT_EQ(side->selected, 1);
    ASSERT_EQ(top->selected, 1);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    saveScreenshot(mainFrameWindow, "turned-inner-face-facets");

    // The face now faces the other way, and so does every facet.
    Vec n = elementNormal(turned);
    ASSERT_NEAR(n[2], -topBefore[2], 1e-12);
    ASSERT_EQ(turned->triangleCount, 8);
    for (int32_t t = 0; t < turned->triangleCount; ++t) {
        SCOPED_TRACE(t);
        Vec f = facetNormal(turned->triangles + 3 * t);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[(size_t)i], n[(size_t)i], 1e-12);
    }
    // The same facet points, each facet run the other way round: turning again gives the
    // table back exactly.
    FacetTable after = tableOf(turned);
    ASSERT_EQ(after.size(), before.size());
    for (size_t t = 0; t < after.size(); ++t) {
        EXPECT_EQ(after[t][0], before[t][2]);
        EXPECT_EQ(after[t][1], before[t][1]);
        EXPECT_EQ(after[t][2], before[t][0]);
    }
    // The face that set the way keeps its table.
    Vec sideNormal = elementNormal(side->elements[0]);
    EXPECT_NEAR(sideNormal[0], sideBefore[0], 1e-12);
}

}  // namespace
