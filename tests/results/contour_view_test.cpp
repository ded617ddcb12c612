// Seeing results as the user does: the linear static road's cantilever of 20 x 4
// eight-node elements is solved from the Solve menu in the running frame; then the
// post-processing menu shows its contour of "Normal Stress X" with the legend, the
// deformed shape magnified by the automatic scale, and File > Save As Text writes the
// report. Dialogs are answered by the test; pictures go to build/test-artifacts/.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"
#include "tests/analysis/slip_bar_models.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/load_combinations.h"
#include "exchange/report_choices_by_kind.h"
#include "attributes/windows/multi_load_view.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/views/data_info_window.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/rendering/broken_mesh.h"
#include "graphics/views/parallel_plane_set.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/print_job_state.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "platform/clipboard_text.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "model/project_setup.h"
#include "platform/list_view_rows.h"
#include "results/contour_dialogs.h"
#include "results/parallel_planes.h"
#include "results/contour_option_file.h"
#include "platform/tool_bar_controls.h"
#include "results/contour_probe.h"
#include "model/model_file_reader.h"
#include "results/animation_files.h"
#include "results/animation_player.h"
#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/multi_step_graph.h"
#include "results/nodal_value_window.h"
#include "results/nodal_reaction_computation.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/elements/tributary_measures.h"
#include "results/result_items.h"
#include "results/result_reports.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/thick_shell_surfaces.h"
#include "results/result_menus.h"
#include "results/result_windows.h"
#include "results/unit_system.h"
#include "shell/document_commands.h"
#include "shell/screen_preferences.h"
#include "shell/coordinate_bar.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/menu_states.h"
#include "shell/preferences.h"
#include "shell/preferences_sheet.h"
#include "platform/property_sheets.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "shell/view_menu.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/results/solved_cantilever.h"
#include "tests/graphics/model_builders.h"
#include "attributes/records/integration_scheme.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "results/clip_section_diagram.h"
#include "results/clipping_plane.h"
#include "results/surface_plot.h"
#include "geometry/frames_and_projections.h"
#include "results/cross_planes.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace cantilever;

// Answers of the modal dialogs the test meets, by template number.
struct DialogScript {
    int16_t item = 1;              // the contour item, from 1
    int16_t bandsRadio = 16;       // 10 bands
    bool shadingOff = true;
    bool shadingOn = false;        // checks "With Shading" when it is clear
    int16_t algorithmRadio = 0;    // 21 "Quad tree", 20 "Polygon", 22 "Z-Buffer"; 0 as it is
    std::vector<std::string> itemNames;
    bool cancel = false;
    std::function<void(WindowRef)> deformed;   // answers "Deformed Shape Animation" when set
    std::function<void(WindowRef)> display;    // answers "Contour Display" in place of the above when set
    std::function<void(WindowRef)> scale;      // answers "Contour Scale" when set
    int16_t meshOverlayRadio = 0, borderOverlayRadio = 0;   // checks 30 and 31 with these radios
    std::vector<int16_t> reportItems;   // "Text Output Items" with these result boxes alone ticked, when set
};
DialogScript script;

void answerDialog(WindowRef dialog, uint16_t number) {
    if (answerMultiStepSelectionWithEveryStep(dialog, number)) return;
    // "Text Output Items" opens on the current step of a run that stores steps: the
    // report asks for every one.
    if (number == 142 && isCheckBoxChecked(dialog, reportSelectedStepsBox)) EXPECT_TRUE(chooseEveryReportStep(dialog));
    // 651 is the plate and shell form of the same dialog.
    if ((number == 650 || number == 651) && script.display) {
        script.display(dialog);
    } else if (number == 660 && script.scale) {
        script.scale(dialog);
    } else if (number == 613 || number == 614) {
        clickDialogButton(getDialogItem(dialog, number == 613 ? script.meshOverlayRadio : script.borderOverlayRadio));
        clickDialogButton(getDialogItem(dialog, itemOk));
    } else if (number == 650 || number == 651) {
        WindowRef items = getDialogItem(dialog, 4);
        script.itemNames.clear();
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            script.itemNames.push_back(text);
        }
        setControlSelection(items, script.item - 1);
        sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        clickDialogButton(getDialogItem(dialog, 6));   // Rainbow
        clickDialogButton(getDialogItem(dialog, script.bandsRadio));
        if (script.shadingOff && isCheckBoxChecked(dialog, 29)) clickDialogButton(getDialogItem(dialog, 29));
        if (script.shadingOn && !isCheckBoxChecked(dialog, 29)) clickDialogButton(getDialogItem(dialog, 29));
        if (script.algorithmRadio) clickDialogButton(getDialogItem(dialog, script.algorithmRadio));
        clickDialogButton(getDialogItem(dialog, script.cancel ? itemCancel : itemOk));
    } else if (number == 657 && script.deformed) {
        script.deformed(dialog);
    } else if (number == 142 && !script.reportItems.empty()) {
        answerTextOutputItems(dialog, script.reportItems, continuumResultItemBoxes);
    } else if (number == 657 || number == 142) {
        clickDialogButton(getDialogItem(dialog, itemOk));
    } else if (number >= 800 && number <= 900) {
        clickDialogButton(getDialogItem(dialog, itemOk));   // the analysis options
    }
}


// A solved model of the fixture's in the running frame, its dialogs answered by the script.
template <class Model>
class ResultsInFrame : public InRunningFrame<Model> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<Model>::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        this->openSavedModelInView();
        if (this->HasFatalFailure()) return;
        script = DialogScript{};
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (multiLoadViewWindow) closeMultiLoadView(0);
        InRunningFrame<Model>::TearDown();
        openGlOn = 1;
    }

    static int32_t postItemState(int32_t index) {
        updateMenuStates();
        return getMenuEntryState(menuHandleById(menuPostprocessing), index);
    }
    void solveFromMenu() {
        this->saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialog);
    }
    static void choosePost(int32_t index) {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), index));
        pumpFor(30);
    }
    // The window pixel of a model point, truncated as window positions are.
    static std::array<int32_t, 2> pixelOf(const double* p) {
        int32_t w[2];
        projectPointToWindow(p, w);
        return {w[0], w[1]};
    }
    static ColorRef bandColour(int16_t band, int16_t n) {
        uint8_t rgb[3];
        contourBandColour(band, n, rgb);
        // As the view's pixels read back: red in the low byte.
        return (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
    }
};

class SeeingResults : public ResultsInFrame<SolvedCantilever> {};

// The strip of the cantilever pulled by P along its axis, its end loads the consistent
// ones of the element sides: every point moves by u = P x / EA, v = -nu P y / EA.
class SolvedPulledStrip : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        PropertySet* set = material(0, E, nu, 1.0);
        strip = quadraticMesh(set, 0.0, L, -h / 2, h / 2, 20, 4);
        // The mesh lines a mesher lists: each element side between neighbouring nodes, once.
        std::set<std::pair<Node*, Node*>> sides;
        for (const Element* e : strip.elements)
            for (int k = 0; k < 8; ++k) sides.insert(std::minmax(e->nodes[k], e->nodes[(k + 1) % 8]));
        SurfaceMesh* surface = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
        surface->edgeCount = (int32_t)sides.size();
        surface->edges = allocateArray<SurfaceEdge*>(surface->edgeCount);
        int32_t k = 0;
        for (const auto& [a, b] : sides) surface->edges[k++] = createSurfaceEdgeRecord(a, b);
        BoundarySet* roller = support(1);
        for (Node* n : strip.column(0)) n->boundarySet = roller;
        strip.at(0, 4)->boundarySet = support(3);
        const std::vector<Node*> end = strip.column(40);
        load(loadNodalForce, loadDirectionX, P / 24, loadObjectNodes, {end[0], end[8]});
        load(loadNodalForce, loadDirectionX, P / 12, loadObjectNodes, {end[2], end[4], end[6]});
        load(loadNodalForce, loadDirectionX, P / 6, loadObjectNodes, {end[1], end[3], end[5], end[7]});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
    QuadraticMesh strip;
};

class StretchedStrip : public ResultsInFrame<SolvedPulledStrip> {
protected:
    // Solved from the menu, the deformed shape at its fine factor 0.5 and the view zoomed
    // out for the stretched end; the nodes' coordinates before a drawing moves them.
    std::vector<std::array<double, 3>> solveForDeformedShape() {
        solveFromMenu();
        DisplayScaleFactors.deformedFineFactor = 0.5;
        DisplayScaleFactors.deformedStepFactor = 1.0;
        zoomOutOneStep();
        pumpFor(30);
        std::vector<std::array<double, 3>> undeformed;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double* c = modelTables.nodeTable[i]->coordinates;
            undeformed.push_back({c[0], c[1], c[2]});
        }
        return undeformed;
    }
    // Postpro > Deformed Shape > Display with its dialog answered: the two rendering radios,
    // the deformed shape's colour button (0 keeps it) and "Mixed image mode" on or off.
    void showDeformedShapeByMenu(int16_t deformedRadio, int16_t undeformedRadio, int16_t colourButton, bool mixed) {
        script.deformed = [=](WindowRef dialog) {
            clickDialogButton(getDialogItem(dialog, deformedRadio));
            clickDialogButton(getDialogItem(dialog, undeformedRadio));
            if (colourButton) clickDialogButton(getDialogItem(dialog, colourButton));
            pumpFor(20);
            if (isCheckBoxChecked(dialog, 37) != mixed) clickDialogButton(getDialogItem(dialog, 37));
            clickDialogButton(getDialogItem(dialog, itemOk));
            pumpFor(20);
        };
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));   // Display
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayDeformedShape);
        ASSERT_EQ(DeformedShapeSettings.mixedImageMode, mixed ? 1 : 0);
    }
};

TEST_F(SeeingResults, ContourOfNormalStressXHasTheLevelsLegendAndBandsOfTheStoredValues) {
    for (int32_t i = 0; i < 7; ++i) EXPECT_TRUE(postItemState(i) & menuEntryGrayed) << "item " << i + 1;
    solveFromMenu();
    for (int32_t i = 0; i < 7; ++i) EXPECT_FALSE(postItemState(i) & menuEntryGrayed) << "item " << i + 1;

    choosePost(0);   // Contour...
    const std::vector<std::string> planeStress = {"Normal Stress X", "Normal Stress Y", "Shear Stress XY",
                                                  "Displacement X",  "Displacement Y",  "Displacement Norm"};
    EXPECT_EQ(script.itemNames, planeStress);
    // The stored catalogue read back: names, codes, one group boundary.
    ASSERT_EQ(storedResultItemCounts[0], 6);
    EXPECT_EQ(storedResultItemCounts[3], 3) << "the vector list: the displacement group only";
    // Names of 60 bytes and three codes; one group boundary reserves one more record.
    EXPECT_EQ(storedResultItemBlockSize, (6 + 3) * 72 + 72);
    ASSERT_TRUE(loadResultItemsFromFile());
    const int16_t codes[6][3] = {{2, 0, 7000}, {2, 1, 7000}, {2, 2, 7000}, {1, 0, 0}, {1, 0, 1}, {1, 0, 6000}};
    for (int16_t i = 1; i <= 6; ++i) {
        const ResultItem* item = resultItemAt(i);
        EXPECT_EQ(item->name, planeStress[(size_t)i - 1]);
        EXPECT_EQ(item->dataGroup, codes[i - 1][0]);
        EXPECT_EQ(item->component, codes[i - 1][1]);
        EXPECT_EQ(item->evaluationCode, codes[i - 1][2]);
    }
    buildResultItemCatalogue(0);
    resultGroupBoundaryCount = 0;
    buildResultItemCatalogue(0);
    EXPECT_EQ(resultGroupBoundaryCount, 1);

    // The levels come from the stored values' extremes.
    ASSERT_EQ(DisplayMode, displayContours);
    std::vector<double> sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    double lo = *std::min_element(sx.begin(), sx.end()), hi = *std::max_element(sx.begin(), sx.end());
    EXPECT_EQ(ContourLevels.valueMin, lo);
    EXPECT_EQ(ContourLevels.valueMax, hi);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(ContourLevels.levels[i], lo + i * (hi - lo) / 10, 1e-12 * (hi - lo)) << i;
    // The root's top fibre carries M c / I = P L (h / 2) / I in tension.
    double bending = P * L * (h / 2) / (h * h * h / 12);
    EXPECT_NEAR(hi, bending, 0.03 * bending);
    EXPECT_NEAR(lo, -bending, 0.03 * bending);

    // The legend: ten bands 40 pixels apart and 39 high, the highest colour on top.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(scaleBandRects[i].bottom - scaleBandRects[i].top, 39) << i;
        if (i > 0) {
            EXPECT_EQ(scaleBandRects[i].top - scaleBandRects[i - 1].top, 40) << i;
        }
    }
    std::string shot = saveScreenshot(mainFrameWindow, "contour-normal-stress-x");
    Picture picture = Picture::of(ViewCanvas.dc);
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    EXPECT_EQ(picture.at(f.barLeft + 5, scaleBandRects[0].top + 5), bandColour(9, 10));
    EXPECT_EQ(picture.at(f.barLeft + 5, scaleBandRects[9].top + 5), bandColour(0, 10));
    // Rainbow runs from blue at the bottom to red at the top.
    uint8_t rgb[3];
    contourBandColour(9, 10, rgb);
    EXPECT_GT(rgb[0], rgb[2]);
    contourBandColour(0, 10, rgb);
    EXPECT_GT(rgb[2], rgb[0]);

    // Just inside the root: the top fibre in the top band, the bottom fibre in the lowest.
    double top[3] = {0.02, h / 2 - 0.02, 0}, bottom[3] = {0.02, -h / 2 + 0.02, 0};
    auto pt = pixelOf(top), pb = pixelOf(bottom);
    EXPECT_EQ(picture.at(pt[0], pt[1] + 1), bandColour(9, 10)) << shot;
    EXPECT_EQ(picture.at(pb[0], pb[1] - 1), bandColour(0, 10)) << shot;
}

// File > New after a contour: the new, empty view shows neither the old model's bands
// nor its legend (the legend stayed drawn in the empty view).
TEST_F(SeeingResults, FileNewAfterAContourShowsAnEmptyView) {
    solveFromMenu();
    choosePost(0);   // Contour...
    ASSERT_EQ(DisplayMode, displayContours);
    const ContourScaleFrameRecord f = ContourScaleFrame;
    const auto band = scaleBandRects[0];
    ASSERT_EQ(Picture::of(ViewCanvas.dc).at(f.barLeft + 5, band.top + 5), bandColour(9, 10));
    {
        AnsweredMessageBoxes boxes(answerNo);   // "Save changes?"
        setModalDialogObserver(acceptProjectSetup);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
        pumpProgramUntil([] { return modelTables.nodeCount == 0; }, 5000);
        pumpFor(200);
        setModalDialogObserver(nullptr);
    }
    ASSERT_EQ(modelTables.nodeCount, 0);
    ASSERT_NE(currentViewWindow, nullptr);
    saveScreenshot(mainFrameWindow, "file-new-after-a-contour");
    Picture picture = Picture::of(ViewCanvas.dc);
    int32_t width = 0, height = 0;
    getDcSize(ViewCanvas.dc, &width, &height);
    const ColorRef background = picture.at(width - 3, height - 3);
    for (int y = band.top + 2; y < band.top + 30; y += 7)
        EXPECT_EQ(picture.at(f.barLeft + 5, y), background) << y;
    EXPECT_NE(DisplayMode, displayContours);
}

// The adaptive-process window's fixed legend: bands 40 pixels apart and 39 high from
// y 5 in the scale column, every boundary beside it, on a white box out to x 404.
TEST_F(SeeingResults, AdaptiveWindowLegendStandsAtItsFixedPlace) {
    solveFromMenu();
    choosePost(0);   // Contour...
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_EQ(ContourSettings.bandCount, 10);
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    struct Case {
        uint8_t whiteBox;
    } cases[] = {{0}, {1}};
    for (const Case& c : cases) {
        ContourSettings.whiteScaleBackground = c.whiteBox;
        Picture before = Picture::of(ViewCanvas.dc);
        const CurrentDrawingTarget kept = currentDrawingDc;
        currentDrawingDc = CurrentDrawingTarget{ViewCanvas.dc, ViewCanvas.owner};
        drawAdaptiveViewContourScale();
        currentDrawingDc = kept;
        Picture after = Picture::of(ViewCanvas.dc);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(scaleBandRects[i].top, 5 + 40 * i) << i;
            EXPECT_EQ(scaleBandRects[i].bottom - scaleBandRects[i].top, 39) << i;
            EXPECT_EQ(after.at(f.barLeft + 2, scaleBandRects[i].top + 20), bandColour((int16_t)(9 - i), 10)) << i;
        }
        ASSERT_EQ(legendTextCount, 11);
        char text[64];
        for (int i = 0; i <= 10; ++i) {
            formatContourNumber(ContourLevels.levels[10 - i], text, sizeof text);
            EXPECT_STREQ(legendTexts[i].text, text) << i;
            EXPECT_EQ(legendTexts[i].x, f.barRight + 4) << i;
            EXPECT_EQ(legendTexts[i].y, (i < 10 ? scaleBandRects[i].top : scaleBandRects[9].bottom) + 4) << i;
        }
        // The one-pixel line under the top band and the far corner of the box.
        const int32_t gapY = scaleBandRects[0].bottom;
        const ColorRef white = 0xffffff;
        if (c.whiteBox) {
            EXPECT_EQ(after.at(f.barLeft + 2, gapY), white);
            EXPECT_EQ(after.at(404, 1), white);
            EXPECT_EQ(after.at(f.barLeft + 2, scaleBandRects[9].bottom + 7), white);
        } else {
            EXPECT_EQ(after.at(f.barLeft + 2, gapY), before.at(f.barLeft + 2, gapY));
            EXPECT_EQ(after.at(404, 1), before.at(404, 1));
        }
    }
    ContourSettings.whiteScaleBackground = 0;
}

// A right drag on the legend's colour bar moves the legend by the drag and leaves the
// picture where it was; the bands are drawn at the new place and the old place is cleared.
// Opening the model again puts the legend back in its corner.
// A right drag in the view pans the contour of the solved cantilever: the bands move with
// the beam and stay bands, without OpenGL and with it (points of the beam keep their band
// colour at their new pixels, within a pixel); OpenGL draws the drag's frames from the
// faces of the contour's own frame.
TEST_F(SeeingResults, PanningTheContourMovesItsBandsWithTheBeam) {
    solveFromMenu();
    for (int pass = 0; pass < 2; ++pass) {
        openGlOn = pass == 1 ? 1 : 0;
        if (pass == 1 && !glContextReady) break;
        choosePost(0);   // Contour...
        ASSERT_EQ(DisplayMode, displayContours);
        std::vector<std::array<double, 3>> points;
        for (double x : {0.15, 0.35, 0.55, 0.75})
            for (double y : {-0.3, 0.1, 0.35}) points.push_back({x * L, y * h, 0});
        Picture before = Picture::of(ViewCanvas.dc);
        std::vector<ColorRef> colours;
        for (const auto& p : points) {
            auto at = pixelOf(p.data());
            colours.push_back(before.at(at[0], at[1]));
        }
        const double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
        PixelRect r;
        getWindowContentRect(&r, currentViewWindow);
        int32_t x0 = (r.right - r.left) / 2, y0 = (r.bottom - r.top) * 3 / 4;
        static int32_t fastFrames;
        fastFrames = 0;
        redrawRouteObserver = [](const char* renderer) {
            if (std::string(renderer) == "rerenderResultViewWithOpenGl") ++fastFrames;
        };
        dragInView({{x0, y0}, {x0 + 15, y0 - 5}, {x0 + 30, y0 - 10}, {x0 + 40, y0 - 12}}, simulatedRight);
        pumpFor(50);
        redrawRouteObserver = nullptr;
        // OpenGL redraws the faces kept from the contour's frame; software builds them again.
        if (pass == 1) {
            EXPECT_GT(fastFrames, 0);
        } else {
            EXPECT_EQ(fastFrames, 0);
        }
        EXPECT_NE(ViewState.panOffset[0], pan[0]) << "pass " << pass;
        EXPECT_EQ(DisplayMode, displayContours) << "pass " << pass;
        std::string shot = saveScreenshot(mainFrameWindow, pass == 0 ? "contour-panned" : "contour-panned-opengl");
        Picture after = Picture::of(ViewCanvas.dc);
        for (size_t i = 0; i < points.size(); ++i) {
            auto at = pixelOf(points[i].data());
            bool band = false;
            for (int16_t k = 0; k < 10; ++k) band = band || colours[i] == bandColour(k, 10);
            EXPECT_TRUE(band) << "pass " << pass << " point " << i;
            EXPECT_TRUE(after.near(at[0], at[1], 1, colours[i])) << "pass " << pass << " point " << i << " " << shot;
        }
    }
}

// A text report written while the contour is shown reads the nodal displacements; the
// contour drawn again afterwards (here by a pan) still bands the stresses it was made of.
TEST_F(SeeingResults, TheContourKeepsItsValuesAfterAReportReadsTheDisplacements) {
    solveFromMenu();
    choosePost(0);   // Contour of "Normal Stress X"
    ASSERT_EQ(DisplayMode, displayContours);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = 1;
    ReportOptions.reportStepSelection.interval = 1;
    {
        FileDialogTyping typing(testSettingsFolder() + "/displacements.txt");
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSaveAsText), 0));
        pumpFor(50);
        ASSERT_TRUE(typing.typed());
    }
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    int32_t x0 = (r.right - r.left) / 2, y0 = (r.bottom - r.top) * 3 / 4;
    dragInView({{x0, y0}, {x0 + 15, y0 - 5}, {x0 + 30, y0 - 10}}, simulatedRight);
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayContours);
    std::string shot = saveScreenshot(mainFrameWindow, "contour-after-report");
    Picture picture = Picture::of(ViewCanvas.dc);
    double top[3] = {0.02, h / 2 - 0.02, 0}, bottom[3] = {0.02, -h / 2 + 0.02, 0};
    auto pt = pixelOf(top), pb = pixelOf(bottom);
    EXPECT_EQ(picture.at(pt[0], pt[1] + 1), bandColour(9, 10)) << shot;
    EXPECT_EQ(picture.at(pb[0], pb[1] - 1), bandColour(0, 10)) << shot;
}

TEST_F(SeeingResults, RightDragMovesTheLegendAndOpeningTheModelPutsItBack) {
    solveFromMenu();
    choosePost(0);   // Contour...
    ASSERT_EQ(DisplayMode, displayContours);
    const ContourScaleFrameRecord before = ContourScaleFrame;
    const double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    const int32_t x0 = before.barLeft + 10, y0 = before.scaleTop + 10;
    dragInView({{x0, y0}, {x0 + 20, y0 + 10}, {x0 + 50, y0 + 20}, {x0 + 70, y0 + 25}}, simulatedRight);

    const ContourScaleFrameRecord& f = ContourScaleFrame;
    EXPECT_EQ(f.barLeft, before.barLeft + 70);
    EXPECT_EQ(f.barRight, f.barLeft + 29);
    EXPECT_EQ(f.textLeft, f.barLeft + 74);
    EXPECT_EQ(f.scaleTop, before.scaleTop + 25);
    EXPECT_EQ(f.scaleBottom, f.scaleTop + 400);
    EXPECT_EQ(ViewState.panOffset[0], pan[0]) << "the drag moved the picture";
    EXPECT_EQ(ViewState.panOffset[1], pan[1]) << "the drag moved the picture";

    std::string shot = saveScreenshot(mainFrameWindow, "contour-legend-moved");
    Picture picture = Picture::of(ViewCanvas.dc);
    EXPECT_EQ(scaleBandRects[0].top, f.scaleTop);
    EXPECT_EQ(picture.at(f.barLeft + 5, scaleBandRects[0].top + 5), bandColour(9, 10)) << shot;
    EXPECT_EQ(picture.at(f.barLeft + 5, scaleBandRects[9].top + 5), bandColour(0, 10)) << shot;
    // The old top and bottom bands are gone.
    for (int32_t y : {before.scaleTop + 5, before.scaleBottom - 10})
        for (int16_t band = 0; band < 10; ++band)
            EXPECT_NE(picture.at(before.barLeft + 5, y), bandColour(band, 10)) << y << " " << band << " " << shot;
    // The legend's values are read at its new place.
    double value = 0;
    ASSERT_TRUE(getContourScaleValueAt(f.barLeft + 5, scaleBandRects[0].top + 20, &value));
    EXPECT_GE(value, ContourLevels.levels[9]);
    EXPECT_LE(value, ContourLevels.levels[10]);
    EXPECT_FALSE(getContourScaleValueAt(before.barLeft + 5, before.scaleTop + 20, &value));

    prepareShellForOpenedModel(path().c_str(), "model.mtr");
    EXPECT_EQ(ContourScaleFrame.barLeft, 1);
    EXPECT_EQ(ContourScaleFrame.barRight, 30);
    EXPECT_EQ(ContourScaleFrame.textLeft, 75);
    EXPECT_EQ(ContourScaleFrame.scaleTop, before.scaleTop);
}

// The label size class of the display options (as the preference file gives it) sets the
// legend's character cell: a model opened puts the column two cells below the captions,
// the caption box is one cell per character and one cell high, and the unit label under
// the column is drawn in the class's font.
TEST_F(SeeingResults, TheLabelSizeClassSetsTheLegendsCellAndTheUnitLabelsFont) {
    solveFromMenu();
    struct Case {
        int16_t sizeClass, width, height, unitCode;
        bool bold;
    };
    const Case cases[] = {{1, 6, 12, 10, false}, {4, 7, 14, 10, true}, {5, 8, 16, 11, false}, {8, 9, 18, 12, true}};
    const int16_t keptClass = DisplayOptions.fontSizeClass;
    const UnitSystem keptUnits = currentUnitSystem;
    auto contourWithUnits = [&](int16_t on) {
        currentUnitSystem.unitsOn = on;
        initResultUnits(false);
        choosePost(0);   // Contour...
        EXPECT_EQ(DisplayMode, displayContours);
        return Picture::of(ViewCanvas.dc);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeClass);
        DisplayOptions.fontSizeClass = c.sizeClass;
        prepareShellForOpenedModel(path().c_str(), "model.mtr");
        setModalDialogObserver(answerDialog);
        const ContourScaleFrameRecord& f = ContourScaleFrame;
        EXPECT_EQ(f.scaleTop, f.captionY + 2 * c.height);
        EXPECT_EQ(f.scaleBottom, f.scaleTop + 400);

        Picture plain = contourWithUnits(0);
        EXPECT_EQ(labelCharWidth, c.width);
        EXPECT_EQ(labelCharHeight, c.height);
        char caption[256];
        buildResultCaptionLine(caption, sizeof caption);
        EXPECT_EQ(std::string(caption), "Contour: Normal Stress X");
        ASSERT_TRUE(resultCaptionBox.drawn);
        EXPECT_EQ(resultCaptionBox.right, f.captionX + c.width * (int32_t)std::strlen(caption));
        EXPECT_EQ(resultCaptionBox.bottom, f.captionY + c.height);
        EXPECT_EQ(scaleBandRects[0].top, f.scaleTop);

        // The unit label is what the units switch adds; its ink spans the label's advance in
        // the class's font, with the one-pixel halo on each side.
        Picture withUnits = contourWithUnits(1);
        std::string shot = saveScreenshot(mainFrameWindow, ("contour-label-class-" + std::to_string(c.sizeClass)).c_str());
        ASSERT_NE(displayItemUnit, nullptr);
        int32_t left = withUnits.width(), right = -1, top = withUnits.height();
        for (int32_t y = scaleBandRects[9].bottom; y < withUnits.height(); ++y)
            for (int32_t x = 0; x < withUnits.width(); ++x)
                if (withUnits.at(x, y) != plain.at(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
        ASSERT_GE(right, 0) << shot;
        EXPECT_GE(left, f.barLeft - 1) << shot;
        EXPECT_LE(left, f.barLeft + 2) << shot;
        beginViewDrawing(&ViewCanvas, false);
        int32_t advance = formatUnitLabel(0, 0, *displayItemUnit, c.unitCode, c.bold, true, true);
        endViewDrawing(&ViewCanvas);
        EXPECT_NEAR(right + 1 - f.barLeft, advance + 1, 3) << shot;
        // The label stands one and a half cells below the column's lowest value.
        int32_t unitLine = scaleBandRects[9].bottom + 4 + (3 * c.height) / 2;
        EXPECT_LE(top, unitLine) << shot;
        EXPECT_GE(top, unitLine - 12) << shot;
    }
    DisplayOptions.fontSizeClass = keptClass;
    currentUnitSystem = keptUnits;
    initResultUnits(false);
    prepareShellForOpenedModel(path().c_str(), "model.mtr");
}

// "Backgound Title" puts the logo at (10, 5) in the size of the label size class (as the
// preference file gives it) and of the edition: the tool state holds its height and
// width, and its ink lies within that box.
TEST_F(SeeingResults, TheLogoTakesTheSizeOfTheLabelSizeClassAndTheEdition) {
    struct Case {
        ProductVariant variant;
        int16_t sizeClass;
        int32_t height, width;
    } cases[] = {{variantStandard, 1, 22, 105}, {variantStandard, 7, 32, 151}, {variantGeotechnical, 5, 39, 178}};
    const int16_t keptClass = DisplayOptions.fontSizeClass;
    const ProductVariant keptVariant = productVariant;
    int32_t lastInkHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeClass);
        productVariant = c.variant;
        DisplayOptions.fontSizeClass = c.sizeClass;
        prepareShellForOpenedModel(path().c_str(), "model.mtr");
        EXPECT_EQ(toolState[22], c.height);
        EXPECT_EQ(toolState[23], c.width);
        if (!backgroundTitleShown) { ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Backgound Title")); }
        pumpFor(50);
        ASSERT_EQ(backgroundTitleShown, 1);
        std::string shot = saveScreenshot(mainFrameWindow, ("view-logo-class-" + std::to_string(c.sizeClass)).c_str());
        Picture picture = Picture::of(ViewCanvas.dc);
        int32_t left = picture.width(), right = -1, top = picture.height(), bottom = -1;
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 240; ++x) {
                ColorRef colour = picture.at(x, y);
                if ((colour & 0xff) > 80 || (colour >> 8 & 0xff) > 80 || (colour >> 16 & 0xff) > 80) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, 0) << shot;
        EXPECT_GE(left, 10) << shot;
        EXPECT_LT(right, 10 + c.width) << shot;
        EXPECT_GE(top, 5) << shot;
        EXPECT_LT(bottom, 5 + c.height) << shot;
        // The larger classes write the name larger.
        EXPECT_GE(bottom - top, lastInkHeight) << shot;
        lastInkHeight = bottom - top;
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Backgound Title"));
    pumpFor(50);
    EXPECT_EQ(backgroundTitleShown, 0);
    productVariant = keptVariant;
    DisplayOptions.fontSizeClass = keptClass;
    prepareShellForOpenedModel(path().c_str(), "model.mtr");
}

// "Backgound Title" chosen while a contour is shown puts the logo into the result
// pictures; the next opening of the model lays the captions and the legend out below it,
// the logo's height and 8 pixels down, and the logo is drawn with the legend.
TEST_F(SeeingResults, TheResultLogoPutsTheLegendBelowIt) {
    solveFromMenu();
    choosePost(0);   // Contour...
    ASSERT_EQ(DisplayMode, displayContours);
    EXPECT_EQ(ContourScaleFrame.captionY, 15);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Backgound Title"));
    pumpFor(50);
    ASSERT_EQ(resultBackgroundTitleShown, 1);
    EXPECT_EQ(backgroundTitleShown, 0);
    prepareShellForOpenedModel(path().c_str(), "model.mtr");
    setModalDialogObserver(answerDialog);
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    EXPECT_EQ(f.captionY, toolState[22] + 8 + 15);
    EXPECT_EQ(f.scaleTop, f.captionY + 2 * labelCharHeight);
    choosePost(0);
    ASSERT_EQ(DisplayMode, displayContours);
    std::string shot = saveScreenshot(mainFrameWindow, "contour-with-logo");
    Picture picture = Picture::of(ViewCanvas.dc);
    // The logo's ink in its box right of the column, above the caption's line; the
    // column's top band below it.
    int32_t inkBottom = -1;
    for (int32_t y = 0; y < f.captionY - labelCharHeight; ++y)
        for (int32_t x = 40; x < 10 + toolState[23]; ++x) {
            ColorRef colour = picture.at(x, y);
            if ((colour & 0xff) < 80 && (colour >> 8 & 0xff) < 80 && (colour >> 16 & 0xff) < 80) inkBottom = std::max(inkBottom, y);
        }
    EXPECT_GE(inkBottom, 5) << shot;
    EXPECT_LT(inkBottom, 5 + toolState[22]) << shot;
    EXPECT_EQ(scaleBandRects[0].top, f.scaleTop);
    EXPECT_EQ(picture.at(f.barLeft + 5, scaleBandRects[0].top + 5), bandColour(9, 10)) << shot;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Backgound Title"));
    pumpFor(50);
    EXPECT_EQ(resultBackgroundTitleShown, 0);
    prepareShellForOpenedModel(path().c_str(), "model.mtr");
    EXPECT_EQ(ContourScaleFrame.captionY, 15);
}

// Switched while a contour is shown, the logo moves the captions and the column down
// below it at once, the logo's height and 8 pixels, and switched off they go back; a
// legend the user dragged keeps its place relative to them.
TEST_F(SeeingResults, SwitchingTheResultLogoMovesTheLegendAtOnce) {
    solveFromMenu();
    choosePost(0);   // Contour...
    ASSERT_EQ(DisplayMode, displayContours);
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    moveContourScale(f.barLeft, (int16_t)(f.scaleTop + 20));
    const ContourScaleFrameRecord before = f;
    const Picture first = Picture::of(ViewCanvas.dc);
    const int32_t shift = toolState[22] + 8;
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Backgound Title"));
        pumpFor(50);
        const int32_t down = turn == 0 ? shift : 0;
        ASSERT_EQ(resultBackgroundTitleShown, turn == 0 ? 1 : 0);
        std::string shot = saveScreenshot(mainFrameWindow, turn == 0 ? "contour-logo-switched-on" : "contour-logo-switched-off");
        EXPECT_EQ(f.captionY, before.captionY + down);
        EXPECT_EQ(f.scaleTop, before.scaleTop + down);
        EXPECT_EQ(f.scaleBottom - f.scaleTop, 400);
        EXPECT_EQ(f.barLeft, before.barLeft);
        EXPECT_EQ(scaleBandRects[0].top, f.scaleTop);
        Picture picture = Picture::of(ViewCanvas.dc);
        // The top band's colour just inside the column's new top, and none of it above.
        EXPECT_EQ(picture.at(f.barLeft + 5, f.scaleTop + 2), bandColour(9, 10)) << shot;
        EXPECT_NE(picture.at(f.barLeft + 5, f.scaleTop - 3), bandColour(9, 10)) << shot;
        // The whole legend corner: the logo's ink above the moved caption's line while it
        // is shown, and the picture of before the logo once it has gone again.
        int32_t ink = 0, changed = 0;
        for (int32_t y = 0; y < f.scaleBottom + 20; ++y)
            for (int32_t x = 0; x < 240; ++x) {
                ColorRef colour = picture.at(x, y);
                bool dark = (colour & 0xff) < 80 && (colour >> 8 & 0xff) < 80 && (colour >> 16 & 0xff) < 80;
                ink += dark && y >= 5 && y < f.captionY - labelCharHeight && x >= 10 && x < 10 + toolState[23];
                changed += colour != first.at(x, y);
            }
        if (turn == 0) {
            EXPECT_GT(ink, 20) << shot;
        }
        else EXPECT_EQ(changed, 0) << shot;
    }
}

// A right drag that starts on the captions moves the captions only; the scale stays.
TEST_F(SeeingResults, RightDragOnTheCaptionsMovesThemAndLeavesTheScale) {
    solveFromMenu();
    choosePost(0);   // Contour...
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_TRUE(resultCaptionBox.drawn);
    const ContourScaleFrameRecord before = ContourScaleFrame;
    const ResultCaptionBox box = resultCaptionBox;
    // Pixels of the caption's text inside its box, shifted by (dx, dy).
    auto inked = [&](const Picture& p, int32_t dx, int32_t dy) {
        ColorRef background = p.at(p.width() - 3, p.height() - 3);
        int32_t n = 0;
        for (int32_t y = before.captionY; y < box.bottom; ++y)
            for (int32_t x = before.captionX; x < box.right; ++x) n += p.at(x + dx, y + dy) != background;
        return n;
    };
    const int32_t inkBefore = inked(Picture::of(ViewCanvas.dc), 0, 0);
    EXPECT_GT(inkBefore, 20);
    const int32_t x0 = before.captionX + 5, y0 = before.captionY + 5;
    dragInView({{x0, y0}, {x0 + 40, y0 + 10}, {x0 + 90, y0 + 30}, {x0 + 100, y0 + 40}}, simulatedRight);

    const ContourScaleFrameRecord& f = ContourScaleFrame;
    EXPECT_EQ(f.captionX, before.captionX + 100);
    EXPECT_EQ(f.captionY, before.captionY + 40);
    EXPECT_EQ(f.barLeft, before.barLeft);
    EXPECT_EQ(f.scaleTop, before.scaleTop);
    std::string shot = saveScreenshot(mainFrameWindow, "contour-captions-moved");
    Picture picture = Picture::of(ViewCanvas.dc);
    EXPECT_EQ(inked(picture, 0, 0), 0) << shot;
    EXPECT_EQ(inked(picture, 100, 40), inkBefore) << shot;
    EXPECT_EQ(resultCaptionBox.right, box.right + 100);
    EXPECT_EQ(picture.at(f.barLeft + 5, scaleBandRects[0].top + 5), bandColour(9, 10)) << shot;
    // A new model puts them back.
    prepareShellForOpenedModel(path().c_str(), "model.mtr");
    EXPECT_EQ(ContourScaleFrame.captionX, before.captionX);
    EXPECT_EQ(ContourScaleFrame.captionY, before.captionY);
}

namespace {

// The legend texts of the last drawing at a place, or null.
const LegendText* legendTextAt(int32_t x, int32_t y) {
    for (int16_t i = 0; i < legendTextCount; ++i)
        if (legendTexts[i].x == x && legendTexts[i].y == y) return &legendTexts[i];
    return nullptr;
}

}  // namespace

// The legend writes the eleven levels beside the column, the highest at the top, 4 pixels
// right of it and 4 below each band top. A second item's name becomes a second caption
// line, "Contour: " and the name, one label cell under the first; the caption box then
// covers both lines and the longer one, so a right drag on the second line moves both.
// With "Max" bands only every fifth of the 101 levels is written.
TEST_F(SeeingResults, TheLegendWritesItsLevelsAndASecondItemAddsASecondCaptionLine) {
    solveFromMenu();
    choosePost(0);   // Contour of "Normal Stress X"
    ASSERT_EQ(DisplayMode, displayContours);
    const ContourScaleFrameRecord f = ContourScaleFrame;
    char text[64];
    for (int16_t i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const LegendText* level = legendTextAt(f.barRight + 4, scaleBandRects[i < 10 ? i : 9].top + (i < 10 ? 4 : 43));
        ASSERT_NE(level, nullptr);
        formatContourNumber(ContourLevels.levels[10 - i], text, sizeof text);
        EXPECT_STREQ(level->text, text);
    }
    const LegendText* first = legendTextAt(f.captionX, f.captionY);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->text, "Contour: Normal Stress X");
    EXPECT_EQ(legendTextAt(f.captionX, f.captionY + labelCharHeight), nullptr);
    EXPECT_EQ(resultCaptionBox.bottom, f.captionY + labelCharHeight);

    // The contour's values clear the caption of a second item left from an earlier view.
    std::snprintf(secondCaptionText, sizeof secondCaptionText, "%s", "Displacement Norm of the beam");
    choosePost(0);
    ASSERT_EQ(DisplayMode, displayContours);
    EXPECT_STREQ(secondCaptionText, "");
    EXPECT_EQ(legendTextAt(f.captionX, f.captionY + labelCharHeight), nullptr);

    // A second item colouring the shown contour: the legend drawn again ("Hide Scale",
    // "Show Scale") writes its line.
    std::snprintf(secondCaptionText, sizeof secondCaptionText, "%s", "Displacement Norm of the beam");
    for (const char* item : {"Hide Scale", "Show Scale"}) {
        MenuRef post = menuHandleById(menuPostprocessing);
        int32_t at = -1;
        for (int32_t k = 0; k < getMenuEntryCount(post) && at < 0; ++k) {
            char entry[64] = "";
            getMenuEntryText(post, k, entry, sizeof entry);
            if (std::strcmp(entry, item) == 0) at = k;
        }
        ASSERT_GE(at, 0) << item;
        choosePost(at);
    }
    ASSERT_EQ(contourScaleShown, 1);
    std::string shot = saveScreenshot(mainFrameWindow, "contour-second-caption");
    const LegendText* second = legendTextAt(f.captionX, f.captionY + labelCharHeight);
    ASSERT_NE(second, nullptr) << shot;
    EXPECT_STREQ(second->text, "Contour: Displacement Norm of the beam");
    EXPECT_EQ(resultCaptionBox.bottom, f.captionY + 2 * labelCharHeight);
    EXPECT_EQ(resultCaptionBox.right, f.captionX + labelCharWidth * (int32_t)std::strlen(second->text));
    // The second line is drawn: ink under it in the view image.
    Picture picture = Picture::of(ViewCanvas.dc);
    ColorRef background = picture.at(picture.width() - 3, picture.height() - 3);
    int32_t ink = 0;
    for (int32_t y = f.captionY + labelCharHeight; y < resultCaptionBox.bottom; ++y)
        for (int32_t x = f.captionX + labelCharWidth * 25; x < resultCaptionBox.right; ++x)
            ink += picture.at(x, y) != background;
    EXPECT_GT(ink, 20) << shot;

    const int32_t x0 = f.captionX + labelCharWidth * 30, y0 = f.captionY + labelCharHeight + 3;
    dragInView({{x0, y0}, {x0 + 20, y0 + 10}, {x0 + 40, y0 + 20}}, simulatedRight);
    EXPECT_EQ(ContourScaleFrame.captionX, f.captionX + 40);
    EXPECT_EQ(ContourScaleFrame.captionY, f.captionY + 20);
    EXPECT_NE(legendTextAt(f.captionX + 40, f.captionY + 20 + labelCharHeight), nullptr);
    secondCaptionText[0] = 0;

    // "Max": 100 bands of 4 pixels, touching, and only every fifth boundary written.
    script.bandsRadio = 19;
    choosePost(0);
    ASSERT_EQ(ContourSettings.bandCount, 100);
    int16_t levels = 0;
    for (int16_t i = 0; i < 100; ++i) {
        EXPECT_EQ(scaleBandRects[i].bottom - scaleBandRects[i].top, 4) << i;
        EXPECT_EQ(scaleBandRects[i].top, f.scaleTop + 4 * i) << i;
    }
    for (int16_t i = 0; i < legendTextCount; ++i) levels += legendTexts[i].x == f.barRight + 4;
    EXPECT_EQ(levels, 21);
    formatContourNumber(ContourLevels.levels[95], text, sizeof text);
    const LegendText* fifth = legendTextAt(f.barRight + 4, f.scaleTop + 20 + 4);
    ASSERT_NE(fifth, nullptr);
    EXPECT_STREQ(fifth->text, text);
}

// A wheel zoom repaints the software contour from its snapshot, which holds the picture
// without its legend: the legend is drawn again over it, the eleven levels lo + i (hi - lo)
// / 10 in their places and the column in its band colours, while the zoomed beam's root
// fibres keep the top and bottom bands at their new pixels. With the scale hidden
// ("Hide Scale") the repaint leaves it out.
TEST_F(SeeingResults, AWheelZoomRepaintsTheContourWithItsLegendUnlessTheScaleIsHidden) {
    solveFromMenu();
    static int32_t fromSnapshot;
    redrawRouteObserver = [](const char* renderer) { fromSnapshot += std::strcmp(renderer, "redrawResultViewFromSnapshot") == 0; };
    struct ObserverOff {
        ~ObserverOff() { redrawRouteObserver = nullptr; }
    } observerOff;
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "scale hidden" : "scale shown");
        choosePost(0);   // Contour of "Normal Stress X"
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_EQ(contourScaleShown, 1);
        if (hidden) {
            MenuRef post = menuHandleById(menuPostprocessing);
            int32_t at = -1;
            for (int32_t k = 0; k < getMenuEntryCount(post) && at < 0; ++k) {
                char entry[64] = "";
                getMenuEntryText(post, k, entry, sizeof entry);
                if (std::strcmp(entry, "Hide Scale") == 0) at = k;
            }
            ASSERT_GE(at, 0);
            choosePost(at);
            ASSERT_EQ(contourScaleShown, 0);
        }
        const ContourScaleFrameRecord f = ContourScaleFrame;
        const double lo = ContourLevels.valueMin, hi = ContourLevels.valueMax;
        ASSERT_LT(lo, hi);
        // What is read below is the repaint's drawing.
        legendTextCount = 0;
        fromSnapshot = 0;
        static double scale;
        scale = ViewState.mainScale;
        PixelRect client;
        getClientRect(currentViewWindow, &client);
        turnWheelInView(client.right / 2, client.bottom / 2, -120);
        ASSERT_TRUE(pumpUntil([] { return ViewState.mainScale != scale && fromSnapshot > 0; }, 3000));
        pumpFor(30);
        ASSERT_GT(std::fabs(ViewState.mainScale / scale - 1.0), 0.01);
        const std::string shot = saveScreenshot(mainFrameWindow, hidden ? "contour-wheel-no-scale" : "contour-wheel-scale");
        Picture zoomed = Picture::of(ViewCanvas.dc);
        // The scaled snapshot may stand a pixel off the projection at the new scale.
        const double top[3] = {0.02, h / 2 - 0.02, 0}, bottom[3] = {0.02, -h / 2 + 0.02, 0};
        auto pt = pixelOf(top), pb = pixelOf(bottom);
        EXPECT_TRUE(zoomed.near(pt[0], pt[1] + 1, 2, bandColour(9, 10))) << shot;
        EXPECT_TRUE(zoomed.near(pb[0], pb[1] - 1, 2, bandColour(0, 10))) << shot;
        char text[64];
        for (int16_t i = 0; i <= 10; ++i) {
            SCOPED_TRACE(i);
            const LegendText* level = legendTextAt(f.barRight + 4, scaleBandRects[i < 10 ? i : 9].top + (i < 10 ? 4 : 43));
            if (hidden) {
                EXPECT_EQ(level, nullptr);
                continue;
            }
            ASSERT_NE(level, nullptr) << shot;
            formatContourNumber(lo + (10 - i) * (hi - lo) / 10, text, sizeof text);
            EXPECT_STREQ(level->text, text);
        }
        for (int16_t band = 0; band < 10; ++band) {
            const ColorRef at = zoomed.at(f.barLeft + 5, scaleBandRects[9 - band].top + 5);
            if (hidden) {
                EXPECT_NE(at, bandColour(band, 10)) << band << " " << shot;
            } else {
                EXPECT_EQ(at, bandColour(band, 10)) << band << " " << shot;
            }
        }
    }
}

// Drawn again at a new view (a wheel zoom: software from its snapshot, OpenGL from its
// kept frame), the contour takes the tools' overlays over it afresh: the cube left floating
// by a right drag from the trackball pad stands where it was dropped, its X axis running
// on from 16 to 32 px right of its centre, 16 px down. The curves' overlays stay out while
// no member diagram is shown: View > "Show Nodes On Curve" marks no node of the loaded tip.
TEST_F(SeeingResults, AViewChangeDrawsTheToolOverlaysOverTheContourAndLeavesTheCurveMarksOut) {
    solveFromMenu();
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Curve Display Option",
                                          getBoundSubmenu(menuCurveDisplay), "Show Nodes On Curve"));
    ASSERT_TRUE(pumpProgramUntil([] { return showNodesOnCurves != 0; }, 3000));
    struct Back {
        ~Back() { showNodesOnCurves = 0, floatingCubeShown = 0; }
    } back;
    const ColorRef black = rgbColor(0, 0, 0);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "software" : "OpenGL");
        openGlOn = pass == 1 ? 1 : 0;
        if (pass == 1 && !glContextReady) break;
        floatingCubeShown = 0;
        choosePost(0);   // Contour...
        ASSERT_EQ(DisplayMode, displayContours);
        const double top[3] = {0.5 * L, h / 2, 0};
        const auto t = pixelOf(top);
        ASSERT_GT(t[1], 70) << "room above the beam";
        const PixelPoint drop{t[0], t[1] - 50};
        ASSERT_NE(Picture::of(ViewCanvas.dc).at(drop.x + 24, drop.y + 16), black);
        PixelRect pad;
        getClientRect(trackballPad, &pad);
        const PixelPoint c{(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2};
        simulateMousePress(trackballPad, c.x, c.y, simulatedRight);
        simulateMouseMove(currentViewWindow, drop.x - 20, drop.y - 20, simulatedRight);
        simulateMouseMove(currentViewWindow, drop.x, drop.y, simulatedRight);
        simulateMouseRelease(currentViewWindow, drop.x, drop.y, simulatedRight);
        ASSERT_TRUE(pumpUntil([] { return floatingCubeShown != 0; }, 3000));
        pumpFor(30);

        const double scale = zoomOutOneNotchAtViewCentre();
        ASSERT_NE(scale, 0.0);
        ASSERT_EQ(DisplayMode, displayContours);
        const std::string shot = saveScreenshot(mainFrameWindow, pass == 0 ? "contour-zoomed-overlays" : "contour-zoomed-overlays-opengl");
        const Picture zoomed = Picture::of(ViewCanvas.dc);
        for (int32_t dx : {17, 24, 31})
            EXPECT_EQ(zoomed.at(drop.x + dx, drop.y + 16), black) << "the floating cube's X axis at +" << dx << " " << shot;
        DcRef dc = getWindowDc(currentViewWindow);
        EXPECT_EQ(Picture::of(dc).at(drop.x + 24, drop.y + 16), black) << "the window shows it";
        releaseDc(dc);
        // The hollow squares of the tip's nodes would stand 2 px about each node.
        for (double y : {-h / 4, 0.0, h / 4}) {
            const double tip[3] = {L, y, 0};
            const auto n = pixelOf(tip);
            int32_t marks = 0;
            for (int32_t dy = -3; dy <= 3; ++dy)
                for (int32_t dx = -3; dx <= 3; ++dx) marks += zoomed.at(n[0] + dx, n[1] + dy) == black;
            EXPECT_EQ(marks, 0) << "no node mark at y = " << y << " " << shot;
        }
    }
}

// Outside the contour too the quick redraw from the snapshot, which holds the picture
// alone, puts the tools' overlays over it: with the shaded image and the hidden-line
// picture chosen from the Graphic menu and the trackball's cube left floating, a redraw
// after a view change at the same view is the full picture pixel for pixel, the cube
// with it.
TEST_F(SeeingResults, TheQuickRedrawOfAShadedOrHiddenLinePictureDrawsTheToolOverlaysOverIt) {
    solveFromMenu();
    struct Back {
        ~Back() { floatingCubeShown = 0, redrawRouteObserver = nullptr; }
    } back;
    static int32_t fromSnapshot;
    const ColorRef black = rgbColor(0, 0, 0);
    struct Case {
        const char* item;
        int16_t mode;
    } const cases[] = {{"Shaded Image", displayShaded}, {"Hidden Removed", displayHiddenLines}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        floatingCubeShown = 0;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", c.item));
        static int16_t mode;
        mode = c.mode;
        ASSERT_TRUE(pumpUntil([] { return DisplayMode == mode; }, 3000));
        pumpFor(30);
        const double top[3] = {0.5 * L, h / 2, 0};
        const auto t = pixelOf(top);
        ASSERT_GT(t[1], 70) << "room above the beam";
        const PixelPoint drop{t[0], t[1] - 50};
        PixelRect pad;
        getClientRect(trackballPad, &pad);
        const PixelPoint centre{(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2};
        simulateMousePress(trackballPad, centre.x, centre.y, simulatedRight);
        simulateMouseMove(currentViewWindow, drop.x - 20, drop.y - 20, simulatedRight);
        simulateMouseMove(currentViewWindow, drop.x, drop.y, simulatedRight);
        simulateMouseRelease(currentViewWindow, drop.x, drop.y, simulatedRight);
        ASSERT_TRUE(pumpUntil([] { return floatingCubeShown != 0; }, 3000));
        pumpFor(30);
        // The full picture with its overlays, and the snapshot it leaves.
        redrawGraphicView(redrawKindCurrentDisplay, false, true);
        ASSERT_EQ(DisplayMode, c.mode);
        ASSERT_TRUE(isViewSnapshotHeld());
        const Picture full = Picture::of(ViewCanvas.dc);
        ASSERT_EQ(full.at(drop.x + 24, drop.y + 16), black) << "the cube in the full picture";
        fromSnapshot = 0;
        redrawRouteObserver = [](const char* renderer) { fromSnapshot += std::strcmp(renderer, "redrawResultViewFromSnapshot") == 0; };
        redrawGraphicView(2, false, false);
        EXPECT_EQ(fromSnapshot, 1);
        saveScreenshot(mainFrameWindow, c.mode == displayShaded ? "quick-redraw-shaded" : "quick-redraw-hidden-lines");
        const Picture quick = Picture::of(ViewCanvas.dc);
        int32_t differing = 0;
        for (int32_t y = 0; y < full.height(); ++y)
            for (int32_t x = 0; x < full.width(); ++x) differing += quick.at(x, y) != full.at(x, y);
        EXPECT_EQ(differing, 0) << "the quick redraw is the full picture";
        EXPECT_EQ(quick.at(drop.x + 24, drop.y + 16), black) << "the floating cube's X axis";
        redrawRouteObserver = nullptr;
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Wireframe"));
}

// With "Contours" unchecked on the Preferences' View page, a wheel zoom redraws the contour
// from the image taken before it, stretched about the view's centre, in software and in
// OpenGL alike: just above the beam's new top edge lies what was inside the old one, and
// it is background now; just below it the bands are.
TEST_F(SeeingResults, AWheelZoomWithTheContourImageNotKeptShowsTheStretchedContour) {
    solveFromMenu();
    struct Back {
        ~Back() { DisplayOptions.contourImageKept = 1; }
    } back;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != propertySheetTemplate) return answerDialog(dialog, number);
        WindowRef page = choosePropertySheetPage(dialog, 4);   // View
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(isCheckBoxChecked(page, viewFirstKeptItem + 3));
        ASSERT_TRUE(pressDialogItem(page, viewFirstKeptItem + 3));
        clickDialogItem(dialog, itemOk);
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Preferences..."));
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayOptions.contourImageKept == 0; }, 10000));
    setModalDialogObserver(answerDialog);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "software" : "OpenGL");
        if (pass == 1) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            if (!isOpenGlDrawing()) break;
        }
        fitViewToModel();
        pumpFor(30);
        choosePost(0);   // Contour...
        ASSERT_EQ(DisplayMode, displayContours);
        const double mid[3] = {0.5 * L, 0, 0}, top[3] = {0.5 * L, h / 2, 0};
        const auto c = pixelOf(mid), oldTop = pixelOf(top);
        const Picture before = Picture::of(ViewCanvas.dc);
        const ColorRef background = before.at(c[0], oldTop[1] - 12);
        ASSERT_NE(before.at(c[0], oldTop[1] + 2), background) << "the bands under the top edge";

        ASSERT_NE(zoomOutOneNotchAtViewCentre(), 0.0);
        ASSERT_EQ(DisplayMode, displayContours);
        const auto newTop = pixelOf(top);
        ASSERT_GT(newTop[1] - 2, oldTop[1] + 2) << "the edge moves down into the old bands";
        const std::string shot = saveScreenshot(mainFrameWindow, pass == 0 ? "contour-not-kept-zoomed" : "contour-not-kept-zoomed-opengl");
        const Picture after = Picture::of(ViewCanvas.dc);
        EXPECT_EQ(after.at(c[0], newTop[1] - 2), background) << "above the new edge " << shot;
        EXPECT_NE(after.at(c[0], newTop[1] + 2), background) << "below the new edge " << shot;
        DcRef dc = getWindowDc(currentViewWindow);
        EXPECT_NE(Picture::of(dc).at(c[0], newTop[1] + 2), background) << "the window shows it";
        releaseDc(dc);
    }
    if (isOpenGlDrawing()) { ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL")); }
}

// Printed, the legend's column, bands and value gaps grow by the print scale: on a page at
// scale 2 the ten bands are 80 pixels apart and 78 high from twice the column's top, the
// column runs from twice its left to twice its right, and the values stand 8 pixels right
// of it and 8 below each band top; the view image is left as it was.
TEST_F(SeeingResults, APrintedLegendGrowsByThePrintScale) {
    solveFromMenu();
    choosePost(0);
    ASSERT_EQ(DisplayMode, displayContours);
    const ContourScaleFrameRecord f = ContourScaleFrame;
    Picture view = Picture::of(ViewCanvas.dc);
    OffscreenImage page = {nullptr, nullptr, nullptr};
    ASSERT_TRUE(createOffscreenImage(&page, nullptr, 0, 0, 2 * view.width() - 1, 2 * view.height() - 1));
    setCurrentDrawingDc(page.dc);
    patBlt(page.dc, 0, 0, 2 * view.width(), 2 * view.height(), ropWhiteness);
    OutputTarget = outputToPrinter;
    printScale = 2.0;
    drawContourScale();
    OutputTarget = outputToCanvas;
    printScale = 1.0;
    Picture printed = Picture::of(page.dc);
    deleteOffscreenImage(&page);
    for (int16_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scaleBandRects[i].top, 2 * f.scaleTop + 80 * i);
        EXPECT_EQ(scaleBandRects[i].bottom - scaleBandRects[i].top, 78);
        int32_t y = scaleBandRects[i].top + 10;
        EXPECT_EQ(printed.at(2 * f.barLeft, y), bandColour((int16_t)(9 - i), 10));
        EXPECT_EQ(printed.at(2 * f.barRight - 1, y), bandColour((int16_t)(9 - i), 10));
        EXPECT_NE(printed.at(2 * f.barRight, y), bandColour((int16_t)(9 - i), 10));
        EXPECT_NE(legendTextAt(2 * f.barRight + 8, scaleBandRects[i].top + 8), nullptr);
    }
    EXPECT_EQ(Picture::of(ViewCanvas.dc).pixels(), view.pixels());
}

// The iso-surface legend: one band per iso-surface in a 15-pixel column from the scale's
// left, each labelled with its value at its middle, the highest at the top; it is marked as
// drawn until the standard legend is drawn again.
TEST_F(SeeingResults, TheBandValueLegendLabelsEachIsoSurfaceAtItsBandsMiddle) {
    solveFromMenu();
    choosePost(0);
    ASSERT_EQ(DisplayMode, displayContours);
    EXPECT_EQ(bandValueScaleDrawn, 0);
    const ContourScaleFrameRecord f = ContourScaleFrame;
    isoSurfaceCount = 4;
    const double values[4] = {-30.0, -10.0, 10.0, 30.0};
    std::copy(values, values + 4, isoSurfaceValues);
    Picture before = Picture::of(ViewCanvas.dc);
    drawBandValueContourScale(1);
    std::string shot = saveScreenshot(mainFrameWindow, "band-value-legend");
    EXPECT_EQ(bandValueScaleDrawn, 1);
    Picture picture = Picture::of(ViewCanvas.dc);
    ASSERT_EQ(legendTextCount, 5);   // four values and the caption
    char text[64];
    for (int16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scaleBandRects[i].top, f.scaleTop + 100 * i);
        EXPECT_EQ(scaleBandRects[i].bottom - scaleBandRects[i].top, 99);
        const LegendText* label = legendTextAt(f.barLeft + 15 + 4, f.scaleTop + 100 * i + 49);
        ASSERT_NE(label, nullptr);
        formatContourNumber(values[3 - i], text, sizeof text);
        EXPECT_STREQ(label->text, text);
        int32_t y = scaleBandRects[i].top + 30;
        EXPECT_EQ(picture.at(f.barLeft + 14, y), bandColour((int16_t)(3 - i), 4)) << shot;
        // Right of the column, up to the labels, the picture under it stays.
        for (int32_t x = f.barLeft + 15; x < f.barLeft + 19; ++x) EXPECT_EQ(picture.at(x, y), before.at(x, y)) << x;
    }
    choosePost(0);
    EXPECT_EQ(bandValueScaleDrawn, 0);
    isoSurfaceCount = 0;
}

// The contour's algorithm is chosen in its dialog, and stays for the shaded pictures: the
// z-buffer bands the same pixels as the quad tree, each band edge within a pixel of the
// quad tree's; the polygons and the OpenGL frame nearly so.
TEST_F(SeeingResults, TheThreeContourAlgorithmsBandTheSamePixels) {
    solveFromMenu();
    const int16_t radios[3] = {21, 20, 22};
    const char* names[3] = {"contour-quad-tree", "contour-polygon", "contour-z-buffer"};
    std::vector<Picture> pictures;
    for (int a = 0; a < 3; ++a) {
        script.algorithmRadio = radios[a];
        choosePost(0);
        ASSERT_EQ(DisplayMode, displayContours);
        EXPECT_EQ(toolState[wordPreviewOption], a == 0 ? 0 : a == 1 ? 1 : 2);
        saveScreenshot(mainFrameWindow, names[a]);
        pictures.push_back(Picture::of(ViewCanvas.dc));
    }
    // Every band pixel of one picture has its colour within a pixel in the other.
    auto strays = [](const Picture& a, const Picture& b) {
        int32_t count = 0, banded = 0;
        for (int32_t y = 0; y < a.height(); ++y)
            for (int32_t x = 0; x < a.width(); ++x) {
                ColorRef c = a.at(x, y);
                bool band = false;
                for (int16_t k = 0; k < 10 && !band; ++k) band = c == bandColour(k, 10);
                if (!band) continue;
                ++banded;
                if (!b.near(x, y, 1, c)) ++count;
            }
        EXPECT_GT(banded, 2000);
        return std::make_pair(count, banded);
    };
    // The z-buffer samples the pixels where the quad tree does: within a pixel everywhere.
    EXPECT_EQ(strays(pictures[2], pictures[0]).first, 0);
    EXPECT_EQ(strays(pictures[0], pictures[2]).first, 0);
    // The polygons cut at whole-pixel corners: the slivers of the bands along the nearly
    // level fibres end a few pixels earlier or later, on under one pixel in a thousand.
    for (auto [count, banded] : {strays(pictures[1], pictures[0]), strays(pictures[0], pictures[1])})
        EXPECT_LT(count, banded / 1000) << count;
    // With Graphic > Use OpenGL the frame bands the faces in model space: the same bands.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    script.algorithmRadio = 21;
    choosePost(0);
    saveScreenshot(mainFrameWindow, "contour-opengl");
    Picture gl = Picture::of(ViewCanvas.dc);
    for (auto [count, banded] : {strays(gl, pictures[0]), strays(pictures[0], gl)})
        EXPECT_LT(count, banded / 1000) << count;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    toolState[wordPreviewOption] = 0;
}

// A plane model's faces all face the viewer: "With Shading" leaves its bands in their
// table colours, in software and in OpenGL, as the other tests see them unlit.
TEST_F(SeeingResults, WithShadingLeavesThePlaneModelsBandsInTheirOwnColours) {
    solveFromMenu();
    script.shadingOff = false;
    script.shadingOn = true;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            if (!isOpenGlDrawing()) break;
        }
        choosePost(0);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_EQ(ContourSettings.withShading, 1);
        std::string shot = saveScreenshot(mainFrameWindow, pass == 0 ? "contour-shading-plane" : "contour-shading-plane-opengl");
        Picture picture = Picture::of(ViewCanvas.dc);
        double top[3] = {0.02, h / 2 - 0.02, 0}, bottom[3] = {0.02, -h / 2 + 0.02, 0};
        auto pt = pixelOf(top), pb = pixelOf(bottom);
        EXPECT_EQ(picture.at(pt[0], pt[1] + 1), bandColour(9, 10)) << shot;
        EXPECT_EQ(picture.at(pb[0], pb[1] - 1), bandColour(0, 10)) << shot;
    }
    if (isOpenGlDrawing()) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    }
}

// The display dialog's clicks arrive through its queue: each is followed by a wait for
// the settings it should change.
int16_t wantedOverlay = 0;
void clickOverlayCheck(WindowRef dialog, int16_t check, int16_t wanted) {
    wantedOverlay = wanted;
    clickDialogButton(getDialogItem(dialog, check));
    if (check == 30) EXPECT_TRUE(pumpUntil([] { return ContourSettings.meshOverlay == wantedOverlay; }, 5000));
    else EXPECT_TRUE(pumpUntil([] { return ContourSettings.borderOverlay == wantedOverlay; }, 5000));
    EXPECT_EQ(isCheckBoxChecked(dialog, check), wanted != 0);
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// Overlays chosen in their dialogs: the element edges or only the outline in black over
// the bands, and black band borders where the bending stress crosses a level.
TEST_F(SeeingResults, MeshOutlineAndBorderOverlaysAreDrawnOverTheBands) {
    solveFromMenu();
    // A vertical element edge at x = 5 inside the beam, the bottom fibre there, and a
    // point inside an element, away from its edges.
    auto screenMid = [](const Node* a, const Node* b) {
        return std::array<int32_t, 2>{(int32_t)std::lround((a->screenCoordinates[0] + b->screenCoordinates[0]) / 2),
                                      (int32_t)std::lround((a->screenCoordinates[1] + b->screenCoordinates[1]) / 2)};
    };
    double inside[3] = {5.25, -0.32, 0};
    const ColorRef black = 0;
    struct Case {
        int16_t meshRadio, code;
        bool edgeBlack;
        const char* shot;
    } cases[] = {{4, contourMeshBlack, true, "contour-mesh-overlay"},
                 {8, contourOutlineBlack, false, "contour-outline-overlay"}};
    for (const Case& c : cases) {
        script.meshOverlayRadio = c.meshRadio;
        static int16_t code;
        code = c.code;
        script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, code); };
        choosePost(0);
        ASSERT_EQ(DisplayMode, displayContours);
        EXPECT_EQ(ContourSettings.meshOverlay, c.code);
        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        auto edge = screenMid(beam.at(20, 2), beam.at(20, 3));
        auto fibre = screenMid(beam.at(20, 0), beam.at(21, 0));
        EXPECT_EQ(picture.at(edge[0], edge[1]) == black, c.edgeBlack) << shot;
        EXPECT_EQ(picture.at(fibre[0], fibre[1]), black) << shot;
        auto in = pixelOf(inside);
        EXPECT_NE(picture.at(in[0], in[1]), black) << shot;
        // A second click on the check takes the overlay off without a dialog.
        script.meshOverlayRadio = 0;
        script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, contourMeshOverlayNone); };
        choosePost(0);
        EXPECT_EQ(ContourSettings.meshOverlay, contourMeshOverlayNone);
        EXPECT_NE(Picture::of(ViewCanvas.dc).at(fibre[0], fibre[1]), black);
    }

    // Borders: at x = 2.6 the stress runs -12 P (L - x) y / h^3 over the height, so the
    // border of level k lies at y = -level h^3 / (12 P (L - x)).
    script.borderOverlayRadio = 4;
    script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 31, contourBorderBlack); };
    choosePost(0);
    ASSERT_EQ(ContourSettings.borderOverlay, contourBorderBlack);
    std::string shot = saveScreenshot(mainFrameWindow, "contour-border-overlay");
    Picture picture = Picture::of(ViewCanvas.dc);
    const double x = 2.6, perLevel = h * h * h / (12 * P * (L - x));
    for (int k = 3; k <= 7; ++k) {
        double at[3] = {x, -ContourLevels.levels[k] * perLevel, 0};
        auto p = pixelOf(at);
        EXPECT_TRUE(picture.near(p[0], p[1], 2, black)) << "level " << k << " at y " << at[1] << " " << shot;
    }
    // Between two borders the pixels keep their band colour.
    double between[3] = {x, -(ContourLevels.levels[5] + ContourLevels.levels[6]) / 2 * perLevel, 0};
    auto q = pixelOf(between);
    EXPECT_FALSE(picture.near(q[0], q[1], 1, black)) << shot;

    // OpenGL draws the borders as band lines of its faces and the mesh or outline as their
    // edges (its lines fall within a pixel of the window-system ones). The border of
    // level 5 (zero stress) runs along element edges.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    script.display = nullptr;
    choosePost(0);
    ASSERT_EQ(ContourSettings.borderOverlay, contourBorderBlack);
    shot = saveScreenshot(mainFrameWindow, "contour-border-overlay-opengl");
    Picture borders = Picture::of(ViewCanvas.dc);
    for (int k = 3; k <= 7; ++k) {
        double at[3] = {x, -ContourLevels.levels[k] * perLevel, 0};
        auto p = pixelOf(at);
        EXPECT_TRUE(borders.near(p[0], p[1], 2, black)) << "level " << k << " " << shot;
    }
    EXPECT_FALSE(borders.near(q[0], q[1], 1, black)) << shot;
    script.borderOverlayRadio = 0;
    script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 31, contourBorderNone); };
    choosePost(0);
    ASSERT_EQ(ContourSettings.borderOverlay, contourBorderNone);
    Picture bare = Picture::of(ViewCanvas.dc);
    for (const Case& c : cases) {
        script.meshOverlayRadio = c.meshRadio;
        static int16_t code;
        code = c.code;
        script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, code); };
        choosePost(0);
        ASSERT_EQ(ContourSettings.meshOverlay, c.code);
        shot = saveScreenshot(mainFrameWindow, (std::string(c.shot) + "-opengl").c_str());
        Picture gl = Picture::of(ViewCanvas.dc);
        auto edge = screenMid(beam.at(20, 2), beam.at(20, 3));
        auto fibre = screenMid(beam.at(20, 0), beam.at(21, 0));
        EXPECT_EQ(gl.near(edge[0], edge[1], 1, black), c.edgeBlack) << shot;
        EXPECT_TRUE(gl.near(fibre[0], fibre[1], 1, black)) << shot;
        auto in = pixelOf(inside);
        EXPECT_NE(gl.at(in[0], in[1]), black) << shot;
        script.meshOverlayRadio = 0;
        script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, contourMeshOverlayNone); };
        choosePost(0);
        EXPECT_EQ(ContourSettings.meshOverlay, contourMeshOverlayNone);
    }
    // White and darker lines blend with the band under them: source times source plus
    // destination times destination, white giving 1 + c^2 (white) and darker c^2; an edge
    // two elements share is blended once.
    struct Styled {
        int16_t radio, code;
        const char* shot;
    } styled[] = {{5, contourMeshWhite, "contour-mesh-white-opengl"}, {6, contourMeshDarker, "contour-mesh-darker-opengl"}};
    auto squared = [](ColorRef c) {
        uint32_t out = 0;
        for (int k = 0; k < 3; ++k) {
            double v = ((c >> (8 * k)) & 255) / 255.0;
            out |= (uint32_t)std::lround(v * v * 255) << (8 * k);
        }
        return (ColorRef)out;
    };
    auto within = [](ColorRef a, ColorRef b, int32_t tolerance) {
        for (int k = 0; k < 3; ++k)
            if (std::abs((int32_t)((a >> (8 * k)) & 255) - (int32_t)((b >> (8 * k)) & 255)) > tolerance) return false;
        return true;
    };
    for (const Styled& c : styled) {
        script.meshOverlayRadio = c.radio;
        static int16_t code;
        code = c.code;
        script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, code); };
        choosePost(0);
        ASSERT_EQ(ContourSettings.meshOverlay, c.code);
        shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture gl = Picture::of(ViewCanvas.dc);
        auto edge = screenMid(beam.at(20, 2), beam.at(20, 3));
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                ColorRef under = bare.at(edge[0] + dx, edge[1] + dy), drawn = gl.at(edge[0] + dx, edge[1] + dy);
                ColorRef want = c.code == contourMeshWhite ? rgbColor(255, 255, 255) : squared(under);
                found = under != want && within(drawn, want, 2);
            }
        std::ostringstream seen;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                seen << std::hex << bare.at(edge[0] + dx, edge[1] + dy) << "->" << gl.at(edge[0] + dx, edge[1] + dy) << " ";
        EXPECT_TRUE(found) << shot << " " << seen.str();
        script.meshOverlayRadio = 0;
        script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, contourMeshOverlayNone); };
        choosePost(0);
        EXPECT_EQ(ContourSettings.meshOverlay, contourMeshOverlayNone);
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

// The white middle band set in the scale dialog goes when a one-hue scheme is chosen and
// comes back with a colourful one; Cancel puts everything back.
int16_t wantedBands = 0;
uint8_t wantedWhite = 0;
std::vector<std::pair<int16_t, uint8_t>> seenBands;
void clickAndSeeBands(WindowRef dialog, int16_t item, int16_t bands, uint8_t white) {
    wantedBands = bands, wantedWhite = white;
    clickDialogButton(getDialogItem(dialog, item));
    pumpUntil([] { return ContourSettings.bandCount == wantedBands && ContourSettings.whiteMiddle == wantedWhite; }, 5000);
    seenBands.push_back({ContourSettings.bandCount, ContourSettings.whiteMiddle});
}

TEST_F(SeeingResults, WhiteMiddleBandFollowsTheColourSchemeAndCancelRestoresIt) {
    solveFromMenu();
    seenBands.clear();
    script.scale = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 46));
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    // 10 bands, Set Contour Scale (white band on), Gray, Rainbow, 5, 30, Red, Soft.
    script.display = [](WindowRef dialog) {
        const int16_t clicks[][3] = {{16, 10, 0}, {3, 11, 1},  {10, 10, 0}, {6, 11, 1},
                                     {15, 5, 1},  {18, 31, 1}, {12, 30, 0}, {7, 31, 1}};
        for (const auto& c : clicks) clickAndSeeBands(dialog, c[0], c[1], (uint8_t)c[2]);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    ContourSettings.bandCount = 10;
    ContourSettings.whiteMiddle = 0;
    choosePost(0);
    const std::vector<std::pair<int16_t, uint8_t>> expected = {{10, 0}, {11, 1}, {10, 0}, {11, 1},
                                                               {5, 1},  {31, 1}, {30, 0}, {31, 1}};
    EXPECT_EQ(seenBands, expected);
    EXPECT_EQ(ContourSettings.bandCount, 10);
    EXPECT_EQ(ContourSettings.whiteMiddle, 0);
}

// The Contour Display dialog in a palette display offers only the first five colour
// schemes; with more colours asked for than the display has it refuses O.K. with a
// notice and stays open; and it steps out of sight while the Contour Scale dialog is up.
TEST_F(SeeingResults, TheDisplayDialogKeepsToThePaletteRefusesTooManyColoursAndStepsAsideForTheScale) {
    solveFromMenu();
    static std::vector<int16_t> enabledSchemes;
    static bool rainbowChecked = false;
    script.display = [](WindowRef dialog) {
        enabledSchemes.clear();
        for (int16_t radio = 6; radio <= 14; ++radio)
            if (isWindowEnabled(getDialogItem(dialog, radio))) enabledSchemes.push_back(radio);
        rainbowChecked = isCheckBoxChecked(dialog, 6);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    const struct {
        int16_t paletteMode, scheme;
        std::vector<int16_t> enabled;
        bool rainbow;
        int16_t schemeAfter;
    } palettes[] = {
        {1, 6, {6, 7, 8, 9, 10}, true, 0},   // Blue-green is not on offer: Rainbow instead
        {1, 3, {6, 7, 8, 9, 10}, false, 3},
        {0, 6, {6, 7, 8, 9, 10, 11, 12, 13, 14}, false, 6},
    };
    for (const auto& c : palettes) {
        SCOPED_TRACE(testing::Message() << "palette mode " << c.paletteMode << ", scheme " << c.scheme);
        paletteColorMode = c.paletteMode;
        ContourSettings.colorScheme = c.scheme;
        choosePost(0);
        paletteColorMode = 0;
        EXPECT_EQ(enabledSchemes, c.enabled);
        EXPECT_EQ(rainbowChecked, c.rainbow);
        EXPECT_EQ(ContourSettings.colorScheme, c.schemeAfter);
    }
    ContourSettings.colorScheme = 0;

    // O.K. with more colours than 256: the notice, and the dialog stays for Cancel.
    static int okClicks = 0;
    script.display = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, itemOk));
        ++okClicks;
        pumpUntil([] { return false; }, 30);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    for (int16_t limit : {300, 64}) {
        SCOPED_TRACE(testing::Message() << "colour limit " << limit);
        contourColorLimit = limit;
        DisplayMode = displayHiddenLines;
        okClicks = 0;
        AnsweredMessageBoxes boxes(answerOk);
        choosePost(0);
        contourColorLimit = 64;
        EXPECT_EQ(okClicks, 1);
        if (limit > 256) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, "Too many contour lines for the currently available colors!");
            EXPECT_EQ(boxes.boxes()[0].title, "Notice");
            EXPECT_EQ(boxes.boxes()[0].flags & boxIconInformation, (uint32_t)boxIconInformation);
            EXPECT_NE(DisplayMode, displayContours) << "Cancel followed the refused O.K.";
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(DisplayMode, displayContours);
        }
    }

    // Set Contour Scale: the display dialog stands 5000 pixels right and down while the
    // scale dialog is up, and back where it was afterwards.
    static WindowRef displayDialog = nullptr;
    static PixelRect before{}, during{}, after{};
    script.scale = [](WindowRef dialog) {
        getWindowRect(displayDialog, &during);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    script.display = [](WindowRef dialog) {
        displayDialog = dialog;
        getWindowRect(dialog, &before);
        clickDialogButton(getDialogItem(dialog, 3));
        pumpUntil([] { return false; }, 30);
        getWindowRect(dialog, &after);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    choosePost(0);
    ASSERT_LT(before.left, 2500);
    EXPECT_EQ(during.left, before.left + 5000);
    EXPECT_EQ(during.top, before.top + 5000);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

// "Max" takes 100 bands, turns shading off and the polygon algorithm into the quad tree,
// which it keeps until the bands are 30 or fewer; a change of item, band count, sign or
// visible-part range locks "Use the Last Contour Scale" (cleared and greyed), the
// reversed band order does not; Cancel gives every field back.
TEST_F(SeeingResults, MaxBandsAndTheChangesThatLockTheLastScale) {
    solveFromMenu();
    struct Seen {
        int16_t bands, algorithm;
        uint8_t shading, lastScale;
        bool lastScaleChecked, lastScaleEnabled, polygonChecked;
    };
    static std::vector<int16_t> clicks;
    static Seen seen;
    script.display = [](WindowRef dialog) {
        for (int16_t control : clicks) {
            if (control == 4) {
                WindowRef items = getDialogItem(dialog, 4);
                setControlSelection(items, 1);
                sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            } else if (control >= 15 && control <= 22) {
                // The radio as a click leaves it, and its command at once.
                checkRadioButton(dialog, control <= 19 ? 15 : 20, control <= 19 ? 19 : 22, control);
                sendMessage(dialog, msgCommand, (uintptr_t)control, (intptr_t)getDialogItem(dialog, control));
            } else {
                setCheckBox(dialog, control, !isCheckBoxChecked(dialog, control));
                sendMessage(dialog, msgCommand, (uintptr_t)control, (intptr_t)getDialogItem(dialog, control));
            }
        }
        const ContourSettingsRecord& s = ContourSettings;
        seen = {s.bandCount, s.contourAlgorithm, s.withShading, s.useLastScale, isCheckBoxChecked(dialog, 39),
                isWindowEnabled(getDialogItem(dialog, 39)), isCheckBoxChecked(dialog, 20)};
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    const struct {
        const char* what;
        std::vector<int16_t> clicks;
        Seen expected;
    } cases[] = {
        {"Max", {19}, {100, 0, 0, 0, false, false, false}},
        {"polygon refused under Max", {19, 20}, {100, 0, 0, 0, false, false, false}},
        {"polygon again at 30 bands", {19, 18, 20}, {30, 1, 0, 0, false, false, true}},
        {"another band count", {17}, {20, 1, 1, 0, false, false, true}},
        {"another item", {4}, {10, 1, 1, 0, false, false, true}},
        {"reverse sign", {37}, {10, 1, 1, 0, false, false, true}},
        {"range on visible parts", {34}, {10, 1, 1, 0, false, false, true}},
        {"reversed band order keeps it", {38}, {10, 1, 1, 1, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContourSettingsRecord& s = ContourSettings;
        s.bandCount = 10, s.whiteMiddle = 0, s.withShading = 1, s.contourAlgorithm = 1, s.useLastScale = 1;
        s.reverseSign = s.reverseScaleBand = s.rangeOnVisibleParts = 0;
        s.contourItem = s.currentItem = 1;
        toolState[wordPreviewOption] = 1;
        // As a contour confirmed with these settings left the option file: the dialog
        // reads them back and offers the last scale of the same model and item.
        saveContourOptions();
        clicks = c.clicks;
        choosePost(0);
        const Seen& e = c.expected;
        EXPECT_EQ(seen.bands, e.bands);
        EXPECT_EQ(seen.algorithm, e.algorithm);
        EXPECT_EQ(seen.shading, e.shading);
        EXPECT_EQ(seen.lastScale, e.lastScale);
        EXPECT_EQ(seen.lastScaleChecked, e.lastScaleChecked);
        EXPECT_EQ(seen.lastScaleEnabled, e.lastScaleEnabled);
        EXPECT_EQ(seen.polygonChecked, e.polygonChecked);
        // Cancel: as before the dialog.
        EXPECT_EQ(s.bandCount, 10);
        EXPECT_EQ(s.contourAlgorithm, 1);
        EXPECT_EQ(s.withShading, 1);
        EXPECT_EQ(s.useLastScale, 1);
        EXPECT_EQ(s.currentItem, 1);
        EXPECT_EQ(s.reverseSign + s.reverseScaleBand + s.rangeOnVisibleParts, 0);
    }
    toolState[wordPreviewOption] = 0;
    ContourSettings.useLastScale = 0;
}

// "Contour..." of the Postpro menu leaves the option file behind it: the plane-stress
// subject, the item, 20 bands and the 21 boundaries of the scale shown, here one whose top
// was typed as twice the largest stress. Opened again, the dialog shows 20 bands and offers
// that last scale; O.K. shows it again rather than levels made afresh.
TEST_F(SeeingResults, TheContourOptionFileBringsTheBandsAndTheLastScaleBack) {
    solveFromMenu();
    std::remove(contourOptionFilePath().c_str());
    static char top[32];
    script.scale = [](WindowRef dialog) {
        activateWindowForInput(dialog);
        clickDialogItem(dialog, 44);
        pumpFor(30);
        simulateKey(vkEnd);
        for (int i = 0; i < 16; ++i) simulateKey(vkBackspace);
        simulateTypedText(top);
        pumpUntil([] { return ContourSettings.fixedMaxOn != 0; }, 3000);
        pumpFor(30);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    script.display = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 17));
        std::snprintf(top, sizeof top, "%.6g", 2 * ContourLevels.valueMax);
        clickDialogButton(getDialogItem(dialog, 3));
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    choosePost(0);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_EQ(ContourSettings.bandCount, 20);
    const ContourLevelsRecord shown = ContourLevels;
    const double hi = shown.valueMax, lo = shown.valueMin;
    ASSERT_NEAR(shown.levels[20], std::atof(top), 1e-5 * hi) << "the typed top";
    FILE* file = std::fopen(contourOptionFilePath().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes(8192);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const size_t name = std::strlen(modelFileName), levelsAt = 12 + 2 * 38 + 8 * 11 + name;
    ASSERT_EQ(bytes.size(), levelsAt + 8 * 21);
    EXPECT_EQ(bytes[12], elementPlaneStress);
    EXPECT_EQ(bytes[14], 1) << "the item";
    EXPECT_EQ(bytes[20], 20) << "the bands";
    for (int i = 0; i <= 20; ++i) {
        double level;
        std::memcpy(&level, bytes.data() + levelsAt + 8 * i, 8);
        EXPECT_EQ(level, shown.levels[i]) << i;
    }

    // Changed in memory since; the dialog shows the file's choices and the last scale.
    ContourSettings.bandCount = 5;
    static bool twentyChecked, lastScaleOffered;
    script.display = [](WindowRef dialog) {
        twentyChecked = isCheckBoxChecked(dialog, 17);
        lastScaleOffered = isWindowEnabled(getDialogItem(dialog, 39)) && isCheckBoxChecked(dialog, 39);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    choosePost(0);
    EXPECT_TRUE(twentyChecked);
    EXPECT_TRUE(lastScaleOffered);
    ASSERT_EQ(ContourSettings.bandCount, 20);
    EXPECT_EQ(ContourLevels.valueMax, hi);
    EXPECT_EQ(ContourLevels.valueMin, lo);
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(ContourLevels.levels[i], shown.levels[i]) << i;
}

// A level typed into the Contour Scale dialog's list is kept when it is a real within
// the list's bounds; 1e30 is dropped.
bool editLevel(WindowRef dialog, int32_t row, const char* text) { return typeIntoListViewRow(dialog, 25, row, text); }

TEST_F(SeeingResults, ContourScaleKeepsATypedLevelWithinTheBoundsOfReals) {
    solveFromMenu();
    static double kept = 0, afterRefused = 0, third = 0;
    static bool stored = false;
    script.scale = [](WindowRef dialog) {
        third = scaleListCount > 4 ? scaleList[3] : 0;
        if (scaleListCount > 4) editLevel(dialog, 2, "123.5");
        stored = pumpUntil([] { return scaleList[2] == 123.5; }, 5000);
        kept = scaleList[2];
        if (stored) editLevel(dialog, 3, "1e30");
        // The refused text still stands in the cell until the list is filled again.
        pumpUntil([] { return false; }, 200);
        afterRefused = scaleList[3];
        saveScreenshot(dialog, "contour-scale-typed-level");
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    script.display = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 3));   // Set Contour Scale
        pumpUntil([] { return false; }, 50);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    choosePost(0);
    script.scale = nullptr;
    script.display = nullptr;
    EXPECT_TRUE(stored) << "the typed level was not taken";
    EXPECT_EQ(kept, 123.5);
    EXPECT_EQ(afterRefused, third);
}

// Two levels typed one after the other are both taken, each shown in its cell.
TEST_F(SeeingResults, ContourScaleTakesTwoTypedLevelsInARow) {
    solveFromMenu();
    static double first = 0, second = 0;
    static bool openAfterFirst = false;
    static char shown[2][64];
    script.scale = [](WindowRef dialog) {
        // On a loaded display a double click can open the cell's editor after the keys
        // have gone: each edit is tried again while its value has not come.
        for (int attempt = 0; attempt < 3 && scaleList[2] != 123.5 && scaleListCount > 4; ++attempt) {
            editLevel(dialog, 2, "123.5");
            pumpUntil([] { return scaleList[2] == 123.5; }, 1500);
        }
        first = scaleList[2];
        // The Return that ended the first edit must not have closed the dialog.
        pumpUntil([] { return false; }, 200);
        openAfterFirst = isWindowVisible(dialog);
        for (int attempt = 0; attempt < 3 && openAfterFirst && scaleList[3] != 101.25 && scaleListCount > 4; ++attempt) {
            editLevel(dialog, 3, "101.25");
            pumpUntil([] { return scaleList[3] == 101.25; }, 1500);
        }
        second = scaleList[3];
        WindowRef list = getDialogItem(dialog, 25);
        getListViewCell(list, 2, 0, shown[0], sizeof shown[0]);
        getListViewCell(list, 3, 0, shown[1], sizeof shown[1]);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    script.display = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 3));   // Set Contour Scale
        pumpUntil([] { return false; }, 50);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    choosePost(0);
    script.scale = nullptr;
    script.display = nullptr;
    EXPECT_EQ(first, 123.5);
    EXPECT_TRUE(openAfterFirst) << "ending the first edit closed the dialog";
    EXPECT_EQ(second, 101.25) << "the second typed level was not taken";
    EXPECT_STREQ(shown[0], "123.5");
    EXPECT_STREQ(shown[1], "101.25");
}

// Postpro > "Contour..." > "Set Contour Scale": a level typed out of order into row 1 (the
// second from the top) of the ten-band list is sorted to its place on O.K. and the contour
// is drawn with the list: the typed level becomes boundary 1, those between move up one
// and the old boundary 9 is gone. The same edit left by Cancel leaves every level as it was.
TEST_F(SeeingResults, TheScaleDialogSortsATypedLevelOnOkAndCancelKeepsTheLevels) {
    solveFromMenu();
    choosePost(0);   // Contour of "Normal Stress X", 10 bands
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_EQ(ContourSettings.bandCount, 10);
    static double before[11];
    std::copy(ContourLevels.levels, ContourLevels.levels + 11, before);
    static char typed[64];
    static int16_t scaleButton;
    static bool edited;
    const double lo = before[0], hi = before[10];
    std::snprintf(typed, sizeof typed, "%.6g", lo + 0.05 * (hi - lo));
    const double value = std::strtod(typed, nullptr);
    ASSERT_GT(value, before[0]);
    ASSERT_LT(value, before[1]);
    script.scale = [](WindowRef dialog) {
        edited = false;
        for (int attempt = 0; attempt < 3 && !edited; ++attempt) {
            editLevel(dialog, 1, typed);
            edited = pumpUntil([] { return scaleList[1] == std::strtod(typed, nullptr); }, 1500);
        }
        clickDialogButton(getDialogItem(dialog, scaleButton));
    };
    script.display = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 3));   // Set Contour Scale
        pumpUntil([] { return false; }, 50);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    const struct {
        const char* name;
        int16_t button;
    } cases[] = {{"Cancel", itemCancel}, {"O.K.", itemOk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scaleButton = c.button;
        choosePost(0);
        pumpFor(50);
        ASSERT_TRUE(edited) << "the typed level was not taken into the list";
        ASSERT_EQ(DisplayMode, displayContours);
        if (c.button == itemCancel) {
            for (int i = 0; i <= 10; ++i) EXPECT_EQ(ContourLevels.levels[i], before[i]) << i;
            continue;
        }
        std::vector<double> want = {before[0], value};
        for (int i = 1; i <= 8; ++i) want.push_back(before[i]);
        want.push_back(before[10]);
        for (int i = 0; i <= 10; ++i) EXPECT_EQ(ContourLevels.levels[i], want[(size_t)i]) << i;
        saveScreenshot(mainFrameWindow, "contour-scale-sorted-level");
    }
    script.scale = nullptr;
    script.display = nullptr;
}

// "White scale background" of the Contour Scale dialog lays the legend on a box of the
// view's background: with the legend dragged over the beam, the one-pixel lines between
// its bands and the gap beside its column show the background, not the beam's bands.
TEST_F(SeeingResults, WhiteScaleBackgroundLaysTheLegendOnThePlainBackground) {
    solveFromMenu();
    choosePost(0);   // Contour...
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_EQ(ContourSettings.whiteScaleBackground, 0);
    const ContourScaleFrameRecord start = ContourScaleFrame;
    double quarter[3] = {L / 4, 0, 0};
    std::array<int32_t, 2> beam = pixelOf(quarter);
    // The line under band 4 onto the beam's axis, the column over its first quarter.
    const int32_t x0 = start.barLeft + 10, y0 = start.scaleTop + 10;
    const int32_t dx = beam[0] - start.barLeft, dy = beam[1] - scaleBandRects[4].bottom;
    dragInView({{x0, y0}, {x0 + dx / 2, y0 + dy / 2}, {x0 + dx, y0 + dy}}, simulatedRight);
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    ASSERT_EQ(f.barLeft, start.barLeft + dx);
    const int32_t gapY = scaleBandRects[4].bottom, besideX = f.barRight + 1;
    Picture plain = Picture::of(ViewCanvas.dc);
    const ColorRef background = plain.at(plain.width() - 3, plain.height() - 3);
    EXPECT_NE(plain.at(f.barLeft + 5, gapY), background) << "the beam shows between the bands";
    EXPECT_NE(plain.at(besideX, gapY - 10), background) << "the beam shows beside the column";

    script.scale = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 41));   // White scale background
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    script.display = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 3));   // Set Contour Scale
        pumpUntil([] { return false; }, 50);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    choosePost(0);
    script.scale = nullptr;
    script.display = nullptr;
    EXPECT_EQ(ContourSettings.whiteScaleBackground, 1);
    std::string shot = saveScreenshot(mainFrameWindow, "contour-white-scale-background");
    Picture boxed = Picture::of(ViewCanvas.dc);
    EXPECT_EQ(boxed.at(f.barLeft + 5, gapY), background) << shot;
    EXPECT_EQ(boxed.at(besideX, gapY - 10), background) << shot;
    EXPECT_EQ(boxed.at(f.barLeft + 5, scaleBandRects[4].top + 5), bandColour(5, 10)) << shot;
    // Below the box the beam shows again.
    EXPECT_EQ(boxed.at(besideX, scaleBandRects[9].bottom + 12), plain.at(besideX, scaleBandRects[9].bottom + 12)) << shot;
    ContourSettings.whiteScaleBackground = 0;
}

TEST_F(SeeingResults, DeformedShapeMovesTheTipByTheAutomaticScaleAndRestoreGivesTheSameBits) {
    solveFromMenu();
    std::vector<double> kept;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) kept.push_back(modelTables.nodeTable[i]->coordinates[k]);
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;

    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));   // Display
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    // R from the stored displacements: 0.2 x the largest extent over the diagonal of
    // the box of every displacement vector and the origin.
    std::vector<double> u = component(resultNodalValues, 0);
    double mx[2] = {0, 0}, mn[2] = {0, 0};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->dofCount <= 0) continue;
        for (int k = 0; k < 2; ++k) {
            mx[k] = std::max(mx[k], u[(size_t)n->firstDof + k]);
            mn[k] = std::min(mn[k], u[(size_t)n->firstDof + k]);
        }
    }
    double diagonal = std::hypot(mx[0] - mn[0], mx[1] - mn[1]);
    double R = 0.2 * L / diagonal;
    EXPECT_NEAR(getDistortionFactor(), R, 1e-9 * R);
    EXPECT_NEAR(deformationMagnitude, diagonal, 1e-12 * diagonal);
    char caption[64];
    std::snprintf(caption, sizeof caption, "(Max.=%-10.3e, R=%-8.1f)  ", diagonal, R);
    EXPECT_STREQ(deformedShapeCaption, caption);

    // The tip drawn at the projection of x + R u: the model's own coordinates moved.
    Node* tip = beam.at(40, 4);
    double ux = u[(size_t)tip->firstDof], uy = u[(size_t)tip->firstDof + 1];
    double moved[3] = {L + R * ux, R * uy, 0};
    EXPECT_NEAR(tip->coordinates[0], moved[0], 1e-9);
    EXPECT_NEAR(tip->coordinates[1], moved[1], 1e-9);
    // The textbook tip deflection, about 0.2 of the length magnified.
    double I = h * h * h / 12, G = E / (2 * (1 + nu));
    double deflection = P * L * L * L / (3 * E * I) + P * L / (5.0 / 6.0 * G * h);
    EXPECT_NEAR(-uy, deflection, 0.01 * deflection);
    std::string shot = saveScreenshot(mainFrameWindow, "deformed-cantilever");
    Picture picture = Picture::of(ViewCanvas.dc);
    auto at = pixelOf(moved);
    ColorRef background = picture.at(picture.width() - 3, picture.height() - 3);
    bool drawn = false;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) drawn = drawn || picture.at(at[0] + dx, at[1] + dy) != background;
    EXPECT_TRUE(drawn) << shot;
    size_t tipAt = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i] == tip) tipAt = (size_t)i;
    auto undeformedTip = pixelOf(kept.data() + 3 * tipAt);
    EXPECT_GT(std::abs(undeformedTip[1] - at[1]), 20) << "the tip moved on the screen";
    // The min. and max. node marks of "Nodal Values" stand while the nodes are displaced.
    auto greyedNodeMarks = []() {
        updateMenuStates();
        MenuRef nodal = menuHandleById(menuNodalValues);
        return ((getMenuEntryState(nodal, 2) & menuEntryGrayed) ? 1 : 0) + ((getMenuEntryState(nodal, 3) & menuEntryGrayed) ? 1 : 0);
    };
    EXPECT_EQ(greyedNodeMarks(), 0);

    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
    pumpFor(30);
    EXPECT_EQ(greyedNodeMarks(), 2);
    for (int32_t i = 0, j = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k, ++j) EXPECT_EQ(modelTables.nodeTable[i]->coordinates[k], kept[(size_t)j]);
}

namespace {
// The trackbar of the open dialog has left the position it had.
WindowRef draggedTrackbar = nullptr;
int32_t trackbarStart = 0;
bool trackbarMoved() { return getTrackbarPosition(draggedTrackbar) != trackbarStart; }
}  // namespace

TEST_F(SeeingResults, DeformedShapeDialogSetsFactorAndColourAndCancelPutsThemBack) {
    solveFromMenu();
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    DeformedShapeSettings.deformedColor = 1;
    double automatic = 0.0;
    // A click reaches the dialog through its queue.
    auto click = [](WindowRef dialog, int16_t item) {
        clickDialogButton(getDialogItem(dialog, item));
        pumpFor(20);
    };
    // First opening: the trackbar one notch of 1000 up doubles the factor, the step
    // combo's "1 / 4" quarters it; colours and renderings change; then Cancel.
    script.deformed = [&, click](WindowRef dialog) {
        automatic = DisplayScaleFactors.automaticDeformationScale;
        EXPECT_TRUE(isCheckBoxChecked(dialog, 38)) << "Displacement";
        EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, 39))) << "no increments in a linear run";
        EXPECT_TRUE(isCheckBoxChecked(dialog, 7)) << "Wireframe";
        EXPECT_TRUE(isCheckBoxChecked(dialog, 22)) << "Black";
        WindowRef trackbar = getDialogItem(dialog, 3);
        EXPECT_EQ(getTrackbarPosition(trackbar), 6000);
        setTrackbarPosition(trackbar, 7000);
        sendMessage(dialog, msgHorizontalScroll, scrollThumbTrack, (intptr_t)trackbar);
        double shown = 0.0;
        EXPECT_TRUE(getDialogItemReal(dialog, 33, &shown));
        EXPECT_NEAR(shown, 2 * automatic, 1e-5 * automatic);
        WindowRef combo = getDialogItem(dialog, 5);
        setControlSelection(combo, 5);   // "1 / 4"
        sendMessage(dialog, msgCommand, (uintptr_t)5 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)combo);
        EXPECT_TRUE(getDialogItemReal(dialog, 33, &shown));
        EXPECT_NEAR(shown, 0.5 * automatic, 1e-5 * automatic);
        click(dialog, 25);   // Red
        click(dialog, 19);   // no undeformed shape
        EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, 37))) << "nothing to mix";
        click(dialog, 15);   // shaded undeformed shape
        EXPECT_TRUE(isWindowEnabled(getDialogItem(dialog, 37)));
        saveScreenshot(dialog, "deformed-shape-dialog");
        click(dialog, itemCancel);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));
    pumpFor(30);
    EXPECT_NE(DisplayMode, displayDeformedShape);
    EXPECT_EQ(DeformedShapeSettings.deformedColor, 1);
    EXPECT_EQ(DeformedShapeSettings.undeformedRendering, 100);
    EXPECT_EQ(DisplayScaleFactors.deformedFineFactor, 1.0);
    EXPECT_EQ(DisplayScaleFactors.deformedStepFactor, 0.25) << "the step stays as chosen";
    ASSERT_GT(automatic, 0.0);

    // Second opening: a factor below 1e-6 is refused at O.K. with a notice; a typed
    // half of the automatic scale over the step 1/4 is a fine factor of 2 (trackbar 7000).
    int32_t trackbarAfterTyping = -1;
    script.deformed = [&, click](WindowRef dialog) {
        replaceDialogFieldText(dialog, 33, "0");
        click(dialog, itemOk);
        char half[64];
        std::snprintf(half, sizeof half, "%.12g", automatic / 2);
        replaceDialogFieldText(dialog, 33, half);
        draggedTrackbar = getDialogItem(dialog, 3);
        trackbarStart = 6000;
        pumpUntil(trackbarMoved, 3000);
        trackbarAfterTyping = getTrackbarPosition(getDialogItem(dialog, 3));
        click(dialog, 25);   // Red
        click(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));
    pumpFor(30);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid value for the distortion factor");
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    EXPECT_NEAR(DisplayScaleFactors.deformedFineFactor, 2.0, 1e-9);
    EXPECT_EQ(trackbarAfterTyping, 7000);
    EXPECT_NEAR(getDistortionFactor(), automatic / 2, 1e-9 * automatic);

    // The deformed mesh is drawn in red: the moved tip's pixel or a neighbour has the red pen.
    std::string shot = saveScreenshot(mainFrameWindow, "deformed-cantilever-red");
    Picture picture = Picture::of(ViewCanvas.dc);
    auto at = pixelOf(beam.at(40, 4)->coordinates);
    bool red = false;
    for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx) red = red || picture.at(at[0] + dx, at[1] + dy) == stockPenColor(penRed1);
    EXPECT_TRUE(red) << shot;
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
    pumpFor(30);
    DeformedShapeSettings.deformedColor = 1;
}

// The dialog follows the distortion trackbar's thumb as it is dragged; the arrow key
// steps the trackbar but not the factor.
TEST_F(SeeingResults, DeformedShapeDialogFollowsTheDraggedThumbOnly) {
    solveFromMenu();
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    double automatic = 0, dragged = 0, afterKey = 0, shownAfterDrag = 0, shownAfterKey = 0;
    bool dragMoved = false, stepped = false;
    int32_t draggedTo = 0;
    script.deformed = [&](WindowRef dialog) {
        automatic = DisplayScaleFactors.automaticDeformationScale;
        draggedTrackbar = getDialogItem(dialog, 3);
        trackbarStart = getTrackbarPosition(draggedTrackbar);
        EXPECT_EQ(trackbarStart, 6000);
        PixelRect r;
        getClientRect(draggedTrackbar, &r);
        int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        // Each step of the drag is handed over before the next.
        auto settle = [] { pumpUntil([] { return false; }, 30); };
        settle();
        simulateMousePress(draggedTrackbar, x, y);
        settle();
        for (int32_t dx = 4; dx <= 20; dx += 4) {
            simulateMouseMove(draggedTrackbar, x + dx, y, simulatedLeft);
            settle();
        }
        simulateMouseRelease(draggedTrackbar, x + 20, y);
        dragMoved = pumpUntil(trackbarMoved, 5000);
        settle();   // the last posted moves
        draggedTo = getTrackbarPosition(draggedTrackbar);
        getDialogItemReal(dialog, 33, &shownAfterDrag);
        dragged = getDistortionFactor();
        // The arrow key steps the focused trackbar down.
        trackbarStart = draggedTo;
        simulateKey(vkLeft);
        stepped = pumpUntil(trackbarMoved, 5000);
        getDialogItemReal(dialog, 33, &shownAfterKey);
        afterKey = getDistortionFactor();
        saveScreenshot(dialog, "deformed-shape-dragged-thumb");
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));
    pumpFor(30);
    script.deformed = nullptr;
    ASSERT_GT(automatic, 0.0);
    ASSERT_TRUE(dragMoved);
    ASSERT_TRUE(stepped) << "the arrow key did not step the trackbar";
    ASSERT_GT(draggedTo, 6000);
    EXPECT_NEAR(dragged, automatic * std::pow(2.0, (draggedTo - 6000) / 1000.0), 1e-9 * dragged);
    EXPECT_NEAR(shownAfterDrag, dragged, 1e-5 * dragged);
    EXPECT_EQ(afterKey, dragged);
    EXPECT_EQ(shownAfterKey, shownAfterDrag);
    EXPECT_EQ(DisplayScaleFactors.deformedFineFactor, 1.0) << "Cancel puts the factor back";
}

namespace {

// A grey lit by the shading's light factor: at least the factor of the darkest shade, below
// the white of the background.
void expectLitGrey(ColorRef colour, const std::string& shot) {
    uint16_t r, g, b;
    splitColorRef(colour, &r, &g, &b);
    EXPECT_TRUE(r == g && g == b) << r << " " << g << " " << b << "; " << shot;
    EXPECT_GE(r, (uint16_t)((1 - shadingContrast * 0.01) * 255)) << "black or too dark; " << shot;
    EXPECT_LT(r, 255) << shot;
}

}  // namespace

TEST_F(SeeingResults, ShadedDeformedShapeFillsTheMovedElementsOnly) {
    solveFromMenu();
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    // The element at the loaded tip, its centre before the display.
    Element* end = nullptr;
    for (Element* e : beam.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (e->nodes[k] == beam.at(40, 4)) end = e;
    ASSERT_NE(end, nullptr);
    auto centre = [end] {
        std::array<double, 3> c{0, 0, 0};
        for (int32_t k = 0; k < end->nodeCount; ++k)
            for (int j = 0; j < 3; ++j) c[(size_t)j] += end->nodes[k]->coordinates[j] / end->nodeCount;
        return c;
    };
    std::array<double, 3> before = centre();
    script.deformed = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 9));   // Shading
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(20);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    EXPECT_EQ(DeformedShapeSettings.deformedRendering, 2);
    std::array<double, 3> after = centre();
    std::string shot = saveScreenshot(mainFrameWindow, "deformed-cantilever-shaded");
    Picture picture = Picture::of(ViewCanvas.dc);
    ColorRef background = picture.at(picture.width() - 3, picture.height() - 3);
    auto moved = pixelOf(after.data()), kept = pixelOf(before.data());
    EXPECT_NE(picture.at(moved[0], moved[1]), background) << shot;
    EXPECT_EQ(picture.at(kept[0], kept[1]), background) << "the undeformed place stays empty; " << shot;
    // The elements have no surface of their own: they are lit in the model's grey, one shade
    // for the whole flat beam (every face looks at the viewer), never black.
    ColorRef tip = picture.at(moved[0], moved[1]);
    expectLitGrey(tip, shot);
    double inside[3];
    for (int k = 0; k < 3; ++k) inside[k] = (beam.at(0, 1)->coordinates[k] + beam.at(2, 1)->coordinates[k]) / 2;
    auto root = pixelOf(inside);
    EXPECT_EQ(picture.at(root[0], root[1]), tip) << shot;
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
    pumpFor(30);
    DeformedShapeSettings.deformedRendering = 1;

    // The undeformed beam in Graphic > Shaded Image takes the same lit grey.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    shot = saveScreenshot(mainFrameWindow, "cantilever-shaded");
    Picture plain = Picture::of(ViewCanvas.dc);
    kept = pixelOf(before.data());
    expectLitGrey(plain.at(kept[0], kept[1]), shot);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Wireframe"));
    pumpFor(30);
}

// The pulled strip shown deformed from the Deformed Shape dialog with the undeformed shape
// mixed in: its wire frame in the software pictures, its hidden-line picture with Graphic >
// Use OpenGL, whose frame builds the face list anew; each shown twice and followed by redraws. By
// hand: u = P L / EA at the end, R = 0.2 L over the diagonal of the box of every displacement
// and the origin, times the fine factor 1/2. The moved mesh is drawn in black at the
// projections of x + R u, y + R v; the undeformed lines show in their grey tint where the
// moved ones leave them: the grey pen's 127 a channel lightened to 255 - 128 x 0.3; the
// hidden-line picture's lines, black to light grey, lightened alike to a grey of 179 to 254;
// elsewhere the background.
// The plane-stress strip pulled along its axis carries u = P x / EA at its nodes, from 0 at
// the held end: "Displacement X" in ten bands without shading puts the boundary of bands
// k - 1 and k at x = k L / 10 (by hand). Over the strip, away from its ends where the
// support and load marks lie, every pixel of the quad tree, polygon, z-buffer and OpenGL
// pictures has the table colour of the band under it or under one of its eight
// neighbours: each boundary lies where u crosses its level within a pixel.
TEST_F(StretchedStrip, EachPathBandsTheStripWhereTheDisplacementCrossesItsLevels) {
    solveFromMenu();
    choosePost(0);
    const auto named = std::find(script.itemNames.begin(), script.itemNames.end(), "Displacement X");
    ASSERT_NE(named, script.itemNames.end());
    script.item = (int16_t)(named - script.itemNames.begin() + 1);
    // The model point under a pixel of the plane view, z = 0.
    const double origin[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
    double s0[3], sx[3], sy[3];
    projectPointToScreen(origin, s0, 3), projectPointToScreen(ex, sx, 3), projectPointToScreen(ey, sy, 3);
    const double a[2] = {sx[0] - s0[0], sx[1] - s0[1]}, b[2] = {sy[0] - s0[0], sy[1] - s0[1]};
    const double det = a[0] * b[1] - a[1] * b[0];
    ASSERT_GT(std::fabs(det), 1.0);
    auto modelAt = [&](double px, double py, double* x, double* y) {
        const double d[2] = {px - s0[0], py - s0[1]};
        *x = (d[0] * b[1] - d[1] * b[0]) / det;
        *y = (a[0] * d[1] - a[1] * d[0]) / det;
    };
    const double pixelsPerUnit = std::hypot(a[0], a[1]);
    ASSERT_GT(pixelsPerUnit * L / 10, 8.0) << "each band several pixels wide";
    auto bandAt = [&](double px, double py) {
        double x, y;
        modelAt(px, py, &x, &y);
        return (int16_t)std::clamp((int32_t)std::floor(10 * x / L), 0, 9);
    };
    const char* names[4] = {"quad tree", "polygon", "z-buffer", "OpenGL"};
    const int16_t radios[3] = {21, 20, 22};
    for (int path = 0; path < 4; ++path) {
        SCOPED_TRACE(names[path]);
        if (path == 3) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            ASSERT_TRUE(isOpenGlDrawing());
        }
        script.algorithmRadio = path < 3 ? radios[path] : 21;
        choosePost(0);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_EQ(ContourSettings.bandCount, 10);
        saveScreenshot(mainFrameWindow, (std::string("strip-bands-") + names[path]).c_str());
        const Picture picture = Picture::of(ViewCanvas.dc);
        int32_t checked = 0, boundaries = 0, wrong = 0;
        for (int32_t py = 0; py < picture.height(); ++py)
            for (int32_t px = 0; px < picture.width(); ++px) {
                double x, y;
                modelAt(px, py, &x, &y);
                if (x < 0.05 * L || x > 0.95 * L || std::fabs(y) > h / 2 - 2.0 / pixelsPerUnit) continue;
                ++checked;
                const ColorRef shown = picture.at(px, py);
                const int16_t here = bandAt(px, py);
                bool near = false, boundary = false;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int16_t band = bandAt(px + dx, py + dy);
                        boundary = boundary || band != here;
                        near = near || shown == bandColour(band, 10);
                    }
                boundaries += boundary;
                wrong += !near;
            }
        EXPECT_GT(checked, 5000);
        EXPECT_GT(boundaries, 8 * 10);
        EXPECT_EQ(wrong, 0) << "of " << checked;
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    toolState[wordPreviewOption] = 0;
}

TEST_F(StretchedStrip, TheDeformedShapeMixesTheMovedWireFrameWithTheGreyUndeformedOne) {
    uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    const std::vector<std::array<double, 3>> undeformed = solveForDeformedShape();
    const double strain = P / (E * h);
    const double diagonal = strain * std::hypot(L, nu * h);
    const double R = 0.2 * L / diagonal * 0.5;
    struct Case {
        bool openGl;
        int16_t undeformedRadio, undeformedRendering;
        uint8_t lightest, darkest;   // the undeformed lines' grey
        const char* shot;
    };
    const Case cases[] = {{false, 13, 1, 216, 216, "deformed-strip-mixed"},
                          {true, 14, 6, 254, 179, "deformed-strip-mixed-opengl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        if (c.openGl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            ASSERT_TRUE(isOpenGlDrawing());
        }
        int16_t radio = c.undeformedRadio;
        script.deformed = [radio](WindowRef dialog) {
            clickDialogButton(getDialogItem(dialog, radio));   // the undeformed rendering
            pumpFor(20);
            if (!isCheckBoxChecked(dialog, 37)) clickDialogButton(getDialogItem(dialog, 37));   // "Mixed image mode"
            clickDialogButton(getDialogItem(dialog, itemOk));
            pumpFor(20);
        };
        // Shown twice: the second picture's frame builds the face list over the first one's.
        for (int shown = 0; shown < 2; ++shown) {
            ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));   // Display
            pumpFor(30);
        }
        ASSERT_EQ(DisplayMode, displayDeformedShape);
        ASSERT_EQ(DeformedShapeSettings.undeformedRendering, c.undeformedRendering);
        ASSERT_EQ(DeformedShapeSettings.deformedRendering, 1);
        ASSERT_EQ(DeformedShapeSettings.mixedImageMode, 1);
        ASSERT_EQ(DeformedShapeSettings.deformedColor, 1);
        ASSERT_EQ(DeformedShapeSettings.undeformedColor, 4);

        std::vector<double> u = component(resultNodalValues, 0);
        const Node* corner = strip.at(40, 8);
        EXPECT_NEAR(u[(size_t)corner->firstDof], strain * L, 1e-7 * strain * L);
        EXPECT_NEAR(u[(size_t)corner->firstDof + 1], -nu * strain * h / 2, 1e-6 * nu * strain * h);
        EXPECT_NEAR(getDistortionFactor(), R, 1e-7 * R);

        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        auto near = [&](const double p[3], auto wanted) {
            auto at = pixelOf(p);
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (wanted(picture.at(at[0] + dx, at[1] + dy))) return true;
            return false;
        };
        auto black = [](ColorRef colour) { return colour == 0; };
        auto grey = [&c](ColorRef colour) {
            uint16_t r, g, b;
            splitColorRef(colour, &r, &g, &b);
            return r == g && g == b && r >= c.darkest && r <= c.lightest;
        };
        // The moved corners and the middle of the long sides.
        const int points[6][2] = {{0, 0}, {40, 0}, {40, 8}, {0, 8}, {20, 0}, {20, 8}};
        for (const auto& q : points) {
            size_t k = 0;
            while (modelTables.nodeTable[k] != strip.at(q[0], q[1])) ++k;
            double x = undeformed[k][0], y = undeformed[k][1];
            double moved[3] = {x + R * strain * x, y - R * nu * strain * y, 0};
            EXPECT_TRUE(near(moved, black)) << "moved node " << q[0] << ", " << q[1] << "; " << shot;
        }
        const double endSide[3] = {L, h / 8, 0}, rootSide[3] = {0, h / 8, 0};
        EXPECT_TRUE(near(endSide, grey)) << "the undeformed end; " << shot;
        // At the held end the moved mesh lies over the undeformed one: the moved lines win.
        EXPECT_TRUE(near(rootSide, black)) << shot;
        EXPECT_FALSE(near(rootSide, grey)) << shot;
        const double beyond[3] = {L * 1.05, h, 0};
        auto at = pixelOf(beyond);
        EXPECT_EQ(picture.at(at[0], at[1]), (ColorRef)0xFFFFFF) << shot;

        // The picture drawn again over the moved nodes, then the undeformed model: every node
        // back where it was, and each element centre the face list keeps at the serendipity
        // centre of the element's nodes, -1/4 of the corners and 1/2 of the mid-sides.
        redrawGraphicView(-1, true, true);
        pumpFor(30);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
        pumpFor(30);
        for (size_t k = 0; k < undeformed.size(); ++k)
            for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
        if (c.openGl) { ASSERT_EQ(renderFaceList.centreNodeCount, (int32_t)strip.elements.size()); }
        for (int32_t i = 0; i < renderFaceList.centreNodeCount; ++i) {
            const Node* centre = renderFaceList.centreNodes[i];
            const auto* element = (const Element*)centre->spareLink;
            ASSERT_NE(element, nullptr);
            for (int j = 0; j < 2; ++j) {
                double expected = 0;
                for (int k = 0; k < 8; ++k) expected += (k % 2 ? 0.5 : -0.25) * element->nodes[k]->coordinates[j];
                ASSERT_NEAR(centre->coordinates[j], expected, 1e-12 * L) << "centre " << i << ", axis " << j;
            }
        }
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    screenPreferences.windowBackground = keptBackground;
}

namespace {

// A pixel of a recorded frame as the view's pixels read back: red in the low byte.
ColorRef framePixel(const uint8_t* frame, int32_t rowBytes, int32_t x, int32_t y) {
    const uint8_t* p = frame + (size_t)x * 4 + (size_t)y * rowBytes;
    return (ColorRef)(p[2] | (uint32_t)p[1] << 8 | (uint32_t)p[0] << 16);
}

}  // namespace

// "Keep old image" in the Deformed Shape dialog, the undeformed shape "None", the deformed
// wire frame in red. Shown once, the moved mesh goes over the picture the view had: the
// plain model's black lines stay at the undeformed end side. Shown again, the undeformed
// mesh is drawn first in the same rendering and pen on the cleared view, and the moved mesh
// over it: red at the undeformed end's mid-side nodes, no black. Without the box the end
// side stays empty. Moved points by hand: x (1 + R e), y (1 - nu R e), e = P / EA.
TEST_F(StretchedStrip, AKeptOldImageBecomesTheUndeformedMeshUnderTheMovedOne) {
    uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    const std::vector<std::array<double, 3>> undeformed = solveForDeformedShape();
    const double strain = P / (E * h);
    const double R = 0.2 * L / (strain * std::hypot(L, nu * h)) * 0.5;
    const ColorRef red = stockPenColor(penRed1), black = 0;
    struct Case {
        bool keep;
        ColorRef endSide;   // what the undeformed end side shows; white: nothing
        const char* shot;
    };
    const Case cases[] = {{true, black, "deformed-strip-over-old-image"},
                          {true, red, "deformed-strip-underlay"},
                          {false, (ColorRef)0xFFFFFF, "deformed-strip-no-underlay"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const bool keep = c.keep;
        script.deformed = [keep](WindowRef dialog) {
            EXPECT_FALSE(isCheckBoxChecked(dialog, 36)) << "the display opens with the old image not kept";
            clickDialogButton(getDialogItem(dialog, 7));    // Wireframe
            clickDialogButton(getDialogItem(dialog, 19));   // no undeformed shape
            clickDialogButton(getDialogItem(dialog, 25));   // Red
            if (keep) clickDialogButton(getDialogItem(dialog, 36));   // "Keep old image"
            pumpFor(20);
            clickDialogButton(getDialogItem(dialog, itemOk));
            pumpFor(20);
        };
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));   // Display
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayDeformedShape);
        ASSERT_EQ(DeformedShapeSettings.keepOldImage, keep ? 1 : 0);
        ASSERT_EQ(DeformedShapeSettings.undeformedRendering, 100);
        ASSERT_NEAR(getDistortionFactor(), R, 1e-7 * R);
        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        for (int j = 0; j <= 8; ++j) {
            size_t k = 0;
            while (modelTables.nodeTable[k] != strip.at(40, j)) ++k;
            const double x = undeformed[k][0], y = undeformed[k][1];
            const double moved[3] = {x + R * strain * x, y - R * nu * strain * y, 0};
            auto at = pixelOf(moved);
            EXPECT_TRUE(picture.near(at[0], at[1], 1, red)) << "moved end node " << j << "; " << shot;
            if (j % 2 == 0) continue;   // the mid-side nodes: no moved line runs near them
            auto place = pixelOf(undeformed[k].data());
            EXPECT_TRUE(picture.near(place[0], place[1], 1, c.endSide)) << "undeformed end node " << j << "; " << shot;
            for (ColorRef other : {black, red})
                if (other != c.endSide) { EXPECT_FALSE(picture.near(place[0], place[1], 1, other)) << j << "; " << shot; }
        }
        if (keep) continue;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
        pumpFor(30);
        for (size_t k = 0; k < undeformed.size(); ++k)
            for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
    }
    script.deformed = nullptr;
    DeformedShapeSettings.deformedColor = 1;
    screenPreferences.windowBackground = keptBackground;
}

// Postpro > Deformed Shape > Animate: the dialog shows the frame count and hides "Keep old
// image" and "Mixed image mode"; 4 frames typed, the deformed wire frame red over the grey
// undeformed one. Frame i has the factor i R / 4, so the first is undeformed and the last
// 3/4 of R (R by hand within 1e-7): in each, the end's nodes are red at x (1 + F e), y (1 - nu F e), and from the
// second frame on the undeformed end side shows the silver pen. Afterwards the coordinates
// are bit for bit the undeformed ones, the view shows the picture it had, the grid switch
// is as it was and the settings are back but for the frame count. Animated again with the
// undeformed shape "None", the undeformed end side is empty in the frames.
TEST_F(StretchedStrip, TheAnimationDrawsEachFrameAtItsShareOfTheFactorOverTheUndeformedMesh) {
    uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    const std::vector<std::array<double, 3>> undeformed = solveForDeformedShape();
    const double strain = P / (E * h);
    const double R = 0.2 * L / (strain * std::hypot(L, nu * h)) * 0.5;
    const ColorRef red = stockPenColor(penRed1), silver = stockPenColor(penSilver1);
    const int16_t keptColour = DeformedShapeSettings.deformedColor, keptUndeformed = DeformedShapeSettings.undeformedRendering;
    const uint8_t keptGrid = gridPlanes.gridShown;
    const int16_t keptMode = DisplayMode;
    Picture before = Picture::of(ViewCanvas.dc);
    static bool frameCountShown, keepShown, mixedShown, stageShown;
    script.deformed = [](WindowRef dialog) {
        frameCountShown = isWindowVisible(getDialogItem(dialog, 21)) && isWindowVisible(getDialogItem(dialog, 35));
        stageShown = isWindowVisible(getDialogItem(dialog, 31)) || isWindowVisible(getDialogItem(dialog, 32));
        keepShown = isWindowVisible(getDialogItem(dialog, 36));
        mixedShown = isWindowVisible(getDialogItem(dialog, 37));
        clickDialogButton(getDialogItem(dialog, 7));    // Wireframe
        clickDialogButton(getDialogItem(dialog, 13));   // undeformed Wireframe
        clickDialogButton(getDialogItem(dialog, 25));   // Red
        clickDialogButton(getDialogItem(dialog, 27));   // undeformed Gray
        replaceDialogFieldText(dialog, 21, "4");
        pumpFor(20);
        saveScreenshot(dialog, "deformed-shape-animation-dialog");
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(20);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 1));   // Animate
    pumpFor(30);
    script.deformed = nullptr;
    EXPECT_TRUE(frameCountShown);
    EXPECT_FALSE(keepShown);
    EXPECT_FALSE(mixedShown);
    EXPECT_FALSE(stageShown) << "a run without stages has no stage to choose";
    EXPECT_EQ(DeformedShapeSettings.animationFrameCount, 4);
    EXPECT_EQ(DeformedShapeSettings.deformedColor, keptColour) << "the settings are put back";
    EXPECT_EQ(DeformedShapeSettings.undeformedRendering, keptUndeformed);
    EXPECT_EQ(DisplayMode, keptMode);
    EXPECT_EQ(gridPlanes.gridShown, keptGrid);
    for (size_t k = 0; k < undeformed.size(); ++k)
        for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
    std::string shot = saveScreenshot(mainFrameWindow, "deformed-strip-after-animation");
    Picture after = Picture::of(ViewCanvas.dc);
    EXPECT_EQ(after.pixelsFarFrom(before, (ColorRef)0xFFFFFF), 0) << shot;
    EXPECT_EQ(before.pixelsFarFrom(after, (ColorRef)0xFFFFFF), 0) << shot;

    ASSERT_EQ(recordedDeformedShapeFrameCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double F = i * R / 4;
        EXPECT_NEAR(recordedDeformedShapeFrameFactor(i), F, 1e-7 * R);
        EXPECT_DOUBLE_EQ(recordedDeformedShapeFrameFactor(i), i * getDistortionFactor() / 4);
        int32_t rowBytes = 0;
        const uint8_t* frame = recordedDeformedShapeFrame(i, &rowBytes);
        ASSERT_NE(frame, nullptr);
        auto near = [&](const std::array<int32_t, 2>& at, ColorRef colour) {
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (framePixel(frame, rowBytes, at[0] + dx, at[1] + dy) == colour) return true;
            return false;
        };
        for (int j = 0; j <= 8; ++j) {
            size_t k = 0;
            while (modelTables.nodeTable[k] != strip.at(40, j)) ++k;
            const double x = undeformed[k][0], y = undeformed[k][1];
            const double moved[3] = {x + F * strain * x, y - F * nu * strain * y, 0};
            EXPECT_TRUE(near(pixelOf(moved), red)) << "moved end node " << j;
            if (i == 0 || j % 2 == 0) continue;
            EXPECT_TRUE(near(pixelOf(undeformed[k].data()), silver)) << "undeformed end node " << j;
            EXPECT_FALSE(near(pixelOf(undeformed[k].data()), red)) << "undeformed end node " << j;
        }
    }
    EXPECT_EQ(recordedDeformedShapeFrame(4, nullptr), nullptr);

    // With the undeformed shape "None" the frames are the moved mesh on a cleared view.
    script.deformed = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 19));   // no undeformed shape
        replaceDialogFieldText(dialog, 21, "4");
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(20);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 1));   // Animate
    pumpFor(30);
    script.deformed = nullptr;
    ASSERT_EQ(recordedDeformedShapeFrameCount(), 4);
    // The second frame: its moved lines stand well clear of the undeformed end.
    int32_t rowBytes = 0;
    const uint8_t* last = recordedDeformedShapeFrame(1, &rowBytes);
    ASSERT_NE(last, nullptr);
    for (int j = 1; j <= 7; j += 2) {
        size_t k = 0;
        while (modelTables.nodeTable[k] != strip.at(40, j)) ++k;
        auto at = pixelOf(undeformed[k].data());
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                EXPECT_EQ(framePixel(last, rowBytes, at[0] + dx, at[1] + dy), (ColorRef)0xFFFFFF) << j;
    }
    EXPECT_NE(animationPlayerWindow(), nullptr) << "the recording is played";
    closeAnimationPlayer();
    screenPreferences.windowBackground = keptBackground;
}

namespace {

// The horizontal extent (first and last column) of the pixels of a colour in the dialog's
// preview area; -1 for a colour it does not show.
struct PreviewSpan {
    int32_t first = -1, last = -1;
    int32_t width() const { return first < 0 ? -1 : last - first; }
};
PreviewSpan previewSpanOf(WindowRef canvas, ColorRef colour) {
    PixelRect client;
    getClientRect(canvas, &client);
    DcRef previous;
    getCurrentDrawingDc(&previous);
    DcRef dc = acquireWindowDc(canvas);
    PreviewSpan span;
    for (int32_t y = client.top; dc && y < client.bottom; ++y)
        for (int32_t x = client.left; x < client.right; ++x) {
            if (getPixelColor(dc, x, y) != colour) continue;
            span.first = span.first < 0 ? x : std::min(span.first, x);
            span.last = std::max(span.last, x);
        }
    releaseWindowDc();
    setCurrentDrawingDc(previous);
    return span;
}

}  // namespace

// Animate with 20 frames at a typed factor of 400: the dialog's preview shows the red wires
// of the strip stretched by 1 + 400 e (e = P / E h) against the grey ones at rest, the
// moved one filling 0.85 of the area. O.K. writes "Deform.ani" beside the model: 20 frames
// with the factors 0, 20, ... 380, each the full view and equal to the frame drawn at that
// factor, and the player opens on it. Afterwards the coordinates, the grid switch and the
// view are as before. The file cut short is refused by the player.
TEST_F(StretchedStrip, TheAnimationIsWrittenBesideTheModelPlayedAndPreviewedAtTheTypedFactor) {
    uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    const std::vector<std::array<double, 3>> undeformed = solveForDeformedShape();
    closeAnimationPlayer();
    const uint8_t keptGrid = gridPlanes.gridShown;
    Picture before = Picture::of(ViewCanvas.dc);
    static PreviewSpan moved, rest, movedNoRest, restNoRest;
    static int32_t areaSide = 0;
    script.deformed = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 7));    // Wireframe
        clickDialogButton(getDialogItem(dialog, 13));   // undeformed Wireframe
        clickDialogButton(getDialogItem(dialog, 25));   // Red
        clickDialogButton(getDialogItem(dialog, 27));   // undeformed Gray
        replaceDialogFieldText(dialog, 21, "20");
        replaceDialogFieldText(dialog, 33, "400");
        pumpFor(30);
        WindowRef canvas = getDialogItem(dialog, 6);
        PixelRect area;
        getClientRect(canvas, &area);
        areaSide = std::min(area.right - area.left, area.bottom - area.top);
        saveScreenshot(dialog, "deformed-shape-preview");
        moved = previewSpanOf(canvas, stockPenColor(penRed1));
        rest = previewSpanOf(canvas, stockPenColor(penSilver1));
        clickDialogButton(getDialogItem(dialog, 19));   // no undeformed shape: the moved wires alone
        pumpFor(30);
        saveScreenshot(dialog, "deformed-shape-preview-alone");
        movedNoRest = previewSpanOf(canvas, stockPenColor(penRed1));
        restNoRest = previewSpanOf(canvas, stockPenColor(penSilver1));
        clickDialogButton(getDialogItem(dialog, 13));
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(20);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 1));   // Animate
    ASSERT_TRUE(pumpUntil([] { return animationPlayerWindow() != nullptr; }, 20000));
    script.deformed = nullptr;
    saveScreenshot(animationPlayerWindow(), "deformed-shape-animation-player");

    const double stretch = 1 + 400 * P / (E * h);
    ASSERT_GT(moved.width(), 100);
    ASSERT_GT(rest.width(), 100);
    // Both start at x = 0, where the moved wires cover the grey ones.
    const double restWidth = rest.last - moved.first;
    EXPECT_NEAR(moved.width() / restWidth, stretch, 2.0 / restWidth);
    EXPECT_NEAR(moved.width(), 0.85 * areaSide, 2.0);
    EXPECT_EQ(restNoRest.width(), -1);
    EXPECT_EQ(movedNoRest.width(), moved.width());

    // The factors and the file.
    ASSERT_EQ(recordedDeformedShapeFrameCount(), 20);
    for (int32_t i = 0; i < 20; ++i) EXPECT_NEAR(recordedDeformedShapeFrameFactor(i), 20.0 * i, 1e-9 * 400) << i;
    const std::string path = deformedShapeAnimationPath();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(modelFilePath).parent_path());
    EXPECT_EQ(std::filesystem::path(path).filename(), "Deform.ani");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    AnimationFrameTable table;
    const char* refusal = nullptr;
    ASSERT_TRUE(readAnimationHeader(file, &table, &refusal)) << (refusal ? refusal : "");
    ASSERT_EQ(table.frameCount(), 20);
    const int32_t width = getBitmapWidth(ViewCanvas.bitmap), height = getBitmapHeight(ViewCanvas.bitmap);
    for (int32_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.rects[(size_t)i].right, width - 1);
        EXPECT_EQ(table.rects[(size_t)i].bottom, height - 1);
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(readAnimationFrame(file, table, i, &pixels));
        int32_t rowBytes = 0;
        const uint8_t* drawn = recordedDeformedShapeFrame(i, &rowBytes);
        ASSERT_NE(drawn, nullptr);
        int32_t differing = 0;
        for (int32_t y = 0; y < height; ++y)
            differing += std::memcmp(pixels.data() + (size_t)y * 4 * width, drawn + (size_t)y * rowBytes, (size_t)4 * width) != 0;
        EXPECT_EQ(differing, 0);
    }
    std::fclose(file);
    EXPECT_EQ(animationPlayer().path, path);
    EXPECT_EQ(animationPlayer().table.frameCount(), 20);

    // As before, bit for bit.
    for (size_t k = 0; k < undeformed.size(); ++k)
        for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
    EXPECT_EQ(gridPlanes.gridShown, keptGrid);
    Picture after = Picture::of(ViewCanvas.dc);
    int32_t changed = 0;
    for (int32_t y = 0; y < after.height(); ++y)
        for (int32_t x = 0; x < after.width(); ++x) changed += after.at(x, y) != before.at(x, y);
    EXPECT_EQ(changed, 0);
    closeAnimationPlayer();
    pumpFor(30);

    // Cut short, the file is refused and no player opens.
    const std::string cut = (std::filesystem::path(path).parent_path() / "Deform-cut.ani").string();
    std::filesystem::copy_file(path, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1);
    {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_FALSE(startAnimationPlayer(cut.c_str()));
        EXPECT_EQ(animationPlayerWindow(), nullptr);
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
    std::filesystem::remove(cut);
    screenPreferences.windowBackground = keptBackground;
}

// Mixed, the hidden-line and outline pictures of each shape are its edges alone in its own
// pen, then tinted: the deformed shape blue, its pen (63, 63, 255) becoming (63, 139, 255)
// (green 255 - 192 x 0.6, cut), at the projections of x + R u, y + R v; the undeformed shape grey,
// its pen's 127 becoming 255 - 128 x 0.3 = 216. The outline draws the border only, the
// hidden lines every element side as well (the sides at L / 2, moved and not). Through
// OpenGL the blue pen is (0, 0, 255), tinted (0, 102, 255), and the grey 0.5 gives 216 too.
TEST_F(StretchedStrip, MixedHiddenLineAndOutlinePicturesDrawEachShapeInItsOwnPen) {
    uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    const std::vector<std::array<double, 3>> undeformed = solveForDeformedShape();
    const double strain = P / (E * h);
    const double R = 0.2 * L / (strain * std::hypot(L, nu * h)) * 0.5;
    struct Case {
        bool openGl;
        int16_t deformedRadio, undeformedRadio, deformedRendering, undeformedRendering;
        bool movedInnerSides, undeformedInnerSides;
        std::array<uint16_t, 3> movedColour;
        const char* shot;
    };
    const std::array<uint16_t, 3> softwareBlue{63, 139, 255}, glBlue{0, 102, 255};
    const Case cases[] = {
        {false, 8, 18, 6, 11, true, false, softwareBlue, "deformed-strip-mixed-hidden-over-outline"},
        {false, 12, 14, 11, 6, false, true, softwareBlue, "deformed-strip-mixed-outline-over-hidden"},
        {true, 8, 18, 6, 11, true, false, glBlue, "deformed-strip-mixed-hidden-over-outline-opengl"},
        {true, 12, 14, 11, 6, false, true, glBlue, "deformed-strip-mixed-outline-over-hidden-opengl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        if (c.openGl && !isOpenGlDrawing()) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            ASSERT_TRUE(isOpenGlDrawing());
        }
        // The deformed shape blue, mixed.
        ASSERT_NO_FATAL_FAILURE(showDeformedShapeByMenu(c.deformedRadio, c.undeformedRadio, 24, true));
        ASSERT_EQ(DeformedShapeSettings.deformedRendering, c.deformedRendering);
        ASSERT_EQ(DeformedShapeSettings.undeformedRendering, c.undeformedRendering);
        ASSERT_EQ(DeformedShapeSettings.deformedColor, 2);
        ASSERT_EQ(DeformedShapeSettings.undeformedColor, 4);
        EXPECT_NEAR(getDistortionFactor(), R, 1e-7 * R);

        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        auto near = [&](const double p[3], auto wanted) {
            auto at = pixelOf(p);
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (wanted(picture.at(at[0] + dx, at[1] + dy))) return true;
            return false;
        };
        auto rgb = [](ColorRef colour) {
            uint16_t r, g, b;
            splitColorRef(colour, &r, &g, &b);
            return std::array<uint16_t, 3>{r, g, b};
        };
        auto blue = [&](ColorRef colour) { return rgb(colour) == c.movedColour; };
        auto grey = [&](ColorRef colour) { return rgb(colour) == std::array<uint16_t, 3>{216, 216, 216}; };
        auto moved = [&](double x, double y, double out[3]) {
            out[0] = x + R * strain * x, out[1] = y - R * nu * strain * y, out[2] = 0;
        };
        const int points[6][2] = {{0, 0}, {40, 0}, {40, 8}, {0, 8}, {20, 0}, {20, 8}};
        for (const auto& q : points) {
            size_t k = 0;
            while (modelTables.nodeTable[k] != strip.at(q[0], q[1])) ++k;
            double p[3];
            moved(undeformed[k][0], undeformed[k][1], p);
            EXPECT_TRUE(near(p, blue)) << "moved node " << q[0] << ", " << q[1] << "; " << shot;
        }
        double movedInner[3];
        moved(L / 2, h / 8, movedInner);
        EXPECT_EQ(near(movedInner, blue), c.movedInnerSides) << "a moved side inside; " << shot;
        const double endSide[3] = {L, h / 8, 0}, innerSide[3] = {L / 2, h / 8, 0};
        EXPECT_TRUE(near(endSide, grey)) << "the undeformed end; " << shot;
        EXPECT_EQ(near(innerSide, grey), c.undeformedInnerSides) << "an undeformed side inside; " << shot;
        const double beyond[3] = {L * 1.05, h, 0};
        auto at = pixelOf(beyond);
        EXPECT_EQ(picture.at(at[0], at[1]), (ColorRef)0xFFFFFF) << shot;

        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
        pumpFor(30);
        for (size_t k = 0; k < undeformed.size(); ++k)
            for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    screenPreferences.windowBackground = keptBackground;
}

// With "Mixed image mode" off the two shapes share one hidden-line picture of the software
// renderer: the moved mesh in black at the projections of x + R u, y + R v (u = P x / EA,
// v = -nu P y / EA, R as above), the undeformed mesh in its silver pen where the moved faces
// leave it. An undeformed outline picture draws only the undeformed border, not the element
// sides inside it. The nodes stay moved until Restore puts them back exactly.
TEST_F(StretchedStrip, WithoutMixingTheTwoShapesShareOneHiddenLinePicture) {
    uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    const std::vector<std::array<double, 3>> undeformed = solveForDeformedShape();
    const double strain = P / (E * h);
    const double R = 0.2 * L / (strain * std::hypot(L, nu * h)) * 0.5;
    struct Case {
        int16_t undeformedRadio, undeformedRendering;
        bool innerSides;   // the undeformed element sides inside the border are drawn
        const char* shot;
    };
    for (const Case c : {Case{14, 6, true, "deformed-strip-combined-hidden-lines"},
                         Case{18, 11, false, "deformed-strip-combined-outline"}}) {
        SCOPED_TRACE(c.shot);
        // The deformed shape in hidden lines, no mixing.
        ASSERT_NO_FATAL_FAILURE(showDeformedShapeByMenu(8, c.undeformedRadio, 0, false));
        ASSERT_EQ(DeformedShapeSettings.deformedRendering, 6);
        ASSERT_EQ(DeformedShapeSettings.undeformedRendering, c.undeformedRendering);
        ASSERT_EQ(DeformedShapeSettings.undeformedColor, 4);
        EXPECT_NEAR(getDistortionFactor(), R, 1e-7 * R);

        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        auto near = [&](const double p[3], auto wanted) {
            auto at = pixelOf(p);
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (wanted(picture.at(at[0] + dx, at[1] + dy))) return true;
            return false;
        };
        auto black = [](ColorRef colour) { return colour == 0; };
        auto silver = [](ColorRef colour) {
            uint16_t r, g, b;
            splitColorRef(colour, &r, &g, &b);
            return r == g && g == b && r >= 150 && r <= 230;
        };
        const int points[6][2] = {{0, 0}, {40, 0}, {40, 8}, {0, 8}, {20, 0}, {20, 8}};
        for (const auto& q : points) {
            size_t k = 0;
            while (modelTables.nodeTable[k] != strip.at(q[0], q[1])) ++k;
            double x = undeformed[k][0], y = undeformed[k][1];
            double moved[3] = {x + R * strain * x, y - R * nu * strain * y, 0};
            EXPECT_TRUE(near(moved, black)) << "moved node " << q[0] << ", " << q[1] << "; " << shot;
        }
        // The undeformed end and the undeformed element side halfway along the strip.
        const double endSide[3] = {L, h / 8, 0}, innerSide[3] = {L / 2, h / 8, 0};
        EXPECT_TRUE(near(endSide, silver)) << "the undeformed end; " << shot;
        EXPECT_EQ(near(innerSide, silver), c.innerSides) << "an undeformed side inside; " << shot;
        const double beyond[3] = {L * 1.05, h, 0};
        auto at = pixelOf(beyond);
        EXPECT_EQ(picture.at(at[0], at[1]), (ColorRef)0xFFFFFF) << shot;

        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
        pumpFor(30);
        for (size_t k = 0; k < undeformed.size(); ++k)
            for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
    }
    screenPreferences.windowBackground = keptBackground;
}

// A shaded shape takes its colour choice lit (red: 255, 127, 127 scaled alike in green and
// blue); the other shape's faces or edges go over or under it in their own colour. The
// software picture is the same with Graphic > Use OpenGL on.
TEST_F(StretchedStrip, WithoutMixingAShadedShapeSharesThePictureWithTheOther) {
    uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    const std::vector<std::array<double, 3>> undeformed = solveForDeformedShape();
    std::vector<int16_t> styles;
    for (int32_t k = 0; k < modelTables.surfaceMeshCount; ++k) styles.push_back(modelTables.surfaceMeshTable[k]->styleWord);
    const double strain = P / (E * h);
    const double R = 0.2 * L / (strain * std::hypot(L, nu * h)) * 0.5;
    enum Look { white, redFace, greyFace, silverLine, redLine, notSilver, anyLook };
    struct Case {
        int16_t deformedRadio, undeformedRadio, deformedRendering, undeformedRendering;
        Look inside, pastEnd, endSide, innerSide, corners;
        const char* shot;
        bool openGl = false;
    };
    // inside (L/4 + L/80, h/8), between the sides of either shape: both shapes; past the
    // end (1.075 L, h/8): the stretched shape only.
    const Case cases[] = {
        {9, 15, 2, 2, anyLook, redFace, anyLook, anyLook, anyLook, "deformed-strip-combined-shaded"},
        {10, 16, 16, 16, anyLook, redFace, anyLook, anyLook, anyLook, "deformed-strip-combined-shaded-mesh"},
        {9, 14, 2, 6, redFace, redFace, silverLine, silverLine, anyLook, "deformed-strip-combined-shaded-hidden"},
        {10, 18, 16, 11, redFace, redFace, silverLine, notSilver, anyLook, "deformed-strip-combined-shaded-outline"},
        {8, 15, 6, 2, greyFace, white, anyLook, anyLook, redLine, "deformed-strip-combined-hidden-shaded"},
        {12, 16, 11, 16, greyFace, white, anyLook, anyLook, redLine, "deformed-strip-combined-outline-shaded"},
        // The deformed outline over the undeformed shading with mesh, then the hidden lines.
        {8, 16, 6, 16, greyFace, white, anyLook, anyLook, redLine, "deformed-strip-combined-hidden-shaded-mesh"},
        {8, 16, 6, 16, greyFace, white, anyLook, anyLook, redLine, "deformed-strip-combined-hidden-shaded-mesh-opengl",
         true},
        {9, 14, 2, 6, redFace, redFace, silverLine, silverLine, anyLook, "deformed-strip-combined-shaded-hidden-opengl",
         true},
        {12, 15, 11, 2, greyFace, white, anyLook, anyLook, redLine, "deformed-strip-combined-outline-shaded-opengl", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        if (c.openGl != (isOpenGlDrawing() != 0)) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            ASSERT_EQ(isOpenGlDrawing(), c.openGl);
        }
        // The deformed shape red, no mixing.
        ASSERT_NO_FATAL_FAILURE(showDeformedShapeByMenu(c.deformedRadio, c.undeformedRadio, 25, false));
        ASSERT_EQ(DeformedShapeSettings.deformedRendering, c.deformedRendering);
        ASSERT_EQ(DeformedShapeSettings.undeformedRendering, c.undeformedRendering);
        ASSERT_EQ(DeformedShapeSettings.deformedColor, 3);
        ASSERT_EQ(DeformedShapeSettings.undeformedColor, 4);

        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        auto looks = [](ColorRef colour, Look look) {
            uint16_t r, g, b;
            splitColorRef(colour, &r, &g, &b);
            switch (look) {
            case white: return colour == (ColorRef)0xFFFFFF;
            case redFace: return r > g + 30 && g > 60 && std::abs(g - b) <= 2;
            case greyFace: return r == g && g == b && r > 60 && r < 255;
            case silverLine: return r == g && g == b && r >= 150 && r <= 230;
            case redLine: return r >= 200 && g <= 60 && b <= 60;
            case notSilver: return !(r == g && g == b && r >= 150 && r <= 230);
            case anyLook: return true;
            }
            return false;
        };
        // Lines are looked for within a pixel, faces at the pixel itself.
        auto near = [&](const double p[3], Look look) {
            auto at = pixelOf(p);
            if (look != silverLine && look != redLine) return looks(picture.at(at[0], at[1]), look);
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (looks(picture.at(at[0] + dx, at[1] + dy), look)) return true;
            return false;
        };
        const double inside[3] = {L / 4 + L / 80, h / 8, 0}, pastEnd[3] = {L * 1.075, h / 8, 0};
        const double endSide[3] = {L, h / 8, 0}, innerSide[3] = {L / 2, h / 8, 0};
        auto colourAt = [&](const double p[3]) {
            auto at = pixelOf(p);
            return std::to_string(at[0]) + "," + std::to_string(at[1]) + ": " + std::to_string(picture.at(at[0], at[1]));
        };
        EXPECT_TRUE(near(inside, c.inside)) << "inside " << colourAt(inside) << "; " << shot;
        EXPECT_TRUE(near(pastEnd, c.pastEnd)) << "past the end " << colourAt(pastEnd) << "; " << shot;
        EXPECT_TRUE(near(endSide, c.endSide)) << "the undeformed end; " << shot;
        if (c.innerSide == notSilver) {
            auto at = pixelOf(innerSide);
            for (int32_t dx = -1; dx <= 1; ++dx) EXPECT_TRUE(looks(picture.at(at[0] + dx, at[1]), notSilver)) << shot;
        } else {
            EXPECT_TRUE(near(innerSide, c.innerSide)) << "an undeformed side inside; " << shot;
        }
        const int points[4][2] = {{0, 0}, {40, 0}, {40, 8}, {0, 8}};
        for (const auto& q : points) {
            size_t k = 0;
            while (modelTables.nodeTable[k] != strip.at(q[0], q[1])) ++k;
            double x = undeformed[k][0], y = undeformed[k][1];
            double moved[3] = {x + R * strain * x, y - R * nu * strain * y, 0};
            EXPECT_TRUE(near(moved, c.corners)) << "moved node " << q[0] << ", " << q[1] << "; " << shot;
        }
        const double beyond[3] = {L * 1.15, h / 8, 0};
        EXPECT_TRUE(near(beyond, white)) << shot;

        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
        pumpFor(30);
        for (size_t k = 0; k < undeformed.size(); ++k)
            for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
        for (int32_t k = 0; k < modelTables.surfaceMeshCount; ++k)
            EXPECT_EQ(modelTables.surfaceMeshTable[k]->styleWord, styles[(size_t)k]) << "surface " << k << " keeps its colour";
    }
    if (isOpenGlDrawing()) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    }
    screenPreferences.windowBackground = keptBackground;
}

// A transparent shape in the one picture lets the other through. On the flat strip every face
// takes one light factor f, read where the red shading is alone (255 f, 127 f, 127 f); a
// translucent face facing the viewer keeps t = (low + 1^g (high - low)) / 100 of the light
// (the transparency preferences), passes t (1 - f) on to the face behind it and leaves the
// rest white: front c t' + back b t (1 - f) (t' = 1 - t, times t' again for a translucent
// back face) + white, each term cut to a whole number. A wire frame is every element edge,
// drawn over the faces; the translucent shapes hide no lines.
TEST_F(StretchedStrip, WithoutMixingATransparentOrWireFrameShapeSharesThePictureWithTheOther) {
    uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    const std::vector<std::array<double, 3>> undeformed = solveForDeformedShape();
    const double strain = P / (E * h);
    const double R = 0.2 * L / (strain * std::hypot(L, nu * h)) * 0.5;
    const double t = (transparencyRange[0] + (transparencyRange[1] - transparencyRange[0])) * 0.01;
    using Rgb = std::array<int, 3>;
    const Rgb red = {255, 127, 127}, grey = {195, 195, 195};
    enum Look { opaqueRed, opaqueGrey, redOverGrey, greyOverRed, redOverTranslucentGrey, translucentRed,
                translucentGrey, white, silverLine, redLine, anyLook };
    struct Case {
        int16_t deformedRadio, undeformedRadio, deformedRendering, undeformedRendering;
        Look both, pastEnd, endSide, innerSide, movedSide;
        const char* shot;
    };
    // both (2.8, 0.17): inside both meshes, 0.045 from every triangle edge of either; past
    // the end (10.4, 0.195): the stretched mesh only; the undeformed end side and the element
    // side at x = L / 2; a moved element side, x = 2.5 (1 + R u'), inside the undeformed strip.
    const Case cases[] = {
        {9, 17, 2, 3, greyOverRed, opaqueRed, anyLook, anyLook, anyLook, "deformed-strip-combined-shaded-transparent"},
        {11, 15, 3, 2, redOverGrey, translucentRed, anyLook, anyLook, anyLook,
         "deformed-strip-combined-transparent-shaded"},
        {11, 17, 3, 3, redOverTranslucentGrey, translucentRed, anyLook, anyLook, anyLook,
         "deformed-strip-combined-transparent-transparent"},
        {11, 14, 3, 6, translucentRed, translucentRed, silverLine, silverLine, anyLook,
         "deformed-strip-combined-transparent-hidden"},
        {8, 17, 6, 3, translucentGrey, white, anyLook, anyLook, redLine, "deformed-strip-combined-hidden-transparent"},
        {7, 15, 1, 2, opaqueGrey, white, anyLook, anyLook, redLine, "deformed-strip-combined-wire-shaded"},
        {7, 13, 1, 1, white, white, silverLine, silverLine, redLine, "deformed-strip-combined-wire-wire"},
        {9, 13, 2, 1, opaqueRed, opaqueRed, silverLine, silverLine, anyLook, "deformed-strip-combined-shaded-wire"},
    };
    int lightRed = -1;   // 255 f cut to a whole number, from the first picture
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // The deformed shape red, no mixing.
        ASSERT_NO_FATAL_FAILURE(showDeformedShapeByMenu(c.deformedRadio, c.undeformedRadio, 25, false));
        ASSERT_EQ(DeformedShapeSettings.deformedRendering, c.deformedRendering);
        ASSERT_EQ(DeformedShapeSettings.undeformedRendering, c.undeformedRendering);
        ASSERT_EQ(DeformedShapeSettings.deformedColor, 3);
        ASSERT_EQ(DeformedShapeSettings.undeformedColor, 4);
        EXPECT_NEAR(getDistortionFactor(), R, 1e-7 * R);

        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        auto rgbAt = [&](const double p[3], int dx = 0, int dy = 0) {
            auto at = pixelOf(p);
            uint16_t r, g, b;
            splitColorRef(picture.at(at[0] + dx, at[1] + dy), &r, &g, &b);
            return Rgb{r, g, b};
        };
        const double both[3] = {2.8, 0.17, 0}, pastEnd[3] = {10.4, 0.195, 0};
        if (lightRed < 0) {
            ASSERT_EQ(c.pastEnd, opaqueRed) << "the first picture gives the light";
            lightRed = rgbAt(pastEnd)[0];
            ASSERT_GT(lightRed, 60);
            ASSERT_LT(lightRed, 255);
        }
        // The colour of a look at the light factor f.
        auto expected = [&](Look look, double f) -> Rgb {
            Rgb out{};
            for (int k = 0; k < 3; ++k) {
                double r = std::trunc(red[(size_t)k] * f), g = std::trunc(grey[(size_t)k] * f);
                double front = 1 - t, behind = t * (1 - f);
                auto white = [](double share) { return std::trunc(share * 255.0); };
                double v = 0;
                switch (look) {
                case opaqueRed: v = r; break;
                case opaqueGrey: v = g; break;
                case redOverGrey: v = std::trunc(r * front) + std::trunc(g * behind) + white(1 - front - behind); break;
                case greyOverRed: v = std::trunc(g * front) + std::trunc(r * behind) + white(1 - front - behind); break;
                case redOverTranslucentGrey:
                    v = std::trunc(r * front) + std::trunc(g * behind * front) + white(1 - front - behind * front);
                    break;
                case translucentRed: v = std::trunc(r * front) + white(1 - front); break;
                case translucentGrey: v = std::trunc(g * front) + white(1 - front); break;
                default: v = 255; break;
                }
                out[(size_t)k] = std::clamp((int)v, 0, 255);
            }
            return out;
        };
        // f lies in [r / 255, (r + 1) / 255): the colour may be either end's, one off per channel.
        auto checkFace = [&](const double p[3], Look look, const char* where) {
            if (look == anyLook) return;
            Rgb got = rgbAt(p), low = expected(look, lightRed / 255.0), high = expected(look, (lightRed + 1) / 255.0);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(got[(size_t)k] >= std::min(low[(size_t)k], high[(size_t)k]) - 1 &&
                            got[(size_t)k] <= std::max(low[(size_t)k], high[(size_t)k]) + 1)
                    << where << " channel " << k << ": " << got[(size_t)k] << " for " << low[(size_t)k] << " to "
                    << high[(size_t)k] << "; " << shot;
        };
        auto lineNear = [&](const double p[3], Look look, const char* where) {
            if (look == anyLook) return;
            bool found = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    Rgb q = rgbAt(p, dx, dy);
                    if (look == silverLine) found = found || (q[0] == q[1] && q[1] == q[2] && q[0] >= 150 && q[0] <= 230);
                    else found = found || (q[0] >= 200 && q[1] <= 60 && q[2] <= 60);
                }
            EXPECT_TRUE(found) << where << "; " << shot;
        };
        checkFace(both, c.both, "inside both shapes");
        checkFace(pastEnd, c.pastEnd, "past the undeformed end");
        const double endSide[3] = {L, 0.17, 0}, innerSide[3] = {L / 2, 0.17, 0};
        const double movedSide[3] = {2.5 * (1 + R * strain), 0.17 * (1 - R * nu * strain), 0};
        lineNear(endSide, c.endSide, "the undeformed end");
        lineNear(innerSide, c.innerSide, "an undeformed element side");
        lineNear(movedSide, c.movedSide, "a moved element side");
        // The moved corners: red lines wherever the moved mesh draws its edges.
        const bool movedEdges = c.deformedRendering == 1 || c.deformedRendering == 6;
        const int corners[4][2] = {{0, 0}, {40, 0}, {40, 8}, {0, 8}};
        for (const auto& q : corners) {
            if (!movedEdges) break;
            size_t k = 0;
            while (modelTables.nodeTable[k] != strip.at(q[0], q[1])) ++k;
            double x = undeformed[k][0], y = undeformed[k][1];
            double moved[3] = {x + R * strain * x, y - R * nu * strain * y, 0};
            lineNear(moved, redLine, "a moved corner");
        }
        const double beyond[3] = {L * 1.15, 0.17, 0};
        checkFace(beyond, white, "beyond both");

        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
        pumpFor(30);
        for (size_t k = 0; k < undeformed.size(); ++k)
            for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
    }
    screenPreferences.windowBackground = keptBackground;
}

TEST_F(SeeingResults, SaveAsTextWritesTheTitleAndEveryStoredValue) {
    solveFromMenu();
    std::string target = testSettingsFolder() + "/report.txt";
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    script.reportItems = {5, 8};   // Displacements, Normal stresses
    {
        FileDialogTyping typing(target);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSaveAsText), 0));   // Input & Output
        pumpFor(50);
        EXPECT_TRUE(typing.typed());
    }
    std::string text = readWholeFile(target);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("Quadrivel Analysis Results\n"), std::string::npos);
    EXPECT_NE(text.find(" ANALYSIS TYPE: Structural Analysis (Plane Stress)\n"), std::string::npos);
    EXPECT_NE(text.find(" SOLUTION TYPE: Linear static\n"), std::string::npos);
    EXPECT_EQ(text.find("STEP"), std::string::npos) << "a linear run has no step banner";
    EXPECT_NE(text.find(" NODAL DISPLACEMENTS:"), std::string::npos);
    EXPECT_NE(text.find(" NORMAL & SHEAR STRESS:"), std::string::npos);
    EXPECT_EQ(text.find("LOCAL AXES"), std::string::npos) << "no support acts in local directions";

    // Every stored value as "%14.3e": each node's row of displacements in the table's
    // order, and each element corner's row of the three stresses under its node number.
    std::vector<double> u = component(resultNodalValues, 0);
    const std::vector<double> stress[3] = {component(resultStresses, 0), component(resultStresses, 1),
                                           component(resultStresses, 2)};
    char row[96];
    int32_t missing = 0, rows = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        ASSERT_EQ(node->dofCount, 2);
        std::snprintf(row, sizeof row, " %6d  %14.3e%14.3e\n", i + 1, u[(size_t)node->firstDof], u[(size_t)node->firstDof + 1]);
        ++rows;
        if (text.find(row) == std::string::npos && missing++ < 5) ADD_FAILURE() << "no displacement row " << row;
    }
    for (int32_t i = 0, slot = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        for (int32_t k = 0; k < e->nodeCount; ++k, ++slot) {
            ASSERT_LT((size_t)slot, stress[0].size());
            std::snprintf(row, sizeof row, " %6d  %14.3e%14.3e%14.3e\n", (int)e->nodes[k]->index + 1, stress[0][(size_t)slot],
                          stress[1][(size_t)slot], stress[2][(size_t)slot]);
            ++rows;
            if (text.find(row) == std::string::npos && missing++ < 5) ADD_FAILURE() << "no stress row " << row;
        }
    }
    EXPECT_EQ(missing, 0) << "of " << rows << " rows";
    EXPECT_EQ(rows, modelTables.nodeCount + 80 * 8);

    // "No heading", chosen in the options and saved from the menu again: data lines only.
    ReportOptions.reportNoHeading = 1;
    const std::string bare = testSettingsFolder() + "/report-data-only.txt";
    {
        FileDialogTyping typing(bare);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSaveAsText), 0));
        pumpFor(50);
        EXPECT_TRUE(typing.typed());
    }
    text = readWholeFile(bare);
    EXPECT_EQ(text.find("NODAL"), std::string::npos);
    EXPECT_EQ(text.find("Quadrivel"), std::string::npos);
    std::istringstream lines(text);
    int data = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        EXPECT_TRUE(line.find_first_not_of(" 0123456789.eE+-") == std::string::npos || line == modelFileState.modelTitle)
            << line;
        ++data;
    }
    EXPECT_GT(data, 100);

    // A target that cannot be written gives a message and no file.
    std::string unwritable = testSettingsFolder() + "/no-such-folder/report.txt";
    AnsweredMessageBoxes boxes(answerOk);
    EXPECT_FALSE(writeResultsTextReport(unwritable.c_str()));
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(std::ifstream(unwritable).good());
}

TEST_F(SeeingResults, TheContourOfTwoLoadCasesIsTheirFactoredSum) {
    // Case A: the tip load; case B: the same load pulling along the beam.
    LoadSet* pull = load(loadUniform, loadDirectionX, P / h, loadObjectCurves, {edge(beam.column(40), 3)});
    (void)pull;
    clearLoadCombinations();
    LoadCombination* a = addLoadCombination();
    LoadCombination* b = addLoadCombination();
    a->loadSetUsed[0] = 1, a->loadSetFactors[0] = 1.0, a->loadSetUsed[1] = 0;
    b->loadSetUsed[0] = 0, b->loadSetUsed[1] = 1, b->loadSetFactors[1] = 1.0;
    a->shownInView = b->shownInView = 1;
    a->viewFactor = b->viewFactor = 1.0;
    attributeSetTables.loadCombinationsOn = 1;
    solveFromMenu();
    ASSERT_TRUE(isLinearLoadCombinationMode());
    // The stored values of each case.
    std::vector<double> caseValues[2];
    FILE* file = std::fopen(path().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    for (int c = 0; c < 2; ++c) {
        ASSERT_TRUE(readResultDirectory(file, resultArea.resultStepCatalogue[combinationStepList].offsets[c]));
        caseValues[c] = component(resultStresses, 0);
    }
    std::fclose(file);
    auto expectContourOf = [&](double wa, double wb, const char* what) {
        ASSERT_EQ(contourValueCount, (int32_t)caseValues[0].size()) << what;
        for (size_t i = 0; i < caseValues[0].size(); ++i) {
            double v = wa * caseValues[0][i] + wb * caseValues[1][i];
            ASSERT_NEAR(contourValues[i], v, 1e-12 * (1 + std::fabs(v))) << what << " at " << i;
        }
    };
    choosePost(0);
    ASSERT_EQ(DisplayMode, displayContours);
    expectContourOf(1.0, 1.0, "both cases shown");
    // The weights are typed into the rows of the view that Postpro's item 12 opens in a
    // load-combination run; the contour takes them at "Update".
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-loading View"));
    pumpFor(100);
    ASSERT_NE(multiLoadViewWindow, nullptr);
    // The view opens on the first case alone: the contour shown is that case's.
    EXPECT_EQ(a->shownInView, 1);
    EXPECT_EQ(b->shownInView, 0);
    ASSERT_EQ(DisplayMode, displayContours);
    expectContourOf(1.0, 0.0, "the view opened on case A");
    ASSERT_TRUE(chooseComboEntryByKeys(multiLoadViewWindow, 65, "Combined Load Case"));
    pumpFor(100);
    for (auto [box, weight] : {std::pair<int16_t, const char*>{1, "1.5"}, {2, "-1"}}) {
        replaceDialogFieldText(multiLoadViewWindow, box, weight);
        pumpFor(50);
    }
    if (!multiLoadView.instantUpdate) {
        ASSERT_TRUE(clickDialogItem(multiLoadViewWindow, 63));
    }
    pumpFor(100);
    EXPECT_DOUBLE_EQ(a->viewFactor, 1.5);
    EXPECT_DOUBLE_EQ(b->viewFactor, -1.0);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_EQ(contourValueCount, (int32_t)caseValues[0].size());
    double hi = -1e29, lo = 1e29;
    for (size_t i = 0; i < caseValues[0].size(); ++i) {
        double v = 1.5 * caseValues[0][i] - 1.0 * caseValues[1][i];
        EXPECT_NEAR(contourValues[i], v, 1e-12 * (1 + std::fabs(v))) << i;
        hi = std::max(hi, v), lo = std::min(lo, v);
    }
    EXPECT_NEAR(ContourLevels.valueMax, hi, 1e-12 * std::fabs(hi));
    EXPECT_NEAR(ContourLevels.valueMin, lo, 1e-12 * std::fabs(lo));
    // Pulling adds the axial stress P / A to every point.
    EXPECT_NEAR(caseValues[1][0], P / h, 0.02 * P / h);
    saveScreenshot(mainFrameWindow, "contour-load-cases");
}

}  // namespace

// With "Mark contour" current, the coordinate bar's "Contour Level" field reads the
// contour value under the pointer: the bending stress of the cantilever there,
// sigma x = P (L - x) y / I.
TEST_F(SeeingResults, MarkContourReadsTheBendingStressUnderThePointer) {
    solveFromMenu();
    // The button's menu offers the result items; the one chosen is contoured.
    // (One click opens it: the button never stays pressed.)
    PixelRect button = toolButtonRect(toolMarkContour);
    ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                              (button.top + button.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    EXPECT_EQ(getMenuEntryCount(getShownPopupMenu()), 6);
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Normal Stress X"));
    pumpFor(150);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_EQ(toolState[wordCurrentTool], toolMarkContour);
    EXPECT_EQ(ContourSettings.currentItem, 1);
    EXPECT_EQ(std::string(contourItemName), "Normal Stress X");
    EXPECT_EQ(coordinateBar.coordinateCaption, captionContourLevel);
    const double inertia = h * h * h / 12, bending = P * L * (h / 2) / inertia;
    const struct Point {
        double x, y;
    } points[] = {{L / 2, 0.4}, {L / 2, -0.4}, {L / 4, 0.25}, {0.75 * L, -0.2}, {L / 2, 0.0}};
    for (const Point& at : points) {
        SCOPED_TRACE(testing::Message() << "at (" << at.x << ", " << at.y << ")");
        const double model[3] = {at.x, at.y, 0};
        auto pixel = pixelOf(model);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, pixel[0], pixel[1]));
        pumpFor(80);
        EXPECT_NEAR(contourLevelValue, P * (L - at.x) * at.y / inertia, 0.02 * bending);
        char text[64] = "";
        ASSERT_GE(getBarItemText(coordinateBarWindow(), firstValueField, text, sizeof text), 0);
        if (std::fabs(contourLevelValue) > 1) {
            EXPECT_NEAR(std::atof(text), contourLevelValue, 1e-3 * bending) << text;
        }
    }
    saveScreenshot(mainFrameWindow, "mark-contour-value");
    // Off the beam the field keeps the last value read.
    const double last = contourLevelValue, outside[3] = {L / 2, 2 * h, 0};
    auto pixel = pixelOf(outside);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, pixel[0], pixel[1]));
    pumpFor(80);
    EXPECT_EQ(contourLevelValue, last);
}

// Postpro > Nodal Values > "Display Nodal Value": the window shows the node picked in the
// view or typed, its coordinates, the stored displacements and reactions and the contour
// values drawn at it; its right-click menu copies and saves them.
namespace {
std::string nodalLabel(int16_t k) {
    char text[128] = {};
    getDialogItemText(nodalValueWindow, (int16_t)(nodalFirstValueLabel + k), text);
    return text;
}
std::string nodalNumberText() {
    char text[64] = {};
    getDialogItemText(nodalValueWindow, nodalNumberField, text);
    return text;
}
std::string formatted(const char* format, double value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
// The value after " = " of a label.
double labelValue(const std::string& label) {
    size_t at = label.find("= ");
    return at == std::string::npos ? std::nan("") : std::atof(label.c_str() + at + 2);
}
}  // namespace

TEST_F(SeeingResults, TheNodalValueWindowShowsThePickedNodesCoordinatesDisplacementsReactionsAndContour) {
    modelFileState.analysisOptionFlags[outputReaction] = 1;
    solveFromMenu();
    // A contour first, so that the window offers the values drawn at the node.
    choosePost(0);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuNodalValues),
                                          "Display Nodal Value"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], 510);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    // Nothing selected: no node yet.
    EXPECT_EQ(nodalNumberText(), "0");
    EXPECT_EQ(nodalLabel(0), "Select a node");
    EXPECT_EQ(nodalLabel(1), "to display its values.");
    WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
        char text[64];
        getControlString(combo, i, text, sizeof text);
        entries.push_back(text);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Coordinates", "Displacements", "Resultant forces", "Contour value"}));
    auto chooseMode = [combo](int32_t entry) {
        setControlSelection(combo, entry);
        sendMessage(nodalValueWindow, msgCommand, (uintptr_t)nodalModeCombo | ((uintptr_t)notifySelectionChange << 16),
                    (intptr_t)combo);
        pumpFor(30);
    };
    auto indexOf = [](const Node* node) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == node) return i;
        return -1;
    };

    // The tip's middle node clicked in the view: its coordinates.
    Node* tip = beam.at(40, 4);
    auto at = pixelOf(tip->coordinates);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalNumberText() != "0"; }, 3000));
    EXPECT_EQ(nodalNumberText(), std::to_string(indexOf(tip) + 1));
    EXPECT_EQ(nodalLabel(0), "X = 10");
    EXPECT_EQ(nodalLabel(1), "Y = 0");
    EXPECT_EQ(nodalLabel(2), "Z = 0");
    saveScreenshot(nodalValueWindow, "nodal-value-coordinates");

    // Displacements: the stored values, the deflection of the textbook cantilever.
    chooseMode(1);
    std::vector<double> u = component(resultNodalValues, 0);
    double ux = u[(size_t)tip->firstDof], uy = u[(size_t)tip->firstDof + 1];
    EXPECT_EQ(nodalLabel(0), formatted("u = %g", ux));
    EXPECT_EQ(nodalLabel(1), formatted("v = %g", uy));
    double I = h * h * h / 12, G = E / (2 * (1 + nu));
    double deflection = P * L * L * L / (3 * E * I) + P * L / (5.0 / 6.0 * G * h);
    EXPECT_NEAR(-labelValue(nodalLabel(1)), deflection, 0.01 * deflection);
    // The component radios: chosen twice, the choice goes.
    ASSERT_TRUE(clickDialogItem(nodalValueWindow, nodalFirstRadio + 1));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueComponent == 1; }, 3000));
    ASSERT_TRUE(clickDialogItem(nodalValueWindow, nodalFirstRadio + 1));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueComponent == -1; }, 3000));

    // The copies from the right-click menu: with names, two blanks and a line feed each;
    // without them, the values joined by a comma and two blanks.
    auto copyBy = [](const char* item) {
        PixelRect r;
        getClientRect(nodalValueWindow, &r);
        putTextOnClipboard("");
        EXPECT_TRUE(simulateClick(nodalValueWindow, r.right - 10, r.bottom - 6, simulatedRight));
        EXPECT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 3000));
        EXPECT_TRUE(clickMenuItem(getShownPopupMenu(), item));
        pumpFor(100);
        char text[256] = {};
        readClipboardText(text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(copyBy("Copy"), formatted("u = %g  \n", ux) + formatted("v = %g  \n", uy));
    EXPECT_EQ(copyBy("Copy Without Heading"), formatted("%g,  ", ux) + formatted("%g", uy));

    // Save As Text: one line a value.
    std::string target = testSettingsFolder() + "/tip-values.txt";
    {
        FileDialogTyping typing(target);
        PixelRect r;
        getClientRect(nodalValueWindow, &r);
        ASSERT_TRUE(simulateClick(nodalValueWindow, r.right - 10, r.bottom - 6, simulatedRight));
        ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 3000));
        ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Save As Text"));
        pumpFor(100);
        EXPECT_TRUE(typing.typed());
    }
    EXPECT_EQ(readWholeFile(target), formatted("u = %g\n", ux) + formatted("v = %g\n", uy));

    // Resultant forces of the supported root: the stored reactions, their sum in y the load.
    chooseMode(2);
    std::vector<double> reactions = component(resultReactions, 0);
    double sumY = 0;
    for (Node* n : beam.column(0)) {
        ASSERT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(indexOf(n) + 1).c_str()));
        pumpFor(50);
        ASSERT_EQ(pickedNode, n);
        EXPECT_EQ(nodalLabel(1), formatted("Fy = %g", reactions[(size_t)n->firstDof + 1]));
        sumY += labelValue(nodalLabel(1));
    }
    EXPECT_NEAR(sumY, P, 1e-4 * P);
    // Coordinates without heading: a comma and one blank.
    chooseMode(0);
    const Node* root = pickedNode;
    EXPECT_EQ(copyBy("Copy Without Heading"),
              formatted("%g, ", root->coordinates[0]) + formatted("%g, ", root->coordinates[1]) + "0");

    // A number beyond the nodes is set to the last; the arrows stop at the ends.
    ASSERT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, "99999"));
    pumpFor(50);
    EXPECT_EQ(nodalNumberText(), std::to_string(modelTables.nodeCount));
    EXPECT_EQ(pickedNode, modelTables.nodeTable[modelTables.nodeCount - 1]);
    auto arrow = [](bool up) {
        WindowRef spin = getDialogItem(nodalValueWindow, nodalNumberSpin);
        PixelRect r;
        getClientRect(spin, &r);
        ASSERT_TRUE(simulateClick(spin, (r.left + r.right) / 2, up ? r.top + (r.bottom - r.top) / 4 : r.bottom - (r.bottom - r.top) / 4));
        pumpFor(150);
    };
    arrow(true);
    EXPECT_EQ(pickedNode, modelTables.nodeTable[modelTables.nodeCount - 1]);
    arrow(false);
    EXPECT_EQ(pickedNode, modelTables.nodeTable[modelTables.nodeCount - 2]);
    EXPECT_EQ(nodalNumberText(), std::to_string(modelTables.nodeCount - 1));

    // The contour values drawn at the root's top corner: the bending stress M c / I there.
    Node* corner = beam.at(0, 8);
    ASSERT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(indexOf(corner) + 1).c_str()));
    pumpFor(50);
    chooseMode(3);
    std::string first = nodalLabel(0);
    ASSERT_EQ(first.rfind("f", 0), 0u) << first;
    double bending = P * L * (h / 2) / I, largest = 0;
    for (int16_t k = 0; k < 6 && !nodalLabel(k).empty() && nodalLabel(k) != " "; ++k)
        largest = std::max(largest, labelValue(nodalLabel(k)));
    EXPECT_NEAR(largest, bending, 0.05 * bending);
    saveScreenshot(nodalValueWindow, "nodal-value-contour");

    // Closed from its title bar.
    X11TopWindow top = findTopWindowByTitle("Nodal Value", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow == nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
}

// Without stored reactions the window recomputes the force at a node from its elements:
// the root's forces balance the tip load P, a free inside node carries nothing and a
// node of the loaded tip edge its consistent share of the traction, P / 12 at a corner
// shared by two of the edge's four eight-node elements.
TEST_F(SeeingResults, TheNodalValueWindowRecomputesTheForcesTheRunDidNotStore) {
    solveFromMenu();
    ASSERT_EQ(resultArea.resultDirectory[resultReactions], 0) << "the run stores no reactions";
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuNodalValues),
                                          "Display Nodal Value"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
    setControlSelection(combo, 2);
    sendMessage(nodalValueWindow, msgCommand, (uintptr_t)nodalModeCombo | ((uintptr_t)notifySelectionChange << 16),
                (intptr_t)combo);
    pumpFor(30);
    ASSERT_EQ(nodalValueMode, 2);
    auto forcesAt = [](const Node* n) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == n) {
                EXPECT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(i + 1).c_str())); }
        pumpFor(50);
        EXPECT_EQ(pickedNode, n);
        std::array<double, 2> f{labelValue(nodalLabel(0)), labelValue(nodalLabel(1))};
        EXPECT_EQ(nodalLabel(0).rfind("Fx = ", 0), 0u) << nodalLabel(0);
        EXPECT_EQ(nodalLabel(1).rfind("Fy = ", 0), 0u) << nodalLabel(1);
        return f;
    };
    double sumX = 0, sumY = 0;
    for (Node* n : beam.column(0)) {
        std::array<double, 2> f = forcesAt(n);
        sumX += f[0], sumY += f[1];
    }
    EXPECT_NEAR(sumX, 0.0, 1e-4 * P);
    EXPECT_NEAR(sumY, P, 1e-4 * P);
    std::array<double, 2> inside = forcesAt(beam.at(20, 4));
    EXPECT_NEAR(inside[0], 0.0, 1e-6 * P);
    EXPECT_NEAR(inside[1], 0.0, 1e-6 * P);
    std::array<double, 2> edge = forcesAt(beam.at(40, 4));
    EXPECT_NEAR(edge[1], -P / 12, 1e-5 * P);
    saveScreenshot(nodalValueWindow, "nodal-value-recomputed-forces");
    closeNodalValueWindow(0);
}

namespace {

// A stiff strip of 8 x 1 eight-node elements, 4 long and 0.4 high, resting along its
// bottom edge on springs given per unit length (kt along the edge, kn across it, in the
// edge's own axes when the strip is turned), pressed by a point force P at its top
// middle. The run stores displacements only, so the forces are recomputed.
constexpr double springLength = 4.0, springHeight = 0.4, springP = 100.0, kAlong = 250.0, kAcross = 1000.0;

class StripOnSprings : public SolvedModel {
protected:
    void build(double degrees) {
        useKind(elementPlaneStress);
        PropertySet* set = material(0, 1e11, 0.0, 1.0);
        const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
        strip = mappedQuadraticMesh(set, 8, 1, [&](int i, int j) {
            double x = springLength * i / 16, y = springHeight * j / 2;
            return std::array<double, 2>{c * x - s * y, s * x + c * y};
        });
        Curve* bottom = edge(strip.row(0), 3);
        BoundarySet* springs = support(0);
        springs->inputMode = 1;
        springs->dofValue[0] = kAlong;
        springs->dofValue[1] = kAcross;
        springs->springPerUnitArea = 1;
        if (degrees != 0) {
            springs->localDirections = 1;
            springs->tangentCurve = bottom;
        }
        bottom->boundarySet = springs;
        for (Node* n : strip.row(0)) n->boundarySet = springs;
        load(loadNodalForce, loadDirectionY, -springP, loadObjectNodes, {strip.at(8, 2)});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
    QuadraticMesh strip;
};

template <int degrees>
class StripOnSpringsBuilt : public StripOnSprings {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        build(degrees);
    }
};

template <int degrees, int16_t method = constraintPenalty>
class SpringForces : public InRunningFrame<StripOnSpringsBuilt<degrees>> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<StripOnSpringsBuilt<degrees>>::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        this->openSavedModelInView();
        if (this->HasFatalFailure()) return;
        script = DialogScript{};
        // Local directions act through the method of the solver preference.
        savedConstraintMethod = solverPreferences.constraintMethod;
        if (degrees != 0) solverPreferences.constraintMethod = method;
        this->saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialog);
        ASSERT_EQ(resultArea.resultDirectory[resultReactions], 0) << "the run stores no reactions";
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values",
                                              menuHandleById(menuNodalValues), "Display Nodal Value"));
        ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    }
    void TearDown() override {
        if (nodalValueWindow) closeNodalValueWindow(0);
        setModalDialogObserver(nullptr);
        solverPreferences.constraintMethod = savedConstraintMethod;
        nodalConstraintMethod = constraintStaticCondensation;
        InRunningFrame<StripOnSpringsBuilt<degrees>>::TearDown();
        openGlOn = 1;
    }
    int16_t savedConstraintMethod = 1;
    static void chooseMode(int32_t mode) {
        WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
        setControlSelection(combo, mode);
        sendMessage(nodalValueWindow, msgCommand, (uintptr_t)nodalModeCombo | ((uintptr_t)notifySelectionChange << 16),
                    (intptr_t)combo);
        pumpFor(30);
        ASSERT_EQ(nodalValueMode, mode);
    }
    // The two values the window shows for the node, typed by its number.
    static std::array<double, 2> shownAt(const Node* n) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == n) {
                EXPECT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(i + 1).c_str())); }
        pumpFor(50);
        EXPECT_EQ(pickedNode, n);
        return {labelValue(nodalLabel(0)), labelValue(nodalLabel(1))};
    }
    // What the springs carry, summed over the bottom edge, in global axes.
    std::array<double, 2> springTotal() const {
        std::array<double, 2> sum{0.0, 0.0};
        for (Node* n : this->strip.row(0)) {
            double f[6];
            EXPECT_TRUE(computeNodeSupportSpringForces(n, f));
            sum[0] += f[0], sum[1] += f[1];
        }
        return sum;
    }
};

using SpringsAlongTheEdge = SpringForces<0>;
using SpringsInTheEdgesAxes = SpringForces<30>;
using SpringsInTheEdgesAxesCondensed = SpringForces<30, constraintStaticCondensation>;

}  // namespace

// Springs per unit length: the stiff strip sinks as one body by P / (kn L), and what the
// springs carry, each node's spring times the half edges beside it, adds up to the load.
// At the spring nodes the forces the window recomputes (elements and springs together)
// are the applied loads there: none; at the pressed node, the force itself.
TEST_F(SpringsAlongTheEdge, TheStripSinksByTheLoadOverTheSpringsLengthAndTheSpringsCarryTheLoad) {
    chooseMode(1);
    const double sink = -springP / (kAcross * springLength);
    for (Node* n : strip.row(0)) {
        std::array<double, 2> u = shownAt(n);
        EXPECT_NEAR(u[1], sink, 1e-3 * std::fabs(sink)) << n->coordinates[0];
        EXPECT_NEAR(u[0], 0.0, 1e-3 * std::fabs(sink)) << n->coordinates[0];
    }
    // Corners stand for a quarter of an edge's element side, mid-side nodes for half.
    computeNodeTributaryMeasures();
    EXPECT_NEAR(nodeTributaryMeasureOf(strip.at(0, 0)), 0.125, 1e-12);
    EXPECT_NEAR(nodeTributaryMeasureOf(strip.at(1, 0)), 0.25, 1e-12);
    EXPECT_NEAR(nodeTributaryMeasureOf(strip.at(2, 0)), 0.25, 1e-12);
    EXPECT_EQ(nodeTributaryMeasureOf(strip.at(2, 2)), 0.0);
    std::array<double, 2> carried = springTotal();
    EXPECT_NEAR(carried[0], 0.0, 1e-6 * springP);
    EXPECT_NEAR(carried[1], -springP, 1e-6 * springP);

    chooseMode(2);
    for (Node* n : {strip.at(0, 0), strip.at(3, 0), strip.at(8, 0)}) {
        std::array<double, 2> f = shownAt(n);
        EXPECT_NEAR(f[0], 0.0, 1e-6 * springP) << n->coordinates[0];
        EXPECT_NEAR(f[1], 0.0, 1e-6 * springP) << n->coordinates[0];
    }
    std::array<double, 2> pressed = shownAt(strip.at(8, 2));
    EXPECT_NEAR(pressed[1], -springP, 1e-6 * springP);
    saveScreenshot(nodalValueWindow, "nodal-value-strip-on-springs");
}

// The strip turned by 30 degrees on springs in its edge's own axes: the springs, turned
// back into x and y, still carry exactly the vertical load and nothing sideways.
TEST_F(SpringsInTheEdgesAxes, TheSpringsTurnedIntoGlobalAxesCarryTheVerticalLoad) {
    std::array<double, 2> carried = springTotal();
    EXPECT_NEAR(carried[0], 0.0, 1e-6 * springP);
    EXPECT_NEAR(carried[1], -springP, 1e-6 * springP);
    // Along the edge the springs are four times softer than across it: a spring force at a
    // node, turned into the edge's axes, is each spring times the displacement along it.
    chooseMode(1);
    Node* corner = strip.at(0, 0);
    std::array<double, 2> u = shownAt(corner);
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    double along = c * u[0] + s * u[1], across = -s * u[0] + c * u[1];
    double f[6];
    ASSERT_TRUE(computeNodeSupportSpringForces(corner, f));
    double m = nodeTributaryMeasureOf(corner);
    EXPECT_NEAR(m, 0.125, 1e-12);
    EXPECT_NEAR(c * f[0] + s * f[1], kAlong * m * along, 1e-6 * std::fabs(kAcross * m * across));
    EXPECT_NEAR(-s * f[0] + c * f[1], kAcross * m * across, 1e-6 * std::fabs(kAcross * m * across));
    chooseMode(2);
    std::array<double, 2> shown = shownAt(corner);
    EXPECT_NEAR(shown[0], 0.0, 1e-6 * springP);
    EXPECT_NEAR(shown[1], 0.0, 1e-6 * springP);
}

// Under static condensation (the default) the spring nodes are solved in the edge's axes.
// The stiff strip, 30 degrees up, moves as one body: along the edge by a = -P sin30 / (kt L),
// across it by b = -P cos30 / (kn L) (the moment of the load's along part only turns it
// about the bed's middle). Every view shows the global (c a - s b, s a + c b) there: the
// window, the contour of "Displacement X" and the deformed shape; the recomputed forces
// balance as in the penalty run. The report lists the stored values, in the edge's axes.
TEST_F(SpringsInTheEdgesAxesCondensed, TheNodesSolvedInTheEdgesAxesShowTheirGlobalDisplacements) {
    ASSERT_EQ(nodalConstraintMethod, constraintStaticCondensation);
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const double a = -springP * s / (kAlong * springLength), b = -springP * c / (kAcross * springLength);
    const double ux = c * a - s * b, uy = s * a + c * b;
    Node* middle = strip.at(8, 0);
    chooseMode(1);
    std::array<double, 2> u = shownAt(middle);
    EXPECT_NEAR(u[0], ux, 1e-3 * std::fabs(b));
    EXPECT_NEAR(u[1], uy, 1e-3 * std::fabs(b));
    // The block keeps the node's values in its support's axes (the edge's, either way along it).
    double T[3][3];
    ASSERT_TRUE(computeNodeSkewTriad(middle, 0, T));
    EXPECT_NEAR(std::fabs(T[0][0] * c + T[0][1] * s), 1.0, 1e-12);
    std::vector<double> stored = component(resultNodalValues, 0);
    ASSERT_GT(stored.size(), (size_t)middle->firstDof + 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(stored[(size_t)middle->firstDof + i], T[i][0] * ux + T[i][1] * uy, 1e-3 * std::fabs(b)) << i;

    // Springs and elements together: no force at the bed's nodes, the load where it acts.
    std::array<double, 2> carried = springTotal();
    EXPECT_NEAR(carried[0], 0.0, 1e-6 * springP);
    EXPECT_NEAR(carried[1], -springP, 1e-6 * springP);
    chooseMode(2);
    for (Node* n : {strip.at(0, 0), strip.at(3, 0), strip.at(8, 0), strip.at(16, 0)}) {
        std::array<double, 2> f = shownAt(n);
        EXPECT_NEAR(f[0], 0.0, 1e-6 * springP) << n->coordinates[0];
        EXPECT_NEAR(f[1], 0.0, 1e-6 * springP) << n->coordinates[0];
    }
    std::array<double, 2> pressed = shownAt(strip.at(8, 2));
    EXPECT_NEAR(pressed[0], 0.0, 1e-6 * springP);
    EXPECT_NEAR(pressed[1], -springP, 1e-6 * springP);
    saveScreenshot(nodalValueWindow, "nodal-value-condensed-skew-springs");

    // The contour of "Displacement X" at the node, read back through the window.
    script = DialogScript{};
    script.item = 1;
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayContours; }, 3000));
    ASSERT_GE(script.itemNames.size(), (size_t)1);
    ASSERT_EQ(script.itemNames[0], "Displacement X");
    if (!nodalValueWindow) {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values",
                                              menuHandleById(menuNodalValues), "Display Nodal Value"));
        ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    }
    chooseMode(3);
    std::array<double, 2> contour = shownAt(middle);
    EXPECT_NEAR(contour[0], ux, 1e-3 * std::fabs(b));
    saveScreenshot(mainFrameWindow, "contour-condensed-skew-springs");

    // The deformed shape moves the node by R times its global displacement.
    std::vector<double> kept(middle->coordinates, middle->coordinates + 3);
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));   // Display
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayDeformedShape; }, 3000));
    double R = getDistortionFactor();
    ASSERT_GT(R, 0.0);
    EXPECT_NEAR(middle->coordinates[0], kept[0] + R * ux, 1e-3 * R * std::fabs(b));
    EXPECT_NEAR(middle->coordinates[1], kept[1] + R * uy, 1e-3 * R * std::fabs(b));
    saveScreenshot(mainFrameWindow, "deformed-condensed-skew-springs");
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
    pumpFor(30);
    EXPECT_EQ(middle->coordinates[0], kept[0]);
    EXPECT_EQ(middle->coordinates[1], kept[1]);

    // The report's row of the node is the stored block's.
    std::string target = testSettingsFolder() + "/condensed-springs.txt";
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = 1;
    ReportOptions.reportStepSelection.interval = 1;
    {
        FileDialogTyping typing(target);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSaveAsText), 0));
        pumpFor(50);
        ASSERT_TRUE(typing.typed());
    }
    std::string text = readWholeFile(target);
    int32_t row = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i] == middle) row = i + 1;
    char line[96];
    std::snprintf(line, sizeof line, " %6d  %14.3e%14.3e\n", row, stored[(size_t)middle->firstDof],
                  stored[(size_t)middle->firstDof + 1]);
    EXPECT_NE(text.find(line), std::string::npos) << line;
    // The heading names the nodes whose rows are in their supports' axes: the bed's.
    std::string named = " NODAL DISPLACEMENTS:\n IN THE SUPPORTS' LOCAL AXES AT NODES:";
    const std::vector<Node*> bed = strip.row(0);
    int32_t listed = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (std::find(bed.begin(), bed.end(), modelTables.nodeTable[i]) == bed.end()) continue;
        if (listed++ % 10 == 0) named += "\n";
        std::snprintf(line, sizeof line, " %6d", i + 1);
        named += line;
    }
    named += "\n\n Node No.";
    EXPECT_EQ(listed, 17);
    EXPECT_NE(text.find(named), std::string::npos) << named << "in\n" << text.substr(0, 1200);
}

namespace {

// The cantilever as one eight-node element: a fan triangle of it runs from the root's
// zero deflection to the tip's, across almost every band of "Max".
class OneElementCantilever : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        PropertySet* set = material(0, E, nu, 1.0);
        beam = quadraticMesh(set, 0.0, L, -h / 2, h / 2, 1, 1);
        BoundarySet* plane = support(1);
        for (Node* n : beam.column(0)) n->boundarySet = plane;
        beam.at(0, 1)->boundarySet = support(3);
        load(loadUniform, loadDirectionY, -P / h, loadObjectCurves, {edge(beam.column(2), 3)});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
    QuadraticMesh beam;
};

class ManyBands : public InRunningFrame<OneElementCantilever> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<OneElementCantilever>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        script = DialogScript{};
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<OneElementCantilever>::TearDown();
        openGlOn = 1;
    }
};

}  // namespace

// With "Max" (100 bands) OpenGL bands every level a triangle crosses, beyond the 50
// band lines it keeps: the deflection of the one-element cantilever shows the same bands
// as the software picture.
TEST_F(ManyBands, OpenGlDrawsEveryBandOfATriangleCrossingMoreThanFifty) {
    saveModel();
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerDialog);
    script.item = 2;          // "Displacement Y" of the displacements stored
    script.bandsRadio = 19;   // "Max"
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_GE(script.itemNames.size(), (size_t)2);
    ASSERT_EQ(script.itemNames[1], "Displacement Y");
    ASSERT_EQ(ContourSettings.bandCount, 100);
    saveScreenshot(mainFrameWindow, "contour-max-bands");
    Picture software = Picture::of(ViewCanvas.dc);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
    pumpFor(30);
    saveScreenshot(mainFrameWindow, "contour-max-bands-opengl");
    Picture gl = Picture::of(ViewCanvas.dc);
    std::vector<ColorRef> bands;
    for (int16_t k = 0; k < 100; ++k) {
        uint8_t rgb[3];
        contourBandColour(k, 100, rgb);
        bands.push_back((ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16));
    }
    // Pixels of the beam in the one picture whose colour the other has nowhere near.
    double root[3] = {0, -h / 2, 0}, tip[3] = {L, h / 2, 0};
    int32_t a[2], b[2];
    projectPointToWindow(root, a);
    projectPointToWindow(tip, b);
    int32_t x0 = std::min(a[0], b[0]) + 3, x1 = std::max(a[0], b[0]) - 3;
    int32_t y0 = std::min(a[1], b[1]) + 3, y1 = std::max(a[1], b[1]) - 3;
    int32_t banded = 0, strays = 0;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            ColorRef c = gl.at(x, y);
            if (std::find(bands.begin(), bands.end(), c) == bands.end()) continue;
            ++banded;
            if (!software.near(x, y, 2, c)) ++strays;
        }
    EXPECT_GT(banded, (x1 - x0) * (y1 - y0) / 2);
    EXPECT_LT(strays, banded / 100) << strays << " of " << banded;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

namespace {

// A cylindrical roof panel of shells, (x, R sin phi, R cos phi) for phi in 0 to 40 degrees,
// held along its straight edges and loaded by its weight; seen from above, every face
// turns its own way to the lights.
class SolvedRoof : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementShell);
        PropertySet* set = material(elementShell, 4.32e8, 0.0, 0.25, 360.0);
        const int n = 6, m = 6;
        const double R = 25.0, length = 25.0, sweep = 40.0 * 3.141592653589793 / 180.0;
        std::vector<Node*> grid;
        for (int j = 0; j <= m; ++j)
            for (int i = 0; i <= n; ++i) {
                double phi = sweep * j / m;
                grid.push_back(node(length * i / n, R * std::sin(phi), R * std::cos(phi)));
            }
        auto at = [&](int i, int j) { return grid[(size_t)j * (n + 1) + i]; };
        std::vector<Element*> elements;
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < n; ++i)
                elements.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, set, 2));
        roof = elements;
        surfaceOf(elements);
        BoundarySet* held = support(63);
        for (int j = 0; j <= m; ++j) at(0, j)->boundarySet = at(n, j)->boundarySet = held;
        load(loadBodyForce, loadDirectionZ, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
    std::vector<Element*> roof;
};

class LitContours : public InRunningFrame<SolvedRoof> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<SolvedRoof>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        script = DialogScript{};
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<SolvedRoof>::TearDown();
        openGlOn = 1;
        toolState[wordPreviewOption] = 0;
        shadingBrightness = savedBrightness;
        lightReflectionFormula = savedFormula;
        optimumContrast = savedOptimum;
    }
    int16_t savedBrightness = shadingBrightness, savedFormula = lightReflectionFormula;
    uint8_t savedOptimum = optimumContrast;
    void solveFromMenu() {
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialog);
    }
    // Seen from above: the view axis along z.
    static void lookFromAbove() {
        const double angles[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
    }
    // The contour of the displacement along z, with "With Shading" as asked.
    Picture contour(bool shading, int16_t algorithmRadio, const char* shot) {
        script.shadingOff = !shading;
        script.shadingOn = shading;
        script.algorithmRadio = algorithmRadio;
        EXPECT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
        pumpFor(30);
        EXPECT_EQ(DisplayMode, displayContours);
        EXPECT_EQ(ContourSettings.withShading, shading ? 1 : 0);
        saveScreenshot(mainFrameWindow, shot);
        return Picture::of(ViewCanvas.dc);
    }

    // The light on a unit view normal, by the linear term of each light's frame, whose third
    // row for a view direction (x, y, z) is (x, -y, sqrt(z)); a light behind the screen
    // plane is turned toward the viewer first.
    static double intensity(const double n[3]) {
        double sum = 0;
        for (int16_t i = 0; i < 3; ++i) {
            if (!LightSourceTable.on[i]) continue;
            double d[3];
            lightDirectionInView(i, d);
            if (d[2] < 0)
                for (double& c : d) c = -c;
            double c = d[0] * n[0] - d[1] * n[1] + std::sqrt(std::max(d[2], 0.0)) * n[2];
            sum += std::max(c, 0.0) * LightSourceTable.intensity[i] * 0.1;
        }
        return sum;
    }
    static double brightest() {
        double best = 0;
        for (int16_t i = 0; i < 3; ++i) {
            if (!LightSourceTable.on[i]) continue;
            double d[3];
            lightDirectionInView(i, d);
            if (d[2] < 0)
                for (double& c : d) c = -c;
            best = std::max(best, intensity(d));
        }
        return best;
    }
    // A band colour under the light factor L: toward white above t = 1 - 0.005 brightness,
    // scaled by L / t below.
    static ColorRef litColour(ColorRef band, double L) {
        double t = 1 - 0.005 * shadingBrightness;
        int32_t out[3];
        for (int k = 0; k < 3; ++k) {
            int32_t c = (int32_t)((band >> (8 * k)) & 255);
            if (L > t) {
                double h = 2 * (L - t);
                out[k] = std::clamp((int32_t)std::trunc(std::trunc(255 * h) + c * (1 - h)), 0, 255);
            } else {
                out[k] = std::clamp((int32_t)std::trunc(c * L / t), 0, 255);
            }
        }
        return (ColorRef)(out[0] | (uint32_t)out[1] << 8 | (uint32_t)out[2] << 16);
    }
    static std::array<int32_t, 2> pixelOf(const double* p) {
        int32_t w[2];
        projectPointToWindow(p, w);
        return {w[0], w[1]};
    }
    static ColorRef bandColour(int16_t band, int16_t n) {
        uint8_t rgb[3];
        contourBandColour(band, n, rgb);
        return (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
    }
    static bool close(ColorRef a, ColorRef b, int32_t tolerance) {
        for (int k = 0; k < 3; ++k)
            if (std::abs((int32_t)((a >> (8 * k)) & 255) - (int32_t)((b >> (8 * k)) & 255)) > tolerance) return false;
        return true;
    }
};

}  // namespace

// "With Shading" lights the bands of the shell roof: at the middle of each element's
// fan triangles the lit picture shows the band colour of the unlit one under the light
// factor of that triangle's normal. With the linear reflection and "Optimum" contrast the
// level is (shadeCount - 3)(I - Imin) / (Imax - Imin) over the triangles, I worked from
// the default lights here; the polygon and z-buffer passes light the same pixels.
TEST_F(LitContours, WithShadingLightsTheBandsOfTheRoofByTheNormalOfEachFace) {
    solveFromMenu();
    lookFromAbove();
    // Half brightness: the brighter faces blend toward white, the others darken.
    shadingBrightness = 50;
    lightReflectionFormula = 0;
    optimumContrast = 1;
    // The z displacement is the third item of the shell's displacement list.
    script.item = 1;
    contour(false, 21, "lit-contour-names");
    int16_t item = 0;
    for (size_t i = 0; i < script.itemNames.size(); ++i)
        if (script.itemNames[i] == "Displacement Z") item = (int16_t)(i + 1);
    ASSERT_GT(item, 0);
    script.item = item;
    Picture plain = contour(false, 21, "lit-contour-unlit");
    Picture lit = contour(true, 21, "lit-contour-quad-tree");
    struct Sample {
        std::array<int32_t, 2> pixel;
        double intensity;
    };
    std::vector<Sample> samples;
    for (Element* e : roof) {
        double centre[3] = {0, 0, 0};
        for (int k = 0; k < 4; ++k)
            for (int m = 0; m < 3; ++m) centre[m] += e->nodes[k]->coordinates[m] / 4;
        for (int k = 0; k < 4; ++k) {
            const double* a = e->nodes[k]->coordinates;
            const double* b = e->nodes[(k + 1) % 4]->coordinates;
            double u[3], v[3], n[3], mid[3];
            for (int m = 0; m < 3; ++m) u[m] = a[m] - centre[m], v[m] = b[m] - centre[m];
            n[0] = u[1] * v[2] - u[2] * v[1];
            n[1] = u[2] * v[0] - u[0] * v[2];
            n[2] = u[0] * v[1] - u[1] * v[0];
            double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            double view[3];
            for (int j = 0; j < 3; ++j) {
                view[j] = 0;
                for (int m = 0; m < 3; ++m) view[j] += n[m] / length * ViewState.orientation[m][j];
            }
            if (view[2] < 0)
                for (double& c : view) c = -c;
            ASSERT_GT(view[2], 0.5) << "the roof is seen from above";
            for (int m = 0; m < 3; ++m) mid[m] = (centre[m] + a[m] + b[m]) / 3;
            samples.push_back({pixelOf(mid), intensity(view)});
        }
    }
    ASSERT_EQ(samples.size(), (size_t)(4 * 36));
    double lowest = 1e29, highest = -1e29;
    for (const Sample& s : samples) lowest = std::min(lowest, s.intensity), highest = std::max(highest, s.intensity);
    ASSERT_GT(highest - lowest, 0.05) << "the faces turn differently to the lights";
    auto lightOf = [&](const Sample& s) {
        double level = (shadeCount - 3) * (s.intensity - lowest) / (highest - lowest);
        return level / shadeCount * (shadingContrast * 0.01) + 1 - shadingContrast * 0.01;
    };
    int32_t sampled = 0;
    for (const Sample& s : samples) {
        double L = lightOf(s);
        ColorRef band = plain.at(s.pixel[0], s.pixel[1]);
        bool isBand = false;
        for (int16_t q = 0; q < 10 && !isBand; ++q) isBand = band == bandColour(q, 10);
        // The legend and its numbers cover the left edge of the roof.
        if (!isBand) continue;
        ColorRef want = litColour(band, L), got = lit.at(s.pixel[0], s.pixel[1]);
        EXPECT_TRUE(close(got, want, 1)) << std::hex << got << " for " << want << std::dec << " at " << s.pixel[0]
                                         << ", " << s.pixel[1];
        ++sampled;
    }
    EXPECT_GT(sampled, 120);
    // The polygon pass paints the faces white under their light first and multiplies the
    // plain bands by that grey: each channel times grey / 255, so a face lit past the
    // brightness threshold keeps its plain band instead of paling toward white.
    {
        Picture polygon = contour(true, 20, "lit-contour-polygon");
        int32_t checked = 0, paler = 0;
        for (const Sample& s : samples) {
            ColorRef band = plain.at(s.pixel[0], s.pixel[1]);
            bool isBand = false;
            for (int16_t q = 0; q < 10 && !isBand; ++q) isBand = band == bandColour(q, 10);
            if (!isBand) continue;
            const double L = lightOf(s), f = (litColour(0xFFFFFF, L) & 255) / 255.0;
            uint32_t want = 0;
            for (int k = 0; k < 3; ++k) want |= (uint32_t)std::trunc(((band >> (8 * k)) & 255) * f) << (8 * k);
            ColorRef got = polygon.at(s.pixel[0], s.pixel[1]);
            EXPECT_TRUE(close(got, want, 1)) << std::hex << got << " for " << want << std::dec << " at " << s.pixel[0]
                                             << ", " << s.pixel[1];
            ++checked;
            if (L > 1 - 0.005 * shadingBrightness) ++paler;
        }
        EXPECT_GT(checked, 120);
        EXPECT_GT(paler, 0) << "some faces are lit past the threshold, where the two rules part";
    }
    // The z-buffer pass lights the bands as the quad tree does.
    const int16_t radios[1] = {22};
    const char* shots[1] = {"lit-contour-z-buffer"};
    for (int a = 0; a < 1; ++a) {
        Picture other = contour(true, radios[a], shots[a]);
        int32_t differing = 0, compared = 0;
        for (Element* e : roof)
            for (int k = 0; k < 4; ++k) {
                double mid[3];
                for (int m = 0; m < 3; ++m) {
                    double c = 0;
                    for (int q = 0; q < 4; ++q) c += e->nodes[q]->coordinates[m] / 4;
                    mid[m] = (c + e->nodes[k]->coordinates[m] + e->nodes[(k + 1) % 4]->coordinates[m]) / 3;
                }
                auto p = pixelOf(mid);
                ++compared;
                if (!close(other.at(p[0], p[1]), lit.at(p[0], p[1]), 1)) ++differing;
            }
        EXPECT_EQ(differing, 0) << shots[a] << " of " << compared;
    }
    // OpenGL bands each face in the same lit colours (its float colours round within 2).
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    Picture gl = contour(true, 21, "lit-contour-opengl");
    int32_t differing = 0;
    for (const Sample& s : samples) {
        ColorRef band = plain.at(s.pixel[0], s.pixel[1]);
        bool isBand = false;
        for (int16_t q = 0; q < 10 && !isBand; ++q) isBand = band == bandColour(q, 10);
        if (isBand && !close(gl.at(s.pixel[0], s.pixel[1]), lit.at(s.pixel[0], s.pixel[1]), 2)) ++differing;
    }
    EXPECT_EQ(differing, 0);
    // A pan drag redraws the kept faces: each sampled point keeps its lit colour where it
    // has moved to (within a pixel).
    struct Moved {
        std::array<double, 3> point;
        ColorRef colour;
    };
    std::vector<Moved> moved;
    for (Element* e : roof) {
        std::array<double, 3> c = {0, 0, 0};
        for (int q = 0; q < 4; ++q)
            for (int m = 0; m < 3; ++m) c[(size_t)m] += e->nodes[q]->coordinates[m] / 4;
        // Half way from the centre to a corner: inside one fan triangle.
        for (int m = 0; m < 3; ++m) c[(size_t)m] = (c[(size_t)m] + (e->nodes[0]->coordinates[m] + e->nodes[1]->coordinates[m]) / 2) / 2;
        auto p = pixelOf(c.data());
        moved.push_back({c, gl.at(p[0], p[1])});
    }
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    int32_t x0 = (r.right - r.left) / 2, y0 = (r.bottom - r.top) * 3 / 4;
    dragInView({{x0, y0}, {x0 + 15, y0 - 5}, {x0 + 30, y0 - 10}, {x0 + 40, y0 - 12}}, simulatedRight);
    pumpFor(50);
    Picture panned = Picture::of(ViewCanvas.dc);
    saveScreenshot(mainFrameWindow, "lit-contour-opengl-panned");
    int32_t lost = 0;
    for (const Moved& m : moved) {
        auto p = pixelOf(m.point.data());
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) found = close(panned.at(p[0] + dx, p[1] + dy), m.colour, 2);
        if (!found) ++lost;
    }
    EXPECT_LE(lost, 3) << "of " << moved.size() << " (the legend covers a few)";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

// A number typed into the coordinate bar and Return, or another tool chosen, must not
// hold back the "Mark contour" menu: each press of its button opens the contour items,
// again and again in one session, and the tool that was current stays current.
TEST_F(SeeingResults, MarkContourOpensItsMenuAfterTypingInTheCoordinateBarAndAfterOtherTools) {
    solveFromMenu();
    auto pressMarkContour = [] {
        PixelRect button = toolButtonRect(toolMarkContour);
        return simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                             (button.top + button.bottom) / 2) &&
               pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000);
    };
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3"}));
    EXPECT_EQ(coordinateBar.coordinateSingleValue[0], 3);
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(pressMarkContour()) << "press " << press;
        MenuRef menu = getShownPopupMenu();
        ASSERT_GT(getMenuEntryCount(menu), 0);
        char text[64];
        getMenuEntryText(menu, 0, text, sizeof text);
        EXPECT_STREQ(text, resultItemCatalogue.items[1].name);
        if (press == 0) saveWindowImageWithMenus(mainFrameWindow, testArtifactPath("mark-contour-menu-after-typing.png").c_str());
        closeMenusWithEscape();
        ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() == nullptr; }, 5000));
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    }
    // Another tool chosen in between, then the menu's item runs the probe.
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    ASSERT_TRUE(pressMarkContour());
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Normal Stress X"));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolMarkContour; }, 5000));
}

// A press of "Mark contour" probes the value under the pointer while the button is held:
// the contour line of that value runs on the beam where P (L - x) y / I takes it, a cross
// marks the pointer, the scale carries the value's row, and the marks of earlier
// readings go; on release the coordinate bar reads the value. A press on the scale reads
// the bar, and leaving the tool takes the marks off.
TEST_F(SeeingResults, MarkContourPressDrawsTheProbedValuesLineOnTheBeamAndItsRowOnTheScale) {
    solveFromMenu();
    PixelRect button = toolButtonRect(toolMarkContour);
    ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                              (button.top + button.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Normal Stress X"));
    pumpFor(150);
    ASSERT_EQ(toolState[wordCurrentTool], toolMarkContour);
    const double inertia = h * h * h / 12, bending = P * L * (h / 2) / inertia;
    auto stress = [&](double x, double y) { return P * (L - x) * y / inertia; };
    auto windowPicture = [] {
        DcRef dc = getWindowDc(currentViewWindow);
        Picture p = Picture::of(dc);
        releaseDc(dc);
        return p;
    };
    const ColorRef black = 0;
    auto at = [&](double x, double y) {
        const double model[3] = {x, y, 0};
        auto p = pixelOf(model);
        return PixelPoint{p[0], p[1]};
    };
    // Pressed at (L/4, -0.3), dragged to (L/2, 0.3) and let go there.
    const PixelPoint first = at(L / 4, -0.3), last = at(L / 2, 0.3);
    dragInView({first, at(0.4 * L, 0.0), last});
    pumpFor(80);
    EXPECT_NEAR(probeValue, stress(L / 2, 0.3), 0.02 * bending);
    EXPECT_EQ(contourLevelValue, probeValue);
    char text[64] = "";
    ASSERT_GE(getBarItemText(coordinateBarWindow(), firstValueField, text, sizeof text), 0);
    EXPECT_NEAR(std::atof(text), probeValue, 1e-3 * bending) << text;
    Picture shown = windowPicture();
    saveWindowImage(currentViewWindow, testArtifactPath("mark-contour-probe.png").c_str());
    // The line σ = σ(L/2, 0.3) crosses x = L/4 at y = 0.2 and x = 0.4 L at y = 0.25.
    for (const std::array<double, 2>& station : {std::array<double, 2>{L / 4, 0.2}, std::array<double, 2>{0.4 * L, 0.25}}) {
        PixelPoint p = at(station[0], station[1]);
        EXPECT_TRUE(shown.near(p.x, p.y, 3, black)) << "line at x = " << station[0];
    }
    // The first reading's line (y = -0.45 at x = L/2) has gone, the cross is at the pointer.
    PixelPoint gone = at(L / 2, -0.45);
    EXPECT_FALSE(shown.near(gone.x, gone.y, 2, black));
    EXPECT_TRUE(shown.near(last.x, last.y, 1, black));
    // The scale's row of the value: the band's rows interpolated by the value's place in it.
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    const int16_t n = ContourSettings.bandCount;
    int16_t band = contourBandOfValue(probeValue, ContourLevels.levels, n);
    const ScaleBandRect& rows = scaleBandRects[n - 1 - band];
    double t = (ContourLevels.levels[band + 1] - probeValue) / (ContourLevels.levels[band + 1] - ContourLevels.levels[band]);
    int32_t row = (int32_t)std::lround(rows.top - 1 + t * (rows.bottom - rows.top + 1));
    for (int32_t x = f.barLeft; x < f.barRight; x += 4) EXPECT_TRUE(shown.near(x, row, 1, black)) << x;
    EXPECT_NE(shown.at((f.barLeft + f.barRight) / 2, row - 6), black);

    // A press on the bar, in the middle of the third band from the top, reads the bar there.
    int32_t barRow = (scaleBandRects[2].top + scaleBandRects[2].bottom) / 2;
    double barValue = 0;
    ASSERT_TRUE(getContourScaleValueAt((f.barLeft + f.barRight) / 2, barRow, &barValue));
    dragInView({PixelPoint{(f.barLeft + f.barRight) / 2, barRow}});
    pumpFor(80);
    EXPECT_EQ(probeValue, barValue);
    EXPECT_GT(barValue, ContourLevels.levels[n - 3]);
    EXPECT_LT(barValue, ContourLevels.levels[n - 2]);
    shown = windowPicture();
    EXPECT_TRUE(shown.near(f.barLeft + 3, barRow, 1, black));
    // Its contour line on the beam: at x = L/10 it lies where σ(L/10, y) = barValue.
    PixelPoint onBeam = at(L / 10, barValue * inertia / (P * 0.9 * L));
    EXPECT_TRUE(shown.near(onBeam.x, onBeam.y, 3, black));

    // Another tool takes the marks off the view.
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectNode, 0);
    pumpFor(80);
    EXPECT_EQ(probeValueShown, 0);
    shown = windowPicture();
    EXPECT_FALSE(shown.near(onBeam.x, onBeam.y, 2, black));
    EXPECT_FALSE(shown.near(f.barLeft + 3, barRow, 0, black));
}

// With "Mark Object Under Cursor" on, the contour line under the pointer lights up; a
// click marks it with its value, a click further along moves that label, and the Edit
// menu takes labels back, puts them back and hides them all; a probe off the beam
// removes every label.
TEST_F(SeeingResults, MarkContourLabelsTheLineUnderThePointerAndEditStepsThemBack) {
    solveFromMenu();
    PixelRect button = toolButtonRect(toolMarkContour);
    ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                              (button.top + button.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Normal Stress X"));
    pumpFor(150);
    ASSERT_EQ(toolState[wordCurrentTool], toolMarkContour);
    if (!markObjectUnderCursor) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Mark Object Under Cursor"));
    }
    pumpFor(50);
    ASSERT_TRUE(markObjectUnderCursor);
    ASSERT_EQ(ContourSettings.bandCount, 10);
    const double inertia = h * h * h / 12;
    // Boundaries 7 and 8 lie where P (L - x) y / I equals them.
    auto onLine = [&](int16_t level, double x) {
        const double model[3] = {x, ContourLevels.levels[level] * inertia / (P * (L - x)), 0};
        auto p = pixelOf(model);
        return PixelPoint{p[0], p[1]};
    };
    auto windowPicture = [] {
        DcRef dc = getWindowDc(currentViewWindow);
        Picture p = Picture::of(dc);
        releaseDc(dc);
        return p;
    };
    auto lineShown = [&](int16_t level, double x) {
        PixelPoint p = onLine(level, x);
        Picture shown = windowPicture(), image = Picture::of(ViewCanvas.dc);
        for (int32_t dy = -3; dy <= 3; ++dy)
            if (shown.at(p.x, p.y + dy) != image.at(p.x, p.y + dy)) return true;
        return false;
    };
    auto hover = [&](PixelPoint p) {
        activateWindowForInput(currentViewWindow);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, p.x, p.y));
        pumpFor(80);
    };
    auto chooseEdit = [](const char* item) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", item));
        pumpFor(80);
    };

    hover(onLine(7, L / 2));
    EXPECT_EQ(ContourLineLabels.highlighted, 7);
    EXPECT_NEAR(ContourLineLabels.pickedValue, ContourLevels.levels[7], 1e-12);
    EXPECT_TRUE(lineShown(7, L / 4)) << "the highlight runs along the whole line";
    // Between the lines nothing lights up and the highlight goes.
    const double between[3] = {L / 2, 0.5 * (ContourLevels.levels[7] + ContourLevels.levels[8]) * inertia / (P * L / 2), 0};
    auto mid = pixelOf(between);
    hover(PixelPoint{mid[0], mid[1]});
    EXPECT_EQ(ContourLineLabels.highlighted, -1);
    EXPECT_FALSE(lineShown(7, L / 4));

    // A click on the lit line labels it at the pointer.
    hover(onLine(7, L / 2));
    PixelPoint first = onLine(7, L / 2);
    clickInView(first.x, first.y);
    ASSERT_EQ(ContourLineLabels.count, 1);
    EXPECT_EQ(ContourLineLabels.levels[0], 7);
    EXPECT_NEAR(ContourLineLabels.points[0][0], L / 2, 0.02 * L);
    EXPECT_TRUE(lineShown(7, L / 4));
    saveWindowImage(currentViewWindow, testArtifactPath("mark-contour-label.png").c_str());
    // Clicked again further along, the same line keeps one label, moved there.
    hover(onLine(7, 0.3 * L));
    PixelPoint again = onLine(7, 0.3 * L);
    clickInView(again.x, again.y);
    ASSERT_EQ(ContourLineLabels.count, 1);
    EXPECT_NEAR(ContourLineLabels.points[0][0], 0.3 * L, 0.02 * L);
    // A second line.
    hover(onLine(8, L / 4));
    PixelPoint second = onLine(8, L / 4);
    clickInView(second.x, second.y);
    ASSERT_EQ(ContourLineLabels.count, 2);
    EXPECT_EQ(ContourLineLabels.levels[1], 8);

    // Undo twice, redo twice: both come back in order.
    chooseEdit("Undo");
    EXPECT_EQ(ContourLineLabels.count, 1);
    chooseEdit("Undo");
    EXPECT_EQ(ContourLineLabels.count, 0);
    EXPECT_FALSE(lineShown(7, L / 4));
    chooseEdit("Redo");
    chooseEdit("Redo");
    ASSERT_EQ(ContourLineLabels.count, 2);
    EXPECT_EQ(ContourLineLabels.levels[0], 7);
    EXPECT_EQ(ContourLineLabels.levels[1], 8);
    EXPECT_TRUE(lineShown(8, 0.15 * L));
    // Clear hides them all for good.
    chooseEdit("Clear");
    EXPECT_LT(ContourLineLabels.levels[0], 0);
    EXPECT_LT(ContourLineLabels.levels[1], 0);
    EXPECT_FALSE(lineShown(7, L / 4));
    EXPECT_FALSE(lineShown(8, 0.15 * L));
    EXPECT_FALSE(redoContourLineLabel());

    // A new label, then a probe pressed off the beam: every label goes.
    hover(onLine(7, L / 2));
    clickInView(first.x, first.y);
    ASSERT_GE(ContourLineLabels.count, 1);
    const double off[3] = {L / 2, 2 * h, 0};
    auto p = pixelOf(off);
    hover(PixelPoint{p[0], p[1]});
    clickInView(p[0], p[1]);
    EXPECT_EQ(ContourLineLabels.count, 0);
    EXPECT_FALSE(lineShown(7, L / 4));
}

// With "Show Object Tip" on, the tip beside the pointer gives the value of the contour
// line under it ("%g" of its level), none between lines, and while a probe is held the
// probed value in the contour number format.
TEST_F(SeeingResults, MarkContourTipGivesTheLineValueOrTheProbedValue) {
    solveFromMenu();
    PixelRect button = toolButtonRect(toolMarkContour);
    ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                              (button.top + button.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Normal Stress X"));
    pumpFor(150);
    if (!showObjectTip) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Show Object Tip"));
    }
    pumpFor(50);
    ASSERT_TRUE(showObjectTip);
    const double inertia = h * h * h / 12;
    auto at = [&](double x, double y) {
        const double model[3] = {x, y, 0};
        auto p = pixelOf(model);
        return PixelPoint{p[0], p[1]};
    };
    auto textWidth = [](const char* text) {
        int32_t width = 0, height = 0;
        beginWindowDrawing(currentViewWindow, 0);
        FontRef kept = selectFontArial14();
        measureTextExtent(text, &width, &height);
        if (kept) selectFont(kept);
        endWindowDrawing();
        return width;
    };
    auto hover = [&](PixelPoint p) {
        activateWindowForInput(currentViewWindow);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, p.x, p.y));
        pumpFor(80);
    };
    const PixelPoint onLine = at(L / 2, ContourLevels.levels[7] * inertia / (P * L / 2));
    hover(onLine);
    ASSERT_EQ(ContourLineLabels.highlighted, 7);
    char text[32];
    std::snprintf(text, sizeof text, "%g", ContourLevels.levels[7]);
    EXPECT_EQ(objectTipRect.left, onLine.x + 5);
    EXPECT_EQ(objectTipRect.top, onLine.y + 10);
    EXPECT_EQ(objectTipRect.right - objectTipRect.left, textWidth(text) + 10) << text;
    saveWindowImage(currentViewWindow, testArtifactPath("mark-contour-tip.png").c_str());
    // Midway between boundaries 7 and 8 there is no line and no tip.
    hover(at(L / 2, 0.5 * (ContourLevels.levels[7] + ContourLevels.levels[8]) * inertia / (P * L / 2)));
    EXPECT_EQ(ContourLineLabels.highlighted, -1);
    EXPECT_LT(objectTipRect.left, -900);
    // A probe: the tip follows it with the value it reads.
    const PixelPoint last = at(0.6 * L, -0.2);
    dragInView({at(0.3 * L, 0.1), last});
    pumpFor(60);
    ASSERT_LT(probeValue, 1e98);
    formatContourNumber(probeValue, text, sizeof text);
    EXPECT_EQ(objectTipRect.left, last.x + 5);
    EXPECT_EQ(objectTipRect.right - objectTipRect.left, textWidth(text) + 10) << text;
}

// A double click of Mark contour opens "Data Info" on the point: its coordinates and
// "Value = %f"; a point typed in and "Get Data Value" give the value of the face under it
// (the point moved onto the face), a point too far above the beam "Off the object.";
// its close box ends the window and its command.
TEST_F(SeeingResults, MarkContourDoubleClickOpensDataInfoWithThePointAndItsValue) {
    solveFromMenu();
    PixelRect button = toolButtonRect(toolMarkContour);
    ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                              (button.top + button.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Normal Stress X"));
    pumpFor(150);
    const double inertia = h * h * h / 12, bending = P * L * (h / 2) / inertia;
    auto stress = [&](double x, double y) { return P * (L - x) * y / inertia; };
    auto itemText = [](int16_t item) {
        char text[dialogTextCapacity] = "";
        getDialogItemText(dataInfoWindow, item, text);
        return std::string(text);
    };
    const double model[3] = {L / 2, 0.3, 0};
    auto p = pixelOf(model);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, p[0], p[1]));
    ASSERT_TRUE(pumpUntil([] { return dataInfoWindow != nullptr; }, 3000));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentCommand], dataInfoCommand);
    // The point under the pointer, to a pixel of the view's scale.
    const double pixel = 1.0 / ViewState.mainScale;
    EXPECT_NEAR(std::atof(itemText(2).c_str()), L / 2, 2 * pixel);
    EXPECT_NEAR(std::atof(itemText(3).c_str()), 0.3, 2 * pixel);
    std::string shown = itemText(6);
    ASSERT_EQ(shown.rfind("Value = ", 0), 0u) << shown;
    EXPECT_NEAR(std::atof(shown.c_str() + 8), stress(L / 2, 0.3), 0.02 * bending) << shown;
    saveWindowImage(dataInfoWindow, testArtifactPath("data-info.png").c_str());

    // A point typed 0.1 above the beam at (L/4, -0.25): the face's value, the point on it.
    auto typeInto = [](int16_t item, const char* text) {
        activateWindowForInput(dataInfoWindow);
        ASSERT_TRUE(clickDialogItem(dataInfoWindow, item));
        pumpFor(30);
        simulateKey(vkEnd);
        for (int i = 0; i < 16; ++i) simulateKey(vkBackspace);
        simulateTypedText(text);
        pumpFor(30);
    };
    typeInto(2, "2.5");
    typeInto(3, "-0.25");
    typeInto(4, "0.1");
    EXPECT_EQ(dataProbePoint[0], 2.5);
    EXPECT_EQ(dataProbePoint[1], -0.25);
    ASSERT_TRUE(clickDialogItem(dataInfoWindow, 5));
    pumpFor(50);
    shown = itemText(6);
    ASSERT_EQ(shown.rfind("Value = ", 0), 0u) << shown;
    EXPECT_NEAR(std::atof(shown.c_str() + 8), stress(2.5, -0.25), 0.02 * bending) << shown;
    EXPECT_NEAR(std::atof(itemText(4).c_str()), 0.0, 1e-12);
    EXPECT_NEAR(contourLevelValue, std::atof(shown.c_str() + 8), 1e-5 * bending);
    // Two model sizes above it there is no face near enough.
    typeInto(4, "20");
    ASSERT_TRUE(clickDialogItem(dataInfoWindow, 5));
    pumpFor(50);
    EXPECT_EQ(itemText(6), "Off the object.");

    sendMessage(dataInfoWindow, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(dataInfoWindow, nullptr);
    EXPECT_NE(toolState[wordCurrentCommand], dataInfoCommand);
}

namespace {

// Two bars of six unit bricks along x, side by side a unit apart in y, each held on its
// end x = 0 and stretched by delta at x = 6: u = delta x / 6 in both. Turned, the nearer
// bar covers part of the farther one, so faces overlap in depth.
class SolvedBars : public SolvedModel {
protected:
    static constexpr double delta = 0.006, length = 6.0;
    // Set before SetUp: the bars are made of 20-node bricks.
    static inline bool quadraticBars = false;
    // Set before SetUp: a ring of twelve bricks stands in for the bars.
    static inline bool brickRingModel = false;
    // Set before SetUp: an embedded bar runs along the near bar's axis.
    static inline bool embeddedBarInNearBar = false;
    // Set before SetUp: each brick of the bars is split into two wedges (6) or into six
    // tetrahedra round its diagonal from the low corner (4); 0 keeps the bricks.
    static inline int barPieceNodes = 0;
    static void splitBricks(VolumeMesh* bar, PropertySet* set) {
        // Corner lists in the brick's order; the tetrahedra meet their neighbours' faces.
        static const std::vector<std::vector<int>> wedges = {{0, 1, 2, 4, 5, 6}, {0, 2, 3, 4, 6, 7}};
        static const std::vector<std::vector<int>> tetrahedra = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                                                 {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
        const auto& pieces = barPieceNodes == 6 ? wedges : tetrahedra;
        std::vector<Element*> split;
        for (int32_t e = 0; e < bar->elementCount; ++e)
            for (const std::vector<int>& piece : pieces) {
                Element* part = createElementRecord((int32_t)piece.size(), 3);
                for (size_t k = 0; k < piece.size(); ++k) part->nodes[k] = bar->elements[e]->nodes[piece[k]];
                part->propertySet = set;
                split.push_back(part);
            }
        bar->elementCount = (int32_t)split.size();
        bar->elements = allocateArray<Element*>(split.size());
        std::copy(split.begin(), split.end(), bar->elements);
    }
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementSolid);
        if (brickRingModel) {
            buildPulledRing();
            return;
        }
        // Full integration: the reduced rule leaves a bar one brick thick unstable.
        if (quadraticBars) integrationScheme.hexa20 = 27;
        PropertySet* set = material(elementSolid, 1000.0, 0.25);
        const double held[3] = {delta, 0, 0};
        BoundarySet* end = support(1), *pulled = support(1, held);
        BoundarySet* corner = support(7), *turn = support(5);
        // The far bar sits 2.5 behind the near one seen from (30, 45, 60), moved aside by
        // half its width across the screen.
        const double angles[3] = {30, 45, 60};
        double turned[3][3];
        makeRotationFromAngles(angles, turned);
        origins[1] = {0, 0, 0};
        for (int m = 0; m < 3; ++m) origins[1][(size_t)m] = -2.5 * turned[m][2] + 0.5 * turned[m][0];
        // The far bar first: its faces come first in the model's tables.
        for (int b = 1; b >= 0; --b) {
            const std::array<double, 3>& origin = origins[(size_t)b];
            VolumeMesh* bar = quadraticBars ? quadraticBrickBlock(origin.data(), (int)length, set, nullptr)
                                            : brickBlock(origin.data(), (int)length, set, nullptr);
            if (barPieceNodes) splitBricks(bar, set);
            bars.push_back(bar);
            for (int32_t k = 0; k < bar->nodeCount; ++k) {
                Node* n = bar->nodes[k];
                const double* p = n->coordinates;
                if (p[0] == origin[0])
                    n->boundarySet = p[1] == origin[1] && p[2] == origin[2]   ? corner
                                     : p[1] == origin[1] + 1 && p[2] == origin[2] ? turn
                                                                                  : end;
                if (p[0] == origin[0] + length) n->boundarySet = pulled, ends.push_back(n);
            }
        }
        if (embeddedBarInNearBar) {
            // Its pull ends on the held and pulled faces: the stretch stays u = delta x / 6.
            PropertySet* rod = createPropertySet(elementEmbeddedBar, 1);
            rod->materialModel = 1, rod->choiceFlag = 1;
            for (int s = 0; s < 2; ++s) rod->parameters.modulusX[s] = 21000.0, rod->parameters.sectionArea[s] = 0.01;
            const double from[3] = {0, 0.5, 0.5}, to[3] = {length, 0.5, 0.5};
            Node *a = addNodeAt(from), *b = addNodeAt(to);
            SlipBarModel::curveOn({a, b}, {SlipBarModel::elementOn({a, b}, rod, 1)});
        }
        // A run needs a load: a pull on the pulled ends goes into their reactions.
        load(loadNodalForce, loadDirectionX, 1.0, loadObjectNodes, ends);
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
    std::vector<VolumeMesh*> bars;
    std::array<std::array<double, 3>, 2> origins = {};
    std::vector<void*> ends;

    // The ring of twelve bricks between radii 1 and 2, one high, its inner side numbered
    // inward: the bottom held in z, the top moved delta up, one outer bottom corner held
    // and the opposite one held in y and z, so that it stretches uniformly: w = delta z.
    static void buildPulledRing() {
        PropertySet* set = material(elementSolid, 1000.0, 0.25);
        brickRing(12, 1, 2, set, nullptr);
        const double held[3] = {0, 0, delta};
        BoundarySet *bottom = support(4), *top = support(4, held), *corner = support(7), *opposite = support(6);
        std::vector<void*> tops;
        for (int32_t k = 0; k < modelTables.nodeCount; ++k) {
            Node* n = modelTables.nodeTable[k];
            const double* p = n->coordinates;
            if (p[2] == 1) {
                n->boundarySet = top;
                tops.push_back(n);
                continue;
            }
            n->boundarySet = std::fabs(p[0] - 2) < 1e-9 && std::fabs(p[1]) < 1e-9    ? corner
                             : std::fabs(p[0] + 2) < 1e-9 && std::fabs(p[1]) < 1e-9 ? opposite
                                                                                   : bottom;
        }
        load(loadNodalForce, loadDirectionZ, 1.0, loadObjectNodes, tops);
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
};

class SolidContours : public InRunningFrame<SolvedBars> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<SolvedBars>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        script = DialogScript{};
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        // Left as the user's quit leaves it: a clipping or cross-plane tool still current
        // would keep its cut as the next test's view.
        if (mainFrameWindow) leaveCurrentTool();
        InRunningFrame<SolvedBars>::TearDown();
        openGlOn = 1;
        toolState[wordPreviewOption] = 0;
    }
    void solveFromMenu() {
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialog);
    }
    // Solved from the menu, the contour item "Displacement X" (or the one named) chosen (a
    // first contour lists the item names) and the view turned by (30, 45, 60).
    void solveAndTurnToDisplacementX(const char* namesShot, const char* itemName = "Displacement X") {
        ASSERT_NO_FATAL_FAILURE(solveFromMenu());
        script.item = 1;
        contour(21, namesShot);
        int16_t item = 0;
        for (size_t i = 0; i < script.itemNames.size(); ++i)
            if (script.itemNames[i] == itemName) item = (int16_t)(i + 1);
        ASSERT_GT(item, 0);
        script.item = item;
        turnView(30, 45, 60);
    }
    static void turnView(double ax, double ay, double az) {
        const double angles[3] = {ax, ay, az};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
    }
    Picture contour(int16_t algorithmRadio, const char* shot) {
        script.algorithmRadio = algorithmRadio;
        EXPECT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
        pumpFor(30);
        EXPECT_EQ(DisplayMode, displayContours);
        saveScreenshot(mainFrameWindow, shot);
        return Picture::of(ViewCanvas.dc);
    }
    static std::array<int32_t, 2> pixelOf(const double* p) {
        int32_t w[2];
        projectPointToWindow(p, w);
        return {w[0], w[1]};
    }
    static ColorRef bandColour(int16_t band, int16_t n) {
        uint8_t rgb[3];
        contourBandColour(band, n, rgb);
        return (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
    }
    // The cut of the plane x - y = 3 through the near bar: band floor(x / 0.6) at points of
    // the plane inside the bar, and a tenth of a band each side of x = 3.6 bands 5 and 6.
    static void expectSlantCutBands(const Picture& picture) {
        for (double x : {3.12, 3.3, 3.48, 3.72, 3.9}) {
            const int16_t band = (int16_t)std::floor(x / 0.6);
            for (double z : {0.25, 0.5, 0.75}) {
                const double q[3] = {x, x - 3, z};
                auto p = pixelOf(q);
                EXPECT_TRUE(picture.near(p[0], p[1], 1, bandColour(band, 10))) << "x " << x << ", z " << z;
            }
        }
        const double below[3] = {3.54, 0.54, 0.5}, above[3] = {3.66, 0.66, 0.5};
        auto lo = pixelOf(below), hi = pixelOf(above);
        ASSERT_GE(std::hypot(hi[0] - lo[0], hi[1] - lo[1]), 3.0);
        EXPECT_TRUE(picture.near(lo[0], lo[1], 1, bandColour(5, 10))) << "below the boundary";
        EXPECT_TRUE(picture.near(hi[0], hi[1], 1, bandColour(6, 10))) << "above the boundary";
    }
    // Points over the open part of each cut of the orthogonal planes through p, the corner
    // toward the viewer taken away, away from the cuts' edges and from the band boundaries
    // of u = delta x / 6 (band floor(x / 0.6) of ten), with their band.
    struct CutSample {
        std::array<int32_t, 2> pixel;
        int16_t band;
    };
    static std::vector<CutSample> crossCutSamples(const double p[3]) {
        const double high[3] = {length, 1, 1};
        double viewerEnd[3];
        for (int m = 0; m < 3; ++m) viewerEnd[m] = ViewState.orientation[m][2] > 0 ? high[m] : 0.0;
        std::vector<CutSample> samples;
        for (int k = 0; k < 3; ++k) {
            int a = (k + 1) % 3, b = (k + 2) % 3;
            for (double s : {0.2, 0.5, 0.8})
                for (double t : {0.2, 0.5, 0.8}) {
                    double q[3];
                    q[k] = p[k];
                    q[a] = p[a] + s * (viewerEnd[a] - p[a]);
                    q[b] = p[b] + t * (viewerEnd[b] - p[b]);
                    int16_t band = (int16_t)std::floor(q[0] / 0.6);
                    // Too near a band boundary to say within a pixel.
                    if (std::fabs(q[0] / 0.6 - std::round(q[0] / 0.6)) < 0.1) continue;
                    samples.push_back({pixelOf(q), band});
                }
        }
        return samples;
    }
    // Every pixel over the open part of each cut of the orthogonal planes through p in the
    // near bar, 2 px or more inside its projected rectangle (corners by hand): its colour
    // must be the band floor(x / 0.6) of the cut's point under that pixel or one of its
    // eight neighbours, so each band boundary lies where u crosses its level within a pixel.
    // The view is parallel, so a point of the rectangle follows its pixel linearly.
    struct CutBandCheck {
        int32_t checked = 0, boundaries = 0, wrong = 0;
    };
    static CutBandCheck checkCrossCutBands(const Picture& picture, const double p[3]) {
        const double high[3] = {length, 1, 1};
        double viewerEnd[3];
        for (int m = 0; m < 3; ++m) viewerEnd[m] = ViewState.orientation[m][2] > 0 ? high[m] : 0.0;
        CutBandCheck check;
        for (int k = 0; k < 3; ++k) {
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            double q0[3], qa[3], qb[3], s0[3], sa[3], sb[3];
            for (int m = 0; m < 3; ++m) q0[m] = p[m];
            std::copy(q0, q0 + 3, qa), std::copy(q0, q0 + 3, qb);
            qa[a] = viewerEnd[a], qb[b] = viewerEnd[b];
            projectPointToScreen(q0, s0, 3), projectPointToScreen(qa, sa, 3), projectPointToScreen(qb, sb, 3);
            const double u[2] = {sa[0] - s0[0], sa[1] - s0[1]}, v[2] = {sb[0] - s0[0], sb[1] - s0[1]};
            const double area = u[0] * v[1] - u[1] * v[0];
            if (std::fabs(area) < 100) continue;   // seen edge-on
            const double lu = std::hypot(u[0], u[1]), lv = std::hypot(v[0], v[1]);
            // The place (s, t) of a screen point over the rectangle q0 + s (qa - q0) + t (qb - q0).
            auto placeOf = [&](double x, double y, double* st) {
                const double d[2] = {x - s0[0], y - s0[1]};
                st[0] = (d[0] * v[1] - d[1] * v[0]) / area;
                st[1] = (u[0] * d[1] - u[1] * d[0]) / area;
            };
            auto bandAt = [&](double x, double y) {
                double st[2];
                placeOf(x, y, st);
                const double along = q0[0] + st[0] * (qa[0] - q0[0]) + st[1] * (qb[0] - q0[0]);
                return (int16_t)std::clamp((int32_t)std::floor(along / 0.6), 0, 9);
            };
            const int32_t left = (int32_t)std::floor(std::min({s0[0], sa[0], sb[0], sa[0] + sb[0] - s0[0]}));
            const int32_t right = (int32_t)std::ceil(std::max({s0[0], sa[0], sb[0], sa[0] + sb[0] - s0[0]}));
            const int32_t top = (int32_t)std::floor(std::min({s0[1], sa[1], sb[1], sa[1] + sb[1] - s0[1]}));
            const int32_t bottom = (int32_t)std::ceil(std::max({s0[1], sa[1], sb[1], sa[1] + sb[1] - s0[1]}));
            for (int32_t y = top; y <= bottom; ++y)
                for (int32_t x = left; x <= right; ++x) {
                    double st[2];
                    placeOf(x, y, st);
                    const double inside = std::min({st[0] * std::fabs(area) / lv, (1 - st[0]) * std::fabs(area) / lv,
                                                    st[1] * std::fabs(area) / lu, (1 - st[1]) * std::fabs(area) / lu});
                    if (inside < 2.0) continue;
                    ++check.checked;
                    const ColorRef shown = picture.at(x, y);
                    bool near = false, boundary = false;
                    const int16_t here = bandAt(x, y);
                    for (int32_t dy = -1; dy <= 1; ++dy)
                        for (int32_t dx = -1; dx <= 1; ++dx) {
                            const int16_t band = bandAt(x + dx, y + dy);
                            boundary = boundary || band != here;
                            near = near || shown == bandColour(band, 10);
                        }
                    check.boundaries += boundary;
                    check.wrong += !near;
                }
        }
        return check;
    }
    // Slab test of the ray p + t dir, t > 0, against the bar from corner o.
    static bool rayMeetsBar(const double p[3], const double dir[3], const std::array<double, 3>& o) {
        const double lo[3] = {o[0], o[1], o[2]}, hi[3] = {o[0] + length, o[1] + 1, o[2] + 1};
        return rayMeetsBox(p, dir, lo, hi);
    }
    // Slab test of the ray p + t dir, t > 0, against the box [lo, hi].
    static bool rayMeetsBox(const double p[3], const double dir[3], const double lo[3], const double hi[3]) {
        double t0 = 1e-9, t1 = 1e30;
        for (int m = 0; m < 3; ++m) {
            if (std::fabs(dir[m]) < 1e-12) {
                if (p[m] < lo[m] || p[m] > hi[m]) return false;
                continue;
            }
            double a = (lo[m] - p[m]) / dir[m], b = (hi[m] - p[m]) / dir[m];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        return t0 < t1;
    }
    // The band colours of the two bars cast pixel by pixel through the parallel view,
    // white where a ray misses both; the box bounds the pixels the bars cover, plus two.
    struct CastPicture {
        int32_t width = 0, height = 0, left = 0, right = -1, top = 0, bottom = -1;
        std::vector<ColorRef> pixels;
        ColorRef at(int32_t x, int32_t y) const {
            return x < 0 || y < 0 || x >= width || y >= height ? invalidColor : pixels[(size_t)y * width + x];
        }
    };
    // The picture cast through every pixel: `bandOnRay` gives the band where the ray from p0
    // toward the viewer last leaves the solid, -1 where it misses.
    static CastPicture castPicture(int32_t width, int32_t height,
                                   const std::function<int16_t(const double*, const double*)>& bandOnRay) {
        // The window position is s0 + M p over the model point p; M has the view
        // direction as its null vector, and p0 = M^T (M M^T)^-1 (s - s0) starts the ray.
        const double zero[3] = {0, 0, 0};
        double s0[3], m[2][3], toViewer[3];
        projectPointToScreen(zero, s0, 2);
        for (int k = 0; k < 3; ++k) {
            double e[3] = {0, 0, 0}, s[3];
            e[k] = 1;
            projectPointToScreen(e, s, 2);
            m[0][k] = s[0] - s0[0], m[1][k] = s[1] - s0[1];
            toViewer[k] = ViewState.orientation[k][2];
        }
        double g[2][2] = {{0, 0}, {0, 0}};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 3; ++k) g[i][j] += m[i][k] * m[j][k];
        double det = g[0][0] * g[1][1] - g[0][1] * g[1][0];
        const double inverse[2][2] = {{g[1][1] / det, -g[0][1] / det}, {-g[1][0] / det, g[0][0] / det}};
        CastPicture cast;
        cast.width = width, cast.height = height;
        cast.left = width, cast.top = height;
        cast.pixels.assign((size_t)width * height, rgbColor(255, 255, 255));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const double d[2] = {x - s0[0], y - s0[1]};
                double w[2] = {inverse[0][0] * d[0] + inverse[0][1] * d[1], inverse[1][0] * d[0] + inverse[1][1] * d[1]};
                double p0[3];
                for (int k = 0; k < 3; ++k) p0[k] = m[0][k] * w[0] + m[1][k] * w[1];
                const int16_t band = bandOnRay(p0, toViewer);
                if (band < 0) continue;
                cast.pixels[(size_t)y * width + x] = bandColour(band, 10);
                cast.left = std::min(cast.left, x - 2), cast.right = std::max(cast.right, x + 2);
                cast.top = std::min(cast.top, y - 2), cast.bottom = std::max(cast.bottom, y + 2);
            }
        return cast;
    }
    CastPicture castBars(int32_t width, int32_t height) const {
        return castPicture(width, height, [this](const double* p0, const double* toViewer) -> int16_t {
            // The point nearest the viewer on each bar is where the ray leaves its slabs.
            double best = -1e30, along = 0;
            for (const std::array<double, 3>& o : origins) {
                double lo[3] = {o[0], o[1], o[2]}, hi[3] = {o[0] + length, o[1] + 1, o[2] + 1};
                double t0 = -1e30, t1 = 1e30;
                for (int k = 0; k < 3; ++k) {
                    if (std::fabs(toViewer[k]) < 1e-12) {
                        if (p0[k] < lo[k] || p0[k] > hi[k]) t0 = 1e30;
                        continue;
                    }
                    double a = (lo[k] - p0[k]) / toViewer[k], b = (hi[k] - p0[k]) / toViewer[k];
                    t0 = std::max(t0, std::min(a, b));
                    t1 = std::min(t1, std::max(a, b));
                }
                if (t0 <= t1 && t1 > best) best = t1, along = p0[0] + t1 * toViewer[0] - o[0];
            }
            if (best <= -1e30) return -1;
            return (int16_t)std::clamp((int32_t)std::floor(along / (0.1 * length)), 0, 9);
        });
    }
    // The unit outward normal of a bar's side, in view coordinates.
    static double viewZ(const double n[3]) {
        double z = 0;
        for (int m = 0; m < 3; ++m) z += n[m] * ViewState.orientation[m][2];
        return z;
    }
};

}  // namespace

// The two bars turned by (30, 45, 60) and contoured by "Displacement X" in 10 bands without
// shading: at the middle of each band on every side turned to the viewer and not covered
// by the other bar, the pixel has that band's colour (u = delta x / 6, so band i spans
// x in [0.6 i, 0.6 (i + 1)]); the quad tree, polygon, z-buffer and OpenGL pictures band
// every pixel as a ray cast through it from the viewer does, within one pixel, the far bar
// showing only where the near one leaves it (beside the near bar's end, a line of the far
// bar's band 8 half a pixel wide).
// A selected volume mesh offers "Selected Objects" in the Contour Display dialog even
// when none of its elements is selected; chosen, it takes the polygon algorithm away.
TEST_F(SolidContours, ASelectedVolumeOffersSelectedObjectsWhichRefusesThePolygonAlgorithm) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    static std::vector<std::string> objects;
    static bool polygonWhileSelected = true;
    script.display = [](WindowRef dialog) {
        WindowRef combo = getDialogItem(dialog, 5);
        objects.clear();
        char text[64];
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            getControlString(combo, i, text, sizeof text);
            objects.push_back(text);
        }
        auto at = std::find(objects.begin(), objects.end(), "Selected Objects");
        if (at != objects.end()) {
            clickDialogButton(getDialogItem(dialog, 20));   // Polygon first
            setControlSelection(combo, (int32_t)(at - objects.begin()));
            sendMessage(dialog, msgCommand, (uintptr_t)5 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)combo);
            polygonWhileSelected = isWindowEnabled(getDialogItem(dialog, 20)) || isCheckBoxChecked(dialog, 20);
        }
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    ASSERT_GE(modelTables.volumeMeshCount, 1);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->selected = 0;
    for (uint8_t selected : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "volume selected " << (int)selected);
        modelTables.volumeMeshTable[0]->selected = selected;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
        pumpFor(30);
        std::vector<std::string> expected = {"All Objects", "Clipping Plane", "Cross Planes"};
        if (selected) expected.insert(expected.begin() + 1, "Selected Objects");
        EXPECT_EQ(objects, expected);
    }
    modelTables.volumeMeshTable[0]->selected = 0;
    EXPECT_FALSE(polygonWhileSelected);
}

TEST_F(SolidContours, TheFourPathsBandTheTurnedBarsAlikeWithTheNearBarCoveringTheFarOne) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("solid-contour-names"));
    const int16_t radios[3] = {21, 20, 22};
    const char* shots[3] = {"solid-contour-quad-tree", "solid-contour-polygon", "solid-contour-z-buffer"};
    std::vector<Picture> pictures;
    for (int a = 0; a < 3; ++a) pictures.push_back(contour(radios[a], shots[a]));
    CastPicture cast = castBars(pictures[0].width(), pictures[0].height());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    pictures.push_back(contour(21, "solid-contour-opengl"));

    // Sample points: the middles of each band on the four long sides of each bar, at
    // quarter heights across the side. A side faces the viewer when its view normal has
    // z > 0 (the view looks down -z); a point is covered by the other bar when a ray
    // toward the viewer meets it, which the test works out by the bar's slab bounds.
    const double sides[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    double toViewer[3];
    for (int m = 0; m < 3; ++m) toViewer[m] = ViewState.orientation[m][2];
    auto covered = [&](const double p[3], const std::array<double, 3>& o) { return rayMeetsBar(p, toViewer, o); };
    struct Sample {
        std::array<int32_t, 2> pixel;
        int16_t band;
    };
    std::vector<Sample> samples;
    int32_t hidden = 0;
    for (int b = 0; b < 2; ++b)
        for (const auto& n : sides) {
            const std::array<double, 3>& o = origins[(size_t)b];
            if (viewZ(n) < 0.2) continue;   // edge-on or turned away
            for (int16_t band = 0; band < 10; ++band)
                for (double s : {0.25, 0.5, 0.75}) {
                    double p[3] = {o[0] + 0.6 * (band + 0.5), 0, 0};
                    p[1] = o[1] + (n[1] != 0 ? (n[1] > 0 ? 1.0 : 0.0) : s);
                    p[2] = o[2] + (n[2] != 0 ? (n[2] > 0 ? 1.0 : 0.0) : s);
                    if (covered(p, origins[(size_t)(1 - b)])) {
                        ++hidden;
                        continue;
                    }
                    samples.push_back({pixelOf(p), band});
                }
        }
    ASSERT_GT(samples.size(), 60u);
    ASSERT_GT(hidden, 5) << "the near bar covers part of the far one";
    const char* names[4] = {"quad tree", "polygon", "z-buffer", "OpenGL"};
    for (int a = 0; a < 4; ++a) {
        int32_t wrong = 0;
        for (const Sample& s : samples)
            if (!pictures[(size_t)a].near(s.pixel[0], s.pixel[1], 1, bandColour(s.band, 10))) ++wrong;
        EXPECT_EQ(wrong, 0) << names[a] << " of " << samples.size();
    }
    // Every pixel over the bars against the picture cast by hand: the ray through the
    // pixel meets the nearer bar's side at x, whose band is x / 0.6, or misses both bars
    // onto the background. A pixel passes when its colour is cast at it or at one of its
    // eight neighbours, so edges may move by a pixel but no band or bar shows elsewhere.
    for (int a = 0; a < 4; ++a) {
        int32_t wrong = 0, checked = 0;
        const Picture& picture = pictures[(size_t)a];
        for (int32_t y = cast.top; y <= cast.bottom; ++y)
            for (int32_t x = cast.left; x <= cast.right; ++x) {
                ++checked;
                ColorRef c = picture.at(x, y);
                bool castNear = false;
                for (int32_t dy = -1; dy <= 1 && !castNear; ++dy)
                    for (int32_t dx = -1; dx <= 1 && !castNear; ++dx) castNear = cast.at(x + dx, y + dy) == c;
                if (castNear) continue;
                ++wrong;
            }
        EXPECT_GT(checked, 100000);
        // The quad tree and the z-buffer sample the pixels as the cast does. The polygons
        // round their corners to pixels and OpenGL samples the pixels' centres: either may
        // miss the tip of a sliver by more than a pixel, under 1 in 100,000.
        EXPECT_LE(wrong, a == 1 || a == 3 ? checked / 100000 : 0) << names[a] << " of " << checked;
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

// In the OpenGL view the contour asked for again draws the very picture it drew, and each
// change of what it shows shows: another item, other bands, the values of the same item
// changed where they are held (as the next step writes them), a node moved (a deformed
// shape), the elements of one bar hidden. Put back, each gives the first picture again.
TEST_F(SolidContours, TheOpenGlContourAskedForAgainDrawsTheSamePictureAndFollowsEveryChange) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("kept-contour-names"));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    auto differing = [](const Picture& a, const Picture& b) {
        int32_t n = 0;
        for (int32_t y = 0; y < a.height(); ++y)
            for (int32_t x = 0; x < a.width(); ++x) n += a.at(x, y) != b.at(x, y);
        return n;
    };
    const int16_t itemX = script.item;
    const Picture first = contour(21, "kept-contour-first");
    ASSERT_GT(first.countOf(bandColour(0, 10)), 100);
    ASSERT_GT(first.countOf(bandColour(9, 10)), 100);
    EXPECT_EQ(differing(contour(21, "kept-contour-again"), first), 0);

    // Through the Contour Display dialog.
    const struct {
        const char* name;
        int16_t item, bandsRadio;
    } asked[] = {{"another item", (int16_t)(itemX == 1 ? 2 : 1), 16}, {"Max bands", itemX, 19}};
    for (const auto& c : asked) {
        SCOPED_TRACE(c.name);
        script.item = c.item;
        script.bandsRadio = c.bandsRadio;
        EXPECT_GT(differing(contour(21, "kept-contour-changed"), first), 1000);
        script.item = itemX;
        script.bandsRadio = 16;
        EXPECT_EQ(differing(contour(21, "kept-contour-back"), first), 0);
    }

    // In place, the contour drawn again from its prepared values.
    ASSERT_NE(contourValues, nullptr);
    std::vector<double> values(contourValues, contourValues + contourValueCount);
    Node* corner = modelTables.nodeTable[0];
    const std::array<double, 3> at{corner->coordinates[0], corner->coordinates[1], corner->coordinates[2]};
    std::vector<uint8_t> flags;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) flags.push_back(modelTables.elementTable[i]->contourFlag);
    const struct {
        const char* name;
        std::function<void()> change, putBack;
    } inPlace[] = {
        {"values of the next step",
         [&] {
             for (int32_t i = 0; i < contourValueCount; ++i) contourValues[i] = values[(size_t)(contourValueCount - 1 - i)];
         },
         [&] { std::copy(values.begin(), values.end(), contourValues); }},
        {"a node moved",
         [&] {
             for (int k = 0; k < 3; ++k) corner->coordinates[k] += 0.5;
         },
         [&] { std::copy(at.begin(), at.end(), corner->coordinates); }},
        {"one bar hidden",
         [&] {
             for (int32_t i = 0; i < modelTables.elementCount / 2; ++i) modelTables.elementTable[i]->contourFlag = 0;
         },
         [&] {
             for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->contourFlag = flags[(size_t)i];
         }},
    };
    // Alone, and in a drawing pass of its own as the contour view draws it with its masks:
    // a pass reads the model once, and the next pass must read it again.
    for (const bool inAPass : {false, true}) {
        SCOPED_TRACE(inAPass ? "in a drawing pass" : "alone");
        auto drawnAgain = [inAPass](const char* shot) {
            if (inAPass) {
                ContourDrawingPass pass;
                renderContourView(true);
            } else {
                renderContourView(true);
            }
            saveScreenshot(mainFrameWindow, shot);
            return Picture::of(ViewCanvas.dc);
        };
        const Picture drawn = drawnAgain("kept-contour-drawn-again");
        for (const auto& c : inPlace) {
            SCOPED_TRACE(c.name);
            c.change();
            EXPECT_GT(differing(drawnAgain("kept-contour-in-place"), drawn), 100);
            c.putBack();
            EXPECT_EQ(differing(drawnAgain("kept-contour-put-back"), drawn), 0);
        }
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

// The ring of twelve bricks (radii 1 and 2, one high, its inner side numbered inward)
// stretched uniformly upward, w = delta z.
class RingContours : public SolidContours {
protected:
    void SetUp() override {
        brickRingModel = true;
        SolidContours::SetUp();
    }
    void TearDown() override {
        SolidContours::TearDown();
        brickRingModel = false;
    }
    // Brick i lies between the angles 30 i and 30 (i + 1) degrees: inside its top and bottom,
    // its outer and inner flat sides and the two radial planes.
    static CastPicture castRing(int32_t width, int32_t height) {
        return castPicture(width, height, [](const double* p0, const double* toViewer) -> int16_t {
            const double half = M_PI / 12;
            double best = -1e30, z = 0;
            for (int i = 0; i < 12; ++i) {
                const double a = 2 * half * i, b = a + 2 * half, mid = a + half;
                // Half-spaces n . p <= d.
                const double planes[6][4] = {{0, 0, -1, 0},
                                             {0, 0, 1, 1},
                                             {std::cos(mid), std::sin(mid), 0, 2 * std::cos(half)},
                                             {-std::cos(mid), -std::sin(mid), 0, -std::cos(half)},
                                             {std::sin(a), -std::cos(a), 0, 0},
                                             {-std::sin(b), std::cos(b), 0, 0}};
                double t0 = -1e30, t1 = 1e30;
                for (const auto& plane : planes) {
                    double np = 0, nv = 0;
                    for (int k = 0; k < 3; ++k) np += plane[k] * p0[k], nv += plane[k] * toViewer[k];
                    if (std::fabs(nv) < 1e-12) {
                        if (np > plane[3]) t0 = 1e30;
                        continue;
                    }
                    double t = (plane[3] - np) / nv;
                    if (nv > 0) t1 = std::min(t1, t);
                    else t0 = std::max(t0, t);
                }
                if (t0 <= t1 && t1 > best) best = t1, z = p0[2] + t1 * toViewer[2];
            }
            if (best <= -1e30) return -1;
            return (int16_t)std::clamp((int32_t)std::floor(10 * z), 0, 9);
        });
    }
};

// The ring turned by (30, 45, 60) and contoured by "Displacement Z" in 10 bands without
// shading (band i spans z in [0.1 i, 0.1 (i + 1)]): the middle of each band on every outer
// side turned to the viewer has that band's colour, and the quad tree, polygon, z-buffer
// and OpenGL pictures band every pixel as a ray cast through the twelve bricks does, within
// one pixel: the inner side shows through the hole where the near wall leaves it.
TEST_F(RingContours, TheFourPathsBandTheTurnedRingAsARayCastThroughItsBricks) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("ring-contour-names", "Displacement Z"));
    const int16_t radios[3] = {21, 20, 22};
    const char* shots[3] = {"ring-contour-quad-tree", "ring-contour-polygon", "ring-contour-z-buffer"};
    std::vector<Picture> pictures;
    for (int a = 0; a < 3; ++a) pictures.push_back(contour(radios[a], shots[a]));
    CastPicture cast = castRing(pictures[0].width(), pictures[0].height());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    pictures.push_back(contour(21, "ring-contour-opengl"));

    struct Sample {
        std::array<int32_t, 2> pixel;
        int16_t band;
    };
    std::vector<Sample> samples;
    const double half = M_PI / 12, apothem = 2 * std::cos(half), across = 2 * std::sin(half);
    for (int i = 0; i < 12; ++i) {
        const double mid = 2 * half * i + half, n[3] = {std::cos(mid), std::sin(mid), 0};
        if (viewZ(n) < 0.2) continue;
        for (int16_t band = 0; band < 10; ++band)
            for (double u : {-0.5, 0.0, 0.5}) {
                const double p[3] = {apothem * n[0] - u * across * n[1], apothem * n[1] + u * across * n[0],
                                     0.1 * (band + 0.5)};
                samples.push_back({pixelOf(p), band});
            }
    }
    ASSERT_GT(samples.size(), 60u);
    const char* names[4] = {"quad tree", "polygon", "z-buffer", "OpenGL"};
    for (int a = 0; a < 4; ++a) {
        int32_t wrong = 0;
        for (const Sample& s : samples)
            if (!pictures[(size_t)a].near(s.pixel[0], s.pixel[1], 1, bandColour(s.band, 10))) ++wrong;
        EXPECT_EQ(wrong, 0) << names[a] << " of " << samples.size();
    }
    // The quad tree and the z-buffer sample the pixels as the cast does. The polygons round
    // the corners to pixels and OpenGL fills the band pieces of neighbouring triangles apart:
    // where corners meet, a lone pixel may show another band. Such pixels stand alone, never
    // two side by side, under 1 in 200,000 for the polygons (their band strips keep to the
    // pixels their triangle fills) and 1 in 20,000 for OpenGL.
    for (int a = 0; a < 4; ++a) {
        int32_t checked = 0;
        std::set<std::pair<int32_t, int32_t>> wrong;
        const Picture& picture = pictures[(size_t)a];
        for (int32_t y = cast.top; y <= cast.bottom; ++y)
            for (int32_t x = cast.left; x <= cast.right; ++x) {
                ++checked;
                ColorRef c = picture.at(x, y);
                bool castNear = false;
                for (int32_t dy = -1; dy <= 1 && !castNear; ++dy)
                    for (int32_t dx = -1; dx <= 1 && !castNear; ++dx) castNear = cast.at(x + dx, y + dy) == c;
                if (!castNear) wrong.insert({x, y});
            }
        EXPECT_GT(checked, 100000);
        const int32_t allowed = a == 1 ? checked / 200000 : a == 3 ? checked / 20000 : 0;
        EXPECT_LE((int32_t)wrong.size(), allowed) << names[a] << " of " << checked;
        int32_t together = 0;
        for (const auto& [x, y] : wrong)
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) together += (dx || dy) && wrong.count({x + dx, y + dy});
        EXPECT_EQ(together, 0) << names[a] << ": wrong pixels side by side";
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

// Graphic > Broken Mesh over the contoured bars (turned (30, 45, 60), "Displacement X",
// u = delta x / 6 in 10 bands of 0.6): each unit brick shrunk to 0.8 about its centroid
// keeps its own values, so a point q of a shrunk brick shows the band of the value at the
// unshrunk point c + (q - c) / 0.8 (band 1 of the first brick starts at x = 0.58, not 0.6).
// Every pixel over the bars is checked against a ray cast through the twelve shrunk boxes
// by hand, for the quad tree and the z-buffer, and with OpenGL switched on; the contour
// display stays and the shadow and the shaded image's overlay kind come back. With values
// kept per element node, the copies of a node two bricks share take each brick's own value.
TEST_F(SolidContours, TheBrokenMeshBandsEachShrunkBrickByItsOwnValuesAtTheUnshrunkPoint) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("broken-contour-names"));
    static const double ratio = 0.8;
    auto brokenMesh = [&](const char* shot) {
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != brokenMeshDialog) return answerDialog(dialog, number);
            clickDialogItem(dialog, 3);
            activateWindowForInput(dialog);
            simulateKey('A', simulatedControl);
            simulateTypedText("0.8");
            pumpFor(30);
            clickDialogButton(getDialogItem(dialog, 1));
        });
        shadowShown = 1;
        toolState[wordRenderKind] = 3;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Broken Mesh"));
        pumpUntil([] { return renderStyle == styleBrokenMesh && BrokenMesh.faceCount > 0; }, 5000);
        pumpFor(30);
        setModalDialogObserver(answerDialog);
        EXPECT_EQ(renderStyle, styleBrokenMesh);
        EXPECT_DOUBLE_EQ(BrokenMeshSettings.expansionRatio, ratio);
        EXPECT_EQ(DisplayMode, displayContours);
        EXPECT_EQ(shadowShown, 1);
        EXPECT_EQ(toolState[wordRenderKind], 3);
        shadowShown = 0;
        toolState[wordRenderKind] = 0;
        saveScreenshot(mainFrameWindow, shot);
        return Picture::of(ViewCanvas.dc);
    };
    std::vector<Picture> pictures;
    contour(21, "broken-contour-quad-tree-plain");
    pictures.push_back(brokenMesh("broken-contour-quad-tree"));
    contour(22, "broken-contour-z-buffer-plain");
    pictures.push_back(brokenMesh("broken-contour-z-buffer"));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    contour(21, "broken-contour-opengl-plain");
    pictures.push_back(brokenMesh("broken-contour-opengl"));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    // Two bars of six bricks, six faces each, two triangles a face.
    EXPECT_EQ(BrokenMesh.faceElementCount, 72);
    EXPECT_EQ(BrokenMesh.faceCount, 144);

    // The ray cast: the window position is s0 + M p; p0 = M^T (M M^T)^-1 (s - s0) starts
    // the ray toward the viewer, whose last exit from a box is the point seen.
    const int32_t width = pictures[0].width(), height = pictures[0].height();
    const double zero[3] = {0, 0, 0};
    double s0[3], m[2][3], toViewer[3];
    projectPointToScreen(zero, s0, 2);
    for (int k = 0; k < 3; ++k) {
        double e[3] = {0, 0, 0}, sk[3];
        e[k] = 1;
        projectPointToScreen(e, sk, 2);
        m[0][k] = sk[0] - s0[0], m[1][k] = sk[1] - s0[1];
        toViewer[k] = ViewState.orientation[k][2];
    }
    double g[2][2] = {{0, 0}, {0, 0}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 3; ++k) g[i][j] += m[i][k] * m[j][k];
    const double det = g[0][0] * g[1][1] - g[0][1] * g[1][0];
    const ColorRef white = rgbColor(255, 255, 255);
    std::vector<ColorRef> cast((size_t)width * height, white), either((size_t)width * height, white);
    int32_t left = width, right = -1, top = height, bottom = -1, inside = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double d[2] = {x - s0[0], y - s0[1]};
            const double w[2] = {(g[1][1] * d[0] - g[0][1] * d[1]) / det, (-g[1][0] * d[0] + g[0][0] * d[1]) / det};
            double p0[3];
            for (int k = 0; k < 3; ++k) p0[k] = m[0][k] * w[0] + m[1][k] * w[1];
            double best = -1e30, unshrunk = 0;
            for (const std::array<double, 3>& o : origins)
                for (int brick = 0; brick < (int)length; ++brick) {
                    const double c[3] = {o[0] + brick + 0.5, o[1] + 0.5, o[2] + 0.5};
                    double t0 = -1e30, t1 = 1e30;
                    for (int k = 0; k < 3; ++k) {
                        const double lo = c[k] - 0.5 * ratio, hi = c[k] + 0.5 * ratio;
                        if (std::fabs(toViewer[k]) < 1e-12) {
                            if (p0[k] < lo || p0[k] > hi) t0 = 1e30;
                            continue;
                        }
                        double a = (lo - p0[k]) / toViewer[k], b = (hi - p0[k]) / toViewer[k];
                        t0 = std::max(t0, std::min(a, b));
                        t1 = std::min(t1, std::max(a, b));
                    }
                    if (t0 <= t1 && t1 > best) {
                        best = t1;
                        const double qx = p0[0] + t1 * toViewer[0];
                        unshrunk = brick + 0.5 + (qx - c[0]) / ratio;
                    }
                }
            if (best <= -1e30) continue;
            ++inside;
            const double at = unshrunk / (0.1 * length);
            int16_t band = (int16_t)std::clamp((int32_t)std::floor(at), 0, 9);
            cast[(size_t)y * width + x] = either[(size_t)y * width + x] = bandColour(band, 10);
            // The end faces at x = 3 carry the level itself: the solved value falls on either side.
            const int32_t level = (int32_t)std::lround(at);
            if (std::fabs(at - level) < 1e-6 && level > 0 && level < 10) {
                cast[(size_t)y * width + x] = bandColour((int16_t)(level - 1), 10);
                either[(size_t)y * width + x] = bandColour((int16_t)level, 10);
            }
            left = std::min(left, x - 2), right = std::max(right, x + 2);
            top = std::min(top, y - 2), bottom = std::max(bottom, y + 2);
        }
    ASSERT_GT(inside, 20000);
    auto castIs = [&](int32_t x, int32_t y, ColorRef c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return cast[(size_t)y * width + x] == c || either[(size_t)y * width + x] == c;
    };
    // A pixel passes when its colour is cast at it or at one of its eight neighbours.
    const char* names[3] = {"quad tree", "z-buffer", "with OpenGL on"};
    for (int a = 0; a < 3; ++a) {
        int32_t wrong = 0, checked = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x) {
                ++checked;
                const ColorRef c = pictures[(size_t)a].at(x, y);
                bool near = false;
                for (int32_t dy = -1; dy <= 1 && !near; ++dy)
                    for (int32_t dx = -1; dx <= 1 && !near; ++dx) near = castIs(x + dx, y + dy, c);
                if (!near) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << names[a] << " of " << checked;
    }
    // Values kept per element node: two bricks sharing a node each give their copies their
    // own value there (100 x element position + node position, set by hand).
    std::vector<double> perElementNode;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        for (int32_t k = 0; k < modelTables.elementTable[i]->nodeCount; ++k) perElementNode.push_back(100.0 * i + k);
    double* keptValues = contourValues;
    const int32_t keptCount = contourValueCount, keptLocation = contourValueLocation;
    contourValues = perElementNode.data();
    contourValueCount = (int32_t)perElementNode.size();
    contourValueLocation = resultAtElementNodes;
    copyResultsToBrokenMesh();
    contourValues = keptValues;
    contourValueCount = keptCount;
    contourValueLocation = keptLocation;
    std::map<const Node*, std::set<double>> valuesAtNode;
    for (int32_t f = 0; f < BrokenMesh.faceElementCount; ++f) {
        const Element* face = BrokenMesh.faceElements[f];
        const Element* source = (const Element*)face->spareLink;
        for (int32_t k = 0; k < face->nodeCount; ++k) {
            const Node* model = (const Node*)face->nodes[k]->spareLink;
            const int32_t position = (int32_t)(std::find(source->nodes, source->nodes + source->nodeCount, model) - source->nodes);
            ASSERT_LT(position, source->nodeCount);
            EXPECT_EQ(face->nodeValues[k], 100.0 * source->index + position);
            EXPECT_EQ(face->nodes[k]->workValue, face->nodeValues[k]);
            valuesAtNode[model].insert(face->nodeValues[k]);
        }
    }
    size_t shared = 0;
    for (const auto& [node, values] : valuesAtNode) shared += values.size() == 2 ? 1 : 0;
    EXPECT_EQ(shared, 2u * 5u * 4u) << "the nodes between two bricks of each bar";
    renderStyle = styleWireframe;
}

// The contoured bars turned (30, 45, 60) and cut by the "Orthogonal planes" tool through
// (3.3, 0.4, 0.6), inside the near bar: the corner nearest the viewer is taken away and
// each plane's cut is banded by the value interpolated over the bricks it cuts,
// u = delta x / 6, so the cut normal to x is band 5 all over and the two others change
// band every 0.6 along x. At sample points over each cut's open part (worked by hand)
// the quad tree, polygon, z-buffer and OpenGL pictures show that band within a pixel,
// and over the whole open part every band boundary lies at x = 0.6 i within a pixel.
TEST_F(SolidContours, TheOrthogonalPlanesShowTheirCutsBandedByTheValuesInside) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("cross-contour-names"));
    contour(21, "cross-contour-whole");
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_EQ(displayedObjectScope, 3);
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3", "0.4", "0.6"}));
    const double p[3] = {3.3, 0.4, 0.6};
    for (int k = 0; k < 3; ++k) ASSERT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[k], p[k]) << k;

    // The samples: on cut k, points of the open part away from its edges, each with its band.
    const std::vector<CutSample> samples = crossCutSamples(p);
    ASSERT_GT(samples.size(), 15u);
    const int16_t radios[3] = {21, 20, 22};
    const char* names[4] = {"quad tree", "polygon", "z-buffer", "OpenGL"};
    std::vector<Picture> pictures;
    for (int a = 0; a < 3; ++a) {
        pictures.push_back(contour(radios[a], (std::string("cross-contour-") + names[a]).c_str()));
        ASSERT_EQ(displayedObjectScope, 3) << names[a];
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    pictures.push_back(contour(21, "cross-contour-opengl"));
    for (int a = 0; a < 4; ++a) {
        int32_t wrong = 0;
        for (const CutSample& s : samples)
            if (!pictures[(size_t)a].near(s.pixel[0], s.pixel[1], 1, bandColour(s.band, 10))) ++wrong;
        EXPECT_EQ(wrong, 0) << names[a] << " of " << samples.size();
        // Over the whole open part of each cut, the band boundaries x = 0.6 i within a pixel.
        CutBandCheck bands = checkCrossCutBands(pictures[(size_t)a], p);
        EXPECT_GT(bands.checked, 5000) << names[a];
        EXPECT_GT(bands.boundaries, 100) << names[a];
        EXPECT_EQ(bands.wrong, 0) << names[a] << " of " << bands.checked;
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    chooseToolByClick(toolSelectNode);
    pumpFor(30);
    EXPECT_EQ(displayedObjectScope, 0);
}

// With the "Orthogonal planes" tool in the contour display, a plane's outline dragged along
// its axis: when the button is let go the three planes' outlines stay on the view window in
// red, at the planes' new places, and stay after the window is painted again.
TEST_F(SolidContours, TheCrossPlanesOutlinesStayDrawnAfterADragEnds) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("cross-rest-names"));
    contour(21, "cross-rest-whole");
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3", "0.4", "0.6"}));
    pumpFor(30);
    contour(21, "cross-rest-contour");
    ASSERT_EQ(DisplayMode, displayContours);
    // Plane 0's outline: the rectangle at x = 3.3 over the box's y and z.
    auto corner = [](int16_t k, int c) {
        std::array<double, 3> p{};
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        p[(size_t)k] = CrossPlanes.crossPlanePositions[k];
        p[(size_t)a] = modelExtents[c == 2 || c == 3][a];
        p[(size_t)b] = modelExtents[c == 1 || c == 2][b];
        return p;
    };
    auto windowPoint = [](const std::array<double, 3>& p) {
        int32_t w[2];
        projectPointToWindow(p.data(), w);
        return PixelPoint{w[0], w[1]};
    };
    // The middle of each edge of every plane's outline that lies inside the window.
    auto middles = [&] {
        std::vector<PixelPoint> out;
        PixelRect client;
        getClientRect(currentViewWindow, &client);
        for (int16_t k = 0; k < 3; ++k)
            for (int c = 0; c < 4; ++c) {
                const PixelPoint a = windowPoint(corner(k, c)), b = windowPoint(corner(k, (c + 1) % 4));
                const PixelPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
                if (m.x > 3 && m.y > 3 && m.x < client.right - 3 && m.y < client.bottom - 3) out.push_back(m);
            }
        return out;
    };
    auto redOnWindow = [](const std::vector<PixelPoint>& at) {
        DcRef previous;
        getCurrentDrawingDc(&previous);
        DcRef dc = acquireWindowDc(currentViewWindow);
        int32_t red = 0;
        for (const PixelPoint& p : at) {
            bool found = false;
            for (int32_t dy = -1; dy <= 1 && !found; ++dy)
                for (int32_t dx = -1; dx <= 1 && !found; ++dx) {
                    const ColorRef c = getPixelColor(dc, p.x + dx, p.y + dy);
                    found = (c & 0xff) > 200 && ((c >> 8) & 0xff) < 80 && ((c >> 16) & 0xff) < 80;
                }
            red += found;
        }
        releaseWindowDc();
        setCurrentDrawingDc(previous);
        return red;
    };
    const PixelPoint a = windowPoint(corner(0, 0)), b = windowPoint(corner(0, 1));
    const PixelPoint press{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double before = CrossPlanes.crossPlanePositions[0];
    dragInView({press, {press.x + 10, press.y}, {press.x + 20, press.y + 2}, {press.x + 30, press.y + 4}});
    pumpFor(60);
    ASSERT_NE(CrossPlanes.crossPlanePositions[0], before) << "the drag moved plane 0";
    saveScreenshot(mainFrameWindow, "cross-rest-after-drag");
    std::vector<PixelPoint> at = middles();
    ASSERT_GE(at.size(), 8u);
    EXPECT_EQ(redOnWindow(at), (int32_t)at.size());
    // The cuts where the planes now stand carry the bands of u = delta x / 6.
    ASSERT_EQ(DisplayMode, displayContours);
    const double p[3] = {CrossPlanes.crossPlanePositions[0], CrossPlanes.crossPlanePositions[1],
                         CrossPlanes.crossPlanePositions[2]};
    const std::vector<CutSample> samples = crossCutSamples(p);
    ASSERT_GT(samples.size(), 15u);
    const Picture banded = Picture::of(ViewCanvas.dc);
    int32_t wrong = 0;
    for (const CutSample& sample : samples) wrong += !banded.near(sample.pixel[0], sample.pixel[1], 1, bandColour(sample.band, 10));
    EXPECT_EQ(wrong, 0) << "of " << samples.size();
    // A repaint of the window from its image puts them back.
    invalidateWindow(currentViewWindow, false);
    updateWindow(currentViewWindow);
    pumpFor(60);
    EXPECT_EQ(redOnWindow(at), (int32_t)at.size());
    chooseToolByClick(toolSelectNode);
    pumpFor(30);
}

// "Mark contour" over the turned bars reads the face the view shows: where the near bar
// covers the far one, the probe takes the near bar's point and its u = delta x / 6, not
// the far bar's or a side turned away.
TEST_F(SolidContours, MarkContourReadsTheNearBarWhereItCoversTheFarOne) {
    solveFromMenu();
    turnView(30, 45, 60);
    contour(21, "solid-contour-probe-before");
    PixelRect button = toolButtonRect(toolMarkContour);
    ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                              (button.top + button.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Displacement X"));
    pumpFor(150);
    double away[3];
    for (int m = 0; m < 3; ++m) away[m] = -ViewState.orientation[m][2];
    // Points on the near bar's sides turned to the viewer with the far bar behind them.
    const double sides[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    std::vector<std::array<double, 3>> points;
    for (const auto& n : sides) {
        if (viewZ(n) < 0.2) continue;
        for (double x : {0.9, 1.7, 2.5, 3.3, 4.1, 4.9})
            for (double s : {0.3, 0.7}) {
                std::array<double, 3> p = {x, n[1] != 0 ? (n[1] > 0 ? 1.0 : 0.0) : s, n[2] != 0 ? (n[2] > 0 ? 1.0 : 0.0) : s};
                if (rayMeetsBar(p.data(), away, origins[1])) points.push_back(p);
            }
    }
    ASSERT_GE(points.size(), 3u) << "the near bar covers part of the far one";
    for (const auto& p : points) {
        auto at = pixelOf(p.data());
        dragInView({{at[0] + 4, at[1] + 4}, {at[0], at[1]}});
        pumpFor(60);
        ASSERT_LT(probeValue, 1e98) << p[0] << ", " << p[1] << ", " << p[2];
        // A window pixel is about a hundredth of a brick: u within a few of them.
        EXPECT_NEAR(probeValue, delta * p[0] / length, 0.01 * delta) << p[0] << ", " << p[1] << ", " << p[2];
    }
    saveScreenshot(mainFrameWindow, "solid-contour-probe");
}

// "Data Info" over the contoured bars (u = delta x / 6): a point typed inside a brick
// reads u there from the brick's tetrahedra, one 0.05 of the model's size above a side
// the viewer sees reads that side's value (the point moved onto it), one 0.2 of the size
// away "Off the object.". Any linear field comes back exactly inside, a point on the face
// two bricks share included.
TEST_F(SolidContours, DataInfoReadsInsideTheBricksAndOnASideNearThePoint) {
    solveFromMenu();
    turnView(30, 45, 60);
    contour(21, "solid-data-info-before");
    PixelRect button = toolButtonRect(toolMarkContour);
    ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                              (button.top + button.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Displacement X"));
    pumpFor(150);
    const double size = length;
    // A side of the near bar turned to the viewer, with the far bar well away from both
    // points off it.
    const double sides[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    auto farBarDistance = [&](const double q[3]) {
        double d2 = 0;
        for (int m = 0; m < 3; ++m) {
            const double lo = origins[1][(size_t)m], hi = lo + (m == 0 ? length : 1.0);
            const double out = q[m] < lo ? lo - q[m] : q[m] > hi ? q[m] - hi : 0.0;
            d2 += out * out;
        }
        return std::sqrt(d2);
    };
    const double* side = nullptr;
    double near[3] = {}, away[3] = {};
    for (const auto& n : sides) {
        if (viewZ(n) < 0.2) continue;
        for (int m = 0; m < 3; ++m) {
            const double centre = m == 0 ? 2.5 : 0.5;
            near[m] = centre + n[m] * (0.5 + 0.05 * size);
            away[m] = centre + n[m] * (0.5 + 0.2 * size);
        }
        // Farther than the side from the near point, beyond a tenth of the size from the other.
        if (farBarDistance(near) > 0.1 * size && farBarDistance(away) > 0.25 * size) {
            side = n;
            break;
        }
    }
    ASSERT_NE(side, nullptr) << origins[1][0] << ", " << origins[1][1] << ", " << origins[1][2];
    const double inside[3] = {2.5, 0.4, 0.7};
    auto p = pixelOf(inside);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, p[0], p[1]));
    ASSERT_TRUE(pumpUntil([] { return dataInfoWindow != nullptr; }, 3000));
    pumpFor(50);
    auto itemText = [](int16_t item) {
        char text[dialogTextCapacity] = "";
        getDialogItemText(dataInfoWindow, item, text);
        return std::string(text);
    };
    auto typePoint = [&](const double* q) {
        for (int16_t item = 2; item <= 4; ++item) {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", q[item - 2]);
            activateWindowForInput(dataInfoWindow);
            ASSERT_TRUE(clickDialogItem(dataInfoWindow, item));
            pumpFor(30);
            simulateKey(vkEnd);
            for (int i = 0; i < 30; ++i) simulateKey(vkBackspace);
            simulateTypedText(text);
            pumpFor(30);
            ASSERT_EQ(dataProbePoint[item - 2], q[item - 2]) << text;
        }
        ASSERT_TRUE(clickDialogItem(dataInfoWindow, 5));
        pumpFor(50);
    };
    // "Value = %f" shows six decimals.
    auto shownValue = [&](double expected) {
        std::string shown = itemText(6);
        ASSERT_EQ(shown.rfind("Value = ", 0), 0u) << shown;
        EXPECT_NEAR(std::atof(shown.c_str() + 8), expected, 1e-6) << shown;
    };
    ASSERT_NO_FATAL_FAILURE(typePoint(inside));
    shownValue(delta * inside[0] / length);
    saveWindowImage(dataInfoWindow, testArtifactPath("solid-data-info.png").c_str());
    ASSERT_NO_FATAL_FAILURE(typePoint(near));
    shownValue(delta * near[0] / length);
    for (int m = 0; m < 3; ++m) {
        if (side[m] != 0) EXPECT_NEAR(std::atof(itemText((int16_t)(2 + m)).c_str()), side[m] > 0 ? 1.0 : 0.0, 1e-9);
    }
    saveScreenshot(mainFrameWindow, "solid-data-info-face");
    ASSERT_NO_FATAL_FAILURE(typePoint(away));
    EXPECT_EQ(itemText(6), "Off the object.");

    // Any linear field v = a + bx + cy + dz at the nodes is read back exactly inside.
    ASSERT_EQ(contourValueCount, modelTables.nodeCount);
    auto field = [](const double* q) { return 0.75 - 1.5 * q[0] + 2.25 * q[1] + 0.5 * q[2]; };
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) contourValues[i] = field(modelTables.nodeTable[i]->coordinates);
    const double points[][3] = {{2.5, 0.4, 0.7}, {0.1, 0.9, 0.05}, {3.0, 0.3, 0.6}, {5.99, 0.5, 0.5}, {4.0, 1.0, 1.0}};
    for (const auto& q : points) {
        double value = 0;
        ASSERT_TRUE(findVolumeValueAtPoint(q, &value)) << q[0] << ", " << q[1] << ", " << q[2];
        EXPECT_NEAR(value, field(q), 1e-12) << q[0] << ", " << q[1] << ", " << q[2];
    }
    const double outside[3] = {2.5, 0.5, 1.2};
    double value = 0;
    EXPECT_FALSE(findVolumeValueAtPoint(outside, &value));
    sendMessage(dataInfoWindow, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return dataInfoWindow == nullptr; }, 2000));
}

// "With Shading" lights each side of the turned bars by its own normal: the band middles
// of one side keep one light factor, so a side's pixels are its bands' colours all
// darkened or brightened alike, the sides differ, and the quad tree, z-buffer, polygon
// and OpenGL light them alike (within 1, OpenGL's float colours within 2).
TEST_F(SolidContours, WithShadingTheFourPathsLightEachSideOfTheBarsAlike) {
    solveFromMenu();
    turnView(30, 45, 60);
    script.shadingOff = false;
    script.shadingOn = true;
    const int16_t radios[3] = {21, 20, 22};
    const char* shots[3] = {"solid-lit-quad-tree", "solid-lit-polygon", "solid-lit-z-buffer"};
    std::vector<Picture> pictures;
    for (int a = 0; a < 3; ++a) pictures.push_back(contour(radios[a], shots[a]));
    EXPECT_EQ(ContourSettings.withShading, 1);
    // The polygon pass multiplies its plain bands by a grey image of the faces lit in
    // white: where the light darkens a side it lights it as the others do, where the
    // light passes the brightness threshold the grey is white and the plain bands stay.
    script.shadingOff = true;
    script.shadingOn = false;
    Picture plainPolygon = contour(20, "solid-unlit-polygon");
    script.shadingOff = false;
    script.shadingOn = true;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    pictures.push_back(contour(21, "solid-lit-opengl"));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    double toViewer[3];
    for (int m = 0; m < 3; ++m) toViewer[m] = ViewState.orientation[m][2];
    const double sides[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    auto close = [](ColorRef a, ColorRef b, int32_t tolerance) {
        for (int k = 0; k < 3; ++k)
            if (std::abs((int32_t)((a >> (8 * k)) & 255) - (int32_t)((b >> (8 * k)) & 255)) > tolerance) return false;
        return true;
    };
    std::vector<ColorRef> sideColours;   // band 5's colour on each side seen
    int32_t compared = 0, brightened = 0;
    const char* names[4] = {"quad tree", "polygon", "z-buffer", "OpenGL"};
    for (int b = 0; b < 2; ++b)
        for (const auto& n : sides) {
            const std::array<double, 3>& o = origins[(size_t)b];
            if (viewZ(n) < 0.2) continue;
            for (int16_t band = 0; band < 10; ++band) {
                double p[3] = {o[0] + 0.6 * (band + 0.5), o[1] + (n[1] != 0 ? (n[1] > 0 ? 1.0 : 0.0) : 0.5),
                               o[2] + (n[2] != 0 ? (n[2] > 0 ? 1.0 : 0.0) : 0.5)};
                if (rayMeetsBar(p, toViewer, origins[(size_t)(1 - b)])) continue;
                auto at = pixelOf(p);
                ColorRef quad = pictures[0].at(at[0], at[1]);
                if (band == 5 && b == 0) sideColours.push_back(quad);
                const ColorRef bare = plainPolygon.at(at[0], at[1]);
                bool darkened = true;
                for (int k = 0; k < 3; ++k) darkened = darkened && ((quad >> (8 * k)) & 255) <= ((bare >> (8 * k)) & 255);
                if (!darkened) ++brightened;
                for (int a = 1; a < 4; ++a) {
                    const ColorRef want = a == 1 && !darkened ? bare : quad;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx)
                            near = close(pictures[(size_t)a].at(at[0] + dx, at[1] + dy), want, a == 3 ? 2 : 1);
                    EXPECT_TRUE(near) << names[a] << " at " << at[0] << ", " << at[1] << ": " << std::hex
                                      << pictures[(size_t)a].at(at[0], at[1]) << " for " << want << std::dec;
                }
                ++compared;
            }
        }
    EXPECT_GT(compared, 15);
    ASSERT_GE(sideColours.size(), 2u);
    for (size_t i = 1; i < sideColours.size(); ++i)
        EXPECT_NE(sideColours[i], sideColours[0]) << "each side takes the light of its own normal";
    EXPECT_GT(brightened, 0) << "a side lit past the threshold";
    EXPECT_LT(brightened, compared) << "a side darkened";
}

namespace {

// A flat strip of shells along x, 10 long, 1 wide and 0.1 thick, held at x = 0 and pulled
// down at its free end by P: the bending moment per width runs from P L / b at the root
// to 0 at the tip, and the skins' bending stress is 6 M / t^2.
constexpr double shellL = 10.0, shellB = 1.0, shellT = 0.1, shellP = 2.0;

class SolvedShellStrip : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementShell);
        PropertySet* set = material(elementShell, 2.0e8, 0.0, shellT);
        const int n = 10;
        std::vector<Node*> lower, upper;
        for (int i = 0; i <= n; ++i) {
            lower.push_back(node(shellL * i / n, 0.0, 0.0));
            upper.push_back(node(shellL * i / n, shellB, 0.0));
        }
        std::vector<Element*> elements;
        for (int i = 0; i < n; ++i) elements.push_back(elementOf({lower[i], lower[i + 1], upper[i + 1], upper[i]}, set, 2));
        surfaceOf(elements);
        BoundarySet* held = support(63);
        lower[0]->boundarySet = upper[0]->boundarySet = held;
        load(loadNodalForce, loadDirectionZ, -shellP / 2, loadObjectNodes, {lower[n], upper[n]});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    }
};

class ShellContours : public InRunningFrame<SolvedShellStrip> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<SolvedShellStrip>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        script = DialogScript{};
        keptWording[0] = displayMembraneStressAsForce, keptWording[1] = displayBendingMomentAsStress;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        displayMembraneStressAsForce = keptWording[0], displayBendingMomentAsStress = keptWording[1];
        InRunningFrame<SolvedShellStrip>::TearDown();
        openGlOn = 1;
    }
    uint8_t keptWording[2] = {};

    static std::vector<std::string> itemNames(WindowRef dialog) {
        std::vector<std::string> names;
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            names.push_back(text);
        }
        return names;
    }
    static bool has(const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // A check box clicked and its command handled at once, so that the list can be read.
    static void toggle(WindowRef dialog, int16_t item) {
        setCheckBox(dialog, item, !isCheckBoxChecked(dialog, item));
        sendMessage(dialog, msgCommand, (uintptr_t)item, (intptr_t)getDialogItem(dialog, item));
    }
    static void choose(WindowRef dialog, const char* name) {
        std::vector<std::string> names = itemNames(dialog);
        auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        WindowRef items = getDialogItem(dialog, 4);
        setControlSelection(items, (int32_t)(at - names.begin()));
        sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
    }
};

// Two strips of four elements meeting square along y at the origin: one in the plane
// z = 0 along x, the other in the plane x = 0 up z, each held at its far end and the
// corner pushed down.
class SolvedShellCorner : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementShell);
        PropertySet* set = material(elementShell, 2.0e8, 0.0, shellT);
        const int n = 4;
        std::vector<Node*> flat[2], upright[2];
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j < 2; ++j) {
                double a = shellL * i / n, y = shellB * j;
                flat[j].push_back(node(a, y, 0.0));
                upright[j].push_back(i == 0 ? flat[j][0] : node(0.0, y, a));
            }
        std::vector<Element*> along, up;
        for (int i = 0; i < n; ++i) {
            along.push_back(elementOf({flat[0][i], flat[0][i + 1], flat[1][i + 1], flat[1][i]}, set, 2));
            up.push_back(elementOf({upright[0][i], upright[0][i + 1], upright[1][i + 1], upright[1][i]}, set, 2));
        }
        surfaceOf(along);
        surfaceOf(up);
        BoundarySet* held = support(63);
        for (int j = 0; j < 2; ++j) flat[j][n]->boundarySet = upright[j][n]->boundarySet = held;
        load(loadNodalForce, loadDirectionZ, -shellP / 2, loadObjectNodes, {flat[0][0], flat[1][0]});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
};

// Strips of four elements on one edge along y at the origin, each going out along its
// direction (x and z) from the edge and numbered from the edge outwards, held at its
// far end; the edge is pushed down.
class SolvedShellStripsOnAnEdge : public SolvedModel {
protected:
    void buildStripsOnEdge(const std::vector<std::pair<double, double>>& directions) {
        useKind(elementShell);
        PropertySet* set = material(elementShell, 2.0e8, 0.0, shellT);
        const int n = 4;
        std::vector<Node*> edge;
        for (int j = 0; j < 2; ++j) edge.push_back(node(0.0, shellB * j, 0.0));
        BoundarySet* held = support(63);
        for (const auto& [x, z] : directions) {
            std::vector<Node*> strip[2];
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j < 2; ++j) {
                    double a = shellL * i / n;
                    strip[j].push_back(i == 0 ? edge[j] : node(x * a, shellB * j, z * a));
                }
            std::vector<Element*> elements;
            for (int i = 0; i < n; ++i)
                elements.push_back(elementOf({strip[0][i], strip[0][i + 1], strip[1][i + 1], strip[1][i]}, set, 2));
            surfaceOf(elements);
            for (int j = 0; j < 2; ++j) strip[j][n]->boundarySet = held;
        }
        load(loadNodalForce, loadDirectionZ, -shellP / 2, loadObjectNodes, {edge[0], edge[1]});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
};

// Three strips of four elements on one edge along y at the origin: an upright one up z
// first, then flat ones along +x and along -x (each numbered from the edge outwards, so
// the last one's elements face -z); each held at its far end and the edge pushed down.
class SolvedShellTee : public SolvedShellStripsOnAnEdge {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        buildStripsOnEdge({{0, 1}, {1, 0}, {-1, 0}});
    }
};

// Two strips of four elements in the plane z = 0 on one edge along y at the origin, one
// along +x facing +z and one along -x numbered from the edge outwards, so facing -z;
// each held at its far end and the edge pushed down.
class SolvedShellFlatPair : public SolvedShellStripsOnAnEdge {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        buildStripsOnEdge({{1, 0}, {-1, 0}});
    }
};

// The strip of ten elements with the first five t thick and the others 2 t.
class SolvedSteppedShellStrip : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementShell);
        PropertySet* thin = material(elementShell, 2.0e8, 0.0, shellT);
        PropertySet* thick = material(elementShell, 2.0e8, 0.0, 2 * shellT);
        const int n = 10;
        std::vector<Node*> lower, upper;
        for (int i = 0; i <= n; ++i) {
            lower.push_back(node(shellL * i / n, 0.0, 0.0));
            upper.push_back(node(shellL * i / n, shellB, 0.0));
        }
        std::vector<Element*> elements;
        for (int i = 0; i < n; ++i)
            elements.push_back(elementOf({lower[i], lower[i + 1], upper[i + 1], upper[i]}, i < n / 2 ? thin : thick, 2));
        surfaceOf(elements);
        BoundarySet* held = support(63);
        lower[0]->boundarySet = upper[0]->boundarySet = held;
        load(loadNodalForce, loadDirectionZ, -shellP / 2, loadObjectNodes, {lower[n], upper[n]});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
};

template <class Solved>
class ThickShellView : public InRunningFrame<Solved> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<Solved>::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        this->openSavedModelInView();
        if (this->HasFatalFailure()) return;
        this->saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        acceptRunOptionsAsTheyOpen(false);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<Solved>::TearDown();
        openGlOn = 1;
    }
    // "Contour..." with "Represent thickness as volume" set as asked, then "Shaded Image".
    static void shadeWith(bool on) {
        static bool thick;
        thick = on;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number == 651 && isCheckBoxChecked(dialog, 40) != thick) clickDialogButton(getDialogItem(dialog, 40));
            clickDialogButton(getDialogItem(dialog, itemOk));
        });
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));   // Contour...
        ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
        EXPECT_EQ(ContourSettings.thicknessAsVolume, on ? 1 : 0);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        ASSERT_TRUE(pumpUntil([] { return renderStyle == styleShaded && DisplayMode == displayShaded; }, 5000));
        pumpFor(50);
    }
    static int32_t facesOf(const SurfaceMesh* surface) {
        int32_t n = 0;
        for (int32_t f = 0; f < sectionFaceList.faceCount; ++f) n += sectionFaceList.faces[f]->surface == surface;
        return n;
    }
};
using ThickShellStrip = ThickShellView<SolvedShellStrip>;
using ThickShellCorner = ThickShellView<SolvedShellCorner>;
using ThickShellTee = ThickShellView<SolvedShellTee>;
using ThickShellFlatPair = ThickShellView<SolvedShellFlatPair>;
using ThickSteppedShellStrip = ThickShellView<SolvedSteppedShellStrip>;

}  // namespace

// "Represent thickness as volume" ticked in the plate and shell form of "Contour Display":
// the shaded picture shows the strip as a plate of its thickness, two faces t / 2 above
// and below the mid-surface along its normal (+z for the strip's elements) and a wall
// on each of its 22 free element edges, in place of the mid-surface; unticked, the
// mid-surface comes back.
TEST_F(ThickShellStrip, ThicknessAsVolumeShadesTheStripAsAPlateOfItsThickness) {
    const SurfaceMesh* shell = modelTables.surfaceMeshTable[0];
    auto facesOfShell = [shell] { return facesOf(shell); };

    shadeWith(true);
    saveScreenshot(mainFrameWindow, "thick-shell-strip");
    ASSERT_EQ(thickShellSurfaceCount(), 3);
    const int16_t codes[3] = {thickShellFront, thickShellBack, thickShellWall};
    const int32_t elements[3] = {10, 10, 22};
    for (int32_t k = 0; k < 3; ++k) {
        const ThickShellSurface* s = thickShellSurfaceAt(k);
        EXPECT_EQ(s->source, shell);
        EXPECT_EQ(s->splitCode, codes[k]);
        EXPECT_EQ(s->surface->elementCount, elements[k]);
    }
    ASSERT_EQ(thickShellNodeCount(), 44);
    for (int32_t k = 0; k < thickShellNodeCount(); ++k) {
        const ThickShellNode* n = thickShellNodeAt(k);
        ASSERT_NE(n->source, nullptr);
        ASSERT_NE(n->partner, nullptr);
        // The two know each other.
        const ThickShellNode* other = nullptr;
        for (int32_t j = 0; j < thickShellNodeCount(); ++j)
            if (thickShellNodeAt(j)->node == n->partner) other = thickShellNodeAt(j);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->partner, n->node);
        EXPECT_EQ(other->source, n->source);
        const double sign = k < 22 ? 1.0 : -1.0;
        EXPECT_DOUBLE_EQ(n->node->coordinates[0], n->source->coordinates[0]);
        EXPECT_DOUBLE_EQ(n->node->coordinates[1], n->source->coordinates[1]);
        EXPECT_NEAR(n->node->coordinates[2], sign * shellT / 2, 1e-15);
        // Its partner on the other face lies t away, over the same source node.
        EXPECT_NEAR(n->node->coordinates[2] - n->partner->coordinates[2], sign * shellT, 1e-15);
    }
    // A wall joins two front nodes and their back partners across the thickness.
    const Element* wall = thickShellSurfaceAt(2)->surface->elements[0];
    EXPECT_NEAR(wall->nodes[0]->coordinates[2] - wall->nodes[3]->coordinates[2], shellT, 1e-15);
    EXPECT_NEAR(wall->nodes[1]->coordinates[2] - wall->nodes[2]->coordinates[2], shellT, 1e-15);
    // Two triangles per quadrilateral: 20 on each face and 44 on the walls, none of the mid-surface.
    EXPECT_EQ(facesOfShell(), 0);
    int32_t offset = 0;
    for (int32_t f = 0; f < sectionFaceList.faceCount; ++f)
        for (int32_t k = 0; k < 3; ++k) offset += sectionFaceList.faces[f]->surface == thickShellSurfaceAt(k)->surface;
    EXPECT_EQ(offset, 84);

    shadeWith(false);
    EXPECT_EQ(thickShellSurfaceCount(), 0);
    EXPECT_EQ(facesOfShell(), 20);
}

// Two strips meeting square along y: the faces on the inner side of the corner meet at
// (t/2, y, t/2), the outer ones at (-t/2, y, -t/2), on both offset planes; the shared edge
// gets no wall, each strip's other nine edges do.
TEST_F(ThickShellCorner, ThicknessAsVolumeMitresTheFacesOfTwoShellsMeetingSquare) {
    shadeWith(true);
    saveScreenshot(mainFrameWindow, "thick-shell-corner");
    ASSERT_EQ(thickShellSurfaceCount(), 6);
    const int16_t codes[6] = {thickShellFront, thickShellBack, thickShellFront, thickShellBack, thickShellWall,
                              thickShellWall};
    for (int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(thickShellSurfaceAt(k)->splitCode, codes[k]) << k;
        EXPECT_EQ(thickShellSurfaceAt(k)->surface->elementCount, k < 4 ? 4 : 9) << k;
    }
    // The corner's source nodes lie on x = 0, z = 0: each has four offset nodes, two on
    // each strip's faces, which meet in pairs at the corners of the plates' cross-section.
    const double h = shellT / 2;
    int32_t inner = 0, outer = 0;
    for (int32_t k = 0; k < thickShellNodeCount(); ++k) {
        const ThickShellNode* n = thickShellNodeAt(k);
        if (!n->source || n->source->coordinates[0] != 0.0 || n->source->coordinates[2] != 0.0) continue;
        const double* x = n->node->coordinates;
        EXPECT_DOUBLE_EQ(x[1], n->source->coordinates[1]);
        if (std::fabs(x[0] - h) < 1e-15 && std::fabs(x[2] - h) < 1e-15) ++inner;
        else if (std::fabs(x[0] + h) < 1e-15 && std::fabs(x[2] + h) < 1e-15) ++outer;
        else ADD_FAILURE() << "an offset node of the corner at " << x[0] << ", " << x[2];
    }
    EXPECT_EQ(inner, 4);
    EXPECT_EQ(outer, 4);
    // Away from the corner the faces keep to t/2 from their strip.
    for (int32_t k = 0; k < thickShellNodeCount(); ++k) {
        const ThickShellNode* n = thickShellNodeAt(k);
        const double* s = n->source->coordinates;
        if (s[0] > 0.0) { EXPECT_NEAR(std::fabs(n->node->coordinates[2]), h, 1e-15); }
        if (s[2] > 0.0) { EXPECT_NEAR(std::fabs(n->node->coordinates[0]), h, 1e-15); }
    }
    EXPECT_EQ(facesOf(modelTables.surfaceMeshTable[0]) + facesOf(modelTables.surfaceMeshTable[1]), 0);
    // Meeting square, the upright strip's faces take the flat strip's joined nodes (the
    // flat strip's 20 offset nodes come first), and so do its walls.
    int32_t welded = 0;
    for (int32_t k : {2, 3, 5}) {
        const SurfaceMesh* surface = thickShellSurfaceAt(k)->surface;
        for (int32_t i = 0; i < surface->elementCount; ++i)
            for (int16_t j = 0; j < surface->elements[i]->nodeCount; ++j) {
                const Node* node = surface->elements[i]->nodes[j];
                int32_t at = 0;
                while (at < thickShellNodeCount() && thickShellNodeAt(at)->node != node) ++at;
                ASSERT_LT(at, thickShellNodeCount());
                const Node* source = thickShellNodeAt(at)->source;
                bool corner = source->coordinates[0] == 0.0 && source->coordinates[2] == 0.0;
                EXPECT_EQ(at < 20, corner) << k << " " << i << " " << j;
                welded += corner;
            }
    }
    EXPECT_GT(welded, 0);
}

// The plate and shell form of "Contour Display" (651) over the solved strip: "Display
// Bending Moment As Stress" and "Display Membrane Stress As Force" rename the items in the
// open list at once, O.K. keeps the wording and the skin and thickness switches, the skin
// switch is cleared at the next opening, and Cancel puts the wording and the names back.
TEST_F(ShellContours, TheShellSwitchesRenameTheItemsAndCancelPutsTheWordingBack) {
    saveModel();
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        acceptRunOptionsAsTheyOpen(false);
    }
    static uint16_t shown = 0;
    std::vector<std::string> before, after;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == 650 || number == 651) {
            shown = number;
            script.display(dialog);
        } else {
            clickDialogButton(getDialogItem(dialog, itemOk));
        }
    });
    auto contour = [&](std::function<void(WindowRef)> answer) {
        script.display = [&, answer](WindowRef dialog) {
            for (int16_t item : {35, 43, 36, 40}) {
                ASSERT_NE(getDialogItem(dialog, item), nullptr) << item;
                EXPECT_TRUE(isWindowVisible(getDialogItem(dialog, item))) << item;
            }
            answer(dialog);
        };
        shown = 0;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));   // Contour...
        pumpFor(30);
        EXPECT_EQ(shown, 651) << analysisSettings.activeAnalysisKind;
    };

    contour([&](WindowRef dialog) {
        before = itemNames(dialog);
        EXPECT_FALSE(isCheckBoxChecked(dialog, 35));
        EXPECT_FALSE(isCheckBoxChecked(dialog, 43));
        // The shell form has the boundary radios too, closed without a plane object, and
        // no water-level or plastic-zone row.
        EXPECT_TRUE(isCheckBoxChecked(dialog, 23));
        for (int16_t radio = 23; radio <= 28; ++radio) EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, radio))) << radio;
        for (int16_t item : {41, 44, 45}) EXPECT_EQ(getDialogItem(dialog, item), nullptr) << item;
        saveScreenshot(dialog, "contour-display-shell-form");
        choose(dialog, "Displacement Z");
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_EQ(DisplayMode, displayContours);
    EXPECT_TRUE(has(before, "Bending Moment X") && has(before, "Membrane Stress X") && has(before, "Membrane Stress YZ"));

    contour([&](WindowRef dialog) {
        toggle(dialog, 35);
        EXPECT_EQ(displayBendingMomentAsStress, 1);
        after = itemNames(dialog);
        clickDialogButton(getDialogItem(dialog, 36));
        clickDialogButton(getDialogItem(dialog, 40));
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    EXPECT_EQ(displayBendingMomentAsStress, 1);
    EXPECT_EQ(ContourSettings.skinInsideOut, 1);
    EXPECT_EQ(ContourSettings.thicknessAsVolume, 1);
    EXPECT_EQ(after.size(), before.size());
    for (const char* name : {"Bending Stress X", "Bending Stress Y", "Bending Stress XY", "Membrane Stress X"})
        EXPECT_TRUE(has(after, name)) << name;
    EXPECT_FALSE(has(after, "Bending Moment X"));
    EXPECT_EQ(ContourSettings.contourItem, 1 + (int16_t)(std::find(after.begin(), after.end(), "Displacement Z") - after.begin()));
    saveScreenshot(mainFrameWindow, "contour-shell-strip-displacement-z");

    contour([&](WindowRef dialog) {
        EXPECT_TRUE(isCheckBoxChecked(dialog, 35));
        EXPECT_FALSE(isCheckBoxChecked(dialog, 36)) << "the skin switch is cleared at each opening";
        EXPECT_TRUE(isCheckBoxChecked(dialog, 40));
        toggle(dialog, 43);
        std::vector<std::string> forces = itemNames(dialog);
        for (const char* name : {"Membrane Force X", "Membrane Force XY", "Transverse Shear Force Sx", "Transverse Shear Force Sy"})
            EXPECT_TRUE(has(forces, name)) << name;
        EXPECT_FALSE(has(forces, "Membrane Stress X"));
        clickDialogButton(getDialogItem(dialog, itemCancel));
    });
    EXPECT_EQ(displayMembraneStressAsForce, 0);
    EXPECT_EQ(displayBendingMomentAsStress, 1);
    std::vector<std::string> kept;
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i) kept.push_back(resultItemCatalogue.items[i].name);
    EXPECT_EQ(kept, after);
}

namespace {

class ShellItemValues : public SolvedModel {};

}  // namespace

// A bending stress item is 6 M / t^2 of the stored moments and a membrane force t s of the
// stored stresses, each element by its own thickness; an element that is neither plate nor
// shell keeps its values, and other items are left alone.
TEST_F(ShellItemValues, BendingStressesAndMembraneForcesTakeEachElementsThickness) {
    useKind(elementShell);
    PropertySet* thin = material(elementShell, 2e8, 0.0, 0.1);
    PropertySet* thick = material(elementShell, 2e8, 0.0, 0.2);
    PropertySet* plane = material(elementPlaneStress, 2e8, 0.0, 0.5);
    Node* n[6] = {node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0), node(2, 0, 0), node(2, 1, 0)};
    std::vector<Element*> elements = {elementOf({n[0], n[1], n[2], n[3]}, thin, 2),
                                      elementOf({n[1], n[4], n[5], n[2]}, thick, 2), elementOf({n[0], n[1], n[2]}, plane, 2)};
    // The element table in this order, as a read model has it.
    ASSERT_EQ(modelTables.elementCount, 0);
    modelTables.elementTable = allocateArray<Element*>(3);
    for (int i = 0; i < 3; ++i) modelTables.elementTable[i] = elements[(size_t)i];
    modelTables.elementCount = 3;
    const bool keptDoubles = resultArea.resultValuesAsDoubles;
    const int32_t keptLocation = currentResultLocation;
    resultArea.resultValuesAsDoubles = 1;
    reserveResultBuffer(11);
    currentResultLocation = resultAtElementNodes;
    struct Case {
        const char* name;
        double thinFactor, thickFactor;
    };
    const Case cases[] = {{"Bending Stress X", 600.0, 150.0}, {"Bending Stress XY", 600.0, 150.0},
                          {"Membrane Force Y", 0.1, 0.2},     {"Transverse Shear Force Sx", 0.1, 0.2},
                          {"Bending Moment X", 1.0, 1.0},     {"Membrane Stress X", 1.0, 1.0}};
    for (const Case& c : cases) {
        for (int32_t i = 0; i < 11; ++i) setResultValue(i, 1.0 + i);
        mapShellResultItem(c.name);
        EXPECT_EQ(bendingToStressItem || membraneToForceItem, c.thinFactor != 1.0) << c.name;
        if (bendingToStressItem || membraneToForceItem) scalePlateItemValues(11);
        for (int32_t i = 0; i < 11; ++i) {
            double factor = i < 4 ? c.thinFactor : i < 8 ? c.thickFactor : 1.0;
            EXPECT_NEAR(getResultValue(i), factor * (1.0 + i), 1e-12 * factor * (1.0 + i)) << c.name << " " << i;
        }
    }
    mapShellResultItem(nullptr);
    EXPECT_FALSE(bendingToStressItem || membraneToForceItem);
    resultArea.resultValuesAsDoubles = keptDoubles;
    currentResultLocation = keptLocation;
    // The elements lie in no mesh, which would free them with the model.
    for (Element* e : elements) destroyElementRecord(e);
}

namespace {

// Strips of ten elements along x, stripL long, stripB wide and stripT thick, held at
// x = 0: plates pushed down at the free end by stripP in all, or shells pulled along x
// by stripN. With Poisson's ratio 0 they bend and stretch as beams and bars do. The
// "bent" forms have no load: their tip is held at the deflection, slope and zero twist
// of a uniform curvature stripK, w = -k x^2 / 2, which every form represents exactly.
constexpr double stripL = 10.0, stripB = 2.0, stripT = 0.2, stripP = 3.0, stripN = 5.0, stripE = 2.0e8;
constexpr double stripK = 1.125e-4;
enum StripForm {
    thinPlateStrip, thickPlateStrip, thinShellStrip, thickShellStrip, thinTrianglePlateStrip,
    // thin composite elements of 8 and 6 nodes
    thinQuad8PlateStrip, thinQuad8PlateBent, thinTri6PlateBent, thinQuad8ShellStrip, thinTri6ShellStrip,
    thinQuad8ShellBent, thinTri6ShellBent
};

constexpr bool isPlateStripForm(int form) {
    return form == thinPlateStrip || form == thickPlateStrip || form == thinTrianglePlateStrip ||
           form == thinQuad8PlateStrip || form == thinQuad8PlateBent || form == thinTri6PlateBent;
}
constexpr bool isQuad8StripForm(int form) {
    return form == thickPlateStrip || form == thinQuad8PlateStrip || form == thinQuad8PlateBent ||
           form == thinQuad8ShellStrip || form == thinQuad8ShellBent;
}
constexpr bool isTri6StripForm(int form) {
    return form == thinTri6PlateBent || form == thinTri6ShellStrip || form == thinTri6ShellBent;
}
constexpr bool isBentStripForm(int form) {
    return form == thinQuad8PlateBent || form == thinTri6PlateBent || form == thinQuad8ShellBent ||
           form == thinTri6ShellBent;
}

template <int Form>
class SolvedStrip : public SolvedModel {
protected:
    static constexpr bool plate = isPlateStripForm(Form);
    void SetUp() override {
        SolvedModel::SetUp();
        int16_t kind = plate ? elementPlate : elementShell;
        useKind(kind);
        // The thick plate is stockier and of 8-node elements, so that its shear does not lock.
        const bool quadratic = isQuad8StripForm(Form), sixNode = isTri6StripForm(Form);
        double t = Form == thickPlateStrip ? 1.0 : stripT;
        PropertySet* set = material(kind, stripE, 0.0, t);
        set->materialModel = Form == thickPlateStrip || Form == thickShellStrip ? 2 : 1;
        const int n = 10;
        // Rows y = 0, b / 2, b of half-element positions; the middle row and the odd
        // columns only where the elements have side nodes.
        std::vector<Node*> grid[3];
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i <= 2 * n; ++i) {
                double x = stripL * i / (2 * n), y = stripB * j / 2;
                bool used = sixNode ? true : quadratic ? !(j == 1 && i % 2 == 1) : (j != 1 && i % 2 == 0);
                grid[j].push_back(!used ? nullptr : plate ? node(x, y) : node(x, y, 0.0));
            }
        std::vector<Element*> elements;
        for (int e = 0; e < n; ++e) {
            int i = 2 * e;
            if (quadratic)
                elements.push_back(elementOf({grid[0][i], grid[0][i + 1], grid[0][i + 2], grid[1][i + 2], grid[2][i + 2],
                                              grid[2][i + 1], grid[2][i], grid[1][i]},
                                             set, 2));
            else if (sixNode) {
                elements.push_back(elementOf({grid[0][i], grid[0][i + 1], grid[0][i + 2], grid[1][i + 2], grid[2][i + 2],
                                              grid[1][i + 1]},
                                             set, 2));
                elements.push_back(elementOf({grid[0][i], grid[1][i + 1], grid[2][i + 2], grid[2][i + 1], grid[2][i],
                                              grid[1][i]},
                                             set, 2));
            } else if (Form == thinTrianglePlateStrip) {
                elements.push_back(elementOf({grid[0][i], grid[0][i + 2], grid[2][i + 2]}, set, 2));
                elements.push_back(elementOf({grid[0][i], grid[2][i + 2], grid[2][i]}, set, 2));
            } else {
                elements.push_back(elementOf({grid[0][i], grid[0][i + 2], grid[2][i + 2], grid[2][i]}, set, 2));
            }
        }
        surfaceOf(elements);
        std::vector<Node*> root, tip;
        for (int j = 0; j < 3; ++j)
            if (grid[j][0]) root.push_back(grid[j][0]), tip.push_back(grid[j][2 * n]);
        BoundarySet* held = support(plate ? 7 : 63);
        for (Node* r : root) r->boundarySet = held;
        if (isBentStripForm(Form)) {
            // Plates: thetaY = -w,x; shells: the rotation about y is -uz,x as well.
            const double w = -stripK * stripL * stripL / 2, slope = stripK * stripL;
            const double plateTip[3] = {w, 0.0, slope}, shellTip[6] = {0.0, 0.0, w, 0.0, slope, 0.0};
            BoundarySet* bent = plate ? support(7, plateTip) : support(63, shellTip);
            for (Node* k : tip) k->boundarySet = bent;
            // A run needs a load set: one of nothing.
            load(loadNodalForce, loadDirectionZ, 0.0, loadObjectNodes, {tip[0]});
        } else {
            // The tip line's consistent shares: halves for two nodes; for three 1/6, 2/3,
            // 1/6, or 1/4, 1/2, 1/4 on the composite elements, whose sides are two straight
            // sub-element sides.
            const bool composite = Form != thickPlateStrip && (quadratic || sixNode);
            std::vector<double> shares = tip.size() == 2 ? std::vector<double>{0.5, 0.5}
                                         : composite    ? std::vector<double>{0.25, 0.5, 0.25}
                                                        : std::vector<double>{1 / 6.0, 2 / 3.0, 1 / 6.0};
            for (size_t k = 0; k < tip.size(); ++k) {
                if (plate) load(loadNodalForce, loadDirectionZ, -stripP * shares[k], loadObjectNodes, {tip[k]});
                else load(loadNodalForce, loadDirectionX, stripN * shares[k], loadObjectNodes, {tip[k]});
            }
        }
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    }
};

template <int Form>
class StripContours : public InRunningFrame<SolvedStrip<Form>> {
protected:
    using Base = InRunningFrame<SolvedStrip<Form>>;
    void SetUp() override {
        openGlOn = 0;
        Base::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        this->openSavedModelInView();
        if (this->HasFatalFailure()) return;
        kept[0] = displayMembraneStressAsForce, kept[1] = displayBendingMomentAsStress;
        displayMembraneStressAsForce = displayBendingMomentAsStress = 0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        displayMembraneStressAsForce = kept[0], displayBendingMomentAsStress = kept[1];
        Base::TearDown();
        openGlOn = 1;
    }
    uint8_t kept[2] = {};

public:
    static std::vector<double> stored(int32_t group, int32_t c) { return SolvedModel::component(group, c); }
    void solveFromMenu() {
        this->saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        acceptRunOptionsAsTheyOpen(false);
    }
    // Contours the named item through "Contour Display" (651), first clicking the switch
    // given (35 bending moments as stresses, 43 membrane stresses as forces); the contour's
    // lowest and highest values.
    std::array<double, 2> contourOf(const char* name, int16_t switchItem = 0) {
        static const char* wanted;
        static int16_t flip;
        static std::string names;
        wanted = name, flip = switchItem, names.clear();
        static bool found;
        found = false;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != 651) {
                clickDialogButton(getDialogItem(dialog, itemOk));
                return;
            }
            if (flip) {
                setCheckBox(dialog, flip, !isCheckBoxChecked(dialog, flip));
                sendMessage(dialog, msgCommand, (uintptr_t)flip, (intptr_t)getDialogItem(dialog, flip));
            }
            WindowRef items = getDialogItem(dialog, 4);
            char text[128];
            for (int32_t i = 0; i < getControlStringCount(items); ++i) {
                getControlString(items, i, text, sizeof text);
                names += std::string(text) + "; ";
                if (std::strcmp(text, wanted) != 0) continue;
                found = true;
                setControlSelection(items, i);
                sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            }
            clickDialogButton(getDialogItem(dialog, found ? itemOk : itemCancel));
        });
        // A run that stored no values for the item answers with a message box.
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));   // Contour...
        pumpFor(30);
        setModalDialogObserver(nullptr);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << name << ": unexpected box: " << box.text;
        EXPECT_TRUE(found) << name << " among " << names;
        EXPECT_EQ(DisplayMode, displayContours);
        return {ContourLevels.valueMin, ContourLevels.valueMax};
    }
};

using ThinPlateStripContours = StripContours<thinPlateStrip>;
using ThickPlateStripContours = StripContours<thickPlateStrip>;
using ThinTrianglePlateStripContours = StripContours<thinTrianglePlateStrip>;
using ThinShellStripContours = StripContours<thinShellStrip>;
using ThickShellStripContours = StripContours<thickShellStrip>;
using ThinQuad8PlateStripContours = StripContours<thinQuad8PlateStrip>;
using ThinQuad8PlateBentContours = StripContours<thinQuad8PlateBent>;
using ThinTri6PlateBentContours = StripContours<thinTri6PlateBent>;
using ThinQuad8ShellStripContours = StripContours<thinQuad8ShellStrip>;
using ThinTri6ShellStripContours = StripContours<thinTri6ShellStrip>;
using ThinQuad8ShellBentContours = StripContours<thinQuad8ShellBent>;
using ThinTri6ShellBentContours = StripContours<thinTri6ShellBent>;

// The cantilever strip's moment per width falls linearly from P L / b at the root to 0
// at the tip; the linear field is what the elements represent, so the values carried to
// the quadrilaterals' values carried to the nodes come within 2 % of the closed form (the
// triangles, whose curvature is linear in each of them but not between them, within 5 %).
// No twisting moment beyond the element's own (the 12-DOF quadrilateral twists a
// y-independent bend by about 1.4 % of the root moment near the tip), and the bending
// stress switch gives 6 M / t^2 of the same values.
template <class Fixture>
void checkPlateStrip(Fixture& f, double t, double tolerance, double twist, const char* screenshot) {
    ASSERT_NO_FATAL_FAILURE(f.solveFromMenu());
    const double root = stripP * stripL / stripB;
    std::array<double, 2> mx = f.contourOf("Bending Moment X");
    EXPECT_NEAR(mx[1], root, tolerance * root);
    EXPECT_NEAR(mx[0], 0.0, tolerance * root);
    saveScreenshot(mainFrameWindow, screenshot);
    std::array<double, 2> mxy = f.contourOf("Bending Moment XY");
    EXPECT_NEAR(mxy[0], 0.0, twist * root);
    EXPECT_NEAR(mxy[1], 0.0, twist * root);
    std::array<double, 2> sx = f.contourOf("Bending Stress X", 35);
    const double stress = 6.0 * root / (t * t);
    EXPECT_NEAR(sx[1], stress, tolerance * stress);
}

// A bar in tension: membrane stress N / (b t) everywhere, membrane force N / b with the
// force switch, and no bending.
template <class Fixture>
void checkShellTension(Fixture& f, const char* screenshot) {
    ASSERT_NO_FATAL_FAILURE(f.solveFromMenu());
    const double force = stripN / stripB, stress = force / stripT;
    std::array<double, 2> sx = f.contourOf("Membrane Stress X");
    EXPECT_NEAR(sx[0], stress, 1e-6 * stress);
    EXPECT_NEAR(sx[1], stress, 1e-6 * stress);
    std::array<double, 2> sy = f.contourOf("Membrane Stress Y");
    EXPECT_NEAR(sy[1], 0.0, 1e-6 * stress);
    std::array<double, 2> mx = f.contourOf("Bending Moment X");
    EXPECT_NEAR(mx[0], 0.0, 1e-6 * force * stripT);
    EXPECT_NEAR(mx[1], 0.0, 1e-6 * force * stripT);
    std::array<double, 2> nx = f.contourOf("Membrane Force X", 43);
    EXPECT_NEAR(nx[0], force, 1e-6 * force);
    EXPECT_NEAR(nx[1], force, 1e-6 * force);
    saveScreenshot(mainFrameWindow, screenshot);
}

// Held at the tip to a uniform curvature k: the moment per width is D k = E t^3 k / 12
// everywhere (nu = 0), none across or twisting, and the skins carry 6 M / t^2 = E t k / 2,
// whichever way the values are carried to the nodes. Shells take their moment about
// their own axes, so only its size is the closed form's.
template <class Fixture>
void checkUniformBending(Fixture& f, bool plate, const char* screenshot) {
    ASSERT_NO_FATAL_FAILURE(f.solveFromMenu());
    const double moment = stripE * stripT * stripT * stripT * stripK / 12.0, skin = 6.0 * moment / (stripT * stripT);
    std::array<double, 2> mx = f.contourOf("Bending Moment X");
    EXPECT_NEAR(std::fabs(mx[0]), moment, 1e-6 * moment);
    EXPECT_NEAR(std::fabs(mx[1]), moment, 1e-6 * moment);
    EXPECT_NEAR(mx[1] - mx[0], 0.0, 1e-6 * moment) << "the same moment at every node";
    if (plate) { EXPECT_GT(mx[0], 0.0); }
    for (const char* zero : {"Bending Moment Y", "Bending Moment XY"}) {
        std::array<double, 2> m = f.contourOf(zero);
        EXPECT_NEAR(m[0], 0.0, 1e-6 * moment) << zero;
        EXPECT_NEAR(m[1], 0.0, 1e-6 * moment) << zero;
    }
    if (!plate) {
        std::array<double, 2> sx = f.contourOf("Membrane Stress X");
        EXPECT_NEAR(sx[0], 0.0, 1e-6 * skin);
        EXPECT_NEAR(sx[1], 0.0, 1e-6 * skin);
    }
    std::array<double, 2> sx = f.contourOf("Bending Stress X", 35);
    EXPECT_NEAR(std::fabs(sx[0]), skin, 1e-6 * skin);
    EXPECT_NEAR(std::fabs(sx[1]), skin, 1e-6 * skin);
    saveScreenshot(mainFrameWindow, screenshot);
}

}  // namespace

TEST_F(ThinPlateStripContours, TheRootMomentOfTheSolvedStripIsPLOverB) {
    checkPlateStrip(*this, stripT, 0.02, 0.02, "contour-thin-plate-strip-moment");
}

TEST_F(ThickPlateStripContours, TheRootMomentOfTheSolvedStripIsPLOverB) {
    checkPlateStrip(*this, 1.0, 0.02, 1e-6, "contour-thick-plate-strip-moment");
}

TEST_F(ThinTrianglePlateStripContours, TheRootMomentOfTheSolvedStripIsPLOverB) {
    checkPlateStrip(*this, stripT, 0.05, 0.05, "contour-thin-triangle-plate-strip-moment");
}

TEST_F(ThinShellStripContours, TheStripInTensionCarriesNOverBWithoutMoments) {
    checkShellTension(*this, "contour-thin-shell-strip-membrane-force");
}

TEST_F(ThickShellStripContours, TheStripInTensionCarriesNOverBWithoutMoments) {
    checkShellTension(*this, "contour-thick-shell-strip-membrane-force");
}

// The composite thin elements of 8 and 6 nodes (four sub-elements each, the 8-node
// one's centre condensed) recover from each sub-element's own nodes.
TEST_F(ThinQuad8PlateBentContours, AUniformCurvatureGivesTheSameMomentAndSkinStressEverywhere) {
    checkUniformBending(*this, true, "contour-thin-quad8-plate-uniform-bending");
}

// The skins of the uniformly bent plate carry +6 M / t^2 (the first, stored first) and
// -6 M / t^2 with M = E t^3 k / 12. Seen from the side its elements face, the contour of
// "Skin Stress X" shows the second skin, in the lowest band; "Display Skin Surface
// Inside Out" shows the first, in the highest.
TEST_F(ThinQuad8PlateBentContours, TheSkinContourShowsTheSecondSkinOnTheFacingSideAndTheFirstInsideOut) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ContourSettings.bandCount = 10;
    ContourSettings.withShading = 0;
    ContourSettings.whiteMiddle = 0;
    const double skin = stripE * stripT * stripK / 2;
    double centre[3] = {0, 0, 0};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int m = 0; m < 3; ++m) centre[m] += modelTables.nodeTable[i]->coordinates[m] / modelTables.nodeCount;
    const struct {
        int16_t switchItem;
        uint8_t insideOut;
        int16_t band;
        const char* shot;
    } cases[] = {{0, 0, 0, "contour-skin-stress-facing"}, {36, 1, 9, "contour-skin-stress-inside-out"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        std::array<double, 2> range = contourOf("Skin Stress X", c.switchItem);
        EXPECT_EQ(ContourSettings.skinInsideOut, c.insideOut);
        EXPECT_NEAR(range[0], -skin, 1e-6 * skin);
        EXPECT_NEAR(range[1], skin, 1e-6 * skin);
        ASSERT_GT(ViewState.orientation[2][2], 0.5) << "the plate is seen from +z, the side its elements face";
        int32_t w[2];
        projectPointToWindow(centre, w);
        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        uint8_t rgb[3];
        contourBandColour(c.band, 10, rgb);
        EXPECT_EQ(Picture::of(ViewCanvas.dc).at(w[0], w[1] + 2), (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16))
            << shot;
        // The value under the pointer is the shown skin's.
        double value = 0;
        ASSERT_TRUE(contourValueAtPixel(w[0], w[1] + 2, &value));
        EXPECT_NEAR(value, c.insideOut ? skin : -skin, 1e-6 * skin);
    }
}

TEST_F(ThinTri6PlateBentContours, AUniformCurvatureGivesTheSameMomentAndSkinStressEverywhere) {
    checkUniformBending(*this, true, "contour-thin-tri6-plate-uniform-bending");
}

TEST_F(ThinQuad8ShellBentContours, AUniformCurvatureGivesTheSameMomentAndSkinStressEverywhere) {
    checkUniformBending(*this, false, "contour-thin-quad8-shell-uniform-bending");
}

TEST_F(ThinTri6ShellBentContours, AUniformCurvatureGivesTheSameMomentAndSkinStressEverywhere) {
    checkUniformBending(*this, false, "contour-thin-tri6-shell-uniform-bending");
}

TEST_F(ThinQuad8ShellStripContours, TheStripInTensionCarriesNOverBWithoutMoments) {
    checkShellTension(*this, "contour-thin-quad8-shell-strip-membrane-force");
}

TEST_F(ThinTri6ShellStripContours, TheStripInTensionCarriesNOverBWithoutMoments) {
    checkShellTension(*this, "contour-thin-tri6-shell-strip-membrane-force");
}

// Under the end load the moment per width falls linearly, P (L - x) / b. Each node takes
// the plain mean of the points of the sub-elements holding it, which for a linear field
// is the field at their centroids: the root's and the tip's nodes are held only by
// sub-elements whose centroids lie a quarter element (a / 4) inside, so the extremes are
// P (L - a / 4) / b and P (a / 4) / b. The sub-elements hold the cubic deflection, so
// these come out exact once the centre node has its condensed values (the serendipity
// centre of the nodes' values misses the tip's by 1 %).
TEST_F(ThinQuad8PlateStripContours, TheEndLoadsMomentAtTheRootsSubElementsIsPTimesTheirLeverOverB) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    const double a = stripL / 10, high = stripP * (stripL - a / 4) / stripB, low = stripP * (a / 4) / stripB;
    std::array<double, 2> mx = contourOf("Bending Moment X");
    EXPECT_NEAR(mx[1], high, 1e-9 * high);
    EXPECT_NEAR(mx[0], low, 1e-9 * high);
    // The sub-elements' own twist and cross bending near the tip stay small.
    std::array<double, 2> mxy = contourOf("Bending Moment XY");
    EXPECT_LT(std::max(-mxy[0], mxy[1]), 0.02 * high);
    std::array<double, 2> sx = contourOf("Bending Stress X", 35);
    EXPECT_NEAR(sx[1], 6.0 * high / (stripT * stripT), 1e-9 * 6.0 * high / (stripT * stripT));
    saveScreenshot(mainFrameWindow, "contour-thin-quad8-plate-strip-moment");
}

// The nonlinear road (an elastic material in one increment) and the dynamic road store
// the end load's moments as the linear run does, the centre node taking its condensed
// values on both: P (L - a / 4) / b at the root's sub-elements, P (a / 4) / b at the tip's.
// The dynamic strip has almost no mass and a stiffness damping of half a time step, with
// which the average-acceleration steps take it into the static shape at once and keep it
// there: w1 = w / (c / dt + 1 / 2) of the damped creep w' c + w = w_static.
TEST_F(ThinQuad8PlateStripContours, TheNonlinearAndDynamicRunsGiveTheLinearRunsEndLoadMoments) {
    const double a = stripL / 10, high = stripP * (stripL - a / 4) / stripB, low = stripP * (a / 4) / stripB;
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road == 0 ? "nonlinear" : "dynamic");
        if (road == 0) {
            analysisSettings.materialNonlinear = 1;
            initAnalysisOptionDefaults();
            analysisSettings.keepIntermediateResults = 0;
            analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
            analysisSettings.loadIncrementCount = 1;
            setUniformLoadSteps(1);
        } else {
            analysisSettings.materialNonlinear = 0;
            analysisSettings.dynamic = 1;
            // The series' row holds each tip share.
            for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
                applyAtOnce(attributeSetTables.loadSetTable[s], attributeSetTables.loadSetTable[s]->values[0]);
            for (int16_t p = 0; p < attributeSetTables.propertySetCount; ++p)
                for (double& w : attributeSetTables.propertySetTable[p]->parameters.unitWeight) w = 1e-9;
            resetDynamicSettings();
            dynamicSettings.solutionMethod = solveByDirectIntegration;
            dynamicSettings.massKind = lumpedMass;
            dynamicSettings.dampingOption = dampingRayleigh;
            dynamicSettings.massDamping = 0.0;
            dynamicSettings.stiffnessDamping = 0.5;
            dynamicSettings.timeStep = 1.0;
            dynamicSettings.lastStep = 9;
            dynamicSettings.saveEvery = 1;
            dynamicSettings.saveInterval = 3;
            storeDynamicSettingsInModel();
        }
        modelFileState.modelModifiedFlag = 1;
        acceptRunOptionsAsTheyOpen(true);
        ASSERT_NO_FATAL_FAILURE(solveFromMenu());
        std::array<double, 2> mx = contourOf("Bending Moment X");
        EXPECT_NEAR(mx[1], high, 1e-6 * high);
        EXPECT_NEAR(mx[0], low, 1e-6 * high);
        saveScreenshot(mainFrameWindow, road == 0 ? "contour-thin-quad8-plate-strip-nonlinear"
                                                  : "contour-thin-quad8-plate-strip-dynamic");
    }
    analysisSettings.materialNonlinear = 0;
    analysisSettings.dynamic = 0;
}

// In the contour display the clipping tool's menu offers the boundary styles and puts
// "Instant Update" at its end; "Clip Object" is greyed there. Each choice moves its mark.
TEST_F(SolidContours, TheClippingMenuOfTheContourDisplayOffersTheBoundaryStylesAndInstantUpdate) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("clip-contour-names"));
    ASSERT_TRUE(chooseToolByClick(toolClippingPlane));
    pumpFor(50);
    // The tool's button draws the bare mesh, whose menu has the clipping styles; the
    // contour chosen again with the tool on, the menu follows the display mode as it opens.
    ASSERT_NE(DisplayMode, displayContours);
    ASSERT_NE(openMenuByClick(mainFrameWindow, "Clipping"), nullptr);
    closeMenusWithEscape();
    EXPECT_EQ(getMenuEntryCount(menuUnderBarEntry(mainFrameWindow, "Clipping")), 14);
    contour(21, "clip-contour-whole");
    ASSERT_NE(openMenuByClick(mainFrameWindow, "Clipping"), nullptr);
    closeMenusWithEscape();
    MenuRef menu = menuUnderBarEntry(mainFrameWindow, "Clipping");
    ASSERT_NE(menu, nullptr);
    const char* texts[17] = {"Clip Object", "", "Free Setting", "Normal to X", "Normal to Y", "Normal to Z",
                             "Custom Plane...", "Reset Plane", "", "Boundary: Contour", "Boundary: Shading",
                             "Boundary: Transparancy", "Boundary: Mesh", "Boundary: Outline", "Boundary: None", "",
                             "Instant Update"};
    ASSERT_EQ(getMenuEntryCount(menu), 17);
    for (int i = 0; i < 17; ++i) {
        char text[64] = "";
        getMenuEntryText(menu, i, text, sizeof text);
        EXPECT_EQ(readableMenuText(text), texts[i]) << i + 1;
    }
    EXPECT_NE(getMenuEntryState(menu, 0) & (menuEntryGrayed | menuEntryDisabled), 0) << "Clip Object";
    auto marks = [menu] {
        std::vector<int> out;
        for (int32_t i = 0; i < getMenuEntryCount(menu); ++i)
            if (getMenuEntryState(menu, i) & menuEntryChecked) out.push_back(i + 1);
        return out;
    };
    EXPECT_EQ(marks(), (std::vector<int>{3, 10, 17}));
    struct Case {
        const char* item;
        int16_t kind;
        uint8_t instant;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"Boundary: Mesh", 1, 1, {3, 13, 17}},
        {"Boundary: Outline", 11, 1, {3, 14, 17}},
        {"Instant Update", 11, 0, {3, 14}},
        {"Boundary: None", 0, 0, {3, 15}},
        {"Instant Update", 0, 1, {3, 15, 17}},
        {"Boundary: Contour", 4, 1, {3, 10, 17}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", c.item)) << c.item;
        pumpFor(50);
        EXPECT_EQ(clipBoundaryKind, c.kind) << c.item;
        EXPECT_EQ(sectionInstantUpdate, c.instant) << c.item;
        EXPECT_EQ(marks(), c.marks) << c.item;
    }
    EXPECT_EQ(DisplayMode, displayContours);
}

namespace {

// The pixel's distance from the segment a-b, in pixels.
double distanceToSegment(double px, double py, const double* a, const double* b) {
    double dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (a[0] + t * dx), py - (a[1] + t * dy));
}

// A frame line of the contour's planes and box, as its two model points.
using FrameEdge = std::pair<std::array<double, 3>, std::array<double, 3>>;

// The twelve edges of the model's box.
std::vector<FrameEdge> modelBoxEdges() {
    std::vector<FrameEdge> edges;
    for (int k = 0; k < 3; ++k) {
        int a = (k + 1) % 3, b = (k + 2) % 3;
        for (int c = 0; c < 4; ++c) {
            std::array<double, 3> from{}, to{};
            from[a] = to[a] = modelExtents[c & 1][a];
            from[b] = to[b] = modelExtents[(c >> 1) & 1][b];
            from[k] = modelExtents[0][k], to[k] = modelExtents[1][k];
            edges.push_back({from, to});
        }
    }
    return edges;
}

void windowEndsOf(const FrameEdge& e, double out[2][2]) {
    int32_t w[2];
    projectPointToWindow(e.first.data(), w);
    out[0][0] = w[0], out[0][1] = w[1];
    projectPointToWindow(e.second.data(), w);
    out[1][0] = w[0], out[1][1] = w[1];
}

// The frames drawn (picture on) against the same contour without them (off): the middle
// of every edge inside the picture in its colour (the box blue, the planes red), and
// every changed pixel off the picture's two-pixel border within the slack of some edge.
void expectFrameLinesAlone(const Picture& on, const Picture& off, const std::vector<FrameEdge>& boxEdges,
                           const std::vector<FrameEdge>& planeEdges, double slack, int32_t leastInside) {
    const ColorRef blue = rgbColor(0, 0, 255), red = rgbColor(255, 0, 0);
    int32_t inside = 0, hits = 0, changed = 0, strays = 0;
    for (const auto* edges : {&boxEdges, &planeEdges})
        for (const FrameEdge& e : *edges) {
            double w[2][2];
            windowEndsOf(e, w);
            int32_t px = (int32_t)std::lround((w[0][0] + w[1][0]) / 2), py = (int32_t)std::lround((w[0][1] + w[1][1]) / 2);
            if (px < 2 || py < 2 || px >= on.width() - 2 || py >= on.height() - 2) continue;
            ++inside;
            hits += on.near(px, py, 1, edges == &boxEdges ? blue : red);
        }
    for (int32_t py = 2; py < on.height() - 2; ++py)
        for (int32_t px = 2; px < on.width() - 2; ++px) {
            if (on.at(px, py) == off.at(px, py)) continue;
            ++changed;
            double nearest = 1e9;
            for (const auto* edges : {&boxEdges, &planeEdges})
                for (const FrameEdge& e : *edges) {
                    double w[2][2];
                    windowEndsOf(e, w);
                    nearest = std::min(nearest, distanceToSegment(px, py, w[0], w[1]));
                }
            strays += nearest > slack;
        }
    EXPECT_GE(inside, leastInside);
    EXPECT_EQ(hits, inside);
    EXPECT_GT(changed, 500);
    EXPECT_EQ(strays, 0);
}

uint8_t meshCheckAtOpening = 0;
void answerWithMeshCheckSeen(WindowRef dialog) {
    meshCheckAtOpening = isCheckBoxChecked(dialog, 30) ? 1 : 2;
    clickDialogButton(getDialogItem(dialog, script.cancel ? itemCancel : itemOk));
}

}  // namespace

// A model shown with hidden lines removed starts its contour with the mesh in black: the
// lines lie exactly over the projected element edges and change no other pixel; Cancel
// keeps the contour without them, and taking the check off gives the plain picture back.
TEST_F(SeeingResults, HiddenLinesRemovedStartTheContourWithTheMeshInBlackOverTheElementEdges) {
    solveFromMenu();
    choosePost(0);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_EQ(ContourSettings.meshOverlay, contourMeshOverlayNone);
    Picture plain = Picture::of(ViewCanvas.dc);

    script.display = answerWithMeshCheckSeen;
    for (bool cancel : {true, false}) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayHiddenLines);
        script.cancel = cancel;
        meshCheckAtOpening = 0;
        choosePost(0);
        EXPECT_EQ(meshCheckAtOpening, 1) << cancel;
        EXPECT_EQ(ContourSettings.meshOverlay, cancel ? contourMeshOverlayNone : contourMeshBlack);
    }
    script.cancel = false;
    ASSERT_EQ(DisplayMode, displayContours);
    std::string shot = saveScreenshot(mainFrameWindow, "contour-hidden-lines-mesh");
    Picture meshed = Picture::of(ViewCanvas.dc);
    ASSERT_EQ(meshed.width(), plain.width());

    // The edges of the eight-node elements run corner, mid-side node, corner.
    std::vector<std::pair<const double*, const double*>> edges;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        for (int32_t k = 0; k < e->nodeCount; ++k)
            edges.push_back({e->nodes[k]->screenCoordinates, e->nodes[(k + 1) % e->nodeCount]->screenCoordinates});
    }
    ASSERT_EQ(edges.size(), 20u * 4u * 8u);
    const ColorRef black = 0;
    int32_t blackEdges = 0;
    for (const auto& [a, b] : edges) {
        int32_t x = (int32_t)std::lround((a[0] + b[0]) / 2), y = (int32_t)std::lround((a[1] + b[1]) / 2);
        // An edge on a half pixel may take the row beside it; an outline edge is drawn over
        // by the model's outline, near black.
        bool dark = false;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const ColorRef c = meshed.at(x + dx, y + dy);
                dark = dark || ((c & 0xff) <= 16 && ((c >> 8) & 0xff) <= 16 && ((c >> 16) & 0xff) <= 16);
            }
        if (dark) ++blackEdges;
    }
    EXPECT_EQ(blackEdges, (int32_t)edges.size()) << shot;
    int32_t changed = 0, offEdges = 0;
    for (int32_t y = 0; y < plain.height(); ++y)
        for (int32_t x = 0; x < plain.width(); ++x) {
            if (plain.at(x, y) == meshed.at(x, y)) continue;
            ++changed;
            double nearest = 1e9;
            for (const auto& [a, b] : edges) nearest = std::min(nearest, distanceToSegment(x, y, a, b));
            // Beside a line on a half pixel the rasteriser may darken a pixel partly.
            ColorRef was = plain.at(x, y), now = meshed.at(x, y);
            bool darkened = (now & 0xff) <= (was & 0xff) && ((now >> 8) & 0xff) <= ((was >> 8) & 0xff) &&
                            ((now >> 16) & 0xff) <= ((was >> 16) & 0xff);
            if (nearest > 1.0 || (now != black && !darkened)) ++offEdges;
        }
    EXPECT_GT(changed, 1000) << shot;
    EXPECT_EQ(offEdges, 0) << shot;

    // The display is a contour now: the check opens unticked only when taken off.
    script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, contourMeshOverlayNone); };
    choosePost(0);
    ASSERT_EQ(ContourSettings.meshOverlay, contourMeshOverlayNone);
    Picture again = Picture::of(ViewCanvas.dc);
    int32_t differing = 0;
    for (int32_t y = 0; y < plain.height(); ++y)
        for (int32_t x = 0; x < plain.width(); ++x) differing += plain.at(x, y) != again.at(x, y);
    EXPECT_EQ(differing, 0);
}

namespace {

// What the display dialog showed for a plane object, and the switches after each click.
struct PlaneObjectSeen {
    std::vector<std::string> objects;
    std::string selected;
    bool overlaysOffAndGrey = false, boundaryRadiosEnabled = false, boundaryRadiosEnabledBefore = true;
    std::vector<std::pair<uint8_t, uint8_t>> planeAndCube;
};
PlaneObjectSeen planeSeen;
const char* wantedObject = "Cross Planes";
bool cancelPlaneDialog = false;

std::string comboText(WindowRef combo, int32_t at) {
    char text[128] = "";
    getControlString(combo, at, text, sizeof text);
    return text;
}

void answerPlaneObject(WindowRef dialog) {
    PlaneObjectSeen& seen = planeSeen;
    WindowRef objects = getDialogItem(dialog, 5);
    seen.objects.clear();
    for (int32_t i = 0; i < getControlStringCount(objects); ++i) seen.objects.push_back(comboText(objects, i));
    seen.selected = comboText(objects, getControlSelection(objects));
    seen.boundaryRadiosEnabledBefore = isWindowEnabled(getDialogItem(dialog, 24));
    for (size_t i = 0; i < seen.objects.size(); ++i)
        if (seen.objects[i] == wantedObject) setControlSelection(objects, (int32_t)i);
    sendMessage(dialog, msgCommand, (uintptr_t)5 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)objects);
    seen.overlaysOffAndGrey = !isCheckBoxChecked(dialog, 30) && !isCheckBoxChecked(dialog, 31) &&
                              !isWindowEnabled(getDialogItem(dialog, 30)) && !isWindowEnabled(getDialogItem(dialog, 31));
    seen.boundaryRadiosEnabled = true;
    for (int16_t radio = 23; radio <= 28; ++radio)
        seen.boundaryRadiosEnabled = seen.boundaryRadiosEnabled && isWindowEnabled(getDialogItem(dialog, radio));
    // The cube needs the planes; the planes gone take the cube with them.
    seen.planeAndCube.clear();
    for (int16_t check : {33, 32, 32, 33}) {
        static std::pair<uint8_t, uint8_t> before;
        before = {ContourSettings.showSectionPlanes, ContourSettings.showSurroundingCube};
        clickDialogButton(getDialogItem(dialog, check));
        pumpUntil([] { return std::make_pair(ContourSettings.showSectionPlanes, ContourSettings.showSurroundingCube) != before; },
                  5000);
        seen.planeAndCube.push_back({ContourSettings.showSectionPlanes, ContourSettings.showSurroundingCube});
        EXPECT_EQ(isCheckBoxChecked(dialog, 32), ContourSettings.showSectionPlanes != 0);
        EXPECT_EQ(isCheckBoxChecked(dialog, 33), ContourSettings.showSurroundingCube != 0);
    }
    clickDialogButton(getDialogItem(dialog, cancelPlaneDialog ? itemCancel : itemOk));
}

}  // namespace

// The object combo of a solid offers the clipping and cross planes. "Cross Planes" turns
// the overlays off and greys them, frees the boundary radios and bands the planes' cuts as
// the "Orthogonal planes" tool does, pixel for pixel; Cancel puts every switch back, and
// the tool's start chooses its planes as the object. The plane and cube switches draw the
// planes' outlines and the model's box over the cut and nothing else, in software and OpenGL.
TEST_F(SolidContours, TheCrossPlanesChosenAsTheObjectCutTheContourAsTheirToolDoesAndShowTheirFrames) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("plane-object-names"));
    Picture whole = contour(21, "plane-object-whole");
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3", "0.4", "0.6"}));
    script.display = answerPlaneObject;
    wantedObject = "Cross Planes";
    Picture byTool = contour(21, "plane-object-tool");
    EXPECT_EQ(planeSeen.selected, "Cross Planes");
    EXPECT_EQ(ContourSettings.contourObject, 3);
    chooseToolByClick(toolSelectNode);
    pumpFor(30);
    ASSERT_EQ(displayedObjectScope, 0);

    // Cancel: the object, the overlay and the switches as they were.
    ContourSettings.contourObject = 0;
    ContourSettings.meshOverlay = contourMeshBlack;
    ContourSettings.showSectionPlanes = ContourSettings.showSurroundingCube = 0;
    // The option file as a contour confirmed with them left it: the dialog reads them back.
    saveContourOptions();
    cancelPlaneDialog = true;
    EXPECT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
    pumpFor(30);
    cancelPlaneDialog = false;
    EXPECT_EQ(planeSeen.objects, (std::vector<std::string>{"All Objects", "Clipping Plane", "Cross Planes"}));
    EXPECT_EQ(planeSeen.selected, "All Objects");
    EXPECT_FALSE(planeSeen.boundaryRadiosEnabledBefore);
    EXPECT_TRUE(planeSeen.overlaysOffAndGrey);
    EXPECT_TRUE(planeSeen.boundaryRadiosEnabled);
    using Switches = std::vector<std::pair<uint8_t, uint8_t>>;
    EXPECT_EQ(planeSeen.planeAndCube, (Switches{{1, 1}, {0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(ContourSettings.contourObject, 0);
    EXPECT_EQ(ContourSettings.meshOverlay, contourMeshBlack);
    EXPECT_EQ(ContourSettings.showSectionPlanes, 0);
    EXPECT_EQ(ContourSettings.showSurroundingCube, 0);

    // O.K. with the tool off: the cut of the kept planes, as the tool drew it.
    Picture byObject = contour(21, "plane-object-chosen");
    EXPECT_EQ(ContourSettings.contourObject, 3);
    EXPECT_EQ(ContourSettings.meshOverlay, 0);
    int32_t fromTool = 0, fromWhole = 0;
    for (int32_t y = 0; y < whole.height(); ++y)
        for (int32_t x = 0; x < whole.width(); ++x) {
            fromTool += byObject.at(x, y) != byTool.at(x, y);
            fromWhole += byObject.at(x, y) != whole.at(x, y);
        }
    EXPECT_EQ(fromTool, 0);
    EXPECT_GT(fromWhole, 1000);

    // Both switches on: the box round the model in blue and the three planes' outlines in
    // red over the cut; "Show Clip Plane/Cross Plane" taken off takes both away.
    ASSERT_EQ(ContourSettings.showSectionPlanes, 1);
    ASSERT_EQ(ContourSettings.showSurroundingCube, 1);
    script.display = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 32));
        pumpUntil([] { return ContourSettings.showSectionPlanes == 0; }, 5000);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    Picture bare = contour(21, "plane-object-no-frames");
    EXPECT_EQ(ContourSettings.showSurroundingCube, 0);
    const ColorRef blue = rgbColor(0, 0, 255), red = rgbColor(255, 0, 0);
    const std::vector<FrameEdge> boxEdges = modelBoxEdges();
    std::vector<FrameEdge> planeEdges;
    for (int k = 0; k < 3; ++k) {
        int a = (k + 1) % 3, b = (k + 2) % 3;
        for (int c = 0; c < 4; ++c) {
            std::array<double, 3> p0{}, p1{};
            p0[k] = p1[k] = CrossPlanes.crossPlanePositions[k];
            p0[a] = modelExtents[c == 1 || c == 2][a], p0[b] = modelExtents[c >= 2][b];
            int d = (c + 1) % 4;
            p1[a] = modelExtents[d == 1 || d == 2][a], p1[b] = modelExtents[d >= 2][b];
            planeEdges.push_back({p0, p1});
        }
    }
    const auto windowEnds = windowEndsOf;
    // The middle of every edge that falls inside the picture has the edge's colour.
    auto middlesOfColour = [&](const std::vector<FrameEdge>& edges, ColorRef colour, int32_t* inside) {
        int32_t hits = 0;
        for (const auto& e : edges) {
            double w[2][2];
            windowEnds(e, w);
            int32_t x = (int32_t)std::lround((w[0][0] + w[1][0]) / 2), y = (int32_t)std::lround((w[0][1] + w[1][1]) / 2);
            if (x < 2 || y < 2 || x >= byObject.width() - 2 || y >= byObject.height() - 2) continue;
            ++*inside;
            hits += byObject.near(x, y, 1, colour);
        }
        return hits;
    };
    int32_t boxInside = 0, planeInside = 0;
    EXPECT_EQ(middlesOfColour(boxEdges, blue, &boxInside), boxInside);
    EXPECT_EQ(middlesOfColour(planeEdges, red, &planeInside), planeInside);
    EXPECT_GE(boxInside, 6);
    EXPECT_GE(planeInside, 8);
    int32_t framePixels = 0, strays = 0;
    for (int32_t y = 0; y < bare.height(); ++y)
        for (int32_t x = 0; x < bare.width(); ++x) {
            ColorRef c = byObject.at(x, y);
            if (c == bare.at(x, y)) continue;
            ++framePixels;
            double nearest = 1e9;
            for (const auto& e : c == blue ? boxEdges : planeEdges) {
                double w[2][2];
                windowEnds(e, w);
                nearest = std::min(nearest, distanceToSegment(x, y, w[0], w[1]));
            }
            if ((c != blue && c != red) || nearest > 1.0) ++strays;
        }
    EXPECT_GT(framePixels, 500);
    EXPECT_EQ(strays, 0);

    // The OpenGL frame draws the same lines over its faces, within a pixel.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    static int16_t frameSwitch;
    script.display = [](WindowRef dialog) {
        static uint8_t before;
        before = ContourSettings.showSectionPlanes;
        clickDialogButton(getDialogItem(dialog, frameSwitch));
        pumpUntil([] { return ContourSettings.showSectionPlanes != before; }, 5000);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    frameSwitch = 33;
    Picture framedGl = contour(21, "plane-object-frames-opengl");
    ASSERT_EQ(ContourSettings.showSurroundingCube, 1);
    frameSwitch = 32;
    Picture bareGl = contour(21, "plane-object-no-frames-opengl");
    ASSERT_EQ(ContourSettings.showSurroundingCube, 0);
    // Drivers clip a line at the window's edge a pixel apart.
    expectFrameLinesAlone(framedGl, bareGl, boxEdges, planeEdges, 1.5, 14);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    // "All Objects" again: the whole contour (the overlay the planes took off stays off).
    wantedObject = "All Objects";
    script.display = answerPlaneObject;
    Picture back = contour(21, "plane-object-all");
    EXPECT_EQ(ContourSettings.contourObject, 0);
    int32_t fromFirst = 0;
    for (int32_t y = 0; y < whole.height(); ++y)
        for (int32_t x = 0; x < whole.width(); ++x) fromFirst += back.at(x, y) != whole.at(x, y);
    EXPECT_EQ(fromFirst, 0);
}

// "Clipping Plane" chosen as the object with the tool off: the plane and cube switches
// draw the plane's quadrilateral in red and the model's box in blue over the cut and
// nothing else, in software and OpenGL; with "Show Clip Plane/Cross Plane" off neither.
TEST_F(SolidContours, TheClippingPlaneObjectDrawsItsOutlineAndTheBoxWhenTheSwitchesAreOn) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("clip-frame-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    chooseToolByClick(toolSelectNode);
    pumpFor(30);
    ASSERT_NE(toolState[wordCurrentTool], toolClippingPlane);
    ContourSettings.showSectionPlanes = ContourSettings.showSurroundingCube = 0;
    saveContourOptions();
    wantedObject = "Clipping Plane";
    script.display = answerPlaneObject;
    Picture framed = contour(21, "clip-frame-on");
    ASSERT_EQ(ContourSettings.contourObject, 2);
    ASSERT_EQ(ContourSettings.showSectionPlanes, 1);
    ASSERT_EQ(ContourSettings.showSurroundingCube, 1);
    static int16_t frameSwitch = 32;
    script.display = [](WindowRef dialog) {
        static uint8_t before;
        before = ContourSettings.showSectionPlanes;
        clickDialogButton(getDialogItem(dialog, frameSwitch));
        pumpUntil([] { return ContourSettings.showSectionPlanes != before; }, 5000);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    Picture bare = contour(21, "clip-frame-off");
    ASSERT_EQ(ContourSettings.showSurroundingCube, 0);
    const std::vector<FrameEdge> boxEdges = modelBoxEdges();
    std::vector<FrameEdge> planeEdges;
    // The plane x = middle of the bar: its corners on the box's four edges along x.
    const double x = ClippingPlane.point[0];
    const double ring[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int c = 0; c < 4; ++c) {
        std::array<double, 3> p0{x, modelExtents[(int)ring[c][0]][1], modelExtents[(int)ring[c][1]][2]};
        std::array<double, 3> p1{x, modelExtents[(int)ring[c + 1][0]][1], modelExtents[(int)ring[c + 1][1]][2]};
        planeEdges.push_back({p0, p1});
    }
    {
        SCOPED_TRACE("software");
        expectFrameLinesAlone(framed, bare, boxEdges, planeEdges, 1.0, 10);
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
    frameSwitch = 33;
    Picture framedGl = contour(21, "clip-frame-on-opengl");
    ASSERT_EQ(ContourSettings.showSurroundingCube, 1);
    frameSwitch = 32;
    Picture bareGl = contour(21, "clip-frame-off-opengl");
    ASSERT_EQ(ContourSettings.showSectionPlanes, 0);
    {
        SCOPED_TRACE("OpenGL");
        expectFrameLinesAlone(framedGl, bareGl, boxEdges, planeEdges, 1.5, 10);
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
}

// With OpenGL the clipping tool draws nothing on the window: its start sets the section
// displays' switches and the contour frame of the cut carries the box round the two bars,
// unhidden (blue, the edges at the corner farthest from the viewer light blue), and the
// plane's red outline at x = the middle of the box; Ctrl takes both away and brings them
// back, leaving the tool clears them. Every changed pixel lies on an edge projected by hand.
TEST_F(SolidContours, TheClippingToolsOpenGlContourCarriesTheBoxAndThePlaneOutline) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("clip-tool-box-names"));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    clipBoxShown = viewBoxShownGl = crossPlaneOutlinesShownGl = 0;
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    pumpFor(30);
    ASSERT_EQ(toolState[wordCurrentTool], toolClippingPlane);
    EXPECT_EQ(clipBoxShown, 1);
    EXPECT_EQ(viewBoxShownGl, 1);
    Picture framed = contour(21, "clip-tool-box-opengl");
    ASSERT_TRUE(clipPlaneCutsContour());

    // The box of the bars: each bar spans its origin to the origin plus (6, 1, 1).
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        low[k] = std::min(origins[0][(size_t)k], origins[1][(size_t)k]);
        high[k] = std::max(origins[0][(size_t)k], origins[1][(size_t)k]) + (k == 0 ? length : 1.0);
    }
    auto corner = [&](int c) { return std::array<double, 3>{c & 1 ? high[0] : low[0], c & 2 ? high[1] : low[1], c & 4 ? high[2] : low[2]}; };
    double depthOf[8];
    int farthest = 0;
    for (int c = 0; c < 8; ++c) {
        std::array<double, 3> p = corner(c);
        depthOf[c] = 0;
        for (int i = 0; i < 3; ++i) depthOf[c] += ViewState.scaledView[i][2] * p[(size_t)i];
        if (depthOf[c] < depthOf[farthest]) farthest = c;
    }
    std::vector<FrameEdge> boxEdges, farEdges, planeEdges;
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k) {
            if (c & (1 << k)) continue;
            int d = c | (1 << k);
            (c == farthest || d == farthest ? farEdges : boxEdges).push_back({corner(c), corner(d)});
        }
    ASSERT_EQ(boxEdges.size() + farEdges.size(), 12u);
    const double x = (low[0] + high[0]) / 2;
    const double ring[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int c = 0; c < 4; ++c)
        planeEdges.push_back({{x, ring[c][0] ? high[1] : low[1], ring[c][1] ? high[2] : low[2]},
                              {x, ring[c + 1][0] ? high[1] : low[1], ring[c + 1][1] ? high[2] : low[2]}});
    EXPECT_NEAR(ClippingPlane.point[0], x, 1e-9);

    auto colourTest = [](int16_t pen) {
        float rgb[3] = {0, 0, 0};
        EXPECT_TRUE(penCodeToGlColour(pen, rgb));
        return [=](ColorRef c) {
            uint16_t r, g, b;
            splitColorRef(c, &r, &g, &b);
            return std::abs(r - rgb[0] * 255) < 3 && std::abs(g - rgb[1] * 255) < 3 && std::abs(b - rgb[2] * 255) < 3;
        };
    };
    const auto isBlue = colourTest(penCodeBlue), isLightBlue = colourTest(penCodeLightBlue), isRed = colourTest(penCodeRed);
    auto pressCtrl = [](uint8_t wanted) {
        static uint8_t want;
        want = wanted;
        activateWindowForInput(currentViewWindow);
        setFocusWindow(currentViewWindow);
        pumpFor(40);
        simulateKey(vkControl);
        pumpUntil([] { return clipBoxShown == want; }, 3000);
        pumpFor(80);
    };
    // The middle of every edge inside the picture in its colour, within a pixel.
    auto middlesIn = [&](const Picture& p, const std::vector<FrameEdge>& edges, const std::function<bool(ColorRef)>& is,
                         int32_t* inside) {
        int32_t hits = 0;
        for (const FrameEdge& e : edges) {
            double w[2][2];
            windowEndsOf(e, w);
            int32_t px = (int32_t)std::lround((w[0][0] + w[1][0]) / 2), py = (int32_t)std::lround((w[0][1] + w[1][1]) / 2);
            if (px < 2 || py < 2 || px >= p.width() - 2 || py >= p.height() - 2) continue;
            ++*inside;
            bool seen = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) seen = seen || is(p.at(px + dx, py + dy));
            hits += seen;
        }
        return hits;
    };
    auto expectFramed = [&](const Picture& on) {
        int32_t inside = 0, farInside = 0, planeInside = 0;
        const int32_t boxHits = middlesIn(on, boxEdges, isBlue, &inside);
        const int32_t farHits = middlesIn(on, farEdges, isLightBlue, &farInside);
        const int32_t planeHits = middlesIn(on, planeEdges, isRed, &planeInside);
        EXPECT_EQ(boxHits, inside);
        EXPECT_EQ(farHits, farInside);
        EXPECT_EQ(planeHits, planeInside);
        EXPECT_GE(inside + farInside, 6);
        EXPECT_GE(planeInside, 3);
    };
    {
        SCOPED_TRACE("at the tool's start");
        expectFramed(framed);
    }

    pressCtrl(0);
    ASSERT_EQ(clipBoxShown, 0);
    EXPECT_EQ(viewBoxShownGl, 0);
    Picture bare = contour(21, "clip-tool-box-off-opengl");
    int32_t changed = 0, strays = 0;
    for (int32_t py = 2; py < framed.height() - 2; ++py)
        for (int32_t px = 2; px < framed.width() - 2; ++px) {
            if (framed.at(px, py) == bare.at(px, py)) continue;
            ++changed;
            double nearest = 1e9;
            for (const auto* edges : {&boxEdges, &farEdges, &planeEdges})
                for (const FrameEdge& e : *edges) {
                    double w[2][2];
                    windowEndsOf(e, w);
                    nearest = std::min(nearest, distanceToSegment(px, py, w[0], w[1]));
                }
            strays += nearest > 1.5;
        }
    EXPECT_GT(changed, 500);
    EXPECT_EQ(strays, 0) << "changed pixels off the box and the outline";
    int32_t none = 0, ignored = 0;
    EXPECT_EQ(middlesIn(bare, planeEdges, isRed, &ignored), none);

    pressCtrl(1);
    ASSERT_EQ(clipBoxShown, 1);
    {
        SCOPED_TRACE("Ctrl again");
        expectFramed(Picture::of(ViewCanvas.dc));
        saveScreenshot(mainFrameWindow, "clip-tool-box-again-opengl");
    }
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
    EXPECT_EQ(clipBoxShown, 0);
    EXPECT_EQ(viewBoxShownGl, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
}

// The ring contoured with "Outline in black" chosen in the Contour Display dialog: in the
// quad tree, polygon and z-buffer pictures a pixel is black exactly where the hidden-line
// outline picture (Graphic > "Outline") has its line and the bands cover it, and every
// other pixel keeps its band; the folds between the top and the outer sides facing the
// viewer are black within 1 px, and the seams between the bricks' tops and the edges
// behind the near wall are not drawn.
TEST_F(RingContours, TheOutlineOverlayIsTheHiddenLineOutlineOverTheBands) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("ring-outline-names", "Displacement Z"));
    const int16_t radios[3] = {21, 20, 22};
    const char* names[3] = {"quad tree", "polygon", "z-buffer"};
    std::vector<Picture> bare;
    for (int a = 0; a < 3; ++a) bare.push_back(contour(radios[a], "ring-outline-bare"));
    script.meshOverlayRadio = 8;
    script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, contourOutlineBlack); };
    contour(21, "ring-outline-chosen");
    ASSERT_EQ(ContourSettings.meshOverlay, contourOutlineBlack);
    script.display = nullptr;
    const char* shots[3] = {"ring-outline-quad-tree", "ring-outline-polygon", "ring-outline-z-buffer"};
    std::vector<Picture> lined;
    for (int a = 0; a < 3; ++a) lined.push_back(contour(radios[a], shots[a]));
    ASSERT_EQ(ContourSettings.meshOverlay, contourOutlineBlack);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Outline"));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "ring-outline-hidden-line");
    const Picture reference = Picture::of(ViewCanvas.dc);
    const ColorRef black = 0, white = rgbColor(255, 255, 255);
    ASSERT_GT(reference.countOf(black), 1000);

    // Hand-placed points: the middles of the top's outer edges where the top and that
    // outer side both face the viewer, and of the seams between neighbouring tops.
    ASSERT_GT(ViewState.orientation[2][2], 0.2) << "the top faces the viewer";
    const double half = M_PI / 12;
    std::vector<std::array<int32_t, 2>> folds, seams;
    for (int i = 0; i < 12; ++i) {
        const double mid = 2 * half * i + half, n[3] = {std::cos(mid), std::sin(mid), 0};
        if (viewZ(n) > 0.2) {
            const double p[3] = {2 * std::cos(half) * n[0], 2 * std::cos(half) * n[1], 1};
            folds.push_back(pixelOf(p));
        }
        const double q[3] = {1.5 * std::cos(2 * half * i), 1.5 * std::sin(2 * half * i), 1};
        seams.push_back(pixelOf(q));
    }
    ASSERT_GE(folds.size(), 3u);
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(names[a]);
        const Picture &plain = bare[(size_t)a], &picture = lined[(size_t)a];
        int32_t wrong = 0, drawn = 0;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                const bool line = reference.at(x, y) == black && plain.at(x, y) != white;
                drawn += line;
                wrong += picture.at(x, y) != (line ? black : plain.at(x, y));
            }
        EXPECT_GT(drawn, 1000);
        EXPECT_EQ(wrong, 0);
        for (const auto& p : folds) EXPECT_TRUE(picture.near(p[0], p[1], 1, black)) << p[0] << ", " << p[1];
        for (const auto& p : seams) EXPECT_FALSE(picture.near(p[0], p[1], 1, black)) << p[0] << ", " << p[1];
    }
    // OpenGL draws the outline as lines over its faces, the silhouette whole: every line
    // pixel of the outline picture over the bands has a black pixel within 1 px, and
    // every black pixel off the legend lies within 1 px of a line of the outline picture.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    const Picture gl = contour(21, "ring-outline-opengl");
    int32_t missing = 0, extra = 0;
    for (int32_t y = 0; y < gl.height(); ++y)
        for (int32_t x = 0; x < gl.width(); ++x) {
            if (reference.at(x, y) == black && bare[0].at(x, y) != white && !gl.near(x, y, 1, black)) ++missing;
            // The legend's text is black in the bare bands too.
            if (gl.at(x, y) == black && bare[0].at(x, y) != black && !reference.near(x, y, 1, black)) ++extra;
        }
    EXPECT_EQ(missing, 0) << "OpenGL";
    EXPECT_EQ(extra, 0) << "OpenGL";
    for (const auto& p : folds) EXPECT_TRUE(gl.near(p[0], p[1], 1, black)) << "OpenGL " << p[0] << ", " << p[1];
    for (const auto& p : seams) EXPECT_FALSE(gl.near(p[0], p[1], 1, black)) << "OpenGL " << p[0] << ", " << p[1];
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    // Taken off again, as the dialog keeps it for the next contour.
    script.meshOverlayRadio = 0;
    script.display = [](WindowRef dialog) { clickOverlayCheck(dialog, 30, contourMeshOverlayNone); };
    contour(21, "ring-outline-off");
    EXPECT_EQ(ContourSettings.meshOverlay, contourMeshOverlayNone);
}

// A model opened by File > Open after its contour was cut by the clipping plane is
// contoured whole again: "All Objects" is chosen, and the turned ring's contour is the
// first one pixel for pixel.
TEST_F(RingContours, AModelOpenedAfterAClippedContourIsContouredWhole) {
    Watchdog watchdog(300, "the contour of the opened ring");
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("reopened-contour-names", "Displacement Z"));
    Picture whole = contour(21, "reopened-contour-first");
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    script.display = answerPlaneObject;
    wantedObject = "Clipping Plane";
    Picture clipped = contour(21, "reopened-contour-clipped");
    ASSERT_EQ(ContourSettings.contourObject, 2);
    int32_t cut = 0;
    for (int32_t y = 0; y < whole.height(); ++y)
        for (int32_t x = 0; x < whole.width(); ++x) cut += clipped.at(x, y) != whole.at(x, y);
    ASSERT_GT(cut, 1000) << "the plane cuts the ring";

    script.display = nullptr;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(path(), "model.mtr"));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    turnView(30, 45, 60);
    Picture again = contour(21, "reopened-contour-again");
    EXPECT_EQ(ContourSettings.contourObject, 0);
    int32_t changed = 0;
    for (int32_t y = 0; y < whole.height(); ++y)
        for (int32_t x = 0; x < whole.width(); ++x) changed += again.at(x, y) != whole.at(x, y);
    EXPECT_EQ(changed, 0);
}

namespace {

class FrameCantilever : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementFrame2d);
        PropertySet* set = material(elementFrame2d, E, 0.3);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 0.01, set->parameters.inertiaZ[s] = 1e-4;
        std::vector<Node*> nodes;
        for (int i = 0; i <= 4; ++i) nodes.push_back(node(i * L / 4, 0.0));
        Curve* member = edge(nodes);
        for (int16_t k = 0; k < member->lineElementCount; ++k) member->lineElements[k]->propertySet = set;
        nodes[0]->boundarySet = support(7);
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {nodes.back()});
    }
};
class LineModelContourDialog : public InRunningFrame<FrameCantilever> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<FrameCantilever>::TearDown();
    }
};

struct AntiAliasingSeen {
    std::string text;
    bool enabled = false, checkedAtOpening = false, moreOptionsShown = true;
    int32_t widthGained = 0;
    std::vector<int16_t> afterClicks;
};
AntiAliasingSeen aliasingSeen;
int32_t clicksOn44 = 1;
bool cancelAliasing = false;

void answerAntiAliasing(WindowRef dialog, uint16_t number) {
    if (number != 650) return;
    AntiAliasingSeen& seen = aliasingSeen;
    char text[128] = "";
    getDialogItemText(dialog, 44, text);
    seen.text = text;
    seen.enabled = isWindowEnabled(getDialogItem(dialog, 44));
    seen.checkedAtOpening = isCheckBoxChecked(dialog, 44);
    seen.moreOptionsShown = isWindowVisible(getDialogItem(dialog, 45));
    PixelRect check = getDialogItemClientRect(dialog, 44, nullptr), label = getDialogItemClientRect(dialog, 40, nullptr);
    seen.widthGained = (check.right - check.left) - (label.right - label.left);
    seen.afterClicks.clear();
    for (int32_t i = 0; i < clicksOn44; ++i) {
        static int16_t before;
        before = ContourSettings.antiAliasing;
        clickDialogButton(getDialogItem(dialog, 44));
        pumpUntil([] { return ContourSettings.antiAliasing != before; }, 5000);
        seen.afterClicks.push_back(ContourSettings.antiAliasing);
        EXPECT_EQ(isCheckBoxChecked(dialog, 44), ContourSettings.antiAliasing == 4);
    }
    clickDialogButton(getDialogItem(dialog, cancelAliasing ? itemCancel : itemOk));
}

}  // namespace

// A frame model's display dialog (run as the member cross-section command runs it) turns
// "Indicate Plastic Zone" into the anti-aliasing switch: 100 dialog units wider, 1 <-> 4,
// kept on O.K., put back on Cancel.
TEST_F(LineModelContourDialog, CheckFortyFourSwitchesAntiAliasingInALineModel) {
    openSavedModelInView();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(isLineElementModel());
    ASSERT_EQ(ContourSettings.antiAliasing, 1);
    setModalDialogObserver(answerAntiAliasing);
    struct Case {
        int32_t clicks;
        bool cancel;
        bool checkedAtOpening;
        std::vector<int16_t> afterClicks;
        int16_t kept;
    } cases[] = {{1, false, false, {4}, 4}, {2, true, true, {1, 4}, 4}, {1, true, true, {1}, 4}, {1, false, true, {1}, 1}};
    for (const Case& c : cases) {
        clicksOn44 = c.clicks;
        cancelAliasing = c.cancel;
        EXPECT_EQ(openContourDisplayDialog(), !c.cancel);
        EXPECT_EQ(aliasingSeen.text, "Anti-aliasing for improved rendering");
        EXPECT_TRUE(aliasingSeen.enabled);
        EXPECT_FALSE(aliasingSeen.moreOptionsShown);
        EXPECT_EQ(aliasingSeen.checkedAtOpening, c.checkedAtOpening);
        EXPECT_EQ(aliasingSeen.afterClicks, c.afterClicks);
        EXPECT_EQ(ContourSettings.antiAliasing, c.kept);
    }
    // Check 40 has the width 44 had: 44 gained the 100 units.
    EXPECT_EQ(aliasingSeen.widthGained, dialogUnitsToPixelsX(100));
    cancelAliasing = false;
}

// Postpro > "Section Plot..." with the plane normal to X typed at x = 3.3: the window draws
// each bar's cut square in the plane's frame, scaled to 0.8 of the window over the frame
// box of all the bars' nodes, and beside each side the displacement u = delta x / 6
// (exact in the bricks) as an outward offset of u x 0.2 size / delta model lengths, size
// the model's largest extent and delta the largest u. Every point carries its bar's u
// within 1e-9; base lines black, the offset lines in the thin blue pen; the close box
// ends the window.
TEST_F(SolidContours, TheSectionPlotDrawsTheDisplacementBesideEachSideOfTheCut) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("section-plot-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3"}));
    const double c = 3.3;
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 3.3; }, 3000));

    contour(21, "section-plot-contour");
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 3));   // Section Plot...
        pumpFor(30);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_NE(sectionDiagramWindow, nullptr);
    char title[80] = "";
    getWindowTitle(sectionDiagramWindow, title, sizeof title);
    EXPECT_STREQ(title, "Clipping Plane Section Diagram");
    EXPECT_EQ(toolState[wordCurrentTool], toolClippingPlane);
    saveScreenshot(sectionDiagramWindow, "section-plot-window");
    ASSERT_NE(sectionDiagramImageDc(), nullptr);
    const Picture picture = Picture::of(sectionDiagramImageDc());

    double low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30}, frameLow[2] = {1e30, 1e30},
           frameHigh[2] = {-1e30, -1e30};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* p = modelTables.nodeTable[i]->coordinates;
        double q[3];
        transformPointToClipPlaneFrame(p, q);
        for (int m = 0; m < 3; ++m) low[m] = std::min(low[m], p[m]), high[m] = std::max(high[m], p[m]);
        for (int m = 0; m < 2; ++m) frameLow[m] = std::min(frameLow[m], q[m]), frameHigh[m] = std::max(frameHigh[m], q[m]);
    }
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    EXPECT_NEAR(diagramDefaultScale, 0.2 * size / delta, 1e-9 * size / delta);
    const double scale = std::min(picture.width() / (frameHigh[0] - frameLow[0]),
                                  picture.height() / (frameHigh[1] - frameLow[1])) * 0.8;
    EXPECT_NEAR(diagramPixelScale, scale, 1e-9 * scale);
    const int32_t origin[2] = {(int32_t)(picture.width() / 2 - (frameLow[0] + frameHigh[0]) * 0.5 * scale),
                               (int32_t)(picture.height() / 2 - (frameLow[1] + frameHigh[1]) * 0.5 * scale)};

    // The bars' values at the cut, each from its own held end.
    const double nearU = delta * (c - origins[0][0]) / length, farU = delta * (c - origins[1][0]) / length;
    ASSERT_GT(sectionDiagramSegmentCount(), 0);
    for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
        const double v = sectionDiagramPoints()[i].value;
        EXPECT_TRUE(std::fabs(v - nearU) < 1e-9 * delta || std::fabs(v - farU) < 1e-9 * delta) << i << ": " << v;
    }
    const ColorRef black = rgbColor(0, 0, 0), blue = rgbColor(63, 63, 255);
    auto pixel = [&](const double q[2]) {
        return std::array<int32_t, 2>{(int32_t)(origin[0] + scale * q[0]), (int32_t)(origin[1] + scale * q[1])};
    };
    // The middle of each side of the near bar's cut and its outward normal.
    const double sides[4][2][3] = {{{c, 0.5, 0}, {0, 0, -1}}, {{c, 0.5, 1}, {0, 0, 1}},
                                   {{c, 0, 0.5}, {0, -1, 0}}, {{c, 1, 0.5}, {0, 1, 0}}};
    int tipsInside = 0;
    for (const auto& side : sides) {
        double q[3], out[3], beyond[3];
        for (int m = 0; m < 3; ++m) beyond[m] = side[0][m] + side[1][m];
        transformPointToClipPlaneFrame(side[0], q);
        transformPointToClipPlaneFrame(beyond, out);
        const double offset = nearU * 0.2 * size / delta;
        const double tip[2] = {q[0] + (out[0] - q[0]) * offset, q[1] + (out[1] - q[1]) * offset};
        auto base = pixel(q), top = pixel(tip);
        EXPECT_TRUE(picture.near(base[0], base[1], 1, black)) << side[0][1] << ", " << side[0][2];
        // Some offsets reach past the window's edge.
        if (picture.at(top[0], top[1]) == invalidColor) continue;
        ++tipsInside;
        EXPECT_TRUE(picture.near(top[0], top[1], 1, blue)) << side[0][1] << ", " << side[0][2];
        // "Fill diagram" is on when the window first opens.
        const double between[2] = {(q[0] + tip[0]) / 2, (q[1] + tip[1]) / 2};
        auto middle = pixel(between);
        EXPECT_EQ(picture.at(middle[0], middle[1]), rgbColor(235, 235, 235)) << side[0][1] << ", " << side[0][2];
    }
    EXPECT_GE(tipsInside, 2);

    // The sides meet at 90 degrees: within a crease angle of 30 each corner ends two
    // branches; above 90 the sides share the corner's point, its direction the mean of the
    // two outward normals (not made unit again).
    const double keptAngle = SectionDiagramSettings.creaseAngle;
    for (double angle : {30.0, 100.0}) {
        SCOPED_TRACE(angle);
        SectionDiagramSettings.creaseAngle = angle;
        computeClipSectionDiagram();
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) {
                const double corner[3] = {c, y, z}, across[3] = {c, y + (y > 0 ? 1 : -1), z + (z > 0 ? 1 : -1)};
                double q[3], r[3];
                transformPointToClipPlaneFrame(corner, q);
                transformPointToClipPlaneFrame(across, r);
                std::vector<const SectionDiagramPoint*> at;
                for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
                    const SectionDiagramPoint& point = sectionDiagramPoints()[i];
                    if (std::hypot(point.position[0] - q[0], point.position[1] - q[1]) < 1e-9) at.push_back(&point);
                }
                if (angle < 90) {
                    ASSERT_EQ(at.size(), 2u) << y << ", " << z;
                    for (const SectionDiagramPoint* point : at) EXPECT_EQ(point->useCount, 1);
                } else {
                    ASSERT_EQ(at.size(), 1u) << y << ", " << z;
                    EXPECT_EQ(at[0]->useCount, 2);
                    for (int m = 0; m < 2; ++m) EXPECT_NEAR(at[0]->direction[m], (r[m] - q[m]) / 2, 1e-9) << y << ", " << z;
                    EXPECT_NEAR(at[0]->value, nearU, 1e-9 * delta);
                }
            }
    }
    SectionDiagramSettings.creaseAngle = keptAngle;

    sendMessage(sectionDiagramWindow, msgClose, 0, 0);
    pumpFor(20);
    EXPECT_EQ(sectionDiagramWindow, nullptr);
    EXPECT_NE(toolState[wordCurrentCommand], 314);
}

// The labels' ink: their text is smoothed, so dark pixels rather than pure black ones; and
// the pixels of the pick blue (63, 127, 255) or its blend with a light background.
int32_t darkPixels(const Picture& picture) {
    int32_t n = 0;
    for (ColorRef c : picture.pixels()) {
        uint16_t r, g, b;
        splitColorRef(c, &r, &g, &b);
        n += r + g + b < 300;
    }
    return n;
}
int32_t pickBluePixels(const Picture& picture) {
    int32_t n = 0;
    for (ColorRef c : picture.pixels()) {
        uint16_t r, g, b;
        splitColorRef(c, &r, &g, &b);
        n += b > 200 && g > r + 30 && g < 230;
    }
    return n;
}

namespace {

// "Section Plot..." from the Postpro menu over the shown contour, fresh settings, no box.
void openSectionPlot() {
    initSectionDiagramSettings();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 3));   // Section Plot...
    pumpFor(30);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    ASSERT_NE(sectionDiagramWindow, nullptr);
}

}  // namespace

// The section diagram's controls: "Fill diagram" fills the area between the line and the
// offsets and off leaves it white; "Display value" writes the values beside the tips and
// off takes them away; a right-button drag moves the whole picture by the pointer's step and
// a drag back puts it where it was; "Other Side" turns every offset over; the "Diagram
// Scale" trackbar at its end makes every offset 2^6 times u x 0.2 size / delta model
// lengths, the values along the line still u within 1e-9, and "Diagram Size" at its start
// makes the picture's scale 2^-6 of the fitted one.
TEST_F(SolidContours, TheSectionDiagramsControlsFillLabelDragTurnAndScaleIt) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("section-controls-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    const double c = ClippingPlane.point[0];
    contour(21, "section-controls-contour");
    ASSERT_NO_FATAL_FAILURE(openSectionPlot());
    WindowRef window = sectionDiagramWindow;
    ASSERT_GT(sectionDiagramSegmentCount(), 0);
    const ColorRef white = rgbColor(255, 255, 255), fill = rgbColor(235, 235, 235);
    // The middle of the widest quadrilateral between the line and the offsets.
    auto widestMiddle = [] {
        std::array<int32_t, 2> best{0, 0};
        double widest = -1;
        for (int32_t i = 0; i < sectionDiagramSegmentCount(); ++i) {
            const SectionDiagramSegment& segment = sectionDiagramSegments()[i];
            const SectionDiagramPoint& a = sectionDiagramPoints()[segment.ends[0]];
            const SectionDiagramPoint& b = sectionDiagramPoints()[segment.ends[1]];
            const double across = std::hypot(a.tip[0] - a.base[0], a.tip[1] - a.base[1]);
            const double along = std::hypot(b.base[0] - a.base[0], b.base[1] - a.base[1]);
            if (std::min(across, along) <= widest) continue;
            widest = std::min(across, along);
            best = {(a.base[0] + a.tip[0] + b.base[0] + b.tip[0]) / 4, (a.base[1] + a.tip[1] + b.base[1] + b.tip[1]) / 4};
        }
        return best;
    };
    const auto middle = widestMiddle();
    Picture filled = Picture::of(sectionDiagramImageDc());
    EXPECT_EQ(filled.at(middle[0], middle[1]), fill);
    ASSERT_TRUE(clickDialogItem(window, 11));   // Fill diagram
    pumpFor(30);
    EXPECT_EQ(SectionDiagramSettings.fill, 0);
    saveScreenshot(window, "section-controls-unfilled");
    Picture bare = Picture::of(sectionDiagramImageDc());
    EXPECT_EQ(bare.at(middle[0], middle[1]), white);
    EXPECT_EQ(bare.countOf(fill), 0);

    ASSERT_TRUE(clickDialogItem(window, 12));   // Display value
    pumpFor(30);
    EXPECT_EQ(SectionDiagramSettings.showValues, 1);
    saveScreenshot(window, "section-controls-values");
    Picture labelled = Picture::of(sectionDiagramImageDc());
    EXPECT_GT(darkPixels(labelled), darkPixels(bare) + 50);
    ASSERT_TRUE(clickDialogItem(window, 12));
    pumpFor(30);
    Picture unlabelled = Picture::of(sectionDiagramImageDc());
    int32_t differing = 0;
    for (int32_t y = 0; y < bare.height(); ++y)
        for (int32_t x = 0; x < bare.width(); ++x) differing += unlabelled.at(x, y) != bare.at(x, y);
    EXPECT_EQ(differing, 0);

    // Dragged with the right button by (40, 25), then back.
    WindowRef canvas = getDialogItem(window, 100);
    std::vector<std::array<int32_t, 4>> resting;
    for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
        const SectionDiagramPoint& p = sectionDiagramPoints()[i];
        resting.push_back({p.base[0], p.base[1], p.tip[0], p.tip[1]});
    }
    auto drag = [&](int32_t dx, int32_t dy) {
        simulateMousePress(canvas, 100, 100, simulatedRight);
        pumpFor(10);
        for (int step = 1; step <= 4; ++step) {
            simulateMouseMove(canvas, 100 + dx * step / 4, 100 + dy * step / 4, simulatedRight);
            pumpFor(10);
        }
        simulateMouseRelease(canvas, 100 + dx, 100 + dy, simulatedRight);
        pumpFor(20);
    };
    drag(40, 25);
    saveScreenshot(window, "section-controls-dragged");
    EXPECT_EQ(sectionDiagramDragOffset().x, 40);
    EXPECT_EQ(sectionDiagramDragOffset().y, 25);
    for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
        const SectionDiagramPoint& p = sectionDiagramPoints()[i];
        EXPECT_EQ(p.base[0], resting[(size_t)i][0] + 40) << i;
        EXPECT_EQ(p.base[1], resting[(size_t)i][1] + 25) << i;
        EXPECT_EQ(p.tip[0], resting[(size_t)i][2] + 40) << i;
    }
    drag(-40, -25);
    Picture back = Picture::of(sectionDiagramImageDc());
    differing = 0;
    for (int32_t y = 0; y < bare.height(); ++y)
        for (int32_t x = 0; x < bare.width(); ++x) differing += back.at(x, y) != bare.at(x, y);
    EXPECT_EQ(differing, 0);

    // The other side: each tip as far from its base the other way, within a pixel.
    ASSERT_TRUE(clickDialogItem(window, 9));
    pumpFor(30);
    EXPECT_EQ(SectionDiagramSettings.side, -1);
    for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
        const SectionDiagramPoint& p = sectionDiagramPoints()[i];
        for (int m = 0; m < 2; ++m)
            EXPECT_NEAR(p.tip[m] - p.base[m], -(resting[(size_t)i][2 + m] - resting[(size_t)i][m]), 1.0) << i;
    }
    ASSERT_TRUE(clickDialogItem(window, 9));
    pumpFor(30);

    // The trackbars, moved by their keys as a user would.
    double low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int m = 0; m < 3; ++m)
            low[m] = std::min(low[m], modelTables.nodeTable[i]->coordinates[m]),
            high[m] = std::max(high[m], modelTables.nodeTable[i]->coordinates[m]);
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    const double fitted = diagramPixelScale;
    // The thumb stands in the middle; dragged past an end it stops there.
    dragTrackbarThumbPastItsEnd(getDialogItem(window, 3), +1);
    ASSERT_TRUE(pumpUntil([] { return SectionDiagramSettings.scaleFactor > 60; }, 3000));
    saveScreenshot(window, "section-controls-scaled");
    EXPECT_DOUBLE_EQ(SectionDiagramSettings.scaleFactor, 64.0);
    const double nearU = delta * (c - origins[0][0]) / length, farU = delta * (c - origins[1][0]) / length;
    for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
        const SectionDiagramPoint& p = sectionDiagramPoints()[i];
        EXPECT_TRUE(std::fabs(p.value - nearU) < 1e-9 * delta || std::fabs(p.value - farU) < 1e-9 * delta) << i;
        const double offset = std::fabs(p.value) * 0.2 * size / delta * 64.0 * diagramPixelScale *
                              std::hypot(p.direction[0], p.direction[1]);
        // Base and tip are each truncated toward zero, and a tip may lie past the window's edge.
        EXPECT_NEAR(std::hypot(p.tip[0] - p.base[0], p.tip[1] - p.base[1]), offset, 3.0) << i;
    }
    dragTrackbarThumbPastItsEnd(getDialogItem(window, 1), -1);
    ASSERT_TRUE(pumpUntil([] { return SectionDiagramSettings.sizeFactor < 0.02; }, 3000));
    EXPECT_DOUBLE_EQ(SectionDiagramSettings.sizeFactor, 1.0 / 64);
    EXPECT_NEAR(diagramPixelScale, fitted / 64, 1e-9 * fitted);
    sendMessage(window, msgClose, 0, 0);
    pumpFor(20);
    EXPECT_EQ(sectionDiagramWindow, nullptr);
    initSectionDiagramSettings();
}

// Postpro > "Surface Plot..." of the bars, Displacement X, with the clipping plane normal
// to X: the plot rises from the cut of both bars, whose points carry u = delta (c - x0) / 6
// of their bar (1e-9 delta), and the bars' outer edges are drawn in the foreground pen on
// the kept side of the plane only, ending at the plane: a long edge shows on the kept
// side up to 0.2 from the plane and nowhere on the removed side.
void answerDisplacementSurfacePlot(WindowRef dialog, uint16_t number) {
    if (number != 654) {
        answerDialog(dialog, number);
        return;
    }
    WindowRef items = getDialogItem(dialog, 4);
    char text[128];
    for (int32_t i = 0; i < getControlStringCount(items); ++i) {
        getControlString(items, i, text, sizeof text);
        if (std::strcmp(text, "Displacement X") != 0) continue;
        setControlSelection(items, i);
        sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(SolidContours, TheSectionPlotRisesFromTheCutFramedByTheOuterEdgesOnTheKeptSide) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("section-surface-plot-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    const double c = ClippingPlane.point[0];
    setModalDialogObserver(answerDisplacementSurfacePlot);
    {
        AnsweredMessageBoxes boxes(answerOk);
        // By its title, as the user opens it: the item stays enabled in a volume model.
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Surface Plot..."));
        ASSERT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000)) << "the plot is shown";
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    setModalDialogObserver(answerDialog);
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    saveScreenshot(mainFrameWindow, "section-surface-plot");
    ASSERT_GT(surfacePlotFaceList.faceCount, 0);
    const double nearU = delta * (c - origins[0][0]) / length, farU = delta * (c - origins[1][0]) / length;
    for (int32_t f = 0; f < surfacePlotFaceList.faceCount; ++f)
        for (double v : surfacePlotFaceList.faces[f]->vertexValues)
            EXPECT_TRUE(std::fabs(v - nearU) < 1e-9 * delta || std::fabs(v - farU) < 1e-9 * delta) << f << ": " << v;

    // The side removed: a point whose frame distance times the side word is positive.
    setClipPlaneFrame();
    const double beyond[3] = {c + 1.0, 0, 0};
    double q[3];
    transformPointToClipPlaneFrame(beyond, q);
    const double removedStep = (toolState[wordClipSide] < 0 ? -1.0 : 1.0) * q[2] > 0 ? 1.0 : -1.0;
    const ColorRef pen = isLightBackground() ? rgbColor(0, 0, 0) : rgbColor(255, 255, 255);
    Picture picture = Picture::of(ViewCanvas.dc);
    auto penNear = [&](const double p[3]) {
        int32_t w[2];
        projectPointToWindow(p, w);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (picture.at(w[0] + dx, w[1] + dy) == pen) return true;
        return false;
    };
    // The near bar's long edge at y = 0, z = 1, seen clear of the other edges.
    for (double d : {0.2, 0.5, 1.0, 1.5}) {
        SCOPED_TRACE(d);
        const double kept[3] = {c - removedStep * d, origins[0][1], origins[0][2] + 1.0};
        const double removed[3] = {c + removedStep * d, origins[0][1], origins[0][2] + 1.0};
        EXPECT_TRUE(penNear(kept)) << "kept side";
        EXPECT_FALSE(penNear(removed)) << "removed side";
    }
}

// The section plot of the bars cut normal to X, in four views, draws the bars' outer faces lit in their own grey on the kept side of the
// plane, up to it, and none on the removed side; each bar's cut is lifted along the plane's
// unit normal n toward the side n shows to the right of the screen (the sign of n against
// the view's right axis), by m u of its value u, m = extent / span / 2 at height scale 1:
// where that puts a lifted square beyond the removed side its middle's pixel is coloured,
// where it puts it inside the kept bar nothing coloured stands at the removed side's mirror
// place. Both signs occur among the views.
TEST_F(SolidContours, TheSectionPlotShadesTheKeptOuterFacesAndLiftsTowardTheNormalsRightSide) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("section-plot-outer-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    const double c = ClippingPlane.point[0];
    ASSERT_DOUBLE_EQ(SurfacePlotSettings.heightScale, 1.0);
    ASSERT_DOUBLE_EQ(SurfacePlotSettings.datum, 0.0);
    // Views from both sides of the bars, the normal shown to either side.
    int liftedEachWay[2] = {0, 0};
    const double views[4][3] = {{30, 45, 60}, {30, 45, 240}, {-30, 45, 60}, {30, 135, 60}};
    for (const auto& view : views) {
        const int turn = (int)(&view - views);
        SCOPED_TRACE(turn);
        turnView(view[0], view[1], view[2]);
        if (DisplayMode != displaySurfacePlot) {
            setModalDialogObserver(answerDisplacementSurfacePlot);
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Surface Plot..."));
            ASSERT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000)) << "the plot is shown";
            setModalDialogObserver(answerDialog);
        } else {
            // The view change's redraw draws the plot again.
            redrawGraphicView(2, false, false);
            pumpFor(20);
            ASSERT_EQ(DisplayMode, displaySurfacePlot);
        }
        char shotName[64];
        std::snprintf(shotName, sizeof shotName, "section-plot-outer-faces-%d", turn);
        const std::string shot = saveScreenshot(mainFrameWindow, shotName);
        const Picture picture = Picture::of(ViewCanvas.dc);
        auto channels = [](ColorRef colour, int* lo, int* hi) {
            const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
            *lo = std::min({r, g, b}), *hi = std::max({r, g, b});
        };
        // Lit grey: the three channels together, neither the white background nor the pen.
        auto grey = [&](ColorRef colour) {
            int lo, hi;
            channels(colour, &lo, &hi);
            return hi - lo <= 12 && lo > 40 && hi < 250;
        };
        // A band colour, lit or in the shade of a face seen from behind.
        auto coloured = [&](ColorRef colour) {
            int lo, hi;
            channels(colour, &lo, &hi);
            return hi - lo > 30;
        };
        auto pixelAt = [&](const double p[3]) {
            int32_t w[2];
            projectPointToWindow(p, w);
            return picture.at(w[0], w[1]);
        };
        setClipPlaneFrame();
        const double beyond[3] = {c + 1.0, 0, 0};
        double q[3];
        transformPointToClipPlaneFrame(beyond, q);
        const double removedStep = (toolState[wordClipSide] < 0 ? -1.0 : 1.0) * q[2] > 0 ? 1.0 : -1.0;

        // The near bar's side that faces the viewer most, sampled on a grid each side of the
        // plane; a sample counts as grey when most of its 3 x 3 pixels are (the kept faces'
        // edges cross them). On the removed side a sample is left out where the far bar's kept
        // part lies behind it.
        const double toViewer[3] = {ViewState.orientation[0][2], ViewState.orientation[1][2], ViewState.orientation[2][2]};
        const double away[3] = {-toViewer[0], -toViewer[1], -toViewer[2]};
        const int axis = toViewer[1] * toViewer[1] > toViewer[2] * toViewer[2] ? 1 : 2;
        const int across = 3 - axis;
        const double onFace = toViewer[axis] > 0 ? 1.0 : 0.0;
        auto greyAround = [&](const double p[3]) {
            int32_t w[2];
            projectPointToWindow(p, w);
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) count += grey(picture.at(w[0] + dx, w[1] + dy));
            return count >= 5;
        };
        // Each bar's kept part as a box; a removed sample is left out where either lies on its line of sight.
        double keptLow[2][3], keptHigh[2][3];
        for (int b = 0; b < 2; ++b) {
            for (int k = 0; k < 3; ++k)
                keptLow[b][k] = origins[(size_t)b][(size_t)k], keptHigh[b][k] = origins[(size_t)b][(size_t)k] + (k == 0 ? length : 1.0);
            if (removedStep < 0) keptLow[b][0] = std::max(keptLow[b][0], c);
            else keptHigh[b][0] = std::min(keptHigh[b][0], c);
        }
        auto seenClear = [&](const double p[3]) {
            for (int b = 0; b < 2; ++b)
                if (rayMeetsBox(p, away, keptLow[b], keptHigh[b]) || rayMeetsBox(p, toViewer, keptLow[b], keptHigh[b])) return false;
            return true;
        };
        // Within the bars, short of where the lifted cuts may stand in front of them.
        int keptGrey = 0, keptCount = 0, removedChecked = 0;
        for (double d = 0.3; d < 1.85; d += 0.3)
            for (double t : {0.25, 0.5, 0.75}) {
                double kept[3];
                kept[0] = c - removedStep * d;
                kept[axis] = origins[0][(size_t)axis] + onFace;
                kept[across] = origins[0][(size_t)across] + t;
                ++keptCount;
                keptGrey += greyAround(kept);
                for (int b = 0; b < 2; ++b) {
                    double removed[3];
                    removed[0] = c + removedStep * d;
                    removed[axis] = origins[(size_t)b][(size_t)axis] + onFace;
                    removed[across] = origins[(size_t)b][(size_t)across] + t;
                    if (!seenClear(removed)) continue;
                    ++removedChecked;
                    int32_t w[2];
                    projectPointToWindow(removed, w);
                    EXPECT_FALSE(greyAround(removed)) << "removed side of bar " << b << " at " << d << ", " << t << ": pixel "
                                                      << w[0] << " " << w[1] << " " << shot;
                }
            }
        EXPECT_GE(keptGrey, keptCount * 8 / 10) << "of " << keptCount << " kept samples " << shot;
        EXPECT_GE(removedChecked, 6);

        // The lift by hand: the side, and each bar's rise m u.
        const double* n = PlaneFrame[2];
        double towardRight = 0;
        for (int j = 0; j < 3; ++j) towardRight += n[j] * ViewState.orientation[j][0];
        const double sign = towardRight > 0 ? 1.0 : -1.0;
        const double u[2] = {delta * (c - origins[0][0]) / length, delta * (c - origins[1][0]) / length};
        double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
        for (int b = 0; b < 2; ++b)
            for (int corner = 0; corner < 4; ++corner) {
                const double p[3] = {c, origins[(size_t)b][1] + (corner & 1), origins[(size_t)b][2] + (corner >> 1)};
                double f[3];
                transformPointToClipPlaneFrame(p, f);
                for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], f[k]), high[k] = std::max(high[k], f[k]);
            }
        const double m = std::max(high[0] - low[0], high[1] - low[1]) / std::fabs(u[0] - u[1]) * 0.5;
        // n against the removed side: +1 when n points into it.
        double step[3];
        for (int j = 0; j < 3; ++j) step[j] = beyond[j] - ClippingPlane.point[j];
        const double intoRemoved = (n[0] * step[0] + n[1] * step[1] + n[2] * step[2]) * removedStep > 0 ? 1.0 : -1.0;
        const bool liftedBeyond = sign * intoRemoved > 0;
        for (int b = 0; b < 2; ++b) {
            SCOPED_TRACE(b);
            // The square's middle at the rise's distance on the removed side.
            double middle[3] = {c, origins[(size_t)b][1] + 0.5, origins[(size_t)b][2] + 0.5};
            for (int j = 0; j < 3; ++j) middle[j] += intoRemoved * m * u[b] * n[j];
            ASSERT_GT(m * u[b], 1.0) << "clear of the cut";
            int32_t w[2];
            projectPointToWindow(middle, w);
            if (picture.at(w[0], w[1]) == invalidColor) continue;
            ++liftedEachWay[sign > 0 ? 1 : 0];
            EXPECT_EQ(coloured(pixelAt(middle)), liftedBeyond)
                << std::hex << pixelAt(middle) << (liftedBeyond ? " lifted here" : " lifted into the kept bar") << " " << shot;
        }
    }
    EXPECT_GT(liftedEachWay[0], 0) << "a view whose right the normal points away from";
    EXPECT_GT(liftedEachWay[1], 0) << "a view whose right the normal points to";
}

// "Show Surrounding Cube" ticked in the Contour Display dialog (which ticks "Show Clip
// Plane/Cross Plane" with it) frames the section plot of the bars cut at the middle of
// their box: the box's edges in blue (the nine away from the corner farthest from the
// viewer drawn over the plot) and the plane's quadrilateral x = c in red over everything,
// each edge's middle where the box of the bars' own extents projects. While the clipping
// tool is current it draws them on the window and the plot's image has neither; "Show Clip
// Plane/Cross Plane" taken off takes both away.
TEST_F(SolidContours, TheSectionPlotShowsTheSurroundingBoxAndThePlaneOutlineWhenAsked) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("section-plot-box-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ContourSettings.showSectionPlanes = ContourSettings.showSurroundingCube = 0;
    saveContourOptions();
    static int16_t frameCheck;
    script.display = [](WindowRef dialog) {
        static uint8_t before;
        before = ContourSettings.showSectionPlanes;
        clickDialogButton(getDialogItem(dialog, frameCheck));
        pumpUntil([] { return ContourSettings.showSectionPlanes != before; }, 5000);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    auto plot = [](const char* shot) {
        setModalDialogObserver(answerDisplacementSurfacePlot);
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Surface Plot..."));
        EXPECT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000)) << "the plot is shown";
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        setModalDialogObserver(answerDialog);
        saveScreenshot(mainFrameWindow, shot);
        return Picture::of(ViewCanvas.dc);
    };
    auto leaveTool = [] {
        ASSERT_TRUE(chooseToolByClick(toolSelectNode));
        pumpFor(30);
        ASSERT_NE(toolState[wordCurrentTool], toolClippingPlane);
    };
    // Both switches off: neither.
    ASSERT_NO_FATAL_FAILURE(leaveTool());
    Picture bare = plot("section-plot-box-off");
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    frameCheck = 33;
    contour(21, "section-plot-box-contour");
    ASSERT_EQ(ContourSettings.showSurroundingCube, 1);
    ASSERT_EQ(ContourSettings.showSectionPlanes, 1);
    // With the tool current the tool draws both on the window; the plot draws them once it is left.
    Picture underTool = plot("section-plot-box-under-tool");
    ASSERT_NO_FATAL_FAILURE(leaveTool());
    Picture framed = plot("section-plot-box");

    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        low[k] = std::min(origins[0][(size_t)k], origins[1][(size_t)k]);
        high[k] = std::max(origins[0][(size_t)k], origins[1][(size_t)k]) + (k == 0 ? length : 1.0);
    }
    auto corner = [&](int c) { return std::array<double, 3>{c & 1 ? high[0] : low[0], c & 2 ? high[1] : low[1], c & 4 ? high[2] : low[2]}; };
    int farthest = 0;
    double farDepth = 1e300;
    for (int c = 0; c < 8; ++c) {
        std::array<double, 3> p = corner(c);
        double depth = 0;
        for (int i = 0; i < 3; ++i) depth += ViewState.scaledView[i][2] * p[(size_t)i];
        if (depth < farDepth) farDepth = depth, farthest = c;
    }
    std::vector<FrameEdge> frontEdges, planeEdges;
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k) {
            int d = c | (1 << k);
            if (d != c && c != farthest && d != farthest) frontEdges.push_back({corner(c), corner(d)});
        }
    ASSERT_EQ(frontEdges.size(), 9u);
    const double x = (low[0] + high[0]) / 2;
    EXPECT_NEAR(ClippingPlane.point[0], x, 1e-9);
    const double ring[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int c = 0; c < 4; ++c)
        planeEdges.push_back({{x, ring[c][0] ? high[1] : low[1], ring[c][1] ? high[2] : low[2]},
                              {x, ring[c + 1][0] ? high[1] : low[1], ring[c + 1][1] ? high[2] : low[2]}});
    const ColorRef blue = stockPenColor(penBlue1), red = stockPenColor(penRed1);
    // How many edges' middles inside the picture are within a pixel of the colour.
    auto middles = [](const Picture& p, const std::vector<FrameEdge>& edges, ColorRef colour, int32_t* inside) {
        int32_t hits = 0;
        *inside = 0;
        for (const FrameEdge& e : edges) {
            double w[2][2];
            windowEndsOf(e, w);
            int32_t px = (int32_t)std::lround((w[0][0] + w[1][0]) / 2), py = (int32_t)std::lround((w[0][1] + w[1][1]) / 2);
            if (px < 2 || py < 2 || px >= p.width() - 2 || py >= p.height() - 2) continue;
            ++*inside;
            bool seen = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) seen = seen || p.at(px + dx, py + dy) == colour;
            hits += seen;
        }
        return hits;
    };
    int32_t boxInside = 0, planeInside = 0;
    const int32_t boxHits = middles(framed, frontEdges, blue, &boxInside);
    const int32_t planeHits = middles(framed, planeEdges, red, &planeInside);
    EXPECT_EQ(boxHits, boxInside);
    EXPECT_EQ(planeHits, planeInside);
    EXPECT_GE(boxInside, 5);
    EXPECT_GE(planeInside, 3);
    EXPECT_EQ(middles(underTool, frontEdges, blue, &boxInside), 0);
    EXPECT_EQ(middles(underTool, planeEdges, red, &planeInside), 0);

    EXPECT_EQ(middles(bare, frontEdges, blue, &boxInside), 0);
    EXPECT_EQ(middles(bare, planeEdges, red, &planeInside), 0);
}

// The order that once hung: the clipping tool taken and left, a section plot, then the
// Contour Display dialog with "Clipping Plane" as the object and "Show Clip Plane/Cross
// Plane" ticked. O.K. draws the cut of the bars at the middle of their box and, over it, the
// plane's quadrilateral x = c in red: every side's middle inside the picture is red, where
// the box of the bars' own extents projects. Ticked off again, no side is red.
TEST_F(SolidContours, ThePlaneOutlineTickedAfterTheClippingToolIsLeftIsDrawnOverTheCut) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("plane-outline-after-tool-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
    ASSERT_NE(toolState[wordCurrentTool], toolClippingPlane);
    ContourSettings.showSectionPlanes = ContourSettings.showSurroundingCube = 0;
    saveContourOptions();
    setModalDialogObserver(answerDisplacementSurfacePlot);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Surface Plot..."));
        ASSERT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000));
    }
    setModalDialogObserver(answerDialog);
    static uint8_t wanted;
    script.display = [](WindowRef dialog) {
        WindowRef objects = getDialogItem(dialog, 5);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(objects); ++i) {
            getControlString(objects, i, text, sizeof text);
            if (std::strcmp(text, "Clipping Plane") != 0) continue;
            setControlSelection(objects, i);
            sendMessage(dialog, msgCommand, (uintptr_t)5 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)objects);
        }
        EXPECT_EQ(ContourSettings.contourObject, 2);
        clickDialogButton(getDialogItem(dialog, 32));
        EXPECT_TRUE(pumpUntil([] { return ContourSettings.showSectionPlanes == wanted; }, 5000));
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    wanted = 1;
    Picture outlined = contour(21, "plane-outline-after-tool");
    ASSERT_EQ(ContourSettings.showSectionPlanes, 1);
    ASSERT_TRUE(clipPlaneCutsContour());
    wanted = 0;
    Picture bare = contour(21, "plane-outline-after-tool-off");

    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        low[k] = std::min(origins[0][(size_t)k], origins[1][(size_t)k]);
        high[k] = std::max(origins[0][(size_t)k], origins[1][(size_t)k]) + (k == 0 ? length : 1.0);
    }
    const double x = (low[0] + high[0]) / 2;
    EXPECT_NEAR(ClippingPlane.point[0], x, 1e-9);
    const double ring[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const ColorRef red = stockPenColor(penRed1);
    auto redMiddles = [&](const Picture& p, int32_t* inside) {
        int32_t hits = 0;
        *inside = 0;
        for (int c = 0; c < 4; ++c) {
            FrameEdge e{{x, ring[c][0] ? high[1] : low[1], ring[c][1] ? high[2] : low[2]},
                        {x, ring[c + 1][0] ? high[1] : low[1], ring[c + 1][1] ? high[2] : low[2]}};
            double w[2][2];
            windowEndsOf(e, w);
            int32_t px = (int32_t)std::lround((w[0][0] + w[1][0]) / 2), py = (int32_t)std::lround((w[0][1] + w[1][1]) / 2);
            if (px < 2 || py < 2 || px >= p.width() - 2 || py >= p.height() - 2) continue;
            ++*inside;
            hits += p.near(px, py, 1, red);
        }
        return hits;
    };
    int32_t inside = 0;
    EXPECT_EQ(redMiddles(outlined, &inside), inside);
    EXPECT_GE(inside, 3);
    EXPECT_EQ(redMiddles(bare, &inside), 0);
}

// The section diagram of the plane normal to X across both bars, turned and mirrored by
// its buttons: a quarter turn right takes every point's place from the first one (x, y)
// to (y, -x) at the picture's new fit, a turn left takes it back, four turns give the same
// picture, "Mirror X" and "Mirror Y" flip one axis each. Labels: without "Curve normal"
// every point's value; with it and a crease angle of 120 degrees each bar's cut (the same
// value all round) is one closed chain with its one or two extremes labelled; at the
// default 30 degrees the square corners open the chains, whose ends are all labelled.
// The segments link in chain order: at 30 degrees every chain runs to an open end and none
// is marked closed; at 120 degrees every segment is marked closed and the links make two
// loops, one round each bar.
TEST_F(SolidContours, TheSectionDiagramTurnsMirrorsAndLabelsTheExtremesOfItsChains) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("section-turns-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    contour(21, "section-turns-contour");
    ASSERT_NO_FATAL_FAILURE(openSectionPlot());
    WindowRef window = sectionDiagramWindow;
    ASSERT_GT(sectionDiagramSegmentCount(), 0);
    auto places = [] {
        std::vector<std::array<double, 2>> out;
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
            const SectionDiagramPoint& p = sectionDiagramPoints()[i];
            out.push_back({(double)(p.base[0] - sectionDiagramPoints()[0].base[0]),
                           (double)(p.base[1] - sectionDiagramPoints()[0].base[1])});
        }
        return out;
    };
    auto samePicture = [](const Picture& a, const Picture& b) {
        int32_t differing = 0;
        for (int32_t y = 0; y < a.height(); ++y)
            for (int32_t x = 0; x < a.width(); ++x) differing += a.at(x, y) != b.at(x, y);
        return differing;
    };
    const Picture start = Picture::of(sectionDiagramImageDc());
    const auto before = places();
    const double fitted = diagramPixelScale;
    struct Turn {
        int16_t item;
        const char* shot;
        double xx, xy, yx, yy;   // new (x, y) = (xx x + xy y, yx x + yy y) at the new fit
    };
    const Turn turns[] = {
        {8, "section-turns-right", 0, 1, -1, 0},
        {5, "section-turns-mirror-x", -1, 0, 0, 1},
        {6, "section-turns-mirror-y", 1, 0, 0, -1},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.shot);
        ASSERT_TRUE(clickDialogItem(window, t.item));
        pumpFor(30);
        saveScreenshot(window, t.shot);
        const auto after = places();
        ASSERT_EQ(after.size(), before.size());
        const double ratio = diagramPixelScale / fitted;
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i][0], ratio * (t.xx * before[i][0] + t.xy * before[i][1]), 2.0 + 2.0 * ratio) << i;
            EXPECT_NEAR(after[i][1], ratio * (t.yx * before[i][0] + t.yy * before[i][1]), 2.0 + 2.0 * ratio) << i;
        }
        // Undone by its opposite: the picture as it was.
        ASSERT_TRUE(clickDialogItem(window, t.item == 8 ? 7 : t.item));
        pumpFor(30);
        EXPECT_EQ(samePicture(Picture::of(sectionDiagramImageDc()), start), 0);
    }
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(clickDialogItem(window, 8));
        pumpFor(20);
    }
    EXPECT_EQ(SectionDiagramSettings.orientation, 0);
    EXPECT_EQ(samePicture(Picture::of(sectionDiagramImageDc()), start), 0) << "four quarter turns";

    auto labelled = [] {
        int32_t n = 0;
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) n += sectionDiagramPoints()[i].labelShown;
        return n;
    };
    auto openEnds = [] {
        int32_t n = 0;
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) n += sectionDiagramPoints()[i].useCount == 1;
        return n;
    };
    ASSERT_TRUE(clickDialogItem(window, 12));   // Display value
    pumpFor(30);
    EXPECT_GE(openEnds(), 16) << "two sides open at each of the 8 corners";
    // Each chain's links, walked from every segment: an open chain ends at -1 on a segment
    // with an open end, a closed one comes back to where the walk began.
    auto walkChains = [](bool closed) -> int32_t {
        const int32_t n = sectionDiagramSegmentCount();
        const SectionDiagramSegment* segments = sectionDiagramSegments();
        std::vector<int32_t> looped(n, 0);
        int32_t loops = 0;
        for (int32_t s = 0; s < n; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(segments[s].closedChain, closed ? 1 : 0);
            int32_t at = s, steps = 0;
            while (segments[at].next >= 0 && segments[at].next != s && steps <= n) at = segments[at].next, ++steps;
            if (steps > n) {
                ADD_FAILURE() << "a link loops without passing its start";
                return -1;
            }
            if (closed) {
                EXPECT_EQ(segments[at].next, s);
                if (segments[at].next != s) return -1;
                if (!looped[s]) {
                    ++loops;
                    for (int32_t k = s, m = 0; m <= steps; k = segments[k].next, ++m) looped[k] = 1;
                }
            } else {
                EXPECT_EQ(segments[at].next, -1);
                const SectionDiagramPoint* points = sectionDiagramPoints();
                EXPECT_TRUE(points[segments[at].ends[0]].useCount == 1 || points[segments[at].ends[1]].useCount == 1);
            }
        }
        return loops;
    };
    walkChains(false);
    for (int32_t i = 0; i < sectionDiagramPointCount(); ++i)
        if (sectionDiagramPoints()[i].useCount == 1) EXPECT_EQ(sectionDiagramPoints()[i].labelShown, 1) << i;
    ASSERT_TRUE(typeIntoDialogItem(window, 15, "120"));
    ASSERT_TRUE(pumpUntil([] { return SectionDiagramSettings.creaseAngle == 120.0; }, 3000));
    pumpFor(30);
    saveScreenshot(window, "section-turns-chains");
    EXPECT_EQ(openEnds(), 0) << "each bar's cut one closed chain";
    EXPECT_EQ(walkChains(true), 2) << "one loop round each bar";
    EXPECT_GE(labelled(), 2);
    EXPECT_LE(labelled(), 4);
    // The black of the labels: the picture with "Display value" on less the one without.
    auto labelInk = [&] {
        const int32_t on = Picture::of(sectionDiagramImageDc()).countOf(rgbColor(0, 0, 0));
        EXPECT_TRUE(clickDialogItem(window, 12));
        pumpFor(30);
        const int32_t off = Picture::of(sectionDiagramImageDc()).countOf(rgbColor(0, 0, 0));
        EXPECT_TRUE(clickDialogItem(window, 12));
        pumpFor(30);
        return on - off;
    };
    const int32_t chainLabels = labelled(), chainInk = labelInk();
    ASSERT_TRUE(clickDialogItem(window, 13));   // Curve normal
    pumpFor(30);
    EXPECT_EQ(SectionDiagramSettings.curveNormal, 0);
    saveScreenshot(window, "section-turns-every-label");
    EXPECT_EQ(labelled(), sectionDiagramPointCount());
    const double inkPerLabel = (double)labelInk() / sectionDiagramPointCount();
    EXPECT_GT(chainInk, 0);
    EXPECT_LE(chainInk, 1.5 * chainLabels * inkPerLabel) << "only the chains' extremes written";
    sendMessage(window, msgClose, 0, 0);
    pumpFor(20);
    initSectionDiagramSettings();
}

// The section diagram's labels, combos and drawing in the view. "Display on screen" (on when
// the window opens) lays the filled diagram into the view in the plane: the middle of the
// offset beside each side of the near bar's cut, at u x 0.2 size / delta model lengths out
// from the side, shows the fill on the view, and switching it off leaves the contour there.
// A click on a label picks it (written in the pick blue), Shift with a click takes it off
// again, a band dragged downward picks the labels wholly inside it and one dragged upward
// those with a corner inside; "Hide Labels" and Backspace take the picked labels away, and
// "Display value" switched off and on brings them back. The scale step "2" doubles every
// offset; the font size "12" (Arial 18) writes larger labels than "9" (Arial 13).
TEST_F(SolidContours, TheSectionDiagramPicksAndHidesItsLabelsStepsItsScaleAndLiesInTheView) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("section-labels-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    const double c = ClippingPlane.point[0];
    contour(21, "section-labels-contour");
    ASSERT_NO_FATAL_FAILURE(openSectionPlot());
    WindowRef window = sectionDiagramWindow;
    WindowRef canvas = getDialogItem(window, 100);
    ASSERT_GT(sectionDiagramSegmentCount(), 0);
    EXPECT_EQ(SectionDiagramSettings.onScreen, 1);
    saveScreenshot(mainFrameWindow, "section-labels-on-view");

    double low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int m = 0; m < 3; ++m)
            low[m] = std::min(low[m], modelTables.nodeTable[i]->coordinates[m]),
            high[m] = std::max(high[m], modelTables.nodeTable[i]->coordinates[m]);
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    const double nearU = delta * (c - origins[0][0]) / length, farU = delta * (c - origins[1][0]) / length;
    const ColorRef fill = rgbColor(235, 235, 235);
    // The middle of each offset beside the near bar's sides, on the view window.
    std::vector<PixelPoint> middles;
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    const double sides[4][2][3] = {{{c, 0.5, 0}, {0, 0, -1}}, {{c, 0.5, 1}, {0, 0, 1}},
                                   {{c, 0, 0.5}, {0, -1, 0}}, {{c, 1, 0.5}, {0, 1, 0}}};
    const double offset = std::fabs(nearU) * 0.2 * size / delta;
    for (const auto& side : sides) {
        double p[3];
        for (int m = 0; m < 3; ++m) p[m] = side[0][m] + side[1][m] * offset / 2;
        int32_t w[2];
        projectPointToWindow(p, w);
        if (w[0] > 3 && w[1] > 3 && w[0] < client.right - 3 && w[1] < client.bottom - 3) middles.push_back({w[0], w[1]});
    }
    ASSERT_GE(middles.size(), 2u);
    auto filledOnView = [&] {
        DcRef previous;
        getCurrentDrawingDc(&previous);
        DcRef dc = acquireWindowDc(currentViewWindow);
        int32_t n = 0;
        for (const PixelPoint& p : middles) n += getPixelColor(dc, p.x, p.y) == fill;
        releaseWindowDc();
        setCurrentDrawingDc(previous);
        return n;
    };
    EXPECT_EQ(filledOnView(), (int32_t)middles.size());
    ASSERT_TRUE(clickDialogItem(window, 14));   // Display on screen
    pumpFor(60);
    EXPECT_EQ(SectionDiagramSettings.onScreen, 0);
    saveScreenshot(mainFrameWindow, "section-labels-off-view");
    EXPECT_EQ(filledOnView(), 0);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(60);
    EXPECT_EQ(filledOnView(), (int32_t)middles.size());

    // The scale step "2": every offset twice u x 0.2 size / delta model lengths.
    ASSERT_TRUE(chooseComboEntryByKeys(window, 23, "2"));
    ASSERT_TRUE(pumpUntil([] { return DisplayScaleFactors.sectionStepFactor == 2.0; }, 3000));
    pumpFor(20);
    for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
        const SectionDiagramPoint& p = sectionDiagramPoints()[i];
        EXPECT_TRUE(std::fabs(p.value - nearU) < 1e-9 * delta || std::fabs(p.value - farU) < 1e-9 * delta) << i;
        const double expected = std::fabs(p.value) * 0.2 * size / delta * 2.0 * diagramPixelScale *
                                std::hypot(p.direction[0], p.direction[1]);
        EXPECT_NEAR(std::hypot(p.tip[0] - p.base[0], p.tip[1] - p.base[1]), expected, 3.0) << i;
    }
    ASSERT_TRUE(chooseComboEntryByKeys(window, 23, "1"));
    ASSERT_TRUE(pumpUntil([] { return DisplayScaleFactors.sectionStepFactor == 1.0; }, 3000));

    // Every point labelled, so that the labels spread round both cuts.
    ASSERT_TRUE(clickDialogItem(window, 13));   // Curve normal off
    ASSERT_TRUE(clickDialogItem(window, 12));   // Display value
    pumpFor(30);
    ASSERT_EQ(SectionDiagramSettings.showValues, 1);
    auto shownCount = [] {
        int32_t n = 0;
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) n += sectionDiagramPoints()[i].labelShown;
        return n;
    };
    auto selected = [] {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i)
            if (sectionDiagramPoints()[i].labelSelected) out.push_back(i);
        return out;
    };
    // The first shown label whose box holds the point.
    auto labelAt = [](int32_t x, int32_t y) {
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
            const PixelRect b = sectionDiagramLabelBox(i);
            if (sectionDiagramPoints()[i].labelShown && x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return i;
        }
        return -1;
    };
    const int32_t all = shownCount();
    ASSERT_EQ(all, sectionDiagramPointCount());
    PixelRect area;
    getClientRect(canvas, &area);
    int32_t target = -1;
    PixelPoint at{0, 0};
    for (int32_t i = 0; i < sectionDiagramPointCount() && target < 0; ++i) {
        const PixelRect b = sectionDiagramLabelBox(i);
        at = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
        if (at.x > 2 && at.y > 2 && at.x < area.right - 2 && at.y < area.bottom - 2) target = labelAt(at.x, at.y);
    }
    ASSERT_GE(target, 0);
    simulateClick(canvas, at.x, at.y);
    pumpFor(30);
    saveScreenshot(window, "section-labels-picked");
    EXPECT_EQ(selected(), std::vector<int32_t>{target});
    EXPECT_GT(pickBluePixels(Picture::of(sectionDiagramImageDc())), 10);
    simulateClick(canvas, at.x, at.y, simulatedLeft, simulatedShift);
    pumpFor(30);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(pickBluePixels(Picture::of(sectionDiagramImageDc())), 0);

    // Bands: from a to b, the labels the rule takes.
    auto band = [&](PixelPoint a, PixelPoint b) {
        simulateMousePress(canvas, a.x, a.y);
        pumpFor(10);
        for (int step = 1; step <= 4; ++step) {
            simulateMouseMove(canvas, a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4, simulatedLeft);
            pumpFor(10);
        }
        simulateMouseRelease(canvas, b.x, b.y);
        pumpFor(30);
        const PixelRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        auto inside = [&](int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
        std::vector<int32_t> expected;
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
            const PixelRect box = sectionDiagramLabelBox(i);
            const bool tl = inside(box.left, box.top), br = inside(box.right, box.bottom);
            if (b.y >= a.y ? tl && br : tl || br) expected.push_back(i);
        }
        return expected;
    };
    const PixelPoint middle{area.right / 2, area.bottom / 2};
    std::vector<int32_t> expected = band({middle.x - 60, 2}, {area.right - 3, area.bottom - 3});
    saveScreenshot(window, "section-labels-band-down");
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(selected(), expected);
    expected = band({area.right - 3, middle.y + 10}, {middle.x - 40, 2});
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(selected(), expected);
    const std::vector<int32_t> hidden = expected;
    ASSERT_TRUE(clickDialogItem(window, 10));   // Hide Labels
    pumpFor(30);
    saveScreenshot(window, "section-labels-hidden");
    EXPECT_EQ(shownCount(), all - (int32_t)hidden.size());
    for (int32_t i : hidden) EXPECT_EQ(sectionDiagramPoints()[i].labelShown, 0) << i;
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(pickBluePixels(Picture::of(sectionDiagramImageDc())), 0);
    // Backspace with the window's button focused hides the picked one.
    int32_t second = -1;
    for (int32_t i = 0; i < sectionDiagramPointCount() && second < 0; ++i) {
        if (!sectionDiagramPoints()[i].labelShown) continue;
        const PixelRect b = sectionDiagramLabelBox(i);
        at = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
        if (at.x > 2 && at.y > 2 && at.x < area.right - 2 && at.y < area.bottom - 2) second = labelAt(at.x, at.y);
    }
    ASSERT_GE(second, 0);
    simulateClick(canvas, at.x, at.y);
    pumpFor(30);
    ASSERT_EQ(selected(), std::vector<int32_t>{second});
    activateWindowForInput(window);
    simulateKey(vkBackspace);
    pumpFor(30);
    EXPECT_EQ(sectionDiagramPoints()[second].labelShown, 0);
    EXPECT_EQ(shownCount(), all - (int32_t)hidden.size() - 1);
    // "Display value" off and on: every label back.
    ASSERT_TRUE(clickDialogItem(window, 12));
    ASSERT_TRUE(clickDialogItem(window, 12));
    pumpFor(30);
    EXPECT_EQ(shownCount(), all);

    // The labels' ink, at font size "9" and at "12".
    auto labelInk = [&] {
        const int32_t on = darkPixels(Picture::of(sectionDiagramImageDc()));
        EXPECT_TRUE(clickDialogItem(window, 12));
        pumpFor(30);
        const int32_t off = darkPixels(Picture::of(sectionDiagramImageDc()));
        EXPECT_TRUE(clickDialogItem(window, 12));
        pumpFor(30);
        return on - off;
    };
    const int32_t small = labelInk();
    ASSERT_TRUE(chooseComboEntryByKeys(window, 16, "12"));
    ASSERT_TRUE(pumpUntil([] { return SectionDiagramSettings.fontSize == 7; }, 3000));
    pumpFor(20);
    saveScreenshot(window, "section-labels-font-12");
    const int32_t large = labelInk();
    EXPECT_GT(small, 0);
    // The text 18 / 13 times as tall and as wide.
    EXPECT_GT(large, 1.25 * small) << small << " " << large;
    sendMessage(window, msgClose, 0, 0);
    pumpFor(20);
    EXPECT_EQ(sectionDiagramWindow, nullptr);
    initSectionDiagramSettings();
}

// The clipping tool in the contour display: "Normal to X" typed at x = 3.3 cuts both bars;
// the half toward the viewer goes, the near bar's cut is banded by u = delta x / 6 (band 5
// all over), and the kept half is drawn in the boundary style chosen from the Clipping
// menu: banded (u at x gives band x / 0.6), grey shades, translucent grey over the whole
// bar (the cut seen through it: half band, half grey), nothing, the element edges (those of
// the far bar behind the near one hidden), or only the folds and silhouette. In the mesh
// and outline styles the cut line lies on the near bar's sides at x = 3.3 (by hand); the
// removed half leaves the background. Samples are taken where no ray through them meets
// the far bar, software and OpenGL. Dragged inside its outline, the plane takes the cut
// with it.
TEST_F(SolidContours, TheClippingPlaneCutsTheContourAndDrawsTheKeptHalfInTheChosenBoundaryStyle) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("clip-style-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3"}));
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 3.3; }, 3000));
    ASSERT_EQ(ClippingPlane.normal[0], 1.0);
    const double c = 3.3;
    // The side toward the viewer goes: x > c when +x points at the viewer.
    const double removed = ViewState.orientation[0][2] > 0 ? 1.0 : -1.0;
    const double keptX = removed > 0 ? 2.5 : 4.5, edgeX = removed > 0 ? 2.0 : 5.0;
    double away[3];
    for (int m = 0; m < 3; ++m) away[m] = -ViewState.orientation[m][2];
    struct Point {
        std::array<double, 3> p;
        char role;   // 'k' kept side's middle, 'g' removed, 'e' element edge, 'l' cut line, 's' section
    };
    std::vector<Point> points;
    const double sides[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const auto& n : sides) {
        if (viewZ(n) < 0.2) continue;
        auto onSide = [&](double x, double s) {
            return std::array<double, 3>{x, n[1] != 0 ? (n[1] > 0 ? 1.0 : 0.0) : s, n[2] != 0 ? (n[2] > 0 ? 1.0 : 0.0) : s};
        };
        for (double s : {0.3, 0.7}) {
            points.push_back({onSide(keptX, s), 'k'});
            for (double off : {0.6, 1.2, 2.2}) points.push_back({onSide(c + removed * off, s), 'g'});
            points.push_back({onSide(edgeX, s), 'e'});
            points.push_back({onSide(c, s), 'l'});
        }
    }
    for (double s : {0.25, 0.5, 0.75})
        for (double t : {0.25, 0.5, 0.75}) points.push_back({{c, s, t}, 's'});
    // Off the section, nothing of the far bar behind the point, and the near bar's kept half
    // not behind a removed point either.
    const std::array<double, 3> keptOrigin = {removed > 0 ? 0.0 : c, 0, 0};
    auto clear = [&](const Point& q) {
        if (q.role == 's') return true;
        if (rayMeetsBar(q.p.data(), away, origins[1])) return false;
        if (q.role != 'g') return true;
        double lo[3] = {keptOrigin[0], 0, 0}, hi[3] = {removed > 0 ? c : length, 1, 1}, t0 = 1e-9, t1 = 1e30;
        for (int m = 0; m < 3; ++m) {
            if (std::fabs(away[m]) < 1e-12) continue;
            double a = (lo[m] - q.p[(size_t)m]) / away[m], b = (hi[m] - q.p[(size_t)m]) / away[m];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        return !(t0 < t1);
    };
    points.erase(std::remove_if(points.begin(), points.end(), [&](const Point& q) { return !clear(q); }), points.end());
    auto count = [&](char role) { return std::count_if(points.begin(), points.end(), [role](const Point& q) { return q.role == role; }); };
    ASSERT_GE(count('k'), 2);
    ASSERT_GE(count('g'), 2);
    ASSERT_GE(count('l'), 2);
    ASSERT_GE(count('s'), 9);

    const ColorRef black = rgbColor(0, 0, 0);
    struct Style {
        const char* item;
        int16_t kind;
    };
    const Style styles[] = {{"Boundary: Contour", 4}, {"Boundary: Shading", 2}, {"Boundary: Transparancy", 3},
                            {"Boundary: None", 0},    {"Boundary: Mesh", 1},    {"Boundary: Outline", 11}};
    // Points of the far bar's element edges behind the near bar's kept half, away from every
    // edge of the near bar on the screen: the kept faces hide them in the mesh style.
    std::vector<std::array<double, 3>> hiddenEdges;
    {
        std::vector<std::array<std::array<double, 3>, 2>> nearEdges;
        for (int i = 0; i <= 6; ++i)
            for (int e = 0; e < 4; ++e) {
                const double ring[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
                nearEdges.push_back({{{(double)i, ring[e][0], ring[e][1]}, {(double)i, ring[e + 1][0], ring[e + 1][1]}}});
            }
        for (const auto& corner : {std::array<double, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}})
            nearEdges.push_back({{{0, corner[0], corner[1]}, {length, corner[0], corner[1]}}});
        double toViewer[3];
        for (int m = 0; m < 3; ++m) toViewer[m] = -away[m];
        const std::array<double, 3>& o = origins[1];
        for (const auto& n : sides) {
            if (viewZ(n) < 0.2) continue;
            for (int i = 1; i < 6; ++i)
                for (double s : {0.2, 0.4, 0.6, 0.8}) {
                    std::array<double, 3> p = {o[0] + i, o[1] + (n[1] != 0 ? (n[1] > 0 ? 1.0 : 0.0) : s),
                                               o[2] + (n[2] != 0 ? (n[2] > 0 ? 1.0 : 0.0) : s)};
                    // On the kept side, behind the near bar's kept half.
                    if (-removed * (p[0] - c) < 0.05) continue;
                    double lo[3] = {removed > 0 ? 0.0 : c, 0, 0}, hi[3] = {removed > 0 ? c : length, 1, 1}, t0 = 1e-9, t1 = 1e30;
                    for (int m = 0; m < 3; ++m) {
                        if (std::fabs(toViewer[m]) < 1e-12) continue;
                        double u = (lo[m] - p[(size_t)m]) / toViewer[m], w = (hi[m] - p[(size_t)m]) / toViewer[m];
                        t0 = std::max(t0, std::min(u, w));
                        t1 = std::min(t1, std::max(u, w));
                    }
                    if (!(t0 < t1)) continue;
                    auto at = pixelOf(p.data());
                    bool nearOwn = false;
                    for (const auto& edge : nearEdges) {
                        auto e0 = pixelOf(edge[0].data()), e1 = pixelOf(edge[1].data());
                        const double a[2] = {(double)e0[0], (double)e0[1]}, b[2] = {(double)e1[0], (double)e1[1]};
                        nearOwn = nearOwn || distanceToSegment(at[0], at[1], a, b) < 3;
                    }
                    if (!nearOwn) hiddenEdges.push_back(p);
                }
        }
    }
    ASSERT_GE(hiddenEdges.size(), 3u);
    for (int gl = 0; gl < 2; ++gl) {
        if (gl == 1) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
        }
        Picture picture = contour(21, gl ? "clip-style-opengl-first" : "clip-style-first");
        ASSERT_EQ(displayedObjectScope, 2);
        const ColorRef background = picture.at(2, picture.height() / 2);
        for (const Style& style : styles) {
            SCOPED_TRACE(std::string(style.item) + (gl ? " OpenGL" : " software"));
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", style.item));
            pumpFor(50);
            ASSERT_EQ(clipBoundaryKind, style.kind);
            saveScreenshot(mainFrameWindow, (std::string("clip-style-") + std::to_string(style.kind) + (gl ? "-opengl" : "")).c_str());
            picture = Picture::of(ViewCanvas.dc);
            for (const Point& q : points) {
                auto at = pixelOf(q.p.data());
                // The XOR box and outline of the tool pass over some pixels.
                bool underOverlay = false;
                for (int16_t e = 0; e < 16; ++e) {
                    const double a[2] = {(double)sectionEdgeSegments[e][0][0], (double)sectionEdgeSegments[e][0][1]};
                    const double b[2] = {(double)sectionEdgeSegments[e][1][0], (double)sectionEdgeSegments[e][1][1]};
                    underOverlay = underOverlay || distanceToSegment(at[0], at[1], a, b) < 3;
                }
                if (underOverlay) continue;
                ColorRef colour = picture.at(at[0], at[1]);
                std::string where = std::string(1, q.role) + " at " + std::to_string(q.p[0]) + ", " +
                                    std::to_string(q.p[1]) + ", " + std::to_string(q.p[2]);
                int rgb[3] = {(int)(colour & 0xff), (int)((colour >> 8) & 0xff), (int)((colour >> 16) & 0xff)};
                auto grey = [&] { return rgb[0] == rgb[1] && rgb[1] == rgb[2] && colour != background; };
                if (q.role == 's' && style.kind == 3) {
                    // Half the band under half the grey of the translucent face in front.
                    ColorRef band = bandColour(5, 10);
                    int under[3] = {(int)(band & 0xff), (int)((band >> 8) & 0xff), (int)((band >> 16) & 0xff)};
                    int g0 = 2 * rgb[0] - under[0];
                    for (int j = 1; j < 3; ++j) EXPECT_NEAR(2 * rgb[j] - under[j], g0, 3) << where << " channel " << j;
                    EXPECT_NE(colour, band) << where;
                } else if (q.role == 's') {
                    EXPECT_TRUE(picture.near(at[0], at[1], 1, bandColour(5, 10))) << where;
                } else if (q.role == 'g') {
                    if (style.kind == 3) {
                        EXPECT_TRUE(grey()) << where << ": " << rgb[0] << " " << rgb[1] << " " << rgb[2];
                    } else {
                        EXPECT_EQ(colour, background) << where;
                    }
                } else if (q.role == 'k') {
                    if (style.kind == 3) {
                        EXPECT_TRUE(grey()) << where << ": " << rgb[0] << " " << rgb[1] << " " << rgb[2];
                    } else if (style.kind == 4) {
                        EXPECT_TRUE(picture.near(at[0], at[1], 1, bandColour((int16_t)std::floor(keptX / 0.6), 10))) << where;
                    } else if (style.kind == 2) {
                        EXPECT_TRUE(grey()) << where << ": " << rgb[0] << " " << rgb[1] << " " << rgb[2];
                    } else {
                        EXPECT_EQ(colour, background) << where;
                    }
                } else if (q.role == 'e') {
                    if (style.kind == 1) {
                        EXPECT_TRUE(picture.near(at[0], at[1], 1, black)) << where;
                    }
                    if (style.kind == 11 || style.kind == 0) {
                        EXPECT_FALSE(picture.near(at[0], at[1], 1, black)) << where;
                    }
                } else if (q.role == 'l') {
                    if (style.kind == 1 || style.kind == 11) {
                        EXPECT_TRUE(picture.near(at[0], at[1], 1, black)) << where;
                    }
                    if (style.kind == 0 || style.kind == 4) {
                        EXPECT_FALSE(picture.near(at[0], at[1], 1, black)) << where;
                    }
                }
            }
            if (style.kind == 1)
                for (const auto& p : hiddenEdges) {
                    auto at = pixelOf(p.data());
                    EXPECT_NE(picture.at(at[0], at[1]), black) << "hidden far edge at " << p[0] << ", " << p[1] << ", " << p[2];
                }
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Boundary: Contour"));
        pumpFor(30);
        if (gl == 1) break;
        // The polygon and z-buffer passes cut and band the contour boundary alike.
        for (int16_t radio : {20, 22}) {
            SCOPED_TRACE(radio);
            picture = contour(radio, radio == 20 ? "clip-style-4-polygon" : "clip-style-4-z-buffer");
            for (const Point& q : points) {
                auto at = pixelOf(q.p.data());
                if (q.role == 's') {
                    EXPECT_TRUE(picture.near(at[0], at[1], 1, bandColour(5, 10)));
                }
                if (q.role == 'g') {
                    EXPECT_EQ(picture.at(at[0], at[1]), background);
                }
                if (q.role == 'k') {
                    EXPECT_TRUE(picture.near(at[0], at[1], 1, bandColour((int16_t)std::floor(keptX / 0.6), 10)));
                }
            }
        }
        contour(21, "clip-style-4-quad-tree-again");
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_FALSE(isOpenGlDrawing());
    Picture picture = Picture::of(ViewCanvas.dc);
    const ColorRef background = picture.at(2, picture.height() / 2);

    // A drag inside the plane's outline moves it along x, deeper into the kept half; the
    // cut follows: the new section is banded by its own x and the bar between the two
    // places is taken away.
    int32_t centre[2] = {0, 0};
    for (const auto& corner : clipScreenCorners)
        for (int j = 0; j < 2; ++j) centre[j] += corner[j] / 4;
    const double low[3] = {0, 0.5, 0.5}, high[3] = {length, 0.5, 0.5};
    auto lowAt = pixelOf(low), highAt = pixelOf(high);
    const double ex = highAt[0] - lowAt[0], ey = highAt[1] - lowAt[1], screenLength = std::hypot(ex, ey);
    std::vector<PixelPoint> path;
    for (int i = 0; i <= 6; ++i) {
        double step = -removed * 0.25 * screenLength * i / 6;
        path.push_back(PixelPoint{centre[0] + (int32_t)std::lround(step * ex / screenLength),
                                  centre[1] + (int32_t)std::lround(step * ey / screenLength)});
    }
    dragInView(path);
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] != 3.3; }, 5000));
    pumpFor(100);
    const double moved = ClippingPlane.point[0];
    ASSERT_GT(-removed * (moved - c), 0.5) << moved;
    picture = Picture::of(ViewCanvas.dc);
    saveScreenshot(mainFrameWindow, "clip-style-4-dragged");
    const double band = moved / 0.6;
    if (std::fabs(band - std::round(band)) > 0.1)
        for (double s : {0.25, 0.5, 0.75})
            for (double t : {0.25, 0.5, 0.75}) {
                const double q[3] = {moved, s, t};
                auto at = pixelOf(q);
                EXPECT_TRUE(picture.near(at[0], at[1], 1, bandColour((int16_t)std::floor(band), 10))) << s << ", " << t;
            }
    int32_t between = 0;
    for (const auto& n : sides) {
        if (viewZ(n) < 0.2) continue;
        for (double s : {0.3, 0.7}) {
            Point q{{0.5 * (moved + c), n[1] != 0 ? (n[1] > 0 ? 1.0 : 0.0) : s, n[2] != 0 ? (n[2] > 0 ? 1.0 : 0.0) : s}, 'g'};
            // Nothing of the far bar or of the kept part behind it.
            double lo[3] = {removed > 0 ? 0.0 : moved, 0, 0}, hi[3] = {removed > 0 ? moved : length, 1, 1}, t0 = 1e-9, t1 = 1e30;
            for (int m = 0; m < 3; ++m) {
                if (std::fabs(away[m]) < 1e-12) continue;
                double u = (lo[m] - q.p[(size_t)m]) / away[m], w = (hi[m] - q.p[(size_t)m]) / away[m];
                t0 = std::max(t0, std::min(u, w));
                t1 = std::min(t1, std::max(u, w));
            }
            if (t0 < t1 || rayMeetsBar(q.p.data(), away, origins[1])) continue;
            ++between;
            auto at = pixelOf(q.p.data());
            EXPECT_EQ(picture.at(at[0], at[1]), background) << q.p[0] << ", " << q.p[1] << ", " << q.p[2];
        }
    }
    EXPECT_GT(between, 0);
}

// The cuts band by the range of the whole model, not of what they keep: with either plane
// at x = 3.3 the legend still runs from u = 0 at the held ends to u = delta at the pulled
// ones, its eleven levels delta i / 10, in software and OpenGL; the clipping plane's section
// (u = delta 3.3 / 6 there) lies in band 5 of that range.
TEST_F(SolidContours, TheContourCutsKeepTheLegendAndBandsOfTheWholeModel) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("cut-legend-names"));
    struct Case {
        const char* name;
        int16_t tool;
        const char* option;
        std::vector<const char*> typed;
        int16_t scope;
    };
    const Case cases[] = {{"clipping-plane", toolClippingPlane, "Normal to X", {"3.3"}, 2},
                          {"cross-planes", toolOrthogonalPlanes, "Reset Planes", {"3.3", "0.4", "0.6"}, 3}};
    const ContourScaleFrameRecord f = ContourScaleFrame;
    for (bool gl : {false, true}) {
        if (gl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
        }
        for (const Case& c : cases) {
            const std::string name = std::string("cut-legend-") + c.name + (gl ? "-opengl" : "-software");
            SCOPED_TRACE(name);
            ASSERT_TRUE(chooseToolOptionByClicks(c.tool, c.option));
            ASSERT_TRUE(typeIntoCoordinateBarFields(c.typed));
            if (c.scope == 2) {
                ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 3.3; }, 3000));
            } else {
                ASSERT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[0], 3.3);
            }
            // The legend read below is this drawing's.
            legendTextCount = 0;
            Picture picture = contour(21, name.c_str());
            ASSERT_EQ(displayedObjectScope, c.scope);
            EXPECT_NEAR(ContourLevels.valueMin, 0.0, 1e-9 * delta);
            EXPECT_NEAR(ContourLevels.valueMax, delta, 1e-9 * delta);
            char text[64];
            for (int16_t i = 0; i <= 10; ++i) {
                SCOPED_TRACE(i);
                const LegendText* level = legendTextAt(f.barRight + 4, scaleBandRects[i < 10 ? i : 9].top + (i < 10 ? 4 : 43));
                ASSERT_NE(level, nullptr);
                formatContourNumber(delta * (10 - i) / 10, text, sizeof text);
                EXPECT_STREQ(level->text, text);
            }
            if (c.scope == 2)
                for (double s : {0.3, 0.5, 0.7}) {
                    const double q[3] = {3.3, s, 1.0 - s};
                    auto at = pixelOf(q);
                    EXPECT_TRUE(picture.near(at[0], at[1], 1, bandColour(5, 10))) << s;
                }
            ASSERT_TRUE(chooseToolByClick(toolSelectNode));
            pumpFor(30);
        }
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
}

// The clipping plane y = 0.5 cuts the near bar along its length: with u = delta x / 6 the
// cut shows the ten bands side by side, band i where 0.6 i < x < 0.6 (i + 1), each
// boundary where u = delta i / 10, in software and in OpenGL (where the cut is the slices
// of the bricks' tetrahedra banded by the node values). "With Shading" lights the cut
// alike in both.
TEST_F(SolidContours, TheClippingPlaneAlongTheBarsBandsItsCutByTheValueAtEachPoint) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("slice-band-names"));
    auto sameColour = [](ColorRef a, ColorRef b, int32_t tolerance) {
        for (int k = 0; k < 3; ++k)
            if (std::abs((int32_t)((a >> (8 * k)) & 255) - (int32_t)((b >> (8 * k)) & 255)) > tolerance) return false;
        return true;
    };
    for (bool shading : {false, true}) {
        script.shadingOff = !shading;
        script.shadingOn = shading;
        std::vector<ColorRef> softwareCut;
        for (bool gl : {false, true}) {
            if (gl) {
                ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
                pumpFor(30);
                if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
            }
            const std::string name = std::string("slice-bands-") + (shading ? "lit-" : "") + (gl ? "opengl" : "software");
            SCOPED_TRACE(name);
            ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to Y"));
            ASSERT_TRUE(typeIntoCoordinateBarFields({"0.5"}));
            ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[1] == 0.5; }, 3000));
            Picture picture = contour(21, name.c_str());
            ASSERT_EQ(displayedObjectScope, 2);
            ASSERT_EQ(ContourSettings.withShading, shading ? 1 : 0);
            // A tenth of a band each side of a boundary lies at least 3 pixels from it.
            const double a[3] = {0.0, 0.5, 0.5}, b[3] = {0.06, 0.5, 0.5};
            auto pa = pixelOf(a), pb = pixelOf(b);
            ASSERT_GE(std::hypot(pb[0] - pa[0], pb[1] - pa[1]), 3.0);
            size_t at = 0;
            for (int16_t i = 0; i < 10; ++i) {
                SCOPED_TRACE(i);
                for (double z : {0.25, 0.5, 0.75}) {
                    const double centre[3] = {0.6 * i + 0.3, 0.5, z};
                    auto p = pixelOf(centre);
                    if (!shading) {
                        EXPECT_TRUE(picture.near(p[0], p[1], 1, bandColour(i, 10))) << "centre, z " << z;
                    } else if (!gl) {
                        softwareCut.push_back(picture.at(p[0], p[1]));
                        // Lit, the cut is no longer in the band's own colour.
                        EXPECT_FALSE(sameColour(softwareCut.back(), bandColour(i, 10), 3)) << "z " << z;
                    } else {
                        EXPECT_TRUE(sameColour(picture.at(p[0], p[1]), softwareCut[at], 3)) << "lit alike, z " << z;
                    }
                    ++at;
                }
                if (i == 0 || shading) continue;
                const double below[3] = {0.6 * i - 0.06, 0.5, 0.5}, above[3] = {0.6 * i + 0.06, 0.5, 0.5};
                auto lo = pixelOf(below), hi = pixelOf(above);
                EXPECT_TRUE(picture.near(lo[0], lo[1], 1, bandColour((int16_t)(i - 1), 10))) << "below the boundary";
                EXPECT_TRUE(picture.near(hi[0], hi[1], 1, bandColour(i, 10))) << "above the boundary";
            }
            ASSERT_TRUE(chooseToolByClick(toolSelectNode));
            pumpFor(30);
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        pumpFor(30);
    }
}

static void answerContourOrCustomPlane(WindowRef dialog, uint16_t number) {
    if (number == 508) answerCustomPlane(dialog, number);
    else answerDialog(dialog, number);
}

// Clipping > "Custom Plane..." with the points (3, 0, 0), (4, 1, 0) and (3, 0, 1) typed puts
// the plane x - y = 3 on a slant through the near bar, from (3, 0) to (4, 1). In OpenGL the
// cut is drawn from the section mesh of the cut bricks' tetrahedra, banded by the node
// values: with u = delta x / 6, at points of the plane inside the bar band floor(x / 0.6),
// and a tenth of a band each side of the boundary x = 3.6 the bands 5 and 6.
TEST_F(SolidContours, ACustomPlaneOnASlantBandsItsCutByTheValueAtEachPoint) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("slant-cut-names"));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    contour(21, "slant-cut-across");
    setModalDialogObserver(answerContourOrCustomPlane);
    customAnswer = CustomPlaneAnswer{{"3", "0", "0", "4", "1", "0", "3", "0", "1"}, itemOk, {}, false};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Custom Plane..."));
    pumpUntil([] { return customAnswer.opened; }, 5000);
    pumpFor(100);
    ASSERT_TRUE(customAnswer.opened);
    EXPECT_NEAR(std::fabs(ClippingPlane.normal[0]), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(ClippingPlane.normal[0] + ClippingPlane.normal[1], 0, 1e-12);
    EXPECT_NEAR(ClippingPlane.normal[2], 0, 1e-12);
    Picture picture = contour(21, "slant-cut-opengl");
    ASSERT_EQ(displayedObjectScope, 2);
    expectSlantCutBands(picture);
    setModalDialogObserver(answerDialog);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
}

// The bars as before with an embedded bar along the near bar's axis, y = z = 0.5.
class EmbeddedBarSolidContours : public SolidContours {
protected:
    void SetUp() override {
        embeddedBarInNearBar = true;
        SolidContours::SetUp();
    }
    void TearDown() override {
        SolidContours::TearDown();
        embeddedBarInNearBar = false;
    }
};

// The clipping plane normal to X at 3.3 and the orthogonal planes through (3.3, 0.4, 0.6)
// cut the contour of u = delta x / 6; the embedded bar goes over either cut, software and
// OpenGL, in its hosts' colours: at x = (k + 1/2) 0.6 band k's colour at the light factor
// 0.8, which no face of the unlit contour shows.
TEST_F(EmbeddedBarSolidContours, TheEmbeddedBarIsDrawnInItsHostsColoursOverTheClippingAndCrossPlaneCuts) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("embedded-cut-names"));
    ASSERT_EQ(embeddedBarCount, 1);
    ASSERT_GE(embeddedBars[0]->pieceCount, 6);
    auto expectBar = [&](const Picture& picture) {
        for (int k = 0; k < 10; ++k) {
            const double at[3] = {(k + 0.5) * 0.6, 0.5, 0.5};
            auto p = pixelOf(at);
            uint8_t band[3], dim[4];
            contourBandColour((int16_t)k, 10, band);
            shadeRgbColour(band, 0.8, dim);
            EXPECT_TRUE(picture.near(p[0], p[1], 1, rgbColor(dim[0], dim[1], dim[2]))) << "x " << at[0];
        }
    };
    struct Cut {
        const char* name;
        int16_t scope;
        std::function<void()> choose;
    };
    const Cut cuts[] = {
        {"clipping plane", 2,
         [] {
             ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
             ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3"}));
             ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 3.3; }, 3000));
         }},
        {"cross planes", 3,
         [] {
             ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
             ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3", "0.4", "0.6"}));
         }},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        ASSERT_NO_FATAL_FAILURE(cut.choose());
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "software" : "OpenGL");
            if (pass == 1) {
                ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
                pumpFor(30);
                ASSERT_TRUE(isOpenGlDrawing());
            }
            const std::string shot = std::string("embedded-cut-") + (cut.scope == 2 ? "clip" : "cross") +
                                     (pass == 0 ? "" : "-opengl");
            Picture picture = contour(21, shot.c_str());
            ASSERT_EQ(displayedObjectScope, cut.scope);
            expectBar(picture);
            if (pass == 0) continue;
            // A turn of the wheel redraws the OpenGL picture in the new scale (a cut of node
            // values is built again, its slices not being among the quick frame's faces);
            // the bar comes over it at its new place.
            ASSERT_NE(zoomOutOneNotchAtViewCentre(), 0.0) << "the wheel changed the scale";
            saveScreenshot(mainFrameWindow, (shot + "-zoomed").c_str());
            expectBar(Picture::of(ViewCanvas.dc));
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        pumpFor(30);
        ASSERT_TRUE(chooseToolByClick(toolSelectNode));
        pumpFor(30);
    }
}

// In the OpenGL view the clipping plane at 3.3, typed anew deeper into the kept half,
// redraws the cut where the plane now stands: its section banded floor(x / 0.6) there and
// the embedded bar over it in its hosts' colours at the light factor 0.8, both on the
// pixels the ordinary view gives them.
TEST_F(EmbeddedBarSolidContours, InTheOpenGlViewAMovedClippingPlaneRedrawsTheSectionAndTheBarWhereItNowStands) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("embedded-moved-cut-names"));
    ASSERT_EQ(embeddedBarCount, 1);
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3"}));
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 3.3; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
    Picture before = contour(21, "embedded-moved-cut-opengl-before");
    ASSERT_EQ(displayedObjectScope, 2);

    // The side toward the viewer goes: the new place keeps less of the bar.
    const double removed = ViewState.orientation[0][2] > 0 ? 1.0 : -1.0;
    static double c;
    c = removed > 0 ? 2.1 : 4.5;
    const char* typed = removed > 0 ? "2.1" : "4.5";
    ASSERT_TRUE(typeIntoCoordinateBarFields({typed}));
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == c; }, 3000));
    const int16_t sectionBand = (int16_t)std::floor(c / 0.6);
    std::vector<std::array<double, 3>> section;
    for (double s : {0.25, 0.75})
        for (double t : {0.25, 0.75}) section.push_back({c, s, t});
    // The redraw the new place brings, waited on at the first section point.
    {
        static std::array<int32_t, 2> at;
        static ColorRef want;
        at = pixelOf(section[0].data());
        want = bandColour(sectionBand, 10);
        ASSERT_TRUE(pumpUntil([] { return Picture::of(ViewCanvas.dc).near(at[0], at[1], 1, want); }, 5000))
            << "no section at " << c;
    }
    ASSERT_TRUE(isOpenGlDrawing());
    saveScreenshot(mainFrameWindow, "embedded-moved-cut-opengl");
    const Picture moved = Picture::of(ViewCanvas.dc);

    // The tool's XOR outline passes over some pixels.
    auto underOverlay = [](const std::array<int32_t, 2>& at) {
        for (int16_t e = 0; e < 16; ++e) {
            const double a[2] = {(double)sectionEdgeSegments[e][0][0], (double)sectionEdgeSegments[e][0][1]};
            const double b[2] = {(double)sectionEdgeSegments[e][1][0], (double)sectionEdgeSegments[e][1][1]};
            if (distanceToSegment(at[0], at[1], a, b) < 3) return true;
        }
        return false;
    };
    struct Sample {
        std::array<int32_t, 2> at;
        ColorRef colour;
        std::string where;
    };
    std::vector<Sample> samples;
    for (const auto& q : section) {
        auto at = pixelOf(q.data());
        if (!underOverlay(at)) samples.push_back({at, bandColour(sectionBand, 10), "section at " + std::to_string(q[1]) + ", " + std::to_string(q[2])});
    }
    for (int k = 0; k < 10; ++k) {
        const double q[3] = {(k + 0.5) * 0.6, 0.5, 0.5};
        uint8_t band[3], dim[4];
        contourBandColour((int16_t)k, 10, band);
        shadeRgbColour(band, 0.8, dim);
        auto at = pixelOf(q);
        if (!underOverlay(at)) samples.push_back({at, rgbColor(dim[0], dim[1], dim[2]), "bar at x " + std::to_string(q[0])});
    }
    ASSERT_GE(samples.size(), 12u);
    int32_t changed = 0;
    for (const Sample& s : samples) {
        EXPECT_TRUE(moved.near(s.at[0], s.at[1], 1, s.colour)) << "OpenGL " << s.where;
        changed += before.at(s.at[0], s.at[1]) != moved.at(s.at[0], s.at[1]);
    }
    EXPECT_GT(changed, 0) << "the OpenGL picture was not drawn anew";

    // The ordinary view of the same cut gives the same colours on the same pixels.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_FALSE(isOpenGlDrawing());
    const Picture ordinary = contour(21, "embedded-moved-cut-software");
    ASSERT_EQ(ClippingPlane.point[0], c);
    for (const Sample& s : samples) EXPECT_TRUE(ordinary.near(s.at[0], s.at[1], 1, s.colour)) << "software " << s.where;
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

// The checked positions of the "Parallel" menu in the menu bar.
std::vector<int> parallelMenuMarks() {
    MenuRef menu = menuHandleById(menuParallelPlane);
    std::vector<int> out;
    for (int32_t i = 0; i < getMenuEntryCount(menu); ++i)
        if (getMenuEntryState(menu, i) & menuEntryChecked) out.push_back(i + 1);
    return out;
}

bool parallelMenuInBar() {
    MenuRef bar = getWindowMenu(mainFrameWindow);
    for (int32_t i = 0; i < getMenuEntryCount(bar); ++i)
        if (getMenuEntrySubmenu(bar, i) == menuHandleById(menuParallelPlane)) return true;
    return false;
}

std::vector<std::string> listLines(WindowRef dialog, int16_t item) {
    WindowRef list = getDialogItem(dialog, item);
    std::vector<std::string> lines;
    for (int32_t i = 0; i < getControlStringCount(list); ++i) {
        char text[64] = "";
        getControlString(list, i, text, sizeof text);
        lines.push_back(text);
    }
    return lines;
}

// The "Parallel planes" tool puts its "Parallel" menu into the menu bar: the axis and count
// items spread the planes anew by the middles of equal slices and move the check marks;
// "Others..." asks for a count from 1 to 20 (25 or a Cancel leaves it); "Custom Planes..."
// lists the positions, takes a typed one for the selected line, refuses ratios outside
// 0 ... 1 with a notice and stays open, sorts on O.K. and restores everything on Cancel.
// Leaving the tool takes the menu away; the planes stay defined for the contour.
TEST_F(SolidContours, TheParallelMenuAndItsDialogsSetThePlanes) {
    ASSERT_TRUE(chooseToolByClick(toolParallelPlanes));
    pumpFor(30);
    ASSERT_EQ(toolState[wordCurrentTool], toolParallelPlanes);
    EXPECT_EQ(parallelPlanesDefined, 1);
    EXPECT_EQ(displayedObjectScope, 4);
    EXPECT_TRUE(parallelMenuInBar());
    EXPECT_EQ(parallelMenuMarks(), (std::vector<int>{1, 9, 15, 18}));
    const ParallelPlaneSet& s = ParallelPlanes;
    auto expectRule0 = [&](int16_t n) {
        ASSERT_EQ(s.planeCount, n);
        for (int16_t i = 0; i < n; ++i) EXPECT_NEAR(s.planeRatios[i], (i + 0.5) / n, 1e-15) << i;
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "4 Planes"));
    pumpFor(20);
    expectRule0(4);
    saveScreenshot(mainFrameWindow, "parallel-planes-four");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Normal to Y"));
    pumpFor(20);
    EXPECT_EQ(s.planeAxis, 1);
    EXPECT_EQ(parallelMenuMarks(), (std::vector<int>{2, 8, 15, 18}));

    static const char* typed;
    static int16_t button;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 671) return;
        setItemWindowText(getDialogItem(dialog, 3), typed);
        pumpFor(10);
        clickDialogButton(getDialogItem(dialog, button));
    });
    const struct CountCase {
        const char* text;
        int16_t button, count;
    } counts[] = {{"7", itemOk, 7}, {"25", itemOk, 7}, {"0", itemOk, 7}, {"3", itemCancel, 7}};
    for (const CountCase& c : counts) {
        SCOPED_TRACE(c.text);
        typed = c.text, button = c.button;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Others..."));
        pumpFor(20);
        expectRule0(c.count);
        EXPECT_EQ(parallelMenuMarks(), (std::vector<int>{2, 11, 15, 18}));
    }

    // Custom planes, by ratio: line 2 typed 1.5 is refused, then 0.01 is taken and sorted first.
    struct Seen {
        std::vector<std::string> before, refused, after;
        bool stayed = false;
    };
    static Seen seen;
    static AnsweredMessageBoxes* boxes;
    AnsweredMessageBoxes answered(answerOk);
    boxes = &answered;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 617) return;
        clickDialogButton(getDialogItem(dialog, 33));   // by coordinates off: ratios
        pumpFor(10);
        seen.before = listLines(dialog, 3);
        WindowRef list = getDialogItem(dialog, 3);
        setControlSelection(list, 2);
        sendMessage(dialog, msgCommand, (uintptr_t)3 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)list);
        setItemWindowText(getDialogItem(dialog, 25), "1.5");
        pumpFor(10);
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(10);
        seen.refused = listLines(dialog, 3);
        seen.stayed = isWindowVisible(dialog) && boxes->boxes().size() == 1;
        setItemWindowText(getDialogItem(dialog, 25), "0.01");
        pumpFor(10);
        seen.after = listLines(dialog, 3);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Custom Planes..."));
    pumpFor(30);
    EXPECT_EQ(seen.before, (std::vector<std::string>{"0.0714", "0.2143", "0.3571", "0.5000", "0.6429", "0.7857", "0.9286"}));
    EXPECT_EQ(seen.refused[2], "1.5000");
    EXPECT_TRUE(seen.stayed);
    ASSERT_EQ(answered.boxes().size(), 1u);
    EXPECT_EQ(answered.boxes()[0].text, "Invalid allocation of parallel plane(s).");
    EXPECT_EQ(seen.after[2], "0.0100");
    EXPECT_FALSE(planesByCoordinates());
    EXPECT_NEAR(s.planeRatios[0], 0.01, 1e-15);
    EXPECT_NEAR(s.planeRatios[1], 0.5 / 7, 1e-15);
    EXPECT_NEAR(s.planeRatios[2], 1.5 / 7, 1e-15);
    EXPECT_EQ(s.currentPlane, 0) << "the edited plane, sorted first";
    EXPECT_EQ(parallelMenuMarks(), (std::vector<int>{2, 11, 16, 18}));

    // Cancel after changing the count, the axis, the rule and the switch: all as before.
    ParallelPlaneSet before = s;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 617) return;
        setItemWindowText(getDialogItem(dialog, 26), "3");
        clickDialogButton(getDialogItem(dialog, 29));
        clickDialogButton(getDialogItem(dialog, 32));
        clickDialogButton(getDialogItem(dialog, 33));
        pumpFor(10);
        seen.after = listLines(dialog, 3);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Custom Planes..."));
    pumpFor(30);
    ASSERT_EQ(seen.after.size(), 3u) << "three planes by rule 2 along z, listed as coordinates";
    EXPECT_EQ(seen.after[0], [] {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", std::fabs(modelExtents[0][2]) < 1e-6 ? 0.0 : modelExtents[0][2]);
        return std::string(text);
    }());
    EXPECT_EQ(s.planeCount, before.planeCount);
    EXPECT_EQ(s.planeAxis, before.planeAxis);
    EXPECT_EQ(s.planeAllocation, before.planeAllocation);
    EXPECT_FALSE(planesByCoordinates());
    for (int i = 0; i < parallelPlaneRoom; ++i) EXPECT_EQ(s.planeRatios[i], before.planeRatios[i]) << i;
    setModalDialogObserver(answerDialog);

    // A ratio typed into the coordinate bar moves the current plane (the first) to 0.95:
    // sorted last, it stays the current one.
    ASSERT_EQ(s.currentPlane, 0);
    ASSERT_TRUE(typeIntoCoordinateBarFields({"0.95"}));
    pumpFor(20);
    EXPECT_EQ(s.planeCount, 7);
    EXPECT_EQ(s.currentPlane, 6);
    EXPECT_DOUBLE_EQ(s.planeRatios[6], 0.95);
    EXPECT_NEAR(s.planeRatios[0], 0.5 / 7, 1e-15);

    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
    EXPECT_FALSE(parallelMenuInBar());
    EXPECT_EQ(displayedObjectScope, 0);
    EXPECT_EQ(parallelPlanesDefined, 1);
}

// Two parallel planes normal to X typed at x = 1.5 and 4.5 in "Custom Planes...": the
// contour shows their sections alone, banded by u = delta x / 6, so band 2 and band 7 all
// over the near bar's cuts, in software and OpenGL. Dragged inside its outline along the
// axis's screen direction by a tenth of the extent's projected length, the plane at 4.5
// moves by a ratio of 0.1 (within a pixel's share); dragged at right angles, it stays.
TEST_F(SolidContours, TheParallelPlanesContourTheirSectionsAndADragMovesAPlaneAlongItsAxis) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("parallel-names"));
    ASSERT_TRUE(chooseToolByClick(toolParallelPlanes));
    pumpFor(30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "2 Planes"));
    pumpFor(20);
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 617) return;
        WindowRef list = getDialogItem(dialog, 3);
        const char* at[2] = {"1.5", "4.5"};
        for (int i = 0; i < 2; ++i) {
            setControlSelection(list, i);
            sendMessage(dialog, msgCommand, (uintptr_t)3 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)list);
            setItemWindowText(getDialogItem(dialog, 25), at[i]);
            pumpFor(10);
        }
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Custom Planes..."));
    pumpFor(30);
    setModalDialogObserver(answerDialog);
    ASSERT_TRUE(planesByCoordinates());
    EXPECT_NEAR(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[0]), 1.5, 1e-12);
    EXPECT_NEAR(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[1]), 4.5, 1e-12);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "software" : "OpenGL");
        if (pass == 1) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            ASSERT_TRUE(isOpenGlDrawing());
        }
        Picture picture = contour(21, pass == 0 ? "parallel-sections" : "parallel-sections-opengl");
        ASSERT_EQ(displayedObjectScope, 4);
        EXPECT_EQ(ContourSettings.contourObject, 4);
        // Each plane's outline in red over the picture: the middles of its four edges.
        for (int16_t i = 0; i < 2; ++i) {
            double corners[4][3];
            getPlaneCorners(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[i]), corners);
            for (int k = 0; k < 4; ++k) {
                double middle[3];
                for (int m = 0; m < 3; ++m) middle[m] = (corners[k][m] + corners[(k + 1) % 4][m]) / 2;
                auto p = pixelOf(middle);
                EXPECT_TRUE(picture.near(p[0], p[1], 1, rgbColor(255, 0, 0))) << "plane " << i << ", edge " << k;
            }
        }
        for (double x : {1.5, 4.5})
            for (double y : {0.25, 0.5, 0.75})
                for (double z : {0.25, 0.5, 0.75}) {
                    const double q[3] = {x, y, z};
                    auto p = pixelOf(q);
                    EXPECT_TRUE(picture.near(p[0], p[1], 1, bandColour((int16_t)std::floor(x / 0.6), 10)))
                        << x << ", " << y << ", " << z;
                }
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);

    // A point inside the outline of the plane at 4.5 and outside the other's.
    auto outline = [](int16_t i) {
        double corners[4][3];
        getPlaneCorners(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[i]), corners);
        std::array<std::array<double, 2>, 4> w;
        for (int k = 0; k < 4; ++k) {
            auto p = pixelOf(corners[k]);
            w[(size_t)k] = {(double)p[0], (double)p[1]};
        }
        return w;
    };
    auto inside = [](const std::array<std::array<double, 2>, 4>& q, double x, double y) {
        int sign = 0;
        for (int k = 0; k < 4; ++k) {
            const auto& a = q[(size_t)k];
            const auto& b = q[(size_t)((k + 1) % 4)];
            const double c = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            const int s = c > 0 ? 1 : -1;
            if (sign != 0 && s != sign) return false;
            sign = s;
        }
        return true;
    };
    const auto far = outline(1), other = outline(0);
    std::array<int32_t, 2> press = {-1, -1};
    for (int k = 0; k < 4 && press[0] < 0; ++k) {
        // Just inside corner k, toward the middle.
        double x = 0, y = 0;
        for (const auto& c : far) x += c[0] / 4, y += c[1] / 4;
        x = far[(size_t)k][0] + 0.1 * (x - far[(size_t)k][0]);
        y = far[(size_t)k][1] + 0.1 * (y - far[(size_t)k][1]);
        if (inside(far, x, y) && !inside(other, x, y)) press = {(int32_t)x, (int32_t)y};
    }
    ASSERT_GE(press[0], 0) << "no corner of the plane at 4.5 clear of the other";
    double low[3] = {modelExtents[0][0], 0, 0}, high[3] = {modelExtents[1][0], 0, 0};
    auto a = pixelOf(low), b = pixelOf(high);
    const double vx = b[0] - a[0], vy = b[1] - a[1], length = std::hypot(vx, vy);
    ASSERT_GT(length, 100.0);
    const struct Drag {
        const char* name;
        double dx, dy, change;
    } drags[] = {{"along the axis", 0.1 * vx, 0.1 * vy, 0.1}, {"across it", -0.1 * vy, 0.1 * vx, 0.0}};
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.name);
        const double before = ParallelPlanes.planeRatios[1];
        const std::vector<PixelPoint> path = {{press[0], press[1]},
                                              {press[0] + (int32_t)std::lround(d.dx / 2), press[1] + (int32_t)std::lround(d.dy / 2)},
                                              {press[0] + (int32_t)std::lround(d.dx), press[1] + (int32_t)std::lround(d.dy)}};
        dragInView(path);
        pumpFor(30);
        EXPECT_NEAR(ParallelPlanes.planeRatios[1] - before, d.change, 1.5 / length);
        EXPECT_EQ(ParallelPlanes.currentPlane, 1);
        // The plane goes back for the next drag.
        ParallelPlanes.planeRatios[1] = before;
    }

    // A double click on the middle of a box edge along Y turns the planes normal to Y and
    // spreads them anew.
    double from[3], to[3], middle[3];
    crossPlaneBoxEdge(5, from, to);
    for (int m = 0; m < 3; ++m) middle[m] = (from[m] + to[m]) / 2;
    auto m = pixelOf(middle);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, m[0], m[1]));
    pumpUntil([] { return ParallelPlanes.planeAxis == 1 && parallelMenuMarks()[0] == 2; }, 3000);
    EXPECT_EQ(ParallelPlanes.planeAxis, 1);
    EXPECT_EQ(ParallelPlanes.planeCount, 2);
    EXPECT_DOUBLE_EQ(ParallelPlanes.planeRatios[0], 0.25);
    EXPECT_DOUBLE_EQ(ParallelPlanes.planeRatios[1], 0.75);
    EXPECT_EQ(parallelMenuMarks()[0], 2);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

// Helpers of the parallel-plane presses: the window outline of a plane, a point's test
// against it, and the window as it shows now.
std::array<std::array<double, 2>, 4> planeOutlineInWindow(double coordinate) {
    double corners[4][3];
    getPlaneCorners(coordinate, corners);
    std::array<std::array<double, 2>, 4> w;
    for (int k = 0; k < 4; ++k) {
        int32_t p[2];
        projectPointToWindow(corners[k], p);
        w[(size_t)k] = {(double)p[0], (double)p[1]};
    }
    return w;
}

bool insideOutline(const std::array<std::array<double, 2>, 4>& q, double x, double y) {
    int sign = 0;
    for (int k = 0; k < 4; ++k) {
        const auto& a = q[(size_t)k];
        const auto& b = q[(size_t)((k + 1) % 4)];
        const double c = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        const int side = c > 0 ? 1 : -1;
        if (sign != 0 && side != sign) return false;
        sign = side;
    }
    return true;
}

Picture shownInViewWindow() {
    DcRef dc = getWindowDc(currentViewWindow);
    Picture p = Picture::of(dc);
    releaseDc(dc);
    return p;
}

// The sum of the depths of a plane's corners: the larger, the nearer the viewer.
double planeDepth(double coordinate) {
    double corners[4][3], sum = 0;
    getPlaneCorners(coordinate, corners);
    for (auto& c : corners) {
        double screen[3];
        projectPointToScreen(c, screen, 3);
        sum += screen[2];
    }
    return sum;
}

// The same two planes in the OpenGL view with "Instant Update" on: a drag of the plane at
// 4.5 back along the axis to x = 3.9 redraws the
// contour through OpenGL with the section where the plane now stands, banded
// floor(x / 0.6) there, and none left at 4.5.
TEST_F(SolidContours, InTheOpenGlViewADraggedPlaneRedrawsItsSectionWhereItNowStands) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("parallel-opengl-drag"));
    ASSERT_TRUE(chooseToolByClick(toolParallelPlanes));
    pumpFor(30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "2 Planes"));
    pumpFor(20);
    ASSERT_EQ(sectionInstantUpdate, 1);
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 617) return;
        WindowRef list = getDialogItem(dialog, 3);
        const char* at[2] = {"1.5", "4.5"};
        for (int i = 0; i < 2; ++i) {
            setControlSelection(list, i);
            sendMessage(dialog, msgCommand, (uintptr_t)3 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)list);
            setItemWindowText(getDialogItem(dialog, 25), at[i]);
            pumpFor(10);
        }
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Custom Planes..."));
    pumpFor(30);
    setModalDialogObserver(answerDialog);
    ASSERT_NEAR(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[1]), 4.5, 1e-12);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    contour(21, "parallel-sections-opengl-before-drag");
    ASSERT_EQ(displayedObjectScope, 4);

    // A press inside the outline of the plane at 4.5 and outside the other's.
    const auto other = planeOutlineInWindow(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[0]));
    const auto dragged = planeOutlineInWindow(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[1]));
    PixelPoint press{-1, -1};
    for (int k = 0; k < 4 && press.x < 0; ++k) {
        double x = 0, y = 0;
        for (const auto& c : dragged) x += c[0] / 4, y += c[1] / 4;
        x = dragged[(size_t)k][0] + 0.1 * (x - dragged[(size_t)k][0]);
        y = dragged[(size_t)k][1] + 0.1 * (y - dragged[(size_t)k][1]);
        if (insideOutline(dragged, x, y) && !insideOutline(other, x, y)) press = {(int32_t)x, (int32_t)y};
    }
    ASSERT_GE(press.x, 0) << "no corner of the plane at 4.5 clear of the other";
    double low[3] = {modelExtents[0][0], 0, 0}, high[3] = {modelExtents[1][0], 0, 0};
    auto a = pixelOf(low), b = pixelOf(high);
    const double vx = b[0] - a[0], vy = b[1] - a[1], length = std::hypot(vx, vy);
    ASSERT_GT(length, 100.0);
    // The share of the extent that takes the plane to x = 3.9, the middle of band 6.
    const double before = ParallelPlanes.planeRatios[1], share = 0.6 / (modelExtents[1][0] - modelExtents[0][0]);
    dragInView({press,
                {press.x - (int32_t)std::lround(share / 2 * vx), press.y - (int32_t)std::lround(share / 2 * vy)},
                {press.x - (int32_t)std::lround(share * vx), press.y - (int32_t)std::lround(share * vy)}});
    pumpFor(100);
    EXPECT_NEAR(ParallelPlanes.planeRatios[1] - before, -share, 1.5 / length);
    const double x = ratioToPlaneCoordinate(ParallelPlanes.planeRatios[1]);
    ASSERT_NEAR(x, 3.9, 0.05);
    ASSERT_TRUE(isOpenGlDrawing());
    saveScreenshot(mainFrameWindow, "parallel-sections-opengl-after-drag");
    const Picture picture = Picture::of(ViewCanvas.dc);
    const int16_t band = (int16_t)std::floor(x / 0.6);
    int32_t seen = 0;
    for (double y : {0.25, 0.5, 0.75})
        for (double z : {0.25, 0.5, 0.75}) {
            const double q[3] = {x, y, z}, old[3] = {4.5, y, z};
            auto p = pixelOf(q), o = pixelOf(old);
            EXPECT_TRUE(picture.near(p[0], p[1], 1, bandColour(band, 10)))
                << "the section at " << x << ": " << y << ", " << z;
            EXPECT_FALSE(picture.near(o[0], o[1], 1, bandColour(7, 10))) << "a section left at 4.5: " << y << ", " << z;
            ++seen;
        }
    EXPECT_EQ(seen, 9);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

// Three planes normal to Z across the bars' short depth, seen on a slant so that their
// outlines lie over one another: a press where all three overlap takes the one nearest the
// viewer, from either side. A press on no plane leaves the current plane and every
// position as they were.
TEST_F(SolidContours, APressWherePlanesOverlapTakesTheNearestPlane) {
    ASSERT_TRUE(chooseToolByClick(toolParallelPlanes));
    pumpFor(30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Normal to Z"));
    pumpFor(20);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "3 Planes"));
    pumpFor(20);
    ASSERT_EQ(ParallelPlanes.planeAxis, 2);
    const struct View {
        const char* name;
        double angles[3];
    } views[] = {{"from the front", {30, 45, 60}}, {"from behind", {30, 225, 60}}};
    std::vector<int16_t> nearest;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        turnView(v.angles[0], v.angles[1], v.angles[2]);
        redrawGraphicView(-1, false, true);
        pumpFor(30);
        std::array<std::array<std::array<double, 2>, 4>, 3> outlines;
        std::array<double, 3> depth;
        for (int16_t i = 0; i < 3; ++i) {
            const double c = ratioToPlaneCoordinate(ParallelPlanes.planeRatios[i]);
            outlines[(size_t)i] = planeOutlineInWindow(c);
            depth[(size_t)i] = planeDepth(c);
        }
        const int16_t expected = (int16_t)(std::max_element(depth.begin(), depth.end()) - depth.begin());
        ASSERT_TRUE(expected == 0 || expected == 2) << "the planes are parallel: an end plane is nearest";
        // A point inside all three outlines, searched from the middle plane's centre outwards.
        double cx = 0, cy = 0;
        for (const auto& c : outlines[1]) cx += c[0] / 4, cy += c[1] / 4;
        PixelPoint press{-1, -1};
        for (int radius = 0; radius < 200 && press.x < 0; radius += 4)
            for (int dx = -radius; dx <= radius && press.x < 0; dx += 4) {
                const double x = cx + dx, y = cy + (radius - std::abs(dx));
                bool all = true;
                for (const auto& o : outlines) all = all && insideOutline(o, x, y);
                if (all) press = {(int32_t)x, (int32_t)y};
            }
        ASSERT_GE(press.x, 0) << "no point where the three planes overlap";
        ParallelPlanes.currentPlane = 1;
        const std::array<double, 3> before = {ParallelPlanes.planeRatios[0], ParallelPlanes.planeRatios[1],
                                              ParallelPlanes.planeRatios[2]};
        clickInView(press.x, press.y);
        pumpFor(30);
        EXPECT_EQ(ParallelPlanes.currentPlane, expected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ParallelPlanes.planeRatios[i], before[(size_t)i]) << "a press alone moves no plane";
        nearest.push_back(expected);

        // A press in the window's corner, on no plane.
        bool onAny = false;
        for (const auto& o : outlines) onAny = onAny || insideOutline(o, 3, 3);
        ASSERT_FALSE(onAny);
        clickInView(3, 3);
        pumpFor(30);
        EXPECT_EQ(ParallelPlanes.currentPlane, expected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ParallelPlanes.planeRatios[i], before[(size_t)i]);
    }
    ASSERT_EQ(nearest.size(), 2u);
    EXPECT_NE(nearest[0], nearest[1]) << "turned round, the other end plane is the nearer";
    saveScreenshot(mainFrameWindow, "parallel-planes-overlap");
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

// "Instant Update" cleared in the "Parallel" menu: while the button is held, the dragged
// plane shows as one exclusive-or outline at its current place; a second move takes the
// outline off its first place, and the view under it is not drawn again. Let go, the
// planes are drawn again in the view's image and nothing of the outline is left on the
// window.
TEST_F(SolidContours, WithoutInstantUpdateADraggedPlaneShowsOneOutlineUntilLetGo) {
    ASSERT_TRUE(chooseToolByClick(toolParallelPlanes));
    pumpFor(30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "2 Planes"));
    pumpFor(20);
    ASSERT_EQ(sectionInstantUpdate, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Instant Update"));
    pumpFor(20);
    ASSERT_EQ(sectionInstantUpdate, 0);
    EXPECT_EQ(parallelMenuMarks(), (std::vector<int>{1, 6, 15}));
    turnView(30, 45, 60);
    redrawGraphicView(-1, false, true);
    pumpFor(30);

    // A press inside the far plane's outline and clear of the other's, as the earlier drag.
    const auto other = planeOutlineInWindow(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[0]));
    const auto dragged = planeOutlineInWindow(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[1]));
    PixelPoint press{-1, -1};
    for (int k = 0; k < 4 && press.x < 0; ++k) {
        double x = 0, y = 0;
        for (const auto& c : dragged) x += c[0] / 4, y += c[1] / 4;
        x = dragged[(size_t)k][0] + 0.1 * (x - dragged[(size_t)k][0]);
        y = dragged[(size_t)k][1] + 0.1 * (y - dragged[(size_t)k][1]);
        if (insideOutline(dragged, x, y) && !insideOutline(other, x, y)) press = {(int32_t)x, (int32_t)y};
    }
    ASSERT_GE(press.x, 0);
    double low[3] = {modelExtents[0][0], 0, 0}, high[3] = {modelExtents[1][0], 0, 0};
    auto a = pixelOf(low), b = pixelOf(high);
    const double vx = b[0] - a[0], vy = b[1] - a[1];
    // Two moves back along the axis, each of about a tenth of the extent.
    const PixelPoint first{press.x - (int32_t)std::lround(0.1 * vx), press.y - (int32_t)std::lround(0.1 * vy)};
    const PixelPoint second{press.x - (int32_t)std::lround(0.2 * vx), press.y - (int32_t)std::lround(0.2 * vy)};
    static double startRatio, firstCoordinate, secondCoordinate;
    startRatio = ParallelPlanes.planeRatios[1];
    static Picture start, afterFirst, afterSecond;
    start = shownInViewWindow();
    static bool firstDone, secondDone;
    static std::chrono::steady_clock::time_point pressed;
    static PixelPoint secondPoint;
    secondPoint = second;
    pressed = std::chrono::steady_clock::now();
    auto late = [] { return std::chrono::steady_clock::now() - pressed > std::chrono::seconds(3); };
    pressAndMoveInView({press, first});
    actWhenTrue([late] { return ParallelPlanes.planeRatios[1] < startRatio - 0.05 || late(); },
                [] {
                    firstCoordinate = ParallelPlanes.currentCoordinate;
                    afterFirst = shownInViewWindow();
                    moveInView({secondPoint});
                },
                5000, &firstDone);
    actWhenTrue([late] { return (firstDone && ParallelPlanes.planeRatios[1] < startRatio - 0.15) || late(); },
                [] {
                    secondCoordinate = ParallelPlanes.currentCoordinate;
                    afterSecond = shownInViewWindow();
                    saveWindowImage(currentViewWindow, testArtifactPath("parallel-drag-outline-held.png").c_str());
                    releaseInView(secondPoint.x, secondPoint.y);
                },
                5000, &secondDone);
    pumpProgramUntil([] { return secondDone; }, 8000);
    ASSERT_TRUE(firstDone);
    ASSERT_TRUE(secondDone);
    pumpFor(100);
    EXPECT_NEAR(ParallelPlanes.planeRatios[1], startRatio - 0.2, 0.02);

    // Where each outline's edges run: their middles, off the other planes' lines.
    auto middles = [](double coordinate) {
        double corners[4][3];
        getPlaneCorners(coordinate, corners);
        std::vector<std::array<int32_t, 2>> out;
        for (int k = 0; k < 4; ++k) {
            double m[3];
            for (int j = 0; j < 3; ++j) m[j] = (corners[k][j] + corners[(k + 1) % 4][j]) / 2;
            out.push_back(pixelOf(m));
        }
        return out;
    };
    auto changedNear = [](const Picture& seen, const Picture& before, const std::array<int32_t, 2>& p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (seen.at(p[0] + dx, p[1] + dy) != before.at(p[0] + dx, p[1] + dy)) return true;
        return false;
    };
    for (const auto& p : middles(firstCoordinate)) EXPECT_TRUE(changedNear(afterFirst, start, p)) << "the outline after the first move";
    for (const auto& p : middles(secondCoordinate)) EXPECT_TRUE(changedNear(afterSecond, start, p)) << "the outline after the second";
    for (const auto& p : middles(firstCoordinate)) EXPECT_FALSE(changedNear(afterSecond, start, p)) << "the first outline is taken off";
    // Away from the outlines the window is the picture of before the press.
    int32_t changed = 0, sampled = 0;
    for (int32_t y = 0; y < start.height(); y += 7)
        for (int32_t x = 0; x < start.width(); x += 7) {
            ++sampled;
            changed += afterSecond.at(x, y) != start.at(x, y);
        }
    EXPECT_LT(changed, sampled / 50) << "the view under the outline is not drawn again";

    // Let go: the image shows the planes at their new places and the window shows the image.
    const Picture shown = shownInViewWindow(), image = Picture::of(ViewCanvas.dc);
    const ColorRef red = rgbColor(255, 0, 0);
    for (const auto& p : middles(ratioToPlaneCoordinate(ParallelPlanes.planeRatios[1])))
        EXPECT_TRUE(image.near(p[0], p[1], 1, red)) << "the moved plane drawn again";
    int32_t differing = 0;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) differing += shown.at(x, y) != image.at(x, y);
    EXPECT_EQ(differing, 0) << "an outline left on the window";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Parallel", "Instant Update"));
    pumpFor(20);
    EXPECT_EQ(sectionInstantUpdate, 1);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

// "Instant Update" cleared in the contour display's "Clipping" menu: while the button is
// held, each step shows the view's image again with the plane's outline over it at its new
// place only (nothing left where the step before drew it), and the image itself is not
// drawn again; let go, the cut moves with the plane and the window shows the new image
// with box and outline.
TEST_F(SolidContours, WithoutInstantUpdateTheHeldClippingPlaneIsDrawnAfreshAtEachStep) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("clip-held-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    contour(21, "clip-held-contour");
    ASSERT_EQ(sectionInstantUpdate, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Instant Update"));
    pumpFor(20);
    ASSERT_EQ(sectionInstantUpdate, 0);
    ASSERT_FALSE(isOpenGlDrawing());
    const double startX = ClippingPlane.point[0], length = modelExtents[1][0] - modelExtents[0][0];
    int32_t centre[2] = {0, 0};
    for (const auto& corner : clipScreenCorners)
        for (int j = 0; j < 2; ++j) centre[j] += corner[j] / 4;
    const double low[3] = {modelExtents[0][0], 0.5, 0.5}, high[3] = {modelExtents[1][0], 0.5, 0.5};
    auto a = pixelOf(low), b = pixelOf(high);
    const double vx = b[0] - a[0], vy = b[1] - a[1];
    const PixelPoint press{centre[0], centre[1]};
    const PixelPoint first{press.x + (int32_t)std::lround(0.1 * vx), press.y + (int32_t)std::lround(0.1 * vy)};
    const PixelPoint second{press.x + (int32_t)std::lround(0.2 * vx), press.y + (int32_t)std::lround(0.2 * vy)};
    using Outline = std::array<std::array<int32_t, 2>, 4>;
    auto outlineMiddles = [] {
        Outline m;
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 2; ++j) m[(size_t)k][(size_t)j] = (clipScreenCorners[k][j] + clipScreenCorners[(k + 1) % 4][j]) / 2;
        return m;
    };
    const Outline atStart = outlineMiddles();
    const Picture imageBefore = Picture::of(ViewCanvas.dc);
    Picture afterFirst, afterSecond, imageHeld;
    Outline firstMiddles{}, secondMiddles{};
    static bool firstDone, secondDone;
    firstDone = secondDone = false;
    const auto pressed = std::chrono::steady_clock::now();
    auto late = [pressed] { return std::chrono::steady_clock::now() - pressed > std::chrono::seconds(3); };
    auto movedFrom = [](const Outline& o) {
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 2; ++j) {
                const int32_t m = (clipScreenCorners[k][j] + clipScreenCorners[(k + 1) % 4][j]) / 2;
                if (std::abs(m - o[(size_t)k][(size_t)j]) > 5) return true;
            }
        return false;
    };
    pressAndMoveInView({press, first});
    actWhenTrue([&] { return movedFrom(atStart) || late(); },
                [&] {
                    firstMiddles = outlineMiddles();
                    afterFirst = shownInViewWindow();
                    moveInView({second});
                },
                5000, &firstDone);
    actWhenTrue([&] { return (firstDone && movedFrom(firstMiddles)) || late(); },
                [&] {
                    secondMiddles = outlineMiddles();
                    afterSecond = shownInViewWindow();
                    imageHeld = Picture::of(ViewCanvas.dc);
                    saveWindowImage(currentViewWindow, testArtifactPath("clip-drag-outline-held.png").c_str());
                    releaseInView(second.x, second.y);
                },
                5000, &secondDone);
    pumpProgramUntil([] { return secondDone; }, 8000);
    ASSERT_TRUE(firstDone);
    ASSERT_TRUE(secondDone);
    ASSERT_FALSE(late()) << "the outline never followed the pointer";
    pumpFor(100);

    auto changedNear = [](const Picture& seen, const Picture& before, const std::array<int32_t, 2>& p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (seen.at(p[0] + dx, p[1] + dy) != before.at(p[0] + dx, p[1] + dy)) return true;
        return false;
    };
    for (const auto& p : firstMiddles) EXPECT_TRUE(changedNear(afterFirst, imageBefore, p)) << "the outline after the first move";
    for (const auto& p : secondMiddles) EXPECT_TRUE(changedNear(afterSecond, imageBefore, p)) << "the outline after the second";
    for (const auto& p : firstMiddles) EXPECT_FALSE(changedNear(afterSecond, imageBefore, p)) << "the first outline is gone";
    for (const auto& p : atStart) EXPECT_FALSE(changedNear(afterSecond, imageBefore, p)) << "the outline of before the press is gone";
    int32_t differing = 0, changed = 0, sampled = 0;
    for (int32_t y = 0; y < imageBefore.height(); ++y)
        for (int32_t x = 0; x < imageBefore.width(); ++x) differing += imageHeld.at(x, y) != imageBefore.at(x, y);
    EXPECT_EQ(differing, 0) << "the cut is not drawn again while the button is held";
    for (int32_t y = 0; y < imageBefore.height(); y += 7)
        for (int32_t x = 0; x < imageBefore.width(); x += 7) {
            ++sampled;
            changed += afterSecond.at(x, y) != imageBefore.at(x, y);
        }
    EXPECT_LT(changed, sampled / 50) << "away from the box and the outline the window shows the image";

    // Let go: the plane stands about a fifth of the bars' length on, the cut drawn there.
    EXPECT_NEAR(std::fabs(ClippingPlane.point[0] - startX), 0.2 * length, 0.05 * length);
    const Picture shown = shownInViewWindow(), image = Picture::of(ViewCanvas.dc);
    differing = 0;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) differing += image.at(x, y) != imageBefore.at(x, y);
    EXPECT_GT(differing, 100) << "the cut drawn at the plane's new place";
    for (const auto& p : outlineMiddles()) EXPECT_TRUE(changedNear(shown, image, p)) << "the outline over the new image";
    saveScreenshot(mainFrameWindow, "clip-drag-let-go");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Instant Update"));
    pumpFor(20);
    EXPECT_EQ(sectionInstantUpdate, 1);
}

// The bars of 20-node bricks, pulled as before, so that u = delta x / 6 at every node.
class QuadraticSolidContours : public SolidContours {
protected:
    void SetUp() override {
        quadraticBars = true;
        SolidContours::SetUp();
    }
    void TearDown() override {
        SolidContours::TearDown();
        quadraticBars = false;
    }
};

// The software contour cut of 20-node bricks by Clipping > "Custom Plane..." through
// (3, 0, 0), (4, 1, 0) and (3, 0, 1), the plane x - y = 3: the cut bricks are split into
// tetrahedra and cut, so at points of the plane inside the near bar the band is
// floor(x / 0.6), and a tenth of a band each side of the boundary x = 3.6 bands 5 and 6.
TEST_F(QuadraticSolidContours, ACustomPlaneCutsTheQuadraticBricksInSoftwareBandedByTheValueAtEachPoint) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("quadratic-cut-names"));
    ASSERT_EQ(bars[0]->elements[0]->nodeCount, 20);
    ASSERT_FALSE(isOpenGlDrawing());
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    contour(21, "quadratic-cut-across");
    setModalDialogObserver(answerContourOrCustomPlane);
    customAnswer = CustomPlaneAnswer{{"3", "0", "0", "4", "1", "0", "3", "0", "1"}, itemOk, {}, false};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Custom Plane..."));
    pumpUntil([] { return customAnswer.opened; }, 5000);
    pumpFor(100);
    ASSERT_TRUE(customAnswer.opened);
    EXPECT_NEAR(ClippingPlane.normal[0] + ClippingPlane.normal[1], 0, 1e-12);
    Picture picture = contour(21, "quadratic-cut-software");
    ASSERT_EQ(displayedObjectScope, 2);
    expectSlantCutBands(picture);
    setModalDialogObserver(answerDialog);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

// The bars' bricks split into wedges or into tetrahedra, cut in software by Clipping >
// "Custom Plane..." through (3, 0, 0), (4, 1, 0) and (3, 0, 1), the plane x - y = 3: at points
// of the plane inside the near bar the band is floor(x / 0.6) of u = delta x / 6 (exact in
// both shapes), and a tenth of a band each side of the boundary x = 3.6 bands 5 and 6.
class SplitSolidContours : public SolidContours, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        barPieceNodes = GetParam();
        SolidContours::SetUp();
    }
    void TearDown() override {
        SolidContours::TearDown();
        barPieceNodes = 0;
    }
};

TEST_P(SplitSolidContours, ACustomPlaneCutsTheBarsInSoftwareBandedByTheValueAtEachPoint) {
    const std::string shape = GetParam() == 6 ? "wedge" : "tetrahedron";
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX((shape + "-cut-names").c_str()));
    ASSERT_EQ(bars[0]->elements[0]->nodeCount, GetParam());
    ASSERT_EQ(bars[0]->elements[0]->shapeCode, GetParam() == 6 ? shapeWedge6 : shapeTetra4);
    ASSERT_FALSE(isOpenGlDrawing());
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    contour(21, (shape + "-cut-across").c_str());
    setModalDialogObserver(answerContourOrCustomPlane);
    customAnswer = CustomPlaneAnswer{{"3", "0", "0", "4", "1", "0", "3", "0", "1"}, itemOk, {}, false};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Custom Plane..."));
    pumpUntil([] { return customAnswer.opened; }, 5000);
    pumpFor(100);
    ASSERT_TRUE(customAnswer.opened);
    EXPECT_NEAR(ClippingPlane.normal[0] + ClippingPlane.normal[1], 0, 1e-12);
    Picture picture = contour(21, (shape + "-cut-software").c_str());
    ASSERT_EQ(displayedObjectScope, 2);
    expectSlantCutBands(picture);
    setModalDialogObserver(answerDialog);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SplitSolidContours, ::testing::Values(6, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 6 ? "Wedges" : "Tetrahedra");
                         });

// "With Shading" lights the cuts of the orthogonal planes through (3.3, 0.4, 0.6) alike in
// software and in OpenGL, where each cut is the slices of the cut bricks' tetrahedra banded
// by the node values and lit by its plane's shade level: at the samples over each cut's open
// part neither picture keeps the band's own colour and OpenGL's is within 3 of software's.
TEST_F(SolidContours, WithShadingTheOrthogonalPlanesLightTheirCutsAlikeInSoftwareAndOpenGl) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("lit-cross-names"));
    script.shadingOff = false;
    script.shadingOn = true;
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3", "0.4", "0.6"}));
    const double p[3] = {3.3, 0.4, 0.6};
    for (int k = 0; k < 3; ++k) ASSERT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[k], p[k]) << k;
    const std::vector<CutSample> samples = crossCutSamples(p);
    ASSERT_GT(samples.size(), 15u);
    Picture software = contour(21, "lit-cross-software");
    ASSERT_EQ(displayedObjectScope, 3);
    ASSERT_EQ(ContourSettings.withShading, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    Picture gl = contour(21, "lit-cross-opengl");
    auto sameColour = [](ColorRef a, ColorRef b, int32_t tolerance) {
        for (int k = 0; k < 3; ++k)
            if (std::abs((int32_t)((a >> (8 * k)) & 255) - (int32_t)((b >> (8 * k)) & 255)) > tolerance) return false;
        return true;
    };
    for (const CutSample& s : samples) {
        SCOPED_TRACE(testing::Message() << "pixel " << s.pixel[0] << ", " << s.pixel[1] << ", band " << s.band);
        ColorRef lit = software.at(s.pixel[0], s.pixel[1]);
        EXPECT_FALSE(sameColour(lit, bandColour(s.band, 10), 3)) << "lit, not the band's own colour";
        EXPECT_TRUE(sameColour(gl.at(s.pixel[0], s.pixel[1]), lit, 3)) << "OpenGL lit as software";
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    chooseToolByClick(toolSelectNode);
    pumpFor(30);
    script.shadingOff = true;
    script.shadingOn = false;
}

// A wheel zoom of the software contour repaints it from the snapshot of its drawing: after
// the clipping plane x = 3.3 cut the contour drawn just after the shaded image, the zoomed
// picture shows the section in band 5 where it now lies (projected by hand at the new
// scale) and the removed half's place bare, not the shaded bars drawn before.
TEST_F(SolidContours, AWheelZoomOfTheContourCutRepaintsTheCut) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("wheel-cut-names"));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3"}));
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 3.3; }, 3000));
    const ColorRef background = contour(21, "wheel-cut-before").at(2, 2);
    ASSERT_EQ(displayedObjectScope, 2);
    const double scale = zoomOutOneNotchAtViewCentre();
    ASSERT_NE(scale, 0.0);
    ASSERT_GT(std::fabs(ViewState.mainScale / scale - 1.0), 0.01);
    saveScreenshot(mainFrameWindow, "wheel-cut-zoomed");
    Picture zoomed = Picture::of(ViewCanvas.dc);
    // The scaled snapshot may stand a pixel off the projection at the new scale.
    for (double s : {0.3, 0.5, 0.7}) {
        const double q[3] = {3.3, s, 1.0 - s};
        auto at = pixelOf(q);
        EXPECT_TRUE(zoomed.near(at[0], at[1], 2, bandColour(5, 10))) << s;
    }
    // Points of the near bar's removed half with nothing of either bar behind them.
    const double removed = ViewState.orientation[0][2] > 0 ? 1.0 : -1.0;
    double away[3];
    for (int m = 0; m < 3; ++m) away[m] = -ViewState.orientation[m][2];
    int32_t bare = 0, checked = 0;
    const double sides[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const auto& n : sides) {
        if (viewZ(n) < 0.2) continue;
        for (double x : {3.3 + removed * 1.2, 3.3 + removed * 2.2})
            for (double s : {0.3, 0.7}) {
                const double q[3] = {x, n[1] != 0 ? (n[1] > 0 ? 1.0 : 0.0) : s, n[2] != 0 ? (n[2] > 0 ? 1.0 : 0.0) : s};
                if (rayMeetsBar(q, away, origins[1])) continue;
                double lo[3] = {removed > 0 ? 0.0 : 3.3, 0, 0}, hi[3] = {removed > 0 ? 3.3 : length, 1, 1}, t0 = 1e-9, t1 = 1e30;
                for (int m = 0; m < 3; ++m) {
                    if (std::fabs(away[m]) < 1e-12) continue;
                    double a = (lo[m] - q[m]) / away[m], b = (hi[m] - q[m]) / away[m];
                    t0 = std::max(t0, std::min(a, b));
                    t1 = std::min(t1, std::max(a, b));
                }
                if (t0 < t1) continue;
                auto at = pixelOf(q);
                ++checked;
                bare += zoomed.at(at[0], at[1]) == background;
            }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(bare, checked);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

// A pan redraws the cross-plane contour without a full redraw; the wheel zoom after it
// repaints that picture, not the one the last full drawing left. The full drawing is
// made with the model half panned out of the window, the pan back brings it in again:
// the zoomed picture then bands every pixel that a full drawing at the zoomed scale
// bands, but for a rim of the scaled copy's edges.
TEST_F(SolidContours, AWheelZoomAfterAPanRepaintsTheCrossPlaneContourThePanDrew) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("pan-cut-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3", "0.4", "0.6"}));
    ASSERT_DOUBLE_EQ(CrossPlanes.crossPlanePositions[0], 3.3);
    const ColorRef background = contour(21, "pan-cut-first").at(2, 2);
    ASSERT_EQ(displayedObjectScope, 3);
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    const int32_t cx = client.right / 2, cy = client.bottom / 2, shift = client.right * 2 / 5;
    auto pan = [&](int32_t by) {
        static double before;
        before = ViewState.panOffset[0];
        std::vector<PixelPoint> path;
        for (int i = 0; i <= 6; ++i) path.push_back(PixelPoint{cx - by / 2 + by * i / 6, cy});
        dragInView(path, simulatedRight);
        ASSERT_TRUE(pumpUntil([] { return ViewState.panOffset[0] != before; }, 3000));
        pumpFor(50);
    };
    ASSERT_NO_FATAL_FAILURE(pan(shift));
    // The full drawing, with part of the model off the window.
    contour(21, "pan-cut-panned-full");
    ASSERT_EQ(displayedObjectScope, 3);
    ASSERT_NO_FATAL_FAILURE(pan(-shift));
    saveScreenshot(mainFrameWindow, "pan-cut-panned-back");
    static double scale;
    scale = ViewState.mainScale;
    turnWheelInView(cx, cy, -120);
    ASSERT_TRUE(pumpUntil([] { return ViewState.mainScale != scale; }, 3000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "pan-cut-zoomed");
    const Picture zoomed = Picture::of(ViewCanvas.dc);
    const Picture fresh = contour(21, "pan-cut-zoomed-fresh");
    int32_t banded = 0, missing = 0;
    for (int32_t y = 0; y < fresh.height(); ++y)
        for (int32_t x = 0; x < fresh.width(); ++x) {
            if (fresh.at(x, y) == background) continue;
            ++banded;
            missing += zoomed.at(x, y) == background && !zoomed.near(x, y, 2, fresh.at(x, y));
        }
    ASSERT_GT(banded, 1000);
    EXPECT_LT(missing, banded / 50) << banded;
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

// "Mark contour" on the clipping-plane cut of a staged model reads what the cut shows: at
// points of the far bar's sides that no ray through the near bar reaches, the model unstaged
// reads u = delta (x - x0) / length of the far bar, and with the far bar left out of the
// current stage the press finds nothing there.
// The clipping plane's cut is kept while the view alone changes; a moved plane, new values
// and a stage leaving a bar out each show the new section. With u = delta x / 6 the cut at
// x = c bands floor(c / 0.6); the values mirrored, u' = delta - u, it bands floor(10 - c / 0.6).
TEST_F(SolidContours, TheKeptCutFollowsThePlaneTheValuesAndTheStage) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("kept-cut-names"));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3"}));
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 3.3; }, 3000));
    auto expectCutBand = [&](const Picture& picture, double c, int16_t band) {
        for (double s : {0.3, 0.5, 0.7}) {
            const double q[3] = {c, s, 1.0 - s};
            auto at = pixelOf(q);
            EXPECT_TRUE(picture.near(at[0], at[1], 1, bandColour(band, 10))) << "x " << c << ", s " << s;
        }
    };
    expectCutBand(contour(21, "kept-cut-first"), 3.3, 5);
    ASSERT_EQ(displayedObjectScope, 2);
    {
        SCOPED_TRACE("the view turned");
        turnView(36, 40, 62);
        renderContourView(true);
        saveScreenshot(mainFrameWindow, "kept-cut-turned");
        expectCutBand(Picture::of(ViewCanvas.dc), 3.3, 5);
    }
    {
        SCOPED_TRACE("the plane moved");
        ASSERT_TRUE(typeIntoCoordinateBarFields({"1.5"}));
        ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 1.5; }, 3000));
        expectCutBand(contour(21, "kept-cut-moved"), 1.5, 2);
    }
    {
        SCOPED_TRACE("the values mirrored");
        ASSERT_GT(contourValueCount, 0);
        for (int32_t i = 0; i < contourValueCount; ++i) contourValues[i] = delta - contourValues[i];
        renderContourView(true);
        saveScreenshot(mainFrameWindow, "kept-cut-mirrored");
        expectCutBand(Picture::of(ViewCanvas.dc), 1.5, 7);
    }
    {
        SCOPED_TRACE("the near bar left out of the stage");
        VolumeMesh* nearBar = bars[1];
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        nearBar->selected = 1;
        excludeSelectedVolumeMeshes(stageTables.currentStage, true);
        nearBar->selected = nearBar->previousSelected = 0;
        ASSERT_FALSE(stageHoldsVolumeMesh(stageTables.currentStage, nearBar));
        Picture picture = contour(21, "kept-cut-staged");
        double away[3];
        for (int m = 0; m < 3; ++m) away[m] = -ViewState.orientation[m][2];
        const ColorRef background = picture.at(2, picture.height() / 2);
        int32_t checked = 0;
        for (double s : {0.1, 0.3, 0.5, 0.7, 0.9})
            for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
                const double q[3] = {1.5, s, t};
                if (rayMeetsBar(q, away, origins[1])) continue;
                auto at = pixelOf(q);
                EXPECT_EQ(picture.at(at[0], at[1]), background) << s << ", " << t;
                ++checked;
            }
        EXPECT_GE(checked, 1);
        analysisSettings.staged = 0;
        expectCutBand(contour(21, "kept-cut-whole"), 1.5, 2);
    }
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
}

TEST_F(SolidContours, MarkContourOnTheCutOfAStagedModelReadsTheCurrentStagesVolumesOnly) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("stage-probe-contour-names"));
    VolumeMesh* far = bars[0];
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    far->selected = 1;
    excludeSelectedVolumeMeshes(stageTables.currentStage, true);
    far->selected = far->previousSelected = 0;
    ASSERT_FALSE(stageHoldsVolumeMesh(stageTables.currentStage, far));
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    double toViewer[3], away[3];
    for (int m = 0; m < 3; ++m) toViewer[m] = ViewState.orientation[m][2], away[m] = -toViewer[m];
    const std::array<double, 3>& o = origins[1];
    for (bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "staged" : "unstaged");
        analysisSettings.staged = staged ? 1 : 0;
        // The clipping plane chosen as the contour's object keeps cutting with another tool.
        script.display = answerPlaneObject;
        wantedObject = "Clipping Plane";
        contour(21, staged ? "stage-probe-contour-staged" : "stage-probe-contour-whole");
        ASSERT_EQ(ContourSettings.contourObject, 2);
        PixelRect button = toolButtonRect(toolMarkContour);
        ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                                  (button.top + button.bottom) / 2));
        ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
        ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Displacement X"));
        ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolMarkContour; }, 5000));
        ASSERT_EQ(ContourSettings.contourObject, 2);
        int32_t probed = 0;
        for (double x : {0.5, 1.5, 2.5, 3.5, 4.5, 5.5})
            for (double s : {0.3, 0.7}) {
                // The far bar's side y = y0 + 1 or z = z0 + 1, whichever faces the viewer.
                for (int side = 1; side <= 2; ++side) {
                    if (toViewer[side] < 0.2) continue;
                    double p[3] = {o[0] + x, o[1] + (side == 1 ? 1.0 : s), o[2] + (side == 2 ? 1.0 : s)};
                    if (rayMeetsBar(p, toViewer, origins[0]) || rayMeetsBar(p, away, origins[0])) continue;
                    auto pixel = pixelOf(p);
                    probeValue = noProbeValue;
                    dragInView({PixelPoint{pixel[0], pixel[1]}});
                    pumpFor(40);
                    if (staged) {
                        EXPECT_EQ(probeValue, noProbeValue) << x << ", " << s;
                        ++probed;
                    } else if (probeValue != noProbeValue) {
                        // The cut keeps one side of the plane: readings come from the kept part only.
                        EXPECT_NEAR(probeValue, delta * (x / length), 0.05 * delta) << x << ", " << s;
                        ++probed;
                    }
                }
            }
        EXPECT_GT(probed, 3);
        ASSERT_TRUE(chooseToolByClick(toolSelectNode));
        pumpFor(30);
    }
    analysisSettings.staged = 0;
    ContourSettings.contourObject = 0;
}

// The far bar left out of the current stage: the contour's cross-plane and clipping-plane
// cuts band the near bar only, with no band pixel where only the far bar would lie on the
// screen; the model unstaged bands both there. The far bar's marks come back after.
TEST_F(SolidContours, TheContourCutsOfAStagedModelBandTheCurrentStagesVolumesOnly) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurnToDisplacementX("stage-cut-contour-names"));
    VolumeMesh* far = bars[0];
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_NE(stageTables.currentStage, nullptr);
    far->selected = 1;
    excludeSelectedVolumeMeshes(stageTables.currentStage, true);
    far->selected = far->previousSelected = 0;
    ASSERT_FALSE(stageHoldsVolumeMesh(stageTables.currentStage, far));
    ASSERT_TRUE(stageHoldsVolumeMesh(stageTables.currentStage, bars[1]));

    // A bar's outline on the window: the convex hull of its projected corners.
    using Point2 = std::array<double, 2>;
    auto hullOf = [&](const std::array<double, 3>& o) {
        std::vector<Point2> points;
        for (double dx : {0.0, length})
            for (double dy : {0.0, 1.0})
                for (double dz : {0.0, 1.0}) {
                    const double p[3] = {o[0] + dx, o[1] + dy, o[2] + dz};
                    auto w = pixelOf(p);
                    points.push_back({(double)w[0], (double)w[1]});
                }
        std::sort(points.begin(), points.end());
        auto turn = [](const Point2& a, const Point2& b, const Point2& c) {
            return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        };
        std::vector<Point2> hull(2 * points.size());
        size_t k = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
            hull[k++] = points[i];
        }
        for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
            while (k >= t && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
            hull[k++] = points[i];
        }
        hull.resize(k - 1);
        return hull;
    };
    // Signed distance inside a counter-clockwise hull (negative outside).
    auto depthIn = [](const std::vector<Point2>& hull, double x, double y) {
        double depth = 1e30;
        for (size_t i = 0; i < hull.size(); ++i) {
            const Point2& a = hull[i];
            const Point2& b = hull[(i + 1) % hull.size()];
            double ex = b[0] - a[0], ey = b[1] - a[1];
            depth = std::min(depth, (ex * (y - a[1]) - ey * (x - a[0])) / std::hypot(ex, ey));
        }
        return depth;
    };
    struct Banded {
        int32_t farOnly = 0, nearBar = 0;
    };
    auto bandedOf = [&](const Picture& picture) {
        std::set<ColorRef> bands;
        for (int16_t b = 0; b < 10; ++b) bands.insert(bandColour(b, 10));
        const std::vector<Point2> nearHull = hullOf(origins[0]), farHull = hullOf(origins[1]);
        Banded f;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                if (!bands.count(picture.at(x, y))) continue;
                double inNear = depthIn(nearHull, x, y);
                if (inNear > 2) ++f.nearBar;
                else if (inNear < -2 && depthIn(farHull, x, y) > 2) ++f.farOnly;
            }
        return f;
    };
    struct Case {
        const char* name;
        int16_t tool;
        const char* option;
        int16_t scope;
    };
    const Case cases[] = {{"cross-planes", toolOrthogonalPlanes, "Reset Planes", 3},
                          {"clipping-plane", toolClippingPlane, "Normal to X", 2}};
    for (bool gl : {false, true}) {
        if (gl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL context";
        }
        for (const Case& c : cases) {
            for (bool staged : {true, false}) {
                std::string name = std::string("stage-cut-contour-") + (gl ? "gl-" : "software-") + c.name +
                                   (staged ? "-staged" : "-whole");
                SCOPED_TRACE(name);
                analysisSettings.staged = staged ? 1 : 0;
                ASSERT_TRUE(chooseToolOptionByClicks(c.tool, c.option));
                ASSERT_EQ(displayedObjectScope, c.scope);
                if (c.scope == 3) {
                    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3", "0.4", "0.6"}));
                } else {
                    // The kept half banded too, the clipping menu's first boundary style.
                    ASSERT_EQ(clipBoundaryKind, 4);
                }
                Banded f = bandedOf(contour(21, name.c_str()));
                ASSERT_EQ(displayedObjectScope, c.scope);
                EXPECT_GT(f.nearBar, 500);
                if (staged) {
                    EXPECT_EQ(f.farOnly, 0);
                } else {
                    EXPECT_GT(f.farOnly, 200);
                }
                // The narrowing lasts for the drawing only.
                EXPECT_EQ(far->shown, 1);
                EXPECT_EQ(std::count_if(far->elements, far->elements + far->elementCount,
                                        [](const Element* e) { return e->contourFlag == 1; }),
                          far->elementCount);
            }
            ASSERT_TRUE(chooseToolByClick(toolSelectNode));
            pumpFor(30);
        }
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    analysisSettings.staged = 0;
}

// The shell strip bent to the uniform curvature, contoured for its skin stress with
// "Represent thickness as volume": the face t / 2 above the mid-surface carries the skin
// the mid-surface shows from above (E t k / 2 in size) and the face below the other one,
// whichever way the plate is seen; "Display Skin Surface Inside Out" swaps the two faces.
TEST_F(ThinQuad8ShellBentContours, ThicknessAsVolumeShowsEachSkinOnItsOwnFace) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ContourSettings.bandCount = 10;
    ContourSettings.withShading = 0;
    const double skin = stripE * stripT * stripK / 2;
    double centre[3] = {0, 0, 0};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int m = 0; m < 3; ++m) centre[m] += modelTables.nodeTable[i]->coordinates[m] / modelTables.nodeCount;
    // The value the contour shows nearest the point above (+1) or below (-1) the centre,
    // and the height of the face it lies on.
    auto probe = [&](double side, double* height) {
        double point[3] = {centre[0], centre[1], centre[2] + side * stripT}, value = 0;
        EXPECT_TRUE(contourValueNearModelPoint(point, &value));
        *height = point[2] - centre[2];
        return value;
    };
    std::array<double, 2> range = contourOf("Skin Stress X");
    ASSERT_GT(ViewState.orientation[2][2], 0.5) << "the strip is seen from +z, the side its elements face";
    EXPECT_NEAR(range[1] - range[0], 2 * skin, 1e-6 * skin);
    double height = 1;
    const double above = probe(1, &height);
    EXPECT_NEAR(height, 0.0, 1e-12) << "without thickness the mid-surface carries the bands";
    EXPECT_NEAR(std::fabs(above), skin, 1e-6 * skin);

    const struct {
        int16_t switchItem;
        double top;
        const char* shot;
    } cases[] = {{40, above, "contour-thick-shell-skins"}, {36, -above, "contour-thick-shell-skins-inside-out"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        contourOf("Skin Stress X", c.switchItem);
        ASSERT_EQ(DisplayFlags[flagThickShellsShown], 1);
        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        EXPECT_NEAR(probe(1, &height), c.top, 1e-6 * skin);
        EXPECT_NEAR(height, stripT / 2, 1e-12);
        EXPECT_NEAR(probe(-1, &height), -c.top, 1e-6 * skin);
        EXPECT_NEAR(height, -stripT / 2, 1e-12);
        // Seen from above, the top face's band is painted over the centre.
        double top[3] = {centre[0], centre[1], centre[2] + stripT / 2};
        int32_t w[2];
        projectPointToWindow(top, w);
        double shown = 0;
        ASSERT_TRUE(contourValueAtPixel(w[0], w[1] + 2, &shown));
        EXPECT_NEAR(shown, c.top, 1e-6 * skin) << shot;
        uint8_t rgb[3];
        contourBandColour(c.top < 0 ? 0 : 9, 10, rgb);
        EXPECT_EQ(Picture::of(ViewCanvas.dc).at(w[0], w[1] + 2), (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16))
            << shot;
    }
    // OpenGL draws the top faces where they are too: near the root, over the centre and
    // near the tip.
    if (!glContextReady) return;
    openGlOn = 1;
    contourOf("Skin Stress X");
    openGlOn = 0;
    ASSERT_EQ(DisplayFlags[flagThickShellsShown], 1);
    std::string shot = saveScreenshot(mainFrameWindow, "contour-thick-shell-skins-opengl");
    uint8_t rgb[3];
    contourBandColour(above < 0 ? 0 : 9, 10, rgb);
    for (double x : {centre[0] - 0.45 * stripL, centre[0], centre[0] + 0.45 * stripL}) {
        double top[3] = {x, centre[1], centre[2] + stripT / 2};
        int32_t w[2];
        projectPointToWindow(top, w);
        EXPECT_TRUE(Picture::of(ViewCanvas.dc).near(w[0], w[1], 1, (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16)))
            << x << " " << shot;
    }
}

// Three strips on one edge, the upright one first: ranked by their turn from it, the flat
// strips both lie square to it, so the widest step is the one from the upright strip to
// the first flat one (along +x), and those two are mitred square at (t/2, y, t/2) and
// (-t/2, y, -t/2) and share their joined nodes; the strip along -x keeps its faces at
// z = +-t/2 over the edge. The edge gets no wall, each strip's other nine edges do.
TEST_F(ThickShellTee, ThicknessAsVolumeMitresTheTwoShellsAcrossTheWidestOpening) {
    shadeWith(true);
    saveScreenshot(mainFrameWindow, "thick-shell-tee");
    ASSERT_EQ(thickShellSurfaceCount(), 9);
    for (int32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(thickShellSurfaceAt(k)->splitCode, k < 6 ? (k % 2 ? thickShellBack : thickShellFront) : thickShellWall) << k;
        EXPECT_EQ(thickShellSurfaceAt(k)->surface->elementCount, k < 6 ? 4 : 9) << k;
    }
    const double h = shellT / 2;
    const struct {
        const char* what;
        double x, z;
        int32_t count;
    } places[] = {{"inner corner", h, h, 0}, {"outer corner", -h, -h, 0}, {"-x strip above", 0, h, 0}, {"-x strip below", 0, -h, 0}};
    int32_t found[4] = {0, 0, 0, 0};
    for (int32_t k = 0; k < thickShellNodeCount(); ++k) {
        const ThickShellNode* n = thickShellNodeAt(k);
        if (!n->source || n->source->coordinates[0] != 0.0 || n->source->coordinates[2] != 0.0) continue;
        const double* x = n->node->coordinates;
        EXPECT_DOUBLE_EQ(x[1], n->source->coordinates[1]);
        bool placed = false;
        for (int p = 0; p < 4; ++p)
            if (std::fabs(x[0] - places[p].x) < 1e-15 && std::fabs(x[2] - places[p].z) < 1e-15) ++found[p], placed = true;
        if (!placed) ADD_FAILURE() << "an offset node of the edge at " << x[0] << ", " << x[2];
    }
    // Two source nodes on the edge, each with two offset nodes per strip.
    const int32_t expected[4] = {4, 4, 2, 2};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(found[p], expected[p]) << places[p].what;
    // The +x strip's faces take the upright strip's joined nodes: none of its own on the edge.
    for (int32_t k : {2, 3})
        for (int32_t i = 0; i < thickShellSurfaceAt(k)->surface->elementCount; ++i) {
            const Element* e = thickShellSurfaceAt(k)->surface->elements[i];
            for (int16_t j = 0; j < e->nodeCount; ++j) {
                int32_t at = 0;
                while (at < thickShellNodeCount() && thickShellNodeAt(at)->node != e->nodes[j]) ++at;
                ASSERT_LT(at, thickShellNodeCount());
                const Node* source = thickShellNodeAt(at)->source;
                if (source->coordinates[0] == 0.0 && source->coordinates[2] == 0.0) { EXPECT_LT(at, 20) << k << " " << i; }
            }
        }
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(facesOf(modelTables.surfaceMeshTable[k]), 0) << k;
}

// Two strips in one plane on one edge, turned opposite ways: the face above each pairs
// with the face above the other, so every offset node of the edge stays t / 2 above or
// below it (pairing front with front would pull them all onto the mid-surface); the
// shared edge gets no wall.
TEST_F(ThickShellFlatPair, ThicknessAsVolumeKeepsTwoFlatShellsTurnedOppositeWaysAPlate) {
    shadeWith(true);
    saveScreenshot(mainFrameWindow, "thick-shell-flat-pair");
    ASSERT_EQ(thickShellSurfaceCount(), 6);
    for (int32_t k = 4; k < 6; ++k) EXPECT_EQ(thickShellSurfaceAt(k)->surface->elementCount, 9) << k;
    int32_t above = 0, below = 0;
    for (int32_t k = 0; k < thickShellNodeCount(); ++k) {
        const ThickShellNode* n = thickShellNodeAt(k);
        const double* x = n->node->coordinates;
        EXPECT_DOUBLE_EQ(x[0], n->source->coordinates[0]);
        EXPECT_DOUBLE_EQ(x[1], n->source->coordinates[1]);
        EXPECT_NEAR(std::fabs(x[2]), shellT / 2, 1e-15) << x[0] << ", " << x[1];
        if (n->source->coordinates[0] == 0.0) (x[2] > 0 ? above : below) += 1;
    }
    EXPECT_EQ(above, 4);
    EXPECT_EQ(below, 4);
}

// Where the strip steps from t to 2 t, the nodes shared by one element of each are offset
// by half the mean thickness, 3 t / 4; the others by half their own elements' thickness.
TEST_F(ThickSteppedShellStrip, ThicknessAsVolumeOffsetsANodeBetweenTwoThicknessesByHalfTheirMean) {
    shadeWith(true);
    saveScreenshot(mainFrameWindow, "thick-shell-stepped-strip");
    ASSERT_EQ(thickShellNodeCount(), 44);
    int32_t step = 0;
    for (int32_t k = 0; k < thickShellNodeCount(); ++k) {
        const ThickShellNode* n = thickShellNodeAt(k);
        const double x = n->source->coordinates[0], half = shellL / 2;
        const double t = x < half ? shellT : x > half ? 2 * shellT : 1.5 * shellT;
        step += x == half;
        EXPECT_NEAR(std::fabs(n->node->coordinates[2]), t / 2, 1e-15) << x;
        EXPECT_NEAR(n->node->coordinates[2] - n->partner->coordinates[2], (k < 22 ? 1 : -1) * t, 1e-15) << x;
    }
    EXPECT_EQ(step, 4);
}


// Postpro > Deformed Shape, deformed "Hidden line removed" over the undeformed "Shading with
// mesh", on the two bars turned by (30, 45, 60). The pull gives the uniform strain
// e = delta / L with the sides drawn in by nu e, so a deformed long edge of the near bar at
// corner (y, z) runs through (x (1 + R e), y (1 - R nu e), z (1 - R nu e)). Inside the
// undeformed bar (y = z = 1) it leaves the shading exactly as the face in front of it is
// drawn elsewhere; past the undeformed end it is red where a side beside it faces the
// viewer and neither bar's box lies in front.
TEST_F(SolidContours, TheDeformedHiddenLinesOverTheShadedMeshAreHiddenInsideTheUndeformedBar) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    turnView(30, 45, 60);
    DisplayScaleFactors.deformedFineFactor = 0.5;
    DisplayScaleFactors.deformedStepFactor = 1.0;
    script.deformed = [](WindowRef dialog) {
        clickDialogButton(getDialogItem(dialog, 8));    // deformed: hidden line removed
        clickDialogButton(getDialogItem(dialog, 16));   // undeformed: shading with mesh
        clickDialogButton(getDialogItem(dialog, 25));   // the deformed shape red
        pumpFor(20);
        if (isCheckBoxChecked(dialog, 37)) clickDialogButton(getDialogItem(dialog, 37));   // no mixing
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(20);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));   // Display
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    ASSERT_EQ(DeformedShapeSettings.deformedRendering, 6);
    ASSERT_EQ(DeformedShapeSettings.undeformedRendering, 16);
    ASSERT_EQ(DeformedShapeSettings.mixedImageMode, 0);
    saveScreenshot(mainFrameWindow, "solid-deformed-hidden-over-shaded-mesh");
    const Picture picture = Picture::of(ViewCanvas.dc);

    const double R = getDistortionFactor(), e = delta / length, nu = 0.25;
    const double stretch = 1 + R * e, drawIn = 1 - R * nu * e;
    double toViewer[3];
    for (int m = 0; m < 3; ++m) toViewer[m] = ViewState.orientation[m][2];
    // Whether the ray from p towards the viewer passes through the box [lo, hi].
    auto throughBox = [&](const double p[3], const double lo[3], const double hi[3]) {
        return rayMeetsBox(p, toViewer, lo, hi);
    };
    auto isRed = [](ColorRef c) {
        uint16_t r, g, b;
        splitColorRef(c, &r, &g, &b);
        return r > 150 && g < 90 && b < 90;
    };
    auto redNear = [&](const double q[3]) {
        auto at = pixelOf(q);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (isRed(picture.at(at[0] + dx, at[1] + dy))) return true;
        return false;
    };
    const double* near = origins[0].data();
    const double* far = origins[1].data();

    // Hidden: the corner (1, 1) edge inside the undeformed near bar, which lies close to the
    // bar's own corner edge: each pixel about it has the colour of one of the bar's sides that
    // face the viewer, as their middles show it.
    std::vector<ColorRef> sides;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(toViewer[k]) < 1e-9) continue;
        double middle[3] = {near[0] + 3.0, near[1] + 0.5, near[2] + 0.5};
        middle[k] = toViewer[k] > 0 ? near[k] + (k == 0 ? length : 1.0) : near[k];
        auto mid = pixelOf(middle);
        const ColorRef face = picture.at(mid[0], mid[1]);
        uint16_t r, g, b;
        splitColorRef(face, &r, &g, &b);
        if (k > 0) { EXPECT_TRUE(r == g && g == b && r > 40 && r < 255) << "the shaded side of axis " << k; }
        sides.push_back(face);
    }
    for (double x : {1.5, 3.0, 4.5}) {
        const double q[3] = {near[0] + x * stretch, near[1] + drawIn, near[2] + drawIn};
        auto at = pixelOf(q);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const ColorRef c = picture.at(at[0] + dx, at[1] + dy);
                EXPECT_NE(std::find(sides.begin(), sides.end(), c), sides.end())
                    << "hidden edge at x " << x << " (" << dx << ", " << dy << "): " << std::hex << c;
            }
    }

    // Past the undeformed end: each long edge at a deformed x of 6.4.
    const double undeformedNear[2][3] = {{near[0], near[1], near[2]}, {near[0] + length, near[1] + 1, near[2] + 1}};
    const double undeformedFar[2][3] = {{far[0], far[1], far[2]}, {far[0] + length, far[1] + 1, far[2] + 1}};
    const double deformedFar[2][3] = {{far[0], far[1], far[2]},
                                      {far[0] + length * stretch, far[1] + drawIn, far[2] + drawIn}};
    int seen = 0;
    for (int y = 0; y <= 1; ++y)
        for (int z = 0; z <= 1; ++z) {
            const double q[3] = {near[0] + 6.4, near[1] + y * drawIn, near[2] + z * drawIn};
            // The sides beside the edge: y = 0 or 1 with normal -/+ y, likewise z.
            const bool facing = (y ? toViewer[1] : -toViewer[1]) > 1e-9 || (z ? toViewer[2] : -toViewer[2]) > 1e-9;
            const bool covered = throughBox(q, undeformedNear[0], undeformedNear[1]) ||
                                 throughBox(q, undeformedFar[0], undeformedFar[1]) ||
                                 throughBox(q, deformedFar[0], deformedFar[1]);
            const bool visible = facing && !covered;
            seen += visible;
            EXPECT_EQ(redNear(q), visible) << "edge (" << y << ", " << z << ") past the end";
        }
    EXPECT_GE(seen, 1);

    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 2));   // Restore
    pumpFor(30);
}

// A material nonlinear run with two load combinations, solved from the Solve menu, solves
// and stores each combination as a step of its own: Save As Text then reports each under
// its combination banner, under its solution type.
TEST_F(SeeingResults, SaveAsTextOfANonlinearCombinationRunReportsEachCombination) {
    load(loadUniform, loadDirectionX, P / h, loadObjectCurves, {edge(beam.column(40), 3)});
    clearLoadCombinations();
    LoadCombination* a = addLoadCombination();
    LoadCombination* b = addLoadCombination();
    a->loadSetUsed[0] = 1, a->loadSetFactors[0] = 1.0, a->loadSetUsed[1] = 0;
    b->loadSetUsed[0] = 0, b->loadSetUsed[1] = 1, b->loadSetFactors[1] = 1.0;
    attributeSetTables.loadCombinationsOn = 1;
    analysisSettings.materialNonlinear = 1;
    analysisSettings.loadIncrementCount = 2;
    ASSERT_TRUE(isNonlinearLoadCombination());
    this->saveModel();
    {
        AnsweredMessageBoxes boxes(answerOk);
        acceptRunOptionsAsTheyOpen(true);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 200 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        acceptRunOptionsAsTheyOpen(false);
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[combinationStepList].count, 2);
    setModalDialogObserver(answerDialog);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = ReportOptions.reportNormalStresses = 1;
    ReportOptions.reportStepSelection.interval = 1;
    std::string text;
    {
        FileDialogTyping typing(testSettingsFolder() + "/nonlinear-combination.txt");
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSaveAsText), 0));
        pumpFor(50);
        ASSERT_TRUE(typing.typed());
        text = readWholeFile(testSettingsFolder() + "/nonlinear-combination.txt");
    }
    attributeSetTables.loadCombinationsOn = 0;
    analysisSettings.materialNonlinear = 0;
    EXPECT_NE(text.find(" SOLUTION TYPE: Material nonlinear, load combination\n"), std::string::npos) << text;
    auto occurrences = [&](const std::string& what) {
        int count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
        return count;
    };
    EXPECT_EQ(occurrences("LOAD COMBINATION"), 2) << text;
    EXPECT_EQ(occurrences(" NODAL DISPLACEMENTS:"), 2) << text;
}

// The strip's eight-node faces: the quick redraw after a full one, the contour in software
// and in OpenGL (its image not kept, so that OpenGL too stretches the snapshot; that contour
// is the picture its command drew) and the surface plot, is the full picture pixel for pixel.
TEST_F(StretchedStrip, TheQuickRedrawOfTheContourAndTheSurfacePlotOfEightNodeFacesIsTheFullPicture) {
    solveFromMenu();
    struct Back {
        ~Back() { DisplayOptions.contourImageKept = 1, redrawRouteObserver = nullptr; }
    } back;
    static int32_t fromSnapshot;
    struct Case {
        bool openGl, surfacePlot;
        const char* shot;
    } const cases[] = {{false, false, "quick-redraw-contour-8-node"},
                       {false, true, "quick-redraw-surface-plot-8-node"},
                       {true, false, "quick-redraw-contour-8-node-opengl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        if (c.openGl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            if (!isOpenGlDrawing()) break;
        }
        DisplayOptions.contourImageKept = c.openGl ? 0 : 1;
        if (c.surfacePlot) {
            setModalDialogObserver(answerDisplacementSurfacePlot);
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Surface Plot..."));
            ASSERT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000));
            setModalDialogObserver(answerDialog);
        } else {
            choosePost(0);   // Contour...
            ASSERT_EQ(DisplayMode, displayContours);
        }
        const int16_t mode = DisplayMode;
        // A contour whose image is not kept is drawn by its command alone: a full redraw
        // shows the plain model.
        if (DisplayOptions.contourImageKept) redrawGraphicView(redrawKindCurrentDisplay, false, true);
        pumpFor(20);
        ASSERT_EQ(DisplayMode, mode);
        ASSERT_TRUE(isViewSnapshotHeld());
        const Picture full = Picture::of(ViewCanvas.dc);
        fromSnapshot = 0;
        redrawRouteObserver = [](const char* renderer) { fromSnapshot += std::strcmp(renderer, "redrawResultViewFromSnapshot") == 0; };
        redrawGraphicView(2, false, false);
        redrawRouteObserver = nullptr;
        saveScreenshot(mainFrameWindow, c.shot);
        const Picture quick = Picture::of(ViewCanvas.dc);
        int32_t differing = 0;
        for (int32_t y = 0; y < full.height(); ++y)
            for (int32_t x = 0; x < full.width(); ++x) differing += quick.at(x, y) != full.at(x, y);
        EXPECT_EQ(differing, 0) << "the quick redraw is the full picture";
        // The contour's view change takes the snapshot; the surface plot is drawn again.
        EXPECT_EQ(fromSnapshot, c.surfacePlot ? 0 : 1);
        if (c.openGl) ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    }
}
