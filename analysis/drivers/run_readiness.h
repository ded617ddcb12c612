// The checks a model passes before a run starts: what the run would silently leave
// out is refused up front, with a notice naming it, before anything is saved.
#pragma once

// True when the collected analysis elements and the load sets hold nothing the
// element library and the load conversion have no routine for; otherwise shows a
// notice naming the first element type or load kind found and returns false.
bool checkModelBeforeRun();
