// A concrete ItemBase for tests: it answers the game a test gives it (none by default).
#pragma once

#include "gamedata/ItemBase.h"

class TestItem : public ItemBase
{
public:
    GameBase* GetGame() const override { return game; }

    GameBase* game = nullptr;
};
