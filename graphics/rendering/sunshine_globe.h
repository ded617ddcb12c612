// The earth of the sun panel: a lit globe turned by the earth's rotation of the period and
// time, with its axis, the equator, the site's meridian and vertical, seen from the side
// and from above, drawn off screen and read back.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t globeDisplayList = 16;

// The picture of width x height pixels, rows from the top, three bytes (red, green, blue)
// a pixel; false without an OpenGL context.
bool renderSunshineGlobe(int32_t width, int32_t height, std::vector<uint8_t>* rgb);
