// Stereo pairs: the second view turned by the stereo angle, pixel copies of the view
// image, and the composition of the two images into one red and green-blue picture.
#pragma once

#include <cstdint>

struct OffscreenImage;

// The turn of the second view about the vertical axis: pi / 50 (3.6 degrees).
constexpr double stereoAngle = 0.06283185307179587;

extern uint8_t* firstImagePixels;
extern uint8_t* secondImagePixels;
// The layout of the last pixel copy: the pixel (x, y) is at x bytesPerPixel + y rowBytes.
extern int16_t capturedBytesPerPixel;
extern int32_t capturedRowBytes;

// Rewrites the scaled view matrix from the orientation turned by the stereo angle.
void computeStereoSecondView();
// A new copy of the image's pixels, four bytes each (blue, green, red, unused); null
// without an image. The caller frees it.
uint8_t* captureViewPixels(OffscreenImage* image);
int32_t pixelOffsetInCapture(int32_t x, int32_t y);
void captureFirstStereoImage();
void captureSecondStereoImage();
// Writes the pair into the view image, shows it and frees both copies.
void composeStereoPair();
// The ramp position 0 to 14 of a captured pixel: 0 the background, 1 the darkest.
int16_t stereoRampPosition(const uint8_t* pixel);
// The colour of the stereo map's entry (a, b): red from the first image's position,
// green and blue from the second's.
void stereoPairColour(int16_t a, int16_t b, uint8_t rgb[3]);
