// The greenhouse load sets: the single-span generator over the frame lists, the wind and
// snow formulas, and the tables of wind cases of the three generators.
#include "greenhouse/greenhouse_load_sets.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/region_table.h"

#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/load_window.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include "platform/interface_language.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "greenhouse/sunshine_panel.h"

#include <algorithm>
#include <unordered_map>
#include <cmath>
#include <cstdio>
#include <vector>

// Turns the greenhouse definition and the site's wind and snow into load sets in the attribute
// tables. computeGreenhouseLoadSets drives the work: it lifts the user's sets out, empties the
// table, groups the frames by tributary width, appends the generated sets and puts the user's sets
// back behind them. A wind or snow set serves one frame group, and its value is pressure times
// group width, scaled for wind by a zone coefficient from the tables here. When a house is made
// anew, holdUserLoadSetsThroughRebuild has to run while the old model tables are still filled.
const GreenhouseWindCase singleSpanWindCases[6] = {
    {'A', loadUniform, 1, 0, 0, leftWallRole},       {'B', loadUniform, 6, 0, 0, rightWallRole},
    {'C', loadUniformPart, 2, 0, 0.5, leftRoofRole}, {'D', loadUniformPart, 3, 0.5, 0, leftRoofRole},
    {'E', loadUniformPart, 4, 0.5, 0, rightRoofRole}, {'F', loadUniformPart, 5, 0, 0.5, rightRoofRole}};

// Rows K to N reach the per-column lists and must stay last, because addMultiSpanWind cuts the
// table after ten rows when there are no inner spans. Roofs are split at the middle: ratios 0 and
// 0.5 load the first half of a curve, 0.5 and 0 the second.
const GreenhouseWindCase uniformWindCases[14] = {
    {'A', loadUniform, 1, 0, 0, leftWallRole},
    {'B', loadUniform, 14, 0, 0, rightWallRole},
    {'C', loadUniformPart, 2, 0, 0.5, leftRoofRole},
    {'D', loadUniformPart, 3, 0.5, 0, leftRoofRole},
    {'E', loadUniformPart, 4, 0.5, 0, innerListBase},
    {'F', loadUniformPart, 5, 0, 0.5, innerListBase},
    {'G', loadUniformPart, 6, 0, 0.5, innerListBase + 1},
    {'H', loadUniformPart, 7, 0.5, 0, innerListBase + 1},
    {'I', loadUniformPart, 8, 0.5, 0, innerListBase + 2},
    {'J', loadUniformPart, 9, 0, 0.5, innerListBase + 2},
    {'K', loadUniformPart, 10, 0, 0.5, perColumnListBase + 1},
    {'L', loadUniformPart, 11, 0.5, 0, perColumnListBase + 1},
    {'M', loadUniformPart, 12, 0.5, 0, perColumnListBase + 2},
    {'N', loadUniformPart, 13, 0, 0.5, perColumnListBase + 2}};

// Rows M to Q must stay last, the cut without inner spans falling after twelve rows. The parts of
// one list join without gap or overlap: on the left roof C runs from 0 to 1 - 0.389 = 0.611, D
// from there to 1 - 0.222 = 0.778, and E to the end. Adjoining parts of two lists may share a
// coefficient, as E and F share number 4.
const GreenhouseWindCase nonUniformWindCases[17] = {
    {'A', loadUniform, 1, 0, 0, leftWallRole},
    {'B', loadUniform, 14, 0, 0, rightWallRole},
    {'C', loadUniformPart, 2, 0, 0.389, leftRoofRole},
    {'D', loadUniformPart, 3, 0.611, 0.222, leftRoofRole},
    {'E', loadUniformPart, 4, 0.778, 0, leftRoofRole},
    {'F', loadUniformPart, 4, 0.722, 0, innerListBase},
    {'G', loadUniformPart, 5, 0, 0.278, innerListBase},
    {'H', loadUniformPart, 6, 0, 0.556, innerListBase + 1},
    {'I', loadUniformPart, 7, 0.444, 0.111, innerListBase + 1},
    {'J', loadUniformPart, 8, 0.889, 0, innerListBase + 1},
    {'K', loadUniformPart, 8, 0.889, 0, innerListBase + 2},
    {'L', loadUniformPart, 9, 0, 0.111, innerListBase + 2},
    {'M', loadUniformPart, 10, 0, 0.556, perColumnListBase + 1},
    {'N', loadUniformPart, 11, 0.444, 0.111, perColumnListBase + 1},
    {'O', loadUniformPart, 12, 0.889, 0, perColumnListBase + 1},
    {'P', loadUniformPart, 12, 0.889, 0, perColumnListBase + 2},
    {'Q', loadUniformPart, 13, 0, 0.111, perColumnListBase + 2}};

namespace {

constexpr double degree = 0.017453292519943295;
// An absolute difference in the frame length unit, not a relative one.
constexpr double sameWidth = 1e-6;
constexpr double sideWindFrom = 0.01;   // degrees: below it the wind blows on the front only

// Force per area from per square metre into the frame length unit.
double perAreaOfLengthUnit() {
    // The factor goes with the area, so it is the square of the length ratio: with unit 1 there
    // are 100 to the metre, and 250 per square metre becomes 0.025. Any unit other than 1 or 2
    // counts as metres.
    const int16_t unit = houseSetup.lengthUnit;
    return unit == 1 ? 1e-4 : unit == 2 ? 1e-6 : 1.0;
}

const char* const deadWeightName = "자중";
const char* const groundWeightName = "지반중";

// Appends a set on curves with only its first value filled. Callers that load part of a curve add
// locationMode and the ratios in values[2] and values[3] themselves, and a set on other objects
// must change objectKind.
LoadSet* newGeneratedSet(const char* name, int16_t kind, int16_t direction, int16_t loadClass, double first) {
    LoadSet* set = appendLoadSet();
    std::snprintf(set->name, sizeof set->name, "%s", name);
    set->objectKind = loadObjectCurves;
    set->loadKind = kind;
    set->direction = direction;
    set->loadClass = loadClass;
    set->values[0] = first;
    return set;
}

// The user's sets are taken out of the table before it is emptied, so that emptying it
// frees only the generated ones.
std::vector<LoadSet*> takeOutUserSets() {
    // A copy, since computeGreenhouseLoadSets still needs the pointers after the table is cleared.
    // The list userLoadSets itself is left as it is.
    std::vector<LoadSet*> kept(userLoadSets, userLoadSets + std::max<int16_t>(userLoadSetCount, 0));
    AttributeSetTables& t = attributeSetTables;
    // Walks the capacity rather than the count, up to the first null slot. A slot taken from gets
    // a fresh blank set, so the table keeps a set of its own to free there.
    for (int32_t i = 0; t.loadSetTable && i < t.loadSetCapacity && t.loadSetTable[i]; ++i)
        if (std::find(kept.begin(), kept.end(), t.loadSetTable[i]) != kept.end())
            t.loadSetTable[i] = allocateArray<LoadSet>(1);
    return kept;
}

// Makes six sets per frame group, for the front wind or, with side set, for the side wind along Z.
// The frame lists run parallel: entry k of each list belongs to frame k, which is why
// frameGroup[k] selects members from any of them.
void addSingleSpanWind(const GreenhouseFrameGroups& groups, const std::vector<int16_t>& frameGroup, bool side) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const GreenhouseLoadFactors& lf = greenhouseDefinition.loadFactors;
    // The roof slope picks one of two coefficient rows; a slope equal to the standard one takes
    // the steeper row.
    const double* factors = greenhouseRoofSlope() >= lf.standardRoofSlope ? lf.windFactorsSteeper : lf.windFactorsFlatter;
    const double q = side ? computeSideWindPressure() : computeFrontWindPressure();
    for (int16_t g = 0; g < groups.groupCount; ++g) {
        // Pressure times tributary width gives force per length of member: 0.01 on a width of 200
        // makes a base of 2 before the coefficient.
        const double base = q * groups.widths[g];
        for (int16_t c = 0; c < 6; ++c) {
            const GreenhouseWindCase& w = singleSpanWindCases[c];
            char name[64];
            std::snprintf(name, sizeof name, side ? "풍하중 측면-%d-%c" : "풍하중-%d-%c", g + 1, w.letter);
            // Coefficients are numbered from 1 in the tables, hence the - 1. Only case A, the left
            // wall, keeps the sign of its coefficient; the other cases are negated.
            const double value = base * factors[w.coefficient - 1];
            LoadSet* set = newGeneratedSet(name, w.loadKind, side ? loadDirectionZ : c < 2 ? loadDirectionX : loadNormalToCurve,
                                           loadClassWind, c == 0 ? value : -value);
            set->arrowTowardObject = side ? c == 1 : c == 0;
            if (w.loadKind == loadUniformPart) {
                set->locationMode = 1;
                set->values[2] = w.startRatio, set->values[3] = w.endRatio;
            }
            for (int16_t k = 0; k < f.frameCount; ++k)
                if (frameGroup[(size_t)k] == g) appendLoadSetObject(set, f.frameMembers[memberListOf(w.list)][k]);
        }
    }
}

// One uniform set per group holds both roofs, so the two sides carry the same load. The minus sign
// points it down the Y axis.
void addSingleSpanSnow(const GreenhouseFrameGroups& groups, const std::vector<int16_t>& frameGroup) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const double s = computeSnowLoad();
    for (int16_t g = 0; g < groups.groupCount; ++g) {
        char name[64];
        std::snprintf(name, sizeof name, "설하중-%d", g + 1);
        LoadSet* set = newGeneratedSet(name, loadUniform, loadDirectionY, loadClassSnow, -s * groups.widths[g]);
        for (int16_t k = 0; k < f.frameCount; ++k)
            if (frameGroup[(size_t)k] == g) {
                appendLoadSetObject(set, f.frameMembers[leftRoofList][k]);
                appendLoadSetObject(set, f.frameMembers[f.rightRoofList][k]);
            }
    }
}

// The lists a case of the multi-span tables reaches for one frame: a role, an inner list
// F + k, or F + 2j + k for every inner column line j = 1 .. spans - 2.
std::vector<int16_t> caseLists(int16_t list) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<int16_t> lists;
    // The number ranges decide: below 10 a role, 10 to 19 one inner list, from 20 one list per
    // inner column line. With four spans, list 21 gives F + 3 and F + 5 for j = 1 and 2; with two
    // spans the loop does not run and the result is empty.
    if (list < innerListBase) {
        lists.push_back(memberListOf(list));
    } else if (list < perColumnListBase) {
        lists.push_back((int16_t)(f.firstInnerList + list - innerListBase));
    } else {
        for (int16_t j = 1; j <= f.spanCount - 2; ++j)
            lists.push_back((int16_t)(f.firstInnerList + 2 * j + list - perColumnListBase));
    }
    return lists;
}

// The members of the lists for every frame of group g, frame by frame; a list the build
// has not filled gives none.
void appendGroupMembers(LoadSet* set, const std::vector<int16_t>& lists, const std::vector<int16_t>& frameGroup,
                        int16_t g) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t k = 0; k < f.frameCount; ++k) {
        if (frameGroup[(size_t)k] != g) continue;
        for (int16_t list : lists)
            if (list >= 0 && list < f.memberListCount && k < f.frameMemberCounts[list])
                appendLoadSetObject(set, f.frameMembers[list][k]);
    }
}

// Multi-span houses get front wind only, and both tables index the same coefficient array.
// Direction and sign follow the row order: the first two rows are the walls along X, the rest act
// normal to the roof curves.
void addMultiSpanWind(const GreenhouseFrameGroups& groups, const std::vector<int16_t>& frameGroup) {
    const bool nonUniform = greenhouseDefinition.windLoadNonUniform != 0;
    const GreenhouseWindCase* cases = nonUniform ? nonUniformWindCases : uniformWindCases;
    const bool inner = greenhouseFrames.spanCount > 2;
    // The smaller counts drop exactly the rows on per-column lists, which would have no members
    // without a third span.
    const int16_t caseCount = nonUniform ? (inner ? 17 : 12) : (inner ? 14 : 10);
    const double* factors = greenhouseDefinition.loadFactors.windForceCoefficientsHigh;
    const double q = computeFrontWindPressure();
    for (int16_t g = 0; g < groups.groupCount; ++g) {
        const double base = q * groups.widths[g];
        for (int16_t c = 0; c < caseCount; ++c) {
            const GreenhouseWindCase& w = cases[c];
            char name[64];
            std::snprintf(name, sizeof name, "풍하중-%d-%c", g + 1, w.letter);
            const double value = base * factors[w.coefficient - 1];
            LoadSet* set = newGeneratedSet(name, w.loadKind, c < 2 ? loadDirectionX : loadNormalToCurve, loadClassWind,
                                           c == 0 ? value : -value);
            set->arrowTowardObject = c == 0;
            if (w.loadKind == loadUniformPart) {
                set->locationMode = 1;
                set->values[2] = w.startRatio, set->values[3] = w.endRatio;
            }
            appendGroupMembers(set, caseLists(w.list), frameGroup, g);
        }
    }
}

// Snow on the outer roofs is drawn as two linear halves that meet at mid-curve, A and B on the
// left and C and D on the right. Inner roofs get one further set, E, linear over the whole curve.
void addMultiSpanSnow(const GreenhouseFrameGroups& groups, const std::vector<int16_t>& frameGroup) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const double* shape = greenhouseDefinition.loadFactors.snowShapeFactors;
    const double s = computeSnowLoad();
    for (int16_t g = 0; g < groups.groupCount; ++g) {
        const double t = groups.widths[g];
        // S0 is the base load and the others add a drift share to it. With shape[0] = 0.8,
        // shape[1] = 0.4, t = 200 and s = 0.01, S0 is -1.6 and S1 is -2.4, so the left roof goes
        // from -1.6 to -2.4 at the middle and back.
        const double S0 = -shape[0] * t * s, S1 = -(shape[0] + shape[1]) * t * s;
        const double S2 = -(shape[0] + shape[2]) * t * s, S3 = -(shape[0] + shape[3]) * t * s;
        const struct {
            char letter;
            double first, second, start, end;
            int16_t list;
        } cases[4] = {{'A', S0, S1, 0, 0.5, leftRoofList},
                      {'B', S1, S0, 0.5, 0, leftRoofList},
                      {'C', S0, S3, 0, 0.5, f.rightRoofList},
                      {'D', S3, S0, 0.5, 0, f.rightRoofList}};
        char name[64];
        for (const auto& c : cases) {
            std::snprintf(name, sizeof name, "설하중-%d-%c", g + 1, c.letter);
            LoadSet* set = newGeneratedSet(name, loadLinearPart, loadDirectionY, loadClassSnow, c.first);
            set->values[1] = c.second;
            set->locationMode = 1;
            set->values[2] = c.start, set->values[3] = c.end;
            set->arrowTowardObject = 1;
            appendGroupMembers(set, {c.list}, frameGroup, g);
        }
        // Set E is made from three spans up.
        if (f.spanCount <= 2) continue;
        std::snprintf(name, sizeof name, "설하중-%d-E", g + 1);
        LoadSet* set = newGeneratedSet(name, loadLinear, loadDirectionY, loadClassSnow, S2);
        set->values[1] = S0;
        set->arrowTowardObject = 1;
        std::vector<int16_t> lists;
        // Here j starts at 0, unlike in caseLists, so the lists F and F + 1 are included: three
        // spans give F to F + 3.
        for (int16_t j = 0; j <= f.spanCount - 2; ++j) {
            lists.push_back((int16_t)(f.firstInnerList + 2 * j));
            lists.push_back((int16_t)(f.firstInnerList + 2 * j + 1));
        }
        appendGroupMembers(set, lists, frameGroup, g);
    }
}

}  // namespace

double greenhouseRoofSlope() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    // Written as a negated comparison so that a NaN width is caught along with zero and negative
    // ones, before the division.
    if (!(d.crestWidth > 0)) return 0;
    // The slope of the straight line from eave to crest, whatever the curve of the roof: a rise of
    // 200 over half of a width of 400 gives 45 degrees.
    return std::atan((d.crestHeight - d.sideHeight) / (d.crestWidth * 0.5)) / degree;
}

double computeFrontWindPressure() {
    const double q = greenhouseDefinition.loadFactors.windPressureConversionFactor * windSpeed * windSpeed;
    // Converted to the length unit as the snow load is, so that both act on the same scale.
    const double front = windDirection > sideWindFrom ? q * std::cos(windDirection * degree) : q;
    return front * perAreaOfLengthUnit();
}

// The counterpart of the front pressure: at 30 degrees the side gets 0.5 of the full pressure and
// the front about 0.866. At or below the threshold it is 0 while the front keeps the whole.
double computeSideWindPressure() {
    if (!(windDirection > sideWindFrom)) return 0;
    const double q = greenhouseDefinition.loadFactors.windPressureConversionFactor * windSpeed * windSpeed;
    return q * std::sin(windDirection * degree) * perAreaOfLengthUnit();
}

double snowReductionFactor(double t) {
    const double* r = greenhouseDefinition.loadFactors.snowReductionFactors;
    // The factors stand at slopes 10, 20, 30, 40 and 60, with straight lines between them: 25
    // degrees gives the mean of r[1] and r[2]. Above 60 degrees r[5] applies flat, without a
    // transition from r[4].
    if (t <= 10) return r[0];
    if (t <= 20) return r[0] + (r[1] - r[0]) * (t - 10) / 10;
    if (t <= 30) return r[1] + (r[2] - r[1]) * (t - 20) / 10;
    if (t <= 40) return r[2] + (r[3] - r[2]) * (t - 30) / 10;
    if (t <= 60) return r[3] + (r[4] - r[3]) * (t - 40) / 20;
    return r[5];
}

double computeSnowLoad() {
    return greenhouseDefinition.loadFactors.snowUnitWeight * snowDepth * snowReductionFactor(greenhouseRoofSlope()) *
           perAreaOfLengthUnit();
}

// Works out each frame's tributary width and collects equal widths into groups, writing the group
// index of frame k to frameGroups[k]. On false the output may be partly filled and is not to be
// used.
bool groupGreenhouseFrames(GreenhouseFrameGroups* groups, int16_t* frameGroups, int16_t frameCapacity) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    *groups = {};
    const int16_t n = f.memberListCount > leftWallList ? f.frameMemberCounts[leftWallList] : 0;
    // No frames is a success with zero groups; more frames than the caller's array holds is a
    // failure, found before anything is written to it.
    if (n < 1 || n > frameCapacity) return n < 1;
    // Frames of subsidiary rafters weigh by their stiffness against the rafters'.
    std::vector<double> weight((size_t)n, 1.0);
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    const PropertySet* subsidiary = memberKindSets[1];
    if (!simpleArchHouse && rafter && subsidiary && rafter->parameters.inertiaY[0] > 0) {
        const double r = subsidiary->parameters.inertiaY[0] / rafter->parameters.inertiaY[0];
        double sum = 0;
        for (int16_t k = 0; k < n; ++k) {
            const Curve* wall = f.frameMembers[leftWallList][k];
            const bool isRafter = wall->lineElementCount > 0 && wall->lineElements[0]->propertySet == rafter;
            weight[(size_t)k] = isRafter ? 1.0 : r;
            // End frames count half because they have a neighbour on one side only. Scaling the
            // weights to a sum of n - 1 keeps the total width of evenly spaced frames. Five frames
            // 100 apart with every second one subsidiary and r = 0.5 sum to 3, so the scale is
            // 4/3: the middle rafter gets 133.3 and the other four 66.7 each, 400 in all.
            sum += weight[(size_t)k] * (k == 0 || k == n - 1 ? 0.5 : 1.0);
        }
        if (sum > 0)
            for (double& w : weight) w *= (n - 1) / sum;
    }
    for (int16_t k = 0; k < n; ++k) {
        auto z = [&](int16_t i) { return f.frameMembers[leftWallList][i]->endPoints[0]->coordinates[2]; };
        // Half the distance to each neighbour, so the frames must be listed in rising z. A lone
        // frame has no neighbour and gets width 0.
        double t = 0;
        if (k > 0) t += z(k) - z((int16_t)(k - 1));
        if (k < n - 1) t += z((int16_t)(k + 1)) - z(k);
        t *= 0.5 * weight[(size_t)k];
        int16_t g = 0;
        while (g < groups->groupCount && std::fabs(groups->widths[g] - t) >= sameWidth) ++g;
        if (g == groups->groupCount) {
            // Only a new width beyond the 64th fails; further frames that fit an existing group
            // are still accepted.
            if (g == greenhouseFrameGroupCapacity) return false;
            groups->widths[g] = t;
            groups->groupCount++;
        }
        groups->frameCounts[g]++;
        frameGroups[k] = g;
    }
    return true;
}

// Rebuilds the whole table in a fixed order: dead weight, wind, snow, ground, then the user's
// sets. Dead weight and ground weight do not depend on the frames, so they are made even when
// grouping fails.
void computeGreenhouseLoadSets() {
    const std::vector<LoadSet*> user = takeOutUserSets();
    clearLoadSets();
    const GreenhouseFrameLists& f = greenhouseFrames;
    GreenhouseFrameGroups groups;
    std::vector<int16_t> frameGroup((size_t)std::max<int16_t>(f.frameCount, 1), 0);
    // The tests run left to right, so the grouping is tried only for frames that stand in the
    // model. The left wall list must also have one member per frame, or frameGroup would not cover
    // every index up to frameCount.
    const bool framed = greenhouseFramesInModel() &&
                        groupGreenhouseFrames(&groups, frameGroup.data(), (int16_t)frameGroup.size()) &&
                        f.frameCount == f.frameMemberCounts[leftWallList];
    if (deadWeightOn) {
        // A body force of -1 in Y stands for the members' own weight acting once, downwards.
        LoadSet* set = newGeneratedSet(deadWeightName, loadBodyForce, loadDirectionY, loadClassDeadWeight, -1.0);
        for (int32_t i = 0; i < modelTables.curveCount; ++i) appendLoadSetObject(set, modelTables.curveTable[i]);
    }
    const bool singleSpan = f.spanCount <= 1 && framed && f.memberListCount >= 4;
    const bool multiSpan = f.spanCount > 1 && framed && f.memberListCount >= 4;
    if (windLoadOn && singleSpan) {
        addSingleSpanWind(groups, frameGroup, false);
        if (windDirection >= sideWindFrom) addSingleSpanWind(groups, frameGroup, true);
    }
    if (windLoadOn && multiSpan) addMultiSpanWind(groups, frameGroup);
    if (snowLoadOn && singleSpan) addSingleSpanSnow(groups, frameGroup);
    if (snowLoadOn && multiSpan) addMultiSpanSnow(groups, frameGroup);
    if (groundSupportKind == groundSolidModel) {
        LoadSet* set = newGeneratedSet(groundWeightName, loadBodyForce, loadDirectionY, loadClassGround, -1.0);
        set->objectKind = loadObjectVolumes;
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) appendLoadSetObject(set, modelTables.volumeMeshTable[i]);
    }
    AttributeSetTables& t = attributeSetTables;
    // Taken before the user's sets are appended, so it counts the generated ones alone and marks
    // where the user's sets begin.
    fixedLoadSetCount = (int16_t)t.loadSetCount;
    // The model's curves and nodes may have been made anew, so the objects are looked up by number
    // before the sets return to the table.
    resolveGreenhouseLoadSetObjects();
    for (LoadSet* set : user) {
        ensureLoadSetCapacity();
        // The slot behind the last set already holds a blank set, which would leak if it were
        // simply overwritten.
        freeBlock(t.loadSetTable[t.loadSetCount]);
        set->loadClass = loadClassExternal;
        t.loadSetTable[t.loadSetCount++] = set;
    }
    // The former current set may have been freed with the table, so the pointer is always set
    // again, to null when the table is empty.
    t.currentLoadSet = t.loadSetCount > 0 ? t.loadSetTable[0] : nullptr;
}

void resetGreenhouseLoadSettings() {
    // The user list is forgotten before the table is emptied, since its pointers lead into that
    // table.
    clearUserLoadSets();
    clearLoadSets();
    resetGreenhouseLoadSwitches();
    windSpeed = 1, snowDepth = 1;
    siteLatitude = 37, siteLongitude = 127;
    resetGreenhouseLoadFactors(greenhouseDefinition.loadFactors);
    regionIndex = subzoneIndex = 0;
    // Comes last, so that the defaults above do not overwrite the loads of the subzone.
    applySubzone(0, 0);
}

void deleteGreenhouseLoadSets() {
    // Without user sets there is neither a notice nor a new calculation.
    if (userLoadSetCount == 0) return;
    showNotice(greenhouseKoreanTexts ? "외부 하중 세트가 삭제되었습니다." : "External load sets are deleted.");
    // The sets stand in the load-set table, which owns them: forgotten here, they go with
    // the table when the generated sets are made again.
    clearUserLoadSets();
    // Frames no longer in the model (a house being replaced) get no sets made for them.
    if (greenhouseFramesInModel()) computeGreenhouseLoadSets();
}

namespace {

// Sets on other kinds of object, or without a number array, are passed over by both index and
// resolve and keep their objects as they are.
bool carriedByNumber(const LoadSet* set) {
    return set && set->objectNumbers && (set->objectKind == loadObjectCurves || set->objectKind == loadObjectNodes);
}

}  // namespace

void indexGreenhouseLoadSetObjects() {
    // Maps from address to table position, built once, spare a search of the whole table for every
    // object.
    std::unordered_map<const void*, int32_t> curves, nodes;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) curves[modelTables.curveTable[i]] = i;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) nodes[modelTables.nodeTable[i]] = i;
    for (int16_t s = 0; s < userLoadSetCount; ++s) {
        LoadSet* set = userLoadSets[s];
        if (!carriedByNumber(set)) continue;
        const auto& table = set->objectKind == loadObjectCurves ? curves : nodes;
        for (int32_t i = 0; i < set->objectCount; ++i) {
            const auto at = table.find(set->objects[i]);
            // The numbers are 16-bit: an object past them is given up, as one not found.
            set->objectNumbers[i] = at != table.end() && at->second <= INT16_MAX ? (int16_t)at->second : (int16_t)-1;
        }
    }
}

// Uses the stored numbers alone and never follows the old object pointers, which may lead to
// curves or nodes that are gone.
void resolveGreenhouseLoadSetObjects() {
    for (int16_t s = 0; s < userLoadSetCount; ++s) {
        LoadSet* set = userLoadSets[s];
        if (!carriedByNumber(set)) continue;
        const bool onCurves = set->objectKind == loadObjectCurves;
        const int32_t size = onCurves ? modelTables.curveCount : modelTables.nodeCount;
        int32_t kept = 0;
        for (int32_t i = 0; i < set->objectCount; ++i) {
            const int16_t n = set->objectNumbers[i];
            if (n < 0 || n >= size) continue;
            // Packs the survivors to the front in place; kept never passes i, so no unread entry
            // is overwritten. The parallel arrays move along, or states and flags would end up
            // with the wrong object. Numbers 4, -1 and 9 against a table of six leave one object,
            // number 4.
            set->objects[kept] = onCurves ? (void*)modelTables.curveTable[n] : (void*)modelTables.nodeTable[n];
            set->objectNumbers[kept] = n;
            if (set->objectStageStates) set->objectStageStates[kept] = set->objectStageStates[i];
            if (set->objectAppliedFlags) set->objectAppliedFlags[kept] = set->objectAppliedFlags[i];
            ++kept;
        }
        set->objectCount = kept;
    }
}

void holdUserLoadSetsThroughRebuild() {
    // Numbering comes first, while the old curves and nodes are still in their tables. The
    // returned copy is not needed: userLoadSets keeps the pointers, and computeGreenhouseLoadSets
    // appends the sets from there.
    indexGreenhouseLoadSetObjects();
    takeOutUserSets();
}
