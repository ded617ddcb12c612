// A quarter thick cylinder (a = 1, b = 2, plane strain, inner pressure) meshed with
// 3-node triangles from its four curves, and the energy-norm error of a solution measured
// with the Lame strains.
#pragma once

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/region_mesh_records.h"
#include "tests/analysis/solved_model_fixture.h"

#include <cmath>

// sigma_r = A - B / r^2, sigma_t = A + B / r^2, A = p a^2 / (b^2 - a^2), B = A b^2.
struct Lame {
    // The aggregate order matters to the initializer of lame below. The formulas divide by b * b -
    // a * a and by 1 - 2 * nu, so b must differ from a and nu must stay below 0.5.
    double E, nu, p, a, b;
    // With p = 10, a = 1, b = 2 this gives 10/3 and B() gives 40/3, so sigma_r is -10 at r = 1 and
    // 0 at r = 2.
    double A() const { return p * a * a / (b * b - a * a); }
    double B() const { return A() * b * b; }
    // Radial and hoop strains turned into x and y. e[2] is the engineering shear, twice the tensor
    // component. The point must not be the origin, where r = 0.
    void strain(double x, double y, double e[3]) const {
        double r = std::hypot(x, y), c = x / r, s = y / r;
        double er = (1 + nu) / E * ((1 - 2 * nu) * A() - B() / (r * r));
        double et = (1 + nu) / E * ((1 - 2 * nu) * A() + B() / (r * r));
        e[0] = er * c * c + et * s * s;
        e[1] = er * s * s + et * c * c;
        e[2] = 2 * (er - et) * s * c;
    }
};

// Stress times strain without the factor one half. The missing half cancels in measuredError,
// where it would scale E and S alike. The shear term is mu * e[2]^2 because e[2] is the
// engineering shear.
inline double strainEnergy(double E, double nu, const double e[3]) {
    double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    double trace = e[0] + e[1];
    return lambda * trace * trace + 2 * mu * (e[0] * e[0] + e[1] * e[1]) + mu * e[2] * e[2];
}

// buildRing comes first, then the solve, then measuredError, which reads the nodal results.
class QuarterRing : public SolvedModel {
protected:
    static Curve* line(double x0, double y0, double x1, double y1, BoundarySet* set, int divisions) {
        double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
        Curve* c = appendStraightLine(a, b);
        c->boundarySet = set;
        divideCurveChain(c, divisions, 1);
        // Runs after the division so that the nodes along the whole edge carry the support, not
        // just the curve.
        for (int32_t i = 0; i < c->nodeCount; ++i) c->nodes[i]->boundarySet = set;
        return c;
    }
    // Counter-clockwise quarter arc about the origin from the x axis.
    static Curve* quarterArc(double r, int divisions) {
        double start[3] = {r, 0, 0}, end[3] = {0, r, 0};
        Curve* arc = createCurveRecord();
        arc->kind = curveCounterClockwiseArc;
        arc->endPoints[0] = findOrAddPoint(start);
        arc->endPoints[1] = findOrAddPoint(end);
        resizeCurveControlPoints(arc, 1);
        // The single control point is the arc's centre, here the origin.
        arc->controlPoints[0][0] = arc->controlPoints[0][1] = arc->controlPoints[0][2] = 0;
        arc->geometry[curvePlaneNormal][0] = arc->geometry[curvePlaneNormal][1] = 0;
        arc->geometry[curvePlaneNormal][2] = 1;
        arc->geometryValues[curveFirstRadius] = r;
        arc->geometryValues[curveSweepAngle] = M_PI / 2;
        arc->weights[0] = arc->weights[1] = 1;
        appendCurve(arc);
        divideCurveChain(arc, divisions, 1);
        return arc;
    }
    // The quarter ring meshed from its four curves; the inner arc is returned.
    Curve* buildRing() {
        useKind(elementPlaneStrain);
        set = material(elementPlaneStrain, lame.E, lame.nu);
        // The edge on the x axis is held in y and the edge on the y axis in x, the symmetry
        // conditions of a quarter.
        rollerY = support(2), rollerX = support(1);
        Curve* bottom = line(lame.a, 0, lame.b, 0, rollerY, 2);
        Curve* outer = quarterArc(lame.b, 4);
        Curve* side = line(0, lame.b, 0, lame.a, rollerX, 2);
        Curve* inner = quarterArc(lame.a, 3);
        Curve* boundary[] = {bottom, outer, side, inner};
        // The shape is a global setting, so the earlier value is put back once the ring is meshed.
        int16_t shape = autoMeshElementShape;
        autoMeshElementShape = 1;
        EXPECT_TRUE(autoMeshCurves(boundary, 4, true));
        autoMeshElementShape = shape;
        for (int32_t e = 0; e < lastAutoMeshedSurface->elementCount; ++e) lastAutoMeshedSurface->elements[e]->propertySet = set;
        load(loadUniform, loadNormalToCurve, -lame.p, loadObjectCurves, {inner});
        return inner;
    }
    // 100 E / (S + E) with the Lame strains in place of the smoothed ones.
    double measuredError() {
        std::vector<double> u = component(resultNodalValues, 0);
        double E = 0.0, S = 0.0;
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        for (int32_t el = 0; el < surface->elementCount; ++el) {
            const Element* element = surface->elements[el];
            EXPECT_EQ(element->nodeCount, 3);
            double d[3][2], xy[3][2];
            for (int k = 0; k < 3; ++k) {
                const Node* n = element->nodes[k];
                // firstDof indexes the result vector directly, x then y; at() throws if the
                // numbering and the results disagree.
                d[k][0] = u.at(n->firstDof), d[k][1] = u.at(n->firstDof + 1);
                xy[k][0] = n->coordinates[0], xy[k][1] = n->coordinates[1];
            }
            // Twice the signed area, negative for clockwise corners. The gradients below divide by
            // it, so its sign cancels there, and only the weight needs fabs.
            double twice = (xy[1][0] - xy[0][0]) * (xy[2][1] - xy[0][1]) - (xy[2][0] - xy[0][0]) * (xy[1][1] - xy[0][1]);
            // The strain is constant over a linear triangle, so the gap differs between corners
            // only through the exact strain.
            double eh[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                int i = (k + 1) % 3, j = (k + 2) % 3;
                double bx = (xy[i][1] - xy[j][1]) / twice, by = (xy[j][0] - xy[i][0]) / twice;
                eh[0] += bx * d[k][0];
                eh[1] += by * d[k][1];
                eh[2] += by * d[k][0] + bx * d[k][1];
            }
            // A third of the area for each corner: twice = 1 gives area 1/2 and w = 1/6.
            double w = std::fabs(twice) / 6;
            for (int k = 0; k < 3; ++k) {
                double ex[3], gap[3];
                lame.strain(xy[k][0], xy[k][1], ex);
                for (int c = 0; c < 3; ++c) gap[c] = eh[c] - ex[c];
                // The root is taken at each corner before summing, so this integrates the local
                // energy norm rather than taking the root of a total energy.
                E += std::sqrt(strainEnergy(lame.E, lame.nu, gap)) * w;
                S += std::sqrt(strainEnergy(lame.E, lame.nu, ex)) * w;
            }
        }
        return 100 * E / (S + E);
    }
    // Unknowns left after the supports. One per supported node is right because the two straight
    // edges share no node and each roller holds one direction.
    int32_t equations() const {
        int32_t count = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) count += modelTables.nodeTable[i]->boundarySet ? 1 : 2;
        return count;
    }
    const Lame lame{1000.0, 0.3, 10.0, 1.0, 2.0};
    // This and the two rollers stay null until buildRing fills them.
    PropertySet* set = nullptr;
    BoundarySet *rollerY = nullptr, *rollerX = nullptr;
};
