#include "results/result_zone_masks.h"

#include "analysis/drivers/open_head_boundary.h"
#include "attributes/records/property_kinds.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/result_overlay_masks.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/result_windows.h"
#include "results/unit_system.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int16_t waterLevelItemCode = 22, coupledWaterLevelItemCode = 77;
constexpr int16_t yieldFactorItemCode = 9, plasticStrainItemCode = 10;

// The rendered values of a mask, one per element node in the order of the element table,
// kept for the redraws of a view change.
struct ZoneValues {
    std::vector<double> values;
    bool built = false;
};
ZoneValues waterValues, plasticValues;

int16_t findItemOfCode(int16_t code) {
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i)
        if (resultItemCatalogue.items[i].dataGroup == code) return i;
    return 0;
}

// The current step's values of an item, one per element node; false when the catalogue
// has no such item or it cannot be read. The displayed item and its captions stay.
bool readItemPerElementNode(int16_t code, std::vector<double>& out, int16_t component = -1) {
    int16_t item = findItemOfCode(code);
    if (item == 0) return false;
    ResultItem& entry = resultItemCatalogue.items[item];
    const int16_t keptComponent = entry.component;
    if (component >= 0) entry.component = component;
    ContourSettingsRecord& s = ContourSettings;
    int16_t keptItem = s.currentItem;
    uint8_t keptSign = s.reverseSign;
    char keptName[sizeof contourItemName], keptUnit[sizeof contourItemUnit], keptCaption[sizeof contourCaptionText];
    std::memcpy(keptName, contourItemName, sizeof keptName);
    std::memcpy(keptUnit, contourItemUnit, sizeof keptUnit);
    std::memcpy(keptCaption, contourCaptionText, sizeof keptCaption);
    const ResultUnit *keptDisplayUnit = displayItemUnit, *keptSecondUnit = secondDisplayItemUnit;
    s.currentItem = item;
    s.reverseSign = 0;
    int32_t count = 0;
    bool sound = loadCurrentResultStep() && computeContourItemValues(&count, false);
    entry.component = keptComponent;
    s.currentItem = keptItem;
    s.reverseSign = keptSign;
    std::memcpy(contourItemName, keptName, sizeof keptName);
    std::memcpy(contourItemUnit, keptUnit, sizeof keptUnit);
    std::memcpy(contourCaptionText, keptCaption, sizeof keptCaption);
    displayItemUnit = keptDisplayUnit;
    secondDisplayItemUnit = keptSecondUnit;
    if (!sound || count <= 0) return false;
    bool atNodes = currentResultLocation == resultAtNodes;
    std::unordered_map<const Node*, int32_t> nodeSlot;
    if (atNodes)
        for (int32_t i = 0, k = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->dofCount > 0) nodeSlot[modelTables.nodeTable[i]] = k++;
    out.clear();
    for (int32_t e = 0, running = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int32_t k = 0; k < element->nodeCount; ++k, ++running) {
            int32_t at = running;
            if (atNodes) {
                auto slot = nodeSlot.find(element->nodes[k]);
                at = slot == nodeSlot.end() ? -1 : slot->second;
            }
            out.push_back(at >= 0 && at < count ? getResultValue(at) : 0.0);
        }
    }
    return true;
}

// The values of the elements without a property or with a barrier one.
void setUnassignedElementValues(std::vector<double>& values, double value) {
    for (int32_t e = 0, running = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (isBarrierOrUnassignedProperty(element, 1))
            std::fill(values.begin() + running, values.begin() + running + element->nodeCount, value);
        running += element->nodeCount;
    }
}

// Plane models leave out of the water the elements that touch an open-head boundary,
// where seepage may leave the model: they are dimmed whatever their pressure.
void leaveOutSeepageFaceElements(std::vector<double>& values) {
    if (analysisSettings.analysisDimension != 2) return;
    markSeepageBoundaryNodes();
    for (int32_t e = 0, running = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        bool touches = false;
        for (int32_t k = 0; k < element->nodeCount; ++k) touches = touches || element->nodes[k]->nodeMark;
        if (touches) std::fill(values.begin() + running, values.begin() + running + element->nodeCount, 0.0);
        running += element->nodeCount;
    }
}

int16_t zoneOfSlot(uint8_t** slot) { return slot == &waterLevelMask ? 0 : 1; }

void drawAndCapture(const ZoneValues& zone, uint8_t** slot) {
    paintAndCaptureZoneMask(zone.values.data(), (int32_t)zone.values.size(), false, zoneOfSlot(slot), slot);
}

void dropMask(ZoneValues& zone, uint8_t** slot) {
    releaseZoneMask(slot);
    zone.values.clear();
    zone.built = false;
}

}  // namespace

double plasticZoneValue(int16_t definition, double v) {
    switch (definition) {
    case 0: return 1.0 - v;
    case 1: return v >= 1e-15 ? -v : 0.001;
    default: return v;
    }
}

bool isWaterLevelMaskWanted() { return ContourSettings.dimAboveWaterLevel && isWaterLevelMaskApplicable(); }

bool isPlasticZoneMaskWanted() {
    return ContourSettings.indicatePlasticZone && stepHasPlasticData && isPlasticZoneMaskApplicable();
}

void buildWaterLevelMask(bool rebuild) {
    if (rebuild || !waterValues.built) {
        int16_t code = findItemOfCode(waterLevelItemCode) ? waterLevelItemCode : coupledWaterLevelItemCode;
        if (!readItemPerElementNode(code, waterValues.values)) {
            dropMask(waterValues, &waterLevelMask);
            return;
        }
        // Elements without a property or behind a barrier carry no water: they read as above it.
        setUnassignedElementValues(waterValues.values, 0.0);
        leaveOutSeepageFaceElements(waterValues.values);
        waterValues.built = true;
    } else if (waterLevelMask && zoneMaskFollowsFastFrame(0)) {
        return;
    }
    drawAndCapture(waterValues, &waterLevelMask);
}

void buildWaterLevelMaskForProject(bool rebuild) { buildWaterLevelMask(rebuild); }

void buildPlasticZoneMask(bool rebuild) {
    if (!isPlasticZoneMaskWanted()) return;
    if (rebuild || !plasticValues.built) {
        // w <= 0 marks the zone. The yield factor's companion value is the distance from
        // the yield surface at elastic points and minus the relative plastic strain at
        // plastic ones.
        int16_t definition = ContourSettings.plasticZoneDefinition;
        std::vector<double>& w = plasticValues.values;
        bool sound = definition == 1 ? readItemPerElementNode(plasticStrainItemCode, w)
                                     : readItemPerElementNode(yieldFactorItemCode, w, definition == 2 ? 1 : -1);
        if (!sound) {
            dropMask(plasticValues, &plasticZoneMask);
            return;
        }
        for (double& v : w) v = plasticZoneValue(definition, v);
        // Elements without a property or behind a barrier never yield.
        setUnassignedElementValues(w, 1.0);
        plasticValues.built = true;
    } else if (plasticZoneMask && zoneMaskFollowsFastFrame(1)) {
        return;
    }
    drawAndCapture(plasticValues, &plasticZoneMask);
}

void refreshResultZoneMasks(bool rebuild) {
    if (isWaterLevelMaskWanted()) buildWaterLevelMaskForProject(rebuild);
    else dropMask(waterValues, &waterLevelMask);
    if (isPlasticZoneMaskWanted()) buildPlasticZoneMask(rebuild);
    else dropMask(plasticValues, &plasticZoneMask);
}

void releaseResultZoneMasks() {
    dropMask(waterValues, &waterLevelMask);
    dropMask(plasticValues, &plasticZoneMask);
}
