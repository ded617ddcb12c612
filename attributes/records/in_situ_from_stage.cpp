// Stage results carried into an exported one-stage model. Both models share their node and
// element records, so the values go from record to record: each block read in the whole
// model's numbering, then laid out in the numbering the one-stage model gets. Another
// model file's results are carried over through pairs of coincident records instead.
#include "attributes/records/in_situ_from_stage.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/property_set_records.h"
#include "geometry/coincidence_grid.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/element_type_codes.h"
#include "model/model_file_reader.h"
#include "platform/file_primitives.h"
#include "platform/notices.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Node records are shared by both models, and each renumbering overwrites firstDof and dofCount in
// them. These copies keep one model's numbers readable after the other model has been numbered.
struct NodeNumbering {
    int32_t firstDof;
    int16_t dofCount;
};

// Where each record's values lie in one model's blocks.
struct Numbering {
    std::vector<const Node*> nodes;                 // table order
    std::vector<NodeNumbering> dofs;                // by table position
    int32_t dofTotal = 0;
    // Counts the items of a block that stores one item per node with degrees of freedom; relay
    // compares a block's object count with it to recognise that layout.
    int32_t nodesWithDofs = 0;
    std::vector<const Element*> elements;           // table order
    // A running sum of node counts: elements of 4, 3 and 4 nodes start at slots 0, 4 and 7, and
    // slotTotal ends at 11.
    std::vector<int32_t> slotStart;                 // first element-node slot, by table position
    int32_t slotTotal = 0;
    std::vector<const Node*> lineNodes;
    std::vector<const Element*> lineElements;
    // Stays 0 for a model without line elements, which makes relay refuse the line-element block
    // and the file import skip its line values.
    int16_t lineValuesPerEnd = 0;
};

// The tables current, their degrees of freedom and line elements numbered.
Numbering currentNumbering() {
    // Takes a snapshot, so the degrees of freedom must have been assigned to the current tables
    // before the call. It also renumbers the line elements, which replaces the shared numbering
    // arrays; readStageBlocks holds a KeptLineNumbering around its calls for that reason.
    Numbering n;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* node = modelTables.nodeTable[i];
        n.nodes.push_back(node);
        n.dofs.push_back({node->firstDof, node->dofCount});
        if (node->dofCount > 0) {
            n.nodesWithDofs++;
            // The total is the highest end of any node's range, not a sum of counts: a node with
            // firstDof 6 and 3 degrees of freedom makes it at least 9. Nodes without degrees of
            // freedom are passed over, so whatever their firstDof holds has no effect.
            n.dofTotal = std::max(n.dofTotal, node->firstDof + node->dofCount);
        }
    }
    for (int32_t e = 0; e < modelTables.elementCount; e++) {
        const Element* element = modelTables.elementTable[e];
        n.elements.push_back(element);
        n.slotStart.push_back(n.slotTotal);
        n.slotTotal += element->nodeCount;
    }
    numberLineElementsAndNodes();
    // The lists are copied because the next numbering, of the other model, replaces the global
    // arrays they come from.
    n.lineNodes.assign(numberedNodes, numberedNodes + numberedNodeCount);
    n.lineElements.assign(numberedLineElements, numberedLineElements + lineElementCount);
    // The values per member end follow the model's largest nodal count, held within 1 to 6: a
    // maximum of 0 gives 1, 3 gives 3 and 8 gives 6.
    if (lineElementCount > 0)
        n.lineValuesPerEnd = analysisSetup.maxNodeDofCount < 1   ? (int16_t)1
                             : analysisSetup.maxNodeDofCount > 6 ? (int16_t)6
                                                                 : analysisSetup.maxNodeDofCount;
    return n;
}

// Maps a record's address to its place in the list, which works across the two models because they
// hold the same records. A record listed twice keeps its first place.
template <typename Record> std::unordered_map<const Record*, int32_t> positions(const std::vector<const Record*>& list) {
    std::unordered_map<const Record*, int32_t> at;
    for (size_t i = 0; i < list.size(); i++) at.emplace(list[i], (int32_t)i);
    return at;
}

// Blocks whose items are not the nodes, the elements or their nodes (bars, anchors,
// integration points, meshes, modes) cannot follow the records.
bool followsTheRecords(int16_t group) {
    // The refused groups include the slip values and the member records. readStageBlocks hands
    // their first component out as stored, and keptSlipValues and keptEmbeddedBarEntries arrange
    // them by rules of their own.
    switch (group) {
    case resultEigenValues: case resultEigenVectors: case resultModeRecords: case resultSlipBars:
    case resultAxisymmetricShells: case resultMemberRecords: case resultBaseMotion: case resultAnchors:
    case resultHingeSteps: case resultClampStatus: case resultPointStresses: case resultMeshPorePressures:
        return false;
    default: return true;
    }
}

// One block of the whole model in the one-stage model's numbering; false when its layout
// is not one that follows the records.
bool relay(const StageResultBlock& in, const Numbering& whole, const Numbering& mine, StageResultBlock* out) {
    *out = in;
    // The copy carries over the group, components, layout and location; only the values, the
    // object count and the split of the line-element block are set anew. After a false return the
    // output is half filled and must be dropped, as the caller does.
    out->values.clear();
    out->lineNodeValues = 0;
    const int32_t components = in.components;
    if (components <= 0 || in.objects < 0 || !followsTheRecords(in.group)) return false;
    // A position outside the stored values reads as 0, so a block shorter than its header promises
    // yields zeros instead of a read past its end.
    auto value = [&](int64_t at) { return at >= 0 && at < (int64_t)in.values.size() ? in.values[(size_t)at] : 0.0; };

    if (in.group == resultLineElements) {
        const int32_t dw = whole.lineValuesPerEnd, d = mine.lineValuesPerEnd;
        // One record of dw values per numbered node comes first, then two per member, one for each
        // end. With 3 nodes, 2 members and 3 values each, the block needs (3 + 4) * 3 = 21 values,
        // and the member part begins at 9.
        const int64_t needed = ((int64_t)whole.lineNodes.size() + 2 * (int64_t)whole.lineElements.size()) * dw;
        if (components != 1 || in.layout != 1 || dw <= 0 || d <= 0 || (int64_t)in.values.size() < needed) return false;
        // A smaller count of this model cuts each record to its first values; a larger one
        // leaves the added values 0.
        const int32_t kept = std::min(d, dw);
        auto nodeAt = positions(whole.lineNodes);
        auto memberAt = positions(whole.lineElements);
        const size_t memberStart = whole.lineNodes.size() * (size_t)dw;
        // Marks where the node values stop and the member ends start; takeInSituStressesFromStage
        // splits the block at this position.
        out->lineNodeValues = (int32_t)mine.lineNodes.size() * d;
        out->values.assign((size_t)out->lineNodeValues + mine.lineElements.size() * 2 * (size_t)d, 0.0);
        for (size_t n = 0; n < mine.lineNodes.size(); n++) {
            auto found = nodeAt.find(mine.lineNodes[n]);
            // A node or member that the stage's numbering does not hold keeps the zeros assigned
            // above.
            if (found != nodeAt.end())
                for (int32_t k = 0; k < kept; k++) out->values[n * d + k] = value((int64_t)found->second * dw + k);
        }
        for (size_t e = 0; e < mine.lineElements.size(); e++) {
            auto found = memberAt.find(mine.lineElements[e]);
            if (found == memberAt.end()) continue;
            for (int end = 0; end < 2; end++)
                for (int32_t k = 0; k < kept; k++)
                    out->values[(size_t)out->lineNodeValues + (e * 2 + end) * d + k] =
                        value((int64_t)memberStart + ((int64_t)found->second * 2 + end) * dw + k);
        }
        // With one component and one value per item, the object count is simply the number of
        // values.
        out->objects = (int32_t)out->values.size();
        return true;
    }

    if (in.layout == resultByNodeDofs) {
        // The block may hold more degrees of freedom than the numbering found, but not fewer. Its
        // own object count therefore remains the distance between components when reading, while
        // the output uses mine.dofTotal.
        if (in.location != resultAtNodes || in.objects < whole.dofTotal) return false;
        auto nodeAt = positions(whole.nodes);
        out->objects = mine.dofTotal;
        out->values.assign((size_t)components * mine.dofTotal, 0.0);
        for (size_t i = 0; i < mine.nodes.size(); i++) {
            auto found = nodeAt.find(mine.nodes[i]);
            if (found == nodeAt.end()) continue;
            const NodeNumbering& from = whole.dofs[(size_t)found->second];
            const NodeNumbering& to = mine.dofs[i];
            for (int32_t c = 0; c < components; c++)
                for (int16_t k = 0; k < std::min(from.dofCount, to.dofCount); k++)
                    out->values[(size_t)c * mine.dofTotal + to.firstDof + k] =
                        value((int64_t)c * in.objects + from.firstDof + k);
        }
        return true;
    }

    // Beyond this point the layout is the number of values stored for each item, so zero or less
    // describes nothing that can be copied.
    const int32_t perItem = in.layout;
    if (perItem <= 0) return false;
    // Each record of the one-stage model with where its values begin in both models and
    // how many items it holds.
    struct Span {
        // The offsets and the length count items, not values; the copy loop at the end multiplies
        // them by perItem. An element-node span covers all nodes of one element, the other two
        // kinds cover a single item.
        int32_t from, to, items;
    };
    std::vector<Span> spans;
    int32_t objects = 0;
    // Location and object count must both agree with the whole model's numbering. A block of any
    // other size cannot be matched to the records and is refused, since its values would land on
    // the wrong items.
    if (in.location == resultAtElementNodes && in.objects == whole.slotTotal) {
        auto elementAt = positions(whole.elements);
        for (size_t e = 0; e < mine.elements.size(); e++) {
            auto found = elementAt.find(mine.elements[e]);
            if (found != elementAt.end())
                spans.push_back({whole.slotStart[(size_t)found->second], mine.slotStart[e], mine.elements[e]->nodeCount});
        }
        objects = mine.slotTotal;
    } else if (in.location == resultAtElements && in.objects == (int32_t)whole.elements.size()) {
        auto elementAt = positions(whole.elements);
        for (size_t e = 0; e < mine.elements.size(); e++) {
            auto found = elementAt.find(mine.elements[e]);
            if (found != elementAt.end()) spans.push_back({found->second, (int32_t)e, 1});
        }
        objects = (int32_t)mine.elements.size();
    } else if (in.location == resultAtNodes && in.objects == whole.nodesWithDofs) {
        // One item per node with degrees of freedom, in table order.
        std::unordered_map<const Node*, int32_t> rankOf;
        int32_t rank = 0;
        // An item's place in the block is the node's rank among the nodes with degrees of freedom,
        // not its table position. If the second of three nodes has none, the third has rank 1.
        for (size_t i = 0; i < whole.nodes.size(); i++)
            if (whole.dofs[i].dofCount > 0) rankOf.emplace(whole.nodes[i], rank++);
        rank = 0;
        for (size_t i = 0; i < mine.nodes.size(); i++) {
            if (mine.dofs[i].dofCount <= 0) continue;
            auto found = rankOf.find(mine.nodes[i]);
            if (found != rankOf.end()) spans.push_back({found->second, rank, 1});
            // The rank advances even when the node was not found, because the node still takes up
            // an item in the one-stage block and the items after it must keep their places.
            rank++;
        }
        objects = mine.nodesWithDofs;
    } else {
        return false;
    }
    out->objects = objects;
    // Values run component by component, then item by item, then value by value. With 10 objects
    // of 3 values, value 2 of item 4 in component 1 lies at (1 * 10 + 4) * 3 + 2 = 44.
    out->values.assign((size_t)components * objects * perItem, 0.0);
    for (int32_t c = 0; c < components; c++)
        for (const Span& s : spans)
            for (int64_t k = 0; k < (int64_t)s.items * perItem; k++)
                out->values[((size_t)c * objects + s.to) * perItem + (size_t)k] =
                    value(((int64_t)c * in.objects + s.from) * perItem + k);
    return true;
}

// Every block of the directory just read, as stored.
std::vector<StageResultBlock> readStoredBlocks(FILE* file) {
    std::vector<StageResultBlock> blocks;
    // The width flag belongs to the shared result area and is put back after the loop, so reading
    // a stage's blocks leaves it as it was found.
    const uint8_t keptWidth = resultArea.resultValuesAsDoubles;
    for (int16_t group = 0; group < resultDirectoryCapacity - 1 && group < resultArea.resultDirectorySize; group++) {
        const int64_t offset = resultArea.resultDirectory[group];
        // An offset of zero or less means the step stores no block for this group. A block whose
        // header or values cannot be read is skipped in the same way, and the remaining groups are
        // still tried.
        if (offset <= 0) continue;
        int32_t header[resultBlockHeaderWords] = {};
        const int64_t at = readResultBlockHeader(file, offset, header);
        if (at < 0) continue;
        StageResultBlock block{group, header[0], header[1], header[2], header[3], header[5] != 0, 0, {}};
        // For a block by degrees of freedom the layout is a code and not a multiplier, so one
        // component has as many values as the block has objects. Other layouts hold that many
        // values for each object.
        const int64_t perComponent =
            block.layout == resultByNodeDofs ? block.objects : (int64_t)block.layout * block.objects;
        const int64_t count = (int64_t)block.components * perComponent;
        // The limit keeps the count, and its size in bytes at 8 bytes a double, within a 32-bit
        // integer: at most 268,435,455 values.
        if (block.components <= 0 || perComponent < 0 || count > INT32_MAX / 8) continue;
        std::fseek(file, at, SEEK_SET);
        if (readResultValues(file, (int32_t)count) != 0) continue;
        block.values.resize((size_t)count);
        for (int32_t i = 0; i < (int32_t)count; i++) block.values[(size_t)i] = getResultValue(i);
        blocks.push_back(std::move(block));
    }
    resultArea.resultValuesAsDoubles = keptWidth;
    return blocks;
}

// The line-element numbering in force, put back as it was: the member results the
// result views hold are sized and indexed by it.
class KeptLineNumbering {
public:
    // Must be constructed before the first currentNumbering call, since that call overwrites the
    // arrays and the numbers on the records. The model tables must be the same ones again at
    // destruction, because the saved numbers are matched to records by table position.
    KeptLineNumbering()
        : elements(numberedLineElements, numberedLineElements + lineElementCount),
          nodes(numberedNodes, numberedNodes + numberedNodeCount), memberType(lineMemberType) {
        for (int32_t e = 0; e < modelTables.elementCount; e++)
            elementNumbers.push_back(modelTables.elementTable[e]->lineElementNumber);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) nodeNumbers.push_back(modelTables.nodeTable[i]->numberedNodeIndex);
    }
    ~KeptLineNumbering() {
        // The arrays found here are those of the latest numbering. They are released and new ones
        // allocated at the saved sizes, because the one-stage model can have fewer members and
        // nodes than the numbering being restored.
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
    // Pointers to the records only; the model keeps the records themselves, and this object
    // neither copies nor frees them.
    std::vector<Element*> elements;
    std::vector<Node*> nodes;
    std::vector<int32_t> elementNumbers, nodeNumbers;
    int16_t memberType;
};

// The caller owns the returned block. An empty input gives null with a count of 0 and is not read,
// so the values pointer may be null then.
double* filledArray(const double* values, size_t n, int32_t* count) {
    *count = (int32_t)n;
    if (n == 0) return nullptr;
    double* array = allocateArray<double>(*count);
    std::memcpy(array, values, sizeof(double) * n);
    return array;
}

// Gives null when the block is absent. The pointer leads into the vector and holds only as long as
// the vector is left unchanged.
const StageResultBlock* blockOf(const std::vector<StageResultBlock>& blocks, int16_t group) {
    for (const StageResultBlock& b : blocks)
        if (b.group == group) return &b;
    return nullptr;
}

// The entries of the embedded bars the one-stage model keeps, from the first component of
// the stage's stored member block (bar count, each bar's point count, then the points'
// values bar by bar): (n + 1)(k + 1) entries a bar of n + 1 points, k being 5 for an
// embedded frame in space, 2 in the plane and 0 for any other bar; the bars' values lie
// one bar after another from the start, the rest is 0. The bars go in the order of the
// one-stage model's elements, the order its own bar records are built in. None when the
// block does not fit the whole model's bar records.
std::vector<double> keptEmbeddedBarEntries(const std::vector<double>& stored, const OneStageTables& oneStage) {
    // The stored counts are compared with the bar records below, so records marked stale are built
    // again first; old ones could reject a good block or let a wrong one pass.
    if (embeddedBarsStale) buildAllEmbeddedBars();
    const int32_t bars = embeddedBarCount;
    if (bars == 0 || stored.size() < (size_t)bars + 1 || (int32_t)stored[0] != bars) return {};
    std::vector<int32_t> valuesAt((size_t)bars);
    size_t at = (size_t)bars + 1;
    for (int32_t k = 0; k < bars; k++) {
        // Each stored point count must equal the bar's pieces plus one. Two bars of 3 and 2 points
        // are stored as 2, 3, 2 and then five values: the bars' values start at 3 and 6, and the
        // block must hold at least 8 entries.
        if ((int32_t)stored[(size_t)k + 1] != embeddedBars[k]->pieceCount + 1) return {};
        valuesAt[(size_t)k] = (int32_t)at;
        at += (size_t)embeddedBars[k]->pieceCount + 1;
    }
    if (stored.size() < at) return {};
    std::unordered_map<const Element*, int32_t> barOf;
    for (int32_t k = 0; k < bars; k++) barOf.emplace(embeddedBars[k]->barElement, k);
    std::vector<int32_t> kept;
    // Walking the one-stage model's elements, not the bar list, sets the output order. Elements
    // that carry no embedded bar are passed over.
    for (int32_t e = 0; e < oneStage.elementCount; e++) {
        auto found = barOf.find(oneStage.elements[e]);
        if (found != barOf.end()) kept.push_back(found->second);
    }
    // These are the k + 1 of the description above: 5 + 1 in space and 2 + 1 in the plane.
    const int32_t frameEntries = getModelDimension() == 3 ? 6 : 3;
    size_t total = 0;
    for (int32_t k : kept) {
        const PropertySet* set = getPropertySetInCurrentStage(embeddedBars[k]->barElement);
        const int32_t perPoint = set && set->elementType == elementEmbeddedFrame ? frameEntries : 1;
        total += (size_t)(embeddedBars[k]->pieceCount + 1) * perPoint;
    }
    // The array is sized for all entries, but only one value per point is written, without gaps
    // between bars. In the plane, a frame bar of 3 points and another bar of 2 points give 9 + 2 =
    // 11 entries, of which the first 5 are filled.
    std::vector<double> entries(total, 0.0);
    size_t next = 0;
    for (int32_t k : kept)
        for (int32_t j = 0; j <= embeddedBars[k]->pieceCount; j++) entries[next++] = stored[(size_t)valuesAt[(size_t)k] + j];
    return entries;
}

// Goes by the property set the element has in the current stage, so the answer can change with the
// stage. An element without a set there is no slip element.
bool isSlipInStage(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set && isSlipType((ElementTypeCode)set->elementType);
}

// The slip values of the one-stage model's slip elements in its element order. The stage
// stored one value for each slip element it held, in the whole model's element order;
// values the block lacks are 0.
std::vector<double> keptSlipValues(const std::vector<double>& stored, const OneStageTables& oneStage) {
    // Serves only to tell whether an element belongs to the one-stage model; the positions stored
    // in it are not used.
    std::unordered_map<const Element*, int32_t> held;
    for (int32_t e = 0; e < oneStage.elementCount; e++) held.emplace(oneStage.elements[e], e);
    std::unordered_map<const Element*, int32_t> rankOf;
    int32_t rank = 0;
    for (int32_t e = 0; e < modelTables.elementCount; e++) {
        const Element* element = modelTables.elementTable[e];
        // The rank counts slip elements in the whole model's order, which is how the values were
        // stored. If slip elements B and D have ranks 0 and 1 and the one-stage model lists D
        // before B, the result is stored[1], stored[0].
        if (held.count(element) && isSlipInStage(element)) rankOf.emplace(element, rank++);
    }
    std::vector<double> values;
    for (int32_t e = 0; e < oneStage.elementCount; e++) {
        if (!isSlipInStage(oneStage.elements[e])) continue;
        auto found = rankOf.find(oneStage.elements[e]);
        values.push_back(found != rankOf.end() && (size_t)found->second < stored.size() ? stored[(size_t)found->second] : 0.0);
    }
    return values;
}

// The stage's blocks laid out for the one-stage model, and the first component of its
// member block as stored when asked for.
bool readStageBlocks(int16_t stage, const OneStageTables& oneStage, std::vector<StageResultBlock>* blocks,
                     std::vector<double>* memberRecords, std::vector<double>* slipRecords = nullptr);

}  // namespace

// Neither member nor slip records are asked for here, and relay refuses both groups, so they do
// not appear in the result. After a false return the list is empty.
bool takeStageResultBlocks(int16_t stage, const OneStageTables& oneStage, std::vector<StageResultBlock>* blocks) {
    return readStageBlocks(stage, oneStage, blocks, nullptr);
}

namespace {

bool readStageBlocks(int16_t stage, const OneStageTables& oneStage, std::vector<StageResultBlock>* blocks,
                     std::vector<double>* memberRecords, std::vector<double>* slipRecords) {
    // The outputs are emptied before any check, so a caller never sees values of an earlier call
    // after a failure.
    blocks->clear();
    if (memberRecords) memberRecords->clear();
    if (slipRecords) slipRecords->clear();
    const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    // The stage must lie within the stored list and have a directory of its own; an offset of zero
    // or less means that nothing was stored for it. Nothing shared has been changed yet, so this
    // return needs no restoring.
    if (!isSolutionAvailable() || stage < 0 || stage >= stages.count || !stages.offsets || stages.offsets[stage] <= 0)
        return false;
    // Both numbering passes below write into the node records, which the rest of the program goes
    // on using. The fields are saved by table position and written back at the end, along with the
    // totals, the result directory and the current step and location.
    std::vector<NodeNumbering> numbering((size_t)modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        numbering[(size_t)i] = {modelTables.nodeTable[i]->firstDof, modelTables.nodeTable[i]->dofCount};
    const int16_t keptMaxNodeDofs = analysisSetup.maxNodeDofCount, keptMaxElementDofs = maxElementDofCount;
    const int32_t keptTotalDofs = totalDofCount, keptStep = currentResultStep, keptLocation = currentResultLocation;
    int64_t keptDirectory[resultDirectoryCapacity];
    std::memcpy(keptDirectory, resultArea.resultDirectory, sizeof keptDirectory);
    bool sound;
    {
        // The enclosing braces matter: the object is destroyed at their end, after the model
        // tables have been put back and before the saved degrees of freedom are restored.
        KeptLineNumbering keptLineNumbering;
        FILE* file = nullptr;
        std::vector<StageResultBlock> stored;
        sound = openModelFileForStep(stage, &file) && file;
        if (sound) {
            sound = readResultDirectory(file, stages.offsets[stage]);
            // All blocks are copied into memory here, so the file can be closed before any
            // renumbering starts.
            if (sound) stored = readStoredBlocks(file);
            std::fclose(file);
        }
        if (sound) {
            // The staged run numbers every stage's degrees of freedom at once.
            assignNodeDofCountsAllStages();
            computeMaxDofCountsAllStages();
            // This snapshot must be complete before the one-stage tables are numbered, since that
            // overwrites the same node records.
            const Numbering whole = currentNumbering();

            // The numbering routines work on the global tables, so the one-stage tables stand in
            // for them briefly. No return may be added before the tables are put back: the model
            // would be left pointing at arrays that belong to the caller.
            ModelTables kept = modelTables;
            modelTables.nodeTable = const_cast<Node**>(oneStage.nodes);
            modelTables.nodeCount = oneStage.nodeCount;
            modelTables.elementTable = const_cast<Element**>(oneStage.elements);
            modelTables.elementCount = oneStage.elementCount;
            assignNodeDofCounts();
            computeMaxDofCounts();
            const Numbering mine = currentNumbering();
            modelTables = kept;

            for (const StageResultBlock& block : stored) {
                StageResultBlock laid;
                if (relay(block, whole, mine, &laid)) blocks->push_back(std::move(laid));
                // With a layout of 1, the first component is the first block.objects values. The
                // smaller of that and the actual size is taken, so a short block is not read past
                // its end.
                if (memberRecords && block.group == resultMemberRecords && block.layout == 1 && block.objects > 0)
                    memberRecords->assign(block.values.begin(),
                                          block.values.begin() + std::min<size_t>(block.values.size(), (size_t)block.objects));
                if (slipRecords && block.group == resultSlipBars && block.layout == 1 && block.objects > 0)
                    slipRecords->assign(block.values.begin(),
                                        block.values.begin() + std::min<size_t>(block.values.size(), (size_t)block.objects));
            }
        }
    }
    // Runs whether or not the file could be read, since opening the step and reading its directory
    // may already have changed the shared state.
    std::memcpy(resultArea.resultDirectory, keptDirectory, sizeof keptDirectory);
    currentResultStep = keptStep;
    currentResultLocation = keptLocation;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        modelTables.nodeTable[i]->firstDof = numbering[(size_t)i].firstDof;
        modelTables.nodeTable[i]->dofCount = numbering[(size_t)i].dofCount;
    }
    analysisSetup.maxNodeDofCount = keptMaxNodeDofs;
    maxElementDofCount = keptMaxElementDofs;
    totalDofCount = keptTotalDofs;
    // True means that the stage's directory was read. The list may still be empty, or lack blocks
    // whose layout relay refused, so callers look up each group they need.
    return sound;
}

}  // namespace

void takeInSituStressesFromStage(int16_t stage, const OneStageTables& oneStage) {
    // Cleared before reading and set again only at the end, so a stage that cannot be read leaves
    // the model without imported stresses switched on.
    inSituStress.inSituStressesImported = 0;
    std::vector<StageResultBlock> blocks;
    std::vector<double> memberRecords, slipRecords;
    if (!readStageBlocks(stage, oneStage, &blocks, &memberRecords, &slipRecords)) return;
    ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    r = ImportedInSituStresses{};
    // Only the first b->objects values are taken, which is the first component of a block kept by
    // degrees of freedom.
    if (const StageResultBlock* b = blockOf(blocks, resultNodalValues))
        r.displacements = filledArray(b->values.data(), (size_t)b->objects, &r.displacementCount);
    const StageResultBlock* s = blockOf(blocks, resultStresses);
    // Stresses are taken only in the form of one value per element node and component; in another
    // form they stay absent while the rest is still carried over.
    if (s && s->location == resultAtElementNodes && s->layout == 1)
        r.stresses = filledArray(s->values.data(), s->values.size(), &r.stressCount);
    if (const StageResultBlock* b = blockOf(blocks, resultLineElements)) {
        r.lineNodeValues = filledArray(b->values.data(), (size_t)b->lineNodeValues, &r.lineNodeValueCount);
        // The second part starts where the node values stop. Of 21 values with lineNodeValues 9,
        // the first 9 go to the nodes and the remaining 12 to the member ends.
        r.lineEndForces = filledArray(b->values.data() + b->lineNodeValues, b->values.size() - (size_t)b->lineNodeValues,
                                      &r.lineEndForceCount);
    }
    if (!slipRecords.empty()) {
        const std::vector<double> slips = keptSlipValues(slipRecords, oneStage);
        r.slipValues = filledArray(slips.data(), slips.size(), &r.slipValueCount);
    }
    if (!memberRecords.empty()) {
        const std::vector<double> entries = keptEmbeddedBarEntries(memberRecords, oneStage);
        r.embeddedBarValues = filledArray(entries.data(), entries.size(), &r.embeddedBarValueCount);
    }
    inSituStress.inSituStressesImported = 1;
    inSituStress.inSituStressField.method = importedStresses;
}

// ---- Another model file's results ----------------------------------------------------

namespace {

struct ForeignPoint {
    double coordinates[3];
    int32_t position;
};

// Uses the element's own property set, not the one of the current stage. An element without a set
// compares as elementNone.
ElementTypeCode typeOf(const Element* element) {
    return element->propertySet ? (ElementTypeCode)element->propertySet->elementType : elementNone;
}

// Nodes numbered the way the line-element numbering does: members in element order, each
// end node at its first use.
struct ForeignLineNumbering {
    std::vector<int32_t> elements;   // other's elements that are numbered members
    std::vector<int32_t> nodeRank;   // by other's node position, -1 for none
    int32_t nodeCount = 0;
};

ForeignLineNumbering numberForeignLineElements(const ForeignMesh& other) {
    ForeignLineNumbering n;
    n.nodeRank.assign((size_t)other.nodeCount(), -1);
    for (int32_t e = 0; e < other.elementCount(); e++) {
        const int32_t first = other.elementStart[(size_t)e];
        // An element counts as a member only if it has at least two nodes and is of truss or frame
        // type; the others take no rank.
        if (other.elementStart[(size_t)e + 1] - first < 2 || !isTrussOrFrameType(other.elementTypes[(size_t)e])) continue;
        n.elements.push_back(e);
        for (int k = 0; k < 2; k++) {
            const int32_t node = other.elementNodes[(size_t)first + k];
            // Members with nodes (5, 2) and (2, 7) give ranks 0, 1 and 2 to nodes 5, 2 and 7: the
            // shared node keeps the rank of its first use. Node numbers outside the other mesh are
            // ignored.
            if (node >= 0 && node < other.nodeCount() && n.nodeRank[(size_t)node] < 0) n.nodeRank[(size_t)node] = n.nodeCount++;
        }
    }
    return n;
}

const ForeignResultBlock* foreignBlockOf(const std::vector<ForeignResultBlock>& blocks, int32_t group) {
    for (const ForeignResultBlock& b : blocks)
        if (b.group == group) return &b;
    return nullptr;
}

double* arrayOf(const std::vector<double>& values, int32_t* count) { return filledArray(values.data(), values.size(), count); }

}  // namespace

bool numbersLikeForeignMesh(const ForeignMesh& other, double tolerance) {
    const ModelTables& t = modelTables;
    // Writes each node's table position into its record even when the answer is false. The element
    // comparison below needs it, and so does the line-value transfer in
    // importInSituStressesFromFile.
    for (int32_t i = 0; i < t.nodeCount; i++) t.nodeTable[i]->index = i;
    if (other.nodeCount() != t.nodeCount || other.elementCount() != t.elementCount) return false;
    for (int32_t i = 0; i < t.nodeCount; i++)
        if (!isSamePoint(t.nodeTable[i]->coordinates, &other.coordinates[(size_t)i * 3], tolerance)) return false;
    for (int32_t e = 0; e < t.elementCount; e++) {
        const Element* element = t.elementTable[e];
        const int32_t first = other.elementStart[(size_t)e];
        // The order of everything counts here, including the nodes within an element: an element
        // listing the same nodes from another starting corner makes the meshes differ, and they
        // are then matched by pairWithForeignMesh.
        if (other.elementStart[(size_t)e + 1] - first != element->nodeCount || other.elementTypes[(size_t)e] != typeOf(element))
            return false;
        for (int32_t k = 0; k < element->nodeCount; k++)
            if (other.elementNodes[(size_t)first + k] != element->nodes[k]->index) return false;
    }
    return true;
}

bool pairWithForeignMesh(const ForeignMesh& other, double tolerance, MeshPartners* partners) {
    const ModelTables& t = modelTables;
    partners->nodes.assign((size_t)t.nodeCount, -1);
    partners->elements.assign((size_t)t.elementCount, -1);
    // The grid is given addresses of these entries, so the vector has its full size from the start
    // and must not grow while the grid is in use.
    std::vector<ForeignPoint> points((size_t)other.nodeCount());
    CoincidenceGrid<ForeignPoint> grid(tolerance);
    grid.reserve(points.size());
    for (int32_t i = 0; i < other.nodeCount(); i++) {
        std::memcpy(points[(size_t)i].coordinates, &other.coordinates[(size_t)i * 3], sizeof(double) * 3);
        points[(size_t)i].position = i;
        grid.add(&points[(size_t)i]);
    }
    std::vector<uint8_t> nodeTaken(points.size(), 0);
    // The records lie apart in memory: the next ones are fetched while one is paired.
    constexpr int32_t ahead = 8;
    for (int32_t i = 0; i < t.nodeCount; i++) {
        if (i + ahead < t.nodeCount) __builtin_prefetch(t.nodeTable[i + ahead]->coordinates);
        t.nodeTable[i]->index = i;
        int32_t best = -1;
        grid.find(t.nodeTable[i]->coordinates, [&](const ForeignPoint* p) {
            // The lowest free position wins, whatever order the grid offers the points in.
            // Coincident nodes are thus dealt out in order: if two nodes of this model lie on
            // other's nodes 5 and 6, the earlier gets 5 and the later 6.
            if (!nodeTaken[(size_t)p->position] && (best < 0 || p->position < best)) best = p->position;
            return false;
        });
        // Every node of this model needs a partner, while other may have nodes left over. The
        // partner lists are incomplete after this return and must not be used.
        if (best < 0) {
            showNotice("Mismatching geometry");
            return false;
        }
        nodeTaken[(size_t)best] = 1;
        partners->nodes[(size_t)i] = best;
    }
    // The elements of other at each of its nodes.
    std::vector<int32_t> usersStart((size_t)other.nodeCount() + 1, 0), users;
    // Counts are entered one place further on, so the running sum turns them into starts. Nodes
    // used 2, 0 and 3 times give 0, 2, 2, 5, and the users of node k lie from usersStart[k] up to
    // usersStart[k + 1].
    for (int32_t node : other.elementNodes)
        if (node >= 0 && node < other.nodeCount()) usersStart[(size_t)node + 1]++;
    for (size_t i = 1; i < usersStart.size(); i++) usersStart[i] += usersStart[i - 1];
    users.resize((size_t)usersStart.back());
    {
        // A separate set of write positions is advanced while the lists are filled, so usersStart
        // still holds the starts for the search below.
        std::vector<int32_t> fill(usersStart.begin(), usersStart.end() - 1);
        for (int32_t e = 0; e < other.elementCount(); e++)
            for (int32_t k = other.elementStart[(size_t)e]; k < other.elementStart[(size_t)e + 1]; k++) {
                const int32_t node = other.elementNodes[(size_t)k];
                if (node >= 0 && node < other.nodeCount()) users[(size_t)fill[(size_t)node]++] = e;
            }
    }
    std::vector<uint8_t> elementTaken((size_t)other.elementCount(), 0);
    // The partners of the element's nodes, marked with its number + 1, and where each lies
    // in the element found.
    std::vector<int32_t> wantedBy((size_t)other.nodeCount(), 0), placeIn((size_t)other.nodeCount(), 0), wanted;
    // Paired elements have as many nodes as their partners.
    partners->slots.clear();
    partners->slots.reserve(other.elementNodes.size());
    for (int32_t e = 0; e < t.elementCount; e++) {
        if (e + 2 * ahead < t.elementCount) __builtin_prefetch(t.elementTable[e + 2 * ahead]);
        if (e + ahead < t.elementCount) {
            const Element* next = t.elementTable[e + ahead];
            for (int32_t k = 0; k < next->nodeCount; k++) __builtin_prefetch(&next->nodes[k]->index);
        }
        const Element* element = t.elementTable[e];
        int32_t found = -1;
        if (element->nodeCount > 0) {
            wanted.resize((size_t)element->nodeCount);
            for (int32_t k = 0; k < element->nodeCount; k++) {
                wanted[(size_t)k] = partners->nodes[(size_t)element->nodes[k]->index];
                // Marking with e + 1 saves clearing the array for each element: 0 means never
                // marked, and marks of earlier elements differ from the current one.
                wantedBy[(size_t)wanted[(size_t)k]] = e + 1;
            }
            // A matching element must contain the partner of the first node, so only the elements
            // at that node are tried instead of the whole mesh.
            const int32_t anchor = wanted[0];
            for (int32_t u = usersStart[(size_t)anchor]; found < 0 && u < usersStart[(size_t)anchor + 1]; u++) {
                const int32_t candidate = users[(size_t)u];
                const int32_t first = other.elementStart[(size_t)candidate];
                // A partner must be free and of the same node count and type. The taken flag gives
                // elements lying on the same nodes different partners.
                if (elementTaken[(size_t)candidate] || other.elementStart[(size_t)candidate + 1] - first != element->nodeCount ||
                    other.elementTypes[(size_t)candidate] != typeOf(element))
                    continue;
                // Each node pairs once, so the same count of marked nodes is the same nodes.
                bool same = true;
                for (int32_t k = 0; same && k < element->nodeCount; k++) {
                    const int32_t node = other.elementNodes[(size_t)first + k];
                    same = node >= 0 && node < other.nodeCount() && wantedBy[(size_t)node] == e + 1;
                }
                if (same) found = candidate;
            }
        }
        // An element without nodes also ends here, since it has nothing to search by.
        if (found < 0) {
            showNotice("Mismatching geometry");
            return false;
        }
        elementTaken[(size_t)found] = 1;
        partners->elements[(size_t)e] = found;
        const int32_t first = other.elementStart[(size_t)found];
        for (int32_t k = 0; k < element->nodeCount; k++) placeIn[(size_t)other.elementNodes[(size_t)first + k]] = k;
        // The slots follow this model's element-node order and name the place in other's. If the
        // nodes' partners are 12 and 7 and the element found starts at slot 20 with nodes 7, 12,
        // the entries are 21 and 20.
        for (int32_t k = 0; k < element->nodeCount; k++) partners->slots.push_back(first + placeIn[(size_t)wanted[(size_t)k]]);
    }
    return true;
}

bool importInSituStressesFromFile(const char* path, const SourceStep* step) {
    ForeignMesh other;
    // A null or empty path, or a mesh that cannot be read, leaves the block list empty, and the
    // import then ends at the missing displacements.
    FILE* file = path && path[0] ? openFileStream(path, "rb") : nullptr;
    const bool meshRead = file && skimForeignMesh(file, &other);
    if (file) std::fclose(file);
    std::vector<ForeignResultBlock> blocks;
    bool solved = false;
    if (meshRead)
        readResultBlocksOfForeignModel(path, {resultNodalValues, resultStresses, resultSlipBars, resultLineElements}, step,
                                       &blocks, &solved, {resultStresses});
    // The stresses come in a block of their own, freed unless the record takes it.
    struct HeldBlock {
        // Frees the stresses on every early return. Once the pointer has been swapped out it is
        // null here, and the block belongs to the code that took it.
        double* values = nullptr;
        ~HeldBlock() { freeBlock(values); }
    } held;
    for (const ForeignResultBlock& b : blocks)
        if (b.detached) held.values = b.detached;
    const ForeignResultBlock* displacements = foreignBlockOf(blocks, resultNodalValues);
    if (!displacements) {
        showNotice("No displacement data.");
        return false;
    }
    // The number of displacements is checked against this model's degrees of freedom, so they are
    // assigned afresh, over all stages at once in a staged model, before the numbering is taken.
    if (analysisSettings.staged) {
        assignNodeDofCountsAllStages();
        computeMaxDofCountsAllStages();
    } else {
        assignNodeDofCounts();
        computeMaxDofCounts();
    }
    const double tolerance = GeometryTolerance.absolute;
    const Numbering mine = currentNumbering();
    // Equal meshes let the blocks be used as stored, without pairing. The call is needed in either
    // case, because it also sets the node indices read further down.
    const bool alike = numbersLikeForeignMesh(other, tolerance);
    const char* const displacementMismatch = "Size of the displacement data does not match with the current model.";
    const char* const stressMismatch = "Size of the stress data does not match with the current model.";

    MeshPartners partners;
    std::vector<double> nodal((size_t)mine.dofTotal, 0.0);
    if (alike) {
        if ((int64_t)displacements->values.size() != mine.dofTotal) {
            showNotice(displacementMismatch);
            return false;
        }
        nodal = displacements->values;
    } else {
        if (!pairWithForeignMesh(other, tolerance, &partners)) return false;
        // Other's nodes take the largest count of the elements on them, and consecutive
        // offsets in node order.
        std::vector<int16_t> dofCount((size_t)other.nodeCount(), 0);
        for (int32_t e = 0; e < other.elementCount(); e++)
            for (int32_t k = other.elementStart[(size_t)e]; k < other.elementStart[(size_t)e + 1]; k++) {
                const int32_t node = other.elementNodes[(size_t)k];
                if (node >= 0 && node < other.nodeCount())
                    dofCount[(size_t)node] = std::max(dofCount[(size_t)node], other.elementDofsPerNode[(size_t)e]);
            }
        std::vector<int32_t> offset((size_t)other.nodeCount(), 0);
        int32_t total = 0;
        // Counts of 3, 0 and 2 give offsets 0, 3 and 3 and a total of 5. The total must equal the
        // number of values read, otherwise the offsets would point at the wrong nodes.
        for (size_t i = 0; i < dofCount.size(); i++) offset[i] = total, total += dofCount[i];
        if ((int64_t)displacements->values.size() != total) {
            showNotice(displacementMismatch);
            return false;
        }
        for (size_t i = 0; i < mine.nodes.size(); i++) {
            const int32_t partner = partners.nodes[i];
            // Where the two nodes differ in their number of degrees of freedom, only the common
            // ones are copied and the rest of this model's stay 0.
            const int32_t kept = std::min<int32_t>(mine.dofs[i].dofCount, dofCount[(size_t)partner]);
            for (int32_t k = 0; k < kept; k++)
                nodal[(size_t)(mine.dofs[i].firstDof + k)] = displacements->values[(size_t)(offset[(size_t)partner] + k)];
        }
    }

    const ForeignResultBlock* stressBlock = foreignBlockOf(blocks, resultStresses);
    if (!stressBlock || stressBlock->detachedCount == 0) {
        showNotice("No stress data.");
        return false;
    }
    const int16_t components = getStoredStressComponentCount();
    // The header words used are the component count, the number of element-node slots and the
    // values per slot, the last of which must be 1.
    const int32_t theirComponents = stressBlock->header[0], theirSlots = stressBlock->header[1];
    // The block read becomes the record's: the stresses are the bulk of the import and a
    // second copy of them costs as much as reading them.
    int32_t stressCount = 0;
    double* stresses = nullptr;
    if (alike) {
        if (theirComponents != components || theirSlots != mine.slotTotal || stressBlock->header[2] != 1) {
            showNotice(stressMismatch);
            return false;
        }
        stressCount = stressBlock->detachedCount;
        // Ownership passes from held to the local pointer. No return lies between this point and
        // the record taking the block, and one added there would have to free it.
        std::swap(stresses, held.values);
    } else {
        if (theirSlots != (int32_t)other.elementNodes.size() || stressBlock->header[2] != 1) {
            showNotice(stressMismatch);
            return false;
        }
        const std::vector<int32_t>& from = partners.slots;
        stressCount = components * mine.slotTotal;
        const int32_t carried = std::min<int32_t>(components, theirComponents);
        // Each component is put in order in place, from a copy of it: this model's
        // element nodes are at most the other's, so it never overwrites the components
        // still to come. Components the block lacks need a block of their own, zeroed.
        const bool inPlace = components <= theirComponents && mine.slotTotal <= theirSlots;
        if (inPlace) std::swap(stresses, held.values);
        else stresses = stressCount > 0 ? allocateArray<double>(stressCount) : nullptr;
        std::vector<double> component(inPlace ? (size_t)theirSlots : 0);
        for (int32_t c = 0; c < carried; c++) {
            const double* block = inPlace ? component.data() : &held.values[(size_t)c * theirSlots];
            // The copy is needed because the slots are reordered: writing straight into the block
            // would destroy values of the same component that are read later.
            if (inPlace) std::memcpy(component.data(), &stresses[(size_t)c * theirSlots], sizeof(double) * (size_t)theirSlots);
            double* to = &stresses[(size_t)c * mine.slotTotal];
            for (int32_t slot = 0; slot < mine.slotTotal; slot++) to[slot] = block[from[(size_t)slot]];
        }
    }

    // Slip elements: one value each, in element order; a current slip element takes its
    // partner's, values the block lacks stay 0.
    std::vector<double> slips;
    if (const ForeignResultBlock* block = foreignBlockOf(blocks, resultSlipBars)) {
        const std::vector<double>& v = block->values;
        std::vector<int32_t> slipRank((size_t)other.elementCount(), -1);
        // Ranks other's slip elements in their own element order, which gives each one's place in
        // the block; -1 marks an element that is not one.
        for (int32_t e = 0, rank = 0; e < other.elementCount(); e++)
            if (isSlipType(other.elementTypes[(size_t)e])) slipRank[(size_t)e] = rank++;
        int32_t next = 0;
        for (size_t e = 0; e < mine.elements.size(); e++) {
            if (!isSlipType(typeOf(mine.elements[e]))) continue;
            // In equal meshes the slip elements follow in the same order, so a running count is
            // the rank. Otherwise the rank is that of the paired element.
            const int32_t rank = alike ? next++ : slipRank[(size_t)partners.elements[e]];
            slips.push_back(rank >= 0 && rank < (int32_t)v.size() ? v[(size_t)rank] : 0.0);
        }
    }

    // Line elements: d values per numbered node, then 2 d per member; values the block
    // lacks stay 0.
    std::vector<double> lineNodes, lineEnds;
    const int32_t d = mine.lineValuesPerEnd;
    if (d > 0) {
        lineNodes.assign(mine.lineNodes.size() * (size_t)d, 0.0);
        lineEnds.assign(mine.lineElements.size() * 2 * (size_t)d, 0.0);
        if (const ForeignResultBlock* block = foreignBlockOf(blocks, resultLineElements)) {
            const std::vector<double>& v = block->values;
            auto value = [&](int64_t at) { return at >= 0 && at < (int64_t)v.size() ? v[(size_t)at] : 0.0; };
            // With equal meshes both sides number their members and nodes alike, so the values are
            // taken straight through: first the nodes, then the member ends.
            if (alike) {
                for (size_t i = 0; i < lineNodes.size(); i++) lineNodes[i] = value((int64_t)i);
                for (size_t i = 0; i < lineEnds.size(); i++) lineEnds[i] = value((int64_t)(lineNodes.size() + i));
            } else {
                const ForeignLineNumbering theirs = numberForeignLineElements(other);
                std::vector<int32_t> memberRank((size_t)other.elementCount(), -1);
                for (size_t m = 0; m < theirs.elements.size(); m++) memberRank[(size_t)theirs.elements[m]] = (int32_t)m;
                // The member ends start after other's numbered nodes, whose count can differ from
                // this model's.
                const int64_t endsStart = (int64_t)theirs.nodeCount * d;
                for (size_t n = 0; n < mine.lineNodes.size(); n++) {
                    // Leads from the numbered node through its table index and its partner to the
                    // partner's rank among other's line nodes. A rank of -1 skips the copy and
                    // leaves zeros.
                    const int32_t rank = theirs.nodeRank[(size_t)partners.nodes[(size_t)mine.lineNodes[n]->index]];
                    for (int32_t k = 0; rank >= 0 && k < d; k++) lineNodes[n * d + k] = value((int64_t)rank * d + k);
                }
                std::unordered_map<const Element*, int32_t> elementAt = positions(mine.elements);
                for (size_t m = 0; m < mine.lineElements.size(); m++) {
                    const int32_t rank = memberRank[(size_t)partners.elements[(size_t)elementAt[mine.lineElements[m]]]];
                    for (int32_t k = 0; rank >= 0 && k < 2 * d; k++) lineEnds[m * 2 * d + k] = value(endsStart + (int64_t)rank * 2 * d + k);
                }
            }
        }
    }

    // The previous import is dropped only here, after every check has passed, so a refused file
    // leaves it in place.
    clearImportedInSituStresses();
    ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    r = ImportedInSituStresses{};
    r.displacements = arrayOf(nodal, &r.displacementCount);
    // The record takes over the block itself, not a copy; from here on it belongs to the imported
    // stresses.
    r.stresses = stresses;
    r.stressCount = stressCount;
    r.slipValues = arrayOf(slips, &r.slipValueCount);
    r.lineNodeValues = arrayOf(lineNodes, &r.lineNodeValueCount);
    r.lineEndForces = arrayOf(lineEnds, &r.lineEndForceCount);
    inSituStress.inSituStressesImported = 1;
    recordImportedNodePositions();
    modelFileState.modelModifiedFlag = 1;
    return true;
}

bool importInSituStressesFromResults() {
    const std::string path = chooseDataFile(1);
    if (path.empty()) return false;
    // The state the file reached last: its last stage or step.
    SourceStepCatalogue steps;
    bool solved = false;
    SourceStep step;
    if (readStepsOfModelFile(path.c_str(), false, &steps, &solved, true) && steps.list >= 0 && !steps.stepCounts.empty()) {
        step.list = steps.list;
        if (steps.list == stageStepList) {
            step.stage = steps.stageCount - 1;
            // Steps count from 0: with 3 stages, the last of which has 5 steps, stage 2 and step 4
            // are taken. A step count of 0 gives step 0 instead of -1.
            step.step = std::max(0, steps.stepCounts.back() - 1);
        } else {
            // Outside the stage list the first entry holds the number of steps, and the last of
            // them is taken.
            step.step = std::max(0, steps.stepCounts[0] - 1);
        }
    }
    // Without a step list no step is named, and null is passed on to the reader of the result
    // blocks.
    return importInSituStressesFromFile(path.c_str(), steps.list >= 0 ? &step : nullptr);
}
