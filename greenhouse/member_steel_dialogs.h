// Two small dialogs of the definition bar: the picture of how a pipe's sizes are typed
// (its "?" buttons) and the steel values of the rafter or purlin set ("Property").
#pragma once

#include <cstdint>

struct PropertySet;

constexpr uint16_t memberMaterialTemplate = 7007, sectionSizePictureTemplate = 7009;
enum : int16_t {
    materialModulusItem = 8, materialPoissonItem = 9, materialUnitWeightItem = 10, materialAllowableItem = 11,
    materialUltimateItem = 12
};

// The five values the dialog edits, in the order of its fields: elastic modulus, Poisson's
// ratio, unit weight, allowable stress, ultimate strength.
struct MemberSteelValues {
    double values[5];
};
MemberSteelValues readMemberSteelValues(const PropertySet* set);
// The modulus goes into all three modulus slots of a frame set.
void writeMemberSteelValues(PropertySet* set, const MemberSteelValues& v);

// Modal over the frame; 1 when O.K. wrote the values into the set, -1 on Cancel.
int32_t showMaterialPropertyDialog(PropertySet* set);
void showSectionSizePicture();
