// Pictures of the view in and out: the image and BMP files, the clipboard and F12.
#include "shell/view_images.h"

#include "model/model_file_commands.h"
#include "platform/clipboard_text.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/file_references.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/rubber_bands.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/file_types.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int16_t viewImageFileType = 4;
constexpr int16_t firstPlacementItem = 3, lastPlacementItem = 6;
constexpr const char* imageFilter = "Bipmap image files {*.BMP}\0*.BMP\0Quadrivel image files {*.img}\0*.img\0";

struct ViewImageState {
    int16_t placement = placeInNewWindow;   // kept until changed
    int16_t quickSaveCounter = 0;           // F12 pictures of the run
    WindowRef imageWindow = nullptr;
    OffscreenImage imageWindowPicture = {};
    uint8_t captureRegionArmed = 0;         // "On Selected Part": the next press drags the part
    MenuRef greyedPostMenu = nullptr;       // the menu whose "Open Image..." waits for the window to close
};
ViewImageState viewImages;

const DialogItemTemplate placementItems[] = {
    {firstPlacementItem, itemRadioButton, "New window", 10, 8, 90, 12, itemStyleGroup},
    {4, itemRadioButton, "Replace", 10, 22, 90, 12, 0},
    {5, itemRadioButton, "Overlay", 10, 36, 90, 12, 0},
    {lastPlacementItem, itemRadioButton, "Overlay Reverse", 10, 50, 90, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 110, 8, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 110, 28, 50, 14, 0},
};
const DialogTemplate placementTemplates[] = {
    {imagePlacementDialog, "Image Placement Option", 170, 70, placementItems,
     (int32_t)(sizeof placementItems / sizeof placementItems[0]), nullptr},
};
DialogTemplateTable placementTemplateTable(placementTemplates, 1);

intptr_t imagePlacementProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        checkRadioButton(dialog, firstPlacementItem, lastPlacementItem, firstPlacementItem + viewImages.placement - 1);
        return 1;
    }
    if (message != msgCommand) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    if (item == itemOk || item == itemCancel) {
        endDialog(dialog, item == itemOk ? 1 : -1);
        return 1;
    }
    if (item >= firstPlacementItem && item <= lastPlacementItem) {
        viewImages.placement = (int16_t)(item - firstPlacementItem + 1);
        checkRadioButton(dialog, firstPlacementItem, lastPlacementItem, item);
        return 1;
    }
    return 0;
}

bool isBackgroundPixel(uint32_t rgb) { return (rgb & 0xffffffu) == (isLightBackground() ? 0xffffffu : 0u); }

// The picture's pixels written into an image's bitmap (both RGB32, B G R 255 per pixel).
void writePictureInto(BitmapRef bitmap, const PicturePixels& picture, int16_t placement) {
    const int32_t width = getBitmapWidth(bitmap), height = getBitmapHeight(bitmap);
    const int32_t rowBytes = getBitmapRowBytes(bitmap);
    uint8_t* bits = copyBitmapBits(bitmap);
    if (!bits) return;
    for (int32_t y = 0; y < height && y < picture.height; ++y)
        for (int32_t x = 0; x < width && x < picture.width; ++x) {
            const uint32_t rgb = picture.pixels[(size_t)y * picture.width + x];
            const bool overlay = placement == placeOverlay || placement == placeOverlayReverse;
            if (overlay && isBackgroundPixel(rgb)) continue;
            const uint32_t put = placement == placeOverlayReverse ? (isLightBackground() ? 0xffffffu : 0u) : rgb;
            uint8_t* p = bits + (size_t)y * rowBytes + 4 * (size_t)x;
            p[0] = (uint8_t)put, p[1] = (uint8_t)(put >> 8), p[2] = (uint8_t)(put >> 16), p[3] = 255;
        }
    writeBitmapBits(bitmap, rowBytes * height, bits);
    freeBitmapBits(bits);
}

void showInNewWindow(const PicturePixels& picture, const char* title) {
    closeImageWindow();
    viewImages.imageWindow = openAuxWindow(title, 40, 40, 40 + picture.width, 40 + picture.height, false);
    if (!viewImages.imageWindow) return;
    if (!createOffscreenImage(&viewImages.imageWindowPicture, viewImages.imageWindow, 0, 0, picture.width - 1,
                              picture.height - 1))
        return;
    writePictureInto(viewImages.imageWindowPicture.bitmap, picture, placeReplacing);
    copyDcToWindow(viewImages.imageWindowPicture.dc, viewImages.imageWindow);
    // One picture window at a time: no other opens until this one is closed.
    viewImages.greyedPostMenu = menuHandles.currentPost;
    disableMenuItemAt(viewImages.greyedPostMenu, openImageMenuPosition);
}

// The capture's confirmation over the whole view.
void flashWholeView(const PicturePixels& view) {
    flashWindowRectangle(programMainView(), PixelRect{0, 0, view.width - 1, view.height - 1});
}

bool writeViewFile(const std::string& path) {
    PicturePixels picture;
    if (!readViewPixels(&picture)) return false;
    const std::vector<uint8_t> bytes =
        isBmpFileName(path.c_str()) ? encodeBmpFile(picture, nullptr) : encodeImageFile(picture, 0);
    return writeWholeFile(path.c_str(), bytes);
}

}  // namespace

bool isBmpFileName(const char* path) {
    if (!path) return false;
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    if (!dot || (slash && slash > dot)) return false;
    const char* extension = dot + 1;
    return std::strlen(extension) >= 3 && std::tolower((unsigned char)extension[0]) == 'b' &&
           std::tolower((unsigned char)extension[1]) == 'm' && std::tolower((unsigned char)extension[2]) == 'p';
}

bool readViewPixels(PicturePixels* picture) {
    BitmapRef bitmap = ViewCanvas.bitmap;
    if (!ViewCanvas.dc || !bitmap) return false;
    const int32_t width = getBitmapWidth(bitmap), height = getBitmapHeight(bitmap);
    const int32_t rowBytes = getBitmapRowBytes(bitmap);
    if (width <= 0 || height <= 0) return false;
    uint8_t* bits = copyBitmapBits(bitmap);
    if (!bits) return false;
    picture->width = width;
    picture->height = height;
    picture->pixels.resize((size_t)width * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = bits + (size_t)y * rowBytes + 4 * (size_t)x;
            picture->pixels[(size_t)y * width + x] = p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
        }
    freeBitmapBits(bits);
    return true;
}

void placePictureInView(const PicturePixels& picture, int16_t placement) {
    if (!ViewCanvas.dc || !ViewCanvas.bitmap) return;
    writePictureInto(ViewCanvas.bitmap, picture, placement);
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void openImageIntoView() {
    const std::string path = chooseFilePath(false, mainFrameWindow, imageFilter, "bmp", "", 4096);
    if (path.empty()) return;
    if (runModalDialog(imagePlacementDialog, mainFrameWindow, imagePlacementProc) != 1) return;
    std::vector<uint8_t> bytes;
    showWaitCursor();
    PicturePixels picture;
    const char* refusal = "The picture file could not be read.";
    if (readWholeFile(path.c_str(), &bytes)) {
        refusal = isBmpFileName(path.c_str()) ? decodeBmpFile(bytes.data(), bytes.size(), &picture)
                                              : decodeImageFile(bytes.data(), bytes.size(), &picture, nullptr);
    }
    showArrowCursor();
    // A refused file leaves the view as it was.
    if (refusal) {
        showNotice(refusal);
        return;
    }
    if (viewImages.placement == placeInNewWindow) showInNewWindow(picture, path.c_str());
    else placePictureInView(picture, viewImages.placement);
}

void saveViewImage() {
    FileTypeEntry entry;
    if (!getFileTypeEntry(viewImageFileType, &entry)) return;
    const std::string path = chooseFilePath(true, mainFrameWindow, entry.filter, entry.defaultExtension, "untitled",
                                            entry.flags);
    if (path.empty()) return;
    showWaitCursor();
    const bool written = writeViewFile(path);
    showArrowCursor();
    if (!written) showNotice("The picture file could not be written.");
}

void handleCopyCommand(int16_t position) {
    if (position == 1) {
        viewImages.captureRegionArmed = 1;
        return;
    }
    if (position != 2) return;
    viewImages.captureRegionArmed = 0;
    PicturePixels picture;
    if (!readViewPixels(&picture)) return;
    if (!putPictureOnClipboard(picture.width, picture.height, picture.pixels.data())) {
        showNotice("Clipboard error!   Clipboard is already opened by another process.");
        return;
    }
    flashWholeView(picture);
}

bool takePressForViewCapture() {
    if (!viewImages.captureRegionArmed) return false;
    viewImages.captureRegionArmed = 0;
    // A click without a drag copies nothing.
    if (!trackRubberBandRectangle()) return true;
    PicturePixels view;
    if (!readViewPixels(&view)) return true;
    const PixelRect r = rubberBandWindow.rect;
    const int32_t left = std::max(0, r.left), top = std::max(0, r.top);
    const int32_t right = std::min(view.width - 1, r.right), bottom = std::min(view.height - 1, r.bottom);
    if (right < left || bottom < top) return true;
    PicturePixels part;
    part.width = right - left + 1, part.height = bottom - top + 1;
    part.pixels.resize((size_t)part.width * part.height);
    for (int32_t y = 0; y < part.height; ++y)
        for (int32_t x = 0; x < part.width; ++x)
            part.pixels[(size_t)y * part.width + x] = view.pixels[(size_t)(top + y) * view.width + left + x];
    if (!putPictureOnClipboard(part.width, part.height, part.pixels.data())) {
        showNotice("Clipboard error!   Clipboard is already opened by another process.");
        return true;
    }
    flashWindowRectangle(programMainView(), PixelRect{left, top, right, bottom});
    return true;
}

bool isViewCaptureArmed() { return viewImages.captureRegionArmed != 0; }

void saveViewAsNumberedBmp() {
    std::string name = modelFileName[0] ? modelFileName : "untitled";
    name = name.substr(0, name.find('.')).substr(0, 254);
    name += std::to_string(viewImages.quickSaveCounter + 1) + ".BMP";
    FileSpec spec{};
    if (makeFileSpecInCurrentFolder(name.c_str(), &spec) != 0) {
        releaseFileSpecBuffers(&spec);
        showNotice("File opening error 2!");
        return;
    }
    const std::string path = spec.path ? spec.path : "";
    releaseFileSpecBuffers(&spec);
    if (path.empty() || !writeViewFile(path)) {
        showNotice("File opening error 2!");
        return;
    }
    PicturePixels shown;
    if (readViewPixels(&shown)) flashWholeView(shown);
    ++viewImages.quickSaveCounter;
}

WindowRef viewImageWindow() { return viewImages.imageWindow; }

void repaintViewImageWindow() {
    if (viewImages.imageWindow && isImageAllocated(&viewImages.imageWindowPicture))
        copyDcToWindow(viewImages.imageWindowPicture.dc, viewImages.imageWindow);
}

void closeImageWindow() {
    if (isImageAllocated(&viewImages.imageWindowPicture)) deleteOffscreenImage(&viewImages.imageWindowPicture);
    viewImages.imageWindowPicture = OffscreenImage{};
    if (viewImages.imageWindow && isWindow(viewImages.imageWindow)) destroyWindow(viewImages.imageWindow);
    viewImages.imageWindow = nullptr;
    if (viewImages.greyedPostMenu) enableMenuItemAt(viewImages.greyedPostMenu, openImageMenuPosition);
    viewImages.greyedPostMenu = nullptr;
}
