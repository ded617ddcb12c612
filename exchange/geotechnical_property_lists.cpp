// The geotechnical module's element types, material models and value lists.
#include "exchange/geotechnical_property_lists.h"

#include "attributes/records/property_lists.h"
#include "attributes/records/property_set_records.h"
#include "exchange/geotechnical_project_setting.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"

#include <initializer_list>

namespace {

// Decides which property items a geotechnical property set shows and where each value is stored.
// List boxes number element types and material models from 1, and the select and entry functions
// translate between those rows and the type codes. listGeotechnicalPropertyItems builds the
// ordered item codes from the set's type, model and drainage, together with the analysis type and
// model dimension. Storing and extracting walk that same list, so a values array is read in its
// order. Each code leads to a fixed place in the set, some codes sharing one, which lets values
// outlast changes of the list.
const char* const soilModels[] = {"Linear Elastic",
                                  "Linear Variation with Depth",
                                  "Modified Cam-Clay",
                                  "Original Cam-Clay",
                                  "Elastic Perfectly Plastic(AF)",
                                  "Schofield",
                                  "Elastic Perfectly Plastic(NAF)",
                                  "Hyperbolic Cam-Clay",
                                  "User Defined"};

// A set standing for the analysis type is a plane one in a 2-D model, a solid otherwise.
int16_t catalogueType(int16_t type) {
    // Resolved at each call, so such a set follows the model when its dimension changes.
    if (type == elementAnalysisType) return getModelDimension() == 2 ? elementPlaneStrain : elementSolid;
    return type;
}

bool isContinuum(int16_t type) { return type == elementPlaneStrain || type == elementSolid; }

// Collects codes into the caller's buffer. The count goes on past the capacity while the writing
// stops, so a null buffer with capacity 0 still gives the full length of the list.
struct Items {
    PropertyItemCode* codes;
    int16_t capacity, count;
    void add(std::initializer_list<PropertyItemCode> items) {
        for (PropertyItemCode code : items) {
            if (count < capacity) codes[count] = code;
            ++count;
        }
    }
    void range(PropertyItemCode first, PropertyItemCode last) {
        for (PropertyItemCode code = first; code <= last; ++code) add({code});
    }
};

// The undrained set's water items stand around the soil's unit weight.
void addWaterGroup(Items& list, const PropertySet* set) {
    // A drained set gets 4006 alone. An undrained one gets 4007, 4006, 4027, 4028 in consolidation
    // and 4026, 4006 in a drained/undrained analysis, so the same set changes its length with the
    // project setting.
    bool undrained = set->drainageFlag != 0;
    int16_t analysis = GeotechnicalProjectSetting.analysisType;
    if (undrained && analysis == consolidationType) list.add({4007});
    else if (undrained && analysis == drainedUndrainedType) list.add({4026});
    list.add({4006});
    if (undrained && analysis == consolidationType) list.add({4027, 4028});
}

// The order of the codes is the order of the values passed in and out, so moving a code moves its
// value in the callers' arrays. Model 1 gives 5 + 1 = 6 items drained and 5 + 4 = 9 undrained in
// consolidation. False means a model number outside 1 to 9, for which there is no list.
bool addContinuumItems(Items& list, const PropertySet* set) {
    switch (set->materialModel) {
    case 1: list.add({4003, 4004, 4020, 4021, 4017}); addWaterGroup(list, set); return true;
    case 2: list.add({4005, 4008, 4011, 4019}); addWaterGroup(list, set); return true;
    case 3: case 4: list.add({4041, 4012, 4013, 4023, 4019}); addWaterGroup(list, set); return true;
    case 5: case 7:
        list.add({4005, 4019, 4031, 4025, 4008});
        addWaterGroup(list, set);
        list.add({4011, 4010});
        if (set->materialModel == 7) list.add({4053});
        return true;
    case 6:
        list.add({4041, 4012, 4013, 4023, 4019});
        addWaterGroup(list, set);
        list.add({4014, 4032, 4029, 4030});
        return true;
    case 8:
        list.add({4041, 4012, 4013, 4023, 4048, 4047});
        addWaterGroup(list, set);
        list.add({4045, 4015, 4009});
        return true;
    case 9:
        list.range(4054, 4059);
        addWaterGroup(list, set);
        list.range(4060, 4065);
        return true;
    default: return false;
    }
}

}  // namespace

// The row numbers 1 to 6 must agree with selectGeotechnicalElementTypeEntry and
// geotechnicalElementTypeOfEntry, which go from type to row and back. A short buffer cuts the list
// off at its capacity.
int32_t fillGeotechnicalElementTypeList(ListEntry* entries, int32_t capacity) {
    int16_t kind = analysisSettings.activeAnalysisKind;
    const char* continuum = kind == elementSolid ? "3D Solid" : kind == elementAxisymmetric ? "Axisymmetric" : "Plane Strain";
    const char* const texts[] = {continuum, "Bar", "Beam", "Shell", "Interface", "Cutoff"};
    int32_t count = 0;
    for (int16_t i = 0; i < 6 && count < capacity; ++i) entries[count++] = ListEntry{(int16_t)(i + 1), texts[i]};
    return count;
}

int32_t fillGeotechnicalMaterialModelList(int16_t type, ListEntry* entries, int32_t capacity) {
    type = catalogueType(type);
    if (capacity <= 0) return 0;
    if (isContinuum(type)) {
        int32_t count = 0;
        // The entry number is the materialModel value that addContinuumItems switches on, one more
        // than the index of the name.
        for (int16_t i = 0; i < 9 && count < capacity; ++i) entries[count++] = ListEntry{(int16_t)(i + 1), soilModels[i]};
        return count;
    }
    const char* text = "Linear Elastic";
    if (type == elementSurfaceInterface || type == elementVolumeInterface) text = "Mohr Coulomb";
    else if (type == elementCutoff || type == elementCutoff3d) text = "No Property";
    entries[0] = ListEntry{1, text};
    return 1;
}

// Plane and 3-D forms of a type share a row, so the selection holds in either dimension. Zero
// means that the type has no row.
int16_t selectGeotechnicalElementTypeEntry(int16_t type) {
    switch (catalogueType(type)) {
    case elementPlaneStrain: case elementSolid: return 1;
    case elementTruss3d: return 2;
    case elementFrame3d: return 3;
    case elementShell: return 4;
    case elementSurfaceInterface: case elementVolumeInterface: return 5;
    case elementCutoff: case elementCutoff3d: return 6;
    default: return 0;
    }
}

int16_t selectGeotechnicalMaterialModelEntry(const PropertySet* set) {
    if (!set) return -1;
    // Types outside the continuum have a single model in their list, so row 1 is selected whatever
    // the set's materialModel says.
    return isContinuum(catalogueType(set->elementType)) ? set->materialModel : (int16_t)1;
}

// Picks the form of the type that fits the active kind. Row 5 gives a volume interface in a solid
// model and a surface interface otherwise. The optional flag is true just for rows 5 and 6 in 3-D,
// and an unknown row returns -1 with the flag false.
int16_t geotechnicalElementTypeOfEntry(int16_t entry, bool* intraSurfaces) {
    bool solid = analysisSettings.activeAnalysisKind == elementSolid;
    if (intraSurfaces) *intraSurfaces = solid && (entry == 5 || entry == 6);
    switch (entry) {
    case 1: return solid ? elementSolid : elementPlaneStrain;
    case 2: return elementTruss3d;
    case 3: return elementFrame3d;
    case 4: return elementShell;
    case 5: return solid ? elementVolumeInterface : elementSurfaceInterface;
    case 6: return solid ? elementCutoff3d : elementCutoff;
    default: return -1;
    }
}

// Returns the full count, which may exceed the capacity; callers must compare before reading that
// many codes. A cut-off gives 0, a valid empty list, while -1 stands for a null set, an unknown
// type or an unknown model.
int16_t listGeotechnicalPropertyItems(const PropertySet* set, PropertyItemCode* codes, int16_t capacity) {
    if (!set) return -1;
    Items list{codes, codes ? capacity : (int16_t)0, 0};
    bool plane = getModelDimension() == 2;
    switch (catalogueType(set->elementType)) {
    case elementPlaneStrain: case elementSolid:
        if (!addContinuumItems(list, set)) return -1;
        break;
    case elementShell: list.add({4042, 4019, 4044}); break;
    case elementTruss3d:
        if (plane) list.add({4001, 4046, 4042, 4019, 4043});
        else list.add({4042, 4019, 4043});
        break;
    case elementFrame3d:
        if (plane) list.add({4001, 4046, 4002, 4019, 4043, 4034});
        else list.add({4042, 4019, 4043, 4035, 4036, 4033, 4022});
        break;
    case elementSurfaceInterface: case elementVolumeInterface: list.add({4031, 4025, 4038, 4039, 4040, 4044}); break;
    case elementCutoff: case elementCutoff3d: break;
    default: return -1;
    }
    return list.count;
}

void countGeotechnicalPropertyValues(PropertySet* set) {
    int16_t count = listGeotechnicalPropertyItems(set, nullptr, 0);
    // A type or model without a list leaves the former count. The test also protects against a
    // null set, for which the listing returns -1.
    if (count >= 0) set->itemCount = count;
}

namespace {

// The items that share one place in a set: the first of a group stands for it.
PropertyItemCode leaderOf(PropertyItemCode code) {
    // Two codes with one leader must not stand in the same item list, or storing the second would
    // overwrite the first. The lists above keep to this: bars and beams, for instance, use either
    // 4042 or 4002, not both.
    switch (code) {
    case 4005: case 4042: case 4002: return 4003;
    case 4001: return 4004;
    case 4019: case 4048: return 4020;
    case 4046: return 4044;
    case 4035: return 4034;
    default: return code;
    }
}

bool isUserItem(PropertyItemCode code) { return (code >= 4054 && code <= 4059) || (code >= 4060 && code <= 4065); }

// The place of every item of the catalogue but the user-defined ones, by its leader.
constexpr PropertyItemCode placeLeaders[] = {
    4003, 4004, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016, 4017,
    4018, 4020, 4021, 4022, 4023, 4024, 4025, 4026, 4027, 4028, 4029, 4030, 4031, 4032,
    4033, 4034, 4036, 4037, 4038, 4039, 4040, 4041, 4043, 4044, 4045, 4047, 4053};
// The position in placeLeaders is the index into geotechnicalPlaces, so inserting or reordering
// leaders would make stored values turn up under other items.
constexpr int32_t placeCount = (int32_t)(sizeof placeLeaders / sizeof placeLeaders[0]);
static_assert(placeCount <= (int32_t)(sizeof PropertyParameters::geotechnicalPlaces /
                                      sizeof PropertyParameters::geotechnicalPlaces[0]),
              "every place needs its pair");

int32_t placeIndex(PropertyItemCode code) {
    // Code 4042 has leader 4003 and thus place 0; 4019 has leader 4020 and place 15.
    const PropertyItemCode leader = leaderOf(code);
    for (int32_t k = 0; k < placeCount; ++k)
        if (placeLeaders[k] == leader) return k;
    return -1;
}

// The double an item's value lives in for the value set; null for no item of the catalogue.
double* valueOfItem(PropertySet* set, PropertyItemCode code, int16_t valueSet) {
    PropertyParameters& p = set->parameters;
    // The two user ranges start at slots 0 and 10: 4056 goes to slot 2 and 4062 to 10 + 2 = 12.
    // These slots are single, so valueSet makes no difference to them.
    if (isUserItem(code)) return &p.geotechnicalUserValues[code <= 4059 ? code - 4054 : 10 + code - 4060];
    const int32_t place = placeIndex(code);
    // Each place is a pair; any nonzero valueSet takes the second one.
    return place < 0 ? nullptr : &p.geotechnicalPlaces[place][valueSet ? 1 : 0];
}

// Expects a leader: a code such as 4005 would fall to 0.0 here, although its place starts with the
// 10000.0 of 4003.
double defaultOfPlace(PropertyItemCode leader) {
    switch (leader) {
    case 4003: case 4004: return 10000.0;
    case 4020: case 4021: return 0.3;
    case 4017: return 3846.0;
    case 4006: return 18.0;
    case 4007: return 10.0;
    case 4026: return 500000.0;
    case 4027: case 4028: return 1.0e-9;
    case 4029: case 4030: return 1.0e-5;
    case 4008: return 1.0;
    case 4011: case 4010: return 0.5;
    case 4009: return 0.8;
    case 4012: return 0.3;
    case 4041: return 0.05;
    case 4013: return 2.9;
    case 4023: return 1.2;
    case 4014: return 0.7;
    case 4032: return 3.0;
    case 4015: return 0.2;
    case 4031: return 10.0;
    case 4025: return 30.0;
    case 4044: case 4043: case 4022: return 1.0;
    case 4034: case 4036: return 0.5;
    case 4038: case 4039: case 4040: return 1.0;
    default: return 0.0;
    }
}

// Taken over from the source set, but for these, which keep their defaults.
bool keepsItsDefault(PropertyItemCode leader) { return leader == itemMaximumPoisson || leader == itemShearVariation; }

}  // namespace

// Writes the values in list order, so the array must hold one for each listed item. Type, model
// and drainage have to be set before the call, because they determine the list. A null set, or a
// list that is missing or too long, changes nothing.
PropertySet* storeGeotechnicalPropertyValues(PropertySet* set, const double* values, int16_t valueSet) {
    // Room for the longest list: model 9, undrained in consolidation, has 6 + 4 + 6 = 16 items.
    PropertyItemCode codes[32];
    const int16_t count = set ? listGeotechnicalPropertyItems(set, codes, 32) : (int16_t)-1;
    if (count < 0 || count > storedGeotechnicalValues) return set;
    for (int16_t k = 0; k < count; ++k)
        if (double* slot = valueOfItem(set, codes[k], valueSet)) *slot = values[k];
    return set;
}

void extractGeotechnicalPropertyValues(const PropertySet* set, double* values, int16_t valueSet) {
    PropertyItemCode codes[32];
    const int16_t count = set ? listGeotechnicalPropertyItems(set, codes, 32) : (int16_t)-1;
    if (count < 0 || count > storedGeotechnicalValues) return;
    // The cast serves only to share valueOfItem; the slot is read through a const pointer. Entries
    // without a slot leave the caller's value as it was.
    for (int16_t k = 0; k < count; ++k)
        if (const double* slot = valueOfItem(const_cast<PropertySet*>(set), codes[k], valueSet)) values[k] = *slot;
}

// Looks the place up directly without asking whether the item is on the set's current list, so a
// water value can be read from a drained set too. A null set or an unknown code gives 0.0.
double geotechnicalItemValue(const PropertySet* set, PropertyItemCode code, int16_t valueSet) {
    const double* slot = set ? valueOfItem(const_cast<PropertySet*>(set), code, valueSet) : nullptr;
    return slot ? *slot : 0.0;
}

void initGeotechnicalPropertyValues(const PropertySet* source, PropertySet* target) {
    if (!target) return;
    PropertyParameters& p = target->parameters;
    if (!source) {
        for (auto& place : p.geotechnicalPlaces) place[0] = place[1] = 0.0;
        for (double& value : p.geotechnicalUserValues) value = 0.0;
        // Defaults go to the first value of each pair; the second stays at the zero written above.
        for (int32_t k = 0; k < placeCount; ++k) p.geotechnicalPlaces[k][0] = defaultOfPlace(placeLeaders[k]);
        // Reads the target's material model, which must therefore be set before the call.
        target->relationKind = target->materialModel == 5 ? 1 : 3;
        target->sectionShape = -1;
        target->optionFlagA = 0;
        return;
    }
    // Copies by place and not by item, so values carry over even when source and target have
    // different models. The two skipped places keep what the target already held.
    for (int32_t k = 0; k < placeCount; ++k)
        if (!keepsItsDefault(placeLeaders[k])) p.geotechnicalPlaces[k][0] = source->parameters.geotechnicalPlaces[k][0];
    target->relationKind = source->relationKind;
    target->sectionShape = source->sectionShape;
    target->optionFlagA = source->optionFlagA;
    target->drainageFlag = source->drainageFlag;
}

void toggleGeotechnicalUndrained(PropertySet* set) {
    // Every item keeps its own place: the water items only come and go in the list.
    if (set) set->drainageFlag = set->drainageFlag ? 0 : 1;
}
