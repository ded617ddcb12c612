// The model as the 3-D stress solver's deck takes it: sets, nodes and elements by their
// table positions, the first stage's supports, and each stage's added and excavated
// elements, new loads, changed property sets and changed supports.
#pragma once

#include "exchange/stress_deck.h"

#include <string>
#include <unordered_map>
#include <vector>

struct BoundarySet;
struct Element;
struct PropertySet;

// Per stage, per element in table order: 1 where the stage holds the element.
std::vector<std::vector<uint8_t>> deckElementsHeldByStage();
// An element's property set in a stage, none where the stage removes it.
const PropertySet* deckSetInStage(const Element* element, int32_t stage);
// The material class of a property set: by its element type and isotropy.
int16_t stressMaterialClassOf(const PropertySet* set);
// The six restraint digits of a boundary set (none: all 0): 1 where the set holds the
// degree of freedom at a prescribed value of magnitude below 1e-6.
void boundarySetFixityDigits(const BoundarySet* set, uint8_t digits[6]);
// The frame's orientation vector: across the member, square to it, from the member's
// direction x and the helper w = (-x.z, 0, x.x) normalised (along y: w = z), as w x x.
void barOrientationVector(const Element* element, double vector[3]);
// The run's element list is built and every element numbered by its table position from 1;
// in 3-D every volume-mesh element must bear stiffness in some stage, else false with
// "Incomplete Stage Model".
bool numberDeckElements(bool twoDimensional, std::unordered_map<const Element*, int32_t>& numbers,
                        std::string& refusal);
// False with the notice text when a volume-mesh element has no stiffness in any stage
// (3-D). The 3-D deck reads the first stage's supports and sets, the 2-D deck the shown
// stage's. The model's current stage is as it was afterwards.
bool stressDeckOfModel(StressDeckInput& input, bool twoDimensional, std::string& refusal);
