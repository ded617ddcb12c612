// The model file keeps the scale of the field boundary values' arrows: only when it is
// not the default, read back to the same factor and reference and the same bytes; a
// factor beyond the trackbar's reach or a negative or unreal reference is refused with
// the open model kept.
#include <gtest/gtest.h>

#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "tests/model/model_file_fixture.h"
#include "tests/model/saved_bytes.h"

#include <string>

namespace {

std::string arrows() {
    const FluxArrowSettings& f = modelFileState.fluxArrows;
    return std::to_string(f.scale) + "/" + std::to_string(f.reference);
}

TEST_F(ModelFileTest, TheArrowScaleOfFieldValuesComesBackFromTheFile) {
    buildModel();
    const std::string none = path("default-arrows.mtr");
    ASSERT_TRUE(writeTo(none));
    EXPECT_EQ(valueAt<int64_t>(bytesOf(none), 120 + 8 * slotFluxArrowScale), 0) << "the default is not written";

    modelFileState.fluxArrows = FluxArrowSettings{2.0, 4.0};
    const std::string file = path("arrows.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    const int64_t at = valueAt<int64_t>(good, 120 + 8 * slotFluxArrowScale);
    ASSERT_GT(at, 0);
    EXPECT_EQ(valueAt<double>(good, (size_t)at), 2.0);
    EXPECT_EQ(valueAt<double>(good, (size_t)at + 8), 4.0);

    modelFileState.fluxArrows = FluxArrowSettings{};
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(modelFileState.fluxArrows.scale, 2.0);
    EXPECT_EQ(modelFileState.fluxArrows.reference, 4.0);
    const std::string again = path("arrows-again.mtr");
    ASSERT_TRUE(writeTo(again));
    EXPECT_EQ(withoutSaveTime(bytesOf(again)), withoutSaveTime(good));

    // A file without the section opens with the default factor and no reference.
    ASSERT_TRUE(readModelFile(none.c_str()));
    EXPECT_EQ(modelFileState.fluxArrows.scale, 1.0);
    EXPECT_EQ(modelFileState.fluxArrows.reference, 0.0);

    ASSERT_TRUE(readModelFile(file.c_str()));
    // The high words of the doubles: 0 makes the factor 0, 0xBFF00000 the reference -4,
    // 0x7FF80000 a NaN, 0x40600000 the factor 128.
    expectDamagesRefused(file, good,
                         {{"factor 0", (size_t)at + 4, 0, false},
                          {"factor past 64", (size_t)at + 4, 0x40600000, false},
                          {"factor not a number", (size_t)at + 4, 0x7FF80000, false},
                          {"reference negative", (size_t)at + 12, (int32_t)0xC0100000, false},
                          {"reference not a number", (size_t)at + 12, 0x7FF80000, false}},
                         [] { return arrows() + dumpModel(); });
}

}  // namespace
