// Menus on Qt: a handle holds a QMenu or a QMenuBar, an entry is one of its
// QActions (the command number in the action's data). Opening a popup sends
// msgInitMenuPopup to the owner at once; an entry coming under the pointer sends
// msgMenuSelect, choosing one posts msgCommand.
#include "platform/menus.h"
#include "platform/qt_bridge.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <vector>

struct PlatformMenu {
    QPointer<QMenu> popup;
    QPointer<QMenuBar> bar;
    WindowRef window = nullptr;       // the window that shows this bar
    WindowRef popupOwner = nullptr;   // the window a popup shown at a point reports to
};

namespace {

std::vector<PlatformMenu*> liveMenus;
WindowRef menuOwner = nullptr;       // the window of the last bar set: it receives the menus' messages

struct ChosenEntry {
    MenuRef menu = nullptr;
    int32_t index = -1;
    int32_t command = 0;
};
ChosenEntry chosen;

bool isLiveMenu(MenuRef menu) {
    return menu && std::find(liveMenus.begin(), liveMenus.end(), menu) != liveMenus.end();
}

QWidget* menuWidget(MenuRef menu) {
    if (!isLiveMenu(menu)) return nullptr;
    if (menu->popup) return menu->popup;
    return menu->bar;
}

QAction* entryAt(MenuRef menu, int32_t index) {
    QWidget* widget = menuWidget(menu);
    if (!widget || index < 0) return nullptr;
    QList<QAction*> actions = widget->actions();
    return index < actions.size() ? actions[index] : nullptr;
}

int32_t indexOfEntry(MenuRef menu, QAction* action) {
    QWidget* widget = menuWidget(menu);
    return widget ? (int32_t)widget->actions().indexOf(action) : -1;
}

MenuRef menuOfPopup(const QMenu* popup) {
    if (!popup) return nullptr;
    for (PlatformMenu* m : liveMenus)
        if (m->popup == popup) return m;
    return nullptr;
}

WindowRef ownerOf(MenuRef menu) {
    if (menu->bar && isWindow(menu->window)) return menu->window;
    if (isWindow(menu->popupOwner)) return menu->popupOwner;
    return isWindow(menuOwner) ? menuOwner : nullptr;
}

QString textOf(const char* text) { return QString::fromUtf8(text ? text : ""); }

// An entry shows its label and, after a tab, its shortcut; the label is what the
// program reads and sets.
const char* const shortcutProperty = "quadrivelShortcut";

QString labelOf(const QAction* action) {
    QString text = action->text();
    int tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

void showEntryText(QAction* action, const QString& label) {
    QString shortcut = action->property(shortcutProperty).toString();
    action->setText(shortcut.isEmpty() ? label : label + QLatin1Char('\t') + shortcut);
}

int32_t copyText(const QString& text, char* buffer, int32_t capacity) {
    QByteArray bytes = text.toUtf8();
    if (!buffer || capacity <= 0) return (int32_t)bytes.size();
    int32_t length = std::min<int32_t>((int32_t)bytes.size(), capacity - 1);
    memcpy(buffer, bytes.constData(), (size_t)length);
    buffer[length] = 0;
    return length;
}

void entryChosen(MenuRef menu, QAction* action) {
    if (!isLiveMenu(menu)) return;
    // Qt unticks a ticked entry as it is clicked; here only the program's handler sets
    // the marks, as on the window system the program was made for.
    if (action->isCheckable()) action->setChecked(true);
    int32_t command = action->data().toInt();
    chosen = ChosenEntry{menu, indexOfEntry(menu, action), command};
    if (WindowRef owner = ownerOf(menu)) postMessage(owner, msgCommand, (uintptr_t)(uint16_t)command, 0);
}

void applyFlags(QAction* action, int32_t flags) {
    action->setEnabled((flags & (menuEntryGrayed | menuEntryDisabled)) == 0);
    if (flags & menuEntryChecked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

}  // namespace

QWidget* menuHandleWidget(MenuRef menu) { return menuWidget(menu); }

MenuRef menuOfWidget(const QWidget* widget) {
    if (!widget) return nullptr;
    for (PlatformMenu* m : liveMenus)
        if ((m->popup && m->popup == widget) || (m->bar && m->bar == widget)) return m;
    return nullptr;
}

MenuRef createPopupMenu() {
    auto* menu = new PlatformMenu;
    menu->popup = new QMenu;
    QObject::connect(menu->popup, &QMenu::aboutToShow, [menu]() {
        if (!isLiveMenu(menu)) return;
        if (WindowRef owner = ownerOf(menu)) sendMessage(owner, msgInitMenuPopup, (uintptr_t)menu, 0);
    });
    // The entry under the pointer or the arrow keys, as the owner's highlight notification.
    QObject::connect(menu->popup, &QMenu::hovered, [menu](QAction* action) {
        if (!isLiveMenu(menu) || !action || action->isSeparator() || action->menu()) return;
        if (WindowRef owner = ownerOf(menu))
            sendMessage(owner, msgMenuSelect, (uintptr_t)(uint16_t)action->data().toInt(), (intptr_t)menu);
    });
    liveMenus.push_back(menu);
    return menu;
}

namespace {

// Keys the bar does not use while it is selected from the keyboard (after Alt,
// F10 or Escape out of a popup): the bar lets go, and the key reaches the
// window's focused widget as if the bar had not been selected. So accelerators
// such as Ctrl+O work at once after Escape closed a menu.
class BarKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* bar = qobject_cast<QMenuBar*>(watched);
        if (!bar || event->type() != QEvent::KeyPress || !bar->activeAction()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier)) return false;
        releaseBarSelection(bar);
        QWidget* focus = bar->window()->focusWidget();
        if (!focus || focus == bar) return false;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       (ushort)key->count());
        QApplication::sendEvent(focus, &copy);
        return true;
    }

public:
    static void releaseBarSelection(QMenuBar* bar) {
        // Escape on a selected bar ends its keyboard navigation and gives the
        // focus back to the widget that had it.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &escape);
        QKeyEvent escapeUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &escapeUp);
    }
};

}  // namespace

MenuRef createMenuBar() {
    auto* menu = new PlatformMenu;
    menu->bar = new QMenuBar;
    // Kept inside the window also on desktops with a global menu.
    menu->bar->setNativeMenuBar(false);
    menu->bar->installEventFilter(new BarKeyFilter(menu->bar));
    liveMenus.push_back(menu);
    return menu;
}

bool destroyMenu(MenuRef menu) {
    if (!isLiveMenu(menu)) return false;
    liveMenus.erase(std::find(liveMenus.begin(), liveMenus.end(), menu));
    if (chosen.menu == menu) chosen = ChosenEntry{};
    // The popups its entries open go with it, as on the window system.
    std::vector<MenuRef> submenus;
    if (QWidget* widget = menu->popup ? (QWidget*)menu->popup : (QWidget*)menu->bar)
        for (QAction* a : widget->actions())
            if (MenuRef sub = menuOfPopup(a->menu())) submenus.push_back(sub);
    if (menu->popup) {
        // Entries elsewhere that open this popup would point at nothing.
        for (PlatformMenu* other : liveMenus) {
            QWidget* widget = other->popup ? (QWidget*)other->popup : (QWidget*)other->bar;
            if (!widget) continue;
            for (QAction* a : widget->actions())
                if (a->menu() == menu->popup) delete a;
        }
        delete menu->popup;
    } else if (menu->bar) {
        QMainWindow* host = windowHost(menu->window);
        if (host && host->menuWidget() == menu->bar)
            host->setMenuWidget(nullptr);     // the window lets go of it and deletes it
        else
            delete menu->bar;
    }
    delete menu;
    for (MenuRef sub : submenus) destroyMenu(sub);
    return true;
}

bool isMenu(MenuRef menu) { return menuWidget(menu) != nullptr; }

int32_t getLiveMenuCount() { return (int32_t)liveMenus.size(); }

int32_t getMenuEntryCount(MenuRef menu) {
    QWidget* widget = menuWidget(menu);
    return widget ? (int32_t)widget->actions().size() : -1;
}

bool appendMenuEntry(MenuRef menu, int32_t flags, int32_t command, const char* text) {
    QWidget* widget = menuWidget(menu);
    if (!widget) return false;
    auto* action = new QAction(widget);
    if (flags & menuEntrySeparator) {
        action->setSeparator(true);
        action->setData(0);
    } else {
        action->setText(textOf(text));
        action->setData(command);
        applyFlags(action, flags);
        QObject::connect(action, &QAction::triggered, [menu, action]() { entryChosen(menu, action); });
    }
    widget->addAction(action);
    return true;
}

bool insertSubmenuEntry(MenuRef menu, int32_t index, MenuRef popup, const char* text) {
    QWidget* widget = menuWidget(menu);
    if (!widget || !isLiveMenu(popup) || !popup->popup || popup == menu) return false;
    auto* action = new QAction(textOf(text), widget);
    action->setMenu(popup->popup.data());
    action->setData(-1);
    QAction* before = entryAt(menu, index);
    widget->insertAction(before, action);
    return true;
}

bool removeMenuEntry(MenuRef menu, int32_t index) {
    QAction* action = entryAt(menu, index);
    if (!action) return false;
    if (chosen.menu == menu) chosen = ChosenEntry{};
    delete action;
    return true;
}

int32_t getMenuEntryCommand(MenuRef menu, int32_t index) {
    QAction* action = entryAt(menu, index);
    if (!action || action->menu()) return -1;
    if (action->isSeparator()) return 0;
    return action->data().toInt();
}

MenuRef getMenuEntrySubmenu(MenuRef menu, int32_t index) {
    QAction* action = entryAt(menu, index);
    return action ? menuOfPopup(action->menu()) : nullptr;
}

int32_t getMenuEntryText(MenuRef menu, int32_t index, char* buffer, int32_t capacity) {
    QAction* action = entryAt(menu, index);
    return action ? copyText(labelOf(action), buffer, capacity) : -1;
}

bool setMenuEntryText(MenuRef menu, int32_t index, const char* text) {
    QAction* action = entryAt(menu, index);
    if (!action || action->isSeparator()) return false;
    showEntryText(action, textOf(text));
    return true;
}

bool setMenuEntryShortcutText(MenuRef menu, int32_t index, const char* shortcut) {
    QAction* action = entryAt(menu, index);
    if (!action || action->isSeparator()) return false;
    QString label = labelOf(action);
    action->setProperty(shortcutProperty, textOf(shortcut));
    showEntryText(action, label);
    return true;
}

int32_t getMenuEntryShortcutText(MenuRef menu, int32_t index, char* buffer, int32_t capacity) {
    QAction* action = entryAt(menu, index);
    return action ? copyText(action->property(shortcutProperty).toString(), buffer, capacity) : -1;
}

int32_t getMenuEntryState(MenuRef menu, int32_t index) {
    QAction* action = entryAt(menu, index);
    if (!action) return -1;
    int32_t state = 0;
    if (action->isSeparator()) state |= menuEntrySeparator;
    if (action->menu()) state |= menuEntryPopup;
    if (!action->isEnabled()) state |= menuEntryGrayed;
    if (action->isChecked()) state |= menuEntryChecked;
    return state;
}

bool enableMenuEntry(MenuRef menu, int32_t index, bool enable) {
    QAction* action = entryAt(menu, index);
    if (!action) return false;
    action->setEnabled(enable);
    return true;
}

bool checkMenuEntry(MenuRef menu, int32_t index, bool on) {
    QAction* action = entryAt(menu, index);
    if (!action || action->isSeparator()) return false;
    // An unchecked entry shows no box, as on the window system the program was made for.
    action->setCheckable(on);
    action->setChecked(on);
    return true;
}

bool setWindowMenu(WindowRef window, MenuRef bar) {
    QMainWindow* host = windowHost(window);
    if (!host || (bar && (!isLiveMenu(bar) || !bar->bar))) return false;
    for (PlatformMenu* m : liveMenus)
        if (m->bar && m->window == window) m->window = nullptr;
    // A bar the window showed before goes with it, as the window system takes it down.
    if (bar) {
        host->setMenuBar(bar->bar);
        bar->window = window;
        menuOwner = window;
    } else {
        host->setMenuWidget(nullptr);
    }
    host->layout()->activate();
    return true;
}

MenuRef getWindowMenu(WindowRef window) {
    for (PlatformMenu* m : liveMenus)
        if (m->bar && m->window == window && isWindow(window)) return m;
    return nullptr;
}

void drawWindowMenuBar(WindowRef window) {
    if (MenuRef bar = getWindowMenu(window)) bar->bar->update();
}

bool selectMenuBarFromKeyboard(WindowRef window) {
    MenuRef bar = getWindowMenu(window);
    QMainWindow* host = windowHost(window);
    if (!bar || !host || bar->bar->actions().isEmpty()) return false;
    if (bar->bar->activeAction()) return true;
    // The bar's own keyboard selection starts when Alt goes down and up alone.
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(host, &altDown);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(host, &altUp);
    return bar->bar->activeAction() != nullptr;
}

bool takeChosenMenuEntry(int32_t command, MenuRef* menu, int32_t* index) {
    ChosenEntry entry = chosen;
    chosen = ChosenEntry{};
    if (!isLiveMenu(entry.menu) || entry.index < 0 || (uint16_t)entry.command != (uint16_t)command) return false;
    if (getMenuEntryCommand(entry.menu, entry.index) != entry.command) return false;
    *menu = entry.menu;
    *index = entry.index;
    return true;
}

bool openMenuBarEntry(WindowRef window, int32_t index) {
    MenuRef bar = getWindowMenu(window);
    QAction* action = entryAt(bar, index);
    if (!action || !action->menu() || !action->isEnabled()) return false;
    bar->bar->setActiveAction(action);
    return action->menu()->isVisible();
}

bool chooseMenuEntry(MenuRef menu, int32_t index) {
    // The owner greys and ticks the entries as the popup opens; a choice made without
    // the popup must see the same states the user would.
    if (isLiveMenu(menu) && menu->popup && !menu->popup->isVisible())
        if (WindowRef owner = ownerOf(menu)) sendMessage(owner, msgInitMenuPopup, (uintptr_t)menu, 0);
    QAction* action = entryAt(menu, index);
    if (!action || action->isSeparator() || action->menu() || !action->isEnabled()) return false;
    action->trigger();
    closeOpenMenus();
    return true;
}

void closeOpenMenus() {
    for (PlatformMenu* m : liveMenus)
        if (m->popup && m->popup->isVisible()) m->popup->hide();
}

bool isMenuShown(MenuRef menu) { return isLiveMenu(menu) && menu->popup && menu->popup->isVisible(); }

bool saveWindowImageWithMenus(WindowRef window, const char* path) {
    QWidget* outer = windowHost(window);
    if (!outer) outer = windowWidget(window);
    if (!outer || !path) return false;
    QPoint origin = outer->mapToGlobal(QPoint(0, 0));
    QRect area(QPoint(0, 0), outer->size());
    std::vector<QMenu*> shown;
    for (PlatformMenu* m : liveMenus) {
        if (!m->popup || !m->popup->isVisible()) continue;
        shown.push_back(m->popup);
        area = area.united(QRect(m->popup->pos() - origin, m->popup->size()));
    }
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.drawPixmap(-area.topLeft(), outer->grab());
        for (QMenu* popup : shown) painter.drawPixmap(popup->pos() - origin - area.topLeft(), popup->grab());
    }
    return image.save(QString::fromLocal8Bit(path), "PNG");
}

bool showPopupMenuAt(MenuRef menu, int32_t screenX, int32_t screenY, WindowRef owner) {
    if (!isLiveMenu(menu) || !menu->popup) return false;
    menu->popupOwner = owner;
    menu->popup->popup(QPoint(screenX, screenY));
    return true;
}
