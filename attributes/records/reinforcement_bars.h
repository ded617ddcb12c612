// The reinforcing bars of a frame section: the list the section dialog edits, the
// transformed-section constants (each bar counts (n - 1) times its area at its centre),
// the checks of placing, duplicating and moving bars, the text block of the outline
// file, and the outline rings of the geometric shapes the bars must lie in.
// Bars stand in the section's own frame, about the bare centroid, before its orientation.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

struct PropertySet;
struct ReinforcementBar;

constexpr int16_t barCircle = 1, barRectangle = 41;
// Counts above this are refused when a bar block is read: the block is outside input.
constexpr int32_t reinforcementReadLimit = 10000;

// The selection marks stand beside the stored records (their layout is the file's) and
// mean something only in the editor; copies start unselected.
struct ReinforcementList {
    ReinforcementBar* bars = nullptr;   // from the memory blocks; null when count is 0
    int16_t count = 0;
    uint8_t enabled = 0;                // the section's "Reinforcement" switch
    std::vector<uint8_t> selected;      // count entries
};

// A fresh copy of the set's bars and switch (an empty list without a set).
ReinforcementList copySetReinforcements(const PropertySet* set);
// Gives the list to the set, which then owns it; the set's old bars are freed and the
// list is left empty.
void giveReinforcementsToSet(PropertySet* set, ReinforcementList* list);
ReinforcementList copyReinforcements(const ReinforcementList& list);
// Switch off, bars freed, count 0.
void clearReinforcements(ReinforcementList* list);

double reinforcementBarArea(const ReinforcementBar& bar);
// True when the point lies within a bar: a circle's half diameter, a rectangle's half
// sizes. Only the point counts, not the bar that would stand there; skip is a bar index
// left out (-1 none).
bool overlapsReinforcement(const ReinforcementList& list, double z, double y, int32_t skip = -1);
void appendReinforcement(ReinforcementList* list, const ReinforcementBar& bar);
// Removes the selected bars; the number removed.
int32_t deleteSelectedReinforcements(ReinforcementList* list);

// Whether a point lies in the section's material.
typedef bool (*SectionInsideTest)(const void* context, double z, double y);
struct PlacementCounts {
    int32_t placed = 0, outside = 0, overlapping = 0;
};
// Each selected bar copied `sets` times at k (dz, dy), k = 1 .. sets, from the last to the
// first; a copy outside or on another bar (copies included) is counted and dropped.
PlacementCounts duplicateSelectedReinforcements(ReinforcementList* list, double dz, double dy, int32_t sets,
                                                SectionInsideTest inside, const void* context);
// Each selected bar moved by (dz, dy) unless it would leave the section or land on
// another bar (its own old place does not count).
PlacementCounts moveSelectedReinforcements(ReinforcementList* list, double dz, double dy, SectionInsideTest inside,
                                           const void* context);

// The constants of the section with its bars (only while the switch is on): the bare
// area, centroid and moments about the bare centroidal axes in, the transformed ones out.
struct TransformedSection {
    double grossArea, barArea, area, centroid[2], inertiaZ, inertiaY;
};
TransformedSection addReinforcementToConstants(double area, const double centroid[2], double inertiaZ,
                                               double inertiaY, const ReinforcementList& list);

// The block at the end of the outline text file: " 0" with the switch off, else the count
// and one line per bar (shape, width, height, ratio, z, y), written so that it reads back
// to the same doubles. Reading: a count below 1 leaves the list empty and the switch as it
// was; false for a block that is cut short or holds an unreasonable count (list unchanged).
bool writeReinforcementText(FILE* file, const ReinforcementList& list);
bool readReinforcementText(FILE* file, ReinforcementList* list);

// A section point turned by the orientation code (1 flip vertical, 2 horizontal, 3 a
// quarter left, 4 right, 5 a half), and back.
void orientSectionPointBy(int16_t orientation, double p[2]);
void unorientSectionPointBy(int16_t orientation, double p[2]);
void orientReinforcements(ReinforcementList* list, int16_t orientation, bool back);

// The rings of a geometric shape about its centroid (the outer first, a hollow shape's
// hole second); round shapes as 72-gons. Empty for an unknown code.
typedef std::vector<std::vector<std::array<double, 2>>> SectionRings;
SectionRings geometricShapeRings(int16_t shape, const double* dimensions);
// Odd-even rule over all rings: a point on a hole is outside.
bool isInsideSectionRings(const SectionRings& rings, double z, double y);
