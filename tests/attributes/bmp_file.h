// A small 24-bit Windows bitmap file written pixel by pixel, for the section library's
// table pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The picture's colour (red + 256 green + 65536 blue) at x, y, the top row 0.
using BmpColourAt = uint32_t (*)(int32_t x, int32_t y);

// The file's bytes: the 14-byte header, the 40-byte information header and the rows
// bottom first, each padded to four bytes.
inline std::vector<uint8_t> bmpFileBytes(int32_t width, int32_t height, BmpColourAt colour) {
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + (uint32_t)(stride * height);
    std::vector<uint8_t> b(size, 0);
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) b[at + k] = (uint8_t)(v >> (8 * k));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, size, 4), put(10, 54, 4);
    put(14, 40, 4), put(18, (uint32_t)width, 4), put(22, (uint32_t)height, 4), put(26, 1, 2), put(28, 24, 2);
    put(34, (uint32_t)(stride * height), 4), put(38, 2835, 4), put(42, 2835, 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = &b[54 + (size_t)(height - 1 - y) * stride + (size_t)x * 3];
            p[0] = (uint8_t)(c >> 16), p[1] = (uint8_t)(c >> 8), p[2] = (uint8_t)c;   // blue, green, red
        }
    return b;
}

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool whole = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && whole;
}

// Four quadrants of an 8 x 6 picture: red, green above; blue, yellow below.
inline uint32_t quadrantColour(int32_t x, int32_t y) {
    static const uint32_t colours[2][2] = {{0x0000ffu, 0x00ff00u}, {0xff0000u, 0x00ffffu}};
    return colours[y >= 3][x >= 4];
}
