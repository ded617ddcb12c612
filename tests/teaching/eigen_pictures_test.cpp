// The coloured and arrow pictures of modes, function by function: the field of a mode at
// a point of a plane element against closed forms (strains, principal strains by the
// Mohr circle, energy density, the gradient of a heat element), the contour levels and
// pixel codes of a picture, and where the arrows sit and how they are stroked.
#include "tests/analysis/solved_model_fixture.h"

#include "model/analysis_kind.h"
#include "teaching/eigen_arrows.h"
#include "teaching/eigen_colouring.h"
#include "teaching/eigen_picture_faces.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

class ModeField : public SolvedModel {
protected:
    static void useFieldKind(int16_t kind) {
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = kind;
        resolveAnalysisKind();
    }
    // A quadrilateral of four corners and the nodal values of a displacement field there.
    Element* quad(PropertySet* set, const double corners[4][2]) {
        std::vector<Node*> n;
        for (int k = 0; k < 4; ++k) n.push_back(node(corners[k][0], corners[k][1]));
        Element* e = elementOf(n, set, 2);
        surfaceOf({e});
        return e;
    }
    static void valuesOf(const Element* e, const std::function<void(double, double, double*)>& field,
                         double values[8][2]) {
        for (int k = 0; k < e->nodeCount; ++k) field(e->nodes[k]->coordinates[0], e->nodes[k]->coordinates[1], values[k]);
    }
};

TEST_F(ModeField, StrainsAndPrincipalStrainsOfLinearFieldsMatchTheMohrCircle) {
    useKind(elementPlaneStress);
    const double E = 200.0, nu = 0.3;
    // Skewed, that the Jacobian is not diagonal.
    const double corners[4][2] = {{0.0, 0.0}, {2.0, 0.3}, {2.4, 1.7}, {-0.2, 1.2}};
    Element* e = quad(material(elementPlaneStress, E, nu, 0.5), corners);
    const double g = 0.004, s = 0.003;
    struct Case {
        const char* name;
        double a[4];          // u = a0 x + a1 y, v = a2 x + a3 y
        double ex, ey, gxy, p1, p2;
    };
    const Case cases[] = {
        // Pure shear of engineering shear g: principal strains +g/2 and -g/2.
        {"pure shear", {0, g / 2, g / 2, 0}, 0, 0, g, g / 2, -g / 2},
        {"uniaxial", {s, 0, 0, 0}, s, 0, 0, s, 0},
        {"equibiaxial", {s, 0, 0, s}, s, s, 0, s, s},
        // The deviatoric stretch is the shear turned by 45 degrees.
        {"deviatoric", {s, 0, 0, -s}, s, -s, 0, s, -s},
    };
    const double points[3][2] = {{0.0, 0.0}, {-0.7, 0.4}, {0.9, -0.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double values[8][2];
        valuesOf(e, [&](double x, double y, double* u) { u[0] = c.a[0] * x + c.a[1] * y, u[1] = c.a[2] * x + c.a[3] * y; },
                 values);
        for (const auto& p : points) {
            const std::pair<int16_t, double> want[] = {{modeStrainX, c.ex}, {modeStrainY, c.ey}, {modeShearXY, c.gxy},
                                                       {modePrincipal1, c.p1}, {modePrincipal2, c.p2}};
            for (const auto& [code, value] : want) {
                double got = 0.0;
                ASSERT_TRUE(evaluateModeField(e, values, p[0], p[1], 1.0, code, &got));
                EXPECT_NEAR(got, value, 1e-15) << "code " << code;
                ASSERT_TRUE(evaluateModeField(e, values, p[0], p[1], -1.0, code, &got));
                EXPECT_NEAR(got, -value, 1e-15) << "code " << code << " at phase -1";
            }
            // Plane stress: W = E / (2 (1 - nu^2)) (ex^2 + ey^2 + 2 nu ex ey) + G gxy^2 / 2.
            double w = E / (2 * (1 - nu * nu)) * (c.ex * c.ex + c.ey * c.ey + 2 * nu * c.ex * c.ey) +
                       E / (2 * (1 + nu)) * c.gxy * c.gxy / 2;
            double got = 0.0;
            ASSERT_TRUE(evaluateModeField(e, values, p[0], p[1], 1.0, modeEnergyDensity, &got));
            EXPECT_NEAR(got, w, 1e-12 * E * 1e-4);
        }
    }
    // The displacement's length at the centre of a translation (3, 4): 5.
    double values[8][2];
    valuesOf(e, [](double, double, double* u) { u[0] = 3.0, u[1] = 4.0; }, values);
    double got = 0.0;
    ASSERT_TRUE(evaluateModeField(e, values, 0.2, -0.3, 1.0, modeDisplacementLength, &got));
    EXPECT_NEAR(got, 5.0, 1e-14);
}

TEST_F(ModeField, AHeatElementShowsItsFieldAndGradient) {
    useFieldKind(elementPlaneHeat);
    PropertySet* set = createPropertySet(elementPlaneHeat, 1);
    set->materialModel = 1;
    set->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) {
        set->parameters.conductivityX[s] = set->parameters.conductivityY[s] = 3.0;
        set->parameters.thickness[s] = 1.0;
    }
    const double corners[4][2] = {{0.0, 0.0}, {1.5, 0.0}, {1.5, 1.0}, {0.0, 1.0}};
    Element* e = quad(set, corners);
    double values[8][2];
    // phi = 2 + 0.5 x - 1.5 y.
    valuesOf(e, [](double x, double y, double* u) { u[0] = 2.0 + 0.5 * x - 1.5 * y, u[1] = 0.0; }, values);
    double got = 0.0;
    // The field at the centre (0.75, 0.5), not turned by the phase.
    ASSERT_TRUE(evaluateModeField(e, values, 0.0, 0.0, -1.0, modeFieldValue, &got));
    EXPECT_NEAR(got, 2.0 + 0.375 - 0.75, 1e-14);
    ASSERT_TRUE(evaluateModeField(e, values, 0.3, 0.6, 1.0, modeFluxX, &got));
    EXPECT_NEAR(got, 0.5, 1e-14);
    ASSERT_TRUE(evaluateModeField(e, values, 0.3, 0.6, -1.0, modeFluxY, &got));
    EXPECT_NEAR(got, 1.5, 1e-14);
    ASSERT_TRUE(evaluateModeField(e, values, 0.3, 0.6, 1.0, modeEnergyDensity, &got));
    EXPECT_NEAR(got, 0.5 * 3.0 * (0.25 + 2.25), 1e-13);
}

TEST_F(ModeField, ASolidsStrainsAndPrincipalStrainsMatchTheirTensor) {
    useKind(elementSolid);
    const double E = 100.0, nu = 0.3;
    PropertySet* set = material(elementSolid, E, nu);
    // A brick leaning in x and z, that the Jacobian is full.
    std::vector<Node*> n;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i) n.push_back(node(i * 2.0 + 0.3 * j, j * 1.5 + 0.2 * k, k * 1.2 + 0.1 * i));
    Element* e = elementOf({n[0], n[1], n[3], n[2], n[4], n[5], n[7], n[6]}, set, 3);
    volumeWith({e});
    // Principal strains a, b, c turned about z by 30 degrees in x and y.
    const double a = 0.003, b = -0.001, c = 0.002, th = M_PI / 6, co = std::cos(th), si = std::sin(th);
    const double ex = a * co * co + b * si * si, ey = a * si * si + b * co * co, gxy = 2 * (a - b) * si * co;
    struct Case {
        const char* name;
        double grad[3][3];    // du_i / dx_j
        std::vector<std::pair<int16_t, double>> want;
    };
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    const Case cases[] = {
        {"turned tensor", {{ex, gxy / 2, 0}, {gxy / 2, ey, 0}, {0, 0, c}},
         {{modeStrainX, ex}, {modeStrainY, ey}, {modeStrainZ, c}, {modeShearXY, gxy}, {modePrincipal1, a},
          {modePrincipal2, c}, {modePrincipal3, b}}},
        // Pure shear in y and z: principal strains +g/2, 0 and -g/2.
        {"shear yz", {{0, 0, 0}, {0, 0, 0.002}, {0, 0.002, 0}},
         {{modeShearYZ, 0.004}, {modeShearZX, 0.0}, {modePrincipal1, 0.002}, {modePrincipal2, 0.0}, {modePrincipal3, -0.002}}},
        // Uniaxial strain along z: W = (lambda + 2 mu) ez^2 / 2.
        {"uniaxial z", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0.001}},
         {{modeStrainZ, 0.001}, {modeEnergyDensity, 0.5 * (lambda + 2 * mu) * 1e-6}}},
    };
    const double points[2][3] = {{0.0, 0.0, 0.0}, {0.5, -0.7, 0.3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        double values[20][3];
        for (int i = 0; i < 8; ++i)
            for (int r = 0; r < 3; ++r) {
                values[i][r] = 0.0;
                for (int j = 0; j < 3; ++j) values[i][r] += k.grad[r][j] * e->nodes[i]->coordinates[j];
            }
        for (const auto& p : points)
            for (const auto& [code, value] : k.want) {
                double got = 0.0;
                ASSERT_TRUE(evaluateSolidModeField(e, values, p, 1.0, code, &got));
                EXPECT_NEAR(got, value, 1e-12 + 1e-9 * std::fabs(value)) << "code " << code;
            }
    }
}

TEST_F(ModeField, AHeatBrickShowsItsZGradientAsFluxZ) {
    useFieldKind(elementVolumeHeat);
    PropertySet* set = createPropertySet(elementVolumeHeat, 1);
    set->materialModel = 1;
    set->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) set->parameters.conductivityX[s] = set->parameters.conductivityY[s] = 2.0;
    std::vector<Node*> n;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i) n.push_back(node(i * 1.5, j, k * 2.0));
    Element* e = elementOf({n[0], n[1], n[3], n[2], n[4], n[5], n[7], n[6]}, set, 3);
    volumeWith({e});
    // phi = 1 + 0.5 x - 2 y + 3 z.
    double values[20][3] = {};
    for (int i = 0; i < 8; ++i) {
        const double* c = e->nodes[i]->coordinates;
        values[i][0] = 1.0 + 0.5 * c[0] - 2.0 * c[1] + 3.0 * c[2];
    }
    const double p[3] = {0.2, -0.4, 0.6};
    double got = 0.0;
    ASSERT_TRUE(evaluateSolidModeField(e, values, p, -1.0, modeFluxZ, &got));
    EXPECT_NEAR(got, -3.0, 1e-13);
    ASSERT_TRUE(evaluateSolidModeField(e, values, p, 1.0, modeFluxX, &got));
    EXPECT_NEAR(got, 0.5, 1e-13);
    ASSERT_TRUE(evaluateSolidModeField(e, values, p, 1.0, modeFluxY, &got));
    EXPECT_NEAR(got, -2.0, 1e-13);
}

TEST(ModeFieldList, EachKindOffersItsQuantities) {
    std::vector<ModeFieldEntry> plane = modeFieldEntries(0);
    ASSERT_EQ(plane.size(), 7u);
    EXPECT_STREQ(plane[3].text, "Principal Strain 1");
    EXPECT_EQ(plane[6].code, modeDisplacementLength);
    std::vector<ModeFieldEntry> solid = modeFieldEntries(5);
    ASSERT_EQ(solid.size(), 11u);
    EXPECT_EQ(solid[2].code, modeStrainZ);
    std::vector<ModeFieldEntry> heat = modeFieldEntries(12);
    ASSERT_EQ(heat.size(), 5u);
    EXPECT_STREQ(heat[3].text, "Flux Z");
    EXPECT_EQ(heat[4].code, modeEnergyDensity);
    EXPECT_EQ(modeFieldEntries(10).size(), 4u);
    EXPECT_STREQ(modeFieldEntries(13)[0].text, "Water Head");
    EXPECT_TRUE(modeFieldEntries(7).empty());
    EXPECT_TRUE(modeFieldEntries(22).empty());
}

TEST(ModeContourLevels, TheLevelsGrowGeometricallyAndTheCodesCoverTheRamp) {
    std::vector<double> L;
    const double r = 2.0;
    ASSERT_EQ(computeModeContourLevels(-1.0, r, r, true, 21, &L), colourByValue);
    ASSERT_EQ(L.size(), 21u);
    // Running sums of 0, 1, e, e^2, ... (e = 10^(1/20)) over their last: level 10 + q is
    // r (e^(2q) - 1) / (e^20 - 1).
    const double e = std::pow(10.0, 1.0 / 20);
    EXPECT_EQ(L[10], 0.0);
    for (int q = 1; q <= 10; ++q) {
        double want = r * (std::pow(e, 2 * q) - 1) / (std::pow(e, 20) - 1);
        EXPECT_NEAR(L[10 + q], want, 1e-14) << q;
        EXPECT_EQ(L[10 - q], -L[10 + q]);
    }
    EXPECT_NEAR(L[20], r, 1e-15);
    // Even band counts have no zero level: L[h + q] = r a(2 + 2q).
    std::vector<double> even;
    ASSERT_EQ(computeModeContourLevels(0.0, 1.0, 1.0, false, 4, &even), colourByValue);
    const double f = std::pow(10.0, 1.0 / 3);
    const double sums[4] = {0.0, 1.0, 1.0 + f, 1.0 + f + f * f};
    EXPECT_NEAR(even[2], sums[1] / sums[3], 1e-15);
    EXPECT_NEAR(even[3], 1.0, 1e-15);
    EXPECT_EQ(even[1], -even[2]);

    // Codes with 21 bands from colour 61.
    EXPECT_EQ(modeFieldPixelCode(colourByValue, -2.5, 1.0, L, 21, 61), 60);
    EXPECT_EQ(modeFieldPixelCode(colourByValue, 2.0, 1.0, L, 21, 61), 81);
    EXPECT_EQ(modeFieldPixelCode(colourByValue, 0.0, 1.0, L, 21, 61), 71);
    EXPECT_EQ(modeFieldPixelCode(colourByValue, -1e-9, 1.0, L, 21, 61), 70);
    // A uniform field: a quarter of the ramp off the middle, turned by the phase.
    std::vector<double> none;
    int16_t uniform = computeModeContourLevels(1.0, 1.005, 3.0, true, 21, &none);
    EXPECT_EQ(uniform, 5);
    EXPECT_EQ(modeFieldPixelCode(uniform, 0.0, 1.0, none, 21, 61), 76);
    EXPECT_EQ(modeFieldPixelCode(uniform, 0.0, -1.0, none, 21, 61), 66);
    // A uniformly negative field lies below the middle.
    int16_t negative = computeModeContourLevels(-1.005, -1.0, 3.0, true, 21, &none);
    EXPECT_EQ(negative, -5);
    EXPECT_EQ(modeFieldPixelCode(negative, 0.0, 1.0, none, 21, 61), 66);
    // A field below 1e-4 of the common range: the middle colour.
    int16_t negligible = computeModeContourLevels(-1e-5, 2e-5, 1.0, true, 21, &none);
    EXPECT_EQ(negligible, 0);
    EXPECT_EQ(modeFieldPixelCode(negligible, 0.0, 1.0, none, 21, 61), 71);
}

TEST(ModeArrows, ArrowsSitOnTheirGridAndTurnBackAtTheOppositePhase) {
    std::vector<std::array<double, 2>> square = modeArrowPoints(4), triangle = modeArrowPoints(3);
    ASSERT_EQ(square.size(), 36u);
    ASSERT_EQ(triangle.size(), 21u);
    EXPECT_EQ(modeArrowPoints(8).size(), 36u);
    EXPECT_EQ(modeArrowPoints(6).size(), 21u);
    EXPECT_NEAR(square.front()[0], -5.0 / 6, 1e-15);
    EXPECT_NEAR(square.back()[1], 5.0 / 6, 1e-15);
    // No triangle point lies outside; the outer six sit on the long side.
    int onLongSide = 0;
    for (const auto& p : triangle) {
        EXPECT_LE(p[0] + p[1], 1.0 + 1e-12);
        onLongSide += std::fabs(p[0] + p[1] - 1.0) < 1e-12;
    }
    EXPECT_EQ(onLongSide, 6);
    EXPECT_NEAR(triangle.back()[0], 1.0 / 12 + 5.0 / 6, 1e-15);

    EXPECT_EQ(modeArrowHalfLength(8, 1.0, 1.0, 1.0), 56);
    EXPECT_EQ(modeArrowHalfLength(8, 1.0, 0.5, -1.0), -28);
    const double P[2] = {100.0, 50.0}, d[2] = {0.6, 0.8};
    ModeArrowStrokes a = buildModeArrow(P, d, 10), b = buildModeArrow(P, d, -10);
    // Centred on the point, the head at P + L d; strokes of 7 pixels at 30 degrees.
    EXPECT_NEAR(a.shaft[0][0], 106.0, 1e-12);
    EXPECT_NEAR(a.shaft[0][1], 58.0, 1e-12);
    EXPECT_NEAR(a.shaft[1][0], 94.0, 1e-12);
    for (int j = 0; j < 2; ++j) {
        double sx = a.head[j][0] - a.shaft[0][0], sy = a.head[j][1] - a.shaft[0][1];
        EXPECT_NEAR(std::hypot(sx, sy), 7.0, 1e-12);
        EXPECT_NEAR(-(sx * d[0] + sy * d[1]) / 7.0, std::cos(M_PI / 6), 1e-12);
        // The opposite phase: the same shaft ends, the head at the other end pointing back.
        double bx = b.head[j][0] - b.shaft[0][0], by = b.head[j][1] - b.shaft[0][1];
        EXPECT_NEAR((bx * d[0] + by * d[1]) / 7.0, std::cos(M_PI / 6), 1e-12);
    }
    EXPECT_NEAR(b.shaft[0][0], a.shaft[1][0], 1e-12);
    EXPECT_NEAR(b.shaft[1][1], a.shaft[0][1], 1e-12);
}

TEST_F(ModeField, SolidsGiveTheirOuterFacesAndSharedFacesGo) {
    useKind(elementSolid);
    PropertySet* set = material(elementSolid, 100.0, 0.3);
    // Three columns of nodes along x: two unit bricks that share the face x = 1.
    std::vector<Node*> n;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 2; ++i) n.push_back(node(i, j, k));
    auto at = [&](int i, int j, int k) { return n[(size_t)(k * 6 + j * 3 + i)]; };
    auto brick = [&](int i) {
        return elementOf({at(i, 0, 0), at(i + 1, 0, 0), at(i + 1, 1, 0), at(i, 1, 0), at(i, 0, 1), at(i + 1, 0, 1),
                          at(i + 1, 1, 1), at(i, 1, 1)},
                         set, 3);
    };
    Element* left = brick(0);
    Element* right = brick(1);
    volumeWith({left, right});
    std::vector<ModeFace> one = buildModeFaces({left});
    EXPECT_EQ(one.size(), 6u);
    EXPECT_EQ(modeFaceTriangleCount(one), 12);
    std::vector<ModeFace> two = buildModeFaces({left, right});
    EXPECT_EQ(two.size(), 10u);
    EXPECT_EQ(modeFaceTriangleCount(two), 20);
    for (const ModeFace& face : two) {
        bool allOnTheJoint = true;
        for (int k = 0; k < face.nodeCount; ++k) allOnTheJoint = allOnTheJoint && face.nodes[k]->coordinates[0] == 1.0;
        EXPECT_FALSE(allOnTheJoint) << "the shared face is inside";
    }
}

TEST_F(ModeField, PlaneElementsAreOneFaceEach) {
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 100.0, 0.3);
    Element* quad4 = elementOf({node(0, 0), node(1, 0), node(1, 1), node(0, 1)}, set, 2);
    Element* tri3 = elementOf({node(2, 0), node(3, 0), node(2, 1)}, set, 2);
    surfaceOf({quad4, tri3});
    std::vector<ModeFace> faces = buildModeFaces({quad4, tri3});
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].owner, quad4);
    EXPECT_EQ(modeFaceTriangleCount(faces), 3);
}

TEST_F(ModeField, AnEdgeIsCutWhereAFaceInFrontCoversIt) {
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 100.0, 0.3);
    // A square face 10 pixels nearer than a segment from x = 0 to 100 that crosses it
    // from x = 40 to 60, through the seam of its two triangles at x = 50; a far square
    // over the same place hides nothing.
    Element* front = elementOf({node(40, -10), node(60, -10), node(60, 10), node(40, 10)}, set, 2);
    Element* segmentEnds = elementOf({node(0, 0), node(100, 0), node(50, 50)}, set, 2);
    surfaceOf({front, segmentEnds});
    std::vector<ModeFace> faces = buildModeFaces({front});
    auto depth = [](double d) {
        return [d](const Node* node, double out[3]) {
            out[0] = node->coordinates[0], out[1] = node->coordinates[1], out[2] = d;
        };
    };
    const double a[3] = {0.0, 0.0, 0.0}, b[3] = {100.0, 0.0, 0.0};
    Node* first = segmentEnds->nodes[0];
    Node* second = segmentEnds->nodes[1];
    std::vector<ScreenTriangle> near = screenTrianglesOfFaces(faces, depth(10.0));
    auto pieces = visibleEdgePieces(faces, near, first, second, a, b);
    ASSERT_EQ(pieces.size(), 2u);
    // Samples half a pixel apart, 0.005 of the segment.
    EXPECT_NEAR(pieces[0][0], 0.0, 1e-12);
    EXPECT_NEAR(pieces[0][1], 0.40, 0.0051);
    EXPECT_NEAR(pieces[1][0], 0.60, 0.0051);
    EXPECT_NEAR(pieces[1][1], 1.0, 1e-12);
    for (double d : {-10.0, 0.3}) {
        SCOPED_TRACE(d);
        std::vector<ScreenTriangle> behind = screenTrianglesOfFaces(faces, depth(d));
        pieces = visibleEdgePieces(faces, behind, first, second, a, b);
        ASSERT_EQ(pieces.size(), 1u) << "behind, or within half a pixel";
        EXPECT_EQ(pieces[0][0], 0.0);
        EXPECT_EQ(pieces[0][1], 1.0);
    }
    // The face's own edges are never hidden by it, even with the face tipped toward the viewer.
    auto tipped = [](const Node* node, double out[3]) {
        out[0] = node->coordinates[0], out[1] = node->coordinates[1], out[2] = 5.0 * node->coordinates[0];
    };
    std::vector<ScreenTriangle> own = screenTrianglesOfFaces(faces, tipped);
    for (int k = 0; k < 4; ++k) {
        const Node* p = front->nodes[k];
        const Node* q = front->nodes[(k + 1) % 4];
        double pa[3], pb[3];
        tipped(p, pa);
        tipped(q, pb);
        pieces = visibleEdgePieces(faces, own, p, q, pa, pb);
        ASSERT_EQ(pieces.size(), 1u) << k;
        EXPECT_EQ(pieces[0][1] - pieces[0][0], 1.0) << k;
    }
}

}  // namespace
