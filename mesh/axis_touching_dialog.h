// Dialog 609: the layered volume builder found elements that touch the rotation axis with
// a single node; their split leaves faces that do not match their neighbours'. The user
// goes on or cancels the volume, once per build.
#pragma once

#include <cstdint>

// 3 not asked yet in this build, 1 accepted, 2 cancelled.
extern int16_t axisTouchingAnswer;
// "Don't show this message again.": kept until the program ends.
extern uint8_t suppressAxisTouchingPrompt;

// True without asking while the prompt is suppressed; otherwise the dialog's O.K.
bool confirmAxisTouchingElements();

constexpr uint16_t axisTouchingDialog = 609;
