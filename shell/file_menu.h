// The File menus of every edition and their submenus (Open Recent, Import,
// Save As Text, Switch Session) with their item states.
#pragma once

#include <cstdint>

void handleFileMenu(int16_t position);
void handleGreenhouseFileMenu(int16_t position);
void handleImportMenu(int16_t position);
void handleSaveAsTextMenu(int16_t position);
void handleSwitchSessionMenu(int16_t position);
// True when a model was read from the recent file at the position.
bool openRecentFileByMenu(int16_t position);

void updateFileMenuState();
void updateGreenhouseFileMenuState();
