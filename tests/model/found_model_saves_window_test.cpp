// A model the fuzzer found, not coupled but with second-field property sets counted in its
// header, opened from File > Open and saved with File > Save, then its save opened and
// saved the same way: both saves hold the same bytes.
#include <gtest/gtest.h>

#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/model/saved_bytes.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string wantedName;

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FoundModelSaves : public ViewFixture {
protected:
    // Opens the bytes as the named file through File > Open, saves them with File > Save and
    // gives back what the save wrote.
    static std::string openAndSave(const std::string& bytes, const std::string& name) {
        const std::string file = testSettingsFolder() + "/" + name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        modelFileState.modelModifiedFlag = 0;
        AnsweredMessageBoxes boxes(answerNo);
        {
            FileDialogTyping typing(file);
            EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
            wantedName = name;
            EXPECT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == wantedName; }, 10000));
            EXPECT_TRUE(typing.typed());
        }
        modelFileState.modelModifiedFlag = 1;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save"));
        EXPECT_TRUE(pumpProgramUntil([] { return modelFileState.modelModifiedFlag == 0; }, 10000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        return bytesOf(file);
    }
};

TEST_F(FoundModelSaves, AnUncoupledModelCountingSecondFieldSetsSavesTheSameTwice) {
    const std::string found =
        bytesOf(QUADRIVEL_TEST_DATA "/fuzz-found/second-field-sets-counted-in-an-uncoupled-model.mtr");
    ASSERT_FALSE(found.empty());
    const std::string once = openAndSave(found, "found-once.mtr");
    EXPECT_GT(modelTables.nodeCount, 0);
    const std::string twice = openAndSave(once, "found-twice.mtr");
    saveScreenshot(mainFrameWindow, "found-model-saved-twice");
    ASSERT_FALSE(once.empty());
    EXPECT_TRUE(withoutSaveTime(once) == withoutSaveTime(twice));
}

}  // namespace
