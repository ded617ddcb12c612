// Anchors on straight curves: each picked curve carries one anchor element between its
// two end nodes, with a record naming its curve and the host element of each end (none
// where the end is a node of the mesh or of a member).
#pragma once

struct Element;

// The current (anchor) set to the selected curves; false, with the notice, when refused.
bool assignAnchorProperty();

// The anchor's record goes when the element stops being an anchor.
void releaseAnchorAttachment(Element* element);
