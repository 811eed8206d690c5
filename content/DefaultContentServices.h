// The content layer's answers to what core asks of it (core/ContentServices.h), each through the
// system that holds it now (g_fileSystem, g_localization, g_keyBindings, g_database), so it keeps no
// state and stays installed. The file system, localisation, key bindings and database install it
// when they are made.
#pragma once

#include "core/ContentServices.h"

// Makes the content services current; harmless to repeat.
void InstallContentServices();
