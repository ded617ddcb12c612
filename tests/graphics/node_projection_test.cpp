// The node lists projected for the renderer: which nodes get a screen position under
// each selection tool, the depth-cue range over those nodes only, and the auxiliary and
// section lists, in a plan view at scale 10 whose positions are worked out by hand.
#include <gtest/gtest.h>

#include "geometry/geometry_kernel.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "session/tool_state.h"
#include "shell/fresh_model.h"
#include "tests/graphics/model_builders.h"

#include <string>
#include <vector>

namespace {

// Builds one small model that holds every kind of node source, runs the projection entry points on
// it and compares the stored screen coordinates with values computed by hand. Each check starts by
// writing this value into the screen coordinates, so a node that was passed over can be told from
// one that was projected. The fixture works on the program's global view, face list and model
// tables: it saves several of them, sets a plan view, builds the model last, and puts the saved
// ones back afterwards.
constexpr double unset = -999;

class NodeProjection : public testing::Test {
protected:
    // The saves come after the fresh model and before the first change, so TearDown brings back
    // the fresh model's view and not this test's.
    void SetUp() override {
        startFreshModel();
        savedView = ViewState;
        savedCount = analysisSetup.CoordinateCount;
        savedFaces = renderFaceList;
        savedCue = depthCuedOn;
        analysisSetup.CoordinateCount = 3;
        openGlOn = 0;
        cameraOn = 0;
        coordinatesCentred = 0;
        // With zero angles the model axes line up with the screen: x runs right, y runs up and z
        // is the depth. That alignment is what lets expectProjected use one plain formula per
        // coordinate.
        const double zero[3] = {0, 0, 0};
        makeRotationFromAngles(zero, ViewState.orientation);
        ViewState.mainScale = 10;
        // The matrix has to be refreshed after both the orientation and the scale are set, since
        // the projection is expected to show the factor 10.
        updateScaledViewMatrix();
        ViewState.perspectiveOn = 0;
        for (double& o : ViewState.viewOrigin) o = 0;
        ViewState.panOffset[0] = 100;
        ViewState.panOffset[1] = 200;
        ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
        buildModel();
    }
    void TearDown() override {
        // The face list goes back first because during the test it points into arrays that are
        // members of this fixture.
        renderFaceList = savedFaces;
        ViewState = savedView;
        analysisSetup.CoordinateCount = savedCount;
        depthCuedOn = savedCue;
        toolState[wordCurrentTool] = toolNone;
        // The centre node was never entered in the node table, so it is freed here by itself.
        freeBlock(centre);
        startFreshModel();
    }

    Node* at(double x, double y, double z) {
        const double p[3] = {x, y, z};
        return addNodeAt(p);
    }
    // Makes a unit square at height z with its corners in order around the edge. The counter moves
    // each square 10 further along x, so the three calls start at x = 0, 10 and 20 and no two
    // squares share a corner.
    std::vector<Node*> quad(double z) {
        double x = 10 * quads++;
        return {at(x, 0, z), at(x + 1, 0, z), at(x + 1, 1, z), at(x, 1, z)};
    }

    // Two render faces (one with a centre vertex outside the node table), a curve, a
    // selected surface mesh, a surface with a selected element, a selected volume with
    // its bounding surface, a volume element selected, and a node nobody uses.
    void buildModel() {
        face = {at(1, 2, 0), at(2, 2, 0), at(1, 3, 0)};
        centre = createNodeRecord();
        centre->coordinates[0] = 1.5;
        centre->coordinates[1] = 2.5;
        centre->coordinates[2] = 0.5;
        faces[0].vertices[0] = face[0], faces[0].vertices[1] = face[1], faces[0].vertices[2] = face[2];
        faces[1].vertices[0] = face[0], faces[1].vertices[1] = face[1], faces[1].vertices[2] = centre;
        // The list takes an array of pointers to faces, so both the faces and this pointer array
        // are members that outlive buildModel.
        facePointers[0] = &faces[0];
        facePointers[1] = &faces[1];
        renderFaceList = RenderFaceListRecord{};
        renderFaceList.faces = facePointers;
        renderFaceList.faceCount = 2;

        curveNodes = {at(-1, -1, 0), at(-2, -1, 0)};
        appendCurve(createLineCurveBetween(curveNodes[0], curveNodes[1]));

        selectedSurfaceNodes = quad(1);
        // Raising two corners to z = 2 gives this surface two depths, 10 and 20 at scale 10, which
        // the depth range test relies on.
        selectedSurfaceNodes[2]->coordinates[2] = selectedSurfaceNodes[3]->coordinates[2] = 2;
        surfaceOver({elementOver({selectedSurfaceNodes[0], selectedSurfaceNodes[1], selectedSurfaceNodes[2],
                                  selectedSurfaceNodes[3]}, nullptr, 2)})->selected = 1;

        selectedElementNodes = quad(5);
        SurfaceMesh* other = surfaceOver({elementOver({selectedElementNodes[0], selectedElementNodes[1],
                                                       selectedElementNodes[2], selectedElementNodes[3]}, nullptr, 2)});
        // Only the element is marked, not its surface, so the surface mesh tool must pass these
        // nodes over while the surface element tool must find them.
        other->elements[0]->selected = 1;

        volumeSurfaceNodes = quad(-3);
        // This surface is not marked as selected here. Its nodes should be reached only through
        // the selected volume that lists it.
        SurfaceMesh* side = surfaceOver({elementOver({volumeSurfaceNodes[0], volumeSurfaceNodes[1],
                                                      volumeSurfaceNodes[2], volumeSurfaceNodes[3]}, nullptr, 2)});
        volumeElementNodes = {at(50, 0, 0), at(51, 0, 0), at(50, 1, 0), at(50, 0, 1)};
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->surfaces = allocateArray<SurfaceMesh*>(1);
        volume->surfaces[0] = side;
        volume->surfaceCount = 1;
        volume->elements = allocateArray<Element*>(1);
        volume->elements[0] = elementOver({volumeElementNodes[0], volumeElementNodes[1], volumeElementNodes[2],
                                           volumeElementNodes[3]}, nullptr, 3);
        // The volume and its element are both selected, which separates the two volume tools: one
        // must project the bounding surface's nodes and the other the element's four nodes,
        // neither doing both.
        volume->elements[0]->selected = 1;
        volume->elementCount = 1;
        volume->selected = 1;
        appendVolumeMesh(volume);

        stray = at(7, 7, 7);
    }

    // The centre node needs its own loop because walking the node table does not reach it.
    void clearScreenPositions() {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (double& s : modelTables.nodeTable[i]->screenCoordinates) s = unset;
        for (double& s : centre->screenCoordinates) s = unset;
    }

    // Projected by hand: (100 + 10x, 200 - 10y, 10z), or untouched.
    static void expectProjected(const std::vector<Node*>& nodes, bool projected, const std::string& what) {
        for (const Node* n : nodes) {
            if (!projected) {
                EXPECT_EQ(n->screenCoordinates[0], unset) << what;
                continue;
            }
            EXPECT_DOUBLE_EQ(n->screenCoordinates[0], 100 + 10 * n->coordinates[0]) << what;
            EXPECT_DOUBLE_EQ(n->screenCoordinates[1], 200 - 10 * n->coordinates[1]) << what;
            EXPECT_DOUBLE_EQ(n->screenCoordinates[2], 10 * n->coordinates[2]) << what;
        }
    }

    ViewStateRecord savedView;
    int16_t savedCount;
    RenderFaceListRecord savedFaces;
    uint8_t savedCue;
    RenderFace faces[2] = {};
    RenderFace* facePointers[2] = {};
    int quads = 0;
    Node* centre = nullptr;
    Node* stray = nullptr;
    std::vector<Node*> face, curveNodes, selectedSurfaceNodes, selectedElementNodes, volumeSurfaceNodes,
        volumeElementNodes;
};

TEST_F(NodeProjection, TheRenderedNodesAreTheFacesCurvesAndTheSelectionOfTheTool) {
    struct Case {
        int16_t tool;
        bool surface, surfaceElement, volumeSurface, volumeElement;
    };
    // At most one selection list is expected per tool. The first and last rows expect none, so
    // selected flags alone must not bring nodes in.
    const Case cases[] = {
        {toolNone, false, false, false, false},
        {toolSelectSurfaceMesh, true, false, false, false},
        {toolSelectVolumeMesh, false, false, true, false},
        {toolSelectSurfaceElement, false, true, false, false},
        {toolSelectVolumeElement, false, false, false, true},
        {toolSelectNode, false, false, false, false},
    };
    for (const Case& c : cases) {
        const std::string what = "tool " + std::to_string(c.tool);
        toolState[wordCurrentTool] = c.tool;
        // Without this, positions left by the previous tool would pass for projected ones.
        clearScreenPositions();
        projectRenderedNodesToScreen();
        expectProjected(face, true, what);
        expectProjected({centre}, true, what);
        expectProjected(curveNodes, true, what);
        expectProjected(selectedSurfaceNodes, c.surface, what);
        expectProjected(selectedElementNodes, c.surfaceElement, what);
        expectProjected(volumeSurfaceNodes, c.volumeSurface, what);
        expectProjected(volumeElementNodes, c.volumeElement, what);
        expectProjected({stray}, false, what);
        // Use counts must be back at zero after every pass, for skipped nodes as well as projected
        // ones.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->useCount, 0) << what;
        EXPECT_EQ(centre->useCount, 0) << what;
    }
}

TEST_F(NodeProjection, TheDepthCueRangeCoversOnlyTheProjectedNodes) {
    // Of the surface-edge nodes only the selected surface's (depths 10 and 20) are
    // projected; the others at depths 50 and -30 stay out of the range.
    depthCuedOn = 1;
    // TearDown does not restore the model class, so the test does it itself at the end. The checks
    // in between are non-fatal, so that line is reached even when one fails.
    const int16_t savedClass = analysisSettings.modelClass;
    analysisSettings.modelClass = modelVolume;
    toolState[wordCurrentTool] = toolSelectSurfaceMesh;
    clearScreenPositions();
    projectRenderedNodesToScreen();
    // The face and curve nodes at depth 0 and the centre at depth 5 are projected as well, yet the
    // smallest value expected is 10, so they must not widen the range.
    EXPECT_DOUBLE_EQ(depthCueRange.smallest, 10);
    EXPECT_DOUBLE_EQ(depthCueRange.largest, 20);
    EXPECT_DOUBLE_EQ(depthCueRange.difference, 10);
    analysisSettings.modelClass = savedClass;
}

TEST_F(NodeProjection, TheAuxiliaryAndSectionListsProjectEveryListedNode) {
    // These two nodes are entered only in the lists below, not in the node table. By the formula
    // they belong at (130, 240, 2.5) and (95, 195, -20).
    Node* listed[2] = {createNodeRecord(), createNodeRecord()};
    listed[0]->coordinates[0] = 3, listed[0]->coordinates[1] = -4, listed[0]->coordinates[2] = 0.25;
    listed[1]->coordinates[0] = -0.5, listed[1]->coordinates[1] = 0.5, listed[1]->coordinates[2] = -2;
    auxiliaryMeshTables.nodes = allocateArray<Node*>(1);
    auxiliaryMeshTables.nodes[0] = listed[0];
    auxiliaryMeshTables.nodeCount = 1;
    // Room must be ensured before the next line writes at index nodeCount.
    ensureSectionNodeTableCapacity();
    sectionMeshTables.nodes[sectionMeshTables.nodeCount++] = listed[1];
    clearScreenPositions();
    // clearScreenPositions covers the node table and the centre only, so the listed nodes are
    // marked separately.
    for (Node* n : listed)
        for (double& s : n->screenCoordinates) s = unset;
    projectAuxiliaryNodesToScreen();
    expectProjected({listed[0]}, true, "auxiliary");
    // Checked before the section call, to show that projecting one list leaves the other's node
    // alone.
    expectProjected({listed[1]}, false, "auxiliary");
    projectSectionNodesToScreen();
    expectProjected({listed[1]}, true, "section");
    // The node table is left alone.
    expectProjected({stray}, false, "section");
    freeAuxiliaryMeshTables();
    freeSectionMeshTables();
}

}  // namespace
