// Opening a chest: the lock checks, the opening time, the attribute challenge, lock picking, keys as
// triggers and breaking, then the contents and the rewards of opening.
#include "server/entities/Chest.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Sentient.h"
#include "server/entities/Trap.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>

namespace
{
constexpr const char* kChallengeSuccessSound = "Sounds/gamblingSuccess.ogg";
constexpr const char* kSecretFoundSound = "Sounds/secretFound.ogg";
constexpr const char* kAnomalyTextItem = "$$AnomalyTextItem$$";
constexpr const char* kAnomalyTextNothing = "$$AnomalyTextNothing$$";

// With no generator the outcome is fixed: a chance of 1 or more succeeds and a smaller one fails,
// so 0.99 is then a plain no.
bool Roll(float chance)
{
    return g_random ? g_random->Chance(chance, 0) : chance >= 1.0f;
}

std::string Key(const char* key)
{
    std::string text;
    MakeTextKey(text, key, nullptr);
    return text;
}

// Returns a reference, so the empty case needs a string that outlives the call, hence the static.
// With no generator the first entry is taken.
const std::string& PickFrom(const std::vector<std::string>& list)
{
    static const std::string none;
    if (list.empty())
        return none;
    return list[std::size_t(g_random ? g_random->Int(int(list.size()), 0) : 0)];
}
} // namespace

// Does nothing unless the user is a player, so callers pass NPCs and null users without checking
// first.
void Chest::Message(Entity* user, const std::string& text, int kind, bool log) const
{
    if (Player* player = PlayerCast<Player>(user); player && g_game)
        g_game->SendMsgToPlayer(text, kind, player, log);
}

// What counts is that the chest holds a trap object, not whether that trap has gone off yet.
float Chest::GetItemChance() const
{
    return noLootIfTrap && trap ? 0.0f : itemChance;
}

std::string Chest::PickSpawnArchetype() const
{
    return PickFrom(monsterSpawnArchetypes);
}

std::string Chest::PickQuestSpawn() const
{
    return PickFrom(questSpawns);
}

// The first step of opening: quest lock, then key, then opening time. With no time to wait, or a
// user that is not a Sentient, Use runs at once; otherwise a timed event stands in for it and the
// attribute challenge comes only when that ends.
void Chest::TryUse(Entity* user)
{
    if (questLocked && g_game && !g_game->IsChestFreeOfQuests(this))
    {
        Message(user, Key("ChestQuestLocked"), 6, true);
        PlaySound(kLockedSound, kSoundRange, 0.0f);
        return;
    }
    if (!requiresKey.empty())
    {
        // The key must be found and used up in the same carried groups: a key elsewhere (a stash
        // bag) opens nothing and is not lost.
        auto* sentient = SentientCast<Sentient>(user);
        const bool carried = sentient && sentient->FindCarriedItemNamed(requiresKey).first >= 0;
        if (!carried || !sentient->UseItemNamed(requiresKey))
        {
            // A quiet chest still refuses to open without its key; only the message and the sound
            // are left out.
            if (!quiet)
            {
                if (CompareNoCase(requiresKey, kBasicKey) == 0)
                    Message(user, Key("ChestLocked"), 6, false);
                else
                {
                    std::string text;
                    MakeTextKey(text, "RequiresKeyXChest", "$$%s$$", requiresKey.c_str());
                    Message(user, text, 2, false);
                }
                PlaySound(kLockedSound, kSoundRange, 0.0f);
            }
            return;
        }
        // The key is spent: a retry after a cancelled opening must not take another.
        requiresKey.clear();
    }
    auto* sentient = SentientCast<Sentient>(user);
    // A negative openTime asks the game for a time by chest level and user level (1 without a
    // user). Zero is a real value and opens at once.
    float time = openTime;
    if (time < 0.0f)
        time = g_game ? g_game->GetChestOpenTime(level, user ? user->GetStat(CharacterStat::Level) : 1) : 0.0f;
    if (time <= 0.0f || !sentient)
        Use(user);
    else
        sentient->StartTimedEvent("UseEntity", timedAction, time);
    // A trap marked to trigger on opening is left to Open. Any other starts here and is handed the
    // opening time, with a negative time raised to 0.
    if (trap && !triggerTrapWhenOpened)
        trap->OnOpeningStarted(time > 0.0f ? time : 0.0f, user);
    if (alarmOnStartOpenDistance > 0.0f && g_game)
        if (Event* alarm = Game::NewEvent("HeardSound"))
        {
            alarm->WriteObjectRef(user);
            g_game->SendEventToEntitiesInRange(alarm, this, alarmOnStartOpenDistance,
                                               RangeFilter::All | RangeFilter::AliveOnly);
        }
}

// Calls off an opening under way. The trap's pending events are dropped only if this user is its
// victim, so one user giving up does not spare another.
void Chest::Toggle(Entity* user)
{
    auto* sentient = SentientCast<Sentient>(user);
    if (!sentient)
        return;
    sentient->CancelUseEntity();
    if (trap && trap->victim.Get() == user && g_game)
        g_game->CancelEventsFor(trap);
}

// The range widens with the monster level. With base 10, 2 to 4 per level and level 5, low is 10 +
// 4 * 2 = 18 and high is 10 + 4 * 4 = 26. Level 1 and below ask for the plain base.
int Chest::GetAttributeNeeded() const
{
    const int l = GetStandingMonsterLevel();
    int low = baseAttributeNeeded, high = baseAttributeNeeded;
    if (l >= 2)
    {
        low += (l - 1) * minAttributePerLevel;
        high += (l - 1) * maxAttributePerLevel;
    }
    // Per-level values given in reverse order, or negative ones, can turn the range round, and the
    // draw needs low first.
    if (high < low)
        std::swap(low, high);
    if (!g_random)
        return low;
    // Reseeded from the level's seed: every try and every chest of the level with this range asks the same.
    const uint32_t seed = g_world ? uint32_t(g_world->GetStoredLevelSeed(position.cell)) : 0u;
    g_random->Seed(3, seed);
    return g_random->Range(low, high, 3);
}

// Runs the attribute challenge and then opens. A value equal to the need passes. A failed
// challenge changes nothing on the chest, so it can be tried again.
void Chest::Use(Entity* user)
{
    if (!closed || !user)
        return;
    if (attributeNeeded != CharacterStat::None)
    {
        const int needed = GetAttributeNeeded();
        const std::string stat = EnumNameAt(attributeNeeded, kCharacterStatNames, kCharacterStatCount, true);
        std::string text;
        if (user->GetStat(attributeNeeded) < needed)
        {
            MakeTextKey(text, "FailedChestChallenge", "%s", stat.c_str());
            Message(user, text, 2, false);
            PlaySound(kLockedSound, kSoundRange, 0.0f);
            return;
        }
        PlaySound(kChallengeSuccessSound, kSoundRange, 0.0f);
        MakeTextKey(text, "PassedChestChallenge", "%s", stat.c_str());
        Message(user, text, 2, false);
    }
    Open(user);
    // Open can return with the chest still closed, when a restricted chest fails its item roll;
    // then there is neither animation nor fade. If the animation cannot play, the fade is
    // scheduled here instead.
    if (!closed && !PlayAnimation("opening", kOpeningPriority, kLoopHold, true))
        ScheduleFadeIfSet();
}

// A chest that asks for no key counts as picked without a roll, but pays no experience and gives
// no try at the trap. Success goes straight to Use, so the attribute challenge still applies while
// the opening time does not.
void Chest::PickLock(Entity* picker)
{
    // The lock's level is the index of the level the chest stands on, whatever the chest's own level.
    const int lockLevel = position.cell;
    const int skill = picker ? picker->GetStat(CharacterStat::LockPicking) : 0;
    const float chance = g_gameData ? g_gameData->GetLevelGapChance(lockLevel, skill) : 0.0f;
    if (requiresKey.empty() || Roll(chance))
    {
        Message(picker, Key("LockPicked"), 2, true);
        PlaySound(kPickedSound, kSoundRange, 0.0f);
        if (!requiresKey.empty())
        {
            // Cleared before the reward, so a second pick finds no lock and pays nothing.
            requiresKey.clear();
            if (picker)
                picker->AddXp(lockLevel, kLockPickXpSource, 1.0f);
            // Must come before Use, since opening may start the trap.
            if (trap && picker)
                trap->TryDisarm(picker);
        }
        Use(picker);
        return;
    }
    Message(picker, Key("LockPickFailed"), 2, true);
    PlaySound(kLockedSound, kSoundRange, 0.0f);
    if (trap && Roll(g_gameData ? g_gameData->LockPickFailTrapChance : 0.0f))
        trap->GoOff(picker);
}

// The trigger's name works as the key, compared without regard to case. A chest without a required
// key ignores triggers.
void Chest::OnTrigger(Entity* activator, const std::string& triggerName)
{
    if (requiresKey.empty() || CompareNoCase(requiresKey, triggerName) != 0)
        return;
    if (usableObject)
        Use(activator);
    else if (canAttack && !broken)
    {
        // Damage equal to all the health left brings it to the breaking point, and OnAttackedBy
        // then does the breaking.
        TakeDamage(health, activator, 0, 0, 0, 0, 0, 0, false, true);
        OnAttackedBy(activator);
    }
}

// Each hit makes noise, even one that breaks nothing. Breaking needs a chest with a maximum health
// above 0, no health left and no earlier break, so the contents spill once.
void Chest::OnAttackedBy(Entity* attacker)
{
    if (damageNoiseRange > 0.0f && g_game)
        g_game->MakeNoise(this, attacker, damageNoiseRange);
    if (maxHealth <= 0 || health > 0 || broken)
        return;
    if (trap)
        trap->OnOpeningStarted(0.0f, attacker);
    // Broken before the contents: a broken chest's items may break with it.
    broken = true;
    Open(attacker);
    // Set again after Open, which may have returned early and left a restricted chest closed. A
    // broken chest must end up open and passable either way.
    closed = false;
    solid = false;
    if (!PlayAnimation("break", kBreakPriority, kLoopHold, true))
        ScheduleFadeIfSet();
    if (!displayName.empty() && g_game && !(g_gameData && g_gameData->SendOnlyChatMessages))
    {
        std::string text;
        MakeTextKey(text, "NamedChestDestroyed", "%s", displayName.c_str());
        g_game->SendMsg(4, text, false, 0, -1, -1);
    }
}

// An item that finds no place on the ground is deleted here, as nothing else would own it. The
// list is emptied afterwards so the chest keeps no pointers to items it gave up.
void Chest::SpillStoredItems()
{
    for (Item* item : storedItems)
        if (!ItemGround::DropItem(position, item, false, true, false, true))
            delete item;
    storedItems.clear();
}

// Makes the contents from the first source that applies, then marks the chest open, then hands out
// the rewards. The closed flag guards the whole of it, so contents and rewards come once.
void Chest::Open(Entity* opener)
{
    if (!closed)
        return;
    if (trap && triggerTrapWhenOpened)
        trap->OnOpeningStarted(0.0f, opener);
    auto* sentient = SentientCast<Sentient>(opener);
    auto stat = [sentient](int s) { return sentient ? sentient->GetStat(s) : 0; };
    itemsMade = 0;
    // Contents, by precedence.
    if (!storedItems.empty())
    {
        // Counted before the spill, which empties the list.
        itemsMade = int(storedItems.size());
        SpillStoredItems();
    }
    else if (leadsToSecretLevel)
    {
        // Stays null when the chest's cell is no valid level or the game has no secret level to
        // give. The chest then opens with nothing in it.
        Level* secret = g_world && position.cell >= 0 && position.cell < g_world->LevelCount() && g_game
                            ? g_game->NextSecretLevel()
                            : nullptr;
        if (secret && g_world)
        {
            g_game->CreateLinkedGates(GateType::Secret, g_world->GetRandomPositionInLevel(secret->index), position);
            // The secret level is one monster level above the chest's surroundings: a standing
            // level of 7 stores 8.
            secret->StoreMonsterLevel(GetStandingMonsterLevel() + 1);
            PlaySound(kSecretFoundSound, kSoundRange, 0.0f);
        }
    }
    else if (IsRestricted())
    {
        if (!Roll(GetItemChance()))
            return; // stays closed and may be tried again
        const int n = g_chestContentHooks.spawnCount
                          ? g_chestContentHooks.spawnCount(minItems, maxItems, stat(CharacterStat::ItemsChance))
                          : minItems;
        // The first restriction set in the array decides the kind, so with several set the lower
        // index wins.
        int kind = 0;
        while (kind < kRestrictionCount && !restrictions[kind])
            ++kind;
        // A gold-only chest passes on the money bonus, other kinds the magic chance, each as the
        // chest's own value plus the opener's stat.
        const int value = kind == GoldOnly ? extraMoney + stat(CharacterStat::ExtraMoney)
                                           : increasedMagicChance + stat(CharacterStat::MagicChance);
        for (int i = 0; i < n; ++i)
            if (g_chestContentHooks.makeRestricted && g_chestContentHooks.makeRestricted(*this, opener, kind, value))
                ++itemsMade;
    }
    else if (g_chestContentHooks.fill)
        itemsMade = g_chestContentHooks.fill(*this, opener, broken ? chestItemBreakChance : 0.0f);
    closed = false;
    solid = false;
    if (g_game)
        g_game->OnChestOpened(opener, this);
    if (notifyGameWhenOpened && g_chestContentHooks.opened)
        g_chestContentHooks.opened(*this, opener);
    if (sentient)
    {
        const int playerLevel = sentient->GetStat(CharacterStat::Level);
        int moved = 0;
        // LoseReputation takes a positive amount, so the change is negated going in and the result
        // negated coming out. That leaves moved with the sign of the change.
        if (reputationChange > 0)
            moved = sentient->GainReputation(reputationChange, playerLevel);
        else if (reputationChange < 0)
            moved = -sentient->LoseReputation(-reputationChange, playerLevel);
        // The sign is written into the number itself: "+12" for a gain, "-5" for a loss.
        if (moved != 0 && g_game)
            if (auto* player = PlayerCast<Player>(sentient))
                g_game->SendToPlayer(player, FormatString("dmg %d %+d$$rp$$", sentient->entityId, moved));
        Entity::Use(opener);
    }
    if (xpReward >= 1 && opener)
    {
        // xpReward is in hundredths: 150 with a multiplier of 1 passes 1.5 to AddXp. The check on
        // equal keeps the division away from zero.
        const float equal = g_gameData ? g_gameData->GetLevelDifferenceMult(level, level, true) : 1.0f;
        if (equal > 0.0f)
            opener->AddXp(level, kChestXpSource, float(xpReward) / (equal * 100.0f));
    }
    if (legendReward != 0.0f && g_game && Game::IsPlayerControlled(opener))
        g_game->legendPoints += legendReward;
    if (avatarEvilSpawnChance > 0.0f && g_game)
        g_game->SpawnAvatar(position, false, avatarEvilSpawnChance, avatarEvilName, "");
    if (monsterSpawnChance > 0.0f && Roll(monsterSpawnChance) && g_chestContentHooks.spawnMonster)
    {
        Entity* monster = g_chestContentHooks.spawnMonster(PickSpawnArchetype(), position, GetStandingMonsterLevel());
        auto* living = SentientCast<Sentient>(monster);
        if (living && g_game && !(g_gameData && g_gameData->SendOnlyChatMessages))
        {
            std::string text;
            MakeTextKey(text, "ChestSpawnedMonster", "%s",
                        g_game->GetSentientDisplayName(living, true, false, false).c_str());
            Message(opener, text, 4, false);
        }
    }
    // The message follows only when the quest really started, as told by the hook's result.
    if (questSpawnChance > 0.0f && Roll(questSpawnChance) && g_chestContentHooks.startQuest)
        if (g_chestContentHooks.startQuest(PickQuestSpawn(), opener))
            Message(opener, Key("ChestSpawnedQuest"), 4, true);
    // The text that promises an item is swapped for the other one when no item was made.
    if (!openText.empty())
        Message(opener, openText == kAnomalyTextItem && itemsMade == 0 ? kAnomalyTextNothing : openText, 2, true);
}
