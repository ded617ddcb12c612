/*
 * Answers from shared state alone, without changing it, whether each mask fits the active
 * analysis. A plate or shell analysis or a shown member section contour rules out both masks
 * before the conditions of either one count.
 */
#include "graphics/result_overlay_masks.h"

#include "graphics/render_switches.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "platform/product_variants.h"

namespace {

bool isPlateOrShellAnalysis() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return kind == elementPlate || kind == elementShell;
}

}  // namespace

bool isWaterLevelMaskApplicable() {
    if (isPlateOrShellAnalysis() || memberSectionContourShown) return false;
    return isSeepageKind() || hasPorePressureCoupling();
}

bool storedResultsHavePlasticState() {
    // A nonzero directory entry counts as a stored result, and either of the two is enough.
    return resultArea.resultDirectory[resultYieldFactor] != 0 ||
           resultArea.resultDirectory[resultEffectivePlasticStrain] != 0;
}

bool isPlasticZoneMaskApplicable() {
    return modelFileState.modelFileVersion > 204 && isStandardOrFlowVariant() && !isPlateOrShellAnalysis() &&
           !memberSectionContourShown && isMaterialNonlinearStatic() && storedResultsHavePlasticState();
}
