/*
 * Runs a torch as a small state machine around one flag, lit, from which the entity's light
 * colour, falloff and offset are worked out. Update drives it: two timers decide when to vary the
 * light and when to test the weather, and either test may put the torch out. Use, damage and those
 * tests change the flag through SetLit, which refreshes the light and clears the player's mark,
 * while Load sets the flag itself and then does the same two steps. Damage to a breakable torch
 * can also end it, with a chest put in its place.
 */
#include "server/entities/Torch.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/entities/Chest.h"
#include "server/game/CheckedReader.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"

#include <cmath>

namespace
{
constexpr int kFireDamage = 1;
constexpr int kColdDamage = 2;

// Torches burn steadily for every client of a network game: one shared light, no per-host flicker.
bool InNetworkGame()
{
    return g_serverHost && g_serverHost->IsNetworked();
}

float Draw()
{
    // Without a random generator the draw is 0, so every chance above 0 comes true.
    return g_random ? g_random->Float(0) : 0.0f;
}

void Rearm(RandomTimer& timer, float seconds)
{
    timer.armed = true;
    timer.duration = timer.remaining = seconds;
}

bool Due(const RandomTimer& timer)
{
    // A timer that was never armed counts as due, so the first Update after creation flickers and
    // tests the weather at once.
    return !timer.armed || timer.remaining <= 0.0f;
}
} // namespace

Torch::Torch()
{
    maxHealth = health = 1;
    // The torch itself only arms and reads its timers and never lowers the remaining time; the
    // entity's list holds their addresses.
    timers.push_back(&flickerTimer);
    timers.push_back(&weatherTimer);
}

ClassInfo* Torch::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void Torch::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    if (!entry)
        return;
    // The entity reading turned "LightColor" into the light colour; the torch keeps it for when it burns.
    for (int i = 0; i < 3; ++i)
        litColor[i] = lightColor[i];
    baseIntensity = DatabaseEntry::GetFloat(entry, "LightFalloff");
    flickerTime = DatabaseEntry::GetFloat(entry, "FlickerTime");
    flickerIntensity = DatabaseEntry::GetFloat(entry, "FlickerIntensity");
    flickerDistance = DatabaseEntry::GetFloat(entry, "FlickerMaxDistance");
    flickerOutChance = DatabaseEntry::GetFloat(entry, "FlickerOutChance");
    maxWind = DatabaseEntry::GetFloat(entry, "MaxWind");
    maxRain = DatabaseEntry::GetFloat(entry, "MaxRain");
    weatherTime = DatabaseEntry::GetFloat(entry, "WeatherTime");
    effectedByFire = DatabaseEntry::GetBool(entry, "EffectedByFire");
    effectedByIce = DatabaseEntry::GetBool(entry, "EffectedByIce");
    startOffChance = DatabaseEntry::GetFloat(entry, "StartOffChance");
    breakable = DatabaseEntry::GetBool(entry, "Breakable");
    breakLikeChest = DatabaseEntry::GetString(entry, "BreakLikeChest");
    toggleUsable = DatabaseEntry::GetBool(entry, "ToggleUsableObject");
    // Must follow the reads, because it replaces lightFalloff with a value derived from
    // baseIntensity and flickerIntensity.
    UpdateLight();
}

void Torch::UpdateLight()
{
    const bool flickers = lit && !InNetworkGame();
    float intensity = 0.0f;
    if (lit)
        intensity = flickers && flickerIntensity > 0.0f ? RandomVary(baseIntensity, flickerIntensity) : baseIntensity;
    for (int i = 0; i < 3; ++i)
        lightColor[i] = litColor[i];
    lightFalloff = intensity;
    if (flickers && flickerDistance > 0.0f && g_random)
    {
        // The draw sets how far the light shifts and the direction where to: a draw of 0.4 with a
        // flickerDistance of 0.5 moves it by 0.2.
        const float d = g_random->Float(0) * flickerDistance;
        const Vec2 v = g_random->Direction2(0);
        lightOffset[0] = v.x * d;
        lightOffset[1] = v.y * d;
    }
}

void Torch::SetLit(bool value)
{
    lit = value;
    UpdateLight();
    putOutByPlayer = false;
}

void Torch::Update(float elapsed)
{
    Entity::Update(elapsed);
    PlayAnimation(lit ? "idle" : "off", kAnimationPriority, kLoopRepeat, false);
    // A flickerTime of 0 leaves the timer due again at once, so the torch flickers on every
    // Update; the weather test below instead needs a weatherTime above 0.
    if ((flickerIntensity > 0.0f || flickerOutChance > 0.0f) && Due(flickerTimer))
        Flicker();
    if ((maxWind > 0.0f || maxRain > 0.0f) && weatherTime > 0.0f && Due(weatherTimer))
        TestWeather();
}

void Torch::Flicker()
{
    UpdateLight();
    if (flickerOutChance > 0.0f && Draw() < flickerOutChance)
        GoOut();
    Rearm(flickerTimer, flickerTime);
}

void Torch::TestWeather()
{
    // Without a weather object there is neither rain nor wind.
    if (g_game && g_game->weather)
    {
        const WeatherSample sample = g_game->weather->SampleAt(position);
        float rain = sample.intensity;
        // Snow counts half: an intensity of 0.8 on day 30 becomes 0.4 and spares a torch with a
        // maxRain of 0.5, while on day 90 it stays 0.8 and puts it out.
        if (g_game->dayOfYear < kSnowDays)
            rain *= kSnowRainFactor;
        // Wind strength is the length of the wind vector, so (3, 4) counts as 5 against maxWind,
        // whatever its direction.
        const float wind = std::sqrt(sample.wind.x * sample.wind.x + sample.wind.y * sample.wind.y);
        if (maxRain > 0.0f && rain >= maxRain)
            GoOut();
        else if (maxWind > 0.0f && wind >= maxWind)
            GoOut();
    }
    Rearm(weatherTimer, weatherTime);
}

void Torch::Use(Entity* user)
{
    if (!toggleUsable)
        return;
    SetLit(!lit);
    // Set after SetLit, which clears the mark; the other way round it would be lost and
    // ShouldRelightFor would allow relighting.
    if (!lit && PlayerCast<Player>(user))
        putOutByPlayer = true;
}

void Torch::OnDamaged(Entity* attacker, int amount, int kind)
{
    Entity::OnDamaged(attacker, amount, kind);
    // Only negative amounts are ignored: a hit of 0 still lights or puts out the torch.
    if (amount < 0)
        return;
    if (effectedByFire && kind == kFireDamage)
        SetLit(true);
    else if (effectedByIce && kind == kColdDamage)
        SetLit(false);
}

int Torch::TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                      int extra4, bool damageEquipment, bool ignoreShields)
{
    int dealt = 0;
    if (breakable)
        dealt = Entity::TakeDamage(amount, attacker, kind, hitKind, extra1, extra2, extra3, extra4, damageEquipment,
                                   ignoreShields);
    // The pending-delete test keeps a further hit on a torch already broken from making a second
    // chest.
    if (maxHealth > 0 && health <= 0 && !breakLikeChest.empty() && !IsDeletePending())
        BreakIntoChest(attacker);
    return dealt;
}

void Torch::BreakIntoChest(Entity* attacker)
{
    auto* chest = new Chest;
    DatabaseEntry* entry = g_database ? g_database->FindEntry(breakLikeChest) : nullptr;
    // An entry of another type is treated like a missing one: a warning is printed and the chest
    // is still made, without that entry.
    if (entry && g_database && DatabaseEntry::GetTypeId(entry) != g_database->TypeIndex("Chest"))
        entry = nullptr;
    if (!entry)
        PrintWarning(FormatString("Torch %s: BreakLikeChest names no chest entry \"%s\"\n",
                                  GetEntry() ? GetEntry()->Name().c_str() : "", breakLikeChest.c_str()));
    if (entry != chest->GetEntry())
        chest->SetEntry(entry);
    chest->facing = NormalizeAngle180(facing);
    chest->SetPosition(position);
    chest->SetGridPosition(position);
    chest->SetLevel(g_game ? g_game->GetLevelMonsterLevel(position.cell) : 1);
    chest->SetupForLevel(position.cell);
    // A chest that could not be added still belongs to this method, so it is deleted here.
    if (!g_game || g_game->AddEntity(chest, 0, true) == -1)
        delete chest;
    else
    {
        // Health drops to 0 before the call, so OnAttackedBy runs on a chest that is already at
        // zero.
        chest->health = 0;
        chest->OnAttackedBy(attacker);
    }
    // The torch goes even when the chest could not be added.
    ScheduleDelete(0.0f);
}

void Torch::SetupForLevel(int level)
{
    (void)level;
    // The comparison is strict: with a chance of 0.25 a draw of 0.2 starts the torch dark, a draw
    // of 0.25 leaves it lit.
    if (startOffChance > 0.0f && Draw() < startOffChance)
        GoOut();
}

void Torch::Save(MessageBuffer& buffer)
{
    Entity::Save(buffer);
    // Load reads in this same order, the entity's record first and then this flag, so both must
    // change together.
    buffer.WriteBool(lit);
}

void Torch::Load(int version, MessageBuffer& buffer)
{
    Entity::Load(version, buffer);
    CheckedReader in(buffer);
    const bool saved = in.Bool();
    if (!in.ok)
    {
        PrintError("world file: saved torch record is cut short\n");
        // On a short record lit keeps its former value and loadFailed reports the failure.
        loadFailed = true;
        return;
    }
    lit = saved;
    UpdateLight();
    putOutByPlayer = false;
}

void Torch::OnAdded(int argument)
{
    Entity::OnAdded(argument);
    // The first torch added installs the hook and later ones leave it alone. It is a static
    // function, so it does not depend on that torch staying in the game.
    if (g_game && g_game->weather && !g_game->weather->extinguishTorch)
        g_game->weather->extinguishTorch = Extinguish;
}

void Torch::Extinguish(Entity* entity, float intensity)
{
    auto* torch = dynamic_cast<Torch*>(entity);
    // Compares the intensity as passed in, without the snow factor that TestWeather applies.
    if (torch && torch->lit && torch->maxRain > 0.0f && torch->maxRain <= intensity)
        torch->GoOut();
}
