// The greenhouse definition and its defaults.
#include "greenhouse/greenhouse_definition.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Keeps the program's single house definition with its ground support, unit costs and pipe lists,
// and supplies the arithmetic that reads them. A static object at the end runs the full reset once
// at program start, and the same reset can be called again for a new house. Moves made by hand are
// stored apart from the regular layout, as marked gaps and purlin entries. rafterStation and
// placeEditedPurlin lay them over the regular positions when asked, so the uniform interval and
// the even places stay as they are.
GreenhouseDefinition greenhouseDefinition;
int16_t groundSupportKind = groundFixed;
uint8_t greenhouseBusy = 0;
double greenhouseUnitCosts[4] = {2000, 3000, 50, 360};
int16_t mainFrameSectionChoiceCount = 0, purlinSectionChoiceCount = 0;
SectionSpec mainFrameSectionChoices[sectionChoiceCapacity], purlinSectionChoices[sectionChoiceCapacity];

namespace {

SectionSpec pipe(double diameter, double thickness) {
    return {pipeSectionShape, {diameter, diameter, thickness, 0}};
}

const double builtInPipes[][2] = {{19.1, 1.2}, {22.2, 1.2}, {22.2, 1.5}, {25.4, 1.2}, {25.4, 1.5},
                                  {31.8, 1.5}, {31.8, 1.7}, {42.2, 2.1}, {48.1, 2.1}};
// Both choice lists are filled with this many entries, so the table may not outgrow
// sectionChoiceCapacity (20).
constexpr int16_t builtInPipeCount = (int16_t)(sizeof builtInPipes / sizeof builtInPipes[0]);

}  // namespace

// Sets every group except windForceCoefficientsLow. Called alone it leaves those as they were; in
// the full reset they are zero, because the definition has just been cleared.
void resetGreenhouseLoadFactors(GreenhouseLoadFactors& f) {
    f.windPressureConversionFactor = 0.604, f.snowUnitWeight = 10, f.standardRoofSlope = 22;
    const double flatter[6] = {-0.4, -0.2, -0.5, -0.7, -0.6, 0.8}, steeper[6] = {0.4, -0.2, -0.4, -0.6, -0.5, -0.8};
    const double reduction[6] = {1.0, 0.9, 0.75, 0.5, 0.25, 0.0}, shape[4] = {0.8, 0.4, 1.6, 0.8};
    const double high[14] = {0.9, 0.6, -1.2, -1.4, -0.6, -0.4, -0.4, -1.1, -0.5, -0.32, -0.32, -0.72, -0.38, -0.5};
    std::copy(flatter, flatter + 6, f.windFactorsFlatter), std::copy(steeper, steeper + 6, f.windFactorsSteeper);
    std::copy(reduction, reduction + 6, f.snowReductionFactors), std::copy(shape, shape + 4, f.snowShapeFactors);
    std::copy(high, high + 14, f.windForceCoefficientsHigh);
}

SectionSpec& storedMemberSection(GreenhouseDefinition& d, int16_t k) {
    // Records 0 and 2 live in their own fields, so the entries of memberSections at those indexes
    // are never reached through here. Any other k must lie within the array, as it is not checked.
    return k == rafterSectionRecord ? d.rafterSection : k == purlinSectionRecord ? d.purlinSection : d.memberSections[k];
}

// Any code other than 1 or 2 counts as metres.
double metresPerLengthUnit(int16_t unit) { return unit == 1 ? 0.01 : unit == 2 ? 0.001 : 1.0; }

void scaleSectionSpec(const SectionSpec& source, SectionSpec& destination, double factor) {
    destination.shape = source.shape & 0xFFFF;
    for (int k = 0; k < 3; ++k) destination.dimensions[k] = source.dimensions[k] * factor;
}

SectionSpec sectionChoiceInMillimetres(int16_t k) {
    // An index outside the table falls back to the first pipe, 19.1 x 1.2.
    if (k < 0 || k >= builtInPipeCount) k = 0;
    return pipe(builtInPipes[k][0], builtInPipes[k][1]);
}

void convertSectionChoicesToUnit(int16_t sectionUnit) {
    // From millimetres to centimetres this is 0.001 / 0.01 = 0.1, so a 22.2 pipe is listed as
    // 2.22. Starting from the millimetre table each time keeps repeated unit changes from piling
    // up rounding.
    const double s = metresPerLengthUnit(defaultSectionLengthUnit) / metresPerLengthUnit(sectionUnit);
    mainFrameSectionChoiceCount = purlinSectionChoiceCount = builtInPipeCount;
    for (int16_t k = 0; k < builtInPipeCount; ++k) {
        const SectionSpec kept = sectionChoiceInMillimetres(k);
        // The whole copy comes first because scaleSectionSpec leaves the fourth dimension alone.
        mainFrameSectionChoices[k] = purlinSectionChoices[k] = kept;
        scaleSectionSpec(kept, mainFrameSectionChoices[k], s);
        scaleSectionSpec(kept, purlinSectionChoices[k], s);
    }
}

void setDefaultUnitCosts() {
    greenhouseUnitCosts[unitCostPipes] = 2000, greenhouseUnitCosts[unitCostVinyl] = 3000;
    greenhouseUnitCosts[unitCostNormalClamp] = 50, greenhouseUnitCosts[unitCostDisasterClamp] = 360;
}

void writeUnitCosts(double block[unitCostBlockCount]) {
    for (int16_t k = 0; k < unitCostBlockCount; ++k) block[k] = k < 4 ? greenhouseUnitCosts[k] : 0.0;
}

void readUnitCosts(const double block[unitCostBlockCount]) {
    for (int16_t k = 0; k < 4; ++k) greenhouseUnitCosts[k] = block[k];
}

void fillRafterIntervals(GreenhouseDefinition& d) {
    // A negative count gives empty lists instead of a huge size.
    const size_t n = (size_t)std::max<int16_t>(d.rafterCount, 0);
    d.rafterIntervals.assign(n, d.rafterInterval);
    d.editedRafterGaps.assign(n, 0);
}

void markEditedRafterGap(GreenhouseDefinition& d, int16_t gap) {
    if (gap < 0 || (size_t)gap >= d.rafterIntervals.size()) return;
    // Marks already set survive the resize and added entries start unmarked. Only the mark is set
    // here; the gap's length has to be put into rafterIntervals separately.
    d.editedRafterGaps.resize(d.rafterIntervals.size(), 0);
    d.editedRafterGaps[(size_t)gap] = 1;
}

bool hasEditedRafterGaps(const GreenhouseDefinition& d) {
    return std::find(d.editedRafterGaps.begin(), d.editedRafterGaps.end(), 1) != d.editedRafterGaps.end();
}

void markEditedPurlinPlace(GreenhouseDefinition& d, int16_t list, int16_t index, const double even[2],
                           const double placed[2]) {
    for (EditedPurlinPlace& e : d.editedPurlinPlaces)
        if (e.list == list && e.index == index) {
            e.placed[0] = placed[0], e.placed[1] = placed[1];
            return;
        }
    d.editedPurlinPlaces.push_back({list, index, {even[0], even[1]}, {placed[0], placed[1]}});
}

// The pointer goes into the vector, so adding or clearing edits can make it invalid.
const EditedPurlinPlace* editedPurlinPlace(const GreenhouseDefinition& d, int16_t list, int16_t index) {
    for (const EditedPurlinPlace& e : d.editedPurlinPlaces)
        if (e.list == list && e.index == index) return &e;
    return nullptr;
}

void placeEditedPurlin(const GreenhouseDefinition& d, int16_t list, int16_t index, double* x, double* y) {
    const EditedPurlinPlace* e = editedPurlinPlace(d, list, index);
    // The builder's own arithmetic gives the same even place; the slack keeps an edit
    // through a change of the house's units, whose products round.
    auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fabs(b)); };
    // Both coordinates must match. With y at 3.3 the slack is 3.3e-9, so a purlin now built at 3.5
    // keeps that place. The edit itself stays listed and applies again if the even place returns.
    if (!e || !same(e->even[0], *x) || !same(e->even[1], *y)) return;
    *x = e->placed[0], *y = e->placed[1];
}

double rafterStation(const GreenhouseDefinition& d, int16_t frame) {
    // The uniform product first, so that a house without edited gaps stands where it always did.
    double z = frame * d.rafterInterval;
    // The smallest of the three bounds the loop: a negative frame adds no corrections, and lists
    // of unequal length are not overrun.
    const size_t n = std::min({(size_t)std::max<int16_t>(frame, 0), d.editedRafterGaps.size(), d.rafterIntervals.size()});
    for (size_t i = 0; i < n; ++i)
        if (d.editedRafterGaps[i]) z += d.rafterIntervals[i] - d.rafterInterval;
    return z;
}

void resetGreenhouseDefinition() {
    GreenhouseDefinition& d = greenhouseDefinition;
    // Must come first: it drops all edits and zeroes every field not set below.
    d = {};
    groundSupportKind = groundFixed;
    d.groundModelDisplay = groundModelHidden;
    d.rafterCount = 11, d.sidePurlinsPerSide = 1, d.archPurlinsPerSide = 3;
    d.rafterInterval = d.inputRafterInterval = 1.0;
    d.baseWidth = d.inputBaseWidth = defaultSimpleArchBaseWidth;
    d.crestWidth = d.inputCrestWidth = 5.4;
    d.sideHeight = d.inputSideHeight = 1.5;
    d.crestHeight = d.inputCrestHeight = 3.3;
    d.roofArcRadius = d.inputRoofArcRadius = 3.0;
    d.rafterSection = d.purlinSection = pipe(22.2, 1.2);
    // 11 frames enclose 10 gaps, so the default length is 10.
    d.houseLength = d.rafterInterval * (d.rafterCount - 1);
    // Needs rafterCount and rafterInterval already set.
    fillRafterIntervals(d);
    d.isAutomaticShieldWidth = 1;
    d.subsidiaryRafterCount = 2;
    d.trussTopSpace = d.trussHeight = -1;
    d.trussPanelCount = 8;
    for (int16_t& n : d.spanTrussPanelCounts) n = d.trussPanelCount;
    d.isHorizontalButtress = 1;
    d.buttressCount = 3;
    d.groundElasticModulus = 50000, d.groundPoissonRatio = 0.1, d.groundSpringValue = 250000;
    d.groundCohesion = 20000, d.groundFrictionAngle = 35;
    d.groundModelDepthFactor = 2;
    d.pedestalCircular = 1, d.pedestalDiameter = 0.1;
    d.pedestalElasticModulus = 1.0e6, d.pedestalPoissonRatio = 0.25, d.pedestalUnitWeight = 30000;
    d.undergroundPurlinPosition = 4;
    d.clampCFactor = d.clampFypFactor = 1.0;
    d.undergroundRafterMiddleNodeCount = d.undergroundPurlinMiddleNodeCount = 7;
    for (int16_t k = 0; k < memberSectionCount; ++k) d.memberSections[k] = pipe(22.2, 1.2);
    d.vinylTransparencyIndex = 1;
    d.instantUpdate = 1;
    d.undergroundRafterDepth = 0.5;
    resetGreenhouseLoadFactors(d.loadFactors);
    greenhouseBusy = 0;
    setDefaultUnitCosts();
    // The catalogue's pipes are the rows the bar's section lists offer; in mm until a house
    // of another section unit converts them.
    convertSectionChoicesToUnit(defaultSectionLengthUnit);
}

namespace {
// Objects in one source file are initialised in order of definition, so standing last lets the
// reset work on globals that are already constructed. Static initialisers in other source files
// have no such guarantee and may run before these defaults exist.
struct DefinitionAtStart {
    DefinitionAtStart() { resetGreenhouseDefinition(); }
} definitionAtStart;
}  // namespace
