// The model file keeps the curves and surface meshes whose follows-parent flag the user
// cleared: a save and read gives the same flags and the same bytes again; a damaged list
// is refused with the open model kept.
#include <gtest/gtest.h>

#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/model/saved_bytes.h"
#include "tests/model/model_file_fixture.h"
#include "tests/support/user_input.h"

#include <string>
#include <vector>

namespace {

std::string flags() {
    std::string out;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) out += modelTables.curveTable[c]->followsParent ? '1' : '0';
    out += '|';
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        out += modelTables.surfaceMeshTable[m]->followsParent ? '1' : '0';
    return out;
}

TEST_F(ModelFileTest, UnhookedCurvesAndSurfaceMeshesKeepTheirFlagThroughSaveAndRead) {
    buildModel();
    ASSERT_GE(modelTables.curveCount, 2);
    ASSERT_GE(modelTables.surfaceMeshCount, 1);
    const std::string allSet = path("all-set.mtr");
    ASSERT_TRUE(writeTo(allSet));
    // No flag cleared: no section, as files of earlier builds.
    EXPECT_EQ(valueAt<int64_t>(bytesOf(allSet), 120 + 8 * slotUnhookedObjects), 0);

    modelTables.curveTable[1]->followsParent = 0;
    modelTables.surfaceMeshTable[0]->followsParent = 0;
    const std::string want = flags();
    const std::string file = path("unhooked.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    const int64_t at = valueAt<int64_t>(good, 120 + 8 * slotUnhookedObjects);
    ASSERT_GT(at, 0);
    ASSERT_EQ(valueAt<int32_t>(good, (size_t)at), 1);
    ASSERT_EQ(valueAt<int32_t>(good, (size_t)at + 4), 1);

    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(flags(), want);
    const std::string again = path("unhooked-again.mtr");
    ASSERT_TRUE(writeTo(again));
    EXPECT_EQ(withoutSaveTime(bytesOf(again)), withoutSaveTime(good));

    // A file without the section gives every flag set.
    ASSERT_TRUE(readModelFile(allSet.c_str()));
    EXPECT_EQ(flags().find('0'), std::string::npos);

    ASSERT_TRUE(readModelFile(file.c_str()));
    expectDamagesRefused(file, good,
                         {{"curve count negative", (size_t)at, -1, false},
                          {"curve count past the table", (size_t)at, 1 << 20, false},
                          {"curve position past the table", (size_t)at + 4, modelTables.curveCount, false},
                          {"surface position negative", (size_t)at + 12, -3, false}},
                         [] { return flags() + dumpModel(); });
}

}  // namespace
