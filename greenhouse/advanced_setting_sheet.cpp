// The Advanced Setting sheet: four pages over the definition's factors and counts, a
// snapshot of every value they edit taken before the sheet and compared after it.
#include "greenhouse/advanced_setting_sheet.h"

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model_file.h"

#include "model/model_file_layout.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/program_hooks.h"
#include "platform/property_sheets.h"

#include <cstring>

namespace {

#define EDIT(id, x, y) {id, itemEdit, "", x, y, 34, 11, 0}
#define LABEL(id, text, x, y) {id, itemStaticText, text, x, y, 60, 9, 0}

constexpr DialogItemTemplate windItems[] = {
    LABEL(5, "Conversion Factor", 6, 6), EDIT(windConversionItem, 70, 5),
    LABEL(3, "Standard Slope", 116, 6), EDIT(standardSlopeItem, 180, 5),
    {7, itemStaticText, "Flatter Than Standard", 6, 22, 104, 9, 0}, {24, itemStaticText, "Steeper Than Standard", 116, 22, 104, 9, 0},
    EDIT(8, 30, 34),  EDIT(9, 30, 47),  EDIT(10, 30, 60),  EDIT(11, 30, 73),  EDIT(12, 30, 86),  EDIT(13, 30, 99),
    EDIT(25, 140, 34), EDIT(26, 140, 47), EDIT(27, 140, 60), EDIT(28, 140, 73), EDIT(29, 140, 86), EDIT(30, 140, 99),
};
constexpr DialogItemTemplate snowItems[] = {
    {3, itemStaticText, "Unit weight of snow (kN/m3)", 6, 6, 110, 9, 0}, EDIT(snowUnitWeightItem, 120, 5),
    LABEL(7, "Under 10 degree", 6, 24),  EDIT(14, 120, 23), LABEL(8, "Under 20 degree", 6, 37),  EDIT(15, 120, 36),
    LABEL(9, "Under 30 degree", 6, 50),  EDIT(16, 120, 49), LABEL(10, "Under 40 degree", 6, 63), EDIT(17, 120, 62),
    LABEL(11, "Under 60 degree", 6, 76), EDIT(18, 120, 75), LABEL(12, "Over 60 degree", 6, 89),  EDIT(19, 120, 88),
};
constexpr DialogItemTemplate clampItems[] = {
    LABEL(3, "C Factor", 6, 6), EDIT(clampCItem, 80, 5), LABEL(4, "Fyp Factor", 6, 20), EDIT(clampFypItem, 80, 19),
    {fypByDisplacementItem, itemCheckBox, "Fyp factor by displacement", 6, 36, 120, 10, 0},
};
constexpr DialogItemTemplate middleNodeItems[] = {
    {itemHeadline, itemStaticText, "Number of Middle Nodes between Cross Points", 6, 4, 200, 10, 0},
    LABEL(3, "On Side Member", 6, 22), EDIT(sideMiddleNodeItem, 80, 21),
    LABEL(4, "On Roof Member", 6, 36), EDIT(roofMiddleNodeItem, 80, 35),
    LABEL(5, "On Purlin", 6, 50),      EDIT(purlinMiddleNodeItem, 80, 49),
};
#undef EDIT
#undef LABEL

template <size_t N>
constexpr int32_t countOf(const DialogItemTemplate (&)[N]) {
    return (int32_t)N;
}

const DialogTemplate sheetTemplates[] = {
    {windFactorPageKorean, "풍력계수(외압계수)", 230, 120, windItems, countOf(windItems), nullptr},
    {windFactorPageEnglish, "Wind Load Factor", 230, 120, windItems, countOf(windItems), nullptr},
    {snowFactorPageKorean, "설하중 계수", 230, 120, snowItems, countOf(snowItems), nullptr},
    {snowFactorPageEnglish, "Snow Load Factor", 230, 120, snowItems, countOf(snowItems), nullptr},
    {clampStiffnessPageKorean, "죔쇠 강성계수", 230, 120, clampItems, countOf(clampItems), nullptr},
    {clampStiffnessPageEnglish, "Clamp Stiffness", 230, 120, clampItems, countOf(clampItems), nullptr},
    {middleNodePageKorean, "부재 중간 절점", 230, 120, middleNodeItems, countOf(middleNodeItems), nullptr},
    {middleNodePageEnglish, "Middle Nodes", 230, 120, middleNodeItems, countOf(middleNodeItems), nullptr},
};
DialogTemplateTable sheetTemplateTable(sheetTemplates, (int32_t)(sizeof sheetTemplates / sizeof sheetTemplates[0]));

// Everything the sheet edits, the wind distribution of the multi-span house with it.
struct AdvancedSettingSnapshot {
    GreenhouseLoadFactors factors;
    uint8_t windLoadNonUniform;
    double clampC, clampFyp;
    uint8_t fypByDisplacement;
    int16_t middleNodes[3];
};

AdvancedSettingSnapshot takeSnapshot() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    return {d.loadFactors, d.windLoadNonUniform, d.clampCFactor, d.clampFypFactor, d.fypFactorByDisplacement,
            {middleNodesOnSide, middleNodesOnRoof, middleNodesOnPurlin}};
}

void restoreSnapshot(const AdvancedSettingSnapshot& s) {
    GreenhouseDefinition& d = greenhouseDefinition;
    d.loadFactors = s.factors, d.windLoadNonUniform = s.windLoadNonUniform;
    d.clampCFactor = s.clampC, d.clampFypFactor = s.clampFyp, d.fypFactorByDisplacement = s.fypByDisplacement;
    middleNodesOnSide = s.middleNodes[0], middleNodesOnRoof = s.middleNodes[1], middleNodesOnPurlin = s.middleNodes[2];
}

// The field behind an item of a page; null for none.
double* windField(int16_t item) {
    GreenhouseLoadFactors& f = greenhouseDefinition.loadFactors;
    if (item == windConversionItem) return &f.windPressureConversionFactor;
    if (item == standardSlopeItem) return &f.standardRoofSlope;
    if (item >= firstFlatterItem && item < firstFlatterItem + 6) return &f.windFactorsFlatter[item - firstFlatterItem];
    if (item >= firstSteeperItem && item < firstSteeperItem + 6) return &f.windFactorsSteeper[item - firstSteeperItem];
    return nullptr;
}

double* snowField(int16_t item) {
    GreenhouseLoadFactors& f = greenhouseDefinition.loadFactors;
    if (item == snowUnitWeightItem) return &f.snowUnitWeight;
    if (item >= firstReductionItem && item < firstReductionItem + 6) return &f.snowReductionFactors[item - firstReductionItem];
    return nullptr;
}

double* clampField(int16_t item) {
    GreenhouseDefinition& d = greenhouseDefinition;
    return item == clampCItem ? &d.clampCFactor : item == clampFypItem ? &d.clampFypFactor : nullptr;
}

int16_t* middleNodeField(int16_t item) {
    return item == sideMiddleNodeItem   ? &middleNodesOnSide
           : item == roofMiddleNodeItem ? &middleNodesOnRoof
           : item == purlinMiddleNodeItem ? &middleNodesOnPurlin
                                          : nullptr;
}

void showReals(WindowRef page, double* (*field)(int16_t)) {
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    for (int16_t item = 1; item < 40; ++item)
        if (double* v = field(item); v && getDialogItem(page, item)) setDialogItemReal(page, item, *v);
    messageSuppressionFlag = kept;
}

// A page of real fields: each stores its value when its text converts.
template <double* (*field)(int16_t)>
intptr_t realPageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        showReals(page, field);
        return 1;
    }
    if (message != msgCommand || messageSuppressionFlag) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    double v;
    if (double* f = field(item); f && (word >> 16) == notifyEditChange && getDialogItemReal(page, item, &v)) *f = v;
    if (item == fypByDisplacementItem && field == clampField)
        greenhouseDefinition.fypFactorByDisplacement = getButtonCheckState(getDialogItem(page, item)) == 1;
    return 1;
}

intptr_t clampPageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        const uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        setButtonCheckState(getDialogItem(page, fypByDisplacementItem), greenhouseDefinition.fypFactorByDisplacement);
        messageSuppressionFlag = kept;
    }
    return realPageProc<clampField>(page, message, word, lng);
}

intptr_t middleNodePageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        const uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        for (int16_t item : {sideMiddleNodeItem, roofMiddleNodeItem, purlinMiddleNodeItem})
            setDialogItemInt(page, item, *middleNodeField(item));
        messageSuppressionFlag = kept;
        return 1;
    }
    if (message != msgCommand || messageSuppressionFlag) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    int32_t n;
    int16_t* f = middleNodeField(item);
    if (f && getDialogItemInt(page, item, &n) && n >= 0 && n <= greenhouseMiddleNodeLimit) *f = (int16_t)n;
    return 0;
}

bool sameFactors(const GreenhouseLoadFactors& a, const GreenhouseLoadFactors& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void showAdvancedSettingSheet() {
    const bool korean = greenhouseKoreanTexts != 0;
    const PropertySheetPage pages[] = {
        {korean ? windFactorPageKorean : windFactorPageEnglish, realPageProc<windField>},
        {korean ? snowFactorPageKorean : snowFactorPageEnglish, realPageProc<snowField>},
        {korean ? clampStiffnessPageKorean : clampStiffnessPageEnglish, clampPageProc},
        {korean ? middleNodePageKorean : middleNodePageEnglish, middleNodePageProc},
    };
    const PropertySheetHeader header{programFrameWindow(), korean ? "고급 설정" : "Advanced Setting", pages, 4, 0};
    const AdvancedSettingSnapshot before = takeSnapshot();
    generalSettingSheet.open = 1;
    const intptr_t answer = runPropertySheet(header);
    generalSettingSheet.open = 0;
    if (answer != 1) {
        restoreSnapshot(before);
        return;
    }
    const AdvancedSettingSnapshot after = takeSnapshot();
    const bool nodes = std::memcmp(before.middleNodes, after.middleNodes, sizeof before.middleNodes) != 0;
    const bool loads = !sameFactors(before.factors, after.factors) || before.windLoadNonUniform != after.windLoadNonUniform;
    const bool clamps = before.clampC != after.clampC || before.clampFyp != after.clampFyp ||
                        before.fypByDisplacement != after.fypByDisplacement;
    if (nodes || loads || clamps) modelFileState.modelModifiedFlag = 1;
    // A regeneration rebuilds the load sets too.
    if (nodes) regenerateGreenhouseModel(0);
    else if (loads) computeGreenhouseLoadSets();
}
