// The property tool window: the current property set's family, material and values,
// its assignment to the selected objects, its removal and deletion with Undo, and
// the overlay that shows which objects carry which set.
#pragma once

#include "platform/window_system.h"

#include <cstdint>

struct Element;

// Positions of the items the window appends to the Assign menu.
constexpr int16_t propertyIntraSurfacesItem = 18, propertyRebuildEmbeddedItem = 19, propertyRenumberJointItem = 20, propertyBucketItem = 22,
                  propertyReverseLayerItem = 23;

void openPropertyWindow();
// Makes the selection tool of the objects that the current set's type goes to current.
void selectToolForCurrentSetType();
void handlePropertyWindowCommand(int16_t control, uint16_t notification);
// The appended Assign items while the window is active.
void handlePropertyMenuItem(int16_t position);
// Their enabled states, as the menus open.
void updatePropertyWindowMenuItems();
// Check boxes 24 and 106 follow the switches.
void syncPropertyWindowCurrentOnlyBox();
// The paint of the colour swatch (item 9): filled with the current set's colour.
bool drawPropertyColourSwatch(WindowRef item, int16_t number);
void syncPropertyWindowBucketBox();

// Makes the set at the table position current and shows it.
void selectPropertySet(int32_t position);
void assignPropertyToSelection();
// Geotechnical edition: after a reduced-integration set went to the selection, one notice
// when a selected element has no reduced rule (triangles, tetrahedra); the assignment stands.
void warnReducedIntegrationIgnored();
// Writes the current set into the element: its own link and, staged, its stage slots.
void assignCurrentPropertySet(Element* element);
// Whether a member just drawn takes the current set: only a truss, frame or line heat set.
bool shouldAssignPropertyToNewLineElements();
void pickUpPropertyOfSelection();
// A double click of a selection tool with the window active, after the click picked one
// object: when the object's element carries a set in the current stage, that set becomes
// current and bucket mode goes on (1); otherwise the object alone takes the current set
// after the results question and bucket mode goes off (-1). 0 with no such pick.
int16_t handlePropertyDoubleClick();
void removePropertiesFromSelection();
void deleteCurrentPropertySet();
void condensePropertySets();
void undoPropertyAssignment();
void undoPropertyRemoval();

// The overlay: the current set's objects wide purple, the others thin pink, or each
// set in its colour with "Property color" on.
void drawPropertyAssignments();
// Outlines the elements (those without a property, before a run) in pink in the view.
void highlightUnassignedElements(Element* const* elements, int32_t count);
extern uint8_t propertyColourSwitch;
// The page shows and edits the second ("Dry") value set of the current set; off when the
// window opens.
extern uint8_t dryValuesShown;
