// Per-stage attribute slots: beside a live attribute of an object (boundary set, element
// property set, second-field property set, first and third field-condition set) an owned
// array of one entry per stage, and one water-table and rainfall definition per stage; switching stages stores the live attributes into the old
// stage's slots and loads the new stage's.
#pragma once

#include <cstdint>

struct Element;

// 0 stores the live attributes into the current stage's slots, 1 loads them.
void applyStageActivation(int16_t mode);
void applyStageActivationToElements(int16_t mode);
// Makes the stage at `index` current (-1: none): the live attributes go into the current
// stage's slots, the new stage's come out of its own.
void makeStageCurrent(int16_t index);
// After a stage was added: every slot array is lengthened to stageCount, last entry empty.
void growStageSlots();
// Entry `from` moves to `to` (to < from), the entries between shift up.
void moveStageSlots(int16_t from, int16_t to);
// Entry `index` moves to position stageCount - 1, the later entries shift down.
void rotateStageSlots(int16_t index);
void freeStageSlots();

// Slot i of both property fields of every line element is emptied for each stage i
// whose curve list lacks the element's curve.
void clearLineElementPropertiesOutsideStage();
// Every element gets a fresh second-field slot array of empty entries (coupled set-up).
void allocateElementPropertySlots();
// Exchanges each element's first- and second-field slot arrays (between coupled passes).
void swapElementPropertyFields();

// Element helpers of the element constructor.
void growOneElementPropertySlots(Element* element);
void clearElementPropertySlots(Element* element);
