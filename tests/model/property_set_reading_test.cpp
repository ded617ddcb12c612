// Property set records as earlier programs wrote them: the point pair of the old axis
// switch passed over (one word before version 202, two from it), a flag word of any
// non-zero value, colour words 0 for the default colour, the interface material code 5,
// plane strain sets of solid geotechnical models, the shorter member value lists of plane
// geotechnical models and the section number of sets without section values; the value
// lists of versions before an item was put in; and the check of each set read against
// the analysis of its table.
#include "tests/model/model_file_fixture.h"
#include "tests/model/property_record_bytes.h"
#include "tests/model/second_series_bytes.h"

#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include "attributes/records/element_types.h"
#include "model/analysis_kind.h"
#include "platform/product_variants.h"

#include <cstring>
#include <vector>

namespace {

class PropertySetReading : public ModelFileTest {
protected:
    void TearDown() override {
        writtenModelFileVersion = currentModelFileVersion;
        ModelFileTest::TearDown();
    }
    PropertySet* namedSet(const char* name, int16_t type, int16_t material, std::vector<double> values) {
        PropertySet* set = propertySet(type, material);
        std::snprintf(set->name, sizeof set->name, "%s", name);
        set->itemCount = (int16_t)values.size();
        double list[storedValueListLength] = {};
        for (size_t k = 0; k < values.size(); k++) list[k] = values[k];
        storePropertyValues(set, list, 0, currentPropertyDataVersion);
        set->sectionShape = -1;
        return set;
    }
    // Written in the layout of the version; the bytes come back for editing.
    PropertyRecordBytes written(int16_t version) {
        writtenModelFileVersion = version;
        const std::string file = path("sets.mtr");
        EXPECT_TRUE(writeTo(file));
        writtenModelFileVersion = currentModelFileVersion;
        return PropertyRecordBytes{bytesOf(file)};
    }
    // Reopened with the boxes it shows checked: none, or the notice of sets that do not
    // suit the analysis when the caller says so.
    bool reopened(const PropertyRecordBytes& edited, bool incompatible = false) {
        const std::string file = path("edited.mtr");
        putBytes(file, edited.bytes);
        startFreshModel();
        resetModelFileState();
        AnsweredMessageBoxes boxes;
        bool read = readModelFile(file.c_str());
        std::vector<std::string> expected;
        if (incompatible) expected.push_back(incompatibleNotice);
        std::vector<std::string> shown;
        for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
        EXPECT_EQ(shown, expected);
        return read;
    }
    static constexpr const char* incompatibleNotice = "Incompatible property data exist. Refer to the LogFile.txt";
    static std::vector<double> valuesOf(PropertySet* set, int count) {
        double list[storedValueListLength] = {};
        extractPropertyValues(set, list, 0);
        return std::vector<double>(list, list + count);
    }
};

TEST_F(PropertySetReading, OldHeadWordsAndThePointPairOfTheOldAxisSwitchAreTaken) {
    for (int16_t version : {(int16_t)201, (int16_t)213, (int16_t)currentModelFileVersion}) {
        SCOPED_TRACE(version);
        startFreshModel();
        resetModelFileState();
        namedSet("Ground", elementPlaneStrain, materialLinearElastic, {1000, 0.25, 18});
        PropertySet* rod = namedSet("Rod", elementTruss2d, materialLinearElastic, {2e5, 0.01});
        rod->colour[0] = rod->colour[1] = rod->colour[2] = 40;
        PropertyRecordBytes bytes = written(version);
        const size_t ground = bytes.recordAt(0);
        for (int k = 5; k <= 7; k++) bytes.setHeadWord(ground, k, 0);
        bytes.setHeadWord(ground, 3, 7);
        ASSERT_EQ(bytes.headWord(bytes.recordAt(1), 1), elementTruss2d);
        bytes.addOldPointPair(0);

        ASSERT_TRUE(reopened(bytes));
        ASSERT_EQ(attributeSetTables.propertySetCount, 2);
        PropertySet* first = attributeSetTables.propertySetTable[0];
        PropertySet* second = attributeSetTables.propertySetTable[1];
        EXPECT_STREQ(first->name, "Ground");
        EXPECT_EQ(first->elementType, elementPlaneStrain);
        EXPECT_EQ(first->optionFlagA, 1);
        // No colour: the first entry of the default palette.
        EXPECT_EQ(first->colour[0], 63);
        EXPECT_EQ(first->colour[1], 191);
        EXPECT_EQ(first->colour[2], 255);
        EXPECT_EQ(valuesOf(first, 4), (std::vector<double>{1000, 0.25, 18, 0}));
        // The set behind the dropped point pair reads from its own first byte.
        EXPECT_STREQ(second->name, "Rod");
        EXPECT_EQ(second->elementType, elementTruss2d);
        EXPECT_EQ(second->optionFlagA, 0);
        for (int k = 0; k < 3; k++) EXPECT_EQ(second->colour[k], 40) << k;
        EXPECT_EQ(valuesOf(second, 3), (std::vector<double>{2e5, 0.01, 0}));
    }
}

// A colour word beyond a byte is no colour: cut to a byte, 256, 0, 0 would read as black
// and turn into the default colour on the next opening, so the model would change
// between two saves. It takes the default at once and keeps it through a save.
TEST_F(PropertySetReading, AColourWordBeyondAByteTakesTheDefaultColourThatASaveKeeps) {
    startFreshModel();
    resetModelFileState();
    namedSet("Ground", elementPlaneStrain, materialLinearElastic, {1000, 0.25, 18});
    PropertyRecordBytes bytes = written((int16_t)currentModelFileVersion);
    const size_t ground = bytes.recordAt(0);
    bytes.setHeadWord(ground, 5, 256);
    bytes.setHeadWord(ground, 6, 0);
    bytes.setHeadWord(ground, 7, 0);
    const uint8_t palette[3] = {63, 191, 255};
    ASSERT_TRUE(reopened(bytes));
    for (int k = 0; k < 3; k++) EXPECT_EQ(attributeSetTables.propertySetTable[0]->colour[k], palette[k]) << k;
    ASSERT_TRUE(reopened(written((int16_t)currentModelFileVersion)));
    for (int k = 0; k < 3; k++) EXPECT_EQ(attributeSetTables.propertySetTable[0]->colour[k], palette[k]) << k;
}

TEST_F(PropertySetReading, SetsOfOlderKindsTakeTheCurrentOnes) {
    struct Case {
        const char* what;
        ProductVariant variant;
        int16_t modelKind;
        int16_t version;
        int16_t type, material;
        std::vector<double> values;
        int16_t sectionShape;
        int16_t readType, readMaterial;
        std::vector<double> readValues;
        int16_t readShape;
        bool incompatible;   // the set does not suit the model and is reported
    };
    // The 3-D member sets of plane models are widened (the standard edition keeps their four
    // values), then become their plane twins and are reported; a plane strain set stays one
    // in a standard solid model and is reported.
    const Case cases[] = {
        {"interface of material 5", variantStandard, elementPlaneStrain, currentModelFileVersion,
         elementSurfaceInterface, 5, {100, 50, 30, 10}, -1, elementSurfaceInterface, 2, {}, -1, false},
        {"plane strain set of a solid geotechnical model", variantGeotechnical, elementSolid,
         currentModelFileVersion, elementPlaneStrain, 1, {1000, 0.3, 20}, -1, elementSolid, 1, {1000, 0.3, 20}, -1, false},
        {"plane strain set of a solid standard model", variantStandard, elementSolid, currentModelFileVersion,
         elementPlaneStrain, 1, {1000, 0.3, 20}, -1, elementPlaneStrain, 1, {1000, 0.3, 20}, -1, true},
        {"3-D frame of four values in a plane geotechnical model", variantGeotechnical, elementPlaneStrain,
         currentModelFileVersion, elementFrame3d, 1, {210, 0.5, 0.25, 0.125}, -1, elementFrame2d, 1,
         {210, 1, 210, 0.5, 0.25, 0.125}, -1, true},
        {"3-D truss of three values in a plane geotechnical model", variantGeotechnical, elementPlaneStrain,
         currentModelFileVersion, elementTruss3d, 1, {210, 0.5, 0.25}, -1, elementTruss2d, 1,
         {210, 1, 210, 0.5, 0.25}, -1, true},
        {"3-D frame of four values in a plane standard model", variantStandard, elementPlaneStrain,
         currentModelFileVersion, elementFrame3d, 1, {210, 0.5, 0.25, 0.125}, -1, elementFrame2d, 1, {}, -1, true},
        {"section number without section values before 228", variantStandard, elementPlaneStrain, 213,
         elementTruss2d, 1, {2e5, 0.01}, 2, elementTruss2d, 1, {2e5, 0.01}, -1, false},
        {"section number without section values from 228", variantStandard, elementPlaneStrain,
         currentModelFileVersion, elementTruss2d, 1, {2e5, 0.01}, 2, elementTruss2d, 1, {2e5, 0.01}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startFreshModel();
        resetModelFileState();
        productVariant = c.variant;
        analysisSettings.structuralKind = c.modelKind;
        resolveAnalysisKind();
        PropertySet* set = namedSet("Old", c.type, c.material, c.values);
        set->sectionShape = c.sectionShape;
        PropertyRecordBytes bytes = written(c.version);
        ASSERT_EQ(bytes.headWord(bytes.recordAt(0), 0), (int16_t)c.values.size());

        ASSERT_TRUE(reopened(bytes, c.incompatible));
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        PropertySet* read = attributeSetTables.propertySetTable[0];
        EXPECT_EQ(read->elementType, c.readType);
        EXPECT_EQ(read->materialModel, c.readMaterial);
        // The values of a set whose material changed are laid out by the new one.
        const std::vector<double>& values = c.readValues.empty() ? c.values : c.readValues;
        EXPECT_EQ(read->itemCount, (int16_t)values.size());
        if (!c.readValues.empty()) { EXPECT_EQ(valuesOf(read, (int)values.size()), values); }
        EXPECT_EQ(read->sectionShape, c.readShape);
        productVariant = variantStandard;
    }
}

// Sets that do not suit the analysis are kept and the model opens: one notice for the
// table, and in the log each set by its 1-based position and the type it was read with,
// a member set also with the twin it became.
TEST_F(PropertySetReading, SetsThatDoNotSuitTheAnalysisAreKeptWithOneNoticeAndALogEntryEach) {
    struct Case {
        const char* what;
        int16_t modelKind;
        std::vector<int16_t> types, readTypes;
        bool incompatible;
        const char* log;
    };
    const Case cases[] = {
        {"plane strain model", elementPlaneStrain,
         {elementPlaneStrain, elementTruss3d, elementPlaneHeat, elementSpring},
         {elementPlaneStrain, elementTruss2d, elementPlaneHeat, elementSpring}, true,
         "Property set 2 (3D truss element) is incompatible.\n---> 2D truss element\n\n"
         "Property set 3 (plane heat element) is incompatible.\n\n"},
        {"solid model", elementSolid, {elementFrame2d, elementSolid, elementShell, elementPlaneStress},
         {elementFrame3d, elementSolid, elementShell, elementPlaneStress}, true,
         "Property set 1 (2D frame element) is incompatible.\n---> 3D frame element\n\n"
         "Property set 4 (plane stress element) is incompatible.\n\n"},
        {"plane strain model whose sets all suit it", elementPlaneStrain,
         {elementPlaneStrain, elementTruss2d, elementAnchor, elementSpring},
         {elementPlaneStrain, elementTruss2d, elementAnchor, elementSpring}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startFreshModel();
        resetModelFileState();
        analysisSettings.structuralKind = c.modelKind;
        resolveAnalysisKind();
        for (size_t i = 0; i < c.types.size(); i++)
            namedSet(("Set " + std::to_string(i + 1)).c_str(), c.types[i], materialLinearElastic, {1000, 0.25});
        PropertyRecordBytes bytes = written((int16_t)currentModelFileVersion);
        ReportRecorder recorder;
        ASSERT_TRUE(reopened(bytes, c.incompatible));
        EXPECT_EQ(recorder.logText(), c.log);
        ASSERT_EQ(attributeSetTables.propertySetCount, (int32_t)c.types.size());
        for (size_t i = 0; i < c.types.size(); i++) {
            const PropertySet* read = attributeSetTables.propertySetTable[i];
            EXPECT_EQ(read->elementType, c.readTypes[i]) << i;
            // A heat set keeps no modulus: its values are conductivities.
            if (!isHeatType((ElementTypeCode)read->elementType)) { EXPECT_EQ(read->parameters.modulusX[0], 1000) << i; }
        }
    }
}

// In a coupled model each table is checked for its own analysis and shows its own notice.
TEST_F(PropertySetReading, EachTableOfACoupledModelIsCheckedForItsOwnAnalysis) {
    startFreshModel();
    resetModelFileState();
    analysisSettings.structuralKind = elementPlaneStrain;
    analysisSettings.fieldKind = elementPlaneSeepage;
    analysisSettings.coupled = 1;
    resolveAnalysisKind();
    namedSet("Soil", elementPlaneStrain, materialLinearElastic, {1000, 0.25});
    namedSet("Flow", elementPlaneSeepage, materialLinearElastic, {1, 1});
    // The structural table holds a seepage set, the seepage table a solid set.
    createSecondFieldPropertySet(elementPlaneSeepage, 1);
    createSecondFieldPropertySet(elementSolid, 1);
    const std::string file = path("coupled.mtr");
    ASSERT_TRUE(writeTo(file));
    startFreshModel();
    resetModelFileState();
    ReportRecorder recorder;
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(analysisSettings.coupled, 1);
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    ASSERT_EQ(attributeSetTables.secondFieldPropertySetCount, 2);
    std::vector<std::string> shown;
    for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
    EXPECT_EQ(shown, std::vector<std::string>(2, incompatibleNotice));
    EXPECT_EQ(recorder.logText(), "Property set 2 (plane seepage element) is incompatible.\n\n"
                                  "Property set 2 (solid element) is incompatible.\n\n");
    EXPECT_EQ(attributeSetTables.propertySetTable[1]->elementType, elementPlaneSeepage);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetTable[1]->elementType, elementSolid);
}

// Value lists as the versions wrote them, put into the file by hand: before 122 the
// Mohr-Coulomb block had no unloading factor, before 219 the Hoek-Brown block no K0.
// Each value comes back in the field of its item, the missing one taking 1 (unloading) or
// nu / (1 - nu) (K0); both lists of a set with a second one. A set of a file before 122
// counts the items of its list now, and a save writes them all under that count.
TEST_F(PropertySetReading, ValueListsOfEarlierVersionsComeBackInTheFieldsOfTheirItems) {
    struct Fields {
        double unloading, friction, k0, unitWeight, expansion;
    };
    struct Case {
        const char* what;
        int16_t version;
        int16_t material;
        std::vector<double> wet, dry;   // as stored; dry empty: no second list
        Fields readWet, readDry;
    };
    const double nu = 0.25, k0 = nu / (1 - nu);
    const Case cases[] = {
        {"Mohr-Coulomb of 110, two lists", 110, materialMohrCoulomb,
         {1000, nu, 20, 5, 0, 30, 0.6, 18, 1e-5}, {800, nu, 10, 2, 0, 25, 0.5, 20, 2e-5},
         {1, 30, 0.6, 18, 1e-5}, {1, 25, 0.5, 20, 2e-5}},
        {"Mohr-Coulomb of 121", 121, materialMohrCoulomb, {1000, nu, 20, 5, 0, 30, 0.6, 18, 1e-5}, {},
         {1, 30, 0.6, 18, 1e-5}, {}},
        {"Mohr-Coulomb of 122", 122, materialMohrCoulomb, {1000, nu, 20, 5, 0, 3, 30, 0.6, 18, 1e-5}, {},
         {3, 30, 0.6, 18, 1e-5}, {}},
        {"Mohr-Coulomb of 210", 210, materialMohrCoulomb, {1000, nu, 20, 5, 0, 3, 30, 0.6, 18, 1e-5}, {},
         {3, 30, 0.6, 18, 1e-5}, {}},
        {"Hoek-Brown of 210", 210, materialHoekBrown, {1000, nu, 50, 60, 10, 0.5, 18, 1e-5}, {},
         {0, 0, k0, 18, 1e-5}, {}},
        {"Hoek-Brown of 219", 219, materialHoekBrown, {1000, nu, 50, 60, 10, 0.5, 0.7, 18, 1e-5}, {},
         {0, 0, 0.7, 18, 1e-5}, {}},
    };
    for (const Case& c : cases) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (swapped ? ", other byte order" : ""));
            startFreshModel();
            resetModelFileState();
            analysisSettings.structuralKind = elementPlaneStrain;
            resolveAnalysisKind();
            PropertySet* set = namedSet("Ground", elementPlaneStrain, c.material, {});
            set->choiceFlag = 1;
            set->dryValuesPresent = c.dry.empty() ? 0 : 1;
            writeOtherByteOrder = swapped;
            SecondSeriesBytes bytes;
            static_cast<PropertyRecordBytes&>(bytes) = written(c.version < 200 ? 200 : c.version);
            bytes.otherOrder = swapped;
            const size_t record = bytes.recordAt(0);
            bytes.setHeadWord(record, 0, (int16_t)c.wet.size());
            for (int list = 0; list < (c.dry.empty() ? 1 : 2); list++) {
                const std::vector<double>& values = list ? c.dry : c.wet;
                for (int k = 0; k < storedValueListLength; k++)
                    bytes.putValue<double>(bytes.headAt(record) + 60 + 240 * (size_t)list + 8 * (size_t)k,
                                           k < (int)values.size() ? values[k] : 0.0);
            }
            if (c.version < 200) { ASSERT_TRUE(bytes.rewriteAs(c.version)); }
            ASSERT_EQ(bytes.version(), c.version);

            ASSERT_TRUE(reopened(bytes));
            ASSERT_EQ(attributeSetTables.propertySetCount, 1);
            PropertySet* read = attributeSetTables.propertySetTable[0];
            ASSERT_EQ(read->materialModel, c.material);
            const PropertyParameters& p = read->parameters;
            for (int list = 0; list < (c.dry.empty() ? 1 : 2); list++) {
                SCOPED_TRACE(list);
                const std::vector<double>& stored = list ? c.dry : c.wet;
                const Fields& f = list ? c.readDry : c.readWet;
                EXPECT_EQ(p.modulusX[list], stored[0]);
                EXPECT_EQ(p.poissonXY[list], nu);
                if (c.material == materialMohrCoulomb) {
                    EXPECT_EQ(p.yieldStress[list], stored[2]);
                    EXPECT_EQ(p.tensileStrength[list], stored[3]);
                    EXPECT_EQ(p.unloadingFactor[list], f.unloading);
                    EXPECT_EQ(p.frictionAngle[list], f.friction);
                } else {
                    EXPECT_EQ(p.rockCompressiveStrength[list], stored[2]);
                    EXPECT_EQ(p.rockDisturbance[list], stored[5]);
                }
                EXPECT_DOUBLE_EQ(p.earthPressureAtRest[list], f.k0);
                EXPECT_EQ(p.unitWeight[list], f.unitWeight);
                EXPECT_EQ(p.thermalExpansion[list], f.expansion);
            }
            {
                // Saved by this version and opened again, every field stays where it was.
                SCOPED_TRACE("saved and opened again");
                writeOtherByteOrder = swapped;
                PropertyRecordBytes resaved = written((int16_t)currentModelFileVersion);
                resaved.otherOrder = swapped;
                ASSERT_TRUE(reopened(resaved));
                const PropertyParameters& q = attributeSetTables.propertySetTable[0]->parameters;
                for (int list = 0; list < (c.dry.empty() ? 1 : 2); list++) {
                    const Fields& f = list ? c.readDry : c.readWet;
                    EXPECT_DOUBLE_EQ(q.earthPressureAtRest[list], f.k0) << list;
                    EXPECT_EQ(q.unitWeight[list], f.unitWeight) << list;
                    EXPECT_EQ(q.thermalExpansion[list], f.expansion) << list;
                }
                read = attributeSetTables.propertySetTable[0];
            }
            if (c.version >= 122) continue;
            // The whole list of today, read again from the saved bytes.
            const int16_t items = c.material == materialMohrCoulomb ? 10 : 9;
            EXPECT_EQ(read->itemCount, items);
            writeOtherByteOrder = swapped;
            PropertyRecordBytes saved = written((int16_t)currentModelFileVersion);
            saved.otherOrder = swapped;
            const size_t again = saved.recordAt(0);
            ASSERT_EQ(saved.headWord(again, 0), items);
            const std::vector<double> whole = {1000, nu, 20, 5, 0, 1, 30, 0.6, 18, 1e-5};
            for (int k = 0; k < items; k++)
                EXPECT_EQ(saved.valueAt<double>(saved.headAt(again) + 60 + 8 * (size_t)k), whole[k]) << k;
        }
    }
}

}  // namespace
