// Slip bars and slip frames on curves: the picked curves keep their nodes in the
// continuum and their elements grow to the four nodes of a slip element; a new bar curve
// on duplicates of those nodes carries the set's annexed bar or frame set. Bars picked
// together, or meeting an existing slip bar, share the duplicate at a common node.
#pragma once

#include <cstdint>

struct PropertySet;
struct SurfaceMesh;

// The slip set goes to the selected curves (a picked bar curve stands for its slip
// curve); false, with the notice, when the selection is refused.
bool assignSlipPropertyToSelectedCurves(PropertySet* set);

// The slip curves of the set become ordinary curves again, their pieces two-node and
// without a set; their bar curves go, and so do the duplicated nodes.
void deleteSlipBarsOfSet(const PropertySet* set);

// The slip bars and slip frames on curves that bound one of the surfaces (about to be
// deleted) become ordinary curves of two-node pieces without a set; their bar curves
// and duplicated nodes go. True when any was released.
bool releaseSlipBarsOnCurves(SurfaceMesh* const* surfaces, int32_t count);
