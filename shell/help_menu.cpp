// Help menus. The About item is named after the edition.
// LEAST: the manual, demonstration and support programs and the about boxes are
// not built yet: those items say so plainly.
#include "shell/help_menu.h"

#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model.h"
#include "platform/interface_language.h"
#include "platform/menu_primitives.h"
#include "platform/product_variants.h"
#include "shell/command_dispatch.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/preferences_sheet.h"
#include "shell/recent_files.h"
#include "shell/tool_button_states.h"

void handleHelpMenu(int16_t position) {
    if (position == 3) return;         // the separator
    if (position == 6) {
        showRecentFileManagementDialog();
        return;
    }
    reportChosenItemNotAvailable(position);
}

void handleDistributorHelpMenu(int16_t position) {
    if (position == 4 || position == 7) return;
    reportChosenItemNotAvailable(position);
}

void runGreenhouseOptionCommand(int16_t position) {
    switch (position) {
    case 1: toggleGreenhouseLanguage(); return;
    case 4: openPreferences(); return;
    case 2: case 3: reportChosenItemNotAvailable(position); return;
    default: return;
    }
}

void toggleGreenhouseLanguage() {
    greenhouseKoreanTexts = greenhouseKoreanTexts ? 0 : 1;
    installGreenhouseMenus();
    createDefinitionBar();
    if (!singleSpanGreenhouse) createMultiSpanBar();
    updateToolButtonStates();
    nameMemberKindSets();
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
    default: return;
    }
    setMenuItemTextLocalized(menuHandles.help, 4, text.english, nullptr, text.korean, nullptr);
}
