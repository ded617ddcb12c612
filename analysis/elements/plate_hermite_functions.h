// Bicubic Hermite functions of the four-node thin plate: every corner carries the
// deflection, its slopes along the two natural axes (scaled by the half side lengths)
// and the twist. The natural axes are treated as those of a rectangle.
#pragma once

#include <cstdint>

struct LibraryElement;

// Half side lengths of the corners (x, y) along s and along t.
void computeHermiteHalfLengths(const double corners[4][2], double* hs, double* ht);
// Component (0 value, 1 d/ds, 2 d/dt, 3 d2/dsdt, 4 d2/ds2, 5 d2/dt2) of the 16 node
// functions, four per node: deflection, s-slope, t-slope, twist. Components outside 0
// to 5 write nothing.
void evaluateHermitePlateFunctions(const double corners[4][2], int16_t component, double s, double t,
                                   double values[16]);
// Five rows (d/ds, d/dt, d2/dsdt, d2/ds2, d2/dt2) of the deflection interpolated from
// Cartesian nodal DOFs: per node the deflection, w,x, w,y and, with four DOFs per node,
// w,xy (columns node after node, row stride 32). Each node's natural slopes and twist
// are the chain of its Cartesian DOFs through the bilinear map at the node; with three
// DOFs the twist is estimated from the slopes of the corner and its two neighbours.
void computeHermitePlateStrainTerms(const double corners[4][2], double s, double t, int16_t dofPerNode,
                                    double rows[5][32]);
// The row of the deflection itself, from the same Cartesian nodal DOFs.
void computeHermitePlateDeflectionTerms(const double corners[4][2], double s, double t, int16_t dofPerNode,
                                        double row[32]);
// The 5 x 5 matrix T that maps the Cartesian derivatives (x, y, xy, xx, yy) of a field
// to its natural ones (s, t, st, ss, tt) under the bilinear map of the corners, and its
// inverse; false when the map is degenerate there.
bool computeCurvatureChainMatrix(const double corners[4][2], double s, double t, double T[5][5],
                                 double inverse[5][5]);
// The natural s-slope, t-slope and twist DOFs of corner c from its Cartesian slopes.
void convertHermiteNodalSlopes(const double corners[4][2], int16_t corner, const double slopes[2],
                               double natural[3]);
