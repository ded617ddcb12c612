// The time steps and seepage settings of the field options as the model file keeps them:
// read by hand at their places in the field blocks and the analysis options, in either
// byte order, and read back; files from before they were kept leave a new model's.
#include <gtest/gtest.h>

#include "analysis/drivers/coupled_drivers.h"
#include "analysis/drivers/field_time_stepping.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "tests/analysis/field_models.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class FieldSettingsFile : public FieldModel {
protected:
    void TearDown() override {
        resetTimeSteppingDefaults();
        referenceTemperature = 0.0;
        FieldModel::TearDown();
    }
};

// A transient heat model's steps, iterations and reference temperature are at their
// places in the file, read by hand in either byte order: the heat block and the
// transient block of the field settings, the square-time word of the analysis options.
// Reopened, the model has them back; a file from before they were kept (no mark in the
// analysis options) leaves those of a new model.
TEST_F(FieldSettingsFile, TransientHeatSettingsAreKeptAtTheirPlacesInTheModelFile) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.5, 1.0), 2, 1, 0.0, 2.0, 0.0, 0.5);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 50.0));
    auto choose = [] {
        timeStepCount = 7;
        initialTimeStep = 0.25;
        timeIncrementFactor = 1.5;
        outputStepInterval = 2;
        heatIterationLimit = 12;
        referenceTemperature = 20.0;
        squareTimeOption = 1;
    };
    auto forget = [] {
        resetTimeSteppingDefaults();
        referenceTemperature = 0.0;
    };
    auto fileBytes = [&] {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "this byte order");
        choose();
        modelFileState.modelFileByteSwap = otherOrder;
        saveModel();
        const std::string bytes = fileBytes();
        auto at = [&](size_t offset, size_t width) {
            std::string b = bytes.substr(offset, width);
            if (otherOrder) std::reverse(b.begin(), b.end());
            return b;
        };
        auto slot = [&](int k) {
            int64_t offset = 0;
            std::memcpy(&offset, at(120 + 8 * (size_t)k, 8).data(), 8);
            return (size_t)offset;
        };
        auto word = [&](size_t offset, int k) {
            int16_t w = 0;
            std::memcpy(&w, at(offset + 2 * (size_t)k, 2).data(), 2);
            return w;
        };
        auto real = [&](size_t offset, int k) {
            double r = 0;
            std::memcpy(&r, at(offset + 8 * (size_t)k, 8).data(), 8);
            return r;
        };
        const size_t heat = slot(26), options = slot(10) + 60;
        ASSERT_GT(heat, 0u);
        ASSERT_LT(heat + 360, bytes.size());
        EXPECT_EQ(word(options, 29), fieldSettingsStoredMark);
        EXPECT_EQ(word(options, 31), 1);
        EXPECT_EQ(word(heat, 0), 12);
        EXPECT_EQ(real(heat + 60, 0), 0.25);
        EXPECT_EQ(real(heat + 60, 1), 1.5);
        EXPECT_EQ(real(heat + 60, 2), 20.0);
        const size_t transient = heat + 60 + 240;
        EXPECT_EQ(word(transient, 0), 1);
        EXPECT_EQ(word(transient, 1), 2);
        EXPECT_EQ(word(transient, 2), 7);

        forget();
        ASSERT_TRUE(readModelFile(path().c_str()));
        EXPECT_EQ(timeStepCount, 7);
        EXPECT_EQ(initialTimeStep, 0.25);
        EXPECT_EQ(timeIncrementFactor, 1.5);
        EXPECT_EQ(outputStepInterval, 2);
        EXPECT_EQ(heatIterationLimit, 12);
        EXPECT_EQ(referenceTemperature, 20.0);
        EXPECT_EQ(squareTimeOption, 1);
    }
    modelFileState.modelFileByteSwap = false;
    choose();
    saveModel();
    std::string bytes = fileBytes();
    int64_t options = 0;
    std::memcpy(&options, bytes.data() + 120 + 8 * 10, 8);
    std::memset(&bytes[(size_t)options + 60 + 2 * 29], 0, 2);
    {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    forget();
    ASSERT_TRUE(readModelFile(path().c_str()));
    EXPECT_EQ(timeStepCount, 0);
    EXPECT_EQ(initialTimeStep, 0.0);
    EXPECT_EQ(heatIterationLimit, 10);
    EXPECT_EQ(referenceTemperature, 0.0);
    EXPECT_EQ(squareTimeOption, 0);
}

// A file refused after its field blocks were read leaves the open model's settings.
TEST_F(FieldSettingsFile, ARefusedFileLeavesTheSettingsOfTheOpenModel) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.5, 1.0), 2, 1, 0.0, 2.0, 0.0, 0.5);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 50.0));
    timeStepCount = 7;
    initialTimeStep = 0.25;
    referenceTemperature = 20.0;
    saveModel();
    std::ifstream in(path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    int64_t field = 0;
    std::memcpy(&field, bytes.data() + 120 + 8 * 26, 8);
    ASSERT_GT(field, 0);
    // The last section the reader takes, the view, is cut short.
    int64_t view = 0;
    std::memcpy(&view, bytes.data() + 120 + 8 * 18, 8);
    ASSERT_GT(view, field);
    bytes.resize((size_t)view + 4);
    {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    timeStepCount = 3;
    initialTimeStep = 2.0;
    referenceTemperature = 5.0;
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(readModelFile(path().c_str()));
    EXPECT_EQ(timeStepCount, 3);
    EXPECT_EQ(initialTimeStep, 2.0);
    EXPECT_EQ(referenceTemperature, 5.0);
}


// A transient coupled seepage-stress model keeps every value of both its tables, the
// seepage sets in the second table (structural session) or the first (seepage session),
// in either byte order: the soil's modulus and Poisson's ratio, the flow set's
// permeability and its specific storage (dropped before: no item of the seepage list
// held it, so the reopened run stored no water).
TEST_F(FieldSettingsFile, ACoupledModelsSeepageSetsKeepTheirSpecificStorageInEitherSession) {
    for (int16_t pass : {structuralPass, fieldPass})
        for (bool otherOrder : {false, true}) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << (otherOrder ? ", other byte order" : ""));
            startFreshModel();
            analysisSettings.structuralKind = elementPlaneStrain;
            analysisSettings.fieldKind = elementPlaneSeepage;
            analysisSettings.coupledPass = structuralPass;
            analysisSettings.transient = 1;
            resolveAnalysisKind();
            PropertySet* soil = material(elementPlaneStrain, 1.0e4, 0.3);
            PropertySet* flow = createSecondFieldPropertySet(elementPlaneSeepage, 1);
            flow->choiceFlag = 1;
            for (int v = 0; v < 2; ++v) {
                flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = 2e-3;
                flow->parameters.specificStorage[v] = 1e-3;
            }
            Grid g = grid(soil, 2, 1, 0.0, 2.0, 0.0, 1.0);
            for (Element* e : g.elements) e->secondFieldPropertySet = flow;
            if (pass == fieldPass) {
                // The seepage session as Project Setup and the property window leave it.
                swapCoupledPropertyTables();
                analysisSettings.coupledPass = fieldPass;
                resolveAnalysisKind();
            }
            modelFileState.modelFileByteSwap = otherOrder;
            saveModel();
            startFreshModel();
            ASSERT_TRUE(readModelFile(path().c_str()));
            ASSERT_EQ(analysisSettings.coupledPass, pass);
            AttributeSetTables& t = attributeSetTables;
            ASSERT_EQ(t.propertySetCount, 1);
            ASSERT_EQ(t.secondFieldPropertySetCount, 1);
            const PropertySet* s = pass == structuralPass ? t.propertySetTable[0] : t.secondFieldPropertySetTable[0];
            const PropertySet* f = pass == structuralPass ? t.secondFieldPropertySetTable[0] : t.propertySetTable[0];
            EXPECT_EQ(s->elementType, elementPlaneStrain);
            EXPECT_EQ(s->parameters.modulusX[0], 1.0e4);
            EXPECT_EQ(s->parameters.poissonXY[0], 0.3);
            EXPECT_EQ(f->elementType, elementPlaneSeepage);
            EXPECT_EQ(f->parameters.conductivityX[0], 2e-3);
            EXPECT_EQ(f->parameters.conductivityY[0], 2e-3);
            EXPECT_EQ(f->parameters.specificStorage[0], 1e-3);
        }
    modelFileState.modelFileByteSwap = false;
}

}  // namespace
