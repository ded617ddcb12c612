// The shading options and the smoothing groups of the shaded views.
#include "graphics/rendering/shading_options.h"

#include "geometry/element_normals.h"
#include "geometry/vector_math.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/program_hooks.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/tool_state.h"

#include <cmath>

// Runs the modal dialog that edits the shading settings and gives surface elements their smoothing
// groups. The dialog procedure passes initialisation and button clicks to two handlers, which
// translate between control ids and the stored choices. Choices go straight into these globals and
// a tool-state word, so neither closing button undoes them. groupSurfacesForSmoothShading reads
// the same globals: it numbers elements by surface, then merges the groups of surfaces whose
// normals agree at a shared node. The handlers do not call it, so new smoothing settings reach the
// groups only at its next run.
int16_t shadingGray = 1;
uint8_t smoothAcrossSurfaces = 1;
int16_t smoothingAngleChoice = 0;

namespace {

// Ids inside one radio group are consecutive, because checkRadioButton gets the group's first and
// last id and the grey and angle choices are stored as the id minus the first id. Renumbering them
// changes what is stored.
enum : int16_t {
    itemNoOverlay = 3, itemMeshBlack = 4, itemMeshWhite = 5, itemMeshDarker = 6, itemMeshBrighter = 7,
    itemOutlineBlack = 8, itemOutlineWhite = 9, itemOutlineDarker = 10, itemOutlineBrighter = 11,
    itemDarkGray = 12, itemBrightGray = 13, itemYellowishGray = 14, itemSmoothing = 15,
    itemTenDegrees = 17, itemFifteenDegrees = 18, itemTwentyDegrees = 19
};

const DialogItemTemplate shadingOptionItems[] = {
    {20, itemGroupBox, "Overlay", 6, 4, 150, 118, 0},
    {itemNoOverlay, itemRadioButton, "No overlay", 12, 14, 140, 10, itemStyleGroup},
    {itemMeshBlack, itemRadioButton, "Mesh image in black color", 12, 26, 140, 10, 0},
    {itemMeshWhite, itemRadioButton, "Mesh image in white color", 12, 38, 140, 10, 0},
    {itemMeshDarker, itemRadioButton, "Mesh image in darker color", 12, 50, 140, 10, 0},
    {itemMeshBrighter, itemRadioButton, "Mesh image in brighter color", 12, 62, 140, 10, 0},
    {itemOutlineBlack, itemRadioButton, "Outline image in black color", 12, 74, 140, 10, 0},
    {itemOutlineWhite, itemRadioButton, "Outline image in white color", 12, 86, 140, 10, 0},
    {itemOutlineDarker, itemRadioButton, "Outline image in darker color", 12, 98, 140, 10, 0},
    {itemOutlineBrighter, itemRadioButton, "Outline image in brighter color", 12, 110, 140, 10, 0},
    {21, itemGroupBox, "Shading", 162, 4, 110, 52, 0},
    {itemDarkGray, itemRadioButton, "Dark gray", 168, 14, 100, 10, itemStyleGroup},
    {itemBrightGray, itemRadioButton, "Bright gray", 168, 26, 100, 10, 0},
    {itemYellowishGray, itemRadioButton, "Yellowish gray", 168, 38, 100, 10, 0},
    {itemSmoothing, itemCheckBox, "Smoothing between adjacent surfaces", 162, 62, 150, 10, 0},
    {16, itemStaticText, "Angle:", 162, 76, 30, 10, 0},
    {itemTenDegrees, itemRadioButton, "10", 194, 76, 24, 10, itemStyleGroup},
    {itemFifteenDegrees, itemRadioButton, "15", 220, 76, 24, 10, 0},
    {itemTwentyDegrees, itemRadioButton, "20 degree", 246, 76, 50, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 186, 106, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 244, 106, 50, 14, 0},
};
const DialogTemplate shadingOptionTemplates[] = {
    {shadingOptionsDialog, "Shading Options", 310, 126, shadingOptionItems,
     (int32_t)(sizeof shadingOptionItems / sizeof shadingOptionItems[0]), nullptr},
};
DialogTemplateTable shadingOptionTemplateTable(shadingOptionTemplates, 1);

// Overlay kind 0 to 8 and its radio button.
const int16_t overlayControls[9] = {itemNoOverlay,    itemMeshBlack,     itemMeshWhite,
                                    itemMeshBrighter, itemMeshDarker,    itemOutlineBlack,
                                    itemOutlineWhite, itemOutlineBrighter, itemOutlineDarker};

// Returns 1 for a message it handled and 0 for the rest; while messageSuppressionFlag is set, it
// handles none. The low word of a command message holds the control's id.
intptr_t shadingOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: initShadingOptionsDialog(dialog); return 1;
    case msgCommand: handleShadingOptionsCommand(dialog, (int16_t)lowWord(word)); return 1;
    default: return 0;
    }
}

void setOverlayKind(int16_t kind) { toolState[wordRenderKind] = kind; }

}  // namespace

intptr_t showShadingOptionsDialog() {
    return runModalDialog(shadingOptionsDialog, programFrameWindow(), shadingOptionsProc);
}

void initShadingOptionsDialog(WindowRef dialog) {
    int16_t kind = toolState[wordRenderKind];
    // The range test keeps an unexpected tool-state word from indexing past the nine entries of
    // overlayControls; the group then shows no selection from here.
    if (kind >= 0 && kind <= 8) checkRadioButton(dialog, itemNoOverlay, itemOutlineBrighter, overlayControls[kind]);
    if (shadingGray >= 0 && shadingGray <= 2) checkRadioButton(dialog, itemDarkGray, itemYellowishGray, itemDarkGray + shadingGray);
    setCheckBox(dialog, itemSmoothing, smoothAcrossSurfaces != 0);
    if (smoothingAngleChoice >= 0 && smoothingAngleChoice <= 2)
        checkRadioButton(dialog, itemTenDegrees, itemTwentyDegrees, itemTenDegrees + smoothingAngleChoice);
}

void handleShadingOptionsCommand(WindowRef dialog, int16_t control) {
    // Overlay buttons are looked up in the table, not found by subtraction, because the ids run
    // darker, brighter and the kinds brighter, darker: id 6 is found at kind 4 and id 7 at kind 3.
    for (int16_t kind = 0; kind <= 8; ++kind)
        if (overlayControls[kind] == control) {
            setOverlayKind(kind);
            checkRadioButton(dialog, itemNoOverlay, itemOutlineBrighter, control);
            return;
        }
    switch (control) {
    case itemDarkGray: case itemBrightGray: case itemYellowishGray:
        shadingGray = (int16_t)(control - itemDarkGray);
        checkRadioButton(dialog, itemDarkGray, itemYellowishGray, control);
        break;
    case itemSmoothing: smoothAcrossSurfaces = isCheckBoxChecked(dialog, itemSmoothing) ? 1 : 0; break;
    case itemTenDegrees: case itemFifteenDegrees: case itemTwentyDegrees:
        smoothingAngleChoice = (int16_t)(control - itemTenDegrees);
        checkRadioButton(dialog, itemTenDegrees, itemTwentyDegrees, control);
        break;
    case itemOk: endDialog(dialog, 1); break;
    case itemCancel: endDialog(dialog, -1); break;
    default: break;
    }
}

// Choice 0 and any value out of range give the ten-degree cosine. A smaller angle has a larger
// cosine, so a higher limit accepts fewer surface pairs.
double getSmoothingAngleCosine() {
    switch (smoothingAngleChoice) {
    case 1: return 0.96593;
    case 2: return 0.93969;
    default: return 0.98481;
    }
}

void groupSurfacesForSmoothShading() {
    const int32_t count = modelTables.surfaceMeshCount;
    for (int32_t s = 0; s < count; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e) surface->elements[e]->smoothingGroup = (int16_t)s;
    }
    // With smoothing off, the surfaces keep separate groups and the nodes' editMark stays
    // untouched; past this point the marks are overwritten.
    if (!smoothAcrossSurfaces) return;
    double limit = getSmoothingAngleCosine();
    // Finds the first element of the surface that uses the node and the node's position in it,
    // which the normal computation needs. Null means that no element of the surface uses the node,
    // and the pair is then skipped.
    auto firstElementWith = [](const SurfaceMesh* surface, const Node* node, int32_t* row) -> Element* {
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            for (int32_t k = 0; k < element->nodeCount; ++k)
                if (element->nodes[k] == node) {
                    *row = k;
                    return element;
                }
        }
        return nullptr;
    };
    for (int32_t p = 0; p < count; ++p) {
        SurfaceMesh* first = modelTables.surfaceMeshTable[p];
        if (first->elementCount == 0) continue;
        // Marks are cleared for each first surface, or nodes of an earlier one would pass as
        // shared. They let a second surface be tested in one pass over its nodes.
        for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->editMark = 0;
        for (int32_t n = 0; n < first->nodeCount; ++n) first->nodes[n]->editMark = 1;
        for (int32_t r = p + 1; r < count; ++r) {
            SurfaceMesh* second = modelTables.surfaceMeshTable[r];
            if (second->elementCount == 0) continue;
            const Node* shared = nullptr;
            bool allShared = true;
            for (int32_t n = 0; n < second->nodeCount; ++n) {
                if (second->nodes[n]->editMark) {
                    // The first common node, in the second surface's order, is the only one whose
                    // normals are compared. The loop still runs on to find out whether any node is
                    // not shared.
                    if (!shared) shared = second->nodes[n];
                } else {
                    allShared = false;
                }
            }
            // Skips pairs that do not touch, and also a second surface whose nodes all belong to
            // the first.
            if (!shared || allShared) continue;
            int32_t rowA = 0, rowB = 0;
            Element* a = firstElementWith(first, shared, &rowA);
            Element* b = firstElementWith(second, shared, &rowB);
            if (!a || !b) continue;
            double na[3], nb[3];
            computeSurfaceElementNormalAtNode(a, rowA, na);
            computeSurfaceElementNormalAtNode(b, rowB, nb);
            // The absolute value lets surfaces of opposite orientation match. At the ten-degree
            // setting, unit normals 8 degrees apart give about 0.990 and pass, while 12 degrees
            // gives about 0.978 and fails.
            if (std::fabs(computeDotProduct3(na, nb)) < limit) continue;
            // The elements of a surface share one group throughout, so the first element stands
            // for the whole surface.
            int16_t g1 = first->elements[0]->smoothingGroup, g2 = second->elements[0]->smoothingGroup;
            if (g1 > g2) std::swap(g1, g2);
            // The whole higher group moves, not just this pair, so surfaces joined earlier stay
            // together. With surfaces 0 and 2 already in group 0, a match of 1 and 2 gives groups
            // 1 and 0, swapped to 0 and 1, and surface 1 joins group 0.
            for (int32_t s = 0; s < count; ++s) {
                SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
                if (surface->elementCount == 0 || surface->elements[0]->smoothingGroup != g2) continue;
                for (int32_t e = 0; e < surface->elementCount; ++e) surface->elements[e]->smoothingGroup = g1;
            }
        }
    }
}
