// The texts that name entities and monsters in tooltips and labels, covenant colouring, and the member
// records of the player's covenant as the entity mirrors ask for them.
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

namespace
{
constexpr int kPop = ColorTable::kPop;
constexpr int kNpcTypeRecruit = 4, kNpcTypeNoTitle = 5, kNpcTypePlain = 0, kNpcTypeTownsfolk = 14;

// " ^cNNN(name)^c145" for a covenant of the game; "" otherwise.
std::string CovenantSuffix(const GameClient& game, int index)
{
    const CovenantBase* covenant = index >= 0 ? game.GetCovenant(index) : nullptr;
    if (!covenant)
        return std::string();
    return FormatString(" ^c%03d(%s)^c%03d", covenant->GetColorIndex(), covenant->GetName().c_str(), kPop);
}
} // namespace

void GameClient::GetMonsterLevelText(std::string& text, int rank, const EntityBase* entity, const std::string& name,
                                     bool nameOnly, bool showName, bool showLevel, int level, bool noCovenant) const
{
    if (rank != 0 && g_gameData && rank > 0 && rank < int(g_gameData->MonsterColor.size()))
        text = g_gameData->MonsterColor[size_t(rank)];
    if (showName)
    {
        text += name;
        if (showLevel && !nameOnly && level > 0)
            text += FormatString(" $$LevelAbrev$$ %d", level);
        if (entity && !noCovenant)
            text += CovenantSuffix(*this, entity->covenantIndex);
        return;
    }
    if (!showLevel || nameOnly)
        return;
    if (level > 0)
        text += FormatString("$$LevelAbrev$$ %d", level) + (rank != 0 ? " " : "");
    if (rank == 1 || rank == 2)
        text += "$$Champion$$";
    else if (rank == 3 || rank == 4)
        text += "$$Elite$$";
    else if (rank == 5)
        text += "$$Unique$$";
}

void GameClient::GetEntityNameText(const EntityClient* entity, std::string& text, bool withName, bool withTitle,
                                   bool withCovenant) const
{
    if (!entity || !entity->GetEntry())
        return;
    const MonsterArchetype* archetype = entity->archetype;
    const bool ghost = archetype && archetype->NpcGhost;
    if (withName)
    {
        std::string own = EntityClient::EscapeServerText(entity->displayName);
        if (const std::string last = entity->GetFamilyLastName(); !own.empty() && !last.empty())
            own += " " + last;
        text += !own.empty() ? own : DatabaseEntry::GetString(entity->GetEntry(), "Name");
        if (ghost)
            text += "$$NPCsGhost$$";
        GetBuildProgressText(entity, text);
        if (withCovenant)
            text += CovenantSuffix(*this, entity->covenantIndex);
    }
    if (!withTitle)
        return;
    const int npcType = entity->GetNpcType();
    if (entity->monsterType && !entity->monsterType->NpcTitle.empty())
    {
        text += LIFESTONE_TEXT_KEY("NpcTitle", "%s", entity->monsterType->NpcTitle.c_str());
        return;
    }
    if (ghost || npcType == kNpcTypeNoTitle)
        return;
    if (archetype && archetype->NpcRenegade)
        text += " $$TheRenegade$$";
    else if (archetype && archetype->NpcPrisoner)
        text += " $$ThePrisoner$$";
    else if (archetype && archetype->NpcVeysCursed)
        text += " $$TheVeysCursed$$";
    else if (archetype && archetype->NpcThief)
        text += " $$TheThief$$";
    else if (npcType == kNpcTypePlain || npcType == kNpcTypeTownsfolk)
        return;
    else if (npcType == kNpcTypeRecruit)
    {
        const int level = entity->GetEffectiveLevel();
        const CharacterClass* characterClass = entity->GetCharacterClass();
        const std::string className = characterClass ? characterClass->GetDisplayName() : std::string();
        text += LIFESTONE_TEXT_KEY("RecruitTitle", "%d%s %s", level, OrdinalSuffix(level).c_str(), className.c_str());
    }
    else
    {
        const std::string title = "$$NpcType" + NpcTypeName(npcType) + "$$";
        text += withName ? LIFESTONE_TEXT_KEY("NpcTitle", "%s", title.c_str()) : title;
    }
}

void GameClient::GetBuildProgressText(const EntityClient* entity, std::string& text) const
{
    if (!entity || !entity->archetype || !entity->archetype->Starbase || !entity->monsterType)
        return;
    const std::vector<std::string>& models = entity->monsterType->BuildingModelName;
    for (size_t i = 0; i < models.size(); ++i)
        if (CompareNoCase(models[i], entity->modelName) == 0 ||
            CompareNoCase("Models/" + models[i], entity->modelName) == 0)
        {
            text += FormatString(" (%.0f%%)", float(i + 1) * 100.0f / float(models.size() + 1));
            return;
        }
}

const CovenantBase* GameClient::GetNearestCovenant(const WorldPos2& position) const
{
    const CovenantBase* best = g_client ? g_client->m_playerCovenant : nullptr;
    float bestDistance = best ? WorldPos2::Difference(best->home, position).Length() : 0.0f;
    for (int i = 0; i < GetCovenantCount(); ++i)
    {
        const CovenantBase* covenant = GetCovenant(i);
        if (!covenant)
            continue;
        const float distance = WorldPos2::Difference(covenant->home, position).Length();
        if (!best || distance < bestDistance)
            best = covenant, bestDistance = distance;
    }
    return best;
}
