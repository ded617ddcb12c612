// Stage results as the in-situ state of an exported one-stage model. Both models share
// their node and element records, so the values are carried from record to record: read
// in the whole model's numbering, then laid out in the numbering the one-stage model gets.
#include "attributes/in_situ_from_stage.h"

#include "analysis/analysis_control.h"
#include "analysis/line_elements.h"
#include "attributes/in_situ_stress.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Carries one stage's displacements, stresses and line-element values into importedInSituStresses.
// takeInSituStressesFromStage sets the global numbering and reader state aside, loads the stage's
// result directory and numbers the whole model as the staged run did. The read functions then
// collect the values by node and element record in StageValues. With modelTables switched to the
// one-stage tables, layOut writes them out in the new numbering, and at the end the state set
// aside is put back.
struct NodeNumbering {
    int32_t firstDof;
    int16_t dofCount;
};

// What the whole model's stage results hold, by record.
struct StageValues {
    // The record's address is the key, since it is the same in both models while positions and
    // degree of freedom numbers differ.
    std::unordered_map<const Node*, std::vector<double>> displacements;
    std::unordered_map<const Element*, std::vector<double>> stresses;   // component-major per element
    // Stays 0 when no usable stress block was read, and layOut then makes no stress array.
    int32_t stressComponents = 0;
    std::unordered_map<const Node*, std::vector<double>> lineNodeValues;
    std::unordered_map<const Element*, std::vector<double>> lineEndValues;
    // The stage's own count of values per node and member end, which layOut needs to find the
    // second end in a record.
    int16_t lineValuesPerEnd = 0;
};

// Loads a result block and copies its values out. On an early return components is left as it was,
// so the caller has to set it to 0 first.
std::vector<double> loadedValues(int32_t group, int32_t* components) {
    int32_t count = 0;
    std::vector<double> values;
    // A block the stage did not store is simply absent (asking the reader would say so).
    if (group >= resultArea.resultDirectorySize || resultArea.resultDirectory[group] <= 0 ||
        !loadResultComponent(group, -1, 0, evaluateStoredComponent, &count)) return values;
    // A negative count would turn into a huge size, hence the floor of 0.
    values.resize((size_t)std::max(count, 0));
    for (int32_t i = 0; i < count; i++) values[(size_t)i] = getResultValue(i);
    if (components) {
        // The component count is in the block's header.
        FILE* file = nullptr;
        int32_t header[resultBlockHeaderWords] = {};
        *components = 0;
        if (openModelFileForStep(currentResultStep, &file) && file) {
            // If the header cannot be read the count stays 0, and readStresses then drops the
            // block.
            if (readResultBlockHeader(file, resultArea.resultDirectory[group], header) >= 0) *components = header[0];
            std::fclose(file);
        }
    }
    return values;
}

void readDisplacements(StageValues& v) {
    std::vector<double> all = loadedValues(resultNodalValues, nullptr);
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0) continue;
        std::vector<double>& mine = v.displacements[node];
        for (int16_t k = 0; k < node->dofCount; k++) {
            // A node's values lie side by side: firstDof 12 with 3 degrees of freedom reads 12, 13
            // and 14. Positions past the end of the block count as 0.
            size_t at = (size_t)node->firstDof + (size_t)k;
            mine.push_back(at < all.size() ? all[at] : 0.0);
        }
    }
}

// Element-node blocks run component by component over every element of the table.
void readStresses(StageValues& v) {
    int32_t components = 0;
    std::vector<double> all = loadedValues(resultStresses, &components);
    int32_t stride = countElementNodes();
    // The block is used only if it is stored at element nodes and fits this element table exactly.
    // With 6 components and elements of 8 and 4 nodes the stride is 12 and 72 values are expected;
    // otherwise the positions below would belong to other elements.
    if (components <= 0 || stride <= 0 || currentResultLocation != resultAtElementNodes ||
        all.size() != (size_t)components * (size_t)stride)
        return;
    v.stressComponents = components;
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; e++) {
        const Element* element = modelTables.elementTable[e];
        std::vector<double>& mine = v.stresses[element];
        // In that example component 1 at node 2 of the second element lies at 1 * 12 + 8 + 2 = 22.
        // In the element's own list it becomes 1 * 4 + 2 = 6, which no longer depends on the other
        // elements.
        for (int32_t c = 0; c < components; c++)
            for (int32_t n = 0; n < element->nodeCount; n++) mine.push_back(all[(size_t)c * stride + at + n]);
        at += element->nodeCount;
    }
}

// The line-element block: d values per numbered node, then two ends of d per member.
void readLineElementValues(StageValues& v) {
    numberLineElementsAndNodes();
    if (lineElementCount == 0) return;
    std::vector<double> all = loadedValues(resultLineElements, nullptr);
    // The width of a record is the largest degree of freedom count of a node, held between 1 and
    // 6, so computeMaxDofCountsAllStages has to run before this.
    int16_t d = maxNodeDofCount < 1 ? (int16_t)1 : maxNodeDofCount > 6 ? (int16_t)6 : maxNodeDofCount;
    // With 3 nodes, 2 members and d = 3 that is (3 + 4) * 3 = 21 values. A shorter block is
    // ignored as a whole, leaving lineValuesPerEnd at 0.
    size_t needed = ((size_t)numberedNodeCount + 2 * (size_t)lineElementCount) * (size_t)d;
    if (all.size() < needed) return;
    v.lineValuesPerEnd = d;
    size_t next = 0;
    // next runs on from the nodes into the members, so the two loops must keep this order.
    for (int32_t n = 0; n < numberedNodeCount; n++, next += (size_t)d)
        v.lineNodeValues[numberedNodes[n]].assign(all.begin() + (long)next, all.begin() + (long)(next + d));
    for (int32_t e = 0; e < lineElementCount; e++, next += 2 * (size_t)d)
        v.lineEndValues[numberedLineElements[e]].assign(all.begin() + (long)next, all.begin() + (long)(next + 2 * d));
}

// The line-element numbering in force, put back as it was: the member results the
// result views hold are sized and indexed by it.
class KeptLineNumbering {
public:
    // Takes copies of the lists and of the numbers inside the records, because numbering the line
    // elements again overwrites both.
    KeptLineNumbering()
        : elements(numberedLineElements, numberedLineElements + lineElementCount),
          nodes(numberedNodes, numberedNodes + numberedNodeCount), memberType(lineMemberType) {
        for (int32_t e = 0; e < modelTables.elementCount; e++)
            elementNumbers.push_back(modelTables.elementTable[e]->lineElementNumber);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) nodeNumbers.push_back(modelTables.nodeTable[i]->numberedNodeIndex);
    }
    // Releases whatever lists are in force and builds the kept ones anew. The numbers go back by
    // table position, so modelTables must hold the same tables as at construction.
    ~KeptLineNumbering() {
        numberedLineElements = static_cast<Element**>(releaseBlock(numberedLineElements));
        numberedNodes = static_cast<Node**>(releaseBlock(numberedNodes));
        lineElementCount = (int32_t)elements.size();
        numberedNodeCount = (int32_t)nodes.size();
        numberedLineElements = allocateArray<Element*>(lineElementCount);
        numberedNodes = allocateArray<Node*>(numberedNodeCount);
        if (!elements.empty()) std::memcpy(numberedLineElements, elements.data(), sizeof(Element*) * elements.size());
        if (!nodes.empty()) std::memcpy(numberedNodes, nodes.data(), sizeof(Node*) * nodes.size());
        lineMemberType = memberType;
        for (int32_t e = 0; e < modelTables.elementCount && (size_t)e < elementNumbers.size(); e++)
            modelTables.elementTable[e]->lineElementNumber = elementNumbers[(size_t)e];
        for (int32_t i = 0; i < modelTables.nodeCount && (size_t)i < nodeNumbers.size(); i++)
            modelTables.nodeTable[i]->numberedNodeIndex = nodeNumbers[(size_t)i];
    }

private:
    std::vector<Element*> elements;
    std::vector<Node*> nodes;
    std::vector<int32_t> elementNumbers, nodeNumbers;
    int16_t memberType;
};

// The new array belongs to whoever takes the pointer. No values give a null pointer and a count of
// 0.
double* filledArray(const std::vector<double>& values, int32_t* count) {
    *count = (int32_t)values.size();
    if (values.empty()) return nullptr;
    double* array = allocateArray<double>(*count);
    std::memcpy(array, values.data(), sizeof(double) * values.size());
    return array;
}

// The arrays in the one-stage model's numbering, its tables current.
void layOut(const StageValues& v, const OneStageTables& t) {
    ImportedInSituStresses& r = importedInSituStresses;
    // Starting from an empty record, a part the stage did not store keeps a count of 0 instead of
    // values from an earlier import.
    r = ImportedInSituStresses{};
    // Works on the tables now in modelTables and rewrites the counts in the shared node records,
    // which is why the caller puts them back afterwards.
    assignNodeDofCounts();
    std::vector<double> displacements;
    for (int32_t i = 0; i < t.nodeCount; i++) {
        const Node* node = t.nodes[i];
        auto found = v.displacements.find(node);
        // The one-stage count decides the length: a node with 3 stage values and 2 degrees of
        // freedom here gives its first 2, and one the stage does not know gives zeros.
        for (int16_t k = 0; k < node->dofCount; k++)
            displacements.push_back(found != v.displacements.end() && (size_t)k < found->second.size() ? found->second[k]
                                                                                                         : 0.0);
    }
    r.displacements = filledArray(displacements, &r.displacementCount);

    if (v.stressComponents > 0) {
        // The stride is summed anew, since the one-stage model may hold fewer elements and each
        // component's run is then shorter.
        int32_t stride = 0;
        for (int32_t e = 0; e < t.elementCount; e++) stride += t.elements[e]->nodeCount;
        std::vector<double> stresses((size_t)v.stressComponents * (size_t)stride, 0.0);
        int32_t at = 0;
        for (int32_t e = 0; e < t.elementCount; e++) {
            const Element* element = t.elements[e];
            auto found = v.stresses.find(element);
            // An element without stage stresses keeps its zeros but still moves the position on,
            // so the elements after it stay in place.
            if (found != v.stresses.end())
                for (int32_t c = 0; c < v.stressComponents; c++)
                    for (int32_t n = 0; n < element->nodeCount; n++)
                        stresses[(size_t)c * stride + at + n] = found->second[(size_t)c * element->nodeCount + n];
            at += element->nodeCount;
        }
        r.stresses = filledArray(stresses, &r.stressCount);
    }

    // Numbers the line elements a second time, now over the one-stage tables, so numberedNodes and
    // numberedLineElements list this model's records.
    numberLineElementsAndNodes();
    if (lineElementCount > 0 && v.lineValuesPerEnd > 0) {
        computeMaxDofCounts();
        // A smaller count of this model cuts each record to its first values; a larger one
        // leaves the added values 0.
        int16_t d = maxNodeDofCount < 1 ? (int16_t)1 : maxNodeDofCount > 6 ? (int16_t)6 : maxNodeDofCount;
        // With 6 values in the stage and 3 here, 3 are kept. The second end is then read from
        // position 6 of the stage record and written from position 3 of the new one.
        int16_t kept = std::min(d, v.lineValuesPerEnd);
        std::vector<double> nodes((size_t)numberedNodeCount * d, 0.0), ends((size_t)lineElementCount * 2 * d, 0.0);
        for (int32_t n = 0; n < numberedNodeCount; n++) {
            auto found = v.lineNodeValues.find(numberedNodes[n]);
            if (found != v.lineNodeValues.end())
                for (int16_t k = 0; k < kept; k++) nodes[(size_t)n * d + k] = found->second[k];
        }
        for (int32_t e = 0; e < lineElementCount; e++) {
            auto found = v.lineEndValues.find(numberedLineElements[e]);
            if (found == v.lineEndValues.end()) continue;
            for (int end = 0; end < 2; end++)
                for (int16_t k = 0; k < kept; k++)
                    ends[((size_t)e * 2 + end) * d + k] = found->second[(size_t)end * v.lineValuesPerEnd + k];
        }
        r.lineNodeValues = filledArray(nodes, &r.lineNodeValueCount);
        r.lineEndForces = filledArray(ends, &r.lineEndForceCount);
    }
}

}  // namespace

void takeInSituStressesFromStage(int16_t stage, const OneStageTables& oneStage) {
    // Cleared first, so that each way out before the layout leaves the import marked as absent.
    inSituStressesImported = 0;
    const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    if (!isSolutionAvailable() || stage < 0 || stage >= stages.count || !stages.offsets || stages.offsets[stage] <= 0)
        return;
    // The numbering is stored in the node records themselves and both numberings below overwrite
    // it, so it is saved node by node.
    std::vector<NodeNumbering> numbering((size_t)modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        numbering[(size_t)i] = {modelTables.nodeTable[i]->firstDof, modelTables.nodeTable[i]->dofCount};
    const int16_t keptMaxNodeDofs = maxNodeDofCount, keptMaxElementDofs = maxElementDofCount;
    const int32_t keptTotalDofs = totalDofCount, keptStep = currentResultStep, keptLocation = currentResultLocation;
    int32_t keptDirectory[resultDirectoryCapacity];
    std::memcpy(keptDirectory, resultArea.resultDirectory, sizeof keptDirectory);
    // Its destructor runs on return, by which time modelTables is the whole model's again.
    KeptLineNumbering keptLineNumbering;

    // The staged run numbers every stage's degrees of freedom at once.
    StageValues values;
    FILE* file = nullptr;
    bool loaded = openModelFileForStep(stage, &file) && file;
    if (loaded) {
        // This overwrites the global result directory, which loadedValues looks blocks up in; the
        // copy above brings the former one back.
        loaded = readResultDirectory(file, stages.offsets[stage]);
        std::fclose(file);
    }
    if (loaded) {
        // loadedValues opens the file of currentResultStep to read block headers, so the step must
        // be set before the first read.
        currentResultStep = stage;
        // The order counts: the reads below use firstDof, dofCount and the maximum counts that
        // these two calls set.
        assignNodeDofCountsAllStages();
        computeMaxDofCountsAllStages();
        readDisplacements(values);
        readStresses(values);
        readLineElementValues(values);

        // Only the node and element tables are exchanged; the rest of modelTables stays that of
        // the whole model during the layout.
        ModelTables whole = modelTables;
        modelTables.nodeTable = const_cast<Node**>(oneStage.nodes);
        modelTables.nodeCount = oneStage.nodeCount;
        modelTables.elementTable = const_cast<Element**>(oneStage.elements);
        modelTables.elementCount = oneStage.elementCount;
        layOut(values, oneStage);
        // Must come before the restoring loop below, which pairs numbering[i] with node i of the
        // whole model.
        modelTables = whole;
        inSituStressesImported = 1;
        inSituStressField.method = importedStresses;
    }

    // From here on the state is put back whether or not the stage could be loaded.
    std::memcpy(resultArea.resultDirectory, keptDirectory, sizeof keptDirectory);
    currentResultStep = keptStep;
    currentResultLocation = keptLocation;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        modelTables.nodeTable[i]->firstDof = numbering[(size_t)i].firstDof;
        modelTables.nodeTable[i]->dofCount = numbering[(size_t)i].dofCount;
    }
    maxNodeDofCount = keptMaxNodeDofs;
    maxElementDofCount = keptMaxElementDofs;
    totalDofCount = keptTotalDofs;
}
