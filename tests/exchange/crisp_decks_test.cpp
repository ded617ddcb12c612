// The CRISP writers on small hexahedral meshes: counts, the vertex-first numbering with
// mid-side nodes from 751, the core words of the front width (F = 10 gives 577), the
// front width of a known mesh, the input summary with its skyline profile, the refusal of
// other shapes.
#include <gtest/gtest.h>

#include "exchange/crisp_decks.h"
#include "exchange/text_mesh_model.h"
#include "tests/model/model_fixture.h"

#include <sstream>

namespace {

// n unit hexahedra in a row along x: 4 (n + 1) nodes.
CrispMesh row(int n) {
    CrispMesh m;
    m.baseName = "row";
    for (int i = 0; i <= n; ++i)
        for (auto [y, z] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) m.nodes.push_back({(double)i, (double)y, (double)z});
    m.boundarySet.assign(m.nodes.size(), 0);
    for (int i = 0; i < n; ++i) {
        CrispMesh::Element e;
        e.property = 1;
        int a = 4 * i, b = 4 * (i + 1);
        e.nodes = {a, b, b + 1, a + 1, a + 3, b + 3, b + 2, a + 2};
        m.elements.push_back(e);
    }
    m.frontWidth = computeCrispFrontWidth(m);
    return m;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CrispDecks, TheCoreWordsOfTheFrontWidth) {
    EXPECT_EQ(crispCoreWords(10), 577);
    EXPECT_EQ(crispCoreWords(24), 850);
    CrispMesh m = row(3);
    m.frontWidth = 10;
    std::vector<std::string> lines = linesOf(writeCrispGeometryInput(m));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4], "      2000         10        577        577");
}

TEST(CrispDecks, TheFrontOfARowOfHexahedraIsTwoFacesWide) {
    // Every element brings its far face's four nodes while its near face's four leave: at
    // most eight nodes of three freedoms are active.
    EXPECT_EQ(computeCrispFrontWidth(row(1)), 24);
    EXPECT_EQ(computeCrispFrontWidth(row(5)), 24);
}

TEST(CrispDecks, EightNodeMeshesNumberEveryNodeAsAVertex) {
    CrispMesh m = row(2);
    std::vector<std::string> lines = linesOf(writeCrispGeometryInput(m));
    // N, V, N, DOFs, H, B, H, mid-side count: every node a vertex, B = H = 750 for 12 nodes.
    EXPECT_EQ(lines[1], "        12         12         12          3        750        750        750          0");
    EXPECT_EQ(lines[2], "         2          2");
    std::vector<std::string> vertex = linesOf(writeCrispVertexModel(m));
    EXPECT_EQ(vertex[0], "row");
    EXPECT_EQ(vertex[2], "        12          2          8          8          3          0");
    EXPECT_EQ(vertex.back(), "         2          8          1          5          9         10          6          8         12         11          7");
}

TEST(CrispDecks, TwentyNodeMeshesNumberMidSideNodesFrom751) {
    // One 20-node hexahedron: 8 corners, 12 mid-side nodes.
    CrispMesh m;
    m.dimension = 3;
    for (int i = 0; i < 20; ++i) m.nodes.push_back({(double)i, 0, 0});
    m.boundarySet.assign(20, 0);
    CrispMesh::Element e;
    for (int i = 0; i < 20; ++i) e.nodes.push_back(i);
    m.elements.push_back(e);
    m.frontWidth = computeCrispFrontWidth(m);
    std::vector<std::string> lines = linesOf(writeCrispGeometryInput(m));
    EXPECT_EQ(lines[1], "        20          8         20          3        762        750        762         12");
    std::string table = writeNodeElementTable(m);
    std::vector<std::string> t = linesOf(table);
    EXPECT_EQ(t[0], "         20           1          60          12           8");
    // Corner positions 0, 2, 4 ... are vertices 1 to 8; mid-side position 1 is node 9.
    EXPECT_NE(t.back().find("          1          9          2         10"), std::string::npos) << t.back();
}

// Skyline profiles counted by hand: n equations all coupled hold n (n + 1) / 2 entries.
// Two hexahedra in a row (nodes in layers of four along x): equations 0-23 reach row 0,
// 24-35 row 12, 300 + (13 + ... + 24) = 522. With the first layer held, the 24 equations
// left are all coupled through the second element: 300.
TEST(CrispDecks, TheProfileCountsEachColumnFromItsLowestCoupledEquation) {
    CrispMesh one = row(1), two = row(2);
    EXPECT_EQ(crispEquationCount(one), 24);
    EXPECT_EQ(crispProfileEntries(one), 300);
    EXPECT_EQ(crispEquationCount(two), 36);
    EXPECT_EQ(crispProfileEntries(two), 522);
    two.fixed.assign(two.nodes.size(), {false, false, false});
    for (int i = 0; i < 4; ++i) two.fixed[(size_t)i] = {true, true, true};
    EXPECT_EQ(crispEquationCount(two), 24);
    EXPECT_EQ(crispProfileEntries(two), 300);
    // Held in one direction only: that freedom alone leaves the numbering.
    two.fixed.assign(two.nodes.size(), {false, false, false});
    two.fixed[0] = {false, true, false};
    EXPECT_EQ(crispEquationCount(two), 35);
}

TEST(CrispDecks, TheInputSummaryListsCountsVerticesOrderAndFreedoms) {
    CrispMesh m = row(2);
    std::vector<std::string> lines = linesOf(writeCrispInputSummary(m));
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[1], "          Input Data for CRISP");
    EXPECT_EQ(lines[5], "row");
    EXPECT_EQ(lines[6], "Link Number =0");
    EXPECT_EQ(lines[7], "Total Number of Vertex Node                          12");
    EXPECT_EQ(lines[8], "Total Number of Elements                              2");
    EXPECT_EQ(lines[13], "Maximum Value of Vertex Node Number                  12");
    EXPECT_EQ(lines[14], "Maximum Value of Element Number   \t\t               2");
    const std::string text = writeCrispInputSummary(m);
    EXPECT_NE(text.find("Coordinates of Vertex\n\n         1      0.000      0.000      0.000\n"), std::string::npos);
    EXPECT_NE(text.find("\n        12      2.000      0.000      1.000\n\n\nOptimized"), std::string::npos);
    EXPECT_NE(text.find("Optimized Solution Order of Elements\n\n\n         1         2\n\nIRNFR          0\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n         2          8          1          5          9         10          6          8         12"
                        "         11          7\n"),
              std::string::npos);
    // A mesh of 8-node elements has no mid-side part.
    EXPECT_EQ(text.find("Front Width"), std::string::npos);
    EXPECT_EQ(lines.back(), "Total DOF in Solution         36");
}

TEST(CrispDecks, TheSummaryOfATwentyNodeMeshGivesItsFrontalCoreAndSkylineWords) {
    CrispMesh m;
    m.baseName = "brick";
    for (int i = 0; i < 20; ++i) m.nodes.push_back({(double)i, 0, 0});
    m.boundarySet.assign(20, 0);
    CrispMesh::Element e;
    e.property = 2;
    for (int i = 0; i < 20; ++i) e.nodes.push_back(i);
    m.elements.push_back(e);
    m.frontWidth = 10;
    const std::string text = writeCrispInputSummary(m);
    // F (F + 1) / 2 = 55 for F = 10; 60 equations all coupled: 60 x 61 / 2 = 1830.
    EXPECT_NE(text.find("\n\nMaximum Front Width For Solution 10 DOF\n"), std::string::npos);
    EXPECT_NE(text.find("Minimum Core Required to Solve Equations 55 Words (frontal solver)\n"), std::string::npos);
    EXPECT_NE(text.find("Additional Core Required for Incore Solution 1830 Words (skyline solver)\n"), std::string::npos);
    // Mid-side positions 1, 3, 5 ... are the side nodes, listed after the corners.
    EXPECT_NE(text.find("Coordinates of Displacement Nodes Along Element Sides\n\n         2      1.000      0.000      0.000\n"),
              std::string::npos);
    EXPECT_NE(text.find("Total Number of Vertex Node                           8"), std::string::npos);
    std::string full = "         1          8          2";
    for (int k : {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11}) {
        char number[16];
        std::snprintf(number, sizeof number, " %10d", k + 1);
        full += number;
    }
    EXPECT_NE(text.find("Element Material Type and Node Numbers\n\n" + full + "\n"), std::string::npos);
    EXPECT_NE(text.find("\n\nTotal Number of Nodes         20\n\n\nTotal DOF in Solution         60\n"), std::string::npos);
}

class CrispModel : public EmptyModel {};

TEST_F(CrispModel, OnlyHexahedralMeshesAreWritten) {
    TextMesh mesh;
    mesh.nodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    TextMeshElement tet;
    tet.group = 1;
    tet.nodes = {0, 1, 2, 3};
    mesh.volumes.push_back(tet);
    addTextMeshToModel(mesh, TextMeshImportChoices{});
    CrispMesh m;
    std::string refusal;
    EXPECT_FALSE(collectCrispMesh(m, refusal));
    EXPECT_EQ(refusal, "CRISP files take meshes of 8-node or of 20-node hexahedra only.");

    startFreshModel();
    TextMeshImportChoices choices;
    ASSERT_TRUE(importTextMeshFile((std::string(QUADRIVEL_TEST_DATA) + "/mesh-text/hexa-box-order1.own.txt").c_str(),
                                   choices));
    ASSERT_TRUE(collectCrispMesh(m, refusal)) << refusal;
    EXPECT_EQ(m.elements.size(), 24u);
    EXPECT_EQ(m.nodes.size(), 60u);
    EXPECT_GT(m.frontWidth, 0);
}

}  // namespace
