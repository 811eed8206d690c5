// Undead and zombie transformations: a dead character may rise as a ghost, a death knight, a lich
// or a demon, an infected one turns into a zombie, and a strong blow of a raiser converts its victim.
// Each form but the last is a new monster of the spawn system standing where the character fell.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// UndeadRarityFor starts from this value and adds one per enhancement until it reaches the maximum
// below.
constexpr int kUndeadBaseRarity = 5;
constexpr int kUndeadMaxRarity = 15;
constexpr float kTurnEffectSeconds = 5.0f;
constexpr int kUndeadChanceModifier = 6;     // the world modifiers of the undead chances
constexpr int kUprisingChanceModifier = 40;  // ZombieInfectionUprisingChance
constexpr float kConvertShare = 0.33f;       // a blow of a third and health below a third, in floats
constexpr int kAnnouncementType = 4;
constexpr float kTurnSoundRange = 100.0f;

// The four undead forms a character may rise as.
struct UndeadForm
{
    // The two tuning values are pointers to members, so the tables stay compile-time constants
    // while TryTurnInto reads the numbers from the live game data at each roll.
    float GameData::*chance;
    float GameData::*unhappinessMult;
    const char* classPart; // none: any class
    const char* maleArchetype;
    const char* femaleArchetype;
    const char* effectModel;
    const char* announcement;
};

constexpr UndeadForm kGhost{&GameData::NpcGhostChance,
                            &GameData::NpcGhostUnhappinessMult,
                            nullptr,
                            "ArchetypeGhostMaleNpc",
                            "ArchetypeGhostFemaleNpc",
                            "Models/Effects/turnedToGhost.mdl",
                            "NpcGhost"};
constexpr UndeadForm kDeathKnight{&GameData::NpcDeathKnightChance,
                                  &GameData::NpcDeathKnightUnhappinessMult,
                                  "warrior",
                                  "ArchetypeDeathKnightMaleNpc",
                                  "ArchetypeDeathKnightFemaleNpc",
                                  "Models/Effects/turnedToDeathKnight.mdl",
                                  "NpcDeathKnight"};
constexpr UndeadForm kLich{&GameData::NpcLichChance,
                           &GameData::NpcLichUnhappinessMult,
                           "conjurer",
                           "ArchetypeLichMaleNpc",
                           "ArchetypeLichFemaleNpc",
                           "Models/Effects/turnedToLich.mdl",
                           "NpcLich"};
constexpr UndeadForm kDemon{&GameData::NpcDemonChance,
                            &GameData::NpcDemonUnhappinessMult,
                            "conjurer",
                            "ArchetypeDemonMaleNpc",
                            "ArchetypeDemonFemaleNpc",
                            "Models/Effects/turnedToDemon.mdl",
                            "NpcDemon"};

// Shifts an angle by whole turns into -180 to 180: 540 becomes 180 and -190 becomes 170. Both ends
// are kept as they are. Each pass removes one turn, so the angle must be finite.
float Normalized(float degrees)
{
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

bool SendsOnlyChat()
{
    return g_gameData && g_gameData->SendOnlyChatMessages;
}

// The player that owns the covenant, when there is one.
Player* OwnerOf(const Covenant* covenant)
{
    return covenant ? PlayerCast<Player>(covenant->GetLeader()) : nullptr;
}

void QueueForPlayer(Player* player, const std::string& line)
{
    // A missing host, player or client drops the line silently, which lets callers pass the result
    // of OwnerOf without testing it.
    if (ServerClient* client = g_serverHost && player ? g_serverHost->FindClient(player) : nullptr)
        client->QueueCommand(line);
}
} // namespace

int Actor::UndeadRarityFor(int enhancements)
{
    // Three enhancements give 8 and twelve give 15 instead of 17. A negative count is taken as 0,
    // so the result stays within 5 to 15.
    return std::min(kUndeadBaseRarity + std::max(enhancements, 0), kUndeadMaxRarity);
}

int Actor::GetUndeadRarity() const
{
    int enhancements = 0;
    // Effects marked as removed can still be in the list, so they are skipped here rather than
    // raising the rarity.
    for (const StatusEffect* effect : GetStatusEffects())
        enhancements += effect && !effect->Removed && effect->EnhancementType != 0 ? 1 : 0;
    return UndeadRarityFor(enhancements);
}

// Unhappiness raises the chance and good spirits leave it alone. With a chance of 0.1, a
// multiplier of 2 and a happiness of -50 the result is 0.1 * (1 + 0.5 * 2) = 0.2, before the world
// modifiers scale the product.
float Actor::GetUndeadChance(float chance, float unhappinessMult) const
{
    if (archetype && archetype->NpcRenegade && g_gameData)
        chance *= g_gameData->RenegadeBadDeathMult;
    const int happiness = GetStat(CharacterStat::Happiness);
    if (happiness < 0)
        chance *= 1.0f + (float(-happiness) / 100.0f) * unhappinessMult;
    return g_game ? g_game->ApplyWorldModifiers(position.cell, chance, kUndeadChanceModifier) : chance;
}

// Shared by the four undead forms and the zombie. It changes the new monster and leaves the fallen
// character untouched; risen must not be null.
void Actor::SetUpRisen(Actor* risen, const std::string& effectModel) const
{
    // Set before the effect is spawned, because the effect is placed at the monster's position and
    // not at the character's.
    risen->SetPosition(position);
    risen->facing = Normalized(facing);
    risen->RemoveGargoyleForms();
    risen->flags &= ~kFlagHidden;
    risen->raisedBody = true;
    if (g_game)
        g_game->SpawnEffect(effectModel, risen->position, kTurnEffectSeconds, nullptr);
}

namespace
{
// Runs the cheap tests first, then the roll, then the spawn, and returns true only when a monster
// really stands there. On false nothing has been set up or announced, so the caller can go on to
// the next form. The character's own body is not removed here.
bool TryTurnInto(Actor& actor, const UndeadForm& form)
{
    if (!actor.IsNpc() || !g_gameData || !g_spawnSystem)
        return false;
    // The class entry's name has to contain this part, in any letter case. A character without a
    // class or a class entry fails a form that asks for one.
    if (form.classPart)
    {
        const CharacterClass* characterClass = actor.GetCharacterClass();
        const DatabaseEntry* entry = characterClass ? characterClass->GetEntry() : nullptr;
        if (!entry || !ContainsNoCase(entry->Name(), form.classPart))
            return false;
    }
    const float chance = actor.GetUndeadChance(g_gameData->*form.chance, g_gameData->*form.unhappinessMult);
    // A chance of zero or less returns before the draw, so a form switched off by tuning uses up
    // no random number.
    if (chance <= 0.0f || !g_random || g_random->Float(0) >= chance)
        return false;
    const int rarity = actor.GetUndeadRarity();
    // The character's gender selects the archetype, and the computed rarity is passed for both
    // rarity arguments.
    Actor* risen = g_spawnSystem->SpawnMonsterByName(actor.position,
                                                     actor.IsMale() ? form.maleArchetype : form.femaleArchetype,
                                                     actor.GetEffectiveLevel(), rarity, rarity, &actor);
    if (!risen)
        return false;
    actor.SetUpRisen(risen, form.effectModel);
    actor.AnnounceToOwner(form.announcement);
    return true;
}
} // namespace

bool Actor::TryTurnIntoGhost()
{
    return TryTurnInto(*this, kGhost);
}

bool Actor::TryTurnIntoDeathKnight()
{
    return TryTurnInto(*this, kDeathKnight);
}

bool Actor::TryTurnIntoLich()
{
    return TryTurnInto(*this, kLich);
}

bool Actor::TryTurnIntoDemon()
{
    return TryTurnInto(*this, kDemon);
}

// The first success stops the chain, so at most one form rises. Later forms get what the earlier
// ones leave: with chances of 0.1 for the ghost and 0.2 for the lich, a conjurer becomes a lich in
// 0.9 * 0.2 = 18% of cases. The order therefore affects the real odds.
bool Actor::TryRiseAsUndead()
{
    return TryTurnIntoGhost() || TryTurnIntoDeathKnight() || TryTurnIntoLich() || TryTurnIntoDemon();
}

// The body goes and the threat rises even if no zombie can be spawned; the effect, the quest, the
// news and the mood changes depend on the zombie.
void Actor::TurnIntoZombie()
{
    // Once: a second turn of the same body would delete it and raise the threat again.
    if (turnedToZombie)
        return;
    turnedToZombie = true;
    opacity = 0.0f;
    // The deletion is only scheduled: the code below still reads this actor's position, archetype,
    // covenant and name, so it must not be replaced by an immediate delete.
    ScheduleDelete(0.0f);
    // Characters that are not NPCs pass a rarity of 0 and skip the count of enhancements.
    const int rarity = IsNpc() ? GetUndeadRarity() : 0;
    Actor* zombie = g_spawnSystem && archetype && !archetype->ZombieVersion.empty()
                        ? g_spawnSystem->SpawnMonsterByName(position, archetype->ZombieVersion, GetEffectiveLevel(),
                                                            rarity, rarity, this)
                        : nullptr;
    if (zombie)
    {
        SetUpRisen(zombie, "Models/Effects/turnedToZombie.mdl");
        // Without a game or game data this stays 0 and fails the test below, so g_game is set
        // wherever the quest is created.
        const float uprising =
            g_game && g_gameData ? g_game->ApplyWorldModifiers(zombie->position.cell, g_gameData->UndeadSpreadUprisingChance,
                                                               kUprisingChanceModifier)
                                 : 0.0f;
        if (uprising > 0.0f && g_random && g_random->Float(0) < uprising && g_database)
            if (const DatabaseEntry* quest = g_database->FindEntry("QuestUprisingZombie"))
                g_game->TryCreateQuest(quest, nullptr);
        // Family, friends and onlookers react to the loss of an NPC only. The spreads run without
        // a covenant too, while the covenant message needs one.
        if (IsNpc() && g_game && g_gameData)
        {
            const GameData& d = *g_gameData;
            Covenant* covenant = GetCovenant();
            const std::string name = g_game->GetSentientTextName(this, true, false, true);
            if (covenant)
            {
                std::string parameters;
                MakeTextParams(parameters, "%s", name.c_str());
                g_game->SendNpcMessage(false, "NpcTurnedZombie", parameters, 0, nullptr, covenant, nullptr, nullptr);
            }
            g_game->SpreadHappinessChange(this, d.NpcTurnedZombieHappinessChangeFamily,
                                          d.NpcTurnedZombieHappinessChangeFriendsMult,
                                          d.NpcTurnedZombieHappinessChangeInView);
            g_game->SpreadMoraleChange(this, d.NpcTurnedZombieMoraleChangeFamily, d.NpcTurnedZombieMoraleChangeFriendsMult,
                                       d.NpcTurnedZombieMoraleChangeInView);
            g_game->SpreadInsanityChange(this, d.InsanityChangeNpcTurnedZombieFamily,
                                         d.InsanityChangeNpcTurnedZombieFriendsMult,
                                         d.InsanityChangeNpcTurnedZombieInView);
            // This line goes to the covenant's player alone. Unlike AnnounceToOwner it has no
            // fallback to the other players, so without an owner nobody gets it.
            if (!SendsOnlyChat())
            {
                std::string text;
                MakeTextKey(text, "RecruitTurned", "%s", name.c_str());
                QueueForPlayer(OwnerOf(covenant), Game::FormatMsgLine(kAnnouncementType, text, true, 0, -1, -1));
            }
            if (covenant && g_game->IsPlayerCovenant(covenant))
                g_game->PlaySoundForAllPlayers("Sounds/NPC/NPC_turns.ogg", kTurnSoundRange, 0.0f);
        }
    }
    // Stands outside the zombie branch on purpose of the count: every first turn adds to the
    // threat, capped at the maximum. With a maximum of 100, a threat of 95 plus 10 ends at 100.
    if (g_game && g_gameData)
        g_game->zombieThreat =
            std::min(g_game->zombieThreat + g_gameData->ZombieThreatZombieTurn, g_gameData->ZombieThreatMax);
}

// Checks the blow, the remaining health and the attacker before it rolls; once the roll succeeds,
// every following step is carried out without a further test.
void Actor::TryConvertToFollower(Entity* attacker, int damage)
{
    const int maximum = GetMaxHealth();
    // A victim below 1 health is not converted, and a maximum below 1 is turned away before it is
    // used as a divisor.
    if (!attacker || maximum < 1 || GetHealth() < 1)
        return;
    // With a maximum health of 100, a blow of 40 that leaves 30 qualifies; one that leaves 35 does
    // not, nor does a blow of 20 at any health.
    if (float(damage) / float(maximum) < kConvertShare || float(GetHealth()) / float(maximum) >= kConvertShare)
        return;
    auto* raiser = SentientCast<Sentient>(attacker);
    if (!raiser)
        return;
    // The chances of the raiser's active effects are added up for a single roll, so effects of 5
    // and 10 give one roll at 15.
    float chance = 0.0f;
    for (const StatusEffect* effect : raiser->GetStatusEffects())
        if (effect && !effect->Removed)
            chance += effect->ConvertVictimsToFollowersChance;
    if (!g_random || !g_random->Chance(chance, 0))
        return;
    AddStatusEffectByName("StatusEffectPlayerRaised", raiser, 1, 0);
    dontSave = true;
    Sentient::AttachFollower(this, raiser, -1, false);
    pet = true;
    RemoveGargoyleForms();
    // Counted as summoned from now on: it never comes back as a respawn.
    respawns = false;
    LeaveAllHateLists();
    ClearHateList();
}

// The covenant's player is told privately. Without such a player the line goes to all players,
// provided at least one is near the spot; otherwise it is dropped.
void Actor::AnnounceToOwner(const std::string& key)
{
    if (key.empty() || SendsOnlyChat() || !g_game)
        return;
    std::string text;
    MakeTextKey(text, key, "%s",
                g_game->GetSentientTextName(this, true, false, true).c_str());
    const std::string line = Game::FormatMsgLine(kAnnouncementType, text, true, 0, -1, -1);
    if (Player* owner = OwnerOf(GetCovenant()))
        QueueForPlayer(owner, line);
    else if (g_game->IsNearAnyPlayer(position))
        g_game->SendToAllPlayers(line);
}

// An archetype with both flags receives both sets of mutations, the general ones first.
void Actor::ApplyZombieMutations()
{
    if (!archetype || !g_game || !g_database)
        return;
    const int effectType = g_database->TypeIndex("StatusEffect");
    // Names without an entry, and entries of another type than StatusEffect, are skipped. The rest
    // are applied at this actor's own level.
    auto apply = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names)
        {
            DatabaseEntry* entry = g_database->FindEntry(name);
            if (entry && DatabaseEntry::GetTypeId(entry) == effectType)
                AddStatusEffect(entry, this, GetStat(CharacterStat::Level), 0);
        }
    };
    std::vector<std::string> names;
    if (archetype->Zombie)
    {
        g_game->CollectZombieMutationEnhancements(names);
        apply(names);
    }
    if (archetype->ZombieParasite)
    {
        // Emptied before the second collection so that names from the first set cannot be applied
        // twice.
        names.clear();
        g_game->CollectZombieParasiteMutationEnhancements(names);
        apply(names);
    }
}

// An actor without an archetype cannot be infected; the pointer is tested before its flag is read.
bool Actor::CanBeInfected() const
{
    return CanBeRaised(true) && !IsHidden() && archetype && archetype->CanBeTurnedToZombie;
}

float Actor::GetZombieInfectionChance() const
{
    return archetype ? archetype->ZombieInfectionChance : 0.0f;
}
