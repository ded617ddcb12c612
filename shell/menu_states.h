// The menu bar of each product variant: the menus bound to named slots, the
// lookup of a menu by id, whole menus enabled or greyed with the model, the
// Edit and Mesh item states, and the destruction of every menu at exit.
#pragma once

#include <cstdint>

#include "platform/menus.h"

struct MenuHandles {
    MenuRef help;                // first: the bar's insertion mark for analysis menus
    MenuRef bar;                 // the frame's menu bar
    MenuRef file, edit, view, render, divide, mesh, assign, solve;
    MenuRef postA, postB, postC; // post-processing menus 610, 611, 612
    MenuRef currentPost;         // the post-processing menu of the bar
    MenuRef diagram[7];          // diagram menus 613 to 619 (greenhouse: slot 3)
    MenuRef hide, excel, clipping, frameModel, groundModel, attributeDisplay, numberDisplay;
    MenuRef customViewSet, customViewGet, presetViews;
    // Filled at run time by their owners.
    MenuRef elementOrientation, plane, recoveryComponent;
    MenuRef resultSelection[6];
};
extern MenuHandles menuHandles;

extern int16_t currentPostMenuId;    // the post-processing menu of the bar (610 at start)
extern int16_t currentDiagramMenuId; // the diagram menu of the bar, 0 when none
extern uint8_t diagramMenuLocked;    // set while the buckling view keeps the diagram menu greyed

// Builds every table menu, binds the variant's slots and sets the frame's bar.
void buildMenuBar();
void buildStandardMenuBar();
void buildGreenhouseMenuBar();
// Puts the greenhouse menus of the current interface language into the bar in place of
// their twins, which hand over their marks, and sets the states the definition rules.
void installGreenhouseMenus();
// The menu held in the slot of the menu id in this variant; null for ids without a slot.
MenuRef getMenuById(int16_t menuId);
// The submenu or tool popup of the id bound by the bar builder; null when not bound.
MenuRef getBoundSubmenu(int16_t menuId);

void initialiseMenuContents();
// Enables the menus a model needs (switch on) or greys them, leaving File and Help.
void enableMenusForModel(bool modelPresent);
// The last switch given to enableMenusForModel: menus rebuilt by their owners follow it.
extern uint8_t menusEnabledForModel;
void enableGreenhouseMenusForModel(bool modelPresent);
void updateEditMenuState();
void updateSelectAllItem();
// The objects of the tool's kind that are selected, and that it may select.
int32_t countSelectedObjectsOfTool(int16_t tool);
int32_t countObjectsOfTool(int16_t tool);
void updateMeshMenuState();
void lockDiagramMenu();
void unlockDiagramMenu();
// Item 3 of the Save As Text submenu: "Flac3D Data" while that export is offered, else greyed.
void relabelFlac3dDataItem();
void destroyAllMenus();

void switchModelEditingOptionsOn();
