// A player's milestones and travel: experience and reputation levels with their rewards, resurrection
// under the lives and challenge-mode rules, warps that hold the client until it confirms, travel through
// known gates and the player's own and raid gate pairs.
#include "server/player/Player.h"
#include "server/player/PlayerGeneratedItems.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/ServerClasses.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Gate.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Trap.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kInformationType = 2;
constexpr int kNewsType = 4;
constexpr int kRefusalType = 5;
constexpr float kMilestoneSoundRange = 100.0f;
constexpr const char* kLevelUpSound = "Sounds/levelUp.ogg";
constexpr const char* kResurrectSound = "Sounds/Player/resurrect.ogg";
constexpr int kLevelUpRewardRarity = 2; // the rarity the reward rolls from
// Tries of the reputation reward: first for an item the player can wear, then for any item at all.
constexpr int kRewardTries = 100;
// Gate requests above this name a covenant's home (the number less this).
constexpr int kCovenantGateBase = 1000;
// A gate pair's placement: rings searched around each end, and the mask both ends must keep free.
constexpr int kGatePlacementRings = 8;
// Passed for both ends by PlaceGateEnd, so neither end of a pair is held to a looser rule than the
// other.
constexpr int kGateCollisionMask = 23;
// The edges a trip to a covenant arrives at, weighted: mostly the two sides.
constexpr float kEdgeWeights[4] = {0.05f, 0.45f, 0.45f, 0.05f};

// Wraps a key that takes no arguments in the markers; keys with arguments go through MakeTextKey
// or LIFESTONE_TEXT_KEY instead.
std::string Key(const char* key)
{
    return std::string(kTextKeyMarker) + key + kTextKeyMarker;
}

void SendNews(const std::string& text)
{
    if (g_game)
        g_game->SendMsg(kNewsType, text, true, 0, -1, -1);
}

// Having no server host at all counts as single player too, just like a host that is not
// networked.
bool SinglePlayer()
{
    return !g_serverHost || !g_serverHost->m_networked;
}

// A gate pair's end: a free place near the position, or none.
bool PlaceGateEnd(const WorldPos2& near, bool silent, WorldPos2& out)
{
    (void)silent; // the search itself reports nothing
    return g_game && g_game->FindValidPosition(near, kGatePlacementRings, out, nullptr, false, true, false,
                                               kGateCollisionMask);
}
// A resurrection that comes through the event always moves the player; staying on the spot needs a
// direct call with false.
void HandleResurrect(Listener* listener, Event*)
{
    static_cast<Player*>(listener)->Resurrect(true);
}

// The gate opens where the player stands when the event arrives, not where it stood when the event
// was posted. It is a player gate, so the area's rule applies.
void HandleCreateGate(Listener* listener, Event*)
{
    auto* player = static_cast<Player*>(listener);
    player->OpenGatePair(player->position, false, false);
}
} // namespace

// Both event types are looked up by name and bound separately, so a missing one leaves the other
// working.
void Player::BindProgressEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    if (!record || !g_eventSystem)
        return;
    if (const Event* type = g_eventSystem->FindEvent("Resurrect"))
        record->AddEventHandler(type, HandleResurrect);
    if (const Event* type = g_eventSystem->FindEvent("CreateGate"))
        record->AddEventHandler(type, HandleCreateGate);
}

float Player::GetMonsterUpgradeChance() const
{
    return g_gameData ? g_gameData->MonsterKillPlayerUpgradeChance : 0.0f;
}

bool Player::LevelUp(bool noRecalc)
{
    AnnounceBonusSkill(CharacterStat::Level);
    Sentient::LevelUp(noRecalc);
    // Read after the base class has done its part, so the points, the reward and the message all
    // go by the level just reached.
    const int level = GetStat(CharacterStat::Level);
    const GameData* data = g_gameData;
    const int attributePoints = data ? data->AttributePointsPerLevel : 0;
    int skillPoints = data ? data->BaseSkillPointsPerLevel : 0;
    // The integer division counts the full steps reached. With 2 base points and a raise of 1
    // every 10 levels, level 25 gives 2 + 2 = 4. The test for at least 1 also keeps out a division
    // by zero.
    if (data && data->LevelsBetweenSkillPointRaises >= 1)
        skillPoints += level / data->LevelsBetweenSkillPointRaises * data->SkillPointRaise;
    stats.Add(CharacterStat::AttributePointsLeft, attributePoints);
    stats.Add(CharacterStat::SkillPointsLeft, skillPoints);

    // The level reward: an entry of the class's reward list (a random item when it has none).
    std::string rewardName;
    bool rewardOnGround = false;
    if (characterClass && data && data->GiveLevelUpItem)
    {
        const GeneratedItem reward =
            GenerateItemForEntity(characterClass->PickLevelUpReward(), this, kLevelUpRewardRarity, level, true);
        // If the item did not arrive, the name stays empty and the player gets the plain level
        // message below instead of one naming a reward.
        if (reward.Arrived())
        {
            rewardName = reward.name;
            rewardOnGround = reward.dropped;
        }
    }

    PlaySound(kLevelUpSound, kMilestoneSoundRange, 1.0f);
    if (!GetCovenant())
        SpawnLevelUpModel();
    std::string text;
    if (!rewardName.empty())
        MakeTextKey(text, rewardOnGround ? "NowLevelXRewardGround" : "NowLevelXReward", "%d %d %d %s", level,
                    attributePoints, skillPoints, rewardName.c_str());
    else
        MakeTextKey(text, "NowLevelX", "%d %d %d", level, attributePoints, skillPoints);
    SendMsg(text, kInformationType);
    if (g_game)
        g_game->LevelUpFollowers(this);
    return true;
}

// Decides whether an item is a fitting reward, which is stricter than whether it may be worn:
// armour must be of the heaviest class the player can use or the one just below. Items that are
// neither armour nor capes pass on being allowed.
bool Player::CanUseArmorClass(const ItemBase& item) const
{
    const int requirement = item.ItemRequirement;
    if (!AllowsItemRequirement(requirement))
        return false;
    const bool armour = requirement >= ItemRequirement::ArmorCloth && requirement <= ItemRequirement::ArmorPlate;
    if (!armour && requirement != ItemRequirement::Cape)
        return true;
    int best = ItemRequirement::ArmorCloth;
    // Walks down from plate and stops at the first class allowed; cloth is the result when nothing
    // heavier is.
    for (int r = ItemRequirement::ArmorPlate; r > ItemRequirement::ArmorCloth; --r)
        if (AllowsItemRequirement(r))
        {
            best = r;
            break;
        }
    // A player whose best is plate accepts plate and the class below it, but nothing lighter. The
    // test against cloth keeps the step down from leaving the armour range when cloth is the best.
    return requirement == best || (best > ItemRequirement::ArmorCloth && requirement == best - 1);
}

void Player::ReputationLevelUp()
{
    const int reputationLevel = GetStat(CharacterStat::ReputationLevel);
    Item* reward = nullptr;
    if (g_itemGenerator)
    {
        // The generator hands over ownership, so each item turned down is deleted before the next
        // try. Deleting null is harmless, so a try that gave nothing needs no case of its own.
        for (int i = 0; i < kRewardTries && !reward; ++i)
        {
            Item* item = g_itemGenerator(nullptr, GetStat(CharacterStat::Level), 0);
            if (item && CanUseArmorClass(*item))
                reward = item;
            else
                delete item;
        }
        // Runs only when the first loop found nothing, and takes the first item of any kind. If
        // this fails too, the level is announced without a reward.
        for (int i = 0; i < kRewardTries && !reward; ++i)
            reward = g_itemGenerator(nullptr, GetStat(CharacterStat::Level), 0);
    }
    std::string text;
    if (reward)
    {
        reward->Identified = true;
        // Copied before the item is handed over, because the messages below need the name when the
        // item may no longer be at hand.
        const std::string itemName = reward->GetEntry() ? reward->GetEntry()->Name() : std::string();
        const int result = GiveItem(reward, InventoryGroupIndex::Bag1, true);
        if (result != kGiveRefused && result >= 0)
        {
            PublishStats();
            MakeTextKey(text, "NowReputationLevelXReward", "%d %s", reputationLevel, itemName.c_str());
        }
        else
        {
            // A reward the bags refuse is laid at the player's feet as a ground entity, and the
            // message changes to say so.
            auto* ground = new ItemGround;
            ground->position = position;
            ItemGround::AttachItem(ground, reward);
            if (!g_game || g_game->AddEntity(ground, 0, false) < 0)
            {
                // An entity the game did not accept still belongs to this method. The return also
                // skips the message, the sound and the model.
                delete ground;
                return;
            }
            MakeTextKey(text, "NowReputationLevelXRewardGround", "%d %s", reputationLevel, itemName.c_str());
        }
    }
    else
        MakeTextKey(text, "NowReputationLevelX", "%d", reputationLevel);
    SendMsg(text, kNewsType);
    PlaySound(kLevelUpSound, kMilestoneSoundRange, 1.0f);
    SpawnLevelUpModel();
}

// Brings a dead player back if the rules allow it. The order matters: refusals come first, then
// the vitality penalty, then the restoring, and only then is a life taken, so a refused
// resurrection costs no life.
void Player::Resurrect(bool move)
{
    // Leaves living players alone, so a second request for the same death changes nothing.
    if (maxHealth <= 0 || health > 0)
        return;
    const GameData* data = g_gameData;
    const bool limitedLives = data && data->LimitedLives;
    if ((limitedLives && GetStat(CharacterStat::Lives) <= 0) || IsHardcoreMode())
        return;
    const int penalty = data ? data->SemiHardcorePenalty : 0;
    if (IsSemiHardcore())
    {
        // The penalty is taken before the outcome is known. With a penalty of 5, a vitality of 12
        // falls to 7 and the player returns, while a vitality of 5 falls to 0 and the player stays
        // dead.
        SetStat(CharacterStat::BaseVitality, std::max(0, GetStat(CharacterStat::BaseVitality) - penalty));
        if (GetStat(CharacterStat::BaseVitality) <= 0)
            return; // the penalty stays taken
    }
    RestoreAfterResurrect(move);
    if (g_game)
        g_game->OnResurrected(this);
    PlaySound(kResurrectSound, kMilestoneSoundRange, 1.0f);
    const std::string who = Game::SanitizePlayerText(name);
    SendNews(LIFESTONE_TEXT_KEY("PlayerResurrected", "%s", who.c_str()));
    // The vitality is already reduced here, so this warns when the next death would use up the
    // rest: 5 left against a penalty of 5 warns, 7 does not.
    if (IsSemiHardcore() && penalty >= GetStat(CharacterStat::BaseVitality))
        SendNews(LIFESTONE_TEXT_KEY("SemiHardcoreWarning", "%s", who.c_str()));
    if (limitedLives)
    {
        // The last life can still be spent: from 1 it falls to 0 and this resurrection goes
        // through, but the check at the top refuses the next one.
        const int lives = std::max(0, GetStat(CharacterStat::Lives) - 1);
        SetStat(CharacterStat::Lives, lives);
        if (SinglePlayer())
        {
            SendMsg(lives == 1 ? Key("OneLifeLeft") : LIFESTONE_TEXT_KEY("XLivesLeft", "%d", lives), kInformationType);
            // The data pointer needs no test here, because limitedLives can only be true when it
            // is set.
            if (lives == 0 && data->BonusNoLivesLeftScore > 0)
                AwardBonusScore("BonusNoLivesLeft", data->BonusNoLivesLeftScore);
        }
        else if (lives <= 0)
            SetStat(CharacterStat::Lives, 1); // a networked game never runs out of lives
    }
    lowestHealthSeen = 0;
}

// Restores position, health, power and state without asking whether the player may return;
// Resurrect checks that first. With move false the player gets up where it fell.
void Player::RestoreAfterResurrect(bool move)
{
    const GameData* data = g_gameData;
    if (move && g_game)
    {
        const Gate* bound = boundGateLevel >= 0 ? g_game->FindLevelWorldGate(boundGateLevel) : nullptr;
        const Covenant* covenant = GetCovenant();
        const Entity* lifestone = covenant ? covenant->lifestone.GetAs<Entity>() : nullptr;
        WorldPos2 place;
        // The first place that applies wins: the bound jump gate, a free spot near the covenant's
        // lifestone, the covenant's home, then the town start. If none applies, the player rises
        // where it died.
        if (bound && bound->type == GateType::JumpGate)
            Warp(bound->position, true);
        else if (lifestone && g_game->FindValidPosition(lifestone->position, kGatePlacementRings, place, this, false,
                                                        false, true, 0))
            Warp(place, true);
        else if (covenant)
            Warp(g_game->GetCovenantHomePosition(covenant), true);
        else if (data && data->ResurrectBackInTown)
            Warp(data->GetLevelStartPosition(0), true);
    }
    SetHealth(int(float(maxHealth) * (data ? data->ResurrectHealthPercent : 0.0f)));
    if (characterClass && characterClass->CanRegenPower)
    {
        const int restored = int(std::floor(float(GetStat(CharacterStat::MaxPower)) *
                                            (data ? data->ResurrectPowerPercent : 0.0f)));
        // Never lowers the power: with a maximum of 80 and a share of 0.25 the floor is 20, and a
        // player who died with 35 keeps 35.
        SetStat(CharacterStat::Power, std::max(GetStat(CharacterStat::Power), restored));
    }
    SetStat(CharacterStat::Stamina, GetStat(CharacterStat::MaxStamina));
    SetStat(CharacterStat::Shields, GetStat(CharacterStat::MaxShields));
    SetStat(CharacterStat::Hunger, 0);
    PlayAnimation("idle", kAnimationPriorityOverride, kLoopRepeat, true);
    deathAnimationState = kDeathAnimationNone;
    solid = true;
}

// Relocates the player and then tells its client. Success is judged by comparing positions before
// and after, as the result of Relocate is not used.
void Player::Warp(const WorldPos2& p, bool flag)
{
    const WorldPos2 before = position;
    Sentient::Relocate(p, flag);
    // Both halves are needed: an unchanged position means failure only if another place was asked
    // for. A warp to the spot the player already stands on goes on and is sent to the client.
    if (WorldPos2::Equals(position, before) && !WorldPos2::Equals(p, before))
        return; // no such place: the player stays, and its client is told nothing
    // The client gets the position the player really has now, not the one asked for.
    if (ServerClient* client = g_serverHost ? g_serverHost->FindClient(this) : nullptr)
        g_serverHost->WarpPlayer(*client, position.cell, position.x, position.y);
    lastWarp = position;
    warpPending = true;
}

// The argument picks the destination by range: 1003 means the covenant at index 3, 5 means level 5
// if its gate is known, and -1 means home. An unknown level is not refused but also leads home, or
// to the start for a player without a covenant.
void Player::UseGate(int argument)
{
    InterruptPendingActions();
    if (!g_game)
        return;
    // Where the request leads: a covenant's home, a known gate's level, the own home, else the start.
    WorldPos2 destination;
    int level = -1;
    if (argument >= kCovenantGateBase)
    {
        const int index = argument - kCovenantGateBase;
        // Only the upper end is tested, since the branch already guarantees that the index is not
        // negative.
        const Covenant* covenant =
            index < int(g_game->covenants.size()) ? g_game->covenants[std::size_t(index)] : nullptr;
        if (!covenant)
            return;
        destination = g_game->GetCovenantHomePosition(covenant);
    }
    else if (argument >= 0 && HasDiscoveredGate(argument) && g_world && argument < g_world->LevelCount())
    {
        level = argument;
        destination = g_world->GetSpawnGatePosition(argument);
    }
    else if (GetCovenant())
        destination = g_game->GetCovenantHomePosition(GetCovenant());
    else if (g_gameData)
        destination = g_gameData->GetLevelStartPosition(0);
    // Destinations other than a known gate take the level from their cell, so the gate of that
    // level and its toll are looked up for them as well.
    level = level >= 0 ? level : destination.cell;
    Gate* gate = level >= 0 ? g_game->FindLevelWorldGate(level) : nullptr;
    if (!gate)
    {
        // A level without a world gate is reached by a plain warp, with no permission or toll
        // asked.
        Warp(destination, true);
        return;
    }
    // Permission is asked before the toll, and the short circuit keeps a player who may not use
    // the gate from paying for it.
    if (gate->type == GateType::JumpGate &&
        (!g_game->CanUseGate(this, level) || !g_game->PayGateToll(this, level)))
        return;
    Gate::Travel(destination, gate, this);
}

// Only the cell of the covenant's home is used: the visitor arrives at a random edge of that level
// instead of at the home itself.
void Player::GateToCovenant(int index)
{
    if (!g_game || index < 0 || index >= int(g_game->covenants.size()))
        return;
    const Covenant* covenant = g_game->covenants[std::size_t(index)];
    if (!covenant)
        return;
    InterruptPendingActions();
    const int home = g_game->GetCovenantHomePosition(covenant).cell;
    Warp(g_game->GetRandomEdgePosition(home, kEdgeWeights[0], kEdgeWeights[1], kEdgeWeights[2], kEdgeWeights[3],
                                       true),
         true);
}

// Links a gate near p with one near the covenant's home. Returning false leaves an earlier pair
// standing, because the old gates are closed only once both new ones are in the game.
bool Player::OpenGatePair(const WorldPos2& p, bool raid, bool silent)
{
    if (!raid)
    {
        // A cell outside the world or a level without an area counts as not allowed. Raid gates
        // skip this rule.
        const Level* level = g_world && p.cell >= 0 && p.cell < g_world->LevelCount() ? g_world->GetLevel(p.cell)
                                                                                       : nullptr;
        const AreaDefinition* area = level ? level->area : nullptr;
        if (!area || !area->PlayerCanCreateGate)
        {
            SendMsg(Key("CantCreateGateHere"), kRefusalType);
            return false;
        }
    }
    Covenant* covenant = GetCovenant();
    DatabaseEntry* entry = g_database ? g_database->FindEntry(raid ? "ObjectRaidGate" : "ObjectPlayerGate") : nullptr;
    if (!covenant || !g_game || !entry)
        return false;
    WorldPos2 here, home;
    // Both ends are settled before anything is allocated, so giving up here has nothing to undo.
    if (!PlaceGateEnd(p, silent, here) || !PlaceGateEnd(covenant->GetHomePosition(this), silent, home))
        return false;
    // The new pair stands before the old one goes, so the way home is never missing.
    auto* out = new Gate;
    auto* back = new Gate;
    out->SetEntry(entry);
    back->SetEntry(entry);
    out->position = here;
    back->position = home;
    out->type = back->type = GateType::Player;
    // How a failure is undone depends on who owns each gate. If the first is refused, both still
    // belong here and are deleted; if the second is refused, the first is already in the game and
    // must be removed through PostDelete.
    if (g_game->AddEntity(out, 0, false) < 0)
    {
        delete out;
        delete back;
        return false;
    }
    if (g_game->AddEntity(back, 0, false) < 0)
    {
        delete back;
        g_game->PostDelete(out, 0.0f);
        return false;
    }
    Gate::SetLinkedGate(out, back);
    Gate::SetLinkedGate(back, out);
    // Must come before the assignments below: it works on the members, and after them it would
    // close the new pair and forget it.
    CloseGatePair(raid);
    (raid ? raidGateOut : playerGateOut) = out;
    (raid ? raidGateBack : playerGateBack) = back;
    (raid ? raidGatePosition : playerGatePosition) = here;
    return true;
}

// The references are to the members themselves, so setting them to null clears the player's own
// pointers. Without a pair the call only resets the position to cell -1, which the owner record
// sends as no gate.
void Player::CloseGatePair(bool raid)
{
    Gate*& out = raid ? raidGateOut : playerGateOut;
    Gate*& back = raid ? raidGateBack : playerGateBack;
    for (Gate** gate : {&out, &back})
    {
        if (*gate)
            (*gate)->ScheduleDelete(0.0f);
        *gate = nullptr;
    }
    (raid ? raidGatePosition : playerGatePosition) = WorldPos2(-1, 0.0f, 0.0f);
}

void Player::OnItemUsed(ItemBase* item)
{
    // A weapon used up by its use is a doomsday weapon: the world fears and remembers it.
    if (!item || !item->CanBeUsed || item->InfiniteUses || item->MustBeEquippedToUse || !item->Weapon)
        return;
    // Counted even without a running game; the fear and legend points need both the game and its
    // data.
    ++funStats[std::size_t(CharacterFunStat::DoomsdayWeaponsUsed)];
    if (g_game && g_gameData)
    {
        g_game->fearPoints += g_gameData->FearChangeDoomsdayWeaponUsed;
        g_game->legendPoints += g_gameData->LegendChangeDoomsdayWeaponUsed;
    }
}

// The trap's level does double duty, as the record to beat and as the base experience. After a
// best of 9, a level 7 trap leaves the record at 9 but still passes 7 to AddXp.
void Player::OnTrapDisarmed(Trap* trap)
{
    if (!trap)
        return;
    const int level = trap->GetLevel();
    int& best = funStats[std::size_t(CharacterFunStat::BestTrapDisarmed)];
    best = std::max(best, level);
    AddXp(level, XpSource::TrapDisarmed, 1.0f);
}
