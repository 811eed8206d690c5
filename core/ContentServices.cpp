/*
 * Holds the global content services pointer, null until content sets it.
 */
#include "core/ContentServices.h"

ContentServices* g_contentServices = nullptr;
