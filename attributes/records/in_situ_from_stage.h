// The state at the end of a stage of the solved staged model, carried into the one-stage
// model that the staged model export writes: as its imported in-situ stresses, or as its
// own stored results.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct Node;

// The one-stage model: the nodes and the elements it keeps, in its own table order.
struct OneStageTables {
    Node* const* nodes;
    int32_t nodeCount;
    Element* const* elements;
    int32_t elementCount;
};

// One stored result block of the stage, its values laid out for the one-stage model.
struct StageResultBlock {
    int16_t group;
    int32_t components, objects, layout, location;
    bool doubles;
    // The line-element block: how many values the numbered nodes take before the
    // members' two ends.
    int32_t lineNodeValues;
    std::vector<double> values;
};

// With the whole staged model current (stage activated) and solved: every block stored
// at the end of the stage whose layout follows the nodes, the elements or the line
// elements, re-laid in the numbering the one-stage model gets (values of records the
// stage leaves out dropped, records without values 0). Blocks of other layouts are left
// out. False without a solution or when the stage's results cannot be read. The node
// numbering, the line-element numbering and the loaded result step are as they were on
// return.
bool takeStageResultBlocks(int16_t stage, const OneStageTables& oneStage, std::vector<StageResultBlock>* blocks);

// The same state as importedInSituStresses: the displacements, element-node stresses and
// line-element values; the method becomes importedStresses and inSituStressesImported is
// raised. Without a solution, or when the stage's results cannot be read, the flag is
// left clear. The caller sets the model's own imported arrays aside first and puts them
// back after writing.
void takeInSituStressesFromStage(int16_t stage, const OneStageTables& oneStage);
