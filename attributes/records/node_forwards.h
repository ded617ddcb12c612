// Moving mesh records onto copied nodes, as the interface generators split a mesh: the
// maps from an original node or point to the one that takes its place, and the
// redirections that read them.
#pragma once

#include <unordered_map>

struct Curve;
struct Element;
struct ModelPoint;
struct Node;
struct SurfaceEdge;

using NodeForwards = std::unordered_map<Node*, Node*>;
using PointForwards = std::unordered_map<ModelPoint*, ModelPoint*>;

// The node (or point) that takes the given one's place; itself when none does.
Node* forwarded(const NodeForwards& forwards, Node* node);
ModelPoint* forwardedPoint(const PointForwards& points, ModelPoint* point);

void redirectElementNodes(Element* element, const NodeForwards& forwards);

// The edge record of the moved side takes the forwarded nodes; one another side shares
// is copied first, so that side keeps its nodes.
void redirectEdge(SurfaceEdge*& edge, const NodeForwards& forwards);

// A straight copy of one segment on the forwarded nodes, with its 2-node line elements
// and seed points; its end points are the caller's to set.
Curve* copySegmentOnForwardedNodes(const Curve* segment, const NodeForwards& forwards);

// A new model point at the coordinates, committed to the point table.
ModelPoint* newPointAt(const double* coordinates);
