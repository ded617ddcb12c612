// The plastic zone over the contour picture, as the user turns it on: a plane-stress strip
// in uniform tension whose left half yields (von Mises, σy = 5) while the right half
// (σy = 100) stays elastic, solved in four increments from the Solve menu, then
// Postpro > Contour... with "Indicate Plastic Zone" and its "Plastic Zone Representation".
// The stress is σ = P/A in every element, so the zone is known in closed form: none in the
// first two increments (σ = 2, 4), the left half in the last two (σ = 6, 8).
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/result_overlay_masks.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/result_reports.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/result_zone_masks.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "graphics/views/view_navigation.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, nu = 0.3, length = 4.0, depth = 1.0, tension = 8.0;
constexpr double weakYield = 5.0, strongYield = 100.0;
constexpr uint16_t contourDialog = 650, plasticZoneDialog = 649;
constexpr int16_t indicateBox = 44, moreOptions = 45;

class YieldingStrip : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 50;
        analysisSettings.convergenceTolerance = 0.001;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        analysisSettings.loadIncrementCount = 4;
        setUniformLoadSteps(4);
        solverPreferences.materialAwareSmoothing = 1;
        useKind(elementPlaneStress);
        PropertySet* weak = plastic(weakYield), *strong = plastic(strongYield);
        strip = quadraticMesh(weak, 0.0, length, 0.0, depth, 8, 2);
        for (size_t e = 0; e < strip.elements.size(); ++e)
            if (e % 8 >= 4) strip.elements[e]->propertySet = strong;
        BoundarySet* roller = support(1), *pin = support(3);
        for (Node* n : strip.column(0)) n->boundarySet = roller;
        strip.at(0, 0)->boundarySet = pin;
        load(loadUniform, loadDirectionX, tension, loadObjectCurves, {edge(strip.column(16), 3)});
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
        modelFileState.analysisOptionFlags[outputYieldFactor] = 1;
        modelFileState.analysisOptionFlags[outputEffectivePlasticStrain] = 1;
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        SolvedModel::TearDown();
    }
    static PropertySet* plastic(double yield) {
        PropertySet* set = material(elementPlaneStress, E, nu);
        set->materialModel = materialVonMises;
        for (int s = 0; s < 2; ++s) {
            set->parameters.yieldStress[s] = yield;
            set->parameters.tensileStrength[s] = 1e20;
            set->parameters.hardening[s] = 100.0;
        }
        return set;
    }
    QuadraticMesh strip;
};

// What the contour dialog is to do: tick or untick the zone, and the representation typed
// into "More Options".
struct ZoneChoice {
    bool indicate;
    int16_t dithering;   // radio 3 none, 4 fine, 5 coarse
    int16_t lighting;    // radio 6 darker, 7 brighter
    const char* percent;
    int16_t definition = 11;     // radio 9 yield factor, 10 plastic strain, 11 both
    const char* item = nullptr;  // the contour item chosen in the dialog, or the one it shows
};
ZoneChoice choice;
std::vector<std::string> offeredItems;

void answerStripDialogs(WindowRef dialog, uint16_t number) {
    if (number == elastoPlasticOptions) {
        clickDialogButton(getDialogItem(dialog, 24));   // keep every increment
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number == plasticZoneDialog) {
        clickDialogButton(getDialogItem(dialog, choice.dithering));
        clickDialogButton(getDialogItem(dialog, choice.lighting));
        clickDialogButton(getDialogItem(dialog, choice.definition));
        setControlText(dialog, 8, choice.percent);
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number == contourDialog) {
        WindowRef items = getDialogItem(dialog, 4);
        offeredItems.clear();
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            char text[128];
            getControlString(items, i, text, sizeof text);
            offeredItems.push_back(text);
            if (choice.item && offeredItems.back() == choice.item) {
                setControlSelection(items, i);
                sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            }
        }
        if (isCheckBoxChecked(dialog, indicateBox) != choice.indicate) clickDialogButton(getDialogItem(dialog, indicateBox));
        pumpFor(20);
        if (choice.indicate) {
            clickDialogButton(getDialogItem(dialog, moreOptions));
            pumpFor(30);
        }
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The fixture's model opened in the view and solved from the Solve menu, the run's
// dialogs answered by `answerer` and its message boxes by OK.
template <class Model>
class SolvedFromTheMenu : public InRunningFrame<Model> {
protected:
    void openAndSolve(ModalDialogObserver answerer) {
        this->openSavedModelInView();
        if (this->HasFatalFailure()) return;
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerer);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(200);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<Model>::TearDown();
    }
};

class PlasticZonePicture : public SolvedFromTheMenu<YieldingStrip> {
protected:
    void SetUp() override {
        SolvedFromTheMenu<YieldingStrip>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(openAndSolve(answerStripDialogs));
        ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].position, 4);
    }
    static void contour(const ZoneChoice& c) {
        choice = c;
        updateMenuStates();
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_EQ(ContourSettings.indicatePlasticZone, c.indicate ? 1 : 0);
    }
    // The nonlinear-step menu takes the 1-based item; item 1 is the last increment.
    static void chooseStep(int16_t item) {
        dispatchMenuCommand(menuIncrementSelection, item, 0);
        pumpFor(30);
    }
    // The window rectangle of the strip's part from x0 to x1, from the projection the view drew with.
    static void projectedBox(double x0, double x1, double box[4]) {
        box[0] = box[1] = 1e30;
        box[2] = box[3] = -1e30;
        for (double x : {x0, x1})
            for (double y : {0.0, depth}) {
                const double point[3] = {x, y, 0.0};
                double screen[3];
                projectPointToScreen(point, screen, 3);
                box[0] = std::min(box[0], screen[0]), box[1] = std::min(box[1], screen[1]);
                box[2] = std::max(box[2], screen[0]), box[3] = std::max(box[3], screen[1]);
            }
    }
    static int channel(ColorRef c, int k) { return (int)(c >> (8 * k) & 0xff); }
    static bool isBandColour(ColorRef c) {
        const int16_t n = ContourSettings.bandCount;
        for (int16_t k = 0; k < n; ++k) {
            uint8_t rgb[3];
            contourBandColour(k, n, rgb);
            if (channel(c, 0) == rgb[0] && channel(c, 1) == rgb[1] && channel(c, 2) == rgb[2]) return true;
        }
        return false;
    }
    // Compares the picture with the plain one over the strip and 10 pixels around it (the
    // legend has its own sample): inside the zone each channel is the tinted plain one
    // (within 1), everywhere else the plain pixel itself; the two pixels along the zone's
    // edges are left out.
    static void expectZoneOver(const Picture& plain, const Picture& shown, const double zone[4], bool zoneShown,
                               const std::function<int(int, int32_t, int32_t)>& tinted) {
        ASSERT_EQ(plain.width(), shown.width());
        ASSERT_EQ(plain.height(), shown.height());
        double whole[4];
        projectedBox(0.0, length, whole);
        int32_t inside = 0, wrongInside = 0, wrongOutside = 0, changedInside = 0;
        for (int32_t y = std::max(0, (int32_t)whole[1] - 10); y < std::min(shown.height(), (int32_t)whole[3] + 10); ++y)
            for (int32_t x = std::max(0, (int32_t)whole[0] - 10); x < std::min(shown.width(), (int32_t)whole[2] + 10); ++x) {
                bool in = x > zone[0] + 2 && x < zone[2] - 2 && y > zone[1] + 2 && y < zone[3] - 2;
                bool out = x < zone[0] - 2 || x > zone[2] + 2 || y < zone[1] - 2 || y > zone[3] + 2;
                ColorRef p = plain.at(x, y), s = shown.at(x, y);
                if (out && s != p) ++wrongOutside;
                // The support marks and the axes are drawn over the picture, untinted.
                if (!in || !isBandColour(p)) continue;
                ++inside;
                changedInside += s != p;
                if (!zoneShown) {
                    wrongInside += s != p;
                    continue;
                }
                for (int k = 0; k < 3; ++k)
                    if (std::abs(channel(s, k) - tinted(channel(p, k), x, y)) > 1) {
                        ++wrongInside;
                        break;
                    }
            }
        EXPECT_GT(inside, 1000);
        EXPECT_EQ(wrongOutside, 0);
        EXPECT_EQ(wrongInside, 0);
        if (zoneShown) {
            EXPECT_GT(changedInside, inside / 3);
        }
    }
};

}  // namespace

// Darker, 50 %, no dithering: over the yielded left half each channel is halved, the
// elastic half and the background are the plain picture's; unticked, the picture is the
// plain one pixel for pixel. In the first increment nothing yields and the zone goes;
// back at the last it returns; a pan moves it with the strip. The same in OpenGL frames and
// in the software passes.
TEST_F(PlasticZonePicture, TheYieldedHalfIsDarkenedOverTheContourAndFollowsTheStep) {
    struct Row {
        uint8_t openGl;
        int16_t algorithm;   // the software passes: 0 quad tree, 1 polygon
        const char* name;
    } rows[] = {{1, 0, "opengl"}, {0, 0, "quad-tree"}, {0, 1, "polygon"}};
    const int16_t keptAlgorithm = toolState[wordPreviewOption];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openGlOn = row.openGl;
        toolState[wordPreviewOption] = row.algorithm;
        contour({false, 3, 6, "50"});
        if (row.openGl && !isOpenGlDrawing()) continue;
        EXPECT_EQ(isOpenGlDrawing(), row.openGl != 0);
        EXPECT_EQ(plasticZoneMask, nullptr);
        Picture plain = Picture::of(ViewCanvas.dc);
        saveScreenshot(mainFrameWindow, (std::string("plastic-zone-off-") + row.name).c_str());
        double zone[4];
        projectedBox(0.0, length / 2, zone);
        auto halved = [](int c, int32_t, int32_t) { return (int)(c * 0.5); };

        contour({true, 3, 6, "50"});
        ASSERT_NE(plasticZoneMask, nullptr);
        saveScreenshot(mainFrameWindow, (std::string("plastic-zone-darker-") + row.name).c_str());
        expectZoneOver(plain, Picture::of(ViewCanvas.dc), zone, true, halved);

        // A pan draws the view again without reading the values: the zone moves with the strip.
        const double pan = ViewState.panOffset[0];
        PixelRect r;
        getWindowContentRect(&r, currentViewWindow);
        int32_t x0 = (r.right - r.left) / 2, y0 = (r.bottom - r.top) * 3 / 4;
        dragInView({{x0, y0}, {x0 + 15, y0 - 5}, {x0 + 30, y0 - 10}, {x0 + 40, y0 - 12}}, simulatedRight);
        pumpFor(50);
        ASSERT_NE(ViewState.panOffset[0], pan);
        ASSERT_EQ(DisplayMode, displayContours);
        Picture panned = Picture::of(ViewCanvas.dc);
        saveScreenshot(mainFrameWindow, (std::string("plastic-zone-panned-") + row.name).c_str());
        double movedZone[4];
        projectedBox(0.0, length / 2, movedZone);
        ASSERT_GT(std::fabs(movedZone[0] - zone[0]), 10.0);
        contour({false, 3, 6, "50"});
        plain = Picture::of(ViewCanvas.dc);
        std::copy(movedZone, movedZone + 4, zone);
        expectZoneOver(plain, panned, zone, true, halved);
        contour({true, 3, 6, "50"});

        // The first increment: σ = 2 < 5, no zone.
        chooseStep(4);
        ASSERT_EQ(CurrentResultStep.loadIncrement, 0);
        ASSERT_EQ(DisplayMode, displayContours);
        Picture first = Picture::of(ViewCanvas.dc);
        saveScreenshot(mainFrameWindow, (std::string("plastic-zone-first-increment-") + row.name).c_str());
        contour({false, 3, 6, "50"});
        expectZoneOver(Picture::of(ViewCanvas.dc), first, zone, false, halved);
        contour({true, 3, 6, "50"});

        chooseStep(1);
        ASSERT_EQ(CurrentResultStep.loadIncrement, 3);
        expectZoneOver(plain, Picture::of(ViewCanvas.dc), zone, true, halved);

        contour({false, 3, 6, "50"});
        EXPECT_EQ(plasticZoneMask, nullptr);
        expectZoneOver(plain, Picture::of(ViewCanvas.dc), zone, false, halved);
    }
    toolState[wordPreviewOption] = keptAlgorithm;
}

// The dithering and lighting choices, each over the same yielded half: fine marks the pixels
// with x + y odd, coarse those with x/2 + y/2 odd; "Brighter" blends toward white by 0.6 of
// the percent. The same in the software passes and in OpenGL frames, whose picture is
// tinted before it reaches the view image.
TEST_F(PlasticZonePicture, DitheringAndBrightnessMarkTheChosenPixels) {
    for (uint8_t openGl : {0, 1}) {
        SCOPED_TRACE(openGl ? "opengl" : "software");
        openGlOn = openGl;
        contour({false, 3, 6, "50"});
        if (openGl && !isOpenGlDrawing()) continue;
        Picture plain = Picture::of(ViewCanvas.dc);
        double zone[4];
        projectedBox(0.0, length / 2, zone);
        struct Row {
            int16_t dithering, lighting;
            const char* percent;
            std::function<bool(int32_t, int32_t)> marked;
            std::function<int(int)> tint;
            const char* shot;
        } rows[] = {
            {4, 6, "40", [](int32_t x, int32_t y) { return (x + y) % 2 != 0; }, [](int c) { return (int)(c * 0.4); },
             "plastic-zone-fine-darker"},
            {5, 7, "50", [](int32_t x, int32_t y) { return (x / 2 + y / 2) % 2 != 0; },
             [](int c) { return std::min(255, (int)(76 + c * 0.7)); }, "plastic-zone-coarse-brighter"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.shot);
            contour({true, row.dithering, row.lighting, row.percent});
            saveScreenshot(mainFrameWindow, (std::string(row.shot) + (openGl ? "-opengl" : "")).c_str());
            expectZoneOver(plain, Picture::of(ViewCanvas.dc), zone, true,
                           [&](int c, int32_t x, int32_t y) { return row.marked(x, y) ? row.tint(c) : c; });
        }
    }
    openGlOn = 0;
}

// The stored yield factor of the last increment holds the factor and then its companion
// value. Far from the material joint the elastic half carries σ = 8 < 100, whose factor
// is exp(σ/σy)/e = exp(0.08)/e with the companion 1 minus it; every point of the yielded
// half has the factor 1 (extrapolated to the nodes within 0.02) and a negative companion,
// minus its plastic strain over the run's largest, so the most plastic node reads about -1.
TEST_F(PlasticZonePicture, TheStoredYieldFactorIsTheFactorAndThenItsCompanion) {
    chooseStep(1);
    ASSERT_EQ(CurrentResultStep.loadIncrement, 3);
    ASSERT_TRUE(loadCurrentResultStep());
    std::vector<double> factor = component(resultYieldFactor, 0), companion = component(resultYieldFactor, 1);
    ASSERT_EQ(factor.size(), strip.elements.size() * 8);
    ASSERT_EQ(companion.size(), factor.size());
    const double elastic = std::exp(tension / strongYield) / std::exp(1.0);
    double lowest = 0.0;
    for (size_t e = 0; e < strip.elements.size(); ++e)
        for (size_t k = 0; k < 8; ++k) {
            SCOPED_TRACE(testing::Message() << "element " << e << " node " << k);
            size_t at = e * 8 + k;
            lowest = std::min(lowest, companion[at]);
            if (e % 8 == 7) {
                EXPECT_NEAR(factor[at], elastic, 1e-4);
                EXPECT_NEAR(companion[at], 1.0 - factor[at], 1e-12);
            } else if (e % 8 < 4) {
                EXPECT_NEAR(factor[at], 1.0, 0.02);
                EXPECT_LT(companion[at], 0.0);
            }
        }
    EXPECT_LT(lowest, -0.9);
}

namespace {

// The strip all of the weak material: the tension is uniform, σ = P/A at every point.
class UniformStrip : public YieldingStrip {
protected:
    void SetUp() override {
        YieldingStrip::SetUp();
        for (Element* e : strip.elements) e->propertySet = strip.elements[0]->propertySet;
    }
};

class UniformStripPlasticStrain : public SolvedFromTheMenu<UniformStrip> {
protected:
    void SetUp() override {
        SolvedFromTheMenu<UniformStrip>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(openAndSolve(answerStripDialogs));
    }
};

}  // namespace

// "Eff Plastic Strain" chosen in the contour dialog is the hardening strain: von Mises with
// linear hardening H = 100 under uniaxial σ stays on σ = σy + H εp, so εp = (σ - 5)/100 at
// every element node, 0.03 at σ = 8 and 0.01 at σ = 6 (within the run's equilibrium
// tolerance); at σ = 4 nothing yields and the step has no plastic data.
TEST_F(UniformStripPlasticStrain, TheEffectivePlasticStrainOfEachIncrementIsTheHardeningStrain) {
    choice = {false, 3, 6, "50"};
    choice.item = "Eff Plastic Strain";
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_NE(std::find(offeredItems.begin(), offeredItems.end(), "Eff Plastic Strain"), offeredItems.end());
    ASSERT_STREQ(resultItemAt(ContourSettings.currentItem)->name, "Eff Plastic Strain");
    saveScreenshot(mainFrameWindow, "effective-plastic-strain-contour");
    const struct {
        int16_t menuItem;   // of the nonlinear-step menu: 1 is the last increment
        double sigma;
        uint8_t plastic;
    } rows[] = {{1, 8.0, 1}, {2, 6.0, 1}, {3, 4.0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "sigma " << row.sigma);
        dispatchMenuCommand(menuIncrementSelection, row.menuItem, 0);
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayContours);
        EXPECT_EQ(stepHasPlasticData, row.plastic);
        const double expected = std::max(0.0, (row.sigma - weakYield) / 100.0);
        ASSERT_TRUE(loadCurrentResultStep());
        std::vector<double> strain = component(resultEffectivePlasticStrain, 0);
        ASSERT_EQ(strain.size(), strip.elements.size() * 8);
        for (size_t at = 0; at < strain.size(); ++at) {
            SCOPED_TRACE(testing::Message() << "element " << at / 8 << " node " << at % 8);
            EXPECT_NEAR(strain[at], expected, 1e-3 * expected + 1e-15);
        }
        EXPECT_NEAR(ContourLevels.valueMax, expected, 1e-3 * expected + 1e-15);
        EXPECT_NEAR(ContourLevels.valueMin, expected, 1e-3 * expected + 1e-15);
    }
}

// The contour of the last increment shown, File > Save As Text with "Effective plastic
// strains" ticked lists the strain of that step at every element node: (8 - 5)/100 = 0.03
// to the three decimals printed.
TEST_F(UniformStripPlasticStrain, TheTextReportListsTheEffectivePlasticStrainOfEveryElementNode) {
    choice = {false, 3, 6, "50"};
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);
    dispatchMenuCommand(menuIncrementSelection, 1, 0);
    pumpFor(30);
    ASSERT_EQ(CurrentResultStep.loadIncrement, 3);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    std::vector<std::string> boxes;
    std::string text = saveAsTextFromMenu(
        testSettingsFolder() + "/plastic-strain-report.txt",
        [](WindowRef dialog, uint16_t number) {
            if (number == 142 && !isCheckBoxChecked(dialog, 16)) clickDialogButton(getDialogItem(dialog, 16));
            clickDialogButton(getDialogItem(dialog, itemOk));
        },
        &boxes);
    for (const std::string& box : boxes) ADD_FAILURE() << "unexpected box: " << box;
    size_t at = text.rfind(" EFFECTIVE PLASTIC STRAIN:");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find(" Elem No.    Node No.    Epsilon pl\n", at), std::string::npos);
    std::istringstream lines(text.substr(at));
    std::string line;
    int32_t rows = 0;
    bool started = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<double> numbers;
        std::string word;
        bool numeric = true;
        while (words >> word) {
            char* end = nullptr;
            numbers.push_back(std::strtod(word.c_str(), &end));
            numeric = numeric && *end == 0;
        }
        if (!numeric || numbers.size() < 2 || numbers.size() > 3) {
            if (started && !line.empty()) break;
            continue;
        }
        started = true;
        ++rows;
        EXPECT_NEAR(numbers.back(), 0.03, 6e-4 * 0.03) << line;
    }
    EXPECT_EQ(rows, (int32_t)strip.elements.size() * 8);
}

namespace {

// The uniform strip in three increments: σ = 8/3, 16/3 and 8 at the ends of the steps,
// plastic strains (σ - σy)/H = 0, 1/300 and 3/100. Each step stores the displacements it
// added: the loaded end moves by (Δσ/E + Δεp) × length.
class ThreeIncrementStrip : public UniformStrip {
protected:
    void SetUp() override {
        UniformStrip::SetUp();
        analysisSettings.loadIncrementCount = 3;
        setUniformLoadSteps(3);
    }
};

class ThreeIncrementReport : public SolvedFromTheMenu<ThreeIncrementStrip> {
protected:
    void SetUp() override {
        SolvedFromTheMenu<ThreeIncrementStrip>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(openAndSolve(answer));
        ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].position, 3);
    }
    // The number dialog of the nonlinear-step menu takes the typed step.
    static inline std::string typed;
    static void answer(WindowRef dialog, uint16_t number) {
        if (number != 851) return answerStripDialogs(dialog, number);
        setControlText(dialog, 3, typed.c_str());
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
};

// The numeric rows of the table under a heading: the words of each line that are all numbers.
std::vector<std::vector<double>> tableRows(const std::string& text, const char* heading) {
    std::vector<std::vector<double>> rows;
    size_t at = text.find(heading);
    if (at == std::string::npos) return rows;
    std::istringstream lines(text.substr(at + std::strlen(heading)));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<double> numbers;
        std::string word;
        bool numeric = true;
        while (words >> word) {
            char* end = nullptr;
            numbers.push_back(std::strtod(word.c_str(), &end));
            numeric = numeric && *end == 0;
        }
        if (numeric && numbers.size() >= 2) rows.push_back(numbers);
        else if (!rows.empty() && !line.empty() && line.find(" Elem No.") == std::string::npos) break;
    }
    return rows;
}

}  // namespace

// Right after the run, with only the mesh shown, File > Save As Text reports the current
// step, the last increment (the run leaves the first in memory). Then the nonlinear-step
// menu's first item (the last increment, already current), its second (the second of the
// three) and the number dialog's 1: each choice reads its step, σx = σ at every element
// node, and the report holds it with that step's end displacement.
TEST_F(ThreeIncrementReport, TheStepChosenFromTheMenuIsTheOneTheTextReportWrites) {
    ASSERT_NE(DisplayMode, displayContours);
    ASSERT_EQ(CurrentResultStep.loadIncrement, 2);
    const struct {
        int16_t menuItem;   // 0: no choice
        const char* typed;
        double sigma, before;
    } rows[] = {{0, nullptr, 8.0, 16.0 / 3.0},
                {1, nullptr, 8.0, 16.0 / 3.0},
                {2, nullptr, 16.0 / 3.0, 8.0 / 3.0},
                {21, "1", 8.0 / 3.0, 0.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "item " << row.menuItem << " sigma " << row.sigma);
        if (row.menuItem > 0) {
            if (row.typed) typed = row.typed;
            dispatchMenuCommand(menuIncrementSelection, row.menuItem, 0);
            pumpFor(30);
            ASSERT_NE(DisplayMode, displayContours);
            std::vector<double> loaded = component(resultStresses, 0);
            ASSERT_EQ(loaded.size(), strip.elements.size() * 8);
            for (double s : loaded) EXPECT_NEAR(s, row.sigma, 1e-3 * row.sigma);
        }
        ReportOptions = ReportOptionsRecord{};
        ReportOptions.reportDisplacements = ReportOptions.reportNormalStresses = 1;
        ReportOptions.reportStepSelection.interval = 1;
        std::vector<std::string> boxes;
        std::string text = saveAsTextFromMenu(
            testSettingsFolder() + "/chosen-increment-" + std::to_string(row.menuItem) + ".txt",
            [](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); }, &boxes);
        setModalDialogObserver(answer);
        for (const std::string& box : boxes) ADD_FAILURE() << "unexpected box: " << box;
        std::vector<std::vector<double>> stresses = tableRows(text, " NORMAL & SHEAR STRESS:");
        ASSERT_EQ(stresses.size(), strip.elements.size() * 8) << text.substr(0, 3000);
        for (const std::vector<double>& r : stresses) {
            // The element's number starts only its first row.
            ASSERT_GE(r.size(), 4u);
            EXPECT_NEAR(r[r.size() - 3], row.sigma, 1e-3 * row.sigma);
        }
        auto plastic = [](double sigma) { return std::max(0.0, (sigma - weakYield) / 100.0); };
        const double end = ((row.sigma - row.before) / E + plastic(row.sigma) - plastic(row.before)) * length;
        std::vector<std::vector<double>> moves = tableRows(text, " NODAL DISPLACEMENTS:");
        ASSERT_EQ(moves.size(), (size_t)modelTables.nodeCount);
        double largest = 0.0;
        for (const std::vector<double>& r : moves) largest = std::max(largest, r[1]);
        EXPECT_NEAR(largest, end, 2e-3 * end);
    }
    saveScreenshot(mainFrameWindow, "chosen-increment-report");
}

// "Zone with plastic strain" reads the stored plastic strain: the zone is the weak half,
// darkened as with the other definitions.
TEST_F(PlasticZonePicture, TheZoneWithPlasticStrainIsTheYieldedHalf) {
    contour({false, 3, 6, "50"});
    Picture plain = Picture::of(ViewCanvas.dc);
    double zone[4];
    projectedBox(0.0, length / 2, zone);
    ZoneChoice byStrain{true, 3, 6, "50"};
    byStrain.definition = 10;
    contour(byStrain);
    ASSERT_EQ(ContourSettings.plasticZoneDefinition, 1);
    ASSERT_NE(plasticZoneMask, nullptr);
    saveScreenshot(mainFrameWindow, "plastic-zone-by-strain");
    expectZoneOver(plain, Picture::of(ViewCanvas.dc), zone, true, [](int c, int32_t, int32_t) { return (int)(c * 0.5); });
}

// The zone's edges by definition: a yield factor of exactly 1 is plastic and one just
// below is not; a plastic strain below 1e-15 counts as elastic; the companion value is
// taken as it is.
TEST(PlasticZoneValues, EachDefinitionPutsItsEdgeWhereTheZoneBegins) {
    const struct {
        int16_t definition;
        double value;
        bool inZone;
    } rows[] = {
        {0, 1.0, true}, {0, 1.2, true}, {0, 1.0 - 1e-9, false}, {0, 0.0, false},
        {1, 1e-15, true}, {1, 0.02, true}, {1, 0.9e-15, false}, {1, 0.0, false},
        {2, -1.0, true}, {2, 0.0, true}, {2, 0.6, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.definition << " " << row.value);
        EXPECT_EQ(plasticZoneValue(row.definition, row.value) <= 0.0, row.inZone);
    }
}

namespace {

// A bar of six unit bricks along x, held on its end x = 0 and pulled by σ = 8 at x = 6:
// the three bricks from x = 0 yield (σy = 5), the other three stay elastic (σy = 100).
class YieldingBar : public YieldingStrip {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 50;
        analysisSettings.convergenceTolerance = 0.001;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        analysisSettings.loadIncrementCount = 4;
        setUniformLoadSteps(4);
        solverPreferences.materialAwareSmoothing = 1;
        useKind(elementSolid);
        PropertySet* weak = solid(weakYield), *strong = solid(strongYield);
        const double origin[3] = {0, 0, 0};
        VolumeMesh* bar = brickBlock(origin, 6, weak, nullptr);
        for (int32_t e = 3; e < bar->elementCount; ++e) bar->elements[e]->propertySet = strong;
        holdAndPullBrickBar(bar, 6.0, tension);
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
        modelFileState.analysisOptionFlags[outputYieldFactor] = 1;
    }
    static PropertySet* solid(double yield) {
        PropertySet* set = material(elementSolid, E, nu);
        set->materialModel = materialVonMises;
        for (int s = 0; s < 2; ++s) {
            set->parameters.yieldStress[s] = yield;
            set->parameters.tensileStrength[s] = 1e20;
            set->parameters.hardening[s] = 100.0;
        }
        return set;
    }
};

class SolidPlasticZonePicture : public SolvedFromTheMenu<YieldingBar> {
protected:
    void SetUp() override {
        SolvedFromTheMenu<YieldingBar>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(openAndSolve(answerStripDialogs));
    }
    static Picture contour(const ZoneChoice& c) {
        choice = c;
        updateMenuStates();
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(30);
        EXPECT_EQ(DisplayMode, displayContours);
        return Picture::of(ViewCanvas.dc);
    }
    static int channel(ColorRef c, int k) { return (int)(c >> (8 * k) & 0xff); }
    static double screenX(double x) {
        const double point[3] = {x, 0.5, 0.5};
        double screen[3];
        projectPointToScreen(point, screen, 3);
        return screen[0];
    }
};

}  // namespace

// Turned about x, the bar shows two of its outer faces, one above the other, with x across
// the screen: over the yielded bricks (x below 3) each channel of the lit bands is halved
// (darker, 50 %), over the elastic ones the picture is the plain one; in OpenGL frames and
// the software pass.
TEST_F(SolidPlasticZonePicture, TheOuterFacesOfTheYieldedBricksAreDarkened) {
    for (uint8_t openGl : {1, 0}) {
        SCOPED_TRACE(openGl ? "opengl" : "software");
        openGlOn = openGl;
        contour({false, 3, 6, "50"});
        if (openGl && !isOpenGlDrawing()) continue;
        const double angles[3] = {-30, 0, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        fitViewToModel();
        updateScaledViewMatrix();
        Picture plain = contour({false, 3, 6, "50"});
        Picture shown = contour({true, 3, 6, "50"});
        ASSERT_NE(plasticZoneMask, nullptr);
        saveScreenshot(mainFrameWindow, openGl ? "plastic-zone-solid-opengl" : "plastic-zone-solid");
        // x stays across the screen: the corners of the section x = 3 project to one column.
        double column[2] = {1e30, -1e30};
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) {
                const double point[3] = {3.0, y, z};
                double screen[3];
                projectPointToScreen(point, screen, 3);
                column[0] = std::min(column[0], screen[0]), column[1] = std::max(column[1], screen[0]);
            }
        ASSERT_LT(column[1] - column[0], 1.0);
        const double a = screenX(0.5), b = screenX(2.5), c = screenX(3.5), d = screenX(5.5);
        // The bar's upper and lower edges on the screen, where its outline is drawn.
        double rows[2] = {1e30, -1e30};
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) {
                const double point[3] = {0.0, y, z};
                double screen[3];
                projectPointToScreen(point, screen, 3);
                rows[0] = std::min(rows[0], screen[1]), rows[1] = std::max(rows[1], screen[1]);
            }
        ASSERT_GT(b - a, 100.0);
        int32_t inside = 0, outside = 0, wrongInside = 0, wrongOutside = 0;
        for (int32_t y = 0; y < shown.height(); ++y)
            for (int32_t x = 0; x < shown.width(); ++x) {
                ColorRef p = plain.at(x, y), s = shown.at(x, y);
                if (y < rows[0] + 2 || y > rows[1] - 2) continue;
                if (x > std::min(a, b) && x < std::max(a, b)) {
                    ++inside;
                    for (int k = 0; k < 3; ++k)
                        if (std::abs(channel(s, k) - (int)(channel(p, k) * 0.5)) > 1) {
                            ++wrongInside;
                            break;
                        }
                } else if (x > std::min(c, d) && x < std::max(c, d)) {
                    ++outside;
                    wrongOutside += s != p;
                }
            }
        EXPECT_GT(inside, 1000);
        EXPECT_GT(outside, 1000);
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(wrongOutside, 0);
    }
}

// Graphic > Transparency left on: the contour is still drawn opaque, so its plastic zone is
// darkened as without it, pixel for pixel, and the switch is back on after the drawing.
TEST_F(SolidPlasticZonePicture, AContourDrawnWhileTransparencyIsOnKeepsItsZone) {
    openGlOn = 0;
    Picture opaque = contour({true, 3, 6, "50"});
    ASSERT_NE(plasticZoneMask, nullptr);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Transparency"));
    pumpFor(50);
    ASSERT_EQ(translucentOn, 1);
    Picture shown = contour({true, 3, 6, "50"});
    saveScreenshot(mainFrameWindow, "plastic-zone-solid-with-transparency");
    EXPECT_EQ(translucentOn, 1);
    ASSERT_EQ(opaque.width(), shown.width());
    int32_t differing = 0;
    for (int32_t y = 0; y < shown.height(); ++y)
        for (int32_t x = 0; x < shown.width(); ++x) differing += opaque.at(x, y) != shown.at(x, y);
    EXPECT_EQ(differing, 0);
    translucentOn = 0;
}
