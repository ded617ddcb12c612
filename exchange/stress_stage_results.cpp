// Stored in the layout of the program's own staged runs, so that every result view reads
// the solvers' stages as its own: nodal blocks over the whole model's degrees of freedom,
// element-node blocks over all model elements, zeros wherever a stage does not reach.
#include "exchange/stress_stage_results.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/recovery/principal_values.h"
#include "analysis/solvers/worker_tasks.h"
#include "attributes/records/property_set_records.h"
#include "exchange/outside_solver_run.h"
#include "exchange/stress_stage_file.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "platform/reporting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <system_error>

namespace {

// A stage file as read: its values, or why they are refused.
struct ReadStage {
    StageFile3dValues values;
    std::string refusal;
    bool sound = false;
};

constexpr int32_t stageComponents = 8, principalComponents = 5;

// A 3-D stage's blocks as they are stored, made ahead of the writing.
struct MadeStage {
    int32_t stage = -1;
    StageFile3dValues values;
    std::string refusal;
    std::vector<uint8_t> nodeInStage, nodeOfSolid;
    std::vector<double> reactionBlock, displacementBlock;
    std::vector<double> block, principals, strainBlock;   // component after component, by slot
    std::vector<double> averages;                         // at the nodes, per averaging group
    std::vector<double> nodePrincipals;                   // of the solids' averaged tensor
    std::vector<double> runExtremes;                      // each run's range pairs of a block
    // Each block's range pairs, found while the stage before is written.
    double blockExtremes[2 * stageComponents], principalExtremes[2 * principalComponents],
        strainExtremes[2 * stageComponents];
};

struct StageStore {
    std::string folder;
    bool consolidation = false;
    StageFile3dLayout layout;
    std::vector<std::vector<uint8_t>> stageElements;   // per stage, per element: in the stage
    std::vector<uint8_t> solid;                        // per element: its set is a 3-D solid
    ElementNodeSlots slots;
    std::string refusal;
    StageFile3dValues values;                    // the 2-D solvers' stage being stored
    std::vector<double> block;
    std::vector<double> nodalBlock;
    // A 3-D stage is made in made[stage % 2] while the one before is written from the
    // other; their room is kept from one stage to the next.
    MadeStage made[2];
    bool plane = false;                          // the 2-D solver's stages, read from its one file
    std::vector<Stress2dStageValues> planeStages;
    bool planeConsolidation = false;             // the 2-D consolidation solver's, from its one file
    std::vector<int16_t> planeTypes;             // per element, as that solver groups its records
    std::vector<Consolidation2dStageValues> consolidationStages;
    std::vector<int32_t> stageNodeCounts;
    std::vector<int16_t> nodeDofs;               // per node, its degree-of-freedom count in the blocks
    int32_t threads = 1;                         // the element work's threads, taken once for the model
    // The room of stage files read and of stages given up, taken again by the files read
    // after them: fresh room costs a fault and a clearing per page, every stage.
    std::mutex spareGuard;
    std::vector<StageFile3dValues> spareValues;
    std::vector<std::string> spareBytes;
    // The 3-D solvers' stage files, read and parsed ahead of the stage being stored on
    // threads of their own; last, so that they are waited for before the rest goes.
    std::vector<std::future<ReadStage>> readAhead;
    // The 3-D stages being made, by their room: waited for before anything they use goes.
    std::future<bool> making[2];
    // The first two stages, made one after the other while the model is saved; the very
    // last, so that it ends before anything it uses goes.
    std::future<void> firstStages;
};

const PropertySet* elementSet(const Element* element) {
    return element->propertySet ? element->propertySet : getPropertySetInCurrentStage(element);
}

// Each run's range pairs, from the range writer's starting pair, taken in run order: of
// equal values the first run's is kept, as one loop over the block keeps the first.
void startRunExtremes(std::vector<double>& runExtremes, int32_t runs, int32_t components) {
    runExtremes.resize((size_t)runs * 2 * components);
    for (size_t k = 0; k < runExtremes.size(); k += 2) runExtremes[k] = -1e29, runExtremes[k + 1] = 1e29;
}

void mergeRunExtremes(const std::vector<double>& runExtremes, int32_t runs, int32_t components, double* extremes) {
    for (int32_t c = 0; c < components; ++c) {
        double highest = -1e29, lowest = 1e29;
        for (int32_t run = 0; run < runs; ++run) {
            const size_t at = ((size_t)run * components + c) * 2;
            highest = runExtremes[at] > highest ? runExtremes[at] : highest;
            lowest = runExtremes[at + 1] < lowest ? runExtremes[at + 1] : lowest;
        }
        extremes[2 * c] = highest, extremes[2 * c + 1] = lowest;
    }
}

// The stage's element values averaged at element nodes into the block, through the
// averages at the nodes (kept in averages): runs of nodes, then runs of elements, shared
// out over the threads. The block's range pairs (extremes) are taken as it is written.
void averageIntoBlock(const StageStore& store, const std::vector<int16_t>& groups,
                      const std::vector<int32_t>& counts, const double* values, int32_t stride, int32_t components,
                      std::vector<double>& averages, std::vector<double>& block, std::vector<double>& runExtremes,
                      double* extremes) {
    const size_t slotCount = store.slots.slotElements.size();
    block.resize((size_t)components * slotCount);
    // Room for the groups up to the highest the stage holds: the others are never read.
    const int32_t groupCount = averagingGroupCount(groups);
    averages.resize((size_t)store.slots.nodeCount * groupCount * components);
    const int32_t threads = store.threads;
    const int32_t runs = threads > 1 ? 8 * threads : 1;
    const int64_t nodes = store.slots.nodeCount, elements = (int64_t)groups.size();
    auto averageRun = [&](int32_t run) {
        averageGroupsAtNodes(store.slots, groups, counts, values, stride, components, groupCount,
                             (int32_t)(nodes * run / runs), (int32_t)(nodes * (run + 1) / runs), averages.data());
    };
    runTasksOnWorkers(runs, threads, averageRun);
    startRunExtremes(runExtremes, runs, components);
    auto spreadRun = [&](int32_t run) {
        spreadGroupAveragesToSlots(store.slots, groups, counts, components, groupCount, averages.data(),
                                   (int32_t)(elements * run / runs), (int32_t)(elements * (run + 1) / runs),
                                   block.data(), &runExtremes[(size_t)run * 2 * components]);
    };
    runTasksOnWorkers(runs, threads, spreadRun);
    mergeRunExtremes(runExtremes, runs, components, extremes);
}

// Spare room kept for the stage files still to be read: a few of each.
constexpr size_t spareRoomKept = 3;

ReadStage readStageFile(StageStore& store, int32_t stage) {
    ReadStage read;
    const std::string name = stageResultFileName3d(store.consolidation, stage);
    std::ifstream in(std::filesystem::path(store.folder) / name, std::ios::binary);
    if (!in) {
        read.refusal = name + " cannot be found.";
        return read;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string bytes;
    {
        std::lock_guard<std::mutex> lock(store.spareGuard);
        if (!store.spareValues.empty()) {
            read.values = std::move(store.spareValues.back());
            store.spareValues.pop_back();
        }
        if (!store.spareBytes.empty()) {
            bytes = std::move(store.spareBytes.back());
            store.spareBytes.pop_back();
        }
    }
    bytes.resize(size > 0 ? (size_t)size : 0);
    if (size > 0 && !in.read(bytes.data(), size)) bytes.clear();
    read.sound = parseStageResultFile3d(bytes, store.layout, name, read.values, read.refusal);
    std::lock_guard<std::mutex> lock(store.spareGuard);
    if (store.spareBytes.size() < spareRoomKept) store.spareBytes.push_back(std::move(bytes));
    return read;
}

// The work on a thread of its own when one can be had, else when its result is asked for.
template <typename Work>
auto startAside(const Work& work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, work);
    }
}

// Files are read a stage ahead of the stage being made, which is itself made a stage
// ahead of the one being written.
constexpr int32_t stagesReadAhead = 1;

void startReadingStage(StageStore& store, int32_t stage) {
    if (stage < 0 || stage >= (int32_t)store.readAhead.size() || store.readAhead[(size_t)stage].valid()) return;
    store.readAhead[(size_t)stage] = startAside([&store, stage] { return readStageFile(store, stage); });
}

bool takeStageFile(StageStore& store, int32_t stage, MadeStage& made) {
    startReadingStage(store, stage);
    for (int32_t k = 1; k <= stagesReadAhead; ++k) startReadingStage(store, stage + k);
    ReadStage read = store.readAhead[(size_t)stage].get();
    // The room of the stage that was made here before goes to the files still to be read.
    std::swap(made.values, read.values);
    {
        std::lock_guard<std::mutex> lock(store.spareGuard);
        if (store.spareValues.size() < spareRoomKept) store.spareValues.push_back(std::move(read.values));
    }
    made.refusal = std::move(read.refusal);
    return read.sound;
}

// A nodal block: each node of the stage its degree-of-freedom count of values from the
// start of its record, every other node zeros.
void fillNodalBlock(const StageStore& store, const std::vector<double>& records,
                    const std::vector<uint8_t>& nodeInStage, std::vector<double>& block) {
    size_t count = 0;
    const int32_t nodes = (int32_t)store.nodeDofs.size();
    for (int32_t n = 0; n < nodes; ++n)
        count += (size_t)std::clamp<int32_t>(store.nodeDofs[(size_t)n], 0, stageNodeRecordValues);
    block.resize(count);
    size_t at = 0;
    for (int32_t n = 0; n < nodes; ++n) {
        const int32_t dofs = std::min<int32_t>(store.nodeDofs[(size_t)n], stageNodeRecordValues);
        const double* from = &records[(size_t)n * stageNodeRecordValues];
        for (int32_t d = 0; d < dofs; ++d) block[at++] = nodeInStage[(size_t)n] ? from[d] : 0.0;
    }
}

bool writeNodalBlockFrom(int16_t group, const std::vector<double>& block, bool doubles) {
    if (block.empty()) return true;
    return writeLaidOutResultBlock(group, 1, (int32_t)block.size(), resultByNodeDofs, resultAtNodes, doubles, block);
}

bool writeNodalBlock(StageStore& store, int16_t group, const std::vector<double>& records,
                     const std::vector<uint8_t>& nodeInStage, bool doubles) {
    fillNodalBlock(store, records, nodeInStage, store.nodalBlock);
    return writeNodalBlockFrom(group, store.nodalBlock, doubles);
}

// The stage's members as the solver gave them, in member axes: a rod its axial force at
// each end, a bar six values per end. Their nodes sum them in global axes; nodal loads are
// not taken off (the stage files hold every stage's loads in the members already).
// Members the stage does not hold keep zeros.
void collectMemberEndForces(const StageStore& store, const StageFile3dValues& values,
                            const std::vector<uint8_t>& inStage) {
    clearLineElementResultArrays();
    for (size_t e = 0; e < inStage.size(); ++e) {
        const Element* element = modelTables.elementTable[e];
        const int16_t c = store.layout.elementClasses[e];
        if (!inStage[e] || !isNumberedLineElement(element) || (c != stressClassRod && c != stressClassBar)) continue;
        const PropertySet* set = elementSet(element);
        double axes[3][3], length;
        if (!set || !computeLineElementGeometry(element, axes, &length)) continue;
        const double* row = &values.first[e * stressFirstValueLimit];
        double* ends = memberEndForcesOf(element->lineElementNumber);
        if (c == stressClassRod) {
            ends[0] = row[0];
            ends[6] = row[1];
        } else {
            for (int k = 0; k < 12; ++k) ends[k] = row[k];
        }
        addEndForcesToNodalReactions(element, set->elementType, axes, ends);
    }
}

// A 2-D member's end values, three an end in member axes as the 2-D solvers give them
// (from values[e * stride]): a truss keeps the axial force of each end, a frame all three.
// Their nodes sum them in global axes; nodal loads are not taken off, as in 3-D.
void collectPlaneMemberEndForces(const std::vector<uint8_t>& inStage, const double* values, int32_t stride) {
    clearLineElementResultArrays();
    for (size_t e = 0; e < inStage.size(); ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!inStage[e] || !isNumberedLineElement(element)) continue;
        const PropertySet* set = elementSet(element);
        double axes[3][3], length;
        if (!set || !computeLineElementGeometry(element, axes, &length)) continue;
        int16_t local, global, localBlock, globalBlock;
        getMemberDofLayout(set->elementType, &local, &global, &localBlock, &globalBlock);
        const double* row = values + e * stride;
        double* ends = memberEndForcesOf(element->lineElementNumber);
        for (int16_t k = 0; k < std::min<int16_t>(local, 3); ++k) {
            ends[k] = row[k];
            ends[6 + k] = row[3 + k];
        }
        addEndForcesToNodalReactions(element, set->elementType, axes, ends);
    }
}

// The 2-D consolidation stage: its displacements (further degrees of freedom, a frame
// node's rotation, are not in the file and stay 0), the members, then the continua's
// four stresses and three strains averaged together and the interfaces' five values
// among themselves. The solver writes no reactions.
bool writePlaneConsolidationStageStep(StageStore& store, int32_t stage, const std::vector<uint8_t>& nodeInStage) {
    const Consolidation2dStageValues& from = store.consolidationStages[(size_t)stage];
    if (from.recordNodes != store.stageNodeCounts[(size_t)stage])
        reportLog("Mismatching node n=%d,  nnp=%d\n", (int)store.stageNodeCounts[(size_t)stage], (int)from.recordNodes);
    const std::vector<uint8_t>& inStage = store.stageElements[(size_t)stage];
    const int32_t held = (int32_t)std::count(inStage.begin(), inStage.end(), 1);
    if (from.recordElements != held)
        reportLog("Mismatching element, numModelElem=%d,  nel=%d\n", (int)held, (int)from.recordElements);
    const size_t nodes = (size_t)store.layout.nodeCount, elements = inStage.size();
    store.values.displacements.assign(nodes * stageNodeRecordValues, 0.0);
    for (size_t n = 0; n < nodes; ++n)
        for (size_t d = 0; d < 2; ++d) store.values.displacements[n * stageNodeRecordValues + d] = from.displacements[n * 2 + d];
    if (!writeNodalBlock(store, resultNodalValues, store.values.displacements, nodeInStage, true)) return false;
    if (lineElementCount > 0) {
        collectPlaneMemberEndForces(inStage, from.elementValues.data(), consolidation2dElementValues);
        if (!writeLineElementResults()) return false;
    }
    std::vector<int16_t> groups(elements, -1);
    std::vector<int32_t> stressCounts(elements, 0), strainCounts(elements, 0);
    for (size_t e = 0; e < elements; ++e) {
        if (!inStage[e]) continue;
        if (isConsolidation2dContinuum(store.planeTypes[e])) groups[e] = 0, stressCounts[e] = 4, strainCounts[e] = 3;
        if (store.planeTypes[e] == elementSurfaceInterface) groups[e] = 1, stressCounts[e] = 4;
    }
    const int32_t slotCount = store.slots.slotStart[elements];
    store.block = averageAtElementNodes(store.slots, groups, stressCounts, from.elementValues.data(),
                                        consolidation2dElementValues, 4);
    if (!writeComponentMajorBlock(resultStresses, 4, slotCount, resultAtElementNodes, store.block)) return false;
    store.block = averageAtElementNodes(store.slots, groups, strainCounts, from.strains.data(),
                                        consolidation2dStrainValues, 3);
    return writeComponentMajorBlock(resultStrains, 3, slotCount, resultAtElementNodes, store.block);
}

// A 2-D stage in the 3-D layout: two values a node, the rows' values per element.
void takePlaneStage(StageStore& store, int32_t stage) {
    const Stress2dStageValues& from = store.planeStages[(size_t)stage];
    const size_t nodes = (size_t)store.layout.nodeCount, elements = store.layout.elementClasses.size();
    store.values.displacements.assign(nodes * stageNodeRecordValues, 0.0);
    store.values.reactions.assign(nodes * stageNodeRecordValues, 0.0);
    for (size_t n = 0; n < nodes; ++n)
        for (size_t d = 0; d < 2; ++d) {
            store.values.displacements[n * stageNodeRecordValues + d] = from.displacements[n * 2 + d];
            store.values.reactions[n * stageNodeRecordValues + d] = from.reactions[n * 2 + d];
        }
    store.values.first.assign(elements * stressFirstValueLimit, 0.0);
    store.values.second.assign(elements * stressSecondValueLimit, 0.0);
    for (size_t e = 0; e < elements; ++e) {
        for (size_t c = 0; c < (size_t)stress2dStressRows; ++c)
            store.values.first[e * stressFirstValueLimit + c] = from.stresses[c * elements + e];
        for (size_t c = 0; c < (size_t)stress2dStrainRows; ++c)
            store.values.second[e * stressSecondValueLimit + c] = from.strains[c * elements + e];
    }
}

// The 2-D stage: nodal blocks as in 3-D, the plane elements' stresses and strains averaged
// together (the solver's other elements take part in no average).
bool writePlaneStageStep(StageStore& store, int32_t stage, const std::vector<uint8_t>& nodeInStage) {
    takePlaneStage(store, stage);
    if (!writeNodalBlock(store, resultReactions, store.values.reactions, nodeInStage, resultPrecisionOption != 0) ||
        !writeNodalBlock(store, resultNodalValues, store.values.displacements, nodeInStage, true))
        return false;
    const std::vector<uint8_t>& inStage = store.stageElements[(size_t)stage];
    // The file holds no member records of its own: a member's first six stress rows are
    // taken as its end values, three an end, as the 2-D consolidation solver writes them.
    if (lineElementCount > 0) {
        collectPlaneMemberEndForces(inStage, store.values.first.data(), stressFirstValueLimit);
        if (!writeLineElementResults()) return false;
    }
    const size_t elements = store.layout.elementClasses.size();
    std::vector<int16_t> groups(elements, -1);
    std::vector<int32_t> stressCounts(elements, stress2dStressRows), strainCounts(elements, stress2dStrainRows);
    for (size_t e = 0; e < elements; ++e) {
        const int16_t c = store.layout.elementClasses[e];
        if (inStage[e] && (c == stressClassPlateQuad || c == stressClassPlateTria)) groups[e] = 0;
    }
    const int32_t slotCount = store.slots.slotStart[elements];
    store.block = averageAtElementNodes(store.slots, groups, stressCounts, store.values.first.data(),
                                        stressFirstValueLimit, stress2dStressRows);
    if (!writeComponentMajorBlock(resultStresses, stress2dStressRows, slotCount, resultAtElementNodes, store.block))
        return false;
    store.block = averageAtElementNodes(store.slots, groups, strainCounts, store.values.second.data(),
                                        stressSecondValueLimit, stress2dStrainRows);
    return writeComponentMajorBlock(resultStrains, stress2dStrainRows, slotCount, resultAtElementNodes, store.block);
}

// Marks the nodes of the stage's elements, and apart the nodes of its solids.
void markStageNodes(const StageStore& store, int32_t stage, std::vector<uint8_t>& nodeInStage,
                    std::vector<uint8_t>& nodeOfSolid) {
    const std::vector<uint8_t>& inStage = store.stageElements[(size_t)stage];
    nodeInStage.assign((size_t)store.slots.nodeCount, 0);
    nodeOfSolid.assign(nodeInStage.size(), 0);
    for (size_t e = 0; e < inStage.size(); ++e)
        if (inStage[e])
            for (int32_t s = store.slots.slotStart[e]; s < store.slots.slotStart[e + 1]; ++s) {
                nodeInStage[(size_t)store.slots.slotNodes[(size_t)s]] = 1;
                if (store.solid[e]) nodeOfSolid[(size_t)store.slots.slotNodes[(size_t)s]] = 1;
            }
}

// A 3-D stage's values as stored, made from its file: the file is parsed, averaged and
// solved for principal stresses while the stage before is written. Everything the
// result writers keep is left to the writing.
bool makeStage(StageStore& store, int32_t stage, MadeStage& made) {
    made.stage = stage;
    if (!takeStageFile(store, stage, made)) return false;
    const std::vector<uint8_t>& inStage = store.stageElements[(size_t)stage];
    const size_t elements = store.layout.elementClasses.size();
    markStageNodes(store, stage, made.nodeInStage, made.nodeOfSolid);
    fillNodalBlock(store, made.values.reactions, made.nodeInStage, made.reactionBlock);
    fillNodalBlock(store, made.values.displacements, made.nodeInStage, made.displacementBlock);
    // Each averaging group by itself, over the stage's elements only.
    std::vector<int16_t> groups(elements, -1);
    std::vector<int32_t> firstCounts(elements, 0), secondCounts(elements, 0);
    int16_t classGroups[stressClassCount];
    StressClassLayout classLayouts[stressClassCount];
    for (int16_t c = 0; c < stressClassCount; ++c)
        classGroups[c] = stressClassAveragingGroup(c), classLayouts[c] = stressElementClassLayout(c);
    for (size_t e = 0; e < elements; ++e) {
        const int16_t c = store.layout.elementClasses[e];
        if (!inStage[e] || c < 0 || c >= stressClassCount) continue;
        groups[e] = classGroups[c];
        firstCounts[e] = classLayouts[c].firstCount;
        secondCounts[e] = classLayouts[c].secondCount;
    }
    constexpr int32_t components = stageComponents;
    const int32_t slotCount = store.slots.slotStart[elements];
    averageIntoBlock(store, groups, firstCounts, made.values.first.data(), stressFirstValueLimit, components,
                     made.averages, made.block, made.runExtremes, made.blockExtremes);
    // A solid's slot holds its node's average of the solids' tensors: the principal
    // stresses are solved once a node, from the same bits, and given to each such slot;
    // the fifth component stays 0.
    constexpr int32_t solved = 4;
    const int32_t averagedGroups = averagingGroupCount(groups);   // the solids are group 0
    const int32_t threads = store.threads;
    const int32_t runs = threads > 1 ? 8 * threads : 1;
    const int64_t nodes = store.slots.nodeCount;
    made.nodePrincipals.resize((size_t)nodes * solved);
    auto solveRun = [&](int32_t run) {
        for (int64_t n = nodes * run / runs; n < nodes * (run + 1) / runs; ++n) {
            if (!made.nodeOfSolid[(size_t)n]) continue;
            double tensor[6], values[3], rows[3][4];
            const double* average = &made.averages[(size_t)n * averagedGroups * components];
            for (int32_t p = 0; p < 6; ++p) tensor[p] = average[p];
            computePrincipalStresses(tensor, values, rows, false, principalOfStress);
            double* into = &made.nodePrincipals[(size_t)n * solved];
            for (int32_t p = 0; p < 3; ++p) into[p] = values[p];
            into[3] = 0.5 * (values[0] - values[2]);
        }
    };
    runTasksOnWorkers(runs, threads, solveRun);
    made.principals.resize((size_t)principalComponents * slotCount);
    startRunExtremes(made.runExtremes, runs, principalComponents);
    auto spreadRun = [&](int32_t run) {
        double highs[principalComponents], lows[principalComponents];
        for (int32_t p = 0; p < principalComponents; ++p) highs[p] = -1e29, lows[p] = 1e29;
        for (size_t e = elements * (size_t)run / (size_t)runs; e < elements * (size_t)(run + 1) / (size_t)runs; ++e) {
            const bool solid = inStage[e] && store.solid[e];
            for (int32_t s = store.slots.slotStart[e]; s < store.slots.slotStart[e + 1]; ++s) {
                const double* from = &made.nodePrincipals[(size_t)store.slots.slotNodes[(size_t)s] * solved];
                for (int32_t p = 0; p < principalComponents; ++p) {
                    const double value = solid && p < solved ? from[p] : 0.0;
                    made.principals[(size_t)p * slotCount + s] = value;
                    highs[p] = value > highs[p] ? value : highs[p];
                    lows[p] = value < lows[p] ? value : lows[p];
                }
            }
        }
        double* into = &made.runExtremes[(size_t)run * 2 * principalComponents];
        for (int32_t p = 0; p < principalComponents; ++p) into[2 * p] = highs[p], into[2 * p + 1] = lows[p];
    };
    runTasksOnWorkers(runs, threads, spreadRun);
    mergeRunExtremes(made.runExtremes, runs, principalComponents, made.principalExtremes);
    averageIntoBlock(store, groups, secondCounts, made.values.second.data(), stressSecondValueLimit, components,
                     made.averages, made.strainBlock, made.runExtremes, made.strainExtremes);
    return true;
}

// The stage made: taken from its making when that was started, else made now.
bool takeMadeStage(StageStore& store, int32_t stage) {
    std::future<bool>& making = store.making[stage % 2];
    MadeStage& made = store.made[stage % 2];
    if (making.valid()) {
        const bool sound = making.get();
        if (made.stage == stage) return sound;
    }
    return makeStage(store, stage, made);
}

// The first two stages need nothing the model's restoring and saving touch: they are
// made, one after the other, while the model is saved before the results go in.
void startMakingFirstStages(StageStore& store) {
    const int32_t stages = (int32_t)store.stageElements.size();
    std::promise<bool> first, second;
    std::future<bool> madeFirst = first.get_future(), madeSecond = second.get_future();
    try {
        store.firstStages = std::async(std::launch::async, [&store, stages, first = std::move(first),
                                                            second = std::move(second)]() mutable {
            store.made[0].stage = store.made[1].stage = -1;
            const bool sound = makeStage(store, 0, store.made[0]);
            first.set_value(sound);
            second.set_value(sound && stages > 1 && makeStage(store, 1, store.made[1]));
        });
    } catch (const std::system_error&) {
        return;   // each stage is made when it is written
    }
    store.making[0] = std::move(madeFirst);
    if (stages > 1) store.making[1] = std::move(madeSecond);
}

bool writeStageStep(int32_t stage, void* context) {
    StageStore& store = *static_cast<StageStore*>(context);
    if (store.plane || store.planeConsolidation) {
        std::vector<uint8_t> nodeInStage, nodeOfSolid;
        markStageNodes(store, stage, nodeInStage, nodeOfSolid);
        if (!(store.plane ? writePlaneStageStep(store, stage, nodeInStage)
                          : writePlaneConsolidationStageStep(store, stage, nodeInStage)))
            return false;
        leaveSolverFolderPlaceholder(store.folder);
        return true;
    }
    if (!takeMadeStage(store, stage)) {
        store.refusal = store.made[stage % 2].refusal;
        return false;
    }
    const MadeStage& made = store.made[stage % 2];
    // The next stage is made while this one goes to the file, unless it is already.
    if (stage + 1 < (int32_t)store.stageElements.size() && !store.making[(stage + 1) % 2].valid()) {
        MadeStage& next = store.made[(stage + 1) % 2];
        next.stage = -1;
        store.making[(stage + 1) % 2] =
            startAside([&store, &next, stage] { return makeStage(store, stage + 1, next); });
    }
    const std::vector<uint8_t>& inStage = store.stageElements[(size_t)stage];
    const size_t elements = store.layout.elementClasses.size();
    const int32_t slotCount = store.slots.slotStart[elements];
    if (!writeNodalBlockFrom(resultReactions, made.reactionBlock, resultPrecisionOption != 0) ||
        !writeNodalBlockFrom(resultNodalValues, made.displacementBlock, true))
        return false;
    if (lineElementCount > 0) {
        collectMemberEndForces(store, made.values, inStage);
        if (!writeLineElementResults()) return false;
    }
    if (!writeComponentMajorBlock(resultStresses, stageComponents, slotCount, resultAtElementNodes, made.block,
                                  made.blockExtremes) ||
        !writeComponentMajorBlock(resultPrincipalStresses, principalComponents, slotCount, resultAtElementNodes,
                                  made.principals, made.principalExtremes) ||
        !writeComponentMajorBlock(resultStrains, stageComponents, slotCount, resultAtElementNodes, made.strainBlock,
                                  made.strainExtremes))
        return false;
    leaveSolverFolderPlaceholder(store.folder);
    return true;
}

bool readStageResults(const std::string& solverFolder, bool consolidation, bool plane, bool planeConsolidation = false) {
    collectAnalysisElements();
    assignNodeDofCountsAllStages();
    computeMaxDofCountsAllStages();
    // The line elements are numbered as the stage models are closed, in the state the
    // results are written in.
    StageStore store;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) store.nodeDofs.push_back(modelTables.nodeTable[n]->dofCount);
    store.folder = solverFolder;
    store.consolidation = consolidation;
    store.plane = plane;
    store.planeConsolidation = planeConsolidation;
    store.layout.nodeCount = modelTables.nodeCount;
    store.threads = elementWorkThreadLimit();
    // Each node numbered by its place, as the stage models number them.
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->index = n;
    store.slots.nodeCount = modelTables.nodeCount;
    store.slots.slotStart.push_back(0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = elementSet(element);
        store.layout.elementClasses.push_back(
            stressElementClassOf(set ? set->elementType : elementNone, element->nodeCount, set != nullptr));
        store.solid.push_back(set && set->elementType == elementSolid);
        const int16_t type = set ? set->elementType : elementNone;
        store.planeTypes.push_back(type == elementAnalysisType ? analysisSettings.activeAnalysisKind : type);
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            const Node* node = element->nodes[k];
            const bool listed = node->index >= 0 && node->index < modelTables.nodeCount &&
                                modelTables.nodeTable[node->index] == node;
            store.slots.slotNodes.push_back(listed ? node->index : 0);
        }
        store.slots.slotStart.push_back((int32_t)store.slots.slotNodes.size());
    }
    indexSlotsByNode(store.slots);
    const int32_t stages = analysisSettings.staged ? stageTables.stageCount : 0;
    if (stages < 1 || stages > 50) {
        reportNotice("The solver's stage results need a staged model of 1 to 50 stages.");
        return false;
    }
    // Every file is looked at before the model is touched: one missing or of the wrong
    // size refuses the whole run.
    if (plane) {
        std::ifstream in(std::filesystem::path(solverFolder) / stress2dResultFileName, std::ios::binary);
        if (!in) {
            reportNoticeFormat("%s cannot be found.", stress2dResultFileName);
            return false;
        }
        std::stringstream all;
        all << in.rdbuf();
        std::string refusal;
        if (!parseStress2dResultFile(all.str(), modelTables.nodeCount, modelTables.elementCount, stages,
                                     store.planeStages, refusal)) {
            reportNotice(refusal.c_str());
            return false;
        }
    }
    const int64_t size = stageResultFileSize3d(store.layout);
    for (int32_t s = 0; !plane && !planeConsolidation && s < stages; ++s) {
        const std::string name = stageResultFileName3d(consolidation, s);
        std::error_code error;
        const std::filesystem::path path = std::filesystem::path(solverFolder) / name;
        const auto bytes = std::filesystem::file_size(path, error);
        if (error) {
            reportNoticeFormat("%s cannot be found.", name.c_str());
            return false;
        }
        if ((int64_t)bytes != size) {
            reportNoticeFormat("%s %s", name.c_str(),
                               (int64_t)bytes < size ? "ends before the results of the model's last element."
                                                     : "holds more than the results of this model.");
            return false;
        }
    }
    if (!plane && !planeConsolidation) {
        store.readAhead.resize((size_t)stages);
        for (int32_t s = 0; s <= stagesReadAhead; ++s) startReadingStage(store, s);
    }
    openStageModels(false);
    std::vector<Consolidation2dStage> planeStages((size_t)stages);
    // Each stage's sets are marked by themselves, the model only read: the stages share out
    // over the threads.
    store.stageElements.resize((size_t)stages);
    store.stageNodeCounts.assign((size_t)stages, 0);
    auto markStage = [&store, &planeStages](int32_t s) {
        std::vector<uint8_t>& in = store.stageElements[(size_t)s];
        std::vector<uint8_t> used((size_t)store.slots.nodeCount, 0);
        if (!markStageElements((int16_t)s, in))
            for (int32_t e = 0; e < modelTables.elementCount; ++e)
                in[(size_t)e] = stageHoldsElement((int16_t)s, modelTables.elementTable[e]) ? 1 : 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            if (!in[(size_t)e]) continue;
            planeStages[(size_t)s].elements.push_back(e);
            for (int32_t k = store.slots.slotStart[(size_t)e]; k < store.slots.slotStart[(size_t)e + 1]; ++k)
                used[(size_t)store.slots.slotNodes[(size_t)k]] = 1;
        }
        planeStages[(size_t)s].nodeCount = (int32_t)std::count(used.begin(), used.end(), 1);
        store.stageNodeCounts[(size_t)s] = planeStages[(size_t)s].nodeCount;
    };
    runTasksOnWorkers(stages, store.threads, markStage);
    if (!plane && !planeConsolidation) startMakingFirstStages(store);
    closeStageModels();
    if (planeConsolidation) {
        std::ifstream in(std::filesystem::path(solverFolder) / consolidation2dResultFileName, std::ios::binary);
        if (!in) {
            reportNoticeFormat("%s cannot be found.", consolidation2dResultFileName);
            return false;
        }
        std::stringstream all;
        all << in.rdbuf();
        std::string refusal;
        if (!parseConsolidation2dResultFile(all.str(), modelTables.nodeCount, store.planeTypes, planeStages,
                                            store.consolidationStages, refusal)) {
            reportNotice(refusal.c_str());
            return false;
        }
    }
    if (lineElementCount > 0) allocateLineElementResultArrays();
    bool okk = storeOutsideSolvedSteps(stages, nullptr, writeStageStep, &store, true);
    if (!okk) {
        if (store.refusal.empty()) reportNoticeFormat("The results of %s cannot be stored.",
                                                      planeConsolidation ? "MORVEN-2D" : plane ? "ZEPH-2D" : consolidation ? "MORVEN-3D" : "ZEPH-3D");
        else reportNotice(store.refusal.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool readStressSolverStageResults(const std::string& solverFolder, bool consolidation) {
    return readStageResults(solverFolder, consolidation, false);
}

bool readStress2dSolverResults(const std::string& solverFolder) { return readStageResults(solverFolder, false, true); }

bool readConsolidation2dSolverResults(const std::string& solverFolder) {
    return readStageResults(solverFolder, true, false, true);
}
