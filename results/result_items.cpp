// The result item catalogue: builders by analysis kind, the stored lists behind the
// result header and their reading back.
#include "results/result_items.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/constitutive/material_presence.h"
#include "exchange/sibling_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/file_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <cstring>

// Builds the numbered lists of results that can be shown as contours or vectors, and stores them
// in the model file and reads them back. A builder empties the shared catalogue through beginList,
// picks a branch by analysis kind and appends entries of name, data group, component and
// evaluation code. The writer runs the builders once per list, keeping the counts, start and size
// in the globals below; the reader needs those same values to find a list again. Entries are
// numbered from 1, so slot 0 stays unused, and the catalogue holds one list at a time.
ResultItemCatalogue resultItemCatalogue = {};
// The value 4 selects the shell part of a solid model in getCatalogueKind; any other value, such
// as this initial 100 or the 5 set by the writer, selects the solid or structural part.
int16_t postResultDomain = 100;
// In a coupled analysis the value 1 makes the builders and the reader use the field part instead
// of the structural part.
uint8_t coupledFieldSelected = 0;
// Runs on from list to list, because beginList leaves it alone; writeResultItemLists zeroes it
// before its first list and sizes the reserve from the sum.
int16_t resultGroupBoundaryCount = 0;
uint8_t displayMembraneStressAsForce = 0, displayBendingMomentAsStress = 0;
int64_t resultItemListStart = 0;
// Two triples: entries 0 to 2 count the contour lists, 3 to 5 the vector lists. Within a triple
// the order is main part, shell part, field part, which is also the order of the lists in the
// file.
int32_t storedResultItemCounts[6] = {};
// Bytes from the list start to the end of the reserve, or 0 when the last write failed.
int32_t storedResultItemBlockSize = 0;

namespace {

// Set by beginList and read by has(), so a builder has to call beginList before its first has();
// otherwise it would ask the source of the list built before.
int16_t builderSource = 0;

// Appends at the next number, the first entry landing in slot 1. Once resultItemRoom entries are
// in, further ones are dropped without notice. Just the name pointer is kept, so the text has to
// outlive the catalogue entry; the callers pass string literals or the names of the selected
// component list.
void add(const char* name, int16_t group, int16_t component, int16_t code = evaluateStoredComponent) {
    ResultItemCatalogue& c = resultItemCatalogue;
    if (c.resultItemCount >= resultItemRoom) return;
    c.resultItemCount++;
    c.items[c.resultItemCount] = {group, component, code, name};
}

// With source 0 the answer comes from the output switches of the coming run, otherwise from the
// directory of the results in memory.
bool has(int16_t group) { return isResultGroupAvailable(group, builderSource); }
// Has to come before the first add of a group: it passes the number of entries already listed, and
// a count of 0 is not counted.
void boundary() { countResultGroupBoundary(resultItemCatalogue.resultItemCount); }

// Up to four single-entry groups share one boundary, counted by the first of them that is
// available. With the yield factor and plastic strain present but no equivalent stress, the yield
// factor counts it and the plastic strain adds none.
void plasticGroups() {
    bool eq = has(resultEquivalentStress), yf = has(resultYieldFactor), ep = has(resultEffectivePlasticStrain);
    if (eq) boundary(), add("Equivalent Stress", 8, 0);
    if (yf) {
        if (!eq) boundary();
        add("Yield Factor", 9, 0);
    }
    if (ep) {
        if (!eq && !yf) boundary();
        add("Eff Plastic Strain", 10, 0);
    }
    if (has(resultPlasticStrainRate)) {
        if (!eq && !yf && !ep) boundary();
        add("Max. Plastic Strain Rate", 32, 0);
    }
}

// Counts no boundary, so the entry belongs to the displacement group listed just before it.
void incrementRate() {
    if (isMaterialNonlinearStatic() || isGeometricNonlinear()) add("Displacement Increment Rate", 33, 0, evaluateMagnitude);
}

// The entries depend on the kind of analysis and on the materials, not on has().
// camClayElementsPresent must be up to date, which is why detectCamClayElements runs before the
// lists are built.
void poreGroups() {
    if (isGeotechnicalConsolidation() || hasPorePressureCoupling()) {
        boundary();
        add("Pore Pressure", 22, 0);
        add("Excess Pore Press", 22, 1);
    }
    if (camClayElementsPresent) {
        boundary();
        add("Pre-consolid. Press", resultPreconsolidationPressure, 0);
        add("Void Ratio", resultVoidRatio, 0);
    }
}

// A node group of three or more components, the norm last.
void nodeGroup(int16_t group, const char* const* names, int16_t n, const char* norm) {
    if (!has(group)) return;
    boundary();
    // Nodal values keep component 0 and carry the degree of freedom in the evaluation code: for a
    // shell, "Displacement Z" gets code 2 and "Rotation X" code 3. The order of the names is
    // therefore the order of the stored values.
    for (int16_t k = 0; k < n; ++k) add(names[k], group, 0, k);
    add(norm, group, 0, evaluateMagnitude);
}

void displacements(int16_t kind) {
    static const char* const plane[] = {"Displacement X", "Displacement Y", "Displacement Z"};
    static const char* const plate[] = {"Displacement Z", "Rotation X", "Rotation Y"};
    static const char* const shell[] = {"Displacement X", "Displacement Y", "Displacement Z", "Rotation X", "Rotation Y"};
    // Tested here as well as in nodeGroup, so that the increment rate is left out together with
    // the displacements.
    if (!has(resultNodalValues)) return;
    if (kind == elementPlate) nodeGroup(1, plate, 3, "Displacement Norm");
    else if (kind == elementShell) nodeGroup(1, shell, 5, "Displacement Norm");
    else nodeGroup(1, plane, kind == elementSolid ? 3 : 2, "Displacement Norm");
    incrementRate();
}

void motions(int16_t kind) {
    static const char* const vel[] = {"Velocity X", "Velocity Y", "Velocity Z", "Angular Veloc. X", "Angular Veloc. Y"};
    static const char* const acc[] = {"Acceleration X", "Acceleration Y", "Acceleration Z", "Angular Acceler. X",
                                      "Angular Acceler. Y"};
    // Five components for a shell, three for a solid or plate and two for the plane and
    // axisymmetric kinds; the name tables are cut to that length.
    int16_t n = kind == elementShell ? 5 : kind == elementSolid || kind == elementPlate ? 3 : 2;
    nodeGroup(12, vel, n, "Velocity Norm");
    nodeGroup(13, acc, n, "Acceleration Norm");
    if (has(resultEnergyError)) {
        boundary();
        add("Energy Error Value", 11, 0);
        add("Energy Error Ratio", 11, 1);
    }
}

// Shared by the plane, axisymmetric and solid kinds. The component numbers are positions in the
// stored result record, so they have to follow the storage and not the order of the menu.
void continuumList(int16_t kind) {
    bool solid = kind == elementSolid, axi = kind == elementAxisymmetric;
    if (has(resultStresses)) {
        // No boundary is counted here, since the list is still empty at this point and the call
        // would have no effect.
        add("Normal Stress X", 2, 0);
        add("Normal Stress Y", 2, 1);
        if (solid) {
            add("Normal Stress Z", 2, 2), add("Shear Stress XY", 2, 3), add("Shear Stress YZ", 2, 4), add("Shear Stress ZX", 2, 5);
        } else {
            // Component 3 is listed ahead of the shear stress in component 2: the circumferential
            // value is stored last but shown next to the normal stresses.
            if (axi) add("Circumf. Stress", 2, 3);
            // The same slot 3 holds the out-of-plane stress in plane strain, offered for a
            // material nonlinear static analysis alone.
            if (kind == elementPlaneStrain && isMaterialNonlinearStatic()) add("Normal Stress Z", 2, 3);
            add("Shear Stress XY", 2, 2);
        }
    }
    // The total stresses count no boundary and so extend the effective stress entries above them.
    if (!axi && isTotalStressOutput() && has(resultTotalNormalStresses)) {
        add("Normal Stress X(Total)", 26, 0), add("Normal Stress Y(Total)", 26, 1), add("Normal Stress Z(Total)", 26, 2);
    }
    if (has(resultStrains)) {
        boundary();
        add("Normal Strain X", 3, 0), add("Normal Strain Y", 3, 1);
        if (solid) {
            add("Normal Strain Z", 3, 2), add("Shear Strain XY", 3, 3), add("Shear Strain YZ", 3, 4), add("Shear Strain ZX", 3, 5);
        } else {
            if (axi) add("Circumf. Strain", 3, 3);
            add("Shear Strain XY", 3, 2);
        }
    }
    if (has(resultPrincipalStresses)) {
        boundary();
        add("Princ Stress 1", 4, 0), add("Princ Stress 2", 4, 1);
        // The maximum shear follows the last principal value, so its component is 3 for a solid
        // and 2 for the two-dimensional kinds. The principal strains below are laid out alike.
        if (solid) add("Princ Stress 3", 4, 2), add("Max Shear Stress", 4, 3);
        else add("Max Shear Stress", 4, 2);
    }
    if (!axi && isTotalStressOutput() && has(resultTotalPrincipalStresses)) {
        add("Princ Stress 1(Total)", 27, 0), add("Princ Stress 2(Total)", 27, 1);
        if (solid) add("Princ Stress 3(Total)", 27, 2);
    }
    if (has(resultPrincipalStrains)) {
        boundary();
        add("Princ Strain 1", 5, 0), add("Princ Strain 2", 5, 1);
        if (solid) add("Princ Strain 3", 5, 2), add("Max Shear Strain", 5, 3);
        else add("Max Shear Strain", 5, 2);
    }
    plasticGroups();
    displacements(kind);
    motions(kind);
    poreGroups();
}

// Plates list moments and curvatures where the continuum kinds list stresses and strains, from the
// same groups 2 to 5, so the group number alone does not tell what quantity an entry shows.
void plateList() {
    if (has(resultStresses)) boundary(), add("Bending Moment X", 2, 0), add("Bending Moment Y", 2, 1), add("Bending Moment XY", 2, 2);
    if (has(resultSkinStresses)) boundary(), add("Skin Stress X", 17, 0), add("Skin Stress Y", 17, 1), add("Skin Stress XY", 17, 2);
    if (has(resultStrains)) boundary(), add("Curvature X", 3, 0), add("Curvature Y", 3, 1), add("Curvature XY", 3, 2);
    if (has(resultSkinStrains)) boundary(), add("Skin Strain X", 18, 0), add("Skin Strain Y", 18, 1), add("Skin Strain XY", 18, 2);
    if (has(resultPrincipalStresses)) boundary(), add("Princ Moment 1", 4, 0), add("Princ Moment 2", 4, 1);
    if (has(resultPrincipalStrains)) boundary(), add("Princ Curvature 1", 5, 0), add("Princ Curvature 2", 5, 1);
    if (has(resultShellTransverseShear))
        boundary(), add("Transverse Shear Force Sx", resultShellTransverseShear, 0),
            add("Transverse Shear Force Sy", resultShellTransverseShear, 1);
    plasticGroups();
    displacements(elementPlate);
    motions(elementPlate);
}

// Eight stress components make one group: 0 to 2 in-plane membrane, 3 and 4 transverse, 5 to 7
// bending. The display switches change the names alone; group and component stay as they are.
void shellList() {
    if (has(resultStresses)) {
        boundary();
        add("Membrane Stress X", 2, 0), add("Membrane Stress Y", 2, 1), add("Membrane Stress XY", 2, 2);
        // Just the two transverse names follow the membrane switch here. The in-plane names start
        // as "Membrane Stress" and are turned into force names by renamePlateResultItems.
        if (!displayMembraneStressAsForce) add("Membrane Stress YZ", 2, 3), add("Membrane Stress ZX", 2, 4);
        else add("Transverse Shear Force Sx", 2, 3), add("Transverse Shear Force Sy", 2, 4);
        if (!displayBendingMomentAsStress) add("Bending Moment X", 2, 5), add("Bending Moment Y", 2, 6), add("Bending Moment XY", 2, 7);
        else add("Bending Stress X", 2, 5), add("Bending Stress Y", 2, 6), add("Bending Stress XY", 2, 7);
    }
    if (has(resultSkinStresses)) boundary(), add("Skin Stress X", 17, 0), add("Skin Stress Y", 17, 1), add("Skin Stress XY", 17, 2);
    if (has(resultStrains)) {
        boundary();
        add("Membrane Strain X", 3, 0), add("Membrane Strain Y", 3, 1), add("Membrane Strain XY", 3, 2);
        add("Membrane Strain YZ", 3, 3), add("Membrane Strain ZX", 3, 4);
        add("Curvature X", 3, 5), add("Curvature Y", 3, 6), add("Curvature XY", 3, 7);
    }
    if (has(resultSkinStrains)) boundary(), add("Skin Strain X", 18, 0), add("Skin Strain Y", 18, 1), add("Skin Strain XY", 18, 2);
    if (has(resultPrincipalStresses)) {
        boundary();
        // Component 2 is passed over, so the moments sit at 3 and 4 and the maximum shear at 5.
        // The strain group below has the same gap.
        add("Princ Stress 1", 4, 0), add("Princ Stress 2", 4, 1), add("Princ Moment 1", 4, 3), add("Princ Moment 2", 4, 4);
        add("Max Shear Stress", 4, 5);
    }
    if (has(resultPrincipalStrains)) {
        boundary();
        add("Princ Strain 1", 5, 0), add("Princ Strain 2", 5, 1), add("Princ Curvature 1", 5, 3), add("Princ Curvature 2", 5, 4);
        add("Max Shear Strain", 5, 5);
    }
    plasticGroups();
    displacements(elementShell);
    motions(elementShell);
}

// Trusses, frames and the axisymmetric shell. A truss list counts no boundaries at all; for the
// others the reaction and the displacement share one, counted by whichever comes first.
void lineList(int16_t kind) {
    bool truss = kind == elementTruss2d || kind == elementTruss3d;
    if (has(resultStresses)) {
        add("Axial Force", 2, 0);
        if (kind == elementFrame3d) {
            // The moment about Z is component 4 and the one about Y component 5, so Z is listed
            // ahead of Y.
            add("Shear Y", 2, 1), add("Shear Z", 2, 2), add("Torsional Moment", 2, 3), add("Bending Moment Z", 2, 4),
                add("Bending Moment Y", 2, 5);
        } else if (!truss) {
            add("Shear Force", 2, 1), add("Bending Moment", 2, 2);
        }
    }
    bool reactions = has(resultReactions);
    if (reactions) {
        if (!truss) boundary();
        add("Reaction", 0, 0);
    }
    if (has(resultNodalValues)) {
        if (!truss && !reactions) boundary();
        // The last argument 0 is the degree of freedom code, as nodeGroup gives it to its first
        // component.
        add("Displacement", 1, 0, 0);
        incrementRate();
    }
}

// Heat and seepage share groups 51 to 55 and differ in names and order. Whether a Z component is
// listed depends on the model class, not on the element kind.
void fieldList(int16_t kind) {
    bool volume = analysisSettings.modelClass == modelVolume;
    // A range test: the heat kinds must keep consecutive codes between these two ends.
    bool heat = kind >= elementPlaneHeat && kind <= elementVolumeHeat;
    if (has(resultFieldValues)) {
        if (heat) boundary();
        add(heat ? "Temperature" : "Hydraulic Head", 51, 0, 0);
    }
    auto gradients = [&] {
        add("Gradient in X Dir", 52, 0), add("Gradient in Y Dir", 52, 1);
        if (volume) add("Gradient in Z Dir", 52, 2);
    };
    auto fluxes = [&] {
        const char* x = heat ? "Flux in X Dir" : "Velocity in X Dir";
        const char* y = heat ? "Flux in Y Dir" : "Velocity in Y Dir";
        const char* z = heat ? "Flux in Z Dir" : "Velocity in Z Dir";
        add(x, 54, 0), add(y, 54, 1);
        if (volume) add(z, 54, 2);
    };
    // Fetched together because the norm and the components of a quantity share one boundary, and
    // the second of the pair has to know whether the first was listed.
    bool g = has(resultGradients), gn = has(resultGradientNorm), f = has(resultFluxes), fn = has(resultFluxNorm);
    if (heat) {
        // Heat lists put each norm before its components.
        if (gn) boundary(), add("Gradient Norm", 53, 0);
        if (g) {
            if (!gn) boundary();
            gradients();
        }
        if (fn) boundary(), add("Heat Flux Norm", 55, 0);
        if (f) {
            if (!fn) boundary();
            fluxes();
        }
        return;
    }
    // Seepage lists put the components first, so here the norm counts the boundary only when the
    // components are missing.
    if (g) boundary(), gradients();
    if (gn) {
        if (!g) boundary();
        add("Gradient Norm", 53, 0);
    }
    if (f) boundary(), fluxes();
    if (fn) {
        if (!f) boundary();
        add("Velocity Norm", 55, 0);
    }
    if (has(resultSeepagePorePressures)) boundary(), add("Pore Pressure", 77, 0);
    if (has(resultSettlement)) boundary(), add("Settlement", 81, 0, 0);
}

// Velocities are the primary nodal unknowns of a fluid analysis, hence group 1 with the degree of
// freedom in the code. The contour and the vector builder both call this.
void fluidVelocities(int16_t kind) {
    if (!has(resultNodalValues)) return;
    boundary();
    add("Velocity in X Dir", 1, 0, 0), add("Velocity in Y Dir", 1, 0, 1);
    if (kind == elementVolumeFluid) add("Velocity in Z Dir", 1, 0, 2);
    add("Velocity Norm", 1, 0, evaluateMagnitude);
}

// Vector entries for the principal axes: group 6 belongs to the stresses or moments, group 7 to
// the strains or curvatures. Plates have the two moment or curvature axes alone and return early.
void directions(int16_t kind) {
    if (kind == elementPlate) {
        if (has(6)) boundary(), add("Princ Moment Axis 1", 6, 0), add("Princ Moment Axis 2", 6, 1);
        if (has(7)) boundary(), add("Princ Curvat Axis 1", 7, 0), add("Princ Curvat Axis 2", 7, 1);
        return;
    }
    bool solid = kind == elementSolid, shell = kind == elementShell;
    if (has(6)) {
        boundary();
        add("Pri Stress Dir 1", 6, 0), add("Pri Stress Dir 2", 6, 1);
        if (solid) add("Pri Stress Dir 3", 6, 2);
        // The unnumbered entry carries component -1, which is no position in the record but marks
        // the directions taken together, unlike the numbered entries before it.
        add("Pri Stress Dir", 6, -1);
        if (shell) add("Princ Moment Axis 1", 6, 3), add("Princ Moment Axis 2", 6, 4);
    }
    if (has(7)) {
        boundary();
        add("Pri Strain Dir 1", 7, 0), add("Pri Strain Dir 2", 7, 1);
        if (solid) add("Pri Strain Dir 3", 7, 2);
        add("Pri Strain Dir", 7, -1);
        // The curvature axes sit one component further on than the moment axes.
        if (shell) add("Princ Curvat Axis 1", 7, 4), add("Princ Curvat Axis 2", 7, 5);
    }
}

// Empties the list by its count alone; old entries stay in their slots until overwritten. The
// boundary count is left untouched, because the writer sums it over several lists.
void beginList(int16_t source) {
    builderSource = source;
    resultItemCatalogue.resultItemCount = 0;
}

// A write is good when the call returns zero and the count it hands back still equals the request,
// so a short write fails too. A size of 0 or less counts as done.
bool put(FILE* file, const void* bytes, int32_t n) {
    int32_t count = n;
    return n <= 0 || (!writeFileData(file, &count, bytes) && count == n);
}

// Writes one fixed-size record per entry: the name field, then three 32-bit codes. That makes 32
// bytes with a 20 byte name and 72 with a 60 byte name, and readStoredResultItemList computes its
// offsets from the same size.
bool writeCatalogue(FILE* file) {
    int32_t width = resultItemNameWidth();
    char name[61];
    bool sound = true;
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount && sound; ++i) {
        const ResultItem& item = resultItemCatalogue.items[i];
        // Clearing the whole buffer for each entry pads short names with zeros and keeps the tail
        // of the previous name out of the file.
        std::memset(name, 0, sizeof name);
        // Longer names are cut: in a 20 byte field "Transverse Shear Force Sx" becomes "Transverse
        // Shear For", with no terminator inside the field.
        std::strncpy(name, item.name, (size_t)width);
        int32_t codes[3] = {item.dataGroup, item.component, item.evaluationCode};
        sound = put(file, name, width) && put(file, codes, (int32_t)sizeof codes);
    }
    return sound;
}

// List n of the six: builds it with the working domain and writes it; its count out.
// The distributor variant has its own contour builder; the field part of a coupled run
// always takes the default one.
bool writeList(FILE* file, bool vectors, int32_t* stored, bool fieldPart = false) {
    // The vector case comes first, since buildVectorItemCatalogue makes its own choice for the
    // geotechnical variant.
    if (vectors) buildVectorItemCatalogue(0);
    else if (productVariant == variantDistributor && !fieldPart) buildDistributorResultItemCatalogue(0);
    else if (productVariant == variantGeotechnical && !fieldPart) buildGeotechnicalResultItemCatalogue(0);
    else if (productVariant == variantPreAndPostProcessing && !fieldPart) buildProcessingVariantResultItems(0);
    else if (productVariant == variantOutsideSolver && !fieldPart) buildOutsideSolverResultItems(0);
    else buildResultItemCatalogue(0);
    *stored = resultItemCatalogue.resultItemCount;
    // The count is handed out before this call, so it is set even when the write fails.
    return writeCatalogue(file);
}

}  // namespace

// Turns the analysis settings, the domain and the field selection into the one kind the builders
// switch on. In a coupled run the field selection outranks the shell domain.
int16_t getCatalogueKind() {
    const AnalysisSettings& a = analysisSettings;
    bool shellPart = a.activeAnalysisKind == elementSolid && postResultDomain == 4;
    if (!a.coupled) return shellPart ? elementShell : a.activeAnalysisKind;
    if (coupledFieldSelected == 1) return a.fieldKind;
    return shellPart ? elementShell : a.structuralKind;
}

// Two ways to answer: for stored results a nonzero directory entry means present, and a group
// outside the directory is absent. For source 0 the answer is what the run is asked to output,
// several groups sharing one switch; skin stresses, for example, follow the normal stress switch.
bool isResultGroupAvailable(int16_t group, int16_t source) {
    if (source != 0) return group >= 0 && group < resultDirectoryCapacity && resultArea.resultDirectory[group] != 0;
    switch (group) {
    case resultReactions: return isOutputItemOn(outputReaction);
    case resultNodalValues: case resultFieldValues: return isOutputItemOn(outputDisplacement);
    case resultVelocities: return isOutputItemOn(outputVelocity);
    case resultAccelerations: return isOutputItemOn(outputAcceleration);
    case resultStresses: case resultSkinStresses: case resultTotalNormalStresses: return isOutputItemOn(outputNormalStress);
    case resultStrains: case resultSkinStrains: return isOutputItemOn(outputNormalStrain);
    case resultPrincipalStresses: case resultTotalPrincipalStresses: return isOutputItemOn(outputPrincipalStress);
    case resultPrincipalStrains: return isOutputItemOn(outputPrincipalStrain);
    case resultPrincipalStressDirections: return isOutputItemOn(outputPrincipalStressDirection);
    case resultPrincipalStrainDirections: return isOutputItemOn(outputPrincipalStrainDirection);
    case resultEquivalentStress: return isOutputItemOn(outputEquivalentStress);
    case resultYieldFactor: return isOutputItemOn(outputYieldFactor);
    case resultEffectivePlasticStrain: case resultPlasticStrainRate: return isOutputItemOn(outputEffectivePlasticStrain);
    // No output switch stands behind the error values; they come with an adaptive analysis.
    case resultEnergyError: return analysisSettings.adaptiveAnalysis != 0;
    case resultGradients: return isOutputItemOn(outputFieldGradient);
    case resultGradientNorm: return isOutputItemOn(outputFieldGradientNorm);
    case resultFluxes: return isOutputItemOn(outputFieldFlux);
    case resultFluxNorm: return isOutputItemOn(outputFieldFluxNorm);
    case resultPorePressures: case resultSeepagePorePressures: return isOutputItemOn(outputDisplacement);
    // Available for a consolidation analysis by itself, or for seepage when settlement was
    // requested along with it.
    case resultSettlement: return isGeotechnicalConsolidation() || (isSeepageKind() && analysisSettings.consolidationSettlement);
    default: return false;
    }
}

bool isTotalStressOutput() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return hasPorePressureCoupling() && (kind == elementPlaneStrain || kind == elementSolid);
}

// The first group of a list has nothing to be separated from, so n = 0 is ignored. A list of
// stresses, strains and displacements therefore counts two boundaries.
void countResultGroupBoundary(int16_t n) {
    if (n != 0) resultGroupBoundaryCount++;
}

// The default contour list. A kind that no case names leaves the list empty, which is a valid
// result and not an error.
void buildResultItemCatalogue(int16_t source) {
    // Lists built from the results present answer for the model now in memory, not for
    // the model of the last run.
    if (source != 0) detectCamClayElements();
    beginList(source);
    int16_t kind = getCatalogueKind();
    switch (kind) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementSolid: continuumList(kind); break;
    case elementPlate: plateList(); break;
    case elementShell: shellList(); break;
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d: case elementAxisymmetricShell:
        lineList(kind);
        break;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementVolumeHeat: case elementPlaneSeepage:
    case elementAxisymmetricSeepage: case elementVolumeSeepage:
        fieldList(kind);
        break;
    case elementPlaneFluid: case elementVolumeFluid:
        fluidVelocities(kind);
        // The pressure is kept in the principal stress group, so it is requested and found through
        // that group but read as a node value.
        if (has(resultPrincipalStresses)) boundary(), add("Fluid Pressure", 4, 0, evaluateNodeValue);
        break;
    default: break;
    }
}

void buildVectorItemCatalogue(int16_t source) {
    // The geotechnical list is taken from the selected components and takes no source. The field
    // part of a coupled run still uses the general list below.
    if (productVariant == variantGeotechnical && !coupledFieldSelected) {
        buildGeotechnicalVectorItemCatalogue();
        return;
    }
    beginList(source);
    int16_t kind = getCatalogueKind();
    // Used for heat and seepage alike, so the seepage vectors are also named "Flux" here, while
    // the contour lists call them velocities. The closing entry with component -1 stands for the
    // whole vector.
    auto flux = [&](bool z) {
        if (!has(resultFluxes)) return;
        boundary();
        add("Flux in X Dir", 54, 0), add("Flux in Y Dir", 54, 1);
        if (z) add("Flux in Z Dir", 54, 2);
        add("Flow Direction", 54, -1);
    };
    switch (kind) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlate: case elementShell:
    case elementSolid:
        displacements(kind);
        directions(kind);
        break;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementPlaneSeepage: case elementAxisymmetricSeepage:
    case elementLineHeat:
        flux(false);
        break;
    case elementVolumeHeat: case elementVolumeSeepage: flux(true); break;
    case elementPlaneFluid: case elementVolumeFluid: fluidVelocities(kind); break;
    default: break;
    }
}

void buildDistributorResultItemCatalogue(int16_t source) {
    beginList(source);
    int16_t kind = getCatalogueKind();
    // Returns with an empty list for anything but seepage; the test needs the seepage kinds to
    // have consecutive codes.
    if (kind < elementPlaneSeepage || kind > elementVolumeSeepage) return;
    // Three nodal quantities share group 51 and are told apart by component. As the first entries
    // of the list they need no boundary.
    if (has(resultFieldValues)) add("Hydraulic Head", 51, 0), add("Nodal Flux", 51, 1), add("Vol. Water Content", 51, 2);
    if (has(resultSeepagePorePressures)) boundary(), add("Pore Pressure", 77, 0);
    bool velocities = has(resultFluxes);
    if (velocities) {
        boundary();
        add("Velocity in X Dir", 54, 0), add("Velocity in Y Dir", 54, 1);
        if (analysisSettings.analysisDimension == 3) add("Velocity in Z Dir", 54, 2);
    }
    if (has(resultFluxNorm)) {
        if (!velocities) boundary();
        add("Velocity Norm", 55, 0);
    }
}

// One item group per selected component, at its position in the list; no boundaries.
void buildGeotechnicalResultItemCatalogue(int16_t) {
    // The source argument is ignored: the list follows the selection made for the run.
    beginList(0);
    const SelectedComponentList& list = GeotechnicalOutputItems;
    int16_t count = list.count < selectedComponentRoom ? list.count : selectedComponentRoom;
    // The number of translational degrees of freedom decides about the Z displacement, not the
    // analysis dimension.
    bool three = analysisSetup.dofLayout.translationEnd - analysisSetup.dofLayout.firstTranslation == 3;
    // The group number is the position in the selection, even when earlier positions add no entry.
    // If position 0 is neither displacement nor value and position 1 is a value, that value still
    // gets group 1; closing the gap would point it at other data.
    for (int16_t i = 0; i < count; ++i) {
        int16_t kind = getGeotechnicalItemKind(list.codes[i]);
        if (kind == siblingDisplacements) {
            add("Displacement X", i, 0, 0), add("Displacement Y", i, 0, 1);
            if (three) add("Displacement Z", i, 0, 2);
            add("Displacement Norm", i, 0, evaluateMagnitude);
        } else if (kind >= firstSiblingValueKind && kind <= lastSiblingValueKind) {
            add(list.names[i], i, 0, evaluateStoredComponent);
        }
    }
}

void buildGeotechnicalVectorItemCatalogue() {
    beginList(0);
    const SelectedComponentList& list = GeotechnicalOutputItems;
    const int16_t count = list.count < selectedComponentRoom ? list.count : selectedComponentRoom;
    const int16_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    // Tells whether the component selected at position i is one of the principal values, whose
    // directions can be drawn.
    auto principal = [&](int16_t i) {
        const int16_t kind = getGeotechnicalItemKind(list.codes[i]);
        return kind >= firstSiblingPrincipalKind && kind <= lastSiblingPrincipalKind;
    };
    // A run of principal components makes one group of at most dimension passes, its
    // directions stored behind the components' slots at count + its first position.
    for (int16_t i = 0; i < count;) {
        if (!principal(i)) {
            ++i;
            continue;
        }
        const int16_t first = i, group = (int16_t)(count + first);
        int16_t passes = 0;
        while (i < count && principal(i) && passes < dimension) ++i, ++passes;
        // Asked of the list, not of the directory: the list is written with the run.
        if (group >= resultGeotechnicalReactions) continue;
        for (int16_t p = 0; p < passes; ++p) add(list.names[first + p], group, p, evaluateImportedDirections);
        // A combined entry makes sense from two directions on; a single one is already listed by
        // its own name.
        if (passes > 1) add("Principal Directions", group, -1, evaluateImportedDirections);
    }
}

namespace {

// The position the loaded step's slot block keeps at index; -2 when the block predates it
// (or the step has none), so the run's list is asked as before. The loaded values are
// replaced; the notion of the loaded item is kept for the contour.
int32_t stepImportSlot(int32_t index) {
    // Loading the slot block overwrites these four globals, so they are saved first and put back
    // on the way out, whether the block was found or not.
    const int32_t item = currentResultItem, component = currentResultComponent, selector = currentResultSelector,
                  location = currentResultLocation;
    int32_t slots[stepSlotCount];
    // The loader returns how many slots it filled. An index at or beyond that count gives -2 and
    // the array is not read there, which matters because it starts uninitialised.
    const int32_t slot = loadStepImportSlots(slots) > index ? slots[index] : -2;
    currentResultItem = item, currentResultComponent = component, currentResultSelector = selector;
    currentResultLocation = location;
    return slot;
}

}  // namespace

// Gives the group that holds the imported member records, or -1 when there is none or the variant
// is not the geotechnical one.
int16_t findImportedMemberRecordGroup() {
    if (productVariant != variantGeotechnical) return -1;
    // The step names its records: the run's list is that of the last run, not of an opened file.
    const int32_t kept = stepImportSlot(stepSlotMemberRecords);
    // A stored -1 is an answer too, namely that the step has no member records, and is returned as
    // it is. Just -2 falls through to the selection list, where the first match counts.
    if (kept != -2) return (int16_t)kept;
    const SelectedComponentList& list = GeotechnicalOutputItems;
    for (int16_t i = 0; i < list.count && i < selectedComponentRoom; ++i)
        if (getGeotechnicalItemKind(list.codes[i]) == siblingMemberValues) return i;
    return -1;
}

// Gives the group to read nodal displacements from: the fixed one in general, the position of the
// displacement item in the selection for the geotechnical variant.
int16_t nodalDisplacementGroup() {
    if (productVariant != variantGeotechnical || coupledFieldSelected) return resultNodalValues;
    const int32_t kept = stepImportSlot(stepSlotDisplacements);
    // Three outcomes: a slot of 0 or more is the group itself, -1 means the fixed group, and -2
    // leaves the question to the selection list.
    if (kept >= 0) return (int16_t)kept;
    if (kept == -1) return resultNodalValues;
    const SelectedComponentList& list = GeotechnicalOutputItems;
    int16_t found = -1;
    // Runs to the end without stopping, so with several displacement items the last one counts,
    // unlike the search for member records.
    for (int16_t i = 0; i < list.count && i < selectedComponentRoom; ++i)
        if (getGeotechnicalItemKind(list.codes[i]) == siblingDisplacements) found = i;
    return found >= 0 ? found : resultNodalValues;
}

// The geotechnical variant keeps reactions under a directory entry of its own; -1 tells the caller
// that the loaded results have none. The size is compared first, so that the entry is not read
// past the end of a short directory.
int16_t nodalReactionGroup() {
    if (productVariant != variantGeotechnical) return resultReactions;
    const bool entry = resultArea.resultDirectorySize > resultGeotechnicalReactions &&
                       resultArea.resultDirectory[resultGeotechnicalReactions] > 0;
    return entry ? resultGeotechnicalReactions : (int16_t)-1;
}

// Geotechnical reactions lie in blocks of equal size, one per node index, so index 3 starts at
// three times geotechnicalReactionRoom. Otherwise they are addressed by the node's first degree of
// freedom and the index is not used.
int32_t storedReactionStart(const Node* node, int32_t index) {
    if (productVariant == variantGeotechnical) return geotechnicalReactionRoom * index;
    return node->firstDof;
}

// Pairs with storedReactionStart: the count is capped at the block size, or a node with more
// degrees of freedom would run into the values of the next node.
int16_t storedReactionCount(const Node* node) {
    if (productVariant == variantGeotechnical) return (int16_t)std::min<int32_t>(node->dofCount, geotechnicalReactionRoom);
    return node->dofCount;
}

// Numbers start at 1; 0, negative numbers and those beyond the current list give a null pointer,
// which callers have to check.
const ResultItem* resultItemAt(int16_t number) {
    if (number < 1 || number > resultItemCatalogue.resultItemCount) return nullptr;
    return &resultItemCatalogue.items[number];
}

// The width depends on the version of the model file, so files up to version 124 are read and
// written with the short name field. The writer, the reader and the reserve all take it from here.
int32_t resultItemNameWidth() { return modelFileState.modelFileVersion <= 124 ? 20 : 60; }

// When set, this function writes the lists in place of the builders and has to fill the six counts
// itself.
bool (*givenResultItemListsWriter)(FILE* file, int32_t* counts) = nullptr;

// Writes up to six lists at the current file position, then a reserve, and notes start, counts and
// size for the reader. On return the catalogue holds the list built last, normally a vector list,
// so a caller that wants to show contours has to fill it again.
bool writeResultItemLists(FILE* file) {
    if (givenResultItemListsWriter) {
        // Start and size are still measured here, so the caller sees the same bookkeeping as for
        // built lists; a failed write leaves the size 0.
        long at = ftell(file);
        if (at < 0) return false;
        resultItemListStart = at;
        bool written = givenResultItemListsWriter(file, storedResultItemCounts);
        long end = ftell(file);
        storedResultItemBlockSize = written && end >= at ? (int32_t)(end - at) : 0;
        return written && end >= 0;
    }
    // The Cam-clay groups are listed by the materials the run's elements use.
    detectCamClayElements();
    resultGroupBoundaryCount = 0;
    long start = ftell(file);
    if (start < 0) return false;
    resultItemListStart = start;
    // The builders read the domain and the field selection from globals, so the user's choice is
    // saved here and restored at the end, after a failure as well.
    int16_t keptDomain = postResultDomain;
    uint8_t keptField = coupledFieldSelected;
    bool coupled = analysisSettings.coupled != 0;
    bool sound = true;
    int32_t* counts = storedResultItemCounts;
    // Pass 0 writes the contour lists, pass 1 the vector lists. Each pass clears its triple first,
    // so lists that do not apply count 0 and take no room in the file.
    for (int pass = 0; pass < 2 && sound; ++pass) {
        bool vectors = pass == 1;
        int32_t* c = counts + 3 * pass;
        c[0] = c[1] = c[2] = 0;
        // The main list describes the structural part; a selection left on the shell part or the
        // field part would otherwise build the wrong list here.
        if (coupled) postResultDomain = 5, coupledFieldSelected = 0;
        else if (shellsInSolidModel) postResultDomain = 5;
        sound = writeList(file, vectors, &c[0]);
        // The second list exists only for solid models with shells and is built with domain 4,
        // which makes getCatalogueKind answer shell.
        if (sound && shellsInSolidModel) {
            postResultDomain = 4;
            sound = writeList(file, vectors, &c[1]);
        }
        if (sound && coupled) {
            // The third list exists for coupled runs alone. The extra argument makes the contour
            // pass use the default builder, whatever the variant.
            coupledFieldSelected = 1;
            sound = writeList(file, vectors, &c[2], true);
        }
        if (coupled) coupledFieldSelected = 0, postResultDomain = 5;
        else if (shellsInSolidModel) postResultDomain = 5;
    }
    // The reserve behind the lists is never read: zero bytes.
    int32_t reserve = (resultItemNameWidth() + 12) * resultGroupBoundaryCount;
    static const char zeros[256] = {};
    for (int32_t left = reserve; left > 0 && sound; left -= 256) sound = put(file, zeros, left < 256 ? left : 256);
    long end = ftell(file);
    storedResultItemBlockSize = sound && end >= start ? (int32_t)(end - start) : 0;
    postResultDomain = keptDomain;
    coupledFieldSelected = keptField;
    return sound && end >= 0;
}

// Fills the catalogue with one of the six stored lists, chosen by kind, domain and field
// selection. The width comes from the file version, so the model file state has to be that of the
// file being read.
bool readStoredResultItemList(FILE* file, int32_t listStart, int16_t kind, int16_t domain, const int32_t* counts,
                              bool vectors) {
    const int32_t* c = vectors ? counts + 3 : counts;
    // Has to mirror the order in writeResultItemLists: 2 for the field part, 1 for the shell part
    // of a solid, 0 for the main list. The field part is tested first and so outranks the shell
    // domain.
    int list = analysisSettings.coupled && coupledFieldSelected == 1 ? 2 : kind == elementSolid && domain == 4 ? 1 : 0;
    int32_t width = resultItemNameWidth(), record = width + 12;
    int32_t before = 0;
    // With counts 10, 4, 0 for contours and 3, 2, 0 for vectors, the vector list of the shell part
    // starts after 14 + 3 = 17 records, which is 17 * 72 = 1224 bytes past the start with 60 byte
    // names.
    if (vectors) before += counts[0] + counts[1] + counts[2];
    for (int k = 0; k < list; ++k) before += c[k];
    // Emptied before any check, so a refused or broken read leaves an empty list and no mix of old
    // and new entries.
    resultItemCatalogue.resultItemCount = 0;
    int32_t n = c[list];
    // The count comes from the file header; the check keeps a bad one from writing past the end of
    // the item and name arrays. A count of 0 passes and gives an empty list.
    if (n < 0 || n > resultItemRoom) {
        showNotice("The stored result item list is longer than the item list can hold.");
        return false;
    }
    seekFileFromStart(file, listStart + before * record);
    for (int32_t i = 1; i <= n; ++i) {
        char* name = resultItemCatalogue.names[i];
        int32_t codes[3];
        std::memset(name, 0, 61);
        // A name that fills its field is kept with a terminator of its own.
        if (std::fread(name, 1, (size_t)width, file) != (size_t)width || std::fread(codes, 4, 3, file) != 3) {
            resultItemCatalogue.resultItemCount = 0;
            return false;
        }
        // The entry points into the catalogue's own name storage, so the text stays valid after
        // the file is closed.
        resultItemCatalogue.items[i] = {(int16_t)codes[0], (int16_t)codes[1], (int16_t)codes[2], name};
    }
    // Set after the loop, so the entries become visible only once the whole list has been read.
    resultItemCatalogue.resultItemCount = (int16_t)n;
    return true;
}

namespace {

// Opens the model file, reads the list for the present selection and closes the file again whether
// the read worked or not. A failed open is reported for vectors; for contours the caller just gets
// false.
bool loadStoredList(bool vectors) {
    FILE* file = nullptr;
    if (!openModelFileForStep(0, &file) || !file) {
        if (vectors) showNotice("Working file is already opened!");
        return false;
    }
    bool read = readStoredResultItemList(file, resultItemListStart, analysisSettings.activeAnalysisKind,
                                         postResultDomain, storedResultItemCounts, vectors);
    std::fclose(file);
    return read;
}

}  // namespace

bool loadResultItemsFromFile() { return loadStoredList(false); }
bool loadVectorItemsFromFile() { return loadStoredList(true); }

bool fillContourItemCatalogue() {
    // A zero count for the main contour list means that no list was stored, so one is built with
    // source 1 from the results in memory.
    if (storedResultItemCounts[0] == 0) {
        buildResultItemCatalogue(1);
        return true;
    }
    return loadResultItemsFromFile();
}

// ---- Plate and shell wording -------------------------------------------------------

namespace {

// Per row: the name with the switch on, the name with it off; the first five rows follow
// the membrane switch, the last three the bending switch.
const char* const plateNamePairs[8][2] = {
    {"Membrane Force X", "Membrane Stress X"},           {"Membrane Force Y", "Membrane Stress Y"},
    {"Membrane Force XY", "Membrane Stress XY"},         {"Transverse Shear Force Sx", "Membrane Stress YZ"},
    {"Transverse Shear Force Sy", "Membrane Stress ZX"}, {"Bending Stress X", "Bending Moment X"},
    {"Bending Stress Y", "Bending Moment Y"},            {"Bending Stress XY", "Bending Moment XY"},
};

// Solid models count too when they contain shells, because their shell part shows the same names.
bool isPlateWordingKind() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return kind == elementPlate || kind == elementShell || (kind == elementSolid && shellsInSolidModel);
}

bool startsWith(const char* text, const char* start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

}  // namespace

// Flags for the item last passed to mapShellResultItem, telling whether its name asks for bending
// shown as stress and membrane values shown as force.
uint8_t bendingToStressItem = 0, membraneToForceItem = 0;

// Brings the names in the current list into line with the two display switches, in either
// direction, and returns true when at least one changed. A second call with the same switches
// finds nothing to do. Group, component and code stay untouched.
bool renamePlateResultItems() {
    if (!isPlateWordingKind()) return false;
    ResultItemCatalogue& c = resultItemCatalogue;
    bool renamed = false;
    for (int pass = 0; pass < 2; ++pass) {
        bool on = pass == 0 ? displayMembraneStressAsForce : displayBendingMomentAsStress;
        // Rows 0 to 4 of the table go with the membrane switch, rows 5 to 7 with the bending
        // switch. A name is compared with the wording of the opposite switch state: with the
        // membrane switch on, "Membrane Stress X" becomes "Membrane Force X".
        int first = pass == 0 ? 0 : 5, end = pass == 0 ? 5 : 8;
        for (int16_t i = 1; i <= c.resultItemCount; ++i) {
            const char* name = c.items[i].name;
            if (!name) continue;
            const char* wanted = nullptr;
            for (int r = first; r < end && !wanted; ++r)
                if (std::strcmp(name, plateNamePairs[r][on ? 1 : 0]) == 0) wanted = plateNamePairs[r][on ? 0 : 1];
            // The force names of the transverse components some lists carry.
            if (pass == 0 && !wanted && std::strcmp(name, "Membrane Force YZ") == 0) wanted = plateNamePairs[3][on ? 0 : 1];
            if (pass == 0 && !wanted && std::strcmp(name, "Membrane Force ZX") == 0) wanted = plateNamePairs[4][on ? 0 : 1];
            if (!wanted) continue;
            // The entry may still point to a string literal, so the new text goes into the
            // catalogue's own storage and the pointer is moved there.
            std::snprintf(c.names[i], sizeof c.names[i], "%s", wanted);
            c.items[i].name = c.names[i];
            renamed = true;
        }
    }
    return renamed;
}

// Works from the start of the name, so it covers all directions of a quantity. A null name or a
// model without plates and shells clears both flags.
void mapShellResultItem(const char* name) {
    bool plate = isPlateWordingKind() && name;
    bendingToStressItem = plate && startsWith(name, "Bending Stress");
    membraneToForceItem = plate && (startsWith(name, "Membrane Force") || startsWith(name, "Transverse Shear Force"));
}

namespace {

// The lists of the pre- and post-processor and outside-solver variants: groups in menu
// sections, a section counted at its first item.
struct SectionedList {
    // False until the present section has its first entry; put() uses it to count a boundary just
    // once per section.
    bool open = false;
    // Just marks the start. A section whose groups are all missing counts nothing, and two calls
    // in a row act like one.
    void section() { open = false; }
    void put(const char* name, int16_t group, int16_t component, int16_t code = evaluateStoredComponent) {
        if (!open) boundary();
        open = true;
        add(name, group, component, code);
    }
    // Items of one group, components counted from 0 by position.
    void group(int16_t group, std::initializer_list<const char*> names) {
        if (!has(group)) return;
        int16_t k = 0;
        for (const char* name : names) put(name, group, k++);
    }
    // Nodal DOF values: component 0, the code the DOF; the norm last.
    void nodal(int16_t group, std::initializer_list<const char*> names, const char* norm) {
        if (!has(group)) return;
        int16_t k = 0;
        for (const char* name : names) put(name, group, 0, k++);
        if (norm) put(norm, group, 0, evaluateMagnitude);
    }
};

bool isSolidModel() { return analysisSettings.modelClass == modelVolume; }

// Looks at the settings alone: a solid analysis whose structural kind is shell is listed as a
// shell. The domain and the field selection that getCatalogueKind uses play no part here.
int16_t variantListKind() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return kind == elementSolid && analysisSettings.structuralKind == elementShell ? elementShell : kind;
}

// No section() for trusses, so their reaction and displacement stay in one section with the axial
// force; frames start a new section after the forces.
void memberLists(SectionedList& l, int16_t kind) {
    switch (kind) {
    case elementTruss2d: case elementTruss3d:
        l.group(resultStresses, {"Axial Force"});
        l.group(resultReactions, {"Reaction"});
        l.nodal(resultNodalValues, {"Displacement"}, nullptr);
        break;
    case elementFrame2d: case elementAxisymmetricShell:
        l.group(resultStresses, {"Axial Force", "Shear Force", "Bending Moment"});
        l.section();
        l.group(resultReactions, {"Reaction"});
        l.nodal(resultNodalValues, {"Displacement"}, nullptr);
        break;
    case elementFrame3d:
        l.group(resultStresses, {"Axial Force", "Shear Y", "Shear Z", "Torsional Moment", "Bending Moment Z", "Bending Moment Y"});
        l.section();
        l.group(resultReactions, {"Reaction"});
        l.nodal(resultNodalValues, {"Displacement"}, nullptr);
        break;
    default: break;
    }
}

// Follows fieldList in order: for heat the norm precedes the components, for seepage it comes
// after them. Passing both through one open section replaces the checks fieldList makes for the
// boundary.
void fieldLists(SectionedList& l, int16_t kind) {
    bool three = isSolidModel();
    auto directions = [&](int16_t group, const char* x, const char* y, const char* z) {
        if (!has(group)) return;
        l.put(x, group, 0), l.put(y, group, 1);
        if (three) l.put(z, group, 2);
    };
    if (isHeatType(kind)) {
        if (has(resultFieldValues)) l.put("Temperature", resultFieldValues, 0, 0);
        l.section();
        l.group(resultGradientNorm, {"Gradient Norm"});
        directions(resultGradients, "Gradient in X Dir", "Gradient in Y Dir", "Gradient in Z Dir");
        l.section();
        l.group(resultFluxNorm, {"Heat Flux Norm"});
        directions(resultFluxes, "Flux in X Dir", "Flux in Y Dir", "Flux in Z Dir");
    } else {
        if (has(resultFieldValues)) l.put("Hydraulic Head", resultFieldValues, 0, 0);
        l.section();
        directions(resultGradients, "Gradient in X Dir", "Gradient in Y Dir", "Gradient in Z Dir");
        l.group(resultGradientNorm, {"Gradient Norm"});
        l.section();
        directions(resultFluxes, "Velocity in X Dir", "Velocity in Y Dir", "Velocity in Z Dir");
        l.group(resultFluxNorm, {"Velocity Norm"});
        l.section();
        l.group(resultSeepagePorePressures, {"Pore Pressure"});
    }
}

bool isFieldListKind(int16_t kind) { return isHeatType(kind) || isSeepageContinuumType(kind); }
bool isMemberListKind(int16_t kind) {
    return kind == elementTruss2d || kind == elementTruss3d || kind == elementFrame2d || kind == elementFrame3d ||
           kind == elementAxisymmetricShell;
}

// Groups 4, 5, then 8 to 10, 1, 12, 13 and 11 of the outside solvers' continuum lists.
void outsideTail(SectionedList& l, std::initializer_list<const char*> principalStresses,
                 std::initializer_list<const char*> principalStrains, std::initializer_list<const char*> displacements,
                 std::initializer_list<const char*> velocities, std::initializer_list<const char*> accelerations) {
    // Closes the section of whatever the caller listed last, so the callers need no section() of
    // their own before this. Yield factor and plastic strain stay in one section with the
    // equivalent stress.
    l.section();
    l.group(resultPrincipalStresses, principalStresses);
    l.section();
    l.group(resultPrincipalStrains, principalStrains);
    l.section();
    l.group(resultEquivalentStress, {"Equivalent Stress"});
    l.group(resultYieldFactor, {"Yield Factor"});
    l.group(resultEffectivePlasticStrain, {"Eff Plastic Strain"});
    l.section();
    l.nodal(resultNodalValues, displacements, "Displacement Norm");
    l.section();
    l.nodal(resultVelocities, velocities, "Velocity Norm");
    l.section();
    l.nodal(resultAccelerations, accelerations, "Acceleration Norm");
    l.section();
    l.group(resultEnergyError, {"Energy Error Value", "Energy Error Ratio"});
}

}  // namespace

// The list of the pre- and post-processing variant. The names and components follow the records of
// its solvers, so a component number may mean something else here than in the default list.
void buildProcessingVariantResultItems(int16_t source) {
    beginList(source);
    SectionedList l;
    int16_t kind = variantListKind();
    switch (kind) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: {
        bool axisymmetric = kind == elementAxisymmetric;
        if (has(resultStresses)) {
            l.put("Normal Stress X", resultStresses, 0), l.put("Normal Stress Y", resultStresses, 1);
            if (axisymmetric) l.put("Circumf. Stress", resultStresses, 3);
            l.put("Shear Stress XY", resultStresses, 2);
            // The pore pressure follows the last stress: component 3 in the plane kinds, 4 in the
            // axisymmetric one, where 3 is the circumferential stress.
            if (hasPorePressureCoupling()) l.put("Pore Pressure", resultStresses, axisymmetric ? 4 : 3);
        }
        l.section();
        if (has(resultStrains)) {
            l.put("Normal Strain X", resultStrains, 0), l.put("Normal Strain Y", resultStrains, 1);
            if (axisymmetric) l.put("Circumf. Strain", resultStrains, 3);
            l.put("Shear Strain XY", resultStrains, 2);
        }
        l.section();
        l.nodal(resultNodalValues, {"Displacement X", "Displacement Y"}, "Displacement Norm");
        break;
    }
    case elementShell:
        l.group(resultStresses, {"Membrane Force Fx", "Membrane Force Fy", "Membrane Shear Fxy", "Bending Moment X",
                                 "Bending Moment Y", "Bending Moment XY", "Transverse Shear Qx", "Transverse Shear Qy"});
        l.section();
        l.nodal(resultNodalValues, {"Displacement X", "Displacement Y", "Displacement Z", "Rotation X", "Rotation Y"},
                "Displacement Norm");
        break;
    case elementSolid:
        if (has(resultStresses)) {
            l.group(resultStresses, {"Normal Stress X", "Normal Stress Y", "Normal Stress Z", "Shear Stress XY",
                                     "Shear Stress YZ", "Shear Stress ZX"});
            // Component 6 depends on the solver that made the results: a safety factor or a pore
            // water pressure, or no entry for other solvers. The stress level stays at component 7
            // in each case.
            if (isOutsideSolidStressSolver()) l.put("Safety Factor", resultStresses, 6);
            else if (isOutsideSolidConsolidationSolver()) l.put("Pore Water Pressure", resultStresses, 6);
            l.put("Stress Level", resultStresses, 7);
        }
        l.section();
        l.group(resultStrains, {"Normal Strain X", "Normal Strain Y", "Normal Strain Z", "Shear Strain XY",
                                "Shear Strain YZ", "Shear Strain ZX"});
        l.section();
        l.group(resultPrincipalStresses, {"Princ Stress 1", "Princ Stress 2", "Princ Stress 3"});
        l.section();
        l.nodal(resultNodalValues, {"Displacement X", "Displacement Y", "Displacement Z"}, "Displacement Norm");
        break;
    default:
        if (isMemberListKind(kind)) memberLists(l, kind);
        else if (isFieldListKind(kind)) fieldLists(l, kind);
        break;
    }
}

// The list of the outside solver variant: each continuum, plate or shell kind names its stress and
// strain groups, then outsideTail adds the rest in one common order.
void buildOutsideSolverResultItems(int16_t source) {
    beginList(source);
    SectionedList l;
    int16_t kind = variantListKind();
    switch (kind) {
    case elementPlaneStress: case elementPlaneStrain:
        // Here the Z stress is component 2 and the shear stress component 3, while the default
        // list for the plane kinds reads the shear stress from component 2.
        l.group(resultStresses, {"Normal Stress X", "Normal Stress Y", "Normal Stress Z", "Shear Stress XY", "Pore Water Pressure"});
        l.section();
        l.group(resultStrains, {"Normal Strain X", "Normal Strain Y", "Normal Strain Z", "Shear Strain XY"});
        outsideTail(l, {"Princ Stress 1", "Princ Stress 2"}, {"Princ Strain 1", "Princ Strain 2"},
                    {"Displacement X", "Displacement Y"}, {"Velocity X", "Velocity Y"}, {"Acceleration X", "Acceleration Y"});
        break;
    case elementAxisymmetric:
        if (has(resultStresses)) {
            l.put("Normal Stress X", resultStresses, 0), l.put("Normal Stress Y", resultStresses, 1);
            // The circumferential stress is shown ahead of the shear stress but stored behind it,
            // so the components are given by hand instead of through group().
            l.put("Circumf. Stress", resultStresses, 3), l.put("Shear Stress XY", resultStresses, 2);
        }
        l.section();
        if (has(resultStrains)) {
            l.put("Normal Strain X", resultStrains, 0), l.put("Normal Strain Y", resultStrains, 1);
            l.put("Circumf. Strain", resultStrains, 3), l.put("Shear Strain XY", resultStrains, 2);
        }
        outsideTail(l, {"Princ Stress 1", "Princ Stress 2"}, {"Princ Strain 1", "Princ Strain 2"},
                    {"Displacement X", "Displacement Y"}, {"Velocity X", "Velocity Y"}, {"Acceleration X", "Acceleration Y"});
        break;
    case elementPlate:
        l.group(resultStresses, {"Bending Moment X", "Bending Moment Y", "Bending Moment XY"});
        l.section();
        l.group(resultSkinStresses, {"Skin Stress X", "Skin Stress Y", "Skin Stress XY"});
        l.section();
        l.group(resultStrains, {"Curvature X", "Curvature Y", "Curvature XY"});
        l.section();
        l.group(resultSkinStrains, {"Skin Strain X", "Skin Strain Y", "Skin Strain XY"});
        outsideTail(l, {"Princ Moment 1", "Princ Moment 2"}, {"Princ Curvature 1", "Princ Curvature 2"},
                    {"Displacement Z", "Rotation X", "Rotation Y"}, {"Velocity X", "Velocity Y", "Velocity Z"},
                    {"Acceleration X", "Acceleration Y", "Acceleration Z"});
        break;
    case elementShell:
        l.group(resultStresses, {"Membrane Stress X", "Membrane Stress Y", "Membrane Stress XY", "Membrane Stress YZ",
                                 "Membrane Stress ZX", "Bending Moment X", "Bending Moment Y", "Bending Moment XY"});
        l.section();
        l.group(resultSkinStresses, {"Skin Stress X", "Skin Stress Y", "Skin Stress XY"});
        l.section();
        l.group(resultStrains, {"Membrane Strain X", "Membrane Strain Y", "Membrane Strain XY", "Membrane Strain YZ",
                                "Membrane Strain ZX", "Curvature X", "Curvature Y", "Curvature XY"});
        l.section();
        l.group(resultSkinStrains, {"Skin Strain X", "Skin Strain Y", "Skin Strain XY"});
        // Five names in a row put the principal moments at components 3 and 4, the same places as
        // in shellList, which leaves component 2 out where this list shows a third principal
        // stress.
        outsideTail(l, {"Princ Stress 1", "Princ Stress 2", "Princ Stress 3", "Princ Moment 1", "Princ Moment 2"},
                    {"Princ Strain 1", "Princ Strain 2", "Princ Strain 3", "Princ Curvature 1", "Princ Curvature 2"},
                    {"Displacement X", "Displacement Y", "Displacement Z", "Rotation X", "Rotation Y"},
                    {"Velocity X", "Velocity Y", "Velocity Z", "Angular Veloc. X", "Angular Veloc. Y"},
                    {"Acceleration X", "Acceleration Y", "Acceleration Z", "Angular Acceler. X", "Angular Acceler. Y"});
        break;
    case elementSolid:
        l.group(resultStresses, {"Normal Stress X", "Normal Stress Y", "Normal Stress Z", "Shear Stress XY",
                                 "Shear Stress YZ", "Shear Stress ZX"});
        l.section();
        l.group(resultStrains, {"Normal Strain X", "Normal Strain Y", "Normal Strain Z", "Shear Strain XY",
                                "Shear Strain YZ", "Shear Strain ZX"});
        outsideTail(l, {"Princ Stress 1", "Princ Stress 2", "Princ Stress 3"}, {"Princ Strain 1", "Princ Strain 2", "Princ Strain 3"},
                    {"Displacement X", "Displacement Y", "Displacement Z"}, {"Velocity X", "Velocity Y", "Velocity Z"},
                    {"Acceleration X", "Acceleration Y", "Acceleration Z"});
        break;
    default:
        // Member and field kinds share their lists with the pre- and post-processing variant; any
        // other kind leaves the list empty.
        if (isMemberListKind(kind)) memberLists(l, kind);
        else if (isFieldListKind(kind)) fieldLists(l, kind);
        break;
    }
}
