// The end faces of members of a freeform section in the software shaded picture: their
// tubes are open, and the face at the end that looks at the viewer is painted pixel by
// pixel through the member depth buffer of graphics/rendering before the faces are.
#pragma once

#include <cstdint>
#include <vector>

struct Element;

// Every freeform member's end face that looks at the viewer, at a free end only (none where
// members run on in line): the section sampled 1.2 times a pixel along each axis (factor
// times finer on a raster that many times the window's), each sample inside the section
// painted where nothing nearer was, lit by the light on the face's outward normal, in the
// member's colour or, with colourByResult, in the band of the member component at the
// sample. The depth buffer stays for the faces' pass; freeMemberSectionDepthBuffer ends it.
void drawFreeformMemberSections(bool colourByResult, int16_t factor);
// The faces the last drawing painted: the member and its end (0 at node i, 1 at node j).
struct MemberEndFace {
    const Element* element;
    int16_t end;
};
const std::vector<MemberEndFace>& drawnMemberEndFaces();
// Hands the drawing to the software renderer (at start-up).
void installMemberSectionFaces();
