// Material model codes of property sets, the families of element types and the
// names shown for both outside the property set dialog.
#pragma once

#include "model/element_type_codes.h"

#include <cstdint>

typedef int16_t MaterialModelCode;

// A material whose parameters are a plain list with row labels of its own.
constexpr MaterialModelCode materialPlainList = 30;

// Material models of continua (odd codes; plates and shells use the even neighbours
// for their thick forms).
constexpr MaterialModelCode materialLinearElastic = 1, materialVonMises = 3, materialMohrCoulomb = 5,
    materialTresca = 7, materialDruckerPrager = 9, materialHoekBrown = 11, materialHoekBrownExtended = 12,
    materialDuncanChang = 13, materialHyperelastic = 14, materialCamClay = 15, materialModifiedCamClay = 16,
    materialCompressionOnly = 19, materialTensionOnly = 21, materialNonlinearElastic = 23,
    materialTaperedElastic = 25, materialNonlinearTapered = 26, materialCoupledSpring = 27;

// "Nonlinear conductivity" of heat sets: conductivities that may follow the temperature.
constexpr MaterialModelCode materialNonlinearConductivity = 3;

constexpr bool isCamClayModel(MaterialModelCode m) { return m == materialCamClay || m == materialModifiedCamClay; }
constexpr bool isHoekBrownModel(MaterialModelCode m) { return m == materialHoekBrown || m == materialHoekBrownExtended; }
// The codes whose sets start with a bonding perimeter of 1e6 when the model is chosen:
// codes 2 to 5 of every family (the thick elastic and von Mises forms and Mohr-Coulomb of
// continua, the one-sided and gap models of interfaces, the one-sided and nonlinear models
// of embedded members), compression only and tension only.
constexpr bool startsWithWideBondingPerimeter(MaterialModelCode m) {
    return (m >= 2 && m <= materialMohrCoulomb) || m == materialCompressionOnly || m == materialTensionOnly;
}
// Models without a strength: they never yield.
constexpr bool isUnyieldingModel(MaterialModelCode m) {
    return m == materialLinearElastic || m == materialTaperedElastic || m == materialCompressionOnly ||
           m == materialTensionOnly;
}

enum ElementFamily : int16_t {
    familyNone = -1, familyStructural, familyHeat, familySeepage, familyInterface, familySlip,
    familyEmbedded, familySpring, familyImpermeable, familyHertzSpring
};

// Family of an element type code; familyNone outside 0 to 37.
ElementFamily getElementFamily(ElementTypeCode type);

// Both write into a caller buffer of at least 256 characters; unnamed codes give "".
void getElementTypeName(ElementTypeCode type, char* text);
void getMaterialModelName(ElementTypeCode type, MaterialModelCode material, char* text);
