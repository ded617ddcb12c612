// Shadows of the software renderer: the grid of faces nearest to the light and the
// test of one point, then a plate over a floor in the program's shaded image.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "graphics/rendering/cast_shadows.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "session/tool_state.h"
#include "shell/fresh_model.h"
#include "shell/menu_states.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>

namespace {

// The light alone at the direction (toward it, in model space), every other light off.
void lightFrom(double x, double y, double z) {
    double l = std::sqrt(x * x + y * y + z * z);
    for (int i = 0; i < 3; ++i) LightSourceTable.on[i] = i == 0, LightSourceTable.intensity[i] = 10;
    LightSourceTable.relativeToView = 0;
    LightSourceTable.direction[0][0] = x / l, LightSourceTable.direction[0][1] = y / l, LightSourceTable.direction[0][2] = z / l;
    buildLightFrames();
}

// Hand-made faces in a plan view at one pixel per unit: a floor triangle at z = 0 and a
// smaller roof triangle at z = 3 over part of it, the light straight above.
class ShadowGrid : public testing::Test {
protected:
    void SetUp() override {
        keptView = ViewState;
        keptLights = LightSourceTable;
        keptShadow = shadowShown;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = i == j;
        ViewState.mainScale = 1.0;
        shadowShown = 1;
        toolState[wordPreviewOption] = 0;
        lightFrom(0, 0, 1);
    }
    void TearDown() override {
        ViewState = keptView;
        LightSourceTable = keptLights;
        buildLightFrames();
        shadowShown = keptShadow;
        resetCastShadows();
    }
    RenderFace face(Node* a, Node* b, Node* c, Element* element) {
        RenderFace f{};
        f.vertices[0] = a, f.vertices[1] = b, f.vertices[2] = c;
        f.element = element;
        f.surface = reinterpret_cast<SurfaceMesh*>(&surfaceTag);
        return f;
    }
    static void place(Node& n, double x, double y, double z) {
        n.coordinates[0] = x, n.coordinates[1] = y, n.coordinates[2] = z;
        // Plan view: screen y runs down.
        n.screenCoordinates[0] = x, n.screenCoordinates[1] = -y, n.screenCoordinates[2] = z;
    }
    int surfaceTag = 0;
    ViewStateRecord keptView{};
    LightSourceTableRecord keptLights{};
    uint8_t keptShadow = 0;
};

TEST_F(ShadowGrid, APointUnderAnotherFaceIsInShadowAndTheRestIsNot) {
    Node n[7]{};
    place(n[0], 0, 0, 0), place(n[1], 40, 0, 0), place(n[2], 0, 40, 0);
    place(n[3], 5, 5, 3), place(n[4], 15, 5, 3), place(n[5], 5, 15, 3);
    Element floorElement{}, roofElement{};
    RenderFace floor = face(&n[0], &n[1], &n[2], &floorElement), roof = face(&n[3], &n[4], &n[5], &roofElement);
    RenderFace* faces[2] = {&floor, &roof};

    shadowShown = 0;
    EXPECT_FALSE(buildCastShadows(faces, 2)) << "Shadow off";
    shadowShown = 1;
    ASSERT_TRUE(buildCastShadows(faces, 2));
    // Weights of a model point (x, y) on the floor triangle (0,0), (40,0), (0,40).
    auto onFloor = [](double x, double y, double w[3]) { w[1] = x / 40, w[2] = y / 40, w[0] = 1 - w[1] - w[2]; };
    const struct {
        double x, y;
        bool shadowed;
    } rows[] = {{7, 7, true}, {12, 6, true}, {20, 20, false}, {2, 2, false}, {16, 16, false}};
    for (auto r : rows) {
        double w[3], cosine = -1;
        onFloor(r.x, r.y, w);
        EXPECT_EQ(isPointInShadow(&floor, w, &cosine), r.shadowed) << r.x << ", " << r.y;
        if (r.shadowed) EXPECT_NEAR(cosine, 1.0, 1e-12);
    }
    const double middle[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    double cosine;
    EXPECT_FALSE(isPointInShadow(&roof, middle, &cosine)) << "nothing lies above the roof";
    EXPECT_NEAR(shadowFactor(1.0), 0.5, 1e-12);

    // The light from below: the floor's seen side is turned away from it and never darkened.
    lightFrom(0, 0, -1);
    ASSERT_TRUE(buildCastShadows(faces, 2));
    double w[3];
    onFloor(7, 7, w);
    EXPECT_FALSE(isPointInShadow(&floor, w, &cosine));

    // With no light on there is no build, and the shader leaves the old grid alone.
    for (int i = 0; i < 3; ++i) LightSourceTable.on[i] = 0;
    EXPECT_FALSE(buildCastShadows(faces, 2));
    EXPECT_FALSE(isPointInShadow(&floor, w, &cosine));
}

// A face the light sees edge-on to a point is built without dividing by its zero extent;
// a single flat floor of two elements casts nothing on itself.
TEST_F(ShadowGrid, AFlatFloorCastsNothingOnItselfAndAFaceOfNoExtentIsBuilt) {
    Node n[7]{};
    place(n[0], 0, 0, 0), place(n[1], 20, 0, 0), place(n[2], 20, 20, 0), place(n[3], 0, 20, 0);
    place(n[4], 30, 30, 1), place(n[5], 30, 30, 2), place(n[6], 30, 30, 3);
    Element a{}, b{}, c{};
    RenderFace left = face(&n[0], &n[1], &n[2], &a), right = face(&n[0], &n[2], &n[3], &b),
               needle = face(&n[4], &n[5], &n[6], &c);
    RenderFace* faces[3] = {&left, &right, &needle};
    ASSERT_TRUE(buildCastShadows(faces, 3));
    int32_t shadowed = 0;
    for (int i = 1; i < 20; ++i)
        for (int j = 1; j < 20; ++j) {
            // Weights in the triangle (0,0), (20,0), (20,20) or (0,0), (20,20), (0,20).
            double x = i, y = j, w[3], cosine;
            const RenderFace* f;
            if (y <= x) f = &left, w[0] = 1 - x / 20, w[1] = (x - y) / 20, w[2] = y / 20;
            else f = &right, w[0] = 1 - y / 20, w[1] = x / 20, w[2] = (y - x) / 20;
            shadowed += isPointInShadow(f, w, &cosine);
        }
    EXPECT_EQ(shadowed, 0);
}

// A floor of 10 by 10 at z = 0 and a plate of 4 by 4 at z = 3 over its middle, quads of
// two units, seen in plan; the light from (1, 0, 2): the plate's shadow falls 1.5 units
// toward -x, so the floor from x = 1.5 to 3 beside the plate lies in it.
class PlateOverFloorView : public ViewFixture {
protected:
    void SetUp() override {
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ViewFixture::SetUp();
        keptLights = LightSourceTable;
    }
    void TearDown() override {
        shadowShown = 0;
        DisplayMode = displayWireframe;
        renderStyle = styleWireframe;
        LightSourceTable = keptLights;
        buildLightFrames();
        ViewFixture::TearDown();
        unsetenv("QUADRIVEL_VARIANT");
    }
    static void grid(double x0, double y0, double z, int count, PropertySet* set) {
        std::vector<std::vector<Node*>> n(count + 1, std::vector<Node*>(count + 1));
        for (int i = 0; i <= count; ++i)
            for (int j = 0; j <= count; ++j) {
                double p[3] = {x0 + 2.0 * i, y0 + 2.0 * j, z};
                n[i][j] = addNodeAt(p);
            }
        std::vector<Element*> quads;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j)
                quads.push_back(elementOver({n[i][j], n[i + 1][j], n[i + 1][j + 1], n[i][j + 1]}, set, 2));
        surfaceOver(quads);
    }
    void openModel() {
        startFreshModel();
        analysisSettings.structuralKind = elementShell;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* shell = createPropertySet(elementShell, 1);
        grid(0, 0, 0, 5, shell);
        grid(3, 3, 3, 2, shell);
        std::string path = testSettingsFolder() + "/plate-over-floor.mtr";
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_TRUE(readModelFile(path.c_str())) << path;
        updateWindowTitles();
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(50);
        layoutGridForWindow();
        resetView();
        prepareShellForModel();
        enableMenusForModel(true);
        pumpFor(50);
        const double angles[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        fitViewToModel();
        updateScaledViewMatrix();
    }
    static void modelAt(int32_t x, int32_t y, double p[3]) {
        int32_t w[2] = {x, y};
        windowPointToModel(w, p);
    }
    // Pixels of the floor beside the plate, 2 pixels clear of every outline: in the
    // shadow (x from 1.5 to 3) and out of it.
    struct Tally {
        int32_t inShadow = 0, darkened = 0, outside = 0, changedOutside = 0;
    };
    static Tally tally(const Picture& off, const Picture& on, double factor) {
        Tally t;
        const double m = 2.0 / ViewState.mainScale;
        for (int32_t y = 0; y < off.height(); ++y)
            for (int32_t x = 0; x < off.width(); ++x) {
                double p[3];
                modelAt(x, y, p);
                bool onFloor = p[0] > m && p[0] < 10 - m && p[1] > m && p[1] < 10 - m;
                bool nearPlate = p[0] > 3 - m && p[0] < 7 + m && p[1] > 3 - m && p[1] < 7 + m;
                if (!onFloor || nearPlate) continue;
                bool inside = p[0] > 1.5 + m && p[0] < 5.5 - m && p[1] > 3 + m && p[1] < 7 - m;
                bool clear = p[0] < 1.5 - m || p[0] > 5.5 + m || p[1] < 3 - m || p[1] > 7 + m;
                ColorRef a = off.at(x, y), b = on.at(x, y);
                if (inside) {
                    ++t.inShadow;
                    bool scaled = true;
                    for (int s : {0, 8, 16}) {
                        int was = (int)((a >> s) & 255), now = (int)((b >> s) & 255);
                        scaled = scaled && std::abs(now - (int)std::lround(was * factor)) <= 1;
                    }
                    t.darkened += scaled;
                } else if (clear) {
                    ++t.outside;
                    t.changedOutside += a != b;
                }
            }
        return t;
    }
    LightSourceTableRecord keptLights{};
};

TEST_F(PlateOverFloorView, TheFloorInThePlatesShadowIsDarkenedByTheShadersFactorAndNothingElse) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    if (openGlOn) ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    ASSERT_TRUE(pumpUntil([] { return openGlOn == 0; }, 3000));
    lightFrom(1, 0, 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayShaded);
    Picture off = capture("plate-over-floor-no-shadow.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shadow"));
    ASSERT_TRUE(pumpUntil([] { return shadowShown != 0; }, 3000));
    pumpFor(50);
    Picture on = capture("plate-over-floor-shadow.png");
    // The floor faces the light at cos = 2 / sqrt 5.
    const double factor = 1.0 - 0.5 * 2.0 / std::sqrt(5.0);
    Tally t = tally(off, on, factor);
    ASSERT_GT(t.inShadow, 100);
    ASSERT_GT(t.outside, 1000);
    EXPECT_EQ(t.darkened, t.inShadow);
    EXPECT_EQ(t.changedOutside, 0);
    // The plate itself lies under no face.
    double c[3] = {5, 5, 3};
    double s[3];
    projectPointToScreen(c, s, 3);
    EXPECT_EQ(on.at((int32_t)s[0], (int32_t)s[1]), off.at((int32_t)s[0], (int32_t)s[1]));

    // From below the light falls on the sides the viewer does not see: nothing is darkened.
    lightFrom(1, 0, -2);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture belowOn = capture("plate-over-floor-light-below-shadow.png");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shadow"));
    ASSERT_TRUE(pumpUntil([] { return shadowShown == 0; }, 3000));
    pumpFor(50);
    Picture belowOff = capture("plate-over-floor-light-below-no-shadow.png");
    Tally below = tally(belowOff, belowOn, 1.0);
    EXPECT_EQ(below.darkened, below.inShadow);
    EXPECT_EQ(below.changedOutside, 0);

    // "Shadow" off again: the image is the one without shadows.
    lightFrom(1, 0, 2);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture again = capture("plate-over-floor-shadow-off-again.png");
    int32_t differing = 0;
    for (int32_t y = 0; y < off.height(); ++y)
        for (int32_t x = 0; x < off.width(); ++x) differing += off.at(x, y) != again.at(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
