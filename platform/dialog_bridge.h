// Qt-side access to the items of the dialogs, for the other Qt files of
// platform/. Never included outside platform/.
#pragma once

#include "platform/dialog_templates.h"

class QImage;
class QWidget;

// The Qt control inside an item window; null for a canvas or no item.
QWidget* dialogItemControl(WindowRef control);
// Shows a copy of the image in a picture item, or on a push button in place of its
// text, and remembers the object it came from; a null image clears the picture.
void setPictureItemImage(WindowRef control, const QImage* image, const void* source);
// The object whose image the picture shows; null when none.
const void* getPictureItemSource(WindowRef control);

// The pixels of a bitmap object. Without a resolver installed the bitmaps are
// those of the drawing layer (createCompatibleBitmap).
typedef QImage* (*BitmapImageResolver)(const void* bitmap);
void setBitmapImageResolver(BitmapImageResolver resolver);
