#include "model/unsaturated_flow_records.h"

#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <cstddef>

namespace {

struct UnsaturatedFlowRecords {
    UnsaturatedRunOptions options;
    UnsaturatedRunOptions kept;
    InitialPressureProfile profile;
};

UnsaturatedFlowRecords& records() {
    static UnsaturatedFlowRecords state;
    return state;
}

// From this version the iterative solvers' values are stored.
constexpr int16_t firstIterativeValuesVersion = 111;
constexpr int16_t firstConstantWaterContentVersion = 107;

}  // namespace

UnsaturatedRunOptions& unsaturatedRunOptions() { return records().options; }
InitialPressureProfile& initialPressureProfile() { return records().profile; }

void resetUnsaturatedRunOptions() {
    if (!isDistributorVariant()) return;
    UnsaturatedRunOptions& o = records().options;
    o = UnsaturatedRunOptions{};
    o.startingTime = o.initialSpan;
}

void saveOrRestoreUnsaturatedRunOptions(bool keep) {
    UnsaturatedFlowRecords& r = records();
    if (keep) {
        const uint8_t inputOnly = r.kept.inputDataOnly;
        r.kept = r.options;
        r.kept.inputDataOnly = inputOnly;
        return;
    }
    const uint8_t inputOnly = r.options.inputDataOnly;
    r.options = r.kept;
    r.options.inputDataOnly = inputOnly;
}

UnsaturatedRunOptionParts composeUnsaturatedRunOptionParts(const UnsaturatedRunOptions& o) {
    UnsaturatedRunOptionParts p;
    p.words[0] = o.deleteAuxiliaryFiles;
    p.words[1] = o.createAuxiliaryDirectory;
    p.words[2] = o.historyNodeMode;
    p.words[3] = o.outputTimeCount;
    p.words[5] = o.uniformSpan;
    p.words[6] = o.solver;
    p.words[7] = o.iterativeMaxIterations;
    p.words[8] = o.effectiveEntries;
    p.words[9] = o.consistentMass ? 1 : 0;
    const double reals[10] = {o.errorTolerance, o.initialSpan,         o.minimumSpan,         o.maximumSpan,
                              o.spanIncrementFactor, o.spanDecrementFactor, o.startingTime, o.endingTime,
                              o.iterativePrecision,  o.iterativeTolerance};
    std::copy(reals, reals + 10, p.reals);
    const size_t count = (size_t)std::max<int32_t>(0, o.outputTimeCount);
    p.times.assign(o.outputTimes.begin(), o.outputTimes.begin() + (std::ptrdiff_t)std::min(count, o.outputTimes.size()));
    p.times.resize(count, 0.0);
    return p;
}

void applyUnsaturatedRunOptionParts(const UnsaturatedRunOptionParts& p, int16_t version, UnsaturatedRunOptions& o) {
    o.deleteAuxiliaryFiles = (int16_t)p.words[0];
    o.createAuxiliaryDirectory = (int16_t)p.words[1];
    o.historyNodeMode = p.words[2];
    o.outputTimeCount = p.words[3];
    o.uniformSpan = p.words[5];
    o.solver = p.words[6] == 0 ? unsaturatedSkylineSolver : p.words[6];
    if (version >= firstIterativeValuesVersion) {
        o.iterativeMaxIterations = p.words[7];
        o.effectiveEntries = (int16_t)p.words[8];
    }
    o.consistentMass = p.words[9] != 0;
    o.errorTolerance = p.reals[0];
    o.initialSpan = p.reals[1];
    o.minimumSpan = p.reals[2];
    o.maximumSpan = p.reals[3];
    o.spanIncrementFactor = p.reals[4];
    o.spanDecrementFactor = p.reals[5];
    o.startingTime = p.reals[6];
    o.endingTime = p.reals[7];
    if (version >= firstIterativeValuesVersion) {
        o.iterativePrecision = p.reals[8];
        o.iterativeTolerance = p.reals[9];
    }
    if (o.outputTimeCount != 0) o.outputTimes = p.times;
}

InitialProfileParts composeInitialProfileParts(const InitialPressureProfile& profile) {
    InitialProfileParts p;
    p.words[0] = profile.on ? 1 : 0;
    p.words[1] = profile.method;
    const size_t heads = std::min(profile.pressureHeadTable.size(), profileTableRoom);
    const size_t contents = std::min(profile.waterContentTable.size(), profileTableRoom);
    p.pressureHeadCount = (int16_t)heads;
    p.waterContentCount = (int16_t)contents;
    p.referenceX = profile.referenceX;
    p.referenceY = profile.referenceY;
    p.constantWaterContent = profile.constantWaterContent;
    for (size_t k = 0; k < heads; ++k)
        p.pressureHeadPairs.insert(p.pressureHeadPairs.end(), profile.pressureHeadTable[k].begin(), profile.pressureHeadTable[k].end());
    for (size_t k = 0; k < contents; ++k)
        p.waterContentPairs.insert(p.waterContentPairs.end(), profile.waterContentTable[k].begin(), profile.waterContentTable[k].end());
    return p;
}

void applyInitialProfileParts(const InitialProfileParts& p, int16_t version, InitialPressureProfile& profile) {
    profile.on = p.words[0] != 0;
    profile.method = p.words[1];
    if (!profile.on) return;
    profile.referenceX = p.referenceX;
    profile.referenceY = p.referenceY;
    profile.constantWaterContent = version >= firstConstantWaterContentVersion ? p.constantWaterContent : 0.0;
    profile.pressureHeadTable.clear();
    profile.waterContentTable.clear();
    for (size_t k = 0; k + 1 < p.pressureHeadPairs.size(); k += 2)
        profile.pressureHeadTable.push_back({p.pressureHeadPairs[k], p.pressureHeadPairs[k + 1]});
    for (size_t k = 0; k + 1 < p.waterContentPairs.size(); k += 2)
        profile.waterContentTable.push_back({p.waterContentPairs[k], p.waterContentPairs[k + 1]});
}

bool writeUnsaturatedRunOptions(bool) {
    if (!isDistributorVariant()) return true;
    const UnsaturatedRunOptionParts p = composeUnsaturatedRunOptionParts(records().options);
    return writeLongs(p.words, 30) && writeDoubles(p.reals, 30) &&
           (p.times.empty() || writeDoubles(p.times.data(), (int32_t)p.times.size()));
}

bool readUnsaturatedRunOptions() {
    if (!isDistributorVariant()) return true;
    UnsaturatedRunOptionParts p;
    if (!readLongs(p.words, 30) || !readReals(p.reals, 30)) return false;
    // A count no list of output times reaches is a damaged record.
    if (p.words[3] < 0 || p.words[3] > 1000000) return false;
    p.times.assign((size_t)p.words[3], 0.0);
    if (!p.times.empty() && !readReals(p.times.data(), p.words[3])) return false;
    applyUnsaturatedRunOptionParts(p, modelFileState.modelFileVersion, records().options);
    return true;
}

bool writeInitialProfileSection() {
    if (!isDistributorVariant()) return true;
    const InitialProfileParts p = composeInitialProfileParts(records().profile);
    if (!writeShorts(p.words, 30)) return false;
    if (!p.words[0]) return true;
    const double reals[3] = {p.referenceX, p.referenceY, p.constantWaterContent};
    return writeShort(p.pressureHeadCount) && writeShort(p.waterContentCount) && writeDoubles(reals, 3) &&
           (p.pressureHeadPairs.empty() || writeDoubles(p.pressureHeadPairs.data(), (int32_t)p.pressureHeadPairs.size())) &&
           (p.waterContentPairs.empty() || writeDoubles(p.waterContentPairs.data(), (int32_t)p.waterContentPairs.size()));
}

bool readInitialProfileSection() {
    if (!isDistributorVariant()) return true;
    InitialProfileParts p;
    if (!readShorts(p.words, 30)) return false;
    const int16_t version = modelFileState.modelFileVersion;
    if (p.words[0]) {
        int16_t counts[2];
        if (!readShorts(counts, 2)) return false;
        // The tables hold no more pairs than the editor gives room for.
        if (counts[0] < 0 || counts[1] < 0 || counts[0] > (int16_t)profileTableRoom || counts[1] > (int16_t)profileTableRoom)
            return false;
        p.pressureHeadCount = counts[0];
        p.waterContentCount = counts[1];
        double reals[3] = {0.0, 0.0, 0.0};
        if (!readReals(reals, version >= firstConstantWaterContentVersion ? 3 : 2)) return false;
        p.referenceX = reals[0];
        p.referenceY = reals[1];
        p.constantWaterContent = reals[2];
        p.pressureHeadPairs.assign((size_t)counts[0] * 2, 0.0);
        p.waterContentPairs.assign((size_t)counts[1] * 2, 0.0);
        if (counts[0] && !readReals(p.pressureHeadPairs.data(), counts[0] * 2)) return false;
        if (counts[1] && !readReals(p.waterContentPairs.data(), counts[1] * 2)) return false;
    }
    applyInitialProfileParts(p, version, records().profile);
    return true;
}
