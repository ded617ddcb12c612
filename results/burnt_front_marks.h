// The marks a destructive heat run draws into the main view image while a step works:
// the destruction isotherm, the nodes of the boundary loops and the front after it moved.
// The next full redraw replaces them.
#pragma once

#include <array>
#include <vector>

struct DestructionPictures;
struct Node;

// Red: every polyline as lines between its points, a large cross on each point after
// the first.
void drawIsothermMarks(const DestructionPictures& pictures);
// Red: a small circle on every node of the boundary loops.
void drawLoopNodeMarks(const DestructionPictures& pictures);
// The image cleared; the outline of every standing element, the loops in blue and the
// polylines in red, a cross on their points.
void drawFrontProgressMarks(const DestructionPictures& pictures);
// Red: a line over every convection side of the step before; blue: a hollow square on
// every node only burnt elements use.
void drawExposedEdgeMarks(const std::vector<std::array<const Node*, 2>>& sides, const std::vector<const Node*>& orphans);
// Green: every edge the burnt zone shares with the elements that stay, a large cross on
// its second node; red: the cold outer edges the zone keeps.
void drawZoneBoundaryMarks(const std::vector<std::array<const Node*, 2>>& seams,
                           const std::vector<std::array<const Node*, 2>>& coldSides);
// Grey, two pixels wide: every polyline the zone is meshed to, a large cross on each
// point after the first.
void drawZoneIsothermMarks(const DestructionPictures& pictures);
// Blue: every new isotherm curve, from its last node through all its nodes in order.
void drawNewCurveMarks(const std::vector<std::vector<const Node*>>& curves);
// Blue, two pixels wide: every curve the zone is meshed within, through its nodes, a circle
// on each node after the first.
void drawPickedCurveMarks(const std::vector<std::vector<const Node*>>& curves);
// Start-up: the analysis draws its steps through these.
void installBurntFrontMarks();
