// The greenhouse "General Setting" sheet with its ground support and load condition pages,
// and the definition bar's button that opens it.
#include "greenhouse/general_setting_sheet.h"

#include "analysis/drivers/analysis_control.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/region_table.h"
#include "greenhouse/sunshine_panel.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/property_sheets.h"
#include "shell/menu_states.h"
#include "shell/view_menu.h"

#include <cmath>

uint8_t settingSheetOpen = 0;

namespace {

constexpr int16_t rigidGroupItem = 3, elasticGroupItem = 4;

constexpr DialogItemTemplate groundPageItems[] = {
    {itemHeadline, itemStaticText, "Ground Support Condition", 6, 4, 160, 10, 0},
    {rigidGroupItem, itemGroupBox, "Rigid Support Conditions", 8, 20, 124, 48, 0},
    {elasticGroupItem, itemGroupBox, "Elastic Support Conditions", 140, 20, 124, 48, 0},
    {groundFixedItem, itemRadioButton, "Fixed", 16, 34, 44, 10, itemStyleGroup},
    {groundHingedItem, itemRadioButton, "Hinged", 16, 50, 48, 10, 0},
    {groundSpringsItem, itemRadioButton, "Spring model", 148, 34, 70, 10, 0},
    {groundSolidItem, itemRadioButton, "3D solid model", 148, 50, 76, 10, 0},
};
constexpr int32_t groundPageItemCount = (int32_t)(sizeof groundPageItems / sizeof groundPageItems[0]);

const DialogTemplate settingTemplates[] = {
    {groundSupportPageKorean, "지반 지지 조건", 272, 144, groundPageItems, groundPageItemCount, nullptr},
    {groundSupportPageEnglish, "Ground Support Condition", 272, 144, groundPageItems, groundPageItemCount, nullptr},
};
DialogTemplateTable settingTemplateTable(settingTemplates, 2);

void setGroundPageKoreanTexts(WindowRef window) {
    static const struct {
        int16_t item;
        const char* text;
    } texts[] = {
        {itemHeadline, "지반 지지 조건"},    {rigidGroupItem, "강성 기초"},        {elasticGroupItem, "탄성 기초"},
        {groundFixedItem, "고정(fixed)"},  {groundHingedItem, "회전(hinged)"}, {groundSpringsItem, "스프링 모델"},
        {groundSolidItem, "3D 고체 모델"},
    };
    for (const auto& t : texts) setDialogItemText(window, t.item, t.text);
}

// What the sheet found, put back on Cancel and compared on O.K. The gust and its times
// go with the loads, so that Cancel undoes them too.
struct GeneralSettingSnapshot {
    double windSpeed, snowDepth, siteLatitude, siteLongitude, windDirection, gustTimes[3];
    uint8_t deadWeightOn, windLoadOn, snowLoadOn, suddenGustOn;
    int16_t regionIndex, subzoneIndex, groundSupportKind;
    // The region last applied, against which typed loads are compared.
    int16_t appliedRegionIndex, appliedSubzoneIndex;
    double regionWindSpeed, regionSnowDepth;
};

GeneralSettingSnapshot takeSnapshot() {
    return {windSpeed,   snowDepth,  siteLatitude, siteLongitude, windDirection, {gustTimes[0], gustTimes[1], gustTimes[2]},
            deadWeightOn, windLoadOn, snowLoadOn,   suddenGustOn,  regionIndex,   subzoneIndex, groundSupportKind,
            appliedRegionIndex, appliedSubzoneIndex, regionWindSpeed, regionSnowDepth};
}

void restoreSnapshot(const GeneralSettingSnapshot& s) {
    windSpeed = s.windSpeed, snowDepth = s.snowDepth, siteLatitude = s.siteLatitude;
    siteLongitude = s.siteLongitude, windDirection = s.windDirection;
    for (int k = 0; k < 3; ++k) gustTimes[k] = s.gustTimes[k];
    deadWeightOn = s.deadWeightOn, windLoadOn = s.windLoadOn, snowLoadOn = s.snowLoadOn;
    suddenGustOn = s.suddenGustOn;
    regionIndex = s.regionIndex, subzoneIndex = s.subzoneIndex, groundSupportKind = s.groundSupportKind;
    appliedRegionIndex = s.appliedRegionIndex, appliedSubzoneIndex = s.appliedSubzoneIndex;
    regionWindSpeed = s.regionWindSpeed, regionSnowDepth = s.regionSnowDepth;
}

bool differs(double a, double b) { return std::fabs(a - b) > 1e-5; }

// Any change of what the load sets are made of rebuilds them (the solid ground adds its
// weight), and leaves the results behind: the model is modified and unsolved. The frames
// themselves do not depend on the support yet, so the house is not remade.
void applyGeneralSettings(const GeneralSettingSnapshot& s) {
    bool loads = windLoadOn != s.windLoadOn || snowLoadOn != s.snowLoadOn || deadWeightOn != s.deadWeightOn ||
                 suddenGustOn != s.suddenGustOn || differs(windSpeed, s.windSpeed) || differs(snowDepth, s.snowDepth) ||
                 differs(windDirection, s.windDirection);
    for (int k = 0; k < 3; ++k) loads = loads || differs(gustTimes[k], s.gustTimes[k]);
    const bool support = groundSupportKind != s.groundSupportKind;
    // A model that holds no house (a general model opened in this edition) keeps its own
    // load sets: there is nothing to make them from.
    if ((loads || support) && greenhouseFramesInModel()) computeGreenhouseLoadSets();
    if (support) {
        // The solid ground comes with its simple box shown; other supports have none.
        if (groundSupportKind == groundSolidModel) checkGroundModelDisplayItem(menuHandles.groundModel, 2);
        else groundModelDisplay = groundModelHidden;
        updateSolidGroundModelItem();
    }
    if (loads || support) {
        modelFileState.modelModifiedFlag = 1;
        resetSolutionState(1);
    }
}

}  // namespace

intptr_t groundSupportPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog:
        if (greenhouseKoreanTexts) setGroundPageKoreanTexts(window);
        if (groundSupportKind >= groundFixed && groundSupportKind <= groundSolidModel)
            checkRadioButton(window, groundFixedItem, groundSolidItem, groundFixedItem + groundSupportKind);
        return 1;
    case msgCommand: {
        const int16_t item = (int16_t)(word & 0xffff);
        if (item >= groundFixedItem && item <= groundSolidItem) {
            checkRadioButton(window, groundFixedItem, groundSolidItem, item);
            groundSupportKind = (int16_t)(item - groundFixedItem);
        }
        return 1;
    }
    default: return 0;
    }
}

void showGeneralSettingSheet() {
    const bool korean = greenhouseKoreanTexts != 0;
    const PropertySheetPage pages[] = {
        {korean ? groundSupportPageKorean : groundSupportPageEnglish, groundSupportPageProc},
        {korean ? loadConditionPageKorean : loadConditionPageEnglish, loadConditionPageProc},
    };
    const PropertySheetHeader header{programFrameWindow(), korean ? "기본 설정" : "General Setting", pages, 2, 0};
    const GeneralSettingSnapshot snapshot = takeSnapshot();
    settingSheetOpen = 1;
    const intptr_t answer = runPropertySheet(header);
    settingSheetOpen = 0;
    if (answer == 1) applyGeneralSettings(snapshot);
    else restoreSnapshot(snapshot);
    windGustDynamicOn = windLoadOn && suddenGustOn;
}
