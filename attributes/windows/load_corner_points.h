// The corner points of a bilinear load: the small "Load Point" dialog that takes a
// corner from a clicked node or typed coordinates, the order that keeps the four
// corners a proper quadrilateral, and the corner numbers in the view.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct LoadCornerPoints;
struct LoadSet;
struct Node;

constexpr uint16_t cornerPointTemplate = 536;
enum CornerDialogItem : int16_t { cornerX = 3, cornerY = 4, cornerZ = 5 };

extern WindowRef cornerDialog;   // null while closed
extern int16_t editedCorner;     // 0 to 3

void openCornerPointDialog(int16_t corner);
void handleCornerDialogCommand(int16_t item, uint16_t notification);
void takeCornerFromNode(const Node* node);
void closeCornerPointDialog(bool store);
void drawCornerNumbers();
// Three corners at least; else the notice and false.
bool areCornersSufficient(const LoadSet* set);
// Exchanges corners until no side crosses another once all four are defined;
// true when it exchanged any.
bool orderCornerPoints(LoadCornerPoints* corners);
