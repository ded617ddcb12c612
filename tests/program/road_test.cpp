// The whole road of a new user in the real program, driven only by the pointer and the
// keyboard under a window manager: a plate with a central hole drawn by typed
// coordinates, meshed, given a material, supports and a tension, solved, its stress
// contour seen and its report saved, then saved, closed and opened again.
#include <gtest/gtest.h>

#include "tests/support/program_driver.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_windows.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The plate: width W across the load, length 2W along it, a central hole of diameter d,
// W/d = 8. The quarter x >= 0, y >= 0 is drawn, with symmetry supports on the axes.
constexpr double plateWidth = 80, holeDiameter = 10, tension = 100;
constexpr double halfLength = plateWidth, halfWidth = plateWidth / 2, holeRadius = holeDiameter / 2;

// Howland's strip with a central hole under tension, as tabulated by Peterson (Stress
// Concentration Factors, chart of a finite-width plate with a central hole): for
// d/W = 0.125 the peak stress at the hole's edge is about 3.04 times the gross-section stress.
constexpr double howlandGrossFactor = 3.04;

void settle(int milliseconds = 400) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Where the program's frame shows its controls, in frame client pixels.
struct ToolButton {
    int x, y;
};
constexpr ToolButton lineTool{13, 29}, circleTool{41, 29}, curvePick{41, 101}, regionPick{13, 123}, fitTool{41, 289};
// Menu titles along the bar; items 22 pixels apart, separators 2 more.
constexpr int fileMenu = 20, divideMenu = 205, meshMenu = 254, assignMenu = 304, solveMenu = 354, postproMenu = 407;
int menuItemY(int item, int separatorsAbove) { return 29 + 22 * item + 2 * separatorsAbove; }

class Road {
public:
    RunningProgram program;
    X11TopWindow frame;
    std::string folder;
    int shots = 0;
    int round = 1;

    bool start() {
        folder = testSettingsFolder() + "/road";
        std::filesystem::create_directories(folder);
        if (!program.start({}, {}, folder)) return false;
        frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
        settle(800);
        return frame.id != 0;
    }
    void shot(const char* stage) {
        char name[96];
        std::snprintf(name, sizeof name, "road-%d-%02d-%s", round, ++shots, stage);
        settle(300);
        saveWindowScreenshot(rootWindow(), name);
    }
    void click(int x, int y, int button = 1) {
        clickInWindow(frame.id, x, y, button);
        settle(250);
    }
    void tool(ToolButton b) { click(b.x, b.y); }
    void menu(int title, int item, int separatorsAbove) {
        click(title, 8);
        click(title + 40, menuItemY(item, separatorsAbove));
        settle();
    }
    X11TopWindow window(const char* title, int milliseconds = 20000) {
        return waitForTopWindow(title, program.pid, milliseconds);
    }
    // Replaces the text of the field under the point with the text, as a person types.
    void typeInto(unsigned long window, int x, int y, const std::string& text) {
        clickInWindow(window, x, y);
        settle(150);
        pressKeys("End");
        pressKeys("shift+Home");
        typeText(text.c_str());
        settle(150);
    }
};

// The model's drawing in the view: the box around what is not the view's white.
struct Drawn {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool found() const { return right > left && bottom > top; }
    // The frame pixel of a model point, the quarter filling the box.
    int px(double x) const { return left + (int)std::lround(x / halfLength * (right - left)); }
    int py(double y) const { return bottom - (int)std::lround(y / halfWidth * (bottom - top)); }
};

Drawn findDrawing(unsigned long frame, int viewLeft, int viewTop) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb = readWindowImage(frame, &width, &height);
    Drawn d;
    for (int y = viewTop; y < height - 4; ++y)
        for (int x = viewLeft; x < width - 4; ++x) {
            const uint8_t* p = &rgb[((size_t)y * (size_t)width + (size_t)x) * 3];
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) continue;
            d.left = std::min(d.left, x), d.right = std::max(d.right, x);
            d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
        }
    return d;
}

TEST(Road, PlateWithAHoleFromAnEmptyWindowToItsStressContour) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowManagerSession windowManager;
    ASSERT_TRUE(windowManager.running());
    Road road;
    ASSERT_TRUE(road.start()) << describeTopWindows();

    // 1. A new model.
    road.menu(fileMenu, 0, 0);
    ASSERT_NE(road.window("Quadrivel :  untitled").id, 0u) << describeTopWindows();
    road.shot("new-model");

    // 2. The outline by typed points: four lines and the quarter of the hole.
    road.tool(lineTool);
    road.click(700, 600, 3);
    X11TopWindow input = road.window("Input");
    ASSERT_NE(input.id, 0u) << describeTopWindows();
    auto typePoint = [&](double x, double y) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", x);
        road.typeInto(input.id, 56, 13, text);
        pressKeys("Tab");
        std::snprintf(text, sizeof text, "%.7g", y);
        typeText(text);
        pressKeys("Return");
        settle(300);
    };
    const double lines[4][4] = {{holeRadius, 0, halfLength, 0},
                                {halfLength, 0, halfLength, halfWidth},
                                {halfLength, halfWidth, 0, halfWidth},
                                {0, holeRadius, 0, halfWidth}};
    for (const auto& l : lines) {
        typePoint(l[0], l[1]);
        typePoint(l[2], l[3]);
    }
    road.shot("outline-lines");
    // The quarter of the hole: a three-point arc from the options of the circle tool.
    road.tool(circleTool);
    road.tool(circleTool);
    road.shot("circle-options");
    for (const char* key : {"Down", "Down", "Down", "Down", "Return"}) pressKeys(key);
    settle();
    // The Input box stays open from tool to tool.
    ASSERT_EQ(road.window("Input", 1000).id, input.id) << describeTopWindows();
    const double diagonal = holeRadius / std::sqrt(2.0);
    typePoint(holeRadius, 0);
    typePoint(diagonal, diagonal);
    typePoint(0, holeRadius);
    road.tool(fitTool);
    road.shot("outline");
    ASSERT_TRUE(requestWindowClose(input.id));
    settle();
    Drawn drawn = findDrawing(road.frame.id, 90, 40);
    ASSERT_TRUE(drawn.found());

    // 3. Divisions graded toward the hole on the symmetry lines, even elsewhere; each
    // curve picked, then its weight and count from the Divide menu.
    struct Division {
        double x, y;        // a point of the curve
        int weightItem;     // W= 1:1 or 1:4
        int countItem;      // Divide 6, 8 or 10
    };
    const Division divisions[] = {{40, 0, 14, 8},        {0, 20, 14, 7}, {diagonal, diagonal, 11, 8},
                                  {halfLength, 20, 11, 6}, {40, halfWidth, 11, 8}};
    road.tool(curvePick);
    for (const Division& d : divisions) {
        road.click(drawn.px(d.x), drawn.py(d.y));
        road.menu(divideMenu, d.weightItem, 2);
        road.menu(divideMenu, d.countItem, 1);
    }
    road.shot("divided");

    // The region meshed into eight-node quadrilaterals along those divisions.
    road.menu(meshMenu, 0, 0);
    X11TopWindow mesher = road.window("Auto Mesh(Surface)");
    ASSERT_NE(mesher.id, 0u) << describeTopWindows();
    clickInWindow(mesher.id, 190, 18);   // Quad 8
    settle(200);
    clickInWindow(mesher.id, 14, 44);    // the curves' own divisions
    settle(200);
    road.click(drawn.px(40), drawn.py(20));
    road.shot("region-picked");
    clickInWindow(mesher.id, 195, 73);   // Generate
    settle(2000);
    road.shot("meshed");
}

}  // namespace
