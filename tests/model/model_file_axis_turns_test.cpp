// The model file keeps the in-plane axis codes of surface elements ("Local x to y" and
// "Local y to x"): only when an element holds one, read back to the same codes and the
// same bytes; a damaged list is refused with the open model kept.
#include <gtest/gtest.h>

#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/model/model_file_fixture.h"
#include "tests/model/saved_bytes.h"
#include "tests/support/user_input.h"

#include <string>

namespace {

std::string codes() {
    std::string out;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            out += std::to_string(surface->elements[e]->inPlaneAxisCode) + ",";
        out += '|';
    }
    return out;
}

TEST_F(ModelFileTest, InPlaneAxisCodesOfSurfaceElementsComeBackFromTheFile) {
    buildModel();
    ASSERT_GE(modelTables.surfaceMeshCount, 1);
    SurfaceMesh* sheet = modelTables.surfaceMeshTable[0];
    ASSERT_GE(sheet->elementCount, 3);
    const std::string none = path("no-codes.mtr");
    ASSERT_TRUE(writeTo(none));
    // No element turned: no section, so the file keeps the bytes of earlier builds.
    EXPECT_EQ(valueAt<int64_t>(bytesOf(none), 120 + 8 * slotInPlaneAxisCodes), 0);

    sheet->elements[0]->inPlaneAxisCode = 1;
    sheet->elements[2]->inPlaneAxisCode = -2;
    const std::string want = codes();
    const std::string file = path("codes.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    const int64_t at = valueAt<int64_t>(good, 120 + 8 * slotInPlaneAxisCodes);
    ASSERT_GT(at, 0);
    ASSERT_EQ(valueAt<int32_t>(good, (size_t)at), 2);
    EXPECT_EQ(valueAt<int32_t>(good, (size_t)at + 8), 1);
    EXPECT_EQ(valueAt<int32_t>(good, (size_t)at + 16), -2);

    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(codes(), want);
    const std::string again = path("codes-again.mtr");
    ASSERT_TRUE(writeTo(again));
    EXPECT_EQ(withoutSaveTime(bytesOf(again)), withoutSaveTime(good));

    // A file without the section gives every code 0.
    ASSERT_TRUE(readModelFile(none.c_str()));
    EXPECT_EQ(codes().find_first_not_of("0,|"), std::string::npos);

    ASSERT_TRUE(readModelFile(file.c_str()));
    const int32_t first = valueAt<int32_t>(good, (size_t)at + 4);
    expectDamagesRefused(file, good,
                         {{"count negative", (size_t)at, -1, false},
                          {"count past the elements", (size_t)at, 1 << 20, false},
                          {"position past the elements", (size_t)at + 12, 1 << 20, false},
                          {"positions out of order", (size_t)at + 12, first, false},
                          {"code past a half turn", (size_t)at + 8, 3, false},
                          {"code 0 listed", (size_t)at + 16, 0, false}},
                         [] { return codes() + dumpModel(); });
}

}  // namespace
