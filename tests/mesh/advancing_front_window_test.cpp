// "Auto Mesh (Volume)" with "Modified advancing front" as a user reaches it: the option
// chosen in "Volume Auto Mesh Options", Generate pressed; with "Visualize process" every
// element waits for a click in the view, the face being built on drawn red and the rest of
// the front blue; a front kept after a failed run stays on the view, is peeled by clicks
// and rectangles, and its dump parses back to its nodes, faces and edges.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "mesh/advancing_front.h"
#include "mesh/mesh_menus.h"
#include "mesh/volume_front.h"
#include "mesh/volume_mesh_panel.h"
#include "mesh/volume_meshing.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "session/command_codes.h"
#include "shell/fresh_model.h"
#include "shell/module_init.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int16_t editSelectAll = 219;

struct Options {
    bool visualize = false, keepFront = false, recursive = false;
    bool frontOffered = false;
    int16_t smoothing = 0;   // the "Level of Smoothing" radio to click, 0 none
} options;

void answerOptions(WindowRef dialog, uint16_t number) {
    if (number != volumeMeshOptionsDialog) return;
    options.frontOffered = isWindowEnabled(getDialogItem(dialog, advancingFrontRadio));
    clickDialogButton(getDialogItem(dialog, options.recursive ? recursiveRadio : advancingFrontRadio));
    if (options.smoothing > 0) {
        // The levels are enabled once the algorithm's click has been handled.
        pumpFor(50);
        clickDialogButton(getDialogItem(dialog, firstSmoothingRadio - 1 + options.smoothing));
    }
    if (options.visualize) clickDialogButton(getDialogItem(dialog, visualizeBox));
    if (options.keepFront) clickDialogButton(getDialogItem(dialog, keepFrontBox));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

bool hueAt(const Picture& p, const double s[3], int channel) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            uint16_t rgb[3];
            ColorRef c = p.at((int32_t)s[0] + dx, (int32_t)s[1] + dy);
            if (c == invalidColor) continue;
            splitColorRef(c, &rgb[0], &rgb[1], &rgb[2]);
            int own = rgb[channel], a = rgb[(channel + 1) % 3], b = rgb[(channel + 2) % 3];
            if (own > 150 && a + 60 < own && b + 60 < own) return true;
        }
    return false;
}

// The drawing of the front while visualizing, made to give up once the first tetrahedron
// stands: no candidate point rates well enough any more.
void (*frontDrawing)() = nullptr;
void drawThenStallTheFront() {
    if (frontDrawing) frontDrawing();
    if (!frontRun().elements.empty()) frontRun().minimumCandidateRating = 1e30;
}

class AdvancingFrontWindow : public ViewFixture {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (frontDrawing) frontRun().drawFront = frontDrawing, frontDrawing = nullptr;
        resetVolumeMeshOptions();
        frontRun().waitFromElement = 1000000;
        frontRun().elementLimit = 10000000;
        tetraMesherDisplayActive = 0;
        meshDiagnosticMode = 0;
        freeVolumeFront();
        ViewFixture::TearDown();
    }

    // The viewer on the side of the faces x = 0 and y = 0, where the first faces are built on.
    void openBox(const char* name, int divisions, bool fromBelowTheAxes = false) {
        openModelOf(name, fromBelowTheAxes, [divisions] { return BoxBuilder(2, {0, 0, 0}, divisions, false, false).build(); });
    }
    // The block of a row of holes through it, one surface mesh.
    void openHoledRow(const char* name, int holes) {
        std::vector<std::array<double, 3>> points;
        std::vector<std::array<int, 3>> triangles;
        voxelLayerTriangles(holedRowCells(holes), &points, &triangles);
        openTriangles(name, points, triangles);
    }
    void openTriangles(const char* name, const std::vector<std::array<double, 3>>& points, const std::vector<std::array<int, 3>>& triangles) {
        openModelOf(name, false, [&] {
            std::vector<Node*> nodes;
            for (const auto& p : points) nodes.push_back(addNodeAt(p.data()));
            std::vector<Element*> elements;
            for (const auto& t : triangles) elements.push_back(elementOver({nodes[(size_t)t[0]], nodes[(size_t)t[1]], nodes[(size_t)t[2]]}, nullptr, 2));
            return std::vector<SurfaceMesh*>{triangulatedSurface(elements)};
        });
    }
    void openModelOf(const char* name, bool fromBelowTheAxes, const std::function<std::vector<SurfaceMesh*>()>& build) {
        startFreshModel();
        analysisSettings.structuralKind = elementSolid;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* face = createPropertySet(elementSolid, 1);
        for (SurfaceMesh* s : build())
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
        double angles[3] = {30, 20, 0};
        makeRotationFromAngles(angles, ViewState.orientation);
        for (double a = 0; fromBelowTheAxes && a < 360; a += 15)
            for (double b = 0; b < 360; b += 15) {
                double trial[3] = {a, b, 0};
                makeRotationFromAngles(trial, ViewState.orientation);
                if (ViewState.orientation[0][2] > 0.4 && ViewState.orientation[1][2] > 0.4 && ViewState.orientation[2][2] > 0.3) {
                    std::copy(trial, trial + 3, angles);
                    a = b = 360;
                }
            }
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        fitViewToModel();
        updateScaledViewMatrix();
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }

    static WindowRef panelWindow() { return findMeshCommandPanel(meshAutoVolume)->window; }

    static void openPanelChooseOptionsAndPick() {
        setModalDialogObserver(answerOptions);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Volume)"));
        pumpFor(100);
        ASSERT_NE(panelWindow(), nullptr);
        ASSERT_TRUE(clickDialogItem(panelWindow(), volumeOptionsItem));
        pumpFor(100);
        EXPECT_TRUE(options.frontOffered);
        EXPECT_EQ(volumeMeshAlgorithm, options.recursive ? recursiveSubdivisionVolumeMeshing : advancingFrontVolumeMeshing);
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)editSelectAll, 0);
        pumpFor(50);
    }

    // Generate clicked: one volume mesh within the time, and no message on the way.
    static void generateOneVolumeMesh(int32_t milliseconds) {
        static AnsweredMessageBoxes* shown;
        AnsweredMessageBoxes boxes;
        shown = &boxes;
        ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
        ASSERT_TRUE(pumpUntil([] { return modelTables.volumeMeshCount == 1 || !shown->boxes().empty(); }, milliseconds));
        ASSERT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
    }

    static PixelPoint screenOf(const double* p) {
        double s[3];
        projectPointToScreen(p, s, 3);
        return PixelPoint{(int32_t)s[0], (int32_t)s[1]};
    }
};

// Every element waits for one click in the view; while it waits the view shows the front,
// the edges of the face being built on red where they are seen and the others blue.
TEST_F(AdvancingFrontWindow, AVisualizedRunWaitsForAClickPerElementAndDrawsTheFront) {
    // Faces split in four: the flat edges need tetrahedra on faces, not only closings.
    openBox("front-box.mtr", 2, true);
    ASSERT_GT(ViewState.orientation[0][2], 0.4);
    options = Options{};
    options.visualize = true;
    openPanelChooseOptionsAndPick();
    EXPECT_EQ(visualizeProcess, 1);
    frontRun().waitFromElement = 0;

    int clicks = 0, withCurrent = 0, redOnCurrent = 0, blueElsewhere = 0, redElsewhere = 0;
    bool screenshotTaken = false;
    std::function<void()> arm;
    bool done = false;
    // A wait is the run's next one only once an element has come since the last click: on
    // a loaded display the last click's wait can still be standing when polled again.
    static size_t madeAtLastClick;
    madeAtLastClick = (size_t)-1;
    arm = [&] {
        done = false;
        actWhenTrue([] {
                        const AdvancingFrontRun& run = frontRun();
                        return run.waitingForClick != 0 && !run.clicked && run.elements.size() != madeAtLastClick;
                    },
                    [&] {
                        pumpFor(20);
                        Picture shown = windowPicture(currentViewWindow);
                        const VolumeFrontFace* current = volumeFront.currentFace;
                        withCurrent += current != nullptr;
                        // Points along each edge, where it is not hidden, show its pen.
                        for (const VolumeFrontEdge* e : volumeFront.frontEdges) {
                            bool ofCurrent = current && (e->faces[0] == current || e->faces[1] == current);
                            for (double t : {0.3, 0.5, 0.7}) {
                                double m[3], s[3];
                                for (int i = 0; i < 3; ++i)
                                    m[i] = e->ends[0]->coordinates[i] + t * (e->ends[1]->coordinates[i] - e->ends[0]->coordinates[i]);
                                projectPointToScreen(m, s, 3);
                                if (ofCurrent) redOnCurrent += hueAt(shown, s, 0);
                                else blueElsewhere += hueAt(shown, s, 2);
                                redElsewhere += !ofCurrent && hueAt(shown, s, 0) && !hueAt(shown, s, 2);
                            }
                        }
                        if (current && !screenshotTaken) {
                            saveScreenshot(mainFrameWindow, "advancing-front-step");
                            screenshotTaken = true;
                        }
                        ++clicks;
                        madeAtLastClick = frontRun().elements.size();
                        PixelRect r;
                        getWindowContentRect(&r, currentViewWindow);
                        clickInView(r.left + 5, r.top + 5);
                        arm();
                    },
                    20000, &done);
    };
    arm();
    ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
    // A click per element: on a loaded display the whole run can take minutes.
    ASSERT_TRUE(pumpUntil([] { return modelTables.volumeMeshCount == 1; }, 240000));
    pumpFor(50);
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    EXPECT_EQ(clicks, volume->elementCount);
    EXPECT_GT(withCurrent, 0);
    EXPECT_GT(redOnCurrent, 0);
    EXPECT_GT(blueElsewhere, 0);
    EXPECT_LT(redElsewhere, blueElsewhere / 20);
    double sum = 0;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        double v = -signedTetraVolume(volume->elements[e]);   // committed: the apex against the first face's normal
        EXPECT_GT(v, 0);
        sum += v;
    }
    EXPECT_NEAR(sum, 8.0, 1e-10);
    // The inner nodes were smoothed: those whose move no tetrahedron blocked stand at the
    // mean of the nodes they share an edge with.
    std::set<const Node*> onSurface;
    for (int32_t k = 0; k < volume->surfaceCount; ++k)
        for (int32_t n = 0; n < volume->surfaces[k]->nodeCount; ++n) onSurface.insert(volume->surfaces[k]->nodes[n]);
    std::map<const Node*, std::set<const Node*>> neighbours;
    for (int32_t e = 0; e < volume->elementCount; ++e)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                if (a != b && !onSurface.count(volume->elements[e]->nodes[a]))
                    neighbours[volume->elements[e]->nodes[a]].insert(volume->elements[e]->nodes[b]);
    int atMean = 0;
    for (const auto& [n, around] : neighbours) {
        double gap = 0;
        for (int i = 0; i < 3; ++i) {
            double mean = 0;
            for (const Node* m : around) mean += m->coordinates[i] / (double)around.size();
            gap = std::max(gap, std::fabs(mean - n->coordinates[i]));
        }
        atMean += gap < 1e-7;
    }
    EXPECT_GT(atMean, 0) << neighbours.size() << " inner nodes";
    EXPECT_EQ(tetraMesherDisplayActive, 0);
    saveScreenshot(mainFrameWindow, "advancing-front-meshed");
}

// A run stopped by the element limit with "Keep a failed front for inspection" keeps its
// front on the view: a click peels the face nearest the viewer under the pointer, an
// upward rectangle the faces with a corner inside; the dump lists the kept front.
TEST_F(AdvancingFrontWindow, AKeptFrontIsShownPeeledAndDumped) {
    openBox("front-kept.mtr", 1);
    options = Options{};
    options.keepFront = true;
    openPanelChooseOptionsAndPick();
    EXPECT_EQ(meshDiagnosticPreference, 1);
    frontRun().elementLimit = 2;
    std::remove(frontDumpPath().c_str());
    ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
    pumpFor(200);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    ASSERT_EQ(meshDiagnosticMode, 1);
    ASSERT_EQ(tetraMesherDisplayActive, 1);
    ASSERT_FALSE(volumeFront.frontFaces.empty());

    // The dump: nodes, then faces and edges by node position.
    {
        std::ifstream in(frontDumpPath());
        ASSERT_TRUE(in.good()) << frontDumpPath();
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "nodal coordinates ");
        std::vector<std::array<double, 3>> nodes;
        std::vector<std::array<int, 3>> faces;
        std::vector<std::array<int, 2>> edges;
        int part = 0;
        while (std::getline(in, line)) {
            if (line == "front face node ") { part = 1; continue; }
            if (line == "front edge node ") { part = 2; continue; }
            int i = 0, a = 0, b = 0, c = 0;
            double x = 0, y = 0, z = 0;
            if (part == 0 && std::sscanf(line.c_str(), "%d, %lf %lf %lf", &i, &x, &y, &z) == 4) nodes.push_back({x, y, z});
            else if (part == 1 && std::sscanf(line.c_str(), "%d, %d %d %d", &i, &a, &b, &c) == 4) faces.push_back({a, b, c});
            else if (part == 2 && std::sscanf(line.c_str(), "%d, %d %d", &i, &a, &b) == 3) edges.push_back({a, b});
        }
        ASSERT_EQ(nodes.size(), volumeFront.frontNodes.size());
        ASSERT_EQ(faces.size(), volumeFront.frontFaces.size());
        ASSERT_EQ(edges.size(), volumeFront.frontEdges.size());
        for (size_t n = 0; n < nodes.size(); ++n)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(nodes[n][(size_t)i], volumeFront.frontNodes[n]->coordinates[i], 1e-6);
        for (size_t f = 0; f < faces.size(); ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(volumeFront.frontNodes[(size_t)faces[f][(size_t)k]], volumeFront.frontFaces[f]->nodes[k]);
        for (size_t e = 0; e < edges.size(); ++e)
            EXPECT_TRUE(frontEdgeJoins(volumeFront.frontNodes[(size_t)edges[e][0]], volumeFront.frontNodes[(size_t)edges[e][1]],
                                       volumeFront.frontEdges[e]));
    }

    redrawGraphicView(0, false, true);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "advancing-front-kept");
    // A click at the screen centroid of a face: that face or one nearer the viewer goes.
    const size_t before = volumeFront.frontFaces.size();
    const VolumeFrontFace* aimed = volumeFront.frontFaces[0];
    double at[2] = {};
    for (const Node* n : aimed->nodes)
        for (int i = 0; i < 2; ++i) at[i] += n->screenCoordinates[i] / 3;
    clickInView((int32_t)at[0], (int32_t)at[1]);
    pumpFor(50);
    EXPECT_EQ(volumeFront.frontFaces.size(), before - 1);
    // Outside every face a click takes nothing.
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    clickInView(r.left + 3, r.top + 3);
    pumpFor(50);
    EXPECT_EQ(volumeFront.frontFaces.size(), before - 1);

    // An upward rectangle around one corner node takes every face at that node.
    const Node* corner = volumeFront.frontFaces[0]->nodes[0];
    size_t atCorner = 0;
    for (const VolumeFrontFace* f : volumeFront.frontFaces)
        for (const Node* n : f->nodes) atCorner += n == corner;
    int32_t cx = (int32_t)corner->screenCoordinates[0], cy = (int32_t)corner->screenCoordinates[1];
    std::set<const Node*> others;
    for (const VolumeFrontFace* f : volumeFront.frontFaces)
        for (const Node* n : f->nodes)
            if (n != corner && std::abs((int32_t)n->screenCoordinates[0] - cx) <= 4 && std::abs((int32_t)n->screenCoordinates[1] - cy) <= 4)
                others.insert(n);
    ASSERT_TRUE(others.empty()) << "another node projects next to the corner";
    const size_t beforeRectangle = volumeFront.frontFaces.size();
    dragInView({{cx + 4, cy + 4}, {cx, cy}, {cx - 4, cy - 4}});
    pumpFor(50);
    EXPECT_EQ(volumeFront.frontFaces.size(), beforeRectangle - atCorner);
    for (const VolumeFrontEdge* e : volumeFront.frontEdges) EXPECT_TRUE(e->ends[0] != corner && e->ends[1] != corner);
    saveScreenshot(mainFrameWindow, "advancing-front-peeled");

    // The kept front names the model's nodes: a fresh model lets it go with them.
    startFreshModel();
    EXPECT_EQ(tetraMesherDisplayActive, 0);
    EXPECT_EQ(meshDiagnosticMode, 0);
    EXPECT_TRUE(volumeFront.frontFaces.empty());
}

// A front that gives up without the inspection box ticked leaves nothing of its own and
// recursive subdivision fills the box; with the box ticked the failed front stays instead.
TEST_F(AdvancingFrontWindow, AFrontThatGivesUpIsFollowedByRecursiveSubdivisionUnlessKept) {
    frontDrawing = frontRun().drawFront;
    frontRun().drawFront = drawThenStallTheFront;
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "front kept" : "front not kept");
        openBox(keep ? "front-kept-not-subdivided.mtr" : "front-falls-back.mtr", 2);
        options = Options{};
        options.visualize = true;
        options.keepFront = keep;
        openPanelChooseOptionsAndPick();
        EXPECT_EQ(meshDiagnosticPreference, keep ? 1 : 0);
        const int32_t nodes = modelTables.nodeCount;
        // The diagnostic checks of a kept front may show their notices on the way.
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
        if (keep) ASSERT_TRUE(pumpUntil([] { return tetraMesherDisplayActive == 1; }, 30000));
        else ASSERT_TRUE(pumpUntil([] { return modelTables.volumeMeshCount == 1; }, 30000));
        redrawGraphicView(0, false, true);
        pumpFor(50);
        saveScreenshot(mainFrameWindow, keep ? "advancing-front-failed-kept" : "advancing-front-fell-back");
        if (keep) {
            EXPECT_EQ(modelTables.volumeMeshCount, 0);
            EXPECT_EQ(tetraMesherDisplayActive, 1);
            EXPECT_FALSE(volumeFront.frontFaces.empty());
            continue;
        }
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
        const VolumeMesh* volume = modelTables.volumeMeshTable[0];
        double sum = 0;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            double v = -signedTetraVolume(volume->elements[e]);
            EXPECT_GT(v, 0);
            sum += v;
        }
        EXPECT_NEAR(sum, 8.0, 1e-10);
        // The front's new points went with it: every node added is one of the tetrahedra's.
        std::set<const Node*> used;
        for (int32_t e = 0; e < volume->elementCount; ++e)
            for (int32_t k = 0; k < volume->elements[e]->nodeCount; ++k) used.insert(volume->elements[e]->nodes[k]);
        for (int32_t i = nodes; i < modelTables.nodeCount; ++i) EXPECT_TRUE(used.count(modelTables.nodeTable[i])) << "node " << i;
        EXPECT_EQ(tetraMesherDisplayActive, 0);
        EXPECT_TRUE(volumeFront.frontFaces.empty());
    }
}

// "Recursive subdivision" chosen in the options fills the box of 48 triangles: positive
// tetrahedra whose volumes add up to the box's.
TEST_F(AdvancingFrontWindow, RecursiveSubdivisionChosenInTheOptionsFillsTheBox) {
    openBox("subdivided-box.mtr", 2);
    options = Options{};
    options.recursive = true;
    openPanelChooseOptionsAndPick();
    ASSERT_TRUE(clickDialogItem(panelWindow(), volumeGenerateItem));
    ASSERT_TRUE(pumpUntil([] { return modelTables.volumeMeshCount == 1; }, 30000));
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    double sum = 0;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        double v = -signedTetraVolume(volume->elements[e]);   // committed: the apex against the first face's normal
        EXPECT_GT(v, 0);
        sum += v;
    }
    EXPECT_NEAR(sum, 8.0, 1e-10);
    EXPECT_EQ(volume->surfaceCount, 6);
    saveScreenshot(mainFrameWindow, "recursive-subdivision-meshed");
}

// "Recursive subdivision" on a box of 4 x 4 squares a face, at the level of smoothing
// clicked in the options: the cuts across its flat faces get inner nodes, and the
// tetrahedra fill the box's volume of 8, each of its 192 triangles a face of one of them
// and each inner face of two.
TEST_F(AdvancingFrontWindow, RecursiveSubdivisionFillsAFinelyDividedBoxAtTheChosenLevelOfSmoothing) {
    for (int16_t level : {1, 4}) {
        SCOPED_TRACE(level);
        openBox(level == 1 ? "divided-box-level-1.mtr" : "divided-box-level-4.mtr", 4);
        options = Options{};
        options.recursive = true;
        options.smoothing = level;
        openPanelChooseOptionsAndPick();
        EXPECT_EQ(smoothingLevel, level);
        ASSERT_NO_FATAL_FAILURE(generateOneVolumeMesh(120000));
        const VolumeMesh* volume = modelTables.volumeMeshTable[0];
        double sum = 0, low = 1e30, high = -1e30;
        std::map<std::array<const Node*, 3>, int> faces;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* t = volume->elements[e];
            double v = -signedTetraVolume(t);
            EXPECT_GT(v, 0);
            sum += v;
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 3; ++i) low = std::min(low, t->nodes[k]->coordinates[i]), high = std::max(high, t->nodes[k]->coordinates[i]);
            for (int skip = 0; skip < 4; ++skip) {
                std::array<const Node*, 3> f;
                for (int k = 0, i = 0; k < 4; ++k)
                    if (k != skip) f[(size_t)i++] = t->nodes[k];
                std::sort(f.begin(), f.end());
                ++faces[f];
            }
        }
        EXPECT_NEAR(sum, 8.0, 1e-10 * 8);
        int32_t outer = 0;
        for (const auto& [f, uses] : faces) {
            EXPECT_LE(uses, 2);
            outer += uses == 1;
        }
        EXPECT_EQ(outer, 192);
        std::set<const Node*> inside;
        for (int32_t e = 0; e < volume->elementCount; ++e)
            for (int k = 0; k < 4; ++k) {
                const double* p = volume->elements[e]->nodes[k]->coordinates;
                bool in = true;
                for (int i = 0; i < 3; ++i) in = in && p[i] > low + 1e-9 && p[i] < high - 1e-9;
                if (in) inside.insert(volume->elements[e]->nodes[k]);
            }
        EXPECT_FALSE(inside.empty());
        saveScreenshot(mainFrameWindow, level == 1 ? "divided-box-subdivided-level-1" : "divided-box-subdivided-level-4");
    }
}

// Both meshers chosen in the options fill a block with two holes through it: positive
// tetrahedra adding up to its 13 unit cells, V - E + F - T = -1.
TEST_F(AdvancingFrontWindow, BothMeshersFillABlockWithTwoHolesThroughIt) {
    for (bool recursive : {true, false}) {
        SCOPED_TRACE(recursive ? "recursive subdivision" : "advancing front");
        openHoledRow(recursive ? "two-holes-subdivided.mtr" : "two-holes-front.mtr", 2);
        options = Options{};
        options.recursive = recursive;
        openPanelChooseOptionsAndPick();
        ASSERT_NO_FATAL_FAILURE(generateOneVolumeMesh(60000));
        const VolumeMesh* volume = modelTables.volumeMeshTable[0];
        double sum = 0;
        std::set<std::array<const Node*, 2>> edges;
        std::set<std::array<const Node*, 3>> faces;
        std::set<const Node*> corners;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* t = volume->elements[e];
            double v = -signedTetraVolume(t);
            EXPECT_GT(v, 0);
            sum += v;
            for (int a = 0; a < 4; ++a) {
                corners.insert(t->nodes[a]);
                for (int b = a + 1; b < 4; ++b) {
                    edges.insert({std::min(t->nodes[a], t->nodes[b]), std::max(t->nodes[a], t->nodes[b])});
                    for (int c = b + 1; c < 4; ++c) {
                        std::array<const Node*, 3> f{t->nodes[a], t->nodes[b], t->nodes[c]};
                        std::sort(f.begin(), f.end());
                        faces.insert(f);
                    }
                }
            }
        }
        EXPECT_NEAR(sum, 13.0, 1e-10 * 13);
        EXPECT_EQ((long long)corners.size() - (long long)edges.size() + (long long)faces.size() - volume->elementCount, -1);
        saveScreenshot(mainFrameWindow, recursive ? "two-holes-subdivided" : "two-holes-front");
    }
}

// "Recursive subdivision" on a sphere of 80 triangles, where the cuts leave flat
// tetrahedra on the surface that are flipped or split away: the committed mesh stays
// sound, its positive volumes adding up to what the triangles enclose, each triangle a
// face of one tetrahedron and each inner face of two.
TEST_F(AdvancingFrontWindow, RecursiveSubdivisionOfASphereKeepsItsMeshSoundThroughTheSliverStep) {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;
    icosphereTriangles(&points, &triangles);
    openTriangles("subdivided-sphere.mtr", points, triangles);
    double enclosed = 0;
    for (const auto& t : triangles) {
        const double* a = points[(size_t)t[0]].data();
        const double* b = points[(size_t)t[1]].data();
        const double* c = points[(size_t)t[2]].data();
        enclosed += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
    }
    options = Options{};
    options.recursive = true;
    openPanelChooseOptionsAndPick();
    ASSERT_NO_FATAL_FAILURE(generateOneVolumeMesh(60000));
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    double sum = 0;
    std::map<std::array<const Node*, 3>, int> faces;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        const Element* t = volume->elements[e];
        double v = -signedTetraVolume(t);
        EXPECT_GT(v, 0);
        sum += v;
        for (int skip = 0; skip < 4; ++skip) {
            std::array<const Node*, 3> f;
            for (int k = 0, i = 0; k < 4; ++k)
                if (k != skip) f[(size_t)i++] = t->nodes[k];
            std::sort(f.begin(), f.end());
            ++faces[f];
        }
    }
    EXPECT_NEAR(sum, enclosed, 1e-10 * enclosed);
    int32_t outer = 0;
    for (const auto& [f, uses] : faces) {
        EXPECT_LE(uses, 2);
        outer += uses == 1;
    }
    EXPECT_EQ(outer, (int32_t)triangles.size());
    saveScreenshot(mainFrameWindow, "recursive-subdivision-sphere");
}

}  // namespace
