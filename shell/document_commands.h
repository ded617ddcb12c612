// Document commands of the File menu: the save question and closing a model.
#pragma once

#include <cstdint>

extern int16_t modelModifiedFlag;    // 1 when the model changed since it was read or saved

bool askSaveChanges();
// True at once when no view window is open, else the answer to the save question.
bool confirmCloseModel();
// Closes the model with all its windows.
void closeAllForQuit();
