// The numbers behind the yield-surface window: its image-scale trackbar, the yield locus of
// a material in mean-stress and deviator-stress space and the points of its failure surface
// in principal stress space. Every locus and surface point is solved from the analysis's
// own yield function, so that what is drawn is where the analysis yields. Stresses are
// tension positive; p is the mean stress, q = sqrt(3 J2).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct PropertySet;

// The logarithmic image scale: 6000 is 1, every 2000 doubles or halves it (0 to 12000 is
// 1/8 to 8).
double trackbarPositionToImageScale(int32_t position);
int32_t imageScaleToTrackbarPosition(double scale);

// The deviatoric directions of the meridians (unit vectors of principal stress): the
// compression meridian (two principal stresses equal, the third most compressive), the
// extension meridian and the shear meridian (the middle stress the mean).
enum class Meridian : uint8_t { compression, extension, shear };
void meridianDirection(Meridian meridian, double direction[3]);

// The analysis's yield function of principal stresses: the equivalent stress less the
// strength; negative inside. Cam-clay compares with the preconsolidation pressure p0
// (compression positive). Plane-stress sets are read in their plane-strain layout, which
// carries the third principal stress. reduction > 1 applies a strength reduction by it.
double yieldFunctionOfPrincipals(const PropertySet* set, const double principal[3], double p0, double reduction);
// The distance along the unit deviatoric direction from the hydrostatic point p at which the
// yield function vanishes; 0 where the hydrostatic point itself has yielded, -1 when there
// is no surface that way (a material without a yield function).
double solveSurfaceRadius(const PropertySet* set, double p, const double direction[3], double p0, double reduction);
// q of the locus on a meridian at mean stress p (tension positive); -1 without a surface.
double solveLocusDeviator(const PropertySet* set, Meridian meridian, double p, double p0, double reduction);
// The Cam-clay loci in compression-positive mean stress p: q = M p ln(p0 / p), and for the
// modified model q = M sqrt(p (p0 - p)); 0 outside 0 < p < p0.
double evaluateCamClayLocus(const PropertySet* set, double p, double p0);

// The radius of the circle inscribed in the hexagon of a frictional criterion whose
// compression and extension meridians stand at these deviators.
double inscribedDeviator(double compression, double extension);

// The ranges of the envelope plot for a material, from the last step's mean stress pLast
// (tension positive): the p extent X from the apex (a, the tension-side mean stress where a
// frictional locus starts; 0 for the others), the compression-meridian deviator Z there,
// the extension meridian E and the inscribed circle I (the shear meridian for
// von Mises and Tresca), and the place f (0 to 1) of the q axis
// across the plot for the sign s (-1 with compression positive).
struct EnvelopeRanges {
    double X, Z, E, I, apex, f;
    bool frictional;
};
bool computeEnvelopeRanges(const PropertySet* set, double pLast, int sign, double reduction, EnvelopeRanges* out);

// How far a stress lies toward the surface: its distance from the hydrostatic axis over
// the surface's at the same mean stress and Lode direction; 0 on the axis, 1 on the surface.
double computeStressLevel(const PropertySet* set, const double principal[3], double p0, double reduction);
// The mean and the deviatoric measure sqrt(J2) of principal stresses, as the surface probe
// reads them.
void surfaceProbeMeasures(const double principal[3], double* mean, double* deviatoric);
// A stress outside the surface scaled back onto it from the stress-free state (in place,
// in the set's point layout, getPointComponentCount); one inside is left. False, and the
// stress left, when there is no surface or the stress-free state is not inside it.
bool returnStressToYieldSurface(const PropertySet* set, double* stress, double reduction);

// The plot frame of the failure surface: its columns run across, across and along the
// hydrostatic axis in principal stress space (entry 3 i + k: principal i, column k).
inline constexpr double failurePlotFrame[9] = {0.70710678118654752, -0.40824829046386302, 0.57735026918962576,
                                               0.0,                 0.81649658092772603,  0.57735026918962576,
                                               -0.70710678118654752, -0.40824829046386302, 0.57735026918962576};
// A plot-frame point (x, y, z with z = sqrt 3 p) as principal stresses.
void failurePlotFrameToPrincipal(const double v[3], double out[3]);

// The failure surface as the window draws it: each material's own few triangles, every
// vertex on the analysis's own surface (principal stresses, tension positive). A flat
// table is lit facet by facet; a smooth one vertex by vertex, each vertex's normal running
// from the axis point at axisHeight (plot z) to it. Tip vertices stay out of the shade
// blend. Edges are the outlines; those from upperEdgeFrom on are left out with plane clipping.
struct FailureFacetTable {
    std::vector<std::array<double, 3>> vertices;
    std::vector<double> axisHeight;
    std::vector<uint8_t> tip;
    std::vector<std::array<int32_t, 3>> facets;
    std::vector<std::array<int32_t, 2>> edges;
    int32_t upperEdgeFrom = 0;
    bool smooth = false;
    // A horn lit smooth within each sextant and keeping its ridges: per facet its sextant,
    // -1 for the facets round the apex, which take the shade of the hydrostatic direction.
    std::vector<int8_t> facetSextant;
};
// zLow and zHigh the compressive and tensile ends of the plot range along the hydrostatic
// axis (plot z, tension positive); apexMean the mean stress where a frictional surface
// closes; p0 a Cam-clay set's preconsolidation pressure (compression positive). Von Mises:
// a cylinder of 20 sides; Tresca a hexagonal prism; Mohr-Coulomb a hexagonal pyramid of 6
// facets; Drucker-Prager a cone of 20 sides; Hoek-Brown a hexagonal horn of 13 rings;
// Cam-clay its locus turned about the axis, 13 rings of 16 between two tips. False, and
// the table empty, for a material without a surface.
bool buildFailureFacetTable(const PropertySet* set, double zLow, double zHigh, double apexMean, double reduction,
                            double p0, FailureFacetTable* table);
// The critical-state cone of a Cam-clay set: 20 sides from the origin to the ring q = M p
// at plot z = -p0, smooth, its apex a tip.
void buildCriticalStateConeFacets(double M, double p0, FailureFacetTable* table);

// The corners of the phi plane, the square across the hydrostatic axis where the
// principal stresses sum to sum, with half size h from the axis.
void buildPhiPlaneCorners(double sum, double h, double corners[4][3]);
// The phi plane's half size for a material, from its facet table and the plane's plot
// height: 2.5 times the radius of a von Mises or Tresca surface; 1.5 times the base radius
// of a Mohr-Coulomb pyramid or Drucker-Prager cone scaled by the plane's place from the
// apex toward the base (held within 0.5 or 0.3 and 1); 2.5 times a Hoek-Brown horn's
// compression radius at its fifth ring, or between the two rings the plane lies between
// beyond it; sqrt(2/3) p0 for Cam-clay. 0 when the table does not hold the surface.
double computePhiPlaneHalfSize(const FailureFacetTable& table, int16_t materialModel, double planeHeight, double p0);

// The generalised Hoek-Brown criterion in invariants: sqrt(J2) on the surface at the mean
// stress p (tension positive), from the triaxial compression or extension form (q = sqrt 3
// times it); Newton's iteration stops on its residual, and false tells it did not settle.
bool solveHoekBrownMeanStress(double sci, double gsi, double s, double mb, double p, bool extension, double* root);
// The shear stress of the Hoek-Brown envelope at the normal stress sigmaN (compression
// positive): the minor principal stress whose circle touches the envelope there is searched
// from [low, high] (scans of eleven points, narrowed round the best or moved up past the
// interval's end); bestMinor gets it.
double computeHoekBrownEnvelopeShear(double a, double mb, double sci, double s, double sigmaN, double low, double high,
                                     double* bestMinor);

// The critical-state lines of a Cam-clay set in void ratio e and compression-positive mean
// stress p: the critical state line v = Gamma - lambda ln p (Gamma = 1 + the critical state
// void ratio) and the normal consolidation line v = N - lambda ln p, which lies lambda - kappa
// above it for Cam-clay and (lambda - kappa) ln 2 for modified Cam-clay (v = 1 + e).
struct CamClayLines {
    double lambda, kappa, M, Gamma, N;
    bool modified;
};
bool camClayLinesOf(const PropertySet* set, CamClayLines* out);
double normalConsolidationMeanStress(const CamClayLines& lines, double e);
double camClayLocusDeviator(const CamClayLines& lines, double p, double p0);
double criticalStateMeanStress(const CamClayLines& lines, double e);
// q on the state boundary surface at mean stress p and void ratio e: the locus whose
// preconsolidation pressure p0 satisfies v = N - lambda ln p0 + kappa ln(p0 / p).
double stateBoundaryDeviator(const CamClayLines& lines, double p, double e);
// The top of a Cam-clay locus: q = M p0 / e at p0 / e, modified M p0 / 2 at p0 / 2.
double computeCamClayCriticalDeviator(const CamClayLines& lines, double p0);
// The state of a point standing on its yield locus at p, q (p compression positive): the
// locus's p0 (the analysis's surface through the stress) and the void ratio on the state
// boundary surface there. False without a compressive mean stress.
bool camClayStateOfStress(const CamClayLines& lines, double p, double q, double* p0, double* e);
