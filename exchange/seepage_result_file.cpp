// The bytes of the seepage solver's result file read against the model: every read is
// checked, so a file cut short or holding no number is refused whole.
#include "exchange/seepage_results.h"

#include <cmath>
#include <cstring>

namespace {

// The fixed part of the skipped head of the file.
constexpr int64_t seepageSkipFixedBytes = 20 * 160 + 84 + 10000 * 8 + 10000 * 12;
// Both are 64-bit, so the products with the 32-bit counts are formed in 64 bits and cannot
// overflow.
constexpr int64_t seepageSkipBytesPerElement = 32, seepageSkipBytesPerNode = 12;

// The last byte goes in first, as the highest, so the value comes out the same on a machine of
// either byte order; memcpy turns the bits into a double without breaking the aliasing rules.
double littleEndianDouble(const unsigned char* at) {
    uint64_t bits = 0;
    for (int k = 7; k >= 0; --k) bits = bits << 8 | at[k];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// For 10 nodes and 2 elements: 203284 + 64 + 120 = 203468 bytes.
int64_t seepageResultSkipBytes(int32_t nodeCount, int32_t elementCount) {
    return seepageSkipFixedBytes + seepageSkipBytesPerElement * elementCount + seepageSkipBytesPerNode * nodeCount;
}

bool parseSeepageResults(const std::string& bytes, const SeepageResultLayout& layout, SeepageResultSteps& out,
                         std::string& refusal) {
    out = SeepageResultSteps{};
    const int32_t elements = (int32_t)layout.cutoff.size();
    int64_t listed = 0;
    for (bool c : layout.cutoff) listed += c ? 0 : 1;
    // Cutoff elements take no room in the file: 100 nodes and 50 listed elements in 3-D make 8 *
    // (100 + 150) = 2000 bytes a step.
    const int64_t perStep = 8 * ((int64_t)layout.nodeCount + listed * layout.dimension);
    const int64_t start = seepageResultSkipBytes(layout.nodeCount, elements) + 4 + 8;
    // The loops below read without further length checks, so this test must stay ahead of them;
    // bytes past the last step are accepted.
    if (layout.nodeCount < 0 || layout.stepCount < 1 || layout.stepCount > seepageResultStepLimit ||
        layout.dimension < 1 || layout.dimension > 3 ||
        (int64_t)bytes.size() < start + perStep * layout.stepCount) {
        refusal = std::string(seepageResultFileName) + " ends before the results of the model's last output time.";
        return false;
    }
    const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes.data()) + start;
    out.heads.reserve((size_t)layout.nodeCount * layout.stepCount);
    // Zeros first: cutoff elements keep them, and so does the third component when the file holds
    // two.
    out.velocities.assign((size_t)elements * 3 * layout.stepCount, 0.0);
    for (int32_t s = 0; s < layout.stepCount; ++s) {
        for (int32_t i = 0; i < layout.nodeCount; ++i, at += 8) out.heads.push_back(littleEndianDouble(at));
        for (int32_t e = 0; e < elements; ++e) {
            if (layout.cutoff[(size_t)e]) continue;
            for (int32_t c = 0; c < layout.dimension; ++c, at += 8)
                out.velocities[((size_t)s * elements + e) * 3 + c] = littleEndianDouble(at);
        }
    }
    // Infinities are refused here along with NaN.
    for (double v : out.heads)
        if (!std::isfinite(v)) {
            refusal = std::string(seepageResultFileName) + " holds a head that is not a number.";
            return false;
        }
    for (double v : out.velocities)
        if (!std::isfinite(v)) {
            refusal = std::string(seepageResultFileName) + " holds a velocity that is not a number.";
            return false;
        }
    return true;
}

