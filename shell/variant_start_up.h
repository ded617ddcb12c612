// The edition a start-up asks for, and the frame title and class of each edition.
#pragma once

#include <cstdint>

// The variant, brand and shade switch a start-up asks for: the build's default,
// or QUADRIVEL_VARIANT, QUADRIVEL_BRAND and QUADRIVEL_SHADE when set. False when
// a value set there is empty or not a number.
bool readStartUpEdition(int32_t* variant, int16_t* brand, uint8_t* shade);
// Sets productVariant to the start-up variant (and brand and shade the first time).
void initProductVariant();

// 0, the plain brand, or the structural brand.
bool isKnownBrand(int16_t brand);
// Frame title prefix and frame class name of a variant under a brand; null for a
// variant that has no frame (-1 and every code outside the table) and for an unknown brand.
const char* frameTitlePrefixFor(int32_t variant, int16_t brand, uint8_t shade);
const char* frameClassNameFor(int32_t variant, int16_t brand, uint8_t shade);
