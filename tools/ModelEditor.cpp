#include "tools/ModelEditor.h"

ModelEditor* g_modelEditor = nullptr;
