// The diagram probe's picks on a simply supported beam under a uniform load w, checked
// against the beam's closed forms: M = w x (L - x) / 2, V = w (L / 2 - x) and the slope of
// the deflection v' = -w (L^3 - 6 L x^2 + 4 x^3) / (24 EI), whose change between two
// points is the moment's area over EI. Also the picked range along paths of members.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "mesh/curve_division.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/input_simulation.h"
#include "results/diagram_options.h"
#include "results/diagram_force_square.h"
#include "results/diagram_probe.h"
#include "results/diagram_probe_range.h"
#include "results/member_diagrams.h"
#include "tests/analysis/frame_models.h"
#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "analysis/solvers/solver_status.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/hover_feedback.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <string>

namespace {

// ---- the range along the members ----

class ProbeRange : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
    }
};

// Curves A-B-C and C-D-E along x, and F-E drawn back towards them: the path runs through
// C and E, where two curves end each. A post on C stops it there.
TEST_F(ProbeRange, MarksRunAlongThePathOfMembersThroughTwoMemberJoints) {
    for (bool post : {false, true}) {
        SCOPED_TRACE(post ? "a post on C" : "no post");
        startFreshModel();
        useKind(elementFrame2d);
        PropertySet* set = section(2e5, 0.01, 3e-5);
        Node *a = node(0, 0), *b = node(2, 0), *c = node(4, 0), *d = node(6, 0), *e = node(8, 0), *f = node(10, 0);
        Curve* first = members({a, b, c}, set);
        Curve* second = members({c, d, e}, set);
        Curve* back = members({f, e}, set);
        if (post) members({c, node(4, 2)}, set);
        a->boundarySet = support(3);
        f->boundarySet = support(2);
        solveLineElementModel();
        ASSERT_EQ(lineElementCount, post ? 6 : 5);
        auto number = [](Curve* curve, int k) { return curve->lineElements[k]->lineElementNumber; };
        const int32_t e0 = number(first, 0), e1 = number(first, 1), e2 = number(second, 0), e3 = number(second, 1),
                      e4 = number(back, 0);
        auto marksOf = [&](const std::vector<int8_t>& marks) {
            std::vector<int> out;
            for (int32_t k : {e0, e1, e2, e3, e4}) out.push_back(marks[(size_t)k]);
            return out;
        };
        // One pick on D-E: back to the path's left end at A, or to C past the post.
        EXPECT_EQ(marksOf(markProbeRangeFromPick(e3)),
                  post ? std::vector<int>({0, 0, 3, -1, 0}) : std::vector<int>({3, 3, 3, -1, 0}));
        std::vector<int8_t> marks;
        // B-C to F-E: from the first pick on to C, all of C-E, and F-E from E to the pick.
        EXPECT_EQ(markProbeRangeBetweenPicks(e1, e4, &marks), !post);
        if (!post) {
            EXPECT_EQ(marksOf(marks), std::vector<int>({0, 1, 3, 3, -1}));
            // B-C to D-E, C-D-E entered at its first node: C-D whole, D-E up to the pick.
            ASSERT_TRUE(markProbeRangeBetweenPicks(e1, e3, &marks));
            EXPECT_EQ(marksOf(marks), std::vector<int>({0, 1, 3, 1, 0}));
            // F-E to C-D: F-E from the pick to E, C-D-E entered at its last node, D-E whole,
            // C-D from the pick on.
            ASSERT_TRUE(markProbeRangeBetweenPicks(e4, e2, &marks));
            EXPECT_EQ(marksOf(marks), std::vector<int>({0, 0, -1, 3, 1}));
        }
        // On one curve: the element between the two, both picks' elements toward it.
        ASSERT_TRUE(markProbeRangeBetweenPicks(e3, e2, &marks));
        EXPECT_EQ(marksOf(marks), std::vector<int>({0, 0, -1, -1, 0}));
        ASSERT_TRUE(markProbeRangeBetweenPicks(e0, e0, &marks));
        EXPECT_EQ(marksOf(marks), std::vector<int>({2, 0, 0, 0, 0}));
    }
    // A mark and the picks' places give the element's part of the range.
    const struct {
        int8_t mark;
        bool first;
        double lo, hi;
        bool inside;
    } rows[] = {{rangeWhole, false, -1.0, 2.0, true},      {rangeBothPicks, true, 0.25, 0.75, true},
                {rangeTowardEnd, true, 0.25, 2.0, true},   {rangeTowardEnd, false, -1.0, 0.75, true},
                {rangeTowardStart, true, -1.0, 0.25, true}, {rangeTowardStart, false, 0.75, 2.0, true},
                {rangeOutside, true, 0.0, 0.0, false}};
    for (auto r : rows) {
        double lo = 0.0, hi = 0.0;
        EXPECT_EQ(probeRangeOnElement(r.mark, r.first, 0.25, 0.75, &lo, &hi), r.inside)
            << int(r.mark);
        if (!r.inside) continue;
        EXPECT_EQ(lo, r.lo) << int(r.mark) << " " << r.first;
        EXPECT_EQ(hi, r.hi) << int(r.mark) << " " << r.first;
    }
}

// ---- in the running program ----

constexpr double L = 6.0, w = 4.0, E = 2.0e5, I = 3.0e-5, EI = E * I;
// 0-based entries of the plane frame's Diagram menu.
constexpr int32_t shearEntry = 1, momentEntry = 2, deflectionEntry = 4, separateEntry = 19;

double moment(double x) { return w * x * (L - x) / 2; }
double shear(double x) { return w * (L / 2 - x); }
double slope(double x) { return -w * (L * L * L - 6 * L * x * x + 4 * x * x * x) / (24 * EI); }
// The moment's area over EI from x1 to x2.
double momentAreaOverEi(double x1, double x2) {
    auto F = [](double x) { return w / 2 * (L * x * x / 2 - x * x * x / 3); };
    return (F(x2) - F(x1)) / EI;
}

class ProbeOnBeam : public ViewFixture {
protected:
    static inline int16_t divisions = 1;
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        keptOptions = diagramDisplayOptions;
        path = testSettingsFolder() + "/probe-beam.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, 0.01, I);
        const double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* n[2] = {addNodeAt(at[0]), addNodeAt(at[1])};
        Curve* curve = createLineCurveBetween(n[0], n[1]);
        appendCurve(curve);
        if (divisions > 1) {
            ASSERT_TRUE(divideCurveChain(curve, divisions, 1.0));
        }
        for (int16_t e = 0; e < curve->lineElementCount; ++e) curve->lineElements[e]->propertySet = set;
        LoadSet* load = appendLoadSet();
        load->loadKind = loadUniform;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = -w;
        load->objectKind = loadObjectCurves;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, curve);
        pinAndRoller(n[0], n[1]);
        snprintf(modelFileName, sizeof modelFileName, "%s", "probe-beam.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    void TearDown() override {
        diagramDisplayOptions = keptOptions;
        ViewFixture::TearDown();
    }
    static void chooseDiagram(int32_t entry, bool shift) {
        if (shift) postMessage(mainFrameWindow, msgKeyDown, vkShift, 0);
        pumpFor(50);
        ASSERT_TRUE(chooseBarMenuEntry(614, entry));
        pumpFor(100);
        if (shift) postMessage(mainFrameWindow, msgKeyUp, vkShift, 0);
        pumpFor(50);
    }
    // The window pixel the last pass drew the kind's diagram at, at x along the beam:
    // the station nearest x of the element holding it.
    static PixelPoint drawnAt(int16_t kind, double x, double* ratioOut = nullptr) {
        PixelPoint best{-1, -1};
        double nearest = 1e30;
        for (const ProbePolyline& line : diagramProbe().drawn) {
            if (line.kind != kind) continue;
            const Element* element = numberedLineElements[line.element];
            const double x0 = element->nodes[0]->coordinates[0], x1 = element->nodes[1]->coordinates[0];
            for (const ProbeStation& s : line.stations) {
                const double at = x0 + s.ratio * (x1 - x0);
                if (std::fabs(at - x) < nearest) {
                    nearest = std::fabs(at - x), best = PixelPoint{s.pixel[0], s.pixel[1]};
                    if (ratioOut) *ratioOut = at;
                }
            }
        }
        return best;
    }
    static double pickX(int16_t i) { return pickXOf(diagramProbe().picks[i]); }
    static double pickXOf(const DiagramPick& p) {
        const Element* element = numberedLineElements[p.element];
        return element->nodes[0]->coordinates[0] + p.position * (element->nodes[1]->coordinates[0] - element->nodes[0]->coordinates[0]);
    }
    static const ProbeAnnotation* annotationOn(int16_t kind, const std::string& glyph) {
        for (const ProbeAnnotation& a : diagramProbe().annotations)
            if (a.kind == kind && a.glyph == glyph) return &a;
        return nullptr;
    }
    static const ProbeAnnotation* annotationStarting(int16_t kind, const std::string& text) {
        for (const ProbeAnnotation& a : diagramProbe().annotations)
            if (a.kind == kind && a.text.compare(0, text.size(), text) == 0) return &a;
        return nullptr;
    }
    std::string path;
    DiagramDisplayOptions keptOptions;
};

class ProbeOnDividedBeam : public ProbeOnBeam {
protected:
    void SetUp() override {
        divisions = 3;
        ProbeOnBeam::SetUp();
    }
    void TearDown() override {
        divisions = 1;
        ProbeOnBeam::TearDown();
    }
};

int redOf(ColorRef c) { return (int)(c & 255); }
int greenOf(ColorRef c) { return (int)((c >> 8) & 255); }
int blueOf(ColorRef c) { return (int)((c >> 16) & 255); }
class ProbeOnHalvedBeam : public ProbeOnBeam {
protected:
    void SetUp() override {
        divisions = 2;
        ProbeOnBeam::SetUp();
    }
    void TearDown() override {
        divisions = 1;
        ProbeOnBeam::TearDown();
    }
};

// Whether a pixel is tinted: white under the tint's channels lowered by 60.
bool reddish(ColorRef c) { return redOf(c) == 255 && greenOf(c) < 230 && blueOf(c) < 230; }
bool bluish(ColorRef c) { return blueOf(c) == 255 && redOf(c) < 230 && greenOf(c) < 230; }

// The beam in three members: one pick on the moment shades its range from the left end
// of the beam to the pick; a second pick on the third member the stretch between them,
// the middle member whole. The line style shades the range alone, the filled style the
// range in its own tint within the grey of the rest.
TEST_F(ProbeOnDividedBeam, PicksOnTheMomentShadeTheirRangeAlongTheMembers) {
    for (uint8_t filled : {0, 1}) {
        SCOPED_TRACE(filled ? "area filled" : "lines");
        diagramDisplayOptions.areaFilled = filled;
        chooseDiagram(momentEntry, false);
        ASSERT_EQ(lineElementCount, 3);
        const PixelPoint first = drawnAt(2, 1.0);
        clickInView(first.x, first.y);
        pumpFor(150);
        ASSERT_EQ(diagramProbe().pickCount, 1);
        std::vector<int8_t> marks = diagramProbe().rangeMarks;
        ASSERT_EQ(marks.size(), 3u);
        EXPECT_EQ(marks[0], rangeTowardStart);
        EXPECT_EQ(marks[1], rangeOutside);
        // Halfway between the axis and the diagram, left of the pick, at mid-span, right
        // of the second pick to come.
        auto inArea = [](double x) {
            const PixelPoint axis = pixelOfModelPoint(x, 0.0), tip = drawnAt(2, x);
            return PixelPoint{axis.x, (axis.y + tip.y) / 2};
        };
        auto inside = filled ? bluish : reddish;
        Picture one = capture(filled ? "probe-range-one-pick-filled.png" : "probe-range-one-pick.png");
        EXPECT_TRUE(inside(one.at(inArea(0.5).x, inArea(0.5).y)));
        EXPECT_FALSE(inside(one.at(inArea(3.0).x, inArea(3.0).y)));

        const PixelPoint second = drawnAt(2, 4.8);
        clickInView(second.x, second.y);
        pumpFor(150);
        ASSERT_EQ(diagramProbe().pickCount, 2);
        marks = diagramProbe().rangeMarks;
        EXPECT_EQ(marks, std::vector<int8_t>({rangeTowardEnd, rangeWhole, rangeTowardEnd}));
        Picture two = capture(filled ? "probe-range-two-picks-filled.png" : "probe-range-two-picks.png");
        for (double x : {1.5, 3.0, 4.5}) EXPECT_TRUE(inside(two.at(inArea(x).x, inArea(x).y))) << x;
        for (double x : {0.5, 5.5}) {
            const ColorRef c = two.at(inArea(x).x, inArea(x).y);
            EXPECT_FALSE(inside(c)) << x;
            // The rest of a filled area keeps the grey of the fill, a line diagram's stays blank.
            if (filled) {
                EXPECT_TRUE(redOf(c) == greenOf(c) && greenOf(c) == blueOf(c) && redOf(c) < 250) << x;
            } else {
                EXPECT_EQ(c, rgbColor(255, 255, 255)) << x;
            }
        }
        // A third pick starts again.
        clickInView(first.x, first.y);
        pumpFor(150);
        EXPECT_EQ(diagramProbe().pickCount, 1);
    }
}

// Picks on the deflection with the moment shown: the deflection writes its change of
// slope between them and the moment the same number as its area over EI, both against
// the closed forms at the picks' places; one pick writes minus the slope there. The
// hover over the deflection writes "   =" and the value in full.
TEST_F(ProbeOnBeam, PicksOnTheDeflectionWriteTheChangeOfSlopeAndTheMomentAreaOverEi) {
    diagramDisplayOptions.extra.showValueAtCursor = 1;
    chooseDiagram(momentEntry, false);
    chooseDiagram(deflectionEntry, true);
    constexpr int16_t deflectionKind = 4, momentKind = 2;
    const PixelPoint first = drawnAt(deflectionKind, 1.5);
    ASSERT_GE(first.x, 0);
    clickInView(first.x, first.y);
    pumpFor(150);
    ASSERT_EQ(diagramProbe().pickCount, 1);
    ASSERT_EQ(diagramProbe().pickedKind, deflectionKind);
    const double x1 = pickX(0);
    const ProbeAnnotation* turn = annotationOn(deflectionKind, "dtheta");
    ASSERT_NE(turn, nullptr);
    EXPECT_NEAR(turn->value, -slope(x1), 1e-6 * std::fabs(slope(x1)));

    const PixelPoint second = drawnAt(deflectionKind, 4.0);
    clickInView(second.x, second.y);
    pumpFor(150);
    ASSERT_EQ(diagramProbe().pickCount, 2);
    const double x2 = pickX(1);
    EXPECT_NEAR(x2, 4.0, 0.1);
    const double expected = momentAreaOverEi(x1, x2);
    EXPECT_NEAR(slope(x2) - slope(x1), expected, 1e-12 * std::fabs(expected)) << "the closed forms agree";
    turn = annotationOn(deflectionKind, "dtheta");
    ASSERT_NE(turn, nullptr);
    EXPECT_NEAR(turn->value, expected, 1e-6 * std::fabs(expected));
    const ProbeAnnotation* area = annotationOn(momentKind, "A/EI");
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(area->value, expected, 1e-6 * std::fabs(expected));
    capture("probe-deflection-two-picks.png");

    // A third pick starts again; the hover then writes the deflection beside the pointer.
    clickInView(first.x, first.y);
    pumpFor(150);
    ASSERT_EQ(diagramProbe().pickCount, 1);
    const PixelPoint over = drawnAt(deflectionKind, 3.0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, over.x, over.y, 0));
    ASSERT_TRUE(pumpUntil([] { return diagramProbe().tipRect.left > -900; }, 3000));
    EXPECT_EQ(diagramProbe().tipLines[1].substr(0, 4), "   =");
    double v[3], value = 0.0;
    ASSERT_TRUE(computeMemberDeflection(diagramProbe().hovered.element, diagramProbe().hovered.position * L, v, &value));
    char expectedText[48];
    std::snprintf(expectedText, sizeof expectedText, "    = %.4e", diagramProbe().hovered.value);
    EXPECT_EQ(diagramProbe().tipLines[1], std::string(expectedText).substr(1));
    EXPECT_NEAR(diagramProbe().hovered.value, value, 1e-3 * std::fabs(value));
    saveScreenshot(mainFrameWindow, "probe-deflection-hover");
}

// With the force square on, hovering the moment of the beam seen straight on draws the
// flat grey square at the member's section under the pointer and puts the tip on the
// pointer's side away from it, with the cursor to match; turned out of its plane the
// beam gets the shaded box.
TEST_F(ProbeOnBeam, TheHoverDrawsTheForceSquareAtTheSectionAndKeepsTheTipClearOfIt) {
    diagramDisplayOptions.extra.showValueAtCursor = 1;
    diagramDisplayOptions.extra.showForceSquare = 1;
    chooseDiagram(momentEntry, false);
    EXPECT_EQ(getForceSquareMode(), forceSquareFlat);
    const PixelPoint over = drawnAt(2, 2.0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, over.x, over.y, 0));
    ASSERT_TRUE(pumpUntil([] { return diagramProbe().tipRect.left > -900; }, 3000));
    const DiagramProbe& probe = diagramProbe();
    ASSERT_GT(probe.squareRect.left, -900);
    const PixelPoint section = pixelOfModelPoint(pickXOf(probe.hovered), 0.0);
    // The sagging moment stands below the beam: the section is above the pointer, the tip
    // goes below and to the left when the section is not left of the pointer.
    EXPECT_LT(section.y, over.y);
    EXPECT_EQ(probe.quadrant, section.x >= over.x ? 1 : 0);
    if (probe.quadrant == 1) {
        EXPECT_LE(probe.tipRect.right, over.x - 14);
    }
    EXPECT_GE(probe.tipRect.top, over.y + 10);
    Picture picture = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "probe-force-square");
    // The body's grey beside the section point, clear of the axis line.
    EXPECT_TRUE(picture.near(section.x, section.y - 4, 1, rgbColor(178, 178, 178)));
    EXPECT_TRUE(picture.near(section.x, section.y + 4, 1, rgbColor(178, 178, 178)));
    // Moving off the diagram gives the view its picture back.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, over.x, over.y - 200, 0));
    ASSERT_TRUE(pumpUntil([] { return diagramProbe().tipRect.left < -900; }, 3000));
    EXPECT_LT(diagramProbe().squareRect.left, -900);
    Picture after = windowPicture(currentViewWindow);
    EXPECT_FALSE(after.near(section.x, section.y - 4, 1, rgbColor(178, 178, 178)));
    // Out of its plane the square becomes the box.
    const double kept = ViewState.orientation[0][0];
    ViewState.orientation[0][0] = 0.9;
    EXPECT_EQ(getForceSquareMode(), forceSquareBox);
    ViewState.orientation[0][0] = kept;
    diagramDisplayOptions.extra.showForceSquare = 0;
    EXPECT_EQ(getForceSquareMode(), forceSquareNone);
}

// "Diagram Info" opened at mid-span by a double click with the line element tool: a line
// stands on the window from the member's middle to the moment diagram there.
TEST_F(ProbeOnBeam, DiagramInfoDrawsALineFromTheMemberToTheDiagramAtTheSampledPlace) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    chooseDiagram(momentEntry, false);
    ASSERT_TRUE(chooseToolByClick(toolSelectLineElement));
    const PixelPoint middle = pixelOfModelPoint(L / 2, 0.0);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, middle.x, middle.y));
    ASSERT_TRUE(pumpUntil([] { return diagramInfoWindow() != nullptr; }, 3000));
    pumpFor(100);
    int32_t axis[2], tip[2];
    ASSERT_TRUE(drawnDiagramPointAt(2, 0, 0.5, axis, tip));
    EXPECT_NEAR(axis[0], middle.x, 1);
    const PixelPoint peak = drawnAt(2, L / 2);
    EXPECT_NEAR(tip[0], peak.x, 1);
    EXPECT_NEAR(tip[1], peak.y, 1);
    drawDiagramInfoMarks();
    Picture window = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "probe-diagram-info-line");
    // Halfway between the member and the diagram, where the view itself has nothing.
    const int32_t y = (axis[1] + tip[1]) / 2;
    EXPECT_FALSE(window.near(axis[0], y, 0, rgbColor(255, 255, 255)));
    EXPECT_EQ(Picture::of(ViewCanvas.dc).at(axis[0], y), rgbColor(255, 255, 255));
    leaveCurrentCommand(commandNone);
    // The tool's hover marker holds the member, which the next model frees.
    trackMemberHoverMarker(0, 0, nullptr);
}

// A pick on the shear with the moment shown: the moment's tangent there is written as
// M' with the shear's value; two picks write the change of M', both w (L/2 - x).
TEST_F(ProbeOnBeam, PicksOnTheShearWriteTheMomentsTangentSlope) {
    chooseDiagram(shearEntry, false);
    chooseDiagram(momentEntry, true);
    constexpr int16_t shearKind = 1, momentKind = 2;
    const PixelPoint first = drawnAt(shearKind, 1.0);
    clickInView(first.x, first.y);
    pumpFor(150);
    ASSERT_EQ(diagramProbe().pickedKind, shearKind);
    const double x1 = pickX(0);
    const ProbeAnnotation* tangent = annotationStarting(momentKind, "M' = ");
    ASSERT_NE(tangent, nullptr);
    EXPECT_NEAR(tangent->value, shear(x1), 2e-3 * w * L);
    const PixelPoint second = drawnAt(shearKind, 4.5);
    clickInView(second.x, second.y);
    pumpFor(150);
    ASSERT_EQ(diagramProbe().pickCount, 2);
    const double x2 = pickX(1);
    tangent = annotationOn(momentKind, "dM'");
    ASSERT_NE(tangent, nullptr);
    EXPECT_NEAR(tangent->value, shear(x2) - shear(x1), 2e-3 * w * L);
    EXPECT_NEAR(tangent->value, -w * (x2 - x1), 2e-3 * w * L);
    capture("probe-shear-two-picks-moment-tangents.png");
}

// Separated, a pick on the moment carries green connectors to the shear above it; a
// press on one and a drag of 60 pixels along the beam carries the pick there, and the
// moment written follows it. Shift and a click on the shear pairs the two diagrams.
TEST_F(ProbeOnBeam, AConnectorDragCarriesThePickAndShiftPairsTheDiagrams) {
    chooseDiagram(shearEntry, false);
    chooseDiagram(momentEntry, true);
    chooseDiagram(separateEntry, false);
    ASSERT_EQ(diagramDisplayOrder.separateDiagramsMode, 1);
    constexpr int16_t shearKind = 1, momentKind = 2;
    const PixelPoint first = drawnAt(momentKind, 2.0);
    clickInView(first.x, first.y);
    pumpFor(150);
    ASSERT_EQ(diagramProbe().pickedKind, momentKind);
    ASSERT_FALSE(diagramProbe().connectors.empty());
    const std::array<int32_t, 4> line = diagramProbe().connectors[0];
    EXPECT_NEAR(line[0], first.x, 1);
    Picture before = capture("probe-connector.png");
    const PixelPoint middle{(line[0] + line[2]) / 2, (line[1] + line[3]) / 2};
    EXPECT_TRUE(before.near(middle.x, middle.y, 1, stockPenColor(penGreen1)));
    // Over the connector the pointer takes the line-moving shape.
    diagramDisplayOptions.extra.showValueAtCursor = 1;
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, middle.x, middle.y, 0));
    EXPECT_TRUE(pumpUntil([] { return getShownCursor() == CursorSet[cursorLineMove]; }, 3000));
    const double x1 = pickX(0), metresPerPixel = L / (pixelOfModelPoint(L, 0).x - pixelOfModelPoint(0, 0).x);
    dragInView({middle, PixelPoint{middle.x + 30, middle.y}, PixelPoint{middle.x + 60, middle.y}});
    pumpFor(150);
    EXPECT_FALSE(isProbePickDragActive());
    ASSERT_EQ(diagramProbe().pickCount, 1);
    const double x2 = pickX(0);
    EXPECT_NEAR(x2 - x1, 60 * metresPerPixel, 1.5 * metresPerPixel);
    EXPECT_NEAR(diagramProbe().picks[0].value, moment(x2), 2e-3 * moment(x2));
    const ProbeAnnotation* written = annotationStarting(momentKind, "M = ");
    ASSERT_NE(written, nullptr);
    EXPECT_NEAR(written->value, moment(x2), 2e-3 * moment(x2));
    capture("probe-connector-dragged.png");

    const PixelPoint onShear = drawnAt(shearKind, 1.0);
    clickInView(onShear.x, onShear.y, simulatedShift);
    pumpFor(150);
    EXPECT_EQ(diagramProbe().zeroConnectors, 1);
    EXPECT_EQ(diagramProbe().zeroSource, shearKind);
    EXPECT_EQ(diagramProbe().zeroTarget, momentKind);
    EXPECT_EQ(diagramProbe().pickedKind, momentKind) << "the picks kept";
    // The shear's one zero, at mid-span, joined to the moment's peak there.
    ASSERT_EQ(diagramProbe().zeroCrossings.size(), 1u);
    const ZeroCrossingRecord zero = diagramProbe().zeroCrossings[0];
    EXPECT_NEAR(zero.position, 0.5, 1e-9);
    const PixelPoint axis = pixelOfModelPoint(L / 2, diagramDisplayOrder.offsets[shearKind][1]), peak = drawnAt(momentKind, L / 2);
    EXPECT_NEAR(zero.source[0], axis.x, 1);
    EXPECT_NEAR(zero.source[1], axis.y, 1);
    EXPECT_NEAR(zero.target[0], peak.x, 1);
    EXPECT_NEAR(zero.target[1], peak.y, 1);
    Picture paired = capture("probe-zero-connector.png");
    EXPECT_TRUE(paired.near((zero.source[0] + zero.target[0]) / 2, (zero.source[1] + zero.target[1]) / 2, 1,
                            stockPenColor(penGreen1)));

    // A plain pick ends the pairing; a window dragged down over both diagrams' axes pairs
    // them again.
    clickInView(first.x, first.y);
    pumpFor(150);
    EXPECT_EQ(diagramProbe().zeroConnectors, 0);
    EXPECT_TRUE(diagramProbe().zeroCrossings.empty());
    const double top = diagramDisplayOrder.offsets[shearKind][1], bottom = diagramDisplayOrder.offsets[momentKind][1];
    ASSERT_GT(top, bottom);
    const PixelPoint from = pixelOfModelPoint(-0.4, top + 0.3 * (top - bottom)),
                     to = pixelOfModelPoint(L + 0.4, bottom - 0.3 * (top - bottom));
    dragInView({from, PixelPoint{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    pumpFor(150);
    EXPECT_EQ(diagramProbe().zeroConnectors, 1);
    EXPECT_EQ(diagramProbe().zeroSource, shearKind);
    EXPECT_EQ(diagramProbe().zeroTarget, momentKind);
    EXPECT_EQ(diagramProbe().zeroCrossings.size(), 1u);
    capture("probe-window-paired.png");
}

}  // namespace

namespace {

// The beam in two members, separated: the shear's zero falls on the node they share and
// gives one connector from that node to the moment's peak. Paired with the deflection,
// the moment's zeros at the supports, ends of one member each, give none.
TEST_F(ProbeOnHalvedBeam, AZeroAtASharedNodeGivesOneConnectorAndAtASupportNone) {
    chooseDiagram(shearEntry, false);
    chooseDiagram(momentEntry, true);
    chooseDiagram(deflectionEntry, true);
    chooseDiagram(separateEntry, false);
    ASSERT_EQ(diagramDisplayOrder.separateDiagramsMode, 1);
    ASSERT_EQ(lineElementCount, 2);
    // Two notches out about the top of the view bring the stack of three into it.
    turnWheelInView(600, 60, -120);
    turnWheelInView(600, 60, -120);
    pumpFor(100);
    constexpr int16_t shearKind = 1, momentKind = 2, deflectionKind = 4;
    const PixelPoint onMoment = drawnAt(momentKind, 1.5);
    clickInView(onMoment.x, onMoment.y);
    pumpFor(150);
    ASSERT_EQ(diagramProbe().pickedKind, momentKind);
    const PixelPoint onShear = drawnAt(shearKind, 1.0);
    clickInView(onShear.x, onShear.y, simulatedShift);
    pumpFor(150);
    ASSERT_EQ(diagramProbe().zeroSource, shearKind);
    ASSERT_EQ(diagramProbe().zeroCrossings.size(), 1u);
    const ZeroCrossingRecord zero = diagramProbe().zeroCrossings[0];
    const PixelPoint node = pixelOfModelPoint(L / 2, diagramDisplayOrder.offsets[shearKind][1]), peak = drawnAt(momentKind, L / 2);
    EXPECT_NEAR(zero.source[0], node.x, 1);
    EXPECT_NEAR(zero.source[1], node.y, 1);
    EXPECT_NEAR(zero.target[0], peak.x, 1);
    EXPECT_NEAR(zero.target[1], peak.y, 1);
    capture("probe-zero-at-shared-node.png");

    const PixelPoint onDeflection = drawnAt(deflectionKind, 1.0);
    clickInView(onDeflection.x, onDeflection.y, simulatedShift);
    pumpFor(150);
    EXPECT_EQ(diagramProbe().zeroSource, momentKind);
    EXPECT_EQ(diagramProbe().zeroTarget, deflectionKind);
    EXPECT_TRUE(diagramProbe().zeroCrossings.empty());
}

}  // namespace
