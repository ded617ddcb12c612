// Help menus. The About item is named after the edition.
// LEAST: the manual, demonstration and support programs and the about boxes are
// not built yet: those items say so plainly.
#include "shell/help_menu.h"

#include "platform/menu_primitives.h"
#include "platform/product_variants.h"
#include "shell/command_dispatch.h"
#include "shell/menu_states.h"
#include "shell/recent_files.h"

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
