// Layout, little-endian without padding: signature (32 bits), version 1, name length N,
// short count S, double count D (16 bits each); S shorts, D doubles, the model name
// without terminator, then bandCount + 1 band boundaries, lowest first.
#include "results/contour_option_file.h"

#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "platform/product_variants.h"
#include "platform/reporting.h"
#include "platform/settings_folder.h"
#include "results/contours_animation.h"
#include "results/member_section_results.h"
#include "results/result_items.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Saves the contour view's settings to one binary file per program variant and restores them
// later. Saving gathers shorts, doubles, the model name and the band boundaries into one byte
// buffer and writes it out. Loading reads the whole file, checks structure, table codes and
// finiteness, and only then touches the shared ContourSettings record. The display choices come
// back from every accepted file; the scale comes back only when the file belongs to the same
// model, subject and section mode. ContourSettings.useLastScale carries that outcome, and both
// saving and loading clear it first.
constexpr uint32_t optionSignature = 0x51434f50;   // "QCOP"
constexpr int16_t optionVersion = 1, doubleSettingCount = 11;
constexpr int16_t shortRoom = 100, doubleRoom = 100, nameRoom = 255;

// The greenhouse variant's member filter has no use here; its slot is written as none.
constexpr int16_t greenhouseFilterAll = 0;

// Must equal the length of shortSettings(), plus one for the greenhouse slot. The reader demands
// this exact count, so adding a setting without raising both numbers makes it refuse files just
// written.
int16_t shortSettingCount() { return isGreenhouseVariant() ? 39 : 38; }

// Gates the stored band count before it sizes the boundary block. The largest value, 100, means
// 101 boundaries, so contourLevelRoom has to be at least 101.
bool isAllowedBandCount(int16_t n) {
    for (int16_t allowed : {5, 10, 11, 20, 21, 30, 31, 100})
        if (n == allowed) return true;
    return false;
}

// Emits the lowest byte first by shifting, so the file does not depend on the machine's byte
// order: 300 (0x012C) as a short becomes 2C 01.
void putBytes(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back((uint8_t)(value >> (8 * k)));
}
void putShort(std::vector<uint8_t>& out, int16_t value) { putBytes(out, (uint16_t)value, 2); }
void putDouble(std::vector<uint8_t>& out, double value) {
    uint64_t bits;
    // memcpy takes the bit pattern of the double unchanged; a cast to uint64_t would convert the
    // number and lose its fraction.
    std::memcpy(&bits, &value, sizeof bits);
    putBytes(out, bits, 8);
}

// Does no bounds check, so the caller must have established that the bytes exist.
uint64_t takeBytes(const uint8_t* at, int bytes) {
    uint64_t value = 0;
    // The widening cast comes before the shift because a uint8_t promotes only to int, and
    // shifting that by 32 or more is undefined.
    for (int k = 0; k < bytes; ++k) value |= (uint64_t)at[k] << (8 * k);
    return value;
}
int16_t takeShort(const uint8_t* at) { return (int16_t)(uint16_t)takeBytes(at, 2); }
double takeDouble(const uint8_t* at) {
    uint64_t bits = takeBytes(at, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The shorts in file order, without the greenhouse slot.
std::vector<int16_t> shortSettings() {
    const ContourSettingsRecord& s = ContourSettings;
    // Position is the only key here: restoreDisplayChoices, restoreLastScale and
    // loadContourOptions pick values by index. An entry inserted in the middle shifts every later
    // index, for example numberFormat at 35, and changes the meaning of existing files.
    return {getContourSubjectKind(),
            s.contourItem,
            memberComponentChoice,
            memberSectionMode,
            s.bandCount,
            s.isoSurfaceBandCount,
            s.colorScheme,
            s.whiteBandPreference,
            s.withShading,
            s.contourAlgorithm,
            s.rangeOnVisibleParts,
            s.boundaryRendering,
            s.meshOverlay,
            s.borderOverlay,
            s.overlayChoice,
            s.showSectionPlanes,
            s.showSurroundingCube,
            s.skinInsideOut,
            displayBendingMomentAsStress,
            displayMembraneStressAsForce,
            s.reverseSign,
            s.reverseScaleBand,
            s.dimAboveWaterLevel,
            s.thicknessAsVolume,
            s.indicatePlasticZone,
            s.plasticZoneWanted,
            s.plasticZoneDithering,
            s.plasticZoneBrightness,
            s.plasticZoneDefinition,
            s.alignmentOn,
            s.symmetryOn,
            s.weightedSpacingOn,
            s.whiteMiddle,
            s.whiteScaleBackground,
            s.truncationOn,
            s.numberFormat,
            s.fixedMaxOn,
            s.fixedMinOn};
}

// Reduces any nonzero short to 1, so a switch read from the file can hold only 0 or 1.
uint8_t flag(int16_t value) { return value != 0 ? 1 : 0; }

// The settings every reading restores (shorts without the greenhouse slot).
void restoreDisplayChoices(const int16_t* v, const double* d) {
    // Entries 0 to 3 are left out on purpose of the split: item and component belong to
    // restoreLastScale, while subject kind and section mode are only compared by the loader and
    // never written back.
    ContourSettingsRecord& s = ContourSettings;
    s.bandCount = v[4];
    s.isoSurfaceBandCount = v[5];
    s.colorScheme = v[6];
    s.whiteBandPreference = flag(v[7]);
    s.withShading = flag(v[8]);
    s.contourAlgorithm = v[9];
    s.rangeOnVisibleParts = flag(v[10]);
    s.boundaryRendering = v[11];
    s.meshOverlay = v[12];
    s.borderOverlay = v[13];
    s.overlayChoice = v[14];
    s.showSectionPlanes = flag(v[15]);
    s.showSurroundingCube = flag(v[16]);
    s.skinInsideOut = flag(v[17]);
    displayBendingMomentAsStress = flag(v[18]);
    displayMembraneStressAsForce = flag(v[19]);
    s.reverseSign = flag(v[20]);
    s.reverseScaleBand = flag(v[21]);
    s.dimAboveWaterLevel = flag(v[22]);
    s.thicknessAsVolume = flag(v[23]);
    s.indicatePlasticZone = flag(v[24]);
    s.plasticZoneWanted = flag(v[25]);
    s.plasticZoneDithering = v[26];
    s.plasticZoneBrightness = v[27];
    s.plasticZoneDefinition = v[28];
    s.waterDimPercent = d[0];
    s.plasticZoneDimPercent = d[1];
}

// Expects levels to hold one more value than there are bands, and fills the lastScale fields
// rather than ContourLevels, from which the saved values came.
void restoreLastScale(const int16_t* v, const double* d, const double* levels) {
    ContourSettingsRecord& s = ContourSettings;
    s.contourItem = v[1];
    memberComponentChoice = v[2];
    s.alignmentOn = flag(v[29]);
    s.symmetryOn = flag(v[30]);
    s.weightedSpacingOn = flag(v[31]);
    s.whiteMiddle = flag(v[32]);
    s.whiteScaleBackground = flag(v[33]);
    s.truncationOn = flag(v[34]);
    s.numberFormat = v[35];
    s.fixedMaxOn = flag(v[36]);
    s.fixedMinOn = flag(v[37]);
    s.alignmentValue = d[2];
    s.truncationValue = d[3];
    s.weightTop = d[4];
    s.weightBottom = d[5];
    s.symmetryValue = d[6];
    s.fixedMaxValue = d[7];
    s.fixedMinValue = d[8];
    s.lastScaleMax = d[9];
    s.lastScaleMin = d[10];
    // Uses the band count that restoreDisplayChoices has just set, so that function must run
    // first; otherwise the loop would copy by the previous count. With 10 bands it copies 11
    // boundaries, indexes 0 to 10.
    for (int16_t i = 0; i <= s.bandCount; ++i) s.lastScaleLevels[i] = levels[i];
}

}  // namespace

// Reports solids as shells when the element filter is 4. Saving and loading both ask here, so the
// stored subject and the current one are compared on the same terms.
int16_t getContourSubjectKind() {
    const int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind == elementSolid && ContourSettings.elementTypeFilter == 4) return elementShell;
    return kind;
}

std::string contourOptionFilePath() {
    return settingsFilePath(isGreenhouseVariant() ? "KVContourOption" : "ContourOption");
}

void saveContourOptions() {
    const ContourSettingsRecord& s = ContourSettings;
    std::vector<int16_t> shorts = shortSettings();
    // Index 4 puts the slot just before bandCount and must stay in step with the erase in
    // loadContourOptions.
    if (isGreenhouseVariant()) shorts.insert(shorts.begin() + 4, greenhouseFilterAll);
    const double doubles[doubleSettingCount] = {s.waterDimPercent, s.plasticZoneDimPercent, s.alignmentValue,
                                                s.truncationValue,  s.weightTop,             s.weightBottom,
                                                s.symmetryValue,    s.fixedMaxValue,         s.fixedMinValue,
                                                ContourLevels.valueMax, ContourLevels.valueMin};
    // Capped at nameRoom because the reader refuses a longer name.
    const size_t nameLength = std::min<size_t>(std::strlen(modelFileName), nameRoom);
    // Guards the read of ContourLevels.levels: a count outside the range writes a single boundary.
    // The shorts still carry the original bandCount.
    const int16_t n = s.bandCount >= 1 && s.bandCount < contourLevelRoom ? s.bandCount : 0;
    std::vector<uint8_t> out;
    putBytes(out, optionSignature, 4);
    putShort(out, optionVersion);
    putShort(out, (int16_t)nameLength);
    putShort(out, (int16_t)shorts.size());
    putShort(out, doubleSettingCount);
    for (int16_t v : shorts) putShort(out, v);
    for (double v : doubles) putDouble(out, v);
    out.insert(out.end(), modelFileName, modelFileName + nameLength);
    for (int16_t i = 0; i <= n; ++i) putDouble(out, ContourLevels.levels[i]);
    // Cleared before the file is opened, so the flag drops even when the open fails.
    ContourSettings.useLastScale = 0;
    FILE* file = std::fopen(contourOptionFilePath().c_str(), "wb");
    if (!file) return;
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

// Returns false, with the other settings untouched, when the file is absent or refused. True means
// the display choices were restored; useLastScale tells whether the scale was too.
bool loadContourOptions() {
    createSettingsFolder();
    ContourSettings.useLastScale = 0;
    FILE* file = std::fopen(contourOptionFilePath().c_str(), "rb");
    if (!file) return false;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    // Six bytes cover the signature and version, so a file of another version is reported as such
    // before the full 12-byte header is required.
    if (bytes.size() < 6) return false;
    if ((uint32_t)takeBytes(bytes.data(), 4) != optionSignature) {
        // There is no password: the file is simply not a contour option file of this program.
        reportLog("Contour option file signature does not match.\n");
        return false;
    }
    if (takeShort(bytes.data() + 4) != optionVersion) {
        reportLog("Contour file version does not match the version number of the last setting.\n");
        return false;
    }
    // Counts, band count and length must agree with what this variant writes; anything
    // else is another or a damaged file and is passed over.
    if (bytes.size() < 12) return false;
    const int16_t nameLength = takeShort(bytes.data() + 6), shortCount = takeShort(bytes.data() + 8),
                  doubleCount = takeShort(bytes.data() + 10);
    // The short count also separates the variants, 38 against 39. Negative name lengths must go
    // here, before the cast to size_t below would turn them into huge offsets.
    if (nameLength < 0 || nameLength > nameRoom || shortCount != shortSettingCount() || shortCount > shortRoom ||
        doubleCount != doubleSettingCount || doubleCount > doubleRoom)
        return false;
    // With 38 shorts, 11 doubles and an 8-letter name, the doubles start at 88, the name at 176
    // and the boundaries at 184.
    const size_t shortsAt = 12, doublesAt = shortsAt + 2 * (size_t)shortCount, nameAt = doublesAt + 8 * (size_t)doubleCount,
                 levelsAt = nameAt + (size_t)nameLength;
    if (bytes.size() < levelsAt) return false;
    std::vector<int16_t> shorts;
    for (int16_t k = 0; k < shortCount; ++k) shorts.push_back(takeShort(bytes.data() + shortsAt + 2 * k));
    // The greenhouse slot after the fourth is passed over.
    const bool greenhouse = isGreenhouseVariant();
    // After this, both variants share the indexes of shortSettings().
    if (greenhouse) shorts.erase(shorts.begin() + 4);
    double doubles[doubleSettingCount];
    for (int16_t k = 0; k < doubleCount; ++k) doubles[k] = takeDouble(bytes.data() + doublesAt + 8 * k);
    const int16_t bands = shorts[4];
    // The length must match exactly, so trailing bytes are refused as well as missing ones. In the
    // example above, 10 bands need 184 + 88 = 272 bytes.
    if (!isAllowedBandCount(bands) || bytes.size() != levelsAt + 8 * (size_t)(bands + 1)) return false;
    // Codes that pick from tables must lie in them.
    if (shorts[6] < 0 || shorts[6] > 8 || shorts[35] < 1 || shorts[35] > 11 || shorts[9] < 0 || shorts[9] > 2) return false;
    double levels[contourLevelRoom];
    for (int16_t i = 0; i <= bands; ++i) levels[i] = takeDouble(bytes.data() + levelsAt + 8 * (size_t)i);
    // Any bit pattern can be read as a double, so infinities and NaN are turned away before a
    // value reaches the settings.
    for (double v : doubles)
        if (!std::isfinite(v)) return false;
    for (int16_t i = 0; i <= bands; ++i)
        if (!std::isfinite(levels[i])) return false;
    const std::string name(reinterpret_cast<const char*>(bytes.data() + nameAt), (size_t)nameLength);

    const int16_t storedSubject = shorts[0], storedItem = shorts[1], storedSection = shorts[3];
    const int16_t subject = getContourSubjectKind();
    // Boundaries mean something only for the result they were made for, so all conditions must
    // hold. Section modes are compared as on or off, and the greenhouse variant never takes the
    // scale back.
    const bool sameScale = !greenhouse && flag(storedSection) == flag(memberSectionMode) && storedSubject == subject &&
                           name == modelFileName && storedItem < 100;
    restoreDisplayChoices(shorts.data(), doubles);
    if (sameScale) {
        restoreLastScale(shorts.data(), doubles, levels);
        ContourSettings.useLastScale = 1;
        return true;
    }
    if (storedSubject != subject)
        reportLog("The contour subject does not match the contour subject of the last setting.\n");
    if (storedItem >= 100) reportLog("The contour item does not match the contour item of the last setting.\n");
    // Still a success: the display choices are in place, and useLastScale stays 0.
    return true;
}
