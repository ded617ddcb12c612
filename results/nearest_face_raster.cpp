#include "results/nearest_face_raster.h"

#include "geometry/point_in_shape.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <cmath>

bool NearestFaceRaster::open() {
    const PixelRect& r = ViewState.windowRect;
    left_ = r.left, top_ = r.top, right_ = r.right, bottom_ = r.bottom;
    if (right_ <= left_ || bottom_ <= top_) return false;
    depth_.assign((size_t)(right_ - left_) * (size_t)(bottom_ - top_), -1e300);
    return true;
}

void NearestFaceRaster::takeNearerPixels(const double* a, const double* b, const double* c,
                                         std::vector<NearerPixel>* pixels) {
    takeNearerPixels(a, b, c, pixels, nullptr, nullptr);
}

void NearestFaceRaster::takeNearerPixels(const double* a, const double* b, const double* c,
                                         std::vector<NearerPixel>* pixels, PixelKeep keep, const void* context) {
    pixels->clear();
    const int32_t width = right_ - left_;
    int32_t x0 = std::max<int32_t>(left_, (int32_t)std::floor(std::min({a[0], b[0], c[0]})));
    int32_t x1 = std::min<int32_t>(right_ - 1, (int32_t)std::ceil(std::max({a[0], b[0], c[0]})));
    int32_t y0 = std::max<int32_t>(top_, (int32_t)std::floor(std::min({a[1], b[1], c[1]})));
    int32_t y1 = std::min<int32_t>(bottom_ - 1, (int32_t)std::ceil(std::max({a[1], b[1], c[1]})));
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            const double p[2] = {(double)x, (double)y};
            NearerPixel pixel{x, y, {0.0, 0.0, 0.0}};
            if (!computeBarycentricCoordinates(a, b, c, p, pixel.weights)) continue;
            const double* w = pixel.weights;
            double z = w[0] * a[2] + w[1] * b[2] + w[2] * c[2];
            double& kept = depth_[(size_t)(y - top_) * (size_t)width + (size_t)(x - left_)];
            if (z <= kept) continue;
            if (keep && !keep(context, w)) continue;
            kept = z;
            pixels->push_back(pixel);
        }
}

void RasterPicture::open() {
    const PixelRect& r = ViewState.windowRect;
    left = r.left, top = r.top, width = std::max(0, r.right - r.left), height = std::max(0, r.bottom - r.top);
    const uint8_t b = isLightBackground() ? 255 : 0;
    rgb.assign((size_t)width * (size_t)height, {b, b, b});
}

std::array<uint8_t, 3>* RasterPicture::at(int32_t x, int32_t y) {
    if (x < left || y < top || x >= left + width || y >= top + height) return nullptr;
    return &rgb[(size_t)(y - top) * (size_t)width + (size_t)(x - left)];
}

void RasterPicture::set(int32_t x, int32_t y, const uint8_t c[3]) {
    if (std::array<uint8_t, 3>* p = at(x, y)) *p = {c[0], c[1], c[2]};
    setPixelRgb(x, y, c[0], c[1], c[2]);
}
