// The main loop: one message per turn, or one idle step that gives every live
// display its turn when nothing waits.
#pragma once

void pumpOneMessage();
// True when a live display took a turn: the loop then goes on without waiting.
bool runIdleStep();
// True once after a double click, then false until the next one.
bool takeDoubleClickFlag();

// Tests watch the idle turns through this: called with each turn's name before it runs.
typedef void (*IdleTurnObserver)(const char* turn);
extern IdleTurnObserver idleTurnObserver;
