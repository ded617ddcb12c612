// Asks the X server named by DISPLAY whether it accepts a connection, before Qt
// tries (Qt ends the process when it cannot connect).
#pragma once

// True when a connection succeeds within about five seconds.
bool canReachXServer();
