// The stage result files of the outside 3-D stress and consolidation solvers: one raw
// little-endian file per stage, its values grouped by the solvers' element classes, read
// against the model before anything of it is kept; and the element-node averages that
// the stored stresses and strains are made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The solvers' element classes, in the order their records come in the files.
constexpr int16_t stressClassNone = -1, stressClassHexa = 0, stressClassPenta = 1, stressClassTetra = 2,
    stressClassRod = 3, stressClassBar = 4, stressClassPlateQuad = 5, stressClassPlateTria = 6,
    stressClassJoint1 = 7, stressClassJoint3 = 8, stressClassJoint4 = 9;
constexpr int16_t stressClassCount = 10;
// Values a class record can hold: a bar's twelve end forces are the most.
constexpr int32_t stressFirstValueLimit = 12, stressSecondValueLimit = 6;
// Doubles per node in the displacement and reaction records.
constexpr int32_t stageNodeRecordValues = 6;

struct StressClassLayout {
    int32_t firstCount = 0;    // doubles of the first record
    int32_t secondCount = 0;   // doubles of the second record (the solids' strains)
    bool trailingInt = false;  // an int32 follows the first record
};

// The class an element of this element type and node count has; -1 for an element with
// no property set.
int16_t stressElementClassOf(int16_t elementType, int32_t nodeCount, bool hasPropertySet);
StressClassLayout stressElementClassLayout(int16_t elementClass);
// The averaging group of a class: solids together (0), plates together (1), 3-D joints
// together (2); -1 for rods, bars and line joints, which take part in no average.
int16_t stressClassAveragingGroup(int16_t elementClass);
constexpr int32_t stressAveragingGroups = 3;
// "zeph3d_stage001.fil" ... "zeph3d_stage050.fil" (3-D stress) or "morven3d_..." (3-D
// consolidation) for stages 0 to 49; empty past them or for another kind.
std::string stageResultFileName3d(bool consolidation, int32_t stage);

struct StageFile3dLayout {
    int32_t nodeCount = 0;
    std::vector<int16_t> elementClasses;   // per model element; -1 has no record
};

struct StageFile3dValues {
    std::vector<double> displacements, reactions;   // six per node
    std::vector<double> first;    // stressFirstValueLimit per element, zeros past its count
    std::vector<double> second;   // stressSecondValueLimit per element
};

// The bytes a stage file of this model holds.
int64_t stageResultFileSize3d(const StageFile3dLayout& layout);
// The file's bytes read against the model; false with the reason, naming the file, when
// they are not exactly the model's (cut short, longer) or hold a value that is no number.
bool parseStageResultFile3d(const std::string& bytes, const StageFile3dLayout& layout, const std::string& fileName,
                            StageFile3dValues& out, std::string& refusal);

// The element-node slots of a set of elements: element e's slots run from slotStart[e]
// to slotStart[e + 1], each naming its node (0-based).
struct ElementNodeSlots {
    std::vector<int32_t> slotStart;
    std::vector<int32_t> slotNodes;
    int32_t nodeCount = 0;
    // The slots by node, as indexSlotsByNode leaves them: node n's slots, in slot order,
    // are nodeSlots[nodeSlotStart[n]] up to nodeSlotStart[n + 1]; slot s is of element
    // slotElements[s].
    std::vector<int32_t> nodeSlotStart, nodeSlots, slotElements;
};
// Fills the slots' index by node from slotStart and slotNodes.
void indexSlotsByNode(ElementNodeSlots& slots);

// Per component, the average over the elements of one group at each node, given back at
// the slots of those elements: component p of element e is values[e * stride + p] when p
// is below counts[e]. Elements of group -1, and components past an element's count, keep
// 0.0. The result is component after component, slot after slot.
std::vector<double> averageAtElementNodes(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                                          const std::vector<int32_t>& counts, const double* values, int32_t stride,
                                          int32_t componentCount);
// The same into result, whose room is kept from one call to the next; slots indexed by
// node spare each call the index.
void averageAtElementNodesInto(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                               const std::vector<int32_t>& counts, const double* values, int32_t stride,
                               int32_t componentCount, std::vector<double>& result);
// The same in two passes, each shared out by runs: first the averages at the nodes,
// groupCount groups of componentCount values a node, (node * groupCount + group) *
// componentCount + component (0.0 where no element of the group carries the component),
// from the slots indexed by node; then those averages given to the slots of the elements
// firstElement up to endElement, into result's room of componentCount runs of all slots.
// Each node's averages and each slot are written by one run alone.
int32_t averagingGroupCount(const std::vector<int16_t>& groups);   // the highest group + 1
void averageGroupsAtNodes(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                          const std::vector<int32_t>& counts, const double* values, int32_t stride,
                          int32_t componentCount, int32_t groupCount, int32_t firstNode, int32_t endNode,
                          double* averages);
// extremes, when given, holds a pair a component (highest, lowest) that takes the values
// written, slot after slot, as one loop over them takes them into a range.
void spreadGroupAveragesToSlots(const ElementNodeSlots& slots, const std::vector<int16_t>& groups,
                                const std::vector<int32_t>& counts, int32_t componentCount, int32_t groupCount,
                                const double* averages, int32_t firstElement, int32_t endElement, double* result,
                                double* extremes = nullptr);

// The 2-D stress solver's one result file, "zeph.fil": a header of tables sized by its own
// counts, none of it used, then one record per stage over the whole model.
constexpr const char* stress2dResultFileName = "zeph.fil";
constexpr int32_t stress2dStressRows = 10, stress2dStrainRows = 4;

struct Stress2dStageValues {
    std::vector<double> displacements, reactions;   // two per node
    std::vector<double> stresses;                   // row after row, one value per element
    std::vector<double> strains;
};

// The file's bytes read against a model of these counts and stages; false with the reason,
// naming the file, when the header's counts do not fit, the bytes are not exactly the
// header and the stages' records, or a value is no number.
bool parseStress2dResultFile(const std::string& bytes, int32_t nodeCount, int32_t elementCount, int32_t stageCount,
                             std::vector<Stress2dStageValues>& out, std::string& refusal);

// The 2-D consolidation solver's one result file, "morven.fil": a header, then one record
// per stage over the stage's elements, each record sized by its own node counts and by
// the stage's elements of each kind.
constexpr const char* consolidation2dResultFileName = "morven.fil";
constexpr int32_t consolidation2dElementValues = 6, consolidation2dStrainValues = 3;

struct Consolidation2dStage {
    std::vector<int32_t> elements;   // model element positions, in the stage's order
    int32_t nodeCount = 0;           // nodes of those elements
};

struct Consolidation2dStageValues {
    // Two per model node: what the record gives, else what an earlier stage left.
    std::vector<double> displacements;
    // Per model element, zeros where the stage's record holds none: six element values
    // (a continuum's four stresses, an interface's five values, a bar's three per end)
    // and three strains.
    std::vector<double> elementValues, strains;
    int32_t recordNodes = 0, recordElements = 0;   // the counts the record states
};

// The solver's element kinds as the file groups them: a continuum (plane strain or
// axisymmetric, the set standing for the analysis type taken as the analysis kind
// before), a surface interface, a bar (2-D truss, 2-D frame, axisymmetric shell).
bool isConsolidation2dContinuum(int16_t elementType);
bool isConsolidation2dBar(int16_t elementType);

// The file's bytes read against the model: its node count, every element's type (-1
// without a set) and each stage's elements. False with the reason, naming the file, when
// they are cut short, longer than the stages' records, hold a value that is no number or
// name a node the model does not have.
bool parseConsolidation2dResultFile(const std::string& bytes, int32_t nodeCount,
                                    const std::vector<int16_t>& elementTypes,
                                    const std::vector<Consolidation2dStage>& stages,
                                    std::vector<Consolidation2dStageValues>& out, std::string& refusal);
