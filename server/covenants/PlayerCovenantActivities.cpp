// The clan's member activities: hunts bring food, forages potions and adventure expeditions only
// take members away; each runs on a timer and a success starts the one shared cooldown. Also the
// clan's food estimate and the factors it answers for the covenant code.
#include "server/covenants/PlayerCovenant.h"

#include "content/Database.h"
#include "content/Localization.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kInfoMessage = 2;
constexpr int kChatNews = 4;
constexpr int kHungerModifierKind = 51;
constexpr int kOutingXpKind = 10;
constexpr float kActivitySoundVolume = 100.0f;
// The base food is drawn again for each entry of kHuntParts and scaled by this share, so the
// shares of the table's rows must go on adding up to 1 when a row is added or removed.
constexpr float kHuntPartShare = 0.25f; // each of the four kinds of hunting brings a quarter
constexpr int kHealthForageKind = 63;
constexpr int kManaForageKind = 64;
constexpr int kHealthForageWorldIndex = 47;
constexpr int kManaForageWorldIndex = 48;

// Ties one kind of hunting to its three sources of bonus: the member's own value modifiers, the
// world modifiers of the level, and a multiplier in the level's area. The area value is a pointer
// to member, so one loop in BringMembersHome can serve all the kinds.
struct HuntPart
{
    int memberKind;
    int worldIndex;
    float AreaDefinition::*areaValue;
};
constexpr HuntPart kHuntParts[] = {
    {59, 43, &AreaDefinition::HuntingMult},
    {60, 44, &AreaDefinition::ForagingMult},
    {61, 45, &AreaDefinition::FishingMult},
    {62, 46, &AreaDefinition::TrappingMult},
};

// Upper bound for the loops over recruitSlots. Without game data it is 0, so those loops then
// touch no member; a negative setting is raised to 0 as well.
int MaxRecruits()
{
    return g_gameData ? std::max(0, g_gameData->MaxRecruits) : 0;
}

// Null for a level outside the world, for an empty level entry and for a level without an area.
// Callers then use a multiplier of 1.
const AreaDefinition* AreaOf(int level)
{
    const Level* l = g_world && level >= 0 && level < g_world->LevelCount() ? g_world->GetLevel(level) : nullptr;
    return l ? l->area : nullptr;
}

// An invalid level, such as the -1 that stands for nobody away, counts as monster level 1.
int MonsterLevelOf(int level)
{
    return g_world && level >= 0 && level < g_world->LevelCount() ? g_world->GetLevelMonsterLevel(level) : 1;
}

// Without a random generator the middle of the range is taken: 4 and 10 give 7.
float Between(float a, float b)
{
    return a + (b - a) * (g_random ? g_random->Float(0) : 0.5f);
}

// An invalid level has no burned part, so the callers' factor of 1 minus this share leaves the
// yield whole.
float BurnedShare(int level)
{
    return g_game && level >= 0 ? g_game->GetBurnedFraction(level) : 0.0f;
}

void ChatToLeader(Player* head, const std::string& text)
{
    if (head && g_game && g_gameData && !g_gameData->SendOnlyChatMessages)
        g_game->SendMsgToPlayer(text, kChatNews, head, true);
}

void PlayActivitySound(const char* sound)
{
    if (g_game)
        g_game->PlaySoundForAllPlayers(sound, kActivitySoundVolume, 1.0f);
}

// Rolls once against chance, then picks one modifier by going down the list. odds[i] is the chance
// of entry i given that the earlier ones were passed over, and the last entry takes what is left.
// modifiers must not be empty, and odds needs at least one value less than modifiers has entries.
void MaybeSpoilLevel(float chance, const std::vector<const char*>& modifiers, const std::vector<float>& odds, int level)
{
    if (!g_game || !g_random || chance <= 0.0f || level < 0 || g_random->Float(0) >= chance)
        return;
    const char* chosen = modifiers.back();
    for (std::size_t i = 0; i + 1 < modifiers.size(); ++i)
        if (g_random->Float(0) < odds[i])
        {
            chosen = modifiers[i];
            break;
        }
    // The choice is not rolled again when the chosen modifier cannot be added; the level then
    // stays as it is.
    if (g_game->CanAddWorldModifier(chosen))
        g_game->AddWorldModifier(chosen, level);
}
} // namespace

void PlayerCovenant::StartHunt(int level, const std::vector<int>& slots, Player* head)
{
    StartActivity(Activity::Hunt, level, slots, head);
}

void PlayerCovenant::StartForage(int level, const std::vector<int>& slots, Player* head)
{
    StartActivity(Activity::Forage, level, slots, head);
}

void PlayerCovenant::StartAdventure(int level, const std::vector<int>& slots, Player* head)
{
    StartActivity(Activity::Adventure, level, slots, head);
}

// Common start of the three activities. A running cooldown, a missing player or a level outside
// the world refuses the order before anything has changed, so no points are spent on it.
void PlayerCovenant::StartActivity(Activity kind, int level, const std::vector<int>& slots, Player* head)
{
    if (huntCooldown > 0.0f || !head || !g_world || !g_gameData || level < 0 || level >= g_world->LevelCount())
        return;
    // One position serves both the gate and the members, so the party arrives where the gate
    // stands. ResumeActivity later sends them to the player's stored gate position.
    const WorldPos2 position = g_world->GetRandomPositionInLevel(level);
    head->OpenGatePair(position, false, true);
    SendMembersAway(slots, position, head);
    int points = 0;
    switch (kind)
    {
    case Activity::Hunt:
        huntingExpedition = true;
        huntTimer = g_gameData->HuntTime;
        points = g_gameData->ExpeditionPointsHunt;
        break;
    case Activity::Forage:
        foragingExpedition = true;
        // Forages last as long as hunts: both read HuntTime, so changing that setting changes
        // both.
        forageTimer = g_gameData->HuntTime;
        points = g_gameData->ExpeditionPointsForage;
        break;
    case Activity::Adventure:
        adventureExpedition = true;
        expeditionTimer = g_gameData->ExpeditionAdventureTime;
        points = g_gameData->ExpeditionPointsAdventure;
        break;
    }
    PlayActivitySound("Sounds/NPC/NPC_huntStart.ogg");
    // The points may fall below zero, which is when GetPenaltyMult starts to answer more than 1.
    // With 30 points and a cost of 50 the player is left with -20; kMinExpeditionPoints is the
    // floor.
    head->SetStat(CharacterStat::ExpeditionPoints,
                  std::max(kMinExpeditionPoints, head->GetStat(CharacterStat::ExpeditionPoints) - points));
}

// Marks the listed members as away and moves them to the position as one group. Slots out of range
// and records without an actor are skipped. It serves both a new start and ResumeActivity, so it
// touches neither timers nor points.
void PlayerCovenant::SendMembersAway(const std::vector<int>& slots, const WorldPos2& position, Player* head)
{
    Actor* first = nullptr;
    const int count = std::min(int(recruitSlots.size()), MaxRecruits());
    for (int slot : slots)
    {
        Recruit* record = slot >= 0 && slot < count ? recruitSlots[std::size_t(slot)] : nullptr;
        Actor* a = record ? record->GetActor() : nullptr;
        if (!a)
            continue;
        record->away = true;
        record->onExpedition = true;
        record->SetActivity(position.cell);
        if (head)
            Sentient::DetachFollower(a, head);
        // The first member that has an actor leads the group and the later ones follow it. If slot
        // 4 has no actor, the list 4, 1, 6 makes member 1 the leader of member 6.
        if (!first)
            first = a;
        else
            a->SetLeader(first);
        a->Relocate(position, true);
        a->covenantTask = kOutingTask;
    }
}

// Counts a member as away only while its actor exists. When the last such actor is gone,
// UpdateActivities ends the activity before its timer has run out.
bool PlayerCovenant::HasAwayMember() const
{
    const int count = std::min(int(recruitSlots.size()), MaxRecruits());
    for (int s = 0; s < count; ++s)
        if (const Recruit* r = recruitSlots[std::size_t(s)]; r && r->GetActor() && r->away)
            return true;
    return false;
}

// Goes over the away members and, for each, first reads the level it stands on, then gives
// experience and food by that level, and moves it home last. Moving it earlier would reckon
// everything by the home level. A null food pointer means that no food is worked out.
int PlayerCovenant::BringMembersHome(Activity kind, Player* head, float* food)
{
    int lastLevel = -1;
    const int count = std::min(int(recruitSlots.size()), MaxRecruits());
    for (int s = 0; s < count; ++s)
    {
        Recruit* record = recruitSlots[std::size_t(s)];
        Actor* a = record ? record->GetActor() : nullptr;
        if (!a || !record->away)
            continue;
        record->away = false;
        record->onExpedition = false;
        record->SetActivity(homePosition.cell);
        const int level = a->position.cell;
        lastLevel = level;
        // Experience depends on the kind of activity and not on its success: a failed hunt or
        // forage still gives it, an adventure does not.
        if (kind != Activity::Adventure)
            a->AddXp(MonsterLevelOf(level), kOutingXpKind, 1.0f);
        if (food && g_gameData && g_world)
            for (const HuntPart& part : kHuntParts)
            {
                // Each kind of hunting gets its own draw. With a base range of 8 to 12 and a draw
                // in the middle, one kind starts at 10 * 0.25 = 2.5 before the modifiers.
                float b = Between(g_gameData->HuntBaseFoodMin, g_gameData->HuntBaseFoodMax) * kHuntPartShare;
                a->ApplyValueModifiers(part.memberKind, nullptr, nullptr, b);
                if (g_game)
                    b = g_game->ApplyWorldModifiers(level, b, part.worldIndex);
                const AreaDefinition* area = AreaOf(level);
                // The area's multiplier for this kind of hunting, read through the table's member
                // pointer.
                b *= area ? area->*part.areaValue : 1.0f;
                // A world of one monster level has no harder levels: its hunts keep their plain yield.
                if (g_world->maxMonsterLevel > g_world->minMonsterLevel)
                    b *= MapRange(float(MonsterLevelOf(level)), float(g_world->minMonsterLevel),
                                  float(g_world->maxMonsterLevel), 1.0f, g_gameData->HuntDifficultyMaxMult, true);
                *food += b;
            }
        // Undoes the grouping of SendMembersAway, so that members do not go on following the one
        // that led the outing.
        if (Sentient* was = a->GetLeader())
            Sentient::DetachFollower(a, was);
        // The base class version is named outright to get a member's own post; the override in
        // this class also deals with players arriving home.
        a->Relocate(Covenant::GetHomePosition(a), true);
        a->covenantTask = 0;
    }
    if (head)
        head->CloseGatePair(false);
    // If the members stood on different levels, the one in the highest slot decides. EndHunt uses
    // this level for the burned share and for the spoiling roll.
    return lastLevel;
}

// Ends the hunt and, on success, turns the members' summed yield into covenant food. Members come
// home and the gate closes on failure too, but then there is no food and no cooldown.
void PlayerCovenant::EndHunt(bool success, Player* head)
{
    // Flag and timer are cleared together. With the flag off and time left on the timer,
    // UpdateActivities would take the hunt for an interrupted one and resume it.
    huntingExpedition = false;
    huntTimer = 0.0f;
    float total = 0.0f;
    const int level = BringMembersHome(Activity::Hunt, head, success ? &total : nullptr);
    if (!success || !g_gameData)
        return;
    // Set before the yield is looked at, so a hunt that brings nothing back still starts the
    // cooldown.
    huntCooldown = g_gameData->TimeBetweenHunts;
    if (total <= 0.0f || !g_random)
        return;
    // A total of 10 on a level with a burned share of 0.3 leaves 7. A small yield can round to 0,
    // and the hunt then ends without news or sound.
    const int n = g_random->RoundProbabilistic(total * (1.0f - BurnedShare(level)));
    if (n < 1)
        return;
    stats.Set(CovenantStat::Food, stats.Get(CovenantStat::Food) + n);
    ChatToLeader(head, LIFESTONE_TEXT_KEY("HuntingSuccess", "%d", n));
    PlayActivitySound("Sounds/NPC/NPC_huntSuccess.ogg");
    // The odds are conditional and come out close to even: 0.25 for the first, 0.75 * 0.33 = 0.25
    // for the second, 0.75 * 0.67 * 0.5 = 0.25 for the third, and the same remainder for the last.
    MaybeSpoilLevel(g_gameData->HuntSuccessOverHuntChance,
                    {"LevelModifierHuntingBad", "LevelModifierForagingBad", "LevelModifierFishingBad",
                     "LevelModifierTrappingBad"},
                    {0.25f, 0.33f, 0.5f}, level);
}

// Works in two passes: it first sums what each member found where it stands, then lets
// BringMembersHome move them. The potions are made at the end from the sums, as at most one stack
// of each kind.
void PlayerCovenant::EndForage(bool success, Player* head)
{
    foragingExpedition = false;
    forageTimer = 0.0f;
    // The potions each member found, before the members are moved home.
    float health = 0.0f;
    float mana = 0.0f;
    // Keeps the level of the last away member, noted here because the actors stand at home after
    // BringMembersHome.
    int level = -1;
    if (success && g_gameData)
    {
        const int count = std::min(int(recruitSlots.size()), MaxRecruits());
        for (int s = 0; s < count; ++s)
        {
            const Recruit* record = recruitSlots[std::size_t(s)];
            const Actor* a = record ? record->GetActor() : nullptr;
            if (!a || !record->away)
                continue;
            level = a->position.cell;
            const AreaDefinition* area = AreaOf(level);
            float h = Between(g_gameData->HealthPotionForageMin, g_gameData->HealthPotionForageMax);
            a->ApplyValueModifiers(kHealthForageKind, nullptr, nullptr, h);
            float m = Between(g_gameData->ManaPotionForageMin, g_gameData->ManaPotionForageMax);
            a->ApplyValueModifiers(kManaForageKind, nullptr, nullptr, m);
            if (g_game)
            {
                h = g_game->ApplyWorldModifiers(level, h, kHealthForageWorldIndex);
                m = g_game->ApplyWorldModifiers(level, m, kManaForageWorldIndex);
            }
            health += h * (area ? area->HealthPotionForagingMult : 1.0f);
            mana += m * (area ? area->ManaPotionForagingMult : 1.0f);
        }
    }
    // Runs on failure as well, so a forage that is called off still returns its members and closes
    // the gate.
    BringMembersHome(Activity::Forage, head, nullptr);
    // The potions go to the player, so without one there is nothing further to do, and the
    // cooldown is not started either.
    if (!success || !head || !g_gameData)
        return;
    huntCooldown = g_gameData->TimeBetweenHunts;
    if ((health <= 0.0f && mana <= 0.0f) || !g_random)
        return;
    const float kept = 1.0f - BurnedShare(level);
    const int h = health > 0.0f ? g_random->RoundProbabilistic(health * kept) : 0;
    const int m = mana > 0.0f ? g_random->RoundProbabilistic(mana * kept) : 0;
    if (h <= 0 && m <= 0)
        return;
    // The lower of the two levels counts: a forage on a level of monster level 12 for a player of
    // level 8 gives potions of level 8.
    const int potionLevel = std::min(MonsterLevelOf(level), head->GetStat(CharacterStat::Level));
    bool onGround = false;
    // A count of 0 is no potion at all: that kind is skipped rather than handed over as an empty stack.
    const auto give = [&](const char* entryName, int count, std::string& name) {
        DatabaseEntry* entry = g_database ? g_database->FindEntry(entryName) : nullptr;
        Item* item = entry && g_spawnSystem && count > 0 ? g_spawnSystem->CreateItem(entry, potionLevel, 0) : nullptr;
        if (!item)
            return;
        // The whole find goes into one item as its stack count, so the player is handed one stack
        // and not h single potions.
        item->SetStackCount(count);
        bool given = false;
        bool dropped = false;
        head->GiveGeneratedItem(item, given, dropped, name);
        // Once set it stays set: if either stack ended up on the ground, the text for the ground
        // is used for both.
        onGround = onGround || dropped;
    };
    std::string healthName;
    std::string manaName;
    give("BasePotionHealth", h, healthName);
    give("BasePotionMana", m, manaName);
    std::string text;
    MakeTextKey(text, onGround ? "ForagingSuccessGround" : "ForagingSuccess", "%d %s %s %d %s %s", h,
                healthName.c_str(), PluralSuffix(h).c_str(), m, manaName.c_str(), PluralSuffix(m).c_str());
    ChatToLeader(head, text);
    PlayActivitySound("Sounds/NPC/NPC_huntSuccess.ogg");
    // Two modifiers and one chance of 0.5 make both equally likely.
    MaybeSpoilLevel(g_gameData->ForageSuccessOverForageChance,
                    {"LevelModifierHealthPotionForagingBad", "LevelModifierManaPotionForagingBad"}, {0.5f}, level);
}

// An adventure yields neither food nor potions, and BringMembersHome gives no experience for it.
// What success adds is the cooldown, the sound and the news.
void PlayerCovenant::EndAdventure(bool success, Player* head)
{
    adventureExpedition = false;
    expeditionTimer = 0.0f;
    BringMembersHome(Activity::Adventure, head, nullptr);
    if (!success || !head || !g_gameData)
        return;
    huntCooldown = g_gameData->TimeBetweenHunts;
    PlayActivitySound("Sounds/NPC/NPC_huntSuccess.ogg");
    std::string text;
    MakeTextKey(text, "ExpeditionAdventureEnd", "%s", "");
    ChatToLeader(head, text);
}

// Takes up an activity whose timer still has time left while its flag is off. The away members are
// sent to the player's gate again and the flag is set, while the timer is left alone: with 120
// seconds left, the countdown goes on from 120. No points are charged a second time.
void PlayerCovenant::ResumeActivity(Activity kind, Player* head)
{
    bool& flag = kind == Activity::Hunt ? huntingExpedition : kind == Activity::Forage ? foragingExpedition : adventureExpedition;
    float& timer = kind == Activity::Hunt ? huntTimer : kind == Activity::Forage ? forageTimer : expeditionTimer;
    // A negative cell means that the player has no gate position to send anyone to.
    if (head && head->playerGatePosition.cell >= 0)
    {
        std::vector<int> away;
        const int count = std::min(int(recruitSlots.size()), MaxRecruits());
        for (int s = 0; s < count; ++s)
            if (recruitSlots[std::size_t(s)] && recruitSlots[std::size_t(s)]->away)
                away.push_back(s);
        if (!away.empty())
        {
            SendMembersAway(away, head->playerGatePosition, head);
            flag = true;
            return;
        }
    }
    // Nothing could be resumed, so the activity is dropped without yield or cooldown. Left above
    // 0, the timer would bring UpdateActivities back here on each call and keep it from the
    // branches below.
    timer = 0.0f;
}

void PlayerCovenant::ResumeHunt(Player* head)
{
    ResumeActivity(Activity::Hunt, head);
}

void PlayerCovenant::ResumeForage(Player* head)
{
    ResumeActivity(Activity::Forage, head);
}

void PlayerCovenant::ResumeAdventure(Player* head)
{
    ResumeActivity(Activity::Adventure, head);
}

// One branch runs per call, in the fixed order hunt, forage, adventure, cooldown. For each
// activity a set flag means it is running, and a cleared flag with time left means it is to be
// resumed. The cooldown therefore counts down only when no activity is running or waiting.
void PlayerCovenant::UpdateActivities(float dt)
{
    Player* head = GetPlayer();
    if (huntingExpedition)
    {
        huntTimer -= dt;
        // Losing the last away actor ends the hunt as a success. BringMembersHome then finds
        // nobody, so the food is 0, but the cooldown starts all the same.
        if (huntTimer <= 0.0f || !HasAwayMember())
            EndHunt(true, head);
    }
    else if (huntTimer > 0.0f)
        ResumeHunt(head);
    else if (foragingExpedition)
    {
        forageTimer -= dt;
        if (forageTimer <= 0.0f || !HasAwayMember())
            EndForage(true, head);
    }
    else if (forageTimer > 0.0f)
        ResumeForage(head);
    else if (adventureExpedition)
    {
        expeditionTimer -= dt;
        if (expeditionTimer <= 0.0f || !HasAwayMember())
            EndAdventure(true, head);
    }
    else if (expeditionTimer > 0.0f)
        ResumeAdventure(head);
    else if (huntCooldown > 0.0f)
    {
        huntCooldown -= dt;
        // Setting the cooldown to exactly 0 keeps this branch from running again, so the player
        // gets the message once per cooldown.
        if (huntCooldown <= 0.0f)
        {
            if (head && g_game)
                g_game->SendMsgToPlayer("$$CanHuntAgain$$", kInfoMessage, head, false);
            huntCooldown = 0.0f;
        }
    }
}

// Answers 1 until the expedition points are negative, then grows evenly with the debt. At -250
// points and a setting of 0.2 the factor is 1 + 0.2 * 2.5 = 1.5.
float PlayerCovenant::GetPenaltyMult() const
{
    const Player* head = GetPlayer();
    const int points = head ? head->GetStat(CharacterStat::ExpeditionPoints) : 0;
    if (points >= 0 || !g_gameData)
        return 1.0f;
    return 1.0f + g_gameData->ExpeditionHappinessDegradationMult * (float(-points) / 100.0f);
}

namespace
{
float ListAt(const std::vector<float>& list, int k)
{
    if (list.empty())
        return 1.0f;
    return list[std::size_t(std::clamp(k, 0, int(list.size()) - 1))];
}
} // namespace

// Differs from 1 for guards alone, and not for inanimate ones. The factor grows by the count from
// CountBeastmasterSkills, used as an index into the list.
float PlayerCovenant::GetEntityMult(const Entity* entity) const
{
    const auto* a = dynamic_cast<const Actor*>(entity);
    if (!a || !a->IsGuard() || (a->archetype && a->archetype->Inanimate) || !g_gameData)
        return 1.0f;
    return ListAt(g_gameData->GuardTrainerGuardHealthMult, CountBeastmasterSkills());
}

// Estimates the food used in an hour. It adds up how much of a full hunger bar each person loses
// per second, then multiplies by the size of a ration and by 3600 seconds. Settings without a
// valid MaxHunger give 0, which also avoids a division by zero.
int PlayerCovenant::GetFoodEstimate() const
{
    if (!g_gameData || g_gameData->MaxHunger < 1)
        return 0;
    const GameData& d = *g_gameData;
    const float maxHunger = float(d.MaxHunger);
    float rate = 0.0f;
    const Player* head = GetPlayer();
    if (head)
    {
        float f = 1.0f;
        head->ApplyValueModifiers(kHungerModifierKind, nullptr, nullptr, f);
        rate += d.HungerPerSecond * f / maxHunger;
    }
    for (const Recruit* record : recruitSlots)
    {
        const Actor* a = record ? record->GetActor() : nullptr;
        // The dead do not eat.
        if (!a || (a->maxHealth >= 1 && a->health <= 0))
            continue;
        float f = 1.0f;
        a->ApplyValueModifiers(kHungerModifierKind, nullptr, nullptr, f);
        // Members on another level than the home plot, whether on an outing or with the player,
        // get hungry at the adventuring rate.
        const float away = a->position.cell != homePosition.cell ? d.NpcHungerAdventuringMult : 1.0f;
        rate += d.NpcHungerPerSecond * f * away / maxHunger;
    }
    const int people = GetMemberSlotCount() + (head ? 1 : 0);
    // The smaller ration applies while the stock is below the limit for all people. With 5 people
    // and a limit of 10 each, 49 food means limited rations and 50 means full ones.
    const bool limited = stats.Get(CovenantStat::Food) < people * d.RationLimitPerPerson;
    const float ration = float(limited ? d.LimitedRationAmount : d.FullRationAmount) * ListAt(d.FoodPreparerMult, 0);
    const int rounded = g_random ? g_random->RoundProbabilistic(ration) : int(std::floor(ration));
    // Adding 0.5 before floor rounds to the nearest whole number: 12.5 becomes 13 and 12.4 becomes
    // 12.
    return int(std::floor(ListAt(d.FoodPreparerMult, CountFoodSkills()) * float(rounded) * rate * 3600.0f + 0.5f));
}
