// Node absorption: links from absorbed nodes to their targets (the node's work link),
// found through a grid of cells one tolerance wide, then confirmed and applied to every
// object that names a node.
#include "mesh/node_coalescing.h"

#include "analysis/options/results_discard.h"
#include "attributes/records/loads.h"
#include "geometry/vector_math.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/reporting.h"
#include "platform/window_system.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/view_requests.h"
#include "model/model_file_layout.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Merges nodes that lie within a tolerance of chosen target nodes and rewires the model to the
// nodes that stay. A command asks for the tolerance, has the links collected, shows the resulting
// counts for approval, and then redirects curves, meshes, elements and nodal loads before the node
// table is compacted. The steps hand their result on only through the nodes' workLink, so stale
// links must be cleared before collecting and again when the command ends, approved or not. The
// tolerance itself is kept in the one static state returned here, so the dialog offers the last
// accepted value again.
NodeAbsorptionState& nodeAbsorption() {
    static NodeAbsorptionState state;
    return state;
}

namespace {

// Tolerances are read as reals in [0, 1e38].
constexpr double largestTolerance = 1e38;
// A curve end or control point follows an absorbed end node lying this close per axis.
constexpr double endPointFollowDistance = 1e-5;

const DialogItemTemplate toleranceItems[] = {
    {4, itemStaticText, "Tolerance:", 8, 10, 44, 10, 0},
    {absorptionToleranceItem, itemEdit, "", 56, 8, 80, 12, 0},
    {itemOk, itemDefaultButton, "Absorb", 22, 30, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 86, 30, 50, 14, 0},
};
const DialogItemTemplate statusItems[] = {
    {4, itemStaticText, "", 8, 8, 200, 10, 0},
    // Items 4 to 7 carry the shared text lines; the warning stands apart.
    {8, itemStaticText, "Absorbed node(s) cannot be recovered!", 8, 22, 200, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 50, 40, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 116, 40, 50, 14, 0},
};
// The item numbers match the English table, because confirmNodeAbsorption compares the answer with
// itemOk whichever template ran.
const DialogItemTemplate koreanStatusItems[] = {
    {4, itemStaticText, "", 8, 8, 200, 10, 0},
    {8, itemStaticText, "흡수된 절점은 복구할 수 없습니다!", 8, 22, 200, 10, 0},
    {itemOk, itemDefaultButton, "확인", 50, 40, 50, 14, 0},
    {itemCancel, itemPushButton, "취소", 116, 40, 50, 14, 0},
};
const DialogTemplate templates[] = {
    {absorptionStatusDialog, "Node Absorption Status", 216, 62, DIALOG_ITEMS(statusItems), nullptr},
    {absorptionStatusKoreanDialog, "절점 흡수 상태", 216, 62, DIALOG_ITEMS(koreanStatusItems), nullptr},
    {absorptionToleranceDialog, "Node Absorption", 150, 52, DIALOG_ITEMS(toleranceItems), nullptr},
};
DialogTemplateTable templateTable(templates, (int32_t)(sizeof templates / sizeof templates[0]));

// The greenhouse edition speaks Korean while its texts are switched on.
bool koreanTexts() { return isGreenhouseVariant() && greenhouseKoreanTexts; }

// OK is handled in two calls: the first hands over the typed value under the edit field's number,
// the second accepts or rejects it. Typing 0.5 stores 0.5 and returns 0, then makes it the
// tolerance and returns 1, which ends the dialog. Unreadable text makes the second call return -1,
// which also ends it.
intptr_t nodeAbsorptionDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        setDialogItemReal(dialog, absorptionToleranceItem, nodeAbsorption().absorptionTolerance);
        // This dialog has a single template, so its Korean texts are set at run time; the status
        // dialog has a template for each language.
        if (koreanTexts()) {
            setWindowTitle(dialog, "절점 흡수");
            setDialogItemText(dialog, 4, "허용 오차:");
            setDialogItemText(dialog, itemOk, "흡수");
            setDialogItemText(dialog, itemCancel, "취소");
        }
        return 1;
    }
    if (message != msgCommand) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    double typed = 0;
    bool valid = item == itemOk && getDialogItemReal(dialog, absorptionToleranceItem, &typed);
    intptr_t end = handleNodeAbsorptionCommand(typed, valid, item == itemOk ? absorptionToleranceItem : item);
    if (item == itemOk) end = handleNodeAbsorptionCommand(0, false, itemOk);
    if (end != 0) endDialog(dialog, end);
    return 1;
}

// Cells of the grid: integer triples packed into one key.
struct CellGrid {
    double size = 1;
    std::unordered_map<uint64_t, std::vector<Node*>> cells;
    static int64_t clampCell(double v) {
        // The clamp comes before the cast because converting a double beyond the integer's range
        // is undefined. Nodes past the limit share the outermost cell, which costs time but loses
        // no pair, since the real distance is tested later.
        return (int64_t)std::fmax(-1e6, std::fmin(1e6, std::floor(v)));
    }
    uint64_t key(int64_t i, int64_t j, int64_t k) const {
        // Each index gets 21 bits. With the clamp at 1000000 and a neighbour search one cell
        // further, the shifted index runs from -1000001 + 1048576 = 47575 to 1000001 + 1048576 =
        // 2048577, below 2097152, so it is never negative and never spills into the next field.
        return ((uint64_t)(i + (1 << 20)) << 42) | ((uint64_t)(j + (1 << 20)) << 21) | (uint64_t)(k + (1 << 20));
    }
    void cellOf(const double* x, int64_t c[3]) const {
        for (int a = 0; a < 3; ++a) c[a] = clampCell(x[a] / size);
    }
};

// The grid of every node of the table; null while no collection runs.
struct AbsorptionScan {
    CellGrid* grid = nullptr;
};
AbsorptionScan scan;

void linkIfNearer(Node* n, Node* target) {
    if (n == target || !isSamePoint(n->coordinates, target->coordinates, nodeAbsorption().absorptionTolerance)) return;
    if (!n->workLink || n->workLink == target ||
        computeDistance(n->coordinates, n->workLink->coordinates) > computeDistance(n->coordinates, target->coordinates))
        n->workLink = target;
}

// Must stay alive for the whole collection: the constructor files every node, drops old links and
// publishes the grid through scan, and the destructor withdraws it before the grid's memory goes.
// Nodes may not move or leave the table meanwhile, as the cells hold plain pointers sorted by
// position. Scopes must not be nested, since the inner one would leave scan null for the outer.
struct GridScope {
    CellGrid grid;
    GridScope() {
        const double t = nodeAbsorption().absorptionTolerance;
        // A tolerance of zero would otherwise make cellOf divide by zero.
        grid.size = t > 0 ? t : 1e-9;
        int64_t c[3];
        grid.cells.reserve((size_t)modelTables.nodeCount);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            grid.cellOf(n->coordinates, c);
            grid.cells[grid.key(c[0], c[1], c[2])].push_back(n);
        }
        clearAbsorptionLinks();
        scan.grid = &grid;
    }
    ~GridScope() { scan.grid = nullptr; }
};

void attractAll(Node* const* nodes, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (nodes[i]) attractNodesTo(nodes[i]);
}

// Takes one step only: a link on the target itself is not followed.
Node* follow(Node* n) { return n && n->workLink ? n->workLink : n; }

void replaceInList(Node** nodes, int32_t count) {
    for (int32_t i = 0; i < count; ++i) nodes[i] = follow(nodes[i]);
}

// A mesh's node list keeps each node once, in its first place.
int32_t keepFirstOfEach(Node** nodes, int32_t count) {
    // Runs after replaceInList, which is what creates the repeats: with B linked to A, the list A,
    // B, C becomes A, A, C and shrinks to A, C. Compacting in place works because the write
    // position never passes the read position.
    std::unordered_set<Node*> seen;
    seen.reserve((size_t)count);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (seen.insert(nodes[i]).second) nodes[kept++] = nodes[i];
    return kept;
}

// Compares with the small fixed distance and not the absorption tolerance, so only a point that
// sat on the absorbed node moves with it; a control point merely near it keeps its place.
void followPoint(double* point, const Node* absorbed, const Node* target) {
    if (isSamePoint(point, absorbed->coordinates, endPointFollowDistance))
        for (int a = 0; a < 3; ++a) point[a] = target->coordinates[a];
}

// Rewires one segment of a curve. Order matters: the end points are compared with the absorbed
// node's old position before its slot is overwritten, and the line elements get their new nodes
// before the search for collapsed ones.
void reconnectSegment(Curve* s) {
    for (int32_t i = 0; i < s->nodeCount; ++i) {
        Node* n = s->nodes[i];
        if (!n || !n->workLink) continue;
        // Only the first and last node can carry the segment's end points and outer control
        // points; interior nodes are just replaced.
        if (i == 0 || i == s->nodeCount - 1) {
            for (ModelPoint* p : s->endPoints)
                if (p) followPoint(p->coordinates, n, n->workLink);
            if (s->controlPointCount > 0) followPoint(s->controlPoints[0], n, n->workLink);
            if (s->controlPointCount > 1) followPoint(s->controlPoints[s->controlPointCount - 1], n, n->workLink);
        }
        s->nodes[i] = n->workLink;
    }
    for (int32_t i = 0; i < s->seedPointCount; ++i) {
        SeedPoint* p = s->seedPoints[i];
        if (!p || !p->node || !p->node->workLink) continue;
        p->node = p->node->workLink;
        // The seed point keeps its own copy of the position, which has to match the node it now
        // names.
        for (int a = 0; a < 3; ++a) p->coordinates[a] = p->node->coordinates[a];
    }
    for (int32_t e = 0; e < s->lineElementCount; ++e)
        if (s->lineElements[e]) replaceInList(s->lineElements[e]->nodes, s->lineElements[e]->nodeCount);
    // Of two equal neighbours the later stays.
    int32_t kept = 0;
    // Only neighbours are compared, so a closed segment that starts and ends on the same node
    // keeps both entries, which keepFirstOfEach would not allow. A, A, C becomes A, C.
    for (int32_t i = 0; i < s->nodeCount; ++i)
        if (i == s->nodeCount - 1 || s->nodes[i] != s->nodes[i + 1]) s->nodes[kept++] = s->nodes[i];
    s->nodeCount = (int16_t)kept;
    int32_t keptElements = 0;
    for (int32_t e = 0; e < s->lineElementCount; ++e) {
        Element* element = s->lineElements[e];
        // The first two nodes have merged, so the element has no length left; it is deleted and
        // dropped from the list. Null entries are kept.
        if (element && element->nodeCount >= 2 && element->nodes[0] == element->nodes[1]) {
            deleteElement(element);
            continue;
        }
        s->lineElements[keptElements++] = element;
    }
    s->lineElementCount = (int16_t)keptElements;
}

void reconnectSurface(SurfaceMesh* m) {
    replaceInList(m->nodes, m->nodeCount);
    m->nodeCount = keepFirstOfEach(m->nodes, m->nodeCount);
    for (int32_t e = 0; e < m->elementCount; ++e)
        if (m->elements[e]) replaceInList(m->elements[e]->nodes, m->elements[e]->nodeCount);
    for (int32_t e = 0; e < m->edgeCount; ++e)
        if (m->edges[e]) replaceInList(m->edges[e]->nodes, 2);
    // As with a segment's seed points, a facet point takes over both the new node and its
    // position.
    for (int32_t i = 0; i < m->facetPointCount; ++i) {
        SeedPoint* p = m->facetPoints[i];
        if (!p || !p->node || !p->node->workLink) continue;
        p->node = p->node->workLink;
        for (int a = 0; a < 3; ++a) p->coordinates[a] = p->node->coordinates[a];
    }
}

void reconnectVolume(VolumeMesh* v) {
    replaceInList(v->nodes, v->nodeCount);
    v->nodeCount = keepFirstOfEach(v->nodes, v->nodeCount);
    for (int32_t e = 0; e < v->elementCount; ++e)
        if (v->elements[e]) replaceInList(v->elements[e]->nodes, v->elements[e]->nodeCount);
}

// Nodes of interface volumes are never absorbed by absorbNodesCommand, though they may still
// attract others. This has to run after the collection, which sets the links, and before the
// count, which would otherwise include them.
void releaseInterfaceVolumeNodes() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->kindCode != interfaceVolumeCode) continue;
        for (int32_t i = 0; i < volume->nodeCount; ++i) volume->nodes[i]->workLink = nullptr;
    }
}

}  // namespace

// Returns 0 to keep the dialog open, 1 for an accepted tolerance and -1 for leaving without one.
// The edit field's number only records the value; itemOk makes it the tolerance.
intptr_t handleNodeAbsorptionCommand(double typed, bool valid, int16_t item) {
    switch (item) {
    case absorptionToleranceItem:
        nodeAbsorption().toleranceReadValid = valid && typed >= 0 && typed <= largestTolerance;
        if (nodeAbsorption().toleranceReadValid) nodeAbsorption().lastToleranceRead = typed;
        return 0;
    case itemOk: {
        const bool accepted = nodeAbsorption().toleranceReadValid != 0;
        if (accepted) nodeAbsorption().absorptionTolerance = nodeAbsorption().lastToleranceRead;
        // Cleared so that the next OK needs a fresh reading and cannot accept an old one.
        nodeAbsorption().toleranceReadValid = 0;
        // A value that is not a real leaves the previous tolerance and absorbs nothing.
        return accepted ? 1 : -1;
    }
    case itemCancel: nodeAbsorption().toleranceReadValid = 0; return -1;
    default: return 0;
    }
}

bool askAbsorptionTolerance() {
    // Zero passes the dialog and is stored as the tolerance, but it stops the command here.
    return runModalDialog(absorptionToleranceDialog, programFrameWindow(), nodeAbsorptionDialogProc) == 1 &&
           nodeAbsorption().absorptionTolerance > 0;
}

void clearAbsorptionLinks() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->workLink = nullptr;
}

// A node that is already linked attracts nothing, so two targets in reach of each other do not
// absorb each other: if A comes first it takes B, and B is then skipped. The order of the calls
// therefore decides which one stays.
void attractNodesTo(Node* target) {
    if (!target || target->workLink) return;
    // Without a GridScope the whole table is searched for each target, which finds the same nodes
    // more slowly.
    if (!scan.grid) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) linkIfNearer(modelTables.nodeTable[i], target);
        return;
    }
    const CellGrid& g = *scan.grid;
    int64_t c[3];
    g.cellOf(target->coordinates, c);
    // One cell to each side is enough. With tolerance 0.1, a target at x = 0.25 is in cell 2, and
    // cells 1 to 3 span 0.1 to 0.4, beyond its reach of 0.15 to 0.35.
    for (int64_t i = c[0] - 1; i <= c[0] + 1; ++i)
        for (int64_t j = c[1] - 1; j <= c[1] + 1; ++j)
            for (int64_t k = c[2] - 1; k <= c[2] + 1; ++k) {
                auto found = g.cells.find(g.key(i, j, k));
                if (found == g.cells.end()) continue;
                for (Node* n : found->second) linkIfNearer(n, target);
            }
}

// The selection names the targets, not the nodes to be absorbed: unselected nodes within the
// tolerance are taken too.
void collectAbsorptionForSelectedNodes() {
    GridScope scope;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->selected) attractNodesTo(modelTables.nodeTable[i]);
}
// The selected flag is read from a curve's first segment and stands for the whole chain behind it.
void collectAbsorptionForSelectedCurves() {
    GridScope scope;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next) attractAll(s->nodes, s->nodeCount);
}
// A node shared by two selected surfaces attracts twice; the second time changes no link.
void collectAbsorptionForSelectedSurfaces() {
    GridScope scope;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (surface->selected) attractAll(surface->nodes, surface->nodeCount);
    }
}
void collectAbsorptionForSelectedVolumes() {
    GridScope scope;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->selected) attractAll(volume->nodes, volume->nodeCount);
    }
}

namespace {

// The nodes some node is linked to.
std::unordered_set<const Node*> absorptionTargets() {
    std::unordered_set<const Node*> targets;
    targets.reserve((size_t)modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->workLink) targets.insert(modelTables.nodeTable[i]->workLink);
    return targets;
}

}  // namespace

// A linked node that is itself a target is not counted as absorbed, because it takes over the
// places of the nodes linked to it. With B and C both linked to A the result is 2 absorbed and 1
// target.
AbsorptionCounts countAbsorption() {
    const std::unordered_set<const Node*> targets = absorptionTargets();
    AbsorptionCounts counts;
    counts.targets = (int32_t)targets.size();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->workLink && !targets.count(n)) ++counts.absorbed;
    }
    return counts;
}

// The singular case is tested first, then the single target: 3 and 1 give the second wording, 3
// and 2 the third. Both languages of a format must keep the same number of %d, as they share the
// arguments.
void formatAbsorptionStatus(const AbsorptionCounts& counts, char* text, int32_t size) {
    const bool korean = koreanTexts();
    if (counts.absorbed == 1)
        snprintf(text, (size_t)size, "%s", korean ? "1개 절점이 1개 절점에 흡수되었습니다." : "1 node was absorbed into 1 node.");
    else if (counts.targets == 1)
        snprintf(text, (size_t)size, korean ? "%d개 절점이 1개 절점에 흡수되었습니다" : "%d nodes were absorbed into 1 node",
                 counts.absorbed);
    else
        snprintf(text, (size_t)size, korean ? "%d개 절점이 %d개 절점에 흡수되었습니다" : "%d nodes were absorbed into %d nodes",
                 counts.absorbed, counts.targets);
}

bool confirmNodeAbsorption() {
    const AbsorptionCounts counts = countAbsorption();
    if (counts.absorbed == 0) {
        reportNotice(koreanTexts() ? "흡수된 절점이 없습니다." : "No node absorpsion.");
        return false;
    }
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
    // Item 4 of the status dialog shows this shared line, so it is filled before the dialog runs.
    formatAbsorptionStatus(counts, dialogTextLines[0], (int32_t)sizeof dialogTextLines[0]);
    return runModalDialogOverView(koreanTexts() ? absorptionStatusKoreanDialog : absorptionStatusDialog) == itemOk;
}

void applyNodeAbsorption() {
    // Where the absorbed nodes stood, marked in red over the redrawn view: they leave the table.
    const std::unordered_set<const Node*> targets = absorptionTargets();
    std::vector<double> absorbedPlaces;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->workLink && !targets.count(n)) absorbedPlaces.insert(absorbedPlaces.end(), n->coordinates, n->coordinates + 3);
    }
    // From here to clearAbsorptionLinks the links must stay untouched, since every reconnecting
    // step and the transfer of loads read them.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) reconnectSegment(s);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) reconnectSurface(modelTables.surfaceMeshTable[m]);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) reconnectVolume(modelTables.volumeMeshTable[v]);
    // Nodal loads go with the node, not with the table's clean-up.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n->workLink && !n->workLink->workLink) redirectLoadSetTargets(loadObjectNodes, n, n->workLink);
    }
    clearAbsorptionLinks();
    // Comes after the references and loads have moved to the targets.
    compactNodeTable();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    markViewPoints(absorbedPlaces.data(), (int32_t)(absorbedPlaces.size() / 3), ViewMarking::red);
}

void absorbNodesCommand(AbsorptionScope scope) {
    if (!askAbsorptionTolerance()) return;
    switch (scope) {
    case AbsorptionScope::curves: collectAbsorptionForSelectedCurves(); break;
    case AbsorptionScope::surfaces: collectAbsorptionForSelectedSurfaces(); break;
    case AbsorptionScope::volumes: collectAbsorptionForSelectedVolumes(); break;
    case AbsorptionScope::nodes: collectAbsorptionForSelectedNodes(); break;
    // With no links left, the confirmation reports that nothing was absorbed and the command ends
    // without a change.
    case AbsorptionScope::none: clearAbsorptionLinks(); break;
    }
    releaseInterfaceVolumeNodes();
    // The status is confirmed before the question about the results, and refusing either one skips
    // the reconnecting; the links are dropped in both cases.
    if (confirmNodeAbsorption() && confirmDiscardResults(1, "Absorbing nodes", 0)) applyNodeAbsorption();
    clearAbsorptionLinks();
    setLastCommand(commandAbsorbNodes);
}

// Unlike absorbNodesCommand, this merges the selected nodes with each other and leaves unselected
// ones alone. With fewer than two selected nodes no link is set, and the confirmation reports that
// nothing was absorbed.
void absorbSelectedNodes() {
    if (!askAbsorptionTolerance()) return;
    std::vector<Node*> selected;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->selected) selected.push_back(modelTables.nodeTable[i]);
    // Every pair must be within the tolerance, not just each node and the first. With tolerance 1,
    // nodes at 0, 0.8 and -0.8 are refused because the last two are 1.6 apart.
    for (size_t i = 0; i < selected.size(); ++i)
        for (size_t j = i + 1; j < selected.size(); ++j)
            if (computeDistance(selected[i]->coordinates, selected[j]->coordinates) > nodeAbsorption().absorptionTolerance) {
                reportNotice("Distances between selected nodes are out of tolerance.");
                return;
            }
    // The selected nodes become one: the first of the table takes the others.
    clearAbsorptionLinks();
    for (size_t i = 1; i < selected.size(); ++i) selected[i]->workLink = selected[0];
    if (confirmNodeAbsorption() && confirmDiscardResults(1, "Absorbing nodes", 0)) applyNodeAbsorption();
    clearAbsorptionLinks();
}
