// The companion nodes of slip bars and slip frames: each slip element has its two bar
// nodes and two companion nodes on which its annexed bar or frame runs. Where a slip
// curve's end meets another curve, its companion end is joined to what it meets.
#pragma once

// At each end of every slip curve that is an end of another curve: a slip curve there
// lends its companion node at that end, a truss, frame, embedded member or anchor the
// shared node itself. The slip curve's companion curve follows; nodes no longer used
// leave the node table. True when any node was replaced.
bool joinSlipBarCompanionNodes();
