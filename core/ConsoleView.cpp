/*
 * Holds the global console view pointer, null until one is installed.
 */
#include "core/ConsoleView.h"

ConsoleView* g_consoleView = nullptr;
