// The curves of a freeform section as its page draws them: numbered points and curves
// of a few kinds over them, the display points each kind is traced with, and the text
// file they are exchanged in (the mesh data code, the points, the curves, then the
// section's bar block).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ReinforcementList;


// The curve's points, by kind (geometry/geometry_kinds.h): a straight line its two ends;
// an arc (clockwise or counter-clockwise) its start, end and centre, a start equal to the
// end making a whole circle; a cubic spline the points it passes through (closed when
// the last is the first); a polyline its corners.
struct DrawnCurve {
    int16_t kind = 0;
    std::vector<int32_t> points;
};
struct DrawnSection {
    std::vector<std::array<double, 2>> points;
    std::vector<DrawnCurve> curves;
};

// True for the kinds above with a sound count of points.
bool isDrawnCurveSound(const DrawnSection& section, const DrawnCurve& curve);
// The curve's display points as (z, y) pairs, from its first point to its last; the ends
// are the stored points themselves, so that curves sharing a point join exactly.
std::vector<double> drawnCurveDisplayPoints(const DrawnSection& section, const DrawnCurve& curve);

// The file is the curve text file of the exchange (type 33, reals that read back to the
// same doubles: a point (z, y) is (z, y, 0), an arc centre, start and end about the normal
// it turns positively round) with the section's bar block after it.
// Writes the file: false with no curve (nothing written) or when the file fails.
bool writeDrawnSectionText(FILE* file, const DrawnSection& section, const ReinforcementList& bars);
// Writes the file at the path through a temporary file of its own beside it, so that a
// failed write leaves the chosen file as it was.
bool saveDrawnSectionFile(const std::string& path, const DrawnSection& section, const ReinforcementList& bars);

// Reads a whole file into *section and *bars (both left alone unless it is read): false
// with the notice in *refusal when it is another kind of file, is damaged, or holds a curve
// the section cannot draw. A rectangle becomes four lines and a circle a whole arc, their
// extra corners and start points added after the file's own points.
bool readDrawnSectionText(const std::string& text, DrawnSection* section, ReinforcementList* bars,
                          std::string* refusal);
