// Asks the X server named by DISPLAY whether it accepts a connection, before Qt
// tries (Qt ends the process when it cannot connect); and reads its keyboard's lock state.
#pragma once

// True when a connection succeeds within about five seconds.
bool canReachXServer();

// Whether the X server's keyboard has Caps Lock locked now: 1 or 0, -1 when no display
// answers. Read from the server, so a lock toggled while the program was elsewhere counts.
int readXCapsLockState();
