// The log of the fuzz targets: silent, so a fuzzer's millions of runs print nothing.
#include "core/LogSystem.h"

void LogAtLevel(int, const std::string&) {}
void PrintError(const std::string&) {}
void PrintWarning(const std::string&) {}
void LogPrint(const std::string&) {}
void LogDeveloper(const std::string&) {}
DeferredLogScope::DeferredLogScope() {}
DeferredLogScope::~DeferredLogScope() {}
