// The greenhouse model and its settings.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern WindowRef multiSpanBar;          // the multi-span definition bar, null when not shown
extern uint8_t greenhouseFullScreen;    // the greenhouse view fills the screen

struct LoadSet;
// The user's own load sets, kept behind the generated ones when the load window closes.
extern LoadSet** userLoadSets;
extern int16_t userLoadSetCount;
void keepUserLoadSets(LoadSet* const* sets, int16_t count);
// A new model has no user load sets.
void clearUserLoadSets();

void initGreenhouseInputDefaults();
void initGreenhouseMemberDefaults();
void initGreenhouseModelState();
void loadGreenhouseDefaults();
void createDefinitionBar();
void closeDefinitionBar();
void createMultiSpanBar();
void disableInapplicableDefinitionItems();
void replaceGreenhouseDefinitionBars();
bool openGreenhouseModelAtStart(const char* commandLine);
// A path of a house file (ending in .kvm in any case).
bool isGreenhouseHouseFilePath(const char* path);
// Reads a house file and installs it as the model under that file; a refused file
// changes nothing of the house.
bool openGreenhouseHouseFile(const char* path);
// The second bar shown for a house of spans or of another type, closed for the simple arch.
void showDefinitionBarsForHouse();
// Installs the house just read or set up as the working model: the single-span switch,
// the definition bars, the member results stored with the model, the view drawn again.
void newGreenhouseModel();
int32_t multiSpanBarHeight();
int32_t greenhouseSideBarWidth();

struct PropertySet;
struct BoundarySet;
#include <vector>
// The property sets the line elements of the member curves and the elements of the
// volume meshes carry, and the boundary sets of the nodes, each in table order.
std::vector<PropertySet*> collectUsedPropertySets();
std::vector<BoundarySet*> collectUsedBoundarySets();
// File > "Save As Quadrivel Data...": the generated model as a general model file, with
// only the sets it uses and the grid ten times coarser; the house keeps its tables.
bool exportGreenhouseFeModel();

struct WorkbookSheet;
// The two workbooks of File > "Save As Excel File": 1 the analysis results (the nodes
// with their displacements when the house is solved), 2 the design workbook of the house
// (its overview and its bill of quantities and costs, greenhouse_design_workbook.h).
constexpr int16_t greenhouseResultWorkbook = 1, greenhouseQuantityWorkbook = 2;
// The analysis results' book; none for another kind.
std::vector<WorkbookSheet> composeGreenhouseWorkbook(int16_t kind);
// The results: asks for the file and writes it. The design workbook: "<model>(Design).xlsx"
// beside the model. Other kinds do nothing. False when cancelled or not written.
bool saveGreenhouseSpreadsheet(int16_t kind);
