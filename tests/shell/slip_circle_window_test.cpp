// The Safety Factor window on the referee slope in the running program: opened from
// Postpro > "Slope Stability" > "By Limit Equilibrium", its grid edits, Compute and the
// factor label, the factor map over the view, and Save and Read through the file dialogs.
#include <gtest/gtest.h>

#include "bench/referee_slope.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/drivers/seepage_slope.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/drawing_targets.h"
#include "platform/file_references.h"
#include "results/slip_surface_sets.h"
#include "results/slope_stability.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/slip_circle_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class RefereeSlopeModel : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        resetSlopeStability();
        buildRefereeSlope(0.5);
    }
    void TearDown() override {
        resetSlopeStability();
        SolvedModel::TearDown();
    }
};

std::string answeredPath;
int32_t watchedPosition = 0;
const ReportRecorder* watched = nullptr;
void answerWithPath(bool, const char*, FileDialogAnswer* answer) {
    answer->accept = true;
    answer->path = answeredPath.c_str();
    answer->filterIndex = 1;
}

class SafetyFactorWindowOnTheSlope : public InRunningFrame<RefereeSlopeModel> {
protected:
    void SetUp() override {
        InRunningFrame<RefereeSlopeModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        // Room above the crest for the centres, as the user zooms out before picking them.
        zoomToFitCommand();
        zoomOutOneStep();
        zoomOutOneStep();
        pumpFor(50);
    }
    void TearDown() override {
        setFileDialogResponder(nullptr);
        if (safetyFactorWindow) leaveCurrentCommand(commandNone);
        InRunningFrame<RefereeSlopeModel>::TearDown();
    }
    static void openFromTheMenu(ReportRecorder& reports) {
        reports.answerQuestions(true);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Slope Stability",
                                              menuHandleById(menuSlopeStability), "By Limit Equilibrium"));
        ASSERT_TRUE(pumpProgramUntil([] { return safetyFactorWindow != nullptr; }, 3000));
    }
    static std::string itemText(int16_t item) {
        char text[256] = "";
        getDialogItemText(safetyFactorWindow, item, text);
        return text;
    }
    // The centre rectangle over x 24-40, y 44-60, as the user's picked rectangle gives it.
    static void defineTheRectangle() {
        SlipSurfaceSet* set = currentSlipSurfaceSet();
        ASSERT_NE(set, nullptr);
        set->rectangleCorners[0] = {24, 44, 0};
        set->rectangleCorners[1] = {24, 60, 0};
        set->rectangleCorners[2] = {40, 60, 0};
        set->rectangleCorners[3] = {40, 44, 0};
        const SafetyFactorWindowState& w = safetyFactorWindowState();
        set->divisionsA = w.windowDivisionsA, set->divisionsB = w.windowDivisionsB;
        set->trialRadiusCount = w.windowTrialRadii, set->minimumSlipLayers = w.windowMinimumLayers;
        set->style = slipSurfaceCircleGrid;
        set->defined = 1;
        setUpSlipGrid(*set);
        int32_t pixel[2];
        PixelRect view{};
        getClientRect(currentViewWindow, &view);
        for (const SlipPoint& corner : set->rectangleCorners) {
            const double at[3] = {corner.x, corner.y, 0};
            projectPointToWindow(at, pixel);
            ASSERT_TRUE(pixel[0] > 0 && pixel[1] > 0 && pixel[0] < view.right && pixel[1] < view.bottom)
                << pixel[0] << ", " << pixel[1];
        }
    }
    static ColorRef band(int16_t k) {
        uint8_t rgb[3];
        contourBandColour(k, 10, rgb);
        return (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
    }
    static bool bandNear(const SlipPoint& p, int16_t k, int32_t radius) {
        const double at[3] = {p.x, p.y, 0};
        int32_t w[2];
        projectPointToWindow(at, w);
        for (int32_t dy = -radius; dy <= radius; ++dy)
            for (int32_t dx = -radius; dx <= radius; ++dx)
                if (getPixelColor(ViewCanvas.dc, w[0] + dx, w[1] + dy) == band(k)) return true;
        return false;
    }
    static double labelFactor() {
        double f = 0;
        return std::sscanf(itemText(10).c_str(), "Safety factor = %lf", &f) == 1 ? f : -1;
    }
};

TEST_F(SafetyFactorWindowOnTheSlope, GridEditsComputeAndTheMapShowTheLeastCircle) {
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    EXPECT_TRUE(isRunningCommand(commandSafetyFactorMode));
    EXPECT_EQ(itemText(10), "Safety factor not computed");
    ASSERT_EQ(slopeStability().sets.size(), 1u);
    EXPECT_STREQ(slopeStability().sets[0].name, "S1");
    ASSERT_NO_FATAL_FAILURE(defineTheRectangle());

    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 23, "250") || itemText(23) == "100");
    ASSERT_TRUE(pumpProgramUntil([] { return safetyFactorWindowState().windowDivisionsA == 100; }, 3000));
    EXPECT_EQ(itemText(23), "100");
    int limitNotices = 0;
    for (const std::string& n : reports.notices()) limitNotices += n == "The grid divisions should be less than or equal to 100!";
    EXPECT_EQ(limitNotices, 1);
    EXPECT_EQ(currentSlipSurfaceSet()->divisionsA, 100);
    // A smaller grid for the run: 8 x 8 divisions, 81 centres.
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 23, "8"));
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 24, "8"));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->centres.size() == 81u; }, 3000));

    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->computed != 0; }, 20000));
    pumpProgramFor(100);
    const SlipSurfaceSet& set = *currentSlipSurfaceSet();
    char expected[64];
    std::snprintf(expected, sizeof expected, "Safety factor = %10.4g", set.minimumFactor);
    EXPECT_EQ(itemText(10), expected);
    EXPECT_NEAR(labelFactor() / 0.9852, 1.0, 0.02) << itemText(10);
    ASSERT_GE(set.minimumCentre, 0);
    EXPECT_TRUE(bandNear(set.centres[(size_t)set.minimumCentre], 0, 8));
    saveScreenshot(mainFrameWindow, "safety-factor-map");

    // "Print" writes the report into the text file chosen.
    answeredPath = folder + "/slope-report.txt";
    setFileDialogResponder(answerWithPath);
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 37));
    ASSERT_TRUE(pumpProgramUntil([] { return std::ifstream(answeredPath).good(); }, 3000));
    pumpProgramFor(100);
    std::ifstream report(answeredPath);
    const std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    char least[64];
    std::snprintf(least, sizeof least, " Minimum safety factor=%f\n", set.minimumFactor);
    EXPECT_NE(text.find(least), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("     81    "), std::string::npos);
}

TEST_F(SafetyFactorWindowOnTheSlope, SavedSetsReadBackTheirMapAndLabelWithoutComputing) {
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    ASSERT_NO_FATAL_FAILURE(defineTheRectangle());
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 23, "8"));
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 24, "8"));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->centres.size() == 81u; }, 3000));
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->computed != 0; }, 20000));
    const SlipSurfaceSet computed = *currentSlipSurfaceSet();
    const std::string label = itemText(10);

    answeredPath = folder + "/slope.saf";
    setFileDialogResponder(answerWithPath);
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 36));
    ASSERT_TRUE(pumpProgramUntil([] { return std::ifstream(answeredPath).good(); }, 3000));
    pumpProgramFor(100);

    // The top right cell's four centres made undefined in the file; a second set begun.
    {
        std::fstream file(answeredPath, std::ios::in | std::ios::out | std::ios::binary);
        for (size_t c : {70u, 71u, 79u, 80u}) {
            file.seekp((std::streamoff)(2 + 555 + 12 * 8 + c * 7 * 8 + 6 * 8));
            const double undefined = undefinedSafetyFactor;
            file.write(reinterpret_cast<const char*>(&undefined), 8);
        }
    }
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 8));
    ASSERT_TRUE(pumpProgramUntil([] { return slopeStability().sets.size() == 2u; }, 3000));
    EXPECT_STREQ(slopeStability().sets[1].name, "S2");

    const size_t progressBefore = reports.texts(RecordedReport::progressText).size();
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 35));
    ASSERT_TRUE(pumpProgramUntil([] { return slopeStability().sets.size() == 1u; }, 3000));
    pumpProgramFor(100);
    EXPECT_EQ(reports.texts(RecordedReport::progressText).size(), progressBefore);
    const SlipSurfaceSet& read = *currentSlipSurfaceSet();
    EXPECT_TRUE(read.computed);
    EXPECT_EQ(read.minimumCentre, computed.minimumCentre);
    EXPECT_EQ(read.bestRadius, computed.bestRadius);
    EXPECT_EQ(itemText(10), label);
    EXPECT_EQ(itemText(5), "S1");
    EXPECT_TRUE(bandNear(read.centres[(size_t)read.minimumCentre], 0, 8));
    // The middle of the undefined cell in the top band.
    const SlipPoint& a = read.centres[70];
    const SlipPoint& b = read.centres[80];
    EXPECT_TRUE(bandNear({(a.x + b.x) / 2, (a.y + b.y) / 2, 0}, 9, 1));
    saveScreenshot(mainFrameWindow, "safety-factor-read-back");

    // A foreign file is refused with the sets as they were.
    {
        std::ofstream foreign(answeredPath, std::ios::binary | std::ios::trunc);
        foreign << "not a slope stability file";
    }
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 35));
    watched = &reports;
    ASSERT_TRUE(pumpProgramUntil([] { return !watched->notices().empty() &&
                                             watched->notices().back().find("slope stability data file") != std::string::npos; },
                                 3000));
    EXPECT_EQ(slopeStability().sets.size(), 1u);
    EXPECT_EQ(currentSlipSurfaceSet()->centres.size(), 81u);
}

TEST_F(SafetyFactorWindowOnTheSlope, AnotherCommandClosesTheWindowAndTheSetsStay) {
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    WindowRef open = safetyFactorWindow;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    EXPECT_EQ(safetyFactorWindow, open);
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(safetyFactorWindow, nullptr);
    EXPECT_FALSE(isRunningCommand(commandSafetyFactorMode));
    EXPECT_EQ(slopeStability().sets.size(), 1u);
}

// The centre whose factor lies nearest the given fraction of the defined factors' range.
size_t centreNearFraction(const SlipSurfaceSet& set, double fraction, double* low, double* high) {
    *low = 1e30, *high = -1e30;
    for (double f : set.centreFactor)
        if (f >= 0) *low = std::min(*low, f), *high = std::max(*high, f);
    const double target = *low + fraction * (*high - *low);
    size_t best = 0;
    for (size_t c = 0; c < set.centreFactor.size(); ++c)
        if (set.centreFactor[c] >= 0 && std::fabs(set.centreFactor[c] - target) < std::fabs(set.centreFactor[best] - target))
            best = c;
    return best;
}

TEST_F(SafetyFactorWindowOnTheSlope, TheContourMaximumTheTrackbarAndTheSwitchesReshapeTheMap) {
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    // Before a factor exists the contour maximum is blank and disabled.
    EXPECT_EQ(itemText(27), " ");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(safetyFactorWindow, 27)));
    ASSERT_NO_FATAL_FAILURE(defineTheRectangle());
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 23, "8"));
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 24, "8"));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->centres.size() == 81u; }, 3000));
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->computed != 0; }, 20000));
    pumpProgramFor(100);
    const SlipSurfaceSet& set = *currentSlipSurfaceSet();
    double low = 0, high = 0;
    const size_t middle = centreNearFraction(set, 0.5, &low, &high);
    ASSERT_LT(low, high);
    // The range under the colour bar and the full range as the contour maximum.
    EXPECT_NEAR(std::stod(itemText(40)), low, 1e-5 * high);
    EXPECT_NEAR(std::stod(itemText(41)), high, 1e-5 * high);
    EXPECT_NEAR(std::stod(itemText(27)), high, 1e-5 * high);
    WindowRef trackbar = getDialogItem(safetyFactorWindow, 97);
    ASSERT_NE(trackbar, nullptr);
    EXPECT_EQ(getTrackbarPosition(trackbar), 12000);

    // With the grid points shown a centre carries its black marker; hidden, its band shows.
    const double at[3] = {set.centres[middle].x, set.centres[middle].y, 0};
    int32_t pixel[2];
    projectPointToWindow(at, pixel);
    auto around = [&pixel] {
        std::vector<ColorRef> block;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx) block.push_back(getPixelColor(ViewCanvas.dc, pixel[0] + dx, pixel[1] + dy));
        return block;
    };
    const std::vector<ColorRef> marked = around();
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 17));
    ASSERT_TRUE(pumpProgramUntil([] { return slipFactorMap().showGridPoints == 0; }, 3000));
    pumpProgramFor(50);
    EXPECT_FALSE(isCheckBoxChecked(safetyFactorWindow, 17));
    EXPECT_NE(around(), marked);
    EXPECT_FALSE(bandNear(set.centres[middle], 9, 1));

    // Outside the displayed range: one message a side until a value in range.
    struct Entry { const char* text; const char* message; };
    char above[32], below[32], aboveMessage[128], belowMessage[128];
    std::snprintf(above, sizeof above, "%.6f", high + 1);
    std::snprintf(below, sizeof below, "%.6f", low - 0.5);
    std::snprintf(aboveMessage, sizeof aboveMessage, "The maximum factor should be smaller than the displayed maximum %10.5g.", high);
    std::snprintf(belowMessage, sizeof belowMessage, "The maximum factor should be greater than the displayed minimum %10.5g.", low);
    const Entry refused[] = {{above, aboveMessage}, {above, nullptr}, {below, belowMessage}, {below, nullptr}};
    for (const Entry& e : refused) {
        const size_t before = reports.notices().size();
        ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 27, e.text));
        pumpProgramFor(50);
        ASSERT_EQ(reports.notices().size(), before + (e.message ? 1 : 0)) << e.text;
        if (e.message) EXPECT_EQ(reports.notices().back(), e.message);
        EXPECT_EQ(slipFactorMap().contourFraction, 1.0);
    }

    // A contour maximum at a quarter of the range: the fraction and the trackbar follow,
    // the middle centre lies above the top and takes the top band.
    char quarter[32];
    const double v = low + 0.25 * (high - low);
    std::snprintf(quarter, sizeof quarter, "%.12g", v);
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 27, quarter));
    ASSERT_TRUE(pumpProgramUntil([] { return slipFactorMap().contourFraction < 0.5; }, 3000));
    pumpProgramFor(50);
    EXPECT_NEAR(slipFactorMap().contourFraction, 0.25, 1e-9);
    EXPECT_EQ(getTrackbarPosition(trackbar), 12000 - 4000);   // 2000 log2(1/4) + 12000
    EXPECT_TRUE(bandNear(set.centres[middle], 9, 1));
    pumpProgramFor(100);
    saveScreenshot(mainFrameWindow, "safety-factor-quarter-contour");
    saveScreenshot(safetyFactorWindow, "safety-factor-window-quarter-contour");
    // The once-flag was cleared by the valid entry.
    const size_t before = reports.notices().size();
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 27, above));
    pumpProgramFor(50);
    EXPECT_EQ(reports.notices().size(), before + 1);

    // A click on the trackbar moves the map's top with it; its ends: 12000 the full range,
    // 0 a sixty-fourth of it.
    PixelRect r;
    getDialogItemClientRect(safetyFactorWindow, 97, &r);
    const int32_t y = (r.top + r.bottom) / 2, thumb = r.left + (r.right - r.left) * 2 / 3, to = r.left + (r.right - r.left) / 3;
    ASSERT_TRUE(simulateMousePress(safetyFactorWindow, thumb, y));
    for (int32_t x = thumb; x >= to; x -= 6) simulateMouseMove(safetyFactorWindow, x, y, simulatedLeft);
    ASSERT_TRUE(simulateMouseRelease(safetyFactorWindow, to, y));
    ASSERT_TRUE(pumpProgramUntil([] { return safetyFactorWindowState().trackbarPosition < 7000; }, 3000));
    EXPECT_NEAR(slipFactorMap().contourFraction, std::exp2((getTrackbarPosition(trackbar) - 12000) / 2000.0), 1e-12);
    struct Stop { uint16_t key; int32_t position; double fraction; };
    for (const Stop& stop : {Stop{vkEnd, 12000, 1.0}, Stop{vkHome, 0, 1.0 / 64}}) {
        ASSERT_TRUE(simulateKeyIn(safetyFactorWindow, stop.key));
        watchedPosition = stop.position;
        ASSERT_TRUE(pumpProgramUntil([] { return safetyFactorWindowState().trackbarPosition == watchedPosition; }, 3000));
        pumpProgramFor(50);
        EXPECT_NEAR(slipFactorMap().contourFraction, stop.fraction, 1e-12);
        EXPECT_NEAR(std::stod(itemText(27)), low + stop.fraction * (high - low), 1e-5 * high);
    }
    // At a sixty-fourth of the range the middle centre is far above the top.
    EXPECT_TRUE(bandNear(set.centres[middle], 9, 1));

    // "Render contours" off leaves the model image under the least centre.
    ASSERT_TRUE(bandNear(set.centres[(size_t)set.minimumCentre], 0, 8));
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 21));
    ASSERT_TRUE(pumpProgramUntil([] { return slipFactorMap().renderContours == 0; }, 3000));
    pumpProgramFor(50);
    EXPECT_FALSE(bandNear(set.centres[(size_t)set.minimumCentre], 0, 8));
    pumpProgramFor(100);
    saveScreenshot(mainFrameWindow, "safety-factor-contours-off");
    for (int16_t item : {17, 21}) ASSERT_TRUE(clickDialogItem(safetyFactorWindow, item));
    ASSERT_TRUE(pumpProgramUntil([] { return slipFactorMap().renderContours && slipFactorMap().showGridPoints; }, 3000));
}

// Whether a pixel of the blue pen lies within a pixel of the model point.
bool blueNear(double x, double y) {
    const ColorRef blue = rgbColor(63, 63, 255);
    const double at[3] = {x, y, 0};
    int32_t w[2];
    projectPointToWindow(at, w);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (getPixelColor(ViewCanvas.dc, w[0] + dx, w[1] + dy) == blue) return true;
    return false;
}

TEST_F(SafetyFactorWindowOnTheSlope, TheColourBarShowsTheBandsAndAHoveredCentreItsBestCircleAndFactor) {
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    // The bar: ten bands of the map's colours, the lowest at the left under the minimum.
    WindowRef bar = getDialogItem(safetyFactorWindow, 2);
    ASSERT_NE(bar, nullptr);
    PixelRect r{};
    getClientRect(bar, &r);
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    ASSERT_GT(width, 40);
    for (int16_t k = 0; k < 10; ++k) {
        uint32_t colour = 0;
        ASSERT_TRUE(readPicturePixel(bar, (2 * k + 1) * width / 20, height / 2, &colour)) << k;
        EXPECT_EQ((ColorRef)colour, band(k)) << "band " << k;
    }

    ASSERT_NO_FATAL_FAILURE(defineTheRectangle());
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 23, "8"));
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 24, "8"));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->centres.size() == 81u; }, 3000));
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->computed != 0; }, 20000));
    pumpProgramFor(100);
    SlipSurfaceSet& set = *currentSlipSurfaceSet();
    saveScreenshot(safetyFactorWindow, "safety-factor-colour-bar");
    // A centre made undefined shows its mark; the least one its factor.
    const size_t least = (size_t)set.minimumCentre, undefined = least == 0 ? 80 : 0;
    set.centreFactor[undefined] = undefinedSafetyFactor;

    // The middle of the least circle's arc turns from red to the hover's blue.
    auto arcMiddle = [&set](size_t c, double* x, double* y) {
        const double a = 2 * 3.14159265358979323846 - (set.bestExitKey[c] + set.bestEntryKey[c]) / 2;
        *x = set.centres[c].x + set.bestRadius[c] * std::cos(a), *y = set.centres[c].y + set.bestRadius[c] * std::sin(a);
    };
    double ax = 0, ay = 0;
    arcMiddle(least, &ax, &ay);
    EXPECT_FALSE(blueNear(ax, ay));

    struct Hover { size_t centre; const char* label; };
    char leastLabel[16];
    std::snprintf(leastLabel, sizeof leastLabel, "%6.4f", set.minimumFactor);
    for (const Hover& h : {Hover{least, leastLabel}, Hover{undefined, "-100.0000"}}) {
        const double at[3] = {set.centres[h.centre].x, set.centres[h.centre].y, 0};
        int32_t w[2];
        projectPointToWindow(at, w);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, w[0] + 1, w[1]));
        watchedPosition = (int32_t)h.centre;
        ASSERT_TRUE(pumpProgramUntil([] { return slipFactorMap().hoveredCentre == watchedPosition; }, 3000)) << h.label;
        pumpProgramFor(50);
        EXPECT_STREQ(slipFactorMap().hoverLabel, h.label);
        EXPECT_EQ(blueNear(ax, ay), h.centre == least) << h.label;
        if (h.centre == least) {
            // The factor of the least circle against the slice integration of the profile.
            EXPECT_NEAR(std::stod(h.label) / 0.9852, 1.0, 0.02);
            saveScreenshot(mainFrameWindow, "safety-factor-hover-label");
        }
    }
    // Off every centre the label stays until the next redraw, which forgets it.
    PixelRect view{};
    getClientRect(currentViewWindow, &view);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, 3, view.bottom - 3));
    ASSERT_TRUE(pumpProgramUntil([] { return slipFactorMap().hoveredCentre == -1; }, 3000));
    EXPECT_STREQ(slipFactorMap().hoverLabel, "-100.0000");
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 17));
    ASSERT_TRUE(pumpProgramUntil([] { return slipFactorMap().showGridPoints == 0; }, 3000));
    EXPECT_STREQ(slipFactorMap().hoverLabel, "");
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 17));
    ASSERT_TRUE(pumpProgramUntil([] { return slipFactorMap().showGridPoints != 0; }, 3000));
}

// The window's tools: the rectangle drawn in the view becomes the set's grid of centres
// (a flat one is refused), and its sides and corners drag.
TEST_F(SafetyFactorWindowOnTheSlope, ADrawnRectangleBecomesTheGridAndItsSideAndCornerDrag) {
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    EXPECT_EQ(toolState[wordCurrentTool], toolRectangle);
    const int32_t curves = modelTables.curveCount;
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 23, "4"));
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 24, "4"));
    ASSERT_TRUE(pumpProgramUntil([] { return safetyFactorWindowState().windowDivisionsB == 4; }, 3000));
    // The corners typed into the coordinate bar: above the model no grid point takes a click.
    auto clickAt = [](double x, double y) {
        const std::string a = std::to_string((int)x), b = std::to_string((int)y);
        ASSERT_TRUE(typeIntoCoordinateBarFields({a.c_str(), b.c_str()}));
        pumpFor(40);
    };

    // No height: refused, the line drawn goes again and the tool stays.
    clickAt(24, 44);
    clickAt(40, 44);
    ASSERT_TRUE(pumpProgramUntil([] { return !safetyFactorWindowState().definitionPending; }, 3000));
    pumpFor(50);
    int refused = 0;
    for (const std::string& n : reports.notices()) refused += n == "Invalid setting of the rectangle for slip circle centers.";
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(currentSlipSurfaceSet()->defined);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(toolState[wordCurrentTool], toolRectangle);

    clickAt(24, 44);
    clickAt(40, 60);
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->defined != 0; }, 3000));
    pumpFor(50);
    SlipSurfaceSet& set = *currentSlipSurfaceSet();
    const SlipPoint* c = set.rectangleCorners;
    const double unit = (pixelOfModelPoint(124, 52).x - pixelOfModelPoint(24, 52).x) / 100.0;
    ASSERT_GT(unit, 2.0);
    // The first divisions run from the first corner up to the second.
    const double expected[4][2] = {{24, 44}, {24, 60}, {40, 60}, {40, 44}};
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(c[k].x == expected[k][0] && c[k].y == expected[k][1]) << k << ": " << c[k].x << ", " << c[k].y;
    EXPECT_EQ(set.centres.size(), 25u);
    EXPECT_EQ(set.divisionsA, 4);
    EXPECT_EQ(modelTables.curveCount, curves) << "the rectangle drawn goes with the definition";
    EXPECT_EQ(toolState[wordCurrentTool], toolReshapeCurve);
    saveScreenshot(mainFrameWindow, "safety-factor-drawn-rectangle");

    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->computed != 0; }, 20000));
    pumpFor(50);

    // A click on a side without moving changes nothing, results kept.
    const SlipPoint heldCorners[4] = {c[0], c[1], c[2], c[3]};
    const double least = set.minimumFactor;
    const PixelPoint right = pixelOfModelPoint(c[2].x, (c[2].y + c[3].y) / 2);
    dragInView({right});
    pumpFor(50);
    EXPECT_TRUE(set.computed);
    EXPECT_EQ(set.minimumFactor, least);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(c[k].x == heldCorners[k].x && c[k].y == heldCorners[k].y) << k;

    // The right side dragged 30 pixels right follows the pointer; the left side stays.
    dragInView({right, {right.x + 10, right.y}, {right.x + 30, right.y + 3}});
    pumpFor(50);
    EXPECT_NEAR(c[2].x, heldCorners[2].x + 30 / unit, 1.0 / unit);
    EXPECT_EQ(c[3].x, c[2].x);
    for (int k : {0, 1}) EXPECT_TRUE(c[k].x == heldCorners[k].x && c[k].y == heldCorners[k].y) << k;
    EXPECT_EQ(c[2].y, heldCorners[2].y);
    EXPECT_FALSE(set.computed);
    EXPECT_EQ(itemText(10), "Safety factor not computed");
    EXPECT_NEAR(set.centres[4].x, c[2].x, 1e-9) << "the grid is laid over the moved rectangle";

    // The top right corner carried 30 degrees clockwise about the centre, as seen.
    PixelPoint w[4];
    for (int k = 0; k < 4; ++k) w[k] = pixelOfModelPoint(c[k].x, c[k].y);
    const double mx = (w[0].x + w[1].x + w[2].x + w[3].x) / 4.0, my = (w[0].y + w[1].y + w[2].y + w[3].y) / 4.0;
    std::vector<PixelPoint> turn{w[2]};
    for (int degrees = 10; degrees <= 30; degrees += 10) {
        const double t = degrees * M_PI / 180, gx = w[2].x - mx, gy = w[2].y - my;
        turn.push_back({(int32_t)std::lround(mx + gx * std::cos(t) - gy * std::sin(t)),
                        (int32_t)std::lround(my + gx * std::sin(t) + gy * std::cos(t))});
    }
    dragInView(turn);
    pumpFor(50);
    EXPECT_NEAR(set.rectangleRotation, 30.0, 1.0);
    EXPECT_EQ(set.rectangleRotation * 10, std::trunc(set.rectangleRotation * 10)) << "tenths of a degree";
    double shown = 0;
    EXPECT_TRUE(std::sscanf(itemText(26).c_str(), "%lf", &shown) == 1 && std::fabs(shown - set.rectangleRotation) < 1e-9)
        << itemText(26);
    // The first centre is the first corner turned clockwise in the model about the middle.
    const double cx = (c[0].x + c[1].x + c[2].x + c[3].x) / 4, cy = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
    const double t = set.rectangleRotation * M_PI / 180, g = c[0].x - cx, h = c[0].y - cy;
    EXPECT_NEAR(set.centres[0].x, cx + g * std::cos(t) + h * std::sin(t), 1e-9);
    EXPECT_NEAR(set.centres[0].y, cy - g * std::sin(t) + h * std::cos(t), 1e-9);
    EXPECT_LT(set.centres[0].x, c[0].x);
    EXPECT_GT(set.centres[0].y, c[0].y);
    saveScreenshot(mainFrameWindow, "safety-factor-turned-rectangle");
}

// A curve set: the polyline drawn gets its factor at once, and a point dragged deeper
// gets a new one.
TEST_F(SafetyFactorWindowOnTheSlope, ADrawnSlipCurveGetsItsFactorAndItsPointsDrag) {
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    const int16_t kindBefore = curveKind;
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 14));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->method == safetyFactorFellenius; }, 3000));
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 12));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolCurve; }, 3000));
    EXPECT_EQ(curveKind, curvePolyline);
    const int32_t curves = modelTables.curveCount;
    // The circle about (32, 48) of radius 23, from beside the toe to above the crest, typed
    // to the millimetre; the last point again ends the polyline.
    std::vector<std::pair<std::string, std::string>> picks;
    for (double a = -10; a <= 80; a += 10) {
        char x[32], y[32];
        std::snprintf(x, sizeof x, "%.3f", 32 + 23 * std::sin(a * M_PI / 180));
        std::snprintf(y, sizeof y, "%.3f", 48 - 23 * std::cos(a * M_PI / 180));
        picks.emplace_back(x, y);
    }
    picks.push_back(picks.back());
    for (const auto& [x, y] : picks) {
        ASSERT_TRUE(typeIntoCoordinateBarFields({x.c_str(), y.c_str()}));
        pumpFor(30);
    }
    picks.pop_back();
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->defined != 0; }, 3000));
    pumpFor(50);
    SlipSurfaceSet& set = *currentSlipSurfaceSet();
    ASSERT_EQ(set.curvePoints.size(), picks.size());
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(toolState[wordCurrentTool], toolReshapeCurve);
    ASSERT_TRUE(set.computed);
    // The chords of the referee's circle (Fellenius 0.9436 by slices of the exact profile).
    EXPECT_NEAR(set.minimumFactor / 0.9436, 1.0, 0.02) << set.minimumFactor;
    EXPECT_NEAR(labelFactor(), set.minimumFactor, 1e-4) << itemText(10);
    saveScreenshot(mainFrameWindow, "safety-factor-drawn-curve");

    // The lowest point dragged 20 pixels down: it moves with the pointer and the factor is new.
    const double before = set.minimumFactor;
    const SlipPoint lowest = set.curvePoints[2];
    const PixelPoint at = pixelOfModelPoint(lowest.x, lowest.y);
    dragInView({at, {at.x, at.y + 10}, {at.x, at.y + 20}});
    pumpFor(50);
    const double unit = (pixelOfModelPoint(124, 52).x - pixelOfModelPoint(24, 52).x) / 100.0;
    EXPECT_NEAR(set.curvePoints[2].y, lowest.y - 20 / unit, 1.5 / unit);
    EXPECT_NEAR(set.curvePoints[2].x, lowest.x, 1.5 / unit);
    EXPECT_TRUE(set.computed);
    EXPECT_NE(set.minimumFactor, before);
    EXPECT_NEAR(labelFactor(), set.minimumFactor, 1e-4) << itemText(10);

    leaveCurrentCommand(commandNone);
    EXPECT_EQ(curveKind, kindBefore) << "leaving gives the curve kind back";
}

// The slope solved under its own weight before the window opens: the finite-element
// method samples the solved stresses.
class SafetyFactorWindowOnTheSolvedSlope : public SafetyFactorWindowOnTheSlope {
protected:
    void SetUp() override {
        InRunningFrame<RefereeSlopeModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        openSavedModelInView();
        ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
        zoomToFitCommand();
        zoomOutOneStep();
        zoomOutOneStep();
        pumpFor(50);
    }
};

TEST_F(SafetyFactorWindowOnTheSolvedSlope, TheFemMethodTakesTheSolvedStressesAveragedAtTheNodes) {
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(openFromTheMenu(reports));
    // Under the level ground beside the held sides, far from the face, the ground stands
    // in one-dimensional compression: sy = -gamma depth, sx = nu / (1 - nu) sy.
    const std::vector<double>& stress = slopeStability().nodalStress;
    ASSERT_EQ(stress.size(), 3 * (size_t)modelTables.nodeCount);
    int checked = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        const double x = n->coordinates[0], y = n->coordinates[1];
        if (x < 65.99 || std::fabs(y - 27.5) > 0.3) continue;
        const double sy = -referee::unitWeight * (35 - y);
        EXPECT_NEAR(stress[3 * (size_t)i + 1] / sy, 1.0, 0.03) << x << ", " << y;
        EXPECT_NEAR(stress[3 * (size_t)i] / sy, 0.3 / 0.7, 0.05) << x << ", " << y;
        ++checked;
    }
    EXPECT_GE(checked, 8);

    ASSERT_NO_FATAL_FAILURE(defineTheRectangle());
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 23, "4"));
    ASSERT_TRUE(typeIntoDialogItem(safetyFactorWindow, 24, "4"));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->centres.size() == 25u; }, 3000));
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 16));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->method == safetyFactorFem; }, 3000));
    ASSERT_TRUE(clickDialogItem(safetyFactorWindow, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return currentSlipSurfaceSet()->computed != 0; }, 20000));
    pumpProgramFor(100);
    const double fem = labelFactor();
    saveScreenshot(mainFrameWindow, "safety-factor-fem");
    ASSERT_GT(fem, 0) << itemText(10);
    // The elastic stresses under the slope's weight against the referee's factor of 1.00.
    EXPECT_NEAR(currentSlipSurfaceSet()->minimumFactor, 1.0, 0.1) << itemText(10);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Safety factor = %10.4g", currentSlipSurfaceSet()->minimumFactor);
    EXPECT_EQ(itemText(10), expected);
}

}  // namespace
