// The flow discharge through cross sections of a seepage result, while the "Flow Discharge"
// panel is open: in planar models the sections are model curves (meshed curves by their
// mesh edges, straight lines cut by the elements into wet and dry stretches); in volume
// models the selected surfaces or the clipping plane.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window_system.h"

struct Curve;
struct Node;

struct DischargeSegment {
    bool wet = false;
    double discharge = 0.0;              // never negative for a wet segment
    double start = 0.0, end = 0.0;       // distances along a straight line (0 on meshed curves)
    double startPoint[3] = {}, endPoint[3] = {};  // the flow crosses from right to left of start -> end
};

struct DischargeSection {
    Curve* curve = nullptr;
    std::vector<DischargeSegment> segments;
    double total() const;
};

constexpr int32_t dischargeSectionCapacity = 100;
extern std::vector<DischargeSection> dischargeSections;
extern int32_t currentDischargeSection;  // -1 for none
extern WindowRef dischargePanel;
// 0 "Select curve" / "Select surface", 1 "Input curve" / "Set cutting plane", 2 "Modify curve".
extern int16_t dischargeMode;
extern bool dischargeInstantDisplay, dischargeOnScreen;
// Kept while "Set cutting plane" holds instant display off.
extern bool dischargeInstantDisplaySaved;
// Volume models: the discharge of the selected surfaces or through the clipping plane.
extern double planeDischarge;
// By surface table position: the signed sum of its elements' face fluxes, the normal of
// each element taken from its node order.
extern std::vector<double> surfaceDischarge;
// By node index: 1 where a soil without unsaturated behaviour has a negative pore
// pressure in the current step; such a node carries no flow.
extern std::vector<int32_t> dryMark;

void markDryNodes();

// The nodal seepage velocities of the current step, one pair per element-node slot.
bool loadDischargeVelocities();
void computeSectionDischarge(DischargeSection& section);
// A new section for the curve, computed and made current; false with the notice when
// the table is full.
bool addDischargeSection(Curve* curve);
// Another step shown: its velocities and dry nodes, every section computed on them and
// the discharge line renewed; nothing while the panel is closed.
void computeFlowDischarge();
void clearDischargeSections();
// Volume models (the nodal velocities of the step loaded first).
bool isVolumeDischargeModel();
// Volume models: the node's velocity from the soil elements around it, as the last
// loadDischargeVelocities left it; zero where no soil holds the node or it is dry.
std::array<double, 3> soilNodeVelocity(const Node* node);
void computeSurfaceElementFluxes();
void sumSelectedSurfaceDischarge();
void computePlaneDischarge();
// The surface selection tool's hook: the selected surfaces' discharge shown at once.
void onDischargeSurfaceSelectionChanged();

void startFlowDischargeTool();
void handleDischargePanelCommand(int16_t item);
void showDischargeText();
void addDischargeSectionForNewCurve();
void selectDischargeSectionOfSelectedCurve();
// A curve the Reshape tool changed: its section (or a straight line's section with the same
// two ends) is computed again and made current, else a new section is added.
void onDischargeCurveChanged(Curve* curve);
// The panel's radio follows a tool chosen elsewhere, before the tool changes.
void syncDischargeModeWithTool(int16_t tool);
// The tools of the panel's modes: the line, curve selection and Reshape (surface selection
// and the clipping plane in volume models).
bool isDischargeModeTool(int16_t tool);
void redrawDischargeOverlay();
// The overlay pass's call: the view as just drawn becomes the snapshot the sections go over.
void drawDischargeOverlay();
void exitFlowDischargeTool(int16_t code);
void resetFlowDischargeModule();
