// The Help menus of the standard, distributor and greenhouse editions and the title of
// their About item.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

void handleHelpMenu(int16_t position);
void handleDistributorHelpMenu(int16_t position);
// The about box: dialog 928 showing the bitmap `aboutBitmapId` in its one picture item;
// any command or the close box ends it.
constexpr uint16_t greenhouseAboutBoxTemplate = 928, greenhouseAboutBitmap = 989;
constexpr uint16_t standardAboutBoxTemplate = 921, geotechnicalAboutBoxTemplate = 925;
constexpr uint16_t standardAboutBitmap = 981, structuralAboutBitmap = 987, geotechnicalAboutBitmap = 4120;
constexpr int16_t aboutPictureItem = 3;
extern uint16_t aboutBitmapId;
intptr_t aboutBoxDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);
void showGreenhouseAboutBox();
void showAboutBox();
// The about box of the running edition; none for the pre- and post-processing and the
// outside-solver editions.
void showAboutBoxOfVariant();

// Starts the named program from the executable's folder, detached, without arguments and
// in that folder; the notice when it cannot be started. The program runs on.
bool launchBesideProgram(const char* name, const char* failureNotice);
void launchOnlineManual();
void launchScreenDemo();
void launchRemoteSupport();

// The greenhouse Help menu by item position: the language switch, the about box, the
// design configuration and the preferences.
void runGreenhouseOptionCommand(int16_t position);
// Switches the whole greenhouse interface between Korean and English: the menus,
// the definition bars, the tool buttons and the member-kind sets' names.
void toggleGreenhouseLanguage();
// Names item 4 of the Help menu after the edition ("About Quadrivel" ...).
void setAboutItemText();
