/*
 * Tells a dialog's owner when the pointer enters or moves over a control, through one event filter
 * shared by the watched controls. Registration stores the hook, the dialog and the item number as
 * properties of the Qt control, and the filter reads them back when an event arrives, so no
 * separate table has to be kept in step.
 */
#include "platform/dialog_item_pointer.h"

#include "platform/dialog_bridge.h"
#include "platform/dialog_templates.h"

#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* hookProperty = "pointerHook";
constexpr const char* dialogProperty = "pointerHookDialog";
constexpr const char* itemProperty = "pointerHookItem";

class PointerWatch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Enter && event->type() != QEvent::MouseMove) return false;
        const QVariant hook = object->property(hookProperty);
        if (!hook.isValid()) return false;
        auto call = reinterpret_cast<DialogItemPointerHook>(hook.value<quintptr>());
        auto dialog = reinterpret_cast<WindowRef>(object->property(dialogProperty).value<quintptr>());
        if (call) call(dialog, (int16_t)object->property(itemProperty).toInt());
        // False passes the event on, so the control still reacts to the pointer as usual.
        return false;
    }
};

PointerWatch* pointerWatch() {
    static PointerWatch* watch = new PointerWatch;
    return watch;
}

}  // namespace

bool watchDialogItemPointer(WindowRef dialog, int16_t item, DialogItemPointerHook hook) {
    QWidget* control = dialogItemControl(getDialogItem(dialog, item));
    if (!control) return false;
    if (!hook) {
        control->removeEventFilter(pointerWatch());
        // An invalid value removes the property, so a later watch installs the filter again.
        control->setProperty(hookProperty, QVariant());
        return true;
    }
    // A valid hook property also means that the filter is already installed, so a second watch
    // only replaces the stored values.
    if (!control->property(hookProperty).isValid()) control->installEventFilter(pointerWatch());
    control->setProperty(hookProperty, QVariant::fromValue((quintptr)hook));
    control->setProperty(dialogProperty, QVariant::fromValue((quintptr)dialog));
    control->setProperty(itemProperty, (int)item);
    // Moves within the control come without a button held too.
    control->setMouseTracking(true);
    return true;
}
