// Zombie infection: the stages a sentient goes through, the cures by damage and by healing, and the
// parasites an infected being spawns. Each stage shows as a status effect and as bits of the flags.
#include "server/entities/Sentient.h"

#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

#include <algorithm>
#include <vector>

namespace
{
// Each of the four stage effects matches a combination of flag bits. The code that sets the bits
// also adds the effect, CureInfection removes all four, and RefreshInfectionEffect picks the right
// one from the bits alone.
const char* const kInfectionStage1 = "StatusEffectZombieInfectionStage1";
const char* const kCarrierStage1 = "StatusEffectZombieCarrierStage1";
const char* const kInfectionStage2 = "StatusEffectZombieInfectionStage2";
const char* const kCarrierStage2 = "StatusEffectZombieCarrierStage2";
const char* const kCuredImmunity = "StatusEffectZombieInfectionCuredImmunity";
const char* const kInfectedSound = "Sounds/Player/zombieInfected.ogg";
constexpr float kInfectedSoundRange = 500.0f;
constexpr int kWorldNews = 4;
// Indices of the world modifiers.
constexpr int kCarrierChanceModifier = 36;
constexpr int kHealChanceModifier = 42; // the "msg" kind of these notices

// Hint flags for the players nearby.
constexpr int kHintAdvanced = 90;
constexpr int kHintInfected = 91;
constexpr int kHintInfectedStage2 = 92;
constexpr int kHintCarrier = 93;
constexpr int kHintCarrierStage2 = 94;
constexpr int kHintForcedTurn = 96;
constexpr int kHintTurned = 97;
constexpr int kHintCannotTurn = 98;
constexpr int kHintNpcTurned = 99;
constexpr int kHintCuredByFire = 106;
constexpr int kHintCuredByPoison = 107;

std::string DisplayName(const Sentient& s)
{
    if (const Player* player = PlayerCast<const Player>(&s))
        return player->name;
    return s.label;
}

bool Draw(float p)
{
    // Without a generator every draw fails: Infect then gives the ordinary infection, and damage
    // never cures.
    return g_random && g_random->Chance(p);
}
} // namespace

bool Sentient::HasStateFlag(int type) const
{
    // Type 1 stays true through the second stage, because that stage adds its bit and keeps the
    // infected or carrier bit.
    switch (type)
    {
    case 1:
        return (flags & (kFlagInfected | kFlagCarrier)) != 0;
    case 2:
        return (flags & kFlagSecondStage) != 0;
    case 3:
        return (flags & kFlagTurned) != 0;
    default:
        return false;
    }
}

void Sentient::SetPlayerFlagNear(int flag) const
{
    if (g_game)
        g_game->SetPlayerFlagNear(this, flag);
}

void Sentient::SendStageMessage(const char* key, const Player* to) const
{
    // This option silences the stage messages only; flags, effects and hints are set by the
    // callers regardless.
    if (!g_game || (g_gameData && g_gameData->SendOnlyChatMessages))
        return;
    std::string text;
    MakeTextKey(text, key, "%s", DisplayName(*this).c_str());
    if (to)
        g_game->SendMsgToPlayer(text, kWorldNews, to, true);
    else
        g_game->SendMsg(kWorldNews, text, true, 0, -1, -1);
}

void Sentient::Infect()
{
    // Someone already infected or carrying is left alone, so the two bits are never set together
    // here and a second infection does not restart the stages.
    if (HasStateFlag(1) || !CanBeInfected())
        return;
    float p = g_gameData ? g_gameData->ZombieInfectionCarrierChance : 0.0f;
    // World modifiers of the place the sentient stands in can shift the carrier chance before the
    // single draw that decides between the two forms.
    if (g_game)
        p = g_game->ApplyWorldModifiers(position.cell, p, kCarrierChanceModifier);
    const int level = GetEffectiveLevel();
    if (Draw(p))
    {
        flags |= kFlagCarrier;
        AddStatusEffectByName(kCarrierStage1, this, level, 0);
        SetPlayerFlagNear(kHintCarrier);
    }
    else
    {
        flags |= kFlagInfected;
        AddStatusEffectByName(kInfectionStage1, this, level, 0);
        SetPlayerFlagNear(kHintInfected);
    }
    if (g_gameData)
        SendCommandToClient(FormatString("shake %.1f %.1f", g_gameData->SpecialHitScreenShakeStrength,
                                         g_gameData->SpecialHitScreenShakeTime));
    if (PlayerCast<const Player>(this) && g_serverHost)
        g_serverHost->QueueSoundEvent(kInfectedSound, entityId, position, kInfectedSoundRange, 0.0f, false);
}

void Sentient::AdvanceInfection()
{
    if (!HasStateFlag(1) || !CanBeInfected())
        return;
    SetPlayerFlagNear(kHintAdvanced);
    // Hate is dropped before the branch, so it happens for carriers and for the ordinarily
    // infected alike.
    LeaveAllHateLists();
    ClearHateList();
    const int level = GetEffectiveLevel();
    if (flags & kFlagCarrier)
    {
        // The old stage effect goes before the new one comes, so that only one stage shows at a
        // time.
        RemoveStatusEffectsByName(kCarrierStage1);
        flags |= kFlagSecondStage;
        AddStatusEffectByName(kCarrierStage2, this, level, 0);
        SetPlayerFlagNear(kHintCarrierStage2);
        if (PlayerCast<const Player>(this))
            SendStageMessage("PlayerStage2Carrier", nullptr);
        return;
    }
    RemoveStatusEffectsByName(kInfectionStage1);
    flags |= kFlagSecondStage;
    AddStatusEffectByName(kInfectionStage2, this, level, 0);
    SetPlayerFlagNear(kHintInfectedStage2);
    // The owning player of the covenant: the players that belong to it.
    if (g_game && GetCovenantIndex() != -1 && g_game->IsPlayerCovenantIndex(GetCovenantIndex()))
    {
        std::vector<Player*> players;
        g_game->CollectPlayers(players);
        for (const Player* player : players)
            if (player != this && player->GetCovenantIndex() == GetCovenantIndex())
                SendStageMessage("RecruitStage2Infection", player);
    }
}

void Sentient::CheckZombieTurn(bool forced)
{
    // A forced turn skips this test and the stage test below, but it still has to pass
    // CanTurnIntoZombie.
    if (!forced && !HasStateFlag(1))
        return;
    if (!CanTurnIntoZombie())
    {
        if (!IsInanimate())
            SetPlayerFlagNear(kHintCannotTurn);
        return;
    }
    // Carriers never turn on their own.
    if (!forced && !((flags & kFlagInfected) && (flags & kFlagSecondStage)))
        return;
    // The bit is set before TurnIntoZombie runs, so whatever that call asks through
    // HasStateFlag(3) already sees a turned sentient.
    flags |= kFlagTurned;
    SetPlayerFlagNear(forced ? kHintForcedTurn : kHintTurned);
    if (IsNpc())
        SetPlayerFlagNear(kHintNpcTurned);
    TurnIntoZombie();
}

void Sentient::InfectionSpawnParasites()
{
    if (!g_gameData || !g_game || g_gameData->ZombieParasite.empty())
        return;
    MonsterType* type = g_gameData->PickMonsterTypeOfArchetype(g_gameData->ZombieParasite, GetEffectiveLevel());
    if (!type)
        return;
    ScratchVector<int> ids;
    g_game->CollectLevelEntityIds(position.cell, ids.Items());
    int count = 0;
    for (int id : ids)
        if (const Actor* actor = dynamic_cast<const Actor*>(g_game->GetEntity(id)))
            if (actor->monsterType == type && !actor->IsDeletePending() && actor->IsAlive())
                ++count;
    // With a limit of 5, a fifth parasite still appears when 4 are alive, and none when 5 are.
    if (count >= g_gameData->MaxZombieParasitesPerLevel)
        return;
    // A whole monster of its type, set up and placed as any other spawn.
    Actor* parasite = g_spawnSystem ? g_spawnSystem->SpawnMonster(type, position, GetEffectiveLevel(), 0, 0, nullptr)
                                    : nullptr;
    if (!parasite)
        return;
    parasite->RemoveGargoyleForms();
    parasite->flags &= ~EntityBase::kFlagHidden;
    parasite->spawnedByInfection = true;
}

void Sentient::OnDamaged(Entity* attacker, int amount, int kind)
{
    Entity::OnDamaged(attacker, amount, kind);
    InfectionOnDamage(kind, amount);
}

void Sentient::InfectionOnDamage(int damageType, int amount)
{
    // Damage can cure the first stage only. The range test also protects the table lookup below,
    // which uses the damage type as its index.
    if (!HasStateFlag(1) || HasStateFlag(2) || !g_gameData || damageType < 0 ||
        damageType >= kDamageTypeCount)
        return;
    float x = g_gameData->HealFirstStageZombieInfectionChanceDamage[std::size_t(damageType)];
    // The chance grows with the share of health the hit is worth: 40 damage out of 200 with a
    // table value of 0.5 gives 0.1. Without a maximum health the table value is used unscaled.
    if (maxHealth > 0)
        x = float(amount) / float(maxHealth) * x;
    if (!Draw(x))
        return;
    CureInfection(true);
    if (damageType == DamageType::Fire)
        SetPlayerFlagNear(kHintCuredByFire);
    else if (damageType == DamageType::Poison)
        SetPlayerFlagNear(kHintCuredByPoison);
}

float Sentient::GetInfectionHealFactor(int healerLevel) const
{
    const int e = GetEffectiveLevel();
    const int boost = g_gameData ? g_gameData->ZombieHealLevelBoost : 0;
    // The healer counts as the patient's level when the gap is within the boost. For healer level
    // 10 and a boost of 5, a patient of level 12 gives 12, one of level 20 gives 15 and one of
    // level 5 gives 10.
    const int d = std::min(std::max(healerLevel, e), healerLevel + boost);
    const float least = g_gameData ? g_gameData->MinZombieHealLevelMult : 0.0f;
    return std::max(LevelDifferenceFactor(d, e), least);
}

void Sentient::HealInfection(int healerLevel, float chance)
{
    // Unlike the cure by damage, healing has no test for the second stage, so it can cure that
    // stage too.
    if (!HasStateFlag(1))
        return;
    float p = GetInfectionHealFactor(healerLevel) * chance;
    if (g_game)
        p = g_game->ApplyWorldModifiers(position.cell, p, kHealChanceModifier);
    if (p > 0.0f && g_random && g_random->Float(0) < p)
        CureInfection(true);
}

void Sentient::CureInfection(bool announce)
{
    // All bits go at once, the turned one included, so afterwards HasStateFlag is false for types
    // 1 to 3.
    flags &= ~(kFlagInfected | kFlagCarrier | kFlagSecondStage | kFlagTurned);
    for (const char* name : {kInfectionStage1, kCarrierStage1, kInfectionStage2, kCarrierStage2})
        RemoveStatusEffectsByName(name);
    if (announce)
    {
        std::string text;
        MakeTextKey(text, "PersonXHasBeenCuredOfZombieInfection", "%s", DisplayName(*this).c_str());
        ShowMessage(text, kWorldNews);
    }
    // The immunity is given for a silent cure as well; announce decides only about the message.
    AddStatusEffectByName(kCuredImmunity, this, GetEffectiveLevel(), 0);
}

void Sentient::RefreshInfectionEffect()
{
    // A turned sentient gets no stage effect back even though its infection bits may still be set.
    if (!(flags & (kFlagInfected | kFlagCarrier)) || (flags & kFlagTurned))
        return;
    const bool carrier = (flags & kFlagCarrier) != 0;
    // The name is worked out from the bits alone: second stage plus carrier gives the second
    // carrier effect. The flags stay unchanged and no hint or message is sent.
    const char* name = (flags & kFlagSecondStage) ? (carrier ? kCarrierStage2 : kInfectionStage2)
                                                  : (carrier ? kCarrierStage1 : kInfectionStage1);
    AddStatusEffectByName(name, this, GetEffectiveLevel(), 0);
}
