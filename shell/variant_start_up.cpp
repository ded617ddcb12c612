// The start-up edition and the frame of each edition. The start-up edition comes
// from the build (QUADRIVEL_START_VARIANT) unless the installation names another
// one in the environment.
#include "shell/variant_start_up.h"

#include "platform/product_variants.h"

#include <cerrno>
#include <cstdlib>

#ifndef QUADRIVEL_START_VARIANT
#define QUADRIVEL_START_VARIANT 0
#endif

namespace {

bool editionFixed = false;

bool readNumber(const char* name, long fallback, long* value) {
    const char* text = getenv(name);
    if (!text) {
        *value = fallback;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (end == text || errno != 0 || *end != 0 || v < INT16_MIN || v > INT16_MAX) return false;
    *value = v;
    return true;
}

}  // namespace

bool readStartUpEdition(int32_t* variant, int16_t* brand, uint8_t* shade) {
    long v, b, s;
    if (!readNumber("QUADRIVEL_VARIANT", QUADRIVEL_START_VARIANT, &v)) return false;
    if (!readNumber("QUADRIVEL_BRAND", 0, &b)) return false;
    if (!readNumber("QUADRIVEL_SHADE", 0, &s)) return false;
    *variant = (int32_t)v;
    *brand = (int16_t)b;
    *shade = s != 0;
    return true;
}

void initProductVariant() {
    int32_t variant = 0;
    int16_t brand = 0;
    uint8_t shade = 0;
    if (!readStartUpEdition(&variant, &brand, &shade)) variant = 0;
    productVariant = (ProductVariant)variant;
    // Brand and shade are fixed once, before the window classes exist.
    if (!editionFixed) {
        editionBrand = brand;
        shadeEdition = shade;
        editionFixed = true;
    }
}

bool isKnownBrand(int16_t brand) { return brand == 0 || brand == structuralBrand; }

const char* frameTitlePrefixFor(int32_t variant, int16_t brand, uint8_t shade) {
    bool known = variant == 0 || variant == 1 || variant == 2 || variant == 3 || variant == 6 || variant == -3;
    if (!known || !isKnownBrand(brand)) return nullptr;
    if (brand == structuralBrand) return variant == 0 ? "Trelvane :  " : "Talmuro :  ";
    switch (variant) {
    case 0: return "Quadrivel :  ";
    case 1: return "Quadrivel(Fluid) :  ";
    case 2: return "Quadrivel/Pellund :  ";
    case 3: return "Talmuro :  ";
    case 6: return "KORMAT Meridex :  ";
    default: return shade ? "Arbolet-shade :  " : "Arbolet :  ";
    }
}

const char* frameClassNameFor(int32_t variant, int16_t brand, uint8_t shade) {
    if (!frameTitlePrefixFor(variant, brand, shade)) return nullptr;
    if (brand == structuralBrand) return variant == 0 ? "Trelvane" : "Talmuro";
    switch (variant) {
    case 2: return "Corvanta";
    case 3: return "Talmuro";
    case -3: return shade ? "Arbolet-shade" : "Arbolet";
    default: return "Quadrivel";
    }
}
