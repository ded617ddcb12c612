// Pictures of the view leaving and entering the program: "Open Image..." places a BMP or
// image file in the view or a window of its own, "Save Image..." writes the view to one,
// "Capture Image" copies it to the clipboard and F12 writes it to a numbered BMP file
// beside the model. What is saved is the view's image, every row and column of it.
#pragma once

#include <cstdint>

#include "platform/image_files.h"
#include "platform/window_system.h"

// "Image Placement Option": 1 New window, 2 Replace, 3 Overlay, 4 Overlay Reverse.
constexpr uint16_t imagePlacementDialog = 620;
// "&Open Image..." and "S&ave Image..." in the post-processing menus.
constexpr int16_t openImageMenuPosition = 17, saveImageMenuPosition = 18;
constexpr int16_t placeInNewWindow = 1, placeReplacing = 2, placeOverlay = 3, placeOverlayReverse = 4;

// A file name counts as BMP when its extension begins with b, m, p (either case).
bool isBmpFileName(const char* path);
// The view's image now.
bool readViewPixels(PicturePixels* picture);
// The picture put into the view by a placement (2 to 4); the view shows it.
void placePictureInView(const PicturePixels& picture, int16_t placement);

void openImageIntoView();
void saveViewImage();
// "Capture Image": 1 "On Selected Part" arms the capture of a dragged part, 2 "On Whole
// Window" puts the view's image on the clipboard.
void handleCopyCommand(int16_t position);
// A press in the view while the capture is armed: the rectangle dragged from it goes to
// the clipboard 1:1 (a click copies nothing) and the capture is disarmed. False when not armed.
bool takePressForViewCapture();
bool isViewCaptureArmed();
// F12: <model name up to its first dot><count>.BMP in the current folder, the count
// going on from 1 over the whole run.
void saveViewAsNumberedBmp();
// Closes the picture's window and gives "Open Image..." back.
void closeImageWindow();
// The window of the picture placed "New window"; null when none.
WindowRef viewImageWindow();
// Its picture shown again, after the window was exposed or resized.
void repaintViewImageWindow();
