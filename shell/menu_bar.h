// Popups put into and taken out of the frame's menu bar by handle or by menu id,
// and the Solve menu of the edition.
#pragma once

#include <cstdint>

#include "platform/menus.h"

struct MenuRecord;

MenuRef lookUpMenuHandle(int16_t menuId);
MenuRef lookUpMenuHandleSecond(int16_t menuId, int32_t ignored);
// Puts the popup into the frame's bar just before Help, titled from its table record.
void insertMenuBarPopup(MenuRef popup);
void insertMenuBarPopupSecond(MenuRef popup);
// Puts the popup just before the bar's popup of that menu id (at the end when
// the bar does not show it), titled from its own table record.
void insertMenuBarPopupBefore(MenuRef popup, int16_t menuId);
// Takes the bar item that opens that menu out of the bar; the menu survives.
void removeMenuFromMenuBar(int16_t menuId);
void redrawMenuBar();
void copyMenuRecord(MenuRecord* target, const MenuRecord* source);

// The geotechnical Solve menu (899) while a solution pauses (false) and runs on (true).
void setGeotechnicalSolveMenuState(bool running);
// The Solve menu of the edition in the bar, before the post-processing menu.
void installSolveMenuForVariant();
