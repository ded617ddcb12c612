// A simple arch set up in "New Project" or File > "Project Setup..." becomes its frames:
// members on the house's dimensions with their member-kind property sets, and in the
// cross-plane view the vinyl covers over them, cut by the plane.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "analysis/elements/element_mass.h"
#include "analysis/drivers/analysis_control.h"
#include "greenhouse/greenhouse_solve.h"
#include "model/result_area_reader.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "attributes/records/loads.h"
#include "analysis/solvers/solver_status.h"
#include "model/result_groups.h"
#include "results/result_windows.h"
#include "results/contours_animation.h"
#include "results/mohr_circle.h"
#include "results/yield_surface.h"
#include "results/stress_point_pick.h"
#include "graphics/rendering/contour_rendering.h"
#include <chrono>
#include <filesystem>
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/shaded_floor_ratio.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/views/light_sources.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/view_hint.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/solid_ground_box.h"
#include "platform/property_sheets.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/greenhouse_model_view.h"
#include "greenhouse/house_cover_surfaces.h"
#include "greenhouse/ground_supports.h"
#include "greenhouse/ground_spring_model.h"
#include "model/element_type_codes.h"
#include "greenhouse/load_indicators.h"
#include "greenhouse/member_clamps.h"
#include "greenhouse/region_table.h"
#include "attributes/records/boundary_sets.h"
#include "graphics/rendering/stock_pens.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/model_direction.h"
#include "greenhouse/sunshine_analysis.h"
#include "greenhouse/sunshine_panel.h"
#include "greenhouse/sunshine_probe.h"
#include "greenhouse/sun_dome.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/tool_bar_controls.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/interface_language.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "platform/gl_context.h"
#include "platform/memory_blocks.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_view.h"
#include "platform/dialog_items.h"
#include "results/cross_planes.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/screen_preferences.h"
#include "shell/fresh_model.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/main_loop.h"
#include "shell/program_entry.h"
#include "shell/view_menu.h"
#include "greenhouse/greenhouse_menus.h"
#include "results/clipping_plane.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/load_window.h"
#include "tests/graphics/model_builders.h"
#include "tests/support/print_dialogs.h"
#include "tests/support/picture_check.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"
#include "graphics/rendering/stock_pens.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The new simple arch: 6 m at the feet, 5.4 m between the eaves at 1.5 m, the crest at
// 3.3 m, a roof arc of 3 m, 11 frames 1 m apart, one side purlin and three arch purlins,
// pipes of 22.2 x 1.2 mm.
constexpr double baseWidth = 6.0, crestWidth = 5.4, sideHeight = 1.5, crestHeight = 3.3, roofRadius = 3.0;
constexpr int frames = 11;
constexpr double interval = 1.0, pipeDiameter = 22.2, pipeWall = 1.2;
constexpr double pipeRadius = pipeDiameter / 2 / 1000;   // mm into m

struct Point2 {
    double x, y;
};

// The circle of the roof radius through the eave and the crest, its centre on the house's
// side of the chord.
Point2 leftRoofCentre() {
    const Point2 e{-crestWidth / 2, sideHeight}, c{0, crestHeight};
    const double dx = c.x - e.x, dy = c.y - e.y, chord = std::hypot(dx, dy);
    const double d = std::sqrt(roofRadius * roofRadius - chord * chord / 4);
    return {(e.x + c.x) / 2 + d * dy / chord, (e.y + c.y) / 2 - d * dx / chord};
}

// The left roof half's nodes: eave, the three purlins at equal angles, crest.
Point2 leftRoofNode(int k) {
    const Point2 m = leftRoofCentre();
    const double a0 = std::atan2(sideHeight - m.y, -crestWidth / 2 - m.x), a1 = std::atan2(crestHeight - m.y, -m.x);
    const double a = a0 + (a1 - a0) * k / 4;
    return {m.x + roofRadius * std::cos(a), m.y + roofRadius * std::sin(a)};
}

std::string text(const char* english, const char* korean) { return greenhouseKoreanTexts ? korean : english; }

enum class Road { newProject, projectSetup };
constexpr int16_t sectionsInCentimetres = 22;

void pressStart(WindowRef dialog, uint16_t number) {
    if (number == greenhouseNewProjectTemplate || number == greenhouseSetupTemplate) pressDialogItem(dialog, itemOk);
}

bool setupDialogAnswered = false;
void takeSectionsInCentimetres(WindowRef dialog, uint16_t number) {
    if (number != greenhouseSetupTemplate) return;
    setupDialogAnswered = true;
    clickDialogButton(getDialogItem(dialog, sectionsInCentimetres));
    pumpFor(50);
    pressDialogItem(dialog, itemOk);
}

class GreenhouseProject : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
        keptShade = shadeCurtainsAndCrops;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        endStartedProgram();
        boxes.reset();
        // The sun panel's settings and the ground switches outlive a program start.
        shadeCurtainsAndCrops = keptShade;
        shadowShown = groundPlaneShown = 0;
        siteLatitude = 37.0;
        resetSunshineSettings();
        glSolids.diagramOpenGlOn = 1;
    }
    ShadeCurtainsAndCrops keptShade{};
    // Starts the edition and sets the simple arch up by the road: Start in the launch's
    // "New Project", or the launch's dialog closed and O.K. in File > "Project Setup...".
    void setUpHouse(Road road) {
        setModalDialogObserver(pressStart);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        setModalDialogObserver(nullptr);
        if (road == Road::projectSetup) {
            // Sections in cm change the set-up: the house is made again.
            setModalDialogObserver(takeSectionsInCentimetres);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("File", "파일").c_str(),
                                               text("Project Setup...", "프로젝트 설정...").c_str()));
            pumpFor(100);
            setModalDialogObserver(nullptr);
            ASSERT_TRUE(setupDialogAnswered);
        }
        ASSERT_EQ(houseSetup.houseVariant, 0);
        ASSERT_EQ(houseSetup.spanCount, 1);
        ASSERT_EQ(houseSetup.sectionUnit, road == Road::newProject ? 2 : 1);
        for (const RecordedBox& box : boxes->boxes()) ADD_FAILURE() << box.text;
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
};

void expectAt(const Node* node, double x, double y, double z, const char* what) {
    EXPECT_NEAR(node->coordinates[0], x, 1e-9) << what;
    EXPECT_NEAR(node->coordinates[1], y, 1e-9) << what;
    EXPECT_NEAR(node->coordinates[2], z, 1e-9) << what;
}

}  // namespace

// Every frame: two straight sides from the feet to the eaves with the side purlin half-way,
// two roof arcs from the eaves to the crest with the arch purlins at equal angles; the
// purlins run from the first frame to the last through the frames' nodes. Rafters take
// "Rafter" (set 1), purlins "Purlin" (set 3), with the definition's pipe.
TEST_F(GreenhouseProject, ASetUpSimpleArchIsGeneratedAsMembersWithTheirPropertySets) {
    for (Road road : {Road::newProject, Road::projectSetup}) {
        SCOPED_TRACE(road == Road::newProject ? "New Project" : "Project Setup");
        ASSERT_NO_FATAL_FAILURE(setUpHouse(road));
        // 4 frame members x 11 frames, 2 x 2 side purlins, 2 x 3 arch purlins, the crest purlin.
        ASSERT_EQ(modelTables.curveCount, 4 * frames + 4 + 6 + 1);
        // Per frame: two feet, two side purlins, two eaves, six arch purlins, the crest.
        EXPECT_EQ(modelTables.nodeCount, 13 * frames);
        ASSERT_EQ(attributeSetTables.propertySetCount, 27);
        const PropertySet* rafter = attributeSetTables.propertySetTable[0];
        const PropertySet* purlin = attributeSetTables.propertySetTable[2];
        EXPECT_EQ(std::string(rafter->name), text("Rafter", "서까래"));
        EXPECT_EQ(std::string(purlin->name), text("Purlin", "도리"));
        for (const PropertySet* set : {rafter, purlin}) {
            EXPECT_EQ(set->elementType, 9);
            EXPECT_EQ(set->materialModel, 23);
            EXPECT_EQ(set->sectionShape, 15);
            // Sections turned to cm keep the pipe its size: 22.2 x 1.2 mm is 2.22 x 0.12 cm.
            const double perMillimetre = road == Road::newProject ? 1.0 : 0.1;
            EXPECT_NEAR(set->sectionValues[0], pipeDiameter * perMillimetre, 1e-12);
            EXPECT_NEAR(set->sectionValues[2], pipeWall * perMillimetre, 1e-12);
            EXPECT_EQ(set->sectionLengthUnit, houseSetup.sectionUnit);
        }
        int32_t elements = 0, frameCurves = 0;
        for (int32_t i = 0; i < modelTables.curveCount; ++i) {
            const Curve* c = modelTables.curveTable[i];
            const int16_t type = greenhouseMemberType(c);
            const bool frame = type >= 0 && type <= 3;
            frameCurves += frame;
            ASSERT_EQ(c->lineElementCount, c->nodeCount - 1);
            for (int16_t e = 0; e < c->lineElementCount; ++e) {
                const Element* element = c->lineElements[e];
                EXPECT_EQ(element->propertySet, frame ? rafter : purlin) << "curve " << i;
                EXPECT_EQ(element->nodes[0], c->nodes[e]);
                EXPECT_EQ(element->nodes[1], c->nodes[e + 1]);
            }
            elements += c->lineElementCount;
            if (!frame) {
                // Purlins: one node in every frame, at the frame's z.
                ASSERT_EQ(c->nodeCount, frames) << "purlin " << i;
                for (int f = 0; f < frames; ++f) EXPECT_NEAR(c->nodes[f]->coordinates[2], f * interval, 1e-9);
            }
        }
        EXPECT_EQ(frameCurves, 4 * frames);
        EXPECT_EQ(elements, 4 * frames * 3 + 11 * (frames - 1));   // 2 + 2 + 4 + 4 per frame
        // Frame by frame, in the table's order: left side, right side, left roof, right roof.
        for (int f = 0; f < frames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            const double z = f * interval;
            const Curve* left = modelTables.curveTable[4 * f];
            const Curve* right = modelTables.curveTable[4 * f + 1];
            const Curve* leftRoof = modelTables.curveTable[4 * f + 2];
            const Curve* rightRoof = modelTables.curveTable[4 * f + 3];
            ASSERT_EQ(left->nodeCount, 3);
            ASSERT_EQ(right->nodeCount, 3);
            ASSERT_EQ(leftRoof->nodeCount, 5);
            ASSERT_EQ(rightRoof->nodeCount, 5);
            expectAt(left->nodes[0], -baseWidth / 2, 0, z, "left foot");
            expectAt(left->nodes[1], -(baseWidth + crestWidth) / 4, sideHeight / 2, z, "left side purlin");
            expectAt(left->nodes[2], -crestWidth / 2, sideHeight, z, "left eave");
            expectAt(right->nodes[0], baseWidth / 2, 0, z, "right foot");
            expectAt(right->nodes[2], crestWidth / 2, sideHeight, z, "right eave");
            EXPECT_EQ(leftRoof->nodes[0], left->nodes[2]) << "the eave is shared";
            EXPECT_EQ(rightRoof->nodes[0], right->nodes[2]);
            EXPECT_EQ(leftRoof->nodes[4], rightRoof->nodes[4]) << "the crest is shared";
            for (int k = 0; k <= 4; ++k) {
                const Point2 p = leftRoofNode(k);
                expectAt(leftRoof->nodes[k], p.x, p.y, z, "left roof");
                expectAt(rightRoof->nodes[k], -p.x, p.y, z, "right roof");
            }
        }
        endStartedProgram();
        setenv("QUADRIVEL_VARIANT", "-3", 1);
    }
}

namespace {

// The view turned to look down on the house, fitted; false when no turn of the angles
// gives it (the vertical then lies along the view, the viewer above).
bool lookDownOnTheHouse() {
    const double low[3] = {0, 0, 5}, high[3] = {0, 3, 5};
    return lookAlongFitted(high, low, {90.0, -90.0});
}

// Graphic > "Ground Plane" on, by a click when it is off.
void showTheGroundPlane() {
    if (!groundPlaneShown)
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Ground Plane", "지면").c_str()));
    ASSERT_TRUE(pumpUntil([] { return groundPlaneShown != 0; }, 3000));
}

bool isBackground(ColorRef c, ColorRef background) { return c == background; }

// Whether the view image, looking down on the house, shows anything but background
// where the point (x, 0, z) projects.
bool coveredFromAbove(double x, double z) {
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const double p[3] = {x, 0, z};
    double s[3];
    projectPointToScreen(p, s, 3);
    return getPixelColor(ViewCanvas.dc, (int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])) != background;
}

// The view image as the last drawing left it, into the artifacts folder.
void saveViewImage(const char* name) {
    const int32_t w = getBitmapWidth(ViewCanvas.bitmap), h = getBitmapHeight(ViewCanvas.bitmap);
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const ColorRef c = getPixelColor(ViewCanvas.dc, x, y);
            uint8_t* p = &rgb[((size_t)y * w + x) * 3];
            p[0] = c & 255, p[1] = (c >> 8) & 255, p[2] = (c >> 16) & 255;
        }
    saveRgbImageAsPng(rgb.data(), w, h, testArtifactPath(name).c_str());
}

// Graphic > "Light Source": the sun panel, unfolded or not as it was left.
void openLightSourcePanel(WindowRef* panel) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Light Source", "광원").c_str()));
    pumpUntil([] { return lightSourcePanel != nullptr; }, 5000);
    *panel = lightSourcePanel;
    ASSERT_NE(*panel, nullptr);
}

}  // namespace

// Graphic > "Shaded Image(Surface)" in the cross-plane view, the horizontal plane half-way
// up the house and the view from above: the covers below the plane stay, pushed one pipe
// radius outside the members, those above it are cut away. Seen from above that leaves the
// side walls from the feet out to the plane's cut through the first roof panel; the middle
// of the house shows the background.
// In the wireframe view "Ground Plane" outlines the floor: the new arch's feet stand 6 m
// apart at x = -3 and 3, so seen from the front the floor's edge runs 6 m beyond each
// foot, from x = -9 to 9 at the feet's level (the left half, in the zoomed-out view,
// is sampled); off, no line is there.
TEST_F(GreenhouseProject, TheWireframeGroundPlaneOutlinesTheFloorBeyondEachFootByTheirDistance) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Wireframe", "와이어프레임(W)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayWireframe; }, 3000));
    ASSERT_FALSE(isViewTurned());
    // The floor is three houses wide: the view zoomed out, as the user does, to hold it.
    ViewState.zoom *= 0.4;
    applyZoomFactor();
    updateScaledViewMatrix();
    const auto pixelAt = [](double x, double y) {
        const double p[3] = {x, y, 0};
        int32_t at[2];
        projectPointToWindow(p, at);
        DcRef dc = getWindowDc(currentViewWindow);
        const ColorRef c = dc ? getPixelColor(dc, at[0], at[1]) : 0;
        if (dc) releaseDc(dc);
        return c;
    };
    const auto background = [&] { return pixelAt(0, 2.0); };   // under the crest, inside the arch
    struct Sample {
        const char* what;
        double x, y;
        bool line;
    } const samples[] = {
        {"near the left end", -8.8, -0.01, true}, {"beyond the left foot", -6, -0.01, true},
        {"between the feet", -1.5, -0.01, true},  {"past the left end", -9.4, -0.01, false},
        {"above the floor", -6, 0.4, false},
    };
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "ground plane on" : "ground plane off");
        if (shown) ASSERT_NO_FATAL_FAILURE(showTheGroundPlane());
        redrawGraphicView(-1, false, false);
        pumpFor(100);
        const ColorRef empty = background();
        for (const Sample& s : samples)
            EXPECT_EQ(pixelAt(s.x, s.y) != empty, shown && s.line) << s.what << std::hex << " " << pixelAt(s.x, s.y);
        if (shown) saveScreenshot(currentViewWindow, "greenhouse-wireframe-floor-outline");
    }
    // The solid ground's box shown, 1.5 m deep as its margin: its bottom runs that far under
    // the floor and its upright edges stand at the floor's ends.
    greenhouseDefinition.groundBoxMargin = 1.5;
    greenhouseDefinition.groundModelDisplay = groundModelSimple;
    redrawGraphicView(-1, false, false);
    pumpFor(100);
    const ColorRef empty = background();
    const Sample box[] = {
        {"the box's bottom", -6, -1.51, true}, {"the box's left edge", -9, -0.8, true},
        {"inside the box", -6, -0.8, false},   {"below the box", -6, -2.2, false},
    };
    for (const Sample& s : box)
        EXPECT_EQ(pixelAt(s.x, s.y) != empty, s.line) << s.what << std::hex << " " << pixelAt(s.x, s.y);
    saveScreenshot(currentViewWindow, "greenhouse-wireframe-ground-box-outline");
    greenhouseDefinition.groundModelDisplay = groundModelHidden;
    greenhouseDefinition.groundBoxMargin = 0;
}

TEST_F(GreenhouseProject, TheCrossPlaneViewShowsTheCoversBelowThePlane) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_TRUE(openGlOn);
    // The edition's palette has no button of the cross-plane tool: it is chosen as its
    // button would choose it, its options then from its "Cross" menu in the menu bar.
    ASSERT_TRUE(selectTool(toolOrthogonalPlanes));
    pumpFor(100);
    ASSERT_EQ(displayedObjectScope, 3);
    // Only the plane normal to y, at half the nodes' height.
    const char* items[3] = {"XY Plane", "YZ Plane", "ZX Plane"};
    for (int16_t k : {0, 1, 2}) {
        if (isCrossPlaneShown(k) != (k == 1)) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Cross", items[k]));
            pumpFor(100);
        }
    }
    ASSERT_FALSE(isCrossPlaneShown(0));
    ASSERT_TRUE(isCrossPlaneShown(1));
    ASSERT_FALSE(isCrossPlaneShown(2));
    const double cut = crestHeight / 2;
    ASSERT_NEAR(CrossPlanes.crossPlanePositions[1], cut, 1e-9);
    ASSERT_TRUE(lookDownOnTheHouse());

    auto shade = [&](const char* english, const char* korean, const char* shot) {
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text(english, korean).c_str()));
        pumpFor(100);
        saveWindowImage(currentViewWindow, testArtifactPath(shot).c_str());
    };
    // The film is blended over what lies behind it, a x lit + (1 - a) x behind, and lit by
    // the cover light it saturates to white in places: over a white background such a film
    // is white too. Over a black one every film pixel keeps a x its ambient part, above 0.
    const int16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 0;
    struct Restore {
        int16_t kept;
        ~Restore() { screenPreferences.windowBackground = kept; }
    } restore{keptBackground};
    shade("Shaded Image(Surface)", "음영 이미지(면)", "greenhouse-covers-cross-plane.png");
    ASSERT_EQ(DisplayMode, displayShaded);
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    ASSERT_EQ(background, 0u);
    auto pixel = [&](double x, double y, double z) {
        const double p[3] = {x, y, z};
        double s[3];
        projectPointToScreen(p, s, 3);
        return getPixelColor(ViewCanvas.dc, (int32_t)std::lround(s[0]), (int32_t)std::lround(s[1]));
    };
    // One pixel in model lengths, across the house.
    double a[3], b[3];
    const double origin[3] = {0, 0, 5}, across[3] = {1, 0, 5};
    projectPointToScreen(origin, a, 3);
    projectPointToScreen(across, b, 3);
    const double metrePixels = std::hypot(b[0] - a[0], b[1] - a[1]);
    ASSERT_GT(metrePixels, 30);
    const double px = 1 / metrePixels;

    // Where the plane cuts the first roof panel: the eave and the first arch purlin each
    // pushed out one pipe radius from the arc's centre, the chord between them at y = cut.
    const Point2 m = leftRoofCentre(), e = leftRoofNode(0), p1 = leftRoofNode(1);
    auto pushed = [&](Point2 p) {
        const double d = std::hypot(p.x - m.x, p.y - m.y);
        return Point2{p.x + pipeRadius * (p.x - m.x) / d, p.y + pipeRadius * (p.y - m.y) / d};
    };
    const Point2 e1 = pushed(e), q1 = pushed(p1);
    const double xCut = e1.x + (cut - e1.y) / (q1.y - e1.y) * (q1.x - e1.x);
    ASSERT_GT(xCut, e1.x);
    // The side wall's foot and eave pushed outward along the wall's normal.
    const double wallDx = (baseWidth - crestWidth) / 2, wallLength = std::hypot(wallDx, sideHeight);
    const double xFoot = -baseWidth / 2 - pipeRadius * sideHeight / wallLength;

    struct Sample {
        const char* what;
        double x;
        bool covered;
    };
    const Sample samples[] = {
        {"outside the left foot", xFoot - 2 * px, false},
        {"the left wall", -(baseWidth + crestWidth) / 4, true},
        {"the left wall just inside its foot", xFoot + 2 * px, true},
        {"the kept part of the first roof panel", xCut - 2 * px, true},
        {"the roof panel above the plane", xCut + 2 * px, false},
        {"the middle of the house, between two purlins", (leftRoofNode(2).x + leftRoofNode(3).x) / 2, false},
        {"the right wall", (baseWidth + crestWidth) / 4, true},
        {"the right roof above the plane", -xCut - 2 * px, false},
        {"the kept part of the right roof", -xCut + 2 * px, true},
        {"outside the right foot", -xFoot + 2 * px, false},
    };
    for (double z : {2.5, 7.5})
        for (const Sample& s : samples) {
            const ColorRef c = pixel(s.x, 0, z);
            EXPECT_EQ(!isBackground(c, background), s.covered) << s.what << " at z = " << z << ": " << std::hex << c;
        }
    // Beyond the gables, pushed one radius out of the first and the last frame.
    EXPECT_TRUE(isBackground(pixel(-(baseWidth + crestWidth) / 4, 0, -pipeRadius - 2 * px), background));
    EXPECT_TRUE(isBackground(pixel(-(baseWidth + crestWidth) / 4, 0, (frames - 1) * interval + pipeRadius + 2 * px),
                             background));

    // "Shaded Image(Frame)": no covers; the members below the plane are drawn, those above
    // it cut away.
    shade("Shaded Image(Frame)", "음영 이미지(프레임)(S)", "greenhouse-frame-cross-plane.png");
    EXPECT_TRUE(isBackground(pixel(-(3 * baseWidth + crestWidth) / 8, 0, 2.5), background)) << "a wall's middle";
    const Point2 p2 = leftRoofNode(2), p3 = leftRoofNode(3);
    struct Member {
        const char* what;
        double x, y, z;
        bool drawn;
    };
    const Member members[] = {
        {"the left side member of frame 3", -(3 * baseWidth + crestWidth) / 8, sideHeight / 4, 3, true},
        {"the right side member of frame 7", (3 * baseWidth + crestWidth) / 8, sideHeight / 4, 7, true},
        {"the left side purlin", -(baseWidth + crestWidth) / 4, sideHeight / 2, 2.5, true},
        {"the left roof of frame 3 above the plane", (p2.x + p3.x) / 2, (p2.y + p3.y) / 2, 3, false},
        {"the crest purlin", 0, crestHeight, 2.5, false},
    };
    // A one-pixel line: somewhere within a pixel of its projected place.
    auto inkedNear = [&](const Member& m) {
        const double p[3] = {m.x, m.y, m.z};
        double s[3];
        projectPointToScreen(p, s, 3);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (getPixelColor(ViewCanvas.dc, (int32_t)std::lround(s[0]) + dx, (int32_t)std::lround(s[1]) + dy) !=
                    background)
                    return true;
        return false;
    };
    for (const Member& m : members) EXPECT_EQ(inkedNear(m), m.drawn) << m.what;
}

// Graphic > "Shaded Image(Surface)" in the main view, seen from above: the vinyl covers
// close the roof over the whole house, from foot to foot across and one pipe radius past
// the first and the last frame along; "Shaded Image(Frame)" leaves the roof open.
TEST_F(GreenhouseProject, TheShadedSurfaceImageCoversTheHouseInTheMainView) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(lookDownOnTheHouse());
    const auto covered = coveredFromAbove;
    auto mid = [](int k) { return (leftRoofNode(k).x + leftRoofNode(k + 1).x) / 2; };
    struct Sample {
        const char* what;
        double x, z;
        bool underCover;
    };
    const Sample samples[] = {{"the left roof's second strip", mid(1), 2.5, true},
                              {"the right roof by the crest", -mid(3), 7.5, true},
                              {"the left wall", -(baseWidth + crestWidth) / 4 - 0.07, 4.5, true},
                              {"outside the right foot", baseWidth / 2 + 0.1, 4.5, false},
                              {"beyond the last gable", mid(2), (frames - 1) * interval + 0.1, false}};
    for (bool surface : {true, false}) {
        SCOPED_TRACE(surface ? "surface" : "frame");
        ASSERT_TRUE(chooseMenuItemByClicks(
            mainFrameWindow, text("Graphic", "그래픽").c_str(),
            surface ? text("Shaded Image(Surface)", "음영 이미지(면)").c_str() : text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
        pumpFor(100);
        ASSERT_EQ(coverSurfacesShown, surface ? 1 : 0);
        if (surface) saveViewImage("greenhouse-covers-main-view.png");
        for (const Sample& s : samples) EXPECT_EQ(covered(s.x, s.z), surface && s.underCover) << s.what;
    }
}

// The curtains and crops set in the sunshine panel (Graphic > Light Source, unfolded) stand
// in the shaded house, seen from above. The roof halves are walked over the chords between
// their purlins, each 0.8542 m here: "Top Left" of 0.6 chords hangs from the crest over
// the first 0.6 of the first strip, "Bot Right" of 100 m covers its half from the eave to
// the crest. Two ridges of four crops stand at x = -1.5 and 1.5, z = 1.25 + 2.5 j: round
// ones of half the typed size as radius, then boxes of thickness across and width along.
TEST_F(GreenhouseProject, TheSunPanelsCurtainsAndCropsStandInTheShadedHouse) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    pumpUntil([] { return shadowSectionShown; }, 3000);
    ASSERT_TRUE(shadowSectionShown);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    ASSERT_EQ(DisplayMode, displayShaded);

    const Point2 crest = leftRoofNode(4), third = leftRoofNode(3);
    const double chord = std::hypot(crest.x - third.x, crest.y - third.y);
    ASSERT_NEAR(chord, 0.8542277, 1e-6);
    for (int k = 0; k < 4; ++k) {
        const Point2 a = leftRoofNode(k), b = leftRoofNode(k + 1);
        ASSERT_NEAR(std::hypot(b.x - a.x, b.y - a.y), chord, 1e-9) << k;
    }
    // Between frames and away from every purlin.
    const auto covered = coveredFromAbove;
    auto mid = [](int k) { return (leftRoofNode(k).x + leftRoofNode(k + 1).x) / 2; };
    auto alongFirstStrip = [&](double share) { return crest.x + share * (third.x - crest.x); };
    struct Sample {
        const char* what;
        double x, z;
        bool covered;
    };
    auto expectSamples = [&](const char* step, std::initializer_list<Sample> samples) {
        SCOPED_TRACE(step);
        for (const Sample& s : samples) EXPECT_EQ(covered(s.x, s.z), s.covered) << s.what << " at x = " << s.x;
    };
    auto type = [&](int16_t item, const char* value) {
        ASSERT_TRUE(typeIntoDialogItem(panel, item, value));
        pumpFor(100);
    };
    auto toggle = [&](int16_t item, const uint8_t* watched) {
        ASSERT_TRUE(clickDialogItemUntilItTurns(panel, item, watched)) << item;
    };
    ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
    expectSamples("nothing set", {{"the left roof by the crest", alongFirstStrip(0.3), 2.5, false},
                                  {"the right roof's middle", -mid(1), 2.5, false}});

    toggle(sunCurtainFirstItem, &shade.curtainOn[0]);
    type(sunCurtainWidthFirstItem, "0.5125366");   // 0.6 chords
    ASSERT_NEAR(shade.curtainWidth[0], 0.6 * chord, 1e-6);
    toggle(sunCurtainFirstItem + 3, &shade.curtainOn[3]);
    type(sunCurtainWidthFirstItem + 3, "100");
    ASSERT_EQ(shade.curtainWidth[3], 100);
    saveViewImage("greenhouse-shade-curtains.png");
    expectSamples("top left and bottom right",
                  {{"the left roof 0.3 of the first strip down", alongFirstStrip(0.3), 2.5, true},
                   {"the same in the far half of the house", alongFirstStrip(0.3), 7.5, true},
                   {"the left roof 0.5 of the first strip down", alongFirstStrip(0.5), 7.5, true},
                   {"the left roof 0.7 of the first strip down", alongFirstStrip(0.7), 2.5, false},
                   {"the left roof's second strip", mid(2), 2.5, false},
                   {"the right roof by the crest", -mid(3), 2.5, true},
                   {"the right roof's second strip", -mid(2), 7.5, true},
                   {"the right roof's third strip", -mid(1), 2.5, true},
                   {"the right roof by the eave", -mid(0), 7.5, true},
                   {"the right wall below the eave", crestWidth / 2 + 0.08, 2.5, false}});

    // The bottom right curtain taken off; round crops of 0.4 (radius 0.2), 0.5 high.
    toggle(sunCurtainFirstItem + 3, &shade.curtainOn[3]);
    type(sunRidgeCountItem, "2");
    type(sunCropCountItem, "4");
    type(sunCropRadiusItem, "0.4");
    type(sunCropHeightItem, "0.5");
    toggle(sunCropItem, &shade.cropOn);
    ASSERT_EQ(shade.cropSection, cropCircular);
    saveViewImage("greenhouse-round-crops.png");
    expectSamples("round crops",
                  {{"the right roof's third strip", -mid(1), 2.5, false},
                   {"the left roof by the crest", alongFirstStrip(0.3), 2.5, true},
                   {"a crop's middle", -1.5, 1.25, true},
                   {"the last crop of the right ridge", 1.5, 8.75, true},
                   {"0.15 along the house from a crop's middle", -1.5, 3.75 + 0.15, true},
                   {"0.15 across from a crop's middle", 1.5 + 0.15, 6.25, true},
                   {"0.3 along from a crop's middle", -1.5, 1.25 + 0.3, false},
                   {"between two crops", 1.5, 5.5, false},
                   {"between the ridges", 0.4, 1.25, false}});

    // Boxes 0.6 across and 1.0 along.
    // Its Korean caption is shorter than the button: the click goes to the round mark.
    WindowRef radio = getDialogItem(panel, sunRectangularCropItem);
    ASSERT_NE(radio, nullptr);
    PixelRect r;
    getClientRect(radio, &r);
    for (int attempt = 0; attempt < 3 && shade.cropSection != cropRectangular; ++attempt) {
        ASSERT_TRUE(simulateClick(radio, r.left + 6, (r.top + r.bottom) / 2));
        pumpUntil([] { return shadeCurtainsAndCrops.cropSection == cropRectangular; }, 1500);
    }
    ASSERT_EQ(shade.cropSection, cropRectangular);
    type(sunCropThicknessItem, "0.6");
    type(sunCropWidthItem, "1.0");
    saveViewImage("greenhouse-box-crops.png");
    expectSamples("box crops",
                  {{"0.3 along from a crop's middle", -1.5, 1.25 + 0.3, true},
                   {"0.45 along and 0.25 across", -1.5 + 0.25, 1.25 + 0.45, true},
                   {"0.6 along", -1.5, 1.25 + 0.6, false},
                   {"0.35 across", 1.5 - 0.35, 3.75, false}});

    // Curtain and crops off: the house is bare again.
    toggle(sunCurtainFirstItem, &shade.curtainOn[0]);
    toggle(sunCropItem, &shade.cropOn);
    expectSamples("all off", {{"the left roof by the crest", alongFirstStrip(0.3), 2.5, false},
                              {"a crop's middle", -1.5, 1.25, false}});
}

namespace {

// The view's pixel where the point projects.
ColorRef pixelAt(double x, double y, double z) {
    const double p[3] = {x, y, z};
    double s[3];
    projectPointToScreen(p, s, 3);
    // The pixel holding the point: pixels span [k, k + 1) and a bar under two pixels wide
    // may miss the one whose corner is nearest.
    return getPixelColor(ViewCanvas.dc, (int32_t)std::floor(s[0]), (int32_t)std::floor(s[1]));
}

int red(ColorRef c) { return (int)(c & 255); }
int green(ColorRef c) { return (int)((c >> 8) & 255); }
int blue(ColorRef c) { return (int)((c >> 16) & 255); }

// The nodes of the left half of a frame that carry a purlin, in its plane: the side
// purlin, the eave, the three arch purlins and the crest.
std::vector<Point2> leftPurlinPlaces() {
    std::vector<Point2> places{{-(baseWidth + crestWidth) / 4, sideHeight / 2}};
    for (int k = 0; k <= 4; ++k) places.push_back(leftRoofNode(k));
    return places;
}

// Box crops 0.6 across, 1.0 along and 1.0 high in two ridges of four, set in the panel.
void setBoxCrops(WindowRef panel) {
    ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
    for (auto [item, value] : {std::pair<int16_t, const char*>{sunRidgeCountItem, "2"}, {sunCropCountItem, "4"}}) {
        ASSERT_TRUE(typeIntoDialogItem(panel, item, value));
        pumpFor(100);
    }
    WindowRef radio = getDialogItem(panel, sunRectangularCropItem);
    PixelRect r;
    getClientRect(radio, &r);
    for (int attempt = 0; attempt < 3 && shade.cropSection != cropRectangular; ++attempt) {
        ASSERT_TRUE(simulateClick(radio, r.left + 6, (r.top + r.bottom) / 2));
        pumpUntil([] { return shadeCurtainsAndCrops.cropSection == cropRectangular; }, 1500);
    }
    for (auto [item, value] : {std::pair<int16_t, const char*>{sunCropThicknessItem, "0.6"},
                               {sunCropWidthItem, "1.0"}, {sunCropHeightItem, "1.0"}}) {
        ASSERT_TRUE(typeIntoDialogItem(panel, item, value));
        pumpFor(100);
    }
    for (int attempt = 0; attempt < 3 && !shade.cropOn; ++attempt) {
        ASSERT_TRUE(clickDialogItem(panel, sunCropItem));
        pumpUntil([] { return shadeCurtainsAndCrops.cropOn != 0; }, 1500);
    }
    ASSERT_TRUE(shade.cropOn);
    ASSERT_EQ(shade.cropBodyHeight, 1.0);
}

}  // namespace

// Graphic > "Shaded Image(Frame)" stands the members in the house as round bars of their
// pipe's radius (11.1 mm) in their sets' colours (grey 0.5 from the default member colour
// code): "Rafter" over the frames, "Purlin" along the house; between them the view stays clear.
TEST_F(GreenhouseProject, TheMembersStandAsRoundBarsInTheirSetsColours) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    // The sun panel opened once: the noon sun of its first settings lights the house.
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_GT(sunDirection[1], 0.9);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    saveViewImage("greenhouse-member-solids.png");
    const PropertySet* rafter = attributeSetTables.propertySetTable[0];
    const PropertySet* purlin = attributeSetTables.propertySetTable[2];
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    // A lit surface keeps its colour's darkest channel darkest, well below the others.
    auto darkest = [](int r, int g, int b) { return r <= g && r <= b ? 0 : g <= b ? 1 : 2; };
    auto expectColourOf = [&](const PropertySet* set, double x, double y, double z, const char* what) {
        const ColorRef c = pixelAt(x, y, z);
        ASSERT_NE(c, background) << what;
        const int channels[3] = {red(c), green(c), blue(c)};
        if (set->colour[0] == set->colour[1] && set->colour[1] == set->colour[2]) {
            // A grey set (member colour code 1) stays grey under the white light.
            for (int i = 1; i < 3; ++i) EXPECT_LE(std::abs(channels[i] - channels[0]), 8) << what << ": " << std::hex << c;
            return;
        }
        const int k = darkest(set->colour[0], set->colour[1], set->colour[2]);
        EXPECT_EQ(darkest(channels[0], channels[1], channels[2]), k) << what << ": " << std::hex << c;
        for (int i = 0; i < 3; ++i)
            if (i != k) { EXPECT_GT(channels[i] - channels[k], 15) << what << ": " << std::hex << c; }
    };
    const Point2 a = leftRoofNode(1), b = leftRoofNode(2);
    // The middle of a roof element: the arc's chord lies inside the arc by far less than a pixel.
    expectColourOf(rafter, (a.x + b.x) / 2, (a.y + b.y) / 2, 4, "a rafter of frame 4");
    expectColourOf(rafter, -(baseWidth + 3 * crestWidth) / 8, 0.75 * sideHeight, 7, "a left side member of frame 7");
    expectColourOf(purlin, 0, crestHeight, 4.5, "the crest purlin");
    expectColourOf(purlin, a.x, a.y, 2.5, "the first left arch purlin");
    // Clear between frames and purlins, and a few pixels off a purlin.
    double s0[3], s1[3];
    const double o[3] = {0, 0, 5}, across[3] = {1, 0, 5};
    projectPointToScreen(o, s0, 3);
    projectPointToScreen(across, s1, 3);
    const double px = 1 / std::hypot(s1[0] - s0[0], s1[1] - s0[1]);
    ASSERT_LT(pipeRadius, 2 * px) << "the bars are a few pixels wide";
    EXPECT_EQ(pixelAt((a.x + b.x) / 2, 0, 4.5), background) << "between frames and purlins";
    EXPECT_EQ(pixelAt(a.x + pipeRadius + 3 * px, a.y, 2.5), background) << "beside the purlin";
    EXPECT_EQ(pixelAt((a.x + b.x) / 2, (a.y + b.y) / 2, 4 + pipeRadius + 3 * px), background) << "beside the rafter";
}

// The erection plays the frame's construction order: at step 0 only the first frame's
// rafters among the numbered kinds (rafters, subsidiary rafters, purlins) stand, with every
// member of another kind; after the last step every member stands again.
TEST_F(GreenhouseProject, TheErectionRaisesTheRaftersAndPurlinsInTheirOrderAndEndsWithTheWholeFrame) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const Point2 a = leftRoofNode(1), b = leftRoofNode(2);
    struct Member {
        const char* what;
        double x, y, z;
        bool atStepZero;
    } members[] = {
        {"a rafter of frame 0", (a.x + b.x) / 2, (a.y + b.y) / 2, 0, true},
        {"a rafter of frame 4", (a.x + b.x) / 2, (a.y + b.y) / 2, 4, false},
        {"the crest purlin", 0, crestHeight, 4.5, false},
        {"the first left arch purlin", a.x, a.y, 2.5, false},
    };
    for (const Member& m : members) ASSERT_NE(pixelAt(m.x, m.y, m.z), background) << m.what;

    numberRaftersAndPurlins();
    const PropertySet* numberedSets[3] = {memberKindSets[rafterSetEntry], memberKindSets[subsidiaryRafterSetEntry],
                                          memberKindSets[purlinSetEntry]};
    glSolids.constructionPlaying = 1;
    glSolids.constructionStep = 0;
    int32_t others = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (c->lineElementCount < 1) {
            EXPECT_FALSE(isCurveShownAtStep(i)) << "curve " << i << " has no line elements";
            continue;
        }
        const PropertySet* set = c->lineElements[0]->propertySet;
        const bool numbered = std::count(numberedSets, numberedSets + 3, set) > 0;
        if (!numbered) ++others;
        EXPECT_EQ(isCurveShownAtStep(i), !numbered || greenhouseMemberNumber(c) == 0) << "curve " << i;
    }
    // The default house has members of the numbered kinds only: a late rafter given
    // another kind's set stands from the first frame.
    EXPECT_EQ(others, 0);
    const PropertySet* eave = memberKindSets[eavePurlinSetEntry];
    ASSERT_TRUE(eave && std::count(numberedSets, numberedSets + 3, eave) == 0);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (c->lineElementCount < 1 || greenhouseMemberNumber(c) < 1) continue;
        PropertySet* kept = c->lineElements[0]->propertySet;
        c->lineElements[0]->propertySet = const_cast<PropertySet*>(eave);
        EXPECT_TRUE(isCurveShownAtStep(i)) << "curve " << i << " as an eave purlin";
        c->lineElements[0]->propertySet = kept;
        EXPECT_FALSE(isCurveShownAtStep(i)) << "curve " << i << " as what it is";
        break;
    }
    renderSceneWithOpenGl(&ViewCanvas, 1);
    saveViewImage("greenhouse-erection-step-0.png");
    for (const Member& m : members)
        EXPECT_EQ(pixelAt(m.x, m.y, m.z) != background, m.atStepZero) << m.what << " at step 0";
    glSolids.constructionPlaying = 0;

    playConstructionSequence();
    EXPECT_EQ(glSolids.constructionFramesDrawn, greenhouseFrames.numberedMemberCount);
    EXPECT_EQ(glSolids.constructionStep, greenhouseFrames.numberedMemberCount);
    EXPECT_EQ(glSolids.constructionPlaying, 0);
    renderSceneWithOpenGl(&ViewCanvas, 1);
    saveViewImage("greenhouse-erection-done.png");
    for (const Member& m : members) EXPECT_NE(pixelAt(m.x, m.y, m.z), background) << m.what << " at the end";
}

// With the sun of the equator at the end of March, 9:00 (45 degrees up in the east, the
// light along (1, 1, 0)/sqrt 2), Graphic > "Shadow" lays every shadow on the floor at
// x - y: a box crop 0.6 across and 1 m high at x = -1.5 darkens the floor from -2.8 to its
// foot at -1.8, the right eave purlin (2.7, 1.5) a line at x = 1.2, and the crest purlin's
// shadow at -3.3 falls outside the floor and is not drawn. "Ground Plane" multiplies the
// floor by one less (0.5, 0.5, 1.0), shadows included. The shadows reach past the left
// wall by the farthest purlin's x - y, its radius across the light and the plane's
// millimetre under the ground, less half the width and a radius.
TEST_F(GreenhouseProject, TheShadowsOfCropsAndMembersLieOnTheFloorAlongTheSun) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    pumpUntil([] { return shadowSectionShown; }, 3000);
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "0"));
    pumpUntil([] { return siteLatitude == 0; }, 3000);
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, text("March", "3월").c_str()));
    pumpUntil([] { return sunPeriod == 8; }, 3000);
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunHourComboItem, "9"));
    pumpUntil([] { return sunTimeStep == 27; }, 3000);
    ASSERT_EQ(sunTimeStep, 27);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    const double sun[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(sunLightPosition[k], sun[k], 1e-5) << k;

    ASSERT_NO_FATAL_FAILURE(setBoxCrops(panel));

    // No sample lies within 5 cm of a purlin's shadow line unless it is that line, nor
    // under a purlin seen from above.
    std::vector<double> shadowLines, purlinsFromAbove;
    for (const Point2& p : leftPurlinPlaces()) {
        shadowLines.push_back(p.x - p.y), shadowLines.push_back(-p.x - p.y);
        purlinsFromAbove.push_back(p.x), purlinsFromAbove.push_back(-p.x);
    }
    struct Sample {
        const char* what;
        double x, z;
        bool shadow;
        bool onFloor;
        bool onPurlinShadow;
    };
    const Sample samples[] = {
        {"the left crop's shadow", -2.55, 1.25, true, true, false},
        {"the shadow's far end", -2.76, 1.25, true, true, false},
        {"past the shadow's end", -2.93, 1.25, false, true, false},
        {"beside the crop, toward the sun", -0.9, 1.25, false, true, false},
        {"beyond the crop's end along the house", -2.55, 1.85, false, true, false},
        {"the right crop's shadow", 0.7, 6.25, true, true, false},
        {"the right eave purlin's shadow", 2.7 - 1.5, 4.5, true, true, true},
        {"the crest purlin's shadow outside the floor", -crestHeight, 4.5, false, false, true},
    };
    for (const Sample& s : samples) {
        for (double line : shadowLines)
            if (!s.onPurlinShadow) { ASSERT_GT(std::fabs(s.x - line), 0.05) << s.what; }
        for (double above : purlinsFromAbove) ASSERT_GT(std::fabs(s.x - above), 0.05) << s.what;
    }
    auto expectGrey = [](ColorRef c, int level, int blueLevel, const char* what) {
        EXPECT_NEAR(red(c), level, 2) << what << ": " << std::hex << c;
        EXPECT_NEAR(green(c), level, 2) << what << ": " << std::hex << c;
        EXPECT_NEAR(blue(c), blueLevel, 2) << what << ": " << std::hex << c;
    };
    struct Step {
        const char* item;
        const char* korean;
        bool shadows, ground;
        const char* shot;
    };
    const Step steps[] = {{"Shadow", "그림자", true, false, "greenhouse-ground-shadows.png"},
                          {"Ground Plane", "지면", true, true, "greenhouse-ground-plane.png"},
                          {"Shadow", "그림자", false, true, "greenhouse-ground-without-shadows.png"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shot);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text(step.item, step.korean).c_str()));
        pumpFor(150);
        ASSERT_EQ(shadowShown, step.shadows ? 1 : 0);
        ASSERT_EQ(groundPlaneShown, step.ground ? 1 : 0);
        saveViewImage(step.shot);
        for (const Sample& s : samples) {
            const ColorRef c = pixelAt(s.x, 0, s.z);
            const bool dark = s.shadow && step.shadows;
            // White under a 0.8 grey shadow, times 1 - (0.5, 0.5, 1) on the ground.
            if (step.ground && s.onFloor) expectGrey(c, dark ? 102 : 128, 0, s.what);
            else if (dark) expectGrey(c, 204, 204, s.what);
            else expectGrey(c, 255, 255, s.what);
        }
    }

    // The shadows' reach past the left wall, worked out from the purlins' places.
    double farthest = 0;
    for (const Point2& p : leftPurlinPlaces()) farthest = std::fmin(farthest, p.x - p.y);
    const double expected = -(farthest - std::sqrt(2.0) * pipeRadius - 0.001) - (baseWidth / 2 + pipeRadius);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    pumpFor(150);
    EXPECT_NEAR(glSolids.shadowLengthAcross, expected, 1e-6);
    EXPECT_GT(glSolids.shadowLengthAcross, 1.4);
    EXPECT_NEAR(glSolids.shadowLengthAlong, 0, 1e-9) << "the sun lies across the house";
}

// Graphic > "Depth Queuing color" seen from above: the crest purlin, the nearest member,
// keeps its colour; the first arch purlin lower down takes its nodes' factor
// 0.1 + 0.9 (y - lowest) / (highest - lowest) on its lit colour (the unlit ambient part
// stays), and turning the item off brings the colour back.
TEST_F(GreenhouseProject, DepthQueuingColorDarkensTheMembersWithTheirDistance) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    const Point2 a = leftRoofNode(1);
    const ColorRef crest0 = pixelAt(0, crestHeight, 4.5), arch0 = pixelAt(a.x, a.y, 2.5);
    double lowest = 1e30, highest = -1e30;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        lowest = std::fmin(lowest, modelTables.nodeTable[i]->coordinates[1]);
        highest = std::fmax(highest, modelTables.nodeTable[i]->coordinates[1]);
    }
    ASSERT_NEAR(highest, crestHeight, 1e-9);
    const double f = 0.1 + 0.9 * (a.y - lowest) / (highest - lowest);
    ASSERT_LT(f, 0.9);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Depth Queuing color", "깊이 색상 효과").c_str()));
    ASSERT_TRUE(pumpUntil([] { return depthCueRange.queuingColorOn != 0; }, 3000));
    pumpFor(150);
    saveViewImage("greenhouse-depth-queuing.png");
    const ColorRef crest1 = pixelAt(0, crestHeight, 4.5), arch1 = pixelAt(a.x, a.y, 2.5);
    const int c0[3] = {red(crest0), green(crest0), blue(crest0)}, c1[3] = {red(crest1), green(crest1), blue(crest1)};
    const int q0[3] = {red(arch0), green(arch0), blue(arch0)}, q1[3] = {red(arch1), green(arch1), blue(arch1)};
    int brightest = 0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(c1[k], c0[k], 2) << "crest channel " << k;
        EXPECT_LE(q1[k], q0[k]) << "arch channel " << k;
        EXPECT_GE(q1[k], f * q0[k] - 3) << "arch channel " << k;
        if (q0[k] > q0[brightest]) brightest = k;
    }
    EXPECT_LT(q1[brightest], q0[brightest] - 10) << std::hex << arch0 << " " << arch1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Depth Queuing color", "깊이 색상 효과").c_str()));
    ASSERT_TRUE(pumpUntil([] { return depthCueRange.queuingColorOn == 0; }, 3000));
    pumpFor(150);
    EXPECT_EQ(pixelAt(a.x, a.y, 2.5), arch0);
}

namespace {

struct Box {
    double x0, x1, z0, z1;
};

// The area of a union of rectangles, cut into the cells between all their edges.
double unionArea(const std::vector<Box>& boxes) {
    std::vector<double> xs, zs;
    for (const Box& b : boxes) xs.push_back(b.x0), xs.push_back(b.x1), zs.push_back(b.z0), zs.push_back(b.z1);
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    double area = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            const double x = (xs[i] + xs[i + 1]) / 2, z = (zs[j] + zs[j + 1]) / 2;
            for (const Box& b : boxes)
                if (x > b.x0 && x < b.x1 && z > b.z0 && z < b.z1) {
                    area += (xs[i + 1] - xs[i]) * (zs[j + 1] - zs[j]);
                    break;
                }
        }
    return area;
}

// The drawing covers the pixels whose centres lie in a shadow; a centre on a shadow's
// edge may go either way. The count tests the floor's pixels one clear of its black
// outline. The bounds in percent of those tested of the last shade rate drawn at scale
// pixels per metre, widened by the readout's rounding.
std::pair<double, double> shadeRateBounds(const std::vector<Box>& boxes, double scale) {
    const int16_t* rect = shadedRatio.testedRect;
    int64_t inside = 0, onEdge = 0;
    for (int32_t y = rect[1]; y <= rect[3]; ++y)
        for (int32_t x = rect[0]; x <= rect[2]; ++x) {
            // The pixel's centre on the floor, about its middle (x across, z along).
            const double along = (x + 0.5 - shadedRatio.backBufferWidth / 2.0) / scale + 5;
            const double acrossHouse = (y + 0.5 - shadedRatio.backBufferHeight / 2.0) / scale;
            bool in = false, edge = false;
            for (const Box& b : boxes) {
                const double e = 1e-9;
                if (acrossHouse > b.x0 + e && acrossHouse < b.x1 - e && along > b.z0 + e && along < b.z1 - e) in = true;
                else if (acrossHouse >= b.x0 - e && acrossHouse <= b.x1 + e && along >= b.z0 - e && along <= b.z1 + e)
                    edge = true;
            }
            inside += in;
            onEdge += !in && edge;
        }
    const double tested = (double)shadedRatio.testedPixels;
    return {inside / tested * 100 - 0.05, (inside + onEdge) / tested * 100 + 0.05};
}

}  // namespace

// With the shadow section unfolded, the panel's "Shade Rate" is the shaded share of the
// floor for the sun of the scene: under the same 45-degree morning sun the floor of 6 x 10
// holds eight crop shadows of 1.6 x 1.0, a band 2 r wide across the whole floor at every
// frame, and a strip 2 sqrt 2 r wide along it under every purlin whose x - y falls on the
// floor. Their union, worked out from the geometry, against the count of the drawn
// pixels, which may miss or add half a pixel along every edge; "Incid. Angle" is the
// sun's altitude, "Across" and "Along" the shadows' reach past the house.
TEST_F(GreenhouseProject, TheShadeRateIsTheShadowedShareOfTheFloor) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    auto itemText = [&](int16_t item) {
        char buffer[dialogTextCapacity] = "";
        getDialogItemText(panel, item, buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(itemText(shadeRateItem), "") << "nothing while folded";
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    pumpUntil([] { return shadowSectionShown; }, 3000);
    ASSERT_TRUE(shadowSectionShown);
    EXPECT_NE(itemText(shadeRateItem), "") << "the readout comes with its section";
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "0"));
    pumpUntil([] { return siteLatitude == 0; }, 3000);
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, text("March", "3월").c_str()));
    pumpUntil([] { return sunPeriod == 8; }, 3000);
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunHourComboItem, "9"));
    pumpUntil([] { return sunTimeStep == 27; }, 3000);
    ASSERT_EQ(sunTimeStep, 27);

    // The floor's pixels: the screen capped, less 50 pixels each side.
    const double scale = std::min((std::min(getScreenWidth(), 1920) - 100) / 10.0, (std::min(getScreenHeight(), 1080) - 100) / 6.0);
    EXPECT_FLOAT_EQ(shadedRatio.floorPixelScale, (float)scale);
    EXPECT_EQ(shadedRatio.backBufferWidth, (int16_t)(10 * scale + 100));
    EXPECT_EQ(shadedRatio.backBufferHeight, (int16_t)(6 * scale + 100));
    EXPECT_FALSE(shadedRatio.open) << "the view has its own framebuffer back";
    const double floorPixels = 10 * scale * 6 * scale;
    EXPECT_NEAR(shadedRatio.floorRectArea, floorPixels, 2 * (10 + 6) * scale + 4);

    // Members only, then with the crops.
    std::vector<Box> members;
    for (int f = 0; f < frames; ++f)
        members.push_back({-3, 3, std::max(0.0, f - pipeRadius), std::min(10.0, f + pipeRadius)});
    for (const Point2& p : leftPurlinPlaces()) {
        const double line = -p.x - p.y - 0.001, half = std::sqrt(2.0) * pipeRadius;
        if (line > -3 && line < 3) members.push_back({line - half, line + half, 0, 10});
    }
    ASSERT_EQ(members.size(), (size_t)frames + 5) << "the right side's side purlin, eave and arch purlins";
    std::vector<Box> withCrops = members;
    for (double x : {-1.5, 1.5})
        for (double z : {1.25, 3.75, 6.25, 8.75}) withCrops.push_back({x - 0.3 - 1.0, x + 0.3, z - 0.5, z + 0.5});
    auto bounds = [&](const std::vector<Box>& boxes) { return shadeRateBounds(boxes, scale); };
    auto readRatio = [&]() { return std::atof(itemText(shadeRateItem).c_str()); };
    auto expectRatioWithin = [&](const std::vector<Box>& boxes, const char* what) {
        const auto [low, high] = bounds(boxes);
        const double area = unionArea(boxes) / 60 * 100;
        EXPECT_LT(high - low, 1.0) << what;
        EXPECT_GE(readRatio(), low) << what << ": " << itemText(shadeRateItem) << ", area " << area;
        EXPECT_LE(readRatio(), high) << what << ": " << itemText(shadeRateItem) << ", area " << area;
        // The pixels follow the area to within their half-widths along the thin strips.
        EXPECT_NEAR(readRatio(), area, 1.0) << what;
        return area;
    };
    const double membersOnly = expectRatioWithin(members, "members");

    ASSERT_NO_FATAL_FAILURE(setBoxCrops(panel));
    pumpFor(100);
    const double crops = expectRatioWithin(withCrops, "members and crops");
    EXPECT_GT(crops - membersOnly, 20) << "eight crop shadows of 1.6 m2 on 60 m2";
    char shown[16];
    std::snprintf(shown, sizeof shown, "%5.1f %%", readRatio());
    EXPECT_EQ(itemText(shadeRateItem), shown);

    EXPECT_EQ(itemText(incidenceItem), "45.0");
    double farthest = 0;
    for (const Point2& p : leftPurlinPlaces()) farthest = std::fmin(farthest, p.x - p.y);
    const double across = -(farthest - std::sqrt(2.0) * pipeRadius - 0.001) - (baseWidth / 2 + pipeRadius);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%6.2f (m)", across);
    EXPECT_EQ(itemText(shadowAcrossItem), expected);
    EXPECT_EQ(itemText(shadowAlongItem), "  0.00 (m)");
}

namespace {

// The area between the floor and the left roof half as the curtain follows it, straight
// from purlin to purlin: the integral of the height over the half's width.
double areaUnderLeftRoof() {
    double area = 0;
    for (int k = 0; k < 4; ++k) {
        const Point2 a = leftRoofNode(k), b = leftRoofNode(k + 1);
        area += (b.x - a.x) * (a.y + b.y) / 2;
    }
    return area;
}

// The sun panel's readout items and what a step waits for (pumpUntil takes plain functions).
struct ReadoutWait {
    WindowRef panel;
    int16_t item, curtain;
    double ratio, latitude;
    std::string text;
};
ReadoutWait readoutWait{};

std::string readoutText(int16_t item) {
    char buffer[dialogTextCapacity] = "";
    getDialogItemText(readoutWait.panel, item, buffer);
    return buffer;
}
double readoutRatio() { return std::atof(readoutText(shadeRateItem).c_str()); }
bool readoutRatioNear() { return std::fabs(readoutRatio() - readoutWait.ratio) <= 1.0; }
bool readoutShowsText() { return readoutText(readoutWait.item) == readoutWait.text; }
bool waitedCurtainOn() { return shadeCurtainsAndCrops.curtainOn[readoutWait.curtain] != 0; }
bool waitedCurtainWhole() { return shadeCurtainsAndCrops.curtainWidth[readoutWait.curtain] == 100; }
bool pipesOfATenthMillimetre() {
    return greenhouseDefinition.rafterSection.dimensions[0] == 0.1 && greenhouseDefinition.purlinSection.dimensions[0] == 0.1;
}

}  // namespace

// Pipes of 0.1 mm cast no pixel of shade, so the floor's shaded share is the top left
// curtain's shadow alone, worked out by hand: straight down at the equinox on the equator
// the half's 2.7 of the floor's 6.0 m, 45.0 %; at 37.5 degrees north the noon sun stands
// south at 52.5 degrees and every point of the curtain at height y throws its shadow
// y cot 52.5 northward, so that the integral of y over the half, cot 52.5 times, falls off
// the floor's north end: (27 - A cot 52.5) / 60. With the walls made upright and both top
// curtains drawn, the overhead sun shades the whole floor, 100.0 % and never more. Then at
// noon at the end of June the crest's shadow reaches 3.3 cot 76 past the house's end.
TEST_F(GreenhouseProject, TheCurtainsShadeTheFloorAsTheirShadowsWorkedOutByHand) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    ASSERT_NE(definitionBar, nullptr);
    for (int16_t item : {barRafterWallItem, barPurlinWallItem}) ASSERT_TRUE(typeIntoDialogItem(definitionBar, item, "0.01"));
    for (int16_t item : {barRafterDiameterItem, barPurlinDiameterItem}) ASSERT_TRUE(typeIntoDialogItem(definitionBar, item, "0.1"));
    ASSERT_TRUE(pumpUntil(pipesOfATenthMillimetre, 5000));

    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    readoutWait.panel = panel;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
    auto curtainOn = [&](int16_t k) {
        readoutWait.curtain = k;
        for (int attempt = 0; attempt < 3 && !shade.curtainOn[k]; ++attempt) {
            ASSERT_TRUE(clickDialogItem(panel, (int16_t)(sunCurtainFirstItem + k)));
            pumpUntil(waitedCurtainOn, 1500);
        }
        ASSERT_TRUE(shade.curtainOn[k]);
        ASSERT_TRUE(typeIntoDialogItem(panel, (int16_t)(sunCurtainWidthFirstItem + k), "100"));
        ASSERT_TRUE(pumpUntil(waitedCurtainWhole, 3000));
    };
    ASSERT_NO_FATAL_FAILURE(curtainOn(0));
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "0"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 0; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, text("March", "3월").c_str()));
    ASSERT_TRUE(pumpUntil([] { return sunPeriod == 8; }, 3000));
    ASSERT_EQ(sunTimeStep, 36);

    auto expectRatio = [&](const char* what, double ratio) {
        SCOPED_TRACE(what);
        readoutWait.ratio = ratio;
        pumpUntil(readoutRatioNear, 3000);
        EXPECT_NEAR(readoutRatio(), ratio, 1.0) << readoutText(shadeRateItem);
        EXPECT_LE(readoutRatio(), 100.0);
    };
    auto expectText = [&](int16_t item, const char* shown) {
        readoutWait.item = item, readoutWait.text = shown;
        pumpUntil(readoutShowsText, 3000);
        EXPECT_EQ(readoutText(item), shown);
    };
    expectRatio("the equator at the equinox", 2.7 / 6.0 * 100);
    EXPECT_NEAR(2.7 / 6.0 * 100, 45.0, 1e-12);

    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "37.5"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 37.5; }, 3000));
    const double cot = 1 / std::tan(52.5 * M_PI / 180);
    expectRatio("37.5 north at the equinox", (27 - areaUnderLeftRoof() * cot) / 60 * 100);
    EXPECT_NEAR((27 - 7.5286 * cot) / 60 * 100, 35.4, 0.05);

    // Upright walls: the eave as wide as the feet, both halves curtained.
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barCrestWidthItem, "6"));
    ASSERT_TRUE(pumpUntil([] { return greenhouseDefinition.crestWidth == 6.0; }, 5000));
    ASSERT_NO_FATAL_FAILURE(curtainOn(1));
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "0"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 0; }, 3000));
    expectText(shadeRateItem, "100.0 %");
    saveViewImage("greenhouse-curtains-shade-the-whole-floor.png");

    // Noon at the end of June, 37.5 north: the sun south at 76 degrees.
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, text("June", "6월").c_str()));
    ASSERT_TRUE(pumpUntil([] { return sunPeriod == 17; }, 3000));
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "37.5"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 37.5; }, 3000));
    EXPECT_NEAR(3.3 / std::tan(76 * M_PI / 180), 0.82, 0.005);
    expectText(shadowAlongItem, "  0.82 (m)");
    expectText(shadowAcrossItem, "  0.00 (m)");
    expectText(incidenceItem, "76.0");
}

namespace {

// The New Project dialog answered for a house of three spans.
void startThreeSpans(WindowRef dialog, uint16_t number) {
    if (number != greenhouseNewProjectTemplate) return;
    chooseComboEntryByKeys(dialog, 33, "3");
    pressDialogItem(dialog, itemOk);
}

// The shaded share of the top view's rows between two places across the house, its
// columns those the whole floor's count tests: the picture is the one last drawn.
double shadedShareAcross(double x1, double x2) {
    const ShadedRatioState& r = shadedRatio;
    double corners[4][3];
    if (!r.open || !computeGreenhouseFloorCorners(corners)) return -1;
    const double centre = (corners[0][0] + corners[2][0]) / 2;
    const int32_t y1 = (int32_t)std::ceil(r.floorPixelScale * (x1 - centre) + r.backBufferHeight / 2.0) + 1;
    const int32_t y2 = (int32_t)std::floor(r.floorPixelScale * (x2 - centre) + r.backBufferHeight / 2.0) - 1;
    std::vector<float> pixels((size_t)r.backBufferWidth * r.backBufferHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.backBufferWidth, r.backBufferHeight, GL_RGB, GL_FLOAT, pixels.data());
    int64_t shaded = 0, tested = 0;
    for (int32_t y = std::max<int32_t>(y1, r.testedRect[1]); y <= std::min<int32_t>(y2, r.testedRect[3]); ++y)
        for (int32_t x = r.testedRect[0]; x <= r.testedRect[2]; ++x, ++tested)
            if (pixels[((size_t)y * r.backBufferWidth + x) * 3] < 0.9f) ++shaded;
    return tested > 0 ? 100.0 * shaded / tested : -1;
}

}  // namespace

// A house of three spans with the top left screens drawn half across each span at gutter
// height: straight down at the equinox on the equator each span's floor between its column
// lines is half shaded, and the whole floor 3 (W / 2) over the width between the walls'
// feet; at 37.5 degrees north each screen's shadow moves h cot 52.5 north, off the floor's
// end, in every span alike.
TEST_F(GreenhouseProject, AHouseOfThreeSpansShadesEachSpanAlike) {
    setModalDialogObserver(startThreeSpans);
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(houseSetup.spanCount, 3);
    ASSERT_FALSE(simpleArchHouse);
    ASSERT_TRUE(openGlOn);
    ASSERT_NE(definitionBar, nullptr);
    for (int16_t item : {barRafterWallItem, barPurlinWallItem}) ASSERT_TRUE(typeIntoDialogItem(definitionBar, item, "0.01"));
    for (int16_t item : {barRafterDiameterItem, barPurlinDiameterItem}) ASSERT_TRUE(typeIntoDialogItem(definitionBar, item, "0.1"));
    ASSERT_TRUE(pumpUntil(pipesOfATenthMillimetre, 5000));
    ASSERT_EQ(greenhouseFrames.spanCount, 3);
    // The subsidiary rafters, columns, trusses and buttresses are thinned alike (their
    // sections have no field on the bar), so that the curtains alone shade the floor.
    for (int16_t k : {1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
        SectionSpec& section = storedMemberSection(greenhouseDefinition, k);
        section.dimensions[0] = section.dimensions[1] = 0.1, section.dimensions[2] = 0.01;
    }
    regenerateGreenhouseModel(0);
    pumpFor(100);

    const GreenhouseDefinition& d = greenhouseDefinition;
    const double h = d.sideHeight;
    const double length = (d.rafterCount - 1) * d.rafterInterval;
    double columns[4];
    for (int i = 0; i <= 3; ++i) columns[i] = d.columnPositions[i + 1];
    const double W = columns[1] - columns[0];
    ASSERT_GT(W, 0);
    double fc[4][3];
    ASSERT_TRUE(computeGreenhouseFloorCorners(fc));
    // The floor runs between the walls' feet, set out by the wall arcs beyond the outer columns.
    const double floorWidth = fc[2][0] - fc[0][0];
    ASSERT_GT(floorWidth, 3 * W);
    for (int i = 1; i < 3; ++i) ASSERT_NEAR(columns[i + 1] - columns[i], W, 1e-9) << "spans of one width";

    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    readoutWait.panel = panel;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
    readoutWait.curtain = 0;
    for (int attempt = 0; attempt < 3 && !shade.curtainOn[0]; ++attempt) {
        ASSERT_TRUE(clickDialogItem(panel, sunCurtainFirstItem));
        pumpUntil(waitedCurtainOn, 1500);
    }
    ASSERT_TRUE(shade.curtainOn[0]);
    char half[32];
    std::snprintf(half, sizeof half, "%g", W / 2);
    ASSERT_TRUE(typeIntoDialogItem(panel, sunCurtainWidthFirstItem, half));
    readoutWait.ratio = std::atof(half);
    ASSERT_TRUE(pumpUntil([] { return shadeCurtainsAndCrops.curtainWidth[0] == readoutWait.ratio; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, text("March", "3월").c_str()));
    ASSERT_TRUE(pumpUntil([] { return sunPeriod == 8; }, 3000));
    ASSERT_EQ(sunTimeStep, 36);

    const double cot = 1 / std::tan(52.5 * M_PI / 180);
    struct Sun {
        const char* latitude;
        double north;   // how far the shadows move off the floor's end
    } suns[] = {{"0", 0}, {"37.5", h * cot}};
    for (const Sun& sun : suns) {
        SCOPED_TRACE(sun.latitude);
        ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, sun.latitude));
        readoutWait.latitude = std::atof(sun.latitude);
        ASSERT_TRUE(pumpUntil([] { return siteLatitude == readoutWait.latitude; }, 3000));
        const double along = (length - sun.north) / length;
        readoutWait.ratio = 3 * (W / 2) / floorWidth * along * 100;
        pumpUntil(readoutRatioNear, 3000);
        EXPECT_NEAR(readoutRatio(), readoutWait.ratio, 1.0) << readoutText(shadeRateItem);
        ASSERT_GE(computeShadedFloorRatio(1, 0), 0);
        for (int span = 0; span < 3; ++span)
            EXPECT_NEAR(shadedShareAcross(columns[span], columns[span + 1]), 50 * along, 1.0) << "span " << span;
        computeShadedFloorRatio(0, 1);
    }
    // From above with "Shadow" on: in every span the screen over its right half, the lit
    // ground beside it.
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));
    pumpFor(150);
    saveViewImage("greenhouse-three-spans-screens.png");
    for (int span = 0; span < 3; ++span) {
        const ColorRef open = pixelAt(columns[span] + 0.25 * W, 0, length / 2);
        const ColorRef screened = pixelAt(columns[span] + 0.75 * W, 0, length / 2);
        EXPECT_EQ(red(open), 255) << "span " << span << std::hex << " " << open;
        EXPECT_LT(red(screened), 200) << "span " << span << std::hex << " " << screened;
    }
}

// The Graphic menu as a user goes through its renderings with the sun's window open and its
// arrow on: each line rendering greys "Light Source", "Light Source Direction" and
// "Sunshine Analysis", puts the arrow away and closes the window; each shaded one enables
// them again. The check mark follows the chosen rendering alone.
// Without OpenGL "Hidden Removed" draws the members as lines hidden where the house's cover
// lies in front of them: seen turned, the far wall, roof and gable drop out, so the picture
// holds clearly fewer member pixels than every member drawn whole, and still the near ones.
// The covers are made once and stay for the next redraw; a pass drawn from behind leaves
// the nodes' depths as they were.
TEST_F(GreenhouseProject, WithoutOpenGlTheHiddenPictureHidesTheMembersBehindTheCover) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    // The window-system drawing, as the engine preference chooses it.
    openGlOn = 0;
    static std::vector<std::string> routes;
    routes.clear();
    redrawRouteObserver = [](const char* renderer) { routes.push_back(renderer); };
    const double angles[3] = {25, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Hidden Removed", "은선 제거(H)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return std::find(routes.begin(), routes.end(), "redrawGreenhouseModelView") != routes.end(); },
                          3000));
    EXPECT_EQ(DisplayMode, displayHiddenLines);
    ASSERT_EQ(modelTables.surfaceMeshCount, 7);
    EXPECT_EQ(houseCoverSurfaces().coverSurfaceCount, 6);
    saveViewImage("greenhouse-hidden-members.png");
    const int32_t w = getBitmapWidth(ViewCanvas.bitmap), h = getBitmapHeight(ViewCanvas.bitmap);
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    auto drawnPixels = [&] {
        int32_t n = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) n += getPixelColor(ViewCanvas.dc, x, y) != background;
        return n;
    };
    const int32_t hidden = drawnPixels();
    const SurfaceMesh* firstCover = modelTables.surfaceMeshTable[0];
    redrawGraphicView(-1, false, true);
    EXPECT_EQ(modelTables.surfaceMeshCount, 7);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], firstCover) << "the covers are not made again";
    EXPECT_EQ(drawnPixels(), hidden);
    // Every member whole, by the general model drawing.
    drawModelViewGdi();
    saveViewImage("greenhouse-all-members.png");
    const int32_t whole = drawnPixels();
    EXPECT_GT(hidden, whole / 4) << "the near members are drawn";
    EXPECT_LT(hidden, whole * 4 / 5) << "the far members are hidden";
    // From behind: the depths turn for the pass and back.
    projectAllNodesToScreen();
    std::vector<double> depths;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) depths.push_back(modelTables.nodeTable[n]->screenCoordinates[2]);
    beginViewDrawing(&ViewCanvas, true);
    drawGreenhouseMembersHiddenLine(0, hiddenKindPlain);
    endViewDrawing(&ViewCanvas);
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        ASSERT_DOUBLE_EQ(modelTables.nodeTable[n]->screenCoordinates[2], depths[(size_t)n]) << "node " << n;
    redrawRouteObserver = nullptr;
}

// Without OpenGL "Shaded Image(Surface)" lays the house's cover over the shaded members,
// translucent: the middle of the near roof, between members, is no longer the background;
// "Shaded Image(Frame)" takes the cover away and the same pixel is the background again.
TEST_F(GreenhouseProject, WithoutOpenGlTheShadedSurfaceImageLaysTheCoverOverTheMembers) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    openGlOn = 0;
    const double angles[3] = {25, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    // The centre of the first roof panel of the middle bay, away from every member.
    const GreenhouseFrameLists& f = greenhouseFrames;
    const Curve* a = f.frameMembers[leftRoofList][5];
    const Curve* b = f.frameMembers[leftRoofList][6];
    ASSERT_GE(a->nodeCount, 2);
    double centre[3];
    for (int k = 0; k < 3; ++k)
        centre[k] = (a->nodes[0]->coordinates[k] + a->nodes[1]->coordinates[k] + b->nodes[0]->coordinates[k] +
                     b->nodes[1]->coordinates[k]) / 4;
    auto panelPixel = [&] {
        double s[3];
        projectPointToScreen(centre, s, 3);
        return getPixelColor(ViewCanvas.dc, (int32_t)std::lround(s[0]), (int32_t)std::lround(s[1]));
    };
    auto shade = [&](const char* english, const char* korean, const char* shot) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text(english, korean).c_str()));
        pumpFor(100);
        saveViewImage(shot);
    };
    ASSERT_NO_FATAL_FAILURE(shade("Shaded Image(Surface)", "음영 이미지(면)", "greenhouse-shaded-cover-software.png"));
    EXPECT_EQ(modelTables.surfaceMeshCount, 7);
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    EXPECT_NE(panelPixel(), background) << "the cover lies over the panel";
    ASSERT_NO_FATAL_FAILURE(shade("Shaded Image(Frame)", "음영 이미지(프레임)(S)", "greenhouse-shaded-frame-software.png"));
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(panelPixel(), background) << "without the cover the panel is open";
}

// Without OpenGL "Shaded Image(Surface)" paints the floor seen through the cover in the
// highlight orange (255, 191, 0) blended with the cover's white: in the middle of a floor
// panel the red stands clearly above the blue. Without the cover there is no floor.
TEST_F(GreenhouseProject, WithoutOpenGlTheShadedSurfaceImagePaintsTheFloorOrange) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    openGlOn = 0;
    const double angles[3] = {25, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Hidden Removed", "은선 제거(H)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayHiddenLines; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Surface)", "음영 이미지(면)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode != displayHiddenLines && houseFloorSurface() != nullptr; }, 3000));
    saveViewImage("greenhouse-shaded-floor-software.png");
    // Over the floor's outline on the screen, the pixels warmed by the orange: red above blue.
    const SurfaceMesh* floor = houseFloorSurface();
    int32_t left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    for (int32_t n = 0; n < floor->nodeCount; ++n) {
        int32_t w[2];
        projectPointToWindow(floor->nodes[n]->coordinates, w);
        left = std::min(left, w[0]), right = std::max(right, w[0]), top = std::min(top, w[1]), bottom = std::max(bottom, w[1]);
    }
    int32_t warm = 0, inside = 0;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            uint16_t red = 0, green = 0, blue = 0;
            splitColorRef(getPixelColor(ViewCanvas.dc, x, y), &red, &green, &blue);
            ++inside;
            warm += red >= blue + 12 && red >= green;
        }
    EXPECT_GT(warm, inside / 10) << "the floor shows orange through the cover";
}

// View > "Attribute Assignment" > "Load Direction" lays the wind and snow arrows over the
// house without OpenGL: wind 30 m/s from 350 degrees, a quarter turned by the inspection's
// phase, is drawn at 80 degrees from the side wall's height, half the base width times
// cos 80 upwind and half the length times sin 80 along the house, filled in the salmon of
// pen 22 with "30 m/sec"; 50 cm of snow points down at 1.1 times the crest height above
// the middle of the house in the light blue of pen 31. A second choice takes them away.
// With the boundary display on, the fixed feet get their ground line and hatches; the
// spring ground draws none of them.
TEST_F(GreenhouseProject, LoadDirectionShowsTheWindAndSnowArrowsAndTheFeetShowTheirSupports) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    openGlOn = 0;
    const double angles[3] = {25, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Hidden Removed", "은선 제거(H)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayHiddenLines; }, 3000));
    const uint8_t keptLoads[2] = {windLoadOn, snowLoadOn};
    const double keptValues[3] = {windSpeed, windDirection, snowDepth};
    windLoadOn = snowLoadOn = 1;
    windSpeed = 30, windDirection = 350, snowDepth = 50;
    LoadIndicatorSwitches& switches = loadIndicatorSwitches();
    const LoadIndicatorSwitches keptSwitches = switches;
    switches.windPhaseShift = 1;

    const GreenhouseDefinition& d = greenhouseDefinition;
    const double size = d.baseWidth * 0.3, a = 80.0 * 3.14159265358979323846 / 180.0;
    const double windTip[3] = {-0.5 * d.baseWidth * std::cos(a), d.sideHeight, 0.5 * std::sin(a) * d.houseLength};
    const double snowTip[3] = {0, d.crestHeight * 1.1, d.houseLength * 0.5};
    // Inside each head, a fifth of the arrow back from its tip along the shaft.
    const double windHead[3] = {windTip[0] - 0.2 * size * std::cos(a), windTip[1], windTip[2] + 0.2 * size * std::sin(a)};
    const double snowHead[3] = {snowTip[0], snowTip[1] + 0.2 * size, snowTip[2]};
    static ColorRef windColour, snowColour;
    static int32_t windAt[2], snowAt[2];
    windColour = stockBrushColor(brushSalmon), snowColour = stockBrushColor(brushLightBlue);
    projectPointToWindow(windHead, windAt);
    projectPointToWindow(snowHead, snowAt);
    auto arrowsShown = [] {
        return getPixelColor(ViewCanvas.dc, windAt[0], windAt[1]) == windColour &&
               getPixelColor(ViewCanvas.dc, snowAt[0], snowAt[1]) == snowColour;
    };
    EXPECT_FALSE(arrowsShown());

    MenuRef popup = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseAttributeDisplayKorean : menuGreenhouseAttributeDisplay);
    ASSERT_NE(popup, nullptr);
    const std::string view = text("View", "보기"), submenu = text("Attribute Assignment", "속성 할당 표시"),
                      item = text("Load Direction", "하중 방향");
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, view.c_str(), submenu.c_str(), popup, item.c_str()));
    ASSERT_TRUE(pumpUntil(arrowsShown, 3000)) << "wind head at " << windAt[0] << " " << windAt[1];
    EXPECT_TRUE((getMenuEntryState(popup, 3) & menuEntryChecked) != 0);
    saveViewImage("greenhouse-load-arrows.png");
    // The label in the wind's text colour beyond the tail.
    const LoadArrowPicture wind = computeLoadArrow(size, windLoadArrow, windArrowAngle(350, 1, false), windTip, 30);
    EXPECT_STREQ(wind.text, "30 m/sec");
    int32_t labelPixels = 0;
    for (int32_t y = wind.textY - 12; y <= wind.textY + 8; ++y)
        for (int32_t x = wind.textX; x <= wind.textX + 90; ++x)
            labelPixels += getPixelColor(ViewCanvas.dc, x, y) == rgbColor(255, 159, 159);
    EXPECT_GT(labelPixels, 20);

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, view.c_str(), submenu.c_str(), popup, item.c_str()));
    ASSERT_TRUE(pumpUntil([] { return getPixelColor(ViewCanvas.dc, windAt[0], windAt[1]) != windColour; }, 3000));
    EXPECT_EQ(switches.shown, 0);
    EXPECT_NE(getPixelColor(ViewCanvas.dc, snowAt[0], snowAt[1]), snowColour);

    // The fixed feet: the drawn pixels round each one grow by its ground line and hatches.
    const BoundarySet* fixed = greenhouseSupportSets()[fixedBoundaryEntry];
    std::vector<std::array<int32_t, 2>> feet;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (int16_t n = 0; n < modelTables.curveTable[c]->nodeCount; ++n)
            if (getNodeBoundarySet(modelTables.curveTable[c]->nodes[n]) == fixed) {
                int32_t w[2];
                projectPointToWindow(modelTables.curveTable[c]->nodes[n]->coordinates, w);
                feet.push_back({w[0], w[1]});
            }
    ASSERT_FALSE(feet.empty());
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    redrawGraphicView(-1, false, false);
    auto drawnNearFeet = [&] {
        int32_t count = 0;
        for (const auto& foot : feet)
            for (int32_t y = foot[1] - 14; y <= foot[1] + 14; ++y)
                for (int32_t x = foot[0] - 14; x <= foot[0] + 14; ++x) count += getPixelColor(ViewCanvas.dc, x, y) != background;
        return count;
    };
    const int32_t bare = drawnNearFeet();
    viewSwitches[viewSwitchBoundaryConditions] = 1;
    redrawGraphicView(-1, false, false);
    saveViewImage("greenhouse-fixed-supports.png");
    const int32_t supported = drawnNearFeet();
    EXPECT_GT(supported, bare + 10 * (int32_t)feet.size()) << "every foot gets about 40 pixels of lines";
    groundSupportKind = groundSprings;
    redrawGraphicView(-1, false, false);
    EXPECT_EQ(drawnNearFeet(), bare) << "the spring ground draws no fixed symbols";
    groundSupportKind = groundFixed;
    viewSwitches[viewSwitchBoundaryConditions] = 0;

    switches = keptSwitches;
    windLoadOn = keptLoads[0], snowLoadOn = keptLoads[1];
    windSpeed = keptValues[0], windDirection = keptValues[1], snowDepth = keptValues[2];
}

// With OpenGL, Graphic > "Hidden Removed" draws the house as black member lines behind
// white cover panels: seen turned, every pixel where the wireframe has a far member inside
// a near panel is white (255, 255, 255), and the picture holds clearly fewer black pixels
// than the wireframe but still the near members. "Hidden Removed(Translucent)" veils the
// same pixels instead: a veil of 0.7 white over black is 178.5. The wind
// and snow arrows stand over the picture in their brush colours at hand-projected points.
TEST_F(GreenhouseProject, WithOpenGlTheHiddenPicturesFillOrVeilTheCoverPanelsUnderTheLoadArrows) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    static std::vector<std::string> routes;
    routes.clear();
    redrawRouteObserver = [](const char* renderer) { routes.push_back(renderer); };
    const double angles[3] = {25, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    const int32_t w = getBitmapWidth(ViewCanvas.bitmap), h = getBitmapHeight(ViewCanvas.bitmap);
    auto grab = [&] {
        std::vector<ColorRef> picture((size_t)w * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) picture[(size_t)y * w + x] = getPixelColor(ViewCanvas.dc, x, y);
        return picture;
    };
    const ColorRef black = rgbColor(0, 0, 0), white = rgbColor(255, 255, 255);
    auto count = [](const std::vector<ColorRef>& picture, ColorRef colour) {
        return (int32_t)std::count(picture.begin(), picture.end(), colour);
    };
    auto choose = [&](const char* english, const char* korean, const char* route) {
        routes.clear();
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text(english, korean).c_str()));
        static std::string wanted;
        wanted = route;
        ASSERT_TRUE(pumpUntil([] { return std::find(routes.begin(), routes.end(), wanted) != routes.end(); }, 3000));
    };
    ASSERT_NO_FATAL_FAILURE(choose("Hidden Removed", "은선 제거(H)", "renderGreenhouseFrameWithOpenGl(0)"));
    EXPECT_EQ(DisplayMode, displayHiddenLines);
    saveViewImage("greenhouse-opengl-hidden.png");
    const std::vector<ColorRef> hidden = grab();
    drawModelViewWithOpenGl();
    saveViewImage("greenhouse-opengl-wireframe.png");
    const std::vector<ColorRef> whole = grab();
    const int32_t wholeInk = (int32_t)std::count_if(whole.begin(), whole.end(), [white](ColorRef c) { return c != white; });
    EXPECT_GT(count(hidden, black), wholeInk / 4) << "the near members are drawn";
    // The far members' pixels the panels cover: the far wall, the far roof and the gable's
    // far side, more than an eighth of the wireframe's ink.
    std::vector<size_t> covered;
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] != white && hidden[i] == white) covered.push_back(i);
    EXPECT_GT((int32_t)covered.size(), wholeInk / 8) << "the far members are hidden";

    ASSERT_NO_FATAL_FAILURE(choose("Hidden Removed(Translucent)", "은선 제거(반투명)", "renderGreenhouseFrameWithOpenGl(1)"));
    EXPECT_EQ(DisplayMode, displayHiddenWithBack);
    saveViewImage("greenhouse-opengl-translucent.png");
    const std::vector<ColorRef> veiled = grab();
    int32_t oneVeil = 0;
    for (size_t i : covered) oneVeil += std::abs((int32_t)(veiled[i] & 0xff) - 178) <= 1;
    EXPECT_GT(oneVeil, (int32_t)covered.size() * 3 / 4) << "of " << covered.size();

    // The load arrows over the OpenGL picture.
    const uint8_t keptLoads[2] = {windLoadOn, snowLoadOn};
    const double keptValues[3] = {windSpeed, windDirection, snowDepth};
    windLoadOn = snowLoadOn = 1;
    windSpeed = 30, windDirection = 350, snowDepth = 50;
    LoadIndicatorSwitches& switches = loadIndicatorSwitches();
    const LoadIndicatorSwitches keptSwitches = switches;
    switches.windPhaseShift = 1;
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double size = d.baseWidth * 0.3, a = 80.0 * 3.14159265358979323846 / 180.0;
    const double windTip[3] = {-0.5 * d.baseWidth * std::cos(a), d.sideHeight, 0.5 * std::sin(a) * d.houseLength};
    const double snowTip[3] = {0, d.crestHeight * 1.1, d.houseLength * 0.5};
    const double windHead[3] = {windTip[0] - 0.2 * size * std::cos(a), windTip[1], windTip[2] + 0.2 * size * std::sin(a)};
    const double snowHead[3] = {snowTip[0], snowTip[1] + 0.2 * size, snowTip[2]};
    static ColorRef windColour, snowColour;
    static int32_t windAt[2], snowAt[2];
    windColour = stockBrushColor(brushSalmon), snowColour = stockBrushColor(brushLightBlue);
    projectPointToWindow(windHead, windAt);
    projectPointToWindow(snowHead, snowAt);
    MenuRef popup = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseAttributeDisplayKorean : menuGreenhouseAttributeDisplay);
    ASSERT_NE(popup, nullptr);
    routes.clear();
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(),
                                          text("Attribute Assignment", "속성 할당 표시").c_str(), popup,
                                          text("Load Direction", "하중 방향").c_str()));
    ASSERT_TRUE(pumpUntil(
        [] {
            return getPixelColor(ViewCanvas.dc, windAt[0], windAt[1]) == windColour &&
                   getPixelColor(ViewCanvas.dc, snowAt[0], snowAt[1]) == snowColour;
        },
        3000))
        << "wind head at " << windAt[0] << " " << windAt[1];
    EXPECT_TRUE(std::find(routes.begin(), routes.end(), "renderGreenhouseFrameWithOpenGl(1)") != routes.end());
    saveViewImage("greenhouse-opengl-load-arrows.png");
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(),
                                          text("Attribute Assignment", "속성 할당 표시").c_str(), popup,
                                          text("Load Direction", "하중 방향").c_str()));
    ASSERT_TRUE(pumpUntil([] { return getPixelColor(ViewCanvas.dc, windAt[0], windAt[1]) != windColour; }, 3000));
    switches = keptSwitches;
    windLoadOn = keptLoads[0], snowLoadOn = keptLoads[1];
    windSpeed = keptValues[0], windDirection = keptValues[1], snowDepth = keptValues[2];
    redrawRouteObserver = nullptr;
}

// With OpenGL and the solid ground's box shown, the hidden pictures draw the box 2.5 m deep
// under the ground box's outline (the feet's rectangle grown by the depth, 0.01 under
// them): seen turned, the edges of the box's face turned from the viewer, where they
// project inside the near face, are white in "Hidden Removed" and veiled, not white, in
// "Hidden Removed(Translucent)"; the near face's edges are black. Without the box shown,
// its far edges are not drawn at all.
TEST_F(GreenhouseProject, WithOpenGlTheHiddenPicturesDrawTheGroundBoxAndHideItsFarEdges) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    const double angles[3] = {25, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    // Zoomed out, so that the whole box stands on the view.
    ViewState.zoom *= 0.5;
    applyZoomFactor();
    updateScaledViewMatrix();
    const double depth = 2.5;
    const int16_t keptDisplay = greenhouseDefinition.groundModelDisplay;
    greenhouseDefinition.groundBoxMargin = depth;
    greenhouseDefinition.groundModelDisplay = groundModelSimple;
    // The outline by hand from the first frame's left foot and the last frame's right foot.
    const GreenhouseFrameLists& f = greenhouseFrames;
    const double* a = f.frameMembers[leftWallList][0]->endPoints[0]->coordinates;
    const double* b = f.frameMembers[f.rightWallList][f.frameCount - 1]->endPoints[0]->coordinates;
    const double x0 = a[0] - depth, x1 = b[0] + depth, z0 = a[2] - depth, z1 = b[2] + depth, y = a[1] - 0.01;
    const double top[4][3] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    double bottom[4][3];
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) bottom[c][k] = top[c][k] - (k == 1 ? depth : 0);
    double st[4][3], sb[4][3];
    for (int c = 0; c < 4; ++c) projectPointToScreen(top[c], st[c], 3), projectPointToScreen(bottom[c], sb[c], 3);
    // The screen's third coordinate grows toward the viewer.
    const bool fromAbove = st[0][2] + st[2][2] > sb[0][2] + sb[2][2];
    const double(*nearFace)[3] = fromAbove ? st : sb;
    const double(*farFace)[3] = fromAbove ? sb : st;
    auto inside = [&](double x, double y) {
        // Inside the near face's quad by 4 pixels: the same side of all four edges.
        int sign = 0;
        for (int c = 0; c < 4; ++c) {
            const double* p = nearFace[c];
            const double* q = nearFace[(c + 1) % 4];
            const double ex = q[0] - p[0], ey = q[1] - p[1], len = std::hypot(ex, ey);
            const double cross = (ex * (y - p[1]) - ey * (x - p[0])) / len;
            if (std::fabs(cross) < 4) return false;
            const int s = cross > 0 ? 1 : -1;
            if (sign != 0 && s != sign) return false;
            sign = s;
        }
        return true;
    };
    // The house's outline on the screen, the convex hull of its nodes: the box's edges behind
    // the house are left out, its cover hides them anyway.
    std::vector<std::array<double, 2>> hull;
    {
        std::vector<std::array<double, 2>> points;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            double q[3];
            projectPointToScreen(modelTables.nodeTable[i]->coordinates, q, 3);
            points.push_back({q[0], q[1]});
        }
        std::sort(points.begin(), points.end());
        auto turn = [](const std::array<double, 2>& o, const std::array<double, 2>& a, const std::array<double, 2>& b) {
            return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
        };
        for (int pass = 0; pass < 2; ++pass) {
            const size_t start = hull.size();
            for (const auto& q : points) {
                while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), q) <= 0) hull.pop_back();
                hull.push_back(q);
            }
            hull.pop_back();
            std::reverse(points.begin(), points.end());
        }
    }
    auto nearHouse = [&hull](double x, double y) {
        bool inside = true;
        double nearest = 1e30;
        for (size_t k = 0; k < hull.size(); ++k) {
            const auto& p = hull[k];
            const auto& q = hull[(k + 1) % hull.size()];
            const double ex = q[0] - p[0], ey = q[1] - p[1], len = std::hypot(ex, ey);
            if (len == 0) continue;
            const double side = (ex * (y - p[1]) - ey * (x - p[0])) / len;
            inside = inside && side >= 0;
            nearest = std::min(nearest, std::fabs(side));
        }
        return inside || nearest < 4;
    };
    const int32_t w = getBitmapWidth(ViewCanvas.bitmap), h = getBitmapHeight(ViewCanvas.bitmap);
    auto onView = [&](double x, double y) { return x >= 3 && y >= 3 && x < w - 3 && y < h - 3 && !nearHouse(x, y); };
    std::vector<std::array<int32_t, 2>> hiddenSamples, nearSamples;
    for (int c = 0; c < 4; ++c)
        for (int i = 4; i <= 36; ++i) {
            const double t = i / 40.0;
            const double* p = farFace[c];
            const double* q = farFace[(c + 1) % 4];
            const double x = p[0] + t * (q[0] - p[0]), y = p[1] + t * (q[1] - p[1]);
            if (inside(x, y) && onView(x, y)) hiddenSamples.push_back({(int32_t)std::lround(x), (int32_t)std::lround(y)});
            const double* n = nearFace[c];
            const double* m = nearFace[(c + 1) % 4];
            const double nx = n[0] + t * (m[0] - n[0]), ny = n[1] + t * (m[1] - n[1]);
            if (onView(nx, ny)) nearSamples.push_back({(int32_t)std::lround(nx), (int32_t)std::lround(ny)});
        }
    ASSERT_GT(hiddenSamples.size(), 10u);
    ASSERT_GT(nearSamples.size(), 20u);
    const ColorRef white = rgbColor(255, 255, 255);
    auto share = [](const std::vector<std::array<int32_t, 2>>& samples, const std::function<bool(ColorRef)>& test) {
        int32_t n = 0;
        for (const auto& s : samples) {
            bool hit = false;
            for (int32_t dy = -1; dy <= 1 && !hit; ++dy)
                for (int32_t dx = -1; dx <= 1 && !hit; ++dx) hit = test(getPixelColor(ViewCanvas.dc, s[0] + dx, s[1] + dy));
            n += hit;
        }
        return (double)n / (double)samples.size();
    };
    const auto isWhite = [white](ColorRef c) { return c == white; };
    const auto isVeiled = [](ColorRef c) { return (c & 0xff) < 250; };
    const auto isDark = [](ColorRef c) { return (c & 0xff) < 100; };
    auto allWhite = [&](const std::vector<std::array<int32_t, 2>>& samples) {
        int32_t n = 0;
        for (const auto& s : samples) {
            bool white3 = true;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) white3 = white3 && isWhite(getPixelColor(ViewCanvas.dc, s[0] + dx, s[1] + dy));
            n += white3;
        }
        return (double)n / (double)samples.size();
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Hidden Removed", "은선 제거(H)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayHiddenLines; }, 3000));
    redrawGraphicView(-1, false, false);
    saveViewImage("greenhouse-opengl-ground-box-hidden.png");
    EXPECT_GT(allWhite(hiddenSamples), 0.9) << "of " << hiddenSamples.size() << " far edge points";
    EXPECT_GT(share(nearSamples, isDark), 0.9);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Hidden Removed(Translucent)", "은선 제거(반투명)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayHiddenWithBack; }, 3000));
    redrawGraphicView(-1, false, false);
    saveViewImage("greenhouse-opengl-ground-box-translucent.png");
    EXPECT_GT(share(hiddenSamples, isVeiled), 0.75) << "the far edges show through the veil";
    EXPECT_GT(share(nearSamples, isDark), 0.9);
    greenhouseDefinition.groundModelDisplay = groundModelHidden;
    redrawGraphicView(-1, false, false);
    EXPECT_GT(allWhite(hiddenSamples), 0.9) << "no box without the solid ground shown";
    greenhouseDefinition.groundModelDisplay = keptDisplay;
    greenhouseDefinition.groundBoxMargin = 0;
}

// With OpenGL and the joint tool the hidden picture draws each clamp's loop in its brown
// (0.7, 0.4, 0: 178, 102, 0) around the crossing, over the panels, and the clamped purlin
// whole between them; another tool draws no loop.
TEST_F(GreenhouseProject, WithOpenGlTheJointToolDrawsTheClampLoopsIntoTheHiddenPicture) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    const double angles[3] = {25, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    setMemberClampEntry(greenhouseFrames.longitudinalMembers[leftRoofList][1], memberKindSets[firstClampSetEntry + 2],
                        clampLongitudinal);
    regenerateGreenhouseModel(4);
    ASSERT_GT(modelTables.curveCount, greenhouseFrames.firstClampCurve);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Hidden Removed", "은선 제거(H)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayHiddenLines; }, 3000));
    auto brownPixels = [] {
        int32_t count = 0;
        for (int32_t i = greenhouseFrames.firstClampCurve; i < modelTables.curveCount; ++i) {
            int32_t at[2];
            projectPointToWindow(modelTables.curveTable[i]->nodes[0]->coordinates, at);
            for (int32_t y = at[1] - 8; y <= at[1] + 8; ++y)
                for (int32_t x = at[0] - 8; x <= at[0] + 8; ++x) {
                    const ColorRef c = getPixelColor(ViewCanvas.dc, x, y);
                    count += std::abs((int)(c & 0xff) - 178) <= 1 && std::abs((int)((c >> 8) & 0xff) - 102) <= 1 &&
                             ((c >> 16) & 0xff) <= 1;
                }
        }
        return count;
    };
    const int16_t kept = toolState[wordCurrentTool];
    EXPECT_EQ(brownPixels(), 0);
    selectTool(toolGreenhouseJoints);
    redrawGraphicView(-1, false, true);
    saveViewImage("greenhouse-opengl-clamp-loops.png");
    EXPECT_GT(brownPixels(), 10 * (modelTables.curveCount - greenhouseFrames.firstClampCurve)) << "a loop at every clamp";
    // The clamped purlin runs through nodes of its own: the clamps' ends mark the rafters'
    // nodes, so the panels keep it drawn whole between its clamps.
    for (int32_t i = greenhouseFrames.firstClampCurve + 1; i < modelTables.curveCount; ++i) {
        double middle[3];
        for (int k = 0; k < 3; ++k)
            middle[k] = (modelTables.curveTable[i - 1]->nodes[0]->coordinates[k] + modelTables.curveTable[i]->nodes[0]->coordinates[k]) / 2;
        int32_t at[2], dark = 0;
        projectPointToWindow(middle, at);
        for (int32_t y = at[1] - 1; y <= at[1] + 1; ++y)
            for (int32_t x = at[0] - 1; x <= at[0] + 1; ++x) dark += (getPixelColor(ViewCanvas.dc, x, y) & 0xff) < 100;
        EXPECT_GT(dark, 0) << "between clamps " << i - 1 << " and " << i;
    }
    selectTool(kept);
    redrawGraphicView(-1, false, true);
    EXPECT_EQ(brownPixels(), 0);
}

// The deformed shape in its hidden-line rendering draws the house as the greenhouse's own
// view draws it (members hidden behind the cover), not by the general hidden-line picture.
TEST_F(GreenhouseProject, TheHiddenLineDeformedShapeDrawsTheGreenhouseView) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    openGlOn = 0;
    static std::vector<std::string> routes;
    routes.clear();
    redrawRouteObserver = [](const char* renderer) { routes.push_back(renderer); };
    const DeformedShapeSettingsRecord kept = DeformedShapeSettings;
    DeformedShapeSettings.deformedRendering = 6, DeformedShapeSettings.undeformedRendering = 100;
    DeformedShapeSettings.keepOldImage = DeformedShapeSettings.mixedImageMode = 0;
    saveNodeCoordinates();
    const std::vector<double> still((size_t)modelTables.nodeCount * 6, 0.0);
    takeDofVectorDisplacements(still.data(), (int32_t)still.size(), 1.0);
    drawDeformedShapeView();
    saveViewImage("greenhouse-deformed-hidden.png");
    EXPECT_EQ(DisplayMode, displayDeformedShape);
    EXPECT_NE(std::find(routes.begin(), routes.end(), "redrawGreenhouseModelView"), routes.end());
    EXPECT_EQ(modelTables.surfaceMeshCount, 7) << "the cover the members hide behind";
    redrawRouteObserver = nullptr;
    restoreUndeformedShape();
    DeformedShapeSettings = kept;
}

// With OpenGL the hidden-line deformed shape draws the house's frame picture with every
// node moved by its displacement at the display scale: the posts bent as cantilevers,
// u = d (y/h)^2 (3 - y/h) / 2 sideways at height y of a side height h, stand in the front
// view where the hand projection of the moved points puts them, and the posts at rest
// are gone; Restore gives the coordinates back bit for bit.
TEST_F(GreenhouseProject, WithOpenGlTheDeformedShapeDrawsTheFrameMovedByItsDisplacements) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    static std::vector<std::string> routes;
    routes.clear();
    redrawRouteObserver = [](const char* renderer) { routes.push_back(renderer); };
    const double angles[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double h = d.sideHeight, sway = 0.1, factor = 5.0;
    const DeformedShapeSettingsRecord keptSettings = DeformedShapeSettings;
    const DisplayScaleFactorsRecord keptScales = DisplayScaleFactors;
    const DofLayout keptLayout = analysisSetup.dofLayout;
    DeformedShapeSettings.deformedRendering = 6, DeformedShapeSettings.undeformedRendering = 100;
    DeformedShapeSettings.keepOldImage = DeformedShapeSettings.mixedImageMode = DeformedShapeSettings.excludeRigidBody = 0;
    DisplayScaleFactors.automaticDeformationScale = factor;
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    analysisSetup.dofLayout.firstTranslation = 0, analysisSetup.dofLayout.translationEnd = 3;
    std::vector<double> rest, motion((size_t)modelTables.nodeCount * 6, 0.0);
    std::vector<std::pair<int16_t, int32_t>> keptDofs;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        keptDofs.push_back({n->dofCount, n->firstDof});
        n->dofCount = 6, n->firstDof = 6 * i;
        const double s = n->coordinates[1] / h;
        motion[(size_t)6 * i] = sway * s * s * (3 - s) / 2;
        for (int k = 0; k < 3; ++k) rest.push_back(n->coordinates[k]);
    }
    saveNodeCoordinates();
    takeDofVectorDisplacements(motion.data(), (int32_t)motion.size(), 1.0);
    drawDeformedShapeView();
    saveViewImage("greenhouse-opengl-deformed.png");
    EXPECT_EQ(DisplayMode, displayDeformedShape);
    EXPECT_NE(std::find(routes.begin(), routes.end(), "renderGreenhouseFrameWithOpenGl(0)"), routes.end());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        ASSERT_NEAR(modelTables.nodeTable[i]->coordinates[0], rest[(size_t)3 * i] + factor * motion[(size_t)6 * i], 1e-12);
    auto darkNear = [](const double p[3]) {
        int32_t at[2], dark = 0;
        projectPointToWindow(p, at);
        for (int32_t y = at[1] - 1; y <= at[1] + 1; ++y)
            for (int32_t x = at[0] - 1; x <= at[0] + 1; ++x) dark += (getPixelColor(ViewCanvas.dc, x, y) & 0xff) < 100;
        return dark;
    };
    // The middle of each member of the first frame's side walls: at rest, and moved by the
    // mean of its two nodes' hand displacements.
    auto handMotion = [&](const double* p) {
        const double s = p[1] / h;
        return factor * sway * s * s * (3 - s) / 2;
    };
    auto nodeIndexOf = [](const Node* node) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == node) return i;
        return -1;
    };
    int32_t members = 0;
    for (int16_t list : {(int16_t)leftWallList, greenhouseFrames.rightWallList}) {
        const Curve* wall = greenhouseFrames.frameMembers[list][0];
        ASSERT_NE(wall, nullptr);
        for (int32_t n = 0; n + 1 < wall->nodeCount; ++n, ++members) {
            SCOPED_TRACE(n);
            const int32_t a = nodeIndexOf(wall->nodes[n]), b = nodeIndexOf(wall->nodes[n + 1]);
            ASSERT_GE(a, 0);
            ASSERT_GE(b, 0);
            double still[3], moved[3];
            for (int k = 0; k < 3; ++k) still[k] = moved[k] = (rest[(size_t)3 * a + k] + rest[(size_t)3 * b + k]) / 2;
            moved[0] += (handMotion(&rest[(size_t)3 * a]) + handMotion(&rest[(size_t)3 * b])) / 2;
            EXPECT_GT(darkNear(moved), 0) << "the bent post";
            EXPECT_EQ(darkNear(still), 0) << "the post at rest";
        }
    }
    EXPECT_GE(members, 4);
    restoreUndeformedShape();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        for (int k = 0; k < 3; ++k) ASSERT_EQ(modelTables.nodeTable[i]->coordinates[k], rest[(size_t)3 * i + k]);
        modelTables.nodeTable[i]->dofCount = keptDofs[(size_t)i].first, modelTables.nodeTable[i]->firstDof = keptDofs[(size_t)i].second;
    }
    redrawRouteObserver = nullptr;
    analysisSetup.dofLayout = keptLayout;
    DeformedShapeSettings = keptSettings;
    DisplayScaleFactors = keptScales;
}

TEST_F(GreenhouseProject, TheLineRenderingsGreyTheSunsItemsAndTheShadedOnesEnableThem) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    const MenuRef menu = menuHandles.render;
    auto state = [&](int16_t position) { return getMenuEntryState(menu, position - 1); };
    constexpr int32_t greyed = menuEntryGrayed | menuEntryDisabled;
    const int16_t sunItems[] = {greenhouseLightDirectionItem, greenhouseLightSourceItem, greenhouseSunshineAnalysisItem};
    const std::string graphic = text("Graphic", "그래픽");
    struct Rendering {
        const char *english, *korean;
        int16_t position, style;
        bool sunLit;
    } renderings[] = {
        {"Shaded Image(Frame)", "음영 이미지(프레임)(S)", greenhouseShadedFrameItem, styleShaded, true},
        {"Wireframe", "와이어프레임(W)", greenhouseWireframeItem, styleWireframe, false},
        {"Shaded Image(Surface)", "음영 이미지(면)", greenhouseShadedSurfaceItem, styleShaded, true},
        {"Hidden Removed", "은선 제거(H)", greenhouseHiddenItem, styleHiddenRemoved, false},
        {"Shaded Image(Frame)", "음영 이미지(프레임)(S)", greenhouseShadedFrameItem, styleShaded, true},
        {"Hidden Removed(Translucent)", "은선 제거(반투명)", greenhouseTranslucentItem, styleHiddenWithBack, false},
    };
    for (const Rendering& r : renderings) {
        SCOPED_TRACE(r.english);
        const bool wasLit = !(state(greenhouseLightSourceItem) & greyed);
        if (wasLit) {
            // The sun's window open and its arrow shown before the choice.
            if (!lightSourcePanel) {
                WindowRef panel = nullptr;
                ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
            }
            if (!glSolids.lightDirectionShown) {
                ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, graphic.c_str(),
                                                   text("Light Source Direction", "광원 방향").c_str()));
                ASSERT_TRUE(pumpUntil([] { return glSolids.lightDirectionShown != 0; }, 3000));
                EXPECT_NE(glSolids.sunDomeShown, 0);
            }
            EXPECT_TRUE(state(greenhouseLightDirectionItem) & menuEntryChecked);
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, graphic.c_str(), text(r.english, r.korean).c_str()));
        readoutWait.item = r.position;
        ASSERT_TRUE(pumpUntil([] { return (getMenuEntryState(menuHandles.render, readoutWait.item - 1) & menuEntryChecked) != 0; },
                              3000));
        EXPECT_EQ(renderStyle, r.style);
        for (int16_t p = greenhouseWireframeItem; p <= greenhouseShadedSurfaceItem; ++p)
            EXPECT_EQ((state(p) & menuEntryChecked) != 0, p == r.position) << "position " << p;
        for (int16_t p : sunItems) EXPECT_EQ((state(p) & greyed) != 0, !r.sunLit) << "position " << p;
        if (!r.sunLit) {
            EXPECT_EQ(glSolids.lightDirectionShown, 0);
            EXPECT_EQ(glSolids.sunDomeShown, 0);
            EXPECT_FALSE(state(greenhouseLightDirectionItem) & menuEntryChecked);
            if (wasLit) EXPECT_TRUE(pumpUntil([] { return lightSourcePanel == nullptr; }, 3000)) << "the sun's window closes";
        }
    }
    saveViewImage("greenhouse-graphic-menu-translucent.png");
}

// Graphic > "Apply OpenGL(Diagram)", on at the start: off, "Light Source" reads
// "LightSource(Quadrivel)" and opens the program's own light directions, and it and "Light
// Source Direction" stay open even over the wireframe; on again, it reads "LightSource",
// is grey over the wireframe and open over the shaded picture, where it opens the sun's
// panel. A light window open at the choice is closed.
TEST_F(GreenhouseProject, ApplyOpenGlDiagramChoosesTheLightWindowAndRenamesItsItem) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    const MenuRef menu = menuHandles.render;
    auto state = [&](int16_t position) { return getMenuEntryState(menu, position - 1); };
    constexpr int32_t greyed = menuEntryGrayed | menuEntryDisabled;
    const std::string graphic = text("Graphic", "그래픽");
    auto choose = [&](const char* english, const char* korean) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, graphic.c_str(), text(english, korean).c_str()));
        pumpFor(60);
    };
    const char* apply[2] = {"Apply OpenGL(Diagram)", "OpenGL 적용(다이어그램)"};
    auto expectItems = [&](bool on, bool open, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(glSolids.diagramOpenGlOn, on ? 1 : 0);
        EXPECT_EQ((state(greenhouseDiagramOpenGlItem) & menuEntryChecked) != 0, on);
        for (int16_t p : {greenhouseLightSourceItem, greenhouseLightDirectionItem}) EXPECT_EQ((state(p) & greyed) == 0, open) << p;
        char name[64] = {};
        getMenuEntryText(menu, greenhouseLightSourceItem - 1, name, sizeof name);
        EXPECT_STREQ(name, on ? text("LightSource", "광원").c_str() : text("LightSource(Quadrivel)", "광원(Quadrivel)").c_str());
    };
    ASSERT_EQ(glSolids.diagramOpenGlOn, 1);
    EXPECT_TRUE(state(greenhouseDiagramOpenGlItem) & menuEntryChecked) << "on at the start";
    ASSERT_NO_FATAL_FAILURE(choose("Shaded Image(Frame)", "음영 이미지(프레임)(S)"));
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));

    ASSERT_NO_FATAL_FAILURE(choose(apply[0], apply[1]));
    EXPECT_EQ(lightSourcePanel, nullptr) << "the sun's panel closed";
    expectItems(false, true, "off over the shaded picture");
    ASSERT_NO_FATAL_FAILURE(choose("LightSource(Quadrivel)", "광원(Quadrivel)"));
    EXPECT_TRUE(pumpUntil([] { return lightSourceWindow != nullptr; }, 3000)) << "the light directions";
    EXPECT_EQ(lightSourcePanel, nullptr);
    saveViewImage("greenhouse-own-light-source.png");

    ASSERT_NO_FATAL_FAILURE(choose("Wireframe", "와이어프레임(W)"));
    EXPECT_TRUE(pumpUntil([] { return lightSourceWindow == nullptr; }, 3000));
    ASSERT_NO_FATAL_FAILURE(choose(apply[0], apply[1]));
    expectItems(true, false, "on over the wireframe");
    ASSERT_NO_FATAL_FAILURE(choose(apply[0], apply[1]));
    expectItems(false, true, "off over the wireframe");

    ASSERT_NO_FATAL_FAILURE(choose("Shaded Image(Frame)", "음영 이미지(프레임)(S)"));
    ASSERT_NO_FATAL_FAILURE(choose(apply[0], apply[1]));
    expectItems(true, true, "on over the shaded picture");
    ASSERT_NO_FATAL_FAILURE(choose("LightSource", "광원"));
    EXPECT_TRUE(pumpUntil([] { return lightSourcePanel != nullptr; }, 3000)) << "the sun's panel";
    EXPECT_EQ(lightSourceWindow, nullptr);
}

// "Shadow" at noon at the end of June, 37.5 degrees north, seen from above: the sun stands
// south at 76 degrees, so a rafter's point at height y throws its shadow y cot 76 north of
// its frame, in 0.8 grey on the white; the first frame's falls off the ground and shows
// nowhere; the readout gives the crest's reach past the house's end, 3.3 cot 76.
TEST_F(GreenhouseProject, AtNoonInJuneTheMembersShadowsLieNorthOfThemOnTheGroundOnly) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    readoutWait.panel = panel;
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "37.5"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 37.5; }, 3000));
    ASSERT_EQ(sunPeriod, 17);
    ASSERT_EQ(sunTimeStep, 36);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));
    pumpFor(150);
    saveViewImage("greenhouse-noon-june-shadows.png");

    const double cot = 1 / std::tan(76 * M_PI / 180);
    const Point2 m = leftRoofCentre();
    // Between the purlins, whose shadows lie under them at noon.
    const double x = -2.0, y = m.y + std::sqrt(roofRadius * roofRadius - (x - m.x) * (x - m.x));
    for (const Point2& p : leftPurlinPlaces()) ASSERT_GT(std::fabs(p.x - x), 0.2);
    struct Sample {
        const char* what;
        double z;
        int grey;
    } samples[] = {
        {"the fifth frame's rafter's shadow", 5 - y * cot, 204},
        {"0.1 south of it", 5 - y * cot + 0.1, 255},
        {"0.1 north of it", 5 - y * cot - 0.1, 255},
        {"the last frame's rafter's shadow", 10 - y * cot, 204},
        {"the first frame's, off the ground", -y * cot, 255},
    };
    for (const Sample& sample : samples) {
        const ColorRef c = pixelAt(x, 0, sample.z);
        EXPECT_NEAR(red(c), sample.grey, 2) << sample.what << ": " << std::hex << c;
        EXPECT_NEAR(green(c), sample.grey, 2) << sample.what << ": " << std::hex << c;
        EXPECT_NEAR(blue(c), sample.grey, 2) << sample.what << ": " << std::hex << c;
    }
    EXPECT_NEAR(3.3 * cot, 0.82, 0.005);
    // The crest rafter's shadow strip, r across the sun, reaches r / sin 76 further.
    const double along = 3.3 * cot + pipeRadius / std::sin(76 * M_PI / 180) - pipeRadius;
    readoutWait.item = shadowAlongItem, readoutWait.text = "  0.82 (m)";
    pumpUntil(readoutShowsText, 3000);
    EXPECT_EQ(readoutText(shadowAlongItem), "  0.82 (m)");
    EXPECT_NEAR(std::atof(readoutText(shadowAlongItem).c_str()), along, 0.005);
    EXPECT_EQ(readoutText(shadowAcrossItem), "  0.00 (m)");
}

// The camera view's shadow marks, over a scene of the house's frame seen from straight
// above (z across the picture, x up it, 1 cm a pixel) whose drawn points stand 1 m up, but
// for a band on the ground and one above the crest, under the sun overhead: a point is
// marked when a member stands over it within the pipe's radius; the side purlins at
// 0.75 m lie below the points and the ground and what rises above the crest take no mark.
// The marks are made again only for another view, sun or frame.
TEST_F(GreenhouseProject, TheMembersShadowsMarkThePointsUnderThemAndAreMadeAgainOnlyWhenSomethingMoves) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    const int32_t w = 1100, h = 700, viewport[4] = {0, 0, w, h};
    // Eye (z, x, y); then z from -0.5 to 10.5 and x from -3.5 to 3.5 across the window, y
    // from 4 (near) to -1 (far) into depth (4 - y) / 5.
    double modelview[16] = {}, projection[16] = {};
    modelview[1] = modelview[6] = modelview[8] = modelview[15] = 1;
    projection[0] = 1 / 5.5, projection[12] = -5 / 5.5, projection[5] = 1 / 3.5, projection[10] = -0.4;
    projection[14] = 0.6, projection[15] = 1;
    auto column = [](double z) { return (int32_t)std::floor((z + 0.5) * 100); };
    auto row = [](double x) { return (int32_t)std::floor((x + 3.5) * 100); };
    std::vector<float> depth((size_t)w * h, 0.6f);
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = column(7.7); c < column(8.3); ++c) depth[(size_t)r * w + c] = 0.8f;   // the ground
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = column(8.7); c < column(9.3); ++c) depth[(size_t)r * w + c] = 0.12f;   // 3.4 up
    const double overhead[3] = {0, 1, 0};
    std::vector<uint8_t> marks((size_t)w * h, 7);
    markMemberShadowsAlongLight(depth.data(), w, h, modelview, projection, viewport, overhead, marks.data());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(glSolids.rayFrame[2][k], overhead[k], 1e-12);
    const double sidePurlin = -(baseWidth + crestWidth) / 4;
    struct Sample {
        const char* what;
        double x, z;
        int mark;
    } samples[] = {
        {"under the fifth frame's rafter", -2.0, 5.0, 1},
        {"5 cm beside it", -2.0, 5.05, 0},
        {"under the crest purlin", 0, 5.5, 1},
        {"under the second arch purlin", leftRoofNode(2).x, 5.5, 1},
        {"between purlins", -2.0, 5.5, 0},
        {"over the side purlin", sidePurlin, 5.5, 0},
        {"under the first frame's wall, 2.8 out at 1 m up", -2.85 + 0.1, 0, 1},
        {"outside the wall", -2.9, 0, 0},
        {"the ground under the eighth rafter", -2.0, 8.0, 0},
        {"above the crest under the ninth rafter", 0, 9.0, 0},
    };
    for (const Sample& s : samples) {
        EXPECT_EQ(marks[(size_t)row(s.x) * w + column(s.z)], s.mark) << s.what;
    }
    // Marks along the house under the crest purlin: 2 r wide, a pixel either way.
    int32_t across = 0;
    for (int32_t r = row(-0.1); r < row(0.1); ++r) across += marks[(size_t)r * w + column(5.5)];
    EXPECT_NEAR(across, 2 * pipeRadius * 100, 1.0);

    // In the program's frame: made once for a view and sun, again for another of either.
    ASSERT_TRUE(makeViewGlContextCurrent());
    ASSERT_GT(glView.viewportWidth, 0);
    const uint8_t keptCamera = cameraOn, keptCrops = shadeCurtainsAndCrops.cropOn;
    cameraOn = 1, shadeCurtainsAndCrops.cropOn = 1;
    const int32_t builds = glSolids.sunShadowBuilds;
    markCameraViewSunShadows();
    EXPECT_EQ(glSolids.sunShadowBuilds, builds + 1);
    ASSERT_NE(shadowMaskBuffer, nullptr);
    EXPECT_EQ(glSolids.sunShadowMarks.size(), (size_t)glView.viewportWidth * glView.viewportHeight);
    markCameraViewSunShadows();
    EXPECT_EQ(glSolids.sunShadowBuilds, builds + 1) << "the same view and sun";
    ASSERT_NE(shadowMaskBuffer, nullptr) << "each frame has its marks";
    sunTimeStep = 30;
    computeSunDirection();
    markCameraViewSunShadows();
    EXPECT_EQ(glSolids.sunShadowBuilds, builds + 2) << "another sun";
    glView.modelview[12] += 0.5;
    markCameraViewSunShadows();
    EXPECT_EQ(glSolids.sunShadowBuilds, builds + 3) << "another view";
    markCameraViewSunShadows();
    EXPECT_EQ(glSolids.sunShadowBuilds, builds + 3);
    glView.modelview[12] -= 0.5;
    freeBlock(shadowMaskBuffer);
    shadowMaskBuffer = nullptr;
    cameraOn = keptCamera, shadeCurtainsAndCrops.cropOn = keptCrops;
    const int32_t without = glSolids.sunShadowBuilds;
    markCameraViewSunShadows();
    EXPECT_EQ(glSolids.sunShadowBuilds, without) << "no marks without the camera view and the crops";
    EXPECT_EQ(shadowMaskBuffer, nullptr);
}

// File > New empties the model without making a house: the frames' lists then name curves
// that are gone, and the erection plays no frame. With the crops, covers and shadows on,
// Graphic > "Shaded Image(Surface)" draws the emptied model without reading them (the
// view stays blank) instead of following them.
TEST_F(GreenhouseProject, ANewModelLeavesNoFrameListsToDrawFrom) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    pumpUntil([] { return shadowSectionShown; }, 3000);
    for (int attempt = 0; attempt < 3 && !shadeCurtainsAndCrops.cropOn; ++attempt) {
        ASSERT_TRUE(clickDialogItem(panel, sunCropItem));
        pumpUntil([] { return shadeCurtainsAndCrops.cropOn != 0; }, 1500);
    }
    ASSERT_TRUE(shadeCurtainsAndCrops.cropOn);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    pumpFor(100);
    ASSERT_TRUE(greenhouseFramesInModel());
    ASSERT_TRUE(lookDownOnTheHouse());

    boxes->setAnswer(answerNo);   // the changes are not saved
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("File", "파일").c_str(), text("New...", "새로 만들기(N)...").c_str()));
    pumpFor(200);
    ASSERT_EQ(modelTables.curveCount, 0);
    EXPECT_FALSE(greenhouseFramesInModel());
    playConstructionSequence();
    EXPECT_EQ(glSolids.constructionFramesDrawn, 0) << "no numbered member, no erection frame";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Surface)", "음영 이미지(면)").c_str()));
    pumpFor(150);
    ASSERT_EQ(DisplayMode, displayShaded);
    saveViewImage("greenhouse-new-model-shaded.png");
    // Nothing of the old house: no crop, cover or shadow anywhere in the view.
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const int32_t w = getBitmapWidth(ViewCanvas.bitmap), h = getBitmapHeight(ViewCanvas.bitmap);
    int32_t drawn = 0;
    for (int32_t y = 0; y < h; y += 2)
        for (int32_t x = 0; x < w; x += 2) drawn += getPixelColor(ViewCanvas.dc, x, y) != background;
    EXPECT_EQ(drawn, 0);
}

// View > "Attribute Assignment": each of the first three items shows its symbols and opens
// its window; "Load Value Text" turns the loads' value texts over with its check mark, and
// back again.
TEST_F(GreenhouseProject, AttributeAssignmentOpensEachAttributeWindowWithItsSymbolsShown) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    MenuRef popup = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseAttributeDisplayKorean : menuGreenhouseAttributeDisplay);
    ASSERT_NE(popup, nullptr);
    const std::string view = text("View", "보기"), submenu = text("Attribute Assignment", "속성 할당 표시");
    struct Item {
        const char* english;
        const char* korean;
        int switchByte;
        WindowRef* window;
    } items[] = {{"Element Property", "요소 속성", viewSwitchPropertyAssignment, &elementPropertyWindow},
                 {"Boundary Condition", "경계 조건", viewSwitchBoundaryConditions, &boundaryConditionPanel},
                 {"Load Condition", "하중 조건", viewSwitchLoads, &loadConditionPanel}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.english);
        viewSwitches[item.switchByte] = 0;
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, view.c_str(), submenu.c_str(), popup,
                                              text(item.english, item.korean).c_str()));
        static WindowRef* awaited;
        awaited = item.window;
        ASSERT_TRUE(pumpUntil([] { return *awaited != nullptr; }, 3000));
        EXPECT_EQ(viewSwitches[item.switchByte], 1);
        saveScreenshot(mainFrameWindow, (std::string("greenhouse-attribute-assignment-") + item.english).c_str());
    }
    const uint8_t values = showValueText;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, view.c_str(), submenu.c_str(), popup,
                                              text("Load Value Text", "하중 값 문자").c_str()));
        static uint8_t wanted;
        wanted = round == 1 ? !values : values;
        ASSERT_TRUE(pumpUntil([] { return showValueText == wanted; }, 3000));
        EXPECT_EQ((getMenuEntryState(popup, 4) & menuEntryChecked) != 0, showValueText != 0);
    }
}

// The roof halves of the simple arch on their own: every node of a roof frame curve lies on
// the circle through the eave and the crest (the roof radius, or the half circle on the
// chord when the radius cannot reach across it), the cross points and the middle nodes
// between them at equal angles. Three arch purlins give no middle nodes, one gives four
// per gap and none eight.
// View > Hide hides the members by their kind: "Purlins" takes every purlin out of the
// picture and leaves the rafters, a second choice brings them back, and "Show All"
// shows everything again. The solids' items stay grey: the house has no volume meshes.
TEST_F(GreenhouseProject, HideTakesAMemberKindOutOfThePictureAndShowAllBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    MenuRef hide = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseHideKorean : menuGreenhouseHide);
    ASSERT_NE(hide, nullptr);
    auto greyed = [hide](int32_t index) { return (getMenuEntryState(hide, index) & (menuEntryGrayed | menuEntryDisabled)) != 0; };
    auto checked = [hide](int32_t index) { return (getMenuEntryState(hide, index) & menuEntryChecked) != 0; };
    for (int32_t index = 1; index <= 4; ++index) EXPECT_TRUE(greyed(index)) << "solid item " << index + 1;
    for (int32_t index = 5; index <= 12; ++index) {
        EXPECT_FALSE(greyed(index)) << "member item " << index + 1;
        EXPECT_FALSE(checked(index)) << "member item " << index + 1;
    }
    auto isPurlin = [](const Curve* c) { return greenhouseMemberType(c) > 3; };
    auto shownCount = [&](bool purlins) {
        int32_t shown = 0;
        for (int32_t i = 0; i < modelTables.curveCount; ++i) {
            const Curve* c = modelTables.curveTable[i];
            if (isPurlin(c) == purlins) shown += c->displayFlags[5] != 0;
        }
        return shown;
    };
    int32_t purlins = 0, rafters = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) (isPurlin(modelTables.curveTable[i]) ? purlins : rafters) += 1;
    ASSERT_GT(purlins, 0);
    ASSERT_EQ(shownCount(true), purlins);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const Point2 a = leftRoofNode(1), b = leftRoofNode(2);
    auto crestPurlin = []() { return pixelAt(0, crestHeight, 4.5); };
    auto rafterOfFrame4 = [a, b]() { return pixelAt((a.x + b.x) / 2, (a.y + b.y) / 2, 4); };
    ASSERT_NE(crestPurlin(), background);
    ASSERT_NE(rafterOfFrame4(), background);

    auto choose = [&](const char* english, const char* korean) {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(),
                                              hide, text(english, korean).c_str()));
        pumpFor(100);
    };
    choose("Purlins", "도리");
    EXPECT_TRUE(checked(7));
    EXPECT_EQ(shownCount(true), 0);
    EXPECT_EQ(shownCount(false), rafters);
    EXPECT_EQ(crestPurlin(), background) << "the purlins are out of the picture";
    EXPECT_NE(rafterOfFrame4(), background) << "the rafters stay";
    saveScreenshot(mainFrameWindow, "greenhouse-hide-purlins");

    choose("Rafters", "서까래");
    EXPECT_TRUE(checked(5));
    EXPECT_EQ(shownCount(false), 0);
    choose("Purlins", "도리");
    EXPECT_FALSE(checked(7));
    EXPECT_EQ(shownCount(true), purlins);
    EXPECT_EQ(shownCount(false), 0);

    choose("Show All", "모두 보이기");
    for (int32_t index = 5; index <= 12; ++index) EXPECT_FALSE(checked(index)) << "member item " << index + 1;
    EXPECT_EQ(shownCount(true), purlins);
    EXPECT_EQ(shownCount(false), rafters);
    EXPECT_NE(crestPurlin(), background);
    EXPECT_NE(rafterOfFrame4(), background);
}

namespace {

// Graphic > "Clipping Plane", its entry by place: the three axis items read alike in the
// English menu.
enum ClipEntry : int32_t {
    clipUnapplyEntry = 0, clipTotalSceneEntry = 1, clipNormalToXEntry = 2, clipNormalToYEntry = 3,
    clipNormalToZEntry = 4, clipRafterPurlinEntry = 6, clipVinylCoverEntry = 7, clipGroundAnimationEntry = 8
};

MenuRef clippingMenu() {
    return menuHandleById(greenhouseKoreanTexts ? menuGreenhouseClippingKorean : menuGreenhouseClipping);
}

bool chooseClipEntry(ClipEntry entry) {
    MenuRef clip = clippingMenu();
    MenuRef popup = openMenuByClick(mainFrameWindow, text("Graphic", "그래픽").c_str());
    PixelRect r;
    if (!popup || !clip || !clickMenuItem(popup, text("Clipping Plane", "절단면").c_str()) || !waitForShownPopup(clip) ||
        !getMenuEntryScreenRect(clip, entry, &r) || !simulateClickAtCentreOf(r))
        return false;
    pumpFor(150);
    return true;
}

bool clipEntryChecked(ClipEntry entry) { return (getMenuEntryState(clippingMenu(), entry) & menuEntryChecked) != 0; }

// An arrow key as the user presses it with the view focused.
void pressKeyInView(uint16_t key) {
    activateWindowForInput(mainFrameWindow);
    setFocusWindow(currentViewWindow);
    pumpFor(30);
    simulateKey(key);
    pumpFor(120);
}

// Whether the view shows anything but background within a pixel of the point: the cut
// view draws the members as lines one pixel wide.
bool inkedNear(double x, double y, double z) {
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const double p[3] = {x, y, z};
    double s[3];
    projectPointToScreen(p, s, 3);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (getPixelColor(ViewCanvas.dc, (int32_t)std::lround(s[0]) + dx, (int32_t)std::lround(s[1]) + dy) != background)
                return true;
    return false;
}

}  // namespace

// Graphic > "Clipping Plane": "Normal to Y axis" and "Total Scene" cut the house seen from
// above by the horizontal plane through the middle of the nodes' box (1.65 m): what lies
// below it stays, the roof above it goes. The legend of the keys stands 400 pixels left of
// the view's right edge and 80 above its bottom. The plane moves by the arrow keys, a step
// of 0.02 of the height widened by a tenth above and below, and stops at the top of that
// range, where the whole house shows again. "Unapply" puts the uncut scene back.
TEST_F(GreenhouseProject, TotalSceneCutsTheHouseByThePlaneAndUnapplyBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    // A new model: no clipping, the plane normal to Z.
    for (ClipEntry e : {clipTotalSceneEntry, clipNormalToXEntry, clipNormalToYEntry, clipRafterPurlinEntry, clipVinylCoverEntry})
        EXPECT_FALSE(clipEntryChecked(e)) << e;
    EXPECT_TRUE(clipEntryChecked(clipNormalToZEntry));

    const Point2 p2 = leftRoofNode(2), p3 = leftRoofNode(3);
    struct Member {
        const char* what;
        double x, y, z;
        bool belowMiddle;
    };
    const Member members[] = {
        {"the left side member of frame 3", -(3 * baseWidth + crestWidth) / 8, sideHeight / 4, 3, true},
        {"the right side member of frame 7", (3 * baseWidth + crestWidth) / 8, sideHeight / 4, 7, true},
        {"the left side purlin", -(baseWidth + crestWidth) / 4, sideHeight / 2, 2.5, true},
        {"the left roof of frame 3", (p2.x + p3.x) / 2, (p2.y + p3.y) / 2, 3, false},
        {"the crest purlin", 0, crestHeight, 2.5, false},
    };
    auto expectMembers = [&](bool cut, const char* when) {
        for (const Member& m : members) EXPECT_EQ(inkedNear(m.x, m.y, m.z), !cut || m.belowMiddle) << m.what << " " << when;
    };
    expectMembers(false, "before");

    ASSERT_TRUE(chooseClipEntry(clipNormalToYEntry));
    EXPECT_TRUE(clipEntryChecked(clipNormalToYEntry));
    EXPECT_FALSE(clipEntryChecked(clipNormalToZEntry));
    expectMembers(false, "with the axis alone");

    ASSERT_TRUE(chooseClipEntry(clipTotalSceneEntry));
    EXPECT_TRUE(clipEntryChecked(clipTotalSceneEntry));
    ASSERT_EQ(clipPlaneApplied, 1);
    // The box about the view's origin, the middle of the nodes' box.
    EXPECT_NEAR(ViewState.viewOrigin[1], crestHeight / 2, 1e-9);
    EXPECT_NEAR(clipPlaneMinimum[1], -crestHeight / 2 - 0.1 * crestHeight, 1e-9);
    EXPECT_NEAR(clipPlaneMaximum[1], crestHeight / 2 + 0.1 * crestHeight, 1e-9);
    EXPECT_NEAR(clipPlaneStep[1], 0.02 * 1.2 * crestHeight, 1e-12);
    EXPECT_NEAR(clipPlaneStep[0], 0.02 * baseWidth, 1e-12);
    EXPECT_NEAR(clipPlaneStep[2], 0.02 * (frames - 1) * interval, 1e-12);
    saveViewImage("greenhouse-total-scene-clipped.png");
    expectMembers(true, "with the plane at the middle");

    // The legend's frame along its top row, white inside it below.
    auto legendTopRowDark = [](const char* shot) {
        int32_t width = 0;
        const std::vector<uint32_t> window = windowColours(currentViewWindow, shot, &width);
        // The image holds the scroll bars too; the legend stands in the client area.
        PixelRect client;
        getClientRect(currentViewWindow, &client);
        const int32_t stride = width;
        width = client.right;
        if (width <= 400 || window.empty()) return false;
        const int32_t height = client.bottom, y = height - 80;
        int32_t dark = 0, white = 0;
        for (int32_t x = width - 400; x < width - 400 + 380; ++x) {
            dark += isDarkColour(window[(size_t)y * stride + x]);
            white += window[(size_t)(y + 2) * stride + x] == 0xFFFFFFu;
        }
        return dark >= 370 && white >= 300;
    };
    EXPECT_TRUE(legendTopRowDark("greenhouse-clip-legend"));

    // A hidden kind stays hidden in the cut view.
    MenuRef hide = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseHideKorean : menuGreenhouseHide);
    auto hidePurlins = [&] {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(), hide,
                                              text("Purlins", "도리").c_str()));
        pumpFor(100);
    };
    hidePurlins();
    EXPECT_FALSE(inkedNear(members[2].x, members[2].y, members[2].z)) << "a hidden purlin below the plane";
    EXPECT_TRUE(inkedNear(members[0].x, members[0].y, members[0].z));
    hidePurlins();
    EXPECT_TRUE(inkedNear(members[2].x, members[2].y, members[2].z));

    // Up the range to its top: the plane above the crest leaves the whole house.
    for (int i = 0; i < 30; ++i) pressKeyInView(vkRight);
    EXPECT_DOUBLE_EQ(greenhouseClipPosition[1], clipPlaneMaximum[1]);
    expectMembers(false, "with the plane above the house");
    // Two steps down and ten tenths up: one step below the top.
    pressKeyInView(vkLeft);
    pressKeyInView(vkLeft);
    for (int i = 0; i < 10; ++i) pressKeyInView(vkUp);
    EXPECT_NEAR(greenhouseClipPosition[1], clipPlaneMaximum[1] - clipPlaneStep[1], 1e-12);
    // Down to the bottom: nothing of the house is left.
    for (int i = 0; i < 55; ++i) pressKeyInView(vkLeft);
    EXPECT_DOUBLE_EQ(greenhouseClipPosition[1], clipPlaneMinimum[1]);
    for (const Member& m : members) EXPECT_FALSE(inkedNear(m.x, m.y, m.z)) << m.what << " with the plane under the house";

    ASSERT_TRUE(chooseClipEntry(clipUnapplyEntry));
    EXPECT_FALSE(clipEntryChecked(clipTotalSceneEntry));
    EXPECT_EQ(clipPlaneApplied, 0);
    EXPECT_NE(displayedObjectScope, 2);
    saveViewImage("greenhouse-total-scene-unapplied.png");
    expectMembers(false, "after Unapply");
    EXPECT_FALSE(legendTopRowDark("greenhouse-clip-legend-gone"));
}

// "3D Data" > "Clipping Plane Display" of the solid ground's results (the menu opened as a
// run in the solid ground opens it) cuts the scene as "Total Scene" does, over the ground
// box too: the vertical range runs from the box's bottom, 1.5 m under the lowest node, to
// the highest node (about the view's origin at crestHeight / 2), the step 0.02 of that;
// the legend shows and the clipping-plane tool is current. Chosen again, it takes the
// plane away.
TEST_F(GreenhouseProject, ClippingPlaneDisplayCutsTheHouseDownToTheGroundBoxsBottom) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    const double boxDepth = 1.5;
    greenhouseDefinition.groundBoxMargin = boxDepth;
    enableSolidGroundResultMenu(true);
    MenuRef data = menuHandleById(greenhouseKoreanTexts ? menuGreenhouse3dDataKorean : menuGreenhouse3dData);
    ASSERT_NE(data, nullptr);
    auto choose = [] {
        return chooseMenuItemByClicks(mainFrameWindow, text("3D Data", "3D 데이터").c_str(),
                                      text("Clipping Plane Display", "절단면 표시").c_str());
    };
    const auto checked = [&] { return (getMenuEntryState(data, greenhouseClippingDisplayItem - 1) & menuEntryChecked) != 0; };
    ASSERT_FALSE(checked());
    ASSERT_TRUE(choose());
    ASSERT_TRUE(pumpUntil([] { return clipPlaneApplied != 0; }, 3000));
    EXPECT_TRUE(checked());
    EXPECT_TRUE(isInClipState());
    EXPECT_EQ(toolState[wordCurrentTool], toolClippingPlane);
    EXPECT_NEAR(ViewState.viewOrigin[1], crestHeight / 2, 1e-9);
    EXPECT_NEAR(clipPlaneMinimum[1], -crestHeight / 2 - boxDepth, 1e-9);
    EXPECT_NEAR(clipPlaneMaximum[1], crestHeight / 2, 1e-9);
    EXPECT_NEAR(clipPlaneStep[1], 0.02 * (crestHeight + boxDepth), 1e-12);
    EXPECT_NEAR(clipPlaneStep[0], 0.02 * baseWidth, 1e-12);
    saveViewImage("greenhouse-clipping-plane-display.png");
    // The legend's frame along its top row, 400 pixels left of the right edge and 80 above the bottom.
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    int32_t width = 0;
    const std::vector<uint32_t> window = windowColours(currentViewWindow, "greenhouse-clipping-plane-display-legend", &width);
    ASSERT_FALSE(window.empty());
    int32_t dark = 0;
    for (int32_t x = client.right - 400; x < client.right - 400 + 380; ++x)
        dark += isDarkColour(window[(size_t)(client.bottom - 80) * width + x]);
    EXPECT_GE(dark, 370);

    // The arrow keys, pressed straight after the choice, move the plane along its axis:
    // ten Up presses a step, Right a step; the cut moves with it.
    static int16_t k;
    static double wanted;
    k = clipPlaneAxis;
    const double start = greenhouseClipPosition[k], step = clipPlaneStep[k];
    ASSERT_GT(step, 0);
    const std::vector<uint32_t> before = windowColours(currentViewWindow, "greenhouse-clipping-display-keys-before");
    for (int i = 1; i <= 10; ++i) {
        wanted = start + 0.1 * i * step;
        ASSERT_TRUE(simulateKey(vkUp));
        ASSERT_TRUE(pumpUntil([] { return std::fabs(greenhouseClipPosition[k] - wanted) < 1e-9; }, 3000)) << i;
    }
    EXPECT_NEAR(greenhouseClipPosition[k], start + step, 1e-9);
    wanted = start + 2 * step;
    ASSERT_TRUE(simulateKey(vkRight));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(glSolids.clipPosition - wanted) < 1e-9; }, 3000));
    static std::vector<uint32_t> unmoved;
    unmoved = before;
    EXPECT_TRUE(pumpUntil([] { return windowColours(currentViewWindow, "greenhouse-clipping-display-keys-moved") != unmoved; }, 3000))
        << "the cut moved";

    ASSERT_TRUE(choose());
    ASSERT_TRUE(pumpUntil([] { return clipPlaneApplied == 0; }, 3000));
    EXPECT_FALSE(checked());
    EXPECT_FALSE(isInClipState());
    greenhouseDefinition.groundBoxMargin = 0;
}

// Graphic > "Clipping Plane", "Normal to X axis" then "Rafter, Purlin": the lit house seen
// from above keeps its rafters and purlins on the far side of the plane x = 0 (the middle
// of the nodes' box; the X axis lies across the view, so the side x >= 0 stays) and the
// ground on both sides. Right moves the plane a step, 0.02 of the width, taking the
// right roof up to x = 0.12 with it; "Unapply" brings the left roof back.
TEST_F(GreenhouseProject, RafterPurlinClippingCutsOnlyTheRaftersAndPurlins) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_NO_FATAL_FAILURE(showTheGroundPlane());
    pumpFor(100);
    const Point2 a = leftRoofNode(1), b = leftRoofNode(2);
    const double x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const ColorRef leftFloor = pixelAt(x, 0, 4.5), rightFloor = pixelAt(-x, 0, 4.5);
    ASSERT_NE(leftFloor, background) << "the ground is drawn";
    ASSERT_EQ(leftFloor, rightFloor);
    ASSERT_NE(pixelAt(x, y, 4), leftFloor) << "the left roof of frame 4";
    ASSERT_NE(pixelAt(-x, y, 4), rightFloor) << "the right roof of frame 4";
    ASSERT_LT(pipeRadius, 0.04);
    const double nearCrest = 0.06;
    ASSERT_NE(pixelAt(nearCrest, crestHeight, 4), pixelAt(nearCrest, 0, 4.5)) << "the right roof by the crest";

    ASSERT_TRUE(chooseClipEntry(clipNormalToXEntry));
    ASSERT_TRUE(chooseClipEntry(clipRafterPurlinEntry));
    EXPECT_TRUE(clipEntryChecked(clipRafterPurlinEntry));
    EXPECT_FALSE(clipEntryChecked(clipTotalSceneEntry));
    ASSERT_EQ(memberClipOn, 1);
    ASSERT_EQ(clipPlaneApplied, 0);
    double equation[4];
    computeGreenhouseClipEquation(equation);
    EXPECT_EQ(equation[0], 1);
    EXPECT_NEAR(equation[3], 0, 1e-9) << "the plane through the middle, x = 0";
    pumpFor(100);
    saveViewImage("greenhouse-rafter-purlin-clipped.png");
    EXPECT_EQ(pixelAt(x, y, 4), leftFloor) << "the left roof is cut away";
    EXPECT_NE(pixelAt(-x, y, 4), rightFloor) << "the right roof stays";
    EXPECT_EQ(pixelAt(x, 0, 4.5), leftFloor) << "the ground is not cut";
    EXPECT_EQ(pixelAt(-x, 0, 4.5), rightFloor);
    EXPECT_NE(pixelAt(nearCrest, crestHeight, 4), pixelAt(nearCrest, 0, 4.5)) << "the right roof by the crest";

    pressKeyInView(vkRight);
    EXPECT_NEAR(greenhouseClipPosition[0], 0.02 * baseWidth, 1e-12);
    EXPECT_NEAR(glSolids.clipPosition, 0.02 * baseWidth, 1e-12);
    EXPECT_EQ(pixelAt(nearCrest, crestHeight, 4), pixelAt(nearCrest, 0, 4.5)) << "the right roof by the crest, cut";
    EXPECT_NE(pixelAt(-x, y, 4), rightFloor) << "the right roof farther out stays";

    ASSERT_TRUE(chooseClipEntry(clipUnapplyEntry));
    EXPECT_EQ(memberClipOn, 0);
    EXPECT_EQ(glSolids.clipRaftersAndPurlins, 0);
    pumpFor(100);
    EXPECT_NE(pixelAt(x, y, 4), leftFloor) << "the left roof back";

    // Normal to Y, seen from above: the axis points to the viewer, so the plane through
    // the middle height (1.65 m, the view's origin) keeps what lies below it.
    ASSERT_TRUE(chooseClipEntry(clipRafterPurlinEntry));
    ASSERT_TRUE(chooseClipEntry(clipNormalToYEntry));
    ASSERT_EQ(glSolids.clipAxis, 1);
    computeGreenhouseClipEquation(equation);
    EXPECT_EQ(equation[1], -1);
    EXPECT_NEAR(equation[3], crestHeight / 2, 1e-9);
    pumpFor(100);
    saveViewImage("greenhouse-rafter-purlin-clipped-y.png");
    EXPECT_EQ(pixelAt(0, crestHeight, 4.5), pixelAt(0.5, 0, 4.5)) << "the crest purlin, above the plane";
    EXPECT_NE(pixelAt(-(3 * baseWidth + crestWidth) / 8, sideHeight / 4, 3), pixelAt(-(3 * baseWidth + crestWidth) / 8, 0, 3.5))
        << "the left side member of frame 3, below it";
}

// Graphic > "Clipping Plane" > "Ground Animation" draws the scene 25 times over a ground
// growing from the first frame (z = 0) to the last (z = 10): 0.4 of the way it ends at
// z = 4, the floor beyond it bare; after the run the whole floor is ground again.
TEST_F(GreenhouseProject, GroundAnimationGrowsTheGroundFromTheFirstFrameToTheLast) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_NO_FATAL_FAILURE(showTheGroundPlane());
    pumpFor(100);
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const Point2 a = leftRoofNode(1), b = leftRoofNode(2);
    const double x = (a.x + b.x) / 2;
    const ColorRef ground = pixelAt(x, 0, 6.5);
    ASSERT_NE(ground, background);
    ASSERT_EQ(pixelAt(x, 0, 2.5), ground);

    double corners[4][3], grown[4][3];
    ASSERT_TRUE(computeGreenhouseFloorCorners(corners));
    computeAnimatedGroundCorners(corners, 0.4, grown);
    for (int k : {0, 3}) EXPECT_EQ(grown[k][2], corners[k][2]) << "corner " << k;
    for (int k : {1, 2}) EXPECT_NEAR(grown[k][2], 0.4 * (frames - 1) * interval, 1e-12) << "corner " << k;
    glSolids.groundAnimationShare = 0.4;
    glSolids.groundAnimationRunning = 1;
    renderSceneWithOpenGl(&ViewCanvas, 1);
    glSolids.groundAnimationRunning = 0;
    saveViewImage("greenhouse-ground-animation-0.4.png");
    EXPECT_EQ(pixelAt(x, 0, 2.5), ground) << "within the grown ground";
    EXPECT_EQ(pixelAt(x, 0, 6.5), background) << "past its edge";

    ASSERT_TRUE(chooseClipEntry(clipGroundAnimationEntry));
    EXPECT_EQ(glSolids.groundAnimationFrames, 25);
    EXPECT_EQ(glSolids.groundAnimationRunning, 0);
    pumpFor(100);
    EXPECT_EQ(pixelAt(x, 0, 6.5), ground) << "the whole floor after the run";
}

// The greenhouse scene's quick redraw replays the ground, shadow and cover lists of the
// last full one: straight after it the window shows the same pixels; with the ground's
// colouring changed in between it still shows the old ground, which the next full redraw
// repaints.
TEST_F(GreenhouseProject, AQuickRedrawAfterAFullOneShowsTheSamePixels) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Surface)", "음영 이미지(면)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return coverSurfacesShown != 0; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));
    ASSERT_NO_FATAL_FAILURE(showTheGroundPlane());
    pumpFor(150);
    const int16_t keptGround = groundType;
    groundType = 11;
    redrawGreenhouseSceneWithOpenGl();
    const std::vector<uint32_t> full = windowColours(currentViewWindow, "greenhouse-full-redraw");
    refreshGreenhouseSceneWithOpenGl(1);
    const std::vector<uint32_t> quick = windowColours(currentViewWindow, "greenhouse-quick-redraw");
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(full == quick) << "the quick redraw straight after the full one";

    groundType = 13;
    refreshGreenhouseSceneWithOpenGl(1);
    EXPECT_TRUE(windowColours(currentViewWindow, "greenhouse-quick-redraw-old-ground") == full) << "the lists as last built";
    redrawGreenhouseSceneWithOpenGl();
    EXPECT_FALSE(windowColours(currentViewWindow, "greenhouse-full-redraw-new-ground") == full) << "rebuilt";
    groundType = keptGround;
}

// Graphic > "Clipping Plane" > "Vinyl Cover" in the shaded surface image: at first every
// frame's covers; each Left arrow takes a frame away, the roof then closing only up to the
// frame count, and below 0 nothing is covered; the count stops at -1. "Unapply" covers the
// whole house again.
TEST_F(GreenhouseProject, VinylCoverClippingCoversTheHouseUpToTheFrameCount) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Surface)", "음영 이미지(면)").c_str()));
    pumpFor(100);
    const double roofX = (leftRoofNode(1).x + leftRoofNode(2).x) / 2;
    ASSERT_TRUE(coveredFromAbove(roofX, 2.5));
    ASSERT_TRUE(coveredFromAbove(roofX, 7.5));

    ASSERT_TRUE(chooseClipEntry(clipVinylCoverEntry));
    EXPECT_TRUE(clipEntryChecked(clipVinylCoverEntry));
    EXPECT_FALSE(clipEntryChecked(clipTotalSceneEntry));
    EXPECT_EQ(coverClipOn, 1);
    EXPECT_EQ(coverClipFrameCount, frames + 1);
    EXPECT_TRUE(coveredFromAbove(roofX, 7.5));
    // Seven frames away: the roof up to frame 4 (z = 4) stays.
    for (int i = 0; i < 7; ++i) pressKeyInView(vkLeft);
    EXPECT_EQ(coverClipFrameCount, frames + 1 - 7);
    saveViewImage("greenhouse-vinyl-cover-clipped.png");
    EXPECT_TRUE(coveredFromAbove(roofX, 2.5));
    EXPECT_FALSE(coveredFromAbove(roofX, 7.5));
    for (int i = 0; i < 10; ++i) pressKeyInView(vkDown);
    EXPECT_EQ(coverClipFrameCount, -1);
    EXPECT_FALSE(coveredFromAbove(roofX, 2.5));
    pressKeyInView(vkUp);
    EXPECT_EQ(coverClipFrameCount, 0);

    ASSERT_TRUE(chooseClipEntry(clipUnapplyEntry));
    EXPECT_FALSE(clipEntryChecked(clipVinylCoverEntry));
    EXPECT_EQ(coverClipOn, 0);
    EXPECT_TRUE(coveredFromAbove(roofX, 2.5));
    EXPECT_TRUE(coveredFromAbove(roofX, 7.5));
}

// The greenhouse View menu as it opens: "Save Updated View" grey while the project holds no
// saved view, the cursor aids' marks following their switches, and with Alt held the
// custom-view item deleting a stored view, grey while none is stored.
TEST_F(GreenhouseProject, TheViewMenuFollowsTheCursorAidsAndTheStoredViews) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    const std::string view = text("View", "보기");
    struct Shown {
        std::string customView;
        int32_t customViewState, saveState, markState, tipState;
    };
    auto openView = [&view]() {
        Shown shown{};
        MenuRef menu = openMenuByClick(mainFrameWindow, view.c_str());
        char item[64] = "";
        getMenuEntryText(menu, 1, item, sizeof item);
        shown.customView = readableMenuText(item);
        shown.customViewState = getMenuEntryState(menu, 1);
        shown.saveState = getMenuEntryState(menu, 3);
        shown.markState = getMenuEntryState(menu, 7);
        shown.tipState = getMenuEntryState(menu, 8);
        closeMenusWithEscape();
        pumpFor(30);
        return shown;
    };
    const uint8_t markBefore = markObjectUnderCursor;
    Shown shown = openView();
    EXPECT_TRUE(shown.saveState & menuEntryGrayed);
    EXPECT_EQ((shown.markState & menuEntryChecked) != 0, markBefore != 0);
    EXPECT_EQ((shown.tipState & menuEntryChecked) != 0, showObjectTip != 0);
    EXPECT_EQ(shown.customView, text("Set Custom View", "사용자 시점 저장"));
    EXPECT_FALSE(shown.customViewState & menuEntryGrayed);

    // A switch set without the menu, as a model's size sets it: the menu shows it as it opens.
    markObjectUnderCursor = markBefore ? 0 : 1;
    shown = openView();
    EXPECT_EQ((shown.markState & menuEntryChecked) != 0, markBefore == 0);
    markObjectUnderCursor = markBefore;

    holdAlt(true);
    shown = openView();
    holdAlt(false);
    EXPECT_EQ(shown.customView, text("Delete Custom View", "사용자 시점 삭제"));
    EXPECT_TRUE(shown.customViewState & menuEntryGrayed);
    shown = openView();
    EXPECT_EQ(shown.customView, text("Set Custom View", "사용자 시점 저장"));
    EXPECT_FALSE(shown.customViewState & menuEntryGrayed);
}

// View > Hide over a house standing on solids: a block of the "Ground" set (the soil) and
// one of the rafters' set. "3D Solid(Concrete Pedestal)" leaves both (no volume is of the
// pedestal's set); "3D Solid(Soil Ground)" then takes the pedestal's mark away and shows
// only the other block with the sides that bound it; "Transparency for Soil Ground" shows
// every volume again and clears both; "Show All" shows every side too.
TEST_F(GreenhouseProject, HideShowsTheSolidsWithoutTheSoilOrThePedestal) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    const double soilCorner[3] = {-2, -1, 2}, otherCorner[3] = {1, -1, 6};
    PropertySet* ground = memberKindSets[groundSetEntry];
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    ASSERT_NE(ground, nullptr);
    VolumeMesh* soil = brickBlock(soilCorner, 2, ground, ground);
    VolumeMesh* other = brickBlock(otherCorner, 1, rafter, rafter);
    // The solids' items open as for a model that came with its volumes.
    enableGreenhouseSolidItems();
    MenuRef hide = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseHideKorean : menuGreenhouseHide);
    auto checked = [hide](int32_t index) { return (getMenuEntryState(hide, index) & menuEntryChecked) != 0; };
    auto choose = [&](const char* english, const char* korean) {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(),
                                              hide, text(english, korean).c_str()));
        pumpFor(100);
    };
    auto sidesShown = [](const VolumeMesh* v) {
        int16_t shown = 0;
        for (int16_t k = 0; k < v->surfaceCount; ++k) shown += v->surfaces[k]->visible != 0;
        return shown;
    };
    ASSERT_EQ(soil->surfaceCount, 6);

    choose("3D Solid(Concrete Pedestal)", "3D 솔리드(콘크리트 기초)");
    EXPECT_TRUE(checked(3));
    EXPECT_EQ(soil->visible, 1);
    EXPECT_EQ(other->visible, 1);
    EXPECT_EQ(sidesShown(soil), 6);
    EXPECT_TRUE(isSolidDisplayOn());

    choose("3D Solid(Soil Ground)", "3D 솔리드(지반)");
    EXPECT_TRUE(checked(2));
    EXPECT_FALSE(checked(3)) << "the pedestal's mark goes";
    EXPECT_EQ(soil->visible, 0);
    EXPECT_EQ(other->visible, 1);
    EXPECT_EQ(sidesShown(soil), 0);
    EXPECT_EQ(sidesShown(other), 6);

    choose("Transparency for Soil Ground", "지반 투명 표시");
    EXPECT_TRUE(checked(4));
    EXPECT_FALSE(checked(2));
    EXPECT_FALSE(checked(3));
    EXPECT_EQ(soil->visible, 1);
    EXPECT_EQ(other->visible, 1);
    choose("Transparency for Soil Ground", "지반 투명 표시");
    EXPECT_FALSE(checked(4));
    EXPECT_FALSE(isSolidDisplayOn());

    choose("3D Solid(Soil Ground)", "3D 솔리드(지반)");
    ASSERT_EQ(sidesShown(soil), 0);
    choose("Show All", "모두 보이기");
    EXPECT_FALSE(checked(2));
    EXPECT_EQ(soil->visible, 1);
    EXPECT_EQ(sidesShown(soil), 6);
    EXPECT_EQ(sidesShown(other), 6);
}

TEST(GreenhouseFrames, RoofNodesLieOnTheArcThroughEaveAndCrestAtEqualSteps) {
    struct Case {
        const char* name;
        double radius;
        int16_t archPurlins;
        int nodes;
    };
    const Case cases[] = {{"three purlins", 3.0, 3, 5}, {"one purlin", 3.0, 1, 3 + 2 * 4}, {"no purlin", 3.0, 0, 2 + 8},
                          {"a radius short of the chord", 1.0, 3, 5}};
    const GreenhouseDefinition kept = greenhouseDefinition;
    const uint8_t keptSimple = simpleArchHouse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        greenhouseDefinition.roofArcRadius = c.radius;
        greenhouseDefinition.archPurlinsPerSide = c.archPurlins;
        simpleArchHouse = 1;
        buildGreenhouseFrameGeometry();
        generateGreenhouseMembers();
        const Point2 e{-crestWidth / 2, sideHeight}, top{0, crestHeight};
        const double halfChord = std::hypot(top.x - e.x, top.y - e.y) / 2;
        // The centre by hand: on the chord's perpendicular bisector, toward the house.
        const double d = c.radius > halfChord ? std::sqrt(c.radius * c.radius - halfChord * halfChord) : 0;
        const double r = c.radius > halfChord ? c.radius : halfChord;
        const Point2 m{(e.x + top.x) / 2 + d * (top.y - e.y) / (2 * halfChord),
                       (e.y + top.y) / 2 - d * (top.x - e.x) / (2 * halfChord)};
        // Clockwise from the eave over the top to the crest.
        const double a0 = std::atan2(e.y - m.y, e.x - m.x);
        double a1 = std::atan2(top.y - m.y, top.x - m.x);
        if (a1 > a0) a1 -= 2 * std::acos(-1.0);
        ASSERT_EQ(greenhouseFrames.frameCount, frames);
        for (int f : {0, frames - 1}) {
            const Curve* roof = greenhouseFrames.frameMembers[leftRoofList][f];
            ASSERT_EQ(roof->nodeCount, c.nodes);
            ASSERT_EQ(roof->lineElementCount, c.nodes - 1);
            for (int k = 0; k < c.nodes; ++k) {
                const double a = a0 + (a1 - a0) * k / (c.nodes - 1);
                expectAt(roof->nodes[k], m.x + r * std::cos(a), m.y + r * std::sin(a), f * interval, "roof node");
            }
        }
    }
    greenhouseDefinition = kept;
    simpleArchHouse = keptSimple;
    startFreshModel();
}

// The side members run from the feet to the eaves, straight up when the base is as wide as
// the crest; their purlins divide them evenly, the last at the eave, and that eave purlin is
// also the first purlin of the roof half (with no side purlin it is the only one).
TEST(GreenhouseFrames, SidePurlinsDivideTheSidesAndTheEavePurlinOpensTheRoof) {
    struct Case {
        const char* name;
        double base;
        int16_t sidePurlins;
    };
    const Case cases[] = {{"no side purlin", baseWidth, 0}, {"two side purlins", baseWidth, 2},
                          {"upright sides", crestWidth, 1}};
    const GreenhouseDefinition kept = greenhouseDefinition;
    const uint8_t keptSimple = simpleArchHouse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        greenhouseDefinition.baseWidth = c.base;
        greenhouseDefinition.sidePurlinsPerSide = c.sidePurlins;
        simpleArchHouse = 1;
        buildGreenhouseFrameGeometry();
        generateGreenhouseMembers();
        const GreenhouseFrameLists& f = greenhouseFrames;
        const int n = c.sidePurlins + 1;
        ASSERT_EQ(f.longitudinalMemberCounts[leftWallList], n);
        EXPECT_EQ(f.longitudinalMembers[leftRoofList][0], f.longitudinalMembers[leftWallList][n - 1]);
        EXPECT_EQ(f.longitudinalMembers[f.rightRoofList][0], f.longitudinalMembers[f.rightWallList][n - 1]);
        const Curve* side = f.frameMembers[leftWallList][frames - 1];
        ASSERT_EQ(side->nodeCount, n + 1);
        const double footX = -c.base / 2, eaveX = -crestWidth / 2, z = (frames - 1) * interval;
        for (int j = 0; j <= n; ++j)
            expectAt(side->nodes[j], footX + (eaveX - footX) * j / n, sideHeight * j / n, z, "side node");
        for (int j = 0; j < n; ++j) {
            const Curve* purlin = f.longitudinalMembers[leftWallList][j];
            ASSERT_EQ(purlin->nodeCount, frames);
            EXPECT_EQ(purlin->nodes[frames - 1], side->nodes[j + 1]) << "purlin " << j << " shares the frame's node";
        }
    }
    greenhouseDefinition = kept;
    simpleArchHouse = keptSimple;
    startFreshModel();
}

namespace {

// The shadows on the 6 x 10 floor of a sun in the plane across the house at the altitude,
// from +x before noon and from -x after: each frame a band 2 r wide along the house, each
// purlin a strip 2 r / sin a wide at x -+ (y + 0.001) cot a (the shadow plane lies 1 mm
// under the floor), each crop stretched away from the sun by its height's shadow.
std::vector<Box> shadowsOfSunAcross(double altitudeDegrees, bool morning) {
    const double a = altitudeDegrees * M_PI / 180, cot = std::cos(a) / std::sin(a), away = morning ? -1 : 1;
    std::vector<Box> boxes;
    for (int f = 0; f < frames; ++f) boxes.push_back({-4, 4, f - pipeRadius, f + pipeRadius});
    for (const Point2& p : leftPurlinPlaces())
        for (double x : {p.x, -p.x}) {
            const double line = x + away * (p.y + 0.001) * cot, half = pipeRadius / std::sin(a);
            boxes.push_back({line - half, line + half, -1, 11});
        }
    const double reach = (1.0 + 0.001) * cot;
    for (double x : {-1.5, 1.5})
        for (double z : {1.25, 3.75, 6.25, 8.75})
            boxes.push_back({x - 0.3 - (morning ? reach : 0), x + 0.3 + (morning ? 0 : reach), z - 0.5, z + 0.5});
    return boxes;
}

// The area under the first frame above its feet, from the hand-worked nodes: the two
// straight sides and the roof's chords between its purlins.
double endWallAreaByHand() {
    double area = (baseWidth - crestWidth) / 2 * sideHeight / 2;
    for (int k = 0; k < 4; ++k) {
        const Point2 a = leftRoofNode(k), b = leftRoofNode(k + 1);
        area += std::fabs(b.x - a.x) * (a.y + b.y) / 2;
    }
    return 2 * area;
}

double directRadiation(double altitudeDegrees) {
    return 1.353 * std::pow(0.7, 1 / std::sin(altitudeDegrees * M_PI / 180));
}

bool radioChecked(WindowRef dialog, int16_t item) { return isCheckBoxChecked(dialog, item); }

// The shaded house at latitude 0, March Last, 9:00, with the box crops, set in the sun
// panel with its shadow section unfolded.
void setEquinoxMorningAtTheEquator(WindowRef* panel) {
    ASSERT_TRUE(openGlOn);
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(panel));
    WindowRef p = *panel;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(100);
    ASSERT_TRUE(clickDialogItem(p, sunFoldItem));
    pumpUntil([] { return shadowSectionShown; }, 3000);
    ASSERT_TRUE(typeIntoDialogItem(p, sunLatitudeEditItem, "0"));
    pumpUntil([] { return siteLatitude == 0; }, 3000);
    ASSERT_TRUE(chooseComboEntryByKeys(p, sunMonthComboItem, text("March", "3월").c_str()));
    pumpUntil([] { return sunPeriod == 8; }, 3000);
    ASSERT_TRUE(chooseComboEntryByKeys(p, sunHourComboItem, "9"));
    pumpUntil([] { return sunTimeStep == 27; }, 3000);
    ASSERT_EQ(sunTimeStep, 27);
    ASSERT_NO_FATAL_FAILURE(setBoxCrops(p));
}

// The red pixels of the graph's request for a point, at (60, 100) of the graph.
int32_t requestPixels(WindowRef dialog, const char* name) {
    int32_t imageWidth = 0;
    std::vector<uint32_t> pixels = windowColours(dialog, name, &imageWidth);
    if (imageWidth <= 0) return -1;
    const PixelRect area = sunshineAnalysis.graphArea;
    int32_t red = 0;
    for (int32_t y = area.top + 88; y < area.top + 104; ++y)
        for (int32_t x = area.left + 60; x < area.left + 300 && x < imageWidth; ++x) {
            const uint32_t c = pixels[(size_t)y * imageWidth + x];
            red += (c & 255u) > 180 && ((c >> 8) & 255u) < 90 && ((c >> 16) & 255u) < 90;
        }
    return red;
}

}  // namespace

// The panel's "Graph" opens "Sunshine Analysis" in the panel's place and sweeps the
// equinox day at the equator in 20-minute steps: the sun runs through the plane across
// the house at 90 - 5 |i - 36| degrees. The shade rate of each sample lies within the
// pixel bounds of its shadows worked out by hand; the incidence angle is the altitude,
// the radiation 1.353 x 0.7^(1 / sin a) and at noon the whole cover's 6 m width over
// 10 m faces the sun. The incidence curve is drawn in blue through its samples;
// "Shade rate" takes the axis; "Light Source" gives the panel back, and the next
// "Graph" opens where the dialog was.
TEST_F(GreenhouseProject, TheGraphButtonSweepsTheDayAndDrawsItsSeries) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(setEquinoxMorningAtTheEquator(&panel));
    PixelRect panelRect;
    getWindowRect(panel, &panelRect);

    ASSERT_TRUE(isWindowEnabled(getDialogItem(panel, sunGraphItem)));
    ASSERT_TRUE(clickDialogItem(panel, sunGraphItem));
    pumpUntil([] { return sunshineAnalysisWindow != nullptr; }, 5000);
    WindowRef dialog = sunshineAnalysisWindow;
    ASSERT_NE(dialog, nullptr);
    pumpFor(200);
    EXPECT_EQ(lightSourcePanel, nullptr);
    EXPECT_EQ(savedLightSourcePanel, panel);
    EXPECT_FALSE(isWindowVisible(panel));
    PixelRect placed;
    getWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, panelRect.left);
    EXPECT_EQ(placed.top, panelRect.top);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(dialog, analysisLightSourceItem)));

    // Opening: the day's incidence angle over the whole floor.
    const SunshineSeries& s = sunshineSeries;
    ASSERT_EQ(s.sampleCount, 72);
    EXPECT_TRUE(radioChecked(dialog, analysisDailyItem));
    EXPECT_TRUE(radioChecked(dialog, analysisWholeAreaItem));
    const bool shownAtOpening[4] = {false, true, false, false};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(sunshineAnalysis.seriesShown[k], shownAtOpening[k]) << k;
        EXPECT_EQ(sunshineAnalysis.seriesWithAxis[k], shownAtOpening[k]) << k;
        EXPECT_EQ(isCheckBoxChecked(dialog, analysisSeriesFirstItem + k), shownAtOpening[k]) << k;
    }
    EXPECT_EQ(sunPeriod, 8) << "the sweep gives the period back";
    EXPECT_EQ(sunTimeStep, 27) << "and the time";
    const double nineOClock[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunLightPosition[k], nineOClock[k], 1e-5) << "the view keeps its sun";

    const double width = baseWidth, length = (frames - 1) * interval;
    for (int i = 0; i <= 72; ++i) {
        SCOPED_TRACE(i);
        const double altitude = std::max(0.0, 90.0 - 5.0 * std::abs(i - 36));
        EXPECT_NEAR(s.incidenceAngle[i], altitude, 1e-6);
        EXPECT_NEAR(s.radiationIntensity[i], altitude > 0 ? directRadiation(altitude) : 0, 1e-9);
        if (altitude == 0) { EXPECT_EQ(s.insolationEnergy[i], 0); }
    }
    EXPECT_NEAR(s.radiationIntensity[36], 0.9471, 1e-12);
    EXPECT_NEAR(s.insolationEnergy[36], width * length * 0.9471, 1e-4);

    struct Sample {
        int i;
        double altitude;
        bool morning;
    };
    const Sample samples[] = {{24, 30, true}, {27, 45, true}, {30, 60, true}, {36, 90, true},
                              {42, 60, false}, {48, 30, false}};
    const double scale = shadedRatio.floorPixelScale;
    double largest = 0;
    for (int i = 0; i <= 72; ++i) largest = std::max(largest, s.shadeRate[i]);
    EXPECT_EQ(s.maxShadeRate, largest);
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.i);
        const auto [low, high] = shadeRateBounds(shadowsOfSunAcross(sample.altitude, sample.morning), scale);
        EXPECT_LT(high - low, 1.5);
        EXPECT_GE(s.shadeRate[sample.i], low);
        EXPECT_LE(s.shadeRate[sample.i], high);
    }
    // The low sun's long crop shadows shade more of the floor than the high sun's.
    EXPECT_GT(s.shadeRate[24] - s.shadeRate[36], 10);
    // Under the horizon nothing is shaded: the floor's outline is not shade.
    EXPECT_EQ(s.shadeRate[12], 0.0);

    // The incidence curve runs in blue through its samples.
    int32_t imageWidth = 0;
    std::vector<uint32_t> pixels = windowColours(dialog, "sunshine-analysis-daily", &imageWidth);
    ASSERT_GT(imageWidth, 0);
    const PixelRect area = sunshineAnalysis.graphArea;
    const ColorRef blue = stockPenColor(penBlue1);
    auto blueNear = [&](PixelPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int32_t x = area.left + p.x + dx, y = area.top + p.y + dy;
                const size_t at = (size_t)y * imageWidth + x;
                if (x >= 0 && x < imageWidth && at < pixels.size() && pixels[at] == (uint32_t)blue) return true;
            }
        return false;
    };
    const int32_t plotHeight = (area.bottom - area.top - 40) - 10;
    for (int i : {18, 24, 30, 36, 45, 54}) {
        SCOPED_TRACE(i);
        const PixelPoint p = seriesScreenPoints[1][i];
        EXPECT_EQ(p.x, 50 + (int32_t)(i * (double)(area.right - area.left - 60) / 72));
        EXPECT_NEAR(p.y, (area.bottom - area.top - 40) - (plotHeight - 10) / 90.0 * s.incidenceAngle[i], 1);
        EXPECT_TRUE(blueNear(p));
    }

    // "Shade rate" shown takes the axis; hidden again, the axis goes back to the incidence.
    ASSERT_TRUE(clickDialogItem(dialog, analysisSeriesFirstItem));
    pumpUntil([] { return sunshineAnalysis.seriesShown[0]; }, 3000);
    EXPECT_TRUE(isCheckBoxChecked(dialog, analysisSeriesFirstItem));
    EXPECT_TRUE(sunshineAnalysis.seriesWithAxis[0]);
    EXPECT_FALSE(sunshineAnalysis.seriesWithAxis[1]);
    saveScreenshot(dialog, "sunshine-analysis-shade-rate");

    // A press on the incidence curve takes its sample's time, 10:00; dragged along the
    // curve with the button held, the time follows to 15:00. Away from every curve the
    // time stays.
    auto onGraph = [&](int series, int sample, int dy = 0) {
        const PixelPoint p = seriesScreenPoints[series][sample];
        return PixelPoint{area.left + p.x, area.top + p.y + dy};
    };
    const PixelPoint ten = onGraph(1, 30, 1), three = onGraph(1, 45, -1);
    ASSERT_TRUE(simulateMousePress(dialog, ten.x, ten.y));
    pumpUntil([] { return sunTimeStep == 30; }, 2000);
    EXPECT_EQ(sunTimeStep, 30);
    EXPECT_EQ(getControlSelection(getDialogItem(dialog, analysisHourItem)), 10);
    EXPECT_EQ(getControlSelection(getDialogItem(dialog, analysisMinuteItem)), 0);
    ASSERT_TRUE(simulateMouseMove(dialog, three.x, three.y, simulatedLeft));
    pumpUntil([] { return sunTimeStep == 45; }, 2000);
    EXPECT_EQ(sunTimeStep, 45);
    EXPECT_EQ(getControlSelection(getDialogItem(dialog, analysisHourItem)), 15);
    ASSERT_TRUE(simulateMouseRelease(dialog, three.x, three.y));
    const PixelPoint away = onGraph(1, 40, -30);
    ASSERT_TRUE(simulateClick(dialog, away.x, away.y));
    pumpFor(100);
    EXPECT_EQ(sunTimeStep, 45);

    // The pointer resting on the curve with no button held: after the hover delay the
    // yellow read-out stands right of and below it. Moved with the button held, no read-out
    // comes; the press only takes the sample's time.
    const ColorRef readoutYellow = rgbColor(255, 255, 192);
    auto readoutAt = [&](PixelPoint p, const char* shot) {
        int32_t w = 0;
        std::vector<uint32_t> shown = windowColours(dialog, shot, &w);
        const size_t at = (size_t)(p.y + 10 + 2) * (size_t)w + (size_t)(p.x + 12 + 45);
        return at < shown.size() && shown[at] == (uint32_t)readoutYellow;
    };
    const PixelPoint noon = onGraph(1, 36, 1);
    for (int32_t dx : {1, 0}) ASSERT_TRUE(simulateMouseMove(dialog, ten.x + dx, ten.y));
    pumpFor(700);
    EXPECT_TRUE(readoutAt(ten, "sunshine-analysis-readout"));
    ASSERT_TRUE(simulateMousePress(dialog, ten.x, ten.y));
    ASSERT_TRUE(simulateMouseMove(dialog, noon.x, noon.y, simulatedLeft));
    pumpUntil([] { return sunTimeStep == 36; }, 2000);
    EXPECT_EQ(sunTimeStep, 36);
    pumpFor(700);
    EXPECT_FALSE(readoutAt(noon, "sunshine-analysis-held-button"));
    ASSERT_TRUE(simulateMouseRelease(dialog, noon.x, noon.y));
    pumpFor(100);

    // "Light Source": the panel comes back; "Graph" again opens where the dialog was.
    setWindowPosition(dialog, placed.left + 40, placed.top + 30);
    pumpFor(100);
    PixelRect moved;
    getWindowRect(dialog, &moved);
    ASSERT_TRUE(clickDialogItem(dialog, analysisLightSourceItem));
    pumpUntil([] { return lightSourcePanel != nullptr; }, 3000);
    EXPECT_EQ(lightSourcePanel, panel);
    EXPECT_EQ(sunshineAnalysisWindow, nullptr);
    EXPECT_TRUE(isWindowVisible(panel));
    ASSERT_TRUE(clickDialogItem(panel, sunGraphItem));
    pumpUntil([] { return sunshineAnalysisWindow != nullptr; }, 5000);
    ASSERT_NE(sunshineAnalysisWindow, nullptr);
    PixelRect again;
    getWindowRect(sunshineAnalysisWindow, &again);
    EXPECT_EQ(again.left, moved.left);
    EXPECT_EQ(again.top, moved.top);
}

// Graphic > "Sunshine Analysis" opens the dialog beside an open panel, whose shadow
// readout keeps the chosen sun, with "Light Source" disabled. At 37 degrees north at the end of June the noon sun stands 76.5 degrees
// high, and the cover seen from it is the 6 m width over the length times sin 76.5 plus
// the gable end's area times cos 76.5. "Annual" sweeps the noon sun through the periods
// (altitude 53 degrees plus the astronomical declination); "Selected point" falls back
// to a day, shows the shade rate alone and asks for a point; "Whole area" gives "Annual"
// back.
TEST_F(GreenhouseProject, TheRenderMenuOpensTheAnalysisForTheYearOrAPoint) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    // The panel left open with its shadow readout, which the sweep must not leave at its
    // last sample (midnight, no shadow).
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    pumpUntil([] { return shadowSectionShown; }, 3000);
    auto readout = [&](int16_t item) {
        char buffer[dialogTextCapacity] = "";
        getDialogItemText(panel, item, buffer);
        return std::string(buffer);
    };
    const std::string shadeRateShown = readout(shadeRateItem), incidenceShown = readout(incidenceItem);
    ASSERT_EQ(incidenceShown, "76.5");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Sunshine Analysis", "일조 분석").c_str()));
    pumpUntil([] { return sunshineAnalysisWindow != nullptr; }, 5000);
    WindowRef dialog = sunshineAnalysisWindow;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, analysisLightSourceItem)));
    EXPECT_EQ(lightSourcePanel, panel) << "the panel stays beside the dialog";
    EXPECT_EQ(readout(shadeRateItem), shadeRateShown);
    EXPECT_EQ(readout(incidenceItem), incidenceShown);
    ASSERT_EQ(sunPeriod, 17);
    ASSERT_EQ(sunTimeStep, 36);
    ASSERT_EQ(siteLatitude, 37.0);
    const SunshineSeries& s = sunshineSeries;
    ASSERT_EQ(s.sampleCount, 72);
    const double noon = 76.5 * M_PI / 180, length = (frames - 1) * interval;
    EXPECT_NEAR(endWallArea, endWallAreaByHand(), 1e-9);
    EXPECT_NEAR(s.incidenceAngle[36], 76.5, 1e-6);
    EXPECT_NEAR(s.insolationEnergy[36],
                (baseWidth * length * std::sin(noon) + endWallAreaByHand() * std::cos(noon)) * directRadiation(76.5), 1e-4);

    ASSERT_TRUE(clickDialogItem(dialog, analysisAnnualItem));
    pumpUntil([] { return sunshineSeries.sampleCount == 36; }, 5000);
    ASSERT_EQ(s.sampleCount, 36);
    EXPECT_EQ(analysisPeriod, 2);
    EXPECT_TRUE(radioChecked(dialog, analysisAnnualItem));
    for (int p = 0; p <= 36; ++p) {
        const double declination = std::atan(std::tan(23.5 * M_PI / 180) * std::cos((p + 1) * M_PI / 18)) * 180 / M_PI;
        EXPECT_NEAR(s.incidenceAngle[p], 90 - 37 - declination, 1e-4) << p;
    }
    EXPECT_EQ(sunPeriod, 17);
    saveScreenshot(dialog, "sunshine-analysis-annual");
    // File > Print puts the graph on the page, not the house behind it.
    EXPECT_EQ(printedWindowMisses(dialog, testArtifactPath("sunshine-analysis-printed.pdf"),
                                  text("File", "파일").c_str(), text("Print", "인쇄(P)").c_str()),
              std::vector<std::string>{});
    EXPECT_EQ(s.sampleCount, 36) << "the print brings the graph up to date with the same sweep";

    ASSERT_TRUE(clickDialogItem(dialog, analysisSelectedPointItem));
    pumpUntil([] { return analysisArea == 2; }, 3000);
    EXPECT_EQ(analysisPeriod, 1);
    EXPECT_TRUE(radioChecked(dialog, analysisDailyItem));
    EXPECT_FALSE(radioChecked(dialog, analysisAnnualItem));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, analysisAnnualItem)));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(sunshineAnalysis.seriesShown[k], k == 0) << k;
        EXPECT_EQ(sunshineAnalysis.seriesWithAxis[k], k == 0) << k;
        EXPECT_EQ(isCheckBoxChecked(dialog, analysisSeriesFirstItem + k), k == 0) << k;
    }
    // The request for a point in red, at (60, 100) of the graph.
    EXPECT_GT(requestPixels(dialog, "sunshine-analysis-selected-point"), 50);

    ASSERT_TRUE(clickDialogItem(dialog, analysisWholeAreaItem));
    pumpUntil([] { return analysisArea == 1; }, 3000);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(dialog, analysisAnnualItem)));
    EXPECT_EQ(s.sampleCount, 72);
}

namespace {

// The window pixel where a model point projects.
PixelPoint viewPixelOf(const double p[3]) {
    double s[3];
    projectPointToScreen(p, s, 3);
    return PixelPoint{(int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])};
}

// The floor point (y = 0) under a window pixel, from the projections of the floor's axes.
void floorPointUnder(PixelPoint pixel, double out[3]) {
    const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ez[3] = {0, 0, 1};
    double so[3], sx[3], sz[3];
    projectPointToScreen(o, so, 3);
    projectPointToScreen(ex, sx, 3);
    projectPointToScreen(ez, sz, 3);
    const double a = sx[0] - so[0], b = sz[0] - so[0], c = sx[1] - so[1], d = sz[1] - so[1];
    const double u = pixel.x - so[0], v = pixel.y - so[1], det = a * d - b * c;
    out[0] = (d * u - b * v) / det, out[1] = 0, out[2] = (a * v - c * u) / det;
}

// The view turned from straight above by 35 degrees about its horizontal and 25 about
// the vertical, fitted and shaded with the ground plane: the floor is seen slanted, in
// the ground's colour.
void tiltTheViewOverTheHouse() {
    ASSERT_TRUE(lookDownOnTheHouse());
    const double down = ViewState.viewAngles[0];
    const double angles[3] = {down > 0 ? down - 35 : down + 35, 25, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    keepModelCentreFixedOnScreen();
    fitViewToModel();
    updateScaledViewMatrix();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_NO_FATAL_FAILURE(showTheGroundPlane());
    pumpFor(100);
    const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ez[3] = {0, 0, 1};
    double so[3], sx[3], sz[3];
    projectPointToScreen(o, so, 3);
    projectPointToScreen(ex, sx, 3);
    projectPointToScreen(ez, sz, 3);
    const double cross = (sx[0] - so[0]) * (sz[1] - so[1]) - (sx[1] - so[1]) * (sz[0] - so[0]);
    const double scale = ViewState.mainScale;
    ASSERT_GT(std::fabs(cross), 0.3 * scale * scale) << "the floor is seen slanted, not edge on";
}

// How far from the centre, along the window direction of the model's x axis, the view's
// window differs from its image: the marker's reach in pixels.
int32_t markerReach(const std::vector<uint32_t>& window, int32_t width, PixelPoint centre) {
    const double p[3] = {sunshineProbePoint[0], sunshineProbePoint[1], sunshineProbePoint[2]};
    const double q[3] = {p[0] + 1, p[1], p[2]};
    double a[3], b[3];
    projectPointToScreen(p, a, 3);
    projectPointToScreen(q, b, 3);
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]), ux = (b[0] - a[0]) / length, uy = (b[1] - a[1]) / length;
    int32_t reach = 0;
    for (int32_t r = 0; r < 60; ++r)
        for (int sign : {-1, 1}) {
            const int32_t x = centre.x + (int32_t)std::lround(sign * r * ux), y = centre.y + (int32_t)std::lround(sign * r * uy);
            if (x < 0 || y < 0 || x >= width) continue;
            if (window[(size_t)y * width + x] != (uint32_t)getPixelColor(ViewCanvas.dc, x, y)) reach = std::max(reach, r);
        }
    return reach;
}

}  // namespace

// "Selected point": a click on the floor in the model view picks the floor point under it
// (the floor's plane solved by hand under the clicked pixel) and follows it minute by
// minute through the equinox day at the equator: at minute m the sun stands 90 - |m - 720| / 4
// degrees high across the house, and the point is shaded exactly while it lies in one
// of the hand-worked shadows (crops, frames and purlins), give or take the pixels along
// their edges. The marker is merged with the view, 40 pixels across at any zoom. A
// click off the floor or in "Whole area" picks nothing.
// The floor point (y = 0) whose projection falls on the window point (x, y): Newton's
// method on the floor through the view's forward projection.
bool floorPointProjectingTo(double x, double y, double out[3]) {
    double p[3] = {out[0], 0, out[2]};
    for (int iteration = 0; iteration < 50; ++iteration) {
        double s[3], sx[3], sz[3];
        const double h = 1e-4, px[3] = {p[0] + h, 0, p[2]}, pz[3] = {p[0], 0, p[2] + h};
        projectPointToScreen(p, s, 3);
        projectPointToScreen(px, sx, 3);
        projectPointToScreen(pz, sz, 3);
        const double a = (sx[0] - s[0]) / h, b = (sz[0] - s[0]) / h, c = (sx[1] - s[1]) / h, d = (sz[1] - s[1]) / h;
        const double det = a * d - b * c, u = x - s[0], v = y - s[1];
        if (!(std::fabs(det) > 0)) return false;
        p[0] += (d * u - b * v) / det, p[2] += (a * v - c * u) / det;
        if (std::fabs(u) + std::fabs(v) < 1e-9) break;
    }
    for (int k = 0; k < 3; ++k) out[k] = p[k];
    return true;
}

// Camera mode: the Camera View placed by a click and switched on with "Camera On";
// a click on the floor takes the drawn point under the pointer, the floor point on the ray
// from the eye through that pixel; a click where nothing is drawn (the window's top row)
// takes nothing.
TEST_F(GreenhouseProject, InCameraModeAClickOnTheFloorTakesThePointDrawnUnderIt) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(setEquinoxMorningAtTheEquator(&panel));
    ASSERT_TRUE(clickDialogItem(panel, sunGraphItem));
    pumpUntil([] { return sunshineAnalysisWindow != nullptr; }, 5000);
    WindowRef dialog = sunshineAnalysisWindow;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(clickDialogItem(dialog, analysisSelectedPointItem));
    pumpUntil([] { return analysisArea == 2; }, 3000);
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());

    // Graphic > "Camera View" opens the window; "Camera On" waits for a place.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Camera View", "카메라 뷰").c_str()));
    ASSERT_TRUE(pumpUntil([] { return cameraViewWindow != nullptr; }, 3000));
    WindowRef camera = cameraViewWindow;
    EXPECT_FALSE(isWindowEnabled(getDialogItem(camera, cameraOnButton)));
    double corners[4][3];
    ASSERT_TRUE(computeGreenhouseFloorCorners(corners));
    // A click off the floor (the view's top-right corner, where the floor's plane lies
    // beyond the house) places nothing.
    PixelRect view;
    getWindowContentRect(&view, currentViewWindow);
    const PixelPoint sky{view.right - view.left - 3, 2};
    {
        double beyond[3] = {corners[0][0], 0, corners[0][2]};
        const bool onPlane = floorPointProjectingTo(sky.x, sky.y, beyond);
        const bool within = beyond[0] >= std::min(corners[0][0], corners[2][0]) && beyond[0] <= std::max(corners[0][0], corners[2][0]) &&
                            beyond[2] >= std::min(corners[0][2], corners[2][2]) && beyond[2] <= std::max(corners[0][2], corners[2][2]);
        ASSERT_FALSE(onPlane && within) << "the pixel is off the floor";
    }
    clickInView(sky.x, sky.y);
    pumpFor(100);
    EXPECT_EQ(CameraState.placed, 0);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(camera, cameraOnButton)));
    // A click on the floor's centre stands the camera there, the floor's up its vertical.
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = (corners[0][k] + corners[2][k]) / 2;
    const PixelPoint place = viewPixelOf(centre);
    clickInView(place.x, place.y);
    ASSERT_TRUE(pumpUntil([] { return CameraState.placed == 1; }, 3000));
    EXPECT_TRUE(isWindowEnabled(getDialogItem(camera, cameraOnButton)));
    {
        // Where the pixel's corner meets the floor, by the forward projection; a pixel's step apart.
        double at[3] = {centre[0], 0, centre[2]}, next[3] = {centre[0], 0, centre[2]};
        ASSERT_TRUE(floorPointProjectingTo(place.x, place.y, at));
        ASSERT_TRUE(floorPointProjectingTo(place.x + 1, place.y, next));
        const double footprint = std::hypot(next[0] - at[0], next[2] - at[2]);
        ASSERT_GT(footprint, 0);
        EXPECT_LE(std::hypot(CameraState.position[0] - at[0], CameraState.position[2] - at[2]), footprint / 4)
            << "the floor point under the pixel";
        EXPECT_NEAR(CameraState.position[1], centre[1], 1e-9);
        EXPECT_EQ(CameraState.normal[1], 1.0);
    }
    ASSERT_TRUE(clickDialogItem(camera, cameraVerticalNormal));
    ASSERT_TRUE(clickDialogItem(camera, cameraFrontZ));
    pumpFor(50);
    EXPECT_FALSE(probePointSet) << "the click placed the camera";
    ASSERT_TRUE(clickDialogItem(camera, cameraOnButton));
    pumpFor(200);
    ASSERT_EQ(cameraOn, 1);
    saveScreenshot(currentViewWindow, "sunshine-camera-view");

    PixelRect content;
    getWindowContentRect(&content, currentViewWindow);
    const int32_t width = content.right - content.left, height = content.bottom - content.top;
    {
        // Standing on the floor, the camera sees the floor run across the picture's bottom
        // row, not a sliver of it: at least a third of the row is drawn over.
        DcRef dc = getWindowDc(currentViewWindow);
        const ColorRef sky = getPixelColor(dc, content.left + width / 2, content.top);
        int32_t drawn = 0;
        for (int32_t x = content.left; x < content.right; ++x) drawn += getPixelColor(dc, x, content.bottom - 1) != sky;
        releaseDc(dc);
        EXPECT_GE(drawn, width / 3) << "the floor's width in the bottom row, of " << width;
    }

    // Off the house: the top row, where nothing is drawn.
    clickInView(width / 2, 0);
    pumpFor(100);
    EXPECT_FALSE(probePointSet);

    // A floor point a quarter of the floor ahead of the eye and half a metre aside (clear of
    // the crest's members drawn along the middle), and the pixel it falls in; the expected
    // point is where the ray from the eye through that pixel's centre meets the floor.
    const double* e = CameraState.eye;
    double ahead[3] = {e[0], 0, e[2]};
    const double reach = std::fabs(corners[2][2] - corners[0][2]) / 4;
    for (int k : {0, 2}) ahead[k] += reach * CameraState.axes[2][k] + 0.5 * CameraState.axes[0][k];
    const PixelPoint at = viewPixelOf(ahead);
    ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < width && at.y < height);
    clickInView(at.x, at.y);
    pumpUntil([] { return probePointSet; }, 60000);
    ASSERT_TRUE(probePointSet);
    double expected[3] = {ahead[0], 0, ahead[2]}, nextX[3] = {ahead[0], 0, ahead[2]}, nextY[3] = {ahead[0], 0, ahead[2]};
    ASSERT_TRUE(floorPointProjectingTo(at.x + 0.5, at.y + 0.5, expected));
    ASSERT_TRUE(floorPointProjectingTo(at.x + 1.5, at.y + 0.5, nextX));
    ASSERT_TRUE(floorPointProjectingTo(at.x + 0.5, at.y + 1.5, nextY));
    const double footprint = std::max(std::hypot(nextX[0] - expected[0], nextX[2] - expected[2]),
                                      std::hypot(nextY[0] - expected[0], nextY[2] - expected[2]));
    const double gap = std::sqrt(std::pow(sunshineProbePoint[0] - expected[0], 2) + std::pow(sunshineProbePoint[1], 2) +
                                 std::pow(sunshineProbePoint[2] - expected[2], 2));
    ASSERT_GT(footprint, 0);
    // The pixel's own centre: a row or column off would be a whole footprint away.
    EXPECT_LE(gap, footprint / 4) << "within the pixel's footprint on the floor";
    EXPECT_EQ(sunshineSeries.sampleCount, 1440);
    saveScreenshot(currentViewWindow, "sunshine-camera-probe");

    sendMessage(camera, msgClose, 0, 0);
    pumpFor(100);
    EXPECT_EQ(cameraOn, 0);
}

// "Shadow" at noon at the end of June, 37.5 degrees north, seen through the Camera View
// stood on the floor and looking along the house: the crest purlin's shadow lies on the
// ground 3.3 cot 76 north of it, along the house's middle, 0.8 grey (204) on the white;
// a tenth of a metre either side the ground is lit.
TEST_F(GreenhouseProject, TheCameraViewShowsTheCrestPurlinsShadowOnTheGround) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    readoutWait.panel = panel;
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "37.5"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 37.5; }, 3000));
    ASSERT_EQ(sunPeriod, 17);
    ASSERT_EQ(sunTimeStep, 36);
    ASSERT_FALSE(shadeCurtainsAndCrops.cropOn);
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());
    // The ground plane off again: the shadow is measured on the white.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Ground Plane", "지면").c_str()));
    ASSERT_TRUE(pumpUntil([] { return groundPlaneShown == 0; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Camera View", "카메라 뷰").c_str()));
    ASSERT_TRUE(pumpUntil([] { return cameraViewWindow != nullptr; }, 3000));
    WindowRef camera = cameraViewWindow;
    // Stood on the floor 2.5 m into the house and 2.5 m aside, so that the purlin overhead
    // and its shadow ahead fall apart in the picture.
    const double stand[3] = {-2.5, 0, 2.5};
    const PixelPoint place = viewPixelOf(stand);
    clickInView(place.x, place.y);
    ASSERT_TRUE(pumpUntil([] { return CameraState.placed == 1; }, 3000));
    ASSERT_TRUE(clickDialogItem(camera, cameraVerticalNormal));
    ASSERT_TRUE(clickDialogItem(camera, cameraFrontZ));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(camera, cameraOnButton));
    ASSERT_TRUE(pumpUntil([] { return cameraOn == 1; }, 3000));
    pumpFor(200);

    PixelRect content;
    getWindowContentRect(&content, currentViewWindow);
    const int32_t width = content.right - content.left, height = content.bottom - content.top;
    const double cot = 1 / std::tan(76 * M_PI / 180), reach = crestHeight * cot;
    const double* e = CameraState.eye;
    const double ahead = CameraState.axes[2][2] > 0 ? 1 : -1;
    // Ground points under the crest purlin's shadow, half way between the rafters' shadows
    // (which lie reach north of each frame), ahead of the eye and inside the picture, with
    // the pixels 0.1 m either side. The pixel taken is one whose centre's ray meets the
    // ground well inside the strip, 2 r wide. Members stand in front of some of these
    // pixels: only those the picture shows white with "Shadow" off are judged.
    struct Sample {
        double z;
        PixelPoint under, west, east;
    };
    std::vector<Sample> samples;
    auto pixelOf = [](double x, double z) {
        const double p[3] = {x, 0, z};
        double s[3];
        projectPointToScreen(p, s, 3);
        return PixelPoint{(int32_t)std::floor(s[0]), (int32_t)std::floor(s[1])};
    };
    auto inside = [&](PixelPoint q) { return q.x >= 0 && q.y >= 0 && q.x < width && q.y < height; };
    for (int k = 0; k + 1 < frames; ++k) {
        const double z = k * interval + interval / 2 - reach;
        if ((z - e[2]) * ahead < 1.0) continue;
        Sample sample{z, pixelOf(0, z), pixelOf(-0.1, z), pixelOf(0.1, z)};
        bool found = false;
        for (int32_t dc : {0, -1, 1}) {
            double g[3] = {0, 0, z};
            const PixelPoint q{sample.under.x + dc, sample.under.y};
            if (floorPointProjectingTo(q.x + 0.5, q.y + 0.5, g) && std::fabs(g[0]) < 0.7 * pipeRadius) {
                sample.under = q, found = true;
                break;
            }
        }
        if (!found) continue;
        if (inside(sample.under) && inside(sample.west) && inside(sample.east)) samples.push_back(sample);
    }
    ASSERT_FALSE(samples.empty());
    auto grey = [](PixelPoint q) { return red(getPixelColor(ViewCanvas.dc, q.x, q.y)); };
    // With "Shadow" off, the ground the camera sees bare is white there.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown == 0; }, 3000));
    pumpFor(200);
    struct Bare {
        bool under, west, east;
    };
    std::vector<Bare> bare;
    for (const Sample& sample : samples) bare.push_back({grey(sample.under) == 255, grey(sample.west) == 255, grey(sample.east) == 255});
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));
    pumpFor(200);
    saveScreenshot(currentViewWindow, "greenhouse-camera-view-noon-june-shadow");
    int32_t seen = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].z);
        if (bare[i].west) EXPECT_NEAR(grey(samples[i].west), 255, 2) << "0.1 west of it";
        if (bare[i].east) EXPECT_NEAR(grey(samples[i].east), 255, 2) << "0.1 east of it";
        if (!bare[i].under) continue;
        ++seen;
        EXPECT_NEAR(grey(samples[i].under), 204, 2) << "under the crest purlin's shadow";
    }
    EXPECT_GE(seen, 2) << "the shadow's ground seen bare ahead of the eye";

    sendMessage(camera, msgClose, 0, 0);
    pumpFor(100);
    EXPECT_EQ(cameraOn, 0);
}

namespace {

// The point p = o + a u + b v of a plane whose projection falls on window point (x, y):
// Newton's method through the view's forward projection.
bool planePointProjectingTo(const double o[3], const double u[3], const double v[3], double x, double y, double out[3]) {
    double a = 0, b = 0;
    auto at = [&](double s, double t, double p[3]) {
        for (int i = 0; i < 3; ++i) p[i] = o[i] + s * u[i] + t * v[i];
    };
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double h = 1e-6;
        double p[3], pa[3], pb[3], s[3], sa[3], sb[3];
        at(a, b, p), at(a + h, b, pa), at(a, b + h, pb);
        projectPointToScreen(p, s, 3);
        projectPointToScreen(pa, sa, 3);
        projectPointToScreen(pb, sb, 3);
        const double j00 = (sa[0] - s[0]) / h, j01 = (sb[0] - s[0]) / h, j10 = (sa[1] - s[1]) / h, j11 = (sb[1] - s[1]) / h;
        const double det = j00 * j11 - j01 * j10, du = x - s[0], dv = y - s[1];
        if (!(std::fabs(det) > 0)) return false;
        a += (j11 * du - j01 * dv) / det, b += (j00 * dv - j10 * du) / det;
        if (std::fabs(du) + std::fabs(dv) < 1e-10) break;
    }
    at(a, b, out);
    return true;
}

// The second panel (nodes 1-2 of its member curve, first frame to last) of the roof half
// facing the viewer: a corner, its edges along the curve and along the house, and its
// normal out of the house (away from the middle line x = 0 and up).
bool roofPanelFacingTheViewer(double o[3], double u[3], double v[3], double n[3]) {
    const double toward[3] = {ViewState.orientation[0][2], ViewState.orientation[1][2], ViewState.orientation[2][2]};
    const GreenhouseFrameLists& f = greenhouseFrames;
    const SpanFrameLines lines = selectSpanFrameLines(0);
    for (int16_t list : {lines.leftRoof, lines.rightRoof}) {
        const Curve* c = f.frameMembers[list][0];
        const Curve* last = f.frameMembers[list][f.frameCount - 1];
        const double* a = c->nodes[1]->coordinates;
        const double* b = c->nodes[2]->coordinates;
        for (int i = 0; i < 3; ++i) o[i] = a[i], u[i] = b[i] - a[i], v[i] = last->nodes[1]->coordinates[i] - a[i];
        n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k) n[k] /= length;
        if (n[1] < 0)
            for (int k = 0; k < 3; ++k) n[k] = -n[k];
        if (n[0] * toward[0] + n[1] * toward[1] + n[2] * toward[2] > 0.1) return true;
    }
    return false;
}

}  // namespace

// The sun's window open, a press on the house probes its envelope: the roof panel or end
// wall facing the viewer under the pointer, the point where the ray through the pressed
// pixel meets the panel's plane (worked by Newton's method through the view's forward
// projection), the panel's normal toward the viewer. In perspective the quarters close in
// on the point to a thousandth of the panel. With the analysis dialog open no probe is found.
TEST_F(GreenhouseProject, APressWithTheSunsWindowOpenProbesTheEnvelopeUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_EQ(toolState[wordCurrentTool], toolGreenhouseNeutral);
    const double toward[3] = {ViewState.orientation[0][2], ViewState.orientation[1][2], ViewState.orientation[2][2]};
    const GreenhouseFrameLists& f = greenhouseFrames;
    double o[3], u[3], v[3], n[3];
    ASSERT_TRUE(roofPanelFacingTheViewer(o, u, v, n)) << "a roof half faces the viewer";
    const double panelSize = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double aimed[3] = {o[0] + 0.5 * u[0] + 0.45 * v[0], o[1] + 0.5 * u[1] + 0.45 * v[1], o[2] + 0.5 * u[2] + 0.45 * v[2]};
    const PixelPoint roofPixel = viewPixelOf(aimed);
    // The end wall toward the viewer, a metre up a metre aside of the middle.
    const double endZ = toward[2] < 0 ? 0 : (f.frameCount - 1) * interval;
    const double wallPoint[3] = {-1, 1, endZ};
    const PixelPoint wallPixel = viewPixelOf(wallPoint);

    struct Case {
        const char* what;
        PixelPoint pixel;
        double origin[3], u[3], v[3], normal[3];
    } cases[] = {
        {"the roof panel", roofPixel, {o[0], o[1], o[2]}, {u[0], u[1], u[2]}, {v[0], v[1], v[2]}, {n[0], n[1], n[2]}},
        {"the end wall", wallPixel, {0, 0, endZ}, {1, 0, 0}, {0, 1, 0}, {0, 0, toward[2] < 0 ? -1.0 : 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sunshineEnvelopeProbe().found = 0;
        clickInView(c.pixel.x, c.pixel.y);
        ASSERT_TRUE(pumpUntil([] { return sunshineEnvelopeProbe().found != 0; }, 3000));
        double expected[3];
        ASSERT_TRUE(planePointProjectingTo(c.origin, c.u, c.v, c.pixel.x, c.pixel.y, expected));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(sunshineEnvelopeProbe().point[i], expected[i], 1e-6) << i;
            EXPECT_NEAR(sunshineEnvelopeProbe().normal[i], c.normal[i], 1e-9) << i;
        }
    }
    saveScreenshot(currentViewWindow, "sunshine-envelope-probe");
    // Inside the end wall's rectangle but above the roof near the eave: not the end wall.
    {
        const Point2 m = leftRoofCentre();
        const double x = -crestWidth / 2 + 0.1, roofY = m.y + std::sqrt(roofRadius * roofRadius - (x - m.x) * (x - m.x));
        const double above[3] = {x, (roofY + crestHeight) / 2, endZ};
        ASSERT_LT(roofY + 0.3, crestHeight);
        const PixelPoint p = viewPixelOf(above);
        sunshineEnvelopeProbe().found = 2;
        clickInView(p.x, p.y);
        ASSERT_TRUE(pumpUntil([] { return sunshineEnvelopeProbe().found != 2; }, 3000));
        const SunshineEnvelopeProbe& probe = sunshineEnvelopeProbe();
        EXPECT_FALSE(probe.found && std::fabs(probe.point[2] - endZ) < 1e-6 && std::fabs(probe.normal[2]) == 1)
            << "the end wall ends at the roof's outline";
    }
    // On the ground 1.5 m beside the house's foot nothing is found.
    const double beside[3] = {-baseWidth / 2 - 1.5, 0, 5};
    const PixelPoint off = viewPixelOf(beside);
    sunshineEnvelopeProbe().found = 1;
    clickInView(off.x, off.y);
    EXPECT_TRUE(pumpUntil([] { return sunshineEnvelopeProbe().found == 0; }, 3000)) << "beside the house";

    // In perspective: the quarters close in on the ray's meeting with the panel.
    {
        const uint8_t kept = ViewState.perspectiveOn;
        ViewState.perspectiveOn = 1;
        updateScaledViewMatrix();
        const PixelPoint p = viewPixelOf(aimed);
        double point[3], normal[3], expected[3];
        ASSERT_TRUE(pickSunshineProbePoint(p.x, p.y, point, normal));
        ASSERT_TRUE(planePointProjectingTo(o, u, v, p.x, p.y, expected));
        const double gap = std::sqrt(std::pow(point[0] - expected[0], 2) + std::pow(point[1] - expected[1], 2) +
                                     std::pow(point[2] - expected[2], 2));
        EXPECT_LE(gap, 1e-3 * panelSize);
        ViewState.perspectiveOn = kept;
        updateScaledViewMatrix();
    }

    // With the analysis dialog open the press finds no probe.
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    ASSERT_TRUE(clickDialogItem(panel, sunGraphItem));
    ASSERT_TRUE(pumpUntil([] { return sunshineAnalysisWindow != nullptr; }, 5000));
    double point[3], normal[3];
    EXPECT_FALSE(pickSunshineProbePoint(roofPixel.x, roofPixel.y, point, normal));
    sunshineEnvelopeProbe().found = 0;
    clickInView(roofPixel.x, roofPixel.y);
    pumpFor(100);
    EXPECT_EQ(sunshineEnvelopeProbe().found, 0);
}

// A drag with the sun's window open carries the probe with the pointer: over the roof
// panel facing the viewer, off the house (no probe), onto the end wall facing it, each
// point where the ray through the pixel meets that surface's plane (Newton's method
// through the view's forward projection). Moves after the release leave the probe where
// the drag let it go.
TEST_F(GreenhouseProject, ADragWithTheSunsWindowOpenCarriesTheProbeOverTheEnvelope) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_EQ(toolState[wordCurrentTool], toolGreenhouseNeutral);
    const double towardZ = ViewState.orientation[2][2];
    double o[3], u[3], v[3], n[3];
    ASSERT_TRUE(roofPanelFacingTheViewer(o, u, v, n));
    const double endZ = towardZ < 0 ? 0 : (greenhouseFrames.frameCount - 1) * interval;
    struct Stop {
        const char* what;
        double aimed[3];
        bool found;
        PixelPoint pixel;
        double expected[3];
    };
    auto onRoof = [&](double a, double b, Stop& s) {
        for (int i = 0; i < 3; ++i) s.aimed[i] = o[i] + a * u[i] + b * v[i];
    };
    static std::vector<Stop> stops;
    stops = {{"roof", {}, true}, {"further over the roof", {}, true}, {"beside the house", {-baseWidth / 2 - 1.5, 0, 5}, false},
             {"the end wall", {-1, 1, endZ}, true}, {"higher on the end wall", {-0.5, 1.6, endZ}, true}};
    onRoof(0.3, 0.3, stops[0]);
    onRoof(0.7, 0.6, stops[1]);
    for (Stop& s : stops) {
        s.pixel = viewPixelOf(s.aimed);
        if (!s.found) continue;
        const bool wall = s.aimed[2] == endZ;
        const double wo[3] = {0, 0, endZ}, wu[3] = {1, 0, 0}, wv[3] = {0, 1, 0};
        ASSERT_TRUE(planePointProjectingTo(wall ? wo : o, wall ? wu : u, wall ? wv : v, s.pixel.x, s.pixel.y, s.expected));
    }
    // Each stop is looked at while the button is still held, before the next move.
    static size_t reached;
    reached = 0;
    static bool done[8];
    std::fill(done, done + 8, false);
    auto atStop = [](size_t i) {
        const SunshineEnvelopeProbe& p = sunshineEnvelopeProbe();
        if (!stops[i].found) return p.found == 0;
        if (!p.found) return false;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(p.point[k] - stops[i].expected[k]) > 1e-6) return false;
        return true;
    };
    std::function<void(size_t)> await = [&](size_t i) {
        actWhenTrue([&atStop, i] { return atStop(i); },
                    [&await, i] {
                        reached = i + 1;
                        if (i + 1 < stops.size()) {
                            moveInView({stops[i + 1].pixel});
                            await(i + 1);
                        } else {
                            saveScreenshot(currentViewWindow, "sunshine-envelope-probe-drag");
                            releaseInView(stops[i].pixel.x, stops[i].pixel.y);
                        }
                    },
                    5000, &done[i]);
    };
    // A probe that never comes would hold the drag for ever: the button is let go then.
    static bool gaveUp, safetyDone;
    gaveUp = false;
    const auto began = std::chrono::steady_clock::now();
    actWhenTrue([began] { return reached < stops.size() && std::chrono::steady_clock::now() - began > std::chrono::seconds(15); },
                [] {
                    gaveUp = true;
                    releaseInView(stops[0].pixel.x, stops[0].pixel.y);
                },
                16000, &safetyDone);
    sunshineEnvelopeProbe().found = 0;
    pressAndMoveInView({stops[0].pixel});
    await(0);
    pumpProgramUntil([] { return reached == stops.size() || gaveUp; }, 20000);
    EXPECT_FALSE(gaveUp);
    for (size_t i = 0; i < stops.size(); ++i) EXPECT_TRUE(done[i]) << "the probe at " << stops[i].what;
    ASSERT_EQ(reached, stops.size());
    pumpFor(200);
    // Released on the end wall: the pointer moving back over the roof leaves it there.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, stops[0].pixel.x, stops[0].pixel.y));
    pumpFor(300);
    EXPECT_TRUE(atStop(stops.size() - 1));
    EXPECT_NEAR(sunshineEnvelopeProbe().normal[2], towardZ < 0 ? -1.0 : 1.0, 1e-9);
}

// The probe's light arrow. With "Shadow" on, a press on the roof panel facing the viewer
// stands the sun's arrow on the probed point, 100 pixels long, a cyan line out of the
// roof beside it, and the angle between them, arccos(s . n) for the sun s of the equator's
// equinox at 9:00, (1, 1, 0)/sqrt 2, and the panel's outward normal n, is written beside
// it and in the sun's window's readout. On the end wall facing the viewer the sun lies in
// the wall's plane: 90. With "Shadow" off no arrow stands; closing the sun's window
// forgets the probe.
TEST_F(GreenhouseProject, TheProbedPointOfTheEnvelopeCarriesTheSunsArrowAndItsAngleToTheSurface) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "0"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 0; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, text("March", "3월").c_str()));
    ASSERT_TRUE(pumpUntil([] { return sunPeriod == 8; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunHourComboItem, "9"));
    ASSERT_TRUE(pumpUntil([] { return sunTimeStep == 27; }, 3000));
    const double sun[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(sunLightPosition[k], sun[k], 1e-5) << k;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));
    ASSERT_EQ(glSolids.lightDirectionShown, 0);
    double o[3], u[3], v[3], n[3];
    ASSERT_TRUE(roofPanelFacingTheViewer(o, u, v, n));
    const double towardZ = ViewState.orientation[2][2];
    const double endZ = towardZ < 0 ? 0 : (greenhouseFrames.frameCount - 1) * interval;
    auto itemText = [&](int16_t item) {
        char buffer[dialogTextCapacity] = "";
        getDialogItemText(panel, item, buffer);
        return std::string(buffer);
    };
    struct Case {
        const char* what;
        double aimed[3], normal[3];
        const char* shot;
    } cases[] = {{"the roof panel", {o[0] + 0.5 * u[0] + 0.5 * v[0], o[1] + 0.5 * u[1] + 0.5 * v[1], o[2] + 0.5 * u[2] + 0.5 * v[2]},
                  {n[0], n[1], n[2]}, "sunshine-probe-arrow-roof"},
                 {"the end wall", {-1, 1, endZ}, {0, 0, towardZ < 0 ? -1.0 : 1.0}, "sunshine-probe-arrow-end-wall"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static PixelPoint pressed;
        pressed = viewPixelOf(c.aimed);
        glSolids.lightArrowLabelAt[0] = -1000;
        clickInView(pressed.x, pressed.y);
        ASSERT_TRUE(pumpUntil([] {
            const double* t = glSolids.lightArrowTailPixels;
            return sunshineEnvelopeProbe().found && glSolids.lightArrowLabelAt[0] > -900 && std::fabs(t[0] - pressed.x) <= 1 &&
                   std::fabs(t[1] - pressed.y) <= 1;
        }, 3000)) << glSolids.lightArrowTailPixels[0] << ", " << glSolids.lightArrowTailPixels[1] << " pressed " << pressed.x << ", " << pressed.y
                  << " found " << (int)sunshineEnvelopeProbe().found << " anchored " << (int)glSolids.lightArrowAnchored << " at "
                  << viewPixelOf(sunshineEnvelopeProbe().point).x << ", " << viewPixelOf(sunshineEnvelopeProbe().point).y << " label " << glSolids.lightArrowLabelAt[0];
        pumpFor(150);
        const double expected = std::acos(sun[0] * c.normal[0] + sun[1] * c.normal[1] + sun[2] * c.normal[2]) * 180 / M_PI;
        EXPECT_NEAR(glSolids.lightArrowAngle, expected, 1e-3);
        char readout[16];
        std::snprintf(readout, sizeof readout, "%4.1f", expected);
        static std::string wanted;
        static WindowRef sunWindow;
        wanted = readout, sunWindow = panel;
        EXPECT_TRUE(pumpUntil([] {
            char buffer[dialogTextCapacity] = "";
            getDialogItemText(sunWindow, incidenceItem, buffer);
            return wanted == buffer;
        }, 3000)) << itemText(incidenceItem) << " for " << wanted;
        const double *t = glSolids.lightArrowTailPixels, *h = glSolids.lightArrowHeadPixels;
        EXPECT_NEAR(std::hypot(h[0] - t[0], h[1] - t[1]), 100, 0.5);
        // The cyan line out of the surface, three quarters along it.
        const double s = 100 / ViewState.mainScale;
        const double* p = sunshineEnvelopeProbe().point;
        const double out[3] = {p[0] + 0.75 * s * c.normal[0], p[1] + 0.75 * s * c.normal[1], p[2] + 0.75 * s * c.normal[2]};
        const PixelPoint line = viewPixelOf(out);
        bool cyan = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) cyan |= getPixelColor(ViewCanvas.dc, line.x + dx, line.y + dy) == rgbColor(0, 255, 255);
        EXPECT_TRUE(cyan) << line.x << ", " << line.y;
        // The angle's black figures where they are written.
        int32_t ink = 0, width = 0;
        const std::vector<uint32_t> shown = windowColours(currentViewWindow, c.shot, &width);
        for (int32_t y = glSolids.lightArrowLabelAt[1] - 12; y <= glSolids.lightArrowLabelAt[1] + 12; ++y)
            for (int32_t x = glSolids.lightArrowLabelAt[0] - 20; x <= glSolids.lightArrowLabelAt[0] + 25; ++x) {
                if (x < 0 || y < 0 || x >= width || (size_t)(y * width + x) >= shown.size()) continue;
                const uint32_t k = shown[(size_t)(y * width + x)];
                ink += (k & 255) < 60 && ((k >> 8) & 255) < 60 && ((k >> 16) & 255) < 60;
            }
        EXPECT_GE(ink, 10) << "the angle written beside the arrow";
    }
    // "Shadow" off: the probe stays, its arrow goes.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown == 0; }, 3000));
    pumpFor(200);
    EXPECT_NE(sunshineEnvelopeProbe().found, 0);
    EXPECT_LT(glSolids.lightArrowLabelAt[0], -900);
    sendMessage(panel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return lightSourcePanel == nullptr; }, 3000));
    EXPECT_EQ(sunshineEnvelopeProbe().found, 0);
    EXPECT_EQ(glSolids.lightArrowAnchored, 0);
}

namespace {

// The sun of the equator's equinox at 9:00, along (1, 1, 0)/sqrt 2, with the sun's window
// open, "Shadow" on and the roof panel facing the viewer pressed: the probe's arrow stands
// there. The pressed pixel.
void probeTheRoofUnderTheMorningSun(WindowRef* panel, PixelPoint* pressed) {
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(panel));
    ASSERT_TRUE(clickDialogItem(*panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    ASSERT_TRUE(typeIntoDialogItem(*panel, sunLatitudeEditItem, "0"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 0; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(*panel, sunMonthComboItem, text("March", "3월").c_str()));
    ASSERT_TRUE(pumpUntil([] { return sunPeriod == 8; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(*panel, sunHourComboItem, "9"));
    ASSERT_TRUE(pumpUntil([] { return sunTimeStep == 27; }, 3000));
    if (!shadowShown) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
        ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));
    }
    double o[3], u[3], v[3], n[3];
    ASSERT_TRUE(roofPanelFacingTheViewer(o, u, v, n));
    const double aimed[3] = {o[0] + 0.5 * u[0] + 0.5 * v[0], o[1] + 0.5 * u[1] + 0.5 * v[1], o[2] + 0.5 * u[2] + 0.5 * v[2]};
    *pressed = viewPixelOf(aimed);
    glSolids.lightArrowLabelAt[0] = -1000;
    clickInView(pressed->x, pressed->y);
    ASSERT_TRUE(pumpUntil([] { return sunshineEnvelopeProbe().found && glSolids.lightArrowLabelAt[0] > -900; }, 3000));
}

}  // namespace

// The probe's arrow is 100 pixels long on the screen, and a turn of the wheel that zooms
// the house leaves it at 100 pixels, its tail on the probed point.
TEST_F(GreenhouseProject, TheProbesLightArrowIsAHundredPixelsLongAtEveryZoom) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());
    WindowRef panel = nullptr;
    PixelPoint pressed{};
    ASSERT_NO_FATAL_FAILURE(probeTheRoofUnderTheMorningSun(&panel, &pressed));
    auto expectArrow = [](const char* shot) {
        saveViewImage(shot);
        const double *t = glSolids.lightArrowTailPixels, *h = glSolids.lightArrowHeadPixels;
        EXPECT_NEAR(std::hypot(h[0] - t[0], h[1] - t[1]), 100, 0.5);
        const PixelPoint probe = viewPixelOf(sunshineEnvelopeProbe().point);
        EXPECT_LE(std::fabs(t[0] - probe.x), 1);
        EXPECT_LE(std::fabs(t[1] - probe.y), 1);
        // The shaft drawn along it.
        const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
        int drawn = 0;
        for (int i = 3; i <= 9; ++i) {
            const double at[2] = {t[0] + (h[0] - t[0]) * i / 10, t[1] + (h[1] - t[1]) * i / 10};
            drawn += getPixelColor(ViewCanvas.dc, (int32_t)std::lround(at[0]), (int32_t)std::lround(at[1])) != background;
        }
        EXPECT_EQ(drawn, 7);
    };
    expectArrow("greenhouse-light-arrow.png");
    static double scaleBefore;
    scaleBefore = ViewState.mainScale;
    glSolids.lightArrowLabelAt[0] = -1000;
    turnWheelInView(pressed.x, pressed.y, 120);
    ASSERT_TRUE(pumpUntil([] { return ViewState.mainScale != scaleBefore && glSolids.lightArrowLabelAt[0] > -900; }, 3000));
    expectArrow("greenhouse-light-arrow-zoomed.png");
}

// The Light Source panel and the Camera View panel stand one under the other. Opened over
// the Camera View panel, the Light Source panel moves down to its bottom edge, keeping its
// left edge; a Camera View panel lower than the Light Source panel's top follows that
// panel's bottom edge as its shadow section is unfolded and folded, keeping its left edge,
// and one above it stays where it is.
TEST_F(GreenhouseProject, TheLightSourcePanelAndTheCameraViewPanelStandOneUnderTheOther) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    PixelRect alone;
    getWindowRect(panel, &alone);
    sendMessage(panel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return lightSourcePanel == nullptr; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Camera View", "카메라 뷰").c_str()));
    ASSERT_TRUE(pumpUntil([] { return cameraViewWindow != nullptr; }, 3000));
    WindowRef camera = cameraViewWindow;
    PixelRect cameraAt;
    getWindowRect(camera, &cameraAt);
    ASSERT_LT(cameraAt.top, alone.bottom - 50) << "the two panels' places overlap";
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    pumpFor(100);
    PixelRect own;
    getWindowRect(panel, &own);
    EXPECT_EQ(own.top, cameraAt.bottom);
    EXPECT_EQ(own.left, alone.left);
    pumpFor(100);
    saveWindowScreenshot(rootWindow(), "light-source-under-camera-view");

    // The Camera View panel above: unfolding leaves it alone.
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    PixelRect now;
    getWindowRect(camera, &now);
    EXPECT_EQ(now.top, cameraAt.top);
    EXPECT_EQ(now.left, cameraAt.left);
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return !shadowSectionShown; }, 3000));

    // Moved below the Light Source panel's top (as by its caption), it follows the panel's
    // bottom edge at each fold.
    getWindowRect(panel, &own);
    moveWindowTo(camera, (int16_t)cameraAt.left, (int16_t)(own.top + 40), 0);
    pumpFor(100);
    for (bool unfolded : {true, false}) {
        SCOPED_TRACE(unfolded ? "unfolded" : "folded");
        static bool wantedShown;
        wantedShown = unfolded;
        ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
        ASSERT_TRUE(pumpUntil([] { return shadowSectionShown == wantedShown; }, 3000));
        pumpFor(100);
        getWindowRect(panel, &own);
        getWindowRect(camera, &now);
        EXPECT_EQ(now.top, own.bottom);
        EXPECT_EQ(now.left, cameraAt.left);
        saveWindowScreenshot(rootWindow(), unfolded ? "camera-view-under-unfolded-light-source" : "camera-view-under-folded-light-source");
    }
    sendMessage(camera, msgClose, 0, 0);
    pumpFor(100);
}

TEST_F(GreenhouseProject, AClickOnTheFloorFollowsThatPointThroughTheDay) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(setEquinoxMorningAtTheEquator(&panel));
    ASSERT_TRUE(clickDialogItem(panel, sunGraphItem));
    pumpUntil([] { return sunshineAnalysisWindow != nullptr; }, 5000);
    WindowRef dialog = sunshineAnalysisWindow;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(clickDialogItem(dialog, analysisSelectedPointItem));
    pumpUntil([] { return analysisArea == 2; }, 3000);
    ASSERT_EQ(analysisArea, 2);
    ASSERT_FALSE(ViewState.perspectiveOn);
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());

    // Off the floor (beside the house) nothing is taken.
    const double beside[3] = {3.4, 0, 5};
    const PixelPoint off = viewPixelOf(beside);
    PixelRect content;
    getWindowContentRect(&content, currentViewWindow);
    ASSERT_TRUE(off.x > 0 && off.y > 0 && off.x < content.right - content.left && off.y < content.bottom - content.top);
    clickInView(off.x, off.y);
    pumpFor(100);
    EXPECT_FALSE(probePointSet);

    const double aimed[3] = {0.6, 0, 1.25};
    const PixelPoint at = viewPixelOf(aimed);
    clickInView(at.x, at.y);
    pumpUntil([] { return probePointSet; }, 60000);
    ASSERT_TRUE(probePointSet);
    double expected[3];
    floorPointUnder(at, expected);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunshineProbePoint[k], expected[k], 1e-6) << k;
    const SunshineSeries& s = sunshineSeries;
    ASSERT_EQ(s.sampleCount, 1440);
    EXPECT_EQ(sunTimeStep, 27) << "the sweep gives the time back";

    // The point's shade, minute by minute, against the shadows worked out by hand.
    const double margin = 1.5 / shadedRatio.floorPixelScale, x = sunshineProbePoint[0], z = sunshineProbePoint[2];
    int32_t shadedChecked = 0, litChecked = 0;
    for (int m = 0; m <= 1440; ++m) {
        SCOPED_TRACE(m);
        const double altitude = 90 - std::abs(m - 720) / 4.0;
        if (altitude <= 0) {
            EXPECT_EQ(s.shadeRate[m], 0) << "no shadow without the sun";
            continue;
        }
        bool inside = false, near = false;
        for (const Box& b : shadowsOfSunAcross(altitude, m < 720)) {
            inside |= x > b.x0 + margin && x < b.x1 - margin && z > b.z0 + margin && z < b.z1 - margin;
            near |= x > b.x0 - margin && x < b.x1 + margin && z > b.z0 - margin && z < b.z1 + margin;
        }
        if (inside) {
            EXPECT_EQ(s.shadeRate[m], 1.0);
            ++shadedChecked;
        } else if (!near) {
            EXPECT_EQ(s.shadeRate[m], 0.0);
            ++litChecked;
        }
    }
    // Morning crop shadow below 59 degrees, afternoon below 29: hours of each.
    EXPECT_GT(shadedChecked, 200);
    EXPECT_GT(litChecked, 200);

    // The graph draws the 1441 minutes across the plot on the 0-1 axis 40 px in.
    const PixelRect area = sunshineAnalysis.graphArea;
    const int32_t width = area.right - area.left, bottom = area.bottom - area.top - 40;
    const double plotHeight = bottom - 10;
    for (int k : {0, 400, 600, 1000, 1440}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seriesScreenPoints[0][k].x, 50 + (int32_t)(k * (double)(width - 60) / 1440));
        EXPECT_EQ(seriesScreenPoints[0][k].y, (int32_t)(bottom - 40 - (plotHeight - 80) * s.shadeRate[k]));
    }
    saveScreenshot(dialog, "sunshine-analysis-probe-minutes");

    // Home in the view draws the shaded minutes as grey bars across the band 40 px inside
    // the plot, the lit ones leave it white; End gives the curve back.
    auto typeInView = [](uint16_t key) {
        activateWindowForInput(mainFrameWindow);
        setFocusWindow(currentViewWindow);
        pumpFor(30);
        simulateKey(key);
        pumpFor(150);
    };
    auto runOf = [&](double value, int from, int to) {
        for (int k = from; k <= to; ++k)
            if (s.shadeRate[k] != value) return false;
        return true;
    };
    int shadedMinute = -1, litMinute = -1;
    for (int k = 400; k < 1040 && (shadedMinute < 0 || litMinute < 0); ++k) {
        if (shadedMinute < 0 && runOf(1, k - 3, k + 3)) shadedMinute = k;
        if (litMinute < 0 && runOf(0, k - 3, k + 3)) litMinute = k;
    }
    ASSERT_GE(shadedMinute, 0);
    ASSERT_GE(litMinute, 0);
    auto bandColumn = [&](int k, const char* shot) {
        int32_t w = 0;
        std::vector<uint32_t> pixels = windowColours(dialog, shot, &w);
        const int32_t x = area.left + 50 + (int32_t)(k * (double)(width - 60) / 1440);
        int32_t grey = 0, rows = 0;
        for (int32_t y = area.top + 10 + 40 + 2; y < area.top + bottom - 40 - 2; ++y, ++rows)
            grey += pixels[(size_t)y * w + x] == 0x7f7f7fu;
        return std::pair<int32_t, int32_t>{grey, rows};
    };
    typeInView(vkHome);
    ASSERT_TRUE(sunshineAnalysis.probeBarMode);
    const auto [shadedGrey, bandRows] = bandColumn(shadedMinute, "sunshine-analysis-probe-bars");
    EXPECT_EQ(shadedGrey, bandRows) << "minute " << shadedMinute;
    EXPECT_EQ(bandColumn(litMinute, "sunshine-analysis-probe-bars").first, 0) << "minute " << litMinute;
    EXPECT_EQ(seriesScreenPoints[0][shadedMinute].y, bottom - 40) << "the bars' samples lie on the axis' foot";
    typeInView(vkEnd);
    EXPECT_FALSE(sunshineAnalysis.probeBarMode);
    EXPECT_LT(bandColumn(shadedMinute, "sunshine-analysis-probe-curve").first, 4);

    // The marker: green arms and a blue disc merged with the picture under them.
    const PixelPoint centre = viewPixelOf(sunshineProbePoint);
    pumpFor(100);
    int32_t viewWidth = 0;
    std::vector<uint32_t> window = windowColours(currentViewWindow, "sunshine-probe-marker", &viewWidth);
    ASSERT_GT(viewWidth, 0);
    const uint32_t under = getPixelColor(ViewCanvas.dc, centre.x, centre.y);
    const uint32_t merged = under | stockPenColor(penGreen1) | stockPenColor(penBlue1);
    ASSERT_NE(merged, under) << "the ground's colour shows the marker";
    bool centreMerged = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            centreMerged |= window[(size_t)(centre.y + dy) * viewWidth + centre.x + dx] ==
                            (getPixelColor(ViewCanvas.dc, centre.x + dx, centre.y + dy) | stockPenColor(penGreen1) |
                             stockPenColor(penBlue1));
    EXPECT_TRUE(centreMerged) << std::hex << window[(size_t)centre.y * viewWidth + centre.x] << " " << merged;
    const int32_t reach = markerReach(window, viewWidth, centre);
    EXPECT_NEAR(reach, 20, 2);
    // A notch of the wheel zooms the view out, not the marker.
    static double scaleBefore;
    scaleBefore = ViewState.mainScale;
    turnWheelInView(centre.x, centre.y, -120);
    pumpUntil([] { return ViewState.mainScale != scaleBefore; }, 3000);
    ASSERT_NE(ViewState.mainScale, scaleBefore);
    pumpFor(200);
    const PixelPoint zoomed = viewPixelOf(sunshineProbePoint);
    window = windowColours(currentViewWindow, "sunshine-probe-marker-zoomed", &viewWidth);
    EXPECT_NEAR(markerReach(window, viewWidth, zoomed), 20, 2);

    // Off the floor again: the point goes and the graph asks for one.
    const PixelPoint offAgain = viewPixelOf(beside);
    clickInView(offAgain.x, offAgain.y);
    pumpUntil([] { return !probePointSet; }, 3000);
    EXPECT_FALSE(probePointSet);
    pumpFor(100);
    EXPECT_GT(requestPixels(dialog, "sunshine-analysis-point-refused"), 50);

    // "Whole area": a click on the floor picks nothing.
    ASSERT_TRUE(clickDialogItem(dialog, analysisWholeAreaItem));
    pumpUntil([] { return analysisArea == 1; }, 3000);
    const PixelPoint floorAgain = viewPixelOf(aimed);
    clickInView(floorAgain.x, floorAgain.y);
    pumpFor(200);
    EXPECT_FALSE(probePointSet);
    EXPECT_EQ(s.sampleCount, 72);

    // With the incidence angle shown too and holding the axis, the pointer resting on the
    // shade-rate curve at 10:00 gives that curve the axis and brings a light-yellow box
    // 12 px right of and 10 px below the pointer, and lights the view from the 60-degree
    // morning sun while the settings keep 9:00.
    ASSERT_TRUE(clickDialogItem(dialog, analysisSeriesFirstItem + 1));
    pumpUntil([] { return sunshineAnalysis.seriesWithAxis[1]; }, 3000);
    ASSERT_TRUE(sunshineAnalysis.seriesShown[0]);
    const PixelPoint ten{area.left + seriesScreenPoints[0][30].x, area.top + seriesScreenPoints[0][30].y};
    ASSERT_GT(std::abs(seriesScreenPoints[1][30].y - seriesScreenPoints[0][30].y), 3);
    ASSERT_TRUE(simulateMouseMove(dialog, ten.x - 3, ten.y));
    pumpFor(50);
    ASSERT_TRUE(simulateMouseMove(dialog, ten.x, ten.y));
    pumpFor(800);
    int32_t dialogWidth = 0;
    std::vector<uint32_t> shown = windowColours(dialog, "sunshine-analysis-readout", &dialogWidth);
    ASSERT_GT(dialogWidth, 0);
    auto shownAt = [&](int32_t x, int32_t y) { return shown[(size_t)y * dialogWidth + x]; };
    const uint32_t lightYellow = 0xc0ffffu;
    EXPECT_EQ(shownAt(ten.x + 12 + 2, ten.y + 10 + 2), lightYellow);
    EXPECT_EQ(shownAt(ten.x + 12 + 87, ten.y + 10 + 17), lightYellow);
    EXPECT_NE(shownAt(ten.x + 12 + 45, ten.y + 10 + 1), 0u) << "the outline is grey, not black";
    EXPECT_EQ(shownAt(ten.x + 12, ten.y + 10 + 10), 0x7f7f7fu) << "the grey outline";
    EXPECT_TRUE(sunshineAnalysis.seriesWithAxis[0]);
    EXPECT_FALSE(sunshineAnalysis.seriesWithAxis[1]);
    EXPECT_EQ(sunTimeStep, 27);
    const double tenOClock[3] = {0.5, std::sqrt(0.75), 0};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunLightPosition[k], tenOClock[k], 1e-5) << k;
    // Moved away from every curve, the box goes and the view takes the 9:00 sun again.
    ASSERT_TRUE(simulateMouseMove(dialog, ten.x, ten.y - 40));
    pumpFor(800);
    shown = windowColours(dialog, "sunshine-analysis-readout-gone", &dialogWidth);
    EXPECT_NE(shownAt(ten.x + 12 + 2, ten.y + 10 + 2), lightYellow);
    const double nineOClock[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunLightPosition[k], nineOClock[k], 1e-5) << k;
}

// Graphic > "Length Direction" opens "Model Direction". "Apply" at 90 degrees turns the
// equator's equinox sun from across the house to along it: at 9:00 the sun stands 45
// degrees high over the ridge's line, so the cover seen from it is the 6 m width over
// 10 m times sin 45 plus the gable end times cos 45, and the open analysis shows that at
// once. "Rotate" back to 0 turns the view about the vertical, closes the dialog and asks
// for the picked floor point again.
TEST_F(GreenhouseProject, TheModelDirectionTurnsTheSunAndRefreshesTheAnalysis) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(setEquinoxMorningAtTheEquator(&panel));
    ASSERT_TRUE(clickDialogItem(panel, sunGraphItem));
    pumpUntil([] { return sunshineAnalysisWindow != nullptr; }, 5000);
    WindowRef analysis = sunshineAnalysisWindow;
    ASSERT_NE(analysis, nullptr);
    const SunshineSeries& s = sunshineSeries;
    const double acrossAtNine = s.insolationEnergy[27];

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Length Direction", "길이 방향").c_str()));
    pumpUntil([] { return modelDirectionDialog != nullptr; }, 3000);
    WindowRef dialog = modelDirectionDialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(typeIntoDialogItem(dialog, directionEditItem, "90"));
    pumpUntil([] { return editedDirection == 90; }, 3000);
    ASSERT_TRUE(clickDialogItem(dialog, itemOk));
    pumpUntil([] { return modelDirection == 90; }, 3000);
    EXPECT_EQ(modelDirection, 90);
    EXPECT_NE(modelDirectionDialog, nullptr) << "Apply keeps the dialog";
    const double h = std::sqrt(0.5), length = (frames - 1) * interval;
    EXPECT_NEAR(sunLightPosition[0], 0, 1e-5);
    EXPECT_NEAR(sunLightPosition[1], h, 1e-5);
    EXPECT_NEAR(std::fabs(sunLightPosition[2]), h, 1e-5);
    EXPECT_NEAR(s.insolationEnergy[27], (baseWidth * length * h + endWallAreaByHand() * h) * directRadiation(45), 1e-4);
    ASSERT_GT(std::fabs(s.insolationEnergy[27] - acrossAtNine), 0.1) << "the two suns see different covers";
    EXPECT_NEAR(s.insolationEnergy[36], baseWidth * length * 0.9471, 1e-4) << "noon sees the same cover";

    // A picked point, then "Rotate" to 0: the view turns back about the vertical.
    ASSERT_TRUE(clickDialogItem(analysis, analysisSelectedPointItem));
    pumpUntil([] { return analysisArea == 2; }, 3000);
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());
    const double aimed[3] = {0.6, 0, 1.25};
    const PixelPoint at = viewPixelOf(aimed);
    clickInView(at.x, at.y);
    pumpUntil([] { return probePointSet; }, 60000);
    ASSERT_TRUE(probePointSet);
    double before[3][3];
    std::copy(&ViewState.orientation[0][0], &ViewState.orientation[0][0] + 9, &before[0][0]);
    ASSERT_TRUE(typeIntoDialogItem(dialog, directionEditItem, "0"));
    pumpUntil([] { return editedDirection == 0; }, 3000);
    ASSERT_TRUE(clickDialogItem(dialog, directionRotateItem));
    pumpUntil([] { return modelDirectionDialog == nullptr; }, 10000);
    EXPECT_EQ(modelDirectionDialog, nullptr);
    EXPECT_EQ(modelDirection, 0);
    EXPECT_FALSE(probePointSet) << "the point is to be picked again";
    const double a = -90 * M_PI / 180;
    const double turn[3][3] = {{std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double expected = 0;
            for (int k = 0; k < 3; ++k) expected += turn[i][k] * before[k][j];
            // The view angles are kept to tenths of a degree.
            EXPECT_NEAR(ViewState.orientation[i][j], expected, 5e-3) << i << " " << j;
        }
    EXPECT_GT(requestPixels(analysis, "sunshine-analysis-after-rotate"), 50);
}

// A turn takes a step a degree, at least 10 and at most 100.
TEST(ModelDirection, ATurnTakesADegreeAStepWithinTenToAHundred) {
    const std::pair<double, int32_t> cases[] = {{5, 10}, {270, 100}, {30, 30}, {-45, 45}, {0, 10}, {100.7, 100}};
    for (auto [delta, steps] : cases) EXPECT_EQ(modelRotationSteps(delta), steps) << delta;
}

namespace {

// The panel's globe picture as the panel shows it, red + 256 green + 65536 blue, and its width.
std::vector<uint32_t> globePicture(WindowRef panel, const char* name, int32_t* width, int32_t* height) {
    int32_t panelWidth = 0;
    std::vector<uint32_t> pixels = windowColours(panel, name, &panelWidth);
    PixelRect item, client;
    getDialogItemScreenRect(panel, sunGlobeItem, &item);
    getClientRectOnScreen(panel, &client);
    *width = item.right - item.left, *height = item.bottom - item.top;
    std::vector<uint32_t> out((size_t)*width * *height);
    for (int32_t y = 0; y < *height; ++y)
        for (int32_t x = 0; x < *width; ++x)
            out[(size_t)y * *width + x] = pixels[(size_t)(item.top - client.top + y) * panelWidth + item.left - client.left + x];
    return out;
}

}  // namespace

// The panel's globe, seen from the side with its centre 90 pixels from the left and 78 up:
// at the end of March the earth's axis stands upright over the drawing's orange axis and
// shows in yellow above the globe; at the end of June it leans 23.5 degrees away and the
// orange line shows there. The sun lights the globe from the left, where the site faces
// it at noon. The declination's box is black at the top.
TEST_F(GreenhouseProject, TheSunPanelsGlobeLeansTheEarthsAxisWithThePeriod) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    pumpFor(200);
    ASSERT_EQ(sunPeriod, 17);
    auto aboveTheGlobe = [&](const char* shot) {
        int32_t w = 0, h = 0;
        std::vector<uint32_t> picture = globePicture(panel, shot, &w, &h);
        EXPECT_GE(w, 338);
        EXPECT_GE(h, 169);
        // 82 px above the centre: past the globe's 72 px radius, inside the axis' 93.6.
        const int32_t y = h - 1 - (78 + 82);
        std::vector<uint32_t> row;
        for (int32_t x = 89; x <= 91; ++x) row.push_back(picture[(size_t)y * w + x]);
        EXPECT_EQ(picture[(size_t)2 * w + 137], 0u) << "the declination's black box";
        // At noon the site's side, on the left where the sun shines from, is the lit one.
        const int32_t grey = h - 1 - 78 - 20;
        EXPECT_GT((int)(picture[(size_t)grey * w + 30] & 255u), (int)(picture[(size_t)grey * w + 150] & 255u) + 0x30);
        return row;
    };
    const uint32_t yellow = 0x00ffffu, orange = 0x0066ffu;
    std::vector<uint32_t> june = aboveTheGlobe("sun-globe-june");
    EXPECT_NE(std::find(june.begin(), june.end(), orange), june.end());
    EXPECT_EQ(std::find(june.begin(), june.end(), yellow), june.end());
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, text("March", "3월").c_str()));
    pumpUntil([] { return sunPeriod == 8; }, 3000);
    ASSERT_EQ(sunPeriod, 8);
    pumpFor(200);
    std::vector<uint32_t> march = aboveTheGlobe("sun-globe-march");
    EXPECT_NE(std::find(march.begin(), march.end(), yellow), march.end());
}

// The read-out's value by its series and its time by the graph: minutes, 20-minute steps
// or thirds of months.
TEST(SunshineAnalysis, TheReadoutWritesTheValueAndTheSamplesTime) {
    struct ValueCase {
        int16_t series;
        double value;
        const char* text;
    };
    const ValueCase values[] = {{2, 150.4, "150"}, {2, 37.25, "37.2"}, {2, 0.9471, "0.947"}, {2, 2.345, "2.35"},
                                {2, 0.05, "0.05"},  {0, 12.34, "12.3"}, {1, 76.5, "76.5"},   {3, 1234.56, "1234.6"}};
    for (const ValueCase& c : values) {
        char text[32];
        formatSampleValue(c.series, c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.series << " " << c.value;
    }
    struct TimeCase {
        int16_t period, area;
        bool point;
        int32_t sample;
        const char* text;
    };
    const TimeCase times[] = {{1, 1, false, 28, "  (9:20)"}, {1, 1, false, 0, "  (0:00)"},
                              {2, 1, false, 17, "  (Jun. L)"}, {2, 1, false, 0, "  (Jan. F)"},
                              {1, 2, true, 605, "  (10:5)"}};
    const int16_t keptPeriod = analysisPeriod, keptArea = analysisArea, keptKorean = greenhouseKoreanTexts;
    greenhouseKoreanTexts = 0;
    const bool keptPoint = probePointSet;
    for (const TimeCase& c : times) {
        analysisPeriod = c.period, analysisArea = c.area, probePointSet = c.point;
        char text[48];
        formatSampleTimeLabel(c.sample, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.sample;
    }
    // The Korean label: the month's number and the third's syllable.
    greenhouseKoreanTexts = 1;
    analysisPeriod = 2, analysisArea = 1, probePointSet = false;
    char korean[48];
    formatSampleTimeLabel(17, korean, sizeof korean);
    EXPECT_STREQ(korean, "  (6월 하)");
    greenhouseKoreanTexts = keptKorean;
    analysisPeriod = keptPeriod, analysisArea = keptArea, probePointSet = keptPoint;
}

// The quadrilateral's local coordinates of a point it maps there, for a slanted, a
// tapered and a turned quadrilateral, and none for points past its edges.
TEST(SunshineAnalysis, TheLocalCoordinatesInAQuadrilateralInvertItsShapeFunctions) {
    const double quads[][4][2] = {{{0, 0}, {4, 1}, {5, 4}, {1, 3}},
                                  {{0, 0}, {10, 0}, {7, 3}, {3, 3}},
                                  {{2, -1}, {1, 3}, {-3, 2}, {-2, -2}}};
    const double places[][2] = {{0, 0}, {0.5, -0.25}, {-0.9, 0.8}, {1, 1}, {-1, 0.3}};
    for (const auto& q : quads)
        for (const auto& st : places) {
            double x = 0, y = 0;
            const double n[4] = {(1 - st[0]) * (1 - st[1]) / 4, (1 + st[0]) * (1 - st[1]) / 4,
                                 (1 + st[0]) * (1 + st[1]) / 4, (1 - st[0]) * (1 + st[1]) / 4};
            for (int k = 0; k < 4; ++k) x += n[k] * q[k][0], y += n[k] * q[k][1];
            double s = 9, t = 9;
            ASSERT_TRUE(localCoordinatesInQuad(q, x, y, &s, &t)) << st[0] << " " << st[1];
            EXPECT_NEAR(s, st[0], 1e-12);
            EXPECT_NEAR(t, st[1], 1e-12);
        }
    double s, t;
    EXPECT_FALSE(localCoordinatesInQuad(quads[0], -0.5, 0, &s, &t));
    EXPECT_FALSE(localCoordinatesInQuad(quads[1], 5, 3.2, &s, &t));
    EXPECT_FALSE(localCoordinatesInQuad(quads[2], 3, 3, &s, &t));
}

// Box k's series shown takes the axis from the others; hidden, it hands the axis to the
// first still shown in the order shade, incidence, radiation, insolation, or to none.
TEST(SunshineAnalysis, TheSeriesBoxesHandTheValueAxisOn) {
    struct Case {
        const char* name;
        bool shown[4];
        bool axis[4];
        int16_t box;
        bool shownAfter[4];
        bool axisAfter[4];
    };
    const Case cases[] = {
        {"shown takes it", {0, 1, 0, 0}, {0, 1, 0, 0}, 3, {0, 1, 0, 1}, {0, 0, 0, 1}},
        {"radiation hidden gives it to the shade rate", {1, 0, 1, 0}, {0, 0, 1, 0}, 2, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"the shade rate hidden gives it to the next", {1, 0, 1, 1}, {1, 0, 0, 0}, 0, {0, 0, 1, 1}, {0, 0, 1, 0}},
        {"a hidden series without the axis still moves it", {1, 1, 0, 0}, {0, 0, 0, 0}, 1, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"the only one hidden leaves no axis", {0, 1, 0, 0}, {0, 1, 0, 0}, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    const SunshineAnalysisState kept = sunshineAnalysis;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 4; ++k) sunshineAnalysis.seriesShown[k] = c.shown[k], sunshineAnalysis.seriesWithAxis[k] = c.axis[k];
        toggleSunshineSeries(c.box);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(sunshineAnalysis.seriesShown[k], c.shownAfter[k]) << k;
            EXPECT_EQ(sunshineAnalysis.seriesWithAxis[k], c.axisAfter[k]) << k;
        }
    }
    sunshineAnalysis = kept;
}

// The ticks of a value axis: steps of 0.25, 0.5, 1 or 2 of the maximum's decade, the last
// above the maximum.
TEST(SunshineAnalysis, TheValueAxisTicksStepThroughTheMaximumsDecade) {
    struct Case {
        double maximum;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, {0.25, 0.5, 0.75, 1.0, 1.25}},
        {37.2, {5, 10, 15, 20, 25, 30, 35, 40}},
        {0.93, {0.2, 0.4, 0.6, 0.8, 1.0}},
        {2.4, {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5}},
        {612, {100, 200, 300, 400, 500, 600, 700}},
        {4.5, {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0}},
        // A maximum of exactly 10 (of its decade) is the top tick itself.
        {10, {2, 4, 6, 8, 10}},
        {100, {20, 40, 60, 80, 100}},
        {10.5, {2.5, 5, 7.5, 10, 12.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        double ticks[12];
        const int32_t count = niceAxisTicks(c.maximum, ticks);
        ASSERT_EQ(count, (int32_t)c.ticks.size());
        for (int32_t k = 0; k < count; ++k) EXPECT_NEAR(ticks[k], c.ticks[k], 1e-9 * c.ticks.back()) << k;
    }
}

// A drag on the direction circle turns the house from where it started by the whole
// degree nearest the pointer's turn; under half a degree it is not lit again.
TEST(ModelDirection, ADragTurnsTheHouseByTheNearestWholeDegree) {
    const double kept = modelDirection;
    struct Case {
        double start, turnDegrees, direction;
        bool relit;
    };
    const Case cases[] = {{30, 10.4, 40, true}, {30, 10.6, 41, true}, {30, 0.3, 30, false}, {30, -10.6, 19, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnDegrees);
        modelDirection = directionCircle.dragStartDirection = c.start;
        const double a0 = 0.7;
        EXPECT_EQ(applyDirectionDrag(a0, a0 + c.turnDegrees * M_PI / 180), c.relit);
        EXPECT_EQ(modelDirection, c.direction);
    }
    modelDirection = kept;
}

// The sun's cell on the dome: none overhead; south on the horizon row 0 column 0, east
// column 32, north 64, west 96; a sun just west of south wraps to column 0. The label
// of a cell: the compass quarter and its angle from south or north, then the altitude.
TEST(SunDome, TheSunsCellAndItsLabel) {
    double kept[3];
    std::copy(sunDirection, sunDirection + 3, kept);
    struct Cell {
        double sun[3];
        int16_t row, column;
    };
    const double w = -std::sin(0.001);
    const Cell cells[] = {{{0, 1, 0}, -1, -1},  {{0, 0, 1}, 0, 0},   {{1, 0, 0}, 0, 32},
                          {{0, 0, -1}, 0, 64}, {{-1, 0, 0}, 0, 96}, {{w, 0, std::cos(0.001)}, 0, 0},
                          {{0, std::sin(M_PI / 6), std::cos(M_PI / 6)}, 16, 0}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.sun[0] << " " << c.sun[1] << " " << c.sun[2]);
        std::copy(c.sun, c.sun + 3, sunDirection);
        findSunDomeCell();
        EXPECT_EQ(sunDome.sunDomeRow, c.row);
        EXPECT_EQ(sunDome.sunDomeColumn, c.column);
    }
    std::copy(kept, kept + 3, sunDirection);
    const std::pair<int16_t, const char*> labels[] = {{16, "(SE 45, 30)"}, {48, "(NE 45, 30)"}, {80, "(NW 45, 30)"},
                                                      {112, "(SW 45, 30)"}, {0, "(S 0, 30)"},   {32, "(E 0, 30)"}};
    for (auto [column, label] : labels) {
        char text[48];
        formatSunPositionLabel(16, column, text, sizeof text);
        EXPECT_STREQ(text, label);
    }
    char none[8] = "x";
    formatSunPositionLabel(-1, -1, none, sizeof none);
    EXPECT_STREQ(none, "");
}

namespace {

// The dialog's pixel under every dark pixel of a title picture drawn at (x, y) of the
// graph is dark too; the count of the picture's dark pixels.
int32_t titleShownAt(WindowRef dialog, BitmapRef picture, int32_t x, int32_t y, const char* shot) {
    if (!picture) return -1;
    int32_t width = 0;
    const std::vector<uint32_t> shown = windowColours(dialog, shot, &width);
    const PixelRect area = sunshineAnalysis.graphArea;
    DcRef dc = createCompatibleDc(nullptr);
    selectBitmap(dc, picture);
    int32_t dark = 0, missing = 0;
    auto darkness = [](uint32_t c) { return (int32_t)(c & 255) + (int32_t)((c >> 8) & 255) + (int32_t)((c >> 16) & 255); };
    for (int32_t py = 0; py < getBitmapHeight(picture); ++py)
        for (int32_t px = 0; px < getBitmapWidth(picture); ++px) {
            if (darkness(getPixelColor(dc, px, py)) > 300) continue;
            ++dark;
            missing += darkness(shown[(size_t)(area.top + y + py) * width + area.left + x + px]) > 300;
        }
    selectBitmap(dc, nullptr);
    deleteDc(dc);
    EXPECT_EQ(missing, 0) << shot;
    return dark;
}

}  // namespace

// The graph's titles are pictures: the hours' under the time axis at (left + 100, bottom
// + 25), the value axis' at (left - 45, top + 30), which follows the series that has the
// axis and, for a picked point, is the shading's. A picked point shaded from minute 1400
// to the last is drawn as a grey bar that runs to the axis' end and no further.
TEST_F(GreenhouseProject, TheGraphsTitlesStandAtTheirPlacesAndAShadeToTheLastMinuteRunsToTheAxisEnd) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Sunshine Analysis", "일조 분석").c_str()));
    pumpUntil([] { return sunshineAnalysisWindow != nullptr; }, 5000);
    WindowRef dialog = sunshineAnalysisWindow;
    ASSERT_NE(dialog, nullptr);
    pumpFor(100);
    const SunshineAnalysisState& a = sunshineAnalysis;
    const int32_t width = a.graphArea.right - a.graphArea.left, bottom = a.graphArea.bottom - a.graphArea.top - 40;
    const int32_t left = 50, top = 10, right = width - 10;
    EXPECT_GT(titleShownAt(dialog, a.graphPictures[hourAxisPicture], left + 100, bottom + 25, "sunshine-graph-hour-title"), 20);
    EXPECT_GT(titleShownAt(dialog, a.graphPictures[incidencePicture], left - 45, top + 30, "sunshine-graph-incidence-title"), 20);

    ASSERT_TRUE(clickDialogItem(dialog, analysisSelectedPointItem));
    pumpUntil([] { return analysisArea == 2; }, 3000);
    pumpFor(100);
    EXPECT_EQ(seriesTitlePicture(0), probeShadingPicture);
    EXPECT_GT(titleShownAt(dialog, a.graphPictures[probeShadingPicture], left - 45, top + 30, "sunshine-graph-shading-title"), 10);

    // A point shaded from minute 1400 to the day's end, drawn as bars.
    SunshineSeries& s = sunshineSeries;
    for (int k = 0; k <= 1440; ++k) s.shadeRate[k] = k >= 1400 ? 1 : 0;
    probePointSet = true;
    sunshineAnalysis.probeBarMode = true;
    redrawSunshineGraph();
    pumpFor(100);
    int32_t shownWidth = 0;
    const std::vector<uint32_t> shown = windowColours(dialog, "sunshine-graph-shade-to-the-end", &shownWidth);
    auto greyRows = [&](int32_t x) {
        int32_t grey = 0;
        for (int32_t y = top + 40 + 2; y < bottom - 40 - 2; ++y)
            grey += shown[(size_t)(a.graphArea.top + y) * shownWidth + a.graphArea.left + x] == 0x7f7f7fu;
        return grey;
    };
    const int32_t bandRows = bottom - 40 - 2 - (top + 40 + 2);
    const double step = (double)(right - left) / 1440;
    EXPECT_EQ(greyRows(right - 1), bandRows) << "the bar reaches the axis' end";
    EXPECT_EQ(greyRows(left + (int32_t)(1420 * step)), bandRows);
    EXPECT_EQ(greyRows(right + 2), 0) << "and stops there";
    EXPECT_EQ(greyRows(left + (int32_t)(1300 * step)), 0) << "the lit minutes before";
    probePointSet = false;
}

namespace {

// The view straight down on the house in "Shaded Image(Frame)", the neutral tool on.
void shadedViewFromAbove() {
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(200);
    ASSERT_EQ(DisplayMode, displayShaded);
    ASSERT_EQ(toolState[wordCurrentTool], toolGreenhouseNeutral);
}

// The middle of the circle's k-th arc of pi/256, the angle its search gives a pixel there.
double arcMiddle(int k) { return (k + 0.5) * M_PI / 256; }

PixelPoint circlePixel(double angle, double share) {
    const DirectionCircleTool& c = directionCircle;
    const double p[3] = {c.centre[0] + share * c.radius * std::cos(angle), c.centre[1],
                         c.centre[2] + share * c.radius * std::sin(angle)};
    return viewPixelOf(p);
}

// Of 32 points around the circle, those with a dark-green pixel within one pixel.
int32_t circlePointsInked(const std::vector<uint32_t>& window, int32_t width) {
    const uint32_t green = (uint32_t)stockPenColor(penDarkGreen1);
    int32_t inked = 0;
    for (int k = 0; k < 32; ++k) {
        const PixelPoint at = circlePixel(k * M_PI / 16, 1);
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int32_t x = at.x + dx, y = at.y + dy;
                if (x >= 0 && y >= 0 && x < width && (size_t)y * width + x < window.size())
                    found |= window[(size_t)y * width + x] == green;
            }
        inked += found;
    }
    return inked;
}

}  // namespace

// In the shaded view the neutral tool shows the direction circle around the house while
// the pointer is on it, in dark green where the circle projects, and takes it off when the
// pointer leaves. A drag on it from 30 degrees turns the house by the whole degree nearest
// the turn of the arcs under the pointer, and the sun lights the house from its new
// direction; a press outside the circle turns nothing.
TEST_F(GreenhouseProject, ADragOnTheDirectionCircleTurnsTheHouse) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NO_FATAL_FAILURE(shadedViewFromAbove());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Length Direction", "길이 방향").c_str()));
    pumpUntil([] { return modelDirectionDialog != nullptr; }, 3000);
    ASSERT_NE(modelDirectionDialog, nullptr);
    ASSERT_TRUE(typeIntoDialogItem(modelDirectionDialog, directionEditItem, "30"));
    pumpUntil([] { return editedDirection == 30; }, 3000);
    ASSERT_TRUE(clickDialogItem(modelDirectionDialog, itemOk));
    pumpUntil([] { return modelDirection == 30; }, 3000);
    ASSERT_TRUE(clickDialogItem(modelDirectionDialog, itemCancel));
    pumpUntil([] { return modelDirectionDialog == nullptr; }, 3000);
    ASSERT_TRUE(placeDirectionCircle());
    pumpFor(200);
    // Zoomed out by notches of the wheel until the circle stands inside the window.
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    auto circleInWindow = [&] {
        for (int k = 0; k < 32; ++k) {
            const PixelPoint at = circlePixel(k * M_PI / 16, 1.15);
            if (at.x < 2 || at.y < 2 || at.x > client.right - 3 || at.y > client.bottom - 3) return false;
        }
        return true;
    };
    for (int notch = 0; notch < 8 && !circleInWindow(); ++notch) {
        static double scaleBefore;
        scaleBefore = ViewState.mainScale;
        turnWheelInView(client.right / 2, client.bottom / 2, -120);
        pumpUntil([] { return ViewState.mainScale != scaleBefore; }, 3000);
        pumpFor(150);
        ASSERT_TRUE(placeDirectionCircle());
    }
    // The view settles before its pixels are aimed at.
    for (int round = 0; round < 20; ++round) {
        const double before = ViewState.mainScale, x = ViewState.panOffset[0], y = ViewState.panOffset[1];
        pumpFor(300);
        if (before == ViewState.mainScale && x == ViewState.panOffset[0] && y == ViewState.panOffset[1]) break;
    }
    ASSERT_TRUE(placeDirectionCircle());
    ASSERT_TRUE(circleInWindow()) << ViewState.mainScale;
    // The circle's points inside the window, where its pixels are looked for.
    int32_t inWindow = 0;
    for (int k = 0; k < 32; ++k) {
        const PixelPoint at = circlePixel(k * M_PI / 16, 1);
        inWindow += at.x >= 1 && at.y >= 1 && at.x < client.right - 1 && at.y < client.bottom - 1;
    }
    ASSERT_GE(inWindow, 10);
    // An arc of the circle well inside the window, and the one 28 arcs on.
    auto wellInside = [&](int k) {
        const PixelPoint at = circlePixel(arcMiddle(k), 1);
        double a = 0;
        return at.x >= 60 && at.y >= 60 && at.x < client.right - 60 && at.y < client.bottom - 60 && hitDirectionCircle(at, &a);
    };
    int first = 0;
    while (first < 512 && !(wellInside(first) && wellInside(first + 14) && wellInside(first + 28))) ++first;
    ASSERT_LT(first, 512);

    int32_t width = 0;
    const PixelPoint on = circlePixel(arcMiddle(first), 1);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, on.x - 2, on.y));
    pumpFor(50);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, on.x, on.y));
    pumpUntil([] { return directionCircle.shown; }, 3000);
    EXPECT_TRUE(directionCircle.shown);
    // The circle comes with the view's next repaint.
    auto inked = [&](const char* shot) { return circlePointsInked(windowColours(currentViewWindow, shot, &width), width); };
    for (int waited = 0; waited < 3000 && inked("direction-circle-hover") != inWindow; waited += 50) pumpFor(50);
    EXPECT_EQ(inked("direction-circle-hover"), inWindow);
    const PixelPoint off = circlePixel(arcMiddle(first), 0.6);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, off.x, off.y));
    pumpUntil([] { return !directionCircle.shown; }, 3000);
    for (int waited = 0; waited < 3000 && inked("direction-circle-gone") >= 4; waited += 50) pumpFor(50);
    EXPECT_LT(inked("direction-circle-gone"), 4);
    double hitAngle = 0;
    ASSERT_TRUE(hitDirectionCircle(on, &hitAngle));
    EXPECT_NEAR(hitAngle, arcMiddle(first), 1e-9);

    // 14 and 28 arcs of 180/256 degrees: 9.84 and 19.69 degrees, 40 and 50 from 30.
    const PixelPoint from = circlePixel(arcMiddle(first), 1), middle = circlePixel(arcMiddle(first + 14), 1),
                     to = circlePixel(arcMiddle(first + 28), 1);
    // The pointer brought onto the circle, which shows, then dragged along it.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, from.x, from.y));
    pumpFor(200);
    // The release well inside the circle, off it: the drag keeps its last angle on it.
    const PixelPoint inside = circlePixel(arcMiddle(first + 28), 0.6);
    dragInView({from, middle, to, inside});
    pumpFor(200);
    // The turn from the press's own arc to the last one the pointer passed on the circle.
    EXPECT_EQ(modelDirection, 50);
    // One move between the press and the release turns it too.
    {
        const PixelPoint back = circlePixel(arcMiddle(first + 28), 1), on14 = circlePixel(arcMiddle(first + 14), 1);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, back.x, back.y));
        pumpFor(200);
        dragInView({back, on14});
        pumpFor(200);
        EXPECT_EQ(modelDirection, 40);
    }
    const double expected = modelDirection;
    double model[3];
    sunToModel(sunDirection, model);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunLightPosition[k], model[k], 1e-6) << k;
    saveViewImage("direction-circle-turned.png");

    // Outside the circle, or well inside it, the press turns nothing.
    for (double share : {1.1, 0.5}) {
        const PixelPoint outside = circlePixel(arcMiddle(first), share), further = circlePixel(arcMiddle(first + 28), share);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, outside.x, outside.y));
        pumpFor(200);
        dragInView({outside, further});
        pumpFor(200);
        EXPECT_EQ(modelDirection, expected) << share;
    }
}

namespace {

// The window pixel of a dome grid point, of the top for a row of -1, as the OpenGL
// picture projects it.
PixelPoint domePixel(int16_t row, int16_t column) {
    double w[3];
    projectPointToWindowGl(row < 0 ? sunDome.domeTop : sunDome.domeGrid[row][column], w);
    return PixelPoint{(int32_t)std::lround(w[0]), (int32_t)std::lround(w[1])};
}

// The dome's letters S, N, E and W stand on its base ring, each a picture 20 pixels high
// facing out: where a letter's picture has ink the window is dark.
TEST_F(GreenhouseProject, TheSunDomeStandsTheCompassLettersOnItsBaseRing) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    pumpFor(200);
    ASSERT_EQ(DisplayMode, displayShaded);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Light Source Direction", "광원 방향").c_str()));
    ASSERT_TRUE(pumpUntil([] { return glSolids.sunDomeShown != 0; }, 3000));
    // Seen from above at a slant, zoomed out: the whole base ring in the window.
    const double angles[3] = {30, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    keepModelCentreFixedOnScreen();
    fitViewToModel();
    updateScaledViewMatrix();
    redrawGraphicView(0, false, true);
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    for (int notch = 0; notch < 2; ++notch) {
        static double scaleBefore;
        scaleBefore = ViewState.mainScale;
        turnWheelInView(client.right / 2, client.bottom / 2, -120);
        ASSERT_TRUE(pumpUntil([] { return ViewState.mainScale != scaleBefore; }, 3000));
        pumpFor(150);
    }
    pumpFor(300);
    ASSERT_TRUE(sunDome.compassLettersMade);
    int32_t width = 0;
    const std::vector<uint32_t> window = windowColours(currentViewWindow, "sun-dome-compass-letters", &width);
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(window.size() / (size_t)width);
    int32_t lettersSeen = 0;
    for (int16_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(compassLetters[k].letter);
        const int32_t w = compassLetters[k].width;
        // The window's brightness where the picture has ink and where it has none.
        double sum[2] = {0, 0};
        int32_t count[2] = {0, 0};
        for (int32_t y = 0; y < compassLetterHeight; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t ink = sunDome.compassLetterTextures[k][4 * ((size_t)y * w + x)];
                if (ink > 5 && ink < 250) continue;
                double p[3], at[3];
                compassLetterPoint(k, (x + 0.5) / w, (y + 0.5) / compassLetterHeight, p);
                projectPointToWindowGl(p, at);
                const int32_t px = (int32_t)std::lround(at[0]), py = (int32_t)std::lround(at[1]);
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const uint32_t c = window[(size_t)py * width + px];
                sum[ink >= 250] += ((c & 255) + ((c >> 8) & 255) + ((c >> 16) & 255)) / 3.0;
                ++count[ink >= 250];
            }
        if (count[0] < 20 || count[1] < 20) continue;   // edge-on or out of the window in this view
        ++lettersSeen;
        EXPECT_LT(sum[1] / count[1], sum[0] / count[0] - 60) << count[1] << " " << count[0];
    }
    EXPECT_EQ(lettersSeen, 4);
}

// Blue text where the sun's label stands, in the view's window, once the window shows it.
int32_t labelPixelsNow(const char* shot);
int32_t labelPixels(const char* shot) {
    int32_t blue = labelPixelsNow(shot);
    for (int waited = 0; waited < 2000 && blue <= 20; waited += 100) pumpFor(100), blue = labelPixelsNow(shot);
    return blue;
}
int32_t labelPixelsAt(int32_t x, int32_t y, const char* shot);
int32_t labelPixelsNow(const char* shot) { return labelPixelsAt(sunDome.labelAt[0], sunDome.labelAt[1], shot); }
int32_t labelPixelsAt(int32_t x, int32_t y, const char* shot) {
    saveViewImage(shot);
    int32_t width = 0;
    const std::vector<uint32_t> window = windowColours(currentViewWindow, shot, &width);
    int32_t blue = 0;
    for (int32_t py = y - 14; py <= y + 4; ++py)
        for (int32_t px = x + 3; px < x + 120; ++px) {
            if (px < 0 || py < 0 || px >= width || (size_t)py * width + px >= window.size()) continue;
            const uint32_t c = window[(size_t)py * width + px];
            blue += (c & 255) < 110 && ((c >> 8) & 255) < 110 && ((c >> 16) & 255) > 200;
        }
    return blue;
}

// Of 15 points along the sun's arrow (from the dome out 100 pixels along the light, its
// shaft past the dome's rim), those with the arrow's yellow or its shaded dark within two
// pixels.
// The window pixels of the sun's arrow: its tip on the dome and its tail 100 model pixels
// further out along the light.
void sunArrowEnds(double a[3], double b[3]) {
    double u[3];
    greenhouseLightDirection(u);
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    double tip[3], tail[3];
    for (int i = 0; i < 3; ++i) {
        tip[i] = sunDome.domeCentre[i] + sunDome.domeRadius * u[i] / n;
        tail[i] = tip[i] + 100 / ViewState.mainScale * u[i] / n;
    }
    projectPointToWindowGl(tip, a);
    projectPointToWindowGl(tail, b);
}

int32_t arrowPointsShown(const char* shot) {
    saveViewImage(shot);
    int32_t width = 0;
    const std::vector<uint32_t> window = windowColours(currentViewWindow, shot, &width);
    double a[3], b[3];
    sunArrowEnds(a, b);
    int32_t shown = 0;
    for (int k = 0; k < 15; ++k) {
        const double t = 0.25 + 0.05 * k;
        const int32_t x = (int32_t)std::lround(a[0] + t * (b[0] - a[0])), y = (int32_t)std::lround(a[1] + t * (b[1] - a[1]));
        bool found = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int32_t px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= width || (size_t)py * width + px >= window.size()) continue;
                const uint32_t c = window[(size_t)py * width + px];
                const int r = c & 255, g = (c >> 8) & 255, bl = (c >> 16) & 255;
                found |= (r > 110 && g > 110 && bl < 90 && std::abs(r - g) < 50) || (r < 90 && g < 90 && bl < 90);
            }
        shown += found;
    }
    return shown;
}

// Of the highlighted meridian's points of rows 4 to 44, those with its colour within a pixel.
int32_t meridianPointsShown(int16_t column) {
    int32_t shown = 0;
    for (int16_t e = 4; e <= 44; e += 4) {
        const PixelPoint at = domePixel(e, column);
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) found |= getPixelColor(ViewCanvas.dc, at.x + dx, at.y + dy) == rgbColor(204, 204, 255);
        shown += found;
    }
    return shown;
}

}  // namespace

// The dome's presses are the neutral tool's: "Light Source Direction" chosen while an edit
// tool of the house is held releases its button and gives the neutral tool; an edit tool
// started from the definition bar while the dome shows switches the dome and its check off.
TEST_F(GreenhouseProject, TheSunDomeAndTheHousesEditToolsTakeTurns) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NO_FATAL_FAILURE(shadedViewFromAbove());
    WindowRef strip = definitionBarState().toolStrip;
    ASSERT_NE(strip, nullptr);
    auto press = [&](int16_t button, int16_t tool) {
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(strip, button, &r));
        ASSERT_TRUE(simulateClick(strip, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        static int16_t wanted;
        wanted = tool;
        ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == wanted; }, 5000));
    };
    auto checked = [] { return (getMenuEntryState(menuHandles.render, greenhouseLightDirectionItem - 1) & menuEntryChecked) != 0; };
    const std::string graphic = text("Graphic", "그래픽"), direction = text("Light Source Direction", "광원 방향");

    ASSERT_NO_FATAL_FAILURE(press(barGeometryToolButton, toolGreenhouseGeometry));
    ASSERT_TRUE(isToolBarButtonChecked(strip, barGeometryToolButton));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, graphic.c_str(), direction.c_str()));
    ASSERT_TRUE(pumpUntil([] { return glSolids.sunDomeShown != 0; }, 3000));
    EXPECT_TRUE(checked());
    EXPECT_EQ(toolState[wordCurrentTool], toolGreenhouseNeutral);
    EXPECT_FALSE(isToolBarButtonChecked(strip, barGeometryToolButton));
    EXPECT_GT(sunDome.domeRadius, 0);
    saveViewImage("sun-dome-after-edit-tool.png");

    ASSERT_NO_FATAL_FAILURE(press(barSectionToolButton, toolGreenhouseSections));
    EXPECT_EQ(glSolids.sunDomeShown, 0);
    EXPECT_EQ(glSolids.lightDirectionShown, 0);
    EXPECT_FALSE(checked());
    EXPECT_TRUE(isToolBarButtonChecked(strip, barSectionToolButton));
    // Without the dome shown an edit tool leaves the item alone.
    ASSERT_NO_FATAL_FAILURE(press(barJointToolButton, toolGreenhouseJoints));
    EXPECT_EQ(glSolids.sunDomeShown, 0);
    EXPECT_EQ(glSolids.lightDirectionShown, 0);
    EXPECT_FALSE(checked());
}

// "Light Source Direction" shows the sun dome over the house. At 37.5 degrees north at
// the end of June the sun of 9:00 stands 49.22 degrees high, 83.11 east of south: row
// trunc((0.9375 + 49.22) / 1.875) = 26, column trunc((1.40625 + 83.11) / 2.8125) = 30; at
// noon 76.0 high due south: row 41, column 0; at 15:00 west of south: column
// trunc((1.40625 + 276.89) / 2.8125) = 98. The sun's meridian is highlighted and its
// cell labelled in blue; with "Shadow" on the sun's arrow comes in onto it. With the sun
// panel closed a press on the dome puts the sun at the grid point under it: azimuth steps
// 16, 48 and 112 at altitude step 16 label "(SE 45, 30)", "(NE 45, 30)" and "(SW 45, 30)",
// the sun along the point's direction from the centre; a press on the top sets the sun
// vertical, with no cell and no label.
TEST_F(GreenhouseProject, TheSunDomeShowsTheSunsPathAndTakesTheSunWhereItIsPressed) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NO_FATAL_FAILURE(shadedViewFromAbove());
    // Zoomed out two notches: the dome clear of the view's edges and of the axes' corner.
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    for (int notch = 0; notch < 2; ++notch) {
        static double scaleBefore;
        scaleBefore = ViewState.mainScale;
        turnWheelInView(client.right / 2, client.bottom / 2, -120);
        ASSERT_TRUE(pumpUntil([] { return ViewState.mainScale != scaleBefore; }, 3000));
        pumpFor(100);
    }
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "37.5"));
    pumpUntil([] { return siteLatitude == 37.5; }, 3000);
    ASSERT_EQ(sunPeriod, 17);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Light Source Direction", "광원 방향").c_str()));
    ASSERT_TRUE(pumpUntil([] { return glSolids.sunDomeShown != 0; }, 3000));
    // The sun's arrow onto the dome, and with it the label of the sun's place, stands with
    // the ground's shadows.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown && sunDome.labelAt[0] > -900; }, 3000));
    struct Hour {
        int16_t hour, step, row, column;
    };
    const Hour hours[] = {{12, 36, 41, 0}, {9, 27, 26, 30}, {15, 45, 26, 98}};
    for (const Hour& h : hours) {
        SCOPED_TRACE(h.hour);
        // The hour combo's entries by position: "3" stands for 3 A.M. and 3 P.M. alike.
        WindowRef list = getDialogItem(panel, sunHourComboItem);
        for (int attempt = 0; attempt < 3 && getControlSelection(list) != h.hour; ++attempt) {
            activateWindowForInput(panel);
            focusDialogItem(panel, sunHourComboItem);
            pumpFor(30);
            simulateKey(vkHome);
            pumpFor(80);
            for (int k = 0; k < h.hour; ++k) simulateKey(vkDown), pumpFor(40);
            for (int waited = 0; getControlSelection(list) != h.hour && waited < 2000; waited += 50) pumpFor(50);
        }
        static int16_t wanted;
        wanted = h.step;
        ASSERT_TRUE(pumpUntil([] { return sunTimeStep == wanted; }, 3000));
        pumpFor(200);
        EXPECT_EQ(sunDome.sunDomeRow, h.row);
        EXPECT_EQ(sunDome.sunDomeColumn, h.column);
        EXPECT_GE(meridianPointsShown(h.column), 6);
        EXPECT_GT(labelPixels(("sun-dome-path-" + std::to_string(h.hour) + ".png").c_str()), 20);
        // The arrow comes in from the sun onto its place on the dome (outside the house's
        // lines in this view in the morning and afternoon).
        if (h.hour != 12)
            EXPECT_GE(arrowPointsShown(("sun-dome-arrow-" + std::to_string(h.hour) + ".png").c_str()), 11);
    }
    postMessage(panel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return lightSourcePanel == nullptr; }, 3000));
    pumpFor(100);

    // North-west, row 16 lies under the floating definition bar at the view's top left:
    // that step is pressed higher up the dome.
    struct DomePress {
        int16_t row, column;
        const char* label;
    };
    for (const DomePress& press : {DomePress{16, 16, "(SE 45, 30)"}, DomePress{16, 48, "(NE 45, 30)"},
                                   DomePress{32, 80, "(NW 45, 60)"}, DomePress{16, 112, "(SW 45, 30)"}}) {
        const int16_t column = press.column;
        SCOPED_TRACE(column);
        const PixelPoint at = domePixel(press.row, column);
        // The pointer brought there, then pressed, as a user does.
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
        pumpFor(500);   // not a double click
        clickInView(at.x, at.y);
        pumpFor(200);
        EXPECT_EQ(sunDome.sunDomeRow, press.row);
        EXPECT_EQ(sunDome.sunDomeColumn, column) << at.x << " " << at.y;
        const double b = column * 2 * M_PI / 128, a = press.row * M_PI / 96;
        const double site[3] = {std::cos(a) * std::sin(b), std::sin(a), std::cos(a) * std::cos(b)};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunDirection[k], site[k], 1e-6) << k;
        char label[48];
        formatSunPositionLabel(sunDome.sunDomeRow, sunDome.sunDomeColumn, label, sizeof label);
        EXPECT_STREQ(label, press.label);
        EXPECT_GT(labelPixels((std::string("sun-dome-pressed-") + std::to_string(column) + ".png").c_str()), 20);
        EXPECT_GE(meridianPointsShown(column), 6);
    }
    const PixelPoint top = domePixel(-1, 0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, top.x, top.y));
    pumpFor(500);
    clickInView(top.x, top.y);
    pumpFor(200);
    EXPECT_EQ(sunDome.sunDomeRow, -1);
    EXPECT_EQ(sunDome.sunDomeColumn, -1);
    EXPECT_NEAR(sunDirection[1], 1, 1e-6);
    EXPECT_NEAR(std::hypot(sunDirection[0], sunDirection[2]), 0, 1e-6);
    EXPECT_EQ(labelPixelsNow("sun-dome-top.png"), 0);
}

namespace {

// Of 15 points from a quarter to all the way along a window segment, those where two
// pictures of the window differ within two pixels.
int32_t pointsChangedAlong(const std::vector<uint32_t>& one, const std::vector<uint32_t>& other, int32_t width,
                           const double a[2], const double b[2]) {
    int32_t changed = 0;
    for (int k = 0; k < 15; ++k) {
        const double t = 0.25 + 0.05 * k;
        const int32_t x = (int32_t)std::lround(a[0] + t * (b[0] - a[0])), y = (int32_t)std::lround(a[1] + t * (b[1] - a[1]));
        bool found = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int32_t px = x + dx, py = y + dy;
                const size_t at = (size_t)py * width + px;
                if (px < 0 || py < 0 || px >= width || at >= one.size() || at >= other.size()) continue;
                found |= one[at] != other[at];
            }
        changed += found;
    }
    return changed;
}

}  // namespace

// The two light arrows go with the ground's shadows, the dome does not. "Light Source
// Direction" on, the sun of the equator's equinox at 9:00, the roof probed: with "Shadow"
// on the sun's arrow comes in onto the dome and the probe's stands on the roof with its
// cyan line and its angle; a solid display of View > Hide ("3D Solid(Concrete Pedestal)")
// takes both away, "Show All" brings them back, and "Shadow" off takes them away again,
// though "Light Source Direction" and the probe stay. The dome and its sun's meridian show
// throughout; the label of the sun's place goes with the sun's arrow.
TEST_F(GreenhouseProject, TheLightArrowsStandOnlyWithTheShadowsAndTheDomeAlways) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_NO_FATAL_FAILURE(tiltTheViewOverTheHouse());
    // Zoomed out a notch: the dome and the sun's arrow inside the window.
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    static double scaleBefore;
    scaleBefore = ViewState.mainScale;
    turnWheelInView(client.right / 2, client.bottom / 2, -120);
    ASSERT_TRUE(pumpUntil([] { return ViewState.mainScale != scaleBefore; }, 3000));
    // A block of the soil under the ground, for the solid displays.
    const double soilCorner[3] = {-0.5, -1.5, 4};
    ASSERT_NE(brickBlock(soilCorner, 1, memberKindSets[groundSetEntry], memberKindSets[groundSetEntry]), nullptr);
    enableGreenhouseSolidItems();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Light Source Direction", "광원 방향").c_str()));
    ASSERT_TRUE(pumpUntil([] { return glSolids.sunDomeShown && glSolids.lightDirectionShown; }, 3000));
    WindowRef panel = nullptr;
    PixelPoint pressed{};
    ASSERT_NO_FATAL_FAILURE(probeTheRoofUnderTheMorningSun(&panel, &pressed));
    ASSERT_EQ(sunDome.sunDomeRow, 24);
    ASSERT_EQ(sunDome.sunDomeColumn, 32);
    const double probeTail[2] = {glSolids.lightArrowTailPixels[0], glSolids.lightArrowTailPixels[1]};
    const double probeHead[2] = {glSolids.lightArrowHeadPixels[0], glSolids.lightArrowHeadPixels[1]};
    const double s = 100 / ViewState.mainScale;
    const double* p = sunshineEnvelopeProbe().point;
    const double* n = sunshineEnvelopeProbe().normal;
    const double out[3] = {p[0] + 0.75 * s * n[0], p[1] + 0.75 * s * n[1], p[2] + 0.75 * s * n[2]};
    const PixelPoint cyanAt = viewPixelOf(out);

    MenuRef hide = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseHideKorean : menuGreenhouseHide);
    std::vector<std::vector<uint32_t>> pictures;
    int32_t width = 0;
    struct Step {
        const char *what, *english, *korean;
        bool hideMenu, arrows;
        const char* shot;
    } steps[] = {{"Shadow on", nullptr, nullptr, false, true, "light-arrows-with-shadow"},
                 {"a solid display", "3D Solid(Concrete Pedestal)", "3D 솔리드(콘크리트 기초)", true, false,
                  "light-arrows-solid-display"},
                 {"the solid display put away", "Show All", "모두 보이기", true, true, "light-arrows-show-all"},
                 {"Shadow off", "Shadow", "그림자", false, false, "light-arrows-without-shadow"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.english) {
            const bool chosen =
                step.hideMenu ? chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(),
                                                          hide, text(step.english, step.korean).c_str())
                              : chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                                       text(step.english, step.korean).c_str());
            ASSERT_TRUE(chosen);
            static bool wanted;
            wanted = step.arrows;
            // The next frame drawn: each step turns the arrows, and both labels with them.
            ASSERT_TRUE(pumpUntil([] { return (sunDome.labelAt[0] > -900) == wanted && (glSolids.lightArrowLabelAt[0] > -900) == wanted; },
                                  3000));
        }
        EXPECT_EQ(areLightArrowsShown(), step.arrows);
        EXPECT_NE(glSolids.lightDirectionShown, 0);
        EXPECT_NE(sunshineEnvelopeProbe().found, 0);
        // The dome whatever the shadows: the sun's meridian; the label of its place, where
        // the first step wrote it, only with the arrows.
        EXPECT_GE(meridianPointsShown(sunDome.sunDomeColumn), 6);
        static int32_t labelX = -1000, labelY = -1000;
        if (step.arrows && labelX < -900) labelX = sunDome.labelAt[0], labelY = sunDome.labelAt[1];
        ASSERT_GT(labelX, -900);
        if (step.arrows) EXPECT_GT(labelPixels((std::string(step.shot) + "-label").c_str()), 20);
        else EXPECT_EQ(labelPixelsAt(labelX, labelY, (std::string(step.shot) + "-label").c_str()), 0);
        saveViewImage((std::string(step.shot) + ".png").c_str());
        pictures.push_back(windowColours(currentViewWindow, step.shot, &width));
        ASSERT_GT(width, 0);
        bool cyan = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) cyan |= getPixelColor(ViewCanvas.dc, cyanAt.x + dx, cyanAt.y + dy) == rgbColor(0, 255, 255);
        EXPECT_EQ(cyan, step.arrows);
        EXPECT_EQ(glSolids.lightArrowLabelAt[0] > -900, step.arrows) << "the angle written";
    }
    // With the arrows the window is the same before and after the solid display; along both
    // arrows the pictures with them differ from those without. Without them the sun's arrow
    // leaves nothing in the sky, the solid display on or "Shadow" off (the probe's stands
    // over the ground, which the solid display draws as its solids in the plane's place).
    EXPECT_TRUE(pictures[0] == pictures[2]);
    double a[3], b[3];
    sunArrowEnds(a, b);
    EXPECT_EQ(pointsChangedAlong(pictures[1], pictures[3], width, a, b), 0) << "the sun's arrow";
    EXPECT_GE(pointsChangedAlong(pictures[0], pictures[1], width, a, b), 11) << "the sun's arrow";
    EXPECT_GE(pointsChangedAlong(pictures[0], pictures[1], width, probeTail, probeHead), 11) << "the probe's arrow";
}

// Graphic > "Solid Ground Model" > "Display Simple Ground Model" of a house on a solid
// ground 1.5 m deep: seen from the front, the lit box of the ground's colouring (green
// for colouring 11) stands under the ground line down to 1.5 m, with the background below
// it; "Hide Ground Model" takes it away.
TEST_F(GreenhouseProject, TheSimpleGroundModelIsABoxTheGroundsDepthUnderTheGround) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    const double angles[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    // Zoomed out: the ground's depth under the house inside the window.
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    for (int notch = 0; notch < 2; ++notch) {
        static double scaleBefore;
        scaleBefore = ViewState.mainScale;
        turnWheelInView(client.right / 2, client.bottom / 2, -120);
        ASSERT_TRUE(pumpUntil([] { return ViewState.mainScale != scaleBefore; }, 3000));
    }
    const int16_t keptSupport = groundSupportKind;
    const double depth = 1.5;
    groundSupportKind = groundSolidModel;
    greenhouseDefinition.groundBoxMargin = depth;
    updateSolidGroundModelItem();
    ASSERT_EQ(groundType, 11);
    const MenuRef groundMenu = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseGroundModelKorean : menuGreenhouseGroundModel);
    auto choose = [&](const char* english, const char* korean) {
        return chooseSubmenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                         text("Solid Ground Model", "입체 지반 모델").c_str(), groundMenu, text(english, korean).c_str());
    };
    double corners[4][3];
    ASSERT_TRUE(computeGreenhouseFloorCorners(corners));
    const double ground = corners[0][1] + (coordinatesCentred ? ViewState.viewOrigin[1] : 0);
    static PixelPoint inside, below;
    const double in[3] = {0, ground - 0.9 * depth, 1}, under[3] = {0, ground - 1.1 * depth, 1};
    inside = viewPixelOf(in), below = viewPixelOf(under);
    static ColorRef background;
    background = getPixelColor(ViewCanvas.dc, 2, 2);
    ASSERT_EQ(getPixelColor(ViewCanvas.dc, inside.x, inside.y), background);

    ASSERT_TRUE(choose("Display Simple Ground Model", "단순 지반 모델 표시"));
    ASSERT_EQ(greenhouseDefinition.groundModelDisplay, groundModelSimple);
    ASSERT_TRUE(pumpUntil([] { return getPixelColor(ViewCanvas.dc, inside.x, inside.y) != background; }, 3000));
    saveViewImage("greenhouse-simple-ground-model.png");
    uint16_t r = 0, g = 0, b = 0;
    splitColorRef(getPixelColor(ViewCanvas.dc, inside.x, inside.y), &r, &g, &b);
    EXPECT_GT(g, r + 20) << "the green of colouring 11";
    EXPECT_GT(g, b);
    EXPECT_EQ(getPixelColor(ViewCanvas.dc, below.x, below.y), background) << "the box ends the depth down";

    ASSERT_TRUE(choose("Hide Ground Model", "지반 모델 숨기기"));
    EXPECT_TRUE(pumpUntil([] { return getPixelColor(ViewCanvas.dc, inside.x, inside.y) == background; }, 3000));
    groundSupportKind = keptSupport;
    greenhouseDefinition.groundBoxMargin = 0;
    updateSolidGroundModelItem();
}

// The ground marks of a floor 6 m across and 10 m along (frames running toward +z): the
// north arrow a square of half side 0.15 x 10 = 1.5 centred 4 x 1.5 = 6 m in front of the
// first frame, turned by the house's azimuth; the logo 9 m wide and 2.25 m deep from 2.25
// to 4.5 m in front, never turned. The arrow's tip (the texture's bottom edge) points where
// the site's north lies in the model.
TEST(GreenhouseGroundMarks, TheMarksLieInFrontOfTheFirstFrameAndOnlyTheArrowTurns) {
    const double floor[4][3] = {{-3, 0, 0}, {-3, 0, 10}, {3, 0, 10}, {3, 0, 0}};
    struct Case {
        double azimuth;
        double arrow[4][3];
    } const cases[] = {
        {0, {{1.5, 0, -4.5}, {-1.5, 0, -4.5}, {-1.5, 0, -7.5}, {1.5, 0, -7.5}}},
        {90, {{-1.5, 0, -4.5}, {-1.5, 0, -7.5}, {1.5, 0, -7.5}, {1.5, 0, -4.5}}},
        {30, {{1.5 * (0.8660254 - 0.5), 0, -6 + 1.5 * (0.5 + 0.8660254)},
              {1.5 * (-0.8660254 - 0.5), 0, -6 + 1.5 * (-0.5 + 0.8660254)},
              {1.5 * (-0.8660254 + 0.5), 0, -6 + 1.5 * (-0.5 - 0.8660254)},
              {1.5 * (0.8660254 + 0.5), 0, -6 + 1.5 * (0.5 - 0.8660254)}}},
    };
    const double logo[4][3] = {{4.5, 0, -2.25}, {-4.5, 0, -2.25}, {-4.5, 0, -4.5}, {4.5, 0, -4.5}};
    const double kept = modelDirection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuth);
        modelDirection = c.azimuth;
        double quads[2][4][3];
        ASSERT_TRUE(computeGroundMarkCorners(floor, quads));
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(quads[0][k][i], c.arrow[k][i], 1e-6) << "arrow corner " << k << " axis " << i;
                EXPECT_NEAR(quads[1][k][i], logo[k][i], 1e-12) << "logo corner " << k << " axis " << i;
            }
        const double north[3] = {0, 0, -1};
        double toward[3];
        sunToModel(north, toward);
        double tip[3];
        for (int i = 0; i < 3; ++i) tip[i] = (quads[0][2][i] + quads[0][3][i]) / 2 - (i == 2 ? -6 : 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(tip[i] / 1.5, toward[i], 1e-9) << "the tip toward north, axis " << i;
    }
    modelDirection = kept;
    const double flat[4][3] = {{-3, 0, 0}, {-3, 0, 0}, {3, 0, 0}, {3, 0, 0}};
    double quads[2][4][3];
    EXPECT_FALSE(computeGroundMarkCorners(flat, quads)) << "a floor of no length";
}

namespace {

int channel(ColorRef c, int k) { return (int)((c >> (8 * k)) & 255); }

// Each channel of the pixel within two levels of the background darkened by the ground
// colouring's colour (the marks and the ground multiply what lies behind by one less it).
bool isDarkenedByGround(ColorRef pixel, ColorRef background, const float colour[3]) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(channel(pixel, k) - channel(background, k) * (1 - colour[k])) > 2) return false;
    return true;
}

}  // namespace

// Seen from above with "Ground Plane" on, the view zoomed out to hold the marks in front of
// the house: the north arrow's shaft (6 m in front of the first frame on the house's axis)
// darkens the background as the ground does, its paper beside it leaves the background;
// the logo's band holds ink of the colour its blend gives. Turned by 90 degrees the shaft lies across: the old place is
// paper, the new one ink, and the logo's pixels stay as they were.
TEST_F(GreenhouseProject, TheNorthArrowAndTheLogoLieOnTheGroundInFrontOfTheHouse) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_NO_FATAL_FAILURE(showTheGroundPlane());
    const double kept = modelDirection;
    const int16_t keptGround = groundType;
    groundType = 11;
    const float plane[3] = {0.5f, 0.5f, 1.0f};
    modelDirection = 0;
    ViewState.zoom *= 0.3;
    applyZoomFactor();
    updateScaledViewMatrix();
    redrawGreenhouseSceneWithOpenGl();
    pumpFor(50);
    saveViewImage("greenhouse-ground-marks.png");
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    ASSERT_FALSE(isDarkenedByGround(background, background, plane)) << "a background the ground darkens";
    // The shaft 0.3 m behind the centre, the paper 0.9 m beside and behind it.
    EXPECT_TRUE(isDarkenedByGround(pixelAt(0, 0, -5.7), background, plane)) << std::hex << pixelAt(0, 0, -5.7);
    EXPECT_EQ(pixelAt(0.9, 0, -5.1), background) << "paper";
    EXPECT_EQ(pixelAt(0, 0, -8.0), background) << "past the arrow";
    // The logo's band, 9 m by 2.25 m. Under colouring 11 the black logo's ink is black and
    // its paper leaves the background (in the ground's colour its blend would give
    // c + B (1 - c), white over white); under 13 a white background keeps 1 - c + c^2 of
    // itself where there is ink.
    auto logoPixels = [] {
        std::vector<ColorRef> pixels;
        for (double x = -4.4; x < 4.4; x += 0.05)
            for (double z = -4.4; z < -2.3; z += 0.05) pixels.push_back(pixelAt(x, 0, z));
        return pixels;
    };
    const std::vector<ColorRef> olive = logoPixels();
    const auto isBlack = [](ColorRef c) { return channel(c, 0) <= 2 && channel(c, 1) <= 2 && channel(c, 2) <= 2; };
    EXPECT_GT(std::count_if(olive.begin(), olive.end(), isBlack), 20) << "black ink under colouring 11";
    EXPECT_GT(std::count(olive.begin(), olive.end(), background), (long)olive.size() / 2) << "the paper";
    EXPECT_TRUE(std::all_of(olive.begin(), olive.end(), [&](ColorRef c) {
        for (int k = 0; k < 3; ++k)
            if (channel(c, k) > channel(background, k)) return false;
        return true;
    })) << "nothing lighter than the background";
    groundType = 13;
    redrawGreenhouseSceneWithOpenGl();
    saveViewImage("greenhouse-ground-marks-13.png");
    const std::vector<ColorRef> logo = logoPixels();
    const float ground13[3] = {0.2f, 0.3f, 0.5f};
    auto isLogoInk = [&](ColorRef c) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(channel(c, k) - channel(background, k) * (1 - ground13[k] + ground13[k] * ground13[k])) > 2)
                return false;
        return true;
    };
    EXPECT_GT(std::count_if(logo.begin(), logo.end(), isLogoInk), 20) << "the logo's ink";
    EXPECT_TRUE(std::all_of(logo.begin(), logo.end(), [&](ColorRef c) { return c != pixelAt(0, 0, -5.7); }))
        << "no arrow ink in the logo's band";

    modelDirection = 90;
    redrawGreenhouseSceneWithOpenGl();
    pumpFor(50);
    saveViewImage("greenhouse-ground-marks-turned.png");
    EXPECT_EQ(pixelAt(0, 0, -5.7), background) << "the shaft turned away";
    EXPECT_TRUE(isDarkenedByGround(pixelAt(-0.3, 0, -6), background, ground13)) << std::hex << pixelAt(-0.3, 0, -6);
    EXPECT_TRUE(logoPixels() == logo) << "the logo does not turn";
    modelDirection = kept;
    groundType = keptGround;
}

// With a solid display of the Hide menu on, the ground is drawn as the solids in the plane's
// place: over a floor point beside them the background shows, the soil block's top is lit in
// the ground model's colour (no red), the other block red. "Transparency for Soil Ground" leaves the soil out; "Show All" brings the
// plane back.
// Basic Setting's ground page answered "3D solid model", O.K.: the house stands on the box
// of soil hexahedra 1 m deep and 1 m beyond the feet (6 m apart, frames 0 to 10 m). Seen
// from above with the soil's solids shown, the box's top lies where the plane was beside the
// floor and ends at its outline (the solids but the pedestal's shown: "3D Solid(Concrete
// Pedestal)" hides only those); "Fixed" again takes it away.
struct SolidGroundAnswer {
    static inline int16_t radio = groundSolidItem;
    static inline int opened = 0;
    static inline bool typeSoil = false;   // the soil's materials typed on the page too
    static void answer(WindowRef sheet, uint16_t number) {
        if (number != propertySheetTemplate) {
            clickDialogButton(getDialogItem(sheet, itemCancel));
            return;
        }
        ++opened;
        activateWindowForInput(sheet);
        pumpProgramFor(50);
        WindowRef ground = getPropertySheetPage(sheet, 0);
        EXPECT_NE(ground, nullptr);
        if (ground) EXPECT_TRUE(pressDialogItem(ground, radio));
        pumpProgramFor(50);
        if (ground && typeSoil) {
            const std::pair<int16_t, const char*> typed[] = {{groundElasticModulusItem, "60000"}, {groundSecondValueItem, "0.2"},
                                                             {groundCohesionItem, "15000"},       {groundFrictionAngleItem, "32"},
                                                             {groundUnitWeightItem, "18000"}};
            for (const auto& [item, text] : typed) EXPECT_TRUE(typeIntoDialogItem(ground, item, text)) << item;
            pumpProgramFor(50);
        }
        if (radio == groundSolidItem) saveScreenshot(sheet, "greenhouse-ground-page-3d-solid-model");
        clickDialogItem(sheet, itemOk);
    }
};

TEST_F(GreenhouseProject, TheThreeDSolidModelStandsTheHouseOnItsBoxOfSoil) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    const int16_t keptSupport = groundSupportKind;
    auto setGround = [](int16_t radio) {
        SolidGroundAnswer::radio = radio, SolidGroundAnswer::opened = 0;
        setModalDialogObserver(SolidGroundAnswer::answer);
        ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
        ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
        setModalDialogObserver(nullptr);
        ASSERT_EQ(SolidGroundAnswer::opened, 1);
    };
    SolidGroundAnswer::typeSoil = true;
    ASSERT_NO_FATAL_FAILURE(setGround(groundSolidItem));
    SolidGroundAnswer::typeSoil = false;
    ASSERT_EQ(groundSupportKind, groundSolidModel);
    const SolidGroundBox& box = solidGroundBox();
    ASSERT_EQ(box.volumeCount, 9);
    // The soil's set takes the materials typed on the page, as stored.
    const PropertySet* soilSet = memberKindSets[groundSetEntry];
    ASSERT_NE(soilSet, nullptr);
    EXPECT_EQ(soilSet->parameters.modulusX[0], 60000.0);
    EXPECT_EQ(soilSet->parameters.poissonXY[0], 0.2);
    EXPECT_EQ(soilSet->parameters.yieldStress[0], 15000.0);
    EXPECT_EQ(soilSet->parameters.frictionAngle[0], 32.0);
    EXPECT_EQ(soilSet->parameters.unitWeight[0], 18000.0);
    EXPECT_EQ(modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1]->elements[0]->propertySet, soilSet);
    EXPECT_NEAR(box.corners[0][0], -4.0, 1e-9);
    EXPECT_NEAR(box.corners[2][0], 4.0, 1e-9);
    EXPECT_NEAR(box.corners[0][2], -1.0, 1e-9);
    EXPECT_NEAR(box.corners[2][2], 11.0, 1e-9);

    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    const int16_t keptGround = groundType;
    groundType = 11;
    MenuRef hide = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseHideKorean : menuGreenhouseHide);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(), hide,
                                          text("3D Solid(Concrete Pedestal)", "3D 솔리드(콘크리트 기초)").c_str()));
    ASSERT_TRUE(pumpUntil([] { return isSolidDisplayOn(); }, 3000));
    redrawGreenhouseSceneWithOpenGl();
    saveViewImage("greenhouse-3d-solid-model-box.png");
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    // Beside the floor, inside the box: its top in the soil's colour, lit, without red.
    for (const auto& p : {std::array<double, 2>{-3.5, 5}, {3.5, 5}, {0, -0.5}, {0, 10.5}}) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        const ColorRef soil = pixelAt(p[0], 0, p[1]);
        EXPECT_NE(soil, background);
        EXPECT_EQ(red(soil), 0) << std::hex << soil;
        EXPECT_GT(green(soil) + blue(soil), 100) << std::hex << soil;
    }
    // Past the box's outline, nothing.
    for (const auto& p : {std::array<double, 2>{-4.3, 5}, {4.3, 5}, {0, -1.3}, {0, 11.3}})
        EXPECT_EQ(pixelAt(p[0], 0, p[1]), background) << p[0] << ", " << p[1];

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(), hide,
                                          text("Show All", "모두 보이기").c_str()));
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementSolid);
    ASSERT_NO_FATAL_FAILURE(setGround(groundFixedItem));
    EXPECT_EQ(groundSupportKind, groundFixed);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_NE(analysisSettings.activeAnalysisKind, elementSolid) << "the kind the house had before its box";
    EXPECT_NE(analysisSettings.modelClass, modelVolume);
    EXPECT_EQ(greenhouseDefinition.groundBoxMargin, 0.0);
    groundType = keptGround;
    groundSupportKind = keptSupport;
}

namespace {

// The Solver Options dialog answered O.K.; any other dialog cancelled and counted.
int solverOptionsOpened = 0, otherRunDialogs = 0;
void answerSolverOptionsOk(WindowRef dialog, uint16_t number) {
    if (number != greenhouseSolverOptionsTemplate) {
        ++otherRunDialogs;
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    ++solverOptionsOpened;
    EXPECT_TRUE(pressDialogItem(dialog, itemOk));
}

// The house on its box of soil (Basic Setting, "3D solid model", O.K.) saved under a name
// and run by Solve > "Allowable Stress Analysis"; true once solved.
bool solveTheHouseOnItsBox(const std::string& file) {
    std::remove(file.c_str());
    std::snprintf(modelFilePath, sizeof modelFilePath, "%s", file.c_str());
    std::snprintf(modelFileName, sizeof modelFileName, "%s", std::filesystem::path(file).filename().c_str());
    solverOptionsOpened = otherRunDialogs = 0;
    setModalDialogObserver(answerSolverOptionsOk);
    AnsweredMessageBoxes boxes(answerOk);
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Solve", "해석").c_str(),
                                       text("Allowable Stress Analysis", "허용응력 해석").c_str()));
    for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    setModalDialogObserver(nullptr);
    // The run's own closing notice alone: no bad element, no ill-conditioning.
    for (const RecordedBox& box : boxes.boxes())
        if (box.text != "Processing completed successfully.") ADD_FAILURE() << box.text;
    EXPECT_EQ(solverOptionsOpened, 1);
    EXPECT_EQ(otherRunDialogs, 0);
    return analysisSetup.solutionState == statusSolved;
}

// The contour dialog answered O.K. with the item it offers; any other dialog cancelled.
int contourDialogsOpened = 0, otherContourDialogs = 0;
void answerContourDialogOk(WindowRef dialog, uint16_t number) {
    if (number != 650) {
        ++otherContourDialogs;
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    ++contourDialogsOpened;
    saveScreenshot(dialog, "greenhouse-soil-contour-dialog");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The vertical nodal forces the stored run gives at the nodes held vertically, summed.
double summedVerticalReactions(int32_t* held) {
    int32_t count = 0;
    *held = 0;
    if (!loadCurrentResultStep() || !loadResultComponent(resultReactions, 0, 1, evaluateStoredComponent, &count))
        return std::nan("");
    double sum = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (!n->boundarySet || n->boundarySet->dofFree[1] != 0 || n->firstDof < 0) continue;
        const int32_t at = n->firstDof + 1;
        if (at < count) sum += getResultValue(at), ++*held;
    }
    return sum;
}

// The two lowest heights (y) the model's nodes stand at, the lowest first.
void lowestTwoNodeLevels(double levels[2]) {
    levels[0] = levels[1] = 1e300;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double y = modelTables.nodeTable[i]->coordinates[1];
        if (y < levels[0] - 1e-9) levels[1] = levels[0], levels[0] = y;
        else if (y > levels[0] + 1e-9 && y < levels[1] - 1e-9) levels[1] = y;
    }
}

}  // namespace

// The default house set up by Start, on its box of soil, solved from the Solve menu with
// the ground's weight alone (no wind, no dead weight): whatever the mesh, the rollers under
// the box carry its whole weight, rho a V with V = (6 + 2)(10 + 2) 1 m^3, to 1e-6.
TEST_F(GreenhouseProject, TheHouseSolvedOnItsBoxStandsOnTheRollersWithTheWholeWeight) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    const int16_t keptSupport = groundSupportKind;
    const uint8_t keptWind = windLoadOn, keptDead = deadWeightOn;
    windLoadOn = 0, deadWeightOn = 0;
    SolidGroundAnswer::radio = groundSolidItem, SolidGroundAnswer::opened = 0;
    setModalDialogObserver(SolidGroundAnswer::answer);
    ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
    setModalDialogObserver(nullptr);
    ASSERT_EQ(groundSupportKind, groundSolidModel);
    ASSERT_GT(solidGroundBox().volumeCount, 0);
    const PropertySet* soil = memberKindSets[groundSetEntry];
    ASSERT_NE(soil, nullptr);
    ASSERT_EQ(attributeSetTables.loadSetCount, 1) << "the ground's weight alone";
    const LoadSet* weight = attributeSetTables.loadSetTable[0];
    ASSERT_EQ(weight->loadKind, loadBodyForce);
    const double W = std::fabs(weight->values[0]) * propertyMassDensity(soil) * (6 + 2) * (10 + 2) * 1.0;
    ASSERT_GT(W, 0);

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(solveTheHouseOnItsBox(testSettingsFolder() + "/house-on-its-box.mtr"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("solve_seconds", std::to_string(seconds));
    std::printf("the house on its box solved in %.1f s\n", seconds);
    int32_t held = 0;
    const double sum = summedVerticalReactions(&held);
    EXPECT_EQ(held, 25 * 101) << "the bottom's nodes";
    // The run stores K u at a held DOF, which leaves out the load put on it: an eight-node
    // brick takes an eighth of its weight at each corner, so the bottom nodes took half the
    // bottom layer's, rho a 8 12 t. The rollers' own forces are those and the stored ones.
    double levels[2];
    lowestTwoNodeLevels(levels);
    ASSERT_NEAR(levels[0], -1.0, 1e-9);
    const double onTheRollers = W * (levels[1] - levels[0]) / 2;
    EXPECT_NEAR(sum + onTheRollers, W, 1e-6 * W) << sum << " + " << onTheRollers;
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-house-solved-on-its-box.png").c_str());

    // 3D Data > "Contour(Soil Ground)..." confirmed: the contours are drawn and the light
    // items open. The box on rollers under its own weight is a column in one dimension
    // (the house, unloaded, only rides down on it): every stress is a function of depth
    // alone, so seen from behind the box's back face shows level bands, one colour along x
    // at a depth, other colours near the top and near the bottom.
    contourDialogsOpened = otherContourDialogs = 0;
    setModalDialogObserver(answerContourDialogOk);
    {
        AnsweredMessageBoxes notices(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("3D Data", "3D 데이터").c_str(),
                                           text("Contour(Soil Ground)...", "등고선도(지반)...").c_str()));
        pumpUntil([] { return DisplayMode == displayContours; }, 10000);
        for (const RecordedBox& box : notices.boxes()) ADD_FAILURE() << box.text;
    }
    setModalDialogObserver(nullptr);
    EXPECT_EQ(contourDialogsOpened, 1);
    EXPECT_EQ(otherContourDialogs, 0);
    ASSERT_EQ(DisplayMode, displayContours);
    EXPECT_EQ(ContourSettings.greenhouseContourDomain, greenhouseContourSoilGround);
    MenuRef graphic = getMenuById(greenhouseKoreanTexts ? menuGreenhouseGraphicKorean : menuGreenhouseGraphic);
    for (int32_t item : {17, 18})
        EXPECT_FALSE(getMenuEntryState(graphic, item) & (menuEntryGrayed | menuEntryDisabled)) << "light item " << item;
    const double nearer[3] = {0, -0.5, 30}, farther[3] = {0, -0.5, 0};
    ASSERT_TRUE(lookAlongFitted(nearer, farther, {0.0, 180.0}));
    redrawGraphicView(-1, true, true);
    pumpFor(200);
    saveViewImage("greenhouse-soil-contour-from-behind.png");
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    for (double y : {-0.15, -0.5, -0.85}) {
        SCOPED_TRACE(testing::Message() << "depth " << -y);
        const ColorRef band = pixelAt(0, y, 11);
        EXPECT_NE(band, background);
        for (double x : {-3.5, -2.0, 1.5, 3.5}) EXPECT_EQ(pixelAt(x, y, 11), band) << x << std::hex << " " << band;
    }
    EXPECT_NE(pixelAt(0, -0.15, 11), pixelAt(0, -0.85, 11)) << "the stresses grow with depth";
    // The contoured value at the nodes down the back face's middle: the normal stress
    // across, sigma_x = nu / (1 - nu) rho a y in the column (y < 0 below the surface). An
    // element's value is the column's somewhere inside it, so a node's lies
    // between the column's at the top of the layer above and at the bottom of the one below.
    std::vector<const Node*> line;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (std::fabs(n->coordinates[0]) < 1e-9 && std::fabs(n->coordinates[2] - 11) < 1e-9) line.push_back(n);
    }
    std::sort(line.begin(), line.end(), [](const Node* a, const Node* b) { return a->coordinates[1] > b->coordinates[1]; });
    ASSERT_EQ(line.size(), 12u) << "the box's levels";
    const double nu = soil->parameters.poissonXY[0], slope = nu / (1 - nu) * W / 96;
    double above = 1e300;
    for (size_t k = 0; k < line.size(); ++k) {
        const double y = line[k]->coordinates[1];
        const double top = k > 0 ? line[k - 1]->coordinates[1] : y;
        const double bottom = k + 1 < line.size() ? line[k + 1]->coordinates[1] : y;
        double v[6];
        ASSERT_EQ(contourValuesAtNode(line[k], v, 6), 1);
        EXPECT_LT(v[0], slope * top) << "y = " << y;
        EXPECT_GT(v[0], slope * bottom) << "y = " << y;
        EXPECT_LT(v[0], above) << "more compressed with depth, y = " << y;
        above = v[0];
    }
    // No other solid than the soil: "Contour(All)..." draws the same picture.
    const ColorRef soilBands[2] = {pixelAt(0, -0.15, 11), pixelAt(2, -0.85, 11)};
    setModalDialogObserver(answerContourDialogOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("3D Data", "3D 데이터").c_str(),
                                       text("Contour(All)...", "등고선도(전체)...").c_str()));
    ASSERT_TRUE(pumpUntil([] { return contourDialogsOpened == 2; }, 10000));
    setModalDialogObserver(nullptr);
    EXPECT_EQ(ContourSettings.greenhouseContourDomain, greenhouseContourAll);
    ASSERT_TRUE(lookAlongFitted(nearer, farther, {0.0, 180.0}));
    redrawGraphicView(-1, true, true);
    pumpFor(200);
    EXPECT_EQ(pixelAt(0, -0.15, 11), soilBands[0]);
    EXPECT_EQ(pixelAt(2, -0.85, 11), soilBands[1]);

    // 3D Data > "Mohr Circle" opens on the soil; a click on the back face half-way down
    // picks a point of the column: no shear, the vertical stress rho a y and the two across
    // nu / (1 - nu) of it, each within the column's over the layers beside the point.
    {
        AnsweredMessageBoxes notices(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("3D Data", "3D 데이터").c_str(),
                                           text("Mohr Circle", "모어 원").c_str()));
        pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000);
        for (const RecordedBox& box : notices.boxes()) ADD_FAILURE() << box.text;
    }
    ASSERT_NE(mohrCircleWindow, nullptr);
    const double half[3] = {0.5, -0.5, 11};
    double at[3];
    projectPointToScreen(half, at, 3);
    ASSERT_TRUE(simulateClick(currentViewWindow, (int32_t)std::floor(at[0]), (int32_t)std::floor(at[1])));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
    pumpFor(100);
    saveWindowImage(mohrCircleWindow, testArtifactPath("greenhouse-soil-mohr-circle.png").c_str());
    const double* st = mohrCircleState().pointStress;
    const double sign = pickedStressPoint().compressionPositive ? -1 : 1;
    std::array<double, 3> normal = {sign * st[0], sign * st[1], sign * st[2]};
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(st[k], 0, 1e-4 * W / 96) << "shear " << k;
    const std::vector<const Node*>::iterator level =
        std::find_if(line.begin(), line.end(), [](const Node* n) { return std::fabs(n->coordinates[1] + 0.5) < 1e-9; });
    ASSERT_TRUE(level != line.end() && level != line.begin() && level + 1 != line.end());
    const double top = W / 96 * (*(level - 1))->coordinates[1], bottom = W / 96 * (*(level + 1))->coordinates[1];
    EXPECT_LT(normal[1], top) << "vertical";
    EXPECT_GT(normal[1], bottom) << "vertical";
    for (int k : {0, 2}) {
        EXPECT_LT(normal[k], nu / (1 - nu) * top) << k;
        EXPECT_GT(normal[k], nu / (1 - nu) * bottom) << k;
    }
    // Laid out as a solid point, (x, y, z, xy, yz, zx): the column's uniaxial strain gives
    // sigma_x = sigma_z = k sigma_y, k = nu / (1 - nu), and the point's largest circle the
    // radius (1 - k) / 2 |sigma_y|. Within 1 %: the meshed box departs from the column by
    // about 1e-3 (shears of 1e-5 of sigma_y). Laid out as a plane point, the stored sigma_z
    // would be taken for tau_xy, and the circle be sqrt(((1 - k) / 2)^2 + k^2) |sigma_y|.
    const double k = nu / (1 - nu);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementSolid);
    EXPECT_EQ(mohrCircleState().componentCount, 6);
    EXPECT_NEAR(normal[0], k * normal[1], 1e-2 * std::fabs(k * normal[1]));
    EXPECT_NEAR(normal[2], k * normal[1], 1e-2 * std::fabs(k * normal[1]));
    double principal[3];
    computeSolidPrincipalStresses(st, principal);
    EXPECT_NEAR((principal[0] - principal[2]) / 2, (1 - k) / 2 * std::fabs(normal[1]), 1e-2 * (1 - k) / 2 * std::fabs(normal[1]));

    // 3D Data > "Yield Surface" on the same point: the mean stress p = (1 + 2k) / 3 sigma_y
    // and the deviator q = (1 - k) |sigma_y| of the column, so q / p = 3 (1 - k) / (1 + 2k).
    {
        AnsweredMessageBoxes notices(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("3D Data", "3D 데이터").c_str(),
                                           text("Yield Surface", "항복면").c_str()));
        pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000);
        for (const RecordedBox& box : notices.boxes()) ADD_FAILURE() << box.text;
    }
    ASSERT_NE(yieldSurfaceWindow, nullptr);
    EXPECT_EQ(yieldSurfaceView().componentCount, 6);
    pumpFor(60);
    projectPointToScreen(half, at, 3);
    ASSERT_TRUE(simulateClick(currentViewWindow, (int32_t)std::floor(at[0]), (int32_t)std::floor(at[1])));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
    pumpFor(100);
    saveWindowImage(yieldSurfaceWindow, testArtifactPath("greenhouse-soil-yield-surface.png").c_str());
    const YieldSurfaceView& yield = yieldSurfaceView();
    const double p = (pickedStressPoint().compressionPositive ? -1 : 1) * yield.pointMean;
    EXPECT_LT(p, (1 + 2 * k) / 3 * top);
    EXPECT_GT(p, (1 + 2 * k) / 3 * bottom);
    EXPECT_NEAR(yield.pointDeviator / -p, 3 * (1 - k) / (1 + 2 * k), 1e-2 * 3 * (1 - k) / (1 + 2 * k));
    closeYieldSurfaceWindow(0);
    pumpFor(30);
    windLoadOn = keptWind, deadWeightOn = keptDead;
    groundSupportKind = keptSupport;
    modelFileState.modelModifiedFlag = 0;
}

// Basic Setting's ground page by clicks: "3D solid model", the underground rafters, the
// concrete pedestal and its section; O.K. remakes the house.
void answerPedestalPage(WindowRef sheet, uint16_t number) {
    if (number != propertySheetTemplate) {
        clickDialogButton(getDialogItem(sheet, itemCancel));
        return;
    }
    ++SolidGroundAnswer::opened;
    activateWindowForInput(sheet);
    pumpProgramFor(50);
    WindowRef ground = getPropertySheetPage(sheet, 0);
    EXPECT_NE(ground, nullptr);
    if (!ground) return;
    for (int16_t item : {groundSolidItem, undergroundWithItem, pedestalCheckItem, pedestalSquareItem}) {
        EXPECT_TRUE(pressDialogItem(ground, item)) << item;
        pumpProgramFor(30);
    }
    saveScreenshot(sheet, "greenhouse-ground-page-concrete-pedestal");
    clickDialogItem(sheet, itemOk);
}

// The default house with its underground rafters on its box, each of its 22 rafter feet in
// a square concrete pedestal. Seen from above, View > Hide "3D Solid(Soil Ground)" leaves
// the pedestals alone, red (a solid not of the soil) about each foot, nothing around them;
// "3D Solid(Concrete Pedestal)" leaves the soil, its colour down the pedestals' holes. Solved
// from the Solve menu under the weight of soil and pedestals alone, the rollers under the box
// carry it all: a sum of rho a V over the hexahedra of each set.
TEST_F(GreenhouseProject, TheUndergroundPartsStandInConcretePedestalsInTheSoil) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    const int16_t keptSupport = groundSupportKind;
    const uint8_t keptWind = windLoadOn, keptDead = deadWeightOn;
    windLoadOn = 0, deadWeightOn = 0;
    SolidGroundAnswer::opened = 0;
    setModalDialogObserver(answerPedestalPage);
    ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
    setModalDialogObserver(nullptr);
    ASSERT_EQ(SolidGroundAnswer::opened, 1);
    ASSERT_EQ(groundSupportKind, groundSolidModel);
    ASSERT_TRUE(greenhouseDefinition.concretePedestalOn);
    ASSERT_FALSE(greenhouseDefinition.pedestalCircular);
    const SolidGroundBox& box = solidGroundBox();
    ASSERT_EQ(box.volumeCount, 9);
    ASSERT_EQ(box.pedestalCount, 22);

    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    const int16_t keptGround = groundType;
    groundType = 11;
    MenuRef hide = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseHideKorean : menuGreenhouseHide);
    auto hideSolids = [&](const char* english, const char* korean) {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(),
                                              hide, text(english, korean).c_str()));
        ASSERT_TRUE(pumpUntil([] { return isSolidDisplayOn(); }, 3000));
        redrawGreenhouseSceneWithOpenGl();
    };
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    ASSERT_NO_FATAL_FAILURE(hideSolids("3D Solid(Soil Ground)", "3D 솔리드(지반)"));
    saveViewImage("greenhouse-concrete-pedestals.png");
    for (const double x : {-3.0, 3.0})
        for (const double z : {0.0, 5.0, 10.0}) {
            SCOPED_TRACE(testing::Message() << "foot at " << x << ", " << z);
            const ColorRef pedestal = pixelAt(x + 0.05, 0, z + 0.05);
            EXPECT_GT(red(pedestal), 100) << std::hex << pedestal;
            EXPECT_EQ(pixelAt(x + 0.4, 0, z + 0.4), background);
        }
    ASSERT_NO_FATAL_FAILURE(hideSolids("3D Solid(Concrete Pedestal)", "3D 솔리드(콘크리트 기초)"));
    saveViewImage("greenhouse-soil-without-pedestals.png");
    for (const double x : {-3.0, 3.0})
        for (const double z : {0.0, 5.0, 10.0}) {
            SCOPED_TRACE(testing::Message() << "foot at " << x << ", " << z);
            const ColorRef hole = pixelAt(x + 0.05, 0, z + 0.05), soil = pixelAt(x + 0.4, 0, z + 0.4);
            EXPECT_EQ(red(hole), 0) << std::hex << hole;
            EXPECT_NE(hole, background);
            EXPECT_EQ(red(soil), 0) << std::hex << soil;
            EXPECT_NE(soil, background);
        }
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(), hide,
                                          text("Show All", "모두 보이기").c_str()));
    groundType = keptGround;

    const PropertySet* soil = memberKindSets[groundSetEntry];
    const PropertySet* concrete = memberKindSets[pedestalSetEntry];
    ASSERT_EQ(attributeSetTables.loadSetCount, 1) << "the ground's weight alone";
    const double a = std::fabs(attributeSetTables.loadSetTable[0]->values[0]);
    double W = 0, soilVolume = 0;
    for (int32_t v = modelTables.volumeMeshCount - box.volumeCount - box.pedestalCount; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const double V = solid_measures::volumeOf(mesh->elements[e]);
            const bool ofSoil = mesh->elements[e]->propertySet == soil;
            ASSERT_TRUE(ofSoil || mesh->elements[e]->propertySet == concrete);
            W += a * propertyMassDensity(ofSoil ? soil : concrete) * V;
            soilVolume += ofSoil ? V : 0;
        }
    }
    EXPECT_LT(soilVolume, 96.0);
    ASSERT_TRUE(solveTheHouseOnItsBox(testSettingsFolder() + "/house-on-its-pedestals.mtr"));
    int32_t held = 0;
    const double sum = summedVerticalReactions(&held);
    EXPECT_EQ(held, 25 * 101) << "the bottom's nodes";
    // The bottom layer is soil: half its weight went straight onto the rollers' nodes.
    double levels[2];
    lowestTwoNodeLevels(levels);
    const double onTheRollers = a * propertyMassDensity(soil) * 96.0 * (levels[1] - levels[0]) / 2;
    EXPECT_NEAR(sum + onTheRollers, W, 1e-6 * W) << sum << " + " << onTheRollers;
    windLoadOn = keptWind, deadWeightOn = keptDead;
    groundSupportKind = keptSupport;
    modelFileState.modelModifiedFlag = 0;
}

// Hinged feet stand the default house on underground rafters 0.5 m deep. At 9:00 at the
// equinox at 37.5 degrees north the sun stands 45 degrees east of south at sin A = cos 37.5
// cos 45, L = (sin 45, cos 37.5 cos 45, sin 37.5 cos 45), and a point at height y throws its
// shadow to (x - y Lx / Ly, z - y Lz / Ly); an underground rafter, below the ground, would
// throw its shadow the other way, toward the sun, into the floor from the left foot. Seen
// from above with "Shadow" on, the floor there stays white while the fifth frame's right
// wall throws its 0.8 grey shadow. The underground part carries the wall's line on down.
TEST_F(GreenhouseProject, TheUndergroundRaftersCastNoShadowOnTheGround) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    const int16_t keptSupport = groundSupportKind;
    SolidGroundAnswer::radio = groundHingedItem, SolidGroundAnswer::opened = 0;
    setModalDialogObserver(SolidGroundAnswer::answer);
    ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
    setModalDialogObserver(nullptr);
    SolidGroundAnswer::radio = groundSolidItem;
    ASSERT_EQ(SolidGroundAnswer::opened, 1);
    ASSERT_EQ(groundSupportKind, groundHinged);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_GE(f.leftUndergroundList, 0);
    ASSERT_GT(f.frameMemberCounts[f.leftUndergroundList], 5);
    const Curve* part = f.frameMembers[f.leftUndergroundList][5];
    const double depth = 0.5, lean = (baseWidth - crestWidth) / 2 / sideHeight;
    double low = 0;
    for (int16_t n = 0; n < part->nodeCount; ++n) {
        EXPECT_NEAR(part->nodes[n]->coordinates[0], -baseWidth / 2 + lean * part->nodes[n]->coordinates[1], 1e-9);
        EXPECT_NEAR(part->nodes[n]->coordinates[2], 5.0, 1e-9);
        low = std::fmin(low, part->nodes[n]->coordinates[1]);
    }
    ASSERT_NEAR(low, -depth, 1e-9);

    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLightSourcePanel(&panel));
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "37.5"));
    ASSERT_TRUE(pumpUntil([] { return siteLatitude == 37.5; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, text("March", "3월").c_str()));
    ASSERT_TRUE(pumpUntil([] { return sunPeriod == 8; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunHourComboItem, "9"));
    ASSERT_TRUE(pumpUntil([] { return sunTimeStep == 27; }, 3000));
    const double phi = 37.5 * M_PI / 180, h = M_PI / 4;
    const double sun[3] = {std::sin(h), std::cos(phi) * std::cos(h), std::sin(phi) * std::cos(h)};
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(sunLightPosition[k], sun[k], 1e-4) << k;
    const double a = sun[0] / sun[1], b = sun[2] / sun[1];

    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(), text("Shadow", "그림자").c_str()));
    ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));
    pumpFor(150);
    saveViewImage("greenhouse-underground-rafters-no-shadow.png");

    // The darkest of the pixel holding the point and its eight neighbours.
    auto darkest = [](double x, double z) {
        const double p[3] = {x, 0, z};
        double s[3];
        projectPointToScreen(p, s, 3);
        int least = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const ColorRef c = getPixelColor(ViewCanvas.dc, (int32_t)std::floor(s[0]) + dx, (int32_t)std::floor(s[1]) + dy);
                least = std::min({least, red(c), green(c), blue(c)});
            }
        return least;
    };
    // The underground part 0.4 m down and the right wall 0.6 m up, both of frame 5; no
    // purlin lies over either seen from above, nor does its shadow line lie near.
    const struct {
        const char* what;
        double y;
        int grey;
    } points[] = {{"where the underground part's shadow would lie", -0.4, 255}, {"the right wall's shadow", 0.6, 204}};
    for (const auto& point : points) {
        const double y = point.y, member = y < 0 ? -baseWidth / 2 + lean * y : baseWidth / 2 - lean * y;
        const double x = member - y * a, z = 5 - y * b;
        for (const Point2& q : leftPurlinPlaces())
            for (double px : {q.x, -q.x}) {
                ASSERT_GT(std::fabs(x - (px - q.y * a)), 0.1) << point.what;
                ASSERT_GT(std::fabs(x - px), 0.1) << point.what;
            }
        EXPECT_NEAR(darkest(x, z), point.grey, 3) << point.what;
    }
    groundSupportKind = keptSupport;
    modelFileState.modelModifiedFlag = 0;
}

// The default house with a 2.0 x 1.2 front entrance stood on the solid ground (Basic
// Setting, "3D solid model", O.K.): the posts' feet are nodes of the box's hexahedra, each
// at the corner of a cell, on the ground's free surface.
TEST_F(GreenhouseProject, AnEntranceOnTheSolidGroundStandsOnNodesOfTheBox) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    const int16_t keptSupport = groundSupportKind;
    const GreenhouseDefinition keptDefinition = greenhouseDefinition;
    greenhouseDefinition.entranceKind = 1, greenhouseDefinition.entranceWidth[0] = 2.0;
    greenhouseDefinition.entranceHeight[0] = 1.2;
    SolidGroundAnswer::radio = groundSolidItem, SolidGroundAnswer::opened = 0;
    setModalDialogObserver(SolidGroundAnswer::answer);
    ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
    setModalDialogObserver(nullptr);
    ASSERT_EQ(groundSupportKind, groundSolidModel);
    const SolidGroundBox& box = solidGroundBox();
    ASSERT_EQ(box.volumeCount, 5 * 3) << "a slot across the box at each post";
    std::unordered_set<const Node*> corners;
    for (int32_t v = modelTables.volumeMeshCount - box.volumeCount; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* cell = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < cell->elementCount; ++e)
            for (int q = 0; q < cell->elements[e]->nodeCount; ++q) corners.insert(cell->elements[e]->nodes[q]);
    }
    const std::vector<Curve*>& gate = greenhouseFrames.secondary.endWallSlots[0];
    ASSERT_EQ(gate.size(), 10u);
    for (int16_t post : {entranceLeftPost, entranceRightPost}) {
        const Node* foot = gate[(size_t)post]->nodes[0];
        EXPECT_TRUE(corners.count(foot)) << "post " << post << " stands beside the box";
        EXPECT_EQ(foot->boundarySet, nullptr);
    }
    redrawGraphicView(-1, true, true);
    pumpFor(100);
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-entrance-on-the-solid-ground.png").c_str());
    greenhouseDefinition = keptDefinition;
    groundSupportKind = keptSupport;
    modelFileState.modelModifiedFlag = 0;
}

// The default house with a 2.0 x 1.2 front entrance on ground springs (Basic Setting,
// "Spring model", O.K.), solved from the Solve menu under its dead weight alone: the
// springs weigh nothing and their far ends are the only held nodes, so those carry the
// whole weight of the steel, the sum of a rho A L over the members, to 1e-6; the posts,
// which have no underground part, press on the bearing springs under their feet.
TEST_F(GreenhouseProject, AHouseOnGroundSpringsSolvedCarriesItsWholeWeightOnThemWithItsEntrance) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    const int16_t keptSupport = groundSupportKind;
    const uint8_t keptWind = windLoadOn, keptDead = deadWeightOn, keptSnow = snowLoadOn;
    const GreenhouseDefinition keptDefinition = greenhouseDefinition;
    windLoadOn = 0, snowLoadOn = 0, deadWeightOn = 1;
    greenhouseDefinition.entranceKind = 1, greenhouseDefinition.entranceWidth[0] = 2.0;
    greenhouseDefinition.entranceHeight[0] = 1.2;
    SolidGroundAnswer::radio = groundSpringsItem, SolidGroundAnswer::opened = 0;
    setModalDialogObserver(SolidGroundAnswer::answer);
    ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
    setModalDialogObserver(nullptr);
    ASSERT_EQ(groundSupportKind, groundSprings);
    const GroundSpringModel& springs = groundSpringModel();
    ASSERT_FALSE(springs.springs.empty());
    ASSERT_EQ(attributeSetTables.loadSetCount, 1) << "the dead weight alone";
    const LoadSet* weight = attributeSetTables.loadSetTable[0];
    ASSERT_EQ(weight->loadKind, loadBodyForce);
    double W = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        for (int16_t e = 0; e < c->lineElementCount; ++e) {
            const Element* el = c->lineElements[e];
            if (!el->propertySet || el->propertySet->elementType != elementFrame3d) continue;
            const double* a = el->nodes[0]->coordinates;
            const double* b = el->nodes[1]->coordinates;
            W += std::fabs(weight->values[0]) * propertyMassDensity(el->propertySet) *
                 el->propertySet->parameters.sectionArea[0] * std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        }
    }
    ASSERT_GT(W, 0);
    // With the boundary display on, each post's foot shows its springs' strokes.
    const std::vector<Curve*>& posts = greenhouseFrames.secondary.endWallSlots[0];
    ASSERT_EQ(posts.size(), 10u);
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    auto drawnNearPosts = [&] {
        int32_t count = 0;
        for (int16_t post : {entranceLeftPost, entranceRightPost}) {
            int32_t w[2];
            projectPointToWindow(posts[(size_t)post]->nodes[0]->coordinates, w);
            for (int32_t y = w[1] - 12; y <= w[1] + 12; ++y)
                for (int32_t x = w[0] - 12; x <= w[0] + 12; ++x) count += getPixelColor(ViewCanvas.dc, x, y) != background;
        }
        return count;
    };
    redrawGraphicView(-1, false, false);
    const int32_t bare = drawnNearPosts();
    const uint8_t keptShown = viewSwitches[viewSwitchBoundaryConditions];
    viewSwitches[viewSwitchBoundaryConditions] = 1;
    redrawGraphicView(-1, false, false);
    saveViewImage("greenhouse-ground-springs.png");
    EXPECT_GT(drawnNearPosts(), bare + 2 * 10) << "three dashed strokes under each foot";
    viewSwitches[viewSwitchBoundaryConditions] = keptShown;
    redrawGraphicView(-1, false, false);
    ASSERT_TRUE(solveTheHouseOnItsBox(testSettingsFolder() + "/house-on-springs.mtr"));
    int32_t held = 0;
    const double sum = summedVerticalReactions(&held);
    EXPECT_EQ(held, (int32_t)springs.springs.size()) << "the springs' far ends";
    EXPECT_NEAR(sum, W, 1e-6 * W);
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(resultReactions, 0, 1, evaluateStoredComponent, &count));
    const std::vector<Curve*>& gate = greenhouseFrames.secondary.endWallSlots[0];
    ASSERT_EQ(gate.size(), 10u);
    for (int16_t post : {entranceLeftPost, entranceRightPost}) {
        const Node* foot = gate[(size_t)post]->nodes[0];
        const Curve* bearing = nullptr;
        for (const Curve* s : springs.springs)
            if (s->nodes[0] == foot && s->lineElements[0]->propertySet == springs.families[rafterSprings].vertical) bearing = s;
        ASSERT_NE(bearing, nullptr) << "post " << post << " stands on nothing";
        const Node* far = bearing->nodes[1];
        ASSERT_GE(far->firstDof, 0);
        ASSERT_LT(far->firstDof + 1, count);
        EXPECT_GT(getResultValue(far->firstDof + 1), 0.0) << "post " << post << " presses on its spring";
    }
    // Through the nodes' links: each spring's force is k = E A / L times its stretch along
    // it, (u_far - u_node) . d with the far end held, and its held end takes N d. The
    // links' vertical shares carry the whole weight.
    std::vector<double> reactions(count);
    for (int32_t i = 0; i < count; ++i) reactions[(size_t)i] = getResultValue(i);
    int32_t moved = 0;
    ASSERT_TRUE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &moved));
    double carried = 0, largest = 0;
    size_t linkedSprings = 0;
    for (const NodeSpringLinks& l : springs.nodeLinks)
        for (const Element* e : l.links) {
            if (!e) continue;
            ++linkedSprings;
            const Node *near = e->nodes[0], *far = e->nodes[1];
            ASSERT_EQ(near, l.node);
            ASSERT_LT(near->firstDof + 2, moved);
            double d[3];
            for (int k = 0; k < 3; ++k) d[k] = far->coordinates[k] - near->coordinates[k];
            const double length = std::hypot(d[0], d[1], d[2]);
            double stretch = 0;
            for (int k = 0; k < 3; ++k) d[k] /= length, stretch -= getResultValue(near->firstDof + k) * d[k];
            const PropertyParameters& p = e->propertySet->parameters;
            const double N = p.modulusX[0] * p.sectionArea[0] / length * stretch;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(reactions[(size_t)(far->firstDof + k)], N * d[k], 1e-6 * W) << "spring " << linkedSprings;
            carried += N * d[1];
            largest = std::fmax(largest, std::fabs(N));
        }
    EXPECT_EQ(linkedSprings, springs.springs.size());
    EXPECT_GT(largest, 0.0);
    EXPECT_NEAR(carried, W, 1e-6 * W) << "the weight on the linked springs";
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-house-solved-on-springs.png").c_str());
    greenhouseDefinition = keptDefinition;
    windLoadOn = keptWind, deadWeightOn = keptDead, snowLoadOn = keptSnow;
    groundSupportKind = keptSupport;
    modelFileState.modelModifiedFlag = 0;
}

TEST_F(GreenhouseProject, ASolidDisplayDrawsTheSolidGroundModelInsteadOfThePlane) {
    ASSERT_NO_FATAL_FAILURE(setUpHouse(Road::newProject));
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(lookDownOnTheHouse());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, text("Graphic", "그래픽").c_str(),
                                       text("Shaded Image(Frame)", "음영 이미지(프레임)(S)").c_str()));
    ASSERT_NO_FATAL_FAILURE(showTheGroundPlane());
    const int16_t keptGround = groundType;
    groundType = 11;
    const double x = (leftRoofNode(1).x + leftRoofNode(2).x) / 2;
    const double soilCorner[3] = {x - 1, -1, 2}, otherCorner[3] = {x - 1, -1, 4};
    brickBlock(soilCorner, 2, memberKindSets[groundSetEntry], memberKindSets[groundSetEntry]);
    brickBlock(otherCorner, 2, memberKindSets[rafterSetEntry], memberKindSets[rafterSetEntry]);
    enableGreenhouseSolidItems();
    MenuRef hide = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseHideKorean : menuGreenhouseHide);
    auto choose = [&](const char* english, const char* korean) {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, text("View", "보기").c_str(), text("Hide", "숨기기").c_str(),
                                              hide, text(english, korean).c_str()));
        pumpFor(100);
        redrawGreenhouseSceneWithOpenGl();
    };
    redrawGreenhouseSceneWithOpenGl();
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const ColorRef ground = pixelAt(x, 0, 6.5);
    ASSERT_NE(ground, background);

    ASSERT_NO_FATAL_FAILURE(choose("3D Solid(Concrete Pedestal)", "3D 솔리드(콘크리트 기초)"));
    ASSERT_TRUE(isSolidDisplayOn());
    saveViewImage("greenhouse-solid-ground-model.png");
    EXPECT_EQ(pixelAt(x, 0, 6.5), background) << "no plane";
    const ColorRef soil = pixelAt(x, 0, 2.5), other = pixelAt(x, 0, 4.5);
    // Lit brighter than white in the sun, the soil's colour keeps only its lack of red.
    EXPECT_EQ(red(soil), 0) << std::hex << soil;
    EXPECT_GT(green(soil), 100) << std::hex << soil;
    EXPECT_GT(blue(soil), 100) << std::hex << soil;
    EXPECT_GT(red(other), 40) << std::hex << other;
    EXPECT_EQ(green(other), 0) << std::hex << other;
    EXPECT_EQ(blue(other), 0) << std::hex << other;
    // The quick redraw draws the solids again at once.
    refreshGreenhouseSceneWithOpenGl(1);
    EXPECT_EQ(pixelAt(x, 0, 2.5), soil) << "quick redraw";

    ASSERT_NO_FATAL_FAILURE(choose("Transparency for Soil Ground", "지반 투명 표시"));
    ASSERT_TRUE(glSolids.soilGroundTransparent);
    saveViewImage("greenhouse-solid-ground-transparent.png");
    const ColorRef cleared = pixelAt(x, 0, 2.5);
    EXPECT_LE(std::abs(red(cleared) - blue(cleared)), 2) << "no soil face: the grey box " << std::hex << cleared;
    EXPECT_GT(red(pixelAt(x, 0, 4.5)), green(pixelAt(x, 0, 4.5))) << "the other solid stays";
    ASSERT_NO_FATAL_FAILURE(choose("Transparency for Soil Ground", "지반 투명 표시"));
    ASSERT_NO_FATAL_FAILURE(choose("Show All", "모두 보이기"));
    ASSERT_FALSE(isSolidDisplayOn());
    EXPECT_EQ(pixelAt(x, 0, 6.5), ground) << "the plane again";
    groundType = keptGround;
}
