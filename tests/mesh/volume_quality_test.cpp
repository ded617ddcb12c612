// Shape ratios against closed forms, the quality report against the test's own
// figures (slivers and inverted tetrahedra fail it), and the boundary face check.
#include <gtest/gtest.h>

#include "mesh/volume_meshing.h"
#include "mesh/volume_quality.h"
#include "model/solid_node_senses.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <cstdio>

namespace {

// Builds volume meshes by hand, so that the quality figures can be tested on chosen shapes without
// running the generator.
class VolumeQuality : public EmptyModel {
protected:
    // A volume mesh of the elements, bounded by the surfaces, appended to the table.
    static VolumeMesh* volumeOf(const std::vector<Element*>& elements, const std::vector<SurfaceMesh*>& surfaces = {}) {
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->elementCount = (int32_t)elements.size();
        volume->elements = allocateArray<Element*>(volume->elementCount);
        std::copy(elements.begin(), elements.end(), volume->elements);
        volume->surfaceCount = (int16_t)surfaces.size();
        // Keeps at least one slot, so the surface array is never allocated with length zero.
        volume->surfaces = allocateArray<SurfaceMesh*>(std::max<int32_t>(1, volume->surfaceCount));
        std::copy(surfaces.begin(), surfaces.end(), volume->surfaces);
        // reportVolumeMeshQuality takes no argument, so the mesh must be in the model's table
        // before the report is asked for.
        appendVolumeMesh(volume);
        return volume;
    }
    // Returns the shape ratio and drops the volume that the function also writes.
    static double ratio(std::initializer_list<Node*> nodes) {
        std::vector<Node*> list(nodes);
        double volume = 0;
        return computeShapeRatioOfNodes(list.data(), (int32_t)list.size(), &volume);
    }
};

// The ratio is a signed volume over a size cubed, and a tetrahedron's size term has the extra
// factor 0.1875. The sign tells the node order, so the same shape gives a positive or a negative
// ratio.
TEST_F(VolumeQuality, ShapeRatiosOfRegularShapesMatchTheirClosedForms) {
    const double a = 2.0;
    // The base lies in z = 0 and the apex above it. In the order 0, 1, 2 the base normal points up
    // to the apex; swapping 1 and 2 turns it down, as the committed order wants.
    Node* t[4] = {node(0, 0, 0), node(a, 0, 0), node(a / 2, a * std::sqrt(3.0) / 2, 0),
                  node(a / 2, a * std::sqrt(3.0) / 6, a * std::sqrt(2.0 / 3.0))};
    // (a^3 / (6 sqrt 2)) / (0.1875 a^3)
    // The apex against the normal of the first three nodes is the committed order.
    EXPECT_NEAR(ratio({t[0], t[2], t[1], t[3]}), 1.0 / (6 * std::sqrt(2.0) * 0.1875), 1e-12);
    // The same value as a plain number: with a = 2 the volume is 0.9428 and 0.1875 a^3 is 1.5,
    // which gives 0.6285.
    EXPECT_NEAR(ratio({t[0], t[2], t[1], t[3]}), 0.6285, 1e-4);
    EXPECT_NEAR(ratio({t[0], t[1], t[2], t[3]}), -1.0 / (6 * std::sqrt(2.0) * 0.1875), 1e-12);   // inverted
    Node* c[8] = {node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0),
                  node(0, 0, 1), node(1, 0, 1), node(1, 1, 1), node(0, 1, 1)};
    // Volume 1 over the cube of the space diagonal: the square root of 3 cubed is 5.196, which
    // gives 0.19245.
    EXPECT_NEAR(ratio({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}), 1.0 / std::pow(std::sqrt(3.0), 3), 1e-12);
    EXPECT_NEAR(ratio({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}), 0.19245, 1e-5);
    // A straight-sided 10-node tetrahedron has the corner tetrahedron's volume.
    auto mid = [](Node* p, Node* q) {
        return node((p->coordinates[0] + q->coordinates[0]) / 2, (p->coordinates[1] + q->coordinates[1]) / 2,
                    (p->coordinates[2] + q->coordinates[2]) / 2);
    };
    // Corners at 0, 2, 4 and 9, base mid-sides between them and the three mid-sides towards the
    // apex at 6 to 8. The corners follow the committed order, so the volume comes out positive.
    std::vector<Node*> ten = {t[0], mid(t[0], t[2]), t[2], mid(t[2], t[1]), t[1], mid(t[1], t[0]),
                              mid(t[0], t[3]), mid(t[2], t[3]), mid(t[1], t[3]), t[3]};
    double volume = 0;
    computeShapeRatioOfNodes(ten.data(), 10, &volume);
    EXPECT_NEAR(volume, a * a * a / (6 * std::sqrt(2.0)), 1e-12);
    // Nodes within 1e-5 of each other.
    Node* d[4] = {node(0, 0, 0), node(1e-6, 0, 0), node(0, 1e-6, 0), node(0, 0, 1e-6)};
    // The value -1 marks a collapsed element and is no computed ratio: the same shape at normal
    // size would give about -0.314 in this node order.
    EXPECT_EQ(ratio({d[0], d[1], d[2], d[3]}), -1.0);
}

// The committed order: the fourth node against the normal of the first three, where the
// shape functions give a positive Jacobian.
TEST_F(VolumeQuality, OrientingATetrahedronPutsItsFourthNodeAgainstTheNormal) {
    // The first three nodes have their normal along +z and the fourth lies on that side, so the
    // element starts in the wrong order.
    Node* n[4] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0, 0, 1)};
    Element* e = loose(elementOver({n[0], n[1], n[2], n[3]}, nullptr, 3));
    EXPECT_LT(computeElementShapeRatio(e), 0);
    orientTetrahedron(e);
    // Exchanging the second and third nodes turns the normal; the first and fourth stay where they
    // are.
    EXPECT_EQ(e->nodes[1], n[2]);
    EXPECT_EQ(e->nodes[2], n[1]);
    EXPECT_GT(computeElementShapeRatio(e), 0);
    // An element already in order must stay as it is, or calling this twice would undo it.
    orientTetrahedron(e);
    EXPECT_EQ(e->nodes[1], n[2]);
}

struct ReportCase {
    const char* name;
    double sliverHeight;   // of the third element's apex over its base; 1 is a good element
    bool inverted;
    // The expected return value: true only if no element counts as wrong.
    bool answer;
};

// Recomputes the figures independently and compares the log with them. The beginning and the end
// are compared separately, because failing cases add lines that name elements in between.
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
        // Exchanging two base nodes keeps the shape and turns the sign, so this element's ratio
        // goes from about 0.181 to -0.181.
        if (c.inverted) std::swap(elements[1]->nodes[1], elements[1]->nodes[2]);
        volumeOf(elements);
        // The test's own figures.
        double largest = -1e30, smallest = 1e30, sum = 0, total = 0;
        int wrong = 0;
        for (Element* e : elements) {
            // signedTetraVolume is positive when the fourth node lies along the normal, the
            // opposite of the committed order, hence the minus sign.
            double v = -signedTetraVolume(e), longest = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j) longest = std::max(longest, computeDistance(e->nodes[i]->coordinates, e->nodes[j]->coordinates));
            double r = v / (0.1875 * longest * longest * longest);
            largest = std::max(largest, r), smallest = std::min(smallest, r), sum += r, total += v;
            // Inverted and very flat elements fall under the same limit. The sliver has volume
            // 1.67e-6 and a longest edge of 1.414, so its ratio is about 3.1e-6, far below 1e-4.
            wrong += r < 1e-4;
        }
        char expected[400];
        // Compared character by character, including the blank after the element count.
        std::snprintf(expected, sizeof expected, "numElem = 3 \nnumNode = %d\nmaxRatio = %f\nminRatio = %f\nAverage = %f\n",
                      modelTables.nodeCount, largest, smallest, sum / 3);
        ReportRecorder recorder;
        EXPECT_EQ(reportVolumeMeshQuality(), c.answer);
        std::string log = recorder.logText();
        EXPECT_EQ(log.substr(0, std::string(expected).size()), expected);
        char tail[100];
        std::snprintf(tail, sizeof tail, "volume = %f \nwrong = %d\n", total, wrong);
        // Without this check the unsigned subtraction below would wrap around on a short log.
        ASSERT_GE(log.size(), std::string(tail).size());
        EXPECT_EQ(log.substr(log.size() - std::string(tail).size()), tail);
        EXPECT_EQ(log.find("element=") != std::string::npos, !c.answer);
        // The log counts elements from 0, so the third element appears as 2.
        if (c.sliverHeight < 1) { EXPECT_NE(log.find("element=2\n"), std::string::npos); }
    }
}

// Meshes a box, where the check must pass, then hides one tetrahedron and expects the notice to
// give exactly the number of box triangles that lost their element.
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
    // A box triangle belongs to one tetrahedron only, so the faces of the hidden element that lie
    // on the box are just those left uncovered.
    int uncovered = 0;
    for (int skip = 0; skip < 4; ++skip) {
        const Node* n[3];
        for (int k = 0, j = 0; k < 4; ++k)
            if (k != skip) n[j++] = first->nodes[k];
        uncovered += (int)boundary.count(faceKey(n[0], n[1], n[2]));
    }
    // An element with no face on the box would leave nothing uncovered, and the test would prove
    // nothing.
    ASSERT_GT(uncovered, 0);
    // The element moves to the end and the count drops by one, so it is hidden, not lost; raising
    // the count again below gives the volume its full list back.
    std::swap(volume->elements[0], volume->elements[volume->elementCount - 1]);
    --volume->elementCount;
    EXPECT_FALSE(checkBoundaryFacesFormed(volume));
    ++volume->elementCount;
    // Exactly one notice: neither the meshing nor the first, passing check may add one.
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Improperly formed elements: " + std::to_string(uncovered)});
}

}  // namespace

namespace {

// Standard right-handed elements: the first face runs counter-clockwise seen from the far
// side's direction, so the corner triple product (e1 x e2) . e3 is positive.
struct HandCase {
    const char* name;
    std::vector<std::array<double, 3>> points;
    std::array<int, 4> corner;   // node positions (0-based): origin corner and three edges from it
    std::vector<std::array<int, 3>> midsides;   // position of a mid-side node and its two corners
};

std::array<double, 3> middle(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// Lists tetrahedra, wedges and bricks, each with and without mid-side nodes. The corner and
// mid-side positions refer to the node order of the element, so they must change along with the
// point lists.
std::vector<HandCase> handCases() {
    const std::array<double, 3> t0{0, 0, 0}, t1{1, 0, 0}, t2{0, 1, 0}, t3{0, 0, 1};
    // The wedge is 2 high, so its corner triple product is 2, not 1.
    const std::array<double, 3> w[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
    const std::array<double, 3> h[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    std::vector<HandCase> cases;
    cases.push_back({"4-node tetrahedron", {t0, t1, t2, t3}, {0, 1, 2, 3}, {}});
    cases.push_back({"10-node tetrahedron",
                     {t0, middle(t0, t1), t1, middle(t1, t2), t2, middle(t2, t0), middle(t0, t3), middle(t1, t3),
                      middle(t2, t3), t3},
                     {0, 2, 4, 9},
                     {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}, {6, 0, 9}, {7, 2, 9}, {8, 4, 9}}});
    cases.push_back({"6-node wedge", {w[0], w[1], w[2], w[3], w[4], w[5]}, {0, 1, 2, 3}, {}});
    // Positions 0 to 5 run round the lower triangle, 6 to 8 are the middles of the upright edges,
    // and 9 to 14 run round the upper triangle in the same sense.
    cases.push_back({"15-node wedge",
                     {w[0], middle(w[0], w[1]), w[1], middle(w[1], w[2]), w[2], middle(w[2], w[0]), middle(w[0], w[3]),
                      middle(w[1], w[4]), middle(w[2], w[5]), w[3], middle(w[3], w[4]), w[4], middle(w[4], w[5]), w[5],
                      middle(w[5], w[3])},
                     {0, 2, 4, 9},
                     {{1, 0, 2}, {5, 4, 0}, {6, 0, 9}, {7, 2, 11}, {8, 4, 13}, {10, 9, 11}, {14, 13, 9}}});
    // The edges from node 0 lead to 1, 3 and 4; node 2 is diagonally opposite in the lower face.
    cases.push_back({"8-node brick", {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]}, {0, 1, 3, 4}, {}});
    std::vector<std::array<double, 3>> twenty;
    // Corners and mid-sides alternate, so corner k is at position 2k. The modulo closes the ring:
    // for k = 3 the middle lies between corners 3 and 0, at position 7.
    for (int k = 0; k < 4; ++k) {
        twenty.push_back(h[k]);
        twenty.push_back(middle(h[k], h[(k + 1) % 4]));
    }
    // The upright middles take positions 8 to 11, so the upper ring starts at 12 and its corner k
    // is at 12 + 2k.
    for (int k = 0; k < 4; ++k) twenty.push_back(middle(h[k], h[k + 4]));
    for (int k = 0; k < 4; ++k) {
        twenty.push_back(h[4 + k]);
        twenty.push_back(middle(h[4 + k], h[4 + (k + 1) % 4]));
    }
    cases.push_back({"20-node brick", twenty, {0, 2, 6, 12},
                     {{1, 0, 2}, {7, 6, 0}, {8, 0, 12}, {9, 2, 14}, {11, 6, 18}, {13, 12, 14}, {19, 18, 12}}});
    return cases;
}

// Six times the signed volume of the tetrahedron at one corner. It reads the nodes by position in
// the element, so reordering them changes the sign although no node moves.
double cornerTripleProduct(const Element* e, const std::array<int, 4>& c) {
    const double* o = e->nodes[c[0]]->coordinates;
    double a[3], b[3], d[3];
    for (int j = 0; j < 3; ++j) {
        a[j] = e->nodes[c[1]]->coordinates[j] - o[j];
        b[j] = e->nodes[c[2]]->coordinates[j] - o[j];
        d[j] = e->nodes[c[3]]->coordinates[j] - o[j];
    }
    return (a[1] * b[2] - a[2] * b[1]) * d[0] + (a[2] * b[0] - a[0] * b[2]) * d[1] + (a[0] * b[1] - a[1] * b[0]) * d[2];
}

}  // namespace

// "Right Hand Volume" keeps the standard elements and "Left Hand Volume" reads their first
// face backwards, which turns the sign of the corner volume and keeps every mid-side node
// between its corners; a second pass changes nothing and the right hand gives the nodes
// back in their first order.
TEST_F(VolumeQuality, TheHandOfEveryVolumeElementKindFollowsTheChosenSense) {
    for (const HandCase& c : handCases()) {
        SCOPED_TRACE(c.name);
        // Room for the nodes comes with the node count given here; the loop below must fill every
        // position before the element is used.
        Element* e = loose(createElementRecord((int32_t)c.points.size(), 3));
        for (size_t k = 0; k < c.points.size(); ++k) e->nodes[k] = node(c.points[k][0], c.points[k][1], c.points[k][2]);
        // Copies the pointers, so later comparisons test which node stands where, not merely equal
        // coordinates.
        const std::vector<Node*> first(e->nodes, e->nodes + e->nodeCount);
        ASSERT_GT(cornerTripleProduct(e, c.corner), 0);
        // The return value says whether the order was changed; these elements already have the
        // hand asked for.
        EXPECT_FALSE(orientVolumeElement(e, senseAlongNormal));
        EXPECT_EQ(std::vector<Node*>(e->nodes, e->nodes + e->nodeCount), first);

        EXPECT_TRUE(orientVolumeElement(e, senseAgainstNormal));
        // Node 0 stays in place and the first face is read backwards from it.
        EXPECT_EQ(e->nodes[0], first[0]);
        // The corner edges now run the other way round about node 1.
        const std::array<int, 4> swapped = {c.corner[0], c.corner[2], c.corner[1], c.corner[3]};
        EXPECT_LT(cornerTripleProduct(e, c.corner), 0);
        EXPECT_GT(cornerTripleProduct(e, swapped), 0);
        // If only the corners were exchanged, position 1 of a 10-node tetrahedron would keep the
        // middle of the old edge and no longer lie between positions 0 and 2.
        for (const auto& m : c.midsides)
            for (int j = 0; j < 3; ++j)
                EXPECT_DOUBLE_EQ(e->nodes[m[0]]->coordinates[j],
                                 (e->nodes[m[1]]->coordinates[j] + e->nodes[m[2]]->coordinates[j]) / 2)
                    << "mid-side node " << m[0] + 1;
        // Repeating the sense is a no-op, and going back restores the first order exactly, so
        // switching hands to and fro loses nothing.
        EXPECT_FALSE(orientVolumeElement(e, senseAgainstNormal));
        EXPECT_TRUE(orientVolumeElement(e, senseAlongNormal));
        EXPECT_EQ(std::vector<Node*>(e->nodes, e->nodes + e->nodeCount), first);
    }
}

TEST_F(VolumeQuality, AFlatTetrahedronAndAnUnlistedNodeCountKeepTheirOrder) {
    // All four nodes have z = 0, so the corner volume is zero and has no sign to decide a hand by.
    Element* flat = loose(element({node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0.2, 0.2, 0)}, nullptr, 3));
    // Thirteen nodes match none of the element kinds in handCases, so there is no known order to
    // reverse.
    Element* odd = loose(createElementRecord(13, 3));
    for (int k = 0; k < 13; ++k) odd->nodes[k] = node(k, k % 3, k % 5);
    for (Element* e : {flat, odd}) {
        const std::vector<Node*> first(e->nodes, e->nodes + e->nodeCount);
        // Both senses are tried, because an element that happened to have the requested hand would
        // stay unchanged under one of them anyway.
        for (int16_t sense : {senseAlongNormal, senseAgainstNormal}) {
            EXPECT_FALSE(orientVolumeElement(e, sense));
            EXPECT_EQ(std::vector<Node*>(e->nodes, e->nodes + e->nodeCount), first);
        }
    }
}
