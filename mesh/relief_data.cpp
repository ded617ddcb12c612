// The terrain contour file reader and the contours' ranges and adjustment. Every number
// is read and checked before it is used: a count the file does not hold, a value that is
// not a number or a count out of range refuses the file.
#include "mesh/relief_data.h"

#include "geometry/vector_math.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

TerrainContourSet theSet;

// The numbers of the file one after another, in any layout.
class NumberReader {
public:
    explicit NumberReader(std::istream& in) : in_(in) {}
    bool integer(long long* value) {
        std::string word;
        if (!(in_ >> word)) return false;
        char* end = nullptr;
        *value = std::strtoll(word.c_str(), &end, 10);
        return end && *end == '\0' && end != word.c_str();
    }
    bool real(double* value) {
        std::string word;
        if (!(in_ >> word)) return false;
        char* end = nullptr;
        *value = std::strtod(word.c_str(), &end);
        return end && *end == '\0' && end != word.c_str() && std::isfinite(*value);
    }

private:
    std::istream& in_;
};

bool refuse(const char* text) {
    reportNotice(text);
    return false;
}

constexpr const char* unreadableText = "The terrain data file ends early or holds a value that is not a number.";

}  // namespace

TerrainContourSet& terrainContourSet() { return theSet; }

bool loadTerrainContourFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) return refuse("The terrain data file cannot be opened.");
    NumberReader in(file);
    long long code = 0;
    if (!in.integer(&code)) return refuse(unreadableText);
    if (code != terrainFileTypeCode) {
        reportNoticeFormat("Not a terrain data file. The file type code should be %d instead of %lld.", terrainFileTypeCode, code);
        return false;
    }
    long long count = 0;
    if (!in.integer(&count)) return refuse(unreadableText);
    if (count < 1 || count > largestTerrainContourCount) return refuse("The terrain data file gives an impossible number of contour lines.");
    std::vector<TerrainContour> contours;
    for (long long j = 0; j < count; ++j) {
        long long points = 0;
        TerrainContour contour{};
        if (!in.integer(&points) || !in.real(&contour.level)) return refuse(unreadableText);
        if (points < 2 || points > largestTerrainPointCount) return refuse("The terrain data file gives an impossible number of points on a contour line.");
        contour.points.resize(static_cast<size_t>(points));
        for (auto& p : contour.points)
            if (!in.real(&p[0]) || !in.real(&p[1])) return refuse(unreadableText);
        const auto& first = contour.points.front();
        const auto& last = contour.points.back();
        contour.closed = std::fabs(first[0] - last[0]) <= CoincidenceTolerance && std::fabs(first[1] - last[1]) <= CoincidenceTolerance;
        contours.push_back(std::move(contour));
    }
    std::stable_sort(contours.begin(), contours.end(), [](const TerrainContour& a, const TerrainContour& b) { return a.level < b.level; });
    theSet.contours = std::move(contours);
    return true;
}

void planAxesOf(int16_t elevationAxis, int32_t axes[3]) {
    int32_t k = 0;
    for (int32_t a = 0; a < 3; ++a)
        if (a != elevationAxis) axes[k++] = a;
    axes[2] = elevationAxis;
}

void computeTerrainRanges(const std::vector<std::array<double, 3>>& regionPoints) {
    TerrainContourSet& set = theSet;
    int32_t axes[3];
    planAxesOf(set.elevationAxis, axes);
    for (int a = 0; a < 3; ++a) {
        set.contourRange[a][0] = set.regionRange[a][0] = 1e29;
        set.contourRange[a][1] = set.regionRange[a][1] = -1e29;
    }
    for (const auto& p : regionPoints)
        for (int a = 0; a < 3; ++a)
            set.regionRange[a][0] = std::min(set.regionRange[a][0], p[static_cast<size_t>(axes[a])]),
            set.regionRange[a][1] = std::max(set.regionRange[a][1], p[static_cast<size_t>(axes[a])]);
    for (const TerrainContour& c : set.contours) {
        for (const auto& p : c.points)
            for (int a = 0; a < 2; ++a)
                set.contourRange[a][0] = std::min(set.contourRange[a][0], p[static_cast<size_t>(a)]),
                set.contourRange[a][1] = std::max(set.contourRange[a][1], p[static_cast<size_t>(a)]);
        set.contourRange[2][0] = std::min(set.contourRange[2][0], c.level);
        set.contourRange[2][1] = std::max(set.contourRange[2][1], c.level);
    }
    PlacementAdjustment& adjust = set.adjustment;
    adjust = PlacementAdjustment{};
    for (int a = 0; a < 3; ++a) {
        adjust.combinedRange[a][0] = std::min(set.contourRange[a][0], set.regionRange[a][0]);
        adjust.combinedRange[a][1] = std::max(set.contourRange[a][1], set.regionRange[a][1]);
        adjust.centre[a] = 0.5 * (set.regionRange[a][0] + set.regionRange[a][1]);
    }
}

void applyPlacementAdjustment(std::vector<TerrainContour>& contours) {
    PlacementAdjustment& adjust = theSet.adjustment;
    if (!(std::fabs(adjust.scale - 1) > smallestContourScale || std::fabs(adjust.offset[0]) > smallestContourScale ||
          std::fabs(adjust.offset[1]) > smallestContourScale))
        return;
    for (TerrainContour& c : contours)
        for (auto& p : c.points)
            for (int a = 0; a < 2; ++a)
                p[static_cast<size_t>(a)] = adjust.centre[a] + adjust.scale * (p[static_cast<size_t>(a)] - adjust.centre[a]) + adjust.offset[a];
}
