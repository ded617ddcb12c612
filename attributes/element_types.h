// Material model codes of property sets, the families of element types and the
// names shown for both outside the property set dialog.
#pragma once

#include "model/element_type_codes.h"

#include <cstdint>

typedef int16_t MaterialModelCode;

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
