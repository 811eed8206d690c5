// A database read from a text, its GameData and a Random, installed for one benchmark, and the
// concrete item class the item benchmarks use.
#pragma once

#include "content/Database.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"

class BenchItem : public ItemBase
{
public:
    GameBase* GetGame() const override { return nullptr; }
};

struct ItemBenchWorld
{
    explicit ItemBenchWorld(const char* databaseText)
    {
        g_random = &random;
        g_database = &database;
        database.LoadText(0, "items.gdb", 0, -1, databaseText);
        GameData::Create();
    }
    ~ItemBenchWorld()
    {
        delete g_gameData;
        g_gameData = nullptr;
        g_database = nullptr;
        g_random = nullptr;
    }
    ItemBenchWorld(const ItemBenchWorld&) = delete;
    ItemBenchWorld& operator=(const ItemBenchWorld&) = delete;

    Random random;
    Database database;
};
