// Property set numbers in files, the stored material numbering, element type names,
// the compatibility of a set with the analysis, the removal of the property links of
// meshes, and the item function links of sets.
#include "attributes/records/property_set_references.h"

#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <cstring>

namespace {

// Memory codes 11 to 26 and their numbers in the model file.
const int16_t materialCodesInFile[16] = {21, 22, 23, 26, 19, 20, 11, 12, 13, 14, 15, 16, 17, 18, 24, 25};

// The element type code is the index, so the order must follow the codes: entry 30 is the seepage
// interface element, the first of the built-in interface types 30 to 33. A new code needs its name
// at the same position, as a missing last entry would leave a null pointer for elementTypeName to
// copy from.
const char* const elementTypeNames[elementLastNamed + 1] = {
    "plane stress element", "plane strain element", "axisymmetric element", "plate element",
    "shell element", "solid element", "2D truss element", "3D truss element", "2D frame element",
    "3D frame element", "plane heat element", "axisymmetric heat element", "volume heat element",
    "plane seepage element", "axisymmetric seepage element", "volume seepage element",
    "interface element", "slip bar element", "embedded bar element", "embedded frame element",
    "anchor element", "line heat element", "axishell element", "3D interface element", "cutoff element",
    "line interface element", "surface interface element", "spring element", "3D cutoff element",
    "impermeable element", "seepage interface element", "seepage line interface element",
    "3D seepage interface element", "seepage surface interface element", "slip frame element",
    "joint interface element", "beam interface element", "Hertz spring element"};

// The size of ItemFunctionLink::values; the two have to change together.
constexpr int16_t maxLinkValues = 2;

// Whether a truss or frame set suits the analysis; a mismatch turns it into its twin.
bool memberSetSuits(PropertySet* set, bool structural, int16_t dimension, int16_t kind) {
    int16_t type = set->elementType;
    if (!structural) return false;
    bool truss = isTrussType(type);
    // A frame set under a truss analysis takes the analysis kind itself as its new type, whatever
    // the dimension.
    if (!truss && isTrussType(kind)) {
        set->elementType = kind;
        return false;
    }
    // The set stays a truss or stays a frame here and only its dimension is matched. A 2D truss
    // set in a 3D analysis becomes a 3D truss and this call answers false; asked again with the
    // same settings, the type equals the wanted one and the answer is true.
    int16_t twoD = truss ? elementTruss2d : elementFrame2d, threeD = truss ? elementTruss3d : elementFrame3d;
    int16_t wanted = dimension == 2 ? twoD : threeD;
    if (type == wanted) return true;
    set->elementType = wanted;
    return false;
}

}  // namespace

// A null set gives -1, which propertySetFromNumber turns back into null.
int16_t propertySetNumber(const PropertySet* set) { return set ? set->number : -1; }

// Finds a set by its position, so the number is good only while the table still has the order in
// which it was numbered.
PropertySet* propertySetFromNumber(int32_t number, int32_t count, bool firstTable) {
    if (number == -1 || number == 10000) return nullptr;
    // Tested before the range check because these sets are outside both tables: 10001 gives entry
    // 0 and 10004 entry 3.
    if (number >= 10001 && number <= 10004) return seepageInterfaceSets[number - 10001];
    if (number < 0 || number >= count) return nullptr;
    PropertySet** table =
        firstTable ? attributeSetTables.propertySetTable : attributeSetTables.secondFieldPropertySetTable;
    int32_t capacity =
        firstTable ? attributeSetTables.propertySetCapacity : attributeSetTables.secondFieldPropertySetCapacity;
    // The count comes from the caller, so the capacity is checked too, which keeps a count larger
    // than the table from reading past its end.
    return table && number < capacity ? table[number] : nullptr;
}

// The table holds each code from 11 to 26 once, so the two directions undo each other: 17 is
// written as 11, and 11 is read back as 17. Codes outside that range pass unchanged both ways.
int16_t convertMaterialModelCode(int16_t code, bool toFile) {
    if (toFile) return code >= 11 && code <= 26 ? materialCodesInFile[code - 11] : code;
    for (int16_t k = 0; k < 16; ++k)
        if (materialCodesInFile[k] == code) return (int16_t)(11 + k);
    return code;
}

// Any other code leaves the text as it was, so the caller should fill it beforehand. The copy has
// no length limit; the longest name takes 34 bytes with its terminator.
void elementTypeName(int16_t code, char* text) {
    if (!text) return;
    if (code >= 0 && code <= elementLastNamed) strcpy(text, elementTypeNames[code]);
    else if (code == elementFrameType) strcpy(text, "frame type element");
}

// Not a pure query: for truss and frame sets it may change the set's elementType while answering
// false.
bool isPropertySetCompatible(PropertySet* set, int16_t analysisFamily, int16_t activeAnalysisKind) {
    if (!set) return false;
    bool structural = analysisFamily == analysisStructural;
    int16_t dimension = analysisSettings.analysisDimension;
    int16_t type = set->elementType;
    switch (type) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: return structural && dimension == 2;
    case elementPlate: return activeAnalysisKind == elementPlate;
    case elementShell: return structural && dimension == 3;
    case elementSolid: return activeAnalysisKind == elementSolid;
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d:
        return memberSetSuits(set, structural, dimension, activeAnalysisKind);
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementVolumeHeat: case elementPlaneSeepage:
    case elementAxisymmetricSeepage: case elementVolumeSeepage: case elementLineHeat:
        return activeAnalysisKind == type;
    case elementSurfaceInterface: case elementSlipBar: case elementEmbeddedBar: case elementEmbeddedFrame:
    case elementAnchor: case elementSlipFrame:
        return structural;
    // The axisymmetric shell analysis is a kind of its own, whose sets suit it as well.
    case elementAxisymmetricShell:
        return activeAnalysisKind == elementAxisymmetric || activeAnalysisKind == elementAxisymmetricShell;
    case elementVolumeInterface: return structural && activeAnalysisKind == elementSolid && dimension == 3;
    case elementSeepageInterface: case elementSeepageLineInterface: case elementSeepage3dInterface:
    case elementSeepageSurfaceInterface:
        return analysisFamily == analysisSeepage;
    // Types without a case of their own suit every analysis.
    default: return true;
    }
}

// Removes the links only; the sets themselves stay in their table. The stage array is released
// just in a staged analysis, and the second-field link is not touched.
void clearElementPropertyLink(Element* element) {
    if (!element) return;
    element->propertySet = nullptr;
    if (analysisSettings.staged)
        element->stagePropertySets = static_cast<PropertySet**>(releaseBlock(element->stagePropertySets));
}

void clearSurfacePropertyLinks(SurfaceMesh* surface) {
    if (!surface) return;
    for (int32_t i = 0; i < surface->elementCount; ++i) clearElementPropertyLink(surface->elements[i]);
    for (int16_t c = 0; c < surface->curveCount; ++c)
        for (Curve* segment = surface->curves[c]; segment; segment = segment->next)
            for (int32_t i = 0; i < segment->lineElementCount; ++i) clearElementPropertyLink(segment->lineElements[i]);
}

// Reaches the line elements as well, through the curves of each surface.
void clearVolumePropertyLinks(VolumeMesh* volume) {
    if (!volume) return;
    for (int32_t i = 0; i < volume->elementCount; ++i) clearElementPropertyLink(volume->elements[i]);
    for (int16_t s = 0; s < volume->surfaceCount; ++s) clearSurfacePropertyLinks(volume->surfaces[s]);
}

// Copies the links item by item and leaves the target's linksInUse for the caller to set.
void copyItemFunctionLinks(const PropertySet* source, PropertySet* target) {
    if (!source || !target) return;
    for (int32_t k = 0; k < itemFunctionLinkCount; ++k) {
        const ItemFunctionLink& from = source->itemFunctionLinks[k];
        ItemFunctionLink& to = target->itemFunctionLinks[k];
        std::memcpy(to.words, from.words, sizeof to.words);
        // Limited before the loop, since values has room for two: a stored count of 5 becomes 2.
        // Target values beyond the count keep what they held.
        if (to.words[2] > maxLinkValues) to.words[2] = maxLinkValues;
        for (int16_t v = 0; v < to.words[2]; ++v) to.values[v] = from.values[v];
    }
}

void resetItemFunctionLinks(PropertySet* set) {
    if (!set) return;
    set->linksInUse = 0;
    for (ItemFunctionLink& link : set->itemFunctionLinks) {
        // Zero in words[0] is itemVariationConstant, so the item no longer varies with the
        // vertical coordinate.
        link.words[0] = link.words[1] = link.words[3] = link.words[4] = 0;
        link.values[0] = link.values[1] = 0.0;
    }
}
