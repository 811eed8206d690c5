// The place, time, world and quest texts: where the player is, the game clock, the quests of its
// slots and of the game, the help topic, world modifiers and the zombie threat.
#include "ui/text/UITextSupport.h"

#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/PlayerNemesisRecord.h"
#include "client/QuestClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/Money.h"
#include "gamedata/QuestDefinition.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"
#include "ui/WorldMap.h"
#include "world/World.h"

#include <cmath>

namespace uitext
{
namespace
{
constexpr float kTimeTolerance = 0.05f; // whole numbers are judged within it
constexpr float kSecondsPerHour = 3600.0f;
constexpr float kLeadershipTimeLimit = 300.0f; // the leadership countdown warns within five minutes

// Gives an empty string for any level outside the world's range. Callers use -1 for "no level
// shown", for instance when there is no world map, so this check is what keeps that value away
// from the world's own lookup.
std::string LevelName(int level)
{
    return g_world && level >= 0 && level < g_world->LevelCount() ? g_world->GetLevelName(level, g_gameClient)
                                                                   : std::string();
}

// Copies the clock from the game client's state field by field. Without a client the time stays
// default-constructed, so callers that must show nothing in that case check the client themselves.
GameTime CurrentGameTime()
{
    GameTime time;
    if (g_gameClient)
    {
        time.days = g_gameClient->m_state.days;
        time.hours = g_gameClient->m_state.hours;
        time.minutes = g_gameClient->m_state.minutes;
        time.seconds = g_gameClient->m_state.seconds;
    }
    return time;
}

// The common format for countdowns. It passes 0 as the last argument, where the leadership
// countdown passes its five-minute limit.
std::string FormatDuration(float seconds)
{
    return FormatSeconds(seconds, true, kTimeTolerance, 0.0f);
}

// What an enemy search looks for: the person for the named kinds, else the quest's monster.
std::string SearchTargetText(QuestBase& quest)
{
    // These three kinds are about a person, so the quest's target name is used. Trigger quests
    // take the name from their definition entry, and whatever is left is treated as a hunt for a
    // monster.
    if (quest.questType == QuestType::RescueNpc || quest.questType == QuestType::Delivery ||
        quest.questType == QuestType::Escort)
        return quest.GetTargetName(1);
    if (quest.questType == QuestType::Trigger)
        return DatabaseEntry::GetString(quest.GetDefinitionEntry(), "TargetName");
    return quest.GetMonsterTargetText(0, false, false, false, 0);
}

// Shared by the nemesis and the arch nemesis, which are both kept as quests. A null quest means
// that there is none at present and gives its own text key instead of an empty line.
std::string NemesisName(QuestClient* quest)
{
    return quest ? quest->GetTargetText() : std::string("$$NemesisNone$$");
}

// Counts the filled slots from 0 to size - 1. Empty slots in between are allowed: with items in
// slots 0 and 3 of a shelf of five the result is 2. Without a player or an inventory it is 0.
int BookshelfCount(int size)
{
    const PlayerClient* player = LocalPlayer();
    if (!player || !player->GetInventory())
        return 0;
    int count = 0;
    for (int slot = 0; slot < size; ++slot)
        if (player->GetItem(InventoryGroupIndex::Bookshelf, slot))
            ++count;
    return count;
}

// Joins one text field of the world modifiers that apply to the level shown on the map. The key
// picks the field, so names and descriptions go through the same filter and come out in the same
// order.
std::string WorldModifierTexts(const char* key, const char* separator, bool skipEmpty)
{
    if (!g_gameClient || !g_database || g_gameClient->m_state.worldModifiers.empty())
        return "$$NoKnownWorldModifiers$$";
    // Without a map this is -1, which no level-bound modifier can match, so just the modifiers for
    // the whole world remain.
    const int shownLevel = g_worldMap ? g_worldMap->GetShownLevel() : -1;
    std::string out;
    for (int slot = 0; slot < g_gameClient->GetWorldModifierCount(); ++slot)
    {
        const DatabaseEntry* entry = g_database->GetEntryById(g_gameClient->GetWorldModifierEntry(slot));
        const int level = g_gameClient->GetWorldModifierLevel(slot);
        // A modifier level of -1 means that it holds everywhere; any other must equal the level
        // shown. With level 3 on the map, modifiers of -1 and 3 pass and one of 2 is left out.
        if (!entry || entry->Type() != g_database->TypeIndex("WorldModifier") || (level != -1 && level != shownLevel))
            continue;
        std::string text = DatabaseEntry::GetString(entry, key);
        // This has to come before the suffix below is added, because a text with the suffix is no
        // longer empty and would appear as a lone remark.
        if (skipEmpty && text.empty())
            continue;
        if (level != -1)
            text += " ($$ThisSystemOnly$$)";
        // The separator goes in front of a text once something has been written, so skipped
        // modifiers leave no doubled or trailing separators.
        if (!out.empty())
            out += separator;
        out += text;
    }
    return out;
}

// Builds the offer to search for what the quest in this slot needs, either its enemy or its item.
// The price comes from the quest's level, is scaled by the covenant's tracking skills, and is then
// passed through AffordablePrice. An empty slot gives an empty text.
std::string SearchInfo(int slot, bool enemy)
{
    QuestClient* quest = PlayerQuestSlot(slot);
    if (!quest || !g_gameData)
        return std::string();
    // The price is rounded up after every multiplication (the formula rounds its own).
    int price = enemy ? g_gameData->GetSearchForEnemyPrice(quest->level) : g_gameData->GetSearchForItemPrice(quest->level);
    // The multiplier depends on how many tracking skills the covenant has. A player without a
    // covenant pays the unscaled price.
    if (const CovenantBase* own = PlayerCovenant())
        price = ScalePriceUp(price, g_gameData->GetTrackingCostMult(own->CountTrackingSkills()));
    std::string out;
    if (enemy)
    {
        // Prices for enemies are written as money, those for items further down as a plain number
        // with thousands separators. The same amount therefore reads differently, and the two
        // branches can't share this line.
        const std::string priceText = AffordablePrice(price, FormatMoney(price, false));
        MakeTextKey(out, "SearchForEnemyXForY", "%s %s", SearchTargetText(*quest).c_str(), priceText.c_str());
    }
    else
    {
        const std::string priceText = AffordablePrice(price, FormatThousands(price));
        const std::string item = DatabaseEntry::GetString(quest->questItemEntry, "Name");
        MakeTextKey(out, "SearchForItemXForY", "%d %s %s", quest->level, item.c_str(), priceText.c_str());
    }
    return out;
}

// The level's name in the colours of the covenants present there.
std::string ColoredLevelName(int level)
{
    const std::string name = LevelName(level);
    return g_gameClient ? g_gameClient->ColorizeCovenantText(level, name) : name;
}

// Offers to bind the jump gate to the level where the player stands. The quest markers are put in
// front of the name, first those for below and then those for the level itself. The base price is
// scaled up when the game data is there and used as it is otherwise.
std::string BindJumpGateText(const PlayerClient& player)
{
    const int level = player.position.cell;
    std::string inLevel, below;
    PlayerClient::GetLevelQuestMarkers(&player, level, inLevel, below);
    const std::string name = below + inLevel + ColoredLevelName(level);
    const int value = g_gameClient ? g_gameClient->GetJumpGateBindPrice(level) : 0;
    const int price = g_gameData ? ScalePriceUp(value, g_gameData->JumpGateBindPriceMult) : value;
    std::string out;
    MakeTextKey(out, "JumpGateBindToXForY", "%s %s", name.c_str(), AffordablePrice(price, FormatThousands(price)).c_str());
    return out;
}

// The first solved quest waiting to be handed in to the interaction entity, else to the widget's covenant.
QuestClient* SolvedQuestOfGiver(const UIWidget& widget)
{
    if (!g_gameClient)
        return nullptr;
    // An interaction entity settles the answer alone: when it has no solved quest, the covenant is
    // not tried. GivesQuest differs here, as it goes on to the covenant.
    if (const EntityClient* entity = InteractionEntity())
        return g_gameClient->GetQuest(g_gameClient->FindSolvedQuestForEntity(entity));
    const auto* covenant = dynamic_cast<const CovenantClient*>(widget.GetCovenant(true));
    return covenant ? g_gameClient->GetQuest(g_gameClient->FindSolvedQuestForCovenant(covenant)) : nullptr;
}

// Tells whether the quest can be handed in here: it is on the list of the interaction entity, or
// the widget's covenant offers it. An entity without the quest does not end the search.
bool GivesQuest(const UIWidget& widget, const QuestClient& quest)
{
    if (const EntityClient* entity = InteractionEntity())
        for (int id : entity->record.quests)
            if (id == quest.questId)
                return true;
    const auto* covenant = dynamic_cast<const CovenantClient*>(widget.GetCovenant(true));
    return covenant && covenant->OffersQuest(quest.questId);
}

// The activity time of the player's covenant; 0 without it.
float CovenantActivityTime(int source)
{
    // The zero for a player without a covenant can't be told from a timer that has run out.
    // PlaceTextSource therefore checks for the covenant first and shows no time at all without
    // one.
    const PlayerCovenantClient* own = LocalPlayer() ? client_access::PlayerCovenant() : nullptr;
    if (!own)
        return 0.0f;
    switch (source)
    {
    case UITextSource::HuntTime:
        return own->huntTimeLeft;
    case UITextSource::ForagingTime:
        return own->forageTimeLeft;
    case UITextSource::ExpeditionAdventureTime:
        return own->expeditionTimeLeft;
    // HuntWaitTime lands here, as the one remaining source that is passed in. A new activity time
    // needs its own case above, or it would show the waiting time.
    default:
        return own->waitBeforeNextActivity;
    }
}

// A quest that is still running: active, not complete and not ended. The attacker list and the
// zombie threat share this test, so a change here alters both.
bool QuestCountsForGame(const QuestClient& quest)
{
    return quest.IsActive() && !quest.IsComplete(false) && !quest.ended;
}

bool IsAttackQuest(int type)
{
    return type == QuestType::Assassin || type == QuestType::RenegadeAttack || type == QuestType::TownAttack ||
           type == QuestType::Siege || type == QuestType::MonsterScout;
}

std::string BeingRaidedLine(const CovenantBase& covenant)
{
    std::string line;
    MakeTextKey(line, "CovenantBeingRaided", "%s", CovenantBase::GetColoredName(&covenant).c_str());
    return line + "\n";
}

// Lists the threats to the player's covenant or, with friends set, to its good friends. Covenants
// being raided come first, then the titles of running attack quests, one to a line with a line
// break after each. Without a covenant or a game client the text is empty.
std::string AttackerTitles(bool friends)
{
    const CovenantBase* own = PlayerCovenant();
    std::string out;
    if (!own || !g_gameClient)
        return out;
    // The raid flag has two sources: friends are looked up among the game's covenants, with the
    // player's own left out, while the player's covenant takes it from its client-side
    // counterpart.
    if (friends)
    {
        for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
            if (const auto* other = dynamic_cast<const CovenantClient*>(g_gameClient->GetCovenant(i));
                other && other != own && own->IsGoodFriendOf(i) && other->record.underRaid)
                out += BeingRaidedLine(*other);
    }
    else if (const PlayerCovenantClient* mirror = client_access::PlayerCovenant(); mirror && mirror->beingRaided)
        out += BeingRaidedLine(*own);
    for (int i = 0; i < int(g_gameClient->m_state.questsPresent.size()); ++i)
    {
        QuestClient* quest = g_gameClient->GetQuest(i);
        // Quests without a giving covenant carry -1 and are dropped here, so that value never
        // reaches the friendship test below.
        if (!quest || !QuestCountsForGame(*quest) || !IsAttackQuest(quest->questType) || quest->giverCovenant == -1)
            continue;
        const bool matches = friends ? own->IsGoodFriendOf(quest->giverCovenant) : quest->giverCovenant == own->index;
        if (matches)
            out += quest->GetTitle(false, -1, true, false, false, false) + "\n";
    }
    return out;
}
} // namespace

// Names the part of the day for an hour from 0 to 24. Each bound belongs to the next part, since
// the tests use "less than": 4.9 is late night and 5.0 is dawn. The tests must stay in rising
// order, because the first match wins. Midnight stands at both ends, so 23.75 and 0.25 give the
// same key.
const char* GeneralTimeKey(float h)
{
    if (h < 0.5f)
        return "$$GeneralTimeMidnight$$";
    if (h < 5.0f)
        return "$$GeneralTimeLateNight$$";
    if (h < 5.5f)
        return "$$GeneralTimeDawn$$";
    if (h < 11.5f)
        return "$$GeneralTimeMorning$$";
    if (h < 12.5f)
        return "$$GeneralTimeNoon$$";
    if (h < 17.0f)
        return "$$GeneralTimeAfternoon$$";
    if (h < 21.0f)
        return "$$GeneralTimeEvening$$";
    if (h < 21.5f)
        return "$$GeneralTimeDusk$$";
    if (h < 23.5f)
        return "$$GeneralTimeEarlyNight$$";
    return "$$GeneralTimeMidnight$$";
}

// Converts the threat of one event into a rate per hour, taking the middle of the shortest and
// longest event time as the usual interval in seconds. With 600, 1200 and a threat of 2 the mean
// is 900, which is four events an hour and a rate of 8.
float QuestZombieThreatPerHour(float minEventTime, float maxEventTime, float threat)
{
    const float meanEventTime = (minEventTime + maxEventTime) / 2.0f;
    // A quest without a positive event time raises no threat (and must not divide by zero).
    return meanEventTime > 0.0f ? kSecondsPerHour / meanEventTime * threat : 0.0f;
}

// Adds up the hourly threat of the running quests whose giving covenant is in the server's player
// set. The definition is checked before the sum because the event times are read from it. Without
// a game client or a client the rate is 0.
float ZombieThreatRate()
{
    float sum = 0.0f;
    if (!g_gameClient || !g_client)
        return sum;
    for (int i = 0; i < int(g_gameClient->m_state.questsPresent.size()); ++i)
    {
        const QuestClient* quest = g_gameClient->GetQuest(i);
        if (!quest || !quest->definition || !QuestCountsForGame(*quest) ||
            !g_client->IsInServerPlayerSet(quest->giverCovenant))
            continue;
        sum += QuestZombieThreatPerHour(quest->definition->MinEventTime, quest->definition->MaxEventTime,
                                        quest->GetZombieThreat());
    }
    return sum;
}

// Works like FrontEndTextSource: true says that the source belongs to this group, even when the
// player or client it needs is absent and the text stays as it was; false says that it does not.
// The argument is not used here; slots and answers come in through number.
bool PlaceTextSource(UIWidget& widget, int source, int number, const std::string& argument, std::string& out)
{
    (void)argument;
    using namespace UITextSource;
    PlayerClient* player = LocalPlayer();
    switch (source)
    {
    // Places.
    case AreaName:
    case AreaNameNoKey:
    case WorldMapAreaName:
    case WorldMapAreaNameNoKey:
    {
        if (!player)
            return true;
        const bool mapLevel = source == WorldMapAreaName || source == WorldMapAreaNameNoKey;
        // The map sources follow the level shown on the map, which can differ from the one the
        // player is in. Without a map the level is -1.
        const int level = mapLevel ? (g_worldMap ? g_worldMap->GetShownLevel() : -1) : player->position.cell;
        // The tags are written into out before the name, so the name has to be appended; an
        // assignment would lose them. The NoKey sources differ just in leaving the tags away.
        if (source == AreaName || source == WorldMapAreaName)
            player->AppendLevelTags(level, out);
        out += ColoredLevelName(level);
        return true;
    }
    case WorldName:
        if (g_world && g_world->entry)
            out = DatabaseEntry::GetString(g_world->entry, "Name");
        return true;
    case TownName:
    {
        // Without the player's covenant the town is level 0.
        const CovenantBase* own = PlayerCovenant();
        out = LevelName(own ? own->home.cell : 0);
        return true;
    }
    // The source and the function share this name, so both are written with their namespace. The
    // same holds for ZombieThreatRate and, with the global type, for GameTime.
    case UITextSource::NemesisName:
        if (g_gameClient)
            out = uitext::NemesisName(g_gameClient->GetNemesisQuest());
        return true;
    case ArchNemesisName:
        if (g_gameClient)
            out = uitext::NemesisName(g_gameClient->GetArchNemesisQuest());
        return true;
    case PersistentWorldName:
        if (g_gameClient)
            out = g_gameClient->m_state.persistentWorldName;
        return true;
    case ShelfName:
        // Shelves are counted from 0 in the data and from 1 on the screen, so number 0 shows as
        // shelf 1.
        out = FormatString("$$Shelf$$ %d", number + 1);
        return true;

    // Time.
    case UITextSource::GameTime:
        if (g_gameClient)
            out = CurrentGameTime().Format(true, kTimeTolerance, 0.0f);
        return true;
    case WorldTimeGeneral:
        if (g_gameClient)
            out = GeneralTimeKey(g_gameClient->m_state.timeOfDay);
        return true;
    case LoseTime:
        if (g_gameClient)
            out = FormatDuration(g_gameClient->m_state.defeatCountdown);
        return true;
    case ColoredGameTime:
        if (g_gameClient)
        {
            const ::GameTime now = CurrentGameTime();
            // The great time is tested before the good one, so it wins when both hold. Green also
            // stands for a game without a world, which has no times to miss, and orange means that
            // both limits have passed.
            const int colour = !g_world || g_world->IsUnderGreatTime(now) ? kColorGreen
                               : g_world->IsUnderGoodTime(now)           ? kColorYellow
                                                                         : kColorOrange;
            out = ColorCodeForIndex(colour) + now.Format(true, kTimeTolerance, 0.0f);
        }
        return true;
    case ClockTime:
        out = TimeOfDayText();
        return true;
    case HuntTime:
    case ForagingTime:
    case ExpeditionAdventureTime:
    case HuntWaitTime:
        if (LocalPlayer() && client_access::PlayerCovenant())
            out = FormatDuration(CovenantActivityTime(source));
        return true;
    case ShortestTimeLeadershipQuestTime:
        if (QuestClient* quest = g_gameClient ? g_gameClient->FindShortestTimeLeadershipQuest() : nullptr)
            out = FormatSeconds(quest->GetTimeLeft(CurrentGameTime()), true, kTimeTolerance, kLeadershipTimeLimit);
        return true;

    // The player's quest slots.
    case QuestText:
    {
        if (!player)
            return true;
        // Having no active quests is told apart from an empty slot, and it is answered before the
        // slot is looked at.
        if (player->CountActiveQuests() == 0)
        {
            out = "$$NoActiveQuests$$";
            return true;
        }
        const std::string slot = widget.GetUserVarText();
        // The widget's user variable holds the slot as text. If it does not start like a number
        // the text stays untouched, instead of a failed conversion picking some slot.
        if (StartsLikeNumber(slot))
            out = player->GetQuestSlotText(StringToInt(slot));
        return true;
    }
    case QuestTitle:
        if (player)
            out = player->GetQuestSlotTitle(number);
        return true;
    case ShortestTimeQuestTitle:
    case ShortestTimeQuestTime:
        if (QuestClient* quest = player ? player->FindShortestTimeQuest(CurrentGameTime()) : nullptr)
            out = source == ShortestTimeQuestTitle
                      ? quest->GetTitle(true, player->position.cell, false, false, false, false)
                      : FormatDuration(quest->GetTimeLeft(CurrentGameTime()));
        return true;
    case SearchForItemInfo:
    case SearchForEnemyInfo:
        if (player)
            out = SearchInfo(number, source == SearchForEnemyInfo);
        return true;

    // Quests offered and completed.
    case PotentialQuestText:
    case PotentialLeadershipQuestText:
    {
        // The chosen quest comes from the variable SelectedQuest, but that alone is not enough to
        // show it. The entity or covenant must still have a quest to offer, or for leadership
        // quests at least one must be counted; otherwise the text says that there are no new
        // quests.
        QuestClient* quest = QuestNamedByUserVar("SelectedQuest");
        if (!quest)
        {
            out = "$$NoNewQuestsAvailable$$";
            return true;
        }
        if (!player)
            return true;
        const EntityClient* entity = widget.GetEntity();
        const auto* covenant = dynamic_cast<const CovenantClient*>(widget.GetCovenant(true));
        const bool offered = source == PotentialQuestText
                                 ? (entity && entity->HasNewQuestForPlayer()) || (covenant && covenant->HasOfferableQuest())
                                 : g_gameClient && g_gameClient->CountLeadershipQuests(true, false, false) > 0;
        if (offered && g_gameClient)
        {
            // The record is built from the game client, so the description can only take it into
            // account when there is one. It is handed over by address and lives until the end of
            // this block, which covers the call.
            const PlayerNemesisRecord nemesis(*g_gameClient, *quest);
            out = quest->GetDescription(player->GetStat(CharacterStat::Level), CurrentGameTime(), player, &nemesis);
        }
        else if (offered)
            out = quest->GetDescription(player->GetStat(CharacterStat::Level), CurrentGameTime(), player);
        else
            out = "$$NoNewQuestsAvailable$$";
        return true;
    }
    case SolvedQuestText:
    {
        QuestClient* quest = QuestNamedByUserVar("SelectedQuest");
        if (!quest)
            out = "$$NoCompletedQuests$$";
        else if (player && quest->IsActive() && GivesQuest(widget, *quest))
            out = quest->GetThanksText(player->GetStat(CharacterStat::Level), player);
        return true;
    }
    case SolvedQuestTitle:
        if (QuestClient* quest = player ? SolvedQuestOfGiver(widget) : nullptr)
            out = quest->GetTitle(false, player->position.cell, false, false, false, false);
        return true;
    case AvailableQuestsOnLevel:
    case AvailableQuestsOnMapLevel:
        if (player && g_gameClient)
        {
            const int level = source == AvailableQuestsOnLevel ? player->position.cell
                                                               : (g_worldMap ? g_worldMap->GetShownLevel() : -1);
            out = g_gameClient->GetLevelQuestTitle(level, "  ");
        }
        return true;
    case QuestQuestion:
    case QuestAnswer:
    {
        const EntityClient* entity = InteractionEntity();
        QuestClient* quest =
            entity && !entity->record.quests.empty() && g_gameClient ? g_gameClient->GetQuest(entity->record.quests[0])
                                                                     : nullptr;
        if (quest)
            out = source == QuestQuestion ? quest->GetQuestionText() : quest->GetAnswerText(number);
        return true;
    }

    // Help and world.
    case HelpTopic:
    case HelpTopicTitle:
    {
        const std::string topic = g_userVarSystem ? g_userVarSystem->GetString("HelpTopic") : std::string();
        // The topic becomes part of the text key: a HelpTopic of "Traps" gives $$HelpTextTraps$$
        // for the body and $$HelpTitleTraps$$ for the title. A new topic thus needs two localized
        // texts and no change here.
        out = FormatString(source == HelpTopic ? "$$HelpText%s$$" : "$$HelpTitle%s$$", topic.c_str());
        return true;
    }
    case TomesOnBookshelf:
    {
        // Also in the front end: the count is 0 without a player.
        const int size = g_gameData ? DatabaseEntry::GetInt(g_gameData->GameSystemEntry, "BookshelfSize") : 0;
        MakeTextKey(out, "TomesXOfY", "%d %d", BookshelfCount(size), size);
        return true;
    }
    case WorldModifierNames:
        out = WorldModifierTexts("Name", "\n", false);
        return true;
    case WorldModifierDescs:
        // Descriptions are set apart by a blank line and empty ones are skipped, which would
        // otherwise leave a gap. Names stand on consecutive lines and are not filtered this way.
        out = WorldModifierTexts("Desc", "\n\n", true);
        return true;

    // Threats to the player's covenant.
    case FriendCovenantAttackers:
        out = AttackerTitles(true);
        return true;
    case CovenantAttackers:
        out = AttackerTitles(false);
        return true;
    case UITextSource::ZombieThreatRate:
        MakeTextKey(out, "ZombieThreatRate", "%.1f", double(uitext::ZombieThreatRate()));
        return true;

    // Diplomacy and trade.
    case DiplomacyResponse:
        if (g_gameClient)
            out = g_gameClient->m_diplomacyText;
        return true;
    case UITextSource::DiplomacyStatement:
        if (const PlayerCovenantClient* own = LocalPlayer() ? client_access::PlayerCovenant() : nullptr)
            out = own->GetFirstStatementText();
        return true;
    case NpcChatText:
        if (g_gameClient)
            out = g_gameClient->m_npcChatText;
        return true;
    case BindJumpGateInfo:
        if (player)
            out = BindJumpGateText(*player);
        return true;
    case NumPets:
        if (player)
            out = FormatString("%d", player->CountPets());
        return true;
    default:
        return false;
    }
}
} // namespace uitext
