// The lists the gate, hunting, foraging and adventure menus show (the player's known gates, then the
// homes of allied covenants) and the level statistics their tooltips carry.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/Strings.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "gamedata/ModifierFormulas.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"

namespace
{
// Treaties that count as good friends: their homes join the gate lists.
constexpr int kMutualProtection = 7, kAlliance = 8;

// Checks the world pointer, the range 0 to LevelCount() - 1 and that the level's slot is filled.
// The helpers and loops below test it before they call through g_world, so with no world they skip
// those calls instead of reading a null pointer.
bool ValidLevel(int level)
{
    return g_world && level >= 0 && level < g_world->LevelCount() && g_world->GetLevel(level);
}

int MonsterLevelOf(int level)
{
    return ValidLevel(level) ? g_world->GetLevelMonsterLevel(level) : 1;
}

// The member pointer picks which multiplier of the area is read, so one helper serves hunting and
// potion lines alike. An invalid level gives the neutral 1.0, which leaves the product unchanged.
float AreaMult(int level, float AreaDefinition::*member)
{
    return ValidLevel(level) ? g_world->GetAreaMult(level, member) : 1.0f;
}

std::string LevelName(int level)
{
    return g_world ? g_world->GetLevelName(level, g_gameClient) : std::string();
}

float BurntFraction(int level)
{
    return g_gameClient ? g_gameClient->GetBurntFraction(level) : 0.0f;
}

float ModifiedNumber(const char* name, int level)
{
    // The number starts at 100, so the products built from it read as percentages; without a game
    // client it stays 100.
    float value = 100.0f;
    if (g_gameClient)
        g_gameClient->ApplyModifiedNumber(name, level, value);
    return value;
}
} // namespace

// Appends to out without clearing it. The first loop lists gate records, the second the homes of
// covenants. knownOnly, allowSubLevels and the two statistics switches affect the first loop
// alone; allowTownLevels filters both.
void PlayerClient::BuildGateList(std::vector<ListProviderEntry>& out, bool knownOnly, bool allowSubLevels,
                                 bool allowTownLevels, bool huntingStatistics, bool foragingStatistics)
{
    // A vector of unique_ptr can't be copied, so the empty case needs a lasting object of the same
    // type for the reference to bind to.
    static const std::vector<std::unique_ptr<KnownGateRecord>> kNoGates;
    const auto& records = knownGates ? knownGates->Records() : kNoGates;
    for (std::size_t n = 0; n < records.size(); ++n)
    {
        const KnownGateRecord& gate = *records[n];
        const int level = gate.level;
        if (knownOnly && !gate.known)
            continue;
        // A level that fails ValidLevel is not filtered here or by the town test; it is listed
        // with the fallback monster level 1.
        if (!allowSubLevels && ValidLevel(level) && g_world->IsSubLevel(level))
            continue;
        if (!allowTownLevels && ValidLevel(level) && g_world->IsTownLevel(level))
            continue;
        std::string inMarker, belowMarker;
        GetLevelQuestMarkers(this, level, inMarker, belowMarker);
        const std::string name = LevelName(level);
        std::string title = inMarker.empty() ? std::string() : inMarker + " ";
        title += belowMarker + name;

        std::string tooltip = title + "\n" + FormatString("$$MonsterLevel$$: %d\n", MonsterLevelOf(level));
        if (huntingStatistics)
        {
            tooltip += "\n";
            AppendHuntingStatistics(level, tooltip);
        }
        if (foragingStatistics)
        {
            tooltip += "\n";
            AppendPotionStatistics(level, tooltip);
        }
        const std::string coloured = g_gameClient ? g_gameClient->ColorizeCovenantText(level, name) : name;
        tooltip += "\n\n$$AvailableQuestsIn$$ " + belowMarker + inMarker + coloured + ":\n";
        if (g_gameClient)
            tooltip += g_gameClient->GetLevelQuestTitle(level, "  ");
        // The entry's number is the index in the record list, not the level and not the row shown:
        // if record 1 of three is filtered out, the entries carry "0" and "2". With knownOnly off,
        // unknown gates are listed too, and the last field tells them apart.
        out.push_back({title, tooltip, "", FormatString("%d", int(n)), gate.known});
    }

    // Allied covenants' homes, reachable through their gates.
    if (!g_gameClient)
        return;
    const PlayerCovenantClient* own = g_client ? g_client->m_playerCovenant : nullptr;
    for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
    {
        const CovenantBase* c = g_gameClient->GetCovenant(i);
        if (!c)
            continue;
        // Covenants of this type, compared without regard to case, skip the relation test below
        // and are listed whatever the treaty.
        const bool playerCovenant = c->entry && CompareNoCase(c->entry->Name(), "ClanPlayer") == 0;
        if (!playerCovenant)
        {
            // The relation to covenant i must exist before its state is read, so EnsureRelation
            // comes ahead of GetRelationState. Without an own covenant, or with an eliminated one,
            // no other covenant passes.
            if (!own || !own->EnsureRelation(i) || own->eliminated)
                continue;
            const int state = own->GetRelationState(i);
            if (state != kMutualProtection && state != kAlliance)
                continue;
        }
        const int home = c->home.cell;
        // The player already stands in this level, so a gate to it would lead nowhere.
        if (home == position.cell)
            continue;
        if (!allowTownLevels && ValidLevel(home) && g_world->IsTownLevel(home))
            continue;
        const std::string text = LevelName(home) + " (" + CovenantBase::GetColoredName(c) + ")";
        // Here the number is the home level plus kCovenantHomeEntryBase, where the first loop
        // wrote a record index. Whoever handles the chosen entry must tell these two kinds apart,
        // so the two forms have to change together.
        out.push_back({text, text, "", FormatString("%d", home + kCovenantHomeEntryBase), true});
    }
}

// Records are looked up by level and the world's current difficulty, so a gate known at one
// difficulty does not count for another.
bool PlayerClient::IsGateKnown(int level) const
{
    if (!knownGates || !g_world)
        return false;
    const KnownGateRecord* gate = knownGates->Find(level, g_world->difficulty);
    return gate && gate->known;
}

// Counts the records whether or not their known flag is set, so it can exceed the number of gates
// listed with knownOnly.
int PlayerClient::GetKnownGateCount() const
{
    return knownGates ? int(knownGates->Records().size()) : 0;
}

// Each line is modified number * area multiplier * difficulty * unburnt share. With 100, an area
// multiplier of 1.5, difficulty 1 and a quarter of the level burnt, the line shows 100 * 1.5 * 1 *
// 0.75 = 112.5%.
void PlayerClient::AppendHuntingStatistics(int level, std::string& text) const
{
    struct Kind
    {
        const char* modifier;
        float AreaDefinition::*areaMult;
        const char* line;
    };
    // Each row ties a modifier name to its area multiplier and its text; the row order is the
    // order of the tooltip lines.
    static const Kind kKinds[] = {
        {"Hunting", &AreaDefinition::HuntingMult, "$$FoodGatherTypeHunting$$: %0.1f%%\n"},
        {"Foraging", &AreaDefinition::ForagingMult, "$$FoodGatherTypeForaging$$: %0.1f%%\n"},
        {"Fishing", &AreaDefinition::FishingMult, "$$FoodGatherTypeFishing$$: %0.1f%%\n"},
        {"Trapping", &AreaDefinition::TrappingMult, "$$FoodGatherTypeTrapping$$: %0.1f%%\n"},
    };
    float difficulty = 1.0f;
    // A world of one monster level has no harder levels.
    if (g_world && g_gameData && g_world->maxMonsterLevel > g_world->minMonsterLevel)
        difficulty = MapRange(float(MonsterLevelOf(level)), float(g_world->minMonsterLevel),
                              float(g_world->maxMonsterLevel), 1.0f, g_gameData->HuntDifficultyMaxMult, true);
    const float unburnt = 1.0f - BurntFraction(level);
    for (const Kind& kind : kKinds)
    {
        const float value = ModifiedNumber(kind.modifier, level) * AreaMult(level, kind.areaMult);
        text += FormatString(kind.line, double(value * difficulty * unburnt));
    }
}

// Built like the hunting lines but without the difficulty factor: a level's monster level does not
// change its potion percentages.
void PlayerClient::AppendPotionStatistics(int level, std::string& text) const
{
    const float unburnt = 1.0f - BurntFraction(level);
    const float health = ModifiedNumber("HealthPotionForaging", level) *
                         AreaMult(level, &AreaDefinition::HealthPotionForagingMult) * unburnt;
    const float mana = ModifiedNumber("ManaPotionForaging", level) *
                       AreaMult(level, &AreaDefinition::ManaPotionForagingMult) * unburnt;
    text += FormatString("$$PotionGatherTypeHealth$$: %0.1f%%\n", double(health));
    text += FormatString("$$PotionGatherTypeMana$$: %0.1f%%\n", double(mana));
}
