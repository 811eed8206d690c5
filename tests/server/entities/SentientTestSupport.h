// A server with the sentient fixture's classes and effects, and sentients made for a test.
#pragma once

#include "server/ServerTestSupport.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "server/entities/Sentient.h"
#include "server/entities/StatusEffect.h"
#include "support/ScopedRandom.h"

#include <memory>
#include <string>
#include <vector>

namespace sentienttest
{
// A living sentient that can aim at a target, as monsters do.
struct Creature : Sentient
{
    Entity* target = nullptr;
    Entity* GetTarget() const override { return target; }
    bool IsInanimate() const override { return false; }
};

struct SentientServer
{
    // extraText: more fixture text after the sentient fixture.
    explicit SentientServer(const std::string& extraText = "")
        : server(servertest::ServerFixture("sentient.gdb") + extraText)
    {
        g_gameData->LoadSkillTrees();
        g_gameData->LoadCharacterClasses();
        g_gameData->BaseXpNeededEachLevel = 100.0f;
        g_gameData->MoveSpeedMult = 1.5f;
        g_gameData->MaxBaseStat.fill(999);
    }

    int ClassIndex(const std::string& name) const
    {
        for (const CharacterClass* c : g_gameData->CharacterClasses)
            if (c->GetEntry() && c->GetEntry()->Name() == name)
                return c->ClassIndex;
        ADD_FAILURE() << name;
        return -1;
    }

    // A sentient in the entity table, with base attributes 10, 12, 8, 6, 4 and optionally a class.
    template <typename T = Sentient> T* Make(const std::string& className = "")
    {
        auto* s = new T;
        s->position = WorldPos2(0, 10.0f, 10.0f);
        const int base[5] = {10, 12, 8, 6, 4};
        for (int i = 0; i < 5; ++i)
            s->SetStat(CharacterStat::BaseStrength + i, base[i]);
        if (!className.empty())
            s->SetCharacterClass(ClassIndex(className), false);
        server.game->AddEntity(s, 0, true);
        s->RecalculateStats(true);
        return s;
    }

    static DatabaseEntry* Entry(const std::string& name) { return g_database->FindEntry(name); }

    ScopedRandom random{7};
    servertest::ScopedServer server;
};
} // namespace sentienttest
