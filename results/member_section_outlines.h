#pragma once
// Frame and truss members drawn as wire outlines of their sections.

// The outlines of every member element drawn by its section (embedded bars too while they
// are rendered by shading), into the graphic view: the section's ring at the first and the
// last station of each element, and a line along the member through every corner of the
// ring; the stations and joint extensions are the shaded solids'.
void drawMemberSectionOutlines();
