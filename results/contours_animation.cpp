// Contours, vectors and the frame animation player: contour settings, band boundaries
// and number formats, the values of the current item and the contour view.
// LEAST: surface plots, iso-surfaces, the frame player and the
// consistent scale over steps are still to come; the contour view draws the model
// object (all or selected elements) only.
#include "results/contours_animation.h"

#include "graphics/rendering/tool_overlays.h"
#include "results/result_zone_masks.h"
#include "results/contour_probe.h"
#include "results/vector_display.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/parallel_planes.h"

#include "attributes/records/load_combinations.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/render_switches.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"
#include "results/result_items.h"
#include "results/result_steps.h"
#include "results/result_menus.h"
#include "results/result_windows.h"
#include "results/unit_system.h"
#include "session/running_command.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

uint8_t framePlayerRunning = 0;

ContourSettingsRecord ContourSettings = [] {
    ContourSettingsRecord r{};
    r.bandCount = 10;
    r.withShading = 1;
    r.elementTypeFilter = 100;
    r.greenhouseContourDomain = greenhouseContourAll;
    r.currentItem = r.contourItem = r.surfacePlotItem = r.isoSurfaceItem = r.vectorItem = 1;
    r.isoSurfaceObjectChoice = -1;
    r.numberFormat = 3;
    r.weightTop = r.weightBottom = 1.0;
    r.boundaryRendering = 1;
    r.waterDimPercent = r.plasticZoneDimPercent = 60.0;
    r.plasticZoneWanted = 1;
    r.plasticZoneDefinition = r.plasticZoneDithering = 2;
    r.antiAliasing = 1;
    return r;
}();
int16_t& contourNumberFormat = ContourSettings.numberFormat;
ContourLevelsRecord ContourLevels = {};

char contourItemName[64] = "";
char contourItemUnit[32] = "";
uint8_t valuesPrepared = 0;
uint8_t stepHasPlasticData = 0;
double* contourValues = nullptr;
uint8_t contourValuesHaveTwoSkins = 0;
int32_t contourValueCount = 0;
int32_t contourValueLocation = 0;

// ---- Levels ------------------------------------------------------------------------

bool applyLastContourScale() {
    const ContourSettingsRecord& s = ContourSettings;
    if (!s.useLastScale) return false;
    double a = ContourLevels.valueMax, b = ContourLevels.valueMin;
    double m = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    if (m < 1e-6) return false;
    double tol = m * 1e-8;
    if (std::fabs(a - s.lastScaleMax) > tol || std::fabs(b - s.lastScaleMin) > tol) return false;
    copyLastScaleToLevels();
    return true;
}

void copyLastScaleToLevels() {
    int16_t n = ContourSettings.bandCount;
    if (n < 1 || n >= contourLevelRoom) return;
    for (int16_t i = 0; i <= n; ++i) ContourLevels.levels[i] = ContourSettings.lastScaleLevels[i];
}

void adjustNumberFormatToMagnitude(double m) {
    int16_t& f = ContourSettings.numberFormat;
    switch (f) {
    case 1: if (m < 1) f = 8; else if (m > 1e6) f = 7; break;
    case 2: if (m < 0.1) f = 8; else if (m > 1e5) f = 7; break;
    case 3: if (m < 0.01 || m > 1e5) f = 8; break;
    case 4: case 5: if (m < 0.01 || m > 1e4) f = 9; break;
    default: break;
    }
}

namespace {

// w[0..n]: w[0] = 0, w[n] = 1, band i proportional to q^(i-1) with the top band ratio
// times the bottom one.
void spacingWeights(double ratio, int16_t n, double* w) {
    double h = n > 1 ? 1.0 / (n - 1) : 1.0;
    double q = std::pow(ratio, h);
    w[0] = 0;
    if (n < 1) return;
    w[1] = 1;
    for (int16_t i = 2; i <= n; ++i) w[i] = q * w[i - 1];
    for (int16_t i = 1; i <= n; ++i) w[i] += w[i - 1];
    for (int16_t i = 1; i <= n; ++i) w[i] /= w[n];
}

int32_t truncToward(double v) { return (int32_t)v; }

}  // namespace

void computeContourLevels(double a, double b, double* L, int16_t n) {
    if (applyLastContourScale()) return;
    const ContourSettingsRecord& s = ContourSettings;
    if (n < 1) n = 1;
    if (n > contourLevelRoom - 1) n = contourLevelRoom - 1;
    double m = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    adjustNumberFormatToMagnitude(m);
    double t = s.truncationValue;
    bool truncating = s.truncationOn && m * 1e-5 < t;
    double span = a - b;
    double relative = m > 0 ? span / m : 0;
    if (span < 1e-29 || relative < 1e-4) {
        ContourLevels.levelTolerance = 1e29;
        for (int16_t i = 0; i <= n; ++i) L[i] = a;
        return;
    }
    // Weights that are not both positive have no meaning: even spacing.
    double ratio = s.weightedSpacingOn && s.weightTop > 0 && s.weightBottom > 0 ? s.weightTop / s.weightBottom : 1.0;
    double w[contourLevelRoom];
    if (s.symmetryOn) {
        double sv = s.symmetryValue;
        double half = a - sv > sv - b ? a - sv : sv - b;
        int16_t m2 = n % 2 == 1 ? n : n / 2;
        spacingWeights(ratio, m2, w);
        if (n % 2 == 1)
            for (int16_t i = 1; i <= n / 2; ++i) w[i] = w[2 * i];
        if (truncating && n > 1) {
            int32_t tp = truncToward(half / t + 1 - 1e-15);
            int32_t k = tp / n + (tp % n != 0 ? 1 : 0);
            if (k < 1) k = 1;
            half = n * k * t;
        }
        for (int16_t i = 0; i <= n / 2; ++i) {
            L[i] = half * w[i] - half;
            L[n - i] = -L[i];
        }
        for (int16_t i = 0; i <= n; ++i) L[i] += sv;
        ContourLevels.levelTolerance = half * 1e-5;
        return;
    }
    spacingWeights(ratio, n, w);
    for (int16_t i = 0; i <= n; ++i) L[i] = b + span * w[i];
    if (truncating) {
        double shift = s.alignmentOn ? s.alignmentValue : 0.0;
        double ap = a - shift, bp = b - shift;
        int32_t top, bottom;
        if (s.alignmentOn) {
            top = ap > 0 ? truncToward(ap / t + 1 - 1e-15) : 0;
            bottom = bp < 0 ? truncToward(bp / t - 1 + 1e-15) : 0;
        } else {
            top = truncToward(a / t + 1 - 1e-15);
            bottom = truncToward(b / t - 1 + 1e-15);
        }
        int32_t steps = top - bottom, k;
        if (s.alignmentOn) {
            if (steps % n == 0 && top % n == 0) k = steps / n;
            else k = n > 1 ? steps / (n - 1) + (steps % (n - 1) != 0 ? 1 : 0) : steps;
        } else {
            k = steps / n + (steps % n != 0 ? 1 : 0);
        }
        if (k < 1) k = 1;
        int32_t total = n * k;
        double low, high;
        if (bottom == 0) {
            low = 0, high = total * t;
        } else if (top == 0) {
            high = 0, low = -total * t;
        } else {
            if (s.alignmentOn) {
                if (top % k != 0) top = (top / k + 1) * k;
                bottom = top - total;
            } else {
                bottom -= (total - steps) / 2;
                top = bottom + total;
            }
            low = bottom * t, high = top * t;
        }
        for (int16_t i = 0; i <= n; ++i) L[i] = low + (high - low) * w[i] + shift;
        span = high - low;
    } else if (s.alignmentOn) {
        double v = s.alignmentValue;
        int16_t j = 0;
        for (int16_t i = 1; i <= n; ++i)
            if (std::fabs(L[i] - v) < std::fabs(L[j] - v)) j = i;
        // The stretch is undefined when the nearest boundary is the end that stays:
        // the levels are then left evenly spaced over the range.
        if (L[j] > v && a != L[j]) {
            b = a - span * (a - v) / (a - L[j]);
        } else if (L[j] <= v && L[j] != b) {
            a = b + span * (v - b) / (L[j] - b);
        }
        span = a - b;
        for (int16_t i = 0; i <= n; ++i) L[i] = b + span * w[i];
    }
    ContourLevels.levelTolerance = span * 1e-5;
}

void formatContourNumber(double v, char* text, size_t capacity) {
    static const char* const formats[] = {"%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.1E",
                                          "%.2E", "%.3E", "%.4E", "%11.4E", "%g"};
    static const double zeroBelow[] = {0.01, 0.001, 0.0001, 1e-5, 1e-6};
    if (!text || capacity == 0) return;
    text[0] = 0;
    if (std::fabs(v) < 1e-20) v = 0;
    int16_t code = ContourSettings.numberFormat;
    if (code < 1 || code > 11) return;
    if (code <= 5 && std::fabs(v) < zeroBelow[code - 1]) v = 0;
    std::snprintf(text, capacity, formats[code - 1], v);
}

int drawContourNumber(int16_t x, int16_t y, double value) {
    char text[256];
    formatContourNumber(value, text, sizeof text);
    drawTextAt(x, y, text);
    return (int)std::strlen(text);
}

int drawOutlinedContourNumber(int16_t x, int16_t y, double value) {
    char text[256];
    formatContourNumber(value, text, sizeof text);
    drawTextOutlined(x, y, text, setInverseForegroundTextColor, setForegroundTextColor);
    return (int)std::strlen(text);
}

void resetContourScaleOptions() {
    ContourSettingsRecord& s = ContourSettings;
    s.numberFormat = 3;
    s.symmetryValue = s.alignmentValue = s.truncationValue = 0.0;
    s.weightTop = s.weightBottom = 1.0;
    s.alignmentOn = s.truncationOn = s.weightedSpacingOn = s.symmetryOn = s.whiteMiddle = 0;
    s.whiteScaleBackground = s.fixedMaxOn = s.fixedMinOn = 0;
}

void resetContourSettings() {
    ContourSettingsRecord& s = ContourSettings;
    clearContourLineLabels();
    s.waterDimPercent = s.plasticZoneDimPercent = 60.0;
    s.dimAboveWaterLevel = 0;
    s.plasticZoneWanted = 1;
    s.plasticZoneDithering = s.plasticZoneDefinition = 2;
    s.plasticZoneBrightness = 0;
    s.useLastScale = 0;
    s.fixedMinOn = s.fixedMaxOn = 0;
    s.reverseSign = s.reverseScaleBand = 0;
    s.antiAliasing = 1;
    // The planes of the last model's section tools are not this model's: its contour
    // starts on all objects.
    s.contourObject = 0;
    s.greenhouseContourDomain = greenhouseContourAll;
    // A scale dragged aside goes back to its corner.
    resetContourScaleFrame();
}

void resetResultItemSelection() {
    ContourSettingsRecord& s = ContourSettings;
    s.currentItem = s.contourItem = s.surfacePlotItem = s.isoSurfaceItem = s.vectorItem = 1;
    s.isoSurfaceObjectChoice = -1;
}

// ---- Values ------------------------------------------------------------------------

namespace {

void keepPreparedValues(int32_t count) {
    contourValues = reallocateArray(contourValues, count > 0 ? count : 1);
    for (int32_t i = 0; i < count; ++i) contourValues[i] = getResultValue(i);
    contourValueCount = count;
    contourValueLocation = currentResultLocation;
}

}  // namespace

bool isShellContourKind() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return kind == elementPlate || kind == elementShell || (kind == elementSolid && ContourSettings.elementTypeFilter == 4);
}

bool isUnfilteredContourRange() {
    const ContourSettingsRecord& s = ContourSettings;
    return !s.rangeOnVisibleParts && s.elementTypeFilter == 100 && !bendingToStressItem && !membraneToForceItem;
}

namespace {

void setAllContourFlags(uint8_t on) {
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->contourFlag = on;
}

// The elements of the displayed surfaces (selectedOnly: of the selected ones, and the
// selected elements of the others); true when any was flagged.
template <class Mesh>
bool flagDisplayedMeshElements(Mesh** table, int32_t count, bool (*displayed)(const Mesh*), bool selectedOnly) {
    bool any = false;
    for (int32_t m = 0; m < count; ++m) {
        const Mesh* mesh = table[m];
        if (!mesh || !displayed(mesh)) continue;
        for (int32_t k = 0; k < mesh->elementCount; ++k) {
            Element* e = mesh->elements[k];
            if (!e || (selectedOnly && !mesh->selected && !e->selected)) continue;
            e->contourFlag = 1;
            any = true;
        }
    }
    return any;
}

// In a volume model the bricks touching the flagged surface elements by more than two nodes.
void flagBricksOnFlaggedSurfaces() {
    std::vector<uint8_t> marked((size_t)modelTables.nodeCount, 0);
    std::unordered_map<const Node*, int32_t> index;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) index[modelTables.nodeTable[i]] = i;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t k = 0; k < surface->elementCount; ++k) {
            const Element* e = surface->elements[k];
            if (!e || !e->contourFlag) continue;
            for (int32_t n = 0; n < e->nodeCount; ++n) {
                auto at = index.find(e->nodes[n]);
                if (at != index.end()) marked[(size_t)at->second] = 1;
            }
        }
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t k = 0; k < volume->elementCount; ++k) {
            Element* e = volume->elements[k];
            int32_t touching = 0;
            for (int32_t n = 0; e && n < e->nodeCount; ++n) {
                auto at = index.find(e->nodes[n]);
                if (at != index.end() && marked[(size_t)at->second]) ++touching;
            }
            if (touching > 2) e->contourFlag = 1;
        }
    }
}

bool isShownSurface(const SurfaceMesh* surface) { return isSurfaceMeshDisplayed(surface); }
bool isShownVolume(const VolumeMesh* volume) { return isVolumeMeshDisplayed(volume); }

}  // namespace

void markContourVisibleElements() {
    const ContourSettingsRecord& s = ContourSettings;
    int16_t filter = s.elementTypeFilter;
    if (s.rangeOnVisibleParts) {
        setAllContourFlags(0);
        bool done = false;
        if (s.contourObject == 1) {
            if (filter != 4)
                done = flagDisplayedMeshElements(modelTables.volumeMeshTable, modelTables.volumeMeshCount, isShownVolume, true);
            if (!done && filter != 5) {
                done = flagDisplayedMeshElements(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, isShownSurface,
                                                 true);
                if (done && modelTables.volumeMeshCount > 0) flagBricksOnFlaggedSurfaces();
            }
        }
        if (!done) {
            if (filter != 5)
                flagDisplayedMeshElements(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, isShownSurface, false);
            if (filter != 4)
                flagDisplayedMeshElements(modelTables.volumeMeshTable, modelTables.volumeMeshCount, isShownVolume, false);
        }
    } else {
        for (int32_t i = 0; i < modelTables.elementCount; ++i) {
            Element* e = modelTables.elementTable[i];
            bool shell = isShellProperty(e, 1);
            e->contourFlag = filter == 5 ? !shell : filter == 4 ? shell : 1;
        }
    }
    if (filter == 100) return;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        Element* e = modelTables.elementTable[i];
        const PropertySet* set = getPropertySetInCurrentStage(e);
        if (!set || set->elementType != filter) e->contourFlag = 0;
    }
}

void computeContourValueRange(int32_t count) {
    double hi = -1e29, lo = 1e29;
    bool any = false;
    auto take = [&](double v) {
        any = true;
        if (v > hi) hi = v;
        if (v < lo) lo = v;
    };
    if (isUnfilteredContourRange()) {
        for (int32_t i = 0; i < count; ++i) take(getResultValue(i));
    } else if (currentResultLocation == resultAtNodes) {
        // The nodes of flagged elements, each at its slot among the nodes that carry values.
        markContourVisibleElements();
        std::unordered_map<const Node*, int32_t> slot;
        for (int32_t i = 0, k = 0; i < modelTables.nodeCount; ++i)
            if (nodeHasLoadedValue(modelTables.nodeTable[i])) slot[modelTables.nodeTable[i]] = k++;
        std::vector<uint8_t> counted((size_t)std::max(count, 1), 0);
        for (int32_t i = 0; i < modelTables.elementCount; ++i) {
            const Element* e = modelTables.elementTable[i];
            if (!e->contourFlag) continue;
            for (int32_t k = 0; k < e->nodeCount; ++k) {
                auto at = slot.find(e->nodes[k]);
                if (at == slot.end() || at->second >= count || counted[(size_t)at->second]) continue;
                counted[(size_t)at->second] = 1;
                take(getResultValue(at->second));
            }
        }
    } else if (currentResultLocation == resultAtElements) {
        markContourVisibleElements();
        for (int32_t i = 0; i < modelTables.elementCount && i < count; ++i)
            if (modelTables.elementTable[i]->contourFlag) take(getResultValue(i));
    } else {
        markContourVisibleElements();
        // Further layers of values follow the first, element after element again.
        int32_t at = 0;
        while (at < count) {
            int32_t before = at;
            for (int32_t i = 0; i < modelTables.elementCount && at < count; ++i) {
                const Element* e = modelTables.elementTable[i];
                for (int32_t k = 0; k < e->nodeCount && at < count; ++k, ++at)
                    if (e->contourFlag) take(getResultValue(at));
            }
            if (at == before || bendingToStressItem || membraneToForceItem) break;
        }
    }
    ContourLevels.valueMax = any ? hi : 0;
    ContourLevels.valueMin = any ? lo : 0;
}

// The values themselves are turned, so that the bands and the range agree.
void scalePlateItemValues(int32_t count) {
    if (currentResultLocation != resultAtElementNodes) return;
    int32_t at = 0;
    for (int32_t i = 0; i < modelTables.elementCount && at < count; ++i) {
        const Element* e = modelTables.elementTable[i];
        const PropertySet* set = getPropertySetInCurrentStage(e);
        double t = set && isPlateOrShellType(set->elementType) ? set->parameters.thickness[0] : 0.0;
        double factor = t <= 0.0 ? 1.0 : bendingToStressItem ? 6.0 / (t * t) : t;
        for (int32_t k = 0; k < e->nodeCount && at < count; ++k, ++at) setResultValue(at, factor * getResultValue(at));
    }
}

bool computeContourItemValues(int32_t* count, bool makeLevels) {
    const ResultItem* item = resultItemAt(ContourSettings.currentItem);
    *count = 0;
    if (!item || item->dataGroup < 0) return false;
    std::snprintf(contourItemName, sizeof contourItemName, "%s", item->name);
    findResultUnitText(item->name, contourItemUnit, sizeof contourItemUnit);
    std::snprintf(contourCaptionText, sizeof contourCaptionText, "%s", item->name);
    displayItemUnit = findResultItemUnit(item->name);
    secondDisplayItemUnit = nullptr;
    secondCaptionText[0] = 0;
    mapShellResultItem(item->name);
    contourValuesHaveTwoSkins = item->dataGroup == resultSkinStresses || item->dataGroup == resultSkinStrains;
    if (!loadResultComponent(item->dataGroup, item->component < 0 ? 0 : item->component, 1, item->evaluationCode, count))
        return false;
    if (bendingToStressItem || membraneToForceItem) scalePlateItemValues(*count);
    if (ContourSettings.reverseSign)
        for (int32_t i = 0; i < *count; ++i) setResultValue(i, -getResultValue(i));
    if (makeLevels) {
        computeContourValueRange(*count);
        computeContourLevels(ContourLevels.valueMax, ContourLevels.valueMin, ContourLevels.levels,
                             ContourSettings.bandCount);
    }
    return true;
}

namespace {

// Linear load combinations: each active case's values times its factor, summed.
bool sumLoadCaseValues(int32_t* count) {
    ResultStepList& cases = resultArea.resultStepCatalogue[combinationStepList];
    int16_t n = attributeSetTables.loadCombinationCount;
    bool anyActive = false;
    for (int16_t c = 0; c < n; ++c)
        if (attributeSetTables.loadCombinations[c] && attributeSetTables.loadCombinations[c]->shownInView) {
            anyActive = true;
            if (std::fabs(attributeSetTables.loadCombinations[c]->viewFactor) < 1e-5) anyActive = false;
            break;
        }
    if (!anyActive && n > 0 && attributeSetTables.loadCombinations[0]) {
        for (int16_t c = 0; c < n; ++c)
            if (attributeSetTables.loadCombinations[c]) attributeSetTables.loadCombinations[c]->shownInView = 0;
        attributeSetTables.loadCombinations[0]->shownInView = 1;
        if (std::fabs(attributeSetTables.loadCombinations[0]->viewFactor) < 1e-5)
            attributeSetTables.loadCombinations[0]->viewFactor = 1.0;
    }
    std::vector<double> sum;
    for (int16_t c = 0; c < n && c < cases.count; ++c) {
        const LoadCombination* lc = attributeSetTables.loadCombinations[c];
        if (!lc || !lc->shownInView) continue;
        if (!loadResultStep(combinationStepList, c)) return false;
        int32_t k = 0;
        if (!computeContourItemValues(&k, false)) return false;
        if (sum.empty()) sum.assign((size_t)k, 0.0);
        for (int32_t i = 0; i < k && i < (int32_t)sum.size(); ++i) sum[(size_t)i] += lc->viewFactor * getResultValue(i);
    }
    for (size_t i = 0; i < sum.size(); ++i) setResultValue((int32_t)i, sum[i]);
    *count = (int32_t)sum.size();
    return true;
}

// The levels span the extremes of every stored step of the browse range; the values
// are the current step's. Where every value counts, a step's extremes are the ones its
// block keeps, and its values are not read.
bool prepareValuesOnScaleOfAllSteps(int32_t* count) {
    int16_t kind = currentStepBrowseKind();
    const ResultStepList* steps = stepListOfKind(kind);
    setStepBrowseRange(kind);
    if (!loadCurrentResultStep()) return false;
    int32_t kept = currentResultStep;
    double hi = -1e29, lo = 1e29;
    bool any = false;
    for (int32_t s = StepBrowseRange.first; s < StepBrowseRange.end && s < steps->count; ++s) {
        if (steps->offsets[s] < 0 || !loadResultStepOf(*steps, s)) continue;
        if (!isUnfilteredContourRange() || !loadStoredItemRange(1)) {
            int32_t k = 0;
            if (!computeContourItemValues(&k, false)) continue;
            computeContourValueRange(k);
        }
        any = true;
        hi = std::max(hi, ContourLevels.valueMax);
        lo = std::min(lo, ContourLevels.valueMin);
    }
    if (!any || !loadResultStepOf(*steps, kept)) return false;
    ContourLevels.valueMax = hi;
    ContourLevels.valueMin = lo;
    computeContourLevels(hi, lo, ContourLevels.levels, ContourSettings.bandCount);
    return computeContourItemValues(count, false);
}

}  // namespace

bool loadStoredItemRange(int16_t which) {
    // The iso-surface object's item has no display yet.
    if (which != 1) return false;
    const ResultItem* item = resultItemAt(ContourSettings.currentItem);
    // Derived items, and plate and shell items whose names pick their group, have no stored range.
    if (!item || item->dataGroup < 0 || item->evaluationCode != evaluateStoredComponent || isShellContourKind())
        return false;
    double lo, hi;
    if (!readStoredComponentRange(item->dataGroup, item->component < 0 ? 0 : item->component, &lo, &hi)) return false;
    if (ContourSettings.reverseSign) std::swap(lo, hi), lo = -lo, hi = -hi;
    ContourLevels.valueMin = lo;
    ContourLevels.valueMax = hi;
    return true;
}

bool prepareContourValues() {
    int32_t count = 0;
    bool sound;
    if (isLinearLoadCombinationMode()) {
        sound = sumLoadCaseValues(&count);
        if (sound) {
            computeContourValueRange(count);
            computeContourLevels(ContourLevels.valueMax, ContourLevels.valueMin, ContourLevels.levels,
                                 ContourSettings.bandCount);
        }
    } else if (MultiStepOptions.consistentScale && currentStepBrowseKind() != browseNothing) {
        sound = prepareValuesOnScaleOfAllSteps(&count);
    } else {
        sound = loadCurrentResultStep() && computeContourItemValues(&count, true);
    }
    if (!sound) return false;
    keepPreparedValues(count);
    return true;
}

// ---- The contour view --------------------------------------------------------------

void loadStepPlasticFlag() {
    const CurrentResultStepRecord& r = CurrentResultStep;
    const ResultStepList* list = nullptr;
    int32_t at = -1;
    switch (currentStepBrowseKind()) {
    case browseStageSteps: {
        const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
        const int32_t entry = stageCatalogueEntry(r.stage);
        if (entry < 0) return;
        if (r.stageStep < 0 || !stages.nested) list = &stages, at = entry;
        else list = &stages.nested[entry], at = r.stageStep;
        break;
    }
    case browseStages: list = &resultArea.resultStepCatalogue[stageStepList], at = r.stage; break;
    case browseDynamicSteps: list = &resultArea.resultStepCatalogue[dynamicStepList], at = r.dynamicStep; break;
    case browseTransientSteps: list = &resultArea.resultStepCatalogue[transientStepList], at = r.transientStep; break;
    case browseCombinations: list = &resultArea.resultStepCatalogue[combinationStepList], at = r.loadCombination; break;
    case browseMaterialIncrements: case browseGeometricIncrements:
        if (analysisSettings.coupled) return;
        list = &resultArea.resultStepCatalogue[nonlinearStepList], at = r.loadIncrement;
        break;
    default: return;
    }
    if (at < 0 || at >= list->count || !list->stepFlags) return;
    stepHasPlasticData = (uint8_t)(list->stepFlags[at] & 0xff);
}

void showContourDisplay() {
    loadStepPlasticFlag();
    if (!valuesPrepared && !prepareContourValues()) return;
    leaveCurrentCommand(contourDisplayCommand);
    showContourScaleIfEnabled();
    drawContourView(true);
}

int16_t drawContourView(bool fullRedraw) {
    DisplayMode = displayContours;
    if (memberSectionMode) {
        // One scale over all steps keeps the extremes of the steps already shown.
        drawMemberSectionContourView(fullRedraw && !MultiStepOptions.consistentScale);
        if (!fullRedraw) drawContourViewOverlays();
        return 0;
    }
    markContourVisibleElements();
    // A full redraw follows a step change: the zone follows the step's own flag.
    if (fullRedraw) loadStepPlasticFlag();
    // Contours are drawn opaque, so that the zone masks and the bands read as they are;
    // the translucent switch of the shaded pictures comes back afterwards.
    const uint8_t keptTranslucent = translucentOn;
    translucentOn = 0;
    {
        ContourDrawingPass pass;
        refreshResultZoneMasks(fullRedraw);
        renderContourView(fullRedraw);
    }
    // View changes (a wheel zoom, a pan) repaint from the snapshot: it must hold this
    // contour at this view, not the picture before it, and the tools drawing over the
    // contour rebuild theirs from it. The legend is left out of it.
    if (DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
    drawContourScaleOverlay(1);
    // The snapshot lacks the legend: its repaint after a zoom or pan draws it again.
    resultOverlayFlag = 1;
    translucentOn = keptTranslucent;
    // Drawn again at a new view, the tools' overlays follow; they stay out of the snapshot.
    if (!fullRedraw) drawContourViewOverlays();
    // The parallel planes' outlines over their sections while their tool is current.
    else redrawParallelPlaneOverlay();
    return 0;
}

bool refreshContourView() {
    if (DisplayMode != displayContours) return false;
    // The members' forces read for the earlier picture may be of another step or case.
    if (memberSectionMode && isLineElementModel()) {
        loadMemberForcesForStep();
        drawContourView(true);
        return true;
    }
    valuesPrepared = 0;
    if (!prepareContourValues()) return false;
    drawContourView(true);
    return true;
}

void initFramePlayer() { framePlayerRunning = 0; }
void resetVectorDisplay() { resetVectorSettings(); }
void resetContourDisplayState() {
    // A new or opened model starts in the model's drawing: a contour mode left on drew the
    // closed model's legend into the new, empty view.
    if (DisplayMode == displayContours || DisplayMode == displayIsoSurfaces || DisplayMode == displaySurfacePlot ||
        DisplayMode == displayVectors)
        DisplayMode = displayWireframe;
    resultOverlayFlag = 0;
    valuesPrepared = 0;
    releaseResultZoneMasks();
    contourValues = static_cast<double*>(releaseBlock(contourValues));
    contourValueCount = 0;
}
void stepFramePlayer() {}
