// The mesh text commands as a user reaches them: File > Import > "Mesh Data in Text" and
// File > Save As Text > "Mesh Data" with their dialogs answered by clicks, Cancel writing
// nothing; File > Save As Text > "Flac3D Data" writing a grid of positive zones.
#include <gtest/gtest.h>

#include "exchange/part_placement.h"
#include "exchange/text_mesh_dialogs.h"
#include "exchange/text_mesh_model.h"
#include "exchange/text_mesh_lines.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

struct SeenDialog {
    uint16_t number = 0;
    // Indexed by dialog item number. Places 3 to 8 are the items of that number in both dialogs,
    // and place 0 holds item 11 of the export dialog.
    bool checks[9] = {};
    // The limit angle is filled from the import dialog and the format from the export dialog; the
    // other one stays empty.
    std::string limitAngle, format;
};

// Kept at file level, like the switches below, because the dialogs are answered by a plain
// function and the waiting conditions are lambdas without captures. SetUp resets them for each
// test.
SeenDialog seen;
int16_t pressOnOpen = itemOk;     // the button the user ends the dialog with
int16_t formatChoice = -1;        // an entry the user picks in the format list first
bool openHelps = false;           // the user presses each "?" of the import dialog first

// What one "?" help showed, and its picture before and after the user's click on it.
struct SeenHelp {
    uint16_t number = 0;
    std::string title, headline, text;
    // The two shown flags tell which page of the shared help dialog was open. The two check flags
    // are taken after the click.
    bool kindsShown = false, orderShown = false, curveChecked = false, volumeChecked = false;
    int32_t pictureBefore = 0, pictureAfter = 0;
    std::string pictureTextBefore, pictureTextAfter;
};
std::vector<SeenHelp> helps;

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// Records what a help dialog shows, works its choices once where it has some, and closes it.
// Everything is read before the last press, which ends the dialog.
void answerHelp(WindowRef dialog, uint16_t number) {
    SeenHelp help;
    help.number = number;
    char title[256] = {};
    getWindowTitle(dialog, title, sizeof title);
    help.title = title;
    help.headline = itemText(dialog, itemHeadline);
    // One dialog number serves two pages, data type and element order. Which of them is open shows
    // in the visibility of items 5 and 10.
    if (number == meshTextKindsHelpDialog) {
        help.kindsShown = isWindowVisible(getDialogItem(dialog, 5));
        help.orderShown = isWindowVisible(getDialogItem(dialog, 10));
        // Picture and text must be taken before the press, which replaces both.
        help.pictureBefore = meshTextHelpPicture();
        help.pictureTextBefore = itemText(dialog, 3);
        pressDialogItem(dialog, help.kindsShown ? 7 : 10);   // "Curve (outline)" or "Linear element"
        help.curveChecked = isCheckBoxChecked(dialog, 7);
        help.volumeChecked = isCheckBoxChecked(dialog, 5);
        help.pictureAfter = meshTextHelpPicture();
        help.pictureTextAfter = itemText(dialog, 3);
        saveScreenshot(dialog, help.kindsShown ? "mesh-text-help-data-type" : "mesh-text-help-element-order");
    } else {
        help.text = itemText(dialog, 2);
        saveScreenshot(dialog, number == limitAngleHelpDialog ? "mesh-text-help-limit-angle"
                                                              : "mesh-text-help-boundary-surfaces");
    }
    // Entries are appended in the order in which the helps open, and the test addresses them by
    // that order.
    helps.push_back(help);
    pressDialogItem(dialog, itemOk);   // "Close"
}

// The observer that stands in for the user at modal dialogs. It notes the state a dialog opened
// with, makes the clicks the test has asked for and ends it with the chosen button. The help
// dialogs opened from the import dialog come through here as well and are passed on to answerHelp.
void answerDialog(WindowRef dialog, uint16_t number) {
    if (number == meshTextKindsHelpDialog || number == limitAngleHelpDialog || number == boundarySurfacesHelpDialog) {
        answerHelp(dialog, number);
        return;
    }
    if (number == partPlacementDialog) {   // placed where the file puts it
        pressDialogItem(dialog, itemOk);
        return;
    }
    // Dialogs of other kinds are left unanswered and unrecorded.
    if (number != meshTextImportDialog && number != meshTextExportDialog) return;
    seen.number = number;
    // Read ahead of the presses below, so the tests see the defaults and not the result of their
    // own clicks.
    for (int item = 3; item <= 8; ++item) seen.checks[item] = isCheckBoxChecked(dialog, item);
    char text[64] = {};
    if (number == meshTextImportDialog) {
        getDialogItemText(dialog, 14, text);
        seen.limitAngle = text;
        saveScreenshot(dialog, "mesh-text-import-dialog");
        // The buttons are pressed in the order data type, element order, limit angle, boundary
        // surfaces, which fixes the order of the entries in helps.
        if (openHelps)
            for (int16_t button : {9, 10, 13, 17}) pressDialogItem(dialog, button);
        pressDialogItem(dialog, 8);   // "Alternative convention"
    } else {
        WindowRef combo = getDialogItem(dialog, 12);
        // The entry selected on opening is noted here, before another one may be picked below, so
        // seen.format is the dialog's default even when a test changes the format.
        getControlString(combo, getControlSelection(combo), text, sizeof text);
        seen.format = text;
        seen.checks[0] = isCheckBoxChecked(dialog, 11);
        saveScreenshot(dialog, "mesh-text-export-dialog");
        if (formatChoice >= 0) chooseComboEntryByKeys(dialog, 12, textNumberFormatLabel(formatChoice));
    }
    // The last step, since it ends the dialog whose items were used above.
    pressDialogItem(dialog, pressOnOpen);
}

class TextMeshWindow : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    void SetUp() override {
        // The base fixture comes first, and the observer is installed after the switches have
        // their starting values, so no setting of an earlier test reaches a dialog.
        ViewFixture::SetUp();
        seen = SeenDialog{};
        pressOnOpen = itemOk;
        formatChoice = -1;
        openHelps = false;
        helps.clear();
        setModalDialogObserver(answerDialog);
    }
    void TearDown() override {
        // Taken out before the base fixture shuts down, so a dialog during the shutdown would not
        // be answered by this file's function.
        setModalDialogObserver(nullptr);
        ViewFixture::TearDown();
    }
    static std::string fixture(const char* name) { return std::string(QUADRIVEL_TEST_DATA) + "/mesh-text/" + name; }
    static bool chooseFileItem(const char* submenu, int16_t menu, const char* item) {
        return chooseSubmenuItemByClicks(mainFrameWindow, "File", submenu, menuHandleById(menu), item);
    }
};

TEST_F(TextMeshWindow, TheImportDialogOpensWithItsDefaultsAndReadsTheFileInTheChosenConvention) {
    // The started model may hold volume meshes of its own, so the test waits for one more than
    // before and finds the new one at this index.
    const int32_t volumes = modelTables.volumeMeshCount;
    // Set up before the menu choice because the file dialog is answered while the command runs; it
    // has to stay alive until the import has finished.
    FileDialogTyping typing(fixture("prism-plate-order2.alt.txt"));
    ASSERT_TRUE(chooseFileItem("Import", menuImport, "Mesh Data in Text"));
    // A static can be read by a lambda without captures. It is assigned in a statement of its own
    // because an initializer would run only once, even if the test were repeated in one process.
    static int32_t wanted;
    wanted = volumes + 1;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == wanted; }, 15000));
    EXPECT_EQ(seen.number, meshTextImportDialog);
    EXPECT_TRUE(seen.checks[3] && seen.checks[4]);     // volume and surface meshes
    EXPECT_FALSE(seen.checks[5] || seen.checks[6]);    // no curve outline, no property numbers
    // Noted before the click on the alternative convention. The stored choice checked below is 0,
    // the numbering that this click selected.
    EXPECT_TRUE(seen.checks[7]);                       // the program's own convention
    EXPECT_EQ(seen.limitAngle, "10");
    EXPECT_EQ(meshTextChoices().nodeNumbering, 0);
    EXPECT_EQ(modelTables.volumeMeshTable[volumes]->elementCount, 228);
    saveScreenshot(mainFrameWindow, "mesh-text-imported");
}

// Each "?" of the import dialog opens its help over it; the data type page's own choices
// follow the dialog's rules and change the picture, never the dialog's choices.
TEST_F(TextMeshWindow, EachHelpButtonOfTheImportDialogOpensItsHelp) {
    const int32_t volumes = modelTables.volumeMeshCount;
    openHelps = true;
    pressOnOpen = itemCancel;
    ASSERT_TRUE(chooseFileItem("Import", menuImport, "Mesh Data in Text"));
    // The dialog's number is noted before its help buttons are pressed, so that alone would end
    // the wait too early; the four help entries are needed as well.
    ASSERT_TRUE(pumpProgramUntil([] { return seen.number == meshTextImportDialog && helps.size() == 4; }, 15000));
    // Time for the Cancel to take effect. Otherwise the unchanged count could merely mean that
    // nothing had happened yet.
    pumpProgramFor(100);
    EXPECT_EQ(modelTables.volumeMeshCount, volumes);   // Cancel after the helps reads nothing

    ASSERT_EQ(helps.size(), 4u);
    const SeenHelp& kinds = helps[0];
    EXPECT_EQ(kinds.number, meshTextKindsHelpDialog);
    EXPECT_EQ(kinds.title, "Data Type");
    EXPECT_TRUE(kinds.kindsShown);
    EXPECT_FALSE(kinds.orderShown);
    EXPECT_EQ(kinds.pictureBefore, 3051);              // volume and surface meshes, no property numbers
    EXPECT_NE(kinds.pictureTextBefore.find("Volume element records"), std::string::npos);
    EXPECT_TRUE(kinds.curveChecked);
    EXPECT_FALSE(kinds.volumeChecked);                 // a curve outline clears the meshes
    EXPECT_EQ(kinds.pictureAfter, 3054);
    EXPECT_NE(kinds.pictureTextAfter.find("Curve records"), std::string::npos);
    // Both stored choices are checked because the help page's click turned curves on and volumes
    // off on its own boxes.
    EXPECT_EQ(meshTextChoices().volumeMeshKind, 1);    // the dialog's own choices stay
    EXPECT_EQ(meshTextChoices().curveKind, 0);

    const SeenHelp& order = helps[1];
    EXPECT_EQ(order.number, meshTextKindsHelpDialog);
    EXPECT_EQ(order.title, "Element Order");
    EXPECT_FALSE(order.kindsShown);
    EXPECT_TRUE(order.orderShown);
    EXPECT_EQ(order.pictureBefore, 3056);              // starts at quadratic
    EXPECT_EQ(order.pictureAfter, 3055);
    EXPECT_NE(order.pictureTextAfter.find("linear"), std::string::npos);

    EXPECT_EQ(helps[2].number, limitAngleHelpDialog);
    EXPECT_EQ(helps[2].title, "Meaning of Limit Angle for Surface Mesh Separation");
    EXPECT_EQ(helps[2].headline, "Meaning of Limit Angle for Surface Mesh Separation");
    EXPECT_NE(helps[2].text.find("above the limit angle"), std::string::npos);
    EXPECT_EQ(helps[3].number, boundarySurfacesHelpDialog);
    EXPECT_EQ(helps[3].title, "Include All Boundary Surfaces");
    EXPECT_NE(helps[3].text.find("all the boundary surface elements"), std::string::npos);
}

TEST_F(TextMeshWindow, TheSaveDialogWritesInTheChosenFormatAndCancelWritesNothing) {
    TextMeshImportChoices read;
    // Imported by a direct call, without dialogs, so that the model has volume meshes to save when
    // the export dialog opens.
    ASSERT_TRUE(importTextMeshFile(fixture("hexa-box-order1.own.txt").c_str(), read));
    const std::string target = testSettingsFolder() + "/saved_Mesh.txt";
    // A file left by an earlier run would spoil both halves of the test: the first expects none,
    // and the second takes its appearance as the sign that the save took place.
    std::filesystem::remove(target);

    pressOnOpen = itemCancel;
    ASSERT_TRUE(chooseFileItem("Save As Text", menuSaveAsText, "Mesh Data"));
    ASSERT_TRUE(pumpProgramUntil([] { return seen.number == meshTextExportDialog; }, 10000));
    pumpProgramFor(100);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(seen.checks[3] && seen.checks[4]);     // the model has volume meshes
    EXPECT_FALSE(seen.checks[0]);                      // selected objects only: off at every opening
    EXPECT_EQ(seen.format, "0.0000");

    // Clears what the cancelled dialog left, so the second opening is recorded afresh.
    seen = SeenDialog{};
    pressOnOpen = itemOk;
    formatChoice = 7;   // "0.000E00"
    {
        FileDialogTyping typing(target);
        ASSERT_TRUE(chooseFileItem("Save As Text", menuSaveAsText, "Mesh Data"));
        // The path is built again inside the lambda because it captures nothing and cannot see
        // target.
        ASSERT_TRUE(pumpProgramUntil([] { return std::filesystem::exists(testSettingsFolder() + "/saved_Mesh.txt"); },
                                     15000));
    }
    EXPECT_EQ(meshTextChoices().numberFormatIndex, 7);
    std::string text = readWholeFile(target);
    EXPECT_NE(text.find("E+00"), std::string::npos);
    TextMesh back;
    std::string refusal;
    TextMeshLayout layout;
    ASSERT_TRUE(parseTextMesh(text.data(), text.size(), layout, back, refusal)) << refusal;
    size_t hexahedra = 0;
    for (const TextMeshElement& e : back.volumes) hexahedra += e.nodes.size() == 8;
    // A lower bound, because the model the fixture started with is written too and may add
    // elements to the 24 imported ones.
    EXPECT_GE(hexahedra, 24u);
}

TEST_F(TextMeshWindow, Flac3dDataWritesTheVolumeMeshesAsAGridOfPositiveZones) {
    TextMeshImportChoices read;
    ASSERT_TRUE(importTextMeshFile(fixture("tetra-box-order1.own.txt").c_str(), read));
    const std::string target = testSettingsFolder() + "/grid.flac3D";
    std::filesystem::remove(target);
    {
        FileDialogTyping typing(target);
        ASSERT_TRUE(chooseFileItem("Save As Text", menuSaveAsText, "Flac3D Data"));
        ASSERT_TRUE(pumpProgramUntil([] { return std::filesystem::exists(testSettingsFolder() + "/grid.flac3D"); },
                                     15000));
    }
    std::istringstream in(readWholeFile(target));
    std::string line;
    // Starts with an unused entry at index 0, so the numbers in the file, counted from 1, index
    // the points directly. This needs the G lines to come in ascending order without gaps, since n
    // is read but not used for placing.
    std::vector<std::array<double, 3>> points(1);
    int zones = 0, positive = 0;
    while (std::getline(in, line)) {
        // Commas become blanks, so the stream can split the line into words and numbers.
        for (char& ch : line)
            if (ch == ',') ch = ' ';
        std::istringstream words(line);
        std::string tag, kind;
        words >> tag;
        if (tag == "G") {
            int n;
            std::array<double, 3> p;
            words >> n >> p[0] >> p[1] >> p[2];
            points.push_back(p);
        } else if (tag == "Z") {
            int number, a, b, c, d;
            // A zone line gives its kind, its number and then its corners. Four are read, which is
            // the whole of a tetrahedron.
            words >> kind >> number >> a >> b >> c >> d;
            ++zones;
            double u[3], v[3], w[3];
            for (int k = 0; k < 3; ++k)
                u[k] = points[b][k] - points[a][k], v[k] = points[c][k] - points[a][k], w[k] = points[d][k] - points[a][k];
            // Six times the signed volume, this time keeping the sign. For a at the origin and b,
            // c, d one unit along x, y and z it is 1; with b and c exchanged it would be -1.
            double t = (u[1] * v[2] - u[2] * v[1]) * w[0] + (u[2] * v[0] - u[0] * v[2]) * w[1] +
                       (u[0] * v[1] - u[1] * v[0]) * w[2];
            positive += t > 0;
        }
    }
    EXPECT_GE(zones, 627);
    // Together with the lower bound above, which rules out an empty file, this demands a positive
    // volume of every zone.
    EXPECT_EQ(positive, zones);
}

}  // namespace
