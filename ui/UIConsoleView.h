// The console's view (core/ConsoleView.h) on the client side: drawn with the graphics system, its
// cursor blinking with the user interface, its scroll bar a UIScrollBar, its beep played by the sound
// system, its key hook in the engine client. Each call goes through the system that holds it now, so
// the view stays installed from start-up on.
#pragma once

#include "core/ConsoleView.h"

// Makes the user interface's console view current; harmless to repeat.
void InstallConsoleView();
