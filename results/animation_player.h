// The animation player: a recorded animation file shown frame by frame in an auxiliary
// window at the top right of the frame, played back and forth at 20 frames a second on
// a timer, with a tool bar to pause, step, play, delete and append frames and write each
// shown frame as a ".BMP" file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/drawing_targets.h"
#include "platform/window_system.h"
#include "results/animation_files.h"

enum AnimationPlayerCommand : int16_t {
    playerPause = 61, playerStepBack = 62, playerStepOn = 63, playerPlayOn = 64, playerDeleteFrames = 65,
    playerAppendFrames = 66, playerBitmapFiles = 67
};
constexpr uint16_t framesToDeleteDialog = 628;
constexpr int32_t playerTimerId = 6142, playerFrameMilliseconds = 50, playerBarHeight = 24;

struct AnimationPlayerState {
    WindowRef window = nullptr;
    WindowRef bar = nullptr;
    OffscreenImage image = {};
    FILE* file = nullptr;
    std::string path;
    AnimationFrameTable table;
    int32_t currentFrame = 0, lastShownFrame = 0, frameStep = 1;
    int32_t deleteFirst = 0, deleteLast = 0;
    bool playing = false, bitmapExport = false;
    std::vector<uint8_t> bitmapWritten;
    std::string baseName;      // the title up to its first "."
    std::string bitmapFolder;  // where the ".BMP" files go; the current folder when empty
    std::vector<int32_t> shownFrames;   // every frame shown since opening, in order
};
AnimationPlayerState& animationPlayer();
WindowRef animationPlayerWindow();

// Opens the file and the player on it, titled with the file's name; false (with the
// notice) when the file is no sound animation: nothing opens then.
bool startAnimationPlayer(const char* path);
// Postpro > "Play Animation...": the Open dialog of animation files, then the player.
void playAnimationFromMenu();
void stepAnimationPlayer();
void showAnimationFrame();
void repaintAnimationPlayer();
void handleAnimationToolbarCommand(int16_t command);
// The player window's messages the auxiliary window passes on: its timer and tool bar.
bool handleAnimationPlayerMessage(uint32_t message, uintptr_t word);
void closeAnimationPlayer();
