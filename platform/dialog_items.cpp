// The dialog-item operations over the dialogs built from templates: buttons,
// texts, integer and real fields, localized texts, enabling and showing,
// item bitmaps, item rectangles and the polled click on items 1 and 2.
#include "platform/dialog_items.h"
#include "platform/dialog_bridge.h"
#include "platform/dialog_item_colours.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_surface.h"
#include "platform/keys_and_time.h"
#include "platform/qt_bridge.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>


namespace {

// While this is null, showBitmap and setStaticBitmapTinted use drawingLayerBitmapImage.
BitmapImageResolver bitmapResolver = nullptr;

// Sets messageSuppressionFlag for the length of one window-system call. The
// flag is a plain byte: the end of an inner use clears it.
struct Quietly {
    Quietly() { messageSuppressionFlag = 1; }
    ~Quietly() { messageSuppressionFlag = 0; }
};

// Item numbers are cut to 16 bits here, so the operations below that take a wider number look up
// the same item as one given the short number.
WindowRef item(WindowRef dialog, int32_t number) { return getDialogItem(dialog, (int16_t)number); }

// Gives the bitmap the dialog's face where it is white and keeps it black where
// it is black, in place, as a logical AND of every pixel with the face colour.
void tintToDialogFace(QImage* image, WindowRef dialog) {
    QColor face = windowBackgroundColor(dialog);
    // The loop below works on 32-bit pixels, so other formats are converted first. The converted
    // image replaces the one passed in, which belongs to the bitmap object.
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32)
        *image = image->convertToFormat(QImage::Format_ARGB32);
    // The alpha of 255 leaves each pixel's own alpha as it was. With a face of 240 (0xF0), white
    // 0xFF becomes 0xF0 and black stays 0. ANDing again with the same face changes nothing more,
    // so a refresh may repeat it.
    QRgb mask = qRgba(face.red(), face.green(), face.blue(), 255);
    for (int y = 0; y < image->height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < image->width(); ++x) line[x] &= mask;
    }
}

// Gives null for an object of another kind, and the callers then show nothing. The object itself
// must not be null; both callers check that first.
QImage* drawingLayerBitmapImage(const void* bitmap) {
    auto* object = static_cast<GdiObject*>(const_cast<void*>(bitmap));
    return object->kind == GdiObject::bitmap ? &object->image : nullptr;
}

// The common path of the item bitmap setters. The tint changes the bitmap's own pixels, not a
// copy, so it has to come before the picture item takes its copy. The bitmap is passed along as
// the source, which is how getDialogItemBitmap and refreshDialogItemBitmap find it again.
void showBitmap(WindowRef dialog, int32_t number, GdiRef bitmap, bool tinted) {
    if (!bitmap) return;
    WindowRef control = item(dialog, number);
    QImage* image = (bitmapResolver ? bitmapResolver : drawingLayerBitmapImage)(bitmap);
    if (!control || !image) return;
    if (tinted) tintToDialogFace(image, dialog);
    setPictureItemImage(control, image, bitmap);
}

void setTextQuietly(WindowRef dialog, int32_t number, const char* text) {
    Quietly quietly;
    setItemWindowText(item(dialog, number), text);
}

}  // namespace

void setBitmapImageResolver(BitmapImageResolver resolver) { bitmapResolver = resolver; }

// ---------------------------------------------------------------------------
// Buttons

void checkRadioButton(WindowRef dialog, int32_t firstItem, int32_t lastItem, int32_t itemToCheck) {
    Quietly quietly;
    int16_t first = (int16_t)firstItem, last = (int16_t)lastItem, chosen = (int16_t)itemToCheck;
    // The counter is wider than the 16-bit bounds, so a last item of 32767 still ends the loop.
    // Items in the range that are missing or are not radio buttons are passed over. For items 10
    // to 13 with 12 chosen, 10, 11 and 13 are cleared and 12 is set; a choice outside the range
    // clears them all.
    for (int32_t n = first; n <= last; ++n) {
        WindowRef control = item(dialog, n);
        if (control && getDialogItemClass(control) == itemRadioButton) setButtonCheckState(control, n == chosen ? 1 : 0);
    }
}

void setCheckBox(WindowRef dialog, int32_t number, bool on) {
    Quietly quietly;
    setButtonCheckState(item(dialog, number), on ? 1 : 0);
}

// Passes the state through unchanged, where setCheckBox allows only 0 and 1.
void setButtonState(WindowRef dialog, int32_t number, int16_t state) {
    Quietly quietly;
    setButtonCheckState(item(dialog, number), state);
}

bool isCheckBoxChecked(WindowRef dialog, int32_t number) {
    Quietly quietly;
    // Any state other than 0 counts as checked.
    return getButtonCheckState(item(dialog, number)) != 0;
}

// ---------------------------------------------------------------------------
// Texts and values

bool getDialogItemText(WindowRef dialog, int32_t number, char* buffer) {
    // The buffer must have room for dialogTextCapacity characters, as no size is passed in. An
    // empty text gives false, just as a failed read does.
    return getItemWindowText(item(dialog, number), buffer, dialogTextCapacity) > 0;
}

// Also sorts the field by its new text. "abc" is no number and marks the field as none; "2.5"
// reads as a real but not as an integer and marks it real; "12" reads as both and leaves the mark
// as it was. An empty or null text leaves the mark alone too.
void setDialogItemText(WindowRef dialog, int32_t number, const char* text) {
    setTextQuietly(dialog, number, text);
    double value;
    int32_t whole;
    if (!text || !text[0]) return;
    if (!parseRealField(text, &value)) markNumberField(item(dialog, number), NumberFieldKind::none);
    else if (!parseIntField(text, &whole)) markNumberField(item(dialog, number), NumberFieldKind::real);
}
// Sets the text only; the number mark of the field stays as it is, unlike with setDialogItemText.
void setControlText(WindowRef dialog, int32_t number, const char* text) { setTextQuietly(dialog, number, text); }
void clearDialogItemText(WindowRef dialog, int32_t number) { setTextQuietly(dialog, number, ""); }

const char* chooseLocalizedText(const char* english, const char* second, const char* chinese, const char* japanese) {
    const char* chosen;
    // The languages are numbered differently from the parameter order: 2 takes the last parameter
    // and 3 the one before it.
    switch (interfaceLanguage) {
    case 0: chosen = english; break;
    case 1: chosen = second; break;
    case 2: chosen = japanese; break;
    case 3: chosen = chinese; break;
    default: return nullptr;
    }
    // A missing translation falls back to the English text, so null comes back only when that is
    // null too or the language is out of range.
    return chosen ? chosen : english;
}

bool setDialogItemTextLocalized(WindowRef dialog, int32_t number, const char* english, const char* second,
                                const char* chinese, const char* japanese) {
    const char* text = chooseLocalizedText(english, second, chinese, japanese);
    // The language is tested rather than the text, because a null text can also mean that no
    // English text was given. Out of range, the item keeps its text.
    if (interfaceLanguage < 0 || interfaceLanguage > 3) return false;
    setDialogItemText(dialog, number, text);
    return true;
}

bool setControlTextLocalized(WindowRef dialog, int32_t number, const char* english, const char* second,
                             const char* chinese, const char* japanese) {
    const char* text = chooseLocalizedText(english, second, chinese, japanese);
    if (interfaceLanguage < 0 || interfaceLanguage > 3) return false;
    setControlText(dialog, number, text);
    return true;
}

namespace {

bool isFieldSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Only blanks may follow the number: "4abc" is no number, not 4.
bool onlyBlanksFrom(const char* p) {
    while (isFieldSpace(*p)) ++p;
    return *p == 0;
}

}  // namespace

// Accepts blanks, one optional sign, digits and blanks again, such as " -12 ". The value is
// written only on success, so a caller's default survives a bad text.
bool parseIntField(const char* text, int32_t* value) {
    if (!text) return false;
    const char* p = text;
    while (isFieldSpace(*p)) ++p;
    bool negative = *p == '-';
    if (negative || *p == '+') ++p;
    int64_t n = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        n = n * 10 + (*p - '0');
        // One more than INT32_MAX is let through because the sign is applied later: "-2147483648"
        // is valid, while "2147483648" is refused by the range test below. Stopping here also
        // keeps n far from overflowing, however many digits follow.
        if (n > (int64_t)INT32_MAX + 1) return false;
    }
    // The digits are counted because n is 0 both for "0" and for a text without digits, such as
    // "-".
    if (digits == 0 || !onlyBlanksFrom(p)) return false;
    if (negative) n = -n;
    if (n > INT32_MAX || n < INT32_MIN) return false;
    *value = (int32_t)n;
    return true;
}

bool parseRealField(const char* text, double* value) {
    if (!text || !*text) return false;
    const char* p = text;
    while (isFieldSpace(*p)) ++p;
    // from_chars takes no leading plus, so it is skipped here, but only before a digit or a point.
    // "+5" and "+.5" are read, while "+-5" stays refused.
    if (*p == '+' && (p[1] == '.' || (p[1] >= '0' && p[1] <= '9'))) ++p;
    double v = 0;
    // Locale-independent: the decimal point is always '.'. Letters, or text after the
    // number, make no number: read as 0 or as their leading digits they picked wrong points.
    auto read = std::from_chars(p, p + strlen(p), v, std::chars_format::general);
    if (read.ec == std::errc::invalid_argument || !onlyBlanksFrom(read.ptr)) return false;
    if (read.ec == std::errc::result_out_of_range) {
        // Too large reads as an infinity and is refused; too small reads as 0, as the
        // standard conversion gives.
        const char* exponent = read.ptr;
        while (exponent > p && exponent[-1] >= '0' && exponent[-1] <= '9') --exponent;
        // from_chars reports too large and too small alike, so the sign of the exponent tells them
        // apart. In "1e-400" the scan back over 400 stops after "e-", and the value becomes 0; in
        // "1e400" it stops after "e", and the text is refused.
        bool tiny = exponent - p >= 2 && exponent[-1] == '-' && (exponent[-2] == 'e' || exponent[-2] == 'E');
        if (!tiny) return false;
        v = 0;
    }
    // Both bounds are themselves excluded. from_chars also reads "inf" and "nan"; the test is
    // written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(v > realFieldLowerBound && v < realFieldUpperBound)) return false;
    *value = v;
    return true;
}

// Accepts a text that is a number or could still become one, so that typing is not stopped
// halfway: "", "-", ".", "1e" and "1e-" all pass. "e5" fails for want of digits before the
// exponent, "1.2.3" for its second point, and "12 " because blanks are allowed only in front. The
// size of the number is not looked at.
bool isNumberBeingTyped(const char* text) {
    if (!text) return false;
    const char* p = text;
    while (isFieldSpace(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false, point = false;
    for (; (*p >= '0' && *p <= '9') || (*p == '.' && !point); ++p) {
        if (*p == '.') point = true;
        else digits = true;
    }
    if (*p == 0) return true;
    if (!digits || (*p != 'e' && *p != 'E')) return false;
    ++p;
    if (*p == '+' || *p == '-') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    return *p == 0;
}

namespace {

// "%g" in the C locale whatever the process locale is.
char* formatSixDigits(double value, char* buffer) {
    // Writes up to 31 characters and then the terminator, so the buffer needs 32 bytes. Returns
    // the end of the text, which formatReal uses to read it back.
    auto r = std::to_chars(buffer, buffer + 31, value, std::chars_format::general, 6);
    *r.ptr = 0;
    return r.ptr;
}

// Up to this many digits a value is shown whole: what a user types.
constexpr int wholeShownDigits = 10;

// Counts the digits from the first to the last non-zero one, without the exponent. Zeros are held
// back until another digit follows, so trailing ones do not count: "1002" has 4 and "0.0012300"
// has 3.
int significantDigits(const char* text) {
    int digits = 0, zeros = 0;
    bool started = false;
    for (const char* p = text; *p && *p != 'e' && *p != 'E'; ++p) {
        if (*p < '0' || *p > '9') continue;
        if (*p == '0' && !started) continue;
        started = true;
        if (*p == '0') ++zeros;
        else digits += zeros + 1, zeros = 0;
    }
    return digits;
}

// True when the text reads back as the value; false when it was shortened to six digits.
bool formatReal(double value, char* buffer) {
    // The marker for no value is shown as an empty field and counts as exact, so setDialogItemReal
    // does not treat it as shortened.
    if (value == noValueMarker) {
        buffer[0] = 0;
        return true;
    }
    char* end = formatSixDigits(value, buffer);
    double back = 0;
    auto read = std::from_chars(buffer, end, back, std::chars_format::general);
    // Six digits are enough when they read back as the same double: 0.1 gives "0.1" and ends here.
    if (read.ec == std::errc() && back == value) return true;
    char exact[32];
    auto whole = std::to_chars(exact, exact + 31, value, std::chars_format::general);
    *whole.ptr = 0;
    // The shortest exact form replaces the six digits only when it is short itself. 123456.78
    // would show as "123457", but its 8 digits fit and it is shown whole. A third needs more than
    // 10 digits, so "0.333333" stays in the buffer and the answer is false.
    if (whole.ec != std::errc() || significantDigits(exact) > wholeShownDigits) return false;
    std::memcpy(buffer, exact, (size_t)(whole.ptr - exact) + 1);
    return true;
}

}  // namespace

// The buffer needs 32 bytes. Whether the value was shortened is not passed on here;
// setDialogItemReal calls formatReal directly to learn it.
void formatRealField(double value, char* buffer) { formatReal(value, buffer); }

void formatRealFieldDecimals(double value, int16_t decimals, char* buffer) {
    if (value == noValueMarker) {
        buffer[0] = 0;
        return;
    }
    double v = value;
    for (int i = 0; i < decimals; ++i) v *= 10;
    // Digits past the wanted decimals are cut toward zero, not rounded: 2.789 with 2 decimals
    // becomes 278.9, then 278, then 2.78, and -2.789 gives -2.78. The six-digit format still
    // applies afterwards, so 1234.5678 with 4 decimals shows as 1234.57.
    v = std::trunc(v);
    for (int i = 0; i < decimals; ++i) v /= 10;
    // The cut value is shown as cut, not with the last bits the divisions leave.
    formatSixDigits(v, buffer);
}

bool getDialogItemInt(WindowRef dialog, int32_t number, int32_t* value) {
    Quietly quietly;
    char text[dialogTextCapacity];
    // Reading the field as an integer is also what marks it as a whole-number field, even when its
    // text turns out not to be one.
    markNumberField(item(dialog, number), NumberFieldKind::whole);
    getItemWindowText(item(dialog, number), text, sizeof text);
    return parseIntField(text, value);
}

void setDialogItemInt(WindowRef dialog, int32_t number, int32_t value) {
    // Room for the longest value, "-2147483648", which takes 11 characters and the terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", (int)value);
    setTextQuietly(dialog, number, text);
    markNumberField(item(dialog, number), NumberFieldKind::whole);
}

bool getDialogItemReal(WindowRef dialog, int32_t number, double* value) {
    Quietly quietly;
    char text[dialogTextCapacity];
    markNumberField(item(dialog, number), NumberFieldKind::real);
    getItemWindowText(item(dialog, number), text, sizeof text);
    // The value remembered by setDialogItemReal is asked for before the text is parsed. A third is
    // shown as "0.333333", and parsing that alone would lose the remaining digits each time a
    // dialog is read back.
    if (shortenedValueOf(item(dialog, number), text, value)) return true;
    return parseRealField(text, value);
}

void setDialogItemReal(WindowRef dialog, int32_t number, double value) {
    char text[32];
    bool whole = formatReal(value, text);
    setTextQuietly(dialog, number, text);
    markNumberField(item(dialog, number), NumberFieldKind::real);
    // Runs on every set, also when nothing was shortened. In that case the shown text is not
    // handed over, since parsing it gives the exact value anyway.
    rememberShortenedValue(item(dialog, number), whole ? "" : text, value);
}

// The cut value is what the field stands for here: the full value is not handed over to be
// remembered, as setDialogItemReal does.
void setDialogItemRealDecimals(WindowRef dialog, int32_t number, double value, int16_t decimals) {
    char text[32];
    formatRealFieldDecimals(value, decimals, text);
    setTextQuietly(dialog, number, text);
    markNumberField(item(dialog, number), NumberFieldKind::real);
}

void selectComboItem(WindowRef comboBox, int16_t position) {
    Quietly quietly;
    // Positions count from 1 and the control's selection from 0: position 3 selects entry 2, and 0
    // or less gives -1.
    setControlSelection(comboBox, position > 0 ? position - 1 : -1);
}

// ---------------------------------------------------------------------------
// Enabling, showing and the default button

void disableDialogItem(WindowRef dialog, int32_t number) {
    Quietly quietly;
    enableWindow(item(dialog, number), false);
}

void disableDialogControl(WindowRef dialog, int32_t number) { disableDialogItem(dialog, number); }

void enableDialogItem(WindowRef dialog, int32_t number) {
    Quietly quietly;
    enableWindow(item(dialog, number), true);
}

void enableDialogControl(WindowRef dialog, int32_t number) { enableDialogItem(dialog, number); }

void showDialogItem(WindowRef dialog, int32_t number) { showWindow(item(dialog, number), showNormal); }
void hideDialogItem(WindowRef dialog, int32_t number) { showWindow(item(dialog, number), showHide); }

void disableDefaultButton(WindowRef dialog) {
    enableWindow(item(dialog, 1), false);
    // When no window has the focus after the button is disabled, the dialog takes it, so that key
    // presses still have a window to go to. A focus held elsewhere is left alone.
    if (!getFocusWindow()) setFocusWindow(dialog);
}

void enableDefaultButton(WindowRef dialog) { enableWindow(item(dialog, 1), true); }

void setDialogItemTextRed(WindowRef dialog, int32_t number, bool red) {
    QWidget* control = dialogItemControl(item(dialog, number));
    if (!control) return;
    // Starting from the parent's palette makes switching back simple: without red, the control
    // gets the parent's colours again. Colours set on the control itself before are replaced in
    // both cases.
    QPalette palette = control->parentWidget() ? control->parentWidget()->palette() : QPalette();
    if (red) {
        palette.setColor(QPalette::Text, Qt::red);
        // Qt draws the text of edits with the Text role and that of labels with WindowText, so
        // both are set and either kind of item turns red. isDialogItemTextRed needs to look at
        // Text only.
        palette.setColor(QPalette::WindowText, Qt::red);
    }
    control->setPalette(palette);
    control->update();
}

bool isDialogItemTextRed(WindowRef dialog, int32_t number) {
    QWidget* control = dialogItemControl(item(dialog, number));
    return control && control->palette().color(QPalette::Text) == QColor(Qt::red);
}

// ---------------------------------------------------------------------------
// Item bitmaps

void setDialogItemBitmap(WindowRef dialog, int32_t number, GdiRef bitmap) { showBitmap(dialog, number, bitmap, true); }

// Shows the item's current bitmap again after its pixels were changed, since the picture item
// holds a copy. Only the pointer is remembered, so the bitmap must still exist at this point. An
// item without a source is left unchanged.
void refreshDialogItemBitmap(WindowRef dialog, int32_t number) {
    showBitmap(dialog, number, (GdiRef)getPictureItemSource(item(dialog, number)), true);
}

// Shows the bitmap in its own colours and leaves its pixels unchanged.
void setStaticItemBitmap(WindowRef dialog, int32_t number, GdiRef bitmap) { showBitmap(dialog, number, bitmap, false); }

BrushRef buttonFaceBrush = nullptr;

BrushRef createButtonFaceBrush() {
    // Created on first use and shared by every later tint, so a caller must not delete the brush
    // it gets.
    if (!buttonFaceBrush) buttonFaceBrush = createSolidBrush(rgbColor(240, 240, 240));
    return buttonFaceBrush;
}

// Each pixel ANDed with the button face through a memory context made like the
// reference window's (any window will do, or none): one context, no copy of the bitmap.
static void tintWithButtonFace(WindowRef reference, BitmapRef bitmap) {
    DcRef windowDc = reference ? getWindowDc(reference) : nullptr;
    DcRef memory = createCompatibleDc(windowDc);
    // The window's context is needed only as a model for the memory context and can go back as
    // soon as that exists.
    if (windowDc) releaseDc(windowDc);
    BrushRef oldBrush = selectBrushInto(memory, createButtonFaceBrush());
    BitmapRef oldBitmap = selectBitmap(memory, bitmap);
    patBlt(memory, 0, 0, getBitmapWidth(bitmap), getBitmapHeight(bitmap), ropPatternAnd);
    // The old objects go back in before the context is deleted: the bitmap belongs to the caller
    // and the brush is used again, so neither may stay selected.
    selectBitmap(memory, oldBitmap);
    selectBrushInto(memory, oldBrush);
    deleteDc(memory);
}

void setStaticBitmapTinted(WindowRef control, BitmapRef bitmap) {
    if (!control || !bitmap) return;
    // Tints the bitmap itself before its image is fetched, so the picture's copy shows the result.
    // The fixed button face is used here, not the dialog's own background colour as in
    // setDialogItemBitmap. The tint stays in the bitmap even when no image is found for it.
    tintWithButtonFace(control, bitmap);
    QImage* image = (bitmapResolver ? bitmapResolver : drawingLayerBitmapImage)(bitmap);
    if (!image) return;
    setPictureItemImage(control, image, bitmap);
    invalidateWindow(control, true);
    // Paints at once instead of waiting for the next paint message.
    updateWindow(control);
}

void maskBitmapWithBrush(BitmapRef* record) {
    // Takes the address of the bitmap reference but changes only the pixels; the reference stays
    // the same. Null at either level does nothing. No window is needed, as the memory context is
    // then made without a model.
    if (record && *record) tintWithButtonFace(nullptr, *record);
}

GdiRef getDialogItemBitmap(WindowRef dialog, int32_t number) {
    // This is the very object given when the bitmap was set, not a copy, so the caller must not
    // treat it as a new one to delete. Null when the item shows no bitmap.
    return (GdiRef)getPictureItemSource(item(dialog, number));
}

// ---------------------------------------------------------------------------
// Item rectangles

void getDialogItemScreenRect(WindowRef dialog, int32_t number, PixelRect* rect) {
    Quietly quietly;
    getWindowRect(item(dialog, number), rect);
}

PixelRect getDialogItemClientRect(WindowRef dialog, int32_t number, PixelRect* rect) {
    Quietly quietly;
    PixelRect r, client;
    getWindowRect(item(dialog, number), &r);
    getClientRectOnScreen(dialog, &client);
    // Both rectangles are in screen coordinates, so subtracting the client area's corner gives
    // dialog coordinates. An item at 130, 250 in a client area starting at 100, 200 comes out at
    // 30, 50.
    r = PixelRect{r.left - client.left, r.top - client.top, r.right - client.left, r.bottom - client.top};
    // The rectangle is returned as well, so callers such as offsetDialogItem may pass null.
    if (rect) *rect = r;
    return r;
}

void resizeDialogItem(WindowRef dialog, int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Quietly quietly;
    // Only the differences count: left 10 and right 90 give a width of 80, wherever the item
    // stands. The position itself is not applied.
    setWindowSize(item(dialog, number), (int16_t)(right - left), (int16_t)(bottom - top));
}

void offsetDialogItem(WindowRef dialog, int32_t number, int16_t dx, int16_t dy) {
    WindowRef control = item(dialog, number);
    // Checked before the rectangle is asked for, since a missing item has no position to move
    // from.
    if (!control) return;
    PixelRect r = getDialogItemClientRect(dialog, number, nullptr);
    setWindowPosition(control, r.left + dx, r.top + dy);
    invalidateWindow(control, true);
}

// ---------------------------------------------------------------------------
// Clicks on items 1 and 2

int32_t pollDialogButtonClick(WindowRef dialog) {
    // Handles at most one waiting message per call and returns -1 at once while no mouse button is
    // down, so a long task can call it repeatedly. Once a button is down, it stays here until the
    // release.
    if (!dialog) return -1;
    MessageRecord record;
    bool retrieved = false;
    if (peekMessage(&record, true)) {
        retrieved = true;
        translateMessage(&record);
        dispatchMessage(&record);
    }
    if (!isMouseButtonDown()) return -1;
    while (isMouseButtonDown()) {
        // Messages that arrive during the press are removed without being dispatched, so the
        // windows do not act on them as well. The last one also supplies the position used below.
        if (peekMessage(&record, true)) retrieved = true;
    }
    // The message dispatched above may have closed the dialog, so it is checked again before its
    // items are looked up.
    if (!isWindow(dialog)) return -1;
    // The position stored with the last message is nearer to the click than the cursor, which may
    // have moved on since. The cursor serves only when no message came at all.
    PixelPoint point = retrieved ? record.point : getCursorScreenPosition();
    PixelRect client;
    getClientRectOnScreen(dialog, &client);
    WindowRef under = findDialogItemAt(dialog, point.x - client.left, point.y - client.top);
    // The null test matters: over no item, the lookup's null would otherwise equal that of a
    // dialog lacking item 1.
    if (under && under == getDialogItem(dialog, 1)) return 1;
    if (under && under == getDialogItem(dialog, 2)) return 2;
    return -1;
}

// Reports no click whatever the window, and leaves waiting messages in the queue.
int32_t pollProgressPanelClick(WindowRef) { return -1; }
