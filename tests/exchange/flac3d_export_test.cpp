// The FLAC3D grid of gmsh meshes read back from its text: every zone's first three edges
// from its origin span a positive volume, the zones sum to the mesh's volume, the groups
// list every zone in lines of ten.
#include <gtest/gtest.h>

#include "exchange/flac3d_export.h"
#include "exchange/text_mesh_model.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <array>
#include <cmath>
#include <map>
#include <sstream>

namespace {

using Point = std::array<double, 3>;

// What readGrid collects. The points are keyed by the number written in the file, not by their
// position in it, so a zone's node numbers can be looked up directly and a number that was never
// written shows up as missing.
struct Grid {
    std::map<int, Point> points;
    std::vector<std::pair<std::string, std::vector<int>>> zones;
    std::vector<std::vector<std::string>> groupLines;   // the lines of each group after its header
};

// Reads the text line by line: a line starting with '*' only switches the current section, and any
// other line is parsed by the section it falls in. Lines in a section other than the three handled
// here are dropped.
Grid readGrid(const std::string& text) {
    Grid g;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.rfind("*", 0) == 0) {
            section = line;
            continue;
        }
        // Commas become blanks so that stream extraction can split the numbers: "Z T4 1 1, 3, 2,
        // 4" reads as Z, T4, zone number 1 and the nodes 1, 3, 2, 4.
        for (char& ch : line)
            if (ch == ',') ch = ' ';
        std::istringstream words(line);
        if (section == "*GRIDPOINTS") {
            std::string g0;
            int n;
            Point p;
            words >> g0 >> n >> p[0] >> p[1] >> p[2];
            g.points[n] = p;
        } else if (section == "*ZONES") {
            // The zone's own number has to be taken off before the node loop, or it would count as
            // its first node.
            std::string z, kind;
            int number, node;
            words >> z >> kind >> number;
            std::vector<int> nodes;
            while (words >> node) nodes.push_back(node);
            g.zones.push_back({kind, nodes});
        } else if (section == "*GROUPS") {
            // A ZGROUP line opens an empty list and the lines after it go to the newest one, so
            // the header has to precede its zone numbers: back() needs a group to exist.
            if (line.rfind("ZGROUP", 0) == 0) g.groupLines.emplace_back();
            else g.groupLines.back().push_back(line);
        }
    }
    return g;
}

// Signed volume of the box spanned by the edges from p0, as (a x b) . c. With p1, p2 and p3 one
// unit along x, y and z it gives 1; with p3 at z = -1 it gives -1. A tetrahedron's volume is a
// sixth of it.
double triple(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
    double a[3], b[3], c[3];
    for (int k = 0; k < 3; ++k) a[k] = p1[k] - p0[k], b[k] = p2[k] - p0[k], c[k] = p3[k] - p0[k];
    return (a[1] * b[2] - a[2] * b[1]) * c[0] + (a[2] * b[0] - a[0] * b[2]) * c[1] + (a[0] * b[1] - a[1] * b[0]) * c[2];
}

class Flac3dGrid : public EmptyModel {};

TEST_F(Flac3dGrid, EveryZoneOfTheGmshMeshesHasPositiveVolume) {
    struct Case {
        const char* file;
        const char* kind;
        size_t zones;
        double volume;
    } cases[] = {
        {"tetra-box-order1.alt.txt", "T4", 627, 1.0},   {"tetra-box-order2.alt.txt", "T4", 627, 1.0},
        {"hexa-box-order1.alt.txt", "B8", 24, 6.0},     {"hexa-box-order2.own.txt", "B8", 24, 6.0},
        {"prism-plate-order1.alt.txt", "W6", 228, 4.125}, {"prism-plate-order2.alt.txt", "W6", 228, 4.125},
    };
    // Each case starts from a fresh model; otherwise the zones of the earlier meshes would be
    // exported too and the counts would not match.
    for (const Case& c : cases) {
        startFreshModel();
        TextMeshImportChoices choices;
        choices.layout.ownNumbering = std::string(c.file).find(".own.") != std::string::npos;
        ASSERT_TRUE(importTextMeshFile((std::string(QUADRIVEL_TEST_DATA) + "/mesh-text/" + c.file).c_str(), choices));
        Grid g = readGrid(writeFlac3dGrid(false));
        ASSERT_EQ(g.zones.size(), c.zones) << c.file;
        double volume = 0;
        for (const auto& [kind, nodes] : g.zones) {
            EXPECT_EQ(kind, c.kind) << c.file;
            ASSERT_GE(nodes.size(), 4u);
            // Checked before the lookups below because operator[] on a map inserts a point at the
            // origin for an unknown number, which would hide the missing point and also upset the
            // size comparison at the end of the case.
            for (int n : nodes) ASSERT_TRUE(g.points.count(n)) << c.file << " node " << n;
            const Point &p0 = g.points[nodes[0]], &p1 = g.points[nodes[1]], &p2 = g.points[nodes[2]],
                        &p3 = g.points[nodes[3]];
            EXPECT_GT(triple(p0, p1, p2, p3), 0.0) << c.file;
            // A sixth of the triple product is the whole volume only for a tetrahedron. In a B8 or
            // W6 zone the first four nodes give one corner, so there just the sign counts.
            if (kind == "T4") volume += triple(p0, p1, p2, p3) / 6;
        }
        if (std::string(c.kind) == "T4") EXPECT_NEAR(volume, c.volume, 1e-5) << c.file;   // %15.6e coordinates
        // One group; its zone numbers ten to a line.
        ASSERT_EQ(g.groupLines.size(), 1u);
        // Counts the numbers over all lines of the group: at ten to a line, 627 zones fill 62
        // lines and leave 7 for a last one.
        size_t listed = 0;
        for (const std::string& line : g.groupLines[0]) {
            std::istringstream words(line);
            int n, count = 0;
            while (words >> n) ++count;
            EXPECT_LE(count, 10);
            listed += (size_t)count;
        }
        EXPECT_EQ(listed, c.zones) << c.file;
        // The grid points are the zones' corners only: the quadratic shapes' mid-side nodes stay out.
        std::map<int, bool> used;
        // Every zone node is already known to be a grid point, so equal sizes mean that no grid
        // point is left without a zone.
        for (const auto& zone : g.zones)
            for (int n : zone.second) used[n] = true;
        EXPECT_EQ(used.size(), g.points.size()) << c.file;
    }
}

// The mesh counts nodes from 0 and the grid from 1. In the given order the triple product is -1,
// so the second and third nodes must change places: 0, 1, 2, 3 becomes 1, 3, 2, 4, which gives +1.
TEST_F(Flac3dGrid, ATetrahedronTurnedInsideOutIsWrittenTheRightWayRound) {
    TextMesh mesh;
    mesh.nodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    TextMeshElement e;
    e.group = 1;
    e.nodes = {0, 1, 2, 3};   // the fourth node below the first three's normal
    mesh.volumes.push_back(e);
    addTextMeshToModel(mesh, TextMeshImportChoices{});
    std::string text = writeFlac3dGrid(false);
    EXPECT_NE(text.find("Z T4 1 1, 3, 2, 4\n"), std::string::npos) << text;
    Grid g = readGrid(text);
    ASSERT_EQ(g.zones.size(), 1u);
    EXPECT_GT(triple(g.points[g.zones[0].second[0]], g.points[g.zones[0].second[1]], g.points[g.zones[0].second[2]],
                     g.points[g.zones[0].second[3]]),
              0.0);
}

TEST_F(Flac3dGrid, NoVolumeMeshesGiveTheirNoticeAndNoFile) {
    // One recorder covers both calls, so the notices are compared in call order: first the export
    // of all meshes, then the one limited to the selection.
    ReportRecorder reports;
    std::string path = testSettingsFolder() + "/none.flac3D";
    EXPECT_FALSE(exportFlac3dGridTo(path.c_str(), false));
    EXPECT_FALSE(exportFlac3dGridTo(path.c_str(), true));
    EXPECT_EQ(reports.notices(), (std::vector<std::string>{"No volume meshes.", "No volume meshes are selected."}));
    EXPECT_TRUE(readWholeFile(path).empty());
}

}  // namespace
