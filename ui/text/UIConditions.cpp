// The game-state UI conditions: each reads the client's mirrors for the widget's entity or covenant
// and changes nothing. A missing object gives false unless the case says otherwise.
#include "ui/text/UITextSupport.h"

#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/GlobalStats.h"
#include "client/QuestClient.h"
#include "client/UserProfile.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "net/EntityRecord.h"
#include "render/GraphicsSystem.h"
#include "server/ServerHost.h"
#include "ui/MiniMap.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/WorldMap.h"
#include "ui/widgets/UISkillSlot.h"
#include "world/World.h"

#include <cmath>

namespace uitext
{
namespace
{
constexpr int kChallengeFlagLow = 1;   // the challenge flags run from 1
constexpr int kChallengeFlagHigh = 18; // to 18, the last challenge
constexpr int kWeaponSlot = 14;        // of the equipment group
constexpr int kEquipmentGroup = 1;
constexpr int kEquipmentSlots = 22;
constexpr int kBagGroupFirst = 2, kBagGroupLast = 5; // the four bags
constexpr int kLowPotionCount = 4;
constexpr int kPlayerEntityKind = 12; // the replicated kind of another player's entity

bool UserVarBool(const char* name)
{
    return g_userVarSystem && g_userVarSystem->GetBool(name);
}

int UserVarInt(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetInt(name) : 0;
}

std::string UserVarString(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

float GameSystemValue(const char* key, float fallback)
{
    return g_gameData ? DatabaseEntry::GetFloat(g_gameData->GameSystemEntry, key, fallback) : fallback;
}

bool FakeGameRuns()
{
    return g_gameClient && g_gameClient->m_backgroundGame;
}

// The player's flag n; in the front end (no player, or the background game's) the flag of the
// character last parsed for the selection screen.
bool PlayerFlag(int flag)
{
    if (flag < 0 || flag >= PlayerClient::kPlayerFlagCount)
        return false;
    const PlayerClient* player = LocalPlayer();
    if (!player || FakeGameRuns())
        return g_gameClient && g_gameClient->IsPlayerFlagSet(flag);
    return player->HasPlayerFlag(flag);
}

bool PlayerClassIs(const char* className)
{
    const PlayerClient* player = LocalPlayer();
    const CharacterClass* own = player ? player->GetCharacterClass() : nullptr;
    const CharacterClass* named = g_gameData ? g_gameData->FindCharacterClass(className) : nullptr;
    return own && own == named;
}

bool QuestFailed(const QuestBase& quest)
{
    return quest.failReason != 0;
}

bool QuestCompleteNotFailed(const QuestBase& quest)
{
    return quest.IsComplete(false) && !QuestFailed(quest);
}

// The quest of the player's slot named by the widget's bound user var while the parent widget is selected.
QuestClient* SelectedSlotQuest(const UIWidget& widget)
{
    if (!widget.parentWidget || !widget.parentWidget->selected)
        return nullptr;
    const std::string text = widget.GetUserVarText();
    return StartsLikeNumber(text) ? PlayerQuestSlot(StringToInt(text)) : nullptr;
}

// The quest a nemesis condition asks about: 0 the player's slot of "SelectedActiveQuest", 1 the quest
// whose id is "SelectedQuest".
const QuestBase* NemesisSelectedQuest(int parameter)
{
    if (parameter == 0)
    {
        const std::string slot = UserVarString("SelectedActiveQuest");
        return StartsLikeNumber(slot) ? PlayerQuestSlot(StringToInt(slot)) : nullptr;
    }
    if (parameter == 1)
        return QuestNamedByUserVar("SelectedQuest");
    return nullptr;
}

bool SameQuest(const QuestBase* a, const QuestBase* b)
{
    return a && b && a->questId == b->questId;
}

int HighestChallengeFlag()
{
    for (int flag = kChallengeFlagHigh; flag >= kChallengeFlagLow; --flag)
        if (PlayerFlag(flag))
            return flag;
    return 0;
}

bool ReadyChallenge()
{
    const int h = UserVarInt("MonsterStartingLevel");
    const int k = HighestChallengeFlag();
    if (k == 0)
        return h >= 6;
    if (k == kChallengeFlagHigh)
        return false;
    if (k == kChallengeFlagHigh - 1)
        return h >= 100;
    return h >= 6 * k + 6;
}

// The lowest monster level of a world difficulty: the level a character needs for it.
int DifficultyMinLevel(int difficulty)
{
    if (!g_gameData)
        return 0;
    const auto& starts = g_gameData->DifficultyMonsterLevelStart;
    return difficulty >= 0 && difficulty < int(starts.size()) ? starts[std::size_t(difficulty)] : 0;
}

bool CanPlayDifficulty(int difficulty, const char* beatVar)
{
    return UserVarInt("ParsedCharacterLevel") >= DifficultyMinLevel(difficulty) || UserVarBool(beatVar);
}

int WidgetTextLevel(const UIWidget& widget)
{
    const int level = StartsLikeNumber(widget.text) ? StringToInt(widget.text) : 0;
    return level == 0 ? 1 : level;
}

int SelectedDifficulty()
{
    return WorldDifficultyLevelFromName(UserVarString("WorldDifficultyLevel"));
}

bool AnyEquipped(bool (*test)(const ItemBase&))
{
    const PlayerClient* player = LocalPlayer();
    if (!player)
        return false;
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
        if (const ItemBase* item = player->GetItem(kEquipmentGroup, slot); item && test(*item))
            return true;
    return false;
}

int HealthPotionCount()
{
    const PlayerClient* player = LocalPlayer();
    if (!player || !player->GetInventory())
        return 0;
    int count = 0;
    for (int group = kBagGroupFirst; group <= kBagGroupLast; ++group)
        for (int slot = 0; slot < player->GetInventory()->GetGroupSize(group); ++slot)
            if (const ItemBase* item = player->GetItem(group, slot);
                item && item->ItemRequirement == ItemRequirement::Health)
                count += std::max(1, item->StackCount);
    return count;
}

bool ProfileHasNewUnlock(const std::function<bool(const std::string&)>& test)
{
    const UserProfile* profile = g_gameClient ? g_gameClient->m_userProfile : nullptr;
    if (!profile)
        return false;
    for (const std::string& name : profile->m_newUnlocks)
        if (test(name))
            return true;
    return false;
}

// The database entry of the world being played; none outside a game.
const DatabaseEntry* CurrentWorldEntry()
{
    return g_world ? g_world->entry : nullptr;
}

bool ScoreTrophy(const char* minKey)
{
    const DatabaseEntry* world = CurrentWorldEntry();
    if (!world)
        return false;
    // A world awards trophies unless it says otherwise.
    const bool awards = !DatabaseEntry::FindField(world, "AwardTrophy") || DatabaseEntry::GetBool(world, "AwardTrophy");
    return awards && PlayerStat(CharacterStat::Score) >= DatabaseEntry::GetInt(world, minKey);
}

// The quest an NPC offers the player: the first one its record names.
QuestClient* EntityQuest(const EntityClient* entity)
{
    if (!entity || entity->record.quests.empty() || !g_gameClient)
        return nullptr;
    return g_gameClient->GetQuest(entity->record.quests.front());
}

// The best character level of the global statistics reaches the level.
bool BestLevelAtLeast(int level)
{
    if (!g_globalStats)
        return false;
    std::vector<StatRankingRecord> ranking;
    int highest = 0;
    g_globalStats->BuildRanking(5, CharacterStat::Level, 0, 0, ranking, highest);
    return highest >= level;
}

bool EntityCanFight(const EntityClient* entity)
{
    return entity && (!entity->GetEntry() || entity->canAttack);
}

bool VictoryKind(int kind)
{
    return g_gameClient && g_gameClient->m_state.victoryKind == kind &&
           (g_gameClient->m_state.confirmWin || g_gameClient->IsGameWon());
}

bool LosingKind(int kind)
{
    return g_gameClient && g_gameClient->m_state.defeatReason == kind &&
           (g_gameClient->m_state.defeatPending || g_gameClient->IsGameLost());
}

bool AnyQuestPreventsWin(int kind)
{
    return g_gameClient && g_gameClient->IsWinPrevented(kind);
}

bool TownBeingSieged()
{
    if (FakeGameRuns() || !g_gameClient)
        return false;
    const int own = PlayerCovenantIndex();
    for (int i = 0; i < int(g_gameClient->m_state.questsPresent.size()); ++i)
    {
        const QuestClient* quest = g_gameClient->GetQuest(i);
        if (quest && quest->IsActive() && !QuestFailed(*quest) && !quest->IsComplete(false) && !quest->ended &&
            (own < 0 || quest->giverCovenant == own) && quest->questType == QuestType::Siege)
            return true;
    }
    return false;
}

bool ShowTreatiesOrRoutes(bool routes)
{
    if (!UserVarBool("rel_simplify"))
        return true;
    if (!g_gameClient)
        return false;
    const int count = g_gameClient->GetCovenantCount();
    for (int i = 0; i < count; ++i)
        if (const CovenantBase* a = g_gameClient->GetCovenant(i))
            for (int j = i; j < count; ++j)
                if (routes ? a->GetTradeRoute(j) != TradeRoute::None : a->GetRelationState(j) != CovenantTreaty::Peace)
                    return true;
    return false;
}

bool AnyHostileCovenant()
{
    const CovenantBase* own = PlayerCovenant();
    if (!own || !g_gameClient)
        return false;
    for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
        if (const CovenantBase* other = g_gameClient->GetCovenant(i); other && other->IsHostileTo(own->index, false))
            return true;
    return false;
}

// The local player's own covenant mirror (activities, statements, offers); none outside a game.
const PlayerCovenantClient* OwnCovenant()
{
    return LocalPlayer() ? client_access::PlayerCovenant() : nullptr;
}

const UserProfile* Profile()
{
    return g_gameClient ? g_gameClient->m_userProfile : nullptr;
}

// The widget's covenant and the player's covenant are friends (a mutual protection pact or an alliance).
bool FriendOfPlayer(const CovenantBase* c)
{
    const CovenantBase* p = PlayerCovenant();
    return c && p && c != p && p->IsGoodFriendOf(c->index);
}

// A vendor whose covenant offers the service.
bool VendorService(bool (CovenantBase::*service)() const)
{
    const EntityClient* e = InteractionEntity();
    const CovenantBase* c = e && e->isVendor && g_gameClient ? g_gameClient->GetCovenant(e->GetCovenantIndex()) : nullptr;
    return c && (c->*service)();
}

// The profile's record of the adventure reaches the trophy and stays below the next one.
bool BestTrophy(const UIWidget& widget, const char* level, const char* nextLevel)
{
    const UserProfile* profile = Profile();
    const std::string adventure = widget.conditionText.empty() ? widget.GetUserVarText() : widget.conditionText;
    if (!profile || adventure.empty())
        return false;
    const int record = profile->FindAdventureRecord(adventure);
    return record >= 0 && profile->HasTrophy(record, level, nextLevel);
}
// The definition of the skill the parent skill slot shows; none when the parent is no skill slot.
const SkillDefinition* ParentSkillDefinition(const UIWidget& widget)
{
    // The slot finds its skill each frame, before its children are drawn.
    const auto* slot = dynamic_cast<const UISkillSlot*>(widget.parentWidget);
    return slot && slot->skill ? slot->skill->definition : nullptr;
}
} // namespace

bool EvaluateGameCondition(const UIWidget& widget, int condition)
{
    using namespace UICondition;
    const PlayerClient* player = LocalPlayer();
    const int param = widget.showConditionParam;
    switch (condition)
    {
    // Player points and notices.
    case AttributePoints:
        return PlayerStat(CharacterStat::AttributePointsLeft) > 0;
    case SkillPoints:
        return PlayerStat(CharacterStat::SkillPointsLeft) > 0;
    case AttributePointsUnlookedAt:
        return player && player->attributePointsUnlooked;
    case SkillPointsUnlookedAt:
        return player && player->skillPointsUnlooked;
    case QuestNotice:
    {
        if (!player)
            return false;
        bool anyValid = false;
        for (int slot = 0; slot < PlayerClient::kQuestSlots && !anyValid; ++slot)
            anyValid = player->IsQuestSlotActive(slot);
        return !anyValid || player->HasQuestReadyToTurnIn();
    }

    // Relations.
    case AtWar:
        return AnyHostileCovenant();
    case AtWarWithCovenant:
    {
        const CovenantBase* selected = g_gameClient ? g_gameClient->GetCovenant(g_gameClient->m_selectedCovenant) : nullptr;
        return selected && PlayerCovenantIndex() >= 0 && selected->IsHostileTo(PlayerCovenantIndex(), false);
    }
    case OutstandingTradeRequest:
        return player && player->tradeRequester >= 0;
    case ImportantCovenant:
    case AliveKnownAiCovenant:
    {
        const CovenantBase* c = widget.GetCovenant(true);
        const CovenantBase* p = PlayerCovenant();
        if (!c || !p)
            return false;
        if (condition == AliveKnownAiCovenant)
            return c != p && !c->eliminated && p->IsKnownCovenant(c->index);
        auto warLike = [](int state) { return state == CovenantTreaty::War || state == CovenantTreaty::Raid; };
        return c == p || warLike(p->GetRelationState(c->index)) || warLike(c->GetRelationState(p->index));
    }
    case UICondition::TownBeingSieged:
        return uitext::TownBeingSieged();
    case ShowTreaties:
        return ShowTreatiesOrRoutes(false);
    case ShowTradeRoutes:
        return ShowTreatiesOrRoutes(true);
    case HaveCovenant:
    {
        const EntityClient* entity = widget.GetEntity();
        return entity && entity->GetCovenantIndex() != -1;
    }
    case UICondition::PlayerCovenant:
        return g_gameClient && PlayerCovenantIndex() >= 0 && PlayerCovenantIndex() == g_gameClient->m_selectedCovenant;
    case AnyPlayerCovenant:
        return g_gameClient && ((PlayerCovenantIndex() >= 0 && PlayerCovenantIndex() == g_gameClient->m_selectedCovenant) ||
                                (g_client && g_client->IsInServerPlayerSet(g_gameClient->m_selectedCovenant)));
    case AlliedWithCovenant:
    {
        const CovenantBase* c = widget.GetCovenant(true);
        return c && PlayerCovenantIndex() >= 0 && c->GetRelationState(PlayerCovenantIndex()) == CovenantTreaty::Alliance;
    }
    case CovenantRationingFood:
    case CovenantOutOfFood:
    {
        const CovenantBase* p = uitext::PlayerCovenant();
        if (!p)
            return false;
        const int food = p->stats.Get(CovenantStat::Food);
        if (condition == CovenantOutOfFood)
            return food <= 0;
        return float(food) < float(p->stats.Get(CovenantStat::People) + 1) * GameSystemValue("RationLimitPerPerson", 0.0f);
    }
    case InCovenantLevel:
    {
        const CovenantBase* p = uitext::PlayerCovenant();
        return p && player && player->position.cell == p->home.cell;
    }
    case DifferentCovenant:
    {
        const EntityClient* entity = widget.GetEntity();
        return entity && player && entity->GetCovenantIndex() != -1 && player->GetCovenantIndex() != -1 &&
               entity->GetCovenantIndex() != player->GetCovenantIndex();
    }

    // Covenant services.
    case CovenantCanRetrain:
    {
        const CovenantBase* c = widget.GetCovenant(true);
        return c && c->CanRetrain() && PlayerCovenantIndex() >= 0 &&
               c->GetRelationState(PlayerCovenantIndex()) == CovenantTreaty::Alliance;
    }
    case CovenantCanGamble:
    {
        const CovenantBase* c = widget.GetCovenant(true);
        return c && c->CanGamble();
    }

    // Vendors and the interaction entity.
    case UICondition::MonsterRarity:
    {
        const EntityClient* e = InteractionEntity();
        return e && e->record.rarity == param;
    }
    case Nemesis:
    case ArchNemesis:
    {
        const EntityClient* e = InteractionEntity();
        if (!e || !g_gameClient)
            return false;
        return condition == Nemesis ? g_gameClient->IsNemesis(e) : g_gameClient->IsArchNemesis(e);
    }
    case NormalVendor:
    {
        const EntityClient* e = InteractionEntity();
        return e && e->isVendor && !e->isGambler && !e->isGuardVendor;
    }
    case VendorCanGamble:
    case Gambler:
    {
        const EntityClient* e = InteractionEntity();
        return e && e->isGambler;
    }
    case TutorialQuest:
    {
        const EntityClient* e = InteractionEntity();
        return e && e->HasNewQuestForPlayer() && e->GetNpcType() == 11;
    }
    case CanFight:
        return EntityCanFight(InteractionEntity());
    case HasInventory:
        return InteractionEntity() != nullptr && !InteractionEntity()->GetInventory();
    case IsWarmaster:
    {
        const EntityClient* e = InteractionEntity();
        return e && e->GetNpcType() == 1;
    }
    case PlayerSelected:
    {
        const EntityClient* e = InteractionEntity();
        return e && e->replicatedKind == kPlayerEntityKind;
    }
    case NoPlayerSelected:
    {
        const EntityClient* e = InteractionEntity();
        return !(e && e->replicatedKind == kPlayerEntityKind);
    }
    case SelectedEntityInParty:
    {
        const EntityClient* e = InteractionEntity();
        return e && player && player->IsPartyMember(e);
    }

    // Crafting and service modes.
    case CraftItemMode:
        return g_gameClient && g_gameClient->m_craftMode && g_gameClient->GetCraftingType() == param;
    case Salvaging:
        return g_gameClient && g_gameClient->m_salvageMode;
    case AreGambling:
        return g_gameClient && g_gameClient->m_gamblingMode;
    case AreReducingPowerLoad:
        return g_gameClient && g_gameClient->m_reduceItemPowerLoadMode;
    case AreEnhancingItem:
        return g_gameClient && g_gameClient->m_enhanceItemMode;
    case AreIncreasingDurability:
        return g_gameClient && g_gameClient->m_increaseItemDurabilityMode;
    case AreCustomOrdering:
        return g_gameClient && g_gameClient->m_customOrderMode;

    // Player state.
    case LowHealth:
    {
        if (const EntityClient* e = widget.GetEntity())
            return e->GetMaxHealth() > 0 && float(e->GetHealth()) / float(e->GetMaxHealth()) < 0.25f;
        const CovenantBase* c = widget.GetCovenant(true);
        return c && c->GetMaxHealth() > 0 && float(c->GetHealth()) / float(c->GetMaxHealth()) < 0.25f;
    }
    case LowMana:
    {
        const SkillClient* skill = player ? player->FindSkillAt(0, 1) : nullptr;
        return skill && PlayerStat(CharacterStat::Power) < skill->GetPowerCost();
    }
    case Infected:
        return player && (player->stateFlags & 0x1E000u) != 0;
    case NearLevelUp:
        return player && float(PlayerStat(CharacterStat::Xp)) >
                             std::ceil(0.9f * float(PlayerStat(CharacterStat::XpNeeded)));
    case HighZombieThreat:
    {
        const float max = GameSystemValue("ZombieThreatMax", 0.0f);
        // A threat maximum of 0 or less means no threat is ever high.
        return g_gameClient && max > 0.0f && g_gameClient->m_state.zombieThreat / max > 0.75f;
    }
    case ItemSet1:
        return player && !player->itemSet;
    case ItemSet2:
        return player && player->itemSet;
    case NothingEquipped:
        return player && !AnyEquipped([](const ItemBase&) { return true; });
    case PlayerWarrior:
        return PlayerClassIs("Warrior");
    case PlayerRogue:
        return PlayerClassIs("Rogue");
    case PlayerPriest:
        return PlayerClassIs("Priest");
    case PlayerMage:
        return PlayerClassIs("Mage");
    case Hardcore:
        return player && player->IsHardcore();
    case SemiHardcore:
        return player && player->IsSemiHardcore();
    case CanResurrect:
        return player && !player->IsHardcore() &&
               (!player->IsSemiHardcore() || PlayerStat(CharacterStat::BaseVitality) > 0);
    case Cursed:
        return player && player->IsCursed();
    case LonerChallenge:
        return player && player->IsLonerChallenge();
    case HasTeleportStone:
        return player && player->HasTeleportStone();
    case StayStill:
        return player && player->IsStayStillHeld();
    case NewCharacter:
        return !UserVarBool("CharacterLoaded");
    case TradeFinalized:
        return player && player->HasAcceptedCurrentOffer();
    case TradeFinalizedOtherSide:
        return player && player->IsTradeFinalizedByOtherSide();
    case HasTradeWait:
        return player && player->tradeWaitTimer > 0.0f;
    case RequestingTrade:
        return player && player->tradeRequestPending;
    case AggressivePets:
        return player && player->petStance == 1 && player->HasPets();
    case DefensivePets:
        return player && player->petStance == 0 && player->HasPets();
    case InactivePets:
        return player && player->petStance == 2 && player->HasPets();
    case HavePets:
        return player && player->HasPets();
    case WeaponEquipped:
        return player && player->GetItem(kEquipmentGroup, kWeaponSlot) != nullptr;
    case NotEnoughPowerLoad:
        return player && PlayerStat(CharacterStat::MaxPowerLoad) < PlayerStat(CharacterStat::PowerLoad);
    case AlmostNotEnoughPowerLoad:
        return player && 0.9f * float(PlayerStat(CharacterStat::MaxPowerLoad)) < float(PlayerStat(CharacterStat::PowerLoad));
    case CanSave:
        return !player || !player->HasPlayerFlag(PlayerClient::kFlagCannotSave);
    case IsSpecifiedClass:
    {
        const CharacterClass* own = player ? player->GetCharacterClass() : nullptr;
        return own && own->GetEntry() && own->GetEntry()->Name() == widget.conditionText;
    }
    case PlayerFlagSet:
    case PreviousPlayerFlagSet:
    {
        if (widget.userVarDefault.empty() || !StartsLikeNumber(widget.userVarDefault))
            return false;
        const int flag = StringToInt(widget.userVarDefault) - (condition == PreviousPlayerFlagSet ? 1 : 0);
        return PlayerFlag(flag);
    }
    case UICondition::ReadyChallenge:
        return uitext::ReadyChallenge();
    case LowHealthPotions:
        return player && HealthPotionCount() < kLowPotionCount;
    case NonZeroStat:
        return player && param >= 0 && param < PlayerClient::kStatCount && player->GetStat(param) > 0;
    case ValidTimedEvent:
        return TimedActionOf(widget) != TimedAction::None;
    case OutOfStarSystem:
        return player && g_gameData && g_gameData->IsOutsidePlayCircle(player->position);

    // Quests.
    case QuestNemesis:
    case QuestArchNemesis:
    {
        if (!g_gameClient)
            return false;
        const QuestBase* nemesis =
            condition == QuestNemesis ? g_gameClient->GetNemesisQuest() : g_gameClient->GetArchNemesisQuest();
        return SameQuest(nemesis, NemesisSelectedQuest(param));
    }
    case ValidSelectedQuest:
        return SelectedSlotQuest(widget) != nullptr;
    case FailedSelectedQuest:
    {
        const QuestClient* quest = SelectedSlotQuest(widget);
        return quest && QuestFailed(*quest);
    }
    case CompletedSelectedQuest:
    {
        const QuestClient* quest = SelectedSlotQuest(widget);
        return quest && QuestCompleteNotFailed(*quest);
    }
    case NeedItemFromSelectedQuest:
    {
        const QuestClient* quest = SelectedSlotQuest(widget);
        return quest && quest->questType == QuestType::NeededItem && !QuestFailed(*quest) && !quest->IsComplete(false);
    }
    case ValidQuest0: case ValidQuest1: case ValidQuest2: case ValidQuest3: case ValidQuest4:
    case ValidQuest5: case ValidQuest6: case ValidQuest7: case ValidQuest8: case ValidQuest9:
        return player && player->IsQuestSlotActive(condition - ValidQuest0);
    case InvalidQuest0: case InvalidQuest1: case InvalidQuest2: case InvalidQuest3: case InvalidQuest4:
    case InvalidQuest5: case InvalidQuest6: case InvalidQuest7: case InvalidQuest8: case InvalidQuest9:
        return !(player && player->IsQuestSlotActive(condition - InvalidQuest0));
    case HasSolvedQuest:
    {
        if (const auto* c = dynamic_cast<const CovenantClient*>(widget.GetCovenant(false)))
            return c->HasSolvedQuest();
        const EntityClient* e = widget.GetEntity();
        return e && e->HasQuestMarker();
    }
    case HasQuestAvailable:
    {
        if (const auto* c = dynamic_cast<const CovenantClient*>(widget.GetCovenant(false)))
            return c->HasOfferableQuest();
        const EntityClient* e = InteractionEntity();
        return e && e->HasNewQuestForPlayer();
    }
    case QuestSelected:
    case NoQuestSelected:
    {
        const QuestClient* quest = QuestNamedByUserVar("SelectedQuest");
        const bool selected = quest && quest->IsActive();
        return condition == QuestSelected ? selected : !selected;
    }

    // Validity.
    case EntityValid:
        return widget.GetEntity() != nullptr;
    case CovenantValid:
        return widget.GetCovenant(true) != nullptr;
    case ClientValid:
        return g_client && g_client->GetServerPlayerId(widget.entityIndex) != -1;
    case MultiplayerClientValid:
        return g_client && g_client->IsMultiplayerConnection() && g_client->GetServerPlayerId(widget.entityIndex) != -1;
    case EntityDead:
    {
        const EntityClient* e = widget.GetEntity();
        return e && e->IsDead();
    }
    case EntityHasLevel:
        return widget.GetEntityLevel() > 0;
    case EntityHasHealth:
    {
        const EntityClient* e = widget.GetEntity();
        return e && e->GetMaxHealth() > 0 && EntityCanFight(e);
    }
    case EntityHasPower:
    {
        const EntityClient* e = widget.GetEntity();
        return e && e->GetPower(false) > 0;
    }

    // Game, difficulty and mode.
    case CanResumeGame:
        return !UserVarString("resumeGameChar").empty();
    case CanPlayChampion:
        return CanPlayDifficulty(1, "ParsedCharacterBeatNormal");
    case CanPlayElite:
        return CanPlayDifficulty(2, "ParsedCharacterBeatChampion");
    case CanPlayLegendary:
        return CanPlayDifficulty(3, "ParsedCharacterBeatElite");
    case CanPlayUltimate:
        return CanPlayDifficulty(4, "ParsedCharacterBeatLegendary");
    case BelowDifficultyMinLevel:
        return WidgetTextLevel(widget) < DifficultyMinLevel(SelectedDifficulty());
    case OutOfDifficultyRange:
    {
        const int level = WidgetTextLevel(widget);
        const int d = SelectedDifficulty();
        // The highest difficulty has no level above it.
        return level < DifficultyMinLevel(d) || (d != WorldDifficultyLevel::Ultimate4 && level > DifficultyMinLevel(d + 1));
    }
    case UltimateDifficulty:
        return SelectedDifficulty() == WorldDifficultyLevel::Ultimate;
    case LostGame:
        return g_gameClient && g_gameClient->IsGameLost();
    case CanReturnToGame:
        return !(g_gameClient && g_gameClient->IsGameLost());
    case WonGame:
        return g_gameClient && g_gameClient->IsGameWon();
    case WonGameDiplomatic: case WonGameMilitary: case WonGameEconomic: case WonGameFear: case WonGameLegend:
        return VictoryKind(38 + condition - WonGameDiplomatic);
    case ConfirmWin:
        return g_gameClient && g_gameClient->m_state.confirmWin;
    case AreLosing:
        return g_gameClient && g_gameClient->m_state.defeatPending;
    case AreLosingDiplomatic:
        return LosingKind(38);
    case AreLosingMilitary:
        return LosingKind(39);
    case AreLosingEconomic:
        return LosingKind(40);
    case AreLosingQuests:
        return LosingKind(43);
    case WinGamePreventedDiplomatic: case WinGamePreventedMilitary: case WinGamePreventedEconomic:
    case WinGamePreventedFear: case WinGamePreventedLegend:
        return AnyQuestPreventsWin(38 + condition - WinGamePreventedDiplomatic);
    case UserLoaded:
        return g_gameClient && g_gameClient->m_userProfile != nullptr;
    case LivesLeft:
        // Without a lives limit every character has lives left.
        return !(g_gameData && DatabaseEntry::GetBool(g_gameData->GameSystemEntry, "LimitedLives")) ||
               PlayerStat(CharacterStat::Lives) >= 1;
    case FullUseSlots:
        return UserVarBool("fullUseSlots");
    case MultiplayerUIPath:
        return UserVarBool("MultiplayerUIPath");
    case NewWorldUIPath:
        return UserVarBool("NewWorldUIPath");
    case EditorFullLevelMode:
        return UserVarBool("EditorFullLevel");

    // Maps and UI state.
    case MiniMapOn:
        return g_miniMap && g_miniMap->IsShown();
    case GateMapOn:
        return player && player->GetActionMode() == 14;
    case NpcLocationMapOn:
        return UserVarBool("wm_npcLocations");
    case IsGalaxyMap:
        return IsGalaxyMapCondition();
    case HasGalaxy:
        return HasGalaxyCondition();
    case ExtraTextEvents:
        return g_graphicsSystem && !g_graphicsSystem->TextEvents().empty();
    case ShowingItems:
    case ShowingLootText:
        return g_uiSystem && g_uiSystem->AreItemsShown();
    case AnyBagsOpen:
        for (const char* name : {"bag0", "bag1", "bag2", "bag3"})
            if (const UIMenu* bag = g_uiSystem ? g_uiSystem->FindMenu(name) : nullptr; bag && bag->IsVisible())
                return true;
        return false;

    case TimedQuest:
    {
        ::GameTime now;
        if (g_gameClient)
            now.days = g_gameClient->m_state.days, now.hours = g_gameClient->m_state.hours,
            now.minutes = g_gameClient->m_state.minutes, now.seconds = g_gameClient->m_state.seconds;
        return player && player->FindShortestTimeQuest(now) != nullptr;
    }
    case HasQuestAnswer0: case HasQuestAnswer1: case HasQuestAnswer2: case HasQuestAnswer3:
    {
        QuestClient* quest = EntityQuest(InteractionEntity());
        return quest && !quest->GetAnswerText(condition - HasQuestAnswer0).empty();
    }
    case ValidDatabaseEntry:
    {
        const std::string name = widget.GetUserVarText();
        return !name.empty() && g_database && g_database->FindEntry(name);
    }
    case AdventureTimed:
    {
        ::GameTime now;
        if (g_gameClient)
            now.days = g_gameClient->m_state.days, now.hours = g_gameClient->m_state.hours,
            now.minutes = g_gameClient->m_state.minutes, now.seconds = g_gameClient->m_state.seconds;
        return g_world && g_world->GetTimeScoreMult(now) > 1.0f;
    }
    case CanPlayHardcore:
    case CanPlayCursed:
    case CanPlayLonerChallenge:
        return BestLevelAtLeast(25);
    case FoodSupplyLow:
        return g_gameClient && g_gameClient->m_state.foodPrice > 1.0f;
    case DrinkSupplyLow:
        return g_gameClient && g_gameClient->m_state.drinkPrice > 1.0f;
    case ItemSupplyLow:
        return g_gameClient && g_gameClient->m_state.itemPrice > 1.0f;
    case MultiLanguageSupport:
    {
        const ListProvider* languages = g_commandSystem ? g_commandSystem->FindListProvider("getSupportedLanguages") : nullptr;
        std::vector<std::string> list;
        if (languages && *languages)
            (*languages)(list);
        return list.size() >= 2;
    }
    case IsServer:
        return g_serverHost && g_serverHost->m_gameRunning;
    case IsMultiplayerServer:
        return g_serverHost && g_serverHost->m_gameRunning && g_serverHost->m_networked;
    case IsHostingGame:
        // The player of the process that serves a multiplayer game, in that game: its own connection
        // is the one the server takes a next world from. A joiner's and the title's background world
        // are not.
        return g_serverHost && g_serverHost->m_gameRunning && g_serverHost->m_networked && g_client &&
               g_client->IsMultiplayerConnection() && g_client->ConnectionState() == kClientInGame &&
               !g_client->ServerIsRemote() && g_gameClient && !g_gameClient->m_backgroundGame;

    // Items.
    case ItemAlmostBroken:
        return AnyEquipped([](const ItemBase& item) { return item.IsDurabilityLow(); });
    case ItemBroken:
        return AnyEquipped([](const ItemBase& item) { return item.IsBroken(); });

    // User profile and unlocks.
    case Unlocked:
    {
        const UserProfile* profile = g_gameClient ? g_gameClient->m_userProfile : nullptr;
        return (profile && profile->FindUnlockIndex(widget.unlockName) >= 0) ||
               (g_globalStats && g_globalStats->HasName(widget.unlockName));
    }
    case ScoreTrophyBronze:
        return ScoreTrophy("BronzeTrophyMinScore");
    case ScoreTrophySilver:
        return ScoreTrophy("SilverTrophyMinScore");
    case ScoreTrophyGold:
        return ScoreTrophy("GoldTrophyMinScore");
    case TutorialRecommended:
    {
        const UserProfile* profile = g_gameClient ? g_gameClient->m_userProfile : nullptr;
        return profile && profile->FindUnlockIndex("TutorialCompleted") < 0 && profile->FindUnlockIndex("Adventure2") < 0;
    }
    case NewBeastiaryUnlocked:
    {
        const UserProfile* profile = g_gameClient ? g_gameClient->m_userProfile : nullptr;
        return profile && profile->GetNewUnlocksText().find("BeastiaryEntryUnlock") != std::string::npos;
    }
    case NewAwardUnlocked:
        return ProfileHasNewUnlock([](const std::string& name)
                                   { return name.find("Award") != std::string::npos || name.find("SuperSecret") != std::string::npos; });
    case NewSuperSecretUnlocked:
        return ProfileHasNewUnlock([](const std::string& name) { return name.find("SuperSecret") != std::string::npos; });
    case SpecificUnlockUnlocked:
        return ProfileHasNewUnlock([&widget](const std::string& name) { return CompareNoCase(name, widget.unlockName) == 0; });
    case HaveUserAdventureSave:
    {
        const std::string user = g_gameClient ? g_gameClient->GetUserName() : std::string();
        if (user.empty() || (g_client && g_client->IsMultiplayerConnection() && g_client->ServerIsRemote()))
            return false;
        return g_fileSystem && g_fileSystem->FileExists(kWritableUserDir, "chars/" + user + ".wld");
    }
    case HasStoryVoice:
        return !DatabaseEntry::GetString(CurrentWorldEntry(), "VoiceFile").empty();
    case HasWorldName:
        return !DatabaseEntry::GetString(CurrentWorldEntry(), "Name").empty();

    // Platform and network.
    case IsWindows:
        return g_platformSystem && g_platformSystem->IsWindows();
    case IsMac:
        return g_platformSystem && g_platformSystem->IsMac();
    case IsLinux:
        return g_platformSystem && g_platformSystem->IsLinux();
    case IsMultiplayer:
        return (g_client && g_client->IsMultiplayerConnection()) ||
               (g_serverHost && g_serverHost->m_gameRunning && g_serverHost->m_networked);
    case IsMultiplayerClient:
        return g_client && g_client->IsMultiplayerConnection();
    case IsMultiplayerClientOnly:
        return g_client && g_client->IsMultiplayerConnection() && g_client->ServerIsRemote();

    // The player's covenant: requests, statements and activities.
    case UserPoints:
        return Profile() && Profile()->GetStat(UserProfile::kSkillPointsStat) > 0;
    case OutstandingDiplomacyRequest:
        return OwnCovenant() && OwnCovenant()->FindPendingOfferCovenant() >= 0;
    case OutstandingDiplomacyStatement:
        return OwnCovenant() && OwnCovenant()->HasDiplomacyStatement();
    case BeingRaided:
        return OwnCovenant() && OwnCovenant()->beingRaided;
    case BeingRaidedOrAttacked:
        return OwnCovenant() && (OwnCovenant()->beingRaided || OwnCovenant()->beingAttacked);
    case BeingAttacked:
        return OwnCovenant() && (OwnCovenant()->beingRaided || OwnCovenant()->beingAttacked ||
                                 (g_gameClient && g_gameClient->IsPlayerCovenantUnderAttack(true, true, true, false, true)));
    case UICondition::TownBeingAttacked:
        return OwnCovenant() && g_gameClient && g_gameClient->IsPlayerCovenantUnderAttack(true, false, true, false, false);
    case FriendBeingRaided:
        return OwnCovenant() && OwnCovenant()->IsAllyBeingRaided();
    case FriendBeingAttacked:
        return OwnCovenant() && OwnCovenant()->IsAllyUnderAttack();
    case Raiding:
        return OwnCovenant() && OwnCovenant()->raiding;
    case Hunting:
        return OwnCovenant() && OwnCovenant()->hunting;
    case Foraging:
        return OwnCovenant() && OwnCovenant()->foraging;
    case ExpeditionAdventure:
        return OwnCovenant() && OwnCovenant()->onExpedition;
    case WaitingToHunt:
        return OwnCovenant() && OwnCovenant()->IsWaitingToHunt();
    case DiplomacyStatementNemesis:
    case DiplomacyStatementArchNemesis:
    {
        // The first statement's speaker is the (arch) nemesis itself.
        const int speaker = OwnCovenant() ? OwnCovenant()->GetFirstStatementSpeaker() : -1;
        const int nemesis = !g_gameClient                               ? -1
                            : condition == DiplomacyStatementArchNemesis ? g_gameClient->m_state.archNemesisEntity
                                                                         : g_gameClient->m_state.nemesisEntity;
        return speaker != -1 && speaker == nemesis;
    }
    case AreIgnoringCovenant:
    {
        const CovenantBase* c = widget.GetCovenant(true);
        return c && OwnCovenant() && OwnCovenant()->IsCovenantIgnored(c->index);
    }
    case UICondition::PotentialRecruit:
        return OwnCovenant() && OwnCovenant()->IsPotentialRecruit(InteractionEntity());
    case RecruitInfected:
    {
        // Infected members carry both entity flags (13 and 15).
        const PlayerCovenantClient* own = OwnCovenant();
        for (int i = 0; own && g_gameData && i < g_gameData->MaxRecruits; ++i)
            if (const RecruitClient* recruit = own->GetRecruitSlot(i))
                if (const EntityClient* entity = recruit->GetEntity();
                    entity && entity->HasFlag(13) && entity->HasFlag(15))
                    return true;
        return false;
    }
    case CrewUnhappy:
        return AnyEquipped([](const ItemBase& item) { return item.IsCrewUnhappy(); });
    case CrewLeft:
        return AnyEquipped([](const ItemBase& item) { return item.IsCrewLeaving(); });

    // Services of the widget's covenant to its friends and allies.
    case HasSpecialCovenantItem:
    {
        const CovenantBase* c = widget.GetCovenant(true);
        const std::string item = c ? c->GetSpecialItemName() : std::string();
        return !item.empty() && item == widget.userVarDefault && FriendOfPlayer(c);
    }
    case CovenantGoodFriendsSabotageDiscount:
    case CovenantGoodFriendsGoodRumorDiscount:
    case CovenantGoodFriendsBadRumorDiscount:
    case CovenantGoodFriendsPurificationDiscount:
    case CovenantGoodFriendsRepairWeaponDiscount:
    case CovenantGoodFriendsRepairArmorDiscount:
    {
        using Modifier = float (CovenantBase::*)() const;
        static constexpr Modifier kModifiers[] = {
            &CovenantBase::GetSabotageMultForGoodFriends,     &CovenantBase::GetGoodRumorMultForGoodFriends,
            &CovenantBase::GetBadRumorMultForGoodFriends,     &CovenantBase::GetPurificationMultForGoodFriends,
            &CovenantBase::GetRepairWeaponMultForGoodFriends, &CovenantBase::GetRepairArmorMultForGoodFriends};
        const CovenantBase* c = widget.GetCovenant(true);
        return c && (c->*kModifiers[condition - CovenantGoodFriendsSabotageDiscount])() < 0.0f && FriendOfPlayer(c);
    }
    case CovenantAlliesMagicChanceBonus:
    {
        const CovenantBase* c = widget.GetCovenant(true);
        const CovenantBase* p = PlayerCovenant();
        return c && p && c != p && c->GetMagicChanceForAllies() > 0 && p->IsAlliedWith(c->index);
    }

    // Vendor services.
    case VendorCanRepairItems:
    case VendorHasRepairDiscount:
    {
        const EntityClient* e = InteractionEntity();
        const bool repairs = e && e->isVendor && e->canRepairItems;
        return repairs && (condition == VendorCanRepairItems || e->GetRepairCostMult() < 1.0f);
    }
    case VendorCanReducePowerLoad:
        return VendorService(&CovenantBase::CanReducePowerLoad);
    case VendorCanEnhanceItem:
        return VendorService(&CovenantBase::CanEnhanceItem);
    case VendorCanIncreaseDurability:
        return VendorService(&CovenantBase::CanIncreaseDurability);
    case VendorCanCustomOrder:
        return VendorService(&CovenantBase::CanCustomOrder);
    case VendorCanOrderNewItem:
        return VendorService(&CovenantBase::CanOrderNewItem);
    case VendorCanOrderNewGoodsItem:
        return VendorService(&CovenantBase::CanOrderNewGoodsItem);
    case VendorCanOrderNewCrew:
        return VendorService(&CovenantBase::CanOrderNewCrew);
    case VendorCanOrderBomb:
        return VendorService(&CovenantBase::CanOrderBomb);
    case VendorCanHireSpy:
        return VendorService(&CovenantBase::CanHireSpy);
    case VendorCanRetrain:
        return VendorService(&CovenantBase::CanRetrain);
    case GuardVendor:
    {
        const EntityClient* e = InteractionEntity();
        return e && e->isGuardVendor;
    }

    // Leadership and searchable quests.
    case CanSearchForEnemyFromSelectedQuest:
    {
        const QuestClient* quest = SelectedSlotQuest(widget);
        return quest && quest->definition && quest->definition->CanSearchForEnemy && !QuestFailed(*quest) &&
               !quest->IsComplete(false);
    }
    case TimedLeadershipQuest:
        return g_gameClient && g_gameClient->FindShortestTimeLeadershipQuest() != nullptr;
    case HasLeadershipQuestAvailable:
        return g_gameClient && g_gameClient->CountLeadershipQuests(true, false, true) > 0;
    case HasLeadershipQuest:
        return g_gameClient && g_gameClient->CountLeadershipQuests(false, false, false) > 0;
    case HasCompletedLeadershipQuest:
    {
        const QuestClient* quest = QuestNamedByUserVar("SelectedQuest");
        return quest && quest->IsActive() && quest->definition->Leadership && quest->IsComplete(false);
    }
    case UICondition::HasPurchaseDesire:
    {
        const auto* c = dynamic_cast<const CovenantClient*>(widget.GetCovenant(true));
        return c && ::HasPurchaseDesire(c->index);
    }
    case CanSkipSelectedPlayerQuest:
        return player && widget.EvaluateCondition(ParentWidgetSelected) &&
               player->CanSkipQuestSlot(UserVarInt("SelectedActiveQuest"));
    case CanSkipSelectedQuest:
    {
        const std::string id = widget.GetUserVarText();
        const QuestClient* q = g_gameClient && StartsLikeNumber(id) ? g_gameClient->GetQuest(StringToInt(id)) : nullptr;
        return player && q && q->IsActive() && !q->ended && !player->FindQuest(q->questId);
    }
    case HaveAnyUnacknowledgedQuests:
        return player && player->HasUnacknowledgedQuest();
    case HasQuestAvailableInSystem:
    {
        const auto* c = dynamic_cast<const CovenantClient*>(widget.GetCovenant(false));
        return c && player && c->HasOfferableQuestInLevel(player->position.cell);
    }

    case ParentSkillIsPassive:
    {
        const SkillDefinition* d = ParentSkillDefinition(widget);
        return d && d->Passive;
    }
    case ParentSkillIsSupport:
    {
        const SkillDefinition* d = ParentSkillDefinition(widget);
        return d && d->Support;
    }

    // Adventure records of the user profile.
    case BestTrophyBronze:
        return BestTrophy(widget, "Bronze", "Silver");
    case BestTrophySilver:
        return BestTrophy(widget, "Silver", "Gold");
    case BestTrophyGold:
        return BestTrophy(widget, "Gold", "");
    case ClassWonAdventure:
    {
        const UserProfile* profile = Profile();
        const int record = profile ? profile->FindAdventureRecord(UserVarString("WorldName")) : -1;
        return record >= 0 && profile->HasClassWon(record, UserVarString("PlayerClass"));
    }

    default:
        // False by choice: CovenantPoints (no test of its own); CanGetMoreInternetServers,
        // CanSearchForServer and NoServersFound wait for the server browser's list; EditorSaved reads the
        // level editor, which the interface does not reach.
        return false;
    }
}
} // namespace uitext
