// The symbols the OpenGL views of the house mark each clamp's state and the plastic
// hinged nodes with while the "Clamp Status" window is open: arrows for compression and
// tension, plates for gapping and sliding, cylinders or circles for the turns, a ball or
// circles for a hinge; solid and lit with the 3-D style, flat lines without it.
#pragma once

#include <cstdint>

struct Element;
struct Node;

enum ClampStateSymbolKind : int16_t {
    symbolCompression,
    symbolTension,
    symbolGapping,
    symbolSlidingRafter,
    symbolSlidingPurlin,
    symbolTwisting,
    symbolRotationRafter,
    symbolRotationPurlin,
    symbolPlasticHinge
};

// The kinds a clamp's six status words call for, in drawing order (compression or
// tension first); their count.
int32_t clampStateSymbolKinds(const int16_t words[6], int16_t kinds[7]);

enum ClampSymbolShapeKind : int16_t { shapeArrow, shapeRectangle, shapeBar, shapeCylinder, shapeCircles, shapeBall };
// One symbol as it is drawn: sizes of rectangles, bars, cylinders and balls in model units
// (pixels divided by the view scale), of arrows and circles in pixels as the shared
// primitives take them.
struct ClampSymbolShape {
    int16_t shape;
    float fill[4], outline[4];
    double corners[4][3];     // a rectangle's corners; a bar's or cylinder's ends in the first two
    double direction[3];      // an arrow's
    double arrowPixels, headFraction;
    double radius;            // cylinder and ball, model units
    double circlePixels;      // circles' radius
    double circleAxes[3][3];
    double circleCentres[3][3];
    int16_t circleCount;
    float lineWidth;
};
// The shape of a kind at p for the clamp axes (rows a1 across the members, a2 along the
// rafter, a3 along the purlin) at the view scale s (pixels per model unit); false for an
// unknown kind or no scale.
bool describeClampStateSymbol(int16_t kind, const double p[3], const double axes[3][3], double scale, bool solid,
                              ClampSymbolShape* shape);

// One symbol at the node, the clamp's axes (the global axes without one); drawn only when
// its show switch is on (true then). The lighting follows the symbol style and is put
// back afterwards.
bool drawClampStateSymbol(const Node* node, const Element* clamp, int16_t kind);
// Every clamp's symbols at its second node, then the hinges; nothing outside the
// greenhouse edition or with the window closed. The number drawn.
int32_t drawClampStateSymbols();
