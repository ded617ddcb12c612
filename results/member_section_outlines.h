#pragma once
// Frame and truss members drawn as wire outlines of their sections.

// The outlines of every shaded member element, into the graphic view: the section's ring
// at the first and the last station of each element, and a line along the member through
// every corner of the ring.
void drawMemberSectionOutlines();
