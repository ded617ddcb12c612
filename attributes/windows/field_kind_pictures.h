// The pictures of the field-condition window: one sketch per kind of condition beside
// the value fields, and the scale picture beside the pore-pressure trackbar.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

enum FieldKindPicture : uint16_t {
    pictureHeadInPressure = 570, pictureTemperature = 571, pictureConvection = 572, pictureHeatFlux = 573,
    pictureSource = 574, pictureHead = 576, pictureSeepageFlux = 578, pictureNone = 999,
    // Pore pressures: uniform and linear, each absolute then incremental.
    pictureUniformPorePressure = 528, pictureLinearPorePressure = 530,
    pictureSymbolScale = 1001
};

// Pixel size of the kind picture item and of the scale picture item.
int32_t fieldKindPictureWidth();
int32_t fieldKindPictureHeight();
int32_t fieldScalePictureSide();

// A fresh bitmap of the picture, sized for its item; null for an unknown number. The
// caller deletes it.
BitmapRef drawFieldKindPicture(uint16_t picture);
