// Names of sound and movie files that come from data files or the console: only a relative name inside
// the asset folders is opened, never an absolute path or one that climbs out with "..".
#pragma once

#include <string>

bool IsRelativeAssetName(const std::string& name);
