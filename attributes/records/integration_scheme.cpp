// Integration scheme settings, their lookup per element and the dialog's state.
#include "attributes/records/integration_scheme.h"

#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/project_setup.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

#include <algorithm>

// Holds the number of integration points per element shape, answers how many points an element
// uses, and backs the dialog that edits these settings. Lookups go from an element's property set
// to its type, then to the planar, plate or solid setting for its node count. The dialog works on
// the live settings through a current shape code: opening it takes a backup, each choice is
// written at once, and cancelling copies the backup back. List positions and shape codes differ by
// the unused code 2, and two small functions convert between them.
IntegrationScheme integrationScheme;
// The shape the dialog shows, in its own codes; -1 means none chosen yet, and the dialog then
// picks one when it opens.
int16_t integrationShapeCode = -1;

namespace {

// Filled when the dialog opens and read only on cancel, so cancelling is meaningful only after an
// opening.
IntegrationScheme backupScheme;

// The dialog's shape codes. They follow the shape codes of element records, except that
// 10 is the 15-node prism here (a record of 15 nodes has shape 20, and 10 is its 16-node
// element).
constexpr int16_t dialogShapeLine2 = 1, dialogShapeTriangle3 = 3, dialogShapeTriangle6 = 4, dialogShapeQuad4 = 5,
                  dialogShapeQuad8 = 6, dialogShapeTetra4 = 7, dialogShapeTetra10 = 8, dialogShapeWedge6 = 9,
                  dialogShapeWedge15 = 10, dialogShapeHexa8 = 11, dialogShapeHexa20 = 12;

// One row of the dialog: values[k] is the point count stored when the choice labelled labels[k] is
// picked, so the two arrays must stay in step.
struct ShapeChoices {
    const char* name;
    int16_t values[3];
    const char* labels[3];
};

// By shape code; code 2 is not used.
const ShapeChoices shapeChoices[dialogShapeHexa20 + 1] = {
    {nullptr, {0, 0, 0}, {nullptr, nullptr, nullptr}},
    {"2 Node Line", {1, 2, 3}, {"1 Point", "2 Points", "3 Points"}},
    {nullptr, {0, 0, 0}, {nullptr, nullptr, nullptr}},
    {"3 Node Triangle", {1, 3, 7}, {"1 Point", "3 Points", "7 Points"}},
    {"6 Node Triangle", {1, 3, 7}, {"1 Point", "3 Points", "7 Points"}},
    {"4 Node Quadrangle", {1, 4, 9}, {"1 Point", "2x2", "3x3"}},
    {"8 Node Quadrangle", {1, 4, 9}, {"1 Point", "2x2", "3x3"}},
    {"4 Node Tetrahedron", {1, 4, 5}, {"1 Point", "4 Points", "5 Points"}},
    {"10 Node Tetrahedron", {1, 4, 5}, {"1 Point", "4 Points", "5 Points"}},
    {"6 Node Prism", {2, 6, 9}, {"2x1", "2x3", "3x3"}},
    {"15 Node Prism", {2, 6, 9}, {"2x1", "2x3", "3x3"}},
    {"8 Node Hexahedron", {1, 8, 27}, {"1 Point", "2x2x2", "3x3x3"}},
    {"20 Node Hexahedron", {1, 8, 27}, {"1 Point", "2x2x2", "3x3x3"}},
};

// Node counts without a planar shape give 0, which callers pass on as no integration points.
int16_t planarSetting(int16_t nodeCount) {
    switch (nodeCount) {
    case 3: return integrationScheme.planarTriangle3;
    case 4: return integrationScheme.planarQuad4;
    case 6: return integrationScheme.planarTriangle6;
    case 8: return integrationScheme.planarQuad8;
    default: return 0;
    }
}

int16_t plateSetting(int16_t nodeCount) {
    switch (nodeCount) {
    case 3: return integrationScheme.plateTriangle3;
    case 4: return integrationScheme.plateQuad4;
    case 6: return integrationScheme.plateTriangle6;
    case 8: return integrationScheme.plateQuad8;
    default: return 0;
    }
}

// Node count alone tells the solids apart here: 4 and 10 are tetrahedra, 6 and 15 prisms, 8 and 20
// hexahedra.
int16_t solidSetting(int16_t nodeCount) {
    switch (nodeCount) {
    case 4: return integrationScheme.tetra4;
    case 6: return integrationScheme.wedge6;
    case 8: return integrationScheme.hexa8;
    case 10: return integrationScheme.tetra10;
    case 15: return integrationScheme.wedge15;
    case 20: return integrationScheme.hexa20;
    default: return 0;
    }
}

// The plate and shell settings are the ones shown and edited in the plate, shell and solid kinds.
bool editsPlateSettings() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return isPlateOrShellType(kind) || kind == elementSolid;
}

// Returns a pointer into the live settings, so writing through it takes effect immediately. The
// same triangle or quadrangle code leads to a plate or a planar field depending on the active
// analysis kind. Codes without a shape, such as -1 and 2, give null, which callers must test
// before use.
int16_t* settingOfShape(int16_t shape) {
    IntegrationScheme& s = integrationScheme;
    bool plate = editsPlateSettings();
    switch (shape) {
    case dialogShapeLine2: return &s.line2;
    case dialogShapeTriangle3: return plate ? &s.plateTriangle3 : &s.planarTriangle3;
    case dialogShapeTriangle6: return plate ? &s.plateTriangle6 : &s.planarTriangle6;
    case dialogShapeQuad4: return plate ? &s.plateQuad4 : &s.planarQuad4;
    case dialogShapeQuad8: return plate ? &s.plateQuad8 : &s.planarQuad8;
    case dialogShapeTetra4: return &s.tetra4;
    case dialogShapeTetra10: return &s.tetra10;
    case dialogShapeWedge6: return &s.wedge6;
    case dialogShapeWedge15: return &s.wedge15;
    case dialogShapeHexa8: return &s.hexa8;
    case dialogShapeHexa20: return &s.hexa20;
    default: return nullptr;
    }
}

}  // namespace

void setDefaultIntegrationScheme() {
    IntegrationScheme& s = integrationScheme;
    // The flow variant starts with more points for several shapes, for example 7 instead of 3 for
    // the 6-node triangle and 27 instead of 8 for the 20-node hexahedron.
    bool flow = isFlowVariant();
    s.planarTriangle3 = flow ? 3 : 1;
    s.planarTriangle6 = flow ? 7 : 3;
    s.planarQuad4 = 4;
    s.planarQuad8 = flow ? 9 : 4;
    s.tetra4 = 4;
    s.tetra10 = flow ? 5 : 4;
    s.wedge6 = 6;
    s.wedge15 = 9;
    s.hexa8 = 8;
    s.hexa20 = flow ? 27 : 8;
    s.line2 = 3;
    s.plateTriangle3 = 3;
    s.plateTriangle6 = 3;
    s.plateQuad4 = 4;
    s.plateQuad8 = 4;
    // Forgetting the shape makes the next opening of the dialog choose one that suits the model.
    integrationShapeCode = -1;
}

// The element type decides which family of settings applies and n picks the shape within it. A
// missing set, a type listed as having no points, or a node count the family does not know gives
// 0.
int16_t getIntegrationPointCount(const PropertySet* set, int16_t n) {
    if (!set) return 0;
    int16_t type = set->elementType;
    switch (type) {
    case elementPlate: case elementShell:
        if (isThickPlateShellMaterial(set->materialModel)) return plateSetting(n);
        // Thin 6- and 8-node plates integrate four sub-elements of the 3- or 4-node rule.
        if (n == 3) return integrationScheme.plateTriangle3;
        if (n == 4) return integrationScheme.plateQuad4;
        // The product is capped at 4 times 3 points: a setting of 1 gives 4, 3 gives 12, and 7
        // also gives 12.
        if (n == 6) return integrationScheme.plateTriangle3 > 3 ? 12 : 4 * integrationScheme.plateTriangle3;
        // Likewise capped at 4 times 4: a setting of 1 gives 4, while 4 and 9 both give 16.
        if (n == 8) return integrationScheme.plateQuad4 > 4 ? 16 : 4 * integrationScheme.plateQuad4;
        return 0;
    case elementSolid: case elementVolumeHeat: case elementVolumeSeepage: return solidSetting(n);
    case elementAxisymmetricShell: return integrationScheme.line2;
    case elementVolumeInterface: case elementSurfaceInterface3d:
        // An interface pairs two faces, so it has twice the face's nodes.
        if (n == 6 || n == 8 || n == 12 || n == 16) return planarSetting(n / 2);
        showNotice("Invalid interface element.");
        return 0;
    // These take fixed counts that the dialog does not change.
    case elementSurfaceInterface: return n == 3 || n == 4 ? 1 : 4;
    case elementSlipBar: case elementLineInterface: case elementSeepage3dInterface: case elementSeepageSurfaceInterface:
    case elementSlipFrame: case elementJoint: case elementBeamInterface:
        return 1;
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d: case elementEmbeddedBar:
    case elementEmbeddedFrame: case elementAnchor: case elementCutoff: case elementSpring: case elementCutoff3d:
    case elementImpermeable:
    case elementSeepageInterface: case elementSeepageLineInterface: case elementHertzSpring: return 0;
    // Types not named above are treated as planar elements, so a new type without planar
    // integration needs a case of its own.
    default: return planarSetting(n);
    }
}

int16_t getElementIntegrationScheme(const Element* element, int16_t nodeCount) {
    return getIntegrationPointCount(getPropertySetOfObject(element), nodeCount);
}

// Gives the largest single setting over the shapes the model class can use. The solid settings
// count only in a volume model: with the defaults outside the flow variant the result is 4 without
// them and 9 with them, from the 15-node prism.
int16_t getMaxIntegrationPointCount() {
    const IntegrationScheme& s = integrationScheme;
    int16_t largest = std::max({s.planarTriangle3, s.planarTriangle6, s.planarQuad4, s.planarQuad8,
                                s.plateTriangle3, s.plateTriangle6, s.plateQuad4, s.plateQuad8, s.line2});
    if (analysisSettings.modelClass == modelVolume)
        largest = std::max({largest, s.tetra4, s.tetra10, s.wedge6, s.wedge15, s.hexa8, s.hexa20});
    return largest < 0 ? 0 : largest;
}

// The position in this array is what identifies a setting, so the order must match the pointer
// list in setStoredIntegrationSettings entry for entry. A setting added to one belongs at the same
// place in the other.
void getStoredIntegrationSettings(int16_t v[integrationSettingCount]) {
    const IntegrationScheme& s = integrationScheme;
    const int16_t stored[integrationSettingCount] = {
        s.planarTriangle3, s.planarTriangle6, s.planarQuad4, s.planarQuad8, s.tetra4, s.tetra10, s.wedge6,
        s.wedge15, s.hexa8, s.hexa20, s.plateTriangle3, s.plateTriangle6, s.plateQuad4, s.plateQuad8, s.line2};
    std::copy(stored, stored + integrationSettingCount, v);
}

void setStoredIntegrationSettings(const int16_t v[integrationSettingCount]) {
    IntegrationScheme& s = integrationScheme;
    int16_t* fields[integrationSettingCount] = {
        &s.planarTriangle3, &s.planarTriangle6, &s.planarQuad4, &s.planarQuad8, &s.tetra4, &s.tetra10,
        &s.wedge6, &s.wedge15, &s.hexa8, &s.hexa20, &s.plateTriangle3, &s.plateTriangle6, &s.plateQuad4,
        &s.plateQuad8, &s.line2};
    // Values are copied as given, without a check against the choices; showIntegrationChoices
    // reports -1 for one that is not among them.
    for (int16_t k = 0; k < integrationSettingCount; ++k) *fields[k] = v[k];
}

// Positions run from 1 to 11 and skip code 2: position 1 is code 1, position 2 is code 3 and
// position 11 is code 12.
int16_t integrationShapeOfListPosition(int16_t position) {
    if (position < 1 || position > 11) return -1;
    return position == 1 ? dialogShapeLine2 : position + 1;
}

// The inverse of integrationShapeOfListPosition. It returns 0 for code 2 and everything out of
// range, and other functions here use that 0 as their test for an unusable shape code.
int16_t syncIntegrationShapeIndex(int16_t shapeCode) {
    if (shapeCode == dialogShapeLine2) return 1;
    if (shapeCode >= dialogShapeTriangle3 && shapeCode <= dialogShapeHexa20) return shapeCode - 1;
    return 0;
}

const char* getIntegrationShapeName(int16_t shapeCode) {
    // Codes 0 and 2 pass this range check but have no name in the table, so they give null as
    // well.
    if (shapeCode < 0 || shapeCode > dialogShapeHexa20) return nullptr;
    return shapeChoices[shapeCode].name;
}

int16_t initIntegrationSchemeDialog() {
    // A usable shape from an earlier opening is kept; only without one is a default chosen, the
    // 3-node triangle for two-dimensional or shell models and the 8-node hexahedron otherwise.
    if (syncIntegrationShapeIndex(integrationShapeCode) == 0) {
        bool planar = analysisSettings.analysisDimension == 2 || analysisSettings.activeAnalysisKind == elementShell;
        integrationShapeCode = planar ? dialogShapeTriangle3 : dialogShapeHexa8;
    }
    // The backup must be taken before any choice is made, since choices go straight into the live
    // settings.
    backupScheme = integrationScheme;
    return syncIntegrationShapeIndex(integrationShapeCode);
}

void selectIntegrationShape(int16_t listPosition) {
    int16_t shape = integrationShapeOfListPosition(listPosition);
    // A position outside the list gives -1 and leaves the current shape as it was.
    if (shape > 0) integrationShapeCode = shape;
}

bool getIntegrationChoices(const char* labels[3], int16_t values[3]) {
    // The table may be indexed only with a usable shape code; on false the caller's arrays are
    // left untouched.
    if (syncIntegrationShapeIndex(integrationShapeCode) == 0) return false;
    const ShapeChoices& choices = shapeChoices[integrationShapeCode];
    for (int16_t k = 0; k < 3; ++k) {
        labels[k] = choices.labels[k];
        values[k] = choices.values[k];
    }
    return true;
}

// Finds which of the three choices matches the current setting: a 6-node prism set to 6 points
// gives 1, the second choice. The result is -1 if no shape is selected or the value is not one of
// the three.
int16_t showIntegrationChoices() {
    int16_t* setting = settingOfShape(integrationShapeCode);
    if (!setting) return -1;
    const ShapeChoices& choices = shapeChoices[integrationShapeCode];
    for (int16_t k = 0; k < 3; ++k)
        if (choices.values[k] == *setting) return k;
    return -1;
}

void chooseIntegrationValue(int16_t choice) {
    int16_t* setting = settingOfShape(integrationShapeCode);
    // The null test comes first because a null setting also means that the shape code may not be a
    // valid index into the table.
    if (!setting || choice < 0 || choice > 2) return;
    *setting = shapeChoices[integrationShapeCode].values[choice];
}

// Nothing needs copying here, as the choices are already in the live settings.
int16_t acceptIntegrationSchemeDialog() { return 1; }

int16_t cancelIntegrationSchemeDialog() {
    // Brings back all settings at once, including those of shapes changed earlier in the same
    // session; the selected shape code is kept.
    integrationScheme = backupScheme;
    return -1;
}
