/*
 * Turns received covenant records into a covenant the rest of the client can ask about. ReadUpdate
 * reads the whole record into record, then spreads its values over the shared fields, comparing
 * some with the previous ones to catch a fall, a new home or a souring relation. readOnce
 * separates the first record, which describes a state, from later ones, which can announce a
 * change. The questions after it draw on both places: influence comes from the stats, while
 * offered quests and raids are read straight from record, the quests being matched against the
 * game client's quest mirrors.
 */
#include "client/CovenantClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/QuestClient.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/ShaderHandles.h"
#include "core/EnumNames.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/CovenantTrait.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "sound/SoundSystem.h"
#include "world/World.h"

#include <algorithm>

CovenantClient::CovenantClient(int covenantIndex)
{
    index = covenantIndex;
    inventory = new InventoryClient;
    goods = std::make_unique<InventoryClient>();
    // GetGoodsItem bounds its index by the size of this group, so at size 0 it answers null for
    // any index until the group is given places.
    goods->SetGroupSize(kGoodsGroup, 0);
    if (g_gameData && g_resourceManager)
        if (const std::string sound = g_gameData->GetSystemString("SoundNameCovenantEliminated"); !sound.empty())
            g_resourceManager->Request(sound, eliminatedSound);
}

CovenantClient::~CovenantClient() = default; // the handles go back to the resource manager while it lives

bool CovenantClient::ReadUpdate(MessageBuffer& buffer)
{
    CovenantRecord& r = record;
    std::vector<float>& oldRelations = m_previousRelations; // kept: an update allocates nothing
    // The old relations have to be saved before Read overwrites them. They are clamped values,
    // because the loop further down writes the clamped relation back into the record.
    oldRelations.clear();
    for (const CovenantRelationSlot& slot : r.relations)
        oldRelations.push_back(slot.relation);
    const int oldHomeLevel = r.homeLevel;
    const bool ok = r.Read(buffer);
    kills = r.kills;
    ancientCount = r.ancientCount;
    SetDefinitionIndex(r.definitionIndex);
    name = r.name;
    // oldHomeLevel was taken before Read, so the check below can see a move: once readOnce is set,
    // a home level going from 2 to 5 creates level 5, while an unchanged or negative level creates
    // nothing.
    home = WorldPos2(r.homeLevel, r.homeX, r.homeY);
    // A new home on a level this world has not made yet (a settled town) is made here too; a world
    // without town areas makes none.
    if (readOnce && r.homeLevel != oldHomeLevel && r.homeLevel >= 0 && g_world && !g_world->townAreas.empty())
        g_world->CreateLevel(r.homeLevel, -1, -1, true);
    // The sound of a covenant falling plays once, never for one already gone in the first record.
    if (readOnce && r.eliminated && !eliminated && eliminatedSound.IsValid() && g_soundSystem &&
        g_soundSystem->IsRunning())
        if (SoundChannel* channel = g_soundSystem->GetFreeChannel())
        {
            // The sound gets no place in the world; it is started with the entity id of the local
            // player's body, or -1 while there is none.
            const LocalPlayerAccess* player = g_gameClient ? g_gameClient->GetLocalPlayer() : nullptr;
            const EntityClient* body = player ? player->GetPlayerEntity() : nullptr;
            WorldPos3 nowhere;
            nowhere.cell = -1;
            g_soundSystem->StartChannel(nowhere, channel, eliminatedSound, body ? body->entityId : -1, 0, false, 0.0f,
                                        0.0f);
        }
    // Stored only after the sound check, which needs the old value to tell a fall that has just
    // happened from one already known.
    eliminated = r.eliminated;
    destroyer = r.destroyerEntryId != -1 && g_database ? g_database->GetEntryById(r.destroyerEntryId) : nullptr;
    // Example: 40 from adventure, 10 from competition, 25 from the world and 5 transferred make
    // 80. GetInfluence returns this sum from the stats, and GetTradeRouteValue uses it to limit a
    // route toward this covenant.
    const int influence = r.influenceAdventure + r.influenceCompetition + r.influenceWorld + r.influenceTransferred;
    const std::pair<int, int> values[] = {{CovenantStat::InfluenceAdventure, r.influenceAdventure},
                                          {CovenantStat::InfluenceCompetition, r.influenceCompetition},
                                          {CovenantStat::InfluenceWorld, r.influenceWorld},
                                          {CovenantStat::InfluenceTransferred, r.influenceTransferred},
                                          {CovenantStat::AbsoluteInfluence, influence},
                                          {CovenantStat::GuardCosts, r.guardCosts},
                                          {CovenantStat::People, r.people},
                                          {CovenantStat::Items, r.items},
                                          {CovenantStat::LifeStone, r.lifeStone},
                                          {CovenantStat::House, r.house},
                                          {CovenantStat::Money, r.moneyStat}};
    for (const auto& [stat, value] : values)
        stats.Set(stat, value);
    level = r.level;
    SetHealth(r.lifestoneHealth);
    SetMaxHealth(r.lifestoneMaxHealth);
    for (int i = 0; i < int(r.relations.size()); ++i)
    {
        CovenantRelationSlot& slot = r.relations[std::size_t(i)];
        slot.relation = std::clamp(slot.relation, 0.0f, kMaxRelationValue);
        // Slots from kMaxCovenants on are clamped in the record but get no shared relation, state
        // or trade route.
        if (i >= kMaxCovenants)
            continue;
        if (int(relations.size()) <= i)
            relations.resize(std::size_t(i) + 1);
        relations[std::size_t(i)].relation = slot.relation;
        SetRelationState(i, slot.state);
        GameTime since;
        since.days = slot.routeData[0];
        since.hours = slot.routeData[1];
        since.minutes = slot.routeData[2];
        since.seconds = slot.routeTime;
        SetTradeRouteAt(i, slot.routeValue, since);
        // A friendship going sour toward the newest covenant explains relations.
        const bool fell = i < int(oldRelations.size()) && oldRelations[std::size_t(i)] > kLowRelation &&
                          slot.relation <= kLowRelation;
        // With kLowRelation at 45, a drop from 50 to 45 counts and one from 45 to 40 does not, so
        // the topic answers the crossing and not each further loss. A slot the previous record
        // lacked has nothing to fall from.
        LocalPlayerAccess* player = g_gameClient ? g_gameClient->GetLocalPlayer() : nullptr;
        if (fell && player && i != index && g_gameClient && i == g_gameClient->GetCovenantCount() - 1)
            player->ShowHelpTopic("LowRelation");
    }
    // One entry is kept for each index in the record, null included, so positions here match
    // r.traits. Readers must test for null, as GetTraitWithIcon does.
    traits.clear();
    for (int trait : r.traits)
        traits.push_back(g_gameData && trait >= 0 && trait < int(g_gameData->CovenantTraits.size())
                             ? g_gameData->CovenantTraits[std::size_t(trait)]
                             : nullptr);
    // Set last, because the checks above must still find it false while the first record is being
    // applied.
    readOnce = true;
    return ok;
}

// The amount that earns income is capped by a value scaled from the other covenant's influence.
// For an amount of 500 and a scaled value of 300 the base is 300; a negative scaled value counts
// as 0. A covenant without a mirror gives no income.
int CovenantClient::GetTradeRouteValue(int amount, int covenantIndex, int size, const GameTime& start) const
{
    const CovenantClient* other = g_gameClient ? g_gameClient->GetCovenantClient(covenantIndex) : nullptr;
    if (!other || !g_gameData)
        return 0;
    const int base = std::min(amount, std::max(0, g_gameData->GetLevelScaledValue(float(other->GetInfluence()))));
    return g_gameData->GetTradeRouteIncome(GameTime::Subtract(start, g_gameClient->GetGameTime()), size, base);
}

// The request is repeated on later calls for as long as the handle is not valid, and the handle is
// returned either way, so a caller has to expect an invalid one.
const ResourceHandle& CovenantClient::GetSmallCrest()
{
    const CovenantDefinition* definition = GetDefinition();
    if (!crest.IsValid() && definition && !definition->SmallCrestName.empty() && g_shaderHandles)
        g_shaderHandles->SetShaderHandle(definition->SmallCrestName, crest, kSmallCrestShaderKind);
    return crest;
}

// n is counted down only on traits with an icon, since the && chain stops before n-- for the
// others. With traits of icon, null, no icon, icon, n = 1 passes the first, leaves the middle two
// uncounted and returns the fourth. A negative n never matches and gives null.
const CovenantTrait* CovenantClient::GetTraitWithIcon(int n) const
{
    for (const CovenantTrait* trait : traits)
        if (trait && !trait->TextureName.empty() && n-- == 0)
            return trait;
    return nullptr;
}

// A level of -1 asks for any level. Quests that are ended, solved, hidden or already held by the
// local player are passed over.
bool CovenantClient::OffersOpenQuest(int level) const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    if (!player || !g_gameClient)
        return false;
    for (int id : record.offeredQuests)
    {
        QuestClient* quest = g_gameClient->GetQuest(id);
        if (!quest || !quest->definition || quest->ended || quest->solved || quest->definition->StayHidden ||
            player->FindQuest(id))
            continue;
        if (level == -1 || quest->TargetsLevel(level))
            return true;
    }
    return false;
}

bool CovenantClient::HasOfferableQuest() const
{
    return OffersOpenQuest(-1);
}

bool CovenantClient::HasOfferableQuestInLevel(int level) const
{
    // The guard keeps a caller's -1 from turning into the any-level question of OffersOpenQuest.
    return level >= 0 && OffersOpenQuest(level);
}

bool CovenantClient::HasSolvedQuest() const
{
    const bool player = g_client && g_client->m_localPlayer;
    return player && g_gameClient && g_gameClient->HasSolvedQuestAmong(record.offeredQuests);
}

bool CovenantClient::OffersQuest(int questIndex) const
{
    return std::find(record.offeredQuests.begin(), record.offeredQuests.end(), questIndex) != record.offeredQuests.end();
}

ItemBase* CovenantClient::GetGoodsItem(int n) const
{
    if (!goods || n < 0 || n >= goods->GetGroupSize(kGoodsGroup))
        return nullptr;
    return goods->GetItem(kGoodsGroup, n);
}

int CovenantClient::GetInfluence() const
{
    return stats.Get(CovenantStat::AbsoluteInfluence);
}

bool CovenantClient::IsUnderAttack() const
{
    if (record.underRaid)
        return true;
    if (!g_gameClient)
        return false;
    // Attacks that come from quests are not in the raid flag, so they are found by walking the
    // quest mirrors; an index without a mirror is skipped.
    for (int i = 0; i < int(g_gameClient->m_state.questsPresent.size()); ++i)
    {
        const QuestClient* quest = g_gameClient->GetQuest(i);
        if (!quest || !quest->IsActive() || quest->ended || quest->solved || quest->giverCovenant != index)
            continue;
        switch (quest->questType)
        {
        case int(QuestType::Assassin):
        case int(QuestType::RenegadeAttack):
        case int(QuestType::TownAttack):
        case int(QuestType::Siege):
        case int(QuestType::MonsterScout):
            return true;
        default:
            break;
        }
    }
    return false;
}
