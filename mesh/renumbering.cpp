// Renumbering of the node and element tables. The passes reorder work records only;
// the element table follows the best order once, at the end (Reject puts the old order
// back), and the node table on Accept.
#include "mesh/renumbering.h"
#include "mesh/renumbering_dialogs.h"

#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/frontal_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/property_kinds.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

// Searches for a better order of nodes or elements by sorting pointers to work records. An entry
// point builds the records and their neighbour links from the model tables, measures the present
// order, tries a sort along each axis and hands the result to runPasses, which switches between
// neighbour-based sorts and keeps the lowest figure. Nodes are judged by nodeBandwidth and
// elements by elementFront, passed in as a callable. initialIndex ties a record to its table slot,
// so the tables must keep their old order until the passes end.
int32_t equationHalfBandwidth = 0;
uint8_t renumberingResultsValid = 0;

namespace {

struct RenumberRecord {
    std::vector<RenumberRecord*> neighbours;
    double key;
    // Place in the order at the last setPositions; a sort leaves it stale.
    int32_t position;
    // Table slot at the start of the run, unchanged by sorting; it leads back to the node or
    // element.
    int32_t initialIndex;
};

// The records of one run, in the present order, and the order kept as the best.
struct RenumberRun {
    // Owns the records. order, best and the neighbour lists point into it, so it must not be
    // resized or copied once they are filled.
    std::vector<RenumberRecord> records;
    std::vector<RenumberRecord*> order;
    std::vector<RenumberRecord*> best;
    std::vector<std::vector<int32_t>> elementNodes;   // node positions of each element (element runs)
    int32_t nodeCount = 0;
};

void setPositions(RenumberRun& run) {
    for (size_t i = 0; i < run.order.size(); ++i) run.order[i]->position = static_cast<int32_t>(i);
}

// Shell sort by key with halving gaps; true when an exchange took place.
bool sortByKey(std::vector<RenumberRecord*>& order) {
    size_t n = order.size();
    // Stays false exactly when the keys were already in ascending order, equal keys included,
    // since equal keys are not exchanged. runPasses uses this to see that a pass has nothing left
    // to do.
    bool changed = false;
    for (size_t gap = n / 2; gap > 0; gap /= 2)
        for (size_t i = gap; i < n; ++i)
            for (size_t j = i; j >= gap && order[j - gap]->key > order[j]->key; j -= gap) {
                std::swap(order[j - gap], order[j]);
                changed = true;
            }
    return changed;
}

void setKeysToPlaces(RenumberRun& run) {
    for (size_t i = 0; i < run.order.size(); ++i) run.order[i]->key = static_cast<double>(i);
}

// Keys are replaced during the loop, so later records average the new keys of earlier ones. With
// the third of three records tied to the other two, the first two get key 2, the third then also
// gets 2 rather than 0.5, and nothing moves.
bool sortByNeighbourMean(RenumberRun& run) {
    setKeysToPlaces(run);
    for (RenumberRecord* r : run.order) {
        // A record without neighbours keys on its own place.
        if (r->neighbours.empty()) continue;
        double sum = 0;
        for (RenumberRecord* n : r->neighbours) sum += n->key;
        r->key = sum / static_cast<double>(r->neighbours.size());
    }
    return sortByKey(run.order);
}

bool sortByNeighbourMidpoint(RenumberRun& run) {
    // Positions, unlike keys, stay fixed during the loop, so the result does not depend on the
    // order in which records are visited.
    setPositions(run);
    int32_t count = static_cast<int32_t>(run.order.size());
    for (RenumberRecord* r : run.order) {
        int32_t lowest = count, highest = 0;
        for (RenumberRecord* n : r->neighbours) lowest = std::min(lowest, n->position), highest = std::max(highest, n->position);
        // Neighbours at 2, 3 and 10 give 6, where their mean would be 5: the outermost ones
        // decide. A record without neighbours stays at its place.
        r->key = r->neighbours.empty() ? r->position : 0.5 * (lowest + highest);
    }
    return sortByKey(run.order);
}

// Moves just the elements whose reach to a neighbour, in DOFs, is at least the best front; the
// others keep their place as key.
bool sortElementsBySpanMidpoint(RenumberRun& run, int32_t bestFront, int16_t dofPerNode) {
    setKeysToPlaces(run);
    int32_t count = static_cast<int32_t>(run.order.size());
    for (size_t place = 0; place < run.order.size(); ++place) {
        RenumberRecord* r = run.order[place];
        int32_t lowest = count, highest = 0;
        for (RenumberRecord* n : r->neighbours) {
            // A neighbour visited earlier may already hold a midpoint such as 6.5, which is cut to
            // 6 here.
            int32_t k = static_cast<int32_t>(n->key);
            lowest = std::min(lowest, k), highest = std::max(highest, k);
        }
        int32_t p = static_cast<int32_t>(place);
        // At place 10 with neighbours from 2 to 14, 2 DOFs and a best front of 16, (10 - 2) * 2
        // reaches 16 and the key becomes 8.
        if (!r->neighbours.empty() && ((p - lowest) * dofPerNode >= bestFront || (highest - p) * dofPerNode >= bestFront))
            r->key = 0.5 * (lowest + highest);
    }
    return sortByKey(run.order);
}

int32_t nodeBandwidth(RenumberRun& run) {
    // Needed before measuring, because the sorts exchange pointers without updating positions.
    setPositions(run);
    int32_t widest = 0;
    for (RenumberRecord* r : run.order)
        for (RenumberRecord* n : r->neighbours) widest = std::max(widest, std::abs(r->position - n->position));
    return widest;
}

int32_t elementFront(RenumberRun& run, int16_t dofPerNode) {
    // The last place at which each node is used, found first so that the second walk knows when to
    // close it.
    std::vector<int32_t> last(run.nodeCount, -1);
    for (size_t e = 0; e < run.order.size(); ++e)
        for (int32_t n : run.elementNodes[run.order[e]->initialIndex]) last[n] = static_cast<int32_t>(e);
    // 0 is not yet met, 1 open, 2 closed. The third state keeps a node listed twice in an element
    // from being closed twice.
    std::vector<uint8_t> active(run.nodeCount, 0);
    int32_t open = 0, widest = 0;
    for (size_t e = 0; e < run.order.size(); ++e) {
        const auto& nodes = run.elementNodes[run.order[e]->initialIndex];
        for (int32_t n : nodes)
            if (!active[n]) active[n] = 1, ++open;
        // Taken before closing, since all nodes of an element are open together while it is
        // handled. Elements {0,1}, {1,2}, {2,3} give 2, or 6 with 3 DOFs per node.
        widest = std::max(widest, open);
        for (int32_t n : nodes)
            if (last[n] == static_cast<int32_t>(e) && active[n] == 1) active[n] = 2, --open;
    }
    return widest * dofPerNode;
}

// Table positions by pointer, taken from the table itself and not from the nodes' index fields.
std::unordered_map<const Node*, int32_t> nodePositions() {
    std::unordered_map<const Node*, int32_t> positions;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) positions[modelTables.nodeTable[i]] = i;
    return positions;
}

void addNeighbour(RenumberRecord* a, RenumberRecord* b) {
    if (a == b) return;
    // Without this check, elements sharing several nodes would be listed repeatedly and weigh more
    // in the mean.
    if (std::find(a->neighbours.begin(), a->neighbours.end(), b) == a->neighbours.end()) a->neighbours.push_back(b);
}

void buildNodeRecords(RenumberRun& run) {
    int32_t n = modelTables.nodeCount;
    // Sized in one go before any pointer to a record is taken.
    run.records.assign(n, RenumberRecord{});
    std::unordered_map<const Node*, int32_t> positions = nodePositions();
    for (int32_t i = 0; i < n; ++i) run.records[i].initialIndex = i, run.order.push_back(&run.records[i]);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        // Elements without a property set tie no nodes together.
        if (!element->propertySet) continue;
        // Runs over both orders of each pair, which makes the links mutual; addNeighbour drops a
        // node paired with itself.
        for (int32_t a = 0; a < element->nodeCount; ++a)
            for (int32_t b = 0; b < element->nodeCount; ++b)
                addNeighbour(&run.records[positions[element->nodes[a]]], &run.records[positions[element->nodes[b]]]);
    }
}

// Elements are neighbours when they share a node. Those without a property set are included here,
// unlike in buildNodeRecords.
void buildElementRecords(RenumberRun& run) {
    int32_t count = modelTables.elementCount;
    run.records.assign(count, RenumberRecord{});
    std::unordered_map<const Node*, int32_t> positions = nodePositions();
    run.nodeCount = modelTables.nodeCount;
    run.elementNodes.assign(count, {});
    // Elements by node position, so neighbours come from short lists instead of comparing all
    // pairs of elements.
    std::vector<std::vector<int32_t>> users(run.nodeCount);
    for (int32_t e = 0; e < count; ++e) {
        run.records[e].initialIndex = e;
        run.order.push_back(&run.records[e]);
        const Element* element = modelTables.elementTable[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            int32_t p = positions[element->nodes[k]];
            run.elementNodes[e].push_back(p);
            users[p].push_back(e);
        }
    }
    for (const auto& list : users)
        for (int32_t a : list)
            for (int32_t b : list) addNeighbour(&run.records[a], &run.records[b]);
}

double coordinateKey(bool nodes, const RenumberRecord* r, int axis) {
    if (nodes) return modelTables.nodeTable[r->initialIndex]->coordinates[axis];
    const Element* element = modelTables.elementTable[r->initialIndex];
    double sum = 0;
    for (int32_t k = 0; k < element->nodeCount; ++k) sum += element->nodes[k]->coordinates[axis];
    // An element without nodes sorts as if at coordinate 0.
    return element->nodeCount > 0 ? sum / element->nodeCount : 0;
}

// The coordinate pre-sort: the best axis order, or the order from before when none is better.
int32_t presortByCoordinate(RenumberRun& run, bool nodes, int32_t best, const auto& measure) {
    // Kept because each axis sort starts from the order the previous one left, so the original
    // would otherwise be lost.
    std::vector<RenumberRecord*> before = run.order;
    int bestAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        for (RenumberRecord* r : run.order) r->key = coordinateKey(nodes, r, axis);
        sortByKey(run.order);
        int32_t m = measure();
        // An equal figure does not win, so the earlier order or axis is preferred on a tie.
        if (m < best) best = m, bestAxis = axis;
    }
    if (bestAxis < 0) {
        run.order = before;
    } else if (bestAxis < 2) {
        // The order now holds the sort on the last axis, so an earlier winner is sorted again; a
        // win by axis 2 is already in place. It is measured anew because records with equal keys
        // may land differently from another start.
        for (RenumberRecord* r : run.order) r->key = coordinateKey(nodes, r, bestAxis);
        sortByKey(run.order);
        best = measure();
    }
    return best;
}

// The passes; shown: the figures go to the progress dialog (times the shown factor) and
// its Stop button ends the run.
RenumberingOutcome runPasses(RenumberRun& run, bool nodes, int32_t best, const auto& measure, bool shown,
                             int32_t shownFactor) {
    int32_t initial = best;
    // Expects best to be the figure of the order passed in, so that the two agree from the start.
    run.best = run.order;
    int32_t selector = 0, withoutChange = 0, withoutImprovement = 0, rounds = 0;
    int16_t dof = renumberingDofPerNode();
    bool finished = true;
    for (;;) {
        if (shown && isRenumberingStopPressed()) {
            finished = false;
            break;
        }
        // Nodes switch between mean (0) and midpoint (1). Elements go through mean, midpoint, mean
        // and span midpoint as 0 to 3.
        bool changed = selector == 1                 ? sortByNeighbourMidpoint(run)
                       : selector == 3 && !nodes     ? sortElementsBySpanMidpoint(run, best, dof)
                                                     : sortByNeighbourMean(run);
        // A pass that moved nothing counts as no improvement, which also switches to the next sort
        // without measuring again.
        int32_t present = best;
        if (changed) {
            withoutChange = 0;
            present = measure();
        } else if (++withoutChange >= 3) {
            // Three passes in a row without an exchange end the run.
            break;
        }
        if (present < best) {
            best = present;
            run.best = run.order;
            if (shown) {
                showRenumberingBest(best * shownFactor);
                if (nodes) equationHalfBandwidth = best * shownFactor;
            }
            withoutImprovement = 0;
        } else {
            // An improving sort is repeated; the change comes only after a pass that fails to
            // improve. For elements 3 wraps round to 0.
            selector = nodes ? 1 - selector : (selector + 1) % 4;
            ++withoutImprovement;
            // A node run ends when a pass without improvement leaves it at the best order.
            if (nodes && run.order == run.best) break;
        }
        ++rounds;
        // The allowance grows with the rounds done. Without any improvement the 21st round ends
        // it, as 21 > 21 / 2 + 10 = 20 in whole numbers.
        if (withoutImprovement > rounds / 2 + 10) break;
    }
    // The last passes may have made the order worse, and the callers read the result from order.
    run.order = run.best;
    return {finished, initial, best};
}

bool hasNoElements() {
    if (modelTables.elementCount > 0) return false;
    reportNotice("No elements are assigned with properties");
    return true;
}

}  // namespace

int16_t renumberingDofPerNode() {
    // At least 1, so that the figures do not vanish while no DOF layout is set.
    return analysisSetup.dofLayout.dofPerNode > 0 ? analysisSetup.dofLayout.dofPerNode : 1;
}

void measureNodeBandwidth(int32_t* bandwidth) {
    RenumberRun run;
    buildNodeRecords(run);
    *bandwidth = nodeBandwidth(run);
}

// The frontal solver's own measure over a stand-in equation model of the element table,
// so the figure shown is the front that solver will meet; the solve's model is kept aside.
int32_t measureElementFront() {
    const int32_t elements = modelTables.elementCount;
    std::unordered_map<const Node*, int32_t> positions = nodePositions();
    std::vector<int16_t> nodeDofs(modelTables.nodeCount, renumberingDofPerNode());
    std::vector<int16_t> elementDofs(elements, renumberingDofPerNode());
    // start holds offsets into nodes, one more than there are elements: elements of 3 and 4 nodes
    // give 0, 3, 7.
    std::vector<int32_t> start{0}, nodes;
    std::vector<uint8_t> skipped(elements, 0);
    for (int32_t e = 0; e < elements; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) nodes.push_back(positions[element->nodes[k]]);
        start.push_back(static_cast<int32_t>(nodes.size()));
        skipped[e] = isBarrierOrUnassignedProperty(element, 1) ? 1 : 0;
    }
    EquationModel stand = {};
    stand.nodeCount = modelTables.nodeCount;
    stand.nodeDofCounts = nodeDofs.data();
    stand.elementCount = elements;
    stand.elementNodeStart = start.data();
    stand.elementNodes = nodes.data();
    stand.elementDofPerNode = elementDofs.data();
    stand.elementSkipped = skipped.data();
    EquationModel kept = equationModel;
    equationModel = stand;
    int32_t front = computeMaximumFrontWidth();
    freeNodeLastElementFlags();
    equationModel = kept;
    return front;
}

void optimizeNodeNumbering(bool interactive) {
    if (renumberingResultsValid || hasNoElements()) return;
    if (interactive) openRenumberingPreparing(true);
    RenumberRun run;
    buildNodeRecords(run);
    int16_t dof = renumberingDofPerNode();
    // Captures run by reference, so each call measures the order as it then stands.
    auto measure = [&]() { return nodeBandwidth(run); };
    int32_t before = measure();
    int32_t best = presortByCoordinate(run, true, before, measure);
    if (interactive) {
        openRenumberingProgress(true, before * dof, best * dof);
        equationHalfBandwidth = best * dof;
    }
    RenumberingOutcome outcome = runPasses(run, true, best, measure, interactive, dof);
    if (interactive) closeRenumberingWindows();
    // runPasses starts from the pre-sorted order and counts in positions; the dialog needs the
    // figure from before the pre-sort, in DOFs.
    outcome.initial = before * dof;
    outcome.final *= dof;
    // A stopped run is offered as well, with the best order found so far. Without dialogs the
    // result is taken at once.
    bool accepted = !interactive || askRenumberingAcceptance(true, outcome);
    if (accepted) {
        // Read from a copy, since filling the table in place would overwrite pointers still
        // needed.
        std::vector<Node*> table(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
        for (size_t i = 0; i < run.order.size(); ++i) {
            modelTables.nodeTable[i] = table[run.order[i]->initialIndex];
            modelTables.nodeTable[i]->index = static_cast<int32_t>(i);
        }
        modelFileState.modelModifiedFlag = 1;
    }
    int32_t present = 0;
    // Measured from the table as it now stands: after a rejection this replaces the trial figures
    // that the passes left in equationHalfBandwidth.
    measureNodeBandwidth(&present);
    equationHalfBandwidth = present * dof;
    toolState[wordLastAction] = nodesRenumberedAction;
}

void optimizeElementNumbering(bool interactive) {
    if (renumberingResultsValid || hasNoElements()) return;
    if (interactive) openRenumberingPreparing(false);
    else if (isProgressShown()) reportProgressText("Optimizing element number...");
    RenumberRun run;
    buildElementRecords(run);
    int16_t dof = renumberingDofPerNode();
    auto measure = [&]() { return elementFront(run, dof); };
    // The solver's measure leaves out skipped elements, which elementFront counts, so the before
    // and after figures of the outcome both come from it. It reads the table and has to run before
    // the reordering.
    const int32_t shownBefore = measureElementFront();
    int32_t before = measure();
    int32_t best = presortByCoordinate(run, false, before, measure);
    if (interactive) openRenumberingProgress(false, before, best);
    RenumberingOutcome outcome = runPasses(run, false, best, measure, interactive, 1);
    if (interactive) closeRenumberingWindows();
    // The best order goes into the table to be measured as the solver will; Reject puts
    // the old one back.
    std::vector<Element*> table(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    // True writes the found order, false the copied one. The index fields are rewritten in both
    // cases, so they match the table after a rejection too.
    auto putOrder = [&](bool best) {
        for (size_t i = 0; i < table.size(); ++i) {
            modelTables.elementTable[i] = best ? table[run.order[i]->initialIndex] : table[i];
            modelTables.elementTable[i]->index = static_cast<int32_t>(i);
        }
    };
    putOrder(true);
    outcome.initial = shownBefore;
    // Has to follow putOrder, because the measure walks the element table and not the run's order.
    outcome.final = measureElementFront();
    bool accepted = !interactive || askRenumberingAcceptance(false, outcome);
    if (accepted) modelFileState.modelModifiedFlag = 1;
    else putOrder(false);
    // Recorded after a rejection as well.
    toolState[wordLastAction] = elementsRenumberedAction;
}
