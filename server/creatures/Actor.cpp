#include "server/creatures/Actor.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "net/EntityRecord.h"
#include "server/Game.h"

#include <algorithm>
#include <cmath>
#include <vector>

ClassInfo* Actor::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

int Actor::GetReplicatedKind() const
{
    return ReplicatedKind::Actor;
}

bool Actor::IsInanimate() const
{
    return archetype && archetype->Inanimate;
}

void Actor::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    Entity::WriteNet(buffer, receiver);
    EntityRecordFields f;
    FillSentientNetPart(f);
    f.moveSpeed = GetStat(CharacterStat::Movement);
    f.rarity = rarity;
    f.level = GetStat(CharacterStat::Level);
    f.money = GetStat(CharacterStat::Money);
    f.happiness = GetStat(CharacterStat::Happiness);
    f.attackSpeed = GetStat(CharacterStat::AttackSpeed);
    WriteEntityRecordPart(buffer, f, EntityRecordPart::Actor);
}

bool Actor::IsNpc() const
{
    return archetype && archetype->Npc;
}

bool Actor::IsSecretMonster() const
{
    return (archetype && DatabaseEntry::GetInt(archetype->Entry, "SecretMonster") != 0) ||
           (monsterType && DatabaseEntry::GetInt(monsterType->Entry, "SecretMonster") != 0);
}

std::string Actor::GetDisplayName(bool colored, bool withTitles) const
{
    (void)colored; // the rarity colours come with the monster set-up
    std::string shown = !name.empty() ? name : (monsterType ? monsterType->Name : std::string());
    if (withTitles && monsterType && !monsterType->NpcTitle.empty() && !name.empty())
        shown += " " + monsterType->NpcTitle;
    return shown;
}

void Actor::CollectChatLines()
{
    chatLines.clear();
    if (monsterType)
        chatLines.insert(chatLines.end(), monsterType->NpcChats.begin(), monsterType->NpcChats.end());
    if (archetype)
        chatLines.insert(chatLines.end(), archetype->NpcChats.begin(), archetype->NpcChats.end());
    for (const Personality* personality : personalities)
        if (personality)
            chatLines.insert(chatLines.end(), personality->NpcChats.begin(), personality->NpcChats.end());
}

void Actor::CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask)
{
    if (!g_game)
        return;
    std::vector<Entity*> nearby;
    g_game->QueryEntitiesInRadius(position, std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight), false,
                                  false, nearby);
    for (Entity* other : nearby)
        ConsiderObstacle(grid, other, halfWidth, halfHeight, solidTypeMask);
}

void Actor::SetArchetype(MonsterType* type, int level)
{
    monsterType = type;
    archetype = type ? type->Archetype : nullptr;
    npcType = archetype && archetype->Npc ? archetype->NpcType : NpcType::None;
    if (type)
        SetEntry(type->Entry);
    SetStat(CharacterStat::Level, std::max(level, 1));
}

void Actor::LevelUpTo(int level)
{
    // A level-up that cannot raise the level (the cap) ends the climb.
    while (GetStat(CharacterStat::Level) < level)
    {
        const int before = GetStat(CharacterStat::Level);
        LevelUp(false);
        if (GetStat(CharacterStat::Level) <= before)
            break;
    }
}
