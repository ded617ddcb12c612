// A quarter of a square plate under a uniform load, meshed by 3-, 4-, 6- or 8-node
// plate elements in the tables, with the plate's edges at x = 0 and y = 0 and the
// symmetry lines at x = y = a/2; solved by the solve command.
#pragma once

#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/solvers/solver_status.h"

#include <cmath>
#include <string>
#include <vector>

constexpr double plateSpan = 10.0, plateModulus = 1.0e6, platePoisson = 0.3, plateLoad = 1.0;

struct PlateSpec {
    int nodes;          // 3, 4, 6 or 8
    int divisions;      // elements along each side of the quarter
    bool clamped;       // else simply supported (w and the rotation along the edge held)
    bool thick;
    double thickness;
    bool mixed = false; // the half nearer the edge at x = 0 thin, the other thick
};

inline double bendingRigidity(const PlateSpec& s) {
    return plateModulus * s.thickness * s.thickness * s.thickness / (12 * (1 - platePoisson * platePoisson));
}
inline double loadTimesSpanToFourth(const PlateSpec&) { return plateLoad * std::pow(plateSpan, 4); }

class PlateModel : public SolvedModel {
protected:
    // Grid points of a quarter on (2 d + 1)^2 positions; quadratic elements use every one.
    struct Quarter {
        int d;
        std::vector<Node*> grid;
        Node*& at(int i, int j) { return grid[(size_t)j * (2 * d + 1) + i]; }
    };

    // Builds the quarter and its load and supports; returns its centre node (x = y = a/2).
    Node* buildPlate(const PlateSpec& s) {
        useKind(elementPlate);
        // Material 1 is the thin plate, 2 ("Linear:Thick") the thick one.
        PropertySet* thin = material(elementPlate, plateModulus, platePoisson, s.thickness);
        PropertySet* thick = material(elementPlate, plateModulus, platePoisson, s.thickness);
        thick->materialModel = 2;
        Quarter q{s.divisions, {}};
        int m = 2 * s.divisions;
        q.grid.assign((size_t)(m + 1) * (m + 1), nullptr);
        double h = plateSpan / 2 / m;
        auto point = [&](int i, int j) -> Node* {
            Node*& n = q.at(i, j);
            if (!n) n = node(i * h, j * h);
            return n;
        };
        std::vector<Element*> elements;
        for (int ey = 0; ey < s.divisions; ++ey)
            for (int ex = 0; ex < s.divisions; ++ex) {
                int i = 2 * ex, j = 2 * ey;
                PropertySet* set = (s.thick || (s.mixed && ex >= s.divisions / 2)) ? thick : thin;
                Node *a = point(i, j), *b = point(i + 2, j), *c = point(i + 2, j + 2), *d = point(i, j + 2);
                switch (s.nodes) {
                case 3:
                    elements.push_back(elementOf({a, b, c}, set, 2));
                    elements.push_back(elementOf({a, c, d}, set, 2));
                    break;
                case 4: elements.push_back(elementOf({a, b, c, d}, set, 2)); break;
                case 6:
                    elements.push_back(
                        elementOf({a, point(i + 1, j), b, point(i + 2, j + 1), c, point(i + 1, j + 1)}, set, 2));
                    elements.push_back(
                        elementOf({a, point(i + 1, j + 1), c, point(i + 1, j + 2), d, point(i, j + 1)}, set, 2));
                    break;
                default:
                    elements.push_back(elementOf({a, point(i + 1, j), b, point(i + 2, j + 1), c, point(i + 1, j + 2), d,
                                                  point(i, j + 1)},
                                                 set, 2));
                    break;
                }
            }
        surfaceOf(elements);
        load(loadUniform, loadDirectionZ, plateLoad, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        // DOFs w, thetaX (= w,y), thetaY (= -w,x).
        BoundarySet* edgeX0 = support(s.clamped ? 7 : 1 | 2);   // along x = 0: w and w,y held
        BoundarySet* edgeY0 = support(s.clamped ? 7 : 1 | 4);   // along y = 0: w and w,x held
        BoundarySet* corner = support(7);
        BoundarySet* symmetryX = support(4);                     // x = a/2: w,x = 0
        BoundarySet* symmetryY = support(2);                     // y = a/2: w,y = 0
        BoundarySet* centre = support(6);
        BoundarySet* edgeX0SymmetryY = support(s.clamped ? 7 : 1 | 2);
        BoundarySet* edgeY0SymmetryX = support(s.clamped ? 7 : 1 | 4);
        for (int j = 0; j <= m; ++j)
            for (int i = 0; i <= m; ++i) {
                Node* n = q.at(i, j);
                if (!n) continue;
                bool x0 = i == 0, y0 = j == 0, xm = i == m, ym = j == m;
                if (x0 && y0) n->boundarySet = corner;
                else if (x0 && ym) n->boundarySet = edgeX0SymmetryY;
                else if (y0 && xm) n->boundarySet = edgeY0SymmetryX;
                else if (x0) n->boundarySet = edgeX0;
                else if (y0) n->boundarySet = edgeY0;
                else if (xm && ym) n->boundarySet = centre;
                else if (xm) n->boundarySet = symmetryX;
                else if (ym) n->boundarySet = symmetryY;
            }
        return q.at(m, m);
    }

    // The centre deflection.
    double solvePlate(const PlateSpec& s) {
        clearModelTables();
        Node* centre = buildPlate(s);
        solve();
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        return nodeValues(resultNodalValues, centre, 3)[0];
    }
};
