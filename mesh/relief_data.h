// The terrain contour lines of "Auto Mesh(Terrain)": the text file they are read from
// (file type 34: the type code, the line count, then each line's point count and level
// and its plan points), their ranges against the mesh region, and the offset and scale
// the "Terrain Adjustment" dialog sets. The lines live in their own record until a mesh
// is made from them; reading or cancelling never touches the model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TerrainContour {
    double level;
    std::vector<std::array<double, 2>> points;   // plan x, y in order along the line
    uint8_t closed;                              // the last point repeats the first
};

// Offsets and scale of the contours about the centre of the mesh region; the ranges per
// plan axis (first plan axis, second, elevation), minimum then maximum.
struct PlacementAdjustment {
    double offset[3] = {0, 0, 0};
    double scale = 1;
    double centre[3] = {0, 0, 0};
    double combinedRange[3][2] = {{0, 0}, {0, 0}, {0, 0}};
};

struct TerrainContourSet {
    std::vector<TerrainContour> contours;   // ascending level
    double contourRange[3][2] = {{1e29, -1e29}, {1e29, -1e29}, {1e29, -1e29}};   // x, y, level
    double regionRange[3][2] = {{1e29, -1e29}, {1e29, -1e29}, {1e29, -1e29}};
    PlacementAdjustment adjustment;
    int16_t elevationAxis = 2;              // model axis of elevation: 0 X, 1 Y, 2 Z
    // The adjustment dialog's picture: the region's boundary curves in plan axes, and the
    // offsets and scale its fields hold while it is open.
    std::vector<std::vector<std::array<double, 2>>> regionCurves;
    PlacementAdjustment previewAdjustment;
};
TerrainContourSet& terrainContourSet();

constexpr int32_t terrainFileTypeCode = 34;
// Counts the reader accepts: lines (the 16-bit count of the format) and points per line.
constexpr int32_t largestTerrainContourCount = 32767, largestTerrainPointCount = 1000000;
// Below it a scale is refused; offsets and a scale within it of 0 and 1 move nothing.
constexpr double smallestContourScale = 1e-5;

// Reads the file into the set's contours (sorted by level) when every number is there and
// in range; otherwise a notice and the contours already held stay.
bool loadTerrainContourFile(const std::string& path);
// Ranges of the contours and of the region's points (model coordinates, mapped to the
// plan axes of the elevation axis); the adjustment reset about the region's centre.
void computeTerrainRanges(const std::vector<std::array<double, 3>>& regionPoints);
// The plan axes for the elevation axis: the other two in order, then it (Z: x y z, X: y z x, Y: x z y).
void planAxesOf(int16_t elevationAxis, int32_t axes[3]);
// The set's offset and scale applied to every point of the contours given (the meshing
// takes a copy, so the file's contours stay as read), when they move anything.
void applyPlacementAdjustment(std::vector<TerrainContour>& contours);
