// Anchors on straight curves: each picked curve carries one anchor element between its
// two ends, with a record naming its curve and the host element of each end (none where
// the end is a node of the mesh or of a member, or lies in no element). An end with a
// host is tied to the host's nodes: the element lists them in place of the end's node.
#pragma once

struct Curve;
struct Element;

// The current (anchor) set to the selected curves; false, with the notice, when refused.
bool assignAnchorProperty();
// The record of the curve's one line element, its ends' hosts found again and its node
// list filled from them.
void buildAnchorElement(Curve* curve);

// The anchor's record goes when the element stops being an anchor.
void releaseAnchorAttachment(Element* element);
