// The game client's answers about the world's quests: counts, markers, titles and descriptions, the
// level and item texts of the maps and tooltips, and the threats of the lose-progress screen.
#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/PlayerNemesisRecord.h"
#include "client/QuestClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "world/World.h"

#include <algorithm>

using namespace client_access;

namespace
{
// Slots can be empty, because SetQuest stores null and leaves gaps when it grows the list. A quest
// that passes here has a definition, so callers read its flags without another check.
bool Valid(const QuestClient* quest)
{
    return quest && quest->level != -1 && quest->definition;
}

// Valid, neither ended nor solved.
bool Open(const QuestClient* quest)
{
    return Valid(quest) && !quest->ended && !quest->solved;
}

// Open and Solved never both hold for a quest, and an ended quest passes neither.
bool Solved(const QuestClient* quest)
{
    return Valid(quest) && quest->solved && !quest->ended;
}

bool PreventsAnyWin(const QuestDefinition& d)
{
    return d.PreventsWinDiplomatic || d.PreventsWinMilitary || d.PreventsWinEconomic || d.PreventsWinFear ||
           d.PreventsWinLegend;
}
} // namespace

// Takes ownership of the quest; one with an index out of range is destroyed on return. Index 7 in
// a list of 3 grows it to 8 and leaves slots 3 to 6 null. Storing null clears a slot, and
// replacing a quest destroys the old one, so raw pointers to it must not be kept.
void GameClient::SetQuest(int index, std::unique_ptr<QuestClient> quest)
{
    if (index < 0 || index >= GameStateRecord::kMaxWorldQuests)
        return;
    if (index >= int(m_quests.size()))
        m_quests.resize(std::size_t(index) + 1);
    // Must come before the move below, which leaves the parameter empty.
    if (quest)
        quest->index = index;
    m_quests[std::size_t(index)] = std::move(quest);
}

// Creates each covenant up to the index as well: with 2 present, index 4 adds 2, 3 and 4. An
// existing one is returned unchanged. The reference survives later growth, since the list holds
// pointers and not the objects themselves.
CovenantClient& GameClient::AddCovenantClient(int index)
{
    while (int(m_covenants.size()) <= index)
        m_covenants.push_back(std::make_unique<CovenantClient>(int(m_covenants.size())));
    return *m_covenants[std::size_t(index)];
}

GameTime GameClient::GetGameTime() const
{
    GameTime now;
    now.days = m_state.days;
    now.hours = m_state.hours;
    now.minutes = m_state.minutes;
    now.seconds = m_state.seconds;
    return now;
}

// Asks whether the giver knows the player's covenant, not the reverse. A quest without a giver,
// and also a null quest, counts as visible, so callers must check for null themselves. Without a
// local player the giver is asked about -1.
bool GameClient::IsQuestVisibleToPlayer(const QuestClient* quest) const
{
    const CovenantBase* giver = quest ? GetCovenant(quest->giverCovenant) : nullptr;
    if (!giver)
        return true;
    const PlayerClient* player = LocalPlayer();
    return giver->IsKnownCovenant(player ? player->GetCovenantIndex() : -1);
}

// Quests that are solved but not yet ended no longer count here.
int GameClient::CountOpenRequiredWorldQuests() const
{
    return int(std::count_if(m_quests.begin(), m_quests.end(), [](const std::unique_ptr<QuestClient>& q) {
        return Open(q.get()) && !q->definition->Optional;
    }));
}

// Looks at three sources in turn: open attack quests of the kinds asked for, hostile monsters in
// the home level, and last the raid flag of the player's covenant. The first hit ends the search,
// and the later two need the covenant's mirror.
bool GameClient::IsPlayerCovenantUnderAttack(bool townAttack, bool siege, bool otherAttacks, bool excludeQuiet,
                                              bool beingRaided) const
{
    if (m_backgroundGame)
        return false;
    const PlayerCovenantClient* own = client_access::PlayerCovenant();
    // Without a mirror of the player's covenant every covenant's attacks count.
    for (const std::unique_ptr<QuestClient>& q : m_quests)
    {
        if (!Open(q.get()) || (excludeQuiet && q->definition->Quiet) || q->wavesFlag ||
            (own && q->giverCovenant != own->index))
            continue;
        const int type = q->questType;
        if ((townAttack && type == QuestType::TownAttack) || (siege && type == QuestType::Siege) ||
            (otherAttacks && (type == QuestType::Assassin || type == QuestType::RenegadeAttack ||
                              type == QuestType::MonsterScout)))
            return true;
    }
    if (!own)
        return false;
    // Monsters of no covenant in the home level that would fight the player: the home is attacked.
    // Asked every frame by the town-attack warning: the type is looked up once, not per entity.
    const int monsterType = otherAttacks && g_database ? g_database->TypeIndex("MonsterType") : -1;
    // A missing database, or a caller that did not ask for other attacks, gives -1 and skips the
    // walk over all entity slots.
    if (monsterType > 0)
        for (int id = 0; id < kServerEntitySlots; ++id)
        {
            const EntityClient* e = GetEntity(id);
            if (!e || e->position.cell != own->home.cell || e->GetCovenantIndex() != -1 || !e->GetEntry() ||
                DatabaseEntry::GetTypeId(e->GetEntry()) != monsterType)
                continue;
            // Dead means a maximum above 0 with health below 1. An entity whose maximum is 0 has
            // no health to lose and still counts if it is hostile.
            if (!(e->GetMaxHealth() > 0 && e->GetHealth() < 1) && e->IsHostile(true))
                return true;
        }
    return beingRaided && own->beingRaided;
}

// Only sends the request; the quest stays in m_quests as it is. The sound plays even when there is
// no client to send through.
void GameClient::DeclineQuest(int slot)
{
    if (g_client)
        g_client->SendCommand(FormatString("declineQuest %d", slot));
    PlaySoundAtPlayer(GetGameSound(kMessageAlertSound));
}

// Ids without a quest are passed over, and so are solved quests flagged StayHidden, which the two
// searches below do return.
bool GameClient::HasSolvedQuestIn(const std::vector<int>& questIds) const
{
    for (int id : questIds)
        if (const QuestClient* q = GetQuest(id); Solved(q) && !q->definition->StayHidden)
            return true;
    return false;
}

// Returns the first match in the order of the entity's own quest list, or -1 when nothing matches
// or the entity is null.
int GameClient::FindSolvedQuestForEntity(const EntityClient* entity) const
{
    if (!entity)
        return -1;
    for (int id : entity->record.quests)
        if (Solved(GetQuest(id)))
            return id;
    return -1;
}

int GameClient::FindSolvedQuestForCovenant(const CovenantClient* covenant) const
{
    if (!covenant)
        return -1;
    for (int id : covenant->record.offeredQuests)
        if (Solved(GetQuest(id)))
            return id;
    return -1;
}

std::string GameClient::GetQuestTitleText(int questId, bool shortForm) const
{
    QuestClient* q = GetQuest(questId);
    if (!Valid(q))
        return std::string();
    const PlayerClient* player = LocalPlayer();
    return q->GetTitle(shortForm, player ? player->position.cell : -1, false, true, false, false);
}

// Needs a local player, unlike the title, because the text is built for the player's level and
// stats. The nemesis record lives on the stack for this call alone, so the description must not
// hold on to its pointer.
std::string GameClient::GetQuestDescriptionText(int questId) const
{
    QuestClient* q = GetQuest(questId);
    PlayerClient* player = LocalPlayer();
    if (!Valid(q) || !player)
        return std::string();
    const PlayerNemesisRecord nemesis(*this, *q);
    std::string text = q->GetDescription(player->GetStat(CharacterStat::Level), GetGameTime(), player, &nemesis);
    if (q->questType == QuestType::Recruit)
        if (const CovenantClient* leader = FindLeadingCovenant(); leader && leader->kills > 0)
        {
            std::string name;
            GetCovenantName(leader->index, name);
            text += FormatString("Leading enemy covenant: %s with %d kill%s\n", name.c_str(), leader->kills,
                                 PluralSuffix(leader->kills).c_str());
        }
    // A quest that leads on lists the follow-up quests still open.
    AppendChildQuests(q, text);
    return text;
}

// The strict comparison keeps the lowest index on a tie. The result can have 0 kills, which is why
// GetQuestDescriptionText tests the kills again, and it is null only when no covenant exists. The
// list keeps ownership.
CovenantClient* GameClient::FindLeadingCovenant() const
{
    CovenantClient* best = nullptr;
    for (const std::unique_ptr<CovenantClient>& c : m_covenants)
        if (c && (!best || c->kills > best->kills))
            best = c.get();
    return best;
}

// Builds one block per matching open quest. Without a player or game data the result is empty;
// with both but no match it is the prefix and the "no quests" key.
std::string GameClient::GetLevelQuestTitle(int level, const std::string& prefix) const
{
    const PlayerClient* player = LocalPlayer();
    if (!player || !g_gameData)
        return std::string();
    const std::string none = prefix + "$$NoQuestsAvailableInLevel$$";
    std::string text;
    // One pass over the quests per priority sorts the output without sorting the list: with a
    // range of 1 to 3, all quests of priority 1 come first. A quest whose priority lies outside
    // the range is never listed.
    for (int p = g_gameData->MinQuestPriority; p <= g_gameData->MaxQuestPriority; ++p)
        for (const std::unique_ptr<QuestClient>& q : m_quests)
        {
            if (!Open(q.get()) || q->definition->StayHidden || q->GetPriority() != p ||
                q->questType == QuestType::Shell)
                continue;
            // A quest that targets the level itself is not also tested as lying below, so it
            // appears once, with the stronger wording.
            const bool in = q->TargetsLevel(level);
            const bool below = !in && q->TargetsSubLevel(level);
            if ((!in && !below) || !IsQuestVisibleToPlayer(q.get()))
                continue;
            text += prefix;
            if (player->FindQuest(q->questId))
                text += in ? "$$QuestTitlePlayerInQuestLevel$$" : "$$QuestTitlePlayerBelowQuestLevel$$";
            else
                text += in ? "$$QuestTitlePlayerInQuestLevelDontHave$$" : "$$QuestTitlePlayerBelowQuestLevelDontHave$$";
            text += q->GetTitle(false, -1, false, true, false, false) + "\n";
        }
    return text.empty() ? none : text;
}

bool GameClient::IsItemNeededForQuest(const ItemBase* item) const
{
    if (!item)
        return false;
    for (const std::unique_ptr<QuestClient>& q : m_quests)
        if (Open(q.get()) && q->MatchesQuestItem(item->GetEntry(), item->ItemLevel) && IsQuestVisibleToPlayer(q.get()))
            return true;
    return false;
}

// Tests Valid and not Open, so solved and ended quests still match their item here, in contrast to
// IsItemNeededForQuest.
bool GameClient::IsItemForQuestTarget(const ItemBase* item, const EntityClient* entity) const
{
    if (!item || !entity)
        return false;
    // The delivery target travels as its level: the entity must stand in it.
    for (const std::unique_ptr<QuestClient>& q : m_quests)
        if (Valid(q.get()) && q->MatchesQuestItem(item->GetEntry(), item->ItemLevel) &&
            q->GetSecondTargetLevel() == entity->position.cell)
            return true;
    return false;
}

// Appends to the caller's text, one line per open and visible quest that wants the item, and adds
// nothing when none does.
void GameClient::AppendNeededItemQuests(const ItemBase* item, const std::string& textKey, int level,
                                        std::string& text) const
{
    if (!item)
        return;
    for (const std::unique_ptr<QuestClient>& q : m_quests)
    {
        if (!Open(q.get()) || !q->MatchesQuestItem(item->GetEntry(), item->ItemLevel) ||
            !IsQuestVisibleToPlayer(q.get()))
            continue;
        // The marker goes in front of the line of a quest whose second target is the given level;
        // other quests get the line alone.
        if (q->GetSecondTargetLevel() == level)
            text += "$$QuestTitlePlayerInQuestLevel$$";
        std::string line;
        MakeTextKey(line, textKey, "%s %s", q->GetTargetName(0).c_str(), q->GetTargetLevelText(1, false).c_str());
        text += line + "\n";
    }
}

// An open ancient quest adds 1, while a surviving ancient covenant adds its ancientCount: 2 quests
// and a covenant with 3 make 5.
int GameClient::CountAncientThreats() const
{
    int count = int(std::count_if(m_quests.begin(), m_quests.end(), [](const std::unique_ptr<QuestClient>& q) {
        return Open(q.get()) && q->definition->Ancient;
    }));
    for (const std::unique_ptr<CovenantClient>& c : m_covenants)
        if (c && !c->eliminated && c->IsAncient())
            count += c->ancientCount;
    return count;
}

int GameClient::CountFollowingQuests() const
{
    return int(std::count_if(m_quests.begin(), m_quests.end(), [](const std::unique_ptr<QuestClient>& q) {
        return Open(q.get()) && q->definition->FollowPlayer;
    }));
}

// Solved quests count as long as they have not ended, unless skipComplete is set. Each flag only
// removes quests, so a quest caught by several is still left out just once.
int GameClient::CountLeadershipQuests(bool skipHeld, bool skipComplete, bool skipWinBlockers) const
{
    const PlayerClient* player = LocalPlayer();
    if (!player)
        return 0;
    int count = 0;
    for (const std::unique_ptr<QuestClient>& q : m_quests)
    {
        if (!Valid(q.get()) || q->ended || !q->definition->Leadership)
            continue;
        if ((skipHeld && player->FindQuest(q->questId)) || (skipComplete && q->solved) ||
            (skipWinBlockers && PreventsAnyWin(*q->definition)))
            continue;
        ++count;
    }
    return count;
}

// Quests with a MaxTime of 0 or less are left out, since they would otherwise compete with a
// remaining time that means nothing. Ties keep the earlier slot. The result is null if no timed
// quest is open, and stays owned by m_quests.
QuestClient* GameClient::FindShortestLeadershipQuest() const
{
    const GameTime now = GetGameTime();
    QuestClient* best = nullptr;
    float bestLeft = 0.0f;
    for (const std::unique_ptr<QuestClient>& q : m_quests)
    {
        if (!Open(q.get()) || !q->definition->Leadership || q->definition->MaxTime <= 0.0f)
            continue;
        const float left = q->GetTimeLeft(now);
        if (!best || left < bestLeft)
            best = q.get(), bestLeft = left;
    }
    return best;
}

// One open quest that blocks the given kind of win is enough; solving or ending it lifts the
// block.
bool GameClient::IsWinPrevented(int winType) const
{
    return std::any_of(m_quests.begin(), m_quests.end(), [winType](const std::unique_ptr<QuestClient>& q) {
        return Open(q.get()) && q->PreventsWinOfType(winType);
    });
}

// The heading shows the quest's own follow-up count, while the lines below show just those open
// now, so a heading of 3 may stand over a single title. A quest without follow-ups adds no heading
// at all.
void GameClient::AppendChildQuests(QuestClient* quest, std::string& text) const
{
    if (!quest || quest->followUpCount <= 0)
        return;
    std::string heading;
    MakeTextKey(heading, "QuestChildQuests", "%d", quest->followUpCount);
    text += "\n\n" + heading + ":";
    bool any = false;
    for (const std::unique_ptr<QuestClient>& q : m_quests)
        if (Open(q.get()) && q.get() != quest && q->linkedQuestId == quest->questId && !q->definition->HideParent)
        {
            text += "\n" + q->GetTitle(false, -1, false, true, false, false);
            any = true;
        }
    if (!any)
        text += "\n$$NoChildQuestsOutstanding$$";
}

// The cast gives null for a null entity or one that is not an EntityClient, and both answer false.
// The test against -1 keeps an unset nemesis from matching an entity whose id is -1.
bool GameClient::IsNemesis(const EntityBase* entity) const
{
    const auto* e = dynamic_cast<const EntityClient*>(entity);
    return e && m_state.nemesisEntity != -1 && m_state.nemesisEntity == e->entityId;
}

bool GameClient::IsArchNemesis(const EntityBase* entity) const
{
    const auto* e = dynamic_cast<const EntityClient*>(entity);
    return e && m_state.archNemesisEntity != -1 && m_state.archNemesisEntity == e->entityId;
}
