// What the covenant screens, item screens and combat texts ask an entity: its member record's stats,
// its class and level line with the member's skills and happiness, and whether it may use an item.
#include "client/EntityClient.h"

#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/RecruitBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatArray.h"

namespace
{
// A member's skill i has its rank at stat 13 + i.
constexpr int kFirstSkillRankStat = 13;
constexpr int kAttackSpeedStat = 99, kSkillSpeedStat = 146;

// One positive value among the keys is enough; zero and negative values do not count.
bool Above(const DatabaseEntry* entry, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (DatabaseEntry::GetFloat(entry, key) > 0.0f)
            return true;
    return false;
}

bool DerivesFromNamed(const DatabaseEntry* entry, const char* name)
{
    const DatabaseEntry* base = g_database ? g_database->FindEntry(name) : nullptr;
    // If the named base entry does not exist, nothing derives from it and the answer is false.
    return base && DatabaseEntry::DerivesFrom(entry, base);
}
} // namespace

StatArray* EntityClient::GetStats() const
{
    RecruitBase* recruit = g_gameClient ? g_gameClient->GetPartyMemberRecord(this) : nullptr;
    // This points into the member record itself, so changes through it reach the record. It is
    // null for an entity that is not a party member.
    return recruit ? &recruit->stats : nullptr;
}

int EntityClient::GetStat(int index) const
{
    // The local player's mirror passes the question on to the player's own entity. The comparison
    // with this prevents endless recursion when both are the same object.
    if (IsLocalPlayer() && g_client && g_client->m_localPlayer && g_client->m_localPlayer != this)
        return g_client->m_localPlayer->GetStat(index);
    // Only these two stats are answered from the replicated record; any other index yields 0.
    if (index == kAttackSpeedStat)
        return record.attackSpeed;
    if (index == kSkillSpeedStat)
        return record.skillSpeed;
    return 0;
}

bool EntityClient::CanUseItemRequirement(int requirement) const
{
    // The class is asked first, and its permission is enough for any entity. Only party members
    // have skills to fall back on.
    if (characterClass && characterClass->AllowsItemRequirement(requirement))
        return true;
    const RecruitBase* recruit = g_gameClient ? g_gameClient->GetPartyMemberRecord(this) : nullptr;
    if (!recruit || !g_gameData || !g_database)
        return false;
    for (int i = 0; i < recruit->GetSkillCount(); ++i)
    {
        const DatabaseEntry* entry = g_database->GetEntryById(recruit->GetSkillId(i));
        const SkillDefinition* skill = entry ? g_gameData->FindSkill(entry->Name()) : nullptr;
        // A skill grants the item only once it has been learned: the member's third skill, i = 2,
        // must have a rank above 0 at stat 15.
        if (skill && skill->HasItemRequirement(requirement) && recruit->stats.Get(kFirstSkillRankStat + i) > 0)
            return true;
    }
    return false;
}

int EntityClient::GetEffectiveLevel() const
{
    // A planet that belongs to a covenant reports the covenant's level. If that covenant is not
    // known to the client, the level from the planet's own record is used.
    if (IsPlanet() && covenantIndex >= 0 && g_gameClient)
        if (const CovenantClient* covenant = g_gameClient->GetCovenantClient(covenantIndex))
            return covenant->GetLevel();
    return record.level;
}

// Appends to out without clearing it, so callers can put text in front. An entity without a member
// record gets at most the class line and a line break: the return below comes before skills,
// happiness and relations.
void EntityClient::GetClassInfoText(std::string& out, bool markGathering, bool markOffense, bool markPotions,
                                    bool withRelations, bool withOtherRelations) const
{
    if (characterClass)
        out += LIFESTONE_TEXT_KEY("SelectedClassAndLevel", "%s %d",
                                  characterClass->GetDisplayName(GetStats(), -1, -1).c_str(), GetEffectiveLevel());
    out += "\n";
    const RecruitBase* recruit = g_gameClient ? g_gameClient->GetPartyMemberRecord(this) : nullptr;
    if (!recruit || !g_database)
        return;
    for (int i = 0; i < recruit->GetSkillCount(); ++i)
    {
        const DatabaseEntry* skill = g_database->GetEntryById(recruit->GetSkillId(i));
        if (!skill)
            continue;
        const int rank = recruit->stats.Get(kFirstSkillRankStat + i);
        // Counts the colour codes opened for this skill so that the same number of "^c145" codes
        // follow its text. A skill marked as both gathering and offense opens two and closes two.
        int colours = 0;
        const bool gathering = Above(skill, {"DynamicStatMultHunting", "DynamicStatMultForaging",
                                             "DynamicStatMultFishing", "DynamicStatMultTrapping"});
        // Offense skills are marked only once they have a rank, whereas gathering and potion
        // skills are marked even at rank 0.
        const bool offense =
            rank > 0 && (DerivesFromNamed(skill, "BaseSkillOffense") || DerivesFromNamed(skill, "BaseSkillOffenseArea"));
        const bool potions = Above(skill, {"DynamicStatMultHealthPotionForaging", "DynamicStatMultManaPotionForaging"});
        if (markGathering && gathering)
            out += "^c002", ++colours;
        if (markOffense && offense)
            out += "^c001", ++colours;
        if (markPotions && potions)
            out += "^c002", ++colours;
        // Skills without a base name (the starter skills) go by their name, as the member screens show them.
        std::string name = DatabaseEntry::GetString(skill, "BaseName");
        if (name.empty())
            name = DatabaseEntry::GetString(skill, "Name");
        out += "\n" + name + FormatString(" (%d)", rank);
        for (int c = 0; c < colours; ++c)
            out += "^c145";
    }
    const int happiness = record.happiness;
    out += "\n\n";
    // Only a negative value is wrapped in colour codes; 0 and above are written plain.
    out += happiness < 0 ? FormatString("^c001$$Happiness$$: %d^c145", happiness)
                         : FormatString("$$Happiness$$: %d", happiness);
    // The two relation lists differ only in the flag passed on, and each is added only when the
    // caller asked for it.
    if (const PlayerCovenantClient* covenant = client_access::PlayerCovenant())
    {
        if (withRelations)
            covenant->BuildNpcListEntry(this, false, out);
        if (withOtherRelations)
            covenant->BuildNpcListEntry(this, true, out);
    }
}
