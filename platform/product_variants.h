// The product variant (edition) the program runs as, the edition brand and
// the predicates the whole program asks instead of comparing codes. Every layer
// asks them; the shell sets them at start-up.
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

bool isStandardVariant();
bool isFlowVariant();
bool isStandardOrFlowVariant();
bool isDistributorVariant();
bool isGeotechnicalVariant();
bool isPreAndPostProcessingVariant();
bool isOutsideSolverVariant();
bool isGreenhouseVariant();
