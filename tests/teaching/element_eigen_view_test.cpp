// The "Eigen Modes" panel over the picked elements, as the user reaches it: teaching item 4,
// Edit > Select All, the pictures of the square's eight modes where the test projects
// them, the zero-only switch, the summary and the listing, the number-of-modes dialog of a
// large patch answered by the test, the text listing's layout.
#include "tests/analysis/solved_model_fixture.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/x11_windows.h"
#include "tests/support/picture_check.h"

#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "teaching/picked_element_modes.h"
#include "teaching/element_eigen_view.h"
#include "teaching/eigen_arrows.h"
#include "model/analysis_kind.h"
#include "attributes/records/integration_scheme.h"
#include "teaching/eigen_colouring.h"
#include "graphics/rendering/contour_rendering.h"
#include "platform/input_simulation.h"
#include "teaching/system_equations_views.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Works the panel by menu, button, list, key and mouse, then compares the state in eigenView and
// elementEigenSolution() with values worked out here, and often the pixels on screen as well. The
// usual path is to build a small model, open it in the view, open the panel, select the elements,
// and read the solution after that. Simulated input takes effect when the message loop runs, so an
// action is followed by pumping until the expected state appears. Lambdas given to
// pumpProgramUntil capture nothing, so values they need from a test are held in statics. The
// listing layout at the end is tested without a window.
bool panelIsBlueNear(const double at[2], int attempts = 60) {
    // The first look is immediate and later ones follow a pump, so a picture still being drawn
    // gets time to appear. A caller that expects no blue passes 1, or it would sit through the
    // whole wait.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) pumpFor(50);
        DcRef dc = getWindowDc(elementEigenView);
        bool found = false;
        // A position is a fraction of a pixel and the cast cuts it off, so the eight neighbours
        // are searched too.
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                // The packed colour holds red in its lowest byte, then green, then blue. Strong
                // blue with weak red and green keeps white and grey pixels from counting.
                ColorRef c = getPixelColor(dc, (int32_t)at[0] + dx, (int32_t)at[1] + dy);
                int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
                found = b > 160 && r < 100 && g < 100;
            }
        releaseDc(dc);
        if (found) return true;
    }
    return false;
}

class EigenModesPanel : public InRunningFrame<SolvedModel> {
protected:
    // This runs after a failed assertion too, so the next test does not inherit an open panel, a
    // dialog observer or the changed integration scheme. The panel is closed first, while the
    // frame it belongs to still exists.
    void TearDown() override {
        if (elementEigenView) closeElementEigenView(0);
        setModalDialogObserver(nullptr);
        setDefaultIntegrationScheme();
        InRunningFrame<SolvedModel>::TearDown();
    }
    // The entry index counts from 0, so 3 is the fourth item. A failed assertion in a helper like
    // this one leaves the helper alone; the calling test runs on and has to check the state it
    // needs.
    static void openFromTeachingMenu() {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuFemSimulation), 3));   // item 4
        ASSERT_TRUE(pumpProgramUntil([] { return elementEigenView != nullptr; }, 3000));
    }
    // Waits a fixed time instead of for a result, because the outcome differs between tests: a
    // solution at once, or a dialog first. Callers check the status themselves.
    static void selectAll() {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
        pumpFor(200);
    }
    // The rectangle is the control's own client area, so the point is relative to the control: 7
    // pixels from its left end and half way down. A missing control gives false, which the callers
    // assert on.
    static bool clickItem(int16_t item) {
        WindowRef control = getDialogItem(elementEigenView, item);
        if (!control) return false;
        PixelRect r;
        getClientRect(control, &r);
        bool done = simulateClick(control, r.left + 7, (r.top + r.bottom) / 2);
        pumpFor(200);
        return done;
    }
};

TEST_F(EigenModesPanel, TheSquaresModesArePicturedWhereTheyMove) {
    useKind(elementPlaneStress);
    const double a = 2.0;
    PropertySet* set = material(elementPlaneStress, 200.0, 0.3, 0.5);
    // The corners run counter-clockwise, so n[2] is the one at (a, a). Equation 2k is corner k's x
    // translation and 2k + 1 its y translation, as nothing is held.
    std::vector<Node*> n = {node(0, 0), node(a, 0), node(a, a), node(0, a)};
    surfaceOf({elementOf(n, set, 2)});
    openSavedModelInView();
    openFromTeachingMenu();
    char title[64] = {};
    getWindowTitle(elementEigenView, title, sizeof title);
    EXPECT_STREQ(title, "Eigen Modes");
    EXPECT_EQ(toolState[wordCurrentCommand], eigenCommand);
    // Nothing picked yet: the panel says so.
    EXPECT_EQ(elementEigenSolution().status, eigenNothingSelected);
    saveScreenshot(elementEigenView, "eigen-modes-nothing-picked");

    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    // Four nodes with two translations each, none of them supported, give eight equations and as
    // many modes.
    ASSERT_EQ(eigenView.modeCount, 8);
    // Four notches of the drawing scale down, that the grid fits the panel.
    WindowRef drawing = getDialogItem(elementEigenView, eigenDrawingScaleBar);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(getTrackbarPosition(drawing), 6000);
    // Setting the slider and telling the panel are two steps: the scroll message carries the
    // slider's handle and makes the panel take up the new position.
    setTrackbarPosition(drawing, 2000);
    sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)drawing);
    pumpFor(100);
    // A notch is 1000 slider units and halves the scale. From 6000, which is scale 1, down to 2000
    // is four notches: 1/2 to the fourth is 0.0625.
    EXPECT_NEAR(eigenView.drawingScale, 0.0625, 1e-9);
    // sqrt(8) + 1 columns, whole: 3 by 3 cells of the diagonal's picture size.
    EXPECT_EQ(eigenView.columnCount, 3);
    EXPECT_EQ(eigenView.rowCount, 3);
    const double s = ViewState.mainScale * eigenView.drawingScale, diagonal = a * std::sqrt(2.0);
    // The cell is 1.2 diagonals plus 40 pixels, cut to a whole number and at least 100. A diagonal
    // of 60 pixels gives 112; one of 40 gives 88, so the cell is 100.
    const int32_t picture = std::max<int32_t>((int32_t)(diagonal * s * 1.2 + 40.0), 100);
    EXPECT_EQ(eigenView.cellWidth, picture);
    EXPECT_EQ(eigenView.cellHeight, picture);
    saveScreenshot(elementEigenView, "eigen-modes-square");

    // Mode 4 (the first bending mode), corner 2: the cell's middle, 10 pixels up, is the
    // square's centre, the mode's largest translation drawn at 8 % of the diagonal.
    const ElementEigenSolution& E = elementEigenSolution();
    // Modes count from 0, so 3 is mode 4. With three columns it falls in column 3 % 3 = 0 and row
    // 3 / 3 = 1, the first cell of the second row.
    const int16_t mode = 3;
    // A copy, because the "-1" button further down changes the solution's own vectors and the test
    // still needs the old ones. It is static so that the wait's lambda can read it.
    static std::vector<double> phi;
    phi = E.modeVectors[mode];
    double largest = 0.0;
    for (int k = 0; k < 4; ++k) largest = std::max(largest, std::hypot(phi[2 * k], phi[2 * k + 1]));
    // The factor scales the mode so that its largest corner translation becomes 0.08 of the
    // diagonal. Eigenvectors have no natural size, so the drawn size has to come from such a rule.
    const double m = 0.08 * diagonal / largest;
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    const double cx = area.left + (mode % 3) * picture + picture / 2, cy = area.top + (mode / 3) * picture + picture / 2 - 10;
    for (int corner = 0; corner < 4; ++corner) {
        for (double phase : {1.0, -1.0}) {
            // The corner's place is taken from the square's centre, which the picture puts in the
            // middle of its cell, and the scaled translation is added with the sign of the phase.
            double d[3] = {n[corner]->coordinates[0] - a / 2 + phase * m * phi[2 * corner],
                           n[corner]->coordinates[1] - a / 2 + phase * m * phi[2 * corner + 1], 0.0};
            double expected[2] = {cx, cy};
            for (int k = 0; k < 3; ++k) {
                expected[0] += s * d[k] * ViewState.orientation[k][0];
                // Screen y grows downward while the view's second axis points up, hence the
                // subtraction here and the addition for x.
                expected[1] -= s * d[k] * ViewState.orientation[k][1];
            }
            double drawn[2];
            ASSERT_TRUE(eigenModeNodePosition(mode, mode, n[corner], phase, drawn));
            EXPECT_NEAR(drawn[0], expected[0], 1.0) << corner << " " << phase;
            EXPECT_NEAR(drawn[1], expected[1], 1.0) << corner << " " << phase;
            // Both phases are checked by calculation, but on screen a mode that is not animated
            // stands at phase 1, so blue is looked for there alone.
            if (phase > 0) {
                EXPECT_TRUE(panelIsBlueNear(drawn)) << "corner " << corner;
            }
        }
    }

    // Reversed by the "-1" button, mode 4 at phase 1 is the mirror picture, drawn where
    // the original's phase -1 lies.
    ASSERT_TRUE(clickItem(eigenReverseButton));
    // Changing a sign does not round, so an exact comparison is enough to see that the reversal
    // has happened.
    ASSERT_TRUE(pumpProgramUntil([] { return elementEigenSolution().modeVectors[3][2] == -phi[2]; }, 3000));
    for (int corner = 0; corner < 4; ++corner) {
        // The original vectors are subtracted, which is the original picture at phase -1. Reading
        // the reversed solution instead would check the panel against itself.
        double d[3] = {n[corner]->coordinates[0] - a / 2 - m * phi[2 * corner],
                       n[corner]->coordinates[1] - a / 2 - m * phi[2 * corner + 1], 0.0};
        double expected[2] = {cx, cy};
        for (int k = 0; k < 3; ++k) {
            expected[0] += s * d[k] * ViewState.orientation[k][0];
            expected[1] -= s * d[k] * ViewState.orientation[k][1];
        }
        EXPECT_TRUE(panelIsBlueNear(expected)) << "mirrored corner " << corner;
    }
    saveScreenshot(elementEigenView, "eigen-modes-square-mirrored");
    // A second click turns the vectors back, so the rest of the test has the original modes.
    ASSERT_TRUE(clickItem(eigenReverseButton));

    // "Zero eigenvalues only": the three rigid-body pictures stay, five cells are empty.
    ASSERT_TRUE(clickItem(eigenZeroOnlyBox));
    ASSERT_TRUE(eigenView.zeroEigenvaluesOnly);
    int drawnCells = 0;
    // Adding the yes-or-no answers counts the drawn cells. Free in its plane, the square has two
    // translations and one rotation without strain, so three of the eight remain.
    for (int16_t k = 0; k < 8; ++k) drawnCells += isEigenModeCellDrawn(k);
    EXPECT_EQ(drawnCells, 3);
    double corner2[2];
    // The position is still answered for a mode whose cell is left empty, and that makes it
    // possible to look where the corner would have been.
    ASSERT_TRUE(eigenModeNodePosition(mode, mode, n[2], 1.0, corner2));
    pumpFor(200);
    // One look, after the pump above has given the panel time to redraw; absence cannot be waited
    // for the way presence can.
    EXPECT_FALSE(panelIsBlueNear(corner2, 1));
    saveScreenshot(elementEigenView, "eigen-modes-zero-only");
    ASSERT_TRUE(clickItem(eigenZeroOnlyBox));

    ASSERT_TRUE(clickItem(eigenSummaryRadio));
    EXPECT_EQ(eigenView.renderMethod, eigenSummary);
    saveScreenshot(elementEigenView, "eigen-modes-summary");
    ASSERT_TRUE(clickItem(eigenTextRadio));
    EXPECT_EQ(eigenView.renderMethod, eigenTextListing);
    saveScreenshot(elementEigenView, "eigen-modes-listing");

    // Closed from its title bar: the command ends and the solution is released.
    X11TopWindow top = findTopWindowByTitle("Eigen Modes", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpProgramUntil([] { return elementEigenView == nullptr; }, 3000));
    // The equation count falling to 0 is how the release shows; references into the old solution
    // must not be used after this point.
    EXPECT_EQ(elementEigenSolution().equationCount, 0);
}

// The screen colour of a panel pixel.
uint32_t panelPixel(int32_t x, int32_t y) {
    DcRef dc = getWindowDc(elementEigenView);
    ColorRef c = getPixelColor(dc, x, y);
    releaseDc(dc);
    return c;
}

// Allows 8 steps in each channel, as a screen may round colours. rgb is in the order red, green,
// blue, and the packed colour is taken apart from its lowest byte up to match.
bool colourNear(uint32_t c, const uint8_t rgb[3]) {
    int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
    return std::abs(r - rgb[0]) <= 8 && std::abs(g - rgb[1]) <= 8 && std::abs(b - rgb[2]) <= 8;
}

// Adds the one-square model to the panel fixture. openSquare has to run first: the other helpers
// read the node list it fills or the solution it leaves.
class EigenModePictures : public EigenModesPanel {
protected:
    std::vector<Node*> n;
    // The 2 x 2 square of the panel test, its eight modes shown small.
    void openSquare() {
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, 200.0, 0.3, 0.5);
        n = {node(0, 0), node(2, 0), node(2, 2), node(0, 2)};
        surfaceOf({elementOf(n, set, 2)});
        openSavedModelInView();
        openFromTeachingMenu();
        selectAll();
        ASSERT_EQ(elementEigenSolution().status, eigenSolved);
        ASSERT_EQ(eigenView.modeCount, 8);
        WindowRef drawing = getDialogItem(elementEigenView, eigenDrawingScaleBar);
        setTrackbarPosition(drawing, 2000);
        sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)drawing);
        pumpFor(100);
    }
    // The strains of a mode of the square from its corner values, exact for a linear field.
    static void modeStrains(int16_t mode, double* ex, double* ey, double* gxy, bool* linear) {
        // The entries run u0, v0, u1, v1 and so on round the square of side 2, so differences
        // along an edge are divided by 2: u = 0.01 x gives p[2] = 0.02 and ex = 0.01. linear tells
        // whether the xy terms of u and v vanish; with such a term the strain varies over the
        // square and the three numbers do not describe it.
        const std::vector<double>& p = elementEigenSolution().modeVectors[mode];
        *ex = (p[2] - p[0]) / 2, *ey = (p[7] - p[1]) / 2, *gxy = (p[6] - p[0]) / 2 + (p[3] - p[1]) / 2;
        *linear = std::fabs(p[0] + p[4] - p[2] - p[6]) < 1e-12 && std::fabs(p[1] + p[5] - p[3] - p[7]) < 1e-12;
    }
    // The drawn centre of the square in the k-th picture at phase 1.
    void centreOf(int16_t shown, double at[2]) {
        // The picture is a parallel projection, so the mean of the four projected corners is the
        // projection of their mean.
        at[0] = at[1] = 0.0;
        for (Node* corner : n) {
            double p[2];
            ASSERT_TRUE(eigenModeNodePosition(shown, shown, corner, 1.0, p));
            at[0] += p[0] / 4, at[1] += p[1] / 4;
        }
    }
};

TEST_F(EigenModePictures, APureShearModeShowsPrincipalStrainsOfHalfItsShear) {
    openSquare();
    // Choosing a field from the list is enough to switch the panel to contour pictures; no radio
    // button is pressed.
    ASSERT_TRUE(chooseComboEntryByKeys(elementEigenView, eigenFieldCombo, "Principal Strain 1"));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenContour; }, 3000));
    EXPECT_EQ(eigenView.modeFieldCode, modePrincipal1);
    // Modes 6 and 7 are the pair Et/(1+nu): shears without change of area.
    const double Et = 200.0 * 0.5;
    // Indices 5 and 6 are modes 6 and 7. Their eigenvalue is 100 / 1.3, about 76.9. The two share
    // it, so any mix of them is a valid pair; the strains are therefore read from the solution and
    // not assumed.
    for (int16_t mode : {5, 6}) {
        SCOPED_TRACE(mode);
        EXPECT_NEAR(elementEigenSolution().eigenvalues[mode], Et / 1.3, 1e-9 * Et);
        double ex, ey, g;
        bool linear;
        modeStrains(mode, &ex, &ey, &g, &linear);
        // Comes before the comparisons because the closed form below holds for one constant strain
        // over the square.
        ASSERT_TRUE(linear);
        EXPECT_NEAR(ex + ey, 0.0, 1e-12);
        // In its principal axes the shear is g' = 2 sqrt(((ex - ey) / 2)^2 + (g / 2)^2).
        const double shear = 2 * std::sqrt(std::pow((ex - ey) / 2, 2) + std::pow(g / 2, 2));
        double low, high;
        ASSERT_TRUE(eigenModeFieldValues(mode, modePrincipal1, &low, &high));
        // The lowest and highest values over the element are both half the shear, which shows the
        // field is uniform as well as right.
        EXPECT_NEAR(low, shear / 2, 1e-12);
        EXPECT_NEAR(high, shear / 2, 1e-12);
        ASSERT_TRUE(eigenModeFieldValues(mode, modePrincipal2, &low, &high));
        EXPECT_NEAR(high, -shear / 2, 1e-12);
    }
    // The uniform field takes the colour a quarter of the ramp above the middle.
    double at[2];
    centreOf(5, at);
    PixelRect cell = eigenModeCell(5);
    // Pixel codes are addressed from the cell's own top left corner, so its position is taken off.
    // The 21 colours start at code 61 and the middle one is 71; a uniform positive field sits five
    // above it, at 76.
    EXPECT_EQ(eigenFieldPixelCode(5, (int32_t)at[0] - cell.left, (int32_t)at[1] - cell.top), 76);
    uint8_t above[3], below[3];
    // The band number is the pixel code less 60: 76 gives band 16, 66 gives band 6, and the middle
    // code 71 gives 11.
    contourBandColour(16, 22, above);
    contourBandColour(6, 22, below);
    EXPECT_TRUE(pumpProgramUntil([] { return true; }, 10));
    EXPECT_TRUE(colourNear(panelPixel((int32_t)at[0], (int32_t)at[1]), above));
    saveScreenshot(elementEigenView, "eigen-modes-principal-strain-1");
    // Principal strain 2 is the same shear's negative side: below the middle.
    ASSERT_TRUE(chooseComboEntryByKeys(elementEigenView, eigenFieldCombo, "Principal Strain 2"));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.modeFieldCode == modePrincipal2; }, 3000));
    pumpFor(100);
    // The same point serves again, since changing the field recolours the picture without moving
    // it. Five below the middle is 71 - 5 = 66.
    EXPECT_EQ(eigenFieldPixelCode(5, (int32_t)at[0] - cell.left, (int32_t)at[1] - cell.top), 66);
    EXPECT_TRUE(colourNear(panelPixel((int32_t)at[0], (int32_t)at[1]), below));
    saveScreenshot(elementEigenView, "eigen-modes-principal-strain-2");
    // Shading: every element pixel in the middle colour.
    ASSERT_TRUE(clickItem(eigenShadingRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenShading; }, 3000));
    pumpFor(100);
    EXPECT_EQ(eigenFieldPixelCode(5, (int32_t)at[0] - cell.left, (int32_t)at[1] - cell.top), 71);
    saveScreenshot(elementEigenView, "eigen-modes-shading");
}

TEST_F(EigenModePictures, VectorPicturesDrawAnArrowAtEachGridPoint) {
    openSquare();
    ASSERT_TRUE(clickItem(eigenVectorRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenVector; }, 3000));
    // Mode 1 is the translation along x: 36 arrows, all level, centred on their points.
    std::vector<ModeArrowStrokes> arrows = collectModeArrows(0, 1.0);
    // A quadrilateral carries six by six grid points. A uniform translation has a vector at each
    // of them, so none is left out.
    ASSERT_EQ(arrows.size(), 36u);
    for (const ModeArrowStrokes& a : arrows) {
        EXPECT_NEAR(a.shaft[0][1], a.shaft[1][1], 1e-9);
        // Eight modes: a half length of 8 x 7 pixels.
        EXPECT_NEAR(std::fabs(a.shaft[0][0] - a.shaft[1][0]), 112.0, 1e-9);
    }
    // Drawn black: a point of an arrow at the cell's edge, away from the blue outline.
    PixelRect cell = eigenModeCell(0);
    const ModeArrowStrokes& a = arrows[0];
    // The arrows are 112 pixels long and may reach past the cell's left side. The tested x is
    // therefore held at least 2 pixels inside the cell, where the shaft is still drawn.
    int32_t x = (int32_t)std::max(a.shaft[1][0], (double)cell.left + 2), y = (int32_t)a.shaft[0][1];
    bool dark = false;
    for (int attempt = 0; attempt < 40 && !dark; ++attempt) {
        pumpFor(25);
        // The shaft is a thin line at a rounded height, so the rows above and below it count too.
        for (int dy = -1; dy <= 1 && !dark; ++dy) dark = isDarkColour(panelPixel(x, y + dy));
    }
    EXPECT_TRUE(dark);
    saveScreenshot(elementEigenView, "eigen-modes-vector-square");
}

// Three free nodes give six modes. A triangle's grid narrows from six points to one, 6 + 5 + 4 + 3
// + 2 + 1 = 21, and the opposite phase turns the arrows without changing their number.
TEST_F(EigenModesPanel, ATriangleHasTwentyOneArrows) {
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 200.0, 0.3, 0.5);
    surfaceOf({elementOf({node(0, 0), node(2, 0), node(0, 2)}, set, 2)});
    openSavedModelInView();
    openFromTeachingMenu();
    selectAll();
    ASSERT_EQ(eigenView.modeCount, 6);
    ASSERT_TRUE(clickItem(eigenVectorRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenVector; }, 3000));
    EXPECT_EQ(collectModeArrows(0, 1.0).size(), 21u);
    EXPECT_EQ(collectModeArrows(1, -1.0).size(), 21u);
    saveScreenshot(elementEigenView, "eigen-modes-vector-triangle");
}

TEST_F(EigenModePictures, TheMouseAnimatesMovesTurnsAndSpreadsThePictures) {
    openSquare();
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    // A click on the fourth picture without moving animates that mode; the timer swings it.
    PixelRect cell = eigenModeCell(3);
    int32_t x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
    // A press and release on one spot is what separates choosing a mode from dragging the grid;
    // the two gestures share the left button.
    ASSERT_TRUE(simulateClick(elementEigenView, x, y));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == 3; }, 3000));
    // The counter is first awaited above 3 and then below -3, so the test sees the swing pass
    // through both signs and not just start.
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.animationCounter >= 3; }, 5000));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.animationCounter <= -3; }, 8000));
    // No messages are handled between the wait and this line, so the counter is still negative.
    // The neighbouring mode stays at phase 1: one picture swings at a time.
    EXPECT_LT(eigenModePhase(3), 0.0);
    EXPECT_EQ(eigenModePhase(2), 1.0);
    saveScreenshot(elementEigenView, "eigen-modes-animated");

    // A drag moves the grid by the pointer's movement and selects nothing.
    ASSERT_TRUE(simulateMousePress(elementEigenView, x, y));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, x + 10, y + 5, simulatedLeft));
    EXPECT_TRUE(pumpProgramUntil([] { return std::string(cursorName(getShownCursor())) == "Hand"; }, 3000));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, x + 30, y + 20, simulatedLeft));
    ASSERT_TRUE(simulateMouseRelease(elementEigenView, x + 30, y + 20));
    EXPECT_TRUE(pumpProgramUntil([] { return getShownCursor() == CursorSet[cursorArrow]; }, 3000));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.gridOffset[0] == 30 && eigenView.gridOffset[1] == 20; }, 3000));
    // The release at the end of a drag also happens over a picture; it must not count as a click
    // that changes the animated mode.
    EXPECT_EQ(eigenView.animatedMode, 3);
    // A click between the pictures stops the animation.
    ASSERT_TRUE(simulateClick(elementEigenView, area.left + 10, area.top + 10));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == -1; }, 3000));

    // The middle button turns the pictures; the turn stays a rotation.
    int32_t cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    ASSERT_TRUE(simulateMousePress(elementEigenView, cx, cy, simulatedMiddle));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, cx + 20, cy, simulatedMiddle));
    EXPECT_TRUE(pumpProgramUntil([] { return std::string(cursorName(getShownCursor())) == "Revolves"; }, 3000));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, cx + 60, cy + 10, simulatedMiddle));
    ASSERT_TRUE(simulateMouseRelease(elementEigenView, cx + 60, cy + 10, simulatedMiddle));
    // Seen from the front, the x axis has no depth and the depth axis no x part, so a nonzero
    // value in either entry shows that the turn has arrived.
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.pictureView[0][2] != 0.0 || eigenView.pictureView[2][0] != 0.0; }, 3000));
    // The rows must stay at right angles to one another with length 1, or the pictures would be
    // stretched or sheared. The product of the matrix with its transpose is checked against the
    // unit matrix.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double dot = 0.0;
            for (int k = 0; k < 3; ++k) dot += eigenView.pictureView[i][k] * eigenView.pictureView[j][k];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9);
        }
    // The model's x axis is turned out of the screen's plane.
    EXPECT_LT(std::hypot(eigenView.pictureView[0][0], eigenView.pictureView[0][1]), 1.0 - 1e-3);
    EXPECT_EQ(eigenView.animatedMode, -1) << "a turn selects nothing";
    saveScreenshot(elementEigenView, "eigen-modes-turned");

    // The gap button; a Shift drag that starts sideways keeps to the horizontal gap.
    ASSERT_TRUE(clickItem(eigenGapButton));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.dragMode == eigenDragGap; }, 3000));
    // Recorded before the drag, since the check is on how much the cells grow.
    const int16_t width = eigenView.cellWidth, height = eigenView.cellHeight;
    // The first move, 12 across and 2 down, decides the direction. The later 40 pixels down are
    // then ignored, and the gap ends at 15 and 0. Shift is passed with every step of the drag.
    ASSERT_TRUE(simulateMousePress(elementEigenView, cx, cy, simulatedLeft, simulatedShift));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, cx + 12, cy + 2, simulatedLeft, simulatedShift));
    EXPECT_TRUE(pumpProgramUntil([] { return std::string(cursorName(getShownCursor())) == "FourArrowGrab"; }, 3000));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, cx + 15, cy + 40, simulatedLeft, simulatedShift));
    ASSERT_TRUE(simulateMouseRelease(elementEigenView, cx + 15, cy + 40, simulatedLeft, simulatedShift));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.imageGap[0] == 15; }, 3000));
    EXPECT_EQ(eigenView.imageGap[1], 0);
    // The gap is part of the cell, so it widens the cell by 15 and leaves the picture size and the
    // height alone.
    EXPECT_EQ(eigenView.cellWidth, width + 15);
    EXPECT_EQ(eigenView.cellHeight, height);
    saveScreenshot(elementEigenView, "eigen-modes-gap");

    // Reset puts the turn, the scales and the grid back.
    ASSERT_TRUE(clickItem(eigenResetButton));
    EXPECT_TRUE(pumpProgramUntil([] { return eigenView.gridOffset[0] == 0; }, 3000));
    // Reset goes back to the panel's own starting scale, 6000, and not to the 2000 that openSquare
    // had set.
    EXPECT_EQ(getTrackbarPosition(getDialogItem(elementEigenView, eigenDrawingScaleBar)), 6000);
    EXPECT_NEAR(eigenView.pictureView[0][2], 0.0, 1e-15);
}

TEST_F(EigenModePictures, TheToolButtonsAndListsActOnTheModes) {
    openSquare();
    // Each tool button tells what it does.
    const std::pair<int16_t, const char*> tips[] = {
        {eigenRotateButton, "Rotate the eigenmode image"}, {eigenMoveButton, "Pan the eigenmode image"},
        {eigenGapButton, "Adjust the gap between eigenmode cells"},
        {eigenReverseButton, "Reverse the direction of eigenvectors"}, {eigenResetButton, "Reset the eigenmode view"},
        {eigenStopButton, "Stop the eigenmode animation"}, {eigenNextModeButton, "Start the eigenmode animation"}};
    for (const auto& [item, text] : tips) {
        char tip[128] = {};
        ASSERT_TRUE(getDialogItemTip(elementEigenView, item, tip, sizeof tip));
        EXPECT_STREQ(tip, text);
    }
    // "Next" with nothing animated starts on the first mode, then steps on.
    ASSERT_TRUE(clickItem(eigenNextModeButton));
    EXPECT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == 0; }, 3000));
    ASSERT_TRUE(clickItem(eigenNextModeButton));
    EXPECT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == 1; }, 3000));
    ASSERT_TRUE(clickItem(eigenStopButton));
    EXPECT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == -1; }, 3000));
    EXPECT_EQ(eigenView.lastAnimatedMode, 1);
    // It takes up the last animated mode.
    ASSERT_TRUE(clickItem(eigenNextModeButton));
    EXPECT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == 1; }, 3000));
    ASSERT_TRUE(clickItem(eigenStopButton));
    EXPECT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == -1; }, 3000));
    // Reverse turns every mode vector round.
    static std::vector<double> before;
    // Copied before the click, because the reversal overwrites the vector in place of making a
    // second one.
    before = elementEigenSolution().modeVectors[3];
    ASSERT_TRUE(clickItem(eigenReverseButton));
    EXPECT_TRUE(pumpProgramUntil([] { return elementEigenSolution().modeVectors[3][2] == -before[2]; }, 3000));
    // Exact equality holds for the whole vector: a sign change does not round, and a zero entry
    // equals its own negative.
    for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(elementEigenSolution().modeVectors[3][k], -before[k]);
    // Two columns: four rows of pictures.
    ASSERT_TRUE(chooseComboEntryByKeys(elementEigenView, eigenColumnCombo, "2"));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.columnCount == 2; }, 3000));
    // Eight modes in two columns fill four rows; the row count follows from the chosen columns.
    EXPECT_EQ(eigenView.rowCount, 4);
    saveScreenshot(elementEigenView, "eigen-modes-two-columns");
    // The listing: a click on the second line's toggle opens its components.
    ASSERT_TRUE(clickItem(eigenTextRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenTextListing; }, 3000));
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    // The layout gives the top of each line within the text. Closed lines are 15 high with a gap
    // of 7, so the second starts at 22 and adding 8 hits the middle of its toggle.
    std::vector<int32_t> lines = layoutEigenTextListing(eigenView.expandedModes, 8);
    ASSERT_TRUE(simulateClick(elementEigenView, area.left + 8, area.top + lines[1] + 8));
    // The size is tested before the index, since the list of open lines may still be short when
    // the wait begins.
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.expandedModes.size() > 1 && eigenView.expandedModes[1]; }, 3000));
    EXPECT_FALSE(eigenView.expandedModes[0]);
    saveScreenshot(elementEigenView, "eigen-modes-listing-opened");
    // Pressed on the first line's toggle it sinks in grey; released over the third line's,
    // the third line opens and the first stays closed.
    lines = layoutEigenTextListing(eigenView.expandedModes, 8);
    ASSERT_TRUE(simulateMousePress(elementEigenView, area.left + 8, area.top + lines[0] + 8));
    // The press alone marks the toggle; nothing opens until the release, and that is what lets the
    // pointer slide to another line first.
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.pressedToggle == 0; }, 3000));
    bool grey = false;
    for (int attempt = 0; attempt < 40 && !grey; ++attempt) {
        pumpFor(25);
        uint32_t c = panelPixel(area.left + 6, area.top + lines[0] + 12);
        int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
        // Nearly equal channels between 60 and 200 mean grey, which rules out the white ground and
        // black text.
        grey = r < 200 && r > 60 && std::abs(r - g) < 10 && std::abs(g - b) < 10;
    }
    EXPECT_TRUE(grey);
    saveScreenshot(elementEigenView, "eigen-modes-listing-toggle-held");
    // The second line is open and its eight components take one more row, so the third starts at
    // 22 + 15 + 15 + 7 = 59. With the old layout it would have been 44.
    ASSERT_TRUE(simulateMouseMove(elementEigenView, area.left + 8, area.top + lines[2] + 8, simulatedLeft));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.pressedToggle == 2; }, 3000));
    ASSERT_TRUE(simulateMouseRelease(elementEigenView, area.left + 8, area.top + lines[2] + 8));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.expandedModes[2] != 0; }, 3000));
    // The release must clear the held mark, or a toggle would stay drawn as pressed.
    EXPECT_EQ(eigenView.pressedToggle, -1);
    EXPECT_FALSE(eigenView.expandedModes[0]);
    // Closes the third line again, so the second is the one line open for the scrolling check
    // below.
    ASSERT_TRUE(simulateClick(elementEigenView, area.left + 8, area.top + layoutEigenTextListing(eigenView.expandedModes, 8)[2] + 8));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.expandedModes[2] == 0; }, 3000));
    // A right-button drag scrolls the text with the pointer; the toggles go with it.
    EXPECT_EQ(eigenView.textOffset[0], -5);
    ASSERT_TRUE(simulateMousePress(elementEigenView, area.left + 100, area.top + 100, simulatedRight));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, area.left + 120, area.top + 130, simulatedRight));
    ASSERT_TRUE(simulateMouseRelease(elementEigenView, area.left + 120, area.top + 130, simulatedRight));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.textOffset[1] == -30; }, 3000));
    EXPECT_EQ(eigenView.textOffset[0], -25);
    lines = layoutEigenTextListing(eigenView.expandedModes, 8);
    // The toggle has moved with the text, from 8 to 8 + 20 = 28 pixels across and 30 further down.
    // Clicking its old place would miss it.
    ASSERT_TRUE(simulateClick(elementEigenView, area.left + 28, area.top + 30 + lines[1] + 8));
    ASSERT_TRUE(pumpProgramUntil([] { return !eigenView.expandedModes[1]; }, 3000));
    saveScreenshot(elementEigenView, "eigen-modes-listing-scrolled");
}

TEST_F(EigenModesPanel, TheEigenvectorBoxWidensScrollsAndLightsTheNodeUnderThePointer) {
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 200.0, 0.3, 0.5);
    // A strip of eight unit squares, its first node held along x: 35 equations.
    std::vector<Node*> at;
    // Nodes are stored row by row, nine to a row, so the node above at[i] is at[i + 9]. Eighteen
    // nodes have 36 translations, and the one held leaves 35.
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 8; ++i) at.push_back(node(i, j));
    std::vector<Element*> elements;
    for (int i = 0; i < 8; ++i) elements.push_back(elementOf({at[i], at[i + 1], at[i + 10], at[i + 9]}, set, 2));
    surfaceOf(elements);
    at[0]->boundarySet = support(1);
    openSavedModelInView();
    openFromTeachingMenu();
    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    ASSERT_EQ(elementEigenSolution().equationCount, 35);
    WindowRef drawing = getDialogItem(elementEigenView, eigenDrawingScaleBar);
    setTrackbarPosition(drawing, 3000);
    sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)drawing);
    pumpFor(100);

    // The pointer over the first picture, away from its nodes: one column of ten rows.
    PixelRect cell = eigenModeCell(0);
    double corner[2], next[2];
    ASSERT_TRUE(eigenModeNodePosition(0, 0, at[4], 1.0, corner));
    ASSERT_TRUE(eigenModeNodePosition(0, 0, at[5], 1.0, next));
    // Half way between two neighbouring nodes of the lower edge and 3 pixels up: on the strip, but
    // too far from a node to light its rows.
    const int32_t x = (int32_t)((corner[0] + next[0]) / 2), y = (int32_t)corner[1] - 3;
    ASSERT_TRUE(x > cell.left && x < cell.right);
    // The box will open 12 right of the pointer and 10 below it, so the probe lies 1 pixel inside
    // its left side. The colour there is taken before the box exists, to tell later whether the
    // panel under it was restored.
    const int32_t probe[2] = {x + 12 + 1, y + 10 + 11};
    const uint32_t under = panelPixel(probe[0], probe[1]);
    ASSERT_TRUE(simulateMouseMove(elementEigenView, x, y));
    // The box waits for the pointer to rest.
    bool waited = false;
    // Pumps in small steps so as to catch the state in which the box waits and is not yet drawn. A
    // long pump could run straight past it.
    for (int attempt = 0; attempt < 600 && !eigenView.tip.shown; ++attempt) {
        pumpFor(5);
        waited = waited || (eigenView.tip.waiting && !eigenView.tip.drawn);
    }
    EXPECT_TRUE(waited);
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.tip.shown != 0; }, 3000));
    EigenvectorTipRows rows;
    ASSERT_TRUE(eigenvectorTipRows(&rows));
    EXPECT_EQ(rows.first, 0);
    // Of the 35 rows the box shows ten, its height in one column. No row is lit while the pointer
    // is off the nodes.
    EXPECT_EQ(rows.count, 10);
    EXPECT_EQ(rows.highlightCount, 0);
    // A column is 62 pixels wide and one more closes the frame: 63 for one column, and 62 x 3 + 1
    // = 187 for the three reached below.
    EXPECT_EQ(rows.box.right - rows.box.left, 63);
    EXPECT_EQ(rows.box.bottom - rows.box.top, 137);
    EXPECT_EQ(rows.box.left, x + 12);
    EXPECT_EQ(rows.box.top, y + 10);
    // Right of the pointer and below it: the pointer's right-hand shape.
    EXPECT_STREQ(cursorName(getShownCursor()), "YieldSurfRight");
    EXPECT_NE(panelPixel(probe[0], probe[1]), under);
    saveScreenshot(elementEigenView, "eigenvector-box");
    // In the cell but off the strip: the box goes, the panel under it put back; no new box.
    static int32_t above;
    above = y - 25;
    // The pointer must still be inside the cell, or the box would vanish for another reason than
    // leaving the strip.
    ASSERT_TRUE(above > cell.top);
    ASSERT_TRUE(simulateMouseMove(elementEigenView, x, above));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.tip.pointer[1] == above; }, 3000));
    EXPECT_FALSE(eigenView.tip.drawn);
    // Equal to the colour taken at the start, which shows that the pixels the box covered were put
    // back.
    EXPECT_EQ(panelPixel(probe[0], probe[1]), under);
    // A null pointer asks just whether the box is shown, without taking its rows.
    EXPECT_FALSE(eigenvectorTipRows(nullptr));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, x, y));
    ASSERT_TRUE(pumpProgramUntil([] {
        EigenvectorTipRows r;
        return eigenvectorTipRows(&r);
    }, 3000));

    // Right arrow: two columns (20 rows), three (30), then a scroll by 10 that stops at 5.
    const int32_t columns[3] = {2, 3, 3}, firsts[3] = {0, 0, 5};
    for (int k = 0; k < 3; ++k) {
        static int32_t wanted;
        wanted = columns[k];
        ASSERT_TRUE(simulateKeyIn(elementEigenView, vkRight));
        ASSERT_TRUE(pumpProgramUntil([] { return eigenView.tip.columnCount == wanted; }, 3000));
        // The third press leaves the column count at 3, so the wait above is satisfied at once;
        // the first row is what shows that the key was handled.
        if (firsts[k]) ASSERT_TRUE(pumpProgramUntil([] { return eigenView.tip.firstRow == 5; }, 3000));
        ASSERT_TRUE(eigenvectorTipRows(&rows));
        EXPECT_EQ(rows.count, 10 * columns[k]);
        EXPECT_EQ(rows.first, firsts[k]);
        EXPECT_EQ(rows.box.right - rows.box.left, 62 * columns[k] + 1);
    }
    // The function returns false when the rows cannot move any further, so callers can tell a
    // scroll from a stop.
    EXPECT_FALSE(scrollEigenvectorTip(2)) << "it stops at row 5";
    saveScreenshot(elementEigenView, "eigenvector-box-three-columns");


    // On node 2 (rows 2 and 3, the first node having only its y row): they are lit in red,
    // and the shown rows move back to take them in.
    double on[2];
    // The phase of the picture is passed on, so the position is where the node is drawn at this
    // moment.
    ASSERT_TRUE(eigenModeNodePosition(0, 0, at[1], eigenModePhase(0), on));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, (int32_t)std::lround(on[0]), (int32_t)std::lround(on[1])));
    ASSERT_TRUE(pumpProgramUntil([] {
        EigenvectorTipRows r;
        return eigenvectorTipRows(&r) && r.highlightCount == 2;
    }, 3000));
    ASSERT_TRUE(eigenvectorTipRows(&rows));
    // Counted from 0. The first node's single free translation is row 0, so the second node has
    // rows 1 and 2, printed as 2 and 3. The shown rows started at 5 and have to go back to 1.
    EXPECT_EQ(rows.highlightFirst, 1);
    EXPECT_EQ(rows.first, 1);
    pumpFor(100);
    // The first line's number is red.
    bool red = false;
    // Searches the place of the number in the first shown line, an area 18 pixels wide and 9 high,
    // because the strokes of a digit cover few pixels. Strong red with weak green and blue counts.
    for (int32_t dx = 0; dx < 18 && !red; ++dx)
        for (int32_t dy = -8; dy <= 0 && !red; ++dy) {
            uint32_t c = panelPixel(rows.box.left + 2 + dx, rows.box.top + 24 + dy);
            red = (c & 0xff) > 180 && (c >> 8 & 0xff) < 80 && (c >> 16 & 0xff) < 80;
        }
    EXPECT_TRUE(red);
    saveScreenshot(elementEigenView, "eigenvector-box-node");

    // Near the bottom right of the panel the box opens above and left of the pointer: the
    // grid dragged from a node of the first picture to 60 and 50 pixels off that corner.
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    double from[2];
    // The grid is gripped at a node, so after the drag that same node lies under the pointer. The
    // lit rows at the end depend on this.
    ASSERT_TRUE(eigenModeNodePosition(0, 0, at[4], 1.0, from));
    const int32_t fromX = (int32_t)std::lround(from[0]), fromY = (int32_t)std::lround(from[1]);
    const int32_t toX = area.right - 60, toY = area.bottom - 50;
    ASSERT_TRUE(simulateMousePress(elementEigenView, fromX, fromY));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, (fromX + toX) / 2, (fromY + toY) / 2, simulatedLeft));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, toX, toY, simulatedLeft));
    ASSERT_TRUE(simulateMouseRelease(elementEigenView, toX, toY));
    static int32_t offset[2];
    // The grid had not been moved before, so the whole offset equals the pointer's travel.
    offset[0] = toX - fromX, offset[1] = toY - fromY;
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.gridOffset[0] == offset[0] && eigenView.gridOffset[1] == offset[1]; }, 3000));
    // The pointer already rests on the target when the button is released. One pixel off and back
    // gives the panel pointer moves without a button, and those start the box.
    ASSERT_TRUE(simulateMouseMove(elementEigenView, toX + 1, toY));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, toX, toY));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.tip.drawn != 0; }, 3000));
    ASSERT_TRUE(eigenvectorTipRows(&rows));
    EXPECT_EQ(rows.highlightCount, 2) << "on the node";
    // The distances are the same 12 and 10 as before, mirrored to the other side: now the box's
    // right and bottom edges are measured from the pointer.
    EXPECT_EQ(rows.box.right, toX - 12);
    EXPECT_EQ(rows.box.bottom, toY - 10);
    EXPECT_STREQ(cursorName(getShownCursor()), "YieldSurfLeftDown");
    saveScreenshot(elementEigenView, "eigenvector-box-above-left");
}

// The observer is called with each dialog's number and leaves other dialogs alone. The checks are
// of the kind that carries on after a failure, so OK is still pressed and the modal dialog does
// not stay open. The element kind is chosen before the scheme's label is read, as the label is
// that of the chosen kind.
void answerOnePointQuads(WindowRef dialog, uint16_t number) {
    if (number != 801) return;
    EXPECT_TRUE(chooseComboEntryByKeys(dialog, 6, "4 Node Quadrangle"));
    pumpFor(100);
    char label[dialogTextCapacity] = {};
    getDialogItemText(dialog, 7, label);
    EXPECT_STREQ(label, "1 Point");
    EXPECT_TRUE(clickDialogItem(dialog, 3));
    pumpFor(100);
    saveScreenshot(dialog, "eigen-modes-integration-options");
    pressDialogItem(dialog, itemOk);
}

TEST_F(EigenModePictures, OnePointIntegrationGivesTheSquareFiveZeroModes) {
    openSquare();
    ASSERT_EQ(elementEigenSolution().zeroCount, 3);
    // Has to be in place before the click: the dialog is modal and would otherwise wait for an
    // answer. TearDown removes it and restores the default scheme.
    setModalDialogObserver(answerOnePointQuads);
    ASSERT_TRUE(clickItem(eigenIntegrationButton));
    // One point sees three strains, so the stiffness has rank 3 and 8 - 3 = 5 modes cost no
    // energy: three rigid-body motions and two bending shapes. The full scheme leaves the three
    // rigid-body motions.
    ASSERT_TRUE(pumpProgramUntil([] { return elementEigenSolution().zeroCount == 5; }, 5000));
    EXPECT_EQ(eigenView.modeCount, 8);
    saveScreenshot(elementEigenView, "eigen-modes-one-point");
}

TEST_F(EigenModesPanel, AnAnimatedModeShowsTheModalSumOfTheSolutionOnTheModel) {
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.3, 0.1);
    // Two unit squares held at the left, pulled and pushed at the right.
    std::vector<Node*> at = {node(0, 0), node(1, 0), node(2, 0), node(0, 1), node(1, 1), node(2, 1)};
    surfaceOf({elementOf({at[0], at[1], at[4], at[3]}, set, 2), elementOf({at[1], at[2], at[5], at[4]}, set, 2)});
    // Node 0 is held both ways and node 3 along x. Of twelve translations nine remain free, and no
    // rigid-body motion is left.
    at[0]->boundarySet = support(3);
    at[3]->boundarySet = support(1);
    load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {at[2]});
    load(loadNodalForce, loadDirectionY, -3.0, loadObjectNodes, {at[5]});
    openSavedModelInView();
    solveFromTheSolveMenu(false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // Places and solved displacements are saved before the panel opens, to prove afterwards that
    // the panel changed neither.
    std::vector<std::array<double, 2>> placed;
    std::vector<std::vector<double>> solved;
    for (Node* k : at) {
        placed.push_back({k->coordinates[0], k->coordinates[1]});
        solved.push_back(nodeValues(resultNodalValues, k, 2));
    }
    openFromTeachingMenu();
    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    // The coefficients say how much of each mode the solution contains. They need a solved model,
    // which is why the solve comes before the panel.
    ASSERT_TRUE(elementEigenSolution().coefficientsComputed);
    ASSERT_EQ(eigenView.modeCount, 9);
    WindowRef drawing = getDialogItem(elementEigenView, eigenDrawingScaleBar);
    setTrackbarPosition(drawing, 3000);
    sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)drawing);
    pumpFor(100);
    EXPECT_TRUE(isCheckBoxChecked(elementEigenView, eigenCoefficientBox));
    // Supported: no zero eigenvalue, so the force contribution factors are offered.
    EXPECT_TRUE(isWindowEnabled(getDialogItem(elementEigenView, eigenContributionBox)));
    EXPECT_TRUE(isCheckBoxChecked(elementEigenView, eigenContributionBox));

    // Integration points: four marks in each element of every picture.
    ASSERT_TRUE(clickItem(eigenIntegrationPointBox));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.showIntegrationPoints != 0; }, 3000));
    saveScreenshot(elementEigenView, "eigen-modes-integration-points");

    // "Next" animates the first mode; with every mode summed the sum is the solution.
    ASSERT_TRUE(clickItem(eigenNextModeButton));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == 0; }, 3000));
    // Eight more clicks carry the animation from mode 0 to mode 8, the last of nine. Waiting after
    // each click keeps one from being handled before the previous has changed the mode.
    for (int k = 1; k < 9; ++k) {
        static int wanted;
        wanted = k;
        ASSERT_TRUE(clickItem(eigenNextModeButton));
        ASSERT_TRUE(pumpProgramUntil([] { return eigenView.animatedMode == wanted; }, 3000));
    }
    // The factor enlarges the real displacements for display, so it has to be taken off, or
    // applied, wherever the sum is compared with the solution.
    const double factor = eigenView.distortionFactor;
    ASSERT_GT(factor, 0.0);
    // No deformed shape was drawn: the whole sum's largest translation is 8 % of the
    // diagonal sqrt(5).
    double largest = 0.0;
    for (Node* k : at) {
        std::vector<double> d = nodeValues(resultNodalValues, k, 2);
        largest = std::max(largest, std::hypot(d[0], d[1]));
    }
    // sqrt(5) is the diagonal of the 2 by 1 patch. The tolerance is multiplied by the factor to
    // make it relative.
    EXPECT_NEAR(factor, 0.08 * std::sqrt(5.0) / largest, 1e-9 * factor);
    // The pictures moved work copies: six nodes, two elements, seven edges; the model's
    // nodes kept their places and their solved displacements.
    EXPECT_EQ(eigenView.modeNodes.size(), 6u);
    EXPECT_EQ(eigenView.modeElements.size(), 2u);
    // Two squares have eight sides, and the one they share is kept once.
    EXPECT_EQ(eigenView.modeEdges.size(), 7u);
    for (size_t k = 0; k < at.size(); ++k) {
        // Compared exactly: the nodes must hold the same bits as before, and even a rounding-size
        // change would fail.
        EXPECT_EQ(at[k]->coordinates[0], placed[k][0]) << k;
        EXPECT_EQ(at[k]->coordinates[1], placed[k][1]) << k;
        EXPECT_EQ(nodeValues(resultNodalValues, at[k], 2), solved[k]) << k;
    }
    // A mode loaded into the copies: each node's translations are its equations' entries,
    // 0 where it is held.
    const ElementEigenSolution& E = elementEigenSolution();
    // The first, middle and last modes are tried. Loading one mode replaces the displacements of
    // the mode before it in the work copies.
    for (int16_t mode : {0, 4, 8}) {
        loadModeDisplacements(mode);
        for (const ModeWorkNode& w : eigenView.modeNodes) {
            // The solution numbers its nodes by their place in E.nodes, so the model's index is
            // searched for there. The assertion after it stops a node that is not in the list from
            // being used as an index.
            int32_t s = (int32_t)(std::find(E.nodes.begin(), E.nodes.end(), w.model->index) - E.nodes.begin());
            ASSERT_LT(s, (int32_t)E.nodes.size());
            for (int c = 0; c < 2; ++c) {
                // Each node has seven slots in the table, so slot c of node s is at s * 7 + c. A
                // held DOF has a negative entry and no equation, and its displacement is then 0.
                int32_t eq = E.dofEquation[(size_t)s * 7 + c];
                EXPECT_EQ(w.displacement[c], eq >= 0 ? E.modeVectors[mode][(size_t)eq] : 0.0) << mode << " " << c;
            }
        }
    }
    // These four nodes are free in both directions. Nine modes span the nine free DOFs, so with
    // all of them summed the drawn place must be the node's own place plus the solved displacement
    // times the factor.
    for (int k : {1, 2, 4, 5}) {
        double p[3];
        ASSERT_TRUE(eigenSuperposedNodePosition(at[k], p));
        std::vector<double> d = nodeValues(resultNodalValues, at[k], 2);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(p[c], at[k]->coordinates[c] + factor * d[c], 1e-9 * (std::fabs(factor * d[c]) + 1.0)) << k;
    }
    saveScreenshot(elementEigenView, "eigen-modes-last-mode-animated");

    // Closed from its title bar, the view leaves the solver's DOF table as it was: a new
    // solve gives the same displacements.
    X11TopWindow top = findTopWindowByTitle("Eigen Modes", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpProgramUntil([] { return elementEigenView == nullptr; }, 3000));
    // Repeats the solve on the unchanged model. Tables left altered by the panel would show up as
    // different displacements.
    solveFromTheSolveMenu(false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (size_t k = 0; k < at.size(); ++k) {
        std::vector<double> d = nodeValues(resultNodalValues, at[k], 2);
        // The added 1e-12 keeps the tolerance above zero at a held DOF, whose displacement is 0.
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(d[c], solved[k][c], 1e-12 * (std::fabs(solved[k][c]) + 1e-12)) << k;
    }
}

TEST_F(EigenModesPanel, ADeformedShapeOnTheModelLeavesTheElementsTheirOwnModes) {
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.3, 0.1);
    std::vector<Node*> at = {node(0, 0), node(1, 0), node(2, 0), node(0, 1), node(1, 1), node(2, 1)};
    surfaceOf({elementOf({at[0], at[1], at[4], at[3]}, set, 2), elementOf({at[1], at[2], at[5], at[4]}, set, 2)});
    at[0]->boundarySet = support(3);
    at[3]->boundarySet = support(1);
    // A hundred times the downward load of the test before, so that the displayed shape moves the
    // node clearly off its place.
    load(loadNodalForce, loadDirectionY, -300.0, loadObjectNodes, {at[5]});
    openSavedModelInView();
    solveFromTheSolveMenu(false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    openFromTeachingMenu();
    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    static std::vector<double> undeformed;
    // A copy, since closing the panel releases the solution.
    undeformed = elementEigenSolution().eigenvalues;
    closeElementEigenView(0);
    // Postpro > Deformed Shape > Display, its dialog taken as it comes.
    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape", menuHandleById(menuDeformedShape),
                                          "Display"));
    // This observer presses OK in whatever dialog comes, so it is taken away as soon as its one
    // dialog has been answered.
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayDeformedShape; }, 3000));
    // Displaying the shape writes displaced coordinates into the nodes themselves. An element
    // matrix formed from them would belong to a distorted element.
    ASSERT_NE(at[5]->coordinates[1], 1.0) << "the shown shape moves the nodes";
    openFromTeachingMenu();
    // Opening the panel already puts the nodes back, before anything is selected.
    EXPECT_EQ(at[5]->coordinates[1], 1.0) << "the elements are solved where they stand";
    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    ASSERT_EQ(elementEigenSolution().eigenvalues.size(), undeformed.size());
    // The difference is measured against the last eigenvalue of the list, since small ones carry
    // rounding errors of the size of the large ones.
    for (size_t k = 0; k < undeformed.size(); ++k)
        EXPECT_NEAR(elementEigenSolution().eigenvalues[k], undeformed[k], 1e-12 * undeformed.back()) << k;
    saveScreenshot(elementEigenView, "eigen-modes-after-deformed-shape");
}

// The same panel over frame members instead of plane or solid elements. A separate base class
// supplies the model, so the helpers of EigenModesPanel are not available and the menu entry is
// chosen in the test.
class EigenModesOfMembers : public InRunningFrame<FrameModel> {
protected:
    void TearDown() override {
        if (elementEigenView) closeElementEigenView(0);
        InRunningFrame<FrameModel>::TearDown();
    }
};

TEST_F(EigenModesOfMembers, AFrameOffersLineDrawingAndNoColouredPictures) {
    useKind(elementFrame2d);
    members({node(0, 0), node(3, 0), node(3, 4)}, section(2000.0, 0.5, 0.2));
    openSavedModelInView();
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuFemSimulation), 3));
    ASSERT_TRUE(pumpProgramUntil([] { return elementEigenView != nullptr; }, 3000));
    char text[dialogTextCapacity] = {};
    getDialogItemText(elementEigenView, eigenWireframeRadio, text);
    EXPECT_STREQ(text, "Line drawing");
    // Members have no faces to hide, shade or colour. Nothing has been selected yet, so these
    // controls must be right from the moment the panel opens.
    for (int16_t item : {eigenHiddenRadio, eigenShadingRadio, eigenContourRadio, eigenVectorRadio,
                         eigenIntegrationPointBox, eigenIndividualScaleBox})
        EXPECT_FALSE(isWindowEnabled(getDialogItem(elementEigenView, item))) << item;
    EXPECT_FALSE(isWindowEnabled(getDialogItem(elementEigenView, eigenFieldCombo)));
    saveScreenshot(elementEigenView, "eigen-modes-frame");
}

TEST_F(EigenModesPanel, ABricksModesAreColouredOnTheirNearFaces) {
    useKind(elementSolid);
    PropertySet* set = material(elementSolid, 100.0, 0.3);
    std::vector<Node*> n;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i) n.push_back(node(i, j, k));
    // The nodes were made with x running fastest, while the element goes round each face; hence 3
    // before 2 and 7 before 6.
    volumeWith({elementOf({n[0], n[1], n[3], n[2], n[4], n[5], n[7], n[6]}, set, 3)});
    openSavedModelInView();
    openFromTeachingMenu();
    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    ASSERT_EQ(eigenView.modeCount, 24);
    // A free solid has three translations and three rotations without strain, so six of its 24
    // modes are zero.
    EXPECT_EQ(elementEigenSolution().zeroCount, 6);
    WindowRef drawing = getDialogItem(elementEigenView, eigenDrawingScaleBar);
    setTrackbarPosition(drawing, 3000);
    sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)drawing);
    pumpFor(100);
    ASSERT_TRUE(chooseComboEntryByKeys(elementEigenView, eigenFieldCombo, "Normal Strain Z"));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenContour; }, 3000));
    EXPECT_EQ(eigenView.modeFieldCode, modeStrainZ);
    // Five pictures a row, the first row in the panel. The cube's centre lies under a face:
    // a rigid-body picture there takes the middle colour, as bright as the face is lit.
    const int16_t rigid = 0;
    // The mean of the eight projected corners is the projected centre of the cube, as the
    // projection is parallel.
    double centre[2] = {0.0, 0.0};
    for (Node* corner : n) {
        double p[2];
        ASSERT_TRUE(eigenModeNodePosition(rigid, rigid, corner, 1.0, p));
        centre[0] += p[0] / 8, centre[1] += p[1] / 8;
    }
    PixelRect cell = eigenModeCell(rigid);
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.pixelColours.size() >= 3; }, 3000));
    int16_t code = eigenFieldPixelCode(rigid, (int32_t)centre[0] - cell.left, (int32_t)centre[1] - cell.top);
    // A rigid-body motion has no strain apart from rounding noise, and a field that small takes
    // the middle colour instead of being spread over the ramp.
    EXPECT_EQ(code, 71);
    EXPECT_EQ(eigenFieldPixelCode(0, cell.right - cell.left - 1, 0), 0) << "a corner of the cell stays empty";
    uint8_t middle[3];
    contourBandColour(11, 22, middle);
    bool seen = false;
    for (int attempt = 0; attempt < 40 && !seen; ++attempt) {
        pumpFor(25);
        // The code proves what was calculated and the pixel what was shown; the second may lag, so
        // it is tried again after each pump.
        seen = colourNear(panelPixel((int32_t)centre[0], (int32_t)centre[1]), middle);
    }
    EXPECT_TRUE(seen);
    saveScreenshot(elementEigenView, "eigen-modes-brick-strain-z");

    // Turned by the middle button: the nearest corner's edges are drawn, the farthest
    // corner is behind the faces.
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    int32_t cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    ASSERT_TRUE(simulateMousePress(elementEigenView, cx, cy, simulatedMiddle));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, cx + 40, cy + 30, simulatedMiddle));
    ASSERT_TRUE(simulateMouseMove(elementEigenView, cx + 80, cy + 60, simulatedMiddle));
    ASSERT_TRUE(simulateMouseRelease(elementEigenView, cx + 80, cy + 60, simulatedMiddle));
    // Both the x and y axes must have gained some depth, so that corners no longer cover one
    // another as they do from the front.
    ASSERT_TRUE(pumpProgramUntil([] { return std::fabs(eigenView.pictureView[0][2]) > 0.05 && std::fabs(eigenView.pictureView[1][2]) > 0.05; }, 3000));
    pumpFor(200);
    const std::vector<double>& phi = elementEigenSolution().modeVectors[rigid];
    // Displaced coordinates, taken from the selection's centre, are multiplied with the depth
    // column of the view. A larger result is nearer to the viewer.
    auto depthOf = [&](int k) {
        double d = 0.0;
        for (int c = 0; c < 3; ++c) {
            double u = phi[(size_t)3 * k + c];
            d += (n[k]->coordinates[c] + eigenModeScale(rigid) * u - eigenView.selectionCentre[c]) * eigenView.pictureView[c][2];
        }
        return d;
    };
    int nearest = 0, farthest = 0;
    for (int k = 1; k < 8; ++k) {
        if (depthOf(k) > depthOf(nearest)) nearest = k;
        if (depthOf(k) < depthOf(farthest)) farthest = k;
    }
    cell = eigenModeCell(rigid);
    double p[2];
    ASSERT_TRUE(eigenModeNodePosition(rigid, rigid, n[nearest], 1.0, p));
    bool edge = false;
    // Edges have a code of their own, 126, outside the ramp of the faces. They are one pixel or so
    // wide, so the neighbours of the rounded corner are searched.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            edge = edge || eigenFieldPixelCode(rigid, (int32_t)p[0] - cell.left + dx, (int32_t)p[1] - cell.top + dy) == 126;
    EXPECT_TRUE(edge) << "the nearest corner";
    ASSERT_TRUE(eigenModeNodePosition(rigid, rigid, n[farthest], 1.0, p));
    // A face colour at this point, and not the edge code, shows that the corner's edges are
    // covered.
    EXPECT_EQ(eigenFieldPixelCode(rigid, (int32_t)p[0] - cell.left, (int32_t)p[1] - cell.top), 71) << "the farthest corner";
    saveScreenshot(elementEigenView, "eigen-modes-brick-turned");
}

// The hidden-line pictures: the model's own pictures made nearly still (deformation
// 1/64), turned by the middle button, undeformed shape off.
class HiddenLinePictures : public EigenModesPanel {
protected:
    // Needs a solved selection, as the sliders and the drag act on its pictures. Scales come
    // before the turn, and each step is awaited, so a test starts from settled pictures.
    static void stillAndTurned() {
        WindowRef drawing = getDialogItem(elementEigenView, eigenDrawingScaleBar);
        setTrackbarPosition(drawing, 3000);
        sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)drawing);
        WindowRef deformation = getDialogItem(elementEigenView, eigenDeformationScaleBar);
        // Position 0 is six notches below 6000, and six halvings give 1/64. The pictures then keep
        // almost the shape of the undeformed elements, and visibility can be judged from the
        // model's own geometry.
        setTrackbarPosition(deformation, 0);
        sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)deformation);
        ASSERT_TRUE(pumpProgramUntil([] { return std::fabs(eigenView.deformationScale - 1.0 / 64) < 1e-9; }, 3000));
        PixelRect area;
        getWindowContentRect(&area, elementEigenView);
        int32_t cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
        ASSERT_TRUE(simulateMousePress(elementEigenView, cx, cy, simulatedMiddle));
        ASSERT_TRUE(simulateMouseMove(elementEigenView, cx + 40, cy + 30, simulatedMiddle));
        ASSERT_TRUE(simulateMouseMove(elementEigenView, cx + 80, cy + 60, simulatedMiddle));
        ASSERT_TRUE(simulateMouseRelease(elementEigenView, cx + 80, cy + 60, simulatedMiddle));
        // Each of the three axes must have a depth part over 0.05, so that no face of a brick is
        // seen edge-on, where it could count as turned to or from the viewer.
        ASSERT_TRUE(pumpProgramUntil([] {
            return std::fabs(eigenView.pictureView[0][2]) > 0.05 && std::fabs(eigenView.pictureView[1][2]) > 0.05 &&
                   std::fabs(eigenView.pictureView[2][2]) > 0.05;
        }, 3000));
        // The undeformed outline lies almost on top of the nearly still picture and could be taken
        // for it. The click toggles, so it relies on the box being ticked when the panel opens.
        ASSERT_TRUE(clickItem(eigenUndeformedBox));
        ASSERT_TRUE(pumpProgramUntil([] { return eigenView.showUndeformedShape == 0; }, 3000));
    }
    // The test's own projection of node k of a mode into its picture: each global axis
    // moved by the DOF slot given for it (-1 none), the mode's largest translation drawn
    // at 8 % of the diagonal times the deformation scale.
    static void project(const std::vector<Node*>& n, int k, int dofsPerNode, const int (&slotOfAxis)[3], double out[2],
                        int16_t mode = 0) {
        // Entries are stored node by node, so DOF c of node j is at j * dofsPerNode + c. That
        // layout holds for models without supports, as in both tests that call this.
        const std::vector<double>& phi = elementEigenSolution().modeVectors[(size_t)mode];
        double largest = 0.0;
        for (size_t j = 0; j < n.size(); ++j) {
            double sum = 0.0;
            for (int c = 0; c < 3; ++c)
                if (slotOfAxis[c] >= 0) sum += std::pow(phi[j * dofsPerNode + (size_t)slotOfAxis[c]], 2);
            largest = std::max(largest, std::sqrt(sum));
        }
        // The division needs a mode that moves at least one node along an axis; a mode of pure
        // node rotations would have no largest translation.
        const double m = 0.08 * eigenView.selectionDiagonal / largest * eigenView.deformationScale;
        const double s = ViewState.mainScale * eigenView.drawingScale;
        PixelRect cell = eigenModeCell(mode);
        out[0] = (cell.left + cell.right) / 2, out[1] = (cell.top + cell.bottom) / 2 - 10;
        for (int c = 0; c < 3; ++c) {
            double u = slotOfAxis[c] >= 0 ? phi[(size_t)k * dofsPerNode + (size_t)slotOfAxis[c]] : 0.0;
            double d = n[(size_t)k]->coordinates[c] + m * u - eigenView.selectionCentre[c];
            // Added for both screen directions, unlike the first test, which subtracts for y with
            // ViewState.orientation: the sign for downward y is already in pictureView.
            for (int j = 0; j < 2; ++j) out[j] += s * d * eigenView.pictureView[c][j];
        }
    }
    // One look without waiting, over a square of side 2 x reach + 1 pixels. The device context is
    // released before returning, whatever was found.
    static bool panelIsBlueAround(const double at[2], int reach) {
        DcRef dc = getWindowDc(elementEigenView);
        bool found = false;
        for (int dy = -reach; dy <= reach && !found; ++dy)
            for (int dx = -reach; dx <= reach && !found; ++dx) {
                ColorRef c = getPixelColor(dc, (int32_t)at[0] + dx, (int32_t)at[1] + dy);
                int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
                found = b > 160 && r < 100 && g < 100;
            }
        releaseDc(dc);
        return found;
    }
    // Waits for the pixels around a point to be blue, or to be no longer blue.
    static bool waitForBlue(const double at[2], int reach, bool wanted) {
        // Returns at the first look that agrees. When blue is to be absent, a panel not yet
        // redrawn could agree too early or too late, so callers let the new picture settle first.
        for (int attempt = 0; attempt < 120; ++attempt) {
            if (panelIsBlueAround(at, reach) == wanted) return true;
            pumpFor(25);
        }
        return false;
    }
    static double distanceToSegment(const double p[2], const double a[2], const double b[2]) {
        double dx = b[0] - a[0], dy = b[1] - a[1];
        // t is the place of the foot along the segment, held between its ends. For p = (3, 4), a =
        // (0, 0), b = (2, 0) it is 6 / 4, cut to 1, and the distance is that to b, about 4.12. The
        // two ends must differ, or the division fails.
        double t = std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
    }
};

TEST_F(HiddenLinePictures, ABricksThreeBackEdgesAreHiddenAndItsNineOthersDrawn) {
    useKind(elementSolid);
    PropertySet* set = material(elementSolid, 100.0, 0.3);
    std::vector<Node*> n;   // node i + 2j + 4k at (i, j, k)
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i) n.push_back(node(i, j, k));
    volumeWith({elementOf({n[0], n[1], n[3], n[2], n[4], n[5], n[7], n[6]}, set, 3)});
    openSavedModelInView();
    openFromTeachingMenu();
    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    stillAndTurned();
    const int solidSlots[3] = {0, 1, 2};
    // An edge of a convex body shows when one of its two faces turns toward the viewer:
    // the face of axis e on side b faces the viewer when (2b - 1) x (the view's depth
    // axis)[e] > 0.
    struct Edge {
        int a, b;
        bool visible;
    };
    std::vector<Edge> edges;
    // The node number's bits are its i, j and k, so setting the bit of an axis gives the neighbour
    // along it. A bit already set yields the same node and is passed over, and so each edge is
    // found once: 8 x 3 / 2 = 12.
    for (int a = 0; a < 8; ++a)
        for (int axis = 0; axis < 3; ++axis) {
            int b = a | (1 << axis);
            if (b == a) continue;
            bool visible = false;
            // The two axes other than the edge's own name its two faces. Edge 0-1 runs along x on
            // the faces y = 0 and z = 0, so both sides are -1 and it shows when either depth entry
            // is negative.
            for (int e = 0; e < 3; ++e) {
                if (e == axis) continue;
                double side = (a >> e & 1) ? 1.0 : -1.0;
                visible = visible || side * eigenView.pictureView[e][2] > 0.0;
            }
            edges.push_back({a, b, visible});
        }
    ASSERT_EQ(edges.size(), 12u);
    int hidden = 0;
    for (const Edge& e : edges) hidden += !e.visible;
    // Seen off its axes, a brick shows three faces with nine edges between them; the remaining
    // three meet at the far corner.
    ASSERT_EQ(hidden, 3);
    auto midpoint = [&](const Edge& e, double out[2]) {
        double p[2], q[2];
        project(n, e.a, 3, solidSlots, p);
        project(n, e.b, 3, solidSlots, q);
        out[0] = (p[0] + q[0]) / 2, out[1] = (p[1] + q[1]) / 2;
    };
    // Each hidden midpoint lies clear of every drawn edge.
    for (const Edge& e : edges) {
        if (e.visible) continue;
        double m[2];
        midpoint(e, m);
        for (const Edge& f : edges) {
            if (!f.visible) continue;
            double p[2], q[2];
            project(n, f.a, 3, solidSlots, p);
            project(n, f.b, 3, solidSlots, q);
            // The clearance of 4 pixels exceeds the reach of 2 used for hidden edges below, so a
            // drawn edge close by cannot be taken for a hidden one.
            ASSERT_GT(distanceToSegment(m, p, q), 4.0) << e.a << "-" << e.b << " near " << f.a << "-" << f.b;
        }
    }
    // In the wireframe every edge is drawn, the back ones too.
    for (const Edge& e : edges) {
        double m[2];
        midpoint(e, m);
        // The wireframe is the control: it shows that the projection finds the back edges too, so
        // their absence later means hidden and not misplaced.
        EXPECT_TRUE(waitForBlue(m, 1, true)) << e.a << "-" << e.b;
    }
    saveScreenshot(elementEigenView, "eigen-modes-brick-wireframe-turned");
    ASSERT_TRUE(clickItem(eigenHiddenRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenHiddenRemoved; }, 3000));
    EXPECT_EQ(eigenView.modeFaces.size(), 6u);
    // Gives the panel time to repaint, since the render method changes before the new picture is
    // on the screen.
    pumpFor(100);
    for (const Edge& e : edges) {
        double m[2];
        midpoint(e, m);
        if (e.visible) {
            EXPECT_TRUE(waitForBlue(m, 1, true)) << e.a << "-" << e.b;
        } else {
            // A wider reach than for the visible edges makes the demand stricter: no blue within 2
            // pixels of the midpoint.
            EXPECT_TRUE(waitForBlue(m, 2, false)) << e.a << "-" << e.b;
        }
    }
    saveScreenshot(elementEigenView, "eigen-modes-brick-hidden-removed");
}

TEST_F(HiddenLinePictures, APlatesEdgesAllStayWhenItIsTurned) {
    useKind(elementPlate);
    PropertySet* set = material(elementPlate, 100.0, 0.3, 0.2);
    // Two unit plates side by side: seven edges, none behind a face.
    std::vector<Node*> n = {node(0, 0), node(1, 0), node(2, 0), node(0, 1), node(1, 1), node(2, 1)};
    surfaceOf({elementOf({n[0], n[1], n[4], n[3]}, set, 2), elementOf({n[1], n[2], n[5], n[4]}, set, 2)});
    openSavedModelInView();
    openFromTeachingMenu();
    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    // Six nodes with three DOFs each, none held, give 18 equations.
    ASSERT_EQ(elementEigenSolution().equationCount, 18);
    stillAndTurned();
    // A plate node's DOFs are its deflection w, which moves it along z, and two turns.
    const int plateSlots[3] = {-1, -1, 0};
    ASSERT_TRUE(clickItem(eigenHiddenRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenHiddenRemoved; }, 3000));
    EXPECT_EQ(eigenView.modeFaces.size(), 2u);
    // Four edges along x and three along y. The middle one, 1-4, belongs to both plates and must
    // survive although a face lies on either side of it.
    const int pairs[7][2] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}};
    for (const auto& pair : pairs) {
        double p[2], q[2];
        project(n, pair[0], 3, plateSlots, p);
        project(n, pair[1], 3, plateSlots, q);
        double m[2] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2};
        EXPECT_TRUE(waitForBlue(m, 1, true)) << pair[0] << "-" << pair[1];
    }
    saveScreenshot(elementEigenView, "eigen-modes-plates-hidden-removed");
    // At the full deformation scale the modes bend the plates out of their plane.
    WindowRef deformation = getDialogItem(elementEigenView, eigenDeformationScaleBar);
    setTrackbarPosition(deformation, 6000);
    sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)deformation);
    // Six halvings undone give exactly 1, so the comparison needs no tolerance.
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.deformationScale == 1.0; }, 3000));
    // Checks the six nodes in each of the modes. With the full deformation an error in the choice
    // of axis or in the size of the mode would exceed one pixel, which the nearly still pictures
    // above could not show.
    for (int16_t mode = 0; mode < eigenView.modeCount; ++mode)
        for (int k = 0; k < 6; ++k) {
            double expected[2], drawn[2];
            project(n, k, 3, plateSlots, expected, mode);
            ASSERT_TRUE(eigenModeNodePosition(mode, mode, n[(size_t)k], 1.0, drawn));
            EXPECT_NEAR(drawn[0], expected[0], 1.0) << mode << " " << k;
            EXPECT_NEAR(drawn[1], expected[1], 1.0) << mode << " " << k;
        }
    saveScreenshot(elementEigenView, "eigen-modes-plates-bent");
}

TEST_F(EigenModesPanel, AHeatSquaresArrowsFollowTheGradientAndSkipAUniformField) {
    analysisSettings.structuralKind = kindNone;
    analysisSettings.fieldKind = elementPlaneHeat;
    resolveAnalysisKind();
    PropertySet* set = createPropertySet(elementPlaneHeat, 1);
    // The heat property set is filled by hand, with both of its entries given the same
    // conductivity in x and y.
    set->materialModel = 1;
    set->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) {
        set->parameters.conductivityX[s] = set->parameters.conductivityY[s] = 3.0;
        set->parameters.thickness[s] = 1.0;
    }
    const double a = 1.7;
    std::vector<Node*> n = {node(0, 0), node(a, 0), node(a, a), node(0, a)};
    surfaceOf({elementOf(n, set, 2)});
    openSavedModelInView();
    openFromTeachingMenu();
    selectAll();
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    // A heat node has a single unknown, its temperature, so four nodes give four modes.
    ASSERT_EQ(eigenView.modeCount, 4);
    ASSERT_TRUE(clickItem(eigenVectorRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return eigenView.renderMethod == eigenVector; }, 3000));
    // The zero mode is a uniform temperature: no gradient, no arrow.
    EXPECT_TRUE(collectModeArrows(0, 1.0).empty());
    // The pair k: linear temperatures, one gradient everywhere; the arrow's half length
    // is 4 modes x |g|^0.2 x 7 pixels.
    for (int16_t mode : {2, 3}) {
        const std::vector<double>& phi = elementEigenSolution().modeVectors[mode];
        // The xy term of the temperature has to vanish, or the gradient would differ from point to
        // point and one length could not fit the 36 arrows.
        ASSERT_NEAR(phi[0] + phi[2], phi[1] + phi[3], 1e-12) << "linear";
        // Corner 1 is the neighbour along x and corner 3 along y, both at the distance a from
        // corner 0.
        double gx = (phi[1] - phi[0]) / a, gy = (phi[3] - phi[0]) / a, g = std::hypot(gx, gy);
        std::vector<ModeArrowStrokes> arrows = collectModeArrows(mode, 1.0);
        // An arrow is left out where the squared gradient is under 1e-4, so such a mode is
        // expected to have none.
        if (g * g < 1e-4) {
            EXPECT_TRUE(arrows.empty());
            continue;
        }
        ASSERT_EQ(arrows.size(), 36u);
        // The half length is cut to whole pixels before it is doubled. A gradient of 0.5 gives 4 x
        // 0.87 x 7 = 24.4, so 24, and the shaft is 48 long.
        const int32_t L = (int32_t)(4 * std::pow(g, 0.2) * 7.0);
        for (const ModeArrowStrokes& s : arrows)
            EXPECT_NEAR(std::hypot(s.shaft[0][0] - s.shaft[1][0], s.shaft[0][1] - s.shaft[1][1]), 2.0 * L, 1e-9);
    }
    saveScreenshot(elementEigenView, "eigen-modes-heat-vector");
}

// The observer is a plain function and hands its findings to the test through these two variables.
// The test clears the notices before it starts.
std::vector<std::string> dialogNotices;
int32_t shownField = -1;

// Tries three numbers in the one dialog: 300, above the 220 equations, and 0 are refused and leave
// it open, and 10 is accepted and closes it. Failures here do not end the function, so the last OK
// is still pressed.
void answerModeCount(WindowRef dialog, uint16_t number) {
    if (number != modeCountDialogTemplate) return;
    // Answers the message boxes with OK while it is in scope; without it a refusal would wait for
    // the user.
    AnsweredMessageBoxes boxes(answerOk);
    getDialogItemInt(dialog, modeCountField, &shownField);
    EXPECT_TRUE(typeIntoDialogItem(dialog, modeCountField, "300"));
    pressDialogItem(dialog, itemOk);
    int32_t back = 0;
    EXPECT_TRUE(getDialogItemInt(dialog, modeCountField, &back));
    EXPECT_EQ(back, 200) << "the default is put back";
    EXPECT_TRUE(typeIntoDialogItem(dialog, modeCountField, "0"));
    pressDialogItem(dialog, itemOk);
    EXPECT_TRUE(typeIntoDialogItem(dialog, modeCountField, "10"));
    saveScreenshot(dialog, "number-of-eigenvalues");
    pressDialogItem(dialog, itemOk);
    // The texts are copied out here because the recorder goes out of scope with the function.
    for (const RecordedBox& box : boxes.boxes()) dialogNotices.push_back(box.text);
}

TEST_F(EigenModesPanel, ALargePatchAsksHowManyModesAndRefusesUnusableNumbers) {
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.3, 0.1);
    // 10 x 10 unit squares held along the left edge: 220 equations.
    std::vector<Node*> at;
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) at.push_back(node(i, j));
    std::vector<Element*> elements;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            // k is the lower left corner of the cell in rows of eleven nodes, so the corner above
            // it is k + 11. The patch has 121 nodes; 242 translations less the 22 held on the left
            // leave 220.
            int k = j * 11 + i;
            elements.push_back(elementOf({at[k], at[k + 1], at[k + 12], at[k + 11]}, set, 2));
        }
    surfaceOf(elements);
    BoundarySet* held = support(3);
    for (int j = 0; j <= 10; ++j) at[j * 11]->boundarySet = held;
    openSavedModelInView();
    openFromTeachingMenu();
    dialogNotices.clear();
    // Selecting the elements is what opens the dialog, so the observer must be set before it.
    setModalDialogObserver(answerModeCount);
    selectAll();
    setModalDialogObserver(nullptr);
    EXPECT_EQ(shownField, 200);
    // The two refusals in the order they were provoked; the first names the actual number of
    // equations.
    EXPECT_EQ(dialogNotices, (std::vector<std::string>{"The limit exceeds the actual number of eigen values 220.",
                                                        "The limit should be greater than 0."}));
    ASSERT_EQ(elementEigenSolution().status, eigenSolved);
    // With ten modes wanted out of 220 the solver takes the iterative method, and the panel shows
    // the ten that were asked for.
    EXPECT_EQ(elementEigenSolution().method, eigenSubspaceIteration);
    EXPECT_EQ(eigenView.modeCount, 10);
    saveScreenshot(elementEigenView, "eigen-modes-patch");
}

TEST(EigenTextListing, AnOpenedTenDofModeTakesTwoRowsOfComponents) {
    // Row height 15 and gap 7; an opened line of 10 components adds two rows: 8 and 2.
    std::vector<int32_t> y = layoutEigenTextListing({0, 1, 0}, 10);
    // The opened second line starts at 22 and takes its own row, two rows of components and the
    // gap: 22 + 15 + 30 + 7 = 74. The last entry, 96, is the end of the listing, one more than
    // there are modes.
    EXPECT_EQ(y, (std::vector<int32_t>{0, 22, 74, 96}));
    // Eight components still fit in one row, which gives 15 + 15 + 7 = 37.
    EXPECT_EQ(layoutEigenTextListing({1}, 8).back(), 22 + 15);
}

}  // namespace
