// The element stiffness view: its window, the choice of the one picked element, the
// sections of its tables and their numbers, which the element library writes into the
// teaching record while it computes the element.
#include "teaching/element_stiffness_view.h"

#include "attributes/records/connectivity_sets.h"
#include "attributes/windows/load_window.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/cursors.h"
#include "platform/font_cache.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "session/tool_state.h"
#include "shell/pointer_polling.h"
#include "attributes/records/property_set_records.h"
#include "teaching/system_equations.h"
#include "teaching/teaching_drawing.h"
#include "teaching/teaching_menus.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>

// The one record that the view's functions share: the element on show, the scroll, the tool to
// give back, and what the hover and the marks on the model hold. Its cell pointers point into the
// cells of tableSections, so code that frees those tables has to clear them as well, as
// buildElementStiffnessTables does.
ElementStiffnessViewState elementStiffness = {};

namespace {

// A short name for the same object, not a copy: the assignment in resetElementStiffnessView
// replaces elementStiffness itself.
ElementStiffnessViewState& S = elementStiffness;
OffscreenImage stiffnessImage = {nullptr, nullptr, nullptr};
constexpr uint16_t elementStiffnessTemplate = 5981;

intptr_t elementStiffnessProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
// The size given here does not last: createElementStiffnessWindow moves the window to 350 by 350
// before it is shown.
const DialogTemplate elementStiffnessTemplates[] = {
    {elementStiffnessTemplate, "Element Stiffness", 233, 215, nullptr, 0, elementStiffnessProc},
};
DialogTemplateTable elementStiffnessTemplateTable(elementStiffnessTemplates, 1);

// One row table per value or point: a title, columns and labels.
TableNode* rowTable(TableNode* node, const char* title, int16_t columns, int16_t parent, int16_t kind,
                    const char* label) {
    // A row count of 0 still gives one row of cells: callers write labels into cells[0] straight
    // afterwards. The level is fixed at 2, so these tables belong under a group inside a section.
    initTableNode(node, title, 2, 0, 0, columns, parent, 0, kind, label);
    return node;
}

// Unlike rowTable it takes the level, because the global stiffness of a continuum element hangs
// directly under its section at level 1, while the other matrices sit in a group at level 2. The
// label is a format that takes two numbers, as in "  D(%d,%d)".
void matrixTable(TableNode* node, const char* title, int16_t level, int16_t rows, int16_t columns, int16_t parent,
                 int16_t kind, const char* label) {
    initTableNode(node, title, level, 0, rows, columns, parent, 1, kind, label);
}

// The section must already have been given at least this many children. Each group carries its
// point's index from 0 as parent, while its title counts from 1: p = 0 is titled "Integration
// point 1". The fill step reaches a point's tables through the same index.
void pointGroups(TableNode* section, int16_t points, int16_t tables, int16_t kind) {
    for (int16_t p = 0; p < points; ++p) {
        char title[40];
        snprintf(title, sizeof title, "Integration point %d", p + 1);
        initTableNode(&section->children[p], title, 1, tables, 0, 0, p, 0, kind);
    }
}

// One labelled cell per entry of a one-row table.
void labelCells(TableNode* table, const char* const* labels) {
    // The table's width decides how many labels are read and no length is passed along, so the
    // array must hold at least one label per column.
    for (size_t c = 0; c < table->cells[0].size(); ++c)
        snprintf(table->cells[0][c].labelText, sizeof table->cells[0][c].labelText, "%s", labels[c]);
}

// The section values the record shows, in the order of the "Section & length" rows.
struct SectionValue {
    // Pointers to members tie a row to its switch and its number in the record. Building and
    // filling both walk this one list, so a new value needs one more line here and no change in
    // either loop.
    const char *title, *label;
    uint8_t ElementTeachingRecord::*shown;
    double ElementTeachingRecord::*value;
};
const SectionValue sectionValues[] = {
    {"Thickness ", "    t", &ElementTeachingRecord::showThickness, &ElementTeachingRecord::thickness},
    {"Area      ", "    A", &ElementTeachingRecord::showArea, &ElementTeachingRecord::area},
    {"Ix        ", "    J", &ElementTeachingRecord::showTorsion, &ElementTeachingRecord::torsionConstant},
    {"Iy        ", "    Iy", &ElementTeachingRecord::showIy, &ElementTeachingRecord::momentIy},
    {"Iz        ", "    Iz", &ElementTeachingRecord::showIz, &ElementTeachingRecord::momentIz},
    {"Angle     ", "    \u03b8", &ElementTeachingRecord::showAngle, &ElementTeachingRecord::angle},
    {"Length    ", "    L", &ElementTeachingRecord::showLength, &ElementTeachingRecord::length},
};

// Sections 0 and 1, common to every kind: node coordinates, section values and the property.
void buildGeometryAndPropertySections(const ElementTeachingRecord& r) {
    // The values are counted before the group is made because its number of children is fixed when
    // it is initialised. With thickness and length switched on, shownValues is 2 and the geometry
    // section gets two groups; with none it gets the coordinates alone.
    int16_t n = r.nodeCount, shownValues = 0;
    for (const SectionValue& v : sectionValues) shownValues += r.*v.shown ? 1 : 0;
    TableNode* geometry = &tableSections[0];
    initTableNode(geometry, "Geometry", 0, shownValues ? 2 : 1, 0, 0, -1, 0, kindGeometry);
    TableNode* coordinatesGroup = &geometry->children[0];
    initTableNode(coordinatesGroup, "Coordinates", 1, n, 0, 0, -1, 0, kindGeometry);
    // The node's index goes in as the row's parent. drawCellMarksAgain reads it back from the
    // hovered cell to highlight that node on the model, whereas the section values carry -1 and
    // highlight nothing.
    for (int16_t a = 0; a < n; ++a) {
        char title[20];
        snprintf(title, sizeof title, "Node %3d  ", a + 1);
        TableNode* row = rowTable(&coordinatesGroup->children[a], title, 3, a, kindGeometry, nullptr);
        const char axes[3] = {'X', 'Y', 'Z'};
        for (int c = 0; c < 3; ++c) snprintf(row->cells[0][c].labelText, sizeof row->cells[0][c].labelText, "         %c(%d)", axes[c], a + 1);
    }
    if (shownValues) {
        TableNode* group = &geometry->children[1];
        initTableNode(group, "Section & length", 1, shownValues, 0, 0, -1, 0, kindGeometry);
        // k counts the rows in use, not the entries of sectionValues, so hidden values leave no
        // gap. fillGeometryAndPropertySections has to skip by the same switches, or numbers would
        // land beside the wrong titles.
        int16_t k = 0;
        for (const SectionValue& v : sectionValues)
            if (r.*v.shown) rowTable(&group->children[k++], v.title, 1, -1, kindGeometry, v.label);
    }
    TableNode* property = &tableSections[1];
    // The modulus row is there in every case, Poisson's ratio and the constitutive matrix when the
    // record has them. With the matrix but no ratio, groups is 2 and the matrix sits at child 1;
    // with both, groups is 3 and it sits at child 2. Hence groups - 1 below, and children.back()
    // when the numbers are written.
    int16_t groups = (int16_t)(1 + (r.poissonCount > 0) + (r.constitutiveSize > 0));
    initTableNode(property, "Property", 0, groups, 0, 0, -1, 0, kindProperty);
    // Field elements show their conductivity or permeability in the modulus row.
    const char* modulusTitle = !r.fieldElement ? "Elastic modulus" : isHeatType(r.elementType) ? "Conductivity" : "Permeability";
    rowTable(&property->children[0], modulusTitle, 1, -1, kindProperty, r.fieldElement ? "         K" : "         E");
    if (r.poissonCount > 0) rowTable(&property->children[1], "Poisson's ratio", 1, -1, kindProperty, "    \u03bd");
    if (r.constitutiveSize > 0) {
        TableNode* group = &property->children[groups - 1];
        initTableNode(group, "Constitutive matrix", 1, 1, 0, 0, -1, 0, kindProperty);
        matrixTable(&group->children[0], "", 2, r.constitutiveSize, r.constitutiveSize, -1, kindProperty, "  D(%d,%d)");
        if (!r.lineElement) setConstitutivePictures(&group->children[0], r.elementType);
    }
}

// Writes numbers into the tables laid out by buildGeometryAndPropertySections and relies on the
// same counts and switches in the record. If one of those changes after the build, the tables have
// to be built again before this runs.
void fillGeometryAndPropertySections(const ElementTeachingRecord& r) {
    TableNode& coordinates = tableSections[0].children[0];
    for (int16_t a = 0; a < r.nodeCount; ++a) writeVectorCells(&coordinates.children[a], &r.nodeCoordinates[(size_t)a * 3]);
    // A second child exists just when at least one section value is shown, so the number of
    // children stands in for counting the switches again.
    if (tableSections[0].children.size() > 1) {
        int16_t k = 0;
        for (const SectionValue& v : sectionValues)
            if (r.*v.shown) writeScalarCell(&tableSections[0].children[1].children[k++], r.*v.value);
    }
    TableNode& property = tableSections[1];
    // The table has one column, so the address of a single number serves as a vector of length
    // one.
    writeVectorCells(&property.children[0], &r.modulus);
    if (r.poissonCount > 0) writeVectorCells(&property.children[1], &r.poissonRatio);
    if (r.constitutiveSize > 0) writeMatrixCells(&property.children.back().children[0], r.constitutiveMatrix.data());
}

// The member's transformation: R in the diagonal blocks, two of them (four in a 3-D frame).
int16_t transformationBlocks(const ElementTeachingRecord& r) { return r.elementType == elementFrame3d ? 4 : 2; }

// Section order for a member: geometry, property, transformation, stiffness and, when the record
// asks for them, nodal forces. fillLineElementTables addresses them by these positions, so an
// insertion or a change of order has to be made in both functions.
void buildLineElementSections(const ElementTeachingRecord& r) {
    int16_t rr = r.rotationRows, rc = r.rotationColumns, m = transformationBlocks(r), d = r.elementDof;
    tableSections.assign(r.showNodalForces ? 5 : 4, TableNode{});
    buildGeometryAndPropertySections(r);
    TableNode* transformation = &tableSections[2];
    initTableNode(transformation, "Coordinate transformation", 0, 3, 0, 0, -1, 0, kindTransformation);
    TableNode* g = transformation->children.data();
    initTableNode(&g[0], "Directional cosine", 1, 1, 0, 0, -1, 0, kindTransformation);
    initTableNode(&g[0].children[0], "", 2, 0, 0, r.directionCosineCount, -1, 1, kindTransformation);
    static const char* const planeCosines[] = {"    cos \u03b1", "    sin \u03b1"};
    static const char* const spaceCosines[] = {"    cos \u03b1", "    cos \u03b2", "    cos \u03b3"};
    // Two cosines are labelled as cos and sin of one angle in the plane; any other count takes the
    // three space labels, so it must not exceed three.
    labelCells(&g[0].children[0], r.directionCosineCount == 2 ? planeCosines : spaceCosines);
    initTableNode(&g[1], "Rotation matrix", 1, 1, 0, 0, -1, 0, kindTransformation);
    matrixTable(&g[1].children[0], "", 2, rr, rc, -1, kindTransformation, "   R(%d,%d)");
    initTableNode(&g[2], "Transformation matrix", 1, 1, 0, 0, -1, 0, kindTransformationMatrix);
    // The size follows from the blocks: a 3 by 3 R with four blocks gives a 12 by 12 table. R need
    // not be square, and then T is not square either.
    matrixTable(&g[2].children[0], "", 2, (int16_t)(rr * m), (int16_t)(rc * m), -1, kindTransformationMatrix,
                "   T(%d,%d)");
    TableNode* stiffness = &tableSections[3];
    initTableNode(stiffness, "Stiffness matrix", 0, 2, 0, 0, -1, 0, kindLocalStiffnessSection);
    initTableNode(&stiffness->children[0], "In local coordinates", 1, 1, 0, 0, -1, 0, kindLocalStiffnessSection);
    matrixTable(&stiffness->children[0].children[0], "", 2, r.localDof, r.localDof, -1, kindLocalStiffness,
                "  k'(%d,%d)");
    // The end releases change which formula pictures suit the local stiffness entries. A record
    // without an element, or an element without a connectivity set, counts as having no release at
    // either end.
    const ConnectivitySet* joint = r.element ? r.element->connectivitySet : nullptr;
    setLocalStiffnessPictures(&stiffness->children[0].children[0], r.elementType,
                              joint && joint->endRelease[startReleased], joint && joint->endRelease[endReleased]);
    initTableNode(&stiffness->children[1], "In global coordinates", 1, 1, 0, 0, -1, 0, kindStiffnessSection);
    matrixTable(&stiffness->children[1].children[0], "", 2, d, d, -1, kindStiffnessGlobal, "  K(%d,%d)");
    // From here on the fifth section exists, so this test has to agree with the count of 5 or 4
    // given to tableSections above.
    if (!r.showNodalForces) return;
    TableNode* forces = &tableSections[4];
    initTableNode(forces, "Equivalent nodal forces", 0, 2, 0, 0, -1, 0, kindNodalForces);
    static const char* const local3[] = {"         Fx'", "         Fy'", "         M"};
    static const char* const global3[] = {"         Fx", "         Fy", "         M"};
    static const char* const local6[] = {"         Fx'", "         Fy'", "         Fz'",
                                         "         Mx'", "         My'", "         Mz'"};
    static const char* const global6[] = {"         Fx", "         Fy", "         Fz",
                                          "         Mx", "         My", "         Mz"};
    const char* const groupTitles[2] = {"In local coordinates", "In global coordinates"};
    const int16_t kinds[2] = {kindNodalForcesLocal, kindNodalForcesGlobal};
    for (int k = 0; k < 2; ++k) {
        TableNode* group = &forces->children[k];
        initTableNode(group, groupTitles[k], 1, r.nodeCount, 0, 0, -1, 0, kinds[k]);
        // Each row carries its node as parent. On hover, drawCellMarksAgain takes the node from
        // there and the direction from the column to place the force arrow on the model.
        for (int16_t a = 0; a < r.nodeCount; ++a) {
            char title[20];
            snprintf(title, sizeof title, "Node %d    ", a + 1);
            TableNode* row = rowTable(&group->children[a], title, r.dofPerNode, a, kinds[k], nullptr);
            // More than three unknowns per node selects the six labels with three forces and three
            // moments; otherwise the plane set with Fx, Fy and M is used. Primed names stand for
            // member axes, the group built with k = 0.
            labelCells(row, r.dofPerNode > 3 ? (k == 0 ? local6 : global6) : (k == 0 ? local3 : global3));
        }
    }
}

void fillLineElementTables(const ElementTeachingRecord& r) {
    int16_t rr = r.rotationRows, rc = r.rotationColumns, m = transformationBlocks(r);
    TableNode* g = tableSections[2].children.data();
    writeVectorCells(&g[0].children[0], r.directionCosines.data());
    writeMatrixCells(&g[1].children[0], r.rotationMatrix.data());
    // The record holds R alone, so T is put together here: zeros everywhere, then a copy of R in
    // each diagonal block. For a 3 by 3 R and four blocks, entry (1,0) of block b = 2 lands in row
    // 7, column 6, at index 7 * 12 + 6 = 90.
    std::vector<double> T((size_t)rr * m * rc * m, 0.0);
    for (int b = 0; b < m; ++b)
        for (int i = 0; i < rr; ++i)
            for (int j = 0; j < rc; ++j) T[(size_t)(b * rr + i) * rc * m + b * rc + j] = r.rotationMatrix[(size_t)i * rc + j];
    writeMatrixCells(&g[2].children[0], T.data());
    writeMatrixCells(&tableSections[3].children[0].children[0], r.localStiffnessMatrix.data());
    writeMatrixCells(&tableSections[3].children[1].children[0], r.stiffnessMatrix.data());
    // Without results for a numbered line element the force rows keep their labels and get no
    // numbers here. The size is tested as well as the switch, because the section is there only if
    // the tables were built with it.
    if (!r.showNodalForces || tableSections.size() < 5 || !isNumberedLineElement(r.element) ||
        !lineElementResults.allocated || !lineElementResults.fixedEndForces)
        return;
    // The fixed-end forces of the member loads, in member axes, and turned into global axes.
    const double* fixed = fixedEndForcesOf(r.element->lineElementNumber);
    // The fixed-end values are stored six to a node whatever the element uses, hence the step of a
    // * 6. The row's own width then decides how many of them are shown.
    int16_t n = r.dofPerNode;
    for (int16_t a = 0; a < r.nodeCount && a < 2; ++a) {
        const double* F = fixed + a * 6;
        double global[6] = {};
        // This multiplies by the transpose of R, which leads from member axes back to global ones.
        // For a plane member turned by 90 degrees the rows of R are (0 1 0), (-1 0 0) and (0 0 1),
        // so a local (0, 5, 2) becomes (-5, 0, 2). With more than three unknowns the moments are
        // turned by the same R.
        for (int j = 0; j < 3 && j < n; ++j)
            for (int c = 0; c < std::min<int16_t>(n, 3); ++c) {
                global[j] += r.rotationMatrix[(size_t)c * rc + j] * F[c];
                if (n > 3) global[j + 3] += r.rotationMatrix[(size_t)c * rc + j] * F[c + 3];
            }
        writeVectorCells(&tableSections[4].children[0].children[a], F);
        writeVectorCells(&tableSections[4].children[1].children[a], global);
    }
}

// Lays out the eight sections of elements with integration points. fillElementStiffnessTables
// writes to sections 2 to 7 by number and to the tables of a point by their place in its group, so
// the order here is a contract between the two.
void buildContinuumSections(const ElementTeachingRecord& r) {
    int16_t P = r.pointCount, n = r.nodeCount, q = r.naturalCount, j = r.jacobianSize, d = r.elementDof;
    // The record stores three coordinates for each point in any case; this sets how many of them
    // the row shows. A row of two cells shows x and y and leaves out the third number.
    int16_t coordinates = (int16_t)(r.jacobianSize == 3 ? 3 : 2);
    tableSections.assign(8, TableNode{});
    buildGeometryAndPropertySections(r);

    TableNode* scheme = &tableSections[2];
    initTableNode(scheme, "Integration scheme", 0, P, 0, 0, -1, 0, kindIntegrationScheme);
    pointGroups(scheme, P, 3, kindIntegrationScheme);
    TableNode* shape = &tableSections[3];
    initTableNode(shape, "Shape function", 0, P, 0, 0, -1, 0, kindShapeFunction);
    pointGroups(shape, P, 3, kindShapeFunction);
    TableNode* jacobian = &tableSections[4];
    initTableNode(jacobian, "Jacobian matrix", 0, P, 0, 0, -1, 0, kindJacobian);
    pointGroups(jacobian, P, 3, kindJacobian);
    TableNode* strain = &tableSections[5];
    initTableNode(strain, r.fieldElement ? "Gradient matrix" : "Strain displacement matrix", 0, P, 0, 0, -1, 0,
                  kindStrainDisplacement);
    // A shell's blocks: the membrane rows, then (thick) the strains of the rotations and the
    // shears, or (thin) the curvatures.
    bool shell = r.bendingRows > 0, thick = r.shearRows > 0;
    // The number of tables per point has to match the indices used below: a thick shell fills 0 to
    // 2, a thin one puts bending at 1, and any other element has a single matrix at 0.
    pointGroups(strain, P, shell ? (thick ? 3 : 2) : 1, kindStrainDisplacement);
    TableNode* integrand = &tableSections[6];
    initTableNode(integrand, "Stiffness integration", 0, P, 0, 0, -1, 0, kindStiffnessIntegration);
    pointGroups(integrand, P, 1, kindStiffnessIntegration);
    for (int16_t p = 0; p < P; ++p) {
        TableNode* g = scheme->children[p].children.data();
        rowTable(&g[0], "Weight                   ", 1, p, kindIntegrationScheme, "         W");
        rowTable(&g[1], "Natural(area) coordinates", q, p, kindIntegrationScheme, "   \u03be(%d)");
        rowTable(&g[2], "Cartesian coordinates    ", coordinates, p, kindIntegrationScheme, "         X(%d)");
        TableNode* s = shape->children[p].children.data();
        matrixTable(&s[0], "Shape function", 2, 1, n, p, kindShapeFunction, "   N(%d,%d)");
        matrixTable(&s[1], "Shape function derivative (natural)", 2, q, n, p, kindShapeFunction, "  dN(%d,%d)");
        matrixTable(&s[2], "Shape function derivative (Cartesian)", 2, q, n, p, kindShapeFunction, "  dN(%d,%d)");
        TableNode* J = jacobian->children[p].children.data();
        matrixTable(&J[0], "Jacobian matrix", 2, j, j, p, kindJacobian, "   J(%d,%d)");
        matrixTable(&J[1], "Jacobian inverse", 2, j, j, p, kindJacobian, "  J'(%d,%d)");
        rowTable(&J[2], "Jacobian determinant", 1, p, kindJacobian, "    |J|");
        TableNode* B = strain->children[p].children.data();
        if (shell) {
            matrixTable(&B[0], "Membrane", 2, r.strainRows, r.strainColumns, p, kindStrainDisplacement, "    A(%d,%d)");
            if (thick) matrixTable(&B[1], "Shear", 2, r.shearRows, r.shearColumns, p, kindStrainDisplacement, "    B(%d,%d)");
            // Bending moves up to index 1 when there is no shear table. The fill step picks the
            // slot by the same test on shearRows.
            matrixTable(&B[thick ? 2 : 1], "Bending", 2, r.bendingRows, r.bendingColumns, p, kindStrainDisplacement,
                        "    C(%d,%d)");
        } else {
            matrixTable(&B[0], "", 2, r.strainRows, r.strainColumns, p, kindStrainDisplacement,
                        r.fieldElement ? "  g(%d,%d)" : "   B(%d,%d)");
        }
        matrixTable(&integrand->children[p].children[0], "", 2, d, d, p, kindStiffnessIntegration, "  I(%d,%d)");
    }
    TableNode* stiffness = &tableSections[7];
    initTableNode(stiffness, "Stiffness matrix", 0, 1, 0, 0, -1, 0, kindStiffnessSection);
    matrixTable(&stiffness->children[0], "", 1, d, d, -1, kindStiffnessGlobal, "  K(%d,%d)");
}

// The element as the element library reads it, computed once with the record held.
void computeWithRecord(const Element* element) {
    LibraryNode nodes[27] = {};
    LibraryElement library = {};
    library.nodeCount = element->nodeCount;
    for (int32_t a = 0; a < element->nodeCount && a < 27; ++a) {
        std::memcpy(nodes[a].coordinates, element->nodes[a]->coordinates, sizeof nodes[a].coordinates);
        nodes[a].firstDof = -1;
    }
    library.nodes = nodes;
    library.links = element;
    library.localAxisSet = element->localAxisSet;
    SetElasticMatrices matrices;
    // The library element points to the matrices object once resolved, so that object is declared
    // out here to outlive the computation. The cache is cleared before computing, so that a
    // constitutive matrix kept from an earlier element or property does not stand in for this
    // one's.
    resolveLibraryElement(&library, &matrices);
    clearConstitutiveCache();
    computeElementMatricesWithoutRecord(&library);
}

void drawMessage(const char* first, const char* second) {
    selectBlackPenBrushAndText();
    selectFontArial14();
    drawTextAt(10, 20, first);
    drawTextAt(10, 35, second);
}

// The tables are laid out in content coordinates, so the scroll is added to the pointer first. A
// toggle wins over a cell, and a click on neither returns without a repaint.
void onMouseDown(int32_t x, int32_t y) {
    int32_t cx = x + S.scrollX, cy = y + S.scrollY;
    if (TableNode* node = findToggleAtPoint(cx, cy)) {
        if (node->expanded) collapseTableNode(node);
        else node->expanded = 1;
    } else if (TableCell* cell = findTableCellAtPoint(cx, cy)) {
        setTableSymbolMode(cell, cell->symbolMode ? 0 : 1);
    } else {
        return;
    }
    // Opening or closing a line moves the cells below it. The hover is dropped so that no outline
    // stays on a cell that has moved or gone out of sight, and the layout must run before the
    // paint that uses the new positions.
    S.hoveredCell = nullptr;
    S.titleHovered = 0;
    layoutTableOutline();
    paintElementStiffnessView();
}

// Messages for any window other than the current handle are ignored. That covers those that come
// before createElementStiffnessWindow has stored the handle, and those sent while
// closeElementStiffnessView takes the window down, since it clears the handle first.
intptr_t elementStiffnessProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag || window != elementStiffnessView) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgPaint: paintElementStiffnessView(); return 0;
    case msgSize:
        // The image belongs to the old client size, so it is thrown away and the paint that
        // follows starts a new one.
        discardOffscreenImage(&stiffnessImage);
        paintElementStiffnessView();
        return 0;
    case msgLeftButtonDown: onMouseDown(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgMouseMove: {
        // The shell's hover gives the view its pointer turn and ends the marks beneath it,
        // so the cell's own marks on the model follow it.
        PixelRect client;
        getClientRectOnScreen(window, &client);
        trackPointerHover(PixelPoint{client.left + lowWordSigned(lng), client.top + highWordSigned(lng)});
        // One of two hovers runs: with the system equations open, the pointer probes where an
        // entry goes in the system matrix; without them it brings up the cell's pop-up and its
        // marks on the model.
        if (systemEquationsView) trackStiffnessMatrixHover(lowWordSigned(lng), highWordSigned(lng));
        else trackCellPopup(lowWordSigned(lng), highWordSigned(lng));
        return 0;
    }
    case msgClose:
    case msgCommand:
        // The Cancel command closes the view just as the window's close button does; any other
        // command is left unhandled.
        if (message == msgCommand && lowWord(word) != itemCancel) return 0;
        closeElementStiffnessView(commandNone);
        return 1;
    default: return 0;
    }
}

void createElementStiffnessWindow() {
    PixelRect r = placeTeachingWindowRect(350, 350);
    elementStiffnessView = createDialogFromTemplate(elementStiffnessTemplate, programMainView(), elementStiffnessProc);
    if (!elementStiffnessView) return;
    moveWindow(elementStiffnessView, std::max(0, r.left), r.top, 350, 350, false);
    S.scrollX = S.scrollY = 0;
    showWindow(elementStiffnessView, showNormal);
}

}  // namespace

// Looks for exactly one picked element and leaves the reason for a null result in selectionState,
// which the paint turns into a message: 0 none, 1 found, 2 several, 3 no property. The scan ends
// at the second pick. Only a selected value of exactly 1 counts as picked.
const Element* findSingleSelectedElement() {
    const Element* found = nullptr;
    S.selectionState = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (element->selected != 1) continue;
        if (found) {
            S.selectionState = 2;
            return nullptr;
        }
        found = element;
    }
    // An element with stage property sets passes here even if none of them applies to the current
    // stage. Callers therefore still ask getPropertySetInCurrentStage before they use its
    // property.
    if (found && !found->propertySet && !found->stagePropertySets) {
        S.selectionState = 3;
        return nullptr;
    }
    S.selectionState = found ? 1 : 0;
    return found;
}

// Starts the tables afresh from the record's sizes, with labels but without numbers;
// fillElementStiffnessTables has to follow. The hovered cell and the pop-up cell are cleared
// because they pointed into the outline freed on the line before.
void buildElementStiffnessTables() {
    freeTableOutline();
    S.hoveredCell = nullptr;
    S.titleHovered = 0;
    S.popupCell = nullptr;
    // A left edge of -1000 means that no pop-up is on show; trackCellPopup tests for it.
    S.popupRect = PixelRect{-1000, -1000, -1000, -1000};
    if (S.modelMarked) markCellOnModel(nullptr);
    // The formula pictures are loaded before the sections are built, because building them assigns
    // pictures to the cells of the constitutive and local stiffness matrices.
    if (teachingRecord) loadElementStiffnessPictures(teachingRecord->elementType);
    if (!teachingRecord || !teachingRecord->active) return;
    if (teachingRecord->lineElement) buildLineElementSections(*teachingRecord);
    else buildContinuumSections(*teachingRecord);
    layoutTableOutline();
}

// Computes the element and copies the record's numbers into tables that already exist. It changes
// no table's shape, so the lines the user has opened stay open when just the numbers differ.
void fillElementStiffnessTables(const Element* element) {
    ElementTeachingRecord* r = teachingRecord;
    // A member has at least four sections and a continuum element eight. Fewer means the tables
    // were not built for this kind of record, and the fixed indices below would run past the end.
    if (!r || !r->active || tableSections.size() < (r->lineElement ? 4u : 8u)) return;
    computeWithRecord(element);
    for (int16_t a = 0; a < r->nodeCount && a < element->nodeCount; ++a)
        for (int i = 0; i < 3; ++i) r->nodeCoordinates[(size_t)a * 3 + i] = element->nodes[a]->coordinates[i];
    fillGeometryAndPropertySections(*r);
    if (r->lineElement) {
        fillLineElementTables(*r);
        return;
    }
    int16_t P = r->pointCount, n = r->nodeCount, q = r->naturalCount, j = r->jacobianSize, d = r->elementDof;
    // The record keeps the arrays of all points end to end, so a point's data start at p times the
    // size of one matrix. With two natural directions and four nodes, the derivatives of p = 3
    // start at 3 * 2 * 4 = 24.
    for (int16_t p = 0; p < P; ++p) {
        TableNode* g = tableSections[2].children[p].children.data();
        writeScalarCell(&g[0], r->weights[p]);
        writeVectorCells(&g[1], &r->naturalCoordinates[(size_t)p * q]);
        writeVectorCells(&g[2], &r->pointCoordinates[(size_t)p * 3]);
        TableNode* s = tableSections[3].children[p].children.data();
        writeMatrixCells(&s[0], &r->shapeValues[(size_t)p * n]);
        writeMatrixCells(&s[1], &r->naturalDerivatives[(size_t)p * q * n]);
        writeMatrixCells(&s[2], &r->cartesianDerivatives[(size_t)p * q * n]);
        TableNode* J = tableSections[4].children[p].children.data();
        writeMatrixCells(&J[0], &r->jacobians[(size_t)p * j * j]);
        writeMatrixCells(&J[1], &r->inverseJacobians[(size_t)p * j * j]);
        writeScalarCell(&J[2], r->jacobianDeterminants[p]);
        TableNode* B = tableSections[5].children[p].children.data();
        writeMatrixCells(&B[0], &r->strainMatrices[(size_t)p * r->strainRows * r->strainColumns]);
        if (r->shearRows > 0) writeMatrixCells(&B[1], &r->shearMatrices[(size_t)p * r->shearRows * r->shearColumns]);
        if (r->bendingRows > 0)
            writeMatrixCells(&B[r->shearRows > 0 ? 2 : 1],
                             &r->bendingMatrices[(size_t)p * r->bendingRows * r->bendingColumns]);
        writeMatrixCells(&tableSections[6].children[p].children[0], &r->pointIntegrands[(size_t)p * d * d]);
    }
    writeMatrixCells(&tableSections[7].children[0], r->stiffnessMatrix.data());
}

// Follows the picks in the main view. When no single usable element is picked, the one on show
// stays with its tables, because currentElement changes only after a valid new pick.
void onElementSelectionChanged() {
    if (!elementStiffnessView) return;
    const Element* element = findSingleSelectedElement();
    if (element && element != S.currentElement) {
        if (!getPropertySetInCurrentStage(element)) {
            reportNotice("Element property not assigned!");
        } else {
            // An element of the same type and node count fits the tables already there, so the
            // record and the opened lines are kept and only the numbers change. Otherwise the
            // outline and the record are both dropped and made again, the record first since the
            // tables take their sizes from it.
            bool rebuild = !S.currentElement || !teachingRecord || S.currentElement->nodeCount != element->nodeCount ||
                           teachingRecord->elementType != getPropertySetInCurrentStage(element)->elementType;
            if (rebuild) {
                freeTableOutline();
                freeTeachingRecord();
                teachingRecord = createTeachingRecord(element);
                buildElementStiffnessTables();
            }
            S.currentElement = element;
            // The record must name the new element before the fill, because fillLineElementTables
            // looks up the fixed-end forces through it.
            teachingRecord->element = element;
            fillElementStiffnessTables(element);
            layoutTableOutline();
            // The member loads its nodal forces come from, into the view's image so that
            // a paint keeps them, with the selection highlight over them again.
            if (currentViewWindow) {
                beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
                redrawLoadsOnObject(const_cast<Element*>(element));
                copyDcToMainViewWindow(ViewCanvas.dc);
                redrawSelectionHighlight();
            }
        }
    }
    paintElementStiffnessView();
}

// Keeps the numbers right when a node's data change while the view is open. Nodes that do not
// belong to the element on show are passed over, which spares a computation of the element.
void refreshElementTeachingViewForNode(const Node* node) {
    const Element* element = S.currentElement;
    if (!elementStiffnessView || !element || !teachingRecord || !node) return;
    bool holds = false;
    for (int16_t k = 0; k < element->nodeCount; ++k) holds = holds || element->nodes[k] == node;
    if (!holds) return;
    fillElementStiffnessTables(element);
    layoutTableOutline();
    paintElementStiffnessView();
}

// The probes' marks over the tables: the hovered entry or matrix outlined beside the
// system equations, else the pop-up of the cell under the pointer.
static void drawProbeOverlays(const PixelRect& client);

void paintElementStiffnessView() {
    if (!elementStiffnessView) return;
    PixelRect client;
    if (!beginTeachingPicture(&stiffnessImage, elementStiffnessView, &client)) return;
    // An element on show outranks the state of the current pick: clearing the selection, or
    // picking several, leaves its tables on the window. The property is asked for again at each
    // paint, since it can be missing in the stage now shown.
    int16_t state = S.currentElement ? 1 : S.selectionState;
    if (S.currentElement && !getPropertySetInCurrentStage(S.currentElement))
        drawMessage("The selected element is not assigned", "with properties.");
    else if (state == 0) drawMessage("No element selected.", "Select an element.");
    else if (state == 2) drawMessage("More than one elements selected.", "Select one element only.");
    else if (state == 3) drawMessage("The selected element is not assigned", "with properties.");
    else {
        drawTableOutline(S.scrollX, S.scrollY);
        drawProbeOverlays(client);
    }
    endTeachingPicture(&stiffnessImage, elementStiffnessView, client, 0);
}

BitmapRef drawElementStiffnessPage() {
    if (!elementStiffnessView || !S.currentElement || !teachingRecord || !getPropertySetInCurrentStage(S.currentElement))
        return nullptr;
    // The page is as large as the whole outline, so the layout is brought up to date before its
    // width and height are read. It is drawn from the origin, which makes the page independent of
    // how far the window is scrolled.
    layoutTableOutline();
    return drawTeachingPage(elementStiffnessView, tableContentWidth, tableContentHeight, [] { drawTableOutline(0, 0); });
}

void openElementStiffnessView() {
    if (elementStiffnessView) return;
    collectAnalysisElements();
    if (modelTables.elementCount < 1) {
        reportNotice("Element property should be assigned for display of element stiffness matrix!");
        return;
    }
    S.currentElement = nullptr;
    // The tool is noted before the running command is left, since leaving it may change the tool;
    // closeElementStiffnessView gives it back.
    S.savedTool = toolState[wordCurrentTool];
    // Beside the system equations this view is a companion: that command goes on running and this
    // one is not entered. Closing makes the matching distinction.
    if (!isRunningCommand(commandSystemEquationsView)) {
        leaveCurrentCommand(commandElementStiffnessView);
        setRunningCommand(commandElementStiffnessView);
    }
    // The view opens with nothing picked. The search after it then sets selectionState to 0, so
    // the first paint asks for an element instead of showing a state left from an earlier session.
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->selected = 0;
    findSingleSelectedElement();
    createElementStiffnessWindow();
    toolState[wordCurrentTool] = toolSelectSurfaceElement;
    updateTeachingMenus();
    paintElementStiffnessView();
}

void closeElementStiffnessView(int16_t newCode) {
    // The node and element pick tools stay at hand beside the view: a node of its element
    // may be dragged, another element picked.
    if (elementStiffnessView && (newCode == toolSelectNode || isElementSelectionTool(newCode))) return;
    // The marks go first, while the view's state is still whole. The pointers to the element, the
    // record and the tables are of no use after the frees below.
    if (S.modelMarked) markCellOnModel(nullptr);
    S.currentElement = nullptr;
    if (elementStiffnessView) {
        WindowRef window = elementStiffnessView;
        // The handle is cleared before the window is closed, so messages sent during the closing
        // find no view and neither paint nor close a second time.
        elementStiffnessView = nullptr;
        closeWindowQuietly(window);
    }
    discardOffscreenImage(&stiffnessImage);
    updateTeachingMenus();
    freeTeachingRecord();
    freeTableOutline();
    freeElementStiffnessPictures();
    setLastCommand(commandElementStiffnessView);
    // With the system equations still open, control returns to their command and the saved tool is
    // left alone; it is restored only when this view was the running command.
    if (systemEquationsView) {
        setRunningCommand(commandSystemEquationsView);
        return;
    }
    endRunningCommand(commandElementStiffnessView);
    toolState[wordCurrentTool] = S.savedTool;
}

// Puts the state back to its defaults and forgets the handle, but closes no window and frees no
// table or image. That work belongs to closeElementStiffnessView.
void resetElementStiffnessView() {
    S = ElementStiffnessViewState{};
    elementStiffnessView = nullptr;
}

// ---- the probe into the system equations ----

namespace {

// The table of the element's stiffness in global axes and the section that holds it.
TableNode* stiffnessSection() {
    // The section is found by its title because its position differs: 3 for a member, 7 for a
    // continuum element. A new wording for "Stiffness matrix" in either build function has to be
    // repeated here, or the hover finds no section.
    for (TableNode& section : tableSections)
        if (std::strcmp(section.title, "Stiffness matrix") == 0) return &section;
    return nullptr;
}

// Searches depth first for the table whose first cell has the global stiffness kind. For a member
// this passes over the table in local coordinates, which stands ahead of it in the same section.
TableNode* globalStiffnessTable(TableNode& node) {
    if (!node.cells.empty() && !node.cells[0].empty() && node.cells[0][0].sectionKind == kindStiffnessGlobal) return &node;
    for (TableNode& child : node.children)
        if (TableNode* found = globalStiffnessTable(child)) return found;
    return nullptr;
}

int32_t shownElementIndex() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (modelTables.elementTable[e] == S.currentElement) return e;
    return -1;
}

// Cells keep their place in the scrolled content; taking off the scroll gives the window's
// coordinates, the reverse of what the pointer functions do.
PixelRect cellRectInWindow(const TableCell& cell) {
    return PixelRect{cell.x - S.scrollX, cell.y - S.scrollY, cell.x + cell.width - S.scrollX, cell.y + cell.height - S.scrollY};
}

// The matrix's outline: the whole square for the square form, else the upper triangle
// with the diagonal in steps along the diagonal cells.
void outlineMatrix(const TableNode& table) {
    if (table.cells.empty() || table.cells[0].empty()) return;
    PixelRect first = cellRectInWindow(table.cells.front().front()), last = cellRectInWindow(table.cells.back().back());
    selectBluePenBrushAndText();
    if (systemEquations.storageForm == formSquare) {
        drawRectangleOutline(first.left, first.top, last.right, last.bottom);
        return;
    }
    // The line goes up the right side, back along the top, then down in steps. For two by two
    // cells of 10 pixels at the origin it runs (20,20), (20,0), (0,0), (0,10), (10,10), (10,20)
    // and ends at (20,20), so the outline closes by itself.
    moveToPoint(last.right, last.bottom);
    lineToPoint(last.right, first.top);
    lineToPoint(first.left, first.top);
    for (size_t i = 0; i < table.cells.size() && i < table.cells[i].size(); ++i) {
        PixelRect d = cellRectInWindow(table.cells[i][i]);
        lineToPoint(d.left, d.bottom);
        lineToPoint(d.right, d.bottom);
    }
}

// The pop-up of the cell under the pointer at the point, into the picture.
void drawCellPopup(const TableCell& cell, PixelPoint at, const PixelRect& client) {
    // A cell in symbol mode pops up its number, and one outside it pops up its formula. If the
    // formula picture is not loaded, the plain label takes its place.
    const char* formula = cell.picture && isFormulaPictureLoaded(cell.picture) ? formulaPictureText(cell.picture) : nullptr;
    const char* text = cell.symbolMode ? cell.numberText : formula ? formula : cell.labelText;
    snprintf(S.popupText, sizeof S.popupText, "%s", text);
    selectFontArial14();
    int32_t width = 0, height = 0;
    measureTextExtent(text, &width, &height);
    width += 6;
    const int32_t boxHeight = 14;
    // The box is kept inside the window. At a right edge of 350, a box 50 wide for a pointer at x
    // = 300 would start at 310 and is moved to 299. At a bottom edge of 300, a pointer at y = 280
    // puts the top at 290, which does not fit, so the box goes above, from 256 to 270.
    int32_t left = at.x + 10, top = at.y + 10;
    if (left + width >= client.right) left = client.right - 1 - width;
    // The cursor points up over a box below the pointer, down under one above it.
    if (top + boxHeight < client.bottom) {
        showYieldSurfPointUpCursor();
    } else {
        top = at.y - 10 - boxHeight;
        showYieldSurfPointDownCursor();
    }
    PixelRect box = {left, top, left + width, top + boxHeight};
    PixelRect outline = cellRectInWindow(cell);
    BrushRef brush = createSolidBrush(cell.symbolMode ? stockBrushColor(brushLightYellow) : rgbColor(223, 223, 255));
    BrushRef saved = currentFillBrush;
    currentFillBrush = brush;
    fillRectWithCurrentBrush(box);
    // The previous brush is made current again before the temporary one is deleted, so that later
    // fills do not use a deleted brush.
    currentFillBrush = saved;
    deleteGdiObject(brush);
    selectGreyPen();
    drawRectangleOutline(box.left, box.top, box.right, box.bottom);
    drawRectangleOutline(outline.left, outline.top, outline.right, outline.bottom);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(box.left + 2, box.top + 10, text);
    // The rectangle takes in both the box and the cell's outline with a pixel to spare. Having
    // left its -1000 position, it also tells trackCellPopup that a pop-up is on show.
    S.popupRect = PixelRect{std::min(box.left, outline.left) - 1, std::min(box.top, outline.top) - 1,
                            std::max(box.right, outline.right) + 1, std::max(box.bottom, outline.bottom) + 1};
}

}  // namespace

// Works on the global stiffness alone, and only while its section is open. Leaving the matrix
// clears nothing: the last outlined entry stays until another entry or the title is reached, or a
// click resets the hover.
void trackStiffnessMatrixHover(int32_t x, int32_t y) {
    TableNode* section = stiffnessSection();
    if (!S.currentElement || !teachingRecord || !section || !section->expanded) return;
    TableNode* table = globalStiffnessTable(*section);
    if (!table) return;
    const int32_t cx = x + S.scrollX, cy = y + S.scrollY;
    const int32_t element = shownElementIndex();
    // The section's title strip, 300 pixels wide and one line high.
    if (cx >= section->x && cx < section->x + 300 && cy >= section->y && cy < section->y + 15) {
        if (S.titleHovered) return;
        S.titleHovered = 1;
        S.hoveredCell = nullptr;
        paintElementStiffnessView();
        // A column of -1 asks for the whole element matrix instead of one entry. The view is
        // painted first, then the other window is probed.
        probeElementEntry(element, -1, 0);
        return;
    }
    for (auto& row : table->cells)
        for (TableCell& cell : row) {
            // Left and top edges belong to a cell, right and bottom edges do not, so a pointer on
            // the border of two adjoining cells picks one of them.
            if (cx < cell.x || cx >= cell.x + cell.width || cy < cell.y || cy >= cell.y + cell.height) continue;
            if (S.hoveredCell == &cell) return;
            S.hoveredCell = &cell;
            S.titleHovered = 0;
            paintElementStiffnessView();
            probeElementEntry(element, cell.column, cell.row);
            return;
        }
}

void trackCellPopup(int32_t x, int32_t y) {
    if (!elementStiffnessView || !S.currentElement || !teachingRecord) return;
    TableCell* cell = findTableCellAtPoint(x + S.scrollX, y + S.scrollY);
    // While the pointer stays in one cell nothing is redrawn, so the box stands where the pointer
    // entered and does not trail after it. Off the cells the function goes on, to remove an old
    // box and show the arrow cursor again.
    if (cell == S.popupCell && cell) return;
    const bool hadPopup = S.popupRect.left > -1000;
    const bool newCell = cell != S.popupCell;
    S.popupCell = cell;
    S.popupPoint = PixelPoint{x, y};
    S.popupRect = PixelRect{-1000, -1000, -1000, -1000};
    // Without a cell and without an old box there is nothing to change, so moving over empty
    // ground costs no repaint. The marks on the model follow after the paint and only when the
    // cell is a different one, null included.
    if (cell || hadPopup) paintElementStiffnessView();
    if (!cell) showArrowCursor();
    if (newCell) markCellOnModel(cell);
}

namespace {

// Rows of the natural axes: per axis the inner and the outer nodes, from 1, {} every node.
struct NaturalAxisRow {
    // Plane and solid elements can share a node count, so the count and solid together form the
    // key: four nodes are a quadrilateral in one row and a tetrahedron in another.
    int16_t nodeCount;
    bool solid;
    int16_t axes;
    std::initializer_list<int16_t> ends[3][2];
};
// An axis runs from the mean of its first list through the mean of its second. In the eight-node
// solid the first axis goes from the mean of all nodes to the middle of face 2, 3, 7, 6. The empty
// third pair of the plane rows is a filler that is not read, since axes is 2 there.
const NaturalAxisRow naturalAxisRows[] = {
    {3, false, 2, {{{2, 3}, {1}}, {{1, 3}, {2}}, {{}, {}}}},
    {4, false, 2, {{{1, 2, 3, 4}, {2, 3}}, {{1, 2, 3, 4}, {3, 4}}, {{}, {}}}},
    {6, false, 2, {{{3, 5}, {1}}, {{1, 5}, {3}}, {{}, {}}}},
    {8, false, 2, {{{2, 4, 6, 8}, {4}}, {{2, 4, 6, 8}, {6}}, {{}, {}}}},
    {4, true, 3, {{{2, 3, 4}, {1}}, {{1, 3, 4}, {2}}, {{1, 2, 4}, {3}}}},
    {6, true, 3, {{{2, 3, 6, 5}, {1, 4}}, {{1, 3, 6, 4}, {2, 5}}, {{}, {4, 5, 6}}}},
    {8, true, 3, {{{}, {2, 3, 7, 6}}, {{}, {4, 3, 7, 8}}, {{}, {5, 6, 7, 8}}}},
    {10, true, 3, {{{3, 5, 10}, {1}}, {{1, 5, 10}, {3}}, {{1, 3, 10}, {5}}}},
    {15, true, 3, {{{3, 12, 14, 5}, {7}}, {{1, 5, 14, 10}, {8}}, {{}, {10, 12, 14}}}},
    {20, true, 3, {{{}, {3, 5, 17, 15}}, {{}, {7, 5, 17, 19}}, {{}, {13, 15, 17, 19}}}},
};

// The average of the listed nodes of the element (every node for an empty list).
void averageOfNodes(const Element& element, const int16_t* list, int16_t count, double out[3]) {
    out[0] = out[1] = out[2] = 0;
    // The list holds indices from 0. A count of 0 switches to all the element's nodes, which is
    // how the empty lists of the table are carried out.
    const int16_t n = count ? count : (int16_t)element.nodeCount;
    for (int16_t i = 0; i < n; ++i) {
        const int16_t k = count ? list[i] : i;
        if (k < 0 || k >= element.nodeCount) continue;
        for (int d = 0; d < 3; ++d) out[d] += element.nodes[k]->coordinates[d] / n;
    }
}

// One natural axis: salmon from E to 0.3 past S with its head, its Greek letter in red.
PixelPoint drawNaturalAxis(const double E[3], const double S3[3], int16_t axis) {
    double T[3];
    // The tip lies beyond the outer point by 0.3 of the distance covered: from 0 to 10 it ends at
    // 13. The extension is made in model space, before the projection.
    for (int d = 0; d < 3; ++d) T[d] = S3[d] + 0.3 * (S3[d] - E[d]);
    int32_t e[2], t[2];
    projectPointToWindow(E, e);
    projectPointToWindow(T, t);
    selectSalmonPen();
    moveToPoint(e[0], e[1]);
    lineToPoint(t[0], t[1]);
    double dx = t[0] - e[0], dy = t[1] - e[1], length = std::sqrt(dx * dx + dy * dy);
    // An axis seen end-on projects to a single pixel. It then has no direction to divide by, gets
    // no arrow head, and its letter is placed at the tip.
    if (length >= 1) {
        dx /= length, dy /= length;
        for (double turn : {0.4, -0.4}) {
            double c = std::cos(turn), s = std::sin(turn);
            moveToPoint(t[0], t[1]);
            lineToPoint(t[0] - (int32_t)std::lround(7 * (dx * c - dy * s)), t[1] - (int32_t)std::lround(7 * (dx * s + dy * c)));
        }
    }
    static const char* const letters[3] = {"\u03be", "\u03b7", "\u03b6"};
    // The letter is set five pixels further along the axis. Window y grows downwards, so a
    // positive dy means the axis points down, and the letter is lowered further to keep it off the
    // line.
    int32_t lx = t[0] + (int32_t)std::lround(5 * dx), ly = t[1] + (int32_t)std::lround(5 * dy);
    if (dx < 0) lx -= 3 * axis;
    if (dy > 0) ly += 5;
    selectFontArial14();
    setTextColor(rgbColor(255, 0, 0));
    drawTextAt(lx, ly, letters[axis]);
    return PixelPoint{t[0], t[1]};
}

void drawNaturalAxes(const Element& element, bool solid) {
    NaturalAxisEnds ends = naturalAxisEnds(element.nodeCount, solid);
    S.markedAxisCount = ends.count;
    for (int16_t a = 0; a < ends.count; ++a) {
        double E[3], S3[3];
        averageOfNodes(element, ends.inner[a], ends.innerCount[a], E);
        averageOfNodes(element, ends.outer[a], ends.outerCount[a], S3);
        S.markedAxisTips[a] = drawNaturalAxis(E, S3, a);
    }
}

}  // namespace

// Turns the table's node numbers, counted from 1, into indices from 0: the outer nodes 2, 3, 7, 6
// become 1, 2, 6, 5. An element without a row gives a count of 0, and then no axes are drawn.
NaturalAxisEnds naturalAxisEnds(int16_t nodeCount, bool solid) {
    NaturalAxisEnds ends = {};
    for (const NaturalAxisRow& row : naturalAxisRows) {
        if (row.nodeCount != nodeCount || row.solid != solid) continue;
        ends.count = row.axes;
        for (int16_t a = 0; a < row.axes; ++a) {
            int16_t k = 0;
            for (int16_t node : row.ends[a][0]) ends.inner[a][k++] = (int16_t)(node - 1);
            ends.innerCount[a] = k;
            k = 0;
            for (int16_t node : row.ends[a][1]) ends.outer[a][k++] = (int16_t)(node - 1);
            ends.outerCount[a] = k;
        }
    }
    return ends;
}

// Replaces the marks on the model by those of another cell, or just removes them for null. The
// state is emptied before the main view's image is put back, so nothing that looks at it then sees
// old marks. The image is put back only if something had been drawn.
void markCellOnModel(const TableCell* cell) {
    const bool marked = S.modelMarked;
    S.modelMarked = 0;
    S.markedCell = nullptr;
    S.popupMarks = DofMarks{};
    S.markedPointCount = 0, S.markedPoint = -1, S.markedAxisCount = 0;
    S.markedLoads = 0;
    if (marked) presentMainViewImage();
    if (!cell || !S.currentElement || !teachingRecord || !programMainView()) return;
    S.markedCell = cell;
    drawCellMarksAgain();
}

// Draws the marks of the cell already chosen and does not wipe what is on the view. It can thus be
// called again after the main view has been redrawn, while a change of cell goes through
// markCellOnModel.
void drawCellMarksAgain() {
    const TableCell* cell = S.markedCell;
    const Element* element = S.currentElement;
    const ElementTeachingRecord* r = teachingRecord;
    WindowRef view = programMainView();
    if (!cell || !element || !r || !view) return;
    int32_t nodes[64];
    const int16_t nodeCount = (int16_t)std::min<int>(element->nodeCount, 64);
    for (int16_t i = 0; i < nodeCount; ++i) nodes[i] = element->nodes[i]->index;
    const int16_t kind = cell->sectionKind;
    const bool local = kind == kindLocalStiffness || kind == kindNodalForcesLocal;
    // Member axes can have fewer unknowns per node than global ones. A two-node member with a 2 by
    // 2 local matrix has 2 / 2 = 1 per node locally, even where dofPerNode is larger; the global
    // count would assign its entries to the wrong nodes.
    const int16_t k = local && r->localDof > 0 && nodeCount > 0 ? (int16_t)(r->localDof / nodeCount) : r->dofPerNode;
    DofMarks& marks = S.popupMarks;
    marks = DofMarks{};
    // The label boxes start far outside the window, so a cell that marks just a node or points
    // does not appear to have labels at the origin.
    for (PixelRect& box : marks.labelBoxes) box = PixelRect{-1000, -1000, -1000, -1000};
    if (kind == kindLocalStiffness || kind == kindStiffnessGlobal || kind == kindStiffnessIntegration) {
        marks = marksOfElementEntry(nodes, nodeCount, k, cell->row, cell->column);
    } else if ((kind == kindNodalForcesLocal || kind == kindNodalForcesGlobal) && k > 0 && cell->parentIndex >= 0 &&
               cell->parentIndex < nodeCount) {
        // For a nodal force the parent is the node's place in the element and the column its
        // direction. The remainder keeps the direction below k.
        marks = marksOfGlobalEntry(nodes[cell->parentIndex], (int16_t)(cell->column % k), -1, 0, true);
    } else if (kind == kindGeometry && cell->parentIndex >= 0 && cell->parentIndex < nodeCount) {
        marks.highlightCount = 1;
        marks.highlighted[0] = nodes[cell->parentIndex];
    }
    const bool pointData = kind >= kindIntegrationScheme && kind <= kindStrainDisplacement;
    // Cells with neither a marked node nor point data, such as the length or the modulus, have
    // nothing on the model. Forgetting the cell makes a later redraw return at once.
    if (!marks.highlightCount && !pointData) {
        S.markedCell = nullptr;
        return;
    }
    // A nodal force comes from the member's loads: they are drawn under its arrow.
    const bool forces = kind == kindNodalForcesLocal || kind == kindNodalForcesGlobal;
    if (forces && r->lineElement) {
        beginWindowDrawing(view, 0);
        redrawLoadsOnObject(const_cast<Element*>(element));
        endWindowDrawing();
        S.markedLoads = 1;
    }
    drawDofMarks(&marks, local ? element : nullptr);
    S.modelMarked = 1;
    if (!pointData) return;
    beginWindowDrawing(view, 0);
    selectBluePenBrushAndText();
    // The smaller of the two counts is used, so the loop stays within the coordinates the record
    // really holds, three for each point.
    const int16_t points = (int16_t)std::min<size_t>(r->pointCount, r->pointCoordinates.size() / 3);
    for (int16_t p = 0; p < points; ++p) {
        double at[3] = {r->pointCoordinates[3 * p], r->pointCoordinates[3 * p + 1],
                        r->naturalCount < 3 ? 0.0 : r->pointCoordinates[3 * p + 2]};
        int32_t w[2];
        projectPointToWindow(at, w);
        drawPointMarker(PixelPoint{w[0], w[1]}, markerTinyCircle);
        // For point data the parent is the integration point. All points get a small circle, and
        // the one the hovered table belongs to gets a cross on top.
        if (p == cell->parentIndex) {
            drawPointMarker(PixelPoint{w[0], w[1]}, markerLargeCross);
            S.markedPoint = p;
        }
    }
    S.markedPointCount = points;
    // Three natural directions select the solid rows of the axis table, fewer the plane ones. This
    // tells apart elements with the same number of nodes. Members have no row there and are left
    // out.
    if (kind != kindStiffnessIntegration && !r->lineElement) drawNaturalAxes(*element, r->naturalCount >= 3);
    selectBlackPenBrushAndText();
    endWindowDrawing();
}

static void drawProbeOverlays(const PixelRect& client) {
    // With the system equations open the pop-up is not drawn even if a cell is still stored for
    // it, in keeping with the mouse handler, which feeds the matrix hover in that case.
    if (systemEquationsView) {
        TableNode* section = stiffnessSection();
        TableNode* table = section && section->expanded ? globalStiffnessTable(*section) : nullptr;
        if (table && S.titleHovered) outlineMatrix(*table);
        if (S.hoveredCell) {
            PixelRect r = cellRectInWindow(*S.hoveredCell);
            selectBluePenBrushAndText();
            drawRectangleOutline(r.left, r.top, r.right, r.bottom);
        }
        return;
    }
    if (S.popupCell) drawCellPopup(*S.popupCell, S.popupPoint, client);
}
