// The working section sets: the property sets after the house's fixed member-kind sets that
// the section tool gives to the members it edits, one per distinct section and material,
// and the clean-up of the table when the tool's panel closes.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;
struct PropertySet;

// The members carrying a working set when the house is made anew: each by its place in the
// house (member type, frame, span, side, level, and which of the curves at that place it
// is) with the set's position in the table, which the rebuild keeps.
struct KeptMemberSets {
    struct Entry {
        int16_t memberType, rowIndex;
        uint8_t spanNumber, sideNumber;
        int16_t indexInList;
        int32_t occurrence;
        int16_t setIndex;
    };
    std::vector<Entry> entries;
};
KeptMemberSets keepMembersWorkingSets();
// After the member kinds were given out: the members at the kept places get their working
// sets again; a place the new house does not have, or a set no longer there, is passed over.
void restoreMembersWorkingSets(const KeptMemberSets& kept);

// The set the section tool edits for the curves: a working set that only they carry is
// taken as it is; otherwise a new one, a copy of the last of their sets, is appended (so an
// edit never reaches members outside the selection); null when none of them has a set.
PropertySet* findOrCreateWorkingSectionSet(const std::vector<Curve*>& curves);
// Equal: the name (a working set is named after the member kind it was copied from, so a
// rafter's set never merges into another kind's set of the same pipe); within 1e-6: element type, material model, section shape and unit, the four section
// dimensions, modulus, Poisson's ratio, unit weight and the three strengths. Null never matches.
bool propertySetsMatch(const PropertySet* a, const PropertySet* b);
// Every line element of every curve that carries the old set gets the new one.
void replacePropertySetReferences(const PropertySet* from, PropertySet* to);
// Working sets no element carries leave the table, and each working set equal to an earlier
// set (a fixed one included) is merged into it; the pipe properties are computed again.
void mergeDuplicateSectionSets();
// A pipe set's outer diameter and wall thickness in the house's section unit.
void getPipeSectionDimensions(const PropertySet* set, double* diameter, double* thickness);
