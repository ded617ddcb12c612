// Sections, iso-surfaces and deformed shapes: start-up, reset and display turns, and the
// iso-surface display of volume models.
// LEAST: faces are painted nearest per pixel here, not by the renderer's subdivision; the
// iso-surfaces are lit only while the contour shading is on.
#include "results/sections_isosurfaces.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/solution_status_window.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/multi_load_view.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/shading_codes.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "model/work_lists.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/progress_panel.h"
#include "platform/program_hooks.h"
#include "platform/window_wrappers.h"
#include "results/clipping_plane.h"
#include "results/contour_dialogs.h"
#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/multi_step_view.h"
#include "results/nearest_face_raster.h"
#include "results/result_items.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/section_mesh.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

uint8_t modelTransmuted = 0;
uint8_t deformedShapeShown = 0, deformedShapeOpened = 0, deformedOverlayOn = 0, deformedRedrawReady = 1;

IsoSurfaceSettingsRecord IsoSurfaceSettings = {1, 5, 10, 11, 11, 0, 0, 1, 5, 0, 0};
// Holds up to 12 values because the loader copies count + 2 boundaries, 12 for the largest choice
// of 10 surfaces. Until the display shifts them down by one, entry 0 is an end of the range;
// afterwards entry i is the level of surface i + 1.
double IsoSurfaceLevels[12] = {};
WindowRef IsoSurfaceStatusWindow = nullptr;
// End positions in the section mesh's face and vertex tables, one pair per surface. Surface i
// begins where surface i - 1 ended: face ends 40, 40, 90 give the first surface faces 0 to 39, the
// second none and the third faces 40 to 89.
IsoSurfaceRangesRecord IsoSurfaceRanges = {};

namespace {
// One record per iso-surface, which its faces link to: a shading code 0 colours it by the
// display's bands, the model code 32760 by the colour-map entry of its style word.
// Set by a build whose surfaces take their own colour (32760) from the colour map's
// entry of their style word instead of the n iso-surface colours.
bool isoColoursFromColourMap = false;
}  // namespace

// Null before a build has made the records and for a number outside them, so the caller has to
// test the result.
SurfaceMesh* isoSurfaceMesh(int16_t i) {
    const SectionMeshTables& t = sectionMeshTables;
    return t.isoSurfaces && i >= 0 && i < t.isoSurfaceCount ? t.isoSurfaces[i] : nullptr;
}

// buildIsoSurfaces clears this choice, so it has to be made after the build and before the
// drawing. It takes effect on surfaces whose record carries the shading code 32760.
void takeIsoSurfaceColoursFromColourMap() { isoColoursFromColourMap = true; }

namespace {

constexpr uint16_t isoSurfaceDialog = 653;
// Indexed by the radio's number less itemCountFirst, so the order must follow the dialog's radios:
// item 13 gives entry 5, ten surfaces.
constexpr int16_t countChoices[6] = {1, 2, 3, 4, 5, 10};
// Same rule, from itemContoursFirst; the radio "Max" stands for 100 contours.
constexpr int16_t contourChoices[5] = {5, 10, 20, 30, 100};
// Rendering radios 19 to 24 and their codes.
constexpr int16_t renderingOfRadio[6] = {1, 2, 4, 3, 11, 0};
// The First and Last pairs must enclose consecutive numbers: they bound the radio groups and turn
// a pressed radio into an index of the choice arrays. itemOpaque and itemContour lie inside the
// rendering group and are handled ahead of its general case.
enum : int16_t {
    itemSetLevel = 3, itemIsoCombo = 4, itemContourCombo = 5, itemCountFirst = 8, itemCountLast = 13,
    itemContoursFirst = 14, itemContoursLast = 18, itemRenderFirst = 19, itemOpaque = 20, itemContour = 21,
    itemRenderLast = 24, itemLowerBox = 25, itemLowerField = 26, itemUpperBox = 27, itemUpperField = 28,
    itemVisibleParts = 29, itemSetContourScale = 30
};

// Item numbers must agree with the enumeration above. The labels and group boxes take 40 to 44,
// which the command handler has no case for. itemStyleGroup marks the first radio of each of the
// three groups.
const DialogItemTemplate isoSurfaceItems[] = {
    {40, itemStaticText, "Iso-surface Item", 8, 9, 60, 10, 0},
    {itemIsoCombo, itemComboBox, "", 70, 7, 150, 120, 0},
    {41, itemStaticText, "Contour Item", 8, 25, 60, 10, 0},
    {itemContourCombo, itemComboBox, "", 70, 23, 150, 120, 0},
    {42, itemGroupBox, "Number of Iso-surfaces", 6, 42, 104, 40, 0},
    {8, itemRadioButton, "1", 12, 54, 28, 10, itemStyleGroup},
    {9, itemRadioButton, "2", 44, 54, 28, 10, 0},
    {10, itemRadioButton, "3", 76, 54, 28, 10, 0},
    {11, itemRadioButton, "4", 12, 66, 28, 10, 0},
    {12, itemRadioButton, "5", 44, 66, 28, 10, 0},
    {13, itemRadioButton, "10", 76, 66, 28, 10, 0},
    {43, itemGroupBox, "Number of Contours", 116, 42, 104, 40, 0},
    {14, itemRadioButton, "5", 122, 54, 28, 10, itemStyleGroup},
    {15, itemRadioButton, "10", 154, 54, 28, 10, 0},
    {16, itemRadioButton, "20", 186, 54, 28, 10, 0},
    {17, itemRadioButton, "30", 122, 66, 28, 10, 0},
    {18, itemRadioButton, "Max", 154, 66, 28, 10, 0},
    {44, itemGroupBox, "Boundary Rendering", 6, 86, 104, 84, 0},
    {19, itemRadioButton, "Wireframe", 12, 98, 90, 10, itemStyleGroup},
    {20, itemRadioButton, "Opaque", 12, 110, 90, 10, 0},
    {21, itemRadioButton, "Contour", 12, 122, 90, 10, 0},
    {22, itemRadioButton, "Transparency", 12, 134, 90, 10, 0},
    {23, itemRadioButton, "Outline", 12, 146, 90, 10, 0},
    {24, itemRadioButton, "None", 12, 158, 90, 10, 0},
    {itemLowerBox, itemCheckBox, "Lower Bound Iso-surface", 116, 98, 96, 10, 0},
    {itemLowerField, itemEdit, "", 190, 110, 24, 12, 0},
    {itemUpperBox, itemCheckBox, "Upper Bound Iso-surface", 116, 126, 96, 10, 0},
    {itemUpperField, itemEdit, "", 190, 138, 24, 12, 0},
    {itemVisibleParts, itemCheckBox, "Range Scale Based On Visible Parts", 6, 176, 150, 10, 0},
    {itemSetLevel, itemPushButton, "Set Iso-surface Level", 6, 192, 100, 14, 0},
    {itemSetContourScale, itemPushButton, "Set Contour Scale", 116, 192, 100, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 116, 212, 46, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 170, 212, 46, 14, 0},
};
// Declared ahead because the template below names it, while its body needs the functions that
// follow.
intptr_t isoSurfaceDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
const DialogTemplate isoSurfaceTemplates[] = {
    {isoSurfaceDialog, "Iso-surface Display", 226, 232, isoSurfaceItems,
     (int32_t)(sizeof isoSurfaceItems / sizeof isoSurfaceItems[0]), isoSurfaceDialogProc},
};
DialogTemplateTable isoSurfaceTemplateTable(isoSurfaceTemplates, 1);

// What Cancel puts back.
struct KeptCopies {
    int16_t count, contourCount, rendering;
    uint8_t visibleParts;
    int16_t colorScheme;
} kept = {5, 10, 11, 0, 0};
// Commands sent while the dialog fills itself are not the user's.
bool filling = false;
// The two item positions confirmed by the last O.K.
int16_t savedIsoItem = 1, savedContourItem = 1;
// The values of the model nodes by node index, and whether the node lies in a displayed volume.
std::vector<double> nodeIsoValues, nodeResultValues;
// Kept apart from the values because a node outside the displayed volumes holds 0.0, which would
// otherwise enter the range as if it were a result.
std::vector<uint8_t> nodeShown;

// The one test shared by the value reading, the cutting and the boundary faces, so that all three
// see the same elements. In a staged model without a current stage, every displayed volume that is
// not an interface passes.
bool volumeTakesPart(const VolumeMesh* volume) {
    if (!volume || volume->kindCode == interfaceVolumeCode || !isVolumeMeshDisplayed(volume)) return false;
    const Stage* stage = analysisSettings.staged ? stageTables.currentStage : nullptr;
    return !stage || stageHoldsVolumeMesh(stage, volume);
}

// Callers renumber just before they use Node::index as a position in the value vectors, so that
// nothing rests on numbers left by earlier work. Empty table slots are passed over and keep their
// number, so numbers may have gaps.
void numberModelNodes() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]) modelTables.nodeTable[i]->index = i;
}

// The current contour item's values of the elements of the displayed volumes, each
// element's corner values given to its nodes (the last element's where they differ).
bool takeItemIntoNodes(int16_t item, std::vector<double>& into, bool markShown) {
    // The item stays current on return, on failure too; both callers keep the old one and put it
    // back. The prepared mark is cleared because the item has just changed.
    ContourSettings.currentItem = item;
    valuesPrepared = 0;
    if (!prepareContourValues()) return false;
    numberModelNodes();
    // Every node starts at zero, so nodes outside the displayed volumes have a defined value when
    // the section data is filled. The vector can only be sized and indexed after the numbering.
    into.assign((size_t)modelTables.nodeCount, 0.0);
    // Set by the iso-surface item alone; the colouring item's load leaves the marks as they are.
    if (markShown) nodeShown.assign((size_t)modelTables.nodeCount, 0);
    // One read for all: the reader lays out the whole element table each time.
    std::vector<const Element*> elements;
    // One slot per element node, element after element: two 4-node elements take 8 slots and the
    // second begins at slot 4. The loop that hands the values out must walk the elements in this
    // same order.
    size_t slots = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volumeTakesPart(volume)) continue;
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (const Element* element = volume->elements[e]) {
                elements.push_back(element);
                slots += (size_t)element->nodeCount;
            }
    }
    std::vector<double> values(slots, 0.0);
    if (!elements.empty()) readElementContourValues(elements.data(), (int32_t)elements.size(), values.data());
    size_t slot = 0;
    for (const Element* element : elements)
        for (int32_t k = 0; k < element->nodeCount; ++k, ++slot) {
            int32_t at = element->nodes[k]->index;
            // Skipping a node still advances slot, because the loop head does that, and the values
            // after it stay matched to their nodes.
            if (at < 0 || at >= modelTables.nodeCount) continue;
            into[(size_t)at] = values[slot];
            if (markShown) nodeShown[(size_t)at] = 1;
        }
    // True as well when no volume takes part; the values are then all zero and no node is marked
    // as shown.
    return true;
}

// The iso-surface item's range over the displayed volumes, kept for the level editor.
double isoValueLow = 0.0, isoValueHigh = 0.0;

// The numbers are written even where their field is hidden, so that a field shown later already
// holds the current setting.
void setBoundFields(WindowRef dialog) {
    const IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    setDialogItemInt(dialog, itemLowerField, s.lowerNumber);
    setDialogItemInt(dialog, itemUpperField, s.upperNumber);
    setCheckBox(dialog, itemLowerBox, s.lowerOn);
    setCheckBox(dialog, itemUpperBox, s.upperOn);
    if (s.lowerOn) showDialogItem(dialog, itemLowerField);
    else hideDialogItem(dialog, itemLowerField);
    if (s.upperOn) showDialogItem(dialog, itemUpperField);
    else hideDialogItem(dialog, itemUpperField);
}

// The inverse of renderingOfRadio: code 3 is entry 3 and gives item 22, Transparency. A code
// outside the table falls back to item 23, Outline.
int16_t radioOfRendering(int16_t rendering) {
    for (int16_t i = 0; i < 6; ++i)
        if (renderingOfRadio[i] == rendering) return (int16_t)(itemRenderFirst + i);
    return itemRenderFirst + 4;
}

void checkRendering(WindowRef dialog) {
    checkRadioButton(dialog, itemRenderFirst, itemRenderLast, radioOfRendering(IsoSurfaceSettings.rendering));
}

void enableOpaqueShadingRange(WindowRef dialog) {
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    // With one bound already on, the user's choice of a single bound stands.
    if (s.lowerOn || s.upperOn) return;
    s.lowerOn = s.upperOn = 1;
    setBoundFields(dialog);
}

void disableOpaqueShadingRange(WindowRef dialog) {
    IsoSurfaceSettings.lowerOn = IsoSurfaceSettings.upperOn = 0;
    setBoundFields(dialog);
}

// A bound has a meaning only where the boundary is drawn solid, so switching one on moves any
// other rendering to opaque (2). Opaque and contour (4) stay as they are.
void forceOpaqueBoundary(WindowRef dialog) {
    int16_t& r = IsoSurfaceSettings.rendering;
    if (r == 2 || r == 4) return;
    r = 2;
    checkRendering(dialog);
}

// Goes back to the last rendering chosen that was neither opaque nor contour, once no bound is
// left on.
void restoreFallbackBoundary(WindowRef dialog) {
    IsoSurfaceSettings.rendering = IsoSurfaceSettings.fallbackRendering;
    checkRendering(dialog);
}

void initIsoSurfaceDialog(WindowRef dialog) {
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    if (s.rendering == 2 || s.rendering == 4) {
        // Opaque and contour cannot serve as their own fallback, since leaving the bounds has to
        // lead away from them; the wire frame (1) stands in. The other renderings have no bounds,
        // so both are switched off below.
        s.fallbackRendering = 1;
    } else {
        s.fallbackRendering = s.rendering;
        s.lowerOn = s.upperOn = 0;
    }
    for (int16_t i = 0; i < 6; ++i)
        if (countChoices[i] == s.count) checkRadioButton(dialog, itemCountFirst, itemCountLast, itemCountFirst + i);
    for (int16_t i = 0; i < 5; ++i)
        if (contourChoices[i] == s.contourCount)
            checkRadioButton(dialog, itemContoursFirst, itemContoursLast, itemContoursFirst + i);
    // Position 1 of the colouring combo is "None". Without a colouring item there is no contour
    // scale to set and no contour boundary to draw, so that rendering becomes opaque.
    if (s.contourItem <= 1) {
        disableDialogItem(dialog, itemSetContourScale);
        disableDialogItem(dialog, itemContour);
        if (s.rendering == 4) s.rendering = 2;
    }
    checkRendering(dialog);
    // Each opening starts with the full range, 1 to the number of surfaces, whatever numbers were
    // typed before.
    s.lowerNumber = 1;
    s.upperNumber = s.count;
    setBoundFields(dialog);
    setCheckBox(dialog, itemVisibleParts, ContourSettings.rangeOnVisibleParts);
    // Taken after the adjustments above, so these adjusted settings are what
    // restoreIsoSurfaceSettings puts back.
    kept = {s.count, s.contourCount, s.rendering, ContourSettings.rangeOnVisibleParts, ContourSettings.colorScheme};
}

// Fills both combos from the catalogue, whose items count from 1. The colouring combo has "None"
// in front, so its position is one above the item's number: item 3 is position 4, and
// loadIsoSurfaceContourValues takes the one off again.
void fillIsoSurfaceItemCombos(WindowRef dialog) {
    WindowRef iso = getDialogItem(dialog, itemIsoCombo), colour = getDialogItem(dialog, itemContourCombo);
    clearControlStrings(iso);
    clearControlStrings(colour);
    if (!fillContourItemCatalogue()) return;
    renamePlateResultItems();
    const int16_t count = resultItemCatalogue.resultItemCount;
    int16_t& item = ContourSettings.isoSurfaceItem;
    // Starts from the item confirmed by the last O.K., which drops a choice made before a Cancel.
    // The catalogue may have become shorter since then; a position past its end becomes 1.
    item = savedIsoItem;
    if (item < 1 || item > count) item = 1;
    addControlString(colour, "None");
    for (int16_t i = 1; i <= count; ++i) {
        addControlString(iso, resultItemCatalogue.items[i].name);
        addControlString(colour, resultItemCatalogue.items[i].name);
    }
    setControlSelection(iso, item - 1);
    int16_t& c = IsoSurfaceSettings.contourItem;
    c = savedContourItem;
    // One more position than the catalogue has items, because "None" counts too.
    if (c < 1 || c > count + 1) c = 1;
    setControlSelection(colour, c - 1);
}

// The command word carries the control's number in its low 16 bits and the notification in the
// next 16. The handler's answer 0 keeps the dialog open; 1 for O.K. and -1 for Cancel close it and
// become its result. Setting up the controls runs under the filling mark.
intptr_t isoSurfaceDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        filling = true;
        initIsoSurfaceDialog(dialog);
        fillIsoSurfaceItemCombos(dialog);
        filling = false;
        return 1;
    }
    if (message != msgCommand || filling) return 0;
    int32_t result = handleIsoSurfaceDialogCommand(dialog, (int16_t)(word & 0xffff), (int16_t)((word >> 16) & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

// Jacobi averaging needs each face's three links; faces are gathered per vertex.
constexpr int32_t ringRoom = 20;

// Gives both directions of an edge the same key, which is how two faces running along it in
// opposite ways find each other. The spelled-out return type copies the pointers; std::minmax
// itself returns references to the parameters, which end with the call.
std::pair<const Node*, const Node*> edgeKey(const Node* a, const Node* b) { return std::minmax(a, b); }

// Does not check f, which has to be from 0 to faceCount - 1.
RenderFace* sectionFace(int32_t f) { return static_cast<RenderFace*>(sectionMeshTables.faces[f]); }

// The view normal of a face or vertex normal (non-perspective: the orientation turns it),
// turned toward the viewer.
void turnIntoView(const double* normal, double* view) {
    // The two arrays must be different ones, since view is written while normal is still being
    // read. Row k of the orientation is where model axis k goes: a normal of (0, 0, 1) comes out
    // as row 2.
    for (int j = 0; j < 3; ++j) {
        view[j] = 0.0;
        for (int k = 0; k < 3; ++k) view[j] += normal[k] * ViewState.orientation[k][j];
    }
    turnNormalTowardsViewer(view);
}

// Cross product of two edges in model coordinates, so its direction follows the order of the
// vertices. Corners (0,0,0), (2,0,0), (0,2,0) give (0,0,4) and then (0,0,1). A triangle without
// area gives a zero vector instead of a division by zero.
void unitFaceNormal(const RenderFace* face, double* n) {
    const double* a = face->vertices[0]->coordinates;
    const double* b = face->vertices[1]->coordinates;
    const double* c = face->vertices[2]->coordinates;
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = u[1] * w[2] - u[2] * w[1], n[1] = u[2] * w[0] - u[0] * w[2], n[2] = u[0] * w[1] - u[1] * w[0];
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) n[k] = length > 0 ? n[k] / length : 0.0;
}

// The shade level of a view normal or of a light intensity, as the renderer's
// "Interpolation of Vertex Values" asks.
double shadeLevelOf(const double* viewNormal, double intensity) {
    if (interpolateBySurfaceNormal == 1) return computeShadeLevelAt(viewNormal);
    // The intensity travels in the first of three components because computeShadeLevelAt takes an
    // array of three in both modes.
    const double in[3] = {intensity, 0.0, 0.0};
    return computeShadeLevelAt(in);
}

// The exterior faces of the displayed volumes: element faces (a quadrilateral's two
// triangles together) that one element alone has, the values of their nodes on them.
struct ModelBoundaryFaces {
    // The list points into the records, so the records must not grow or move while the list is in
    // use.
    std::vector<RenderFace> records;
    std::vector<RenderFace*> list;
};

// The face triangles of every element of the volumes taking part, one element at a time.
template <class Visit>
void forEachTakingPartElement(Visit visit) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volumeTakesPart(volume)) continue;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* element = volume->elements[e];
            if (!element) continue;
            // Twelve is the most that the triangulation gives for one element. The array is reused
            // from element to element, so a visitor must copy what it wants to keep.
            EdgeFlaggedTriangle triangles[12];
            int16_t count = 0;
            triangulateElementFacesWithEdgeFlags(element, triangles, &count);
            visit(triangles, count);
        }
    }
}

// Finds the outside by counting: a face met once belongs to the boundary, one met twice lies
// between two elements. The neighbours in hidden volumes are not visited, so a face against a
// hidden volume counts as outside and is drawn.
void collectModelBoundaryFaces(ModelBoundaryFaces& out) {
    struct Side {
        int32_t uses;
        std::array<Node*, 3> triangles[2];
        int16_t triangleCount;
    };
    // Keyed by the face's sorted nodes. For a quadrilateral that is all four, so two neighbours
    // that split it along different diagonals still match: 1-2-3 with 1-3-4 and 1-2-4 with 2-3-4
    // both give 1, 2, 3, 4.
    std::map<std::vector<const Node*>, size_t> byNodes;
    std::vector<Side> sides;
    forEachTakingPartElement([&](const EdgeFlaggedTriangle* triangles, int16_t count) {
        for (int16_t t = 0; t < count; ++t) {
            const EdgeFlaggedTriangle& a = triangles[t];
            Side side{1, {{a.nodes[0], a.nodes[1], a.nodes[2]}, {}}, 1};
            std::vector<const Node*> key(a.nodes, a.nodes + 3);
            // A cleared edge flag marks a diagonal, so this triangle is half of a quadrilateral
            // and its other half is expected next in the array.
            const bool diagonal = !a.edgeFlags[0] || !a.edgeFlags[1] || !a.edgeFlags[2];
            if (diagonal && t + 1 < count) {
                const EdgeFlaggedTriangle& b = triangles[t + 1];
                for (const Node* n : b.nodes)
                    if (std::find(key.begin(), key.end(), n) == key.end()) key.push_back(n);
                // Two halves share the diagonal's two nodes, which leaves exactly one new node.
                // Any other count means that the next triangle is no partner; the key goes back to
                // three nodes and that triangle gets its own turn.
                if (key.size() == 4) {
                    side.triangles[1] = {b.nodes[0], b.nodes[1], b.nodes[2]};
                    side.triangleCount = 2;
                    ++t;
                } else {
                    key.resize(3);
                }
            }
            // Neighbours list the nodes of a shared face from different starts and in different
            // directions; sorting removes both differences.
            std::sort(key.begin(), key.end());
            auto found = byNodes.find(key);
            if (found != byNodes.end()) {
                // The first element's triangles are kept and the repeat is merely counted, since a
                // face used more than once is dropped below.
                ++sides[found->second].uses;
                continue;
            }
            byNodes.emplace(key, sides.size());
            sides.push_back(side);
        }
    });
    out.records.clear();
    for (const Side& side : sides) {
        if (side.uses != 1) continue;
        for (int16_t t = 0; t < side.triangleCount; ++t) {
            RenderFace face{};
            for (int k = 0; k < 3; ++k) {
                Node* n = side.triangles[t][(size_t)k];
                face.vertices[k] = n;
                // The conversion turns a negative index into a very large one, so the tests below
                // catch it together with indices past the end. Such a node, or one met when no
                // colouring item is loaded, gets the value 0.
                const size_t at = (size_t)n->index;
                face.secondVertexValues[k] = at < nodeIsoValues.size() ? nodeIsoValues[at] : 0.0;
                face.vertexValues[k] = at < nodeResultValues.size() ? nodeResultValues[at] : 0.0;
            }
            out.records.push_back(face);
        }
    }
    // Built after the last record is in place: a growing vector may move its records and leave
    // earlier pointers dangling.
    out.list.clear();
    for (RenderFace& face : out.records) out.list.push_back(&face);
}

// Adapts the pixel filter to the callback form the raster takes. The untyped pointer must be a
// RenderFace, which is what the painter passes along with it.
bool passesFilterAt(const void* face, const double weights[3]) {
    return passesPixelFilter(static_cast<const RenderFace*>(face), weights);
}

// The faces of the merged list (model faces first, modelCount of them, then the iso
// faces) painted for the boundary rendering: the iso faces lit in their colours, the
// model faces of the opaque and contour renderings solid where the pixel filter lets
// them be, those of the transparency rendering blended over what lies behind them.
void paintIsoSurfaceScene(int16_t rendering, RenderFace** faces, int32_t modelCount, int32_t count) {
    const IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    const bool coloured = s.contourItem > 1;
    // With a colouring item the colours follow the contour bands; without one there is a colour
    // for each iso-surface.
    const int16_t bands = coloured ? ContourSettings.bandCount : s.count;
    // Room for at least one colour, so that data and indexing have something to refer to when the
    // number of bands is zero.
    std::vector<std::array<uint8_t, 3>> colours((size_t)std::max<int16_t>(bands, 1));
    for (int16_t k = 0; k < bands; ++k) contourBandColour(k, bands, colours[(size_t)k].data());
    // A surface in its own colour (style word k + 1) takes colour k of the n surfaces.
    std::vector<std::array<uint8_t, 3>> ownColours((size_t)std::max<int16_t>(s.count, 1));
    for (int16_t k = 0; k < s.count; ++k) contourBandColour(k, s.count, ownColours[(size_t)k].data());
    NearestFaceRaster raster;
    if (!raster.open()) return;
    RasterPicture picture;
    picture.open();
    const bool lit = isLightShadingOn();

    // The iso faces' vertex data: smoothed normals in view space and their light.
    std::vector<AuxiliaryVertex> vertexData((size_t)sectionMeshTables.nodeCount, AuxiliaryVertex{});
    // Adds up the unit normals of the faces around each vertex, so a small triangle counts as much
    // as a large one. This relies on orientSectionFacesConsistently: neighbours wound in opposite
    // ways would cancel each other. The vertex index must be its position in the section table,
    // which redrawIsoSurfaceView sets.
    for (int32_t f = modelCount; f < count; ++f) {
        double n[3];
        unitFaceNormal(faces[f], n);
        for (const Node* v : faces[f]->vertices)
            for (int k = 0; k < 3; ++k) vertexData[(size_t)v->index].normal[k] += n[k];
    }
    std::vector<AuxiliaryVertex*> records;
    for (AuxiliaryVertex& record : vertexData) {
        double* n = record.normal;
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k) n[k] = length > 0 ? n[k] / length : 0.0;
        // Turned toward the viewer after the averaging. Turning single faces first could give
        // neighbours near the silhouette opposite directions and spoil their mean.
        turnIntoView(n, record.viewNormal);
        records.push_back(&record);
    }
    computeVertexLightIntensities(records.data(), (int32_t)records.size());
    // Model faces are lit flat, each by its own normal. The view normal is needed with the
    // lighting off too, since the transparency rendering takes its blending from it.
    for (int32_t f = 0; f < modelCount; ++f) {
        unitFaceNormal(faces[f], faces[f]->normal);
        turnIntoView(faces[f]->normal, faces[f]->viewNormal);
        faces[f]->intensity = computeNormalIntensity(faces[f]->viewNormal);
    }

    auto modelColour = [&](const RenderFace* face, const double* w, uint8_t* rgb) {
        const double level = lit ? shadeLevelOf(face->viewNormal, face->intensity) : fixedShadeLevel();
        if (rendering == 4) {
            // The weights place the pixel within the triangle, so bands change inside a face
            // instead of at its edges. Weights 0.5, 0.25, 0.25 on values 4, 8, 0 give 2 + 2 + 0 =
            // 4.
            const double v = w[0] * face->vertexValues[0] + w[1] * face->vertexValues[1] + w[2] * face->vertexValues[2];
            // A value outside the scale takes the colour of the nearest end band.
            const int16_t band = std::clamp<int16_t>(contourBandOfValue(v, ContourLevels.levels, bands), 0,
                                                     (int16_t)(bands - 1));
            // Unshaded bands are the scale's own colours.
            if (lit) shadeRgbColour(colours[(size_t)band].data(), lightFactorOfShade(level), rgb);
            else std::copy(colours[(size_t)band].begin(), colours[(size_t)band].end(), rgb);
            return;
        }
        uint8_t four[4];
        modelFaceColour(face, level, four);
        std::copy(four, four + 3, rgb);
    };
    // Follows the iso faces, which lie in the list surface by surface. With face ends 100, 100,
    // 250, iso face 100 moves it from 0 straight to 2, past the empty second surface. It never
    // passes the last surface.
    int16_t surface = 0;
    std::vector<NearerPixel> pixels;
    for (int32_t f = 0; f < count; ++f) {
        const bool iso = f >= modelCount;
        // The transparent boundary is left for the pass at the end, because blending needs the
        // iso-surfaces already in the picture.
        if (!iso && rendering != 2 && rendering != 4) continue;
        const RenderFace* face = faces[f];
        const double *a = face->vertices[0]->screenCoordinates, *b = face->vertices[1]->screenCoordinates,
                     *c = face->vertices[2]->screenCoordinates;
        // Iso faces are taken whole; the filter applies to model faces, with the face itself
        // handed over so that its nodal values can be weighted at the pixel.
        if (iso) raster.takeNearerPixels(a, b, c, &pixels);
        else raster.takeNearerPixels(a, b, c, &pixels, passesFilterAt, face);
        if (iso)
            while (surface < IsoSurfaceRanges.count - 1 && f - modelCount >= IsoSurfaceRanges.faceEnd[surface]) ++surface;
        for (const NearerPixel& px : pixels) {
            const double* w = px.weights;
            uint8_t rgb[4];   // the lit colour's bytes and its zero
            if (!iso) {
                modelColour(face, w, rgb);
                picture.set(px.x, px.y, rgb);
                continue;
            }
            // The surface record says how: its own colour, or the colouring item's
            // bands lit (32763) or at full brightness (32762).
            // Faces of a build that set no shading keep the plain rule: the n colours, or
            // the colouring item's band of the value.
            const SurfaceMesh* own = face->surface;
            int16_t code = own ? own->shadingCode : 0;
            // True only where the face has a surface record, since the code is 0 without one. The
            // branches below therefore read own without a further test whenever recorded is set.
            const bool recorded = code == shadingModelColour || code == shadingResultFull || code == shadingResultNeverClipped;
            if (!recorded) code = coloured ? shadingResultNeverClipped : shadingModelColour;
            const uint8_t* plain;
            if (code == shadingModelColour) {
                // Style words count from 1, colours from 0: word 3 takes colour 2. Without a
                // usable style word the surface's place in the list decides.
                const int16_t k = recorded && own->styleWord > 0 ? (int16_t)(own->styleWord - 1) : surface;
                plain = recorded && isoColoursFromColourMap
                            ? ColorTable[std::clamp<int32_t>(own->styleWord, 0, colorTableSize - 1)]
                            : ownColours[(size_t)std::clamp<int16_t>(k, 0, (int16_t)(s.count - 1))].data();
            } else {
                // A recorded surface has vertex levels that setIsoSurfaceShading already turned
                // into positions on the colour scale, so the whole part is the band: 2, 3, 3 with
                // weights 0.5, 0.25, 0.25 give 2.5, band 2. Otherwise these are plain result
                // values and have to be looked up among the levels.
                const double* at = recorded ? face->vertexLevels : face->vertexValues;
                const double v = w[0] * at[0] + w[1] * at[1] + w[2] * at[2];
                const int16_t band = recorded ? (int16_t)v : contourBandOfValue(v, ContourLevels.levels, bands);
                plain = colours[(size_t)std::clamp<int16_t>(band, 0, (int16_t)(bands - 1))].data();
            }
            if (!lit || code == shadingResultFull) {
                picture.set(px.x, px.y, plain);
                continue;
            }
            // Both the normal and the intensity are interpolated between the vertices, which hides
            // the edges between triangles; shadeLevelOf then uses the one that the renderer's
            // setting asks for.
            double normal[3] = {0, 0, 0}, intensity = 0.0;
            for (int j = 0; j < 3; ++j) {
                const AuxiliaryVertex& record = vertexData[(size_t)face->vertices[j]->index];
                intensity += w[j] * record.intensity;
                for (int k = 0; k < 3; ++k) normal[k] += w[j] * record.viewNormal[k];
            }
            shadeRgbColour(plain, lightFactorOfShade(shadeLevelOf(normal, intensity)), rgb);
            picture.set(px.x, px.y, rgb);
        }
    }
    if (rendering != 3) return;
    // Farthest first, so that each nearer layer lies over the ones behind it; layers
    // behind an iso-surface are hidden by it.
    std::vector<RenderFace*> layers(faces, faces + modelCount);
    // The sum of the three depths sorts just as their mean would. Ascending order puts the
    // farthest first, so a larger screen depth is nearer to the viewer.
    auto depthOf = [](const RenderFace* face) {
        return face->vertices[0]->screenCoordinates[2] + face->vertices[1]->screenCoordinates[2] +
               face->vertices[2]->screenCoordinates[2];
    };
    // A stable sort keeps faces of equal depth in list order, so the same view blends them the
    // same way each time.
    std::stable_sort(layers.begin(), layers.end(),
                     [&](const RenderFace* p, const RenderFace* q) { return depthOf(p) < depthOf(q); });
    for (const RenderFace* face : layers) {
        raster.takeNearerPixels(face->vertices[0]->screenCoordinates, face->vertices[1]->screenCoordinates,
                                face->vertices[2]->screenCoordinates, &pixels);
        const double t = transparencyFromFacing(face->viewNormal[2]);
        for (const NearerPixel& px : pixels) {
            uint8_t rgb[4];   // the lit colour's bytes and its zero
            modelColour(face, px.weights, rgb);
            // Where nothing has been painted yet the face's colour stays unblended. Otherwise t is
            // the share of what lies behind: t = 0.75 with 200 over 40 gives 50 + 30 = 80.
            // Rounding and clamping keep the result within a byte.
            if (const std::array<uint8_t, 3>* behind = picture.at(px.x, px.y))
                for (int k = 0; k < 3; ++k)
                    rgb[k] = (uint8_t)std::clamp<long>(std::lround((1.0 - t) * rgb[k] + t * (*behind)[(size_t)k]), 0, 255);
            picture.set(px.x, px.y, rgb);
        }
    }
}

}  // namespace

void initIsoSurfaceSettings() { resetIsoSurfaceDisplay(); }
void initClippingPlane() {}
void resetClippingPlaneState() { resetClipPlaneSettings(); }
// Sets back the number of surfaces, the rendering with its fallback and the scale options. The
// chosen items and the stored levels are not touched.
void resetIsoSurfaceDisplay() {
    IsoSurfaceSettings.count = 5;
    IsoSurfaceSettings.rendering = IsoSurfaceSettings.fallbackRendering = 11;
    resetIsoSurfaceScaleOptions();
}
void resetDeformedShape() { resetDeformedShapeSettings(); }

// Answers 1 for a valid O.K., -1 for Cancel and 0 for everything else, which leaves the dialog
// open. Changes go straight into the settings; Cancel relies on the copies taken when the dialog
// opened.
int32_t handleIsoSurfaceDialogCommand(WindowRef dialog, int16_t control, int16_t notification) {
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    switch (control) {
    case itemOk:
        // Only bounds that are switched on are tested. With 5 surfaces, lower 4 with upper 2 is
        // refused and lower 2 with upper 4 accepted; answering 0 leaves the dialog open for a
        // correction.
        if ((s.lowerOn && s.lowerNumber <= 0) || (s.upperOn && s.upperNumber > s.count) ||
            (s.lowerOn && s.upperOn && s.upperNumber < s.lowerNumber)) {
            showNotice("Invalid setting of opaque shading range!");
            return 0;
        }
        // The combo positions are remembered here and nowhere else, so that the next opening
        // starts from the last confirmed pair.
        savedIsoItem = ContourSettings.isoSurfaceItem;
        savedContourItem = s.contourItem;
        return 1;
    case itemCancel: return -1;
    case itemIsoCombo:
        if (notification == notifySelectionChange) {
            // Rows count from 0 and catalogue items from 1. The values in memory belong to the
            // item before, so their loaded mark goes.
            ContourSettings.isoSurfaceItem = (int16_t)(getControlSelection(getDialogItem(dialog, itemIsoCombo)) + 1);
            s.isoValuesLoaded = 0;
        }
        return 0;
    case itemContourCombo:
        if (notification != notifySelectionChange) return 0;
        s.contourItem = (int16_t)(getControlSelection(getDialogItem(dialog, itemContourCombo)) + 1);
        if (s.contourItem <= 1) {
            disableDialogItem(dialog, itemSetContourScale);
            disableDialogItem(dialog, itemContour);
            // The contour boundary has nothing to show without a colouring item, so it becomes
            // opaque; its radio was disabled just above.
            if (s.rendering == 4) {
                s.rendering = 2;
                checkRendering(dialog);
                enableOpaqueShadingRange(dialog);
            }
        } else {
            enableDialogItem(dialog, itemSetContourScale);
            enableDialogItem(dialog, itemContour);
        }
        s.contourValuesLoaded = 0;
        return 0;
    case itemLowerBox: case itemUpperBox: {
        // The setting is the master: it is flipped here and setBoundFields then writes it back to
        // the box, without asking the control for its state.
        uint8_t& flag = control == itemLowerBox ? s.lowerOn : s.upperOn;
        flag = !flag;
        if (flag) forceOpaqueBoundary(dialog);
        else if (!s.lowerOn && !s.upperOn) restoreFallbackBoundary(dialog);
        setBoundFields(dialog);
        return 0;
    }
    case itemLowerField: case itemUpperField: {
        int32_t value = 0;
        // Text that gives no number leaves the last one in force. The range is left to O.K.,
        // because a number being typed passes through values that would not pass.
        if (!filling && getDialogItemInt(dialog, control, &value))
            (control == itemLowerField ? s.lowerNumber : s.upperNumber) = (int16_t)value;
        return 0;
    }
    case itemVisibleParts:
        ContourSettings.rangeOnVisibleParts = !ContourSettings.rangeOnVisibleParts;
        setCheckBox(dialog, itemVisibleParts, ContourSettings.rangeOnVisibleParts);
        return 0;
    case itemSetLevel:
        // Values already loaded are reused only on one scale over all steps, which preserves
        // levels edited before. Otherwise the load runs again and computes fresh levels for the
        // editor to start from.
        if ((s.isoValuesLoaded && MultiStepOptions.consistentScale) || loadIsoSurfaceItemValues(true)) {
            // Out of sight while the levels are edited, so that it does not hide the picture.
            parkWindowOffscreen(dialog);
            // The number passed is that of intervals: 5 surfaces need 6 intervals and so 7
            // boundaries, of which entries 1 to 5 are the surfaces.
            editIsoSurfaceLevels(IsoSurfaceLevels, (int16_t)(s.count + 1), isoValueLow, isoValueHigh);
            unparkWindow(dialog);
            s.isoValuesLoaded = 1;
        }
        return 0;
    case itemSetContourScale:
        // With "None" chosen the load answers false and the scale editor does not open.
        if ((s.contourValuesLoaded && MultiStepOptions.consistentScale) || loadIsoSurfaceContourValues(true)) {
            parkWindowOffscreen(dialog);
            editContourScale();
            unparkWindow(dialog);
            s.contourValuesLoaded = 1;
        }
        return 0;
    default: break;
    }
    if (control >= itemCountFirst && control <= itemCountLast) {
        // The levels depend on the number of surfaces, so a new number resets the bounds to the
        // full range and makes the loaded levels invalid.
        s.count = countChoices[control - itemCountFirst];
        s.lowerNumber = 1;
        s.upperNumber = s.count;
        // Writing the number fields sends commands back to this dialog; the mark keeps them from
        // being taken for the user's typing.
        filling = true;
        setBoundFields(dialog);
        filling = false;
        checkRadioButton(dialog, itemCountFirst, itemCountLast, control);
        s.isoValuesLoaded = 0;
    } else if (control >= itemContoursFirst && control <= itemContoursLast) {
        s.contourCount = contourChoices[control - itemContoursFirst];
        checkRadioButton(dialog, itemContoursFirst, itemContoursLast, control);
        s.contourValuesLoaded = 0;
    } else if (control == itemOpaque || control == itemContour) {
        // Handled apart from the other renderings because these two turn the bounds on and leave
        // fallbackRendering alone, which is what unchecking both bounds returns to.
        int16_t wanted = control == itemOpaque ? 2 : 4;
        if (s.rendering != wanted) {
            s.rendering = wanted;
            checkRendering(dialog);
            enableOpaqueShadingRange(dialog);
        }
    } else if (control >= itemRenderFirst && control <= itemRenderLast) {
        // A rendering without bounds becomes its own fallback and switches both bounds off.
        s.rendering = s.fallbackRendering = renderingOfRadio[control - itemRenderFirst];
        checkRendering(dialog);
        disableOpaqueShadingRange(dialog);
    }
    return 0;
}

bool openIsoSurfaceDialog() {
    if (runModalDialog(isoSurfaceDialog, currentViewWindow, isoSurfaceDialogProc) != 1) return false;
    // Without a colouring item there is one band per surface; with one, the chosen number of
    // contours.
    ContourSettings.bandCount = IsoSurfaceSettings.contourItem <= 1 ? IsoSurfaceSettings.count
                                                                     : IsoSurfaceSettings.contourCount;
    return true;
}

void restoreIsoSurfaceSettings() {
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    s.count = kept.count;
    s.contourCount = kept.contourCount;
    s.rendering = kept.rendering;
    ContourSettings.rangeOnVisibleParts = kept.visibleParts;
    ContourSettings.colorScheme = kept.colorScheme;
}

void runIsoSurfaceCommand() {
    if (!isSolutionAvailable()) return;
    // Cleared before and after the command, so values read for another step or solution are not
    // reused. In between, the dialog's editors set the marks, and showIsoSurfaces then keeps the
    // levels the user edited.
    IsoSurfaceSettings.isoValuesLoaded = IsoSurfaceSettings.contourValuesLoaded = 0;
    if (openIsoSurfaceDialog()) {
        if (analysisSettings.modelClass != modelVolume) reportCommandNotAvailable("The iso-surface of a planar model");
        else showIsoSurfaces();
    } else {
        restoreIsoSurfaceSettings();
    }
    IsoSurfaceSettings.isoValuesLoaded = IsoSurfaceSettings.contourValuesLoaded = 0;
}

// Reads the iso-surface item into nodeIsoValues and, when asked, computes its range and levels.
// Without the range the levels stay exactly as they are, which refreshIsoSurfaceView needs for one
// scale over all steps.
bool loadIsoSurfaceItemValues(bool withRange) {
    const int16_t keptItem = ContourSettings.currentItem;
    bool loaded = takeItemIntoNodes(ContourSettings.isoSurfaceItem, nodeIsoValues, true);
    // Put back before the result is tested, so a failed load does not leave the display on another
    // item.
    ContourSettings.currentItem = keptItem;
    if (!loaded) return false;
    if (withRange) {
        double low = 1e29, high = -1e29;
        for (size_t i = 0; i < nodeIsoValues.size(); ++i)
            if (nodeShown[i]) low = std::min(low, nodeIsoValues[i]), high = std::max(high, nodeIsoValues[i]);
        // On one scale over all steps the range is that of every step, as the item's
        // preparation found it.
        if (MultiStepOptions.consistentScale && currentStepBrowseKind() != browseNothing && !isLinearLoadCombinationMode())
            low = ContourLevels.valueMin, high = ContourLevels.valueMax;
        isoValueLow = low, isoValueHigh = high;
        // The levels are worked out with the iso-surfaces' own scale options, swapped in for this
        // one call. The scale of the contour display is kept and put back, so that it is not
        // replaced by the iso-surface item's.
        const ContourLevelsRecord keptLevels = ContourLevels;
        double levels[contourLevelRoom];
        swapIsoSurfaceScaleOptions(true);
        // One interval more than there are surfaces, so that the inner boundaries become the
        // levels and the two ends are left out. The copy below therefore takes count + 2 values.
        computeContourLevels(high, low, levels, (int16_t)(IsoSurfaceSettings.count + 1));
        swapIsoSurfaceScaleOptions(false);
        ContourLevels = keptLevels;
        std::copy(levels, levels + IsoSurfaceSettings.count + 2, IsoSurfaceLevels);
    }
    return true;
}

// False both for "None" and for a failed load. With "None" nodeResultValues is not touched, so a
// caller that must not show the previous item's values clears it first.
bool loadIsoSurfaceContourValues(bool withRange) {
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    if (s.contourItem <= 1) {
        secondCaptionText[0] = 0;
        return false;
    }
    const int16_t keptItem = ContourSettings.currentItem;
    const int16_t keptBands = ContourSettings.bandCount;
    // Set before the values are prepared, so that the preparation works with the iso-surfaces'
    // number of contours. It stays in force after a load with range and is put back otherwise.
    ContourSettings.bandCount = s.contourCount;
    bool loaded = takeItemIntoNodes((int16_t)(s.contourItem - 1), nodeResultValues, false);
    ContourSettings.currentItem = keptItem;
    if (!withRange) ContourSettings.bandCount = keptBands;
    if (loaded) std::snprintf(secondCaptionText, sizeof secondCaptionText, "%s", contourItemName);
    return loaded;
}

// Needs an empty section mesh, the surface records and the nodes' section values, all prepared by
// buildIsoSurfaces. Surfaces are cut one after another so that the faces and vertices of each form
// one stretch of the tables.
void cutVolumesAtIsoLevels() {
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    numberModelNodes();
    sectionMeshTables.firstVertexMark = 0;
    // With a solid boundary only the surfaces that close the solid range are cut; with neither
    // bound on, none is. Bound numbers count from 1, hence the comparison with i + 1.
    const bool boundsOnly = s.rendering == 2 || s.rendering == 4;
    IsoSurfaceRanges.count = s.count;
    showSolutionProgress("Assigning iso-surfaces.", -1, -1);
    setProgressRange(s.count * modelTables.volumeMeshCount);
    int32_t done = 0;
    setProgressPosition(done);
    for (int16_t i = 0; i < s.count; ++i) {
        const double level = IsoSurfaceLevels[i];
        SurfaceMesh* record = i < sectionMeshTables.isoSurfaceCount ? sectionMeshTables.isoSurfaces[i] : nullptr;
        const bool cut = !boundsOnly || (s.lowerOn && s.lowerNumber == i + 1) || (s.upperOn && s.upperNumber == i + 1);
        for (int32_t v = 0; cut && v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* volume = modelTables.volumeMeshTable[v];
            setProgressPosition(++done);
            if (!volumeTakesPart(volume)) continue;
            for (int32_t e = 0; e < volume->elementCount; ++e) {
                const Element* element = volume->elements[e];
                if (!element) continue;
                // Counts the nodes strictly above the level, as the tetrahedron cut does. Values
                // 3, 5, 6, 7 at level 5 count two above, so the element is cut; with none or all
                // above the surface does not pass through and the costly split is saved.
                int32_t above = 0;
                for (int32_t k = 0; k < element->nodeCount; ++k) above += sectionNodeData(element->nodes[k]).isoValue > level;
                if (above == 0 || above == element->nodeCount) continue;
                // The split fills the shared TetraWorkList, so its tetrahedra are cut at once,
                // before the next element replaces them.
                int16_t count = splitElementIntoSectionTetrahedra(element);
                for (int16_t t = 0; t < count; ++t) cutTetrahedronAtLevel(record, TetraWorkList.tetrahedra[t], level);
            }
        }
        // Recorded for a surface that was not cut as well; its end then equals the one before and
        // later loops find it empty.
        IsoSurfaceRanges.faceEnd[i] = sectionMeshTables.faceCount;
        IsoSurfaceRanges.vertexEnd[i] = sectionMeshTables.nodeCount;
        // Moves the mark past this surface's vertices, so that the next surface starts its own.
        // smoothIsoSurfaces relies on this: it subtracts the first vertex number of a surface to
        // index its local arrays.
        sectionMeshTables.firstVertexMark = sectionMeshTables.nodeCount;
    }
}

// Gives neighbouring faces of one surface the same winding by spreading from face to face across
// shared edges. Must run before values are stored per face corner, because a turned face swaps two
// vertices and nothing else.
void orientSectionFacesConsistently(int32_t first, int32_t end) {
    std::map<std::pair<const Node*, const Node*>, std::vector<int32_t>> byEdge;
    for (int32_t f = first; f < end; ++f)
        for (int k = 0; k < 3; ++k) {
            const RenderFace* face = sectionFace(f);
            byEdge[edgeKey(face->vertices[k], face->vertices[(k + 1) % 3])].push_back(f);
        }
    // Whether face f runs a to b.
    auto runs = [](const RenderFace* face, const Node* a, const Node* b) {
        for (int k = 0; k < 3; ++k)
            if (face->vertices[k] == a && face->vertices[(k + 1) % 3] == b) return true;
        return false;
    };
    std::vector<uint8_t> done((size_t)std::max(0, end - first), 0);
    std::vector<int32_t> queue;
    // Each face not yet reached starts a separate piece. Pieces are not turned to match one
    // another; the display turns its normals toward the viewer in any case.
    for (int32_t start = first; start < end; ++start) {
        if (done[(size_t)(start - first)]) continue;
        done[(size_t)(start - first)] = 1;
        queue.assign(1, start);
        while (!queue.empty()) {
            RenderFace* face = sectionFace(queue.back());
            queue.pop_back();
            for (int k = 0; k < 3; ++k) {
                Node* a = face->vertices[k];
                Node* b = face->vertices[(k + 1) % 3];
                for (int32_t other : byEdge[edgeKey(a, b)]) {
                    if (done[(size_t)(other - first)]) continue;
                    RenderFace* next = sectionFace(other);
                    // Two faces wound alike run along their common edge in opposite directions. If
                    // (1, 2, 3) and (1, 2, 4) both run 1 to 2, the second becomes (1, 4, 2) and
                    // runs 2 to 1. Its three edges stay the same, so the edge map remains valid.
                    if (runs(next, a, b)) std::swap(next->vertices[1], next->vertices[2]);
                    // Marked as soon as it is queued, so a face is turned at most once and the
                    // spreading ends, even where more than two faces meet at an edge.
                    done[(size_t)(other - first)] = 1;
                    queue.push_back(other);
                }
            }
        }
    }
}

// Moves each inner vertex to the mean of its neighbours, three times over. Expects vertex->index
// to be the table position and coordinates to hold the model point, both set by buildIsoSurfaces
// just before.
void smoothIsoSurfaces() {
    const IsoSurfaceRangesRecord& r = IsoSurfaceRanges;
    setProgressRange(3 * r.count);
    int32_t done = 0;
    setProgressPosition(done);
    for (int16_t i = 0; i < r.count; ++i) {
        const int32_t firstFace = i == 0 ? 0 : r.faceEnd[i - 1], endFace = r.faceEnd[i];
        const int32_t firstVertex = i == 0 ? 0 : r.vertexEnd[i - 1], endVertex = r.vertexEnd[i];
        if (endVertex <= firstVertex) {
            // Counts the three passes of an empty surface as done, so that the bar still reaches
            // its end.
            setProgressPosition(done += 3);
            continue;
        }
        // A vertex on an edge of one face only lies on the surface's border: it stays.
        std::vector<uint8_t> border((size_t)(endVertex - firstVertex), 0);
        // Counts the faces along each edge: two inside a surface, one on its rim. Both ends of a
        // rim edge are held, or the surface would shrink away from the model's boundary.
        std::map<std::pair<const Node*, const Node*>, int32_t> uses;
        for (int32_t f = firstFace; f < endFace; ++f)
            for (int k = 0; k < 3; ++k) ++uses[edgeKey(sectionFace(f)->vertices[k], sectionFace(f)->vertices[(k + 1) % 3])];
        auto local = [&](const Node* v) { return v->index - firstVertex; };
        for (const auto& [edge, count] : uses)
            if (count == 1) border[(size_t)local(edge.first)] = border[(size_t)local(edge.second)] = 1;
        std::vector<std::vector<int32_t>> ring((size_t)(endVertex - firstVertex));
        for (int32_t f = firstFace; f < endFace; ++f)
            for (int k = 0; k < 3; ++k) ring[(size_t)local(sectionFace(f)->vertices[k])].push_back(f);
        // New positions are gathered here and copied back after the pass, so the result does not
        // depend on the order of the vertices.
        std::vector<std::array<double, 3>> moved((size_t)(endVertex - firstVertex));
        for (int pass = 0; pass < 3; ++pass) {
            for (int32_t v = firstVertex; v < endVertex; ++v) {
                Node* vertex = sectionMeshTables.nodes[v];
                std::array<double, 3>& to = moved[(size_t)(v - firstVertex)];
                // Starts as the present position, so a vertex that is skipped below is copied back
                // unchanged.
                std::copy(vertex->coordinates, vertex->coordinates + 3, to.begin());
                const std::vector<int32_t>& faces = ring[(size_t)(v - firstVertex)];
                // More faces than the ring holds: left where it is.
                if (border[(size_t)(v - firstVertex)] || faces.size() < 2 || faces.size() > (size_t)ringRoom) continue;
                // Neighbours appear in more than one face of the ring, so each is taken once. Four
                // of them at (0,0,0), (2,0,0), (2,2,0), (0,2,0) put the vertex at (1,1,0); its own
                // position does not count.
                std::vector<const Node*> around;
                for (int32_t f : faces)
                    for (const Node* other : sectionFace(f)->vertices)
                        if (other != vertex && std::find(around.begin(), around.end(), other) == around.end())
                            around.push_back(other);
                to = {0, 0, 0};
                for (const Node* other : around)
                    for (int k = 0; k < 3; ++k) to[(size_t)k] += other->coordinates[k] / (double)around.size();
            }
            for (int32_t v = firstVertex; v < endVertex; ++v)
                std::copy(moved[(size_t)(v - firstVertex)].begin(), moved[(size_t)(v - firstVertex)].end(),
                          sectionMeshTables.nodes[v]->coordinates);
            setProgressPosition(++done);
        }
    }
}

// Makes the surfaces on the undeformed model and leaves them in model coordinates, so that a
// turned view needs a new projection but no new cut. The steps depend on their order: cut, orient,
// fix the coordinates, smooth, attach the data, store the values.
void buildIsoSurfaces() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n) std::copy(n->coordinates, n->coordinates + 3, n->screenCoordinates);
    }
    // Has to come before the nodes get their values, since it empties the section values of all
    // nodes.
    beginSectionMesh();
    IsoSurfaceRanges = {};
    const int16_t surfaces = IsoSurfaceSettings.count;
    sectionMeshTables.isoSurfaces = allocateArray<SurfaceMesh*>(std::max<int16_t>(surfaces, 1));
    for (int16_t i = 0; i < surfaces; ++i) sectionMeshTables.isoSurfaces[i] = createSurfaceMeshRecord();
    sectionMeshTables.isoSurfaceCount = surfaces;
    // A fresh build goes back to the n iso-surface colours; a caller wanting the colour map asks
    // for it again afterwards.
    isoColoursFromColourMap = false;
    numberModelNodes();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (!n) continue;
        // Nodes past the end of a value vector get 0. That covers every node's result value when
        // there is no colouring item, as the vector is then empty.
        double iso = (size_t)i < nodeIsoValues.size() ? nodeIsoValues[(size_t)i] : 0.0;
        double value = (size_t)i < nodeResultValues.size() ? nodeResultValues[(size_t)i] : 0.0;
        setSectionNodeValues(n, iso, value);
    }
    setProgressPosition(0);
    cutVolumesAtIsoLevels();
    showSolutionProgress("Redirecting iso-surface.", -1, -1);
    setProgressRange(IsoSurfaceRanges.count);
    setProgressPosition(0);
    for (int16_t i = 0; i < IsoSurfaceRanges.count; ++i) {
        // One surface at a time, because two surfaces never need to agree on a direction.
        orientSectionFacesConsistently(i == 0 ? 0 : IsoSurfaceRanges.faceEnd[i - 1], IsoSurfaceRanges.faceEnd[i]);
        setProgressPosition(i + 1);
    }
    // The cut made its points from the current coordinates, the lattice's among them.
    for (int32_t v = 0; v < sectionMeshTables.nodeCount; ++v) {
        Node* vertex = sectionMeshTables.nodes[v];
        vertex->index = v;
        // Saved in coordinates now, because the projection for drawing overwrites
        // screenCoordinates with window positions.
        std::copy(vertex->screenCoordinates, vertex->screenCoordinates + 3, vertex->coordinates);
    }
    showSolutionProgress("Smoothing iso-surface.", -1, -1);
    smoothIsoSurfaces();
    showSolutionProgress("Assigning data to iso-surface.", -1, -1);
    attachSectionVertexData();
    for (int32_t f = 0; f < sectionMeshTables.faceCount; ++f) {
        RenderFace* face = sectionFace(f);
        // Stored after the orientation, so that each value goes with the vertex now at that
        // corner. Smoothing has moved the vertices but not their values: these remain the ones
        // from the points where the cut was made.
        for (int k = 0; k < 3; ++k) face->vertexValues[k] = sectionNodeData(face->vertices[k]).resultValue;
    }
    showSolutionProgress("Rendering iso-surface.", -1, -1);
}

// The sum of half the cross products, measured on the smoothed surface. Edges (2,0,0) and (0,3,0)
// from one corner give (0,0,6) and an area of 3. A number outside the built surfaces, or a surface
// not cut, gives 0.
double isoSurfaceArea(int16_t i) {
    if (i < 0 || i >= IsoSurfaceRanges.count) return 0.0;
    double area = 0.0;
    for (int32_t f = i == 0 ? 0 : IsoSurfaceRanges.faceEnd[i - 1]; f < IsoSurfaceRanges.faceEnd[i]; ++f) {
        const RenderFace* face = sectionFace(f);
        const double* a = face->vertices[0]->coordinates;
        const double* b = face->vertices[1]->coordinates;
        const double* c = face->vertices[2]->coordinates;
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    return area;
}

void showIsoSurfaces() {
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    // Values loaded by the level editor are kept, and the edited levels with them; loading again
    // would compute new ones.
    if (!s.isoValuesLoaded && !loadIsoSurfaceItemValues(true)) return;
    if (!s.contourValuesLoaded) {
        // Emptied first, since the load leaves the vector alone for "None" and the previous item's
        // values would stay.
        nodeResultValues.clear();
        loadIsoSurfaceContourValues(true);
    }
    // The captions name the iso-surface item.
    const int16_t item = ContourSettings.isoSurfaceItem;
    if (item >= 1 && item <= resultItemCatalogue.resultItemCount)
    {
        // Written after both loads: the colouring item's load leaves its own name in
        // contourItemName, having copied it to the second caption.
        std::snprintf(contourItemName, sizeof contourItemName, "%s", resultItemCatalogue.items[item].name);
        std::snprintf(contourCaptionText, sizeof contourCaptionText, "%s", resultItemCatalogue.items[item].name);
    }
    showContourScale();
    runIsoSurfaceDisplay();
}

// Expects the levels as loaded, count + 2 boundaries, and shifts them down by one: 0, 10, 20, 30,
// 40 for 3 surfaces become 10, 20, 30, 40, of which the first three are used. A second run without
// a new load would shift the levels again.
void runIsoSurfaceDisplay() {
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    stageViewMode = stageViewCurrent;
    leaveCurrentCommand(isoSurfaceCommand);
    showWaitCursor();
    // A run of several steps or load cases: the surfaces follow the one chosen in these.
    openStepBrowserForAnalysis();
    if (openLoadCaseViewer()) {
        // The viewer shows another case than the values were read for.
        loadIsoSurfaceItemValues(true);
        nodeResultValues.clear();
        loadIsoSurfaceContourValues(true);
    }
    // The boundaries' inner ones are the iso-surfaces' levels.
    for (int16_t i = 0; i <= s.count; ++i) IsoSurfaceLevels[i] = IsoSurfaceLevels[i + 1];
    showContourScaleIfEnabled();
    buildAndDrawIsoSurfaces();
    // An open step window stays the current command, so that the next command closes it.
    const int16_t current = toolState[wordCurrentCommand];
    if ((current == multiStepViewCommand && multiStepViewWindow) ||
        (current == dynamicStepViewCommand && multiStepViewWindowB))
        setLastCommand(isoSurfaceCommand);
    else
        setRunningCommand(isoSurfaceCommand);
    showArrowCursor();
}

// The build makes new surface records, so the shading has to be set after it and before the
// drawing reads it. A status window that is already open is used again.
void buildAndDrawIsoSurfaces() {
    if (!IsoSurfaceStatusWindow) openIsoSurfaceStatusWindow();
    buildIsoSurfaces();
    setIsoSurfaceShading();
    redrawIsoSurfaceView(true);
    closeIsoSurfaceStatusWindow();
}

// False when the display shows something else or the new step's values cannot be read; the picture
// is then left as it was.
bool refreshIsoSurfaceView() {
    if (DisplayMode != displayIsoSurfaces) return false;
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    // On one scale over all steps the levels stay; otherwise they are the new step's.
    const bool newLevels = !MultiStepOptions.consistentScale;
    if (!loadIsoSurfaceItemValues(newLevels)) return false;
    // Only freshly computed boundaries still have the lower end in front. Levels kept from before
    // were shifted already, and shifting them again would lose the first surface.
    if (newLevels)
        for (int16_t i = 0; i <= s.count; ++i) IsoSurfaceLevels[i] = IsoSurfaceLevels[i + 1];
    nodeResultValues.clear();
    loadIsoSurfaceContourValues(true);
    buildAndDrawIsoSurfaces();
    return true;
}

// Run after a build, when the faces have their result values. Without a colouring item, surface i
// gets the style word i + 1, from which the painter takes colour i.
void setIsoSurfaceShading() {
    const IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    SectionMeshTables& t = sectionMeshTables;
    if (s.contourItem <= 1) {
        for (int32_t i = 0; i < t.isoSurfaceCount; ++i) setSurfaceShadingCodeAndStyle(t.isoSurfaces[i], (int16_t)(i + 1), 32760);
        selectContourColorMap(s.count);
        return;
    }
    // Turns result values into positions on the colour scale once per corner, so that the painter
    // only interpolates and cuts off the fraction.
    const int16_t bands = ContourSettings.bandCount;
    for (int32_t f = 0; f < t.faceCount; ++f) {
        RenderFace* face = sectionFace(f);
        for (int k = 0; k < 3; ++k) face->vertexLevels[k] = valueToColorPosition(face->vertexValues[k], ContourLevels.levels, bands);
    }
    // With the transparent boundary the surfaces are shown at full brightness (32762), in the
    // other renderings lit (32763).
    for (int32_t i = 0; i < t.isoSurfaceCount; ++i)
        setSurfaceShadingCodeAndStyle(t.isoSurfaces[i], (int16_t)0x8000, s.rendering == 3 ? 32762 : 32763);
    selectContourColorMap(s.contourCount);
}

void openIsoSurfaceStatusWindow() {
    IsoSurfaceStatusWindow = openTaskStatusWindow("Isosurface Status", modelTables.elementCount);
}

void closeIsoSurfaceStatusWindow() {
    closeTaskStatusWindow(IsoSurfaceStatusWindow);
    IsoSurfaceStatusWindow = nullptr;
}

// Also computes the faces' screen bounds, so it must follow the projection of the section
// vertices.
void clearFaceVertexMarks() {
    std::vector<RenderFace*> faces;
    for (int32_t f = 0; f < sectionMeshTables.faceCount; ++f) {
        RenderFace* face = sectionFace(f);
        for (Node* v : face->vertices) v->spareMark = 0;
        faces.push_back(face);
    }
    computeFaceScreenBounds(faces.data(), (int32_t)faces.size());
}

// Draws the surfaces already built for the present view; nothing is cut again. Back to front: the
// silver lines, the painted scene, the model's visible edges, and the scale when asked for.
void redrawIsoSurfaceView(bool withScale) {
    DisplayMode = displayIsoSurfaces;
    projectAllNodesToScreen();
    // The section vertices' current coordinates become their window positions.
    for (int32_t v = 0; v < sectionMeshTables.nodeCount; ++v) {
        Node* vertex = sectionMeshTables.nodes[v];
        vertex->index = v;
        // Read from the model point and written to the window position, so that repeated redraws
        // do not build on each other.
        projectPointToScreen(vertex->coordinates, vertex->screenCoordinates, 3);
    }
    clearFaceVertexMarks();
    const IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    const int16_t rendering = s.rendering;
    beginViewDrawing(&ViewCanvas, true);
    if (rendering == 1) {
        selectSilverPen();
        drawSurfacesByAssignedPropertySet();
    } else if (rendering == 11) {
        // The outline seen from behind goes under the iso-surfaces, dimmed.
        selectSilverPen();
        prepareRenderFacesForMode(false, hiddenKindFold, true);
        clearFaceVertexMarks();
    }
    // The boundary faces look up their values by node index, so the model nodes are numbered again
    // right before.
    numberModelNodes();
    ModelBoundaryFaces model;
    if (rendering == 2 || rendering == 3 || rendering == 4) collectModelBoundaryFaces(model);
    std::vector<RenderFace*> iso;
    for (int32_t f = 0; f < sectionMeshTables.faceCount; ++f) iso.push_back(sectionFace(f));
    int32_t count = (int32_t)model.list.size();
    // The number of model faces is kept aside, because the call below changes count to the length
    // of the merged list.
    const int32_t modelCount = count;
    // The merged list is a block of its own, freed after the painting. It points at the records
    // inside model, which therefore has to live until then.
    RenderFace** merged = concatenateFaceLists(model.list.data(), iso.data(), &count, (int32_t)iso.size());
    const uint8_t keptTranslucent = translucentOn;
    translucentOn = rendering == 3 ? 1 : 0;
    pixelFilter = rendering == 2 || rendering == 4 ? 3 : 0;
    // A bound that is off becomes 1e29 on its side, which leaves the range open there. Lower 2 and
    // upper 4 take entries 1 and 3 of the levels.
    opaqueValueRange[0] = s.lowerOn && s.lowerNumber > 0 ? IsoSurfaceLevels[s.lowerNumber - 1] : -1e29;
    opaqueValueRange[1] = s.upperOn && s.upperNumber <= s.count && s.upperNumber > 0 ? IsoSurfaceLevels[s.upperNumber - 1]
                                                                                      : 1e29;
    // The contour boundary is drawn in the scale's own band colours, so that it reads
    // against the legend; the contour display's shading comes back after the pass.
    const uint8_t keptShading = ContourSettings.withShading;
    if (rendering == 4) ContourSettings.withShading = 0;
    paintIsoSurfaceScene(rendering, merged, modelCount, count);
    // The shading and the translucency go back to the values kept from before the pass, while the
    // pixel filter is simply cleared.
    ContourSettings.withShading = keptShading;
    pixelFilter = 0;
    translucentOn = keptTranslucent;
    freeBlock(merged);
    // The model's edges that the viewer sees go over the iso-surfaces: every element edge
    // in the wire frame, the outline only in the outline rendering.
    if (rendering == 1 || rendering == 11) {
        selectForegroundPen();
        prepareRenderFacesForMode(true, rendering == 1 ? hiddenKindPlain : hiddenKindFold, true);
    }
    selectForegroundPen();
    endViewDrawing(&ViewCanvas);
    if (DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
    if (!withScale) return;
    // The legend of plain iso-surfaces lists one value per surface, so the first count levels are
    // copied and the range end left behind them is not. With a colouring item the contour scale is
    // drawn instead.
    if (IsoSurfaceSettings.contourItem <= 1) {
        isoSurfaceCount = IsoSurfaceSettings.count;
        std::copy(IsoSurfaceLevels, IsoSurfaceLevels + isoSurfaceCount, isoSurfaceValues);
        drawBandValueContourScale(1);
    } else {
        drawContourScaleOverlay(1);
    }
}
