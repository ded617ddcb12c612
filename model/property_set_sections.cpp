// The property sets in the model file: the head of 30 words with every option byte,
// the value groups, and the conditional blocks behind them (section values, relation
// tables, the partner of a slip set, the soil functions of seepage sets, value names,
// section names, section parts, taper factors and item function links). The writer and
// the reader each map the record's fields to the words themselves.
#include "model/property_set_sections.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_layer_table.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_set_references.h"
#include "attributes/records/property_values.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/element_type_codes.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/reporting.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// The file holds a bar's five doubles in their record order.
static_assert(sizeof(ReinforcementBar) == 48 && offsetof(ReinforcementBar, centre) == offsetof(ReinforcementBar, size) + 24,
              "section parts keep their record size");

constexpr int32_t longestValueName = 4096;

}  // namespace

bool carriesSectionValues(const PropertySet* set) {
    int16_t type = set->elementType;
    bool geotechnicalOnly = type == elementTruss3d || type == elementFrame3d;
    return isTrussOrFrameType(type) && (!geotechnicalOnly || isGeotechnicalVariant()) && set->sectionShape >= 0;
}

namespace {

// Files before version 228 gave section values to every set with a section number.
bool readsSectionValues(const PropertySet* set) {
    if (modelFileState.modelFileVersion < 228) return set->sectionShape >= 0;
    return carriesSectionValues(set);
}

// Freeform sections came with version 207; from 213 two reals of the section follow its curves.
bool freeformSectionsKept() { return modelFileState.modelFileVersion >= 207; }
bool freeformCurvesWide() { return modelFileState.modelFileVersion >= 213; }

// A section point (z, y) as a point of the model's coordinates.
bool writeSectionPoint(const double* zy) {
    const double point[3] = {zy[0], zy[1], 0.0};
    return writeDoubles(point, analysisSetup.CoordinateCount);
}

// Loops that came without curves go back as they came: no curves, the loop count, per
// loop its point count and depth, the stored centroid, then every loop's points.
bool writeLoopsWithoutCurves(const PropertySet* set) {
    const int16_t loops = set->outlineCount;
    const auto* depths = static_cast<const uint8_t*>(set->outlineFlags);
    bool sound = writeShort(0) && writeShort(loops) && writeShorts(set->outlineSizes, loops);
    for (int16_t k = 0; k < loops && sound; k++) sound = writeShort(depths[k]);
    if (sound) sound = writeDoubles(set->freeformSectionValues, 2);
    for (int16_t k = 0; k < loops && sound; k++) sound = writeDoubles(freeformLoopPoints(set, k), 2 * set->outlineSizes[k]);
    return sound;
}

// Two loops starting at one place: as closed curves the reader would chain them into one.
bool loopsShareAStart(const PropertySet* set) {
    for (int16_t a = 0; a < set->outlineCount; a++)
        for (int16_t b = (int16_t)(a + 1); b < set->outlineCount; b++)
            if (isSamePoint2D(freeformLoopPoints(set, a), freeformLoopPoints(set, b), CoincidenceTolerance)) return true;
    return false;
}

// The set keeps its loops, not the curves drawn for them: each loop goes out as one
// closed polyline through its points, starting and ending at the loop's point. With no
// loops, an empty outline and no loops behind it.
bool writeFreeformSection(const PropertySet* set) {
    const int16_t loops = hasFreeformSection(set) ? set->outlineCount : 0;
    if (loops == 0) return writeShort(0) && writeShort(0);
    if (set->outlineWithoutCurves || loopsShareAStart(set)) return writeLoopsWithoutCurves(set);
    bool sound = writeShort(loops) && writeShort(loops);
    for (int16_t k = 0; k < loops && sound; k++) sound = writeSectionPoint(freeformLoopPoints(set, k));
    const double none[3] = {};
    for (int16_t k = 0; k < loops && sound; k++) {
        const double* ring = freeformLoopPoints(set, k);
        const int16_t n = set->outlineSizes[k];
        const int16_t words[4] = {curvePolyline, (int16_t)(n + 1), k, k};
        sound = writeShorts(words, 4);
        for (int16_t i = 0; i <= n && sound; i++) sound = writeSectionPoint(ring + 2 * (i % n));
        for (int v = 0; v < 3 && sound; v++) sound = writeDoubles(none, analysisSetup.CoordinateCount);
        if (sound) sound = writeDoubles(none, 2) && writeDoubles(none, 3);
    }
    // Two reals of the section close the curves.
    if (sound && freeformCurvesWide()) sound = writeDoubles(none, 2);
    return sound;
}

// The line types of the old option-word rule: trusses and frames, slip bars to the
// axisymmetric shell, and the springs.
bool isOldLineType(int16_t type) {
    return (type >= elementTruss2d && type <= elementFrame3d) ||
           (type >= elementSlipBar && type <= elementAxisymmetricShell) || type == elementSpring ||
           type == elementHertzSpring;
}

void composeHead(const PropertySet* set, int16_t head[30]) {
    std::memset(head, 0, 30 * sizeof(int16_t));
    head[0] = set->itemCount;
    head[1] = set->elementType;
    head[2] = materialCodeToFile(set->materialModel);
    head[3] = set->optionFlagA;
    head[4] = set->sectionShape;
    for (int k = 0; k < 3; k++) head[5 + k] = set->colour[k];
    head[8] = set->dryValuesPresent ? 1 : 0;
    head[9] = set->drainageFlag;
    // Option byte D is set for a set that is not isotropic: files that left it 0 hold
    // isotropic sets.
    head[10] = set->choiceFlag ? 0 : 1;
    if (modelFileState.modelFileVersion <= 221 && !isOldLineType(set->elementType)) head[10] = set->choiceFlag ? 1 : 0;
    head[11] = set->relationKind;
    head[12] = set->relationKind ? (set->relationCount < 3 ? set->relationCount : 3) : 0;
    head[13] = set->sectionMode;
    head[15] = set->sectionParts ? set->sectionPartCount : 0;
    head[16] = set->sectionForceUnit;
    head[17] = set->sectionLengthUnit;
    head[18] = set->linksInUse ? 1 : 0;
}

int16_t numberInTable(const PropertySet* set, PropertySet* const* table, int32_t count) {
    for (int32_t i = 0; set && i < count; i++)
        if (table[i] == set) return (int16_t)i;
    return -1;
}

bool writeSoilFunction(const SoilFunctionRecord* function, const int16_t* head) {
    SoilFunctionRecord none = {};
    if (!function) function = &none;
    int16_t words[10] = {function->byEquation, function->pointCount, function->inUse};
    for (int k = 3; k <= 9; k++) words[k] = head[k];
    double ends[2] = {function->a, function->n};
    return writeShorts(words, 10) && writeDoubles(ends, 2) &&
           writeDoubles(&function->points[0][0], 2 * function->pointCount);
}

bool writeConditionalBlocks(const PropertySet* set, const int16_t* head, int16_t family, const double* values,
                            PropertySet* const* table, int32_t count) {
    bool sound = true;
    if (readsSectionValues(set)) {
        sound = writeDoubles(set->sectionValues, 6) && writeDoubles(&set->seventhSectionValue, 1) &&
                writeShort(set->directionCode);
    } else if (set->elementType == elementSpring) {
        sound = writeShort(set->directionCode);
    }
    for (int32_t t = 0; t < head[12] && sound; t++) {
        const PropertyRelation& relation = set->relationCurves[t];
        sound = writeShort(relation.pointCount) && writeDoubles(&relation.points[0][0], 2 * relation.pointCount);
    }
    if (sound && isSlipType(set->elementType)) sound = writeShort(numberInTable(set->annexedSet, table, count));
    if (sound && family == analysisSeepage)
        sound = writeSoilFunction(set->conductivityFunction, head) && writeSoilFunction(set->waterContentFunction, head);
    if (sound && set->materialModel == 30) {
        for (int32_t v = 0; v < set->itemCount && sound; v++) {
            const char* name = set->namedValueNames[v] ? set->namedValueNames[v] : "";
            int32_t length = (int32_t)strlen(name) + 1;
            sound = writeLong(length) && writeBytes(name, length) && writeDoubles(&values[v], 1);
        }
    }
    if (sound && set->sectionMode == 1) {
        for (int k = 0; k < 3 && sound; k++) sound = writeSetName(set->sectionNames[k], sectionNameLength);
    } else if (sound && set->sectionMode == 2 && freeformSectionsKept()) {
        sound = writeFreeformSection(set);
    }
    if (sound && head[15] > 0) {
        const ReinforcementBar* parts = static_cast<const ReinforcementBar*>(set->sectionParts);
        sound = writeShort(set->sectionPartsSwitch);
        for (int32_t e = 0; e < head[15] && sound; e++) sound = writeShort(parts[e].shape) && writeDoubles(parts[e].size, 5);
    }
    if (sound && (set->materialModel == 25 || set->materialModel == 26)) sound = writeDoubles(set->taperingFactors, 4);
    if (sound && head[18]) {
        for (int c = 0; c < itemFunctionLinkCount && sound; c++) {
            const ItemFunctionLink& link = set->itemFunctionLinks[c];
            sound = writeShorts(link.words, 5) && (!link.words[0] || writeDoubles(link.values, link.words[2]));
        }
    }
    return sound;
}

// ---- Reading -----------------------------------------------------------------------

bool readSoilFunction(SoilFunctionRecord** slot) {
    int16_t words[10];
    double ends[2];
    if (!readShorts(words, 10) || !readReals(ends, 2)) return false;
    if (words[1] < 0 || words[1] > soilFunctionPointLimit) return false;
    if (!*slot) *slot = allocateArray<SoilFunctionRecord>(1);
    SoilFunctionRecord* function = *slot;
    function->byEquation = (uint8_t)words[0];
    function->pointCount = words[1];
    function->inUse = (uint8_t)words[2];
    function->a = ends[0], function->n = ends[1];
    return readReals(&function->points[0][0], 2 * words[1]);
}

bool readValueName(char** slot) {
    int32_t length;
    if (!readLongs(&length, 1) || length < 1 || length > longestValueName || !fitsInModelData(length, 1)) return false;
    *slot = static_cast<char*>(releaseBlock(*slot));
    char* name = allocateArray<char>(length + 1);
    *slot = name;
    return readRawBytes(name, length);
}

// Reads n points of the model's coordinates, keeping their (z, y).
bool readSectionPoints(std::vector<double>& zy, int32_t n) {
    if (n < 0 || !fitsInModelData(n, 8 * analysisSetup.CoordinateCount)) return false;
    zy.resize(2 * (size_t)n);
    for (int32_t i = 0; i < n; i++) {
        double point[3];
        if (!readReals(point, analysisSetup.CoordinateCount)) return false;
        zy[2 * i] = point[0], zy[2 * i + 1] = point[1];
    }
    return true;
}

// The display points (z, y pairs) of a section curve of a kind drawn through the
// geometry kernel (arcs, circles, ellipses, splines): the curve is set up as a scratch
// segment of the section's plane from its control points, vectors, weights and reals, its
// ends on the section's points. Its first and last points are the section's own, so that
// the curves chain. False for a kind the kernel does not draw and for values that give
// no curve.
bool traceSectionCurve(int16_t kind, const std::vector<double>& controls, const double vectors[3][3],
                       const double weights[2], const double reals[3], const double* first, const double* last,
                       bool closed, std::vector<double>* shape) {
    const bool round = isArcOrCircleKind(kind) || isEllipseKind(kind);
    if (!round && !isSplineFamilyKind(kind)) return false;
    const size_t count = controls.size() / 2;
    if (count < (isEllipseKind(kind) ? 2u : round ? 1u : 2u)) return false;
    if (round) {
        // A sweep beyond a turn or a radius that is no length is damage, not a curve.
        const double sweep = reals[curveSweepAngle];
        if (!(std::fabs(sweep) <= 2 * piValue + 1e-9) || !(reals[curveFirstRadius] > 0) ||
            !(reals[curveFirstRadius] < 1e30) || (isEllipseKind(kind) && !(reals[curveSecondRadius] > 0 && reals[curveSecondRadius] < 1e30)))
            return false;
    }
    ModelPoint ends[2] = {};
    ends[0].coordinates[0] = first[0], ends[0].coordinates[1] = first[1];
    ends[1].coordinates[0] = last[0], ends[1].coordinates[1] = last[1];
    Curve* scratch = createCurveRecord();
    scratch->kind = kind;
    scratch->degree = currentCurveDegree;
    scratch->endPoints[0] = &ends[0];
    scratch->endPoints[1] = closed ? &ends[0] : &ends[1];
    scratch->controlPointCount = (int16_t)count;
    allocateCurveControlPoints(scratch);
    for (size_t i = 0; i < count; i++)
        scratch->controlPoints[i][0] = controls[2 * i], scratch->controlPoints[i][1] = controls[2 * i + 1],
        scratch->controlPoints[i][2] = 0.0;
    std::memcpy(scratch->geometry, vectors, sizeof scratch->geometry);
    // The section lies in its own plane: only the side its normal is on counts.
    const double side = vectors[curvePlaneNormal][2] < 0 ? -1.0 : 1.0;
    scratch->geometry[curvePlaneNormal][0] = scratch->geometry[curvePlaneNormal][1] = 0.0;
    scratch->geometry[curvePlaneNormal][2] = side;
    scratch->weights[0] = weights[0], scratch->weights[1] = weights[1];
    std::memcpy(scratch->geometryValues, reals, sizeof scratch->geometryValues);
    CurvePointBuffer.pointCount = 0;
    tessellateCurve(scratch);
    const int32_t n = CurvePointBuffer.pointCount;
    bool traced = n >= 2;
    shape->clear();
    for (int32_t i = 0; traced && i < n; i++) {
        const double* p = CurvePointBuffer.points[i];
        traced = std::isfinite(p[0]) && std::isfinite(p[1]);
        shape->push_back(p[0]), shape->push_back(p[1]);
    }
    destroyCurveRecord(scratch);
    if (!traced) return false;
    (*shape)[0] = first[0], (*shape)[1] = first[1];
    shape->end()[-2] = last[0], shape->end()[-1] = last[1];
    return true;
}

// Earlier builds of this program wrote the section's two reals, always 0, behind every
// curve instead of once behind the last. There the first curve is followed by zero bytes,
// which as the next curve's words would make it a point, and no section curve is one.
// Tells which layout follows the first curve and leaves the position behind it.
bool readsEarlierCurveReals(bool* perCurve) {
    int64_t here;
    getBufferedPosition(&here);
    double reals[2];
    if (!readReals(reals, 2)) return false;
    *perCurve = true;
    for (double r : reals) *perCurve = *perCurve && r == 0 && !std::signbit(r);
    if (!*perCurve) setBufferedPosition(here);
    return true;
}

// A section kept as loops without curves: the loop count; per loop its point count, its
// depth (the low byte of a word); the stored centroid; per loop its points as (z, y).
bool readLoopsWithoutCurves(PropertySet* set) {
    int16_t loops;
    if (!readShorts(&loops, 1)) return false;
    if (loops <= 0) return true;
    int16_t sizes[freeformLoopLimit], words[freeformLoopLimit];
    if (loops > freeformLoopLimit || !readShorts(sizes, loops) || !readShorts(words, loops)) return false;
    int32_t total = 0;
    uint8_t depths[freeformLoopLimit];
    for (int16_t k = 0; k < loops; k++) {
        depths[k] = (uint8_t)(words[k] & 0xff);
        if (sizes[k] < 1 || depths[k] >= loops) return false;
        total += sizes[k];
    }
    double centroid[2];
    if (!readReals(centroid, 2) || !fitsInModelData(total, 16)) return false;
    std::vector<double> points(2 * (size_t)total);
    if (!readReals(points.data(), 2 * total)) return false;
    setFreeformSectionLoops(set, loops, sizes, points.data(), depths);
    set->outlineWithoutCurves = 1;
    return true;
}

// A section curve as stored: its kind, its first and last point (on the section's
// points), its control points, vectors, weights and reals; its display points once
// finished.
struct SectionCurveRecord {
    int16_t kind = 0, firstPoint = 0, lastPoint = 0;
    std::vector<double> controls;
    double vectors[3][3] = {}, weights[2] = {}, reals[3] = {};
    const double* first = nullptr;
    const double* last = nullptr;
    std::vector<double> shape;
};

// Gives each curve its display points: a straight line its two ends, a polyline its
// control points, the other kinds traced through the geometry kernel. False when a curve
// gives none, which only a damaged file holds.
bool finishFreeformCurves(SectionCurveRecord* curves, int16_t count) {
    for (int16_t c = 0; c < count; c++) {
        SectionCurveRecord& r = curves[c];
        const bool polyline = r.kind == curvePolyline || r.kind == curveSegmented;
        if (r.kind == curveStraightLine || (polyline && r.controls.size() < 4)) {
            r.shape = {r.first[0], r.first[1], r.last[0], r.last[1]};
        } else if (polyline) {
            r.shape = r.controls;
        } else if (!traceSectionCurve(r.kind, r.controls, r.vectors, r.weights, r.reals, r.first, r.last,
                                      r.firstPoint == r.lastPoint, &r.shape)) {
            return false;
        }
    }
    return true;
}

// The freeform section: its points and curves, from which the set's loops are built
// again; from version 213 two reals of the section follow the curves. With no curves,
// the loops the set keeps without them.
bool readFreeformSection(PropertySet* set) {
    int16_t curveCount;
    if (!readShorts(&curveCount, 1)) return false;
    if (curveCount <= 0) return readLoopsWithoutCurves(set);
    int16_t pointCount;
    std::vector<double> points;
    if (!readShorts(&pointCount, 1) || !readSectionPoints(points, pointCount)) return false;
    std::vector<SectionCurveRecord> records((size_t)curveCount);
    double sectionReals[2];
    bool realsPerCurve = false;
    for (int16_t c = 0; c < curveCount; c++) {
        SectionCurveRecord& r = records[c];
        int16_t words[4];   // kind, control points, first and last point
        bool sound = readShorts(words, 4) && readSectionPoints(r.controls, words[1]);
        for (int v = 0; v < 3 && sound; v++) sound = readReals(r.vectors[v], analysisSetup.CoordinateCount);
        if (!sound || !readReals(r.weights, 2) || !readReals(r.reals, 3)) return false;
        if (words[2] < 0 || words[2] >= pointCount || words[3] < 0 || words[3] >= pointCount) return false;
        r.kind = words[0], r.firstPoint = words[2], r.lastPoint = words[3];
        r.first = &points[2 * (size_t)words[2]];
        r.last = &points[2 * (size_t)words[3]];
        if (freeformCurvesWide() && c == 0 && curveCount > 1 && !readsEarlierCurveReals(&realsPerCurve)) return false;
        if (realsPerCurve && c > 0 && c < curveCount - 1 && !readReals(sectionReals, 2)) return false;
    }
    if (freeformCurvesWide() && !readReals(sectionReals, 2)) return false;
    if (!finishFreeformCurves(records.data(), curveCount)) return false;
    std::vector<FreeformSectionCurve> curves((size_t)curveCount);
    for (int16_t c = 0; c < curveCount; c++)
        curves[c] = {records[c].firstPoint, records[c].lastPoint, (int32_t)(records[c].shape.size() / 2),
                     records[c].shape.data()};
    bool tooMany = false;
    rebuildFreeformSection(set, curves.data(), curveCount, &tooMany);
    // Only another program writes more loops than a section keeps: said, not dropped unsaid.
    if (tooMany)
        showNoticeFormat("A frame section of the file has more than %d loops. Only the first %d are kept.",
                         (int)freeformLoopLimit, (int)freeformLoopLimit);
    return true;
}

// The point pair of an old way of giving a set its axis: read and dropped.
bool skipOldPointPair() {
    int16_t words[2];
    double point[3];
    if (!readShorts(words, modelFileState.modelFileVersion >= 202 ? 2 : 1)) return false;
    for (int p = 0; p < 4; p++)
        if (!readReals(point, analysisSetup.CoordinateCount)) return false;
    return true;
}

// Three colour words 0 say the set was never given a colour: it takes the default one
// of its position. Other equal words are a grey chosen in the colour dialog and stay.
// A word outside 0-255 is no colour either: cut to a byte it could read as black and
// come back as the default on the next opening.
void takeStoredColour(PropertySet* set, const int16_t* head, int32_t position) {
    bool none = head[5] == 0 && head[6] == 0 && head[7] == 0;
    for (int k = 0; k < 3; k++)
        if (head[5 + k] < 0 || head[5 + k] > 255) none = true;
    for (int k = 0; k < 3; k++)
        set->colour[k] = none ? (uint8_t)(propertySetPalette[position % 16][k] & 0xFF) : (uint8_t)head[5 + k];
}

// Plane geotechnical models kept 3-D frames of four values and 3-D trusses of three in
// the shorter lists of their time.
void widenOldPlaneMemberValues(PropertySet* set, double* wet, double* dry) {
    if (!isGeotechnicalVariant() || analysisSettings.analysisDimension != 2) return;
    int32_t widened;
    if (set->elementType == elementFrame3d && set->itemCount == 4) widened = 6;
    else if (set->elementType == elementTruss3d && set->itemCount == 3) widened = 5;
    else return;
    for (double* values : {wet, dry}) {
        if (!values) continue;
        const double first = values[0], rest[3] = {values[1], values[2], values[3]};
        values[1] = 1.0;
        values[2] = first;
        for (int k = 0; k < widened - 3; k++) values[3 + k] = rest[k];
    }
    set->itemCount = (int16_t)widened;
}

bool readConditionalBlocks(PropertySet* set, const int16_t* head, int16_t family, PropertySet* const* table,
                           int32_t count, PropertySet** partner) {
    // Sets before version 35 held only their section values and the partner of slip sets.
    const bool oldLayout = modelFileState.modelFileVersion < firstCurrentPropertyLayoutVersion;
    if (readsSectionValues(set)) {
        int16_t direction;
        if (!readReals(set->sectionValues, 6) || !readReals(&set->seventhSectionValue, 1) || !readShorts(&direction, 1))
            return false;
        set->directionCode = (uint16_t)direction;
        // Files before 228 gave every set a section number; one without section values
        // had no section. Later files keep the number a member set was given.
        if (modelFileState.modelFileVersion < 228 && set->sectionMode == 0 && set->sectionValues[0] < 0.000001)
            set->sectionShape = -1;
    } else if (set->elementType == elementSpring && !oldLayout) {
        int16_t direction;
        if (!readShorts(&direction, 1)) return false;
        set->directionCode = (uint16_t)direction;
    }
    if (head[11]) {
        if (head[12] < 0 || head[12] > 3) return false;
        for (int32_t t = 0; t < head[12]; t++) {
            PropertyRelation& relation = set->relationCurves[t];
            if (!readShorts(&relation.pointCount, 1) || relation.pointCount < 0 ||
                relation.pointCount > relationPointLimit || !readReals(&relation.points[0][0], 2 * relation.pointCount))
                return false;
        }
    }
    if (isSlipType(set->elementType)) {
        int16_t number;
        if (!readShorts(&number, 1)) return false;
        *partner = number >= 0 && number < count ? table[number] : nullptr;
    }
    if (oldLayout) return true;
    if (family == analysisSeepage &&
        (!readSoilFunction(&set->conductivityFunction) || !readSoilFunction(&set->waterContentFunction)))
        return false;
    if (set->materialModel == 30) {
        for (int32_t v = 0; v < set->itemCount; v++) {
            double value;
            if (!readValueName(&set->namedValueNames[v]) || !readReals(&value, 1)) return false;
        }
    }
    if (set->sectionMode == 1) {
        for (int k = 0; k < 3; k++)
            if (!readSetName(set->sectionNames[k], sectionNameLength)) return false;
    } else if (set->sectionMode == 2 && freeformSectionsKept() && !readFreeformSection(set)) {
        return false;
    }
    if (head[14] != 0 && !skipOldPointPair()) return false;
    if (head[15] != 0) {
        int16_t option;
        if (head[15] < 0 || !fitsInModelData(head[15], 42) || !readShorts(&option, 1)) return false;
        set->sectionPartsSwitch = (uint8_t)option;
        ReinforcementBar* parts = allocateArray<ReinforcementBar>(head[15]);
        set->sectionParts = parts;
        set->sectionPartCount = head[15];
        for (int32_t e = 0; e < head[15]; e++)
            if (!readShorts(&parts[e].shape, 1) || !readReals(parts[e].size, 5)) return false;
    }
    if ((set->materialModel == 25 || set->materialModel == 26) && !readReals(set->taperingFactors, 4)) return false;
    if (head[18]) {
        for (int c = 0; c < itemFunctionLinkCount; c++) {
            ItemFunctionLink& link = set->itemFunctionLinks[c];
            if (!readShorts(link.words, 5)) return false;
            if (link.words[0] && (link.words[2] < 0 || link.words[2] > 2 || !readReals(link.values, link.words[2])))
                return false;
        }
    }
    return true;
}

}  // namespace

namespace {

bool carriesMaterialAxes(const PropertySet* set) {
    for (double value : set->materialLocalAxes)
        if (value != 0.0) return true;
    return false;
}

// Visits every set with axes of both tables, with its table number and position.
template <typename Visit>
void forEachSetWithMaterialAxes(Visit visit) {
    PropertySet* const* tables[2] = {attributeSetTables.propertySetTable, attributeSetTables.secondFieldPropertySetTable};
    const int32_t counts[2] = {attributeSetTables.propertySetCount, attributeSetTables.secondFieldPropertySetCount};
    for (int32_t t = 0; t < 2; t++)
        for (int32_t i = 0; tables[t] && i < counts[t]; i++)
            if (carriesMaterialAxes(tables[t][i])) visit(t, i, tables[t][i]);
}

}  // namespace

bool anyPropertySetHasMaterialAxes() {
    bool any = false;
    forEachSetWithMaterialAxes([&](int32_t, int32_t, const PropertySet*) { any = true; });
    return any;
}

bool writeMaterialAxisSection() {
    int32_t count = 0;
    forEachSetWithMaterialAxes([&](int32_t, int32_t, const PropertySet*) { count++; });
    bool sound = writeLong(count);
    forEachSetWithMaterialAxes([&](int32_t table, int32_t position, const PropertySet* set) {
        sound = sound && writeLong(table) && writeLong(position) && writeDoubles(set->materialLocalAxes, 6);
    });
    return sound;
}

bool readMaterialAxisSection() {
    int32_t count;
    if (!readLongs(&count, 1) || count < 0 || !fitsInModelData(count, 8 + 48)) return false;
    for (int32_t r = 0; r < count; r++) {
        int32_t words[2];
        double axes[6];
        if (!readLongs(words, 2) || !readReals(axes, 6)) return false;
        PropertySet** table = words[0] == 0 ? attributeSetTables.propertySetTable
                            : words[0] == 1 ? attributeSetTables.secondFieldPropertySetTable
                                            : nullptr;
        int32_t setCount = words[0] == 0 ? attributeSetTables.propertySetCount : attributeSetTables.secondFieldPropertySetCount;
        if (!table || words[1] < 0 || words[1] >= setCount) return false;
        std::memcpy(table[words[1]]->materialLocalAxes, axes, sizeof axes);
    }
    return true;
}

namespace {

template <typename Visit>
void forEachHertzSpringSet(Visit visit) {
    PropertySet* const* tables[2] = {attributeSetTables.propertySetTable, attributeSetTables.secondFieldPropertySetTable};
    const int32_t counts[2] = {attributeSetTables.propertySetCount, attributeSetTables.secondFieldPropertySetCount};
    for (int32_t t = 0; t < 2; t++)
        for (int32_t i = 0; tables[t] && i < counts[t]; i++)
            if (tables[t][i] && tables[t][i]->elementType == elementHertzSpring) visit(t, i, tables[t][i]);
}

}  // namespace

bool anyHertzSpringPropertySet() {
    bool any = false;
    forEachHertzSpringSet([&](int32_t, int32_t, const PropertySet*) { any = true; });
    return any;
}

bool writeHertzSpringDirectionSection() {
    int32_t count = 0;
    forEachHertzSpringSet([&](int32_t, int32_t, const PropertySet*) { count++; });
    bool sound = writeLong(count);
    forEachHertzSpringSet([&](int32_t table, int32_t position, const PropertySet* set) {
        sound = sound && writeLong(table) && writeLong(position) && writeShort((int16_t)set->directionCode);
    });
    return sound;
}

bool readHertzSpringDirectionSection() {
    int32_t count;
    if (!readLongs(&count, 1) || count < 0 || !fitsInModelData(count, 10)) return false;
    for (int32_t r = 0; r < count; r++) {
        int32_t words[2];
        int16_t direction;
        if (!readLongs(words, 2) || !readShorts(&direction, 1)) return false;
        PropertySet** table = words[0] == 0 ? attributeSetTables.propertySetTable
                            : words[0] == 1 ? attributeSetTables.secondFieldPropertySetTable
                                            : nullptr;
        int32_t setCount = words[0] == 0 ? attributeSetTables.propertySetCount : attributeSetTables.secondFieldPropertySetCount;
        if (!table || words[1] < 0 || words[1] >= setCount || table[words[1]]->elementType != elementHertzSpring ||
            direction < (int16_t)springAlongNormal || direction > (int16_t)springAlongZ)
            return false;
        table[words[1]]->directionCode = (uint16_t)direction;
    }
    return true;
}

bool writePropertySetTable(PropertySet* const* table, int32_t count, int16_t family) {
    bool sound = true;
    for (int32_t i = 0; i < count && sound; i++) {
        PropertySet* set = table[i];
        int16_t head[30];
        composeHead(set, head);
        // The file keeps each parameter set as its value list of 30 reals.
        double wet[storedValueListLength] = {}, dry[storedValueListLength] = {};
        extractPropertyValues(set, wet, 0);
        if (head[8]) extractPropertyValues(set, dry, 1);
        sound = writeSetName(set->name, sizeof set->name) && writeShorts(head, 30) &&
                writeDoubles(wet, storedValueListLength) && (!head[8] || writeDoubles(dry, storedValueListLength)) &&
                writeConditionalBlocks(set, head, family, wet, table, count);
    }
    return sound;
}

// Head words that came later were unused before: words 11 to 14 came with version 120,
// word 18 with 126 and words 15 to 17 with 127.
static void clearWordsBeforeTheirVersion(int16_t head[30]) {
    const int16_t version = modelFileState.modelFileVersion;
    if (version >= 127) return;
    if (version < 120) head[11] = head[12] = head[13] = head[14] = 0;
    if (version < 126) head[18] = 0;
    head[15] = head[16] = head[17] = 0;
}

// A set that does not suit the analysis of its table stays as read (the check may give a
// member set its twin of the model's dimension) and is written to the log.
static void reportIncompatibleSet(PropertySet* set, int32_t position, int16_t family, int16_t kind, bool* shown) {
    const int16_t typeRead = set->elementType;
    if (isPropertySetCompatible(set, family, kind)) return;
    if (!*shown) showNotice("Incompatible property data exist. Refer to the LogFile.txt");
    *shown = true;
    char name[64] = "";
    elementTypeName(typeRead, name);
    reportLog("Property set %d (%s) is incompatible.\n", position + 1, name);
    if (set->elementType != typeRead) {
        name[0] = 0;
        elementTypeName(set->elementType, name);
        reportLog("---> %s\n", name);
    }
    reportLog("\n");
}

// The head words and values of a set before version 35, in the places of the current
// layout: the value count and type, from 29 the material code (else 1), from 33 the flag
// and the section number (else 1 and none), then only as many values as the count.
static bool readOldPropertySetWords(int16_t head[30], double* values) {
    const int16_t version = modelFileState.modelFileVersion;
    int16_t words[5] = {0, 0, 1, 1, -1};
    if (!readShorts(words, version >= 33 ? 5 : version >= 29 ? 3 : 2)) return false;
    std::memset(head, 0, 30 * sizeof(int16_t));
    std::memcpy(head, words, sizeof words);
    // The sets of these files had no orthotropy: they are isotropic, which the isotropy
    // word of the files up to 221 says with 1 for all but the line types.
    head[10] = isOldLineType(words[1]) ? 0 : 1;
    std::memset(values, 0, storedValueListLength * sizeof(double));
    return words[0] >= 0 && words[0] <= storedValueListLength && readReals(values, words[0]);
}

bool readPropertySetTable(PropertySet** table, int32_t count, int16_t family, int16_t kind, bool report) {
    const int16_t version = modelFileState.modelFileVersion;
    const bool oldLayout = version < firstCurrentPropertyLayoutVersion;
    if (!fitsInModelData(count, oldLayout ? 4 : leastSetNameBytes() + 60 + 240)) return false;
    // Each value list is taken in the layout of the version that wrote it: the old layouts
    // before 50, and the later lists that gained an item since.
    const int16_t dataVersion = version;
    bool incompatibleShown = false;
    for (int32_t i = 0; i < count; i++) {
        PropertySet* set = table[i];
        int16_t head[30];
        double wet[storedValueListLength], dry[storedValueListLength];
        if (!readAttributeSetName(set->name, sizeof set->name) ||
            !(oldLayout ? readOldPropertySetWords(head, wet)
                        : readShorts(head, 30) && readReals(wet, storedValueListLength)))
            return false;
        clearWordsBeforeTheirVersion(head);
        if (head[0] < 0 || head[0] > storedValueListLength) return false;
        if (head[8] && !readReals(dry, storedValueListLength)) return false;
        set->itemCount = head[0];
        set->elementType = head[1];
        // A type was put in at 13 after version 55.
        if (version <= 55 && set->elementType >= 13) set->elementType++;
        set->materialModel = materialCodeFromFile(head[2]);
        // Seepage sets had one material before version 53.
        if (version < 53 && family == analysisSeepage) set->materialModel = 8;
        set->optionFlagA = head[3] ? 1 : 0;
        set->sectionShape = head[4];
        takeStoredColour(set, head, i);
        set->dryValuesPresent = head[8] ? 1 : 0;
        set->drainageFlag = (uint8_t)head[9];
        set->choiceFlag = head[10] ? 0 : 1;
        // Up to version 221 the word said isotropic rather than orthotropic for all but line types.
        if (modelFileState.modelFileVersion <= 221 && !isOldLineType(set->elementType))
            set->choiceFlag = head[10] ? 1 : 0;
        set->relationKind = head[11];
        set->relationCount = head[11] ? head[12] : 0;
        set->sectionMode = head[13] < 0 ? 0 : head[13];
        set->sectionForceUnit = head[16];
        set->sectionLengthUnit = head[17];
        set->linksInUse = head[18] ? 1 : 0;
        // Solid geotechnical models read plane strain sets as solids.
        if (isGeotechnicalVariant() && analysisSettings.analysisDimension == 3 && set->elementType == elementPlaneStrain)
            set->elementType = elementSolid;
        if (isInterfaceType(set->elementType) && set->materialModel == 5) set->materialModel = 2;
        widenOldPlaneMemberValues(set, wet, head[8] ? dry : nullptr);
        // The values are taken once the options that decide their layout are in.
        storePropertyValues(set, wet, 0, dataVersion);
        if (head[8]) storePropertyValues(set, dry, 1, dataVersion);
        PropertySet* partner = nullptr;
        if (!readConditionalBlocks(set, head, family, table, count, &partner)) return false;
        if (partner) set->annexedSet = partner, partner->annexedSet = set;
        const int16_t storedType = set->elementType;
        if (report) reportIncompatibleSet(set, i, family, kind, &incompatibleShown);
        // Old codes may have no value layout of their own: the list is taken again under
        // the codes the set now has.
        const int16_t storedMaterial = set->materialModel;
        convertOldPropertyCodes(set);
        // A geotechnical set keeps its values by its type's list: a new type takes them again.
        if (set->materialModel != storedMaterial || (isGeotechnicalVariant() && set->elementType != storedType)) {
            storePropertyValues(set, wet, 0, dataVersion);
            if (head[8]) storePropertyValues(set, dry, 1, dataVersion);
        }
        // Last, once the check and the old codes may have changed the type and the model.
        if (version < firstUpgradedPropertySetVersion) upgradeOldPropertySet(set);
    }
    return true;
}

// What embedded sets of a material other than linear became.
constexpr MaterialModelCode convertedEmbeddedMaterial = 2;

void convertOldPropertyCodes(PropertySet* set) {
    if (modelFileState.modelFileVersion > 214 || set->materialModel == materialLinearElastic) return;
    switch (set->elementType) {
    case elementTruss2d:
    case elementTruss3d:
        if (set->materialModel != materialCompressionOnly && set->materialModel != materialTensionOnly)
            set->materialModel = materialNonlinearElastic;
        break;
    case elementFrame2d:
        set->materialModel = materialNonlinearElastic;
        break;
    case elementFrame3d:
        set->materialModel = materialNonlinearElastic;
        break;
    case elementEmbeddedBar:
    case elementEmbeddedFrame:
        set->materialModel = convertedEmbeddedMaterial;
        break;
    default: break;
    }
}

// ---- Property layers -----------------------------------------------------------------

namespace {

bool layersBoundSurfaces() { return analysisSettings.modelClass == modelVolume; }

int16_t firstTablePosition(const PropertySet* set) {
    for (int32_t i = 0; set && i < attributeSetTables.propertySetCount; i++)
        if (attributeSetTables.propertySetTable[i] == set) return (int16_t)i;
    return -1;
}

// A name of any length: the field keeps its first 63 bytes, the rest is passed over.
bool readLayerName(char* field) {
    int32_t length;
    if (!readLongs(&length, 1) || length < 1 || !fitsInModelData(length, 1)) return false;
    std::memset(field, 0, propertyLayerNameLength);
    int32_t kept = length < propertyLayerNameLength ? length : propertyLayerNameLength;
    if (!readRawBytes(field, kept)) return false;
    field[propertyLayerNameLength - 1] = 0;
    char rest[256];
    for (int32_t left = length - kept; left > 0;) {
        int32_t piece = left < (int32_t)sizeof rest ? left : (int32_t)sizeof rest;
        if (!readRawBytes(rest, piece)) return false;
        left -= piece;
    }
    return true;
}

}  // namespace

bool writePropertyLayerSection() {
    bool surfaces = layersBoundSurfaces();
    bool sound = true;
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount && sound; k++) {
        const PropertyLayer* layer = attributeSetTables.propertyLayerTable[k];
        int16_t words[30] = {};
        words[0] = layer->boundaryCount;
        words[1] = layer->side ? 1 : 0;
        words[2] = firstTablePosition(layer->propertySet);
        // A coupled model's layer may name a set of the other analysis's table: word 3 says so.
        for (int32_t i = 0; words[2] < 0 && layer->propertySet && i < attributeSetTables.secondFieldPropertySetCount; i++)
            if (attributeSetTables.secondFieldPropertySetTable[i] == layer->propertySet) {
                words[2] = (int16_t)i;
                words[3] = 1;
            }
        // The writer's numbering gave curves their chain positions and surface meshes
        // their file indices.
        int32_t indices[maxLayerBoundaries];
        for (int16_t b = 0; b < layer->boundaryCount; b++)
            indices[b] = surfaces ? (layer->boundarySurfaces[b] ? layer->boundarySurfaces[b]->index : -1)
                                  : (layer->boundaryCurves[b] ? layer->boundaryCurves[b]->index : -1);
        sound = writeSetName(layer->name, propertyLayerNameLength) && writeShorts(words, 30) &&
                writeLongs(indices, layer->boundaryCount);
    }
    return sound;
}

bool createPropertyLayerRecords(int32_t count) {
    if (count > INT16_MAX - 1 || !fitsInModelData(count, 5 + 60)) return false;
    for (int32_t k = 0; k < count; k++) appendPropertyLayer();
    return true;
}

bool readPropertyLayerSection() {
    bool surfaces = layersBoundSurfaces();
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; k++) {
        PropertyLayer* layer = attributeSetTables.propertyLayerTable[k];
        int16_t words[30];
        if (!readLayerName(layer->name) || !readShorts(words, 30)) return false;
        if (words[0] < 0 || !fitsInModelData(words[0], 4)) return false;
        layer->side = words[1] != 0 ? 1 : 0;
        int16_t set = words[2];
        bool second = words[3] == 1;
        int32_t setCount = second ? attributeSetTables.secondFieldPropertySetCount : attributeSetTables.propertySetCount;
        PropertySet* const* sets = second ? attributeSetTables.secondFieldPropertySetTable : attributeSetTables.propertySetTable;
        layer->propertySet = set >= 0 && set < setCount ? sets[set] : nullptr;
        // The first ten stored positions count; one outside its table names nothing.
        layer->boundaryCount = 0;
        for (int16_t b = 0; b < words[0]; b++) {
            int32_t index;
            if (!readLongs(&index, 1)) return false;
            if (b >= maxLayerBoundaries) continue;
            if (surfaces && index >= 0 && index < modelTables.surfaceMeshCount)
                layer->boundarySurfaces[layer->boundaryCount++] = modelTables.surfaceMeshTable[index];
            else if (!surfaces && index >= 0 && index < modelTables.curveCount)
                layer->boundaryCurves[layer->boundaryCount++] = modelTables.curveTable[index];
        }
    }
    ensureLayerTableRoom();
    return true;
}

void applyReadPropertyLayers() { markLayerRegions(); }
