// The clipping plane's section diagram: the outer surfaces of the shown volumes sliced by
// the plane into segments of the plane's frame, the segments' points shared, split at
// junctions and value jumps, and the values drawn as offsets along the points' directions.
#include "results/clip_section_diagram.h"

#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/stock_pens.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "platform/device_contexts.h"
#include "platform/font_cache.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "platform/modeless_dialogs.h"
#include "results/clipping_plane.h"
#include "results/contours_animation.h"
#include "results/diagram_scale.h"
#include "results/multi_step_view.h"
#include "graphics/views/view_projection.h"
#include "session/view_requests.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/dialog_procedures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

// Cuts the outer surfaces of the displayed volumes with the clipping plane and draws the contour
// values along the cut, in a dialog's canvas and, when asked, on the main view.
// prepareSectionDiagramModel gathers surfaces, nodes and tolerances. computeClipSectionDiagram
// then slices, merges, splits, averages and marks labels, in that order, and ends by drawing. The
// passes share two lists, points and segments, where a segment names its points by index. Dialog
// and mouse handlers change the settings or the drag state, then redraw or compute again; they
// return at once while the window handle is null.
SectionDiagramSettingsRecord SectionDiagramSettings;
WindowRef sectionDiagramWindow = nullptr;
// Pixels per unit of the plane's frame, rewritten at each drawing, and the offset in model units
// per unit of value, set with the model part before the user's own factors are applied.
double diagramPixelScale = 1.0, diagramDefaultScale = 0.0;
// The canvas pixel where the origin of the plane's frame falls, before the drag offset is added.
// It is worked out from diagramPixelScale, so the two must be updated together.
int32_t diagramOrigin[2] = {0, 0};

namespace {

constexpr uint16_t sectionDiagramTemplate = 680;
constexpr int16_t diagramCanvas = 100;
constexpr const char* sectionDiagramTitle = "Clipping Plane Section Diagram";
constexpr const char* noModelPartText = "No model part for cut plane plotting.";

// These numbers must agree with the item list below, since handleSectionDiagramItem switches on
// them. Items 93 to 98 there are captions and have no case.
constexpr int16_t sizeTrackbar = 1, scaleTrackbarItem = 3, mirrorXButton = 5, mirrorYButton = 6, turnLeftButton = 7,
                  turnRightButton = 8, sideButton = 9, hideLabelsButton = 10, fillBox = 11, valuesBox = 12,
                  curveNormalBox = 13, onScreenBox = 14, creaseAngleField = 15, fontCombo = 16, stepCombo = 23;
// A combo box index picks the code here and the text in fontSizeTexts, so both arrays must keep
// one order: index 2 is code 5, shown as 11 and drawn by selectFontArial16.
constexpr int16_t fontSizeCodes[4] = {1, 3, 5, 7};
const char* const fontSizeTexts[4] = {"9", "10", "11", "12"};
// The labels picked by the user are written in this blue.
const ColorRef selectedLabelColour = rgbColor(63, 127, 255);
// Trackbar positions are logarithmic: 6000 stands for the factor 1 and every 1000 positions double
// it, so the two ends stand for 1/64 and 64.
constexpr int32_t trackbarMiddle = 6000, trackbarEnd = 12000;
// A left press that moves less than this is a click on a label.
constexpr int32_t smallestLabelBand = 6;
// The fill of the diagram's area: white lowered by 20, as the member diagrams are tinted.
const ColorRef diagramFillColour = rgbColor(235, 235, 235);

const DialogItemTemplate sectionDiagramItems[] = {
    {97, itemStaticText, "Diagram Size", 4, 2, 100, 10, 0},
    {sizeTrackbar, itemTrackbar, "", 4, 12, 100, 14, 0},
    {98, itemStaticText, "Diagram Scale", 110, 2, 100, 10, 0},
    {scaleTrackbarItem, itemTrackbar, "", 110, 12, 100, 14, 0},
    {fillBox, itemCheckBox, "Fill diagram", 216, 2, 80, 10, 0},
    {valuesBox, itemCheckBox, "Display value", 216, 14, 80, 10, 0},
    {sideButton, itemPushButton, "Other Side", 300, 6, 56, 14, 0},
    {mirrorXButton, itemPushButton, "Mirror X", 4, 30, 40, 14, 0},
    {mirrorYButton, itemPushButton, "Mirror Y", 48, 30, 40, 14, 0},
    {turnLeftButton, itemPushButton, "Turn Left", 92, 30, 46, 14, 0},
    {turnRightButton, itemPushButton, "Turn Right", 142, 30, 50, 14, 0},
    {curveNormalBox, itemCheckBox, "Curve normal", 198, 32, 64, 10, 0},
    {creaseAngleField, itemEdit, "", 264, 30, 30, 12, 0},
    {95, itemStaticText, "degree", 298, 32, 40, 10, 0},
    {hideLabelsButton, itemPushButton, "Hide Labels", 4, 46, 52, 14, 0},
    {onScreenBox, itemCheckBox, "Display on screen", 62, 48, 78, 10, 0},
    {94, itemStaticText, "Font size", 146, 48, 36, 10, 0},
    {fontCombo, itemComboBox, "", 184, 46, 30, 80, 0},
    {93, itemStaticText, "Scale step", 222, 48, 40, 10, 0},
    {stepCombo, itemComboBox, "", 264, 46, 40, 120, 0},
    {96, itemStaticText, "Drag with right button pressed to move the diagram.", 4, 64, 300, 10, 0},
    {diagramCanvas, itemCanvas, "", 0, 76, 360, 250, 0},
};
// The height 326 is the canvas's top, 76, plus its height, 250, so moving or resizing the canvas
// item means changing the template's size too.
const DialogTemplate sectionDiagramTemplates[] = {
    {sectionDiagramTemplate, sectionDiagramTitle, 360, 326, sectionDiagramItems,
     (int32_t)(sizeof sectionDiagramItems / sizeof sectionDiagramItems[0]), nullptr},
};
DialogTemplateTable sectionDiagramTemplateTable(sectionDiagramTemplates, 1);

// Kept between drawings so that a selection band can be wiped by copying the finished picture
// again. It is deleted when the canvas changes size and when the diagram closes.
OffscreenImage diagramImage = {nullptr, nullptr, nullptr};
// Recorded on opening, before the clipping plane's tool is selected, so that closing can bring the
// earlier tool back.
int16_t toolBeforeDiagram = 0;

// A right-button drag of the diagram: where it started and the offset then; a left-button
// press: where it started, whether Shift was held, and where the pointer is now.
struct DiagramDrag {
    // The right button going down sets pressed; following is set later, once the pointer is more
    // than two pixels from the anchor, so a mere click does not shift the picture.
    bool pressed = false, following = false;
    int32_t anchor[2] = {0, 0}, startOffset[2] = {0, 0};
    int32_t offset[2] = {0, 0};   // kept between drags while the window is open
    // picking and pressed exclude each other, as each button going down clears the other one's
    // flag.
    bool picking = false, toggling = false;
    // Held in the dialog's client pixels; canvasPixel converts them before they are compared with
    // label boxes.
    int32_t pickStart[2] = {0, 0}, pickNow[2] = {0, 0};
};
DiagramDrag diagramDrag;

// The model part: the surfaces on the outside of the shown volumes, with the volume each
// closes, and the tolerances of its size and values.
struct DiagramSurface {
    // Both pointers lead to meshes of the model tables. The entries are dropped by freeModelPart
    // without deleting the meshes.
    const SurfaceMesh* surface;
    const VolumeMesh* owner;
};
std::vector<DiagramSurface> diagramSurfaces;
// One entry per node, although neighbouring faces share their nodes.
std::vector<const Node*> diagramNodes;
// Lengths below the first count as the same place, and value differences up to the second do not
// split a point. Both are relative to the model part, so the units of the model do not matter.
double positionTolerance = 0.0, valueTolerance = 0.0;

// Segments refer to points by index because this list grows while it is being worked on, and a
// reference into it would not survive a push_back.
std::vector<SectionDiagramPoint> points;
std::vector<SectionDiagramSegment> segments;
// Filled for the nodes of diagramNodes before any slicing; the drawing later takes its bounds from
// the same map.
std::unordered_map<const Node*, std::array<double, 3>> framed;   // nodes in the plane's frame

void freeModelPart() {
    diagramSurfaces.clear();
    diagramNodes.clear();
    points.clear();
    segments.clear();
    framed.clear();
}

// The solid element a face element closes, when it links to one of the element table.
const Element* closedSolid(const Element* face) {
    const Element* solid = (const Element*)face->spareLink;
    // The link counts only when the table's entry at the element's own index is that very element;
    // otherwise the face is treated as closing no solid.
    if (!solid || solid->index < 0 || solid->index >= modelTables.elementCount ||
        modelTables.elementTable[solid->index] != solid)
        return nullptr;
    return solid;
}

// The contour's value at each node of a surface element; an element result is read at the
// solid the face closes, node by node.
std::vector<double> faceNodeValues(const Element* face) {
    // A face node that the solid does not contain keeps the value 0.
    std::vector<double> values((size_t)face->nodeCount, 0.0);
    const Element* owner = closedSolid(face);
    if (contourValueLocation != resultAtNodes && owner) {
        // The solid's values come in its own node order, which differs from the face's, so they
        // are carried over by matching node pointers.
        std::vector<double> own((size_t)owner->nodeCount);
        readElementContourValues(&owner, 1, own.data());
        for (int32_t k = 0; k < face->nodeCount; ++k)
            for (int32_t j = 0; j < owner->nodeCount; ++j)
                if (owner->nodes[j] == face->nodes[k]) values[(size_t)k] = own[(size_t)j];
        return values;
    }
    // Results at nodes, and faces that close no solid, are read at the face itself.
    readElementContourValues(&face, 1, values.data());
    return values;
}

bool prepareSectionDiagramModel() {
    // Clearing first also empties the points and segments, so a preparation that fails leaves
    // nothing of the previous diagram to draw.
    freeModelPart();
    std::unordered_map<const SurfaceMesh*, int32_t> uses;
    std::unordered_map<const SurfaceMesh*, const VolumeMesh*> owners;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume || volume->kindCode == interfaceVolumeCode || !isVolumeMeshDisplayed(volume)) continue;
        for (int16_t s = 0; s < volume->surfaceCount; ++s) {
            // The count tells outer surfaces from inner ones, and the owner is needed later to
            // find which way is out. With a count of 1 the owner recorded here is the sole one.
            ++uses[volume->surfaces[s]];
            owners[volume->surfaces[s]] = volume;
        }
    }
    // A surface between two shown volumes lies inside the part.
    std::unordered_map<const Node*, bool> seen;
    double largest = 0.0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        auto use = uses.find(surface);
        // Hiding one of two neighbouring volumes lowers the count of their common surface from 2
        // to 1, and that surface then joins the part's outside. A count of 0, a surface of no
        // shown volume, is absent from the map.
        if (use == uses.end() || use->second != 1) continue;
        diagramSurfaces.push_back({surface, owners[surface]});
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* face = surface->elements[e];
            // The largest magnitude over the part's faces, not just over the present cut, so the
            // scale stays the same while the plane moves.
            for (double value : faceNodeValues(face)) largest = std::max(largest, std::fabs(value));
            for (int32_t k = 0; k < face->nodeCount; ++k)
                if (!seen[face->nodes[k]]) seen[face->nodes[k]] = true, diagramNodes.push_back(face->nodes[k]);
        }
    }
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    for (const Node* node : diagramNodes)
        for (int m = 0; m < 3; ++m)
            low[m] = std::min(low[m], node->coordinates[m]), high[m] = std::max(high[m], node->coordinates[m]);
    // With no nodes the loop is skipped and the size stays 0, which keeps the starting bounds of
    // 1e29 out of the subtraction and leads to the notice below.
    double size = 0.0;
    for (int m = 0; m < 3 && !diagramNodes.empty(); ++m) size = std::max(size, high[m] - low[m]);
    if (diagramSurfaces.empty() || size < 1e-6) {
        showNotice(noModelPartText);
        return false;
    }
    // For a part 10 units long with a largest value of 50, places within 0.001 are one point,
    // values within 0.05 of their mean stay joined, and the scale is 0.2 x 10 / 50 = 0.04, which
    // draws the value 50 as an offset of 2 units.
    positionTolerance = 1e-4 * size;
    valueTolerance = 1e-3 * largest;
    // With values that are all zero the scale is 0, which avoids the division and draws the
    // offsets flat on the line.
    diagramDefaultScale = largest > 0.0 ? 0.2 * size / largest : 0.0;
    return true;
}

// Each axis is compared alone, so the tolerance is a square. Sameness does not carry over: two
// points that both match a third may still not match each other.
bool samePlacePoint(const double a[2], const double b[2]) {
    return std::fabs(a[0] - b[0]) <= positionTolerance && std::fabs(a[1] - b[1]) <= positionTolerance;
}

// Whether an element's faces look out of the volume it closes: its first corners' normal
// against the way from the closed solid's (or volume's) middle to the face's.
double outwardSign(const Element* face, const VolumeMesh* owner) {
    const Element* solid = closedSolid(face);
    // Without three nodes there is no normal, and without a solid or a volume there is no inside
    // to compare with; the winding is then taken as it is.
    if (face->nodeCount < 3 || (!owner && !(solid && solid->nodeCount > 0))) return 1.0;
    double inside[3] = {0, 0, 0}, middle[3] = {0, 0, 0};
    // The solid's middle is preferred because it lies just behind the face, while the middle of a
    // bent or hollow volume can lie on the other side of it.
    Node* const* nodes = solid && solid->nodeCount > 0 ? solid->nodes : owner->nodes;
    const int32_t count = solid && solid->nodeCount > 0 ? solid->nodeCount : owner->nodeCount;
    for (int32_t k = 0; k < count; ++k)
        for (int m = 0; m < 3; ++m) inside[m] += nodes[k]->coordinates[m] / count;
    for (int32_t k = 0; k < face->nodeCount; ++k)
        for (int m = 0; m < 3; ++m) middle[m] += face->nodes[k]->coordinates[m] / face->nodeCount;
    // The corners: every other node of a face with mid-side nodes.
    const int step = face->nodeCount == 6 || face->nodeCount == 8 ? 2 : 1;
    const double* a = face->nodes[0]->coordinates;
    const double* b = face->nodes[step]->coordinates;
    const double* c = face->nodes[2 * step]->coordinates;
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    // The cross product of two successive edges, left at its own length since only the sign of the
    // product below matters.
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    double out = 0.0;
    // Positive when the normal points from the inside middle towards the face. Zero counts as
    // outward.
    for (int m = 0; m < 3; ++m) out += n[m] * (middle[m] - inside[m]);
    return out < 0.0 ? -1.0 : 1.0;
}

// A triangle corner in the plane's frame: p[0] and p[1] lie in the plane, and the sign of p[2]
// tells the side.
struct Corner {
    double p[3];
    double value;
};

// The position may point into the points list itself, as it does in splitJunctions, so it is
// copied before push_back can move the storage. Value and direction stay zero until
// averageAndSplitJumps.
int32_t addPoint(const double position[2]) {
    SectionDiagramPoint point{};
    point.position[0] = position[0], point.position[1] = position[1];
    points.push_back(point);
    return (int32_t)points.size() - 1;
}

// The first segment end at the place, or -1; its segment in *segment.
int32_t matchingPoint(const double position[2], int32_t* segment) {
    // The search runs in list order, so the earliest segment wins. sliceTriangle relies on the
    // returned segment index to tell whether the match belongs to the current surface or an
    // earlier one.
    for (size_t s = 0; s < segments.size(); ++s)
        for (int end = 0; end < 2; ++end)
            if (samePlacePoint(points[(size_t)segments[s].ends[end]].position, position)) {
                *segment = (int32_t)s;
                return segments[s].ends[end];
            }
    return -1;
}

// Finds the two edges that cross the plane, interpolates position and value there, then joins the
// ends to existing points or makes new ones. firstOfSurface is the index of the first segment of
// the surface being sliced.
void sliceTriangle(const Corner* const t[3], double sign, int32_t firstOfSurface, double creaseCosine) {
    bool below = false, above = false;
    // A corner exactly on the plane counts as above. A triangle with heights 0, 0 and 1 is
    // therefore not cut, while its neighbour with 0, 0 and -1 is, so an edge lying in the plane
    // gives one segment and not two.
    for (int j = 0; j < 3; ++j) (t[j]->p[2] < 0.0 ? below : above) = true;
    if (!below || !above) return;
    int order[3] = {0, 1, 2};
    auto span = [&](int e) { return std::fabs(t[e]->p[2] - t[(e + 1) % 3]->p[2]); };
    // The steepest edges come first, because dividing by a large height difference gives the most
    // accurate crossing.
    std::stable_sort(order, order + 3, [&](int a, int b) { return span(a) > span(b); });
    double cross[2][2], value[2];
    int found = 0;
    for (int k = 0; k < 3 && found < 2; ++k) {
        const Corner& a = *t[order[k]];
        const Corner& b = *t[(order[k] + 1) % 3];
        // An edge is passed over when both ends are on one side or when it is almost level, where
        // the division below would blow up. Losing a crossing this way drops the triangle.
        if ((a.p[2] < 0.0) == (b.p[2] < 0.0) || span(order[k]) <= 1e-6) continue;
        // The weight of corner a. With heights -1 at a and 3 at b, s = 3 / 4, so values 10 and 30
        // give 0.75 x 10 + 0.25 x 30 = 15.
        const double s = b.p[2] / (b.p[2] - a.p[2]);
        for (int m = 0; m < 2; ++m) cross[found][m] = s * a.p[m] + (1 - s) * b.p[m];
        value[found++] = s * a.value + (1 - s) * b.value;
    }
    if (found < 2) return;
    double u[3], w[3];
    auto unit = [](double* v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l > 0.0) v[0] /= l, v[1] /= l, v[2] /= l;
    };
    // The edges are made unit length first, so that the size of the triangle does not affect the
    // normal.
    for (int m = 0; m < 3; ++m) u[m] = t[1]->p[m] - t[0]->p[m], w[m] = t[2]->p[m] - t[1]->p[m];
    unit(u), unit(w);
    // The part of the triangle's normal that lies in the plane; the third component is left out.
    // It is the direction in which the values are drawn.
    double normal[2] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2]};
    const double l = std::hypot(normal[0], normal[1]);
    if (l > 0.0) normal[0] /= l, normal[1] /= l;
    // A face wound inwards has its normal turned round, so that positive values point out of the
    // part on neighbouring faces alike.
    if (sign < 0.0) normal[0] = -normal[0], normal[1] = -normal[1];
    int32_t ends[2], owners[2];
    for (int k = 0; k < 2; ++k) {
        int32_t segment = -1;
        // Within the current surface a match is taken as it is. Against an earlier surface with a
        // crease angle of 30 degrees the normals' product must reach 0.866: a bend of 20 degrees
        // gives 0.94 and shares the point, a square corner gives 0 and does not.
        int32_t match = matchingPoint(cross[k], &segment);
        // A point of an earlier surface is shared only across a bend within the crease angle.
        if (match >= 0 && segment < firstOfSurface &&
            !(SectionDiagramSettings.curveNormal &&
              normal[0] * segments[(size_t)segment].normal[0] + normal[1] * segments[(size_t)segment].normal[1] >=
                  creaseCosine))
            match = -1;
        ends[k] = match, owners[k] = segment;
    }
    // Both ends falling on one point, or on the two ends of one segment, would add nothing new, so
    // the triangle is dropped.
    if (ends[0] >= 0 && (ends[0] == ends[1] || (owners[0] == owners[1] && ends[1] >= 0))) return;
    // The same pair of points may also have been found through two different segments; this looks
    // for it among the current surface's segments, in either order.
    for (size_t s = (size_t)firstOfSurface; s < segments.size() && ends[0] >= 0 && ends[1] >= 0; ++s) {
        const int32_t* e = segments[s].ends;
        if ((e[0] == ends[0] && e[1] == ends[1]) || (e[0] == ends[1] && e[1] == ends[0])) return;
    }
    // New points are added only after the checks above, so a dropped triangle leaves no unused
    // point behind.
    for (int k = 0; k < 2; ++k)
        if (ends[k] < 0) ends[k] = addPoint(cross[k]);
    SectionDiagramSegment segment{};
    // Values and normals are kept on the segment, per end, because a shared point gets its mean
    // from them later and a jump needs each side's own value.
    for (int k = 0; k < 2; ++k) segment.ends[k] = ends[k], segment.values[k] = value[k], segment.normal[k] = normal[k];
    segments.push_back(segment);
}

// The element cut into triangles by its node count, each triangle sliced.
void sliceSurfaceElement(const Element* face, double sign, int32_t firstOfSurface, double creaseCosine) {
    const int32_t n = face->nodeCount;
    // Faces with other node counts are left out of the cut.
    if (n != 3 && n != 4 && n != 6 && n != 8) return;
    std::vector<double> values = faceNodeValues(face);
    std::vector<Corner> corners((size_t)n + 1);
    bool below = false, above = false;
    for (int32_t k = 0; k < n; ++k) {
        // The node is already in the map, since diagramNodes covers the nodes of the surfaces
        // being sliced. A missing one would be added here silently at the origin.
        const std::array<double, 3>& p = framed[face->nodes[k]];
        corners[(size_t)k] = Corner{{p[0], p[1], p[2]}, values[(size_t)k]};
        (p[2] < 0.0 ? below : above) = true;
    }
    // A face wholly on one side has no triangle corner to cross with, so its triangles need not be
    // tried.
    if (!below || !above) return;
    // The extra entry after the face's nodes is the middle point from which quadrilaterals are
    // fanned; for three or six nodes it stays unused.
    Corner& centre = corners[(size_t)n];
    centre = Corner{{0, 0, 0}, 0.0};
    for (int32_t k = 0; k < n && (n == 4 || n == 8); ++k) {
        // The weights sum to 1: four of 0.25, or for eight nodes four corners at -0.25 and four
        // mid-side nodes at 0.5, that is -1 + 2. A value equal at the eight nodes is thus returned
        // unchanged at the middle.
        const double weight = n == 4 ? 0.25 : (k % 2 == 0 ? -0.25 : 0.5);
        for (int m = 0; m < 3; ++m) centre.p[m] += weight * corners[(size_t)k].p[m];
        centre.value += weight * corners[(size_t)k].value;
    }
    auto slice = [&](int a, int b, int c) {
        const Corner* t[3] = {&corners[(size_t)a], &corners[(size_t)b], &corners[(size_t)c]};
        sliceTriangle(t, sign, firstOfSurface, creaseCosine);
    };
    if (n == 3) {
        slice(0, 1, 2);
    } else if (n == 6) {
        // Even nodes are the corners and odd ones the mid-sides: three triangles at the corners
        // and one between the mid-side nodes.
        slice(0, 1, 5), slice(1, 2, 3), slice(3, 4, 5), slice(1, 3, 5);
    } else {
        // Each pair of neighbouring nodes makes a triangle with the middle, entry n; the modulo
        // closes the ring from the last node back to node 0.
        for (int32_t k = 0; k < n; ++k) slice(k, (k + 1) % n, n);
    }
}

// Cleans the segment list after slicing: a segment shorter than the tolerance collapses into one
// point, and of two segments with the same ends the earlier one stays.
void mergeSectionDiagramSegments() {
    // Walking backwards means that an erase moves only entries already visited.
    for (size_t s = segments.size(); s-- > 0;) {
        SectionDiagramSegment& segment = segments[s];
        if (samePlacePoint(points[(size_t)segment.ends[0]].position, points[(size_t)segment.ends[1]].position) &&
            segment.ends[0] != segment.ends[1]) {
            const int32_t kept = segment.ends[0], gone = segment.ends[1];
            // The vanished end is renamed in the whole list, so that the neighbours on both sides
            // stay connected through the kept point.
            for (SectionDiagramSegment& other : segments)
                for (int32_t& end : other.ends)
                    if (end == gone) end = kept;
            segments.erase(segments.begin() + (std::ptrdiff_t)s);
            continue;
        }
        bool twice = false;
        for (size_t e = 0; e < s && !twice; ++e) {
            const int32_t* a = segments[e].ends;
            twice = (a[0] == segment.ends[0] && a[1] == segment.ends[1]) || (a[0] == segment.ends[1] && a[1] == segment.ends[0]);
        }
        if (twice) segments.erase(segments.begin() + (std::ptrdiff_t)s);
    }
    // Renaming can leave a segment already visited with the same point at both ends; such segments
    // go here.
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const SectionDiagramSegment& s) { return s.ends[0] == s.ends[1]; }),
                   segments.end());
}

// The counts are taken from the segments afresh, so this must run again after any pass that
// changes ends. A count of 1 marks an open end, and 0 a point that no segment uses.
void countPointUses() {
    for (SectionDiagramPoint& point : points) point.useCount = 0;
    for (const SectionDiagramSegment& segment : segments)
        for (int32_t end : segment.ends) ++points[(size_t)end].useCount;
}

// Three or more segments at a point: each but the last gets a point of its own there.
void splitJunctions() {
    countPointUses();
    // Taken before the loop, so that points added inside it are not visited themselves.
    const size_t count = points.size();
    for (size_t p = 0; p < count; ++p) {
        if (points[p].useCount < 3) continue;
        // With three segments the first two ends get copies and the third keeps the point. After
        // this no point joins more than two segments, which the chains rely on.
        int16_t left = points[p].useCount;
        for (SectionDiagramSegment& segment : segments)
            for (int32_t& end : segment.ends)
                if (end == (int32_t)p && left > 1) {
                    // points may be moved in memory by this call, which is why the point is
                    // reached by index and not by a reference.
                    end = addPoint(points[p].position);
                    points[(size_t)end].useCount = 1;
                    --left;
                }
        points[p].useCount = 1;
    }
}

// Gives each point the mean value and direction of its segment ends, then separates the ends whose
// own value lies too far from that mean. It must follow splitJunctions, whose new points still
// have neither value nor direction.
void averageAndSplitJumps() {
    countPointUses();
    std::vector<double> sums(points.size(), 0.0);
    for (SectionDiagramPoint& point : points) point.direction[0] = point.direction[1] = 0.0;
    for (const SectionDiagramSegment& segment : segments)
        for (int k = 0; k < 2; ++k) {
            SectionDiagramPoint& point = points[(size_t)segment.ends[k]];
            sums[(size_t)segment.ends[k]] += segment.values[k];
            for (int m = 0; m < 2; ++m) point.direction[m] += segment.normal[m];
        }
    for (size_t p = 0; p < points.size(); ++p) {
        // A point left over from merging has no segments and would divide by zero.
        if (points[p].useCount == 0) continue;
        // The division covers the directions as well, without making them unit length again: (1,
        // 0) and (0.8, 0.6) give (0.9, 0.3).
        points[p].value = sums[p] / points[p].useCount;
        for (double& d : points[p].direction) d /= points[p].useCount;
    }
    // Each side of a jump keeps its own value, so the diagram steps there.
    for (SectionDiagramSegment& segment : segments)
        for (int k = 0; k < 2; ++k) {
            SectionDiagramPoint& point = points[(size_t)segment.ends[k]];
            // Values 10 and 10.4 have the mean 10.2; with a tolerance of 0.05 the first end is 0.2
            // away and gets a point of its own. The copy keeps the mean direction, so both sides
            // of the step are drawn the same way.
            if (point.useCount >= 2 && std::fabs(segment.values[k] - point.value) > valueTolerance) {
                SectionDiagramPoint copy = point;
                copy.value = segment.values[k];
                // The zero tells the segment end still on this point to put back its own value in
                // the branch below. It is set before push_back, since the reference may no longer
                // be valid after it.
                point.useCount = 0;
                points.push_back(copy);
                segment.ends[k] = (int32_t)points.size() - 1;
            } else if (point.useCount == 0) {
                point.value = segment.values[k];
            }
        }
    // The loop used the counts as marks and gave some ends new points, so they are taken again;
    // open ends are recognised by them.
    countPointUses();
}

// The chain's segments linked in its order. It is closed when the point its first segment
// leaves free is the one its last leaves free: the segments' own directions vary with the
// slicing, so their first and second points alone cannot tell.
void linkDiagramChain(const std::vector<size_t>& chain) {
    // The end of a segment that it does not share with the one beside it.
    auto freeEnd = [](const SectionDiagramSegment& end, const SectionDiagramSegment& beside) {
        const bool firstShared = end.ends[0] == beside.ends[0] || end.ends[0] == beside.ends[1];
        return firstShared ? end.ends[1] : end.ends[0];
    };
    const size_t n = chain.size();
    bool closed = false;
    // The test needs a first and a last segment with different neighbours, so a chain of one or
    // two segments is treated as open.
    if (n >= 3) {
        closed = freeEnd(segments[chain.front()], segments[chain[1]]) ==
                 freeEnd(segments[chain.back()], segments[chain[n - 2]]);
    }
    for (size_t i = 0; i < n; ++i) {
        SectionDiagramSegment& segment = segments[chain[i]];
        // These are indices in the segments list, not positions in the chain. The closed chain 4,
        // 2, 7 is linked 4 to 2, 2 to 7 and 7 to 4; an open one ends with -1.
        segment.next = i + 1 < n ? (int32_t)chain[i + 1] : closed ? (int32_t)chain.front() : -1;
        segment.closedChain = closed;
    }
}

// The points whose values "Display value" writes: every one without "Curve normal";
// with it each chain's largest and smallest value (the first found of equal ones) and the
// ends of open chains. A chain grows from each segment not yet taken, in list order, by
// the segments sharing a point with its first or last one, until none is left to join.
void markDiagramExtremes() {
    // extreme remembers which points deserve a label, while labelShown can be switched off by hand
    // and restored from it.
    for (SectionDiagramPoint& point : points) point.extreme = point.labelShown = 0;
    if (!SectionDiagramSettings.curveNormal) {
        for (SectionDiagramPoint& point : points) point.extreme = point.labelShown = 1;
        return;
    }
    auto touches = [](const SectionDiagramSegment& a, const SectionDiagramSegment& b) {
        return a.ends[0] == b.ends[0] || a.ends[0] == b.ends[1] || a.ends[1] == b.ends[0] || a.ends[1] == b.ends[1];
    };
    std::vector<uint8_t> taken(segments.size(), 0);
    for (size_t start = 0; start < segments.size(); ++start) {
        if (taken[start]) continue;
        taken[start] = 1;
        std::vector<size_t> chain{start};
        // The list is gone through again after each success, because a segment passed over earlier
        // may touch the chain's new end.
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t s = 0; s < segments.size(); ++s) {
                if (taken[s]) continue;
                // The front is tried first, so the second segment of a chain is put before the
                // first. Joining only at the two ends keeps neighbours in the chain next to each
                // other.
                if (touches(segments[s], segments[chain.front()])) chain.insert(chain.begin(), s);
                else if (touches(segments[s], segments[chain.back()])) chain.push_back(s);
                else continue;
                taken[s] = 1;
                joined = true;
            }
        }
        linkDiagramChain(chain);
        int32_t largest = -1, smallest = -1;
        double high = -1e29, low = 1e29;
        for (size_t s : chain)
            for (int32_t end : segments[s].ends) {
                const double value = points[(size_t)end].value;
                // The strict comparison keeps the first of equal values.
                if (value > high) high = value, largest = end;
                if (value < low) low = value, smallest = end;
            }
        for (int32_t p : {largest, smallest})
            if (p >= 0) points[(size_t)p].extreme = points[(size_t)p].labelShown = 1;
    }
    // A split at a jump leaves a count of 1 on both sides, so the two values of a step are
    // labelled as well as the real ends.
    for (SectionDiagramPoint& point : points)
        if (point.useCount == 1) point.extreme = point.labelShown = 1;
}

// The picture's quarter turn and mirrors: whether the plane's x runs up the window, and
// the sign of each window axis.
struct DiagramAxes {
    // The plane coordinates are swapped first, and the signs then apply to the window's axes.
    bool swap;
    int sign[2];
};
DiagramAxes diagramAxes() {
    // One entry per quarter turn. At orientation 1 the plane point (3, 1) goes to (1, -3) before
    // scaling, so the plane's x runs up the window, whose y grows downwards.
    static const DiagramAxes turns[4] = {{false, {1, 1}}, {true, {1, -1}}, {false, {-1, -1}}, {true, {-1, 1}}};
    // The double modulo also brings a negative orientation into 0 to 3: -1 becomes 3.
    DiagramAxes axes = turns[((SectionDiagramSettings.orientation % 4) + 4) % 4];
    // The mirrors come after the turn, so they act on the window's horizontal and vertical as the
    // user sees them.
    if (SectionDiagramSettings.mirrorX) axes.sign[0] = -axes.sign[0];
    if (SectionDiagramSettings.mirrorY) axes.sign[1] = -axes.sign[1];
    return axes;
}

// Depends on the scale and origin that drawClipSectionDiagram sets, so the result is only
// meaningful after those have been worked out for the current canvas.
PixelPoint diagramPixel(const double p[2]) {
    const DiagramAxes axes = diagramAxes();
    const double x = axes.swap ? p[1] : p[0], y = axes.swap ? p[0] : p[1];
    return PixelPoint{(int32_t)(diagramOrigin[0] + diagramDrag.offset[0] + diagramPixelScale * x * axes.sign[0]),
                      (int32_t)(diagramOrigin[1] + diagramDrag.offset[1] + diagramPixelScale * y * axes.sign[1])};
}

double trackbarFactor(int32_t position) { return std::pow(2.0, (position - trackbarMiddle) / 1000.0); }
int32_t trackbarPositionOf(double factor) {
    // The inverse of trackbarFactor: a factor of 2 gives 7000. The factor must be above zero for
    // the logarithm, and the clamp holds large ones such as 100, which would give 12644, at the
    // end of the track.
    return std::clamp<int32_t>((int32_t)std::lround(1000.0 * std::log2(factor) + trackbarMiddle), 0, trackbarEnd);
}

void selectDiagramFont() {
    switch (SectionDiagramSettings.fontSize) {
    case 3: selectFontArial14(); break;
    case 5: selectFontArial16(); break;
    case 7: selectFontArial18(); break;
    default: selectFontArial13(); break;
    }
}

// Where a value's text starts, beside its tip by the way the offset points; its baseline.
PixelPoint labelAnchor(const SectionDiagramPoint& point) {
    const int32_t dx = point.tip[0] - point.base[0], dy = point.tip[1] - point.base[1];
    int32_t x = point.tip[0], y = point.tip[1];
    // A mostly level offset shifts the text left and a little up or down; a steep one puts it to
    // the right or left of the tip. Base (100, 100) and tip (140, 110) give (125, 116).
    if (std::abs(dy) < std::abs(dx)) x -= 15, y += dy < 0 ? -2 : 6;
    else x += dx < 1 ? 3 : -35, y += 2;
    return PixelPoint{x, y};
}

// The text box of a label in the current font: as wide as its characters at the width of
// a digit, the baseline a third of the height above its bottom.
PixelRect labelBox(const SectionDiagramPoint& point) {
    char text[32];
    formatContourNumber(point.value, text, sizeof text);
    int32_t width = 0, height = 0;
    // Measured in the font of the current drawing context, so a caller must choose the context and
    // the diagram's font first.
    measureTextExtent("0", &width, &height);
    const PixelPoint a = labelAnchor(point);
    // With a height of 15 and the baseline at 100 the box runs from 90 to 105.
    const int32_t bottom = a.y + height / 3;
    return PixelRect{a.x, bottom - height, a.x + (int32_t)std::strlen(text) * width, bottom};
}

void drawDiagramValueLabel(const SectionDiagramPoint& point) {
    char text[32];
    formatContourNumber(point.value, text, sizeof text);
    // Drawn at the corner of the same box that picking tests, so what the user sees and what a
    // click hits agree.
    const PixelRect box = labelBox(point);
    drawTextAt(box.left, box.top, text);
}

// The diagram in the view follows a change made in its window.
void refreshDiagramOnView() {
    if (!SectionDiagramSettings.onScreen || !currentViewWindow) return;
    // The view's stored image is put up first, because the diagram is drawn straight into the
    // window on top of it and the former one must go.
    presentMainViewImage();
    // The plane's overlay draws the diagram under its box and outline.
    if (toolState[wordCurrentTool] == toolClippingPlane) redrawClipPlaneOverlay();
    else drawClipSectionDiagramOnView();
}

void redrawDiagramAndView() {
    drawClipSectionDiagram();
    refreshDiagramOnView();
}

// The picture's pixel of a point given in the window's client pixels.
PixelPoint canvasPixel(int32_t x, int32_t y) {
    WindowRef canvas = getDialogItem(sectionDiagramWindow, diagramCanvas);
    if (!canvas) return PixelPoint{x, y};
    PixelRect dialog, inner;
    getClientRectOnScreen(sectionDiagramWindow, &dialog);
    getClientRectOnScreen(canvas, &inner);
    // Both rectangles are in screen pixels, so their difference is the canvas's place inside the
    // dialog: with the canvas 6 pixels in from the left, x = 50 becomes 44.
    return PixelPoint{x - (inner.left - dialog.left), y - (inner.top - dialog.top)};
}

// A click picks the first shown label under it, a band those it takes in.
void pickDiagramLabels(const DiagramDrag& drag) {
    const PixelPoint a = canvasPixel(drag.pickStart[0], drag.pickStart[1]);
    const PixelPoint b = canvasPixel(drag.pickNow[0], drag.pickNow[1]);
    const bool band = std::abs(b.x - a.x) >= smallestLabelBand || std::abs(b.y - a.y) >= smallestLabelBand;
    const PixelRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // Dragging upwards is the looser choice: the top left or the bottom right corner of a label
    // inside the band is enough.
    const bool whole = b.y >= a.y;   // dragged down or level: the whole box inside
    // Without Shift a press starts a new choice, so clicking on an empty place clears the old one.
    if (!drag.toggling)
        for (SectionDiagramPoint& point : points) point.labelSelected = 0;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    // The boxes are measured in the picture's own context, so that their widths match the drawn
    // text. The context found on entry is put back at the end.
    if (isImageAllocated(&diagramImage)) setCurrentDrawingDc(diagramImage.dc);
    selectDiagramFont();
    auto inside = [&](int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    for (SectionDiagramPoint& point : points) {
        if (!point.labelShown || !SectionDiagramSettings.showValues) continue;
        const PixelRect box = labelBox(point);
        bool taken;
        if (!band) taken = a.x >= box.left && a.x <= box.right && a.y >= box.top && a.y <= box.bottom;
        else if (whole) taken = inside(box.left, box.top) && inside(box.right, box.bottom);
        else taken = inside(box.left, box.top) || inside(box.right, box.bottom);
        if (!taken) continue;
        point.labelSelected = drag.toggling ? !point.labelSelected : 1;
        // Labels may overlap; a click changes just one of them.
        if (!band) break;
    }
    setCurrentDrawingDc(previous);
}

}  // namespace

void initSectionDiagramSettings() {
    SectionDiagramSettingsRecord& s = SectionDiagramSettings;
    s = SectionDiagramSettingsRecord{};
    s.curveNormal = 1, s.creaseAngle = 30.0, s.sizeFactor = s.scaleFactor = 1.0, s.side = 1, s.fill = 1;
    s.showValues = 0, s.onScreen = 1, s.fontSize = 1;
    // The step factor lives outside the settings record but belongs to the same offsets, so it is
    // reset with them.
    DisplayScaleFactors.sectionStepFactor = 1.0;
}

int32_t sectionDiagramPointCount() { return (int32_t)points.size(); }
// The pointer holds until the lists are next rebuilt or cleared; it should be fetched again after
// each computation.
const SectionDiagramPoint* sectionDiagramPoints() { return points.data(); }
int32_t sectionDiagramSegmentCount() { return (int32_t)segments.size(); }
const SectionDiagramSegment* sectionDiagramSegments() { return segments.data(); }
DrawingSurface* sectionDiagramImageDc() { return sectionDiagramWindow ? diagramImage.dc : nullptr; }

void openClipSectionDiagram() {
    if (sectionDiagramWindow && toolState[wordCurrentCommand] == sectionDiagramCommand) {
        raiseWindow(sectionDiagramWindow);
        return;
    }
    leaveCurrentCommand(sectionDiagramCommand);
    // A run of several steps: the diagram follows the one chosen in the step window.
    openStepBrowserForAnalysis();
    // A size factor of zero or less marks settings that have not been filled in yet. Otherwise the
    // user's last choices are kept from one opening to the next.
    if (SectionDiagramSettings.sizeFactor <= 0.0) initSectionDiagramSettings();
    sectionDiagramWindow = createPlacedModelessDialog(sectionDiagramTemplate, sectionDiagramTitle, &anchorToolPanel);
    if (!sectionDiagramWindow) return;
    // Checked before any tool or command is changed, so that a failure needs no more than closing
    // the dialog again.
    if (!prepareSectionDiagramModel()) {
        freeModelPart();
        WindowRef window = sectionDiagramWindow;
        // Cleared before the window is closed, so that a handler called during the closing finds
        // no diagram and returns.
        sectionDiagramWindow = nullptr;
        closeWindowQuietly(window);
        return;
    }
    // The plane's tool before the command is set: starting a tool leaves the running command.
    toolBeforeDiagram = toolState[wordCurrentTool];
    if (toolBeforeDiagram != toolClippingPlane) selectTool(toolClippingPlane);
    setRunningCommand(sectionDiagramCommand);
    const SectionDiagramSettingsRecord& settings = SectionDiagramSettings;
    for (int16_t item : {sizeTrackbar, scaleTrackbarItem}) {
        WindowRef trackbar = getDialogItem(sectionDiagramWindow, item);
        setTrackbarRange(trackbar, 0, trackbarEnd);
        setTrackbarPosition(trackbar, trackbarPositionOf(item == sizeTrackbar ? settings.sizeFactor : settings.scaleFactor));
    }
    setCheckBox(sectionDiagramWindow, fillBox, settings.fill != 0);
    setCheckBox(sectionDiagramWindow, valuesBox, settings.showValues != 0);
    setCheckBox(sectionDiagramWindow, curveNormalBox, settings.curveNormal != 0);
    setCheckBox(sectionDiagramWindow, onScreenBox, settings.onScreen != 0);
    setDialogItemReal(sectionDiagramWindow, creaseAngleField, settings.creaseAngle);
    if (WindowRef combo = getDialogItem(sectionDiagramWindow, fontCombo)) {
        clearControlStrings(combo);
        int16_t shown = 0;
        for (int16_t k = 0; k < 4; ++k) {
            addControlString(combo, fontSizeTexts[k]);
            if (fontSizeCodes[k] == settings.fontSize) shown = k;
        }
        setControlSelection(combo, shown);
    }
    if (WindowRef combo = fillScaleStepCombo(sectionDiagramWindow, stepCombo)) {
        int16_t shown = 0;
        // The entry nearest to the current factor is shown; the strict comparison keeps the first
        // of two equally near.
        for (int16_t k = 0; k < scaleStepCount; ++k)
            if (std::fabs(scaleStepTable[k] - DisplayScaleFactors.sectionStepFactor) <
                std::fabs(scaleStepTable[shown] - DisplayScaleFactors.sectionStepFactor))
                shown = k;
        setControlSelection(combo, shown);
    }
    // The picture starts centred each time the window opens, with no press pending.
    diagramDrag = DiagramDrag{};
    computeClipSectionDiagram();
    refreshDiagramOnView();
}

void handleSectionDiagramItem(int16_t item, int16_t notification) {
    if (!sectionDiagramWindow) return;
    SectionDiagramSettingsRecord& settings = SectionDiagramSettings;
    // Cases that break alter how the same segments are drawn and share the redraw at the end.
    // Those that return have done their own work, and the curve normal and crease angle cases
    // compute again because they decide which points are shared.
    switch (item) {
    case fillBox: settings.fill = isCheckBoxChecked(sectionDiagramWindow, fillBox) ? 1 : 0; break;
    case valuesBox:
        settings.showValues = isCheckBoxChecked(sectionDiagramWindow, valuesBox) ? 1 : 0;
        // Switched on, the labels hidden by hand come back.
        for (SectionDiagramPoint& point : points)
            if (settings.showValues && point.extreme) point.labelShown = 1;
        break;
    // The side only changes the sign of the value scale, so the points and their directions stay
    // as they are.
    case sideButton: settings.side = (int16_t)-settings.side; break;
    case mirrorXButton: settings.mirrorX = !settings.mirrorX; break;
    case mirrorYButton: settings.mirrorY = !settings.mirrorY; break;
    // Adding 3 is a turn back by one without going below zero: 0 becomes 3.
    case turnLeftButton: settings.orientation = (int16_t)((settings.orientation + 3) % 4); break;
    case turnRightButton: settings.orientation = (int16_t)((settings.orientation + 1) % 4); break;
    case hideLabelsButton: hideSelectedDiagramLabels(); return;
    case onScreenBox:
        settings.onScreen = isCheckBoxChecked(sectionDiagramWindow, onScreenBox) ? 1 : 0;
        // Off: the view is drawn again without it.
        if (!settings.onScreen) requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
        drawClipSectionDiagramOnView();
        return;
    case fontCombo: {
        if (notification != notifySelectionChange) return;
        const int32_t k = getControlSelection(getDialogItem(sectionDiagramWindow, fontCombo));
        if (k < 0 || k > 3) return;
        settings.fontSize = fontSizeCodes[k];
        break;
    }
    case stepCombo: {
        if (notification != notifySelectionChange) return;
        const int32_t k = getControlSelection(getDialogItem(sectionDiagramWindow, stepCombo));
        if (k < 0 || k >= scaleStepCount) return;
        DisplayScaleFactors.sectionStepFactor = scaleStepTable[k];
        break;
    }
    case curveNormalBox:
        settings.curveNormal = isCheckBoxChecked(sectionDiagramWindow, curveNormalBox) ? 1 : 0;
        computeClipSectionDiagram();
        refreshDiagramOnView();
        return;
    case creaseAngleField: {
        // Only a number changes the angle; the diagram is worked out again for a new one.
        double angle;
        if (!getDialogItemReal(sectionDiagramWindow, creaseAngleField, &angle) || angle == settings.creaseAngle) return;
        settings.creaseAngle = angle;
        computeClipSectionDiagram();
        refreshDiagramOnView();
        return;
    }
    default: return;
    }
    redrawDiagramAndView();
}

// Both trackbars arrive here and are told apart by their handle; one changes the size of the whole
// picture, the other just the length of the offsets.
void applySectionDiagramTrackbar(WindowRef trackbar) {
    if (!sectionDiagramWindow || !trackbar) return;
    const double factor = trackbarFactor(getTrackbarPosition(trackbar));
    if (trackbar == getDialogItem(sectionDiagramWindow, sizeTrackbar)) SectionDiagramSettings.sizeFactor = factor;
    else if (trackbar == getDialogItem(sectionDiagramWindow, scaleTrackbarItem)) SectionDiagramSettings.scaleFactor = factor;
    else return;
    redrawDiagramAndView();
}

PixelPoint sectionDiagramDragOffset() { return PixelPoint{diagramDrag.offset[0], diagramDrag.offset[1]}; }

void handleSectionDiagramMouse(uint32_t message, int32_t x, int32_t y, uintptr_t flags) {
    if (!sectionDiagramWindow) return;
    DiagramDrag& drag = diagramDrag;
    if (message == msgRightButtonDown) {
        drag.pressed = true, drag.following = false, drag.picking = false;
        drag.anchor[0] = x, drag.anchor[1] = y;
        drag.startOffset[0] = drag.offset[0], drag.startOffset[1] = drag.offset[1];
        return;
    }
    if (message == msgLeftButtonDown) {
        drag.pressed = false;
        drag.picking = true, drag.toggling = (flags & mouseKeyShift) != 0;
        drag.pickStart[0] = drag.pickNow[0] = x, drag.pickStart[1] = drag.pickNow[1] = y;
        return;
    }
    // While a label is being picked, messages end here, so the code for moving the diagram below
    // sees only right-button drags.
    if (drag.picking) {
        if (message == msgMouseMove) {
            drag.pickNow[0] = x, drag.pickNow[1] = y;
            // The band over the picture, drawn afresh at each step.
            presentClipSectionDiagram();
            WindowRef canvas = getDialogItem(sectionDiagramWindow, diagramCanvas);
            const PixelPoint a = canvasPixel(drag.pickStart[0], drag.pickStart[1]), b = canvasPixel(x, y);
            if (canvas && (std::abs(b.x - a.x) >= smallestLabelBand || std::abs(b.y - a.y) >= smallestLabelBand)) {
                beginWindowDrawing(canvas, 0);
                selectForegroundPen();
                drawRectangleOutline(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
                endWindowDrawing();
            }
        } else if (message == msgLeftButtonUp) {
            drag.pickNow[0] = x, drag.pickNow[1] = y;
            drag.picking = false;
            pickDiagramLabels(drag);
            // The view is not drawn again, since it writes its labels in black whether they are
            // picked or not.
            drawClipSectionDiagram();
        }
        return;
    }
    if (!drag.pressed) return;
    if (message == msgRightButtonUp) {
        drag.pressed = drag.following = false;
        return;
    }
    if (message != msgMouseMove) return;
    // The small dead zone applies until the drag has begun; afterwards the pointer may come back
    // near its start and the picture still follows.
    if (!drag.following && std::abs(x - drag.anchor[0]) <= 2 && std::abs(y - drag.anchor[1]) <= 2) return;
    drag.following = true;
    // Worked out from the offset at the press and not from the last move, so no error builds up
    // and skipped moves do no harm.
    drag.offset[0] = drag.startOffset[0] + x - drag.anchor[0];
    drag.offset[1] = drag.startOffset[1] + y - drag.anchor[1];
    drawClipSectionDiagram();
}

void hideSelectedDiagramLabels() {
    if (!sectionDiagramWindow) return;
    bool any = false;
    for (SectionDiagramPoint& point : points)
        if (point.labelSelected) point.labelShown = point.labelSelected = 0, any = true;
    // Nothing is redrawn when no label was selected.
    if (any) redrawDiagramAndView();
}

// The box is in the picture's pixels and follows from the base and tip stored by the last drawing.
// An index outside the list gives an empty rectangle.
PixelRect sectionDiagramLabelBox(int32_t point) {
    if (point < 0 || point >= (int32_t)points.size()) return PixelRect{0, 0, 0, 0};
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    if (isImageAllocated(&diagramImage)) setCurrentDrawingDc(diagramImage.dc);
    selectDiagramFont();
    const PixelRect box = labelBox(points[(size_t)point]);
    setCurrentDrawingDc(previous);
    return box;
}

void drawClipSectionDiagramOnView() {
    if (!sectionDiagramWindow || !SectionDiagramSettings.onScreen || !currentViewWindow || segments.empty()) return;
    // The plane's frame is set again, as the transformations below depend on it.
    setClipPlaneFrame();
    const double valueScale = SectionDiagramSettings.side * diagramDefaultScale * SectionDiagramSettings.scaleFactor *
                              DisplayScaleFactors.sectionStepFactor;
    // Each point's base and tip put back on the plane in the model, then on the window.
    std::vector<std::array<double, 4>> onView(points.size());
    for (size_t p = 0; p < points.size(); ++p) {
        const SectionDiagramPoint& point = points[p];
        const double base[3] = {point.position[0], point.position[1], 0.0};
        const double tip[3] = {point.position[0] + point.value * point.direction[0] * valueScale,
                               point.position[1] + point.value * point.direction[1] * valueScale, 0.0};
        double model[3], screen[3];
        transformPointFromClipPlaneFrame(base, model);
        projectPointToScreen(model, screen, 2);
        onView[p][0] = screen[0], onView[p][1] = screen[1];
        transformPointFromClipPlaneFrame(tip, model);
        projectPointToScreen(model, screen, 2);
        onView[p][2] = screen[0], onView[p][3] = screen[1];
    }
    beginWindowDrawing(currentViewWindow, 0);
    BrushRef tint = createSolidBrush(diagramFillColour);
    BrushRef keptBrush = currentFillBrush;
    currentFillBrush = tint;
    for (const SectionDiagramSegment& segment : segments) {
        const std::array<double, 4>& a = onView[(size_t)segment.ends[0]];
        const std::array<double, 4>& b = onView[(size_t)segment.ends[1]];
        const double quad[4][2] = {{a[0], a[1]}, {a[2], a[3]}, {b[2], b[3]}, {b[0], b[1]}};
        fillFractionalPolygon(quad, 4);
    }
    // The kept brush is put back and selected before the tint is deleted, because a GDI brush must
    // not be deleted while it is selected into a drawing context.
    currentFillBrush = keptBrush;
    selectBrush(keptBrush);
    deleteGdiObject(tint);
    if (SectionDiagramSettings.showValues) {
        setTextColor(rgbColor(0, 0, 0));
        setTransparentBackground(true);
        selectDiagramFont();
        for (size_t p = 0; p < points.size(); ++p) {
            if (!points[p].labelShown) continue;
            // A copy takes the window's pixels; the point itself keeps its canvas pixels, which
            // picking in the dialog still needs.
            SectionDiagramPoint placed = points[p];
            for (int m = 0; m < 2; ++m) placed.base[m] = (int32_t)onView[p][m], placed.tip[m] = (int32_t)onView[p][2 + m];
            drawDiagramValueLabel(placed);
        }
    }
    endWindowDrawing();
}

void closeClipSectionDiagram(int16_t) {
    finishCommandExit();
    if (!sectionDiagramWindow) return;
    WindowRef window = sectionDiagramWindow;
    // As in openClipSectionDiagram, the handle is cleared before the window closes and before a
    // tool is selected, so calls coming back here find the diagram already closed.
    sectionDiagramWindow = nullptr;
    freeModelPart();
    closeWindowQuietly(window);
    if (isImageAllocated(&diagramImage)) deleteOffscreenImage(&diagramImage);
    // The earlier tool returns only if the clipping plane's is still current; a tool chosen in the
    // meantime is left alone.
    if (toolState[wordCurrentTool] == toolClippingPlane && toolBeforeDiagram != toolClippingPlane)
        selectTool(toolBeforeDiagram);
}

void refreshClipSectionDiagramForStep() {
    // Another step brings other values, so the largest value, the default scale and the tolerance
    // are worked out again before the cut.
    if (!sectionDiagramWindow || !prepareSectionDiagramModel()) return;
    computeClipSectionDiagram();
    refreshDiagramOnView();
}

// Rebuilds points and segments from the prepared model part; after a change of shown volumes or
// results that preparation has to run first. The passes depend on their order: merging settles
// which ends are shared, splitting limits a point to two segments, averaging needs those final
// counts, and the labels need the values.
void computeClipSectionDiagram() {
    if (!sectionDiagramWindow) return;
    const double creaseCosine = std::cos(SectionDiagramSettings.creaseAngle * M_PI / 180.0);
    points.clear();
    segments.clear();
    framed.clear();
    setClipPlaneFrame();
    for (const Node* node : diagramNodes) {
        std::array<double, 3>& q = framed[node];
        transformPointToClipPlaneFrame(node->coordinates, q.data());
    }
    for (const DiagramSurface& part : diagramSurfaces) {
        // Segments from this index on belong to the surface being sliced; earlier ones fall under
        // the crease angle rule.
        const int32_t first = (int32_t)segments.size();
        for (int32_t e = 0; e < part.surface->elementCount; ++e) {
            const Element* face = part.surface->elements[e];
            sliceSurfaceElement(face, outwardSign(face, part.owner), first, creaseCosine);
        }
    }
    mergeSectionDiagramSegments();
    splitJunctions();
    averageAndSplitJumps();
    markDiagramExtremes();
    drawClipSectionDiagram();
}

void drawClipSectionDiagram() {
    if (!sectionDiagramWindow) return;
    WindowRef canvas = getDialogItem(sectionDiagramWindow, diagramCanvas);
    if (!canvas) return;
    PixelRect area;
    getClientRect(canvas, &area);
    if (area.right <= 0 || area.bottom <= 0) return;
    if (isImageAllocated(&diagramImage)) {
        PixelRect had;
        getBitmapRect(&had, diagramImage.bitmap);
        // Deleting here makes the test below create a picture of the new size.
        if (had.right - had.left != area.right || had.bottom - had.top != area.bottom) deleteOffscreenImage(&diagramImage);
    }
    if (!isImageAllocated(&diagramImage) && !createOffscreenImage(&diagramImage, canvas, 0, 0, area.right - 1, area.bottom - 1))
        return;
    // The frame bounds of every node of the part, so that the picture keeps its place as the
    // plane moves.
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    // Taken from the whole part and not from the cut; nodes off the plane count with their place
    // in the plane's directions.
    for (const auto& [node, q] : framed)
        for (int m = 0; m < 2; ++m) low[m] = std::min(low[m], q[(size_t)m]), high[m] = std::max(high[m], q[(size_t)m]);
    const int32_t size[2] = {area.right - area.left, area.bottom - area.top};
    double scale[2];
    // Window axis m shows the plane's axis shown[m].
    const DiagramAxes axes = diagramAxes();
    const int shown[2] = {axes.swap ? 1 : 0, axes.swap ? 0 : 1};
    for (int m = 0; m < 2; ++m) {
        const double range = high[shown[m]] - low[shown[m]];
        // The part fills at most 0.8 of the canvas. At 360 by 250 pixels, ranges of 10 and 5 give
        // 28.8 and 40, and the smaller is used so both fit. A direction without extent gets a huge
        // scale and leaves the choice to the other.
        scale[m] = range > 1e-6 ? size[m] / range * 0.8 : 1e29;
    }
    diagramPixelScale = std::min(scale[0], scale[1]) * SectionDiagramSettings.sizeFactor;
    // Puts the middle of the bounds at the middle of the canvas. For bounds 0 to 10 at 28.8 pixels
    // a unit on a width of 360 the origin is 180 - 144 = 36, and the far end falls at 324.
    for (int m = 0; m < 2; ++m)
        diagramOrigin[m] = framed.empty() ? size[m] / 2
                                          : (int32_t)(size[m] / 2 - axes.sign[m] * (low[shown[m]] + high[shown[m]]) * 0.5 *
                                                                        diagramPixelScale);
    // The same product as on the view, so both pictures show the offsets in the same proportion to
    // the part.
    const double valueScale = SectionDiagramSettings.side * diagramDefaultScale * SectionDiagramSettings.scaleFactor *
                              DisplayScaleFactors.sectionStepFactor;
    // The pixels are stored on the points because the fill, the lines, the labels and later the
    // picking use them.
    for (SectionDiagramPoint& point : points) {
        const double tip[2] = {point.position[0] + point.value * point.direction[0] * valueScale,
                               point.position[1] + point.value * point.direction[1] * valueScale};
        const PixelPoint b = diagramPixel(point.position), t = diagramPixel(tip);
        point.base[0] = b.x, point.base[1] = b.y, point.tip[0] = t.x, point.tip[1] = t.y;
    }
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&diagramImage, nullptr, &area, true);
    if (SectionDiagramSettings.fill && area.right > 1 && area.bottom > 1) {
        // The area between the line and the offsets, under the lines.
        BrushRef tint = createSolidBrush(diagramFillColour);
        BrushRef keptBrush = currentFillBrush;
        currentFillBrush = tint;
        for (const SectionDiagramSegment& segment : segments) {
            const SectionDiagramPoint& a = points[(size_t)segment.ends[0]];
            const SectionDiagramPoint& b = points[(size_t)segment.ends[1]];
            // From base to tip along one end and back along the other, so the four corners follow
            // the outline of the strip.
            const double quad[4][2] = {{(double)a.base[0], (double)a.base[1]}, {(double)a.tip[0], (double)a.tip[1]},
                                       {(double)b.tip[0], (double)b.tip[1]}, {(double)b.base[0], (double)b.base[1]}};
            fillFractionalPolygon(quad, 4);
        }
        currentFillBrush = keptBrush;
        selectBrush(keptBrush);
        deleteGdiObject(tint);
    }
    for (const SectionDiagramSegment& segment : segments) {
        const SectionDiagramPoint& a = points[(size_t)segment.ends[0]];
        const SectionDiagramPoint& b = points[(size_t)segment.ends[1]];
        selectForegroundPen();
        moveToPoint(a.base[0], a.base[1]);
        lineToPoint(b.base[0], b.base[1]);
        selectThinBluePen();
        moveToPoint(a.tip[0], a.tip[1]);
        lineToPoint(b.tip[0], b.tip[1]);
        // An open end closes the diagram back to its line.
        for (const SectionDiagramPoint* end : {&a, &b})
            if (end->useCount == 1) {
                moveToPoint(end->base[0], end->base[1]);
                lineToPoint(end->tip[0], end->tip[1]);
            }
    }
    if (SectionDiagramSettings.showValues) {
        setTransparentBackground(true);
        selectDiagramFont();
        for (const SectionDiagramPoint& point : points)
            if (point.labelShown) {
                setTextColor(point.labelSelected ? selectedLabelColour : rgbColor(0, 0, 0));
                drawDiagramValueLabel(point);
            }
    }
    // The earlier drawing context is put back before the finished picture is copied to the window.
    setCurrentDrawingDc(previous);
    presentClipSectionDiagram();
}

// Copies the picture without drawing it anew, which also removes a selection band left on the
// canvas by the last mouse move.
void presentClipSectionDiagram() {
    if (!sectionDiagramWindow || !isImageAllocated(&diagramImage)) return;
    if (WindowRef canvas = getDialogItem(sectionDiagramWindow, diagramCanvas)) copyDcToWindow(diagramImage.dc, canvas);
}
