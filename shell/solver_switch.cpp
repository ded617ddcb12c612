#include "shell/solver_switch.h"

#include "analysis/analysis_control.h"
#include "platform/product_variants.h"
#include "results/unit_system.h"
#include "shell/menu_bar.h"
#include "shell/program_entry.h"

#include <cstdio>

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

}  // namespace

void switchToGeotechnicalSolver() { switchSolver(variantGeotechnical, "Talmuro :  "); }

void switchToStructuralSolver() {
    if (editionBrand != structuralBrand || productVariant == variantStandard) return;
    switchSolver(variantStandard, "Trelvane :  ");
    // The structural solver takes the preferred units in its own form.
    initResultUnits(true);
}
