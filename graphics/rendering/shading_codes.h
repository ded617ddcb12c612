// Shading codes of surfaces and elements (their shadingCode): how the shaded and
// translucent renderings paint a face. Codes outside these are the result displays'
// own colour classes.
#pragma once

#include <cstdint>

constexpr int16_t shadingResultLit = 32759;           // a fixed colour class, lit
constexpr int16_t shadingModelColour = 32760;         // the surface's own colour
constexpr int16_t shadingTranslucent = 32761;
constexpr int16_t shadingResultFull = 32762;          // a fixed colour class at full intensity
constexpr int16_t shadingResultNeverClipped = 32763;  // lit, and never cut by the face clip
constexpr int16_t shadingModelAlone = 32764;          // the own colour, drawn before the other layers
constexpr int16_t shadingResultAlone = 32765;
constexpr int16_t shadingResultLitSecond = 32766;
constexpr int16_t shadingNoSurface = 32767;           // a face of neither surface nor element
constexpr int16_t shadingNotPainted = -32767;
