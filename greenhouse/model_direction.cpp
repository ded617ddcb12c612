// The "Model Direction" dialog: the greenhouse's direction typed, applied to the sun's
// lighting or turned to with the view; an open sunshine analysis follows.
// LEAST: no degree picture; the direction circle's drag in the view is not built.
#include "greenhouse/model_direction.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/sunshine_analysis.h"
#include "greenhouse/sunshine_panel.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

WindowRef modelDirectionDialog = nullptr;
double editedDirection = 0;

namespace {

constexpr double pi = 3.14159265358979323846;

const DialogItemTemplate directionItems[] = {
    {4, itemStaticText, "Model Direction", 6, 8, 60, 9, 0},
    {directionEditItem, itemEdit, "", 68, 6, 40, 12, 0},
    {5, itemStaticText, "", 110, 6, 8, 9, 0},
    {itemOk, itemDefaultButton, "Apply", 6, 26, 36, 14, 0},
    {directionRotateItem, itemPushButton, "Rotate", 46, 26, 36, 14, 0},
    {itemCancel, itemPushButton, "Close", 86, 26, 36, 14, 0},
};
const DialogTemplate directionTemplates[] = {
    {modelDirectionTemplate, "Model Direction", 128, 46, directionItems,
     (int32_t)(sizeof directionItems / sizeof directionItems[0]), nullptr},
};
DialogTemplateTable directionTemplateTable(directionTemplates, 1);

void relightAndRedraw() {
    computeSunDirection();
    redrawGraphicView(0, false, true);
}

intptr_t directionProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgDestroy && window == modelDirectionDialog) modelDirectionDialog = nullptr;
    if (messageSuppressionFlag || !modelDirectionDialog || window != modelDirectionDialog) return 0;
    if (message == msgClose) {
        closeModelDirectionDialog();
        return 1;
    }
    if (message != msgCommand) return 0;
    (void)lng;
    handleModelDirectionCommand((int16_t)(word & 0xffff), (int16_t)(word >> 16));
    return 1;
}

}  // namespace

void openModelDirectionDialog() {
    if (modelDirectionDialog) {
        raiseWindow(modelDirectionDialog);
        return;
    }
    PixelPoint place = getCursorScreenPosition();
    const bool korean = greenhouseKoreanTexts != 0;
    modelDirectionDialog = createPlacedDialog(modelDirectionTemplate, korean ? "모델 방향" : "Model Direction", &place, directionProc);
    if (!modelDirectionDialog) return;
    if (korean) {
        setDialogItemText(modelDirectionDialog, 4, "모델 방향");
        setDialogItemText(modelDirectionDialog, directionRotateItem, "회전");
        setDialogItemText(modelDirectionDialog, itemOk, "적용");
        setDialogItemText(modelDirectionDialog, itemCancel, "닫기");
    }
    setDialogItemText(modelDirectionDialog, 5, "°");
    editedDirection = modelDirection;
    setDialogItemReal(modelDirectionDialog, directionEditItem, modelDirection);
    editedDirection = modelDirection;
}

void handleModelDirectionCommand(int16_t item, int16_t code) {
    WindowRef w = modelDirectionDialog;
    if (!w) return;
    switch (item) {
    case directionEditItem: {
        double value = 0;
        if (code == (int16_t)notifyEditChange && getDialogItemReal(w, directionEditItem, &value)) editedDirection = value;
        return;
    }
    case itemOk:
        modelDirection = editedDirection;
        // The analysis first, so that the view drawn after it shows no point it dropped.
        refreshSunshineAnalysis();
        relightAndRedraw();
        return;
    case directionRotateItem: {
        const double target = editedDirection;
        animateModelRotation(modelDirection, target);
        modelDirection = target;
        closeModelDirectionDialog();
        refreshSunshineAnalysis();
        relightAndRedraw();
        return;
    }
    case itemCancel: closeModelDirectionDialog(); return;
    default: return;
    }
}

void closeModelDirectionDialog() {
    WindowRef w = modelDirectionDialog;
    modelDirectionDialog = nullptr;
    if (w) closeWindowQuietly(w);
}

int32_t modelRotationSteps(double delta) { return std::min(100, std::max(10, (int32_t)std::fabs(delta))); }

void animateModelRotation(double from, double to) {
    const double delta = to - from, a = delta * pi / 180;
    double start[3], target[3];
    std::copy(ViewState.viewAngles, ViewState.viewAngles + 3, start);
    // The house turned about its vertical: the model's axes turned before the view's.
    const double turn[3][3] = {{std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)}};
    double turned[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            turned[i][j] = 0;
            for (int k = 0; k < 3; ++k) turned[i][j] += turn[i][k] * ViewState.orientation[k][j];
        }
    extractViewAngles(turned, target);
    const int32_t n = modelRotationSteps(delta);
    double increment[3];
    for (int k = 0; k < 3; ++k) {
        double difference = target[k] - start[k];
        if (difference > 180) difference -= 360;
        else if (difference < -180) difference += 360;
        increment[k] = difference / n;
    }
    for (int32_t step = 1; step <= n; ++step) {
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = start[k] + step * increment[k];
        makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
        updateScaledViewMatrix();
        modelDirection = from + step * delta / n;
        relightAndRedraw();
    }
    std::copy(target, target + 3, ViewState.viewAngles);
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
}
