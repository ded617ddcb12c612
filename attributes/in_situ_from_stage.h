// The state at the end of a stage of the solved staged model, taken as the imported
// in-situ stresses of a one-stage model that the staged model export writes.
#pragma once

#include <cstdint>

struct Element;
struct Node;

// The one-stage model: the nodes and the elements it keeps, in its own table order.
struct OneStageTables {
    Node* const* nodes;
    int32_t nodeCount;
    Element* const* elements;
    int32_t elementCount;
};

// With the whole staged model current (stage activated) and solved: the displacements,
// element-node stresses and line-element values stored at the end of the stage go into
// importedInSituStresses in the numbering of the one-stage model, the method becomes
// importedStresses and inSituStressesImported is raised. Without a solution, or when the
// stage's results cannot be read, the flag is left clear. The caller sets the model's
// own imported arrays aside first and puts them back after writing; the node numbering,
// the line-element numbering and the loaded result step are as they were on return.
void takeInSituStressesFromStage(int16_t stage, const OneStageTables& oneStage);
