// The pictures the property window explains itself with: the element families (its "?"
// button), the material axis, the rigidity of joints and beam interfaces, and the
// parameters of the rows that carry a help mark. Each runs modally while the property
// window stands aside. The pictures are sketches drawn when a dialog opens.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

enum PropertyHelpDialog : uint16_t {
    materialAxisPictureDialog = 179, familyPicturesDialog = 182, jointRigidityPictureDialog = 205,
    beamRigidityPictureDialog = 207, hardeningPictureDialog = 228, unloadingPictureDialog = 229
};
enum PropertyHelpItem : int16_t { familyPictureList = 2, familyPicture = 3, parameterPicture = 2 };
constexpr int16_t familyPictureEntryCount = 14;
constexpr uint16_t firstFamilyPictureNumber = 3101, materialAxisPictureNumber = 3420,
                   hardeningPictureNumber = 3424, unloadingPictureNumber = 3425,
                   jointRigidityPictureNumber = 3431, beamRigidityPictureNumber = 3432;

// The list's entry of an element type; 14 for Hertz springs (no entry, no picture) and
// -1 for the types the list does not name.
int16_t familyPictureEntryOfType(int16_t elementType);
// The entry of the current set (its type; a property layer counts as the analysis kind).
int16_t familyPictureEntryOfCurrentSet();
const char* familyPictureEntryName(int16_t entry);   // null outside 0..13

// The geotechnical edition's entries of the element-type list: the continuum of the
// analysis ("Plane Strain", "Solid" or "Axisymmetric"), "Bar", "Beam", "Interface" and
// "Cutoff", the last two sharing a picture.
constexpr int16_t geotechnicalElementTypeEntryCount = 5;
constexpr uint16_t geotechnicalContinuumPictureNumber = 4081, geotechnicalBarPictureNumber = 4083,
                   geotechnicalBeamPictureNumber = 4084, geotechnicalInterfacePictureNumber = 4085;
// The entry of an element type; -1 for the types the list does not name.
int16_t getGeotechnicalElementTypeHelpIndex(int16_t elementType);
const char* geotechnicalElementTypeEntryName(int16_t entry);   // null outside 0..4
uint16_t geotechnicalElementTypePicture(int16_t entry);        // 0 outside 0..4

void showElementFamilyPictures();
void showMaterialAxisPicture();
void showJointRigidityPicture();
void showBeamRigidityPicture();
// A row's help mark: 1 the hardening parameter, 2 the unloading factor; others open nothing.
void showParameterPicture(int16_t helpMark);

// The picture, black strokes and words on white; null for an unknown number. The caller
// deletes it.
BitmapRef drawPropertyHelpPicture(uint16_t picture);
