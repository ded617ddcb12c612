// The two lists of the property window: the element families that the analysis
// offers and the material models of a set's element type, with the conversions
// between list positions and codes.
#pragma once

#include <cstdint>

constexpr int32_t elementFamilyLimit = 25, materialModelLimit = 30;

// The Hertz spring option: on, dynamic structural analyses offer the "Hertz Spring"
// family. On from start-up; nothing in the program switches it off.
extern uint8_t hertzSpringOption;

// Entry texts of the family list in list order and their family numbers (1 to 25).
struct ListEntry {
    int16_t code;
    const char* text;
};
// The geotechnical module's structural analyses: its own six element types, whose entry
// codes are their list numbers, and its own material lists.
bool usesGeotechnicalLists();
// Writes at most capacity entries; returns the count.
int32_t buildElementFamilyList(int16_t analysisKind, ListEntry* entries, int32_t capacity);
int32_t buildMaterialModelList(int16_t elementType, ListEntry* entries, int32_t capacity);

// Whether the material list of a set of the type is enabled: 1 enabled, 0 greyed, -1
// left as it is. Only the pre- and post-processing edition's outside solvers decide.
int8_t materialListEnabledState(int16_t elementType);

// The family number of an element type code (1 to 29; 0 for none).
int16_t getElementFamilyNumber(int16_t elementType);
// The element type a family gives in the analysis kind.
int16_t elementTypeForFamily(int16_t analysisKind, int16_t family);
