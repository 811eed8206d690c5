// The attributes monsters of one class get: read from "MonsterAttributes" + the class's base name, or
// from "MonsterAttributesNpcBase" when the class has none of its own.
#pragma once

#include <string>

class DatabaseEntry;

class MonsterAttributes
{
public:
    // baseName is the class entry's name without "Class".
    void Load(const std::string& baseName);

    DatabaseEntry* Entry = nullptr; // none when neither entry exists
};
