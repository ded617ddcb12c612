// The Light Source window, in which the user switches the three lights of shaded views on
// and off, sets their levels and drags their directions on a sphere, and the light record
// of the model file.
#pragma once

#include "graphics/rendering/gl_lights.h"
#include "platform/device_contexts.h"
#include "platform/window_system.h"

#include <cstdint>

constexpr uint16_t lightSourceDialog = 498;
// The window's items: the check boxes of lights 1-3, their level combo boxes, the buttons.
constexpr int16_t lightInstantUpdateItem = 1, lightResetItem = 3, lightSaveItem = 4, lightOnItem = 8,
                  lightLevelItem = 25, lightRelativeItem = 34, lightViewPictureItem = 35, lightHintItem = 36;
// The picture beside the note "view direction": an eye looking into the screen.
constexpr uint16_t lightViewPicture = 1008;
// The picture drawn for its item (the caller frees it); null when it cannot be made.
BitmapRef drawLightViewPicture();
// The sphere the arrows are drawn and dragged on, in the window's client pixels.
constexpr int32_t lightSphereCentreX = 115, lightSphereCentreY = 115, lightSphereRadius = 80;

// The Light page of the preferences hosts the same editor, without Reset and Save.
constexpr uint16_t lightPageDialog = 214;
constexpr int32_t lightPageSphereCentreY = 140;

extern WindowRef lightSourceWindow;
extern WindowRef lightPageWindow;
// The settings as the window found them; closing with invalid settings brings them back.
extern LightSourceTableRecord backupLightSettings;
extern uint8_t lightInstantUpdate;
extern int16_t draggedLight;

// Render > Change Light Source > Ray Direction; in the greenhouse edition while views are
// drawn through OpenGL (not as contours) it opens the sunshine panel instead.
void openLightSourceWindow();
void openSunshineLightWindow();
void closeLightSourceWindow();
// The exit routine of the light command.
void closeLightWindow();
// The light-source window or the sun's panel in its place is open.
bool isLightWindowOpen();
void handleLightSourceCommand(int16_t item);
void drawLightSphere();
// The client pixel of the tip (radius 90) of a light's arrow; false when the light is off.
bool lightArrowTip(int16_t light, int32_t* x, int32_t* y);
// Shaded display while the window is open; off restores what it replaced.
void enterLightingDisplayMode(bool on);
void redrawWithLights();
// The Light page: its controls from the live settings (which it edits in place), its
// sphere, its commands and the drag of its arrows; closing forgets the page.
void initLightPage(WindowRef page);
void paintLightPage();
void handleLightPageCommand(int16_t item, int16_t code);
void handleLightPageMouse(uint32_t message, uintptr_t word, intptr_t lng);
void closeLightPage();
// Between model space and view space (screen y downward) for the "Relative to" switch.
void convertLightDirectionsForViewMode(bool toView);

// The 86-byte record at the current position of the model file being written or read.
bool writeLightSettings();
bool readLightSettings();
// Writes the live settings over the record of the current model file; nothing without one.
bool saveLightSettingsIntoModelFile();
