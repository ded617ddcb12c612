// The front of the tetrahedral mesher: edges shared between faces and their slots, the
// frames and angles of faces and edges against closed forms, removal and compaction, the
// first front of closed boxes (inward normals, one direction, touching sheets, refusals),
// the clearance tests and the search of faces within their own reach against brute force
// on random data, and the diagnostic checks.
#include <gtest/gtest.h>

#include "mesh/volume_front.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

struct FrontFixture : testing::Test {
    std::array<Node, 8> nodes{};
    void TearDown() override {
        freeVolumeFront();
        meshDiagnosticMode = meshRunAborted = 0;
    }
    void place(int k, double x, double y, double z) {
        nodes[(size_t)k].coordinates[0] = x, nodes[(size_t)k].coordinates[1] = y, nodes[(size_t)k].coordinates[2] = z;
    }
    VolumeFrontFace* face(int a, int b, int c) {
        Node* n[3] = {&nodes[(size_t)a], &nodes[(size_t)b], &nodes[(size_t)c]};
        VolumeFrontFace* f = createFrontFace(n);
        linkFaceEdges(f);
        return f;
    }
    // The regular-ish tetrahedron on nodes 0-3 with its normals inward.
    void tetrahedronFront() {
        place(0, 0, 0, 0), place(1, 1, 0, 0), place(2, 0, 1, 0), place(3, 0, 0, 1);
        face(0, 1, 2), face(0, 3, 1), face(0, 2, 3), face(1, 3, 2);
        for (int k = 0; k < 4; ++k) volumeFront.frontNodes.push_back(&nodes[(size_t)k]);
    }
};

// The four faces of a tetrahedron make six edges, each met by two faces in either
// direction, and edge i of a face joins its nodes i and i + 1.
TEST_F(FrontFixture, AClosedTetrahedronGivesSixEdgesOfTwoFacesEach) {
    tetrahedronFront();
    ASSERT_EQ(volumeFront.frontEdges.size(), 6u);
    for (const VolumeFrontEdge* edge : volumeFront.frontEdges) {
        EXPECT_EQ(edge->state, 2);
        EXPECT_NE(edge->faces[0], edge->faces[1]);
        EXPECT_EQ(edge->faces[2], nullptr);
    }
    for (int f = 0; f < 4; ++f) {
        const VolumeFrontFace* face = volumeFront.frontFaces[(size_t)f];
        EXPECT_EQ(face->serial, f);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(frontEdgeJoins(face->nodes[i], face->nodes[(i + 1) % 3], face->edges[i]));
    }
}

// An edge met by five faces keeps the first four in its slots and still counts the fifth.
TEST_F(FrontFixture, AFifthFaceOnAnEdgeIsCountedWithoutASlot) {
    place(1, 1, 0, 0), place(2, 0, 1, 0), place(3, 0, 0, 1), place(4, 0, 1, 1);
    VolumeFrontFace* fan[5];
    for (int k = 0; k < 5; ++k) fan[k] = face(0, 1, 2 + k % 3);
    VolumeFrontEdge* shared = fan[0]->edges[0];
    for (VolumeFrontFace* f : fan) EXPECT_EQ(f->edges[0], shared);
    EXPECT_EQ(shared->state, 5);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(shared->faces[k], fan[k]);
}

// The frame of the right triangle (0,0,0), (2,0,0), (0,1,0): axes x and y, normal z,
// sides 2, 1 and sqrt 5, heights along z; a face of sides below 1e-6 is refused and one
// with two coincident nodes is kept with a shortest side of 0.
TEST_F(FrontFixture, AFaceFrameHasItsClosedFormAxesSidesAndHeights) {
    place(0, 0, 0, 0), place(1, 2, 0, 0), place(2, 0, 1, 0);
    VolumeFrontFace* f = face(0, 1, 2);
    ASSERT_TRUE(computeFrontFaceFrame(f));
    const double u[3] = {1, 0, 0}, v[3] = {0, 1, 0}, n[3] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(f->axisU[i], u[i], 1e-15);
        EXPECT_NEAR(f->axisV[i], v[i], 1e-15);
        EXPECT_NEAR(f->normal[i], n[i], 1e-15);
    }
    EXPECT_NEAR(f->longestEdge, std::sqrt(5.0), 1e-14);
    EXPECT_NEAR(f->shortestEdge, 1, 1e-14);
    EXPECT_EQ(f->sizeKey, f->longestEdge);
    EXPECT_NEAR(f->centroid[0], 2.0 / 3, 1e-15);
    EXPECT_NEAR(f->local[1][0], 2, 1e-15);
    EXPECT_NEAR(f->localMax[1], 1, 1e-15);
    const double above[3] = {0.3, 0.2, 3}, below[3] = {5, 5, -0.5};
    EXPECT_NEAR(heightAboveFace(f, above), 3, 1e-15);
    EXPECT_NEAR(heightAboveFace(f, below), -0.5, 1e-15);

    place(3, 0, 0, 0), place(4, 4e-7, 0, 0), place(5, 0, 4e-7, 0);
    EXPECT_FALSE(computeFrontFaceFrame(face(3, 4, 5)));
    place(6, 2, 0, 0);
    Node* twice[3] = {&nodes[0], &nodes[6], &nodes[1]};
    VolumeFrontFace* thin = createFrontFace(twice);
    EXPECT_TRUE(computeFrontFaceFrame(thin));
    EXPECT_EQ(thin->shortestEdge, 0);
}

// Two faces square to each other across the y axis: the unmeshed wedge between normals
// +z and +x is a right angle, between -z and -x three right angles.
TEST_F(FrontFixture, TheFrontAngleAtAnEdgeIsTheUnmeshedWedge) {
    place(0, 0, 0, 0), place(1, 0, 1, 0), place(2, 1, 0, 0), place(3, 0, 0, 1);
    struct Case {
        int first[3], second[3];
        double angle;
    } cases[] = {{{0, 1, 2}, {0, 3, 1}, 3 * piValue / 2}, {{0, 2, 1}, {0, 1, 3}, piValue / 2}};
    for (const Case& c : cases) {
        freeVolumeFront();
        face(c.first[0], c.first[1], c.first[2]);
        face(c.second[0], c.second[1], c.second[2]);
        VolumeFrontEdge* shared = nullptr;
        for (VolumeFrontEdge* e : volumeFront.frontEdges)
            if (e->state == 2) shared = e;
        ASSERT_NE(shared, nullptr);
        updateFrontEdgeAngles(shared);
        EXPECT_NEAR(shared->frontAngle, c.angle, 1e-12);
        EXPECT_TRUE(shared->closeCandidate);
        ASSERT_TRUE(findEdgeCrossNodes(shared));
        EXPECT_EQ(shared->crossNodes[0], &nodes[2]);
        EXPECT_EQ(shared->crossNodes[1], &nodes[3]);
        EXPECT_NEAR(shared->length, 1, 1e-15);
        EXPECT_NEAR(shared->boxMax[1] - shared->boxMin[1], 1, 1e-15);
    }
}

// Removing a face moves the later slots of its edges down; compaction keeps the nodes
// and edges still in use, in their order; the size sort puts the smallest key first.
TEST_F(FrontFixture, RemovalCompactionAndSizeOrderKeepTheListsConsistent) {
    tetrahedronFront();
    VolumeFrontFace* first = volumeFront.frontFaces[0];
    VolumeFrontFace* second = volumeFront.frontFaces[1];
    VolumeFrontEdge* shared = first->edges[0];   // nodes 0 and 1: faces 0 and 1
    ASSERT_EQ(shared->faces[0], first);
    ASSERT_EQ(shared->faces[1], second);
    ASSERT_TRUE(removeFrontFace(0));
    EXPECT_EQ(volumeFront.frontFaces.size(), 3u);
    EXPECT_EQ(volumeFront.frontFaces[0], second);
    EXPECT_EQ(shared->faces[0], second);
    EXPECT_EQ(shared->faces[1], nullptr);
    // The removed face's three edges are left with one face each: they await repair.
    ASSERT_EQ(volumeFront.unevenEdges.size(), 3u);
    for (const auto& [serial, edge] : volumeFront.unevenEdges) EXPECT_EQ(countEdgeFaces(edge), 1);
    ASSERT_TRUE(removeFrontFace(0));
    ASSERT_TRUE(removeFrontFace(0));
    // One face (1, 3, 2) is left: node 0 and the edges at it go, from the repair list too.
    compactFrontLists();
    ASSERT_EQ(volumeFront.unevenEdges.size(), 3u);
    for (const auto& [serial, edge] : volumeFront.unevenEdges) {
        EXPECT_EQ(edge->serial, serial);
        EXPECT_NE(std::find(volumeFront.frontEdges.begin(), volumeFront.frontEdges.end(), edge), volumeFront.frontEdges.end());
    }
    ASSERT_EQ(volumeFront.frontNodes.size(), 3u);
    EXPECT_EQ(volumeFront.frontNodes[0], &nodes[1]);
    EXPECT_EQ(volumeFront.frontNodes[2], &nodes[3]);
    EXPECT_EQ(volumeFront.frontEdges.size(), 3u);
    for (const VolumeFrontEdge* e : volumeFront.frontEdges)
        EXPECT_TRUE(e->ends[0] != &nodes[0] && e->ends[1] != &nodes[0]);

    freeVolumeFront();
    const double keys[] = {3, 1, 4, 1.5, 9, 2, 6, 5};
    place(4, 1, 1, 1);
    for (double k : keys) face(0, 1, 4)->sizeKey = k;
    sortFrontFacesBySize();
    for (size_t i = 1; i < volumeFront.frontFaces.size(); ++i)
        EXPECT_LE(volumeFront.frontFaces[i - 1]->sizeKey, volumeFront.frontFaces[i]->sizeKey);
    snapshotFrontFaces();
    ASSERT_EQ(volumeFront.frontSnapshot.size(), 8u);
    EXPECT_EQ(volumeFront.frontSnapshot[0].values[15], 1);
    EXPECT_EQ(volumeFront.frontSnapshot[7].values[9], 1);   // boxMax x
}

// With the diagnostic mode on, lists that disagree are reported with the mode number
// and the run is aborted; the program goes on. Off, nothing is checked.
TEST_F(FrontFixture, TheConsistencyChecksAbortTheRunInsteadOfEndingTheProgram) {
    tetrahedronFront();
    ReportRecorder recorder;
    EXPECT_TRUE(checkFrontConsistency(1));
    meshDiagnosticMode = 1;
    EXPECT_TRUE(checkFrontConsistency(1));
    EXPECT_EQ(meshRunAborted, 0);
    volumeFront.frontNodes.pop_back();
    EXPECT_FALSE(checkFrontConsistency(9));
    EXPECT_EQ(meshRunAborted, 1);
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "Missing face nodes(9)");
    volumeFront.frontNodes.push_back(&nodes[3]);
    volumeFront.frontEdges[0]->faces[1] = nullptr;
    EXPECT_FALSE(checkFrontConsistency(0));
    EXPECT_EQ(recorder.notices().back(), "Edge face not assigned(0)");
    checkEdgeFaceSlots();
    EXPECT_EQ(recorder.notices().back(), "Missing edge face(1)");
}

// Exact segment distance by the closed form: the interior critical point when it lies
// on both segments, else the least of the four end-to-segment distances.
double pointSegmentDistance(const double* p, const double* a, const double* b) {
    double ab[3], ap[3];
    for (int i = 0; i < 3; ++i) ab[i] = b[i] - a[i], ap[i] = p[i] - a[i];
    double t = std::clamp((ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / (ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]), 0.0, 1.0);
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (a[i] + t * ab[i] - p[i]) * (a[i] + t * ab[i] - p[i]);
    return std::sqrt(d);
}
double segmentDistance(const double* a, const double* b, const double* c, const double* d, bool* interior) {
    double u[3], v[3], w[3];
    for (int i = 0; i < 3; ++i) u[i] = b[i] - a[i], v[i] = d[i] - c[i], w[i] = a[i] - c[i];
    double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2], uw = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    double vw = v[0] * w[0] + v[1] * w[1] + v[2] * w[2];
    double den = uu * vv - uv * uv;
    double s = (uv * vw - vv * uw) / den, t = (uu * vw - uv * uw) / den;
    *interior = s > 1e-6 && s < 1 - 1e-6 && t > 1e-6 && t < 1 - 1e-6;
    if (*interior) {
        double e = 0;
        for (int i = 0; i < 3; ++i) e += (w[i] + s * u[i] - t * v[i]) * (w[i] + s * u[i] - t * v[i]);
        return std::sqrt(e);
    }
    return std::min({pointSegmentDistance(a, c, d), pointSegmentDistance(b, c, d), pointSegmentDistance(c, a, b),
                     pointSegmentDistance(d, a, b)});
}

// On random segments the distance of two segments whose nearest points lie inside both
// is exact to 1e-12; any other answer is a distance between points of the two, never
// below the true one.
TEST_F(FrontFixture, SegmentDistancesAgreeWithTheClosedFormOnRandomSegments) {
    std::mt19937 random(105);
    std::uniform_real_distribution<double> at(-1, 1);
    int exact = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        for (int k = 0; k < 4; ++k) place(k, at(random), at(random), at(random));
        VolumeFrontEdge s{}, t{};
        s.ends[0] = &nodes[0], s.ends[1] = &nodes[1], t.ends[0] = &nodes[2], t.ends[1] = &nodes[3];
        computeFrontEdgeExtent(&s);
        computeFrontEdgeExtent(&t);
        if (1 - std::fabs(s.direction[0] * t.direction[0] + s.direction[1] * t.direction[1] + s.direction[2] * t.direction[2]) < 0.01) continue;
        bool interior = false;
        double reference = segmentDistance(nodes[0].coordinates, nodes[1].coordinates, nodes[2].coordinates, nodes[3].coordinates, &interior);
        for (int mode : {0, 1}) {
            double d = 0;
            if (measureSegmentDistance(&s, &t, &d, mode)) continue;
            SCOPED_TRACE(testing::Message() << "trial " << trial << " mode " << mode);
            if (interior) {
                EXPECT_NEAR(std::fabs(d), reference, 1e-12);
                EXPECT_GE(d, 0);
                ++exact;
            } else EXPECT_GE(std::fabs(d), reference - 1e-12);
        }
    }
    EXPECT_GT(exact, 100);
}

// Random faces and points: the in-triangle test and the height agree with area
// coordinates and heights computed in model axes; points well away from the borders.
TEST_F(FrontFixture, FaceTestsAgreeWithModelAxisGeometryOnRandomData) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-2, 2);
    int inside = 0, outside = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        freeVolumeFront();
        for (int k = 0; k < 3; ++k) place(k, at(random), at(random), at(random));
        VolumeFrontFace* f = face(0, 1, 2);
        if (!computeFrontFaceFrame(f) || f->shortestEdge < 0.2) continue;
        double p[3] = {at(random), at(random), at(random)};
        const double* a = nodes[0].coordinates;
        const double* b = nodes[1].coordinates;
        const double* c = nodes[2].coordinates;
        double ab[3], ac[3], n[3];
        for (int i = 0; i < 3; ++i) ab[i] = b[i] - a[i], ac[i] = c[i] - a[i];
        n[0] = ab[1] * ac[2] - ab[2] * ac[1], n[1] = ab[2] * ac[0] - ab[0] * ac[2], n[2] = ab[0] * ac[1] - ab[1] * ac[0];
        double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        double h = ((p[0] - a[0]) * n[0] + (p[1] - a[1]) * n[1] + (p[2] - a[2]) * n[2]) / area2;
        EXPECT_NEAR(heightAboveFace(f, p), h, 1e-12);
        // Area coordinates of p's foot from sub-triangle areas.
        double foot[3], w[3];
        for (int i = 0; i < 3; ++i) foot[i] = p[i] - h * n[i] / area2;
        const double* corner[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const double* q = corner[(k + 1) % 3];
            const double* r = corner[(k + 2) % 3];
            double x[3], y[3];
            for (int i = 0; i < 3; ++i) x[i] = q[i] - foot[i], y[i] = r[i] - foot[i];
            double m[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
            w[k] = (m[0] * n[0] + m[1] * n[1] + m[2] * n[2]) / (area2 * area2);
        }
        double least = std::min({w[0], w[1], w[2]});
        if (std::fabs(least + 0.001) < 1e-9) continue;
        double plane[2] = {f->axisU[0] * p[0] + f->axisU[1] * p[1] + f->axisU[2] * p[2],
                           f->axisV[0] * p[0] + f->axisV[1] * p[1] + f->axisV[2] * p[2]};
        bool expected = least >= -0.001;
        EXPECT_EQ(isPointInFaceTriangle(f, plane), expected) << "trial " << trial;
        (expected ? inside : outside)++;
    }
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
}

// The faces within their own reach of a point (box grown by the larger of the longest side
// and the size key) are all found, as a walk over every face says, after keys set once the
// faces are listed and beside one long face; a point far from all but the long face finds
// it alone.
TEST_F(FrontFixture, FacesWithinTheirOwnReachOfAPointAreAllFound) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0, 10), offset(-0.3, 0.3), key(0.05, 1.5);
    std::vector<Node> points(3 * 121);
    auto make = [&](size_t k, const double c[3], double spread) {
        Node* n[3];
        for (size_t j = 0; j < 3; ++j) {
            n[j] = &points[3 * k + j];
            for (int i = 0; i < 3; ++i) n[j]->coordinates[i] = c[i] + spread * offset(random);
        }
        return createFrontFace(n);
    };
    for (size_t k = 0; k < 60; ++k) {
        double c[3] = {at(random), at(random), at(random)};
        make(k, c, 1)->sizeKey = key(random);
    }
    // One long face across the box, listed before the first search.
    {
        Node* n[3] = {&points[360], &points[361], &points[362]};
        const double corners[3][3] = {{-20, 0, 0}, {30, 0, 0}, {5, 0.5, 0}};
        for (int j = 0; j < 3; ++j) std::copy(corners[j], corners[j] + 3, n[j]->coordinates);
        createFrontFace(n);
    }
    std::vector<VolumeFrontFace*> found;
    const double origin[3] = {0, 0, 0};
    collectFrontFacesReaching(origin, origin, found);
    // Made or given a key once the grid lists them: their listing follows the key.
    for (size_t k = 60; k < 120; ++k) {
        double c[3] = {at(random), at(random), at(random)};
        VolumeFrontFace* f = make(k, c, 1);
        f->sizeKey = key(random);
        noteFrontFaceSizeKey(f);
    }
    for (size_t k = 0; k < 60; k += 3) {
        volumeFront.frontFaces[k]->sizeKey = 3 * key(random);
        noteFrontFaceSizeKey(volumeFront.frontFaces[k]);
    }
    int within = 0;
    for (int trial = 0; trial < 500; ++trial) {
        double p[3] = {at(random), at(random), at(random)};
        collectFrontFacesReaching(p, p, found);
        for (const VolumeFrontFace* g : volumeFront.frontFaces) {
            double r = std::max(g->longestEdge, g->sizeKey);
            bool reaches = true;
            for (int i = 0; i < 3; ++i) reaches = reaches && p[i] >= g->boxMin[i] - r && p[i] <= g->boxMax[i] + r;
            if (!reaches) continue;
            ++within;
            EXPECT_NE(std::find(found.begin(), found.end(), g), found.end()) << "trial " << trial;
        }
    }
    EXPECT_GT(within, 500);
    const double far[3] = {5, 0, -40};
    collectFrontFacesReaching(far, far, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], volumeFront.frontFaces[60]);
}

// Random tetrahedra with one front neighbour: refused exactly when the neighbour lies
// inside by signed volumes; a tetrahedron whose apex is a neighbour node is refused.
TEST_F(FrontFixture, ANeighbourInsideTheCandidateRefusesItAsSignedVolumesSay) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(-1, 1);
    auto signedVolume = [](const double* a, const double* b, const double* c, const double* d) {
        double u[3], v[3], w[3];
        for (int i = 0; i < 3; ++i) u[i] = b[i] - a[i], v[i] = c[i] - a[i], w[i] = d[i] - a[i];
        return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6;
    };
    int refused = 0, kept = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        freeVolumeFront();
        for (int k = 0; k < 5; ++k) place(k, at(random), at(random), at(random));
        const double* c[5];
        for (int k = 0; k < 5; ++k) c[k] = nodes[(size_t)k].coordinates;
        double v = signedVolume(c[0], c[1], c[2], c[3]);
        if (std::fabs(v) < 0.02) continue;
        double w[4] = {signedVolume(c[4], c[1], c[2], c[3]) / v, signedVolume(c[0], c[4], c[2], c[3]) / v,
                       signedVolume(c[0], c[1], c[4], c[3]) / v, signedVolume(c[0], c[1], c[2], c[4]) / v};
        double least = std::min({w[0], w[1], w[2], w[3]});
        if (std::fabs(least) < 1e-3) continue;
        for (int k = 0; k < 5; ++k) volumeFront.frontNodes.push_back(&nodes[(size_t)k]);
        createFrontEdge(&nodes[0], &nodes[4]);
        Node* tet[4] = {&nodes[0], &nodes[1], &nodes[2], &nodes[3]};
        bool expected = least < 0;
        EXPECT_EQ(checkNoNodeInsideTetra(tet), expected) << "trial " << trial;
        (expected ? kept : refused)++;
    }
    EXPECT_GT(refused, 20);
    EXPECT_GT(kept, 200);
    tetrahedronFront();
    place(4, 0, 0, 1);
    volumeFront.frontNodes.push_back(&nodes[4]);
    createFrontEdge(&nodes[0], &nodes[4]);
    Node* onNeighbour[4] = {&nodes[0], &nodes[1], &nodes[2], &nodes[3]};
    EXPECT_FALSE(checkNoNodeInsideTetra(onNeighbour));
}

// Two triangles meet only in the corners and side they share: the first is the unit right
// triangle of z = 0 (nodes 0-2), the second takes shared nodes by number and its own
// corners from nodes 3-5. Crossing by a hair counts, staying above by one does not.
TEST_F(FrontFixture, TrianglesMeetOnlyInTheCornersAndSideTheyShare) {
    struct Case {
        const char* name;
        int corners[3];            // 0-2: a shared node; 3-5: the point of that row
        double points[3][3];
        bool meet;
    };
    const Case cases[] = {
        {"apart, above", {3, 4, 5}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, false},
        {"pierced", {3, 4, 5}, {{0.25, 0.25, -1}, {0.25, 0.25, 1}, {3, 0.25, 0}}, true},
        {"dipping through by a hair", {3, 4, 5}, {{0.25, 0.25, 1}, {0.25, 0.25, -1e-6}, {0.5, 0.25, 1}}, true},
        {"stopping above by a hair", {3, 4, 5}, {{0.25, 0.25, 1}, {0.25, 0.25, 1e-6}, {0.5, 0.25, 1}}, false},
        {"overlapping in the plane", {3, 4, 5}, {{0.2, 0.2, 0}, {2, 0.2, 0}, {0.2, 2, 0}}, true},
        {"beside in the plane", {3, 4, 5}, {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, false},
        {"corner shared, other side of the plane", {0, 4, 5}, {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}}, false},
        {"corner shared, cutting through", {0, 4, 5}, {{0, 0, 0}, {0.4, 0.4, -0.5}, {0.4, 0.4, 0.5}}, true},
        {"corner shared, cutting the plane outside", {0, 4, 5}, {{0, 0, 0}, {-0.4, -0.4, -0.5}, {-0.4, -0.4, 0.5}}, false},
        {"corner shared, in the plane inside", {0, 4, 5}, {{0, 0, 0}, {0.5, 0.1, 0}, {0.1, 0.5, 0}}, true},
        {"corner shared, in the plane beside", {0, 4, 5}, {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}}, false},
        {"side shared, bent up", {1, 0, 5}, {{0, 0, 0}, {0, 0, 0}, {0.5, 0.5, 0.5}}, false},
        {"side shared, folded flat onto it", {1, 0, 5}, {{0, 0, 0}, {0, 0, 0}, {0.3, 0.3, 0}}, true},
        {"side shared, flat on the far side", {0, 1, 5}, {{0, 0, 0}, {0, 0, 0}, {0.5, -0.5, 0}}, false},
        {"the same triangle", {2, 1, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, false},
    };
    place(0, 0, 0, 0), place(1, 1, 0, 0), place(2, 0, 1, 0);
    Node* s[3] = {&nodes[0], &nodes[1], &nodes[2]};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* t[3];
        for (int k = 0; k < 3; ++k) {
            if (c.corners[k] >= 3) place(c.corners[k], c.points[k][0], c.points[k][1], c.points[k][2]);
            t[k] = &nodes[(size_t)c.corners[k]];
        }
        EXPECT_EQ(frontTrianglesOverlap(s, t), c.meet);
        EXPECT_EQ(frontTrianglesOverlap(t, s), c.meet);
    }
}

// A front edge through a candidate face is found, in front of it gives its clearance by
// height over 0.866 times the face's longest side, and behind it is ignored.
TEST_F(FrontFixture, AFrontEdgeThroughACandidateFaceMakesItInadmissible) {
    place(0, 0, 0, 0), place(1, 1, 0, 0), place(2, 0, 1, 0);
    struct Case {
        double from[3], to[3];
        bool admissible;
        double clearance;
    } cases[] = {
        {{0.2, 0.2, -1}, {0.2, 0.2, 1}, false, 0},        // pierces
        {{0.2, 0.2, 0.5}, {0.2, 0.2, 2}, true, 0.5 / (0.866 * std::sqrt(2.0))},
        {{0.2, 0.2, -0.5}, {0.3, 0.2, -2}, true, 1},      // behind
        {{-0.5, 0.3, 0}, {0.8, 0.3, 0}, false, 0},        // in the plane, across the triangle
        {{2, 2, -1}, {2, 2, 1}, true, 1},                 // beside it
    };
    for (const Case& c : cases) {
        freeVolumeFront();
        place(3, c.from[0], c.from[1], c.from[2]);
        place(4, c.to[0], c.to[1], c.to[2]);
        VolumeFrontFace* f = face(0, 1, 2);
        for (int k = 0; k < 5; ++k) volumeFront.frontNodes.push_back(&nodes[(size_t)k]);
        VolumeFrontEdge* probe = createFrontEdge(&nodes[3], &nodes[4]);
        double k = -1;
        EXPECT_EQ(testFaceAgainstFrontEdges(f, &k, false), c.admissible);
        if (c.admissible) EXPECT_NEAR(k, c.clearance, 1e-12);
        else EXPECT_EQ(probe->mark, 1);
        double point = 0;
        measurePointClearance(nullptr, c.to, &point, false);
        EXPECT_LE(point, 1);
    }
    EXPECT_EQ(normalizeClearance(1, 2), 1);
    EXPECT_NEAR(normalizeClearance(2, 0.866), 0.5, 1e-15);
}

class InitialFront : public EmptyModel {
protected:
    void TearDown() override {
        freeVolumeFront();
        meshRunAborted = 0;
        EmptyModel::TearDown();
    }
    // Signed volume of the front faces: minus the enclosed volume when they face inward.
    static double frontVolume() {
        double v = 0;
        for (const VolumeFrontFace* f : volumeFront.frontFaces) {
            const double* a = f->nodes[0]->coordinates;
            const double* b = f->nodes[1]->coordinates;
            const double* c = f->nodes[2]->coordinates;
            v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
        }
        return v;
    }
    static void expectRegularEdges() {
        for (const VolumeFrontEdge* e : volumeFront.frontEdges) {
            EXPECT_EQ(e->state, 1);
            ASSERT_NE(e->faces[1], nullptr);
            EXPECT_EQ(e->faces[2], nullptr);
            EXPECT_TRUE(facesShareReversedEdge(e->faces[0], e->faces[1]));
            for (int s = 0; s < 2; ++s) {
                const VolumeFrontFace* f = e->faces[s];
                bool holds = false;
                for (const VolumeFrontEdge* own : f->edges) holds = holds || own == e;
                EXPECT_TRUE(holds);
            }
        }
    }
};

// Boxes outward, inward, with every third triangle turned, of 6-node triangles, and two
// boxes apart: every face ends pointing into the volume, each edge between two faces
// that turn it opposite ways, the box's edges at front angle pi/2.
TEST_F(InitialFront, EveryBoxEndsWithConsistentInwardFaces) {
    struct Case {
        const char* name;
        bool quadratic, inward;
        int turnEvery, boxes;
    } cases[] = {{"outward", false, false, 0, 1}, {"inward", false, true, 0, 1}, {"mixed", false, false, 3, 1},
                 {"quadratic", true, false, 0, 1}, {"two boxes", false, false, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SurfaceMesh*> surfaces;
        for (int b = 0; b < c.boxes; ++b) {
            BoxBuilder box(2, {3.0 * b, 0, 0}, 2, c.quadratic, c.inward);
            for (SurfaceMesh* s : box.build()) surfaces.push_back(s);
        }
        int count = 0;
        for (SurfaceMesh* s : surfaces)
            for (int32_t e = 0; e < s->elementCount; ++e)
                if (c.turnEvery && ++count % c.turnEvery == 0) {
                    Element* t = s->elements[e];
                    std::reverse(t->nodes, t->nodes + t->nodeCount);
                }
        ASSERT_TRUE(buildInitialFront(surfaces.data(), (int32_t)surfaces.size()));
        EXPECT_EQ(volumeFront.frontFaces.size(), (size_t)(48 * c.boxes));
        EXPECT_EQ(volumeFront.frontEdges.size(), (size_t)(72 * c.boxes));
        EXPECT_EQ(volumeFront.frontNodes.size(), (size_t)(26 * c.boxes));
        EXPECT_NEAR(frontVolume(), -8.0 * c.boxes, 1e-12);
        expectRegularEdges();
        for (const VolumeFrontEdge* e : volumeFront.frontEdges) {
            double d = std::fabs(e->frontAngle - piValue);
            EXPECT_TRUE(d < 1e-12 || std::fabs(e->frontAngle - piValue / 2) < 1e-12) << e->frontAngle;
        }
        for (const Node* n : volumeFront.frontNodes) EXPECT_EQ(n->onEnclosingSurface, 1);
        // The sharp edges the closing may take are the box's own 12 edges of two pieces,
        // smallest angle first; none awaits repair.
        EXPECT_EQ(volumeFront.sharpEdges.size(), (size_t)(24 * c.boxes));
        for (const auto& [key, edge] : volumeFront.sharpEdges) EXPECT_NEAR(key.first, piValue / 2, 1e-12);
        EXPECT_TRUE(volumeFront.unevenEdges.empty());
        freeVolumeFront();
        EXPECT_TRUE(volumeFront.sharpEdges.empty());
    }
}

// Two boxes sharing one edge give that edge four faces: it becomes two edges of two.
TEST_F(InitialFront, AnEdgeOfTwoTouchingBoxesSplitsIntoTwoRegularEdges) {
    BoxBuilder first(1, {0, 0, 0}, 1, false, false);
    std::vector<SurfaceMesh*> surfaces = first.build();
    // The second box shares the first one's edge from (1,1,0) to (1,1,1): it reuses nodes.
    BoxBuilder second(1, {1, 1, 0}, 1, false, false);
    for (SurfaceMesh* s : second.build()) surfaces.push_back(s);
    for (SurfaceMesh* s : surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e)
            for (int k = 0; k < 3; ++k) {
                Node*& n = s->elements[e]->nodes[k];
                for (int32_t m = 0; m < modelTables.nodeCount; ++m)
                    if (std::fabs(modelTables.nodeTable[m]->coordinates[0] - n->coordinates[0]) +
                            std::fabs(modelTables.nodeTable[m]->coordinates[1] - n->coordinates[1]) +
                            std::fabs(modelTables.nodeTable[m]->coordinates[2] - n->coordinates[2]) < 1e-9) {
                        n = modelTables.nodeTable[m];
                        break;
                    }
            }
    ASSERT_TRUE(buildInitialFront(surfaces.data(), (int32_t)surfaces.size()));
    EXPECT_EQ(volumeFront.frontEdges.size(), 36u);
    expectRegularEdges();
    EXPECT_NEAR(frontVolume(), -2, 1e-12);
}

// An open box, a triangle with a repeated node: refused with the texts.
TEST_F(InitialFront, OpenOrDegenerateSurfacesAreRefused) {
    {
        BoxBuilder box(1, {0, 0, 0}, 1, false, false);
        std::vector<SurfaceMesh*> open = box.build(5);
        ReportRecorder recorder;
        EXPECT_FALSE(buildInitialFront(open.data(), (int32_t)open.size()));
        ASSERT_FALSE(recorder.notices().empty());
        EXPECT_EQ(recorder.notices().back(), "Invalid face edge formation.(2)");
    }
    freeVolumeFront();
    {
        BoxBuilder box(1, {5, 0, 0}, 1, false, false);
        std::vector<SurfaceMesh*> surfaces = box.build();
        Element* t = surfaces[0]->elements[0];
        t->nodes[1] = t->nodes[0];
        ReportRecorder recorder;
        EXPECT_FALSE(buildInitialFront(surfaces.data(), (int32_t)surfaces.size()));
        ASSERT_EQ(recorder.notices().size(), 1u);
        EXPECT_EQ(recorder.notices()[0], "Overlapped edge node.");
    }
}

}  // namespace
