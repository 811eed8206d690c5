/*
 * Answers questions about places and those found there, and keeps the small records that depend on
 * them: the town point and the threat nearest the town centre, and a mask of the covenants present
 * in each level. Level 0 is the town throughout. Other methods build display names, pick random
 * positions and members, move guards between leaders, and handle first contact between covenants.
 * Entity references read from a buffer follow a fixed order: clear, read, then resolve, because an
 * entity may be referred to before it can be found.
 */
#include "server/Game.h"

#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/game/SameLevelDistance.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kUniqueRarity = 5;       // MonsterRarity::Unique
constexpr float kRecruitNearRadius = 50.0f; // how near a recruit counts as "at" a place

// Gives 0 without a generator, which makes Between return its lower bound.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

float Between(float low, float high)
{
    return low + Draw() * (high - low);
}

// Accepts null and gives null for it. A non-null result proves that the entity is an Actor, which
// the static casts in this file's callers rely on.
const Actor* AsRecruit(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->HasRecruitData() ? actor : nullptr;
}
} // namespace

void Game::GetCovenantName(int index, std::string& out) const
{
    out = CovenantBase::GetColoredName(GetCovenantAt(index));
}

namespace
{
// Builds the name and, if asked, one suffix in brackets: the covenant's name if there is one,
// otherwise the NPC's title. With playerText set, names, labels and covenant names go through
// SanitizePlayerText, while an actor's GetDisplayName receives the flag itself.
std::string DisplayName(const Sentient* sentient, bool withSuffix, bool colored, bool titles, bool playerText)
{
    if (!sentient)
        return std::string();
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    const auto* player = PlayerCast<const Player>(sentient);
    const auto safe = [playerText](const std::string& text)
    { return playerText ? Game::SanitizePlayerText(text) : text; };
    std::string name = actor ? actor->GetDisplayName(colored, titles, playerText)
                             : safe(player ? player->name : sentient->label);
    if (!withSuffix)
        return name;
    if (const Covenant* covenant = sentient->GetCovenant())
        return name + " (" + safe(CovenantBase::GetColoredName(covenant)) + ")";
    if (!actor || actor->npcType == NpcType::None || actor->npcType == NpcType::OneShot)
        return name;
    std::string title;
    // A wandering vendor outside the town gets the general title even if its monster type has one;
    // in the town the type's own title applies.
    if (actor->npcType == NpcType::VendorWandering && actor->position.cell != 0)
        title = "$$NpcTypeVendorWandering$$";
    else if (actor->monsterType)
        title = actor->monsterType->NpcTitle;
    // With no title so far, a text key is formed from the type's name, in the same shape as the
    // vendor's key above.
    if (title.empty())
        title = "$$NpcType" + NpcTypeName(actor->npcType) + "$$";
    return name + " (" + title + ")";
}
} // namespace

std::string Game::GetSentientDisplayName(const Sentient* sentient, bool withSuffix, bool colored, bool titles) const
{
    return DisplayName(sentient, withSuffix, colored, titles, false);
}

std::string Game::GetSentientTextName(const Sentient* sentient, bool withSuffix, bool colored, bool titles) const
{
    return DisplayName(sentient, withSuffix, colored, titles, true);
}

bool Game::IsNight() const
{
    // Night runs across midnight, so it is either side of the day, not a single range. With a
    // sunrise start of 5 and a sunset end of 21, hours 4.9 and 21.1 are night, while exactly 5 and
    // 21 are not.
    return g_gameData && (hourOfDay < double(g_gameData->SunriseStart) || hourOfDay > double(g_gameData->SunsetEnd));
}

bool Game::IsRecruitWithin(const WorldPos2& position, float radius)
{
    std::vector<Entity*> near;
    QueryEntitiesInRadius(position, radius, false, false, near);
    return std::any_of(near.begin(), near.end(), [](const Entity* e) { return AsRecruit(e) != nullptr; });
}

bool Game::IsCovenantHomeWithin(const WorldPos2& position, float radius) const
{
    for (const Covenant* covenant : covenants)
    {
        if (!covenant || covenant->destroyed)
            continue;
        const WorldPos2 home = covenant->GetHomePosition(nullptr);
        // A negative cell means the covenant has no home to measure from. A home exactly at the
        // radius does not count.
        if (home.cell >= 0 && WorldPos2::Distance(home, position) < radius)
            return true;
    }
    return false;
}

bool Game::IsOnScreenOfAnyPlayer(const WorldPos2& position) const
{
    // The closest player is enough: if that one is too far away, so are the others.
    const Player* closest = GetClosestPlayerAnyState(position);
    return closest && g_gameData && WorldPos2::Distance(closest->position, position) < g_gameData->OnScreenDistance;
}

Actor* Game::FindRecruitNear(const WorldPos2& position)
{
    std::vector<Entity*> near;
    QueryEntitiesInRadius(position, kRecruitNearRadius, false, false, near);
    // The query may return entities from other levels, so the cell is compared too. The first
    // recruit in the query's order is returned, not necessarily the nearest.
    for (Entity* entity : near)
        if (AsRecruit(entity) && entity->position.cell == position.cell)
            return static_cast<Actor*>(entity);
    return nullptr;
}

const MonsterType* Game::GetActorBaseMonsterType(const Actor* actor)
{
    const MonsterType* type = actor ? actor->monsterType : nullptr;
    // Types of unique rarity or above are replaced by their non-unique type; the rest come back
    // unchanged.
    return type && type->Rarity >= kUniqueRarity ? type->GetNonUniqueType() : type;
}

void Game::GetPlayerLevelRange(int& minimum, int& average, int& maximum, const Player* leaveOut) const
{
    constexpr int kHighest = 100; // the definitions' highest level
    minimum = kHighest;
    maximum = 0;
    int sum = 0;
    int count = 0;
    for (const Player* player : players)
    {
        if (!player || player == leaveOut)
            continue;
        const int level = player->GetStat(CharacterStat::Level);
        minimum = std::min(minimum, level);
        maximum = std::max(maximum, level);
        sum += level;
        ++count;
    }
    if (count == 0)
    {
        // Without this, an empty set of players would report a minimum of 100 and divide by zero
        // below.
        minimum = average = maximum = 0;
        return;
    }
    // Levels 3 and 4 average 3.5 and give 4; levels 3, 3 and 4 average about 3.33 and give 3.
    average = int(std::floor(double(sum) / double(count) + 0.5)); // halves up
}

// Draws a point, finds the vertical and horizontal border on the far side of it, and returns a
// random position along whichever is farther. With a margin of 4, a level of 100 by 100 and the
// point (30, 10), both borders lie at 96; the distances are 66 and 86, so y becomes 96 and x is
// drawn between 4 and 96.
WorldPos2 Game::GetRandomBorderPosition() const
{
    if (!g_gameData)
        return WorldPos2(0, 0.0f, 0.0f);
    const float margin = 4.0f * g_gameData->TileSize;
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    const float x = Draw() * w;
    const float y = Draw() * g_gameData->BlockHeight;
    const float edgeX = x < w * 0.5f ? w - margin : margin;
    const float edgeY = y < h * 0.5f ? h - margin : margin;
    WorldPos2 out(0, 0.0f, 0.0f);
    if (std::fabs(y - edgeY) > std::fabs(x - edgeX))
    {
        out.x = Between(margin, w - margin);
        out.y = edgeY;
    }
    else
    {
        out.x = edgeX;
        out.y = Between(margin, h - margin);
    }
    return out;
}

// Picks a strip along one side by weight, or with inside set any point in the level, keeping two
// tiles from the outer edge. The strips are a block deep: w4 is the low y side, w2 low x, w3 high
// x and w1 high y.
WorldPos2 Game::GetRandomEdgePosition(int level, float w1, float w2, float w3, float w4, bool inside) const
{
    WorldPos2 out(level, 0.0f, 0.0f);
    if (!g_gameData)
        return out;
    const float o = 2.0f * g_gameData->TileSize;
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    const float bw = g_gameData->BlockWidth;
    const float bh = g_gameData->BlockHeight;
    // The weights are stacked in the order w4, w2, w3, w1. With w1 to w4 as 1, 2, 3 and 4, an r
    // below 4 gives low y, below 6 low x, below 9 high x, and the rest high y. If all are 0, r is
    // 0 and the last branch is taken.
    const float r = Draw() * (w1 + w2 + w3 + w4);
    if (inside)
    {
        out.x = Between(o, w - o);
        out.y = Between(o, h - o);
    }
    else if (r < w4)
    {
        out.x = Between(o, w - o);
        out.y = Between(o, bh);
    }
    else if (r < w4 + w2)
    {
        out.x = Between(o, bw);
        out.y = Between(o, h - o);
    }
    else if (r < w4 + w2 + w3)
    {
        out.x = w - Between(o, bw);
        out.y = Between(o, h - o);
    }
    else
    {
        out.x = Between(o, w - o);
        out.y = h - Between(o, bh);
    }
    if (g_gameData->UseCollision && g_worldGrid.cellWidth > 0.0f)
    {
        const Vec2 snapped = WorldToCell(Vec2(out.x, out.y), true, false);
        out.x = snapped.x;
        out.y = snapped.y;
    }
    // Comes after the snap, since moving to a grid point changes the coordinates being normalised.
    out.Normalize();
    return out;
}

void Game::OfferTownPoint(const WorldPos2& position)
{
    if (position.cell != 0)
        return;
    // A stored cell other than 0 means no town point is held yet. Without a world there is no
    // centre to compare by, so the latest offer simply replaces the old one.
    if (closestTownPoint.cell != 0 || !g_world)
    {
        closestTownPoint = position;
        return;
    }
    const WorldPos2& centre = g_world->townCenterPosition;
    // On equal distances the point already held stays.
    if (WorldPos2::Distance(position, centre) < WorldPos2::Distance(closestTownPoint, centre))
        closestTownPoint = position;
}

void Game::UpdateLevelCovenantPresence(int level)
{
    if (level < 0)
        return;
    // Levels skipped by the growth get an empty mask until they are updated themselves.
    if (int(levelCovenantPresence.size()) <= level)
        levelCovenantPresence.resize(std::size_t(level) + 1, 0u);
    // Rebuilt from nothing on each call, so a covenant that has left loses its bit. A covenant
    // counts through its home or through a recruit in the level: indices 0 and 3 give 1 + 8 = 9.
    uint32_t mask = 0;
    constexpr int kMaskBits = 32; // covenant indices fit one mask word
    for (const Covenant* covenant : covenants)
        if (covenant && !covenant->destroyed && covenant->index < kMaskBits &&
            covenant->GetHomePosition(nullptr).cell == level)
            mask |= 1u << covenant->index;
    ScratchVector<int> ids;
    CollectLevelEntityIds(level, ids.Items());
    for (int id : ids)
    {
        const Entity* entity = GetEntity(id);
        const Covenant* covenant = AsRecruit(entity) ? entity->GetCovenant() : nullptr;
        if (covenant && covenant->index >= 0 && covenant->index < kMaskBits)
            mask |= 1u << covenant->index;
    }
    levelCovenantPresence[std::size_t(level)] = mask;
}

// Appends to out without clearing it, so a caller can gather several levels in one list.
void Game::CollectActorsInLevel(int level, bool onlyWithCovenant, std::vector<Actor*>& out)
{
    ScratchVector<int> ids;
    CollectLevelEntityIds(level, ids.Items());
    for (int id : ids)
        if (Entity* entity = GetEntity(id); AsRecruit(entity) && (!onlyWithCovenant || entity->GetCovenant()))
            out.push_back(static_cast<Actor*>(entity));
}

Actor* Game::PickRandomActorInLevel(int level)
{
    std::vector<Actor*> found;
    CollectActorsInLevel(level, true, found);
    if (found.empty())
        return nullptr;
    // The empty list has been ruled out, so index 0 is valid when there is no generator.
    return found[std::size_t(g_random ? g_random->Int(int(found.size()), 0) : 0)];
}

Entity* Game::GetCovenantPeer(const Sentient* sentient) const
{
    const Covenant* covenant = sentient ? sentient->GetCovenant() : nullptr;
    if (!covenant)
        return nullptr;
    for (const SafePointer& cell : covenant->members)
        if (Entity* member = cell.GetAs<Entity>(); member && member != sentient)
            return member;
    // A sentient alone in its covenant is its own peer, so callers must expect to get the same one
    // back; null means it has no covenant.
    return const_cast<Sentient*>(sentient);
}

Entity* Game::PickRandomMemberOfWeightedCovenant(bool includePlayerCovenants, const Covenant* excluded) const
{
    const Covenant* covenant = PickWeightedRandomCovenant(includePlayerCovenants, excluded);
    if (!covenant)
        return nullptr;
    // Member cells can be empty, so the present members are gathered first and the random index
    // cannot land on a gap.
    std::vector<Entity*> members;
    for (const SafePointer& cell : covenant->members)
        if (Entity* member = cell.GetAs<Entity>())
            members.push_back(member);
    if (members.empty())
        return nullptr;
    return members[std::size_t(g_random ? g_random->Int(int(members.size()), 0) : 0)];
}

// Adds the level's share, rounded down, to the value of what is worn; items outside the equipment
// group do not count. At 2.5 per level, level 3 gives 7, and two items worth 10 and 5 bring it to
// 22.
int Game::GetSentientWorth(const Sentient* sentient) const
{
    if (!sentient)
        return 0;
    const float perLevel = g_gameData ? g_gameData->PersonWorthPerLevel : 0.0f;
    int worth = int(std::floor(perLevel * float(sentient->GetStat(CharacterStat::Level))));
    if (const InventoryBase* items = sentient->GetInventory())
        for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
            if (const ItemBase* item = items->GetItem(InventoryGroupIndex::Equipment, slot))
                worth += item->GetValue(true);
    return worth;
}

void Game::TransferGuardFollowers(Sentient* from, Sentient* to)
{
    if (!from || !to)
        return;
    // The guards are copied out first, because detaching a follower while walking the followers
    // list could disturb the walk. Followers with another task stay with their leader.
    std::vector<Actor*> guards;
    for (const SafePointer& cell : from->followers)
        if (Actor* actor = cell.GetAs<Actor>(); actor && actor->covenantTask == Actor::kGuardTask)
            guards.push_back(actor);
    for (Actor* guard : guards)
    {
        Sentient::DetachFollower(guard, from);
        Sentient::AttachFollower(guard, to, -1, false); // no limit: they were following already
        // The guarded spot moves along too; otherwise the guard would keep the position set for
        // its former leader.
        guard->guardPosition = to->position;
    }
}

void Game::DiscoverGateForPlayers(int level, Player* finder)
{
    if (finder)
        finder->DiscoverGate(level);
    if (!g_gameData || !g_gameData->ShouldShareGates)
        return;
    // The finder was already told above and is skipped. With sharing on, a null finder still
    // reveals the gate to all players.
    for (Player* player : players)
        if (player && player != finder)
            player->DiscoverGate(level);
}

// Sends the news only if the first player's covenant is known to at least one of the three, and
// returns whether it was sent. The third covenant counts for this test but is not named in the
// message.
bool Game::SendMsgToInvolvedPlayers(const Covenant* a, const Covenant* b, const Covenant* c, const std::string& text,
                                    int value)
{
    const Player* first = GetPlayerAt(0);
    const Covenant* own = first ? first->GetCovenant() : nullptr;
    if (!own)
        return false;
    const auto knows = [own](const Covenant* other) {
        return other && other->GetRelationState(own->index) != CovenantTreaty::Unknown;
    };
    if (!knows(a) && !knows(b) && !knows(c))
        return false;
    SendMsg(4, text, true, value, a ? a->index : -1, b ? b->index : -1);
    return true;
}

void Game::MeetCovenants(Covenant* a, Covenant* b)
{
    if (!a || !b || a == b)
        return;
    bool playerMet = false;
    // Each covenant keeps its own view of the other, so both directions are handled, and a side
    // that already knows the other keeps its present relation.
    for (auto [one, other] : {std::pair<Covenant*, Covenant*>{a, b}, std::pair<Covenant*, Covenant*>{b, a}})
    {
        if (one->GetRelationState(other->index) != CovenantTreaty::Unknown)
            continue;
        // The relation is set before OnFirstContact, so that call already finds the two at peace.
        one->SetRelationState(other->index, CovenantTreaty::Peace);
        one->OnFirstContact(other);
        playerMet = playerMet || IsPlayerCovenant(one) || IsPlayerCovenant(other);
    }
    // Reached without a return only if a player's covenant took part in a new contact; repeated
    // meetings therefore do not begin the quests below again.
    if (!playerMet)
        return;
    UpdatePlayerCovenantRelations();
    constexpr int kMeetAnyRaceQuestType = QuestType::LocateAnyRace;
    for (Quest* quest : worldQuests)
        if (quest && quest->questType == kMeetAnyRaceQuestType)
            BeginQuest(quest);
}

void Game::ClearEntityReferences()
{
    // Dropping the queued addresses and lowering the flag together makes the next reads queue
    // again instead of looking entities up at once.
    m_pendingReferencePlaces.clear();
    m_pendingReferenceIds.clear();
    m_referencesResolved = false;
}

void Game::ReadEntityReference(SafePointer& place, bool resolveNow, MessageBuffer& buffer)
{
    // The id is read before the branch so that the buffer advances equally either way.
    const int id = buffer.ReadInt();
    if (resolveNow || m_referencesResolved)
    {
        place = FindEntityByUniqueId(id);
        return;
    }
    place = nullptr;
    // The address of the place is kept, not a copy, so the SafePointer must not move or be
    // destroyed before ResolveEntityReferences; growing a vector that holds it would leave this
    // pointer dangling.
    m_pendingReferencePlaces.push_back(&place);
    m_pendingReferenceIds.push_back(id);
}

void Game::ResolveEntityReferences()
{
    // From here on, references are looked up as they are read, until ClearEntityReferences lowers
    // the flag.
    m_referencesResolved = true;
    // The two lists are filled in step, so index i pairs a place with its id. They are emptied
    // afterwards, so a second call changes nothing.
    for (std::size_t i = 0; i < m_pendingReferencePlaces.size(); ++i)
        *m_pendingReferencePlaces[i] = FindEntityByUniqueId(m_pendingReferenceIds[i]);
    m_pendingReferencePlaces.clear();
    m_pendingReferenceIds.clear();
}

void Game::NoteTownThreat(const WorldPos2& position)
{
    if (position.cell != 0 || !g_world)
        return;
    const WorldPos2& centre = g_world->townCenterPosition;
    // A negative cell means no threat is noted yet. After that only a position strictly nearer to
    // the centre replaces it: with one held at distance 30, an offer at 20 is taken and one at 30
    // is not.
    if (townThreat.cell < 0 || WorldPos2::Distance(position, centre) < WorldPos2::Distance(townThreat, centre))
        townThreat = position;
}
