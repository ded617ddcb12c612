// The property window's help pictures and its tapering factors, reached from the Assign
// menu of the running program on tests/data/model-files/two-surfaces.mtr: the "?" of the
// window, of the joint and beam interfaces and of the rows, the "Axis" of orthotropic
// sets, and the factors of tapered frames under the last row.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/property_help_dialogs.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window_rows.h"
#include "platform/dialog_item_tips.h"
#include "platform/product_variants.h"
#include "model/element_type_codes.h"
#include "model/analysis_kind.h"
#include "session/running_command.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/picture_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Holds what the observer saw while the dialog was open, so the test can check it after the dialog
// has closed. The defaults stand for nothing seen: number 0 and selection -1 remain if no dialog
// appeared.
struct SeenPicture {
    uint16_t number = 0;
    bool windowHidden = false, firstPicture = false, chosenPicture = false;
    int32_t entries = 0, selected = -1, dark = 0;
    std::string headline, firstEntry, lastEntry;
};
SeenPicture seen;
// The observer receives only the dialog and its number, so ask passes the expectations through
// these globals. An expected picture of 0 skips the comparison in the family dialog, and a null
// entry leaves its list untouched.
uint16_t expectedPicture = 0, chosenPicture = 0;
const char* chosenEntry = nullptr;

// Runs while the modal dialog is up. It has to close the dialog itself, or the press that opened
// it would not return.
void lookAtPicture(WindowRef dialog, uint16_t number) {
    seen.number = number;
    // Must be read here, because the property window is visible again by the time ask returns.
    seen.windowHidden = !isWindowVisible(elementPropertyWindow);
    char text[128] = "";
    // The family dialog has a list that drives its picture; the other dialogs have a headline and
    // one fixed picture.
    if (number == familyPicturesDialog) {
        WindowRef list = getDialogItem(dialog, familyPictureList);
        seen.entries = getControlStringCount(list);
        seen.selected = getControlSelection(list);
        getControlString(list, 0, text, sizeof text);
        seen.firstEntry = text;
        getControlString(list, seen.entries - 1, text, sizeof text);
        seen.lastEntry = text;
        // Dark pixels and the first picture are taken before any choice in the list, so they
        // describe the picture the dialog opened with.
        seen.dark = darkPicturePixels(dialog, familyPicture);
        if (expectedPicture) seen.firstPicture = showsPicture(dialog, familyPicture, drawPropertyHelpPicture(expectedPicture));
        if (chosenEntry) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, familyPictureList, chosenEntry));
            EXPECT_EQ(getControlSelection(list), 3);   // "Frame", or the geotechnical "Interface"
            seen.chosenPicture = showsPicture(dialog, familyPicture, drawPropertyHelpPicture(chosenPicture));
        }
    } else {
        getItemWindowText(getDialogItem(dialog, itemHeadline), text, sizeof text);
        seen.headline = text;
        seen.dark = darkPicturePixels(dialog, parameterPicture);
        seen.firstPicture = showsPicture(dialog, parameterPicture, drawPropertyHelpPicture(expectedPicture));
    }
    // The name carries only the dialog number, so a later look at the same dialog reuses it.
    saveScreenshot(dialog, ("property-help-" + std::to_string(number)).c_str());
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class PropertyHelp : public TwoSurfacesInFrame {
protected:
    void TearDown() override {
        // Clears the observer before the command is left, so closing the window cannot run a
        // picture check meant for the test.
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
    WindowRef open() {
        choose("Assign", "Element Property (Structure)");
        return elementPropertyWindow;
    }
    // Presses the button with the picture dialog answered by the test.
    static void ask(int16_t button, uint16_t picture, const char* entry = nullptr, uint16_t chosen = 0) {
        // Starting from an empty record keeps the result of an earlier dialog from passing for
        // this one if the button opens nothing.
        seen = SeenPicture();
        expectedPicture = picture;
        chosenEntry = entry;
        chosenPicture = chosen;
        setModalDialogObserver(lookAtPicture);
        // The dialog opens and is answered inside this call, so the expectations and the observer
        // must be in place before it.
        press(elementPropertyWindow, button);
        setModalDialogObserver(nullptr);
    }
    static bool shown(int16_t item) { return isWindowVisible(getDialogItem(elementPropertyWindow, item)); }
    static std::string caption(int16_t item) {
        char text[128] = "";
        getItemWindowText(getDialogItem(elementPropertyWindow, item), text, sizeof text);
        return text;
    }
};

// "?" opens the family pictures on the current set's family and follows the list; the
// window stands aside meanwhile and comes back after "Close".
TEST_F(PropertyHelp, TheQuestionMarkShowsTheFamilyPicturesOnTheCurrentSetsFamily) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    // A family picture's number is 3101 plus its entry index: "Plane / Surface" is entry 0 and
    // 3101, "Frame" is entry 3 and 3104.
    ask(107, 3101, "Frame", 3104);
    EXPECT_EQ(seen.number, familyPicturesDialog);
    EXPECT_TRUE(seen.windowHidden);
    // The help list is not the window's own family list: it ends with "Spring" and has no
    // "Property Layer".
    EXPECT_EQ(seen.entries, 14);
    EXPECT_EQ(seen.selected, 0);
    EXPECT_EQ(seen.firstEntry, "Plane / Surface");
    EXPECT_EQ(seen.lastEntry, "Spring");
    EXPECT_TRUE(seen.firstPicture);
    EXPECT_GT(seen.dark, 200);
    EXPECT_TRUE(seen.chosenPicture) << "the frame picture after the list's choice";
    EXPECT_TRUE(isWindowVisible(window));
    EXPECT_EQ(currentPropertySet->elementType, 0) << "the list only chooses the picture";

    chooseListEntry(window, 11, "Frame");
    // Either frame type will do, since both are expected to open the help on entry 3.
    ASSERT_TRUE(currentPropertySet->elementType == 8 || currentPropertySet->elementType == 9);
    // With no entry named, the observer leaves the list alone and checks only the picture shown on
    // opening.
    ask(107, 3104);
    EXPECT_EQ(seen.selected, 3);
    EXPECT_TRUE(seen.firstPicture);
}

// The geotechnical edition's "?" lists its own five entries, the continuum named by the
// analysis, on the current set's entry; "Interface" shows the picture it shares with
// "Cutoff".
TEST_F(PropertyHelp, TheGeotechnicalQuestionMarkListsTheEditionsElementTypes) {
    // Its destructor puts both globals back when the test returns, early or not, which is before
    // TearDown closes the window.
    struct Kept {
        int16_t variant = productVariant, kind = analysisSettings.activeAnalysisKind;
        ~Kept() { productVariant = variant, analysisSettings.activeAnalysisKind = kind; }
    } kept;
    productVariant = variantGeotechnical;
    // The analysis kind supplies the name of entry 0, so this value is what makes the first entry
    // read "Plane Strain".
    analysisSettings.activeAnalysisKind = elementPlaneStrain;
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    // The set's type decides which entry the help opens on, so it is fixed here to make entry 0
    // the expected selection.
    currentPropertySet->elementType = elementPlaneStrain;
    ask(107, geotechnicalContinuumPictureNumber, "Interface", geotechnicalInterfacePictureNumber);
    EXPECT_EQ(seen.number, familyPicturesDialog);
    EXPECT_EQ(seen.entries, 5);
    EXPECT_EQ(seen.selected, 0);
    EXPECT_EQ(seen.firstEntry, "Plane Strain");
    EXPECT_EQ(seen.lastEntry, "Cutoff");
    EXPECT_TRUE(seen.firstPicture);
    EXPECT_GT(seen.dark, 200);
    EXPECT_TRUE(seen.chosenPicture);
    EXPECT_TRUE(isWindowVisible(window));

    // Several types share one entry: plane strain, shell and solid all map to the continuum at 0.
    // A result of -1 means the edition's list has no entry for the type.
    const struct {
        int16_t type, entry;
    } entries[] = {{elementPlaneStrain, 0}, {elementShell, 0}, {elementSolid, 0}, {elementTruss3d, 1},
                   {elementFrame3d, 2}, {elementSurfaceInterface, 3}, {elementVolumeInterface, 3},
                   {elementCutoff, 4}, {elementCutoff3d, 4}, {elementPlaneStress, -1}, {elementSpring, -1}};
    for (const auto& e : entries) EXPECT_EQ(getGeotechnicalElementTypeHelpIndex(e.type), e.entry) << e.type;
    EXPECT_EQ(geotechnicalElementTypePicture(4), geotechnicalElementTypePicture(3));
    // The name is worked out at each call, so changing the kind is enough and no window has to be
    // reopened.
    analysisSettings.activeAnalysisKind = elementSolid;
    EXPECT_STREQ(geotechnicalElementTypeEntryName(0), "Solid");
    analysisSettings.activeAnalysisKind = elementAxisymmetric;
    EXPECT_STREQ(geotechnicalElementTypeEntryName(0), "Axisymmetric");
}

// The rows of the hardening parameter and the unloading factor carry a "?" of their own;
// "Axis" of an orthotropic set shows the material axes; joints and beam interfaces show
// their rigidity.
TEST_F(PropertyHelp, RowsAxisAndRigidityOpenTheirPicturesUnderTheirHeadlines) {
    // Set before the window opens, because the Mohr-Coulomb entry chosen below belongs to the
    // nonlinear materials.
    analysisSettings.materialNonlinear = 1;
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    chooseListEntry(window, 12, "Elasto-plastic(Mohr Coulomb)");
    ASSERT_EQ(currentPropertySet->materialModel, 5);
    // Plane stress, isotropic: E, nu, t, then cohesion, tension, hardening, unloading...
    for (int16_t row = 0; row < 20; ++row) {
        SCOPED_TRACE(row);
        // The "?" buttons count from 211 with row 0. Hardening is row 5 and unloading row 6, so
        // only items 216 and 217 may show.
        EXPECT_EQ(shown((int16_t)(211 + row)), row == 5 || row == 6);
    }
    struct Case {
        int16_t button;
        // Two separate numbers: the dialog is what the observer is told, the picture is what must
        // be drawn in it.
        uint16_t dialog, picture;
        const char* headline;
    } rows[] = {{216, hardeningPictureDialog, 3424, "Hardening Parameter"},
                {217, unloadingPictureDialog, 3425, "Unloading Factor"}};
    for (const Case& c : rows) {
        SCOPED_TRACE(c.headline);
        ask(c.button, c.picture);
        EXPECT_EQ(seen.number, c.dialog);
        EXPECT_TRUE(seen.windowHidden);
        EXPECT_EQ(seen.headline, c.headline);
        EXPECT_TRUE(seen.firstPicture);
        EXPECT_GT(seen.dark, 200);
        EXPECT_TRUE(isWindowVisible(window));
    }

    // Isotropic sets have no axis to show; an orthotropic one has.
    EXPECT_FALSE(shown(16));
    // Item 14 is the second of a pair with 13. Pressing it clears the choice flag, which marks the
    // set as orthotropic and brings up item 16.
    press(window, 14);
    ASSERT_EQ(currentPropertySet->choiceFlag, 0);
    ASSERT_TRUE(shown(16));
    EXPECT_EQ(caption(16), "Axis");
    ask(16, 3420);
    EXPECT_EQ(seen.number, materialAxisPictureDialog);
    EXPECT_EQ(seen.headline, "Property Coordinate Axis");
    EXPECT_TRUE(seen.firstPicture);
    EXPECT_TRUE(isWindowVisible(window));

    struct Rigidity {
        const char* family;
        uint16_t dialog, picture;
        const char* headline;
    } rigidities[] = {{"Joint Interface", jointRigidityPictureDialog, 3431, "Rigidity of Joint Interface"},
                      {"Beam Interface", beamRigidityPictureDialog, 3432, "Rigidity of Beam Interface"}};
    // The same window serves both families in turn, so each pass also shows that switching family
    // updates its buttons.
    for (const Rigidity& c : rigidities) {
        SCOPED_TRACE(c.family);
        chooseListEntry(window, 11, c.family);
        // Items 13 and 14, which chose between isotropic and orthotropic for the plane set, carry
        // the rigidity captions for these families.
        EXPECT_EQ(caption(13), "Relative rigidity");
        EXPECT_EQ(caption(14), "Absolute rigidity");
        // The set was orthotropic just before, yet the axis button has to disappear, because these
        // families have no material axes to show.
        EXPECT_FALSE(shown(16));
        EXPECT_FALSE(shown(18));
        // Asserted and not merely expected, since the next step presses this button.
        ASSERT_TRUE(shown(110));
        ask(110, c.picture);
        EXPECT_EQ(seen.number, c.dialog);
        EXPECT_EQ(seen.headline, c.headline);
        EXPECT_TRUE(seen.firstPicture);
        EXPECT_TRUE(isWindowVisible(window));
    }
    // Going back to a plane family has to undo the switch: the rigidity help disappears and item
    // 18 returns.
    chooseListEntry(window, 11, "Plane / Surface");
    EXPECT_FALSE(shown(110));
    EXPECT_TRUE(shown(18));
}

// A tapered frame shows its four factors in a group under its last row; typed factors go
// to the set, a negative one is refused and the field shows the stored factor again.
TEST_F(PropertyHelp, TaperedFramesTakeTheirFourFactorsUnderTheLastRow) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(shown(131));
    chooseListEntry(window, 11, "Frame");
    EXPECT_FALSE(shown(131)) << "a prismatic frame";
    chooseListEntry(window, 12, "Linear(Tapered)");
    // Typed values and material changes act on this same set, so the pointer serves to the end of
    // the test.
    PropertySet* set = currentPropertySet;
    ASSERT_EQ(set->materialModel, 25);
    for (int16_t item = 131; item <= 139; ++item) EXPECT_TRUE(shown(item)) << item;
    PixelRect lastRow, group;
    // Row fields start at item 31, so the last one is 30 plus the count: with 5 items the rows are
    // 31 to 35, and 36 must be hidden.
    getDialogItemScreenRect(window, 30 + set->itemCount, &lastRow);
    getDialogItemScreenRect(window, 131, &group);
    EXPECT_GT(group.top, lastRow.bottom);
    // The group has to follow the actual last row closely, less than 30 pixels below it, and not
    // sit at a fixed place further down.
    EXPECT_LT(group.top, lastRow.bottom + 30);
    EXPECT_FALSE(shown(31 + set->itemCount));
    // The row names, cut short by their labels, show whole in their tips.
    char tip[128] = "";
    // Row labels start at item 71, so the last visible one is 71 plus the count minus 1.
    ASSERT_TRUE(getDialogItemTip(window, 71 + set->itemCount - 1, tip, sizeof tip));
    EXPECT_STREQ(tip, "Thermal expansion coefficient");
    // A hidden row still answers the call but with empty text. The buffer holds the previous name,
    // so an empty result shows that it was overwritten.
    ASSERT_TRUE(getDialogItemTip(window, 71 + set->itemCount, tip, sizeof tip));
    EXPECT_STREQ(tip, "") << "a hidden row has none";

    // Copied by value, because typing changes the set in place and the untouched factors are
    // compared with these later.
    const double before[4] = {set->taperingFactors[0], set->taperingFactors[1], set->taperingFactors[2],
                              set->taperingFactors[3]};
    // Fields 136 to 139 hold factors 0 to 3, so this one writes factor 0 and field 139 writes
    // factor 3.
    typeInto(window, 136, "1.5");
    typeInto(window, 139, "0.5");
    EXPECT_DOUBLE_EQ(set->taperingFactors[0], 1.5);
    EXPECT_DOUBLE_EQ(set->taperingFactors[1], before[1]);
    EXPECT_DOUBLE_EQ(set->taperingFactors[2], before[2]);
    EXPECT_DOUBLE_EQ(set->taperingFactors[3], 0.5);
    {
        // Answers message boxes and records them for this block, so the refusal does not wait for
        // a user and its text can be read afterwards.
        AnsweredMessageBoxes boxes(answerOk);
        typeInto(window, 137, "-2");
        bool refused = false;
        // Looks through all recorded boxes, so the check does not depend on the refusal being the
        // first or only one.
        for (const RecordedBox& box : boxes.boxes()) refused = refused || box.text == "Invalid negative value.";
        EXPECT_TRUE(refused);
    }
    EXPECT_DOUBLE_EQ(set->taperingFactors[1], before[1]);
    // Starts at a value the window refuses as a factor, so a read that left it unchanged would not
    // pass unnoticed.
    double shownFactor = -1;
    ASSERT_TRUE(getDialogItemReal(window, 137, &shownFactor));
    EXPECT_DOUBLE_EQ(shownFactor, before[1]);
    saveScreenshot(window, "property-tapering-factors");

    // Leaving the tapered model hides the nine items but must not clear the stored factors.
    chooseListEntry(window, 12, "Linear");
    for (int16_t item = 131; item <= 139; ++item) EXPECT_FALSE(shown(item)) << item;
    EXPECT_DOUBLE_EQ(set->taperingFactors[0], 1.5) << "the factors stay with the set";
}

// Each family has its entry and a picture of its own; the types without one open on none.
TEST(PropertyHelpPictures, EveryFamilyHasItsEntryAndADrawnPictureOfItsOwn) {
    // Maps types to picture entries, many to one: 16 and 26 share entry 5, for example. Types
    // without an entry give -1.
    struct Case {
        int16_t type, entry;
    } cases[] = {{0, 0},  {4, 0},   {5, 1},   {6, 2},   {9, 3},   {25, 4},  {16, 5},  {26, 5}, {23, 6},
                 {35, 7}, {36, 8},  {17, 9},  {34, 9},  {18, 10}, {19, 10}, {20, 11}, {24, 12}, {28, 12},
                 {27, 13}, {37, 14}, {10, -1}, {13, -1}, {51, -1}, {80, -1}};
    for (const Case& c : cases) EXPECT_EQ(familyPictureEntryOfType(c.type), c.entry) << "type " << c.type;
    EXPECT_EQ(familyPictureEntryName(14), nullptr);
    // Type 37 maps to entry 14, one past the last named entry, so number 3115 must yield no
    // bitmap.
    EXPECT_EQ(drawPropertyHelpPicture(3101 + 14), nullptr) << "Hertz springs have no picture";

    // Keyed by the pixel data itself, with the number of the first picture that had it, so two
    // identical drawings collide.
    std::map<std::vector<uint8_t>, uint16_t> pictures;
    std::vector<uint16_t> numbers = {3420, 3424, 3425, 3431, 3432};
    for (uint16_t k = 0; k < familyPictureEntryCount; ++k) numbers.push_back((uint16_t)(3101 + k));
    for (uint16_t number : numbers) {
        BitmapRef bitmap = drawPropertyHelpPicture(number);
        ASSERT_NE(bitmap, nullptr) << number;
        // The stride is the byte length of a whole row including any padding, so stride times
        // height covers the full bitmap.
        int32_t stride = getBitmapStride(bitmap), height = getBitmapHeight(bitmap);
        std::vector<uint8_t> pixels((size_t)stride * height);
        // The pixels are copied out before the bitmap is deleted; everything after works on the
        // copy.
        readBitmapPixels(bitmap, pixels.data(), (int32_t)pixels.size());
        deleteGdiObject(bitmap);
        int32_t dark = 0;
        // Each pixel takes four bytes, and it counts as dark only if the first three are all below
        // 64: 10, 20, 30 counts, 10, 20, 200 does not. The fourth byte is ignored.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) dark += pixels[i] < 64 && pixels[i + 1] < 64 && pixels[i + 2] < 64;
        EXPECT_GT(dark, 100) << number;
        // When the key is already present, emplace keeps the old entry and returns it with false,
        // so the message can name the earlier picture.
        auto [at, fresh] = pictures.emplace(pixels, number);
        EXPECT_TRUE(fresh) << number << " looks like " << at->second;
    }
}

}  // namespace
