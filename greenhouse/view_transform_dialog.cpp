// The greenhouse "View Transform." dialog: edits 7-9 hold the view angles and 10 the scale;
// "Apply" turns and scales the model view to them and keeps the dialog open.
#include "greenhouse/view_transform_dialog.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/program_hooks.h"
#include "shell/dialog_procedures.h"

// Entry k belongs to edit editAngleX + k. Each opening of the dialog overwrites these starting
// values with the view's own.
double viewTransformValues[4] = {0, 0, 0, 1};

namespace {

// The captions 3 to 6 and the edits 7 to 10 must each stay consecutive and in the order X, Y, Z,
// scale, because loops reach them as captionX + k and editAngleX + k.
enum : int16_t { captionX = 3, captionY, captionZ, captionScale, editAngleX = 7, editScale = 10 };

constexpr DialogItemTemplate viewTransformItems[] = {
    {captionX, itemStaticText, "X Axis", 6, 8, 40, 9, 0},
    {editAngleX, itemEdit, "", 50, 6, 56, 12, 0},
    {captionY, itemStaticText, "Y Axis", 6, 24, 40, 9, 0},
    {8, itemEdit, "", 50, 22, 56, 12, 0},
    {captionZ, itemStaticText, "Z Axis", 6, 40, 40, 9, 0},
    {9, itemEdit, "", 50, 38, 56, 12, 0},
    {captionScale, itemStaticText, "Scale", 6, 56, 40, 9, 0},
    {editScale, itemEdit, "", 50, 54, 56, 12, 0},
    {itemOk, itemDefaultButton, "Apply", 6, 74, 48, 14, 0},
    {itemCancel, itemPushButton, "Close", 58, 74, 48, 14, 0},
};
const DialogTemplate viewTransformTemplates[] = {
    {viewTransformTemplate, "View Transform.", 112, 94, viewTransformItems,
     (int32_t)(sizeof viewTransformItems / sizeof viewTransformItems[0]), nullptr}};
DialogTemplateTable viewTransformTemplateTable(viewTransformTemplates, 1);

// Gap between the dialog and the main frame's right and bottom edges, in the units of the window
// rectangles.
constexpr int32_t frameInset = 23;

void initViewTransformDialog(WindowRef dialog) {
    PixelRect frame, own;
    getWindowRect(programFrameWindow(), &frame);
    getWindowRect(dialog, &own);
    // With the frame's right edge at 1920 and a dialog 200 wide, the left edge comes to 1920 - 23
    // - 200 = 1697.
    setWindowPosition(dialog, frame.right - frameInset - (own.right - own.left),
                      frame.bottom - frameInset - (own.bottom - own.top));
    // The template carries the English texts, so only the Korean case has to replace them.
    if (greenhouseKoreanTexts) {
        setWindowTitle(dialog, "시계 변환");
        const char* korean[] = {"X 축", "Y 축", "Z 축", "축척"};
        for (int16_t k = 0; k < 4; ++k) setDialogItemText(dialog, (int16_t)(captionX + k), korean[k]);
        setDialogItemText(dialog, itemOk, "적용");
        setDialogItemText(dialog, itemCancel, "종료");
    }
    for (int k = 0; k < 3; ++k) viewTransformValues[k] = ViewState.viewAngles[k];
    viewTransformValues[3] = ViewState.zoom;
    // Shown after the copy: each text set notifies its edit, which stores it again.
    for (int16_t k = 0; k < 4; ++k) setDialogItemReal(dialog, (int16_t)(editAngleX + k), viewTransformValues[k]);
}

// The order matters: the angles and zoom go into ViewState first, the rotation is built from the
// stored angles, the scaled matrix is updated after that, and the redraw comes last so that it
// shows the finished state.
void applyViewTransform() {
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = viewTransformValues[k];
    ViewState.zoom = viewTransformValues[3];
    applyZoomFactor();
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
    redrawGraphicView(0, true, false);
}

// Returning 0 keeps the dialog open, which is why "Apply" can be pressed repeatedly; only
// itemCancel is passed back as a result. Typing changes viewTransformValues alone, and the view
// follows at the next "Apply".
int16_t handleViewTransformCommand(WindowRef dialog, int16_t control, int16_t notification) {
    if (control == itemOk) {
        applyViewTransform();
        return 0;
    }
    if (control == itemCancel) return itemCancel;
    if (control < editAngleX || control > editScale || notification != (int16_t)notifyEditChange) return 0;
    double value = 0;
    // When the text cannot be read as a number, the last value that could be read stays and is
    // what "Apply" uses.
    if (!getDialogItemReal(dialog, control, &value)) return 0;
    // A scale of zero or below would fold the view onto a point or turn it inside out.
    if (control == editScale && value <= 0) return 0;
    // Edit 7 stores into entry 0 and edit 10, the scale, into entry 3.
    viewTransformValues[control - editAngleX] = value;
    return 0;
}

// The braces clear every field first, so the ones not set here stay zero or null.
ModalProcedureSpec viewTransformSpec = [] {
    ModalProcedureSpec spec{};
    spec.pattern = patternPlain;
    spec.initialisers[0] = initViewTransformDialog;
    spec.handler = handleViewTransformCommand;
    return spec;
}();

}  // namespace

void showViewTransformDialog() { runPatternedDialog(&viewTransformSpec, viewTransformTemplate, programFrameWindow()); }
