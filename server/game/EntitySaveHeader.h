// The header in front of a saved entity's own record: where it stands and what it is made from, so a
// loader can create it again before the entity reads the rest.
#pragma once

#include "core/WorldPos.h"

#include <string>

class CheckedReader;
class Entity;
class MessageBuffer;

struct SaveHeader
{
    // The smallest header: level, x, y, facing, two empty strings, id, covenant.
    static constexpr int kMinBytes = 26;

    WorldPos2 position;
    float facing = 0.0f;
    std::string modelName;
    std::string entryName;
    int id = -1;
    int covenantIndex = -1;
};

void WriteSaveHeader(const Entity& entity, MessageBuffer& buffer);
SaveHeader ReadSaveHeader(CheckedReader& in);
