// What an AI covenant says to the players' covenants and how it takes events to heart: statements
// chosen by its mood and never repeated within a set time, first contact, jealousy over quests solved
// for a rival, and the per-reason totals of its relation changes toward players.
#include "server/covenants/ActorCovenant.h"

#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/EnumNames.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/ItemBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxStatements = 4096;          // a saved memory longer than this is a broken file
constexpr int kReasonTrade = 1;               // gifts and vendor trade
constexpr int kReasonQuestFriend = 2;         // jealousy that pleases
constexpr int kReasonQuestRival = 3;          // jealousy that angers
// The middle of the 0 to 100 scale, where OnQuestRewardJealousy switches between its two slopes.
constexpr float kNeutralRelation = 50.0f;
constexpr int kReasonWorld = 9;
constexpr int kFindNewsType = 4;

// Draws one of the texts stored under the field. An empty result means there are none, which the
// caller uses to try another key.
std::string PickText(const DatabaseEntry* entry, const std::string& field)
{
    std::vector<std::string> texts;
    DatabaseEntry::GetStrings(entry, field, texts);
    if (texts.empty())
        return std::string();
    const std::size_t i = g_random ? std::size_t(g_random->Int(int(texts.size()), 0)) : 0;
    return texts[std::min(i, texts.size() - 1)];
}
} // namespace

void ActorCovenant::SendDiplomacyText(Covenant* listener, const std::string& key, const std::string& argument1,
                                      const std::string& argument2)
{
    // RememberStatement must stay last: it records the statement as it tests it, so a statement
    // refused for another reason must not reach it, or it would be silenced without having been
    // said.
    if (!g_game || g_game->gameOver || !listener || !listener->IsPlayerCovenant() || eliminated || destroyed ||
        !IsKnownCovenant(listener->index) || GetRelationState(listener->index) == CovenantTreaty::Unknown ||
        !RememberStatement(key, argument1, argument2))
        return;
    const int first = g_game->GetPlayerCovenantIndex();
    const CovenantDefinition* d = GetDefinition();
    // The mood follows the relation to the game's first player covenant, not to the listener;
    // without one the relation counts as 0.
    const std::string mood = d ? d->GetMoodName(first >= 0 ? GetRelation(first) : 0.0f) : std::string();
    const DatabaseEntry* entry = GetDefinitionEntry();
    // A text written for the mood is tried first, under the key with the mood's name appended,
    // then the plain key.
    std::string chosen = PickText(entry, key + mood);
    if (chosen.empty() && !mood.empty())
        chosen = PickText(entry, key);
    // Names in the arguments come from players: they are cleaned before they reach a client's line.
    const std::string a1 = Game::SanitizePlayerText(argument1);
    const std::string a2 = Game::SanitizePlayerText(argument2);
    const std::string bare = StripTextKeyMarkers(chosen);
    // A second argument is used only together with a first; on its own it is dropped.
    std::string text;
    if (!a1.empty() && !a2.empty())
        MakeTextKey(text, bare, "%s %s", a1.c_str(), a2.c_str());
    else if (!a1.empty())
        MakeTextKey(text, bare, "%s", a1.c_str());
    else
        MakeTextKey2(text, bare, "");
    // The statement is broadcast; the listener only decided whether it may be made.
    g_game->BroadcastDiplomacyStatement(this, "", text);
}

// Returns true if the statement is new and may be said. A repeat is refused and restarts the
// countdown: with a repeat time of 60, another try when 10 remain sets it back to 60, so constant
// attempts keep it silent.
bool ActorCovenant::RememberStatement(const std::string& key, const std::string& argument1,
                                      const std::string& argument2)
{
    const CovenantDefinition* d = GetDefinition();
    const float silence = d ? d->StatementMinRepeatTime : 0.0f;
    for (Statement& s : statementMemory)
        if (s.key == key && s.argument1 == argument1 && s.argument2 == argument2)
        {
            s.countdown = silence;
            return false;
        }
    statementMemory.push_back({key, argument1, argument2, silence});
    return true;
}

void ActorCovenant::TickStatementMemory(float dt)
{
    for (Statement& s : statementMemory)
        s.countdown -= dt;
    // Runs after the countdown, so an entry that reaches zero in this tick is gone at once and may
    // be said again.
    statementMemory.erase(std::remove_if(statementMemory.begin(), statementMemory.end(),
                                    [](const Statement& s) { return s.countdown <= 0.0f; }),
                     statementMemory.end());
}

// The count and the order of the four fields must match LoadStatementMemory, since the record
// carries no field names.
void ActorCovenant::SaveStatementMemory(MessageBuffer& buffer) const
{
    buffer.WriteInt(int(statementMemory.size()));
    for (const Statement& s : statementMemory)
    {
        buffer.WriteString(s.key);
        buffer.WriteString(s.argument1);
        buffer.WriteString(s.argument2);
        buffer.WriteFloat(s.countdown);
    }
}

// Both checks come before the first record is read, so a failure leaves the memory as it was.
// Records are added to whatever the memory already holds.
bool ActorCovenant::LoadStatementMemory(MessageBuffer& buffer)
{
    if (buffer.RemainingBits() < 32)
    {
        PrintError(FormatString("Covenant record: no statement memory (byte %d)", buffer.position));
        return false;
    }
    // The count is checked against the bits left before the loop trusts it: 10 records need at
    // least 10 * 7 * 8 = 560 bits.
    const int count = buffer.ReadInt();
    // Three empty strings and a float at the least per record.
    if (count > kMaxStatements || (count > 0 && int64_t(count) * (3 + 4) * 8 > buffer.RemainingBits()))
    {
        PrintError(FormatString("Covenant record: %d statements (byte %d)", count, buffer.position));
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        Statement s;
        s.key = buffer.ReadString();
        s.argument1 = buffer.ReadString();
        s.argument2 = buffer.ReadString();
        s.countdown = buffer.ReadFloat();
        statementMemory.push_back(std::move(s));
    }
    return true;
}

void ActorCovenant::OnFirstContact(Covenant* other)
{
    // SendDiplomacyText stays silent toward a covenant that is not yet known, so the contact must
    // be recorded before this call.
    SendDiplomacyText(other, "DiplomacyTextFirstContact", "", "");
}

// Helping a rival or a friend moves the relation by a value between three set points: the enemy
// value at relation 0, neutral at 50, friend at 100. With neutral -1 and friend 3, relation 75
// gives -1 + 0.5 * 4 = 1; with enemy -6, relation 20 gives -1 + 0.6 * -5 = -4.
void ActorCovenant::OnQuestRewardJealousy(const Entity* solver, Covenant* helped)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !helped || helped == this || !solver || solver->GetCovenant() == helped)
        return;
    const float r = GetRelation(helped->index);
    const float n = d->QuestJealousyNeutral;
    float j = n;
    if (r > kNeutralRelation)
        j = n + (1.0f - (100.0f - r) / 50.0f) * (d->QuestJealousyFriend - n);
    else if (r < kNeutralRelation)
        j = n + ((kNeutralRelation - r) / 50.0f) * (d->QuestJealousyEnemy - n);
    if (j > 0.0f)
        ChangeRelation(helped->index, j, true, nullptr, kReasonQuestFriend);
    else if (j < 0.0f)
        ChangeRelation(helped->index, j, false, nullptr, kReasonQuestRival);
}

void ActorCovenant::AddRelationCause(std::array<float, kRelationCauses>& totals, int reason, float amount)
{
    // Reasons outside the table are ignored.
    if (reason >= 0 && reason < kRelationCauses)
        totals[std::size_t(reason)] += amount;
}

void ActorCovenant::OnPlaceTaken(bool flag, Entity* entity)
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* taker = entity ? entity->GetCovenant() : nullptr;
    const Actor* member = GetFirstRecruitMember();
    if (!flag || !d || !taker || taker == this || !member)
        return;
    const float own = GetRecruitValue(this, member);
    // The value is the divisor below, so a member worth nothing ends the matter here.
    if (own <= 0.0f)
        return;
    const float value = GetRecruitValue(this, dynamic_cast<const Actor*>(entity));
    // The loss grows with the worth of the place compared with the covenant's own: at a multiplier
    // of 10, a place worth 30 against 60 costs 5.
    ChangeRelation(taker->index, -(d->RelationMultStolenPlanet * value / own), false, nullptr, kReasonWorld);
}

void ActorCovenant::AnnounceUniqueItemFind(ItemBase* item)
{
    const CovenantDefinition* d = GetDefinition();
    if (!item || !d || !d->AnnounceGoodItemFinds || !g_game || item->Rarity < ItemRarity::Set ||
        item->Rarity > ItemRarity::Legendary || (g_gameData && g_gameData->SendOnlyChatMessages))
        return;
    std::string text;
    MakeTextKey(text, "CovenantFoundUniqueItem", "%s %s", GetName().c_str(), item->GetDisplayName(true, false).c_str());
    g_game->SendMsg(kFindNewsType, text, true, 0, -1, -1);
}

// Weighs the amount against this covenant's wealth: 500 against 10000 is 0.05, and multipliers of
// 40 and 1 make that a change of 2. The same sum therefore impresses a poor covenant more.
void ActorCovenant::OnDonation(int value, bool isDonation, Entity* giver)
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* theirs = giver ? giver->GetCovenant() : nullptr;
    if (!d || value == 0 || !theirs || theirs == this || eliminated)
        return;
    const bool negative = value < 0;
    const float v = std::fabs(float(value));
    const bool hasMembers =
        GetLeader() || std::any_of(recruitSlots.begin(), recruitSlots.end(), [](const Recruit* r) { return r; });
    // The worth of items counts only if there is a leader or a filled recruit slot.
    float w = float(GetMoney(this)) + (hasMembers ? float(stats.Get(CovenantStat::Items)) : 0.0f);
    if (negative)
        w -= v;
    // The comparison wealth is the divisor: never below the floor, never 0.
    w = std::max({w, GetMinComparisonMoney(), 1.0f});
    // Capped as a magnitude before the sign returns, so gains and losses have the same limit.
    float h = std::min(v / w * d->RelationChangePersistentTradeMult * d->RelationChangeCrapItemsMult,
                       d->MaxRelationChangePersistentTrade);
    if (negative)
        h = -h;
    ChangeRelation(theirs->index, h, h > 0.0f, giver, kReasonTrade);
    theirs->PrintRelationChange(this, h,
                                isDonation ? "$$RelationChangeDonation$$"
                                : negative ? "$$RelationChangeBuyBack$$"
                                           : "$$RelationChangeBuyingSelling$$");
    // Only a player's real donation lowers the fear points; trades come through OnTrade with the
    // flag off.
    if (isDonation && h > 0.0f && g_game && PlayerCast<const Player>(giver))
        g_game->fearPoints -= h;
}

void ActorCovenant::OnTrade(int amount, int kind, Entity* trader)
{
    (void)kind;
    OnDonation(amount, false, trader);
}
