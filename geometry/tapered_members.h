// Tapered frame members: the position of each line element along its member, the number
// of prismatic sub-elements, the section along the member, the stiffness of the
// sub-element chain condensed onto the element's end nodes, and member loads applied to
// a temporary subdivided copy and condensed back onto the real end nodes.
#pragma once

#include <cstdint>

struct Curve;
struct Element;
struct LoadSet;
struct PropertySet;

// The record the frame analysis keeps per tapered element (element coordinates). The
// condensed stiffness is endStiffness - transfer x coupling^T.
struct TaperedCondensation {
    int16_t innerCount;     // (n - 1) d degrees of freedom of the inner nodes
    int16_t endCount;       // 2 d of the two end nodes, the start node first
    double** endStiffness;  // endCount x endCount
    double** coupling;      // endCount x innerCount
    double** transfer;      // endCount x innerCount: coupling x inverse of the inner block
};

constexpr int16_t taperedSubElementLimit = 20;

int16_t countTaperedSubElements(const Element* element);
void computeTaperedMemberPositions(Curve* curve, int16_t materialModel);
void resetTaperedElementPositions(Element* element, int16_t materialModel);
// Positions along the member for every chain whose first element carries the set.
void updateTaperedMemberPositions(const PropertySet* set, int16_t materialModel);
// Width and height factors at the local parameter x (0 to 1) of the element.
void interpolateTaperedFactors(const Element* element, const PropertySet* set, double x, double* w, double* h);
// The area of sub-element k at its centre.
double taperedSubElementArea(const PropertySet* set, const Element* subElement, int16_t k);
// The condensation of the element's sub-element chain; returns the sub-element count,
// 0 (record untouched) when the element has no property set in the current stage.
int16_t buildTaperedCondensation(const Element* element, TaperedCondensation* record);
void freeTaperedCondensation(TaperedCondensation* record);
// The condensed stiffness (endCount x endCount, row-major) from a record.
void condensedTaperedStiffness(const TaperedCondensation* record, double* stiffness);

// A temporary subdivided straight curve for a load on one element, or on a whole chain,
// and a copy of the condition that targets it.
void subdivideTaperedElementForLoad(const LoadSet* condition, Element* element, LoadSet** copy, Curve** curve);
void subdivideTaperedChainForLoad(const LoadSet* condition, const Curve* chain, LoadSet** copy, Curve** curve);
// The nodal loads of the temporary sub-elements moved onto the real end nodes; the
// temporary curve and copy are freed.
void condenseElementLoadBack(LoadSet* condition, Element* element, LoadSet* copy, Curve* curve);
void condenseChainLoadBack(LoadSet* condition, const Curve* chain, LoadSet* copy, Curve* curve);
void copyLoadDefinition(const LoadSet* source, LoadSet* target);
void freeTemporaryCurve(Curve* curve);
