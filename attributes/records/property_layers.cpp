// Attaching, removing and turning property layers.
#include "attributes/records/property_layers.h"

#include "attributes/records/property_set_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"

// Attaches property layers to the two slots of curves and surface meshes, and finds, removes and
// turns them there. Slots and side bytes run in parallel, and attaching a second set gives it the
// side opposite the first: A in slot 0 has side 0, B then takes slot 1 with side 1, and C replaces
// A with side 0. Attaching and turning work on selected objects, while searching and removing
// cover the whole model.
void attachPropertyLayer(PropertySet* set, PropertySet** slots, uint8_t* sides) {
    if (!slots[0] || slots[0] == set) {
        slots[0] = set;
        sides[0] = 0;
    } else if (!slots[1] || slots[1] == set) {
        slots[1] = set;
        sides[1] = sides[0] ? 0 : 1;
    } else {
        slots[0] = set;
        sides[0] = sides[1] ? 0 : 1;
    }
}

void attachPropertyLayerToSelectedCurves(PropertySet* set) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        // Only the curve in the table is tested and filled, not the others along its next chain,
        // which the search and removal below do walk.
        if (curve->selected) attachPropertyLayer(set, curve->propertySets, curve->propertyFlags);
    }
}

void attachPropertyLayerToSelectedSurfaces(PropertySet* set) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface->selected) attachPropertyLayer(set, surface->propertySets, surface->propertyFlags);
    }
}

// Slot 0 alone is enough to test: attaching fills slot 1 only while another set holds slot 0, and
// removal moves a lone layer down.
bool curveHasPropertyLayer(const Curve* curve) { return curve && curve->propertySets[0]; }
bool surfaceHasPropertyLayer(const SurfaceMesh* surface) { return surface && surface->propertySets[0]; }

bool isPropertyLayerInUse(const PropertySet* set) {
    if (!set) return false;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            if (s->propertySets[0] == set || s->propertySets[1] == set) return true;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface->propertySets[0] == set || surface->propertySets[1] == set) return true;
    }
    return false;
}

namespace {

void removeFromSlots(const PropertySet* set, PropertySet** slots, uint8_t* sides) {
    for (int k = 0; k < 2; ++k)
        if (slots[k] == set) slots[k] = nullptr;
    // The side byte moves with its layer, so the layer stays on the same side of the object after
    // the move.
    if (!slots[0] && slots[1]) {
        slots[0] = slots[1], sides[0] = sides[1];
        slots[1] = nullptr;
    }
}

}  // namespace

void removePropertyLayerEverywhere(const PropertySet* set) {
    if (!set) return;
    // Both kinds of object: a model read from a file may hold layers on either.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) removeFromSlots(set, s->propertySets, s->propertyFlags);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        removeFromSlots(set, surface->propertySets, surface->propertyFlags);
    }
}

bool reversePropertyLayerSides(bool curves) {
    bool turned = false;
    auto turn = [&turned](PropertySet** slots, uint8_t* sides) {
        // An object without a layer is left alone and does not count as turned.
        if (!slots[0]) return;
        // Both bytes flip together, so two layers on opposite sides stay opposite: 0 and 1 become
        // 1 and 0.
        sides[0] = sides[0] ? 0 : 1;
        sides[1] = sides[1] ? 0 : 1;
        turned = true;
    };
    if (curves) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (curve->selected) turn(curve->propertySets, curve->propertyFlags);
        }
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            if (surface->selected) turn(surface->propertySets, surface->propertyFlags);
        }
    }
    return turned;
}
