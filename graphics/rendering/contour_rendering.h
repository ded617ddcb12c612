// The contour view's faces: the elements of the model coloured by the prepared result
// values in the bands of the current levels.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "graphics/rendering/render_faces.h"
#include "model/model_records.h"

struct Element;

// Draws the contour faces into the main view image (a rebuild clears it first).
void renderContourView(bool rebuild);
// True while the view shows a contour of node values.
bool isNodalContourDisplay();
// The values the contour shows for each element at each of its nodes, nodeCount values
// per element written to out in turn.
void readElementContourValues(const Element* const* elements, int32_t count, double* out);
// The section displays' node values, one a node by its index (0 where none): with values
// at the nodes each node's own; otherwise each element's value at its nodes over the
// volumes a cut takes (the current stage's in a staged model, never interface volumes),
// a node shared by several elements keeping the last one.
std::vector<double> loadSectionNodeValues();
// Faces whose vertices carry their values in workValue, banded into the view as the
// contour view bands its own faces; faces of solids turned away from the viewer are left out.
void renderContourFaces(RenderFace** faces, int32_t count);
// The faces the contour view bands, in the model: each contoured element fanned from its
// centre (a triangle as it is), solids' faces turned away left out, with the values the
// view shows at their vertices. The centres are nodes of `centres`, kept with the faces.
void collectContourModelFaces(std::deque<Node>* centres, std::deque<RenderFace>* faces);
// Lights the band image in the view by the grey shading image held in firstImagePixels:
// each pixel that is not white takes its channels times the shading pixel's grey / 255.
// The printer keeps the bands unlit. Frees the shading image.
void modulateImageByShading();
// The same on raw pixels: 4 bytes (blue, green, red, unused) or 2 (5-6-5, red highest);
// with 2 bytes the shading pixel's red is the factor and the band's lowest green bit stays.
void modulatePixelsByShading(uint8_t* band, const uint8_t* shading, int32_t width, int32_t height, int32_t rowBytes,
                             int16_t bytesPerPixel);
// The contour of a volume model is drawn on the cross planes' cut, respectively on the
// clipping plane's (the cross planes not shown).
bool crossPlanesCutContour();
bool clipPlaneCutsContour();
// The contour value the view shows at a window pixel of the contour display; false off
// the contoured elements or with no contour shown.
bool contourValueAtPixel(double x, double y, double* value);
struct Node;
// The distinct values (within 1e-15) the contour gives the node in the elements it
// corners, up to capacity of them, in element order; 0 with no contour at the node.
int32_t contourValuesAtNode(const Node* node, double* out, int32_t capacity);
// The same with the model point under the pixel.
bool contourPointAtPixel(double x, double y, double* value, double point[3]);
// The contour line of a value across the contoured elements, with the current pen on the
// current drawing target.
void drawContourLineAtValue(double value);
// The value at a model point from the contoured faces: the nearest face whose plane the
// point lies over, within a tenth of the faces' extent; the point is moved onto it.
bool contourValueNearModelPoint(double point[3], double* value);
// The level (index of a band boundary) whose contour line passes within 3 pixels of the
// window point, nearest first, with its value and the model point under the pointer;
// -1 off the contoured elements or away from the lines of the point's band.
int16_t findContourLineAtCursor(double x, double y, double* pickedValue, double pickedPoint[3]);
// The colour of band k (0 the lowest) of n in the current scheme, 8 bits a channel.
void contourBandColour(int16_t k, int16_t n, uint8_t rgb[3]);
// The band of a value among levels[0..n]: 0 to n - 1, the ends clamped.
int16_t contourBandOfValue(double value, const double* levels, int16_t n);
// The colour position of a value among the band boundaries B[0..n]: the band in its whole
// part, the place within the band in its fraction, kept within 0.0001 and n - 0.0001.
double valueToColorPosition(double value, const double* boundaries, int16_t n);

// The pixels of the plastic zone's tint: all, a one-pixel checkerboard (fine) or one of
// two-by-two blocks (coarse dithering).
bool isPlasticDitherPixel(int32_t x, int32_t y);
// All three components above 0.9999.
bool isNearWhitePixel(const float* rgb);
// Tints the read-back picture (RGB floats, width x height, bottom row first) where it is not
// near-white and the reference is: variant 0 fades by the water-level percent, variant 1
// (the plastic zone, on its dither pixels) darkens to its percent or, with the brighter
// form, fades by 0.6 of it. Nothing for the printer or without both images. viewHeight is
// the view image's height, whose rows run from the top.
void tintImageAgainstReference(int16_t variant, float* image, const float* reference, int32_t width, int32_t height,
                               int32_t viewHeight);
// The tint the zone masks give a contour pixel: + toward white, - darker, 0 none.
double zoneMaskTintAt(int32_t x, int32_t y);
// A zone image in the main view image: the contoured faces split as the picture splits
// them, left in the background colour where the value interpolated from the element
// corners is at most 0 and grey elsewhere; values as the contour values are kept.
// With OpenGL the frame splits the faces and the zone is white whatever the background:
// the result says so.
bool paintZoneMaskImage(const double* values, int32_t count, bool atNodes, int16_t zone = -1);
// Held around the zone masks and the contour of one picture, while nothing changes the
// model, its results or the view's patches: their keys read the patches and the nodes
// once. Its end forgets what it read.
struct ContourDrawingPass {
    ContourDrawingPass();
    ~ContourDrawingPass();
    ContourDrawingPass(const ContourDrawingPass&) = delete;
    ContourDrawingPass& operator=(const ContourDrawingPass&) = delete;
};
// The zone image painted and captured into `slot` as its mask. With OpenGL a slot that
// holds the picture of the same values over the same faces in the same view is kept as
// it stands, the view image untouched.
bool paintAndCaptureZoneMask(const double* values, int32_t count, bool atNodes, int16_t zone, uint8_t** slot);
// A view change (the OpenGL fast frame) draws zone mask `zone` (0 water level, 1 plastic
// zone) again from the faces its last OpenGL picture kept: the mask need not be painted
// from its values first.
bool zoneMaskFollowsFastFrame(int16_t zone);
