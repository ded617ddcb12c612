// The start-up edition read from the environment, and the frame title and class of each edition.
#include <gtest/gtest.h>

#include "platform/product_variants.h"
#include "shell/variant_start_up.h"

#include <cstdlib>

namespace {

TEST(ProductVariants, MinusThreeIsNotTheUnsignedWord) {
    productVariant = (ProductVariant)(uint16_t)65533;   // the same 16 bits
    EXPECT_TRUE(isGreenhouseVariant());
    productVariant = 0;
    // A code read from the environment as 65533 is not the greenhouse edition.
    EXPECT_EQ(frameTitlePrefixFor(65533, 0, 0), nullptr);
    EXPECT_STREQ(frameTitlePrefixFor(-3, 0, 0), "Arbolet :  ");
}

TEST(ProductVariants, TitlesAndClassesByVariantAndBrand) {
    struct Row { int32_t variant; int16_t brand; uint8_t shade; const char* title; const char* cls; };
    const Row rows[] = {
        {0, 0, 0, "Quadrivel :  ", "Quadrivel"},
        {1, 0, 0, "Quadrivel(Fluid) :  ", "Quadrivel"},
        {2, 0, 0, "Quadrivel/Pellund :  ", "Corvanta"},
        {3, 0, 0, "Talmuro :  ", "Talmuro"},
        {6, 0, 0, "KORMAT Meridex :  ", "Quadrivel"},
        {-3, 0, 0, "Arbolet :  ", "Arbolet"},
        {-3, 0, 1, "Arbolet-shade :  ", "Arbolet-shade"},
        {0, 3, 0, "Trelvane :  ", "Trelvane"},
        {1, 3, 0, "Talmuro :  ", "Talmuro"},
        {3, 3, 0, "Talmuro :  ", "Talmuro"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.variant);
        EXPECT_STREQ(frameTitlePrefixFor(r.variant, r.brand, r.shade), r.title);
        EXPECT_STREQ(frameClassNameFor(r.variant, r.brand, r.shade), r.cls);
    }
    for (int32_t unknown : {-1, 4, 5, 7, 99, -2})
        EXPECT_EQ(frameClassNameFor(unknown, 0, 0), nullptr) << unknown;
}

TEST(ProductVariants, StartUpEditionFromTheEnvironment) {
    int32_t variant;
    int16_t brand;
    uint8_t shade;
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    setenv("QUADRIVEL_SHADE", "1", 1);
    ASSERT_TRUE(readStartUpEdition(&variant, &brand, &shade));
    EXPECT_EQ(variant, -3);
    EXPECT_EQ(shade, 1);
    setenv("QUADRIVEL_VARIANT", "greenhouse", 1);
    EXPECT_FALSE(readStartUpEdition(&variant, &brand, &shade));
    setenv("QUADRIVEL_VARIANT", "70000", 1);
    EXPECT_FALSE(readStartUpEdition(&variant, &brand, &shade));
    unsetenv("QUADRIVEL_VARIANT");
    unsetenv("QUADRIVEL_SHADE");
    ASSERT_TRUE(readStartUpEdition(&variant, &brand, &shade));
    EXPECT_EQ(variant, 0);
}

}  // namespace
