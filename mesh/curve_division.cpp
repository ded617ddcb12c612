// Curve division: graded positions, seed points and nodes, line elements, the division
// commands, and the automatic mesher's division of undivided boundary curves.
#include "mesh/curve_division.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_display_points.h"
#include "geometry/division_settings.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "model/model_change_record.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "mesh/auto_meshing.h"
#include "mesh/region_mesh_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"
#include "model/stage_table.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/running_command.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

// Divides curve chains into graded intervals and keeps the seed points, nodes and line elements of
// their segments in step. A division clears the old one, measures the chain, writes cumulative
// positions to DivisionPositionTable, places seeds and nodes along the segments and joins the
// nodes by line elements. The commands wrap this core in selection and in-use checks, Undo
// recording and a final node compaction. Automatic sizes are read from reference chains, marked by
// a negative divisionTag, so the tags must be set first. CurvePointBuffer and PlaneFrame are
// shared scratch space.
int16_t ElementOrder = 1;
// Entries 0 to n hold lengths along the chain from its start, not fractions. The seeding step
// reads them, so whoever calls it fills them first.
double DivisionPositionTable[divisionTableSize];

namespace {

double distance(const double* a, const double* b) {
    double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The curve segment that lists the seed owns it, and clearCurveChainDivision releases it. The node
// stays null for seeds between element ends.
SeedPoint* seedAt(const double* p) {
    SeedPoint* seed = createPointRecord();
    for (int k = 0; k < 3; ++k) seed->coordinates[k] = p[k];
    seed->node = nullptr;
    return seed;
}

// Seed points of one segment from the table positions at the cursor onwards.
void placeSegmentSeeds(Curve* segment, bool first, bool last, double start, double length, const double* table,
                       int32_t tableCount, int32_t* cursor, std::vector<SeedPoint*>& seeds) {
    // Later segments do not place their start. A joint gets a seed when a table position falls on
    // it; otherwise an interval simply runs across the joint.
    if (first) seeds.push_back(seedAt(segment->endPoints[0]->coordinates));
    if (isArcOrCircleKind(segment->kind)) {
        const double* centre = segment->controlPoints[0];
        setPlaneFrameFromNormal(centre, segment->endPoints[0]->coordinates, segment->geometry[curvePlaneNormal]);
        double radius = segment->geometryValues[curveFirstRadius];
        double sign = segment->geometryValues[curveSweepAngle] < 0 ? -1 : 1;
        // The strict comparison leaves a position exactly at the segment's end to the next
        // segment, so it is not seeded twice.
        while (*cursor < tableCount && table[*cursor] < start + length) {
            // Arc length from the segment's start over the radius gives the angle: start 3,
            // position 4 and radius 2 give 0.5 rad, turned the way the sweep runs.
            double angle = sign * (table[*cursor] - start) / radius;
            double p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = centre[k] + radius * (std::cos(angle) * PlaneFrame[0][k] + std::sin(angle) * PlaneFrame[1][k]);
            seeds.push_back(seedAt(p));
            ++*cursor;
        }
    } else {
        tessellateCurve(segment);
        int32_t count = CurvePointBuffer.pointCount;
        // Worked on as a copy, because the next tessellation of a curve overwrites the shared
        // buffer.
        std::vector<double> points((size_t)count * 3);
        for (int32_t i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k) points[(size_t)i * 3 + k] = CurvePointBuffer.points[i][k];
        double a = start;
        for (int32_t i = 0; i + 1 < count && *cursor < tableCount; ++i) {
            const double* p = &points[(size_t)i * 3];
            const double* q = &points[(size_t)(i + 1) * 3];
            double piece = distance(p, q), f = a + piece;
            // Here a and f are the lengths at the two ends of this chord, summed as
            // computeCurveSegmentLength sums them, so positions and lengths agree. A chord from 2
            // to 4 puts position 2.5 at u = 0.25.
            while (*cursor < tableCount && table[*cursor] >= a && table[*cursor] < f) {
                // A chord of almost no length would divide by nearly zero, so its start is taken.
                double u = piece < 1e-6 ? 0 : (table[*cursor] - a) / piece;
                double s[3];
                for (int k = 0; k < 3; ++k) s[k] = (1 - u) * p[k] + u * q[k];
                seeds.push_back(seedAt(s));
                ++*cursor;
            }
            a = f;
        }
    }
    // The last position equals the chain length, which the strict comparisons above leave out; the
    // end seed therefore comes from the end point itself, and the cursor is moved past the table.
    if (last && segment->kind != curveRectangle) {
        seeds.push_back(seedAt(segment->endPoints[1]->coordinates));
        if (*cursor < tableCount) *cursor = tableCount;
    }
}

int16_t elementTypeOf(const Element* element) {
    // Returns -1 without an element or property set, so callers can compare types without null
    // checks.
    return element && element->propertySet ? element->propertySet->elementType : (int16_t)-1;
}

bool hasShellProperty(const SurfaceMesh* surface) {
    if (!surface || surface->elementCount < 1) return false;
    // The first element speaks for the whole surface. In a staged analysis a shell set in a single
    // stage is enough.
    const Element* first = surface->elements[0];
    if (elementTypeOf(first) == elementShell) return true;
    if (!isStagedAnalysis() || !first->stagePropertySets) return false;
    for (int32_t s = 0; s < stageTables.stageCount; ++s)
        if (first->stagePropertySets[s] && first->stagePropertySets[s]->elementType == elementShell) return true;
    return false;
}

// The nodes that stand for others while seeds are placed: across an interface both sides
// take one side's nodes, so that the interface elements join what they should.
std::unordered_map<const Node*, Node*> interfaceReplacementNodes() {
    std::unordered_map<const Node*, Node*> replacement;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->elementCount < 1 || elementTypeOf(volume->elements[0]) != elementSurfaceInterface3d) continue;
        if (volume->surfaceCount < 2) continue;
        SurfaceMesh* a = volume->surfaces[0];
        SurfaceMesh* b = volume->surfaces[1];
        // With shells on both sides the first surface wins; with none, both sides keep their own
        // nodes.
        SurfaceMesh* kept = hasShellProperty(a) ? a : hasShellProperty(b) ? b : nullptr;
        if (!kept) continue;
        SurfaceMesh* other = kept == a ? b : a;
        // Nodes are paired by index, so the two surfaces have to list matching nodes in the same
        // order. The shorter list sets the limit.
        for (int32_t i = 0; i < other->nodeCount && i < kept->nodeCount; ++i)
            replacement[other->nodes[i]] = kept->nodes[i];
    }
    if (isLineElementModel()) return replacement;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* chain = modelTables.curveTable[c];
        if (chain->lineElementCount < 1 || elementTypeOf(chain->lineElements[0]) != elementLineInterface) continue;
        const Curve* s = chain;
        // The chain and its partner are walked segment by segment, and the walk stops with the
        // shorter of the two.
        for (const Curve* p = chain->linkedCurve; s && p; s = s->next, p = p->next)
            for (int32_t i = 0; i < s->nodeCount && i < p->nodeCount; ++i) replacement[s->nodes[i]] = p->nodes[i];
    }
    return replacement;
}

void createCurveSeedNodes(Curve* chain, int32_t n, double chainLength) {
    const std::unordered_map<const Node*, Node*> replacement = interfaceReplacementNodes();
    int32_t order = ElementOrder < 1 ? 1 : ElementOrder;
    // Each interval is cut into order equal parts. With n = 2, order 2 and positions 0, 4, 10 the
    // table becomes 0, 2, 4, 7, 10, which makes 5 seeds with nodes at 0, 4 and 10.
    int32_t seedCount = n * order + 1;
    std::vector<double> table((size_t)seedCount);
    table[0] = 0;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t k = 1; k <= order; ++k)
            table[(size_t)(j * order + k)] =
                DivisionPositionTable[j] + (DivisionPositionTable[j + 1] - DivisionPositionTable[j]) * k / order;
    // The cursor starts at 1 because position 0 is the start point, which the first segment places
    // itself. seedIndex runs on over the whole chain, so the rhythm of nodes and in-between seeds
    // does not restart at a joint.
    int32_t cursor = 1, seedIndex = 0, nodeIndex = 0;
    double start = 0;
    Node* firstNode = nullptr;
    for (Curve* s = chain; s; s = s->next) {
        double length = computeCurveSegmentLength(s);
        if (s->kind == curvePoint || s->kind == curveNone) {
            start += length;
            continue;
        }
        std::vector<SeedPoint*> seeds;
        placeSegmentSeeds(s, s == chain, s->next == nullptr, start, length, table.data(), seedCount, &cursor, seeds);
        start += length;
        s->seedPointCount = (int16_t)seeds.size();
        // The old pointers are overwritten without being released, so the chain must have been
        // cleared before.
        s->seedPoints = allocateArray<SeedPoint*>((int32_t)seeds.size());
        std::vector<Node*> nodes;
        for (size_t i = 0; i < seeds.size(); ++i, ++seedIndex) {
            s->seedPoints[i] = seeds[i];
            // Only every order-th seed carries a node; the seeds between keep a null node.
            if (seedIndex % order != 0) continue;
            Node* node = addNodeMergedAt(seeds[i]->coordinates);
            // The swap comes before the node is stored, so the seed, the node list and the line
            // elements built later all name the replacement.
            if (auto found = replacement.find(node); found != replacement.end()) node = found->second;
            seeds[i]->node = node;
            // A closed chain comes back to its first node, which keeps its start position.
            if (seedIndex == 0) firstNode = node;
            // chainPosition is a fraction of the chain: 4 on a chain of 10 gives 0.4. A chain of
            // zero length gives 0 instead of a division by zero.
            if (seedIndex == 0 || node != firstNode)
                node->chainPosition = seedIndex < seedCount && table.back() > 0 ? table[(size_t)seedIndex] / table.back() : 0;
            nodes.push_back(node);
            ++nodeIndex;
        }
        s->nodeCount = (int16_t)nodes.size();
        s->nodes = allocateArray<Node*>((int32_t)nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) s->nodes[i] = nodes[i];
    }
    (void)chainLength;
}

void noteDivisionCommand() {
    setLastCommand(divisionCommand);
    modelFileState.modelModifiedFlag = 1;
    resetSolutionState(0);
}

bool isDividable(const Curve* c) { return c->kind != curvePoint && c->kind != curveNone; }

// The selected rectangles that split, from the end of the table. One that a full list of
// fixed length names stays whole; given a place for the list's name, it is unselected.
std::vector<Curve*> rectanglesToSplit(const char** fullList) {
    std::vector<Curve*> rectangles;
    for (int32_t i = modelTables.curveCount - 1; i >= 0; --i) {
        Curve* c = modelTables.curveTable[i];
        if (!c->selected || c->kind != curveRectangle) continue;
        // A rectangle used by anything beyond its partner stays as it is.
        if (c->inUse && !isInUseOnlyAsPartner(c)) continue;
        if (const char* full = fullFixedListNamingCurve(c, 3)) {
            // With a null fullList this is a pure look that leaves the selection alone, so the
            // split that follows still finds the same rectangles.
            if (fullList) {
                *fullList = full;
                c->selected = 0;
            }
            continue;
        }
        rectangles.push_back(c);
    }
    return rectangles;
}

// The unselected rectangle paired with a splitting one splits with it, so that each side
// keeps the partner's side on its own two points; left whole, its one partner would be
// the first side. It stays unselected and undivided.
Curve* partnerSplittingWith(const Curve* rectangle) {
    Curve* partner = rectangle->linkedCurve;
    // The link must be mutual and the partner undivided. A selected partner is not returned, since
    // it comes up in the rectangle list by itself.
    if (!partner || partner->selected || partner->kind != curveRectangle || partner->linkedCurve != rectangle ||
        partner->nodeCount > 0 || !isInUseOnlyAsPartner(partner) || fullFixedListNamingCurve(partner, 3))
        return nullptr;
    return partner;
}

// A Divide that splits a rectangle rewrites the references to it (and a pairing), which no
// drawing brings back: the split, the division of the new sides and of the other selected
// curves become one change for Edit > Undo. The lists naming the rectangles get their room
// and the parked curves are purged first, so that nothing the record holds moves or is
// freed while it records.
bool beginRecordedRectangleSplit() {
    std::vector<Curve*> rectangles = rectanglesToSplit(nullptr);
    if (rectangles.empty()) return false;
    purgeDiscardedCurves();
    for (Curve* c : rectangles) {
        // One rectangle turns into four sides, so a list that names it grows by three entries.
        reserveCurveReferenceRoom(c, 3);
        if (Curve* partner = partnerSplittingWith(c)) reserveCurveReferenceRoom(partner, 3);
    }
    beginModelChangeRecord();
    return true;
}

// Closes the change record when the command returns, early returns included. As a local of the
// command it outlives finishDivision, so the node compaction falls inside the record. With
// recording false it does nothing.
struct RecordedRectangleSplit {
    bool recording;
    ~RecordedRectangleSplit() {
        if (!recording) return;
        endModelChangeRecord();
        releaseCurveReferenceRoom();
    }
};

// Selected rectangles become four selected lines. A rectangle in use only through its
// partner splits too, with the partner: each side keeps a partner, and the refreshed marks
// keep the paired sides from being divided outside line-element models.
void splitSelectedRectangles() {
    const char* fullList = nullptr;
    bool splitPaired = false;
    auto takeSides = [](bool selected) {
        // Relies on a split leaving its four new sides as the last four entries of the curve
        // table, so this must run straight after each successful explodeRectangleCurve.
        for (int32_t c = modelTables.curveCount - 4; c < modelTables.curveCount; ++c)
            modelTables.curveTable[c]->selected = selected ? 1 : 0;
    };
    for (Curve* c : rectanglesToSplit(&fullList)) {
        // Both the pairing and the partner are read before the split, which rewrites the
        // references they depend on.
        bool paired = isInUseOnlyAsPartner(c);
        Curve* partner = paired ? partnerSplittingWith(c) : nullptr;
        if (!explodeRectangleCurve(c)) continue;
        // The sides take over the selection, so the division loop that follows picks them up.
        takeSides(true);
        splitPaired = splitPaired || paired;
        if (partner && explodeRectangleCurve(partner)) takeSides(false);
    }
    if (splitPaired) markCurvesInUse();
    if (fullList) reportRectangleLeftWhole(fullList, "was not divided");
}

// Marks the curves in use; true when any selected chain is and the notice applies.
void noticeMeshedSelection() {
    // Reads the inUse marks, so the caller must have refreshed them. One notice is given however
    // many curves are concerned.
    if (isLineElementModel()) return;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (c->selected && c->inUse) {
            reportNotice("Meshed curve(s) could not be redivided.");
            return;
        }
    }
}

// Reads inUse, so the marks must be current. In a line-element model a curve in use may be divided
// again.
bool mayRedivide(const Curve* c) { return c->selected && (!c->inUse || isLineElementModel()) && isDividable(c); }

void finishDivision(bool divided) {
    // Clearing a division frees the lists of nodes but leaves the nodes in the model's table; the
    // compaction comes once, after all curves are done.
    if (divided) compactNodeTable();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
}

// Recorded, the beam interfaces' lists of member elements come back on Undo.
void recordBeamInterfaceLists() {
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            if (!s->attachedElements || s->attachedElementCount <= 0) continue;
            // Both the entries and the count have to be recorded before the chain's elements are
            // dropped from the lists, or Undo would bring back the shortened lists.
            recordBytesBefore(s->attachedElements, sizeof(Element*) * (size_t)s->attachedElementCount);
            recordBytesBefore(&s->attachedElementCount, sizeof s->attachedElementCount);
        }
}

bool isInElementTable(const Element* element) {
    // A linear search through the whole table, repeated per line element until one is found.
    return std::find(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount, element) !=
           modelTables.elementTable + modelTables.elementCount;
}

// While a Divide is recorded the old division is kept for Undo. Line elements the analysis
// lists, or that anchors hold, leave tables the record does not give back: the Divide then
// ends as a plain edit.
bool keepsDivisionForUndo(Curve* s) {
    bool listed = analysisSetup.anchorsPresent;
    for (int32_t i = 0; i < s->lineElementCount && !listed; ++i) listed = isInElementTable(s->lineElements[i]);
    if (listed) {
        markModelChangeNotUndoable();
        return false;
    }
    // True tells the caller to leave the segment's arrays alone: it then neither frees nor resets
    // them.
    return keepReplacedDivision(s);
}

// A kept change that still names these arrays is dropped before they are freed.
void forgetChangeHoldingDivision(const Curve* s) {
    for (const void* array : {(const void*)s->seedPoints, (const void*)s->nodes, (const void*)s->lineElements})
        if (array) forgetModelChangeBeforeFreeing(array);
}

// The property sets of a chain's first line element, which the line elements of its new
// division take: a member keeps its section when it is divided again.
struct LineElementProperties {
    // Tells a chain without line elements from one whose first element has no property set; in the
    // second case the null set is restored as well.
    bool present = false;
    PropertySet* set = nullptr;
    std::vector<PropertySet*> stages, secondFieldStages;
};

LineElementProperties saveLineElementProperties(const Curve* chain) {
    LineElementProperties kept;
    const Element* first = nullptr;
    // Leading segments without line elements are passed over. The sets are kept as pointers, and
    // this must run before the division is cleared, because clearing deletes the elements.
    for (const Curve* s = chain; s && !first; s = s->next)
        if (s->lineElementCount > 0) first = s->lineElements[0];
    if (!first) return kept;
    kept.present = true;
    kept.set = first->propertySet;
    if (!isStagedAnalysis() || stageTables.stageCount <= 0) return kept;
    if (first->stagePropertySets)
        kept.stages.assign(first->stagePropertySets, first->stagePropertySets + stageTables.stageCount);
    if (isCoupledStructuralAnalysis() && first->stageSecondFieldPropertySets)
        kept.secondFieldStages.assign(first->stageSecondFieldPropertySets,
                                      first->stageSecondFieldPropertySets + stageTables.stageCount);
    return kept;
}

void copyStageSets(PropertySet**& slot, const std::vector<PropertySet*>& sets) {
    if (sets.empty()) return;
    // An existing array is overwritten in place and so needs room for one entry per stage; an
    // empty list leaves the slot as it was.
    if (!slot) slot = allocateArray<PropertySet*>((int32_t)sets.size());
    std::copy(sets.begin(), sets.end(), slot);
}

void restoreLineElementProperties(Curve* chain, const LineElementProperties& kept) {
    if (!kept.present) return;
    for (Curve* s = chain; s; s = s->next)
        for (int32_t i = 0; i < s->lineElementCount; ++i) {
            Element* element = s->lineElements[i];
            // All new elements get the sets of the one saved element, even where the old ones
            // differed along the chain.
            element->propertySet = kept.set;
            copyStageSets(element->stagePropertySets, kept.stages);
            copyStageSets(element->stageSecondFieldPropertySets, kept.secondFieldStages);
        }
}

// The nodes of the new division take the boundary set of their segment, as an assignment
// to the curve gave its old nodes; a node with a set of its own keeps it.
void applyCurveBoundarySetToNodes(Curve* chain) {
    const bool staged = isStagedAnalysis() && stageTables.stageCount > 0;
    for (Curve* s = chain; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i) {
            Node* node = s->nodes[i];
            // A node shared by two segments takes the set of the first one that has any. The
            // change is recorded because a merged node may have existed before this division.
            if (!node->boundarySet && s->boundarySet) setRecorded(node->boundarySet, s->boundarySet);
            if (!staged || !s->stageBoundarySets || node->stageBoundarySets) continue;
            // Each node gets an array of its own, while the boundary sets it points to stay shared
            // with the curve.
            BoundarySet** copy = allocateArray<BoundarySet*>(stageTables.stageCount);
            std::copy(s->stageBoundarySets, s->stageBoundarySets + stageTables.stageCount, copy);
            replaceArrayRecorded(reinterpret_cast<void**>(&node->stageBoundarySets), copy);
        }
}

// A chain divided again keeps what was assigned to its old division.
bool rebuildCurveDivision(Curve* chain, int32_t n, double ratio) {
    // Saved first, since divideCurveChain deletes the elements it is read from. A refused n
    // returns false before anything is cleared, so the old division stays.
    LineElementProperties kept = saveLineElementProperties(chain);
    if (!divideCurveChain(chain, n, ratio)) return false;
    restoreLineElementProperties(chain, kept);
    applyCurveBoundarySetToNodes(chain);
    return true;
}

}  // namespace

bool checkDivisionLimit(int32_t n) {
    // A division into n intervals needs n + 1 positions, 0 to n. The strict comparison leaves at
    // least one table entry spare.
    if (n + 1 < divisionTableSize) return true;
    reportNotice("Max division limit exceeded.");
    return false;
}

void computeGradedPositions(int32_t n, double ratio, double* positions) {
    positions[0] = 0;
    if (n >= 2) {
        // The intervals form a geometric series whose last is ratio times its first. For n = 3 and
        // ratio 4, q is 2, the intervals are 1, 2, 4, the sums 1, 3, 7 and the positions 0, 1/7,
        // 3/7, 1. The ratio must be positive, and positions needs n + 1 entries.
        double q = std::pow(ratio, 1.0 / (n - 1)), d = 1, sum = 0;
        std::vector<double> sums((size_t)n);
        for (int32_t j = 0; j < n; ++j) {
            sum += d;
            sums[(size_t)j] = sum;
            d *= q;
        }
        for (int32_t k = 1; k < n; ++k) positions[k] = sums[(size_t)(k - 1)] / sum;
    }
    // Set outright, so the end is exact whatever the rounding. For n = 1 this and the zero are the
    // whole result, and the ratio plays no part.
    positions[n] = 1.0;
}

void computeScaledGradedPositions(int32_t n, double ratio, double length, double* positions) {
    computeGradedPositions(n, ratio, positions);
    // Position 0 stays 0. With length 14 the fractions 0, 1/7, 3/7, 1 become 0, 2, 6, 14.
    for (int32_t k = 1; k <= n; ++k) positions[k] *= length;
}

double computeCurveSegmentLength(const Curve* segment) {
    if (segment->kind == curvePoint || segment->kind == curveNone) return 0;
    if (segment->kind == curveStraightLine)
        return distance(segment->endPoints[0]->coordinates, segment->endPoints[1]->coordinates);
    // Other kinds are measured as the sum of their display chords, which overwrites
    // CurvePointBuffer; points still needed from it must be copied before this call.
    tessellateCurve(segment);
    double length = 0;
    for (int32_t i = 0; i + 1 < CurvePointBuffer.pointCount; ++i)
        length += distance(CurvePointBuffer.points[i], CurvePointBuffer.points[i + 1]);
    return length;
}

double computeCurveChainLength(const Curve* chain) {
    double length = 0;
    for (const Curve* s = chain; s; s = s->next) length += computeCurveSegmentLength(s);
    return length;
}

void clearCurveChainDivision(Curve* chain) {
    bool recording = isRecordingModelChange();
    // The interface lists are recorded before the next call changes them, and both steps come
    // before any element is deleted.
    if (recording) recordBeamInterfaceLists();
    // A beam interface beside the chain would list the freed elements.
    dropChainElementsFromBeamInterfaces(chain);
    for (Curve* s = chain; s; s = s->next) {
        if (recording && keepsDivisionForUndo(s)) continue;
        forgetChangeHoldingDivision(s);
        // The segment owns its seed points and line elements, so these go one by one together with
        // their arrays.
        for (int32_t i = 0; i < s->seedPointCount; ++i) releaseBlock(s->seedPoints[i]);
        s->seedPoints = static_cast<SeedPoint**>(releaseBlock(s->seedPoints));
        s->seedPointCount = 0;
        // Only the list is released. The nodes belong to the model's table and may serve
        // neighbouring curves.
        s->nodes = static_cast<Node**>(releaseBlock(s->nodes));
        s->nodeCount = 0;
        for (int32_t i = 0; i < s->lineElementCount; ++i) deleteElement(s->lineElements[i]);
        s->lineElements = static_cast<Element**>(releaseBlock(s->lineElements));
        s->lineElementCount = 0;
    }
}

void createCurveLineElements(Curve* chain) {
    dropChainElementsFromBeamInterfaces(chain);
    Node* previousLast = nullptr;
    for (Curve* s = chain; s; s = s->next) {
        // In a line-element model an undivided straight segment still needs one element, so it is
        // given its two end nodes here.
        if (isLineElementModel() && s->kind == curveStraightLine && s->nodeCount == 0) {
            s->nodeCount = 2;
            s->nodes = allocateArray<Node*>(2);
            s->nodes[0] = addNodeMergedAt(s->endPoints[0]->coordinates);
            s->nodes[1] = addNodeMergedAt(s->endPoints[1]->coordinates);
        }
        if (s->lineElements) forgetModelChangeBeforeFreeing(s->lineElements);
        for (int32_t i = 0; i < s->lineElementCount; ++i) deleteElement(s->lineElements[i]);
        s->lineElements = static_cast<Element**>(releaseBlock(s->lineElements));
        s->lineElementCount = 0;
        // A segment without nodes leaves previousLast as it is, so the next segment with nodes is
        // joined across the gap.
        if (s->nodeCount < 1) continue;
        // The element that crosses a joint belongs to the later segment. With nodes A, B, C on one
        // segment and D, E on the next, the second gets C-D and D-E. If both share the joint node,
        // no extra element is made, as it would have zero length.
        bool joinPrevious = previousLast && previousLast != s->nodes[0];
        int32_t count = s->nodeCount - 1 + (joinPrevious ? 1 : 0);
        s->lineElements = allocateArray<Element*>(count);
        int32_t made = 0;
        auto join = [&](Node* a, Node* b) {
            Element* e = createElementRecord(2, 1);
            e->nodes[0] = a;
            e->nodes[1] = b;
            s->lineElements[made++] = e;
        };
        if (joinPrevious) join(previousLast, s->nodes[0]);
        for (int32_t i = 0; i + 1 < s->nodeCount; ++i) join(s->nodes[i], s->nodes[i + 1]);
        s->lineElementCount = (int16_t)made;
        previousLast = s->nodes[s->nodeCount - 1];
    }
}

void setCurveChainDivision(Curve* chain, double first, double second) {
    for (Curve* s = chain; s; s = s->next) {
        // Weights go to every segment, though later commands read them from the head of the chain;
        // going through setRecorded lets Undo restore them.
        setRecorded(s->weights[0], first);
        setRecorded(s->weights[1], second);
    }
}

bool divideCurveChain(Curve* chain, int32_t n, double ratio) {
    // Checked before the clearing, so a refused call leaves the old division in place.
    if (n < 1 || !checkDivisionLimit(n)) return false;
    // Property sets and boundary sets are lost with the old division here; rebuildCurveDivision is
    // the variant that carries them over.
    clearCurveChainDivision(chain);
    double length = computeCurveChainLength(chain);
    computeScaledGradedPositions(n, ratio, length, DivisionPositionTable);
    createCurveSeedNodes(chain, n, length);
    createCurveLineElements(chain);
    return true;
}

bool divideCurveChainAtPositions(Curve* chain, const double* positions, int32_t n) {
    if (n < 1 || !checkDivisionLimit(n)) return false;
    LineElementProperties kept = saveLineElementProperties(chain);
    clearCurveChainDivision(chain);
    // positions holds n + 1 lengths measured from the chain's start, rising from 0 to the chain
    // length, because the seeds are placed by comparing them with segment lengths.
    std::copy(positions, positions + n + 1, DivisionPositionTable);
    createCurveSeedNodes(chain, n, positions[n]);
    createCurveLineElements(chain);
    restoreLineElementProperties(chain, kept);
    applyCurveBoundarySetToNodes(chain);
    return true;
}

bool seedCurveChainAtPositions(Curve* chain, const double* positions, int32_t n) {
    if (n < 1 || !checkDivisionLimit(n)) return false;
    clearCurveChainDivision(chain);
    std::copy(positions, positions + n + 1, DivisionPositionTable);
    // Stops at seeds and nodes: the old line elements are gone and no new ones are made.
    createCurveSeedNodes(chain, n, positions[n]);
    return true;
}

int32_t countCurveChainNodes(const Curve* chain) {
    std::vector<const Node*> seen;
    for (const Curve* s = chain; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i) {
            bool found = false;
            // A node met again, such as the first node at the end of a closed chain, is counted
            // once. The search is quadratic in the number of nodes.
            for (const Node* n : seen) found = found || n == s->nodes[i];
            if (!found) seen.push_back(s->nodes[i]);
        }
    return (int32_t)seen.size();
}

void divideSelectedCurves() {
    bool any = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) any = any || modelTables.curveTable[i]->selected;
    if (!any) return;
    // Tested before the model is marked as changed, so a refused count leaves everything as it
    // was.
    if (!checkDivisionLimit(curveDivision.divisionCount)) return;
    noteDivisionCommand();
    // The rectangle split and mayRedivide both rely on these marks, so they are refreshed first.
    markCurvesInUse();
    noticeMeshedSelection();
    // Weights 1 and 3 give ratio 3: the last interval is three times the first. weightFirst must
    // not be zero.
    curveDivision.weightRatio = curveDivision.weightSecond / curveDivision.weightFirst;
    // Opened before the split, so that the split and the divisions undo together.
    RecordedRectangleSplit record{beginRecordedRectangleSplit()};
    splitSelectedRectangles();
    bool divided = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (!mayRedivide(c)) continue;
        // Refusal depends on the division count alone, which is the same for the remaining curves,
        // so there is no point in going on.
        if (!rebuildCurveDivision(c, curveDivision.divisionCount, curveDivision.weightRatio)) break;
        setCurveChainDivision(c, curveDivision.weightFirst, curveDivision.weightSecond);
        divided = true;
    }
    finishDivision(divided);
}

void divideSelectedCurvesAsWhole() {
    bool any = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) any = any || modelTables.curveTable[i]->selected;
    if (!any) return;
    markCurvesInUse();
    RecordedRectangleSplit record{beginRecordedRectangleSplit()};
    splitSelectedRectangles();
    // The split may have replaced curves, so the marks are refreshed before curves are chosen.
    markCurvesInUse();
    std::vector<Curve*> chains;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (!c->selected || c->inUse || !isDividable(c)) continue;
        chains.push_back(c);
    }
    int32_t n = curveDivision.divisionCount;
    // Every curve needs at least one interval, so n cannot be less than the number of curves.
    if ((int32_t)chains.size() > n) {
        reportNotice("The number of selected curves is greater than the number of division!");
        return;
    }
    if (!checkDivisionLimit(n)) return;
    noteDivisionCommand();
    noticeMeshedSelection();
    if (chains.empty()) return;
    std::vector<double> rest;
    double total = 0;
    for (Curve* c : chains) {
        clearCurveChainDivision(c);
        rest.push_back(computeCurveChainLength(c));
        total += rest.back();
    }
    // Drops the nodes left over from the cleared divisions before new ones are made.
    compactNodeTable();
    // Shares n intervals by length. Lengths 5, 3, 2 with n = 5 give h = 2; one interval each
    // leaves rests of 3, 1, 0 and two to give. The first curve takes one for a whole h, then
    // another for the largest rest, so the counts end as 3, 1, 1.
    double h = total / n;
    std::vector<int32_t> counts(chains.size(), 1);
    for (double& r : rest) r = r > h ? r - h : 0;
    int32_t toGive = n - (int32_t)chains.size();
    bool gave = true;
    // Goes round the curves handing out at most one interval per round to any rest of at least h,
    // and stops after a round that gave nothing.
    while (toGive > 0 && gave) {
        gave = false;
        for (size_t i = 0; i < chains.size() && toGive > 0; ++i)
            if (rest[i] >= h) {
                ++counts[i];
                rest[i] -= h;
                --toGive;
                gave = true;
            }
    }
    while (toGive > 0) {
        // On equal rests the earlier curve wins. If no rest is left, the first curve takes the
        // interval, so the loop still ends.
        size_t best = 0;
        double largest = 0;
        for (size_t i = 0; i < chains.size(); ++i)
            if (rest[i] > largest) largest = rest[i], best = i;
        ++counts[best];
        rest[best] = 0;
        --toGive;
    }
    for (size_t i = 0; i < chains.size(); ++i) {
        // The counts add up to n and none is below 1, so each stays within the limit checked
        // above.
        divideCurveChain(chains[i], counts[i], 1.0);
        setCurveChainDivision(chains[i], 1, 1);
    }
    finishDivision(true);
}

void reverseSelectedCurveWeights() {
    resetSolutionState(0);
    markCurvesInUse();
    bool divided = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        // Curves in use are skipped here in line-element models too, unlike in mayRedivide.
        if (!c->selected || c->inUse || !isDividable(c)) continue;
        // The number of divisions is taken from the nodes present: an open chain of 5 nodes keeps
        // its 4. Curves without a division drop out on the next line.
        int32_t n = countCurveChainNodes(c) - 1;
        if (n < 1) continue;
        double first = 1, second = 1;
        // Weights 1 and 3 become 3 and 1, so the ratio turns from 3 into 1/3. Weights that are
        // zero or nearly so count as 1 and 1, an even division.
        if (c->weights[0] > 1e-6 && c->weights[1] > 1e-6) first = c->weights[1], second = c->weights[0];
        if (!rebuildCurveDivision(c, n, second / first)) continue;
        setCurveChainDivision(c, first, second);
        divided = true;
    }
    if (divided) modelFileState.modelModifiedFlag = 1;
    finishDivision(divided);
}

void undivideSelectedCurves() {
    bool any = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) any = any || modelTables.curveTable[i]->selected;
    if (!any) return;
    noteDivisionCommand();
    markCurvesInUse();
    noticeMeshedSelection();
    bool undivided = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (!mayRedivide(c)) continue;
        // Read before the clearing deletes the elements; put back below on the single element of a
        // line-element model.
        LineElementProperties kept = saveLineElementProperties(c);
        clearCurveChainDivision(c);
        // A load on the curve would otherwise stay listed while it reaches no node.
        for (const Curve* s = c; s; s = s->next) removeCurveFromLoadSets(s);
        // An undivided straight member of a line-element model is one element between its
        // end nodes; made before the compaction, it keeps those nodes with their supports.
        if (isLineElementModel()) {
            createCurveLineElements(c);
            restoreLineElementProperties(c, kept);
            applyCurveBoundarySetToNodes(c);
        }
        // Back to even weights, so no old grading stays with the undivided curve.
        setCurveChainDivision(c, 1, 1);
        undivided = true;
    }
    finishDivision(undivided);
}

namespace {

constexpr int32_t mostSizeContributors = 200;

// The tag is set by divideCurvesSmart and divideUndividedBoundaryCurves before they ask for sizes.
// A chain with tag 0 gives no size, even once it is divided.
bool isReferenceChain(const Curve* c) { return c->divisionTag < 0; }

const double* chainEndPoint(const Curve* chain) {
    const Curve* last = chain;
    while (last->next) last = last->next;
    return last->endPoints[1]->coordinates;
}

}  // namespace

bool isSightLineBlocked(const double* point, const Node* node, double d) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* chain = modelTables.curveTable[c];
        if (!isReferenceChain(chain)) continue;
        const std::vector<Node*> nodes = collectCurveChainNodes(chain);
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            const double* a = nodes[i]->coordinates;
            const double* b = nodes[i + 1]->coordinates;
            double pa[3], pb[3];
            for (int k = 0; k < 3; ++k) pa[k] = a[k] - point[k], pb[k] = b[k] - point[k];
            // This product vanishes for an interval that starts or ends at the point itself, and
            // such an interval must not block the view.
            if (std::fabs(computeDotProduct3(pa, pb)) <= 1e-5) continue;
            // An interval counts as a possible obstacle only if at least one of its ends is nearer
            // than the node.
            if (distance(a, point) >= d && distance(b, point) >= d) continue;
            // The frame of the segment: origin a, x towards b, the point on the positive y side.
            double ab = distance(a, b);
            if (ab <= 0) continue;
            double ex[3], ap[3], an[3];
            for (int k = 0; k < 3; ++k)
                ex[k] = (b[k] - a[k]) / ab, ap[k] = point[k] - a[k], an[k] = node->coordinates[k] - a[k];
            double xPoint = computeDotProduct3(ap, ex), ey[3];
            // What is left of the vector from a after removing its part along the segment; its
            // length is the point's distance from the segment's line.
            for (int k = 0; k < 3; ++k) ey[k] = ap[k] - xPoint * ex[k];
            double yPoint = std::sqrt(computeDotProduct3(ey, ey));
            // A point on the segment's line sees past it.
            if (yPoint < 1e-12) continue;
            for (double& v : ey) v /= yPoint;
            double xNode = computeDotProduct3(an, ex), yNode = computeDotProduct3(an, ey);
            // Point and node on the same side of the line: the sight line does not cross it.
            if (yPoint * yNode > 0) continue;
            // The share of the way from point to node at which the line is crossed. With a at 0, b
            // at x = 4, the point at (1, 1) and the node at (3, -1), t is 0.5 and x is 2, which
            // lies within the interval, so the view is blocked.
            double t = yPoint / (yPoint - yNode);
            double x = (1 - t) * xPoint + t * xNode;
            // Strict at both ends, so a node is not hidden by the intervals that meet in it.
            if (x > 0 && x < ab) return true;
        }
    }
    return false;
}

bool estimateLocalElementSize(const double* point, double* size) {
    double weightSum = 0, weighted = 0;
    std::vector<double> spacings, distances;
    int32_t contributors = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* chain = modelTables.curveTable[c];
        if (!isReferenceChain(chain)) continue;
        const std::vector<Node*> nodes = collectCurveChainNodes(chain);
        double best = 1e29;
        int32_t nearest = -1;
        for (size_t i = 0; i < nodes.size(); ++i) {
            double d = distance(point, nodes[i]->coordinates);
            // The distance is compared first, so the costly sight test runs just for nodes nearer
            // than the best so far.
            if (d < best && !isSightLineBlocked(point, nodes[i], d)) best = d, nearest = (int32_t)i;
        }
        // A chain with no nodes, or with none in sight, has no say in the size.
        if (nearest < 0) continue;
        if (contributors == mostSizeContributors) {
            reportNotice("Too many curves to be divided at once.");
            return false;
        }
        ++contributors;
        const double* at = nodes[(size_t)nearest]->coordinates;
        bool hasBefore = nearest > 0, hasAfter = nearest + 1 < (int32_t)nodes.size();
        double before = hasBefore ? distance(at, nodes[(size_t)nearest - 1]->coordinates) : 0;
        double after = hasAfter ? distance(at, nodes[(size_t)nearest + 1]->coordinates) : 0;
        // The local spacing is the mean of the intervals on both sides of the node, or the one
        // that exists at an end of the chain.
        double s = !hasBefore ? after : !hasAfter ? before : (before + after) / 2;
        spacings.push_back(s);
        distances.push_back(best);
    }
    // No size found is not a failure: the call returns true with -1. False is kept for the refusal
    // above.
    if (contributors == 0) {
        *size = -1;
        return true;
    }
    for (size_t i = 0; i < spacings.size(); ++i) {
        // Near chains count more. Spacing 1 at distance 2 and spacing 4 at distance 1 give (0.5 +
        // 4) / 1.5 = 3. A chain that touches the point gets a weight so large that it settles the
        // result.
        double w = distances[i] < 1e-6 ? 1e35 : 1 / distances[i];
        weightSum += w;
        weighted += w * spacings[i];
    }
    *size = weighted / weightSum;
    return true;
}

namespace {

// 1 when divided, 0 when an end has no size, -1 when the estimate or the division was
// refused (after its notice).
int32_t divideByEndSizes(Curve* chain, int32_t least) {
    double first = 0, second = 0;
    if (!estimateLocalElementSize(chain->endPoints[0]->coordinates, &first)) return -1;
    if (first <= 0) return 0;
    // An end that sees no reference chain has no size: a negative weight would grade
    // the chain with a meaningless ratio.
    if (!estimateLocalElementSize(chainEndPoint(chain), &second)) return -1;
    if (second <= 0) return 0;
    // The geometric mean suits a graded chain: end sizes 1 and 4 give 2, so a length of 21 is cut
    // into (int)(10.5 + 0.5) = 11 intervals, with ratio 4 from first to last.
    double size = std::sqrt(first * second);
    double length = computeCurveChainLength(chain);
    int32_t n = std::max(least, (int32_t)(length / size + 0.5));
    double ratio = second / first;
    if (!divideCurveChain(chain, n, ratio)) return -1;
    // Kept for adjustBoundaryDivisionForQuads, which compares it with the interval length.
    for (Curve* s = chain; s; s = s->next) s->targetElementSize = size;
    // The shared division settings take the values of this chain, so after several chains they
    // show the last one divided.
    curveDivision.divisionCount = (int16_t)n;
    curveDivision.weightFirst = 1;
    curveDivision.weightSecond = ratio;
    curveDivision.weightRatio = ratio;
    setCurveChainDivision(chain, 1, ratio);
    return 1;
}

}  // namespace

// False covers both a refused division and an end without a size.
bool divideCurveByEndSizes(Curve* chain) { return divideByEndSizes(chain, 1) == 1; }

void divideCurvesSmart() {
    setLastCommand(divisionCommand);
    modelFileState.modelModifiedFlag = 1;
    markCurvesInUse();
    bool byButton = isKeyDown(keyRightButton);
    bool anyToDivide = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        // In a line-element model an undivided member already has its two end nodes, so more than
        // two are needed to count as divided.
        bool divided = isLineElementModel() ? countCurveChainNodes(c) > 2 : countCurveChainNodes(c) > 0;
        // With the right button down the unselected curves are the references, whether divided or
        // not; an undivided one has no nodes and so adds nothing.
        bool reference = byButton ? !c->selected : divided;
        // All tags are set before the first division, so curves divided in this run do not act as
        // references for those after them.
        c->divisionTag = reference ? -1 : 0;
        anyToDivide = anyToDivide || (!reference && !c->inUse && isDividable(c));
    }
    if (!anyToDivide) {
        reportNotice("No curves to be divided.");
        return;
    }
    bool any = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (!c->selected || c->divisionTag != 0 || c->inUse || !isDividable(c)) continue;
        // The call stands first, so that an earlier success does not skip it.
        any = divideCurveByEndSizes(c) || any;
    }
    // Results go only when a division changed the mesh they belong to.
    if (any) resetSolutionState(0);
    finishDivision(any);
}

namespace {

constexpr int32_t closedChainLeastDivisions = 8;

bool hasNodesOnEverySegment(const Curve* chain) {
    // One segment without nodes makes the whole chain count as undivided.
    for (const Curve* s = chain; s; s = s->next)
        if (s->nodeCount == 0) return false;
    return true;
}

bool isClosedChain(const Curve* chain) {
    const Curve* last = chain;
    while (last->next) last = last->next;
    // Compares the point records, not their coordinates: ends that merely lie at the same place do
    // not close the chain.
    return chain->endPoints[0] == last->endPoints[1];
}

int32_t chainLineElementCount(const Curve* chain) {
    int32_t count = 0;
    for (const Curve* s = chain; s; s = s->next) count += s->lineElementCount;
    return count;
}

// Where no divided curve gives a size: the mean interval of the divided curves of the
// boundary, or with none the smaller of 1/40 of the boundary length and 1/4 of its
// shortest curve, so that a small hole still gets a few elements.
double fallbackElementSize(Curve* const* curves, int32_t count) {
    double dividedLength = 0, total = 0, shortest = -1;
    int32_t dividedIntervals = 0;
    for (int32_t c = 0; c < count; ++c) {
        double length = computeCurveChainLength(curves[c]);
        total += length;
        if (shortest < 0 || length < shortest) shortest = length;
        if (hasNodesOnEverySegment(curves[c]))
            dividedLength += length, dividedIntervals += countCurveChainNodes(curves[c]) - 1;
    }
    // With no divided curve, a boundary of length 100 whose shortest curve is 12 gives the smaller
    // of 2.5 and 3. A curve of zero length can make the result 0, which the caller tests for.
    return dividedIntervals > 0 ? dividedLength / dividedIntervals : std::min(total / 40, shortest / 4);
}

bool divideWithTarget(Curve* chain, int32_t n, double size) {
    if (!divideCurveChain(chain, n, 1)) return false;
    setCurveChainDivision(chain, 1, 1);
    for (Curve* s = chain; s; s = s->next) s->targetElementSize = size;
    return true;
}

}  // namespace

bool divideCurveByPresetSize(Curve* chain, int32_t least) {
    double a = computeCurveChainLength(chain) / averageElementSize;
    // Order 2 needs an even count: a = 5 gives 2 * (int)3.0 = 6, and anything below 2.4 gives 2.
    // Order 1 rounds to the nearest, so 4.6 gives 5, with 1 below 1.2. averageElementSize must be
    // positive.
    int32_t n = autoMeshElementOrder == 2 ? (a >= 2.4 ? 2 * (int32_t)(0.5 * a + 0.5) : 2)
                                          : (a >= 1.2 ? (int32_t)(a + 0.5) : 1);
    // For order 2 an odd least is raised to the next even number.
    if (n < least) n = autoMeshElementOrder == 2 ? least + least % 2 : least;
    return divideWithTarget(chain, n, averageElementSize);
}

bool divideUndividedBoundaryCurves(Curve* const* curves, int32_t count) {
    // adjustBoundaryDivisionForQuads reads these marks at the end.
    markCurvesInUse();
    // The divided curves of the model are the references of the local sizes; the
    // curves divided here are not.
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        c->divisionTag = hasNodesOnEverySegment(c) ? -1 : 0;
    }
    // Taken before the loop, so the mean covers curves that were divided beforehand and not those
    // divided here.
    const double fallback = fallbackElementSize(curves, count);
    for (int32_t c = 0; c < count; ++c) {
        Curve* chain = curves[c];
        if (hasNodesOnEverySegment(chain)) continue;
        int32_t least = isClosedChain(chain) ? closedChainLeastDivisions : 1;
        if (applyPresetSize) {
            if (!divideCurveByPresetSize(chain, least)) return false;
            continue;
        }
        int32_t divided = divideByEndSizes(chain, least);
        // Curves divided before a refusal keep their new division.
        if (divided < 0) return false;
        if (divided > 0) continue;
        if (!(fallback > 0)) return false;
        double length = computeCurveChainLength(chain);
        // Rounded to the nearest count, but not below least: length 10 with a size of 2.5 gives 4.
        if (!divideWithTarget(chain, std::max(least, (int32_t)std::lround(length / fallback)), fallback)) return false;
    }
    // Comes last, because it needs the final counts of the whole boundary.
    adjustBoundaryDivisionForQuads(curves, count);
    return true;
}

void adjustBoundaryDivisionForQuads(Curve* const* curves, int32_t count) {
    if (autoMeshElementShape != autoShapeQuadrilaterals) return;
    const int32_t m = autoMeshElementOrder == 2 ? 2 : 1;
    int32_t total = 0;
    for (int32_t c = 0; c < count; ++c) total += chainLineElementCount(curves[c]);
    // A region meshed purely with quadrilaterals needs an even number of element sides on its
    // boundary. For order 2 a side spans two line elements, so the total must divide by 4. A total
    // of 13 with m = 1 has to become 12 or 14.
    if (total % (2 * m) == 0) return;
    Curve* best = nullptr;
    int32_t bestCount = 0;
    double bestScore = 0;
    for (int32_t c = 0; c < count; ++c) {
        Curve* chain = curves[c];
        // Curves that served as references or are already in use keep their division; just those
        // divided in this run may change.
        if (chain->divisionTag != 0 || chain->inUse) continue;
        const int32_t d = chainLineElementCount(chain);
        const double length = computeCurveChainLength(chain);
        for (int32_t candidate : {d - m, d + m}) {
            // Taking m away must leave something, so a curve with d no greater than m can only
            // grow.
            if (candidate < 1 || (candidate == d - m && d <= m)) continue;
            // The change that stays closest to the wanted size wins. Length 10, target 2.1 and d =
            // 5 give 0.4 for 4 intervals and about 0.43 for 6, so 4 is taken.
            double score = std::fabs(chain->targetElementSize - length / candidate);
            if (!best || score < bestScore) best = chain, bestCount = candidate, bestScore = score;
        }
    }
    // Without a curve that may change, the total stays as it is.
    if (!best) return;
    // The curve keeps its grading: the ratio comes from its stored weights, or is 1 where they are
    // not set.
    double first = best->weights[0], second = best->weights[1];
    divideCurveChain(best, bestCount, first > 1e-6 && second > 1e-6 ? second / first : 1);
}

bool checkBoundaryCurvesDivided(Curve* const* curves, int32_t count) {
    for (int32_t c = 0; c < count; ++c)
        if (!hasNodesOnEverySegment(curves[c])) {
            // Stops at the first undivided curve, so there is one notice at most.
            reportNotice("Undivided curve cannot be included as mesh boundary.");
            return false;
        }
    return true;
}
