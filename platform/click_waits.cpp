#include "platform/click_waits.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>

namespace {

constexpr Qt::MouseButtons clickButtons = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

// Takes the presses and releases of the three buttons while the wait runs.
class ClickCatcher : public QObject {
public:
    ClickCatcher(QEventLoop* loop, bool pressed) : loop_(loop), pressed_(pressed) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        // Qt sends a window's event on to its widgets: one press counts once.
        if (!watched->isWindowType()) return true;
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (!(mouse->button() & clickButtons)) return true;
        if (type != QEvent::MouseButtonRelease) pressed_ = true;
        else if (pressed_) loop_->quit();
        return true;
    }

private:
    QEventLoop* loop_;
    bool pressed_;
};

}  // namespace

void waitForOneMouseClick() {
    QGuiApplication* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) return;
    QEventLoop loop;
    ClickCatcher catcher(&loop, (QGuiApplication::mouseButtons() & clickButtons) != Qt::NoButton);
    application->installEventFilter(&catcher);
    loop.exec();
    application->removeEventFilter(&catcher);
}
