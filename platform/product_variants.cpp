// Product variants: the edition the program runs as and the predicates on it.
// The shell sets them at start-up (shell/variant_start_up.cpp).
#include "platform/product_variants.h"

ProductVariant productVariant = 0;
int16_t editionBrand = 0;
uint8_t shadeEdition = 0;

bool isStandardVariant() { return productVariant == variantStandard; }
bool isFlowVariant() { return productVariant == variantFlow; }
bool isStandardOrFlowVariant() { return productVariant == variantStandard || productVariant == variantFlow; }
bool isDistributorVariant() { return productVariant == variantDistributor; }
bool isGeotechnicalVariant() { return productVariant == variantGeotechnical; }
bool isPreAndPostProcessingVariant() { return productVariant == variantPreAndPostProcessing; }
bool isOutsideSolverVariant() { return productVariant == variantOutsideSolver; }
bool isGreenhouseVariant() { return productVariant == variantGreenhouse; }
