// The product variant (edition) the program runs as, the edition brand and
// the predicates the whole program asks instead of comparing codes.
#pragma once

#include <cstdint>

typedef int16_t ProductVariant;

enum : ProductVariant {
    variantStandard = 0,
    variantFlow = 1,
    variantDistributor = 2,
    variantGeotechnical = 3,
    variantPreAndPostProcessing = 6,
    variantOutsideSolver = -1,
    variantGreenhouse = -3
};

constexpr int16_t structuralBrand = 3;   // the only brand code with a meaning

extern ProductVariant productVariant;
extern int16_t editionBrand;
extern uint8_t shadeEdition;

// The variant, brand and shade switch a start-up asks for: the build's default,
// or QUADRIVEL_VARIANT, QUADRIVEL_BRAND and QUADRIVEL_SHADE when set. False when
// a value set there is not a number.
bool readStartUpEdition(int32_t* variant, int16_t* brand, uint8_t* shade);
// Sets productVariant to the start-up variant (and brand and shade the first time).
void initProductVariant();

bool isStandardVariant();
bool isFlowVariant();
bool isStandardOrFlowVariant();
bool isDistributorVariant();
bool isGeotechnicalVariant();
bool isPreAndPostProcessingVariant();
bool isOutsideSolverVariant();
bool isGreenhouseVariant();

// Frame title prefix and frame class name of a variant under a brand; null for a
// variant that has no frame (-1 and every code outside the table).
const char* frameTitlePrefixFor(int32_t variant, int16_t brand, uint8_t shade);
const char* frameClassNameFor(int32_t variant, int16_t brand, uint8_t shade);

// Called by the model reader once a model has been read.
void applyVariantDefaultsAfterModelRead();
