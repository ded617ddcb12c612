/*
 * Builds the soil under the house as a grid of hexahedral cells and keeps the result in one record
 * that the other functions here read. The x and z positions of the frames' feet and of the outline
 * are joined by straight edges, the edges are divided, and each cell is meshed from its twelve
 * edges. Faces shared by neighbours are then merged, pedestals are appended and the outside faces
 * are collected. Materials are assigned by counting back from the end of the volume table, so the
 * box's volumes must still be its last entries when that step runs.
 */
#include "greenhouse/solid_ground_box.h"

#include "greenhouse/box_edge_divisions.h"
#include "greenhouse/concrete_pedestal.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_view_extents.h"

#include "mesh/curve_division.h"
#include "mesh/mapped_meshing.h"
#include "mesh/surface_meshing.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/interface_language.h"
#include "platform/notices.h"

#include <algorithm>
#include <cmath>

const char* const solidGroundRefusedText[2] = {"3D solid boundary conditions cannot be applied to this model.",
                                               "이 모델에는 3차원 지반 경계조건을 적용할 수 없습니다."};
const char* const invalidBoxEdgesText = "Invalid formation of box edge mesh curves.";

namespace {

// The last build's result. Its faces point at surface meshes of the model and do not own them, so
// they hold good only while those meshes stand; a build starts by clearing them.
SolidGroundBox box;

const double* firstPoint(const Curve* c) { return c->endPoints[0]->coordinates; }
const double* secondPoint(const Curve* c) { return c->endPoints[1]->coordinates; }

// Gives null for a list or frame out of range, so a caller may pass a negative list index and test
// the curve alone.
Curve* frameCurve(int16_t list, int16_t frame) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount || frame < 0 || frame >= f.frameMemberCounts[list]) return nullptr;
    return f.frameMembers[list][frame];
}

// The underground part whose depth and nodes the box's uprights follow; null without one.
const Curve* referenceUndergroundCurve() {
    // An arch house is represented by the first frame of its left underground list, a framed one
    // by the first underground column of boundary 0.
    if (simpleArchHouse) return frameCurve(greenhouseFrames.leftUndergroundList, 0);
    const std::vector<Curve*>& columns = greenhouseFrames.framed.undergroundColumns[0];
    return columns.empty() ? nullptr : columns[0];
}

// The base x of the columns standing between the walls, in the order of the cells' x slots.
std::vector<double> innerColumnXs(int16_t t) {
    // t is the x cell count before the feet of other members are added, so there are t - 3 inner
    // slots. A slot without a column is left out, and the caller sees that by the length of the
    // result.
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<double> x;
    if (simpleArchHouse) {
        // Row t - 3 belongs to that many column lines and lists their indexes from left to right.
        // With t = 6 there are three lines, and row 3 takes columns 1, 0 and 2 in turn.
        static const int16_t lines[6][5] = {{0}, {0}, {0, 1}, {1, 0, 2}, {0, 2, 3, 1}, {1, 3, 0, 4, 2}};
        for (int16_t s = 0; s + 3 < t && s < 5; ++s) {
            const size_t k = (size_t)lines[t - 3][s];
            if (k < f.secondary.additionalColumns.size()) x.push_back(firstPoint(f.secondary.additionalColumns[k])[0]);
        }
    } else {
        // Here t is 5 for one span and 6 for more, which gives the column boundaries 0 and 1, or
        // 0, 1 and 2.
        static const int16_t boundaries[2][3] = {{0, 1}, {0, 1, 2}};
        for (int16_t s = 0; s + 3 < t; ++s) {
            const std::vector<Curve*>& c = f.framed.columns[boundaries[t - 5][s]];
            if (!c.empty()) x.push_back(firstPoint(c[0])[0]);
        }
    }
    return x;
}

// The x of the feet of the entrance posts and the front and back columns (additional
// columns have their own slots).
std::vector<double> standingFootXs() {
    const SecondaryMembers& added = greenhouseFrames.secondary;
    std::vector<double> xs;
    auto take = [&](const Curve* c) {
        // Only a member whose first end lies at height 0 stands on the ground; one that starts
        // higher needs no node of the box.
        if (c && std::fabs(firstPoint(c)[1]) < 1e-5) xs.push_back(firstPoint(c)[0]);
    };
    for (const std::vector<Curve*>& slot : added.endWallSlots)
        for (const Curve* c : slot) take(c);
    for (const Curve* c : added.frontBackColumns) take(c);
    return xs;
}

// The cells are the two margins outside the walls and the spaces between them: n inner lines make
// n + 1 spaces, so n + 3 cells.
int16_t xCellCount() {
    if (!simpleArchHouse) return greenhouseSpanCount() > 1 ? 6 : 5;
    // The lesser of the number asked for and the columns really present, with a negative number
    // taken as 0, so innerColumnXs finds a column for each slot.
    const int16_t lines = (int16_t)std::min<size_t>((size_t)std::max<int16_t>(greenhouseDefinition.additionalColumnCount, 0),
                                                    greenhouseFrames.secondary.additionalColumns.size());
    return (int16_t)(lines + 3);
}

// The box's faces on its outside with the axis each is normal to; the top carries no rollers.
std::vector<GroundBoxFace> outsideFaces(int32_t firstVolume, const double lo[3], const double hi[3]) {
    std::vector<GroundBoxFace> faces;
    std::vector<const SurfaceMesh*> seen;
    for (int32_t v = firstVolume; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t k = 0; k < volume->surfaceCount; ++k) {
            const SurfaceMesh* s = volume->surfaces[k];
            // After the merging two neighbouring cells hold the same face, so a face already met
            // is passed over.
            if (!s || s->nodeCount < 1 || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
            seen.push_back(s);
            for (int16_t axis = 0; axis < 3; ++axis) {
                const double a = s->nodes[0]->coordinates[axis];
                bool flat = true;
                // A face is normal to an axis when its nodes agree in that coordinate to 1e-9; a
                // slanted face between cells passes for no x axis.
                for (int32_t n = 1; n < s->nodeCount && flat; ++n) flat = std::fabs(s->nodes[n]->coordinates[axis] - a) < 1e-9;
                if (!flat) continue;
                // The flat partitions between cells lie on neither limit and are left out. A face
                // at the upper y limit is the ground's surface and gets axis -1.
                if (std::fabs(a - lo[axis]) < 1e-9 || std::fabs(a - hi[axis]) < 1e-9)
                    faces.push_back({s, (int16_t)(axis == 1 && std::fabs(a - hi[1]) < 1e-9 ? -1 : axis)});
                break;
            }
        }
    }
    return faces;
}

// Sets the element order to 1 for as long as the object lives and puts the former order back on
// each way out of the build, refusals included.
struct KeptElementOrder {
    int16_t order = ElementOrder;
    KeptElementOrder() { ElementOrder = 1; }
    ~KeptElementOrder() { ElementOrder = order; }
};

}  // namespace

const SolidGroundBox& solidGroundBox() { return box; }

bool generateSolidGroundModel() {
    // Cleared before any test, so an early return leaves no faces and counts of 0, and
    // assignSolidGroundPropertySet then does nothing.
    box.faces.clear();
    box.volumeCount = box.pedestalCount = 0;
    greenhouseDefinition.groundBoxMargin = 0;
    // The other grounds keep the kind the edition set (the member drawings of the house
    // views go by its model class); one that had a box goes back to it.
    if (groundSupportKind != groundSolidModel) {
        // The kind goes back only if the run is still a solid one and an earlier kind was
        // remembered; a kind chosen since then stays.
        if (analysisSettings.structuralKind == elementSolid && box.kindBeforeBox != kindNone) {
            analysisSettings.structuralKind = box.kindBeforeBox;
            resolveAnalysisKind();
        }
        return false;
    }
    GreenhouseDefinition& d = greenhouseDefinition;
    const GreenhouseFrameLists& f = greenhouseFrames;
    // The column limit of five is also the width of the slot table in innerColumnXs, so the two
    // must be changed together.
    if (greenhouseSpanCount() > spanLimitOfSolidGround || d.additionalColumnCount > columnLineLimitOfSolidGround) {
        showNotice(solidGroundRefusedText[greenhouseKoreanTexts ? 1 : 0]);
        return false;
    }
    const Curve* firstLeft = frameCurve(leftWallList, 0);
    const Curve* lastLeft = frameCurve(leftWallList, (int16_t)(f.frameCount - 1));
    const Curve* firstRight = frameCurve(f.rightWallList, 0);
    // The box needs both ends of the left wall and the right wall's first frame. A single frame
    // would leave no interval along the house to divide.
    if (!firstLeft || !lastLeft || !firstRight || f.frameCount < 2) return false;
    // The run is a solid one: its stresses are stored and read with all six components.
    if (analysisSettings.structuralKind != elementSolid) box.kindBeforeBox = analysisSettings.structuralKind;
    // The earlier kind has just been remembered, unless it was already solid: a second build in a
    // row must not remember the box's own kind.
    analysisSettings.structuralKind = elementSolid;
    resolveAnalysisKind();
    analysisSettings.modelClass = modelVolume;
    KeptElementOrder order;

    // Without underground parts the box takes their depth and node count from the definition.
    const Curve* reference = referenceUndergroundCurve();
    // The part runs downwards from its first end, so the first y less the second is a positive
    // depth.
    const double extent = reference ? firstPoint(reference)[1] - secondPoint(reference)[1] : d.undergroundRafterDepth;
    // Intervals, not nodes: a chain of 5 nodes gives 4, and so do 3 middle nodes in the
    // definition.
    const int16_t uprightCount =
        (int16_t)(reference ? countCurveChainNodes(reference) - 1 : d.undergroundRafterMiddleNodeCount + 1);
    box.depth = d.groundModelDepthFactor * extent;
    d.groundBoxMargin = box.depth;
    GreenhouseFloorOutline outline{};
    if (!setGroundBoxOutline(&outline, box.depth)) return false;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) box.corners[c][k] = outline.corners[c][k];
    const int16_t t = xCellCount();
    const double top = firstPoint(firstLeft)[1], bottom = top - box.depth;
    // The outline's front, the first frame, the last frame and the outline's back: four z
    // positions that bound three cells.
    const double zs[4] = {outline.corners[0][2], firstPoint(firstLeft)[2], firstPoint(lastLeft)[2], outline.corners[2][2]};
    std::vector<double> xs = {outline.corners[0][0], firstPoint(firstLeft)[0]};
    for (double x : innerColumnXs(t)) xs.push_back(x);
    // Two positions on the right are still to come, and t cells have t + 1 positions, so t - 1 are
    // due here. An arch house without inner lines has t = 3 and the two left positions. Fewer mean
    // a missing column, and the box is not built.
    if ((int16_t)xs.size() != t - 1) return false;
    // The added members standing on the ground between the walls stand on box nodes: each
    // foot's x is a slot of its own (the entrance posts, the front and back columns).
    const double leftFoot = firstPoint(firstLeft)[0], rightFoot = firstPoint(firstRight)[0];
    // A foot on a wall or within 1e-9 of a position already taken is skipped, since it would make
    // a cell of no width.
    for (double x : standingFootXs())
        if (x > leftFoot + 1e-9 && x < rightFoot - 1e-9 &&
            std::none_of(xs.begin(), xs.end(), [x](double s) { return std::fabs(s - x) < 1e-9; }))
            xs.push_back(x);
    // The first two positions are the outline and the left foot, already in order. The rest must
    // ascend, because each cell lies between neighbouring entries.
    std::sort(xs.begin() + 2, xs.end());
    xs.push_back(rightFoot);
    xs.push_back(outline.corners[1][0]);
    // From here on the count includes the slots added for standing members, so it can exceed t.
    const int16_t xCells = (int16_t)(xs.size() - 1);
    std::vector<double> bottomXs = xs;
    if (isUndergroundRafterExtended() && !d.concretePedestalOn) {
        // The uprights at the feet follow the slant of the underground rafters.
        const Curve* leftUnder = frameCurve(f.leftUndergroundList, 0);
        const Curve* rightUnder = frameCurve(f.rightUndergroundList, 0);
        // The box is deeper than the rafter by the depth factor, so the sideways shift grows by
        // the same factor and the slope is kept: 0.1 outwards at a factor of 3 moves the box's
        // lower corner by 0.3.
        if (leftUnder) bottomXs[1] += d.groundModelDepthFactor * (secondPoint(leftUnder)[0] - firstPoint(leftUnder)[0]);
        if (rightUnder)
            bottomXs[(size_t)xCells - 1] += d.groundModelDepthFactor * (secondPoint(rightUnder)[0] - firstPoint(rightUnder)[0]);
    }

    // The edges: x-edges by z position and x cell, z-edges by z cell and x position, uprights.
    const size_t T = (size_t)xCells;
    // A z position or z cell k is the outer index and x the inner one. With T = 3 there are 12
    // x-edges and 12 z-edges at each level, and 16 uprights.
    std::vector<Curve*> topX(4 * T), bottomX(4 * T), topZ(3 * (T + 1)), bottomZ(3 * (T + 1)), upright(4 * (T + 1));
    auto point = [](double x, double y, double z, double* p) { p[0] = x, p[1] = y, p[2] = z; };
    for (size_t k = 0; k < 4; ++k)
        for (size_t c = 0; c < T; ++c) {
            double a[3], b[3];
            point(xs[c], top, zs[k], a), point(xs[c + 1], top, zs[k], b);
            topX[k * T + c] = appendStraightLine(a, b);
            point(bottomXs[c], bottom, zs[k], a), point(bottomXs[c + 1], bottom, zs[k], b);
            bottomX[k * T + c] = appendStraightLine(a, b);
        }
    for (size_t k = 0; k < 3; ++k)
        for (size_t c = 0; c <= T; ++c) {
            double a[3], b[3];
            point(xs[c], top, zs[k], a), point(xs[c], top, zs[k + 1], b);
            topZ[k * (T + 1) + c] = appendStraightLine(a, b);
            point(bottomXs[c], bottom, zs[k], a), point(bottomXs[c], bottom, zs[k + 1], b);
            bottomZ[k * (T + 1) + c] = appendStraightLine(a, b);
        }
    for (size_t k = 0; k < 4; ++k)
        for (size_t c = 0; c <= T; ++c) {
            double a[3], b[3];
            point(xs[c], top, zs[k], a), point(bottomXs[c], bottom, zs[k], b);
            upright[k * (T + 1) + c] = appendStraightLine(a, b);
        }

    // Fine next to the feet, a node on every rafter frame, the rafters' spacing down the uprights.
    BoxEdgeDivision grading{d.pedestalDiameter * 0.5, noBoxGradingRow};
    for (size_t k = 0; k < 4; ++k)
        for (size_t c = 0; c < T; ++c) {
            // Edges run towards greater x, so the left margin is refined at its end and the right
            // margin at its start, which is next to the wall's foot in both cases.
            const int16_t kind = c == 0 ? boxRefinedAtEnd : c == T - 1 ? boxRefinedAtStart : boxGradedInterval;
            // Reset once before the top edge, so the bottom edge is divided with the row as the
            // top edge left it.
            if (kind == boxGradedInterval) grading.gradingRow = noBoxGradingRow;
            divideBoxEdgeCurve(topX[k * T + c], grading, 1, kind);
            divideBoxEdgeCurve(bottomX[k * T + c], grading, 1, kind);
        }
    const int16_t frameIntervals = (int16_t)(f.frameCount - 1);
    // Frames the geometry tool moved apart: the box's nodes along the house stand under
    // them, not at equal steps.
    std::vector<double> frameEnds;
    // Distances from the first frame, the first of them 0. The list stays empty for evenly spaced
    // frames, and alongFrames then uses equal steps.
    if (simpleArchHouse && hasEditedRafterGaps(d))
        for (int16_t i = 0; i < f.frameCount; ++i) frameEnds.push_back(firstPoint(frameCurve(leftWallList, i))[2] - zs[1]);
    // Chooses between equal steps and the listed distances, and between an edge of the box and a
    // member of the house. Purlins and box edges go through the same choice so that their nodes
    // meet.
    auto alongFrames = [&](Curve* edge, bool member) {
        if (frameEnds.empty())
            return member ? divideBoxEdgeMember(edge, grading, frameIntervals, boxGradedInterval)
                          : divideBoxEdgeCurve(edge, grading, frameIntervals, boxGradedInterval);
        return member ? divideBoxEdgeMemberAt(edge, grading, frameEnds, boxGradedInterval)
                      : divideBoxEdgeCurveAt(edge, grading, frameEnds, boxGradedInterval);
    };
    for (size_t c = 0; c <= T; ++c) {
        for (size_t k = 0; k < 3; ++k) {
            // As across the house: the front margin is fine at its end and the back margin at its
            // start, while the middle cell follows the frames.
            const int16_t kind = k == 0 ? boxRefinedAtEnd : k == 2 ? boxRefinedAtStart : boxGradedInterval;
            if (kind == boxGradedInterval) {
                grading.gradingRow = noBoxGradingRow;
                alongFrames(topZ[k * (T + 1) + c], false);
                alongFrames(bottomZ[k * (T + 1) + c], false);
                continue;
            }
            divideBoxEdgeCurve(topZ[k * (T + 1) + c], grading, 1, kind);
            divideBoxEdgeCurve(bottomZ[k * (T + 1) + c], grading, 1, kind);
        }
    }
    // Kept because the same grading object goes on to the uprights; the purlins need the row of
    // the z-edges again.
    const int16_t alongRow = grading.gradingRow;
    // The uprights share one interval count, as opposite edges of a cell must.
    for (Curve* edge : upright) divideBoxEdgeCurve(edge, grading, uprightCount, boxGroundDepth);

    // The underground purlins take the box's nodes along the house, the z-edges' grading row.
    if (d.undergroundPurlinOn) {
        grading.gradingRow = alongRow;
        if (simpleArchHouse && isUndergroundRafterExtended()) {
            for (int16_t list : {f.leftUndergroundList, f.rightUndergroundList})
                if (list >= 0 && f.longitudinalMemberCounts[list] > 0)
                    alongFrames(f.longitudinalMembers[list][0], true);
        } else if (!simpleArchHouse) {
            // A house of n spans has n + 1 boundaries, hence the inclusive end; a boundary without
            // a purlin is skipped.
            for (int16_t b = 0; b <= greenhouseSpanCount(); ++b)
                if (Curve* purlin = f.framed.undergroundPurlins[b]; purlin && !isDoubleRoofSecondUnit(b, 1))
                    divideBoxEdgeMember(purlin, grading, (int16_t)(f.framed.trussFrameCount - 1), boxGradedInterval);
        }
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->dumpIndex = i + 1;

    // The cells, x outer and z inner, each of its twelve edges.
    const int32_t firstSurface = modelTables.surfaceMeshCount, firstVolume = modelTables.volumeMeshCount;
    std::vector<double> levels;
    // The uprights have the same top, bottom and division, so the heights along the first serve
    // for the whole box.
    for (const Curve* s = upright[0]; s; s = s->next)
        for (int16_t n = 0; n < s->nodeCount; ++n) levels.push_back(s->nodes[n]->coordinates[1]);
    for (size_t c = 0; c < T; ++c)
        for (size_t k = 0; k < 3; ++k) {
            // Four top edges, the same four at the bottom, then the uprights: left front, left
            // back, right front, right back.
            Curve* const edges[12] = {topX[k * T + c],         topX[(k + 1) * T + c],        topZ[k * (T + 1) + c],
                                      topZ[k * (T + 1) + c + 1], bottomX[k * T + c],         bottomX[(k + 1) * T + c],
                                      bottomZ[k * (T + 1) + c], bottomZ[k * (T + 1) + c + 1], upright[k * (T + 1) + c],
                                      upright[(k + 1) * (T + 1) + c], upright[k * (T + 1) + c + 1],
                                      upright[(k + 1) * (T + 1) + c + 1]};
            // A refusal leaves the box's volume count at 0, so no soil material is assigned
            // afterwards.
            if (!meshBoxFromEdges(edges, shapeHexa8)) {
                showNotice(invalidBoxEdgesText);
                return false;
            }
            // Each node's layer: its level down the uprights, 0 at the ground's surface.
            const VolumeMesh* volume = modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1];
            for (int32_t n = 0; n < volume->nodeCount; ++n) {
                Node* node = volume->nodes[n];
                size_t nearest = 0;
                // The nearest level wins, so small rounding differences in height do not matter:
                // with levels 0, -0.5 and -1, a node at -0.5000001 is in layer 1.
                for (size_t l = 1; l < levels.size(); ++l)
                    if (std::fabs(levels[l] - node->coordinates[1]) < std::fabs(levels[nearest] - node->coordinates[1]))
                        nearest = l;
                node->layerNumber = (int16_t)nearest;
            }
        }
    // Neighbouring cells share their common face: the later copy goes.
    for (int32_t a = modelTables.surfaceMeshCount - 1; a >= firstSurface; --a)
        for (int32_t b = modelTables.surfaceMeshCount - 1; b > a; --b) {
            // Both loops run downwards, so dropping entry b moves only entries that have already
            // been compared with a.
            SurfaceMesh* kept = modelTables.surfaceMeshTable[a];
            SurfaceMesh* copy = modelTables.surfaceMeshTable[b];
            if (!isDuplicateSurfaceMesh(kept, copy)) continue;
            // The volumes are turned to the kept face before the copy is dropped, or they would go
            // on pointing at it.
            for (int32_t v = firstVolume; v < modelTables.volumeMeshCount; ++v) {
                VolumeMesh* volume = modelTables.volumeMeshTable[v];
                for (int16_t k = 0; k < volume->surfaceCount; ++k)
                    if (volume->surfaces[k] == copy) volume->surfaces[k] = kept;
            }
            dropSurfaceMeshAt(b);
        }
    // Counted before the pedestals, which are volumes too and follow the cells in the table.
    const int32_t cells = modelTables.volumeMeshCount - firstVolume;
    if (d.concretePedestalOn && reference)
        box.pedestalCount = buildConcretePedestals(cells, countCurveChainNodes(reference));
    const double lo[3] = {xs.front(), bottom, zs[0]}, hi[3] = {xs.back(), top, zs[3]};
    // Collected after the merging, so the list holds the faces that were kept.
    box.faces = outsideFaces(firstVolume, lo, hi);
    box.volumeCount = cells;
    return true;
}

std::vector<GroundBoxFace> solidGroundBoxFaces() { return box.faces; }

void applyGroundMaterials() {
    // A member kind without a set is passed over. The soil's unit weight comes from the general
    // setting sheet, its other values from the definition.
    const GreenhouseDefinition& d = greenhouseDefinition;
    // The ground page's values as they are stored, without conversion.
    if (PropertySet* soil = memberKindSets[groundSetEntry]) {
        PropertyParameters& p = soil->parameters;
        p.modulusX[0] = d.groundElasticModulus;
        p.poissonXY[0] = d.groundPoissonRatio;
        p.unitWeight[0] = generalSettingSheet.soil.groundUnitWeight;
        p.yieldStress[0] = d.groundCohesion;
        p.compressiveStrength[0] = d.groundSpringValue;   // the bearing stress coefficient
        p.frictionAngle[0] = d.groundFrictionAngle;
    }
    if (PropertySet* pedestal = memberKindSets[pedestalSetEntry]) {
        PropertyParameters& p = pedestal->parameters;
        p.modulusX[0] = d.pedestalElasticModulus;
        p.poissonXY[0] = d.pedestalPoissonRatio;
        p.unitWeight[0] = d.pedestalUnitWeight;
        // The pedestal takes the ground's cohesion and friction angle along with its own modulus,
        // Poisson's ratio and unit weight.
        p.yieldStress[0] = d.groundCohesion;
        p.compressiveStrength[0] = 100000.0;
        p.frictionAngle[0] = d.groundFrictionAngle;
    }
}

void assignSolidGroundPropertySet() {
    applyGroundMaterials();
    PropertySet* soil = memberKindSets[groundSetEntry];
    PropertySet* pedestal = memberKindSets[pedestalSetEntry];
    const int32_t solids = box.volumeCount + box.pedestalCount;
    // Without a soil set or a built box there is nothing to assign, and a table shorter than the
    // counts no longer holds this box.
    if (!soil || box.volumeCount <= 0 || solids > modelTables.volumeMeshCount) return;
    // The hexahedra alone: a face's quadrilateral under the soil's solid set would enter
    // the run as a flat solid. The pedestals follow the soil cells.
    for (int32_t v = modelTables.volumeMeshCount - solids; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* cell = modelTables.volumeMeshTable[v];
        // With 20 volumes, 9 cells and 4 pedestals, entries 7 to 15 are soil and 16 to 19
        // pedestals. Without a pedestal set the soil's serves for both.
        PropertySet* set = v < modelTables.volumeMeshCount - box.pedestalCount || !pedestal ? soil : pedestal;
        for (int32_t e = 0; e < cell->elementCount; ++e) cell->elements[e]->propertySet = set;
    }
}
