// The trade screen's lists: what each side can give (money, items, treaties and agreements, contacts,
// gates, knowledge), what the offer holds, the treaties in place and the covenants an agreement can
// name. Clicking a line runs its name, which adds the thing to the offer or removes it.
#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/Money.h"
#include "gamedata/QuestDefinition.h"
#include "ui/ListLine.h"
#include "world/World.h"

#include <utility>

using namespace client_access;

namespace
{
// The same numbers serve as relation states, as the treaty kinds lines are named by and as
// agreement types. A 2 as a state means peace is in place, while as an agreement type it asks a
// side to make peace with a third covenant.
constexpr int kUnknown = 0, kPeace = 2, kWar = 3, kRaid = 4, kCeasefire = 5; // CovenantTreaty
constexpr int kNonAggression = 6, kMutualProtection = 7, kAlliance = 8;
constexpr int kBreakTreaty = 11, kBreakTradeRoute = 12;
constexpr int kLootGroup = 15;                 // the goods of the party the player deals with
constexpr int kFirstBag = 2, kLastBag = 5;     // Bag1 to Bag4
constexpr int kOtherBagsOffset = 14;           // the other side's bag g is mirrored in group g + 14
constexpr int kTechnologyItem = 28;            // ItemType Technology
constexpr int kPlanetKnowledgeQuest = 65;      // QuestType
constexpr int kTechnologyKnowledgeQuest = 66;
constexpr int kLargestTradeRoute = 5;          // Huge
constexpr const char* kTradeRouteSizes[] = {"None", "Tiny", "Small", "Medium", "Large", "Huge"};

// Leaves ceasefire out, unlike HostileOrCeasefire. The difference shows in ListTradeTreaties:
// under a ceasefire peace can still be offered, yet the lines below the hostile check are listed
// too.
bool HostileState(int state)
{
    return state == kWar || state == kRaid;
}

bool HostileOrCeasefire(int state)
{
    return state == kWar || state == kRaid || state == kCeasefire;
}

std::string Thousands(int amount)
{
    return FormatThousands(amount);
}

std::string CovenantName(int index)
{
    return g_gameClient ? CovenantBase::GetColoredName(g_gameClient->GetCovenant(index)) : std::string();
}

// The lines of one list: one record reused, so a field a later line leaves alone keeps its value.
struct LineBuilder
{
    std::vector<ListLine>& out;
    ListLine line;
    void Add(const std::string& text, const std::string& name)
    {
        line.text = text;
        line.name = name;
        out.push_back(line);
    }
};

// The name is the command a click runs, with the side as its argument.
std::string SideName(const char* command, int side)
{
    return FormatString("%s %d", command, side);
}

void GoldLine(LineBuilder& b, int side)
{
    b.Add(FormatMoney(g_gameClient->GetTradeGold(side), true), SideName("ChooseGoldAmount", side));
}

void InfluenceLine(LineBuilder& b, int side)
{
    if (g_gameData && g_gameData->UseInfluence)
        b.Add(FormatString("%s $$Influence$$", Thousands(g_gameClient->GetTradeInfluence(side)).c_str()),
              SideName("ChooseInfluenceAmount", side));
}

// The plural ending is added for amounts other than 1, so 0 and 2 take it, unless the loaded
// localization says its language does not. With no localization loaded the ending is added.
std::string CrystalsText(int amount)
{
    const bool plural = amount != 1 && (!g_localization || g_localization->AddsPluralEnding());
    return FormatString("%s $$Crystal$$%s", Thousands(amount).c_str(), plural ? "s" : "");
}

void CrystalsLine(LineBuilder& b, int side)
{
    if (g_gameData && g_gameData->UseCrystals)
        b.Add(CrystalsText(g_gameClient->GetTradeCrystals(side)), SideName("ChooseCrystalsAmount", side));
}

// Bits to be combined: kInfluence | kCrystals is 6 and lists both without gold.
enum MoneyLines
{
    kGold = 1,
    kInfluence = 2,
    kCrystals = 4
};

void ListMoney(std::vector<ListLine>& out, int side, int which)
{
    // The line functions below use g_gameClient unchecked and rely on this test. Influence and
    // crystals also drop out when the game data turns them off, so a list can come back empty
    // although its bit was set.
    if (!g_gameClient)
        return;
    LineBuilder b{out, {}};
    if (which & kGold)
        GoldLine(b, side);
    if (which & kInfluence)
        InfluenceLine(b, side);
    if (which & kCrystals)
        CrystalsLine(b, side);
}

// Only the four treaties that can be offered have a text. Other kinds give an empty string, never
// null, because SetTreatyLine appends the result to a string.
const char* TreatyDescriptionKey(int kind)
{
    switch (kind)
    {
    case kPeace: return "$$TreatyPeaceDesc$$";
    case kNonAggression: return "$$TreatyNonAggressionPactDesc$$";
    case kMutualProtection: return "$$TreatyMutualProtectionPactDesc$$";
    case kAlliance: return "$$TreatyAllianceDesc$$";
    default: return "";
    }
}

std::string TreatyName(int kind)
{
    return g_gameData ? g_gameData->GetTreatyName(kind) : std::string();
}

// Overwrites text and description together, so a reused line keeps nothing of the treaty before
// it.
void SetTreatyLine(ListLine& line, int kind)
{
    line.text = TreatyName(kind);
    line.description = line.text + "\n\n" + TreatyDescriptionKey(kind);
}

void SetTradeRouteLine(ListLine& line, int kind)
{
    line.text = g_gameData ? g_gameData->GetTradeRouteName(kind) : std::string();
    line.description = g_gameData ? g_gameData->GetTradeRouteDescription(kind) : std::string();
}

// The item the entry names in the local player's mirror: our own slots, or the other side's bags.
ItemBase* OfferItem(const PlayerClient& player, int side, int value)
{
    // The value is (slot << 16) | group. For 196610 that is slot 3 and group 2: on our side Bag1
    // itself, on side 1 group 16, where the other side's Bag1 is mirrored. The loot group is not
    // shifted, since its goods are read in place. The unsigned cast keeps the shift from spreading
    // the sign bit.
    const int slot = int(uint32_t(value) >> 16);
    int group = value & 0xFFFF;
    if (side == 1 && group != kLootGroup)
        group += kOtherBagsOffset;
    return player.GetItem(group, slot);
}

// Both texts are cleared first because the callers reuse one line for many items. It uses
// g_gameClient and item without a check, so callers test them beforehand.
void DescribeItem(ListLine& line, PlayerClient& player, ItemBase* item)
{
    line.description.clear();
    constexpr bool no = false; // a plain look: not for sale, no vendor, no cost lines
    ItemBase::GetTooltip(item, &player, PlayerCovenant(), no, no, no, no, no, no, no, no, no, no, no, no, no, no, no,
                         g_gameClient->GetCraftingType(),
                         g_gameClient->CountCraftSkillsForItem(item), line.description);
    line.extraText.clear();
    // Fills extraText with the comparison, apart from the description, so the two stay separate
    // fields of the list entry.
    player.BuildItemComparison(item, false, false, false, line.extraText);
}

bool Tradeable(const ItemBase& item)
{
    return !item.NoDrop && !item.NoTrade;
}

// For side 1 only the loot group is listed, and allItems has no effect. For side 0 the four bags
// are listed, identified items only, and without allItems just the technology items.
void ListTradeItems(std::vector<ListLine>& out, int side, bool allItems)
{
    PlayerClient* player = LocalPlayer();
    if (!player || !g_gameClient)
        return;
    ListLine line;
    auto add = [&](int group, int slot, ItemBase* item) {
        // The packed place, not the item, identifies the goods in an offer. It must match what
        // OfferItem unpacks, and IsInOffer compares it to hide an item already offered.
        const int value = (slot << 16) | group;
        if (!item || !Tradeable(*item) || g_gameClient->IsInOffer(side, kTradeItem, value))
            return;
        line.text = item->GetDisplayName(true, true);
        // The stack size is shown here for our own stackable items only; ListOfferEntries shows it
        // for either side.
        if (side == 0 && item->MaxStack > 1)
            AppendFormat(line.text, " (%d)", item->StackCount);
        DescribeItem(line, *player, item);
        line.name = FormatString("addItemToOffer %d %d", side, value);
        out.push_back(line);
    };
    InventoryBase* inventory = player->GetInventory();
    if (!inventory)
        return;
    if (side == 1)
    {
        for (int slot = 0; slot < inventory->GetGroupSize(kLootGroup); ++slot)
            add(kLootGroup, slot, inventory->GetItem(kLootGroup, slot));
        return;
    }
    for (int group = kFirstBag; group <= kLastBag; ++group)
        for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
        {
            // Empty slots are skipped before the item is read; the null test inside add covers the
            // loot group, whose slots are passed on unchecked.
            ItemBase* item = inventory->GetItem(group, slot);
            if (!item || !item->IsIdentified() || (!allItems && item->ItemType != kTechnologyItem))
                continue;
            add(group, slot, item);
        }
}

// The covenants an agreement of type about a third covenant can name, as "%d" lines.
void ListCovenantsForAgreementInto(int type, int side, std::vector<ListLine>& out)
{
    const PlayerCovenantClient* own = PlayerCovenant();
    const CovenantClient* selected = g_gameClient ? g_gameClient->GetSelectedCovenant() : nullptr;
    if (!own || !selected)
        return;
    const int ownIndex = own->index;
    // The covenant whose relations decide the list is the one that would act: ours for side 0, the
    // selected one for side 1 and also for side 2, where both act.
    const CovenantBase* subject = side != 0 ? static_cast<const CovenantBase*>(selected) : own;
    for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
    {
        const CovenantBase* other = g_gameClient->GetCovenant(i);
        // Both parties have to be known to the third covenant, and neither party nor an eliminated
        // covenant can be the subject of the agreement.
        if (i == ownIndex || i == selected->index || !other || other->eliminated ||
            !other->IsKnownCovenant(ownIndex) || !other->IsKnownCovenant(selected->index))
            continue;
        const int subjectState = subject->GetRelationState(i);
        // War is left out only when both parties are already fighting the covenant or in a
        // ceasefire with it. If one of them is still at peace, the agreement would change
        // something and the covenant stays listed.
        if (type == kWar && HostileOrCeasefire(own->GetRelationState(i)) &&
            HostileOrCeasefire(selected->GetRelationState(i)))
            continue;
        if (type == kPeace && !HostileState(subjectState))
            continue;
        // War, raid, peace and unknown hold no treaty to break, so those covenants are dropped.
        if (type == kBreakTreaty && (HostileState(subjectState) || subjectState == kPeace || subjectState == kUnknown))
            continue;
        if (type == kBreakTradeRoute && subject->GetTradeRouteValue(i) == 0)
            continue;
        // Packed the same way as addAgreementToOffer does it, so that the comparison finds an
        // agreement already in the offer. The side must also be the one stored with the entry,
        // which for war and raid is 2.
        if (g_gameClient->IsInOffer(side, kTradeAgreement, type | (i << 16)))
            continue;
        ListLine line;
        line.text = CovenantName(i);
        line.name = FormatString("%d", i);
        out.push_back(line);
    }
}

void ListTradeTreaties(std::vector<ListLine>& out, int side)
{
    const PlayerCovenantClient* own = PlayerCovenant();
    const CovenantClient* selected = g_gameClient ? g_gameClient->GetSelectedCovenant() : nullptr;
    if (!own || !selected || !g_gameData)
        return;
    // The state is read from the selected covenant towards ours, and the rest of the list depends
    // on it.
    const int state = selected->GetRelationState(own->index);
    // The three pacts exclude each other within one offer: once one of them is in, none of the
    // three is listed until it is removed.
    const bool pactOffered = g_gameClient->IsInOffer(2, kTradeNonAggressionPact, -1) ||
                             g_gameClient->IsInOffer(2, kTradeMutualProtectionPact, -1) ||
                             g_gameClient->IsInOffer(2, kTradeAlliance, -1);
    LineBuilder b{out, {}};
    // Treaties bind both covenants and so go in on side 2. The command carries no value, and
    // presence is tested with -1 for the same reason.
    auto treaty = [&](int kind, int entryKind) {
        SetTreatyLine(b.line, kind);
        b.Add(b.line.text, FormatString("addToOffer %d %d", 2, entryKind));
    };
    if (HostileOrCeasefire(state) && !g_gameClient->IsInOffer(2, kTradePeace, -1))
        treaty(kPeace, kTradePeace);
    if (!pactOffered)
    {
        // Only pacts stronger than the one in place are offered. From peace all three are
        // possible, from non-aggression the protection pact and the alliance, from mutual
        // protection the alliance alone, each if the covenant can ever agree to it.
        if (state == kPeace && selected->CanEverMakeTreaty(kNonAggression))
            treaty(kNonAggression, kTradeNonAggressionPact);
        if ((state == kPeace || state == kNonAggression) && selected->CanEverMakeTreaty(kMutualProtection))
            treaty(kMutualProtection, kTradeMutualProtectionPact);
        if ((state == kPeace || state == kNonAggression || state == kMutualProtection) &&
            selected->CanEverMakeTreaty(kAlliance))
            treaty(kAlliance, kTradeAlliance);
    }
    // Under war or raid peace is the only thing to negotiate here, so everything below is withheld
    // until the fighting has ended.
    if (HostileState(state))
        return;
    if (g_gameData->HaveSharedAdventures && !g_gameClient->IsInOffer(2, kTradeSharedAdventure, -1))
    {
        b.line.description = "$$SharedAdventureDesc$$";
        b.Add("$$SharedAdventureTitle$$", "addAdventureToOffer");
    }
    // Builds the list of covenants only to see whether it is empty, so that the player does not
    // open a menu with nothing to choose. The menu builds its own list later from the type and
    // side the click stores.
    auto agreement = [&](const char* text, int type, int lineSide) {
        std::vector<ListLine> found;
        ListCovenantsForAgreementInto(type, lineSide, found);
        if (found.empty())
            return;
        // The line is shared, so without this the agreement would show the description of the
        // treaty or adventure added before it.
        b.line.description.clear();
        b.Add(text, FormatString("chooseOtherCovenant %d %d", type, lineSide));
    };
    // Declaring war and raiding are joint acts and go in on side 2. Making peace and breaking ties
    // concern one party, so those use the side of the list being shown.
    agreement("$$DeclareWarOn$$...", kWar, 2);
    if (g_gameData->CanHaveRaids)
        agreement("$$Raid$$...", kRaid, 2);
    agreement("$$MakePeaceWith$$...", kPeace, side);
    agreement("$$BreakTreatyWith$$...", kBreakTreaty, side);
    agreement("$$BreakTradeRouteWith$$...", kBreakTradeRoute, side);
    if (g_gameData->HavePlayerTradeRoutes && !g_gameClient->IsInOffer(2, kTradeTradeRoute, -1))
    {
        // The qualified call uses the base class's version even if the derived class has its own.
        // Only larger routes are listed: with a current value of 2, kinds 3, 4 and 5 are tried and
        // those the game data marks as not valid are passed over.
        const int current = selected->CovenantBase::GetTradeRouteValue(own->index);
        for (int kind = current + 1; kind <= kLargestTradeRoute; ++kind)
        {
            // Guards the array index should the current value be negative; kind 0 means no route
            // and cannot be offered.
            if (kind < 1 || !g_gameData->TradeRoutes[std::size_t(kind)].Valid)
                continue;
            SetTradeRouteLine(b.line, kind);
            b.Add(b.line.text, FormatString("addTradeRouteToOffer %d", kind));
        }
    }
}

void ListContacts(std::vector<ListLine>& out, int side)
{
    const PlayerCovenantClient* own = PlayerCovenant();
    const CovenantClient* selected = g_gameClient ? g_gameClient->GetSelectedCovenant() : nullptr;
    if (!own || !selected)
        return;
    LineBuilder b{out, {}};
    for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
    {
        const CovenantBase* other = g_gameClient->GetCovenant(i);
        if (!other || other->eliminated || i == own->index || i == selected->index ||
            g_gameClient->IsInOffer(side, kTradeContact, i))
            continue;
        // A contact is worth offering only if the giver has it and the receiver lacks it. Side 0
        // lists covenants that know ours but are unknown to the selected one; side 1 is the
        // reverse.
        const bool listed = side == 0
                                ? other->IsKnownCovenant(own->index) && !selected->IsKnownCovenant(i)
                                : selected->IsKnownCovenant(i) && !other->IsKnownCovenant(own->index);
        if (listed)
            b.Add(LIFESTONE_TEXT_KEY("ContactWithX", "%s", CovenantName(i).c_str()),
                  FormatString("addToOffer %d %d %d", side, kTradeContact, i));
    }
}

// The level index is also passed as the first argument for the coloring, so the name must come
// from the same index.
std::string ColoredLevelName(int level)
{
    if (!g_world || !g_gameClient)
        return std::string();
    return g_gameClient->ColorizeCovenantText(level, g_world->GetLevelName(level, g_gameClient));
}

void ListJumpGates(std::vector<ListLine>& out)
{
    PlayerClient* player = LocalPlayer();
    const CovenantClient* selected = g_gameClient ? g_gameClient->GetSelectedCovenant() : nullptr;
    if (!player || !selected || !g_world)
        return;
    const int own = g_gameClient->GetPlayerCovenantIndex();
    // A covenant at war with or raiding ours offers no gates. The test does not apply when the
    // selected covenant is our own or has been eliminated.
    if (selected->index != own && !selected->eliminated && HostileState(selected->GetRelationState(own)))
        return;
    LineBuilder b{out, {}};
    for (int level = 0; level < g_world->LevelCount(); ++level)
    {
        // Gates are given by the selected covenant alone, so the offer is searched on side 1. It
        // must be present in the level, and the level must have a spawn gate.
        if (!g_world->LevelHasSpawnGate(level) || !g_gameClient->IsCovenantInLevel(level, selected->index) ||
            g_gameClient->IsInOffer(1, kTradeJumpGate, level))
            continue;
        // Known gates are recorded by level and difficulty, so a gate already known on another
        // difficulty can still be listed here.
        const KnownGateRecord* gate = player->knownGates->Find(level, g_world->difficulty);
        if (gate && gate->known)
            continue;
        b.Add(LIFESTONE_TEXT_KEY("TradeJumpGateX", "%s", ColoredLevelName(level).c_str()),
              FormatString("addToOffer %d %d %d", 1, kTradeJumpGate, level));
    }
}

// Knowledge is what our side can give towards quests the selected covenant handed out. The entry's
// value is the quest's index, which ListOfferEntries looks up again with GetQuest, so the offer
// depends on that index still meaning the same quest.
void ListKnowledge(std::vector<ListLine>& out, int questType)
{
    PlayerClient* player = LocalPlayer();
    const CovenantClient* selected = g_gameClient ? g_gameClient->GetSelectedCovenant() : nullptr;
    if (!player || !selected)
        return;
    const int entryKind = questType == kPlanetKnowledgeQuest ? kTradePlanetKnowledge : kTradeTechnologyKnowledge;
    LineBuilder b{out, {}};
    for (int i = 0; i < g_gameClient->CountQuests(); ++i)
    {
        QuestClient* quest = g_gameClient->GetQuest(i);
        if (!quest || !quest->definition || quest->definition->Type != questType ||
            quest->giverCovenant != selected->index || g_gameClient->IsInOffer(0, entryKind, i))
            continue;
        const std::string name = FormatString("addToOffer %d %d %d", 0, entryKind, i);
        if (questType == kPlanetKnowledgeQuest)
        {
            // Planet quests that pay the player at least 1 money are left out; only those without
            // such a reward can be traded.
            if (quest->GetMoneyReward(player) >= 1)
                continue;
            b.Add(LIFESTONE_TEXT_KEY("TradePlanetKnowledgeX", "%s %s", quest->GetTargetName(0).c_str(),
                                     ColoredLevelName(quest->targetLevel).c_str()),
                  name);
            continue;
        }
        const DatabaseEntry* target = quest->questItemEntry;
        // Technology needs the item entry for its name and level, and the quest must be one marked
        // to stay hidden.
        if (!target || !quest->definition->StayHidden)
            continue;
        b.Add(LIFESTONE_TEXT_KEY("TradeTechnologyKnowledgeX", "%s %d", DatabaseEntry::GetString(target, "Name").c_str(),
                                 DatabaseEntry::GetInt(target, "ItemLevel")),
              name);
    }
}

std::string AgreementText(int value)
{
    // Undoes the packing of addAgreementToOffer: 327683 gives type 3 and covenant 5, shown as a
    // declaration of war on that covenant. A type outside the five gives empty text.
    const int type = value & 0xFFFF;
    const std::string other = CovenantName(int(uint32_t(value) >> 16));
    const char* key = type == kPeace              ? "$$MakePeaceWith$$ %s"
                      : type == kWar              ? "$$DeclareWarOn$$ %s"
                      : type == kRaid             ? "$$Raid$$ %s"
                      : type == kBreakTreaty      ? "$$BreakTreatyWith$$ %s"
                      : type == kBreakTradeRoute  ? "$$BreakTradeRouteWith$$ %s"
                                                  : nullptr;
    return key ? FormatString(key, other.c_str()) : std::string();
}

// One offer's entries of a side (and those binding both sides), each with its removal.
void ListOfferEntries(std::vector<ListLine>& out, const TradeOffer& offer, int side)
{
    PlayerClient* player = LocalPlayer();
    if (!g_gameClient)
        return;
    ListLine line;
    // The loop index, not the position in out, goes into the removal command. Entries of the other
    // side or without an item are skipped but still counted, so the second line shown may be
    // removeFromOffer 4.
    for (int index = 0; index < int(offer.items.size()); ++index)
    {
        const TradeOfferEntry& entry = offer.items[std::size_t(index)];
        if (entry.side != side && entry.side != 2)
            continue;
        // One line is reused, and most kinds set only the text. Clearing here keeps an item's
        // tooltip from showing up on the money entry after it.
        line.description.clear();
        line.extraText.clear();
        switch (entry.kind)
        {
        case kTradeInfluence:
            line.text = FormatString("%s $$Influence$$", Thousands(entry.amount).c_str());
            break;
        case kTradePeace: SetTreatyLine(line, kPeace); break;
        case kTradeNonAggressionPact: SetTreatyLine(line, kNonAggression); break;
        case kTradeMutualProtectionPact: SetTreatyLine(line, kMutualProtection); break;
        case kTradeAlliance: SetTreatyLine(line, kAlliance); break;
        case kTradeMoney: line.text = FormatMoney(entry.amount, true); break;
        case kTradeItem:
        {
            ItemBase* item = player ? OfferItem(*player, entry.side, entry.amount) : nullptr;
            // An item no longer found at its place gives no line at all, while a quest that cannot
            // be found gives a line with empty text.
            if (!item)
                continue;
            line.text = item->GetDisplayName(true, true);
            if (item->MaxStack > 1)
                AppendFormat(line.text, " (%d)", item->StackCount);
            DescribeItem(line, *player, item);
            break;
        }
        case kTradeCrystals: line.text = CrystalsText(entry.amount); break;
        case kTradeTradeRoute: SetTradeRouteLine(line, entry.amount); break;
        case kTradeSharedAdventure:
            line.text = "$$SharedAdventureTitle$$";
            line.description = "$$SharedAdventureDesc$$";
            break;
        case kTradeAgreement: line.text = AgreementText(entry.amount); break;
        case kTradeContact: line.text = LIFESTONE_TEXT_KEY("ContactWithX", "%s", CovenantName(entry.amount).c_str()); break;
        case kTradeJumpGate:
            line.text = LIFESTONE_TEXT_KEY("TradeJumpGateX", "%s", ColoredLevelName(entry.amount).c_str());
            break;
        case kTradePlanetKnowledge:
        case kTradeTechnologyKnowledge:
        {
            QuestClient* quest = g_gameClient->GetQuest(entry.amount);
            if (!quest)
                line.text.clear();
            else if (entry.kind == kTradePlanetKnowledge)
                line.text = LIFESTONE_TEXT_KEY("TradePlanetKnowledgeX", "%s %s", quest->GetTargetName(0).c_str(),
                                               ColoredLevelName(quest->targetLevel).c_str());
            else
                line.text = LIFESTONE_TEXT_KEY(
                    "TradeTechnologyKnowledgeX", "%s %d", DatabaseEntry::GetString(quest->questItemEntry, "Name").c_str(),
                    DatabaseEntry::GetInt(quest->questItemEntry, "ItemLevel"));
            break;
        }
        default: line.text.clear(); break; // kinds the screen does not know show no text
        }
        line.name = FormatString("removeFromOffer %d", index);
        out.push_back(line);
    }
}

void ListCurrentOffer(std::vector<ListLine>& out, int side)
{
    if (g_gameClient)
        ListOfferEntries(out, g_gameClient->m_currentOffer, side);
}

// The sides here are those of the covenant that made the offer: the providers ask for 1 in the
// player's column and 0 in the other, the reverse of ListCurrentOffer.
void ListIncomingOffer(std::vector<ListLine>& out, int side)
{
    PlayerCovenantClient* own = PlayerCovenant();
    const IncomingOffer* incoming = own && g_gameClient ? own->GetIncomingOffer(g_gameClient->m_selectedCovenant) : nullptr;
    if (incoming)
        ListOfferEntries(out, incoming->offer, side);
}

void ListCurrentTreaties(std::vector<ListLine>& out)
{
    const PlayerCovenantClient* own = PlayerCovenant();
    const CovenantClient* selected = g_gameClient ? g_gameClient->GetSelectedCovenant() : nullptr;
    if (!own || !selected)
        return;
    LineBuilder b{out, {}};
    const int state = selected->GetRelationState(own->index);
    // Peace and ceasefire are states without a pact to cancel, so only these three give a
    // MainTreaty line. CancelCurrentTreaty matches that name and TradeRoute below.
    if (state == kNonAggression || state == kMutualProtection || state == kAlliance)
    {
        SetTreatyLine(b.line, state);
        b.Add(b.line.text, "MainTreaty");
    }
    if (const int route = selected->CovenantBase::GetTradeRouteValue(own->index); route != 0)
    {
        SetTradeRouteLine(b.line, route);
        b.Add(b.line.text, "TradeRoute");
    }
    const GameTime now = g_gameClient->GetGameTime();
    for (const CovenantAgreementSlot& a : selected->record.agreements)
    {
        // Only agreements the selected covenant has with ours are shown, and of those only the
        // slots flagged first.
        if (a.partner != own->index || !a.first)
            continue;
        // Peace agreements name both covenants; every other kind takes the war text, which names
        // only the third one.
        b.line.text = a.kind == kPeace ? LIFESTONE_TEXT_KEY("ThirdPartyPeaceTreatyXWithY", "%s %s",
                                                            CovenantName(a.partner).c_str(), CovenantName(a.other).c_str())
                                       : LIFESTONE_TEXT_KEY("ThirdPartyWarTreatyAgainstX", "%s", CovenantName(a.other).c_str());
        GameTime end;
        end.days = a.lapseDay;
        end.hours = a.lapseHour;
        end.minutes = a.lapseMinute;
        end.seconds = a.lapseSecond;
        b.line.description = LIFESTONE_TEXT_KEY("ThirdPartyTreatyDesc", "%s",
                                                GameTime::Subtract(now, end).Format(false, 0.05f, 0.0f).c_str());
        // These lines only inform: they have no command and are disabled. They have to come last,
        // because the reused line keeps enabled at false from here on and would disable a treaty
        // or route added after it.
        b.line.name.clear();
        b.line.enabled = false;
        out.push_back(b.line);
    }
}

using LineProvider = void (*)(std::vector<ListLine>&);

// The captured function runs when the list is requested, not at registration, so the lines reflect
// the offer and relations of that moment. The fields are passed by position, and their order must
// match ListProviderEntry.
void Register(const char* name, LineProvider build)
{
    g_commandSystem->AddEntryListProvider(name, [build](std::vector<ListProviderEntry>& entries) {
        std::vector<ListLine> lines;
        build(lines);
        for (const ListLine& line : lines)
            entries.push_back({line.text, line.description, line.extraText, line.name, line.enabled});
    });
}
} // namespace

void ListCovenantsForAgreement(int type, int side, std::vector<ListLine>& out)
{
    ListCovenantsForAgreementInto(type, side, out);
}

// Tells whether the covenant would take a contact or knowledge from our side. The lists skip what
// the current offer already holds, so the answer can change while an offer is being composed.
bool HasPurchaseDesire(int covenantIndex)
{
    if (!g_gameClient || !g_gameClient->GetCovenant(covenantIndex))
        return false;
    const int selected = g_gameClient->m_selectedCovenant;
    // The list functions read the selected covenant from the game client, so it is switched for
    // the three calls and put back afterwards. A return added in between would leave the player's
    // selection on another covenant.
    g_gameClient->m_selectedCovenant = covenantIndex;
    // Asked for every covenant card each frame: one list kept, cleared between the three.
    static std::vector<ListLine> lines;
    lines.clear();
    ListContacts(lines, 0);
    // Each list is built only if the ones before it found nothing, since a single line settles the
    // answer.
    if (lines.empty())
        ListKnowledge(lines, kPlanetKnowledgeQuest);
    if (lines.empty())
        ListKnowledge(lines, kTechnologyKnowledgeQuest);
    g_gameClient->m_selectedCovenant = selected;
    const bool wanted = !lines.empty();
    lines.clear();
    return wanted;
}

// Does nothing without the command system, which Register uses unchecked. The lambdas capture
// nothing, which lets them convert to the plain function pointers the table holds.
void RegisterTradeListProviders()
{
    if (!g_commandSystem)
        return;
    static const std::pair<const char*, LineProvider> kProviders[] = {
        {"getTradePlayerMoneyInfluence", [](std::vector<ListLine>& o) { ListMoney(o, 0, kInfluence | kCrystals); }},
        {"getTradeOtherMoneyInfluence", [](std::vector<ListLine>& o) { ListMoney(o, 1, kInfluence | kCrystals); }},
        {"getTradePlayerInfluence", [](std::vector<ListLine>& o) { ListMoney(o, 0, kInfluence); }},
        {"getTradeOtherInfluence", [](std::vector<ListLine>& o) { ListMoney(o, 1, kInfluence); }},
        {"getTradePlayerCrystals", [](std::vector<ListLine>& o) { ListMoney(o, 0, kCrystals); }},
        {"getTradeOtherCrystals", [](std::vector<ListLine>& o) { ListMoney(o, 1, kCrystals); }},
        {"getTradePlayerGold", [](std::vector<ListLine>& o) { ListMoney(o, 0, kGold); }},
        {"getTradeOtherGold", [](std::vector<ListLine>& o) { ListMoney(o, 1, kGold); }},
        {"getTradePlayerAllMoney", [](std::vector<ListLine>& o) { ListMoney(o, 0, kGold | kInfluence | kCrystals); }},
        {"getTradeOtherAllMoney", [](std::vector<ListLine>& o) { ListMoney(o, 1, kGold | kInfluence | kCrystals); }},
        {"getTradeOtherItems", [](std::vector<ListLine>& o) { ListTradeItems(o, 1, true); }},
        {"getTradePlayerItems", [](std::vector<ListLine>& o) { ListTradeItems(o, 0, false); }},
        {"getTradeAllPlayerItems", [](std::vector<ListLine>& o) { ListTradeItems(o, 0, true); }},
        {"getTradePlayerTreaties", [](std::vector<ListLine>& o) { ListTradeTreaties(o, 0); }},
        {"getTradeOtherTreaties", [](std::vector<ListLine>& o) { ListTradeTreaties(o, 1); }},
        {"getTradePlayerContacts", [](std::vector<ListLine>& o) { ListContacts(o, 0); }},
        {"getTradeOtherContacts", [](std::vector<ListLine>& o) { ListContacts(o, 1); }},
        {"getTradeOtherJumpGates", [](std::vector<ListLine>& o) { ListJumpGates(o); }},
        {"getTradePlayerPlanets", [](std::vector<ListLine>& o) { ListKnowledge(o, kPlanetKnowledgeQuest); }},
        {"getTradePlayerTechnology", [](std::vector<ListLine>& o) { ListKnowledge(o, kTechnologyKnowledgeQuest); }},
        {"getTradePlayerOffer", [](std::vector<ListLine>& o) { ListCurrentOffer(o, 0); }},
        {"getTradeOtherOffer", [](std::vector<ListLine>& o) { ListCurrentOffer(o, 1); }},
        {"getIncomingTradePlayerOffer", [](std::vector<ListLine>& o) { ListIncomingOffer(o, 1); }},
        {"getIncomingTradeOtherOffer", [](std::vector<ListLine>& o) { ListIncomingOffer(o, 0); }},
        {"getCurrentTreaties", [](std::vector<ListLine>& o) { ListCurrentTreaties(o); }},
        {"getCovenantsForAgreement",
         [](std::vector<ListLine>& o) {
             // Both variables were set by chooseOtherCovenant. The side is passed raw, so the 2 of
             // a war or raid agreement reaches the duplicate check unchanged; TradeSide() would
             // turn it into 1.
             if (g_userVarSystem)
                 ListCovenantsForAgreementInto(g_userVarSystem->GetInt("AgreementType"),
                                               g_userVarSystem->GetInt("TradeSide"), o);
         }},
    };
    for (const auto& [name, build] : kProviders)
        Register(name, build);
}
