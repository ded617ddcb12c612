// The "Element Stiffness" window: for the one element picked in the model view, the
// tables of its stiffness derivation (geometry, property, integration scheme, shape
// functions, Jacobians, strain-displacement matrices, integrands and the stiffness;
// for trusses and frames the transformation, local and global stiffness and the
// equivalent nodal forces of member loads).
#pragma once

#include <cstdint>

#include "analysis/elements/element_teaching_record.h"
#include "platform/device_contexts.h"
#include "teaching/dof_marks.h"
#include "teaching/element_matrix_views.h"
#include "teaching/table_outline.h"

struct Element;
struct Node;

// Section kinds of the cells.
enum StiffnessSectionKind : int16_t {
    kindGeometry = 1, kindProperty = 2, kindLocalStiffness = 3, kindLocalStiffnessSection = 4,
    kindTransformation = 5, kindTransformationMatrix = 6, kindStiffnessGlobal = 7, kindStiffnessSection = 8,
    kindNodalForces = 9, kindNodalForcesLocal = 10, kindNodalForcesGlobal = 11,
    kindIntegrationScheme = 12, kindStiffnessIntegration = 13, kindShapeFunction = 14, kindJacobian = 15,
    kindStrainDisplacement = 16
};

struct ElementStiffnessViewState {
    const Element* currentElement;
    int16_t selectionState;     // 0 none selected, 1 one, 2 more than one, 3 one without a property set
    int16_t savedTool;
    int32_t scrollX, scrollY;
    // The probe into the system equations: the stiffness cell under the pointer, or the
    // matrix's title (the whole matrix).
    const TableCell* hoveredCell;
    uint8_t titleHovered;
    // The pop-up beside the pointer without the system equations: the cell it explains and
    // the window area it covers (left -1000 none).
    const TableCell* popupCell;
    PixelRect popupRect;
    PixelPoint popupPoint;
    char popupText[32];
    // What the pop-up's cell refers to, marked on the model view: the DOFs of an entry,
    // a node, or the integration points (the one of the cell's point apart) and the
    // natural axes. modelMarked: the view's image is to be shown again to clear them.
    DofMarks popupMarks;
    int16_t markedPointCount, markedPoint;
    int16_t markedAxisCount;
    PixelPoint markedAxisTips[3];
    const TableCell* markedCell;
    uint8_t modelMarked;
    uint8_t markedLoads;        // a nodal force's member loads drawn with its marks
};
extern ElementStiffnessViewState elementStiffness;

void openElementStiffnessView();
void closeElementStiffnessView(int16_t newCode);
void resetElementStiffnessView();
// The pick tool's notice of a new selection.
void onElementSelectionChanged();
// The view's element holds the moved node: its tables are computed again and shown.
void refreshElementTeachingViewForNode(const Node* node);
// The single selected element, or null with the reason in selectionState.
const Element* findSingleSelectedElement();
// Builds the sections for the record's element kind, and fills their numbers by
// computing the element with the record held.
void buildElementStiffnessTables();
void fillElementStiffnessTables(const Element* element);
void paintElementStiffnessView();
// The pointer over the window (client pixels) while the system equations are open: a cell
// of the stiffness matrix is outlined here and its global cell shown there; the matrix's
// title outlines the matrix and shows the element's whole block.
void trackStiffnessMatrixHover(int32_t x, int32_t y);
// Without them: the cell under the pointer shows its other face in a pop-up (its number in
// symbol mode, else its formula picture or label); off the cells the pop-up goes.
void trackCellPopup(int32_t x, int32_t y);
// The natural axes of an element, each from an inner point E to an outer point S, each
// point the average of the element's nodes listed (from 0; an empty list: every node).
struct NaturalAxisEnds {
    int16_t count;                      // 0 for an element drawn without axes
    int16_t inner[3][4], innerCount[3];
    int16_t outer[3][4], outerCount[3];
};
// By node count, of a surface (plane) or a solid element.
NaturalAxisEnds naturalAxisEnds(int16_t nodeCount, bool solid);
// The cell's reference on the model view (null: the marks go).
void markCellOnModel(const TableCell* cell);
// The marks of that cell drawn again, after the model view's image was shown again.
void drawCellMarksAgain();
// The tables as laid out, whole and unscrolled, on a new bitmap for a printed page; the
// caller deletes it. Null while no element's tables are shown.
BitmapRef drawElementStiffnessPage();
