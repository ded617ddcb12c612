// "Data Info": the value of a point picked on the contour or typed in.
#include "graphics/views/data_info_window.h"

#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "results/contour_probe.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "shell/dialog_procedures.h"

#include <cstdio>
#include <initializer_list>

WindowRef dataInfoWindow = nullptr;
double dataProbePoint[3] = {0, 0, 0};

namespace {

constexpr int16_t fieldX = 2, fieldY = 3, fieldZ = 4, getValueButton = 5, valueText = 6;

const DialogItemTemplate dataInfoItems[] = {
    {-1, itemStaticText, "X", 6, 8, 10, 10, 0},
    {fieldX, itemEdit, "", 18, 6, 70, 12, 0},
    {-1, itemStaticText, "Y", 6, 24, 10, 10, 0},
    {fieldY, itemEdit, "", 18, 22, 70, 12, 0},
    {-1, itemStaticText, "Z", 6, 40, 10, 10, 0},
    {fieldZ, itemEdit, "", 18, 38, 70, 12, 0},
    {getValueButton, itemPushButton, "Get Data Value", 6, 56, 82, 14, 0},
    {valueText, itemStaticText, "", 6, 76, 110, 10, 0},
};
const DialogTemplate dataInfoTemplates[] = {
    {dataInfoTemplate, "Data Info", 122, 92, dataInfoItems, (int32_t)(sizeof dataInfoItems / sizeof dataInfoItems[0]),
     nullptr},
};
DialogTemplateTable dataInfoTemplateTable(dataInfoTemplates, 1);

void showValue(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "Value = %f", value);
    setDialogItemText(dataInfoWindow, valueText, text);
}

void showPoint(const double* point) {
    const int16_t fields[3] = {fieldX, fieldY, fieldZ};
    for (int k = 0; k < 3; ++k) {
        setDialogItemReal(dataInfoWindow, fields[k], point[k]);
    }
}

}  // namespace

void openDataInfoWindow(const double* modelPoint, double value) {
    if (!dataInfoWindow) {
        leaveCurrentCommand(dataInfoCommand);
        setRunningCommand(dataInfoCommand);
        dataInfoWindow = createPlacedModelessDialog(dataInfoTemplate, "Data Info", &anchorToolPanel);
        if (!dataInfoWindow) {
            setRunningCommand(commandNone);
            return;
        }
    }
    raiseWindow(dataInfoWindow);
    fillDataInfo(modelPoint, value);
}

void fillDataInfo(const double* modelPoint, double value) {
    if (!dataInfoWindow || toolState[wordCurrentCommand] != dataInfoCommand) return;
    messageSuppressionFlag = 1;
    if (modelPoint) {
        for (int k = 0; k < 3; ++k) dataProbePoint[k] = modelPoint[k];
        showPoint(modelPoint);
        showValue(value);
    } else {
        for (int16_t field : {fieldX, fieldY, fieldZ}) setDialogItemText(dataInfoWindow, field, "");
        setDialogItemText(dataInfoWindow, valueText, "Off the object.");
    }
    messageSuppressionFlag = 0;
    disableDialogItem(dataInfoWindow, getValueButton);
}

void handleDataInfoCommand(int16_t control) {
    if (messageSuppressionFlag || !dataInfoWindow) return;
    if (control >= fieldX && control <= fieldZ) {
        if (isKeyDown(keyReturn)) return;
        double typed;
        if (getDialogItemReal(dataInfoWindow, control, &typed)) dataProbePoint[control - fieldX] = typed;
        enableDialogItem(dataInfoWindow, getValueButton);
    } else if (control == getValueButton) {
        double value = 0;
        if (computeDataValueAtPoint(dataProbePoint, &value)) {
            messageSuppressionFlag = 1;
            showPoint(dataProbePoint);
            messageSuppressionFlag = 0;
            showValue(value);
            int32_t at[2];
            projectPointToWindow(dataProbePoint, at);
            showProbedValueAt(PixelPoint{at[0], at[1]}, value);
            contourLevelValue = value;
            refreshCoordinateBar();
        } else {
            setDialogItemText(dataInfoWindow, valueText, "Off the object.");
        }
        disableDialogItem(dataInfoWindow, getValueButton);
    }
}

void closeDataInfoWindow() {
    if (!dataInfoWindow) return;
    WindowRef closing = dataInfoWindow;
    dataInfoWindow = nullptr;
    closeWindowQuietly(closing);
    endRunningCommand(dataInfoCommand);
}

bool computeDataValueAtPoint(double point[3], double* value) {
    if (analysisSettings.modelClass == modelLineElements) return false;
    // A point outside a volume model's elements but near a face it shows takes that face's value.
    if (analysisSettings.modelClass == modelVolume && findVolumeValueAtPoint(point, value)) return true;
    return contourValueNearModelPoint(point, value);
}
