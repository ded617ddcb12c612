// The element stiffness view: its window, the choice of the one picked element, the
// sections of its tables and their numbers, which the element library writes into the
// teaching record while it computes the element.
#include "teaching/element_stiffness_view.h"

#include "analysis/analysis_element_list.h"
#include "analysis/constitutive_elastic.h"
#include "analysis/element_matrices.h"
#include "analysis/element_preparation.h"
#include "analysis/library_element.h"
#include "graphics/selection_tools.h"
#include "graphics/stock_pens.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "shell/command_dispatch.h"
#include "shell/tool_state.h"
#include "attributes/property_set_records.h"
#include "teaching/system_equations.h"
#include "teaching/teaching_drawing.h"
#include "teaching/teaching_menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

ElementStiffnessViewState elementStiffness = {};

namespace {

ElementStiffnessViewState& S = elementStiffness;
OffscreenImage stiffnessImage = {nullptr, nullptr, nullptr};
constexpr uint16_t elementStiffnessTemplate = 5981;

intptr_t elementStiffnessProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
const DialogTemplate elementStiffnessTemplates[] = {
    {elementStiffnessTemplate, "Element Stiffness", 233, 215, nullptr, 0, elementStiffnessProc},
};
DialogTemplateTable elementStiffnessTemplateTable(elementStiffnessTemplates, 1);

// One row table per value or point: a title, columns and labels.
TableNode* rowTable(TableNode* node, const char* title, int16_t columns, int16_t parent, int16_t kind,
                    const char* label) {
    initTableNode(node, title, 2, 0, 0, columns, parent, 0, kind, label);
    return node;
}

void matrixTable(TableNode* node, const char* title, int16_t level, int16_t rows, int16_t columns, int16_t parent,
                 int16_t kind, const char* label) {
    initTableNode(node, title, level, 0, rows, columns, parent, 1, kind, label);
}

void pointGroups(TableNode* section, int16_t points, int16_t tables, int16_t kind) {
    for (int16_t p = 0; p < points; ++p) {
        char title[40];
        snprintf(title, sizeof title, "Integration point %d", p + 1);
        initTableNode(&section->children[p], title, 1, tables, 0, 0, p, 0, kind);
    }
}

void buildContinuumSections(const ElementTeachingRecord& r) {
    int16_t P = r.pointCount, n = r.nodeCount, q = r.naturalCount, j = r.jacobianSize, d = r.elementDof;
    int16_t coordinates = (int16_t)(r.jacobianSize == 3 ? 3 : 2);
    tableSections.assign(8, TableNode{});
    TableNode* geometry = &tableSections[0];
    initTableNode(geometry, "Geometry", 0, r.showThickness ? 2 : 1, 0, 0, -1, 0, kindGeometry);
    TableNode* coordinatesGroup = &geometry->children[0];
    initTableNode(coordinatesGroup, "Coordinates", 1, n, 0, 0, -1, 0, kindGeometry);
    for (int16_t a = 0; a < n; ++a) {
        char title[20];
        snprintf(title, sizeof title, "Node %3d  ", a + 1);
        TableNode* row = rowTable(&coordinatesGroup->children[a], title, 3, a, kindGeometry, nullptr);
        const char axes[3] = {'X', 'Y', 'Z'};
        for (int c = 0; c < 3; ++c) snprintf(row->cells[0][c].labelText, sizeof row->cells[0][c].labelText, "         %c(%d)", axes[c], a + 1);
    }
    if (r.showThickness) {
        initTableNode(&geometry->children[1], "Section & length", 1, 1, 0, 0, -1, 0, kindGeometry);
        rowTable(&geometry->children[1].children[0], "Thickness ", 1, -1, kindGeometry, "    t");
    }
    TableNode* property = &tableSections[1];
    initTableNode(property, "Property", 0, 3, 0, 0, -1, 0, kindProperty);
    rowTable(&property->children[0], "Elastic modulus", 1, -1, kindProperty, "    E");
    rowTable(&property->children[1], "Poisson's ratio", 1, -1, kindProperty, "    \u03bd");
    initTableNode(&property->children[2], "Constitutive matrix", 1, 1, 0, 0, -1, 0, kindProperty);
    matrixTable(&property->children[2].children[0], "", 2, r.constitutiveSize, r.constitutiveSize, -1, kindProperty,
                "  D(%d,%d)");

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
    initTableNode(strain, "Strain displacement matrix", 0, P, 0, 0, -1, 0, kindStrainDisplacement);
    pointGroups(strain, P, 1, kindStrainDisplacement);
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
        matrixTable(&strain->children[p].children[0], "", 2, r.strainRows, r.strainColumns, p, kindStrainDisplacement,
                    "   B(%d,%d)");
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
    layoutTableOutline();
    paintElementStiffnessView();
}

intptr_t elementStiffnessProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag || window != elementStiffnessView) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgPaint: paintElementStiffnessView(); return 0;
    case msgSize:
        discardOffscreenImage(&stiffnessImage);
        paintElementStiffnessView();
        return 0;
    case msgLeftButtonDown: onMouseDown(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgClose:
    case msgCommand:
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
    if (found && !found->propertySet && !found->stagePropertySets) {
        S.selectionState = 3;
        return nullptr;
    }
    S.selectionState = found ? 1 : 0;
    return found;
}

void buildElementStiffnessTables() {
    freeTableOutline();
    if (!teachingRecord || !teachingRecord->active) return;
    buildContinuumSections(*teachingRecord);
    layoutTableOutline();
}

void fillElementStiffnessTables(const Element* element) {
    ElementTeachingRecord* r = teachingRecord;
    if (!r || !r->active || tableSections.size() < 8) return;
    computeWithRecord(element);
    int16_t P = r->pointCount, n = r->nodeCount, q = r->naturalCount, j = r->jacobianSize, d = r->elementDof;
    TableNode& coordinates = tableSections[0].children[0];
    for (int16_t a = 0; a < n; ++a) writeVectorCells(&coordinates.children[a], &r->nodeCoordinates[(size_t)a * 3]);
    if (r->showThickness) writeScalarCell(&tableSections[0].children[1].children[0], r->thickness);
    TableNode& property = tableSections[1];
    writeVectorCells(&property.children[0], &r->modulus);
    writeVectorCells(&property.children[1], &r->poissonRatio);
    writeMatrixCells(&property.children[2].children[0], r->constitutiveMatrix.data());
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
        writeMatrixCells(&tableSections[5].children[p].children[0],
                         &r->strainMatrices[(size_t)p * r->strainRows * r->strainColumns]);
        writeMatrixCells(&tableSections[6].children[p].children[0], &r->pointIntegrands[(size_t)p * d * d]);
    }
    writeMatrixCells(&tableSections[7].children[0], r->stiffnessMatrix.data());
}

void onElementSelectionChanged() {
    if (!elementStiffnessView) return;
    const Element* element = findSingleSelectedElement();
    if (element && element != S.currentElement) {
        if (!getPropertySetInCurrentStage(element)) {
            reportNotice("Element property not assigned!");
        } else {
            bool rebuild = !S.currentElement || !teachingRecord || S.currentElement->nodeCount != element->nodeCount ||
                           teachingRecord->elementType != getPropertySetInCurrentStage(element)->elementType;
            if (rebuild) {
                freeTableOutline();
                freeTeachingRecord();
                teachingRecord = createTeachingRecord(element);
                buildElementStiffnessTables();
            }
            S.currentElement = element;
            teachingRecord->element = element;
            fillElementStiffnessTables(element);
            layoutTableOutline();
        }
    }
    paintElementStiffnessView();
}

void paintElementStiffnessView() {
    if (!elementStiffnessView) return;
    PixelRect client;
    if (!beginTeachingPicture(&stiffnessImage, elementStiffnessView, &client)) return;
    int16_t state = S.currentElement ? 1 : S.selectionState;
    if (S.currentElement && !getPropertySetInCurrentStage(S.currentElement))
        drawMessage("The selected element is not assigned", "with properties.");
    else if (state == 0) drawMessage("No element selected.", "Select an element.");
    else if (state == 2) drawMessage("More than one elements selected.", "Select one element only.");
    else if (state == 3) drawMessage("The selected element is not assigned", "with properties.");
    else drawTableOutline(S.scrollX, S.scrollY);
    endTeachingPicture(&stiffnessImage, elementStiffnessView, client, 0);
}

void openElementStiffnessView() {
    if (elementStiffnessView) return;
    collectAnalysisElements();
    if (modelTables.elementCount < 1) {
        reportNotice("Element property should be assigned for display of element stiffness matrix!");
        return;
    }
    S.currentElement = nullptr;
    S.savedTool = toolState[wordCurrentTool];
    if (toolState[wordCurrentCommand] != -285) {
        leaveCurrentCommand(-287);
        toolState[wordCurrentCommand] = -287;
    }
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->selected = 0;
    findSingleSelectedElement();
    createElementStiffnessWindow();
    toolState[wordCurrentTool] = toolSelectSurfaceElement;
    updateTeachingMenus();
    paintElementStiffnessView();
}

void closeElementStiffnessView(int16_t) {
    S.currentElement = nullptr;
    if (elementStiffnessView) {
        WindowRef window = elementStiffnessView;
        elementStiffnessView = nullptr;
        closeWindowQuietly(window);
    }
    discardOffscreenImage(&stiffnessImage);
    updateTeachingMenus();
    freeTeachingRecord();
    freeTableOutline();
    toolState[wordLastCommand] = -287;
    if (systemEquationsView) {
        toolState[wordCurrentCommand] = -285;
        return;
    }
    if (toolState[wordCurrentCommand] == -287) toolState[wordCurrentCommand] = commandNone;
    toolState[wordCurrentTool] = S.savedTool;
}

void resetElementStiffnessView() {
    S = ElementStiffnessViewState{};
    elementStiffnessView = nullptr;
}
