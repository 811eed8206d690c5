// The trade screen's commands: composing an offer to the selected covenant (money, influence,
// crystals, items, treaties, agreements, routes and knowledge), having the covenant rate it after each
// change, sending it as a trade, demand or gift, and answering the offers covenants make to the player.
// The same current offer carries our side of a trade with another player.
#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/DiplomacyTexts.h"
#include "gamedata/GameData.h"

#include <cstdint>
#include <limits>

using namespace client_access;

namespace
{
constexpr int kPlayerMoneyStat = 118; // CharacterStat Money
constexpr int kOfferBlank = 1;        // CovenantResponse
// No offer holds near this many entries; a longer line from a peer is cut here.
constexpr std::size_t kMaxOfferEntries = 256;

// Without the variable system each read gives 0, which UsableAmount refuses as an amount and
// TradeSide takes as our side.
int64_t VarInt(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetInt(name) : 0;
}

void SetVar(const char* name, int value)
{
    if (g_userVarSystem)
        g_userVarSystem->SetInt(name, value);
}

int Selected()
{
    return g_gameClient ? g_gameClient->m_selectedCovenant : -1;
}

void Notice(const char* key)
{
    if (g_gameClient)
        g_gameClient->ShowNotice(key, false);
}

// Folds each nonzero value into side 1. chooseOtherCovenant can leave 2 in the same variable,
// meaning both sides, so a money command run after it still adds to the covenant's side;
// addAgreementToOffer reads the raw variable because it needs that 2.
int TradeSide()
{
    return VarInt("TradeSide") != 0 ? 1 : 0;
}

// An amount the menus typed: refused when it is not above 0 or does not fit the line's 32 bits.
bool UsableAmount(int64_t amount)
{
    return amount > 0 && amount <= std::numeric_limits<int32_t>::max();
}

// Nothing in the offer changes unless both checks pass. An unusable amount is dropped silently,
// while one larger than the side owns shows the notEnough notice. The upper limit in UsableAmount
// is what makes the cast to int below lossless.
void AddAmount(int kind, int64_t amount, int64_t available, const char* notEnough)
{
    if (!UsableAmount(amount) || !g_gameClient)
        return;
    if (available < amount)
    {
        Notice(notEnough);
        return;
    }
    g_gameClient->AddToOffer(TradeSide(), kind, int(amount));
}

void AddGoldToOffer()
{
    if (!g_gameData || !g_gameClient)
        return;
    const int64_t silverPerGold = g_gameData->SilverToGoldConversion;
    const int64_t copperPerSilver = g_gameData->CopperToSilverConversion;
    // Everything is brought down to copper in 64 bits, so a large typed amount does not wrap
    // before AddAmount checks it. With 100 silver to the gold and 100 copper to the silver, 2 gold
    // 3 silver 4 copper gives 4 + (3 + 200) * 100 = 20304.
    const int64_t total =
        VarInt("CopperAmount") + (VarInt("SilverAmount") + VarInt("GoldAmount") * silverPerGold) * copperPerSilver;
    AddAmount(kTradeMoney, total, g_gameClient->GetTradeGold(TradeSide()), "$$NotEnoughMoney$$");
}

// The side has to be stored before the menu opens: the command that later adds the amount gets no
// side argument and reads it back through TradeSide.
void ChooseAmount(const CommandArguments& a, const char* menu)
{
    SetVar("TradeSide", CommandInt(a, 0));
    RunLocal(std::string("showMenu ") + menu);
}

// The index is the entry's position in m_currentOffer at the time ListOfferEntries built the line.
// Removing an entry shifts those after it, so lines built earlier no longer match and the range
// check is needed.
void RemoveFromOffer(const CommandArguments& a)
{
    const int index = CommandInt(a, 0);
    PlayerClient* player = LocalPlayer();
    if (!g_gameClient || !player)
        return;
    TradeOffer& offer = g_gameClient->m_currentOffer;
    if (index < 0 || index >= int(offer.items.size()))
        return;
    // The other player's goods are theirs to withdraw.
    if (player->tradePartner >= 0 && offer.items[std::size_t(index)].side == 1)
        return;
    TradeOffer::RemoveAt(offer, index);
    // Sent after the removal so that the covenant rates what is left. The old answer is blanked
    // because it judged the previous offer; the next dipRes sets a new one.
    g_gameClient->SendOffer(kOfferEvaluation);
    g_gameClient->SetDiplomacyText(Selected(), kOfferBlank);
}

// The two names compared here are the line names ListCurrentTreaties gives to the main treaty and
// the trade route, so they must change together. Another value sends nothing.
void CancelCurrentTreaty()
{
    const std::string which = g_userVarSystem ? g_userVarSystem->GetString("TreatyToCancel") : std::string();
    if (CompareNoCase(which, "MainTreaty") == 0)
        Send(FormatString("cancelTreaty %d", Selected()));
    else if (CompareNoCase(which, "TradeRoute") == 0)
        Send(FormatString("cancelTradeRoute %d", Selected()));
}

// The server's offer: the type, the covenant, then whole (side, kind, value) triples.
void OfferToPlayer(const CommandArguments& a)
{
    if (a.size() < 2 || !g_gameClient)
        return;
    TradeOffer& scratch = g_gameClient->m_scratchOffer;
    scratch.type = CommandInt(a, 0);
    const int covenant = CommandInt(a, 1);
    scratch.items.clear();
    // Only whole triples are read. With 7 arguments, i = 2 takes arguments 2 to 4, then i = 5
    // would need argument 7 and stops, so the two left over are ignored.
    if (a.size() > 4)
        for (std::size_t i = 2; i + 2 < a.size() && scratch.items.size() < kMaxOfferEntries; i += 3)
            scratch.items.push_back({CommandInt(a, i), CommandInt(a, i + 1), CommandInt(a, i + 2)});
    // A suggestion is the covenant's rewrite of the offer being composed, so it replaces the
    // current offer and is not kept as an incoming one to accept or reject.
    if (scratch.type == kOfferSuggestion)
    {
        g_gameClient->m_currentOffer = scratch;
        return;
    }
    if (PlayerCovenantClient* own = PlayerCovenant())
    {
        IncomingOffer incoming;
        incoming.offer = scratch;
        incoming.type = scratch.type;
        own->SetIncomingOffer(covenant, incoming);
    }
}

// The other player's side of a trade between players, as (kind, value) pairs: it replaces side 1.
void UpdateTrade(const CommandArguments& a)
{
    if (!g_gameClient)
        return;
    TradeOffer& scratch = g_gameClient->m_scratchOffer;
    // The work is done on a copy of the current offer, which keeps its type and the entries
    // outside side 1; the result is written back in one assignment at the end. Nothing is sent
    // from here, so an update does not trigger another one.
    scratch = g_gameClient->m_currentOffer;
    TradeOffer::RemoveSide(scratch, 1);
    for (std::size_t i = 0; i + 1 < a.size() && scratch.items.size() < kMaxOfferEntries; i += 2)
        scratch.items.push_back({1, CommandInt(a, i), CommandInt(a, i + 1)});
    g_gameClient->m_currentOffer = scratch;
}

// Repeats the whole stored offer after the request, with its type and covenant, so the answer
// names the exact terms the player saw. With no offer stored for the selected covenant nothing is
// sent.
void AnswerOffer(const char* request)
{
    PlayerCovenantClient* own = PlayerCovenant();
    const IncomingOffer* incoming = own ? own->GetIncomingOffer(Selected()) : nullptr;
    if (!incoming)
        return;
    std::string line = FormatString("%s %d %d", request, incoming->type, Selected());
    for (const TradeOfferEntry& entry : incoming->offer.items)
        AppendFormat(line, " %d %d %d", entry.side, entry.kind, entry.amount);
    Send(line);
}

// The response code comes first and the covenant second, the reverse of SetDiplomacyText's
// parameters.
void SetDiplomacyResponse(const CommandArguments& a)
{
    if (!g_gameClient)
        return;
    LogDeveloper(FormatString("Covenant %d answers %d\n", CommandInt(a, 1), CommandInt(a, 0)));
    g_gameClient->SetDiplomacyText(CommandInt(a, 1), CommandInt(a, 0));
}
} // namespace

CovenantClient* GameClient::GetSelectedCovenant() const
{
    return GetCovenantClient(m_selectedCovenant);
}

int GameClient::GetPlayerCovenantIndex() const
{
    const PlayerCovenantClient* own = g_client ? g_client->m_playerCovenant : nullptr;
    return own ? own->index : -1;
}

// A value of -1 matches whatever amount the entry has, which suits kinds where only presence
// counts, such as peace. Sides are compared exactly: an entry on side 2 is not found by asking for
// 0 or 1.
bool GameClient::IsInOffer(int side, int kind, int value) const
{
    for (const TradeOfferEntry& entry : m_currentOffer.items)
        if (entry.side == side && entry.kind == kind && (value == -1 || entry.amount == value))
            return true;
    return false;
}

// Money, influence and crystals hold one amount per side, so a new amount replaces the old: adding
// 500 and then 200 leaves 200, not 700. Other kinds are appended without a duplicate check; the
// trade lists avoid repeats by hiding what IsInOffer already finds.
void GameClient::AddToOffer(int side, int kind, int value)
{
    if (kind == kTradeInfluence || kind == kTradeMoney || kind == kTradeCrystals)
    {
        auto& items = m_currentOffer.items;
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->kind == kind && it->side == side)
            {
                // Erasing invalidates the iterator, so the loop must end here.
                items.erase(it);
                break;
            }
    }
    m_currentOffer.items.push_back({side, kind, value});
    SendOffer(kOfferEvaluation);
}

// The type decides what the same line means: kOfferEvaluation goes out after edits to have the
// offer rated, while offerTrade passes the type its button chose. Entries follow as side, kind,
// amount, the order OfferToPlayer also reads.
void GameClient::SendOffer(int type)
{
    std::string line = FormatString("offer %d %d", type, m_selectedCovenant);
    for (const TradeOfferEntry& entry : m_currentOffer.items)
        AppendFormat(line, " %d %d %d", entry.side, entry.kind, entry.amount);
    Send(line);
}

int GameClient::GetTradeGold(int side) const
{
    if (side == 1)
    {
        const CovenantClient* selected = GetSelectedCovenant();
        return selected ? selected->record.money : 0;
    }
    const PlayerClient* player = LocalPlayer();
    return player ? player->GetStat(kPlayerMoneyStat) : 0;
}

// Side 1 is the selected covenant; ours is the last of the list, where the player's covenant goes.
int GameClient::GetTradeInfluence(int side) const
{
    const CovenantBase* covenant = side == 1 ? GetSelectedCovenant() : GetCovenant(GetCovenantCount() - 1);
    return covenant ? covenant->stats.Get(int(CovenantStat::AbsoluteInfluence)) : 0;
}

// A covenant's crystals are held in its Money stat, while its gold is record.money, as
// GetTradeGold reads it. Swapping the two would offer the wrong currency.
int GameClient::GetTradeCrystals(int side) const
{
    const CovenantBase* covenant = side == 1 ? GetSelectedCovenant() : GetCovenant(GetCovenantCount() - 1);
    return covenant ? covenant->stats.Get(int(CovenantStat::Money)) : 0;
}

// The mood text is the covenant's relation towards the player's covenant, so the same response
// code can read differently from one covenant to another. An unknown index leaves the text on
// screen unchanged.
void GameClient::SetDiplomacyText(int covenantIndex, int response)
{
    const CovenantBase* covenant = GetCovenant(covenantIndex);
    if (!covenant)
        return;
    m_diplomacyText = GetDiplomacyText(covenant, response, covenant->GetRelationMoodText(GetPlayerCovenantIndex()));
}

void AddTradeHandlers(ClientCommandHandlers& h)
{
    h["clearOffer"] = [](const CommandArguments&) {
        if (!g_gameClient)
            return;
        g_gameClient->ClearCurrentOffer();
        g_gameClient->SetDiplomacyText(Selected(), kOfferBlank);
    };
    h["clearTradeOurSide"] = [](const CommandArguments&) {
        if (!g_gameClient)
            return;
        g_gameClient->m_scratchOffer = g_gameClient->m_currentOffer;
        TradeOffer::RemoveSide(g_gameClient->m_scratchOffer, 0);
        g_gameClient->m_currentOffer = g_gameClient->m_scratchOffer;
        g_gameClient->SendOffer(kOfferEvaluation);
    };
    h["chooseGoldAmount"] = [](const CommandArguments& a) { ChooseAmount(a, "ChooseGoldAmount"); };
    h["chooseInfluenceAmount"] = [](const CommandArguments& a) { ChooseAmount(a, "ChooseInfluenceAmount"); };
    h["chooseCrystalsAmount"] = [](const CommandArguments& a) { ChooseAmount(a, "ChooseCrystalsAmount"); };
    h["addGoldToOffer"] = [](const CommandArguments&) { AddGoldToOffer(); };
    h["addAllGoldToOffer"] = [](const CommandArguments&) {
        if (g_gameClient)
            g_gameClient->AddToOffer(TradeSide(), kTradeMoney, g_gameClient->GetTradeGold(TradeSide()));
    };
    h["addInfluenceToOffer"] = [](const CommandArguments&) {
        if (g_gameClient)
            AddAmount(kTradeInfluence, VarInt("InfluenceAmount"), g_gameClient->GetTradeInfluence(TradeSide()),
                      "$$NotEnoughInfluence$$");
    };
    h["addCrystalsToOffer"] = [](const CommandArguments&) {
        if (g_gameClient && g_gameData && g_gameData->UseCrystals)
            AddAmount(kTradeCrystals, VarInt("CrystalsAmount"), g_gameClient->GetTradeCrystals(TradeSide()),
                      "$$NotEnoughCrystals$$");
    };
    // Stores the agreement type and side for the menu: getCovenantsForAgreement reads both to
    // build its list, and addAgreementToOffer reads them again once OtherCovenant is set.
    h["chooseOtherCovenant"] = [](const CommandArguments& a) {
        SetVar("AgreementType", CommandInt(a, 0));
        SetVar("TradeSide", CommandInt(a, 1));
        RunLocal("showMenu ChooseOtherCovenant");
    };
    h["addAgreementToOffer"] = [](const CommandArguments&) {
        if (!g_gameClient)
            return;
        // Type and third covenant share one value, type in the low 16 bits and covenant in the
        // high 16. War (3) on covenant 5 gives 3 + 5 * 65536 = 327683, which AgreementText splits
        // again.
        const uint32_t type = uint32_t(VarInt("AgreementType")) & 0xFFFFu;
        const uint32_t other = uint32_t(VarInt("OtherCovenant")) & 0xFFFFu;
        g_gameClient->AddToOffer(int(VarInt("TradeSide")), kTradeAgreement, int(type | (other << 16)));
    };
    // Side 2 marks an entry that binds both sides, so it shows in both columns of the offer. The
    // kind says it all and the value stays 0.
    h["addAdventureToOffer"] = [](const CommandArguments&) {
        if (g_gameClient)
            g_gameClient->AddToOffer(2, kTradeSharedAdventure, 0);
    };
    // The second argument is the item's place, slot in the high 16 bits and group in the low 16,
    // as ListTradeItems packs it.
    h["addItemToOffer"] = [](const CommandArguments& a) {
        if (g_gameClient)
            g_gameClient->AddToOffer(CommandInt(a, 0), kTradeItem, CommandInt(a, 1));
    };
    h["addTradeRouteToOffer"] = [](const CommandArguments& a) {
        if (g_gameClient)
            g_gameClient->AddToOffer(2, kTradeTradeRoute, CommandInt(a, 0));
    };
    h["addToOffer"] = [](const CommandArguments& a) {
        if (g_gameClient)
            g_gameClient->AddToOffer(CommandInt(a, 0), CommandInt(a, 1), CommandInt(a, 2));
    };
    h["removeFromOffer"] = RemoveFromOffer;
    h["offerTrade"] = [](const CommandArguments& a) {
        if (g_gameClient)
            g_gameClient->SendOffer(CommandInt(a, 0));
    };
    h["cancelCurrentTreaty"] = [](const CommandArguments&) { CancelCurrentTreaty(); };
    // War is declared at once, outside the offer, and leaves the composed entries as they are.
    h["War"] = [](const CommandArguments&) { Send(FormatString("declareWar %d", Selected())); };
    h["offerToPlayer"] = OfferToPlayer;
    h["offerExpired"] = [](const CommandArguments& a) {
        if (PlayerCovenantClient* own = PlayerCovenant())
            own->ClearIncomingOffer(CommandInt(a, 0));
    };
    h["updateTrade"] = UpdateTrade;
    h["acceptTrade"] = [](const CommandArguments&) { AnswerOffer("acceptOffer"); };
    h["rejectTradeClient"] = [](const CommandArguments&) { AnswerOffer("rejectOffer"); };
    h["ignoreTrade"] = [](const CommandArguments&) {
        if (PlayerCovenantClient* own = PlayerCovenant())
            own->IgnoreIncomingOffer(Selected());
    };
    h["dipRes"] = SetDiplomacyResponse;
}
