// The dialog-item operations: every dialog, panel and tool window reads and sets
// its controls through these, by dialog and item number, with the program's
// conventions for real values, localized texts and message suppression.
#pragma once

#include <cstdint>

#include "platform/drawing_primitives.h"
#include "platform/window_system.h"

// 0 English, 1 the second language, 2 Japanese, 3 Chinese.
#include "platform/interface_language.h"

// A real field showing this value shows the empty text.
constexpr double noValueMarker = 1e99;
// Reals read from a field are accepted strictly between these bounds.
constexpr double realFieldLowerBound = -1e29;
constexpr double realFieldUpperBound = 1e29;
// Texts are read into buffers of this size (254 characters and the terminator).
constexpr int32_t dialogTextCapacity = 255;

// Buttons.
void checkRadioButton(WindowRef dialog, int32_t firstItem, int32_t lastItem, int32_t itemToCheck);
void setCheckBox(WindowRef dialog, int32_t item, bool on);
void setButtonState(WindowRef dialog, int32_t item, int16_t state);   // 0 unchecked, 1 checked, 2 indeterminate
bool isCheckBoxChecked(WindowRef dialog, int32_t item);               // indeterminate counts as checked

// Texts and values. The buffer of getDialogItemText holds dialogTextCapacity bytes.
bool getDialogItemText(WindowRef dialog, int32_t item, char* buffer);
void setDialogItemText(WindowRef dialog, int32_t item, const char* text);
void setControlText(WindowRef dialog, int32_t item, const char* text);
void clearDialogItemText(WindowRef dialog, int32_t item);
// Texts in the order English, second language, Chinese, Japanese; any but the
// English may be null and then the English is taken. False for a language
// code outside 0 to 3 (nothing is set).
bool setDialogItemTextLocalized(WindowRef dialog, int32_t item, const char* english, const char* second,
                                const char* chinese, const char* japanese);
bool setControlTextLocalized(WindowRef dialog, int32_t item, const char* english, const char* second,
                             const char* chinese, const char* japanese);
// The text chosen by interfaceLanguage; null for a language code outside 0 to 3.
const char* chooseLocalizedText(const char* english, const char* second, const char* chinese, const char* japanese);
bool getDialogItemInt(WindowRef dialog, int32_t item, int32_t* value);
void setDialogItemInt(WindowRef dialog, int32_t item, int32_t value);
bool getDialogItemReal(WindowRef dialog, int32_t item, double* value);
void setDialogItemReal(WindowRef dialog, int32_t item, double value);
void setDialogItemRealDecimals(WindowRef dialog, int32_t item, double value, int16_t decimals);
// Position 1-based; 0 clears the selection.
void selectComboItem(WindowRef comboBox, int16_t position);

// The text conventions alone, for fields that are not dialog items.
// "%g" form of a real in the C locale, empty for noValueMarker; the buffer holds 32 bytes.
// A value the six digits would change is written whole when ten digits or fewer hold it (what
// a user types); a real field shown shortened keeps the value behind its text for the reads.
void formatRealField(double value, char* buffer);
// The value cut toward zero to n decimals, in the six-digit "%g" form.
void formatRealFieldDecimals(double value, int16_t decimals, char* buffer);
// Reads a real as the fields do; false for an empty text, letters, text after the number
// or a value outside the accepted range.
bool parseRealField(const char* text, double* value);
// Reads a signed decimal integer as the fields do; false without digits, with text after
// them or beyond 32 bits.
bool parseIntField(const char* text, int32_t* value);
// True while more typing may still make the text a number ("", "-", "2.", "1e-").
bool isNumberBeingTyped(const char* text);

// Enabling, showing and the default button.
void disableDialogItem(WindowRef dialog, int32_t item);
void disableDialogControl(WindowRef dialog, int32_t item);
void enableDialogItem(WindowRef dialog, int32_t item);
void enableDialogControl(WindowRef dialog, int32_t item);
void showDialogItem(WindowRef dialog, int32_t item);
void hideDialogItem(WindowRef dialog, int32_t item);
void disableDefaultButton(WindowRef dialog);
void enableDefaultButton(WindowRef dialog);

// Item bitmaps: picture items, and push buttons that show a picture in place of
// their text. A bitmap is a drawing object of the drawing layer.
void setDialogItemBitmap(WindowRef dialog, int32_t item, GdiRef bitmap);      // tinted to the button face
void refreshDialogItemBitmap(WindowRef dialog, int32_t item);
void setStaticItemBitmap(WindowRef dialog, int32_t item, GdiRef bitmap);      // untinted
// The bitmap a picture item shows; null when none.
GdiRef getDialogItemBitmap(WindowRef dialog, int32_t item);

// The brush of the bar and button face, made once: the white of the pictures shown on
// tool windows and the bar takes its colour.
extern BrushRef buttonFaceBrush;
BrushRef createButtonFaceBrush();
// Tints the bitmap in place (white takes the button face, black stays), shows it in
// the picture control and repaints the control at once.
void setStaticBitmapTinted(WindowRef control, BitmapRef bitmap);
// Tints in place the bitmap that the record's first field holds; nothing without one.
void maskBitmapWithBrush(BitmapRef* record);

// Item rectangles in pixels.
void getDialogItemScreenRect(WindowRef dialog, int32_t item, PixelRect* rect);
PixelRect getDialogItemClientRect(WindowRef dialog, int32_t item, PixelRect* rect);
void resizeDialogItem(WindowRef dialog, int32_t item, int32_t left, int32_t top, int32_t right, int32_t bottom);
void offsetDialogItem(WindowRef dialog, int32_t item, int16_t dx, int16_t dy);

// 1 or 2 when a mouse press over item 1 or 2 was just made, else -1.
int32_t pollDialogButtonClick(WindowRef dialog);
// The progress panel takes no clicks: always -1.
int32_t pollProgressPanelClick(WindowRef panel);
