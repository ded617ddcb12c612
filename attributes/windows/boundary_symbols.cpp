// The marks of boundary sets in the view (constrained-DOF lines, set numbers, support
// symbols), their orientation on the outside of plane models, the marking items of the
// Assign menu, and the overlay pass of the open attribute window. Everything is drawn
// in screen pixels into the view image, so the window-system and OpenGL views agree.
// Nodes of sets with local directions have their normals in the set's frame.
#include "analysis/elements/skew_supports.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/joint_generation.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/dynamic_motion_window.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "geometry/usage_marks.h"
#include "platform/product_variants.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/field_symbols.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "attributes/windows/triad_panel.h"
#include "attributes/windows/water_table_overlay.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "greenhouse/load_indicators.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "platform/window_wrappers.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>
#include <unordered_map>
#include <utility>

// Draws the support marks of boundary sets over the model view and works out which side of a node
// each mark belongs on. computeSymbolOrientation finds outward normals from element edges and
// packs them as direction codes per node in symbolStates, and the shape routines read these codes
// through getSymbolOrientation. A redraw enters through drawAttributeWindowOverlays, which draws
// into the view image and copies it to the window, while the preview under the pointer is drawn
// straight on the window. The marking mode and the pixel sizes are shared by the menu handling and
// the drawing code. Orientation must be computed before symbols are drawn.
int16_t markingMode = 3;
// Radius, depth and ring sizes in pixels, held in the ratio 1:2:3. drawClamp relies on the second
// being twice the first for its strokes to be parallel.
int16_t symbolSizes[3] = {4, 8, 12};
// Half length in pixels of the constrained-DOF lines, and also the number of points in a spring
// zigzag.
int16_t markLength = 6;

namespace {

// One-based positions in the Assign menu. The three marking items must stay consecutive, because
// the marking mode is computed from the distance to itemMarkDof.
constexpr int16_t itemMarkDof = 18, itemMarkNumber = 19, itemMarkSymbol = 20, itemEnlarge = 22, itemReduce = 23,
                  itemGravity = 25;

// edgeCount is the number of outer edges at the node. boundaryClass is 0 for no usable outside, 1
// for a node between two outer edges, 2 for the same on a line member and 3 for a free end. packed
// holds four two-bit direction codes, and normalDone tells the chain spreading that the normal may
// be copied.
struct NodeSymbolState {
    int16_t edgeCount = 0;
    int16_t boundaryClass = 0;
    int16_t packed = 0;
    double normal[2] = {0.0, 0.0};
    bool normalDone = false;
    bool reversed = false;
};
// Keyed by node address, and the keys are compared but not followed here. Entries outlive a
// recomputation so that the user's reversals are kept.
std::unordered_map<const Node*, NodeSymbolState> symbolStates;

// Reads the stored projection, so the node must have been projected for the current view
// beforehand.
int32_t sx(const Node* node) { return (int32_t)std::lround(node->screenCoordinates[0]); }
int32_t sy(const Node* node) { return (int32_t)std::lround(node->screenCoordinates[1]); }

void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    moveToPoint(x0, y0);
    lineToPoint(x1, y1);
}

bool markingSymbolsAllowed() {
    // The first test goes by numeric order, so every kind numbered up to elementAxisymmetric is
    // allowed, and renumbering the kinds changes the result.
    int16_t kind = analysisSettings.activeAnalysisKind;
    return kind <= elementAxisymmetric || kind == elementTruss2d || kind == elementFrame2d || kind == elementAxisymmetricShell;
}

// Stops at the first line element whose property set has a type from 6 to 9, and line elements
// without a property set do not count. drawPlaneSupportSymbol asks this for each node it draws, so
// a model without such members is scanned in full each time.
bool modelHasMembers() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                const PropertySet* set = segment->lineElements[e]->propertySet;
                if (set && set->elementType >= 6 && set->elementType <= 9) return true;
            }
    return false;
}

void updateMarkingMenuItems() {
    MenuRef menu = menuHandleById(menuAssign);
    // A menu with too few entries is left alone, since the fixed positions would miss their items.
    // The marking mode is then not corrected either.
    if (!menu || getMenuEntryCount(menu) < itemReduce) return;
    if (markingSymbolsAllowed()) enableMenuItemAt(menu, itemMarkSymbol);
    else {
        disableMenuItemAt(menu, itemMarkSymbol);
        // Support symbols have no meaning for this kind of analysis, so the mode falls back to
        // constrained-DOF lines.
        if (markingMode == 3) markingMode = 1;
    }
    // Positions 18, 19 and 20 stand for modes 1, 2 and 3, so exactly the item of the current mode
    // is ticked.
    for (int16_t item = itemMarkDof; item <= itemMarkSymbol; ++item)
        checkMenuItemAt(menu, item, markingMode == item - itemMarkDof + 1);
    // Set numbers are drawn as text and do not follow the symbol sizes. The limits 10 and 3 must
    // agree with those in handleMarkingCommand.
    bool sizes = markingMode != 2;
    if (sizes && symbolSizes[0] < 10) enableMenuItemAt(menu, itemEnlarge);
    else disableMenuItemAt(menu, itemEnlarge);
    if (sizes && symbolSizes[0] > 3) enableMenuItemAt(menu, itemReduce);
    else disableMenuItemAt(menu, itemReduce);
}

// ---------------------------------------------------------------------------
// Orientation

void addEdge(std::map<std::pair<Node*, Node*>, int>& edges, Node* a, Node* b) {
    // Equal ends come from a collapsed element side, which has no length and would add a false
    // neighbour.
    if (!a || !b || a == b) return;
    // Ordering the pair by address makes both elements beside an edge count the same key, whatever
    // direction each one runs along it.
    ++edges[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
}

// A zero vector is left at zero, so coincident points give a zero normal and no division by zero.
void unitVector(double& x, double& y) {
    double length = std::hypot(x, y);
    if (length > 0) {
        x /= length;
        y /= length;
    }
}

// Chooses a side for each family of symbols from one normal, with 0 below, 1 right, 2 above and 3
// left. Bits 0-1 serve vertical supports, 2-3 horizontal ones, 4-5 the pin and 6-7 the clamp. For
// class 1 and normal (0.6, 0.8) the codes are 2, 1, 2 and 2, packed as 2 + 4 + 32 + 128 = 166.
void packOrientation(NodeSymbolState& state) {
    double nx = state.normal[0], ny = state.normal[1];
    int16_t c = state.boundaryClass;
    int vertical = 0, horizontal = 1, pin = 0, clamp = 0;
    // Picks the axis the normal leans to. A tie, as at 45 degrees, goes to the horizontal side.
    auto byLarger = [&]() { return std::fabs(ny) > std::fabs(nx) ? (ny > 0 ? 2 : 0) : (nx > 0 ? 1 : 3); };
    // At a free end a component within 0.01 of zero counts as none and leaves the default, below
    // or right. Normal (-1, 0) gives vertical 0, horizontal 3, pin 0 and clamp 3, so a pin under
    // the left end of a beam still stands below it.
    if (c == 3) {
        vertical = std::fabs(ny) > 0.01 && ny > 0 ? 2 : 0;
        horizontal = std::fabs(nx) > 0.01 && nx <= 0 ? 3 : 1;
        pin = std::fabs(nx) > 0.9 || ny < 0 ? 0 : 2;
        clamp = byLarger();
    } else if (c == 1 || c == 2) {
        vertical = ny > 0 ? 2 : 0;
        horizontal = nx > 0 ? 1 : 3;
        pin = clamp = byLarger();
    }
    state.packed = (int16_t)(vertical | horizontal << 2 | pin << 4 | clamp << 6);
}

// Along every curve chain, for each of its first ten distinct sets, the state of the first
// node carrying the set that is no segment end is handed to every chain node carrying it.
// A node whose set has local directions has its normal in the set's frame, as the
// supports act.
void turnNormalToLocalFrame(const Node* node, NodeSymbolState& state) {
    const BoundarySet* set = getNodeBoundarySet(node);
    double frame[3][3];
    // Without local directions, or when no frame can be computed, the normal stays in global axes.
    if (!set || !set->localDirections || !computeNodeSkewTriad(node, 0, frame)) return;
    // The copy is needed because the loop overwrites the first component before the second one is
    // computed. With frame rows (0, 1) and (-1, 0) the global normal (0, 1) becomes (1, 0),
    // pointing along the first local axis.
    double v[2] = {state.normal[0], state.normal[1]};
    for (int k = 0; k < 2; ++k) state.normal[k] = frame[k][0] * v[0] + frame[k][1] * v[1];
}

// Calls copy(to, from) for the chain nodes that share a set with a chosen source node. A set found
// just at segment ends has no source and is skipped. With globalSetsOnly, sets with local
// directions are left out, since their normals are expressed in a frame found per node.
template <typename Copy>
void spreadAlongCurveChains(Copy copy, bool globalSetsOnly = false) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        std::vector<Node*> chain;
        // Records the start of each segment and the end of the last one. Neighbouring curves or
        // members meet there, so the edges at such a node do not describe this chain alone.
        std::unordered_map<const Node*, bool> junction;
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            if (segment->nodeCount <= 0) continue;
            junction[segment->nodes[0]] = true;
            if (!segment->next) junction[segment->nodes[segment->nodeCount - 1]] = true;
            for (int16_t k = 0; k < segment->nodeCount; ++k) chain.push_back(segment->nodes[k]);
        }
        std::vector<const BoundarySet*> sets;
        for (Node* node : chain) {
            const BoundarySet* set = getNodeBoundarySet(node);
            if (set && sets.size() < 10 && !(globalSetsOnly && set->localDirections) &&
                std::find(sets.begin(), sets.end(), set) == sets.end())
                sets.push_back(set);
        }
        for (const BoundarySet* set : sets) {
            Node* source = nullptr;
            // The first node inside a segment that carries the set speaks for the whole chain.
            for (Node* node : chain)
                if (!junction.count(node) && getNodeBoundarySet(node) == set) {
                    source = node;
                    break;
                }
            if (!source) continue;
            const NodeSymbolState from = symbolStates[source];
            for (Node* node : chain)
                if (node != source && getNodeBoundarySet(node) == set) copy(symbolStates[node], from);
        }
    }
}

}  // namespace

// Runs in a fixed order: reset, collect elements, count edges, classify nodes, find normals,
// spread them along curves and pack. Edge counts are spread before classification and normals
// after it, because the second spread needs finished normals. Nodes without a boundary set get no
// entry from the node loops.
void computeSymbolOrientation() {
    for (auto& entry : symbolStates) {
        // The reversal is the user's choice and cannot be derived from the mesh, so it alone
        // survives the reset.
        bool reversed = entry.second.reversed;
        entry.second = NodeSymbolState{};
        entry.second.reversed = reversed;
    }
    std::vector<Element*> elements;
    std::unordered_map<const Node*, bool> onSurface;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t n = 0; n < surface->nodeCount; ++n) onSurface[surface->nodes[n]] = true;
        for (int32_t e = 0; e < surface->elementCount; ++e) elements.push_back(surface->elements[e]);
    }
    bool lineModel = isLineElementModel();
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                Element* element = segment->lineElements[e];
                const PropertySet* set = element->propertySet;
                bool member = set && (isTrussOrFrameType(set->elementType) || set->elementType == elementAxisymmetricShell);
                // Line elements that are neither members nor part of a pure line model say nothing
                // about the outside and are ignored.
                if (!member && !lineModel) continue;
                int onCount = 0;
                for (int i = 0; i < element->nodeCount; ++i) onCount += onSurface.count(element->nodes[i]) ? 1 : 0;
                // A member lying along a surface edge would count that edge a second time and turn
                // an outer edge into an inner one, so members with two or more nodes on a surface
                // are left out.
                if (onCount < 2) elements.push_back(element);
            }
    std::map<std::pair<Node*, Node*>, int> edges;
    for (Element* element : elements) {
        int n = element->nodeCount;
        // A two-node element has a single edge. The closing loop below would add it once in each
        // direction and make it look like an inner edge.
        if (n == 2) addEdge(edges, element->nodes[0], element->nodes[1]);
        else
            for (int i = 0; i < n; ++i) addEdge(edges, element->nodes[i], element->nodes[(i + 1) % n]);
    }
    // Boundary edges are met once, inner edges twice.
    std::unordered_map<const Node*, std::vector<Node*>> boundaryFar, innerFar;
    for (const auto& [edge, count] : edges) {
        // Two quadrilaterals sharing a side give one edge with count 2 and six with count 1. An
        // edge shared by more than two elements is also treated as inner.
        auto& far = count == 1 ? boundaryFar : innerFar;
        // Stored from both ends, so the length of a node's list is the number of such edges
        // meeting there.
        far[edge.first].push_back(edge.second);
        far[edge.second].push_back(edge.first);
    }
    // Nodes of line members with a line-element property stand on a member, not an edge.
    std::unordered_map<const Node*, bool> onMember;
    for (Element* element : elements)
        if (element->nodeCount == 2 && isLineElementProperty(element, 1))
            for (int i = 0; i < 2; ++i) onMember[element->nodes[i]] = true;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!getNodeBoundarySet(node)) continue;
        auto boundary = boundaryFar.find(node);
        symbolStates[node].edgeCount = boundary == boundaryFar.end() ? 0 : (int16_t)boundary->second.size();
    }
    // A segment end may also touch edges of other parts. Taking the count of a node inside the
    // chain classifies it like the rest of its support line.
    spreadAlongCurveChains([](NodeSymbolState& to, const NodeSymbolState& from) { to.edgeCount = from.edgeCount; });
    // Mid-side nodes of quadratic elements take their normal from the opposite node.
    std::unordered_map<const Node*, int> midSideUse;
    std::unordered_map<const Node*, const Node*> midSideOpposite;
    for (Element* element : elements) {
        int n = element->nodeCount;
        if (n != 6 && n != 8) continue;
        for (int u = 1; u < n; u += 2) {
            ++midSideUse[element->nodes[u]];
            // Odd positions are mid-side nodes. In a six-node triangle node 1 faces corner 4, and
            // in an eight-node quadrilateral it faces mid-side node 5. A later element overwrites
            // the entry, which does no harm because it is used just for nodes met once.
            midSideOpposite[element->nodes[u]] = element->nodes[(u + n / 2) % n];
        }
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!getNodeBoundarySet(node)) continue;
        NodeSymbolState& state = symbolStates[node];
        // One outer edge means a free end and two mean a node along an outline. Zero, or three and
        // more, give no clear outside and keep the default directions.
        state.boundaryClass = state.edgeCount == 1 ? 3 : state.edgeCount == 2 ? 1 : 0;
        if (state.boundaryClass == 1 && onMember.count(node)) state.boundaryClass = 2;
        auto mid = midSideUse.find(node);
        if (mid != midSideUse.end()) {
            // Used by a single element, so the side is on the outline. The line from the opposite
            // node points outward: a node at (2, 1) facing (0, 1) gets the normal (1, 0).
            if (mid->second == 1) {
                const Node* opposite = midSideOpposite[node];
                state.normal[0] = node->coordinates[0] - opposite->coordinates[0];
                state.normal[1] = node->coordinates[1] - opposite->coordinates[1];
                unitVector(state.normal[0], state.normal[1]);
                turnNormalToLocalFrame(node, state);
                state.boundaryClass = 1;
                state.normalDone = true;
                continue;
            }
            // A mid-side node shared by elements lies inside the mesh and has no outside.
            state.boundaryClass = 0;
        }
        auto boundary = boundaryFar.find(node);
        size_t edgesHere = boundary == boundaryFar.end() ? 0 : boundary->second.size();
        const double* p = node->coordinates;
        if (state.boundaryClass == 1 || state.boundaryClass == 2) {
            // edgeCount may have been taken over from the chain, while the normal needs the node's
            // own two neighbours. A node without them drops to class 0 and can still receive the
            // chain's normal in the last spread.
            if (edgesHere != 2) {
                state.boundaryClass = 0;
                continue;
            }
            const double* a = boundary->second[0]->coordinates;
            const double* b = boundary->second[1]->coordinates;
            double tx = b[0] - a[0], ty = b[1] - a[1];
            double span = std::hypot(tx, ty);
            unitVector(tx, ty);
            // Vector from the node to the middle between its neighbours. At a corner without inner
            // edges it points into the material: for a corner at (0, 0) with neighbours (1, 0) and
            // (0, 1) it is (0.5, 0.5), and the normal ends up at about (-0.71, -0.71).
            double mx = (a[0] + b[0]) / 2 - p[0], my = (a[1] + b[1]) / 2 - p[1];
            // With neighbours 4 units apart, a member counts as straight when the node is within
            // 0.2 of their midpoint. So short a vector would give no reliable side.
            if (state.boundaryClass == 2 && std::hypot(mx, my) <= 0.05 * span) {
                // A straight member: the normal is the tangent turned a quarter clockwise.
                state.normal[0] = tx >= 0 ? ty : -ty;
                // Testing the sign of tx makes the result independent of the order of the two
                // neighbours. A horizontal member gets (0, -1) either way, which puts its support
                // below.
                state.normal[1] = tx >= 0 ? -tx : tx;
                state.normalDone = true;
                continue;
            }
            auto inner = innerFar.find(node);
            // Larger than any cosine, so the first inner neighbour is accepted and later ones must
            // improve on it.
            double best = 2.0;
            if (state.boundaryClass == 1 && inner != innerFar.end())
                for (const Node* far : inner->second) {
                    double dx = far->coordinates[0] - p[0], dy = far->coordinates[1] - p[1];
                    unitVector(dx, dy);
                    // The inner edge most nearly at right angles to the outline shows best where
                    // the material lies. Its direction replaces the midpoint vector, which is
                    // close to zero on a straight outline.
                    double along = std::fabs(tx * dx + ty * dy);
                    if (along < best) {
                        best = along;
                        mx = dx;
                        my = dy;
                    }
                }
            unitVector(mx, my);
            // t x (t x m) = t (t . m) - m: the part of -m across t.
            double dot = tx * mx + ty * my;
            // Removing the part along the tangent leaves a vector square to the outline and away
            // from the material. With t = (1, 0) and m = (0.6, -0.8) the dot product is 0.6 and
            // the result (0, 0.8), which is then scaled to (0, 1).
            state.normal[0] = tx * dot - mx;
            state.normal[1] = ty * dot - my;
            unitVector(state.normal[0], state.normal[1]);
            turnNormalToLocalFrame(node, state);
            state.normalDone = true;
        } else if (state.boundaryClass == 3) {
            // As above, a count taken from the chain need not match the node's own edges.
            if (edgesHere != 1) {
                state.boundaryClass = 0;
                continue;
            }
            const double* far = boundary->second[0]->coordinates;
            // Points from the single neighbour out through the free end: an end at (5, 0) with its
            // neighbour at (4, 0) gets (1, 0).
            state.normal[0] = p[0] - far[0];
            state.normal[1] = p[1] - far[1];
            unitVector(state.normal[0], state.normal[1]);
            turnNormalToLocalFrame(node, state);
            state.normalDone = true;
        }
    }
    // A node that takes the normal of its chain takes its class with it.
    spreadAlongCurveChains([](NodeSymbolState& to, const NodeSymbolState& from) {
        // A source without a finished normal has nothing to give, and the nodes keep what they
        // found themselves.
        if (!from.normalDone) return;
        to.normal[0] = from.normal[0];
        to.normal[1] = from.normal[1];
        to.boundaryClass = from.boundaryClass;
        to.normalDone = true;
    }, true);
    // Packing comes last because the spread above may still change classes and normals.
    for (auto& entry : symbolStates) packOrientation(entry.second);
}

// Reads the direction code for one kind of symbol as drawPlaneSupportSymbol numbers them. Kinds
// not listed in the switch use the vertical code.
int16_t getSymbolOrientation(const Node* node, int16_t kind) {
    auto found = symbolStates.find(node);
    // A node without an entry gets the same codes packOrientation gives class 0: right for
    // horizontal supports, below for the others.
    int16_t packed = found == symbolStates.end() ? 1 << 2 : found->second.packed;
    int16_t code;
    switch (kind) {
    case 2: case 4: code = (int16_t)((packed >> 2) & 3); break;
    case 5: code = (int16_t)((packed >> 4) & 3); break;
    case 6: code = (int16_t)((packed >> 6) & 3); break;
    default: code = (int16_t)(packed & 3); break;
    }
    // A half turn swaps 0 with 2 and 1 with 3, so a support below moves above and one on the right
    // moves to the left.
    if (found != symbolStates.end() && found->second.reversed) code = (int16_t)((code + 2) % 4);
    return code;
}

namespace {
// Carries the picked node from the popup menu to the command that arrives later.
Node* symbolMenuNode = nullptr;
MenuRef symbolMenu = nullptr;
}

// Returns true when the menu was shown. It needs the boundary panel to be the active window, the
// symbol mode, and a node with a boundary set under the pointer.
bool showSymbolDirectionMenu() {
    // Cleared first, so that a failed pick leaves no earlier node for the command to act on.
    symbolMenuNode = nullptr;
    if (!boundaryConditionPanel || activeAttributeWindow != boundaryConditionPanel || markingMode != 3) return false;
    Node* node = pickNodeAtCursor();
    if (!node || !getNodeBoundarySet(node)) return false;
    symbolMenuNode = node;
    // The menu is not destroyed after showing but replaced at the next call, so one handle is held
    // at a time.
    if (symbolMenu) destroyMenu(symbolMenu);
    symbolMenu = createPopupMenu();
    appendMenuEntry(symbolMenu, 0, symbolDirectionCommand, "Reverse symbol direction");
    // A local copy, because the conversion to screen coordinates works in place and must not
    // change the shared pointer position.
    PixelPoint at = pointerState.position;
    clientToScreenPoint(currentViewWindow, &at);
    showPopupMenuAt(symbolMenu, at.x, at.y, boundaryConditionPanel);
    return true;
}

void handleSymbolDirectionCommand() {
    if (symbolMenuNode) reverseNodeSymbolDirection(symbolMenuNode);
}

// With a node, toggles its reversal, creating an entry if it has none. With null, clears every
// reversal and forgets the menu's node, without asking for a redraw.
void reverseNodeSymbolDirection(Node* node) {
    if (!node) {
        for (auto& entry : symbolStates) entry.second.reversed = false;
        symbolMenuNode = nullptr;
        return;
    }
    symbolStates[node].reversed = !symbolStates[node].reversed;
    if (boundaryConditionPanel) requestRedraw(viewRedrawModel);
}

// Restores the starting sizes. Models of three dimensions begin with constrained-DOF lines, since
// the support symbols are plane figures.
void resetBoundarySymbolSettings() {
    markingMode = getModelDimension() < 3 ? 3 : 1;
    symbolSizes[0] = 4;
    symbolSizes[1] = 8;
    symbolSizes[2] = 12;
    markLength = 6;
}

// ---------------------------------------------------------------------------
// Shapes

namespace {

// The circle touches the node and the ground line touches the far side of the circle. With size 4,
// code 0 and the node at (100, 50), the centre is at (100, 54) and the line runs at y = 58. Screen
// y grows downward, so below means adding. guided crosses the circle to show that rotation is held
// as well.
void drawRoller(int32_t cx, int32_t cy, int16_t code, bool guided) {
    int32_t s1 = symbolSizes[0];
    int32_t ox = code == symbolRight ? s1 : code == symbolLeft ? -s1 : 0, oy = code == symbolBelow ? s1 : code == symbolAbove ? -s1 : 0;
    int32_t x = cx + ox, y = cy + oy;
    frameEllipse(x - s1, y - s1, x + s1, y + s1);
    if (code == symbolBelow || code == symbolAbove) line(cx - s1 - 1, cy + 2 * oy, cx + s1 + 2, cy + 2 * oy);
    else line(cx + 2 * ox, cy - s1 - 1, cx + 2 * ox, cy + s1 + 2);
    if (guided) {
        line(x - s1, y - s1, x + s1, y + s1);
        line(x + s1, y - s1, x - s1, y + s1);
    }
}

// A triangle with its tip on the node and its base s2 away on the side of the code. The default
// branch covers code 0, below.
void drawPin(int32_t cx, int32_t cy, int16_t code) {
    int32_t s1 = symbolSizes[0], s2 = symbolSizes[1];
    PixelPoint b, c;
    switch (code) {
    case 1: b = {cx + s2, cy - s1}; c = {cx + s2, cy + s1}; break;
    case 2: b = {cx - s1, cy - s2}; c = {cx + s1, cy - s2}; break;
    case 3: b = {cx - s2, cy - s1}; c = {cx - s2, cy + s1}; break;
    default: b = {cx - s1, cy + s2}; c = {cx + s1, cy + s2}; break;
    }
    line(cx, cy, b.x, b.y);
    line(b.x, b.y, c.x, c.y);
    line(c.x, c.y, cx, cy);
}

// Three parallel slanted strokes starting on either side of the node and at the node itself. For
// code 0 and sizes 4 and 8 each stroke moves by (-4, 8), the first from (-4, 0) to (-8, 8).
void drawClamp(int32_t cx, int32_t cy, int16_t code) {
    int32_t s1 = symbolSizes[0], s2 = symbolSizes[1];
    static const int8_t table[4][5][2] = {
        {{-1, 0}, {1, 0}, {-2, 2}, {-1, 2}, {0, 2}},
        {{0, -1}, {0, 1}, {2, -2}, {2, -1}, {2, 0}},
        {{1, 0}, {-1, 0}, {2, -2}, {1, -2}, {0, -2}},
        {{0, 1}, {0, -1}, {-2, 2}, {-2, 1}, {-2, 0}},
    };
    // Entries of magnitude 1 are s1, of magnitude 2 are s2.
    auto scale = [&](int8_t v) { return v == 0 ? 0 : (v > 0 ? 1 : -1) * (std::abs(v) == 1 ? s1 : s2); };
    // The mask keeps the row inside the table. The columns are the starts of the first and third
    // strokes, followed by the three stroke ends.
    const int8_t(*p)[2] = table[code & 3];
    PixelPoint p1{cx + scale(p[0][0]), cy + scale(p[0][1])}, p3{cx + scale(p[1][0]), cy + scale(p[1][1])};
    PixelPoint p4{cx + scale(p[2][0]), cy + scale(p[2][1])}, p5{cx + scale(p[3][0]), cy + scale(p[3][1])};
    PixelPoint p6{cx + scale(p[4][0]), cy + scale(p[4][1])};
    line(p1.x, p1.y, p4.x, p4.y);
    line(cx, cy, p5.x, p5.y);
    line(p3.x, p3.y, p6.x, p6.y);
}

// Centred on the node, so no direction code is needed.
void drawRotationStop(int32_t cx, int32_t cy) {
    int32_t s1 = symbolSizes[0];
    frameEllipse(cx - s1, cy - s1, cx + s1, cy + s1);
    line(cx - s1, cy - s1, cx + s1, cy + s1);
    line(cx + s1, cy - s1, cx - s1, cy + s1);
}

// A DOF that is free but carries a value holds a spring of that stiffness.
bool isDofSpring(const BoundarySet* set, int16_t dof) { return set->dofFree[dof] && std::fabs(set->dofValue[dof]) > 1e-6; }

// A zigzag of min(L, 24) points from the node toward the side of the code (0 below, 1 right,
// 2 above, 3 left on the screen; 4 along the model's z axis).
void drawSpringSymbol(const Node* node, int16_t code) {
    int32_t n = std::min<int32_t>(markLength, 24);
    // A zigzag needs at least a start and an end point.
    if (n < 2) return;
    double across[2], along[2];
    // The difference of two projected points gives the direction of the z axis without the view's
    // offset. If the axis is seen exactly end on, the direction is zero and all points fall on the
    // node.
    if (code == symbolAlongZ) {
        double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, o[3], a[3];
        projectPointToScreen(origin, o, 2);
        projectPointToScreen(z, a, 2);
        along[0] = a[0] - o[0];
        along[1] = a[1] - o[1];
        unitVector(along[0], along[1]);
    } else {
        along[0] = code == symbolRight ? 1 : code == symbolLeft ? -1 : 0;
        along[1] = code == symbolBelow ? 1 : code == symbolAbove ? -1 : 0;
    }
    across[0] = -along[1];
    across[1] = along[0];
    double cx = node->screenCoordinates[0], cy = node->screenCoordinates[1];
    auto at = [&](double side, double forward) {
        return PixelPoint{(int32_t)std::lround(cx + side * across[0] + forward * along[0]),
                          (int32_t)std::lround(cy + side * across[1] + forward * along[1])};
    };
    PixelPoint last = at(0, 0);
    for (int32_t k = 1; k < n; ++k) {
        // Inner points alternate 4 pixels to each side, and the last one returns to the axis. With
        // a mark length of 6 the points lie 3, 5, 7 and 9 pixels forward, and the end is 10 pixels
        // from the node.
        PixelPoint p = k == n - 1 ? at(0, 2.0 * (n - 1)) : at(k % 2 ? -4 : 4, 2.0 * k + 1);
        line(last.x, last.y, p.x, p.y);
        last = p;
    }
}

// Concentric circles with radii of a sixth, a third and half of the largest size: 2, 4 and 6 for
// size 12. The middle one is dropped when the other two are too close to leave room for it.
void drawRotationalSpringSymbol(const Node* node) {
    int32_t s3 = symbolSizes[2], cx = sx(node), cy = sy(node);
    auto circle = [&](int32_t r) { frameEllipse(cx - r, cy - r, cx + r, cy + r); };
    circle(s3 / 6);
    if (s3 / 2 - s3 / 6 > 1) circle(s3 / 3);
    circle(s3 / 2);
}

void drawSpringMarks(const Node* node, const BoundarySet* set) {
    int16_t count = nodalDofCount;
    for (int16_t dof = 0; dof < count && dof < 6; ++dof) {
        if (!isDofSpring(set, dof)) continue;
        if (getModelDimension() < 3) {
            // Kind 2 asks for the horizontal code and kind 1 for the vertical one, so the spring
            // lies along its own DOF and on the same side as a support would.
            if (dof == 0) drawSpringSymbol(node, getSymbolOrientation(node, 2));
            else if (dof == 1) drawSpringSymbol(node, getSymbolOrientation(node, 1));
            else if (dof == 2) drawRotationalSpringSymbol(node);
        } else if (dof < 3) {
            // In three dimensions springs have fixed directions: right for x, below for y and the
            // projected axis for z. Rotational springs get no mark here.
            drawSpringSymbol(node, dof == 0 ? 1 : dof == 1 ? 0 : 4);
        }
    }
}

void drawPlaneSupportSymbol(const Node* node, const BoundarySet* set) {
    // A DOF that is not free is restrained. The rotation is looked at when the model has more than
    // two DOFs per node.
    bool x = !set->dofFree[0], y = !set->dofFree[1], r = nodalDofCount > 2 && !set->dofFree[2];
    int16_t kind = 0;
    // Rotation matters where members carry it. Otherwise a support shows as a roller (1 or 2) or a
    // pin (5), and a held rotation does not change the symbol.
    if (!modelHasMembers() || !r || analysisSettings.activeAnalysisKind == elementTruss2d) {
        kind = y && !x ? 1 : x && !y ? 2 : x && y ? 5 : 0;
    } else {
        // With the rotation held: 6 is a clamp, 4 and 3 are guided rollers for x and y, and 7
        // holds the rotation alone.
        kind = x && y ? 6 : x ? 4 : y ? 3 : 7;
    }
    // No restraint to show, but free DOFs may still carry springs.
    if (!kind) {
        drawSpringMarks(node, set);
        return;
    }
    int16_t code = getSymbolOrientation(node, kind);
    int32_t cx = sx(node), cy = sy(node);
    switch (kind) {
    case 1: case 2: drawRoller(cx, cy, code, false); break;
    case 3: case 4: drawRoller(cx, cy, code, true); break;
    case 5: drawPin(cx, cy, code); break;
    case 6: drawClamp(cx, cy, code); break;
    default: drawRotationStop(cx, cy); break;
    }
    drawSpringMarks(node, set);
}

// Lines of +-L pixels along the restrained translations and, in 3-D, open arcs of radius L
// about the restrained rotations.
void drawConstrainedDofMarks(const Node* node, const BoundarySet* set) {
    int16_t dimension = getModelDimension();
    // Converts the pixel length to model units, so the marks keep their size when zooming: 6
    // pixels at a scale of 3 make 2 units. A scale of zero or less is replaced by 1 to avoid
    // dividing by zero.
    double h = markLength / (ViewState.mainScale > 0 ? ViewState.mainScale : 1.0);
    const double* c = node->coordinates;
    auto screenOf = [&](const double point[3]) {
        double out[3];
        projectPointToScreen(point, out, 2);
        return PixelPoint{(int32_t)std::lround(out[0]), (int32_t)std::lround(out[1])};
    };
    if (dimension < 3) {
        // In plane models the axes match the screen's, so the lines are drawn directly in pixels.
        int32_t cx = sx(node), cy = sy(node), l = markLength;
        if (!set->dofFree[0]) line(cx - l, cy, cx + l + 1, cy);
        if (nodalDofCount > 1 && !set->dofFree[1]) line(cx, cy - l, cx, cy + l + 1);
    } else {
        for (int16_t i = 0; i < 3 && i < nodalDofCount; ++i) {
            if (set->dofFree[i]) continue;
            double a[3] = {c[0], c[1], c[2]}, b[3] = {c[0], c[1], c[2]};
            a[i] -= h;
            b[i] += h;
            PixelPoint p = screenOf(a), q = screenOf(b);
            line(p.x, p.y, q.x, q.y);
        }
        for (int16_t i = 3; i < 6 && i < nodalDofCount; ++i) {
            if (set->dofFree[i]) continue;
            int16_t j = (int16_t)(i - 3);
            PixelPoint previous{0, 0};
            // Eighteen steps of 15 degrees from 225 down to -45 draw three quarters of a circle.
            // It lies in the plane of the two axes other than the one rotated about.
            for (int k = 0; k <= 18; ++k) {
                double angle = (225.0 - 15.0 * k) * 3.14159265358979323846 / 180.0;
                double p[3] = {c[0], c[1], c[2]};
                p[(j + 1) % 3] += h * std::cos(angle);
                p[(j + 2) % 3] += h * std::sin(angle);
                PixelPoint here = screenOf(p);
                // The first pass has no previous point and just stores one.
                if (k) line(previous.x, previous.y, here.x, here.y);
                previous = here;
            }
        }
    }
    drawSpringMarks(node, set);
}

void drawBoundarySetNumber(const Node* node, const BoundarySet* set) {
    int16_t index = indexOfBoundarySet(set);
    // A temporary set stands for the set whose number it carries.
    if (index < 0) index = set->number;
    auto found = symbolStates.find(node);
    // The offset follows the outside of the model, to keep the number clear of it.
    // drawBoundaryConditionSymbols refreshes orientation in symbol mode alone, so in number mode
    // the side comes from the last computed state, or is 0 without one.
    int16_t c = 0;
    if (found != symbolStates.end()) {
        const NodeSymbolState& s = found->second;
        double nx = s.normal[0], ny = s.normal[1];
        if (s.boundaryClass == 1 || s.boundaryClass == 2)
            c = std::fabs(nx) < std::fabs(ny) ? (ny > 0 ? 2 : 0) : (nx > 0 ? 1 : 3);
        else if (s.boundaryClass == 3)
            c = std::fabs(nx) <= std::fabs(ny) && nx >= 0 ? 2 : 0;
    }
    static const int8_t offsets[4][2] = {{-6, 3}, {3, 3}, {-3, -3}, {-9, 3}};
    char text[16];
    // Indices start at zero and the displayed numbers at one.
    snprintf(text, sizeof text, "%d", index + 1);
    drawTextAt(sx(node) + offsets[c][0], sy(node) + offsets[c][1], text);
}

void drawNodeMark(const Node* node, const BoundarySet* set) {
    switch (markingMode) {
    case 1: drawConstrainedDofMarks(node, set); break;
    case 2: drawBoundarySetNumber(node, set); break;
    default: drawPlaneSupportSymbol(node, set); break;
    }
}

// Nodes that nothing uses or that are hidden get no mark.
bool nodeIsUsed(const Node* node) { return node->useCount != 0 && node->shown; }

// Curve segments that carry a set but have no mesh nodes yet are marked at their two end
// points; `current` picks the segments of the current set or those of the others.
void drawUnmeshedCurveMarks(const BoundarySet* current, bool ofCurrent) {
    // Stands in for a mesh node so that the ordinary mark routines can be used. Its coordinates
    // are refilled for each end point, and a point shared by two segments is simply marked twice
    // in the same place.
    static Node scratch{};
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            if (segment->nodeCount > 0) continue;
            const BoundarySet* set = getCurveBoundarySet(segment);
            // With no current set and ofCurrent false, every segment that carries a set passes.
            if (!set || (set == current) != ofCurrent) continue;
            for (ModelPoint* point : segment->endPoints) {
                if (!point) continue;
                for (int k = 0; k < 3; ++k) scratch.coordinates[k] = point->coordinates[k];
                projectPointToScreen(scratch.coordinates, scratch.screenCoordinates, 3);
                // The same address serves all points, so state left from an earlier one must go.
                // The marks then use the default directions.
                symbolStates.erase(&scratch);
                drawNodeMark(&scratch, set);
            }
        }
}

}  // namespace

void drawBoundaryConditionSymbols() {
    // Boundary sets of the fluid and heat edition carry prescribed velocities.
    if (isFlowVariant()) {
        drawFluidBoundaryConditions();
        return;
    }
    // The greenhouse shows how its frame stands on the ground in place of the sets' marks.
    if (isGreenhouseVariant()) {
        selectForegroundPen();
        drawGreenhouseSupportSymbols();
        return;
    }
    // Must precede the drawing below, which reads the packed codes. The other two modes skip this
    // scan of the whole mesh.
    if (markingMode == 3) computeSymbolOrientation();
    BoundarySet* current = currentBoundarySet;
    // The other sets are drawn first, so the current set's marks end up on top where they overlap.
    if (!DisplayFlags[flagCurrentSetOnlyShown]) {
        selectPinkPenAndBrush();
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* node = modelTables.nodeTable[i];
            BoundarySet* set = getNodeBoundarySet(node);
            if (set && set != current && nodeIsUsed(node)) drawNodeMark(node, set);
        }
        drawUnmeshedCurveMarks(current, false);
    }
    if (current) {
        selectPurplePenAndBrush();
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* node = modelTables.nodeTable[i];
            if (nodeIsUsed(node) && getNodeBoundarySet(node) == current) drawNodeMark(node, current);
        }
        drawUnmeshedCurveMarks(current, true);
    }
    drawPendingTangentObject();
    selectForegroundPen();
}

// Carries out a menu choice and then refreshes the items. Position 0 matches no case and so
// refreshes the menu without a redraw.
void handleMarkingCommand(int16_t position) {
    switch (position) {
    case itemMarkDof: case itemMarkNumber: case itemMarkSymbol: markingMode = (int16_t)(position - itemMarkDof + 1); break;
    case itemEnlarge:
        if (symbolSizes[0] < 10) {
            // Adds 1, 2 and 3, which keeps the ratio: 4, 8, 12 become 5, 10, 15.
            for (int k = 0; k < 3; ++k) symbolSizes[k] = (int16_t)(symbolSizes[k] + k + 1);
            markLength = (int16_t)(markLength + 3);
        }
        break;
    case itemReduce:
        if (symbolSizes[0] > 3) {
            for (int k = 0; k < 3; ++k) symbolSizes[k] = (int16_t)(symbolSizes[k] - k - 1);
            // Reduction stops before the length falls below 4, since the spring zigzag takes its
            // number of points from it.
            if (markLength >= 7) markLength = (int16_t)(markLength - 3);
        }
        break;
    case boundaryBucketItem: checkAttributeMenuForActiveWindow(!bucketMode); break;
    case itemGravity:
        if (analysisSettings.geotechnical) applyGravityBoundaryConditions();
        break;
    default: break;
    }
    // Comes before the redraw, because it may turn the symbol mode back to constrained-DOF lines
    // for an analysis kind that does not allow symbols.
    updateMarkingMenuItems();
    if (position) requestRedraw(viewRedrawModel);
}

// ---------------------------------------------------------------------------
// The preview of an assignment under the pointer

void drawBoundaryPreviewSymbol(Node* node, SurfaceMesh* surface, Curve* curve) {
    const BoundarySet* current = currentBoundarySet;
    if (!node || !current || !node->shown) return;
    // Changes are made to a copy, so the preview leaves the real set as it is.
    BoundarySet preview = *current;
    // The copy is not in the set table, and drawBoundarySetNumber falls back on this number to
    // label it.
    preview.number = indexOfBoundarySet(current);
    // In add mode the preview shows the combined result. A DOF stays free if it is free in both
    // sets, and the values add up: x held by the node's set and y held by the current one preview
    // as a pin, and spring values of 100 and 50 give 150.
    const BoundarySet* own = addModeSwitch ? getNodeBoundarySet(node) : nullptr;
    if (own)
        for (int16_t dof = 0; dof < nodalDofCount && dof < boundaryDofLimit; ++dof) {
            preview.dofFree[dof] = own->dofFree[dof] && current->dofFree[dof];
            preview.dofValue[dof] = own->dofValue[dof] + current->dofValue[dof];
        }
    preview.tangentSurface = surface;
    preview.tangentCurve = curve;
    preview.localDirections = 0;
    // The mark routines read the stored screen position, so it is brought up to date first.
    projectPointToScreen(node->coordinates, node->screenCoordinates, 3);
    drawNodeMark(node, &preview);
}

namespace {

// Remembered to notice when the target changes. This pointer is compared or handed out, and the
// object behind it is not read through it here.
void* previewObject = nullptr;
int16_t previewTool = 0;

// The tool tells what type the untyped pointer has, so the two must belong together.
void drawPreviewOfObject(int16_t tool, void* object) {
    SurfaceMesh* surface = tool == toolSelectSurfaceMesh ? (SurfaceMesh*)object : nullptr;
    Curve* chain = isCurveSelectionTool(tool) ? (Curve*)object : nullptr;
    for (Node* node : boundaryPreviewNodes(tool, object)) drawBoundaryPreviewSymbol(node, surface, chain);
}

}  // namespace

// Lists the nodes an assignment with this tool would reach. A null object or a tool of another
// kind gives an empty list.
std::vector<Node*> boundaryPreviewNodes(int16_t tool, void* object) {
    std::vector<Node*> nodes;
    if (!object) return nodes;
    if (tool == toolSelectNode) {
        nodes.push_back((Node*)object);
    } else if (isCurveSelectionTool(tool)) {
        auto* chain = (Curve*)object;
        Node* first = nullptr;
        for (Curve* segment = chain; segment; segment = segment->next)
            for (int16_t i = 0; i < segment->nodeCount; ++i) {
                Node* node = segment->nodes[i];
                // Neighbouring segments share a node, which would otherwise appear at the end of
                // one and again at the start of the next.
                if (!node || (!nodes.empty() && node == nodes.back())) continue;
                // On a closed chain the last node is the first one again. Four segments of three
                // nodes each give 12 entries, less 3 shared and 1 closing, which leaves 8.
                if (i == segment->nodeCount - 1 && node == first) continue;
                if (!first) first = node;
                nodes.push_back(node);
            }
    } else if (tool == toolSelectSurfaceMesh) {
        auto* surface = (SurfaceMesh*)object;
        for (int32_t i = 0; i < surface->nodeCount; ++i) nodes.push_back(surface->nodes[i]);
    } else if (isElementSelectionTool(tool)) {
        auto* element = (Element*)object;
        for (int16_t i = 0; i < element->nodeCount; ++i) nodes.push_back(element->nodes[i]);
    }
    return nodes;
}

void updateBoundaryPreview(int16_t tool, void* object) {
    // Treating these cases as no object lets the code below take an old preview off the window.
    if (activeAttributeWindow != boundaryConditionPanel || !currentBoundarySet || !currentViewWindow) object = nullptr;
    // The same target under a moving pointer needs no new drawing, which also avoids flicker.
    if (object == previewObject && tool == previewTool) return;
    // The view's image holds no preview: presenting it takes the old one off, and the
    // selection highlight, which lives on the window too, goes over it again.
    if (previewObject) {
        presentMainViewImage();
        redrawSelectionHighlight();
    }
    previewObject = object;
    previewTool = tool;
    if (!object) return;
    // Drawn on the window and not into the view image, so that presenting the image is enough to
    // remove it.
    beginWindowDrawing(currentViewWindow, 0);
    selectPurplePenAndBrush();
    drawPreviewOfObject(tool, object);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

void* boundaryPreviewObject() { return previewObject; }
int16_t boundaryPreviewTool() { return previewTool; }
// Drops the reference without touching the window, for use when the object or the picture no
// longer holds.
void forgetBoundaryPreview() { previewObject = nullptr; }

// ---------------------------------------------------------------------------
// The overlay pass of the open window

void drawElementOutlineOnScreen(const Element* element) {
    int n = element->nodeCount;
    if (n < 2) return;
    // Starting from the last node closes the outline without an extra line after the loop.
    const Node* last = element->nodes[n - 1];
    moveToPoint(sx(last), sy(last));
    for (int i = 0; i < n; ++i) lineToPoint(sx(element->nodes[i]), sy(element->nodes[i]));
}

void drawAttributeWindowOverlays(bool boundariesShown, bool loadsShown, bool fieldsShown) {
    // Comes before the early returns, so it takes effect even when nothing is drawn.
    noteLoadSymbolsOutOfPicture();
    if (!currentViewWindow) return;
    bool window = activeAttributeWindow != nullptr;
    // An open window draws its own kind once, whatever the switch of that kind.
    bool boundaries = boundariesShown || (window && activeAttributeWindow == boundaryConditionPanel);
    bool loads = loadsShown || (window && activeAttributeWindow == loadConditionPanel);
    bool properties = window && activeAttributeWindow == elementPropertyWindow;
    bool fieldWindowActive = window && fieldWindow && activeAttributeWindow == fieldWindow;
    bool fields = fieldWindowActive || (fieldsShown && (isHeatKind() || isSeepageKind() || isDrainageWindowModel()));
    bool joints = window && activeAttributeWindow == memberJointWindow();
    bool axes = window && activeAttributeWindow == localAxisPanel;
    bool motions = window && activeAttributeWindow == dynamicMotionWindow();
    // What the model pass drew into the view image is there already.
    bool drawnInScene = takeWaterTableOverlayDrawn();
    bool waterTable = !drawnInScene && isWaterTableOverlayShown();
    // With nothing to show, the view image and the window are left untouched.
    if (!boundaries && !loads && !properties && !fields && !waterTable && !joints && !axes && !motions) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    // Later items cover earlier ones, so property assignments lie at the bottom, with boundary
    // marks, loads and the water table above them.
    if (properties) {
        drawPropertyAssignments();
        redrawJointCandidateCurves();
    }
    if (fields) drawFieldSymbols();
    if (joints) drawMemberJointOverlay(DisplayFlags[flagCurrentSetOnlyShown] != 0);
    if (axes) drawLocalAxisOverlay();
    if (motions) drawDynamicMotionMarkers();
    if (boundaries) drawBoundaryConditionSymbols();
    if (loads) drawAllLoadSets();
    if (waterTable) drawWaterTableOverlay();
    // Until this copy the overlays exist in the view image alone.
    copyDcToMainViewWindow(ViewCanvas.dc);
}

// The nodes that carry a motion set, a small square each: the current set's in purple,
// the others' in pink unless only the current set is shown; a curve segment without
// nodes is marked at its two end points.
void drawDynamicMotionMarkers() {
    const DynamicMotionSet* set = attributeSetTables.currentDynamicMotionSet;
    const bool currentOnly = DisplayFlags[flagCurrentSetOnlyShown] != 0;
    // A set counts when it is found in the set table, so nodes pointing to anything else are not
    // marked.
    auto live = [](const DynamicMotionSet* s) { return indexOfDynamicMotionSet(s) >= 0; };
    auto square = [](const double* screen) {
        const int32_t x = (int32_t)std::lround(screen[0]), y = (int32_t)std::lround(screen[1]);
        moveToPoint(x - 2, y - 2);
        lineToPoint(x + 2, y - 2);
        lineToPoint(x + 2, y + 2);
        lineToPoint(x - 2, y + 2);
        lineToPoint(x - 2, y - 2);
    };
    auto endSquares = [&](const Curve* s) {
        for (int k = 0; k < 2; ++k)
            if (s->endPoints[k]) {
                double screen[3];
                projectPointToScreen(s->endPoints[k]->coordinates, screen, 2);
                square(screen);
            }
    };
    // Draws one of the two groups: nodes and unmeshed segments whose set is the current one, or
    // those with another set.
    auto each = [&](bool ofCurrent) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            if (node->useCount == 0 || !live(node->dynamicMotionSet)) continue;
            if ((node->dynamicMotionSet == set) == ofCurrent) square(node->screenCoordinates);
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
                if (s->nodeCount == 0 && live(s->dynamicMotionSet) && (s->dynamicMotionSet == set) == ofCurrent) endSquares(s);
    };
    // Brings up to date the use counts that decide below which nodes are marked.
    countNodeUsage(true);
    if (!currentOnly) {
        selectPinkPenAndBrush();
        each(false);
    }
    // Without a current set there is nothing to draw in purple, and the others have been drawn
    // already if they were wanted.
    if (!set) return;
    selectPurplePenAndBrush();
    each(true);
}
