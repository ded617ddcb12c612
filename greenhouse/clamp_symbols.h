// The clamp symbols of the joint tool: a wire loop around each crossing that holds a clamp,
// sized by the two members' section depths and turned by the clamp's direction; and the
// section depths and set colours the member drawing takes.
#pragma once

#include <cstdint>

struct Curve;
struct PropertySet;

// A set's section depth in the frame unit: the diameter of a round shape (0, 10, 15), the
// larger of the first two dimensions of a rectangle, I-beam or hollow rectangle (2, 7,
// 12); 0 for any other shape or no set.
double getSectionDepth(const PropertySet* set);
// The largest depth of the rafter and purlin sets.
double getRafterPurlinDepth();
// The largest depth of the frame's members: rafter, purlin, the portal's three and, but in
// the simple arch, the truss pillar, upper and lower chords and columns.
double getFrameMemberDepth();

// A set's colour bytes as fractions, alpha 1.
void setColourFractions(const PropertySet* set, float rgba[4]);
// The shaded colour of a set: in the greenhouse blended toward grey 0.7 as the weight falls
// from 1 to 0; elsewhere the set's colour when the views colour by set, else grey 0.7.
void shadedSetColourFractions(const PropertySet* set, double weight, float rgba[4]);
void applySetColorToGl(const PropertySet* set);
void applyShadedSetColorToGl(const PropertySet* set, double weight);

enum ClampSymbolOutcome : int16_t { clampSymbolMade, clampNotInterface, clampOnNoMember, clampWithoutEntry };
// The eight corners of a clamp curve's loop around its crossing node.
ClampSymbolOutcome computeClampSymbolCorners(const Curve* clamp, double corners[8][3]);
// One clamp's loop: with OpenGL in its brown, else in the olive pen over the view. The
// first clamp on no member tells so once in the run; it and later ones draw nothing.
void drawClampSymbol(const Curve* clamp);
// Every clamp curve's symbol, in the curve table's order, while the joint tool is current.
void drawClampCurves();
