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
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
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

// The program writes a file after its dialog has gone: on a loaded machine that may take
// seconds.
bool waitForFile(const std::string& path, int milliseconds = 30000) {
    for (int waited = 0; !std::filesystem::exists(path) && waited < milliseconds; waited += 100) settle(100);
    return std::filesystem::exists(path);
}

// Where the program's frame shows its controls, in frame client pixels.
struct ToolButton {
    int x, y;
};
constexpr ToolButton lineTool{13, 29}, circleTool{41, 29}, curvePick{41, 101}, regionPick{13, 123}, fitTool{41, 289};
// The view's top left corner in the frame.
constexpr int viewLeft = 86, viewTop = 30;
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
        std::string saved = saveWindowScreenshot(rootWindow(), name);
        refreshReadmePicture(stage, saved);
    }
    // The README's pictures of the walk-through are these shots of the first round, of the
    // whole screen, copied where QUADRIVEL_ROAD_PICTURES names.
    void refreshReadmePicture(const std::string& stage, const std::string& saved) const {
        static const std::map<std::string, std::string> readmeNames = {
            {"divided", "outline-divided.png"}, {"meshed", "meshed.png"}, {"contour", "contour.png"}};
        const char* folder = getenv("QUADRIVEL_ROAD_PICTURES");
        auto named = readmeNames.find(stage);
        if (!folder || !*folder || round != 1 || saved.empty() || named == readmeNames.end()) return;
        std::error_code error;
        std::filesystem::copy_file(saved, std::filesystem::path(folder) / named->second,
                                   std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << error.message();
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
    // An item of the submenu that the item opens, the submenu at the given left.
    void submenu(int title, int item, int separatorsAbove, int submenuX, int subItem) {
        click(title, 8);
        click(title + 40, menuItemY(item, separatorsAbove));
        settle();
        click(submenuX, menuItemY(item, separatorsAbove) + 22 * subItem);
        settle();
    }
    // File > Save As Text > Input & Output, the items as offered; the text of the report.
    void saveReport(const char* name, std::string* text) {
        std::string stem = "plate-" + std::to_string(round) + "-" + name;
        std::string path = folder + "/" + stem + ".txt";
        std::filesystem::remove(path);
        submenu(fileMenu, 7, 1, 300, 0);
        shot((std::string(name) + "-dialog").c_str());
        ASSERT_TRUE(answerFileDialog("Save As", path)) << describeTopWindows();
        ASSERT_NE(window("Text Output Items").id, 0u) << describeTopWindows();
        shot((std::string(name) + "-items").c_str());
        pressKeys("Return");   // displacements and stresses
        waitForFile(path);
        settle(300);
        *text = readWholeFile(path);
        std::filesystem::copy_file(path, testArtifactPath(("road-" + stem + ".txt").c_str()),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Answers the file dialog with the title by typing the whole path into its name field.
    bool answerFileDialog(const char* title, const std::string& path) {
        X11TopWindow dialog = window(title);
        if (dialog.id == 0) return false;
        settle(300);
        int x = 0, y = 0, width = 0, height = 0;
        windowScreenRect(dialog.id, &x, &y, &width, &height);
        clickInWindow(dialog.id, width / 2, height - 57);   // the name field
        settle(150);
        pressKeys("End");
        pressKeys("shift+Home");
        typeText(path.c_str());
        settle(300);
        // The first Return may go to the name completion's list.
        for (int i = 0; i < 3 && findTopWindowByTitle(title, program.pid).id == dialog.id; ++i) {
            pressKeys("Return");
            settle(700);
        }
        return findTopWindowByTitle(title, program.pid).id != dialog.id;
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
    // The view's scroll bars run along the frame's right and bottom edges.
    for (int y = viewTop; y < height - 24; ++y)
        for (int x = viewLeft; x < width - 24; ++x) {
            const uint8_t* p = &rgb[((size_t)y * (size_t)width + (size_t)x) * 3];
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) continue;
            d.left = std::min(d.left, x), d.right = std::max(d.right, x);
            d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
        }
    return d;
}

// The "NORMAL & SHEAR STRESS" table of a saved report: the largest normal stress along
// the load at a node (the element values at each node averaged) and the node counts of
// the elements.
struct StressTable {
    double largestNodalX = NAN;
    std::set<int> nodesPerElement;
};

StressTable readStressTable(const std::string& report) {
    StressTable table;
    size_t at = report.find(" NORMAL & SHEAR STRESS:");
    if (at == std::string::npos) return table;
    std::istringstream lines(report.substr(at));
    std::map<int, std::pair<double, int>> sums;
    std::map<int, int> nodesOf;
    std::string line;
    while (std::getline(lines, line) && line.find("Elem No.") == std::string::npos) {
    }
    int element = 0;
    while (std::getline(lines, line)) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        if (line.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ:") != std::string::npos) break;
        std::istringstream fields(line);
        bool continued = line.compare(0, 11, std::string(11, ' ')) == 0;
        int node = 0;
        double sx = 0;
        if (!continued) fields >> element;
        if (!(fields >> node >> sx)) continue;
        sums[node].first += sx;
        sums[node].second += 1;
        nodesOf[element] += 1;
    }
    double largest = -INFINITY;
    for (auto& [node, sum] : sums) largest = std::max(largest, sum.first / sum.second);
    if (!sums.empty()) table.largestNodalX = largest;
    for (auto& [e, count] : nodesOf) table.nodesPerElement.insert(count);
    return table;
}

// Pixels of the image within the rectangle that are the legend's top band, a plain red.
size_t redPixels(const std::vector<uint8_t>& rgb, int width, int left, int top, int right, int bottom) {
    size_t count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            size_t i = ((size_t)y * (size_t)width + (size_t)x) * 3;
            if (i + 2 < rgb.size()) count += rgb[i] > 200 && rgb[i + 1] < 60 && rgb[i + 2] < 60;
        }
    return count;
}

// The program's share of a core while it waits: the quietest of up to five two-second
// spans, as a loaded machine may put a late paint into one.
constexpr double idleLimit = 0.02;

double idleShare(long pid) {
    double share = 1.0;
    for (int span = 0; span < 5; ++span) {
        double before = processCpuSeconds(pid);
        settle(2000);
        share = std::min(share, (processCpuSeconds(pid) - before) / 2);
        if (share < idleLimit) break;   // one quiet span shows it idle
    }
    return share;
}

// Pixels that differ between two frame images.
size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return std::max(a.size(), b.size()) / 3 + 1;
    size_t count = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return count;
}

// The box around the pixels that differ between two frame images below and right of the corner.
Drawn differingBox(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int left, int top) {
    Drawn d;
    if (a.size() != b.size()) return d;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        int x = (int)(i / 3 % (size_t)width), y = (int)(i / 3 / (size_t)width);
        if (x < left || y < top || (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2])) continue;
        d.left = std::min(d.left, x), d.right = std::max(d.right, x);
        d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
    }
    return d;
}

struct RoadResult {
    double peakStress = NAN;
    std::string report, reopenedReport;
    std::vector<uint8_t> contour, reopenedContour;
    int farEdge = -1;   // the frame column of the plate's loaded edge in the reopened contour
};

void walkRoad(Road& road, RoadResult* result) {
    // 1. A new model: Project Setup asks its kind, plane stress here, units left at none.
    road.menu(fileMenu, 0, 0);
    X11TopWindow setup = road.window("Project Setup");
    ASSERT_NE(setup.id, 0u) << describeTopWindows();
    clickInWindow(setup.id, 45, 34);                  // Plane stress
    settle();
    road.shot("project-setup");
    clickInWindow(setup.id, 342, 411);                // O.K.
    settle();
    ASSERT_NE(road.window("Quadrivel :  untitled").id, 0u) << describeTopWindows();
    road.shot("new-model");
    EXPECT_LT(idleShare(road.program.pid), idleLimit) << "idle with a new model";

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
    // The typed point belonged to the line tool: its Input box went with it.
    EXPECT_EQ(findTopWindowByTitle("Input", road.program.pid).id, 0u) << describeTopWindows();
    road.click(700, 600, 3);
    input = road.window("Input");
    ASSERT_NE(input.id, 0u) << describeTopWindows();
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
        int countItem;      // Divide 6, 10 or 20
    };
    const Division divisions[] = {{40, 0, 14, 9},        {0, 20, 14, 9}, {diagonal, diagonal, 11, 9},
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
    clickInWindow(mesher.id, 225, 18);   // Quad 8, paved as the panel offers first
    settle(200);
    clickInWindow(mesher.id, 14, 66);    // the curves' own divisions
    settle(200);
    road.click(drawn.px(40), drawn.py(20));
    road.shot("region-picked");
    clickInWindow(mesher.id, 252, 115);  // Generate, beside the element size
    settle(2000);
    road.shot("meshed");
    EXPECT_LT(idleShare(road.program.pid), idleLimit) << "idle with the mesher's panel open";
    ASSERT_TRUE(requestWindowClose(mesher.id));
    settle();

    // 4. The material on the mesh, picked with the window's own tool.
    road.menu(assignMenu, 0, 0);
    X11TopWindow property = road.window("Property");
    ASSERT_NE(property.id, 0u) << describeTopWindows();
    road.typeInto(property.id, 200, 221, "200000");   // modulus of elasticity
    road.typeInto(property.id, 200, 243, "0.3");      // Poisson's ratio
    road.click(drawn.px(40), drawn.py(20));
    clickInWindow(property.id, 40, 18);               // Assign
    settle();
    road.shot("property-assigned");

    // Symmetry: no movement across the axis on each symmetry line, one set for each.
    road.menu(assignMenu, 1, 0);
    X11TopWindow boundary = road.window("Boundary");
    ASSERT_NE(boundary.id, 0u) << describeTopWindows();
    road.tool(curvePick);
    clickInWindow(boundary.id, 74, 202);              // the set moves freely along y
    settle();
    road.click(drawn.px(0), drawn.py(20));
    clickInWindow(boundary.id, 40, 18);               // Assign
    settle();
    clickInWindow(boundary.id, 114, 18);              // New
    settle();
    clickInWindow(boundary.id, 74, 180);              // free along x
    settle(150);
    clickInWindow(boundary.id, 74, 202);              // held along y
    settle(150);
    road.click(drawn.px(40), drawn.py(0));
    clickInWindow(boundary.id, 40, 18);
    settle();
    road.shot("supports-assigned");

    // The tension, uniform along the far edge.
    road.menu(assignMenu, 3, 0);
    X11TopWindow load = road.window("Load Condition");
    ASSERT_NE(load.id, 0u) << describeTopWindows();
    clickInWindow(load.id, 100, 73);                  // the kind of load
    settle();
    road.shot("load-kinds");
    pressKeys("Down");
    pressKeys("Return");                              // uniformly distributed
    settle();
    char intensity[32];
    std::snprintf(intensity, sizeof intensity, "%g", tension);   // per length: the thickness is one
    road.typeInto(load.id, 183, 124, intensity);
    // A distributed load takes the curve tool by itself.
    road.click(drawn.px(halfLength), drawn.py(36));   // clear of the window
    clickInWindow(load.id, 40, 18);                   // Assign
    settle();
    road.shot("load-assigned");

    // 5. Solve with the sparse solver; the status window, then its end.
    road.menu(solveMenu, 10, 3);
    X11TopWindow options = road.window("Analysis Options");
    ASSERT_NE(options.id, 0u) << describeTopWindows();
    clickInWindow(options.id, 226, 93);               // Sparse
    settle();
    road.shot("analysis-options");
    clickInWindow(options.id, 307, 216);              // O.K.
    // A new model is saved before its run.
    std::string modelPath = road.folder + "/plate-" + std::to_string(road.round) + ".mtr";
    ASSERT_TRUE(road.answerFileDialog("Save As", modelPath)) << describeTopWindows();
    X11TopWindow status = road.window("Solution Status", 60000);
    ASSERT_NE(status.id, 0u) << describeTopWindows();
    road.shot("solution-status");
    // The run has ended when its notice joins the progress window, or when the program has
    // gone quiet with a status window up (a short run's progress may never be seen).
    for (int i = 0, quiet = 0; i < 600 && quiet < 3; ++i) {
        int open = 0;
        for (const X11TopWindow& w : findTopWindowsOfProcess(road.program.pid)) open += w.title == "Solution Status";
        if (open >= 2) break;
        double before = processCpuSeconds(road.program.pid);
        settle(100);
        bool idle = processCpuSeconds(road.program.pid) - before < 0.005;
        quiet = open == 1 && idle ? quiet + 1 : 0;
    }
    road.shot("solved");
    pressKeys("Return");
    settle();
    // The model now carries the name it was saved under.
    std::string savedTitle = "Quadrivel :  " + std::filesystem::path(modelPath).filename().string();
    EXPECT_NE(road.window(savedTitle.c_str(), 30000).id, 0u) << describeTopWindows();

    // 6. The contour of the normal stress along the load, with its legend.
    road.menu(postproMenu, 0, 0);
    X11TopWindow contour = road.window("Contour Display");
    ASSERT_NE(contour.id, 0u) << describeTopWindows() << road.program.errors();
    pressKeys("Return");
    settle(1000);
    road.shot("contour");
    EXPECT_LT(idleShare(road.program.pid), idleLimit) << "idle showing the contour";
    int width = 0, height = 0;
    result->contour = readWindowImage(road.frame.id, &width, &height);
    // The legend stands at the top left of the view, its highest band red.
    EXPECT_GT(redPixels(result->contour, width, viewLeft, viewTop, viewLeft + 40, viewTop + 120), 400u);

    // The deformed shape, then the text report of the results.
    road.submenu(postproMenu, 6, 0, 680, 0);
    ASSERT_NE(road.window("Deformed Shape").id, 0u) << describeTopWindows();
    pressKeys("Return");                              // at its automatic scale
    settle(1000);
    road.shot("deformed-shape");
    road.saveReport("report", &result->report);
    ASSERT_FALSE(result->report.empty()) << describeTopWindows();
    EXPECT_NE(result->report.find(" ANALYSIS TYPE: Structural Analysis (Plane Stress)\n"), std::string::npos);
    StressTable stresses = readStressTable(result->report);
    result->peakStress = stresses.largestNodalX;
    // Eight-node quadrilaterals throughout.
    EXPECT_EQ(stresses.nodesPerElement, std::set<int>{8});

    // 7. Saved under a new name, closed, opened again from the recent list: the contour
    // comes back from the stored results without a run.
    std::string savedPath = road.folder + "/plate-" + std::to_string(road.round) + "-saved.mtr";
    road.menu(fileMenu, 6, 1);
    ASSERT_TRUE(road.answerFileDialog("Save As", savedPath)) << describeTopWindows();
    ASSERT_TRUE(waitForFile(savedPath));
    road.menu(fileMenu, 16, 4);
    road.shot("closed");
    road.submenu(fileMenu, 2, 0, 300, 0);
    std::string title = "Quadrivel :  " + std::filesystem::path(savedPath).filename().string();
    ASSERT_NE(road.window(title.c_str()).id, 0u) << describeTopWindows();
    settle(1000);
    road.shot("reopened");
    // It opens framed in the view, drawn to its own proportions.
    Drawn reopened = findDrawing(road.frame.id, 90, 40);
    ASSERT_TRUE(reopened.found());
    EXPECT_NEAR(double(reopened.right - reopened.left) / (reopened.bottom - reopened.top), halfLength / halfWidth, 0.03);
    EXPECT_NEAR((reopened.left + reopened.right) / 2.0, (viewLeft + road.frame.width) / 2.0, 0.1 * road.frame.width);
    // The model and its sets and results: the report of the reopened model is the one saved.
    road.saveReport("reopened-report", &result->reopenedReport);
    // At the same framing, the contour of the stored results without a run.
    road.tool(fitTool);
    road.menu(postproMenu, 0, 0);
    ASSERT_NE(road.window("Contour Display").id, 0u) << describeTopWindows();
    pressKeys("Return");
    settle(1000);
    road.shot("reopened-contour");
    result->reopenedContour = readWindowImage(road.frame.id, &width, &height);
    result->farEdge = findDrawing(road.frame.id, viewLeft + 4, viewTop + 4).right;
}

TEST(Road, PlateWithAHoleFromAnEmptyWindowToItsStressContour) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowManagerSession windowManager;
    ASSERT_TRUE(windowManager.running());
    Road road;
    ASSERT_TRUE(road.start()) << describeTopWindows();
    RoadResult first, second;
    walkRoad(road, &first);
    if (HasFatalFailure()) return;

    // The peak at the hole's edge on the gross-section stress.
    double factor = first.peakStress / tension;
    EXPECT_NEAR(factor, howlandGrossFactor, 0.05 * howlandGrossFactor) << "peak " << first.peakStress;
    EXPECT_EQ(first.reopenedReport, first.report);
    // The reopened model shows the contour it was saved with, the whole view alike to the
    // pixel but for the load's symbol along the loaded edge: the load window left it drawn
    // in the session that assigned it, and an opened model starts without it.
    Drawn changed = differingBox(first.reopenedContour, first.contour, road.frame.width, viewLeft, viewTop);
    if (changed.right >= 0) {
        EXPECT_LE(changed.right - changed.left, 4) << changed.left << ".." << changed.right;
        EXPECT_NEAR(changed.left, first.farEdge, 3);
    }

    // 8. The same road again in the same program gives the same results.
    road.round = 2;
    road.shots = 0;
    walkRoad(road, &second);
    if (HasFatalFailure()) return;
    EXPECT_EQ(second.peakStress, first.peakStress);
    auto stresses = [](const std::string& report) {
        size_t at = report.find(" NODAL DISPLACEMENTS:");
        return at == std::string::npos ? report : report.substr(at);
    };
    EXPECT_EQ(stresses(second.report), stresses(first.report));
    EXPECT_EQ(differingPixels(second.contour, first.contour), 0u);

    ASSERT_TRUE(requestWindowClose(road.frame.id));
    EXPECT_EQ(road.program.waitForExit(20000), 0);
}

}  // namespace
