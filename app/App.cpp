#include "app/App.h"
int AppMain(int, char**) { return 0; }
