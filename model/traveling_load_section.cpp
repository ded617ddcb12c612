/*
 * Saves and restores the model's traveling load: a train of point loads, an optional uniform load,
 * a speed and a path of elements with directions. The block carries no lengths or tags of its own,
 * so writer and reader must agree on field order and on the same conditions: file version, uniform
 * switch, dynamic analysis and a non-empty path. The point load count travels outside the block
 * and is handed to the reader. Both sides work on the shared travelingLoad, which the reader
 * changes only after every value has been read and checked.
 */
#include "model/traveling_load_section.h"

#include "analysis/elements/traveling_loads.h"
#include "model/analysis_kind.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "platform/product_variants.h"

#include <cstdint>
#include <vector>

namespace {

// The save's position of an element, -1 when the save does not write it.
int32_t writtenPosition(const Element* element) {
    int32_t at = element ? element->index : -1;
    // The index alone is not enough: the slot must hold this very element. An element with index 7
    // yields -1 when writtenElements[7] is another one.
    return at >= 0 && (size_t)at < writtenElements.size() && writtenElements[(size_t)at] == element ? at : -1;
}

// A path through an element the save leaves out is written empty, so that reading
// never meets an index of no element.
bool pathIsWritten() {
    // One unwritten element empties the whole path, not just its own entry. The upper limit is
    // there because the count is stored as a short.
    const TravelingPath& p = travelingLoad.path;
    for (int32_t i = 0; i < p.elementCount; i++)
        if (writtenPosition(p.element[(size_t)i]) < 0) return false;
    return p.elementCount > 0 && p.elementCount <= INT16_MAX;
}

}  // namespace

bool travelingLoadBlockKept() {
    return modelFileState.modelFileVersion > 218 && productVariant != variantGreenhouse;
}

// The uniform switch came with version 227.
static bool uniformSwitchKept() { return modelFileState.modelFileVersion >= 227; }

// A model whose train is a new model's and which has no path writes no block, as
// files before the block did.
static bool holdsOwnTravelingLoad() {
    // A path alone is enough to keep the block; without one, any departure from the default train
    // is, such as a speed of 2.0.
    const TravelingLoadPattern& t = travelingLoad.pattern;
    const bool newModels = t.pointLoadCount == 2 && t.position[0] == 0.0 && t.position[1] == 1.0 &&
                           t.magnitude[0] == -1.0 && t.magnitude[1] == -1.0 && !t.uniformLoadOn && t.speed == 1.0;
    return travelingLoad.path.elementCount > 0 || !newModels;
}

bool travelingLoadBlockWritten() { return travelingLoadBlockKept() && holdsOwnTravelingLoad(); }

// Zero stands for no block, so the count agrees with what writeTravelingLoadBlock is meant to
// follow.
int32_t travelingPointLoadCountWord() { return travelingLoadBlockWritten() ? travelingLoad.pattern.pointLoadCount : 0; }

bool writeTravelingLoadBlock() {
    const TravelingLoadPattern& t = travelingLoad.pattern;
    const TravelingPath& p = travelingLoad.path;
    const int32_t c = pathIsWritten() ? p.elementCount : 0;
    bool sound = writeShort(c) && writeDoubles(t.magnitude, t.pointLoadCount) &&
                 writeDoubles(t.position, t.pointLoadCount) &&
                 (!uniformSwitchKept() || writeShort(t.uniformLoadOn ? 1 : 0));
    // The three uniform values follow only a switch that is on; the reader makes the same test
    // before it takes them.
    if (uniformSwitchKept() && t.uniformLoadOn) {
        const double uniform[3] = {t.uniformIntensity, t.uniformStart, t.uniformLength};
        sound = sound && writeDoubles(uniform, 3);
    }
    if (isDynamicStructural()) sound = sound && writeDoubles(&t.speed, 1);
    if (c > 0) {
        sound = sound && writeShort(t.applyTravelingLoad ? 1 : 0);
        std::vector<int32_t> words((size_t)c);
        // Elements are stored by their position in this save, and all positions precede all
        // directions.
        for (int32_t i = 0; i < c; i++) words[(size_t)i] = writtenPosition(p.element[(size_t)i]);
        sound = sound && writeLongs(words.data(), c);
        for (int32_t i = 0; i < c; i++) words[(size_t)i] = p.direction[(size_t)i];
        sound = sound && writeLongs(words.data(), c);
    }
    return sound;
}

bool readTravelingLoadBlock(int32_t pointLoadCount) {
    TravelingLoadPattern& t = travelingLoad.pattern;
    if (pointLoadCount < 0 || pointLoadCount > travelingPointLoadLimit) return false;
    int16_t c = 0;
    // Each path element takes 8 bytes, a 4-byte index and a 4-byte direction, so a count of 100
    // needs 800. Checking this first keeps a bad count from sizing the vectors below.
    if (!readShorts(&c, 1) || c < 0 || !fitsInModelData(c, 8)) return false;
    double magnitude[travelingPointLoadLimit], position[travelingPointLoadLimit];
    if (!readReals(magnitude, pointLoadCount) || !readReals(position, pointLoadCount)) return false;
    int16_t uniformOn = 0;
    if (uniformSwitchKept() && !readShorts(&uniformOn, 1)) return false;
    // Starts from the current values, which therefore survive when the block has none.
    double uniform[3] = {t.uniformIntensity, t.uniformStart, t.uniformLength};
    if (uniformOn > 0 && !readReals(uniform, 3)) return false;
    double speed = t.speed;
    if (isDynamicStructural() && !readReals(&speed, 1)) return false;
    int16_t apply = 0;
    std::vector<int32_t> indices((size_t)c), directions((size_t)c);
    std::vector<Element*> elements((size_t)c);
    if (c > 0) {
        if (!readShorts(&apply, 1) || !readLongs(indices.data(), c) || !readLongs(directions.data(), c)) return false;
        for (int16_t i = 0; i < c; i++) {
            elements[(size_t)i] = claimedElementReadAt(indices[(size_t)i]);
            Element* e = elements[(size_t)i];
            // Directions other than 1 and -1 are refused, as are elements with fewer than two
            // nodes.
            if (!e || e->nodeCount < 2 || !e->nodes || (directions[(size_t)i] != 1 && directions[(size_t)i] != -1))
                return false;
        }
    }
    // The block read whole: only now does it replace the model's traveling load.
    t.pointLoadCount = (int16_t)pointLoadCount;
    for (int32_t k = 0; k < pointLoadCount; k++) {
        t.magnitude[k] = magnitude[k];
        t.position[k] = position[k];
    }
    t.uniformLoadOn = uniformOn > 0 ? 1 : 0;
    t.uniformIntensity = uniform[0];
    t.uniformStart = uniform[1];
    t.uniformLength = uniform[2];
    t.speed = speed;
    // Emptied first, because the loop appends to whatever path is there.
    resizeTravelingPath(0);
    for (int16_t i = 0; i < c; i++) appendTravelingPathElement(elements[(size_t)i], directions[(size_t)i]);
    // With no path the flag ends as 0.
    t.applyTravelingLoad = c > 0 && apply >= 1 ? 1 : 0;
    // The new path revision makes the run compute its positions again.
    t.loadDisplayFactor = 1.0;
    return true;
}
