// Stage result files of the 3-D stress and consolidation solvers, read against the model:
// the size the model gives is checked before any value is taken, so that a file of
// another model or one cut short is refused whole.
#include "exchange/stress_stage_file.h"

#include "model/element_type_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// The node count separates the solids, plates and joints that share a type code; a count that fits
// no smaller shape takes the larger one, so type 5 with 10 nodes is a hexa. An unlisted type is a
// hexa too and is then expected to have a hexa's records in the file. An element without a
// property set gets no class, whatever its type.
int16_t stressElementClassOf(int16_t elementType, int32_t nodeCount, bool hasPropertySet) {
    if (!hasPropertySet) return stressClassNone;
    switch (elementType) {
    case 5: return nodeCount == 6 ? stressClassPenta : nodeCount == 4 ? stressClassTetra : stressClassHexa;
    case 6:
    case 7: return stressClassRod;
    case 8:
    case 9: return stressClassBar;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: return nodeCount == 3 ? stressClassPlateTria : stressClassPlateQuad;
    case 16:
    case 25: return stressClassJoint1;
    case 23:
    case 26: return nodeCount == 6 ? stressClassJoint3 : stressClassJoint4;
    default: return stressClassHexa;
    }
}

// These counts set both the expected file size and the reading steps, so a change here changes
// which files are accepted. Of all classes only the solids have second values.
StressClassLayout stressElementClassLayout(int16_t elementClass) {
    switch (elementClass) {
    case stressClassHexa:
    case stressClassPenta:
    case stressClassTetra: return {8, 6, true};
    case stressClassRod: return {2, 0, false};
    case stressClassBar: return {12, 0, false};
    case stressClassPlateQuad:
    case stressClassPlateTria: return {8, 0, false};
    case stressClassJoint1: return {1, 0, true};
    case stressClassJoint3:
    case stressClassJoint4: return {4, 0, true};
    default: return {};
    }
}

// The group keeps solids, plates and joints that meet at a node from being averaged together.
// Rods, bars and one-value joints get -1: they add nothing to an average, and their slots are
// filled with zeros. The first test relies on the three solid classes being consecutive.
int16_t stressClassAveragingGroup(int16_t elementClass) {
    if (elementClass >= stressClassHexa && elementClass <= stressClassTetra) return 0;
    if (elementClass == stressClassPlateQuad || elementClass == stressClassPlateTria) return 1;
    if (elementClass == stressClassJoint3 || elementClass == stressClassJoint4) return 2;
    return -1;
}

// The stage counts from 0 and the name from 1: stage 0 without consolidation gives
// "zeph3d_stage001.fil". A stage outside 0 to 49 gives an empty name, which the caller has to
// check for.
std::string stageResultFileName3d(bool consolidation, int32_t stage) {
    if (stage < 0 || stage >= 50) return {};
    char name[32];
    snprintf(name, sizeof name, "%s_stage%03d.fil", consolidation ? "morven3d" : "zeph3d", (int)stage + 1);
    return name;
}

namespace {

// The file's record order: first values of the solids, their second values, then the
// first values of every other class.
struct RecordPass {
    // Both bounds are inclusive. With second set, the pass takes the classes' second values
    // instead of their first.
    int16_t firstClass, lastClass;
    bool second;
};
// The passes must together visit the records that recordBytes counts, each once; otherwise the
// reading position drifts from the size that was checked. One hexa and one rod lie as 68 bytes, 48
// bytes, then 16 bytes.
constexpr RecordPass recordPasses[] = {{0, 2, false}, {0, 2, true}, {3, 9, false}};

// The trailing integer belongs to the first record alone. A solid takes 8 * 8 + 4 = 68 bytes there
// and 6 * 8 = 48 in its second record.
int64_t recordBytes(const StressClassLayout& layout, bool second) {
    if (second) return 8LL * layout.secondCount;
    return 8LL * layout.firstCount + (layout.trailingInt ? 4 : 0);
}

}  // namespace

// The sum is an 8-byte head, two node tables of equal size, and the records of each element that
// has a class. Elements with a class out of range add nothing. The parser below works out the same
// total from class counts, so the two must change together.
int64_t stageResultFileSize3d(const StageFile3dLayout& layout) {
    int64_t size = 8 + 2LL * stageNodeRecordValues * 8 * layout.nodeCount;
    for (int16_t c : layout.elementClasses)
        if (c >= 0 && c < stressClassCount) {
            StressClassLayout l = stressElementClassLayout(c);
            size += recordBytes(l, false) + recordBytes(l, true);
        }
    return size;
}

// A file of the wrong size is refused before out is touched. A value that is not finite is only
// reported after everything has been read, so out has by then been overwritten although the result
// is false.
bool parseStageResultFile3d(const std::string& bytes, const StageFile3dLayout& layout, const std::string& fileName,
                            StageFile3dValues& out, std::string& refusal) {
    // The elements of each class in their order, as the record passes take them.
    const size_t elements = layout.elementClasses.size();
    // A counting sort by class. Classes {3, 0, 3} give ordered = {1, 0, 2}, with class 0 in the
    // range 0 to 1 and class 3 in 1 to 3. Elements without a class are left out, so the tail of
    // ordered may stay unused.
    std::vector<int32_t> classStart(stressClassCount + 1, 0), ordered(elements);
    for (int16_t c : layout.elementClasses)
        if (c >= 0 && c < stressClassCount) ++classStart[(size_t)c + 1];
    // Counts were stored one place ahead, so the running sum turns them into starts: class c
    // occupies classStart[c] up to, but not including, classStart[c + 1].
    for (int16_t c = 0; c < stressClassCount; ++c) classStart[(size_t)c + 1] += classStart[(size_t)c];
    {
        // The write positions advance in a copy because classStart is needed unchanged for the
        // size and the passes. Going through the elements in ascending order keeps table order
        // within each class.
        std::vector<int32_t> next(classStart.begin(), classStart.end() - 1);
        for (size_t e = 0; e < elements; ++e) {
            const int16_t c = layout.elementClasses[e];
            if (c >= 0 && c < stressClassCount) ordered[(size_t)next[(size_t)c]++] = (int32_t)e;
        }
    }
    int64_t expected = 8 + 2LL * stageNodeRecordValues * 8 * layout.nodeCount;
    for (int16_t c = 0; c < stressClassCount; ++c) {
        const StressClassLayout l = stressElementClassLayout(c);
        expected += (int64_t)(classStart[(size_t)c + 1] - classStart[(size_t)c]) *
                    (recordBytes(l, false) + recordBytes(l, true));
    }
    // This exact match is what allows the reads below to go without bounds checks of their own.
    if ((int64_t)bytes.size() != expected) {
        refusal = fileName + ((int64_t)bytes.size() < expected ? " ends before the results of the model's last element."
                                                               : " holds more than the results of this model.");
        return false;
    }
    // The 8-byte head is counted in the size but its content is not read.
    const char* at = bytes.data() + 8;
    bool numbers = true;
    // The bytes are copied rather than read through a double pointer because the 4-byte integers
    // leave later values off an 8-byte boundary. A bad value only sets the flag, so the position
    // keeps advancing by whole records.
    auto take = [&](double* into, int32_t count) {
        std::memcpy(into, at, (size_t)count * 8);
        at += (size_t)count * 8;
        for (int32_t k = 0; k < count; ++k)
            if (!std::isfinite(into[k])) numbers = false;
    };
    const size_t nodeValues = (size_t)stageNodeRecordValues * layout.nodeCount;
    // Room kept from a file before is overwritten: only the values no record gives are
    // cleared.
    out.displacements.resize(nodeValues);
    out.reactions.resize(nodeValues);
    // Every element gets a row of fixed width, so value p of element e is at e *
    // stressFirstValueLimit + p whatever its class. The width must hold the largest first count,
    // 12 for a bar, since the record is copied at full length.
    out.first.resize(elements * stressFirstValueLimit);
    out.second.resize(elements * stressSecondValueLimit);
    take(out.displacements.data(), (int32_t)nodeValues);
    take(out.reactions.data(), (int32_t)nodeValues);
    StressClassLayout classLayouts[stressClassCount];
    for (int16_t c = 0; c < stressClassCount; ++c) classLayouts[c] = stressElementClassLayout(c);
    for (size_t e = 0; e < elements; ++e) {
        const int16_t c = layout.elementClasses[e];
        // An element without a class has no record to fill its rows, so the empty layout has them
        // cleared.
        const StressClassLayout l = c >= 0 && c < stressClassCount ? classLayouts[c] : StressClassLayout{};
        double* first = &out.first[e * stressFirstValueLimit];
        double* second = &out.second[e * stressSecondValueLimit];
        // The minimum keeps the start of the fill from passing the end of the row.
        std::fill(first + std::min(l.firstCount, stressFirstValueLimit), first + stressFirstValueLimit, 0.0);
        std::fill(second + std::min(l.secondCount, stressSecondValueLimit), second + stressSecondValueLimit, 0.0);
    }
    for (const RecordPass& pass : recordPasses)
        for (int16_t c = pass.firstClass; c <= pass.lastClass; ++c) {
            const StressClassLayout l = stressElementClassLayout(c);
            for (int32_t k = classStart[(size_t)c]; k < classStart[(size_t)c + 1]; ++k) {
                const size_t e = (size_t)ordered[(size_t)k];
                if (pass.second) {
                    take(&out.second[e * stressSecondValueLimit], l.secondCount);
                } else {
                    take(&out.first[e * stressFirstValueLimit], l.firstCount);
                    // The integer is stepped over without being read; leaving this out would shift
                    // every later value by 4 bytes.
                    if (l.trailingInt) at += 4;
                }
            }
        }
    if (!numbers) {
        refusal = fileName + " holds a value that is no number.";
        return false;
    }
    return true;
}

std::vector<double> averageAtElementNodes(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                                          const std::vector<int32_t>& counts, const double* values, int32_t stride,
                                          int32_t componentCount) {
    std::vector<double> result;
    averageAtElementNodesInto(slots, groups, counts, values, stride, componentCount, result);
    return result;
}

// Inverts the element-to-node table so that each node lists its slots. Elements with nodes {1, 0}
// and {1, 2} have slotNodes 1, 0, 1, 2 and get nodeSlotStart 0, 1, 3, 4 and nodeSlots 1, 0, 2, 3.
// Every entry of slotNodes must lie from 0 to nodeCount - 1.
void indexSlotsByNode(ElementNodeSlots& slots) {
    const int32_t elements = slots.slotStart.empty() ? 0 : (int32_t)slots.slotStart.size() - 1;
    const int32_t slotCount = elements > 0 ? slots.slotStart[(size_t)elements] : 0;
    slots.nodeSlotStart.assign((size_t)slots.nodeCount + 1, 0);
    slots.slotElements.assign((size_t)slotCount, 0);
    for (int32_t e = 0; e < elements; ++e)
        for (int32_t s = slots.slotStart[(size_t)e]; s < slots.slotStart[(size_t)e + 1]; ++s) {
            slots.slotElements[(size_t)s] = e;
            // Counting one place ahead lets the running sum below leave the start of node n at
            // index n.
            ++slots.nodeSlotStart[(size_t)slots.slotNodes[(size_t)s] + 1];
        }
    for (int32_t n = 0; n < slots.nodeCount; ++n) slots.nodeSlotStart[(size_t)n + 1] += slots.nodeSlotStart[(size_t)n];
    slots.nodeSlots.assign((size_t)slotCount, 0);
    std::vector<int32_t> next(slots.nodeSlotStart.begin(), slots.nodeSlotStart.end() - 1);
    // Slots are placed in ascending order, which fixes the order in which a node's terms are later
    // added and with it the rounding of the sums.
    for (int32_t s = 0; s < slotCount; ++s) slots.nodeSlots[(size_t)next[(size_t)slots.slotNodes[(size_t)s]]++] = s;
}

// Works in two steps: averages per node, group and component, then a copy of the matching average
// to each element slot. The result is ordered by component, with slot s of component p at p *
// slotCount + s.
void averageAtElementNodesInto(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                               const std::vector<int32_t>& counts, const double* values, int32_t stride,
                               int32_t componentCount, std::vector<double>& result) {
    // The element count comes from groups, so slotStart must have one entry more than groups,
    // unless it is empty.
    const int32_t slotCount = slots.slotStart.empty() ? 0 : slots.slotStart[groups.size()];
    // Every slot is written once: the room needs no zeros first.
    result.resize((componentCount > 0 ? (size_t)componentCount : 0) * (size_t)slotCount);
    if (result.empty()) return;
    const int32_t groupCount = averagingGroupCount(groups);
    std::vector<double> averages((size_t)slots.nodeCount * groupCount * componentCount);
    const int32_t elements = (int32_t)groups.size();
    // Only the sizes tell whether the node index is there, so indexSlotsByNode has to be called
    // again after slotNodes changes. Without an index one is built on a copy, because slots is
    // const here.
    if (slots.nodeSlotStart.size() == (size_t)slots.nodeCount + 1 && slots.slotElements.size() == (size_t)slotCount) {
        averageGroupsAtNodes(slots, groups, counts, values, stride, componentCount, groupCount, 0, slots.nodeCount,
                             averages.data());
    } else {
        ElementNodeSlots indexed = slots;
        indexSlotsByNode(indexed);
        averageGroupsAtNodes(indexed, groups, counts, values, stride, componentCount, groupCount, 0,
                             indexed.nodeCount, averages.data());
    }
    spreadGroupAveragesToSlots(slots, groups, counts, componentCount, groupCount, averages.data(), 0, elements,
                               result.data());
}

// Group numbers are used as indices, so gaps count too: groups {0, -1, 2} give 3. An empty list or
// one with only -1 gives 0.
int32_t averagingGroupCount(const std::vector<int16_t>& groups) {
    int16_t highest = -1;
    for (int16_t g : groups) highest = std::max(highest, g);
    return highest + 1;
}

namespace {

// The averages of a run with a width and group count known here: the sums and their term
// counts stay on the stack, the counts whole numbers.
template <size_t width, size_t groupCount>
void averageFixedWidth(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                       const std::vector<int32_t>& counts, const double* values, int32_t stride, int32_t firstNode,
                       int32_t endNode, double* averages) {
    constexpr size_t room = width * groupCount;
    // Rows are addressed by the absolute node number and only those from firstNode up to endNode
    // are written, so separate node ranges can fill one shared array.
    for (int32_t n = firstNode; n < endNode; ++n) {
        double sums[room] = {};
        int32_t tallies[room] = {};
        // The walk goes by slot, so an element that names the node twice is counted twice.
        for (int32_t k = slots.nodeSlotStart[(size_t)n]; k < slots.nodeSlotStart[(size_t)n + 1]; ++k) {
            const int32_t e = slots.slotElements[(size_t)slots.nodeSlots[(size_t)k]];
            const int16_t g = groups[(size_t)e];
            // An element without a group, or with one past the count, adds neither terms nor
            // tallies.
            if (g < 0 || (size_t)g >= groupCount) continue;
            // An element with fewer values than the width adds only its leading components, hence
            // one tally per component. With counts 8 and 4 at a node, component 0 is divided by 2
            // and component 5 by 1.
            const size_t terms = (size_t)std::clamp(counts[(size_t)e], 0, (int32_t)width);
            const double* term = values + (size_t)e * stride;
            double* sum = sums + (size_t)g * width;
            int32_t* tally = tallies + (size_t)g * width;
            // Both branches do the same sums; this one has a loop length fixed at compile time.
            if (terms == width) {
                for (size_t p = 0; p < width; ++p) sum[p] += term[p], ++tally[p];
            } else {
                for (size_t p = 0; p < terms; ++p) sum[p] += term[p], ++tally[p];
            }
        }
        double* into = averages + (size_t)n * room;
        // A component that received no term keeps its sum of 0, so nothing is divided by zero.
        for (size_t q = 0; q < room; ++q) into[q] = tallies[q] > 0 ? sums[q] / (double)tallies[q] : sums[q];
    }
}

}  // namespace

// Eight components with one to three groups take the fixed-width version and anything else the
// general loop. Both add the terms in the same order and divide by the same tallies, so a change
// to one must be made in the other. The node index must already be built.
void averageGroupsAtNodes(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                          const std::vector<int32_t>& counts, const double* values, int32_t stride,
                          int32_t componentCount, int32_t groupCount, int32_t firstNode, int32_t endNode,
                          double* averages) {
    if (componentCount == 8 && groupCount >= 1 && groupCount <= 3) {
        auto fixed = groupCount == 1   ? averageFixedWidth<8, 1>
                     : groupCount == 2 ? averageFixedWidth<8, 2>
                                       : averageFixedWidth<8, 3>;
        fixed(slots, groups, counts, values, stride, firstNode, endNode, averages);
        return;
    }
    const size_t width = componentCount > 0 ? (size_t)componentCount : 0;
    const size_t room = width * (size_t)(groupCount > 0 ? groupCount : 0);
    // One set of tallies serves all nodes in turn and is therefore cleared for each node.
    std::vector<double> tallies(room);
    for (int32_t n = firstNode; n < endNode; ++n) {
        // The sums build up directly in the output row, which is cleared first, so the caller need
        // not zero averages.
        double* sums = averages + (size_t)n * room;
        std::fill(sums, sums + room, 0.0);
        std::fill(tallies.begin(), tallies.end(), 0.0);
        // The node's slots in slot order: each sum takes its terms as one pass over the
        // elements would.
        for (int32_t k = slots.nodeSlotStart[(size_t)n]; k < slots.nodeSlotStart[(size_t)n + 1]; ++k) {
            const int32_t e = slots.slotElements[(size_t)slots.nodeSlots[(size_t)k]];
            const int16_t g = groups[(size_t)e];
            if (g < 0 || g >= groupCount) continue;
            // A negative count makes the loop below run no times.
            const int32_t terms = std::min(counts[(size_t)e], componentCount);
            const double* term = values + (size_t)e * stride;
            for (int32_t p = 0; p < terms; ++p) {
                sums[(size_t)g * width + (size_t)p] += term[p];
                tallies[(size_t)g * width + (size_t)p] += 1.0;
            }
        }
        for (size_t q = 0; q < room; ++q)
            if (tallies[q] > 0.0) sums[q] /= tallies[q];
    }
}

namespace {

// The values met in order taken into each component's pair, as one loop over them takes
// them: a NaN takes neither side, and of equal values the first met is kept.
inline void takeIntoPair(double value, double& highest, double& lowest) {
    highest = value > highest ? value : highest;
    lowest = value < lowest ? value : lowest;
}

// The spread of a run with a width known here: the pairs stay in registers.
template <size_t width>
void spreadFixedWidth(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                      const std::vector<int32_t>& counts, int32_t groupCount, const double* averages,
                      int32_t firstElement, int32_t endElement, double* result, double* extremes) {
    const size_t slotCount = slots.slotNodes.size();
    const size_t room = width * (size_t)groupCount;
    double highs[width], lows[width];
    const double zeros[width] = {};
    // The pairs start from what the caller holds, highest at 2p and lowest at 2p + 1, so extremes
    // must be set before the first call, and later runs widen them further.
    for (size_t p = 0; p < width; ++p) highs[p] = extremes[2 * p], lows[p] = extremes[2 * p + 1];
    for (int32_t e = firstElement; e < endElement; ++e) {
        const int16_t g = groups[(size_t)e];
        const size_t terms =
            g < 0 || g >= groupCount ? 0 : (size_t)std::clamp(counts[(size_t)e], 0, (int32_t)width);
        for (int32_t s = slots.slotStart[(size_t)e]; s < slots.slotStart[(size_t)e + 1]; ++s) {
            // Zeros past the element's terms: its own are read from the node's averages.
            const double* average =
                terms ? averages + (size_t)slots.slotNodes[(size_t)s] * room + (size_t)g * width : zeros;
            // At full width the mask makes the test below true for every component, so it no
            // longer depends on the loop index.
            const size_t mask = terms == width ? ~(size_t)0 : 0;
#pragma GCC unroll 16
            for (size_t p = 0; p < width; ++p) {
                const double value = (mask || p < terms) ? average[p] : 0.0;
                // The step is the slot count of the whole table, not of this run, so runs over
                // separate element ranges write to their own places in one result.
                result[p * slotCount + (size_t)s] = value;
                // The zeros written past an element's terms enter the pairs as well: averages 3
                // and 5 with one such zero give a lowest value of 0.
                takeIntoPair(value, highs[p], lows[p]);
            }
        }
    }
    for (size_t p = 0; p < width; ++p) extremes[2 * p] = highs[p], extremes[2 * p + 1] = lows[p];
}

}  // namespace

// Each slot takes the average of its own node and its element's group, so two elements of
// different groups get different values at a shared node. With 4 slots, component 1 of slot 2 goes
// to result[6]. The fixed-width version is used only when extremes are wanted for eight
// components, and must give the same values as the loop here.
void spreadGroupAveragesToSlots(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                                const std::vector<int32_t>& counts, int32_t componentCount, int32_t groupCount,
                                const double* averages, int32_t firstElement, int32_t endElement, double* result,
                                double* extremes) {
    if (extremes && componentCount == 8 && groupCount > 0) {
        spreadFixedWidth<8>(slots, groups, counts, groupCount, averages, firstElement, endElement, result, extremes);
        return;
    }
    const size_t width = componentCount > 0 ? (size_t)componentCount : 0;
    const size_t slotCount = slots.slotNodes.size();
    const size_t room = width * (size_t)(groupCount > 0 ? groupCount : 0);
    for (int32_t e = firstElement; e < endElement; ++e) {
        const int16_t g = groups[(size_t)e];
        // An element without a valid group has no terms, so its slots receive zeros and no average
        // is read for it.
        const size_t terms =
            g < 0 || g >= groupCount ? 0 : (size_t)std::clamp(counts[(size_t)e], 0, componentCount);
        for (int32_t s = slots.slotStart[(size_t)e]; s < slots.slotStart[(size_t)e + 1]; ++s) {
            const double* average = averages + (size_t)slots.slotNodes[(size_t)s] * room + (size_t)g * width;
            for (size_t p = 0; p < terms; ++p) result[p * slotCount + (size_t)s] = average[p];
            for (size_t p = terms; p < width; ++p) result[p * slotCount + (size_t)s] = 0.0;
            if (extremes)
                for (size_t p = 0; p < width; ++p)
                    takeIntoPair(result[p * slotCount + (size_t)s], extremes[2 * p], extremes[2 * p + 1]);
        }
    }
}

namespace {

// The header's length from its own counts; -1 when a count is negative or runs past the bytes.
int64_t stress2dHeaderBytes(const std::string& bytes) {
    // The position is kept in 64 bits so that the products of counts and record lengths below do
    // not overflow.
    int64_t at = 40;
    auto count = [&](int32_t& value) {
        if (at + 4 > (int64_t)bytes.size()) return false;
        std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        // Each counted item takes at least 4 bytes, so a count above a quarter of the file size
        // cannot be right.
        return value >= 0 && value <= (int32_t)(bytes.size() / 4);
    };
    int32_t k = 0, p = 0, q = 0, ignored = 0;
    if (!count(ignored) || !count(k)) return -1;
    // Each count lies behind the blocks sized by the one before it, so they can only be found in
    // this order. A jump past the end makes the next count fail, and the last jump is checked at
    // the return. With k, p and q all 0 the header is 7684 bytes.
    at += 13LL * 8 * k + 4LL * k + 8;
    if (!count(p)) return -1;
    at += 5LL * 4 * p;
    if (!count(q)) return -1;
    at += 6LL * 4 * q + 2LL * 4 * (p + q) + 8 + 4LL * (p + q) + 3LL * 4 * p + 8 + 400 + 3200 + 800 + 3200 + 4;
    return at <= (int64_t)bytes.size() ? at : -1;
}

}  // namespace

// Every stage has a record of the same length, so the whole size is checked once after the header
// and the reads then need no checks of their own. As with the 3-D files, a value that is not
// finite gives false only after out has been filled.
bool parseStress2dResultFile(const std::string& bytes, int32_t nodeCount, int32_t elementCount, int32_t stageCount,
                             std::vector<Stress2dStageValues>& out, std::string& refusal) {
    const std::string name = stress2dResultFileName;
    const int64_t header = stress2dHeaderBytes(bytes);
    if (header < 0) {
        refusal = name + " ends before its header does.";
        return false;
    }
    // This length must equal what the loop below steps through: 4 bytes, four doubles per node,
    // the stress and strain rows, and 8 + 32 bytes per element.
    const int64_t record = 4 + 32LL * nodeCount + 8LL * (stress2dStressRows + stress2dStrainRows + 4) * elementCount +
                           8LL * elementCount;
    const int64_t size = header + record * stageCount;
    if ((int64_t)bytes.size() != size) {
        refusal = name + ((int64_t)bytes.size() < size ? " ends before the results of the model's last stage."
                                                         : " holds more than the results of this model.");
        return false;
    }
    const char* at = bytes.data() + header;
    bool numbers = true;
    auto take = [&](std::vector<double>& into, int64_t count) {
        into.resize((size_t)count);
        for (int64_t k = 0; k < count; ++k) {
            std::memcpy(&into[(size_t)k], at, 8);
            at += 8;
            if (!std::isfinite(into[(size_t)k])) numbers = false;
        }
    };
    out.assign((size_t)stageCount, Stress2dStageValues{});
    for (Stress2dStageValues& stage : out) {
        at += 4;
        take(stage.displacements, 2LL * nodeCount);
        take(stage.reactions, 2LL * nodeCount);
        take(stage.stresses, (int64_t)stress2dStressRows * elementCount);
        take(stage.strains, (int64_t)stress2dStrainRows * elementCount);
        // The flags and the further values are not used.
        at += 8LL * elementCount + 32LL * elementCount;
    }
    if (!numbers) {
        refusal = name + " holds a value that is no number.";
        return false;
    }
    return true;
}

// This test, the bar test below and the surface interface type decide which record an element has
// in the file. An element of none of these kinds has only its share of the skipped block, and its
// values stay 0.
bool isConsolidation2dContinuum(int16_t elementType) {
    return elementType == elementPlaneStrain || elementType == elementAxisymmetric;
}

bool isConsolidation2dBar(int16_t elementType) {
    return elementType == elementTruss2d || elementType == elementFrame2d ||
           elementType == elementAxisymmetricShell;
}

// Stage lengths depend on counts in the file and on the elements each stage holds, so the size is
// checked block by block. Entries of a stage's element list index elementTypes and must be within
// it. When the result is false, out may hold the stages read so far.
bool parseConsolidation2dResultFile(const std::string& bytes, int32_t nodeCount,
                                    const std::vector<int16_t>& elementTypes,
                                    const std::vector<Consolidation2dStage>& stages,
                                    std::vector<Consolidation2dStageValues>& out, std::string& refusal) {
    const std::string name = consolidation2dResultFileName;
    const int64_t size = (int64_t)bytes.size();
    int64_t at = 0;
    bool numbers = true;
    auto skip = [&](int64_t count) {
        // Comparing with the bytes left, rather than adding first, keeps a huge count from
        // overflowing the position.
        if (count < 0 || count > size - at) return false;
        at += count;
        return true;
    };
    auto count = [&](int32_t& value) {
        if (size - at < 4) return false;
        std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return true;
    };
    // There is no bounds check here: callers must have made sure that the bytes are there.
    auto number = [&]() {
        double value;
        std::memcpy(&value, bytes.data() + at, 8);
        at += 8;
        if (!std::isfinite(value)) numbers = false;
        return value;
    };
    int32_t a = 0, b = 0, c = 0;
    // With counts 2, 1 and 0 the header is 132 + 12 + 144 * 3 = 576 bytes. The counts are added in
    // 64 bits.
    if (!skip(64 + 4 + 64) || !count(a) || !count(b) || !count(c) || a < 0 || b < 0 || c < 0 ||
        !skip(144LL * ((int64_t)a + b + c))) {
        refusal = name + " ends before its header does.";
        return false;
    }
    const std::string cut = name + " ends before the results of the model's last stage.";
    // Kept across the stages: a node that a stage's record does not name retains its displacement
    // from an earlier stage, or 0 if there was none.
    std::vector<double> displacements((size_t)nodeCount * 2, 0.0);
    out.clear();
    for (const Consolidation2dStage& stage : stages) {
        Consolidation2dStageValues values;
        int64_t bars = 0, continua = 0, interfaces = 0;
        for (int32_t e : stage.elements) {
            const int16_t type = elementTypes[(size_t)e];
            bars += isConsolidation2dBar(type);
            continua += isConsolidation2dContinuum(type);
            interfaces += type == elementSurfaceInterface;
        }
        int32_t counts[8];
        // A break here or below leaves out shorter than stages, which is reported as a cut file
        // after the loop.
        if (!skip(48)) break;
        bool whole = true;
        for (int32_t& k : counts) whole = whole && count(k);
        // Only these two counts enter the block lengths, so only they are refused when negative.
        if (!whole || counts[0] < 0 || counts[2] < 0) break;
        values.recordNodes = counts[0];
        values.recordElements = counts[1];
        const int64_t nodes = counts[0], elements = (int64_t)stage.elements.size();
        if (!skip(24 * nodes + 68 * elements + 20 * bars + 24LL * counts[2] + 28 * bars)) break;
        // One check covers all unchecked reads of the stage: 36 bytes per node, 128 per continuum
        // element, 68 per interface and 60 per bar. Any change to the reads below has to change
        // these lengths as well.
        if (36 * nodes + 128 * continua + 68 * interfaces + 60 * bars > size - at) break;
        for (int64_t n = 0; n < nodes; ++n) {
            int32_t number1 = 0;
            count(number1);
            // Node numbers in the file count from 1. The test comes before the number is used as
            // an index.
            if (number1 < 1 || number1 > nodeCount) {
                refusal = name + " names a node the model does not have.";
                return false;
            }
            displacements[(size_t)(number1 - 1) * 2] = number();
            displacements[(size_t)(number1 - 1) * 2 + 1] = number();
            at += 16;
        }
        values.displacements = displacements;
        // The rows cover every element of the model, so one that the stage does not hold reads as
        // zeros.
        values.elementValues.assign(elementTypes.size() * consolidation2dElementValues, 0.0);
        values.strains.assign(elementTypes.size() * consolidation2dStrainValues, 0.0);
        // The records are grouped by kind, continuum, then interface, then bar, each in the order
        // of the stage's element list; merging the three loops would misread the file.
        for (int32_t e : stage.elements) {
            if (!isConsolidation2dContinuum(elementTypes[(size_t)e])) continue;
            double* into = &values.elementValues[(size_t)e * consolidation2dElementValues];
            at += 4;
            for (int k = 0; k < 4; ++k) into[k] = number();
            at += 8 + 4;
            for (int k = 0; k < 3; ++k) values.strains[(size_t)e * consolidation2dStrainValues + k] = number();
            at += 24 + 32;
        }
        for (int32_t e : stage.elements) {
            if (elementTypes[(size_t)e] != elementSurfaceInterface) continue;
            at += 4;
            for (int k = 0; k < 5; ++k) values.elementValues[(size_t)e * consolidation2dElementValues + k] = number();
            at += 24;
        }
        for (int32_t e : stage.elements) {
            if (!isConsolidation2dBar(elementTypes[(size_t)e])) continue;
            double* into = &values.elementValues[(size_t)e * consolidation2dElementValues];
            at += 8;
            for (int k = 0; k < 3; ++k) into[k] = number();
            // Four bytes separate the bar's first three values from its last three.
            at += 4;
            for (int k = 3; k < 6; ++k) into[k] = number();
        }
        // Added only once the stage has been read to its end, so the size of out counts complete
        // stages.
        out.push_back(std::move(values));
    }
    if (out.size() < stages.size()) {
        refusal = cut;
        return false;
    }
    // Reached only when every stage is complete, so a position short of the end means surplus
    // bytes.
    if (at != size) {
        refusal = name + " holds more than the results of this model.";
        return false;
    }
    if (!numbers) {
        refusal = name + " holds a value that is no number.";
        return false;
    }
    return true;
}
