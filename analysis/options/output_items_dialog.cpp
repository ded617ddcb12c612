// The output items dialog: structural items 3 to 16, field items 17 to 22 and the
// seepage pore pressure 23; a shadow copy taken at the opening serves Cancel.
#include "analysis/options/output_items_dialog.h"

#include "analysis/drivers/analysis_element_list.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "platform/dialog_templates.h"
#include "session/view_requests.h"

#include <cstring>

namespace {

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))
#define STRUCTURAL_ITEMS                                                                 \
    {itemHeadline, itemStaticText, "Analysis Output Items", 6, 4, 250, 12, 0},           \
    {40, itemGroupBox, "Structural Analysis", 6, 18, 250, 100, 0},                       \
    {3, itemCheckBox, "Reaction", 12, 28, 110, 10, 0},                                   \
    {4, itemCheckBox, "Displacement", 12, 40, 110, 10, 0},                               \
    {5, itemCheckBox, "Normal Stress", 12, 52, 110, 10, 0},                              \
    {6, itemCheckBox, "Normal Strain", 12, 64, 110, 10, 0},                              \
    {7, itemCheckBox, "Principal Stress", 12, 76, 110, 10, 0},                           \
    {8, itemCheckBox, "Principal Strain", 12, 88, 110, 10, 0},                           \
    {9, itemCheckBox, "Princ Stress Dir", 12, 100, 110, 10, 0},                          \
    {10, itemCheckBox, "Princ Strain Dir", 132, 28, 120, 10, 0},                         \
    {11, itemCheckBox, "Equivalent Stress", 132, 40, 120, 10, 0},                        \
    {12, itemCheckBox, "Effective Plastic Strain", 132, 52, 120, 10, 0},                 \
    {13, itemCheckBox, "Yield Factor", 132, 64, 120, 10, 0},                             \
    {14, itemCheckBox, "Strain Energy Density", 132, 76, 120, 10, 0},                    \
    {15, itemCheckBox, "Velocity", 132, 88, 120, 10, 0},                                 \
    {16, itemCheckBox, "Acceleration", 132, 100, 120, 10, 0}

const DialogItemTemplate heatItems[] = {
    STRUCTURAL_ITEMS,
    {41, itemGroupBox, "Heat Analysis", 6, 122, 250, 52, 0},
    {17, itemCheckBox, "Temperature", 12, 132, 110, 10, 0},
    {18, itemCheckBox, "Heat Flux", 12, 144, 110, 10, 0},
    {19, itemCheckBox, "Heat Flux Norm", 12, 156, 110, 10, 0},
    {20, itemCheckBox, "Heat Flux Dir", 132, 132, 120, 10, 0},
    {21, itemCheckBox, "Temper. Gradient", 132, 144, 120, 10, 0},
    {22, itemCheckBox, "Gradient Norm", 132, 156, 120, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 146, 180, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 206, 180, 50, 14, 0},
};
const DialogItemTemplate seepageItems[] = {
    STRUCTURAL_ITEMS,
    {41, itemGroupBox, "Seepage Analysis", 6, 122, 250, 64, 0},
    {17, itemCheckBox, "Hydraulic Head", 12, 132, 110, 10, 0},
    {18, itemCheckBox, "Velocity", 12, 144, 110, 10, 0},
    {19, itemCheckBox, "Velocity Norm", 12, 156, 110, 10, 0},
    {20, itemCheckBox, "Flow Dir", 132, 132, 120, 10, 0},
    {21, itemCheckBox, "Gradient", 132, 144, 120, 10, 0},
    {22, itemCheckBox, "Gradient Norm", 132, 156, 120, 10, 0},
    {23, itemCheckBox, "Pore Pressure", 12, 168, 110, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 146, 192, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 206, 192, 50, 14, 0},
};

intptr_t outputItemsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initOutputItemsDialog(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleOutputItemsCommand(dialog, (int16_t)(word & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate outputTemplates[] = {
    {outputItemsDialog, "Analysis Output Items", 262, 200, heatItems, COUNT(heatItems), outputItemsProc},
    {seepageOutputItemsDialog, "Analysis Output Items", 262, 212, seepageItems, COUNT(seepageItems), outputItemsProc},
};
DialogTemplateTable outputTemplateTable(outputTemplates, 2);

int16_t shadowWords[30];

bool isFieldFamily() {
    int16_t family = analysisSettings.analysisFamily;
    return family == analysisHeat || family == analysisSeepage || family == analysisFluid;
}

void setItem(WindowRef dialog, int16_t item, bool checked, bool enabled) {
    WindowRef control = getDialogItem(dialog, item);
    if (!control) return;
    setButtonCheckState(control, checked ? 1 : 0);
    enableWindow(control, enabled);
}

}  // namespace

int16_t outputWordOfItem(int16_t item) {
    if (item >= 3 && item <= 16) return (int16_t)(item - 3);
    if (item >= 17 && item <= 22) return (int16_t)(firstFieldOutputWord + item - 17);
    if (item == 23) return porePressureOutputWord;
    return -1;
}

void showAnalysisOutputItemsDialog() {
    runModalDialog(isSeepageKind() ? seepageOutputItemsDialog : outputItemsDialog, currentViewWindow, nullptr);
    // The dialog sat over the view: put the view's picture back.
    refreshMainView();
}

void initOutputItemsDialog(WindowRef dialog) {
    const int16_t* words = modelFileState.analysisOptionFlags;
    memcpy(shadowWords, words, sizeof shadowWords);
    bool field = isFieldFamily();
    for (int16_t item = 3; item <= 16; ++item) {
        bool enabled = !field;
        if (item == 12 || item == 13) enabled = enabled && analysisSettings.materialNonlinear;
        if (item == 15 || item == 16) enabled = enabled && isDynamicStructural();
        setItem(dialog, item, !field && words[outputWordOfItem(item)], enabled);
    }
    for (int16_t item = 17; item <= 23; ++item) setItem(dialog, item, field && words[outputWordOfItem(item)], field);
}

int32_t handleOutputItemsCommand(WindowRef dialog, int16_t item) {
    if (item == itemOk) return 1;
    if (item == itemCancel) {
        memcpy(modelFileState.analysisOptionFlags, shadowWords, sizeof shadowWords);
        return -1;
    }
    int16_t word = outputWordOfItem(item);
    if (word < 0) return 0;
    int16_t& flag = modelFileState.analysisOptionFlags[word];
    flag = flag ? 0 : 1;
    if (WindowRef control = getDialogItem(dialog, item)) setButtonCheckState(control, flag);
    return 0;
}
