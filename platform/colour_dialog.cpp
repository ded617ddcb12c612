// The colour dialog on Qt's own (non-native) colour dialog, modal over the owner and
// run by the program's modal loop so that its idle step goes on.
#include "platform/colour_dialog.h"

#include "platform/qt_bridge.h"

#include <QColor>
#include <QColorDialog>

namespace {

ColourDialogResponder colourDialogResponder = nullptr;

QColor toQColor(ColorRef c) { return QColor((int)(c & 255), (int)((c >> 8) & 255), (int)((c >> 16) & 255)); }
ColorRef fromQColor(const QColor& c) { return rgbColor(c.red(), c.green(), c.blue()); }

}  // namespace

bool chooseColourWithDialog(WindowRef owner, ColorRef start, const ColorRef custom[customColourCount], ColorRef* chosen) {
    if (!isWindowSystemReady()) return false;
    // The custom colours are shared by every colour dialog of the process; the
    // program's own ones are put back afterwards.
    QColor kept[customColourCount];
    for (int32_t i = 0; i < customColourCount; ++i) {
        kept[i] = QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i, toQColor(custom[i]));
    }
    QWidget* parent = windowWidget(owner);
    QColorDialog dialog(toQColor(start), parent ? parent->window() : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    bool done = false;
    QMetaObject::Connection finished = QObject::connect(&dialog, &QColorDialog::finished, [&done] { done = true; });
    dialog.show();
    if (colourDialogResponder) {
        ColorRef shown[customColourCount];
        for (int32_t i = 0; i < customColourCount; ++i) shown[i] = fromQColor(QColorDialog::customColor(i));
        ColourDialogAnswer answer{false, fromQColor(dialog.currentColor())};
        colourDialogResponder(fromQColor(dialog.currentColor()), shown, &answer);
        if (answer.accept) {
            dialog.setCurrentColor(toQColor(answer.colour));
            dialog.accept();
        } else {
            dialog.reject();
        }
    }
    runModalLoop(&done);
    QObject::disconnect(finished);
    dialog.hide();
    for (int32_t i = 0; i < customColourCount; ++i) QColorDialog::setCustomColor(i, kept[i]);
    if (dialog.result() != QDialog::Accepted) return false;
    *chosen = fromQColor(dialog.selectedColor());
    return true;
}

void setColourDialogResponder(ColourDialogResponder responder) { colourDialogResponder = responder; }
