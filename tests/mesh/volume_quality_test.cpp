// Shape ratios against closed forms, the quality report against the test's own
// figures (slivers and inverted tetrahedra fail it), and the boundary face check.
#include <gtest/gtest.h>

#include "mesh/volume_meshing.h"
#include "mesh/volume_quality.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <cstdio>

namespace {

class VolumeQuality : public EmptyModel {
protected:
    // A volume mesh of the elements, bounded by the surfaces, appended to the table.
    static VolumeMesh* volumeOf(const std::vector<Element*>& elements, const std::vector<SurfaceMesh*>& surfaces = {}) {
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->elementCount = (int32_t)elements.size();
        volume->elements = allocateArray<Element*>(volume->elementCount);
        std::copy(elements.begin(), elements.end(), volume->elements);
        volume->surfaceCount = (int16_t)surfaces.size();
        volume->surfaces = allocateArray<SurfaceMesh*>(std::max<int32_t>(1, volume->surfaceCount));
        std::copy(surfaces.begin(), surfaces.end(), volume->surfaces);
        appendVolumeMesh(volume);
        return volume;
    }
    static double ratio(std::initializer_list<Node*> nodes) {
        std::vector<Node*> list(nodes);
        double volume = 0;
        return computeShapeRatioOfNodes(list.data(), (int32_t)list.size(), &volume);
    }
};

TEST_F(VolumeQuality, ShapeRatiosOfRegularShapesMatchTheirClosedForms) {
    const double a = 2.0;
    Node* t[4] = {node(0, 0, 0), node(a, 0, 0), node(a / 2, a * std::sqrt(3.0) / 2, 0),
                  node(a / 2, a * std::sqrt(3.0) / 6, a * std::sqrt(2.0 / 3.0))};
    // (a^3 / (6 sqrt 2)) / (0.1875 a^3)
    // The apex against the normal of the first three nodes is the committed order.
    EXPECT_NEAR(ratio({t[0], t[2], t[1], t[3]}), 1.0 / (6 * std::sqrt(2.0) * 0.1875), 1e-12);
    EXPECT_NEAR(ratio({t[0], t[2], t[1], t[3]}), 0.6285, 1e-4);
    EXPECT_NEAR(ratio({t[0], t[1], t[2], t[3]}), -1.0 / (6 * std::sqrt(2.0) * 0.1875), 1e-12);   // inverted
    Node* c[8] = {node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0),
                  node(0, 0, 1), node(1, 0, 1), node(1, 1, 1), node(0, 1, 1)};
    EXPECT_NEAR(ratio({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}), 1.0 / std::pow(std::sqrt(3.0), 3), 1e-12);
    EXPECT_NEAR(ratio({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}), 0.19245, 1e-5);
    // A straight-sided 10-node tetrahedron has the corner tetrahedron's volume.
    auto mid = [](Node* p, Node* q) {
        return node((p->coordinates[0] + q->coordinates[0]) / 2, (p->coordinates[1] + q->coordinates[1]) / 2,
                    (p->coordinates[2] + q->coordinates[2]) / 2);
    };
    std::vector<Node*> ten = {t[0], mid(t[0], t[2]), t[2], mid(t[2], t[1]), t[1], mid(t[1], t[0]),
                              mid(t[0], t[3]), mid(t[2], t[3]), mid(t[1], t[3]), t[3]};
    double volume = 0;
    computeShapeRatioOfNodes(ten.data(), 10, &volume);
    EXPECT_NEAR(volume, a * a * a / (6 * std::sqrt(2.0)), 1e-12);
    // Nodes within 1e-5 of each other.
    Node* d[4] = {node(0, 0, 0), node(1e-6, 0, 0), node(0, 1e-6, 0), node(0, 0, 1e-6)};
    EXPECT_EQ(ratio({d[0], d[1], d[2], d[3]}), -1.0);
}

// The committed order: the fourth node against the normal of the first three, where the
// shape functions give a positive Jacobian.
TEST_F(VolumeQuality, OrientingATetrahedronPutsItsFourthNodeAgainstTheNormal) {
    Node* n[4] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0, 0, 1)};
    Element* e = loose(elementOver({n[0], n[1], n[2], n[3]}, nullptr, 3));
    EXPECT_LT(computeElementShapeRatio(e), 0);
    orientTetrahedron(e);
    EXPECT_EQ(e->nodes[1], n[2]);
    EXPECT_EQ(e->nodes[2], n[1]);
    EXPECT_GT(computeElementShapeRatio(e), 0);
    orientTetrahedron(e);
    EXPECT_EQ(e->nodes[1], n[2]);
}

struct ReportCase {
    const char* name;
    double sliverHeight;   // of the third element's apex over its base; 1 is a good element
    bool inverted;
    bool answer;
};

TEST_F(VolumeQuality, TheReportStatesTheMeshAndFailsOnSliversAndInvertedElements) {
    const ReportCase cases[] = {
        {"good elements", 1.0, false, true},
        {"a sliver", 1e-5, false, false},
        {"an inverted element", 1.0, true, false},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        Node* b[3] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0)};
        // Apexes below the base: the committed order.
        std::vector<Element*> elements = {elementOver({b[0], b[1], b[2], node(0, 0, -1)}, nullptr, 3),
                                          elementOver({b[0], b[1], b[2], node(0.3, 0.3, -2)}, nullptr, 3),
                                          elementOver({b[0], b[1], b[2], node(0.3, 0.3, -c.sliverHeight)}, nullptr, 3)};
        if (c.inverted) std::swap(elements[1]->nodes[1], elements[1]->nodes[2]);
        volumeOf(elements);
        // The test's own figures.
        double largest = -1e30, smallest = 1e30, sum = 0, total = 0;
        int wrong = 0;
        for (Element* e : elements) {
            double v = -signedTetraVolume(e), longest = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j) longest = std::max(longest, computeDistance(e->nodes[i]->coordinates, e->nodes[j]->coordinates));
            double r = v / (0.1875 * longest * longest * longest);
            largest = std::max(largest, r), smallest = std::min(smallest, r), sum += r, total += v;
            wrong += r < 1e-4;
        }
        char expected[400];
        std::snprintf(expected, sizeof expected, "numElem = 3 \nnumNode = %d\nmaxRatio = %f\nminRatio = %f\nAverage = %f\n",
                      modelTables.nodeCount, largest, smallest, sum / 3);
        ReportRecorder recorder;
        EXPECT_EQ(reportVolumeMeshQuality(), c.answer);
        std::string log = recorder.logText();
        EXPECT_EQ(log.substr(0, std::string(expected).size()), expected);
        char tail[100];
        std::snprintf(tail, sizeof tail, "volume = %f \nwrong = %d\n", total, wrong);
        ASSERT_GE(log.size(), std::string(tail).size());
        EXPECT_EQ(log.substr(log.size() - std::string(tail).size()), tail);
        EXPECT_EQ(log.find("element=") != std::string::npos, !c.answer);
        if (c.sliverHeight < 1) { EXPECT_NE(log.find("element=2\n"), std::string::npos); }
    }
}

TEST_F(VolumeQuality, EveryBoundingTriangleMustBeAFaceOfAnElement) {
    std::vector<SurfaceMesh*> faces = BoxBuilder(1, {0, 0, 0}, 1, false, false).build();
    pickSurfaces(faces);
    ReportRecorder recorder;
    ASSERT_EQ(meshVolumeWithGenerator(), 1);
    VolumeMesh* volume = modelTables.volumeMeshTable[0];
    EXPECT_TRUE(checkBoundaryFacesFormed(volume));
    std::set<FaceKey> boundary;
    for (SurfaceMesh* s : faces)
        for (int32_t e = 0; e < s->elementCount; ++e)
            boundary.insert(faceKey(s->elements[e]->nodes[0], s->elements[e]->nodes[1], s->elements[e]->nodes[2]));
    // Leave out the first tetrahedron: its faces on the box are uncovered.
    Element* first = volume->elements[0];
    int uncovered = 0;
    for (int skip = 0; skip < 4; ++skip) {
        const Node* n[3];
        for (int k = 0, j = 0; k < 4; ++k)
            if (k != skip) n[j++] = first->nodes[k];
        uncovered += (int)boundary.count(faceKey(n[0], n[1], n[2]));
    }
    ASSERT_GT(uncovered, 0);
    std::swap(volume->elements[0], volume->elements[volume->elementCount - 1]);
    --volume->elementCount;
    EXPECT_FALSE(checkBoundaryFacesFormed(volume));
    ++volume->elementCount;
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Improperly formed elements: " + std::to_string(uncovered)});
}

}  // namespace
