// The highlight walk over frames and members. Every key ends with one redraw; up clears
// the marks and draws once with the highlight off, so that the plain picture shows.
#include "results/frame_walk.h"

#include "graphics/rendering/model_drawing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/window_system.h"
#include "results/member_diagrams.h"

// Moves a highlight through the model's curves with the arrow keys, either over frames and other
// members or over members with supports. The walk treats the curve table as frame lines first, in
// consecutive runs as long as frameLineCounts says, then all other members. The curves' selected
// flags carry the visible highlight, while frameWalk remembers the last frame or member stepped
// to.
FrameWalkRecord frameWalk = {{0, 0, 0, 0, 0, 0}, -1, -1, 1, 0};

namespace {

int32_t frameCurveCount() {
    int32_t n = 0;
    for (int32_t c : frameWalk.frameLineCounts) n += c;
    return n;
}

int32_t lineStart(int line) {
    int32_t n = 0;
    for (int k = 0; k < line; ++k) n += frameWalk.frameLineCounts[k];
    return n;
}

Curve* curveAt(int32_t i) { return i >= 0 && i < modelTables.curveCount ? modelTables.curveTable[i] : nullptr; }

void clearMarks() {
    // Clears the whole table, including marks that the walk did not set.
    for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = 0;
}

void highlightFrame(int32_t f) {
    frameWalk.steppedFrame = f;
    frameWalk.steppedMember = -1;
    // A frame is the curve at the same place on each of the first four lines; shorter lines are
    // passed over. With counts 5, 5, 4, 4, frame 4 marks curves 4 and 9 only.
    for (int line = 0; line < 4; ++line)
        if (f >= 0 && f < frameWalk.frameLineCounts[line])
            if (Curve* c = curveAt(lineStart(line) + f)) c->selected = 1;
}

void highlightMember(int32_t m) {
    frameWalk.steppedMember = m;
    // At most one of the two is set; the other goes to -1 so that the next key knows where it
    // stands.
    frameWalk.steppedFrame = -1;
    if (Curve* c = curveAt(m)) c->selected = 1;
}

void redraw() {
    ++frameWalk.redrawsAsked;
    redrawGraphicView(-1, false, true);
}

bool isArrow(uint16_t key) { return key == vkLeft || key == vkUp || key == vkRight || key == vkDown; }

bool walkable(uint16_t key) { return isArrow(key) && anyDiagramShown() && frameWalk.highlightOn; }

// Up: the marks are already cleared; one plain redraw.
void redrawWithoutHighlight() {
    frameWalk.highlightOn = 0;
    redraw();
    // Has to come back on, because walkable refuses every key while it is 0.
    frameWalk.highlightOn = 1;
}

}  // namespace

void resetFrameWalk() {
    for (int32_t& c : frameWalk.frameLineCounts) c = 0;
    frameWalk.steppedFrame = frameWalk.steppedMember = -1;
    frameWalk.highlightOn = 1;
}

bool markIfSupported(Curve* curve) {
    // The mark stays even when the answer is false; callers take it off again before trying the
    // next curve.
    curve->selected = 1;
    for (int16_t n = 0; n < curve->nodeCount; ++n)
        if (curve->nodes[n] && curve->nodes[n]->boundarySet) return true;
    return false;
}

bool stepHighlightedFrame(uint16_t key) {
    if (!walkable(key)) return false;
    const int32_t frames = frameWalk.frameLineCounts[0], first = frameCurveCount(), count = modelTables.curveCount;
    // Left and right find their place from the marks, so a selection made elsewhere is where the
    // walk goes on. Up and down leave the stored place alone, which lets down bring back the
    // highlight that up has hidden.
    if (key != vkUp && key != vkDown) {
        frameWalk.steppedFrame = frameWalk.steppedMember = -1;
        for (int32_t f = 0; f < frames; ++f)
            if (curveAt(f) && curveAt(f)->selected) {
                frameWalk.steppedFrame = f;
                break;
            }
        if (frameWalk.steppedFrame < 0)
            for (int32_t i = first; i < count; ++i)
                if (curveAt(i)->selected) {
                    frameWalk.steppedMember = i;
                    break;
                }
    }
    // Copied because the highlight functions overwrite both fields.
    const int32_t frame = frameWalk.steppedFrame, member = frameWalk.steppedMember;
    clearMarks();
    if (key == vkUp) {
        redrawWithoutHighlight();
        return true;
    }
    const bool others = count > first;
    // Without frame lines every member is an other member: the ends wrap round among them.
    auto lastFrame = [&] { frames > 0 ? highlightFrame(frames - 1) : highlightMember(count - 1); };
    auto firstFrame = [&] { frames > 0 ? highlightFrame(0) : highlightMember(first); };
    // Frames and other members form one ring. With 3 frames and other members at 12 to 14, left
    // from frame 0 goes to 14 and left from 12 to frame 2; right runs the opposite way.
    if (key == vkLeft) {
        if (frame >= 0) {
            if (frame - 1 >= 0) highlightFrame(frame - 1);
            else if (others) highlightMember(count - 1);
            else highlightFrame(frames - 1);
        } else if (member < 0 || member - 1 < first) {
            lastFrame();
        } else {
            highlightMember(member - 1);
        }
    } else if (key == vkRight) {
        if (frame >= 0) {
            if (frame + 1 < frames) highlightFrame(frame + 1);
            else if (others) highlightMember(first);
            else highlightFrame(0);
        } else if (member < 0 || member + 1 >= count) {
            firstFrame();
        } else {
            highlightMember(member + 1);
        }
    } else {
        // Shows the stored place again, held to the last valid index in case the model has become
        // smaller.
        if (member >= 0) highlightMember(member < count - 1 ? member : count - 1);
        else if (frame >= 0) highlightFrame(frame < frames - 1 ? frame : frames - 1);
    }
    redraw();
    return true;
}

bool stepMemberWithSupport(uint16_t key) {
    if (!walkable(key)) return false;
    const int32_t count = modelTables.curveCount;
    int32_t a = 0;
    if (key != vkUp && key != vkDown)
        for (int32_t i = 0; i < count; ++i)
            if (curveAt(i)->selected) {
                a = i;
                break;
            }
    clearMarks();
    if (key == vkUp) {
        redrawWithoutHighlight();
        return true;
    }
    if (count > 0) {
        if (key == vkDown) {
            // Down takes the first supported member in table order, wherever the highlight was.
            for (int32_t i = 0; i < count; ++i) {
                if (markIfSupported(curveAt(i))) break;
                curveAt(i)->selected = 0;
            }
        } else {
            const int32_t step = key == vkLeft ? -1 : 1;
            for (int32_t tried = 0; tried < count; ++tried) {
                // Adding count keeps the remainder from going negative: with 5 curves, left from 0
                // gives 4. After count tries the search is back at its start, so a sole supported
                // member is marked again, and with none all stay unmarked.
                a = (a + step + count) % count;
                if (markIfSupported(curveAt(a))) break;
                curveAt(a)->selected = 0;
            }
        }
    }
    redraw();
    return true;
}

bool stepHighlightedMembers(uint16_t key) {
    return findLatestDiagramKind() == diagramKindSupportedMembers ? stepMemberWithSupport(key) : stepHighlightedFrame(key);
}
