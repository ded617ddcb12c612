// The member section catalogues: pipes P1 to P10 and boxes B1 to B11 (mm), each member
// kind's list of them in its order.
#include "greenhouse/section_catalogues.h"

#include <cmath>
#include <cstdio>

namespace {

// The diameter fills both of the first two dimensions and the wall the third, so pipe(16.1, 1.2)
// is {16.1, 16.1, 1.2, 0}.
constexpr SectionSpec pipe(double d, double t) { return {pipeSectionShape, {d, d, t, 0}}; }
constexpr SectionSpec box(double a, double b, double t) { return {boxSectionShape, {a, b, t, 0}}; }

constexpr SectionSpec P1 = pipe(16.1, 1.2), P2 = pipe(19.1, 1.2), P3 = pipe(22.2, 1.2), P4 = pipe(22.2, 1.5),
                      P5 = pipe(25.4, 1.2), P6 = pipe(25.4, 1.5), P7 = pipe(31.8, 1.5), P8 = pipe(31.8, 1.7),
                      P9 = pipe(42.2, 2.1), P10 = pipe(48.1, 2.1);
// The buttress and eave-purlin lists keep 42.2 as the second value of their largest pipe.
constexpr SectionSpec P10Narrow = {pipeSectionShape, {48.1, 42.2, 2.1, 0}};
constexpr SectionSpec B1 = box(30, 30, 2.1), B2 = box(40, 40, 2.1), B3 = box(45, 45, 1.8), B4 = box(50, 50, 2.1),
                      B5 = box(50, 75, 2.1), B6 = box(50, 100, 2.1), B7 = box(60, 60, 2.3), B8 = box(60, 90, 2.3),
                      B9 = box(75, 75, 2.3), B10 = box(75, 100, 2.3), B11 = box(100, 100, 2.3);

// findCatalogueSection answers with a position in these lists, so inserting or moving a row
// changes the index of those behind it.
constexpr SectionSpec columnRows[] = {P7, P8, P9, P10, B4, B5, B6, B7, B8, B9, B10, B11};
constexpr SectionSpec subsidiaryRafterRows[] = {P2, P3, P4, P5, P6};
constexpr SectionSpec chordRows[] = {B3, B4, B5, B6, B7, B8, B9, B10, B11};
constexpr SectionSpec diagonalRows[] = {P1, P2, P3, P4, P5, B1, B2, B4, B7};
constexpr SectionSpec trussPurlinRows[] = {P2, P3, P4, P5, P6, P7, P8, P9, P10};
// The largest pipe here matches only a section whose second dimension is 42.2; one with 48.1 twice
// differs by 5.9 and is not found.
constexpr SectionSpec buttressRows[] = {P1, P2, P3, P4, P5, P6, P7, P8, P9, P10Narrow};

template <size_t N>
constexpr SectionCatalogue rowsOf(const SectionSpec (&rows)[N]) {
    return {rows, (int16_t)N};
}

// Indexed by SectionCatalogueKind, so the entries must stay in the order of that enum. Diagonals,
// verticals and cross beams share one list, as do chords, side beams and truss columns.
constexpr SectionCatalogue catalogues[sectionCatalogueCount] = {
    rowsOf(columnRows),   rowsOf(subsidiaryRafterRows), rowsOf(chordRows),    rowsOf(diagonalRows),
    rowsOf(diagonalRows), rowsOf(diagonalRows),         rowsOf(chordRows),    rowsOf(chordRows),
    rowsOf(trussPurlinRows), rowsOf(buttressRows),      rowsOf(buttressRows)};

constexpr double sameDimension = 1e-6;

}  // namespace

SectionCatalogue sectionCatalogue(SectionCatalogueKind kind) {
    // A kind out of range gives null rows with count 0, for which findCatalogueSection returns 0
    // without reading a row.
    return kind >= 0 && kind < sectionCatalogueCount ? catalogues[kind] : SectionCatalogue{nullptr, 0};
}

// %g drops trailing zeros, so B4 reads "R:50 x 50 x 2.1". A pipe shows its first and third
// dimensions, so P10 and P10Narrow both read "C:48.1 x 2.1".
void formatMemberSectionText(const SectionSpec& s, char* text, size_t capacity) {
    if (s.shape == boxSectionShape)
        std::snprintf(text, capacity, "R:%g x %g x %g", s.dimensions[0], s.dimensions[1], s.dimensions[2]);
    else
        std::snprintf(text, capacity, "C:%g x %g", s.dimensions[0], s.dimensions[2]);
}

int16_t findCatalogueSection(int16_t count, const SectionSpec* rows, const SectionSpec& section) {
    for (int16_t i = 0; i < count; ++i) {
        const SectionSpec& r = rows[i];
        bool same = r.shape == section.shape;
        for (int k = 0; k < 3 && same; ++k) same = std::fabs(r.dimensions[k] - section.dimensions[k]) < sameDimension;
        if (same) return i;
    }
    return count;
}
