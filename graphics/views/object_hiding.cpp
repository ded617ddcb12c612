// The Hide Objects commands: the visible bytes of curves, surface primitives, surface
// and volume meshes follow the selection and the hideable marks; afterwards the
// surfaces of visible volumes and the boundary curves of visible surfaces are shown
// again, so that nothing a shown object stands on disappears.
#include "graphics/views/object_hiding.h"

#include "attributes/records/interface_volumes.h"
#include "attributes/records/property_set_records.h"
#include "geometry/usage_marks.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/command_codes.h"
#include "session/tool_state.h"

namespace {

// Hiding works through a visible byte in each object, stored in a different place for different
// kinds. The hide and reverse commands clear or flip these bytes as the hideable marks allow, then
// showSupportsAndRedraw sets them again on what visible volumes and surfaces rest on, so it has to
// come last. The two showOnly commands instead start from everything visible and take away what is
// not wanted, without that last step. While meshAutoPrimitive is the current command, hiding and
// reversing touch just the primitives and their edges.
uint8_t& curveVisible(Curve* curve) { return curve->displayFlags[5]; }
uint8_t& primitiveVisible(SurfacePrimitive* primitive) { return primitive->shownFlags[0]; }

// A surface counts as assigned when its first element carries a property set.
bool isUnassigned(const SurfaceMesh* surface) {
    // An empty mesh counts as unassigned; the count is tested first because there is no
    // elements[0] to look at then.
    return surface->elementCount == 0 || !getPropertySetOfObject(surface->elements[0]);
}

void setPrimitiveVisible(SurfacePrimitive* primitive, uint8_t visible) {
    primitiveVisible(primitive) = visible;
    // Edges whose primitiveEdgeMark is not 255 keep their byte, so hiding the primitive does not
    // take them along.
    for (int16_t b = 0; b < primitive->boundaryCurveCount; ++b)
        if (Curve* edge = primitive->boundaryCurves[b]; edge && edge->primitiveEdgeMark == 255)
            curveVisible(edge) = visible;
}

// Primitives of the command's test leave the picture with their own edge curves.
void hidePrimitives(bool selected) {
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        if (!passesPrimitiveDisplayFilter(primitive) || !primitive->hideable) continue;
        if ((primitive->selected != 0) != selected) continue;
        setPrimitiveVisible(primitive, 0);
        // The selection goes with the object, since commands such as setHideableOfSelection look
        // at the selected byte and not at the visible one.
        if (selected) primitive->selected = 0;
    }
}

bool isPrimitiveOnly() { return toolState[wordCurrentCommand] == meshAutoPrimitive; }

void redrawPrimitiveOnly() { redrawGraphicView(-1, true, true); }

// Shown volumes show their surfaces, shown surfaces their boundary curves; then the redraw.
void showSupportsAndRedraw() {
    // Volumes come first: a surface switched on here has to be visible already when the second
    // loop looks for boundary curves to show. A selected curve that was just hidden therefore
    // returns if a visible surface uses it, though without its selection.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->visible) continue;
        for (int16_t s = 0; s < volume->surfaceCount; ++s)
            if (volume->surfaces[s]) volume->surfaces[s]->visible = 1;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->visible) continue;
        for (int16_t c = 0; c < surface->curveCount; ++c)
            if (Curve* curve = surface->curves[c]) {
                curve->displayFlags[0] = 1;
                curveVisible(curve) = 1;
            }
    }
    redrawGraphicView(-1, true, true);
}

// An interface volume goes with the volumes it lies between: for Selected it is taken
// as selected when a neighbour or its host is selected (or not shown); for Unselected
// as unselected when one of them is unselected (or not shown).
void followInterfaceVolumes(bool forSelected) {
    // The marks are set for all volumes before any is judged, because a host or neighbour may
    // stand later in the table.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        modelTables.volumeMeshTable[v]->workMark = passesVolumeDisplayFilter(modelTables.volumeMeshTable[v]) ? 1 : 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->workMark || (forSelected && volume->selected)) continue;
        if (isSurfaceInterfaceVolume(volume)) {
            VolumeMesh* host = findInterfaceHostVolume(volume);
            // Without a host the volume is spared either way: it becomes unselected for Selected
            // and selected for Unselected.
            if (forSelected) volume->selected = host && (host->selected || !host->workMark) ? 1 : 0;
            else volume->selected = !host || (host->selected && host->workMark) ? 1 : 0;
            continue;
        }
        VolumeMesh* pair[2] = {nullptr, nullptr};
        if (!isTwoSidedInterfaceVolume(volume) || !findInterfaceNeighbourVolumes(volume, pair)) continue;
        // The two commands are not opposites here. With one neighbour selected, the other not and
        // both shown, Selected sets 1 and Unselected sets 0, so either command hides a hideable
        // interface volume.
        bool eitherSelectedOrOff = false, eitherUnselectedOrOff = false;
        for (VolumeMesh* n : pair) {
            eitherSelectedOrOff = eitherSelectedOrOff || n->selected || !n->workMark;
            eitherUnselectedOrOff = eitherUnselectedOrOff || !n->selected || !n->workMark;
        }
        volume->selected = forSelected ? (eitherSelectedOrOff ? 1 : 0) : (eitherUnselectedOrOff ? 0 : 1);
    }
}

// The surfaces of a hidden volume that no property set claims go with it.
void hideUnassignedSurfacesOf(VolumeMesh* volume, bool hideableOnly) {
    // Surfaces with a property set stay visible in their own right. One shared with a volume that
    // is still visible may be cleared here too; showSupportsAndRedraw sets it again.
    for (int16_t s = 0; s < volume->surfaceCount; ++s) {
        SurfaceMesh* surface = volume->surfaces[s];
        if (surface && (!hideableOnly || surface->hideable) && isUnassigned(surface)) surface->visible = 0;
    }
}

// Selected (true) or Unselected (false).
void hideBySelection(bool selected) {
    if (isPrimitiveOnly()) {
        hidePrimitives(selected);
        redrawPrimitiveOnly();
        return;
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        // The selected byte is made a bool first, so the comparison skips objects on the other
        // side: for Unselected (false), a selected curve gives true != false and is left alone.
        if (!passesCurveDisplayFilter(curve) || !curve->hideable || (curve->selected != 0) != selected) continue;
        curveVisible(curve) = 0;
        if (selected) curve->selected = 0;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!passesSurfaceDisplayFilter(surface) || !surface->hideable || (surface->selected != 0) != selected) continue;
        surface->visible = 0;
        if (selected) surface->selected = 0;
    }
    hidePrimitives(selected);
    // This has to be finished before the volume loop, which for Selected clears selections as it
    // goes: an interface volume judged there could find its host already deselected.
    followInterfaceVolumes(selected);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!passesVolumeDisplayFilter(volume) || !volume->hideable || (volume->selected != 0) != selected) continue;
        volume->visible = 0;
        if (selected) volume->selected = 0;
        hideUnassignedSurfacesOf(volume, selected);
    }
    showSupportsAndRedraw();
}

}  // namespace

void hideSelectedObjects() { hideBySelection(true); }
void hideUnselectedObjects() { hideBySelection(false); }

// Hidden objects come back whatever their hideable mark, while visible ones go only if it is set.
// A hidden primitive with the mark off is shown by the first call and stays shown on the second,
// so two calls need not cancel out.
void reverseHiddenObjects() {
    if (isPrimitiveOnly()) {
        for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
            SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
            if (!primitiveVisible(primitive)) setPrimitiveVisible(primitive, 1);
            else if (primitive->hideable) setPrimitiveVisible(primitive, 0);
        }
        redrawPrimitiveOnly();
        return;
    }
    markCurvesInUse();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        // Curves marked in use are not flipped on their own; showSupportsAndRedraw brings back
        // those that bound a visible surface.
        if (curve->inUse) continue;
        if (!curveVisible(curve)) curveVisible(curve) = 1;
        else if (curve->hideable) curveVisible(curve) = 0;
    }
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        if (!primitiveVisible(primitive)) setPrimitiveVisible(primitive, 1);
        else if (primitive->hideable) setPrimitiveVisible(primitive, 0);
    }
    // The inVolume marks are rebuilt from the present volumes, cleared first so that none is left
    // from an earlier state. Marked surfaces are skipped below, since they follow their volume
    // instead of being flipped themselves.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->inVolume = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t s = 0; s < volume->surfaceCount; ++s)
            if (volume->surfaces[s]) volume->surfaces[s]->inVolume = 1;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface->inVolume) continue;
        if (!surface->visible) surface->visible = 1;
        else if (surface->hideable) surface->visible = 0;
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->visible) volume->visible = 1;
        else if (volume->hideable) volume->visible = 0;
        // The test sees the state after the flip, so it holds for the volumes hidden in this call.
        if (!volume->visible) hideUnassignedSurfacesOf(volume, true);
    }
    showSupportsAndRedraw();
}

namespace {

void makeAllVisible() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) curveVisible(modelTables.curveTable[c]) = 1;
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p)
        primitiveVisible(modelTables.surfacePrimitiveTable[p]) = 1;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->visible = 1;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        volume->visible = 1;
        for (int16_t s = 0; s < volume->surfaceCount; ++s)
            if (volume->surfaces[s]) volume->surfaces[s]->visible = 1;
    }
}

bool curveCarriesAssignedElements(const Curve* curve) {
    for (const Curve* segment = curve; segment; segment = segment->next)
        for (int16_t e = 0; e < segment->lineElementCount; ++e)
            if (getPropertySetOfObject(segment->lineElements[e])) return true;
    return false;
}

}  // namespace

void showAllObjects() {
    curvesHiddenGlobally = surfacesHiddenGlobally = unmeshedCurvesHidden = lineElementsHidden = 0;
    primitiveSurfacesHidden = surfaceElementsHidden = 0;
    makeAllVisible();
    redrawGraphicView(-1, true, true);
}

// Off means everything visible: what was hidden before the mode was switched on is not remembered.
// Surface primitives stay visible in either case.
void showOnlyLineElements(bool on) {
    makeAllVisible();
    if (on) {
        lineElementsHidden = unmeshedCurvesHidden = 0;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->visible = 0;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->visible = 0;
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (!curveCarriesAssignedElements(modelTables.curveTable[c])) curveVisible(modelTables.curveTable[c]) = 0;
    }
    redrawGraphicView(-1, false, true);
}

void showOnlySurfaceElements(bool on) {
    makeAllVisible();
    if (on) {
        surfaceElementsHidden = 0;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->visible = 0;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) curveVisible(modelTables.curveTable[c]) = 0;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (isUnassigned(modelTables.surfaceMeshTable[s])) modelTables.surfaceMeshTable[s]->visible = 0;
    }
    // Redrawn directly: showSupportsAndRedraw would switch the boundary curves of the remaining
    // surfaces on again, which were just hidden.
    redrawGraphicView(-1, false, true);
}

// Relies on volumeUseCount being up to date, unlike reverseHiddenObjects, which works out the
// volume surfaces itself. Nothing is redrawn and boundary curves are not touched; that is left to
// the caller.
void hideFreeSurfaceMeshes() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->hideable || surface->volumeUseCount > 0) continue;
        surface->visible = 0;
        surface->selected = 0;
    }
}

// Objects of the highlighted kind alone are marked. The mark does not alter what is visible now
// but counts at the next hide command: a curve with mark 0 is passed over by hideBySelection even
// when selected.
void setHideableOfSelection(bool on) {
    const uint8_t mark = on ? 1 : 0;
    switch (pickState.highlightKind) {
    case highlightCurves:
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (modelTables.curveTable[c]->selected) modelTables.curveTable[c]->hideable = mark;
        break;
    case highlightSurfaceMeshes:
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (modelTables.surfaceMeshTable[s]->selected) modelTables.surfaceMeshTable[s]->hideable = mark;
        break;
    case highlightVolumeMeshes:
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            if (modelTables.volumeMeshTable[v]->selected) modelTables.volumeMeshTable[v]->hideable = mark;
        break;
    case highlightSurfacePrimitives:
        for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p)
            if (modelTables.surfacePrimitiveTable[p]->selected) modelTables.surfacePrimitiveTable[p]->hideable = mark;
        break;
    default: break;
    }
}

void syncSurfaceVisibilityWithVolumes() {
    // Past this test a surface in no volume ends hidden, as just the visible volumes switch
    // surfaces back on; in other model classes nothing changes.
    if (analysisSettings.modelClass != modelVolume) return;
    // Clearing all first and setting afterwards lets a surface shared by a hidden and a visible
    // volume end visible, whichever volume comes first in the table.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->visible = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->visible) continue;
        for (int32_t k = 0; k < volume->surfaceCount; ++k)
            if (volume->surfaces[k]) volume->surfaces[k]->visible = 1;
    }
}
