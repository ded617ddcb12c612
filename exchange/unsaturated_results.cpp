/*
 * Turns the solver's result text into steps of node values and element velocities, and derives
 * from them the heads and averaged velocities that are stored for the model. Parsing goes strictly
 * forward with one cursor, so the node count, the written flags and the dimension must be those of
 * the input file. The velocities of a parsed step then go through averageElementNodeVelocities,
 * which uses the same flags.
 */
#include "exchange/unsaturated_results.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// The runtime's formatted input over the text: blanks skipped, then one number.
struct Cursor {
    // The text is borrowed and must outlive the cursor. A failed read leaves the position where it
    // was.
    const std::string& text;
    size_t at = 0;
    bool integer(long& value) {
        const char* begin = text.c_str() + at;
        char* end = nullptr;
        errno = 0;
        value = std::strtol(begin, &end, 10);
        if (end == begin || errno == ERANGE) return false;
        at += (size_t)(end - begin);
        return true;
    }
    bool real(double& value) {
        const char* begin = text.c_str() + at;
        char* end = nullptr;
        value = std::strtod(begin, &end);
        // strtod also accepts "nan" and "inf" and returns infinity on overflow; all of these are
        // refused.
        if (end == begin || !std::isfinite(value)) return false;
        at += (size_t)(end - begin);
        return true;
    }
};

}  // namespace

// Node and element numbers are read but not compared, so entries are taken in table order. On
// failure, steps keeps those completed before it.
bool parseUnsaturatedResults(const std::string& text, size_t nodeCount, const std::vector<uint8_t>& writtenElements,
                             int16_t dimension, int32_t stepCount, std::vector<UnsaturatedResultStep>& steps) {
    steps.clear();
    Cursor in{text};
    for (int32_t s = 0; s < stepCount; ++s) {
        UnsaturatedResultStep step;
        step.nodeValues.resize(nodeCount);
        for (size_t n = 0; n < nodeCount; ++n) {
            long number;
            if (!in.integer(number)) return false;
            for (double& value : step.nodeValues[n])
                if (!in.real(value)) return false;
        }
        if (s == 0 && in.at < 10) return false;
        // Unwritten elements keep a zero entry, so the index remains the element's table position.
        step.velocities.assign(writtenElements.size(), {0, 0, 0});
        for (size_t e = 0; e < writtenElements.size(); ++e) {
            if (!writtenElements[e]) continue;
            long number;
            double unused;
            if (!in.integer(number)) return false;
            // An entry holds its number and two groups of components, of which the second is kept.
            // In a plane that makes 1 + 2 + 2 = 5 numbers.
            for (int16_t k = 0; k < dimension; ++k)
                if (!in.real(unused)) return false;
            for (int16_t k = 0; k < dimension; ++k)
                if (!in.real(step.velocities[e][(size_t)k])) return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

// With first value 20, height 5 and unit weight 10 the head is 2.5, or 2 in a horizontal plane.
// The unit weight must not be 0.
double hydraulicHeadOf(double firstValue, double vertical, bool horizontalPlaneFlow, double fluidUnitWeight) {
    return (horizontalPlaneFlow ? firstValue : firstValue + vertical) / fluidUnitWeight;
}

// Two written elements with velocities (2,0,0) and (4,0,0) give their shared node (3,0,0), norm 3,
// direction (1,0,0). An unwritten element at that node still gets 0.
ElementNodeVelocities averageElementNodeVelocities(const std::vector<std::vector<int32_t>>& elementNodes,
                                                   const std::vector<uint8_t>& writtenElements,
                                                   const std::vector<std::array<double, 3>>& velocities, size_t nodeCount,
                                                   int16_t dimension) {
    std::vector<double> count(nodeCount, 0.0);
    std::vector<std::array<double, 3>> sum(nodeCount, {0, 0, 0});
    for (size_t e = 0; e < elementNodes.size(); ++e) {
        if (e >= writtenElements.size() || !writtenElements[e]) continue;
        for (int32_t n : elementNodes[e]) {
            count[(size_t)n] += 1;
            for (int16_t k = 0; k < dimension; ++k) sum[(size_t)n][(size_t)k] += velocities[e][(size_t)k];
        }
    }
    ElementNodeVelocities out;
    for (size_t e = 0; e < elementNodes.size(); ++e) {
        const bool written = e < writtenElements.size() && writtenElements[e];
        for (int32_t n : elementNodes[e]) {
            std::array<double, 3> v{0, 0, 0};
            if (written && count[(size_t)n] > 1e-5)
                for (int16_t k = 0; k < dimension; ++k) v[(size_t)k] = sum[(size_t)n][(size_t)k] / count[(size_t)n];
            const double norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            std::array<double, 3> direction{0, 0, 0};
            if (norm > 0)
                for (int k = 0; k < 3; ++k) direction[(size_t)k] = v[(size_t)k] / norm;
            out.velocity.push_back(v);
            out.norm.push_back(norm);
            out.direction.push_back(direction);
        }
    }
    return out;
}
