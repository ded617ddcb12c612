// A model file whose header gives an earlier volume-mesh record version (9, before field
// condition set C) opens from File > Open like any other; below 7 it is refused as
// damaged and the open model stays.
#include <gtest/gtest.h>

#include "model/model_tables.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const AnsweredMessageBoxes* watchedBoxes = nullptr;

class OlderRecordVersions : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }

    // strip.mtr with header word 10, the volume-mesh record version, set to version.
    static std::string stripWithVolumeVersion(int32_t version) {
        std::ifstream in(modelPath("strip.mtr"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::memcpy(&bytes[40], &version, 4);
        const std::string file = testSettingsFolder() + "/strip-volume-" + std::to_string(version) + ".mtr";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }
};

TEST_F(OlderRecordVersions, AnEarlierVolumeRecordVersionOpensAndOneBelowSevenIsRefused) {
    modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(stripWithVolumeVersion(6));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        watchedBoxes = &boxes;
        ASSERT_TRUE(pumpProgramUntil([] { return !watchedBoxes->boxes().empty(); }, 10000));
        watchedBoxes = nullptr;
        EXPECT_TRUE(typing.typed());
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "The data header is damaged.   This file cannot be recovered.");
    }
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(stripWithVolumeVersion(9));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "strip-volume-9.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    EXPECT_GT(modelTables.nodeCount, 0);
    saveScreenshot(mainFrameWindow, "older-volume-record-version-opened");
}

}  // namespace
