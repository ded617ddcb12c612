// A plane truss model saved with two more property sets that do not suit its analysis (a
// 3-D truss set and a plane heat set) opens from File > Open with one notice, the two
// sets logged in LogFile.txt and kept, and the bar still solves to P L / (E A).
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/settings_folder.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The helpers keep no state of their own: they read the log file and the program's globals, so
// what they return depends on the steps the test took before.
class IncompatibleSets : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }

    static std::string logText() {
        // The program logs through its own buffered stream and the text is read back through a
        // second one. Without the flush the last entries could still sit in the buffer and the
        // returned text would end too early.
        if (logFile) std::fflush(logFile);
        std::ifstream in(settingsFilePath("LogFile.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A failed ASSERT returns from this helper only and the caller goes on, so the caller checks
    // for itself that the model it needs is there.
    static void openByMenu(const std::string& file, const std::string& name) {
        ASSERT_TRUE(openModelFileFromMenu(file, name)) << file;
    }
};

TEST_F(IncompatibleSets, TwoSetsThatDoNotSuitThePlaneModelGiveOneNoticeTwoLogEntriesAndTheBarStillSolves) {
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        openByMenu(modelPath("truss-version-213-old-material-code.mtr"), "truss-version-213-old-material-code.mtr");
        ASSERT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
    }
    // One set at the start fixes the numbers in the log: the two sets added next take table
    // positions 1 and 2 and are logged as property sets 2 and 3.
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    PropertySet* truss3d = createPropertySet(elementTruss3d, 1);
    std::snprintf(truss3d->name, sizeof truss3d->name, "Space truss");
    PropertySet* heat = createPropertySet(elementPlaneHeat, 1);
    std::snprintf(heat->name, sizeof heat->name, "Heat");
    const std::string name = "truss-with-unsuited-sets.mtr";
    const std::string file = testSettingsFolder() + "/" + name;
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    modelFileState.modelModifiedFlag = 0;

    // The log may already hold entries, so its length is kept here and only the text behind it is
    // compared after the open.
    const size_t logged = logText().size();
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        // A lambda without captures can still read a static local. The name is assigned on its own
        // line because a static initialiser runs only once.
        static std::string wanted;
        wanted = name;
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == wanted; }, 10000));
        EXPECT_TRUE(typing.typed());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Incompatible property data exist. Refer to the LogFile.txt");
    }
    // The truss set is turned into the plane truss type, which the arrow line of its entry names;
    // the heat set has no such line and keeps its type.
    EXPECT_EQ(logText().substr(logged), "Property set 2 (3D truss element) is incompatible.\n---> 2D truss element\n\n"
                                        "Property set 3 (plane heat element) is incompatible.\n\n");
    ASSERT_EQ(attributeSetTables.propertySetCount, 3);
    EXPECT_STREQ(attributeSetTables.propertySetTable[1]->name, "Space truss");
    EXPECT_EQ(attributeSetTables.propertySetTable[1]->elementType, elementTruss2d);
    EXPECT_EQ(attributeSetTables.propertySetTable[2]->elementType, elementPlaneHeat);
    saveScreenshot(mainFrameWindow, "incompatible-sets-opened");

    // Solve > Solve: the bar (E = 2e5, A = 0.01, L = 2, P = 30) stretches by P L / (E A).
    solveByMenuAnsweringDialogs([](WindowRef dialog, uint16_t number) {
        if (number == staticOptions) clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(isSolutionAvailable());
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count));
    ASSERT_EQ(modelTables.nodeCount, 2);
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* n = modelTables.nodeTable[i];
        // The node's second displacement must lie within the count given by the load before either
        // value is read.
        ASSERT_LT(n->firstDof + 1, count);
        // Here u = 30 * 2 / (2e5 * 0.01) = 0.03, and the displacement grows linearly along the
        // bar: 0 for a node at x = 0, 0.03 for one at x = 2.
        EXPECT_NEAR(getResultValue(n->firstDof), u * n->coordinates[0] / L, 1e-12 * u) << "node " << i;
        EXPECT_NEAR(getResultValue(n->firstDof + 1), 0.0, 1e-15) << "node " << i;
    }
    saveScreenshot(mainFrameWindow, "incompatible-sets-solved");
}

}  // namespace
