// The property set record (the fields the property data model and the element
// library use) and the property links that model objects carry, with the
// stage-aware lookups over them.
#pragma once

#include <cstdint>

#include "attributes/property_parameters.h"

struct PropertySet {
    char name[64];
    int16_t elementType;       // ElementTypeCode
    int16_t materialModel;     // MaterialModelCode
    int16_t sectionShape;      // shape code of the frame section; negative when the set has none
    int16_t valueCount;        // length of the set's value list
    uint8_t isotropic;         // 1 isotropic, 0 orthotropic
    uint8_t drainageFlag;      // "Drained material" / "Undrained"
    uint8_t hasSecondSet;      // the set keeps a second parameter set
    PropertyParameters parameters;
};

// The property links of an element (or another object that carries a set).
struct PropertyLinks {
    PropertySet* propertySet;          // the object's own set
    PropertySet** stagePropertySets;   // staged models: one set per stage, null until first assigned
};

extern PropertySet* currentPropertySet;     // the set the property window shows and edits
extern PropertySet placeholderPropertySet;  // element type -1: given to elements without a set during a run

// The object's set in the current stage (its own set without staging); null for none.
PropertySet* getPropertySetInCurrentStage(const PropertyLinks* links);
// The object's set regardless of stage: the current set when it holds it in some
// stage, else the set of the last stage that holds one.
PropertySet* getPropertySetOfObject(const PropertyLinks* links);
// A plate or shell set whose material code is not 2, 4, 6, 8, 10, 18, 20 or 22 (the thin forms).
bool isPlateShellOddMaterialVariant(const PropertySet* set);
bool isThinPlateOrShellProperty(const PropertySet* set);
