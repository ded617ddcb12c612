// The members of a one-span house refreshed in place after the geometry tool moved a frame
// along the house or a purlin along its frame: the moved curves take their new position,
// then every node of the frames, underground parts and purlins is placed again from the
// curves, keeping every node and element object.
#pragma once

struct Curve;

// A frame-plane member (the sides, roof halves and underground parts) takes the z of the
// position at both end points and every control point; any other member its x and y.
void applyMemberPosition(Curve* curve, const double position[3]);
// The cross points again (a frame's foot and its crossings with the purlins of its part,
// every purlin's crossings with the frames), the middle nodes evenly between them (along
// the arc on a roof half), an underground part's nodes at equal steps; the ground springs
// keep their offsets from the nodes they hold.
void repositionMemberNodes();
// The refresh after an edit: the nodes placed again, the load sets rebuilt (unless asked
// not to), the view redrawn.
void refreshMembersAfterGeometryEdit(bool withLoadSets = true);
