// Document commands of the File menu: the save question and closing a model.
#pragma once

#include <cstdint>

bool askSaveChanges();
// True at once when no view window is open, else the answer to the save question.
bool confirmCloseModel();
// Closes the model with all its windows.
void closeAllForQuit();
// The shell's part of opening a model that was just read from the path: the views
// and titles carry its name, the menus follow it, and its folder becomes the
// current folder.
void prepareShellForOpenedModel(const char* path, const char* name);
// The model now carries the name of the file it was saved to: titles, menus and the
// recent list follow.
void showModelUnderItsFile();
// Takes the results stored in the model's file now (written by another run since the
// model was read): the solution state follows the file and the result views read it.
void updateFileStatus();
