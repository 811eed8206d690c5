#include "tools/Editor.h"

Editor* g_editor = nullptr;
