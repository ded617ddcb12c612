// Frame sections: the constants of the geometric shapes against the textbook formulas,
// and the "Section Properties" dialog reached from the property window of the running
// program (tests/data/model-files/two-surfaces.mtr, a frame set), whose O.K. writes the
// section's constants into the set's rows.
#include <gtest/gtest.h>

#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/drawn_section_text.h"
#include "exchange/text_mesh_lines.h"
#include "attributes/windows/freeform_section_page.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/reinforcement_bars.h"
#include "attributes/windows/reinforcement_editor.h"
#include "attributes/records/section_constants.h"
#include "attributes/windows/section_dialog.h"
#include "attributes/records/section_library.h"
#include "attributes/windows/standard_section_page.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/results/member_models.h"
#include "geometry/geometry_kinds.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/program_entry.h"
#include "platform/settings_folder.h"
#include "platform/input_simulation.h"
#include "results/member_section_results.h"
#include "results/member_value_curves.h"
#include "results/member_shading.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// The program's own rounded thirds (0.3333333 in torsion, 0.33333333 elsewhere) differ from
// 1/3 by about 1e-8; the tolerances allow that much and no more.
TEST(SectionConstants, ShapesGiveTheTextbookConstants) {
    const double rectangle[6] = {0.3, 0.5};
    SectionConstants r = computeShapeConstants(shapeRectangle, rectangle);
    EXPECT_NEAR(r.area, 0.15, 1e-15);
    EXPECT_NEAR(r.inertiaZ, 0.3 * 0.125 / 12, 1e-15);   // b h^3 / 12 = 0.003125
    EXPECT_NEAR(r.inertiaY, 0.027 * 0.5 / 12, 1e-15);   // b^3 h / 12 = 0.001125
    EXPECT_NEAR(r.elasticModulusZ, 0.0125, 1e-15);
    EXPECT_NEAR(r.elasticModulusY, 0.0075, 1e-15);
    EXPECT_NEAR(r.plasticModulusZ, 0.3 * 0.25 / 4, 1e-15);   // b h^2 / 4 = 0.01875
    EXPECT_NEAR(r.plasticModulusY, 0.09 * 0.5 / 4, 1e-15);   // b^2 h / 4 = 0.01125
    // Saint-Venant's rectangle: a^3 b (1/3 - 0.21 (a/b)(1 - (a/b)^4 / 12)), a the shorter side.
    const double q = 0.6;
    EXPECT_NEAR(r.torsionConstant, 0.027 * 0.5 * (1.0 / 3 - 0.21 * q * (1 - q * q * q * q / 12)), 1e-9);

    const double circle[6] = {0.2};
    SectionConstants c = computeShapeConstants(shapeCircle, circle);
    EXPECT_NEAR(c.area, pi * 0.04, 1e-15);
    EXPECT_NEAR(c.inertiaZ, pi * 0.0016 / 4, 1e-15);
    EXPECT_NEAR(c.torsionConstant, pi * 0.0016 / 2, 1e-15);   // polar moment
    EXPECT_NEAR(c.plasticModulusZ, 4 * 0.008 / 3, 1e-12);      // 4 R^3 / 3

    const double tube[6] = {0.2, 0.05};
    SectionConstants t = computeShapeConstants(shapeHollowCircle, tube);
    EXPECT_NEAR(t.area, pi * (0.04 - 0.0225), 1e-15);
    EXPECT_NEAR(t.inertiaZ, pi * (0.0016 - 0.15 * 0.15 * 0.15 * 0.15) / 4, 1e-15);
    SectionConstants pipe = computeShapeConstants(shapeGreenhousePipe, tube);
    EXPECT_EQ(pipe.inertiaZ, t.inertiaZ) << "the greenhouse code of the hollow circle";

    // An I beam 0.2 wide, 0.4 deep, web 0.01, flanges 0.02: the rectangle less the two
    // side cut-outs.
    const double beam[6] = {0.2, 0.4, 0.01, 0.02};
    SectionConstants i = computeShapeConstants(shapeIBeam, beam);
    EXPECT_NEAR(i.area, 0.2 * 0.4 - 0.19 * 0.36, 1e-15);
    EXPECT_NEAR(i.inertiaZ, (0.2 * 0.064 - 0.19 * 0.36 * 0.36 * 0.36) / 12, 1e-15);
    EXPECT_NEAR(i.inertiaY, (2 * 0.02 * 0.008 + 0.36 * 1e-6) / 12, 1e-15);
    EXPECT_NEAR(i.plasticModulusZ, 0.2 * 0.16 / 4 - 0.19 * 0.36 * 0.36 / 4, 1e-12);

    // A T of flange 0.3 x 0.05 on a web 0.05 x 0.35: centroid and inertia by parts.
    const double tee[6] = {0.3, 0.4, 0.05, 0.05};
    SectionConstants te = computeShapeConstants(shapeTee, tee);
    const double aw = 0.05 * 0.35, yw = 0.175, af = 0.3 * 0.05, yf = 0.375, a = aw + af, y = (aw * yw + af * yf) / a;
    const double iz = 0.05 * std::pow(0.35, 3) / 12 + aw * (yw - y) * (yw - y) + 0.3 * std::pow(0.05, 3) / 12 +
                      af * (yf - y) * (yf - y);
    EXPECT_NEAR(te.area, a, 1e-15);
    EXPECT_NEAR(te.inertiaZ, iz, 1e-9);
    EXPECT_NEAR(te.elasticModulusZ, iz / y, 1e-8);

    const double triangle[6] = {0.6, 0.9};
    SectionConstants tr = computeShapeConstants(shapeTriangle, triangle);
    EXPECT_NEAR(tr.area, 0.27, 1e-15);
    EXPECT_NEAR(tr.inertiaZ, 0.6 * 0.729 / 36, 1e-15);   // b h^3 / 36
    EXPECT_NEAR(tr.inertiaY, 0.216 * 0.9 / 48, 1e-15);   // b^3 h / 48, symmetric

    const double box[6] = {0.3, 0.5, 0.02, 0.03};
    SectionConstants bx = computeShapeConstants(shapeHollowRectangle, box);
    EXPECT_NEAR(bx.area, 0.15 - 0.26 * 0.44, 1e-15);
    EXPECT_NEAR(bx.inertiaZ, (0.3 * 0.125 - 0.26 * 0.44 * 0.44 * 0.44) / 12, 1e-15);

    // A trapezoid with equal widths is the rectangle.
    const double even[6] = {0.3, 0.3, 0.5};
    SectionConstants tz = computeShapeConstants(shapeTrapezoid, even);
    EXPECT_NEAR(tz.area, r.area, 1e-15);
    EXPECT_NEAR(tz.inertiaZ, r.inertiaZ, 1e-9);
    EXPECT_NEAR(tz.plasticModulusZ, r.plasticModulusZ, 1e-15);

    // Turned a quarter, the two axes change places; flipped, they stay.
    SectionConstants turned = r;
    swapConstantsForRotation(3, &turned);
    EXPECT_EQ(turned.inertiaZ, r.inertiaY);
    EXPECT_EQ(turned.plasticModulusY, r.plasticModulusZ);
    SectionConstants flipped = r;
    swapConstantsForRotation(1, &flipped);
    EXPECT_EQ(flipped.inertiaZ, r.inertiaZ);

    struct Plausible {
        int16_t shape;
        double d[6];
        bool reasonable;
    } cases[] = {{shapeIBeam, {0.2, 0.4, 0.01, 0.02}, true},  {shapeIBeam, {0.2, 0.03, 0.01, 0.02}, false},
                 {shapeChannel, {0.1, 0.4, 0.06, 0.02}, false}, {shapeHollowCircle, {0.1, 0.2}, false},
                 {shapeIVariant, {0.2, 0.2, 0.3, 0.01, 0.2, 0.2}, false}, {shapeRectangle, {0.3, 0.5}, true}};
    for (const Plausible& p : cases) EXPECT_EQ(areShapeDimensionsReasonable(p.shape, p.d), p.reasonable) << p.shape;
    EXPECT_EQ(sectionDimensionCount(shapeIVariant), 6);
    EXPECT_STREQ(sectionDimensionLabel(shapeTee, 2), "t1");
}

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

struct SectionSeen {
    std::string headline, incomplete, area, inertiaZ;
    bool incompleteShown = false, refusedShown = false, plasticHidden = false;
} seen;

void typeSection(WindowRef dialog, uint16_t number) {
    if (number != sectionPropertiesDialog) return;
    pumpFor(100);
    seen.headline = itemText(dialog, itemHeadline);
    seen.incompleteShown = isWindowVisible(getDialogItem(dialog, sectionIncompleteNote));
    seen.plasticHidden = !isWindowVisible(getDialogItem(dialog, sectionPlasticZValue));
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        seen.refusedShown = !boxes.boxes().empty() && boxes.boxes()[0].text == "Improperly defined section dimension(s)!";
    }
    const std::pair<int16_t, const char*> typed[] = {{sectionFirstDimension, "0.3"},
                                                     {(int16_t)(sectionFirstDimension + 1), "0.5"}};
    for (auto [item, text] : typed) {
        ASSERT_TRUE(replaceDialogFieldText(dialog, item, text));
        for (int waited = 0; waited < 3000 && itemText(dialog, item) != text; waited += 50) pumpFor(50);
    }
    for (int waited = 0; waited < 3000 && itemText(dialog, sectionAreaValue) != "0.15"; waited += 50) pumpFor(50);
    seen.area = itemText(dialog, sectionAreaValue);
    seen.inertiaZ = itemText(dialog, sectionInertiaZValue);
    saveScreenshot(dialog, "section-properties");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class SectionDialog : public TwoSurfacesInFrame {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
};

// "Section specified" of a frame set opens the dialog on a rectangle; O.K. without its
// dimensions is refused; B 0.3 and H 0.5 show A 0.15 and Iz 0.003125, and O.K. puts them
// into the set's rows, "Section specified" checked.
TEST_F(SectionDialog, ASectionTypedInTheDialogGivesTheFrameItsConstants) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    chooseListEntry(window, 11, "Frame");
    PropertySet* set = currentPropertySet;
    ASSERT_EQ(set->sectionShape, -1);
    seen = SectionSeen();
    setModalDialogObserver(typeSection);
    press(window, 14);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seen.headline, "Section Properties");
    EXPECT_TRUE(seen.incompleteShown);
    EXPECT_TRUE(seen.refusedShown);
    EXPECT_TRUE(seen.plasticHidden) << "a linear frame";
    EXPECT_EQ(seen.area, "0.15");
    EXPECT_EQ(seen.inertiaZ, "0.003125");
    EXPECT_TRUE(isWindowVisible(window));

    EXPECT_EQ(set->sectionShape, shapeRectangle);
    EXPECT_EQ(set->sectionValues[0], 0.3);
    EXPECT_EQ(set->sectionValues[1], 0.5);
    EXPECT_EQ(set->sectionValues[2], 0.0);
    EXPECT_NEAR(set->parameters.sectionArea[0], 0.15, 1e-15);
    EXPECT_NEAR(set->parameters.inertiaZ[0], 0.003125, 1e-15);
    EXPECT_NEAR(set->parameters.inertiaY[0], 0.001125, 1e-15);
    EXPECT_EQ(getButtonCheckState(getDialogItem(window, 14)), 1) << "Section specified";
    // Rows 2 and 3 of a plane frame: the section area and the moment of inertia.
    double shown = 0;
    ASSERT_TRUE(getDialogItemReal(window, 32, &shown));
    EXPECT_NEAR(shown, 0.15, 1e-12);
    ASSERT_TRUE(getDialogItemReal(window, 33, &shown));
    EXPECT_NEAR(shown, 0.003125, 1e-12);
}

// A cantilever of length L, fixed at x = 0, pulled by F along it and pushed down by P at
// its tip, whose section is typed into the dialog (B 0.1, H 0.2): the Solve menu gives the
// tip F L / (E A) along and P L^3 / (3 E I) across, A = B H and I = B H^3 / 12.
class SectionedCantilever : public ViewFixture {
protected:
    static constexpr double E = 2.0e8, L = 3.0, F = 40.0, P = 5.0;
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        openGlOn = 0;
        path = testSettingsFolder() + "/sectioned-cantilever.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, 1.0, 1.0);
        (void)set;
        double a[3] = {0, 0, 0}, b[3] = {L, 0, 0};
        Node* fixed = addNodeAt(a);
        Node* tip = addNodeAt(b);
        addMember(fixed, tip, set);
        BoundarySet* clamp = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) clamp->dofFree[k] = k < 3 ? 0 : 1, clamp->dofValue[k] = 0.0;
        fixed->boundarySet = clamp;
        for (auto [direction, value] : {std::pair{loadDirectionX, F}, std::pair{loadDirectionY, -P}}) {
            LoadSet* load = appendLoadSet();
            load->loadKind = loadNodalForce;
            load->direction = direction;
            for (double& v : load->values) v = 0.0;
            load->values[0] = value;
            load->objectKind = loadObjectNodes;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, tip);
        }
        snprintf(modelFileName, sizeof modelFileName, "%s", "sectioned-cantilever.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        ViewFixture::TearDown();
    }
    std::string path;
};

void typeBeamSection(WindowRef dialog, uint16_t number) {
    if (number != sectionPropertiesDialog) return;
    pumpFor(100);
    const std::pair<int16_t, const char*> typed[] = {{sectionFirstDimension, "0.1"},
                                                     {(int16_t)(sectionFirstDimension + 1), "0.2"}};
    for (auto [item, text] : typed) {
        ASSERT_TRUE(replaceDialogFieldText(dialog, item, text));
        for (int waited = 0; waited < 3000 && itemText(dialog, item) != text; waited += 50) pumpFor(50);
    }
    for (int waited = 0; waited < 3000 && itemText(dialog, sectionAreaValue) != "0.02"; waited += 50) pumpFor(50);
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(SectionedCantilever, TheTypedSectionCarriesTheCantileverToItsClosedForm) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->elementType, elementFrame2d);
    setModalDialogObserver(typeBeamSection);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    const double A = 0.1 * 0.2, I = 0.1 * 0.008 / 12;
    ASSERT_NEAR(set->parameters.sectionArea[0], A, 1e-15);
    ASSERT_NEAR(set->parameters.inertiaZ[0], I, 1e-18);
    leaveCurrentCommand(commandNone);
    pumpFor(100);

    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    ASSERT_TRUE(lineElementResults.allocated);
    // Of the two nodes the tip is the one that moves.
    const double* first = nodalDisplacementsOf(0);
    const double* second = nodalDisplacementsOf(1);
    const double* tip = std::fabs(first[1]) > std::fabs(second[1]) ? first : second;
    EXPECT_NEAR(tip[0], F * L / (E * A), 1e-10 * F * L / (E * A));
    EXPECT_NEAR(tip[1], -P * L * L * L / (3 * E * I), 1e-10 * P * L * L * L / (3 * E * I));
}

}  // namespace

namespace {

// The freeform form, reached by "User-defined freeform section": a rectangle clicked on
// the canvas (two corners, snapped to the grid) and taken back by Undo, then a T typed
// point by point, flange 0.4 x 0.1 on a web 0.1 x 0.5: A = 0.09, the centroid 0.38333
// above the foot and Iz by parallel axes, which carry the cantilever to P L^3 / (3 E I)
// and its root fibres to M c / I.
struct FreeformSeen {
    bool switched = false, shown = false, refusedEmpty = false;
    std::string clickedArea, area, centroidY, inertiaZ, scaledArea, rescaledArea, reopenedArea;
};
FreeformSeen freeformSeen;

constexpr double teeArea = 0.09, teeBar = (0.05 * 0.25 + 0.04 * 0.55) / teeArea;
const double teeInertia = 0.1 * 0.125 / 12 + 0.05 * (0.25 - teeBar) * (0.25 - teeBar) + 0.4 * 0.001 / 12 +
                          0.04 * (0.55 - teeBar) * (0.55 - teeBar);

void waitForText(WindowRef dialog, int16_t item, const std::string& text) {
    for (int waited = 0; waited < 3000 && itemText(dialog, item) != text; waited += 50) pumpFor(50);
}

void clickCanvasAt(WindowRef dialog, double z, double y) {
    const FreeformCanvasView v = freeformCanvasView();
    WindowRef canvas = getDialogItem(dialog, freeformCanvasItem);
    const int32_t x = (int32_t)std::lround(v.pan[0] + z * v.scale), py = (int32_t)std::lround(v.pan[1] - y * v.scale);
    ASSERT_TRUE(simulateMousePress(canvas, x, py));
    pumpFor(60);
    ASSERT_TRUE(simulateMouseRelease(canvas, x, py));
    pumpFor(60);
}

void drawTee(WindowRef dialog, uint16_t number) {
    if (number == sectionPropertiesDialog) {
        pumpFor(100);
        freeformSeen.switched = true;
        ASSERT_TRUE(pressDialogItem(dialog, sectionFreeformRadio));
        return;
    }
    if (number != freeformSectionDialog) return;
    freeformSeen.shown = true;
    pumpFor(150);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        freeformSeen.refusedEmpty = !boxes.boxes().empty() && boxes.boxes()[0].text == "Improperly defined section dimension(s)!";
    }
    // Two corners a grid step off: the clicks land on the grid, 0.1 x 0.2.
    ASSERT_TRUE(pressDialogItem(dialog, freeformRectangleTool));
    clickCanvasAt(dialog, 0.004, -0.003);
    clickCanvasAt(dialog, 0.098, 0.203);
    waitForText(dialog, freeformAreaValue, "0.02");
    freeformSeen.clickedArea = itemText(dialog, freeformAreaValue);
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    ASSERT_TRUE(pressDialogItem(dialog, freeformLineTool));
    const double tee[][2] = {{0.15, 0}, {0.25, 0}, {0.25, 0.5}, {0.4, 0.5}, {0.4, 0.6},
                             {0, 0.6},  {0, 0.5},  {0.15, 0.5}, {0.15, 0}};
    for (const auto& p : tee) {
        char z[32], y[32];
        snprintf(z, sizeof z, "%g", p[0]);
        snprintf(y, sizeof y, "%g", p[1]);
        ASSERT_TRUE(typeIntoDialogItem(dialog, freeformXEdit, z));
        ASSERT_TRUE(typeIntoDialogItem(dialog, freeformYEdit, y));
        ASSERT_TRUE(pressDialogItem(dialog, freeformEnterButton));
    }
    waitForText(dialog, freeformAreaValue, "0.09");
    freeformSeen.area = itemText(dialog, freeformAreaValue);
    freeformSeen.centroidY = itemText(dialog, freeformCentroidYValue);
    freeformSeen.inertiaZ = itemText(dialog, freeformInertiaZValue);
    // A grid step twice as long doubles every length of the drawing: the area four times.
    ASSERT_TRUE(typeIntoDialogItem(dialog, freeformGridEdit, "0.1"));
    waitForText(dialog, freeformAreaValue, "0.36");
    freeformSeen.scaledArea = itemText(dialog, freeformAreaValue);
    ASSERT_TRUE(typeIntoDialogItem(dialog, freeformGridEdit, "0.05"));
    waitForText(dialog, freeformAreaValue, "0.09");
    freeformSeen.rescaledArea = itemText(dialog, freeformAreaValue);
    saveScreenshot(dialog, "freeform-section-tee");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// Opened again, the form shows the stored loops as its drawing; Cancel keeps the set.
void reopenTee(WindowRef dialog, uint16_t number) {
    if (number != freeformSectionDialog) return;
    pumpFor(150);
    waitForText(dialog, freeformAreaValue, "0.09");
    freeformSeen.reopenedArea = itemText(dialog, freeformAreaValue);
    saveScreenshot(dialog, "freeform-section-tee-reopened");
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

}  // namespace

TEST_F(SectionedCantilever, ATeeDrawnInTheFreeformFormCarriesTheCantileverAndItsFibres) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    freeformSeen = FreeformSeen();
    setModalDialogObserver(drawTee);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(freeformSeen.switched);
    ASSERT_TRUE(freeformSeen.shown);
    EXPECT_TRUE(freeformSeen.refusedEmpty) << "O.K. with nothing drawn";
    EXPECT_EQ(freeformSeen.clickedArea, "0.02");
    EXPECT_EQ(freeformSeen.area, "0.09");
    EXPECT_NEAR(std::stod(freeformSeen.centroidY), teeBar, 1e-5);
    EXPECT_NEAR(std::stod(freeformSeen.inertiaZ), teeInertia, 1e-5 * teeInertia);

    ASSERT_EQ(set->sectionMode, sectionModeFreeform);
    ASSERT_EQ(set->outlineCount, 1) << "the clicked rectangle was taken back";
    EXPECT_NEAR(set->parameters.sectionArea[0], teeArea, 1e-15);
    EXPECT_NEAR(set->parameters.inertiaZ[0], teeInertia, 1e-15);
    EXPECT_NEAR(set->freeformSectionValues[1], teeBar, 1e-12);
    EXPECT_EQ(freeformSeen.scaledArea, "0.36");
    EXPECT_EQ(freeformSeen.rescaledArea, "0.09");

    setModalDialogObserver(reopenTee);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(freeformSeen.reopenedArea, "0.09");
    EXPECT_EQ(set->sectionMode, sectionModeFreeform) << "Cancel keeps the drawn section";
    EXPECT_NEAR(set->parameters.inertiaZ[0], teeInertia, 1e-15);
    leaveCurrentCommand(commandNone);
    pumpFor(100);

    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const double* first = nodalDisplacementsOf(0);
    const double* second = nodalDisplacementsOf(1);
    const double* tip = std::fabs(first[1]) > std::fabs(second[1]) ? first : second;
    EXPECT_NEAR(tip[1], -P * L * L * L / (3 * E * teeInertia), 1e-9 * P * L * L * L / (3 * E * teeInertia));
    // The root is the end with the larger moment, P L; its top fibre 0.6 - ybar above the
    // centroid and its foot ybar below, of opposite signs.
    const Element* member = numberedLineElements[0];
    currentMemberComponent = componentBendingStress;
    computeMemberComponentValues();
    double topFibre = 0, foot = 0;
    for (double s : {0.0, 1.0}) {
        const double top[3] = {0.0, 0.6 - teeBar, s}, bottom[3] = {0.0, -teeBar, s};
        const double a = evaluateMemberSectionValue(member, top), b = evaluateMemberSectionValue(member, bottom);
        if (std::fabs(a) > std::fabs(topFibre)) topFibre = a, foot = b;
    }
    currentMemberComponent = componentAxialForce;
    EXPECT_NEAR(std::fabs(topFibre), P * L * (0.6 - teeBar) / teeInertia, 1e-9 * P * L / teeInertia);
    EXPECT_NEAR(foot, -topFibre * teeBar / (0.6 - teeBar), 1e-9 * P * L / teeInertia);
}

namespace {

// Round outlines in the freeform form are the curve tools' full turns, n = 160 sides
// inscribed in the circle: a regular polygon of circumradius r has
// A = n r^2 sin(t) / 2 and I = n r^4 sin(t) (2 + cos(t)) / 24 about any centroidal axis,
// t = 2 pi / n, within 3e-4 of pi r^2 and pi r^4 / 4. An ellipse is the circle's
// polygon stretched by a along z and b along y.
constexpr int roundSides = 160;
const double roundTurn = 2 * pi / roundSides;
const double polygonArea = roundSides * std::sin(roundTurn) / 2;
const double polygonInertia = roundSides * std::sin(roundTurn) * (2 + std::cos(roundTurn)) / 24;

struct RoundSeen {
    bool shown = false;
    double circleArea = 0, circleIz = 0, circleIy = 0, ellipseArea = 0, ellipseIz = 0, ellipseIy = 0;
    int32_t width = 0, height = 0;
    int32_t darkBeforeFit = -1, fitLeft = 0, fitRight = 0, fitTop = 0, fitBottom = 0;
    FreeformCanvasView fitted{}, zoomedIn{}, zoomedBack{}, panned{}, rightPanned{}, zoomedAbout{};
};
RoundSeen roundSeen;

double shownValue(WindowRef dialog, int16_t item) {
    const std::string text = itemText(dialog, item);
    return text.empty() ? 0.0 : std::stod(text);
}

void typePoint(WindowRef dialog, double z, double y) {
    char a[32], b[32];
    snprintf(a, sizeof a, "%g", z);
    snprintf(b, sizeof b, "%g", y);
    ASSERT_TRUE(typeIntoDialogItem(dialog, freeformXEdit, a));
    ASSERT_TRUE(typeIntoDialogItem(dialog, freeformYEdit, b));
    ASSERT_TRUE(pressDialogItem(dialog, freeformEnterButton));
}

// The box of the outline's pixels (drawn in blue, apart from the black dimension labels)
// inside the canvas's frame; the count of them.
int32_t darkBox(WindowRef dialog, const char* name, int32_t box[4], int32_t* width, int32_t* height) {
    const std::vector<uint32_t> colours = dialogItemColours(dialog, freeformCanvasItem, name, width);
    *height = *width > 0 ? (int32_t)colours.size() / *width : 0;
    box[0] = box[1] = 1 << 30, box[2] = box[3] = -1;
    int32_t dark = 0;
    for (int32_t y = 3; y < *height - 3; ++y)
        for (int32_t x = 3; x < *width - 3; ++x) {
            const uint32_t c = colours[(size_t)(y * *width + x)];
            if ((c >> 16) > 150 && (c & 0xff) < 100 && ((c >> 8) & 0xff) < 100) {
                ++dark;
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
            }
        }
    return dark;
}

void dragOnCanvas(WindowRef dialog, int32_t x, int32_t y, int32_t dx, int32_t dy, uint32_t button) {
    WindowRef canvas = getDialogItem(dialog, freeformCanvasItem);
    ASSERT_TRUE(simulateMousePress(canvas, x, y, button));
    pumpFor(40);
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(simulateMouseMove(canvas, x + dx * step / 4, y + dy * step / 4, button));
        pumpFor(30);
    }
    ASSERT_TRUE(simulateMouseRelease(canvas, x + dx, y + dy, button));
    pumpFor(40);
}

void drawRounds(WindowRef dialog, uint16_t number) {
    if (number == sectionPropertiesDialog) {
        pumpFor(100);
        ASSERT_TRUE(pressDialogItem(dialog, sectionFreeformRadio));
        return;
    }
    if (number != freeformSectionDialog) return;
    RoundSeen& seen = roundSeen;
    seen.shown = true;
    pumpFor(150);
    // A circle by its centre and a point on it, r = 0.1.
    ASSERT_TRUE(pressDialogItem(dialog, freeformCircleTool));
    typePoint(dialog, 0, 0);
    typePoint(dialog, 0.06, 0.08);
    pumpFor(60);
    seen.circleArea = shownValue(dialog, freeformAreaValue);
    seen.circleIz = shownValue(dialog, freeformInertiaZValue);
    seen.circleIy = shownValue(dialog, freeformInertiaYValue);
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    // An ellipse by its centre and a corner of its box, a = 0.2 along z, b = 0.1 along y.
    ASSERT_TRUE(pressDialogItem(dialog, freeformEllipseTool));
    typePoint(dialog, 0.5, 0.5);
    typePoint(dialog, 0.3, 0.6);
    pumpFor(60);
    seen.ellipseArea = shownValue(dialog, freeformAreaValue);
    seen.ellipseIz = shownValue(dialog, freeformInertiaZValue);
    seen.ellipseIy = shownValue(dialog, freeformInertiaYValue);
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    // A circle of radius 5 typed on a canvas 0.05 a grid step is far outside it until the
    // fit button brings it back.
    ASSERT_TRUE(pressDialogItem(dialog, freeformCircleTool));
    typePoint(dialog, 0, 0);
    typePoint(dialog, 5, 0);
    pumpFor(60);
    int32_t box[4];
    seen.darkBeforeFit = darkBox(dialog, "freeform-round-off-canvas", box, &seen.width, &seen.height);
    ASSERT_TRUE(pressDialogItem(dialog, freeformFitButton));
    pumpFor(60);
    seen.fitted = freeformCanvasView();
    darkBox(dialog, "freeform-round-fitted", box, &seen.width, &seen.height);
    seen.fitLeft = box[0], seen.fitTop = box[1], seen.fitRight = box[2], seen.fitBottom = box[3];
    ASSERT_TRUE(pressDialogItem(dialog, freeformZoomInButton));
    seen.zoomedIn = freeformCanvasView();
    ASSERT_TRUE(pressDialogItem(dialog, freeformZoomOutButton));
    seen.zoomedBack = freeformCanvasView();
    // The pan tool drags with the left button, any tool with the right.
    ASSERT_TRUE(pressDialogItem(dialog, freeformPanTool));
    dragOnCanvas(dialog, 60, 60, 30, -15, simulatedLeft);
    seen.panned = freeformCanvasView();
    ASSERT_TRUE(pressDialogItem(dialog, freeformLineTool));
    dragOnCanvas(dialog, 100, 100, -10, 20, simulatedRight);
    seen.rightPanned = freeformCanvasView();
    ASSERT_TRUE(pressDialogItem(dialog, freeformZoomInButton));
    seen.zoomedAbout = freeformCanvasView();
    saveScreenshot(dialog, "freeform-round-zoomed");
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

}  // namespace

TEST_F(SectionedCantilever, CirclesAndEllipsesDrawnInTheFreeformFormAndTheCanvasFitsZoomsAndPans) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    roundSeen = RoundSeen();
    setModalDialogObserver(drawRounds);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(roundSeen.shown);
    const RoundSeen& s = roundSeen;

    // The shown constants carry six digits.
    const double r = 0.1, a = 0.2, b = 0.1, digits = 1e-5;
    EXPECT_NEAR(s.circleArea, polygonArea * r * r, digits * s.circleArea);
    EXPECT_NEAR(s.circleIz, polygonInertia * r * r * r * r, digits * s.circleIz);
    EXPECT_NEAR(s.circleIy, s.circleIz, digits * s.circleIz);
    EXPECT_NEAR(s.circleArea, pi * r * r, 3e-4 * pi * r * r);
    EXPECT_NEAR(s.circleIz, pi * r * r * r * r / 4, 6e-4 * pi * r * r * r * r / 4);
    EXPECT_NEAR(s.ellipseArea, polygonArea * a * b, digits * s.ellipseArea);
    EXPECT_NEAR(s.ellipseIz, polygonInertia * a * b * b * b, digits * s.ellipseIz);
    EXPECT_NEAR(s.ellipseIy, polygonInertia * a * a * a * b, digits * s.ellipseIy);
    EXPECT_NEAR(s.ellipseIz, pi * a * b * b * b / 4, 6e-4 * pi * a * b * b * b / 4);

    // Fitting: 0.8 of the smaller side over the diameter 10, the centre in the middle, and
    // the drawn outline spanning that much of the canvas.
    EXPECT_EQ(s.darkBeforeFit, 0) << "the typed circle lies off the canvas before the fit";
    ASSERT_GT(s.width, 0);
    const double side = std::min(s.width, s.height);
    EXPECT_NEAR(s.fitted.scale, 0.8 * side / 10.0, 1e-9 * s.fitted.scale);
    EXPECT_NEAR(s.fitted.pan[0], s.width * 0.5, 1e-9);
    EXPECT_NEAR(s.fitted.pan[1], s.height * 0.5, 1e-9);
    EXPECT_NEAR(s.fitRight - s.fitLeft, 0.8 * side, 3.0);
    EXPECT_NEAR(s.fitBottom - s.fitTop, 0.8 * side, 3.0);
    EXPECT_NEAR((s.fitLeft + s.fitRight) * 0.5, s.width * 0.5, 2.0);

    // Zoom by the square root of 2 about the canvas centre, and back.
    EXPECT_NEAR(s.zoomedIn.scale, s.fitted.scale * std::sqrt(2.0), 1e-9 * s.fitted.scale);
    EXPECT_NEAR(s.zoomedIn.pan[0], s.fitted.pan[0], 1e-9);
    EXPECT_NEAR(s.zoomedBack.scale, s.fitted.scale, 1e-9 * s.fitted.scale);
    // Panning follows the pointer exactly, then a zoom keeps the canvas centre in place.
    EXPECT_NEAR(s.panned.pan[0], s.zoomedBack.pan[0] + 30, 1e-9);
    EXPECT_NEAR(s.panned.pan[1], s.zoomedBack.pan[1] - 15, 1e-9);
    EXPECT_NEAR(s.rightPanned.pan[0], s.panned.pan[0] - 10, 1e-9);
    EXPECT_NEAR(s.rightPanned.pan[1], s.panned.pan[1] + 20, 1e-9);
    EXPECT_EQ(s.rightPanned.scale, s.panned.scale);
    for (int k = 0; k < 2; ++k) {
        const double centre = (k == 0 ? s.width : s.height) * 0.5;
        EXPECT_NEAR(s.zoomedAbout.pan[k], centre + (s.rightPanned.pan[k] - centre) * std::sqrt(2.0), 1e-6);
    }
}

namespace {

// A section library below the start folder: one folder of one table of rolled I sections
// in metres and kilonewtons, whose constants (with the fillets) lie a little above the
// plain I's of their dimensions.
struct RolledRow {
    const char* name;
    double B, H, tw, tf, r, A, Iz, Iy, J, W;
};
const RolledRow rolled[] = {
    {"I200", 0.1, 0.2, 0.0055, 0.008, 0.012, 2.716e-3, 1.84e-5, 1.34e-6, 6.98e-8, 0.2132},
    {"I250", 0.125, 0.25, 0.006, 0.009, 0.012, 3.697e-3, 3.96e-5, 2.94e-6, 7.7e-8, 0.2902},
};
const RolledRow& chosenRow = rolled[1];

std::string writeSectionLibrary() {
    const std::string start = testSettingsFolder() + "/library-start";
    const std::string folder = start + "/SectionLibSteel";
    std::filesystem::create_directories(folder);
    FILE* file = fopen((folder + "/Rolled.txt").c_str(), "wb");
    if (!file) return "";
    fprintf(file, "None m kN\n5 B H t1 t2 r\n5 A IX IY J W\n2\n");
    for (const RolledRow& row : rolled)
        fprintf(file, "%s %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", row.name, row.B, row.H, row.tw,
                row.tf, row.r, row.A, row.Iz, row.Iy, row.J, row.W);
    fclose(file);
    return start;
}

struct StandardSeen {
    std::string missingNotice, folder, area, torsion, firstLabel, firstDimension, elasticZ;
    int32_t sectionCount = 0, reopenedRow = -1;
    bool stayedGeometric = false, standardShown = false, plasticHidden = false;
} standardSeen;
std::string libraryStart;

void chooseRolledSection(WindowRef dialog, uint16_t number) {
    pumpFor(100);
    if (number == sectionPropertiesDialog) {
        // No library below the start folder: the notice, and the form stays.
        const std::string empty = testSettingsFolder() + "/no-library";
        std::filesystem::create_directories(empty);
        snprintf(startFolderPath, sizeof startFolderPath, "%s", empty.c_str());
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(pressDialogItem(dialog, sectionStandardRadio));
            pumpFor(200);
            if (!boxes.boxes().empty()) standardSeen.missingNotice = boxes.boxes()[0].text;
        }
        standardSeen.stayedGeometric = isWindowVisible(dialog) &&
                                       getButtonCheckState(getDialogItem(dialog, sectionGeometricRadio)) == 1;
        snprintf(startFolderPath, sizeof startFolderPath, "%s", libraryStart.c_str());
        ASSERT_TRUE(pressDialogItem(dialog, sectionStandardRadio));
        return;
    }
    ASSERT_EQ(number, standardSectionDialog);
    standardSeen.standardShown = true;
    standardSeen.folder = itemText(dialog, standardFolderList);
    standardSeen.sectionCount = getControlStringCount(getDialogItem(dialog, standardSectionList));
    standardSeen.plasticHidden = !isWindowVisible(getDialogItem(dialog, standardPlasticZValue));
    ASSERT_TRUE(chooseComboEntryByKeys(dialog, standardSectionList, chosenRow.name));
    for (int waited = 0; waited < 3000 && itemText(dialog, standardAreaValue) != "0.003697"; waited += 50) pumpFor(50);
    standardSeen.area = itemText(dialog, standardAreaValue);
    standardSeen.torsion = itemText(dialog, standardTorsionValue);
    standardSeen.firstLabel = itemText(dialog, standardFirstDimensionLabel);
    standardSeen.firstDimension = itemText(dialog, standardFirstDimension);
    standardSeen.elasticZ = itemText(dialog, standardElasticZValue);
    saveScreenshot(dialog, "standard-section-rolled");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

void reopenRolledSection(WindowRef dialog, uint16_t number) {
    if (number != standardSectionDialog) {
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    pumpFor(100);
    standardSeen.reopenedRow = getControlSelection(getDialogItem(dialog, standardSectionList));
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

}  // namespace

// The missing-library notice names the download site of the settings file's first line (up
// to a control character, at most 259 characters), and leaves that sentence out without one.
TEST_F(SectionedCantilever, TheMissingLibraryNoticeNamesTheSiteOfTheSettingAndNothingElse) {
    const std::string empty = testSettingsFolder() + "/no-library";
    std::filesystem::create_directories(empty);
    char keptStart[sizeof startFolderPath];
    snprintf(keptStart, sizeof keptStart, "%s", startFolderPath);
    snprintf(startFolderPath, sizeof startFolderPath, "%s", empty.c_str());
    const std::string setting = settingsFilePath("SectionLibrarySite");
    const std::string head = "No standard section library folders were found.";
    const std::string lead = head + "  A sample section library folders can be downloaded from ";
    const std::string longSite(400, 'w');
    const struct {
        const char* name;
        bool file;
        std::string content, notice;
    } cases[] = {
        {"no setting", false, "", head},
        {"an empty setting", true, "", head},
        {"an address", true, "https://sections.example/lib\nsecond line", lead + "https://sections.example/lib if necessary"},
        {"cut at a control character", true, "https://a.example/x\x1b[31m", lead + "https://a.example/x if necessary"},
        {"cut at the buffer", true, longSite, lead + longSite.substr(0, 259) + " if necessary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(setting);
        if (c.file) {
            FILE* f = fopen(setting.c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs(c.content.c_str(), f);
            fclose(f);
        }
        sectionLibrary.folderNoticeShown = false;
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_FALSE(listLibraryFolders(nullptr));
        std::vector<std::string> shown;
        for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
        EXPECT_EQ(shown, std::vector<std::string>{c.notice});
    }
    std::filesystem::remove(setting);
    snprintf(startFolderPath, sizeof startFolderPath, "%s", keptStart);
}

// "Standard sections" without a library folder says so and stays on the geometric form;
// with one, the standard form lists the table's sections, I250 chosen shows its catalogue
// constants ("N/A" for a column the table lacks), and O.K. gives the set those constants,
// the library's names and the shape its dimensions name. Solved from the menu, the tip
// moves P L^3 / (3 E Iz) with the catalogue's Iz, and the shear stress at the neutral axis
// is P Q / (Iz tw), Q the first moment of the half I of the catalogue's dimensions.
TEST_F(SectionedCantilever, ARolledSectionFromTheLibraryCarriesTheCantileverAndItsShearAtTheNeutralAxis) {
    libraryStart = writeSectionLibrary();
    ASSERT_FALSE(libraryStart.empty());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    standardSeen = StandardSeen();
    setModalDialogObserver(chooseRolledSection);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(standardSeen.missingNotice, "No standard section library folders were found.") << "no site set";
    EXPECT_TRUE(standardSeen.stayedGeometric);
    ASSERT_TRUE(standardSeen.standardShown);
    EXPECT_EQ(standardSeen.folder, "SectionLibSteel");
    EXPECT_EQ(standardSeen.sectionCount, 2);
    EXPECT_TRUE(standardSeen.plasticHidden) << "a linear frame";
    EXPECT_EQ(standardSeen.area, "0.003697");
    EXPECT_EQ(standardSeen.torsion, "7.7e-08");
    EXPECT_EQ(standardSeen.firstLabel, "B =");
    EXPECT_EQ(standardSeen.firstDimension, "0.125 m");
    EXPECT_EQ(standardSeen.elasticZ, "N/A");

    const RolledRow& r = chosenRow;
    ASSERT_EQ(set->sectionMode, sectionModeStandard);
    EXPECT_STREQ(set->sectionNames[0], "SectionLibSteel");
    EXPECT_STREQ(set->sectionNames[1], "Rolled");
    EXPECT_STREQ(set->sectionNames[2], "I250");
    EXPECT_EQ(set->sectionShape, shapeIBeam);
    EXPECT_EQ(set->sectionValues[3], r.tf);
    EXPECT_EQ(set->sectionValues[4], 0.0);
    EXPECT_EQ(set->parameters.sectionArea[0], r.A);
    EXPECT_EQ(set->parameters.inertiaZ[0], r.Iz);
    EXPECT_EQ(set->parameters.inertiaY[0], r.Iy);
    EXPECT_EQ(set->parameters.torsionalConstant[0], r.J);
    EXPECT_NEAR(set->parameters.unitWeight[0], r.W / r.A, 1e-12 * r.W / r.A) << "weight per length over area";

    // Opened again, the form shows the set's section; Cancel keeps it.
    setModalDialogObserver(reopenRolledSection);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(standardSeen.reopenedRow, 1);
    EXPECT_EQ(set->sectionMode, sectionModeStandard);
    leaveCurrentCommand(commandNone);
    pumpFor(100);

    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const double* first = nodalDisplacementsOf(0);
    const double* second = nodalDisplacementsOf(1);
    const double* tip = std::fabs(first[1]) > std::fabs(second[1]) ? first : second;
    EXPECT_NEAR(tip[1], -P * L * L * L / (3 * E * r.Iz), 1e-9 * P * L * L * L / (3 * E * r.Iz));
    const double Q = r.B * r.tf * (r.H - r.tf) / 2 + r.tw * (r.H / 2 - r.tf) * (r.H / 2 - r.tf) / 2;
    const double expected = P * Q / (r.Iz * r.tw);
    const Element* member = numberedLineElements[0];
    currentMemberComponent = componentShearStressXY;
    computeMemberComponentValues();
    for (double s : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(testing::Message() << "s = " << s);
        const double centre[3] = {0.0, 0.0, s};
        EXPECT_NEAR(std::fabs(evaluateMemberSectionValue(member, centre)), expected, 1e-9 * expected);
    }
    currentMemberComponent = componentAxialForce;
}

#include "attributes/windows/section_constant_units.h"
#include "results/unit_system.h"
#include "tests/attributes/bmp_file.h"
#include "tests/support/picture_check.h"

#include <algorithm>
#include <map>

namespace {

// A library of three tables: "Beams" in mm and kN with a picture, "Lost" whose picture is
// missing, "Bars" in inches and kips without one.
std::string writePictureLibrary() {
    const std::string start = testSettingsFolder() + "/picture-library-start";
    const std::string folder = start + "/SectionLibPictured";
    std::filesystem::create_directories(folder);
    if (!writeBytes(folder + "/swatch.BMP", bmpFileBytes(8, 6, quadrantColour))) return "";
    const std::pair<const char*, const char*> tables[] = {
        {"Beams", "swatch mm kN\n2 B H\n4 A X IZ W\n1\nR1 100 200 20000 50 66666666.7 0.157\n"},
        {"Lost", "gone.bmp kN mm\n2 B H\n1 A\n1\nL1 10 20 200\n"},
        {"Bars", "None in kip\n1 D\n3 A ZZ W\n1\nB1 2 3.14159 0.785398 0.0009\n"},
    };
    for (auto [name, text] : tables) {
        FILE* file = fopen((folder + "/" + name + ".txt").c_str(), "wb");
        if (!file) return "";
        fputs(text, file);
        fclose(file);
    }
    return start;
}

struct UnitsSeen {
    std::string value, unit;
    bool labelShown = false, labelRightOfValue = false;
    int32_t darkLabelPixels = 0;
};
struct TableSeen {
    std::map<int16_t, UnitsSeen> constants;
    uint32_t corners[4] = {0, 0, 0, 0};   // the picture's quadrants as the item shows them
};
struct PictureRun {
    std::map<std::string, TableSeen> tables;
    int32_t sectionDialogs = 0;
    bool standardShown = false;
} pictureRun;
std::string pictureLibrary;
const char* screenshotSuffix = "";

const int16_t seenConstants[] = {standardAreaValue, standardCentroidZValue, standardInertiaZValue,
                                 standardInertiaYValue, standardElasticZValue, standardWeightValue};

void lookAtTable(WindowRef dialog, const char* table) {
    ASSERT_TRUE(chooseComboEntryByKeys(dialog, standardTableList, table));
    for (int waited = 0; waited < 3000 && itemText(dialog, standardTableList) != table; waited += 50) pumpFor(50);
    pumpFor(200);
    TableSeen& seen = pictureRun.tables[table];
    int32_t width = 0;
    const std::vector<uint32_t> shown =
        dialogItemColours(dialog, standardTablePicture, (std::string("standard-section-picture-") + table).c_str(), &width);
    // Hand places: the middle of each 4 x 3 quadrant, the picture at the item's corner.
    const int32_t places[4][2] = {{1, 1}, {6, 1}, {1, 4}, {6, 4}};
    for (int k = 0; k < 4; ++k)
        if (width > 6 && shown.size() > (size_t)(places[k][1] * width + places[k][0]))
            seen.corners[k] = shown[(size_t)(places[k][1] * width + places[k][0])];
    for (int16_t item : seenConstants) {
        UnitsSeen& u = seen.constants[item];
        u.value = itemText(dialog, item);
        u.unit = shownSectionConstantUnit(dialog, item);
        WindowRef label = getDialogItem(dialog, (int16_t)(item + sectionUnitItemOffset));
        u.labelShown = label && isWindowVisible(label);
        if (!u.labelShown) continue;
        PixelRect valueRect, labelRect;
        getDialogItemScreenRect(dialog, item, &valueRect);
        getDialogItemScreenRect(dialog, (int16_t)(item + sectionUnitItemOffset), &labelRect);
        u.labelRightOfValue = labelRect.left > valueRect.left + 5 && labelRect.right <= valueRect.right;
        u.darkLabelPixels = darkPicturePixels(dialog, (int16_t)(item + sectionUnitItemOffset));
    }
    saveScreenshot(dialog, (std::string("standard-section-units-") + table + screenshotSuffix).c_str());
}

void browsePicturedTables(WindowRef dialog, uint16_t number) {
    pumpFor(100);
    if (number == sectionPropertiesDialog) {
        if (pictureRun.sectionDialogs++ == 0) {
            snprintf(startFolderPath, sizeof startFolderPath, "%s", pictureLibrary.c_str());
            ASSERT_TRUE(pressDialogItem(dialog, sectionStandardRadio));
        } else {
            clickDialogButton(getDialogItem(dialog, itemCancel));
        }
        return;
    }
    ASSERT_EQ(number, standardSectionDialog);
    pictureRun.standardShown = true;
    for (const char* table : {"Beams", "Lost", "Bars"}) lookAtTable(dialog, table);
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

}  // namespace

// The standard form of the section dialog shows the chosen table's picture (its four
// colours where the file puts them), keeps it for a table whose picture is missing (with
// the file notice) or has none, and writes each constant's unit beside its value in the
// table's units: mm, mm2, mm4, kN/mm, then in2, in3, kip/in; without model units the
// values stand bare.
TEST_F(SectionedCantilever, TheStandardFormShowsTheTablesPictureAndTheConstantsUnits) {
    pictureLibrary = writePictureLibrary();
    ASSERT_FALSE(pictureLibrary.empty());
    const UnitSystem kept = currentUnitSystem;
    currentUnitSystem.unitsOn = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    std::vector<std::string> notices;
    auto run = [&]() {
        pictureRun = PictureRun();
        AnsweredMessageBoxes boxes(answerOk);
        setModalDialogObserver(browsePicturedTables);
        ASSERT_TRUE(clickDialogItem(window, 14));
        pumpFor(200);
        setModalDialogObserver(nullptr);
        notices.clear();
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
    };
    run();
    ASSERT_TRUE(pictureRun.standardShown);
    EXPECT_NE(std::find(notices.begin(), notices.end(), "File opening error. File gone.bmp not found!"), notices.end());
    const uint32_t red = 0x0000ff, green = 0x00ff00, blue = 0xff0000, yellow = 0x00ffff;
    for (const char* table : {"Beams", "Lost", "Bars"}) {
        SCOPED_TRACE(table);
        const TableSeen& seen = pictureRun.tables[table];
        EXPECT_EQ(seen.corners[0], red);
        EXPECT_EQ(seen.corners[1], green);
        EXPECT_EQ(seen.corners[2], blue);
        EXPECT_EQ(seen.corners[3], yellow);
    }
    struct Expected {
        const char* table;
        int16_t item;
        const char* value;
        const char* unit;   // "" for a bare value or "N/A"
    };
    const Expected expected[] = {
        {"Beams", standardAreaValue, "20000", "mm2"},      {"Beams", standardCentroidZValue, "50", "mm"},
        {"Beams", standardInertiaZValue, "6.66667e+07", "mm4"}, {"Beams", standardInertiaYValue, "N/A", ""},
        {"Beams", standardWeightValue, "0.157", "kN/mm"},  {"Lost", standardAreaValue, "200", "mm2"},
        {"Bars", standardAreaValue, "3.14159", "in2"},     {"Bars", standardElasticZValue, "0.785398", "in3"},
        {"Bars", standardCentroidZValue, "N/A", ""},       {"Bars", standardWeightValue, "0.0009", "kip/in"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << e.table << " item " << e.item);
        const UnitsSeen& u = pictureRun.tables[e.table].constants[e.item];
        EXPECT_EQ(u.value, e.value);
        EXPECT_EQ(u.unit, e.unit);
        EXPECT_EQ(u.labelShown, e.unit[0] != 0);
        if (!e.unit[0]) continue;
        EXPECT_TRUE(u.labelRightOfValue);
        EXPECT_GT(u.darkLabelPixels, 5) << "the label is drawn";
    }

    // A model without units shows the same values with no labels.
    currentUnitSystem.unitsOn = 0;
    screenshotSuffix = "-bare";
    run();
    screenshotSuffix = "";
    currentUnitSystem = kept;
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << "no units: " << e.table << " item " << e.item);
        const UnitsSeen& u = pictureRun.tables[e.table].constants[e.item];
        EXPECT_EQ(u.value, e.value);
        EXPECT_EQ(u.unit, "");
        EXPECT_FALSE(u.labelShown);
    }
}

namespace {

// The geometric and freeform forms in the section's own units: a 10 x 20 rectangle in cm
// (typed as B and H, or as a loop of typed points) shows A 200 cm2, Iz 10 20^3 / 12 =
// 6666.67 cm4 and Zz 666.667 cm3 (the plastic rows of the linear member hidden, without a
// label), and is written in the model's metres: A 0.02 m2,
// Iz 6.66667e-5 m4, which carry the cantilever to P L^3 / (3 E I). Without model units the
// list stands disabled at "No Units" and the constants are bare.
struct UnitsRun {
    bool freeform = false, units = true;
    const char* typed[2] = {"10", "20"};
    std::string listShown, area, inertia, elastic, areaUnit, inertiaUnit, elasticUnit, plasticUnit;
    bool listEnabled = false;
} unitsRun;

void typeSectionInUnits(WindowRef dialog, uint16_t number) {
    UnitsRun& r = unitsRun;
    pumpFor(100);
    if (number == sectionPropertiesDialog && r.freeform) {
        ASSERT_TRUE(pressDialogItem(dialog, sectionFreeformRadio));
        return;
    }
    const int16_t list = r.freeform ? (int16_t)freeformUnitsList : (int16_t)sectionUnitsList;
    const int16_t area = r.freeform ? (int16_t)freeformAreaValue : (int16_t)sectionAreaValue;
    const int16_t inertia = r.freeform ? (int16_t)freeformInertiaZValue : (int16_t)sectionInertiaZValue;
    const int16_t elastic = r.freeform ? (int16_t)freeformElasticZValue : (int16_t)sectionElasticZValue;
    r.listShown = itemText(dialog, list);
    r.listEnabled = isWindowEnabled(getDialogItem(dialog, list));
    if (r.units) {
        ASSERT_TRUE(chooseComboEntryByKeys(dialog, list, "cm"));
        waitForText(dialog, list, "cm");
    }
    if (r.freeform) {
        ASSERT_TRUE(pressDialogItem(dialog, freeformLineTool));
        const double w = std::stod(r.typed[0]), h = std::stod(r.typed[1]);
        const double loop[][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
        for (const auto& p : loop) {
            char z[32], y[32];
            snprintf(z, sizeof z, "%g", p[0]);
            snprintf(y, sizeof y, "%g", p[1]);
            ASSERT_TRUE(typeIntoDialogItem(dialog, freeformXEdit, z));
            ASSERT_TRUE(typeIntoDialogItem(dialog, freeformYEdit, y));
            ASSERT_TRUE(pressDialogItem(dialog, freeformEnterButton));
        }
    } else {
        for (int16_t k = 0; k < 2; ++k) {
            ASSERT_TRUE(replaceDialogFieldText(dialog, (int16_t)(sectionFirstDimension + k), r.typed[k]));
            waitForText(dialog, (int16_t)(sectionFirstDimension + k), r.typed[k]);
        }
    }
    waitForText(dialog, area, r.units ? "200" : "0.02");
    r.area = itemText(dialog, area), r.inertia = itemText(dialog, inertia), r.elastic = itemText(dialog, elastic);
    r.areaUnit = shownSectionConstantUnit(dialog, area);
    r.inertiaUnit = shownSectionConstantUnit(dialog, inertia);
    r.elasticUnit = shownSectionConstantUnit(dialog, elastic);
    r.plasticUnit = shownSectionConstantUnit(dialog, r.freeform ? (int16_t)freeformPlasticZValue : (int16_t)sectionPlasticZValue);
    saveScreenshot(dialog, r.freeform ? "freeform-section-units" : r.units ? "section-units" : "section-units-bare");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

}  // namespace

TEST_F(SectionedCantilever, TheGeometricAndFreeformFormsShowAndWriteTheSectionInItsOwnUnits) {
    const UnitSystem kept = currentUnitSystem;
    const struct {
        const char* name;
        bool freeform, units;
        const char* typed[2];
        const char *list, *area, *inertia, *elastic, *areaUnit, *inertiaUnit, *elasticUnit;
        int16_t lengthUnit;
    } cases[] = {
        {"geometric in cm", false, true, {"10", "20"}, "m", "200", "6666.67", "666.667", "cm2", "cm4", "cm3", 1},
        {"freeform in cm", true, true, {"10", "20"}, "m", "200", "6666.67", "666.667", "cm2", "cm4", "cm3", 1},
        {"geometric without units", false, false, {"0.1", "0.2"}, "No Units", "0.02", "6.66667e-05", "0.000666667",
         "", "", "", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        currentUnitSystem.unitsOn = c.units ? 1 : 0;
        currentUnitSystem.lengthUnit = 0, currentUnitSystem.forceUnit = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
        pumpFor(200);
        WindowRef window = elementPropertyWindow;
        ASSERT_NE(window, nullptr);
        PropertySet* set = currentPropertySet;
        ASSERT_NE(set, nullptr);
        // Each row starts from a set without a section, which takes the model's units.
        if (set->sectionMode == sectionModeFreeform) releaseFreeformSectionLoops(set);
        set->sectionMode = 0, set->sectionShape = -1, set->sectionLengthUnit = set->sectionForceUnit = 10;
        unitsRun = UnitsRun();
        unitsRun.freeform = c.freeform, unitsRun.units = c.units;
        unitsRun.typed[0] = c.typed[0], unitsRun.typed[1] = c.typed[1];
        setModalDialogObserver(typeSectionInUnits);
        ASSERT_TRUE(clickDialogItem(window, 14));
        pumpFor(200);
        setModalDialogObserver(nullptr);
        EXPECT_EQ(unitsRun.listShown, c.list) << "the model's length unit";
        EXPECT_EQ(unitsRun.listEnabled, c.units);
        EXPECT_EQ(unitsRun.area, c.area);
        EXPECT_EQ(unitsRun.inertia, c.inertia);
        EXPECT_EQ(unitsRun.elastic, c.elastic);
        EXPECT_EQ(unitsRun.areaUnit, c.areaUnit);
        EXPECT_EQ(unitsRun.inertiaUnit, c.inertiaUnit);
        EXPECT_EQ(unitsRun.elasticUnit, c.elasticUnit);
        EXPECT_EQ(unitsRun.plasticUnit, "") << "the hidden row of a linear member";
        EXPECT_EQ(set->sectionLengthUnit, c.lengthUnit);
        const double A = 0.1 * 0.2, I = 0.1 * 0.008 / 12;
        EXPECT_NEAR(set->parameters.sectionArea[0], A, 1e-15);
        EXPECT_NEAR(set->parameters.inertiaZ[0], I, 1e-18);
        leaveCurrentCommand(commandNone);
        pumpFor(100);
        ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
        const double* first = nodalDisplacementsOf(0);
        const double* second = nodalDisplacementsOf(1);
        const double* tip = std::fabs(first[1]) > std::fabs(second[1]) ? first : second;
        EXPECT_NEAR(tip[1], -P * L * L * L / (3 * E * I), 1e-9 * P * L * L * L / (3 * E * I));
    }
    currentUnitSystem = kept;
}

namespace {

// The "Reinforcement" switch of a 0.3 x 0.5 rectangle: the editor's refusals and its
// duplicate and move dialogs, Cancel putting the list back; then three bars of D 0.02
// (n = 8) 0.05 above the base, which make A = b h + 7 As and Iz by parallel axes; the
// bars turned with the section and put back exactly by Cancel; the switch off drops them.
struct BarRun {
    int stage = 0;
    std::vector<std::string> notices;
    int32_t counts[8] = {};
    bool deleteDisabled = false, setsRefusedKeptOpen = false;
    double movedZ = 0, copiedY[3] = {};
    std::string summary, area, inertiaZ;
    int32_t switchAfterCancel = -1, switchAfterEdit = -1;
    std::vector<ReinforcementBar> turnedBars;
    std::vector<ReinforcementBar> beforeCancel;
};
BarRun barRun;

int32_t barsInEditor() {
    const ReinforcementList* list = reinforcementsInEditor();
    return list ? list->count : -1;
}

void typeBar(WindowRef dialog, const char* z, const char* y) {
    ASSERT_TRUE(typeIntoDialogItem(dialog, barPositionZ, z));
    ASSERT_TRUE(typeIntoDialogItem(dialog, barPositionY, y));
}

// Adds with the notice it gives, if any.
void pressAdd(WindowRef dialog) {
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(pressDialogItem(dialog, barAddButton));
    for (const auto& box : boxes.boxes()) barRun.notices.push_back(box.text);
}

// A click on the plot at a point of the oriented frame.
void clickPlotAt(WindowRef dialog, double z, double y) {
    const double p[2] = {z, y};
    int32_t x, py;
    ASSERT_TRUE(reinforcementPlotPixel(p, &x, &py));
    WindowRef plot = getDialogItem(dialog, barPlotItem);
    ASSERT_TRUE(simulateMousePress(plot, x, py));
    pumpFor(60);
    ASSERT_TRUE(simulateMouseRelease(plot, x, py));
    pumpFor(60);
}

void addThreeBars(WindowRef dialog) {
    ASSERT_TRUE(typeIntoDialogItem(dialog, barWidthField, "0.02"));
    ASSERT_TRUE(typeIntoDialogItem(dialog, barRatioField, "8"));
    for (const char* z : {"0.05", "0.15", "0.25"}) {
        typeBar(dialog, z, "0.05");
        pressAdd(dialog);
    }
}

void editBars(WindowRef dialog, uint16_t number) {
    if (number == duplicateReinforcementDialog) {
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(typeIntoDialogItem(dialog, barSetsField, "0"));
            ASSERT_TRUE(pressDialogItem(dialog, itemOk));
            for (const auto& box : boxes.boxes()) barRun.notices.push_back(box.text);
        }
        barRun.setsRefusedKeptOpen = isWindowVisible(dialog);
        ASSERT_TRUE(typeIntoDialogItem(dialog, barOffsetZField, "0"));
        ASSERT_TRUE(typeIntoDialogItem(dialog, barOffsetYField, "0.1"));
        ASSERT_TRUE(typeIntoDialogItem(dialog, barSetsField, "3"));
        saveScreenshot(dialog, "reinforcement-duplicate");
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number == moveReinforcementDialog) {
        ASSERT_TRUE(typeIntoDialogItem(dialog, barOffsetZField, "0.005"));
        ASSERT_TRUE(typeIntoDialogItem(dialog, barOffsetYField, "0"));
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number == reinforcementEditorDialog) {
        pumpFor(100);
        if (barRun.stage == 1) {
            // The refusals of Add, then three bars, a fourth just off the third's half-size.
            ASSERT_TRUE(typeIntoDialogItem(dialog, barWidthField, "0"));
            typeBar(dialog, "0.05", "0.05");
            pressAdd(dialog);
            ASSERT_TRUE(pressDialogItem(dialog, barRectangleRadio));
            ASSERT_TRUE(typeIntoDialogItem(dialog, barWidthField, "0.02"));
            ASSERT_TRUE(typeIntoDialogItem(dialog, barHeightField, "1e-6"));
            pressAdd(dialog);
            ASSERT_TRUE(pressDialogItem(dialog, barCircleRadio));
            addThreeBars(dialog);
            barRun.counts[0] = barsInEditor();
            typeBar(dialog, "0.25", "0.05");
            pressAdd(dialog);
            typeBar(dialog, "0.2601", "0.05");
            pressAdd(dialog);
            barRun.counts[1] = barsInEditor();
            typeBar(dialog, "0.15", "0.6");
            pressAdd(dialog);
            // The fourth bar picked on the plot and deleted; an empty place leaves Delete off.
            clickPlotAt(dialog, 0.2601 - 0.15, -0.2);
            ASSERT_TRUE(pressDialogItem(dialog, barDeleteButton));
            barRun.counts[2] = barsInEditor();
            clickPlotAt(dialog, 0.0, 0.1);
            barRun.deleteDisabled = !isWindowEnabled(getDialogItem(dialog, barDeleteButton));
            // The first bar copied three times upwards, then moved less than its half-size.
            clickPlotAt(dialog, -0.1, -0.2);
            ASSERT_TRUE(pressDialogItem(dialog, barDuplicateButton));
            barRun.counts[3] = barsInEditor();
            const ReinforcementList* list = reinforcementsInEditor();
            ASSERT_NE(list, nullptr);
            for (int k = 0; k < 3 && 3 + k < list->count; ++k) barRun.copiedY[k] = list->bars[3 + k].centre[1];
            clickPlotAt(dialog, -0.1, -0.2);
            ASSERT_TRUE(pressDialogItem(dialog, barMoveButton));
            barRun.movedZ = list->bars[0].centre[0];
            saveScreenshot(dialog, "reinforcement-editor-edited");
            clickDialogButton(getDialogItem(dialog, itemCancel));
            return;
        }
        if (barRun.stage == 2) {
            addThreeBars(dialog);
            barRun.counts[4] = barsInEditor();
            pumpUntil([] { return reinforcementsInEditor() != nullptr; }, 1000);
            barRun.summary = itemText(dialog, barSummaryLine);
            saveScreenshot(dialog, "reinforcement-editor-three-bars");
            clickDialogButton(getDialogItem(dialog, itemOk));
            return;
        }
        if (barRun.stage == 3) {
            // Turned left with the section: the bars stand in the turned frame; one added
            // and Cancel puts the list back.
            const ReinforcementList* list = reinforcementsInEditor();
            ASSERT_NE(list, nullptr);
            barRun.turnedBars.assign(list->bars, list->bars + list->count);
            typeBar(dialog, "0.25", "0.15");
            pressAdd(dialog);
            barRun.counts[5] = barsInEditor();
            saveScreenshot(dialog, "reinforcement-editor-turned");
            clickDialogButton(getDialogItem(dialog, itemCancel));
            return;
        }
        return;
    }
    if (number != sectionPropertiesDialog) return;
    pumpFor(100);
    ++barRun.stage;
    if (barRun.stage == 1) {
        for (auto [item, text] : {std::pair{(int16_t)sectionFirstDimension, "0.3"}, std::pair{(int16_t)(sectionFirstDimension + 1), "0.5"}})
            ASSERT_TRUE(replaceDialogFieldText(dialog, item, text));
        waitForText(dialog, sectionAreaValue, "0.15");
        // The switch on without bars opens the editor; Cancel leaves none, so it goes off.
        ASSERT_TRUE(pressDialogItem(dialog, sectionReinforcementBox));
        barRun.switchAfterCancel = getButtonCheckState(getDialogItem(dialog, sectionReinforcementBox));
        ++barRun.stage;
        ASSERT_TRUE(pressDialogItem(dialog, sectionReinforcementEdit));
        barRun.switchAfterEdit = getButtonCheckState(getDialogItem(dialog, sectionReinforcementBox));
        barRun.area = itemText(dialog, sectionAreaValue);
        barRun.inertiaZ = itemText(dialog, sectionInertiaZValue);
        saveScreenshot(dialog, "section-with-reinforcement");
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (barRun.stage == 3) {
        ASSERT_TRUE(pressDialogItem(dialog, 58));   // "Rotate Left"
        ASSERT_TRUE(pressDialogItem(dialog, sectionReinforcementEdit));
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (barRun.stage == 4) {
        ASSERT_TRUE(pressDialogItem(dialog, sectionReinforcementBox));
        barRun.switchAfterCancel = getButtonCheckState(getDialogItem(dialog, sectionReinforcementBox));
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
}

}  // namespace

TEST_F(SectionedCantilever, BarsPlacedInTheReinforcementEditorGiveTheTransformedSection) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    barRun = BarRun();
    setModalDialogObserver(editBars);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);

    const std::vector<std::string> expected = {"Invalid value for the diameter of circle",
                                               "Invalid value for the height of rectangle",
                                               "The point is overlapped with an existing reinforcement.",
                                               "The point is out of the section boundary.",
                                               "Invalid number of duplication set."};
    EXPECT_EQ(barRun.notices, expected);
    EXPECT_EQ(barRun.counts[0], 3);
    EXPECT_EQ(barRun.counts[1], 4) << "a bar just outside another's half-size is taken";
    EXPECT_EQ(barRun.counts[2], 3) << "the picked bar deleted";
    EXPECT_TRUE(barRun.deleteDisabled) << "nothing selected";
    EXPECT_TRUE(barRun.setsRefusedKeptOpen);
    EXPECT_EQ(barRun.counts[3], 6) << "three copies of the picked bar";
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(barRun.copiedY[k], -0.2 + 0.1 * (k + 1), 1e-12) << k;
    EXPECT_NEAR(barRun.movedZ, -0.1 + 0.005, 1e-12) << "a move shorter than the bar's half-size";
    EXPECT_EQ(barRun.switchAfterCancel, 0) << "Cancel left no bars";
    EXPECT_EQ(barRun.counts[4], 3);
    EXPECT_EQ(barRun.switchAfterEdit, 1);

    const double b = 0.3, h = 0.5, As = 3 * pi * 0.0001, A = b * h + 7 * As, ybar = -0.2 * 7 * As / A;
    const double Iz = b * h * h * h / 12 + b * h * ybar * ybar + 7 * (As * (-0.2 - ybar) * (-0.2 - ybar) + 3 * pi * 1.6e-7 / 64);
    char text[64];
    snprintf(text, sizeof text, "Ao=%.3g, Ar=%.3g, Iz=%.3g, Iy=", b * h, As, Iz);
    EXPECT_EQ(barRun.summary.rfind(text, 0), 0u) << barRun.summary;
    ASSERT_EQ(set->sectionPartCount, 3);
    EXPECT_EQ(set->sectionPartsSwitch, 1);
    EXPECT_NEAR(set->parameters.sectionArea[0], A, 1e-10 * A);
    EXPECT_NEAR(set->parameters.inertiaZ[0], Iz, 1e-10 * Iz);
    const auto* stored = static_cast<const ReinforcementBar*>(set->sectionParts);
    std::vector<ReinforcementBar> before(stored, stored + 3);
    EXPECT_NEAR(stored[0].centre[1], -0.2, 1e-12) << "bars stand about the bare centroid";

    // The transformed Iz carries the cantilever: P L^3 / (3 E Iz).
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const double* first = nodalDisplacementsOf(0);
    const double* second = nodalDisplacementsOf(1);
    const double* tip = std::fabs(first[1]) > std::fabs(second[1]) ? first : second;
    EXPECT_NEAR(tip[1], -P * L * L * L / (3 * E * Iz), 1e-10 * P * L * L * L / (3 * E * Iz));

    // Turned left, then Cancel in the editor: the stored bars come back bit for bit.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    setModalDialogObserver(editBars);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(barRun.turnedBars.size(), 3u);
    EXPECT_NEAR(barRun.turnedBars[0].centre[0], 0.2, 1e-12) << "(z, y) turned left is (-y, z)";
    EXPECT_NEAR(barRun.turnedBars[0].centre[1], -0.1, 1e-12);
    EXPECT_EQ(barRun.counts[5], 4);
    ASSERT_EQ(set->sectionPartCount, 3);
    EXPECT_EQ(std::memcmp(set->sectionParts, before.data(), 3 * sizeof(ReinforcementBar)), 0);
    EXPECT_EQ(set->directionCode, 3);

    // The switch off drops every bar; the text block then reads " 0".
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    window = elementPropertyWindow;
    setModalDialogObserver(editBars);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(barRun.switchAfterCancel, 0);
    EXPECT_EQ(set->sectionPartCount, 0);
    EXPECT_EQ(set->sectionParts, nullptr);
    EXPECT_NEAR(set->parameters.sectionArea[0], 0.15, 1e-15);
    ReinforcementList none = copySetReinforcements(set);
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(writeReinforcementText(file, none));
    rewind(file);
    char line[16] = {};
    ASSERT_NE(fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, " 0\n");
    fclose(file);
}

namespace {

// The preview panel of a hollow rectangle 0.3 x 0.5 with walls 0.05: the wall filled, the
// hole and the outside white; turned left it lies on its side; folded, the dialog ends
// 15 pixels past the toggle, open again 15 past the panel; without dimensions the panel
// stays white in its frame.
struct PreviewRun {
    bool emptyWhenUnacceptable = false, frameDrawn = false;
    ColorRef wall = 0, hole = 0, outside = 0, turnedWall = 0, turnedOutside = 0;
    int32_t foldedWidth = 0, toggleRight = 0, openWidth = 0, panelRight = 0;
};
PreviewRun previewRun;

ColorRef previewPixelAt(WindowRef dialog, double z, double y) {
    const double p[2] = {z, y};
    int32_t x, py;
    if (!sectionPreviewPixel(p, &x, &py)) return invalidColor;
    DcRef dc = getWindowDc(getDialogItem(dialog, sectionPreviewPanel));
    const ColorRef c = getPixelColor(dc, x, py);
    releaseDc(dc);
    return c;
}

void previewSteps(WindowRef dialog) {
    pumpFor(150);
    {
        // A grid of the panel's pixels, every fifth one each way, and its left edge, once
        // the panel has been painted.
        static WindowRef panel;
        panel = getDialogItem(dialog, sectionPreviewPanel);
        pumpUntil([] {
            PixelRect frame;
            getClientRect(panel, &frame);
            DcRef edge = getWindowDc(panel);
            const bool black = getPixelColor(edge, 0, frame.bottom / 2) == rgbColor(0, 0, 0);
            releaseDc(edge);
            return black;
        }, 3000);
        PixelRect r;
        getClientRect(panel, &r);
        DcRef dc = getWindowDc(panel);
        int32_t marked = 0;
        for (int32_t y = 3; y < r.bottom - 3; y += 5)
            for (int32_t x = 3; x < r.right - 3; x += 5) marked += getPixelColor(dc, x, y) != rgbColor(255, 255, 255);
        previewRun.emptyWhenUnacceptable = marked == 0 && r.right > 10;
        previewRun.frameDrawn = getPixelColor(dc, 0, r.bottom / 2) == rgbColor(0, 0, 0);
        releaseDc(dc);
    }
    ASSERT_TRUE(clickListViewRow(dialog, sectionShapeList, shapeHollowRectangle));
    for (int waited = 0; waited < 3000 && getControlSelection(getDialogItem(dialog, sectionShapeList)) != shapeHollowRectangle; waited += 50)
        pumpFor(50);
    const char* typed[4] = {"0.3", "0.5", "0.05", "0.05"};
    for (int16_t k = 0; k < 4; ++k) ASSERT_TRUE(typeIntoDialogItem(dialog, (int16_t)(sectionFirstDimension + k), typed[k]));
    waitForText(dialog, sectionAreaValue, "0.07");
    pumpFor(100);
    previewRun.wall = previewPixelAt(dialog, 0.125, -0.1);
    previewRun.hole = previewPixelAt(dialog, 0.05, -0.1);
    previewRun.outside = previewPixelAt(dialog, 0.2, -0.1);
    saveScreenshot(dialog, "section-preview-hollow");
    ASSERT_TRUE(pressDialogItem(dialog, 58));   // "Rotate Left"
    pumpFor(100);
    // (z, y) turned left is (-y, z): the bottom wall at (-0.05, -0.225) comes to (0.225, -0.05).
    previewRun.turnedWall = previewPixelAt(dialog, 0.225, -0.05);
    previewRun.turnedOutside = previewPixelAt(dialog, -0.05, -0.225);
    saveScreenshot(dialog, "section-preview-turned");
    PixelRect client, item;
    ASSERT_TRUE(pressDialogItem(dialog, sectionPreviewToggle));
    pumpFor(150);
    getClientRect(dialog, &client);
    getDialogItemClientRect(dialog, sectionPreviewToggle, &item);
    previewRun.foldedWidth = client.right, previewRun.toggleRight = item.right;
    saveScreenshot(dialog, "section-preview-folded");
    ASSERT_TRUE(pressDialogItem(dialog, sectionPreviewToggle));
    pumpFor(150);
    getClientRect(dialog, &client);
    getDialogItemClientRect(dialog, sectionPreviewPanel, &item);
    previewRun.openWidth = client.right, previewRun.panelRight = item.right;
}

// The steps' failures still close the dialog.
void watchPreview(WindowRef dialog, uint16_t number) {
    if (number != sectionPropertiesDialog) return;
    previewSteps(dialog);
    clickDialogButton(getDialogItem(dialog, itemOk));
}

}  // namespace

TEST_F(SectionedCantilever, ThePreviewFillsTheTurnedSectionAndFolds) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    previewRun = PreviewRun();
    setModalDialogObserver(watchPreview);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    const ColorRef white = rgbColor(255, 255, 255),
                   fill = rgbColor(sectionPreviewFillRed, sectionPreviewFillGreen, sectionPreviewFillBlue);
    EXPECT_TRUE(previewRun.emptyWhenUnacceptable) << "no dimensions yet";
    EXPECT_TRUE(previewRun.frameDrawn);
    EXPECT_EQ(previewRun.wall, fill);
    EXPECT_EQ(previewRun.hole, white);
    EXPECT_EQ(previewRun.outside, white);
    EXPECT_EQ(previewRun.turnedWall, fill);
    EXPECT_EQ(previewRun.turnedOutside, white);
    EXPECT_EQ(previewRun.foldedWidth, previewRun.toggleRight + 15);
    EXPECT_EQ(previewRun.openWidth, previewRun.panelRight + 15);
    // The stored section keeps its own dimensions; only its orientation says it is turned.
    EXPECT_EQ(set->sectionShape, shapeHollowRectangle);
    const double stored[4] = {0.3, 0.5, 0.05, 0.05};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(set->sectionValues[k], stored[k]) << k;
    EXPECT_EQ(set->directionCode, 3);
}

namespace {

// A simply supported beam of span L in two members under w, whose section is an I shape
// typed into the dialog (B 0.2, H 0.4, web 0.01, flanges 0.02): mid-span sags by
// 5 w L^4 / (384 E Iz), Iz = (B H^3 - (B - t1)(H - 2 t2)^3) / 12.
class TypedBeam : public ViewFixture {
protected:
    static constexpr double E = 2.0e8, L = 6.0, w = 3.0;
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        openGlOn = 0;
        path = testSettingsFolder() + "/typed-beam.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, 1.0, 1.0);
        double pa[3] = {0, 0, 0}, pm[3] = {L / 2, 0, 0}, pb[3] = {L, 0, 0};
        Node* a = addNodeAt(pa);
        Node* m = addNodeAt(pm);
        Node* b = addNodeAt(pb);
        Curve* left = addMember(a, m, set);
        Curve* right = addMember(m, b, set);
        BoundarySet* pin = appendBoundarySet();
        BoundarySet* roller = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) {
            pin->dofFree[k] = k < 2 ? 0 : 1, pin->dofValue[k] = 0.0;
            roller->dofFree[k] = k == 1 ? 0 : 1, roller->dofValue[k] = 0.0;
        }
        a->boundarySet = pin;
        b->boundarySet = roller;
        LoadSet* load = appendLoadSet();
        load->loadKind = loadUniform;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = -w;
        load->objectKind = loadObjectCurves;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, left);
        appendLoadSetObject(load, right);
        snprintf(modelFileName, sizeof modelFileName, "%s", "typed-beam.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(200);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        ViewFixture::TearDown();
    }
    std::string path;
};

void typeIShapeSteps(WindowRef dialog) {
    pumpFor(150);
    ASSERT_TRUE(clickListViewRow(dialog, sectionShapeList, shapeIBeam));
    for (int waited = 0; waited < 3000 && getControlSelection(getDialogItem(dialog, sectionShapeList)) != shapeIBeam; waited += 50)
        pumpFor(50);
    const char* typed[4] = {"0.2", "0.4", "0.01", "0.02"};
    for (int16_t k = 0; k < 4; ++k) ASSERT_TRUE(typeIntoDialogItem(dialog, (int16_t)(sectionFirstDimension + k), typed[k]));
    waitForText(dialog, sectionAreaValue, "0.0116");
    saveScreenshot(dialog, "section-i-shape");
}

void typeIShape(WindowRef dialog, uint16_t number) {
    if (number != sectionPropertiesDialog) return;
    typeIShapeSteps(dialog);
    // Cancel when the steps failed, so that no refusal waits for an answer.
    clickDialogButton(getDialogItem(dialog, itemText(dialog, sectionAreaValue) == "0.0116" ? itemOk : itemCancel));
}

}  // namespace

TEST_F(TypedBeam, AnIShapeTypedInTheDialogCarriesTheSimplySupportedBeam) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    setModalDialogObserver(typeIShape);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    const double B = 0.2, H = 0.4, t1 = 0.01, t2 = 0.02;
    const double A = B * H - (B - t1) * (H - 2 * t2), Iz = (B * H * H * H - (B - t1) * std::pow(H - 2 * t2, 3)) / 12;
    ASSERT_EQ(set->sectionShape, shapeIBeam);
    EXPECT_NEAR(set->parameters.sectionArea[0], A, 1e-15);
    EXPECT_NEAR(set->parameters.inertiaZ[0], Iz, 1e-12 * Iz);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const Element* member = modelTables.curveTable[0]->lineElements[0];
    const Node* middle = member->nodes[1]->coordinates[0] > 0 ? member->nodes[1] : member->nodes[0];
    ASSERT_EQ(middle->coordinates[0], L / 2);
    const double sag = 5 * w * L * L * L * L / (384 * E * Iz);
    EXPECT_NEAR(nodalDisplacementsOf(middle->numberedNodeIndex)[1], -sag, 1e-10 * sag);
}

namespace {

// The freeform form as a user draws in it: a square with a square hole typed with the
// line tool, its dimension lines, the grid scale, a crossing rectangle shown as not
// valid and refused, then picked and deleted, and a corner dragged with the reshape tool.
struct DrawnRun {
    bool shown = false, crossingRefused = false, stayedOpen = false, selectLabels = false, deleteCleared = false;
    std::string area, scaledArea, reshapedArea, crossedArea, undoText;
    int32_t dimensionRow = 0, dimensionColumn = 0, notValidRed = 0, redAfterDelete = -1;
    int32_t span = 0;
};
DrawnRun drawnRun;

bool isDimensionGrey(uint32_t c) {
    return (c & 0xff) == freeformDimensionRed && ((c >> 8) & 0xff) == freeformDimensionGreen && (c >> 16) == freeformDimensionBlue;
}
bool isRed(uint32_t c) { return (c & 0xff) > 200 && ((c >> 8) & 0xff) < 80 && (c >> 16) < 80; }

int32_t countColour(const std::vector<uint32_t>& colours, bool (*test)(uint32_t)) {
    int32_t n = 0;
    for (uint32_t c : colours) n += test(c) ? 1 : 0;
    return n;
}

void pressCanvasPoint(WindowRef dialog, double z, double y) {
    int32_t x, py;
    const double p[2] = {z, y};
    ASSERT_TRUE(freeformCanvasPixel(p, &x, &py));
    WindowRef canvas = getDialogItem(dialog, freeformCanvasItem);
    ASSERT_TRUE(simulateMousePress(canvas, x, py));
    pumpFor(40);
    ASSERT_TRUE(simulateMouseRelease(canvas, x, py));
    pumpFor(40);
}

// Cancels the form when a step of the run failed, so that the test ends rather than waits.
struct CancelUnlessDone {
    WindowRef dialog;
    bool done = false;
    ~CancelUnlessDone() {
        if (!done) clickDialogButton(getDialogItem(dialog, itemCancel));
    }
};

void typeChain(WindowRef dialog, const std::vector<std::array<double, 2>>& points) {
    for (const auto& p : points) typePoint(dialog, p[0], p[1]);
}

void drawSquareWithHole(WindowRef dialog, uint16_t number) {
    if (number == sectionPropertiesDialog) {
        pumpFor(100);
        ASSERT_TRUE(pressDialogItem(dialog, sectionFreeformRadio));
        return;
    }
    if (number != freeformSectionDialog) return;
    DrawnRun& run = drawnRun;
    run.shown = true;
    CancelUnlessDone guard{dialog};
    pumpFor(150);
    ASSERT_TRUE(pressDialogItem(dialog, freeformLineTool));
    typeChain(dialog, {{0, 0}, {0.4, 0}, {0.4, 0.4}, {0, 0.4}, {0, 0}});
    typeChain(dialog, {{0.1, 0.1}, {0.3, 0.1}, {0.3, 0.3}, {0.1, 0.3}, {0.1, 0.1}});
    waitForText(dialog, freeformAreaValue, "0.12");
    run.area = itemText(dialog, freeformAreaValue);
    ASSERT_TRUE(pressDialogItem(dialog, freeformFitButton));
    // The width's line 15 pixels below the square, the height's 15 right of it.
    int32_t left, bottom, right, top, width = 0;
    const double low[2] = {0, 0}, high[2] = {0.4, 0.4};
    ASSERT_TRUE(freeformCanvasPixel(low, &left, &bottom));
    ASSERT_TRUE(freeformCanvasPixel(high, &right, &top));
    run.span = right - left;
    const std::vector<uint32_t> colours = dialogItemColours(dialog, freeformCanvasItem, "freeform-square-with-hole", &width);
    const int32_t height = width > 0 ? (int32_t)colours.size() / width : 0;
    for (int32_t x = left; x <= right && bottom + 15 < height; ++x)
        run.dimensionRow += isDimensionGrey(colours[(size_t)((bottom + 15) * width + x)]) ? 1 : 0;
    for (int32_t y = top; y <= bottom && right + 15 < width; ++y)
        run.dimensionColumn += isDimensionGrey(colours[(size_t)(y * width + right + 15)]) ? 1 : 0;
    // Twice the grid step: twice every length, four times the area.
    ASSERT_TRUE(typeIntoDialogItem(dialog, freeformGridEdit, "0.1"));
    waitForText(dialog, freeformAreaValue, "0.48");
    run.scaledArea = itemText(dialog, freeformAreaValue);
    ASSERT_TRUE(typeIntoDialogItem(dialog, freeformGridEdit, "0.05"));
    waitForText(dialog, freeformAreaValue, "0.12");
    // A rectangle across the square's corner: not valid, and O.K. refuses it.
    ASSERT_TRUE(pressDialogItem(dialog, freeformRectangleTool));
    typePoint(dialog, 0.35, 0.35);
    typePoint(dialog, 0.6, 0.6);
    pumpFor(60);
    run.crossedArea = itemText(dialog, freeformAreaValue);
    run.notValidRed = countColour(dialogItemColours(dialog, freeformCanvasItem, "freeform-crossing-loops"), isRed);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        run.crossingRefused = !boxes.boxes().empty() && boxes.boxes()[0].text == "Improperly defined section dimension(s)!";
    }
    run.stayedOpen = isWindowVisible(dialog);
    // Picked with the select tool and deleted.
    ASSERT_TRUE(pressDialogItem(dialog, freeformSelectTool));
    run.selectLabels = itemText(dialog, freeformXLabel) == "No" && !isWindowVisible(getDialogItem(dialog, freeformYEdit)) &&
                       itemText(dialog, freeformUndoButton) == "Del";
    pressCanvasPoint(dialog, 0.43, 0.35);
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    pumpFor(60);
    run.redAfterDelete = countColour(dialogItemColours(dialog, freeformCanvasItem, "freeform-crossing-deleted"), isRed);
    // The square's top right corner dragged a grid step and a half to the right.
    ASSERT_TRUE(pressDialogItem(dialog, freeformReshapeTool));
    run.undoText = itemText(dialog, freeformUndoButton);
    int32_t x0, y0, x1, y1;
    const double from[2] = {0.4, 0.4}, to[2] = {0.5, 0.4};
    ASSERT_TRUE(freeformCanvasPixel(from, &x0, &y0));
    ASSERT_TRUE(freeformCanvasPixel(to, &x1, &y1));
    dragOnCanvas(dialog, x0, y0, x1 - x0, y1 - y0, simulatedLeft);
    waitForText(dialog, freeformAreaValue, "0.14");
    run.reshapedArea = itemText(dialog, freeformAreaValue);
    saveScreenshot(dialog, "freeform-square-reshaped");
    AnsweredMessageBoxes boxes(answerOk);
    guard.done = true;
    clickDialogButton(getDialogItem(dialog, itemOk));
    pumpFor(100);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    if (isWindowVisible(dialog)) clickDialogButton(getDialogItem(dialog, itemCancel));
}

// A half disc of a line and an arc drawn with the arc tool, then a closed curve through
// four points of a circle, symmetric both ways.
struct RoundRun {
    bool shown = false;
    double halfDiscArea = 0, curveArea = 0, curveZ = 1, curveY = 1, curveIz = 0, curveIy = 0;
};
RoundRun roundRun;

void drawArcAndCurve(WindowRef dialog, uint16_t number) {
    if (number != freeformSectionDialog) return;
    RoundRun& run = roundRun;
    run.shown = true;
    CancelUnlessDone guard{dialog};
    pumpFor(150);
    // The set's two loops come back as curves 1 and 2, picked by number and deleted.
    ASSERT_TRUE(pressDialogItem(dialog, freeformSelectTool));
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(typeIntoDialogItem(dialog, freeformXEdit, k == 1 ? "1" : "2"));
        ASSERT_TRUE(pressDialogItem(dialog, freeformEnterButton));
    }
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    ASSERT_TRUE(pressDialogItem(dialog, freeformLineTool));
    typePoint(dialog, -0.1, 0);
    typePoint(dialog, 0.1, 0);
    ASSERT_TRUE(pressDialogItem(dialog, freeformArcTool));
    typePoint(dialog, 0, 0);
    typePoint(dialog, 0.1, 0);
    typePoint(dialog, -0.1, 0);
    pumpFor(60);
    run.halfDiscArea = shownValue(dialog, freeformAreaValue);
    saveScreenshot(dialog, "freeform-half-disc-arc");
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    ASSERT_TRUE(pressDialogItem(dialog, freeformCurveTool));
    typeChain(dialog, {{0, 0.2}, {-0.2, 0}, {0, -0.2}, {0.2, 0}, {0, 0.2}});
    pumpFor(60);
    run.curveArea = shownValue(dialog, freeformAreaValue);
    run.curveZ = shownValue(dialog, freeformCentroidZValue);
    run.curveY = shownValue(dialog, freeformCentroidYValue);
    run.curveIz = shownValue(dialog, freeformInertiaZValue);
    run.curveIy = shownValue(dialog, freeformInertiaYValue);
    saveScreenshot(dialog, "freeform-closed-curve");
    guard.done = true;
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

}  // namespace

TEST_F(SectionedCantilever, AFreeformSquareWithAHoleIsDrawnDimensionedPickedAndReshaped) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    drawnRun = DrawnRun();
    setModalDialogObserver(drawSquareWithHole);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    const DrawnRun& run = drawnRun;
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(run.area, "0.12") << "0.4 squared less 0.2 squared";
    EXPECT_GT(run.span, 100);
    EXPECT_GE(run.dimensionRow, run.span / 2) << "the width's dimension line";
    EXPECT_GE(run.dimensionColumn, run.span / 2) << "the height's dimension line";
    EXPECT_EQ(run.scaledArea, "0.48");
    EXPECT_EQ(run.crossedArea, "0.12") << "the constants stay while the outline is not valid";
    EXPECT_GT(run.notValidRed, 50) << "\"The frame section is not valid.\"";
    EXPECT_TRUE(run.crossingRefused);
    EXPECT_TRUE(run.stayedOpen);
    EXPECT_TRUE(run.selectLabels);
    EXPECT_EQ(run.redAfterDelete, 0) << "the picked rectangle deleted, the outline valid again";
    EXPECT_EQ(run.undoText, "Undo");
    EXPECT_EQ(run.reshapedArea, "0.14") << "a trapezoid of 0.18 less the hole";

    // The set's loops: the outline counter-clockwise at depth 0, the hole clockwise at 1.
    ASSERT_EQ(set->sectionMode, sectionModeFreeform);
    ASSERT_EQ(set->outlineCount, 2);
    const auto* depth = static_cast<const uint8_t*>(set->outlineFlags);
    EXPECT_EQ(depth[0], 0);
    EXPECT_EQ(depth[1], 1);
    double signedAreas[2] = {0, 0};
    for (int16_t k = 0; k < 2; ++k) {
        const double* ring = freeformLoopPoints(set, k);
        const int16_t n = set->outlineSizes[k];
        for (int16_t i = 0, j = (int16_t)(n - 1); i < n; j = i++)
            signedAreas[k] += 0.5 * (ring[2 * j] * ring[2 * i + 1] - ring[2 * i] * ring[2 * j + 1]);
    }
    EXPECT_NEAR(signedAreas[0], 0.18, 1e-12);
    EXPECT_NEAR(signedAreas[1], -0.04, 1e-12);
    EXPECT_NEAR(set->parameters.sectionArea[0], 0.14, 1e-12);

    roundRun = RoundRun();
    setModalDialogObserver(drawArcAndCurve);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(roundRun.shown);
    // The arc's half turn is 80 equal steps: A = 80 r^2 sin(pi / 80) / 2, r = 0.1.
    const double r = 0.1, halfDisc = 80 * r * r * std::sin(pi / 80) / 2;
    EXPECT_NEAR(roundRun.halfDiscArea, halfDisc, 1e-5 * halfDisc);
    // The closed curve lies between the square of its points and their circle, centred on
    // the origin with equal moments about both axes.
    EXPECT_GT(roundRun.curveArea, 2 * 0.2 * 0.2);
    EXPECT_LT(roundRun.curveArea, pi * 0.2 * 0.2);
    EXPECT_NEAR(roundRun.curveZ, 0.0, 1e-9);
    EXPECT_NEAR(roundRun.curveY, 0.0, 1e-9);
    EXPECT_NEAR(roundRun.curveIz, roundRun.curveIy, 1e-5 * roundRun.curveIz);
    EXPECT_NEAR(set->parameters.sectionArea[0], 0.14, 1e-12) << "Cancel keeps the set";
}

namespace {

// A rolled I of 300 x 150, web 7.1, flanges 10.7 and root radius 15 mm (in metres),
// standing on its lower flange: twelve straight lines and four clockwise quarter arcs.
DrawnSection rolledI() {
    const double h = 0.3, b = 0.15, tw = 0.0071, tf = 0.0107, r = 0.015, w = tw / 2;
    DrawnSection s;
    s.points = {{-b / 2, 0},          {b / 2, 0},          {b / 2, tf},          {w + r, tf},
                {w, tf + r},          {w, h - tf - r},     {w + r, h - tf},      {b / 2, h - tf},
                {b / 2, h},           {-b / 2, h},         {-b / 2, h - tf},     {-w - r, h - tf},
                {-w, h - tf - r},     {-w, tf + r},        {-w - r, tf},         {-b / 2, tf},
                {w + r, tf + r},      {w + r, h - tf - r}, {-w - r, h - tf - r}, {-w - r, tf + r}};
    auto line = [&](int32_t a, int32_t c) { s.curves.push_back({curveStraightLine, {a, c}}); };
    auto arc = [&](int32_t a, int32_t c, int32_t centre) { s.curves.push_back({curveClockwiseArc, {a, c, centre}}); };
    line(0, 1), line(1, 2), line(2, 3), arc(3, 4, 16), line(4, 5), arc(5, 6, 17), line(6, 7), line(7, 8);
    line(8, 9), line(9, 10), line(10, 11), arc(11, 12, 18), line(12, 13), arc(13, 14, 19), line(14, 15), line(15, 0);
    return s;
}

// A 300 x 500 rectangle with three 20 mm bars of ratio 8, 50 mm above its base.
constexpr double barDiameter = 0.02, barRatio = 8.0, barHeight = 0.05;
DrawnSection barredRectangle(ReinforcementList* bars) {
    DrawnSection s;
    s.points = {{0, 0}, {0.3, 0}, {0.3, 0.5}, {0, 0.5}};
    s.curves = {{curvePolyline, {0, 1, 2, 3, 0}}};
    for (double z : {-0.1, 0.0, 0.1})
        appendReinforcement(bars, ReinforcementBar{barCircle, {barDiameter, barDiameter}, barRatio, {z, barHeight - 0.25}});
    bars->enabled = 1;
    return s;
}

struct ExchangeRun {
    bool shown = false, originalChecked = false, barsSwitchShown = false, exported = false;
    std::string wrongNotice, plainArea;
    double iArea = 0, iIz = 0, iIy = 0, barredArea = 0, barredIz = 0;
    std::string wrongPath, iPath, barsPath, exportPath;
};
ExchangeRun exchangeRun;
const FileDialogTyping* typist;
WindowRef exchangeDialog;
std::string awaitedArea;

bool typedAndAreaShown() {
    return typist->typed() && itemText(exchangeDialog, freeformAreaValue) != awaitedArea;
}

// Imports the file through the file dialog; true once the area shown changes.
bool importByDialog(WindowRef dialog, const std::string& path) {
    FileDialogTyping typing(path);
    typist = &typing;
    exchangeDialog = dialog;
    awaitedArea = itemText(dialog, freeformAreaValue);
    if (!pressDialogItem(dialog, freeformImportButton)) return false;
    return pumpProgramUntil(typedAndAreaShown, 10000);
}

bool exportedFileWritten() { return typist->typed() && std::filesystem::exists(exchangeRun.exportPath); }

void importAndExport(WindowRef dialog, uint16_t number) {
    if (number == sectionPropertiesDialog) {
        pumpFor(100);
        ASSERT_TRUE(pressDialogItem(dialog, sectionFreeformRadio));
        return;
    }
    if (number != freeformSectionDialog) return;
    ExchangeRun& run = exchangeRun;
    run.shown = true;
    CancelUnlessDone guard{dialog};
    pumpFor(150);
    ASSERT_TRUE(pressDialogItem(dialog, 58));   // "Rotate Left"
    {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_FALSE(importByDialog(dialog, run.wrongPath)) << "nothing drawn from another kind of file";
        if (!boxes.boxes().empty()) run.wrongNotice = boxes.boxes()[0].text;
    }
    ASSERT_TRUE(importByDialog(dialog, run.iPath));
    run.originalChecked = getButtonCheckState(getDialogItem(dialog, 55)) == 1;
    run.iArea = shownValue(dialog, freeformAreaValue);
    run.iIz = shownValue(dialog, freeformInertiaZValue);
    run.iIy = shownValue(dialog, freeformInertiaYValue);
    saveScreenshot(dialog, "freeform-rolled-i-imported");
    ASSERT_TRUE(importByDialog(dialog, run.barsPath));
    run.barsSwitchShown = getButtonCheckState(getDialogItem(dialog, freeformReinforcementBox)) == 1;
    run.barredArea = shownValue(dialog, freeformAreaValue);
    run.barredIz = shownValue(dialog, freeformInertiaZValue);
    {
        FileDialogTyping typing(run.exportPath);
        typist = &typing;
        ASSERT_TRUE(pressDialogItem(dialog, freeformExportButton));
        run.exported = pumpProgramUntil(exportedFileWritten, 10000);
    }
    // Switched off, the bars go and the bare rectangle remains.
    ASSERT_TRUE(pressDialogItem(dialog, freeformReinforcementBox));
    waitForText(dialog, freeformAreaValue, "0.15");
    run.plainArea = itemText(dialog, freeformAreaValue);
    saveScreenshot(dialog, "freeform-barred-rectangle-imported");
    guard.done = true;
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

std::string wholeFile(const std::string& path) {
    std::string text;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        for (int c; (c = fgetc(file)) != EOF;) text.push_back((char)c);
        fclose(file);
    }
    return text;
}

}  // namespace

// Outlines come in and go out as mesh data text files: another file's code is named and
// changes nothing; a rolled I with its root radii gives the published table's constants;
// a rectangle with bars gives the transformed section, and goes out to the same bytes.
TEST_F(SectionedCantilever, FreeformOutlinesAreImportedAndExportedWithTheirBars) {
    ExchangeRun& run = exchangeRun;
    run = ExchangeRun();
    const std::string folder = testSettingsFolder() + "/freeform-exchange";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    run.wrongPath = folder + "/terrain.txt", run.iPath = folder + "/rolled-i.txt";
    run.barsPath = folder + "/barred.txt", run.exportPath = folder + "/exported.txt";
    {
        FILE* file = fopen(run.wrongPath.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs("34\n2 1\n1 0 0\n2 1 0\n1 1 2 1 2\n 0\n", file);
        fclose(file);
    }
    ReinforcementList none, bars;
    ASSERT_TRUE(saveDrawnSectionFile(run.iPath, rolledI(), none));
    const DrawnSection rectangle = barredRectangle(&bars);
    ASSERT_TRUE(saveDrawnSectionFile(run.barsPath, rectangle, bars));
    clearReinforcements(&bars);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    int32_t viewWidth = 0, afterWidth = 0;
    const std::vector<uint32_t> viewBefore = windowColours(currentViewWindow, "freeform-exchange-view-before", &viewWidth);
    setModalDialogObserver(importAndExport);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(run.shown);
    const std::vector<uint32_t> viewAfter = windowColours(currentViewWindow, "freeform-exchange-view-after", &afterWidth);
    EXPECT_EQ(afterWidth, viewWidth);
    EXPECT_TRUE(viewAfter == viewBefore) << "the main view is as it was";

    EXPECT_EQ(run.wrongNotice, "Not a mesh data file. The file type code should be 33 instead of 34.");
    EXPECT_TRUE(run.originalChecked) << "an imported outline starts in its original orientation";
    // The published table's values of this rolled I: A 53.81 cm2, 8356 cm4 about the axis
    // parallel to the flanges (the form's Iz) and 603.8 cm4 about the web's (its Iy).
    EXPECT_NEAR(run.iArea, 53.81e-4, 0.002 * 53.81e-4);
    EXPECT_NEAR(run.iIz, 8356e-8, 0.002 * 8356e-8);
    EXPECT_NEAR(run.iIy, 603.8e-8, 0.002 * 603.8e-8);

    // The transformed section: A = b h + (n - 1) As, and Iz by the parallel-axis theorem
    // about the shifted centroid, each bar with its own pi d^4 / 64.
    const double b = 0.3, h = 0.5, as = pi * barDiameter * barDiameter / 4, extra = (barRatio - 1) * 3 * as;
    const double area = b * h + extra, ybar = extra * (barHeight - h / 2) / area;
    const double iz = b * h * h * h / 12 + b * h * ybar * ybar +
                      (barRatio - 1) * 3 * (as * (barHeight - h / 2 - ybar) * (barHeight - h / 2 - ybar) +
                                            pi * std::pow(barDiameter, 4) / 64);
    EXPECT_TRUE(run.barsSwitchShown);
    EXPECT_NEAR(run.barredArea, area, 1e-5 * area);
    EXPECT_NEAR(run.barredIz, iz, 1e-5 * iz);
    EXPECT_EQ(run.plainArea, "0.15");
    ASSERT_TRUE(run.exported);
    EXPECT_EQ(wholeFile(run.exportPath), wholeFile(run.barsPath)) << "exported as it was imported, bars and all";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left.size(), 4u) << "no temporary file left beside the export";
}

namespace {

// A drawn outline with a hole goes out through "Export" as the curve text file and comes
// back through "Import"; a file of more loops than a section keeps is refused with a notice.
struct RoundTripRun {
    bool helpShown = false, formHiddenUnderHelp = false, formBackAfterHelp = false;
    std::string helpText;
    bool shown = false, exported = false, reexported = false, imported = false, manyTyped = false;
    std::string drawnArea, afterManyArea, withoutHoleArea, importedArea, importedIz, drawnIz, offeredName;
    std::vector<std::string> manyNotices;
    std::string exportPath, againPath, manyPath, linePath;
    bool lineTyped = false;
    std::string afterLineArea;
    int32_t lineBoxes = -1;
};
RoundTripRun roundTripRun;
AnsweredMessageBoxes* roundTripBoxes;

bool roundTripExported() { return typist->typed() && std::filesystem::exists(roundTripRun.exportPath); }
bool roundTripReexported() { return typist->typed() && std::filesystem::exists(roundTripRun.againPath); }
bool typedOnly() { return typist->typed(); }
bool manyLoopsRefused() { return typist->typed() && !roundTripBoxes->boxes().empty(); }

void exportAndImportTheDrawing(WindowRef dialog, uint16_t number) {
    if (number == freeformImportHelpDialog) {
        roundTripRun.helpShown = true;
        roundTripRun.formHiddenUnderHelp = freeformPageDialog && !isWindowVisible(freeformPageDialog);
        roundTripRun.helpText = itemText(dialog, freeformHelpText);
        pumpFor(60);
        saveScreenshot(dialog, "freeform-import-help");
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number == sectionPropertiesDialog) {
        pumpFor(100);
        ASSERT_TRUE(pressDialogItem(dialog, sectionFreeformRadio));
        return;
    }
    if (number != freeformSectionDialog) return;
    RoundTripRun& run = roundTripRun;
    run.shown = true;
    CancelUnlessDone guard{dialog};
    pumpFor(150);
    ASSERT_TRUE(pressDialogItem(dialog, freeformHelpButton));
    run.formBackAfterHelp = isWindowVisible(dialog);
    ASSERT_TRUE(pressDialogItem(dialog, freeformRectangleTool));
    typePoint(dialog, 0, 0);
    typePoint(dialog, 0.4, 0.3);
    typePoint(dialog, 0.1, 0.1);
    typePoint(dialog, 0.2, 0.2);
    waitForText(dialog, freeformAreaValue, "0.11");
    run.drawnArea = itemText(dialog, freeformAreaValue);
    run.drawnIz = itemText(dialog, freeformInertiaZValue);
    {
        FileDialogTyping typing(run.exportPath);
        typist = &typing;
        ASSERT_TRUE(pressDialogItem(dialog, freeformExportButton));
        run.exported = pumpProgramUntil(roundTripExported, 10000);
        run.offeredName = typing.offeredName();
    }
    {
        AnsweredMessageBoxes boxes(answerOk);
        roundTripBoxes = &boxes;
        FileDialogTyping typing(run.manyPath);
        typist = &typing;
        ASSERT_TRUE(pressDialogItem(dialog, freeformImportButton));
        run.manyTyped = pumpProgramUntil(manyLoopsRefused, 10000);
        for (const RecordedBox& box : boxes.boxes()) run.manyNotices.push_back(box.text);
    }
    pumpFor(60);
    run.afterManyArea = itemText(dialog, freeformAreaValue);
    {
        // A lone line closes on itself into no area: the drawing stays.
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTyping typing(run.linePath);
        typist = &typing;
        ASSERT_TRUE(pressDialogItem(dialog, freeformImportButton));
        run.lineTyped = pumpProgramUntil(typedOnly, 10000);
        pumpFor(100);
        run.afterLineArea = itemText(dialog, freeformAreaValue);
        run.lineBoxes = (int32_t)boxes.boxes().size();
    }
    // The hole taken back, then the exported file brings it again.
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    waitForText(dialog, freeformAreaValue, "0.12");
    run.withoutHoleArea = itemText(dialog, freeformAreaValue);
    run.imported = importByDialog(dialog, run.exportPath);
    run.importedArea = itemText(dialog, freeformAreaValue);
    run.importedIz = itemText(dialog, freeformInertiaZValue);
    saveScreenshot(dialog, "freeform-outline-exported-and-imported");
    {
        FileDialogTyping typing(run.againPath);
        typist = &typing;
        ASSERT_TRUE(pressDialogItem(dialog, freeformExportButton));
        run.reexported = pumpProgramUntil(roundTripReexported, 10000);
    }
    AnsweredMessageBoxes boxes(answerOk);
    guard.done = true;
    clickDialogButton(getDialogItem(dialog, itemOk));
    pumpFor(100);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    if (isWindowVisible(dialog)) clickDialogButton(getDialogItem(dialog, itemCancel));
}

}  // namespace

// "?" explains the file; the drawing goes out and comes back; too many loops are refused.
TEST_F(SectionedCantilever, ADrawnOutlineWithAHoleGoesOutAndComesBackThroughTheCurveTextFile) {
    RoundTripRun& run = roundTripRun;
    run = RoundTripRun();
    const std::string folder = testSettingsFolder() + "/freeform-round-trip";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    run.exportPath = folder + "/outline.txt", run.againPath = folder + "/again.txt", run.manyPath = folder + "/many.txt";
    run.linePath = folder + "/line.txt";
    {
        FILE* file = fopen(run.linePath.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs("33\n2 1\n1 0 0 0\n2 1 0 0\n1 1 1 2\n", file);
        fclose(file);
    }
    {
        // 21 unit squares in a row, as the program's own curve export writes rectangles.
        TextCurves many;
        for (int k = 0; k <= freeformLoopLimit; ++k) {
            many.points.push_back({2.0 * k, 0, 0}), many.points.push_back({2.0 * k + 1, 1, 0});
            TextCurve c;
            c.code = textCurveRectangle, c.points = {2 * k, 2 * k + 1};
            many.curves.push_back(c);
        }
        FILE* file = fopen(run.manyPath.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(writeTextCurves(many, TextMeshLayout{}).c_str(), file);
        fclose(file);
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    setModalDialogObserver(exportAndImportTheDrawing);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(run.shown);
    // "?" shows how to prepare such a file, with the form out of the way until O.K.
    EXPECT_TRUE(run.helpShown);
    EXPECT_TRUE(run.formHiddenUnderHelp);
    EXPECT_TRUE(run.formBackAfterHelp);
    EXPECT_NE(run.helpText.find("closed curves in the plane z = 0"), std::string::npos) << run.helpText;
    EXPECT_EQ(run.drawnArea, "0.11") << "0.4 x 0.3 less 0.1 squared";
    ASSERT_TRUE(run.exported);
    EXPECT_EQ(run.offeredName, "untitled.txt");

    // The exported file is the exchange's curve text file: every point one of the typed
    // corners to the last bit, in the plane z = 0.
    const std::string text = wholeFile(run.exportPath);
    TextCurves curves;
    std::string refusal;
    ASSERT_TRUE(parseTextCurves(text.data(), text.size(), TextMeshLayout{}, curves, refusal)) << refusal;
    EXPECT_EQ(curves.points.size(), 8u);
    const std::vector<std::array<double, 3>> corners = {{0, 0, 0},     {0.4, 0, 0},   {0.4, 0.3, 0}, {0, 0.3, 0},
                                                        {0.1, 0.1, 0}, {0.2, 0.1, 0}, {0.2, 0.2, 0}, {0.1, 0.2, 0}};
    for (const auto& p : curves.points)
        EXPECT_NE(std::find(corners.begin(), corners.end(), p), corners.end()) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_FALSE(curves.curves.empty());

    EXPECT_TRUE(run.manyTyped);
    ASSERT_EQ(run.manyNotices.size(), 1u);
    EXPECT_EQ(run.manyNotices[0], "A frame section can have at most 20 loops. The drawing has more and is not valid.");
    EXPECT_EQ(run.afterManyArea, "0.11") << "the refused file leaves the drawing as it was";
    EXPECT_TRUE(run.lineTyped);
    EXPECT_EQ(run.afterLineArea, "0.11") << "curves that bound no area leave the drawing as it was";
    EXPECT_EQ(run.lineBoxes, 0);
    EXPECT_EQ(run.withoutHoleArea, "0.12");
    EXPECT_TRUE(run.imported);
    EXPECT_EQ(run.importedArea, "0.11");
    EXPECT_EQ(run.importedIz, run.drawnIz);
    ASSERT_TRUE(run.reexported);
    EXPECT_EQ(wholeFile(run.againPath), text) << "out again, the same bytes";

    // O.K.: the set's loops are the typed corners exactly, the outline counter-clockwise at
    // depth 0 and the hole clockwise at depth 1.
    ASSERT_EQ(set->sectionMode, sectionModeFreeform);
    ASSERT_EQ(set->outlineCount, 2);
    const auto* depth = static_cast<const uint8_t*>(set->outlineFlags);
    EXPECT_EQ(depth[0], 0);
    EXPECT_EQ(depth[1], 1);
    for (int16_t k = 0; k < 2; ++k) {
        ASSERT_EQ(set->outlineSizes[k], 4);
        const double* ring = freeformLoopPoints(set, k);
        double signedArea = 0;
        for (int16_t i = 0, j = 3; i < 4; j = i++) {
            const std::array<double, 3> p = {ring[2 * i], ring[2 * i + 1], 0};
            EXPECT_NE(std::find(corners.begin() + 4 * k, corners.begin() + 4 * k + 4, p), corners.begin() + 4 * k + 4)
                << "loop " << k << ": " << p[0] << " " << p[1];
            signedArea += 0.5 * (ring[2 * j] * ring[2 * i + 1] - ring[2 * i] * ring[2 * j + 1]);
        }
        EXPECT_NEAR(signedArea, k == 0 ? 0.12 : -0.01, 1e-15) << k;
    }
    EXPECT_NEAR(set->parameters.sectionArea[0], 0.11, 1e-15);
}

namespace {

// The freeform preview: a square with a square hole holding a smaller square island off
// its centre. The island is filled again (depth 2) and the hole around it white; "Rotate
// Left" turns the picture a quarter counter-clockwise; crossing loops leave the panel
// empty; folding narrows the form to 15 pixels beyond the toggle.
struct IslandRun {
    bool shown = false;
    std::string area;
    uint32_t island = 0, hole = 0, ring = 0, turnedIsland = 0, turnedHole = 0;
    int32_t filledWhenCrossing = -1, foldedWidth = 0, toggleRight = 0, openWidth = 0, panelRight = 0;
};
IslandRun islandRun;

bool isPreviewFill(uint32_t c) {
    return (c & 0xff) == sectionPreviewFillRed && ((c >> 8) & 0xff) == sectionPreviewFillGreen && (c >> 16) == sectionPreviewFillBlue;
}

uint32_t previewColourAt(const std::vector<uint32_t>& colours, int32_t width, const std::array<int32_t, 2>& pixel) {
    return colours[(size_t)(pixel[1] * width + pixel[0])];
}

void drawIsland(WindowRef dialog, uint16_t number) {
    if (number == sectionPropertiesDialog) {
        pumpFor(100);
        ASSERT_TRUE(pressDialogItem(dialog, sectionFreeformRadio));
        return;
    }
    if (number != freeformSectionDialog) return;
    IslandRun& run = islandRun;
    run.shown = true;
    CancelUnlessDone guard{dialog};
    pumpFor(150);
    ASSERT_TRUE(pressDialogItem(dialog, freeformRectangleTool));
    for (auto [a, b] : {std::pair{0.0, 0.6}, std::pair{0.1, 0.5}, std::pair{0.15, 0.25}}) {
        typePoint(dialog, a, a);
        typePoint(dialog, b, b);
    }
    waitForText(dialog, freeformAreaValue, "0.21");
    run.area = itemText(dialog, freeformAreaValue);
    // Where the island, the hole and the ring lie, and where a quarter turn about the
    // square's centre (0.3, 0.3) takes the island, (0.2, 0.2) -> (0.4, 0.2).
    std::array<int32_t, 2> island, hole, ring, turned;
    const double islandPoint[2] = {0.2, 0.2}, holePoint[2] = {0.4, 0.4}, ringPoint[2] = {0.05, 0.3}, turnedPoint[2] = {0.4, 0.2};
    ASSERT_TRUE(freeformPreviewPixel(islandPoint, &island[0], &island[1]));
    ASSERT_TRUE(freeformPreviewPixel(holePoint, &hole[0], &hole[1]));
    ASSERT_TRUE(freeformPreviewPixel(ringPoint, &ring[0], &ring[1]));
    ASSERT_TRUE(freeformPreviewPixel(turnedPoint, &turned[0], &turned[1]));
    int32_t width = 0;
    std::vector<uint32_t> colours = dialogItemColours(dialog, freeformPreviewPanel, "freeform-preview-island", &width);
    ASSERT_GT(width, 0);
    run.island = previewColourAt(colours, width, island);
    run.hole = previewColourAt(colours, width, hole);
    run.ring = previewColourAt(colours, width, ring);
    ASSERT_TRUE(pressDialogItem(dialog, 58));   // "Rotate Left"
    colours = dialogItemColours(dialog, freeformPreviewPanel, "freeform-preview-island-turned", &width);
    run.turnedIsland = previewColourAt(colours, width, turned);
    run.turnedHole = previewColourAt(colours, width, island);
    // A rectangle across the outline: nothing filled.
    ASSERT_TRUE(pressDialogItem(dialog, freeformRectangleTool));
    typePoint(dialog, 0.5, 0.5);
    typePoint(dialog, 0.8, 0.8);
    pumpFor(60);
    run.filledWhenCrossing =
        countColour(dialogItemColours(dialog, freeformPreviewPanel, "freeform-preview-not-valid"), isPreviewFill);
    ASSERT_TRUE(pressDialogItem(dialog, freeformUndoButton));
    PixelRect client, item;
    ASSERT_TRUE(pressDialogItem(dialog, freeformPreviewToggle));
    getClientRect(dialog, &client);
    getDialogItemClientRect(dialog, freeformPreviewToggle, &item);
    run.foldedWidth = client.right - client.left, run.toggleRight = item.right;
    saveScreenshot(dialog, "freeform-preview-folded");
    ASSERT_TRUE(pressDialogItem(dialog, freeformPreviewToggle));
    getClientRect(dialog, &client);
    getDialogItemClientRect(dialog, freeformPreviewPanel, &item);
    run.openWidth = client.right - client.left, run.panelRight = item.right;
    AnsweredMessageBoxes boxes(answerOk);
    guard.done = true;
    clickDialogButton(getDialogItem(dialog, itemOk));
    pumpFor(100);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    if (isWindowVisible(dialog)) clickDialogButton(getDialogItem(dialog, itemCancel));
}

}  // namespace

TEST_F(SectionedCantilever, TheFreeformPreviewFillsAnIslandInAHoleAndTurnsWithTheOrientation) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    islandRun = IslandRun();
    setModalDialogObserver(drawIsland);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    const IslandRun& run = islandRun;
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(run.area, "0.21") << "0.36 less 0.16 and the island's 0.01 again";
    EXPECT_TRUE(isPreviewFill(run.island)) << std::hex << run.island;
    EXPECT_EQ(run.hole, 0xffffffu) << std::hex << run.hole;
    EXPECT_TRUE(isPreviewFill(run.ring)) << std::hex << run.ring;
    EXPECT_TRUE(isPreviewFill(run.turnedIsland)) << "the island a quarter turn on";
    EXPECT_EQ(run.turnedHole, 0xffffffu) << "hole where the island was";
    EXPECT_EQ(run.filledWhenCrossing, 0);
    EXPECT_EQ(run.foldedWidth, run.toggleRight + 15);
    EXPECT_EQ(run.openWidth, run.panelRight + 15);
    // The set keeps its loops as drawn, with the turn beside them.
    ASSERT_EQ(set->outlineCount, 3);
    const auto* depth = static_cast<const uint8_t*>(set->outlineFlags);
    EXPECT_EQ(depth[0], 0);
    EXPECT_EQ(depth[1], 1);
    EXPECT_EQ(depth[2], 2);
    EXPECT_EQ(set->directionCode, 3);
    double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
    for (int16_t i = 0; i < set->outlineSizes[2]; ++i)
        for (int a = 0; a < 2; ++a)
            low[a] = std::min(low[a], freeformLoopPoints(set, 2)[2 * i + a]), high[a] = std::max(high[a], freeformLoopPoints(set, 2)[2 * i + a]);
    EXPECT_NEAR(low[0], 0.15, 1e-12) << "the island where it was drawn, not turned";
    EXPECT_NEAR(low[1], 0.15, 1e-12);
    EXPECT_NEAR(high[0], 0.25, 1e-12);
}

namespace {

// Bars placed in the shared editor over a drawn 0.3 x 0.5 rectangle: three 20 mm bars of
// ratio 8, 50 mm above its base, counted as the transformed section.
struct DrawnBarsRun {
    bool shown = false, editorShown = false, switchShown = false;
    double area = 0, inertiaZ = 0;
};
DrawnBarsRun drawnBarsRun;

void placeBarsInDrawnRectangle(WindowRef dialog, uint16_t number) {
    if (number == sectionPropertiesDialog) {
        pumpFor(100);
        ASSERT_TRUE(pressDialogItem(dialog, sectionFreeformRadio));
        return;
    }
    if (number == reinforcementEditorDialog) {
        drawnBarsRun.editorShown = true;
        CancelUnlessDone guard{dialog};
        pumpFor(100);
        addThreeBars(dialog);
        saveScreenshot(dialog, "freeform-bars-editor");
        guard.done = true;
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number != freeformSectionDialog) return;
    DrawnBarsRun& run = drawnBarsRun;
    run.shown = true;
    CancelUnlessDone guard{dialog};
    pumpFor(150);
    ASSERT_TRUE(pressDialogItem(dialog, freeformRectangleTool));
    typePoint(dialog, 0, 0);
    typePoint(dialog, 0.3, 0.5);
    waitForText(dialog, freeformAreaValue, "0.15");
    ASSERT_TRUE(pressDialogItem(dialog, freeformReinforcementEdit));
    pumpFor(100);
    run.switchShown = getButtonCheckState(getDialogItem(dialog, freeformReinforcementBox)) == 1;
    run.area = shownValue(dialog, freeformAreaValue);
    run.inertiaZ = shownValue(dialog, freeformInertiaZValue);
    saveScreenshot(dialog, "freeform-bars-placed");
    AnsweredMessageBoxes boxes(answerOk);
    guard.done = true;
    clickDialogButton(getDialogItem(dialog, itemOk));
    pumpFor(100);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    if (isWindowVisible(dialog)) clickDialogButton(getDialogItem(dialog, itemCancel));
}

}  // namespace

TEST_F(SectionedCantilever, BarsPlacedInADrawnSectionGiveTheTransformedSection) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    drawnBarsRun = DrawnBarsRun();
    setModalDialogObserver(placeBarsInDrawnRectangle);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    const DrawnBarsRun& run = drawnBarsRun;
    ASSERT_TRUE(run.shown);
    ASSERT_TRUE(run.editorShown);
    EXPECT_TRUE(run.switchShown);
    const double b = 0.3, h = 0.5, as = pi * barDiameter * barDiameter / 4, extra = (barRatio - 1) * 3 * as;
    const double area = b * h + extra, ybar = extra * (barHeight - h / 2) / area;
    const double iz = b * h * h * h / 12 + b * h * ybar * ybar +
                      (barRatio - 1) * 3 * (as * (barHeight - h / 2 - ybar) * (barHeight - h / 2 - ybar) +
                                            pi * std::pow(barDiameter, 4) / 64);
    EXPECT_NEAR(run.area, area, 1e-5 * area);
    EXPECT_NEAR(run.inertiaZ, iz, 1e-5 * iz);
    EXPECT_NEAR(set->parameters.sectionArea[0], area, 1e-10 * area);
    EXPECT_NEAR(set->parameters.inertiaZ[0], iz, 1e-10 * iz);
    ASSERT_EQ(set->sectionPartCount, 3);
    EXPECT_EQ(set->sectionPartsSwitch, 1);
    const auto* stored = static_cast<const ReinforcementBar*>(set->sectionParts);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(stored[k].centre[1], barHeight - h / 2, 1e-12) << "about the bare centroid";
        EXPECT_NEAR(stored[k].centre[0], -0.1 + 0.1 * k, 1e-12);
    }
}

namespace {

// The display axes of the bar editor dragged from the lower left corner of a 0.3 x 0.5
// rectangle to near its lower right corner: the origin lands on that corner and
// "Corners" is checked.
struct AxesRun {
    bool editorShown = false, cornersChecked = false;
    double before[2] = {1, 1}, after[2] = {1, 1};
};
AxesRun axesRun;

void dragEditorAxes(WindowRef dialog, uint16_t number) {
    if (number == reinforcementEditorDialog) {
        AxesRun& run = axesRun;
        run.editorShown = true;
        CancelUnlessDone guard{dialog};
        pumpFor(100);
        ASSERT_TRUE(reinforcementDisplayOrigin(run.before));
        int32_t x0, y0, x1, y1;
        const double corner[2] = {0.14, -0.24};   // near the lower right corner, about the centroid
        ASSERT_TRUE(reinforcementPlotPixel(run.before, &x0, &y0));
        ASSERT_TRUE(reinforcementPlotPixel(corner, &x1, &y1));
        // Grabbed on the y axis, half-way up the rectangle.
        const int32_t grabY = y0 - 60;
        WindowRef plot = getDialogItem(dialog, barPlotItem);
        ASSERT_TRUE(simulateMousePress(plot, x0, grabY));
        pumpFor(40);
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(simulateMouseMove(plot, x0 + (x1 - x0) * step / 4, grabY + (y1 - y0) * step / 4, simulatedLeft));
            pumpFor(30);
        }
        ASSERT_TRUE(simulateMouseRelease(plot, x1, grabY + (y1 - y0)));
        pumpFor(60);
        ASSERT_TRUE(reinforcementDisplayOrigin(run.after));
        run.cornersChecked = getButtonCheckState(getDialogItem(dialog, barOriginCorners)) == 1;
        saveScreenshot(dialog, "reinforcement-axes-dragged");
        return;   // the guard cancels
    }
    if (number != sectionPropertiesDialog) return;
    CancelUnlessDone guard{dialog};
    pumpFor(100);
    for (auto [item, text] : {std::pair{(int16_t)sectionFirstDimension, "0.3"}, std::pair{(int16_t)(sectionFirstDimension + 1), "0.5"}}) {
        ASSERT_TRUE(replaceDialogFieldText(dialog, item, text));
        waitForText(dialog, item, text);
    }
    waitForText(dialog, sectionAreaValue, "0.15");
    ASSERT_TRUE(pressDialogItem(dialog, sectionReinforcementEdit));
    pumpFor(100);
}

}  // namespace

TEST_F(SectionedCantilever, TheBarEditorsAxesDraggedToACornerMoveTheOriginThere) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    axesRun = AxesRun();
    setModalDialogObserver(dragEditorAxes);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    const AxesRun& run = axesRun;
    ASSERT_TRUE(run.editorShown);
    EXPECT_NEAR(run.before[0], -0.15, 1e-12) << "left bottom to start with";
    EXPECT_NEAR(run.before[1], -0.25, 1e-12);
    EXPECT_NEAR(run.after[0], 0.15, 1e-12) << "the lower right corner";
    EXPECT_NEAR(run.after[1], -0.25, 1e-12);
    EXPECT_TRUE(run.cornersChecked);
}

namespace {

// A table of one 0.3 x 0.5 rectangle (its labels name the shape) and one of a row whose
// labels name none.
SectionTable readTableText(const char* text) {
    SectionTable table;
    FILE* file = tmpfile();
    if (!file) return table;
    fputs(text, file);
    rewind(file);
    EXPECT_TRUE(parseSectionTable(file, &table));
    fclose(file);
    return table;
}
const char rectangleTable[] = "None m kN\n2 B H\n3 A IZ IY\n1\nR 0.3 0.5 0.15 0.003125 0.001125\n";

ReinforcementList threeLibraryBars(double n) {
    ReinforcementList list;
    for (double z : {-0.1, 0.0, 0.1}) appendReinforcement(&list, ReinforcementBar{barCircle, {0.02, 0.0}, n, {z, -0.2}});
    list.enabled = 1;
    return list;
}

}  // namespace

// A catalogue rectangle with three 20 mm bars 50 mm above its base: A = b h + (n - 1) As
// and Iz, Iy by parallel axes about the moved centroid; turned left the axes change
// places; n = 1, the switch off, or a row of no known shape keep the row's own constants.
TEST(StandardSectionBars, TheRowsConstantsCountTheBarsByTheParallelAxisTheorem) {
    const SectionTable keptTable = sectionLibrary.table;
    sectionLibrary.table = readTableText(rectangleTable);
    const double b = 0.3, h = 0.5, D = 0.02, bar = pi * D * D / 4, own = pi * std::pow(D, 4) / 64;
    for (double n : {8.0, 1.0}) {
        SCOPED_TRACE(n);
        ReinforcementList list = threeLibraryBars(n);
        const double As = 3 * bar, A = b * h + (n - 1) * As, ybar = (n - 1) * As * -0.2 / A;
        const double Iz = b * h * h * h / 12 + b * h * ybar * ybar + (n - 1) * (As * (-0.2 - ybar) * (-0.2 - ybar) + 3 * own);
        const double Iy = h * b * b * b / 12 + (n - 1) * (bar * 2 * 0.01 + 3 * own);
        double values[libraryConstantCount];
        bool present[libraryConstantCount];
        orientedLibraryConstantsWithBars(0, 0, list, values, present);
        EXPECT_NEAR(values[libraryArea], A, 1e-10 * A);
        EXPECT_NEAR(values[libraryInertiaZ], Iz, 1e-10 * Iz);
        EXPECT_NEAR(values[libraryInertiaY], Iy, 1e-10 * Iy);
        orientedLibraryConstantsWithBars(0, 3, list, values, present);   // "Rotate Left"
        EXPECT_NEAR(values[libraryInertiaZ], Iy, 1e-10 * Iy);
        EXPECT_NEAR(values[libraryInertiaY], Iz, 1e-10 * Iz);
        list.enabled = 0;
        orientedLibraryConstantsWithBars(0, 0, list, values, present);
        EXPECT_EQ(values[libraryArea], 0.15);
        EXPECT_EQ(values[libraryInertiaZ], 0.003125);
        clearReinforcements(&list);
    }
    sectionLibrary.table = readTableText("None m kN\n2 P Q\n3 A IZ IY\n1\nX 0.3 0.5 0.15 0.003125 0.001125\n");
    ReinforcementList list = threeLibraryBars(8.0);
    double values[libraryConstantCount];
    bool present[libraryConstantCount];
    orientedLibraryConstantsWithBars(0, 0, list, values, present);
    EXPECT_EQ(values[libraryArea], 0.15) << "no outline to hold the bars";
    clearReinforcements(&list);
    sectionLibrary.table = keptTable;
}

namespace {

// The standard form's "Reinforcement" switch on a catalogue rectangle opens the bar
// editor; three bars typed and added there count in the form's area and in the set.
struct StandardBarsRun {
    bool standardShown = false, editorShown = false, switchOn = false, editDisabledBefore = true;
    int32_t barsPlaced = 0;
    std::string areaBefore, areaAfter;
};
StandardBarsRun standardBarsRun;
std::string barLibraryStart;

void placeBarsInStandardRectangle(WindowRef dialog, uint16_t number) {
    StandardBarsRun& run = standardBarsRun;
    if (number == reinforcementEditorDialog) {
        run.editorShown = true;
        CancelUnlessDone guard{dialog};
        pumpFor(100);
        addThreeBars(dialog);
        run.barsPlaced = barsInEditor();
        saveScreenshot(dialog, "standard-section-bar-editor");
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number == sectionPropertiesDialog) {
        pumpFor(100);
        snprintf(startFolderPath, sizeof startFolderPath, "%s", barLibraryStart.c_str());
        ASSERT_TRUE(pressDialogItem(dialog, sectionStandardRadio));
        return;
    }
    if (number != standardSectionDialog) return;
    CancelUnlessDone guard{dialog};
    run.standardShown = true;
    pumpFor(100);
    run.editDisabledBefore = !isWindowEnabled(getDialogItem(dialog, standardReinforcementEdit));
    run.areaBefore = itemText(dialog, standardAreaValue);
    ASSERT_TRUE(pressDialogItem(dialog, standardReinforcementBox));
    pumpUntil([] { return itemText(standardPageDialog, standardAreaValue) != standardBarsRun.areaBefore; }, 3000);
    run.areaAfter = itemText(dialog, standardAreaValue);
    run.switchOn = getButtonCheckState(getDialogItem(dialog, standardReinforcementBox)) == 1;
    saveScreenshot(dialog, "standard-section-with-bars");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

}  // namespace

TEST_F(SectionedCantilever, BarsPlacedInAStandardSectionGiveTheTransformedSection) {
    barLibraryStart = testSettingsFolder() + "/bar-library-start";
    const std::string folder = barLibraryStart + "/SectionLibBars";
    std::filesystem::create_directories(folder);
    FILE* file = fopen((folder + "/Blocks.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs(rectangleTable, file);
    fclose(file);
    char keptStart[sizeof startFolderPath];
    snprintf(keptStart, sizeof keptStart, "%s", startFolderPath);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    standardBarsRun = StandardBarsRun();
    barRun = BarRun();
    setModalDialogObserver(placeBarsInStandardRectangle);
    ASSERT_TRUE(clickDialogItem(window, 14));
    pumpFor(200);
    setModalDialogObserver(nullptr);
    snprintf(startFolderPath, sizeof startFolderPath, "%s", keptStart);
    const StandardBarsRun& run = standardBarsRun;
    ASSERT_TRUE(run.standardShown);
    EXPECT_FALSE(run.editDisabledBefore) << "the row names a rectangle";
    ASSERT_TRUE(run.editorShown);
    EXPECT_EQ(run.barsPlaced, 3);
    EXPECT_TRUE(run.switchOn);
    EXPECT_TRUE(barRun.notices.empty());
    const double b = 0.3, h = 0.5, D = 0.02, as = pi * D * D / 4, n = 8.0, extra = (n - 1) * 3 * as;
    const double area = b * h + extra, ybar = extra * -0.2 / area;
    const double iz = b * h * h * h / 12 + b * h * ybar * ybar +
                      (n - 1) * 3 * (as * (-0.2 - ybar) * (-0.2 - ybar) + pi * std::pow(D, 4) / 64);
    EXPECT_EQ(run.areaBefore, "0.15");
    EXPECT_NEAR(std::stod(run.areaAfter), area, 1e-5 * area);
    ASSERT_EQ(set->sectionMode, sectionModeStandard);
    EXPECT_NEAR(set->parameters.sectionArea[0], area, 1e-10 * area);
    EXPECT_NEAR(set->parameters.inertiaZ[0], iz, 1e-10 * iz);
    ASSERT_EQ(set->sectionPartCount, 3);
    EXPECT_EQ(set->sectionPartsSwitch, 1);
    const auto* stored = static_cast<const ReinforcementBar*>(set->sectionParts);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(stored[k].centre[0], -0.1 + 0.1 * k, 1e-12);
        EXPECT_NEAR(stored[k].centre[1], -0.2, 1e-12) << "about the bare centroid";
    }
}
