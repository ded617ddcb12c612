// The greenhouse model file: little-endian, unpadded; a 40-byte head, a directory of 100
// offsets and the body. The reader decodes the whole image into a staged house, every
// count checked against its room and the bytes left, and installs it only at the end.
// LEAST: the general sections the file shares with the model file (greenhouse load sets,
// dynamic settings, views, custom views, lights, analysis options) are not carried: the
// load sets are rebuilt from the definition, and a file that holds any of them is refused
// where they stand in the way of the greenhouse's own items.
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/member_colours.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/region_table.h"
#include "greenhouse/sunshine_panel.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/render_switches.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include "platform/reporting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>

namespace {

const char* const notGreenhouseFile = "This data file is not a Arbolet file.";
const char* const unreadableVersion = "Unreadable data version file.";
const char* const newerVersion = "This data was created by a higher version, and not supported by this version.";
const char* const damagedHead = "The data header is damaged.   This file cannot be recovered.";
const char* const damagedBody = "The data of this file is damaged or cut short. The file was not read.";
const char* const unreadableSections =
    "This file holds greenhouse load sets or dynamic settings that this version cannot read. The file was not read.";
const char* const savingFailed = "File error in saving the data!";

constexpr int16_t directorySlotView = 18, directorySlotDynamic = 22, directorySlotLight = 32, directorySlotEnd = 99;
constexpr int16_t headWordCount = 10;
constexpr int16_t modelTitleBytes = 255;
// Record sizes of the property-set records: int16 values, then doubles of a 3-D frame, of
// any other set, of a 3-D truss and of a 3-D solid.
constexpr int16_t setRecordSizes[5] = {6, 13, 18, 3, 4};
constexpr int16_t oldSectionRecordCount = 16;
// Files of version 13 and 14 store the three last sections in another order.
constexpr int16_t oldLastSections[3] = {14, 18, 17};
// Table positions of the member-kind sets in files of version 13 and 14, in today's kind
// order; -1 not stored.
constexpr int16_t oldKindPositions[memberKindSetCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, -1,
                                                          13, -1, -1, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
// The colour slot of each colour position of the short block, from position 22 on.
// Files of version 13 and 14 hold 24 member-kind sets.
constexpr int16_t oldMemberKindSetCount = 24;
constexpr int16_t colourSlotsAt22[11] = {0, 1, 2, 4, 5, 6, 7, 11, 8, 13, 12};
constexpr int16_t colourSlotsAt34[3] = {3, 9, 10};

// Little-endian writer into a growing image.
struct ImageWriter {
    std::vector<uint8_t> bytes;
    void raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void u16(int32_t v) {
        const uint16_t u = (uint16_t)v;
        const uint8_t b[2] = {(uint8_t)u, (uint8_t)(u >> 8)};
        raw(b, 2);
    }
    void u32(int32_t v) {
        const uint32_t u = (uint32_t)v;
        const uint8_t b[4] = {(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24)};
        raw(b, 4);
    }
    void u64(int64_t v) {
        u32((int32_t)(uint32_t)(uint64_t)v);
        u32((int32_t)(uint32_t)((uint64_t)v >> 32));
    }
    void f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        u64((int64_t)u);
    }
    void f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        u32((int32_t)u);
    }
    void put32At(size_t at, int32_t v) {
        const uint32_t u = (uint32_t)v;
        for (int k = 0; k < 4; ++k) bytes[at + (size_t)k] = (uint8_t)(u >> (8 * k));
    }
};

// Little-endian reader; any read past the end marks it failed and gives zeros.
struct ImageReader {
    const uint8_t* bytes;
    size_t length, position;
    bool failed;
    bool take(size_t n) {
        if (failed || n > length - position) return failed = true, false;
        return true;
    }
    int16_t s16() {
        if (!take(2)) return 0;
        const uint8_t* b = bytes + position;
        position += 2;
        return (int16_t)(uint16_t)(b[0] | b[1] << 8);
    }
    int32_t s32() {
        if (!take(4)) return 0;
        const uint8_t* b = bytes + position;
        position += 4;
        return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
    }
    int64_t s64() {
        const uint32_t low = (uint32_t)s32(), high = (uint32_t)s32();
        return (int64_t)((uint64_t)high << 32 | low);
    }
    double f64() {
        const uint64_t u = (uint64_t)s64();
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    void raw(void* to, size_t n) {
        if (!take(n)) return;
        std::memcpy(to, bytes + position, n);
        position += n;
    }
    // Room for n values of the given size is left in the image.
    bool holds(int64_t n, size_t size) {
        if (failed || n < 0 || (uint64_t)n > (length - position) / size) return failed = true, false;
        return true;
    }
};

// A property-set record as the file holds it.
struct StoredSet {
    std::string name;
    int16_t shorts[6];
    std::vector<double> values;
    int16_t sectionShape;
    double sectionValues[2];
    bool hasSection;
};

// Everything a read replaces, staged so that a refusal changes nothing.
struct StagedHouse {
    GreenhouseHouseSetup setup;
    GreenhouseDefinition definition;
    int16_t groundSupport, groundDisplay;
    uint8_t groundPlane;
    uint8_t loadSwitches[4];
    double wind, snow, direction, latitude, longitude, gusts[3];
    int16_t region, subzone;
    int16_t middleNodes[3];
    // The sun of the sunshine study: the latitude it was seen from, period, time step,
    // minute and whether the latitude follows the region.
    double sunLatitude;
    int16_t sunPeriod, sunTimeStep, sunMinute;
    bool latitudeFollowsRegion;
    bool sunRead;   // the file held them
    std::vector<StoredSet> sets;
};

constexpr int16_t frameValueCount = 13;

// The values a set's record holds, in file order, by its element type.
std::vector<double> storedValuesOf(const PropertySet* set) {
    const PropertyParameters& p = set->parameters;
    if (set->elementType == elementFrame3d)
        return {p.modulusX[0],  p.modulusY[0],        p.modulusZ[0],         p.poissonXY[0],      p.unitWeight[0],
                p.inertiaY[0],  p.inertiaZ[0],        p.torsionalConstant[0], p.plasticModulus[0], p.plasticModulusY[0],
                p.sectionArea[0], p.tensileStrength[0], p.compressiveStrength[0]};
    if (set->elementType == elementTruss3d) return {p.modulusX[0], p.sectionArea[0], p.tensileStrength[0]};
    if (set->elementType == elementSolid) return {p.modulusX[0], p.poissonXY[0], p.frictionAngle[0], p.yieldStress[0]};
    return std::vector<double>(p.springValues, p.springValues + setRecordSizes[2]);
}

void giveStoredValues(PropertySet* set, const std::vector<double>& v) {
    PropertyParameters& p = set->parameters;
    if (set->elementType == elementFrame3d) {
        double* const to[frameValueCount] = {p.modulusX,    p.modulusY,        p.modulusZ,          p.poissonXY,
                                             p.unitWeight,  p.inertiaY,        p.inertiaZ,          p.torsionalConstant,
                                             p.plasticModulus, p.plasticModulusY, p.sectionArea,    p.tensileStrength,
                                             p.compressiveStrength};
        for (size_t k = 0; k < v.size(); ++k) to[k][0] = v[k];
    } else if (set->elementType == elementTruss3d) {
        double* const to[3] = {p.modulusX, p.sectionArea, p.tensileStrength};
        for (size_t k = 0; k < v.size(); ++k) to[k][0] = v[k];
    } else if (set->elementType == elementSolid) {
        double* const to[4] = {p.modulusX, p.poissonXY, p.frictionAngle, p.yieldStress};
        for (size_t k = 0; k < v.size(); ++k) to[k][0] = v[k];
    } else {
        for (size_t k = 0; k < v.size(); ++k) p.springValues[k] = v[k];
    }
}

int16_t recordSizeOf(int16_t elementType, const int16_t sizes[5]) {
    return elementType == elementFrame3d   ? sizes[1]
           : elementType == elementTruss3d ? sizes[3]
           : elementType == elementSolid   ? sizes[4]
                                           : sizes[2];
}

bool isStoredSetType(int16_t t) {
    return t == elementFrame3d || t == elementTruss3d || t == elementSolid || t == elementBeamInterface;
}

// The short block in file order, read from or into the staged values.
template <typename Visit>
void visitShortBlock(GreenhouseHouseSetup& s, GreenhouseDefinition& d, int16_t& groundSupport, int16_t& groundDisplay,
                     uint8_t& groundPlane, uint8_t& gust, Visit visit) {
    visit(0, s.spanCount), visit(1, s.lengthUnit), visit(2, s.sectionUnit), visit(3, d.rafterCount);
    visit(4, d.sidePurlinsPerSide), visit(5, d.archPurlinsPerSide), visit(6, d.lengthFixed);
    visit(7, d.spareSettingFlag1), visit(8, d.spareSettingFlag2), visit(9, d.sideBracerOn), visit(10, d.bracerCrossBar);
    visit(11, d.entranceKind), visit(12, d.additionalColumnCount), visit(13, d.bracerInterval);
    visit(14, d.additionalColumnInterval), visit(15, d.greenhouseLoadSetCount), visit(16, d.trussPanelCount);
    visit(17, d.subsidiaryRafterCount), visit(18, s.isDoubleRoof), visit(19, d.isHorizontalButtress);
    visit(20, d.isAutomaticShieldWidth), visit(21, d.buttressCount);
    for (int16_t k = 0; k < 11; ++k) visit((int16_t)(22 + k), d.memberColorCodes[colourSlotsAt22[k]]);
    visit(33, d.vinylTransparencyIndex);
    for (int16_t k = 0; k < 3; ++k) visit((int16_t)(34 + k), d.memberColorCodes[colourSlotsAt34[k]]);
    visit(37, groundSupport), visit(38, d.concretePedestalOn), visit(39, d.pedestalCircular);
    visit(40, d.undergroundRafterOn), visit(41, d.undergroundPurlinOn), visit(42, groundPlane), visit(43, groundDisplay);
    visit(44, d.groundModelDepthFactor), visit(45, d.undergroundPurlinPosition), visit(46, d.pedestalTopPosition);
    visit(47, d.secondUnitSetsPresent), visit(48, d.retainGateColumns), visit(49, d.crossBeamOn), visit(50, d.sideBeamOn);
    visit(51, d.diagonalDirectionW), visit(52, gust), visit(53, s.multiSpanHouseType), visit(54, s.houseVariant);
    visit(55, d.fypFactorByDisplacement);
}

template <typename Visit>
void visitDoubleBlock(GreenhouseDefinition& d, double gusts[3], Visit visit) {
    double* const fields[greenhouseDoubleBlockCapacity] = {
        &d.baseWidth,          &d.crestWidth,         &d.sideHeight,         &d.crestHeight,       &d.rafterInterval,
        &d.roofArcRadius,      &d.houseLength,        &d.additionalColumnL1, &d.additionalColumnL2, &d.bracerMedianHeight,
        &d.bracerLength,       &d.entranceWidth[0],   &d.entranceHeight[0],  &d.entranceWidth[1],  &d.entranceHeight[1],
        &d.trussTopSpace,      &d.trussHeight,        &d.houseOrientation,   &d.groundElasticModulus, &d.groundPoissonRatio,
        &d.groundCohesion,     &d.groundFrictionAngle, &d.groundSpringValue, &d.pullOutResistance, &d.reservedValue1,
        &d.reservedValue2,     &d.windShieldWidth,    &d.pedestalDiameter,   &gusts[0],            &gusts[1],
        &gusts[2],             &d.clampCFactor,       &d.clampFypFactor};
    for (int16_t k = 0; k < greenhouseDoubleBlockCapacity; ++k) visit(k, *fields[k]);
}

// The arrays of the load-factor block in file order, each with its group.
template <typename Visit>
void visitLoadFactorArrays(GreenhouseLoadFactors& f, Visit visit) {
    double first[3] = {f.windPressureConversionFactor, f.snowUnitWeight, f.standardRoofSlope};
    visit(0, first);
    f.windPressureConversionFactor = first[0], f.snowUnitWeight = first[1], f.standardRoofSlope = first[2];
    visit(1, f.windFactorsFlatter), visit(1, f.windFactorsSteeper);
    visit(2, f.windForceCoefficientsHigh), visit(2, f.windForceCoefficientsLow);
    visit(3, f.snowReductionFactors);
    visit(4, f.snowShapeFactors);
}

StagedHouse currentHouse() {
    StagedHouse h;
    h.setup = houseSetup;
    h.definition = greenhouseDefinition;
    h.groundSupport = groundSupportKind, h.groundDisplay = greenhouseDefinition.groundModelDisplay, h.groundPlane = groundPlaneShown;
    h.loadSwitches[0] = deadWeightOn, h.loadSwitches[1] = windLoadOn, h.loadSwitches[2] = snowLoadOn;
    h.loadSwitches[3] = suddenGustOn;
    h.wind = windSpeed, h.snow = snowDepth, h.direction = windDirection;
    h.latitude = siteLatitude, h.longitude = siteLongitude;
    for (int k = 0; k < 3; ++k) h.gusts[k] = gustTimes[k];
    h.region = regionIndex, h.subzone = subzoneIndex;
    h.middleNodes[0] = middleNodesOnSide, h.middleNodes[1] = middleNodesOnRoof, h.middleNodes[2] = middleNodesOnPurlin;
    h.sunLatitude = siteLatitude;
    h.sunPeriod = sunPeriod, h.sunTimeStep = sunTimeStep, h.sunMinute = sunMinute;
    h.latitudeFollowsRegion = latitudeFromRegion;
    h.sunRead = false;
    // The house's turn on the site is the one the sun is turned by.
    h.definition.houseOrientation = modelDirection;
    return h;
}

void writeSection(ImageWriter& w, const SectionSpec& s) {
    w.u16(s.shape);
    for (int k = 0; k < 3; ++k) w.f64(s.dimensions[k]);
}

SectionSpec readSection(ImageReader& r, const SectionSpec& kept) {
    SectionSpec s = kept;
    s.shape = r.s16();
    for (int k = 0; k < 3; ++k) s.dimensions[k] = r.f64();
    return s;
}

void writePropertySets(ImageWriter& w) {
    const AttributeSetTables& t = attributeSetTables;
    w.u16(t.propertySetCount);
    for (int16_t size : setRecordSizes) w.u16(size);
    for (int16_t i = 0; i < t.propertySetCount; ++i) {
        const PropertySet* set = t.propertySetTable[i];
        const size_t length = strnlen(set->name, sizeof set->name);
        w.u32((int32_t)length + 1);
        w.raw(set->name, length);
        w.u16(0);
        w.bytes.pop_back();
        const int16_t shorts[6] = {set->itemCount, set->elementType, set->materialModel, set->sectionForceUnit,
                                   set->sectionLengthUnit, set->choiceFlag};
        for (int16_t v : shorts) w.u16(v);
        for (double v : storedValuesOf(set)) w.f64(v);
    }
}

}  // namespace

int16_t greenhouseSectionSetStart() {
    return (int16_t)(greenhouseDefinition.secondUnitSetsPresent ? memberKindSetCount + 29 : memberKindSetCount);
}

std::vector<uint8_t> encodeGreenhouseModel() {
    StagedHouse h = currentHouse();
    GreenhouseDefinition& d = h.definition;
    ImageWriter w;
    for (int16_t k = 0; k < headWordCount + greenhouseDirectorySlots; ++k) w.u32(0);
    // 1. Model header values; the times are 32-bit seconds, widened with their sign.
    d.modelSavedTime = (int32_t)std::time(nullptr);
    greenhouseDefinition.modelSavedTime = d.modelSavedTime;
    w.u64((int32_t)d.modelCreatedTime);
    w.u64((int32_t)d.modelSavedTime);
    char title[modelTitleBytes] = {};
    std::memcpy(title, d.modelTitle, strnlen(d.modelTitle, modelTitleBytes - 1));
    w.raw(title, modelTitleBytes);
    // 2. Short block.
    d.greenhouseLoadSetCount = 0;
    int16_t shorts[greenhouseShortBlockCount] = {};
    visitShortBlock(h.setup, d, h.groundSupport, h.groundDisplay, h.groundPlane, h.loadSwitches[3],
                    [&](int16_t at, auto& field) { shorts[at] = (int16_t)field; });
    w.u16(greenhouseShortBlockCount);
    for (int16_t v : shorts) w.u16(v);
    // 3. Panel counts per span.
    const int16_t spans = h.setup.spanCount;
    for (int16_t i = 0; i < spans; ++i) w.u16(d.spanTrussPanelCounts[i]);
    // 4. Double block.
    w.u16(greenhouseDoubleBlockCapacity);
    visitDoubleBlock(d, h.gusts, [&](int16_t, double& v) { w.f64(v); });
    // 5 to 7.
    for (int16_t i = 0; i < d.buttressCount; ++i) w.f64(d.buttressHeights[i]);
    for (int16_t i = 0; i <= spans; ++i) w.f64(d.columnPositions[i + 1]);
    d.rafterIntervals.resize((size_t)d.rafterCount, d.rafterInterval);
    for (double v : d.rafterIntervals) w.f64(v);
    // 8 to 10: property sets, the member-kind sections, the user section sets.
    writePropertySets(w);
    for (int16_t k = 0; k < memberSectionCount; ++k) writeSection(w, storedMemberSection(d, k));
    for (int16_t i = greenhouseSectionSetStart(); i < attributeSetTables.propertySetCount; ++i) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        w.u16(set->sectionShape);
        w.f64(set->sectionValues[0]), w.f64(set->sectionValues[0]), w.f64(set->sectionValues[1]);
    }
    // 11. Generated-member data: each curve's first element's set, the clamp entries kept.
    const int32_t curves = modelTables.curveCount;
    int32_t clamps = (int32_t)d.clampSetNumbers.size();
    if (clamps > curves || d.clampDirections.size() != d.clampSetNumbers.size()) clamps = 0;
    w.u32(curves), w.u32(clamps);
    for (int32_t i = 0; i < curves; ++i) {
        const Curve* c = modelTables.curveTable[i];
        const PropertySet* set = c->lineElementCount > 0 ? c->lineElements[0]->propertySet : nullptr;
        w.u16(set ? indexOfPropertySet(set) : -1);
    }
    for (int32_t i = 0; i < clamps; ++i) w.u16(d.clampSetNumbers[(size_t)i]);
    for (int32_t i = 0; i < clamps; ++i) w.u16(d.clampDirections[(size_t)i]);
    for (int32_t i = 0; i < curves; ++i)
        for (int k = 0; k < 3; ++k) {
            const size_t at = (size_t)i * 3 + (size_t)k;
            w.f64(at < d.curveDirectionVectors.size() ? d.curveDirectionVectors[at] : 0.0);
        }
    // 12. Load condition.
    for (int k = 0; k < 3; ++k) w.u16(h.loadSwitches[k]);
    w.f64(h.wind), w.f64(h.snow), w.f64(h.direction), w.f64(h.latitude), w.f64(h.longitude);
    w.u16(h.region), w.u16(h.subzone);
    // 13. Load factors.
    for (int16_t n : loadFactorGroupSizes) w.u16(n);
    visitLoadFactorArrays(d.loadFactors, [&](int16_t g, double* values) {
        for (int16_t k = 0; k < loadFactorGroupSizes[g]; ++k) w.f64(values[k]);
    });
    // 16, 17. Middle nodes, analysis parameters.
    for (int16_t v : h.middleNodes) w.u16(v);
    w.u16(d.undergroundRafterMiddleNodeCount), w.u16(d.undergroundPurlinMiddleNodeCount), w.u16(0);
    for (double v : d.analysisParameters) w.f64(v);
    // 21. View block: the lights' positions (the sun and its back light, then the back and
    // fill lights), which the sun sets again when opened; then the sun's settings.
    const float* lights[4] = {sunLightPosition, backLightPosition, backLightPosition, sunFillLightPosition};
    for (const float* light : lights)
        for (int k = 0; k < 4; ++k) w.f32(light[k]);
    w.f64(h.sunLatitude);
    w.u16(h.sunPeriod), w.u16(h.sunTimeStep), w.u16(h.sunMinute), w.u16(h.latitudeFollowsRegion ? 1 : 0);
    // The unit costs of the materials.
    double costs[unitCostBlockCount];
    writeUnitCosts(costs);
    for (double v : costs) w.f64(v);
    // The gaps the geometry tool set, one word a frame; only a house that has any writes
    // them, so that every other file keeps its length.
    // The purlins it moved follow them, the gaps' list (all unmarked if need be) first.
    if (hasEditedRafterGaps(d) || !d.editedPurlinPlaces.empty()) {
        d.editedRafterGaps.resize((size_t)d.rafterCount, 0);
        w.u16(d.rafterCount);
        for (uint8_t v : d.editedRafterGaps) w.u16(v);
    }
    if (!d.editedPurlinPlaces.empty()) {
        w.u16((int32_t)d.editedPurlinPlaces.size());
        for (const EditedPurlinPlace& e : d.editedPurlinPlaces) {
            w.u16(e.list), w.u16(e.index);
            for (double v : {e.even[0], e.even[1], e.placed[0], e.placed[1]}) w.f64(v);
        }
    }
    // 23. The end of the model data, and the head and directory.
    const int32_t end = (int32_t)w.bytes.size();
    const int32_t head[headWordCount] = {greenhouseFileMagic, greenhouseFileVersion, greenhouseModelDataVersion, end, 0, 0, 0};
    for (int16_t k = 0; k < headWordCount; ++k) w.put32At((size_t)k * 4, head[k]);
    w.put32At(40, 40);
    w.put32At(40 + 4 * directorySlotEnd, end);
    return w.bytes;
}

namespace {

// Reads the property-set records into the staged list; false for a damaged record.
bool readPropertySets(ImageReader& r, StagedHouse& h) {
    const int16_t count = r.s16();
    int16_t sizes[5];
    for (int16_t& s : sizes) s = r.s16();
    if (count < 0 || r.failed) return false;
    for (int k = 0; k < 5; ++k)
        if (sizes[k] < 0 || sizes[k] > setRecordSizes[k]) return false;
    for (int16_t i = 0; i < count; ++i) {
        StoredSet set{};
        const int32_t length = r.s32();
        if (length < 1 || length > greenhouseSetNameCapacity || !r.holds(length, 1)) return false;
        char name[greenhouseSetNameCapacity];
        r.raw(name, (size_t)length);
        name[length - 1] = 0;
        set.name = name;
        for (int16_t k = 0; k < sizes[0]; ++k) set.shorts[k] = r.s16();
        if (!isStoredSetType(set.shorts[1]) || set.shorts[2] < 0) return false;
        const int16_t n = recordSizeOf(set.shorts[1], sizes);
        if (!r.holds(n, 8)) return false;
        for (int16_t k = 0; k < n; ++k) set.values.push_back(r.f64());
        // An older record of the clamp sets: values 7 to 12 zero, 13 to 18 at 10.
        const bool otherSet = set.shorts[1] != elementFrame3d && set.shorts[1] != elementTruss3d &&
                              set.shorts[1] != elementSolid;
        if (otherSet && n < setRecordSizes[2]) {
            set.values.resize((size_t)setRecordSizes[2], 0.0);
            for (size_t k = 6; k < 12; ++k) set.values[k] = 0;
            for (size_t k = 12; k < 18; ++k) set.values[k] = 10.0;
        }
        h.sets.push_back(set);
    }
    return !r.failed;
}

// Decodes a version-checked body into the staged house; false for a damaged one.
bool readBody(ImageReader& r, int32_t version, StagedHouse& h) {
    GreenhouseDefinition& d = h.definition;
    d.modelCreatedTime = (int32_t)r.s64();
    d.modelSavedTime = (int32_t)r.s64();
    std::memset(d.modelTitle, 0, sizeof d.modelTitle);
    r.raw(d.modelTitle, modelTitleBytes);
    // Short block: values beyond the count read as 0.
    const int16_t n = r.s16();
    if (n < 0 || n > greenhouseShortBlockCapacity || !r.holds(n, 2)) return false;
    int16_t shorts[greenhouseShortBlockCapacity] = {};
    for (int16_t k = 0; k < n; ++k) shorts[k] = r.s16();
    if (version < 15) shorts[34] = shorts[35] = shorts[36] = 0;
    if (version < 18) shorts[55] = 0;
    visitShortBlock(h.setup, d, h.groundSupport, h.groundDisplay, h.groundPlane, h.loadSwitches[3],
                    [&](int16_t at, auto& field) { field = (std::remove_reference_t<decltype(field)>)shorts[at]; });
    const int16_t spans = h.setup.spanCount;
    if (spans < 1 || spans > greenhouseSpanCapacity) return false;
    if (d.buttressCount < 0 || d.buttressCount > buttressLevelCapacity || d.rafterCount < 0) return false;
    if (h.groundSupport < groundFixed || h.groundSupport > groundSolidModel) return false;
    // The frame builder makes as many members as these say.
    if (d.sidePurlinsPerSide < 0 || d.archPurlinsPerSide < 0) return false;
    if (d.greenhouseLoadSetCount != 0) return false;
    if (version >= 16) {
        for (int16_t i = 0; i < spans; ++i) d.spanTrussPanelCounts[i] = r.s16();
    } else {
        for (int16_t& c : d.spanTrussPanelCounts) c = d.trussPanelCount;
    }
    // Double block: fields beyond the count keep their values, the clamp factors 1.0.
    const int16_t m = r.s16();
    if (m < 0 || m > greenhouseDoubleBlockCapacity || !r.holds(m, 8)) return false;
    visitDoubleBlock(d, h.gusts, [&](int16_t k, double& v) {
        if (k < m) v = r.f64();
    });
    if (m <= 31) d.clampCFactor = d.clampFypFactor = 1.0;
    bool finite = true;
    visitDoubleBlock(d, h.gusts, [&](int16_t, double& v) { finite = finite && std::isfinite(v); });
    if (!finite) return false;
    d.inputBaseWidth = d.baseWidth, d.inputCrestWidth = d.crestWidth, d.inputSideHeight = d.sideHeight;
    d.inputCrestHeight = d.crestHeight, d.inputRafterInterval = d.rafterInterval, d.inputRoofArcRadius = d.roofArcRadius;
    d.columnPositions[0] = d.windShieldWidth;
    for (int16_t i = 0; i < d.buttressCount; ++i) d.buttressHeights[i] = r.f64();
    if (version >= 15)
        for (int16_t i = 0; i <= spans; ++i) d.columnPositions[i + 1] = r.f64();
    if (!r.holds(d.rafterCount, 8)) return false;
    d.rafterIntervals.assign((size_t)d.rafterCount, 0.0);
    for (double& v : d.rafterIntervals) v = r.f64();
    if (!readPropertySets(r, h)) return false;
    // Member-kind sections.
    if (version >= 15) {
        for (int16_t k = 0; k < memberSectionCount; ++k) storedMemberSection(d, k) = readSection(r, storedMemberSection(d, k));
    } else {
        for (int16_t k = 0; k < oldSectionRecordCount - 3; ++k)
            storedMemberSection(d, k) = readSection(r, storedMemberSection(d, k));
        for (int16_t k : oldLastSections) storedMemberSection(d, k) = readSection(r, storedMemberSection(d, k));
    }
    // The user's sets stand behind the member kinds the file's version had.
    const int16_t kindsStored = version >= 15 ? memberKindSetCount : oldMemberKindSetCount;
    const int16_t sectionStart = (int16_t)(d.secondUnitSetsPresent ? kindsStored + 29 : kindsStored);
    if (version >= 14)
        for (size_t i = (size_t)sectionStart; i < h.sets.size(); ++i) {
            StoredSet& set = h.sets[i];
            set.hasSection = true;
            set.sectionShape = r.s16();
            set.sectionValues[0] = r.f64();
            set.sectionValues[0] = r.f64();
            set.sectionValues[1] = r.f64();
        }
    // Generated-member data.
    const int32_t curves = r.s32(), clamps = r.s32();
    if (curves < 0 || clamps < 0 || clamps > curves || !r.holds(curves, 2 + 24)) return false;
    d.curveSetNumbers.assign((size_t)curves, 0);
    for (int16_t& v : d.curveSetNumbers) v = r.s16();
    if (!r.holds(clamps, 4)) return false;
    d.clampSetNumbers.assign((size_t)clamps, 0);
    d.clampDirections.assign((size_t)clamps, 0);
    for (int16_t& v : d.clampSetNumbers) v = r.s16();
    for (int16_t& v : d.clampDirections) v = r.s16();
    d.curveDirectionVectors.assign((size_t)curves * 3, 0.0);
    for (double& v : d.curveDirectionVectors) v = r.f64();
    // Load condition.
    for (int k = 0; k < 3; ++k) h.loadSwitches[k] = r.s16() != 0;
    h.wind = r.f64(), h.snow = r.f64(), h.direction = r.f64(), h.latitude = r.f64(), h.longitude = r.f64();
    h.region = r.s16(), h.subzone = r.s16();
    if (version >= 15) {
        int16_t counts[5];
        for (int16_t& c : counts) c = r.s16();
        for (int k = 0; k < 5; ++k)
            if (counts[k] < 0 || counts[k] > loadFactorGroupSizes[k]) return false;
        // Each array of a group takes its count of values; the rest stay as they were.
        visitLoadFactorArrays(d.loadFactors, [&](int16_t g, double* values) {
            for (int16_t k = 0; k < counts[g]; ++k) values[k] = r.f64();
        });
    }
    for (int16_t& v : h.middleNodes) v = r.s16();
    d.undergroundRafterMiddleNodeCount = r.s16();
    d.undergroundPurlinMiddleNodeCount = r.s16();
    r.s16();
    for (int16_t v : {h.middleNodes[0], h.middleNodes[1], h.middleNodes[2], d.undergroundRafterMiddleNodeCount,
                      d.undergroundPurlinMiddleNodeCount})
        if (v < 0 || v > greenhouseMiddleNodeLimit) return false;
    for (double& v : d.analysisParameters) v = r.f64();
    return !r.failed;
}

// The view block follows directly only when no view or light section stands before it.
void readViewBlock(ImageReader& r, StagedHouse& h) {
    ImageReader probe = r;
    if (!probe.take(64)) return;
    probe.position += 64;
    const double latitude = probe.f64();
    const int16_t period = probe.s16(), time = probe.s16(), minute = probe.s16(), follows = probe.s16();
    if (probe.failed) return;
    if (std::isfinite(latitude)) h.sunLatitude = std::clamp(latitude, -90.0, 90.0);
    h.sunPeriod = std::clamp<int16_t>(period, 0, 36);
    h.sunTimeStep = std::clamp<int16_t>(time, 0, 72);
    h.sunMinute = std::clamp<int16_t>(minute, 0, 1440);
    h.latitudeFollowsRegion = follows != 0;
    h.sunRead = true;
}

// The unit costs after the view block; a file without them gives the defaults.
void readUnitCostBlock(const ImageReader& r, double costs[unitCostBlockCount], bool* found) {
    ImageReader probe = r;
    *found = false;
    constexpr size_t viewBlockBytes = 64 + 8 + 4 * 2;
    if (!probe.take(viewBlockBytes)) return;
    probe.position += viewBlockBytes;
    if (!probe.holds(unitCostBlockCount, 8)) return;
    for (int16_t k = 0; k < unitCostBlockCount; ++k) costs[k] = probe.f64();
    *found = !probe.failed;
}

// The edited gaps after the unit costs. A file without them, or with a list that does not
// fit the house, has none: its frames stand at even intervals as they always did.
// The moved purlins after them: a list that does not fit (damaged, or cut short) is none.
void readEditedGaps(const ImageReader& r, int16_t rafterCount, GreenhouseDefinition& d) {
    d.editedRafterGaps.clear();
    d.editedPurlinPlaces.clear();
    ImageReader probe = r;
    constexpr size_t before = 64 + 8 + 4 * 2 + 8 * unitCostBlockCount;
    if (!probe.take(before)) return;
    probe.position += before;
    const int16_t count = probe.s16();
    if (probe.failed || count != rafterCount || !probe.holds(count, 2)) return;
    std::vector<uint8_t> marks((size_t)count, 0);
    for (uint8_t& m : marks) {
        const int16_t v = probe.s16();
        if (v != 0 && v != 1) return;
        m = (uint8_t)v;
    }
    d.editedRafterGaps = marks;
    if (probe.position == probe.length) return;
    const int16_t purlins = probe.s16();
    if (probe.failed || purlins < 0 || !probe.holds(purlins, 4 + 4 * 8)) return;
    std::vector<EditedPurlinPlace> places((size_t)purlins);
    for (EditedPurlinPlace& e : places) {
        e.list = probe.s16(), e.index = probe.s16();
        for (double* v : {&e.even[0], &e.even[1], &e.placed[0], &e.placed[1]}) *v = probe.f64();
        if (e.list < 0 || e.index < 0) return;
        for (double v : {e.even[0], e.even[1], e.placed[0], e.placed[1]})
            if (!std::isfinite(v)) return;
    }
    d.editedPurlinPlaces = places;
}

// The staged sets become the property-set table, the member kinds linked by position.
void installStoredSet(const StoredSet& s) {
        PropertySet* set = createPropertySet(s.shorts[1], s.shorts[2]);
        std::snprintf(set->name, sizeof set->name, "%s", s.name.c_str());
        set->itemCount = s.shorts[0];
        set->sectionForceUnit = s.shorts[3];
        set->sectionLengthUnit = s.shorts[4];
        set->choiceFlag = (uint8_t)s.shorts[5];
        giveStoredValues(set, s.values);
        if (s.hasSection) {
            set->sectionShape = s.sectionShape;
            set->sectionValues[0] = s.sectionValues[0];
            set->sectionValues[1] = s.sectionValues[1];
        }
}

// An older file's member-kind sets are put in today's order, the kinds it did not have
// given default sets, so that the table's fixed positions hold; the user's sets follow.
void installPropertySets(const StagedHouse& h, int32_t version) {
    clearAllPropertySets();
    for (PropertySet*& set : memberKindSets) set = nullptr;
    const int16_t stored = (int16_t)h.sets.size();
    int16_t oldKinds = 0;
    if (version >= 15) {
        for (const StoredSet& s : h.sets) installStoredSet(s);
    } else {
        for (int16_t k = 0; k < memberKindSetCount; ++k) {
            const int16_t at = oldKindPositions[k];
            if (at < 0) createDefaultMemberKindSet(k);
            else if (at < stored) installStoredSet(h.sets[(size_t)at]), ++oldKinds;
        }
        for (int16_t i = oldKinds; i < stored; ++i) installStoredSet(h.sets[(size_t)i]);
        // The members' set numbers follow their sets to today's positions.
        for (int16_t& n : greenhouseDefinition.curveSetNumbers) {
            int16_t today = n >= oldKinds && n < stored ? (int16_t)(memberKindSetCount + n - oldKinds) : -1;
            for (int16_t k = 0; k < memberKindSetCount; ++k)
                if (n >= 0 && n < stored && oldKindPositions[k] == n) today = k;
            n = today;
        }
    }
    const int16_t count = attributeSetTables.propertySetCount;
    for (int16_t k = 0; k < memberKindSetCount && k < count; ++k) memberKindSets[k] = attributeSetTables.propertySetTable[k];
}

void installHouse(const StagedHouse& h, int32_t version) {
    houseSetup = h.setup;
    greenhouseDefinition = h.definition;
    groundSupportKind = h.groundSupport, greenhouseDefinition.groundModelDisplay = h.groundDisplay, groundPlaneShown = h.groundPlane;
    deadWeightOn = h.loadSwitches[0], windLoadOn = h.loadSwitches[1], snowLoadOn = h.loadSwitches[2];
    suddenGustOn = h.loadSwitches[3];
    windSpeed = h.wind, snowDepth = h.snow, windDirection = h.direction;
    siteLatitude = h.latitude, siteLongitude = h.longitude;
    for (int k = 0; k < 3; ++k) gustTimes[k] = h.gusts[k];
    regionIndex = h.region, subzoneIndex = h.subzone;
    // A chosen subzone gives its own wind, snow and place again.
    if (regionIndex >= 0) applySubzone(regionIndex, subzoneIndex);
    // The sun as it was saved: a latitude set apart from the region stays the one stored.
    if (h.sunRead) {
        sunPeriod = h.sunPeriod, sunTimeStep = h.sunTimeStep, sunMinute = h.sunMinute;
        latitudeFromRegion = h.latitudeFollowsRegion;
        if (!latitudeFromRegion) siteLatitude = h.sunLatitude;
    }
    if (std::isfinite(h.definition.houseOrientation)) modelDirection = h.definition.houseOrientation;
    computeSunDirection();
    middleNodesOnSide = h.middleNodes[0], middleNodesOnRoof = h.middleNodes[1], middleNodesOnPurlin = h.middleNodes[2];
    installPropertySets(h, version);
    applyMemberColourChoices();
    analysisSetup.solutionState = 1;
}

}  // namespace

bool decodeGreenhouseModel(const uint8_t* bytes, size_t length, const char** notice) {
    ImageReader r{bytes, length, 0, false};
    *notice = damagedHead;
    int32_t head[headWordCount];
    for (int32_t& w : head) w = r.s32();
    if (r.failed) return false;
    if (head[0] != greenhouseFileMagic) return *notice = notGreenhouseFile, false;
    const int32_t version = head[1];
    if (version < oldestGreenhouseFileVersion) return *notice = unreadableVersion, false;
    if (version > greenhouseFileVersion)
        return *notice = version < damagedGreenhouseHeadVersion ? newerVersion : damagedHead, false;
    // Only 32-bit directories are written; the model data end inside the file.
    if (head[5] != 0 || head[3] < greenhouseBodyOffset || (size_t)head[3] > length) return false;
    int32_t directory[greenhouseDirectorySlots];
    for (int32_t& w : directory) w = r.s32();
    if (r.failed) return false;
    *notice = unreadableSections;
    if (head[6] != 0 && directory[directorySlotDynamic] != 0) return false;
    StagedHouse h = currentHouse();
    // The house read replaces the defaults, not the values the last house left.
    ImageReader body{bytes, (size_t)head[3], (size_t)greenhouseBodyOffset, false};
    if (!readBody(body, version, h)) {
        *notice = h.definition.greenhouseLoadSetCount != 0 ? unreadableSections : damagedBody;
        return false;
    }
    double costs[unitCostBlockCount];
    bool costsFound = false;
    h.definition.editedRafterGaps.clear();
    h.definition.editedPurlinPlaces.clear();
    if (directory[directorySlotView] == 0 && directory[directorySlotLight] == 0) {
        readViewBlock(body, h);
        readUnitCostBlock(body, costs, &costsFound);
        if (costsFound) readEditedGaps(body, h.definition.rafterCount, h.definition);
    }
    installHouse(h, version);
    if (costsFound) readUnitCosts(costs);
    else setDefaultUnitCosts();
    *notice = nullptr;
    return true;
}

bool readGreenhouseModelFile(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        reportNoticeFormat("\"%s\" cannot be opened.", path);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) bytes.insert(bytes.end(), piece, piece + n);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    const char* notice = damagedBody;
    if (readError || !decodeGreenhouseModel(bytes.data(), bytes.size(), &notice)) {
        reportNotice(notice);
        return false;
    }
    return true;
}

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The bytes after the model data of an existing file, when it has any.
std::vector<uint8_t> storedResultsOf(const char* path, int32_t* modelEnd) {
    std::vector<uint8_t> tail;
    *modelEnd = 0;
    FILE* f = std::fopen(path, "rb");
    if (!f) return tail;
    uint8_t head[16];
    if (std::fread(head, 1, sizeof head, f) == sizeof head) {
        ImageReader r{head, sizeof head, 0, false};
        const int32_t magic = r.s32();
        r.s32(), r.s32();
        const int32_t end = r.s32();
        if (magic == greenhouseFileMagic && end >= greenhouseBodyOffset && std::fseek(f, end, SEEK_SET) == 0) {
            *modelEnd = end;
            uint8_t piece[65536];
            size_t n;
            while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) tail.insert(tail.end(), piece, piece + n);
        }
    }
    std::fclose(f);
    return tail;
}

}  // namespace

bool saveGreenhouseModelFile(const char* path) {
    std::vector<uint8_t> image = encodeGreenhouseModel();
    int32_t oldEnd = 0;
    const std::vector<uint8_t> results = storedResultsOf(path, &oldEnd);
    // Results belong to the model data they were computed for: they are carried only where
    // those data keep their place, else the house is unsolved.
    const bool carry = !results.empty() && analysisSetup.solutionState != 1 && oldEnd == (int32_t)image.size();
    if (carry) image.insert(image.end(), results.begin(), results.end());
    const std::string work = folderOf(path) + "/" + greenhouseWorkFileName;
    FILE* f = std::fopen(work.c_str(), "wb");
    bool written = f != nullptr;
    if (f) {
        written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
        written = std::fclose(f) == 0 && written;
    }
    if (written) written = std::rename(work.c_str(), path) == 0;
    if (!written) {
        std::remove(work.c_str());
        reportNotice(savingFailed);
        return false;
    }
    if (!carry) analysisSetup.solutionState = 1;
    return true;
}

bool startupGreenhousePath(const char* commandLine, char* path, size_t capacity) {
    if (!commandLine || capacity == 0) return false;
    std::string text = commandLine;
    if (text.size() < 7) return false;
    if (text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    const size_t dot = text.find_last_of('.');
    if (dot == std::string::npos || text.size() - dot != 4) return false;
    std::string extension = text.substr(dot + 1);
    for (char& c : extension) c = (char)std::tolower((unsigned char)c);
    if (extension != "kvm" || text.size() >= capacity) return false;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return true;
}
