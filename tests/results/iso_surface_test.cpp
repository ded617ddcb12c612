// Iso-surfaces of a volume model as the user reaches them: a bar of unit bricks pulled
// along x is solved from the Solve menu and Postpro > "Iso-surface..." shows the surfaces
// of "Displacement X"; dialog 653 is answered by the test. u = P x / (E A), so the
// iso-surface of value u0 is the cross-section x = u0 E A / P. Also the smoothing and
// orientation of a hand-made section mesh.
#include <gtest/gtest.h>
#include "tests/support/running_frame.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/multi_load_view.h"
#include "graphics/rendering/broken_mesh.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/progress_panel.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_system.h"
#include "results/clip_section_diagram.h"
#include "results/clipping_plane.h"
#include "results/contour_dialogs.h"
#include "analysis/options/analysis_options.h"
#include "attributes/records/element_types.h"
#include "model/analysis_kind.h"
#include "results/contours_animation.h"
#include "results/multi_step_view.h"
#include "results/result_menus.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/tool_bars.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/section_mesh.h"
#include "results/sections_isosurfaces.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/preferences.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double E = 1000.0, P = 1.0, A = 1.0, length = 6.0;

// The answers to dialog 653 and to the level editor (660), set by each case.
std::function<void(WindowRef)> answerIsoDialog, answerLevelEditor;
void answerDialog(WindowRef dialog, uint16_t number) {
    if (number == 653 && answerIsoDialog) answerIsoDialog(dialog);
    else if (number == 660 && answerLevelEditor) answerLevelEditor(dialog);
    else if (number >= 800 && number <= 900) clickDialogButton(getDialogItem(dialog, itemOk));
}

// Six unit bricks along x held on x = 0 (one corner fixed, one kept from turning) and
// pulled by P shared by the four corners of x = 6.
class PulledBrickBar : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementSolid);
        set = material(elementSolid, E, 0.25);
        const double origin[3] = {0, 0, 0};
        // Full integration: the reduced rule leaves a bar one brick thick unstable.
        if (quadratic) integrationScheme.hexa20 = 27;
        bar = quadratic ? quadraticBrickBlock(origin, (int)length, set, nullptr) : brickBlock(origin, (int)length, set, nullptr);
        holdAndPullBrickBar(bar, length, P);
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
    VolumeMesh* bar = nullptr;
    PropertySet* set = nullptr;
    bool quadratic = false;   // 20-node bricks with 8-node sides, set by a fixture's constructor
};

class BarIsoSurfaces : public InRunningFrame<PulledBrickBar> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<PulledBrickBar>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        keptShading = ContourSettings.withShading;
        keptLights = LightSourceTable;
        keptFormula = lightReflectionFormula;
    }
    uint8_t keptShading = 0;
    LightSourceTableRecord keptLights{};
    int16_t keptFormula = 0;
    // One light from the viewer's eye, diffuse only: a face of unit view normal n takes
    // the intensity n_z.
    static void lightFromTheEye() {
        ContourSettings.withShading = 1;
        LightSourceTable = {};
        LightSourceTable.on[0] = 1;
        LightSourceTable.relativeToView = 1;
        LightSourceTable.intensity[0] = 10;
        LightSourceTable.direction[0][2] = 1.0;
        lightReflectionFormula = 0;
        shadingContrast = 60;
        shadingBrightness = 100;
    }
    // The light factor of intensity I in (0, 1) over the lights' range [0, 1]: the shade
    // level (shades - 3) I taken from 1 - contrast (0.4) to 1.
    static double lightFactor(double intensity) {
        const double level = (shadeCount - 3) * intensity;
        return 0.4 + 0.6 * level / shadeCount;
    }
    // A result colour at light factor L, brightness 100: above 0.5 toward white by
    // h = 2 (L - 0.5), below it scaled by 2 L.
    static std::array<int, 3> litColour(ColorRef plain, double L) {
        std::array<int, 3> out;
        for (int k = 0; k < 3; ++k) {
            const int c = (int)((plain >> (8 * k)) & 255);
            if (L > 0.5) {
                const double h = (L - 0.5) * 2;
                out[(size_t)k] = std::min(255, (int)std::trunc((int)std::trunc(h * 255) + c * (1 - h)));
            } else {
                out[(size_t)k] = (int)std::trunc(c * L / 0.5);
            }
        }
        return out;
    }
    // The view normal's depth part of the model direction n (toward the viewer).
    static double facing(const double* n) {
        double z = 0;
        for (int k = 0; k < 3; ++k) z += n[k] * ViewState.orientation[k][2];
        return std::fabs(z);
    }
    static std::array<int, 3> channels(ColorRef c) {
        return {(int)(c & 255), (int)((c >> 8) & 255), (int)((c >> 16) & 255)};
    }
    static bool within(ColorRef got, const std::array<int, 3>& want, int tolerance) {
        const std::array<int, 3> g = channels(got);
        for (int k = 0; k < 3; ++k)
            if (std::abs(g[(size_t)k] - want[(size_t)k]) > tolerance) return false;
        return true;
    }
    static std::string text(ColorRef c) {
        const std::array<int, 3> g = channels(c);
        return std::to_string(g[0]) + "," + std::to_string(g[1]) + "," + std::to_string(g[2]);
    }
    static std::string text(const std::array<int, 3>& g) {
        return std::to_string(g[0]) + "," + std::to_string(g[1]) + "," + std::to_string(g[2]);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        statusLineListener = nullptr;
        answerIsoDialog = answerLevelEditor = nullptr;
        ContourSettings.withShading = keptShading;
        LightSourceTable = keptLights;
        lightReflectionFormula = keptFormula;
        InRunningFrame<PulledBrickBar>::TearDown();
        openGlOn = 1;
    }
    void solveAndTurn() {
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialog);
        const double angles[3] = {30, 45, 60};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
    }
    // Chooses "Displacement X", the radio of n and of the rendering, then runs extra and O.K.
    static void answer(WindowRef dialog, int16_t countRadio, int16_t renderingRadio,
                       const std::function<void(WindowRef)>& extra = nullptr) {
        WindowRef items = getDialogItem(dialog, 4);
        int32_t item = -1;
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (std::string(text) == "Displacement X") item = i;
        }
        ASSERT_GE(item, 0);
        setControlSelection(items, item);
        sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        EXPECT_EQ(getControlString(getDialogItem(dialog, 5), 0, text, sizeof text) > 0 ? std::string(text) : "", "None");
        clickDialogButton(getDialogItem(dialog, countRadio));
        clickDialogButton(getDialogItem(dialog, renderingRadio));
        if (extra) extra(dialog);
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
    // Chooses item name as the colouring item (combo 5, "None" first).
    static void colourBy(WindowRef dialog, const char* name) {
        WindowRef items = getDialogItem(dialog, 5);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (std::string(text) != name) continue;
            setControlSelection(items, i);
            sendMessage(dialog, msgCommand, (uintptr_t)5 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            return;
        }
        ADD_FAILURE() << "no colouring item " << name;
    }
    static void runIsoSurfaceFromMenu() {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 1));
        pumpFor(30);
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
    // The colour at model point q of a surface of colour iso seen through the bar's side
    // that the ray from q toward the viewer leaves by: (1 - t) front + t iso with
    // t = (60 + 30 n_z^2) / 100, the front lit by its facing.
    static std::array<int, 3> seenThroughTheFrontFace(const double* q, const std::array<int, 3>& iso) {
        const double toViewer[3] = {ViewState.orientation[0][2], ViewState.orientation[1][2], ViewState.orientation[2][2]};
        double best = 1e30;
        int axis = -1;
        for (int k = 1; k < 3; ++k)
            for (double plane : {0.0, 1.0}) {
                if (std::fabs(toViewer[k]) < 1e-12) continue;
                const double s = (plane - q[k]) / toViewer[k];
                if (s > 0 && s < best) best = s, axis = k;
            }
        std::array<int, 3> want = {-1, -1, -1};
        EXPECT_GE(axis, 1);
        if (axis < 1) return want;
        const double hitX = q[0] + best * toViewer[0];
        EXPECT_GT(hitX, 0.0);
        EXPECT_LT(hitX, length);
        double n[3] = {0, 0, 0};
        n[axis] = 1;
        const double zf = facing(n);
        const double t = (60 + 30 * zf * zf) / 100;
        const double front = std::trunc(255 * lightFactor(zf));
        for (int k = 0; k < 3; ++k) want[(size_t)k] = (int)std::lround((1 - t) * front + t * iso[(size_t)k]);
        return want;
    }
public:
    static void answerOneSurface(WindowRef dialog) { answer(dialog, 8, 24); }
protected:
    static std::vector<const Node*> verticesOf(int16_t i) {
        std::vector<const Node*> out;
        for (int32_t f = i == 0 ? 0 : IsoSurfaceRanges.faceEnd[i - 1]; f < IsoSurfaceRanges.faceEnd[i]; ++f)
            for (const Node* v : static_cast<RenderFace*>(sectionMeshTables.faces[f])->vertices) out.push_back(v);
        return out;
    }
};

// n iso-surfaces split [0, P L / (E A)] into n + 1 equal bands: surface i is the whole
// cross-section x = (i + 1) L / (n + 1), drawn in colour i of n where it projects. With
// n = 1 the level falls on the nodes of x = 3, which count as below it.
TEST_F(BarIsoSurfaces, EachIsoSurfaceOfTheDisplacementIsTheCrossSectionWhereTheBarMovesByItsValue) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    // Unlit: the surfaces in their plain colours.
    ContourSettings.withShading = 0;
    const struct { int16_t n, radio; const char* shot; } cases[] = {{4, 11, "iso-surfaces-four"}, {1, 8, "iso-surface-middle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        answerIsoDialog = [&](WindowRef d) { answer(d, c.radio, 24); };
        runIsoSurfaceFromMenu();
        ASSERT_EQ(DisplayMode, displayIsoSurfaces);
        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        ASSERT_EQ(IsoSurfaceRanges.count, c.n);
        const double uEnd = P * length / (E * A);
        for (int16_t i = 0; i < c.n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(IsoSurfaceLevels[i], (i + 1) * uEnd / (c.n + 1), 1e-12);
            const double x = IsoSurfaceLevels[i] * E * A / P;
            EXPECT_NEAR(x, (i + 1) * length / (c.n + 1), 1e-9);
            std::vector<const Node*> vertices = verticesOf(i);
            ASSERT_FALSE(vertices.empty());
            for (const Node* v : vertices) {
                EXPECT_NEAR(v->coordinates[0], x, 1e-9);
                for (int k = 1; k < 3; ++k) {
                    EXPECT_GE(v->coordinates[k], -1e-9);
                    EXPECT_LE(v->coordinates[k], 1 + 1e-9);
                }
            }
            EXPECT_NEAR(isoSurfaceArea(i), A, 1e-9);
            const double points[2][2] = {{0.5, 0.5}, {0.2, 0.8}};
            for (const auto& yz : points) {
                const double q[3] = {x, yz[0], yz[1]};
                auto p = pixelOf(q);
                EXPECT_TRUE(picture.near(p[0], p[1], 1, bandColour(i, c.n))) << shot;
            }
        }
        // Beside the bar: none of the surfaces' colours.
        const double off[3] = {3.0, 3.0, 0.5};
        auto p = pixelOf(off);
        for (int16_t i = 0; i < c.n; ++i) EXPECT_NE(picture.at(p[0], p[1]), bandColour(i, c.n)) << shot;
    }
}

// The bounds of the opaque rendering: "Opaque" switches both on; with only the lower bound
// on, at iso-surface 2, that surface alone is cut; both switched off bring the rendering
// back to the one before. A lower bound number of 0 is refused with the program's notice
// and the dialog stays; Cancel then gives back the n it had before.
TEST_F(BarIsoSurfaces, OpaqueCutsItsBoundIsoSurfacesOnlyAndABadBoundIsRefused) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    answerIsoDialog = [&](WindowRef d) {
        answer(d, 10, 20, [](WindowRef dialog) {
            // The dialog hears of clicks through its queue.
            auto click = [dialog](int16_t item) {
                clickDialogButton(getDialogItem(dialog, item));
                pumpFor(10);
            };
            pumpFor(10);
            EXPECT_TRUE(isCheckBoxChecked(dialog, 25));
            EXPECT_TRUE(isCheckBoxChecked(dialog, 27));
            click(25);
            click(27);
            EXPECT_EQ(IsoSurfaceSettings.rendering, 11);
            click(25);
            EXPECT_EQ(IsoSurfaceSettings.rendering, 2);
            EXPECT_FALSE(isCheckBoxChecked(dialog, 27));
            setDialogItemText(dialog, 26, "2");
            pumpFor(10);
        });
    };
    runIsoSurfaceFromMenu();
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    saveScreenshot(mainFrameWindow, "iso-surface-lower-bound");
    ASSERT_EQ(IsoSurfaceRanges.count, 3);
    EXPECT_EQ(IsoSurfaceRanges.faceEnd[0], 0);
    EXPECT_GT(IsoSurfaceRanges.faceEnd[1], 0);
    EXPECT_EQ(IsoSurfaceRanges.faceEnd[2], IsoSurfaceRanges.faceEnd[1]);
    EXPECT_NEAR(isoSurfaceArea(1), A, 1e-9);

    std::vector<std::string> notices;
    answerIsoDialog = [&](WindowRef d) {
        AnsweredMessageBoxes boxes(answerOk);
        auto click = [d](int16_t item) {
            clickDialogButton(getDialogItem(d, item));
            pumpFor(10);
        };
        click(12);   // n = 5
        click(20);
        setDialogItemText(d, 26, "0");
        pumpFor(10);
        click(itemOk);
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        EXPECT_EQ(IsoSurfaceSettings.count, 5);
        click(itemCancel);
    };
    runIsoSurfaceFromMenu();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Invalid setting of opaque shading range!");
    EXPECT_EQ(IsoSurfaceSettings.count, 3);
}

// "Set Iso-surface Level" opens the scale dialog over the n + 2 band boundaries of the
// displacement, top first, with the dialog 653 out of sight meanwhile. With n = 3: a level
// beyond the reals the list takes keeps the old one (that opening cancelled); in the next
// opening 0.005 typed over the top inner level moves that surface to x = 5, the other two
// stay at x = 1.5 and 3.
TEST_F(BarIsoSurfaces, LevelsTypedIntoTheLevelEditorPlaceTheCrossSections) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    const double uEnd = P * length / (E * A);
    static int openings;
    openings = 0;
    std::vector<double> shown;
    double refusedKept = 0;
    std::string refusedCell;
    answerLevelEditor = [&](WindowRef d) {
        char cell[64] = "";
        if (openings == 0) {
            shown.assign(scaleList, scaleList + scaleListCount);
            typeIntoListViewRow(d, 25, 2, "1e30");
            pumpProgramFor(300);
            getListViewCell(getDialogItem(d, 25), 2, 0, cell, sizeof cell);
            refusedCell = cell;
            refusedKept = scaleList[2];
            clickDialogButton(getDialogItem(d, itemCancel));
        } else {
            typeIntoListViewRow(d, 25, 1, "0.005");
            pumpProgramUntil([] { return scaleList[1] == 0.005; }, 5000);
            saveScreenshot(d, "iso-surface-level-editor");
            clickDialogButton(getDialogItem(d, itemOk));
        }
        ++openings;
    };
    int32_t parkedLeft = 0, backLeft = 10000;
    answerIsoDialog = [&](WindowRef d) {
        answer(d, 10, 24, [&](WindowRef dialog) {
            pumpFor(10);
            PixelRect before;
            getWindowRect(dialog, &before);
            answerLevelEditor = [&, inner = answerLevelEditor](WindowRef editor) {
                PixelRect away;
                getWindowRect(dialog, &away);
                parkedLeft = away.left - before.left;
                inner(editor);
            };
            for (int k = 1; k <= 2; ++k) {
                clickDialogButton(getDialogItem(dialog, 3));
                pumpProgramUntil([] { return openings == 2; }, k == 1 ? 3000 : 10000);
            }
            pumpFor(10);
            PixelRect after;
            getWindowRect(dialog, &after);
            backLeft = after.left - before.left;
        });
    };
    runIsoSurfaceFromMenu();
    ASSERT_EQ(openings, 2) << "the level editor did not open twice";
    EXPECT_EQ(parkedLeft, 5000);
    EXPECT_EQ(backLeft, 0);
    ASSERT_EQ(shown.size(), 5u);
    for (size_t k = 0; k < shown.size(); ++k) EXPECT_NEAR(shown[k], (4 - (double)k) * uEnd / 4, 1e-12) << k;
    EXPECT_EQ(refusedCell, "1e30");
    EXPECT_NEAR(refusedKept, 0.5 * uEnd, 1e-12);
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    saveScreenshot(mainFrameWindow, "iso-surfaces-typed-levels");
    ASSERT_EQ(IsoSurfaceRanges.count, 3);
    const double levels[3] = {0.25 * uEnd, 0.5 * uEnd, 0.005};
    for (int16_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(IsoSurfaceLevels[i], levels[i], 1e-12);
        const double x = levels[i] * E * A / P;
        std::vector<const Node*> vertices = verticesOf(i);
        ASSERT_FALSE(vertices.empty());
        for (const Node* v : vertices) EXPECT_NEAR(v->coordinates[0], x, 1e-9);
        EXPECT_NEAR(isoSurfaceArea(i), A, 1e-9);
    }
}

// Ten surfaces are eleven bands: the editor shows all twelve boundaries and O.K. gives
// back the same ten levels (i + 1) u(L) / 11, the white-band rule of the contour scale
// leaving the band count alone.
TEST_F(BarIsoSurfaces, TenSurfacesKeepTheirLevelsThroughTheLevelEditor) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    const double uEnd = P * length / (E * A);
    static bool answered;
    answered = false;
    int16_t rows = 0;
    answerLevelEditor = [&](WindowRef d) {
        rows = scaleListCount;
        clickDialogButton(getDialogItem(d, itemOk));
        answered = true;
    };
    answerIsoDialog = [&](WindowRef d) {
        answer(d, 13, 24, [](WindowRef dialog) {
            pumpFor(10);
            clickDialogButton(getDialogItem(dialog, 3));
            pumpProgramUntil([] { return answered; }, 10000);
        });
    };
    runIsoSurfaceFromMenu();
    ASSERT_TRUE(answered);
    EXPECT_EQ(rows, 12);
    ASSERT_EQ(IsoSurfaceRanges.count, 10);
    for (int16_t i = 0; i < 10; ++i) EXPECT_NEAR(IsoSurfaceLevels[i], (i + 1) * uEnd / 11, 1e-12) << i;
}

// The build runs with the "Isosurface Status" window up: its status line takes the five
// steps in order and its bar is there; the window goes when the drawing is done. With the
// Solution Status window switched off no window opens and the surfaces are still built.
TEST_F(BarIsoSurfaces, TheStatusWindowShowsTheBuildsStepsAndGoesAfter) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    ContourSettings.withShading = 0;
    const int16_t keptMessages = solverPreferences.progressMessages;
    struct Heard {
        std::string title, line;
        bool visible, bar;
        int32_t total;
    };
    static std::vector<Heard> heard;
    static bool seenOnScreen;
    for (int16_t messages : {1, 0}) {
        SCOPED_TRACE(messages);
        solverPreferences.progressMessages = messages;
        heard.clear();
        seenOnScreen = false;
        statusLineListener = [](WindowRef window, const char* line) {
            char title[128] = "";
            getWindowTitle(window, title, sizeof title);
            heard.push_back({title, line, isWindowVisible(window), progressPanel.bar != nullptr, progressTotal});
            if (heard.size() == 1) {
                pumpFor(50);
                seenOnScreen = findTopWindowByTitle("Isosurface Status", (long)getpid()).id != 0;
                saveScreenshot(window, "isosurface-status");
            }
        };
        answerIsoDialog = [&](WindowRef d) { answer(d, 11, 24); };
        runIsoSurfaceFromMenu();
        statusLineListener = nullptr;
        ASSERT_EQ(IsoSurfaceRanges.count, 4);
        EXPECT_NEAR(isoSurfaceArea(3), A, 1e-9);
        EXPECT_EQ(IsoSurfaceStatusWindow, nullptr);
        EXPECT_EQ(progressPanel.window, nullptr);
        pumpFor(30);
        EXPECT_EQ(findTopWindowByTitle("Isosurface Status", (long)getpid()).id, 0u) << describeTopWindows();
        if (!messages) {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        const char* steps[] = {"Assigning iso-surfaces.", "Redirecting iso-surface.", "Smoothing iso-surface.",
                               "Assigning data to iso-surface.", "Rendering iso-surface."};
        ASSERT_EQ(heard.size(), 5u);
        EXPECT_TRUE(seenOnScreen) << describeTopWindows();
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(heard[k].line, steps[k]);
            EXPECT_EQ(heard[k].title, "Isosurface Status");
            EXPECT_TRUE(heard[k].visible);
            EXPECT_TRUE(heard[k].bar);
        }
        // Three smoothing passes for each of the four surfaces.
        EXPECT_EQ(heard[3].total, 12);
    }
    solverPreferences.progressMessages = keptMessages;
}

// Lit by one light from the eye, the cross-section x = 3 (normal (1, 0, 0)) takes its
// colour at the light factor of I = |n_z| in view space.
TEST_F(BarIsoSurfaces, TheIsoSurfaceIsLitByTheLightForItsPlanesNormal) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    lightFromTheEye();
    answerIsoDialog = [&](WindowRef d) { answer(d, 8, 24); };
    runIsoSurfaceFromMenu();
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    std::string shot = saveScreenshot(mainFrameWindow, "iso-surface-lit");
    Picture picture = Picture::of(ViewCanvas.dc);
    const double normal[3] = {1, 0, 0};
    const double I = facing(normal);
    ASSERT_GT(I, 0.05);
    ASSERT_LT(I, 0.95);
    const std::array<int, 3> want = litColour(bandColour(0, 1), lightFactor(I));
    const double points[3][3] = {{3, 0.5, 0.5}, {3, 0.25, 0.7}, {3, 0.8, 0.3}};
    for (const auto& q : points) {
        auto p = pixelOf(q);
        EXPECT_TRUE(within(picture.at(p[0], p[1]), want, 1)) << text(picture.at(p[0], p[1])) << " want " << text(want)
                                                             << " " << shot;
    }
}

// Opaque, bounds 1 and 3 of three surfaces (x = 1.5 and 4.5): the faces of the bar that
// look at the viewer are drawn grey at their light factor between the bounds only.
TEST_F(BarIsoSurfaces, TheOpaqueBoundaryIsDrawnOnlyWithinTheBoundsValueRange) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    lightFromTheEye();
    answerIsoDialog = [&](WindowRef d) { answer(d, 10, 20); };
    runIsoSurfaceFromMenu();
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    std::string shot = saveScreenshot(mainFrameWindow, "iso-surface-opaque-range");
    Picture picture = Picture::of(ViewCanvas.dc);
    // The side faces y = 0, y = 1, z = 0, z = 1: outward normal and a point's place on it.
    const struct { double normal[3]; int axis; double at; } sides[] = {
        {{0, -1, 0}, 1, 0.0}, {{0, 1, 0}, 1, 1.0}, {{0, 0, -1}, 2, 0.0}, {{0, 0, 1}, 2, 1.0}};
    int checked = 0;
    for (const auto& side : sides) {
        double z = 0;
        for (int k = 0; k < 3; ++k) z += side.normal[k] * ViewState.orientation[k][2];
        if (z <= 0.05) continue;   // turned away from the viewer
        SCOPED_TRACE(side.axis * 10 + (int)side.at);
        const int grey = (int)std::trunc(255 * lightFactor(z));
        const std::array<int, 3> want = {grey, grey, grey};
        const struct { double x; bool drawn; } along[] = {{2.25, true}, {3.75, true}, {0.75, false}, {5.25, false}};
        for (const auto& a : along) {
            double q[3] = {a.x, 0.5, 0.5};
            q[side.axis] = side.at;
            auto p = pixelOf(q);
            const ColorRef got = picture.at(p[0], p[1]);
            EXPECT_EQ(within(got, want, 1), a.drawn) << a.x << ": " << text(got) << " grey " << grey << " " << shot;
        }
        ++checked;
    }
    EXPECT_GE(checked, 1);
}

// The wire frame and the outline of the bar over the iso-surface x = 3 (n = 1, unlit). The
// edges the viewer sees are drawn in the foreground pen over the surface: in the wire
// frame every element edge of the faces turned to the viewer, in the outline the bar's box
// edges only. Hidden box edges stay in the silver of the pass under the surface. Middles of
// element faces well away from every projected edge and from the surface stay background.
TEST_F(BarIsoSurfaces, TheWireFrameAndOutlineDrawTheSeenEdgesOverTheIsoSurface) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    ContourSettings.withShading = 0;
    const ColorRef black = 0, silver = 191u | 191u << 8 | 191u << 16, white = 0xffffffu;
    const double toViewer[3] = {ViewState.orientation[0][2], ViewState.orientation[1][2], ViewState.orientation[2][2]};
    // Which faces of the box look at the viewer: sides by axis and place (0 or 1, x at 0 or 6).
    auto front = [&](int axis, double at) { return (at > 0 ? 1.0 : -1.0) * toViewer[axis] > 1e-9; };
    struct Segment { std::array<double, 3> a, b; bool box, seen; };
    std::vector<Segment> edges;
    // The cross lines of the four long sides at x = 0 .. 6, and the six pieces of each long edge.
    for (int x = 0; x <= 6; ++x)
        for (int axis = 1; axis <= 2; ++axis)
            for (double at : {0.0, 1.0}) {
                Segment e{{(double)x, 0, 0}, {(double)x, 0, 0}, x == 0 || x == 6, false};
                e.a[(size_t)axis] = e.b[(size_t)axis] = at;
                e.b[(size_t)(3 - axis)] = 1;
                e.seen = front(axis, at) || (x == 0 && front(0, 0.0)) || (x == 6 && front(0, 1.0));
                edges.push_back(e);
            }
    for (int x = 0; x < 6; ++x)
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0})
                edges.push_back({{(double)x, y, z}, {(double)x + 1, y, z}, true, front(1, y) || front(2, z)});
    auto projected = [&](const std::array<double, 3>& q) {
        int32_t w[2];
        projectPointToWindow(q.data(), w);
        return std::array<double, 2>{(double)w[0], (double)w[1]};
    };
    auto distance = [&](const std::array<double, 3>& q, const Segment& e) {
        const auto p = projected(q), a = projected(e.a), b = projected(e.b);
        const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
    };
    // Inside the projected cross-section x = 3, 3 px kept off its border.
    auto onTheSurface = [&](const std::array<double, 3>& q) {
        const std::array<double, 3> corners[4] = {{3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}};
        const auto p = projected(q);
        int sign = 0;
        for (int k = 0; k < 4; ++k) {
            const auto a = projected(corners[k]), b = projected(corners[(k + 1) % 4]);
            const double cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
            const double reach = std::hypot(b[0] - a[0], b[1] - a[1]);
            if (std::fabs(cross) <= 3 * reach) return true;
            const int s = cross > 0 ? 1 : -1;
            if (sign && s != sign) return false;
            sign = s;
        }
        return true;
    };
    // Clear of every edge the rendering draws in the foreground pen (and of all, when asked).
    auto clear = [&](const std::array<double, 3>& q, bool boxOnly, bool everyEdge, const Segment* self) {
        for (const Segment& e : edges) {
            if (&e == self || (!everyEdge && (!e.seen || (boxOnly && !e.box)))) continue;
            if (distance(q, e) < 3) return false;
        }
        return true;
    };
    const struct { int16_t radio; bool outline; const char* shot; } cases[] = {
        {19, false, "iso-surface-wireframe"}, {23, true, "iso-surface-outline"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        answerIsoDialog = [&](WindowRef d) { answer(d, 8, c.radio); };
        runIsoSurfaceFromMenu();
        ASSERT_EQ(DisplayMode, displayIsoSurfaces);
        ASSERT_EQ(IsoSurfaceSettings.rendering, c.outline ? 11 : 1);
        ASSERT_EQ(IsoSurfaceRanges.count, 1);
        EXPECT_NEAR(IsoSurfaceLevels[0] * E * A / P, 3.0, 1e-9);
        std::string shot = saveScreenshot(mainFrameWindow, c.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        auto at = [&](const std::array<double, 3>& q) { return projected(q); };
        int seenDrawn = 0, seenNot = 0, hidden = 0, middles = 0, surface = 0;
        for (const Segment& e : edges)
            for (double t : {0.3, 0.5, 0.7}) {
                std::array<double, 3> q;
                for (int k = 0; k < 3; ++k) q[(size_t)k] = e.a[(size_t)k] + t * (e.b[(size_t)k] - e.a[(size_t)k]);
                const auto p = at(q);
                const int32_t px = (int32_t)p[0], py = (int32_t)p[1];
                const bool drawnSeen = e.seen && (!c.outline || e.box);
                if (drawnSeen) {
                    EXPECT_TRUE(picture.near(px, py, 1, black)) << e.a[0] << "," << e.a[1] << "," << e.a[2] << " t " << t
                                                                << " " << shot;
                    ++seenDrawn;
                } else if (onTheSurface(q) || !clear(q, c.outline, false, &e)) {
                    continue;
                } else if (e.seen) {
                    // An inner border seen in the outline: not drawn at all.
                    EXPECT_FALSE(picture.near(px, py, 1, black)) << shot;
                    ++seenNot;
                } else if (e.box || !c.outline) {
                    EXPECT_TRUE(picture.near(px, py, 1, silver)) << e.a[0] << "," << e.a[1] << "," << e.a[2] << " t " << t
                                                                 << " " << shot;
                    EXPECT_FALSE(picture.near(px, py, 1, black)) << shot;
                    ++hidden;
                }
            }
        // Middles of the elements' side faces.
        for (int x = 0; x < 6; ++x)
            for (int axis = 1; axis <= 2; ++axis)
                for (double place : {0.0, 1.0}) {
                    std::array<double, 3> q = {x + 0.5, 0.5, 0.5};
                    q[(size_t)axis] = place;
                    if (onTheSurface(q) || !clear(q, false, true, nullptr)) continue;
                    const auto p = at(q);
                    EXPECT_EQ(picture.at((int32_t)p[0], (int32_t)p[1]), white) << x << " " << axis << " " << shot;
                    ++middles;
                }
        // The surface itself in its colour, where no seen edge crosses it.
        for (const std::array<double, 3>& q : {std::array<double, 3>{3, 0.5, 0.5}, {3, 0.3, 0.6}, {3, 0.6, 0.3}, {3, 0.8, 0.8}}) {
            if (!clear(q, c.outline, false, nullptr)) continue;
            const auto p = at(q);
            EXPECT_TRUE(picture.near((int32_t)p[0], (int32_t)p[1], 1, bandColour(0, 1))) << shot;
            ++surface;
        }
        // The view must put points of every kind in the test's reach.
        EXPECT_GT(seenDrawn, 0);
        EXPECT_GT(hidden, 0);
        EXPECT_GT(middles, 0);
        EXPECT_GT(surface, 0);
        if (c.outline) { EXPECT_GT(seenNot, 0); }
    }
}

// Transparency: over the cross-section x = 3 the face of the bar in front of it lets
// t = (60 + 30 |n_z|^2) / 100 of it through; both are lit (scaled by their light factors).
TEST_F(BarIsoSurfaces, TheTransparentBoundaryBlendsOverTheIsoSurfaceByItsFacing) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    lightFromTheEye();
    answerIsoDialog = [&](WindowRef d) { answer(d, 8, 22); };
    runIsoSurfaceFromMenu();
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    std::string shot = saveScreenshot(mainFrameWindow, "iso-surface-transparent");
    Picture picture = Picture::of(ViewCanvas.dc);
    ASSERT_EQ(transparencyRange[0], 60);
    ASSERT_EQ(transparencyRange[1], 90);
    ASSERT_EQ(transparencyExponent, 2.0);
    const double isoNormal[3] = {1, 0, 0};
    const std::array<int, 3> plain = channels(bandColour(0, 1));
    std::array<int, 3> iso;
    for (int k = 0; k < 3; ++k) iso[(size_t)k] = (int)std::trunc(plain[(size_t)k] * lightFactor(facing(isoNormal)));
    const double points[2][3] = {{3, 0.5, 0.5}, {3, 0.3, 0.6}};
    for (const auto& q : points) {
        std::array<int, 3> want;
        ASSERT_NO_FATAL_FAILURE(want = seenThroughTheFrontFace(q, iso));
        auto p = pixelOf(q);
        EXPECT_TRUE(within(picture.at(p[0], p[1]), want, 1)) << text(picture.at(p[0], p[1])) << " want " << text(want)
                                                             << " " << shot;
    }
}

// The bar in two load cases, Poisson's ratio 0 so that every brick is in plain tension:
// A pulls the free end by P, B the section x = 3 by P; u_A = k x, u_B = k min(x, 3) with
// k = P / (E A). Postpro > "Iso-surface..." in the load-combination run opens the
// Multi-Load View on case A alone: one surface at the middle of [0, 6k], 3k, on x = 3. Case B
// chosen in the view: 1.5k at x = 1.5. The combined case with the weights 1.5 and -1 typed
// into its rows: u = 0.5 k x up to x = 3 and 1.5 k x - 3k beyond, over [0, 6k], so the
// level 3k lies at x = 4.
TEST_F(BarIsoSurfaces, TheMultiLoadViewCutsEachCaseAndTheWeightedSumOfTheCases) {
    for (int s = 0; s < 2; ++s)
        set->parameters.poissonXY[s] = set->parameters.poissonYZ[s] = set->parameters.poissonZX[s] = 0.0;
    std::vector<void*> middle;
    for (int32_t k = 0; k < bar->nodeCount; ++k)
        if (bar->nodes[k]->coordinates[0] == 3.0) middle.push_back(bar->nodes[k]);
    ASSERT_EQ(middle.size(), 4u);
    load(loadNodalForce, loadDirectionX, P / 4, loadObjectNodes, middle);
    clearLoadCombinations();
    LoadCombination* a = addLoadCombination();
    LoadCombination* b = addLoadCombination();
    ASSERT_TRUE(a && b);
    std::snprintf(a->name, sizeof a->name, "End pull");
    std::snprintf(b->name, sizeof b->name, "Middle pull");
    a->loadSetUsed[0] = 1, a->loadSetFactors[0] = 1.0, a->loadSetUsed[1] = 0;
    b->loadSetUsed[0] = 0, b->loadSetUsed[1] = 1, b->loadSetFactors[1] = 1.0;
    // Both cases marked for the combined view: the view still opens on case A alone, and
    // the picture must be case A's (the sum A + B would put 4.5k at x = 2.25).
    a->shownInView = b->shownInView = 1;
    attributeSetTables.loadCombinationsOn = 1;
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    ASSERT_TRUE(isLinearLoadCombinationMode());
    ContourSettings.withShading = 0;
    answerIsoDialog = [](WindowRef d) { answerOneSurface(d); };
    runIsoSurfaceFromMenu();
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    ASSERT_NE(multiLoadViewWindow, nullptr);

    const double k = P / (E * A);
    auto expectCut = [&](double level, double x, const char* shot) {
        saveScreenshot(mainFrameWindow, shot);
        ASSERT_EQ(DisplayMode, displayIsoSurfaces);
        ASSERT_EQ(IsoSurfaceRanges.count, 1);
        EXPECT_NEAR(IsoSurfaceLevels[0], level, 1e-9 * k);
        const std::vector<const Node*> cut = verticesOf(0);
        ASSERT_FALSE(cut.empty());
        for (const Node* v : cut) EXPECT_NEAR(v->coordinates[0], x, 1e-6);
        EXPECT_NEAR(isoSurfaceArea(0), A, 1e-6);
    };
    {
        SCOPED_TRACE("case A");
        expectCut(3 * k, 3.0, "iso-surface-load-case-a");
    }
    {
        SCOPED_TRACE("case B");
        ASSERT_TRUE(chooseComboEntryByKeys(multiLoadViewWindow, 65, "  2. Middle pull"));
        if (!multiLoadView.instantUpdate) { ASSERT_TRUE(clickDialogItem(multiLoadViewWindow, 63)); }
        pumpFor(100);
        expectCut(1.5 * k, 1.5, "iso-surface-load-case-b");
    }
    {
        SCOPED_TRACE("1.5 A - 1.0 B");
        ASSERT_TRUE(chooseComboEntryByKeys(multiLoadViewWindow, 65, "Combined Load Case"));
        pumpFor(100);
        // Both rows marked, then their weights.
        for (int16_t check : {41, 42})
            if (!isCheckBoxChecked(multiLoadViewWindow, check)) clickDialogButton(getDialogItem(multiLoadViewWindow, check));
        pumpFor(50);
        for (auto [box, weight] : {std::pair<int16_t, const char*>{1, "1.5"}, {2, "-1"}}) {
            replaceDialogFieldText(multiLoadViewWindow, box, weight);
            pumpFor(50);
        }
        if (!multiLoadView.instantUpdate) { ASSERT_TRUE(clickDialogItem(multiLoadViewWindow, 63)); }
        pumpFor(100);
        ASSERT_TRUE(a->shownInView && b->shownInView);
        EXPECT_DOUBLE_EQ(a->viewFactor, 1.5);
        EXPECT_DOUBLE_EQ(b->viewFactor, -1.0);
        expectCut(3 * k, 4.0, "iso-surface-load-cases-combined");
    }
    saveScreenshot(multiLoadViewWindow, "iso-surface-multi-load-view");
    closeMultiLoadView(0);
    attributeSetTables.loadCombinationsOn = 0;
}

// Each iso-surface has a surface record of its own, which its faces link to and which says
// how it is painted. With no colouring item record i has code 32760 and its own colour
// (style word i + 1): the three cross-sections x = 1.5, 3, 4.5 in colours 0, 1, 2 of 3,
// lit. Coloured by "Displacement X" in five bands over [0, u(L)] the surface x = 3
// (u = u(L) / 2, colour position 2.5) takes code 32763 and band 2, lit; in the
// transparency rendering code 32762 paints it at full brightness under the blend of the
// face in front.
TEST_F(BarIsoSurfaces, EachIsoSurfaceIsPaintedAsItsOwnSurfaceRecordSays) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    lightFromTheEye();
    const double isoNormal[3] = {1, 0, 0};
    const double litFactor = lightFactor(facing(isoNormal));
    const struct {
        const char* name;
        int16_t countRadio, n;
        const char* colouring;
        int16_t renderingRadio, code;
    } cases[] = {
        {"coloured, lit", 8, 1, "Displacement X", 24, 32763},
        {"coloured, transparent", 8, 1, "Displacement X", 22, 32762},
        {"own colours", 10, 3, "None", 24, 32760},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerIsoDialog = [&](WindowRef d) {
            answer(d, c.countRadio, c.renderingRadio, [&](WindowRef dialog) {
                colourBy(dialog, c.colouring);
                clickDialogButton(getDialogItem(dialog, 14));   // five contours
                pumpFor(10);
            });
        };
        runIsoSurfaceFromMenu();
        ASSERT_EQ(DisplayMode, displayIsoSurfaces);
        std::string shot = saveScreenshot(mainFrameWindow, (std::string("iso-surface-records-") + std::to_string(c.code)).c_str());
        Picture picture = Picture::of(ViewCanvas.dc);
        ASSERT_EQ(IsoSurfaceRanges.count, c.n);
        ASSERT_EQ(sectionMeshTables.isoSurfaceCount, c.n);
        for (int16_t i = 0; i < c.n; ++i) {
            SCOPED_TRACE(i);
            const SurfaceMesh* record = sectionMeshTables.isoSurfaces[i];
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->shadingCode, c.code);
            EXPECT_EQ(record->styleWord, c.code == 32760 ? i + 1 : 0);
            const int32_t first = i == 0 ? 0 : IsoSurfaceRanges.faceEnd[i - 1];
            ASSERT_LT(first, IsoSurfaceRanges.faceEnd[i]);
            for (int32_t f = first; f < IsoSurfaceRanges.faceEnd[i]; ++f)
                ASSERT_EQ(static_cast<RenderFace*>(sectionMeshTables.faces[f])->surface, record) << f;
            const double x = (i + 1) * length / (c.n + 1);
            const ColorRef plainColour = c.code == 32760 ? bandColour(i, c.n) : bandColour(2, 5);
            const std::array<int, 3> plain = channels(plainColour);
            const double q[3] = {x, 0.5, 0.5};
            std::array<int, 3> want = litColour(plainColour, litFactor);
            if (c.code == 32762) {
                ASSERT_NO_FATAL_FAILURE(want = seenThroughTheFrontFace(q, plain));
            }
            auto p = pixelOf(q);
            EXPECT_TRUE(within(picture.at(p[0], p[1]), want, 1)) << text(picture.at(p[0], p[1])) << " want " << text(want)
                                                                 << " " << shot;
        }
    }
}

// The contour boundary: three surfaces of "Displacement X" coloured by it in five bands,
// bounds 1 and 3 (x = 1.5 and 4.5). Between them the bar's faces are painted, whichever
// way they face, in the legend's own band colours (x = 2.25: u / u(L) = 0.375, band 1;
// x = 3.75: 0.625, band 3), and so is the bound surface in sight (x = 1.5: band 1,
// x = 4.5: band 3), though "With Shading" is on, as it is again once the picture is drawn.
TEST_F(BarIsoSurfaces, TheContourBoundaryIsDrawnInUnshadedBandsAndTheShadingComesBack) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    lightFromTheEye();
    answerIsoDialog = [&](WindowRef d) {
        answer(d, 10, 20, [&](WindowRef dialog) {
            colourBy(dialog, "Displacement X");
            pumpFor(10);
            clickDialogButton(getDialogItem(dialog, 14));
            clickDialogButton(getDialogItem(dialog, 21));   // "Contour", now enabled
            pumpFor(10);
        });
    };
    runIsoSurfaceFromMenu();
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    ASSERT_EQ(IsoSurfaceSettings.rendering, 4);
    EXPECT_EQ(ContourSettings.withShading, 1);
    std::string shot = saveScreenshot(mainFrameWindow, "iso-surface-contour-boundary");
    Picture picture = Picture::of(ViewCanvas.dc);
    const struct { double normal[3]; int axis; double at; } sides[] = {
        {{0, -1, 0}, 1, 0.0}, {{0, 1, 0}, 1, 1.0}, {{0, 0, -1}, 2, 0.0}, {{0, 0, 1}, 2, 1.0}};
    int checked = 0;
    for (const auto& side : sides) {
        const double z = facing(side.normal);
        double toward = 0;
        for (int k = 0; k < 3; ++k) toward += side.normal[k] * ViewState.orientation[k][2];
        if (toward <= 0.05) continue;
        // Lit by its facing the side would come out otherwise (alike only at factor 0.5).
        ASSERT_GT(std::fabs(lightFactor(z) - 0.5), 0.02);
        SCOPED_TRACE(side.axis * 10 + (int)side.at);
        const struct { double x; int16_t band; } along[] = {{2.25, 1}, {3.75, 3}};
        for (const auto& a : along) {
            double q[3] = {a.x, 0.5, 0.5};
            q[side.axis] = side.at;
            auto p = pixelOf(q);
            const std::array<int, 3> want = channels(bandColour(a.band, 5));
            EXPECT_TRUE(within(picture.at(p[0], p[1]), want, 1)) << a.x << ": " << text(picture.at(p[0], p[1]))
                                                                 << " want " << text(want) << " " << shot;
        }
        ++checked;
    }
    EXPECT_GE(checked, 1);
    // The bound whose outer side looks at the viewer: x = 1.5 seen from -x, 4.5 from +x.
    const bool fromBelow = ViewState.orientation[0][2] < 0;
    const double cap[3] = {fromBelow ? 1.5 : 4.5, 0.5, 0.5};
    auto p = pixelOf(cap);
    const std::array<int, 3> want = channels(bandColour(fromBelow ? 1 : 3, 5));
    EXPECT_TRUE(within(picture.at(p[0], p[1]), want, 1)) << text(picture.at(p[0], p[1])) << " want " << text(want) << " "
                                                         << shot;
}

// A wheel zoom redraws the pictures that are not drawn through OpenGL from the image taken
// when they were drawn, stretched to the new view, with "Use OpenGL" on as with it off:
// the iso-surface with the bar's outline ends at the bar's rightmost corner, and the
// broken mesh (ratio 1.2, shaded) at that of its end bricks, moved out by a fifth of the
// way from the bar's middle: x in [-0.5, 6.5]. The broken mesh follows the iso-surface,
// so its own image is the one stretched, not the iso-surface's before it.
TEST_F(BarIsoSurfaces, AWheelZoomStretchesTheIsoSurfaceAndTheBrokenMeshInBothEngines) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    ContourSettings.withShading = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == brokenMeshDialog) clickDialogButton(getDialogItem(dialog, itemOk));
        else answerDialog(dialog, number);
    });
    struct Back {
        ~Back() {
            renderStyle = styleWireframe;
            BrokenMeshSettings = {1.2, 1, 1};
        }
    } back;
    BrokenMeshSettings = {1.2, 1, 1};
    answerIsoDialog = [](WindowRef d) { answer(d, 8, 23); };   // one surface, the outline
    const struct Row {
        const char* name;
        int16_t mode;
        double xFrom, xTo;
        void (*show)();
    } rows[] = {
        {"iso-surface", displayIsoSurfaces, 0.0, 6.0, [] { runIsoSurfaceFromMenu(); }},
        {"broken-mesh", displayBrokenMesh, -0.5, 6.5,
         [] { ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Broken Mesh")); pumpFor(100); }},
    };
    // The rightmost projected corner of the box [xFrom, xTo] x [0, 1] x [0, 1], and the rows it spans.
    struct Reach {
        int32_t right, top, bottom;
    };
    auto reachOf = [](const Row& r) {
        Reach out{-100000, 100000, -100000};
        for (int c = 0; c < 8; ++c) {
            const double q[3] = {c & 1 ? r.xTo : r.xFrom, (double)((c >> 1) & 1), (double)((c >> 2) & 1)};
            auto p = pixelOf(q);
            out.right = std::max(out.right, p[0]);
            out.top = std::min(out.top, p[1]);
            out.bottom = std::max(out.bottom, p[1]);
        }
        return out;
    };
    // The rightmost pixel that is not background, right of the middle and within the rows.
    auto rightmostInk = [](const Picture& picture, const Reach& reach) {
        const ColorRef white = 0xffffffu;
        int32_t right = -1;
        for (int32_t y = std::max(0, reach.top); y <= std::min(picture.height() - 1, reach.bottom); ++y)
            for (int32_t x = picture.width() / 2; x < picture.width(); ++x)
                if (picture.at(x, y) != white) right = std::max(right, x);
        return right;
    };
    for (const Row& r : rows) {
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(std::string(r.name) + (pass == 0 ? ", software" : ", OpenGL"));
            if (pass == 1) {
                ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
                pumpFor(30);
                ASSERT_TRUE(isOpenGlDrawing());
            }
            fitViewToModel();
            updateScaledViewMatrix();
            ASSERT_NO_FATAL_FAILURE(r.show());
            ASSERT_EQ(DisplayMode, r.mode);
            const Reach before = reachOf(r);
            ASSERT_NEAR(rightmostInk(Picture::of(ViewCanvas.dc), before), before.right, 2) << "as drawn";

            ASSERT_NE(zoomOutOneNotchAtViewCentre(), 0.0);
            ASSERT_EQ(DisplayMode, r.mode);
            const Reach after = reachOf(r);
            ASSERT_GT(before.right - after.right, 10) << "the zoom moves the end in";
            const std::string name = std::string("zoomed-") + r.name + (pass == 0 ? "" : "-opengl");
            const std::string shot = saveScreenshot(mainFrameWindow, name.c_str());
            EXPECT_NEAR(rightmostInk(Picture::of(ViewCanvas.dc), after), after.right, 2) << shot;
            DcRef dc = getWindowDc(currentViewWindow);
            EXPECT_NEAR(rightmostInk(Picture::of(dc), after), after.right, 2) << "the window shows it " << shot;
            releaseDc(dc);
            if (pass == 1) { ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL")); }
        }
    }
}

// The bar of 20-node bricks, whose 8-node sides are drawn through their centre points.
class QuadraticBarIsoSurfaces : public BarIsoSurfaces {
protected:
    QuadraticBarIsoSurfaces() { quadratic = true; }
};

// With "Use OpenGL" on, after a contour, an iso-surface with the bar's outline seen from
// behind (drawn through the 8-node sides' centre points) redrawn quickly from its image
// after a full redraw is that full picture, pixel for pixel, its legend of one band per
// surface too (not the contour's scale).
TEST_F(QuadraticBarIsoSurfaces, TheQuickRedrawOfAnIsoSurfaceWithTheOutlineIsTheFullPictureInOpenGl) {
    ASSERT_NO_FATAL_FAILURE(solveAndTurn());
    ContourSettings.withShading = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    struct Back {
        ~Back() {
            redrawRouteObserver = nullptr;
            if (isOpenGlDrawing()) chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL");
        }
    } back;
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL here";
    // The contour first, as a user comes to the iso-surface.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == 650) clickDialogButton(getDialogItem(dialog, itemOk));
        else answerDialog(dialog, number);
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    setModalDialogObserver(answerDialog);
    answerIsoDialog = [](WindowRef d) { answer(d, 8, 23); };   // one surface, the outline
    runIsoSurfaceFromMenu();
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    ASSERT_EQ(IsoSurfaceSettings.rendering, 11);
    redrawGraphicView(redrawKindCurrentDisplay, false, true);
    pumpFor(20);
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    const Picture full = Picture::of(ViewCanvas.dc);
    static int32_t fromSnapshot;
    fromSnapshot = 0;
    redrawRouteObserver = [](const char* renderer) { fromSnapshot += std::strcmp(renderer, "redrawResultViewFromSnapshot") == 0; };
    redrawGraphicView(2, false, false);
    redrawRouteObserver = nullptr;
    EXPECT_EQ(fromSnapshot, 1);
    saveScreenshot(mainFrameWindow, "quick-redraw-iso-surface-20-node-opengl");
    const Picture quick = Picture::of(ViewCanvas.dc);
    int32_t differing = 0;
    for (int32_t y = 0; y < full.height(); ++y)
        for (int32_t x = 0; x < full.width(); ++x) differing += quick.at(x, y) != full.at(x, y);
    EXPECT_EQ(differing, 0) << "the quick redraw is the full picture";
}

// The bar pulled in four increments of an elastic run that keeps each of them, to the
// load factors 0.1, 0.3, 0.6 and 1: a kept increment holds the change of its share d of P,
// d = 0.1, 0.2, 0.3, 0.4, so u = d P x / (E A).
class PulledBarInIncrements : public PulledBrickBar {
protected:
    void SetUp() override {
        PulledBrickBar::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 20;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 1;
        analysisSettings.loadIncrementCount = 4;
        set->materialModel = materialLinearElastic;
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        PulledBrickBar::TearDown();
    }
};

class BrowsedIsoSurfaces : public InRunningFrame<PulledBarInIncrements> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<PulledBarInIncrements>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        keptShading = ContourSettings.withShading;
        ContourSettings.withShading = 0;
    }
    void TearDown() override {
        if (multiStepViewWindow) closeStepBrowser(0);
        MultiStepOptions.consistentScale = 0;
        setModalDialogObserver(nullptr);
        answerIsoDialog = nullptr;
        ContourSettings.withShading = keptShading;
        InRunningFrame<PulledBarInIncrements>::TearDown();
        openGlOn = 1;
    }
    uint8_t keptShading = 0;
    // One surface of "Displacement X" with the boundary rendering "None".
    static void showOneSurfaceFromMenu() {
        answerIsoDialog = [](WindowRef d) { BarIsoSurfaces::answerOneSurface(d); };
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Iso-surface..."));
        pumpFor(30);
    }
    static std::vector<const Node*> vertices() {
        std::vector<const Node*> out;
        for (int32_t f = 0; f < IsoSurfaceRanges.faceEnd[0]; ++f)
            for (const Node* v : static_cast<RenderFace*>(sectionMeshTables.faces[f])->vertices) out.push_back(v);
        return out;
    }
    // The run's options: the load factors typed into the divisions dialog (866) that
    // "Load Step Divisions" (23) opens.
    static void answerRunOptions(WindowRef dialog, uint16_t number) {
        static bool typed;
        if (number == elastoPlasticOptions) {
            typed = false;
            clickDialogButton(getDialogItem(dialog, 23));
            pumpProgramUntil([] { return typed; }, 5000);
            EXPECT_TRUE(typed);
            clickDialogButton(getDialogItem(dialog, itemOk));
        } else if (number == 866) {
            const char* factors[4] = {"0.1", "0.3", "0.6", "1"};
            for (int16_t r = 0; r < 4; ++r) EXPECT_TRUE(typeIntoDialogItem(dialog, (int16_t)(3 + r), factors[r]));
            pumpFor(20);
            clickDialogButton(getDialogItem(dialog, itemOk));
            typed = true;
        } else {
            answerDialog(dialog, number);
        }
    }
    static void chooseStep(const char* number) {
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, number));
        pumpFor(100);
    }
};

// Postpro > "Iso-surface..." in a run of four increments opens the Multi-step View, which
// stays the current command. Each increment chosen there is cut into iso-surfaces again:
// on the step's own range the surface of n = 1 is the level d u(L) / 2, always at x = 3.
// With "Consistent Scale" ticked and the display asked for again the level is the middle
// of all steps' range, 0.4 u(L) / 2, and the surface of step d lies at x = 1.2 / d (for
// d = 0.1 beyond the bar: no faces).
TEST_F(BrowsedIsoSurfaces, TheStepBrowserOpensWithTheDisplayAndEachStepIsCutAgain) {
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerRunOptions);
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    setModalDialogObserver(answerDialog);
    ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].position, 4);
    updateMenuStates();
    ASSERT_NO_FATAL_FAILURE(showOneSurfaceFromMenu());
    ASSERT_EQ(DisplayMode, displayIsoSurfaces);
    ASSERT_NE(multiStepViewWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 621);
    const double uEnd = P * length / (E * A);
    EXPECT_NEAR(IsoSurfaceLevels[0], 0.4 * uEnd / 2, 1e-9);

    struct Row {
        const char* step;
        double f, level, x;
    };
    const std::vector<Row> passes[2] = {
        {{"1", 0.1, 0.05 * uEnd, 3}, {"3", 0.6, 0.15 * uEnd, 3}, {"2", 0.3, 0.1 * uEnd, 3}},
        {{"4", 1.0, 0.2 * uEnd, 3}, {"3", 0.6, 0.2 * uEnd, 4}, {"1", 0.1, 0.2 * uEnd, 12}}};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "each step's range" : "one scale over all steps");
        if (pass == 1) {
            clickDialogButton(getDialogItem(multiStepViewWindow, 7));
            pumpFor(50);
            ASSERT_EQ(MultiStepOptions.consistentScale, 1);
            ASSERT_NO_FATAL_FAILURE(showOneSurfaceFromMenu());
            ASSERT_NE(multiStepViewWindow, nullptr);
            EXPECT_NEAR(IsoSurfaceLevels[0], 0.2 * uEnd, 1e-9);
        }
        for (const Row& row : passes[pass]) {
            SCOPED_TRACE(row.step);
            ASSERT_NO_FATAL_FAILURE(chooseStep(row.step));
            EXPECT_NEAR(CurrentResultStep.loadFactor, row.f, 1e-12);
            ASSERT_EQ(DisplayMode, displayIsoSurfaces);
            ASSERT_EQ(IsoSurfaceRanges.count, 1);
            EXPECT_NEAR(IsoSurfaceLevels[0], row.level, 1e-9);
            const std::vector<const Node*> cut = vertices();
            if (row.x >= length) {
                EXPECT_TRUE(cut.empty());
                continue;
            }
            ASSERT_FALSE(cut.empty());
            for (const Node* v : cut) EXPECT_NEAR(v->coordinates[0], row.x, 1e-6);
            EXPECT_NEAR(isoSurfaceArea(0), A, 1e-6);
        }
        saveScreenshot(mainFrameWindow, pass == 0 ? "iso-surface-browsed-step" : "iso-surface-browsed-consistent");
    }
    saveScreenshot(multiStepViewWindow, "iso-surface-step-browser");
}

// The contour "Displacement X" of the run of four kept increments, then Postpro > "Section
// Plot..." with the plane normal to X typed at x = 3.3: the Multi-step View stands beside
// the diagram, and each increment chosen in it is read into the diagram again. Every point
// of the cut then carries that increment's u = d P x / (E A) at x = 3.3, and the default
// scale is 0.2 x the bar's length over its largest u, d P L / (E A).
TEST_F(BrowsedIsoSurfaces, TheSectionDiagramFollowsTheIncrementChosenInTheStepWindow) {
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerRunOptions);
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 650) return answerDialog(dialog, number);
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (std::string(text) != "Displacement X") continue;
            setControlSelection(items, i);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        }
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    updateMenuStates();
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.3"}));
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 3.3; }, 3000));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Section Plot..."));
    pumpFor(50);
    ASSERT_NE(sectionDiagramWindow, nullptr);
    ASSERT_NE(multiStepViewWindow, nullptr);
    const double uEnd = P * length / (E * A);
    auto expectStep = [&](double d) {
        ASSERT_GT(sectionDiagramPointCount(), 0);
        const double u = d * P * 3.3 / (E * A);
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i)
            EXPECT_NEAR(sectionDiagramPoints()[i].value, u, 1e-9 * uEnd) << i;
        EXPECT_NEAR(diagramDefaultScale, 0.2 * length / (d * uEnd), 1e-9 / uEnd);
    };
    SCOPED_TRACE("as opened");
    ASSERT_NO_FATAL_FAILURE(expectStep(0.4));
    const struct {
        const char* step;
        double d;
    } rows[] = {{"2", 0.2}, {"1", 0.1}, {"4", 0.4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        ASSERT_NO_FATAL_FAILURE(chooseStep(row.step));
        ASSERT_NE(sectionDiagramWindow, nullptr);
        ASSERT_NO_FATAL_FAILURE(expectStep(row.d));
        if (row.d == 0.2) {
            saveScreenshot(sectionDiagramWindow, "section-diagram-second-increment");
            saveScreenshot(mainFrameWindow, "section-diagram-second-increment-view");
        }
    }
    sendMessage(sectionDiagramWindow, msgClose, 0, 0);
    pumpFor(20);
}

class SectionMeshSmoothing : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        beginSectionMesh();
    }
    void TearDown() override {
        beginSectionMesh();
        IsoSurfaceRanges = {};
        EmptyModel::TearDown();
    }
    static Node* vertex(double x, double y) {
        ensureSectionNodeTableCapacity();
        Node* v = createSectionNode();
        v->coordinates[0] = x, v->coordinates[1] = y, v->coordinates[2] = 0;
        v->index = sectionMeshTables.nodeCount;
        sectionMeshTables.nodes[sectionMeshTables.nodeCount++] = v;
        return v;
    }
    static RenderFace* face(Node* a, Node* b, Node* c) {
        RenderFace* f = appendSectionFace();
        f->vertices[0] = a, f->vertices[1] = b, f->vertices[2] = c;
        return f;
    }
    static double signedArea(const RenderFace* f) {
        const double *a = f->vertices[0]->coordinates, *b = f->vertices[1]->coordinates, *c = f->vertices[2]->coordinates;
        return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }
};

// A unit square fanned from an inner vertex off its centre, one fan face turned over:
// orienting turns it back (all four wound alike, the area the square's), and smoothing
// moves the inner vertex to the average of the four corners, which stay.
TEST_F(SectionMeshSmoothing, TheInnerVertexGoesToItsNeighboursAverageAndTheBorderStays) {
    Node* corners[4] = {vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 1)};
    Node* inner = vertex(0.3, 0.2);
    std::vector<RenderFace*> faces;
    for (int k = 0; k < 4; ++k) faces.push_back(face(corners[k], corners[(k + 1) % 4], inner));
    std::swap(faces[2]->vertices[0], faces[2]->vertices[1]);
    IsoSurfaceRanges.count = 1;
    IsoSurfaceRanges.faceEnd[0] = 4;
    IsoSurfaceRanges.vertexEnd[0] = 5;
    orientSectionFacesConsistently(0, 4);
    double total = 0.0;
    for (RenderFace* f : faces) {
        EXPECT_GT(signedArea(f), 0.0);
        total += signedArea(f);
    }
    EXPECT_NEAR(total, 1.0, 1e-15);
    smoothIsoSurfaces();
    EXPECT_DOUBLE_EQ(inner->coordinates[0], 0.5);
    EXPECT_DOUBLE_EQ(inner->coordinates[1], 0.5);
    const double expected[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(corners[k]->coordinates[0], expected[k][0]);
        EXPECT_EQ(corners[k]->coordinates[1], expected[k][1]);
    }
}

}  // namespace
