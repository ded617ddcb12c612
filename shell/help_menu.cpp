// Help menus. The About item is named after the edition. The manual, demonstration and
// support programs are started from beside the executable; the sibling product's help
// file and settings library do not exist on this system, so their items give their
// notices.
#include "shell/help_menu.h"

#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/model_configuration_window.h"
#include "platform/child_processes.h"
#include "platform/dialog_items.h"
#include "platform/device_contexts.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/interface_language.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/update_history.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/preferences_sheet.h"
#include "shell/recent_files.h"
#include "shell/tool_button_states.h"

// Positions count separators too, which is why 3 falls to the default. Position 4 has to stay the
// About item, because setAboutItemText renames the item at that same position.
void handleHelpMenu(int16_t position) {
    switch (position) {
    case 1: launchOnlineManual(); return;
    // The item says what it starts: the demonstration, as in the distributor's menu.
    case 2: launchScreenDemo(); return;
    case 4: showAboutBoxOfVariant(); return;
    case 6: showRecentFileManagementDialog(); return;
    case 5: showUpdateHistory(); return;
    default: return;   // the separator
    }
}

// This menu has its own numbering: About sits at 5 here, not 4, and opens the standard box
// directly without looking at the variant. Positions 4 and 7 do nothing.
void handleDistributorHelpMenu(int16_t position) {
    switch (position) {
    case 1: launchOnlineManual(); return;
    case 2: showNotice("The help file is not installed."); return;
    case 3: launchScreenDemo(); return;
    case 5: showAboutBox(); return;
    case 6: case 9: showNotice("PellundSetting.dll cannot be found."); return;
    case 8: launchRemoteSupport(); return;
    default: return;   // the separators
    }
}

// An empty folder counts as a failed start and nothing is launched; without that test the path for
// "help" would become "/help", at the root of the file system. The notice is shown here, so
// callers can ignore the result.
bool launchBesideProgram(const char* name, const char* failureNotice) {
    std::string folder = programFolder();
    bool started = !folder.empty() && startDetachedProgram(folder + "/" + name, {}, folder);
    if (!started) showNotice(failureNotice);
    return started;
}

void launchOnlineManual() { launchBesideProgram("help", "Online manual is not installed."); }
void launchScreenDemo() { launchBesideProgram("ScreenDemo", "Screen demo is not installed."); }
void launchRemoteSupport() { launchBesideProgram("ConnectNorvik", "ConnectNorvik.exe cannot be found."); }

// Carries the bitmap number from runAboutBox to the dialog procedure, which reads it while
// handling msgInitDialog. It must be set before the dialog is run.
uint16_t aboutBitmapId = 0;

namespace {

constexpr DialogItemTemplate aboutBoxItems[] = {
    {aboutPictureItem, itemPicture, "", 0, 0, 200, 100, 0},
};
constexpr DialogItemTemplate standardAboutItems[] = {
    {aboutPictureItem, itemPicture, "", 10, 5, 140, 140, 0},
};
constexpr DialogItemTemplate geotechnicalAboutItems[] = {
    {aboutPictureItem, itemPicture, "", 10, 5, 400, 215, 0},
};
// The picture is the only item of each template, so there is no button to press; the boxes end
// through the command and close messages in aboutBoxDialogProc.
const DialogTemplate aboutBoxTemplates[] = {
    {greenhouseAboutBoxTemplate, "", 200, 100, aboutBoxItems, 1, nullptr},
    {standardAboutBoxTemplate, "", 220, 145, standardAboutItems, 1, nullptr},
    {geotechnicalAboutBoxTemplate, "", 415, 220, geotechnicalAboutItems, 1, nullptr}};
DialogTemplateTable aboutBoxTemplateTable(aboutBoxTemplates, 3);

// The greenhouse edition's picture: its name over the end view of an arch house.
void drawGreenhouseAboutPicture(int32_t width, int32_t height) {
    // All positions are fractions of the picture size, and y grows downwards. For 200 by 100: left
    // 50, right 150, ground 80, eave 60, crest 33.
    const int32_t left = width / 4, right = width - width / 4, ground = height - height / 5;
    const int32_t eave = ground - height / 5, crest = height / 3;
    moveToPoint(left / 2, ground), lineToPoint(width - left / 2, ground);
    moveToPoint(left, ground), lineToPoint(left, eave);
    moveToPoint(right, ground), lineToPoint(right, eave);
    // The roof from eave to eave through the crest (a parabola).
    constexpr int pieces = 24;
    // The pen starts at the left eave and each piece continues from the last point. u runs from -1
    // to 1, so the height term is 0 at both eaves and full in the middle: with the numbers above,
    // i = 12 gives (100, 33) and i = 24 ends at (150, 60).
    moveToPoint(left, eave);
    for (int i = 1; i <= pieces; ++i) {
        const double t = (double)i / pieces, u = 2 * t - 1;
        lineToPoint(left + (int32_t)(t * (right - left)), eave - (int32_t)((eave - crest) * (1 - u * u)));
    }
    setTransparentBackground(true);
    FontRef kept = selectFontArialBold18();
    drawTextAt(width / 10, height / 5 + 10, shadeEdition ? "Arbolet-shade" : "Arbolet");
    selectFont(kept);
}

// The other editions' pictures: the product's name.
const char* aboutPictureName = "";
// The drawing callback receives only a width and a height, so the name reaches it through
// aboutPictureName.
void drawNamedAboutPicture(int32_t width, int32_t height) {
    setTransparentBackground(true);
    FontRef kept = selectFontArialBold18();
    drawTextAt(width / 10, height / 3, aboutPictureName);
    selectFont(kept);
}

// Owned here: made when the dialog initialises and deleted by runAboutBox once the dialog has
// ended. Null whenever no about box is up.
BitmapRef aboutBitmap = nullptr;
// Set while msgInitDialog is being handled, so that a command arriving during the set-up does not
// end the dialog.
uint8_t aboutBoxInitialising = 0;

// Bitmaps not in the program's resources are drawn here.
BitmapRef makeAboutBitmap(uint16_t id, int32_t width, int32_t height) {
    // A bitmap from the resources wins; drawing is the fallback, at the size asked for.
    if (BitmapRef loaded = loadBitmapResource(id)) return loaded;
    if (id == greenhouseAboutBitmap) return drawSketchBitmap(width, height, drawGreenhouseAboutPicture);
    // Must be set before the drawing call below, which reads it. Any number other than the
    // structural and geotechnical ones, such as 981, gets "Quadrivel".
    aboutPictureName = id == structuralAboutBitmap ? "Trelvane" : id == geotechnicalAboutBitmap ? "Talmuro" : "Quadrivel";
    return drawSketchBitmap(width, height, drawNamedAboutPicture);
}

// Blocks until the box is closed. The bitmap is deleted only afterwards, since the picture item
// displays it as long as the dialog is open.
void runAboutBox(uint16_t dialog, uint16_t bitmap) {
    aboutBitmapId = bitmap;
    runModalDialog(dialog, currentViewWindow ? currentViewWindow : mainFrameWindow, aboutBoxDialogProc);
    if (aboutBitmap) deleteGdiObject(aboutBitmap);
    aboutBitmap = nullptr;
}

}  // namespace

// Returns 1 for messages dealt with and 0 for the rest. While messageSuppressionFlag is set
// nothing is handled, initialisation included.
intptr_t aboutBoxDialogProc(WindowRef dialog, uint32_t message, uintptr_t, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: {
        aboutBoxInitialising = 1;
        PixelRect r;
        // The size comes from the item as laid out on screen, not from the template's numbers, so
        // a drawn picture fills the item.
        getDialogItemClientRect(dialog, aboutPictureItem, &r);
        // Releases a bitmap still held before its only reference is overwritten.
        if (aboutBitmap) deleteGdiObject(aboutBitmap);
        aboutBitmap = makeAboutBitmap(aboutBitmapId, r.right - r.left, r.bottom - r.top);
        if (aboutBitmap) setStaticItemBitmap(dialog, aboutPictureItem, aboutBitmap);
        aboutBoxInitialising = 0;
        return 1;
    }
    case msgCommand:
        if (!aboutBoxInitialising) endDialog(dialog, itemOk);
        return 1;
    case msgClose: endDialog(dialog, itemOk); return 1;
    default: return 0;
    }
}

void showGreenhouseAboutBox() { runAboutBox(greenhouseAboutBoxTemplate, greenhouseAboutBitmap); }
void showAboutBox() { runAboutBox(standardAboutBoxTemplate, standardAboutBitmap); }

// For the standard and flow variants the brand changes only the bitmap; both brands share template
// 921. The geotechnical variant has a larger template of its own.
void showAboutBoxOfVariant() {
    switch (productVariant) {
    case variantStandard:
    case variantFlow:
        if (editionBrand == structuralBrand) runAboutBox(standardAboutBoxTemplate, structuralAboutBitmap);
        else showAboutBox();
        return;
    case variantDistributor: showAboutBox(); return;
    case variantGeotechnical: runAboutBox(geotechnicalAboutBoxTemplate, geotechnicalAboutBitmap); return;
    default: return;   // the pre- and post-processing and outside-solver editions show none
    }
}

void runGreenhouseOptionCommand(int16_t position) {
    switch (position) {
    case 1: toggleGreenhouseLanguage(); return;
    case 2: showGreenhouseAboutBox(); return;
    case 4: openPreferences(); return;
    case 3: showModelConfigurationWindow(); return;
    default: return;
    }
}

// The flag flips first, so the menus and bars are made again after the change. The button states
// are updated once the bars have been recreated, and the multi-span bar is made only when the
// model is not a single-span house.
void toggleGreenhouseLanguage() {
    greenhouseKoreanTexts = greenhouseKoreanTexts ? 0 : 1;
    installGreenhouseMenus();
    createDefinitionBar();
    if (!singleSpanGreenhouse) createMultiSpanBar();
    updateToolButtonStates();
    nameMemberKindSets();
    reportGreenhouseSpecification();
}

void setAboutItemText() {
    struct AboutText {
        const char* english;
        const char* korean;
    };
    AboutText text;
    switch (productVariant) {
    case variantStandard:
    case variantFlow:
        text = editionBrand == structuralBrand ? AboutText{"About Trelvane", "Trelvane 정보"}
                                               : AboutText{"About Quadrivel", "Quadrivel 정보"};
        break;
    case variantGeotechnical: text = {"About Talmuro", "Talmuro 정보"}; break;
    case variantPreAndPostProcessing: text = {"About MERIDEX", "MERIDEX 정보"}; break;
    case variantOutsideSolver: text = {"About Ostrevan", "Ostrevan 정보"}; break;
    // Other variants, the distributor's among them, keep the item text they have; returning here
    // also means text is never used unset.
    default: return;
    }
    setMenuItemTextLocalized(menuHandles.help, 4, text.english, nullptr, text.korean, nullptr);
}
