// Character intake: the character block of a client's connect message becomes the player, either a
// character carried over from earlier play or a new one from the creation screen (then equipped from
// its class), and the re-entry of a character into a new world.
//
// The block comes from the client: it is read bounded. Counts are limited by the bits left and by
// their own maxima, a read past the end fails the whole connect, positions must lie in the world and
// the name follows the players' text rule.
#include "server/player/Player.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "net/GameProtocol.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/SkillList.h"
#include "server/player/PlayerQuestBlock.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The skill stats a new character's bonus pairs may name (Skill1 to Skill80), and the most points one
// pair may give: a skill's whole range, so a creation screen cannot hand out more than a skill holds.
constexpr int kFirstSkillStat = 12;
constexpr int kLastSkillStat = 91;
constexpr int kMaxSkillBonusPoints = 100;
// A pair is two 32-bit ints: at least two flagged 16-bit values in bit mode.
constexpr int kMinSkillBonusPairBits = 34;
// A party larger than this is no party any game allows.
constexpr int kMaxSavedPartyMembers = 64;
constexpr const char* kCursedModifier = "ModifierIntelligenceCursed1";
constexpr const char* kEscapePodModel = "Models/escapePod.mdl";
constexpr int kEscapePodTimer = 10;
// The starting items a BareBones character keeps: these entries and what derives from them.
constexpr const char* kBareBonesItems[] = {"BaseBag", "BaseWeaponBeam", "BaseConsumableHealthBoost"};

WorldPos2 ReadPosition(NetReader& reader)
{
    WorldPos2 p;
    p.cell = reader.Int();
    p.x = reader.Float();
    p.y = reader.Float();
    return p;
}

// A position read from the block that is not in this world is refused (logged) and not used.
bool Usable(const WorldPos2& p, const char* what)
{
    if (p.cell == -1 || Player::IsWorldPosition(p))
        return true;
    PrintWarning(FormatString("Refused the character's %s: level %d at (%g, %g) is not in this world\n", what,
                              p.cell, double(p.x), double(p.y)));
    return false;
}

// The counted lists of the block go element by element through the reader: a list cut short fails
// the connect instead of taking what is left (the padding of the last byte among it) as its elements.
int ReadListCount(NetReader& reader, int minElementBits)
{
    MessageBuffer& buffer = reader.Buffer();
    const int64_t before = buffer.RemainingBits();
    const int count = reader.ok() ? buffer.ReadCount() : 0;
    const int64_t countBits = buffer.bitPacked ? 9 : 32;
    if (before - buffer.RemainingBits() < countBits || count < 0 ||
        int64_t(count) * minElementBits > buffer.RemainingBits())
    {
        reader.Fail();
        return 0;
    }
    return count;
}

// Elements past the vector's size are read and dropped; the vector keeps its size.
void ReadBools(NetReader& reader, std::vector<bool>& into)
{
    const int count = ReadListCount(reader, reader.Buffer().bitPacked ? 1 : 32);
    for (int i = 0; i < count && reader.ok(); ++i)
    {
        const bool value = reader.Bool();
        if (std::size_t(i) < into.size())
            into[std::size_t(i)] = value;
    }
}

// At most cap elements are kept.
void ReadInts(NetReader& reader, std::vector<int>& into, int cap)
{
    into.clear();
    const int count = ReadListCount(reader, reader.Buffer().bitPacked ? 17 : 32);
    for (int i = 0; i < count && reader.ok(); ++i)
    {
        const int value = reader.Int();
        if (i < cap)
            into.push_back(value);
    }
}

// The character-file form of the known gates: the count, then level, difficulty and flag per record.
void ReadKnownGates(NetReader& reader, KnownGateList& gates)
{
    MessageBuffer& buffer = reader.Buffer();
    const int count = reader.Int();
    const int64_t recordBits = buffer.bitPacked ? 35 : 96;
    if (!reader.ok() || count < 0 || int64_t(count) * recordBits > buffer.RemainingBits())
    {
        reader.Fail();
        return;
    }
    for (int i = 0; i < count && reader.ok(); ++i)
    {
        const int level = reader.Int();
        const int difficulty = reader.Int();
        const bool known = reader.Bool();
        if (reader.ok())
            gates.Set(level, difficulty, known);
    }
}

std::string ReadName(NetReader& reader)
{
    return Game::SanitizePlayerName(reader.String());
}

void ReadQuestBlocks(NetReader& reader, Player& player)
{
    // Each block goes into its slot's own copy; a new world clears them again afterwards.
    for (int slot = 0; slot < Player::kQuestSlots && reader.ok(); ++slot)
    {
        Quest* quest = player.GetQuestSlot(slot);
        if (!quest)
        {
            PlayerQuestBlock skipped;
            skipped.Read(reader.Buffer(), false, false, kSavedFileVersion);
            if (skipped.readFailed)
                reader.Fail();
            continue;
        }
        quest->Read(reader.Buffer(), false, false, kSavedFileVersion);
        if (quest->readFailed)
        {
            quest->Init();
            reader.Fail();
        }
    }
}

bool AllowedInBareBones(DatabaseEntry* entry)
{
    for (const char* name : kBareBonesItems)
    {
        DatabaseEntry* base = g_database ? g_database->FindEntry(name) : nullptr;
        if (base && (entry == base || DatabaseEntry::DerivesFrom(entry, base)))
            return true;
    }
    return false;
}

// The part of a new world's preparation that intake needs: a clean slate of effects, idle, and the
// basic regeneration every player carries.
} // namespace

bool Player::IsWorldPosition(const WorldPos2& p)
{
    return g_world && p.cell >= 0 && p.cell < g_world->LevelCount() && !g_world->IsFakeLevel(p.cell) &&
           std::isfinite(p.x) && std::isfinite(p.y);
}

void Player::SetCovenant(Covenant* covenant)
{
    if (!covenant)
        return;
    Covenant* own = GetCovenant();
    if (own == covenant && covenantIndex == covenant->index)
        return;
    if (own && own->leader.Get() == this)
        own->leader = nullptr;
    covenantIndex = covenant->index;
    // A clan that players share keeps the leader it has: a player who joins it is a member, and its
    // leader alone orders war, raids and removals. A clan of its own, the player leads.
    if (!covenant->GetLeader())
        covenant->leader = this;
}

bool Player::ReadCharacter(NetReader& reader)
{
    MessageBuffer& buffer = reader.Buffer();
    const bool existing = reader.Bool();
    knownGates.Clear();
    knownGates.InitFromWorld();
    exploredLevels.assign(std::size_t(g_world ? g_world->LevelCount() : 0), false);
    name = ReadName(reader);
    label = name;

    if (existing)
    {
        const int storedMaxHealth = reader.Int();
        const int storedHealth = reader.Int();
        const int tree1 = reader.Int();
        const int tree2 = reader.Int();
        const int classIndex = reader.Int();
        reader.Int(); // the subclass: none of the classes here has one
        characterId = reader.UInt();
        if (!reader.ok())
            return false;
        SetCharacterClass(classIndex, true);
        maxHealth = storedMaxHealth;
        SetHealth(std::min(storedHealth, maxHealth));
        SetStat(CharacterStat::SkillTree1, tree1);
        SetStat(CharacterStat::SkillTree2, tree2);
        StatArray stored(kFunStatCount);
        if (!stats.ReadWithCount(buffer) || !stored.ReadWithCount(buffer))
            return false;
        for (int i = 0; i < kFunStatCount; ++i)
            funStats[std::size_t(i)] = stored.Get(i);
        if (!inventory || !inventory->Read(buffer, false, true, kSavedFileVersion))
            return false;
        SetInventoryGroupSizes();
        ReadQuestBlocks(reader, *this);
        if (!reader.ok())
            return false;
        ReadBools(reader, playerFlags);
        for (uint32_t bit : {kFlagInfected, kFlagCarrier, kFlagSecondStage, kFlagTurned})
            flags = reader.Bool() ? flags | bit : flags & ~bit;
        if (reader.Bool())
        {
            const WorldPos2 ownGate = ReadPosition(reader);
            const WorldPos2 raidGate = ReadPosition(reader);
            ReadBools(reader, exploredLevels);
            if (!reader.ok())
                return false;
            if (ownGate.cell != -1 && Usable(ownGate, "gate"))
                OpenGatePair(ownGate, false, true);
            if (raidGate.cell != -1 && Usable(raidGate, "raid gate"))
                OpenGatePair(raidGate, true, true);
        }
        const int worldSizeEntryId = reader.Int();
        const uint32_t seed1 = reader.UInt();
        const uint32_t seed2 = reader.UInt();
        if (reader.Bool())
        {
            ReadKnownGates(reader, knownGates);
            std::vector<int> party;
            ReadInts(reader, party, kMaxSavedPartyMembers);
            if (reader.ok() && GetCovenant() && g_game)
                for (int member : party)
                    Invite(member, g_game->MaxAdventureGroupSize);
        }
        if (reader.Bool())
        {
            const WorldPos2 at = ReadPosition(reader);
            if (reader.ok() && at.cell != -1 && Usable(at, "position"))
                Warp(at, true);
        }
        if (!reader.ok())
            return false;
        Update(0.0f);
        RecalculateStats(false);
        const bool sameWorld = g_world && worldSizeEntryId == g_world->GetWorldSizeEntryId() &&
                               seed1 == uint32_t(g_world->worldSeed) && seed2 == uint32_t(g_world->secondSeed);
        // Back in the world it left, the character keeps its quests; anywhere else it starts afresh.
        if (sameWorld)
            ApplyWorldStartState();
        else
            PrepareForNewWorld(false);
        // A character saved in flight comes back in its pod, which lands after the usual time.
        if (HasPlayerFlag(kFlagInEscapePod) && g_gameData && g_gameData->UseEscapePods)
            StartTimedEvent("EscapePodRescue", kEscapePodTimer, g_gameData->EscapePodRescueTime);
    }
    else
    {
        const int tree1 = reader.Int();
        const int tree2 = reader.Int();
        const int classIndex = reader.Int();
        characterId = reader.UInt();
        if (!reader.ok())
            return false;
        SetStat(CharacterStat::SkillTree1, tree1);
        SetStat(CharacterStat::SkillTree2, tree2);
        SetCharacterClass(classIndex, false);
        CopyClassBaseStats();
        if (!inventory || !inventory->Read(buffer, false, true, kSavedFileVersion))
            return false;
        SetInventoryGroupSizes();
        if (g_gameData && g_gameData->UseNewCharSkillBonuses)
        {
            const int stored = reader.Int();
            const int64_t fit = buffer.RemainingBits() / (buffer.bitPacked ? kMinSkillBonusPairBits : 64);
            if (!reader.ok() || stored < 0 || stored > fit)
                return false;
            for (int i = 0; i < stored && reader.ok(); ++i)
            {
                const int stat = reader.Int();
                const int points = reader.Int();
                if (stat < kFirstSkillStat || stat > kLastSkillStat || points <= 0)
                {
                    PrintWarning(FormatString("Refused a new character's skill bonus of %d points for stat %d\n",
                                              points, stat));
                    continue;
                }
                const int added = std::min(points, kMaxSkillBonusPoints);
                stats.AddClamped(stat, added, kMaxSkillBonusPoints);
                // The skill of the first tree at that place hears of every level the bonus gave.
                if (skills && characterClass && !skills->FindSkillAt(0, stat - kFirstSkillStat))
                    skills->Rebuild(characterClass, this);
                if (SkillBase* skill = skills ? skills->FindSkillAt(0, stat - kFirstSkillStat) : nullptr)
                    for (int level = 2; level <= added + 1; ++level)
                        skill->OnIncreased(level);
            }
        }
        for (int flag : kCharacterModeFlags)
            SetPlayerFlag(flag, reader.Bool());
        if (!reader.ok())
            return false;
        if (g_gameData && g_gameData->LimitedLives)
        {
            const int difficulty = g_world ? std::clamp(g_world->difficulty, 0, GameData::kWorldLevels - 1) : 0;
            const int lives = g_gameData->DifficultyLivesChange[std::size_t(difficulty)] +
                              (g_world ? g_world->playerLives : 0);
            SetStat(CharacterStat::Lives, std::max(1, lives) - 1);
        }
        if (g_gameData)
            stats.Add(CharacterStat::SkillPointsLeft, g_gameData->StartingSkillPoints);
        RecalculateStats(false);
        GiveStartingItems();
        RecalculateStats(true);
        PrepareForNewWorld(true);
    }

    if (GetHealth() < 1 && maxHealth > 0)
        PlayAnimation("dead", kAnimationPriorityHighest, kLoopRepeat, true);
    if (HasPlayerFlag(kFlagInEscapePod))
        SetModel(kEscapePodModel);
    PublishStats();
    // No reset of the skills here: the content gives no skill a starting level, so a returning
    // character would lose every skill it raised (its first strike too) on each load.
    RefreshInfectionEffect();
    return true;
}

void Player::CopyClassBaseStats()
{
    if (const CharacterClass* c = characterClass)
        for (int i = 0; i < CharacterClass::kBaseAttributes; ++i)
            stats.Set(i, c->GetBaseAttribute(i));
}

void Player::GiveStartingItems()
{
    DatabaseEntry* entry = characterClass ? characterClass->GetEntry() : nullptr;
    if (!entry)
        return;
    stats.Add(CharacterStat::Money, DatabaseEntry::GetInt(entry, "StartingMoney"));
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "StartingItem", names);
    for (const std::string& item : names)
    {
        DatabaseEntry* itemEntry = g_database ? g_database->FindEntry(item) : nullptr;
        if (itemEntry && IsBareBonesMode() && !AllowedInBareBones(itemEntry))
            continue;
        GiveStartingItem(itemEntry, this, InventoryGroupIndex::Bag1);
    }
    if (DatabaseEntry::GetInt(entry, "StartingWeapon") != 0)
        GiveStartingWeapon();
    DatabaseEntry::GetStrings(entry, "AutoStartItem", names);
    for (const std::string& item : names)
        GiveStartingItem(g_database ? g_database->FindEntry(item) : nullptr, this, InventoryGroupIndex::Equipment);
}

void Player::GiveStartingWeapon()
{
    struct Starter
    {
        int requirement;
        const char* normal;
        const char* primaDonna;
    };
    static constexpr Starter kStarters[] = {
        {ItemRequirement::WeaponBow, "Bow1-Flimsy", "BowUniqueStarter"},
        {ItemRequirement::WeaponAxe, "Axe1-Flimsy", "AxeUniqueStarter"},
        {ItemRequirement::WeaponMace, "Mace1-Flimsy", "MaceUniqueStarter"},
        {ItemRequirement::WeaponSword, "Sword1-Flimsy", "SwordUniqueStarter"},
        {ItemRequirement::WeaponDagger, "Dagger1-Flimsy", "DaggerUniqueStarter"},
        {ItemRequirement::WeaponStaff, "Staff1-Flimsy", "StaffUniqueStarter"},
    };
    for (const Starter& starter : kStarters)
    {
        if (!AllowsItemRequirement(starter.requirement))
            continue;
        const char* name = IsPrimaDonnaMode() ? starter.primaDonna : starter.normal;
        GiveStartingItem(g_database ? g_database->FindEntry(name) : nullptr, this, InventoryGroupIndex::Bag1);
        return;
    }
}

int Player::GiveStartingItem(DatabaseEntry* entry, Player* player, int group)
{
    if (!entry || !player)
        return kGiveRefused;
    auto* item = new Item;
    item->SetEntry(entry);
    if (player->IsCursedMode())
        if (DatabaseEntry* cursed = g_database ? g_database->FindEntry(kCursedModifier) : nullptr)
            item->AddMagicModifier(cursed, -1.0f, true);
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    item->Identified = true;
    if (item->ItemType == ItemType::Bag)
        group = InventoryGroupIndex::Main;
    const int result = player->GiveItem(item, group, true);
    if (result == kGiveRefused || result < 0)
        delete item;
    return result;
}

void Player::ResetForNewWorld()
{
    Reset();
    exploredLevels.assign(std::size_t(g_world ? g_world->LevelCount() : 0), false);
    PrepareForNewWorld(false);
    SetPlayerFlag(kFlagTeleportStoneReady, true);
    knownGates.InitFromWorld();
    if (g_game)
        Warp(g_game->GetCovenantHomePosition(GetCovenant()), true);
    RefreshInfectionEffect();
    deathAnimationState = kDeathAnimationNone;
}
