// A database read from a text, its GameData, a Random and the colours, installed for one
// benchmark, and the concrete item class the item benchmarks use.
#pragma once

#include "BenchGlobals.h"
#include "content/Database.h"
#include "core/ColorTable.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"

class BenchItem : public ItemBase
{
public:
    GameBase* GetGame() const override { return nullptr; }
};

// Beside the starter content, which stands again when the world ends.
struct ItemBenchWorld : BenchGlobals
{
    explicit ItemBenchWorld(const char* databaseText)
    {
        g_random = &random;
        g_colorTable = &colors;
        g_database = &database;
        g_gameData = nullptr; // Create keeps a GameData that stands
        database.LoadText(0, "items.gdb", 0, -1, databaseText);
        GameData::Create();
    }
    ~ItemBenchWorld()
    {
        delete g_gameData;
        g_gameData = nullptr;
    }
    ItemBenchWorld(const ItemBenchWorld&) = delete;
    ItemBenchWorld& operator=(const ItemBenchWorld&) = delete;

    Random random;
    ColorTable colors;
    Database database;
};
