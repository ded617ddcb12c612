// Stresses taken over from results: the state at the end of a stage of the solved staged
// model, carried into the one-stage model that the staged model export writes (as its
// imported in-situ stresses, or as its own stored results), and the results of another
// model file of the same ground, paired with this model's mesh record by record.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct ForeignMesh;
struct Node;
struct SourceStep;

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

// The same state as importedInSituStresses: the displacements, element-node stresses,
// line-element values and the embedded bars' point values (as many entries a bar as its
// points times its member components, the values one bar after another from the start);
// the method becomes importedStresses and inSituStressesImported is raised. Without a
// solution, or when the stage's results cannot be read, the flag is left clear. The
// caller sets the model's own imported arrays aside first and puts them back after
// writing.
void takeInSituStressesFromStage(int16_t stage, const OneStageTables& oneStage);

// Each current node's and element's partner in another mesh, -1 none.
struct MeshPartners {
    std::vector<int32_t> nodes, elements;
    // Each element node, element by element in table order: its partner's place in the
    // node lists of other's elements laid end to end.
    std::vector<int32_t> slots;
};
// Pairs every node of the node table with a node of other that lies within tolerance on
// every axis (each of its nodes once, the lowest position first, so that coincident
// duplicates pair in order), then every element of the element table with an element of
// other of the same type and node count on the partners of its nodes (each once). Both go
// through a spatial index. False at the first node or element left without a partner.
bool pairWithForeignMesh(const ForeignMesh& other, double tolerance, MeshPartners* partners);
// Other numbers the model's records as it does: the same counts, each node within
// tolerance of its namesake, each element of the same type on the same nodes in order.
bool numbersLikeForeignMesh(const ForeignMesh& other, double tolerance);
// The displacements, element-node stresses and line-element values of one stored step of
// the model file at path (its first when step is null) become importedInSituStresses,
// taken as they stand when the file numbers the mesh alike, else pair by pair (each
// element's stresses in the order of its own nodes). False after the notice, with
// nothing imported: "No displacement data.", "No stress data.", "Mismatching geometry"
// or the size notices of a block that does not fit.
bool importInSituStressesFromFile(const char* path, const SourceStep* step);
// The Open dialog over model files, then the import from the last step the chosen file
// stores; false when cancelled or refused.
bool importInSituStressesFromResults();
