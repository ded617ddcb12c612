// Nearest-face painting of the view window for the result plots that draw their own faces
// (surface plots, iso-surfaces): a depth kept per pixel, and the pixels of a screen
// triangle that lie nearer the viewer than what they hold so far.
#pragma once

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

private:
    int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<double> depth_;
};
