/*
 * Checks the decisions taken while the program starts: how the display is classed, which model
 * file the command line names and which editions are refused. The first three tests call the
 * deciding functions directly, without a running program, while the last goes through WinMain.
 * Results are read from return values, from globals such as colourDepthClass and toolState, and
 * from the message boxes collected during the call. The edition is chosen by environment
 * variables, which belong to the whole process, so the last test clears them again.
 */
#include <gtest/gtest.h>

#include "model/model_file_commands.h"
#include "platform/product_variants.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <string>

namespace {

TEST(ProgramEntry, ColourDepthClassFromPlanesAndBits) {
    struct Row { int32_t planes, bits; int16_t cls; };
    // In these rows the product of planes and bits settles the class: 4 planes of 4 bits count as
    // 16 and give 2, 3 planes of 8 count as 24 and give 4, and 15 or less gives 1.
    const Row rows[] = {{1, 32, 4}, {1, 24, 4}, {1, 16, 2}, {1, 15, 1}, {1, 8, 1}, {4, 4, 2}, {3, 8, 4}};
    for (const Row& r : rows) EXPECT_EQ(colourDepthClassFor(r.planes, r.bits), r.cls) << r.planes << "x" << r.bits;
}

TEST(ProgramEntry, DisplayBelowTwentyFourBitsIsWarnedOnce) {
    AnsweredMessageBoxes boxes;
    measureDisplay(DisplayMetrics{1280, 1024, 1, 16});
    EXPECT_EQ(colourDepthClass, 2);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Notice");
    EXPECT_EQ(boxes.boxes()[0].text,
              "Set the display device to 24 bit or higher color mode. Otherwise, the program may not work properly.");
    EXPECT_EQ(toolState[wordScreenWidth], 1280);
    EXPECT_EQ(toolState[wordFrameHeight], 1024);

    // A display of 32 bits raises the class to 4 and needs no notice, so the number of collected
    // boxes stays at one.
    measureDisplay(DisplayMetrics{1280, 1024, 1, 32});
    EXPECT_EQ(colourDepthClass, 4);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST(ProgramEntry, CommandLinePathWithOrWithoutQuotesNamesTheSameFile) {
    struct Row { const char* line; bool accepted; const char* path; const char* name; };
    // The name is what follows the last slash or backslash, and the ending matches in either case
    // but must close the path.
    const Row rows[] = {
        {"/data/beam.mtr", true, "/data/beam.mtr", "beam.mtr"},
        {"\"/data/beam.mtr\"", true, "/data/beam.mtr", "beam.mtr"},
        {"\"/data/my models/beam.mtr\"", true, "/data/my models/beam.mtr", "beam.mtr"},
        {"/data/MODEL.MTR", true, "/data/MODEL.MTR", "MODEL.MTR"},
        {"C:\\work\\dam.mtr", true, "C:\\work\\dam.mtr", "dam.mtr"},
        {"/data/model.mtr.txt", false, "", ""},
        {"/data/model", false, "", ""},
        {"ab.mtr", false, "", ""},          // six characters: too short to be a model path
        {"", false, "", ""},
    };
    for (const Row& r : rows) {
        std::string path, name;
        EXPECT_EQ(modelPathFromCommandLine(r.line, &path, &name), r.accepted) << r.line;
        // For refused lines only the return value is compared; the empty strings in their rows are
        // not checked.
        if (r.accepted) {
            EXPECT_EQ(path, r.path);
            EXPECT_EQ(name, r.name);
        }
    }
}

// An edition the environment names but the program does not have is refused, and so
// is a setting left empty: neither starts the default edition silently.
TEST(ProgramEntry, UnknownEditionIsRefusedWithoutAFrame) {
    REQUIRE_WINDOW_SYSTEM();
    struct Row { const char* name; const char* value; const char* text; };
    const Row rows[] = {
        {"QUADRIVEL_VARIANT", "4", "Product variant 4 is not an edition of this program. The program cannot start."},
        {"QUADRIVEL_VARIANT", "-1", "Product variant -1 is not an edition of this program. The program cannot start."},
        {"QUADRIVEL_VARIANT", "99", "Product variant 99 is not an edition of this program. The program cannot start."},
        {"QUADRIVEL_VARIANT", "standard", "The product variant to start is not a number. The program cannot start."},
        {"QUADRIVEL_VARIANT", "", "The product variant to start is not a number. The program cannot start."},
        {"QUADRIVEL_BRAND", "7", "Brand 7 is not an edition of this program. The program cannot start."},
        {"QUADRIVEL_BRAND", "", "The product variant to start is not a number. The program cannot start."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + "=" + r.value);
        AnsweredMessageBoxes boxes;
        setenv("QUADRIVEL_VARIANT", "0", 1);
        // This comes after the valid variant is set, so a variant row overwrites it, while a brand
        // row keeps variant 0 and is refused for its brand alone.
        setenv(r.name, r.value, 1);
        EXPECT_EQ(WinMain(nullptr, nullptr, "", showNormal), startFailureExitCode);
        EXPECT_EQ(mainFrameWindow, nullptr);
        // Neither the frame nor any other window may remain once the box has been answered.
        EXPECT_EQ(getLiveWindowCount(), 0);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, r.text);
        EXPECT_EQ(logFile, nullptr);
        EXPECT_EQ(convergenceFile, nullptr);
        // The variant is set afresh on each pass, but nothing else resets the brand, which would
        // otherwise reach later tests in the same process.
        unsetenv("QUADRIVEL_BRAND");
    }
    unsetenv("QUADRIVEL_VARIANT");
}

}  // namespace
