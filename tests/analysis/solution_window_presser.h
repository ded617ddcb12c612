// Presses the buttons of the dialogs that take the progress window slot during a
// run (Pause, disk space), as a user would, from a timer of a small helper window.
#pragma once

#include "analysis/options/solution_status_window.h"
#include "platform/progress_panel.h"
#include "platform/window_system.h"

#include <utility>
#include <vector>

// Presses buttons of whatever dialog sits in the progress window slot, one per timer tick:
// the items in order, each only while the slot holds the dialog it is meant for.
struct Presser {
    std::vector<std::pair<int16_t, int32_t>> presses;   // (template, item)
    size_t done = 0;
};
inline Presser presser;

inline intptr_t presserProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgTimer && presser.done < presser.presses.size()) {
        auto [number, item] = presser.presses[presser.done];
        if (getSolutionWindowTemplate() == number) {
            postMessage(progressPanel.window, msgCommand, (uintptr_t)item, 0);
            ++presser.done;
        }
        return 0;
    }
    return defaultWindowProc(window, message, word, lng);
}

inline WindowRef startPresser(std::vector<std::pair<int16_t, int32_t>> presses) {
    if (!isWindowClassRegistered("TestPresser")) {
        WindowClassSpec spec = {"TestPresser", 0, presserProc, stockBrushWhite, nullptr, nullptr};
        registerWindowClass(spec);
    }
    presser = Presser{std::move(presses), 0};
    WindowRef window = createWindow("TestPresser", "", windowStyleOverlapped, 0, 0, 10, 10, nullptr, nullptr);
    setTimer(window, 1, 20);
    return window;
}

