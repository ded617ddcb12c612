// Element type and material model codes of property sets, their families and
// the names shown for them outside the property set dialog.
#pragma once

#include <cstdint>

typedef int16_t ElementTypeCode;
typedef int16_t MaterialModelCode;

// Element type codes.
enum : ElementTypeCode {
    elementPlaneStress = 0, elementPlaneStrain = 1, elementAxisymmetric = 2, elementPlate = 3,
    elementShell = 4, elementSolid = 5, elementTruss2d = 6, elementTruss3d = 7, elementFrame2d = 8,
    elementFrame3d = 9, elementPlaneHeat = 10, elementAxisymmetricHeat = 11, elementVolumeHeat = 12,
    elementPlaneSeepage = 13, elementAxisymmetricSeepage = 14, elementVolumeSeepage = 15,
    elementSurfaceInterface = 16, elementSlipBar = 17, elementEmbeddedBar = 18,
    elementEmbeddedFrame = 19, elementAnchor = 20, elementLineHeat = 21,
    elementAxisymmetricShell = 22, elementVolumeInterface = 23, elementCutoff = 24,
    elementLineInterface = 25, elementSurfaceInterface3d = 26, elementSpring = 27,
    elementCutoff3d = 28, elementImpermeable = 29, elementSeepageInterface = 30,
    elementSeepageLineInterface = 31, elementSeepage3dInterface = 32,
    elementSeepageSurfaceInterface = 33, elementSlipFrame = 34, elementJoint = 35,
    elementBeamInterface = 36, elementHertzSpring = 37,
    elementPlaneFluid = 51, elementVolumeFluid = 52,
    elementAnalysisType = 80        // a set that stands for the project's analysis type
};

// A material whose parameters are a plain list with row labels of its own.
constexpr MaterialModelCode materialPlainList = 30;

enum ElementFamily : int16_t {
    familyNone = -1, familyStructural, familyHeat, familySeepage, familyInterface, familySlip,
    familyEmbedded, familySpring, familyImpermeable, familyHertzSpring
};

// Family of an element type code; familyNone outside 0 to 37.
ElementFamily getElementFamily(ElementTypeCode type);

// Both write into a caller buffer of at least 256 characters; unnamed codes give "".
void getElementTypeName(ElementTypeCode type, char* text);
void getMaterialModelName(ElementTypeCode type, MaterialModelCode material, char* text);
