// Solid models in the real view: blocks of brick elements with their outer surfaces,
// written to a model file and opened as the program opens any model. Surfaces, volumes
// and elements are picked by clicks in the view (the nearest face wins, the farthest
// with Alt), and the hidden-line pictures of the Render menu are drawn through OpenGL.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_layer_table.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "graphics/views/aerial_view.h"
#include "graphics/rendering/broken_mesh.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/views/camera_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/views/view_box.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_slots.h"
#include "graphics/rendering/volume_front_drawing.h"
#include "mesh/volume_front.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/drawing_primitives.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "results/clipping_plane.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/section_caps.h"
#include "results/cross_planes.h"
#include "results/volume_slicing.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/tool_bars.h"
#include "shell/fresh_model.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/object_numbers.h"
#include "shell/view_menu.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "teaching/adaptive_process.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pixels where the window differs from the view's picture by anything but the red of the
// cross planes' outlines at rest.
int32_t offOutlineDifferences(const Picture& window, const Picture& picture) {
    int32_t other = 0;
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x) {
            const ColorRef c = window.at(x, y);
            if (c == picture.at(x, y)) continue;
            other += !((c & 0xff) > 200 && ((c >> 8) & 0xff) < 80 && ((c >> 16) & 0xff) < 80);
        }
    return other;
}

}  // namespace

namespace {

// Within a pixel of the point, the highlight pen's blue (or, with the wide option, light
// blue); the model's edges are grey.
bool blueNear(const Picture& picture, PixelPoint q) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            uint16_t r, g, b;
            splitColorRef(picture.at(q.x + dx, q.y + dy), &r, &g, &b);
            if (b > 180 && r + 60 < b && g + 60 < b) return true;
        }
    return false;
}

// The segment between two model points on the screen: x0, y0, x1, y1.
std::array<double, 4> projectedSegment(const double a[3], const double b[3]) {
    double sa[3], sb[3];
    projectPointToScreen(a, sa, 3);
    projectPointToScreen(b, sb, 3);
    return {sa[0], sa[1], sb[0], sb[1]};
}

// The pixels of the colour, and among them (strays) those farther than two pixels from
// every segment.
int32_t pixelsAlongSegments(const Picture& picture, const std::function<bool(ColorRef)>& isColour,
                            const std::vector<std::array<double, 4>>& segments, int32_t* strays) {
    auto distance = [&](double x, double y) {
        double best = 1e29;
        for (const auto& s : segments) {
            double dx = s[2] - s[0], dy = s[3] - s[1], t = ((x - s[0]) * dx + (y - s[1]) * dy) / (dx * dx + dy * dy);
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(x - s[0] - t * dx, y - s[1] - t * dy));
        }
        return best;
    };
    int32_t count = 0;
    *strays = 0;
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x)
            if (isColour(picture.at(x, y))) {
                ++count;
                if (distance(x + 0.5, y + 0.5) > 2.0) ++(*strays);
            }
    return count;
}

// Whether a pixel has the OpenGL colour of the pen, within 2 per channel; false when the
// pen has no OpenGL colour.
bool glPenColourTest(int16_t penCode, std::function<bool(ColorRef)>* test) {
    float colour[3];
    if (!penCodeToGlColour(penCode, colour)) return false;
    *test = [=](ColorRef c) {
        uint16_t r, g, b;
        splitColorRef(c, &r, &g, &b);
        return std::abs(r - colour[0] * 255) < 3 && std::abs(g - colour[1] * 255) < 3 && std::abs(b - colour[2] * 255) < 3;
    };
    return true;
}

// Ctrl pressed with the focus in the view, waiting until the switch has turned.
void pressCtrlInTheView(bool (*turned)()) {
    activateWindowForInput(currentViewWindow);
    setFocusWindow(currentViewWindow);
    pumpFor(40);
    simulateKey(vkControl);
    pumpUntil(turned, 3000);
    pumpFor(80);
}

// Whether a window point lies in the convex polygon of the screen points, or within the
// margin of pixels outside it.
static bool liesInConvexPolygon(const std::vector<std::array<double, 2>>& corners, double x, double y,
                                double margin) {
    const size_t n = corners.size();
    double turning = 0;
    for (size_t i = 0; i < n; ++i) turning += corners[i][0] * corners[(i + 1) % n][1] - corners[i][1] * corners[(i + 1) % n][0];
    if (std::fabs(turning) < 1e-9) return false;
    for (size_t i = 0; i < n; ++i) {
        const std::array<double, 2>& a = corners[i];
        const std::array<double, 2>& b = corners[(i + 1) % n];
        double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        double side = ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) / length;
        if ((turning > 0 ? side : -side) < -margin) return false;
    }
    return true;
}

class SolidView : public ViewFixture {
protected:
    // A click in the middle of the trackball pad with the modifier (Alt: the edge lock,
    // Ctrl: the face pick).
    static void clickTrackballPadMiddle(uint32_t modifiers) {
        PixelRect pad;
        getClientRect(trackballPad, &pad);
        simulateClick(trackballPad, (pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2, simulatedLeft, modifiers);
    }
    void TearDown() override {
        adaptiveProcessWindow = nullptr;
        ViewState.perspectiveOn = 0;
        displayedObjectScope = 0;
        clipDisplayMode = 0;
        // The Ctrl switches of the section displays are the user's, kept from model to model.
        clipBoxShown = viewBoxShownGl = crossPlaneOutlinesShownGl = 0;
        DisplayMode = displayWireframe;
        renderStyle = styleWireframe;
        ViewFixture::TearDown();
    }

    // A 2-unit block opened and turned (30, 40, 0), the rotate tool taken from the pad with
    // the modifier into the lock, and a teaching window standing in (only whether it exists
    // is read) with the secondary view saved from the main one.
    void startTeachingViewTool(const char* name, uint32_t modifiers, int16_t lock) {
        openBlocks({{{0, 0, 0}, 2}}, name);
        openGlOn = 0;
        turnTo(30, 40, 0);
        redrawGraphicView(0, true, true);
        pumpFor(50);
        chooseTool(toolSelectCurve);
        clickTrackballPadMiddle(modifiers);
        pumpUntil([] { return toolState[wordCurrentTool] == toolTrackball; }, 3000);
        ASSERT_EQ(toolState[wordCurrentTool], toolTrackball);
        ASSERT_EQ(cubeLockMode, lock);
        static int standIn = 0;
        saveViewForSecondary();
        adaptiveProcessWindow = reinterpret_cast<WindowRef>(&standIn);
        ASSERT_TRUE(isTeachingViewActive());
    }

    // Builds the blocks, writes the model, and opens it in the view. `joined` blocks share
    // the nodes where they touch and their bricks carry no property set.
    void openBlocks(const std::vector<std::pair<std::array<double, 3>, int>>& blocks, const char* name,
                    bool joined = false) {
        openBuiltModel(name, [&](PropertySet* solid, PropertySet* face) {
            for (auto& [corner, count] : blocks) brickBlock(corner.data(), count, joined ? nullptr : solid, face, joined);
        });
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelTables.volumeMeshCount, (int32_t)blocks.size());
    }

    // The solid model the builder makes, given a solid and a face property set, written and
    // opened in the view.
    void openBuiltModel(const char* name, const std::function<void(PropertySet*, PropertySet*)>& build) {
        // As File > Open does, the tool of the last model is left before this one opens.
        leaveCurrentTool();
        startFreshModel();
        analysisSettings.structuralKind = elementSolid;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* solid = createPropertySet(elementSolid, 1);
        PropertySet* face = createPropertySet(elementSolid, 1);
        build(solid, face);
        std::string path = testSettingsFolder() + "/" + name;
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_TRUE(readModelFile(path.c_str())) << path;
        updateWindowTitles();
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(50);
        layoutGridForWindow();
        resetView();
        prepareShellForModel();
        pumpFor(50);
    }

    // The 4 x 1 x 1 box shaded in software, turned 30/45/30, its cross planes reset and
    // "Instant Update" turned off from the tool's options.
    void startShadedCrossPlanesWithoutInstantUpdate(const char* file) {
        setBackground(false);
        openBlocks({{{0, 0, 0}, 4}}, file);
        ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
        turnTo(30, 45, 30);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(50);
        ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
        ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Instant Update"));
        ASSERT_EQ(sectionInstantUpdate, 0);
        pumpFor(50);
    }
    // Graphic > Use OpenGL clicked when it is on: the software pictures follow.
    static void turnOpenGlOffByMenu() {
        if (openGlOn) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        }
        pumpFor(30);
        ASSERT_EQ(openGlOn, 0);
    }

    // Two bricks joined by a face and a third apart, without property sets, turned so that
    // all three show their top and front, drawn without OpenGL.
    void openJoinedBricks(const char* name) {
        openBlocks({{{0, 0, 0}, 1}, {{1, 0, 0}, 1}, {{2.5, 0, 0}, 1}}, name, true);
        openGlOn = 0;
        turnTo(20, 50, 0);
        turnWheelInView(150, 400, -120);
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }

    // Two unit bricks side by side, both taking the side x = 1 between them; gives that side.
    SurfaceMesh* openBricksSharingASide() {
        openBlocks({{{0, 0, 0}, 1}, {{1, 0, 0}, 1}}, "side-by-side-bricks.mtr");
        if (HasFatalFailure()) return nullptr;
        VolumeMesh* right = modelTables.volumeMeshTable[1];
        SurfaceMesh* between = modelTables.volumeMeshTable[0]->surfaces[5];
        right->surfaces = reallocateArray(right->surfaces, right->surfaceCount + 1);
        right->surfaces[right->surfaceCount++] = between;
        return between;
    }

    static void turnTo(double a, double b, double c) {
        const double angles[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
    }

    static void chooseTool(int16_t tool) {
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)tool, 0);
        pumpFor(30);
    }

    // Graphic > Broken Mesh: the ratio typed into "Broken Mesh Setting", the round buttons
    // clicked in turn (4 "Hidden line removed", 5 "Shading", 6 to 10 the elements), then OK
    // (or Cancel, button 2). `dimmingGreyed` tells whether "Dim inner elements" was greyed
    // as the dialog opened.
    static void chooseBrokenMesh(const char* typed, const std::vector<int16_t>& clicks, bool* dimmingGreyed = nullptr,
                                 int16_t closeWith = 1) {
        static const char* ratio;
        static std::vector<int16_t> buttons;
        static bool greyed, answered;
        static int16_t close;
        ratio = typed;
        buttons = clicks;
        close = closeWith;
        greyed = answered = false;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != brokenMeshDialog) return;
            clickDialogItem(dialog, 3);
            activateWindowForInput(dialog);
            simulateKey('A', simulatedControl);
            simulateTypedText(ratio);
            pumpFor(50);
            greyed = !isWindowEnabled(getDialogItem(dialog, 9));
            for (int16_t item : buttons) {
                WindowRef radio = getDialogItem(dialog, item);
                PixelRect r;
                getClientRect(radio, &r);
                simulateClick(radio, r.left + 6, (r.top + r.bottom) / 2);
                pumpProgramFor(40);
            }
            saveScreenshot(dialog, "broken-mesh-setting");
            answered = true;
            clickDialogButton(getDialogItem(dialog, close));
        });
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Broken Mesh"));
        pumpUntil([] { return answered && renderStyle == styleBrokenMesh; }, 5000);
        setModalDialogObserver(nullptr);
        ASSERT_TRUE(answered);
        ASSERT_EQ(renderStyle, styleBrokenMesh) << typed;
        pumpFor(100);
        if (dimmingGreyed) *dimmingGreyed = greyed;
    }

    // The "Clipping plane" tool's "Normal to X" across the middle of the four-brick block,
    // then x = 1.5 typed into the coordinate bar.
    static void placeClippingPlaneAtXOneAndAHalf(bool keepBoxes = false) { placeClippingPlaneAtX("1.5", 1.5, keepBoxes); }
    static void hideSectionBoxes() {
        if (!clipBoxShown) return;
        setSectionDisplayBoxes(0);
        redrawGraphicView(-1, true, false);
        pumpFor(30);
    }
    // `typed` empty: the plane stays where "Normal to X" puts it, x = 2.
    // The box and the outline the tool's start shows with OpenGL are tested on their own:
    // they are taken away here, so that the cut's regions are counted without them.
    static void placeClippingPlaneAtX(const char* typed, double x, bool keepBoxes = false) {
        ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
        ASSERT_EQ(toolState[wordCurrentTool], toolClippingPlane);
        EXPECT_EQ(ClippingPlane.normal[0], 1.0);
        EXPECT_EQ(ClippingPlane.point[0], 2.0);
        if (!keepBoxes) hideSectionBoxes();
        if (!*typed) return;
        static double wanted;
        wanted = x;
        activateWindowForInput(mainFrameWindow);
        PixelRect field;
        ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), firstValueField, &field));
        simulateClick(coordinateBarWindow(), (field.left + field.right) / 2, (field.top + field.bottom) / 2);
        pumpFor(30);
        simulateKey(vkEnd);
        for (int i = 0; i < 12; ++i) simulateKey(vkBackspace);
        simulateTypedText(typed);
        simulateKey(vkReturn);
        pumpUntil([] { return ClippingPlane.point[0] == wanted; }, 3000);
        ASSERT_EQ(ClippingPlane.point[0], x);
        pumpFor(50);
    }

    static PixelPoint pixelOf(double x, double y, double z) {
        double p[3] = {x, y, z};
        int32_t w[2];
        projectPointToWindow(p, w);
        return PixelPoint{w[0], w[1]};
    }
};

// Two unit bricks, one above the other with a gap, seen from above: under the cursor lie
// the bottom and top sides of both. The nearest is the upper brick's top, with Alt the
// lower brick's bottom.
TEST_F(SolidView, SurfaceVolumeAndElementPicksTakeTheNearestFaceOrWithAltTheFarthest) {
    openBlocks({{{0, 0, 0}, 1}, {{0, 0, 2}, 1}}, "stacked-bricks.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    VolumeMesh* lower = modelTables.volumeMeshTable[0];
    VolumeMesh* upper = modelTables.volumeMeshTable[1];
    SurfaceMesh* lowerBottom = lower->surfaces[0];
    SurfaceMesh* upperTop = upper->surfaces[1];
    PixelPoint p = pixelOf(0.3, 0.6, 0);

    chooseTool(toolSelectSurfaceMesh);
    clickInView(p.x, p.y);
    int32_t count = 0;
    EXPECT_TRUE(countSelectedSurfaces(&count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(upperTop->selected, 1);
    EXPECT_NEAR(pickedModelPoint[2], 3.0, 1e-9);
    saveWindowImage(currentViewWindow, testArtifactPath("solid-surface-highlight.png").c_str());
    // With only the surfaces between volumes taken, the filtered search finds none here;
    // the search over every surface still finds the nearest and leaves the picked point.
    intraSurfacesOnly = 1;
    int32_t s = -1, e = -1;
    EXPECT_FALSE(findSurfaceElementAtPoint(p, &s, &e));
    double hit[3] = {0, 0, 0};
    pickedModelPoint[2] = -7;
    ASSERT_TRUE(findAnySurfaceElementAtPoint(p, hit, &s, &e));
    EXPECT_EQ(modelTables.surfaceMeshTable[s], upperTop);
    EXPECT_NEAR(hit[2], 3.0, 1e-9);
    EXPECT_EQ(pickedModelPoint[2], -7);
    s = e = 7;
    EXPECT_FALSE(findAnySurfaceElementAtPoint(PixelPoint{-50, -50}, hit, &s, &e));
    EXPECT_EQ(s, 7);
    intraSurfacesOnly = 0;
    clickInView(p.x, p.y, simulatedAlt);
    EXPECT_EQ(upperTop->selected, 0);
    EXPECT_EQ(lowerBottom->selected, 1);
    // The model point under the pick lies on the picked side.
    EXPECT_NEAR(pickedModelPoint[2], 0.0, 1e-9);

    chooseTool(toolSelectVolumeMesh);
    clickInView(p.x, p.y);
    EXPECT_EQ(upper->selected, 1);
    EXPECT_EQ(lower->selected, 0);
    clickInView(p.x, p.y, simulatedAlt);
    EXPECT_EQ(upper->selected, 0);
    EXPECT_EQ(lower->selected, 1);

    chooseTool(toolSelectSurfaceElement);
    clickInView(p.x, p.y);
    EXPECT_EQ(upperTop->elements[0]->selected, 1);
    EXPECT_EQ(lowerBottom->elements[0]->selected, 0);
    clickInView(p.x, p.y, simulatedAlt);
    EXPECT_EQ(upperTop->elements[0]->selected, 0);
    EXPECT_EQ(lowerBottom->elements[0]->selected, 1);

    chooseTool(toolSelectVolumeElement);
    clickInView(p.x, p.y);
    EXPECT_EQ(upper->elements[0]->selected, 1);
    EXPECT_EQ(lower->elements[0]->selected, 0);
}

// What the candidate list (dialog 315) showed and selected while a test stepped it.
struct CandidateWalk {
    std::vector<std::string> labels;
    std::vector<int32_t> steps;   // the selected object's table index after each key
    int32_t firstCurrent = -1;
    bool opened = false;
};
CandidateWalk candidateWalk;
int32_t (*walkSelected)() = nullptr;

// Down in the view with the focus there; the dialog's rows are read, Down, Down and Up
// pressed in it, then "Select" clicked.
void walkCandidateDialog(int32_t (*selected)()) {
    candidateWalk = CandidateWalk{};
    walkSelected = selected;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != candidateDialogTemplate) return;
        candidateWalk.opened = true;
        candidateWalk.firstCurrent = walkSelected();
        char text[256];
        for (int16_t row = 0; row < 20; ++row) {
            if (!isWindowVisible(getDialogItem(dialog, 2 + row))) continue;
            getDialogItemText(dialog, 2 + row, text);
            candidateWalk.labels.push_back(text);
        }
        for (uint16_t key : {vkDown, vkDown, vkUp}) {
            simulateKey(key);
            pumpFor(20);
            candidateWalk.steps.push_back(walkSelected());
        }
        saveWindowImage(dialog, testArtifactPath("pick-candidates-surfaces-dialog.png").c_str());
        clickDialogItem(dialog, 1);
    });
    activateWindowForInput(mainFrameWindow);
    setFocusWindow(currentViewWindow);
    pumpFor(20);
    simulateKey(vkDown);
    pumpUntil([] { return candidateWalk.opened && !PickCandidates.dialogOpen; }, 5000);
    setModalDialogObserver(nullptr);
}

// The only selected surface's or volume's table index; -1 for none, -2 for several.
template <typename T>
int32_t onlySelectedIndex(T* const* table, int32_t count) {
    int32_t found = -1;
    for (int32_t i = 0; i < count; ++i)
        if (table[i]->selected) found = found == -1 ? i : -2;
    return found;
}
int32_t selectedSurfaceIndex() { return onlySelectedIndex(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount); }
int32_t selectedVolumeIndex() { return onlySelectedIndex(modelTables.volumeMeshTable, modelTables.volumeMeshCount); }

template <typename T>
int32_t tableIndexOf(T* const* table, int32_t count, const T* object) {
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == object) return i;
    return -1;
}

// A right click at p until the pick popup opens: on a loaded display a late tooltip or
// window can stand under the pointer and take the first click.
void rightClickForPopup(PixelPoint p) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        dragInView({p}, simulatedRight);
        if (pumpUntil([] { return getShownPopupMenu() != nullptr; }, 2000)) return;
    }
}

// The shown popup's entry texts, once it has opened.
std::vector<std::string> shownPopupLabels() {
    std::vector<std::string> out;
    if (!pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000)) return out;
    MenuRef menu = getShownPopupMenu();
    char text[64];
    for (int32_t i = 0; i < getMenuEntryCount(menu); ++i) {
        getMenuEntryText(menu, i, text, sizeof text);
        out.push_back(text);
    }
    return out;
}

// Two unit bricks one above the other with a gap, seen from above: under one point lie
// four sides, front first the upper brick's top and bottom, then the lower brick's top
// and bottom. The surface tool's right click lists them all; with "Mark Object Under
// Cursor" on, the row under the arrow keys gets the hover highlight; the chosen row is
// the only surface selected. After a left click, Down lists them with the picked one
// current and steps the selection, wrapping at the ends. The volume tool lists the two
// bricks, the upper first. A click on empty space leaves Down without a list.
TEST_F(SolidView, OverlappingSidesAndBricksAreListedFrontFirstAndTheChosenOneIsSelected) {
    openBlocks({{{0, 0, 0}, 1}, {{0, 0, 2}, 1}}, "stacked-bricks.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    VolumeMesh* lower = modelTables.volumeMeshTable[0];
    VolumeMesh* upper = modelTables.volumeMeshTable[1];
    const SurfaceMesh* sides[4] = {upper->surfaces[1], upper->surfaces[0], lower->surfaces[1], lower->surfaces[0]};
    ASSERT_NEAR(sides[0]->elements[0]->nodes[0]->coordinates[2], 3.0, 1e-12);
    ASSERT_NEAR(sides[3]->elements[0]->nodes[0]->coordinates[2], 0.0, 1e-12);
    int32_t index[4];
    std::vector<std::string> expected;
    for (int k = 0; k < 4; ++k) {
        index[k] = tableIndexOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, sides[k]);
        expected.push_back("S " + std::to_string(index[k] + 1));
    }
    PixelPoint p = pixelOf(0.3, 0.6, 0);

    chooseTool(toolSelectSurfaceMesh);
    markObjectUnderCursor = 1;
    rightClickForPopup(p);
    EXPECT_EQ(shownPopupLabels(), expected);
    MenuRef menu = getShownPopupMenu();
    ASSERT_NE(menu, nullptr);
    simulateKey(vkDown);
    simulateKey(vkDown);
    static const SurfaceMesh* hoverWanted;
    hoverWanted = sides[1];
    EXPECT_TRUE(pumpUntil([] { return hoveredSurface == hoverWanted; }, 3000));
    saveWindowImageWithMenus(mainFrameWindow, testArtifactPath("pick-candidates-surfaces-popup.png").c_str());
    ASSERT_TRUE(clickMenuItem(menu, expected[1].c_str()));
    static int32_t wanted;
    wanted = index[1];
    EXPECT_TRUE(pumpUntil([] { return selectedSurfaceIndex() == wanted; }, 5000));
    EXPECT_EQ(selectionState.selectedNumber, index[1] + 1);
    markObjectUnderCursor = 0;
    pumpFor(30);

    // Down after a pick: the front side current, then the next, the next and back.
    clickInView(p.x, p.y);
    ASSERT_EQ(selectedSurfaceIndex(), index[0]);
    walkCandidateDialog(selectedSurfaceIndex);
    ASSERT_TRUE(candidateWalk.opened);
    EXPECT_EQ(candidateWalk.labels, expected);
    EXPECT_EQ(candidateWalk.firstCurrent, index[0]);
    EXPECT_EQ(candidateWalk.steps, (std::vector<int32_t>{index[1], index[2], index[1]}));
    EXPECT_EQ(selectedSurfaceIndex(), index[1]);
    EXPECT_EQ(selectionState.selectedNumber, index[1] + 1);

    // A click beside the bricks picks nothing, and Down then opens no list.
    PixelPoint away = pixelOf(1, 0.5, 0);
    away.x += p.x < away.x ? 40 : -40;
    clickInView(away.x, away.y);
    ASSERT_EQ(selectedSurfaceIndex(), -1);
    candidateWalk = CandidateWalk{};
    setModalDialogObserver([](WindowRef, uint16_t number) { candidateWalk.opened |= number == candidateDialogTemplate; });
    simulateKey(vkDown);
    pumpFor(50);
    setModalDialogObserver(nullptr);
    EXPECT_FALSE(candidateWalk.opened);

    chooseTool(toolSelectVolumeMesh);
    const std::vector<std::string> bricks = {"V 2", "V 1"};
    rightClickForPopup(p);
    EXPECT_EQ(shownPopupLabels(), bricks);
    menu = getShownPopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(clickMenuItem(menu, "V 1"));
    EXPECT_TRUE(pumpUntil([] { return selectedVolumeIndex() == 0; }, 5000));
    EXPECT_EQ(selectionState.selectedNumber, 1);
    // With two rows Down wraps: the lower, the upper again, then Up the lower.
    clickInView(p.x, p.y);
    ASSERT_EQ(selectedVolumeIndex(), 1);
    walkCandidateDialog(selectedVolumeIndex);
    ASSERT_TRUE(candidateWalk.opened);
    EXPECT_EQ(candidateWalk.labels, bricks);
    EXPECT_EQ(candidateWalk.firstCurrent, 1);
    EXPECT_EQ(candidateWalk.steps, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(lower->selected, 1);
    EXPECT_EQ(upper->selected, 0);

    // A right click beside the bricks shows no list.
    dragInView({away}, simulatedRight);
    pumpFor(50);
    EXPECT_EQ(getShownPopupMenu(), nullptr);
}

// A double click on a brick with the volume tool opens "Volume Info" with the brick; a row
// chosen from the popup of the bricks under the pointer shows and takes that brick.
TEST_F(SolidView, TheVolumeInfoWindowShowsTheDoubleClickedBrickAndFollowsThePopupChoice) {
    openBlocks({{{0, 0, 0}, 1}, {{0, 0, 2}, 1}}, "stacked-bricks.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    VolumeMesh* lower = modelTables.volumeMeshTable[0];
    VolumeMesh* upper = modelTables.volumeMeshTable[1];
    PixelPoint p = pixelOf(0.3, 0.6, 0);
    chooseTool(toolSelectVolumeMesh);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, p.x, p.y));
    ASSERT_TRUE(pumpUntil([] { return volumeInfoWindow != nullptr; }, 3000));
    auto text = [](int16_t item) {
        char buffer[dialogTextCapacity + 1] = "";
        getDialogItemText(volumeInfoWindow, item, buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(infoWindowState.currentVolume, upper);
    EXPECT_EQ(text(1), "2");
    EXPECT_EQ(text(5), "Number of Surfaces = 6");   // a brick has six sides
    EXPECT_EQ(text(3), "Number of Elements = " + std::to_string(upper->elementCount));
    EXPECT_EQ(text(2), formatMeshMethodText(upper->commandCode));
    saveWindowImage(volumeInfoWindow, testArtifactPath("volume-info.png").c_str());

    rightClickForPopup(p);
    MenuRef menu = getShownPopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(clickMenuItem(menu, "V 1"));
    ASSERT_TRUE(pumpUntil([] { return infoWindowState.currentVolume == modelTables.volumeMeshTable[0]; }, 5000));
    EXPECT_EQ(text(1), "1");
    EXPECT_TRUE(isWindowEnabled(getDialogItem(volumeInfoWindow, 6)));
    // The name typed goes to the brick the window shows.
    ASSERT_TRUE(replaceDialogFieldText(volumeInfoWindow, 6, "Footing"));
    static VolumeMesh* named;
    named = lower;
    EXPECT_TRUE(pumpUntil([] { return std::string(named->name) == "Footing"; }, 3000));
    EXPECT_STREQ(lower->name, "Footing");
    EXPECT_STREQ(upper->name, "");
}

// With the element property window in front, a row chosen from the surface tool's popup
// takes the window's current set at once: a new shell set goes to the upper brick's
// bottom side only, the second row under the point. The boundary window does the same
// with its set.
TEST_F(SolidView, APopupChoiceWithAnAttributeWindowInFrontAssignsItsSetToTheChosenSide) {
    openBlocks({{{0, 0, 0}, 1}, {{0, 0, 2}, 1}}, "stacked-bricks.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    turnWheelInView(150, 400, -120);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    SurfaceMesh* chosen = modelTables.volumeMeshTable[1]->surfaces[0];
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    // The windows open and take their choices in their own time on a loaded display.
    pumpUntil([] { return elementPropertyWindow != nullptr; }, 5000);
    pumpFor(50);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickDialogItem(window, 1));
    pumpFor(150);
    ASSERT_TRUE(chooseComboEntryByKeys(window, 11, "Plane / Surface"));
    pumpUntil([] { return currentPropertySet && currentPropertySet->elementType == elementShell; }, 5000);
    PropertySet* shell = currentPropertySet;
    ASSERT_EQ(shell->elementType, elementShell);

    chooseTool(toolSelectSurfaceMesh);
    PixelPoint p = pixelOf(0.3, 0.6, 0);
    rightClickForPopup(p);
    std::vector<std::string> labels = shownPopupLabels();
    ASSERT_EQ(labels.size(), 4u);
    ASSERT_EQ(labels[1], "S " + std::to_string(tableIndexOf(modelTables.surfaceMeshTable,
                                                             modelTables.surfaceMeshCount, (const SurfaceMesh*)chosen) + 1));
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), labels[1].c_str()));
    static const SurfaceMesh* target;
    target = chosen;
    EXPECT_TRUE(pumpUntil([] { return target->elements[0]->propertySet->elementType == elementShell; }, 5000));
    saveWindowImage(currentViewWindow, testArtifactPath("pick-candidates-assigned.png").c_str());
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        EXPECT_EQ(surface->elements[0]->propertySet == shell, surface == chosen) << "surface " << s;
    }

    // The boundary window in front, restraining X: the third row, the lower brick's top,
    // takes the boundary set, and no other side does.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Boundary Condition (Structure)"));
    pumpUntil([] { return boundaryConditionPanel != nullptr; }, 5000);
    pumpFor(50);
    ASSERT_NE(boundaryConditionPanel, nullptr);
    ASSERT_TRUE(clickDialogItem(boundaryConditionPanel, 13));
    pumpFor(150);
    chooseTool(toolSelectSurfaceMesh);
    target = modelTables.volumeMeshTable[0]->surfaces[1];
    rightClickForPopup(p);
    labels = shownPopupLabels();
    ASSERT_EQ(labels.size(), 4u);
    ASSERT_EQ(labels[2], "S " + std::to_string(tableIndexOf(modelTables.surfaceMeshTable,
                                                             modelTables.surfaceMeshCount, target) + 1));
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), labels[2].c_str()));
    EXPECT_TRUE(pumpUntil([] { return getSurfaceBoundarySet(target) != nullptr; }, 5000));
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        EXPECT_EQ(getSurfaceBoundarySet(surface) != nullptr, surface == target) << "surface " << s;
    }
    leaveCurrentCommand(commandNone);
    pumpFor(100);
}

// The pace is the round step at or below the longest mesh edge; the trackbars' middle is
// no turn and zoom 1, their ends ±20 degrees (f(±1/2) = ±7/63) and zoom 8 or 1/8.
TEST(CameraSettings, PaceAndTrackbarValuesFollowTheirRoundSteps) {
    struct Case {
        double length, pace;
    };
    for (Case c : {Case{0, 1}, Case{7.3, 6}, Case{23, 20}, Case{0.05, 0.1}, Case{1, 1}, Case{1.49, 1}, Case{99, 80},
                   Case{380, 300}})
        EXPECT_NEAR(cameraPaceForLength(c.length), c.pace, 1e-12 * c.pace) << c.length;
    EXPECT_EQ(cameraAngleOfPosition(6000), 0.0);
    EXPECT_NEAR(cameraAngleOfPosition(12000), M_PI / 9, 1e-12);
    EXPECT_NEAR(cameraAngleOfPosition(0), -M_PI / 9, 1e-12);
    EXPECT_NEAR(cameraAngleOfPosition(9000), M_PI * (std::pow(2.0, 1.5) - 1) / 63, 1e-12);
    EXPECT_EQ(cameraZoomOfPosition(6000), 1.0);
    EXPECT_NEAR(cameraZoomOfPosition(12000), 8.0, 1e-12);
    EXPECT_NEAR(cameraZoomOfPosition(0), 0.125, 1e-12);
}

// View > Camera View over four unit bricks seen from above (pace 1, the longest edge
// being 1). The front direction starts along the view (Z); Z made vertical turns it to
// Y, the first of the two left when the view looks along neither. X made the front, a
// click on the top side places the camera there, facing the viewer, and enables
// "Camera On"; the side's normal is then made the vertical. With the camera on, the eye stands 0.2 above the point; a point 2 ahead
// lies on the window's centre, one 0.5 to the right (-Y) lies d/t F 0.5 = max(w, h)/4 to
// the right, one 0.4 down 0.2 max(w, h) lower (d = 0.3 pace, F = max(w, h)/(0.3 pace)).
// "Forward" steps 0.1 along X, also after a pan; "Camera Off" brings the view back and
// closing the window ends the command.
TEST_F(SolidView, TheCameraViewStandsOnTheClickedSideAndLooksAlongTheFrontDirection) {
    openBlocks({{{0, 0, 0}, 4}}, "camera-bricks.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    const double zoom = ViewState.zoom, angles[3] = {ViewState.viewAngles[0], ViewState.viewAngles[1],
                                                     ViewState.viewAngles[2]};
    const double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    DisplayFlags[flagFastRedraw] = 0;
    const uint8_t fastBefore = DisplayFlags[flagFastRedraw];

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Camera View"));
    ASSERT_TRUE(pumpUntil([] { return cameraViewWindow != nullptr; }, 3000));
    WindowRef w = cameraViewWindow;
    EXPECT_EQ(toolState[wordCurrentCommand], cameraViewCommand);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(w, cameraOnButton)));
    double pace = 0;
    ASSERT_TRUE(getDialogItemReal(w, cameraPaceField, &pace));
    EXPECT_EQ(pace, 1.0);
    EXPECT_EQ(CameraState.frontDir, 2);
    EXPECT_TRUE(isCheckBoxChecked(w, cameraReverseBox));
    // Preview mode (on) draws fast while the window is open.
    EXPECT_TRUE(isCheckBoxChecked(w, cameraPreviewBox));
    EXPECT_EQ(DisplayFlags[flagFastRedraw], 1);

    ASSERT_TRUE(clickDialogItem(w, 22));
    pumpFor(50);
    EXPECT_EQ(CameraState.verticalAxis, 2);
    EXPECT_EQ(CameraState.frontDir, 1);
    EXPECT_TRUE(isCheckBoxChecked(w, 25));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(w, cameraFrontZ)));
    EXPECT_TRUE(isWindowEnabled(getDialogItem(w, cameraFrontX)));
    ASSERT_TRUE(clickDialogItem(w, cameraFrontX));
    pumpFor(50);
    EXPECT_EQ(CameraState.frontDir, 0);

    // A click beside the bricks places nothing.
    PixelPoint beside = pixelOf(2, 3, 1);
    clickInView(beside.x, beside.y);
    EXPECT_EQ(CameraState.placed, 0);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(w, cameraOnButton)));
    PixelPoint on = pixelOf(0.5, 0.5, 1);
    clickInView(on.x, on.y);
    ASSERT_EQ(CameraState.placed, 1);
    const double pixel = 2.0 / ViewState.mainScale;
    EXPECT_NEAR(CameraState.position[0], 0.5, pixel);
    EXPECT_NEAR(CameraState.position[1], 0.5, pixel);
    EXPECT_NEAR(CameraState.position[2], 1.0, 1e-9);
    EXPECT_NEAR(CameraState.normal[2], 1.0, 1e-12);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(w, cameraOnButton)));
    // The marker: a red arrow 40 pixels long from the eye along +X on the screen.
    {
        pumpFor(50);
        Picture marked = windowPicture(currentViewWindow);
        PixelPoint eye = pixelOf(CameraState.eye[0], CameraState.eye[1], CameraState.eye[2]);
        auto red = [&](int32_t x, int32_t y) {
            for (int dy = -1; dy <= 1; ++dy) {
                uint16_t r, g, b;
                splitColorRef(marked.at(x, y + dy), &r, &g, &b);
                if (r > 180 && g < 90 && b < 90) return true;
            }
            return false;
        };
        const int32_t sign = pixelOf(1, 0.5, 1).x > pixelOf(0, 0.5, 1).x ? 1 : -1;
        for (int32_t t : {10, 20, 38}) EXPECT_TRUE(red(eye.x + sign * t, eye.y)) << t;
        EXPECT_FALSE(red(eye.x - sign * 20, eye.y));
    }
    saveWindowImage(currentViewWindow, testArtifactPath("camera-marker.png").c_str());
    // "Normal to surface" on the top side stands the camera up along +Z, as Z did; the
    // front (X) lies across the normal, so all three front directions are offered.
    ASSERT_TRUE(clickDialogItem(w, cameraVerticalNormal));
    pumpFor(50);
    EXPECT_EQ(CameraState.verticalAxis, 3);
    EXPECT_EQ(CameraState.frontDir, 0);
    for (int16_t k = cameraFrontX; k <= cameraFrontZ; ++k) EXPECT_TRUE(isWindowEnabled(getDialogItem(w, k))) << k;

    ASSERT_TRUE(clickDialogItem(w, cameraOnButton));
    pumpFor(100);
    ASSERT_EQ(cameraOn, 1);
    char text[32];
    getDialogItemText(w, cameraOnButton, text);
    EXPECT_STREQ(text, "Camera Off");
    const double* p = CameraState.position;
    EXPECT_NEAR(CameraState.eye[2], p[2] + 0.2, 1e-12);
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    const double cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
    const double span = std::max(client.right - client.left, client.bottom - client.top);
    auto screenOf = [](double x, double y, double z) {
        double q[3] = {x, y, z}, s[3];
        projectPointToScreen(q, s, 3);
        return std::array<double, 2>{s[0], s[1]};
    };
    const double ex = CameraState.eye[0], ey = CameraState.eye[1], ez = CameraState.eye[2];
    auto ahead = screenOf(ex + 2, ey, ez);
    EXPECT_NEAR(ahead[0], cx, 1e-9);
    EXPECT_NEAR(ahead[1], cy, 1e-9);
    auto right = screenOf(ex + 2, ey - 0.5, ez);
    EXPECT_NEAR(right[0], cx + span / 4, 1e-9);
    EXPECT_NEAR(right[1], cy, 1e-9);
    auto below = screenOf(ex + 2, ey, ez - 0.4);
    EXPECT_NEAR(below[0], cx, 1e-9);
    EXPECT_NEAR(below[1], cy + 0.2 * span, 1e-9);
    saveWindowImage(currentViewWindow, testArtifactPath("camera-on.png").c_str());

    const double x0 = p[0], y0 = p[1];
    ASSERT_TRUE(clickDialogItem(w, cameraStepForward));
    pumpFor(50);
    EXPECT_NEAR(p[0], x0 + 0.1, 1e-12);
    EXPECT_NEAR(p[1], y0, 1e-12);

    // A thumb dragged 40 pixels to the right from the middle.
    auto dragThumb = [](WindowRef bar) {
        PixelRect r;
        getClientRect(bar, &r);
        const int32_t mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
        simulateMousePress(bar, mx, my);
        for (int dx = 5; dx <= 40; dx += 5) {
            simulateMouseMove(bar, mx + dx, my, simulatedLeft);
            pumpFor(10);
        }
        simulateMouseRelease(bar, mx + 40, my);
        pumpFor(100);
    };
    // Zoomed, the viewing distance grows by the zoom and the picture with it.
    WindowRef zoomBar = getDialogItem(w, cameraZoomTrackbar);
    dragThumb(zoomBar);
    ASSERT_GT(getTrackbarPosition(zoomBar), 6000);
    const double zoomed = cameraZoomOfPosition(getTrackbarPosition(zoomBar));
    EXPECT_NEAR(CameraState.zoomedBase, 0.3 * zoomed, 1e-12);
    right = screenOf(CameraState.eye[0] + 2, CameraState.eye[1] - 0.5, CameraState.eye[2]);
    EXPECT_NEAR(right[0], cx + zoomed * span / 4, 1e-9);
    saveWindowImage(currentViewWindow, testArtifactPath("camera-zoomed.png").c_str());

    // The pan thumb dragged to the right turns the picture, not the steps.
    WindowRef bar = getDialogItem(w, cameraPanTrackbar);
    dragThumb(bar);
    ASSERT_GT(getTrackbarPosition(bar), 6000);
    EXPECT_NEAR(CameraState.pan, cameraAngleOfPosition(getTrackbarPosition(bar)), 1e-12);
    auto turned = screenOf(CameraState.eye[0] + 2, CameraState.eye[1], CameraState.eye[2]);
    EXPECT_GT(std::fabs(turned[0] - cx), 1.0);
    ASSERT_TRUE(clickDialogItem(w, cameraStepForward));
    pumpFor(50);
    EXPECT_NEAR(p[0], x0 + 0.2, 1e-12);
    EXPECT_NEAR(p[1], y0, 1e-12);

    // The tilt thumb moved draws the picture again; the same position told twice, once.
    WindowRef tiltBar = getDialogItem(w, cameraTiltTrackbar);
    static int redraws;
    redraws = 0;
    redrawWrapper = [](int16_t, bool, bool) { ++redraws; };
    setTrackbarPosition(tiltBar, 7000);
    for (int k = 0; k < 2; ++k) {
        sendMessage(w, msgVerticalScroll, scrollThumbTrack | (7000u << 16), (intptr_t)tiltBar);
        pumpFor(30);
    }
    redrawWrapper = nullptr;
    EXPECT_EQ(redraws, 1);
    EXPECT_NEAR(CameraState.tilt, cameraAngleOfPosition(7000), 1e-12);

    ASSERT_TRUE(clickDialogItem(w, cameraOnButton));
    pumpFor(100);
    EXPECT_EQ(cameraOn, 0);
    EXPECT_EQ(ViewState.zoom, zoom);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ViewState.viewAngles[k], angles[k]);
    EXPECT_EQ(ViewState.panOffset[0], pan[0]);
    EXPECT_EQ(ViewState.panOffset[1], pan[1]);

    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(cameraViewWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], commandNone);
    EXPECT_EQ(DisplayFlags[flagFastRedraw], fastBefore);
}

// Through OpenGL the camera picture is moved up or down until the camera's standing point
// lies on the lower window edge (within the pixel the fit stops at, or the tenth halving
// of the window's height); the line ahead at eye height runs up the window's middle
// column to the centre, a point ahead to the right (-Y) lies right of it, one below it lower.
TEST_F(SolidView, InOpenGlTheCameraPictureStandsOnTheLowerWindowEdge) {
    openBlocks({{{0, 0, 0}, 4}}, "camera-bricks-gl.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    const double zoom = ViewState.zoom, pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    const double origin[3] = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Camera View"));
    ASSERT_TRUE(pumpUntil([] { return cameraViewWindow != nullptr; }, 3000));
    WindowRef w = cameraViewWindow;
    ASSERT_TRUE(clickDialogItem(w, 22));
    pumpFor(30);
    ASSERT_TRUE(clickDialogItem(w, cameraFrontX));
    pumpFor(30);
    PixelPoint on = pixelOf(0.5, 0.5, 1);
    clickInView(on.x, on.y);
    ASSERT_EQ(CameraState.placed, 1);
    ASSERT_TRUE(clickDialogItem(w, cameraOnButton));
    pumpFor(100);
    ASSERT_EQ(cameraOn, 1);

    auto screenOf = [](double x, double y, double z) {
        double q[3] = {x, y, z}, s[3];
        projectPointToScreen(q, s, 3);
        return std::array<double, 3>{s[0], s[1], s[2]};
    };
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    const double cx = (client.left + client.right) / 2;
    const double* p = CameraState.position;
    const double* e = CameraState.eye;
    auto standing = screenOf(p[0], p[1], p[2]);
    EXPECT_NEAR(standing[1], glView.viewportHeight, 2.0);
    EXPECT_NEAR(standing[0], cx, 1.0);
    // The line ahead at eye height runs from the window's middle column toward its centre,
    // the vanishing point of the view's axis.
    auto near = screenOf(e[0] + 1, e[1], e[2]), far = screenOf(e[0] + 1000, e[1], e[2]);
    EXPECT_NEAR(near[0], cx, 1.0);
    EXPECT_NEAR(far[0], cx, 1.0);
    EXPECT_NEAR(far[1], glView.viewportHeight / 2.0, 2.0);
    EXPECT_GT(screenOf(e[0] + 2, e[1] - 0.5, e[2])[0], cx + 10);
    EXPECT_GT(screenOf(e[0] + 2, e[1], e[2] - 0.4)[1], screenOf(e[0] + 2, e[1], e[2])[1] + 10);
    saveWindowImage(currentViewWindow, testArtifactPath("camera-on-opengl.png").c_str());

    // Closed with the camera on, the window gives the ordinary view back.
    sendMessage(w, msgClose, 0, 0);
    pumpFor(100);
    EXPECT_EQ(cameraViewWindow, nullptr);
    EXPECT_EQ(cameraOn, 0);
    EXPECT_EQ(ViewState.zoom, zoom);
    EXPECT_EQ(ViewState.panOffset[0], pan[0]);
    EXPECT_EQ(ViewState.panOffset[1], pan[1]);
    EXPECT_EQ(ViewState.viewOrigin[0], origin[0]);
    EXPECT_EQ(ViewState.viewOrigin[2], origin[2]);
}

// In the OpenGL hidden-line picture a surface pick redraws the whole view and the
// highlight shows over it at the surface's projected edges; Shift-click takes it off.
TEST_F(SolidView, InOpenGlPicturesThePickRedrawsTheViewWithTheHighlight) {
    openBlocks({{{0, 0, 0}, 2}}, "two-bricks-picked.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(30, 40, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    // Of the four long sides, the one turned most toward the viewer; its centre lies on
    // the edge between its two elements, (0.5 along x) inside its first element.
    struct Side {
        double centre[3], normal[3], inner[3];
    } sides[] = {{{1, 0.5, 0}, {0, 0, -1}, {0.5, 0.5, 0}},
                 {{1, 0.5, 1}, {0, 0, 1}, {0.5, 0.5, 1}},
                 {{1, 0, 0.5}, {0, -1, 0}, {0.5, 0, 0.5}},
                 {{1, 1, 0.5}, {0, 1, 0}, {0.5, 1, 0.5}}};
    int best = -1;
    double bestZ = 0;
    for (int i = 0; i < 4; ++i) {
        double view[3];
        rotateToView(sides[i].normal, view, 3);
        if (view[2] > bestZ) bestZ = view[2], best = i;
    }
    ASSERT_GE(best, 0);
    const Side& side = sides[best];
    PixelPoint centre = pixelOf(side.centre[0], side.centre[1], side.centre[2]);
    PixelPoint inner = pixelOf(side.inner[0], side.inner[1], side.inner[2]);

    chooseTool(toolSelectSurfaceMesh);
    EXPECT_FALSE(blueNear(windowPicture(currentViewWindow), centre));
    clickInView(inner.x, inner.y);
    SurfaceMesh* picked = modelTables.volumeMeshTable[0]->surfaces[best];
    EXPECT_EQ(picked->selected, 1);
    EXPECT_TRUE(isOpenGlRenderedMode());
    Picture lit = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("solid-opengl-highlight.png").c_str());
    EXPECT_TRUE(blueNear(lit, centre)) << "side " << best;
    clickInView(inner.x, inner.y, simulatedShift);
    EXPECT_EQ(picked->selected, 0);
    EXPECT_FALSE(blueNear(windowPicture(currentViewWindow), centre));
}

// Without OpenGL, in the software "Hidden Removed" picture, a picked volume is outlined
// where its sides show: its nearest edge in the highlight pen, the edge behind it not.
TEST_F(SolidView, InTheSoftwareHiddenLinePictureTheHighlightLeavesHiddenEdgesOut) {
    openBlocks({{{0, 0, 0}, 2}}, "two-bricks-software-pick.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 40, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    // The corners nearest and farthest from the viewer; a quarter along their x edges.
    const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    int far = 0, nearest = 0;
    double farDepth = 1e29, nearDepth = -1e29;
    for (int c = 0; c < 8; ++c) {
        double q[3];
        projectPointToScreen(corners[c], q, 3);
        if (q[2] < farDepth) farDepth = q[2], far = c;
        if (q[2] > nearDepth) nearDepth = q[2], nearest = c;
    }
    auto quarterAlong = [&](int from) {
        const double* a = corners[from];
        double q[3] = {a[0] == 0 ? 0.5 : 1.5, a[1], a[2]};
        return pixelOf(q[0], q[1], q[2]);
    };
    PixelPoint front = quarterAlong(nearest), back = quarterAlong(far);
    // Inside the picture: between the two corners' pixels.
    PixelPoint a = pixelOf(corners[nearest][0], corners[nearest][1], corners[nearest][2]);
    PixelPoint b = pixelOf(corners[far][0], corners[far][1], corners[far][2]);
    chooseTool(toolSelectVolumeMesh);
    clickInView((a.x + b.x) / 2, (a.y + b.y) / 2);
    ASSERT_EQ(modelTables.volumeMeshTable[0]->selected, 1);
    Picture lit = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("software-hidden-volume-highlight.png").c_str());
    EXPECT_TRUE(blueNear(lit, front)) << "the nearest edge";
    EXPECT_FALSE(blueNear(lit, back)) << "the edge behind the block";

    // A wheel zoom redraws the picture at the new scale: the highlight follows it there.
    turnWheelInView((a.x + b.x) / 2, (a.y + b.y) / 2, 120);
    pumpFor(50);
    front = quarterAlong(nearest), back = quarterAlong(far);
    lit = windowPicture(currentViewWindow);
    EXPECT_TRUE(blueNear(lit, front)) << "the nearest edge after the zoom";
    EXPECT_FALSE(blueNear(lit, back)) << "the edge behind the block after the zoom";
}

// In the OpenGL hidden-line pictures the picked volume is drawn into the picture itself:
// its near edge in the highlight pen, the edge behind the block hidden by the faces in
// front, through every full redraw (a wheel zoom, another hidden-line kind) until Shift
// takes it off or the tool is left.
TEST_F(SolidView, InOpenGlHiddenLinePicturesTheHighlightIsPartOfThePictureBehindTheFaces) {
    openBlocks({{{0, 0, 0}, 2}}, "two-bricks-opengl-pick.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(30, 40, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    int far = 0, nearest = 0;
    double farDepth = 1e29, nearDepth = -1e29;
    for (int c = 0; c < 8; ++c) {
        double q[3];
        projectPointToScreen(corners[c], q, 3);
        if (q[2] < farDepth) farDepth = q[2], far = c;
        if (q[2] > nearDepth) nearDepth = q[2], nearest = c;
    }
    // A quarter along the x edges from the nearest and the farthest corner, where the view is now.
    auto quarterAlong = [&](int from) {
        const double* a = corners[from];
        return pixelOf(a[0] == 0 ? 0.5 : 1.5, a[1], a[2]);
    };
    auto middle = [&] {
        PixelPoint a = pixelOf(corners[nearest][0], corners[nearest][1], corners[nearest][2]);
        PixelPoint b = pixelOf(corners[far][0], corners[far][1], corners[far][2]);
        return PixelPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
    };
    auto expectHighlight = [&](bool shown, const char* when) {
        SCOPED_TRACE(when);
        Picture window = windowPicture(currentViewWindow), image = Picture::of(ViewCanvas.dc);
        PixelPoint front = quarterAlong(nearest), back = quarterAlong(far);
        EXPECT_EQ(blueNear(window, front), shown) << "the nearest edge on the window";
        EXPECT_EQ(blueNear(image, front), shown) << "the nearest edge in the view's picture";
        EXPECT_FALSE(blueNear(window, back)) << "the edge behind the block";
    };

    chooseTool(toolSelectVolumeMesh);
    PixelPoint m = middle();
    clickInView(m.x, m.y);
    ASSERT_EQ(modelTables.volumeMeshTable[0]->selected, 1);
    saveWindowImage(currentViewWindow, testArtifactPath("opengl-hidden-volume-highlight.png").c_str());
    expectHighlight(true, "after the pick");

    turnWheelInView(m.x, m.y, 120);
    pumpFor(50);
    expectHighlight(true, "after a wheel zoom");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed With Back"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayHiddenWithBack);
    expectHighlight(true, "in Hidden Removed With Back");

    m = middle();
    clickInView(m.x, m.y, simulatedShift);
    ASSERT_EQ(modelTables.volumeMeshTable[0]->selected, 0);
    expectHighlight(false, "after Shift-click");

    clickInView(m.x, m.y);
    ASSERT_EQ(modelTables.volumeMeshTable[0]->selected, 1);
    expectHighlight(true, "picked again");
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
    expectHighlight(false, "after leaving the tool");
}

// The trackball pad shows the orientation cube; a drag in it turns the view by the
// arcball: from the pad's centre half the ball's radius (40 px) to the right is 30 degrees
// about the vertical, the orientation at the press times the turn, and the cube then
// shows the edges at its far corner (1, the end of the X edge) grey, the others black.
TEST_F(SolidView, DraggingTheTrackballPadTurnsTheViewByTheArcball) {
    openBlocks({{{0, 0, 0}, 1}}, "trackball-brick.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ASSERT_NE(trackballPad, nullptr);
    PixelRect pad;
    getClientRect(trackballPad, &pad);
    PixelPoint c{(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2};
    int16_t tool = toolState[wordCurrentTool];

    // A press that does not move turns nothing.
    double before[3][3];
    std::copy(&ViewState.orientation[0][0], &ViewState.orientation[0][0] + 9, &before[0][0]);
    simulateClick(trackballPad, c.x, c.y);
    pumpFor(80);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(ViewState.orientation[i][j], before[i][j]);

    int32_t ball = (pad.right - pad.left - 4) / 2;
    simulateMousePress(trackballPad, c.x, c.y);
    simulateMouseMove(trackballPad, c.x + ball / 4, c.y, simulatedLeft);
    simulateMouseMove(trackballPad, c.x + ball / 2, c.y, simulatedLeft);
    simulateMouseRelease(trackballPad, c.x + ball / 2, c.y);
    // Each step draws the view: wait for the last one.
    pumpUntil([] { return std::fabs(ViewState.viewAngles[1] - 30.0) < 0.2; }, 5000);
    pumpFor(80);
    const double cs = std::sqrt(3.0) / 2, sn = 0.5;
    const double turn[3][3] = {{cs, 0, -sn}, {0, 1, 0}, {sn, 0, cs}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double expected = 0;
            for (int k = 0; k < 3; ++k) expected += before[i][k] * turn[k][j];
            // The angles are kept to tenths of a degree.
            EXPECT_NEAR(ViewState.orientation[i][j], expected, 2e-3) << i << j;
        }
    EXPECT_NEAR(ViewState.viewAngles[1], 30.0, 0.1 + 1e-9) << "truncated to tenths";
    EXPECT_EQ(tool, toolState[wordCurrentTool]) << "the drag changes no tool";
    saveWindowImage(trackballPad, testArtifactPath("trackball-pad-turned.png").c_str());
    // The cube turned by 30 degrees, 16 px to a unit: the Y edge at x = -(cos 30 + sin 30)
    // stands black, the edge from corner 1 to 4 at x = cos 30 - sin 30 grey.
    Picture cube = windowPicture(trackballPad);
    auto colourNear = [&](int32_t x, int32_t y, ColorRef colour) {
        for (int dx = -1; dx <= 1; ++dx)
            if (cube.at(x + dx, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(colourNear((int32_t)std::floor(c.x - 16 * (cs + sn)), c.y, rgbColor(0, 0, 0)));
    EXPECT_TRUE(colourNear((int32_t)std::floor(c.x + 16 * (cs - sn)), c.y, rgbColor(144, 144, 144)));
}

// Alt-click on the trackball pad makes the rotate tool current: every redraw then draws
// the view box round the model in the box pen, its three edges at the farthest corner
// left out; a second Alt-click goes back to the tool before and the view loses the box.
TEST_F(SolidView, TheRotateToolDrawsTheViewBoxWithoutTheEdgesAtItsFarthestCorner) {
    openBlocks({{{0, 0, 0}, 2}}, "view-box-block.mtr");
    openGlOn = 0;
    turnTo(30, 40, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    chooseTool(toolSelectCurve);
    const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    int far = 0, nearest = 0;
    double farDepth = 1e29, nearDepth = -1e29;
    for (int c = 0; c < 8; ++c) {
        double q[3];
        projectPointToScreen(corners[c], q, 3);
        if (q[2] < farDepth) farDepth = q[2], far = c;
        if (q[2] > nearDepth) nearDepth = q[2], nearest = c;
    }
    // A quarter along the x edges from the nearest and the farthest corner; the middle of
    // the y edge at the nearest corner.
    auto quarterAlong = [&](int from) {
        const double* a = corners[from];
        return pixelOf(a[0] == 0 ? 0.5 : 1.5, a[1], a[2]);
    };
    auto alongY = [&](int from) { return pixelOf(corners[from][0], 0.5, corners[from][2]); };
    EXPECT_FALSE(blueNear(windowPicture(currentViewWindow), quarterAlong(nearest)));

    clickTrackballPadMiddle(simulatedAlt);
    pumpUntil([] { return toolState[wordCurrentTool] == toolTrackball; }, 3000);
    ASSERT_EQ(toolState[wordCurrentTool], toolTrackball);
    redrawGraphicView(-1, false, false);
    pumpFor(50);
    Picture boxed = capture("view-box.png");
    EXPECT_TRUE(blueNear(boxed, quarterAlong(nearest))) << "an edge at the nearest corner";
    EXPECT_TRUE(blueNear(boxed, alongY(nearest)));
    EXPECT_FALSE(blueNear(boxed, quarterAlong(far))) << "an edge at the farthest corner";
    EXPECT_FALSE(blueNear(boxed, alongY(far)));
    int frontFaces = 0;
    for (const ViewBoxFace& f : ViewBox.faces) frontFaces += f.front;
    EXPECT_EQ(frontFaces, 3);

    clickTrackballPadMiddle(simulatedAlt);
    pumpUntil([] { return toolState[wordCurrentTool] == toolSelectCurve; }, 3000);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    pumpFor(50);
    EXPECT_FALSE(blueNear(windowPicture(currentViewWindow), quarterAlong(nearest))) << "the box is gone";
}

// Alt-click on the trackball pad gives the rotate tool's edge lock: an edge of the view
// box dragged across itself turns the view about the model axis the edge runs along (the
// x axis here, so model x keeps its direction on the screen), and the edge stays under
// the pointer.
TEST_F(SolidView, DraggingAViewBoxEdgeTurnsTheViewAboutItsAxisKeepingTheEdgeUnderThePointer) {
    openBlocks({{{0, 0, 0}, 2}}, "edge-drag-block.mtr");
    openGlOn = 0;
    turnTo(30, 40, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    chooseTool(toolSelectCurve);
    clickTrackballPadMiddle(simulatedAlt);
    pumpUntil([] { return toolState[wordCurrentTool] == toolTrackball; }, 3000);
    ASSERT_EQ(toolState[wordCurrentTool], toolTrackball);
    ASSERT_EQ(cubeLockMode, 1);
    EXPECT_EQ(toolState[wordLastCommand], toolTrackball) << "the box tools leave the rotate tool as the last one";
    // A visible edge along x, and the screen direction across it.
    const ViewBoxEdge* grabbed = nullptr;
    for (int e = 0; e < 4 && !grabbed; ++e)
        if (ViewBox.edges[e].visible) grabbed = &ViewBox.edges[e];
    ASSERT_NE(grabbed, nullptr);
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) a[k] = grabbed->a->point[k], b[k] = grabbed->b->point[k];
    PixelPoint pa = pixelOf(a[0], a[1], a[2]), pb = pixelOf(b[0], b[1], b[2]);
    double dx = pb.x - pa.x, dy = pb.y - pa.y, len = std::sqrt(dx * dx + dy * dy);
    double nx = -dy / len, ny = dx / len;
    PixelPoint start{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    double before[3][3];
    std::copy(&ViewState.orientation[0][0], &ViewState.orientation[0][0] + 9, &before[0][0]);
    std::vector<PixelPoint> path = {start};
    for (int k = 1; k <= 6; ++k)
        path.push_back(PixelPoint{start.x + (int32_t)std::lround(2 * k * nx), start.y + (int32_t)std::lround(2 * k * ny)});
    // The model is drawn once, at the release.
    static int redraws;
    redraws = 0;
    redrawRouteObserver = [](const char*) { ++redraws; };
    dragInView(path);
    pumpUntil([] { return redraws >= 1; }, 5000);
    redrawRouteObserver = nullptr;
    pumpFor(50);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(ViewState.orientation[0][j], before[0][j], 2e-3) << "model x keeps its direction";
    double turned = 0;
    for (int j = 0; j < 3; ++j) turned = std::max(turned, std::fabs(ViewState.orientation[1][j] - before[1][j]));
    EXPECT_GT(turned, 0.005) << "the view turned";
    // The edge passes within a few pixels of where the pointer was let go.
    pa = pixelOf(a[0], a[1], a[2]), pb = pixelOf(b[0], b[1], b[2]);
    PixelPoint end = path.back();
    double ex = pb.x - pa.x, ey = pb.y - pa.y;
    double distance = std::fabs(ex * (end.y - pa.y) - ey * (end.x - pa.x)) / std::sqrt(ex * ex + ey * ey);
    EXPECT_LT(distance, 3.5);
    capture("edge-drag-turned.png");
}

// Ctrl-click on the trackball pad gives the rotate tool's face pick: a cross on the box
// follows a press in the view, and a double click on the middle of a side turns the view
// so that the side faces the viewer (its outward normal along the view's depth axis).
TEST_F(SolidView, TheFacePickOfTheRotateToolTurnsThePickedSideToTheViewer) {
    openBlocks({{{0, 0, 0}, 2}}, "face-pick-block.mtr");
    openGlOn = 0;
    turnTo(30, 40, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    chooseTool(toolSelectCurve);
    PixelRect pad;
    getClientRect(trackballPad, &pad);
    clickTrackballPadMiddle(simulatedControl);
    pumpUntil([] { return toolState[wordCurrentTool] == toolTrackball; }, 3000);
    ASSERT_EQ(toolState[wordCurrentTool], toolTrackball);
    EXPECT_EQ(cubeLockMode, 2);
    EXPECT_EQ(toolState[wordLastCommand], toolTrackball);
    EXPECT_GE(ViewBox.faceCross.face, 0) << "the cross starts at the box centre";
    // The pad's cube shows the face pick by a black arrow over its centre.
    pumpFor(50);
    const PixelPoint padCentre{(pad.right - pad.left) / 2, (pad.bottom - pad.top) / 2};
    EXPECT_EQ(windowPicture(trackballPad).at(padCentre.x + 12, padCentre.y), rgbColor(0, 0, 0));
    // The side x = 2 (face 1) or x = 0 (face 3), whichever is turned to the viewer.
    bool right = ViewBox.faces[1].front == 1;
    ASSERT_TRUE(right || ViewBox.faces[3].front == 1);
    PixelPoint middle = pixelOf(right ? 2.0 : 0.0, 0.5, 0.5);
    simulateDoubleClick(currentViewWindow, middle.x, middle.y);
    const double sign = right ? 1.0 : -1.0;
    static double awaited;
    awaited = sign;
    pumpUntil([] { return std::fabs(awaited * ViewState.orientation[0][2] - 1.0) < 1e-3; }, 3000);
    pumpFor(50);
    double facing = (right ? 1.0 : -1.0) * ViewState.orientation[0][2];
    EXPECT_NEAR(facing, 1.0, 1e-3) << "the side's normal points at the viewer";
    EXPECT_NEAR(ViewState.viewAngles[1], right ? 270.0 : 90.0, 0.11);
    capture("face-pick-turned.png");

    clickTrackballPadMiddle(simulatedControl);
    pumpUntil([] { return toolState[wordCurrentTool] == toolSelectCurve; }, 3000);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(cubeLockMode, 0);

    // A model opened while the face pick is on starts the rotate tool free again.
    clickTrackballPadMiddle(simulatedControl);
    pumpUntil([] { return cubeLockMode == 2; }, 3000);
    ASSERT_EQ(cubeLockMode, 2);
    openBlocks({{{0, 0, 0}, 1}}, "face-pick-reopened.mtr");
    EXPECT_EQ(cubeLockMode, 0);
}

// While a teaching window draws through the secondary view, the face pick turns that
// view and leaves the main one as it was: a double click on the middle of the side x = 2
// or x = 0 turns the secondary orientation so that the side faces the viewer, y stays
// up, and on leaving the tool a point goes to the secondary window at the position
// projected here by hand with that orientation, the secondary scale, origin and pan.
TEST_F(SolidView, TheFacePickTurnsTheTeachingViewAndKeepsTheMainView) {
    ASSERT_NO_FATAL_FAILURE(startTeachingViewTool("face-pick-teaching.mtr", simulatedControl, 2));
    secondaryViewState.scale = 40;
    const double origin[3] = {1, 0.5, 0.5}, pan[2] = {300, 200};
    for (int k = 0; k < 3; ++k) secondaryViewState.origin[k] = origin[k];
    for (int k = 0; k < 2; ++k) secondaryViewState.pan[k] = pan[k];
    double mainBefore[3][3];
    std::copy(&ViewState.orientation[0][0], &ViewState.orientation[0][0] + 9, &mainBefore[0][0]);

    bool right = ViewBox.faces[1].front == 1;
    ASSERT_TRUE(right || ViewBox.faces[3].front == 1);
    PixelPoint middle = pixelOf(right ? 2.0 : 0.0, 0.5, 0.5);
    simulateDoubleClick(currentViewWindow, middle.x, middle.y);
    static double awaited;
    awaited = right ? 1.0 : -1.0;
    pumpUntil([] { return std::fabs(awaited * secondaryViewState.orientation[0][2] - 1.0) < 1e-3; }, 3000);
    pumpFor(50);
    // Rows are model axes, columns right, up and toward the viewer: x toward the viewer
    // (or away for the side x = 0), y up, z to the left (right) as right x up = toward.
    const double sign = right ? 1.0 : -1.0;
    // The click lands on a whole pixel and the angles are rounded to tenths of a degree.
    const double hand[3][3] = {{0, 0, sign}, {0, 1, 0}, {-sign, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(secondaryViewState.orientation[i][j], hand[i][j], 3e-3) << i << j;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(ViewState.orientation[i][j], mainBefore[i][j]) << "main " << i << j;

    clickTrackballPadMiddle(simulatedControl);
    pumpUntil([] { return toolState[wordCurrentTool] == toolSelectCurve; }, 3000);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    const double point[3] = {2, 1.01, 0.26};
    int32_t window[2];
    projectPointToSecondaryWindow(point, window);
    // x = trunc(-sign (0.26 - 0.5) 40 + 300) = 309 or 290; y = trunc(-(1.01 - 0.5) 40 + 200) = 179.
    EXPECT_EQ(window[0], right ? 309 : 290);
    EXPECT_EQ(window[1], 179);
}

// While a teaching window draws through the secondary view, an edge of the view box
// dragged with the edge lock turns that view about the edge's model axis and leaves the
// main one as it was. The secondary view starts as the main one, so once turned it is the
// orientation under which the grabbed edge lies where the pointer was let go.
TEST_F(SolidView, DraggingAViewBoxEdgeTurnsTheTeachingViewAndKeepsTheMainView) {
    ASSERT_NO_FATAL_FAILURE(startTeachingViewTool("edge-drag-teaching.mtr", simulatedAlt, 1));
    std::copy(&ViewState.orientation[0][0], &ViewState.orientation[0][0] + 9, &secondaryViewState.orientation[0][0]);
    double mainBefore[3][3];
    std::copy(&ViewState.orientation[0][0], &ViewState.orientation[0][0] + 9, &mainBefore[0][0]);

    const ViewBoxEdge* grabbed = nullptr;
    for (int e = 0; e < 4 && !grabbed; ++e)
        if (ViewBox.edges[e].visible) grabbed = &ViewBox.edges[e];
    ASSERT_NE(grabbed, nullptr);
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) a[k] = grabbed->a->point[k], b[k] = grabbed->b->point[k];
    PixelPoint pa = pixelOf(a[0], a[1], a[2]), pb = pixelOf(b[0], b[1], b[2]);
    double dx = pb.x - pa.x, dy = pb.y - pa.y, len = std::sqrt(dx * dx + dy * dy);
    double nx = -dy / len, ny = dx / len;
    PixelPoint start{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    std::vector<PixelPoint> path = {start};
    for (int k = 1; k <= 6; ++k)
        path.push_back(PixelPoint{start.x + (int32_t)std::lround(2 * k * nx), start.y + (int32_t)std::lround(2 * k * ny)});
    static int redraws;
    redraws = 0;
    redrawRouteObserver = [](const char*) { ++redraws; };
    dragInView(path);
    pumpUntil([] { return redraws >= 1; }, 5000);
    redrawRouteObserver = nullptr;
    pumpFor(50);

    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(ViewState.orientation[i][j], mainBefore[i][j]) << "main " << i << j;
    const double (*turned)[3] = secondaryViewState.orientation;
    // The angles are kept in tenths of a degree, so the directions hold within 2e-3.
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(turned[0][j], mainBefore[0][j], 2e-3) << "model x keeps its direction";
    double change = 0;
    for (int j = 0; j < 3; ++j) change = std::max(change, std::fabs(turned[1][j] - mainBefore[1][j]));
    EXPECT_GT(change, 0.005) << "the teaching view turned";
    // Still a rotation: orthonormal rows.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            double dot = 0;
            for (int j = 0; j < 3; ++j) dot += turned[i][j] * turned[k][j];
            EXPECT_NEAR(dot, i == k ? 1.0 : 0.0, 1e-9) << i << k;
        }
    // Seen through the turned orientation at the main view's scale and place, the edge
    // passes within a few pixels of where the pointer was let go.
    std::copy(&turned[0][0], &turned[0][0] + 9, &ViewState.orientation[0][0]);
    updateScaledViewMatrix();
    pa = pixelOf(a[0], a[1], a[2]), pb = pixelOf(b[0], b[1], b[2]);
    std::copy(&mainBefore[0][0], &mainBefore[0][0] + 9, &ViewState.orientation[0][0]);
    updateScaledViewMatrix();
    PixelPoint end = path.back();
    double ex = pb.x - pa.x, ey = pb.y - pa.y;
    double distance = std::fabs(ex * (end.y - pa.y) - ey * (end.x - pa.x)) / std::sqrt(ex * ex + ey * ey);
    EXPECT_LT(distance, 3.5);
    capture("edge-drag-teaching.png");
}

// A right drag from the trackball pad into the view leaves a copy of the cube floating
// where the button comes up, its axes running on beyond the cube (the X axis, at zero
// angles, from 16 to 32 px right of the centre, 16 px down); full redraws keep it, and a
// drag that ends outside the view hides it.
TEST_F(SolidView, ARightDragFromTheTrackballPadLeavesTheCubeFloatingInTheView) {
    openBlocks({{{0, 0, 0}, 1}}, "floating-cube-brick.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    PixelRect pad;
    getClientRect(trackballPad, &pad);
    PixelPoint c{(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2};
    const PixelPoint drop{80, 80};
    const ColorRef white = rgbColor(255, 255, 255), black = rgbColor(0, 0, 0);
    ASSERT_EQ(Picture::of(ViewCanvas.dc).at(drop.x + 24, drop.y + 16), white);

    simulateMousePress(trackballPad, c.x, c.y, simulatedRight);
    simulateMouseMove(currentViewWindow, 60, 60, simulatedRight);
    simulateMouseMove(currentViewWindow, drop.x, drop.y, simulatedRight);
    simulateMouseRelease(currentViewWindow, drop.x, drop.y, simulatedRight);
    pumpUntil([] { return floatingCubeShown != 0; }, 3000);
    ASSERT_EQ(floatingCubeShown, 1);
    EXPECT_EQ(floatingCubePosition.x, drop.x);
    EXPECT_EQ(floatingCubePosition.y, drop.y);
    pumpFor(50);
    Picture placed = capture("floating-cube.png");
    EXPECT_EQ(placed.at(drop.x + 24, drop.y + 16), black) << "the X axis beyond the cube";
    EXPECT_EQ(windowPicture(currentViewWindow).at(drop.x + 24, drop.y + 16), black);

    turnWheelInView(600, 500, 120);
    pumpFor(50);
    EXPECT_EQ(Picture::of(ViewCanvas.dc).at(drop.x + 24, drop.y + 16), black) << "after a full redraw";

    simulateMousePress(trackballPad, c.x, c.y, simulatedRight);
    simulateMouseMove(trackballPad, c.x + 5, c.y, simulatedRight);
    simulateMouseRelease(trackballPad, c.x + 5, c.y, simulatedRight);
    pumpUntil([] { return floatingCubeShown == 0; }, 3000);
    EXPECT_EQ(floatingCubeShown, 0);
    redrawGraphicView(-1, false, false);
    pumpFor(50);
    EXPECT_EQ(Picture::of(ViewCanvas.dc).at(drop.x + 24, drop.y + 16), white);
}

// "Instant Update" (on for a new model) draws the whole view at every step of a trackball
// drag; switched off in the Graphic menu, only the end of the drag draws it (the steps
// sketch the curves in exclusive-or).
TEST_F(SolidView, InstantUpdateDrawsTheViewAtEveryStepOfATrackballDrag) {
    openBlocks({{{0, 0, 0}, 1}}, "instant-update-brick.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    PixelRect pad;
    getClientRect(trackballPad, &pad);
    PixelPoint c{(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2};
    static int redraws;
    redrawRouteObserver = [](const char*) { ++redraws; };
    auto drag = [&] {
        redraws = 0;
        simulateMousePress(trackballPad, c.x, c.y);
        for (int dx : {4, 8, 12}) simulateMouseMove(trackballPad, c.x + dx, c.y, simulatedLeft);
        simulateMouseRelease(trackballPad, c.x + 12, c.y);
    };
    ASSERT_EQ(DisplayFlags[flagInstantUpdate], 1);
    drag();
    pumpUntil([] { return redraws >= 2; }, 5000);
    pumpFor(150);
    EXPECT_GE(redraws, 2) << "the steps and the end";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Instant Update"));
    pumpFor(50);
    ASSERT_EQ(DisplayFlags[flagInstantUpdate], 0);
    drag();
    pumpUntil([] { return redraws >= 1; }, 5000);
    pumpFor(150);
    EXPECT_EQ(redraws, 1) << "the end only";
    redrawRouteObserver = nullptr;
}

// A middle-button drag in the view turns it the same way, with the ball laid over the
// displayed model: centred on the brick's projected centre, its radius the brick's size
// in pixels. Half that radius to the left is 30 degrees about the vertical, the other way.
TEST_F(SolidView, AMiddleButtonDragInTheViewTurnsItByATrackballOverTheModel) {
    openBlocks({{{0, 0, 0}, 1}}, "trackball-view-brick.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    ViewState.zoom *= 0.5;
    applyZoomFactor();
    updateScaledViewMatrix();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    PixelPoint c = pixelOf(0.5, 0.5, 0.5);
    // The brick is a unit cube: the ball's radius is one unit in pixels.
    int32_t ball = (int32_t)std::trunc(1.0 * ViewState.mainScale);
    ASSERT_GT(ball, 40);
    double before[3][3];
    std::copy(&ViewState.orientation[0][0], &ViewState.orientation[0][0] + 9, &before[0][0]);
    int16_t command = toolState[wordCurrentCommand];
    dragInView({c, PixelPoint{c.x - ball / 4, c.y}, PixelPoint{c.x - ball / 2, c.y}}, simulatedMiddle);
    // The start maps to (0, 0, 1), the end to (-1/2, 0, sqrt 3 / 2) when the half is exact.
    double u = -(double)(ball / 2) / ball, w = std::sqrt(1 - u * u);
    static double expected02;
    expected02 = before[0][0] * -u + before[0][2] * w;
    pumpUntil([] { return std::fabs(ViewState.orientation[0][2] - expected02) < 2e-3; }, 5000);
    pumpFor(50);
    const double turn[3][3] = {{w, 0, -u}, {0, 1, 0}, {u, 0, w}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double expected = 0;
            for (int k = 0; k < 3; ++k) expected += before[i][k] * turn[k][j];
            EXPECT_NEAR(ViewState.orientation[i][j], expected, 2e-3) << i << j;
        }
    EXPECT_EQ(toolState[wordCurrentCommand], command) << "the command word comes back";
    // The picture is the turned brick: the middle of its edge from (1, 0, 1) to (1, 1, 1)
    // is drawn where the turned view puts it.
    double middle[3] = {1, 0.5, 1}, at[3];
    projectPointToScreen(middle, at, 2);
    Picture turned = capture("trackball-view-turned.png");
    PixelRect r;
    getClientRect(currentViewWindow, &r);
    ASSERT_TRUE(at[0] > r.left + 2 && at[0] < r.right - 2 && at[1] > r.top + 2 && at[1] < r.bottom - 2);
    bool drawn = false;
    for (int dx = -1; dx <= 1; ++dx) drawn = drawn || turned.at((int32_t)at[0] + dx, (int32_t)at[1]) != rgbColor(255, 255, 255);
    EXPECT_TRUE(drawn);
}

// Two bricks side by side that share the side between them. While the surface tool is
// current its Select menu stands in the bar: "Intra Surface Only" picks the shared side
// behind the outer ones, "Any Surface" the outer side in front of it.
TEST_F(SolidView, TheSurfaceToolsSelectMenuPicksTheSideBetweenTwoVolumes) {
    SurfaceMesh* between = openBricksSharingASide();
    ASSERT_NE(between, nullptr);
    openGlOn = 0;
    turnTo(20, 50, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);

    EXPECT_EQ(findMenuBarEntry(mainFrameWindow, "Select"), -1);
    chooseTool(toolSelectSurfaceMesh);
    ASSERT_GE(findMenuBarEntry(mainFrameWindow, "Select"), 0);
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Select", "Any Surface") & menuEntryChecked);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Intra Surface Only"));
    pumpFor(50);
    EXPECT_EQ(intraSurfacesOnly, 1);
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Select", "Intra Surface Only") & menuEntryChecked);
    PixelPoint p = pixelOf(1, 0.4, 0.6);
    clickInView(p.x, p.y);
    int32_t count = 0;
    countSelectedSurfaces(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(between->selected, 1);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Any Surface"));
    pumpFor(50);
    EXPECT_EQ(intraSurfacesOnly, 0);
    clickInView(p.x, p.y);
    countSelectedSurfaces(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(between->selected, 0);
    // Leaving the tool takes its menu out of the bar.
    chooseTool(toolSelectNode);
    EXPECT_EQ(findMenuBarEntry(mainFrameWindow, "Select"), -1);
}

// The surface filter is chosen for the model at hand: after "Intra Surface Only" for two
// bricks sharing a side, the block opened next by File > Open... has its Select menu on
// "Any Surface", and the element tool picks its outer side under a click.
TEST_F(SolidView, TheNextModelOpenedPicksAnySurfaceWhateverFilterTheLastOneHad) {
    openBlocks({{{0, 0, 0}, 1}}, "filter-next-block.mtr");
    ASSERT_FALSE(HasFatalFailure());
    const std::string next = testSettingsFolder() + "/filter-next-block.mtr";
    ASSERT_NE(openBricksSharingASide(), nullptr);
    openGlOn = 0;
    chooseTool(toolSelectSurfaceMesh);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Intra Surface Only"));
    pumpFor(50);
    ASSERT_EQ(intraSurfacesOnly, 1);
    chooseTool(toolSelectNode);
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(next, "filter-next-block.mtr"));
    }
    pumpFor(50);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    chooseTool(toolSelectSurfaceMesh);
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Select", "Any Surface") & menuEntryChecked);
    EXPECT_FALSE(menuItemState(mainFrameWindow, "Select", "Intra Surface Only") & menuEntryChecked);
    EXPECT_EQ(intraSurfacesOnly, 0);
    EXPECT_EQ(outerSurfacesOnly, 0);
    chooseTool(toolSelectSurfaceElement);
    Element* side = modelTables.volumeMeshTable[0]->surfaces[1]->elements[0];
    PixelPoint p = pixelOf(0.3, 0.6, 0);
    clickInView(p.x, p.y);
    EXPECT_EQ(side->selected, 1);
    saveScreenshot(mainFrameWindow, "next-model-any-surface");
    chooseTool(toolSelectNode);
}

// The side between two bricks has no faces in the OpenGL hidden-line picture (it lies
// inside the solid): picked with "Intra Surface Only", its own outline is drawn into the
// picture, in the highlight pen where the seam shows and hidden behind the block elsewhere.
TEST_F(SolidView, InOpenGlHiddenLinesTheSideInsideTheSolidShowsWhereItsSeamShows) {
    SurfaceMesh* between = openBricksSharingASide();
    ASSERT_NE(between, nullptr);
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(20, 50, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    chooseTool(toolSelectSurfaceMesh);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Intra Surface Only"));
    pumpFor(50);
    // The seam's four edges at x = 1, by the depth of their middles.
    const double middles[4][3] = {{1, 0.5, 0}, {1, 1, 0.5}, {1, 0.5, 1}, {1, 0, 0.5}};
    int nearest = 0, farthest = 0;
    double nearDepth = -1e29, farDepth = 1e29;
    for (int k = 0; k < 4; ++k) {
        double q[3];
        projectPointToScreen(middles[k], q, 3);
        if (q[2] > nearDepth) nearDepth = q[2], nearest = k;
        if (q[2] < farDepth) farDepth = q[2], farthest = k;
    }
    auto at = [&](int k) { return pixelOf(middles[k][0], middles[k][1], middles[k][2]); };
    EXPECT_FALSE(blueNear(windowPicture(currentViewWindow), at(nearest)));
    PixelPoint p = pixelOf(1, 0.4, 0.6);
    clickInView(p.x, p.y);
    ASSERT_EQ(between->selected, 1);
    Picture lit = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("opengl-hidden-inner-side-highlight.png").c_str());
    EXPECT_TRUE(blueNear(lit, at(nearest))) << "the seam on the sides toward the viewer";
    EXPECT_FALSE(blueNear(lit, at(farthest))) << "the seam behind the block";
}

// While an element tool is current its Select menu stands in the bar, once: it changes
// the pick kind by changing the element tool, shows element or node numbers that stay
// and leaves the bar with the tool.
TEST_F(SolidView, TheElementToolsSelectMenuChangesThePickKindAndLeavesWithTheTool) {
    openBlocks({{{0, 0, 0}, 1}}, "brick-element-kinds.mtr");
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    VolumeMesh* block = modelTables.volumeMeshTable[0];
    Element* topSide = block->surfaces[1]->elements[0];
    Element* brick = block->elements[0];
    PixelPoint p = pixelOf(0.3, 0.6, 0);
    MenuRef bar = getWindowMenu(mainFrameWindow);
    // The node tool brings no menu of its own (the drawing tools' Line menu goes with it).
    chooseTool(toolSelectNode);
    int32_t entries = getMenuEntryCount(bar);

    EXPECT_EQ(findMenuBarEntry(mainFrameWindow, "Select"), -1);
    chooseTool(toolSelectSurfaceElement);
    ASSERT_GE(findMenuBarEntry(mainFrameWindow, "Select"), 0);
    EXPECT_EQ(getMenuEntryCount(bar), entries + 1);
    pumpFor(30);
    const Picture plain = windowPicture(currentViewWindow);
    clickInView(p.x, p.y);
    ASSERT_EQ(topSide->selected, 1);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Select Volume Elem."));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectVolumeElement);
    EXPECT_EQ(pickState.pickKind, modelVolume);
    EXPECT_EQ(pickState.highlightKind, highlightSolidElements);
    EXPECT_EQ(topSide->selected, 0);
    EXPECT_EQ(getMenuEntryCount(bar), entries + 1);

    // The kind already chosen changes nothing, not even the selection.
    clickInView(p.x, p.y);
    ASSERT_EQ(brick->selected, 1);
    saveScreenshot(mainFrameWindow, "element-tool-select-menu");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Select Volume Elem."));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectVolumeElement);
    EXPECT_EQ(brick->selected, 1);

    // The selection is cleared and the numbers stay through the paint after the menu
    // closes and through a redraw: element numbers red, node numbers blue.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Show element number"));
    pumpFor(50);
    EXPECT_EQ(brick->selected, 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectVolumeElement);
    EXPECT_EQ(numbersShown, 1);
    EXPECT_GT(windowPicture(currentViewWindow).countOfHue(0), plain.countOfHue(0));
    saveScreenshot(mainFrameWindow, "element-tool-element-numbers");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Show node number"));
    pumpFor(50);
    Picture nodeNumbers = windowPicture(currentViewWindow);
    EXPECT_EQ(nodeNumbers.countOfHue(0), plain.countOfHue(0));
    EXPECT_GT(nodeNumbers.countOfHue(2), plain.countOfHue(2));
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_GT(windowPicture(currentViewWindow).countOfHue(2), plain.countOfHue(2));
    saveScreenshot(mainFrameWindow, "element-tool-node-numbers");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Select", "Select Line Elem."));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectLineElement);
    EXPECT_EQ(pickState.highlightKind, highlightLineElements);
    EXPECT_EQ(numbersShown, 0);

    chooseTool(toolSelectNode);
    EXPECT_EQ(findMenuBarEntry(mainFrameWindow, "Select"), -1);
    EXPECT_EQ(getMenuEntryCount(bar), entries);
}

// A number typed into the bar selects that surface or volume: without Shift alone, even
// when the number is refused; the bar shows the number, the tip stands at the centre of
// the object's nodes, and the volume is outlined where its edges lie.
TEST_F(SolidView, ANumberTypedInTheBarSelectsThatSurfaceOrVolume) {
    openBlocks({{{0, 0, 0}, 1}, {{1, 0, 0}, 1}}, "typed-number-bricks.mtr");
    openGlOn = 0;
    turnTo(20, 50, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    uint8_t tipWas = showObjectTip;
    showObjectTip = 1;
    auto selectedSurfaces = [] {
        std::vector<int32_t> numbers;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (modelTables.surfaceMeshTable[s]->selected) numbers.push_back(s + 1);
        return numbers;
    };

    chooseTool(toolSelectSurfaceMesh);
    PixelPoint top = pixelOf(0.5, 0.5, 1);
    clickInView(top.x, top.y);
    ASSERT_EQ(selectedSurfaces().size(), 1u);
    // With Shift the number's surface flips; the bar shows a number only for one surface.
    // A plain Return after a Shift one is read without Shift.
    struct Case {
        const char* typed;
        uint32_t modifiers;
        std::vector<int32_t> selected;
        const char* notice;
    } cases[] = {{"3", 0, {3}, ""},
                 {"99", 0, {}, "Invalid surface number!"},
                 {"4", 0, {4}, ""},
                 {"3", simulatedShift, {3, 4}, ""},
                 {"4", simulatedShift, {3}, ""},
                 {"4", 0, {4}, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.modifiers ? " with Shift" : ""));
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(enterInCoordinateBarField(firstValueField, c.typed, c.modifiers));
        EXPECT_EQ(selectedSurfaces(), c.selected);
        EXPECT_EQ(coordinateBar.coordinateSingleValue[0], c.selected.size() == 1 ? c.selected[0] : 0);
        ASSERT_EQ(boxes.boxes().size(), c.notice[0] ? 1u : 0u);
        if (c.notice[0]) {
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        }
    }

    // The second brick, x from 1 to 2: its nodes' centre (1.5, 0.5, 0.5) carries the tip.
    chooseTool(toolSelectVolumeMesh);
    PixelPoint nearEdge = pixelOf(2, 0.5, 0), farEdge = pixelOf(0, 0.5, 0);
    ASSERT_TRUE(enterInCoordinateBarField(firstValueField, "2"));
    EXPECT_EQ(modelTables.volumeMeshTable[0]->selected, 0);
    EXPECT_EQ(modelTables.volumeMeshTable[1]->selected, 1);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[0], 2);
    PixelPoint centre = pixelOf(1.5, 0.5, 0.5);
    EXPECT_EQ(objectTipRect.left, centre.x);
    EXPECT_EQ(objectTipRect.top, centre.y);
    Picture picture = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("typed-volume-number.png").c_str());
    EXPECT_TRUE(blueNear(picture, nearEdge)) << "an edge of the second brick";
    EXPECT_FALSE(blueNear(picture, farEdge)) << "an edge of the first brick only";
    showObjectTip = tipWas;
}

// A shell set in the solid model is given to the side between two bricks: the property
// window's "Select intra surfaces" box (or its Assign item) makes the surface tool take
// that side behind the outer ones. Interface sets switch it on themselves; it is offered
// for shells and interfaces only and goes off with the window.
TEST_F(SolidView, ThePropertyWindowGivesAShellSetToTheSideBetweenTwoVolumes) {
    SurfaceMesh* between = openBricksSharingASide();
    ASSERT_NE(between, nullptr);
    openGlOn = 0;
    turnTo(20, 50, 0);
    // Drawn smaller, clear of the tool window at the right of the view.
    turnWheelInView(150, 400, -120);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    auto menuState = [] { return menuItemState(mainFrameWindow, "Assign", "Select intra surfaces"); };
    auto boxEnabled = [](WindowRef w) { return isWindowEnabled(getDialogItem(w, 25)); };

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(150);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    // A solid set: the box is there but not offered.
    ASSERT_EQ(currentPropertySet->elementType, elementSolid);
    EXPECT_FALSE(boxEnabled(window));
    EXPECT_FALSE(isCheckBoxChecked(window, 25));
    EXPECT_TRUE(menuState() & menuEntryGrayed);

    // A new set made a shell ("Plane / Surface" in a solid model).
    ASSERT_TRUE(clickDialogItem(window, 1));
    pumpFor(150);
    ASSERT_TRUE(chooseComboEntryByKeys(window, 11, "Plane / Surface"));
    pumpFor(150);
    PropertySet* shell = currentPropertySet;
    ASSERT_EQ(shell->elementType, elementShell);
    EXPECT_TRUE(boxEnabled(window));
    EXPECT_FALSE(isCheckBoxChecked(window, 25));
    EXPECT_FALSE(menuState() & (menuEntryGrayed | menuEntryChecked));
    EXPECT_EQ(intraSurfacesOnly, 0);

    ASSERT_TRUE(clickDialogItem(window, 25));
    pumpFor(150);
    EXPECT_TRUE(isCheckBoxChecked(window, 25));
    EXPECT_EQ(intraSurfacesOnly, 1);
    EXPECT_TRUE(menuState() & menuEntryChecked);
    chooseTool(toolSelectSurfaceMesh);
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Select", "Intra Surface Only") & menuEntryChecked);
    PixelPoint p = pixelOf(1, 0.4, 0.6);
    clickInView(p.x, p.y);
    int32_t count = 0;
    countSelectedSurfaces(&count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(between->selected, 1);
    ASSERT_TRUE(clickDialogItem(window, attributeAssign));
    pumpFor(150);
    saveWindowImage(currentViewWindow, testArtifactPath("shell-on-inner-side.png").c_str());
    // The current set's side is outlined in purple; the far outer edge is not.
    auto purpleNear = [](const Picture& picture, PixelPoint q) { return picture.near(q.x, q.y, 1, rgbColor(191, 0, 191)); };
    Picture drawn = windowPicture(currentViewWindow);
    EXPECT_TRUE(purpleNear(drawn, pixelOf(1, 0.5, 1)));
    EXPECT_FALSE(purpleNear(drawn, pixelOf(2, 0.5, 1)));
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            EXPECT_EQ(surface->elements[e]->propertySet == shell, surface == between) << "surface " << s;
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        EXPECT_EQ(modelTables.volumeMeshTable[v]->elements[0]->propertySet->elementType, elementSolid);

    // The Assign item takes the switch off again, and the box follows.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Select intra surfaces"));
    pumpFor(150);
    EXPECT_EQ(intraSurfacesOnly, 0);
    EXPECT_FALSE(isCheckBoxChecked(window, 25));
    EXPECT_FALSE(menuState() & menuEntryChecked);
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Select", "Any Surface") & menuEntryChecked);

    // An interface between volumes is only given to inner sides: its set switches it on.
    ASSERT_TRUE(clickDialogItem(window, 1));
    pumpFor(150);
    ASSERT_TRUE(chooseComboEntryByKeys(window, 11, "Volume Interface"));
    pumpFor(150);
    ASSERT_EQ(currentPropertySet->elementType, elementVolumeInterface);
    EXPECT_EQ(intraSurfacesOnly, 1);
    EXPECT_TRUE(isCheckBoxChecked(window, 25));
    EXPECT_TRUE(menuState() & menuEntryChecked);

    // Another command closes the window and the surface tool takes any surface again.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Boundary Condition (Structure)"));
    pumpFor(150);
    EXPECT_EQ(elementPropertyWindow, nullptr);
    EXPECT_EQ(intraSurfacesOnly, 0);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
}

// Bucket mode with a solid set: a click on a volume pours the set over it and over the
// unassigned volumes that share an element face with it, not over one apart; the current
// set's volumes are outlined in purple.
TEST_F(SolidView, TheBucketPoursASolidSetOverVolumesJoinedByAFace) {
    openJoinedBricks("joined-bricks.mtr");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(150);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    // A new set, so that the outer sides' set is drawn pink.
    ASSERT_TRUE(clickDialogItem(window, 1));
    pumpFor(150);
    PropertySet* set = currentPropertySet;
    ASSERT_EQ(set->elementType, elementSolid);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
    ASSERT_TRUE(clickDialogItem(window, 106));
    pumpFor(100);
    ASSERT_EQ(bucketMode, 1);

    PixelPoint p = pixelOf(0.5, 0.5, 1);
    clickInView(p.x, p.y);
    pumpFor(100);
    const VolumeMesh* const* volumes = modelTables.volumeMeshTable;
    EXPECT_EQ(volumes[0]->elements[0]->propertySet, set);
    EXPECT_EQ(volumes[1]->elements[0]->propertySet, set);
    EXPECT_EQ(volumes[2]->elements[0]->propertySet, nullptr);
    saveWindowImage(currentViewWindow, testArtifactPath("bucket-over-joined-volumes.png").c_str());
    auto purpleNear = [](const Picture& picture, PixelPoint q) { return picture.near(q.x, q.y, 1, rgbColor(191, 0, 191)); };
    Picture drawn = windowPicture(currentViewWindow);
    EXPECT_TRUE(purpleNear(drawn, pixelOf(1.5, 0, 1))) << "the filled neighbour's top front edge";
    EXPECT_FALSE(purpleNear(drawn, pixelOf(3, 0, 1))) << "the brick apart";
    leaveCurrentCommand(commandNone);
    pumpFor(100);
}

// Bucket mode in the load window: a click on a volume loads that volume only (loads do
// not pour over neighbours), a kind a volume cannot carry is refused as the Assign button
// refuses it, and the body force reaches the nodes as an eighth of its total at each
// corner of the unit brick (no property set: unit weight 1).
TEST_F(SolidView, TheLoadWindowsBucketLoadsTheClickedVolumeOnly) {
    openJoinedBricks("joined-bricks-loaded.mtr");
    AnsweredMessageBoxes boxes(answerOk);
    auto lastBox = [&boxes]() { return boxes.boxes().empty() ? std::string() : boxes.boxes().back().text; };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Load Condition"));
    pumpFor(150);
    WindowRef window = loadConditionPanel;
    ASSERT_NE(window, nullptr);
    LoadSet* set = attributeSetTables.currentLoadSet;
    ASSERT_EQ(set->loadKind, loadNodalForce);
    selectTool(toolSelectVolumeMesh);
    pumpFor(50);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Bucket Mode"));
    pumpFor(100);
    ASSERT_EQ(bucketMode, 1);
    const VolumeMesh* const* volumes = modelTables.volumeMeshTable;
    PixelPoint first = pixelOf(0.5, 0.5, 1), second = pixelOf(1.5, 0.5, 1);

    // A nodal force on a volume: refused, nothing stored.
    clickInView(first.x, first.y);
    pumpFor(100);
    EXPECT_EQ(lastBox(), "Incompatible load assignment!");
    EXPECT_EQ(set->objectCount, 0);

    ASSERT_TRUE(chooseComboEntryByKeys(window, loadKindList, "Body Force"));
    pumpFor(100);
    ASSERT_EQ(set->loadKind, loadBodyForce);
    const double b = set->values[0];
    EXPECT_DOUBLE_EQ(b, -modelFileState.gravityAcceleration);
    const int axis = analysisSettings.gravityDirection;
    selectTool(toolSelectVolumeMesh);
    pumpFor(50);
    if (!bucketMode) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Bucket Mode"));
    }
    pumpFor(50);
    clickInView(first.x, first.y);
    pumpFor(100);
    ASSERT_EQ(set->objectCount, 1);
    EXPECT_EQ(set->objectKind, loadObjectVolumes);
    EXPECT_EQ(set->objects[0], volumes[0]);
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(volumes[v]->selected) << v;

    auto forceOn = [axis](const Node* node) { return node->loadSlots[axis]; };
    auto checkForces = [&](int loaded) {
        clearNodalLoads();
        computeNodalLoads(0);
        double total = 0.0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            double x = node->coordinates[0];
            // Brick k spans x from k to k + 1; the shared face at x = 1 takes from both.
            int carriers = 0;
            for (int k = 0; k < loaded; ++k) carriers += x > k - 1e-9 && x < k + 1 + 1e-9;
            EXPECT_NEAR(forceOn(node), carriers * b / 8, 1e-12) << "node at x " << x;
            total += forceOn(node);
        }
        EXPECT_NEAR(total, loaded * b, 1e-12);
    };
    checkForces(1);

    // A second click adds the neighbour to the same set.
    clickInView(second.x, second.y);
    pumpFor(100);
    ASSERT_EQ(set->objectCount, 2);
    EXPECT_EQ(set->objects[1], volumes[1]);
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);
    checkForces(2);
    saveWindowImage(currentViewWindow, testArtifactPath("bucket-body-force-on-volumes.png").c_str());
    leaveCurrentCommand(commandNone);
    pumpFor(100);
}

// Hidden surfaces keep their selection through the clear of what the user sees.
TEST_F(SolidView, ClearingWhatIsShownKeepsHiddenSurfacesSelectedClearingFlagsDoesNot) {
    openBlocks({{{0, 0, 0}, 1}}, "one-brick.mtr");
    chooseTool(toolSelectSurfaceMesh);
    sendMessage(mainFrameWindow, msgCommand, 219, 0);   // Edit > Select All
    pumpFor(30);
    int32_t count = 0;
    countSelectedSurfaces(&count);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(selectionState.undoAvailable, 1);
    SurfaceMesh* hidden = modelTables.surfaceMeshTable[0];
    hidden->shown = 0;
    clearAllSelections();
    countSelectedSurfaces(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(hidden->selected, 1);
    EXPECT_EQ(hidden->previousSelected, 0);
    // What the clear took is brought back for the next command; the hidden one had
    // nothing saved.
    restorePreviousSurfaceSelection();
    collectSelectedSurfaces();
    EXPECT_EQ(selectionState.pickedSurfaceCount, 5);
    EXPECT_EQ(selectionState.pickedSurfaceSavedCount, 5);
    hidden->selected = 1;
    clearAllSelectionFlags();
    countSelectedSurfaces(&count);
    EXPECT_EQ(count, 0);
    hidden->shown = 1;
}

// Two bricks side by side, turned, through OpenGL in the hidden-line pictures the user
// chooses from the Graphic menu. The three edges at the corner farthest from the viewer
// lie behind the block: sampled all along (away from every other edge's projection) they
// are background under "Hidden Removed" and "Outline", and 70 % white over the edge
// colour under "Hidden Removed With Back".
// Graphic > "Hidden Removed" through OpenGL on two bricks seen face on: the edges are one
// pixel wide, and two where the pixel format has no stencil bits.
TEST_F(SolidView, WithoutStencilBitsTheOpenGlHiddenLineEdgesAreTwoPixelsWide) {
    openBlocks({{{0, 0, 0}, 2}}, "stencil-bits.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    ASSERT_GT(stencilBitCount, 0);
    const int32_t bits = stencilBitCount;
    turnTo(0, 0, 0);
    const ColorRef white = rgbColor(255, 255, 255);
    struct Case {
        int32_t stencilBits, width;
    };
    for (const Case& c : {Case{bits, 1}, Case{0, 2}}) {
        SCOPED_TRACE(c.stencilBits);
        stencilBitCount = c.stencilBits;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
        pumpFor(50);
        ASSERT_EQ(DisplayMode, displayHiddenLines);
        Picture picture = capture("stencil-bits-" + std::to_string(c.stencilBits) + ".png");
        // Across the bottom and top sides (y = 0, 1) at columns along them, and across the
        // sides x = 0, 1, 2 at rows along them: the ink within 4 pixels of each.
        for (int i = 1; i < 10; ++i) {
            const double along = 0.2 * i;
            for (double y : {0.0, 1.0}) {
                if (i == 5) continue;   // where the side x = 1 meets them
                double at[3] = {along, y, 1}, s[3];
                projectPointToScreen(at, s, 3);
                int32_t ink = 0;
                for (int32_t d = -4; d <= 4; ++d) ink += picture.at((int32_t)s[0], (int32_t)s[1] + d) != white;
                EXPECT_EQ(ink, c.width) << "x " << along << ", y " << y;
            }
            for (double x : {0.0, 1.0, 2.0}) {
                double at[3] = {x, 0.1 * i, 1}, s[3];
                projectPointToScreen(at, s, 3);
                int32_t ink = 0;
                for (int32_t d = -4; d <= 4; ++d) ink += picture.at((int32_t)s[0] + d, (int32_t)s[1]) != white;
                EXPECT_EQ(ink, c.width) << "x " << x << ", y " << 0.1 * i;
            }
        }
    }
    stencilBitCount = bits;
}

TEST_F(SolidView, HiddenLinePicturesHideVeilOrLeaveOutTheEdgesTheyShould) {
    openBlocks({{{0, 0, 0}, 2}}, "two-bricks.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(30, 40, 0);
    ColorRef white = rgbColor(255, 255, 255);

    // The corner farthest from the viewer.
    const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    int far = 0;
    double farDepth = 1e29;
    for (int c = 0; c < 8; ++c) {
        double s[3];
        projectPointToScreen(corners[c], s, 3);
        if (s[2] < farDepth) {
            farDepth = s[2];
            far = c;
        }
    }
    // Every edge of the two bricks: the block's twelve and the four of the square between them.
    struct Edge {
        std::array<double, 3> a, b;
    };
    std::vector<Edge> edges;
    for (int c = 0; c < 8; ++c)
        for (int d = c + 1; d < 8; ++d) {
            int differ = 0;
            for (int k = 0; k < 3; ++k) differ += corners[c][k] != corners[d][k];
            if (differ == 1)
                edges.push_back({{corners[c][0], corners[c][1], corners[c][2]}, {corners[d][0], corners[d][1], corners[d][2]}});
        }
    const double square[4][3] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}};
    for (int i = 0; i < 4; ++i)
        edges.push_back({{square[i][0], square[i][1], square[i][2]},
                         {square[(i + 1) % 4][0], square[(i + 1) % 4][1], square[(i + 1) % 4][2]}});
    auto pixelOf = [](const std::array<double, 3>& p) {
        double s[3];
        projectPointToScreen(p.data(), s, 3);
        return std::array<double, 2>{s[0], s[1]};
    };
    auto distanceToSegment = [](const std::array<double, 2>& q, const std::array<double, 2>& u, const std::array<double, 2>& v) {
        double dx = v[0] - u[0], dy = v[1] - u[1], length = dx * dx + dy * dy;
        double t = length > 0 ? std::clamp(((q[0] - u[0]) * dx + (q[1] - u[1]) * dy) / length, 0.0, 1.0) : 0.0;
        return std::hypot(q[0] - u[0] - t * dx, q[1] - u[1] - t * dy);
    };
    const std::array<double, 3> farCorner = {corners[far][0], corners[far][1], corners[far][2]};
    auto isFarEdge = [&](const Edge& e) { return e.a == farCorner || e.b == farCorner; };
    // Samples along the far edges more than 3 pixels from every other edge.
    std::vector<PixelPoint> hidden;
    for (const Edge& e : edges) {
        if (!isFarEdge(e)) continue;
        for (int i = 1; i < 40; ++i) {
            std::array<double, 3> p;
            for (int k = 0; k < 3; ++k) p[(size_t)k] = e.a[(size_t)k] + (e.b[(size_t)k] - e.a[(size_t)k]) * i / 40.0;
            std::array<double, 2> q = pixelOf(p);
            bool clear = true;
            for (const Edge& other : edges)
                if (!isFarEdge(other) && distanceToSegment(q, pixelOf(other.a), pixelOf(other.b)) <= 3) clear = false;
            if (clear) hidden.push_back(PixelPoint{(int32_t)q[0], (int32_t)q[1]});
        }
    }
    ASSERT_GT(hidden.size(), 40u);
    // The edge between the bricks on the side nearest the viewer: x = 1 on the face
    // y = 0 or y = 1, whichever is nearer, halfway up.
    double f0[3] = {1, 0, 0.5}, f1[3] = {1, 1, 0.5}, s0[3], s1[3];
    projectPointToScreen(f0, s0, 3);
    projectPointToScreen(f1, s1, 3);
    const double* inner = s0[2] > s1[2] ? s0 : s1;
    int32_t ix = (int32_t)inner[0], iy = (int32_t)inner[1];

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayHiddenLines);
    Picture removed = capture("hidden-removed.png");
    int32_t shown = 0;
    for (const PixelPoint& h : hidden) shown += removed.at(h.x, h.y) != white;
    EXPECT_EQ(shown, 0) << "of " << hidden.size() << " back edge pixels";
    bool innerDrawn = false;
    for (int dx = -1; dx <= 1; ++dx) innerDrawn = innerDrawn || removed.at(ix + dx, iy) != white;
    EXPECT_TRUE(innerDrawn) << "the edge between the bricks shows";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed With Back"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayHiddenWithBack);
    Picture veiled = capture("hidden-removed-with-back.png");
    // 70 % white over the edge colour beneath: black, or the grey the faces outline in,
    // as the near edge between the bricks shows it.
    uint16_t er, eg, eb;
    splitColorRef(veiled.at(ix, iy) != white ? veiled.at(ix, iy) : veiled.at(ix + 1, iy), &er, &eg, &eb);
    auto veil = [](double under) { return 0.7 * 255 + 0.3 * under; };
    auto isVeiled = [&](ColorRef c) {
        uint16_t r, g, bl;
        splitColorRef(c, &r, &g, &bl);
        bool overBlack = std::fabs(r - veil(0)) <= 2 && std::fabs(g - veil(0)) <= 2 && std::fabs(bl - veil(0)) <= 2;
        bool overEdge = std::fabs(r - veil(er)) <= 2 && std::fabs(g - veil(eg)) <= 2 && std::fabs(bl - veil(eb)) <= 2;
        return overBlack || overEdge;
    };
    // A line may fall on either pixel of a rounding: the sample or one beside it is veiled.
    int32_t unveiled = 0;
    for (const PixelPoint& h : hidden) {
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) found = isVeiled(veiled.at(h.x + dx, h.y + dy));
        unveiled += !found;
    }
    EXPECT_EQ(unveiled, 0) << "of " << hidden.size() << " back edge pixels; edge colour " << er << "," << eg << "," << eb;

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Outline"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayOutline);
    Picture outline = capture("hidden-outline.png");
    shown = 0;
    for (const PixelPoint& h : hidden) shown += outline.at(h.x, h.y) != white;
    EXPECT_EQ(shown, 0) << "of " << hidden.size() << " back edge pixels";
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(outline.at(ix + dx, iy), white) << "no edge between the bricks";
    // The block's own outline is there: the near vertical edge at x = 0 or 2, halfway up.
    double e0[3] = {0, inner == s0 ? 0.0 : 1.0, 0.5}, se[3];
    projectPointToScreen(e0, se, 3);
    EXPECT_TRUE(outline.near((int32_t)se[0], (int32_t)se[1], 1, outline.at((int32_t)se[0], (int32_t)se[1])) &&
                (outline.at((int32_t)se[0], (int32_t)se[1]) != white ||
                 outline.at((int32_t)se[0] + 1, (int32_t)se[1]) != white ||
                 outline.at((int32_t)se[0] - 1, (int32_t)se[1]) != white));
}


// With the XY plane of the grid shown from the tool bar, the hidden-line pictures (OpenGL
// and software) and the OpenGL shaded picture of the turned brick block while modelling
// have the grid: pixels change against the picture without it where the plane's rectangle
// of the grid box projects, corners projected here.
TEST_F(SolidView, TheHiddenLineAndShadedPicturesDrawTheShownGridPlane) {
    openBlocks({{{0, 0, 0}, 2}}, "bricks-on-the-grid.mtr");
    ASSERT_TRUE(glContextReady);
    struct GridBack {
        uint8_t shown = gridPlanes.gridShown;
        uint8_t planes[3] = {gridPlanes.planeShown[0], gridPlanes.planeShown[1], gridPlanes.planeShown[2]};
        double box[3][3];
        GridBack() { std::copy(&gridBox[0][0], &gridBox[0][0] + 9, &box[0][0]); }
        ~GridBack() {
            gridPlanes.gridShown = shown;
            for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = planes[k];
            std::copy(&box[0][0], &box[0][0] + 9, &gridBox[0][0]);
        }
    } back;
    // A grid range wider than the 2 x 1 x 1 block, its XY plane halfway up the block, so
    // that the plane shows beside the block in every picture.
    const double range[3][3] = {{-1, -1, -1}, {3, 2, 2}, {0, 0, 0.5}};
    std::copy(&range[0][0], &range[0][0] + 9, &gridBox[0][0]);
    struct Case {
        const char* name;
        uint8_t openGl;
        const char* item;
        int16_t mode;
    };
    const Case cases[] = {
        {"opengl-hidden-removed", 1, "Hidden Removed", displayHiddenLines},
        {"opengl-shaded", 1, "Shaded Image", displayShaded},
        {"software-hidden-removed", 0, "Hidden Removed", displayHiddenLines},
        {"software-hidden-with-back", 0, "Hidden Removed With Back", displayHiddenWithBack},
        {"software-outline", 0, "Outline", displayOutline},
    };
    turnTo(30, 40, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (openGlOn != c.openGl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        }
        pumpFor(30);
        ASSERT_EQ(openGlOn, c.openGl);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", c.item));
        pumpFor(50);
        for (int16_t k = 0; k < 3; ++k)
            if (gridPlanes.gridShown && gridPlanes.planeShown[k]) clickToolBarButton((int16_t)(31 + k));
        pumpFor(50);
        ASSERT_EQ(DisplayMode, c.mode);
        Picture without = capture(std::string(c.name) + "-without-grid.png");
        clickToolBarButton(31);
        pumpFor(50);
        ASSERT_TRUE(gridPlanes.gridShown && gridPlanes.planeShown[0]);
        ASSERT_EQ(DisplayMode, c.mode);
        Picture with = capture(std::string(c.name) + "-with-grid.png");
        // The plane z = grid origin over the grid box, projected; a pixel counts as on it
        // within 2 pixels of its outline.
        std::vector<std::array<double, 2>> quad;
        const double corners[4][2] = {{gridBox[0][0], gridBox[0][1]}, {gridBox[1][0], gridBox[0][1]},
                                      {gridBox[1][0], gridBox[1][1]}, {gridBox[0][0], gridBox[1][1]}};
        for (int i = 0; i < 4; ++i) {
            double p[3] = {corners[i][0], corners[i][1], gridBox[2][2]}, s[3];
            projectPointToScreen(p, s, 3);
            quad.push_back({s[0], s[1]});
        }
        auto onPlane = [&](int32_t x, int32_t y) { return liesInConvexPolygon(quad, x, y, 2); };
        PixelRect r;
        getWindowContentRect(&r, currentViewWindow);
        int32_t changedOnPlane = 0, changedOff = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (with.at(x, y) != without.at(x, y)) ++(onPlane(x, y) ? changedOnPlane : changedOff);
        EXPECT_GT(changedOnPlane, 200);
        EXPECT_LT(changedOff, changedOnPlane / 10) << "the grid lies inside its projected box";
        clickToolBarButton(31);
        pumpFor(50);
    }
}


// Without OpenGL the Graphic menu's hidden-line and shaded pictures come from the software
// renderer: the far edge of the turned block is hidden, its near edges drawn; the shaded
// block covers what its outline covers, and the side turned to the strongest light is
// the brightest.
TEST_F(SolidView, SoftwareHiddenLineAndShadedPicturesFromTheRenderMenu) {
    openBlocks({{{0, 0, 0}, 2}}, "software-render.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 40, 0);
    ColorRef white = rgbColor(255, 255, 255);
    const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    int far = 0, nearest = 0;
    double farDepth = 1e29, nearDepth = -1e29;
    for (int c = 0; c < 8; ++c) {
        double p[3];
        projectPointToScreen(corners[c], p, 3);
        if (p[2] < farDepth) farDepth = p[2], far = c;
        if (p[2] > nearDepth) nearDepth = p[2], nearest = c;
    }
    auto along = [&](int from, double t) {
        const double* a = corners[from];
        double b[3] = {a[0] == 0 ? 2.0 : 0.0, a[1], a[2]};
        double q[3] = {(1 - t) * a[0] + t * b[0], a[1], a[2]}, s[3];
        projectPointToScreen(q, s, 3);
        return PixelPoint{(int32_t)s[0], (int32_t)s[1]};
    };

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayHiddenLines);
    Picture hidden = capture("software-hidden-removed.png");
    PixelPoint back = along(far, 0.25), front = along(nearest, 0.25);
    EXPECT_FALSE(hidden.near(back.x, back.y, 1, rgbColor(0, 0, 0))) << "the edge behind the block";
    EXPECT_TRUE(hidden.near(front.x, front.y, 1, rgbColor(0, 0, 0))) << "the nearest edge";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayShaded);
    Picture shaded = capture("software-shaded.png");
    // Every outline pixel of the hidden-line picture lies on or beside the shaded block,
    // but for the odd pixel at the sharp tips of the sides.
    int32_t outline = hidden.width() * hidden.height() - hidden.countOf(white);
    EXPECT_LE(hidden.pixelsFarFrom(shaded, white), outline / 200);
    // The three visible sides: the brightest is the one whose normal the lights favour most.
    struct Side {
        double centre[3], normal[3];
    } sides[] = {{{1, 0.5, 1}, {0, 0, 1}}, {{1, 0.5, 0}, {0, 0, -1}}, {{1, 0, 0.5}, {0, -1, 0}},
                 {{1, 1, 0.5}, {0, 1, 0}}, {{0, 0.5, 0.5}, {-1, 0, 0}}, {{2, 0.5, 0.5}, {1, 0, 0}}};
    double bestIntensity = -1, worstIntensity = 1e29;
    int brightest = -1, darkest = -1;
    for (int i = 0; i < 6; ++i) {
        double view[3] = {0, 0, 0};
        rotateToView(sides[i].normal, view, 3);
        if (view[2] <= 0) continue;
        double I = computeLightIntensityAtPoint(view, LightSourceTable);
        if (I > bestIntensity) bestIntensity = I, brightest = i;
        if (I < worstIntensity) worstIntensity = I, darkest = i;
    }
    ASSERT_GE(brightest, 0);
    auto luminance = [&](int i) {
        double s[3];
        projectPointToScreen(sides[i].centre, s, 3);
        uint16_t r, g, b;
        splitColorRef(shaded.at((int32_t)s[0], (int32_t)s[1]), &r, &g, &b);
        EXPECT_NE(shaded.at((int32_t)s[0], (int32_t)s[1]), white) << "side " << i;
        return r + g + b;
    };
    if (bestIntensity > worstIntensity + 0.05) {
        EXPECT_GT(luminance(brightest), luminance(darkest));
    }
}


// A four-brick box read from a file with a property layer bounded by the square across it
// at x = 2.5: once opened, the nodes past the square carry the layer's region and the
// shaded picture paints the box's sides there in the region's colour; the bricks before
// the square keep the volume's own colour, and without marks the whole side is alike.
TEST_F(SolidView, TheShadedPictureColoursTheSidesByTheirLayerRegion) {
    openBuiltModel("layered-box.mtr", [](PropertySet* solid, PropertySet* face) {
        const double corner[3] = {0, 0, 0};
        brickBlock(corner, 4, solid, face);
        auto at = [](double x, double y, double z) {
            double p[3] = {x, y, z};
            return addNodeAt(p);
        };
        SurfaceMesh* cut = surfaceOver({elementOver({at(2.5, 0, 0), at(2.5, 1, 0), at(2.5, 1, 1), at(2.5, 0, 1)}, face, 2)});
        PropertyLayer* layer = appendPropertyLayer();
        std::snprintf(layer->name, sizeof layer->name, "Right part");
        layer->side = 1;
        layer->propertySet = solid;
        layer->boundarySurfaces[0] = cut;
        layer->boundaryCount = 1;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(attributeSetTables.propertyLayerCount, 1);
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        const Node* node = modelTables.nodeTable[n];
        if (std::fabs(node->coordinates[0] - 2.5) < 1e-9) continue;
        int16_t expected = node->coordinates[0] > 2.5 ? 1 : std::fabs(node->coordinates[0] - 2) < 1e-9 ? -1 : 0;
        EXPECT_EQ(node->layerNumber, expected) << "node at x = " << node->coordinates[0];
    }
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayShaded);
    Picture layered = capture("layer-regions-shaded.png");
    // The long side turned most toward the viewer, sampled within the first and last brick.
    const double normals[4][3] = {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}};
    const double centres[4][2] = {{0.5, 1}, {0.5, 0}, {0, 0.5}, {1, 0.5}};
    int best = -1;
    double facing = 0.2;
    for (int i = 0; i < 4; ++i) {
        double view[3] = {0, 0, 0};
        rotateToView(normals[i], view, 3);
        if (view[2] > facing) facing = view[2], best = i;
    }
    ASSERT_GE(best, 0);
    auto pixelAt = [&](const Picture& picture, double x) {
        double p[3] = {x, centres[best][0], centres[best][1]}, s[3];
        projectPointToScreen(p, s, 3);
        return picture.at((int32_t)s[0], (int32_t)s[1]);
    };
    ColorRef white = rgbColor(255, 255, 255);
    ASSERT_NE(pixelAt(layered, 0.5), white);
    ASSERT_NE(pixelAt(layered, 3.5), white);
    EXPECT_NE(pixelAt(layered, 0.5), pixelAt(layered, 3.5));
    // Drawn through OpenGL, the region has the same colour.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_EQ(openGlOn, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    Picture drawnByGl = capture("layer-regions-opengl.png");
    auto hue = [](ColorRef c) {
        uint16_t r, g, b;
        splitColorRef(c, &r, &g, &b);
        return std::array<int, 2>{(int)r - (int)g, (int)r - (int)b};
    };
    EXPECT_EQ(hue(pixelAt(drawnByGl, 0.5))[0], 0);
    EXPECT_GT(hue(pixelAt(drawnByGl, 3.5))[0], 20);
    EXPECT_GT(hue(pixelAt(layered, 3.5))[0], 0);
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());

    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->layerNumber = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    Picture plain = capture("layer-regions-cleared.png");
    EXPECT_EQ(pixelAt(plain, 0.5), pixelAt(layered, 0.5));
    EXPECT_EQ(pixelAt(plain, 3.5), pixelAt(plain, 0.5));
}

// The three software passes of the shaded picture ("Quad tree", "Polygon", "Z-Buffer", the
// choice the contour display dialog and the rendering preference leave in the tool state)
// cover the same pixels of a turned block, but for a pixel at the edges; the polygon and
// z-buffer passes light each flat side in the same colour, and the side the lights favour
// is the brightest in all three.
TEST_F(SolidView, TheThreeSoftwarePassesPaintTheSameShadedBlock) {
    openBlocks({{{0, 0, 0}, 4}}, "software-passes.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ColorRef white = rgbColor(255, 255, 255);
    const char* names[3] = {"software-shaded-quad-tree.png", "software-shaded-polygon.png",
                            "software-shaded-z-buffer.png"};
    std::vector<Picture> pictures;
    int16_t saved = toolState[wordPreviewOption];
    for (int16_t algorithm = 0; algorithm < 3; ++algorithm) {
        toolState[wordPreviewOption] = algorithm;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(50);
        EXPECT_EQ(DisplayMode, displayShaded);
        pictures.push_back(capture(names[algorithm]));
    }
    toolState[wordPreviewOption] = saved;
    int32_t covered = pictures[0].width() * pictures[0].height() - pictures[0].countOf(white);
    ASSERT_GT(covered, 1000);
    for (int a = 1; a < 3; ++a) {
        EXPECT_EQ(pictures[a].pixelsFarFrom(pictures[0], white), 0) << names[a];
        EXPECT_EQ(pictures[0].pixelsFarFrom(pictures[a], white), 0) << names[a];
        int32_t painted = pictures[a].width() * pictures[a].height() - pictures[a].countOf(white);
        EXPECT_NEAR(painted, covered, covered / 50) << names[a];
    }
    struct Side {
        double centre[3], normal[3];
    } sides[] = {{{1.5, 0.5, 1}, {0, 0, 1}}, {{1.5, 0.5, 0}, {0, 0, -1}}, {{1.5, 0, 0.5}, {0, -1, 0}},
                 {{1.5, 1, 0.5}, {0, 1, 0}}, {{0, 0.5, 0.5}, {-1, 0, 0}}, {{4, 0.5, 0.5}, {1, 0, 0}}};
    double best = -1, worst = 1e29;
    int brightest = -1, darkest = -1;
    for (int i = 0; i < 6; ++i) {
        double view[3] = {0, 0, 0};
        rotateToView(sides[i].normal, view, 3);
        if (view[2] <= 0.2) continue;
        double I = computeLightIntensityAtPoint(view, LightSourceTable);
        if (I > best) best = I, brightest = i;
        if (I < worst) worst = I, darkest = i;
        double p[3];
        projectPointToScreen(sides[i].centre, p, 3);
        ColorRef polygon = pictures[1].at((int32_t)p[0], (int32_t)p[1]);
        EXPECT_NE(polygon, white) << "side " << i;
        EXPECT_EQ(pictures[2].at((int32_t)p[0], (int32_t)p[1]), polygon) << "side " << i;
    }
    ASSERT_GE(brightest, 0);
    auto luminance = [&](const Picture& picture, int i) {
        double p[3];
        projectPointToScreen(sides[i].centre, p, 3);
        uint16_t r, g, b;
        splitColorRef(picture.at((int32_t)p[0], (int32_t)p[1]), &r, &g, &b);
        return r + g + b;
    };
    if (best > worst + 0.05) {
        for (const Picture& picture : pictures) EXPECT_GT(luminance(picture, brightest), luminance(picture, darkest));
    }
}



// The convex outline of projected points, and whether a pixel lies inside it with a margin
// (a negative margin: outside it by that much).
struct Outline {
    std::vector<std::array<double, 2>> corners;   // counter-clockwise on the screen
    explicit Outline(std::vector<std::array<double, 2>> points) {
        std::sort(points.begin(), points.end());
        auto cross = [](const std::array<double, 2>& o, const std::array<double, 2>& a, const std::array<double, 2>& b) {
            return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
        };
        std::vector<std::array<double, 2>> hull(2 * points.size());
        size_t k = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
            hull[k++] = points[i];
        }
        for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
            while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
            hull[k++] = points[i];
        }
        hull.resize(k - 1);
        corners = hull;
    }
    // The least distance inside from the edges (negative outside).
    double depthOf(double x, double y) const {
        double least = 1e30;
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % corners.size()];
            double ex = b[0] - a[0], ey = b[1] - a[1];
            least = std::min(least, (ex * (y - a[1]) - ey * (x - a[0])) / std::hypot(ex, ey));
        }
        return least;
    }
};

Outline outlineOfBox(double x0, double x1) {
    std::vector<std::array<double, 2>> points;
    for (double x : {x0, x1})
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) {
                double p[3] = {x, y, z}, s[3];
                projectPointToScreen(p, s, 3);
                points.push_back({s[0], s[1]});
            }
    return Outline(points);
}

// Where the four-brick block cut at x = 1.5 lies on the screen: the kept and the removed
// halves (the half whose side of the plane faces the viewer is taken away) and the cut's
// quadrilateral, its corners projected by hand.
struct ClipRegions {
    bool keepLow;
    Outline kept, removed, cut;
};

// Whether anything but the background lies within a pixel of the point.
bool isInkNear(const Picture& picture, int32_t x, int32_t y, ColorRef background) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            ColorRef c = picture.at(x + dx, y + dy);
            if (c != background && c != invalidColor) return true;
        }
    return false;
}

ClipRegions clipRegionsAtXOneAndAHalf() {
    double view[3];
    const double xAxis[3] = {1, 0, 0};
    rotateToView(xAxis, view, 3);
    bool keepLow = view[2] > 0;
    std::vector<std::array<double, 2>> quad;
    for (auto [y, z] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
        double p[3] = {1.5, y, z}, screen[3];
        projectPointToScreen(p, screen, 3);
        quad.push_back({screen[0], screen[1]});
    }
    return ClipRegions{keepLow, keepLow ? outlineOfBox(0, 1.5) : outlineOfBox(1.5, 4),
                       keepLow ? outlineOfBox(1.5, 4) : outlineOfBox(0, 1.5), Outline(quad)};
}

// The four-brick block and a ring of twelve bricks (inner side numbered inward), turned
// (30, 45, 60) and shaded by the quad tree, the polygons, the z-buffer and OpenGL: each
// picture paints the solid's projected outline (corners by hand) to within a pixel and
// nothing in a band outside it, the four cover the same pixels but for a pixel at the
// edges, and every side turned to the viewer is painted where its centre projects.
TEST_F(SolidView, TheFourShadingPathsPaintTheTurnedBlockAndRingWithinTheirProjectedOutlines) {
    struct Solid {
        const char* name;
        bool hollow;   // the hole may show the background inside the outline
    } solids[] = {{"block", false}, {"ring", true}};
    // A dark background: OpenGL may light a side up to white.
    setBackground(false);
    bool openGlMissing = false;
    for (const Solid& solid : solids) {
        SCOPED_TRACE(solid.name);
        std::vector<std::array<double, 3>> corners;
        std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>> sides;   // centre, normal
        const std::string file = std::string("four-paths-") + solid.name + ".mtr";
        if (!solid.hollow) {
            openBlocks({{{0, 0, 0}, 4}}, file.c_str());
            for (double x : {0.0, 4.0})
                for (double y : {0.0, 1.0})
                    for (double z : {0.0, 1.0}) corners.push_back({x, y, z});
            sides = {{{2, 0.5, 1}, {0, 0, 1}}, {{2, 0.5, 0}, {0, 0, -1}}, {{2, 0, 0.5}, {0, -1, 0}},
                     {{2, 1, 0.5}, {0, 1, 0}},  {{0, 0.5, 0.5}, {-1, 0, 0}}, {{4, 0.5, 0.5}, {1, 0, 0}}};
        } else {
            openBuiltModel(file.c_str(), [&](PropertySet* set, PropertySet* face) {
                corners = brickRing(12, 1, 2, set, face);
            });
            ASSERT_EQ(modelTables.volumeMeshCount, 1);
            for (int i = 0; i < 12; ++i) {
                double t = 2 * M_PI * (i + 0.5) / 12, r = 2 * std::cos(M_PI / 12);
                sides.push_back({{r * std::cos(t), r * std::sin(t), 0.5}, {std::cos(t), std::sin(t), 0}});
            }
            const double c = 1.5 * std::cos(M_PI / 12), s = 1.5 * std::sin(M_PI / 12);
            sides.push_back({{c, s, 1}, {0, 0, 1}});
            sides.push_back({{c, s, 0}, {0, 0, -1}});
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
        turnTo(30, 45, 60);
        std::vector<Picture> pictures;
        std::vector<std::string> names;
        int16_t saved = toolState[wordPreviewOption];
        const char* passes[3] = {"quad-tree", "polygon", "z-buffer"};
        for (int16_t algorithm = 0; algorithm < 3; ++algorithm) {
            toolState[wordPreviewOption] = algorithm;
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
            pumpFor(50);
            ASSERT_EQ(DisplayMode, displayShaded);
            names.push_back(std::string("four-paths-") + solid.name + "-" + passes[algorithm] + ".png");
            pictures.push_back(capture(names.back()));
        }
        toolState[wordPreviewOption] = saved;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        pumpFor(50);
        const bool withOpenGl = openGlOn && isOpenGlDrawing();
        if (withOpenGl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
            pumpFor(50);
            names.push_back(std::string("four-paths-") + solid.name + "-opengl.png");
            pictures.push_back(capture(names.back()));
        }
        ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());

        std::vector<std::array<double, 2>> projected;
        for (auto& c : corners) {
            double s[3];
            projectPointToScreen(c.data(), s, 3);
            projected.push_back({s[0], s[1]});
        }
        const Outline outline(projected);
        // The block's edges on the screen: the outline overlay draws them in a one-pixel line,
        // on a dark background in the background's colour.
        std::vector<std::array<double, 4>> edges;
        for (size_t i = 0; i < corners.size() && !solid.hollow; ++i)
            for (size_t j = i + 1; j < corners.size(); ++j) {
                int differ = 0;
                for (int c = 0; c < 3; ++c) differ += corners[i][c] != corners[j][c];
                if (differ == 1) edges.push_back({projected[i][0], projected[i][1], projected[j][0], projected[j][1]});
            }
        auto onEdge = [&](double x, double y) {
            for (auto& e : edges) {
                double dx = e[2] - e[0], dy = e[3] - e[1];
                double t = std::clamp(((x - e[0]) * dx + (y - e[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                if (std::hypot(x - e[0] - t * dx, y - e[1] - t * dy) < 1.5) return true;
            }
            return false;
        };
        const ColorRef background = pictures[0].at(2, pictures[0].height() / 2);
        // Painted pixels of one picture with nothing painted within a pixel in the other, away
        // from the outline, where the outline overlay's line may stand beside the last pixel.
        auto strays = [&](const Picture& a, const Picture& b) {
            int32_t count = 0;
            for (int32_t y = 0; y < a.height(); ++y)
                for (int32_t x = 0; x < a.width(); ++x)
                    if (a.at(x, y) != background && std::fabs(outline.depthOf(x + 0.5, y + 0.5)) >= 1.5 &&
                        !isInkNear(b, x, y, background))
                        ++count;
            return count;
        };
        for (size_t k = 0; k < pictures.size(); ++k) {
            const Picture& p = pictures[k];
            int32_t inside = 0, bare = 0, band = 0, painted = 0;
            for (int32_t y = 0; y < p.height(); ++y)
                for (int32_t x = 0; x < p.width(); ++x) {
                    const double depth = outline.depthOf(x + 0.5, y + 0.5);
                    const bool ink = p.at(x, y) != background;
                    if (depth >= 1.5) ++inside, bare += !ink && !onEdge(x + 0.5, y + 0.5);
                    if (depth <= -1.5 && depth >= -40) ++band, painted += ink;
                }
            EXPECT_GT(inside, 5000) << names[k];
            if (!solid.hollow) { EXPECT_EQ(bare, 0) << names[k]; }
            EXPECT_GT(band, 5000) << names[k];
            EXPECT_EQ(painted, 0) << names[k];
            for (size_t i = 0; i < sides.size(); ++i) {
                double view[3] = {0, 0, 0}, s[3];
                rotateToView(sides[i].second.data(), view, 3);
                if (view[2] <= 0.2) continue;
                projectPointToScreen(sides[i].first.data(), s, 3);
                EXPECT_NE(p.at((int32_t)s[0], (int32_t)s[1]), background) << names[k] << " side " << i;
            }
            if (k == 0) continue;
            EXPECT_EQ(strays(p, pictures[0]), 0) << names[k];
            EXPECT_EQ(strays(pictures[0], p), 0) << names[k];
        }
        openGlMissing = openGlMissing || !withOpenGl;
    }
    if (openGlMissing) GTEST_SKIP() << "no OpenGL context: the software paths only";
}

// The block of four bricks turned (30, 45, 60) on a white background with the black outline
// overlay: along the three edges that meet at the corner nearest the viewer, where two
// sides of different surfaces fold into each other, the pixel passes that colour each
// pixel draw the black line within a pixel of the projected edge. The polygon fill paints
// whole bands and takes no overlay, so it is not among them.
TEST_F(SolidView, TheQuadTreeAndZBufferDrawTheBlackOutlineAlongTheProjectedFoldEdges) {
    setBackground(true);
    openBlocks({{{0, 0, 0}, 4}}, "fold-outline-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    auto screenOf = [](double x, double y, double z) {
        double c[3] = {x, y, z}, s[3];
        projectPointToScreen(c, s, 3);
        return std::array<double, 2>{s[0], s[1]};
    };
    // The nearest corner: the one that goes furthest towards the viewer.
    std::array<double, 3> near{};
    double nearest = -1e30;
    for (double x : {0.0, 4.0})
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) {
                double c[3] = {x - 2, y - 0.5, z - 0.5}, view[3] = {0, 0, 0};
                rotateToView(c, view, 3);
                if (view[2] > nearest) nearest = view[2], near = {x, y, z};
            }
    std::vector<std::array<double, 4>> edges;
    for (int axis = 0; axis < 3; ++axis) {
        std::array<double, 3> other = near;
        other[axis] = near[axis] == 0 ? (axis == 0 ? 4.0 : 1.0) : 0.0;
        auto p = screenOf(near[0], near[1], near[2]), q = screenOf(other[0], other[1], other[2]);
        edges.push_back({p[0], p[1], q[0], q[1]});
    }
    const int16_t savedAlgorithm = toolState[wordPreviewOption], savedOverlay = toolState[wordRenderKind];
    toolState[wordRenderKind] = 5;   // outline in black
    struct Pass {
        const char* name;
        int16_t algorithm;
    } passes[] = {{"quad-tree", 0}, {"z-buffer", 2}};
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        toolState[wordPreviewOption] = pass.algorithm;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(50);
        ASSERT_EQ(DisplayMode, displayShaded);
        const Picture p = capture(std::string("fold-outline-") + pass.name + ".png");
        auto black = [&](int32_t x, int32_t y) {
            if (x < 0 || y < 0 || x >= p.width() || y >= p.height()) return false;
            ColorRef c = p.at(x, y);
            return (c & 0xff) < 48 && ((c >> 8) & 0xff) < 48 && ((c >> 16) & 0xff) < 48;
        };
        for (size_t i = 0; i < edges.size(); ++i) {
            const auto& e = edges[i];
            const int32_t steps = (int32_t)std::hypot(e[2] - e[0], e[3] - e[1]);
            int32_t samples = 0, lined = 0;
            // Away from the ends, where the lines meet.
            for (int32_t k = 3; k <= steps - 3; ++k) {
                const double t = (double)k / steps, x = e[0] + t * (e[2] - e[0]), y = e[1] + t * (e[3] - e[1]);
                bool found = false;
                for (int32_t dy = -1; dy <= 1 && !found; ++dy)
                    for (int32_t dx = -1; dx <= 1 && !found; ++dx) found = black((int32_t)x + dx, (int32_t)y + dy);
                ++samples, lined += found;
            }
            EXPECT_GT(samples, 100) << "edge " << i;
            EXPECT_EQ(lined, samples) << "edge " << i;
        }
        // The sides themselves are shaded, not black.
        int32_t shaded = 0, blackShaded = 0;
        for (int32_t y = 0; y < p.height(); ++y)
            for (int32_t x = 0; x < p.width(); ++x)
                if (p.at(x, y) != p.at(2, p.height() / 2)) ++shaded, blackShaded += black(x, y);
        EXPECT_GT(shaded, 5000);
        EXPECT_LT(blackShaded, shaded / 10);
    }
    toolState[wordPreviewOption] = savedAlgorithm;
    toolState[wordRenderKind] = savedOverlay;
}

// Two bars of twelve bricks turned (30, 45, 60), the second moved fourteen units toward the
// viewer and half a unit up the screen, so that it covers part of the first: drawn by
// Graphic > "Hidden Removed" in software, none of the far bar's edges shows where the near
// bar's projected outline (corners by hand) covers it, and every edge of a far-bar side
// turned to the viewer shows elsewhere. In "Outline" the lines between the near bar's
// bricks on its flat sides are left out and its long edges drawn. Each edge meets dozens
// of faces, so a face missed by the search for the faces that may hide it shows here.
TEST_F(SolidView, HiddenLinePicturesOfTwoBarsHideTheFarBarWhereTheNearOneCoversIt) {
    constexpr int bricks = 12;
    const double angles[3] = {30, 45, 60};
    double turned[3][3];
    makeRotationFromAngles(angles, turned);
    std::array<double, 3> shift;
    for (int j = 0; j < 3; ++j) shift[(size_t)j] = 14 * turned[j][2] + 0.5 * turned[j][1];
    openBlocks({{{0, 0, 0}, bricks}, {shift, bricks}}, "two-bars.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(angles[0], angles[1], angles[2]);

    using Point = std::array<double, 3>;
    auto screenOf = [](const Point& p) {
        double s[3];
        projectPointToScreen(p.data(), s, 3);
        return std::array<double, 3>{s[0], s[1], s[2]};
    };
    auto moved = [&](const Point& p, double by) {
        return Point{p[0] + by * shift[0], p[1] + by * shift[1], p[2] + by * shift[2]};
    };
    auto facing = [](const Point& normal) {
        double view[3] = {0, 0, 0};
        rotateToView(normal.data(), view, 3);
        return view[2] > 0.2;
    };
    // The edges of a bar's sides: the ring round each brick station and the four long edges,
    // each with the normals of the sides it lies on.
    struct Edge {
        Point a, b;
        std::vector<Point> normals;
        bool between;   // a ring between two bricks
    };
    std::vector<Edge> edges;
    const double ring[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Point ringNormals[4] = {{0, 0, -1}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int i = 0; i <= bricks; ++i)
        for (int k = 0; k < 4; ++k) {
            Edge e{{(double)i, ring[k][0], ring[k][1]}, {(double)i, ring[(k + 1) % 4][0], ring[(k + 1) % 4][1]},
                   {ringNormals[k]}, i > 0 && i < bricks};
            if (i == 0) e.normals.push_back({-1, 0, 0});
            if (i == bricks) e.normals.push_back({1, 0, 0});
            edges.push_back(e);
        }
    for (int k = 0; k < 4; ++k)
        edges.push_back({{0, ring[k][0], ring[k][1]}, {(double)bricks, ring[k][0], ring[k][1]},
                         {ringNormals[k], ringNormals[(k + 3) % 4]}, false});
    auto shows = [&](const Edge& e) {
        for (const Point& n : e.normals)
            if (facing(n)) return true;
        return false;
    };

    std::vector<std::array<double, 2>> nearCorners;
    double nearest = 1e30, farthest = -1e30;
    for (double x : {0.0, (double)bricks})
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) {
                auto far = screenOf({x, y, z}), close = screenOf(moved({x, y, z}, 1));
                nearCorners.push_back({close[0], close[1]});
                nearest = std::min(nearest, close[2]);
                farthest = std::max(farthest, far[2]);
            }
    ASSERT_GT(nearest, farthest) << "the near bar lies wholly in front";
    const Outline nearOutline(nearCorners);
    auto distanceToNearEdges = [&](double x, double y) {
        double least = 1e30;
        for (const Edge& e : edges) {
            auto p = screenOf(moved(e.a, 1)), q = screenOf(moved(e.b, 1));
            double dx = q[0] - p[0], dy = q[1] - p[1];
            double t = std::clamp(((x - p[0]) * dx + (y - p[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            least = std::min(least, std::hypot(x - p[0] - t * dx, y - p[1] - t * dy));
        }
        return least;
    };

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    const Picture removed = capture("two-bars-hidden-removed.png");
    const ColorRef background = removed.at(2, removed.height() / 2);
    int32_t covered = 0, coveredInked = 0, open = 0, openBare = 0;
    for (const Edge& e : edges) {
        if (!shows(e)) continue;
        for (int i = 1; i < 20; ++i) {
            Point p;
            for (int k = 0; k < 3; ++k) p[(size_t)k] = e.a[(size_t)k] + (e.b[(size_t)k] - e.a[(size_t)k]) * i / 20.0;
            auto s = screenOf(p);
            const double depth = nearOutline.depthOf(s[0], s[1]);
            const bool ink = isInkNear(removed, (int32_t)s[0], (int32_t)s[1], background);
            if (depth >= 3 && distanceToNearEdges(s[0], s[1]) >= 3) ++covered, coveredInked += ink;
            if (depth <= -3) ++open, openBare += !ink;
        }
    }
    EXPECT_GT(covered, 100);
    EXPECT_EQ(coveredInked, 0) << "of " << covered << " far-bar samples behind the near bar";
    EXPECT_GT(open, 100);
    EXPECT_EQ(openBare, 0) << "of " << open << " far-bar samples in the open";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Outline"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayOutline);
    const Picture outline = capture("two-bars-outline.png");
    int32_t inner = 0, innerInked = 0, lines = 0, linesBare = 0;
    for (const Edge& e : edges) {
        if (!shows(e)) continue;
        for (int i = 3; i < 18; ++i) {
            Point p;
            for (int k = 0; k < 3; ++k) p[(size_t)k] = e.a[(size_t)k] + (e.b[(size_t)k] - e.a[(size_t)k]) * i / 20.0;
            auto s = screenOf(moved(p, 1));
            const bool ink = isInkNear(outline, (int32_t)s[0], (int32_t)s[1], background);
            if (e.between) ++inner, innerInked += ink;
            else if (e.normals.size() == 2) ++lines, linesBare += !ink;
        }
    }
    EXPECT_GT(inner, 100);
    EXPECT_EQ(innerInked, 0) << "of " << inner << " samples of the lines between the near bar's bricks";
    EXPECT_GT(lines, 100);
    EXPECT_EQ(linesBare, 0) << "of " << lines << " samples of the near bar's long edges";
}

// The clipping plane x = 1.5 through a block of four bricks turned (30, 45, 60): the
// "Clipping plane" tool, "Normal to X" and the typed coordinate place it; the shaded
// picture keeps the far half, fills the cut's quadrilateral (corners by hand) and leaves
// the near half's place in the background, in software and in OpenGL with each of the
// three section displays; leaving the tool gives the whole block back.
TEST_F(SolidView, TheClippingPlaneCutsTheShadedBlockAndFillsTheCut) {
    // A dark background: lit faces may be painted white.
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "clipped-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());

    // The half whose side of the plane faces the viewer is taken away.
    bool keepLow = false;
    Outline kept({{0, 0}}), removed({{0, 0}}), cut({{0, 0}});
    auto expectNow = [&] {
        ClipRegions regions = clipRegionsAtXOneAndAHalf();
        keepLow = regions.keepLow;
        kept = regions.kept;
        removed = regions.removed;
        cut = regions.cut;
    };
    expectNow();
    Picture software = capture("clipping-plane-software.png");
    ColorRef white = software.at(2, software.height() / 2);   // the background
    struct Counts {
        int32_t cutPixels = 0, cutOff = 0, keptPixels = 0, keptBare = 0, removedPixels = 0, removedPainted = 0;
        std::vector<ColorRef> cutColours;
    };
    auto measure = [&](const Picture& picture, bool flatCut) {
        Counts c;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                ColorRef colour = picture.at(x, y);
                if (cut.depthOf(x, y) >= 1.5) {
                    ++c.cutPixels;
                    if (colour == white) ++c.cutOff;
                    if (flatCut && std::find(c.cutColours.begin(), c.cutColours.end(), colour) == c.cutColours.end())
                        c.cutColours.push_back(colour);
                }
                if (kept.depthOf(x, y) >= 1.5) {
                    ++c.keptPixels;
                    if (colour == white) ++c.keptBare;
                }
                if (removed.depthOf(x, y) >= 1.5 && kept.depthOf(x, y) <= -1.5) {
                    ++c.removedPixels;
                    if (colour != white) ++c.removedPainted;
                }
            }
        return c;
    };
    Counts s = measure(software, true);
    EXPECT_GT(s.cutPixels, 200);
    EXPECT_GT(s.removedPixels, 1000);
    EXPECT_EQ(s.cutOff, 0);
    EXPECT_EQ(s.cutColours.size(), 1u) << "the flat cut is one lit colour";
    EXPECT_EQ(s.keptBare, 0);
    EXPECT_EQ(s.removedPainted, 0);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!openGlOn) GTEST_SKIP() << "no OpenGL context";
    const char* items[3] = {"Clipping: Element sections", "Clipping: Element shape",
                            "Clipping: Element shape(shading)"};
    for (int16_t mode = 0; mode < 3; ++mode) {
        ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, items[mode])) << items[mode];
        pumpFor(50);
        EXPECT_EQ(clipDisplayMode, mode);
        std::string name = "clipping-plane-opengl-" + std::to_string(mode) + ".png";
        Picture gl = capture(name);
        Counts g = measure(gl, mode == 0);
        EXPECT_EQ(g.cutOff, 0) << name;
        // The kept half is covered but for the one-pixel lines OpenGL leaves along its edges.
        EXPECT_LT(g.keptBare, g.keptPixels / 200) << name;
        EXPECT_EQ(g.removedPainted, 0) << name;
        if (mode == 0) {
            EXPECT_LE(g.cutColours.size(), 2u) << name;
        }
        EXPECT_EQ(gl.pixelsFarFrom(software, white), 0) << name;
        EXPECT_EQ(software.pixelsFarFrom(gl, white), 0) << name;
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);

    // Turned so that the plane's normal points away from the viewer: the other half stays.
    bool keptLowBefore = keepLow;
    for (auto angles : {std::array<double, 3>{210, 45, 60}, {30, 225, 60}, {30, 45, 240}}) {
        turnTo(angles[0], angles[1], angles[2]);
        expectNow();
        if (keepLow != keptLowBefore) break;
    }
    ASSERT_NE(keepLow, keptLowBefore);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    Picture turned = capture("clipping-plane-software-turned.png");
    Counts t = measure(turned, true);
    EXPECT_GT(t.removedPixels, 1000);
    EXPECT_EQ(t.cutOff, 0);
    EXPECT_EQ(t.cutColours.size(), 1u);
    EXPECT_EQ(t.keptBare, 0);
    EXPECT_EQ(t.removedPainted, 0);

    // Another tool ends the cut: the near half is drawn again.
    chooseTool(toolSelectVolumeMesh);
    pumpFor(50);
    EXPECT_EQ(displayedObjectScope, 0);
    Counts whole = measure(capture("clipping-plane-left.png"), false);
    EXPECT_GT(whole.removedPainted, whole.removedPixels * 9 / 10);
}

// A wheel zoom repaints the software picture from the snapshot of the last drawing, scaled:
// after the clipping plane x = 1.5 or the orthogonal planes through (1.5, 0.4, 0.7) cut the
// shaded block, that snapshot is the cut one. The zoomed clipping-plane picture leaves the
// removed half's place (projected by hand at the new scale) in the background and fills the
// cut; both zoomed pictures are, away from edges, those the cut view draws afresh at that
// scale.
TEST_F(SolidView, AWheelZoomOfTheCutViewsRepaintsTheCutPicture) {
    for (bool crossPlanes : {false, true}) {
        SCOPED_TRACE(crossPlanes ? "cross planes" : "clipping plane");
        const std::string shot = std::string("cut-wheel-") + (crossPlanes ? "cross" : "clip");
        setBackground(false);
        openBlocks({{{0, 0, 0}, 4}}, "cut-wheel-block.mtr");
        ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
        turnTo(30, 45, 60);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(50);
        ASSERT_EQ(DisplayFlags[flagSnapshotAfterRender], 1);
        if (crossPlanes) {
            ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
            ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"}));
            ASSERT_EQ(displayedObjectScope, 3);
        } else {
            ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
        }
        const ColorRef background = capture(shot + "-before.png").at(2, 2);
        const double scale = zoomOutOneNotchAtViewCentre();
        ASSERT_NE(scale, 0.0);
        const double ratio = ViewState.mainScale / scale;
        ASSERT_LT(std::fabs(ratio - 1.0), 0.5);
        ASSERT_GT(std::fabs(ratio - 1.0), 0.01);
        Picture zoomed = capture(shot + "-zoomed.png");
        if (!crossPlanes) {
            ClipRegions regions = clipRegionsAtXOneAndAHalf();
            // The scaled snapshot may stand a pixel or two off the projection at the new scale.
            constexpr double margin = 3.0;
            int32_t removedPixels = 0, removedPainted = 0, cutPixels = 0, cutBare = 0;
            for (int32_t y = 0; y < zoomed.height(); ++y)
                for (int32_t x = 0; x < zoomed.width(); ++x) {
                    const bool painted = zoomed.at(x, y) != background;
                    if (regions.removed.depthOf(x, y) >= margin && regions.kept.depthOf(x, y) <= -margin) {
                        ++removedPixels;
                        removedPainted += painted;
                    }
                    if (regions.cut.depthOf(x, y) >= margin) {
                        ++cutPixels;
                        cutBare += !painted;
                    }
                }
            EXPECT_GT(removedPixels, 800);
            EXPECT_GT(cutPixels, 150);
            EXPECT_EQ(removedPainted, 0);
            EXPECT_EQ(cutBare, 0);
        }
        // The cut view drawn afresh at the new scale.
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(50);
        ASSERT_EQ(ViewState.mainScale, scale * ratio);
        Picture fresh = capture(shot + "-fresh.png");
        auto flatAround = [&](int32_t x, int32_t y) {
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx)
                    if (fresh.at(x + dx, y + dy) != fresh.at(x, y)) return false;
            return true;
        };
        // Over the whole block's place on the screen (the view's frame lines stand apart).
        const Outline block = outlineOfBox(0, 4);
        int32_t compared = 0, painted = 0, differing = 0;
        for (int32_t y = 2; y + 2 < fresh.height(); ++y)
            for (int32_t x = 2; x + 2 < fresh.width(); ++x) {
                if (block.depthOf(x, y) < -3.0 || !flatAround(x, y)) continue;
                ++compared;
                painted += fresh.at(x, y) != background;
                differing += zoomed.at(x, y) != fresh.at(x, y);
            }
        EXPECT_GT(painted, 5000);
        EXPECT_EQ(differing, 0) << "of " << compared;
        chooseTool(toolSelectVolumeMesh);
    }
}

// View > Curve Display Option > "Show/Hide Control Points" redraws the view without a
// change of faces; the redraw is waited for by the counter of the test's route observer.
void toggleControlPointsForARedraw(MenuRef curveMenu, const int32_t* redraws) {
    static uint8_t was;
    static int32_t before;
    static const int32_t* counter;
    counter = redraws;
    was = showControlPoints;
    before = *redraws;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Curve Display Option", curveMenu,
                                          was ? "Hide Control Points" : "Show Control Points"));
    pumpUntil([] { return showControlPoints != was && *counter > before; }, 5000);
    ASSERT_NE(showControlPoints, was);
    ASSERT_GT(*redraws, before) << "a redraw";
    pumpFor(30);
}

// The software pictures of the clipping plane, shaded and with hidden lines removed, keep
// the model's faces between redraws: a redraw that rebuilds nothing (View > Curve Display
// Option > "Show Control Points") paints the same picture from the same face list. Once two
// corners of the block's far end have moved to x = 5 the next such redraw builds the faces
// again: the slanted end face's normal is (1, -1, 0)/sqrt 2 by hand, not the (1, 0, 0) of
// the kept faces.
TEST_F(SolidView, TheClippingPlaneViewKeepsItsFacesUntilTheModelChanges) {
    struct Case {
        const char* item;
        const char* route;   // of a redraw without a rebuild
    };
    const Case cases[] = {{"Shaded Image", "rerenderShadedView"}, {"Hidden Removed", "renderClippingPlaneView"}};
    static const char* route;
    static int32_t redraws;
    route = "";
    redrawRouteObserver = [](const char* renderer) { redraws += std::strcmp(renderer, route) == 0; };
    struct ObserverOff {
        ~ObserverOff() { redrawRouteObserver = nullptr; }
    } observerOff;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const std::string shot = std::string("clipped-kept-faces-") + (c.item[0] == 'S' ? "shaded" : "hidden");
        setBackground(false);
        openBlocks({{{0, 0, 0}, 4}}, "clipped-kept-faces.mtr");
        ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
        turnTo(30, 45, 60);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", c.item));
        pumpFor(50);
        ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
        pumpFor(50);
        Picture built = capture(shot + "-built.png");
        ASSERT_EQ(sectionFaceListBuilder, sectionFacesOfCutViews);
        RenderFace** kept = sectionFaceList.faces;
        ASSERT_NE(kept, nullptr);
        MenuRef curveMenu = getBoundSubmenu(menuCurveDisplay);
        ASSERT_NE(curveMenu, nullptr);
        // Each redraw that rebuilds nothing is waited for by its route.
        route = c.route;
        redraws = 0;
        ASSERT_NO_FATAL_FAILURE(toggleControlPointsForARedraw(curveMenu, &redraws));
        EXPECT_EQ(sectionFaceList.faces, kept) << "the same faces";
        EXPECT_EQ(sectionFaceListBuilder, sectionFacesOfCutViews);
        Picture again = capture(shot + "-again.png");
        int32_t differing = 0;
        for (int32_t y = 0; y < built.height(); ++y)
            for (int32_t x = 0; x < built.width(); ++x) differing += built.at(x, y) != again.at(x, y);
        EXPECT_EQ(differing, 0);

        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            double* p = modelTables.nodeTable[i]->coordinates;
            if (p[0] == 4 && p[1] == 1) p[0] = 5;
        }
        ASSERT_NO_FATAL_FAILURE(toggleControlPointsForARedraw(curveMenu, &redraws));
        int32_t endFaces = 0;
        for (int32_t f = 0; f < sectionFaceList.faceCount; ++f) {
            const RenderFace* face = sectionFaceList.faces[f];
            bool atEnd = true;
            for (const Node* v : face->vertices) atEnd = atEnd && v->coordinates[0] >= 4 && v->coordinates[1] == v->coordinates[0] - 4;
            if (!atEnd) continue;
            ++endFaces;
            EXPECT_NEAR(std::fabs(face->normal[0] - face->normal[1]) / std::sqrt(2.0), 1.0, 1e-12);
            EXPECT_NEAR(face->normal[2], 0.0, 1e-12);
        }
        EXPECT_EQ(endFaces, 2) << "the end face's two triangles";
        capture(shot + "-moved.png");
        chooseTool(toolSelectVolumeMesh);
    }
}

// The OpenGL cut pictures keep the model's faces between redraws as well: a redraw that
// rebuilds nothing ("Show Control Points") draws the same picture from the same build of
// the face list, for the clipping plane shaded and with hidden lines removed and for the
// cross planes shaded. Once two corners of the far end have moved to x = 5 the faces are
// built again: the slanted end face's normal is (1, -1, 0)/sqrt 2 by hand.
TEST_F(SolidView, TheOpenGlCutViewsKeepTheirFacesUntilTheModelChanges) {
    struct Case {
        const char* item;
        int16_t tool;
        const char* option;
        const char* shot;
    };
    const Case cases[] = {{"Shaded Image", toolClippingPlane, "Normal to X", "gl-kept-faces-clip-shaded"},
                          {"Hidden Removed", toolClippingPlane, "Normal to X", "gl-kept-faces-clip-hidden"},
                          {"Shaded Image", toolOrthogonalPlanes, "Reset Planes", "gl-kept-faces-planes-shaded"}};
    static int32_t redraws;
    redrawRouteObserver = [](const char*) { ++redraws; };
    struct ObserverOff {
        ~ObserverOff() { redrawRouteObserver = nullptr; }
    } observerOff;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        setBackground(false);
        openBlocks({{{0, 0, 0}, 4}}, "gl-kept-faces.mtr");
        if (!openGlOn) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
        }
        if (!openGlOn || !isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
        turnTo(30, 45, 60);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", c.item));
        pumpFor(50);
        ASSERT_TRUE(chooseToolOptionByClicks(c.tool, c.option));
        pumpFor(50);
        ASSERT_EQ(displayedObjectScope, c.tool == toolClippingPlane ? 2 : 3);
        Picture built = capture(std::string(c.shot) + "-built.png");
        RenderFace** kept = renderFaceList.faces;
        ASSERT_NE(kept, nullptr);
        const uint32_t build = renderFaceListBuildCount;
        MenuRef curveMenu = getBoundSubmenu(menuCurveDisplay);
        ASSERT_NE(curveMenu, nullptr);
        ASSERT_NO_FATAL_FAILURE(toggleControlPointsForARedraw(curveMenu, &redraws));
        EXPECT_EQ(renderFaceListBuildCount, build) << "no build";
        EXPECT_EQ(renderFaceList.faces, kept) << "the same faces";
        Picture again = capture(std::string(c.shot) + "-again.png");
        int32_t differing = 0;
        for (int32_t y = 0; y < built.height(); ++y)
            for (int32_t x = 0; x < built.width(); ++x) differing += built.at(x, y) != again.at(x, y);
        EXPECT_EQ(differing, 0);

        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            double* p = modelTables.nodeTable[i]->coordinates;
            if (p[0] == 4 && p[1] == 1) p[0] = 5;
        }
        ASSERT_NO_FATAL_FAILURE(toggleControlPointsForARedraw(curveMenu, &redraws));
        EXPECT_NE(renderFaceListBuildCount, build) << "built again";
        int32_t endFaces = 0;
        for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
            const RenderFace* face = renderFaceList.faces[f];
            bool atEnd = true;
            for (const Node* v : face->vertices) atEnd = atEnd && v->coordinates[0] >= 4 && v->coordinates[1] == v->coordinates[0] - 4;
            if (!atEnd) continue;
            ++endFaces;
            EXPECT_NEAR(std::fabs(face->normal[0] - face->normal[1]) / std::sqrt(2.0), 1.0, 1e-12);
            EXPECT_NEAR(face->normal[2], 0.0, 1e-12);
        }
        EXPECT_EQ(endFaces, 2) << "the end face's two triangles";
        capture(std::string(c.shot) + "-moved.png");
        chooseTool(toolSelectVolumeMesh);
    }
}

// The same cut in the "Hidden Removed" picture: without OpenGL nothing is drawn where
// only the removed half lay, the cut's quadrilateral (corners by hand) is outlined and
// filled red, nothing over the fill, and away from the removed half the lines are those of the uncut
// block within a pixel; "Outline" leaves the edges between the bricks out and keeps the
// cut's sides round its fill; OpenGL draws the same kept edges and fills the cut.
TEST_F(SolidView, TheClippingPlaneCutsTheHiddenLinePictureAndOutlinesTheCut) {
    openBlocks({{{0, 0, 0}, 4}}, "clipped-hidden-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    Picture whole = capture("clipping-hidden-whole.png");
    ColorRef white = rgbColor(255, 255, 255);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    EXPECT_EQ(DisplayMode, displayHiddenLines);
    Picture cutPicture = capture("clipping-hidden-software.png");

    ClipRegions regions = clipRegionsAtXOneAndAHalf();
    const Outline &kept = regions.kept, &removed = regions.removed, &cut = regions.cut;
    auto inkNear = [&](const Picture& picture, int32_t x, int32_t y) { return isInkNear(picture, x, y, white); };
    int32_t removedPixels = 0, removedInkBefore = 0, removedInk = 0, insideCut = 0, insideCutInk = 0;
    int32_t keptDiffers = 0, keptInk = 0;
    for (int32_t y = 0; y < cutPicture.height(); ++y)
        for (int32_t x = 0; x < cutPicture.width(); ++x) {
            bool ink = cutPicture.at(x, y) != white;
            if (removed.depthOf(x, y) >= 1.5 && kept.depthOf(x, y) <= -1.5) {
                ++removedPixels;
                removedInk += ink;
                removedInkBefore += whole.at(x, y) != white;
            }
            // Inside the cut only its fill, the colour table's first entry (red).
            if (cut.depthOf(x, y) >= 2) {
                ++insideCut;
                insideCutInk += cutPicture.at(x, y) != rgbColor(255, 0, 0);
            }
            // Away from the removed half the kept edges are drawn as before the cut.
            if (removed.depthOf(x, y) <= -2) {
                keptInk += ink;
                if (ink && !inkNear(whole, x, y)) ++keptDiffers;
                if (whole.at(x, y) != white && !inkNear(cutPicture, x, y)) ++keptDiffers;
            }
        }
    EXPECT_GT(removedPixels, 1000);
    EXPECT_GT(removedInkBefore, 50) << "the uncut picture draws edges there";
    EXPECT_EQ(removedInk, 0);
    EXPECT_GT(insideCut, 200);
    EXPECT_EQ(insideCutInk, 0);
    EXPECT_GT(keptInk, 50);
    EXPECT_EQ(keptDiffers, 0);
    // Each side of the cut is drawn along its whole length, within a pixel.
    int32_t missing = 0;
    for (size_t i = 0; i < cut.corners.size(); ++i) {
        const auto& a = cut.corners[i];
        const auto& b = cut.corners[(i + 1) % cut.corners.size()];
        for (int k = 0; k <= 20; ++k) {
            double t = k / 20.0;
            if (!inkNear(cutPicture, (int32_t)std::lround(a[0] + t * (b[0] - a[0])),
                         (int32_t)std::lround(a[1] + t * (b[1] - a[1]))))
                ++missing;
        }
    }
    EXPECT_EQ(cut.corners.size(), 4u);
    EXPECT_EQ(missing, 0);

    // "Outline" leaves out the edges between the kept bricks and the cut's inside but
    // keeps the cut's sides: the edge at x = 1 (or 3) halfway up the nearer of the sides
    // y = 0 and y = 1.
    double xb = regions.keepLow ? 1.0 : 3.0;
    double f0[3] = {xb, 0, 0.5}, f1[3] = {xb, 1, 0.5}, s0[3], s1[3];
    projectPointToScreen(f0, s0, 3);
    projectPointToScreen(f1, s1, 3);
    const double* between = s0[2] > s1[2] ? s0 : s1;
    int32_t bx = (int32_t)std::lround(between[0]), by = (int32_t)std::lround(between[1]);
    EXPECT_TRUE(inkNear(cutPicture, bx, by)) << "the hidden-line picture draws the edge between the bricks";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Outline"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayOutline);
    Picture outline = capture("clipping-outline-software.png");
    EXPECT_FALSE(inkNear(outline, bx, by)) << "no edge between the bricks";
    int32_t outlineRemovedInk = 0, outlineCutInk = 0, outlineMissing = 0;
    for (int32_t y = 0; y < outline.height(); ++y)
        for (int32_t x = 0; x < outline.width(); ++x) {
            bool ink = outline.at(x, y) != white;
            if (removed.depthOf(x, y) >= 1.5 && kept.depthOf(x, y) <= -1.5) outlineRemovedInk += ink;
            // Inside the cut only its fill.
            if (cut.depthOf(x, y) >= 2) outlineCutInk += outline.at(x, y) != rgbColor(255, 0, 0);
        }
    for (size_t i = 0; i < cut.corners.size(); ++i)
        for (int k = 0; k <= 20; ++k) {
            const auto& a = cut.corners[i];
            const auto& b = cut.corners[(i + 1) % cut.corners.size()];
            double t = k / 20.0;
            outlineMissing += !inkNear(outline, (int32_t)std::lround(a[0] + t * (b[0] - a[0])),
                                       (int32_t)std::lround(a[1] + t * (b[1] - a[1])));
        }
    EXPECT_EQ(outlineRemovedInk, 0);
    EXPECT_EQ(outlineCutInk, 0);
    EXPECT_EQ(outlineMissing, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!openGlOn) GTEST_SKIP() << "no OpenGL context";
    // OpenGL closes the cut with its section display, a filled cap by default.
    Picture gl = capture("clipping-hidden-opengl.png");
    int32_t glRemovedInk = 0, glCutBare = 0, glDiffers = 0;
    for (int32_t y = 0; y < gl.height(); ++y)
        for (int32_t x = 0; x < gl.width(); ++x) {
            bool ink = gl.at(x, y) != white;
            if (removed.depthOf(x, y) >= 1.5 && kept.depthOf(x, y) <= -1.5) glRemovedInk += ink;
            if (cut.depthOf(x, y) >= 2) glCutBare += !ink;
            if (cut.depthOf(x, y) <= -2) {
                if (ink && !inkNear(cutPicture, x, y)) ++glDiffers;
                if (cutPicture.at(x, y) != white && !inkNear(gl, x, y)) ++glDiffers;
            }
        }
    EXPECT_EQ(glRemovedInk, 0);
    EXPECT_EQ(glCutBare, 0);
    EXPECT_EQ(glDiffers, 0) << "the kept edges as in the software picture, within a pixel";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Outline"));
    pumpFor(50);
    Picture glOutline = capture("clipping-outline-opengl.png");
    int32_t glOutlineRemovedInk = 0;
    for (int32_t y = 0; y < glOutline.height(); ++y)
        for (int32_t x = 0; x < glOutline.width(); ++x)
            if (removed.depthOf(x, y) >= 1.5 && kept.depthOf(x, y) <= -1.5) glOutlineRemovedInk += glOutline.at(x, y) != white;
    EXPECT_EQ(glOutlineRemovedInk, 0);
    EXPECT_EQ(glOutline.at(bx, by), white) << "no edge between the bricks";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
}

namespace {

double signedTetrahedron(const Node* a, const Node* b, const Node* c, const Node* d) {
    double u[3], v[3], w[3];
    for (int j = 0; j < 3; ++j) {
        u[j] = b->coordinates[j] - a->coordinates[j];
        v[j] = c->coordinates[j] - a->coordinates[j];
        w[j] = d->coordinates[j] - a->coordinates[j];
    }
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
            u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0;
}

// The volume of a solid with straight sides: bricks by the five tetrahedra round corners
// 0, 2, 5, 7, wedges by three, quadratic shapes by their corners; `inverted` counts
// tetrahedra and wedges that run the wrong way round.
double solidVolume(const Element* e, int* inverted) {
    Node* const* n = e->nodes;
    if (e->nodeCount == 10 || e->nodeCount == 15 || e->nodeCount == 20) {
        Element corners = *e;
        Node* c[8];
        const int at10[4] = {0, 2, 4, 9}, at15[6] = {0, 2, 4, 9, 11, 13}, at20[8] = {0, 2, 4, 6, 12, 14, 16, 18};
        const int* at = e->nodeCount == 10 ? at10 : e->nodeCount == 15 ? at15 : at20;
        corners.nodeCount = e->nodeCount == 10 ? 4 : e->nodeCount == 15 ? 6 : 8;
        for (int i = 0; i < corners.nodeCount; ++i) c[i] = n[at[i]];
        corners.nodes = c;
        return solidVolume(&corners, inverted);
    }
    double v = 0;
    if (e->nodeCount == 4) v = signedTetrahedron(n[0], n[1], n[2], n[3]);
    else if (e->nodeCount == 6)
        v = signedTetrahedron(n[0], n[1], n[2], n[4]) + signedTetrahedron(n[0], n[2], n[3], n[4]) +
            signedTetrahedron(n[2], n[3], n[4], n[5]);
    else if (e->nodeCount == 8)
        return std::fabs(signedTetrahedron(n[0], n[2], n[5], n[1])) + std::fabs(signedTetrahedron(n[0], n[5], n[2], n[7])) +
               std::fabs(signedTetrahedron(n[0], n[5], n[7], n[4])) + std::fabs(signedTetrahedron(n[2], n[5], n[6], n[7])) +
               std::fabs(signedTetrahedron(n[0], n[2], n[3], n[7]));
    if (v <= 0) ++*inverted;
    return v;
}

// A planar face's area vector (Newell), its length the area.
std::array<double, 3> areaVector(const Element* f) {
    std::array<double, 3> a{0, 0, 0};
    for (int i = 0; i < f->nodeCount; ++i) {
        const double* p = f->nodes[i]->coordinates;
        const double* q = f->nodes[(i + 1) % f->nodeCount]->coordinates;
        a[0] += 0.5 * (p[1] - q[1]) * (p[2] + q[2]);
        a[1] += 0.5 * (p[2] - q[2]) * (p[0] + q[0]);
        a[2] += 0.5 * (p[0] - q[0]) * (p[1] + q[1]);
    }
    return a;
}

SurfaceMesh* sharedSurface(const VolumeMesh* a, const VolumeMesh* b) {
    for (int16_t i = 0; i < a->surfaceCount; ++i)
        for (int16_t j = 0; j < b->surfaceCount; ++j)
            if (a->surfaces[i] == b->surfaces[j]) return a->surfaces[i];
    return nullptr;
}

using EdgeCounts = std::map<std::pair<Node*, Node*>, int>;
void countEdges(const Element* e, EdgeCounts& edges) {
    for (int c = 0; c < e->nodeCount; ++c) {
        Node *u = e->nodes[c], *v = e->nodes[(c + 1) % e->nodeCount];
        ++edges[{std::min(u, v), std::max(u, v)}];
    }
}

// The cut surface's area, each face checked to face along the plane's normal and to lie
// on the plane n . x = d; its outline is the edges held by one face only.
double cutArea(const SurfaceMesh* cut, const double n[3], double d, EdgeCounts& edges) {
    double area = 0;
    for (int32_t f = 0; f < cut->elementCount; ++f) {
        const Element* e = cut->elements[f];
        auto a = areaVector(e);
        double length = std::hypot(a[0], a[1], a[2]);
        area += length;
        EXPECT_NEAR(a[0] * n[0] + a[1] * n[1] + a[2] * n[2], length, 1e-12) << "face " << f << " faces along the normal";
        for (int c = 0; c < e->nodeCount; ++c) {
            const double* x = e->nodes[c]->coordinates;
            EXPECT_NEAR(x[0] * n[0] + x[1] * n[1] + x[2] * n[2], d, 1e-12);
        }
        countEdges(e, edges);
    }
    return area;
}

double outlineLength(const EdgeCounts& edges) {
    double length = 0;
    for (auto& [edge, holders] : edges) {
        if (holders != 1) continue;
        const double *p = edge.first->coordinates, *q = edge.second->coordinates;
        length += std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
    }
    return length;
}

// One part of a cut: its solids' volume, none turned inside out, every node on its side
// of n . x = d (side +1 above, -1 below); its surfaces close it, each edge held by two
// faces, and face outward, the shared cut facing out of the part below only, so that the
// divergence theorem gives the volume back.
void expectClosedPart(const VolumeMesh* part, const SurfaceMesh* cut, const double n[3], double d, double side,
                      double volume) {
    int inverted = 0;
    double solids = 0;
    for (int32_t e = 0; e < part->elementCount; ++e) {
        const Element* element = part->elements[e];
        solids += solidVolume(element, &inverted);
        for (int c = 0; c < element->nodeCount; ++c) {
            const double* x = element->nodes[c]->coordinates;
            EXPECT_GE(side * (x[0] * n[0] + x[1] * n[1] + x[2] * n[2] - d), -1e-12);
        }
    }
    EXPECT_NEAR(solids, volume, 1e-12);
    EXPECT_EQ(inverted, 0);
    EdgeCounts edges;
    double enclosed = 0;
    for (int16_t s = 0; s < part->surfaceCount; ++s) {
        const SurfaceMesh* surface = part->surfaces[s];
        double turn = surface == cut ? -side : 1;
        for (int32_t f = 0; f < surface->elementCount; ++f) {
            const Element* e = surface->elements[f];
            auto a = areaVector(e);
            const double* x = e->nodes[0]->coordinates;
            enclosed += turn * (x[0] * a[0] + x[1] * a[1] + x[2] * a[2]) / 3;
            countEdges(e, edges);
        }
    }
    EXPECT_NEAR(enclosed, volume, 1e-12);
    int open = 0;
    for (auto& [edge, holders] : edges) open += holders != 2;
    EXPECT_EQ(open, 0);
}

int32_t sharedFaceRecords() {
    std::set<const Element*> faces;
    int32_t shared = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (int32_t f = 0; f < modelTables.surfaceMeshTable[s]->elementCount; ++f)
            shared += !faces.insert(modelTables.surfaceMeshTable[s]->elements[f]).second;
    return shared;
}

// One volume of a 15-node wedge over the unit right triangle, one unit high, mid-side nodes
// halfway; its ends 6-node triangles and its sides 8-node quadrilaterals, one surface.
void buildQuadraticWedgeVolume(PropertySet* solid, PropertySet* face) {
    const double corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    // Base, vertical mid-side and top levels of the 15-node order.
    Node* n[15];
    for (int level = 0; level < 3; ++level) {
        const double z = 0.5 * level;
        for (int c = 0; c < 3; ++c) {
            const double* a = corners[c];
            const double* b = corners[(c + 1) % 3];
            double p[3] = {a[0], a[1], z}, m[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), z};
            if (level == 1) {
                n[6 + c] = addNodeAt(p);
                continue;
            }
            int first = level == 0 ? 0 : 9;
            n[first + 2 * c] = addNodeAt(p);
            n[first + 2 * c + 1] = addNodeAt(m);
        }
    }
    Element* wedge = createElementRecord(15, 3);
    std::copy(n, n + 15, wedge->nodes);
    wedge->propertySet = solid;
    const std::vector<std::vector<int>> sides = {{0, 5, 4, 3, 2, 1},        {9, 10, 11, 12, 13, 14},
                                                 {0, 1, 2, 7, 11, 10, 9, 6}, {2, 3, 4, 8, 13, 12, 11, 7},
                                                 {4, 5, 0, 6, 9, 14, 13, 8}};
    std::vector<Element*> faces;
    for (auto& side : sides) {
        Element* f = createElementRecord((int32_t)side.size(), 2);
        for (size_t i = 0; i < side.size(); ++i) f->nodes[i] = n[side[i]];
        f->propertySet = face;
        faces.push_back(f);
    }
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = 1;
    volume->elements = allocateArray<Element*>(1);
    volume->elements[0] = wedge;
    volume->surfaceCount = 1;
    volume->surfaces = allocateArray<SurfaceMesh*>(1);
    volume->surfaces[0] = surfaceOver(faces);
    volume->nodeCount = 15;
    volume->nodes = allocateArray<Node*>(15);
    std::copy(n, n + 15, volume->nodes);
    appendVolumeMesh(volume);
}

// One volume of one tetrahedron at the corners, its four sides one surface turned away
// from the fourth corner; with `quadratic` 10 nodes, the mid-side nodes halfway.
void buildTetrahedronVolume(const std::vector<std::array<double, 3>>& corners, bool quadratic, PropertySet* solid,
                            PropertySet* face) {
    Node* n[4];
    for (int i = 0; i < 4; ++i) n[i] = addNodeAt(corners[i].data());
    // The mid-side nodes halfway along the edges between corners i and j.
    Node* mid[4][4] = {};
    if (quadratic)
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                double p[3];
                for (int k = 0; k < 3; ++k) p[k] = 0.5 * (corners[i][k] + corners[j][k]);
                mid[i][j] = mid[j][i] = addNodeAt(p);
            }
    Element* solidElement =
        quadratic ? elementOver({n[0], mid[0][1], n[1], mid[1][2], n[2], mid[2][0], mid[0][3], mid[1][3], mid[2][3], n[3]},
                                solid, 3)
                  : elementOver({n[0], n[1], n[2], n[3]}, solid, 3);
    // Its sides turned away from the fourth node.
    std::vector<Element*> sides;
    const int side[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
    for (auto& f : side) {
        int a = f[0], b = f[1], e = f[2];
        if (signedTetrahedron(n[a], n[b], n[e], n[f[3]]) > 0) std::swap(b, e);
        sides.push_back(quadratic ? elementOver({n[a], mid[a][b], n[b], mid[b][e], n[e], mid[e][a]}, face, 2)
                                  : elementOver({n[a], n[b], n[e]}, face, 2));
    }
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = 1;
    volume->elements = allocateArray<Element*>(1);
    volume->elements[0] = solidElement;
    volume->surfaceCount = 1;
    volume->surfaces = allocateArray<SurfaceMesh*>(1);
    volume->surfaces[0] = surfaceOver(sides);
    volume->nodeCount = solidElement->nodeCount;
    volume->nodes = allocateArray<Node*>(solidElement->nodeCount);
    std::copy(solidElement->nodes, solidElement->nodes + solidElement->nodeCount, volume->nodes);
    appendVolumeMesh(volume);
}

}  // namespace

// "Clip Object" on the four-brick block cut at the typed x = 1.5: the block becomes the
// part above the plane (x from 1.5 to 4, volume 2.5) and the part below (volume 1.5), the
// cut brick as tetrahedra and wedges that all run the right way round. Both share a new
// surface on the plane: the unit square, area 1, facing +x, outlined by its four sides.
// Each part is closed by its surfaces (every edge held by two faces, so the split faces of
// the cut brick follow the diagonals of its tetrahedra) and they face outward: the
// divergence theorem gives the parts' volumes back. In the hidden-line picture the cut
// shows as the two visible sides of its square, and a click on the upper part selects it
// alone and draws it in the highlight.
TEST_F(SolidView, ClipObjectCutsTheBlockIntoTwoClosedVolumesSharingTheSquareOfTheCut) {
    openBlocks({{{0, 0, 0}, 4}}, "clip-object-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ColorRef white = rgbColor(255, 255, 255);
    Picture whole = capture("clip-object-whole.png");
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    EXPECT_EQ(modelTables.volumeMeshTable[0]->selected, 1) << "the tool takes every volume when none is selected";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Clip Object"));
    pumpUntil([] { return toolState[wordCurrentTool] == toolSelectVolumeMesh; }, 3000);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    VolumeMesh* parts[2] = {modelTables.volumeMeshTable[0], modelTables.volumeMeshTable[1]};

    SurfaceMesh* cut = sharedSurface(parts[0], parts[1]);
    ASSERT_NE(cut, nullptr);
    const double normal[3] = {1, 0, 0};
    EdgeCounts cutEdges;
    EXPECT_NEAR(cutArea(cut, normal, 1.5, cutEdges), 1.0, 1e-12);
    // Its outline, the edges held by one face only: the unit square's four sides.
    std::vector<std::array<double, 2>> outlinePoints;
    for (auto& [edge, holders] : cutEdges) {
        if (holders != 1) continue;
        const double *p = edge.first->coordinates, *q = edge.second->coordinates;
        EXPECT_TRUE(p[1] == q[1] || p[2] == q[2]) << "an outline edge along a side of the square";
        outlinePoints.push_back({p[1], p[2]});
        outlinePoints.push_back({q[1], q[2]});
    }
    EXPECT_NEAR(outlineLength(cutEdges), 4.0, 1e-12);
    const std::vector<std::array<double, 2>> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(Outline(outlinePoints).corners, square);
    {
        SCOPED_TRACE("above");
        expectClosedPart(parts[0], cut, normal, 1.5, 1, 2.5);
    }
    {
        SCOPED_TRACE("below");
        expectClosedPart(parts[1], cut, normal, 1.5, -1, 1.5);
    }
    EXPECT_EQ(sharedFaceRecords(), 0) << "no face record is held by two surfaces";

    // The cut's square on the screen, corners by hand: two of its sides lie on faces the
    // viewer sees, bare before the cut and drawn along their whole length after it.
    pumpFor(50);
    Picture sliced = capture("clip-object-sliced.png");
    std::vector<std::array<double, 2>> corners;
    for (auto [y, z] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
        double p[3] = {1.5, y, z}, s[3];
        projectPointToScreen(p, s, 3);
        corners.push_back({s[0], s[1]});
    }
    int drawnSides = 0;
    for (int i = 0; i < 4; ++i) {
        const auto &a = corners[i], &b = corners[(i + 1) % 4];
        int inkBefore = 0, inkAfter = 0;
        for (int k = 2; k <= 18; ++k) {
            double t = k / 20.0;
            auto x = (int32_t)std::lround(a[0] + t * (b[0] - a[0])), y = (int32_t)std::lround(a[1] + t * (b[1] - a[1]));
            inkBefore += whole.at(x, y) != white;
            inkAfter += isInkNear(sliced, x, y, white);
        }
        if (inkBefore == 0 && inkAfter == 17) ++drawnSides;
    }
    EXPECT_EQ(drawnSides, 2);

    // The upper part picked by a click at its middle: its pixels in the highlight, the
    // lower part's none.
    PixelPoint middle = pixelOf(2.75, 0.5, 0.5);
    clickInView(middle.x, middle.y);
    static VolumeMesh* upperPart;
    upperPart = parts[0];
    pumpUntil([] { return upperPart->selected == 1; }, 3000);
    EXPECT_EQ(parts[0]->selected, 1);
    EXPECT_EQ(parts[1]->selected, 0);
    pumpFor(50);
    saveWindowImage(currentViewWindow, testArtifactPath("clip-object-upper-picked.png").c_str());
    Picture picked = windowPicture(currentViewWindow);
    Outline upper = outlineOfBox(1.5, 4), lower = outlineOfBox(0, 1.5);
    int32_t upperBlue = 0, lowerBlue = 0;
    for (int32_t y = 0; y < picked.height(); ++y)
        for (int32_t x = 0; x < picked.width(); ++x) {
            uint16_t r, g, b;
            splitColorRef(picked.at(x, y), &r, &g, &b);
            bool blue = b > 180 && r + 60 < b && g + 60 < b;
            if (upper.depthOf(x, y) >= -1 && lower.depthOf(x, y) <= -2) upperBlue += blue;
            if (lower.depthOf(x, y) >= -1 && upper.depthOf(x, y) <= -2) lowerBlue += blue;
        }
    EXPECT_GT(upperBlue, 100);
    EXPECT_EQ(lowerBlue, 0);
}

// "Clip Object" keeps the model's curves: a free line beside the block, crossing the
// plane x = 1.5, is the same record with the same ends after the cut, and the hidden-line
// picture still draws it on both sides of the plane (samples along its projection by hand).
TEST_F(SolidView, ClipObjectKeepsTheModelsCurves) {
    openBlocks({{{0, 0, 0}, 4}}, "clip-object-curves.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    const double a[3] = {-1, -0.5, 0.5}, b[3] = {5, -0.5, 0.5};
    Curve* line = createCurveRecord();
    line->kind = curveStraightLine;
    line->endPoints[0] = findOrAddPoint(a);
    line->endPoints[1] = findOrAddPoint(b);
    resizeCurveControlPoints(line, 2);
    for (int k = 0; k < 3; ++k) line->controlPoints[0][k] = a[k], line->controlPoints[1][k] = b[k];
    appendCurve(line);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ColorRef white = rgbColor(255, 255, 255);
    auto inkAlongLine = [&](const Picture& picture, double from, double to) {
        int32_t ink = 0, samples = 0;
        for (int i = 1; i < 20; ++i) {
            double p[3] = {from + (to - from) * i / 20.0, a[1], a[2]}, s[3];
            projectPointToScreen(p, s, 3);
            auto x = (int32_t)std::lround(s[0]), y = (int32_t)std::lround(s[1]);
            if (x < 3 || y < 3 || x > picture.width() - 4 || y > picture.height() - 4) continue;
            ++samples;
            ink += isInkNear(picture, x, y, white);
        }
        return samples >= 10 && ink == samples;
    };
    Picture before = capture("clip-object-curves-before.png");
    ASSERT_TRUE(inkAlongLine(before, 0, 1.5) && inkAlongLine(before, 1.5, 4)) << "the line is drawn before the cut";

    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Clip Object"));
    pumpUntil([] { return toolState[wordCurrentTool] == toolSelectVolumeMesh; }, 3000);
    ASSERT_EQ(modelTables.volumeMeshCount, 2) << "the block is cut";
    ASSERT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(modelTables.curveTable[0], line);
    EXPECT_EQ(line->endPoints[0], findOrAddPoint(a));
    EXPECT_EQ(line->endPoints[1], findOrAddPoint(b));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(line->controlPoints[0][k], a[k]);
        EXPECT_EQ(line->controlPoints[1][k], b[k]);
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    Picture after = capture("clip-object-curves-after.png");
    EXPECT_TRUE(inkAlongLine(after, 0, 1.5)) << "below the plane";
    EXPECT_TRUE(inkAlongLine(after, 1.5, 4)) << "above the plane";
}

// Two meshed curves on the block's bottom, y = z = 0: one from x = 0 to 1, below the plane
// x = 1.5, and one along the whole block, crossed by it. Edit > Clear refuses both before
// the cut and after it: each part of the split bottom lists the curves that touch it.
TEST_F(SolidView, AfterClipObjectTheCurvesOfASplitSurfaceStayMeshed) {
    openBlocks({{{0, 0, 0}, 4}}, "clip-object-meshed-curves.mtr");
    SurfaceMesh* bottom = nullptr;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount && !bottom; ++m) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        bool flat = surface->nodeCount == 10;
        for (int32_t n = 0; n < surface->nodeCount && flat; ++n) flat = surface->nodes[n]->coordinates[2] == 0;
        if (flat) bottom = surface;
    }
    ASSERT_NE(bottom, nullptr);
    auto nodeAt = [&](int x) {
        for (int32_t n = 0; n < bottom->nodeCount; ++n) {
            Node* node = bottom->nodes[n];
            if (node->coordinates[0] == x && node->coordinates[1] == 0) return node;
        }
        return (Node*)nullptr;
    };
    auto meshedCurve = [&](int from, int to) {
        Curve* curve = createCurveRecord();
        curve->kind = curveStraightLine;
        Node* a = nodeAt(from);
        Node* b = nodeAt(to);
        curve->endPoints[0] = findOrAddPoint(a->coordinates);
        curve->endPoints[1] = findOrAddPoint(b->coordinates);
        resizeCurveControlPoints(curve, 2);
        for (int k = 0; k < 3; ++k)
            curve->controlPoints[0][k] = a->coordinates[k], curve->controlPoints[1][k] = b->coordinates[k];
        curve->nodeCount = (int16_t)(to - from + 1);
        curve->nodes = allocateArray<Node*>(curve->nodeCount);
        for (int i = from; i <= to; ++i) curve->nodes[i - from] = nodeAt(i);
        appendCurve(curve);
        return curve;
    };
    Curve* made[2] = {meshedCurve(0, 1), meshedCurve(0, 4)};
    bottom->curveCount = 2;
    bottom->curves = allocateArray<Curve*>(2);
    std::copy(made, made + 2, bottom->curves);
    ASSERT_EQ(modelTables.curveCount, 2);
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ReportRecorder reports;
    reports.answerQuestions(true);
    auto clearRefuses = [&](Curve* curve) {
        selectTool(toolSelectCurve);
        for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
        curve->selected = 1;
        static ReportRecorder* recorder;
        static size_t before;
        recorder = &reports, before = reports.notices().size();
        if (!chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear")) return false;
        pumpUntil([] { return recorder->notices().size() > before; }, 3000);
        curve->selected = 0;
        return modelTables.curveCount == 2 && modelTables.curveTable[0]->nodeCount == 2 &&
               reports.notices().size() > before &&
               reports.notices().back() == "Meshed curve(s) could not be deleted.";
    };
    Curve* shortCurve = modelTables.curveTable[0];
    Curve* longCurve = modelTables.curveTable[1];
    ASSERT_EQ(shortCurve->nodeCount, 2);
    ASSERT_EQ(longCurve->nodeCount, 5);
    ASSERT_TRUE(clearRefuses(shortCurve)) << "before the cut";

    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Clip Object"));
    pumpUntil([] { return toolState[wordCurrentTool] == toolSelectVolumeMesh; }, 3000);
    ASSERT_EQ(modelTables.volumeMeshCount, 2) << "the block is cut";
    // The bottom's parts: the one below lists both curves, the one above the long one only.
    std::map<std::set<const Curve*>, int> listings;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (surface->curveCount)
            ++listings[std::set<const Curve*>(surface->curves, surface->curves + surface->curveCount)];
    }
    EXPECT_EQ(listings, (std::map<std::set<const Curve*>, int>{{{shortCurve, longCurve}, 1}, {{longCurve}, 1}}));
    EXPECT_TRUE(clearRefuses(shortCurve)) << "the curve below the plane";
    EXPECT_TRUE(clearRefuses(longCurve)) << "the curve across the plane";
    EXPECT_EQ(modelTables.curveTable[0], shortCurve);
    EXPECT_EQ(modelTables.curveTable[1], longCurve);
}

// A tetrahedron cut by the plane z = d, case by case (A, B, C, D by height), and the
// four-brick block cut by the tilted plane x + z = 2.7 across two neighbouring bricks:
// the parts' volumes, the cut's area and outline length from the closed forms of the
// section, both parts closed and facing outward. Volume above a plane z = c through the
// unit corner tetrahedron is (1 - c)^3 / 6; through the tetrahedron spanned by an x edge at
// z = 0 and a y edge at z = 1 it is 1/6 - c^2/2 + c^3/3. The 10-node tetrahedra, mid-side
// nodes halfway and sides of 6 nodes, give the same parts.
TEST_F(SolidView, ClipObjectCutsTetrahedraAndNeighbouringBricksIntoClosedPartsOfTheRightVolumes) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> tetrahedron;   // empty: the four-brick block
        double normal[3], point[3];
        double above, below, area, outline;
        bool quadratic = false;
    };
    const double r2 = std::sqrt(2.0), half = std::sqrt(0.5);
    const std::vector<Case> cases = {
        {"A above", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0.5}, 1.0 / 48, 7.0 / 48, 0.125,
         1 + 0.5 * r2},
        {"A, B, C above", {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}}, {0, 0, 1}, {0, 0, 0.5}, 7.0 / 48, 1.0 / 48,
         0.125, 1 + 0.5 * r2},
        {"A, B above", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0.25}, 9.0 / 64, 5.0 / 192,
         0.1875, 2},
        {"B, C on the plane", {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -2}}, {0, 0, 1}, {0, 0, 0}, 1.0 / 6, 1.0 / 3, 0.5,
         2 + r2},
        {"B on the plane: a wedge with B twice", {{0, 0, 1}, {1, 0, 0}, {0, 1, -1}, {0, 0, -1}}, {0, 0, 1}, {0, 0, 0},
         1.0 / 12, 1.0 / 4, 0.25, 1.5 + std::sqrt(1.25)},
        {"bricks", {}, {half, 0, half}, {2.7, 0, 0}, 1.8, 2.2, r2, 2 + 2 * r2},
        {"A above, 10 nodes, the mid-side nodes to the apex on the plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {0, 0, 1}, {0, 0, 0.5}, 1.0 / 48, 7.0 / 48, 0.125, 1 + 0.5 * r2, true},
        {"A, B above, 10 nodes", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0.25}, 9.0 / 64,
         5.0 / 192, 0.1875, 2, true},
        {"B on the plane, 10 nodes", {{0, 0, 1}, {1, 0, 0}, {0, 1, -1}, {0, 0, -1}}, {0, 0, 1}, {0, 0, 0}, 1.0 / 12,
         1.0 / 4, 0.25, 1.5 + std::sqrt(1.25), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openBuiltModel("clip-object-case.mtr", [&](PropertySet* solid, PropertySet* face) {
            if (c.tetrahedron.empty()) {
                const double corner[3] = {0, 0, 0};
                brickBlock(corner, 4, solid, face);
                return;
            }
            buildTetrahedronVolume(c.tetrahedron, c.quadratic, solid, face);
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        for (int j = 0; j < 3; ++j) ClippingPlane.normal[j] = c.normal[j], ClippingPlane.point[j] = c.point[j];
        double d = c.normal[0] * c.point[0] + c.normal[1] * c.point[1] + c.normal[2] * c.point[2];
        modelTables.volumeMeshTable[0]->selected = 1;
        sliceVolumesByClipPlane();
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        VolumeMesh *above = modelTables.volumeMeshTable[0], *below = modelTables.volumeMeshTable[1];
        SurfaceMesh* cut = sharedSurface(above, below);
        ASSERT_NE(cut, nullptr);
        EdgeCounts edges;
        EXPECT_NEAR(cutArea(cut, c.normal, d, edges), c.area, 1e-12);
        EXPECT_NEAR(outlineLength(edges), c.outline, 1e-12);
        {
            SCOPED_TRACE("above");
            expectClosedPart(above, cut, c.normal, d, 1, c.above);
        }
        {
            SCOPED_TRACE("below");
            expectClosedPart(below, cut, c.normal, d, -1, c.below);
        }
        EXPECT_EQ(sharedFaceRecords(), 0);
    }

    // A plane beside the block crosses nothing: the volume stays as it was, deselected.
    openBlocks({{{0, 0, 0}, 4}}, "clip-object-missed.mtr");
    VolumeMesh* block = modelTables.volumeMeshTable[0];
    const int32_t surfaces = modelTables.surfaceMeshCount, nodes = modelTables.nodeCount;
    ClippingPlane = {{1, 0, 0}, {5, 0, 0}};
    block->selected = 1;
    ASSERT_TRUE(hasSelectedVolumeToSlice());
    sliceVolumesByClipPlane();
    EXPECT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0], block);
    EXPECT_EQ(block->elementCount, 4);
    EXPECT_EQ(block->selected, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    // Two blocks of two bricks side by side in y, the back side of the front block listed
    // by the back block too: cutting the front block alone at x = 0.5 splits that side for
    // its two parts and leaves the back block the whole side.
    openBlocks({{{0, 0, 0}, 2}, {{0, 1, 0}, 2}}, "clip-object-shared-side.mtr");
    VolumeMesh* other = modelTables.volumeMeshTable[1];
    SurfaceMesh* between = modelTables.volumeMeshTable[0]->surfaces[3];
    other->surfaces = reallocateArray(other->surfaces, other->surfaceCount + 1);
    other->surfaces[other->surfaceCount++] = between;
    ClippingPlane = {{1, 0, 0}, {0.5, 0, 0}};
    modelTables.volumeMeshTable[0]->selected = 1;
    sliceVolumesByClipPlane();
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    EXPECT_EQ(modelTables.volumeMeshTable[2], other);
    ASSERT_EQ(between->elementCount, 2);
    for (int32_t f = 0; f < 2; ++f) {
        ASSERT_NE(between->elements[f], nullptr);
        EXPECT_EQ(between->elements[f]->nodeCount, 4);
    }
    EXPECT_EQ(sharedFaceRecords(), 0);
    const double acrossX[3] = {1, 0, 0};
    SurfaceMesh* cut = sharedSurface(modelTables.volumeMeshTable[0], modelTables.volumeMeshTable[1]);
    ASSERT_NE(cut, nullptr);
    expectClosedPart(modelTables.volumeMeshTable[0], cut, acrossX, 0.5, 1, 1.5);
    expectClosedPart(modelTables.volumeMeshTable[1], cut, acrossX, 0.5, -1, 0.5);

    // With nothing selected the command says so and goes no further.
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(hasSelectedVolumeToSlice());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "There are no volume objects to slice.");

    // In a staged model the stage that held the block holds both parts and all their
    // surfaces, the cut among them, and no surface the cut freed.
    openBlocks({{{0, 0, 0}, 4}}, "clip-object-staged.mtr");
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    Stage* stage = stageTables.currentStage;
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->volumeMeshCount, 1) << "a new stage takes the model's objects";
    ASSERT_EQ(stage->volumeMeshes[0], modelTables.volumeMeshTable[0]);
    ClippingPlane = {{1, 0, 0}, {1.5, 0, 0}};
    modelTables.volumeMeshTable[0]->selected = 1;
    sliceVolumesByClipPlane();
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    EXPECT_EQ(stage->volumeMeshCount, 2);
    int32_t missing = 0, dead = 0;
    for (int32_t v = 0; v < 2; ++v) {
        const VolumeMesh* part = modelTables.volumeMeshTable[v];
        missing += !stageHoldsVolumeMesh(stage, part);
        for (int16_t i = 0; i < part->surfaceCount; ++i) missing += !stageHoldsSurfaceMesh(stage, part->surfaces[i]);
    }
    for (int32_t i = 0; i < stage->surfaceMeshCount; ++i) {
        bool live = false;
        for (int32_t k = 0; k < modelTables.surfaceMeshCount; ++k) live = live || modelTables.surfaceMeshTable[k] == stage->surfaceMeshes[i];
        dead += !live;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(dead, 0);
    analysisSettings.staged = 0;
}


// Two four-brick blocks side by side across y = 1 on shared nodes, the side between them
// one surface that both list. The front block alone is picked and cut at
// x = 1.5: its parts are closed with volumes 2.5 and 1.5, while the back block keeps its
// four bricks (volume 4) and the shared side whole, four unit quadrilaterals with no node
// on the plane, so every edge of its surfaces is still held by two faces.
TEST_F(SolidView, ClipObjectOnOneOfTwoBlocksLeavesTheSideItSharesWholeForTheOther) {
    static VolumeMesh *front, *back;
    static SurfaceMesh* between;
    auto build = [](PropertySet* solid, PropertySet* face) {
        const double a[3] = {0, 0, 0}, b[3] = {0, 1, 0};
        VolumeMesh* first = brickBlock(a, 4, solid, face, true);
        VolumeMesh* second = brickBlock(b, 4, solid, face, true);
        // The second block's front side gives way to the first block's back side.
        SurfaceMesh* coincident = second->surfaces[2];
        second->surfaces[2] = first->surfaces[3];
        int32_t k = 0;
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (modelTables.surfaceMeshTable[i] != coincident) {
                modelTables.surfaceMeshTable[i]->index = (int16_t)k;
                modelTables.surfaceMeshTable[k++] = modelTables.surfaceMeshTable[i];
            }
        modelTables.surfaceMeshTable[k] = nullptr;
        modelTables.surfaceMeshCount = k;
        destroySurfaceMeshRecord(coincident);
    };
    openBuiltModel("clip-object-shared-side-picked.mtr", build);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    front = modelTables.volumeMeshTable[0], back = modelTables.volumeMeshTable[1];
    between = sharedSurface(front, back);
    ASSERT_NE(between, nullptr) << "the stored model keeps the side shared";
    ASSERT_EQ(between->elementCount, 4);
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);

    // The front block alone picked, then the volume tool left, which clears the pick into
    // the saved flags: the clipping tool takes the pick back instead of every volume.
    front->selected = 1;
    back->selected = 0;
    saveAndClearVolumeSelection();
    ASSERT_EQ(front->selected, 0);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    ASSERT_EQ(front->selected, 1);
    ASSERT_EQ(back->selected, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Clip Object"));
    pumpUntil([] { return modelTables.volumeMeshCount == 3; }, 3000);
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    pumpFor(50);
    saveWindowImage(currentViewWindow, testArtifactPath("clip-object-shared-side-picked.png").c_str());

    ASSERT_EQ(modelTables.volumeMeshTable[2], back);
    VolumeMesh *above = modelTables.volumeMeshTable[0], *below = modelTables.volumeMeshTable[1];
    SurfaceMesh* cut = sharedSurface(above, below);
    ASSERT_NE(cut, nullptr);
    const double acrossX[3] = {1, 0, 0};
    {
        SCOPED_TRACE("above");
        expectClosedPart(above, cut, acrossX, 1.5, 1, 2.5);
    }
    {
        SCOPED_TRACE("below");
        expectClosedPart(below, cut, acrossX, 1.5, -1, 1.5);
    }
    EXPECT_EQ(sharedFaceRecords(), 0);

    // The back block as it was: its solids, its sides closing it, the shared side whole.
    int inverted = 0;
    double solids = 0;
    ASSERT_EQ(back->elementCount, 4);
    for (int32_t e = 0; e < back->elementCount; ++e) solids += solidVolume(back->elements[e], &inverted);
    EXPECT_NEAR(solids, 4.0, 1e-12);
    EdgeCounts edges;
    bool listsBetween = false;
    for (int16_t s = 0; s < back->surfaceCount; ++s) {
        const SurfaceMesh* surface = back->surfaces[s];
        listsBetween = listsBetween || surface == between;
        for (int32_t f = 0; f < surface->elementCount; ++f) countEdges(surface->elements[f], edges);
    }
    EXPECT_TRUE(listsBetween);
    int open = 0;
    for (auto& [edge, holders] : edges) open += holders != 2;
    EXPECT_EQ(open, 0) << "edges of the back block held by other than two faces";
    ASSERT_EQ(between->elementCount, 4);
    double area = 0;
    for (int32_t f = 0; f < between->elementCount; ++f) {
        const Element* e = between->elements[f];
        ASSERT_EQ(e->nodeCount, 4);
        auto a = areaVector(e);
        area += std::hypot(a[0], a[1], a[2]);
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(e->nodes[c]->coordinates[1], 1.0, 1e-12);
            EXPECT_GT(std::fabs(e->nodes[c]->coordinates[0] - 1.5), 0.4);
        }
    }
    EXPECT_NEAR(area, 4.0, 1e-12);
    // The parts do not list the back block's side: theirs are their own.
    for (const VolumeMesh* part : {above, below})
        for (int16_t s = 0; s < part->surfaceCount; ++s) EXPECT_NE(part->surfaces[s], between);

    // The separation itself: with the back block picked alone its shared side becomes a
    // copy in the table (faces of their own on the same nodes, the same node and edge
    // lists and colour word); with both or neither picked nothing is copied.
    struct Pick {
        const char* name;
        uint8_t front, back;
        bool copied;
    };
    for (const Pick& pick : {Pick{"neither", 0, 0, false}, Pick{"both", 1, 1, false}, Pick{"back", 0, 1, true}}) {
        SCOPED_TRACE(pick.name);
        openBuiltModel("clip-object-shared-side-copied.mtr", build);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        VolumeMesh* first = modelTables.volumeMeshTable[0];
        back = modelTables.volumeMeshTable[1];
        SurfaceMesh* side = sharedSurface(first, back);
        ASSERT_NE(side, nullptr);
        side->styleWord = 7;
        const int32_t surfaces = modelTables.surfaceMeshCount;
        first->selected = pick.front, back->selected = pick.back;
        separateSharedSurfacesOfPickedVolumes();
        SurfaceMesh* now = sharedSurface(first, back);
        if (!pick.copied) {
            EXPECT_EQ(now, side);
            EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
            continue;
        }
        EXPECT_EQ(now, nullptr);
        ASSERT_EQ(modelTables.surfaceMeshCount, surfaces + 1);
        SurfaceMesh* copy = modelTables.surfaceMeshTable[surfaces];
        bool inBack = false, inFirst = false;
        for (int16_t s = 0; s < back->surfaceCount; ++s) inBack = inBack || back->surfaces[s] == copy;
        for (int16_t s = 0; s < first->surfaceCount; ++s) inFirst = inFirst || first->surfaces[s] == side;
        EXPECT_TRUE(inBack);
        EXPECT_TRUE(inFirst);
        EXPECT_EQ(copy->styleWord, 7);
        ASSERT_EQ(copy->elementCount, side->elementCount);
        for (int32_t f = 0; f < side->elementCount; ++f) {
            EXPECT_NE(copy->elements[f], side->elements[f]);
            ASSERT_EQ(copy->elements[f]->nodeCount, side->elements[f]->nodeCount);
            for (int c = 0; c < side->elements[f]->nodeCount; ++c)
                EXPECT_EQ(copy->elements[f]->nodes[c], side->elements[f]->nodes[c]);
        }
        ASSERT_EQ(copy->nodeCount, side->nodeCount);
        for (int32_t k = 0; k < side->nodeCount; ++k) EXPECT_EQ(copy->nodes[k], side->nodes[k]);
        ASSERT_EQ(copy->edgeCount, side->edgeCount);
        for (int32_t k = 0; k < side->edgeCount; ++k) {
            EXPECT_NE(copy->edges[k], side->edges[k]);
            EXPECT_EQ(copy->edges[k]->nodes[0], side->edges[k]->nodes[0]);
            EXPECT_EQ(copy->edges[k]->nodes[1], side->edges[k]->nodes[1]);
        }
        EXPECT_EQ(sharedFaceRecords(), 0);
    }
}

// "Clip Object" from the Clipping menu on a block of four 20-node unit bricks along x,
// its sides 8-node quadrilaterals. At x = 1.3 typed the brick from x = 1 to 2 is split over
// its nodes and the centres of its six faces and body, seven new nodes where those centres
// lie; its pieces are linear tetrahedra and wedges that name it as their parent, and the
// other bricks stay whole. The parts hold 2.7 and 1.3 and are closed by their sides, the
// crossed sides triangulated along the brick's own split. On each block side the plane
// meets the triangles (the four corner triangles and the four round the side's centre) at
// 0, 0.2, 0.5, 0.8 and 1 along the cut: the long edges from a mid-side node at x = 1.5 to one
// at x = 1 are crossed six tenths of the way, the centre's spokes at their middle. At the
// "Normal to X" plane x = 2 between two bricks nothing is crossed: the parts hold two bricks
// each and share the bricks' whole 8-node face, with no new node.
TEST_F(SolidView, ClipObjectCutsQuadraticBricksOverTheirFaceCentresIntoLinearPiecesOfTheRightVolumes) {
    struct Case {
        const char* name;
        const char* typed;
        double x, above, below;
        std::vector<double> alongEachSide;   // the cut's outline points along a side of the square
    };
    const std::vector<Case> cases = {
        {"x = 1.3 through the second brick", "1.3", 1.3, 2.7, 1.3, {0, 0.2, 0.5, 0.8, 1}},
        {"x = 1.5 through the second brick's centre", "1.5", 1.5, 2.5, 1.5, {0, 0.5, 1}},
        {"x = 2 between bricks", "", 2.0, 2.0, 2.0, {0, 0.5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openBuiltModel("clip-object-quadratic.mtr", [](PropertySet* solid, PropertySet* face) {
            const double corner[3] = {0, 0, 0};
            quadraticBrickBlock(corner, 4, solid, face);
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
        turnTo(30, 45, 60);
        const VolumeMesh* block = modelTables.volumeMeshTable[0];
        ASSERT_EQ(block->elementCount, 4);
        Element* crossed = nullptr;
        for (int32_t e = 0; e < 4; ++e)
            if (block->elements[e]->nodes[0]->coordinates[0] == 1.0) crossed = block->elements[e];
        ASSERT_NE(crossed, nullptr);
        ASSERT_EQ(crossed->nodeCount, 20);
        const int32_t nodesBefore = modelTables.nodeCount;

        ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtX(c.typed, c.x));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Clip Object"));
        pumpUntil([] { return modelTables.volumeMeshCount == 2; }, 3000);
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        pumpFor(50);
        const std::string shot = std::string("clip-object-quadratic-") + (*c.typed ? c.typed : "2") + ".png";
        saveWindowImage(currentViewWindow, testArtifactPath(shot.c_str()).c_str());
        VolumeMesh *above = modelTables.volumeMeshTable[0], *below = modelTables.volumeMeshTable[1];
        SurfaceMesh* cut = sharedSurface(above, below);
        ASSERT_NE(cut, nullptr);
        const double normal[3] = {1, 0, 0};
        EdgeCounts cutEdges;
        EXPECT_NEAR(cutArea(cut, normal, c.x, cutEdges), 1.0, 1e-12);
        EXPECT_NEAR(outlineLength(cutEdges), 4.0, 1e-12);
        // The outline's points on each side of the unit square, by their distance along it.
        std::map<int, std::set<long>> onSide;   // side 0-3: y = 0, y = 1, z = 0, z = 1
        for (auto& [edge, holders] : cutEdges) {
            if (holders != 1) continue;
            for (const Node* n : {edge.first, edge.second}) {
                const double y = n->coordinates[1], z = n->coordinates[2];
                if (y == 0 || y == 1) onSide[y == 0 ? 0 : 1].insert(std::lround(z * 1e6));
                if (z == 0 || z == 1) onSide[z == 0 ? 2 : 3].insert(std::lround(y * 1e6));
            }
        }
        std::set<long> expected;
        for (double t : c.alongEachSide) expected.insert(std::lround(t * 1e6));
        ASSERT_EQ(onSide.size(), 4u);
        for (auto& [side, points] : onSide) EXPECT_EQ(points, expected) << "side " << side;
        {
            SCOPED_TRACE("above");
            expectClosedPart(above, cut, normal, c.x, 1, c.above);
        }
        {
            SCOPED_TRACE("below");
            expectClosedPart(below, cut, normal, c.x, -1, c.below);
        }
        EXPECT_EQ(sharedFaceRecords(), 0);

        // Whole bricks stay quadratic; the pieces are linear and name the cut brick.
        int32_t whole = 0, pieces = 0, strays = 0;
        for (const VolumeMesh* part : {above, below})
            for (int32_t e = 0; e < part->elementCount; ++e) {
                const Element* element = part->elements[e];
                if (element->nodeCount == 20 && !element->parentElement) ++whole;
                else if ((element->nodeCount == 4 || element->nodeCount == 6) && element->parentElement == crossed) ++pieces;
                else ++strays;
            }
        EXPECT_EQ(strays, 0);
        const bool through = *c.typed != 0;
        EXPECT_EQ(whole, through ? 3 : 4);
        EXPECT_EQ(pieces > 0, through);
        EXPECT_EQ(crossed->nodeCount, 20) << "the cut brick is kept for its pieces";

        // New nodes: the cut brick's seven centres, the rest on the plane within the square;
        // the centres on the plane are the cut's nodes there too, and no two new nodes meet.
        std::set<std::array<long, 3>> centres, madeAt;
        int32_t offPlane = 0;
        for (int32_t i = nodesBefore; i < modelTables.nodeCount; ++i) {
            const double* p = modelTables.nodeTable[i]->coordinates;
            EXPECT_EQ(modelTables.nodeTable[i]->index, i);
            EXPECT_TRUE(madeAt.insert({std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6)}).second)
                << p[0] << ", " << p[1] << ", " << p[2];
            if (std::fabs(p[0] - c.x) < 1e-12) {
                offPlane += p[1] < -1e-12 || p[1] > 1 + 1e-12 || p[2] < -1e-12 || p[2] > 1 + 1e-12;
                continue;
            }
            if (!centres.insert({std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6)}).second)
                ++offPlane;
        }
        EXPECT_EQ(offPlane, 0);
        std::set<std::array<long, 3>> expectedCentres;
        if (through)
            for (auto q : {std::array<double, 3>{1, 0.5, 0.5}, {2, 0.5, 0.5}, {1.5, 0, 0.5}, {1.5, 1, 0.5}, {1.5, 0.5, 0},
                           {1.5, 0.5, 1}, {1.5, 0.5, 0.5}})
                if (std::fabs(q[0] - c.x) > 1e-12)
                    expectedCentres.insert({std::lround(q[0] * 1e6), std::lround(q[1] * 1e6), std::lround(q[2] * 1e6)});
        EXPECT_EQ(centres, expectedCentres);
        if (!through) {
            EXPECT_EQ(modelTables.nodeCount, nodesBefore);
        }
    }

    // A 15-node wedge over the unit right triangle, one unit high, its ends 6-node triangles
    // and its sides 8-node quadrilaterals, cut at z = 0.3: parts of 0.35 and 0.15, the cut the
    // triangle of area 0.5 and outline 2 + sqrt 2.
    SCOPED_TRACE("15-node wedge");
    openBuiltModel("clip-object-quadratic-wedge.mtr", buildQuadraticWedgeVolume);
    ASSERT_FALSE(HasFatalFailure());
    ClippingPlane = {{0, 0, 1}, {0, 0, 0.3}};
    modelTables.volumeMeshTable[0]->selected = 1;
    sliceVolumesByClipPlane();
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    VolumeMesh *above = modelTables.volumeMeshTable[0], *below = modelTables.volumeMeshTable[1];
    SurfaceMesh* cut = sharedSurface(above, below);
    ASSERT_NE(cut, nullptr);
    const double up[3] = {0, 0, 1};
    EdgeCounts edges;
    EXPECT_NEAR(cutArea(cut, up, 0.3, edges), 0.5, 1e-12);
    EXPECT_NEAR(outlineLength(edges), 2 + std::sqrt(2.0), 1e-12);
    expectClosedPart(above, cut, up, 0.3, 1, 0.35);
    expectClosedPart(below, cut, up, 0.3, -1, 0.15);
    EXPECT_EQ(sharedFaceRecords(), 0);
}

// With nothing picked, the parallel-plane, orthogonal-plane and clipping-plane tools take
// every volume; in a staged model only those of the current stage, here the front one of
// two blocks after the back one was excluded from the stage. "Clip Object" then cuts the
// front block alone and the back block keeps its four bricks.
TEST_F(SolidView, TheSectionToolsTakeTheCurrentStagesVolumesWhenNoneIsPicked) {
    struct Case {
        const char* name;
        int16_t tool;
        bool staged;
    };
    const Case cases[] = {
        {"parallel planes", toolParallelPlanes, false}, {"parallel planes, staged", toolParallelPlanes, true},
        {"orthogonal planes, staged", toolOrthogonalPlanes, true}, {"clipping plane", toolClippingPlane, false},
        {"clipping plane, staged", toolClippingPlane, true},
    };
    auto open = [this](bool staged) {
        openBlocks({{{0, 0, 0}, 4}, {{0, 2, 0}, 4}}, "section-tools-stage.mtr");
        if (HasFatalFailure() || !staged) return;
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_NE(stageTables.currentStage, nullptr);
        modelTables.volumeMeshTable[1]->selected = 1;
        excludeSelectedVolumeMeshes(stageTables.currentStage, true);
        ASSERT_TRUE(stageHoldsVolumeMesh(stageTables.currentStage, modelTables.volumeMeshTable[0]));
        ASSERT_FALSE(stageHoldsVolumeMesh(stageTables.currentStage, modelTables.volumeMeshTable[1]));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open(c.staged));
        for (int32_t v = 0; v < 2; ++v) modelTables.volumeMeshTable[v]->selected = modelTables.volumeMeshTable[v]->previousSelected = 0;
        ASSERT_TRUE(chooseToolByClick(c.tool));
        EXPECT_EQ(toolState[wordCurrentTool], c.tool);
        EXPECT_EQ(modelTables.volumeMeshTable[0]->selected, 1);
        EXPECT_EQ(modelTables.volumeMeshTable[1]->selected, c.staged ? 0 : 1);
        ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
        analysisSettings.staged = 0;
    }

    ASSERT_NO_FATAL_FAILURE(open(true));
    VolumeMesh* back = modelTables.volumeMeshTable[1];
    for (int32_t v = 0; v < 2; ++v) modelTables.volumeMeshTable[v]->selected = modelTables.volumeMeshTable[v]->previousSelected = 0;
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Clip Object"));
    pumpUntil([] { return modelTables.volumeMeshCount == 3; }, 3000);
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    EXPECT_EQ(modelTables.volumeMeshTable[2], back);
    EXPECT_EQ(back->elementCount, 4);
    const double acrossX[3] = {1, 0, 0};
    SurfaceMesh* cut = sharedSurface(modelTables.volumeMeshTable[0], modelTables.volumeMeshTable[1]);
    ASSERT_NE(cut, nullptr);
    expectClosedPart(modelTables.volumeMeshTable[0], cut, acrossX, 1.5, 1, 2.5);
    expectClosedPart(modelTables.volumeMeshTable[1], cut, acrossX, 1.5, -1, 1.5);
    analysisSettings.staged = 0;
}

// A section tool's end that finds the tool not started leaves everything alone: here the
// orthogonal planes, left in one model, then ended again in a larger one before starting
// there. Saving then would tie the first model's places to the second's extents, and the
// tool would start there at the old places instead of the middle of the new model.
TEST_F(SolidView, TheOrthogonalPlanesEndedWithoutAStartKeepNoPlacesForTheNextModel) {
    openBlocks({{{0, 0, 0}, 4}}, "planes-first.mtr");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(chooseToolByClick(toolOrthogonalPlanes));
    ASSERT_TRUE(sectionToolStarted);
    double first[3];
    for (int k = 0; k < 3; ++k) first[k] = CrossPlanes.crossPlanePositions[k];
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    EXPECT_FALSE(sectionToolStarted);

    openBlocks({{{0, 0, 0}, 4}, {{0, 2, 0}, 4}}, "planes-second.mtr");
    ASSERT_FALSE(HasFatalFailure());
    exitCrossPlaneTool();
    computeNodeExtents();
    double middle[3];
    for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (modelExtents[0][k] + modelExtents[1][k]);
    ASSERT_GT(std::fabs(middle[1] - first[1]), 0.1);
    ASSERT_TRUE(chooseToolByClick(toolOrthogonalPlanes));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(CrossPlanes.crossPlanePositions[k], middle[k], 1e-9) << k;
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
}

// Two blocks of four bricks, the back one (y 2 to 3) excluded from the current stage: the
// cross planes and the clipping plane, shaded, show the front block cut and nothing of the
// back one, in software and in OpenGL; the same views of the model unstaged show both.
// The shaded image with lines, a mode the cut views do not draw, leaves the frame empty.
TEST_F(SolidView, TheCutViewsOfAStagedModelShowTheCurrentStagesVolumesOnly) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}, {{0, 2, 0}, 4}}, "cut-views-stage.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_NE(stageTables.currentStage, nullptr);
    VolumeMesh* back = modelTables.volumeMeshTable[1];
    back->selected = 1;
    excludeSelectedVolumeMeshes(stageTables.currentStage, true);
    back->selected = back->previousSelected = 0;
    ASSERT_FALSE(stageHoldsVolumeMesh(stageTables.currentStage, back));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    auto outlineOfBlock = [](double y0) {
        std::vector<std::array<double, 2>> points;
        for (double x : {0.0, 4.0})
            for (double y : {y0, y0 + 1})
                for (double z : {0.0, 1.0}) {
                    double p[3] = {x, y, z}, screen[3];
                    projectPointToScreen(p, screen, 3);
                    points.push_back({screen[0], screen[1]});
                }
        return Outline(points);
    };
    // Filled pixels (their whole 3 x 3 square off the background), so that the tools'
    // one-pixel plane outlines do not count: where only the back block lies, and in the
    // front block's place.
    struct Filled {
        int32_t backOnly = 0, front = 0;
    };
    auto filledOf = [&](const Picture& picture) {
        ColorRef background = picture.at(2, picture.height() / 2);
        Outline front = outlineOfBlock(0), behind = outlineOfBlock(2);
        Filled f;
        for (int32_t y = 1; y + 1 < picture.height(); ++y)
            for (int32_t x = 1; x + 1 < picture.width(); ++x) {
                bool filled = true;
                for (int32_t dy = -1; dy <= 1 && filled; ++dy)
                    for (int32_t dx = -1; dx <= 1 && filled; ++dx) filled = picture.at(x + dx, y + dy) != background;
                if (!filled) continue;
                if (front.depthOf(x, y) > 2) ++f.front;
                else if (behind.depthOf(x, y) > 2 && front.depthOf(x, y) < -2) ++f.backOnly;
            }
        return f;
    };
    struct Case {
        const char* name;
        int16_t tool;
        const char* option;
        int16_t scope;
    };
    const Case cases[] = {{"cross planes", toolOrthogonalPlanes, "Reset Planes", 3},
                          {"clipping plane", toolClippingPlane, "Normal to X", 2}};
    for (bool gl : {false, true}) {
        if (gl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            if (!glContextReady || !openGlOn) GTEST_SKIP() << "no OpenGL context";
        }
        for (const Case& c : cases) {
            for (bool staged : {true, false}) {
                std::string name = std::string("cut-views-stage-") + (gl ? "gl-" : "software-") + c.name + (staged ? "-staged" : "-whole");
                SCOPED_TRACE(name);
                analysisSettings.staged = staged ? 1 : 0;
                ASSERT_TRUE(chooseToolOptionByClicks(c.tool, c.option));
                ASSERT_EQ(toolState[wordCurrentTool], c.tool);
                ASSERT_EQ(displayedObjectScope, c.scope);
                // The planes through the front block.
                if (c.scope == 3) { ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"})); }
                pumpFor(50);
                Filled f = filledOf(capture(name + ".png"));
                EXPECT_GT(f.front, 1000);
                if (staged) {
                    EXPECT_EQ(f.backOnly, 0);
                }
                else EXPECT_GT(f.backOnly, 1000);
                // The stage's narrowing lasts for the drawing only.
                EXPECT_EQ(back->shown, 1);
            }
            // A mode the cut views do not draw: only the frame.
            // It has no menu item: the style is set as the view options would.
            analysisSettings.staged = 1;
            DisplayMode = renderStyle = styleShadedWithLines;
            redrawGraphicView(0, true, true);
            pumpFor(50);
            EXPECT_EQ(DisplayMode, displayShadedWithLines);
            Filled f = filledOf(capture(std::string("cut-views-stage-") + (gl ? "gl-" : "software-") + c.name + "-mode-16.png"));
            EXPECT_EQ(f.front, 0) << c.name;
            EXPECT_EQ(f.backOnly, 0) << c.name;
            renderStyle = styleShaded;
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
            pumpFor(30);
            ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
        }
    }
    // A stage without volumes: nothing of either block, no cut either.
    VolumeMesh* front = modelTables.volumeMeshTable[0];
    front->selected = 1;
    excludeSelectedVolumeMeshes(stageTables.currentStage, true);
    front->selected = front->previousSelected = 0;
    ASSERT_FALSE(stageHoldsVolumeMesh(stageTables.currentStage, front));
    analysisSettings.staged = 1;
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"}));
    pumpFor(50);
    Filled none = filledOf(capture("cut-views-stage-empty.png"));
    EXPECT_EQ(none.front, 0);
    EXPECT_EQ(none.backOnly, 0);
    EXPECT_EQ(front->shown, 1);
    analysisSettings.staged = 0;
}

// Two blocks side by side across y = 1, cut at x = 1.5: "Hidden Removed" outlines each
// element's section, so the side the two sections share is drawn; "Outline" draws only
// the cut's outer sides in black over its fill.
TEST_F(SolidView, TheCutShowsEveryElementSectionInHiddenLinesAndOnlyItsOutsideInOutline) {
    openBlocks({{{0, 0, 0}, 4}, {{0, 1, 0}, 4}}, "clipped-two-blocks.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    ColorRef white = rgbColor(255, 255, 255), black = rgbColor(0, 0, 0);
    auto inkNear = [&](const Picture& picture, int32_t x, int32_t y) { return isInkNear(picture, x, y, white); };
    // Points of the shared side (1.5, 1, z) and of the outer side (1.5, 0, z).
    auto pixelAt = [](double y, double z) {
        double p[3] = {1.5, y, z}, s[3];
        projectPointToScreen(p, s, 3);
        return std::pair<int32_t, int32_t>{(int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])};
    };
    Picture hidden = capture("clipping-two-blocks-hidden.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Outline"));
    pumpFor(50);
    Picture outline = capture("clipping-two-blocks-outline.png");
    for (double z : {0.25, 0.5, 0.75}) {
        auto [sx, sy] = pixelAt(1, z);
        auto [ox, oy] = pixelAt(0, z);
        EXPECT_TRUE(inkNear(hidden, sx, sy)) << "shared side, z = " << z;
        EXPECT_FALSE(outline.near(sx, sy, 1, black)) << "shared side, z = " << z;
        EXPECT_TRUE(inkNear(hidden, ox, oy)) << "outer side, z = " << z;
        EXPECT_TRUE(outline.near(ox, oy, 1, black)) << "outer side, z = " << z;
    }
}

// A light grey within a pixel of the point: the dimmed pen's silver.
bool dimmedNear(const Picture& picture, int32_t x, int32_t y) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            uint16_t r, g, b;
            splitColorRef(picture.at(x + dx, y + dy), &r, &g, &b);
            if (r == g && g == b && r >= 150 && r <= 235) return true;
        }
    return false;
}

// Points along the kept box's edges that meet at its farthest corner (each hidden behind
// the box's own faces), away from the cut and from the lines of the picture.
std::vector<std::array<int32_t, 2>> hiddenEdgePointsOfKeptBox(const ClipRegions& regions, const Picture& picture) {
    double x0 = regions.keepLow ? 0.0 : 1.5, x1 = regions.keepLow ? 1.5 : 4.0;
    double far[3] = {0, 0, 0}, farDepth = 1e29;
    for (double x : {x0, x1})
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) {
                double p[3] = {x, y, z}, s[3];
                projectPointToScreen(p, s, 3);
                if (s[2] < farDepth) farDepth = s[2], far[0] = x, far[1] = y, far[2] = z;
            }
    std::vector<std::array<int32_t, 2>> points;
    for (int k = 0; k < 3; ++k) {
        double other[3] = {far[0], far[1], far[2]};
        other[k] = k == 0 ? (far[0] == x0 ? x1 : x0) : 1.0 - far[k];
        for (double t : {0.25, 0.5, 0.75}) {
            double at[3], s[3];
            for (int j = 0; j < 3; ++j) at[j] = (1 - t) * far[j] + t * other[j];
            projectPointToScreen(at, s, 3);
            int32_t x = (int32_t)std::lround(s[0]), y = (int32_t)std::lround(s[1]);
            bool clear = true;
            for (int32_t d = -3; d <= 3 && clear; d += 3) clear = !isInkNear(picture, x + d, y, rgbColor(255, 255, 255));
            if (regions.cut.depthOf(s[0], s[1]) < -3 && clear) points.push_back({x, y});
        }
    }
    return points;
}

// "Hidden Removed With Back" on the block cut at x = 1.5: the removed half stays empty and
// the cut is filled; the edges of the kept half hidden from the viewer, which
// "Hidden Removed" leaves out, are drawn dimmed, and every edge "Hidden Removed" draws is
// there too. OpenGL veils the same hidden edges and fills the cut.
TEST_F(SolidView, HiddenRemovedWithBackDimsTheHiddenEdgesOfTheCutBlock) {
    openBlocks({{{0, 0, 0}, 4}}, "clipped-back-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    Picture hidden = capture("clipping-hidden-for-back.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed With Back"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayHiddenWithBack);
    EXPECT_EQ(displayedObjectScope, 2);
    Picture back = capture("clipping-hidden-with-back-software.png");

    ColorRef white = rgbColor(255, 255, 255);
    ClipRegions regions = clipRegionsAtXOneAndAHalf();
    // Points "Hidden Removed" leaves blank on the hidden edges.
    auto points = hiddenEdgePointsOfKeptBox(regions, hidden);
    ASSERT_GE(points.size(), 3u);
    for (auto [x, y] : points) EXPECT_TRUE(dimmedNear(back, x, y)) << "dimmed at " << x << "," << y;
    auto emptyWhereRemovedAndInsideTheCut = [&](const Picture& picture, const char* name, bool cutFilled) {
        int32_t removedInk = 0, cutPixels = 0, cutWrong = 0;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                bool ink = picture.at(x, y) != white;
                if (regions.removed.depthOf(x, y) >= 1.5 && regions.kept.depthOf(x, y) <= -1.5) removedInk += ink;
                if (regions.cut.depthOf(x, y) >= 2) {
                    ++cutPixels;
                    cutWrong += cutFilled ? !ink : ink;
                }
            }
        EXPECT_EQ(removedInk, 0) << name;
        EXPECT_GT(cutPixels, 200) << name;
        EXPECT_EQ(cutWrong, 0) << name;
    };
    emptyWhereRemovedAndInsideTheCut(back, "software", true);
    // The visible edges are drawn as in "Hidden Removed", over the dimmed ones.
    int32_t visibleMissing = 0;
    for (int32_t y = 0; y < hidden.height(); ++y)
        for (int32_t x = 0; x < hidden.width(); ++x)
            if (hidden.at(x, y) != white && back.at(x, y) != hidden.at(x, y)) ++visibleMissing;
    EXPECT_EQ(visibleMissing, 0);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!openGlOn) GTEST_SKIP() << "no OpenGL context";
    Picture gl = capture("clipping-hidden-with-back-opengl.png");
    emptyWhereRemovedAndInsideTheCut(gl, "opengl", true);
    for (auto [x, y] : points) EXPECT_TRUE(isInkNear(gl, x, y, white)) << "veiled at " << x << "," << y;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
}

// "Outline" on the block cut at x = 1.5 is the face pass: the kept half's outline hidden
// from the viewer is drawn first, dimmed, then the cut is filled in the first entry of
// the model's colour table at full light (red) over its projected quadrilateral (corners
// by hand), then the outline seen from the front, the cut's sides in black. The removed
// half stays empty. OpenGL fills the cut with its cap.
TEST_F(SolidView, TheOutlineOfTheCutBlockDimsItsHiddenOutlineAndFillsTheCut) {
    openBlocks({{{0, 0, 0}, 4}}, "clipped-outline-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    Picture hidden = capture("clipping-hidden-for-outline.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Outline"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayOutline);
    EXPECT_EQ(displayedObjectScope, 2);
    Picture outline = capture("clipping-outline-face-pass.png");

    const ColorRef white = rgbColor(255, 255, 255), red = rgbColor(255, 0, 0), black = rgbColor(0, 0, 0);
    ClipRegions regions = clipRegionsAtXOneAndAHalf();
    auto points = hiddenEdgePointsOfKeptBox(regions, hidden);
    ASSERT_GE(points.size(), 3u);
    for (auto [x, y] : points) EXPECT_TRUE(dimmedNear(outline, x, y)) << "dimmed at " << x << "," << y;
    int32_t inside = 0, insideWrong = 0, redOutside = 0, removedInk = 0;
    for (int32_t y = 0; y < outline.height(); ++y)
        for (int32_t x = 0; x < outline.width(); ++x) {
            const ColorRef c = outline.at(x, y);
            const double d = regions.cut.depthOf(x, y);
            if (d >= 1.5) ++inside, insideWrong += c != red;
            if (d < -1.0) redOutside += c == red;
            if (regions.removed.depthOf(x, y) >= 1.5 && regions.kept.depthOf(x, y) <= -1.5) removedInk += c != white;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(insideWrong, 0);
    EXPECT_EQ(redOutside, 0);
    EXPECT_EQ(removedInk, 0);
    // The cut's sides in the foreground pen, within a pixel, along their whole length.
    auto blackNear = [&](int32_t x, int32_t y) { return outline.near(x, y, 1, black); };
    int32_t sideMissing = 0;
    for (size_t i = 0; i < regions.cut.corners.size(); ++i)
        for (int k = 1; k < 20; ++k) {
            const auto& a = regions.cut.corners[i];
            const auto& b = regions.cut.corners[(i + 1) % regions.cut.corners.size()];
            double t = k / 20.0;
            sideMissing += !blackNear((int32_t)std::lround(a[0] + t * (b[0] - a[0])), (int32_t)std::lround(a[1] + t * (b[1] - a[1])));
        }
    EXPECT_EQ(sideMissing, 0);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!openGlOn) GTEST_SKIP() << "no OpenGL context";
    Picture gl = capture("clipping-outline-face-pass-opengl.png");
    int32_t glCutBare = 0, glRemovedInk = 0;
    for (int32_t y = 0; y < gl.height(); ++y)
        for (int32_t x = 0; x < gl.width(); ++x) {
            if (regions.cut.depthOf(x, y) >= 2) glCutBare += gl.at(x, y) == white;
            if (regions.removed.depthOf(x, y) >= 1.5 && regions.kept.depthOf(x, y) <= -1.5) glRemovedInk += gl.at(x, y) != white;
        }
    EXPECT_EQ(glCutBare, 0);
    EXPECT_EQ(glRemovedInk, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
}

// The pixels of the removed half, of the cut and of the kept half away from the cut.
struct CutPictureCounts {
    int32_t removedPixels = 0, removedPainted = 0, cutPixels = 0, cutBare = 0, keptPixels = 0, keptBare = 0,
            keptNotGrey = 0;
    std::vector<ColorRef> cutColours;
};

CutPictureCounts countCutPicture(const Picture& picture, const ClipRegions& regions, ColorRef background) {
    CutPictureCounts c;
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x) {
            ColorRef colour = picture.at(x, y);
            if (regions.removed.depthOf(x, y) >= 1.5 && regions.kept.depthOf(x, y) <= -1.5) {
                ++c.removedPixels;
                c.removedPainted += colour != background;
            }
            if (regions.cut.depthOf(x, y) >= 1.5) {
                ++c.cutPixels;
                c.cutBare += colour == background;
                if (std::find(c.cutColours.begin(), c.cutColours.end(), colour) == c.cutColours.end())
                    c.cutColours.push_back(colour);
            }
            if (regions.kept.depthOf(x, y) >= 1.5 && regions.cut.depthOf(x, y) <= -1.5) {
                ++c.keptPixels;
                c.keptBare += colour == background;
                uint16_t r, g, b;
                splitColorRef(colour, &r, &g, &b);
                c.keptNotGrey += !(r == g && g == b);
            }
        }
    return c;
}

// Graphic > Transparency on the block cut at x = 1.5: without OpenGL every layer of the
// kept half is composited over white, lighter than its opaque picture wherever a face
// lies over another; the removed half stays empty and the cut is one opaque colour.
// OpenGL blends the kept half and closes the cut with its cap.
TEST_F(SolidView, TransparencyShowsTheCutBlockTranslucentAndItsCutOpaque) {
    openBlocks({{{0, 0, 0}, 4}}, "clipped-translucent-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    Picture opaque = capture("clipping-shaded-for-translucent.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Transparency"));
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayTranslucent);
    EXPECT_EQ(displayedObjectScope, 2);
    Picture translucent = capture("clipping-translucent-software.png");
    ColorRef white = rgbColor(255, 255, 255);
    ClipRegions regions = clipRegionsAtXOneAndAHalf();
    CutPictureCounts s = countCutPicture(translucent, regions, white), o = countCutPicture(opaque, regions, white);
    EXPECT_GT(s.removedPixels, 1000);
    EXPECT_EQ(s.removedPainted, 0);
    EXPECT_GT(s.cutPixels, 200);
    EXPECT_EQ(s.cutBare, 0);
    EXPECT_EQ(s.cutColours.size(), 1u) << "the cut is one opaque colour";
    EXPECT_GT(s.keptPixels, 1000);
    EXPECT_EQ(s.keptBare, 0);
    EXPECT_EQ(s.keptNotGrey, 0);
    // The front face keeps at most 40 % of the light, the rest goes to the faces behind
    // and to white: brighter than the same face drawn opaque, which takes it all.
    int32_t lighter = 0;
    for (int32_t y = 0; y < translucent.height(); ++y)
        for (int32_t x = 0; x < translucent.width(); ++x) {
            if (!(regions.kept.depthOf(x, y) >= 1.5 && regions.cut.depthOf(x, y) <= -1.5)) continue;
            uint16_t r, g, b, ro, go, bo;
            splitColorRef(translucent.at(x, y), &r, &g, &b);
            splitColorRef(opaque.at(x, y), &ro, &go, &bo);
            lighter += r + g + b > ro + go + bo;
        }
    EXPECT_GT(lighter, s.keptPixels * 95 / 100);
    EXPECT_EQ(o.removedPainted, 0);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!openGlOn) GTEST_SKIP() << "no OpenGL context";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Transparency"));
    pumpFor(50);
    Picture gl = capture("clipping-translucent-opengl.png");
    CutPictureCounts g = countCutPicture(gl, regions, white);
    EXPECT_EQ(g.removedPainted, 0);
    EXPECT_EQ(g.cutBare, 0);
    // Its lights may wash a face out to the white behind it; the others show.
    EXPECT_GT(g.keptPixels - g.keptBare, g.keptPixels / 5);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
}

// A right drag pans the cut block in OpenGL: every picture drawn during the drag is the
// cut one, the removed half empty and the cut filled where the pan has moved them.
TEST_F(SolidView, APanDragInOpenGlDrawsTheCutBlockAtEveryStep) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "clipped-panned-block.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf());
    // The picture of each step is taken when the next drawing starts.
    static std::vector<std::pair<Picture, double>> steps;
    static bool stepPending;
    static double pendingPan;
    steps.clear();
    stepPending = false;
    redrawRouteObserver = [](const char* renderer) {
        if (stepPending && steps.size() < 2) steps.push_back({Picture::of(ViewCanvas.dc), pendingPan});
        stepPending = std::string(renderer) == "renderViewWithOpenGl";
        pendingPan = ViewState.panOffset[0];
    };
    dragInView({{400, 400}, {420, 400}, {440, 400}, {460, 400}}, simulatedRight);
    redrawRouteObserver = nullptr;
    ASSERT_FALSE(steps.empty()) << "the drag redraws through the OpenGL view change";
    ColorRef background = capture("clipping-panned.png").at(2, 2);
    ClipRegions now = clipRegionsAtXOneAndAHalf();
    for (auto& [picture, pan] : steps) {
        // The pan moves the picture sideways by whole pixels.
        double shift = pan - ViewState.panOffset[0];
        auto moved = [shift](const Outline& o) {
            Outline m = o;
            for (auto& corner : m.corners) corner[0] += shift;
            return m;
        };
        ClipRegions then{now.keepLow, moved(now.kept), moved(now.removed), moved(now.cut)};
        CutPictureCounts c = countCutPicture(picture, then, background);
        EXPECT_GT(c.removedPixels, 1000) << "pan " << pan;
        EXPECT_EQ(c.removedPainted, 0) << "pan " << pan;
        EXPECT_EQ(c.cutBare, 0) << "pan " << pan;
    }
}

// A free straight line behind a block of two bricks (its middle line moved 3 away from
// the viewer, farther than any corner of the block lies from it), in the software
// hidden-line pictures: drawn where it lies outside the block's outline, hidden where the
// block covers it, drawn dimmed there with back lines; View > Curve Display Option >
// "Apply Hidden Removal" off draws it whole.
TEST_F(SolidView, AFreeLineBehindTheBlockIsHiddenWhereTheBlockCoversIt) {
    openBlocks({{{0, 0, 0}, 2}}, "line-behind-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 40, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    Picture bare = capture("free-line-none.png");
    // The model direction that points away from the viewer.
    double away[3];
    for (int k = 0; k < 3; ++k) {
        double axis[3] = {0, 0, 0}, view[3];
        axis[k] = 1;
        rotateToView(axis, view, 3);
        away[k] = -view[2];
    }
    auto onLine = [&](double x, double p[3]) {
        const double middle[3] = {x, 0.5, 0.5};
        for (int k = 0; k < 3; ++k) p[k] = middle[k] + 3 * away[k];
    };
    double a[3], b[3];
    onLine(-1, a);
    onLine(3, b);
    Curve* line = createCurveRecord();
    line->kind = curveStraightLine;
    line->endPoints[0] = findOrAddPoint(a);
    line->endPoints[1] = findOrAddPoint(b);
    resizeCurveControlPoints(line, 2);
    for (int k = 0; k < 3; ++k) line->controlPoints[0][k] = a[k], line->controlPoints[1][k] = b[k];
    appendCurve(line);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    EXPECT_EQ(showCurvesInHiddenLine, 1);
    Picture hidden = capture("free-line-hidden.png");
    ColorRef white = rgbColor(255, 255, 255);
    Outline block = outlineOfBox(0, 2);
    struct Sample {
        int32_t x, y;
        bool outside;   // beyond the block's outline on the screen
    };
    std::vector<Sample> samples;
    for (int i = 0; i <= 80; ++i) {
        double p[3], s[3];
        onLine(-1 + 4.0 * i / 80, p);
        projectPointToScreen(p, s, 3);
        double depth = block.depthOf(s[0], s[1]);
        int32_t x = (int32_t)std::lround(s[0]), y = (int32_t)std::lround(s[1]);
        if (x < 3 || y < 3 || x > bare.width() - 4 || y > bare.height() - 4) continue;
        if (depth < -3) samples.push_back({x, y, true});
        // Under the block, away from its own lines.
        else if (depth > 3 && !isInkNear(bare, x, y, white)) samples.push_back({x, y, false});
    }
    int32_t outsideCount = 0, coveredCount = 0;
    for (const Sample& s : samples) (s.outside ? outsideCount : coveredCount) += 1;
    ASSERT_GT(outsideCount, 5);
    ASSERT_GT(coveredCount, 20);
    for (const Sample& s : samples)
        EXPECT_EQ(isInkNear(hidden, s.x, s.y, white), s.outside) << s.x << "," << s.y << (s.outside ? " outside" : " covered");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed With Back"));
    pumpFor(50);
    Picture back = capture("free-line-hidden-with-back.png");
    for (const Sample& s : samples) {
        if (s.outside) {
            EXPECT_TRUE(isInkNear(back, s.x, s.y, white)) << s.x << "," << s.y;
        } else {
            EXPECT_TRUE(dimmedNear(back, s.x, s.y)) << s.x << "," << s.y << " dimmed";
        }
    }

    MenuRef curveMenu = getBoundSubmenu(menuCurveDisplay);
    ASSERT_NE(curveMenu, nullptr);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Curve Display Option", curveMenu,
                                          "Apply Hidden Removal"));
    pumpFor(50);
    EXPECT_EQ(showCurvesInHiddenLine, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    Picture whole = capture("free-line-whole.png");
    for (const Sample& s : samples) EXPECT_TRUE(isInkNear(whole, s.x, s.y, white)) << s.x << "," << s.y << " whole";
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Curve Display Option", curveMenu,
                                          "Apply Hidden Removal"));
    pumpFor(30);
    EXPECT_EQ(showCurvesInHiddenLine, 1);
}

// The overlay radio of "Shaded Image Options..." over the software shaded image of two
// bricks: the mesh kinds paint the edge between the bricks black, white or brighter than
// the face under it, the outline kinds leave that edge out and paint the edge between
// the top and the near side; the face between the edges stays as without overlay.
TEST_F(SolidView, TheShadedImageCarriesTheMeshOrOutlineChosenInItsOptions) {
    openBlocks({{{0, 0, 0}, 2}}, "overlaid-bricks.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 40, 0);
    static int16_t overlayItem;
    auto shadeWith = [](int16_t item, const std::string& name) {
        overlayItem = item;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != shadingOptionsDialog) return;
            clickDialogButton(getDialogItem(dialog, overlayItem));
            clickDialogButton(getDialogItem(dialog, 1));
        });
        // The command runs from the queue: the observer stays until it has.
        bool chosen = chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image Options...");
        pumpFor(50);
        setModalDialogObserver(nullptr);
        EXPECT_TRUE(chosen) << name;
        return capture(name);
    };
    double f0[3] = {1, 0, 0.5}, f1[3] = {1, 1, 0.5}, s0[3], s1[3];
    projectPointToScreen(f0, s0, 3);
    projectPointToScreen(f1, s1, 3);
    double nearY = s0[2] > s1[2] ? 0.0 : 1.0;
    // The edge between the bricks on the near side, the face beside it, and the edge of the
    // top (or bottom, whichever shows) with the near side.
    double topZ = 1.0;
    {
        double up[3] = {0, 0, 1}, view[3];
        rotateToView(up, view, 3);
        if (view[2] < 0) topZ = 0.0;
    }
    PixelPoint between = pixelOf(1, nearY, 0.5), face = pixelOf(0.5, nearY, 0.5), rim = pixelOf(0.5, nearY, topZ);
    Picture plain = shadeWith(3, "overlay-none.png");
    EXPECT_EQ(toolState[wordRenderKind], 0);
    ColorRef under = plain.at(between.x, between.y);
    uint16_t ur, ug, ub;
    splitColorRef(under, &ur, &ug, &ub);
    ASSERT_TRUE(ur < 215) << "a face grey that can go brighter: " << ur;
    auto onLine = [](const Picture& p, PixelPoint q, auto test) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                uint16_t r, g, b;
                splitColorRef(p.at(q.x + dx, q.y + dy), &r, &g, &b);
                if (test(r, g, b)) return true;
            }
        return false;
    };
    struct Case {
        int16_t item;
        const char* name;
        bool meshLines;
        int rule;   // 0 black, 1 white, 3 brighter
    } cases[] = {{4, "overlay-mesh-black.png", true, 0},     {5, "overlay-mesh-white.png", true, 1},
                 {7, "overlay-mesh-brighter.png", true, 3},  {8, "overlay-outline-black.png", false, 0},
                 {9, "overlay-outline-white.png", false, 1}, {11, "overlay-outline-brighter.png", false, 3}};
    for (const Case& c : cases) {
        Picture p = shadeWith(c.item, c.name);
        auto ruled = [&](uint16_t r, uint16_t g, uint16_t b) {
            switch (c.rule) {
            case 0: return r == 0 && g == 0 && b == 0;
            case 1: return r == 255 && g == 255 && b == 255;
            default: return r > ur + 10 && g > ug + 10 && b > ub + 10;
            }
        };
        EXPECT_EQ(onLine(p, between, ruled), c.meshLines) << c.name << " between the bricks";
        if (!c.meshLines) {
            EXPECT_TRUE(onLine(p, rim, ruled)) << c.name << " the rim";
        }
        EXPECT_EQ(p.at(face.x, face.y), plain.at(face.x, face.y)) << c.name << " the face";
    }
    shadeWith(3, "overlay-none-again.png");
}

// Graphic > Stereo composes the shaded picture from the view and from the view turned by
// the stereo angle: the red channel carries the first picture's shade positions, green
// and blue the second's; switched off, the single picture comes back bit for bit.
TEST_F(SolidView, StereoFromTheGraphicMenuComposesTheViewAndItsTurnedTwin) {
    openBlocks({{{0, 0, 0}, 4}}, "stereo.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    Picture single = capture("software-shaded-single.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Stereo"));
    pumpFor(50);
    ASSERT_EQ(stereoOn, 1);
    EXPECT_EQ(DisplayMode, displayShaded);
    Picture pair = capture("software-shaded-stereo.png");
    int32_t firstCovered = 0, secondCovered = 0, apart = 0;
    for (int32_t y = 0; y < pair.height(); ++y)
        for (int32_t x = 0; x < pair.width(); ++x) {
            uint16_t r, g, b, r1, g1, b1;
            splitColorRef(pair.at(x, y), &r, &g, &b);
            splitColorRef(single.at(x, y), &r1, &g1, &b1);
            const uint8_t captured[4] = {(uint8_t)b1, (uint8_t)g1, (uint8_t)r1, 255};
            uint8_t expected[3];
            stereoPairColour(stereoRampPosition(captured), 0, expected);
            ASSERT_EQ(r, expected[0]) << x << "," << y;
            ASSERT_EQ(g, b) << x << "," << y;
            bool first = r != 255, second = g != 255;
            firstCovered += first, secondCovered += second, apart += first != second;
        }
    ASSERT_GT(firstCovered, 1000);
    EXPECT_NEAR(secondCovered, firstCovered, firstCovered / 5);
    EXPECT_GT(apart, 50) << "the second view is turned";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Stereo"));
    pumpFor(50);
    EXPECT_EQ(stereoOn, 0);
    Picture again = capture("software-shaded-single-again.png");
    EXPECT_EQ(again.pixels(), single.pixels());
}

// "Perspective" of the Render menu, on a unit brick seen along z through OpenGL. A model
// without curves takes the viewport as its extents: the eye stands
// eye = (height / 2) / tan 27 degrees before the depth of the viewport's width, and a
// point of view depth z is drawn toward the viewport centre by eye / (eye + width - z).
// The far side is drawn smaller than the near one; choosing the item again puts the
// parallel picture back.
TEST_F(SolidView, PerspectiveFromTheMenuDrawsTheFarSideSmallerAndSwitchesBack) {
    openBlocks({{{0, 0, 0}, 1}}, "perspective-brick.mtr");
    ASSERT_EQ(modelTables.curveCount, 0);
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(30);
    const ColorRef white = rgbColor(255, 255, 255);
    auto perspectiveState = [] { return menuItemState(mainFrameWindow, "Graphic", "Perspective"); };
    ASSERT_GE(perspectiveState(), 0);
    EXPECT_FALSE(perspectiveState() & menuEntryChecked);

    // Midpoints of an edge of the near side (z = 1) and of the far side (z = 0).
    const double nearMid[3] = {0.5, 0, 1}, farMid[3] = {0.5, 0, 0};
    double nearParallel[3], farParallel[3];
    projectPointToScreen(nearMid, nearParallel, 3);
    projectPointToScreen(farMid, farParallel, 3);
    const double width = glView.viewportWidth, height = glView.viewportHeight;
    const double eye = (height / 2) / std::tan(54.0 * M_PI / 360);
    const double cx = width / 2, cy = height / 2;
    auto perspectivePixel = [&](const double parallel[3], double out[2]) {
        double ratio = eye / (eye + width - parallel[2]);
        out[0] = cx + (parallel[0] - cx) * ratio;
        out[1] = cy + (parallel[1] - cy) * ratio;
    };
    double nearSeen[2], farSeen[2];
    perspectivePixel(nearParallel, nearSeen);
    perspectivePixel(farParallel, farSeen);
    const double farX = farSeen[0], farY = farSeen[1];
    ASSERT_GT(std::hypot(farX - nearSeen[0], farY - nearSeen[1]), 5.0) << "the brick is too small to tell";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Perspective"));
    pumpFor(50);
    EXPECT_EQ(ViewState.perspectiveOn, 1);
    EXPECT_TRUE(perspectiveState() & menuEntryChecked);
    double q[3];
    projectPointToScreen(farMid, q, 3);
    EXPECT_NEAR(q[0], farX, 1.0);
    EXPECT_NEAR(q[1], farY, 1.0);
    projectPointToScreen(nearMid, q, 3);
    EXPECT_NEAR(q[0], nearSeen[0], 1.0);
    EXPECT_NEAR(q[1], nearSeen[1], 1.0);
    auto drawnNear = [&](const Picture& picture, double x, double y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (picture.at((int32_t)x + dx, (int32_t)y + dy) != white) return true;
        return false;
    };
    Picture seen = capture("perspective-brick.png");
    EXPECT_TRUE(drawnNear(seen, farX, farY)) << "the far edge is drawn where the perspective puts it";
    EXPECT_TRUE(drawnNear(seen, nearSeen[0], nearSeen[1]));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Perspective"));
    pumpFor(50);
    EXPECT_EQ(ViewState.perspectiveOn, 0);
    EXPECT_FALSE(perspectiveState() & menuEntryChecked);
    projectPointToScreen(farMid, q, 3);
    EXPECT_NEAR(q[0], farParallel[0], 1e-9);
    EXPECT_NEAR(q[1], farParallel[1], 1e-9);
    Picture back = capture("perspective-brick-off.png");
    EXPECT_FALSE(drawnNear(back, farX, farY)) << "the parallel picture has no edge inside the near side";
    EXPECT_TRUE(drawnNear(back, nearParallel[0], nearParallel[1]));
}

// With Ctrl held the item first morphs the picture between the two projections by moving
// the coordinates frame by frame (the tests cannot hold Ctrl over a menu command, so the
// morph runs by code): afterwards every coordinate is bit for bit what it was, and the
// new projection is in force.
TEST_F(SolidView, TheProjectionMorphPutsEveryCoordinateBack) {
    openBlocks({{{0, 0, 0}, 2}}, "perspective-morph.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(20, 30, 0);
    std::vector<std::array<double, 3>> before;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* c = modelTables.nodeTable[i]->coordinates;
        before.push_back({c[0], c[1], c[2]});
    }
    const double origin[3] = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]};
    for (uint8_t target : {1, 0}) {
        SCOPED_TRACE(target);
        ViewState.perspectiveOn = target;
        animateProjectionChange();
        EXPECT_EQ(ViewState.perspectiveOn, target);
        EXPECT_EQ(projectionMorphRunning, 0);
        EXPECT_EQ(isOpenGlProjectionActive(), target == 1);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int k = 0; k < 3; ++k) ASSERT_EQ(modelTables.nodeTable[i]->coordinates[k], before[i][k]);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(ViewState.viewOrigin[k], origin[k]);
    }
}

struct MeshVertex {
    double model[3];
    double screen[3];
    int32_t window[2];
};

// The vertices of the 20 x 20 mesh, (cos φ·ρ, −sin φ·ρ, a·sin θ) with ρ = a·cos θ + b
// in the frame whose third row is the axis.
std::vector<MeshVertex> torusVertices(const SurfacePrimitive* torus, int32_t steps) {
    double frame[3][3];
    getSurfacePrimitiveFrame(torus, frame);
    const double a = torus->radius1, b = torus->radius2, pi = std::acos(-1.0);
    std::vector<MeshVertex> out;
    for (int32_t j = 0; j < steps; ++j)
        for (int32_t k = 0; k < steps; ++k) {
            double phi = 2 * pi * j / steps, theta = 2 * pi * k / steps;
            double rho = a * std::cos(theta) + b;
            double local[3] = {std::cos(phi) * rho, -std::sin(phi) * rho, a * std::sin(theta)};
            MeshVertex v{};
            for (int i = 0; i < 3; ++i)
                v.model[i] = torus->firstPoint->coordinates[i] + local[0] * frame[0][i] + local[1] * frame[1][i] +
                             local[2] * frame[2][i];
            projectPointToScreen(v.model, v.screen, 3);
            projectPointToWindow(v.model, v.window);
            out.push_back(v);
        }
    return out;
}

// The nearest depth (the larger screen depth) of the torus surface at each window pixel,
// from a dense sampling of the surface.
std::map<std::pair<int32_t, int32_t>, double> nearestDepths(const SurfacePrimitive* torus) {
    std::map<std::pair<int32_t, int32_t>, double> depth;
    for (const MeshVertex& v : torusVertices(torus, 400)) {
        auto key = std::make_pair(v.window[0], v.window[1]);
        auto it = depth.find(key);
        if (it == depth.end() || v.screen[2] > it->second) depth[key] = v.screen[2];
    }
    return depth;
}

double distanceToSegment(double px, double py, const int32_t a[2], const int32_t b[2]) {
    double dx = b[0] - a[0], dy = b[1] - a[1], len = dx * dx + dy * dy;
    double t = len > 0 ? ((px - a[0]) * dx + (py - a[1]) * dy) / len : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(px - (a[0] + t * dx), py - (a[1] + t * dy));
}

}  // namespace

// A plane-stress strip of two squares, shaded without OpenGL: the black mesh chosen in
// Shaded Image Options lines every element edge, the inner one too; the black outline
// only the strip's boundary; the squares' middles keep their shade. The z-buffer pass
// paints the same black lines.
TEST_F(SolidView, BlackLinesOverAPlaneModelsShadedImageFollowTheChosenMeshOrOutline) {
    startFreshModel();
    analysisSettings.structuralKind = elementPlaneStress;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    PropertySet* set = createPropertySet(elementPlaneStress, 1);
    Node* n[2][3];
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            double p[3] = {(double)i, (double)j, 0};
            n[j][i] = addNodeAt(p);
        }
    surfaceOver({elementOver({n[0][0], n[0][1], n[1][1], n[1][0]}, set, 2),
                 elementOver({n[0][1], n[0][2], n[1][2], n[1][1]}, set, 2)});
    std::string path = testSettingsFolder() + "/plane-strip.mtr";
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    ASSERT_TRUE(readModelFile(path.c_str())) << path;
    updateWindowTitles();
    ASSERT_NE(currentViewWindow, nullptr);
    pumpFor(50);
    layoutGridForWindow();
    resetView();
    prepareShellForModel();
    pumpFor(50);
    ASSERT_EQ(analysisSettings.modelClass, modelPlane);
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    static int16_t overlayItem;
    auto shadeWith = [](int16_t item, const std::string& name) {
        overlayItem = item;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != shadingOptionsDialog) return;
            clickDialogButton(getDialogItem(dialog, overlayItem));
            clickDialogButton(getDialogItem(dialog, 1));
        });
        bool chosen = chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image Options...");
        pumpFor(50);
        setModalDialogObserver(nullptr);
        EXPECT_TRUE(chosen) << name;
        return capture(name);
    };
    auto blackNear = [](const Picture& p, PixelPoint q) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (p.at(q.x + dx, q.y + dy) == rgbColor(0, 0, 0)) return true;
        return false;
    };
    PixelPoint inner = pixelOf(1, 0.5, 0), rim = pixelOf(0.5, 0, 0), end = pixelOf(0, 0.5, 0),
               middle = pixelOf(0.5, 0.5, 0);
    Picture plain = shadeWith(3, "plane-overlay-none.png");
    EXPECT_FALSE(blackNear(plain, inner));
    EXPECT_FALSE(blackNear(plain, rim));
    ASSERT_NE(plain.at(middle.x, middle.y), rgbColor(255, 255, 255)) << "the strip is shaded";
    struct Case {
        int16_t item;
        const char* name;
        bool innerLine;
    } cases[] = {{4, "plane-overlay-mesh-black.png", true}, {8, "plane-overlay-outline-black.png", false}};
    for (const Case& c : cases) {
        Picture p = shadeWith(c.item, c.name);
        EXPECT_EQ(blackNear(p, inner), c.innerLine) << c.name;
        EXPECT_TRUE(blackNear(p, rim)) << c.name;
        EXPECT_TRUE(blackNear(p, end)) << c.name;
        EXPECT_EQ(p.at(middle.x, middle.y), plain.at(middle.x, middle.y)) << c.name;
    }
    // The z-buffer choice draws the mesh the same way.
    shadeWith(4, "plane-overlay-mesh-black-again.png");
    toolState[wordPreviewOption] = 2;
    redrawGraphicView(0, false, true);
    pumpFor(30);
    Picture z = capture("plane-overlay-mesh-black-z-buffer.png");
    toolState[wordPreviewOption] = 0;
    EXPECT_TRUE(blackNear(z, inner));
    EXPECT_TRUE(blackNear(z, rim));
    // Its shade level is truncated, so its grey may be one step darker.
    EXPECT_NE(z.at(middle.x, middle.y), rgbColor(0, 0, 0));
    shadeWith(3, "plane-overlay-none-again.png");
}

// View > Aerial View: the whole block fitted to 90 % of the window along its diagonal,
// turned like the main view, with the view box round it (no edges at its farthest corner)
// and the red rectangle of what the main view shows; the wheel in the main view shrinks
// the rectangle, and dragging its border pans the main view by the drag over the scale ratio.
TEST_F(SolidView, TheAerialViewShowsTheBoxAndTheRectangleOfTheMainViewAndItsBorderPansTheView) {
    openBlocks({{{0, 0, 0}, 2}}, "aerial-block.mtr");
    openGlOn = 0;
    turnTo(30, 40, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Aerial View"));
    pumpUntil([] { return aerialWindow != nullptr; }, 3000);
    ASSERT_NE(aerialWindow, nullptr);
    EXPECT_EQ(aerialViewOpen, 1);

    PixelRect content;
    getWindowContentRect(&content, aerialWindow);
    const int32_t size = content.right - content.left, half = size / 2;
    // The block is 2 x 1 x 1: its diagonal is the square root of 6.
    const double scale = size / std::sqrt(6.0) * 0.9, centre[3] = {1.0, 0.5, 0.5};
    EXPECT_NEAR(aerialViewState.scale, scale, 1e-9);
    const double(*o)[3] = ViewState.orientation;
    auto aerialPixel = [&](double x, double y, double z) {
        const double d[3] = {x - centre[0], y - centre[1], z - centre[2]};
        double u = 0, v = 0;
        for (int j = 0; j < 3; ++j) u += d[j] * scale * o[j][0], v -= d[j] * scale * o[j][1];
        return PixelPoint{(int32_t)std::trunc(u + half), (int32_t)std::trunc(v + half)};
    };
    const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    int far = 0, nearest = 0;
    double farDepth = 1e29, nearDepth = -1e29;
    for (int c = 0; c < 8; ++c) {
        double depth = 0;
        for (int j = 0; j < 3; ++j) depth += (corners[c][j] - centre[j]) * o[j][2];
        if (depth < farDepth) farDepth = depth, far = c;
        if (depth > nearDepth) nearDepth = depth, nearest = c;
    }
    auto quarterAlongX = [&](int from) {
        const double* a = corners[from];
        return aerialPixel(a[0] == 0 ? 0.5 : 1.5, a[1], a[2]);
    };

    // Three wheel steps in: the main view shows less than the whole block.
    for (int k = 0; k < 3; ++k) {
        const double zoom = ViewState.zoom;
        turnWheelInView(200, 200, 120);
        ASSERT_GT(ViewState.zoom, zoom);
    }
    pumpFor(100);
    PixelRect mainOuter;
    getWindowSizeRect(&mainOuter, currentViewWindow);
    auto expectedRectangle = [&]() {
        int32_t b[2];
        projectPointToWindow(centre, b);
        const double ratio = scale / ViewState.mainScale;
        const int32_t w = mainOuter.right - mainOuter.left, h = mainOuter.bottom - mainOuter.top;
        return PixelRect{(int32_t)(half - b[0] * ratio), (int32_t)(half - b[1] * ratio),
                         (int32_t)(half + (w - b[0]) * ratio), (int32_t)(half + (h - b[1]) * ratio)};
    };
    PixelRect r = expectedRectangle();
    EXPECT_EQ(aerialViewRect.left, r.left);
    EXPECT_EQ(aerialViewRect.top, r.top);
    EXPECT_EQ(aerialViewRect.right, r.right);
    EXPECT_EQ(aerialViewRect.bottom, r.bottom);
    ASSERT_GT(r.left, 2);
    ASSERT_LT(r.right, size - 2);

    saveWindowImage(aerialWindow, testArtifactPath("aerial-view.png").c_str());
    Picture aerial = windowPicture(aerialWindow);
    auto redAt = [&](int32_t x, int32_t y) {
        uint16_t red, green, blue;
        splitColorRef(aerial.at(x, y), &red, &green, &blue);
        return red > 180 && green < 90 && blue < 90;
    };
    EXPECT_TRUE(redAt(r.left, (r.top + r.bottom) / 2));
    EXPECT_TRUE(redAt((r.left + r.right) / 2, r.top));
    EXPECT_TRUE(blueNear(aerial, quarterAlongX(nearest))) << "an edge at the nearest corner";
    EXPECT_FALSE(blueNear(aerial, quarterAlongX(far))) << "an edge at the farthest corner";

    // A press inside the rectangle, off its border, does not pan.
    const double pan0[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    const int32_t midY = (r.top + r.bottom) / 2;
    simulateMousePress(aerialWindow, r.left + 6, midY);
    simulateMouseMove(aerialWindow, r.left + 16, midY, simulatedLeft);
    simulateMouseRelease(aerialWindow, r.left + 16, midY);
    pumpFor(150);
    EXPECT_EQ(ViewState.panOffset[0], pan0[0]);

    // Dragging the left side by (12, 8) moves the main view's content back by the drag over
    // the ratio of the scales; the rectangle follows.
    simulateMousePress(aerialWindow, r.left, midY);
    simulateMouseMove(aerialWindow, r.left + 6, midY + 4, simulatedLeft);
    simulateMouseMove(aerialWindow, r.left + 12, midY + 8, simulatedLeft);
    simulateMouseRelease(aerialWindow, r.left + 12, midY + 8);
    static double wanted;
    const double ratio = scale / ViewState.mainScale;
    wanted = pan0[0] - 12 / ratio;
    pumpUntil([] { return std::fabs(ViewState.panOffset[0] - wanted) < 1e-9; }, 5000);
    EXPECT_NEAR(ViewState.panOffset[0], pan0[0] - 12 / ratio, 1e-9);
    EXPECT_NEAR(ViewState.panOffset[1], pan0[1] - 8 / ratio, 1e-9);
    pumpFor(100);
    EXPECT_NEAR(aerialViewRect.left, r.left + 12, 1);
    EXPECT_NEAR(aerialViewRect.top, r.top + 8, 1);

    // The zoom ruler dragged one tick to the left zooms the main view: the rectangle follows.
    PixelRect dial;
    getClientRect(zoomDialPad, &dial);
    const int32_t dialY = (dial.top + dial.bottom) / 2, dialX = dial.left + 60;
    static double zoomBefore;
    zoomBefore = ViewState.zoom;
    simulateMousePress(zoomDialPad, dialX, dialY);
    simulateMouseMove(zoomDialPad, dialX - 9, dialY, simulatedLeft);
    simulateMouseMove(zoomDialPad, dialX - 17, dialY, simulatedLeft);
    simulateMouseRelease(zoomDialPad, dialX - 17, dialY);
    pumpUntil([] { return ViewState.zoom != zoomBefore; }, 3000);
    pumpFor(150);
    ASSERT_NE(ViewState.zoom, zoomBefore);
    r = expectedRectangle();
    EXPECT_EQ(aerialViewRect.left, r.left);
    EXPECT_EQ(aerialViewRect.top, r.top);
    EXPECT_EQ(aerialViewRect.right, r.right);
    EXPECT_EQ(aerialViewRect.bottom, r.bottom);

    // Opening another model closes the window.
    openBlocks({{{0, 0, 0}, 1}}, "aerial-block-2.mtr");
    EXPECT_EQ(aerialWindow, nullptr);
    EXPECT_EQ(aerialViewOpen, 0);
}

// Dragging the Aerial View's border to 300 x 200 squares the window to 300 x 300 and fits
// the block again: 90 % of the new width along its diagonal, its centre in the middle, and
// its far corners drawn where the old 200-pixel picture ended.
TEST_F(SolidView, SizingTheAerialViewSquaresItAndFitsTheModelAgain) {
    openBlocks({{{0, 0, 0}, 2}}, "aerial-sized.mtr");
    openGlOn = 0;
    turnTo(30, 40, 0);
    redrawGraphicView(0, true, true);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Aerial View"));
    ASSERT_TRUE(pumpUntil([] { return aerialWindow != nullptr; }, 3000));
    ASSERT_EQ(aerialSize, 200);

    ASSERT_TRUE(simulateWindowSizing(aerialWindow, 300, 200));
    static PixelRect content;
    pumpUntil([] {
        getWindowContentRect(&content, aerialWindow);
        return content.bottom - content.top == 300 && aerialSize == 300;
    }, 3000);
    EXPECT_EQ(content.right - content.left, 300);
    EXPECT_EQ(content.bottom - content.top, 300);
    PixelRect outer;
    getWindowSizeRect(&outer, aerialWindow);
    EXPECT_EQ(outer.right - outer.left, outer.bottom - outer.top);
    ASSERT_EQ(aerialSize, 300);
    EXPECT_EQ(aerialHalf[0], 150);
    EXPECT_EQ(aerialHalf[1], 150);

    // The 2 x 1 x 1 block: diagonal the square root of 6, centre (1, 0.5, 0.5).
    const double scale = 300 / std::sqrt(6.0) * 0.9, centre[3] = {1.0, 0.5, 0.5};
    EXPECT_NEAR(aerialViewState.scale, scale, 1e-9);
    const double(*o)[3] = ViewState.orientation;
    const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    int32_t rightmost = 0;
    for (int c = 0; c < 8; ++c) {
        double u = 0, v = 0;
        for (int j = 0; j < 3; ++j) {
            u += (corners[c][j] - centre[j]) * scale * o[j][0];
            v -= (corners[c][j] - centre[j]) * scale * o[j][1];
        }
        int32_t at[2];
        projectPointToAerialWindow(corners[c], at);
        EXPECT_EQ(at[0], (int32_t)std::trunc(u + 150)) << c;
        EXPECT_EQ(at[1], (int32_t)std::trunc(v + 150)) << c;
        rightmost = std::max(rightmost, at[0]);
    }
    EXPECT_GT(rightmost, 230);

    // The picture is the re-fitted one: the rightmost corner is inked beyond the old width.
    saveWindowImage(aerialWindow, testArtifactPath("aerial-view-sized.png").c_str());
    Picture picture = Picture::of(aerialImage.dc);
    EXPECT_GE(picture.width(), 300);
    bool inked = false;
    for (int c = 0; c < 8; ++c) {
        int32_t at[2];
        projectPointToAerialWindow(corners[c], at);
        if (at[0] != rightmost) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) inked = inked || picture.at(at[0] + dx, at[1] + dy) != rgbColor(255, 255, 255);
    }
    EXPECT_TRUE(inked);
    closeAerialView();
}

// Graphic > Broken Mesh: the two unit bricks of a 2 x 1 x 1 block, seen face on, drawn
// apart, with hidden lines removed and then shaded. Ratio 0.8 shrinks each to 80 % about its centroid; 1.2 moves
// each by a fifth of the way from the block's centre (1, 0.5, 0.5) to its centroid. Either
// way the shared side x = 1 is gone and a gap of 0.2 opens around it.
TEST_F(SolidView, TheBrokenMeshDrawsEachBrickShrunkOrMovedApart) {
    struct Case {
        const char* typed;
        double ratio;
        bool shaded;
        std::vector<std::array<double, 2>> inked, blank;
    };
    // Left brick: centroid (0.5, 0.5). Shrunk: x and y in [0.1, 0.9]. Moved: x by -0.1, y kept.
    const Case cases[] = {
        {"0.8", 0.8, false, {{0.1, 0.5}, {0.9, 0.5}, {1.1, 0.5}, {1.9, 0.5}, {0.5, 0.1}, {0.5, 0.9}, {1.5, 0.1}},
         {{1.0, 0.5}, {0.0, 0.5}, {2.0, 0.5}, {0.5, 0.0}, {0.5, 1.0}, {-0.1, 0.5}}},
        {"1.2", 1.2, false, {{-0.1, 0.5}, {0.9, 0.5}, {1.1, 0.5}, {2.1, 0.5}, {0.5, 0.0}, {0.5, 1.0}, {1.5, 0.0}},
         {{1.0, 0.5}, {0.0, 0.5}, {2.0, 0.5}, {0.1, 0.5}, {0.5, 0.1}}},
        // Shaded: the faces are filled, the gap and the outside stay white.
        {"1.25", 1.25, true, {{0.1, 0.5}, {0.5, 0.5}, {1.5, 0.5}, {2.1, 0.5}}, {{1.0, 0.5}, {0.5, 1.2}, {1.5, 1.2}}},
    };
    openBlocks({{{0, 0, 0}, 2}}, "broken-mesh.mtr");
    ASSERT_EQ(modelTables.volumeMeshTable[0]->elementCount, 2);
    openGlOn = 0;
    turnTo(0, 0, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    for (const Case& c : cases) {
        bool dimmedGreyed = false;
        ASSERT_NO_FATAL_FAILURE(chooseBrokenMesh(c.typed, {int16_t(c.shaded ? 5 : 4)}, &dimmedGreyed));
        // Shading, the first choice of a run, greys the dimming; the hidden lines chosen since do not.
        EXPECT_EQ(dimmedGreyed, &c == &cases[0]) << c.typed;
        EXPECT_DOUBLE_EQ(BrokenMeshSettings.expansionRatio, c.ratio);
        EXPECT_EQ(BrokenMeshSettings.shadedRendering, c.shaded ? 1 : 0);
        EXPECT_EQ(DisplayMode, displayBrokenMesh) << c.typed;
        saveWindowImage(currentViewWindow, testArtifactPath((std::string("broken-mesh-") + c.typed + ".png").c_str()).c_str());
        Picture picture = windowPicture(currentViewWindow);
        const ColorRef white = rgbColor(255, 255, 255);
        auto inkedNear = [&](double x, double y) {
            PixelPoint p = pixelOf(x, y, 1);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (picture.at(p.x + dx, p.y + dy) != white) return true;
            return false;
        };
        for (const auto& q : c.inked) EXPECT_TRUE(inkedNear(q[0], q[1])) << c.typed << " at " << q[0] << ", " << q[1];
        for (const auto& q : c.blank) EXPECT_FALSE(inkedNear(q[0], q[1])) << c.typed << " at " << q[0] << ", " << q[1];
        // Two bricks: six four-node faces each, twelve sides each, two triangles a face.
        EXPECT_EQ(BrokenMesh.faceElementCount, 12);
        EXPECT_EQ(BrokenMesh.edgeCount, 24);
        EXPECT_EQ(BrokenMesh.faceCount, 24);
    }
    renderStyle = styleWireframe;
}

// The broken mesh of a 3 x 3 x 3 cube of bricks, turned, hidden lines, ratio 1.2: only the
// middle brick touches no outer side. "Hide" leaves elements out, "Dim" only draws them in
// the silver pen: the dimmed pictures ink exactly the pixels of "Show all elements", the
// silver or black ones (the middle brick's) lying in the middle brick's projected box.
TEST_F(SolidView, TheBrokenMeshHidesOrDimsTheInnerOrTheBoundaryElements) {
    openBuiltModel("broken-mesh-cube.mtr", [](PropertySet* solid, PropertySet* face) {
        const double corner[3] = {0, 0, 0};
        brickCube(corner, 3, solid, face);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(modelTables.volumeMeshTable[0]->elementCount, 27);
    openGlOn = 0;
    turnTo(30, 40, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);

    // The middle brick [1, 2]^3 is centred on the model, so it stays where it is.
    const double middle[8][3] = {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}, {1, 1, 2}, {2, 1, 2}, {2, 2, 2}, {1, 2, 2}};
    const int sides[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
    std::vector<std::array<double, 4>> middleSides;
    for (const auto& e : sides) middleSides.push_back(projectedSegment(middle[e[0]], middle[e[1]]));
    for (const auto& m : middle) {
        double at[3];
        projectPointToScreen(m, at, 3);
        for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], at[k]), high[k] = std::max(high[k], at[k]);
    }
    auto inMiddleBox = [&](int32_t x, int32_t y) {
        return x >= low[0] - 2 && x <= high[0] + 2 && y >= low[1] - 2 && y <= high[1] + 2;
    };
    const ColorRef white = rgbColor(255, 255, 255), black = rgbColor(0, 0, 0);

    struct Case {
        const char* shot;
        std::vector<int16_t> clicks;
        int16_t part;
        uint8_t shaded;
        int32_t bricks;
    };
    const Case cases[] = {
        {"all", {4, 6}, 1, 0, 27},       {"hide-inner", {7}, 2, 0, 26},      {"hide-boundary", {8}, 3, 0, 1},
        {"dim-inner", {9}, 4, 0, 27},    {"dim-boundary", {10}, 5, 0, 27},
        // "Shading" turns the dimming chosen before it into hiding.
        {"shaded-dim-inner", {9, 5}, 2, 1, 26},
    };
    Picture all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        ASSERT_NO_FATAL_FAILURE(chooseBrokenMesh("1.2", c.clicks));
        EXPECT_DOUBLE_EQ(BrokenMeshSettings.expansionRatio, 1.2);
        EXPECT_EQ(BrokenMeshSettings.displayedPart, c.part);
        EXPECT_EQ(BrokenMeshSettings.shadedRendering, c.shaded);
        // Six faces and twelve sides a brick, two triangles a face.
        EXPECT_EQ(BrokenMesh.faceElementCount, 6 * c.bricks);
        EXPECT_EQ(BrokenMesh.edgeCount, 12 * c.bricks);
        EXPECT_EQ(BrokenMesh.faceCount, 12 * c.bricks);
        Picture picture = capture(std::string("broken-mesh-cube-") + c.shot + ".png");
        int32_t blackCount = 0, silverCount = 0, blackOutside = 0, silverOutside = 0, inkUnlikeAll = 0;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                ColorRef p = picture.at(x, y);
                if (p == white) continue;
                (p == black ? blackCount : silverCount) += 1;
                if (!inMiddleBox(x, y)) (p == black ? blackOutside : silverOutside) += 1;
                if (c.part == 4 || c.part == 5) inkUnlikeAll += all.at(x, y) == white;
            }
        if (c.part == 1) {
            all = picture;
            EXPECT_EQ(silverCount, 0);
            EXPECT_GT(blackCount, 2000);
        }
        if (c.part == 3) {
            // The middle brick alone, its sides at their projected places.
            int32_t strays = 0;
            EXPECT_GT(pixelsAlongSegments(picture, [&](ColorRef p) { return p != white; }, middleSides, &strays), 150);
            EXPECT_EQ(strays, 0);
            EXPECT_EQ(silverCount, 0);
        }
        if (c.part == 4 || c.part == 5) {
            for (int32_t y = 0; y < all.height(); ++y)
                for (int32_t x = 0; x < all.width(); ++x) inkUnlikeAll += all.at(x, y) != white && picture.at(x, y) == white;
            EXPECT_EQ(inkUnlikeAll, 0);
        }
        if (c.part == 4) {
            EXPECT_EQ(silverOutside, 0);
            EXPECT_GT(blackOutside, 2000);
        }
        if (c.part == 5) {
            EXPECT_EQ(blackOutside, 0);
            EXPECT_GT(silverOutside, 2000);
        }
    }
    // Cancel puts back what the dialog changed: the ratio, the rendering and the elements.
    ASSERT_NO_FATAL_FAILURE(chooseBrokenMesh("2.5", {4, 8}, nullptr, 2));
    EXPECT_DOUBLE_EQ(BrokenMeshSettings.expansionRatio, 1.2);
    EXPECT_EQ(BrokenMeshSettings.shadedRendering, 1);
    EXPECT_EQ(BrokenMeshSettings.displayedPart, 2);
    renderStyle = styleWireframe;
}

// Graphic > Depth Cued over the shaded broken mesh of the turned 3 x 3 x 3 cube. Depth
// cueing was off while the model was drawn, so the range of depths it veils over is the
// one the broken mesh's own pass finds: from the cube's farthest corner to its nearest.
// Every node copy stands at its own projected pixel, and the veil only lightens.
TEST_F(SolidView, DepthCueingTheShadedBrokenMeshVeilsItOverTheModelsDepths) {
    openBuiltModel("broken-mesh-depth.mtr", [](PropertySet* solid, PropertySet* face) {
        const double corner[3] = {0, 0, 0};
        brickCube(corner, 3, solid, face);
    });
    ASSERT_FALSE(HasFatalFailure());
    // "Depth Cued" is offered only without OpenGL.
    setOpenGlOn(0);
    depthCuedOn = 0;
    depthCueRange = {0, 0, 0};
    turnTo(30, 40, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(chooseBrokenMesh("1.2", {5}));
    ASSERT_EQ(BrokenMesh.faceElementCount, 6 * 27);
    const Picture plain = capture("broken-mesh-depth-plain.png");

    // Parallel view: a point's depth is (P - origin) . third column of the scaled view.
    auto depthOf = [](const double p[3]) {
        double d = 0;
        for (int j = 0; j < 3; ++j) d += (p[j] - ViewState.viewOrigin[j]) * ViewState.scaledView[j][2];
        return d;
    };
    double farthest = 1e30, nearest = -1e30;
    for (int c = 0; c < 8; ++c) {
        const double p[3] = {3.0 * (c & 1), 3.0 * ((c >> 1) & 1), 3.0 * ((c >> 2) & 1)};
        farthest = std::min(farthest, depthOf(p));
        nearest = std::max(nearest, depthOf(p));
    }
    ASSERT_GT(nearest - farthest, 50.0);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Depth Cued"));
    pumpFor(100);
    EXPECT_EQ(DisplayMode, displayBrokenMesh);
    EXPECT_NEAR(depthCueRange.smallest, farthest, 1e-9);
    EXPECT_NEAR(depthCueRange.largest, nearest, 1e-9);
    EXPECT_NEAR(depthCueRange.difference, nearest - farthest, 1e-9);

    for (int32_t k = 0; k < BrokenMesh.nodeCopyCount; ++k) {
        const Node* copy = BrokenMesh.nodeCopies[k];
        double u = ViewState.panOffset[0], v = ViewState.panOffset[1];
        for (int j = 0; j < 3; ++j) {
            u += (copy->coordinates[j] - ViewState.viewOrigin[j]) * ViewState.scaledView[j][0];
            v += (copy->coordinates[j] - ViewState.viewOrigin[j]) * ViewState.scaledView[j][1];
        }
        ASSERT_NEAR(copy->screenCoordinates[0], u, 1e-9) << k;
        ASSERT_NEAR(copy->screenCoordinates[1], v, 1e-9) << k;
        ASSERT_NEAR(copy->screenCoordinates[2], depthOf(copy->coordinates), 1e-9) << k;
    }

    // A face's channel c becomes trunc(a + c (1 - f)), a = trunc(255 f), f growing from 0 at
    // the nearest depth to 0.7 at the farthest: it never falls by more than the truncation.
    const Picture cued = capture("broken-mesh-depth-cued.png");
    int32_t veiled = 0, darker = 0;
    for (int32_t y = 0; y < plain.height(); ++y)
        for (int32_t x = 0; x < plain.width(); ++x) {
            const ColorRef a = plain.at(x, y), b = cued.at(x, y);
            bool up = true;
            for (int shift = 0; shift < 24; shift += 8) {
                const int32_t ca = (int32_t)((a >> shift) & 255), cb = (int32_t)((b >> shift) & 255);
                up = up && cb >= ca + 10;
                darker += cb < ca - 1;
            }
            veiled += up;
        }
    EXPECT_GT(veiled, 2000);
    EXPECT_EQ(darker, 0);
    depthCuedOn = 0;
    setOpenGlOn(1);
    renderStyle = styleWireframe;
}

namespace {

// The area of the broken mesh's triangles and the volume they close, by the divergence theorem.
void measureBrokenMeshFaces(double* area, double* volume) {
    *area = *volume = 0;
    for (int32_t f = 0; f < BrokenMesh.faceCount; ++f) {
        const double* a = BrokenMesh.faces[f]->vertices[0]->coordinates;
        const double* b = BrokenMesh.faces[f]->vertices[1]->coordinates;
        const double* c = BrokenMesh.faces[f]->vertices[2]->coordinates;
        double u[3], v[3], n[3];
        for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], v[k] = c[k] - a[k];
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        *area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        *volume += (a[0] * n[0] + a[1] * n[1] + a[2] * n[2]) / 6.0;
    }
}

}  // namespace

// The broken mesh of quadratic shapes from the menu, shrunk to 0.8: each solid's faces
// close it whole, with 0.64 of its surface and 0.512 of its volume, and a flat surface of
// quadratic elements keeps 0.64 of its area; the two 20-node bricks seen face on keep the
// gap between them and draw no side through a face's middle.
TEST_F(SolidView, TheBrokenMeshOfQuadraticSolidsShrinksEachShapeWhole) {
    struct Case {
        const char* name;
        std::function<void(PropertySet*, PropertySet*)> build;
        int32_t faceElements, sides, triangles;
        double area, volume;
    };
    const Case cases[] = {
        {"20-node bricks",
         [](PropertySet* solid, PropertySet* face) {
             const double corner[3] = {0, 0, 0};
             quadraticBrickBlock(corner, 2, solid, face);
         },
         12, 2 * 24, 2 * 6 * 8, 2 * 6.0, 2 * 1.0},
        {"10-node tetrahedron",
         [](PropertySet* solid, PropertySet* face) {
             buildTetrahedronVolume({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true, solid, face);
         },
         4, 12, 4 * 4, 1.5 + std::sqrt(3.0) / 2, 1.0 / 6},
        {"15-node wedge", buildQuadraticWedgeVolume, 5, 18, 2 * 4 + 3 * 8, 3 + std::sqrt(2.0), 0.5},
        // A surface of its own, flat: an 8-node unit square and a 6-node half square beside it.
        {"8-node quadrilateral and 6-node triangle",
         [](PropertySet*, PropertySet* face) {
             auto at = [](double x, double y) {
                 double p[3] = {x, y, 0};
                 return addNodeAt(p);
             };
             Node *a = at(0, 0), *b = at(1, 0), *c = at(1, 1), *d = at(0, 1), *e = at(2, 0), *m = at(1, 0.5);
             surfaceOver({elementOver({a, at(0.5, 0), b, m, c, at(0.5, 1), d, at(0, 0.5)}, face, 2),
                          elementOver({b, at(1.5, 0), e, at(1.5, 0.5), c, m}, face, 2)});
         },
         2, 8 + 6, 8 + 4, 1.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openBuiltModel((std::string("broken-mesh-") + std::to_string(&c - cases) + ".mtr").c_str(), c.build);
        ASSERT_FALSE(HasFatalFailure());
        openGlOn = 0;
        turnTo(0, 0, 0);
        redrawGraphicView(0, true, true);
        pumpFor(50);
        ASSERT_NO_FATAL_FAILURE(chooseBrokenMesh("0.8", {4, 6}));
        EXPECT_EQ(BrokenMesh.faceElementCount, c.faceElements);
        EXPECT_EQ(BrokenMesh.edgeCount, c.sides);
        EXPECT_EQ(BrokenMesh.faceCount, c.triangles);
        double area = 0, volume = 0;
        measureBrokenMeshFaces(&area, &volume);
        EXPECT_NEAR(area, 0.64 * c.area, 1e-9);
        EXPECT_NEAR(std::fabs(volume), 0.512 * c.volume, 1e-9);
        Picture picture = capture(std::string("broken-mesh-quadratic-") + std::to_string(&c - cases) + ".png");
        if (&c != &cases[0]) continue;
        const ColorRef white = rgbColor(255, 255, 255);
        auto inkedNear = [&](double x, double y) {
            PixelPoint p = pixelOf(x, y, 1);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (picture.at(p.x + dx, p.y + dy) != white) return true;
            return false;
        };
        // The left brick within x and y in [0.1, 0.9], the right one in [1.1, 1.9].
        for (const auto& q : std::vector<std::array<double, 2>>{{0.1, 0.5}, {0.9, 0.5}, {1.1, 0.5}, {1.9, 0.5}, {0.5, 0.1}, {0.5, 0.9}, {1.5, 0.9}})
            EXPECT_TRUE(inkedNear(q[0], q[1])) << q[0] << ", " << q[1];
        for (const auto& q : std::vector<std::array<double, 2>>{{1.0, 0.5}, {0.5, 0.5}, {1.5, 0.5}, {0.0, 0.5}, {2.0, 0.5}, {0.3, 0.3}})
            EXPECT_FALSE(inkedNear(q[0], q[1])) << q[0] << ", " << q[1];
    }
    renderStyle = styleWireframe;
}

// An 8-node element bent into an arch z = 4x(1 - x), seen from the x side low enough that
// its two halves face opposite ways: the broken mesh in hidden lines draws the crest, where
// the surface folds away, though no side of the element runs there; a dimmed element's
// crest is silver like its sides.
TEST_F(SolidView, TheHiddenLineBrokenMeshOutlinesWhereACurvedElementFoldsAway) {
    openBuiltModel("broken-mesh-arch.mtr", [](PropertySet*, PropertySet* face) {
        auto at = [](double x, double y) {
            double p[3] = {x, y, 4 * x * (1 - x)};
            return addNodeAt(p);
        };
        surfaceOver({elementOver({at(0, 0), at(0.5, 0), at(1, 0), at(1, 0.5), at(1, 1), at(0.5, 1), at(0, 1), at(0, 0.5)},
                                 face, 2)});
    });
    ASSERT_FALSE(HasFatalFailure());
    openGlOn = 0;
    turnTo(0, 60, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const ColorRef black = rgbColor(0, 0, 0);
    struct Case {
        int16_t partButton;  // "Show all elements", "Dim boundary elements" (a lone surface is boundary)
        bool dimmed;
        const char* shot;
    };
    for (const Case& c : {Case{6, false, "broken-mesh-arch-crest.png"}, Case{10, true, "broken-mesh-arch-crest-dimmed.png"}}) {
        ASSERT_NO_FATAL_FAILURE(chooseBrokenMesh("1", {4, c.partButton}));
        Picture picture = capture(c.shot);
        for (double y : {0.25, 0.5, 0.75}) {
            PixelPoint p = pixelOf(0.5, y, 1.0);
            if (c.dimmed) {
                EXPECT_TRUE(dimmedNear(picture, p.x, p.y)) << c.shot << " " << y;
                EXPECT_FALSE(picture.near(p.x, p.y, 1, black)) << c.shot << " " << y;
            } else {
                EXPECT_TRUE(picture.near(p.x, p.y, 1, black)) << c.shot << " " << y;
            }
        }
    }
    renderStyle = styleWireframe;
}

// A new model has neither curves nor nodes: the Aerial View gives its notice and no window.
TEST_F(NewModelView, TheAerialViewOfAnEmptyModelIsANotice) {
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Aerial View"));
    pumpUntil([] { return false; }, 100);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "No objects for aerial view!");
    EXPECT_EQ(aerialWindow, nullptr);
}

// In the shaded picture through OpenGL, Ctrl in the view does nothing until a section
// tool is current; under the clipping-plane tool (its plane on the block's far face, x =
// 2, so nothing is cut) the box round the model shows from the tool's start: blue lines
// that lie on the box's projected edges (the edges behind the block hidden by the faces);
// Ctrl takes it away and brings it back. Once the node selection tool replaces it, Ctrl does nothing again.
TEST_F(SolidView, CtrlInTheShadedPictureShowsTheModelBoxThroughOpenGl) {
    clipBoxShown = viewBoxShownGl = crossPlaneOutlinesShownGl = 0;
    openBlocks({{{0, 0, 0}, 2}}, "gl-box.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(30, 40, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayShaded);
    pressCtrlInTheView([] { return clipBoxShown == 1; });
    EXPECT_EQ(clipBoxShown, 0) << "Ctrl without a section tool";
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"2"}));
    pumpUntil([] { return ClippingPlane.point[0] == 2.0; }, 3000);
    ASSERT_EQ(ClippingPlane.point[0], 2.0);
    pumpFor(50);
    std::function<bool(ColorRef)> isBoxBlue;
    ASSERT_TRUE(glPenColourTest(penCodeBlue, &isBoxBlue));
    const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<std::array<double, 4>> segments;
    for (const auto& e : edges) segments.push_back(projectedSegment(corners[e[0]], corners[e[1]]));
    auto boxPixels = [&](const Picture& p, int32_t* strays) { return pixelsAlongSegments(p, isBoxBlue, segments, strays); };
    int32_t strays = 0;
    // The tool's start with OpenGL shows the box.
    ASSERT_EQ(clipBoxShown, 1);
    Picture atStart = capture("gl-box-at-start.png");
    EXPECT_GT(boxPixels(atStart, &strays), 100);
    EXPECT_EQ(strays, 0) << "box pixels off the projected edges at the start";

    pressCtrlInTheView([] { return clipBoxShown == 0; });
    EXPECT_EQ(boxPixels(capture("gl-box-off.png"), &strays), 0);

    pressCtrlInTheView([] { return clipBoxShown == 1; });
    ASSERT_EQ(clipBoxShown, 1);
    Picture boxed = capture("gl-box-on.png");
    EXPECT_GT(boxPixels(boxed, &strays), 100);
    EXPECT_EQ(strays, 0) << "box pixels off the projected edges";

    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pressCtrlInTheView([] { return clipBoxShown == 1; });
    EXPECT_EQ(clipBoxShown, 0) << "Ctrl after the section tool was left";
}

// The section tool's Ctrl box goes with the model it was started for: after the clipping
// plane tool, the block opened next by File > Open... shows no box under Ctrl.
TEST_F(SolidView, CtrlShowsNoBoxInTheNextModelOpenedAfterASectionTool) {
    clipBoxShown = viewBoxShownGl = crossPlaneOutlinesShownGl = 0;
    openBlocks({{{0, 0, 0}, 1}}, "box-next-block.mtr");
    ASSERT_FALSE(HasFatalFailure());
    const std::string next = testSettingsFolder() + "/box-next-block.mtr";
    openBlocks({{{0, 0, 0}, 2}}, "box-first-block.mtr");
    openGlOn = 0;
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    pumpFor(50);
    ASSERT_EQ(toolState[wordCurrentTool], toolClippingPlane);
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(next, "box-next-block.mtr"));
    }
    pumpFor(50);
    ASSERT_NE(toolState[wordCurrentTool], toolClippingPlane);
    pressCtrlInTheView([] { return clipBoxShown == 1; });
    EXPECT_EQ(clipBoxShown, 0) << "Ctrl with no section tool in the new model";
    saveScreenshot(mainFrameWindow, "next-model-no-section-box");
    clipBoxShown = viewBoxShownGl = crossPlaneOutlinesShownGl = 0;
}

// In the Aerial View a box edge dragged across itself turns the main view about the model
// axis the edge runs along (model x here keeps its direction), the edge staying under the
// pointer in the Aerial View.
TEST_F(SolidView, DraggingABoxEdgeInTheAerialViewTurnsTheMainView) {
    openBlocks({{{0, 0, 0}, 2}}, "aerial-edge-block.mtr");
    openGlOn = 0;
    turnTo(30, 40, 0);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Aerial View"));
    pumpUntil([] { return aerialWindow != nullptr; }, 3000);
    ASSERT_NE(aerialWindow, nullptr);
    pumpFor(100);
    const ViewBoxEdge* grabbed = nullptr;
    for (int e = 0; e < 4 && !grabbed; ++e)
        if (ViewBox.edges[e].visible) grabbed = &ViewBox.edges[e];
    ASSERT_NE(grabbed, nullptr);
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) a[k] = grabbed->a->point[k], b[k] = grabbed->b->point[k];
    auto aerialPixel = [](const double* p) {
        int32_t w[2];
        projectPointToAerialWindow(p, w);
        return PixelPoint{w[0], w[1]};
    };
    PixelPoint pa = aerialPixel(a), pb = aerialPixel(b);
    double dx = pb.x - pa.x, dy = pb.y - pa.y, len = std::sqrt(dx * dx + dy * dy);
    double nx = -dy / len, ny = dx / len;
    PixelPoint start{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    // Across the edge toward the box's middle: an outline edge cannot be dragged outward.
    if ((ViewBox.boxCentreOnScreen[0] - start.x) * nx + (ViewBox.boxCentreOnScreen[1] - start.y) * ny < 0) nx = -nx, ny = -ny;
    const PixelRect& r = aerialViewRect;
    ASSERT_TRUE(std::abs(start.x - r.left) > 3 && std::abs(start.x - r.right) > 3 && std::abs(start.y - r.top) > 3 &&
                std::abs(start.y - r.bottom) > 3)
        << "the press is off the rectangle's border";
    double before[3][3];
    std::copy(&ViewState.orientation[0][0], &ViewState.orientation[0][0] + 9, &before[0][0]);
    PixelPoint end = start;
    simulateMousePress(aerialWindow, start.x, start.y);
    for (int k = 1; k <= 6; ++k) {
        end = PixelPoint{start.x + (int32_t)std::lround(2 * k * nx), start.y + (int32_t)std::lround(2 * k * ny)};
        simulateMouseMove(aerialWindow, end.x, end.y, simulatedLeft);
    }
    simulateMouseRelease(aerialWindow, end.x, end.y);
    static double keptY;
    keptY = ViewState.orientation[1][2];
    pumpUntil([] { return std::fabs(ViewState.orientation[1][2] - keptY) > 0.005; }, 5000);
    pumpFor(100);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(ViewState.orientation[0][j], before[0][j], 2e-3) << "model x keeps its direction";
    double turned = 0;
    for (int j = 0; j < 3; ++j) turned = std::max(turned, std::fabs(ViewState.orientation[1][j] - before[1][j]));
    EXPECT_GT(turned, 0.005) << "the main view turned";
    // The aerial matrix follows the main orientation; the edge lies under the release point.
    pa = aerialPixel(a), pb = aerialPixel(b);
    double ex = pb.x - pa.x, ey = pb.y - pa.y;
    double distance = std::fabs(ex * (end.y - pa.y) - ey * (end.x - pa.x)) / std::sqrt(ex * ex + ey * ey);
    EXPECT_LT(distance, 3.5);
    saveWindowImage(aerialWindow, testArtifactPath("aerial-edge-turned.png").c_str());

    // While the Aerial View is open an Alt-click on the trackball pad starts no box tool.
    chooseTool(toolSelectCurve);
    clickTrackballPadMiddle(simulatedAlt);
    pumpFor(150);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(cubeLockMode, 0);
}

namespace {

// Where the cut of cross plane k shows in the block [0, 4] x [0, 1] x [0, 1]: on x_k = P_k,
// along each other shown plane's axis from P to the block's face on the viewer's side, and
// along a hidden plane's axis across the whole block; its corners projected by hand.
Outline exposedCutOf(int k, const double p[3], const bool shown[3]) {
    const double high[3] = {4, 1, 1};
    double from[3], to[3];
    for (int j = 0; j < 3; ++j) {
        double axis[3] = {0, 0, 0}, view[3];
        axis[j] = 1;
        rotateToView(axis, view, 3);
        double viewerEnd = view[2] > 0 ? high[j] : 0.0;
        from[j] = j == k ? p[j] : shown[j] ? p[j] : 0.0;
        to[j] = j == k ? p[j] : shown[j] ? viewerEnd : high[j];
    }
    std::vector<std::array<double, 2>> points;
    for (double a : {from[(k + 1) % 3], to[(k + 1) % 3]})
        for (double b : {from[(k + 2) % 3], to[(k + 2) % 3]}) {
            double q[3], s[3];
            q[k] = p[k];
            q[(k + 1) % 3] = a;
            q[(k + 2) % 3] = b;
            projectPointToScreen(q, s, 3);
            points.push_back({s[0], s[1]});
        }
    return Outline(points);
}

// The outline on the screen of the part taken away: along a shown plane's axis from P to
// the viewer's side of the block, along a hidden one's across the block.
Outline removedPartOf(const double p[3], const bool shown[3]) {
    const double high[3] = {4, 1, 1};
    double range[3][2];
    for (int j = 0; j < 3; ++j) {
        double axis[3] = {0, 0, 0}, view[3];
        axis[j] = 1;
        rotateToView(axis, view, 3);
        range[j][0] = shown[j] ? p[j] : 0.0;
        range[j][1] = shown[j] ? (view[2] > 0 ? high[j] : 0.0) : high[j];
    }
    std::vector<std::array<double, 2>> points;
    for (double x : range[0])
        for (double y : range[1])
            for (double z : range[2]) {
                double q[3] = {x, y, z}, s[3];
                projectPointToScreen(q, s, 3);
                points.push_back({s[0], s[1]});
            }
    return Outline(points);
}

// Whether the picture is one colour over the square of one pixel around the point.
bool isFlatAround(const Picture& picture, int32_t x, int32_t y) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (picture.at(x + dx, y + dy) != picture.at(x, y)) return false;
    return true;
}

}  // namespace

// The "Orthogonal planes" tool cuts a block of four bricks turned (30, 45, 60) by three
// planes through a typed point: the octant nearest the viewer is taken away and each
// plane's cut shows as one flat colour over the rectangle worked by hand; away from the
// part taken away the picture is that of the whole block. "XY Plane" hides the plane normal to x,
// so that the two others cut a slot along the block. Software and OpenGL agree; leaving
// the tool gives the whole block back.
TEST_F(SolidView, TheOrthogonalPlanesCutTheNearCornerOutOfTheBlockAndShowTheThreeCuts) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-block.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    Picture whole = capture("cross-planes-whole.png");
    ColorRef background = whole.at(2, whole.height() / 2);

    ASSERT_EQ(modelTables.volumeMeshTable[0]->selected, 0);
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_EQ(toolState[wordCurrentTool], toolOrthogonalPlanes);
    EXPECT_EQ(modelTables.volumeMeshTable[0]->selected, 1) << "with none selected the tool takes every volume";
    EXPECT_EQ(displayedObjectScope, 3);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(isCrossPlaneShown((int16_t)k)) << k;
    EXPECT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[0], 2.0);
    EXPECT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[1], 0.5);
    ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"}));
    const double p[3] = {1.5, 0.4, 0.7};
    for (int k = 0; k < 3; ++k) ASSERT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[k], p[k]) << k;
    EXPECT_DOUBLE_EQ(CrossPlanes.crossPlaneRatios[0], 1.5 / 4);

    // Each cut one flat colour inside its rectangle; outside all of them the whole block's pixels.
    struct Check {
        int32_t cutPixels[3] = {0, 0, 0}, cutColours[3] = {0, 0, 0}, bare = 0, outsidePixels = 0, outsideChanged = 0;
    };
    auto check = [&](const Picture& picture, const bool shown[3]) {
        Check c;
        std::vector<Outline> cuts;
        for (int k = 0; k < 3; ++k) cuts.push_back(exposedCutOf(k, p, shown));
        Outline removed = removedPartOf(p, shown);
        std::vector<ColorRef> colours[3];
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                ColorRef colour = picture.at(x, y);
                for (int k = 0; k < 3; ++k) {
                    double depth = cuts[(size_t)k].depthOf(x, y);
                    if (!shown[k] || depth < 1.5) continue;
                    ++c.cutPixels[k];
                    if (colour == background) ++c.bare;
                    if (std::find(colours[k].begin(), colours[k].end(), colour) == colours[k].end())
                        colours[k].push_back(colour);
                }
                // The whole block's edge lines are not drawn over the cut picture.
                if (removed.depthOf(x, y) > -1.5 || !isFlatAround(whole, x, y)) continue;
                ++c.outsidePixels;
                if (colour != whole.at(x, y)) ++c.outsideChanged;
            }
        for (int k = 0; k < 3; ++k) c.cutColours[k] = (int32_t)colours[k].size();
        return c;
    };
    const bool all[3] = {true, true, true};
    Picture software = capture("cross-planes-software.png");
    Check s = check(software, all);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(s.cutPixels[k], 150) << k;
        EXPECT_EQ(s.cutColours[k], 1) << "cut " << k << " is one flat colour";
    }
    EXPECT_EQ(s.bare, 0);
    EXPECT_GT(s.outsidePixels, 10000);
    EXPECT_EQ(s.outsideChanged, 0);

    // The plane normal to x hidden: a slot along the whole block.
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "XY Plane"));
    pumpFor(50);
    EXPECT_FALSE(isCrossPlaneShown(0));
    const bool slot[3] = {false, true, true};
    Picture slotted = capture("cross-planes-software-slot.png");
    Check t = check(slotted, slot);
    for (int k = 1; k < 3; ++k) {
        EXPECT_GT(t.cutPixels[k], 300) << k;
        EXPECT_EQ(t.cutColours[k], 1) << k;
    }
    EXPECT_EQ(t.bare, 0);
    EXPECT_EQ(t.outsideChanged, 0);
    // The same options stand in the menu bar as "Cross" while the tool is current.
    EXPECT_EQ(menuItemState(mainFrameWindow, "Cross", "XY Plane") & menuEntryChecked, 0);
    EXPECT_NE(menuItemState(mainFrameWindow, "Cross", "ZX Plane") & menuEntryChecked, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Cross", "XY Plane"));
    pumpFor(50);
    EXPECT_TRUE(isCrossPlaneShown(0));
    EXPECT_NE(menuItemState(mainFrameWindow, "Cross", "XY Plane") & menuEntryChecked, 0);
    EXPECT_EQ(capture("cross-planes-software-again.png").pixelsFarFrom(software, background), 0);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (openGlOn) {
        Picture gl = capture("cross-planes-opengl.png");
        Check g = check(gl, all);
        for (int k = 0; k < 3; ++k) EXPECT_LE(g.cutColours[k], 2) << k;
        EXPECT_EQ(g.bare, 0);
        // The two rasterisers may part on a lone pixel of a sliver seen edge on.
        EXPECT_LE(gl.pixelsFarFrom(software, background), 2);
        EXPECT_LE(software.pixelsFarFrom(gl, background), 2);
        // The clipping tool's section displays serve the planes too: the faces of the cut
        // elements beyond each plane close the cuts, unlit in their fill colour or lit.
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Transparency"));
        pumpFor(50);
        Picture translucentCaps = capture("cross-planes-opengl-translucent-caps.png");
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(50);
        const char* items[2] = {"Clipping: Element shape", "Clipping: Element shape(shading)"};
        for (int16_t mode = 1; mode <= 2; ++mode) {
            ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, items[mode - 1])) << items[mode - 1];
            ASSERT_EQ(clipDisplayMode, mode);
            ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "By Coordinates"));
            hideSectionBoxes();
            ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"}));
            ASSERT_EQ(displayedObjectScope, 3);
            std::string name = "cross-planes-opengl-section-" + std::to_string(mode) + ".png";
            Picture faces = capture(name);
            Check f = check(faces, all);
            EXPECT_EQ(f.bare, 0) << name;
            int32_t cutPixels = 0, unlikeCaps = 0;
            for (int k = 0; k < 3; ++k) {
                const Outline cut = exposedCutOf(k, p, all);
                for (int32_t y = 0; y < faces.height(); ++y)
                    for (int32_t x = 0; x < faces.width(); ++x) {
                        if (cut.depthOf(x, y) < 1.5) continue;
                        ++cutPixels;
                        unlikeCaps += faces.at(x, y) != gl.at(x, y) ? 1 : 0;
                    }
            }
            EXPECT_GT(unlikeCaps, cutPixels / 2) << name << ": the cuts show the elements, not the caps";
            EXPECT_EQ(faces.pixelsFarFrom(software, background), 0) << name;
            EXPECT_EQ(software.pixelsFarFrom(faces, background), 0) << name;
        }
        // Through translucent faces the elements' faces would show inside: the caps stay.
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Transparency"));
        pumpFor(50);
        EXPECT_TRUE(capture("cross-planes-opengl-translucent-section-2.png").pixels() == translucentCaps.pixels());
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(50);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        pumpFor(50);
    }

    // Ratios typed out of range are held to the block.
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "By Ratio"));
    EXPECT_EQ(CrossPlanes.crossPlaneInputByCoordinates, 0);
    ASSERT_TRUE(typeIntoCoordinateBarFields({"0.25", "-1", "2"}));
    EXPECT_DOUBLE_EQ(CrossPlanes.crossPlaneRatios[1], 0.0);
    EXPECT_DOUBLE_EQ(CrossPlanes.crossPlaneRatios[2], 1.0);
    EXPECT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[0], 1.0);
    EXPECT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[2], 1.0);

    chooseTool(toolSelectVolumeMesh);
    pumpFor(50);
    EXPECT_EQ(displayedObjectScope, 0);
    EXPECT_LT(findMenuBarEntry(mainFrameWindow, "Cross"), 0);
    Picture left = capture("cross-planes-left.png");
    EXPECT_EQ(left.pixelsFarFrom(whole, background), 0);
    EXPECT_EQ(whole.pixelsFarFrom(left, background), 0);
}

// The clipping plane x = 1.5 through the turned block in OpenGL: Ctrl shows the box and
// the plane's red outline, a line strip round the corners (1.5, y, z), y and z 0 or 1,
// projected by hand; red lies within a pixel of each corner and nowhere farther than two
// pixels from the outline's sides. A second Ctrl takes both away.
TEST_F(SolidView, CtrlInTheClippedPictureOutlinesTheClippingPlaneInRed) {
    openBlocks({{{0, 0, 0}, 4}}, "clip-outline-block.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(placeClippingPlaneAtXOneAndAHalf(true));
    ASSERT_EQ(displayedObjectScope, 2);
    std::function<bool(ColorRef)> isRed;
    ASSERT_TRUE(glPenColourTest(penCodeRed, &isRed));
    const double plane[4][3] = {{1.5, 0, 0}, {1.5, 1, 0}, {1.5, 1, 1}, {1.5, 0, 1}};
    std::vector<std::array<double, 4>> segments;
    for (int i = 0; i < 4; ++i) segments.push_back(projectedSegment(plane[i], plane[(i + 1) % 4]));
    auto redPixels = [&](const Picture& p, int32_t* strays) { return pixelsAlongSegments(p, isRed, segments, strays); };
    int32_t strays = 0;
    // On from the tool's start with OpenGL: Ctrl takes the outline away first.
    ASSERT_EQ(viewBoxShownGl, 1);
    EXPECT_GT(redPixels(capture("clip-outline-at-start.png"), &strays), 50);
    pressCtrlInTheView([] { return viewBoxShownGl == 0; });
    EXPECT_EQ(redPixels(capture("clip-outline-off.png"), &strays), 0);

    pressCtrlInTheView([] { return viewBoxShownGl == 1; });
    ASSERT_EQ(viewBoxShownGl, 1);
    Picture outlined = capture("clip-outline-on.png");
    EXPECT_GT(redPixels(outlined, &strays), 50);
    EXPECT_EQ(strays, 0) << "red off the outline's sides";
    for (int i = 0; i < 4; ++i) {
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                near = near || isRed(outlined.at((int32_t)std::floor(segments[(size_t)i][0]) + dx,
                                                 (int32_t)std::floor(segments[(size_t)i][1]) + dy));
        EXPECT_TRUE(near) << "corner " << i;
    }

    pressCtrlInTheView([] { return viewBoxShownGl == 0; });
    EXPECT_EQ(redPixels(capture("clip-outline-off-again.png"), &strays), 0);
}

// The orthogonal planes through (1.5, 0.4, 0.7) of the turned block in OpenGL: each Ctrl
// turns the section displays' three switches together (the box, the clipping plane's
// outline, the planes' outlines), which the tool's start turned on: off, on and off again. While on, each plane's face, the
// quarter of the plane between the common point and the box corner nearest the viewer
// (that corner by hand from the view), is outlined in red over the picture.
TEST_F(SolidView, CtrlTurnsTheThreeSectionSwitchesTogetherAndOutlinesTheOrthogonalPlanes) {
    clipBoxShown = viewBoxShownGl = crossPlaneOutlinesShownGl = 0;
    openBlocks({{{0, 0, 0}, 4}}, "cross-outline-block.mtr");
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"}));
    ASSERT_EQ(displayedObjectScope, 3);
    ASSERT_EQ(DisplayMode, displayShaded);
    const double p[3] = {1.5, 0.4, 0.7}, low[3] = {0, 0, 0}, high[3] = {4, 1, 1};
    double nearest[3];
    for (int k = 0; k < 3; ++k) {
        double axis[3] = {0, 0, 0}, view[3];
        axis[k] = 1;
        rotateToView(axis, view, 3);
        nearest[k] = view[2] > 0 ? high[k] : low[k];
    }
    std::vector<std::array<double, 4>> segments;
    std::vector<std::array<double, 3>> farCorners;
    for (int k = 0; k < 3; ++k) {
        int a = (k + 1) % 3, b = (k + 2) % 3;
        std::array<double, 3> c[4];
        for (auto& q : c) q = {p[0], p[1], p[2]};
        c[1][a] = c[2][a] = nearest[a];
        c[2][b] = c[3][b] = nearest[b];
        for (int i = 0; i < 4; ++i) segments.push_back(projectedSegment(c[i].data(), c[(i + 1) % 4].data()));
        farCorners.push_back(c[2]);
    }
    std::function<bool(ColorRef)> isRed;
    ASSERT_TRUE(glPenColourTest(penCodeRed, &isRed));
    int32_t strays = 0;
    // The tool's start with OpenGL turns them on; the presses take them off, on and off.
    ASSERT_EQ(crossPlaneOutlinesShownGl, 1);
    EXPECT_GT(pixelsAlongSegments(capture("cross-outline-at-start.png"), isRed, segments, &strays), 100);
    EXPECT_EQ(strays, 0) << "red off the planes' outlines at the start";

    static uint8_t wanted;
    for (int press = 1; press <= 3; ++press) {
        wanted = (uint8_t)((press + 1) % 2);
        pressCtrlInTheView([] { return crossPlaneOutlinesShownGl == wanted; });
        EXPECT_EQ(clipBoxShown, wanted) << "press " << press;
        EXPECT_EQ(viewBoxShownGl, wanted) << "press " << press;
        ASSERT_EQ(crossPlaneOutlinesShownGl, wanted) << "press " << press;
        char name[48];
        std::snprintf(name, sizeof name, "cross-outline-press-%d.png", press);
        Picture picture = capture(name);
        int32_t red = pixelsAlongSegments(picture, isRed, segments, &strays);
        if (!wanted) {
            EXPECT_EQ(red, 0) << "press " << press;
            continue;
        }
        EXPECT_GT(red, 100) << "press " << press;
        EXPECT_EQ(strays, 0) << "red off the planes' outlines, press " << press;
        for (const auto& q : farCorners) {
            PixelPoint at = pixelOf(q[0], q[1], q[2]);
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near = near || isRed(picture.at(at.x + dx, at.y + dy));
            EXPECT_TRUE(near) << "corner " << q[0] << ", " << q[1] << ", " << q[2] << ", press " << press;
        }
    }
}

// Through OpenGL the orthogonal planes cut the translucent block without blending any
// part twice: where the view meets the block only beyond x = 1.8 (all drawn in the pass of
// the plane normal to x; on the viewer's side of it the same) and misses the planes' whole
// sections y = 0.4 and z = 0.7 (by hand), the picture is that of the whole block drawn
// translucent, each channel within 2; on those sections every pixel differs, as the slices
// show behind the faces; the open cuts stay opaque, in software too. In OpenGL's "Hidden
// Removed" the near corner's edges are gone and each open cut is one fill over its rectangle.
TEST_F(SolidView, TheOrthogonalPlanesCutTheTranslucentAndHiddenLinePicturesAlike) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-translucent.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    auto show = [](const char* item, int16_t mode) {
        if (DisplayMode != mode) { ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", item)); }
        pumpFor(50);
        ASSERT_EQ(DisplayMode, mode) << item;
    };
    ASSERT_NO_FATAL_FAILURE(show("Transparency", displayTranslucent));
    Picture wholeSoftware = capture("cross-translucent-whole-software.png");
    ColorRef background = wholeSoftware.at(2, wholeSoftware.height() / 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!openGlOn) GTEST_SKIP() << "no OpenGL context";
    ASSERT_NO_FATAL_FAILURE(show("Transparency", displayTranslucent));
    Picture wholeGl = capture("cross-translucent-whole-opengl.png");
    ASSERT_NO_FATAL_FAILURE(show("Hidden Removed", displayHiddenLines));
    Picture wholeLines = capture("cross-hidden-whole-opengl.png");

    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    hideSectionBoxes();
    ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"}));
    const double p[3] = {1.5, 0.4, 0.7};
    const bool all[3] = {true, true, true};
    // The block on the screen from its end on the viewer's side of x to 0.3 past the plane.
    double view[3];
    const double xAxis[3] = {1, 0, 0};
    rotateToView(xAxis, view, 3);
    Outline lowEnd = view[2] > 0 ? outlineOfBox(1.2, 4) : outlineOfBox(0, 1.8);
    auto channelsApart = [](ColorRef a, ColorRef b) {
        uint16_t ra, ga, ba, rb, gb, bb;
        splitColorRef(a, &ra, &ga, &ba);
        splitColorRef(b, &rb, &gb, &bb);
        return std::max({std::abs(ra - rb), std::abs(ga - gb), std::abs(ba - bb)});
    };
    // The whole sections of the planes along the block, y = 0.4 and z = 0.7, by hand: behind
    // the translucent faces the slices show.
    const bool none[3] = {false, false, false};
    Outline slices[2] = {exposedCutOf(1, p, none), exposedCutOf(2, p, none)};
    auto inSlice = [&](int32_t x, int32_t y, double margin) {
        return slices[0].depthOf(x, y) > margin || slices[1].depthOf(x, y) > margin;
    };
    // Pixels away from the part taken away whose colour is off the whole block's: off the
    // slices and, on them, where the slice shows.
    auto changedAway = [&](const Picture& cut, const Picture& whole, int32_t* compared, int32_t* onSlices,
                           int32_t* changedOnSlices) {
        int32_t changed = 0;
        *compared = *onSlices = *changedOnSlices = 0;
        for (int32_t y = 0; y < cut.height(); ++y)
            for (int32_t x = 0; x < cut.width(); ++x) {
                if (lowEnd.depthOf(x, y) > -2.5 || !isFlatAround(whole, x, y) || whole.at(x, y) == background) continue;
                bool apart = channelsApart(cut.at(x, y), whole.at(x, y)) > 2;
                if (inSlice(x, y, 2.5)) {
                    ++*onSlices;
                    *changedOnSlices += apart;
                }
                if (inSlice(x, y, -2.5)) continue;
                ++*compared;
                if (apart) ++changed;
            }
        return changed;
    };
    int32_t compared = 0, onSlices = 0, changedOnSlices = 0;
    ASSERT_NO_FATAL_FAILURE(show("Transparency", displayTranslucent));
    EXPECT_EQ(changedAway(capture("cross-translucent-opengl.png"), wholeGl, &compared, &onSlices, &changedOnSlices), 0);
    EXPECT_GT(compared, 1000);
    EXPECT_GT(onSlices, 10000);
    EXPECT_EQ(changedOnSlices, onSlices) << "every pixel of a slice shows it";

    ASSERT_NO_FATAL_FAILURE(show("Hidden Removed", displayHiddenLines));
    Picture lines = capture("cross-hidden-opengl.png");
    int32_t inkBefore = 0;
    for (int k = 0; k < 3; ++k) {
        Outline cut = exposedCutOf(k, p, all);
        std::vector<ColorRef> colours;
        int32_t pixels = 0;
        for (int32_t y = 0; y < lines.height(); ++y)
            for (int32_t x = 0; x < lines.width(); ++x) {
                if (cut.depthOf(x, y) < 2.0) continue;
                ++pixels;
                if (!isFlatAround(wholeLines, x, y)) ++inkBefore;
                if (std::find(colours.begin(), colours.end(), lines.at(x, y)) == colours.end())
                    colours.push_back(lines.at(x, y));
            }
        EXPECT_GT(pixels, 150) << k;
        EXPECT_EQ(colours.size(), 1u) << "cut " << k << " is one fill";
    }
    EXPECT_GT(inkBefore, 20) << "the whole block's near corner has edges there";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(show("Transparency", displayTranslucent));
    Picture software = capture("cross-translucent-software.png");
    for (int k = 0; k < 3; ++k) {
        Outline cut = exposedCutOf(k, p, all);
        std::vector<ColorRef> colours;
        for (int32_t y = 0; y < software.height(); ++y)
            for (int32_t x = 0; x < software.width(); ++x)
                if (cut.depthOf(x, y) >= 2.0 && std::find(colours.begin(), colours.end(), software.at(x, y)) == colours.end())
                    colours.push_back(software.at(x, y));
        EXPECT_EQ(colours.size(), 1u) << "cut " << k << " is opaque";
    }
    (void)wholeSoftware;
}

// The software "Hidden Removed" and "Outline" pictures of the block cut by the orthogonal
// planes: each open cut's rectangle (corners by hand) is outlined, within a pixel of the
// middle of each side; the rectangles are filled red with nothing but the element
// sections over them, and in "Outline" not those (the near corner's edges are gone, the
// cuts hide what lies behind them); away
// from the part taken away the lines are those of the whole block within a pixel;
// "Hidden Removed With Back" and "Outline" dim the three edges hidden at the block's
// farthest corner.
TEST_F(SolidView, TheOrthogonalPlanesCutTheSoftwareHiddenLinePictures) {
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-hidden.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    const double p[3] = {1.5, 0.4, 0.7};
    const bool all[3] = {true, true, true};
    // Points of the edges at the farthest corner, hidden behind the block, away from the
    // part taken away (whose cuts hide what lies behind them).
    const double high[3] = {4, 1, 1};
    double farCorner[3];
    for (int m = 0; m < 3; ++m) farCorner[m] = ViewState.orientation[m][2] > 0 ? 0.0 : high[m];
    Outline removedOnScreen = removedPartOf(p, all);
    std::vector<PixelPoint> hiddenMiddles;
    for (int m = 0; m < 3; ++m)
        for (double t : {0.25, 0.5, 0.75}) {
            double q[3] = {farCorner[0], farCorner[1], farCorner[2]};
            q[m] = t * high[m];
            PixelPoint at = pixelOf(q[0], q[1], q[2]);
            if (removedOnScreen.depthOf(at.x, at.y) < -3.0) hiddenMiddles.push_back(at);
        }
    ASSERT_GE(hiddenMiddles.size(), 4u);
    for (const char* item : {"Hidden Removed", "Outline", "Hidden Removed With Back"}) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", item));
        pumpFor(50);
        Picture whole = capture(std::string("cross-hidden-whole-") + item + ".png");
        ColorRef background = whole.at(2, whole.height() / 2);
        ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
        ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"}));
        ASSERT_EQ(displayedObjectScope, 3);
        Picture cut = capture(std::string("cross-hidden-software-") + item + ".png");
        bool outline = std::string(item) == "Outline";
        for (int k = 0; k < 3; ++k) {
            Outline rectangle = exposedCutOf(k, p, all);
            for (size_t i = 0; i < rectangle.corners.size(); ++i) {
                const auto& a = rectangle.corners[i];
                const auto& b = rectangle.corners[(i + 1) % rectangle.corners.size()];
                EXPECT_TRUE(isInkNear(cut, (int32_t)std::floor(0.5 * (a[0] + b[0])), (int32_t)std::floor(0.5 * (a[1] + b[1])),
                                      background))
                    << item << ": side " << i << " of cut " << k;
            }
            // Each cut is filled in the colour table's first entry (red); only the hidden-line
            // pictures draw the element sections over it, in black.
            int32_t inside = 0, unfilled = 0;
            for (int32_t y = 0; y < cut.height(); ++y)
                for (int32_t x = 0; x < cut.width(); ++x) {
                    if (rectangle.depthOf(x, y) < 2.0) continue;
                    const ColorRef c = cut.at(x, y);
                    ++inside, unfilled += c != rgbColor(255, 0, 0) && (outline || c != rgbColor(0, 0, 0));
                }
            EXPECT_GT(inside, 150) << k;
            EXPECT_EQ(unfilled, 0) << "inside cut " << k;
        }
        Outline removed = removedPartOf(p, all);
        int32_t moved = 0;
        // The whole block's outline has no hidden half: the dimmed lines are left out of the comparison.
        auto isDimmed = [](ColorRef c) {
            uint16_t r, g, b;
            splitColorRef(c, &r, &g, &b);
            return r == g && g == b && r >= 150 && r <= 235;
        };
        for (int32_t y = 0; y < cut.height(); ++y)
            for (int32_t x = 0; x < cut.width(); ++x) {
                if (removed.depthOf(x, y) > -2.5) continue;
                if (outline && isDimmed(cut.at(x, y))) continue;
                bool inkCut = cut.at(x, y) != background, inkWhole = whole.at(x, y) != background;
                if ((inkCut && !isInkNear(whole, x, y, background)) || (inkWhole && !isInkNear(cut, x, y, background)))
                    ++moved;
            }
        EXPECT_EQ(moved, 0) << item;
        bool withBack = std::string(item) == "Hidden Removed With Back" || outline;
        for (const PixelPoint& q : hiddenMiddles) EXPECT_EQ(dimmedNear(cut, q.x, q.y), withBack) << item;
        chooseTool(toolSelectVolumeMesh);
        pumpFor(50);
        ASSERT_EQ(displayedObjectScope, 0);
    }
}

// OpenGL's hidden-line pictures draw faces that lie apart on the screen together. Drawn
// face by face instead (as a colour for each property set has them drawn), the picture
// must ink the same pixels: whole, and cut by the orthogonal planes before and after a
// plane moves. The test's own switch only changes the colour of the lines.
TEST_F(SolidView, OpenGlHiddenLinePicturesInkThePixelsOfTheFaceByFacePicture) {
    setBackground(true);
    openBlocks({{{0, 0, 0}, 4}}, "hidden-lines-together.mtr");
    openGlOn = 1;
    if (!glContextReady) GTEST_SKIP() << "no OpenGL context";
    turnTo(30, 45, 60);
    auto show = [](const char* item, int16_t mode) {
        if (DisplayMode != mode) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", item));
        }
        pumpFor(50);
        ASSERT_EQ(DisplayMode, mode) << item;
    };
    auto compareWithFaceByFace = [&](const std::string& name) {
        Picture together = capture((name + "-together.png").c_str());
        colorByPropertySet = 1;
        redrawGraphicView(0, true, true);
        pumpFor(50);
        Picture oneByOne = capture((name + "-face-by-face.png").c_str());
        colorByPropertySet = 0;
        redrawGraphicView(0, true, true);
        pumpFor(50);
        ColorRef background = together.at(2, together.height() / 2);
        int32_t inked = 0, apart = 0;
        for (int32_t y = 0; y < together.height(); ++y)
            for (int32_t x = 0; x < together.width(); ++x) {
                bool a = together.at(x, y) != background, b = oneByOne.at(x, y) != background;
                inked += a ? 1 : 0;
                apart += a != b ? 1 : 0;
            }
        EXPECT_GT(inked, 500) << name;
        EXPECT_EQ(apart, 0) << name;
    };
    const std::pair<const char*, int16_t> modes[] = {{"Hidden Removed", displayHiddenLines},
                                                     {"Hidden Removed With Back", displayHiddenWithBack},
                                                     {"Outline", displayOutline}};
    for (const auto& [item, mode] : modes) {
        ASSERT_NO_FATAL_FAILURE(show(item, mode));
        compareWithFaceByFace(std::string("lines-together-whole-") + std::to_string(mode));
    }
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5", "0.4", "0.7"}));
    for (const auto& [item, mode] : modes) {
        ASSERT_NO_FATAL_FAILURE(show(item, mode));
        compareWithFaceByFace(std::string("lines-together-cut-") + std::to_string(mode));
    }
    ASSERT_NO_FATAL_FAILURE(show("Hidden Removed", displayHiddenLines));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"2.5", "0.6", "0.3"}));
    pumpUntil([] { return CrossPlanes.crossPlanePositions[0] == 2.5; }, 3000);
    ASSERT_EQ(CrossPlanes.crossPlanePositions[0], 2.5);
    compareWithFaceByFace("lines-together-moved");
}

// A torus about the axis from (2, 2) to (2, 3), tube radius 1, ring radius 2, turned
// and in perspective, with "Use OpenGL" on: its mesh points in front are inked, those
// behind the tube (by a depth buffer of the analytic surface, far from every other mesh
// line) stay background, in the wireframe, "Hidden Removed" and "Shaded Image" pictures.
TEST_F(SolidView, ATorusInPerspectiveShowsOnlyItsFrontMeshLines) {
    // Two bricks at opposite corners of the torus's box make the model solid and the fit.
    openBlocks({{{-2, 0, -4}, 1}, {{5, 3, 3}, 1}}, "torus-between-bricks.mtr");
    // As a model file brings it: the Torus tool does not draw yet.
    const double picks[2][3] = {{2, 2, 0}, {2, 3, 0}};
    ensurePickCapacity(2);
    for (int i = 0; i < 2; ++i) DrawingTool.pickedPoints[i] = findOrAddPoint(picks[i]);
    DrawingTool.pickCount = 2;
    primitiveShapeKind = primitiveTorus;
    createSurfacePrimitiveFromPicks();
    DrawingTool.pickCount = 0;
    pumpUntil([] { return modelTables.surfacePrimitiveCount == 1; }, 3000);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    const SurfacePrimitive* torus = modelTables.surfacePrimitiveTable[0];
    ASSERT_EQ(torus->kind, primitiveTorus);
    double frame[3][3];
    getSurfacePrimitiveFrame(torus, frame);
    EXPECT_NEAR(frame[2][1], 1.0, 1e-12) << "the axis runs from the centre to the second point";
    EXPECT_EQ(torus->firstPoint->coordinates[0], 2);
    EXPECT_EQ(torus->firstPoint->coordinates[1], 2);

    turnOpenGlOffByMenu();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!glContextReady || !openGlOn) GTEST_SKIP() << "no OpenGL context";
    turnTo(35, 20, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Perspective"));
    pumpUntil([] { return ViewState.perspectiveOn != 0; }, 2000);
    ASSERT_EQ(ViewState.perspectiveOn, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Wireframe"));
    pumpFor(80);

    const std::vector<MeshVertex> mesh = torusVertices(torus, 20);
    const auto depth = nearestDepths(torus);
    double tubePixels = std::hypot(mesh[0].screen[0] - mesh[10].screen[0], mesh[0].screen[1] - mesh[10].screen[1]);
    ASSERT_GT(tubePixels, 20) << "the torus is too small in the view";
    // Depths are the projection's (window depth in perspective): thresholds by their range.
    double nearestOfAll = -1e300, farthestOfAll = 1e300;
    for (const MeshVertex& v : mesh) {
        nearestOfAll = std::fmax(nearestOfAll, v.screen[2]);
        farthestOfAll = std::fmin(farthestOfAll, v.screen[2]);
    }
    const double range = nearestOfAll - farthestOfAll;
    ASSERT_GT(range, 0);
    std::vector<int32_t> front, behind;
    for (int32_t i = 0; i < (int32_t)mesh.size(); ++i) {
        const MeshVertex& v = mesh[(size_t)i];
        double nearest = -1e300;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                auto it = depth.find({v.window[0] + dx, v.window[1] + dy});
                if (it != depth.end()) nearest = std::fmax(nearest, it->second);
            }
        if (v.screen[2] >= nearest - 0.02 * range) {
            front.push_back(i);
            continue;
        }
        if (nearest - v.screen[2] < 0.15 * range) continue;
        // Far from every mesh line that does not end at this point, and from the bricks.
        bool apart = true;
        for (int32_t n = 0; n < modelTables.nodeCount && apart; ++n) {
            int32_t w[2];
            projectPointToWindow(modelTables.nodeTable[n]->coordinates, w);
            apart = std::hypot(w[0] - v.window[0], w[1] - v.window[1]) > 80;
        }
        for (int32_t j = 0; j < 20 && apart; ++j)
            for (int32_t k = 0; k < 20 && apart; ++k) {
                int32_t p = j * 20 + k, q = j * 20 + (k + 1) % 20, r = ((j + 1) % 20) * 20 + k;
                for (int32_t other : {q, r}) {
                    if (p == i || other == i) continue;
                    if (distanceToSegment(v.window[0], v.window[1], mesh[(size_t)p].window, mesh[(size_t)other].window) < 4)
                        apart = false;
                }
            }
        if (apart) behind.push_back(i);
    }
    ASSERT_GT(front.size(), 100u);
    ASSERT_GT(behind.size(), 5u);

    auto expectHiddenLines = [&](const char* name) {
        Picture picture = capture(name);
        ColorRef background = picture.at(2, picture.height() / 2);
        int32_t frontMissed = 0, behindInked = 0;
        for (int32_t i : front) {
            const MeshVertex& v = mesh[(size_t)i];
            bool inked = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    ColorRef c = picture.at(v.window[0] + dx, v.window[1] + dy);
                    inked = inked || (c != background && c != invalidColor);
                }
            frontMissed += inked ? 0 : 1;
        }
        for (int32_t i : behind) {
            const MeshVertex& v = mesh[(size_t)i];
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    behindInked += picture.at(v.window[0] + dx, v.window[1] + dy) != background ? 1 : 0;
        }
        EXPECT_EQ(frontMissed, 0) << name << ": of " << front.size() << " points in front";
        EXPECT_EQ(behindInked, 0) << name << ": of " << behind.size() << " points behind";
    };
    expectHiddenLines("torus-perspective-wireframe.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(80);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    expectHiddenLines("torus-perspective-hidden-removed.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(80);
    ASSERT_EQ(DisplayMode, displayShaded);
    expectHiddenLines("torus-perspective-shaded.png");

}

namespace {

// Pixels where two pictures differ, and among them those farther than two pixels from
// every segment (x0, y0, x1, y1).
struct ChangedPixels {
    int32_t changed = 0, strays = 0;
};
ChangedPixels changedPixels(const Picture& a, const Picture& b, const std::vector<std::array<double, 4>>& segments) {
    ChangedPixels c;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            ++c.changed;
            double best = 1e29;
            for (const auto& s : segments) {
                double dx = s[2] - s[0], dy = s[3] - s[1], length = dx * dx + dy * dy;
                double t = length > 0 ? std::clamp(((x - s[0]) * dx + (y - s[1]) * dy) / length, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(x - s[0] - t * dx, y - s[1] - t * dy));
            }
            if (best > 2.0) ++c.strays;
        }
    return c;
}

// The twelve edges of the box between two corners, and the closed loop through points,
// on the screen.
std::vector<std::array<double, 4>> boxSegments(const double lo[3], const double hi[3]) {
    std::vector<std::array<double, 4>> out;
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 4; ++k) {
            double a[3], b[3];
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            a[axis] = lo[axis], b[axis] = hi[axis];
            a[u] = b[u] = (k & 1) ? hi[u] : lo[u];
            a[v] = b[v] = (k & 2) ? hi[v] : lo[v];
            out.push_back(projectedSegment(a, b));
        }
    return out;
}
std::vector<std::array<double, 4>> loopSegments(const std::vector<std::array<double, 3>>& points) {
    std::vector<std::array<double, 4>> out;
    for (size_t i = 0; i < points.size(); ++i)
        out.push_back(projectedSegment(points[i].data(), points[(i + 1) % points.size()].data()));
    return out;
}

// The window is the image with lines drawn over it in XOR by the red pen (255, 0, 0) and
// the blue one (63, 63, 255): every pixel that differs lies within two pixels of a segment
// and differs by one pen's colour or both. The count of such pixels comes back through lines.
const int xorPenMasks[3][3] = {{255, 0, 0}, {63, 63, 255}, {255 ^ 63, 63, 255}};
bool isImageWithXorLines(const Picture& window, const Picture& image, const std::vector<std::array<double, 4>>& segments,
                         int32_t* lines) {
    ChangedPixels c = changedPixels(window, image, segments);
    *lines = c.changed;
    if (c.strays != 0) return false;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) {
            if (window.at(x, y) == image.at(x, y)) continue;
            uint16_t r0, g0, b0, r1, g1, b1;
            splitColorRef(image.at(x, y), &r0, &g0, &b0);
            splitColorRef(window.at(x, y), &r1, &g1, &b1);
            const int mask[3] = {r0 ^ r1, g0 ^ g1, b0 ^ b1};
            bool known = false;
            for (const auto& pens : xorPenMasks)
                known = known || (mask[0] == pens[0] && mask[1] == pens[1] && mask[2] == pens[2]);
            if (!known) return false;
        }
    return true;
}

// A drag from the point along the screen image of the x axis, in steps of about ten pixels,
// and the share of the x axis's screen image it makes: (d . e) / (e . e).
std::vector<PixelPoint> dragAlongX(PixelPoint from, int steps, double* share) {
    double a[3], b[3];
    const double origin[3] = {0, 0, 0}, end[3] = {4, 0, 0};
    projectPointToScreen(origin, a, 2);
    projectPointToScreen(end, b, 2);
    double ex = b[0] - a[0], ey = b[1] - a[1], length = std::hypot(ex, ey);
    std::vector<PixelPoint> path = {from};
    for (int k = 1; k <= steps; ++k)
        path.push_back(PixelPoint{from.x + (int32_t)std::lround(10.0 * k * ex / length),
                                  from.y + (int32_t)std::lround(10.0 * k * ey / length)});
    double dx = path.back().x - from.x, dy = path.back().y - from.y;
    *share = (dx * ex + dy * ey) / (ex * ex + ey * ey);
    return path;
}

}  // namespace

// An edge of the outline of the plane normal to x, grabbed in the window and dragged
// along the screen image of the x axis, moves that plane alone by the drag's share of the
// block's length; the cut picture is the one drawn with the plane put there, and the
// plane stops at the block's end.
TEST_F(SolidView, DraggingACrossPlaneMovesItAlongItsAxisAndTheCutFollows) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-drag.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_EQ(toolState[wordCurrentTool], toolOrthogonalPlanes);
    ASSERT_EQ(sectionInstantUpdate, 1);
    pumpFor(50);
    Picture before = capture("cross-planes-before-drag.png");
    ColorRef background = before.at(2, before.height() / 2);

    // On the edge x = 2, y = 0 of the plane's rectangle, away from the other planes' edges.
    double share;
    std::vector<PixelPoint> path = dragAlongX(pixelOf(2, 0, 0.2), 4, &share);
    dragInView(path);
    static double expected;
    expected = 2 + 4 * share;
    pumpUntil([] { return std::fabs(CrossPlanes.crossPlanePositions[0] - expected) < 1e-9; }, 5000);
    pumpFor(100);
    EXPECT_NEAR(CrossPlanes.crossPlanePositions[0], expected, 1e-9);
    EXPECT_NEAR(CrossPlanes.crossPlaneRatios[0], expected / 4, 1e-12);
    EXPECT_EQ(CrossPlanes.crossPlanePositions[1], 0.5) << "the other planes stay";
    EXPECT_EQ(CrossPlanes.crossPlanePositions[2], 0.5);
    EXPECT_GT(std::fabs(expected - 2), 0.2);
    Picture dragged = capture("cross-planes-dragged.png");
    // Over the picture the window keeps only the planes' outlines at rest, in red.
    EXPECT_EQ(offOutlineDifferences(windowPicture(currentViewWindow), dragged), 0) << "no other mark is left on the window";

    // The new cut of the plane normal to x: one flat colour over its rectangle.
    const double p[3] = {expected, 0.5, 0.5};
    const bool all[3] = {true, true, true};
    const Outline cut = exposedCutOf(0, p, all);
    std::vector<ColorRef> colours;
    int32_t inside = 0;
    for (int32_t y = 0; y < dragged.height(); ++y)
        for (int32_t x = 0; x < dragged.width(); ++x) {
            if (cut.depthOf(x, y) < 1.5) continue;
            ++inside;
            ColorRef c = dragged.at(x, y);
            EXPECT_NE(c, background);
            if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
        }
    EXPECT_GT(inside, 150);
    EXPECT_EQ(colours.size(), 1u);

    // The same picture as the plane put there by code and drawn again.
    CrossPlanes.crossPlanePositions[0] = 2;
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_GT(changedPixels(capture("cross-planes-undragged.png"), dragged, {}).changed, 500);
    CrossPlanes.crossPlanePositions[0] = expected;
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("cross-planes-redrawn.png").pixels() == dragged.pixels());

    // Dragged far past the end, the plane stops at x = 4.
    std::vector<PixelPoint> far = dragAlongX(pixelOf(expected, 0, 0.2), 40, &share);
    dragInView(far);
    pumpUntil([] { return CrossPlanes.crossPlanePositions[0] == 4; }, 5000);
    EXPECT_EQ(CrossPlanes.crossPlanePositions[0], 4);
    EXPECT_EQ(CrossPlanes.crossPlaneRatios[0], 1);
    // A press away from every outline moves nothing.
    clickInView(5, 5);
    pumpFor(50);
    EXPECT_EQ(CrossPlanes.crossPlanePositions[0], 4);
    EXPECT_EQ(CrossPlanes.crossPlanePositions[1], 0.5);

    // Through OpenGL the drag back from the block's end redraws the cut there too.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!openGlOn) return;
    Picture glBefore = capture("cross-planes-opengl-before-drag.png");
    std::vector<PixelPoint> back = dragAlongX(pixelOf(4, 0, 0.2), 3, &share);
    for (auto& q : back) q = PixelPoint{2 * back[0].x - q.x, 2 * back[0].y - q.y};
    expected = 4 - 4 * share;
    dragInView(back);
    pumpUntil([] { return std::fabs(CrossPlanes.crossPlanePositions[0] - expected) < 1e-9; }, 5000);
    pumpFor(100);
    EXPECT_NEAR(CrossPlanes.crossPlanePositions[0], expected, 1e-9);
    Picture glDragged = capture("cross-planes-opengl-dragged.png");
    EXPECT_GT(changedPixels(glDragged, glBefore, {}).changed, 500);
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("cross-planes-opengl-redrawn.png").pixels() == glDragged.pixels());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
}

namespace {

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross3(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
void unit3(double v[3]) {
    double l = std::sqrt(dot3(v, v));
    for (int j = 0; j < 3; ++j) v[j] /= l;
}

// The near edge of the 4 x 1 x 1 box along x, from its near corner's y and z.
void nearBoxEdgeAlongX(double from[3], double to[3]) {
    const int16_t K = CrossPlanes.crossPlaneNearCorner;
    from[0] = 0;
    from[1] = (double)((K >> 1) & 1);
    from[2] = (double)((K >> 2) & 1);
    to[0] = 4;
    to[1] = from[1];
    to[2] = from[2];
}

// The normals n after a handle drag of plane 0 along the box edge start-end, step by step
// from each pointer pixel: t along the edge's screen line, corner 2 at t on the edge, d
// from P to it, n0 the unit part of x across d (on its old side), the others made
// perpendicular again. Returns the last t.
double replayHandleTilt(const std::vector<PixelPoint>& path, const double start[3], const double end[3],
                        const double P[3], double n[3][3]) {
    double a[3], b[3], x[3] = {1, 0, 0}, t = 0.5;
    projectPointToScreen(start, a, 2);
    projectPointToScreen(end, b, 2);
    double ux = b[0] - a[0], uy = b[1] - a[1], length = std::hypot(ux, uy);
    for (size_t i = 1; i < path.size(); ++i) {
        t = ((path[i].x - a[0]) * ux + (path[i].y - a[1]) * uy) / (length * length);
        double d[3], w[3], m[3];
        for (int j = 0; j < 3; ++j) d[j] = (1 - t) * start[j] + t * end[j] - P[j];
        unit3(d);
        cross3(x, d, w);
        cross3(d, w, m);
        unit3(m);
        double sign = dot3(m, n[0]) < 0 ? -1 : 1;
        for (int j = 0; j < 3; ++j) n[0][j] = sign * m[j];
        cross3(n[0], n[1], n[2]);
        unit3(n[2]);
        cross3(n[2], n[0], n[1]);
    }
    return t;
}

// Pointer pixels from the point at `from` of the edge start-end, in `steps` steps of 2% of
// its screen length.
std::vector<PixelPoint> pathAlongEdge(const double start[3], const double end[3], double from, int steps) {
    double a[3], b[3];
    projectPointToScreen(start, a, 2);
    projectPointToScreen(end, b, 2);
    std::vector<PixelPoint> path;
    for (int i = 0; i <= steps; ++i) {
        double s = from + i * 0.02;
        path.push_back(PixelPoint{(int32_t)std::lround(a[0] + s * (b[0] - a[0])), (int32_t)std::lround(a[1] + s * (b[1] - a[1]))});
    }
    return path;
}

}  // namespace

// The handle of the plane normal to x is where its outline meets the box edge along x
// nearest the viewer. Dragged along that edge it tilts the plane about P so that the plane
// passes through the pointer's point on the edge, the two other planes turning with it to
// stay perpendicular; the cut picture is the one drawn with those normals set by code, and
// a double click on the handle puts the plane back square.
TEST_F(SolidView, DraggingACrossPlaneHandleAlongItsBoxEdgeTiltsThePlaneAndTheCutFollows) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-tilt.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_EQ(sectionInstantUpdate, 1);
    pumpFor(50);
    Picture square = capture("cross-planes-before-tilt.png");

    // The near edge along x: y and z at the ends facing the viewer.
    double side[3];
    for (int k = 0; k < 3; ++k) {
        double axis[3] = {0, 0, 0}, view[3];
        axis[k] = 1;
        rotateToView(axis, view, 3);
        side[k] = view[2] >= 0 ? 1 : 0;
    }
    const double start[3] = {0, side[1], side[2]}, end[3] = {4, side[1], side[2]};
    // From the handle at x = 2 to about x = 2.4 along the edge's screen line.
    double handle[3];
    const double handlePoint[3] = {2, side[1], side[2]};
    projectPointToScreen(handlePoint, handle, 2);
    std::vector<PixelPoint> path = pathAlongEdge(start, end, 0.5, 5);
    ASSERT_LE(std::hypot(path[0].x - handle[0], path[0].y - handle[1]), 1.0);
    dragInView(path);

    const double P[3] = {2, 0.5, 0.5}, x[3] = {1, 0, 0};
    double n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t = replayHandleTilt(path, start, end, P, n);
    const double* n0 = n[0];
    static double expected[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) expected[k][j] = n[k][j];
    pumpUntil([] { return std::fabs(CrossPlanes.crossPlaneNormals[0][0] - expected[0][0]) < 1e-9; }, 5000);
    pumpFor(100);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(CrossPlanes.crossPlaneNormals[k][j], expected[k][j], 1e-9) << k << j;
    EXPECT_GT(std::fabs(n0[0] - 1), 0.02) << "the drag tilted the plane";
    const int16_t nearCorner = (int16_t)(side[1] * 2 + side[2] * 4);
    EXPECT_EQ(CrossPlanes.crossPlaneNearCorner, nearCorner) << "the planes still face the same corner";
    // The tilted plane still passes through P and now through the dragged point on the edge.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(CrossPlanes.crossPlanePositions[j], P[j]);
    double onEdge[3];
    for (int j = 0; j < 3; ++j) onEdge[j] = (1 - t) * start[j] + t * end[j] - P[j];
    EXPECT_NEAR(dot3(n0, onEdge), 0, 1e-12);
    EXPECT_NEAR(CrossPlanes.crossPlaneFaces[0][2][0], (1 - t) * start[0] + t * end[0], 1e-9);

    Picture tilted = capture("cross-planes-tilted.png");
    EXPECT_EQ(offOutlineDifferences(windowPicture(currentViewWindow), tilted), 0) << "no marker is left on the window";
    EXPECT_GT(changedPixels(tilted, square, {}).changed, 300);
    // The same picture from the normals set by code.
    resetCrossPlaneNormals();
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("cross-planes-square-again.png").pixels() == square.pixels());
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) CrossPlanes.crossPlaneNormals[k][j] = expected[k][j];
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("cross-planes-tilted-by-code.png").pixels() == tilted.pixels());
    // The open part of the tilted plane's cut is the quadrilateral from P along n1 and n2
    // to the near box faces and to the handle's point on the near edge: its faces lie on
    // the plane and cover that area.
    double r1[3], r3[3], c2[3];
    for (int j = 0; j < 3; ++j) {
        r1[j] = P[j] + (side[1] - P[1]) / n[1][1] * n[1][j];
        r3[j] = P[j] + (side[2] - P[2]) / n[2][2] * n[2][j];
        c2[j] = (1 - t) * start[j] + t * end[j];
    }
    double diagonal[3], across[3], twice[3];
    for (int j = 0; j < 3; ++j) diagonal[j] = c2[j] - P[j], across[j] = r3[j] - r1[j];
    cross3(diagonal, across, twice);
    int32_t cutCount = 0;
    RenderFace** cut = buildCrossPlaneCutFaces(&cutCount);
    double area = 0;
    for (int32_t f = 0; f < cutCount; ++f) {
        const double* v[3] = {cut[f]->vertices[0]->coordinates, cut[f]->vertices[1]->coordinates,
                              cut[f]->vertices[2]->coordinates};
        double off[3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) off[j] = v[i][j] - P[j];
            if (std::fabs(dot3(n0, off)) > 1e-9) v[0] = nullptr;
            if (!v[0]) break;
        }
        if (!v[0]) continue;
        double e1[3], e2[3], w[3];
        for (int j = 0; j < 3; ++j) e1[j] = v[1][j] - v[0][j], e2[j] = v[2][j] - v[0][j];
        cross3(e1, e2, w);
        area += 0.5 * std::sqrt(dot3(w, w));
    }
    releaseClipCutFaces();
    EXPECT_NEAR(area, 0.5 * std::sqrt(dot3(twice, twice)), 1e-9);
    EXPECT_GT(area, 0.2);

    // A double click on the handle, now at the dragged point, puts its edge point back at
    // the edge's middle, straight across from P: the plane is square again, the others
    // turned back only about x.
    double moved[3];
    projectPointToScreen(CrossPlanes.crossPlaneFaces[0][2], moved, 2);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, (int32_t)std::lround(moved[0]), (int32_t)std::lround(moved[1])));
    pumpUntil([] { return std::fabs(CrossPlanes.crossPlaneNormals[0][0] - 1) < 1e-12; }, 5000);
    pumpFor(100);
    double squared[3][3] = {{1, 0, 0}};
    cross3(x, expected[1], squared[2]);
    unit3(squared[2]);
    cross3(squared[2], x, squared[1]);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(CrossPlanes.crossPlaneNormals[k][j], squared[k][j], 1e-12) << k << j;
    EXPECT_NEAR(CrossPlanes.crossPlaneFaces[0][2][0], 2, 1e-12);

    // Through OpenGL the same drag tilts the plane the same way, and the clip planes and
    // caps follow it: the picture is the one drawn with the normals set by code.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (openGlOn) {
        Picture glSquare = capture("cross-planes-opengl-before-tilt.png");
        std::vector<PixelPoint> glPath = pathAlongEdge(start, end, 0.5, 5);
        dragInView(glPath);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) n[k][j] = squared[k][j];
        replayHandleTilt(glPath, start, end, P, n);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) expected[k][j] = n[k][j];
        pumpUntil([] { return std::fabs(CrossPlanes.crossPlaneNormals[0][0] - expected[0][0]) < 1e-9; }, 5000);
        pumpFor(100);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(CrossPlanes.crossPlaneNormals[k][j], expected[k][j], 1e-9) << k << j;
        Picture glTilted = capture("cross-planes-opengl-tilted.png");
        EXPECT_GT(changedPixels(glTilted, glSquare, {}).changed, 300);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) CrossPlanes.crossPlaneNormals[k][j] = squared[k][j];
        redrawGraphicView(-1, false, true);
        pumpFor(50);
        // The corners are worked out again from the normals set back, a rounding away from
        // the first ones: a pixel may fall the other way, where the tilt changed hundreds.
        Picture again = capture("cross-planes-opengl-square-again.png");
        EXPECT_LE(changedPixels(again, glSquare, {}).changed, 2);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) CrossPlanes.crossPlaneNormals[k][j] = expected[k][j];
        redrawGraphicView(-1, false, true);
        pumpFor(50);
        EXPECT_TRUE(capture("cross-planes-opengl-tilted-by-code.png").pixels() == glTilted.pixels());
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        pumpFor(50);
    }
    resetCrossPlaneNormals();
}

// Without "Instant Update" a handle drag shows its marker and the planes' outlines while
// the button is held: a green exclusive-or square of 7 pixels round the handle's new place
// and the tilted planes' outlines drawn in plain red over the picture, their corners on the planes
// through P with the normals the pointer's path gives, the earlier squares and outlines
// taken off and the cut unchanged; the release draws the tilted cut.
TEST_F(SolidView, WithoutInstantUpdateAHandleDragShowsItsMarkerAndThePlanesOutlinesUntilTheRelease) {
    ASSERT_NO_FATAL_FAILURE(startShadedCrossPlanesWithoutInstantUpdate("cross-planes-tilt-marker.mtr"));
    // The picture alone: the press takes the outlines at rest off the window.
    Picture start = Picture::of(ViewCanvas.dc);
    EXPECT_EQ(offOutlineDifferences(windowPicture(currentViewWindow), start), 0);
    computeCrossPlaneFaces();
    double from[3], to[3];
    nearBoxEdgeAlongX(from, to);
    const double P[3] = {2, 0.5, 0.5};
    std::vector<PixelPoint> path = pathAlongEdge(from, to, 0.5, 4);
    double n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t = replayHandleTilt(path, from, to, P, n);
    static double awaited;
    awaited = n[0][0];
    // The drag in two moves, the second once the first has tilted the plane, so that the
    // outlines of the first are on the window to be taken off.
    const std::vector<PixelPoint> firstMoves(path.begin() + 1, path.begin() + 3), secondMoves(path.begin() + 3, path.end());
    double firstNormals[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    replayHandleTilt(std::vector<PixelPoint>(path.begin(), path.begin() + 3), from, to, P, firstNormals);
    static double firstAwaited;
    firstAwaited = firstNormals[0][0];
    ASSERT_GT(std::fabs(firstAwaited - awaited), 1e-6);
    static Picture held;
    static double faces[3][4][3], normals[3][3];
    static bool firstDone, done;
    firstDone = done = false;
    PixelPoint last = path.back();
    pressAndMoveInView({path.front()});
    moveInView(firstMoves);
    actWhenTrue([] { return std::fabs(CrossPlanes.crossPlaneNormals[0][0] - firstAwaited) < 1e-9; },
                [secondMoves, last] {
                    moveInView(secondMoves);
                    actWhenTrue([] { return std::fabs(CrossPlanes.crossPlaneNormals[0][0] - awaited) < 1e-9; },
                                [last] {
                                    held = windowPicture(currentViewWindow);
                                    std::copy(&CrossPlanes.crossPlaneDisplayFaces[0][0][0],
                                              &CrossPlanes.crossPlaneDisplayFaces[0][0][0] + 36, &faces[0][0][0]);
                                    std::copy(&CrossPlanes.crossPlaneNormals[0][0], &CrossPlanes.crossPlaneNormals[0][0] + 9,
                                              &normals[0][0]);
                                    saveWindowImage(currentViewWindow, testArtifactPath("cross-planes-marker-held.png").c_str());
                                    releaseInView(last.x, last.y);
                                },
                                5000, &done);
                },
                5000, &firstDone);
    pumpProgramUntil([] { return done; }, 8000);
    ASSERT_TRUE(firstDone);
    ASSERT_TRUE(done);

    double handle[3] = {4 * t, from[1], from[2]};
    int32_t at[2];
    projectPointToWindow(handle, at);
    // The outlines held: each plane's corners on the plane through P with its normal, the
    // tilted one's from the pointer's path, the others' square to it.
    for (int k = 1; k < 3; ++k) EXPECT_NEAR(dot3(normals[k], n[0]), 0, 1e-9);
    for (int j = 0; j < 3; ++j) normals[0][j] = n[0][j];
    std::vector<std::array<double, 4>> segments;   // window x, y of both ends
    for (int k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown((int16_t)k)) continue;
        double window[4][2];
        for (int i = 0; i < 4; ++i) {
            double off = 0;
            for (int j = 0; j < 3; ++j) off += normals[k][j] * (faces[k][i][j] - P[j]);
            EXPECT_NEAR(off, 0, 1e-9) << "plane " << k << " corner " << i;
            double w[3];
            projectPointToScreen(faces[k][i], w, 2);
            window[i][0] = w[0], window[i][1] = w[1];
        }
        for (int i = 0; i < 4; ++i)
            segments.push_back({window[i][0], window[i][1], window[(i + 1) % 4][0], window[(i + 1) % 4][1]});
    }
    ASSERT_FALSE(segments.empty());
    auto nearOutline = [&](int32_t x, int32_t y) {
        for (auto& g : segments) {
            double ex = g[2] - g[0], ey = g[3] - g[1], length = ex * ex + ey * ey;
            double u = length > 0 ? std::clamp(((x - g[0]) * ex + (y - g[1]) * ey) / length, 0.0, 1.0) : 0.0;
            // Truncated ends (up to a pixel on each axis) and the line's half pixel.
            if (std::hypot(x - (g[0] + u * ex), y - (g[1] + u * ey)) <= 2.0) return true;
        }
        return false;
    };
    int32_t marker = 0, outline = 0, elsewhere = 0, notTurned = 0;
    for (int32_t y = 0; y < held.height(); ++y)
        for (int32_t x = 0; x < held.width(); ++x) {
            if (held.at(x, y) == start.at(x, y)) continue;
            int32_t dx = std::abs(x - at[0]), dy = std::abs(y - at[1]);
            bool onMarker = dx <= 3 && dy <= 3 && (dx == 3 || dy == 3);
            if (onMarker) ++marker;
            else if (nearOutline(x, y)) ++outline;
            else ++elsewhere;
            uint16_t r0, g0, b0, r1, g1, b1;
            splitColorRef(start.at(x, y), &r0, &g0, &b0);
            splitColorRef(held.at(x, y), &r1, &g1, &b1);
            // The outlines in the red pen's own colour; the marker's exclusive-or turns green only.
            bool red = r1 == 255 && g1 == 0 && b1 == 0, green = r1 == r0 && g1 != g0 && b1 == b0;
            notTurned += !(red || green || (onMarker && nearOutline(x, y)));
        }
    EXPECT_GT(marker, 20) << "the square of 7 by 7 pixels round the handle's new place";
    EXPECT_GT(outline, 200) << "the tilted planes' outlines";
    EXPECT_EQ(elsewhere, 0) << "earlier outlines and squares taken off, the cut not yet redrawn";
    EXPECT_EQ(notTurned, 0) << "plain red outlines, green turned over";
    // The tilted plane's own outline is drawn along most of its length.
    int32_t samples = 0, inked = 0;
    for (int i = 0; i < 4; ++i) {
        auto& g = segments[i];
        for (int s = 2; s <= 18; ++s, ++samples) {
            auto x = (int32_t)std::lround(g[0] + s / 20.0 * (g[2] - g[0])), y = (int32_t)std::lround(g[1] + s / 20.0 * (g[3] - g[1]));
            bool changedNear = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) changedNear = changedNear || held.at(x + dx, y + dy) != start.at(x + dx, y + dy);
            inked += changedNear;
        }
    }
    EXPECT_GT(inked, samples / 2) << "plane 0's outline";

    pumpFor(200);
    Picture after = capture("cross-planes-marker-released.png");
    EXPECT_GT(changedPixels(after, start, {}).changed, 300) << "the release draws the tilted cut";
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("cross-planes-marker-redrawn.png").pixels() == after.pixels());
    resetCrossPlaneNormals();
    sectionInstantUpdate = 1;
}

// Without "Instant Update" the press on a handle tilts the plane at once: pressed 2 pixels
// along the box edge from the handle and held still, the plane takes the normal that
// point gives (t along the edge's screen line, by hand) and the window shows the planes'
// outlines and the marker before any move; the release keeps the tilt.
TEST_F(SolidView, WithoutInstantUpdateAPressOnAHandleTiltsThePlaneToThePressAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startShadedCrossPlanesWithoutInstantUpdate("cross-planes-tilt-press.mtr"));
    Picture start = windowPicture(currentViewWindow);
    computeCrossPlaneFaces();
    double from[3], to[3];
    nearBoxEdgeAlongX(from, to);
    const double P[3] = {2, 0.5, 0.5};
    double a[3], b[3];
    projectPointToScreen(from, a, 2);
    projectPointToScreen(to, b, 2);
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]), s = 0.5 + 2 / length;
    const PixelPoint press{(int32_t)std::lround(a[0] + s * (b[0] - a[0])), (int32_t)std::lround(a[1] + s * (b[1] - a[1]))};
    double n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    replayHandleTilt({press, press}, from, to, P, n);
    static double awaited[3];
    std::copy(n[0], n[0] + 3, awaited);
    ASSERT_GT(std::fabs(awaited[1]) + std::fabs(awaited[2]), 1e-4) << "the press point tilts the plane";
    static Picture held;
    static bool done, tilted;
    static std::chrono::steady_clock::time_point pressed;
    done = tilted = false;
    pressed = std::chrono::steady_clock::now();
    pressAndMoveInView({press});
    // Released in any case, after 3 s without the tilt: the drag holds the program until then.
    actWhenTrue(
        [] {
            tilted = true;
            for (int j = 0; j < 3; ++j)
                if (std::fabs(CrossPlanes.crossPlaneNormals[0][j] - awaited[j]) > 1e-9) tilted = false;
            return tilted || std::chrono::steady_clock::now() - pressed > std::chrono::seconds(3);
        },
        [press] {
            pumpFor(50);
            held = windowPicture(currentViewWindow);
            saveWindowImage(currentViewWindow, testArtifactPath("cross-planes-press-held.png").c_str());
            releaseInView(press.x, press.y);
        },
        5000, &done);
    pumpProgramUntil([] { return done; }, 8000);
    ASSERT_TRUE(done);
    EXPECT_TRUE(tilted) << "the press alone tilts the plane";
    EXPECT_GT(changedPixels(held, start, {}).changed, 200) << "the outlines and the marker while the button is held";
    pumpFor(200);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(CrossPlanes.crossPlaneNormals[0][j], awaited[j], 1e-12) << j;
    resetCrossPlaneNormals();
    sectionInstantUpdate = 1;
}

// The hidden-line picture cuts along a tilted plane too: the cut's edge on the near face
// across z, from the handle's point on the near edge to where n2 from P meets that face,
// is drawn there (within a pixel), and not where the square plane's edge ran.
TEST_F(SolidView, TheHiddenLinePictureOfATiltedCrossPlaneDrawsTheCutWhereThePlaneMeetsTheBox) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-tilt-lines.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    pumpFor(50);
    Picture square = capture("cross-planes-lines-square.png");
    computeCrossPlaneFaces();
    double from[3], to[3];
    nearBoxEdgeAlongX(from, to);
    const double P[3] = {2, 0.5, 0.5};
    std::vector<PixelPoint> path = pathAlongEdge(from, to, 0.5, 5);
    dragInView(path);
    double n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t = replayHandleTilt(path, from, to, P, n);
    static double awaited;
    awaited = n[0][0];
    pumpUntil([] { return std::fabs(CrossPlanes.crossPlaneNormals[0][0] - awaited) < 1e-9; }, 5000);
    pumpFor(100);
    Picture tilted = capture("cross-planes-lines-tilted.png");
    const double c2[3] = {4 * t, from[1], from[2]};
    double r3[3];
    for (int j = 0; j < 3; ++j) r3[j] = P[j] + (from[2] - P[2]) / n[2][2] * n[2][j];
    const ColorRef background = square.at(2, square.height() / 2);
    int32_t inked = 0, inkedBefore = 0, samples = 0;
    for (double s = 0.2; s <= 0.8001; s += 0.05) {
        double q[3];
        for (int j = 0; j < 3; ++j) q[j] = (1 - s) * c2[j] + s * r3[j];
        int32_t w[2];
        projectPointToWindow(q, w);
        ++samples;
        bool near = false, nearBefore = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                near = near || tilted.at(w[0] + dx, w[1] + dy) != background;
                nearBefore = nearBefore || square.at(w[0] + dx, w[1] + dy) != background;
            }
        inked += near ? 1 : 0;
        inkedBefore += nearBefore ? 1 : 0;
    }
    EXPECT_EQ(inked, samples) << "the tilted cut's edge is drawn";
    EXPECT_EQ(inkedBefore, 0) << "the square plane's picture had nothing there";
    resetCrossPlaneNormals();
}

// Shifting the outer edge (corners 1 and 2) of the plane normal to x along x by t, the
// pointer's offset along the axis's screen image over the scale squared, tilts the plane
// about the line through P along its corner 3: with a = K_y - 0.5 the normal becomes
// (|a|, -t sign(a), 0) / sqrt(a^2 + t^2), and the others stay perpendicular, z untouched.
TEST_F(SolidView, ShiftingACrossPlanesOuterEdgeTiltsItAboutTheLineThroughItsCentre) {
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-edge-tilt.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 30);
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    pumpFor(50);
    computeCrossPlaneFaces();
    double corners[4][3];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) corners[i][j] = CrossPlanes.crossPlaneFaces[0][i][j];
    const int16_t K = CrossPlanes.crossPlaneNearCorner;
    const double a = ((K >> 1) & 1) - 0.5, b = ((K >> 2) & 1) - 0.5;
    ASSERT_NEAR(corners[1][1], a + 0.5, 1e-12) << "corner 1 on the near face across y";
    ASSERT_NEAR(corners[3][2], b + 0.5, 1e-12) << "corner 3 on the near face across z";
    const PixelPoint press{600, 400}, pointer{640, 390};
    const double scale = ViewState.mainScale;
    const double t = (40 * ViewState.scaledView[0][0] - 10 * ViewState.scaledView[0][1]) / (scale * scale);
    ASSERT_GT(std::fabs(t), 0.05);
    tiltCrossPlaneByEdge(press, pointer, corners, 0);
    const double length = std::sqrt(a * a + t * t), sa = a < 0 ? -1 : 1;
    const double expected[3][3] = {{std::fabs(a) / length, -t * sa / length, 0}, {t * sa / length, std::fabs(a) / length, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(CrossPlanes.crossPlaneNormals[k][j], expected[k][j], 1e-12) << k << j;
    resetCrossPlaneNormals();
}

// With OpenGL a press on a plane's outer face edge (corners 1 to 2) tilts it as the shift
// of that edge along the axis by t = (offset . axis image) / scale^2 does, by hand
// n0 = (|a|, -t sign(a), 0) / sqrt(a^2 + t^2) with a = K_y - 0.5; a press inside a face moves
// P along that plane's normal by (offset . s / |s|) / |s|, s the normal's image through
// the scaled view (|s| = the scale). Each cut picture is the one drawn with the values set
// by code.
TEST_F(SolidView, InOpenGlAnOuterFaceEdgeTiltsACrossPlaneAndAPressOnItsFaceMovesItAlongItsNormal) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-opengl-picks.mtr");
    turnTo(30, 45, 30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_EQ(sectionInstantUpdate, 1);
    ASSERT_EQ(toolState[wordClipPlaneValueShown], 0) << "the clipping plane in free setting";
    pumpFor(50);
    computeCrossPlaneFaces();
    const int16_t K = CrossPlanes.crossPlaneNearCorner;
    const double a = ((K >> 1) & 1) - 0.5;
    const double scale = ViewState.mainScale;
    auto screenOf = [](const double* p) {
        double s[3];
        projectPointToScreen(p, s, 2);
        return PixelPoint{(int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])};
    };
    auto stepsTo = [](PixelPoint from, int32_t dx, int32_t dy) {
        std::vector<PixelPoint> path;
        for (int i = 0; i <= 4; ++i) path.push_back(PixelPoint{from.x + dx * i / 4, from.y + dy * i / 4});
        return path;
    };

    // The outer edge's middle, corners 1 and 2 of the plane normal to x.
    double middle[3];
    for (int j = 0; j < 3; ++j)
        middle[j] = 0.5 * (CrossPlanes.crossPlaneDisplayFaces[0][1][j] + CrossPlanes.crossPlaneDisplayFaces[0][2][j]);
    PixelPoint press = screenOf(middle);
    ASSERT_EQ(pickCrossPlaneEdge(press), 0);
    std::vector<PixelPoint> path = stepsTo(press, 40, -10);
    dragInView(path);
    const double dx = path.back().x - press.x, dy = path.back().y - press.y;
    const double t = (dx * ViewState.scaledView[0][0] + dy * ViewState.scaledView[0][1]) / (scale * scale);
    ASSERT_GT(std::fabs(t), 0.05);
    const double length = std::sqrt(a * a + t * t), sa = a < 0 ? -1 : 1;
    static double tilted[3][3];
    const double expected[3][3] = {{std::fabs(a) / length, -t * sa / length, 0}, {t * sa / length, std::fabs(a) / length, 0}, {0, 0, 1}};
    std::copy(&expected[0][0], &expected[0][0] + 9, &tilted[0][0]);
    pumpUntil([] { return std::fabs(CrossPlanes.crossPlaneNormals[0][0] - tilted[0][0]) < 1e-9; }, 5000);
    pumpFor(100);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(CrossPlanes.crossPlaneNormals[k][j], expected[k][j], 1e-12) << k << j;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(CrossPlanes.crossPlanePositions[j], 0.5 + 1.5 * (j == 0)) << "P stays";
    Picture dragged = capture("cross-planes-opengl-edge-tilted.png");
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("cross-planes-opengl-edge-tilted-by-code.png").pixels() == dragged.pixels());
    resetCrossPlaneNormals();
    redrawGraphicView(-1, false, true);
    pumpFor(50);

    // Inside the face of the plane normal to x, away from its edges: the move along x.
    computeCrossPlaneFaces();
    double inside[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) inside[j] += 0.25 * CrossPlanes.crossPlaneDisplayFaces[0][i][j];
    press = screenOf(inside);
    ASSERT_EQ(pickCrossPlaneEdge(press), -1);
    ASSERT_EQ(pickCrossPlaneFace(press), 0);
    const double* image = ViewState.scaledView[0];
    const double imageLength = std::hypot(image[0], image[1]);
    path = stepsTo(press, (int32_t)std::lround(30 * image[0] / imageLength), (int32_t)std::lround(30 * image[1] / imageLength));
    dragInView(path);
    const double mx = path.back().x - press.x, my = path.back().y - press.y;
    static double movedTo;
    movedTo = 2 + (mx * image[0] + my * image[1]) / (scale * scale);
    ASSERT_GT(movedTo - 2, 0.05) << "a drag along the axis's image moves the plane up the axis";
    pumpUntil([] { return std::fabs(CrossPlanes.crossPlanePositions[0] - movedTo) < 1e-9; }, 5000);
    pumpFor(100);
    EXPECT_NEAR(CrossPlanes.crossPlanePositions[0], movedTo, 1e-12);
    EXPECT_NEAR(CrossPlanes.crossPlaneRatios[0], movedTo / 4, 1e-12);
    EXPECT_EQ(CrossPlanes.crossPlanePositions[1], 0.5);
    EXPECT_EQ(CrossPlanes.crossPlanePositions[2], 0.5);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(isCrossPlaneUntilted((int16_t)k)) << k;
    Picture moved = capture("cross-planes-opengl-face-moved.png");
    CrossPlanes.crossPlanePositions[0] = 2;
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_GT(changedPixels(capture("cross-planes-opengl-face-unmoved.png"), moved, {}).changed, 300);
    CrossPlanes.crossPlanePositions[0] = movedTo;
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("cross-planes-opengl-face-moved-by-code.png").pixels() == moved.pixels());
}

// In OpenGL without "Instant Update" a press inside a cross plane's face and a drag move
// the plane along its normal by outlines only: while the button is held the window is the
// picture before the drag with the three planes' outlines drawn in plain red at their new
// places (the first step's gone), x = 2 + (offset . axis image) / scale^2 by
// hand; the release draws the moved cut.
TEST_F(SolidView, InOpenGlWithoutInstantUpdateAFaceDragShowsTheThreePlanesOutlinesDrawnAfresh) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "cross-planes-opengl-face-xor.mtr");
    turnTo(30, 45, 30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Instant Update"));
    ASSERT_EQ(sectionInstantUpdate, 0);
    pumpFor(50);
    Picture start = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("cross-planes-face-xor-before.png").c_str());
    computeCrossPlaneFaces();
    double inside[3] = {0, 0, 0}, s[3];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) inside[j] += 0.25 * CrossPlanes.crossPlaneDisplayFaces[0][i][j];
    projectPointToScreen(inside, s, 2);
    const PixelPoint press{(int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])};
    ASSERT_EQ(pickCrossPlaneEdge(press), -1);
    ASSERT_EQ(pickCrossPlaneFace(press), 0);
    const double* image = ViewState.scaledView[0];
    const double imageLength = std::hypot(image[0], image[1]), scale = ViewState.mainScale;
    auto along = [&](int32_t pixels) {
        return PixelPoint{press.x + (int32_t)std::lround(pixels * image[0] / imageLength),
                          press.y + (int32_t)std::lround(pixels * image[1] / imageLength)};
    };
    auto xFor = [&](PixelPoint p) { return 2 + ((p.x - press.x) * image[0] + (p.y - press.y) * image[1]) / (scale * scale); };
    const PixelPoint first = along(15), last = along(45);
    static double firstX, lastX;
    firstX = xFor(first);
    lastX = xFor(last);
    ASSERT_GT(lastX - firstX, 0.02);
    static Picture held;
    static double faces[3][4][3];
    static bool firstDone, done;
    firstDone = done = false;
    pressAndMoveInView({press});
    moveInView({along(5), first});
    actWhenTrue([] { return std::fabs(CrossPlanes.crossPlanePositions[0] - firstX) < 1e-9; },
                [last] {
                    moveInView({last});
                    actWhenTrue([] { return std::fabs(CrossPlanes.crossPlanePositions[0] - lastX) < 1e-9; },
                                [last] {
                                    pumpFor(50);
                                    held = windowPicture(currentViewWindow);
                                    std::copy(&CrossPlanes.crossPlaneDisplayFaces[0][0][0],
                                              &CrossPlanes.crossPlaneDisplayFaces[0][0][0] + 36, &faces[0][0][0]);
                                    saveWindowImage(currentViewWindow, testArtifactPath("cross-planes-face-xor-held.png").c_str());
                                    releaseInView(last.x, last.y);
                                },
                                5000, &done);
                },
                5000, &firstDone);
    pumpProgramUntil([] { return done; }, 8000);
    ASSERT_TRUE(firstDone);
    ASSERT_TRUE(done);
    EXPECT_NEAR(CrossPlanes.crossPlanePositions[0], lastX, 1e-12);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(faces[0][i][0], lastX, 1e-9) << "plane 0 corner " << i;
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(isCrossPlaneUntilted((int16_t)k)) << k;

    // The outlines: each untilted plane's rectangle over the model's extents.
    std::vector<std::array<double, 4>> segments[3];   // window x, y of both ends, by plane
    const double P[3] = {lastX, 0.5, 0.5}, high[3] = {4, 1, 1};
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const double along[4] = {0, 0, high[a], high[a]}, across[4] = {0, high[b], high[b], 0};
        double window[4][2];
        for (int i = 0; i < 4; ++i) {
            double corner[3], w[3];
            corner[k] = P[k], corner[a] = along[i], corner[b] = across[i];
            projectPointToScreen(corner, w, 2);
            window[i][0] = w[0], window[i][1] = w[1];
        }
        for (int i = 0; i < 4; ++i) segments[k].push_back({window[i][0], window[i][1], window[(i + 1) % 4][0], window[(i + 1) % 4][1]});
    }
    auto nearOutline = [&](int32_t x, int32_t y) {
        for (auto& plane : segments)
            for (auto& g : plane) {
                double ex = g[2] - g[0], ey = g[3] - g[1], length = ex * ex + ey * ey;
                double u = length > 0 ? std::clamp(((x - g[0]) * ex + (y - g[1]) * ey) / length, 0.0, 1.0) : 0.0;
                // Truncated ends (up to a pixel on each axis) and the line's half pixel.
            if (std::hypot(x - (g[0] + u * ex), y - (g[1] + u * ey)) <= 2.0) return true;
            }
        return false;
    };
    int32_t outline = 0, elsewhere = 0, notTurned = 0;
    for (int32_t y = 0; y < held.height(); ++y)
        for (int32_t x = 0; x < held.width(); ++x) {
            if (held.at(x, y) == start.at(x, y)) continue;
            if (nearOutline(x, y)) ++outline;
            else ++elsewhere;
            uint16_t r0, g0, b0, r1, g1, b1;
            splitColorRef(start.at(x, y), &r0, &g0, &b0);
            splitColorRef(held.at(x, y), &r1, &g1, &b1);
            notTurned += !(r1 == 255 && g1 == 0 && b1 == 0);
        }
    EXPECT_GT(outline, 200) << "the moved planes' outlines";
    EXPECT_EQ(elsewhere, 0) << "the first step's outlines taken off, the cut not yet redrawn";
    EXPECT_EQ(notTurned, 0) << "the outlines in plain red";
    // Each plane's outline is drawn along most of its length; plane 0's has moved.
    for (int k = 0; k < 3; ++k) {
        int32_t samples = 0, inked = 0;
        for (auto& g : segments[k])
            for (int q = 2; q <= 18; ++q, ++samples) {
                auto x = (int32_t)std::lround(g[0] + q / 20.0 * (g[2] - g[0])), y = (int32_t)std::lround(g[1] + q / 20.0 * (g[3] - g[1]));
                bool changedNear = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) changedNear = changedNear || held.at(x + dx, y + dy) != start.at(x + dx, y + dy);
                inked += changedNear;
            }
        EXPECT_GT(inked, samples / 2) << "plane " << k << "'s outline";
    }
    pumpFor(200);
    Picture after = capture("cross-planes-face-xor-released.png");
    EXPECT_GT(changedPixels(after, start, {}).changed, 300) << "the release draws the moved cut";
    CrossPlanes.crossPlanePositions[0] = 2;
    sectionInstantUpdate = 1;
}

// The tool shows the box (blue) and the plane's outline (red) over the view in XOR. Without
// "Instant Update" only the outline follows a drag: while the button is held the window
// is the picture before the drag with the outline at the plane's new place (the outlines
// of the earlier steps taken off again); the release draws the cut there, with only the
// box and the moved outline over it.
TEST_F(SolidView, DraggingTheClippingPlaneWithoutInstantUpdateMovesOnlyItsXorOutline) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "clip-plane-drag.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"2"}));
    pumpUntil([] { return ClippingPlane.point[0] == 2.0; }, 3000);
    ASSERT_EQ(ClippingPlane.point[0], 2.0);
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Instant Update"));
    ASSERT_EQ(sectionInstantUpdate, 0);
    pumpFor(50);
    static Picture held;
    Picture start = windowPicture(currentViewWindow);
    Picture startImage = capture("clip-drag-before.png");
    const double lo[3] = {0, 0, 0}, hi[3] = {4, 1, 1};
    std::vector<std::array<double, 4>> boxAndPlane = boxSegments(lo, hi);
    const std::vector<std::array<double, 4>> startOutline = loopSegments({{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}});
    boxAndPlane.insert(boxAndPlane.end(), startOutline.begin(), startOutline.end());
    int32_t overlay = 0;
    EXPECT_TRUE(isImageWithXorLines(start, startImage, boxAndPlane, &overlay)) << "the box and the outline over the view";
    EXPECT_GT(overlay, 300);

    // From inside the plane's rectangle, against the x axis.
    double share;
    std::vector<PixelPoint> path = dragAlongX(pixelOf(2, 0.5, 0.5), 3, &share);
    for (auto& q : path) q = PixelPoint{2 * path[0].x - q.x, 2 * path[0].y - q.y};
    share = -share;
    static double expected;
    expected = 2 + 4 * share;
    pressAndMoveInView(path);
    static bool done;
    done = false;
    PixelPoint last = path.back();
    actWhenTrue([] { return std::fabs(ClippingPlane.point[0] - expected) < 1e-9; },
                [last] {
                    held = windowPicture(currentViewWindow);
                    saveWindowImage(currentViewWindow, testArtifactPath("clip-drag-held.png").c_str());
                    releaseInView(last.x, last.y);
                },
                5000, &done);
    pumpProgramUntil([] { return done; }, 6000);
    ASSERT_TRUE(done);
    EXPECT_NEAR(ClippingPlane.point[0], expected, 1e-9);
    EXPECT_LT(expected, 1.9);

    // The outline at x = expected round the block's section.
    std::vector<std::array<double, 4>> outline;
    const double yz[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        const double a[3] = {expected, yz[i][0], yz[i][1]}, b[3] = {expected, yz[i + 1][0], yz[i + 1][1]};
        outline.push_back(projectedSegment(a, b));
    }
    double perimeter = 0;
    for (const auto& s : outline) perimeter += std::hypot(s[2] - s[0], s[3] - s[1]);
    std::vector<std::array<double, 4>> bothOutlines = outline;
    bothOutlines.insert(bothOutlines.end(), startOutline.begin(), startOutline.end());
    ChangedPixels during = changedPixels(held, start, bothOutlines);
    EXPECT_GT(during.changed, perimeter * 0.8) << "the outline is drawn while the button is held";
    EXPECT_EQ(during.strays, 0) << "nothing else changed: the earlier outlines are off, the box and the cut stay";
    EXPECT_GT(changedPixels(held, start, startOutline).strays, perimeter * 0.8) << "the new outline lies at x = expected";
    // XOR by red: the red channel turned over where the outline runs.
    int32_t turned = 0;
    for (int32_t y = 0; y < held.height(); ++y)
        for (int32_t x = 0; x < held.width(); ++x) {
            if (held.at(x, y) == start.at(x, y)) continue;
            uint16_t r0, g0, b0, r1, g1, b1;
            splitColorRef(start.at(x, y), &r0, &g0, &b0);
            splitColorRef(held.at(x, y), &r1, &g1, &b1);
            turned += r1 == (255 - r0) && g1 == g0 && b1 == b0 ? 1 : 0;
        }
    EXPECT_EQ(turned, during.changed);

    pumpFor(200);
    Picture after = capture("clip-drag-after.png");
    std::vector<std::array<double, 4>> boxAndMoved = boxSegments(lo, hi);
    boxAndMoved.insert(boxAndMoved.end(), outline.begin(), outline.end());
    EXPECT_TRUE(isImageWithXorLines(windowPicture(currentViewWindow), after, boxAndMoved, &overlay))
        << "only the box and the moved outline over the new cut";
    ChangedPixels cut = changedPixels(after, startImage, outline);
    EXPECT_GT(cut.strays, 500) << "the cut is drawn at the new place";
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Instant Update"));
    EXPECT_EQ(sectionInstantUpdate, 1);
}

namespace {

// The marks of the "Clipping" menu in the menu bar, by 1-based position.
std::vector<int> checkedClipMenuPositions() {
    std::vector<int> out;
    MenuRef menu = menuUnderBarEntry(mainFrameWindow, "Clipping");
    for (int32_t i = 0; menu && i < getMenuEntryCount(menu); ++i)
        if (getMenuEntryState(menu, i) & menuEntryChecked) out.push_back(i + 1);
    return out;
}

std::string coordinateBarValue() {
    char text[64] = "";
    getBarItemText(coordinateBarWindow(), firstValueField, text, sizeof text);
    return text;
}

}  // namespace

// While the tool is current its menu stands in the menu bar with the items of the shaded
// views; each choice moves the marks in the bar and in the tool's popup alike, and the
// menu leaves the bar with the tool.
TEST_F(SolidView, TheClippingMenuStandsInTheMenuBarWhileTheToolIsCurrentAndMarksItsChoices) {
    openBlocks({{{0, 0, 0}, 4}}, "clip-menu.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    EXPECT_EQ(findMenuBarEntry(mainFrameWindow, "Clipping"), -1);
    ASSERT_TRUE(chooseToolByClick(toolClippingPlane));
    pumpFor(50);
    MenuRef menu = menuUnderBarEntry(mainFrameWindow, "Clipping");
    ASSERT_NE(menu, nullptr);
    const char* texts[14] = {"Clip Object", "", "Free Setting", "Normal to X", "Normal to Y", "Normal to Z",
                             "Custom Plane...", "Reset Plane", "", "Clipping: Element sections",
                             "Clipping: Element shape", "Clipping: Element shape(shading)", "", "Instant Update"};
    ASSERT_EQ(getMenuEntryCount(menu), 14);
    for (int i = 0; i < 14; ++i) {
        char text[64] = "";
        getMenuEntryText(menu, i, text, sizeof text);
        EXPECT_EQ(readableMenuText(text), texts[i]) << i + 1;
    }
    // The start fits the plane normal to the longest axis, x, through the middle.
    EXPECT_EQ(checkedClipMenuPositions(), (std::vector<int>{3, 10, 14}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(clipPlaneCorners[i][0], 2.0) << i;

    struct Case {
        const char* item;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"Normal to Y", {5, 10, 14}},
        {"Clipping: Element shape", {5, 11, 14}},
        {"Instant Update", {5, 11}},
        {"Instant Update", {5, 11, 14}},
        {"Clipping: Element sections", {5, 10, 14}},
        {"Free Setting", {3, 10, 14}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", c.item)) << c.item;
        pumpFor(50);
        EXPECT_EQ(checkedClipMenuPositions(), c.marks) << c.item;
        if (std::string(c.item) == "Normal to Y") {
            // The mid-points of the four y edges, and the plane's y in the coordinate bar.
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(toolState[wordClipPlaneEdges + i], 4 + i);
                EXPECT_EQ(clipPlaneCorners[i][1], 0.5) << i;
            }
            EXPECT_EQ(ClippingPlane.normal[1], 1.0);
            EXPECT_EQ(coordinateBarValue(), "0.5");
        }
    }
    EXPECT_EQ(sectionInstantUpdate, 1);
    EXPECT_EQ(clipDisplayMode, 0);

    // The popup of the tool's button carries the same marks.
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to Z"));
    EXPECT_EQ(checkedClipMenuPositions(), (std::vector<int>{6, 10, 14}));
    EXPECT_EQ(ClippingPlane.normal[2], 1.0);
    EXPECT_EQ(ClippingPlane.point[2], 0.5);

    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(50);
    EXPECT_EQ(findMenuBarEntry(mainFrameWindow, "Clipping"), -1) << "the menu leaves with the tool";
    EXPECT_TRUE(windowPicture(currentViewWindow).pixels() == capture("clip-menu-left.png").pixels())
        << "no box or outline stays on the window";

    // Started again on the same model, the tool keeps the last plane.
    ASSERT_TRUE(chooseToolByClick(toolClippingPlane));
    pumpFor(50);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(toolState[wordClipPlaneEdges + i], 8 + i);
        EXPECT_EQ(clipPlaneCorners[i][2], 0.5) << i;
    }
    EXPECT_EQ(checkedClipMenuPositions(), (std::vector<int>{6, 10, 14}));
}

// "Custom Plane..." opens with the plane's first three corners; three points typed put the
// plane through them: x + z = 2.5 through the 4 x 1 x 1 block meets the x edges at
// x = 1.5 (z = 1) and 2.5 (z = 0). The picture is the one drawn with that plane set by
// code, the red outline runs round those corners on the screen, and the cut fills it.
// Cancel, and three points on a plane through the origin, leave the plane as it was.
TEST_F(SolidView, ACustomPlaneThroughThreeTypedPointsCutsTheBlockWhereItsEquationLies) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "clip-custom.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    Picture across = capture("clip-custom-before.png");
    ColorRef background = across.at(2, across.height() / 2);

    setModalDialogObserver(answerCustomPlane);
    customAnswer = CustomPlaneAnswer{{"2.5", "0", "0", "2.5", "1", "0", "1.5", "0", "1"}, itemOk, {}, false};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Custom Plane..."));
    pumpUntil([] { return customAnswer.opened; }, 5000);
    pumpFor(100);
    ASSERT_TRUE(customAnswer.opened);
    EXPECT_EQ(customAnswer.shown, (std::vector<double>{2, 0, 1, 2, 0, 0, 2, 1, 0})) << "corners 0, 1 and 2";
    const double expected[4][3] = {{1.5, 0, 1}, {2.5, 0, 0}, {2.5, 1, 0}, {1.5, 1, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(clipPlaneCorners[i][j], expected[i][j], 1e-12) << i << j;
    EXPECT_NEAR(ClippingPlane.normal[0], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(ClippingPlane.normal[1], 0, 1e-12);
    EXPECT_NEAR(ClippingPlane.normal[2], std::sqrt(0.5), 1e-12);
    EXPECT_EQ(checkedClipMenuPositions(), (std::vector<int>{3, 10, 14})) << "a custom plane is a free one";
    Picture custom = capture("clip-custom-plane.png");
    EXPECT_GT(changedPixels(custom, across, {}).changed, 500);

    // The outline over the picture, red, round the hand-projected corners; the box in blue.
    std::vector<std::array<double, 3>> corners;
    for (const auto& c : expected) corners.push_back({c[0], c[1], c[2]});
    const std::vector<std::array<double, 4>> outline = loopSegments(corners);
    const double lo[3] = {0, 0, 0}, hi[3] = {4, 1, 1};
    std::vector<std::array<double, 4>> overlay = boxSegments(lo, hi);
    overlay.insert(overlay.end(), outline.begin(), outline.end());
    Picture window = windowPicture(currentViewWindow);
    int32_t lines = 0;
    EXPECT_TRUE(isImageWithXorLines(window, custom, overlay, &lines));
    // Pixels the red pen turned (alone or over the blue box): on the outline, nowhere else.
    auto distanceToOutline = [&](double x, double y) {
        double best = 1e29;
        for (const auto& g : outline) {
            double dx = g[2] - g[0], dy = g[3] - g[1];
            double t = std::clamp(((x - g[0]) * dx + (y - g[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(x - g[0] - t * dx, y - g[1] - t * dy));
        }
        return best;
    };
    int32_t red = 0, redStrays = 0;
    for (int32_t y = 0; y < custom.height(); ++y)
        for (int32_t x = 0; x < custom.width(); ++x) {
            uint16_t r0, g0, b0, r1, g1, b1;
            splitColorRef(custom.at(x, y), &r0, &g0, &b0);
            splitColorRef(window.at(x, y), &r1, &g1, &b1);
            int turned = r0 ^ r1;
            if (turned != 255 && turned != (255 ^ 63)) continue;
            ++red;
            if (distanceToOutline(x, y) > 2.0) ++redStrays;
        }
    // A line of pixels holds one pixel per step along its longer screen direction.
    double steps = 0;
    for (const auto& g : outline) steps += std::max(std::fabs(g[2] - g[0]), std::fabs(g[3] - g[1]));
    EXPECT_EQ(redStrays, 0);
    EXPECT_GT(red, steps * 0.9);
    // The cut fills the quadrilateral: inside it one colour, not the background.
    std::vector<ColorRef> colours;
    for (double s = 0.15; s < 0.9; s += 0.1)
        for (double t = 0.15; t < 0.9; t += 0.1) {
            double p[3];
            for (int j = 0; j < 3; ++j)
                p[j] = (1 - s) * (1 - t) * expected[0][j] + s * (1 - t) * expected[1][j] + s * t * expected[2][j] +
                       (1 - s) * t * expected[3][j];
            PixelPoint q = pixelOf(p[0], p[1], p[2]);
            ColorRef c = custom.at(q.x, q.y);
            EXPECT_NE(c, background);
            if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
        }
    EXPECT_EQ(colours.size(), 1u);

    // The same picture from the plane set by code, as 2x + 2z = 5.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Normal to X"));
    pumpFor(50);
    EXPECT_TRUE(capture("clip-custom-across-again.png").pixels() == across.pixels());
    const double n[3] = {2, 0, 2};
    placeClipPlaneCorners(n, 5);
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("clip-custom-by-code.png").pixels() == custom.pixels());

    // Cancel: the typed values are dropped, nothing moves.
    double kept[4][3];
    std::memcpy(kept, clipPlaneCorners, sizeof kept);
    customAnswer = CustomPlaneAnswer{{"0", "0", "0.7", "1", "0", "0.7", "0", "1", "0.7"}, itemCancel, {}, false};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Custom Plane..."));
    pumpUntil([] { return customAnswer.opened; }, 5000);
    pumpFor(100);
    ASSERT_TRUE(customAnswer.opened);
    EXPECT_EQ(std::memcmp(kept, clipPlaneCorners, sizeof kept), 0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(customPlanePoints[k], clipPlaneCorners[k / 3][k % 3]) << k;
    EXPECT_TRUE(capture("clip-custom-cancelled.png").pixels() == custom.pixels());

    // Three points on the plane z = 0, which holds the origin: refused with a notice.
    customAnswer = CustomPlaneAnswer{{"1", "0", "0", "0", "1", "0", "1", "1", "0"}, itemOk, {}, false};
    {
        MessageBoxClick ok("OK");
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Custom Plane..."));
        pumpUntil([] { return customAnswer.opened; }, 5000);
        pumpFor(200);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "Ill defined slice plane");
    }
    EXPECT_EQ(std::memcmp(kept, clipPlaneCorners, sizeof kept), 0);
    setModalDialogObserver(nullptr);
}

namespace {

// The screen image of a box edge of the 4 x 1 x 1 block along x, at y and z.
void xEdgeOnScreen(double y, double z, double a[2], double b[2]) {
    const double p[3] = {0, y, z}, q[3] = {4, y, z};
    double s[3], t[3];
    projectPointToScreen(p, s, 2);
    projectPointToScreen(q, t, 2);
    a[0] = s[0], a[1] = s[1], b[0] = t[0], b[1] = t[1];
}

// The place along the screen segment that a window point gives, read along the segment's
// steeper screen direction.
double shareAlong(const double a[2], const double b[2], PixelPoint p) {
    double dx = b[0] - a[0], dy = b[1] - a[1];
    return std::fabs(dx) <= std::fabs(dy) ? (p.y - a[1]) / dy : (p.x - a[0]) / dx;
}

}  // namespace

// "Clip Object" from the Clipping menu, the plane typed into "Custom Plane..." through
// (1, 0, 0), (2, 1, 0) and (2, 0, 1): x - y - z = 1 across the tetrahedron (1, 0, 0),
// (2, 0, 0), (1, 1, 0), (1, 0, 1). Its first corner lies on the plane, the second alone
// above it and the last two, at one height, below. Above: the tetrahedron of the second
// corner, the first, and the midpoints of the second's edges to the last two, volume
// 1/24; below the rest, 1/6 - 1/24 = 1/8. The cut is the triangle of the first corner and
// those midpoints, area sqrt(3)/8, each side sqrt(1/2). Of the two corners at one height
// the sort takes the last first, so the part above runs (2, 0, 0), (1, 0, 0), the midpoint
// towards (1, 0, 1), then the one towards (1, 1, 0).
TEST_F(SolidView, ClipObjectOnATypedTiltedPlaneCutsATetrahedronThroughItsCornerIntoTheHandWorkedParts) {
    openBuiltModel("clip-object-tilted.mtr", [](PropertySet* solid, PropertySet* face) {
        buildTetrahedronVolume({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 1}}, false, solid, face);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    setModalDialogObserver(answerCustomPlane);
    customAnswer = CustomPlaneAnswer{{"1", "0", "0", "2", "1", "0", "2", "0", "1"}, itemOk, {}, false};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Custom Plane..."));
    pumpUntil([] { return customAnswer.opened; }, 5000);
    pumpFor(100);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(customAnswer.opened);
    const double r3 = 1 / std::sqrt(3.0);
    const double n[3] = {ClippingPlane.normal[0], ClippingPlane.normal[1], ClippingPlane.normal[2]};
    EXPECT_NEAR(n[0], r3, 1e-12);
    EXPECT_NEAR(n[1], -r3, 1e-12);
    ASSERT_EQ(n[1], n[2]) << "the last two corners at one height";
    const double d = n[0] * ClippingPlane.point[0] + n[1] * ClippingPlane.point[1] + n[2] * ClippingPlane.point[2];
    EXPECT_NEAR(d, r3, 1e-12);
    capture("clip-object-tilted-before.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Clip Object"));
    pumpUntil([] { return toolState[wordCurrentTool] == toolSelectVolumeMesh; }, 3000);
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    VolumeMesh *above = modelTables.volumeMeshTable[0], *below = modelTables.volumeMeshTable[1];
    SurfaceMesh* cut = sharedSurface(above, below);
    ASSERT_NE(cut, nullptr);
    EdgeCounts edges;
    EXPECT_NEAR(cutArea(cut, n, d, edges), std::sqrt(3.0) / 8, 1e-12);
    EXPECT_NEAR(outlineLength(edges), 3 * std::sqrt(0.5), 1e-12);
    {
        SCOPED_TRACE("above");
        expectClosedPart(above, cut, n, d, 1, 1.0 / 24);
    }
    {
        SCOPED_TRACE("below");
        expectClosedPart(below, cut, n, d, -1, 1.0 / 8);
    }
    ASSERT_EQ(above->elementCount, 1);
    const Element* small = above->elements[0];
    ASSERT_EQ(small->nodeCount, 4);
    // The piece follows the node order of its parent, which the model read gave its
    // committed order.
    const double corners[4][3] = {{2, 0, 0}, {1.5, 0.5, 0}, {1, 0, 0}, {1.5, 0, 0.5}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(small->nodes[i]->coordinates[j], corners[i][j], 1e-12) << i << j;
    pumpFor(50);
    capture("clip-object-tilted-sliced.png");
}

// In the free setting a corner dragged moves along its box edge to the pointer's place on
// that edge's screen image, and the opposite corner moves the other way so that the four
// stay in one plane; an edge of the outline dragged moves its two corners alike to where
// the pointer lies across it; a double click on a box edge puts the plane across the
// edges of that edge's direction, through their middles (only in the free setting). Each
// picture is the one drawn with the plane set by code.
TEST_F(SolidView, FreeSettingDragsMoveCornersAndEdgesAlongTheBoxAndADoubleClickRegroupsThePlane) {
    setBackground(false);
    openBlocks({{{0, 0, 0}, 4}}, "clip-free-drags.mtr");
    ASSERT_NO_FATAL_FAILURE(turnOpenGlOffByMenu());
    turnTo(30, 45, 60);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolByClick(toolClippingPlane));
    pumpFor(50);
    ASSERT_EQ(toolState[wordClipPlaneValueShown], 0);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(toolState[wordClipPlaneEdges + i], i);

    // Corner 0, at x = 2 on the edge y = 0, z = 1, dragged in steps along that edge.
    double a[2], b[2];
    xEdgeOnScreen(0, 1, a, b);
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    PixelPoint from = pixelOf(2, 0, 1);
    std::vector<PixelPoint> path = {from};
    for (int k = 1; k <= 3; ++k)
        path.push_back(PixelPoint{from.x + (int32_t)std::lround(12.0 * k * (b[0] - a[0]) / length),
                                  from.y + (int32_t)std::lround(12.0 * k * (b[1] - a[1]) / length + 3 * k)});
    static double u;
    u = shareAlong(a, b, path.back());
    ASSERT_GT(std::fabs(u - 0.5), 0.03);
    ASSERT_LT(std::fabs(u - 0.5), 0.2);
    dragInView(path);
    pumpUntil([] { return std::fabs(clipPlaneCorners[0][0] - 4 * u) < 1e-9; }, 5000);
    pumpFor(100);
    const double moved[4][3] = {{4 * u, 0, 1}, {2, 0, 0}, {4 - 4 * u, 1, 0}, {2, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(clipPlaneCorners[i][j], moved[i][j], 1e-9) << i << j;
        EXPECT_NEAR(clipPlaneDistance(moved[i]), 0, 1e-12) << "the views' plane holds corner " << i;
    }
    Picture cornerDragged = capture("clip-corner-dragged.png");
    // By code: x + (4u - 2) y + (2 - 4u) z = 2 holds the four corners.
    const double n[3] = {1, 4 * u - 2, 2 - 4 * u};
    placeClipPlaneCorners(n, 2);
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("clip-corner-by-code.png").pixels() == cornerDragged.pixels());

    // Edge 0-1 of the outline (x = 2, y = 0) grabbed at its middle, moved once along x.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Reset Plane"));
    pumpFor(50);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(clipPlaneCorners[i][0], 2.0);
    PixelPoint grab = pixelOf(2, 0, 0.5), c0 = pixelOf(2, 0, 1), c1 = pixelOf(2, 0, 0);
    PixelPoint to{grab.x + (int32_t)std::lround(25.0 * (b[0] - a[0]) / length),
                  grab.y + (int32_t)std::lround(25.0 * (b[1] - a[1]) / length)};
    double dx = c1.x - c0.x, dy = c1.y - c0.y, A, B;
    if (std::fabs(dx) <= std::fabs(dy)) A = 1, B = -dx / dy;
    else A = -dy / dx, B = 1;
    const double s0 = A * a[0] + B * a[1], s1 = A * b[0] + B * b[1];
    static double t;
    t = (A * to.x + B * to.y - s0) / (s1 - s0);
    ASSERT_GT(std::fabs(t - 0.5), 0.02);
    dragInView({grab, to});
    pumpUntil([] { return std::fabs(clipPlaneCorners[0][0] - 4 * t) < 1e-9; }, 5000);
    pumpFor(100);
    const double shifted[4] = {4 * t, 4 * t, 2, 2};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(clipPlaneCorners[i][0], shifted[i], 1e-9) << i;

    // A double click on the box edge x = 0, y = 0 along z: the plane z = 0.5.
    PixelPoint zEdge = pixelOf(0, 0, 0.5);
    simulateDoubleClick(currentViewWindow, zEdge.x, zEdge.y);
    pumpUntil([] { return toolState[wordClipPlaneEdges] == 8; }, 5000);
    pumpFor(100);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(toolState[wordClipPlaneEdges + i], 8 + i);
        EXPECT_EQ(clipPlaneCorners[i][2], 0.5) << i;
    }
    EXPECT_EQ(ClippingPlane.normal[2], 1.0);
    Picture regrouped = capture("clip-regrouped.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Reset Plane"));
    pumpFor(50);
    setClipPlaneNormalToAxis(2, 0.5);
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_TRUE(capture("clip-regrouped-by-code.png").pixels() == regrouped.pixels());

    // Normal to an axis, the double click does nothing.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Normal to X"));
    pumpFor(50);
    simulateDoubleClick(currentViewWindow, zEdge.x, zEdge.y);
    pumpFor(300);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(toolState[wordClipPlaneEdges + i], i);
        EXPECT_EQ(clipPlaneCorners[i][0], 2.0) << i;
    }
}

// With the tetrahedral mesher's front shown live, the OpenGL hidden-line picture that
// Graphic > "Hidden Removed" asks for is the front alone: a tetrahedron on four corners
// of the brick block, the edges of the face being built on red, the others blue, an edge
// hidden where both its faces turn away from the viewer (the viewer's direction taken
// from the orientation here), and the block's own edges gone.
TEST_F(SolidView, TheOpenGlHiddenLineRedrawShowsTheLiveMesherFrontInPlaceOfTheModel) {
    openBlocks({{{0, 0, 0}, 2}}, "front-over-bricks.mtr");
    ASSERT_TRUE(glContextReady);
    struct FrontBack {
        ~FrontBack() {
            tetraMesherDisplayActive = 0;
            freeVolumeFront();
        }
    } back;
    turnTo(30, 40, 0);
    if (!openGlOn) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    }
    pumpFor(30);
    ASSERT_EQ(openGlOn, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    Picture model = capture("mesher-front-model.png");

    auto nodeAt = [](double x, double y, double z) -> Node* {
        for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
            const double* c = modelTables.nodeTable[n]->coordinates;
            if (std::fabs(c[0] - x) + std::fabs(c[1] - y) + std::fabs(c[2] - z) < 1e-9) return modelTables.nodeTable[n];
        }
        return nullptr;
    };
    Node* corners[4] = {nodeAt(0, 0, 0), nodeAt(2, 0, 0), nodeAt(0, 1, 0), nodeAt(0, 0, 1)};
    for (Node* c : corners) ASSERT_NE(c, nullptr);
    const int faceCorners[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (const auto& f : faceCorners) {
        Node* nodes[3] = {corners[f[0]], corners[f[1]], corners[f[2]]};
        linkFaceEdges(createFrontFace(nodes));
    }
    volumeFront.frontNodes.assign(corners, corners + 4);
    volumeFront.currentFace = volumeFront.frontFaces[0];
    ASSERT_EQ(volumeFront.frontEdges.size(), 6u);
    tetraMesherDisplayActive = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    Picture front = capture("mesher-front.png");
    Picture shown = windowPicture(currentViewWindow);

    // The direction toward the viewer in model axes, and the outward normal of a face.
    double toViewer[3];
    for (int i = 0; i < 3; ++i) toViewer[i] = ViewState.orientation[i][2];
    double centre[3] = {};
    for (Node* c : corners)
        for (int i = 0; i < 3; ++i) centre[i] += c->coordinates[i] / 4;
    auto turnedToViewer = [&](const int f[3]) {
        const double* a = corners[f[0]]->coordinates;
        const double* b = corners[f[1]]->coordinates;
        const double* c = corners[f[2]]->coordinates;
        double u[3], v[3], n[3];
        for (int i = 0; i < 3; ++i) u[i] = b[i] - a[i], v[i] = c[i] - a[i];
        n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
        double out = 0, facing = 0;
        for (int i = 0; i < 3; ++i) out += n[i] * (a[i] - centre[i]), facing += n[i] * toViewer[i];
        return out > 0 ? facing > 0 : facing < 0;
    };
    auto hueNear = [](const Picture& p, const double s[3], int channel) {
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
    };
    int hiddenEdges = 0;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            SCOPED_TRACE(testing::Message() << "edge " << a << "-" << b);
            bool visible = false;
            for (const auto& f : faceCorners) {
                int on = 0;
                for (int k = 0; k < 3; ++k) on += f[k] == a || f[k] == b;
                if (on == 2 && turnedToViewer(f)) visible = true;
            }
            bool ofCurrent = a != 3 && b != 3;   // the current face holds corners 0, 1, 2
            int seen = 0;
            const double at[3] = {0.3, 0.5, 0.7};
            for (double t : at) {
                double p[3], s[3];
                for (int i = 0; i < 3; ++i)
                    p[i] = corners[a]->coordinates[i] + t * (corners[b]->coordinates[i] - corners[a]->coordinates[i]);
                projectPointToScreen(p, s, 3);
                bool red = hueNear(front, s, 0), blue = hueNear(front, s, 2);
                if (visible) {
                    EXPECT_TRUE(ofCurrent ? red : blue) << "at " << t;
                    EXPECT_TRUE(hueNear(shown, s, ofCurrent ? 0 : 2)) << "window at " << t;
                }
                seen += red || blue;
            }
            if (!visible) {
                ++hiddenEdges;
                EXPECT_LE(seen, 1) << "a hidden edge is not drawn";
            }
        }
    EXPECT_GE(hiddenEdges, 1);

    // Outside the projected tetrahedron the block's edges are gone; 3 pixels of margin take
    // the truncation of the drawn lines and the pixel around each sample.
    double sc[4][3];
    for (int k = 0; k < 4; ++k) projectPointToScreen(corners[k]->coordinates, sc[k], 3);
    auto insideTriangle = [&](double x, double y, int i, int j, int k) {
        return liesInConvexPolygon({{sc[i][0], sc[i][1]}, {sc[j][0], sc[j][1]}, {sc[k][0], sc[k][1]}}, x, y, 3);
    };
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    int32_t changedOutside = 0, frontColouredOutside = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            bool inside = false;
            for (const auto& f : faceCorners) inside = inside || insideTriangle(x, y, f[0], f[1], f[2]);
            if (inside) continue;
            changedOutside += model.at(x, y) != front.at(x, y);
            const double s[3] = {(double)x, (double)y, 0};
            frontColouredOutside += hueNear(front, s, 0) || hueNear(front, s, 2);
        }
    EXPECT_GT(changedOutside, 100) << "the block's edges are not drawn";
    EXPECT_EQ(frontColouredOutside, 0);

    // Without the live display the same menu item draws the block again.
    tetraMesherDisplayActive = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    Picture again = capture("mesher-front-model-again.png");
    EXPECT_EQ(again.pixelsFarFrom(model, again.at(r.left + 1, r.top + 1)), 0);
}
