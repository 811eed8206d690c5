// Scores and records: killing sprees and their bonuses, the bonus-skill notices, the best hit, heal
// and find, and the character's start in a (new) world.
#include "server/player/Player.h"

#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"
#include "server/Game.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/SkillList.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int kInfoType = 2;
constexpr int kNoDamageRecordFlag = 3; // entity flag: hits dealt leave the records alone
constexpr int kFirstBagGroup = 2;      // Bag1 to Bag4
constexpr int kLastBagGroup = 5;

// The order of the arguments matters: the result is positive when the second time is the later
// one, and the spree window relies on that to drop old kills.
float SecondsBetween(const GameTime& earlier, const GameTime& later)
{
    return GameTime::Subtract(earlier, later).ToSeconds();
}
} // namespace

void Player::CountFunStat(int stat)
{
    // The stat is used directly as an array index, so numbers outside the table are ignored.
    if (stat < 0 || stat >= kFunStatCount)
        return;
    // The counters are unsigned on the character sheet: a full one stays full.
    auto& value = reinterpret_cast<uint32_t&>(funStats[std::size_t(stat)]);
    // Without this test a counter at 4294967295 would wrap to 0 on the next event.
    if (value != std::numeric_limits<uint32_t>::max())
        ++value;
}

// Keeps the recent kills in a sliding window and reports true when enough of them lie within the
// given time. With count 3 and 5 seconds, kills at 0, 4 and 6 fail, because the first has expired
// by 6; another at 8 leaves 4, 6 and 8 and succeeds. A null kind is not counted.
bool Player::TestSpreeWindow(const void* kind, const GameTime& now, float seconds, int count, bool specific,
                             std::vector<SpreeKill>& window)
{
    if (!kind)
        return false;
    window.push_back({now, kind});
    while (!window.empty() && SecondsBetween(window.front().time, now) > seconds)
        window.erase(window.begin());
    // For a specific spree a kill of another kind ends the run: after A, A, B only B is left, so
    // the count starts again at 1.
    if (specific)
        while (!window.empty() && window.front().kind != kind)
            window.erase(window.begin());
    if (int(window.size()) < count)
        return false;
    // The kills that earned a bonus are used up; the next spree starts from an empty window.
    window.clear();
    return true;
}

// One kill can earn several bonuses, as each has its own window. A score of 0 or less turns a
// bonus off, and its window is then not fed either, since the score is tested before
// TestSpreeWindow() runs.
void Player::UpdateKillingSprees(Entity* victim)
{
    const GameData* d = g_gameData;
    if (!d || !g_game || !victim)
        return;
    const GameTime now = g_game->elapsed;
    if (auto* actor = dynamic_cast<Actor*>(victim))
    {
        const MonsterArchetype* kind = actor->archetype;
        if (d->BonusKillingSpreeScore > 0 &&
            TestSpreeWindow(kind, now, d->BonusKillingSpreeTime, d->BonusKillingSpreeCount, false,
                            spreeWindows[kKillingSpree]))
        {
            // Courage replaces the ordinary spree bonus instead of adding to it: the same window
            // serves both, and the player's health at that moment picks one.
            if (d->BonusCourageSpreeScore > 0 && float(GetHealth()) < float(d->BonusCourageSpreeHealth))
                AwardBonusScore("BonusCourageSpree", d->BonusCourageSpreeScore);
            else
                AwardBonusScore("BonusKillingSpree", d->BonusKillingSpreeScore);
        }
        if (d->BonusSpecificKillingSpreeScore > 0 &&
            TestSpreeWindow(kind, now, d->BonusSpecificKillingSpreeTime, d->BonusSpecificKillingSpreeCount, true,
                            spreeWindows[kSpecificKillingSpree]))
            AwardBonusScore("BonusSpecificKillingSpree", d->BonusSpecificKillingSpreeScore,
                            kind ? kind->Name.c_str() : "");
        if (d->BonusMassacreScore > 0 &&
            TestSpreeWindow(kind, now, d->BonusMassacreTime, d->BonusMassacreCount, false, spreeWindows[kMassacre]))
            AwardBonusScore("BonusMassacre", d->BonusMassacreScore);
        return;
    }
    // Chests are told apart by their database entry, so one without an entry is not counted.
    if (auto* chest = dynamic_cast<Chest*>(victim); chest && d->BonusObjectKillingSpreeScore > 0 &&
                                                    TestSpreeWindow(chest->GetEntry(), now,
                                                                    d->BonusObjectKillingSpreeTime,
                                                                    d->BonusObjectKillingSpreeCount, false,
                                                                    spreeWindows[kObjectKillingSpree]))
        AwardBonusScore("BonusObjectKillingSpree", d->BonusObjectKillingSpreeScore);
}

// Must be called before the attribute is raised, as IncreaseAttribute() does: it looks for a skill
// that lacks exactly one point, which is the point about to be added. Later the skill would no
// longer show as one short.
void Player::AnnounceBonusSkill(int stat)
{
    if (!skills)
        return;
    const SkillBase* best = nullptr;
    int bestMissing = 0;
    for (int i = 0; i < skills->Count(); ++i)
    {
        const SkillBase* skill = skills->At(i);
        const SkillDefinition* definition = skill ? skill->definition : nullptr;
        if (!definition || definition->StatReq != stat)
            continue;
        const int missing = definition->GetPointsToNextLevel(skill->GetLevel(), &stats);
        // Skills that lack nothing are passed over, and on a tie the skill listed first stays the
        // best.
        if (missing >= 1 && (!best || missing < bestMissing))
        {
            best = skill;
            bestMissing = missing;
        }
    }
    if (!best || bestMissing != 1)
        return;
    const SkillDefinition& definition = *best->definition;
    const int level = best->GetLevel();
    // This is the price of the next level: a base cost of 1, an increase of 2 and level 3 make 1 +
    // 3 * 2 = 7. A price above 0 announces the skill as available; otherwise the text says it has
    // been received.
    const float price = float(definition.BaseCost) + float(level) * float(definition.CostIncreasePerLevel);
    std::string text;
    if (price > 0.0f)
        MakeTextKey(text, "BonusSkillXAvailable", "%s", definition.Name.c_str());
    else if (definition.BasicSkill || definition.MaxSkillLevel == 1)
        MakeTextKey(text, "HaveReceivedBonusSkillX", "%s", definition.Name.c_str());
    else
        MakeTextKey(text, "HaveReceivedBonusSkillXLevelY", "%s %d", definition.Name.c_str(), level + 1);
    SendMsg(text, kInfoType);
}

void Player::RecordDamageDealt(int damage)
{
    if (HasFlag(kNoDamageRecordFlag))
        return;
    int& best = funStats[std::size_t(CharacterFunStat::MaxDamageDealtAtOnce)];
    // The record only rises: with 120 stored, a hit of 90 changes nothing and one of 150 replaces
    // it.
    best = std::max(best, damage);
}

void Player::RecordHealing(int amount)
{
    int& best = funStats[std::size_t(CharacterFunStat::MaxHealthHealed)];
    best = std::max(best, amount);
}

// Only the rarities named below are announced; other items pass without any message.
void Player::OnFoundItem(ItemBase* item)
{
    if (!item || !g_game)
        return;
    const int rarity = item->Rarity;
    // 8 is the rarity past Legendary that some generated items carry.
    if (rarity != ItemRarity::Unique && rarity != ItemRarity::Artifact && rarity != ItemRarity::Legendary &&
        rarity != 8)
        return;
    std::string parameters;
    MakeTextParams(parameters, "%s", item->GetDisplayName(true, false).c_str());
    g_game->SendNpcMessage(false, "FoundUniqueItem", parameters, 0, nullptr, nullptr, nullptr, nullptr);
}

void Player::ApplyWorldStartState()
{
    // The old effects have to go first, or this call would also strip the regeneration and world
    // effects added below.
    RemoveAllStatusEffects();
    PlayAnimation("idle", kPriorityIdle, kLoopRepeat, true);
    AddStatusEffectByName("StatusEffectBasicRegen", this, 1, 0);
    if (g_world)
        for (const std::string& effect : g_world->playerStatusEffects)
            if (!effect.empty())
                AddStatusEffectByName(effect, this, 1, 0);
}

// Resets the quest slots, revives and heals the player, and then applies the start effects. The
// clan and the bags follow, and the stats are recalculated last, when effects and items are
// settled.
void Player::PrepareForNewWorld(bool covenantFlag)
{
    for (Quest* quest : questSlots)
        if (quest)
            quest->Init();
    if (IsDead())
        RestoreAfterResurrect(false);
    if (!IsDead() || GetMaxHealth() <= 0)
        SetHealth(GetMaxHealth());
    ApplyWorldStartState();
    // Only classes that regenerate power start with it full; the others keep the power they have.
    if (characterClass && characterClass->CanRegenPower)
        SetStat(CharacterStat::Power, GetStat(CharacterStat::MaxPower));
    if (auto* covenant = dynamic_cast<PlayerCovenant*>(GetCovenant()))
        covenant->FillMembers(covenantFlag);
    // Guards are removed unless the game data allows them to be carried over, and missing game
    // data counts as not allowing it. Only the four bag groups are searched.
    if (InventoryBase* bags = GetInventory(); bags && !(g_gameData && g_gameData->GuardsCarryOverToNewWorld))
        for (int group = kFirstBagGroup; group <= kLastBagGroup; ++group)
            for (int slot = 0; slot < bags->GetGroupSize(group); ++slot)
                if (ItemBase* item = bags->GetItem(group, slot); item && item->IsGuardItem())
                {
                    // The slot is emptied before the item is deleted so that the bag never holds a
                    // pointer to a freed item. Note that ClearSlot() takes the slot first and the
                    // group second, the reverse of GetItem().
                    bags->ClearSlot(slot, group);
                    delete item;
                }
    RecalculateStats(false);
}
