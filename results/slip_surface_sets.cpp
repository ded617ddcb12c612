// The slip-surface sets: list, names, the ".saf" file and the drawing over the main view.
// The file is read by its own fixed layout (8-byte little-endian doubles) whatever the
// open model file declares, every count and code checked before anything is sized, and
// the list replaced only when the whole file has been read.
#include "results/slip_surface_sets.h"

#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/result_reports.h"
#include "results/slope_stability.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Keeps the slip-surface sets held by slopeStability(), moves them to and from disk, reports them
// as text and paints them on the off-screen canvas before it is copied to the window. Reading and
// writing mirror each other field by field, so a change to one half of the layout needs the same
// change in the other. Painting runs through one shared factorMap: building the map for a set
// overwrites its range and band values, which the contour functions then read. Pointers and
// references to sets point into a vector and go stale when the list grows or shrinks. A rectangle
// drag is begun once and then followed from the corners held at the press.
constexpr int32_t setBlockHeader = 555;
// The point count is stored as an int16, whose largest value is 32767; the writer cuts longer
// curves to this length.
constexpr int32_t curvePointLimit = 32767;

// The range starts inverted, minimum above maximum, so the first defined factor replaces both
// ends. Until then factorToContourFraction sees a negative span and returns 1. The -1 values mean
// no hovered centre and no probed pixel.
SlipFactorMap factorMap{1e29, -1e29, 1.0, {}, 1, 1, 0, 0, 1, -1, -1, -1, -1, ""};

// snprintf cuts a name that is too long and still terminates it.
void copyName(SlipSurfaceSet& set, const char* name) { std::snprintf(set.name, sizeof set.name, "%s", name); }

// Little-endian writing and bounded reading of the fixed layout.
struct Writer {
    std::string bytes;
    // The cast to unsigned keeps the bit pattern and makes the shift well defined: -2 becomes
    // 0xFFFE and is stored as FE FF.
    void word(int16_t v) {
        uint16_t u = (uint16_t)v;
        bytes.push_back((char)(u & 0xff));
        bytes.push_back((char)(u >> 8));
    }
    // Copies the bits of the double into an integer and emits them low byte first, so the result
    // does not depend on the byte order of the machine.
    void real(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k) bytes.push_back((char)((u >> (8 * k)) & 0xff));
    }
    void point(const SlipPoint& p) { real(p.x), real(p.y), real(p.z); }
};

// A cursor whose failure sticks: once ok is false, further reads return 0 and leave `at` where it
// is. Callers can therefore read a run of fields and test ok once, provided they test it before
// relying on the values. The bytes are held by reference and must outlive the reader.
struct Reader {
    const std::string& bytes;
    size_t at;
    bool ok;
    bool take(size_t n) {
        // `at` moves only after a successful take, so it stays within the size and the unsigned
        // subtraction cannot wrap.
        if (!ok || bytes.size() - at < n) return ok = false;
        return true;
    }
    int16_t word() {
        if (!take(2)) return 0;
        // Each char goes through uint8_t first; a plain signed char of 0x80 or more would extend
        // its sign into the high byte.
        uint16_t u = (uint16_t)((uint8_t)bytes[at] | ((uint8_t)bytes[at + 1] << 8));
        at += 2;
        return (int16_t)u;
    }
    double real() {
        if (!take(8)) return 0.0;
        uint64_t u = 0;
        for (int k = 0; k < 8; ++k) u |= (uint64_t)(uint8_t)bytes[at + k] << (8 * k);
        at += 8;
        double v;
        std::memcpy(&v, &u, 8);
        // Infinity and NaN are refused here, so comparisons and sizes worked out later from a file
        // that was accepted do not meet them.
        if (!std::isfinite(v)) ok = false;
        return v;
    }
    SlipPoint point() {
        SlipPoint p;
        // The comma operator fixes the order x, y, z. As arguments of one function call the three
        // reads could run in any order.
        p.x = real(), p.y = real(), p.z = real();
        return p;
    }
};

// Divisions count cells, and centres sit on the cell corners: 2 by 3 divisions give 3 * 4 = 12
// centres. Negative divisions would turn into huge sizes, so readSet checks the range before it
// calls this.
size_t centreCount(const SlipSurfaceSet& set) { return (size_t)(set.divisionsA + 1) * (size_t)(set.divisionsB + 1); }

// Fills the set from the cursor and returns false on the first field that does not fit. The set
// may be half filled by then, so the caller must throw it away.
bool readSet(Reader& in, SlipSurfaceSet& set) {
    // The fixed part of a set is this 255-byte name, 30 words (60 bytes) and 30 doubles (240
    // bytes), together the 555 of setBlockHeader.
    if (!in.take(255)) return false;
    std::memcpy(set.name, in.bytes.data() + in.at, 255);
    // The file need not hold a terminator within the 255 bytes, so one is forced.
    set.name[254] = 0;
    in.at += 255;
    int16_t w[10];
    for (int16_t& v : w) v = in.word();
    // The reserved words are read and dropped to keep the cursor in step with writeSet, which
    // fills them with zeros.
    for (int k = 0; k < 20; ++k) in.word();
    set.defined = w[0] != 0, set.computed = w[1] != 0;
    set.style = w[2], set.method = w[3], set.divisionsA = w[4], set.divisionsB = w[5];
    set.minimumCentre = w[6];
    int16_t points = w[7];
    set.minimumSlipLayers = w[8], set.trialRadiusCount = w[9];
    set.trialRadius = in.real(), set.entryKey = in.real(), set.exitKey = in.real();
    set.rectangleRotation = in.real(), set.minimumFactor = in.real(), set.maximumFactor = in.real();
    for (int k = 0; k < 24; ++k) in.real();
    // A short or non-finite header has left zeros or bad values in the fields above, so this test
    // comes before any of them is used as a code or a size.
    if (!in.ok) return false;
    if (set.method < safetyFactorBishop || set.method > safetyFactorFem || set.minimumSlipLayers < 0 || set.trialRadiusCount < 0)
        return false;
    if (set.style == slipSurfaceCircleGrid) {
        if (set.divisionsA < 1 || set.divisionsA > slipGridDivisionLimit || set.divisionsB < 1 ||
            set.divisionsB > slipGridDivisionLimit)
            return false;
        size_t n = centreCount(set);
        // -1 stands for no least centre; any other value is later used as an index into the
        // centres.
        if (set.minimumCentre < -1 || set.minimumCentre >= (int32_t)n) return false;
        // Four corners take 12 doubles and each centre 7: three coordinates, radius, two keys and
        // factor. A 2 by 3 grid needs (12 + 7 * 12) * 8 = 768 bytes. Testing this before the
        // resizes keeps a short file from causing a large allocation.
        if (in.bytes.size() - in.at < (12 + 7 * n) * 8) return false;
        for (SlipPoint& corner : set.rectangleCorners) corner = in.point();
        set.centres.resize(n), set.bestRadius.resize(n), set.bestEntryKey.resize(n), set.bestExitKey.resize(n);
        set.centreFactor.resize(n);
        for (size_t c = 0; c < n; ++c) {
            set.centres[c] = in.point();
            set.bestRadius[c] = in.real(), set.bestEntryKey[c] = in.real(), set.bestExitKey[c] = in.real();
            set.centreFactor[c] = in.real();
        }
    } else if (set.style == slipSurfaceCurve) {
        if (points < 0 || points > curvePointLimit) return false;
        // Three 8-byte coordinates make 24 bytes a point, tested before the resize as for the
        // grid.
        if (in.bytes.size() - in.at < (size_t)points * 24) return false;
        set.curvePoints.resize((size_t)points);
        for (SlipPoint& p : set.curvePoints) p = in.point();
        // A curve has no centres, so whatever index the file carried is dropped.
        set.minimumCentre = -1;
    } else if (set.style != 0 || set.defined) {
        // Reached by an unknown style, and by style 0 on a defined set. An undefined set of style
        // 0 is accepted and consists of its header alone.
        return false;
    }
    return in.ok;
}

// Emits the layout that readSet expects, in the same order; the header must agree with the amount
// of data that follows, or the reader loses its place in every later set.
void writeSet(Writer& out, const SlipSurfaceSet& set) {
    char name[255] = {};
    std::memcpy(name, set.name, sizeof name);
    name[254] = 0;
    out.bytes.append(name, sizeof name);
    // False when the centres have not been laid for the present divisions. The block is then
    // written at full length with filler, because the reader works out its length from the
    // divisions.
    bool grid = set.style == slipSurfaceCircleGrid && set.centres.size() == centreCount(set);
    // The order is that of w[0] to w[9] in readSet.
    const int16_t words[10] = {(int16_t)(set.defined != 0), (int16_t)(set.computed != 0), set.style, set.method,
                               set.divisionsA, set.divisionsB, set.minimumCentre,
                               (int16_t)std::min<size_t>(set.curvePoints.size(), curvePointLimit), set.minimumSlipLayers,
                               set.trialRadiusCount};
    for (int16_t v : words) out.word(v);
    for (int k = 0; k < 20; ++k) out.word(0);
    for (double v : {set.trialRadius, set.entryKey, set.exitKey, set.rectangleRotation, set.minimumFactor, set.maximumFactor})
        out.real(v);
    for (int k = 0; k < 24; ++k) out.real(0.0);
    if (set.style == slipSurfaceCircleGrid) {
        for (const SlipPoint& corner : set.rectangleCorners) out.point(corner);
        size_t n = centreCount(set);
        for (size_t c = 0; c < n; ++c) {
            out.point(grid ? set.centres[c] : SlipPoint{0, 0, 0});
            out.real(grid ? set.bestRadius[c] : 0.0);
            out.real(grid ? set.bestEntryKey[c] : 0.0);
            out.real(grid ? set.bestExitKey[c] : 0.0);
            // With no matching grid each centre gets the undefined mark, since a filler of 0 would
            // read back as a real factor: buildSlipFactorMap counts every factor from 0 up as
            // defined.
            out.real(grid ? set.centreFactor[c] : undefinedSafetyFactor);
        }
    } else if (set.style == slipSurfaceCurve) {
        // Stops at the same cap as the count in the header words, so the count and the points
        // agree.
        for (size_t k = 0; k < std::min<size_t>(set.curvePoints.size(), curvePointLimit); ++k) out.point(set.curvePoints[k]);
    }
}

}  // namespace

// Null when the index lies outside the list, as after clearSlipSurfaceSets. The pointer is good
// only until the list is next changed.
SlipSurfaceSet* currentSlipSurfaceSet() {
    SlopeStability& s = slopeStability();
    if (s.currentSet < 0 || s.currentSet >= (int32_t)s.sets.size()) return nullptr;
    return &s.sets[(size_t)s.currentSet];
}

// The set is left out of the comparison by its address, so it may already be in the list, as it is
// when appendSlipSurfaceSet calls this.
void nameSlipSurfaceSet(SlipSurfaceSet& set, int32_t number) {
    const SlopeStability& s = slopeStability();
    for (int letter = 0; letter <= 26; ++letter) {
        char candidate[16];
        if (letter == 0) std::snprintf(candidate, sizeof candidate, "S%d", (int)number);
        else std::snprintf(candidate, sizeof candidate, "S%d%c", (int)number, 'A' + letter - 1);
        // Only the candidate's length is compared, so a longer name blocks it too: with "S10" in
        // the list, number 1 finds "S1" taken and becomes "S1A".
        size_t length = std::strlen(candidate);
        bool taken = false;
        for (const SlipSurfaceSet& other : s.sets)
            if (&other != &set && std::strncmp(other.name, candidate, length) == 0) taken = true;
        if (!taken) {
            copyName(set, candidate);
            return;
        }
    }
    copyName(set, "NoName");
}

SlipSurfaceSet& appendSlipSurfaceSet() {
    SlopeStability& s = slopeStability();
    s.sets.emplace_back();
    SlipSurfaceSet& set = s.sets.back();
    set.keepMark = 1;
    set.minimumCentre = -1;
    set.listIndex = (int16_t)(s.sets.size() - 1);
    s.currentSet = (int32_t)s.sets.size() - 1;
    // The set is already in the list, so the size is its number counted from 1.
    nameSlipSurfaceSet(set, (int32_t)s.sets.size());
    return set;
}

SlipSurfaceSet& addSlipSurfaceSet() {
    // The fields are copied out before the append, because growing the vector may move the sets
    // and leave `from` dangling. With no current set the new one gets a circle grid, one layer and
    // the Bishop method.
    const SlipSurfaceSet* from = currentSlipSurfaceSet();
    int16_t style = from ? from->style : (int16_t)slipSurfaceCircleGrid;
    int16_t layers = from ? from->minimumSlipLayers : 1;
    int16_t method = from ? from->method : (int16_t)safetyFactorBishop;
    SlipSurfaceSet& set = appendSlipSurfaceSet();
    set.style = style, set.minimumSlipLayers = layers, set.method = method;
    return set;
}

void deleteSlipSurfaceSet() {
    SlopeStability& s = slopeStability();
    SlipSurfaceSet* current = currentSlipSurfaceSet();
    if (!current) return;
    // The list keeps at least this one set: it loses its state and curve points but keeps its name
    // and place.
    if (s.sets.size() < 2) {
        current->computed = current->defined = 0;
        current->curvePoints.clear();
        return;
    }
    size_t at = (size_t)s.currentSet;
    s.sets.erase(s.sets.begin() + (std::ptrdiff_t)at);
    // Sets behind the gap have moved down by one, so their stored indices are written again.
    for (size_t k = 0; k < s.sets.size(); ++k) s.sets[k].listIndex = (int16_t)k;
    // The following set slides into the place of the deleted one. Deleting the last of three (at =
    // 2) leaves two sets, and min(2, 1) selects the new last one.
    s.currentSet = (int32_t)std::min(at, s.sets.size() - 1);
}

void clearSlipSurfaceSets() {
    slopeStability().sets.clear();
    slopeStability().currentSet = -1;
}

bool writeSafetyFactorFile(const std::string& path) {
    const SlopeStability& s = slopeStability();
    // The whole image is built in memory first, so the old file is truncated only once the new
    // content is complete.
    Writer out;
    out.word((int16_t)s.sets.size());
    for (const SlipSurfaceSet& set : s.sets) writeSet(out, set);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(out.bytes.data(), (std::streamsize)out.bytes.size());
    return (bool)file;
}

bool readSafetyFactorFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Reader in{bytes, 0, true};
    int16_t count = in.word();
    if (!in.ok || count < 0) return false;
    // Each set takes at least its header: a count the file cannot hold is foreign.
    if ((bytes.size() - 2) / setBlockHeader < (size_t)count) return false;
    // Sets are read into this local list, and an early return leaves the live one as it was. A
    // count of 0 still gets one element, so that the list ends up with a set in it.
    std::vector<SlipSurfaceSet> sets((size_t)std::max<int16_t>(count, 1));
    for (int16_t k = 0; k < count; ++k)
        if (!readSet(in, sets[(size_t)k])) return false;
    // Bytes left over after the last set mean that the layout did not match, so the file is
    // refused even though each set was readable.
    if (in.at != bytes.size()) return false;
    SlopeStability& s = slopeStability();
    if (count == 0) {
        sets[0].minimumCentre = -1;
        sets[0].keepMark = 1;
        s.sets.swap(sets);
        // Named only after the swap, since the naming looks through the live list: before it, an
        // old set called "S1" would have blocked that name.
        nameSlipSurfaceSet(s.sets[0], 1);
    } else {
        s.sets.swap(sets);
    }
    // Neither field is stored in the file, so both are set anew for the whole list.
    for (size_t k = 0; k < s.sets.size(); ++k) s.sets[k].listIndex = (int16_t)k, s.sets[k].keepMark = 1;
    s.currentSet = (int32_t)s.sets.size() - 1;
    return true;
}

namespace {

// The format must take exactly one double; whole numbers are passed as doubles too and printed
// with "%6.0f". Output beyond 63 characters is cut.
void append(std::string& text, const char* format, double value) {
    char field[64];
    std::snprintf(field, sizeof field, format, value);
    text += field;
}

// Line ends of the report heading, left out under the results report's "No heading".
std::string newlines(int count) { return ReportOptions.reportNoHeading ? std::string() : std::string((size_t)count, '\n'); }

}  // namespace

// Passes over the sets once to learn which tables are needed and the least factor, then once for
// each table. An empty string means that no set is defined, and writeSlopeStabilityReport relies
// on this.
std::string slopeStabilityReportText() {
    const SlopeStability& s = slopeStability();
    bool defined = false, circles = false, curves = false;
    double least = 1e29;
    for (const SlipSurfaceSet& set : s.sets) {
        if (!set.defined) continue;
        defined = true;
        circles = circles || set.style == slipSurfaceCircleGrid;
        curves = curves || set.style == slipSurfaceCurve;
        // Only computed sets count; if there are none, `least` stays at 1e29 and the test against
        // 1e28 leaves out the line for the minimum.
        if (set.computed) least = std::min(least, set.minimumFactor);
    }
    if (!defined) return std::string();
    std::string text = newlines(5) + " SLOPE STABILITY:" + newlines(2);
    if (least < 1e28) {
        append(text, " Minimum safety factor=%f\n", least);
        text += newlines(2);
    }
    if (circles) {
        text += " <Circular definition of slip surface>\n\n";
        text += " Point No.      x        \t  y            R           factor \n";
        text += " --------   --------    ----------    ----------    ----------\n";
        for (const SlipSurfaceSet& set : s.sets) {
            if (!set.defined || set.style != slipSurfaceCircleGrid) continue;
            // A grid without matching results still lists its centres, but with the radius and
            // factor columns left blank.
            bool results = set.computed && set.centreFactor.size() == set.centres.size();
            for (size_t j = 0; j < set.centres.size(); ++j) {
                append(text, " %6.0f    ", (double)(j + 1));
                append(text, "%14.3e", set.centres[j].x);
                append(text, "%14.3e", set.centres[j].y);
                if (results) {
                    append(text, "%14.3e", set.bestRadius[j]);
                    append(text, "%14.3e", set.centreFactor[j]);
                }
                text += "\n";
            }
            text += "\n";
        }
    }
    if (curves) {
        text += " <Curve definition of slip surface>\n\n";
        text += " Point No.      x        \t  y          factor \n";
        text += " --------   --------    ----------    ----------\n";
        for (const SlipSurfaceSet& set : s.sets) {
            if (!set.defined || set.style != slipSurfaceCurve) continue;
            for (size_t j = 0; j < set.curvePoints.size(); ++j) {
                append(text, " %6.0f    ", (double)(j + 1));
                append(text, "%14.3e", set.curvePoints[j].x);
                append(text, "%14.3e", set.curvePoints[j].y);
                // A curve has one factor for the whole surface, so the same value is repeated on
                // each of its rows.
                if (set.computed) append(text, "%14.3e", set.minimumFactor);
                text += "\n";
            }
            text += "\n";
        }
    }
    return text;
}

bool writeSlopeStabilityReport(const std::string& path) {
    const std::string text = slopeStabilityReportText();
    // Tested before the file is opened, so that an existing report is not truncated when there is
    // nothing to write.
    if (text.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << text;
    return (bool)file;
}

SlipFactorMap& slipFactorMap() { return factorMap; }

double getFactorMapMaximum() {
    return factorMap.displayedMinimum + (factorMap.displayedMaximum - factorMap.displayedMinimum) * factorMap.contourFraction;
}

// The inverse of getFactorMapMaximum: in a range of 1 to 5 the value 2 gives (2 - 1) / 4 = 0.25.
double factorToContourFraction(double value) {
    const double span = factorMap.displayedMaximum - factorMap.displayedMinimum;
    return span > 0 ? (value - factorMap.displayedMinimum) / span : 1.0;
}

int32_t contourTrackbarPosition(double fraction) {
    // A fraction of 1 lands on 12000, 0.5 on 10000 and 1/64 on 0. The lower bound on the fraction
    // keeps log2 away from zero and negative input.
    return (int32_t)(int16_t)std::lround(2000.0 * std::log2(std::max(fraction, 1e-30)) + 12000.0);
}

// Undoes contourTrackbarPosition: 8000 gives 2 to the power of -2, that is 0.25.
double contourFractionOfPosition(int32_t position) { return std::exp2((position - 12000) / 2000.0); }

// Works in two passes: first the range of the defined factors, then a band value for each centre
// in the order of centreFactor. The range must be complete before the top is asked for, because
// getFactorMapMaximum reads it from the same shared map.
void buildSlipFactorMap(const SlipSurfaceSet& set) {
    SlipFactorMap& m = factorMap;
    m.displayedMinimum = 1e29, m.displayedMaximum = -1e29;
    // A negative factor marks an undefined centre and is kept out of the range, which it would
    // otherwise drag down.
    for (double f : set.centreFactor)
        if (f >= 0) m.displayedMinimum = std::min(m.displayedMinimum, f), m.displayedMaximum = std::max(m.displayedMaximum, f);
    double top = getFactorMapMaximum();
    // Equal factors everywhere leave no range: they all take the lowest band.
    double span = std::max(top - m.displayedMinimum, 1e-5);
    m.values.assign(set.centreFactor.size(), 9.0);
    for (size_t c = 0; c < set.centreFactor.size(); ++c) {
        double f = set.centreFactor[c];
        // Factors 1, 1.5 and 3 with a fraction of 1 give 0, 2.5 and 10, the last cut to 9. With a
        // fraction of 0.5 the top is 2, so 1.5 moves up to 5 and 3 is again cut to 9. Undefined
        // centres get 1000 so that the clamp puts them in the highest band.
        double v = f < 0 ? 1000.0 : (f - m.displayedMinimum) / span * 10;
        m.values[c] = std::clamp(v, 0.0, 9.0);
    }
}

namespace {

void windowPoint(const SlipPoint& p, int32_t out[2]) {
    const double at[3] = {p.x, p.y, p.z};
    projectPointToWindow(at, out);
}

void useBand(int32_t band) {
    uint8_t rgb[3];
    contourBandColour((int16_t)std::clamp(band, 0, 9), 10, rgb);
    ColorRef c = rgbColor(rgb[0], rgb[1], rgb[2]);
    setCustomPenAndBrushColor(&c);
}

// Reorders the caller's points and values in place, so both arrays must be scratch copies.
void fillBandTriangle(int32_t points[3][2], double values[3]) {
    sortTriangleVerticesByValue(points, values, 3);
    PixelPoint whole[3];
    for (int k = 0; k < 3; ++k) whole[k] = PixelPoint{points[k][0], points[k][1]};
    // The whole triangle is first filled in the band of its first sorted vertex, so that any part
    // no strip covers still has a colour; the strips are then painted over it.
    useBand((int32_t)std::trunc(values[0]));
    fillPolygon(whole, 3);
    BandStrip strips[12];
    int32_t n = cutTriangleIntoBandStrips(points, values, strips, 12);
    for (int32_t i = 0; i < n; ++i) {
        useBand(strips[i].level);
        // Has room for four corners, so a strip must not carry more than that.
        PixelPoint p[4];
        for (int32_t k = 0; k < strips[i].pointCount; ++k) p[k] = PixelPoint{strips[i].points[k][0], strips[i].points[k][1]};
        fillPolygon(p, strips[i].pointCount);
    }
}

// Centres are stored row by row, divisionsB + 1 to a row. The set must have its full grid of
// centres and a factor for each, which drawSet checks first.
void drawFactorMap(const SlipSurfaceSet& set) {
    buildSlipFactorMap(set);
    const int32_t rows = set.divisionsA, columns = set.divisionsB;
    std::vector<std::array<int32_t, 2>> at(set.centres.size());
    // Each centre is projected once here, since neighbouring triangles share it.
    for (size_t c = 0; c < set.centres.size(); ++c) windowPoint(set.centres[c], at[c].data());
    for (int32_t p = 0; p < rows; ++p)
        for (int32_t q = 0; q < columns; ++q) {
            // k is the cell's first centre. With 2 by 3 divisions, cell p = 1, q = 2 has k = 1 * 4
            // + 2 = 6 and splits into the triangles 6, 7, 10 and 7, 11, 10, which share the
            // diagonal from 7 to 10.
            const size_t k = (size_t)(p * (columns + 1) + q);
            const size_t tri[2][3] = {{k, k + 1, k + columns + 1}, {k + 1, k + columns + 2, k + columns + 1}};
            for (const auto& t : tri) {
                int32_t points[3][2];
                double values[3];
                for (int j = 0; j < 3; ++j) points[j][0] = at[t[j]][0], points[j][1] = at[t[j]][1], values[j] = factorMap.values[t[j]];
                fillBandTriangle(points, values);
            }
        }
}

// The arc of the centre's best circle, in the pen selected, between its exit and entry.
void drawBestArc(const SlipSurfaceSet& set, size_t c) {
    const SlipPoint& centre = set.centres[c];
    const double r = set.bestRadius[c];
    // The keys are angles that run opposite to those of cos and sin, so they are subtracted from a
    // full turn. A key of a quarter turn thus gives the point with y = centre.y - r.
    double from = 2 * 3.14159265358979323846 - set.bestExitKey[c], to = 2 * 3.14159265358979323846 - set.bestEntryKey[c];
    if (to < from) std::swap(from, to);
    // 64 chords need 65 points; k = 0 only moves the pen to the start.
    for (int k = 0; k <= 64; ++k) {
        double a = from + (to - from) * k / 64;
        int32_t w[2];
        windowPoint({centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0}, w);
        k == 0 ? moveToPoint(w[0], w[1]) : lineToPoint(w[0], w[1]);
    }
}

// Indexes the centres with minimumCentre, so the caller must first make sure that it is not -1.
void drawLeastCircle(const SlipSurfaceSet& set) {
    const size_t c = (size_t)set.minimumCentre;
    const SlipPoint& centre = set.centres[c];
    selectRedPen();
    drawBestArc(set, c);
    const double at[3] = {centre.x, centre.y, 0};
    drawMarkerAtModelPoint(at, markerLargeCross);
    int32_t top[2];
    // The labels hang from whichever of the first two corners has the greater model y.
    windowPoint(set.rectangleCorners[1].y >= set.rectangleCorners[0].y ? set.rectangleCorners[1] : set.rectangleCorners[0], top);
    char text[64];
    std::snprintf(text, sizeof text, "min=%6.4f", set.minimumFactor);
    drawTextAt(top[0], top[1] - 30, text);
    if (set.maximumFactor >= 10000) std::snprintf(text, sizeof text, "max=undefined");
    else std::snprintf(text, sizeof text, "max=%6.4f", set.maximumFactor);
    drawTextAt(top[0], top[1] - 18, text);
}

void drawSet(const SlipSurfaceSet& set, bool current) {
    if (!set.defined) return;
    if (set.style == slipSurfaceCircleGrid) {
        if (set.centres.size() != centreCount(set)) return;
        if (set.computed && set.centreFactor.size() == set.centres.size()) {
            if (factorMap.renderContours) drawFactorMap(set);
            else buildSlipFactorMap(set);
            if (set.minimumCentre >= 0) drawLeastCircle(set);
        }
        // The outline comes after the colour fill, which would otherwise paint over it.
        current ? selectBluePen() : selectBlackPen();
        int32_t w[2];
        for (int k = 0; k <= 4; ++k) {
            // Walks the four outer centres and back to the first: for 2 by 3 divisions the indices
            // are 0, 3, 11, 8, 0.
            const SlipPoint& p = set.centres[k == 0 || k == 4 ? 0 : k == 1 ? (size_t)set.divisionsB
                                                                  : k == 2 ? set.centres.size() - 1
                                                                           : (size_t)(set.divisionsA * (set.divisionsB + 1))];
            windowPoint(p, w);
            k == 0 ? moveToPoint(w[0], w[1]) : lineToPoint(w[0], w[1]);
        }
        selectBlackPen();
        if (factorMap.showGridPoints)
            for (const SlipPoint& p : set.centres) {
                const double at[3] = {p.x, p.y, p.z};
                drawMarkerAtModelPoint(at, markerFilledSquare);
            }
    } else if (set.style == slipSurfaceCurve && !set.curvePoints.empty()) {
        current ? selectBluePen() : selectBlackPen();
        int32_t w[2];
        for (size_t k = 0; k < set.curvePoints.size(); ++k) {
            windowPoint(set.curvePoints[k], w);
            k == 0 ? moveToPoint(w[0], w[1]) : lineToPoint(w[0], w[1]);
        }
        if (set.computed) {
            char text[64];
            std::snprintf(text, sizeof text, "factor=%6.4f", set.minimumFactor);
            // w still holds the curve's last point here; the test for an empty curve above
            // guarantees that it has been set.
            drawTextAt(w[0] + 5, w[1], text);
        }
    }
}

}  // namespace

namespace {

// Stricter than the test in drawSet: every per-centre list must match the grid, because the hover
// code indexes all of them with one centre number.
bool hasResults(const SlipSurfaceSet& set) {
    return set.defined && set.computed && set.style == slipSurfaceCircleGrid && set.centres.size() == centreCount(set) &&
           set.centreFactor.size() == set.centres.size() && set.bestRadius.size() == set.centres.size() &&
           set.bestEntryKey.size() == set.centres.size() && set.bestExitKey.size() == set.centres.size();
}

// The sets over the view's snapshot, left in the off-screen image for more drawing.
void drawSetsOverSnapshot() {
    drawMainViewFromSnapshot();
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    const SlopeStability& s = slopeStability();
    for (size_t k = 0; k < s.sets.size() && !factorMap.showCurrentOnly; ++k)
        if ((int32_t)k != s.currentSet) drawSet(s.sets[k], false);
    // The current set goes last, so it lies on top of the others and, if it has results, its
    // factor range is the one left in factorMap.
    if (const SlipSurfaceSet* current = currentSlipSurfaceSet()) drawSet(*current, true);
}

void forgetHoveredCentre() {
    factorMap.hoveredSet = factorMap.hoveredCentre = -1;
    factorMap.hoverLabel[0] = 0;
}

}  // namespace

void redrawSafetyFactorView() {
    if (!currentViewWindow) return;
    drawSetsOverSnapshot();
    selectForegroundPen();
    copyDcToMainViewWindow(ViewCanvas.dc);
    // The fresh picture carries no label, so the record of the hovered centre is dropped with it.
    forgetHoveredCentre();
}

// Draws everything again before adding the arc and label, which also wipes those of the previous
// centre. It does not record the centre as hovered; probeSlipCentreUnderPointer does that after
// the call.
void showSlipCentreFactor(int32_t setIndex, int32_t centre) {
    const SlopeStability& s = slopeStability();
    if (!currentViewWindow || setIndex < 0 || setIndex >= (int32_t)s.sets.size()) return;
    const SlipSurfaceSet& set = s.sets[(size_t)setIndex];
    if (!hasResults(set) || centre < 0 || centre >= (int32_t)set.centres.size()) return;
    drawSetsOverSnapshot();
    selectBluePenBrushAndText();
    // An undefined centre has no circle to show and gets only its label.
    if (set.centreFactor[(size_t)centre] >= 0) drawBestArc(set, (size_t)centre);
    int32_t w[2];
    windowPoint(set.centres[(size_t)centre], w);
    std::snprintf(factorMap.hoverLabel, sizeof factorMap.hoverLabel, "%6.4f", set.centreFactor[(size_t)centre]);
    drawTextAt(w[0] - 10, w[1], factorMap.hoverLabel);
    selectForegroundPen();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void probeSlipCentreUnderPointer() {
    if (!currentViewWindow) return;
    const PixelPoint p = cursorPointInView();
    // Called over and over while idle, so a pointer that has not moved ends the work before any
    // centre is projected.
    if (p.x == factorMap.probedX && p.y == factorMap.probedY) return;
    factorMap.probedX = p.x, factorMap.probedY = p.y;
    const SlopeStability& s = slopeStability();
    for (size_t k = 0; k < s.sets.size(); ++k) {
        const SlipSurfaceSet& set = s.sets[k];
        if (!hasResults(set)) continue;
        for (size_t c = 0; c < set.centres.size(); ++c) {
            int32_t w[2];
            windowPoint(set.centres[c], w);
            // Accepts the 3 by 3 pixels around the centre. Where centres crowd together, the first
            // in list order wins.
            if (std::abs(w[0] - p.x) > 1 || std::abs(w[1] - p.y) > 1) continue;
            // Moving within the same centre's pixels does not trigger another full redraw.
            if (factorMap.hoveredSet != (int32_t)k || factorMap.hoveredCentre != (int32_t)c) {
                showSlipCentreFactor((int32_t)k, (int32_t)c);
                factorMap.hoveredSet = (int32_t)k, factorMap.hoveredCentre = (int32_t)c;
            }
            return;
        }
    }
    // Off every centre: the label stays until the next redraw.
    factorMap.hoveredSet = factorMap.hoveredCentre = -1;
}

namespace {

// Pixel by pixel, as the contour legend fills its bands: no fill mode can merge them away.
void drawColourBarBands(int32_t width, int32_t height) {
    for (int32_t band = 0; band < 10; ++band) {
        uint8_t rgb[3];
        contourBandColour((int16_t)band, 10, rgb);
        // Each band ends where the next begins, so integer division leaves no gap: a width of 25
        // gives edges at 0, 2, 5, 7, 10 and so on up to 25.
        for (int32_t x = band * width / 10; x < (band + 1) * width / 10; ++x)
            for (int32_t y = 0; y < height; ++y) setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
    }
}

}  // namespace

BitmapRef drawFactorColourBar(int32_t width, int32_t height) {
    return drawSketchBitmap(width, height, drawColourBarBands);
}

void rotateRectangleCorners(const SlipPoint in[4], SlipPoint out[4], double degrees) {
    const double cx = (in[0].x + in[1].x + in[2].x + in[3].x) / 4, cy = (in[0].y + in[1].y + in[2].y + in[3].y) / 4;
    const double cz = (in[0].z + in[1].z + in[2].z + in[3].z) / 4;
    const double t = degrees * 3.14159265358979323846 / 180, c = std::cos(t), s = std::sin(t);
    // The result is gathered here first, so `in` and `out` may be the same array.
    SlipPoint turned[4];
    for (int k = 0; k < 4; ++k) {
        const double g = in[k].x - cx, h = in[k].y - cy;
        // At 90 degrees an offset of (1, 0) becomes (0, -1), a clockwise turn with y upwards. All
        // corners get the mean z.
        turned[k] = {cx + g * c + h * s, cy - g * s + h * c, cz};
    }
    std::copy(turned, turned + 4, out);
}

namespace {

void windowCorners(const SlipPoint corners[4], double rotation, double out[4][2]) {
    SlipPoint turned[4];
    rotateRectangleCorners(corners, turned, rotation);
    for (int k = 0; k < 4; ++k) {
        int32_t w[2];
        windowPoint(turned[k], w);
        out[k][0] = w[0], out[k][1] = w[1];
    }
}

double distanceToSegment(const double* p, const double* a, const double* b) {
    const double ex = b[0] - a[0], ey = b[1] - a[1], l2 = ex * ex + ey * ey;
    // t is the foot of the perpendicular as a share of the segment. A segment of no length gets 0,
    // which measures the distance to its first end; the clamp below does the same beyond either
    // end.
    double t = l2 > 0 ? ((p[0] - a[0]) * ex + (p[1] - a[1]) * ey) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p[0] - a[0] - t * ex, p[1] - a[1] - t * ey);
}

void unitOrEast(double x, double y, double out[2]) {
    const double l = std::hypot(x, y);
    // A point on the centre has no direction, so a fixed one is returned instead of dividing by
    // nearly zero.
    if (l <= 1e-6) out[0] = 1, out[1] = 0;
    else out[0] = x / l, out[1] = y / l;
}

}  // namespace

bool beginSlipRectangleDrag(const SlipSurfaceSet& set, int32_t x, int32_t y, SlipRectangleDrag& drag) {
    // Cleared first, so that every false return leaves the kind at slipDragNothing, which
    // followSlipRectangleDrag ignores.
    drag = SlipRectangleDrag{};
    if (!set.defined || set.style != slipSurfaceCircleGrid) return false;
    double w[4][2];
    // Hits are tested against the turned corners as projected, while the set's own corners stay
    // unturned.
    windowCorners(set.rectangleCorners, set.rectangleRotation, w);
    const double p[2] = {(double)x, (double)y};
    drag.pressX = x, drag.pressY = y;
    std::copy(set.rectangleCorners, set.rectangleCorners + 4, drag.heldCorners);
    drag.heldRotation = set.rectangleRotation;
    drag.centre[0] = (w[0][0] + w[1][0] + w[2][0] + w[3][0]) / 4;
    drag.centre[1] = (w[0][1] + w[1][1] + w[2][1] + w[3][1]) / 4;
    int32_t corner = -1, nearestCorner = 5;
    for (int k = 0; k < 4; ++k) {
        const int32_t d = (int32_t)std::hypot(p[0] - w[k][0], p[1] - w[k][1]);
        if (d < nearestCorner) nearestCorner = d, corner = k;
    }
    // Corners are tried before sides, because a press near a corner is also near the two sides
    // that meet there.
    if (corner >= 0) {
        drag.kind = slipDragTurn;
        drag.side = (int16_t)corner;
        unitOrEast(w[corner][0] - drag.centre[0], w[corner][1] - drag.centre[1], drag.pressed);
        return true;
    }
    int32_t side = -1;
    double nearestSide = 5;
    for (int k = 0; k < 4; ++k) {
        const double d = distanceToSegment(p, w[k], w[(k + 1) % 4]);
        if (d < nearestSide) nearestSide = d, side = k;
    }
    if (side < 0) return false;
    const SlipPoint* c = set.rectangleCorners;
    const int s0 = side, s1 = (side + 1) % 4, s2 = (side + 2) % 4, s3 = (side + 3) % 4;
    drag.kind = slipDragSide;
    drag.side = (int16_t)side;
    // Taken from the unturned corners, since the drag changes those; towardSide comes from the
    // turned window corners, since the pointer moves there.
    drag.across[0] = (c[s0].x + c[s1].x - c[s2].x - c[s3].x) / 2;
    drag.across[1] = (c[s0].y + c[s1].y - c[s2].y - c[s3].y) / 2;
    drag.towardSide[0] = (w[s0][0] + w[s1][0]) / 2 - drag.centre[0];
    drag.towardSide[1] = (w[s0][1] + w[s1][1]) / 2 - drag.centre[1];
    drag.sideReach = std::hypot(drag.towardSide[0], drag.towardSide[1]);
    // A side whose middle falls on the window centre gives no direction to follow, and the share
    // worked out during the drag would divide by zero.
    if (drag.sideReach <= 0) {
        drag.kind = slipDragNothing;
        return false;
    }
    return true;
}

void followSlipRectangleDrag(SlipSurfaceSet& set, const SlipRectangleDrag& drag, int32_t x, int32_t y) {
    if (drag.kind == slipDragSide) {
        const double dx = x - drag.pressX, dy = y - drag.pressY;
        // The side's middle is sideReach pixels from the centre and `across` from the
        // opposite middle, twice that: the side moves as far as the pointer.
        const double share = (dx * drag.towardSide[0] + dy * drag.towardSide[1]) / (2 * drag.sideReach * drag.sideReach);
        SlipPoint* c = set.rectangleCorners;
        // Each step starts from the corners held at the press, so movements do not add up from one
        // call to the next.
        std::copy(drag.heldCorners, drag.heldCorners + 4, c);
        for (int k : {(int)drag.side, (drag.side + 1) % 4}) {
            c[k].x += share * drag.across[0];
            c[k].y += share * drag.across[1];
        }
        // The turn is about the corners' mean, which moved: shift back so that the
        // opposite side stays where it was.
        const int opposite = (drag.side + 2) % 4;
        SlipPoint before[4], after[4];
        rotateRectangleCorners(drag.heldCorners, before, drag.heldRotation);
        rotateRectangleCorners(c, after, drag.heldRotation);
        const double sx = before[opposite].x - after[opposite].x, sy = before[opposite].y - after[opposite].y;
        // Shifting all four corners also shifts their mean, so the turned rectangle moves by the
        // same amount and the correction is exact without another turn.
        for (int k = 0; k < 4; ++k) c[k].x += sx, c[k].y += sy;
        set.rectangleRotation = drag.heldRotation;
    } else if (drag.kind == slipDragTurn) {
        double b[2];
        unitOrEast(x - drag.centre[0], y - drag.centre[1], b);
        // The dot product of two unit vectors can come out just above 1 through rounding, and acos
        // would then return NaN.
        double delta = std::acos(std::clamp(drag.pressed[0] * b[0] + drag.pressed[1] * b[1], -1.0, 1.0));
        // acos gives only the size of the angle; the sign of the cross product tells which way the
        // pointer went round.
        if (drag.pressed[0] * b[1] - drag.pressed[1] * b[0] < 0) delta = -delta;
        const double twoPi = 2 * 3.14159265358979323846;
        double angle = drag.heldRotation * twoPi / 360 + delta;
        // delta is at most half a turn, so one correction is enough for a held angle within a full
        // turn: 350 degrees plus 20 becomes 10.
        if (angle >= twoPi) angle -= twoPi;
        if (angle <= -twoPi) angle += twoPi;
        // A full turn has 3600 tenths of a degree: 30.57 degrees gives 305.7, is cut to 305 and
        // stored as 30.5.
        set.rectangleRotation = std::trunc(angle * 3600 / twoPi) / 10;
    }
}

int32_t nearestSlipCurvePoint(const SlipSurfaceSet& set, int32_t x, int32_t y) {
    int32_t best = -1;
    double least = 1e300;
    for (size_t k = 0; k < set.curvePoints.size(); ++k) {
        int32_t w[2];
        windowPoint(set.curvePoints[k], w);
        const double d = std::hypot((double)(w[0] - x), (double)(w[1] - y));
        // The strict comparison keeps the earlier point when two are equally near.
        if (d < least) least = d, best = (int32_t)k;
    }
    return best;
}
