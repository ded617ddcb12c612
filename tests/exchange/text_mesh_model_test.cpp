// The type-33 text form and the model: volume pieces by shared faces, one surface for a
// face two volumes share, outline curves of a square and of a fine polygon, property
// numbers, a gmsh mesh imported and written back, curves through the model, refusals.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "exchange/text_mesh_model.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// A unit cube of one hexahedron at the offset, its nodes appended to the mesh.
void addCube(TextMesh& mesh, double x, double y, double z, int32_t group, int32_t property = -1) {
    // Taken before the corners are appended, so the references point at this cube's own eight
    // nodes: a second cube uses 8 to 15. Corners at the same place as an earlier cube's are added
    // again, and joining them is left to the import.
    int32_t first = (int32_t)mesh.nodes.size();
    // The lower face runs round first, then the upper face in the same sense, each upper corner
    // above its lower one. This is the own order of an 8-node element.
    const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& c : corners) mesh.nodes.push_back({x + c[0], y + c[1], z + c[2]});
    TextMeshElement e;
    e.group = group;
    e.property = property;
    for (int k = 0; k < 8; ++k) e.nodes.push_back(first + k);
    mesh.volumes.push_back(e);
}

class TextMeshModel : public EmptyModel {};

TEST_F(TextMeshModel, BlocksTouchingOnAnEdgeAreTwoVolumesUnlessWholeGroupsAreAsked) {
    TextMesh mesh;
    addCube(mesh, 0, 0, 0, 1);
    addCube(mesh, 1, 1, 0, 1);   // shares the edge x = y = 1 only
    TextMeshImportChoices choices;
    addTextMeshToModel(mesh, choices);
    EXPECT_EQ(modelTables.volumeMeshCount, 2);
    // Sixteen corners go in, and the two at x = y = 1, for z = 0 and z = 1, each occur twice.
    EXPECT_EQ(modelTables.nodeCount, 14);   // the edge's two nodes are shared
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    EXPECT_EQ(modelTables.volumeMeshTable[0]->surfaceCount, 6);

    startFreshModel();
    // Both cubes carry group 1. With this choice the group stays whole, although its two blocks
    // have no face in common.
    choices.includeAllBoundarySurfaces = true;
    addTextMeshToModel(mesh, choices);
    EXPECT_EQ(modelTables.volumeMeshCount, 1);
}

TEST_F(TextMeshModel, AFaceTwoVolumesShareIsOneSurfaceListedByBoth) {
    TextMesh mesh;
    addCube(mesh, 0, 0, 0, 1);
    addCube(mesh, 1, 0, 0, 2);
    addTextMeshToModel(mesh, TextMeshImportChoices{});
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    // Six faces each make twelve, less the one at x = 1 that both cubes have.
    EXPECT_EQ(modelTables.surfaceMeshCount, 11);
    const VolumeMesh* a = modelTables.volumeMeshTable[0];
    const VolumeMesh* b = modelTables.volumeMeshTable[1];
    int shared = 0;
    // Entries are compared by address, so this counts surfaces that are one and the same record in
    // both lists, not faces that merely lie at the same place.
    for (int16_t i = 0; i < a->surfaceCount; ++i)
        for (int16_t j = 0; j < b->surfaceCount; ++j) shared += a->surfaces[i] == b->surfaces[j];
    EXPECT_EQ(shared, 1);
    // Twelve cube edges each, four of them shared: the outline has a curve per straight run.
    EXPECT_GT(modelTables.curveCount, 0);
}

TEST_F(TextMeshModel, ASquareHasFourOutlineCurvesAndAFinePolygonOne) {
    TextMesh square;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) square.nodes.push_back({(double)i, (double)j, 0});
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            TextMeshElement e;
            e.group = 1;
            // Node numbers run along x first, three to a row, so the first quadrilateral is 0, 1,
            // 4, 3, going round counterclockwise.
            e.nodes = {j * 3 + i, j * 3 + i + 1, (j + 1) * 3 + i + 1, (j + 1) * 3 + i};
            square.surfaces.push_back(e);
        }
    TextMeshImportChoices choices;
    choices.layout.volumes = false;
    addTextMeshToModel(square, choices);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->curveCount, 4);
    // Each side runs from corner to corner through one node in the middle, so neighbouring curves
    // both count the corner where they meet.
    for (int32_t i = 0; i < modelTables.curveCount; ++i) EXPECT_EQ(modelTables.curveTable[i]->nodeCount, 3);
    // Its edge list: twelve element sides, the eight on the border marked.
    const SurfaceMesh* s = modelTables.surfaceMeshTable[0];
    // Three rows of two horizontal sides and three columns of two vertical ones make twelve. The
    // four that meet at the centre node belong to two elements, which leaves eight on the border.
    ASSERT_EQ(s->edgeCount, 12);
    int border = 0;
    for (int32_t e = 0; e < s->edgeCount; ++e) border += s->edges[e]->boundaryMark;
    EXPECT_EQ(border, 8);

    startFreshModel();
    TextMesh disc;
    disc.nodes.push_back({0, 0, 0});
    // Node 0 is the centre and 1 to 64 lie on the rim. The rim turns by 360/64 = 5.625 degrees at
    // each node, little enough to stay one curve, whereas the square's corners of 90 degrees split
    // its outline.
    for (int k = 0; k < 64; ++k) disc.nodes.push_back({std::cos(k * M_PI / 32), std::sin(k * M_PI / 32), 0});
    for (int k = 0; k < 64; ++k) {
        TextMeshElement e;
        e.group = 1;
        // The remainder closes the fan: for k = 63 the last node is 1 again.
        e.nodes = {0, 1 + k, 1 + (k + 1) % 64};
        disc.surfaces.push_back(e);
    }
    addTextMeshToModel(disc, choices);
    ASSERT_EQ(modelTables.curveCount, 1);
    const Curve* c = modelTables.curveTable[0];
    // All 64 rim nodes, with the first one listed again at the end to close the curve.
    EXPECT_EQ(c->nodeCount, 65);
    EXPECT_EQ(c->endPoints[0], c->endPoints[1]);   // closed
}

TEST_F(TextMeshModel, NodesWithinTheToleranceAreOneNodeWhereverTheyLie) {
    // Tolerance 0.001: pairs 0.0006 apart merge, 0.0011 apart do not, on every axis and
    // either side of any cell boundary of the search.
    TextMesh mesh;
    // The base -0.0004 puts the first two nodes of its triple at -0.0004 and 0.0002, on either
    // side of zero.
    for (double base : {0.0159, 0.0317, -0.0004, 1.0}) {
        for (int axis = 0; axis < 3; ++axis) {
            std::array<double, 3> a{0.5, 0.5, 0.5}, b = a, c = a;
            a[(size_t)axis] = base;
            b[(size_t)axis] = base + 0.0006;
            // The third node is 0.0011 from the second and 0.0017 from the first, so it stays
            // apart from both even after those two have been joined.
            c[(size_t)axis] = base + 0.0017;
            mesh.nodes.push_back(a);
            mesh.nodes.push_back(b);
            mesh.nodes.push_back(c);
        }
    }
    TextMeshImportChoices choices;
    addTextMeshToModel(mesh, choices);
    // Four bases on three axes give twelve triples, and each keeps two of its three nodes: 24 of
    // 36.
    EXPECT_EQ(modelTables.nodeCount, 4 * 3 * 2);
}

TEST_F(TextMeshModel, PropertyNumbersThreeThenOneMakeTwoSets) {
    TextMesh mesh;
    addCube(mesh, 0, 0, 0, 1, 3);
    // The gaps along x keep the cubes from touching, so each becomes its own volume, and the
    // checks below rely on the volumes standing in the order in which they were added.
    addCube(mesh, 5, 0, 0, 1, 1);
    addCube(mesh, 9, 0, 0, 1, 3);
    addCube(mesh, 13, 0, 0, 1, -1);
    TextMeshImportChoices choices;
    choices.layout.propertyNumbers = true;
    // Sets may exist already, so the test counts the increase and not the total.
    int32_t before = attributeSetTables.propertySetCount;
    addTextMeshToModel(mesh, choices);
    ASSERT_EQ(attributeSetTables.propertySetCount, before + 2);
    ASSERT_EQ(modelTables.volumeMeshCount, 4);
    const PropertySet* three = modelTables.volumeMeshTable[0]->elements[0]->propertySet;
    const PropertySet* one = modelTables.volumeMeshTable[1]->elements[0]->propertySet;
    ASSERT_NE(three, nullptr);
    EXPECT_NE(three, one);
    // The second cube with number 3 must use the very set made for the first, not an equal copy.
    // Number -1 stands for no property and leaves the element without a set.
    EXPECT_EQ(modelTables.volumeMeshTable[2]->elements[0]->propertySet, three);
    EXPECT_EQ(modelTables.volumeMeshTable[3]->elements[0]->propertySet, nullptr);
    EXPECT_EQ(three->elementType, elementSolid);
}

TEST_F(TextMeshModel, AGmshMeshImportsAndIsWrittenBackWhole) {
    TextMeshImportChoices choices;
    std::string path = std::string(QUADRIVEL_TEST_DATA) + "/mesh-text/hexa-box-order1.own.txt";
    ASSERT_TRUE(importTextMeshFile(path.c_str(), choices));
    // The numbers fit a grid of 2 by 3 by 4 elements: 3 * 4 * 5 = 60 nodes, 24 hexahedra and 2 *
    // (6 + 8 + 12) = 52 quadrilaterals on the outside, the count expected of the written file.
    EXPECT_EQ(modelTables.nodeCount, 60);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0]->elementCount, 24);
    // The file's boundary quadrilaterals are the volume's own faces: six flat sides.
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
    EXPECT_EQ(modelTables.volumeMeshTable[0]->surfaceCount, 6);

    std::string out = testSettingsFolder() + "/written_Mesh.txt";
    TextMeshLayout layout;
    layout.ownNumbering = false;
    ASSERT_TRUE(exportModelTextFile(out.c_str(), layout, false));
    // Once the export has returned, no file with this ending may be left beside the target.
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
    std::string text = readWholeFile(out);
    TextMesh back;
    std::string refusal;
    ASSERT_TRUE(parseTextMesh(text.data(), text.size(), layout, back, refusal)) << refusal;
    EXPECT_EQ(back.nodes.size(), 60u);
    EXPECT_EQ(back.volumes.size(), 24u);
    EXPECT_EQ(back.surfaces.size(), 52u);
}

TEST_F(TextMeshModel, CurvesThroughTheModelKeepTheirCodesAndArcsTheirWay) {
    TextCurves curves;
    // Points 0, 1 and 2 serve the arcs as centre, start and end: from +x to +y is 90 degrees about
    // +z and 270 degrees about -z.
    curves.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 2, 0}, {5, 5, 0}};
    auto curve = [](int16_t code, std::vector<int32_t> points) {
        TextCurve c;
        c.code = code;
        c.points = std::move(points);
        return c;
    };
    TextCurve shortArc = curve(textCurveArc, {0, 1, 2});   // normal +z agrees: a quarter
    TextCurve longArc = curve(textCurveArc, {0, 1, 2});
    longArc.normal = {0, 0, -1};                           // against: three quarters
    TextCurve circle = curve(textCurveCircle, {3});
    circle.radius = 0.5;
    TextCurve quarter = curve(textCurveQuarterEllipse, {0, 1, 2});
    quarter.shape[0] = 1;
    quarter.shape[1] = 1;
    curves.curves = {curve(textCurveLine, {3, 4}), shortArc, longArc, circle, curve(textCurvePolyline, {0, 3, 4, 5}),
                     quarter};
    addTextCurvesToModel(curves, TextMeshLayout{});
    ASSERT_EQ(modelTables.curveCount, 6);
    EXPECT_NEAR(modelTables.curveTable[1]->geometryValues[curveSweepAngle], M_PI / 2, 1e-12);
    EXPECT_NEAR(modelTables.curveTable[2]->geometryValues[curveSweepAngle], 3 * M_PI / 2, 1e-12);
    EXPECT_NEAR(modelTables.curveTable[2]->geometry[curvePlaneNormal][2], -1.0, 1e-12);
    EXPECT_EQ(modelTables.curveTable[5]->kind, curveQuarterEllipse);

    TextCurves back;
    ASSERT_TRUE(collectModelTextCurves(false, back));
    ASSERT_EQ(back.curves.size(), 6u);
    // The curves must come back in the order in which they were added, since the codes are
    // compared place by place.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(back.curves[i].code, curves.curves[i].code) << i;
    // Read again, the arcs keep their ways round.
    startFreshModel();
    // The sweep is not a field of the text form, so this second pass shows that the collected
    // points and normal together still tell the short way from the long one.
    addTextCurvesToModel(back, TextMeshLayout{});
    EXPECT_NEAR(modelTables.curveTable[1]->geometryValues[curveSweepAngle], M_PI / 2, 1e-12);
    EXPECT_NEAR(modelTables.curveTable[2]->geometryValues[curveSweepAngle], 3 * M_PI / 2, 1e-12);
}

TEST_F(TextMeshModel, ARefusedFileLeavesTheModelAsItWas) {
    TextMesh mesh;
    addCube(mesh, 0, 0, 0, 1);
    // The model is filled first, so that leaving it unchanged differs from leaving it empty.
    addTextMeshToModel(mesh, TextMeshImportChoices{});
    int32_t nodes = modelTables.nodeCount, volumes = modelTables.volumeMeshCount, curves = modelTables.curveCount;
    std::string path = testSettingsFolder() + "/broken.txt";
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // import opens it.
        std::ofstream out(path);
        // The nodes and the triangle are good, and only the volume element refers past the three
        // nodes. The refusal thus comes after usable data has been read, and none of that may
        // reach the model.
        out << "33\n3 1 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 1 3 1 2 3\n1 1 8 1 2 3 4 5 6 7 8\n";
    }
    // Created before the import so that it is in place when the refusal is reported; exactly one
    // notice is expected.
    ReportRecorder reports;
    EXPECT_FALSE(importTextMeshFile(path.c_str(), TextMeshImportChoices{}));
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.volumeMeshCount, volumes);
    EXPECT_EQ(modelTables.curveCount, curves);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_NE(reports.notices()[0].find("refers to record 4 of 3"), std::string::npos);
}

}  // namespace
