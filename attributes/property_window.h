// The property tool window: the current property set's family, material and values,
// its assignment to the selected objects, its removal and deletion with Undo, and
// the overlay that shows which objects carry which set.
#pragma once

#include <cstdint>

struct Element;

// Positions of the items the window appends to the Assign menu.
constexpr int16_t propertyBucketItem = 22;

void openPropertyWindow();
void handlePropertyWindowCommand(int16_t control, uint16_t notification);
// The appended Assign items while the window is active.
void handlePropertyMenuItem(int16_t position);
// Check boxes 24 and 106 follow the switches.
void syncPropertyWindowCurrentOnlyBox();
void syncPropertyWindowBucketBox();

// Makes the set at the table position current and shows it.
void selectPropertySet(int32_t position);
void assignPropertyToSelection();
// Writes the current set into the element: its own link and, staged, its stage slots.
void assignCurrentPropertySet(Element* element);
void pickUpPropertyOfSelection();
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
