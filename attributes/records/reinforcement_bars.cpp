// Reinforcing bars of frame sections: the list, the transformed section and the checks of
// placing bars.
#include "attributes/records/reinforcement_bars.h"

#include "attributes/records/property_set_records.h"
#include "attributes/records/section_constants.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double pi = 3.14159265358979323846;

// Returns a separate block that the caller owns, or null for no bars, so a list and its source
// never share storage.
ReinforcementBar* copiedBars(const ReinforcementBar* bars, int16_t count) {
    if (!bars || count < 1) return nullptr;
    ReinforcementBar* copy = allocateArray<ReinforcementBar>(count);
    std::memcpy(copy, bars, sizeof(ReinforcementBar) * (size_t)count);
    return copy;
}

// The moments of a bar about its own centroidal axes: about z, then about y.
void ownInertia(const ReinforcementBar& bar, double* aboutZ, double* aboutY) {
    // For a circle size[0] is the diameter. For a rectangle size[0] runs along z and size[1] along
    // y, so 20 by 30 gives 45000 about z and 20000 about y.
    if (bar.shape == barCircle) {
        *aboutZ = *aboutY = pi * std::pow(bar.size[0], 4) / 64.0;
        return;
    }
    *aboutZ = bar.size[0] * bar.size[1] * bar.size[1] * bar.size[1] / 12.0;
    *aboutY = bar.size[0] * bar.size[0] * bar.size[0] * bar.size[1] / 12.0;
}

// Appends 72 points, 5 degrees apart, on an ellipse with half-axes a and b. The first point is not
// repeated, since the inside test joins the last point to it. Chords run slightly inside the
// curve: at radius 100 their middles lie at about 99.9.
void roundRing(std::vector<std::array<double, 2>>* ring, double a, double b) {
    constexpr int count = 72;
    for (int k = 0; k < count; ++k) {
        const double t = 2 * pi * k / count;
        ring->push_back({a * std::cos(t), b * std::sin(t)});
    }
}

// B1 and tf1 belong to the flange at the low y end, B2 and tf2 to the one at the high end. e is
// the height of the origin above the bottom edge, so callers pass the centroid height to centre
// the outline.
std::vector<std::array<double, 2>> iRing(double B1, double B2, double H, double tw, double tf1, double tf2, double e) {
    return {{-B1 / 2, -e},          {B1 / 2, -e},          {B1 / 2, tf1 - e},     {tw / 2, tf1 - e},
            {tw / 2, H - e - tf2},  {B2 / 2, H - e - tf2}, {B2 / 2, H - e},       {-B2 / 2, H - e},
            {-B2 / 2, H - e - tf2}, {-tw / 2, H - e - tf2}, {-tw / 2, tf1 - e},   {-B1 / 2, tf1 - e}};
}

std::vector<std::array<double, 2>> rectangleRing(double w, double h) {
    return {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
}

}  // namespace

// The set keeps its own bars; the returned list holds a copy with nothing selected. A null set or
// one without parts gives a default list.
ReinforcementList copySetReinforcements(const PropertySet* set) {
    ReinforcementList list;
    if (!set || set->sectionPartCount < 1 || !set->sectionParts) return list;
    list.bars = copiedBars(static_cast<const ReinforcementBar*>(set->sectionParts), set->sectionPartCount);
    list.count = set->sectionPartCount;
    list.enabled = set->sectionPartsSwitch;
    list.selected.assign((size_t)list.count, 0);
    return list;
}

// Hands the block over instead of copying it: the set's former parts are released, the set takes
// the pointer, and the list is emptied so that the block has one owner.
void giveReinforcementsToSet(PropertySet* set, ReinforcementList* list) {
    if (!set) return;
    set->sectionParts = releaseBlock(set->sectionParts);
    set->sectionParts = list->count > 0 ? list->bars : nullptr;
    set->sectionPartCount = list->count > 0 ? list->count : 0;
    set->sectionPartsSwitch = list->count > 0 ? list->enabled : 0;
    // With no bars the set has taken null, so a block the list still holds is freed here before
    // its pointer is dropped.
    if (list->count < 1) freeBlock(list->bars);
    list->bars = nullptr;
    list->count = 0;
    list->enabled = 0;
    list->selected.clear();
}

// The count follows the copied block, so it is 0 whenever there are no bars to copy. The selection
// is not carried over.
ReinforcementList copyReinforcements(const ReinforcementList& list) {
    ReinforcementList copy;
    copy.bars = copiedBars(list.bars, list.count);
    copy.count = copy.bars ? list.count : 0;
    copy.enabled = list.enabled;
    copy.selected.assign((size_t)copy.count, 0);
    return copy;
}

void clearReinforcements(ReinforcementList* list) {
    list->bars = static_cast<ReinforcementBar*>(releaseBlock(list->bars));
    list->count = 0;
    list->enabled = 0;
    list->selected.clear();
}

double reinforcementBarArea(const ReinforcementBar& bar) {
    return bar.shape == barCircle ? pi * bar.size[0] * bar.size[0] / 4.0 : bar.size[0] * bar.size[1];
}

// Tests only the point (z, y), normally a new bar's centre, against the outline of each bar; the
// new bar's own size plays no part. The comparisons are strict: with a circle of size 20, a point
// 9 from its centre overlaps and one at 10 does not. skip leaves out one index.
bool overlapsReinforcement(const ReinforcementList& list, double z, double y, int32_t skip) {
    for (int32_t k = 0; k < list.count; ++k) {
        if (k == skip) continue;
        const ReinforcementBar& bar = list.bars[k];
        const double dz = z - bar.centre[0], dy = y - bar.centre[1];
        if (bar.shape == barCircle ? std::hypot(dz, dy) < 0.5 * bar.size[0]
                                   : std::fabs(dz) < 0.5 * bar.size[0] && std::fabs(dy) < 0.5 * bar.size[1])
            return true;
    }
    return false;
}

// May move the block, so pointers and references to bars taken before the call must not be used
// after it.
void appendReinforcement(ReinforcementList* list, const ReinforcementBar& bar) {
    list->bars = reallocateArray<ReinforcementBar>(list->bars, list->count + 1);
    list->bars[list->count++] = bar;
    list->selected.resize((size_t)list->count, 0);
    // Resizing fills only new entries, so the flag is cleared explicitly in case the selection was
    // already long enough.
    list->selected[(size_t)list->count - 1] = 0;
}

int32_t deleteSelectedReinforcements(ReinforcementList* list) {
    int32_t removed = 0;
    list->selected.resize((size_t)list->count, 0);
    // Walking down keeps the indices still to be visited valid while later bars close the gap.
    // With B and C selected in A B C D, C goes first, then B, leaving A D.
    for (int32_t k = list->count - 1; k >= 0; --k) {
        if (!list->selected[(size_t)k]) continue;
        for (int32_t j = k; j + 1 < list->count; ++j) list->bars[j] = list->bars[j + 1];
        list->selected.erase(list->selected.begin() + k);
        --list->count;
        ++removed;
    }
    if (list->count == 0) list->bars = static_cast<ReinforcementBar*>(releaseBlock(list->bars));
    return removed;
}

// Each selected bar gets up to sets copies at multiples of the step: from z = 10 with dz = 50 and
// three sets they go to 60, 110 and 160. A refused copy is counted and the next multiple is still
// tried. Copies already placed take part in the overlap test.
PlacementCounts duplicateSelectedReinforcements(ReinforcementList* list, double dz, double dy, int32_t sets,
                                                SectionInsideTest inside, const void* context) {
    PlacementCounts counts;
    list->selected.resize((size_t)list->count, 0);
    // Copies land past the originals and are never selected, so they are not copied again.
    for (int32_t k = list->count - 1; k >= 0; --k) {
        if (!list->selected[(size_t)k]) continue;
        for (int32_t s = 1; s <= sets; ++s) {
            // Taken by value because appending may move the block that holds the original.
            ReinforcementBar copy = list->bars[k];
            copy.centre[0] += s * dz;
            copy.centre[1] += s * dy;
            if (!inside(context, copy.centre[0], copy.centre[1])) ++counts.outside;
            else if (overlapsReinforcement(*list, copy.centre[0], copy.centre[1])) ++counts.overlapping;
            else {
                appendReinforcement(list, copy);
                ++counts.placed;
            }
        }
    }
    return counts;
}

PlacementCounts moveSelectedReinforcements(ReinforcementList* list, double dz, double dy, SectionInsideTest inside,
                                           const void* context) {
    PlacementCounts counts;
    list->selected.resize((size_t)list->count, 0);
    for (int32_t k = 0; k < list->count; ++k) {
        if (!list->selected[(size_t)k]) continue;
        const double z = list->bars[k].centre[0] + dz, y = list->bars[k].centre[1] + dy;
        if (!inside(context, z, y)) ++counts.outside;
        else if (overlapsReinforcement(*list, z, y, k)) ++counts.overlapping;
        else {
            list->bars[k].centre[0] = z, list->bars[k].centre[1] = y;
            ++counts.placed;
        }
    }
    return counts;
}

// Each bar counts with its area times (stressRatio - 1), because the given area already includes
// the material the bar displaces. For area 1000 centred at 0 and a bar of area 100, ratio 10, at y
// = 50, the weight is 900, the total 1900 and the new centroid y = 45000 / 1900, about 23.7. A
// disabled or empty list returns the plain section.
TransformedSection addReinforcementToConstants(double area, const double centroid[2], double inertiaZ,
                                               double inertiaY, const ReinforcementList& list) {
    TransformedSection t{area, 0.0, area, {centroid[0], centroid[1]}, inertiaZ, inertiaY};
    if (!list.enabled || list.count < 1) return t;
    double moment[2] = {area * centroid[0], area * centroid[1]};
    for (int32_t k = 0; k < list.count; ++k) {
        const ReinforcementBar& bar = list.bars[k];
        const double a = reinforcementBarArea(bar), weighted = (bar.stressRatio - 1.0) * a;
        t.barArea += a;
        t.area += weighted;
        for (int i = 0; i < 2; ++i) moment[i] += weighted * bar.centre[i];
    }
    // Ratios below 1 give negative weights, so the sum can reach zero; returning here avoids the
    // division and keeps the given centroid and inertias.
    if (t.area == 0.0) return t;
    for (int i = 0; i < 2; ++i) t.centroid[i] = moment[i] / t.area;
    // Iz sums distances along y, Iy along z.
    const double dz0 = centroid[0] - t.centroid[0], dy0 = centroid[1] - t.centroid[1];
    // The given inertias refer to the old centroid, so they are moved to the new one first. The
    // bars are added in a second pass because their distances need the final centroid.
    t.inertiaZ = inertiaZ + area * dy0 * dy0;
    t.inertiaY = inertiaY + area * dz0 * dz0;
    for (int32_t k = 0; k < list.count; ++k) {
        const ReinforcementBar& bar = list.bars[k];
        const double a = reinforcementBarArea(bar), n1 = bar.stressRatio - 1.0;
        double ownZ, ownY;
        ownInertia(bar, &ownZ, &ownY);
        const double dz = bar.centre[0] - t.centroid[0], dy = bar.centre[1] - t.centroid[1];
        t.inertiaZ += n1 * (a * dy * dy + ownZ);
        t.inertiaY += n1 * (a * dz * dz + ownY);
    }
    return t;
}

// A disabled list is written as a count of 0, so its bars do not reach the file.
bool writeReinforcementText(FILE* file, const ReinforcementList& list) {
    if (!list.enabled || list.count < 1) return fprintf(file, " 0\n") > 0;
    if (fprintf(file, " %d\n", (int)list.count) < 0) return false;
    for (int32_t k = 0; k < list.count; ++k) {
        const ReinforcementBar& b = list.bars[k];
        // Seventeen significant digits let a double read back to the same value.
        if (fprintf(file, "%d %.17g %.17g %.17g %.17g %.17g \n", (int)b.shape, b.size[0], b.size[1], b.stressRatio,
                    b.centre[0], b.centre[1]) < 0)
            return false;
    }
    return true;
}

bool readReinforcementText(FILE* file, ReinforcementList* list) {
    int count = 0;
    if (fscanf(file, "%d", &count) != 1) return false;
    if (count < 1) {
        list->bars = static_cast<ReinforcementBar*>(releaseBlock(list->bars));
        list->count = 0;
        list->selected.clear();
        return true;
    }
    // Checked before the count sizes the vector and is narrowed to 16 bits.
    if (count > reinforcementReadLimit) return false;
    // Bars are read into a temporary first, so a short or invalid record returns false with the
    // caller's list unchanged.
    std::vector<ReinforcementBar> read((size_t)count);
    for (ReinforcementBar& b : read) {
        b = ReinforcementBar{};
        if (fscanf(file, "%hd %lf %lf %lf %lf %lf", &b.shape, &b.size[0], &b.size[1], &b.stressRatio, &b.centre[0],
                   &b.centre[1]) != 6)
            return false;
        // The scan accepts texts such as nan and inf as numbers, so they are turned away here.
        for (double v : {b.size[0], b.size[1], b.stressRatio, b.centre[0], b.centre[1]})
            if (!std::isfinite(v)) return false;
    }
    clearReinforcements(list);
    list->bars = copiedBars(read.data(), (int16_t)count);
    list->count = (int16_t)count;
    list->enabled = 1;
    list->selected.assign((size_t)count, 0);
    return true;
}

// 1 and 2 mirror y and z, 5 is a half turn, and 3 and 4 are opposite quarter turns; other values
// leave the point alone. The old coordinates are saved first because the quarter turns exchange
// them.
void orientSectionPointBy(int16_t orientation, double p[2]) {
    const double z = p[0], y = p[1];
    switch (orientation) {
    case 1: p[1] = -y; break;
    case 2: p[0] = -z; break;
    case 3: p[0] = -y, p[1] = z; break;
    case 4: p[0] = y, p[1] = -z; break;
    case 5: p[0] = -z, p[1] = -y; break;
    default: break;
    }
}

// The mirrors and the half turn undo themselves, while 3 and 4 undo each other: (2, 1) becomes
// (-1, 2) under 3, and 4 brings it back.
void unorientSectionPointBy(int16_t orientation, double p[2]) {
    orientSectionPointBy(orientation == 3 ? 4 : orientation == 4 ? 3 : orientation, p);
}

void orientReinforcements(ReinforcementList* list, int16_t orientation, bool back) {
    for (int32_t k = 0; k < list->count; ++k) {
        ReinforcementBar& b = list->bars[k];
        if (back) unorientSectionPointBy(orientation, b.centre);
        else orientSectionPointBy(orientation, b.centre);
        // A quarter turn lays a rectangle on its side.
        if (b.shape != barCircle && (orientation == 3 || orientation == 4)) std::swap(b.size[0], b.size[1]);
    }
}

// Builds the outline with the section's centroid at the origin, with the hole as a second ring.
// Round shapes take radii or half-axes in d, unlike bars, whose size is a diameter. An unknown
// shape gives no rings, so no point counts as inside.
SectionRings geometricShapeRings(int16_t shape, const double* d) {
    SectionRings rings;
    std::vector<std::array<double, 2>> outer, inner;
    switch (shape) {
    case shapeCircle: roundRing(&outer, d[0], d[0]); break;
    case shapeEllipse: roundRing(&outer, d[0], d[1]); break;
    case shapeRectangle: outer = rectangleRing(d[0], d[1]); break;
    case shapeTrapezoid: {
        // e is the centroid height above the b1 side: b1 = 6, b2 = 3 and h = 3 give 1.33.
        const double b1 = d[0], b2 = d[1], h = d[2], e = h / 3.0 * (2 * b2 + b1) / (b1 + b2);
        outer = {{-b1 / 2, -e}, {b1 / 2, -e}, {b2 / 2, h - e}, {-b2 / 2, h - e}};
        break;
    }
    case shapeTriangle: {
        const double b = d[0], h = d[1], e = h / 3.0;
        outer = {{-b / 2, -e}, {b / 2, -e}, {0, h - e}};
        break;
    }
    case shapeTee: {
        const double B = d[0], H = d[1], tw = d[2], tf = d[3];
        // The flange is at the top. Area and moment are those of the full rectangle less the
        // cut-outs beside the web: B = H = 100 with both thicknesses 20 gives area 3600 and e =
        // 67.8.
        const double area = B * H - (B - tw) * (H - tf), e = (B * H * H - (B - tw) * (H - tf) * (H - tf)) * 0.5 / area;
        outer = {{-tw / 2, -e}, {tw / 2, -e}, {tw / 2, H - e - tf}, {B / 2, H - e - tf}, {B / 2, H - e},
                 {-B / 2, H - e}, {-B / 2, H - e - tf}, {-tw / 2, H - e - tf}};
        break;
    }
    case shapeChannel: {
        const double B = d[0], H = d[1], t = d[2], tb = d[3];
        const double area = B * H - (B - 2 * t) * (H - tb);
        // The moment is taken from the open top edge, where the cut-out begins, so H minus that
        // distance gives the height above the bottom of the web.
        const double e = H - (B * H * H - (B - 2 * t) * (H - tb) * (H - tb)) * 0.5 / area;
        outer = {{-B / 2, -e}, {B / 2, -e}, {B / 2, H - e}, {B / 2 - t, H - e}, {B / 2 - t, tb - e},
                 {-B / 2 + t, tb - e}, {-B / 2 + t, H - e}, {-B / 2, H - e}};
        break;
    }
    case shapeIBeam: outer = iRing(d[0], d[0], d[1], d[2], d[3], d[3], d[1] / 2); break;
    case shapeIVariant: {
        const double B1 = d[0], B2 = d[1], H = d[2], tw = d[3], tf1 = d[4], tf2 = d[5], hw = H - tf1 - tf2;
        const double e = (B1 * tf1 * tf1 / 2 + B2 * tf2 * (H - tf2 / 2) + hw * tw * (tf1 + hw / 2)) /
                         (B1 * tf1 + B2 * tf2 + hw * tw);
        outer = iRing(B1, B2, H, tw, tf1, tf2, e);
        break;
    }
    case shapeAngle: {
        const double B = d[0], H = d[1], t1 = d[2], t2 = d[3];
        const double area = B * H - (B - t1) * (H - t2);
        // c and e are the centroid's distances from the outer faces of the upright and the flat
        // leg. B = H = 100 with thicknesses of 10 gives 28.7 for both.
        const double c = ((H - t2) * t1 * t1 + t2 * B * B) * 0.5 / area, e = (H * H * t1 + t2 * t2 * (B - t1)) * 0.5 / area;
        outer = {{-c, -e}, {B - c, -e}, {B - c, t2 - e}, {t1 - c, t2 - e}, {t1 - c, H - e}, {-c, H - e}};
        break;
    }
    case shapeHollowCircle:
    case shapeGreenhousePipe:
        roundRing(&outer, d[0], d[0]);
        roundRing(&inner, d[0] - d[1], d[0] - d[1]);
        break;
    case shapeHollowEllipse:
        roundRing(&outer, d[0], d[1]);
        roundRing(&inner, d[0] - d[2], d[1] - d[2]);
        break;
    case shapeHollowRectangle:
        outer = rectangleRing(d[0], d[1]);
        // Full widths lose a wall on both sides, whereas the radii above lose it once.
        inner = rectangleRing(d[0] - 2 * d[2], d[1] - 2 * d[3]);
        break;
    default: break;
    }
    if (!outer.empty()) rings.push_back(outer);
    if (!inner.empty()) rings.push_back(inner);
    return rings;
}

// Counts the edges crossed by a ray from the point towards larger z; an odd number means inside.
// All rings flip the same flag, so a hole needs no special case: a point in it crosses both the
// inner and the outer ring and ends up outside.
bool isInsideSectionRings(const SectionRings& rings, double z, double y) {
    bool inside = false;
    for (const auto& ring : rings)
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const auto& a = ring[i];
            const auto& b = ring[j];
            // The first condition holds only when the edge's ends lie on different sides of y,
            // which skips level edges and so keeps the divisor from being zero. Its one-sided
            // comparison counts a corner shared by a rising pair of edges once.
            if ((a[1] > y) != (b[1] > y) && z < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
        }
    return inside;
}
