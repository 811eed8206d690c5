// The covenant, service, spy, NPC and crafting texts: ranks, taxes and relations of covenants, the
// trade between players, the prices of the vendors' services and of spies, the mood of the covenant's
// members and the cost factors its professions give.
#include "ui/text/UITextSupport.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "client/player/StatusEffectClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "core/math/Scalars.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/Money.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"
#include "world/World.h"

#include <cmath>

namespace uitext
{
namespace
{
// SpyText turns away a variant outside 0 to 2 with this bound before SpyChance uses it to index
// the chance arrays of GameData, so it must not exceed the length of those arrays.
constexpr int kSpyVariants = 3;     // RumorPlanning: the three ways a spy action is planned
// BrokenItemList, UnhappyCrewList and the repair price walk equipment slots 0 to 21 with this
// count. Slots without an item come back null and are skipped there.
constexpr int kEquipmentSlots = 22; // EquipedLocation
constexpr int kCraftingLevel = 100; // the level the crafting factors compare at
// These numbers are compared with what GetRelationState returns and passed on to GetTreatyName, so
// they have to match the state numbering of the covenant data. A state that isn't among them shows
// no text.
constexpr int kStateWar = 3, kStateRaid = 4, kStateCeasefire = 5;
constexpr int kStateNonAggression = 6, kStateMutualProtection = 7, kStateAlliance = 8;

// Without a game client the name is empty. The index isn't range-checked here, so a caller that
// holds an unchecked number should pass it through CovenantAt first.
std::string Colored(int index)
{
    return g_gameClient ? g_gameClient->GetCovenantColoredName(index) : std::string();
}

// Accepts any number, including the -1 that stands for no covenant, and gives null for whatever
// lies outside the list. Callers can therefore hand over raw values such as an entity's covenant
// index, a raid target or a number read from a user variable, and test only the result.
CovenantBase* CovenantAt(int index)
{
    return g_gameClient && index >= 0 && index < g_gameClient->GetCovenantCount()
               ? g_gameClient->GetCovenant(index)
               : nullptr;
}

// A user variable holds the covenant the player picked in a menu as its index in text form: "2"
// gives the covenant at index 2. Text that doesn't start like a number, or an index outside the
// list, gives null, which the callers take as nothing selected.
CovenantBase* CovenantOfUserVar(const char* name)
{
    if (!g_userVarSystem)
        return nullptr;
    const std::string text = g_userVarSystem->GetString(name);
    // The test comes before the conversion so that text which isn't a number can't turn into an
    // index of some covenant.
    return StartsLikeNumber(text) ? CovenantAt(StringToInt(text)) : nullptr;
}

// The selected entity when it offers a covenant member's services.
EntityClient* ServiceNpc()
{
    EntityClient* entity = InteractionEntity();
    return entity && entity->isVendor ? entity : nullptr;
}

// Level 0 stands for no entity, which spares the price calls a null check of their own.
int EntityLevel(const EntityBase* entity)
{
    return entity ? entity->GetStat(CharacterStat::Level) : 0;
}

// The player's covenant with its member records; none outside a game.
PlayerCovenantClient* OwnCovenantRecords()
{
    return g_client ? g_client->m_playerCovenant : nullptr;
}

// Counts from two sources. The player's own covenant is counted by its member records, another one
// by the record its client mirror carries; a covenant that is no CovenantClient counts 0. The
// player isn't included, so ExtraCovenantInfo adds one for the own covenant.
int MemberCount(const CovenantBase* covenant)
{
    if (!covenant)
        return 0;
    // The own records are asked first, so they win even if the own covenant is also a
    // CovenantClient with a recruitMembers value.
    if (const PlayerCovenantClient* own = OwnCovenantRecords();
        own && covenant->index == PlayerCovenantIndex())
        return own->memberCount;
    if (const auto* mirror = dynamic_cast<const CovenantClient*>(covenant))
        return mirror->record.recruitMembers;
    return 0;
}

// Gives the treaty name in brackets with a leading space, ready to be appended to a relation line.
// States outside the listed ones give an empty string, so the line simply ends after the number.
std::string StatePart(int state)
{
    if (!g_gameData)
        return std::string();
    // A raid is shown under the name of war: state 4 asks for the treaty name of state 3.
    if (state == kStateRaid)
        return " (" + g_gameData->GetTreatyName(kStateWar) + ")";
    if (state == kStateWar || state == kStateCeasefire || state == kStateNonAggression ||
        state == kStateMutualProtection || state == kStateAlliance)
        return " (" + g_gameData->GetTreatyName(state) + ")";
    return std::string();
}

std::string TradePart(int route)
{
    // Route 0 means there is no trade between the two, and it adds nothing to the line.
    return route != 0 && g_gameData ? " (" + g_gameData->GetTradeRouteName(route) + ")" : std::string();
}

// Like the state part, but the others' list leaves out ceasefires.
std::string OtherStatePart(int state)
{
    return state == kStateCeasefire ? std::string() : StatePart(state);
}

// Decides which covenants the lists under a relation header name: not the shown one, not the
// player's own, none that is eliminated and none the player's covenant doesn't know yet. The null
// test has to stay in front, as the later tests read the covenant.
bool ListedCovenant(int i, const CovenantBase& shown, const CovenantBase& own)
{
    const CovenantBase* other = CovenantAt(i);
    return other && other != &shown && !other->eliminated && own.IsKnownCovenant(i) && i != own.index;
}

// Builds one of two texts. For the player's own covenant it lists how each other known covenant
// stands towards it; for a foreign one it gives that covenant's relation to the player's, then its
// relations to the rest. The two cases are told apart by address, so both references must come
// from the same covenant list.
std::string RelationText(const CovenantBase& shown, const CovenantBase& own)
{
    std::string out;
    const int count = g_gameClient ? g_gameClient->GetCovenantCount() : 0;
    if (&shown == &own)
    {
        // The own covenant has no relation to itself to look up, so the header shows the fixed
        // maximum 100.0 here instead of asking GetMaxRelation.
        out = FormatString("$$RelationTowards$$ %s", own.GetName().c_str()) + " (" +
              LIFESTONE_TEXT_KEY("MaxRelationX", "%0.1f", 100.0) + ")\n";
        for (int i = 0; i < count; ++i)
        {
            if (!ListedCovenant(i, shown, own))
                continue;
            const CovenantBase* other = CovenantAt(i);
            // The value is read from the other covenant towards the own one, not the reverse.
            // State and trade route below are read from the same side, so the line stays
            // consistent even if the two directions differ.
            out += FormatString("  $$ShortRelationFrom$$ %s %.1f", Colored(i).c_str(),
                                double(other->GetRelation(own.index)));
            out += StatePart(other->GetRelationState(own.index)) +
                   TradePart(other->GetTradeRouteValue(own.index)) + "\n";
        }
        return out;
    }
    // This comes after the branch for the own covenant, so only a foreign eliminated covenant ends
    // up with an empty text.
    if (shown.eliminated)
        return out;
    // The maximum depends on the pair, so it is asked from the shown covenant. State and trade
    // route go on a line of their own; with neither of them that line stays blank and merely
    // separates the header from the list.
    out = FormatString("$$RelationWith$$ %s %.1f", own.GetName().c_str(),
                       double(shown.GetRelation(own.index))) +
          " (" + LIFESTONE_TEXT_KEY("MaxRelationX", "%0.1f", double(shown.GetMaxRelation(&own))) + ")\n" +
          StatePart(shown.GetRelationState(own.index)) + TradePart(shown.GetTradeRouteValue(own.index)) +
          "\n";
    for (int i = 0; i < count; ++i)
    {
        if (!ListedCovenant(i, shown, own))
            continue;
        out +=
            FormatString("  $$ShortRelationWith$$ %s %.1f", Colored(i).c_str(), double(shown.GetRelation(i)));
        // Trade routes are left out here: between two foreign covenants only the treaty state is
        // shown.
        out += OtherStatePart(shown.GetRelationState(i)) + "\n";
    }
    return out;
}

// Lists the parts of the tax income one per line: the base amount, the income of each trade route,
// and the guards' upkeep as a deduction. No total is given; the two shorter tax sources show
// GetTaxes instead.
std::string TaxesVerbose(const CovenantBase& covenant)
{
    std::string out = FormatString("$$BaseTaxes$$: %d\n", covenant.GetBaseTaxes());
    bool anyRoute = false;
    const int count = g_gameClient ? g_gameClient->GetCovenantCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        // The route value decides whether a partner is listed, not the income, so a route that
        // currently earns 0 still gets its line and keeps the "no routes" text away.
        if (covenant.GetTradeRouteValue(i) == 0)
            continue;
        anyRoute = true;
        out += FormatString("$$TradeWith$$ %s: %d\n", Colored(i).c_str(), covenant.GetTradeIncome(i));
    }
    if (!anyRoute)
        out += "$$NoTradeRoutes$$\n";
    const int guard = covenant.GetGuardCosts();
    // The minus sign is part of the format, so only costs of 1 or more may reach it. A cost of 0
    // would otherwise read "-0", and a negative one would get two signs.
    out += guard < 1 ? std::string("$$GuardCosts$$: 0\n") : FormatString("$$GuardCosts$$: -%d\n", guard);
    return out;
}

// The text starts with a line break, so it continues below whatever is shown before it. The planet
// line appears only if there is at least one; members and level are shown in every case.
std::string ExtraCovenantInfo(const CovenantBase& covenant)
{
    std::string out = "\n";
    int planets = 0;
    // The null tests sit in the loop condition, so without a world or a game client the loop ends
    // at once and the planet line is left out. Each level counts once, however many members stand
    // in it.
    for (int level = 0; g_world && g_gameClient && level < g_world->LevelCount(); ++level)
        if (g_gameClient->IsCovenantInLevel(level, covenant.index))
            ++planets;
    if (planets >= 1)
        out += LIFESTONE_TEXT_KEY("ExtraCovenantInfoNumPlanets", "%d", planets) + "\n";
    // The member count leaves out the player, so the own covenant gets one more: 4 recruits show
    // as 5 members. Foreign covenants are shown as counted.
    const int members = MemberCount(&covenant) + (covenant.index == PlayerCovenantIndex() ? 1 : 0);
    out += LIFESTONE_TEXT_KEY("ExtraCovenantInfoNumMembers", "%d", members) + "\n";
    out += LIFESTONE_TEXT_KEY("ExtraCovenantInfoLevel", "%d", covenant.GetLevel()) + "\n";
    return out;
}

// The chance of the variant's spy action (scaled for a remote action) and its cost.
struct SpyAction
{
    const char* textKey;
    const char* costKey;
    const char* chanceKey;
    bool money; // the price shows as money rather than as a plain number
};

// Reads g_gameData and indexes the chance arrays without any check, so it may only be called once
// SpyText has tested both the pointer and the variant. A remote action takes the same base chance
// through the scaling function of its kind.
float SpyChance(int source, int variant, bool remote)
{
    using namespace UITextSource;
    const GameData& data = *g_gameData;
    switch (source)
    {
    case PropagandaText:
    case PropagandaTextRace:
        return remote ? data.ScalePropagandaChance(data.PropagandaChance[std::size_t(variant)])
                      : data.PropagandaChance[std::size_t(variant)];
    case EspionageText:
    case EspionageTextRace:
        return remote ? data.ScaleEspionageChance(data.EspionageChance[std::size_t(variant)])
                      : data.EspionageChance[std::size_t(variant)];
    case SabotageText:
    case SabotageTextRace:
        return remote ? data.ScaleSabotageChance(data.SabotageChance[std::size_t(variant)])
                      : data.SabotageChance[std::size_t(variant)];
    // Positive and negative rumors, on the planet or remote, share one chance table and all end up
    // here.
    default:
        return remote ? data.ScaleRumorChance(data.RumorChance[std::size_t(variant)])
                      : data.RumorChance[std::size_t(variant)];
    }
}

// Describes one spy action in three parts: the text of the variant, the price, and the chance of
// success. All checks are made at the top, and a missing player, target or game data gives an
// empty string. The sources ending in Race are the remote actions; they aim at the selected
// covenant, the others at the covenant of the entity the player is dealing with.
std::string SpyText(int source, int variant)
{
    using namespace UITextSource;
    PlayerClient* player = LocalPlayer();
    // This range test relies on the enum order: the five remote sources have to stay next to each
    // other, from PositiveRumorTextRace to SabotageTextRace. A source inserted between them would
    // be treated as remote too.
    const bool remote = source >= PositiveRumorTextRace && source <= SabotageTextRace;
    CovenantBase* target =
        remote ? (g_gameClient ? g_gameClient->GetSelectedCovenant() : nullptr)
               : (InteractionEntity() ? CovenantAt(InteractionEntity()->GetCovenantIndex()) : nullptr);
    // The check must stay ahead of the first use of chanceLine, because SpyChance trusts both the
    // game data pointer and the variant.
    if (!player || !target || !g_gameData || variant < 0 || variant >= kSpyVariants)
        return std::string();
    const bool atPlanet = !remote;
    const int level = target->GetLevel();
    const CovenantBase* own = PlayerCovenant();
    const int money = player->GetStat(CharacterStat::Money);
    std::string out;
    // The chance is a fraction and shows as a whole percentage: 0.25 becomes "25%". The leading
    // line break puts it below the price.
    auto chanceLine = [&](const char* key)
    { return "\n" + LIFESTONE_TEXT_KEY(key, "%.0f%%", double(SpyChance(source, variant, remote)) * 100.0); };
    switch (source)
    {
    case PropagandaText:
    case PropagandaTextRace:
    case EspionageText:
    case EspionageTextRace:
    {
        const bool propaganda = source == PropagandaText || source == PropagandaTextRace;
        // Propaganda and espionage take the price straight from the game data and show it as a
        // plain number. Neither the friends' factor nor the covenant's spy skills change it,
        // unlike sabotage and rumors below.
        const int price = propaganda ? g_gameData->GetPropagandaCost(variant, level, atPlanet)
                                     : g_gameData->GetEspionageCost(variant, level, atPlanet);
        // Variants count from 0 but the text keys from 1, so variant 0 uses "$$PropagandaText1$$".
        out = FormatString(propaganda ? "$$PropagandaText%d$$" : "$$EspionageText%d$$", variant + 1);
        // Having exactly the price counts as enough, so red appears only when the money is below
        // it.
        if (money < price)
            out += ColorCodeForIndex(kColorRed);
        out += LIFESTONE_TEXT_KEY(propaganda ? "PropagandaCost" : "EspionageCost", "%s",
                                  FormatThousands(price).c_str());
        out += chanceLine(propaganda ? "PropagandaChance" : "EspionageChance");
        return out;
    }
    case SabotageText:
    case SabotageTextRace:
    {
        // Each factor rounds up on its own, so the order of the two steps can change the price.
        // With factors 0.5 and then 1.5, a price of 5 becomes 3 and then 5; the other way round it
        // becomes 8 and then 4. Whatever charges this price has to scale in the same order to
        // agree with the text.
        int price = ScalePriceUp(g_gameData->GetSabotageCost(variant, level, atPlanet),
                                 player->GetFriendsSabotageMult());
        // Without a covenant there are no spy skills to count, and the price stays at the friends'
        // factor alone.
        if (own)
            price = ScalePriceUp(price, g_gameData->GetSpyCostMult(own->CountSpySkills()));
        out = FormatString("$$SabotageText%d$$", variant + 1);
        if (money < price)
            out += ColorCodeForIndex(kColorRed);
        out += LIFESTONE_TEXT_KEY("SabotageCost", "%s", FormatMoney(price, false).c_str());
        out += chanceLine("SabotageChance");
        return out;
    }
    default:
    {
        // What remains are the four rumor sources. Only the friends' factor and the text key
        // depend on whether the rumor is positive; price table and chance are shared.
        const bool positive = source == PositiveRumorText || source == PositiveRumorTextRace;
        const float friends =
            positive ? player->GetFriendsPositiveRumorMult() : player->GetFriendsNegativeRumorMult();
        int price = ScalePriceUp(g_gameData->GetRumorCost(variant, level, atPlanet), friends);
        if (own)
            price = ScalePriceUp(price, g_gameData->GetSpyCostMult(own->CountSpySkills()));
        out = FormatString(positive ? "$$PositiveRumorText%d$$" : "$$NegativeRumorText%d$$", variant + 1);
        // The red code is passed in right before the amount, whereas the other actions put it
        // ahead of the whole price text.
        const std::string prefix = money < price ? ColorCodeForIndex(kColorRed) : std::string();
        out += LIFESTONE_TEXT_KEY("RumorCost", "%s%s", prefix.c_str(), FormatMoney(price, false).c_str());
        out += chanceLine("RumorChance");
        return out;
    }
    }
}

// Gives the offer of a vendor who hires out spies. The seller is the covenant the vendor belongs
// to, the target comes from the menu's user variables. With no vendor or seller the text is empty;
// with a seller but no chosen target it is the "none selected" text, so the two cases look
// different to the player.
std::string HireSpyText(int source)
{
    using namespace UITextSource;
    EntityClient* npc = InteractionEntity();
    const CovenantBase* seller = npc ? CovenantAt(npc->GetCovenantIndex()) : nullptr;
    if (!npc || !seller || !npc->isVendor || !g_gameData)
        return std::string();
    // The price follows the target's level and the seller's relation to the target, not the
    // player's. The lambda reads the seller, so it may only be called after the null check above.
    auto cost = [&](const CovenantBase& target) {
        return FormatThousands(
            g_gameData->GetHireSpyCost(target.GetLevel(), seller->GetRelation(target.index)));
    };
    // Rumors need two covenants, the one the rumor is about and the one it is spread in or to;
    // they come from spyCovenant2 and spyCovenant3. The other actions use spyCovenant1 alone, so a
    // choice in one menu doesn't leak into the other.
    if (source == HireSpyPositiveRumorText || source == HireSpyNegativeRumorText)
    {
        const bool positive = source == HireSpyPositiveRumorText;
        const CovenantBase* subject = CovenantOfUserVar("spyCovenant2");
        const CovenantBase* target = CovenantOfUserVar("spyCovenant3");
        // One missing choice is enough for the "none selected" text, since the price needs the
        // target and the sentence needs both names.
        if (!subject || !target)
            return LIFESTONE_TEXT_KEY(positive ? "HireSpyPositiveRumorNoRaceSelected"
                                               : "HireSpyNegativeRumorNoRaceSelected",
                                      nullptr);
        // The price is worked out for the second covenant of the sentence, the target; the subject
        // only lends its name.
        return LIFESTONE_TEXT_KEY(positive ? "HireSpyPositiveRumorForX" : "HireSpyNegativeRumorForX",
                                  "%s %s %s", Colored(subject->index).c_str(), Colored(target->index).c_str(),
                                  cost(*target).c_str());
    }
    // Sabotage is the last arm here and in the key below. A new hiring source has to be added to
    // both chains, or it shows the sabotage texts.
    const char* forKey = source == HireSpyPropagandaText  ? "HireSpyPropagandaForX"
                         : source == HireSpyEspionageText ? "HireSpyEspionageForX"
                                                          : "HireSpySabotageForX";
    const char* noneKey = source == HireSpyPropagandaText  ? "HireSpyPropagandaNoRaceSelected"
                          : source == HireSpyEspionageText ? "HireSpyEspionageNoRaceSelected"
                                                           : "HireSpySabotageNoRaceSelected";
    const CovenantBase* target = CovenantOfUserVar("spyCovenant1");
    if (!target)
        return LIFESTONE_TEXT_KEY(noneKey, nullptr);
    return LIFESTONE_TEXT_KEY(forKey, "%s %s", Colored(target->index).c_str(), cost(*target).c_str());
}

ItemBase* EquippedItem(const PlayerClient& player, int slot)
{
    return player.GetItem(InventoryGroupIndex::Equipment, slot);
}

// Lists the equipment that is broken or close to it, one item per line, each in its own colour.
// Nothing damaged gives an empty string.
std::string BrokenItemList(PlayerClient& player)
{
    std::string out;
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
    {
        ItemBase* item = EquippedItem(player, slot);
        if (!item)
            continue;
        // Broken is tested before worn and decides both note and colour, so a broken item whose
        // durability also counts as low is listed once, in red. Crew members sit in equipment
        // slots too and get their own wording for the same two stages.
        const bool broken = item->IsBroken();
        if (!broken && !item->IsDurabilityLow())
            continue;
        const bool crew = item->Crew;
        const char* note = crew ? (broken ? " ($$CrewDead$$)" : " ($$CrewCritical$$)")
                                : (broken ? " ($$ItemBroken$$)" : " ($$ItemWorn$$)");
        // The line break goes between the entries, so the list neither starts nor ends with an
        // empty line.
        if (!out.empty())
            out += "\n";
        out += ColorWrap(broken ? kColorRed : kColorYellow, item->GetDisplayName(true, false) + note);
    }
    return out;
}

std::string UnhappyCrewList(PlayerClient& player)
{
    std::string out;
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
    {
        ItemBase* item = EquippedItem(player, slot);
        // Only crew is of interest here; ordinary equipment in the same slots is passed over.
        if (!item || !item->Crew)
            continue;
        // Leaving is tested first: a crew member who is both leaving and unhappy gets the red line
        // only. Each entry ends with its own line break and then returns to the previous colour,
        // so the next one starts clean.
        if (item->IsCrewLeaving())
            out += ColorCodeForIndex(kColorRed) +
                   LIFESTONE_TEXT_KEY("CrewLeft", "%s", item->GetDisplayName(true, false).c_str()) + "\n" +
                   ColorCodeForIndex(kColorPrevious);
        else if (item->IsCrewUnhappy())
            out += ColorCodeForIndex(kColorYellow) +
                   LIFESTONE_TEXT_KEY("CrewUnhappy", "%s", item->GetDisplayName(true, false).c_str()) + "\n" +
                   ColorCodeForIndex(kColorPrevious);
    }
    return out;
}

// Goes through all recruit slots rather than up to the member count, because occupied slots need
// not be the first ones. A slot without a record and a record whose entity isn't present are both
// skipped.
std::string RecruitInfectedList()
{
    const PlayerCovenantClient* own = OwnCovenantRecords();
    if (!own || !g_gameData)
        return std::string();
    std::string out;
    for (int i = 0; i < g_gameData->MaxRecruits; ++i)
    {
        const RecruitClient* recruit = own->GetRecruitSlot(i);
        const EntityClient* entity = recruit ? recruit->GetEntity() : nullptr;
        // Both flags have to be set; one alone doesn't put the recruit on the list.
        if (!entity || !entity->HasFlag(13) || !entity->HasFlag(15))
            continue;
        if (!out.empty())
            out += "\n";
        std::string tooltip;
        entity->GetTooltipText(tooltip, true, true, false, false, false);
        // The recruit's tooltip text is used as the name in the line, fetched anew for each entry.
        out += ColorWrap(kColorRed, LIFESTONE_TEXT_KEY("RecruitInfected", "%s", tooltip.c_str()));
    }
    return out;
}

// The interaction entity when it is a member of the player's covenant, and its member record.
EntityClient* CovenantNpc(RecruitClient** record)
{
    EntityClient* entity = InteractionEntity();
    // The test for a negative index is needed besides the comparison: if the player has no
    // covenant either, both indexes could be negative and equal, and an outsider would pass for a
    // member.
    if (!entity || !entity->isNpc || entity->GetCovenantIndex() < 0 ||
        entity->GetCovenantIndex() != PlayerCovenantIndex())
        return nullptr;
    // The record can be null even when an entity is returned, and it isn't written at all when
    // null is returned. Callers therefore start with a null record and test it separately. Passing
    // null for the parameter skips the lookup.
    if (record)
        *record = g_gameClient ? g_gameClient->GetPartyMemberRecord(entity) : nullptr;
    return entity;
}

// Colour and sign are separate arguments because they don't always go together: a drop in insanity
// is a green line with a minus.
std::string SourceLine(bool good, char sign, const std::string& what)
{
    return ColorCodeForIndex(good ? kColorGreen : kColorRed) + std::string(1, sign) + what +
           ColorCodeForIndex(kColorPrevious) + "\n";
}

// Lists what raises or lowers a member's happiness, or its insanity when that flag is set. The
// first part names causes from the member's situation, the second the status effects with a change
// of their own. The activity numbers follow from the texts they select: 1 is work, 2 guard duty, 3
// play and 4 construction.
std::string HappinessSources(UIWidget& widget, const EntityClient& npc, const RecruitClient& record,
                             const CovenantBase& own, bool insanity)
{
    std::string out;
    // The widget's condition tells whether food is being rationed, so a full ration is its
    // opposite.
    const bool fullRation = !widget.EvaluateCondition(UICondition::CovenantRationingFood);
    // Being in any other cell than the covenant's home counts as danger, whatever is going on
    // there.
    const bool away = npc.position.cell != own.home.cell;
    if (!insanity)
    {
        if (fullRation)
            out += SourceLine(true, '+', "$$HappinessSourceFullRation$$");
        // Shelter needs a blocked position in a cell that the game client hasn't marked. Without a
        // game client nothing counts as marked, and without a world the line is left out.
        if (g_world && g_world->IsPositionBlocked(npc.position) &&
            !(g_gameClient && g_gameClient->IsCellMarked(npc.position)))
            out += SourceLine(true, '+', "$$HappinessSourceShelter$$");
        if (record.activity == 3)
            out += SourceLine(true, '+', "$$HappinessSourcePlay$$");
        if (own.CountEntertainerSkills() >= 1)
            out += SourceLine(true, '+', "$$HappinessSourceEntertainers$$");
        if (away)
            out += SourceLine(false, '-', "$$HappinessSourceDanger$$");
        if (record.activity == 2)
            out += SourceLine(false, '-', "$$HappinessSourceGuard$$");
        if (record.activity == 4)
            out += SourceLine(false, '-', "$$HappinessSourceConstruction$$");
        if (record.activity == 1)
            out += SourceLine(false, '-', "$$HappinessSourceWork$$");
    }
    else
    {
        // Fewer causes apply to insanity: shelter, entertainers, work and construction have no
        // line. The signs are turned round against the happiness branch, so a full ration is good
        // and shows a minus.
        if (fullRation)
            out += SourceLine(true, '-', "$$InsanitySourceFullRation$$");
        if (record.activity == 3)
            out += SourceLine(true, '-', "$$InsanitySourcePlay$$");
        if (away)
            out += SourceLine(false, '+', "$$InsanitySourceDanger$$");
        if (record.activity == 2)
            out += SourceLine(false, '+', "$$InsanitySourceGuard$$");
    }
    // The list may hold empty places, and an effect that leaves the asked value unchanged is
    // passed over, so the same effect can appear in one of the two texts and not in the other.
    for (const auto& effect : npc.statusEffectMirrors)
    {
        if (!effect)
            continue;
        const float value = insanity ? effect->InsanityChange : effect->HappinessChange;
        if (value == 0.0f)
            continue;
        // Insanity that falls is good for the member; happiness that falls is bad.
        if (insanity)
            out += SourceLine(value < 0.0f, value < 0.0f ? '-' : '+', effect->Name);
        else
            out += SourceLine(value > 0.0f, value < 0.0f ? '-' : '+', effect->Name);
    }
    return out;
}

// Shows the crafting cost with the covenant's skills as a share of the cost without them, both at
// the same level. If the cost is 200 with no skills and 150 with the given count, the text says
// "75.0%"; a value below 100 means crafting is cheaper.
std::string CraftingFactor(const char* key, int craftingType, int count, float withMult)
{
    if (!g_gameData)
        return std::string();
    const int base = g_gameData->GetCraftingCost(craftingType, kCraftingLevel, 0, 0);
    // A base cost of 0 would be a division by zero below, so such a type shows no factor at all.
    if (base < 1)
        return std::string();
    // The further factor is applied to the cost with skills only, never to the base, so it shows
    // up in the percentage. A factor of exactly 1 skips the step.
    int with = g_gameData->GetCraftingCost(craftingType, kCraftingLevel, 0, count);
    if (withMult != 1.0f)
        with = ScalePriceUp(with, withMult);
    return LIFESTONE_TEXT_KEY(key, "%0.1f%%", double(with) / double(base) * 100.0);
}

// The craft skills of the covenant for an item of that database entry (a scratch item, gone after).
int CraftSkillsForItem(const CovenantBase& own, const char* entryName)
{
    // CountCraftSkills needs an item to tell which professions apply, so a temporary one is set up
    // from the entry on the stack and used for this count only. Without a database its entry is
    // null.
    ItemClient item;
    item.SetEntry(g_database ? g_database->FindEntry(entryName) : nullptr);
    return own.CountCraftSkills(&item, 4);
}
} // namespace

int ScalePriceUp(int price, float factor)
{
    // A whole product stays whole: float factors are a hair off (100 x 1.1f is 110.0000024).
    constexpr double kSlack = 1e-4;
    // The product is formed in double, as a float couldn't hold larger prices exactly.
    const double scaled = double(price) * double(factor);
    // An infinite or undefined factor leaves the price as it was, since such a value has no
    // meaningful integer.
    if (!std::isfinite(scaled))
        return price;
    // The slack is taken off before rounding: 110.0000024 becomes about 110.0 minus 0.0001 and
    // rounds up to 110, not 111. A result beyond the integer range is limited to it instead of
    // overflowing.
    return SaturateToInt(std::ceil(scaled - kSlack));
}

std::string BagCapacityText(int used, int capacity)
{
    std::string out;
    // The test keeps the division below from meeting a capacity of 0; without bags the text is a
    // plain "0/0". A full bag is red and one more than 90 percent full yellow: 46 of 50 is yellow,
    // 45 of 50 is exactly 0.9 and stays plain.
    if (capacity >= 1)
    {
        if (used == capacity)
            out = ColorCodeForIndex(kColorRed);
        else if (double(used) / double(capacity) > 0.9)
            out = ColorCodeForIndex(kColorYellow);
    }
    return out + FormatString("%d/%d", used, capacity);
}

// Formats a relation change with its sign and as many decimals as it needs to be visible. The
// format is put together first and applied last, so it can carry the colour codes as well.
std::string RelationCauseText(float value)
{
    const float size = std::fabs(value);
    int decimals = 1;
    // Small values get the first number of decimals whose unit lies below them. For 0.05, 0.1
    // isn't smaller but 0.01 is, so it shows "+0.05"; 0.5 stops at one decimal. Values too small
    // even for three decimals keep the default of one and show as zero.
    if (size <= 1.0f)
        for (int n = 1; n <= 3; ++n)
            if (std::pow(0.1f, float(n)) < size)
            {
                decimals = n;
                break;
            }
    // Gains and losses get different colour codes, and zero gets none. These codes contain no
    // percent sign, so they pass through the final formatting untouched.
    std::string format = value > 0.0f ? "^c002" : value < 0.0f ? "^c001" : "";
    // The doubled percent sign leaves a single one: with two decimals this yields "%+.2f", which
    // the last line then fills with the value.
    format += FormatString("%%+.%df", decimals);
    // The closing code is added under the same condition as the opening one, so a zero carries
    // neither.
    if (value != 0.0f)
        format += "^c145";
    return FormatString(format.c_str(), double(value));
}

// Picks the text for one source and writes it to out. The return value tells whether the source
// belongs to this group, not whether there was something to show: a case that lacks its covenant,
// player or game data still returns true and mostly leaves out as it was. Only an unknown source
// returns false, so a new case must end in true even when it shows nothing.
bool CovenantTextSource(UIWidget& widget, int source, int number, const std::string& argument,
                        std::string& out)
{
    (void)argument;
    using namespace UITextSource;
    PlayerClient* player = LocalPlayer();
    switch (source)
    {
    // Ranks, taxes and trade of the widget's covenant.
    case CovenantInfluenceRank:
    case CovenantPowerRank:
    {
        // The widget gives -1 when no covenant belongs to it, and then there is no rank to ask
        // for.
        const int index = widget.GetCovenantIndex();
        if (index == -1 || !g_gameClient)
            return true;
        const int rank = source == CovenantInfluenceRank ? g_gameClient->GetInfluenceRank(index)
                                                         : g_gameClient->GetPowerRank(index);
        // Ranks count from 0 inside the game client and from 1 on screen, so the leading
        // covenant's 0 shows as "#1".
        out = FormatString(
            source == CovenantInfluenceRank ? "$$InfluenceAbrev$$: #%d" : "$$PowerAbrev$$: #%d", rank + 1);
        return true;
    }
    case CovenantTaxesSimple:
    case CovenantTaxes:
    case CovenantTaxesVerbose:
        if (const CovenantBase* covenant = widget.GetCovenant(true))
            out = source == CovenantTaxesSimple ? FormatString("%d $$Taxes$$", covenant->GetTaxes())
                  : source == CovenantTaxes     ? FormatString("$$TaxesAbrev$$: %d", covenant->GetTaxes())
                                                : TaxesVerbose(*covenant);
        return true;
    case CovenantHas:
    case CovenantOffers:
        // These headings go by the covenant selected in the game client, not by the one the widget
        // belongs to.
        if (g_gameClient && g_gameClient->m_selectedCovenant != -1)
            out = LIFESTONE_TEXT_KEY(source == CovenantHas ? "XCovenantHas" : "XCovenantOffers", "%s",
                                     Colored(g_gameClient->m_selectedCovenant).c_str());
        return true;
    case RaidingCovenant:
        if (const CovenantBase* covenant = widget.GetCovenant(true))
        {
            // The raid target is part of the client's mirror record, so a covenant of another type
            // counts as having none. The -1 then fails in CovenantAt, just like the index of a
            // covenant that isn't in the list.
            const auto* mirror = dynamic_cast<const CovenantClient*>(covenant);
            const int target = mirror ? mirror->record.raidTarget : -1;
            if (CovenantAt(target))
                out = LIFESTONE_TEXT_KEY("RaidingCovenant", "%s", Colored(target).c_str());
        }
        return true;
    // This enumerator shares its name with a function above, so both are written with their scope
    // here. The same holds for the item, crew and infection lists further down.
    case UITextSource::ExtraCovenantInfo:
        if (const CovenantBase* covenant = widget.GetCovenant(true); covenant && !covenant->eliminated)
            out = uitext::ExtraCovenantInfo(*covenant);
        return true;
    case EliminatedBy:
        if (const CovenantBase* covenant = widget.GetCovenant(true))
        {
            // Only the client mirror knows who destroyed the covenant. With no destroyer recorded,
            // or without a mirror, monsters are named as the cause.
            const auto* mirror = dynamic_cast<const CovenantClient*>(covenant);
            if (mirror && mirror->destroyer)
                out = LIFESTONE_TEXT_KEY("EliminatedByX", "%s",
                                         DatabaseEntry::GetString(mirror->destroyer, "ColorName").c_str());
            else
                out = "$$EliminatedByMonsters$$";
        }
        return true;
    // A list index from a menu file is checked both ways: outside the list there is nothing to show.
    case CovenantRelationCause:
        if (g_gameClient && number >= 0 && number < GameClient::kRelationCauses)
            out = RelationCauseText(g_gameClient->GetRelationCause(number));
        return true;
    case UITextSource::PlanetStatus:
        if (g_gameClient && number >= 0 && number < GameClient::kPlanetStatusValues)
            out = g_gameClient->GetPlanetStatusText(number);
        return true;
    case RelationWithPlayerCovenant:
    {
        const CovenantBase* shown = widget.GetCovenant(true);
        const CovenantBase* own = PlayerCovenant();
        if (shown && own)
            out = RelationText(*shown, *own);
        return true;
    }

    // Trading between players.
    case WeOffer:
        if (player)
            out = std::string("$$WeOffer$$") + (player->IsTradeFinalized() ? "$$TradeFinalized$$" : "");
        return true;
    case PlayerOffers:
        // The partner's name was chosen by another player, and "$$" and "^c" have a meaning in
        // these texts, so it goes through EscapeServerText before it becomes part of one. The
        // trade request below does the same.
        if (player && g_client)
            out = LIFESTONE_TEXT_KEY(
                      "XPlayerOffers", "%s",
                      EntityClient::EscapeServerText(g_client->GetServerPlayerNameById(player->tradePartner))
                          .c_str()) +
                  (player->IsTradePartnerFinalized() ? "$$TradeFinalized$$" : "");
        return true;
    case TradeRequest:
        if (player && g_client)
            out = LIFESTONE_TEXT_KEY(
                "TradeRequestInfo", "%s",
                EntityClient::EscapeServerText(g_client->GetServerPlayerNameById(player->tradeRequester))
                    .c_str());
        return true;

    // Inventory and services.
    case BagCapacity:
        if (player && player->GetInventory())
        {
            int used = 0, capacity = 0;
            // The loop depends on Bag1 to Bag4 being consecutive group numbers. Used and available
            // places are summed over all four, so the colour tells about the bags together, not
            // about a single full one.
            for (int group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
            {
                used += player->GetInventory()->CountItems(group);
                capacity += player->GetInventory()->GetGroupSize(group);
            }
            out = BagCapacityText(used, capacity);
        }
        return true;
    case IdentifyAll:
        if (player && g_gameData)
        {
            int price = g_gameData->GetIdentifyAllCost(player->GetInventory());
            // The covenant's identify skills change the price only if the player has a covenant;
            // otherwise the full price is shown.
            if (const CovenantBase* own = PlayerCovenant())
                price = ScalePriceUp(price, g_gameData->GetIdentifyCostMult(own->CountIdentifySkills()));
            out = FormatString("$$IdentifyAllYourItemsFor$$ %s", FormatMoney(price, false).c_str());
        }
        return true;
    case RepairAll:
        if (player && g_gameData)
        {
            int sum = 0;
            // A hardcore player's broken items are left out of the sum, so the price covers only
            // worn items there, while other players also pay for broken ones.
            for (int slot = 0; slot < kEquipmentSlots; ++slot)
                if (const ItemBase* item = EquippedItem(*player, slot);
                    item && !(player->IsHardcore() && item->IsBroken()))
                    sum += item->GetRepairCost();
            // Lost health is part of the repair price. It is read from the player's entity in the
            // world, and from the player object itself only if there is no such entity; the cast
            // gives both arms of the choice one type.
            const EntityClient* body = g_client ? g_client->GetPlayerEntity() : nullptr;
            const EntityBase* health = body ? static_cast<const EntityBase*>(body) : player;
            sum += g_gameData->GetPointsValue(float(health->GetMaxHealth()), float(health->GetHealth()));
            out = FormatString("$$RepairAllYourItemsFor$$ %s", FormatMoney(sum, false).c_str());
        }
        return true;
    case RepairStructure:
        // Only the health of the player's entity is priced here, without equipment. Unlike the
        // full repair there is no second source, so without an entity no text appears.
        if (const EntityClient* body = g_client ? g_client->GetPlayerEntity() : nullptr; body && g_gameData)
            out = FormatString(
                "$$RepairStructureFor$$ %s",
                FormatMoney(g_gameData->GetPointsValue(float(body->GetMaxHealth()), float(body->GetHealth())),
                            false)
                    .c_str());
        return true;
    case OrderNewItem:
    case OrderNewGoodsItem:
    case OrderNewCrew:
        if (const EntityClient* npc = ServiceNpc(); npc && g_gameData)
        {
            // The price follows the vendor's level, not the player's, so the same order costs
            // differently from one vendor to the next.
            const int level = EntityLevel(npc);
            const int cost = source == OrderNewItem        ? g_gameData->GetOrderNewItemCost(level)
                             : source == OrderNewGoodsItem ? g_gameData->GetOrderNewGoodsItemCost(level)
                                                           : g_gameData->GetOrderNewCrewCost(level);
            const char* key = source == OrderNewItem        ? "OrderNewItemForX"
                              : source == OrderNewGoodsItem ? "OrderNewGoodsItemForX"
                                                            : "OrderNewCrewForX";
            out = LIFESTONE_TEXT_KEY(key, "%s", FormatThousands(cost).c_str());
        }
        return true;
    case OrderBomb:
    {
        const EntityClient* entity = InteractionEntity();
        if (!entity || !g_gameData)
            return true;
        // Without a covenant behind the vendor there is no relation to base the price on, so the
        // offer isn't shown at all.
        const CovenantBase* seller = CovenantAt(entity->GetCovenantIndex());
        if (!seller || !entity->isVendor)
            return true;
        // The price depends on the vendor's level and on how the selling covenant stands towards
        // the target. As long as no valid target has been picked, the text asks for one instead of
        // naming a price.
        if (const CovenantBase* target = CovenantOfUserVar("bombCovenant"))
            out = LIFESTONE_TEXT_KEY(
                "OrderBombForX", "%s %s", Colored(target->index).c_str(),
                FormatThousands(
                    g_gameData->GetOrderBombCost(EntityLevel(entity), seller->GetRelation(target->index)))
                    .c_str());
        else
            out = LIFESTONE_TEXT_KEY("OrderBombNoRaceSelected", nullptr);
        return true;
    }
    case RepairDiscount:
        // The cost multiplier is turned into a discount: 0.85 shows as 15. A multiplier above 1
        // would show as a negative discount.
        if (const EntityClient* npc = ServiceNpc())
            out = LIFESTONE_TEXT_KEY("RepairDiscountX", "%.0f",
                                     (1.0 - double(npc->GetRepairCostMult())) * 100.0);
        return true;
    case FoodSupplyPrice:
    case DrinkSupplyPrice:
    case ItemSupplyPrice:
        if (g_gameClient)
        {
            const float m = source == FoodSupplyPrice    ? g_gameClient->m_state.foodPrice
                            : source == DrinkSupplyPrice ? g_gameClient->m_state.drinkPrice
                                                         : g_gameClient->m_state.itemPrice;
            const char* key = source == FoodSupplyPrice    ? "FoodSupplyPriceDesc"
                              : source == DrinkSupplyPrice ? "DrinkSupplyPriceDesc"
                                                           : "ItemSupplyPriceDesc";
            // The price factor is shown as its distance from normal in percent: 1.2 gives 20 and
            // 0.9 gives -10.
            out = LIFESTONE_TEXT_KEY(key, "%.0f", (double(m) - 1.0) * 100.0);
        }
        return true;

    // Covenant vendor offers.
    case CovenantGambling:
    {
        const CovenantBase* covenant = widget.GetCovenant(true);
        if (!covenant || !player || !g_gameData || !covenant->CanGamble())
            return true;
        const int level = player->GetStat(CharacterStat::Level);
        const int price = g_gameData->GetGamblePrice(level);
        // Both winnings are rounded to the nearest unit, with halves going up: a price of 50 and a
        // factor of 1.25 give 62.5, which shows as 63.
        const int small = int(std::floor(double(price) * double(g_gameData->GambleSmallWinMult) + 0.5));
        const int big = int(std::floor(double(price) * double(g_gameData->GambleBigWinMult) + 0.5));
        const int money = player->GetStat(CharacterStat::Money);
        // Both keys receive the same four amounts in the same order, price, small win, big win and
        // the player's money, so their texts have to agree on the places.
        out = LIFESTONE_TEXT_KEY(money >= price ? "CovenantGambleText" : "CovenantGambleTextCantAfford",
                                 "%s %s %s %s", FormatMoney(price, false).c_str(),
                                 FormatMoney(small, false).c_str(), FormatMoney(big, false).c_str(),
                                 FormatMoney(money, false).c_str());
        return true;
    }
    case CovenantSpecialItem:
    {
        const CovenantBase* covenant = widget.GetCovenant(true);
        if (!covenant || !player || covenant->GetSpecialItemName().empty())
            return true;
        // The item is priced for the player's level, but within the range of the world's monsters:
        // in a world of levels 20 to 30, a player of level 35 sees the price for 30. Without a
        // world the upper limit is the player's own level, which leaves it unchanged.
        const int minLevel = g_world ? g_world->minMonsterLevel : 1;
        const int maxLevel = g_world ? g_world->maxMonsterLevel : player->GetStat(CharacterStat::Level);
        const int level = ClampInt(player->GetStat(CharacterStat::Level), minLevel, maxLevel);
        const int price = covenant->GetSpecialItemPrice(level);
        const int money = player->GetStat(CharacterStat::Money);
        // The special item's name is completed to a text key here and resolved later, so each such
        // item needs a text called "SpecialItem" plus its name.
        const std::string item = "$$SpecialItem" + covenant->GetSpecialItemName() + "$$";
        out = LIFESTONE_TEXT_KEY(
            money >= price ? "BuyCovenentSpecialItem" : "BuyCovenentSpecialItemCantAfford", "%s %s %s",
            item.c_str(), FormatMoney(price, false).c_str(), FormatMoney(money, false).c_str());
        return true;
    }

    // Spies.
    case PositiveRumorText:
    case NegativeRumorText:
    case PropagandaText:
    case EspionageText:
    case SabotageText:
    case PositiveRumorTextRace:
    case NegativeRumorTextRace:
    case PropagandaTextRace:
    case EspionageTextRace:
    case SabotageTextRace:
        // The number from the menu is the variant of the action; SpyText checks its range and
        // returns an empty string for any other.
        out = SpyText(source, number);
        return true;
    case HireSpyPropagandaText:
    case HireSpyEspionageText:
    case HireSpySabotageText:
    case HireSpyPositiveRumorText:
    case HireSpyNegativeRumorText:
        out = HireSpyText(source);
        return true;
    case CeasefireInfo:
    {
        const CovenantBase* selected = g_gameClient ? g_gameClient->GetSelectedCovenant() : nullptr;
        // The price comes from the selected covenant's level and its relation to the player's
        // covenant, read from the other side's point of view.
        if (selected && g_gameData)
            out = LIFESTONE_TEXT_KEY(
                "CeasefireInfo", "%s %s", Colored(selected->index).c_str(),
                FormatMoney(g_gameData->GetCeasefireCost(selected->GetLevel(),
                                                         selected->GetRelation(PlayerCovenantIndex())),
                            false)
                    .c_str());
        return true;
    }

    // Equipment, crew and members.
    case UITextSource::BrokenItemList:
        if (player)
            out = uitext::BrokenItemList(*player);
        return true;
    case UITextSource::UnhappyCrewList:
        if (player)
            out = uitext::UnhappyCrewList(*player);
        return true;
    case UITextSource::RecruitInfectedList:
        out = uitext::RecruitInfectedList();
        return true;
    case NpcHappiness:
    {
        const EntityClient* npc = CovenantNpc(nullptr);
        if (!npc || !g_gameData)
            return true;
        const int h = npc->GetStat(CharacterStat::Happiness);
        out = FormatString("%d", h);
        // Red marks a value below 0 and green one at or above the local hero minimum. Anything
        // between keeps the normal colour.
        if (h < 0)
            out = ColorWrap(kColorRed, out);
        else if (h >= g_gameData->LocalHeroMinHappiness)
            out = ColorWrap(kColorGreen, out);
        return true;
    }
    case NpcHappinessSources:
    case NpcInsanitySources:
    {
        RecruitClient* record = nullptr;
        const EntityClient* npc = CovenantNpc(&record);
        const CovenantBase* own = PlayerCovenant();
        // The sources need the entity for place and effects, the record for the activity and the
        // covenant for home and entertainers, so all three must be there.
        if (npc && record && own)
            out = HappinessSources(widget, *npc, *record, *own, source == NpcInsanitySources);
        return true;
    }
    case AverageNpcHappiness:
    {
        const PlayerCovenantClient* own = OwnCovenantRecords();
        if (!own || !g_gameData)
            return true;
        const int members = own->memberCount;
        // The test keeps the division below from meeting 0 and shows nothing for a covenant
        // without members.
        if (members < 1)
            return true;
        int sum = 0;
        // The sum runs over all slots and takes happiness from the member records, not from
        // entities, so members who aren't present count too. Three members with 50, 60 and 75 give
        // 185 / 3, shown as 62.
        for (int i = 0; i < g_gameData->MaxRecruits; ++i)
            if (const RecruitClient* recruit = own->GetRecruitSlot(i))
                sum += recruit->stats.Get(CharacterStat::Happiness);
        out = FormatString("%d", RoundToInt(float(sum) / float(members)));
        return true;
    }
    case NpcMorale:
    case NpcInsanity:
    {
        RecruitClient* record = nullptr;
        if (!CovenantNpc(&record) || !record)
            return true;
        const float v = source == NpcMorale ? record->morale : record->insanity;
        out = FormatString("%0.1f", double(v));
        // The two scales warn at opposite ends. Morale turns yellow below 25 and red below 0,
        // insanity yellow above 75 and red above 90. The limits themselves belong to the milder
        // side: 25 is plain and 90 is still yellow. The red test must come first, as a red value
        // meets the yellow test as well.
        if (source == NpcMorale)
        {
            if (v < 0.0f)
                out = ColorWrap(kColorRed, out);
            else if (v < 25.0f)
                out = ColorWrap(kColorYellow, out);
        }
        else if (v > 90.0f)
            out = ColorWrap(kColorRed, out);
        else if (v > 75.0f)
            out = ColorWrap(kColorYellow, out);
        return true;
    }
    case NpcMoney:
        if (const EntityClient* npc = CovenantNpc(nullptr))
            out = FormatMoney(npc->GetStat(CharacterStat::Money), false);
        return true;
    case NpcDonation:
        // The donation depends on the member's level, and the second amount is the player's own
        // money, for comparison.
        if (const EntityClient* npc = CovenantNpc(nullptr); npc && player && g_gameData)
            out = LIFESTONE_TEXT_KEY(
                "NpcDonationDesc", "%s %s",
                FormatMoney(g_gameData->GetDonationAmount(EntityLevel(npc)), false).c_str(),
                FormatMoney(player->GetStat(CharacterStat::Money), false).c_str());
        return true;

    // Profession bonuses of the player's covenant.
    case SalvageBonus:
    case HappinessBonus:
    case DiplomacyBonus:
    case GuardHealthBonus:
    case SpyCost:
    case IdentifyCost:
    case TrackingCost:
    {
        const CovenantBase* own = PlayerCovenant();
        if (!own || !g_gameData)
            return true;
        const GameData& d = *g_gameData;
        // The first four values are bonuses and carry a sign, so a fraction of 0.05 shows as
        // "+5.0%". The last three are cost factors and show as a share of the normal cost, so 0.8
        // reads "80.0%". The salvage bonus is already a whole percentage and isn't multiplied.
        switch (source)
        {
        case SalvageBonus:
            out =
                LIFESTONE_TEXT_KEY("SalvageBonus", "%+0d%%", d.GetSalvageBonus(own->CountTransmuterSkills()));
            break;
        case HappinessBonus:
            out = LIFESTONE_TEXT_KEY("HappinessBonus", "%+.1f%%",
                                     double(d.GetHappinessBonus(own->CountEntertainerSkills())) * 100.0);
            break;
        case DiplomacyBonus:
            out = LIFESTONE_TEXT_KEY("DiplomacyBonus", "%+.1f%%",
                                     double(d.GetDiplomacyBonus(own->CountDiplomatSkills())) * 100.0);
            break;
        case GuardHealthBonus:
            out = LIFESTONE_TEXT_KEY("GuardHealthBonus", "%+.1f%%",
                                     double(d.GetGuardHealthBonus(own->CountBeastmasterSkills())) * 100.0);
            break;
        case SpyCost:
            out = LIFESTONE_TEXT_KEY("SpyCost", "%.1f%%",
                                     double(d.GetSpyCostMult(own->CountSpySkills())) * 100.0);
            break;
        case IdentifyCost:
            out = LIFESTONE_TEXT_KEY("IdentifyCost", "%.1f%%",
                                     double(d.GetIdentifyCostMult(own->CountIdentifySkills())) * 100.0);
            break;
        // Only the tracking cost can get here, because the outer case list admits just the seven
        // sources handled in this switch.
        default:
            out = LIFESTONE_TEXT_KEY("TrackingCost", "%.1f%%",
                                     double(d.GetTrackingCostMult(own->CountTrackingSkills())) * 100.0);
            break;
        }
        return true;
    }

    // Crafting cost factors.
    case CraftingRandomRarityCost:
    case CraftingRandomizeEnchantmentsCost:
    case CraftingAddGemSlotCost:
    case CraftingAddEnchantmentCost:
    case CraftingRemoveCurseCost:
    {
        const CovenantBase* own = PlayerCovenant();
        if (!own)
            return true;
        // The type number is used twice, for the cost table and for counting the matching craft
        // skills, so both have to agree on its meaning. The last arm takes the removal of curses.
        const int type = source == CraftingRandomRarityCost            ? 6
                         : source == CraftingRandomizeEnchantmentsCost ? 5
                         : source == CraftingAddGemSlotCost            ? 3
                         : source == CraftingAddEnchantmentCost        ? 4
                                                                       : 2;
        float mult = 1.0f;
        // Only the removal of curses has a factor from the player's friends, which is why a
        // missing player matters in this case and not in the others.
        if (source == CraftingRemoveCurseCost)
        {
            if (!player)
                return true;
            mult = player->GetFriendsPurificationMult();
        }
        // The name of the source doubles as the text key. The name table is indexed by the enum
        // value, so it has to follow the enum's order, and renaming a source means renaming its
        // text. The skills are counted without an item, by type alone.
        out = CraftingFactor(kUITextSourceNames[source], type, own->CountCraftSkills(nullptr, type), mult);
        return true;
    }
    case CraftingJewelryCost:
    case CraftingBowsCost:
    case CraftingWeaponsCost:
    case CraftingClothArmorCost:
    case CraftingLeatherArmorCost:
    case CraftingMailArmorCost:
    case CraftingPlateArmorCost:
    case CraftingShieldsCost:
    {
        const CovenantBase* own = PlayerCovenant();
        if (!own)
            return true;
        // One basic item stands for its whole kind, so that the skills which apply to it can be
        // counted. The last arm takes shields; an entry renamed in the database must be renamed
        // here too.
        const char* entry = source == CraftingJewelryCost        ? "Ring1"
                            : source == CraftingBowsCost         ? "Bow1"
                            : source == CraftingWeaponsCost      ? "Axe1"
                            : source == CraftingClothArmorCost   ? "ChestCloth1"
                            : source == CraftingLeatherArmorCost ? "ChestLeather1"
                            : source == CraftingMailArmorCost    ? "ChestMail1"
                            : source == CraftingPlateArmorCost   ? "ChestPlate1"
                                                                 : "Shield1";
        // All item kinds use crafting type 4 for the cost, the same type CraftSkillsForItem counts
        // with. They differ only in the number of skills that apply.
        out = CraftingFactor(kUITextSourceNames[source], 4, CraftSkillsForItem(*own, entry), 1.0f);
        return true;
    }
    case CraftingWoodItemsCost:
    case CraftingBootsCost:
        // No sample item is used for these two kinds. The count is the number of members found to
        // hold the one skill, carver for wood and cobbler for boots.
        if (const CovenantBase* own = PlayerCovenant())
            out = CraftingFactor(
                kUITextSourceNames[source], 4,
                int(own->FindSkillHolders(source == CraftingWoodItemsCost ? "SkillCarver" : "SkillCobbler")
                        .size()),
                1.0f);
        return true;
    default:
        // Leaves out untouched and tells the caller that the source isn't one of this group.
        return false;
    }
}
} // namespace uitext
