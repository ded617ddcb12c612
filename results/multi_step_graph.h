// The graph layout of the Multi-step View: the value of the shown item at the picked
// nodes over the browsed steps, its rounded value scale, the pick of a plotted point and
// the text listing of the "Text" button.
#pragma once

#include <cstdint>

#include "platform/drawing_targets.h"
#include "platform/window_system.h"

struct Node;

// Per browse position (row) one value per record, and the window point each was plotted
// at; records are the marked nodes in table order.
double historyValue(int32_t row, int32_t record);
PixelPoint historyPoint(int32_t row, int32_t record);
// Items that hold both skins of plates and shells: the other skin's value (0 otherwise).
double historySecondValue(int32_t row, int32_t record);
int32_t historyRecordNode(int32_t record);   // the node index, -1 for none
// Element histories (the dynamic Multi-step View showing member forces): the records are
// the line elements at the first marked node, each giving its end force there.
bool isElementHistory();
int32_t historyRecordElement(int32_t record);   // the element index, -1 for none
// Makes the node tool current for picking the graph's nodes; an element history opened
// from "Diagram Info" keeps the members' marks through the change.
void startHistoryNodePicking();
// True, with the notice, when a record node is made from two parent nodes (a fetched
// model), whose motion is not stored.
bool refuseFetchedHistoryNodes();
// Rows filled by the other history graphs (out of the table: ignored).
void setHistoryValue(int32_t row, int32_t record, double value);
void setHistoryPoint(int32_t row, int32_t record, PixelPoint point);
extern int32_t historyRecordCount;
extern Node* pickedNode;                 // the last marked node, null when none
extern PixelRect multiStepPlotRect;      // the plot area of the last graph, window coordinates
extern char historyFileName[256];        // what the "Text" button writes

void allocateHistoryTables(int32_t positions);
// The rows resized to a count of records of their own (the dynamic-mode view's one
// record, the mode), whatever is marked.
void forceHistoryRecordCount(int32_t count);
// Recounts the records (the marked nodes) and resizes every row to them.
void collectHistoryRecords();
void freeHistoryTables();
// Fill the rows of the browse range; false when the values cannot be had.
bool collectContourHistory();
bool collectDisplacementHistory(int16_t component);   // 6000: the norm of the translations
// By the member-section component: the displacements for the displacement components,
// the end values of the first member at each node for the force components and the axial
// stress; false for the components that vary over a section or for none chosen.
bool collectSectionComponentHistory();
// The loaded step's end value of a member component at the node, on the first truss or
// frame member (table order) that ends there; 0 without one or its property set.
double memberEndValueAtNode(const Node* node, int16_t component);

// The rounded value scale: `step` per division, `positive` and `negative` divisions on
// either side of zero; false (with the refusal) when the values are all zero or invalid.
struct HistoryValueScale {
    double step;
    int32_t positive, negative;
};
bool computeHistoryValueScale(double maximum, double minimum, HistoryValueScale* scale, const char** refusal);
// Every how many positions a step is labelled.
int32_t historyStepLabelStride(int32_t positions);

// Draws the graph into the image (the size of the area) and copies it to the area's window;
// true when the curves were drawn (the "Text" button may write them).
bool drawMultiStepGraph(OffscreenImage* image, WindowRef area);
// A press at the point of the area: marks the plotted point within 3, 2 or 1 pixels;
// the position marked, or -1 for none.
int32_t pickGraphPoint(int32_t x, int32_t y);
// Writes the listing of the collected values; false (with the program's message) when the
// file cannot be made or there is nothing to list.
bool writeMultiStepListing();
