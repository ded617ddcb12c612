// The coloured pictures of a mode: a field of the mode at a natural point of a plane
// element from its nodes' values (strains, principal strains, energy density, the
// displacement's length; for heat and seepage the field, its gradient and energy), the
// entries of the field list, and the contour levels and pixel codes of a picture.
#pragma once

#include <cstdint>
#include <vector>

struct Element;

enum ModeFieldCode : int16_t {
    modeStrainX = 0, modeStrainY = 1, modeShearXY = 2, modePrincipal1 = 3, modePrincipal2 = 4, modeEnergyDensity = 5,
    modeStrainZ = 6, modeShearYZ = 7, modeShearZX = 8, modePrincipal3 = 9, modeDisplacementLength = 10
};
// In heat and seepage analyses code 0 is the field itself and 1, 2, 3 its x, y, z gradient.
enum ModeFlowFieldCode : int16_t { modeFieldValue = 0, modeFluxX = 1, modeFluxY = 2, modeFluxZ = 3 };

struct ModeFieldEntry {
    const char* text;
    int16_t code;
};
// The "Data assigned to nodes" entries of an analysis kind; empty where the list is off.
std::vector<ModeFieldEntry> modeFieldEntries(int16_t analysisKind);

// The field at (s, t) of a plane element of 3, 4, 6 or 8 nodes; nodal[i] holds node i's
// two translations (heat and seepage: its field value first). Every value but the field
// itself is times x. Shells give 0; false for a degenerate element or one without a set.
bool evaluateModeField(const Element* element, const double (*nodal)[2], double s, double t, double x, int16_t code,
                       double* value);
// The same at (r, s, t) of a solid of 4, 8, 10 or 20 nodes (heat and seepage solids too);
// nodal[i] holds node i's three translations (the field value first).
bool evaluateSolidModeField(const Element* element, const double (*nodal)[3], const double point[3], double x,
                            int16_t code, double* value);
// Natural coordinates of a plane element's nodes, in node order; the count, 0 for others.
int16_t planeNodeNaturalPoints(int16_t nodeCount, double points[8][2]);

constexpr int16_t modeContourBands = 21, modeFirstContourColour = 61;
constexpr int16_t colourByValue = 999;
// The levels of one picture: symmetric about 0, their spacing growing geometrically to
// the range r. With the individual scale r is the mode's own largest magnitude: a mode
// below 1e-4 of the common range takes the middle colour (result 0), one whose spread is
// below 1 % of r one colour a quarter of the ramp off it, on the side of its sign (result
// plus or minus bands / 4). Else 999.
int16_t computeModeContourLevels(double modeMinimum, double modeMaximum, double commonRange, bool individual,
                                 int16_t bands, std::vector<double>* levels);
// The pixel code of a sample: by the levels for kind 999, else the fixed offset kind
// times x from the middle; 0 stays for an empty pixel.
int16_t modeFieldPixelCode(int16_t kind, double value, double x, const std::vector<double>& levels, int16_t bands,
                           int16_t firstColour);
