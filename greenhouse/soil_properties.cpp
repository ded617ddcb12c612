// Typical soils and the pull-out resistance.
#include "greenhouse/soil_properties.h"

#include <cmath>

const SoilClass soilClasses[soilClassCount] = {
    {"Compact sand", "조밀한 모래", {40000, 0.1, 0, 40, 300000, 20000}},
    {"Midium sand", "중간 모래", {30000, 0.1, 0, 35, 250000, 17000}},
    {"Loose sand", "느슨한 모래", {20000, 0.1, 0, 30, 200000, 15000}},
    {"Silty sand", "실트질 모래", {15000, 0.1, 20000, 25, 150000, 15000}},
    {"Hard clay", "단단한 점토", {12000, 0.25, 50000, 20, 100000, 18000}},
    {"Medium clay", "중간 점토", {8000, 0.25, 30000, 15, 80000, 17000}},
    {"Soft clay", "연한 점토", {3000, 0.25, 15000, 10, 50000, 16000}},
};

int16_t nearestSoilClass(const double values[6]) {
    int16_t best = 0;
    double bestSum = 1e29;
    for (int16_t row = 0; row < soilClassCount; ++row) {
        double sum = 0;
        for (int k = 0; k < 6; ++k) {
            const double t = soilClasses[row].values[k], d = std::fabs(t - values[k]);
            sum += t > 1.0 ? d / t : d;
        }
        if (sum < bestSum) bestSum = sum, best = row;
    }
    return best;
}

double pullOutCoefficientFor(double angle) {
    static const struct { double below, coefficient; } rows[] = {{20, 1.0}, {25, 1.1}, {30, 1.3}, {35, 1.8}, {40, 2.5}, {45, 4.8}};
    for (const auto& r : rows)
        if (angle < r.below) return r.coefficient;
    // Steeper than the table: its last coefficient is the nearest.
    return 4.8;
}

// The friction angle enters in radians, as the resistance has always been worked: below
// 90 degrees that is less than its tangent, the safe side for the frame.
double pullOutResistanceOf(double frictionAngle, double depth, double unitWeight, double coefficient, double adhesion) {
    return frictionAngle * 0.017453292 * depth * 0.5 * unitWeight * coefficient + adhesion;
}

int32_t roundedPullOutResistance(double r) { return 100 * (int32_t)(int16_t)(r / 100); }
