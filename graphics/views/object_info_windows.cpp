// The object information windows of nodes, curves, primitives, surface meshes, volume
// meshes and elements.
#include "graphics/views/object_info_windows.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/interface_elements.h"
#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_kinds.h"
#include "geometry/curve_end_moves.h"
#include "geometry/division_settings.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/element_marks.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/views/selection.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/moved_node_relaxation.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "mesh/curve_division.h"
#include "mesh/surface_remeshing.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_purge.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/drawing_targets.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/dialog_procedures.h"
#include "shell/object_list_window.h"
#include "shell/pointer_polling.h"
#include "shell/preferences.h"
#include "teaching/element_stiffness_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <type_traits>

// Runs six modeless windows, each showing one model object of its kind and taking edits to it. A
// pick opens or refills a window: the open function makes it the running command, stores the
// object in infoWindowState, brings the table numbers up to date and hands over to the matching
// show function, which fills the fields. A typed value comes back through the window's handle
// function, which changes the model and marks it modified where results or the file depend on it.
// Filling a field also counts as input, so the show functions raise messageSuppressionFlag
// meanwhile and the handlers return at once while it is set.
InfoWindowState infoWindowState = {};
// Null while the window is closed. The show and handle functions test this before they use the
// stored object, so a pointer kept in infoWindowState from an earlier opening is not followed.
WindowRef nodeInfoWindow = nullptr, curveInfoWindow = nullptr, primitiveInfoWindow = nullptr,
          surfaceInfoWindow = nullptr, volumeInfoWindow = nullptr, elementInfoWindow = nullptr;

namespace {

// Item numbers have a meaning only together with their window. The curve window uses all of these,
// the mesh windows share the first two and the last two, and the node window shares just the
// first.
constexpr int16_t itemNumber = 1, itemType = 2, itemCurveName = 3, itemDivision = 4, itemFirstWeight = 5,
                  itemSecondWeight = 6, itemHidingDisabled = 7, itemDeletedWithOwner = 8;
// These overlap the curve window's numbers 3 to 6, so a handler must compare items only against
// the constants of its own window.
constexpr int16_t itemElements = 3, itemNodes = 4, itemParts = 5, itemMeshName = 6;
constexpr int16_t itemDegree = 3, itemBoundaryCurves = 4;
constexpr int16_t itemNodeCount = 3, itemPropertySet = 4;

// The coordinate fields have the numbers 2, 3 and 4, and the code reaches them as 2 plus the axis:
// z is axis 2 and so item 4. The labels carry -1 because nothing addresses them.
const DialogItemTemplate nodeItems[] = {
    {-1, itemStaticText, "Node No.", 6, 8, 40, 10, 0},
    {itemNumber, itemEdit, "", 50, 6, 60, 12, 0},
    {-1, itemStaticText, "x", 6, 24, 10, 10, 0},
    {2, itemEdit, "", 18, 22, 92, 12, 0},
    {-1, itemStaticText, "y", 6, 40, 10, 10, 0},
    {3, itemEdit, "", 18, 38, 92, 12, 0},
    {-1, itemStaticText, "z", 6, 56, 10, 10, 0},
    {4, itemEdit, "", 18, 54, 92, 12, 0},
};
const DialogItemTemplate primitiveItems[] = {
    {-1, itemStaticText, "Primitive No.", 6, 8, 48, 10, 0},
    {itemNumber, itemEdit, "", 56, 6, 50, 12, 0},
    {itemType, itemStaticText, "", 6, 22, 170, 10, 0},
    {itemDegree, itemStaticText, "", 6, 34, 170, 10, 0},
    {itemBoundaryCurves, itemStaticText, "", 6, 46, 170, 10, 0},
};
#define NODE_LINE(k) {(int16_t)(elementInfoFirstNodeItem + k), itemStaticText, "", 6, (int16_t)(58 + 10 * k), 100, 10, 0}
const DialogItemTemplate elementItems[] = {
    {-1, itemStaticText, "Element No.", 6, 8, 44, 10, 0},
    {itemNumber, itemEdit, "", 52, 6, 54, 12, 0},
    {itemType, itemStaticText, "", 6, 22, 110, 10, 0},
    {itemNodeCount, itemStaticText, "", 6, 34, 110, 10, 0},
    {itemPropertySet, itemStaticText, "", 6, 46, 110, 10, 0},
    NODE_LINE(0),  NODE_LINE(1),  NODE_LINE(2),  NODE_LINE(3),  NODE_LINE(4),  NODE_LINE(5),  NODE_LINE(6),
    NODE_LINE(7),  NODE_LINE(8),  NODE_LINE(9),  NODE_LINE(10), NODE_LINE(11), NODE_LINE(12), NODE_LINE(13),
    NODE_LINE(14), NODE_LINE(15), NODE_LINE(16), NODE_LINE(17), NODE_LINE(18), NODE_LINE(19),
};
#undef NODE_LINE

const DialogItemTemplate curveItems[] = {
    {-1, itemStaticText, "Curve No.", 6, 8, 40, 10, 0},
    {itemNumber, itemEdit, "", 50, 6, 50, 12, 0},
    {itemType, itemStaticText, "", 6, 22, 140, 10, 0},
    {-1, itemStaticText, "Name", 6, 38, 40, 10, 0},
    {itemCurveName, itemEdit, "", 50, 36, 96, 12, 0},
    {-1, itemStaticText, "Number of division", 6, 54, 70, 10, 0},
    {itemDivision, itemEdit, "", 96, 52, 50, 12, 0},
    {-1, itemStaticText, "Division weight", 6, 70, 70, 10, 0},
    {itemFirstWeight, itemEdit, "", 78, 68, 34, 12, 0},
    {itemSecondWeight, itemEdit, "", 114, 68, 34, 12, 0},
    {itemHidingDisabled, itemCheckBox, "Hiding disabled", 6, 86, 120, 10, 0},
    {itemDeletedWithOwner, itemCheckBox, "Deleted by surface deletion", 6, 100, 140, 10, 0},
};
const DialogItemTemplate surfaceItems[] = {
    {-1, itemStaticText, "Surface No.", 6, 8, 44, 10, 0},
    {itemNumber, itemEdit, "", 52, 6, 50, 12, 0},
    {itemType, itemStaticText, "", 6, 22, 150, 10, 0},
    {itemElements, itemStaticText, "", 6, 34, 150, 10, 0},
    {itemNodes, itemStaticText, "", 6, 46, 150, 10, 0},
    {itemParts, itemStaticText, "", 6, 58, 150, 10, 0},
    {-1, itemStaticText, "Name", 6, 74, 40, 10, 0},
    {itemMeshName, itemEdit, "", 52, 72, 100, 12, 0},
    {itemHidingDisabled, itemCheckBox, "Hiding disabled", 6, 90, 140, 10, 0},
    {itemDeletedWithOwner, itemCheckBox, "Deleted by volume deletion", 6, 102, 140, 10, 0},
};
const DialogItemTemplate volumeItems[] = {
    {-1, itemStaticText, "Volume No.", 6, 8, 44, 10, 0},
    {itemNumber, itemEdit, "", 52, 6, 50, 12, 0},
    {itemType, itemStaticText, "", 6, 22, 150, 10, 0},
    {itemElements, itemStaticText, "", 6, 34, 150, 10, 0},
    {itemNodes, itemStaticText, "", 6, 46, 150, 10, 0},
    {itemParts, itemStaticText, "", 6, 58, 150, 10, 0},
    {-1, itemStaticText, "Name", 6, 74, 40, 10, 0},
    {itemMeshName, itemEdit, "", 52, 72, 100, 12, 0},
};
// Works on true arrays only; on a pointer it would divide the wrong size.
#define COUNT(a) (int32_t)(sizeof a / sizeof a[0])
const DialogTemplate infoTemplates[] = {
    {nodeInfoTemplate, "Node Info", 118, 72, nodeItems, COUNT(nodeItems), nullptr},
    {primitiveInfoTemplate, "Primitive Info", 182, 60, primitiveItems, COUNT(primitiveItems), nullptr},
    {elementInfoTemplate, "Element Info", 122, 270, elementItems, COUNT(elementItems), nullptr},
    {curveInfoTemplate, "Curve Info", 156, 116, curveItems, COUNT(curveItems), nullptr},
    {surfaceInfoTemplate, "Surface Info", 162, 118, surfaceItems, COUNT(surfaceItems), nullptr},
    {volumeInfoTemplate, "Volume Info", 162, 92, volumeItems, COUNT(volumeItems), nullptr},
};
DialogTemplateTable infoTemplateTable(infoTemplates, COUNT(infoTemplates));
#undef COUNT

// Opens the window of a command word, leaving the current command first.
WindowRef openInfoWindow(WindowRef* window, int16_t command, uint16_t templateNumber, const char* title) {
    // Picking another object while the window's command is running skips this block. Without that
    // test the saved word would be overwritten with the Node Info command itself, and closing the
    // window would return to it instead of the command that ran before.
    if (toolState[wordCurrentCommand] != command) {
        // The Node Info window gives the word back when it closes.
        if (command == nodeInfoCommand) infoWindowState.savedCommandWord = toolState[wordCurrentCommand];
        leaveCurrentCommand(command);
        setRunningCommand(command);
    }
    // One window per kind: an open one is raised and refilled by the caller, not created a second
    // time.
    if (*window) {
        raiseWindow(*window);
    } else {
        *window = createPlacedModelessDialog(templateNumber, title, &anchorToolPanel);
        // A failed creation leaves the pointer null and no command running. The callers see the
        // null result and return before they store their object.
        if (!*window) setRunningCommand(commandNone);
    }
    // Each opening starts with a clean change mark, also when the window was open already and just
    // shows another object.
    infoWindowState.infoChanged = 0;
    return *window;
}

void closeInfoWindowOf(WindowRef* window, int16_t command) {
    if (!*window) return;
    // The shared pointer is cleared before the window is closed, so a notice delivered during the
    // closing finds a null window and the handlers ignore it.
    WindowRef closing = *window;
    *window = nullptr;
    closeWindowQuietly(closing);
    infoWindowState.infoChanged = 0;
    // The command word is given back only if it still belongs to this window. When another command
    // has taken over in the meantime, closing the window must not end that one.
    if (toolState[wordCurrentCommand] == command)
        setRunningCommand(command == nodeInfoCommand ? infoWindowState.savedCommandWord : commandNone);
}

// Primitives keep no number of their own: theirs is their table position.
template <typename T>
void numberTable(T** table, int32_t count) {
    // The cast goes to the field's own type, since the index need not have the same width in every
    // kind of object. The number stored is the table position from 0; the windows show it plus 1.
    if constexpr (!std::is_same_v<T, SurfacePrimitive>)
        for (int32_t i = 0; i < count; ++i) table[i]->index = (decltype(table[i]->index))i;
}

template <typename T>
int32_t positionIn(T* const* table, int32_t count, const T* object) {
    // Compares addresses and not stored numbers, so the result holds even when the index fields
    // are out of date or, as with primitives, do not exist.
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == object) return i;
    return -1;
}

// Moves the object to a position counted from 0 and shifts those between by one place, keeping
// their order. With A B C D, moving A to position 2 gives B C A D; moving D to position 1 gives A
// D B C. An object not in the table or a position outside it returns false with the table
// unchanged.
template <typename T>
bool moveInTable(T** table, int32_t count, T* object, int32_t number) {
    int32_t from = positionIn(table, count, object);
    if (from < 0 || number < 0 || number >= count) return false;
    // At most one of the two loops runs, depending on the direction. Both end with from equal to
    // number, leaving that slot free to be overwritten because its old content has already been
    // copied to its neighbour.
    for (; from < number; ++from) table[from] = table[from + 1];
    for (; from > number; --from) table[from] = table[from - 1];
    table[number] = object;
    // The whole table is numbered again, as each object between the old and the new place has
    // changed its position.
    numberTable(table, count);
    return true;
}

void enableItem(WindowRef window, int16_t item, bool on) {
    on ? enableDialogItem(window, item) : disableDialogItem(window, item);
}

void setInt(WindowRef window, int16_t item, int32_t value) {
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    setDialogItemText(window, item, text);
}

// The format must hold exactly one %d, and the finished text is cut at 63 characters.
void setCount(WindowRef window, int16_t item, const char* format, int32_t value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    setDialogItemText(window, item, text);
}

// A typed name; 64 characters or more keep the first 63 with a notice.
bool takeTypedName(WindowRef window, int16_t item, char* name) {
    // While Return is held down nothing is taken and the stored name stays as it was.
    if (isKeyDown(keyReturn)) return false;
    char text[dialogTextCapacity + 1] = "";
    getDialogItemText(window, item, text);
    // objectNameLength counts the closing zero, so a text of exactly that many characters is
    // already one too long. The name buffer passed in must have objectNameLength bytes.
    if (std::strlen(text) >= (size_t)objectNameLength) {
        text[objectNameLength - 1] = 0;
        std::memcpy(name, text, objectNameLength);
        // Writing the shortened name into the field would otherwise come back as new input and run
        // this function again from within itself.
        messageSuppressionFlag = 1;
        setDialogItemText(window, item, name);
        messageSuppressionFlag = 0;
        showNoticeFormat("The name should not exceed %d characters.", objectNameLength);
    } else {
        std::memcpy(name, text, std::strlen(text) + 1);
    }
    infoWindowState.infoChanged = 1;
    modelFileState.modelModifiedFlag = 1;
    // The object list shows names too, so its rows are refreshed with each accepted change.
    refreshObjectListRows();
    return true;
}

// A typed number: 1 to the count, else the notice and the number shown again (a null
// refusal: the number is ignored silently and the field left as typed). Results stored
// in the table's order (nodes, elements: a discard action is given) would belong to other
// objects after the move: the user is asked first, and No keeps the number.
template <typename T>
void takeTypedNumber(WindowRef window, T** table, int32_t count, T* object, const char* refusal,
                     void (*show)(T*, bool), const char* discardAction = nullptr) {
    int32_t typed;
    // A field that holds no readable number, for example an empty one while the user is retyping,
    // leaves everything as it is.
    if (!getDialogItemInt(window, itemNumber, &typed)) return;
    if (typed < 1 || typed > count) {
        if (!refusal) return;
        showNotice(refusal);
        // Puts the object's real number back in the field without raising the window.
        show(object, false);
        return;
    }
    // The typed number counts from 1, the position from 0: typing 5 for the object at position 4
    // changes nothing. Returning here keeps the question about results and the modified mark away
    // from an edit that is none.
    if (typed - 1 == positionIn(table, count, object)) return;
    if (discardAction) {
        // The question's own loop delivers the field's later notices: they wait for its answer.
        if (infoWindowState.askingToDiscard) return;
        infoWindowState.askingToDiscard = 1;
        // The flag is set before the question and cleared right after it, whatever the answer, so
        // the next edit can ask again.
        const bool go = confirmDiscardResults(1, discardAction, 0);
        infoWindowState.askingToDiscard = 0;
        if (!go) {
            show(object, false);
            return;
        }
    }
    // An object no longer in its table has position -1, passes the equality test above and is
    // refused here, before anything is marked as changed.
    if (!moveInTable(table, count, object, typed - 1)) return;
    infoWindowState.infoChanged = 1;
    modelFileState.modelModifiedFlag = 1;
    // The bar's number follows the object to its new place.
    currentObjectNumber[0] = typed;
    refreshCoordinateValues();
}

// Degree 0 reads as the second degree here, while formatDegreeName reads it as linear, so the two
// functions cannot stand in for each other. Degree 1 gets no suffix.
const char* degreeSuffix(int8_t degree) {
    switch (degree) {
    case 0: case 2: return " (2nd degree)";
    case 3: return " (3rd degree)";
    case 4: return " (4th degree)";
    case 5: return " (5th degree)";
    case 6: return " (6th degree)";
    default: return "";
    }
}

}  // namespace

// Writes into the caller's buffer and returns it. A chain of several curves reads "Type = Linked
// Curves" whatever the kind of its first curve, and an unknown kind gives an empty text without
// the "Type = " part. The buffer needs room for at least one character.
const char* formatCurveTypeText(const Curve* curve, char* buffer, int32_t capacity) {
    const char* name = "";
    if (curve->next) {
        name = "Linked Curves";
    } else {
        switch (curve->kind) {
        case 0: name = "Point"; break;
        case 1: name = "Straight Line"; break;
        case 10: name = "Acute Arc"; break;
        case 11: name = "CW Arc"; break;
        case 12: name = "CCW Arc"; break;
        case 13: name = "3-P Arc"; break;
        case 14: name = "C-A Arc"; break;
        case 16: name = "CW Circle"; break;
        case 17: name = "CCW Circle"; break;
        case 18: name = "3-P Circle"; break;
        case 19: name = "C-R Circle"; break;
        case 21: name = "Quart Ellipse"; break;
        case 22: name = "Half Ellipse"; break;
        case 23: name = "Full Ellipse"; break;
        case 31: name = "Cubic Spline Curve"; break;
        case 32: name = "B-Spline Curve"; break;
        case 33: name = "Bezier Curve"; break;
        case 34: name = "NURBS Curve"; break;
        case 35: name = "Parabola"; break;
        case 36: name = "Polyline"; break;
        case 37: name = "Seg Curve"; break;
        case 41: name = "Rectangle"; break;
        case 211: name = "CW Ellipse"; break;
        case 221: name = "CCW EllipArc"; break;
        case 231: name = "CW Quarter"; break;
        case 241: name = "CCW Quarter"; break;
        case 261: name = "CW Ellipse"; break;
        case 271: name = "CCW Ellipse"; break;
        default: buffer[0] = 0; return buffer;
        }
    }
    // The degree is added for a single B-spline or NURBS curve. A chain gets none, since its
    // members may differ and only the first one is at hand here.
    bool withDegree = !curve->next && (curve->kind == curveBSpline || curve->kind == curveNurbs);
    snprintf(buffer, capacity, "Type = %s%s", name, withDegree ? degreeSuffix(curve->degree) : "");
    return buffer;
}

// Serves surface and volume meshes alike, from the command code kept with the mesh. Several codes
// share one text, so the text cannot be turned back into a code. The results are string literals
// and must not be written to or freed.
const char* formatMeshMethodText(int16_t code) {
    switch (code) {
    case -221: return "Method = 2 Edges";
    case -222: return "Method = 4 Edges";
    case -223: return "Method = 3 Edges";
    case -224: return "Method = Extrusion";
    case -225: return "Method = Revolusion";
    case -226: return "Method = Sweeping";
    case -227: return "Method = 2 Surfaces";
    case -228: return "Method = Box Edges";
    case -229: return "Method = Extrusion";
    case -230: return "Method = Revolution";
    case -231: return "Method = Sweeping";
    case -232: return "Method = Auto Triangulation";
    case -233: return "Method = Auto Tetrahedronization";
    case -234: case -235: return "Method = Twisting";
    case -236: return "Method = Dup and Move";
    case -237: return "Method = Dup and Revolution";
    case -238: return "Method = Dup and Extrude";
    case -239: case -240: case -242: case -2401: return "Method = Bounded Extrusion";
    case -241: return "Method = Mirroring";
    case -243: return "Method = Prism Edges";
    case -244: return "Method = Tetra Edges";
    case -245: return "Method = Auto Tri. Primitive";
    case -246: return "Method = Curve Fitted Extrusion";
    case -247: return "Method = Surface & Edge";
    case -250: return "Method = Auto Mesh Over Terrain Contour";
    case 901: return "Method = Interface Surface";
    case 902: return "Method = Interface Volume";
    default: return "Method = Unknown";
    }
}

// An unknown kind gives an empty text, which blanks the line in the window and so also removes
// what an earlier primitive left there.
const char* formatPrimitiveTypeText(int16_t kind) {
    switch (kind) {
    case 81: return "Type = NURBS Surface";
    case 82: return "Type = Sphere";
    case 83: return "Type = Cylinder";
    case 84: return "Type = Torus";
    case 85: return "Type = B-Spline Surface";
    case 86: return "Type = Bezier Surface";
    case 87: return "Type = Lagrangian Surface";
    case 90: return "Type = Flat Plane";
    default: return "";
    }
}

const char* formatDegreeName(int16_t degree) {
    switch (degree) {
    case 0: case 1: return "1st (Linear)";
    case 2: return "2nd (Quadratic)";
    case 3: return "3rd (Cubic)";
    case 4: return "4th (Quartic)";
    case 5: return "5th (Quintic)";
    default: return "";
    }
}

// Each shape has two codes, an odd one and the even one after it, and both give the same text. The
// node count is shown on a line of its own.
const char* formatElementShapeText(int16_t shapeCode) {
    switch (shapeCode) {
    case 1: case 2: return "Shape = Line";
    case 3: case 4: return "Shape = Triangle";
    case 5: case 6: return "Shape = Quadrangle";
    case 7: case 8: return "Shape = Tetrahedron";
    case 9: case 10: return "Shape = Prism";
    case 11: case 12: return "Shape = Hexahedron";
    default: return "";
    }
}

// Decides whether a node may be moved and gathers the curves that must follow it. The list must
// have curveEndListRoom places. True with a count of 0 is a valid answer: the node moves and no
// curve ends there. On false the user has seen a notice, and the list may be partly filled and
// must not be used.
bool collectCurvesAtMovableNode(const Node* node, Curve** list, int32_t* count) {
    *count = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->next) {
            showNotice("Merged curve cannot be modified!");
            return false;
        }
        bool atEnd = false;
        // The inner loop runs through all nodes of the curve even after a hit. A closed curve can
        // meet the node at both ends, and the atEnd mark makes it enter the list once instead of
        // twice.
        for (int16_t k = 0; k < curve->nodeCount; ++k) {
            if (curve->nodes[k] != node) continue;
            if (curveEndOfNode(curve, node) < 0) {
                showNotice("Node in the middle of a curve cannot be moved!");
                return false;
            }
            atEnd = true;
        }
        if (!atEnd) continue;
        // Checked before the entry is written, so the list is never filled beyond its room.
        if (*count >= curveEndListRoom) {
            showNotice("Too many curves are meeting at a node!");
            return false;
        }
        list[(*count)++] = curve;
    }
    return true;
}

// The renumber functions take a position counted from 0, unlike the typed numbers. A position
// outside the table is ignored without a notice, and neither results nor the modified mark are
// touched: that is left to the caller.
void renumberNode(Node* node, int32_t number) {
    moveInTable(modelTables.nodeTable, modelTables.nodeCount, node, number);
}
void renumberSurfacePrimitive(SurfacePrimitive* primitive, int32_t number) {
    moveInTable(modelTables.surfacePrimitiveTable, (int32_t)modelTables.surfacePrimitiveCount, primitive, number);
}
void renumberElement(Element* element, int32_t number) {
    moveInTable(modelTables.elementTable, modelTables.elementCount, element, number);
}

void renumberCurve(Curve* curve, int32_t number) {
    moveInTable(modelTables.curveTable, modelTables.curveCount, curve, number);
}
void renumberSurfaceMesh(SurfaceMesh* surface, int32_t number) {
    moveInTable(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, surface, number);
}
void renumberVolumeMesh(VolumeMesh* volume, int32_t number) {
    moveInTable(modelTables.volumeMeshTable, modelTables.volumeMeshCount, volume, number);
}

namespace {

// Element numbers: the analysis list first, then the curves' line elements after it.
void numberElementsForInfo() {
    // With 100 elements in the analysis list, the first line element of the curves gets index 100
    // and is shown as 101. That keeps the numbers of the two groups apart.
    int32_t next = modelTables.elementCount;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                if (s->lineElements && s->lineElements[e]) s->lineElements[e]->index = next++;
    // Numbered last on purpose: a line element that is in the analysis list as well ends up with
    // its position there, overwriting the number given in the loop above.
    numberTable(modelTables.elementTable, modelTables.elementCount);
}

// A coordinate in "%g" form; values below 1e-15 in size show as 0.
void setCoordinate(WindowRef window, int16_t item, double value) {
    setDialogItemReal(window, item, std::fabs(value) < 1e-15 ? 0.0 : value);
}

// Geotechnical interfaces whose faces run the other way show their second face first.
bool showsInterfaceFacesSwapped(const Element* element) {
    if (!isGeotechnicalVariant()) return false;
    const PropertySet* set = getPropertySetOfObject(element);
    if (!set) return false;
    if (set->elementType == elementVolumeInterface) return true;
    if (set->elementType != elementSurfaceInterface) return false;
    Element* pair[2];
    double frame[3][3];
    // The frame is read only after the search has succeeded, since it is not set before. The pair
    // is required by the call but not used here; the sign of the frame's last component alone
    // decides.
    return findInterfaceNeighbours(element, pair, frame) && frame[2][2] > 0;
}

}  // namespace

namespace {

// The node's number and coordinates before the last undo, for redo.
struct NodeEditCopy {
    // Null when there is nothing to redo. redoNodeInfoEdit also compares it with the window's
    // node, so a copy of one node is not applied to another.
    Node* node;
    // Counted from 0 like the index field, not the number seen in the window.
    int32_t number;
    double coordinates[3];
} redoCopy = {};

// The curves ending at the moved node follow it, and the facet points around it.
void reshapeAroundMovedNode(Node* node, Curve** ends, int32_t count) {
    // The places must be taken before the curves are updated, because the relaxation afterwards
    // needs to know where the curve points were.
    const std::vector<CurvePointPlace> before = keepCurvePointPlaces(ends, count);
    updateCurvesAtMovedNode(node, ends, count);
    relaxGeometryAroundMovedNode(node, before);
}

// The surfaces bounded by the moved node's curves are meshed again over their new shape,
// and the elements around the node marked again (a replaced mesh has new ones).
bool remeshAroundMovedNode(Node* node, Curve* const* ends, int32_t count) {
    if (!remeshSurfacesOfCurves(ends, count)) return false;
    selectElementsWithNode(node);
    return true;
}

// With Auto Solve on the model view follows attribute changes; a moved node is one.
void followAttributeDisplay() {
    if (solveState.autoSolveSwitch) redrawAfterAttributeChange(false);
}

// The window's node takes the number and place; the view, the bar and the window follow.
void putNodeBack(Node* node, int32_t number, const double coordinates[3]) {
    // The index fields are brought in line with the table before the node is moved in it.
    numberTable(modelTables.nodeTable, modelTables.nodeCount);
    renumberNode(node, number);
    Curve* ends[curveEndListRoom];
    int32_t count;
    const bool movable = collectCurvesAtMovableNode(node, ends, &count);
    // Must come before the coordinates change, as it records the curve nodes where they stand now.
    if (movable) keepCurveNodePlacesBeforeMove(ends, count);
    for (int k = 0; k < 3; ++k) node->coordinates[k] = coordinates[k];
    if (movable) {
        reshapeAroundMovedNode(node, ends, count);
        remeshAroundMovedNode(node, ends, count);
    }
    notifyElementViewOfNodeChange(node);
    showNodeInInfoWindow(node, false);
    projectAllNodesToScreen();
    redrawGraphicView(0, true, true);
    highlightSingleNode(node, 0);
    // The coordinate bar counts from 1, so index 4 is shown as 5.
    currentObjectNumber[0] = number + 1;
    refreshCoordinateValues();
    resetSolutionState(0);
    modelFileState.modelModifiedFlag = 1;
    followAttributeDisplay();
}

}  // namespace

// Goes back in one step to the state at opening, not to the last edit. A node opened at x = 1 and
// then typed to 2 and 3 returns to 1, and redo brings back 3.
bool undoNodeInfoEdit() {
    Node* node = infoWindowState.currentNode;
    if (!nodeInfoWindow || !node) return false;
    const double* at = infoWindowState.coordinatesAtOpen;
    // Exact comparison is right here, because the values at opening are plain copies: any
    // difference means an edit.
    bool moved = node->coordinates[0] != at[0] || node->coordinates[1] != at[1] || node->coordinates[2] != at[2];
    // With nothing to undo the redo copy stays untouched, so a second undo in a row cannot destroy
    // what the first one saved.
    if (!moved && node->index == infoWindowState.numberAtOpen) return false;
    redoCopy.node = node;
    redoCopy.number = node->index;
    for (int k = 0; k < 3; ++k) redoCopy.coordinates[k] = node->coordinates[k];
    putNodeBack(node, infoWindowState.numberAtOpen, at);
    return true;
}

bool redoNodeInfoEdit() {
    Node* node = infoWindowState.currentNode;
    if (!nodeInfoWindow || !node || redoCopy.node != node) return false;
    // The copy serves once. The state at opening is kept, so undo works again after a redo.
    redoCopy.node = nullptr;
    putNodeBack(node, redoCopy.number, redoCopy.coordinates);
    return true;
}

void openNodeInfoWindow(Node* node) {
    // The node the open window shows, taken again (as after its drag), keeps its undo step.
    const bool again = nodeInfoWindow && node == infoWindowState.currentNode;
    // The test for the same node has to come before this call, which may create the window and so
    // would change its outcome.
    if (!node || !openInfoWindow(&nodeInfoWindow, nodeInfoCommand, nodeInfoTemplate, "Node Info")) return;
    infoWindowState.currentNode = node;
    // The number at opening is read from the index field below, so the table has to be numbered
    // first.
    numberTable(modelTables.nodeTable, modelTables.nodeCount);
    if (!again) {
        redoCopy.node = nullptr;
        infoWindowState.numberAtOpen = node->index;
        for (int k = 0; k < 3; ++k) infoWindowState.coordinatesAtOpen[k] = node->coordinates[k];
    }
    // The elements around the node are marked and drawn in the highlight pen under the node's
    // own marker; the marks of the node shown before go.
    selectElementsWithNode(node);
    showNodeInInfoWindow(node, true);
    drawInfoWindowMarks();
}

void openPrimitiveInfoWindow(SurfacePrimitive* primitive) {
    if (!primitive || !openInfoWindow(&primitiveInfoWindow, primitiveInfoCommand, primitiveInfoTemplate,
                                      "Primitive Info"))
        return;
    infoWindowState.currentPrimitive = primitive;
    // Primitives have no index field, so the number at opening is found by searching the table.
    infoWindowState.numberAtOpen =
        positionIn(modelTables.surfacePrimitiveTable, (int32_t)modelTables.surfacePrimitiveCount, primitive);
    showPrimitiveInInfoWindow(primitive, true);
}

void openElementInfoWindow(Element* element) {
    if (!element) return;
    // Read before the window is opened, since openInfoWindow fills the pointer.
    bool first = elementInfoWindow == nullptr;
    if (!openInfoWindow(&elementInfoWindow, elementInfoCommand, elementInfoTemplate, "Element Info")) return;
    // The analysis list is collected when the window is created, not at each further pick. It has
    // to be there before the numbering below, which starts the curves' line elements at its count.
    if (first) collectAnalysisElements();
    infoWindowState.currentElement = element;
    // The node lines of the window print the index fields of the nodes, so these must match the
    // table too.
    numberTable(modelTables.nodeTable, modelTables.nodeCount);
    numberElementsForInfo();
    infoWindowState.numberAtOpen = element->index;
    showElementInInfoWindow(element, true);
    drawInfoWindowMarks();
}

void drawInfoWindowMarks() {
    if (nodeInfoWindow && infoWindowState.currentNode) {
        redrawElementHighlight(0);
        // The node's marker stays on top of the element edges through it.
        redrawSelectedNodesHighlight(0);
    }
    if (Element* element = elementInfoWindow ? infoWindowState.currentElement : nullptr) {
        // Called after the view has been redrawn, so that the numbers and arrows lie on top of the
        // picture. A shell always gets its axis arrows; another element gets them only from a
        // complete local axis set.
        drawElementNodeNumbers(element);
        if (isShellProperty(element, 1)) drawElementAxisArrows(element, 2);
        else if (element->localAxisSet && element->localAxisSet->complete)
            drawElementAxisArrows(element, element->localAxisSet->kind);
    }
}

void showNodeInInfoWindow(Node* node, bool raise) {
    WindowRef w = nodeInfoWindow;
    if (!w || !node) return;
    if (raise) raiseWindow(w);
    // From here to the clearing of the flag, the texts written by the program are not taken for
    // typed ones. Without it, showing a rounded coordinate could move the node.
    messageSuppressionFlag = 1;
    setInt(w, itemNumber, node->index + 1);
    for (int16_t k = 0; k < 3; ++k) setCoordinate(w, (int16_t)(2 + k), node->coordinates[k]);
    messageSuppressionFlag = 0;
    // The fields can be edited only while the node shown is the one the handler would change.
    bool current = node == infoWindowState.currentNode;
    for (int16_t item = itemNumber; item <= 4; ++item) enableItem(w, item, current);
}

void showPrimitiveInInfoWindow(SurfacePrimitive* primitive, bool raise) {
    WindowRef w = primitiveInfoWindow;
    if (!w || !primitive) return;
    if (raise) raiseWindow(w);
    char text[96] = "";
    messageSuppressionFlag = 1;
    setInt(w, itemNumber,
           positionIn(modelTables.surfacePrimitiveTable, (int32_t)modelTables.surfacePrimitiveCount, primitive) + 1);
    setDialogItemText(w, itemType, formatPrimitiveTypeText(primitive->kind));
    // Only these patch kinds show degrees. For the others the text stays empty, and writing it
    // clears the line left by a primitive shown before.
    if (primitive->kind == primitiveNurbsPatch || primitive->kind == primitiveBSplinePatch ||
        primitive->kind == primitiveBezierPatch)
        snprintf(text, sizeof text, "Degree = %s x %s", formatDegreeName(primitive->degreeU),
                 formatDegreeName(primitive->degreeV));
    setDialogItemText(w, itemDegree, text);
    if (primitive->boundaryCurveCount <= 0) setDialogItemText(w, itemBoundaryCurves, "Number of Boundary Curves = None");
    else setCount(w, itemBoundaryCurves, "Number of Boundary Curves = %d", primitive->boundaryCurveCount);
    messageSuppressionFlag = 0;
    // Only a selected object can be edited; when it is deselected the window still shows it but
    // with the field locked.
    enableItem(w, itemNumber, primitive->selected != 0);
}

void showElementInInfoWindow(Element* element, bool raise) {
    WindowRef w = elementInfoWindow;
    if (!w || !element) return;
    if (raise) raiseWindow(w);
    messageSuppressionFlag = 1;
    setInt(w, itemNumber, element->index + 1);
    setDialogItemText(w, itemType, formatElementShapeText(element->shapeCode));
    setCount(w, itemNodeCount, "Number of Nodes = %d", element->nodeCount);
    if (const PropertySet* set = getPropertySetInCurrentStage(element))
        setCount(w, itemPropertySet, "Property Set No. = %d", indexOfPropertySet(set) + 1);
    else
        setDialogItemText(w, itemPropertySet, "Property not assigned");
    int32_t lines = element->nodeCount < elementInfoNodeLines ? element->nodeCount : elementInfoNodeLines;
    // Half the node count is the offset from the first face to the second one. It is 0 when the
    // faces are shown in their stored order.
    int32_t half = showsInterfaceFacesSwapped(element) ? element->nodeCount / 2 : 0;
    for (int32_t k = 0; k < elementInfoNodeLines; ++k) {
        int16_t item = (int16_t)(elementInfoFirstNodeItem + k);
        if (k >= lines) {
            hideDialogItem(w, item);
            continue;
        }
        const Node* node = element->nodes[(k + half) % element->nodeCount];
        char text[48];
        // Node numbers start at 1, so a 0 stands for a missing node.
        snprintf(text, sizeof text, "Node %2d: %d", k + 1, node ? node->index + 1 : 0);
        setDialogItemText(w, item, text);
        showDialogItem(w, item);
    }
    messageSuppressionFlag = 0;
    enableItem(w, itemNumber, element->selected != 0);
    // The window ends 40 pixels below the last node line and 5 beyond its right side.
    if (lines > 0) {
        PixelRect last, client, outer;
        getDialogItemClientRect(w, (int16_t)(elementInfoFirstNodeItem + lines - 1), &last);
        getClientRect(w, &client);
        getWindowRect(w, &outer);
        // The last line's place is given inside the client area, while the window size includes
        // border and title. The difference between the two rectangles is that surplus and is added
        // to the wanted client size.
        int32_t frameWidth = (outer.right - outer.left) - (client.right - client.left);
        int32_t frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
        setWindowSize(w, last.right + 5 + frameWidth, last.bottom + 40 + frameHeight);
    }
}

void openCurveInfoWindow(Curve* curve) {
    if (!curve || !openInfoWindow(&curveInfoWindow, curveInfoCommand, curveInfoTemplate, "Curve Info")) return;
    infoWindowState.currentCurve = curve;
    // Sets the in-use marks on which the show function locks or frees the division fields and the
    // deletion box, so it must run before the window is filled.
    markCurvesInUse();
    numberTable(modelTables.curveTable, modelTables.curveCount);
    infoWindowState.numberAtOpen = curve->index;
    showCurveInInfoWindow(curve, true);
}

void openSurfaceInfoWindow(SurfaceMesh* surface) {
    if (!surface || !openInfoWindow(&surfaceInfoWindow, surfaceInfoCommand, surfaceInfoTemplate, "Surface Info"))
        return;
    infoWindowState.currentSurface = surface;
    // The marks are built anew at each opening: first cleared on all surfaces, then set on those a
    // volume refers to. Without the clearing, a surface whose volume has gone would keep its mark
    // and its deletion box would stay usable.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->inVolume = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        for (int16_t k = 0; k < modelTables.volumeMeshTable[v]->surfaceCount; ++k)
            if (SurfaceMesh* face = modelTables.volumeMeshTable[v]->surfaces[k]) face->inVolume = 1;
    numberTable(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount);
    infoWindowState.numberAtOpen = surface->index;
    showSurfaceInInfoWindow(surface, true);
}

void openVolumeInfoWindow(VolumeMesh* volume) {
    if (!volume || !openInfoWindow(&volumeInfoWindow, volumeInfoCommand, volumeInfoTemplate, "Volume Info")) return;
    infoWindowState.currentVolume = volume;
    numberTable(modelTables.volumeMeshTable, modelTables.volumeMeshCount);
    infoWindowState.numberAtOpen = volume->index;
    showVolumeInInfoWindow(volume, true);
}

void showCurveInInfoWindow(Curve* curve, bool raise) {
    WindowRef w = curveInfoWindow;
    if (!w || !curve) return;
    if (raise) raiseWindow(w);
    int16_t division = 0;
    // A chain shows the sum of its parts: three linked curves with 4, 4 and 2 line elements read
    // 10.
    for (Curve* s = curve; s; s = s->next) division = (int16_t)(division + s->lineElementCount);
    // This is the value a typed division is compared with, so it is kept only for the curve being
    // edited.
    if (curve == infoWindowState.currentCurve) infoWindowState.shownDivision = division;
    // Showing a curve also mends its stored weights: one below 1e-6, such as an unset 0, becomes
    // 1. The new division later divides by the first weight, so it must not be 0.
    for (double& weight : curve->weights)
        if (weight < 1e-6) weight = 1.0;
    char text[96];
    messageSuppressionFlag = 1;
    setInt(w, itemNumber, curve->index + 1);
    setDialogItemText(w, itemType, formatCurveTypeText(curve, text, sizeof text));
    setDialogItemText(w, itemCurveName, curve->name);
    setInt(w, itemDivision, division);
    setDialogItemReal(w, itemFirstWeight, curve->weights[0]);
    setDialogItemReal(w, itemSecondWeight, curve->weights[1]);
    // The box reads the other way round from the field: ticked means the curve is not hideable.
    // The handler has to keep the same inversion.
    setCheckBox(w, itemHidingDisabled, !curve->hideable);
    // A standalone curve outlives the surfaces it bounds.
    setCheckBox(w, itemDeletedWithOwner, !curve->standalone);
    messageSuppressionFlag = 0;
    bool selected = curve->selected != 0;
    for (int16_t item : {itemNumber, itemCurveName, itemHidingDisabled}) enableItem(w, item, selected);
    // A curve that bounds a mesh keeps its division; only such a curve can go with a surface.
    for (int16_t item : {itemDivision, itemFirstWeight, itemSecondWeight})
        enableItem(w, item, selected && !curve->inUse);
    enableItem(w, itemDeletedWithOwner, selected && curve->inUse);
}

void showSurfaceInInfoWindow(SurfaceMesh* surface, bool raise) {
    WindowRef w = surfaceInfoWindow;
    if (!w || !surface) return;
    if (raise) raiseWindow(w);
    messageSuppressionFlag = 1;
    setInt(w, itemNumber, surface->index + 1);
    setDialogItemText(w, itemType, formatMeshMethodText(surface->commandCode));
    setCount(w, itemElements, "Number of Elements = %d", surface->elementCount);
    setCount(w, itemNodes, "Number of Nodes    = %d", surface->nodeCount);
    setCount(w, itemParts, "Number of Curves   = %d", surface->curveCount);
    setDialogItemText(w, itemMeshName, surface->name);
    setCheckBox(w, itemHidingDisabled, !surface->hideable);
    setCheckBox(w, itemDeletedWithOwner, !surface->isStandalone);
    messageSuppressionFlag = 0;
    bool selected = surface->selected != 0;
    for (int16_t item : {itemNumber, itemMeshName, itemHidingDisabled}) enableItem(w, item, selected);
    // The choice has a meaning only for a surface that belongs to a volume; the mark comes from
    // openSurfaceInfoWindow.
    enableItem(w, itemDeletedWithOwner, selected && surface->inVolume);
}

void showVolumeInInfoWindow(VolumeMesh* volume, bool raise) {
    WindowRef w = volumeInfoWindow;
    if (!w || !volume) return;
    if (raise) raiseWindow(w);
    messageSuppressionFlag = 1;
    setInt(w, itemNumber, volume->index + 1);
    setDialogItemText(w, itemType, formatMeshMethodText(volume->commandCode));
    setCount(w, itemElements, "Number of Elements = %d", volume->elementCount);
    setCount(w, itemNodes, "Number of Nodes    = %d", volume->nodeCount);
    setCount(w, itemParts, "Number of Surfaces = %d", volume->surfaceCount);
    setDialogItemText(w, itemMeshName, volume->name);
    messageSuppressionFlag = 0;
    bool selected = volume->selected != 0;
    for (int16_t item : {itemNumber, itemMeshName}) enableItem(w, item, selected);
}

namespace {

// The curve divided again in its shown division and its weights, which become the
// division tool's defaults; 0 removes the division.
void redivideShownCurve(Curve* curve) {
    int16_t n = infoWindowState.shownDivision;
    if (n == 0) {
        clearCurveChainDivision(curve);
    } else {
        curveDivision.divisionCount = n;
        curveDivision.weightFirst = curve->weights[0];
        curveDivision.weightSecond = curve->weights[1];
        // Weights of 2 and 6 give a ratio of 3. The dividing itself takes the ratio, while the two
        // weights are stored with the chain afterwards.
        curveDivision.weightRatio = curve->weights[1] / curve->weights[0];
        // If the division fails, the function ends before the results are reset or the model is
        // marked as modified.
        if (!divideCurveChain(curve, n, curveDivision.weightRatio)) return;
        setCurveChainDivision(curve, curve->weights[0], curve->weights[1]);
    }
    compactNodeTable();
    modelFileState.modelModifiedFlag = 1;
    resetSolutionState(0);
    infoWindowState.infoChanged = 1;
    redrawGraphicView(0, false, true);
}

void takeTypedDivision(Curve* curve) {
    int32_t typed;
    if (!getDialogItemInt(curveInfoWindow, itemDivision, &typed)) return;
    // Zero is accepted and removes the division; only negative numbers are refused, and the field
    // then gets the last valid number back.
    if (typed < 0) {
        showNotice("Invalid curve division.");
        messageSuppressionFlag = 1;
        setInt(curveInfoWindow, itemDivision, infoWindowState.shownDivision);
        messageSuppressionFlag = 0;
        return;
    }
    // An unchanged number ends here, so the curve is not divided again for nothing. The limit is
    // checked before the number is narrowed to 16 bits below.
    if (typed == infoWindowState.shownDivision || !checkDivisionLimit(typed)) return;
    infoWindowState.shownDivision = (int16_t)typed;
    redivideShownCurve(curve);
}

void takeTypedWeight(Curve* curve, int16_t item) {
    double typed;
    if (!getDialogItemReal(curveInfoWindow, item, &typed)) return;
    // A reference into the first curve of the chain: the refusal below shows the value still
    // stored there.
    double& weight = curve->weights[item == itemFirstWeight ? 0 : 1];
    if (typed < 1e-6) {
        showNotice("Invalid weight value. This should be greater than 0");
        messageSuppressionFlag = 1;
        setDialogItemReal(curveInfoWindow, item, weight);
        messageSuppressionFlag = 0;
        return;
    }
    // A difference of up to 1e-6 counts as no change, so the rounding of the displayed text does
    // not start a new division.
    if (std::fabs(typed - weight) <= 1e-6) return;
    // The whole chain gets the weight, although the window shows only that of the first curve.
    for (Curve* s = curve; s; s = s->next) s->weights[item == itemFirstWeight ? 0 : 1] = typed;
    infoWindowState.infoChanged = 1;
    modelFileState.modelModifiedFlag = 1;
    // Without a division the weight is merely stored and takes effect when the curve is divided.
    if (infoWindowState.shownDivision >= 1) redivideShownCurve(curve);
}

}  // namespace

namespace {

// A typed coordinate moves the node and reshapes the curves ending at it.
void takeTypedCoordinate(Node* node, int axis) {
    double typed;
    // Unreadable input and values beyond 1e29 in size are ignored without a notice, and the node
    // stays where it is.
    if (!getDialogItemReal(nodeInfoWindow, (int16_t)(2 + axis), &typed) || std::fabs(typed) > 1e29) return;
    Curve* ends[curveEndListRoom];
    int32_t count;
    if (!collectCurvesAtMovableNode(node, ends, &count)) return;
    if (node->coordinates[axis] == typed) return;
    // The old places have to be recorded before the coordinate is written; the reshaping
    // afterwards starts from them.
    keepCurveNodePlacesBeforeMove(ends, count);
    node->coordinates[axis] = typed;
    // The curves take their new shape first, since the surfaces are then meshed again over it.
    reshapeAroundMovedNode(node, ends, count);
    remeshAroundMovedNode(node, ends, count);
    projectAllNodesToScreen();
    redrawGraphicView(0, false, true);
    highlightSingleNode(node, 0);
    modelFileState.modelModifiedFlag = 1;
    infoWindowState.infoChanged = 1;
    // The results were computed for the node's old place.
    resetAllSolutionStates();
    notifyElementViewOfNodeChange(node);
    followAttributeDisplay();
}

}  // namespace

void notifyElementViewOfNodeChange(const Node* node) { refreshElementTeachingViewForNode(node); }

namespace {

// The node follows the pointer while the button is held; false when the press was not on it.
bool dragNodeUnderPointer(Node* node) {
    Curve* ends[curveEndListRoom];
    int32_t count;
    // A node that cannot be moved still counts as taken: the user has had the notice, and the
    // press must not go on to be used as something else.
    if (!collectCurvesAtMovableNode(node, ends, &count)) return true;
    // A walk of an earlier pick may have narrowed it.
    pickState.pickTolerance = preferredPickTolerance();
    const int32_t tolerance = pickState.pickTolerance;
    // Where the press picked the node: the queue may already hold the moves after it.
    PixelPoint p = pickState.lastCursorPoint;
    // Holds the pointer position by reference, so the same test serves the first press and each
    // later position in the loop. Both directions are compared separately, which makes the catch
    // area a square.
    auto near = [&](const double* screen) {
        return std::abs((int32_t)screen[0] - p.x) <= tolerance && std::abs((int32_t)screen[1] - p.y) <= tolerance;
    };
    projectAllNodesToScreen();
    // Needs the projection made just before, because the stored screen coordinates may belong to
    // an earlier view.
    if (!near(node->screenCoordinates)) return false;
    // The node follows the pointer over the grid, not the grid's whole cells.
    const uint8_t stickKept = stickToGrid;
    stickToGrid = 0;
    keepCurveNodePlacesBeforeMove(ends, count);
    bool moved = false;
    PixelPoint last = p;
    while (isPointerButtonDown()) {
        p = pollPointerInView();
        // The loop polls without pause; a pointer at rest must not cause a new shape and a redraw
        // each time round.
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        double point[3], screen[3];
        // The 3-D cursor's point, its guides shown, takes the node before the grid does.
        bool onInputPoint = false;
        if (threeDCursorShown) {
            projectPointToScreen(threeDCursorPosition, screen, 2);
            onInputPoint = near(screen);
            if (onInputPoint)
                for (int k = 0; k < 3; ++k) point[k] = threeDCursorPosition[k];
        }
        if (!onInputPoint) {
            if (!snapPixelToGrid(p.x, p.y, point)) continue;
            projectPointToScreen(point, screen, 2);
            // The grid point has to lie close to the pointer. With a tolerance of 5, a pointer at
            // (200, 100) takes a grid point at (204, 97) but not one at (206, 100), and the node
            // waits at its last place.
            if (!near(screen)) continue;
        }
        // Several pixels lead to the same grid point, so most pointer moves near it end here
        // without work.
        if (point[0] == node->coordinates[0] && point[1] == node->coordinates[1] && point[2] == node->coordinates[2])
            continue;
        for (int k = 0; k < 3; ++k) node->coordinates[k] = point[k];
        // Each step reshapes the curves and the facet points only. Meshing the surfaces again
        // waits until the button is released.
        reshapeAroundMovedNode(node, ends, count);
        showNodeInInfoWindow(node, false);
        projectAllNodesToScreen();
        redrawGraphicView(0, false, false);
        drawInfoWindowMarks();
        if (onInputPoint) {
            beginWindowDrawing(currentViewWindow, 0);
            drawMarkerAtModelPoint(threeDCursorPosition, markerLargeSquare);
            endWindowDrawing();
        }
        modelFileState.modelModifiedFlag = 1;
        infoWindowState.infoChanged = 1;
        resetAllSolutionStates();
        notifyElementViewOfNodeChange(node);
        moved = true;
    }
    // The loop has no return inside it, so the user's grid setting is put back however the drag
    // ends.
    stickToGrid = stickKept;
    // A press that did not move the node changes nothing and keeps the results.
    if (!moved) return true;
    if (remeshAroundMovedNode(node, ends, count)) infoWindowState.infoChanged = 0;
    projectAllNodesToScreen();
    redrawGraphicView(0, true, true);
    highlightSingleNode(node, 0);
    notifyElementViewOfNodeChange(node);
    modelFileState.modelModifiedFlag = 1;
    resetSolutionState(0);
    followAttributeDisplay();
    return true;
}

}  // namespace

bool dragNodeInInfoWindow(Node* node) {
    // Only the node shown in the open window can be dragged; a press on another one is left to the
    // caller.
    if (!nodeInfoWindow || !node || node != infoWindowState.currentNode || !currentViewWindow) return false;
    return dragNodeUnderPointer(node);
}

// An open Node Info window takes precedence, so the two never drag the same press.
bool elementStiffnessViewTakesNodes() { return elementStiffnessView && !nodeInfoWindow && currentViewWindow; }

bool dragNodeForElementStiffnessView(Node* node) {
    if (!elementStiffnessViewTakesNodes() || !node) return false;
    // The drag moves the Node Info window's node: the given node is that node meanwhile.
    Node* kept = infoWindowState.currentNode;
    infoWindowState.currentNode = node;
    bool took = dragNodeUnderPointer(node);
    // Put back whether or not the press was taken, so the Node Info window's own node is not lost.
    infoWindowState.currentNode = kept;
    return took;
}

void handleNodeInfoCommand(int16_t item) {
    Node* node = infoWindowState.currentNode;
    // Besides texts written by the program, input arriving while Return is held is ignored, so
    // that key does not enter a value a second time.
    if (messageSuppressionFlag || !nodeInfoWindow || !node || isKeyDown(keyReturn)) return;
    if (item == itemNumber)
        takeTypedNumber(nodeInfoWindow, modelTables.nodeTable, modelTables.nodeCount, node, "Invalid node number!",
                        showNodeInInfoWindow, "Renumbering a node");
    else if (item >= 2 && item <= 4)
        takeTypedCoordinate(node, item - 2);
}

void handlePrimitiveInfoCommand(int16_t item) {
    SurfacePrimitive* primitive = infoWindowState.currentPrimitive;
    if (messageSuppressionFlag || !primitiveInfoWindow || !primitive) return;
    if (item == itemNumber)
        takeTypedNumber(primitiveInfoWindow, modelTables.surfacePrimitiveTable,
                        (int32_t)modelTables.surfacePrimitiveCount, primitive, "Invalid primitive number!",
                        showPrimitiveInInfoWindow);
}

void handleElementInfoCommand(int16_t item) {
    Element* element = infoWindowState.currentElement;
    if (messageSuppressionFlag || !elementInfoWindow || !element || item != itemNumber) return;
    int32_t typed;
    // The notice comes once in a run; later numbers out of range are ignored silently.
    if (getDialogItemInt(elementInfoWindow, itemNumber, &typed) && (typed < 1 || typed > modelTables.elementCount) &&
        !infoWindowState.elementNumberRefused) {
        // Set before the notice is shown, so further notices of the field during it take the
        // silent way. The first 0 typed brings the notice and the old number back; a second 0 is
        // ignored and stays in the field.
        infoWindowState.elementNumberRefused = 1;
        takeTypedNumber(elementInfoWindow, modelTables.elementTable, modelTables.elementCount, element,
                        "Invalid element number!", showElementInInfoWindow, "Renumbering an element");
        return;
    }
    // Valid numbers come this way too, as the refusal text matters only for those out of range.
    takeTypedNumber(elementInfoWindow, modelTables.elementTable, modelTables.elementCount, element,
                    (const char*)nullptr, showElementInInfoWindow, "Renumbering an element");
}

void handleCurveInfoCommand(int16_t item) {
    Curve* curve = infoWindowState.currentCurve;
    if (messageSuppressionFlag || !curveInfoWindow || !curve) return;
    if (item == itemNumber) {
        takeTypedNumber(curveInfoWindow, modelTables.curveTable, modelTables.curveCount, curve,
                        "Invalid curve number!", showCurveInInfoWindow);
    } else if (item == itemCurveName) {
        takeTypedName(curveInfoWindow, itemCurveName, curve->name);
    } else if (item == itemDivision) {
        takeTypedDivision(curve);
    } else if (item == itemFirstWeight || item == itemSecondWeight) {
        takeTypedWeight(curve, item);
    } else if (item == itemHidingDisabled) {
        // The field is turned over first and the box then set from it, so the box follows the
        // model and not its own former state.
        curve->hideable = !curve->hideable;
        setCheckBox(curveInfoWindow, itemHidingDisabled, !curve->hideable);
        infoWindowState.infoChanged = 1;
    } else if (item == itemDeletedWithOwner) {
        curve->standalone = !curve->standalone;
        setCheckBox(curveInfoWindow, itemDeletedWithOwner, !curve->standalone);
        infoWindowState.infoChanged = 1;
    }
}

void handleSurfaceInfoCommand(int16_t item) {
    SurfaceMesh* surface = infoWindowState.currentSurface;
    if (messageSuppressionFlag || !surfaceInfoWindow || !surface) return;
    if (item == itemNumber) {
        takeTypedNumber(surfaceInfoWindow, modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, surface,
                        "Invalid surface number!", showSurfaceInInfoWindow);
    } else if (item == itemMeshName) {
        takeTypedName(surfaceInfoWindow, itemMeshName, surface->name);
    } else if (item == itemHidingDisabled) {
        surface->hideable = !surface->hideable;
        setCheckBox(surfaceInfoWindow, itemHidingDisabled, !surface->hideable);
        infoWindowState.infoChanged = 1;
    } else if (item == itemDeletedWithOwner) {
        surface->isStandalone = !surface->isStandalone;
        setCheckBox(surfaceInfoWindow, itemDeletedWithOwner, !surface->isStandalone);
        infoWindowState.infoChanged = 1;
    }
}

void handleVolumeInfoCommand(int16_t item) {
    VolumeMesh* volume = infoWindowState.currentVolume;
    if (messageSuppressionFlag || !volumeInfoWindow || !volume) return;
    if (item == itemNumber) {
        takeTypedNumber(volumeInfoWindow, modelTables.volumeMeshTable, modelTables.volumeMeshCount, volume,
                        "Invalid volume number!", showVolumeInInfoWindow);
    } else if (item == itemMeshName) {
        takeTypedName(volumeInfoWindow, itemMeshName, volume->name);
    }
}

void closeNodeInfoWindow() {
    // The element marks are cleared only if the window was open, as they may otherwise belong to
    // the user's own selection.
    if (nodeInfoWindow) saveAndClearElementSelection();
    closeInfoWindowOf(&nodeInfoWindow, nodeInfoCommand);
}
void closePrimitiveInfoWindow() { closeInfoWindowOf(&primitiveInfoWindow, primitiveInfoCommand); }
// The element goes with the window: a later re-mesh may free it.
void closeElementInfoWindow() {
    closeInfoWindowOf(&elementInfoWindow, elementInfoCommand);
    infoWindowState.currentElement = nullptr;
}
void closeCurveInfoWindow() { closeInfoWindowOf(&curveInfoWindow, curveInfoCommand); }
void closeSurfaceInfoWindow() { closeInfoWindowOf(&surfaceInfoWindow, surfaceInfoCommand); }
void closeVolumeInfoWindow() { closeInfoWindowOf(&volumeInfoWindow, volumeInfoCommand); }

namespace {

// The one selected element of the meshes and curves; null for none or several.
Element* singleSelectedElement() {
    Element* found = nullptr;
    int32_t selected = 0;
    auto visit = [&](Element* e) {
        // The first selected element is remembered and the count goes on. A second one does not
        // replace it but makes the final test fail.
        if (e && e->selected && ++selected == 1) found = e;
    };
    // The owners are searched and not the analysis list, because that list is collected only when
    // the element window is created.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        for (int32_t e = 0; e < modelTables.volumeMeshTable[v]->elementCount; ++e)
            visit(modelTables.volumeMeshTable[v]->elements[e]);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e)
            visit(modelTables.surfaceMeshTable[s]->elements[e]);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t e = 0; s->lineElements && e < s->lineElementCount; ++e) visit(s->lineElements[e]);
    return selected == 1 ? found : nullptr;
}

}  // namespace

void followPickInInfoWindow(int16_t tool, bool doubleClick) {
    // A double click may open a window unless an attribute window is in use. A single click merely
    // refills the window of the same kind if that is already open.
    bool asked = doubleClick && !activeAttributeWindow;
    // The one selected object of a table; null for none or several.
    auto single = [](auto** table, int32_t count) {
        // Indexing the table gives a reference to a pointer; stripping the reference lets the
        // variable start as null and be assigned.
        std::remove_reference_t<decltype(table[0])> found = nullptr;
        for (int32_t i = 0; i < count; ++i)
            if (table[i]->selected) {
                if (found) {
                    // A second selected object makes the choice ambiguous, so the search stops
                    // with null and the window keeps what it shows.
                    found = nullptr;
                    break;
                }
                found = table[i];
            }
        return found;
    };
    if (tool == toolSelectNode && (asked || nodeInfoWindow)) {
        if (Node* n = single(modelTables.nodeTable, modelTables.nodeCount)) openNodeInfoWindow(n);
    } else if (tool == toolSelectSurface && (asked || primitiveInfoWindow)) {
        if (SurfacePrimitive* p = single(modelTables.surfacePrimitiveTable, (int32_t)modelTables.surfacePrimitiveCount))
            openPrimitiveInfoWindow(p);
    } else if (isElementSelectionTool(tool) && (asked || elementInfoWindow)) {
        if (Element* e = singleSelectedElement()) openElementInfoWindow(e);
    } else if (tool == toolSelectCurve && (asked || curveInfoWindow)) {
        if (Curve* c = single(modelTables.curveTable, modelTables.curveCount)) openCurveInfoWindow(c);
    } else if (tool == toolSelectSurfaceMesh && (asked || surfaceInfoWindow)) {
        if (SurfaceMesh* s = single(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount))
            openSurfaceInfoWindow(s);
    } else if (tool == toolSelectVolumeMesh && (asked || volumeInfoWindow)) {
        if (VolumeMesh* v = single(modelTables.volumeMeshTable, modelTables.volumeMeshCount)) openVolumeInfoWindow(v);
    }
}
