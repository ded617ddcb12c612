// Nearest-face painting of the view window for the result plots that draw their own faces
// (surface plots, iso-surfaces): a depth kept per pixel, and the pixels of a screen
// triangle that lie nearer the viewer than what they hold so far.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct NearerPixel {
    int32_t x, y;
    double weights[3];   // area coordinates of the pixel in the triangle
};

class NearestFaceRaster {
public:
    // Over the view window; false when the window is empty.
    bool open();
    // The triangle's pixels nearer than their kept depth, which they then take (a, b and
    // c are screen points with the depth third, larger nearer).
    void takeNearerPixels(const double* a, const double* b, const double* c, std::vector<NearerPixel>* pixels);
    // The same, only the pixels that keep (context, area coordinates) answers true for:
    // the others leave their depth as it was.
    typedef bool (*PixelKeep)(const void* context, const double weights[3]);
    void takeNearerPixels(const double* a, const double* b, const double* c, std::vector<NearerPixel>* pixels,
                          PixelKeep keep, const void* context);

private:
    int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<double> depth_;
};

// What the painting put into the view window so far, for blends over it: the background
// colour at first.
struct RasterPicture {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<std::array<uint8_t, 3>> rgb;
    void open();
    std::array<uint8_t, 3>* at(int32_t x, int32_t y);
    // Into the picture and the view's canvas.
    void set(int32_t x, int32_t y, const uint8_t c[3]);
};
