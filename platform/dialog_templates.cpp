// Dialogs built from templates on Qt widgets; each item is a window whose Qt
// control fills it. What the user does is queued as the dialog's messages; what
// the program sets notifies at once, so messageSuppressionFlag can silence it.
#include "platform/dialog_templates.h"
#include "platform/list_view_rows.h"
#include "platform/dialog_bridge.h"
#include "platform/device_contexts.h"
#include "platform/dialog_default_button.h"
#include "platform/dialog_items.h"
#include "platform/dialog_validators.h"
#include "platform/font_cache.h"
#include "platform/qt_bridge.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Return or Enter that ends a list cell's edit is not passed on to the dialog, where it
// would press the default button and close the dialog under the user's next edit.
class CellEditKeyFilter : public QObject {
public:
    using QObject::QObject;
    // True swallows the key here and false lets it travel on. The editor of a cell is a child of
    // the viewport, so a key it leaves unused climbs to the viewport, where this filter sits.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

// findItem compares this pair's item name with a window's class name before it trusts the window's
// user data, so no other window class may be registered under that name.
const char* const dialogClassName = "QuadrivelDialog";
const char* const itemClassName = "QuadrivelDialogItem";

// Messages an item window posts to itself, so that the dialog hears of a
// user's action from the program's loop rather than from inside a Qt handler.
enum ItemMessage : uint32_t {
    // The two that follow count on from here, to msgUser + 0x301 and + 0x302. They go to the
    // item's own window, where itemWindowProc turns them into notifications to the dialog.
    itemMessageSpinStep = msgUser + 0x300,   // word: the step (signed)
    itemMessageTabChange,
    itemMessageListViewClick
};

// One item's state. makeItemWindow allocates it and stores its address as the user data of the
// item's window; itemWindowProc deletes it when that window is destroyed. The lists and signal
// handlers that point to it own nothing.
struct ItemRecord {
    WindowRef window = nullptr;
    // The window that hears of this item: a dialog, a page, or the plain window given to
    // createWindowItem. It turns null when the dialog's record goes before the item.
    WindowRef dialog = nullptr;
    int16_t number = 0;
    uint8_t itemClass = itemStaticText;
    uint32_t style = 0;
    QWidget* control = nullptr;
    // The minimum may be the larger of the two, for a range that runs downwards; code that clamps
    // the position sorts the pair first.
    int32_t spinMinimum = 0, spinMaximum = 100, spinPosition = 0;
    // The item whose text shows the spin position; it is not owned.
    WindowRef buddy = nullptr;
    // The image as last set, kept beside the widget's pixmap so that readPicturePixel can look up
    // single pixels.
    QImage picture;
    // An identity handed back by getPictureItemSource; it is not dereferenced here.
    const void* pictureSource = nullptr;
    // Guards against a second connection in watchControlScrolls, which would post each scroll
    // twice.
    bool scrollsWatched = false;
    NumberFieldKind numberKind = NumberFieldKind::none;
    bool numberBounded = false;
    double numberMinimum = 0, numberMaximum = 0;
    // The value behind a text the program shortened, while the field still shows it.
    std::string shortenedText;
    // Counts only while the field's text equals shortenedText; shortenedValueOf makes that
    // comparison.
    double shortenedValue = 0;
};

// One dialog or page. It is deleted when its window is destroyed, or by buildDialog, buildPage and
// destroyOpenDialogs when there is no window left to do it.
struct DialogRecord {
    WindowRef window = nullptr;
    const DialogTemplate* dialogTemplate = nullptr;
    WindowProc procedure = nullptr;
    // In order of creation, which carries meaning: radio groups are runs in this list, a field's
    // label is the static text before it, and a later item counts as lying on top.
    std::vector<ItemRecord*> items;
    bool modal = false;
    bool* done = nullptr;          // the modal loop's flag, while it runs
    // Like the flag above, it points to a local variable of runModalDialog and may be used only
    // while that call runs.
    intptr_t* result = nullptr;
    std::vector<int16_t> tabCycle; // fields that Tab goes round, empty for the usual order
    void* keyFilters = nullptr;    // the DialogKeyFilters, for items added after creation
};

DialogTemplateTable* firstTable = nullptr;   // constant-initialised: tables link in during static start-up
// Owns the records. Pages stand here beside the dialogs that hold them and are told apart by their
// parent window.
std::vector<DialogRecord*> dialogs;
ModalDialogObserver modalObserver = nullptr;
// A count and not a flag, because settings nest: stepSpin holds one while setItemWindowText takes
// another, and the inner one must not end the outer.
int programSetting = 0;                      // > 0 while the program itself changes a control

// Marks its own scope as a change by the program. Handlers that run inside it either send their
// command at once or keep quiet, and leaving the scope by any return undoes the mark.
struct ProgramSetting {
    ProgramSetting() { ++programSetting; }
    ~ProgramSetting() { --programSetting; }
};

// Null is turned away first because a record has a null window until msgCreate arrives, and would
// otherwise match it.
DialogRecord* findDialog(WindowRef window) {
    if (!window) return nullptr;
    for (DialogRecord* d : dialogs)
        if (d->window == window) return d;
    return nullptr;
}

// The class name is checked before the cast, since the user data of other windows is something
// else. The result is also null for an item window before its record is stored and after
// msgDestroy has cleared it.
ItemRecord* findItem(WindowRef control) {
    if (!control || !isWindow(control)) return nullptr;
    const char* name = getWindowClassName(control);
    if (!name || strcmp(name, itemClassName) != 0) return nullptr;
    return reinterpret_cast<ItemRecord*>(getWindowUserData(control));
}

// The class found here fixes the Qt type of the control, as makeControl chose it. The static_casts
// in the functions below rest on that, so a new class in one of their lists needs a control of the
// same type.
ItemRecord* findItemOfClass(WindowRef control, std::initializer_list<uint8_t> classes) {
    ItemRecord* item = findItem(control);
    if (!item) return nullptr;
    for (uint8_t c : classes)
        if (item->itemClass == c) return item;
    return nullptr;
}

QString fromProgramText(const char* text) { return QString::fromLocal8Bit(text ? text : ""); }

// Cuts by bytes, not characters, and returns the length without the terminator. With a capacity of
// 5, "abcdefgh" gives "abcd", a zero and the answer 4. A null buffer or a capacity of 0 or less
// gives 0.
int32_t copyOut(const QString& text, char* buffer, int32_t capacity) {
    if (!buffer || capacity <= 0) return 0;
    QByteArray bytes = text.toLocal8Bit();
    int32_t n = (int32_t)std::min<qsizetype>(bytes.size(), capacity - 1);
    memcpy(buffer, bytes.constData(), (size_t)n);
    buffer[n] = 0;
    return n;
}

// Item number in the low 16 bits, code in the high 16: item 5 with code 2 gives 0x00020005. The
// number passes through uint16_t so that a negative one, such as -1, fills only its own half and
// leaves the code alone.
uintptr_t commandWord(int16_t item, uint16_t code) { return (uintptr_t)(uint16_t)item | ((uintptr_t)code << 16); }

// A user's action: the dialog hears of it when the program's loop gets to it.
void postCommand(ItemRecord* item, uint16_t code) {
    postMessage(item->dialog, msgCommand, commandWord(item->number, code), (intptr_t)item->window);
}

// A change the program made: the dialog hears of it at once.
void sendOrPostCommand(ItemRecord* item, uint16_t code) {
    // The count tells the two sources apart, since Qt emits the same text signal for typing and
    // for a set text. Program changes must therefore be made under a ProgramSetting, or they are
    // queued as if the user had typed them.
    if (programSetting > 0)
        sendMessage(item->dialog, msgCommand, commandWord(item->number, code), (intptr_t)item->window);
    else
        postCommand(item, code);
}

// Built anew at each call, so it follows interfaceLanguage as it stands then; controls made
// earlier keep the font they were given. The substitutions are installed before the face is named.
QFont dialogFont() {
    installFontSubstitutions();
    QFont font(QString::fromLatin1(dialogFontFace(interfaceLanguage)));
    font.setPointSize(8);
    return font;
}

QFont headlineFont() {
    installFontSubstitutions();
    QFont font(QString::fromLatin1(headlineFontFace(interfaceLanguage)));
    font.setPointSize(9);
    font.setBold(true);
    return font;
}

// Check boxes and radio buttons take a click anywhere in their item, as the window system's
// do, not only on the indicator and the caption: an item wider than its caption is no trap.
class WholeItemCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class WholeItemRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A check box whose clicks go unchecked, checked, indeterminate, unchecked.
class ThreeStateBox : public WholeItemCheckBox {
public:
    using WholeItemCheckBox::WholeItemCheckBox;

protected:
    // Qt's own order for a three-state box is unchecked, indeterminate, checked; this override
    // puts checked before indeterminate.
    void nextCheckState() override {
        Qt::CheckState next = checkState() == Qt::Unchecked ? Qt::Checked
                            : checkState() == Qt::Checked   ? Qt::PartiallyChecked
                                                             : Qt::Unchecked;
        setCheckState(next);
    }
};

// Escape, Return and Enter inside a dialog, as the window system's dialog manager treats them.
// On the item windows themselves it also keeps every other key away from the
// program's queue: keys meant for a control never reach the frame's accelerators.
class DialogKeyFilter : public QObject {
public:
    // Two filters exist for each dialog: one on the controls that lets unused keys through, and
    // one on the item windows that stops them. For a page the dialog given here is the host.
    DialogKeyFilter(WindowRef dialog, bool keepsKeysFromQueue) : dialog_(dialog), keepsKeysFromQueue_(keepsKeysFromQueue) {}

protected:
    // A key reaches the control's filter first. If the control ignores it, Qt passes it up to the
    // item window, whose filter answers true even for keys that handleKey did not use, and there
    // it ends.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) return keepsKeysFromQueue_;
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        if (!handleKey(qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))) return keepsKeysFromQueue_;
        return true;
    }

private:
    // The widget the key went to is the one with the focus.
    bool handleKey(QWidget* receiver, QKeyEvent* key) {
        // Looked up for each key, because the filter belongs to the host widget and may still be
        // called when the dialog's record is gone.
        DialogRecord* d = findDialog(dialog_);
        if (!d) return false;
        // Cancel is posted whether or not the dialog has such an item, so the procedure must
        // handle the number even without a button.
        if (key->key() == Qt::Key_Escape) {
            postMessage(dialog_, msgCommand, commandWord(itemCancel, notifyClicked), 0);
            return true;
        }
        // Without a cycle Tab is left to Qt. Shift with Tab arrives as Qt::Key_Backtab and so is
        // not caught here in either case.
        if (key->key() == Qt::Key_Tab && !d->tabCycle.empty()) return cycleFocus(d, receiver);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        ItemRecord* focused = findItem(windowFromWidget(receiver));
        // An item on a page has the page as its dialog, while this filter holds the host. For such
        // items the two special cases are passed over and Return goes on to the host's default
        // button.
        if (focused && focused->dialog == dialog_) {
            // Left to the control, so that Return starts a new line in a multi-line field.
            if (focused->itemClass == itemEdit && (focused->style & itemStyleMultiline)) return false;
            // A push button with the focus takes Return in place of the default button.
            if (focused->itemClass == itemPushButton || focused->itemClass == itemDefaultButton) {
                postCommand(focused, notifyClicked);
                return true;
            }
        }
        // The first default button settles the matter. When it is disabled nothing is posted, but
        // the key still counts as handled, so Return does not fall through to O.K. below.
        for (ItemRecord* item : d->items) {
            if (item->itemClass != itemDefaultButton) continue;
            if (isWindowEnabled(item->window)) postCommand(item, notifyClicked);
            return true;
        }
        // Reached only in a dialog without a default button. The command goes out even when there
        // is no O.K. item; its window is then null.
        WindowRef ok = getDialogItem(dialog_, itemOk);
        postMessage(dialog_, msgCommand, commandWord(itemOk, notifyClicked), (intptr_t)ok);
        return true;
    }

    // The focus goes to the next field of the cycle after the focused one, its text selected.
    bool cycleFocus(DialogRecord* d, QWidget* receiver) {
        ItemRecord* focused = findItem(windowFromWidget(receiver));
        // Stays 0 when the focus is outside the cycle, so Tab enters at the first field. In a
        // cycle of 10, 12, 15 with the focus on 15, i is 2 and (2 + 1) % 3 is 0, which leads back
        // to 10.
        size_t next = 0;
        for (size_t i = 0; focused && i < d->tabCycle.size(); ++i)
            if (d->tabCycle[i] == focused->number) next = (i + 1) % d->tabCycle.size();
        ItemRecord* target = findItem(getDialogItem(dialog_, d->tabCycle[next]));
        if (auto* edit = target ? qobject_cast<QLineEdit*>(target->control) : nullptr) {
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
        }
        // Tab is used up even when the target is missing or is no single-line edit; the focus then
        // stays where it was.
        return true;
    }

    WindowRef dialog_;
    bool keepsKeysFromQueue_;
};

// A pair of pointers only. The filters themselves are children of the host widget, which deletes
// them; deleting this struct leaves them alive.
struct DialogKeyFilters {
    DialogKeyFilter* controls;
    DialogKeyFilter* itemWindows;
};

// Checks the chosen button and unchecks the others of its group. With radios A (group start), B
// and C followed by a check box D (group start), choosing B walks back to A, sets A off, B on and
// C off, and stops at D.
void checkRadioInGroup(ItemRecord* chosen) {
    DialogRecord* d = findDialog(chosen->dialog);
    if (!d) return;
    auto it = std::find(d->items.begin(), d->items.end(), chosen);
    // An item made by createWindowItem is in no dialog's list and so has no group to clear.
    if (it == d->items.end()) return;
    // The group runs from the last item marked as a group start up to the next one.
    auto first = it;
    while (first != d->items.begin() && !((*first)->style & itemStyleGroup)) --first;
    ProgramSetting setting;
    for (auto i = first; i != d->items.end(); ++i) {
        // The first item usually carries the group mark itself, so only a mark after it ends the
        // run. Items of other classes within the run are skipped and do not end it.
        if (i != first && ((*i)->style & itemStyleGroup)) break;
        if ((*i)->itemClass != itemRadioButton) continue;
        static_cast<QRadioButton*>((*i)->control)->setChecked(*i == chosen);
    }
}

// Items are painted on the grey dialog face, where the toolkit's disabled text
// grey (190) next to the face's 192 leaves a disabled caption unreadable: disabled
// captions take the darker grey text of the window system instead.
constexpr QRgb disabledCaptionGrey = qRgb(128, 128, 128);

// Changes the disabled colours alone. It is set on the item window, and the control made inside
// inherits it as a child widget.
void giveDisabledCaptionsGreyText(QWidget* surface) {
    QPalette palette = surface->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, QColor(disabledCaptionGrey));
    surface->setPalette(palette);
}

// Makes the Qt widget for an item and wires its signals. The handlers hold the record's bare
// address, so the record has to outlast the widget's signals. Signals such as clicked and
// activated come from use of the control; those that also follow a set value are checked against
// programSetting.
QWidget* makeControl(ItemRecord* item, const DialogItemTemplate& t, QWidget* host) {
    QString text = fromProgramText(t.text);
    switch (t.itemClass) {
    case itemPushButton:
    case itemDefaultButton: {
        auto* b = new QPushButton(text, host);
        b->setAutoDefault(false);
        // This sets the button's look. Which button Return presses is decided by DialogKeyFilter
        // from the item class.
        b->setDefault(t.itemClass == itemDefaultButton);
        QObject::connect(b, &QPushButton::clicked, [item] { postCommand(item, notifyClicked); });
        return b;
    }
    case itemCheckBox: {
        QCheckBox* b = (t.style & itemStyleThreeState) ? new ThreeStateBox(text, host) : new WholeItemCheckBox(text, host);
        b->setTristate((t.style & itemStyleThreeState) != 0);
        // clicked is not emitted by setCheckState, so setButtonCheckState changes the box without
        // a command to the dialog.
        QObject::connect(b, &QCheckBox::clicked, [item] { postCommand(item, notifyClicked); });
        return b;
    }
    case itemRadioButton: {
        auto* b = new WholeItemRadioButton(text, host);
        // Qt's automatic exclusion works among sibling widgets, and here each button sits alone in
        // its own item window. checkRadioInGroup does the work from the dialog's item list
        // instead.
        b->setAutoExclusive(false);
        QObject::connect(b, &QRadioButton::clicked, [item] {
            // Without automatic exclusion a click on a checked button unchecks it. This call
            // checks it again, so a group does not lose its choice by a second click.
            checkRadioInGroup(item);
            postCommand(item, notifyClicked);
        });
        return b;
    }
    case itemGroupBox: return new QGroupBox(text, host);
    case itemEdit: {
        if (t.style & itemStyleMultiline) {
            auto* e = new QPlainTextEdit(text, host);
            e->setReadOnly((t.style & itemStyleReadOnly) != 0);
            QObject::connect(e, &QPlainTextEdit::textChanged, [item] { sendOrPostCommand(item, notifyEditChange); });
            return e;
        }
        auto* e = new QLineEdit(text, host);
        e->setReadOnly((t.style & itemStyleReadOnly) != 0);
        if (t.style & itemStyleRightAligned) e->setAlignment(Qt::AlignRight);
        // Connected after the constructor has set the template's text, so the initial text raises
        // no command. The same holds for the multi-line edit above.
        QObject::connect(e, &QLineEdit::textChanged, [item] { sendOrPostCommand(item, notifyEditChange); });
        return e;
    }
    case itemStaticText: {
        auto* label = new QLabel(text, host);
        label->setWordWrap(true);
        // Keeps Qt from guessing at markup: a text with angle brackets is shown as written.
        label->setTextFormat(Qt::PlainText);
        Qt::Alignment horizontal = (t.style & itemStyleCentred)        ? Qt::AlignHCenter
                                 : (t.style & itemStyleRightAligned) ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
        label->setAlignment(horizontal | Qt::AlignTop);
        return label;
    }
    case itemPicture: {
        auto* label = new QLabel(host);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QStyle::StandardPixmap icon;
        // The style bits choose one of four standard icons. With none of them the label stays
        // empty until setPictureItemImage fills it.
        switch (t.style & itemStyleIconMask) {
        case itemStyleIconInformation: icon = QStyle::SP_MessageBoxInformation; break;
        case itemStyleIconWarning: icon = QStyle::SP_MessageBoxWarning; break;
        case itemStyleIconQuestion: icon = QStyle::SP_MessageBoxQuestion; break;
        case itemStyleIconError: icon = QStyle::SP_MessageBoxCritical; break;
        default: return label;
        }
        item->picture = QApplication::style()->standardIcon(icon).pixmap(32, 32).toImage();
        label->setPixmap(QPixmap::fromImage(item->picture));
        return label;
    }
    case itemComboBox: {
        auto* c = new QComboBox(host);
        c->setEditable((t.style & itemStyleEditable) != 0);
        // Qt emits activated only when the user picks an entry, even the one already shown, so no
        // check of programSetting is needed.
        QObject::connect(c, qOverload<int>(&QComboBox::activated), [item] { postCommand(item, notifySelectionChange); });
        if (c->isEditable())
            QObject::connect(c, &QComboBox::editTextChanged, [item] {
                // setEditText raises this signal too. Unlike the plain edits, which send program
                // changes at once, the box drops them.
                if (programSetting == 0) postCommand(item, notifyEditTextChange);
            });
        return c;
    }
    case itemListBox: {
        auto* l = new QListWidget(host);
        if (t.style & itemStyleExtendedSelection) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QObject::connect(l, &QListWidget::currentRowChanged, [item] {
            // Adding, clearing and selecting by the program move the current row as well; their
            // ProgramSetting keeps them from reaching the dialog as choices.
            if (programSetting == 0) postCommand(item, notifySelectionChange);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, [item] { postCommand(item, notifyDoubleClick); });
        return l;
    }
    case itemListView: {
        auto* v = new QTreeWidget(host);
        v->setRootIsDecorated(false);
        // A new QTreeWidget starts with one column. Setting 0 lets addListViewColumn use the
        // column count as the index of the next column.
        v->setColumnCount(0);
        QObject::connect(v, &QTreeWidget::itemClicked,
                         [item] { postMessage(item->window, itemMessageListViewClick, 0, 0); });
        v->setEditTriggers(QAbstractItemView::DoubleClicked);
        // Keys reach the viewport only from a cell editor; the view's own keys go to the view.
        v->viewport()->installEventFilter(new CellEditKeyFilter(v));
        QObject::connect(v, &QTreeWidget::itemChanged, [item, v](QTreeWidgetItem* changed, int column) {
            // addListViewRow and setListViewCell raise itemChanged too, for flags and for texts.
            // Only a change outside a ProgramSetting, such as the end of a cell's edit, is
            // reported.
            if (programSetting != 0) return;
            QByteArray text = changed->text(column).toUtf8();
            ListViewEditNotify notify{{item->window, item->number, notifyListViewEndEdit},
                                      v->indexOfTopLevelItem(changed), column, text.constData()};
            // Sent and not posted, because the notification and the text it points to are locals
            // that end with this handler.
            sendMessage(item->dialog, msgNotify, (uintptr_t)(uint16_t)item->number, (intptr_t)&notify);
        });
        return v;
    }
    case itemTrackbar:
    case itemScrollBar: {
        Qt::Orientation orientation = (t.style & itemStyleVertical) ? Qt::Vertical : Qt::Horizontal;
        QAbstractSlider* s;
        if (t.itemClass == itemScrollBar) {
            s = new QScrollBar(orientation, host);
            // An empty range until setTrackbarRange is called; the slider below starts with 0 to
            // 100.
            s->setRange(0, 0);
        } else {
            auto* slider = new QSlider(orientation, host);
            slider->setRange(0, 100);
            slider->setTickPosition(QSlider::TicksBelow);
            s = slider;
        }
        // The code goes in the low word and the position in the high word, of which 16 bits
        // survive: position 40 adds 0x00280000. When actionTriggered runs, Qt has already moved
        // sliderPosition but not yet value, so value would report the place before the step.
        auto post = [item, s](uint16_t code) {
            uint32_t message = s->orientation() == Qt::Vertical ? msgVerticalScroll : msgHorizontalScroll;
            uintptr_t word = (uintptr_t)code | ((uintptr_t)(uint16_t)s->sliderPosition() << 16);
            postMessage(item->dialog, message, word, (intptr_t)item->window);
        };
        QObject::connect(s, &QAbstractSlider::actionTriggered, [post](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: post(scrollLineDown); break;
            case QAbstractSlider::SliderSingleStepSub: post(scrollLineUp); break;
            case QAbstractSlider::SliderPageStepAdd: post(scrollPageDown); break;
            case QAbstractSlider::SliderPageStepSub: post(scrollPageUp); break;
            case QAbstractSlider::SliderToMinimum: post(scrollTop); break;
            case QAbstractSlider::SliderToMaximum: post(scrollBottom); break;
            case QAbstractSlider::SliderMove: post(scrollThumbTrack); break;
            default: break;
            }
        });
        // Tells the dialog that a drag has ended, after the thumb-track messages sent during it.
        QObject::connect(s, &QAbstractSlider::sliderReleased, [post] { post(scrollEndTrack); });
        return s;
    }
    case itemSpinControl: {
        auto* box = new QWidget(host);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The up arrow comes first and so lies on top. Both repeat while held, and each repeat
        // posts one step.
        for (int step : {1, -1}) {
            auto* arrow = new QToolButton(box);
            arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            arrow->setAutoRepeat(true);
            // The step passes through intptr_t so that -1 keeps its sign inside the unsigned word;
            // itemWindowProc casts it back the same way.
            QObject::connect(arrow, &QToolButton::clicked,
                             [item, step] { postMessage(item->window, itemMessageSpinStep, (uintptr_t)(intptr_t)step, 0); });
            layout->addWidget(arrow);
        }
        return box;
    }
    case itemProgressBar: {
        auto* p = new QProgressBar(host);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
    }
    case itemTabControl: {
        auto* tabs = new QTabBar(host);
        tabs->setExpanding(false);
        // A bar made before its tabs asks for no height: it takes its item's.
        tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(tabs, &QTabBar::currentChanged, [item] {
            // Qt makes the first tab added the current one and emits this signal for it, so
            // addTabItem needs its ProgramSetting as much as setTabSelection does.
            if (programSetting == 0) postMessage(item->window, itemMessageTabChange, 0, 0);
        });
        return tabs;
    }
    default: return nullptr;   // a canvas: the item window itself is the surface
    }
}

// The header is a local, so the notification has to be sent. That is why clicks and tab changes
// are first posted to the item's window and become notifications only there.
void sendNotify(ItemRecord* item, int32_t code) {
    NotifyHeader header{item->window, item->number, code};
    sendMessage(item->dialog, msgNotify, (uintptr_t)(uint16_t)item->number, (intptr_t)&header);
}

// Asks the dialog, moves the position, writes the buddy's text and then reports the new position,
// in that order. Arrow clicks and stepSpinControl both come through here.
void stepSpin(ItemRecord* item, int32_t delta) {
    UpDownNotify notify{{item->window, item->number, notifyUpDownDelta}, item->spinPosition, delta};
    // A non-zero answer refuses the step. The dialog gets the notification by address and may
    // change its delta, which is why notify.delta and not the parameter is added below.
    if (sendMessage(item->dialog, msgNotify, (uintptr_t)(uint16_t)item->number, (intptr_t)&notify) != 0) return;
    int32_t low = std::min(item->spinMinimum, item->spinMaximum), high = std::max(item->spinMinimum, item->spinMaximum);
    // In a range of 0 to 100, position 98 with a delta of 5 gives 103 and is held at 100. The
    // sorted bounds keep std::clamp valid when the range was given as 100 to 0.
    item->spinPosition = std::clamp(item->spinPosition + notify.delta, low, high);
    if (item->buddy) {
        // Room for the longest 32-bit value, "-2147483648", which is 11 characters and the
        // terminator.
        char text[16];
        snprintf(text, sizeof text, "%d", (int)item->spinPosition);
        ProgramSetting setting;
        setItemWindowText(item->buddy, text);
    }
    // Only the low 16 bits of the position fit in the message; getSpinPosition returns the whole
    // value.
    sendMessage(item->dialog, msgVerticalScroll,
                (uintptr_t)scrollThumbPosition | ((uintptr_t)(uint16_t)item->spinPosition << 16), (intptr_t)item->window);
}

intptr_t itemWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    ItemRecord* item = reinterpret_cast<ItemRecord*>(getWindowUserData(window));
    // Messages that arrive while the window is being created come before the record is stored and
    // are answered with 0.
    if (!item) return 0;
    switch (message) {
    case msgPaint:
        // A canvas is drawn by its dialog's owner.
        if (item->itemClass == itemCanvas) sendMessage(item->dialog, msgPaint, (uintptr_t)(uint16_t)item->number, (intptr_t)window);
        return 0;
    case itemMessageSpinStep: stepSpin(item, (int32_t)(intptr_t)word); return 0;
    case itemMessageTabChange: sendNotify(item, notifyTabChange); return 0;
    case itemMessageListViewClick: sendNotify(item, notifyListViewClick); return 0;
    case msgDestroy:
        // Cleared first, so that findItem no longer finds the record while it is taken out of the
        // dialog's list and deleted. When the dialog's record has gone before, item->dialog is
        // null and there is no list to mend.
        setWindowUserData(window, 0);
        if (DialogRecord* d = findDialog(item->dialog))
            d->items.erase(std::remove(d->items.begin(), d->items.end(), item), d->items.end());
        delete item;
        return 0;
    default: return 0;
    }
}

// The text of the label before the item in the dialog's order, without its
// mnemonic mark and closing colon; "This field" when there is none.
std::string fieldLabel(DialogRecord* d, ItemRecord* field) {
    // Each non-empty static text replaces the last until the field is reached, so the nearest one
    // before it wins. "&Width: " loses the mark, then the space and the colon, and gives "Width".
    std::string label;
    for (ItemRecord* item : d->items) {
        if (item == field) break;
        if (item->itemClass != itemStaticText) continue;
        char text[dialogTextCapacity] = "";
        getItemWindowText(item->window, text, sizeof text);
        if (text[0]) label = text;
    }
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
    return label.empty() ? std::string("This field") : label;
}

// A shown, enabled number field whose text is no number: its notice is given and the
// field takes the focus. An empty field stands for no value and passes.
bool refuseFieldThatIsNoNumber(DialogRecord* d) {
    // Stops at the first field it refuses, so the user gets one notice at a time. Fields marked
    // checkedByDialog are left to the dialog's own procedure, and hidden, disabled or read-only
    // ones are passed over because the user could not correct them.
    for (ItemRecord* item : d->items) {
        if (item->numberKind == NumberFieldKind::none || item->numberKind == NumberFieldKind::checkedByDialog ||
            item->itemClass != itemEdit ||
            (item->style & itemStyleReadOnly) || !isWindowVisible(item->window) || !isWindowEnabled(item->window))
            continue;
        char text[dialogTextCapacity] = "";
        getItemWindowText(item->window, text, sizeof text);
        const char* start = text;
        while (*start == ' ' || *start == '\t') ++start;
        if (!*start) continue;
        double real;
        int32_t whole;
        // The two parsers are the ones the field reads use, so what passes here can also be read.
        // Only the variable that belongs to the field's kind is set.
        bool number = item->numberKind == NumberFieldKind::whole ? parseIntField(text, &whole) : parseRealField(text, &real);
        if (number && item->numberBounded) {
            double v = item->numberKind == NumberFieldKind::whole ? (double)whole : real;
            // Both bounds belong to the range: with 1 to 10, the value 10 passes and 0.5 is
            // refused.
            if (v < item->numberMinimum || v > item->numberMaximum) {
                if (item->numberKind == NumberFieldKind::whole)
                    reportCountOutOfBounds(fieldLabel(d, item).c_str(), (int32_t)item->numberMinimum,
                                           (int32_t)item->numberMaximum);
                else reportValueOutOfBounds(fieldLabel(d, item).c_str(), item->numberMinimum, item->numberMaximum);
                // The focus moves after the notice has been given, so the user comes back to the
                // field that needs the change.
                focusDialogItem(d->window, item->number);
                return true;
            }
        }
        if (number) continue;
        reportRefusedNumber(fieldLabel(d, item).c_str(), text);
        focusDialogItem(d->window, item->number);
        return true;
    }
    return false;
}

// O.K. and a dialog's default button (a tool panel's "Generate") take its fields.
bool isFieldTakingCommand(DialogRecord* d, int32_t number) {
    // O.K. counts even without such an item, since Return can post its number in a dialog that has
    // none. For other numbers the first item that bears the number decides.
    if (number == itemOk) return true;
    for (ItemRecord* item : d->items)
        if (item->number == number) return item->itemClass == itemDefaultButton;
    return false;
}

// Stands between the window system and the dialog's procedure: it ties the record to the window,
// checks number fields before a taking command, and cleans up after the procedure has seen
// msgDestroy.
intptr_t dialogClassProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // The record travels as the creation parameter. findDialog cannot find it before this line
    // stores the window, so messages that come earlier are answered with 0.
    if (message == msgCreate) {
        auto* d = reinterpret_cast<DialogRecord*>(lng);
        if (d) d->window = window;
        return 0;
    }
    DialogRecord* d = findDialog(window);
    if (!d) return 0;
    // The code is in the high word and the item in the low one. After a refusal the procedure does
    // not hear of the click at all, so the dialog stays open with its fields as typed.
    if (message == msgCommand && (word >> 16) == notifyClicked && isFieldTakingCommand(d, (int32_t)(word & 0xffff))) {
        if (refuseFieldThatIsNoNumber(d)) return 0;
        // The pages of a sheet are dialogs of their own within it.
        std::vector<DialogRecord*> pages;
        // Pages are recognised by their parent window alone. The dialog's own fields are checked
        // first, then the pages in the order they were made, up to the first refusal.
        for (DialogRecord* page : dialogs)
            if (page != d && page->window && getParentWindow(page->window) == window) pages.push_back(page);
        for (DialogRecord* page : pages)
            if (refuseFieldThatIsNoNumber(page)) return 0;
    }
    intptr_t answer = d->procedure(window, message, word, lng);
    if (message == msgDestroy) {
        // Releases the modal loop when the window is destroyed without endDialog; the result then
        // keeps the value it had.
        if (d->done) *d->done = true;
        dialogs.erase(std::find(dialogs.begin(), dialogs.end(), d));
        // The item records are not freed here but by their own windows. With the dialog null,
        // their msgDestroy does not look for the record deleted below.
        for (ItemRecord* item : d->items) item->dialog = nullptr;
        delete static_cast<DialogKeyFilters*>(d->keyFilters);
        delete d;
        return answer;
    }
    if (message == msgGetDefaultButton && answer == 0) {
        // Used when the procedure gave no answer of its own. The tag in the high word marks the
        // reply as valid, and the low word is the item number.
        for (ItemRecord* item : d->items)
            if (item->itemClass == itemDefaultButton)
                return (intptr_t)(((uintptr_t)defaultButtonTag << 16) | (uint16_t)item->number);
        return 0;
    }
    // The close box asks as Escape does, when the procedure leaves it alone.
    if (message == msgClose && answer == 0 && !messageSuppressionFlag)
        sendMessage(window, msgCommand, commandWord(itemCancel, notifyClicked), 0);
    return answer;
}

// May be called any number of times. buildPage does without it, because a page needs a host dialog
// and that has registered both classes.
void registerClasses() {
    if (!isWindowClassRegistered(dialogClassName))
        registerWindowClass(WindowClassSpec{dialogClassName, 0, dialogClassProc, stockBrushGrey, nullptr, nullptr});
    if (!isWindowClassRegistered(itemClassName))
        registerWindowClass(WindowClassSpec{itemClassName, 0, itemWindowProc, stockBrushGrey, nullptr, nullptr});
}

// Clicks on these fall through to the widget beneath, so a group box does not take clicks meant
// for the window it covers. A canvas leaves its clicks to the dialog in the same way.
bool isTransparentToMouse(uint8_t itemClass) {
    return itemClass == itemStaticText || itemClass == itemPicture || itemClass == itemGroupBox || itemClass == itemCanvas;
}

// The item's window and control over parent at the pixel place; a dialog's items take its
// key filters, an item on another window none.
ItemRecord* makeItemWindow(WindowRef parent, const DialogItemTemplate& t, int32_t x, int32_t y, int32_t w, int32_t h,
                           const DialogKeyFilters* filters) {
    // The record comes first because the widget's handlers need its address, and it is stored on
    // the window before the control is made. When the window cannot be created the record is freed
    // and null is returned.
    auto* item = new ItemRecord;
    item->dialog = parent;
    item->number = t.number;
    item->itemClass = t.itemClass;
    item->style = t.style;
    WindowRef window = createWindow(itemClassName, t.text, windowStyleChild, x, y, w, h, parent, nullptr);
    if (!window) {
        delete item;
        return nullptr;
    }
    item->window = window;
    setWindowUserData(window, reinterpret_cast<intptr_t>(item));

    QWidget* surface = windowWidget(window);
    // The item window does not take the focus itself. The focus proxy set below passes a request
    // for it on to the control.
    surface->setFocusPolicy(Qt::NoFocus);
    if (filters) surface->installEventFilter(filters->itemWindows);
    if (isTransparentToMouse(t.itemClass)) surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    giveDisabledCaptionsGreyText(surface);
    QWidget* control = makeControl(item, t, surface);
    item->control = control;
    // A canvas has no control and keeps the bare item window, without layout, font or proxy.
    if (control) {
        auto* layout = new QVBoxLayout(surface);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(control);
        control->setFont(t.number == itemHeadline ? headlineFont() : dialogFont());
        if (filters) control->installEventFilter(filters->controls);
        surface->setFocusProxy(control);
        // A combo box's template height includes its drop-down list: the item
        // itself is only as tall as its field, so it covers nothing below.
        if (t.itemClass == itemComboBox) setWindowSize(window, w, std::min(h, control->sizeHint().height()));
    }
    // Comes after the control has been added, so the state covers the window and the control
    // within it.
    if (t.style & itemStyleDisabled) enableWindow(window, false);
    // Hidden explicitly: an item never hidden would show with its parent.
    showWindow(window, (t.style & itemStyleHidden) ? showHide : showNormal);
    return item;
}

void buildItem(DialogRecord* d, const DialogItemTemplate& t, const DialogKeyFilters& filters) {
    // Edges, not sizes, are converted: items that abut in units abut in pixels, rounding aside.
    int32_t x = dialogUnitsToPixelsX(t.x), y = dialogUnitsToPixelsY(t.y);
    // With a base width of 6, an item at unit 1 and 1 wide runs from (6 + 2) / 4 = 2 to (12 + 2) /
    // 4 = 3, and its neighbour at unit 2 starts at 3. Converting the width by itself would give 2
    // pixels and overlap the neighbour by one.
    int32_t w = dialogUnitsToPixelsX(t.x + t.width) - x, h = dialogUnitsToPixelsY(t.y + t.height) - y;
    ItemRecord* item = makeItemWindow(d->window, t, x, y, w, h, &filters);
    if (!item) return;
    d->items.push_back(item);
    // The spin is already the last entry, so size() - 2 is the item made just before it. A
    // template must therefore list the field directly ahead of its spin control.
    if (t.itemClass == itemSpinControl && (t.style & itemStyleSpinBuddy) && d->items.size() >= 2)
        item->buddy = d->items[d->items.size() - 2]->window;
}

// Centres on the owner's rectangle, or on the screen's free area without an owner. A dialog 600
// wide over an owner from 100 to 300 would start at (400 - 600) / 2 = -100 and is held at 0, so
// its left and top edges stay reachable.
void centreOver(WindowRef dialog, WindowRef owner) {
    PixelRect area{0, 0, 0, 0};
    if (owner && isWindow(owner)) {
        getWindowRect(owner, &area);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = screen->availableGeometry();
        // Edges are built from the width and height because QRect::right() and bottom() lie one
        // pixel short of them.
        area = PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    PixelRect own;
    getWindowRect(dialog, &own);
    int32_t w = own.right - own.left, h = own.bottom - own.top;
    setWindowPosition(dialog, std::max(0, (area.left + area.right - w) / 2), std::max(0, (area.top + area.bottom - h) / 2));
}

}  // namespace

// Puts an item on a window that need not be a dialog. The place is in pixels, not dialog units.
// The item joins no dialog's list, so getDialogItem does not find it; its messages go to the given
// window.
WindowRef createWindowItem(WindowRef window, int16_t number, uint8_t itemClass, uint32_t style, int32_t x, int32_t y,
                           int32_t width, int32_t height) {
    if (!window || !isWindow(window)) return nullptr;
    registerClasses();
    const DialogItemTemplate t{number, itemClass, "", 0, 0, 0, 0, style};
    ItemRecord* item = makeItemWindow(window, t, x, y, width, height, nullptr);
    return item ? item->window : nullptr;
}

// For procedures that take their fields on another command than O.K. or the default button. True
// means that a notice was given and the caller should stop. The fields of pages are not looked at.
bool refuseTypedNumbers(WindowRef dialog) {
    DialogRecord* d = findDialog(dialog);
    return d && refuseFieldThatIsNoNumber(d);
}

// ---------------------------------------------------------------------------
// Templates

DialogTemplateTable::DialogTemplateTable(const DialogTemplate* list, int32_t n) : templates(list), count(n), next(firstTable) {
    // New tables go to the head of the list, so the one linked last is searched first.
    firstTable = this;
}

DialogTemplateTable::~DialogTemplateTable() {
    // Walks the links and not the tables, so removing the head needs no case of its own. Open
    // dialogs keep pointers to their templates, so a table has to outlast them.
    for (DialogTemplateTable** link = &firstTable; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            return;
        }
    }
}

// The first match wins, so a number used twice resolves to the table linked last. The result
// points into the table itself and is not a copy.
const DialogTemplate* findDialogTemplate(uint16_t number) {
    for (DialogTemplateTable* table = firstTable; table; table = table->next)
        for (int32_t i = 0; i < table->count; ++i)
            if (table->templates[i].number == number) return &table->templates[i];
    return nullptr;
}

void forEachDialogTemplate(void (*visit)(const DialogTemplate*, void*), void* context) {
    for (DialogTemplateTable* table = firstTable; table; table = table->next)
        for (int32_t i = 0; i < table->count; ++i) visit(&table->templates[i], context);
}

namespace {

// The dialog font's base units as the window system measures them: the mean width of its
// letters, rounded, and its line height; never below the 6 x 13 pixels of the face the
// layouts were drawn in. A plainly wider face widens every dialog with it.
QSize dialogBaseUnits() {
    // Without a GUI application there are no font metrics to ask, and the smallest base units
    // stand in.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QSize(6, 13);
    QFontMetrics metrics(dialogFont());
    int32_t letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string has 52 letters. Dividing by 26 gives twice the mean width, and adding 1 before
    // halving rounds it: an advance of 338 gives 13, then 14 / 2 = 7 for a mean of 6.5.
    return QSize(std::max(6, (letters / 26 + 1) / 2), std::max(13, metrics.height()));
}

}  // namespace

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height;
// adding half the divisor rounds to the nearest pixel. With the 6 x 13 base, 100 units across give
// 602 / 4 = 150 pixels and 7 units down give 95 / 8 = 11.
int32_t dialogUnitsToPixelsX(int32_t units) { return (units * dialogBaseUnits().width() + 2) / 4; }
int32_t dialogUnitsToPixelsY(int32_t units) { return (units * dialogBaseUnits().height() + 4) / 8; }

// ---------------------------------------------------------------------------
// Dialogs

namespace {

// A modal dialog brings the flag and result of its loop, so that it can be
// ended already while it initialises.
WindowRef buildDialog(uint16_t templateNumber, WindowRef owner, WindowProc procedure, intptr_t initParameter,
                      bool* done, intptr_t* result) {
    if (!isWindowSystemReady()) return nullptr;
    const DialogTemplate* t = findDialogTemplate(templateNumber);
    if (!t) return nullptr;
    // A procedure passed by the caller takes the place of the template's own. With neither, no
    // dialog is made.
    if (!procedure) procedure = t->procedure;
    if (!procedure) return nullptr;
    registerClasses();

    auto* d = new DialogRecord;
    d->dialogTemplate = t;
    d->procedure = procedure;
    d->modal = done != nullptr;
    d->done = done;
    d->result = result;
    // Listed before the window is created, because messages sent during createWindow are matched
    // to their record through this list.
    dialogs.push_back(d);
    WindowRef window = createWindow(dialogClassName, t->title, windowStyleOverlapped, 0, 0,
                                    dialogUnitsToPixelsX(t->width), dialogUnitsToPixelsY(t->height), nullptr, owner,
                                    reinterpret_cast<intptr_t>(d));
    if (!window) {
        dialogs.erase(std::find(dialogs.begin(), dialogs.end(), d));
        delete d;
        return nullptr;
    }
    if (QMainWindow* host = windowHost(window)) {
        host->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        host->setFont(dialogFont());
        // The first filter lets unused keys through to the controls, the second keeps them in. The
        // host widget becomes the parent of both and so deletes them.
        auto* kept = new DialogKeyFilters{new DialogKeyFilter(window, false), new DialogKeyFilter(window, true)};
        d->keyFilters = kept;
        const DialogKeyFilters& filters = *kept;
        filters.controls->setParent(host);
        filters.itemWindows->setParent(host);
        // Covers keys that go to the frame or the bare dialog face when no item has the focus.
        host->installEventFilter(filters.controls);
        windowWidget(window)->installEventFilter(filters.controls);
        for (int32_t i = 0; i < t->itemCount; ++i) buildItem(d, t->items[i], filters);
    }
    centreOver(window, owner);

    // The first item, in template order, that can take the focus and is neither disabled nor
    // hidden. The choice is only offered to the procedure here.
    WindowRef focus = nullptr;
    for (ItemRecord* item : d->items) {
        if (item->control && item->control->focusPolicy() != Qt::NoFocus && !(item->style & (itemStyleDisabled | itemStyleHidden)) &&
            item->itemClass != itemStaticText && item->itemClass != itemPicture && item->itemClass != itemGroupBox) {
            focus = item->window;
            break;
        }
    }
    // A non-zero answer accepts the offered focus; zero means that the procedure has placed it
    // itself, and it is left alone.
    intptr_t wantsDefaultFocus = sendMessage(window, msgInitDialog, (uintptr_t)focus, initParameter);
    // The procedure may have destroyed the window while it initialised, and d is gone then.
    // Nothing below may use the record.
    if (!isWindow(window)) return nullptr;
    if (wantsDefaultFocus && focus) setFocusWindow(focus);
    return window;
}

// A page inside another dialog: a child window at (x, y) of the host's client area. Escape
// and Return act on the host, whose buttons end it.
WindowRef buildPage(uint16_t templateNumber, WindowRef hostDialog, int32_t x, int32_t y, WindowProc procedure,
                    intptr_t initParameter) {
    const DialogTemplate* t = findDialogTemplate(templateNumber);
    DialogRecord* hostRecord = findDialog(hostDialog);
    QMainWindow* host = windowHost(hostDialog);
    // A page needs a template, a host that is a dialog with a record, and a top-level widget to
    // own its key filters.
    if (!t || !hostRecord || !host) return nullptr;
    if (!procedure) procedure = t->procedure;
    if (!procedure) return nullptr;
    auto* d = new DialogRecord;
    d->dialogTemplate = t;
    d->procedure = procedure;
    dialogs.push_back(d);
    WindowRef window = createWindow(dialogClassName, t->title, windowStyleChild, x, y, dialogUnitsToPixelsX(t->width),
                                    dialogUnitsToPixelsY(t->height), hostDialog, nullptr, reinterpret_cast<intptr_t>(d));
    if (!window) {
        dialogs.erase(std::find(dialogs.begin(), dialogs.end(), d));
        delete d;
        return nullptr;
    }
    // Bound to the host and not to the page, so that Escape and Return become the host's commands.
    auto* kept = new DialogKeyFilters{new DialogKeyFilter(hostDialog, false), new DialogKeyFilter(hostDialog, true)};
    d->keyFilters = kept;
    kept->controls->setParent(host);
    kept->itemWindows->setParent(host);
    windowWidget(window)->installEventFilter(kept->controls);
    for (int32_t i = 0; i < t->itemCount; ++i) buildItem(d, t->items[i], *kept);
    // No focus is offered and the answer is ignored: a page does not take the focus from its host
    // when it is made.
    sendMessage(window, msgInitDialog, 0, initParameter);
    if (!isWindow(window)) return nullptr;
    return window;
}

}  // namespace

WindowRef createDialogPage(uint16_t templateNumber, WindowRef hostDialog, int32_t x, int32_t y, WindowProc procedure,
                           intptr_t initParameter) {
    return buildPage(templateNumber, hostDialog, x, y, procedure, initParameter);
}

WindowRef createDialogFromTemplate(uint16_t templateNumber, WindowRef owner, WindowProc procedure,
                                   intptr_t initParameter) {
    // Without a flag and result the record is not modal, and endDialog then only hides the window.
    // Nothing here shows it, unlike runModalDialog.
    return buildDialog(templateNumber, owner, procedure, initParameter, nullptr, nullptr);
}

intptr_t runModalDialog(uint16_t templateNumber, WindowRef owner, WindowProc procedure, intptr_t initParameter) {
    bool done = false;
    intptr_t result = 0;
    WindowRef dialog = buildDialog(templateNumber, owner, procedure, initParameter, &done, &result);
    // No window but a set flag means that the dialog was ended or destroyed while it initialised,
    // so the result stands. An unset flag means it could not be made, and the answer is -1.
    if (!dialog) return done ? result : -1;
    // A procedure that called endDialog during msgInitDialog has its answer already; the dialog is
    // then neither shown nor reported to the observer.
    if (!done) {
        if (QMainWindow* host = windowHost(dialog)) host->setWindowModality(Qt::ApplicationModal);
        showWindow(dialog, showNormal);
        raiseWindow(dialog);
        if (modalObserver) modalObserver(dialog, templateNumber);
        runModalLoop(&done);
    }
    // The record is gone when the window was destroyed during the loop. Otherwise its pointers to
    // this call's locals are cleared before destroyWindow, whose msgDestroy would set the flag
    // again.
    if (DialogRecord* still = findDialog(dialog)) {
        still->done = nullptr;
        still->result = nullptr;
        destroyWindow(dialog);
    }
    return result;
}

// Ends a modal dialog by storing the result and then the flag that its loop watches;
// runModalDialog destroys the window afterwards. For a modeless dialog or a page the result is
// dropped and the window only hidden, its record staying until it is destroyed.
bool endDialog(WindowRef dialog, intptr_t result) {
    DialogRecord* d = findDialog(dialog);
    if (!d) return false;
    if (d->modal && d->done) {
        *d->result = result;
        *d->done = true;
    }
    showWindow(dialog, showHide);
    return true;
}

// Pages count as dialogs too, since they have records of their own.
bool isDialogWindow(WindowRef window) { return findDialog(window) != nullptr; }

// Works from the newest to the oldest, so pages go before the host they were made in.
void destroyOpenDialogs() {
    while (!dialogs.empty()) {
        DialogRecord* d = dialogs.back();
        // In the usual case this runs msgDestroy, and dialogClassProc takes the record off the
        // list and deletes it.
        if (d->window) destroyWindow(d->window);
        // A record whose window is gone already goes by hand.
        if (!dialogs.empty() && dialogs.back() == d) {
            dialogs.pop_back();
            for (ItemRecord* item : d->items) item->dialog = nullptr;
            delete static_cast<DialogKeyFilters*>(d->keyFilters);
            delete d;
        }
    }
}

uint16_t getDialogTemplateNumber(WindowRef dialog) {
    DialogRecord* d = findDialog(dialog);
    return d ? d->dialogTemplate->number : 0;
}

// Null turns the observer off. It is called once the dialog is shown and before its loop starts.
void setModalDialogObserver(ModalDialogObserver observer) { modalObserver = observer; }

// ---------------------------------------------------------------------------
// Items

void markNumberField(WindowRef control, NumberFieldKind kind) {
    // Marks add up over calls: whole and then real gives real, while real and then whole stays
    // real. checkedByDialog is final, so a later read of the field does not bring the automatic
    // check back.
    ItemRecord* item = findItem(control);
    if (!item) return;
    // A field read or filled both ways is checked as the looser real.
    if (kind == NumberFieldKind::whole && item->numberKind == NumberFieldKind::real) return;
    if (item->numberKind == NumberFieldKind::checkedByDialog) return;
    item->numberKind = kind;
}

// Called with the text as shown. A null or empty text cancels the memory, since shortenedValueOf
// turns an empty one away.
void rememberShortenedValue(WindowRef control, const char* text, double value) {
    ItemRecord* item = findItem(control);
    if (!item) return;
    item->shortenedText = text ? text : "";
    item->shortenedValue = value;
}

// Gives back the full value behind an unchanged text: a third shown as 0.333333 reads as the whole
// third again. Once the user has altered the text the comparison fails, value is left untouched
// and the text itself has to be parsed.
bool shortenedValueOf(WindowRef control, const char* text, double* value) {
    ItemRecord* item = findItem(control);
    if (!item || !text || item->shortenedText.empty() || item->shortenedText != text) return false;
    *value = item->shortenedValue;
    return true;
}

// Bounds alone check nothing: the field must also have been marked as whole or real by
// markNumberField.
void setNumberFieldBounds(WindowRef control, double minimum, double maximum) {
    ItemRecord* item = findItem(control);
    if (!item) return;
    item->numberBounded = true;
    item->numberMinimum = minimum;
    item->numberMaximum = maximum;
}

WindowRef getDialogItem(WindowRef dialog, int32_t item) {
    DialogRecord* d = findDialog(dialog);
    if (!d) return nullptr;
    // Cut to the 16 bits in which records keep their numbers. If a number occurs twice, the item
    // made first is found.
    int16_t number = (int16_t)item;
    for (ItemRecord* i : d->items)
        if (i->number == number) return i->window;
    return nullptr;
}

int16_t getDialogItemNumber(WindowRef control) {
    ItemRecord* item = findItem(control);
    return item ? item->number : 0;
}

WindowRef getItemDialog(WindowRef control) {
    ItemRecord* item = findItem(control);
    return item ? item->dialog : nullptr;
}

int32_t getDialogItemClass(WindowRef control) {
    ItemRecord* item = findItem(control);
    return item ? item->itemClass : -1;
}

// Takes the point in the dialog's client pixels. Left and top edges belong to an item, right and
// bottom do not: an item at 10 that is 20 wide covers 10 to 29. Hidden items are passed over,
// disabled ones are found.
WindowRef findDialogItemAt(WindowRef dialog, int32_t x, int32_t y) {
    DialogRecord* d = findDialog(dialog);
    if (!d) return nullptr;
    PixelRect client;
    getClientRectOnScreen(dialog, &client);
    // The last made lies on top.
    for (auto it = d->items.rbegin(); it != d->items.rend(); ++it) {
        if (!isWindowVisible((*it)->window)) continue;
        PixelRect r;
        getWindowRect((*it)->window, &r);
        int32_t left = r.left - client.left, top = r.top - client.top;
        if (x >= left && x < left + (r.right - r.left) && y >= top && y < top + (r.bottom - r.top)) return (*it)->window;
    }
    return nullptr;
}

void setItemWindowText(WindowRef control, const char* text) {
    ItemRecord* item = findItem(control);
    if (!item) return;
    ProgramSetting setting;
    QString value = fromProgramText(text);
    // The window keeps the text as its title as well, which getItemWindowText reads back for
    // classes whose control shows no text.
    setWindowTitle(control, text);
    QWidget* c = item->control;
    if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setText(value);
    else if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(value);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(c)) m->setPlainText(value);
    else if (auto* l = qobject_cast<QLabel*>(c); l && item->itemClass == itemStaticText) l->setText(value);
    else if (auto* g = qobject_cast<QGroupBox*>(c)) g->setTitle(value);
    else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        // A box without a text field can only show one of its entries. A text that matches none
        // exactly makes findText return -1, which clears the selection.
        if (combo->isEditable()) combo->setEditText(value);
        else combo->setCurrentIndex(combo->findText(value));
    }
}

int32_t getItemWindowText(WindowRef control, char* buffer, int32_t capacity) {
    // Emptied before anything can fail, so a caller that ignores the answer still finds a valid
    // string.
    if (buffer && capacity > 0) buffer[0] = 0;
    ItemRecord* item = findItem(control);
    if (!item) return 0;
    QWidget* c = item->control;
    if (auto* b = qobject_cast<QAbstractButton*>(c)) return copyOut(b->text(), buffer, capacity);
    if (auto* e = qobject_cast<QLineEdit*>(c)) return copyOut(e->text(), buffer, capacity);
    if (auto* m = qobject_cast<QPlainTextEdit*>(c)) return copyOut(m->toPlainText(), buffer, capacity);
    if (auto* l = qobject_cast<QLabel*>(c); l && item->itemClass == itemStaticText) return copyOut(l->text(), buffer, capacity);
    if (auto* g = qobject_cast<QGroupBox*>(c)) return copyOut(g->title(), buffer, capacity);
    if (auto* combo = qobject_cast<QComboBox*>(c)) return copyOut(combo->currentText(), buffer, capacity);
    return getWindowTitle(control, buffer, capacity);
}

void setButtonCheckState(WindowRef control, int32_t state) {
    ItemRecord* item = findItemOfClass(control, {itemCheckBox, itemRadioButton});
    if (!item) return;
    ProgramSetting setting;
    if (auto* box = qobject_cast<QCheckBox*>(item->control)) {
        // State 2 needs a three-state box; on a plain one it counts as checked. A radio button is
        // set by itself, without unchecking the rest of its group.
        if (state == 2 && box->isTristate()) box->setCheckState(Qt::PartiallyChecked);
        else box->setCheckState(state ? Qt::Checked : Qt::Unchecked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(item->control)) {
        radio->setChecked(state != 0);
    }
}

int32_t getButtonCheckState(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemCheckBox, itemRadioButton});
    if (!item) return 0;
    if (auto* box = qobject_cast<QCheckBox*>(item->control))
        return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (auto* radio = qobject_cast<QRadioButton*>(item->control)) return radio->isChecked() ? 1 : 0;
    return 0;
}

void clickDialogButton(WindowRef control) {
    ItemRecord* item = findItem(control);
    if (!item) return;
    // Runs the same path as a click of the user, so the command is posted and not handled before
    // this returns. Qt ignores the call for a disabled button.
    if (auto* b = qobject_cast<QAbstractButton*>(item->control)) b->click();
}

void setItemHeadlineFont(WindowRef dialog, int32_t number) {
    ItemRecord* item = findItem(getDialogItem(dialog, number));
    if (item && item->control) item->control->setFont(headlineFont());
}

// Returns the index of the new entry, or -1 when the control is neither a combo box nor a list
// box.
int32_t addControlString(WindowRef control, const char* text) {
    ItemRecord* item = findItemOfClass(control, {itemComboBox, itemListBox});
    if (!item) return -1;
    ProgramSetting setting;
    if (auto* c = qobject_cast<QComboBox*>(item->control)) {
        c->addItem(fromProgramText(text));
        // A new box shows no entry until one is chosen.
        if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
        return c->count() - 1;
    }
    auto* l = static_cast<QListWidget*>(item->control);
    l->addItem(fromProgramText(text));
    return l->count() - 1;
}

void clearControlStrings(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemComboBox, itemListBox});
    if (!item) return;
    // Clearing changes the current row of a list and the text of an editable box; the mark keeps
    // either from reaching the dialog as a user's choice.
    ProgramSetting setting;
    if (auto* c = qobject_cast<QComboBox*>(item->control)) c->clear();
    else static_cast<QListWidget*>(item->control)->clear();
}

int32_t getControlStringCount(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemComboBox, itemListBox});
    if (!item) return 0;
    if (auto* c = qobject_cast<QComboBox*>(item->control)) return c->count();
    return static_cast<QListWidget*>(item->control)->count();
}

// The answer is the length copied, so 0 means an empty entry and -1 a wrong control or index.
int32_t getControlString(WindowRef control, int32_t index, char* buffer, int32_t capacity) {
    if (buffer && capacity > 0) buffer[0] = 0;
    ItemRecord* item = findItemOfClass(control, {itemComboBox, itemListBox});
    if (!item || index < 0 || index >= getControlStringCount(control)) return -1;
    if (auto* c = qobject_cast<QComboBox*>(item->control)) return copyOut(c->itemText(index), buffer, capacity);
    return copyOut(static_cast<QListWidget*>(item->control)->item(index)->text(), buffer, capacity);
}

int32_t getControlSelection(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemComboBox, itemListBox});
    if (!item) return -1;
    if (auto* c = qobject_cast<QComboBox*>(item->control)) return c->currentIndex();
    auto* l = static_cast<QListWidget*>(item->control);
    // Qt keeps a current row even when it is not selected, and such a row does not count. In a
    // list with extended selection this gives the current row alone; isControlStringSelected
    // answers for the others.
    return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : -1;
}

void setControlSelection(WindowRef control, int32_t index) {
    ItemRecord* item = findItemOfClass(control, {itemComboBox, itemListBox});
    if (!item) return;
    ProgramSetting setting;
    int32_t count = getControlStringCount(control);
    // An index outside the list clears the selection: with three entries, 3 and -5 both become -1.
    if (index < -1 || index >= count) index = -1;
    if (auto* c = qobject_cast<QComboBox*>(item->control)) {
        c->setCurrentIndex(index);
        return;
    }
    auto* l = static_cast<QListWidget*>(item->control);
    if (index < 0) {
        // Both steps are needed, because the selection and the current row are separate in Qt and
        // getControlSelection looks at the two together.
        l->clearSelection();
        l->setCurrentRow(-1);
    } else {
        l->setCurrentRow(index);
    }
}

bool isControlStringSelected(WindowRef control, int32_t index) {
    ItemRecord* item = findItemOfClass(control, {itemListBox});
    if (!item || index < 0 || index >= getControlStringCount(control)) return false;
    return static_cast<QListWidget*>(item->control)->item(index)->isSelected();
}

void setControlStringSelected(WindowRef control, int32_t index, bool selected) {
    ItemRecord* item = findItemOfClass(control, {itemListBox});
    if (!item || index < 0 || index >= getControlStringCount(control)) return;
    ProgramSetting setting;
    // Changes the selection without moving the current row, which setControlSelection would do.
    static_cast<QListWidget*>(item->control)->item(index)->setSelected(selected);
}

void setControlStringSwatch(WindowRef control, int32_t index, uint32_t colour) {
    ItemRecord* item = findItemOfClass(control, {itemListBox});
    if (!item || index < 0 || index >= getControlStringCount(control)) return;
    auto* l = static_cast<QListWidget*>(item->control);
    // A little lower than a line of text, so that swatches of neighbouring rows do not touch, but
    // at least 8 pixels.
    int height = std::max(8, l->fontMetrics().height() - 2);
    QPixmap swatch(15, height);
    // Red is in the low byte, then green, then blue: 0x00FF8000 is red 0, green 128 and blue 255.
    swatch.fill(QColor((int)(colour & 255), (int)((colour >> 8) & 255), (int)((colour >> 16) & 255)));
    l->setIconSize(QSize(15, height));
    l->item(index)->setIcon(QIcon(swatch));
}

void clearControlStringSwatch(WindowRef control, int32_t index) {
    ItemRecord* item = findItemOfClass(control, {itemListBox});
    if (!item || index < 0 || index >= getControlStringCount(control)) return;
    static_cast<QListWidget*>(item->control)->item(index)->setIcon(QIcon());
}

int32_t getControlTopIndex(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemListBox});
    if (!item) return -1;
    auto* l = static_cast<QListWidget*>(item->control);
    if (l->count() == 0) return -1;
    // Asks which row lies just inside the top left corner. An empty list gives -1, and a list with
    // no row at that point gives 0.
    QModelIndex top = l->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void setControlTopIndex(WindowRef control, int32_t index) {
    ItemRecord* item = findItemOfClass(control, {itemListBox});
    if (!item || index < 0 || index >= getControlStringCount(control)) return;
    ProgramSetting setting;
    auto* l = static_cast<QListWidget*>(item->control);
    // Near the end of the list the view cannot scroll far enough, and getControlTopIndex may then
    // report a smaller row.
    l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
}

void watchControlScrolls(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemListBox});
    if (!item || item->scrollsWatched) return;
    item->scrollsWatched = true;
    auto* l = static_cast<QListWidget*>(item->control);
    // No check of programSetting here: a scroll made by setControlTopIndex is posted as well as
    // one made by the user.
    QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, [item] { postCommand(item, notifyListScroll); });
}

bool getControlStringSwatch(WindowRef control, int32_t index, uint32_t* colour) {
    ItemRecord* item = findItemOfClass(control, {itemListBox});
    if (!item || index < 0 || index >= getControlStringCount(control)) return false;
    auto* l = static_cast<QListWidget*>(item->control);
    QIcon icon = l->item(index)->icon();
    if (icon.isNull()) return false;
    QImage image = icon.pixmap(l->iconSize()).toImage();
    if (image.isNull()) return false;
    // Reads the colour back from the middle of the drawn icon, in the byte order that
    // setControlStringSwatch takes. A row without a swatch gives false.
    QRgb pixel = image.pixel(image.width() / 2, image.height() / 2);
    if (colour) *colour = (uint32_t)qRed(pixel) | ((uint32_t)qGreen(pixel) << 8) | ((uint32_t)qBlue(pixel) << 16);
    return true;
}

void addListViewColumn(WindowRef control, const char* title, int32_t width) {
    ItemRecord* item = findItemOfClass(control, {itemListView});
    if (!item) return;
    auto* v = static_cast<QTreeWidget*>(item->control);
    int column = v->columnCount();
    // The count grows before the title and width are set, since the new column has to exist for
    // them to take hold.
    v->setColumnCount(column + 1);
    v->headerItem()->setText(column, fromProgramText(title));
    v->setColumnWidth(column, width);
}

void setListViewColumnTitle(WindowRef control, int32_t column, const char* title) {
    ItemRecord* item = findItemOfClass(control, {itemListView});
    if (!item) return;
    auto* v = static_cast<QTreeWidget*>(item->control);
    if (column >= 0 && column < v->columnCount()) v->headerItem()->setText(column, fromProgramText(title));
}

int32_t getListViewColumnTitle(WindowRef control, int32_t column, char* buffer, int32_t capacity) {
    if (buffer && capacity > 0) buffer[0] = 0;
    ItemRecord* item = findItemOfClass(control, {itemListView});
    if (!item) return -1;
    auto* v = static_cast<QTreeWidget*>(item->control);
    if (column < 0 || column >= v->columnCount()) return -1;
    return copyOut(v->headerItem()->text(column), buffer, capacity);
}

int32_t addListViewRow(WindowRef control, const char* text) {
    ItemRecord* item = findItemOfClass(control, {itemListView});
    if (!item) return -1;
    ProgramSetting setting;
    auto* v = static_cast<QTreeWidget*>(item->control);
    auto* row = new QTreeWidgetItem(v);
    // The double-click trigger of the view opens an editor only on rows that carry this flag. The
    // text goes to column 0; setListViewCell fills the others.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setText(0, fromProgramText(text));
    return v->topLevelItemCount() - 1;
}

void setListViewCell(WindowRef control, int32_t row, int32_t column, const char* text) {
    ProgramSetting setting;
    ItemRecord* item = findItemOfClass(control, {itemListView});
    if (!item) return;
    auto* v = static_cast<QTreeWidget*>(item->control);
    if (row < 0 || row >= v->topLevelItemCount() || column < 0 || column >= v->columnCount()) return;
    v->topLevelItem(row)->setText(column, fromProgramText(text));
}

// Returns the length of the cell's text, 0 for an empty cell, and -1 for a wrong control, row or
// column.
int32_t getListViewCell(WindowRef control, int32_t row, int32_t column, char* buffer, int32_t capacity) {
    if (buffer && capacity > 0) buffer[0] = 0;
    ItemRecord* item = findItemOfClass(control, {itemListView});
    if (!item) return -1;
    auto* v = static_cast<QTreeWidget*>(item->control);
    if (row < 0 || row >= v->topLevelItemCount() || column < 0 || column >= v->columnCount()) return -1;
    return copyOut(v->topLevelItem(row)->text(column), buffer, capacity);
}

int32_t getListViewRowCount(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemListView});
    return item ? static_cast<QTreeWidget*>(item->control)->topLevelItemCount() : 0;
}

void clearListView(WindowRef control) {
    // Removes the rows; Qt keeps the header, so the columns and their titles remain.
    if (ItemRecord* item = findItemOfClass(control, {itemListView})) static_cast<QTreeWidget*>(item->control)->clear();
}

void setTrackbarRange(WindowRef control, int32_t minimum, int32_t maximum) {
    if (ItemRecord* item = findItemOfClass(control, {itemTrackbar, itemScrollBar})) {
        ProgramSetting setting;
        // A maximum below the minimum is raised to it, which leaves a range of one value.
        static_cast<QAbstractSlider*>(item->control)->setRange(minimum, std::max(minimum, maximum));
    }
}

void setTrackbarPosition(WindowRef control, int32_t position) {
    if (ItemRecord* item = findItemOfClass(control, {itemTrackbar, itemScrollBar})) {
        ProgramSetting setting;
        // setValue does not emit actionTriggered, the signal the scroll messages hang on, so the
        // dialog hears nothing of a position the program sets.
        static_cast<QAbstractSlider*>(item->control)->setValue(position);
    }
}

int32_t getTrackbarPosition(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemTrackbar, itemScrollBar});
    return item ? static_cast<QAbstractSlider*>(item->control)->value() : 0;
}

void getTrackbarRange(WindowRef control, int32_t* minimum, int32_t* maximum) {
    *minimum = *maximum = 0;
    if (ItemRecord* item = findItemOfClass(control, {itemTrackbar, itemScrollBar})) {
        auto* bar = static_cast<QAbstractSlider*>(item->control);
        *minimum = bar->minimum(), *maximum = bar->maximum();
    }
}

void getScrollBarSteps(WindowRef control, int32_t* line, int32_t* page) {
    *line = *page = 1;
    if (ItemRecord* item = findItemOfClass(control, {itemScrollBar})) {
        auto* bar = static_cast<QAbstractSlider*>(item->control);
        *line = bar->singleStep(), *page = bar->pageStep();
    }
}

void setScrollBarSteps(WindowRef control, int32_t line, int32_t page) {
    if (ItemRecord* item = findItemOfClass(control, {itemScrollBar})) {
        ProgramSetting setting;
        auto* bar = static_cast<QAbstractSlider*>(item->control);
        // Steps of 0 or less become 1, so the arrows and the page areas still move the bar.
        bar->setSingleStep(std::max(1, line));
        bar->setPageStep(std::max(1, page));
    }
}

void setSpinRange(WindowRef control, int32_t minimum, int32_t maximum) {
    if (ItemRecord* item = findItemOfClass(control, {itemSpinControl})) {
        item->spinMinimum = minimum;
        item->spinMaximum = maximum;
        // The position is pulled into the new range: 50 becomes 20 in a range of 10 to 20. The
        // buddy's text is not rewritten; only stepSpin does that.
        item->spinPosition = std::clamp(item->spinPosition, std::min(minimum, maximum), std::max(minimum, maximum));
    }
}

void setSpinPosition(WindowRef control, int32_t position) {
    ItemRecord* item = findItemOfClass(control, {itemSpinControl});
    if (!item) return;
    item->spinPosition =
        std::clamp(position, std::min(item->spinMinimum, item->spinMaximum), std::max(item->spinMinimum, item->spinMaximum));
}

int32_t getSpinPosition(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemSpinControl});
    return item ? item->spinPosition : 0;
}

void setSpinBuddy(WindowRef control, WindowRef buddy) {
    if (ItemRecord* item = findItemOfClass(control, {itemSpinControl})) item->buddy = buddy;
}

WindowRef getSpinBuddy(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemSpinControl});
    return item ? item->buddy : nullptr;
}

void stepSpinControl(WindowRef control, int32_t delta) {
    // Goes the whole way of an arrow click: the dialog may refuse or change the step, and the
    // buddy's text follows.
    if (ItemRecord* item = findItemOfClass(control, {itemSpinControl})) stepSpin(item, delta);
}

// Adds a spin control to a finished dialog beside one of its own fields. The key filters kept in
// the record are what lets an item join this late, so a dialog without them is refused.
WindowRef attachSpinToItem(WindowRef dialog, int16_t number, WindowRef buddy, int32_t width) {
    DialogRecord* d = findDialog(dialog);
    ItemRecord* partner = findItem(buddy);
    if (!d || !d->keyFilters || !partner || partner->dialog != dialog) return nullptr;
    size_t before = d->items.size();
    DialogItemTemplate spin{number, itemSpinControl, "", 0, 0, 0, 0, 0};
    buildItem(d, spin, *static_cast<DialogKeyFilters*>(d->keyFilters));
    // buildItem returns nothing, so an unchanged count is the sign that the window could not be
    // made.
    if (d->items.size() == before) return nullptr;
    ItemRecord* item = d->items.back();
    item->buddy = buddy;
    // The arrows take the right end of the buddy, which gives up that much width.
    QRect place = windowWidget(buddy)->geometry();
    // At most half the field goes to the arrows: a field 30 wide asked for 20 gives up 15.
    width = std::min(width, place.width() / 2);
    setWindowSize(buddy, place.width() - width, place.height());
    moveWindow(item->window, place.x() + place.width() - width, place.y(), width, place.height(), true);
    return item->window;
}

void setProgressRange(WindowRef control, int32_t minimum, int32_t maximum) {
    if (ItemRecord* item = findItemOfClass(control, {itemProgressBar}))
        static_cast<QProgressBar*>(item->control)->setRange(minimum, std::max(minimum, maximum));
}

void setProgressPosition(WindowRef control, int32_t position) {
    if (ItemRecord* item = findItemOfClass(control, {itemProgressBar})) {
        auto* bar = static_cast<QProgressBar*>(item->control);
        // QProgressBar ignores a value outside its range and would stay where it was; clamping
        // moves it to the nearer end.
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    }
}

int32_t getProgressPosition(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemProgressBar});
    return item ? static_cast<QProgressBar*>(item->control)->value() : 0;
}

int32_t addTabItem(WindowRef control, const char* text) {
    ItemRecord* item = findItemOfClass(control, {itemTabControl});
    if (!item) return -1;
    // The first tab becomes current as it is added; without the mark the dialog would hear of a
    // tab change nobody made.
    ProgramSetting setting;
    return static_cast<QTabBar*>(item->control)->addTab(fromProgramText(text));
}

int32_t getTabSelection(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemTabControl});
    return item ? static_cast<QTabBar*>(item->control)->currentIndex() : -1;
}

void setTabSelection(WindowRef control, int32_t index) {
    if (ItemRecord* item = findItemOfClass(control, {itemTabControl})) {
        ProgramSetting setting;
        static_cast<QTabBar*>(item->control)->setCurrentIndex(index);
    }
}

bool getTabItemRect(WindowRef control, int32_t index, PixelRect* rect) {
    ItemRecord* item = findItemOfClass(control, {itemTabControl});
    if (!item || !rect) return false;
    auto* tabs = static_cast<QTabBar*>(item->control);
    if (index < 0 || index >= tabs->count()) return false;
    QRect r = tabs->tabRect(index);
    // tabRect is relative to the bar, and the caller gets pixels of the item's window. Right and
    // bottom are left plus width and top plus height, one past the last pixel.
    QPoint topLeft = tabs->mapTo(windowWidget(control), r.topLeft());
    *rect = PixelRect{topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height()};
    return true;
}

bool readPicturePixel(WindowRef control, int32_t x, int32_t y, uint32_t* color) {
    ItemRecord* item = findItemOfClass(control, {itemPicture, itemPushButton, itemDefaultButton});
    // False without a picture or for a point outside it, and color is then left as it was. For a
    // hit the red lies in the low byte: red 255, green 128 and blue 0 give 0x000080FF.
    if (!item || item->picture.isNull() || !item->picture.valid(x, y)) return false;
    QRgb p = item->picture.pixel(x, y);
    if (color) *color = (uint32_t)qRed(p) | ((uint32_t)qGreen(p) << 8) | ((uint32_t)qBlue(p) << 16);
    return true;
}

// ---------------------------------------------------------------------------
// Qt side

QWidget* dialogItemControl(WindowRef control) {
    ItemRecord* item = findItem(control);
    return item ? item->control : nullptr;
}

void setPictureItemImage(WindowRef control, const QImage* image, const void* source) {
    ItemRecord* item = findItemOfClass(control, {itemPicture, itemPushButton, itemDefaultButton});
    if (!item) return;
    item->pictureSource = image ? source : nullptr;
    // A copy of its own, so the caller may change or free the image after the call. The source is
    // only remembered and has no effect on what is drawn.
    item->picture = image ? image->copy() : QImage();
    if (item->itemClass != itemPicture) {
        // A button with a picture shows it in place of its text.
        auto* button = static_cast<QPushButton*>(item->control);
        // Without an image the icon goes, but the text that a picture displaced does not come
        // back; it has to be set again.
        button->setIcon(image ? QIcon(QPixmap::fromImage(item->picture)) : QIcon());
        if (image) {
            button->setIconSize(item->picture.size());
            button->setText(QString());
        }
        button->repaint();
        return;
    }
    auto* label = static_cast<QLabel*>(item->control);
    if (image) label->setPixmap(QPixmap::fromImage(item->picture));
    else label->clear();
    // Paints at once and does not wait for the event loop, so the new picture shows even while the
    // program is busy.
    label->repaint();
}

const void* getPictureItemSource(WindowRef control) {
    ItemRecord* item = findItemOfClass(control, {itemPicture, itemPushButton, itemDefaultButton});
    return item ? item->pictureSource : nullptr;
}

void setDialogTabCycle(WindowRef dialog, const int16_t* items, int32_t count) {
    DialogRecord* d = findDialog(dialog);
    if (!d) return;
    // The numbers are copied, so the caller's array need not last. A count of 0 or less empties
    // the cycle and gives Tab back its usual order.
    d->tabCycle.assign(items, items + (count > 0 ? count : 0));
}

int32_t getListViewCurrentRow(WindowRef control) {
    ItemRecord* item = findItem(control);
    auto* v = item ? qobject_cast<QTreeWidget*>(item->control) : nullptr;
    if (!v || !v->currentItem()) return -1;
    return v->indexOfTopLevelItem(v->currentItem());
}

// Serves list views and list boxes alike and answers in pixels of the item's window. False for a
// row that does not exist or has no visible rectangle, as well as for other controls.
bool getListViewRowRect(WindowRef control, int32_t row, PixelRect* rect) {
    ItemRecord* item = findItem(control);
    auto* v = item ? qobject_cast<QTreeWidget*>(item->control) : nullptr;
    auto* l = item ? qobject_cast<QListWidget*>(item->control) : nullptr;
    QWidget* surface = windowWidget(control);
    if ((!v && !l) || !surface || row < 0 || row >= (v ? v->topLevelItemCount() : l->count())) return false;
    QRect r = v ? v->visualItemRect(v->topLevelItem(row)) : l->visualItemRect(l->item(row));
    if (r.isEmpty()) return false;
    QWidget* viewport = v ? v->viewport() : l->viewport();
    // Row rectangles are relative to the viewport, which lies inside the frame and below any
    // header. Going through screen coordinates takes those offsets in without measuring them.
    QPoint topLeft = surface->mapFromGlobal(viewport->mapToGlobal(r.topLeft()));
    *rect = {topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height()};
    return true;
}

bool isListViewCellEditorOpen(WindowRef control) {
    ItemRecord* item = findItem(control);
    auto* v = item ? qobject_cast<QTreeWidget*>(item->control) : nullptr;
    if (!v) return false;
    // A closed editor is hidden at once and deleted later.
    QWidget* focus = QApplication::focusWidget();
    // Qt makes the editor of a cell as a line edit under the viewport. It counts only while it
    // also has the focus.
    for (QLineEdit* editor : v->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible() && editor == focus) return true;
    return false;
}

void focusDialogItem(WindowRef dialog, int16_t item) {
    ItemRecord* record = findItem(getDialogItem(dialog, item));
    if (record && record->control) record->control->setFocus(Qt::OtherFocusReason);
}

// Answers for controls in this dialog's own list; the fields of a page belong to the page's
// record. 0 means that none of them has the focus.
int16_t getFocusedDialogItem(WindowRef dialog) {
    DialogRecord* d = findDialog(dialog);
    if (!d) return 0;
    for (ItemRecord* item : d->items)
        if (item->control && item->control->hasFocus()) return item->number;
    return 0;
}
