// Element type and material model codes: families and display names.
#include "attributes/records/element_types.h"

#include "model/element_type_codes.h"
#include "platform/product_variants.h"

#include <cstring>

namespace {

// Display names, shared by pairs of codes in three places (6/7, 16/26, 24/28); the
// spellings are the program's own.
const char* const elementTypeNames[elementLastNamed + 1] = {
    "Plane stress", "Plane strain", "Axisymmetric", "Plate", "Shell", "3D soild", "Truss", "Truss",
    "2D frame", "3D frame", "Plane heat", "Axisymmetric heat", "Volume heat", "Plane seepage",
    "Axisymmetric seepage", "Volume seepage", "Surface Interface", "Slip bar", "Embedded bar",
    "Embedded frame", "Anchor", "Line heat", "Axisymmetric shell", "Volume Interface", "Cutoff",
    "Line Interface", "Surface Interface", "Spring", "Cutoff", "Impermeable", "Seepage interface",
    "Seepage line interface", "Seepage 3D interface", "Seepage surface interface", "Slip frame",
    "Joint Interface", "Beam Interface", "Hertz Spring"};

// Indexed by type code in step with elementTypeNames, so a new code needs an entry in both. An
// entry left out at the end would read as zero, which is familyStructural. The seepage interfaces,
// 30 to 33, count as seepage and not as interfaces, and the anchor, 20, counts as embedded.
const ElementFamily elementTypeFamilies[elementLastNamed + 1] = {
    familyStructural, familyStructural, familyStructural, familyStructural, familyStructural,
    familyStructural, familyStructural, familyStructural, familyStructural, familyStructural,
    familyHeat, familyHeat, familyHeat, familySeepage, familySeepage, familySeepage,
    familyInterface, familySlip, familyEmbedded, familyEmbedded, familyEmbedded, familyHeat,
    familyStructural, familyInterface, familyInterface, familyInterface, familyInterface,
    familySpring, familyInterface, familyImpermeable, familySeepage, familySeepage,
    familySeepage, familySeepage, familySlip, familyInterface, familyInterface, familyHertzSpring};

// The same code can name another model in the pre- and post-processing variant: 3 is Duncan-Chang
// there and von Mises otherwise. The variant is therefore asked before the code is read.
const char* structuralMaterialName(MaterialModelCode material) {
    if (isPreAndPostProcessingVariant()) {
        switch (material) {
        case 3: return "Duncan-Chang";
        case 6: return "Modified Mohr-Coulomb";
        case 10: return "Visco-elastic";
        default: return "Linear elastic";
        }
    }
    // An odd code and the even one after it mostly share a name, but 11 to 16 and 25 to 26 are
    // models of their own. Unlisted codes, 1 and 2 among them, read as linear elastic.
    switch (material) {
    case 3: case 4: return "Elasto-plastic(Von Mises)";
    case 5: case 6: return "Elasto-plastic(Mohr Coulomb)";
    case 7: case 8: return "Elasto-plastic(Tresca)";
    case 9: case 10: return "Elasto-plastic(Drucker-Prager)";
    case 11: return "Elasto-plastic(Hoek-Brown)";
    case 12: return "Elasto-plastic(Hoek-Brown Extended)";
    case 13: return "Nonlinear Elastic(Duncan-Change)";
    case 14: return "Nonlinear Elastic(Hyperelastic)";
    case 15: return "Elasto-plastic(Cam-clay)";
    case 16: return "Elasto-plastic(Cam-clay Modified)";
    case 17: case 18: return "Friction";
    case 19: case 20: return "Compression only";
    case 21: case 22: return "Tension only";
    case 23: case 24: return "Nonlinear elastic";
    case 25: return "Linear elastic(Tapered)";
    case 26: return "Nonlinear elastic(Tapered)";
    default: return "Linear elastic";
    }
}

}  // namespace

ElementFamily getElementFamily(ElementTypeCode type) {
    // The range check comes before the table access, so callers may pass a code that has no entry.
    if (type < 0 || type > elementLastNamed) return familyNone;
    return elementTypeFamilies[type];
}

void getElementTypeName(ElementTypeCode type, char* text) {
    // Emptying the buffer first lets the early return leave a valid empty string.
    text[0] = 0;
    if (type < 0 || type > elementLastNamed) return;
    strcpy(text, elementTypeNames[type]);
}

// The family has to be found first because material codes are reused between families: 3 is von
// Mises for a structural type, "Nonlinear conductivity" for heat, "No compression slip" for an
// interface and "Friction bonding" for a slip bar.
void getMaterialModelName(ElementTypeCode type, MaterialModelCode material, char* text) {
    text[0] = 0;
    if (material == materialPlainList || type < 0 || type > elementLastNamed) return;
    const char* name = "";
    switch (getElementFamily(type)) {
    case familyStructural: name = structuralMaterialName(material); break;
    case familyHeat: name = material == 3 ? "Nonlinear conductivity" : "Linear conductivity"; break;
    case familySeepage: name = "Linear permearbility"; break;
    // Code 1 and unlisted codes fall to the default here, as they do for slip and embedded types.
    case familyInterface:
        switch (material) {
        case 2: name = "No tension slip"; break;
        case 3: name = "No compression slip"; break;
        case 4: name = "Elastic gap"; break;
        case 5: name = "No tension"; break;
        default: name = "Linear elastic"; break;
        }
        break;
    case familySlip:
        name = material == 2 ? "Nonlinear bonding" : material == 3 ? "Friction bonding" : "Linear elastic";
        break;
    case familyEmbedded:
        switch (material) {
        case 2: name = "No tension"; break;
        case 3: name = "No compression"; break;
        case 4: name = "Nonlinear elastic"; break;
        default: name = "Linear elastic"; break;
        }
        break;
    // Springs take 19 and 21 from the compression only and tension only codes of continua. They
    // have no fallback name, so another code, such as 2, gives an empty string.
    case familySpring:
        switch (material) {
        case 1: name = "Linear spring"; break;
        case 19: name = "Compression spring"; break;
        case 21: name = "Tension spring"; break;
        case 27: name = "Coupled spring"; break;
        default: break;
        }
        break;
    case familyImpermeable: name = "Impermeable"; break;
    case familyHertzSpring:
        switch (material) {
        case 1: name = "Linear Hertz spring"; break;
        case 19: name = "Compression Hertz spring"; break;
        case 21: name = "Tension Hertz spring"; break;
        default: break;
        }
        break;
    case familyNone: break;
    }
    strcpy(text, name);
}
