// Shell panels for the solved-model tests: a cylindrical panel of 4- or 8-node shells,
// restraints by grid lines, and the quarter of an open-ended cylinder (radius R, length
// 2 x 10) under internal pressure p, symmetric about x = 0 and the planes y = 0 and z = 0,
// whose membrane expansion away from the free end is p R^2 / (E t), and the same cylinder
// clamped at one end.
#pragma once

#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

constexpr double degree = 3.141592653589793 / 180.0;

class ShellModel : public SolvedModel {
protected:
    // A cylindrical panel of n x m elements of the given node count (4 or 8) over
    // x in [0, length] and the angle phi in [0, sweep], points (x, R cos phi, R sin phi)
    // or, for the roof, (x, R sin phi, R cos phi). Returns the grid of (2n+1) x (2m+1)
    // positions (null at element centres of 8-node meshes).
    struct Panel {
        int n, m;
        std::vector<Node*> grid;
        Node* at(int i, int j) const { return grid[(size_t)j * (2 * n + 1) + i]; }
    };
    Panel panel(PropertySet* set, int nodes, int n, int m, double length, double radius, double sweep, bool roof) {
        Panel p{n, m, {}};
        for (int j = 0; j <= 2 * m; ++j)
            for (int i = 0; i <= 2 * n; ++i) {
                bool used = nodes == 8 ? !(i % 2 == 1 && j % 2 == 1) : (i % 2 == 0 && j % 2 == 0);
                double x = length * i / (2 * n), phi = sweep * j / (2 * m);
                double a = radius * std::cos(phi), b = radius * std::sin(phi);
                p.grid.push_back(used ? (roof ? node(x, b, a) : node(x, a, b)) : nullptr);
            }
        std::vector<Element*> elements;
        for (int ey = 0; ey < m; ++ey)
            for (int ex = 0; ex < n; ++ex) {
                int i = 2 * ex, j = 2 * ey;
                if (nodes == 4)
                    elements.push_back(elementOf({p.at(i, j), p.at(i + 2, j), p.at(i + 2, j + 2), p.at(i, j + 2)}, set, 2));
                else
                    elements.push_back(elementOf({p.at(i, j), p.at(i + 1, j), p.at(i + 2, j), p.at(i + 2, j + 1),
                                                  p.at(i + 2, j + 2), p.at(i + 1, j + 2), p.at(i, j + 2), p.at(i, j + 1)},
                                                 set, 2));
            }
        surfaceOf(elements);
        return p;
    }
    // Restrains the masked DOFs (u, v, w, thetaX, thetaY, thetaZ) of the grid nodes that pass.
    void restrain(const Panel& p, int mask, const std::function<bool(int, int)>& where) {
        BoundarySet* set = support(mask);
        for (int j = 0; j <= 2 * p.m; ++j)
            for (int i = 0; i <= 2 * p.n; ++i) {
                Node* node = p.at(i, j);
                if (!node || !where(i, j)) continue;
                // A node on two lines takes both restraints.
                if (node->boundarySet) {
                    BoundarySet* both = support(mask);
                    for (int k = 0; k < boundaryDofLimit; ++k)
                        both->dofFree[k] = both->dofFree[k] && node->boundarySet->dofFree[k];
                    node->boundarySet = both;
                } else {
                    node->boundarySet = set;
                }
            }
    }

    // The pressurised cylinder's quarter, of material model 1 (thin) or 2 (thick).
    Panel buildPressurisedCylinder(int16_t model, int nodes, int axial, int round) {
        useKind(elementShell);
        PropertySet* set = material(elementShell, cylinderModulus, 0.3, cylinderThickness);
        set->materialModel = model;
        Panel p = panel(set, nodes, axial, round, 10.0, cylinderRadius, 90.0 * degree, false);
        int last = 2 * round;
        restrain(p, 1 | 16 | 32, [](int i, int) { return i == 0; });
        restrain(p, 4 | 8 | 16, [](int, int j) { return j == 0; });
        restrain(p, 2 | 8 | 32, [last](int, int j) { return j == last; });
        // The element normals point inwards: the pressure acts against them.
        load(loadUniform, loadNormalToSurface, -cylinderPressure, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        return p;
    }

    // The quarter of a cylinder of length 2 L under internal pressure, clamped at x = L
    // (free to slide along its axis, so that no axial force arises) and symmetric about x = 0.
    void buildClampedCylinder(int16_t model, int nodes, int axial, int round, double L) {
        clearModelTables();
        useKind(elementShell);
        PropertySet* set = material(elementShell, cylinderModulus, 0.3, cylinderThickness);
        set->materialModel = model;
        Panel p = panel(set, nodes, axial, round, L, cylinderRadius, 90.0 * degree, false);
        int last = 2 * round, end = 2 * axial;
        restrain(p, 1 | 16 | 32, [](int i, int) { return i == 0; });
        restrain(p, 2 | 4 | 8 | 16 | 32, [end](int i, int) { return i == end; });
        restrain(p, 4 | 8 | 16, [](int, int j) { return j == 0; });
        restrain(p, 2 | 8 | 32, [last](int, int j) { return j == last; });
        load(loadUniform, loadNormalToSurface, -cylinderPressure, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
    }
    // The largest |value| of an element-node block and the x of the node holding it.
    static std::pair<double, double> largestShearAndItsX(const std::vector<double>& values) {
        double largest = 0.0, at = -1.0;
        size_t slot = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int16_t i = 0; i < element->nodeCount && slot < values.size(); ++i, ++slot)
                if (std::fabs(values[slot]) > largest) largest = std::fabs(values[slot]), at = element->nodes[i]->coordinates[0];
        }
        return {largest, at};
    }
    // beta^4 = 3 (1 - nu^2) / (R t)^2; a built-in edge of the long cylinder carries Q0 = p / beta.
    static double clampedEdgeShear() {
        return cylinderPressure /
               std::pow(3.0 * (1.0 - 0.3 * 0.3) / std::pow(cylinderRadius * cylinderThickness, 2), 0.25);
    }

    static constexpr double cylinderRadius = 10.0, cylinderThickness = 0.1, cylinderModulus = 1.0e6,
                            cylinderPressure = 1.0;
    static double membraneExpansion() {
        return cylinderPressure * cylinderRadius * cylinderRadius / (cylinderModulus * cylinderThickness);
    }
    // The radial displacement of a node of the cylinder.
    static double radialDisplacement(const std::vector<double>& u, const Node* n) {
        return (u[1] * n->coordinates[1] + u[2] * n->coordinates[2]) / cylinderRadius;
    }
};
