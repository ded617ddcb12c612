// Members carried into their joints, and drawn at their kind's section magnification: the
// extension of a member end where another meets it at an angle, the stations of the solids
// and outlines, and the wire outline and shaded solids of an L frame in the running program.
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "attributes/records/boundary_sets.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/section_constants.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/product_variants.h"
#include "graphics/rendering/gl_view.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_faces.h"
#include "results/member_shading.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// A rectangle b wide (along minus local z) and h deep (along local y).
constexpr double b = 0.2, h = 0.5;

void giveRectangle(PropertySet* set) {
    set->sectionMode = 0;
    set->sectionShape = shapeRectangle;
    set->sectionValues[0] = b, set->sectionValues[1] = h;
}

struct RenderOptionsKept {
    double frame = frameSectionMagnification, bar = barSectionMagnification;
    double segments = minRenderSegments, deformed = deformedRenderSegments;
    uint8_t joints = memberJointFinishing;
    int16_t bars = embeddedBarRendering;
    ~RenderOptionsKept() {
        frameSectionMagnification = frame, barSectionMagnification = bar;
        minRenderSegments = segments, deformedRenderSegments = deformed;
        memberJointFinishing = joints, embeddedBarRendering = bars;
    }
};

// Two members of length 2 meeting at the origin: the first along x up to it, the second
// going on at the angle theta. The second's section, projected on the first's direction,
// reaches h/2 |sin theta| (times the magnification) past the joint, and the first's on the
// second's likewise; in line within |cos| 0.995 neither is carried on.
TEST(MemberJoints, AMemberEndIsCarriedIntoItsJointByTheSectionOfTheMemberMeetingIt) {
    RenderOptionsKept kept;
    const double degree = M_PI / 180;
    const struct {
        const char* name;
        double theta, magnification;
        bool extended;
    } cases[] = {
        {"square corner", 90 * degree, 1.0, true},
        {"45 degrees, magnified twice", 45 * degree, 2.0, true},
        {"obtuse, 135 degrees", 135 * degree, 1.0, true},
        {"6 degrees off line (cos 0.99452)", 6 * degree, 1.0, true},
        {"5 degrees off line (cos 0.99619)", 5 * degree, 1.0, false},
        {"in line", 0.0, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frameSectionMagnification = c.magnification;
        PropertySet* set = startMemberModel(elementFrame2d, 2.0e8, 0.3, b * h, b * h * h * h / 12);
        giveRectangle(set);
        const double a[3] = {-2, 0, 0}, o[3] = {0, 0, 0}, e[3] = {2 * std::cos(c.theta), 2 * std::sin(c.theta), 0};
        Node* start = addNodeAt(a);
        Node* joint = addNodeAt(o);
        Node* end = addNodeAt(e);
        const Curve* first = addMember(start, joint, set);
        const Curve* second = addMember(joint, end, set);
        ASSERT_EQ(first->lineElementCount, 1);
        ASSERT_EQ(second->lineElementCount, 1);
        collectMemberJoints();
        const double expected = c.extended ? c.magnification * h / 2 * std::fabs(std::sin(c.theta)) : 0.0;
        double extension = -1.0;
        EXPECT_EQ(computeJointExtension(first->lineElements[0], 1, &extension), c.extended);
        EXPECT_NEAR(extension, expected, 1e-12) << "the first member into the joint";
        EXPECT_EQ(computeJointExtension(second->lineElements[0], 0, &extension), c.extended);
        EXPECT_NEAR(extension, expected, 1e-12) << "the second member back into it";
        EXPECT_FALSE(computeJointExtension(first->lineElements[0], 0, &extension)) << "a free end";
        EXPECT_EQ(extension, 0.0);
    }
}

// The stations of the square corner's first member: the segment count of the rendering
// options (the deformed count while deformed), then h/2 past its end over its length 2
// while joint finishing is on.
TEST(MemberJoints, TheStationsTakeTheSegmentCountsAndTheJointExtension) {
    RenderOptionsKept kept;
    frameSectionMagnification = 1.0;
    minRenderSegments = 3, deformedRenderSegments = 4;
    PropertySet* set = startMemberModel(elementFrame2d, 2.0e8, 0.3, b * h, b * h * h * h / 12);
    giveRectangle(set);
    const double a[3] = {-2, 0, 0}, o[3] = {0, 0, 0}, e[3] = {0, 2, 0};
    Node* start = addNodeAt(a);
    Node* joint = addNodeAt(o);
    const Curve* first = addMember(start, joint, set);
    addMember(joint, addNodeAt(e), set);
    collectMemberJoints();
    const Element* member = first->lineElements[0];
    const double past = 1.0 + (h / 2) / 2.0;
    const struct {
        const char* name;
        bool deformed, finishing;
        std::vector<double> stations;
    } cases[] = {
        {"three segments", false, false, {0.0, 1.0 / 3, 2.0 / 3, 1.0}},
        {"three segments into the joint", false, true, {0.0, 1.0 / 3, 2.0 / 3, 1.0, past}},
        {"four while deformed, into the joint", true, true, {0.0, 0.25, 0.5, 0.75, 1.0, past}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> stations = memberRenderStations(member, 2.0, c.deformed, c.finishing);
        ASSERT_EQ(stations.size(), c.stations.size());
        for (size_t k = 0; k < stations.size(); ++k) EXPECT_NEAR(stations[k], c.stations[k], 1e-15) << k;
    }
}

// An L frame in the running program: a beam from (0, 0) to (Lb, 0) and a post from there
// up to (Lb, Lb), both of the rectangle, and inside the L, clear of both, an embedded bar
// along y = yb from x = 0 to xb whose section has no shape: it is drawn as a circle of
// radius h/2 (half its area), a 20-gon whose highest and lowest points lie h/2 from the axis. Seen from the front (along z) every section point at (u, v)
// lies on the line v along the member.
constexpr double Lb = 2.0, yb = 1.0, xb = 1.2;

class MemberJointOutline : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        path = testSettingsFolder() + "/l-frame.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, 2.0e8, 0.3, b * h, b * h * h * h / 12);
        giveRectangle(set);
        PropertySet* bar = createPropertySet(elementEmbeddedBar, 2);
        bar->parameters.modulusX[0] = bar->parameters.modulusX[1] = 2.0e8;
        // A bar section without a shape, drawn as a circle of half its area: radius h/2.
        bar->parameters.sectionArea[0] = bar->parameters.sectionArea[1] = 2 * M_PI * (h / 2) * (h / 2);
        bar->sectionMode = 0, bar->sectionShape = -1;
        const double p[5][3] = {{0, 0, 0}, {Lb, 0, 0}, {Lb, Lb, 0}, {0, yb, 0}, {xb, yb, 0}};
        Node* n[5];
        for (int k = 0; k < 5; ++k) n[k] = addNodeAt(p[k]);
        addMember(n[0], n[1], set);
        addMember(n[1], n[2], set);
        addMember(n[3], n[4], bar);
        BoundarySet* fixed = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = 0, fixed->dofValue[k] = 0.0;
        n[0]->boundarySet = fixed;
        snprintf(modelFileName, sizeof modelFileName, "%s", "l-frame.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    // Something other than the background within a pixel of the front view of (x, y).
    static bool drawnAt(const Picture& picture, double x, double y) {
        const ColorRef background = picture.at(2, picture.height() - 2);
        const double point[3] = {x, y, 0.0};
        int32_t at[2];
        projectPointToWindow(point, at);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (picture.at(at[0] + dx, at[1] + dy) != background) return true;
        return false;
    }
    // Graphic > "Truss-Frame Rendering..." answered by the dialog's own controls: the
    // clicks, then the magnification typed.
    static void answerMembersDialog(std::vector<int16_t> clicks, const char* magnification) {
        static std::vector<int16_t> wanted;
        static std::string typed;
        static bool done;
        wanted = clicks, typed = magnification, done = false;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != 612) return;
            activateWindowForInput(dialog);
            for (int16_t control : wanted) clickDialogButton(getDialogItem(dialog, control));
            replaceDialogFieldText(dialog, 9, typed.c_str());
            pumpFor(30);
            clickDialogButton(getDialogItem(dialog, itemOk));
            done = true;
        });
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Truss-Frame Rendering..."));
        ASSERT_TRUE(pumpUntil([] { return done; }, 5000));
        setModalDialogObserver(nullptr);
        pumpFor(100);
    }
    // Graphic > "Embedded Bar Rendering..." set to shading, with the bars' magnification.
    static void answerBarDialog(const char* magnification) {
        static std::string typed;
        static bool done;
        typed = magnification, done = false;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != 615) return;
            activateWindowForInput(dialog);
            clickDialogButton(getDialogItem(dialog, 5));
            replaceDialogFieldText(dialog, 11, typed.c_str());
            pumpFor(30);
            clickDialogButton(getDialogItem(dialog, itemOk));
            done = true;
        });
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Embedded Bar Rendering..."));
        ASSERT_TRUE(pumpUntil([] { return done; }, 5000));
        setModalDialogObserver(nullptr);
        pumpFor(100);
    }
    static void outlineByMenu() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Outline"));
        pumpFor(200);
    }
    RenderOptionsKept kept;
    std::string path;
};

// Graphic > Outline: the beam's top line runs on h/2 into the corner, to the post's far
// side and no further, and the post's inner line down to the beam's underside; with
// "Member joint finishing" cleared both stop at the joint's node. The embedded bar,
// rendered by shading with its own magnification 2, is outlined out to v = ±h; nothing runs
// along it at ±h/2 (its 20-gon's points lie at h sin(18° k): 0.59 h and 0.81 h nearest).
TEST_F(MemberJointOutline, TheWireOutlineRunsIntoTheCornerAndOutlinesTheBarAtItsOwnMagnification) {
    answerBarDialog("2");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(embeddedBarRendering, 4);
    ASSERT_DOUBLE_EQ(barSectionMagnification, 2.0);
    outlineByMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(renderStyle, styleOutline);
    Picture picture = capture("member-joint-outline.png");
    EXPECT_TRUE(drawnAt(picture, 0.5 * Lb, h / 2)) << "the beam's top line";
    EXPECT_TRUE(drawnAt(picture, Lb + h / 4, h / 2)) << "the beam's top line in the corner";
    EXPECT_FALSE(drawnAt(picture, Lb + 3 * h / 4, h / 2)) << "beyond the post";
    EXPECT_TRUE(drawnAt(picture, Lb - h / 2, -h / 4)) << "the post's inner line in the corner";
    EXPECT_TRUE(drawnAt(picture, 0.5 * xb, yb + h)) << "the bar's top line";
    EXPECT_TRUE(drawnAt(picture, 0.5 * xb, yb - h)) << "the bar's bottom line";
    EXPECT_FALSE(drawnAt(picture, 0.5 * xb, yb + h / 2)) << "the bar unmagnified";
    EXPECT_FALSE(drawnAt(picture, 0.5 * xb, yb - h / 2));

    answerMembersDialog({3}, "1");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(memberJointFinishing, 0);
    outlineByMenu();
    picture = capture("member-joint-outline-unfinished.png");
    EXPECT_TRUE(drawnAt(picture, 0.5 * Lb, h / 2));
    EXPECT_FALSE(drawnAt(picture, Lb + h / 4, h / 2)) << "the beam stops at the node";
    EXPECT_FALSE(drawnAt(picture, Lb - h / 2, -h / 4)) << "the post stops at the node";
}

// "Render frame members by shading" with the magnification 2 typed in: the beam's solid is
// 2h deep, so seen from the front it covers v = 0.8 h (outside the plain section) and
// leaves 1.2 h open; at magnification 1 it is the other way round at 0.8 h.
TEST_F(MemberJointOutline, TheShadedSolidsTakeTheMembersMagnification) {
    for (const auto& [typed, factor] : {std::pair{"2", 2.0}, std::pair{"1", 1.0}}) {
        SCOPED_TRACE(typed);
        answerMembersDialog(factor == 2.0 ? std::vector<int16_t>{2} : std::vector<int16_t>{}, typed);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_DOUBLE_EQ(frameSectionMagnification, factor);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(300);
        ASSERT_EQ(renderStyle, styleShaded);
        Picture picture = capture(factor == 2.0 ? "member-solid-magnified.png" : "member-solid-plain.png");
        for (double x : {0.25 * Lb, 0.5 * Lb, 0.6 * Lb}) {
            SCOPED_TRACE(x);
            EXPECT_TRUE(drawnAt(picture, x, 0.0));
            EXPECT_EQ(drawnAt(picture, x, 0.8 * h), factor == 2.0) << "0.8 h above the axis";
            EXPECT_FALSE(drawnAt(picture, x, 1.2 * h));
        }
    }
}

// "Anti-aliasing for improved rendering" ticked in the rendering options: the shaded beam is
// drawn four times finer and each window pixel is the mean of its 4 x 4 sub-samples. Down
// the column through the beam's middle, sub-row j of pixel row Y samples the raster at
// y = Y + j/4, so a row takes k/4 of the beam's colour C and (4 - k)/4 of the white, k being
// the sub-rows that fall inside the beam's screen span. The axis line captured at window
// size is laid over the plain picture and not over the reduced one. Cleared again, the
// picture is the one drawn before, pixel for pixel, and ticked again it ends with the model.
TEST_F(MemberJointOutline, AntiAliasingMakesEachEdgePixelTheMeanOfItsSubSamples) {
    const int16_t keptAlgorithm = toolState[wordPreviewOption];
    toolState[wordPreviewOption] = 0;
    const int16_t keptOversampling = renderOversampling, keptFactor = supersamplingFactor;
    auto shaded = [](const char* name) {
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(300);
        EXPECT_EQ(renderStyle, styleShaded);
        return capture(name);
    };
    // A magnification near 1.1 whose beam edges both stand in the view and fall between
    // the sub-rows, so that edge rows mix the colours.
    const double axis[3] = {0.5 * Lb, 0, 0}, halfUp[3] = {0.5 * Lb, h / 2, 0};
    double a[3], t[3];
    projectPointToScreen(axis, a, 3);
    projectPointToScreen(halfUp, t, 3);
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    auto between = [](double y) { const double f = 4 * y - std::floor(4 * y); return f > 0.1 && f < 0.9; };
    double m = 0;
    for (double candidate : {1.1, 1.05, 1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7}) {
        const double lo = a[1] - candidate * std::fabs(a[1] - t[1]), hi = a[1] + candidate * std::fabs(a[1] - t[1]);
        if (lo > 3 && hi < client.bottom - 3 && between(lo) && between(hi)) { m = candidate; break; }
    }
    ASSERT_GT(m, 0.0) << "no magnification near 1.1 puts the beam's edges between sub-rows";
    char typed[16];
    std::snprintf(typed, sizeof typed, "%g", m);
    answerMembersDialog({}, typed);
    ASSERT_FALSE(HasFatalFailure());
    const Picture plain = shaded("member-shaded-aliased.png");
    answerMembersDialog({4}, typed);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(renderOversampling, 4);
    const Picture smooth = shaded("member-shaded-anti-aliased.png");

    const double top[3] = {0.5 * Lb, m * h / 2, 0}, bottom[3] = {0.5 * Lb, -m * h / 2, 0};
    double u[3];
    projectPointToScreen(axis, a, 3);
    projectPointToScreen(top, t, 3);
    projectPointToScreen(bottom, u, 3);
    const double lo = std::min(t[1], u[1]), hi = std::max(t[1], u[1]);
    ASSERT_GT(hi - lo, 6.0) << "the beam spans a few pixels";
    const int32_t column = (int32_t)a[0];
    const ColorRef beam = plain.at(column, (int32_t)(0.75 * lo + 0.25 * hi)), white = plain.at(2, plain.height() - 2);
    ASSERT_NE(beam, white);
    int mixed = 0;
    for (int32_t row = (int32_t)std::floor(lo) - 2; row <= std::min((int32_t)std::ceil(hi) + 2, plain.height() - 1); ++row) {
        SCOPED_TRACE(row);
        int k = 0;
        for (int j = 0; j < 4; ++j) {
            const double y = row + j / 4.0;
            ASSERT_GT(std::min(std::fabs(y - lo), std::fabs(y - hi)), 1e-6) << "a sub-sample on the edge";
            if (y > lo && y < hi) ++k;
        }
        if (k > 0 && k < 4) ++mixed;
        const ColorRef seen = smooth.at(column, row);
        for (int shift : {0, 8, 16}) {
            const double expected = (k * ((beam >> shift) & 255) + (4 - k) * ((white >> shift) & 255)) / 4.0;
            EXPECT_NEAR((double)((seen >> shift) & 255), expected, 1.0) << "k = " << k << ", channel " << shift / 8;
        }
    }
    EXPECT_GE(mixed, 1) << "an edge row between whole sub-rows";
    // The member's axis line, captured at window size, is laid over the plain picture only.
    const int32_t axisRow = (int32_t)a[1];   // drawn through truncated ends
    EXPECT_NE(plain.at(column, axisRow), beam) << "the axis line over the plain picture";
    EXPECT_EQ(smooth.at(column, axisRow), beam) << "no axis line over the reduced picture";

    answerMembersDialog({4}, typed);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(renderOversampling, 1);
    const Picture again = shaded("member-shaded-aliased-again.png");
    ASSERT_EQ(again.width(), plain.width());
    ASSERT_EQ(again.height(), plain.height());
    int32_t differing = 0;
    for (int32_t y = 0; y < plain.height(); ++y)
        for (int32_t x = 0; x < plain.width(); ++x) differing += plain.at(x, y) != again.at(x, y);
    EXPECT_EQ(differing, 0);

    // Ticked again, the choice ends with the model: the next model opened from the File
    // menu is drawn plainly.
    answerMembersDialog({4}, typed);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(supersamplingFactor, 4);
    const std::string copy = testSettingsFolder() + "/l-frame-again.mtr";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    {
        MessageBoxClick dontSave("No", 3000);
        ASSERT_TRUE(openModelFileFromMenu(copy, "l-frame-again.mtr"));
    }
    pumpFor(200);
    EXPECT_EQ(renderOversampling, 1);
    EXPECT_EQ(supersamplingFactor, 1);
    renderOversampling = keptOversampling, supersamplingFactor = keptFactor;
    toolState[wordPreviewOption] = keptAlgorithm;
}

// The L frame tipped back about the horizontal, in the shaded picture with Graphic > "Depth
// Cued" on. Each channel c of the post's lit colour becomes trunc(trunc(255 f) + c (1 - f)), cut
// to 0..255, with f = 0.7 (nearest node depth - depth of the face at the pixel) / (range of
// the node depths). The post's front face is lit alike all along, so one whole c per
// channel must give the pixels at a fifth and at four fifths of its length. Anti-aliased,
// the finer raster's depths are divided back: those pixels come out as before.
class MemberDepthCue : public MemberJointOutline {
protected:
    static Picture shaded(const char* name) {
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(300);
        EXPECT_EQ(renderStyle, styleShaded);
        return capture(name);
    }
    static void turnAboutTheHorizontal(double degrees) {
        const double angles[3] = {degrees, 0, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
    }
    static double depthOf(const double p[3]) {
        double screen[3];
        projectPointToScreen(p, screen, 3);
        return screen[2];
    }
    // A point of the post's visible face at height y, clear of the axis line drawn over its
    // middle: on the side of the section nearer the viewer.
    static void frontFacePoint(double y, double point[3]) {
        const double front[3] = {Lb - h / 4, y, b / 2}, back[3] = {Lb - h / 4, y, -b / 2};
        const double* nearer = depthOf(front) > depthOf(back) ? front : back;
        for (int k = 0; k < 3; ++k) point[k] = nearer[k];
    }
};

TEST_F(MemberDepthCue, TheShadedPostFadesWithTheDepthOfItsFace) {
    const int16_t keptAlgorithm = toolState[wordPreviewOption];
    toolState[wordPreviewOption] = 0;
    const uint8_t keptImage = DisplayOptions.depthCuedImageKept;
    DisplayOptions.depthCuedImageKept = 1;
    const int16_t keptOversampling = renderOversampling, keptFactor = supersamplingFactor;
    turnAboutTheHorizontal(40);
    ASSERT_EQ(depthCuedOn, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Depth Cued"));
    pumpFor(200);
    ASSERT_EQ(depthCuedOn, 1);
    const Picture cued = shaded("member-depth-cued.png");

    const double nodes[5][3] = {{0, 0, 0}, {Lb, 0, 0}, {Lb, Lb, 0}, {0, yb, 0}, {xb, yb, 0}};
    double nearest = -1e30, farthest = 1e30;
    for (const auto& p : nodes) nearest = std::max(nearest, depthOf(p)), farthest = std::min(farthest, depthOf(p));
    const double range = nearest - farthest;
    ASSERT_GT(range, 100.0);
    EXPECT_NEAR(depthCueRange.largest, nearest, 1e-9);
    EXPECT_NEAR(depthCueRange.difference, range, 1e-9);
    auto cue = [](int32_t c, double f) {
        return std::clamp((int32_t)std::trunc((int32_t)std::trunc(255 * f) + c * (1 - f)), 0, 255);
    };
    struct Sample {
        int32_t at[2];
        double f;
    } samples[2];
    for (int i = 0; i < 2; ++i) {
        double p[3];
        frontFacePoint((i == 0 ? 0.2 : 0.8) * Lb, p);
        projectPointToWindow(p, samples[i].at);
        samples[i].f = 0.7 * (nearest - depthOf(p)) / range;
    }
    ASSERT_GT(std::fabs(samples[0].f - samples[1].f), 0.2);
    auto pixel = [](const Picture& picture, const Sample& sample) { return picture.at(sample.at[0], sample.at[1]); };
    int32_t darkest = 255;
    for (int shift : {0, 8, 16}) {
        SCOPED_TRACE(shift / 8);
        const int32_t first = (int32_t)((pixel(cued, samples[0]) >> shift) & 255);
        const int32_t second = (int32_t)((pixel(cued, samples[1]) >> shift) & 255);
        darkest = std::min({darkest, first, second});
        int32_t fits = 0;
        for (int32_t c = 0; c <= 255; ++c)
            fits += std::abs(cue(c, samples[0].f) - first) <= 1 && std::abs(cue(c, samples[1].f) - second) <= 1;
        EXPECT_GT(fits, 0) << "f " << samples[0].f << " gives " << first << ", f " << samples[1].f << " gives " << second;
    }
    ASSERT_LT(darkest, 240) << "a colour the veil shows on";

    answerMembersDialog({4}, "1");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(supersamplingFactor, 4);
    const Picture smooth = shaded("member-depth-cued-anti-aliased.png");
    for (const Sample& sample : samples)
        for (int shift : {0, 8, 16})
            EXPECT_NEAR((double)((pixel(smooth, sample) >> shift) & 255), (double)((pixel(cued, sample) >> shift) & 255),
                        1.0)
                << "f " << sample.f << ", channel " << shift / 8;

    answerMembersDialog({4}, "1");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Depth Cued"));
    pumpFor(100);
    EXPECT_EQ(depthCuedOn, 0);
    depthCuedOn = 0;
    DisplayOptions.depthCuedImageKept = keptImage;
    renderOversampling = keptOversampling, supersamplingFactor = keptFactor;
    toolState[wordPreviewOption] = keptAlgorithm;
}


// A frame of a beam from (0, 0) to (4, 0) of the rectangle and a post from there up to
// (4, 2) that has no property set yet, as the user models it before assigning one.
class UnassignedMemberSolids : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        path = testSettingsFolder() + "/unassigned-post.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, 2.0e8, 0.3, b * h, b * h * h * h / 12);
        giveRectangle(set);
        const double p[3][3] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}};
        Node* n[3];
        for (int k = 0; k < 3; ++k) n[k] = addNodeAt(p[k]);
        addMember(n[0], n[1], set);
        addMember(n[1], n[2], nullptr);
        snprintf(modelFileName, sizeof modelFileName, "%s", "unassigned-post.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        ASSERT_EQ(modelTables.curveCount, 2);
        beam = modelTables.curveTable[0]->lineElements[0];
        post = modelTables.curveTable[1]->lineElements[0];
        ASSERT_EQ(post->propertySet, nullptr);
    }
    static Picture shadedByMenu(const char* name) {
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(300);
        EXPECT_EQ(renderStyle, styleShaded);
        return capture(name);
    }
    // Something other than the background within a pixel of the front view of (x, y).
    static bool drawnAt(const Picture& picture, double x, double y) {
        const ColorRef background = picture.at(2, picture.height() - 2);
        const double point[3] = {x, y, 0.0};
        int32_t at[2];
        projectPointToWindow(point, at);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (picture.at(at[0] + dx, at[1] + dy) != background) return true;
        return false;
    }
    // The member parameters of the beam's solid corners, each once.
    std::vector<double> beamStations() const {
        const MemberSolidFace* faces = nullptr;
        const int32_t count = shownMemberSolidFaces(&faces);
        std::vector<double> s;
        for (int32_t f = 0; f < count; ++f)
            for (const MemberSectionPoint& corner : faces[f].corners)
                if (corner.owner == beam) s.push_back(corner.point[2]);
        std::sort(s.begin(), s.end());
        s.erase(std::unique(s.begin(), s.end(), [](double a, double c) { return c - a < 1e-12; }), s.end());
        return s;
    }
    RenderOptionsKept kept;
    std::string path;
    const Element* beam = nullptr;
    Element* post = nullptr;
};

// Graphic > "Shaded Image" with the post unassigned: it is drawn as a circular rod of
// radius 5 % of the mean of the longest and the shortest chain, 0.05 (4 + 2) / 2 = 0.15,
// so seen from the front it covers 0.8 r either side of its axis and leaves 1.3 r open.
// The post is left without a set afterwards.
TEST_F(UnassignedMemberSolids, AMemberWithoutAPropertySetIsShadedAsARodOfFivePercentOfTheMeanChain) {
    const double r = 0.05 * (4.0 + 2.0) / 2;
    const Picture picture = shadedByMenu("unassigned-post-shaded.png");
    for (double y : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(drawnAt(picture, 4.0, y)) << "the axis";
        EXPECT_TRUE(drawnAt(picture, 4.0 - 0.8 * r, y));
        EXPECT_TRUE(drawnAt(picture, 4.0 + 0.8 * r, y));
        EXPECT_FALSE(drawnAt(picture, 4.0 - 1.3 * r, y));
        EXPECT_FALSE(drawnAt(picture, 4.0 + 1.3 * r, y));
    }
    EXPECT_TRUE(drawnAt(picture, 2.0, 0.8 * h / 2)) << "the beam in its own section";
    EXPECT_EQ(post->propertySet, nullptr) << "the stand-in set is taken off again";
    EXPECT_NE(beam->propertySet, nullptr);
    // The beam is carried into the joint by the rod's radius: past its end by r over 4.
    const std::vector<double> s = beamStations();
    ASSERT_FALSE(s.empty());
    EXPECT_NEAR(s.back(), 1.0 + r / 4.0, 1e-12);
}

// More members than one build takes: the limit (200001) lowered to one member, the beam
// (the first curve) is drawn and the post is left out, with "Too many curve elements for
// shading." told once in the run however often the picture is drawn again.
TEST_F(UnassignedMemberSolids, MembersBeyondTheLimitAreLeftOutWithOneNotice) {
    EXPECT_EQ(memberShadingElementLimit, 200001);
    const int32_t keptLimit = memberShadingElementLimit;
    memberShadingElementLimit = 1;
    AnsweredMessageBoxes boxes(answerOk);
    const Picture first = shadedByMenu("member-limit-shaded.png");
    const Picture again = shadedByMenu("member-limit-shaded-again.png");
    memberShadingElementLimit = keptLimit;
    for (const Picture* picture : {&first, &again}) {
        EXPECT_TRUE(drawnAt(*picture, 2.0, 0.0)) << "the beam";
        EXPECT_FALSE(drawnAt(*picture, 4.1, 1.0)) << "the post, beside its axis line";
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Too many curve elements for shading.");
    EXPECT_EQ(post->propertySet, nullptr);
    // Within the limit again, the post comes back and nothing more is told.
    const Picture all = shadedByMenu("member-limit-lifted.png");
    EXPECT_TRUE(drawnAt(all, 4.1, 1.0));
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// The stations of the beam's solid: in software the rendering options' one interval;
// through OpenGL (with its diagram switch on, as it starts) the deformed count, 10; past
// the end the joint's r / 4 in both. The greenhouse edition's OpenGL takes 2 intervals,
// and with the diagram switch off OpenGL takes the options' count again.
TEST_F(UnassignedMemberSolids, OpenGlSolidsTakeTheDeformedSegmentCount) {
    ASSERT_DOUBLE_EQ(minRenderSegments, 1.0);
    ASSERT_DOUBLE_EQ(deformedRenderSegments, 10.0);
    ASSERT_EQ(diagramOpenGlOn, 1);
    const double past = 1.0 + 0.15 / 4.0;
    shadedByMenu("stations-software.png");
    std::vector<double> s = beamStations();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(s[0], 0.0, 1e-15);
    EXPECT_NEAR(s[1], 1.0, 1e-15);
    EXPECT_NEAR(s[2], past, 1e-12);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing());
    const Picture gl = shadedByMenu("stations-opengl.png");
    s = beamStations();
    ASSERT_EQ(s.size(), 12u);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(s[(size_t)i], i / 10.0, 1e-15) << i;
    EXPECT_NEAR(s[11], past, 1e-12);
    // Lit face-on the walls come out white; the rod's turned-away side shows grey.
    EXPECT_TRUE(drawnAt(gl, 2.0, h / 2)) << "the beam's edge";
    EXPECT_TRUE(drawnAt(gl, 4.0 - 0.9 * 0.15, 1.0)) << "the rod in OpenGL";
    EXPECT_FALSE(drawnAt(gl, 4.0 - 1.3 * 0.15, 1.0));

    const struct {
        const char* name;
        ProductVariant variant;
        uint8_t diagramSwitch;
        int32_t segments;
    } cases[] = {
        {"standard edition", variantStandard, 1, 10},
        {"greenhouse edition", variantGreenhouse, 1, 2},
        {"diagram switch off", variantStandard, 0, 1},
        {"greenhouse, switch off", variantGreenhouse, 0, 1},
    };
    const ProductVariant keptVariant = productVariant;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        productVariant = c.variant, diagramOpenGlOn = c.diagramSwitch;
        EXPECT_EQ(shadedMemberSegments(false), c.segments);
        EXPECT_EQ(shadedMemberSegments(true), 10) << "a deformed shape keeps its own count";
    }
    productVariant = keptVariant, diagramOpenGlOn = 1;
}


// Four free-standing members along x, each of length 2, seen from the front: a rectangle
// b x h at y = 0, a solid circle of radius 0.2 at y = 1.5, a hollow one (radius 0.2, wall
// 0.05) at y = 3, and at y = 4.5 a freeform rectangle of two elements meeting in line at
// x = 1.
class FreeStandingMembers : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        minRenderSegments = 1;
        frameSectionMagnification = 1.0;
        path = testSettingsFolder() + "/free-members.mtr";
        PropertySet* rectangle = startMemberModel(elementFrame2d, 2.0e8, 0.3, b * h, b * h * h * h / 12);
        giveRectangle(rectangle);
        PropertySet* circle = createPropertySet(elementFrame2d, 2);
        PropertySet* tube = createPropertySet(elementFrame2d, 3);
        PropertySet* freeform = createPropertySet(elementFrame2d, 4);
        for (PropertySet* set : {circle, tube, freeform}) {
            set->materialModel = 1, set->choiceFlag = 1;
            for (int s = 0; s < 2; ++s) set->parameters.modulusX[s] = 2.0e8, set->parameters.sectionArea[s] = 0.1;
            set->parameters.inertiaZ[0] = set->parameters.inertiaZ[1] = 1e-3;
        }
        circle->sectionMode = 0, circle->sectionShape = shapeCircle, circle->sectionValues[0] = 0.2;
        tube->sectionMode = 0, tube->sectionShape = shapeHollowCircle;
        tube->sectionValues[0] = 0.2, tube->sectionValues[1] = 0.05;
        static const double loop[] = {0, 0, b, 0, b, h, 0, h};
        const int16_t count = 4;
        freeform->sectionMode = sectionModeFreeform;
        setFreeformSectionLoops(freeform, 1, &count, loop, nullptr);
        PropertySet* sets[3] = {rectangle, circle, tube};
        for (int k = 0; k < 3; ++k) {
            const double y = 1.5 * k, p[3] = {0, y, 0}, q[3] = {2, y, 0};
            addMember(addNodeAt(p), addNodeAt(q), sets[k]);
        }
        const double f[3][3] = {{0, 4.5, 0}, {1, 4.5, 0}, {2, 4.5, 0}};
        Node* middle = addNodeAt(f[1]);
        addMember(addNodeAt(f[0]), middle, freeform);
        addMember(middle, addNodeAt(f[2]), freeform);
        snprintf(modelFileName, sizeof modelFileName, "%s", "free-members.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        ASSERT_EQ(modelTables.curveCount, 5);
        for (int k = 0; k < 5; ++k) member[k] = modelTables.curveTable[k]->lineElements[0];
    }
    static Picture shadedByMenu(const char* name) {
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(300);
        EXPECT_EQ(renderStyle, styleShaded);
        return capture(name);
    }
    // The solid's faces of one member: its stations, and the cross-section triangles lying
    // wholly at parameter 0 and wholly at 1.
    struct Solid {
        std::vector<double> stations;
        int32_t startFaces = 0, endFaces = 0, startMarked = 0;
    };
    static Solid solidOf(const Element* element) {
        const MemberSolidFace* faces = nullptr;
        const int32_t count = shownMemberSolidFaces(&faces);
        Solid solid;
        for (int32_t f = 0; f < count; ++f) {
            const MemberSolidFace& face = faces[f];
            if (face.corners[0].owner != element) continue;
            int32_t atStart = 0, atEnd = 0;
            for (const MemberSectionPoint& corner : face.corners) {
                solid.stations.push_back(corner.point[2]);
                atStart += corner.point[2] == 0.0, atEnd += corner.point[2] == 1.0;
            }
            solid.startFaces += atStart == 3, solid.endFaces += atEnd == 3, solid.startMarked += face.startCap;
        }
        std::sort(solid.stations.begin(), solid.stations.end());
        solid.stations.erase(std::unique(solid.stations.begin(), solid.stations.end()), solid.stations.end());
        return solid;
    }
    // The rows the column through the rectangle's middle draws, against the screen span of
    // its depth h m.
    static void expectRectangleDepth(const Picture& picture, double m) {
        const ColorRef background = picture.at(2, picture.height() - 2);
        const double top[3] = {1.0, m * h / 2, 0}, bottom[3] = {1.0, -m * h / 2, 0};
        double t[3], u[3];
        projectPointToScreen(top, t, 3);
        projectPointToScreen(bottom, u, 3);
        const double span = std::fabs(t[1] - u[1]);
        ASSERT_GT(span, 10.0);
        const int32_t column = (int32_t)std::lround(t[0]);
        // From the first to the last row drawn (lit face-on through OpenGL the wall is as
        // white as the background between its outline's rows).
        int32_t first = -1, last = -1;
        for (int32_t row = 0; row < picture.height(); ++row) {
            if (std::fabs(row + 0.5 - 0.5 * (t[1] + u[1])) > span) continue;   // the rectangle's neighbourhood only
            if (picture.at(column, row) == background) continue;
            if (first < 0) first = row;
            last = row;
        }
        ASSERT_GE(first, 0);
        // Each edge within a pixel of its projection.
        const double lo = std::min(t[1], u[1]), hi = std::max(t[1], u[1]);
        EXPECT_NEAR((double)first, lo, 1.0) << "magnification " << m;
        EXPECT_NEAR((double)(last + 1), hi, 1.0) << "magnification " << m;
    }
    RenderOptionsKept kept;
    std::string path;
    const Element* member[5] = {};
};

// In software and through OpenGL the rectangle's solid covers its depth h times the
// magnification times the view's scale, to a pixel, at magnifications 1 and 2.
TEST_F(FreeStandingMembers, ARectangleCoversItsDepthTimesTheMagnificationOnScreen) {
    for (const bool gl : {false, true}) {
        SCOPED_TRACE(gl ? "OpenGL" : "software");
        if (gl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            ASSERT_TRUE(isOpenGlDrawing());
        }
        for (const double m : {1.0, 2.0}) {
            frameSectionMagnification = m;
            const std::string name = std::string("member-rectangle-depth-") + (gl ? "opengl-" : "software-") +
                                     (m == 1.0 ? "1" : "2") + ".png";
            expectRectangleDepth(shadedByMenu(name.c_str()), m);
        }
    }
}

// With one rendering segment each free-standing member is one prism, stations 0 and 1 only;
// the solid circle is closed by a fan of 20 triangles at each end and the hollow one by 40
// (the ring between its two 20-gons), the start's marked as start caps. The freeform member's
// end faces stand at its two free ends only: none where its elements meet in line. Seen
// side-on, the quad tree paints the end-1 face of each of its elements by pixels, which
// leaves the inner node's face out; the polygons keep the faces' triangles.
TEST_F(FreeStandingMembers, EachMemberIsOnePrismClosedByItsSectionsCapsAndFreeformFacesOnlyAtFreeEnds) {
    shadedByMenu("free-members-shaded.png");
    const std::vector<MemberEndFace>& painted = drawnMemberEndFaces();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].element, member[4]);
    EXPECT_EQ(painted[0].end, 1);
    for (int k : {3, 4}) {
        const Solid solid = solidOf(member[k]);
        EXPECT_EQ(solid.startFaces + solid.endFaces, 0) << "no triangles where the pixels stand";
    }
    toolState[wordPreviewOption] = 1;
    shadedByMenu("free-members-shaded-polygons.png");
    toolState[wordPreviewOption] = 0;
    const struct {
        const char* name;
        int k;
        int32_t caps;
    } cases[] = {{"solid circle", 1, 20}, {"hollow circle", 2, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Solid solid = solidOf(member[c.k]);
        EXPECT_EQ(solid.stations, (std::vector<double>{0.0, 1.0}));
        EXPECT_EQ(solid.startFaces, c.caps);
        EXPECT_EQ(solid.endFaces, c.caps);
        EXPECT_EQ(solid.startMarked, c.caps);
    }
    EXPECT_EQ(solidOf(member[0]).stations, (std::vector<double>{0.0, 1.0})) << "the rectangle";
    const Solid first = solidOf(member[3]), second = solidOf(member[4]);
    EXPECT_EQ(first.stations, (std::vector<double>{0.0, 1.0}));
    EXPECT_GT(first.startFaces, 0) << "the free end at x = 0";
    EXPECT_EQ(first.endFaces, 0) << "the inner node";
    EXPECT_EQ(second.startFaces, 0) << "the inner node";
    EXPECT_GT(second.endFaces, 0) << "the free end at x = 2";
}

}  // namespace
