// The greenhouse model file: every stored field saved and read back, older versions
// composed byte by byte from the layout, damaged and foreign files refused with the open
// house unchanged, a failed save leaving the old file, and a .kvm named at start-up opened.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/stored_views.h"
#include "graphics/rendering/stock_pens.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "geometry/curve_display_points.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/region_table.h"
#include "greenhouse/secondary_members.h"
#include "greenhouse/solid_ground_box.h"
#include "greenhouse/span_settings_strip.h"
#include "tests/greenhouse/house_bytes.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/workbook_reader.h"
#include "session/tool_state.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/cursors.h"
#include "graphics/views/hover_feedback.h"
#include "shell/view_menu.h"
#include "tests/support/view_input.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_navigation.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/picking.h"
#include "greenhouse/member_clamps.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/picked_member_panels.h"
#include "greenhouse/geometry_edit_tool.h"
#include "geometry/curve_display_points.h"
#include "greenhouse/bar_hover_annotations.h"
#include "graphics/views/selection_tools.h"
#include "greenhouse/sunshine_panel.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "results/xlsx_writer.h"
#include "shell/menu_states.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "session/view_requests.h"
#include "shell/fresh_model.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder of the test's own, removed with what it holds.
struct TestFolder {
    std::string folder;
    TestFolder() {
        char pattern[] = "/tmp/quadrivel-greenhouse-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made ? made : "";
    }
    ~TestFolder() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    bool isValid() const { return !folder.empty(); }
    std::string path() const { return folder; }
};

// The house every test starts from: the start-up definition and its member-kind sets.
void startAfresh() {
    resetGreenhouseDefinition();
    resetGreenhouseHouseSetup();
    houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
    groundPlaneShown = 1;
    regionIndex = subzoneIndex = -1;
    deadWeightOn = 0, windLoadOn = 1, snowLoadOn = 0, suddenGustOn = 0;
    windSpeed = snowDepth = windDirection = siteLongitude = 0;
    gustTimes[0] = 1, gustTimes[1] = 2, gustTimes[2] = 1;
    siteLatitude = 37.0;
    resetSunshineSettings();
    middleNodesOnSide = middleNodesOnPurlin = 0, middleNodesOnRoof = 2;
    clearModelTables();
    createDefaultMemberPropertySets();
}

// A stored field: its name, how the test sets it off its initial value, how it is read.
struct StoredField {
    const char* name;
    std::function<void(double)> set;
    std::function<double()> get;
};

#define SHORT_FIELD(expr) {#expr, [](double v) { expr = (decltype(expr))v; }, [] { return (double)(expr); }}
// A flag is stored as 0 or 1: the test turns it over.
#define FLAG_FIELD(expr) {#expr, [](double) { expr = !(expr); }, [] { return (double)(expr); }}
#define REAL_FIELD(expr) {#expr, [](double v) { expr = v; }, [] { return (double)(expr); }}

GreenhouseDefinition& def() { return greenhouseDefinition; }

std::vector<StoredField> storedFields() {
    std::vector<StoredField> f = {
        SHORT_FIELD(houseSetup.houseVariant), SHORT_FIELD(houseSetup.spanCount), SHORT_FIELD(houseSetup.isDoubleRoof),
        SHORT_FIELD(houseSetup.multiSpanHouseType), SHORT_FIELD(houseSetup.lengthUnit),
        SHORT_FIELD(houseSetup.sectionUnit),
        REAL_FIELD(def().houseLength), REAL_FIELD(def().baseWidth), REAL_FIELD(def().crestWidth),
        REAL_FIELD(def().windShieldWidth), SHORT_FIELD(def().isAutomaticShieldWidth), REAL_FIELD(def().sideHeight),
        REAL_FIELD(def().crestHeight), REAL_FIELD(def().roofArcRadius), REAL_FIELD(def().rafterInterval),
        SHORT_FIELD(def().lengthFixed), SHORT_FIELD(def().rafterCount), SHORT_FIELD(def().sidePurlinsPerSide),
        SHORT_FIELD(def().archPurlinsPerSide), SHORT_FIELD(def().subsidiaryRafterCount),
        REAL_FIELD(def().trussTopSpace), REAL_FIELD(def().trussHeight), SHORT_FIELD(def().trussPanelCount),
        SHORT_FIELD(def().diagonalDirectionW), SHORT_FIELD(def().crossBeamOn), SHORT_FIELD(def().sideBeamOn),
        SHORT_FIELD(def().isHorizontalButtress), SHORT_FIELD(def().buttressCount),
        SHORT_FIELD(def().additionalColumnCount), SHORT_FIELD(def().additionalColumnInterval),
        REAL_FIELD(def().additionalColumnL1), REAL_FIELD(def().additionalColumnL2), SHORT_FIELD(def().sideBracerOn),
        SHORT_FIELD(def().bracerInterval), REAL_FIELD(def().bracerLength), REAL_FIELD(def().bracerMedianHeight),
        SHORT_FIELD(def().bracerCrossBar), SHORT_FIELD(def().entranceKind), REAL_FIELD(def().entranceWidth[0]),
        REAL_FIELD(def().entranceWidth[1]), REAL_FIELD(def().entranceHeight[0]), REAL_FIELD(def().entranceHeight[1]),
        SHORT_FIELD(def().retainGateColumns), SHORT_FIELD(groundSupportKind), REAL_FIELD(def().groundElasticModulus),
        REAL_FIELD(def().groundPoissonRatio), REAL_FIELD(def().groundSpringValue), REAL_FIELD(def().groundCohesion),
        REAL_FIELD(def().groundFrictionAngle), REAL_FIELD(def().pullOutResistance),
        SHORT_FIELD(def().groundModelDepthFactor), SHORT_FIELD(def().concretePedestalOn),
        SHORT_FIELD(def().pedestalCircular), REAL_FIELD(def().pedestalDiameter), SHORT_FIELD(def().pedestalTopPosition),
        SHORT_FIELD(def().undergroundRafterOn), SHORT_FIELD(def().undergroundPurlinOn),
        SHORT_FIELD(def().undergroundPurlinPosition), FLAG_FIELD(deadWeightOn), FLAG_FIELD(windLoadOn),
        FLAG_FIELD(snowLoadOn), REAL_FIELD(windSpeed), REAL_FIELD(snowDepth), REAL_FIELD(windDirection),
        SHORT_FIELD(suddenGustOn), REAL_FIELD(gustTimes[0]), REAL_FIELD(gustTimes[1]), REAL_FIELD(gustTimes[2]),
        REAL_FIELD(siteLatitude), REAL_FIELD(siteLongitude), REAL_FIELD(def().clampCFactor),
        REAL_FIELD(def().clampFypFactor), SHORT_FIELD(def().fypFactorByDisplacement), SHORT_FIELD(middleNodesOnSide),
        SHORT_FIELD(middleNodesOnRoof), SHORT_FIELD(middleNodesOnPurlin),
        SHORT_FIELD(def().undergroundRafterMiddleNodeCount), SHORT_FIELD(def().undergroundPurlinMiddleNodeCount),
        SHORT_FIELD(def().vinylTransparencyIndex), SHORT_FIELD(groundPlaneShown), SHORT_FIELD(greenhouseDefinition.groundModelDisplay),
        REAL_FIELD(modelDirection), SHORT_FIELD(sunPeriod), SHORT_FIELD(sunTimeStep), SHORT_FIELD(sunMinute),
        FLAG_FIELD(latitudeFromRegion), SHORT_FIELD(def().spareSettingFlag1),
        SHORT_FIELD(def().spareSettingFlag2), REAL_FIELD(def().reservedValue1), REAL_FIELD(def().reservedValue2),
        SHORT_FIELD(def().secondUnitSetsPresent),
    };
    for (int k = 0; k < memberColourSlotCount; ++k)
        f.push_back({"memberColorCodes", [k](double v) { def().memberColorCodes[k] = (int16_t)v; },
                     [k] { return (double)def().memberColorCodes[k]; }});
    // The heights of the two slant buttress levels the test gives.
    for (int k = 0; k < 2; ++k)
        f.push_back({"buttressHeights", [k](double v) { def().buttressHeights[k] = v; },
                     [k] { return def().buttressHeights[k]; }});
    for (int k = 0; k < memberSectionCount; ++k)
        for (int j = 0; j < 3; ++j)
            f.push_back({"memberSections", [k, j](double v) { storedMemberSection(def(), (int16_t)k).dimensions[j] = v; },
                         [k, j] { return storedMemberSection(def(), (int16_t)k).dimensions[j]; }});
    for (int k = 0; k < analysisParameterCount; ++k)
        f.push_back({"analysisParameters", [k](double v) { def().analysisParameters[k] = v; },
                     [k] { return def().analysisParameters[k]; }});
    return f;
}

// Every load factor, in the order of the file's block.
std::vector<double*> loadFactorValues(GreenhouseLoadFactors& f) {
    std::vector<double*> v = {&f.windPressureConversionFactor, &f.snowUnitWeight, &f.standardRoofSlope};
    for (double* a : {f.windFactorsFlatter, f.windFactorsSteeper})
        for (int k = 0; k < 6; ++k) v.push_back(a + k);
    for (double* a : {f.windForceCoefficientsHigh, f.windForceCoefficientsLow})
        for (int k = 0; k < 14; ++k) v.push_back(a + k);
    for (int k = 0; k < 6; ++k) v.push_back(f.snowReductionFactors + k);
    for (int k = 0; k < 4; ++k) v.push_back(f.snowShapeFactors + k);
    return v;
}

// Sets every stored field to a value unlike its initial one.
void setEveryField() {
    std::vector<StoredField> fields = storedFields();
    for (size_t i = 0; i < fields.size(); ++i) fields[i].set(fields[i].get() + 1 + (double)(i % 5));
    houseSetup.spanCount = 3, groundSupportKind = groundSprings;
    def().buttressCount = 2, def().rafterCount = 6;
    def().rafterIntervals = {1.5, 1.25, 1.0, 1.75, 2.0, 0};
    for (int i = 0; i <= houseSetup.spanCount; ++i) def().columnPositions[i + 1] = -4.5 + 3 * i;
    for (int i = 0; i < houseSetup.spanCount; ++i) def().spanTrussPanelCounts[i] = (int16_t)(8 + 2 * i);
    std::vector<double*> factors = loadFactorValues(def().loadFactors);
    for (size_t i = 0; i < factors.size(); ++i) *factors[i] = 0.5 + (double)i / 8;
    std::snprintf(def().modelTitle, sizeof def().modelTitle, "%s", "A house of three spans");
    def().modelCreatedTime = 1700000000;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// The house as bytes, with the save time taken out (it follows the clock).
std::vector<uint8_t> houseImage() {
    return withoutHouseSaveTime(encodeGreenhouseModel());
}

class GreenhouseModelFile : public testing::Test {
protected:
    void SetUp() override { startAfresh(); }
    void TearDown() override { startAfresh(); }
    ReportRecorder recorder;
};

TEST_F(GreenhouseModelFile, EveryStoredFieldReadsBackAsSet) {
    setEveryField();
    std::vector<StoredField> fields = storedFields();
    std::vector<double> expected;
    for (const StoredField& f : fields) expected.push_back(f.get());
    const std::vector<double> intervals = def().rafterIntervals;
    GreenhouseLoadFactors factors = def().loadFactors;
    std::vector<double> factorValues;
    for (double* v : loadFactorValues(factors)) factorValues.push_back(*v);
    const std::string rafterName = memberKindSets[rafterSetEntry]->name;
    const std::vector<uint8_t> image = encodeGreenhouseModel();

    startAfresh();
    for (size_t i = 0; i < fields.size(); ++i) ASSERT_NE(fields[i].get(), expected[i]) << fields[i].name << " " << i;
    const char* notice = nullptr;
    ASSERT_TRUE(decodeGreenhouseModel(image.data(), image.size(), &notice)) << notice;
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].get(), expected[i]) << fields[i].name << " " << i;
    EXPECT_EQ(def().rafterIntervals, intervals);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(def().spanTrussPanelCounts[i], 8 + 2 * i);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(def().columnPositions[i + 1], -4.5 + 3 * i);
    EXPECT_EQ(def().columnPositions[0], def().windShieldWidth);
    std::vector<double*> read = loadFactorValues(def().loadFactors);
    ASSERT_EQ(read.size(), 53u);
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(*read[i], factorValues[i]) << i;
    EXPECT_STREQ(def().modelTitle, "A house of three spans");
    EXPECT_EQ(def().modelCreatedTime, 1700000000);
    // The frame builder's working copies follow the dimensions read.
    EXPECT_EQ(def().inputBaseWidth, def().baseWidth);
    EXPECT_EQ(def().inputRoofArcRadius, def().roofArcRadius);
    // The 27 member-kind sets come back at their positions, named and typed.
    ASSERT_EQ(attributeSetTables.propertySetCount, memberKindSetCount);
    // With the second unit's sets the user's section sets would begin 29 sets later.
    EXPECT_EQ(greenhouseSectionSetStart(), memberKindSetCount + 29);
    EXPECT_TRUE(memberKindSetsInTable());
    EXPECT_EQ(memberKindSets[rafterSetEntry]->name, rafterName);
    EXPECT_EQ(memberKindSets[groundSetEntry]->elementType, elementSolid);
}

// The five clamp sets start with the springs every kind shares and keep their own 18 values
// (C1, C2 and strength of six components) through the file.
TEST_F(GreenhouseModelFile, TheClampSetsKeepTheirSpringValues) {
    const double defaults[18] = {200000.0, 300000.0, 300000.0, 100.0, 500.0, 500.0, 0, 0, 0, 0, 0, 0,
                                 1800.0,   200.0,    200.0,    30.0,  16.0,  16.0};
    for (int16_t kind = 0; kind < 5; ++kind) {
        PropertySet* set = memberKindSets[firstClampSetEntry + kind];
        ASSERT_EQ(set->sectionShape, kind);
        for (int k = 0; k < 18; ++k) EXPECT_EQ(set->parameters.springValues[k], defaults[k]) << kind << " " << k;
        for (int k = 0; k < 18; ++k) set->parameters.springValues[k] = 1000.0 * kind + k + 0.25;
    }
    def().clampCFactor = 1.5, def().clampFypFactor = 0.75, def().fypFactorByDisplacement = 1;
    const std::vector<uint8_t> image = encodeGreenhouseModel();
    startAfresh();
    const char* notice = nullptr;
    ASSERT_TRUE(decodeGreenhouseModel(image.data(), image.size(), &notice)) << notice;
    for (int16_t kind = 0; kind < 5; ++kind)
        for (int k = 0; k < 18; ++k)
            EXPECT_EQ(memberKindSets[firstClampSetEntry + kind]->parameters.springValues[k], 1000.0 * kind + k + 0.25)
                << kind << " " << k;
    EXPECT_EQ(def().clampCFactor, 1.5);
    EXPECT_EQ(def().clampFypFactor, 0.75);
    EXPECT_EQ(def().fypFactorByDisplacement, 1);
}

// An opened house colours its member sets by its colour codes, though the sets were
// stored in other colours: rafters code 3 (0.2, 0.2, 0.7), the chords code 2 (0.4, 0.2, 0).
TEST_F(GreenhouseModelFile, AnOpenedHouseColoursItsSetsByItsColourCodes) {
    def().memberColorCodes[0] = 3, def().memberColorCodes[4] = 2;
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    rafter->colour[0] = rafter->colour[1] = rafter->colour[2] = 9;
    const std::vector<uint8_t> image = encodeGreenhouseModel();
    startAfresh();
    const char* notice = nullptr;
    ASSERT_TRUE(decodeGreenhouseModel(image.data(), image.size(), &notice)) << notice;
    rafter = memberKindSets[rafterSetEntry];
    EXPECT_EQ(rafter->colour[0], 51);
    EXPECT_EQ(rafter->colour[2], 178);
    EXPECT_EQ(rafter->colour[3], 3);
    EXPECT_EQ(memberKindSets[11]->colour[0], 102);   // "Truss Lower Chord"
    EXPECT_EQ(memberKindSets[11]->colour[1], 51);
}

// Offset of the load-factor block in a written image, walked from the layout's counts.
size_t loadFactorBlockOffset(const std::vector<uint8_t>& b, int spans, int buttresses, int rafters) {
    auto s16 = [&](size_t at) { return (int16_t)(b[at] | b[at + 1] << 8); };
    auto s32 = [&](size_t at) { return (int32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24); };
    size_t at = 440 + 16 + 255;
    at += 2 + 2 * (size_t)s16(at);
    at += 2 * (size_t)spans;
    at += 2 + 8 * (size_t)s16(at);
    at += 8 * (size_t)(buttresses + spans + 1 + rafters);
    const int16_t sets = s16(at);
    at += 12;
    for (int i = 0; i < sets; ++i) {
        at += 4 + (size_t)s32(at);
        const int16_t type = s16(at + 2);
        at += 12 + 8 * (size_t)(type == elementFrame3d ? 13 : type == elementTruss3d ? 3 : type == elementSolid ? 4 : 18);
    }
    at += 19 * 26;
    const int32_t curves = s32(at), clamps = s32(at + 4);
    at += 8 + 2 * (size_t)curves + 4 * (size_t)clamps + 24 * (size_t)curves;
    return at + 3 * 2 + 5 * 8 + 2 * 2;
}

TEST_F(GreenhouseModelFile, LoadFactorBlockHoldsFiveCountsAndFiftyThreeValues) {
    setEveryField();
    const std::vector<uint8_t> b = encodeGreenhouseModel();
    const size_t at = loadFactorBlockOffset(b, 3, 2, 6);
    const int16_t counts[5] = {3, 6, 14, 6, 4};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(b[at + 2 * (size_t)k] | b[at + 2 * (size_t)k + 1] << 8, counts[k]);
    std::vector<double*> values = loadFactorValues(def().loadFactors);
    for (size_t i = 0; i < values.size(); ++i) {
        double v;
        std::memcpy(&v, &b[at + 10 + 8 * i], 8);
        EXPECT_EQ(v, *values[i]) << i;
    }
    // The block, five 2-byte counts and 53 doubles, 434 bytes, ends where the middle-node
    // counts begin.
    const size_t blockBytes = 5 * 2 + 53 * 8;
    EXPECT_EQ(values.size(), 53u);
    EXPECT_EQ(b[at + blockBytes] | b[at + blockBytes + 1] << 8, middleNodesOnSide);
}

// A writer of the file layout of a given version, independent of the program's writer.
struct VersionWriter {
    std::vector<uint8_t> b;
    void s16(int v) { b.push_back((uint8_t)v), b.push_back((uint8_t)(v >> 8)); }
    void s32(int32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back((uint8_t)((uint32_t)v >> (8 * k)));
    }
    void f64(double v) {
        uint8_t x[8];
        std::memcpy(x, &v, 8);
        b.insert(b.end(), x, x + 8);
    }
    void put32(size_t at, int32_t v) {
        for (int k = 0; k < 4; ++k) b[at + (size_t)k] = (uint8_t)((uint32_t)v >> (8 * k));
    }
};

struct ComposedFile {
    int32_t version = 18;
    int16_t shortCount = 56, doubleCount = 33;
    int16_t spans = 1, rafters = 4, buttresses = 0;
    int32_t nameLength = 0;   // 0: each set's own name
    int16_t loadFactorCount = 3;
    int16_t sidePurlins = 1, roofMiddleNodes = 3;
    double baseWidth = 6.5;
    int16_t userSets = 0;                 // the user's sets behind the member kinds
    std::vector<int16_t> curveSets;       // the generated curves' set numbers
};

std::vector<uint8_t> composeFile(const ComposedFile& c) {
    VersionWriter w;
    for (int k = 0; k < 110; ++k) w.s32(0);
    w.s32(0), w.s32(0), w.s32(0), w.s32(0);   // created, saved
    for (int k = 0; k < 255; ++k) w.b.push_back(0);
    int16_t shorts[128] = {};   // room for the over-long blocks of the refusal cases
    shorts[0] = c.spans, shorts[2] = 2, shorts[3] = c.rafters, shorts[4] = c.sidePurlins, shorts[5] = 3, shorts[16] = 8;
    shorts[21] = c.buttresses, shorts[34] = 5, shorts[42] = 1, shorts[55] = 1;
    w.s16(c.shortCount);
    for (int k = 0; k < c.shortCount; ++k) w.s16(shorts[k]);
    if (c.version >= 16)
        for (int k = 0; k < c.spans; ++k) w.s16(10);
    const double doubles[33] = {c.baseWidth, 5.5, 1.6, 3.4, 1.2, 3.1, 3.6};
    w.s16(c.doubleCount);
    for (int k = 0; k < c.doubleCount; ++k) w.f64(k < 33 ? doubles[k] : 0);
    for (int k = 0; k < c.buttresses; ++k) w.f64(0.5);
    if (c.version >= 15)
        for (int k = 0; k <= c.spans; ++k) w.f64(k);
    for (int k = 0; k < c.rafters; ++k) w.f64(1.2);
    // The member-kind sets of the version: 27, or 24 before version 15, named by position.
    const int sets = c.version >= 15 ? 27 : 24;
    const int groundAt = c.version >= 15 ? 25 : 22;
    w.s16((int16_t)(sets + c.userSets));
    for (int s : {6, 13, 18, 3, 4}) w.s16(s);
    for (int i = 0; i < sets + c.userSets; ++i) {
        const std::string name = "set " + std::to_string(i);
        const int32_t length = c.nameLength ? c.nameLength : (int32_t)name.size() + 1;
        w.s32(length);
        for (int32_t k = 0; k < length; ++k) w.b.push_back(k < (int32_t)name.size() ? (uint8_t)name[(size_t)k] : 0);
        // The user's sets are frame sets.
        const bool solid = i >= groundAt && i < sets, clamp = i >= groundAt - 5 && i < groundAt;
        const int type = solid ? elementSolid : clamp ? elementBeamInterface : elementFrame3d;
        w.s16(1), w.s16(type), w.s16(solid ? materialMohrCoulomb : materialNonlinearElastic), w.s16(0), w.s16(2),
            w.s16(0);
        const int n = solid ? 4 : clamp ? 18 : 13;
        for (int k = 0; k < n; ++k) w.f64(i * 100 + k);
    }
    for (int k = 0; k < (c.version >= 15 ? 19 : 16); ++k) {
        w.s16(15), w.f64(30 + k), w.f64(30 + k), w.f64(1.5);
    }
    if (c.version >= 14)
        for (int k = 0; k < c.userSets; ++k) w.s16(15), w.f64(60 + k), w.f64(60 + k), w.f64(2);
    w.s32((int32_t)c.curveSets.size()), w.s32(0);   // no clamps
    for (int16_t n : c.curveSets) w.s16(n);
    for (size_t k = 0; k < 3 * c.curveSets.size(); ++k) w.f64(0);
    w.s16(1), w.s16(1), w.s16(0), w.f64(30), w.f64(20), w.f64(0), w.f64(35.5), w.f64(127.5), w.s16(-1), w.s16(-1);
    if (c.version >= 15) {
        w.s16(c.loadFactorCount), w.s16(6), w.s16(14), w.s16(6), w.s16(4);
        for (int k = 0; k < c.loadFactorCount + 12 + 28 + 6 + 4; ++k) w.f64(0.25 * (k + 1));
    }
    for (int v : {1, (int)c.roofMiddleNodes, 1, 7, 7, 0}) w.s16(v);
    for (int k = 0; k < 30; ++k) w.f64(0);
    const int32_t end = (int32_t)w.b.size();
    w.put32(0, greenhouseFileMagic), w.put32(4, c.version), w.put32(8, 231), w.put32(12, end);
    w.put32(40, 40), w.put32(40 + 4 * 99, end);
    return w.b;
}

TEST_F(GreenhouseModelFile, VersionsThirteenToEighteenReadWithTheDefaultsOfLaterFields) {
    for (int32_t version = 13; version <= 18; ++version) {
        SCOPED_TRACE(version);
        startAfresh();
        def().memberSections[15].dimensions[0] = 77;   // "Truss Purline": not in older files
        ComposedFile c;
        c.version = version;
        const std::vector<uint8_t> bytes = composeFile(c);
        const char* notice = nullptr;
        ASSERT_TRUE(decodeGreenhouseModel(bytes.data(), bytes.size(), &notice)) << notice;
        EXPECT_EQ(def().rafterCount, 4);
        EXPECT_EQ(def().baseWidth, 6.5);
        EXPECT_EQ(def().houseLength, 3.6);
        EXPECT_EQ(houseSetup.sectionUnit, 2);
        EXPECT_EQ(middleNodesOnRoof, 3);
        EXPECT_EQ(windSpeed, 30);
        // Panel counts per span from 16 on, else the chosen count.
        EXPECT_EQ(def().spanTrussPanelCounts[0], version >= 16 ? 10 : 8);
        // Colour slot 3 from 15 on; the fypFactor switch from 18 on.
        EXPECT_EQ(def().memberColorCodes[3], version >= 15 ? 5 : 0);
        EXPECT_EQ(def().fypFactorByDisplacement, version >= 18 ? 1 : 0);
        // Load factors from 15 on; before, the start-up values stay.
        EXPECT_EQ(def().loadFactors.windPressureConversionFactor, version >= 15 ? 0.25 : 0.604);
        // Sections: 19 records from 15 on, 16 with the last three reordered before.
        EXPECT_EQ(def().memberSections[15].dimensions[0], version >= 15 ? 45.0 : 77.0);
        EXPECT_EQ(def().memberSections[14].dimensions[0], version >= 15 ? 44.0 : 43.0);   // cross beam
        EXPECT_EQ(def().memberSections[18].dimensions[0], version >= 15 ? 48.0 : 44.0);   // side beam
        EXPECT_EQ(def().memberSections[17].dimensions[0], version >= 15 ? 47.0 : 45.0);   // buttress
        // The ground kind takes the set at 25 from version 15 on, at 22 before.
        ASSERT_NE(memberKindSets[groundSetEntry], nullptr);
        EXPECT_STREQ(memberKindSets[groundSetEntry]->name, version >= 15 ? "set 25" : "set 22");
        EXPECT_EQ(memberKindSets[groundSetEntry]->parameters.modulusX[0], version >= 15 ? 2500 : 2200);
        // The clamp factors: the 33 values carry them.
        EXPECT_EQ(def().clampCFactor, 0.0);
    }
}

// The sets the generated members carried come back with them: the numbers of a file of
// version 13 follow its sets to today's places (its 24 member kinds before three new ones,
// the user's sets behind all 27), each to the set of the same name.
TEST_F(GreenhouseModelFile, TheMembersSetNumbersFollowTheirSetsToTodaysTable) {
    const struct {
        int32_t version;
        int16_t kinds;
    } files[] = {{13, 24}, {18, 27}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.version);
        startAfresh();
        ComposedFile c;
        c.version = f.version, c.userSets = 2;
        c.curveSets = {0, 12, 13, 14, (int16_t)(f.kinds - 1), f.kinds, (int16_t)(f.kinds + 1), -1};
        const std::vector<uint8_t> bytes = composeFile(c);
        const char* notice = nullptr;
        ASSERT_TRUE(decodeGreenhouseModel(bytes.data(), bytes.size(), &notice)) << notice;
        ASSERT_EQ(attributeSetTables.propertySetCount, memberKindSetCount + 2);
        const std::vector<int16_t>& n = def().curveSetNumbers;
        ASSERT_EQ(n.size(), c.curveSets.size());
        for (size_t i = 0; i + 1 < n.size(); ++i) {
            ASSERT_GE(n[i], 0) << i;
            ASSERT_LT(n[i], attributeSetTables.propertySetCount) << i;
            EXPECT_EQ(attributeSetTables.propertySetTable[n[i]]->name, "set " + std::to_string(c.curveSets[i])) << i;
        }
        EXPECT_EQ(n.back(), -1);
        // The user's two sets stand behind the 27 member kinds.
        EXPECT_EQ(n[5], memberKindSetCount);
        EXPECT_EQ(n[6], memberKindSetCount + 1);
    }
}

// The user's section records follow the member kinds the file's version had: 24 in a file
// of version 14, 27 later; version 13 stores none. Each user set is found by its name.
TEST_F(GreenhouseModelFile, TheUsersSectionsComeBackWithTheirSetsInEveryVersion) {
    const struct {
        int32_t version;
        int16_t kinds;
        bool sections;
    } files[] = {{13, 24, false}, {14, 24, true}, {15, 27, true}, {18, 27, true}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.version);
        startAfresh();
        ComposedFile c;
        c.version = f.version, c.userSets = 3;
        c.curveSets = {0, f.kinds, (int16_t)(f.kinds + 2)};
        const std::vector<uint8_t> bytes = composeFile(c);
        const char* notice = nullptr;
        ASSERT_TRUE(decodeGreenhouseModel(bytes.data(), bytes.size(), &notice)) << notice;
        for (int16_t k = 0; k < c.userSets; ++k) {
            const std::string name = "set " + std::to_string(f.kinds + k);
            const PropertySet* found = nullptr;
            for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
                if (name == attributeSetTables.propertySetTable[i]->name) found = attributeSetTables.propertySetTable[i];
            ASSERT_NE(found, nullptr) << name;
            if (f.sections) {
                EXPECT_EQ(found->sectionShape, 15) << name;
                EXPECT_EQ(found->sectionValues[0], 60.0 + k) << name;
                EXPECT_EQ(found->sectionValues[1], 2.0) << name;
            }
        }
        // What follows the records is read in step: the members' sets and the wind speed.
        ASSERT_EQ(def().curveSetNumbers.size(), 3u);
        EXPECT_EQ(def().curveSetNumbers[1], memberKindSetCount);
        EXPECT_EQ(def().curveSetNumbers[2], memberKindSetCount + 2);
        EXPECT_EQ(windSpeed, 30);
    }
}

TEST_F(GreenhouseModelFile, ADoubleBlockOfThirtyOneGivesTheClampFactorsOne) {
    ComposedFile c;
    c.doubleCount = 31;
    const std::vector<uint8_t> bytes = composeFile(c);
    const char* notice = nullptr;
    ASSERT_TRUE(decodeGreenhouseModel(bytes.data(), bytes.size(), &notice)) << notice;
    EXPECT_EQ(def().clampCFactor, 1.0);
    EXPECT_EQ(def().clampFypFactor, 1.0);
}

TEST_F(GreenhouseModelFile, RefusedFilesLeaveTheOpenHouseAsItWas) {
    setEveryField();
    const std::vector<uint8_t> before = houseImage();
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* notice;
    };
    auto withHead = [](int word, int32_t value) {
        std::vector<uint8_t> b = composeFile({});
        for (int k = 0; k < 4; ++k) b[4 * (size_t)word + (size_t)k] = (uint8_t)((uint32_t)value >> (8 * k));
        return b;
    };
    const char* damaged = "The data of this file is damaged or cut short. The file was not read.";
    ComposedFile longShort, longDouble, longName, manySpans, bigFactors, negativePurlins, notANumber, manyNodes;
    negativePurlins.sidePurlins = -1, notANumber.baseWidth = std::nan(""), manyNodes.roofMiddleNodes = 101;
    longShort.shortCount = 101, longDouble.doubleCount = 34, longName.nameLength = 257, manySpans.spans = 41;
    bigFactors.loadFactorCount = 4;
    const std::vector<Case> cases = {
        {"foreign magic", withHead(0, 1234567), "This data file is not a Arbolet file."},
        {"version 12", withHead(1, 12), "Unreadable data version file."},
        {"version 0", withHead(1, 0), "Unreadable data version file."},
        {"version 19", withHead(1, 19), "This data was created by a higher version, and not supported by this version."},
        {"version 10000", withHead(1, 10000), "The data header is damaged.   This file cannot be recovered."},
        {"short block of 101", composeFile(longShort), damaged},
        {"double block of 34", composeFile(longDouble), damaged},
        {"name of 257 bytes", composeFile(longName), damaged},
        {"41 spans", composeFile(manySpans), damaged},
        {"load-factor group past its array", composeFile(bigFactors), damaged},
        {"negative purlin count", composeFile(negativePurlins), damaged},
        {"base width not a number", composeFile(notANumber), damaged},
        {"101 middle nodes on the roof", composeFile(manyNodes), damaged},
        {"end past the file", withHead(3, 1 << 30), "The data header is damaged.   This file cannot be recovered."},
        {"empty", {}, "The data header is damaged.   This file cannot be recovered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* notice = nullptr;
        EXPECT_FALSE(decodeGreenhouseModel(c.bytes.data(), c.bytes.size(), &notice));
        EXPECT_STREQ(notice, c.notice);
        EXPECT_EQ(houseImage(), before);
        EXPECT_EQ(memberKindSets[rafterSetEntry], rafter);
    }
    // Every cut of a good file is refused, whatever the byte it stops at, also when its
    // head claims the model data end there.
    const std::vector<uint8_t> good = composeFile({});
    for (size_t length = 0; length < good.size(); ++length) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + (long)length);
        if (length >= 16)
            for (int k = 0; k < 4; ++k) cut[12 + (size_t)k] = (uint8_t)(length >> (8 * k));
        const char* notice = nullptr;
        ASSERT_FALSE(decodeGreenhouseModel(cut.data(), cut.size(), &notice)) << length;
    }
    EXPECT_EQ(houseImage(), before);
}

TEST_F(GreenhouseModelFile, SaveIntoAFolderThatRefusesWritingKeepsTheOldFile) {
    TestFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path() + "/locked";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/house.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    const std::vector<uint8_t> old = fileBytes(path);
    def().rafterCount = 9;
    chmod(folder.c_str(), 0555);
    // Permissions do not stop the superuser: a folder in the work file's place does.
    const std::string work = folder + "/" + greenhouseWorkFileName;
    const bool blocked = geteuid() == 0 && chmod(folder.c_str(), 0755) == 0 && mkdir(work.c_str(), 0755) == 0;
    if (blocked) chmod(folder.c_str(), 0555);
    EXPECT_FALSE(saveGreenhouseModelFile(path.c_str()));
    chmod(folder.c_str(), 0755);
    if (blocked) rmdir(work.c_str());
    ASSERT_FALSE(recorder.notices().empty());
    EXPECT_EQ(recorder.notices().back(), "File error in saving the data!");
    EXPECT_EQ(fileBytes(path), old);
}

TEST_F(GreenhouseModelFile, SavedHouseOpensAndResultsFollowOnlyAnUnchangedModel) {
    TestFolder dir;
    const std::string path = dir.path() + "/house.kvm";
    setEveryField();
    houseSetup.spanCount = 1;
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    // Results stored after the model data are kept by a save of the same model.
    std::vector<uint8_t> withResults = fileBytes(path);
    const size_t end = withResults.size();
    for (uint8_t v : {1, 2, 3, 4}) withResults.push_back(v);
    writeBytes(path, withResults);
    analysisSetup.solutionState = 3;
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    EXPECT_EQ(fileBytes(path).size(), end + 4);
    EXPECT_EQ(analysisSetup.solutionState, 3);
    // Model data of another length: the results go and the house is unsolved.
    def().rafterCount = 3;
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    EXPECT_EQ(analysisSetup.solutionState, 1);
    startAfresh();
    ASSERT_TRUE(readGreenhouseModelFile(path.c_str()));
    EXPECT_EQ(def().rafterCount, 3);
    EXPECT_TRUE(recorder.notices().empty());
}

// The z of every frame piece and of the purlins' far ends.
void expectFramesAt(const std::vector<double>& z, const char* after) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.frameCount, (int16_t)z.size()) << after;
    ASSERT_GT(f.frameMembers[leftRoofList][0]->nodeCount, 1) << after << ": the members carry their nodes";
    for (int16_t i = 0; i < f.frameCount; ++i)
        for (int16_t list : {leftWallList, leftRoofList, f.rightRoofList, f.rightWallList}) {
            const Curve* c = f.frameMembers[list][i];
            for (const ModelPoint* p : c->endPoints) EXPECT_NEAR(p->coordinates[2], z[(size_t)i], 1e-12) << after << ": frame " << i;
            for (int32_t k = 0; k < c->nodeCount; ++k)
                EXPECT_NEAR(c->nodes[k]->coordinates[2], z[(size_t)i], 1e-12) << after << ": frame " << i << " node " << k;
        }
    for (int16_t j = 0; j < f.longitudinalMemberCounts[leftWallList]; ++j)
        EXPECT_NEAR(f.longitudinalMembers[leftWallList][j]->endPoints[1]->coordinates[2], z.back(), 1e-12) << after;
}

// Frame 5 moved to 5.5 (gaps 4 and 5 become 1.5 and 0.5) and the gap after frame 8 typed as
// 1.2: each frame stands at the sum of the gaps before it, through a rebuild of the house and
// through the file. The same house saved without the edited gaps is a file of before: its
// frames stand 1 m apart whatever its interval list holds, and so does a file whose list of
// edited gaps is damaged.
TEST_F(GreenhouseModelFile, EditedFrameGapsHoldThroughRebuildsAndTheFile) {
    auto afresh = [] {
        startFreshModel();
        startAfresh();
    };
    afresh();
    def().rafterIntervals[4] = 1.5, def().rafterIntervals[5] = 0.5, def().rafterIntervals[8] = 1.2;
    for (int16_t gap : {4, 5, 8}) markEditedRafterGap(def(), gap);
    const std::vector<double> edited = {0, 1, 2, 3, 4, 5.5, 6, 7, 8, 9.2, 10.2};
    std::vector<double> even;
    for (int i = 0; i < 11; ++i) even.push_back(i);
    regenerateGreenhouseModel(4);
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(edited, "built"));
    def().baseWidth = def().inputBaseWidth = 7;
    regenerateGreenhouseModel(0);
    EXPECT_NEAR(greenhouseFrames.frameMembers[leftWallList][0]->endPoints[0]->coordinates[0], -3.5, 1e-12);
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(edited, "a new base width"));

    const std::vector<uint8_t> image = encodeGreenhouseModel();
    const std::vector<double> intervals = def().rafterIntervals;
    def().editedRafterGaps.assign(11, 0);
    const std::vector<uint8_t> unmarked = encodeGreenhouseModel();
    EXPECT_EQ(unmarked.size() + 2 + 2 * 11, image.size()) << "only a house with edited gaps writes them";
    afresh();
    const char* notice = nullptr;
    ASSERT_TRUE(decodeGreenhouseModel(image.data(), image.size(), &notice)) << notice;
    EXPECT_EQ(def().editedRafterGaps, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0}));
    regenerateGreenhouseModel(4);
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(edited, "reopened"));

    std::vector<uint8_t> damaged = image;
    damaged[damaged.size() - 2 * 3] = 7;   // the mark of gap 8
    for (const std::vector<uint8_t>* file : {&unmarked, static_cast<const std::vector<uint8_t>*>(&damaged)}) {
        afresh();
        ASSERT_TRUE(decodeGreenhouseModel(file->data(), file->size(), &notice)) << notice;
        EXPECT_EQ(def().rafterIntervals, intervals);
        EXPECT_FALSE(hasEditedRafterGaps(def()));
        regenerateGreenhouseModel(4);
        ASSERT_NO_FATAL_FAILURE(expectFramesAt(even, file == &unmarked ? "a file without the marks" : "damaged marks"));
    }
    // An edit of the interval sets every gap to it again.
    ASSERT_TRUE(decodeGreenhouseModel(image.data(), image.size(), &notice)) << notice;
    fillRafterIntervals(def());
    regenerateGreenhouseModel(4);
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(even, "the interval filled"));
}

// Entrances, bracers and a column added to a house whose frames the tool moved stand on
// those frames: the entrances at each end on frames 0 and 10 (z = 0 and 10.2), the bracers
// every fourth frame from frame 1 (1, 5.5 and 9.2), every member in the plane of its frame.
TEST_F(GreenhouseModelFile, MembersAddedAfterAnEditStandOnTheMovedFrames) {
    startFreshModel();
    startAfresh();
    def().rafterIntervals[4] = 1.5, def().rafterIntervals[5] = 0.5, def().rafterIntervals[8] = 1.2;
    for (int16_t gap : {4, 5, 8}) markEditedRafterGap(def(), gap);
    const std::vector<double> z = {0, 1, 2, 3, 4, 5.5, 6, 7, 8, 9.2, 10.2};
    def().entranceKind = entranceFrontAndRear;
    for (int end = 0; end < 2; ++end) def().entranceWidth[end] = 2.0, def().entranceHeight[end] = 1.2;
    def().sideBracerOn = 1, def().bracerLength = 0.6, def().bracerMedianHeight = 0.3, def().bracerInterval = 4;
    def().additionalColumnCount = 1, def().additionalColumnInterval = 4;
    regenerateGreenhouseModel(4);
    const SecondaryMembers& m = greenhouseFrames.secondary;
    ASSERT_EQ(m.bracerFrames, (std::vector<int16_t>{1, 5, 9}));
    ASSERT_FALSE(m.additionalColumns.empty());
    auto expectInFramePlane = [&](const Curve* c, const char* what) {
        const double at = c->endPoints[0]->coordinates[2];
        EXPECT_NEAR(c->endPoints[1]->coordinates[2], at, 1e-12) << what;
        bool onFrame = false;
        for (double frame : z) onFrame = onFrame || std::fabs(at - frame) < 1e-12;
        EXPECT_TRUE(onFrame) << what << " at z = " << at;
        for (int32_t k = 0; k < c->nodeCount; ++k) EXPECT_NEAR(c->nodes[k]->coordinates[2], at, 1e-12) << what;
    };
    for (size_t k = 0; k < m.bracers.size(); ++k) {
        expectInFramePlane(m.bracers[k], "bracer");
        if (k < m.bracerFrames.size())
            EXPECT_NEAR(m.bracers[k]->endPoints[0]->coordinates[2], z[(size_t)m.bracerFrames[k]], 1e-12);
    }
    for (const Curve* c : m.additionalColumns) expectInFramePlane(c, "column");
    ASSERT_GE(m.endWallSlots.size(), 2u);
    for (int end = 0; end < 2; ++end) {
        ASSERT_FALSE(m.endWallSlots[(size_t)end].empty()) << end;
        for (const Curve* c : m.endWallSlots[(size_t)end]) {
            expectInFramePlane(c, "entrance");
            EXPECT_NEAR(c->endPoints[0]->coordinates[2], end == 0 ? 10.2 : 0.0, 1e-12);
        }
    }
}

// The second roof purlin of the default house put at x = -2 on its arc and the wall purlin
// at y = 0.5 on its wall line (x = -3 + 0.3 x 0.5 / 1.5 = -2.9): a rebuild and the file keep
// them, and the frames have their nodes there. A house of another side height stands its
// purlins at their even places again, and so does a file written without the places.
TEST_F(GreenhouseModelFile, MovedPurlinsHoldThroughRebuildsAndTheFile) {
    auto afresh = [] {
        startFreshModel();
        startAfresh();
    };
    afresh();
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    const Curve* roof = f.longitudinalMembers[leftRoofList][1];
    const Curve* wall = f.longitudinalMembers[leftWallList][0];
    const double roofEven[2] = {roof->endPoints[0]->coordinates[0], roof->endPoints[0]->coordinates[1]};
    const double wallEven[2] = {wall->endPoints[0]->coordinates[0], wall->endPoints[0]->coordinates[1]};
    ASSERT_NEAR(wallEven[0], -2.85, 1e-12);
    ASSERT_NEAR(wallEven[1], 0.75, 1e-12);
    const double* c = f.frameMembers[leftRoofList][0]->controlPoints[0];
    const double roofPlaced[2] = {-2, c[1] + std::sqrt(9 - (-2 - c[0]) * (-2 - c[0]))}, wallPlaced[2] = {-2.9, 0.5};
    markEditedPurlinPlace(def(), leftRoofList, 1, roofEven, roofPlaced);
    markEditedPurlinPlace(def(), leftWallList, 0, wallEven, wallPlaced);
    auto expectPurlins = [&](const double r[2], const double w[2], const char* after) {
        const GreenhouseFrameLists& g = greenhouseFrames;
        const struct {
            int16_t list, index;
            const double* at;
        } cases[] = {{leftRoofList, 1, r}, {leftWallList, 0, w}};
        for (const auto& k : cases) {
            const Curve* p = g.longitudinalMembers[k.list][k.index];
            for (const ModelPoint* e : p->endPoints) {
                EXPECT_NEAR(e->coordinates[0], k.at[0], 1e-12) << after << " list " << k.list;
                EXPECT_NEAR(e->coordinates[1], k.at[1], 1e-12) << after << " list " << k.list;
            }
            // Every frame of the list has its node where the purlin crosses it.
            for (int16_t i = 0; i < g.frameCount; ++i) {
                const Curve* frame = g.frameMembers[k.list][i];
                bool found = false;
                for (int32_t n = 0; n < frame->nodeCount; ++n)
                    found = found || (std::fabs(frame->nodes[n]->coordinates[0] - k.at[0]) < 1e-9 &&
                                      std::fabs(frame->nodes[n]->coordinates[1] - k.at[1]) < 1e-9);
                EXPECT_TRUE(found) << after << " list " << k.list << " frame " << i;
            }
        }
    };
    regenerateGreenhouseModel(4);
    ASSERT_NO_FATAL_FAILURE(expectPurlins(roofPlaced, wallPlaced, "built"));
    def().rafterCount = 13, def().houseLength = 12;
    fillRafterIntervals(def());
    regenerateGreenhouseModel(0);
    ASSERT_EQ(greenhouseFrames.frameCount, 13);
    ASSERT_NO_FATAL_FAILURE(expectPurlins(roofPlaced, wallPlaced, "more rafters"));

    const std::vector<uint8_t> image = encodeGreenhouseModel();
    def().editedPurlinPlaces.clear();
    const std::vector<uint8_t> before = encodeGreenhouseModel();
    EXPECT_EQ(before.size() + 2 + 2 * 13 + 2 + 2 * (4 + 4 * 8), image.size());
    afresh();
    const char* notice = nullptr;
    ASSERT_TRUE(decodeGreenhouseModel(image.data(), image.size(), &notice)) << notice;
    ASSERT_EQ(def().editedPurlinPlaces.size(), 2u);
    EXPECT_FALSE(hasEditedRafterGaps(def()));
    regenerateGreenhouseModel(4);
    ASSERT_NO_FATAL_FAILURE(expectPurlins(roofPlaced, wallPlaced, "reopened"));

    afresh();
    ASSERT_TRUE(decodeGreenhouseModel(before.data(), before.size(), &notice)) << notice;
    EXPECT_TRUE(def().editedPurlinPlaces.empty());
    regenerateGreenhouseModel(4);
    ASSERT_NO_FATAL_FAILURE(expectPurlins(roofEven, wallEven, "a file without the places"));

    ASSERT_TRUE(decodeGreenhouseModel(image.data(), image.size(), &notice)) << notice;
    def().sideHeight = def().inputSideHeight = 1.8;
    regenerateGreenhouseModel(0);
    const double wallNew[2] = {-3 + 0.3 * 0.5, 0.9};
    EXPECT_NEAR(greenhouseFrames.longitudinalMembers[leftWallList][0]->endPoints[0]->coordinates[0], wallNew[0], 1e-12);
    EXPECT_NEAR(greenhouseFrames.longitudinalMembers[leftWallList][0]->endPoints[0]->coordinates[1], wallNew[1], 1e-12)
        << "another side height: the wall purlin at its even place";
}

// A house kind keeps its edited gaps with their marks: the next house of that kind stands
// its frames on them (frame 5 at 5.5), and one whose list holds no marks stands evenly.
TEST_F(GreenhouseModelFile, AHouseKindKeepsItsEditedGapsWithTheirMarks) {
    startFreshModel();
    startAfresh();
    def().rafterIntervals[4] = 1.5, def().rafterIntervals[5] = 0.5;
    markEditedRafterGap(def(), 4), markEditedRafterGap(def(), 5);
    regenerateGreenhouseModel(4);   // keeps the house in its kind's preset
    const std::vector<double> edited = {0, 1, 2, 3, 4, 5.5, 6, 7, 8, 9, 10};
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(edited, "built"));
    resetGreenhouseDefinition();
    applyDefinitionPreset();
    EXPECT_EQ(def().rafterIntervals[4], 1.5);
    EXPECT_EQ(def().editedRafterGaps, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_NEAR(def().houseLength, 10, 1e-12);
    regenerateGreenhouseModel(4);
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(edited, "a new house of the kind"));
    // Spaced evenly again, the kind keeps no edit.
    fillRafterIntervals(def());
    regenerateGreenhouseModel(4);
    resetGreenhouseDefinition();
    applyDefinitionPreset();
    EXPECT_FALSE(hasEditedRafterGaps(def()));
    EXPECT_EQ(def().rafterIntervals[4], def().rafterInterval);
}

TEST(GreenhouseStartupPath, OnlyKvmFilesAreTaken) {
    struct Case {
        const char* line;
        const char* path;   // null: nothing to open
    } cases[] = {
        {"\"/tmp/my house.kvm\"", "/tmp/my house.kvm"},
        {"/tmp/HOUSE.KVM", "/tmp/HOUSE.KVM"},
        {"/tmp/a.b.kvm", "/tmp/a.b.kvm"},
        {"/tmp/house.mtr", nullptr},
        {"ab.kvm", nullptr},
        {"/tmp/housekvm", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        char path[256] = {};
        const bool taken = startupGreenhousePath(c.line, path, sizeof path);
        EXPECT_EQ(taken, c.path != nullptr) << c.line;
        if (c.path) {
            EXPECT_STREQ(path, c.path);
        }
    }
}

// The program started with a file named on its command line, as the user's shortcut does.
class GreenhouseStartup : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        endStartedProgram();
        boxes.reset();
        startAfresh();
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
    TestFolder dir;
};

TEST_F(GreenhouseStartup, AQuotedKvmPathOpensTheHouseItHolds) {
    startAfresh();
    def().rafterCount = 7, def().rafterInterval = 1.5, def().archPurlinsPerSide = 2;
    def().rafterIntervals.assign(7, 1.5);
    const std::string path = dir.path() + "/seven rafters.KVM";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    ClosedStartupProjectDialog closed;
    ASSERT_EQ(startProgram(nullptr, ("\"" + path + "\"").c_str(), showNormal), 0);
    pumpFor(100);
    EXPECT_EQ(def().rafterCount, 7);
    // Seven frames of four curves, and per side one side purlin, two arch purlins and the
    // shared crest purlin.
    EXPECT_EQ(modelTables.curveCount, 7 * 4 + 2 * 2 + 2 * 2 + 1);
    saveScreenshot(mainFrameWindow, "greenhouse-opened-at-start");
    // A length typed on the bar, then File > Save: the house file holds it.
    typeIntoDialogItem(definitionBar, barLengthItem, "12");
    pumpFor(50);
    ASSERT_EQ(def().houseLength, 12.0);
    const bool korean = greenhouseKoreanTexts != 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "파일" : "File", korean ? "저장(S)" : "Save"));
    pumpFor(100);
    def().houseLength = 0;
    ASSERT_TRUE(readGreenhouseModelFile(path.c_str()));
    EXPECT_EQ(def().houseLength, 12.0);
    EXPECT_EQ(def().rafterCount, 7);
    EXPECT_DOUBLE_EQ(def().rafterInterval, 2.0);
}

// A house saved under the sun of 37.5 deg N, the end of June, 9:00, its latitude set apart
// from the region, opens in a program just started lit from that sun, not from the noon
// of the start settings. The closed form with the true declination d = 23.5 deg and the
// hour angle from noon h = -45 deg: sin A = sin phi sin d + cos phi cos d cos h,
// tan Z = sin h / (sin phi cos h - cos phi tan d); (east, up, south) =
// (-cos A sin Z, sin A, cos A cos Z).
TEST_F(GreenhouseStartup, AnOpenedHouseIsLitByTheSunItWasSavedUnder) {
    startAfresh();
    siteLatitude = 37.5, latitudeFromRegion = false;
    sunPeriod = 17, sunTimeStep = 27;
    const std::string path = dir.path() + "/morning sun.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    ASSERT_EQ(sunTimeStep, 36);
    // Zeroed here, so that the first lit drawing shows by setting it again.
    for (float& v : sunLightPosition) v = 0;
    ClosedStartupProjectDialog closed;
    ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount > 0; }, 5000));
    // The lit rendering, by the Graphic menu.
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image(Frame)") ||
                chooseMenuItemByClicks(mainFrameWindow, "그래픽", "음영 이미지(프레임)(S)"));
    ASSERT_TRUE(pumpUntil([] { return sunLightPosition[1] != 0; }, 5000));
    saveScreenshot(mainFrameWindow, "greenhouse-opened-under-its-morning-sun");
    EXPECT_EQ(sunPeriod, 17);
    EXPECT_EQ(sunTimeStep, 27);
    EXPECT_FALSE(latitudeFromRegion);
    EXPECT_DOUBLE_EQ(siteLatitude, 37.5);
    const double phi = 37.5 * M_PI / 180, d = 23.5 * M_PI / 180, h = -M_PI / 4;
    const double sinA = std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(h);
    const double cosA = std::sqrt(1 - sinA * sinA);
    const double z = std::atan2(std::sin(h), std::sin(phi) * std::cos(h) - std::cos(phi) * std::tan(d));
    const double expected[3] = {-cosA * std::sin(z), sinA, cosA * std::cos(z)};
    ASSERT_NEAR(expected[0], 0.6485, 1e-4);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(sunDirection[k], expected[k], 1e-4) << k;
        EXPECT_NEAR(sunLightPosition[k], expected[k], 1e-4) << "the light the view was drawn under, " << k;
    }
}

// A house of three spans of 6 m, side height 3, crest 4.5, roof radius 5, wind shield 0.8.
void setUpThreeSpans(uint8_t automaticShield) {
    houseSetup.spanCount = 3, houseSetup.multiSpanHouseType = multiSpanTenMultiOne;
    GreenhouseDefinition& d = def();
    d.baseWidth = d.inputBaseWidth = 6, d.crestWidth = d.inputCrestWidth = 6;
    d.sideHeight = d.inputSideHeight = 3, d.crestHeight = d.inputCrestHeight = 4.5;
    d.roofArcRadius = d.inputRoofArcRadius = 5;
    d.windShieldWidth = 0.8, d.isAutomaticShieldWidth = automaticShield, d.isHorizontalButtress = 1;
    for (int16_t i = 0; i <= 3; ++i) d.columnPositions[i + 1] = (i - 1.5) * 6;
}

// The house fitted, zoomed out a step and moved right, as the user would, clear of the bar
// over the view's top left: members under it cannot be clicked.
void fitViewToBarsSide() {
    fitViewToModel();
    ViewState.zoom *= zoomOutStep;
    applyZoomFactor();
    updateScaledViewMatrix();
    double low[2], high[2];
    computeProjectedModelBounds(low, high);
    PixelRect bar{}, view{};
    getWindowRect(definitionBar, &bar);
    getClientRect(currentViewWindow, &view);
    PixelPoint barCorner = {bar.right, bar.top};
    screenToClientPoint(currentViewWindow, &barCorner);
    ViewState.panOffset[0] += barCorner.x + 20 - low[0];
    ViewState.panOffset[1] += (view.top + view.bottom) / 2.0 - (low[1] + high[1]) / 2;
    updateScaledViewMatrix();
    redrawGraphicView(-1, true, true);
}

// Whether the view is what the user sees at its pixel: the bars float over its top left.
// Their own rectangles, not the display's stack, which holds other programs' windows.
bool viewShowsPoint(PixelPoint p) {
    clientToScreenPoint(currentViewWindow, &p);
    for (WindowRef w : {definitionBar, multiSpanBar, definitionBarState().toolStrip}) {
        PixelRect r{};
        if (!w || !isWindowVisible(w)) continue;
        getWindowRect(w, &r);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return false;
    }
    return true;
}

// A point of the view where the picker takes the curve and no bar covers it: the middles
// of its line elements on the picture of the last redraw tried in turn.
bool pointPickingCurve(Curve* curve, PixelPoint* point, int32_t fromElement = 0) {
    for (int32_t k = fromElement; k < curve->lineElementCount; ++k) {
        const Element* e = curve->lineElements[k];
        const PixelPoint middle = {(int32_t)((e->nodes[0]->screenCoordinates[0] + e->nodes[1]->screenCoordinates[0]) / 2),
                                   (int32_t)((e->nodes[0]->screenCoordinates[1] + e->nodes[1]->screenCoordinates[1]) / 2)};
        if (viewShowsPoint(middle) && pickCurveAtPoint(middle) == curve) {
            *point = middle;
            return true;
        }
    }
    return false;
}

// Clicks a frame's member of a frame list, the first the picker takes; null when none.
Curve* clickFrameMemberInView(int16_t list) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    PixelPoint p;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        Curve* c = f.frameMembers[list][i];
        if (pointPickingCurve(c, &p)) return simulateClick(currentViewWindow, p.x, p.y) ? c : nullptr;
    }
    return nullptr;
}

// A purlin of the list clicked where no other member is under the pointer.
Curve* clickLongitudinalMemberInView(int16_t list) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    PixelPoint p;
    for (int16_t i = 0; i < f.longitudinalMemberCounts[list]; ++i) {
        Curve* c = f.longitudinalMembers[list][i];
        if (pointPickingCurve(c, &p)) return simulateClick(currentViewWindow, p.x, p.y) ? c : nullptr;
    }
    return nullptr;
}

bool clickStripButton(int16_t button) {
    PixelRect r;
    WindowRef strip = definitionBarState().toolStrip;
    return strip && getToolBarButtonRect(strip, button, &r) && simulateClick(strip, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

ColorRef stripPixel(int32_t x, int32_t y) {
    DcRef dc = getWindowDc(multiSpanBar);
    const ColorRef c = dc ? getPixelColor(dc, x, y) : 0;
    if (dc) releaseDc(dc);
    return c;
}

// Pixels of the clamp symbols' olive pen within 6 pixels of the clamps' crossings.
int32_t clampSymbolPixels() {
    DcRef dc = getWindowDc(currentViewWindow);
    if (!dc) return 0;
    const ColorRef olive = stockPenColor(penOlive1);
    int32_t count = 0;
    for (int32_t i = greenhouseFrames.firstClampCurve; i < modelTables.curveCount; ++i) {
        int32_t at[2];
        projectPointToWindow(modelTables.curveTable[i]->nodes[0]->coordinates, at);
        for (int32_t y = at[1] - 6; y <= at[1] + 6; ++y)
            for (int32_t x = at[0] - 6; x <= at[0] + 6; ++x) count += getPixelColor(dc, x, y) == olive;
    }
    releaseDc(dc);
    return count;
}

// Pixels in the red pen around the middles of the frames' line elements, where the rafter
// count's annotation draws the rafters.
int32_t redPixelsOnRafters() {
    DcRef dc = getWindowDc(currentViewWindow);
    if (!dc) return 0;
    const ColorRef red = stockPenColor(penRed1);
    const GreenhouseFrameLists& f = greenhouseFrames;
    int32_t count = 0;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i)
            for (int32_t k = 0; k < f.frameMembers[list][i]->lineElementCount; ++k) {
                const Element* e = f.frameMembers[list][i]->lineElements[k];
                double middle[3];
                for (int j = 0; j < 3; ++j) middle[j] = (e->nodes[0]->coordinates[j] + e->nodes[1]->coordinates[j]) / 2;
                int32_t at[2];
                projectPointToWindow(middle, at);
                for (int32_t y = at[1] - 1; y <= at[1] + 1; ++y)
                    for (int32_t x = at[0] - 1; x <= at[0] + 1; ++x) count += getPixelColor(dc, x, y) == red;
            }
    releaseDc(dc);
    return count;
}

// Pixels of the red pen over the whole view, every second one each way.
int32_t redPixelsInView() {
    PixelRect r{};
    getClientRect(currentViewWindow, &r);
    DcRef dc = getWindowDc(currentViewWindow);
    if (!dc) return 0;
    const ColorRef red = stockPenColor(penRed1);
    int32_t count = 0;
    for (int32_t y = r.top; y < r.bottom; y += 2)
        for (int32_t x = r.left; x < r.right; x += 2) count += getPixelColor(dc, x, y) == red;
    releaseDc(dc);
    return count;
}

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// A house of three spans opened at start brings the second bar along the bottom of the
// frame, right of the single-span bar, with the shield widths. The shield is automatic,
// so the crest-width group, which a house of spans types its shield width into, is shut.
// A base width typed on the single-span bar rebuilds the walls and the bar shows the
// width they were built with: the tangent foot 1.2249 m outside the eave gives 1.3 m.
// A house saved with one rafter of the user's own set opens at start with that rafter in
// it and the others in the rafter set, though its members are made anew from the house.
TEST_F(GreenhouseStartup, AMemberKeepsTheUsersSetItWasSavedWith) {
    startFreshModel();
    startAfresh();
    regenerateGreenhouseModel(4);
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    rafter->parameters.modulusX[0] = 123456;
    PropertySet* own = createPropertySet(rafter->elementType, rafter->materialModel);
    std::snprintf(own->name, sizeof own->name, "%s", "heavier rafter");
    own->sectionShape = rafter->sectionShape;
    own->sectionValues[0] = 60.5, own->sectionValues[1] = 3.2;
    Curve* picked = greenhouseFrames.frameMembers[leftRoofList][2];
    for (int16_t e = 0; e < picked->lineElementCount; ++e) picked->lineElements[e]->propertySet = own;
    int32_t at = 0;
    while (at < modelTables.curveCount && modelTables.curveTable[at] != picked) ++at;
    ASSERT_LT(at, modelTables.curveCount);
    const int32_t curves = modelTables.curveCount;
    const std::string path = dir.path() + "/house with a heavier rafter.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    ClosedStartupProjectDialog closed;
    ASSERT_EQ(startProgram(nullptr, ("\"" + path + "\"").c_str(), showNormal), 0);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount > 0; }, 5000));
    ASSERT_EQ(modelTables.curveCount, curves);
    const Curve* reopened = modelTables.curveTable[at];
    EXPECT_EQ(reopened, greenhouseFrames.frameMembers[leftRoofList][2]);
    ASSERT_GT(reopened->lineElementCount, 0);
    for (int16_t e = 0; e < reopened->lineElementCount; ++e) {
        const PropertySet* set = reopened->lineElements[e]->propertySet;
        ASSERT_NE(set, nullptr);
        EXPECT_STREQ(set->name, "heavier rafter");
        EXPECT_EQ(set->sectionValues[0], 60.5);
    }
    EXPECT_EQ(memberKindSets[rafterSetEntry]->parameters.modulusX[0], 123456);
    const Curve* next = greenhouseFrames.frameMembers[leftRoofList][3];
    ASSERT_GT(next->lineElementCount, 0);
    EXPECT_EQ(next->lineElements[0]->propertySet, memberKindSets[rafterSetEntry]);
    saveScreenshot(mainFrameWindow, "greenhouse-member-keeps-its-set");
}

TEST_F(GreenhouseStartup, AHouseOfSpansShowsItsShieldWidthsInTheSecondBar) {
    startAfresh();
    def().rafterIntervals.assign(def().rafterCount, def().rafterInterval);
    const std::string arch = dir.path() + "/arch.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(arch.c_str()));
    setUpThreeSpans(1);
    const std::string path = dir.path() + "/three spans.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    ClosedStartupProjectDialog closed;
    ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
    ASSERT_TRUE(pumpUntil([] { return multiSpanBar != nullptr && isWindowVisible(multiSpanBar); }, 5000));
    PixelRect bar, single, client;
    getWindowRect(multiSpanBar, &bar);
    getWindowRect(definitionBar, &single);
    getClientRectOnScreen(mainFrameWindow, &client);
    EXPECT_EQ(bar.left, client.left + (single.right - single.left));
    EXPECT_EQ(bar.top, client.bottom - spanSettingsStripState().fullHeight);
    EXPECT_EQ(multiSpanBarHeight(), bar.bottom - bar.top);
    EXPECT_EQ(itemText(multiSpanBar, spansSpecifiedWidthText), "0.8 m");
    EXPECT_TRUE(isCheckBoxChecked(multiSpanBar, spansAutomaticRadio));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(definitionBar, barCrestWidthItem)));
    EXPECT_TRUE(isWindowEnabled(getDialogItem(definitionBar, barBaseWidthItem)));

    // The shut crest-width row takes no hover frame: from the base width's row the frame goes.
    for (int16_t label : {int16_t(41), int16_t(42)}) {
        PixelRect r;
        getDialogItemClientRect(definitionBar, label, &r);
        ASSERT_TRUE(simulateMouseMove(definitionBar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        if (label == 41) ASSERT_TRUE(pumpUntil([] { return definitionBarState().framedGroup == 1; }, 5000));
    }
    ASSERT_TRUE(pumpUntil([] { return definitionBarState().framedGroup == -1; }, 5000));

    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barBaseWidthItem, "7"));
    ASSERT_TRUE(pumpUntil([] { return itemText(multiSpanBar, spansAutomaticWidthText) == "1.3 m"; }, 5000))
        << itemText(multiSpanBar, spansAutomaticWidthText);
    EXPECT_EQ(def().baseWidth, 7.0);
    EXPECT_EQ(itemText(multiSpanBar, spansSpecifiedWidthText), "0.8 m");
    saveScreenshot(mainFrameWindow, "greenhouse-shield-widths-of-spans");
    saveScreenshot(multiSpanBar, "greenhouse-second-bar");

    // The pointer over the width label frames the wind shield item by XOR; off it, the frame goes.
    static const SpanSettingsStripState& strip = spanSettingsStripState();
    static PixelPoint edge;
    static ColorRef face;
    edge = {strip.shieldHoverRect.left, (strip.shieldHoverRect.top + strip.shieldHoverRect.bottom) / 2};
    face = stripPixel(edge.x, edge.y);
    PixelRect label;
    getDialogItemClientRect(multiSpanBar, spansWidthLabel, &label);
    ASSERT_TRUE(simulateMouseMove(multiSpanBar, (label.left + label.right) / 2, (label.top + label.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return stripPixel(edge.x, edge.y) == (face ^ 0xffffff); }, 5000));
    EXPECT_EQ(strip.shieldFramed, 1);
    saveScreenshot(multiSpanBar, "greenhouse-second-bar-hover-frame");
    ASSERT_TRUE(simulateMouseMove(multiSpanBar, 1, 1));
    ASSERT_TRUE(pumpUntil([] { return strip.shieldFramed == 0 && stripPixel(edge.x, edge.y) == face; }, 5000));

    // A single arch opened next has no second bar, and its crest width is typed again.
    ASSERT_TRUE(openGreenhouseHouseFile(arch.c_str()));
    EXPECT_EQ(multiSpanBar, nullptr);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(definitionBar, barCrestWidthItem)));
}

// A house of spans in cm opened at start: the bar's lists read in cm ("Base Width" from
// 500, its 6.0 m as 600).
TEST_F(GreenhouseStartup, AHouseOfSpansInCentimetresOpensWithTheBarsListsInCentimetres) {
    startAfresh();
    setUpThreeSpans(1);
    def().rafterIntervals.assign(def().rafterCount, def().rafterInterval);
    convertHouseUnits(0, 1, 2, 2);
    houseSetup.lengthUnit = 1;
    const std::string path = dir.path() + "/three spans in cm.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    ClosedStartupProjectDialog closed;
    ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
    ASSERT_TRUE(pumpUntil([] { return multiSpanBar != nullptr && isWindowVisible(multiSpanBar); }, 5000));
    ASSERT_EQ(houseSetup.lengthUnit, 1);
    EXPECT_EQ(def().baseWidth, 600);
    WindowRef list = getDialogItem(definitionBar, barBaseWidthList);
    char entry[64] = "";
    getControlString(list, 0, entry, sizeof entry);
    EXPECT_STREQ(entry, "500");
    getControlString(list, 4, entry, sizeof entry);
    EXPECT_STREQ(entry, "600");
    EXPECT_EQ(getControlSelection(list), 4);
}

// A house of three spans opened at start has its frames made at once, as a simple arch
// has: the same members and nodes as when it was saved, a member in the user's own set
// given that set again, and its sizes, counts and every member kind's section as saved.
TEST_F(GreenhouseStartup, AHouseOfSpansOpensWithItsFramesMadeAsSaved) {
    startFreshModel();
    startAfresh();
    setUpThreeSpans(0);
    def().rafterIntervals.assign(def().rafterCount, def().rafterInterval);
    const SectionSpec column = {pipeSectionShape, {25.4, 25.4, 1.2, 0}};
    const SectionSpec brace = {pipeSectionShape, {31.8, 31.8, 1.5, 0}};
    const SectionSpec portal = {pipeSectionShape, {42.2, 42.2, 2.1, 0}};
    def().memberSections[additionalColumnSectionRecord] = column;
    def().memberSections[bracerSectionRecord] = brace;
    def().memberSections[entranceHorizontalSectionRecord] = def().memberSections[entranceVerticalSectionRecord] = portal;
    simpleArchHouse = 0;
    regenerateGreenhouseModel(4);
    const int32_t curves = modelTables.curveCount, nodes = modelTables.nodeCount;
    const int16_t frames = greenhouseFrames.frameCount;
    ASSERT_GT(curves, 0);
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    PropertySet* own = createPropertySet(rafter->elementType, rafter->materialModel);
    std::snprintf(own->name, sizeof own->name, "%s", "heavier rafter");
    Curve* picked = greenhouseFrames.frameMembers[leftRoofList][1];
    ASSERT_GT(picked->lineElementCount, 0);
    for (int16_t e = 0; e < picked->lineElementCount; ++e) picked->lineElements[e]->propertySet = own;
    int32_t at = 0;
    while (at < curves && modelTables.curveTable[at] != picked) ++at;
    ASSERT_LT(at, curves);
    const std::string path = dir.path() + "/three spans made on opening.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    ClosedStartupProjectDialog closed;
    ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount > 0; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return multiSpanBar != nullptr && isWindowVisible(multiSpanBar); }, 5000));
    EXPECT_EQ(houseSetup.spanCount, 3);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(greenhouseFrames.frameCount, frames);
    EXPECT_EQ(def().baseWidth, 6.0);
    EXPECT_EQ(def().crestHeight, 4.5);
    EXPECT_EQ(def().rafterInterval, 1.0);
    EXPECT_EQ(def().rafterCount, 11);
    EXPECT_EQ(def().archPurlinsPerSide, 3);
    EXPECT_EQ(def().rafterSection.dimensions[0], 22.2);
    const struct {
        int16_t record;
        SectionSpec saved;
    } sections[] = {{additionalColumnSectionRecord, column}, {bracerSectionRecord, brace},
                    {entranceHorizontalSectionRecord, portal}, {entranceVerticalSectionRecord, portal}};
    for (const auto& c : sections) {
        const SectionSpec& read = def().memberSections[c.record];
        EXPECT_EQ(read.shape, c.saved.shape) << c.record;
        EXPECT_EQ(read.dimensions[0], c.saved.dimensions[0]) << c.record;
        EXPECT_EQ(read.dimensions[2], c.saved.dimensions[2]) << c.record;
    }
    const Curve* reopened = modelTables.curveTable[at];
    EXPECT_EQ(reopened, greenhouseFrames.frameMembers[leftRoofList][1]);
    ASSERT_GT(reopened->lineElementCount, 0);
    ASSERT_NE(reopened->lineElements[0]->propertySet, nullptr);
    EXPECT_STREQ(reopened->lineElements[0]->propertySet->name, "heavier rafter");
    saveScreenshot(mainFrameWindow, "greenhouse-spans-made-on-opening");
}

// The edit tools over a house of three spans, as the user works them. The geometry tool
// on the left wall opens "X(1) = " with -9: -3 (past a tenth of the next span, -3.6) is
// refused on the panel's message line, -10 moves the line and the first roof with it. On
// the left roof it opens "N(1) = ": 5 becomes 6, "even". The section tool on a rafter
// opens its section with the pipes of the catalogue; a pipe chosen goes to its set.
TEST_F(GreenhouseStartup, TheEditToolsOpenTheirPanelsOverAPickedMember) {
    startAfresh();
    setUpThreeSpans(0);
    const std::string path = dir.path() + "/three spans.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    // The new project of the launch taken as offered, then the house opened from File.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == greenhouseNewProjectTemplate || number == greenhouseSetupTemplate) pressDialogItem(dialog, itemOk);
    });
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    setModalDialogObserver(nullptr);
    ASSERT_NE(currentViewWindow, nullptr);
    {
        FileDialogTyping typing(path);
        const bool korean = greenhouseKoreanTexts != 0;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "파일" : "File", korean ? "열기(O)..." : "Open..."));
        ASSERT_TRUE(pumpUntil([] { return multiSpanBar != nullptr; }, 10000));
    }
    // A rebuild makes the frames of the house opened.
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barSideHeightItem, "3"));
    ASSERT_TRUE(pumpUntil([] { return greenhouseFramesInModel() && greenhouseFrames.frameCount > 0; }, 5000));
    // The house of spans opens with the view where it was: the test fits it, as the user
    // pans and zooms, so that the members lie in the picture.
    fitViewToBarsSide();
    pumpFor(100);
    PickedMemberPanels& p = pickedMemberPanels();
    const GreenhouseFrameLists& f = greenhouseFrames;

    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    ASSERT_NE(clickFrameMemberInView(leftWallList), nullptr);
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().panel != nullptr; }, 5000));
    EXPECT_EQ(p.kind, columnLinePanelTemplate);
    EXPECT_EQ(itemText(p.panel, panelLabel), "X(1) = ");
    EXPECT_EQ(itemText(p.panel, panelColumnEdit), "-9");
    ASSERT_TRUE(typeIntoDialogItem(p.panel, panelColumnEdit, "-3"));
    pumpUntil([] { return !pickedMemberPanels().message.empty(); }, 5000);
    EXPECT_EQ(itemText(p.panel, panelMessageLine), greenhouseKoreanTexts ? "허용 범위를 벗어났습니다." : "Out of acceptable range.");
    EXPECT_EQ(def().columnPositions[1], -9.0);
    saveScreenshot(p.panel, "greenhouse-column-line-panel");
    // The other spans' panels keep their width, (3 - (-9)) / (c1 + c2), and span 0, now
    // 7 m wide, takes the even count nearest 7 over it: with 8 and 8, 0.75 m and 9.33 to 10.
    const int16_t c1 = def().spanTrussPanelCounts[1], c2 = def().spanTrussPanelCounts[2];
    ASSERT_TRUE(typeIntoDialogItem(p.panel, panelColumnEdit, "-10"));
    ASSERT_TRUE(pumpUntil([] { return def().columnPositions[1] == -10.0; }, 5000));
    EXPECT_NEAR(f.frameMembers[leftRoofList][0]->endPoints[0]->coordinates[0], -10.0, 1e-12);
    int16_t spanZero = (int16_t)(7.0 / (12.0 / (c1 + c2)) + 0.5);
    spanZero += spanZero % 2;
    EXPECT_EQ(def().spanTrussPanelCounts[0], spanZero);
    EXPECT_EQ(def().spanTrussPanelCounts[1], c1);
    EXPECT_EQ(def().spanTrussPanelCounts[2], c2);
    // Span 0's trusses were built anew with two webs a panel in every truss frame.
    ASSERT_GT(f.framed.trussFrameCount, 0);
    EXPECT_EQ(f.framed.webs[0].size(), (size_t)(2 * spanZero * f.framed.trussFrameCount));
    // The right wall stands on the last column line, X(4); 9.4 puts the right eave there.
    ASSERT_NE(clickFrameMemberInView(f.rightWallList), nullptr);
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().panel != nullptr && pickedMemberPanels().columnLine == 3; }, 5000));
    EXPECT_EQ(itemText(p.panel, panelLabel), "X(4) = ");
    EXPECT_EQ(itemText(p.panel, panelColumnEdit), "9");
    ASSERT_TRUE(typeIntoDialogItem(p.panel, panelColumnEdit, "9.4"));
    ASSERT_TRUE(pumpUntil([] { return def().columnPositions[4] == 9.4; }, 5000));
    // The right roof half's first end is its eave.
    EXPECT_NEAR(f.frameMembers[f.rightRoofList][0]->endPoints[0]->coordinates[0], 9.4, 1e-12);

    ASSERT_NE(clickFrameMemberInView(leftRoofList), nullptr);
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().kind == spanPanelsPanelTemplate && pickedMemberPanels().panel; }, 5000));
    EXPECT_EQ(itemText(p.panel, panelLabel), "N(1) = ");
    // The field shows the count taken, not the one typed.
    typeIntoDialogItem(p.panel, panelSpanCountEdit, "5");
    ASSERT_TRUE(pumpUntil([] { return def().spanTrussPanelCounts[0] == 6; }, 5000));
    EXPECT_EQ(itemText(p.panel, panelSpanCountEdit), "6");
    EXPECT_EQ(itemText(p.panel, panelMessageLine),
              greenhouseKoreanTexts ? "경간 수는 짝수여야 합니다." : "The number of spans should be even.");
    saveScreenshot(p.panel, "greenhouse-span-count-panel");
    // Fewer than 4 panels: 3 becomes 4.
    typeIntoDialogItem(p.panel, panelSpanCountEdit, "3");
    ASSERT_TRUE(pumpUntil([] { return def().spanTrussPanelCounts[0] == 4; }, 5000));
    EXPECT_EQ(itemText(p.panel, panelSpanCountEdit), "4");
    EXPECT_EQ(itemText(p.panel, panelMessageLine),
              greenhouseKoreanTexts ? "경간 수는 3보다 커야 합니다." : "The number of spans should be greater than 3.");

    ASSERT_TRUE(clickStripButton(barSectionToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseSections; }, 5000));
    EXPECT_EQ(p.panel, nullptr);
    // The first click selects the rafter, the second on it opens its panel.
    Curve* rafter = clickFrameMemberInView(leftRoofList);
    ASSERT_NE(rafter, nullptr);
    static Curve* clicked;
    clicked = rafter;
    ASSERT_TRUE(pumpUntil([] { return clicked->selected != 0; }, 5000));
    ASSERT_EQ(clickFrameMemberInView(leftRoofList), rafter);
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().kind == memberSectionPanelTemplate && pickedMemberPanels().panel; }, 5000));
    WindowRef list = getDialogItem(p.panel, panelSectionList);
    ASSERT_EQ(getControlStringCount(list), mainFrameSectionChoiceCount + 1);
    const SectionSpec& row = mainFrameSectionChoices[1];
    char second[64];
    std::snprintf(second, sizeof second, "%g x %g", row.dimensions[0], row.dimensions[2]);
    ASSERT_TRUE(chooseComboEntryByKeys(p.panel, panelSectionList, second));
    static double wanted;
    static Curve* watched;
    wanted = row.dimensions[0], watched = rafter;
    ASSERT_TRUE(pumpUntil([] { return watched->lineElements[0]->propertySet->sectionValues[0] == wanted; }, 5000));
    EXPECT_EQ(rafter->lineElements[0]->propertySet->sectionValues[2], row.dimensions[2]);
    char first[32];
    formatRealField(row.dimensions[0], first);
    EXPECT_EQ(itemText(p.panel, panelFirstDimension), first);
    saveScreenshot(p.panel, "greenhouse-member-section-panel");

    // The joint tool on a purlin opens its clamp: "Fixed", the direction greyed. A clamp
    // kind chosen gives the purlin a clamp at each frame it crosses, in that kind's set;
    // "Lateral" turns it; "Fixed" takes every clamp off and greys the direction again.
    ASSERT_TRUE(clickStripButton(barJointToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseJoints; }, 5000));
    EXPECT_EQ(p.panel, nullptr);
    Curve* purlin = clickLongitudinalMemberInView(leftRoofList);
    ASSERT_NE(purlin, nullptr);
    clicked = purlin;
    ASSERT_TRUE(pumpUntil([] { return clicked->selected != 0; }, 5000));
    ASSERT_EQ(clickLongitudinalMemberInView(leftRoofList), purlin);
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().kind == clampPanelTemplate && pickedMemberPanels().panel; }, 5000));
    ASSERT_EQ(p.currentMember, purlin);
    const int32_t place = p.memberPlaces.at(0);
    const int32_t membersOnly = modelTables.curveCount;
    list = getDialogItem(p.panel, panelClampList);
    ASSERT_EQ(getControlStringCount(list), 6);
    EXPECT_EQ(getControlSelection(list), 5) << "Fixed";
    EXPECT_FALSE(isWindowEnabled(getDialogItem(p.panel, panelLongitudinal)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(p.panel, panelLateral)));
    ASSERT_TRUE(chooseComboEntryByKeys(p.panel, panelClampList, greenhouseKoreanTexts ? "강판" : "Steel Plate"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount > greenhouseFrames.firstClampCurve; }, 5000));
    purlin = modelTables.curveTable[place];
    EXPECT_EQ(findMemberClampEntry(purlin).clampSet, memberKindSets[firstClampSetEntry + 2]);
    EXPECT_EQ(greenhouseFrames.firstClampCurve, membersOnly);
    EXPECT_EQ(modelTables.curveCount - membersOnly, f.frameCount) << "one clamp where the purlin crosses each frame";
    for (int32_t i = membersOnly; i < modelTables.curveCount; ++i)
        EXPECT_EQ(modelTables.curveTable[i]->lineElements[0]->propertySet, memberKindSets[firstClampSetEntry + 2]);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(p.panel, panelLateral)));
    EXPECT_TRUE(isCheckBoxChecked(p.panel, panelLateral)) << "a purlin that had no clamp starts lateral";
    ASSERT_TRUE(clickDialogItem(p.panel, panelLongitudinal));
    ASSERT_TRUE(pumpUntil([] { return findMemberClampEntry(pickedMemberPanels().currentMember).direction == clampLongitudinal; }, 5000));
    EXPECT_TRUE(isCheckBoxChecked(p.panel, panelLongitudinal));
    saveScreenshot(p.panel, "greenhouse-clamp-panel");
    // The joint tool shows a loop at every clamp.
    ASSERT_TRUE(pumpUntil([] { return clampSymbolPixels() > 0; }, 5000));
    saveScreenshot(currentViewWindow, "greenhouse-clamp-symbols");
    // "?" shows the clamp directions over a purlin and the frames' rafters; O.K. closes it.
    static struct { bool shown, picture; std::string headline; } help;
    help = {};
    EXPECT_TRUE(isWindowEnabled(getDialogItem(p.panel, panelClampHelp)));
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != clampHelpDialog) return;
        help.shown = true;
        help.headline = itemText(dialog, itemHeadline);
        help.picture = getDialogItemBitmap(dialog, clampHelpPictureItem) != nullptr;
        saveScreenshot(dialog, "greenhouse-clamp-help");
        pressDialogItem(dialog, itemOk);
    });
    ASSERT_TRUE(clickDialogItem(p.panel, panelClampHelp));
    ASSERT_TRUE(pumpUntil([] { return help.shown && !pickedMemberPanels().clampHelpPicture; }, 5000));
    setModalDialogObserver(nullptr);
    EXPECT_EQ(help.headline, greenhouseKoreanTexts ? "죔쇠 방향" : "Clamp Direction");
    EXPECT_TRUE(help.picture);
    EXPECT_NE(p.panel, nullptr) << "the clamp panel stays";
    ASSERT_TRUE(chooseComboEntryByKeys(p.panel, panelClampList, greenhouseKoreanTexts ? "고정" : "Fixed"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount == greenhouseFrames.firstClampCurve; }, 5000));
    EXPECT_EQ(modelTables.curveCount, membersOnly);
    EXPECT_EQ(findMemberClampEntry(modelTables.curveTable[place]).clampSet, nullptr);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(p.panel, panelLongitudinal)));
    // Clamps again; another tool draws no loops.
    ASSERT_TRUE(chooseComboEntryByKeys(p.panel, panelClampList, greenhouseKoreanTexts ? "강판" : "Steel Plate"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount > greenhouseFrames.firstClampCurve && clampSymbolPixels() > 0; }, 5000));
    ASSERT_TRUE(clickStripButton(barSectionToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseSections; }, 5000));
    redrawGraphicView(-1, true, true);
    ASSERT_TRUE(pumpUntil([] { return clampSymbolPixels() == 0; }, 5000));
    EXPECT_GT(modelTables.curveCount, greenhouseFrames.firstClampCurve);
}

// The default house saved and opened by the program, the view turned so that the frames
// lie apart in the picture.
void openTurnedDefaultHouse(const TestFolder& dir) {
    startAfresh();
    const std::string path = dir.path() + "/house.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    ClosedStartupProjectDialog closed;
    ASSERT_EQ(startProgram(nullptr, ("\"" + path + "\"").c_str(), showNormal), 0);
    ASSERT_TRUE(pumpUntil([] { return greenhouseFramesInModel() && definitionBarState().toolStrip; }, 10000));
    const double angles[3] = {25, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToBarsSide();
    pumpFor(100);
    ASSERT_GE(greenhouseFrames.frameCount, 5);
}

// The four pieces of a frame's rafter: walls and roof halves.
std::vector<Curve*> rafterOf(int16_t frame) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<Curve*> pieces;
    for (int16_t list : {leftWallList, leftRoofList, f.rightRoofList, f.rightWallList}) pieces.push_back(f.frameMembers[list][frame]);
    return pieces;
}

bool clickMember(Curve* c, uint32_t modifiers = 0) {
    PixelPoint at;
    return pointPickingCurve(c, &at) && simulateClick(currentViewWindow, at.x, at.y, simulatedLeft, modifiers);
}

std::vector<Curve*> selectedCurves() {
    std::vector<Curve*> out;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i]->selected) out.push_back(modelTables.curveTable[i]);
    return out;
}

// The width of a one-line tip box of the text: the text's and 10 pixels.
int32_t tipWidthOf(const char* text) {
    int32_t width = 0, height = 0;
    beginWindowDrawing(currentViewWindow, 0);
    FontRef kept = selectFontArial14();
    measureTextExtent(text, &width, &height);
    if (kept) selectFont(kept);
    endWindowDrawing();
    return width + 10;
}

// The section tool on the default house, as the user works it: a click selects frame 2's
// rafter whole (its walls and roof halves) and opens nothing; a second click on it opens
// the panel. A pipe chosen there goes to a set of that rafter's own: the "Rafter" set keeps
// the definition's pipe and every other rafter keeps "Rafter". 10000.5 typed is ignored.
// Frame 3's rafter given the same pipe in a second session ends in the same set.
TEST_F(GreenhouseStartup, TheSectionToolGivesThePickedRafterASetOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    PickedMemberPanels& p = pickedMemberPanels();
    PropertySet* rafterSet = memberKindSets[rafterSetEntry];
    const SectionSpec defined = def().rafterSection;
    const int16_t fixedCount = attributeSetTables.propertySetCount;

    ASSERT_TRUE(clickStripButton(barSectionToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseSections; }, 5000));
    ASSERT_TRUE(clickMember(f.frameMembers[leftRoofList][2]));
    static Curve* watched;
    static PropertySet* rafterKind;
    watched = f.frameMembers[leftRoofList][2];
    rafterKind = memberKindSets[rafterSetEntry];
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0; }, 5000));
    pumpFor(100);
    EXPECT_EQ(p.panel, nullptr) << "a first click only selects";
    for (Curve* c : rafterOf(2)) EXPECT_TRUE(c->selected) << "the rafter is selected whole";
    for (Curve* c : rafterOf(3)) EXPECT_FALSE(c->selected);
    saveScreenshot(currentViewWindow, "greenhouse-section-tool-rafter-selected");
    ASSERT_TRUE(clickMember(f.frameMembers[leftRoofList][2]));
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().panel != nullptr; }, 5000));
    EXPECT_EQ(p.members.size(), 4u);
    // Past the largest size: nothing is made or given.
    ASSERT_TRUE(typeIntoDialogItem(p.panel, panelFirstDimension, "10000.5"));
    pumpFor(100);
    EXPECT_EQ(attributeSetTables.propertySetCount, fixedCount);
    for (Curve* c : rafterOf(2)) EXPECT_EQ(c->lineElements[0]->propertySet, rafterSet);
    // A pipe of the list other than the rafters' own.
    int16_t pick = 0;
    while (pick < mainFrameSectionChoiceCount && mainFrameSectionChoices[pick].dimensions[0] == defined.dimensions[0]) ++pick;
    ASSERT_LT(pick, mainFrameSectionChoiceCount);
    const SectionSpec& row = mainFrameSectionChoices[pick];
    char label[64];
    std::snprintf(label, sizeof label, "%g x %g", row.dimensions[0], row.dimensions[2]);
    ASSERT_TRUE(chooseComboEntryByKeys(p.panel, panelSectionList, label));
    ASSERT_TRUE(pumpUntil([] { return watched->lineElements[0]->propertySet != rafterKind; }, 5000));
    PropertySet* own = f.frameMembers[leftRoofList][2]->lineElements[0]->propertySet;
    EXPECT_EQ(indexOfPropertySet(own), fixedCount);
    EXPECT_EQ(own->sectionValues[0], row.dimensions[0]);
    EXPECT_EQ(own->sectionValues[2], row.dimensions[2]);
    const double pi = std::acos(-1.0), r = row.dimensions[0] / 2, t = row.dimensions[2];
    EXPECT_NEAR(own->parameters.sectionArea[0], pi * t * (2 * r - t) * 1e-6, 1e-12) << "pi t (2R - t), mm2 to m2";
    for (Curve* c : rafterOf(2))
        for (int32_t k = 0; k < c->lineElementCount; ++k) EXPECT_EQ(c->lineElements[k]->propertySet, own);
    EXPECT_EQ(rafterSet->sectionValues[0], defined.dimensions[0]);
    EXPECT_EQ(rafterSet->sectionValues[2], defined.dimensions[2]);
    for (int16_t frame = 0; frame < f.frameCount; ++frame)
        if (frame != 2)
            for (Curve* c : rafterOf(frame)) EXPECT_EQ(c->lineElements[0]->propertySet, rafterSet) << frame;
    saveScreenshot(p.panel, "greenhouse-section-tool-panel");
    // Resting on the rafter: its pipe, diameter and wall, in a tip 5 right of and 10 below
    // the pointer.
    showObjectTip = 1;
    PixelPoint at;
    ASSERT_TRUE(pointPickingCurve(f.frameMembers[leftWallList][2], &at));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return objectTipRect.left > -900; }, 3000));
    EXPECT_EQ(objectTipRect.left, at.x + 5);
    EXPECT_EQ(objectTipRect.top, at.y + 10);
    EXPECT_EQ(objectTipRect.right - objectTipRect.left, tipWidthOf(label));
    saveScreenshot(currentViewWindow, "greenhouse-section-tool-tip");

    // A second session on frame 3: the panel of frame 2 closes with the first click.
    ASSERT_TRUE(clickMember(f.frameMembers[leftRoofList][3]));
    watched = f.frameMembers[leftRoofList][3];
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0; }, 5000));
    EXPECT_EQ(p.panel, nullptr);
    EXPECT_FALSE(f.frameMembers[leftRoofList][2]->selected);
    ASSERT_TRUE(clickMember(f.frameMembers[leftRoofList][3]));
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().panel != nullptr; }, 5000));
    ASSERT_TRUE(chooseComboEntryByKeys(p.panel, panelSectionList, label));
    ASSERT_TRUE(pumpUntil([] { return watched->lineElements[0]->propertySet != rafterKind; }, 5000));
    EXPECT_EQ(attributeSetTables.propertySetCount, fixedCount + 2) << "a set of its own while the panel is open";
    // A click on no member closes the panel: the two equal sets become one.
    ASSERT_TRUE(simulateClick(currentViewWindow, 3, 3));
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().panel == nullptr; }, 5000));
    EXPECT_EQ(attributeSetTables.propertySetCount, fixedCount + 1);
    for (int16_t frame : {2, 3})
        for (Curve* c : rafterOf(frame)) EXPECT_EQ(c->lineElements[0]->propertySet, own) << frame;
    EXPECT_FALSE(f.frameMembers[leftRoofList][3]->selected);
    saveScreenshot(currentViewWindow, "greenhouse-section-tool-two-rafters-one-set");
}

// A rafter given a pipe of its own by the section tool keeps it when the house is made anew
// from the definition bar: a new base width (the same frames) and a new rafter count
// (more frames). The other rafters, the new ones among them, stay "Rafter".
TEST_F(GreenhouseStartup, ARaftersOwnSetOutlivesTheRebuildsOfTheDefinitionBar) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    PickedMemberPanels& p = pickedMemberPanels();
    const SectionSpec defined = def().rafterSection;
    const int16_t fixedCount = attributeSetTables.propertySetCount;
    ASSERT_TRUE(clickStripButton(barSectionToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseSections; }, 5000));
    static Curve* watched;
    static PropertySet* rafterKind;
    watched = f.frameMembers[leftRoofList][2];
    rafterKind = memberKindSets[rafterSetEntry];
    ASSERT_TRUE(clickMember(watched));
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0; }, 5000));
    ASSERT_TRUE(clickMember(watched));
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().panel != nullptr; }, 5000));
    int16_t pick = 0;
    while (pick < mainFrameSectionChoiceCount && mainFrameSectionChoices[pick].dimensions[0] == defined.dimensions[0]) ++pick;
    ASSERT_LT(pick, mainFrameSectionChoiceCount);
    const SectionSpec& row = mainFrameSectionChoices[pick];
    char label[64];
    std::snprintf(label, sizeof label, "%g x %g", row.dimensions[0], row.dimensions[2]);
    ASSERT_TRUE(chooseComboEntryByKeys(p.panel, panelSectionList, label));
    ASSERT_TRUE(pumpUntil([] { return watched->lineElements[0]->propertySet != rafterKind; }, 5000));
    ASSERT_TRUE(simulateClick(currentViewWindow, 3, 3));
    ASSERT_TRUE(pumpUntil([] { return pickedMemberPanels().panel == nullptr; }, 5000));
    ASSERT_EQ(attributeSetTables.propertySetCount, fixedCount + 1);

    auto expectOwnSetOnFrameTwoOnly = [&](const char* after) {
        PropertySet* own = attributeSetTables.propertySetTable[fixedCount];
        EXPECT_EQ(own->sectionValues[0], row.dimensions[0]) << after;
        EXPECT_EQ(own->sectionValues[2], row.dimensions[2]) << after;
        for (int16_t frame = 0; frame < f.frameCount; ++frame)
            for (Curve* c : rafterOf(frame))
                for (int32_t k = 0; k < c->lineElementCount; ++k)
                    ASSERT_EQ(c->lineElements[k]->propertySet, frame == 2 ? own : memberKindSets[rafterSetEntry])
                        << after << ": frame " << frame;
        EXPECT_EQ(memberKindSets[rafterSetEntry]->sectionValues[0], defined.dimensions[0]) << after;
    };
    ASSERT_NO_FATAL_FAILURE(expectOwnSetOnFrameTwoOnly("before"));
    const int16_t frames = f.frameCount;
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barBaseWidthItem, "7"));
    ASSERT_TRUE(pumpUntil([] { return def().baseWidth == 7.0; }, 5000));
    pumpFor(50);
    EXPECT_NEAR(f.frameMembers[leftWallList][0]->endPoints[0]->coordinates[0], -3.5, 1e-12) << "the house was rebuilt";
    ASSERT_EQ(f.frameCount, frames);
    ASSERT_NO_FATAL_FAILURE(expectOwnSetOnFrameTwoOnly("a new base width"));
    char count[16];
    std::snprintf(count, sizeof count, "%d", frames + 2);
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barRafterCountItem, count));
    static int16_t wanted;
    wanted = (int16_t)(frames + 2);
    ASSERT_TRUE(pumpUntil([] { return greenhouseFrames.frameCount == wanted; }, 5000));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(expectOwnSetOnFrameTwoOnly("two rafters more"));
    saveScreenshot(currentViewWindow, "greenhouse-own-set-after-rebuild");
}

// The pointer resting on "Rafter Count" draws every rafter red; leaving the bar for the
// view, with no move over the bar's face between, takes them off and frees the bar's frame:
// the view is back pixel for pixel.
TEST_F(GreenhouseStartup, LeavingTheBarForTheViewTakesTheHoveredItemsAnnotationOff) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    presentMainViewImage();
    pumpFor(50);
    auto grab = [] {
        PixelRect r{};
        getClientRect(currentViewWindow, &r);
        std::vector<ColorRef> pixels;
        DcRef dc = getWindowDc(currentViewWindow);
        for (int32_t y = r.top; dc && y < r.bottom; y += 2)
            for (int32_t x = r.left; x < r.right; x += 2) pixels.push_back(getPixelColor(dc, x, y));
        if (dc) releaseDc(dc);
        return pixels;
    };
    const std::vector<ColorRef> plain = grab();
    ASSERT_EQ(redPixelsOnRafters(), 0);
    PixelRect list;
    getDialogItemClientRect(definitionBar, barRafterCountList, &list);
    ASSERT_TRUE(simulateMouseMove(definitionBar, (list.left + list.right) / 2, (list.top + list.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverRafterCount; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return redPixelsOnRafters() > 0; }, 5000));
    EXPECT_GE(definitionBarState().framedGroup, 0);
    saveScreenshot(currentViewWindow, "greenhouse-rafter-count-hovered");
    // A spot of the view right of the bar, below the house.
    PixelRect view{};
    getClientRect(currentViewWindow, &view);
    PixelPoint off = {view.right - 20, view.bottom - 20};
    ASSERT_TRUE(viewShowsPoint(off));
    ASSERT_EQ(pickCurveAtPoint(off), nullptr);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, off.x, off.y));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == 0; }, 5000));
    pumpFor(50);
    EXPECT_EQ(definitionBarState().framedGroup, -1);
    EXPECT_EQ(redPixelsOnRafters(), 0);
    EXPECT_TRUE(grab() == plain) << "the view as before the hover";
    saveScreenshot(currentViewWindow, "greenhouse-rafter-count-left");
}

// Selecting without confirming: Shift adds a rafter whole and takes it off whole again, and
// opens nothing. The joint tool takes no rafter.
TEST_F(GreenhouseStartup, TheMemberToolsSelectByShiftClickAndTheJointToolOnlyPurlins) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_TRUE(clickStripButton(barSectionToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseSections; }, 5000));
    static Curve* watched;
    watched = f.frameMembers[leftRoofList][3];
    ASSERT_TRUE(clickMember(f.frameMembers[leftRoofList][2]));
    ASSERT_TRUE(clickMember(watched, simulatedShift));
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0; }, 5000));
    std::vector<Curve*> both = rafterOf(2), three = rafterOf(3);
    both.insert(both.end(), three.begin(), three.end());
    std::sort(both.begin(), both.end());
    std::vector<Curve*> now = selectedCurves();
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, both);
    ASSERT_TRUE(clickMember(watched, simulatedShift));
    ASSERT_TRUE(pumpUntil([] { return watched->selected == 0; }, 5000));
    pumpFor(100);
    EXPECT_EQ(pickedMemberPanels().panel, nullptr) << "a Shift-click never confirms";
    EXPECT_TRUE(f.frameMembers[leftRoofList][2]->selected);

    ASSERT_TRUE(clickStripButton(barJointToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseJoints; }, 5000));
    EXPECT_TRUE(selectedCurves().empty()) << "the tool starts with nothing selected";
    ASSERT_TRUE(clickMember(f.frameMembers[leftRoofList][2]));
    pumpFor(150);
    EXPECT_TRUE(selectedCurves().empty()) << "a rafter is not the joint tool's";
    saveScreenshot(currentViewWindow, "greenhouse-joint-tool-rafter-refused");
}

// The geometry tool on the house of one span: frame 0, the eave purlin and the crest purlin
// are refused ("The base line cannot be moved.") and nothing is selected; frame 2 is
// selected whole, a roof purlin alone.
TEST_F(GreenhouseStartup, TheGeometryToolSelectsAFrameOrAPurlinAndRefusesTheBaseLines) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    const std::string refusal = greenhouseKoreanTexts ? "기준선은 이동할 수 없습니다." : "The base line cannot be moved.";
    auto refusals = [&] {
        int32_t n = 0;
        for (const RecordedBox& b : boxes->boxes()) n += b.text.find(refusal) != std::string::npos;
        return n;
    };
    const int16_t eave = (int16_t)(f.longitudinalMemberCounts[leftWallList] - 1);
    int32_t expected = 0;
    for (Curve* c : {f.frameMembers[leftWallList][0], f.longitudinalMembers[leftWallList][eave], f.crestPurlins[0]}) {
        ASSERT_TRUE(clickMember(c));
        pumpFor(150);
        EXPECT_EQ(refusals(), ++expected);
        EXPECT_TRUE(selectedCurves().empty());
    }
    static Curve* watched;
    watched = f.frameMembers[leftRoofList][2];
    EXPECT_EQ(redPixelsInView(), 0);
    ASSERT_TRUE(clickMember(watched));
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0; }, 5000));
    pumpFor(100);
    std::vector<Curve*> frame = rafterOf(2), now = selectedCurves();
    std::sort(frame.begin(), frame.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, frame);
    EXPECT_EQ(geometryEditState().frame, 2);
    EXPECT_EQ(geometryEditState().labelCount, f.frameCount - 1);
    // The frame gaps' dimensions in red, drawn again over a redraw of the view.
    ASSERT_TRUE(pumpUntil([] { return redPixelsInView() > 0; }, 5000));
    redrawGraphicView(-1, true, true);
    pumpFor(100);
    EXPECT_GT(redPixelsInView(), 0) << "the labels outlive a redraw";
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-frame-selected");

    Curve* purlin = nullptr;
    PixelPoint at;
    // The roof's first purlin is the eave's: the next one up.
    for (int16_t i = 1; i < f.longitudinalMemberCounts[leftRoofList] && !purlin; ++i) {
        Curve* c = f.longitudinalMembers[leftRoofList][i];
        if (c != f.crestPurlins[0] && pointPickingCurve(c, &at)) purlin = c;
    }
    ASSERT_NE(purlin, nullptr);
    watched = purlin;
    ASSERT_TRUE(clickMember(purlin));
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0; }, 5000));
    EXPECT_EQ(selectedCurves(), std::vector<Curve*>{purlin});
    EXPECT_EQ(geometryEditState().editedKind, editedLeftRoofPurlin);
    EXPECT_EQ(geometryEditState().labelCount, 1);
    // Only the purlin is highlighted: no bar item is hovered and the rafters are not drawn
    // red (its own dimension label may cross one or two of them).
    pumpFor(100);
    EXPECT_EQ(hoveredBarItem(), 0);
    EXPECT_LT(redPixelsOnRafters(), 20);
    EXPECT_GT(redPixelsInView(), 0) << "the purlin's label";
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-purlin-selected");
    // A press on nothing empties the selection.
    ASSERT_TRUE(simulateClick(currentViewWindow, 3, 3));
    ASSERT_TRUE(pumpUntil([] { return selectedCurves().empty(); }, 5000));
    EXPECT_EQ(refusals(), expected);
    pumpFor(50);
    EXPECT_EQ(redPixelsInView(), 0) << "no labels without a selection";
}

// The label box of a dimension between two model points standing off along y (sense ±1)
// with a label of one line, worked out by hand from the projected points: the extension
// lines 6 to 30 pixels out along the screen image u of ±y, the second's outer part from p2
// brought level with p1, their middles E1 and E2, the label's centre T
// half way; a square of side 2h, h = w / 2 + 5 with w the text's width in the bold 18 font,
// its left edge where the text starts: T.x − w / 2 when the dimension line is split round
// the box or runs across the screen, else 2h + 3 right or left of T.
PixelRect handLabelBox(const double* p1, const double* p2, double sense, const char* text) {
    // The second extension line ends level with p1: p2 with p1's y.
    const double q[3] = {p2[0], p1[1], p2[2]};
    int32_t a[2], b[2];
    projectPointToWindow(p1, a);
    projectPointToWindow(q, b);
    const double u[2] = {sense * ViewState.orientation[1][0], -sense * ViewState.orientation[1][1]};
    auto out = [&](const int32_t* p, int32_t d, int k) { return (int32_t)(p[k] + d * u[k]); };
    const int32_t e1[2] = {(out(a, 6, 0) + out(a, 30, 0)) / 2, (out(a, 6, 1) + out(a, 30, 1)) / 2};
    const int32_t e2[2] = {(out(b, 6, 0) + out(b, 30, 0)) / 2, (out(b, 6, 1) + out(b, 30, 1)) / 2};
    const int32_t tx = (e1[0] + e2[0]) / 2, ty = (e1[1] + e2[1]) / 2;
    int32_t w = 0, height = 0;
    beginWindowDrawing(currentViewWindow, 0);
    FontRef kept = selectFontArialBold18();
    measureTextExtent(text, &w, &height);
    if (kept) selectFont(kept);
    endWindowDrawing();
    const int32_t h = w / 2 + 5;
    const double gx = e2[0] - e1[0], gy = e2[1] - e1[1];
    double xs[2] = {0, 1e29}, ys[2] = {0, 1e29};
    if (gx != 0) xs[0] = (tx - h - e1[0]) / gx, xs[1] = (tx + h - e1[0]) / gx;
    if (gy != 0) ys[0] = (ty - h - e1[1]) / gy, ys[1] = (ty + h - e1[1]) / gy;
    const bool byX = std::fabs(xs[1] - xs[0]) < std::fabs(ys[1] - ys[0]);
    const double first = std::min(byX ? xs[0] : ys[0], byX ? xs[1] : ys[1]);
    int32_t left = tx - w / 2;
    if (!(first > 0.2) && std::fabs(gx) <= std::fabs(gy)) left = u[0] > 0 ? tx + 2 * h + 3 : tx - 2 * h - 3;
    const int32_t ox = ViewState.windowOffset[0], oy = ViewState.windowOffset[1];
    return {left - ox, ty - h - oy, left + 2 * h - ox, ty + h - oy};
}

int32_t bluePixelsIn(const PixelRect& r) {
    DcRef dc = getWindowDc(currentViewWindow);
    int32_t n = 0;
    const int32_t ox = ViewState.windowOffset[0], oy = ViewState.windowOffset[1];
    for (int32_t y = r.top; dc && y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) n += getPixelColor(dc, x + ox, y + oy) == rgbColor(0, 0, 255);
    if (dc) releaseDc(dc);
    return n;
}

// The geometry tool's labels as the pointer meets them: frame 2 picked, each gap's label
// lies in the box worked out by hand from its two frames' feet, with the blue "1" drawn in
// it, and the pointer on it shows the finger, off it the arrow. A roof purlin picked: its
// one label (its distance across from the crest) in its hand box, the frames' boxes unset.
TEST_F(GreenhouseStartup, TheEditedMembersLabelsLieWhereTheyAreDrawnAndTakeTheFinger) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    static Curve* watched;
    watched = f.frameMembers[leftRoofList][2];
    ASSERT_TRUE(clickMember(watched));
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0 && geometryEditState().labelCount > 0; }, 5000));
    pumpFor(100);
    const std::vector<PixelRect>& rects = dimensionLabelRects();
    ASSERT_GE(rects.size(), (size_t)f.frameCount - 1);
    for (int16_t k = 0; k + 1 < f.frameCount; ++k) {
        const double* a = f.frameMembers[leftWallList][k]->endPoints[0]->coordinates;
        const double* b = f.frameMembers[leftWallList][k + 1]->endPoints[0]->coordinates;
        const PixelRect hand = handLabelBox(a, b, -1, "1");
        const PixelRect& r = rects[(size_t)k];
        EXPECT_EQ(r.left, hand.left) << "gap " << k;
        EXPECT_EQ(r.top, hand.top) << "gap " << k;
        EXPECT_EQ(r.right, hand.right) << "gap " << k;
        EXPECT_EQ(r.bottom, hand.bottom) << "gap " << k;
        EXPECT_GT(bluePixelsIn(r), 0) << "gap " << k << "'s text in its box";
    }
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-gap-labels");
    // The pointer on gap 5's label, then on a free spot of the view.
    const PixelRect& five = rects[5];
    const int32_t ox = ViewState.windowOffset[0], oy = ViewState.windowOffset[1];
    const PixelPoint on = {(five.left + five.right) / 2 + ox, (five.top + five.bottom) / 2 + oy};
    ASSERT_TRUE(viewShowsPoint(on));
    EXPECT_EQ(editedMemberLabelAt(on.x, on.y), 5);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, on.x, on.y));
    EXPECT_TRUE(pumpUntil([] { return getShownCursor() == CursorSet[cursorFinger]; }, 5000));
    PixelRect view{};
    getClientRect(currentViewWindow, &view);
    const PixelPoint off = {view.right - 20, view.bottom - 20};
    ASSERT_EQ(editedMemberLabelAt(off.x, off.y), -1);
    ASSERT_EQ(pickCurveAtPoint(off), nullptr);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, off.x, off.y));
    EXPECT_TRUE(pumpUntil([] { return getShownCursor() != CursorSet[cursorFinger]; }, 5000));

    Curve* purlin = nullptr;
    PixelPoint at;
    for (int16_t i = 1; i < f.longitudinalMemberCounts[leftRoofList] && !purlin; ++i) {
        Curve* c = f.longitudinalMembers[leftRoofList][i];
        if (c != f.crestPurlins[0] && pointPickingCurve(c, &at)) purlin = c;
    }
    ASSERT_NE(purlin, nullptr);
    watched = purlin;
    ASSERT_TRUE(clickMember(purlin));
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0 && geometryEditState().labelCount == 1; }, 5000));
    pumpFor(100);
    // From the crest end of the last frame's left roof half to the purlin brought into that
    // frame, standing off along +y.
    const int16_t last = (int16_t)(f.frameCount - 1);
    const double* crest = f.frameMembers[leftRoofList][last]->endPoints[1]->coordinates;
    double p[3];
    std::copy(purlin->endPoints[0]->coordinates, purlin->endPoints[0]->coordinates + 3, p);
    p[2] = f.frameMembers[leftRoofList][last]->endPoints[0]->coordinates[2];
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::fabs(p[0]));
    const PixelRect hand = handLabelBox(crest, p, 1, text);
    const PixelRect& r = dimensionLabelRects()[0];
    EXPECT_EQ(r.left, hand.left);
    EXPECT_EQ(r.top, hand.top);
    EXPECT_EQ(r.right, hand.right);
    EXPECT_EQ(r.bottom, hand.bottom);
    EXPECT_GT(bluePixelsIn(r), 0);
    for (size_t k = 1; k < dimensionLabelRects().size(); ++k) EXPECT_LT(dimensionLabelRects()[k].left, -900);
    const PixelPoint onPurlinLabel = {(r.left + r.right) / 2 + ox, (r.top + r.bottom) / 2 + oy};
    EXPECT_EQ(editedMemberLabelAt(onPurlinLabel.x, onPurlinLabel.y), 0);
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-purlin-label");
}

// The pixel step of a model displacement seen from a model point.
PixelPoint pixelsOf(const double* from, const double by[3]) {
    const double to[3] = {from[0] + by[0], from[1] + by[1], from[2] + by[2]};
    int32_t a[2], b[2];
    projectPointToWindow(from, a);
    projectPointToWindow(to, b);
    return {b[0] - a[0], b[1] - a[1]};
}

// Frame 5 of the default house (frames 1 m apart, one middle node on each purlin between
// frames) dragged by the mouse 0.53 m along the house: while it moves it follows on fine
// steps; released, it stands on the 0.1 m step at z = 5.5, the gaps around it 1.5 and 0.5,
// the others 1.0. The members follow with every node and element object kept: each node of
// the frame at z = 5.5, the roof halves' nodes still on their arcs, each purlin crossing the
// frame at one of its nodes and its middle nodes half way between frames (z = 4.75, 5.75),
// the other frames where they were; the tributary widths of frames 4, 5, 6 are
// (g before + g after) / 2 = 1.25, 1.0 and 0.75.
TEST_F(GreenhouseStartup, ADraggedFrameTakesItsMembersNodesAlongWithItOntoTenthMetreSteps) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const int16_t keptPurlinNodes = middleNodesOnPurlin;
    middleNodesOnPurlin = 1;
    regenerateGreenhouseModel(0);
    redrawGraphicView(-1, true, true);
    pumpFor(100);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_GE(f.frameCount, 8);
    ASSERT_EQ(def().rafterInterval, 1.0);
    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    static Curve* watched;
    watched = f.frameMembers[leftRoofList][5];
    PixelPoint at;
    ASSERT_TRUE(pointPickingCurve(watched, &at));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().frame == 5; }, 5000));
    // The drag starts on the member away from the click, which a press there would double.
    ASSERT_TRUE(pointPickingCurve(watched, &at, watched->lineElementCount / 2 + 1));
    const int32_t nodes = modelTables.nodeCount, elements = modelTables.elementCount;
    std::vector<std::vector<Node*>> before;
    for (const Curve* c : rafterOf(5)) before.emplace_back(c->nodes, c->nodes + c->nodeCount);

    const double along[3] = {0, 0, 0.53};
    const PixelPoint step = pixelsOf(f.frameMembers[leftWallList][5]->endPoints[0]->coordinates, along);
    ASSERT_GT(std::hypot(step.x, step.y), 10.0) << "the axis is seen well enough to drag along";
    ASSERT_TRUE(simulateMousePress(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().dragging != 0; }, 5000));
    // The drag keeps the shape it started from: every node of the selection at z = 5.
    std::vector<Node*> selectionNodes;
    for (const Curve* c : geometryEditState().members) selectionNodes.insert(selectionNodes.end(), c->nodes, c->nodes + c->nodeCount);
    ASSERT_EQ(geometryEditState().savedNodes, selectionNodes);
    ASSERT_EQ(geometryEditState().savedCoordinates.size(), 3 * selectionNodes.size());
    for (size_t k = 0; k < selectionNodes.size(); ++k)
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(geometryEditState().savedCoordinates[3 * k + i], selectionNodes[k]->coordinates[i]);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x + step.x / 2, at.y + step.y / 2, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().currentVector[2] > 5.1; }, 5000));
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-frame-dragging");
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x + step.x, at.y + step.y, simulatedLeft));
    ASSERT_TRUE(simulateMouseRelease(currentViewWindow, at.x + step.x, at.y + step.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().dragging == 0; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(watched->endPoints[0]->coordinates[2] - 5.5) < 1e-12; }, 5000))
        << watched->endPoints[0]->coordinates[2];
    pumpFor(50);
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-frame-dragged");
    EXPECT_EQ(modelTables.nodeCount, nodes) << "no node made or lost";
    EXPECT_EQ(modelTables.elementCount, elements);
    EXPECT_NEAR(def().rafterIntervals[4], 1.5, 1e-12);
    EXPECT_NEAR(def().rafterIntervals[5], 0.5, 1e-12);
    EXPECT_NEAR(def().rafterIntervals[3], 1.0, 1e-12) << "the other gaps stay";
    for (size_t k = 0; k < selectionNodes.size(); ++k)
        EXPECT_EQ(geometryEditState().savedCoordinates[3 * k + 2], 5.0) << "the saved shape stays as the drag found it";
    const std::vector<Curve*> frame = rafterOf(5);
    std::vector<Node*> frameNodes;
    for (size_t k = 0; k < frame.size(); ++k) {
        const Curve* c = frame[k];
        ASSERT_EQ(std::vector<Node*>(c->nodes, c->nodes + c->nodeCount), before[k]) << "the same node objects, piece " << k;
        frameNodes.insert(frameNodes.end(), c->nodes, c->nodes + c->nodeCount);
        for (int16_t n = 0; n < c->nodeCount; ++n) EXPECT_DOUBLE_EQ(c->nodes[n]->coordinates[2], 5.5) << k << " " << n;
        EXPECT_NEAR(c->endPoints[0]->coordinates[2], 5.5, 1e-12);
        EXPECT_NEAR(c->endPoints[1]->coordinates[2], 5.5, 1e-12);
    }
    for (int16_t list : {leftRoofList, f.rightRoofList}) {
        const Curve* arc = f.frameMembers[list][5];
        const double* c = arc->controlPoints[0];
        EXPECT_DOUBLE_EQ(c[2], 5.5);
        for (int16_t n = 0; n < arc->nodeCount; ++n) {
            const double* x = arc->nodes[n]->coordinates;
            EXPECT_NEAR(std::hypot(x[0] - c[0], x[1] - c[1]), arc->geometryValues[curveFirstRadius], 1e-9) << n;
        }
    }
    for (const Curve* c : rafterOf(4))
        for (int16_t n = 0; n < c->nodeCount; ++n) EXPECT_DOUBLE_EQ(c->nodes[n]->coordinates[2], 4.0);
    for (int16_t list : {leftWallList, leftRoofList, f.rightRoofList, f.rightWallList})
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
            const Curve* purlin = f.longitudinalMembers[list][j];
            ASSERT_EQ(purlin->nodeCount, 2 * f.frameCount - 1);
            EXPECT_NE(std::find(frameNodes.begin(), frameNodes.end(), purlin->nodes[10]), frameNodes.end())
                << "the purlin crosses the frame at one of its nodes";
            EXPECT_DOUBLE_EQ(purlin->nodes[10]->coordinates[2], 5.5);
            EXPECT_NEAR(purlin->nodes[9]->coordinates[2], 4.75, 1e-12);
            EXPECT_NEAR(purlin->nodes[11]->coordinates[2], 5.75, 1e-12);
        }
    GreenhouseFrameGroups groups{};
    std::vector<int16_t> group((size_t)f.frameCount);
    ASSERT_TRUE(groupGreenhouseFrames(&groups, group.data(), f.frameCount));
    EXPECT_NEAR(groups.widths[group[4]], 1.25, 1e-12);
    EXPECT_NEAR(groups.widths[group[5]], 1.0, 1e-12);
    EXPECT_NEAR(groups.widths[group[6]], 0.75, 1e-12);
    middleNodesOnPurlin = keptPurlinNodes;
}

// A click on the selected member opens its value panel. The gap after frame 5 typed as
// 1.2 puts frame 6 at 6.2 and the last frame at 10.2; 0.001, under a hundredth of the
// interval, shows "Out of range" and changes nothing. A roof purlin's x typed as -2 puts
// it on the roof arc, 3 from its centre; 5, past the crest, is out of range.
TEST_F(GreenhouseStartup, TheGeometryToolsPanelTakesTypedValuesAndRefusesThoseOutOfRange) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    PixelPoint at;
    ASSERT_TRUE(pointPickingCurve(f.frameMembers[leftRoofList][5], &at));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().frame == 5; }, 5000));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().panel != nullptr; }, 5000));
    WindowRef panel = geometryEditState().panel;
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, geometryPanelRange)));
    // The standard intervals' list shows the gap's entry, "Other" for a gap not in it.
    const MenuItemList& standard = greenhouseMenuItems().lists[rafterIntervalListCode - 1];
    auto entryOf = [&](double v) {
        for (int16_t i = 0; i < standard.count; ++i)
            if (std::fabs(standard.converted[i] - v) < 1e-9) return (int32_t)i;
        return (int32_t)standard.count;
    };
    WindowRef intervals = getDialogItem(panel, geometryPanelIntervalList);
    ASSERT_LT(entryOf(1.0), standard.count);
    ASSERT_LT(entryOf(1.2), standard.count);
    ASSERT_LT(entryOf(0.8), standard.count);
    ASSERT_EQ(entryOf(1.25), standard.count);
    EXPECT_EQ(getControlSelection(intervals), entryOf(1.0));
    ASSERT_TRUE(typeIntoDialogItem(panel, geometryPanelValue, "0.001"));
    pumpFor(50);
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, geometryPanelRange)));
    EXPECT_EQ(itemText(panel, geometryPanelRange), greenhouseKoreanTexts ? "범위를 벗어났습니다" : "Out of range");
    EXPECT_NEAR(f.frameMembers[leftWallList][6]->endPoints[0]->coordinates[2], 6.0, 1e-12) << "nothing changed";
    ASSERT_TRUE(typeIntoDialogItem(panel, geometryPanelValue, "1.2"));
    pumpFor(50);
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, geometryPanelRange)));
    EXPECT_NEAR(f.frameMembers[leftWallList][5]->endPoints[0]->coordinates[2], 5.0, 1e-12);
    EXPECT_NEAR(f.frameMembers[leftWallList][6]->endPoints[0]->coordinates[2], 6.2, 1e-12);
    EXPECT_NEAR(f.frameMembers[f.rightRoofList][10]->endPoints[0]->coordinates[2], 10.2, 1e-12);
    for (int32_t k = 0; k < f.frameMembers[leftRoofList][6]->nodeCount; ++k)
        EXPECT_NEAR(f.frameMembers[leftRoofList][6]->nodes[k]->coordinates[2], 6.2, 1e-12);
    EXPECT_EQ(getControlSelection(intervals), entryOf(1.2));
    saveScreenshot(panel, "greenhouse-geometry-tool-gap-panel");
    ASSERT_TRUE(typeIntoDialogItem(panel, geometryPanelValue, "1.25"));
    pumpFor(50);
    EXPECT_EQ(getControlSelection(intervals), standard.count) << "Other";
    EXPECT_NEAR(f.frameMembers[leftWallList][6]->endPoints[0]->coordinates[2], 6.25, 1e-12);
    // A standard interval chosen from the list is the gap typed: frame 6 at 5.8, 10 at 9.8.
    ASSERT_TRUE(chooseComboEntryByKeys(panel, geometryPanelIntervalList, "0.8"));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(greenhouseFrames.frameMembers[leftWallList][6]->endPoints[0]->coordinates[2] - 5.8) < 1e-12; },
                          5000));
    EXPECT_EQ(itemText(panel, geometryPanelValue), "0.8");
    EXPECT_NEAR(f.frameMembers[f.rightRoofList][10]->endPoints[0]->coordinates[2], 9.8, 1e-12);
    for (int32_t k = 0; k < f.frameMembers[leftRoofList][6]->nodeCount; ++k)
        EXPECT_NEAR(f.frameMembers[leftRoofList][6]->nodes[k]->coordinates[2], 5.8, 1e-12);
    saveScreenshot(panel, "greenhouse-geometry-tool-gap-panel-standard-interval");

    Curve* purlin = f.longitudinalMembers[leftRoofList][1];
    ASSERT_TRUE(pointPickingCurve(purlin, &at));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    static Curve* watched;
    watched = purlin;
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0 && !geometryEditState().panel; }, 5000));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().panel != nullptr; }, 5000));
    panel = geometryEditState().panel;
    EXPECT_EQ(itemText(panel, geometryPanelLabel), "X = ");
    const Curve* arc = f.frameMembers[leftRoofList][0];
    const double* c = arc->controlPoints[0];
    ASSERT_NEAR(arc->geometryValues[curveFirstRadius], 3.0, 1e-9);
    const double before[2] = {purlin->endPoints[0]->coordinates[0], purlin->endPoints[0]->coordinates[1]};
    ASSERT_TRUE(typeIntoDialogItem(panel, geometryPanelValue, "5"));
    pumpFor(50);
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, geometryPanelRange)));
    EXPECT_EQ(purlin->endPoints[0]->coordinates[0], before[0]);
    EXPECT_EQ(purlin->endPoints[0]->coordinates[1], before[1]);
    ASSERT_TRUE(typeIntoDialogItem(panel, geometryPanelValue, "-2"));
    pumpFor(50);
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, geometryPanelRange)));
    for (ModelPoint* p : purlin->endPoints) {
        EXPECT_NEAR(p->coordinates[0], -2.0, 1e-12);
        EXPECT_NEAR(std::hypot(p->coordinates[0] - c[0], p->coordinates[1] - c[1]), 3.0, 1e-12) << "on the roof arc";
    }
    // The purlin's nodes and the roof's where it crosses them moved with it.
    for (int32_t k = 0; k < purlin->nodeCount; ++k) EXPECT_NEAR(purlin->nodes[k]->coordinates[0], -2.0, 1e-12);
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-purlin-typed");
    EXPECT_EQ(purlin->endPoints[0]->coordinates[0], -2.0) << "the typed number itself";

    // The left wall's purlin, "Y = " 0.63: on the wall line from (-3, 0) to (-2.7, 1.5) it
    // stands at x = -3 + 0.3 x 0.63 / 1.5 = -2.874; 1.6, above the eave, is out of range.
    Curve* wall = f.longitudinalMembers[leftWallList][0];
    watched = wall;
    ASSERT_TRUE(pointPickingCurve(wall, &at));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0 && !geometryEditState().panel; }, 5000));
    ASSERT_EQ(geometryEditState().editedKind, editedLeftWallPurlin);
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().panel != nullptr; }, 5000));
    panel = geometryEditState().panel;
    EXPECT_EQ(itemText(panel, geometryPanelLabel), "Y = ");
    ASSERT_TRUE(typeIntoDialogItem(panel, geometryPanelValue, "1.6"));
    pumpFor(50);
    EXPECT_TRUE(isWindowVisible(getDialogItem(panel, geometryPanelRange)));
    ASSERT_TRUE(typeIntoDialogItem(panel, geometryPanelValue, "0.63"));
    ASSERT_TRUE(pumpUntil([] { return watched->endPoints[0]->coordinates[1] == 0.63; }, 5000));
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel, geometryPanelRange)));
    for (const ModelPoint* p : wall->endPoints) {
        EXPECT_EQ(p->coordinates[1], 0.63);
        EXPECT_NEAR(p->coordinates[0], -2.874, 1e-12);
    }
    for (int32_t k = 0; k < wall->nodeCount; ++k) EXPECT_EQ(wall->nodes[k]->coordinates[1], 0.63) << k;
    // Each frame's wall has its node where the purlin now crosses it.
    for (int16_t i = 0; i < f.frameCount; ++i) {
        const Curve* side = f.frameMembers[leftWallList][i];
        bool found = false;
        for (int32_t k = 0; k < side->nodeCount; ++k) found = found || side->nodes[k]->coordinates[1] == 0.63;
        EXPECT_TRUE(found) << "frame " << i;
    }
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-wall-purlin-typed");
}

// Frame 5 dragged 0.53 m along the house (it lands on 5.5) and the gap after frame 8 typed
// as 1.2 in its panel; File > Save, then File > Open of the same file: every node of every
// frame stands where it was put, z = 0, 1, 2, 3, 4, 5.5, 6, 7, 8, 9.2, 10.2 (the sum of the
// gaps before it). A new base width rebuilds the house from its definition and keeps them;
// an interval typed on the bar (1.25) sets every gap to it again.
TEST_F(GreenhouseStartup, DraggedAndTypedFramesStandWherePutAfterReopeningAndARebuild) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.frameCount, 11);
    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    static Curve* watched;
    watched = f.frameMembers[leftRoofList][5];
    PixelPoint at;
    ASSERT_TRUE(pointPickingCurve(watched, &at));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().frame == 5; }, 5000));
    ASSERT_TRUE(pointPickingCurve(watched, &at, watched->lineElementCount / 2 + 1));
    const double along[3] = {0, 0, 0.53};
    const PixelPoint step = pixelsOf(f.frameMembers[leftWallList][5]->endPoints[0]->coordinates, along);
    ASSERT_GT(std::hypot(step.x, step.y), 10.0);
    ASSERT_TRUE(simulateMousePress(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().dragging != 0; }, 5000));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x + step.x, at.y + step.y, simulatedLeft));
    ASSERT_TRUE(simulateMouseRelease(currentViewWindow, at.x + step.x, at.y + step.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().dragging == 0; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(watched->endPoints[0]->coordinates[2] - 5.5) < 1e-12; }, 5000));

    watched = f.frameMembers[leftRoofList][8];
    ASSERT_TRUE(pointPickingCurve(watched, &at));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().frame == 8; }, 5000));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().panel != nullptr; }, 5000));
    ASSERT_TRUE(typeIntoDialogItem(geometryEditState().panel, geometryPanelValue, "1.2"));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(greenhouseFrames.frameMembers[leftWallList][10]->endPoints[0]->coordinates[2] - 10.2) < 1e-12; },
                          5000));
    const std::vector<double> placed = {0, 1, 2, 3, 4, 5.5, 6, 7, 8, 9.2, 10.2};
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(placed, "edited"));
    double shownLength = 0;
    ASSERT_TRUE(getDialogItemReal(definitionBar, barLengthItem, &shownLength));
    EXPECT_NEAR(shownLength, 10.2, 1e-9) << "the bar's Length follows the typed gap";
    EXPECT_NEAR(def().houseLength, 10.2, 1e-12);

    const bool korean = greenhouseKoreanTexts != 0;
    const char* file = korean ? "파일" : "File";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, file, korean ? "저장(S)" : "Save"));
    ASSERT_TRUE(pumpUntil([] { return modelFileState.modelModifiedFlag == 0; }, 5000));
    // Kept only in memory, so that the house read from the file is told from this one.
    def().rafterIntervals[4] = 99;
    {
        static FileDialogTyping* typingNow;
        FileDialogTyping typing{std::string(modelFilePath)};
        typingNow = &typing;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, file, korean ? "열기(O)..." : "Open..."));
        ASSERT_TRUE(pumpUntil([] { return typingNow->typed(); }, 10000));
        ASSERT_TRUE(pumpUntil([] { return def().rafterIntervals[4] == 1.5 && greenhouseFramesInModel(); }, 10000));
    }
    pumpFor(100);
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(placed, "reopened"));
    saveScreenshot(currentViewWindow, "greenhouse-edited-frames-reopened");

    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barBaseWidthItem, "7"));
    ASSERT_TRUE(pumpUntil([] { return def().baseWidth == 7.0; }, 5000));
    pumpFor(50);
    EXPECT_NEAR(f.frameMembers[leftWallList][0]->endPoints[0]->coordinates[0], -3.5, 1e-12) << "the house was rebuilt";
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(placed, "a new base width"));
    saveScreenshot(currentViewWindow, "greenhouse-edited-frames-rebuilt");

    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barIntervalItem, "1.25"));
    ASSERT_TRUE(pumpUntil([] { return !hasEditedRafterGaps(def()); }, 5000));
    pumpFor(50);
    std::vector<double> even;
    for (int i = 0; i < 11; ++i) even.push_back(1.25 * i);
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(even, "an interval typed on the bar"));
}

// On the solid ground, frame 5 dragged 0.53 m along the house lands on 5.5 and the box
// follows it: under each frame's feet the box has a column of nodes down to its bottom at
// that frame's z (none is left at 5), every foot is one of its nodes, and the frame stays
// selected for the next drag.
TEST_F(GreenhouseStartup, AFrameDraggedOnTheSolidGroundTakesTheBoxAlong) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const int16_t keptSupport = groundSupportKind;
    groundSupportKind = groundSolidModel;
    regenerateGreenhouseModel(1);
    ASSERT_GT(solidGroundBox().volumeCount, 0);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    static Curve* watched;
    watched = f.frameMembers[leftRoofList][5];
    PixelPoint at;
    ASSERT_TRUE(pointPickingCurve(watched, &at));
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().frame == 5; }, 5000));
    ASSERT_TRUE(pointPickingCurve(watched, &at, watched->lineElementCount / 2 + 1));
    const double along[3] = {0, 0, 0.53};
    const PixelPoint step = pixelsOf(f.frameMembers[leftWallList][5]->endPoints[0]->coordinates, along);
    ASSERT_GT(std::hypot(step.x, step.y), 10.0);
    ASSERT_TRUE(simulateMousePress(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().dragging != 0; }, 5000));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x + step.x, at.y + step.y, simulatedLeft));
    ASSERT_TRUE(simulateMouseRelease(currentViewWindow, at.x + step.x, at.y + step.y));
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().dragging == 0; }, 5000));
    ASSERT_TRUE(pumpUntil([] {
        const Curve* c = greenhouseFrames.frameMembers[leftRoofList][5];
        return std::fabs(c->endPoints[0]->coordinates[2] - 5.5) < 1e-12;
    }, 5000));
    pumpFor(100);
    saveScreenshot(currentViewWindow, "greenhouse-frame-dragged-on-the-solid-ground");
    const std::vector<double> placed = {0, 1, 2, 3, 4, 5.5, 6, 7, 8, 9, 10};
    ASSERT_NO_FATAL_FAILURE(expectFramesAt(placed, "dragged on the solid ground"));
    const SolidGroundBox& box = solidGroundBox();
    ASSERT_GT(box.volumeCount, 0);
    std::vector<const Node*> nodes;
    double volume = 0;
    int32_t negative = 0;
    for (int32_t v = 0; v < box.volumeCount; ++v) {
        const VolumeMesh* cell = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < cell->elementCount; ++e) {
            const Element* hexa = cell->elements[e];
            volume += solid_measures::volumeOf(hexa);
            for (const solid_measures::Point& p : solid_measures::integrationPoints(8))
                negative += solid_measures::jacobianAt(hexa, p) <= 0;
            for (int q = 0; q < hexa->nodeCount; ++q) nodes.push_back(hexa->nodes[q]);
        }
    }
    EXPECT_EQ(negative, 0);
    // The box is the house's outline widened by its depth on every side, that deep.
    const double* c0 = box.corners[0];
    const double* c2 = box.corners[2];
    EXPECT_NEAR(volume, (c2[0] - c0[0]) * (c2[2] - c0[2]) * box.depth, 1e-9);
    const double bottom = -box.depth;
    auto boxNodeAt = [&](double x, double y, double z) {
        for (const Node* n : nodes)
            if (std::fabs(n->coordinates[0] - x) < 1e-9 && std::fabs(n->coordinates[1] - y) < 1e-9 &&
                std::fabs(n->coordinates[2] - z) < 1e-9)
                return true;
        return false;
    };
    for (int16_t list : {leftWallList, f.rightWallList})
        for (int16_t i = 0; i < f.frameCount; ++i) {
            const Node* foot = f.frameMembers[list][i]->nodes[0];
            EXPECT_NE(std::find(nodes.begin(), nodes.end(), foot), nodes.end()) << "frame " << i << " stands on the box";
            EXPECT_TRUE(boxNodeAt(foot->coordinates[0], bottom, placed[(size_t)i])) << "frame " << i;
        }
    EXPECT_FALSE(boxNodeAt(f.frameMembers[leftWallList][5]->nodes[0]->coordinates[0], bottom, 5.0)) << "the old slot";
    ASSERT_EQ(geometryEditState().members.size(), 4u);
    EXPECT_EQ(geometryEditState().members[0], f.frameMembers[leftWallList][5]);
    EXPECT_NE(geometryEditState().members[0]->selected, 0) << "the frame stays selected";
    groundSupportKind = keptSupport;
    modelFileState.modelModifiedFlag = 0;
}

// With a side bracer the geometry tool moves nothing: a press on a rafter says so and
// selects nothing.
TEST_F(GreenhouseStartup, TheGeometryToolRefusesAHouseWithABracer) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    def().sideBracerOn = 1, def().bracerLength = 0.6, def().bracerMedianHeight = 0.3;
    regenerateGreenhouseModel(0);
    ASSERT_FALSE(greenhouseFrames.secondary.bracers.empty());
    fitViewToBarsSide();
    pumpFor(50);
    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    const std::string refusal = greenhouseKoreanTexts ? "출입문, 가새 또는 기둥이 있는 모델은 수정할 수 없습니다."
                                                      : "A model with portal, bracer or column cannot be modified.";
    ASSERT_TRUE(clickMember(greenhouseFrames.frameMembers[leftRoofList][4]));
    pumpFor(150);
    int32_t shown = 0;
    for (const RecordedBox& b : boxes->boxes()) shown += b.text.find(refusal) != std::string::npos;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(selectedCurves().empty());
    EXPECT_EQ(geometryEditState().labelCount, 0);
}

// The section tool's window around frame 2's rafter: dragged down it takes the frames with
// a piece wholly inside and no purlin, dragged up those it crosses as well (purlins among
// them). The joint
// tool's tip over a purlin without a clamp says "Fixed(No clamp)".
TEST_F(GreenhouseStartup, TheSectionToolsWindowAndTheJointToolsTip) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_TRUE(clickStripButton(barSectionToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseSections; }, 5000));
    PixelRect box = {100000, 100000, -100000, -100000};
    for (Curve* c : rafterOf(2))
        for (int32_t k = 0; k < c->nodeCount; ++k) {
            int32_t at[2];
            projectPointToWindow(c->nodes[k]->coordinates, at);
            box.left = std::min(box.left, at[0]), box.right = std::max(box.right, at[0]);
            box.top = std::min(box.top, at[1]), box.bottom = std::max(box.bottom, at[1]);
        }
    box.left -= 6, box.top -= 6, box.right += 6, box.bottom += 6;
    ASSERT_TRUE(viewShowsPoint({box.left, box.top}));
    auto purlinsSelected = [&] {
        int32_t n = 0;
        for (int16_t list = 0; list < f.memberListCount; ++list)
            for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) n += f.longitudinalMembers[list][j]->selected;
        return n;
    };
    // By hand: a frame with a piece whose nodes all lie inside, taken whole as the tool
    // extends a pick to the pieces continuing it.
    auto inside = [&](const Curve* c) {
        for (int32_t k = 0; k < c->nodeCount; ++k) {
            int32_t at[2];
            projectPointToWindow(c->nodes[k]->coordinates, at);
            if (at[0] < box.left || at[0] > box.right || at[1] < box.top || at[1] > box.bottom) return false;
        }
        return true;
    };
    std::vector<bool> taken((size_t)f.frameCount, false);
    for (int16_t k = 0; k < f.frameCount; ++k)
        for (Curve* c : rafterOf(k)) taken[(size_t)k] = taken[(size_t)k] || inside(c);
    ASSERT_TRUE(taken[2]);
    ASSERT_FALSE(taken[(size_t)f.frameCount - 1]) << "the window leaves frames out";
    dragInView({{box.left, box.top}, {(box.left + box.right) / 2, (box.top + box.bottom) / 2}, {box.right, box.bottom}});
    pumpFor(100);
    for (int16_t k = 0; k < f.frameCount; ++k)
        for (Curve* c : rafterOf(k)) EXPECT_EQ(c->selected != 0, taken[(size_t)k]) << "frame " << k;
    EXPECT_EQ(purlinsSelected(), 0) << "no purlin lies wholly inside";
    EXPECT_EQ(pickedMemberPanels().panel, nullptr);
    saveScreenshot(currentViewWindow, "greenhouse-section-tool-window-inside");
    dragInView({{box.right, box.bottom}, {(box.left + box.right) / 2, (box.top + box.bottom) / 2}, {box.left, box.top}});
    pumpFor(100);
    for (Curve* c : rafterOf(2)) EXPECT_TRUE(c->selected);
    EXPECT_GT(purlinsSelected(), 0) << "the window crosses purlins";
    saveScreenshot(currentViewWindow, "greenhouse-section-tool-window-crossing");

    ASSERT_TRUE(clickStripButton(barJointToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseJoints; }, 5000));
    showObjectTip = 1;
    PixelPoint at;
    ASSERT_TRUE(pointPickingCurve(f.longitudinalMembers[leftRoofList][1], &at));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return objectTipRect.left > -900; }, 3000));
    EXPECT_EQ(objectTipRect.left, at.x + 5);
    EXPECT_EQ(objectTipRect.top, at.y + 10);
    EXPECT_EQ(objectTipRect.right - objectTipRect.left, tipWidthOf(greenhouseKoreanTexts ? "고정(죔쇠 없음)" : "Fixed(No clamp)"));
    saveScreenshot(currentViewWindow, "greenhouse-joint-tool-tip");
}

bool isSamePointForTest(const double* v, double x, double y, double z) {
    return std::fabs(v[0] - x) < 1e-12 && std::fabs(v[1] - y) < 1e-12 && std::fabs(v[2] - z) < 1e-12;
}

// A roof purlin of the default house dragged by the mouse 0.33 m across: let go, its x lies
// on a 0.1 m step near the picked x + 0.33, at the height of the roof's circle there, both
// ends 3.0 from the arc's centre; its nodes sit at the new place, and every frame's roof
// half has its node there, its middle nodes still on its arc.
TEST_F(GreenhouseStartup, ADraggedRoofPurlinStaysOnTheArcAndTheFramesFollowIt) {
    ASSERT_NO_FATAL_FAILURE(openTurnedDefaultHouse(dir));
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_TRUE(clickStripButton(barGeometryToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseGeometry; }, 5000));
    static Curve* watched;
    watched = nullptr;
    PixelPoint at;
    for (int16_t j = 1; j + 1 < f.longitudinalMemberCounts[leftRoofList] && !watched; ++j) {
        Curve* c = f.longitudinalMembers[leftRoofList][j];
        if (c != f.crestPurlins[0] && pointPickingCurve(c, &at)) watched = c;
    }
    ASSERT_NE(watched, nullptr);
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return watched->selected != 0; }, 5000));
    ASSERT_EQ(geometryEditState().editedKind, editedLeftRoofPurlin);
    ASSERT_TRUE(pointPickingCurve(watched, &at, watched->lineElementCount / 2 + 1));
    static double x0;
    x0 = watched->endPoints[0]->coordinates[0];
    const double across[3] = {0.33, 0, 0};
    const PixelPoint step = pixelsOf(watched->endPoints[0]->coordinates, across);
    ASSERT_GT(std::hypot(step.x, step.y), 10.0);
    dragInView({{at.x, at.y}, {at.x + step.x / 2, at.y + step.y / 2}, {at.x + step.x, at.y + step.y}});
    ASSERT_TRUE(pumpUntil([] { return geometryEditState().dragging == 0; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(watched->endPoints[0]->coordinates[0] - x0) > 1e-9; }, 5000));
    pumpFor(100);
    saveScreenshot(currentViewWindow, "greenhouse-geometry-tool-purlin-dragged");
    const double x = watched->endPoints[0]->coordinates[0], y = watched->endPoints[0]->coordinates[1];
    // The pixels carry the move to within a few hundredths; the release puts it on a tenth.
    EXPECT_NEAR(x * 10, std::round(x * 10), 1e-9) << x;
    EXPECT_NEAR(x, x0 + 0.33, 0.08);
    const Curve* arc0 = f.frameMembers[leftRoofList][0];
    const double* c = arc0->controlPoints[0];
    const double r = arc0->geometryValues[curveFirstRadius];
    EXPECT_NEAR(r, 3.0, 1e-12);
    EXPECT_NEAR(y, std::sqrt(r * r - (x - c[0]) * (x - c[0])) + c[1], 1e-9);
    for (ModelPoint* p : watched->endPoints) {
        EXPECT_NEAR(p->coordinates[0], x, 1e-12);
        EXPECT_NEAR(std::hypot(p->coordinates[0] - c[0], p->coordinates[1] - c[1]), 3.0, 1e-12);
    }
    for (int32_t k = 0; k < watched->nodeCount; ++k) EXPECT_NEAR(watched->nodes[k]->coordinates[0], x, 1e-12);
    for (int16_t i = 0; i < f.frameCount; ++i) {
        const Curve* arc = f.frameMembers[leftRoofList][i];
        const double z = arc->endPoints[0]->coordinates[2];
        bool found = false;
        for (int16_t n = 0; n < arc->nodeCount; ++n) {
            const double* v = arc->nodes[n]->coordinates;
            found = found || isSamePointForTest(v, x, y, z);
            EXPECT_NEAR(std::hypot(v[0] - arc->controlPoints[0][0], v[1] - arc->controlPoints[0][1]), r, 1e-9) << i << " " << n;
        }
        EXPECT_TRUE(found) << "frame " << i << " has no node at the purlin";
        EXPECT_TRUE(isSamePointForTest(watched->nodes[i * (middleNodesOnPurlin + 1)]->coordinates, x, y, z)) << i;
    }

    // A rafter count typed on the bar builds the house anew, and File > Save then File >
    // Open reads it back: the purlin stands where it was dragged each time.
    static int16_t j;
    j = 0;
    while (f.longitudinalMembers[leftRoofList][j] != watched) ++j;
    auto expectPurlinAt = [&](const char* after) {
        const Curve* p = greenhouseFrames.longitudinalMembers[leftRoofList][j];
        for (const ModelPoint* e : p->endPoints) {
            EXPECT_EQ(e->coordinates[0], x) << after;
            EXPECT_NEAR(e->coordinates[1], y, 1e-12) << after;
        }
        ASSERT_GT(p->nodeCount, 1) << after;
        for (int32_t k = 0; k < p->nodeCount; ++k) EXPECT_EQ(p->nodes[k]->coordinates[0], x) << after << " node " << k;
    };
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barRafterCountItem, "12"));
    ASSERT_TRUE(pumpUntil([] { return greenhouseFrames.frameCount == 12 && greenhouseFramesInModel(); }, 5000));
    pumpFor(50);
    ASSERT_NO_FATAL_FAILURE(expectPurlinAt("a rafter count typed on the bar"));
    const bool korean = greenhouseKoreanTexts != 0;
    const char* file = korean ? "파일" : "File";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, file, korean ? "저장(S)" : "Save"));
    ASSERT_TRUE(pumpUntil([] { return modelFileState.modelModifiedFlag == 0; }, 5000));
    def().editedPurlinPlaces.clear();   // in memory only: the house read is told from this one
    {
        static FileDialogTyping* typingNow;
        FileDialogTyping typing{std::string(modelFilePath)};
        typingNow = &typing;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, file, korean ? "열기(O)..." : "Open..."));
        ASSERT_TRUE(pumpUntil([] { return typingNow->typed(); }, 10000));
        ASSERT_TRUE(pumpUntil([] { return !def().editedPurlinPlaces.empty() && greenhouseFramesInModel(); }, 10000));
    }
    pumpFor(100);
    ASSERT_NO_FATAL_FAILURE(expectPurlinAt("reopened"));
    saveScreenshot(currentViewWindow, "greenhouse-dragged-purlin-reopened");
}

// The dimension steps: 0.1 m released and 0.01 m while dragging, in the frame unit (10 cm
// and 1 cm, 100 mm and 10 mm); below the ground they round as above it.
TEST(GeometryToolSteps, ValuesFallOnTheDimensionStepOfTheFrameUnit) {
    const int16_t kept = houseSetup.lengthUnit;
    struct Case {
        int16_t unit;
        double value;
        bool fine;
        double want;
    } cases[] = {{0, 5.34, false, 5.3},   {0, 5.36, false, 5.4},   {0, 5.344, true, 5.34},  {0, 5.346, true, 5.35},
                 {0, 5.5, false, 5.5},    {0, -0.57, false, -0.6}, {0, -0.574, true, -0.57}, {1, 534.4, false, 530.0},
                 {1, 534.6, true, 535.0}, {2, 5344.0, false, 5300.0}, {2, 5346.0, true, 5350.0}};
    for (const Case& c : cases) {
        houseSetup.lengthUnit = c.unit;
        EXPECT_NEAR(roundToDimensionStep(c.value, c.fine), c.want, 1e-9) << c.unit << " " << c.value;
    }
    houseSetup.lengthUnit = kept;
}

TEST_F(GreenhouseStartup, AForeignFileGivesItsNoticeAndTheProgramStaysUp) {
    const std::string path = dir.path() + "/foreign.kvm";
    writeBytes(path, std::vector<uint8_t>(600, 7));
    ClosedStartupProjectDialog closed;
    ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
    pumpFor(100);
    ASSERT_NE(mainFrameWindow, nullptr);
    bool shown = false;
    for (const RecordedBox& b : boxes->boxes()) shown |= b.text.find("This data file is not a Arbolet file.") != std::string::npos;
    EXPECT_TRUE(shown);
    saveScreenshot(mainFrameWindow, "greenhouse-foreign-file-at-start");
}


// File > Open, Save As and Save of the edition go through the house file: a house opened
// from its dialog is built and named after its file; Save As writes the edited house to a
// new file and takes its name; a refused file leaves the open house; a Save As that cannot
// replace the old file says so and leaves it byte for byte; another extension is a model.
TEST_F(GreenhouseStartup, OpenSaveAsAndSaveGoThroughTheHouseFile) {
    startAfresh();
    def().rafterCount = 7, def().rafterInterval = 1.5, def().archPurlinsPerSide = 2;
    def().rafterIntervals.assign(7, 1.5);
    const std::string first = dir.path() + "/seven rafters.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(first.c_str()));
    startAfresh();
    {
        ClosedStartupProjectDialog closed;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        pumpFor(50);
    }
    const bool korean = greenhouseKoreanTexts != 0;
    const char* file = korean ? "파일" : "File";
    static FileDialogTyping* typingNow;
    auto command = [&](const char* item, const std::string& path, const char* title) {
        FileDialogTyping typing(path);
        typingNow = &typing;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, file, item));
        pumpUntil([] { return typingNow->typed(); }, 10000);
        EXPECT_TRUE(typing.typed()) << item;
        EXPECT_EQ(typing.dialogTitle(), title);
    };
    // A load set of the user's own on the house the file replaces goes with it, said so.
    LoadSet* own = appendLoadSet();
    std::snprintf(own->name, sizeof own->name, "%s", "my hanging crop");
    keepUserLoadSets(&own, 1);
    computeGreenhouseLoadSets();
    command(korean ? "열기(O)..." : "Open...", first, "Open");
    pumpUntil([] { return std::string(modelFileName) == "seven rafters.kvm" && modelTables.curveCount > 0; }, 10000);
    EXPECT_EQ(userLoadSetCount, 0);
    bool told = false;
    for (const auto& box : boxes->boxes())
        told = told || box.text == "External load sets are deleted." || box.text == "외부 하중 세트가 삭제되었습니다.";
    EXPECT_TRUE(told);
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        EXPECT_STRNE(attributeSetTables.loadSetTable[i]->name, "my hanging crop");
    EXPECT_EQ(std::string(modelFileName), "seven rafters.kvm");
    EXPECT_EQ(def().rafterCount, 7);
    // Seven frames of four curves; per side a side purlin with the eave purlin and two arch
    // purlins; the shared crest purlin.
    EXPECT_EQ(modelTables.curveCount, 7 * 4 + 2 * 2 + 2 * 2 + 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    saveScreenshot(mainFrameWindow, "greenhouse-opened-by-file-open");

    // An edit on the bar, then Save As under a new name.
    typeIntoDialogItem(definitionBar, barLengthItem, "12");
    pumpUntil([] { return def().houseLength == 12.0; }, 5000);
    const std::string second = dir.path() + "/longer.kvm";
    command(korean ? "다른 이름으로 저장..." : "Save As...", second, "Save As");
    static std::string awaited;
    awaited = second;
    pumpUntil([] { return std::filesystem::exists(awaited) && std::string(modelFileName) == "longer.kvm"; }, 10000);
    EXPECT_EQ(std::string(modelFileName), "longer.kvm");
    EXPECT_EQ(std::string(modelFilePath), second);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    const std::vector<uint8_t> firstBytes = fileBytes(first);
    {
        // The new file holds the edit; the first one is as it was.
        const GreenhouseDefinition kept = def();
        ASSERT_TRUE(readGreenhouseModelFile(second.c_str()));
        EXPECT_EQ(def().houseLength, 12.0);
        ASSERT_TRUE(readGreenhouseModelFile(first.c_str()));
        EXPECT_NE(def().houseLength, 12.0);
        def() = kept;
    }

    // A foreign file: its notice, and the open house stays under its name.
    const std::string foreign = dir.path() + "/foreign.kvm";
    writeBytes(foreign, std::vector<uint8_t>(600, 7));
    // One answerer at a time: the old one goes first.
    boxes.reset();
    boxes = std::make_unique<AnsweredMessageBoxes>();
    static AnsweredMessageBoxes* shown;
    shown = boxes.get();
    command(korean ? "열기(O)..." : "Open...", foreign, "Open");
    pumpUntil([] { return !shown->boxes().empty(); }, 10000);
    ASSERT_FALSE(boxes->boxes().empty());
    EXPECT_NE(boxes->boxes()[0].text.find("This data file is not a Arbolet file."), std::string::npos);
    EXPECT_EQ(std::string(modelFileName), "longer.kvm");
    EXPECT_EQ(def().houseLength, 12.0);
    EXPECT_EQ(modelTables.curveCount, 7 * 4 + 2 * 2 + 2 * 2 + 1);

    // Save As over a file of a folder where no work file can be made (permissions do not
    // stop the superuser: a folder in the work file's place does).
    const std::string locked = dir.path() + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    const std::string target = locked + "/house.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(target.c_str()));
    const std::vector<uint8_t> old = fileBytes(target);
    typeIntoDialogItem(definitionBar, barLengthItem, "15");
    pumpUntil([] { return def().houseLength == 15.0; }, 5000);
    const std::string work = locked + "/" + greenhouseWorkFileName;
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    if (geteuid() != 0) chmod(locked.c_str(), 0555);
    boxes.reset();
    boxes = std::make_unique<AnsweredMessageBoxes>(answerYes);
    shown = boxes.get();
    command(korean ? "다른 이름으로 저장..." : "Save As...", target, "Save As");
    pumpUntil([] { return !shown->boxes().empty() && shown->boxes().back().text == "File error in saving the data!"; },
              10000);
    chmod(locked.c_str(), 0755);
    rmdir(work.c_str());
    ASSERT_FALSE(boxes->boxes().empty());
    EXPECT_EQ(boxes->boxes().back().text, "File error in saving the data!");
    EXPECT_EQ(fileBytes(target), old);
    EXPECT_EQ(std::string(modelFileName), "longer.kvm") << "a failed Save As keeps the old name";
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    saveScreenshot(mainFrameWindow, "greenhouse-save-as-refused");

    // Save writes the house to its own file.
    boxes.reset();
    boxes = std::make_unique<AnsweredMessageBoxes>();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, file, korean ? "저장(S)" : "Save"));
    pumpUntil([] { return modelFileState.modelModifiedFlag == 0; }, 10000);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    EXPECT_EQ(fileBytes(first), firstBytes);
    ASSERT_TRUE(readGreenhouseModelFile(second.c_str()));
    EXPECT_EQ(def().houseLength, 15.0);
}

}  // namespace


// The sets the generated members carry, found by walking the curves here.
static std::set<const PropertySet*> propertySetsOnMembers() {
    std::set<const PropertySet*> sets;
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++)
                if (s->lineElements[i]->propertySet) sets.insert(s->lineElements[i]->propertySet);
    return sets;
}

// Of the house's full property table only the sets on its members are taken, in table
// order; a boundary set is taken when a node carries it, and one that none carries is not.
TEST_F(GreenhouseModelFile, UsedSetsAreThoseTheMembersAndNodesCarry) {
    startFreshModel();
    resetGreenhouseDefinition();
    regenerateGreenhouseModel(4);
    ASSERT_GT(modelTables.curveCount, 0);
    const std::set<const PropertySet*> onMembers = propertySetsOnMembers();
    ASSERT_FALSE(onMembers.empty());
    ASSERT_LT((int32_t)onMembers.size(), attributeSetTables.propertySetCount) << "the fixture needs unused sets";
    const std::vector<PropertySet*> used = collectUsedPropertySets();
    EXPECT_EQ(std::set<const PropertySet*>(used.begin(), used.end()), onMembers);
    EXPECT_EQ(used.size(), onMembers.size()) << "each set once";
    int32_t last = -1;
    for (const PropertySet* set : used) {
        int32_t at = 0;
        while (at < attributeSetTables.propertySetCount && attributeSetTables.propertySetTable[at] != set) at++;
        EXPECT_GT(at, last) << "table order";
        last = at;
    }

    BoundarySet* carried = appendBoundarySet();
    BoundarySet* loose = appendBoundarySet();
    ASSERT_GT(modelTables.nodeCount, 0);
    modelTables.nodeTable[modelTables.nodeCount - 1]->boundarySet = carried;
    const std::vector<BoundarySet*> boundaries = collectUsedBoundarySets();
    EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), carried), boundaries.end());
    EXPECT_EQ(std::find(boundaries.begin(), boundaries.end(), loose), boundaries.end());
}

// File > "Save As Quadrivel Data..." writes the generated house as a general model file
// with only the property sets its members use and the grid ten times as coarse; the house
// keeps its full table, its numbering and its grid. Read back, the file holds just those
// sets and every member element has one.
TEST_F(GreenhouseStartup, SaveAsQuadrivelDataWritesOnlyTheUsedSetsAndATenfoldGrid) {
    startAfresh();
    const std::string house = dir.path() + "/house.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(house.c_str()));
    startAfresh();
    {
        ClosedStartupProjectDialog closed;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        pumpFor(50);
    }
    const bool korean = greenhouseKoreanTexts != 0;
    {
        FileDialogTyping typing(house);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "파일" : "File", korean ? "열기(O)..." : "Open..."));
        pumpUntil([] { return std::string(modelFileName) == "house.kvm" && modelTables.curveCount > 0; }, 10000);
        ASSERT_TRUE(typing.typed());
    }
    const int32_t fullCount = attributeSetTables.propertySetCount;
    const size_t usedCount = propertySetsOnMembers().size();
    ASSERT_LT((int32_t)usedCount, fullCount);
    const double scale = GridSettings.gridScale;
    const int16_t pitch = GridSettings.gridPitch;
    const std::string general = dir.path() + "/house for the general program.mtr";
    greenhouseRunKind = greenhouseRunPlain;
    {
        FileDialogTyping typing(general);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "파일" : "File",
                                           korean ? "Quadrivel 데이터로 저장..." : "Save As Quadrivel Data..."));
        static std::string awaited;
        awaited = general;
        pumpUntil([] { return std::filesystem::exists(awaited); }, 10000);
        EXPECT_TRUE(typing.typed());
    }
    for (const RecordedBox& box : boxes->boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(std::filesystem::exists(general));
    EXPECT_EQ(attributeSetTables.propertySetCount, fullCount);
    for (int32_t i = 0; i < fullCount; i++) EXPECT_EQ(attributeSetTables.propertySetTable[i]->number, i);
    EXPECT_EQ(GridSettings.gridScale, scale);
    EXPECT_EQ(GridSettings.gridPitch, pitch);
    EXPECT_EQ(greenhouseRunKind, greenhouseRunDone) << "the next run starts afresh";
    saveScreenshot(mainFrameWindow, "greenhouse-saved-as-general-model");

    ASSERT_TRUE(openModelFile(general.c_str()));
    EXPECT_EQ(attributeSetTables.propertySetCount, (int32_t)usedCount);
    EXPECT_EQ(propertySetsOnMembers().size(), usedCount);
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++) EXPECT_NE(s->lineElements[i]->propertySet, nullptr);
    // The view stored in the file carries the grid it was written with.
    EXPECT_DOUBLE_EQ(pendingModelView.gridScale, 10 * scale);
    EXPECT_EQ(pendingModelView.gridPitch, 10 * pitch);
}

// One part of a written workbook, read through the system's unzip.
static std::string workbookPart(const std::string& path, const std::string& part) {
    FILE* pipe = popen(("unzip -p '" + path + "' " + part).c_str(), "r");
    std::string xml;
    if (!pipe) return xml;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) xml.append(buffer, n);
    pclose(pipe);
    return xml;
}

// The cells of one sheet of a written workbook: each row's cells as text, numbers as
// written and strings looked up in the shared table.
static std::vector<std::vector<std::string>> workbookSheetCells(const std::string& path, int sheet) {
    auto unescape = [](std::string s) {
        for (auto [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
            for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
        return s;
    };
    std::vector<std::string> shared;
    const std::string strings = workbookPart(path, "xl/sharedStrings.xml");
    for (size_t si = strings.find("<si>"); si != std::string::npos; si = strings.find("<si>", si + 1)) {
        const size_t t = strings.find("<t", si), from = strings.find('>', t) + 1;
        shared.push_back(unescape(strings.substr(from, strings.find("</t>", from) - from)));
    }
    std::vector<std::vector<std::string>> rows;
    const std::string xml = workbookPart(path, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
    for (size_t row = xml.find("<row"); row != std::string::npos; row = xml.find("<row", row + 1)) {
        const size_t end = xml.find("</row>", row);
        rows.emplace_back();
        for (size_t c = xml.find("<c ", row); c != std::string::npos && c < end; c = xml.find("<c ", c + 1)) {
            const size_t close = std::min(xml.find("</c>", c), xml.find("/>", c));
            const std::string cell = xml.substr(c, close - c);
            const size_t v = cell.find("<v>");
            if (v == std::string::npos) continue;
            const std::string value = cell.substr(v + 3, cell.find("</v>") - v - 3);
            const bool isShared = cell.find("t=\"s\"") != std::string::npos;
            const size_t index = isShared ? std::stoul(value) : 0;
            rows.back().push_back(isShared ? (index < shared.size() ? shared[index] : std::string("?")) : value);
        }
    }
    return rows;
}

TEST_F(GreenhouseModelFile, TheResultsWorkbookHoldsTheNodes) {
    TestFolder dir;
    startFreshModel();
    GreenhouseDefinition& d = greenhouseDefinition;
    d.rafterCount = 6, d.rafterInterval = 1.25;
    d.rafterIntervals.assign(6, 1.25);
    regenerateGreenhouseModel(4);
    ASSERT_GT(modelTables.curveCount, 0);
    // The results workbook: one row a node with its coordinates.
    const std::string results = dir.path() + "/house results.xlsx";
    ASSERT_TRUE(writeWorkbook(results.c_str(), composeGreenhouseWorkbook(greenhouseResultWorkbook)));
    const auto nodes = workbookSheetCells(results, 1);
    ASSERT_EQ((int32_t)nodes.size(), modelTables.nodeCount + 1);
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        for (int k = 0; k < 3; ++k) {
            // A workbook keeps a number to 16 significant digits.
            const double x = modelTables.nodeTable[i]->coordinates[k];
            EXPECT_NEAR(std::stod(nodes[i + 1][k + 1]), x, 1e-14 * std::max(1.0, std::fabs(x)));
        }
    // Another kind gives no workbook; an unwritable path fails.
    EXPECT_TRUE(composeGreenhouseWorkbook(3).empty());
    EXPECT_TRUE(composeGreenhouseWorkbook(greenhouseQuantityWorkbook).empty()) << "the design workbook writes itself";
    EXPECT_FALSE(writeWorkbook((dir.path() + "/no such folder/house.xlsx").c_str(),
                               composeGreenhouseWorkbook(greenhouseResultWorkbook)));
}

TEST_F(GreenhouseStartup, SaveAsExcelFileWritesTheChosenWorkbook) {
    startAfresh();
    const std::string house = dir.path() + "/house.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(house.c_str()));
    startAfresh();
    {
        ClosedStartupProjectDialog closed;
        ASSERT_EQ(startProgram(nullptr, ("\"" + house + "\"").c_str(), showNormal), 0);
        pumpUntil([] { return modelTables.curveCount > 0; }, 10000);
    }
    const bool korean = greenhouseKoreanTexts != 0;
    // The results go where the file dialog is answered; the design workbook lands beside
    // the house under its own name.
    const struct { const char* english; const char* korean; const char* file; const char* firstCell; bool asks; } kinds[] = {
        {"Analysis Results", "해석 결과", "/house results.xlsx", "Node", true},
        {"Abstract and Estimation", "개요 및 견적", "/house(Design).xlsx", "Arbolet  설계 개요 및 견적", false},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.english);
        const std::string target = dir.path() + kind.file;
        {
            FileDialogTyping typing(target);
            ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, korean ? "파일" : "File",
                                                  korean ? "엑셀 파일로 저장" : "Save As Excel File",
                                                  menuHandles.excel, korean ? kind.korean : kind.english));
            static std::string awaited;
            awaited = target;
            pumpUntil([] { return std::filesystem::exists(awaited) && std::filesystem::file_size(awaited) > 0; }, 10000);
            EXPECT_EQ(typing.typed(), kind.asks);
        }
        const auto cells = workbookSheetCells(target, 1);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells[0][0], kind.firstCell);
        if (!kind.asks) {
            const WorkbookRead book = readWorkbook(target);
            ASSERT_TRUE(book.read) << book.error;
            EXPECT_EQ(book.sheets, (std::vector<std::string>{"개요", "물량"}));
            EXPECT_DOUBLE_EQ(book.number("개요", 7, 1), greenhouseDefinition.baseWidth * 10 * greenhouseDefinition.rafterInterval)
                << "the plane area of the house of 11 rafters";
        }
    }
    for (const RecordedBox& box : boxes->boxes()) ADD_FAILURE() << box.text;
    saveScreenshot(mainFrameWindow, "greenhouse-saved-as-excel-file");
}

