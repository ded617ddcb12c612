// The sun of the greenhouse sunshine study against spherical astronomy, the lights it
// gives a face against the fixed-function lighting equation, the panel's slider scales,
// and the "Light Source" panel the greenhouse edition opens from the Graphic menu while
// views are drawn through OpenGL: its keys, its lit view and its folding section.
#include <gtest/gtest.h>

#include "graphics/rendering/gl_view.h"
#include "graphics/views/light_sources.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shade_objects.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "platform/drawing_primitives.h"
#include "greenhouse/region_table.h"
#include "greenhouse/sunshine_panel.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "model/model_file_commands.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <GL/gl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180;

// The astronomical declination of a period: the sun stands over the tropic of Cancer at
// the end of June (period 17), over the equator at the end of March (period 8).
double declinationOf(int16_t period) { return -std::atan(std::tan(23.5 * degree) * std::cos((period + 1) * 10 * degree)); }

// sin(altitude) = sin(lat) sin(decl) + cos(lat) cos(decl) cos(h), h the hour angle from noon.
double sineOfAltitude(double latitude, int16_t period, int16_t step) {
    const double phi = latitude * degree, d = declinationOf(period), h = step * 2 * pi / 72 - pi;
    return std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(h);
}

class SunDirection : public ::testing::Test {
protected:
    void TearDown() override {
        siteLatitude = 37.0;
        resetSunshineSettings();
        computeSunDirection();
    }
    static void place(double latitude, int16_t period, int16_t step) {
        siteLatitude = latitude, sunPeriod = period, sunTimeStep = step;
        analysisArea = 1, probePointSet = false;
        computeSunDirection();
    }
};

TEST_F(SunDirection, TheSunsHeightIsTheAstronomicalAltitudeAtEveryPeriodLatitudeAndHour) {
    struct Case {
        double latitude;
        int16_t period, step;
    } cases[] = {{37.5, 17, 36}, {37.5, 17, 0}, {37.5, 17, 27}, {37.0, 5, 36}, {-33.9, 11, 40},
                 {60.0, 29, 30}, {0.0, 8, 36},  {10.0, 23, 50}, {37.0, 17, 72}, {-80.0, 20, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.period) + " " + std::to_string(c.step));
        place(c.latitude, c.period, c.step);
        EXPECT_NEAR(std::hypot(sunDirection[0], sunDirection[1], sunDirection[2]), 1.0, 1e-12);
        // The period's quotient is formed in single precision: 1e-7 of the declination.
        EXPECT_NEAR(sunDirection[1], sineOfAltitude(c.latitude, c.period, c.step), 1e-6);
        if (c.step != 36) continue;
        // At noon: altitude 90 - latitude + declination, the sun due south of a site north of it.
        const double altitude = 90 - c.latitude + declinationOf(c.period) / degree;
        EXPECT_NEAR(std::asin(sunDirection[1]) / degree, altitude > 90 ? 180 - altitude : altitude, 1e-4);
        EXPECT_NEAR(sunDirection[0], 0, 1e-12);
    }
}

TEST_F(SunDirection, KnownSunsOfTheYearTheEquatorAndThePoles) {
    // 37.5 degrees north at the end of June (declination +23.5): sin A = sin phi sin d +
    // cos phi cos d cos h, tan Z = sin h / (sin phi cos h - cos phi tan d), Z from south
    // towards west; the vector is (east, up, south) = (-cos A sin Z, sin A, cos A cos Z).
    struct Known {
        const char* name;
        int16_t period, step;
        double altitude, eastOfSouth;   // degrees; NAN where the case gives only the vector
        double sun[3];                  // NAN where only the height is known
        double brightness;
    } known[] = {
        {"noon", 17, 36, 76.0, 0.0, {0, 0.9703, 0.2419}, 1.0},
        {"9:00", 17, 27, 49.22, 83.11, {0.6485, 0.7572, 0.0784}, 1.0},
        {"15:00, the mirror of 9:00", 17, 45, 49.22, -83.11, {-0.6485, 0.7572, 0.0784}, 1.0},
        {"midnight", 17, 0, NAN, NAN, {NAN, -0.4848, NAN}, 0.4},
    };
    for (const Known& k : known) {
        SCOPED_TRACE(k.name);
        place(37.5, k.period, k.step);
        for (int i = 0; i < 3; ++i)
            if (!std::isnan(k.sun[i])) {
                EXPECT_NEAR(sunDirection[i], k.sun[i], 1e-4) << i;
            }
        EXPECT_NEAR(sunBrightness(sunDirection[1]), k.brightness, 1e-4);
        if (std::isnan(k.altitude)) continue;
        EXPECT_NEAR(std::asin(sunDirection[1]) / degree, k.altitude, 0.005);
        EXPECT_NEAR(std::atan2(sunDirection[0], sunDirection[2]) / degree, k.eastOfSouth, 0.005);
    }
    // Period 36 closes the year on the sun of period 0, at every hour.
    for (int16_t step : {0, 27, 36, 50}) {
        place(37.5, 36, step);
        const double end[3] = {sunDirection[0], sunDirection[1], sunDirection[2]};
        place(37.5, 0, step);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(sunDirection[i], end[i], 1e-4) << step << " " << i;
    }
    // The equinox on the equator: 45 degrees up in the east at 9:00, overhead at noon, in the west at 15:00.
    struct Equinox {
        int16_t step;
        double x, y;
    } equinox[] = {{27, std::sqrt(0.5), std::sqrt(0.5)}, {36, 0, 1}, {45, -std::sqrt(0.5), std::sqrt(0.5)}};
    for (const Equinox& e : equinox) {
        place(0, 8, e.step);
        EXPECT_NEAR(sunDirection[0], e.x, 1e-6) << e.step;
        EXPECT_NEAR(sunDirection[1], e.y, 1e-6) << e.step;
        EXPECT_NEAR(sunDirection[2], 0, 1e-6) << e.step;
    }
    for (double pole : {90.0, -90.0})
        for (int16_t step : {0, 20, 36}) {
            place(pole, 17, step);
            EXPECT_EQ(sunDirection[0], 1.0) << pole;
            EXPECT_EQ(sunDirection[1], 0.0) << pole;
        }
    // Period 36 closes the year on the sun of period 0.
    place(45, 36, 30);
    const double end[3] = {sunDirection[0], sunDirection[1], sunDirection[2]};
    place(45, 0, 30);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sunDirection[i], end[i], 1e-6);
}

// The sun in the horizon frame (east, up, south) by spherical astronomy: hour angle h
// from noon, declination d, latitude phi.
void astronomicalSun(double latitude, int16_t period, int16_t step, double out[3]) {
    const double phi = latitude * degree, d = declinationOf(period), h = step * 2 * pi / 72 - pi;
    out[0] = -std::cos(d) * std::sin(h);
    out[1] = std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(h);
    out[2] = std::sin(phi) * std::cos(d) * std::cos(h) - std::cos(phi) * std::sin(d);
}

// At the equinoxes (declination 0), and at noon on any day, the sun's horizontal frame is
// the horizon's: altitude and azimuth are the astronomical ones.
TEST_F(SunDirection, AtTheEquinoxesAndAtNoonTheSunStandsAtItsAstronomicalAzimuth) {
    struct Case {
        double latitude;
        int16_t period, step;
    } cases[] = {{37.0, 8, 27}, {37.0, 8, 45}, {51.5, 26, 20}, {-33.9, 8, 30}, {60.0, 26, 50},
                 {37.0, 17, 36}, {-20.0, 2, 36}, {10.0, 8, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.period) + " " + std::to_string(c.step));
        place(c.latitude, c.period, c.step);
        double sun[3];
        astronomicalSun(c.latitude, c.period, c.step, sun);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunDirection[k], sun[k], 1e-6) << k;
        if (std::hypot(sun[0], sun[2]) > 1e-3) {
            EXPECT_NEAR(std::atan2(sunDirection[0], sunDirection[2]), std::atan2(sun[0], sun[2]), 1e-5);
        }
    }
    // 37 degrees north at 9:00 of an equinox: 58.96 degrees from south towards east, 34.4 up.
    place(37.0, 8, 27);
    EXPECT_NEAR(std::atan2(sunDirection[0], sunDirection[2]) / degree, 58.96, 0.01);
    EXPECT_NEAR(std::asin(sunDirection[1]) / degree, 34.38, 0.01);
}

// Away from the equinoxes too, morning and afternoon: the horizon frame's azimuth.
TEST_F(SunDirection, OnEveryDayTheSunStandsAtItsAstronomicalAzimuth) {
    struct Case {
        double latitude;
        int16_t period, step;
    } cases[] = {{37.5, 17, 21}, {37.5, 17, 24}, {37.5, 17, 50}, {51.5, 35, 30}, {-33.9, 17, 40},
                 {-33.9, 0, 28},  {10.0, 17, 30}, {66.0, 17, 6},  {23.0, 2, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.period) + " " + std::to_string(c.step));
        place(c.latitude, c.period, c.step);
        double sun[3];
        astronomicalSun(c.latitude, c.period, c.step, sun);
        // The period's quotient is formed in single precision.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunDirection[k], sun[k], 1e-6) << k;
    }
}

TEST_F(SunDirection, TheModelDirectionTurnsTheSunAboutTheVertical) {
    modelDirection = 90;
    double model[3];
    const double east[3] = {1, 0, 0}, south[3] = {0, 0, 1};
    sunToModel(east, model);
    EXPECT_NEAR(model[0], 0, 1e-12);
    EXPECT_NEAR(model[2], 1, 1e-12);
    sunToModel(south, model);
    EXPECT_NEAR(model[0], -1, 1e-12);
    EXPECT_NEAR(model[2], 0, 1e-12);
}

// The sun's lights in an OpenGL context of their own, as a view's frame sets them.
class SunLighting : public SunDirection {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_TRUE(openViewGlContext(side, side));
        glViewport(0, 0, side, side);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        closeViewGlContext();
        modelDirection = 0;
        SunDirection::TearDown();
    }
    static std::vector<float> light(GLenum light, GLenum what) {
        std::vector<float> v(4);
        glGetLightfv(light, what, v.data());
        return v;
    }
    // The grey of a square facing the viewer whose normal is n, in the colour c.
    static double shadeOfSquare(const double n[3], float c) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFrontFace(GL_CCW);
        glColor3f(c, c, c);
        glNormal3d(n[0], n[1], n[2]);
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
        glFinish();
        unsigned char rgb[3] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(side / 2, side / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return rgb[1] / 255.0;
    }
    static constexpr int32_t side = 16;
};

// The sun's light, its opposite and the fill light, with the brightness of the sun's height.
TEST_F(SunLighting, TheLightsFollowTheSunAndDimAsItSinks) {
    struct Case {
        const char* name;
        double latitude;
        int16_t period, step;
        double direction;
        double sun[3];   // by hand, in the model; NAN where only the height is known
        double k;        // brightness: 1 above 0.6, y + 0.4 above the horizon, 0.4 below it
    } cases[] = {
        {"end of June, noon", 37.5, 17, 36, 0, {0, 0.9703, 0.2419}, 1.0},
        {"end of June, midnight", 37.5, 17, 0, 0, {NAN, -0.4848, NAN}, 0.4},
        {"equinox on the equator, 9:00", 0, 8, 27, 0, {std::sqrt(0.5), std::sqrt(0.5), 0}, 1.0},
        {"the same, model turned 90", 0, 8, 27, 90, {0, std::sqrt(0.5), std::sqrt(0.5)}, 1.0},
        {"end of June, 7:00", 37.5, 17, 21, 0, {NAN, sineOfAltitude(37.5, 17, 21), NAN},
         sineOfAltitude(37.5, 17, 21) + 0.4},
    };
    ASSERT_GT(cases[4].sun[1], 0);
    ASSERT_LE(cases[4].sun[1], 0.6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.latitude, c.period, c.step);
        modelDirection = c.direction;
        applySunLighting();
        const std::vector<float> sun = light(GL_LIGHT0, GL_POSITION), back = light(GL_LIGHT1, GL_POSITION);
        for (int i = 0; i < 3; ++i) {
            if (!std::isnan(c.sun[i])) {
                EXPECT_NEAR(sun[i], c.sun[i], 5e-5) << i;
            }
            EXPECT_FLOAT_EQ(back[i], -sun[i]) << i;
        }
        EXPECT_EQ(sun[3], 0.0f);
        EXPECT_EQ(back[3], 0.0f);
        const float k = (float)c.k;
        EXPECT_NEAR(light(GL_LIGHT0, GL_DIFFUSE)[0], k, 1e-5);
        EXPECT_NEAR(light(GL_LIGHT0, GL_AMBIENT)[0], 0.9 * k, 1e-5);
        EXPECT_NEAR(light(GL_LIGHT1, GL_DIFFUSE)[0], 0.8 * k, 1e-5);
        EXPECT_NEAR(light(GL_LIGHT2, GL_DIFFUSE)[0], k, 1e-5);
        const std::vector<float> fill = light(GL_LIGHT2, GL_POSITION);
        EXPECT_FLOAT_EQ(fill[0], 0.5f);
        EXPECT_FLOAT_EQ(fill[1], -0.7f);
        EXPECT_FLOAT_EQ(fill[2], 0.8f);
        float ambient[4];
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_NEAR(ambient[0], 0.3 * k, 1e-5);
        EXPECT_EQ(ambient[3], 1.0f);
    }
    GLint twoSided = 0, depthFunction = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(twoSided, GL_TRUE);
    EXPECT_EQ(depthFunction, GL_LEQUAL);
    for (GLenum on : {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_DEPTH_TEST, GL_NORMALIZE, GL_COLOR_MATERIAL})
        EXPECT_TRUE(glIsEnabled(on)) << on;
    EXPECT_FALSE(glIsEnabled(GL_LIGHT5));
}

// A face lit by the sun: the model ambient 0.3k and the sun's ambient 0.9k, the sun's
// diffuse k max(0, n.s), the back light's 0.8k max(0, -n.s); no specular in the material.
TEST_F(SunLighting, ALitFaceTakesTheSunsLambertTerm) {
    const float c = 0.25f;
    struct Sun {
        const char* name;
        double latitude;
        int16_t period, step;
        double s[3], k;
    } suns[] = {{"end of June, noon", 37.5, 17, 36, {0, 0.9703, 0.2419}, 1.0},
                {"equinox, 9:00", 0, 8, 27, {std::sqrt(0.5), std::sqrt(0.5), 0}, 1.0},
                {"end of June, midnight", 37.5, 17, 0, {0, -0.4848, -0.8746}, 0.4}};
    const double normals[][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0.6, 0.8, 0}, {-0.6, 0, 0.8}};
    for (const Sun& sun : suns) {
        place(sun.latitude, sun.period, sun.step);
        glDisable(GL_LIGHT2);
        applySunLighting();
        for (const auto& n : normals) {
            SCOPED_TRACE(std::string(sun.name) + ", n " + std::to_string(n[0]) + " " + std::to_string(n[1]) + " " +
                         std::to_string(n[2]));
            const double ns = n[0] * sun.s[0] + n[1] * sun.s[1] + n[2] * sun.s[2];
            const double grey = shadeOfSquare(n, c);
            const double lambert = grey / (c * sun.k) - 1.2 - 0.8 * std::max(0.0, -ns);
            EXPECT_NEAR(lambert, std::max(0.0, ns), 1.5 / 255 / (c * sun.k));
        }
    }
}

TEST(SunshineSliders, PositionsAndValuesConvertBothWays) {
    for (int16_t step = 0; step <= 72; ++step) EXPECT_EQ(sliderPositionToTimeStep(timeStepToSliderPosition(step)), step);
    // Each tick of 1000 starts a month; the thumb of a period sits a hair below its own
    // position and still reads as that period.
    for (int16_t month = 0; month <= 12; ++month) EXPECT_EQ(sliderPositionToPeriod(1000 * month), 3 * month);
    for (int16_t period = 0; period <= 36; ++period)
        EXPECT_EQ(sliderPositionToPeriod(periodToSliderPosition(period)), period) << period;
    EXPECT_EQ(periodToSliderPosition(17), 5666);
    EXPECT_EQ(sliderPositionToPeriod(5667), 17);
    EXPECT_EQ(timeStepToSliderPosition(36), 6000);
    EXPECT_EQ(timeStepToSliderPosition(72), 12000);
    struct Case {
        int32_t position;
        double latitude;
    } latitudes[] = {{0, 90}, {12000, -90}, {6000, 0}, {5967, 0}, {6033, 0}, {5900, 1.5}, {3533, 37}};
    for (const Case& c : latitudes) EXPECT_NEAR(sliderPositionToLatitude(c.position), c.latitude, 1e-9) << c.position;
    // +90 at the top of the slider.
    EXPECT_EQ(latitudeToSliderPosition(90), 0);
    EXPECT_EQ(latitudeToSliderPosition(37.9), 3533);
}

// The panel in the running frame, from Graphic > Change Light Source > Ray Direction.
class SunshinePanel : public NewModelView {
protected:
    void TearDown() override {
        if (lightSourcePanel || lightSourceWindow) closeLightWindow();
        productVariant = variantStandard;
        siteLatitude = 37.0;
        resetSunshineSettings();
        NewModelView::TearDown();
    }
    static void chooseTheLightCommand() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Change Light Source"));
        pumpUntil([] { return getShownPopupMenu() != nullptr; }, 3000);
        pumpFor(100);
        MenuRef sub = getShownPopupMenu();
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(clickMenuItem(sub, "Ray Direction"));
        pumpUntil([] { return lightSourcePanel != nullptr || lightSourceWindow != nullptr; }, 5000);
        pumpFor(80);
    }
    static void expectTheSunOfThePanel() {
        EXPECT_NEAR(sunDirection[1], sineOfAltitude(siteLatitude, sunPeriod, sunTimeStep), 1e-6)
            << "step " << sunTimeStep;
    }
};

TEST_F(SunshinePanel, TheGreenhouseEditionWithOpenGlOpensTheSunPanelAndOthersTheLightWindow) {
    struct Case {
        const char* name;
        ProductVariant variant;
        uint8_t openGl;
        uint8_t korean;
        bool sunPanel;
        const char* title;
    } cases[] = {{"greenhouse, OpenGL", variantGreenhouse, 1, 0, true, "Light Source"},
                 {"greenhouse, no OpenGL", variantGreenhouse, 0, 0, false, "Light Source(Quadrivel)"},
                 {"greenhouse in Korean, no OpenGL", variantGreenhouse, 0, 1, false, "광원(Quadrivel)"},
                 {"standard, OpenGL", variantStandard, 1, 0, false, "Light Source"}};
    struct KeepLanguage {
        uint8_t korean = greenhouseKoreanTexts;
        ~KeepLanguage() { greenhouseKoreanTexts = korean; }
    } keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        productVariant = c.variant;
        openGlOn = c.openGl;
        greenhouseKoreanTexts = c.korean;
        chooseTheLightCommand();
        WindowRef shown = c.sunPanel ? lightSourcePanel : lightSourceWindow;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(c.sunPanel ? lightSourceWindow : lightSourcePanel, nullptr);
        EXPECT_EQ(getDialogTemplateNumber(shown), c.sunPanel ? sunshinePanelDialog : lightSourceDialog);
        char title[64] = {};
        getWindowTitle(shown, title, sizeof title);
        EXPECT_STREQ(title, c.title);
        EXPECT_EQ(toolState[wordCurrentCommand], lightSourceCommand);
        closeLightWindow();
        EXPECT_EQ(lightSourcePanel, nullptr);
        EXPECT_EQ(lightSourceWindow, nullptr);
    }
}

TEST_F(SunshinePanel, TheTimeSliderAndCombosSetTheSunAndTheCloseBoxEndsTheCommand) {
    productVariant = variantGreenhouse;
    openGlOn = 1;
    const int16_t keptMode = DisplayMode;
    chooseTheLightCommand();
    WindowRef panel = lightSourcePanel;
    ASSERT_NE(panel, nullptr);
    char title[64] = {};
    getWindowTitle(panel, title, sizeof title);
    EXPECT_STREQ(title, "Light Source");
    EXPECT_EQ(DisplayMode, displayShaded);
    EXPECT_EQ(sunPeriod, 17);
    EXPECT_EQ(sunTimeStep, 36);
    EXPECT_EQ(siteLatitude, 37.0);
    WindowRef slider = getDialogItem(panel, sunTimeSliderItem);
    EXPECT_EQ(getTrackbarPosition(slider), 6000);
    EXPECT_EQ(getControlSelection(getDialogItem(panel, sunMonthComboItem)), 5);
    EXPECT_EQ(getControlSelection(getDialogItem(panel, sunThirdComboItem)), 2);
    EXPECT_EQ(getControlSelection(getDialogItem(panel, sunHourComboItem)), 12);
    expectTheSunOfThePanel();

    // Drag the thumb from the middle (12:00) a quarter of the way towards the start.
    PixelRect r;
    getDialogItemClientRect(panel, sunTimeSliderItem, &r);
    const int32_t y = (r.top + r.bottom) / 2, middle = (r.left + r.right) / 2, to = middle - (r.right - r.left) / 4;
    ASSERT_TRUE(simulateMousePress(panel, middle, y));
    for (int32_t x = middle; x >= to; x -= 8) simulateMouseMove(panel, x, y, simulatedLeft);
    ASSERT_TRUE(simulateMouseRelease(panel, to, y));
    pumpUntil([] { return sunTimeStep < 30; }, 5000);
    EXPECT_LT(sunTimeStep, 30);
    EXPECT_GT(sunTimeStep, 6);
    EXPECT_EQ(sunTimeStep, sliderPositionToTimeStep(getTrackbarPosition(slider)));
    EXPECT_EQ(getControlSelection(getDialogItem(panel, sunHourComboItem)), sunTimeStep / 3);
    EXPECT_EQ(getControlSelection(getDialogItem(panel, sunMinuteComboItem)), sunTimeStep % 3);
    expectTheSunOfThePanel();
    EXPECT_EQ(activeSunControl, 2);

    // End runs the slider to 24:00: the midnight sun stands 90 - 37 - 23.5 degrees below the horizon.
    ASSERT_TRUE(simulateKeyIn(panel, vkEnd));
    pumpUntil([] { return sunTimeStep == 72; }, 5000);
    EXPECT_EQ(sunTimeStep, 72);
    EXPECT_NEAR(std::asin(sunDirection[1]) / degree, -(90 - 37.0 - 23.5), 1e-4);
    EXPECT_EQ(getControlSelection(getDialogItem(panel, sunHourComboItem)), 24);   // "12 A.M."
    // Twenty minutes past 24:00 is 0:20.
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMinuteComboItem, "20"));
    pumpUntil([] { return sunTimeStep == 1; }, 5000);
    EXPECT_EQ(sunTimeStep, 1);
    EXPECT_EQ(getControlSelection(getDialogItem(panel, sunHourComboItem)), 0);
    EXPECT_EQ(getTrackbarPosition(slider), timeStepToSliderPosition(1));
    expectTheSunOfThePanel();
    saveScreenshot(panel, "sunshine_light_source_panel");

    postMessage(panel, msgClose, 0, 0);
    pumpUntil([] { return lightSourcePanel == nullptr; }, 5000);
    EXPECT_EQ(lightSourcePanel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(DisplayMode, keptMode);
}

}  // namespace

namespace {

// The latitude edit holds the site to the poles and ignores text that is no number; the
// month combo keeps the third of the month. Each moves its slider and the sun.
TEST_F(SunshinePanel, TheLatitudeEditAndTheMonthComboMoveTheirSlidersAndTheSun) {
    productVariant = variantGreenhouse;
    openGlOn = 1;
    chooseTheLightCommand();
    WindowRef panel = lightSourcePanel;
    ASSERT_NE(panel, nullptr);
    struct Typed {
        const char* text;
        double latitude;
    } typed[] = {{"95", 90}, {"-12.5", -12.5}, {"north", -12.5}, {"-200", -90}, {"51.5", 51.5}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, t.text));
        static double wanted;
        wanted = t.latitude;
        pumpUntil([] { return siteLatitude == wanted; }, 3000);
        EXPECT_EQ(siteLatitude, t.latitude);
        EXPECT_EQ(getTrackbarPosition(getDialogItem(panel, sunLatitudeSliderItem)), latitudeToSliderPosition(t.latitude));
    }
    EXPECT_FALSE(latitudeFromRegion);
    EXPECT_EQ(activeSunControl, 3);
    expectTheSunOfThePanel();

    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, "September"));
    pumpUntil([] { return sunPeriod == 26; }, 3000);
    EXPECT_EQ(sunPeriod, 26);   // September, Last
    EXPECT_EQ(getTrackbarPosition(getDialogItem(panel, sunPeriodSliderItem)), periodToSliderPosition(26));
    EXPECT_EQ(activeSunControl, 1);
    expectTheSunOfThePanel();
    saveScreenshot(panel, "sunshine_light_source_latitude_and_month");
}

}  // namespace

namespace {

// The greenhouse edition started with a model whose face looks at the viewer (normal +z,
// the site's south while the model direction is 0), drawn through OpenGL.
class GreenhouseSunView : public ViewFixture {
protected:
    void SetUp() override {
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
        {
            ClosedStartupProjectDialog closed;
            ViewFixture::SetUp();
        }
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_EQ(productVariant, variantGreenhouse);
        // Its own model file is not built yet: the model comes in as a plain one.
        const std::string path = modelPath("drawing.mtr");
        ASSERT_TRUE(readModelFile(path.c_str()));
        prepareShellForOpenedModel(path.c_str(), "drawing.mtr");
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        fitViewToModel();
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (lightSourcePanel) closeLightWindow();
        siteLatitude = 37.0;
        resetSunshineSettings();
        resetRegionChoice();
        ViewFixture::TearDown();
        unsetenv("QUADRIVEL_VARIANT");
    }
    // Keys typed in the model view, where the program's keyboard hook hears them.
    static void pressInView(uint16_t key) {
        activateWindowForInput(mainFrameWindow);
        setFocusWindow(currentViewWindow);
        pumpFor(30);
        simulateKey(key);
        pumpFor(120);
    }
    // The sun's light of the last view drawing against the sun by spherical astronomy.
    // The view is lit at its next drawing, which a loaded machine may take a while to reach.
    static void expectTheViewLitFrom(const double sun[3]) {
        static double wanted[3];
        std::copy(sun, sun + 3, wanted);
        waitFor([] {
            for (int k = 0; k < 3; ++k)
                if (std::fabs(sunLightPosition[k] - wanted[k]) > 1e-5 || backLightPosition[k] != -sunLightPosition[k])
                    return false;
            return true;
        });
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sunLightPosition[k], sun[k], 1e-5) << k;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(backLightPosition[k], -sunLightPosition[k]) << k;
    }
    static void expectTheAstronomicalSun() {
        double sun[3];
        astronomicalSun(siteLatitude, sunPeriod, sunTimeStep, sun);
        expectTheViewLitFrom(sun);
    }
    static int32_t selection(int16_t item) { return getControlSelection(getDialogItem(lightSourcePanel, item)); }
    static int32_t slider(int16_t item) { return getTrackbarPosition(getDialogItem(lightSourcePanel, item)); }
    // Returns as soon as the condition holds; the bound only matters on a loaded machine.
    static void waitFor(bool (*condition)()) { pumpUntil(condition, 20000); }
};

// Graphic > Light Source of the greenhouse menu bar; the arrow keys step the control used
// last and the view is lit from the new sun; the curtain and crop section folds away.
TEST_F(GreenhouseSunView, TheKeysStepTheSunOfTheLastControlAndTheSectionFolds) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "그래픽", "광원"));
    pumpUntil([] { return lightSourcePanel != nullptr; }, 5000);
    WindowRef panel = lightSourcePanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(getDialogTemplateNumber(panel), sunshinePanelDialog);
    EXPECT_EQ(toolState[wordCurrentCommand], lightSourceCommand);
    pumpFor(100);
    // No region: its Korean text in the region's place, latitude 37.
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, sunNoRegionTextItem)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, sunRegionBoxItem)));
    EXPECT_EQ(siteLatitude, 37.0);
    // Folded: the panel ends above the curtains.
    PixelRect outer, client, curtains;
    getWindowRect(panel, &outer);
    getClientRect(panel, &client);
    getDialogItemClientRect(panel, sunCurtainGroupItem, &curtains);
    EXPECT_FALSE(shadowSectionShown);
    EXPECT_EQ(outer.bottom - outer.top, panelFoldedHeight);
    EXPECT_LT(panelFoldedHeight, panelFullHeight);
    EXPECT_LE(client.bottom, curtains.top);

    // Nothing used yet: the keys change nothing.
    pressInView(vkRight);
    pressInView(vkHome);
    EXPECT_EQ(sunTimeStep, 36);
    EXPECT_EQ(sunPeriod, 17);
    EXPECT_EQ(siteLatitude, 37.0);

    // The equator at the end of March, 9:00: the sun 45 degrees up in the east.
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "0"));
    waitFor([] { return siteLatitude == 0; });
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunMonthComboItem, "3월"));
    waitFor([] { return sunPeriod == 8; });
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunHourComboItem, "9"));
    waitFor([] { return sunTimeStep == 27; });
    ASSERT_EQ(activeSunControl, 2);
    const double east[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    expectTheViewLitFrom(east);

    // The time: one step on, Home to noon (overhead), then two back.
    struct Step {
        uint16_t key;
        int16_t step;
    } times[] = {{vkRight, 28}, {vkUp, 29}, {vkHome, 36}, {vkDown, 35}, {vkLeft, 34}, {vkEnd, 36}};
    for (const Step& t : times) {
        SCOPED_TRACE(t.step);
        pressInView(t.key);
        static int16_t wanted;
        wanted = t.step;
        waitFor([] { return sunTimeStep == wanted; });
        EXPECT_EQ(sunTimeStep, t.step);
        EXPECT_EQ(slider(sunTimeSliderItem), timeStepToSliderPosition(t.step));
        EXPECT_EQ(selection(sunHourComboItem), t.step / 3);
        EXPECT_EQ(selection(sunMinuteComboItem), t.step % 3);
        expectTheAstronomicalSun();
    }
    const double overhead[3] = {0, 1, 0};
    expectTheViewLitFrom(overhead);

    // The latitude: tenths up and down, End to the south pole, where the sun lies on x.
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "37"));
    waitFor([] { return siteLatitude == 37; });
    pressInView(vkUp);
    pressInView(vkRight);
    waitFor([] { return std::fabs(siteLatitude - 37.2) < 1e-9; });
    EXPECT_NEAR(siteLatitude, 37.2, 1e-9);
    char shown[32] = {};
    getDialogItemText(panel, sunLatitudeEditItem, shown);
    EXPECT_STREQ(shown, "37.2");
    EXPECT_EQ(slider(sunLatitudeSliderItem), latitudeToSliderPosition(37.2));
    expectTheAstronomicalSun();
    pressInView(vkEnd);
    waitFor([] { return siteLatitude == -90; });
    EXPECT_EQ(siteLatitude, -90.0);
    const double pole[3] = {1, 0, 0};
    expectTheViewLitFrom(pole);
    pressInView(vkHome);
    waitFor([] { return siteLatitude == 90; });
    EXPECT_EQ(siteLatitude, 90.0);

    // The period: End to December, Last (35), Up to the slider's end (36), no further.
    ASSERT_TRUE(chooseComboEntryByKeys(panel, sunThirdComboItem, "중순"));
    waitFor([] { return sunPeriod == 7; });
    ASSERT_EQ(activeSunControl, 1);
    struct Period {
        uint16_t key;
        int16_t period;
    } periods[] = {{vkEnd, 35}, {vkUp, 36}, {vkRight, 36}, {vkLeft, 35}, {vkHome, 17}};
    for (const Period& q : periods) {
        SCOPED_TRACE(q.period);
        pressInView(q.key);
        static int16_t wanted;
        wanted = q.period;
        waitFor([] { return sunPeriod == wanted; });
        EXPECT_EQ(sunPeriod, q.period);
        EXPECT_EQ(slider(sunPeriodSliderItem), periodToSliderPosition(q.period));
        EXPECT_EQ(selection(sunMonthComboItem), q.period >= 36 ? 11 : q.period / 3);
        EXPECT_EQ(selection(sunThirdComboItem), q.period >= 36 ? 2 : q.period % 3);
    }

    // Unfolded: the curtains and crops of the greenhouse are set here.
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    waitFor([] { return shadowSectionShown; });
    ASSERT_TRUE(shadowSectionShown);
    waitFor([] {
        PixelRect now;
        getWindowRect(lightSourcePanel, &now);
        return now.bottom - now.top == panelFullHeight;
    });
    getWindowRect(panel, &outer);
    EXPECT_EQ(outer.bottom - outer.top, panelFullHeight);
    const ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
    ASSERT_TRUE(clickDialogItem(panel, sunCurtainFirstItem));
    waitFor([] { return shadeCurtainsAndCrops.curtainOn[0] != 0; });
    EXPECT_EQ(shade.curtainOn[0], 1);
    EXPECT_TRUE(isCheckBoxChecked(panel, sunCurtainFirstItem));
    struct Typed {
        int16_t item;
        const char* text;
        double wanted;
        const double* value;
    } typed[] = {{sunCurtainWidthFirstItem, "1.5", 1.5, &shade.curtainWidth[0]},
                 {sunCurtainWidthFirstItem, "wide", 1.5, &shade.curtainWidth[0]},
                 {sunCropHeightItem, "2.25", 2.25, &shade.cropBodyHeight}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        ASSERT_TRUE(typeIntoDialogItem(panel, t.item, t.text));
        pumpFor(100);
        static const Typed* current;
        current = &t;
        waitFor([] { return *current->value == current->wanted; });
        EXPECT_EQ(*t.value, t.wanted);
    }
    ASSERT_TRUE(typeIntoDialogItem(panel, sunRidgeCountItem, "3"));
    waitFor([] { return shadeCurtainsAndCrops.ridgeCount == 3; });
    EXPECT_EQ(shade.ridgeCount, 3);
    // The rectangular section shows thickness and width in place of the radius.
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, sunCropRadiusItem)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, sunCropWidthItem)));
    // Its Korean caption is shorter than the button: the click goes to the round mark.
    {
        WindowRef radio = getDialogItem(panel, sunRectangularCropItem);
        ASSERT_NE(radio, nullptr);
        PixelRect r;
        getClientRect(radio, &r);
        ASSERT_TRUE(simulateClick(radio, r.left + 6, (r.top + r.bottom) / 2));
    }
    waitFor([] { return shadeCurtainsAndCrops.cropSection == cropRectangular; });
    EXPECT_EQ(shade.cropSection, cropRectangular);
    for (int16_t shownItem : {sunThickLabelItem, sunCropThicknessItem, sunCropWidthItem, sunCropHeightItem})
        EXPECT_TRUE(isWindowVisible(getDialogItem(panel, shownItem))) << shownItem;
    for (int16_t hiddenItem : {sunRadiusLabelItem, sunCropRadiusItem})
        EXPECT_FALSE(isWindowVisible(getDialogItem(panel, hiddenItem))) << hiddenItem;
    saveScreenshot(panel, "sunshine_panel_unfolded");

    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    waitFor([] { return !shadowSectionShown; });
    waitFor([] {
        PixelRect now;
        getWindowRect(lightSourcePanel, &now);
        return now.bottom - now.top == panelFoldedHeight;
    });
    getWindowRect(panel, &outer);
    EXPECT_EQ(outer.bottom - outer.top, panelFoldedHeight);

    // The analysis takes the panel's place: hidden, the keys leave the sun alone; given back,
    // the light command runs again.
    hideSunshinePanel();
    pumpFor(50);
    EXPECT_EQ(lightSourcePanel, nullptr);
    EXPECT_EQ(savedLightSourcePanel, panel);
    EXPECT_FALSE(isWindowVisible(panel));
    pressInView(vkLeft);
    EXPECT_EQ(sunPeriod, 17);
    showSunshinePanel();
    pumpFor(50);
    EXPECT_EQ(lightSourcePanel, panel);
    EXPECT_EQ(savedLightSourcePanel, nullptr);
    EXPECT_TRUE(isWindowVisible(panel));
    EXPECT_EQ(activePanel, panel);
    EXPECT_EQ(toolState[wordCurrentCommand], lightSourceCommand);
    pressInView(vkLeft);
    waitFor([] { return sunPeriod == 16; });
    EXPECT_EQ(sunPeriod, 16);
    // A panel left hidden is released when the command makes a new one.
    hideSunshinePanel();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "그래픽", "광원"));
    pumpUntil([] { return lightSourcePanel != nullptr; }, 5000);
    ASSERT_NE(lightSourcePanel, nullptr);
    EXPECT_EQ(savedLightSourcePanel, nullptr);
    // The old panel goes with the event loop's next deletions. Its handle may be given
    // again, to the new panel or to another window made since (the sunshine view), so a
    // live handle counts as the old panel only while it is a light-source panel.
    static WindowRef released;
    released = panel;
    static auto gone = [] {
        return released == lightSourcePanel || !isWindow(released) ||
               getDialogTemplateNumber(released) != sunshinePanelDialog;
    };
    pumpUntil([] { return gone(); }, 5000);
    EXPECT_TRUE(gone());
    panel = lightSourcePanel;
    postMessage(panel, msgClose, 0, 0);
    pumpUntil([] { return lightSourcePanel == nullptr; }, 5000);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
}

std::function<void(WindowRef)> regionScript;
uint8_t koreanWhileChoosing = 0;
std::string shownText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}
// Answers "Region Selection" with the script of the step, then presses its button.
void answerRegionSelection(WindowRef dialog, uint16_t number) {
    if (number != regionSelectionDialog || !regionScript) return;
    koreanWhileChoosing = greenhouseKoreanTexts;
    regionScript(dialog);
}

std::string comboEntry(WindowRef dialog, int16_t item, int32_t index) {
    char text[64] = {};
    getControlString(getDialogItem(dialog, item), index, text, sizeof text);
    return text;
}

// Graphic > Light Source from the Korean menus: the caption, the labels and the period
// entries in Korean; the region's absence reads in Korean in English mode too.
TEST_F(GreenhouseSunView, TheKoreanTextsLabelThePanelAndNoRegionIsKoreanInBothModes) {
    ASSERT_EQ(greenhouseKoreanTexts, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "그래픽", "광원"));
    pumpUntil([] { return lightSourcePanel != nullptr; }, 5000);
    WindowRef panel = lightSourcePanel;
    ASSERT_NE(panel, nullptr);
    pumpFor(100);
    char title[64] = {};
    getWindowTitle(panel, title, sizeof title);
    EXPECT_STREQ(title, "광원");
    struct Label {
        int16_t item;
        const char* korean;
        const char* english;
    } labels[] = {{10, "기간", "Period"},
                  {11, "시각", "Time"},
                  {12, "위도", "Latitude"},
                  {sunSetRegionItem, "지역 설정", "Set Region"},
                  {22, "위도", "Lat."},
                  {25, "경도", "Long."},
                  {sunCurtainGroupItem, "차광 커튼", "Shade Curtain"},
                  {sunCurtainFirstItem, "좌측 상부", "Top Left"},
                  {sunCurtainFirstItem + 3, "우측 하부", "Bot Right"},
                  {sunCropItem, "작물", "Crop"},
                  {sunCircularCropItem, "원형 단면", "Circular Section"},
                  {sunRectangularCropItem, "사각 단면", "Rectrangular Section"},
                  {45, "이랑 수", "Ridges"},
                  {47, "작물 수", "Crops"},
                  {sunRadiusLabelItem, "반경 x 높이", "Radius x Height"},
                  {sunThickLabelItem, "두께 x 폭 x 높이", "Thick x Width x Height"},
                  {sunShadowGroupItem, "그림자", "Shadow"},
                  {59, "차광률", "Shade Rate"},
                  {61, "입사각", "Incid. Angle"},
                  {sunGraphItem, "그래프", "Graph"},
                  {65, "횡방향", "Across"},
                  {67, "종방향", "Along"}};
    for (const Label& l : labels) EXPECT_EQ(shownText(panel, l.item), l.korean) << l.item;
    EXPECT_EQ(comboEntry(panel, sunMonthComboItem, 0), "1월");
    EXPECT_EQ(comboEntry(panel, sunMonthComboItem, 11), "12월");
    const char* const thirds[] = {"상순", "중순", "하순"};
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(comboEntry(panel, sunThirdComboItem, k), thirds[k]) << k;
    // Period 17 is June, Last.
    EXPECT_EQ(getControlSelection(getDialogItem(panel, sunMonthComboItem)), 5);
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, sunNoRegionTextItem)));
    EXPECT_EQ(shownText(panel, sunNoRegionTextItem), "지역 없음");
    // The hours keep their one form.
    EXPECT_EQ(comboEntry(panel, sunHourComboItem, 0), "0 A.M.");
    saveScreenshot(panel, "sunshine_light_source_korean");
    postMessage(panel, msgClose, 0, 0);
    pumpUntil([] { return lightSourcePanel == nullptr; }, 5000);
    ASSERT_EQ(lightSourcePanel, nullptr);

    greenhouseKoreanTexts = 0;
    openLightSourceWindow();
    pumpUntil([] { return lightSourcePanel != nullptr; }, 5000);
    panel = lightSourcePanel;
    greenhouseKoreanTexts = 1;
    ASSERT_NE(panel, nullptr);
    pumpFor(100);
    getWindowTitle(panel, title, sizeof title);
    EXPECT_STREQ(title, "Light Source");
    for (const Label& l : labels) EXPECT_EQ(shownText(panel, l.item), l.english) << l.item;
    EXPECT_EQ(comboEntry(panel, sunMonthComboItem, 0), "January");
    EXPECT_EQ(comboEntry(panel, sunThirdComboItem, 2), "Last");
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, sunNoRegionTextItem)));
    EXPECT_EQ(shownText(panel, sunNoRegionTextItem), "지역 없음");
    saveScreenshot(panel, "sunshine_light_source_english_no_region");
}

// "Set Region" of the panel: the subzone clicked gives the site the latitude, longitude,
// wind speed and snow depth of its row (강릉 of 강원도: 37.81 N, 128.85 E, 38 m/s, 40 cm),
// the panel shows them and the sun stands at that latitude; Cancel keeps what was there.
TEST_F(GreenhouseSunView, SetRegionGivesTheSiteTheLatitudeAndLongitudeOfTheChosenSubzone) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "그래픽", "광원"));
    pumpUntil([] { return lightSourcePanel != nullptr; }, 5000);
    WindowRef panel = lightSourcePanel;
    ASSERT_NE(panel, nullptr);
    pumpFor(100);
    ASSERT_TRUE(isWindowEnabled(getDialogItem(panel, sunSetRegionItem)));
    const uint8_t korean = greenhouseKoreanTexts;
    setModalDialogObserver(answerRegionSelection);

    // Cancel after a click on 강릉 and a wind speed typed: nothing of it stays.
    static std::string headline, okText, cancelText, shownLatitude, shownLongitude;
    regionScript = [](WindowRef d) {
        headline = shownText(d, itemHeadline), okText = shownText(d, itemOk), cancelText = shownText(d, itemCancel);
        ASSERT_TRUE(chooseComboEntryByKeys(d, regionGroupListItem, "강원도"));
        pumpUntil([] { return regionIndex == 1; }, 3000);
        EXPECT_EQ(regionIndex, 1);
        EXPECT_EQ(subzoneIndex, 0) << "the first subzone is marked";
        EXPECT_EQ(windSpeed, 0) << "its values come only with a click";
        EXPECT_EQ(shownText(d, regionFirstSubzoneItem), "강릉");
        EXPECT_FALSE(isWindowVisible(getDialogItem(d, regionFirstSubzoneItem + 19))) << "강원도 has 19 subzones";
        ASSERT_TRUE(clickDialogItem(d, regionFirstSubzoneItem));
        pumpUntil([] { return windSpeed == 38; }, 3000);
        shownLatitude = shownText(d, regionLatitudeTextItem), shownLongitude = shownText(d, regionLongitudeTextItem);
        ASSERT_TRUE(typeIntoDialogItem(d, regionWindSpeedItem, "39"));
        pumpUntil([] { return regionIndex < 0; }, 3000);
        EXPECT_EQ(regionIndex, -1) << "a wind speed of its own is direct input";
        ASSERT_TRUE(pressDialogItem(d, itemCancel));
    };
    ASSERT_TRUE(clickDialogItem(panel, sunSetRegionItem));
    pumpFor(200);
    EXPECT_EQ(koreanWhileChoosing, 1);
    EXPECT_EQ(greenhouseKoreanTexts, korean);
    EXPECT_EQ(headline, "지역 설정");
    EXPECT_EQ(okText, "설정");
    EXPECT_EQ(cancelText, "취소");
    EXPECT_EQ(shownLatitude, "37.81");
    EXPECT_EQ(shownLongitude, "128.85");
    EXPECT_EQ(regionIndex, -1);
    EXPECT_EQ(subzoneIndex, -1);
    EXPECT_EQ(siteLatitude, 37.0);
    EXPECT_EQ(windSpeed, 0);
    EXPECT_EQ(siteLongitude, 0);
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, sunNoRegionTextItem)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, sunRegionBoxItem)));

    // O.K. after 강릉: the panel shows the region and the sun stands at 37.81 N.
    regionScript = [](WindowRef d) {
        ASSERT_TRUE(chooseComboEntryByKeys(d, regionGroupListItem, "강원도"));
        pumpUntil([] { return regionIndex == 1; }, 3000);
        ASSERT_TRUE(clickDialogItem(d, regionFirstSubzoneItem));
        pumpUntil([] { return windSpeed == 38; }, 3000);
        saveScreenshot(d, "region_selection");
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    };
    ASSERT_TRUE(clickDialogItem(panel, sunSetRegionItem));
    pumpUntil([] { return latitudeFromRegion; }, 3000);
    EXPECT_EQ(regionIndex, 1);
    EXPECT_EQ(subzoneIndex, 0);
    EXPECT_EQ(windSpeed, 38);
    EXPECT_EQ(snowDepth, 40);
    EXPECT_NEAR(siteLatitude, 37.81, 1e-5);
    EXPECT_NEAR(siteLongitude, 128.85, 1e-5);
    EXPECT_TRUE(latitudeFromRegion);
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, sunRegionBoxItem)));
    EXPECT_TRUE(isCheckBoxChecked(panel, sunRegionBoxItem));
    EXPECT_EQ(shownText(panel, sunRegionBoxItem), "강릉");
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, sunNoRegionTextItem)));
    for (int16_t shownItem = 22; shownItem <= 27; ++shownItem)
        EXPECT_TRUE(isWindowVisible(getDialogItem(panel, shownItem))) << shownItem;
    EXPECT_EQ(shownText(panel, 23), "37.81");
    EXPECT_EQ(shownText(panel, 26), "128.85");
    EXPECT_EQ(shownText(panel, sunLatitudeEditItem), "37.81");
    EXPECT_EQ(slider(sunLatitudeSliderItem), 3533) << "trunc((90 - 37) x 12000 / 180)";
    expectTheAstronomicalSun();
    saveScreenshot(panel, "sunshine_panel_region");

    // A latitude typed lets go of the region; the box takes it back.
    ASSERT_TRUE(typeIntoDialogItem(panel, sunLatitudeEditItem, "30"));
    waitFor([] { return siteLatitude == 30; });
    EXPECT_FALSE(latitudeFromRegion);
    EXPECT_FALSE(isCheckBoxChecked(panel, sunRegionBoxItem));
    ASSERT_TRUE(clickDialogItem(panel, sunRegionBoxItem));
    waitFor([] { return latitudeFromRegion; });
    EXPECT_NEAR(siteLatitude, 37.81, 1e-5);
    EXPECT_TRUE(isCheckBoxChecked(panel, sunRegionBoxItem));
    expectTheAstronomicalSun();

    // Opened again, the panel shows the region it has and takes its latitude.
    postMessage(panel, msgClose, 0, 0);
    pumpUntil([] { return lightSourcePanel == nullptr; }, 5000);
    ASSERT_EQ(lightSourcePanel, nullptr);
    siteLatitude = 10;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "그래픽", "광원"));
    pumpUntil([] { return lightSourcePanel != nullptr; }, 5000);
    panel = lightSourcePanel;
    ASSERT_NE(panel, nullptr);
    pumpFor(100);
    EXPECT_NEAR(siteLatitude, 37.81, 1e-5);
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, sunRegionBoxItem)));
    EXPECT_TRUE(isCheckBoxChecked(panel, sunRegionBoxItem));
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, sunNoRegionTextItem)));
    EXPECT_EQ(shownText(panel, 26), "128.85");
    EXPECT_EQ(shownText(panel, sunLatitudeEditItem), "37.81");

    // Direct input: no region, its items give way to "No Region" again.
    regionScript = [](WindowRef d) {
        ASSERT_TRUE(chooseComboEntryByKeys(d, regionGroupListItem, directInputEntry));
        pumpUntil([] { return regionIndex < 0; }, 3000);
        for (int16_t k = 0; k < regionSubzoneSlots; ++k)
            EXPECT_FALSE(isWindowVisible(getDialogItem(d, regionFirstSubzoneItem + k))) << k;
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    };
    ASSERT_TRUE(clickDialogItem(panel, sunSetRegionItem));
    pumpUntil([] { return !latitudeFromRegion; }, 3000);
    EXPECT_EQ(regionIndex, -1);
    EXPECT_FALSE(latitudeFromRegion);
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, sunNoRegionTextItem)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, sunRegionBoxItem)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, 23)));
    regionScript = nullptr;
}

// The site goes with the model: File > Save As keeps the region chosen in the panel,
// File > New forgets it, File > Open brings it back with its latitude; a file saved
// without the site (an earlier build, another edition) opens with no region.
TEST_F(GreenhouseSunView, TheChosenRegionIsSavedWithTheModelAndANewModelHasNone) {
    const std::string folder = testSettingsFolder() + "/greenhouse-site";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string saved = folder + "/site.mtr";
    auto openPanel = [] {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "그래픽", "광원"));
        pumpUntil([] { return lightSourcePanel != nullptr; }, 5000);
        ASSERT_NE(lightSourcePanel, nullptr);
        pumpFor(100);
    };
    auto closePanel = [] {
        postMessage(lightSourcePanel, msgClose, 0, 0);
        pumpUntil([] { return lightSourcePanel == nullptr; }, 5000);
        ASSERT_EQ(lightSourcePanel, nullptr);
    };
    auto fileCommand = [](const char* item, const std::string& path, const char* title) {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "파일", item));
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed()) << item;
        EXPECT_EQ(typing.dialogTitle(), title);
    };
    auto expectNoRegion = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(regionIndex, -1);
        EXPECT_EQ(subzoneIndex, -1);
        EXPECT_EQ(siteLatitude, 37.0);
        EXPECT_EQ(siteLongitude, 0);
        EXPECT_EQ(windSpeed, 0);
        openPanel();
        EXPECT_TRUE(isWindowVisible(getDialogItem(lightSourcePanel, sunNoRegionTextItem)));
        EXPECT_FALSE(isWindowVisible(getDialogItem(lightSourcePanel, sunRegionBoxItem)));
        EXPECT_EQ(shownText(lightSourcePanel, sunLatitudeEditItem), "37");
        closePanel();
    };

    openPanel();
    setModalDialogObserver(answerRegionSelection);
    regionScript = [](WindowRef d) {
        ASSERT_TRUE(chooseComboEntryByKeys(d, regionGroupListItem, "강원도"));
        pumpUntil([] { return regionIndex == 1; }, 3000);
        ASSERT_TRUE(clickDialogItem(d, regionFirstSubzoneItem));
        pumpUntil([] { return windSpeed == 38; }, 3000);
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    };
    ASSERT_TRUE(clickDialogItem(lightSourcePanel, sunSetRegionItem));
    pumpUntil([] { return latitudeFromRegion && regionIndex == 1; }, 3000);
    regionScript = nullptr;
    ASSERT_EQ(regionIndex, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1) << "the region is part of the model";
    closePanel();

    fileCommand("다른 이름으로 저장...", saved, "Save As");
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "파일", "새로 만들기(N)..."));
    pumpFor(300);
    expectNoRegion("after File > New");

    fileCommand("열기(O)...", saved, "Open");
    pumpUntil([] { return regionIndex == 1; }, 3000);
    EXPECT_EQ(regionIndex, 1);
    EXPECT_EQ(subzoneIndex, 0);
    EXPECT_NEAR(siteLatitude, 37.81, 1e-5);
    EXPECT_NEAR(siteLongitude, 128.85, 1e-5);
    EXPECT_EQ(windSpeed, 38);
    EXPECT_EQ(snowDepth, 40);
    EXPECT_TRUE(latitudeFromRegion);
    openPanel();
    EXPECT_TRUE(isWindowVisible(getDialogItem(lightSourcePanel, sunRegionBoxItem)));
    EXPECT_TRUE(isCheckBoxChecked(lightSourcePanel, sunRegionBoxItem));
    EXPECT_EQ(shownText(lightSourcePanel, sunRegionBoxItem), "강릉");
    EXPECT_EQ(shownText(lightSourcePanel, sunLatitudeEditItem), "37.81");
    EXPECT_EQ(slider(sunLatitudeSliderItem), 3533) << "trunc((90 - 37) x 12000 / 180)";
    expectTheAstronomicalSun();
    saveScreenshot(lightSourcePanel, "sunshine_panel_region_reopened");
    closePanel();

    // A latitude set apart from the region stays apart through the file.
    openPanel();
    ASSERT_TRUE(typeIntoDialogItem(lightSourcePanel, sunLatitudeEditItem, "30"));
    waitFor([] { return siteLatitude == 30; });
    closePanel();
    ASSERT_TRUE(saveModelToPath(saved.c_str()));
    resetGreenhouseSite();
    ASSERT_TRUE(readModelFile(saved.c_str()));
    EXPECT_EQ(regionIndex, 1);
    EXPECT_FALSE(latitudeFromRegion);
    EXPECT_EQ(siteLatitude, 30.0);
    EXPECT_NEAR(siteLongitude, 128.85, 1e-5);
    // A region the table does not hold (a damaged file) opens as none.
    regionIndex = regionGroupCount, subzoneIndex = 0;
    ASSERT_TRUE(saveModelToPath(saved.c_str()));
    ASSERT_TRUE(readModelFile(saved.c_str()));
    EXPECT_EQ(regionIndex, -1);
    EXPECT_EQ(subzoneIndex, -1);

    // A file of the plain model, without the site, leaves no region behind.
    const std::string older = folder + "/drawing.mtr";
    std::filesystem::copy_file(modelPath("drawing.mtr"), older);
    fileCommand("열기(O)...", older, "Open");
    pumpUntil([] { return regionIndex == -1; }, 3000);
    expectNoRegion("after opening a file without the site");
}

// The rows of the table against their published places: every latitude and longitude
// lies on the Korean peninsula or its islands, and the sample rows carry their values.
TEST(RegionTable, RowsCarryTheirLoadsAndPlaces) {
    const int16_t rows[regionGroupCount] = {35, 19, 12, 17, 14, 23, 25, 23, 4};
    for (int16_t g = 0; g < regionGroupCount; ++g) {
        EXPECT_EQ(regionTable[g].rowCount, rows[g]) << g;
        for (int16_t r = 0; r < regionTable[g].rowCount; ++r) {
            const RegionSubzone& z = regionTable[g].rows[r];
            EXPECT_TRUE(z.latitude > 33 && z.latitude < 38.7) << regionTable[g].name << " " << z.name;
            EXPECT_TRUE(z.longitude > 126 && z.longitude < 131) << regionTable[g].name << " " << z.name;
        }
    }
    struct Sample {
        int16_t group, subzone;
        const char* name;
        int16_t wind, snow;
        double latitude, longitude;
    } samples[] = {{0, 0, "서울", 30, 26, 37.57, 126.97}, {1, 0, "강릉", 38, 40, 37.81, 128.85},
                   {6, 17, "울릉", 40, 40, 37.48, 130.9}, {8, 3, "제주", 40, 20, 33.51, 126.53},
                   // In the south-west beside 강진 and 보성, not in the sea east of 부산 (129.92).
                   {5, 18, "장흥", 30, 22, 34.69, 126.92}};
    for (const Sample& s : samples) {
        const RegionSubzone* z = findRegionSubzone(s.group, s.subzone);
        ASSERT_NE(z, nullptr) << s.name;
        EXPECT_STREQ(z->name, s.name);
        EXPECT_EQ(z->windSpeed, s.wind) << s.name;
        EXPECT_EQ(z->snowDepth, s.snow) << s.name;
        EXPECT_NEAR(z->latitude, s.latitude, 1e-5) << s.name;
        EXPECT_NEAR(z->longitude, s.longitude, 1e-5) << s.name;
    }
    EXPECT_EQ(findRegionSubzone(8, 4), nullptr);
    EXPECT_EQ(findRegionSubzone(-1, 0), nullptr);
    EXPECT_EQ(findRegionSubzone(regionGroupCount, 0), nullptr);
}

}  // namespace

// The scene draws shade objects when any curtain or the crops are on, and none once all
// are off again (the mark is worked afresh, not only raised).
TEST(ShadeObjects, AnyCurtainOrTheCropsMarkTheSceneAsHavingShadeObjects) {
    const ShadeCurtainsAndCrops kept = shadeCurtainsAndCrops;
    const struct {
        int curtain;   // -1 none
        bool crops;
        uint8_t marked;
    } cases[] = {{-1, false, 0}, {0, false, 1}, {1, false, 1}, {2, false, 1}, {3, false, 1}, {-1, true, 1}, {-1, false, 0}};
    for (const auto& c : cases) {
        ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
        for (uint8_t& on : d.curtainOn) on = 0;
        if (c.curtain >= 0) d.curtainOn[c.curtain] = 1;
        d.cropOn = c.crops ? 1 : 0;
        updateShadeObjectsFlag();
        EXPECT_EQ(hasShadeObjects, c.marked) << c.curtain << " " << c.crops;
    }
    shadeCurtainsAndCrops = kept;
    updateShadeObjectsFlag();
}
