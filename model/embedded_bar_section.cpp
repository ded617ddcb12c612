/*
 * Stores which continuum elements each bar element runs through, using table positions in place of
 * pointers, and restores those ties on reading. Before a save, the held check rebuilds stale
 * records and tells whether every curve, bar and host has a position; the writer relies on that
 * answer and does not test again. Reading resolves the positions against the curves and the
 * elements already read, gathers the records in a local list and appends them to the shared table
 * once the whole section has passed. The shared array, its count and its stale flag belong
 * together and are swapped as a set.
 */
#include "model/embedded_bar_section.h"

#include "attributes/records/embedded_bars.h"
#include "model/element_shapes.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

// The writer stores this result unchecked and the reader refuses a negative curve word, so
// recordIsNamed has to rule out -1 first.
int32_t curvePosition(const Curve* curve) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] == curve) return c;
    return -1;
}

// The line elements of a curve's chain, segment after segment.
std::vector<Element*> chainElements(const Curve* curve) {
    std::vector<Element*> elements;
    for (const Curve* segment = curve; segment; segment = segment->next)
        for (int32_t e = 0; segment->lineElements && e < segment->lineElementCount; ++e)
            elements.push_back(segment->lineElements[e]);
    return elements;
}

// Counts through the whole chain, not per segment: with segments of 3 and 4 line elements, the
// second element of the second segment has ordinal 4.
int32_t ordinalInChain(const EmbeddedBarRecord* r) {
    std::vector<Element*> elements = chainElements(r->curve);
    for (size_t k = 0; k < elements.size(); ++k)
        if (elements[k] == r->barElement) return (int32_t)k;
    return -1;
}

// The save's position of an element, -1 when the save does not write it.
int32_t writtenPosition(const Element* element) {
    // The index alone is not enough, since it may come from another numbering: the slot must also
    // hold this very element.
    int32_t at = element ? element->index : -1;
    return at >= 0 && (size_t)at < writtenElements.size() && writtenElements[(size_t)at] == element ? at : -1;
}

// A piece without a host passes, because the file can express it as -1; a host that the save
// leaves out does not.
bool recordIsNamed(const EmbeddedBarRecord* r) {
    if (curvePosition(r->curve) < 0 || ordinalInChain(r) < 0) return false;
    for (int16_t p = 0; p < r->pieceCount; ++p)
        if (r->hosts[p] && writtenPosition(r->hosts[p]) < 0) return false;
    return true;
}

bool finite(const double* values, int32_t n) {
    for (int32_t k = 0; k < n; ++k)
        if (!std::isfinite(values[k])) return false;
    return true;
}

// A host suits a bar when it is a continuum element: a volume, or a surface of three
// nodes or more.
bool suitsAsHost(const Element* element) {
    return element && element->nodeCount >= 3 && element->nodes;
}

}  // namespace

bool embeddedBarSectionHeld() {
    if (embeddedBarsStale) buildAllEmbeddedBars();
    if (embeddedBarCount <= 0) return false;
    for (int32_t k = 0; k < embeddedBarCount; ++k)
        if (!recordIsNamed(embeddedBars[k])) return false;
    return true;
}

bool writeEmbeddedBarSection() {
    bool sound = writeLongs(&embeddedBarCount, 1);
    for (int32_t k = 0; k < embeddedBarCount && sound; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        // The reader takes these words in the same order: curve position, ordinal in the chain,
        // piece count. The piece count sizes what follows, with one boundary more than there are
        // pieces.
        const int32_t head[3] = {curvePosition(r->curve), ordinalInChain(r), r->pieceCount};
        sound = writeLongs(head, 3) && writeDoubles(r->frameOrigin, 3) && writeDoubles(&r->frameAxes[0][0], 9) &&
                writeDoubles(r->boundaries, r->pieceCount + 1);
        for (int16_t p = 0; p < r->pieceCount && sound; ++p) {
            const int32_t host = r->hosts[p] ? writtenPosition(r->hosts[p]) : -1;
            // Natural points follow only a real host. The reader skips them after -1, so both
            // sides must keep this condition alike.
            sound = writeLongs(&host, 1) && (host < 0 || writeDoubles(&r->pieceNaturalCoordinates[p][0][0], 6));
        }
    }
    return sound;
}

bool readEmbeddedBarSection() {
    int32_t count = 0;
    if (!readLongs(&count, 1)) return false;
    // Every record belongs to one line element of a curve's chain.
    int64_t lineElements = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) lineElements += (int64_t)chainElements(modelTables.curveTable[c]).size();
    if (count < 0 || count > lineElements) return false;
    std::set<const Element*> bars;
    std::vector<EmbeddedBarRecord*> read;
    // Until the final loop the records belong to this list alone, so each refusal has to free them
    // here.
    auto refuse = [&read] {
        for (EmbeddedBarRecord* r : read) freeEmbeddedBarRecord(r);
        return false;
    };
    for (int32_t k = 0; k < count; ++k) {
        int32_t head[3];
        if (!readLongs(head, 3)) return refuse();
        Curve* curve = head[0] >= 0 && head[0] < modelTables.curveCount ? modelTables.curveTable[head[0]] : nullptr;
        if (!curve) return refuse();
        std::vector<Element*> elements = chainElements(curve);
        if (head[1] < 0 || (size_t)head[1] >= elements.size()) return refuse();
        Element* bar = elements[(size_t)head[1]];
        // A bar tied twice would add its stiffness twice.
        if (!bar || !bars.insert(bar).second) return refuse();
        // Each piece takes at least one boundary and its host word.
        if (head[2] < 1 || head[2] > INT16_MAX || !fitsInModelData(head[2], 8)) return refuse();
        int16_t n = (int16_t)head[2];
        EmbeddedBarRecord* r = allocateEmbeddedBarRecord(n, curve, bar);
        read.push_back(r);
        if (!readReals(r->frameOrigin, 3) || !readReals(&r->frameAxes[0][0], 9) || !readReals(r->boundaries, n + 1) ||
            !finite(r->frameOrigin, 3) || !finite(&r->frameAxes[0][0], 9) || !finite(r->boundaries, n + 1))
            return refuse();
        // Equal neighbours pass, so a piece may have no length. NaN has to be excluded beforehand,
        // because a comparison with NaN is false and would slip through.
        for (int16_t p = 0; p < n; ++p)
            if (r->boundaries[p + 1] < r->boundaries[p]) return refuse();
        for (int16_t p = 0; p < n; ++p) {
            int32_t host;
            if (!readLongs(&host, 1)) return refuse();
            if (host == -1) continue;
            // Resolves only while the reader still holds its element list, so this section must be
            // read after the meshes have claimed their elements and before settleReadElements.
            r->hosts[p] = claimedElementReadAt(host);
            if (!suitsAsHost(r->hosts[p]) || r->hosts[p] == bar) return refuse();
            if (!readReals(&r->pieceNaturalCoordinates[p][0][0], 6) || !finite(&r->pieceNaturalCoordinates[p][0][0], 6))
                return refuse();
        }
    }
    for (EmbeddedBarRecord* r : read) appendEmbeddedBarRecord(r);
    embeddedBarsStale = 0;
    return true;
}

// A default image holds no records and is marked stale, so swapping it in leaves an empty table to
// be built anew; a second swap with the same image restores the first state.
void exchangeEmbeddedBarsWithImage(EmbeddedBarImage& image) {
    std::swap(image.records, embeddedBars);
    std::swap(image.count, embeddedBarCount);
    std::swap(image.stale, embeddedBarsStale);
}

void discardEmbeddedBarRecords() { discardAllEmbeddedBars(); }
