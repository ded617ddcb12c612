#include "shell/solver_switch.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "exchange/geotechnical_project_setting.h"
#include "model/analysis_settings_change.h"
#include "platform/menu_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "results/unit_system.h"
#include "shell/analysis_menus.h"
#include "shell/menu_bar.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"

#include <cstdio>
#include <string>

int16_t lastSolveMenuSolver = -1;

namespace {

void switchSolver(ProductVariant variant, const char* titlePrefix) {
    // A new start-up choice that names the solver already running keeps its results.
    if (editionBrand != structuralBrand || productVariant == variant) return;
    // Results of one solver mean nothing to the other.
    resetAllSolutionStates();
    productVariant = variant;
    installSolveMenuForVariant();
    snprintf(frameTitlePrefix, sizeof frameTitlePrefix, "%s", titlePrefix);
    setFrameTitle(currentModelName[0] ? currentModelName : "");
}

// Every Solve item on; Auto Solve and Solve then follow the model's readiness, as the
// menu's own state update sets them.
void enableStructuralSolveItems() {
    enableMenuItemAt(menuHandles.solve, 0);
    updateSolveMenuState();
}

}  // namespace

void switchToGeotechnicalSolver() {
    if (editionBrand != structuralBrand || productVariant == variantGeotechnical) return;
    // The sets were made for the other solver, but they are the user's work: they go only
    // when the user says so.
    bool clearSets = false;
    const std::string held = describeModelAttributeSets();
    if (!held.empty()) {
        const std::string question = "Talmuro takes attribute sets of its own. Clear the model's " + held +
                                     "?\nNo keeps them: plane stress sets become plane strain ones.";
        clearSets = askYesNo(question.c_str());
    }
    switchSolver(variantGeotechnical, "Talmuro :  ");
    switchToGeotechnicalEdition(clearSets);
    // Menus, degrees of freedom and the attribute menu follow the mapped kind.
    applyGeotechnicalProjectSetting();
}

void switchToStructuralSolver() {
    if (editionBrand != structuralBrand || productVariant == variantStandard) return;
    switchSolver(variantStandard, "Trelvane :  ");
    // The geotechnical property and field-condition sets are laid out for the sibling
    // solvers: the structural catalogue cannot read them.
    clearAllPropertySets();
    for (int16_t table = 0; table < 3; ++table) emptyFieldConditionTable(table);
    // The structural solver takes the preferred units in its own form.
    initResultUnits(true);
    relabelAttributeMenuItems();
    enableStructuralSolveItems();
}
