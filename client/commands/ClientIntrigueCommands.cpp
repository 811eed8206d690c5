// The relations screen's intrigue (rumours, propaganda, espionage, sabotage and the spies a vendor
// hires out) and what the player knows of the other covenants: who holds a level, what binding its
// gate costs, the causes of a covenant's mood, a covenant home's status report, the statements
// covenants make, and browsing, ignoring and asking the covenants one by one.
#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/GameTime.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "ui/UISystem.h"
#include "world/World.h"

#include <bit>
#include <cmath>
#include <cstdint>

using namespace client_access;

namespace
{
constexpr int kPlayerMoneyStat = 118; // CharacterStat Money
// Bit 31 of the 32-bit mask is left out, so loops over a mask run from 0 to 30 and no shift by an
// index reaches the width of the type.
constexpr int kMaskBits = 31;         // a level's mask names covenants 0 to 30
constexpr int kWar = 3, kNonAggression = 6, kMutualProtection = 7, kAlliance = 8; // CovenantTreaty
constexpr int kQuickTipMessage = 4;
constexpr const char* kClassified = "^c005$$PlanetStatusClassified$$^c145";

// Gives -1, which stands for no covenant, while there is no game client. The requests below put
// that -1 on their line as it is.
int Selected()
{
    return g_gameClient ? g_gameClient->m_selectedCovenant : -1;
}

int VarInt(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetInt(name) : 0;
}

// A "b" argument: a number, or a word that means yes.
int BoolArgument(const CommandArguments& a, std::size_t i)
{
    if (i >= a.size())
        return 0;
    // The words match in any letter case. Everything else goes through CommandInt and is squeezed
    // to 0 or 1, so "yes", "1" and "2" all put a 1 on the request line.
    if (CompareNoCase(a[i], "true") == 0 || CompareNoCase(a[i], "yes") == 0)
        return 1;
    return CommandInt(a, i) != 0 ? 1 : 0;
}

uint32_t LevelMask(int level)
{
    // Reads g_gameClient without a test, so callers must have one. A level outside the list gives
    // an empty mask, which reads as a level nobody holds. In a mask of binary 1010, covenants 1
    // and 3 hold the level.
    const auto& masks = g_gameClient->m_state.covenantColors;
    return level >= 0 && level < int(masks.size()) ? uint32_t(masks[std::size_t(level)]) : 0u;
}

// The player's covenant knows the covenant (itself included).
bool KnownToPlayer(int index)
{
    const PlayerCovenantClient* own = PlayerCovenant();
    // A true result also means that GetCovenant(index) is not null. ColorizeCovenantText relies on
    // this when it uses the covenant without a test of its own.
    return own && g_gameClient->GetCovenant(index) && (index == own->index || own->IsKnownCovenant(index));
}

// The entity the player itself reports comes first; the index kept by the client is only the
// fallback. The result can be null, so every caller tests it.
EntityClient* InteractionEntity()
{
    const PlayerClient* player = LocalPlayer();
    if (EntityClient* entity = player ? player->GetInteractionEntity() : nullptr)
        return entity;
    return g_client && g_gameClient ? g_gameClient->GetEntity(g_client->m_interactionEntityIndex) : nullptr;
}

std::string ColoredName(int index)
{
    return CovenantBase::GetColoredName(g_gameClient->GetCovenant(index));
}

// A covenant a page's list chose; an empty choice (a list with no covenant to name clears it) is
// none, not covenant 0.
int ChosenCovenant(const char* name)
{
    // The text is tested before the number because GetInt alone could not tell an empty choice
    // from covenant 0: "0" gives 0, while "" gives -1.
    const bool chosen = g_userVarSystem && !g_userVarSystem->GetString(name).empty();
    return chosen ? VarInt(name) : -1;
}

// The rumour commands: a covenant named by "rumorCovenant", the selected one as the target.
void StartRumor(const CommandArguments& a)
{
    if (!g_gameClient)
        return;
    const int about = ChosenCovenant("rumorCovenant");
    // The range test also catches the -1 of an empty choice, so the player gets the notice and
    // nothing is sent.
    if (about < 0 || about >= g_gameClient->GetCovenantCount())
    {
        g_gameClient->ShowNotice("$$MustSelectCovenant$$", false);
        return;
    }
    const int atPlanet = BoolArgument(a, 2);
    // With arguments "1 2 yes", "rumorCovenant" at 4 and covenant 3 selected, the line is
    // "startRumor 1 2 4 1 3": the subject of the rumour comes before the planet flag, the target
    // last.
    Send(FormatString("startRumor %d %d %d %d %d", CommandInt(a, 0), CommandInt(a, 1), about, atPlanet, Selected()));
    if (atPlanet)
    {
        // The flag also tells which screen the form was opened from: the planet's vendor menu or
        // the relations screen. Each way closes its own menus, after the request has been sent.
        RunLocal("hideMenu Rumor");
        RunLocal("hideMenu VendorMenuWithQuests");
    }
    else
    {
        RunLocal("hideMenu RelationsRumor");
        RunLocal("popMenu CovenantRelations");
    }
}

// Propaganda, espionage and sabotage share one line format and differ in the request word.
// Arguments "2 true" with covenant 5 selected give "startSabotage 2 1 5".
void SpyOrder(const CommandArguments& a, const char* request)
{
    Send(FormatString("%s %d %d %d", request, CommandInt(a, 0), BoolArgument(a, 1), Selected()));
}

using SpyCost = int (GameData::*)(int level, float relation) const;

// A vendor's spy against one covenant, or spreading a rumour about the second of two.
void HireSpy(SpyCost costOf, const char* request, bool rumor)
{
    const PlayerClient* player = LocalPlayer();
    const EntityClient* vendor = InteractionEntity();
    if (!player || !vendor || !g_gameClient || !g_gameData)
        return;
    const int vendorCovenantIndex = vendor->GetCovenantIndex();
    const CovenantBase* vendorCovenant = g_gameClient->GetCovenant(vendorCovenantIndex);
    if (!vendorCovenant)
        return;
    // A plain order reads "spyCovenant1" and uses it as both first and second. A rumour reads
    // "spyCovenant2" and "spyCovenant3", and the second is the target the price is worked out
    // from.
    const int first = ChosenCovenant(rumor ? "spyCovenant2" : "spyCovenant1");
    const int second = rumor ? ChosenCovenant("spyCovenant3") : first;
    const CovenantBase* target = g_gameClient->GetCovenant(second);
    // An empty choice arrives here as -1 and is passed straight to GetCovenant, so this test
    // counts on a null for an index that names no covenant.
    if (!g_gameClient->GetCovenant(first) || !target)
    {
        g_gameClient->ShowNotice("$$MustSelectCovenant$$", false);
        return;
    }
    if (!vendor->isVendor)
        return;
    // The price follows the target's level and the relation of the vendor's covenant to the
    // target; the player's own relations play no part in it.
    const int cost = (g_gameData->*costOf)(target->GetLevel(), vendorCovenant->GetRelation(second));
    // A price of 0 means there is nothing to hire, not a free spy: the command ends without a
    // notice or a request.
    if (cost == 0)
        return;
    // Money equal to the cost pays it.
    if (cost > player->GetStat(kPlayerMoneyStat))
    {
        g_gameClient->ShowNotice("$$CantAffordOrderHireSpy$$", false);
        return;
    }
    // The vendor's covenant comes first on the line, then the chosen ones. A rumour with vendor
    // covenant 2 and choices 4 and 5 ends in "2 4 5", a plain order against 4 in "2 4".
    Send(rumor ? FormatString("%s %d %d %d", request, vendorCovenantIndex, first, second)
               : FormatString("%s %d %d", request, vendorCovenantIndex, first));
    RunLocal("hideMenu HireSpy");
    RunLocal("hideMenu VendorMenuWithQuests");
}

// The first acceptable covenant of the indices in order; -1 for none.
int NextAcceptable(bool forward, bool allowOwn)
{
    const PlayerCovenantClient* own = PlayerCovenant();
    const int count = g_gameClient->GetCovenantCount();
    if (!own || count <= 0)
        return -1;
    // Eliminated covenants are passed over. For the others it counts whether they know the
    // player's covenant, the opposite direction to KnownToPlayer.
    auto accepted = [&](int i) {
        const CovenantBase* covenant = g_gameClient->GetCovenant(i);
        if (!covenant || covenant->eliminated)
            return false;
        if (i == own->index)
            return allowOwn;
        return covenant->IsKnownCovenant(own->index);
    };
    int selected = Selected();
    const bool valid = selected >= 0 && selected < count;
    // Starting just outside the list makes step 1 land on index 0 going forward, or on the last
    // index going back. The loop then needs one step more to cover all count indices.
    if (!valid)
        selected = forward ? -1 : count; // every index lies ahead
    // Onward from the selection, round the end of the list, up to the selection itself.
    for (int step = 1; step < (valid ? count : count + 1); ++step)
    {
        // The remainder of a negative number is negative in C++, hence the added count. With 5
        // covenants and 0 selected, one step back gives -1, then 4. Forward from 3 the order is 4,
        // 0, 1, 2.
        const int i = ((forward ? selected + step : selected - step) % count + count) % count;
        if (accepted(i))
            return i;
    }
    return -1;
}

void ChangeCovenant(const CommandArguments& a, bool forward)
{
    if (!g_gameClient)
        return;
    // Without an argument, or with 0, the player's own covenant is skipped. When no covenant is
    // acceptable, the selection stays as it was.
    const int next = NextAcceptable(forward, !a.empty() && CommandInt(a, 0) != 0);
    if (next >= 0)
    {
        g_gameClient->m_selectedCovenant = next;
        LogDeveloper(FormatString("Covenant %d selected\n", next));
    }
}

void ListOtherKnownCovenants(int excluded, std::vector<ListProviderEntry>& out)
{
    const PlayerCovenantClient* own = PlayerCovenant();
    // An excluded index of -1 means there is no covenant to compare with, so the list stays empty
    // rather than naming everyone the player knows.
    if (excluded == -1 || !LocalPlayer() || !own || !g_gameClient)
        return;
    for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
    {
        const CovenantBase* covenant = g_gameClient->GetCovenant(i);
        // A covenant is listed only if it knows both the player's covenant and the excluded one,
        // and is neither of them.
        if (i == excluded || i == own->index || !covenant || covenant->eliminated ||
            !covenant->IsKnownCovenant(own->index) || !covenant->IsKnownCovenant(excluded))
            continue;
        ListProviderEntry entry;
        entry.text = ColoredName(i);
        // The value is the bare index as text, while the text shown carries the covenant's colour
        // and name.
        entry.value = FormatString("%d", i);
        out.push_back(entry);
    }
}

// Picks just enough decimals to show the first digit that is not zero, up to three: 0.5 gets 1,
// 0.05 gets 2 and 0.004 gets 3. Zero, and sizes too small for three decimals, fall through to 1
// and show as 0.0.
int Decimals(float value)
{
    const float size = std::fabs(value);
    if (size > 1.0f)
        return 1;
    for (int i = 1; i <= 3; ++i)
        if (std::pow(0.1f, float(i)) < size)
            return i;
    return 1;
}

const char* SignColor(float value)
{
    return value > 0.0f ? "^c002" : value < 0.0f ? "^c001" : "^c005";
}

std::string Fixed(const char* color, float value, bool sign)
{
    // The closing "^c145" ends the colour, so text put after the number does not take it on. With
    // sign set, positive values get a plus.
    return color + FormatString(sign ? "%+.*f" : "%.*f", Decimals(value), double(value)) + "^c145";
}

// A number a server sent: anything not finite reads as 0.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
} // namespace

void GameClient::SetSelectedCovenant(int index)
{
    // Choosing the same covenant again stops here, so the bestiary call runs only when the
    // selection really changes.
    if (index == m_selectedCovenant)
        return;
    m_selectedCovenant = index;
    if (PlayerClient* player = LocalPlayer())
        player->AddToBestiary(index);
}

int GameClient::CountEliminatedCovenants(const CovenantBase* except) const
{
    int count = 0;
    // A null except leaves nothing out, since the covenant compared with it has already been found
    // not null.
    for (int i = 0; i < GetCovenantCount(); ++i)
        if (const CovenantBase* covenant = GetCovenant(i); covenant && covenant != except && covenant->eliminated)
            ++count;
    return count;
}

int GameClient::CountLiveCovenants(const CovenantBase* except, bool knownOnly) const
{
    const int own = GetPlayerCovenantIndex();
    int count = 0;
    for (int i = 0; i < GetCovenantCount(); ++i)
    {
        const CovenantBase* covenant = GetCovenant(i);
        // With knownOnly, the covenant must know the player's covenant; whether the player's
        // covenant knows it is not asked.
        if (covenant && covenant != except && !covenant->eliminated && (!knownOnly || covenant->IsKnownCovenant(own)))
            ++count;
    }
    return count;
}

int GameClient::CountAlliances(const CovenantBase* covenant) const
{
    if (!covenant)
        return 0;
    int count = 0;
    for (int i = 0; i < GetCovenantCount(); ++i)
    {
        const CovenantBase* other = GetCovenant(i);
        // The state is read from this covenant towards the other one only. Eliminated partners do
        // not count, even if the state still says alliance.
        if (other && other != covenant && !other->eliminated &&
            GetCovenantRelationState(covenant->index, i) == kAlliance)
            ++count;
    }
    return count;
}

int GameClient::GetCovenantRelationState(int from, int to) const
{
    const CovenantBase* covenant = GetCovenant(from);
    // The result is the state "from" holds towards "to", so swapping the arguments asks another
    // question. If either covenant does not exist, the state is 0.
    return covenant && GetCovenant(to) ? covenant->GetRelationState(to) : 0;
}

bool GameClient::IsCovenantInLevel(int level, int covenant) const
{
    // The range is tested before the shift, because shifting by a negative number or by 32 and
    // more is undefined.
    if (covenant < 0 || covenant >= kMaskBits)
        return false;
    return (LevelMask(level) >> covenant) & 1u;
}

int GameClient::CountCovenantsInLevel(int level, bool knownOnly) const
{
    const uint32_t mask = LevelMask(level);
    int count = 0;
    for (int i = 0; i < kMaskBits; ++i)
        if ((mask >> i) & 1u && (!knownOnly || KnownToPlayer(i)))
            ++count;
    return count;
}

// Splits the text into equal pieces, one for each known covenant that holds the level, in index
// order and each in its covenant's colour. Without such a covenant the text comes back unchanged.
std::string GameClient::ColorizeCovenantText(int level, const std::string& text) const
{
    const uint32_t mask = LevelMask(level);
    const int n = mask ? CountCovenantsInLevel(level, true) : 0;
    if (text.empty() || n < 1)
        return text;
    // Eight characters for three covenants make pieces of 2, and the last 2 characters are left to
    // the closing loop. The minimum of 1 matters when covenants outnumber characters: a piece of 0
    // would keep the closing loop from ever ending.
    const std::size_t chunk = std::max<std::size_t>(1, text.size() / std::size_t(n));
    std::string out;
    std::size_t used = 0;
    int lastColor = 0;
    auto append = [&](int color) {
        out += FormatString("^c%03d", color) + text.substr(used, chunk) + "^c145";
        used = std::min(text.size(), used + chunk);
    };
    for (int i = 0; i < kMaskBits && used < text.size(); ++i)
        if ((mask >> i) & 1u && KnownToPlayer(i))
        {
            lastColor = GetCovenant(i)->GetColorIndex();
            append(lastColor);
        }
    while (used < text.size())
        append(lastColor); // the rest, fewer characters than covenants, in the last one's colour
    return out;
}

bool GameClient::IsJumpGateUsable(int level) const
{
    const PlayerClient* player = LocalPlayer();
    if (!player || !g_world)
        return false;
    const KnownGateRecord* gate = player->knownGates->Find(level, g_world->difficulty);
    // Knowing the gate is not enough: some covenant, known to the player or not, must hold the
    // level, unless it is the one the player is bound to.
    return gate && gate->known && (CountCovenantsInLevel(level, false) > 0 || level == player->boundJumpGateLevel);
}

int GameClient::GetJumpGateBindPrice(int level) const
{
    const PlayerClient* player = LocalPlayer();
    // The level the player is already bound to costs nothing, and neither does one outside the
    // world.
    if (!player || !g_world || !g_gameData || level < 0 || level >= g_world->LevelCount() ||
        level == player->boundJumpGateLevel)
        return 0;
    const int monsterLevel = g_world->GetLevelMonsterLevel(level);
    const uint32_t mask = LevelMask(level) & ((1u << kMaskBits) - 1u);
    const int sharers = std::popcount(mask);
    // An empty level still has a price: that of a single sharer at the relation the game data sets
    // for empty systems. This also keeps a sharer count of 0 out of the price function.
    if (sharers == 0)
        return int(std::ceil(g_gameData->GetJumpGatePrice(monsterLevel, g_gameData->RelationForJumpGateEmptySystem, 1)));
    const int own = GetPlayerCovenantIndex();
    float price = 0.0f;
    for (int i = 0; i < std::min(GetCovenantCount(), kMaskBits); ++i)
        if ((mask >> i) & 1u)
        {
            const CovenantBase* covenant = GetCovenant(i);
            const float relation = covenant ? covenant->GetRelation(own) : CovenantBase::kNewRelation;
            // Each holder asks a price by its own relation to the player's covenant, and the
            // number of sharers goes into every one of them.
            price += g_gameData->GetJumpGatePrice(monsterLevel, relation, sharers);
        }
    // Rounding up waits until the sum is complete: shares of 10.3 and 5.4 make 15.7 and cost 16,
    // while rounding each share would make it 17.
    return int(std::ceil(price));
}

void GameClient::AppendJumpGateActivationHint(int level, std::string& text) const
{
    const PlayerClient* player = LocalPlayer();
    if (!player || !g_world)
        return;
    const KnownGateRecord* gate = player->knownGates->Find(level, g_world->difficulty);
    // Only a gate not yet known gets the hint; a gate with no record counts as not known.
    if (gate && gate->known)
        return;
    const uint32_t mask = LevelMask(level);
    bool first = true;
    for (int i = 0; i < kMaskBits; ++i)
        if ((mask >> i) & 1u && KnownToPlayer(i))
        {
            // A blank line sets the first hint off from the text already there; later hints follow
            // on lines of their own. Nothing is added when the player knows none of the holders.
            text += first ? "\n\n" : "\n";
            first = false;
            text += LIFESTONE_TEXT_KEY("JumpGateActivationHint", "%s", ColoredName(i).c_str());
        }
}

float GameClient::GetRelationCause(int i) const
{
    return i >= 0 && i < kRelationCauses ? m_relationCauses[i] : 0.0f;
}

std::string GameClient::BuildPlanetStatusText(int type) const
{
    // State 1 stands in when there is no entity or its covenant is missing. It is none of the
    // named treaties, so the friendly and close values stay classified, while type 7 is shown.
    int r = 1;
    if (const EntityClient* entity = InteractionEntity())
        if (const CovenantBase* covenant = GetCovenant(entity->GetCovenantIndex()))
            r = covenant->GetRelationState(GetPlayerCovenantIndex());
    const bool friendly = r == kNonAggression || r == kMutualProtection || r == kAlliance;
    const bool close = r == kMutualProtection || r == kAlliance;
    // Types 0 and 1 live in the int array and types 2 to 9 in the float array, which starts at
    // type 2. The lambda must not be called with a type below 2.
    auto value = [this](int t) { return m_planetStatusFloats[t - 2]; };
    switch (type)
    {
    case 0:
    case 1:
    {
        if (!close)
            return kClassified;
        const int n = m_planetStatusInts[type];
        return std::string(n >= 1 ? "^c002" : n == 0 ? "^c005" : "^c001") + FormatString("%d", n) + "^c145";
    }
    case 2:
    case 3:
    {
        // Type 2 needs a friendly state, type 3 a close one, so under non-aggression the first
        // shows and the second is classified.
        if (!(type == 2 ? friendly : close))
            return kClassified;
        const float food = value(2), needed = value(3);
        // Both types take their colour from the same comparison: with 12 for type 2 and 10 for
        // type 3, each is shown in "^c002".
        return Fixed(needed < food ? "^c002" : needed > food ? "^c001" : "^c005", value(type), false);
    }
    case 4:
    case 5:
    case 6: return friendly ? Fixed(SignColor(value(type)), value(type), false) : std::string(kClassified);
    case 7: return r != kWar ? Fixed(SignColor(value(7)), value(7), true) : std::string(kClassified);
    case 8: return Fixed(SignColor(value(8)), value(8), false);
    // A negative time is the mark for classified here, whatever the relation.
    case 9: return value(9) < 0.0f ? std::string(kClassified) : FormatSeconds(value(9), true, 0.05f, 0.0f);
    default: return std::string();
    }
}

bool GameClient::IsCovenantDefinitionInPlay(const DatabaseEntry* definition) const
{
    if (!definition)
        return false;
    for (int i = 0; i < GetCovenantCount(); ++i)
        if (const CovenantBase* covenant = GetCovenant(i);
            covenant && !covenant->eliminated && covenant->GetDefinitionEntry() == definition)
            return true;
    return false;
}

// The names ending in "Client" are what the menus run: their handlers add the selected or chosen
// covenants and send the request. "RelationCauses" and "PlanetStatus" go the other way and store
// numbers that arrive.
void AddIntrigueHandlers(ClientCommandHandlers& h)
{
    h["startInfluenceRumorClient"] = [](const CommandArguments& a) {
        Send(FormatString("startInfluenceRumor %d %d", Selected(), CommandInt(a, 0)));
    };
    h["startRumorClient"] = StartRumor;
    h["startPropagandaClient"] = [](const CommandArguments& a) { SpyOrder(a, "startPropaganda"); };
    h["startEspionageClient"] = [](const CommandArguments& a) { SpyOrder(a, "startEspionage"); };
    h["startSabotageClient"] = [](const CommandArguments& a) { SpyOrder(a, "startSabotage"); };
    h["hireSpyPropagandaClient"] = [](const CommandArguments&) {
        HireSpy(&GameData::GetHireSpyCost, "HireSpyPropaganda", false);
    };
    h["hireSpyEspionageClient"] = [](const CommandArguments&) {
        HireSpy(&GameData::GetHireSpyEspionageCost, "HireSpyEspionage", false);
    };
    h["hireSpySabotageClient"] = [](const CommandArguments&) {
        HireSpy(&GameData::GetHireSpySabotageCost, "HireSpySabotage", false);
    };
    h["hireSpyPositiveRumorClient"] = [](const CommandArguments&) {
        HireSpy(&GameData::GetHireSpyPositiveRumorCost, "HireSpyPositiveRumor", true);
    };
    h["hireSpyNegativeRumorClient"] = [](const CommandArguments&) {
        HireSpy(&GameData::GetHireSpyNegativeRumorCost, "HireSpyNegativeRumor", true);
    };

    h["nextQuickTip"] = [](const CommandArguments&) {
        if (!g_uiSystem || !g_gameClient)
            return;
        const std::string tip = g_uiSystem->GetNextQuickTip();
        if (!tip.empty())
            g_gameClient->AddMessage(tip, kQuickTipMessage, false, true, 0, -1, -1);
    };
    h["diplomacyStatement"] = [](const CommandArguments& a) {
        PlayerCovenantClient* own = PlayerCovenant();
        const int covenant = CommandInt(a, 0);
        // An index of -1 is let through along with the real covenants, so a statement may name
        // none.
        if (!own || !g_gameClient || covenant < -1 || covenant >= g_gameClient->GetCovenantCount())
            return;
        own->AddDiplomacyStatement(covenant, CommandInt(a, 1), CommandInt(a, 2), a.size() > 3 ? a[3] : std::string(),
                                   a.size() > 4 ? a[4] : std::string());
    };
    // Takes the statement at the front of the list. The test for an empty list is needed because
    // erasing at begin() of an empty container is undefined.
    h["clearDiplomacyStatement"] = [](const CommandArguments&) {
        if (PlayerCovenantClient* own = PlayerCovenant(); own && !own->statements.empty())
            own->statements.erase(own->statements.begin());
    };
    h["ignoreCovenant"] = [](const CommandArguments& a) {
        if (PlayerCovenantClient* own = PlayerCovenant())
            own->SetCovenantIgnored(Selected(), CommandInt(a, 0) != 0);
    };
    h["ClientGetRelationCauses"] = [](const CommandArguments&) {
        if (!g_gameClient)
            return;
        // The old numbers are cleared before the request goes out, so the screen does not show the
        // last covenant's causes while the new ones are awaited.
        std::fill(std::begin(g_gameClient->m_relationCauses), std::end(g_gameClient->m_relationCauses), 0.0f);
        Send(FormatString("GetRelationCauses %d", Selected()));
    };
    h["RelationCauses"] = [](const CommandArguments& a) {
        if (!g_gameClient)
            return;
        // Extra arguments are dropped at the array's end, and a short line leaves the remaining
        // causes as they were, which is 0 after a fresh request.
        for (std::size_t i = 0; i < a.size() && i < std::size_t(GameClient::kRelationCauses); ++i)
            g_gameClient->m_relationCauses[i] = Finite(CommandFloat(a, i));
    };
    h["ClientGetPlanetStatus"] = [](const CommandArguments&) {
        if (!g_gameClient)
            return;
        std::fill(std::begin(g_gameClient->m_planetStatusInts), std::end(g_gameClient->m_planetStatusInts), 0);
        std::fill(std::begin(g_gameClient->m_planetStatusFloats), std::end(g_gameClient->m_planetStatusFloats), 0.0f);
        Send("GetPlanetStatus");
    };
    h["PlanetStatus"] = [](const CommandArguments& a) {
        if (!g_gameClient)
            return;
        // The first two arguments are the ints, and the floats follow from argument 2 on, matching
        // the type numbers of BuildPlanetStatusText. Missing arguments are stored as 0.
        for (int i = 0; i < 2; ++i)
            g_gameClient->m_planetStatusInts[i] = CommandInt(a, std::size_t(i));
        for (int i = 0; i < GameClient::kPlanetStatusValues - 2; ++i)
            g_gameClient->m_planetStatusFloats[i] = Finite(CommandFloat(a, std::size_t(i + 2)));
    };
    h["PrevCovenant"] = [](const CommandArguments& a) { ChangeCovenant(a, false); };
    h["NextCovenant"] = [](const CommandArguments& a) { ChangeCovenant(a, true); };
    h["CeasefireClient"] = [](const CommandArguments&) { Send(FormatString("ceaseFire %d", Selected())); };
    h["requestBeaconClient"] = [](const CommandArguments&) { Send(FormatString("requestBeacon %d", Selected())); };
}

void RegisterIntrigueListProviders()
{
    if (!g_commandSystem)
        return;
    // Both lists share one filter and differ in the covenant left out: here the one selected on
    // the relations screen, below the one of the entity the player is dealing with.
    g_commandSystem->AddEntryListProvider("getOtherKnownCovenantsFromRace", [](std::vector<ListProviderEntry>& out) {
        ListOtherKnownCovenants(Selected(), out);
    });
    g_commandSystem->AddEntryListProvider("getOtherKnownCovenantsFromPlanet", [](std::vector<ListProviderEntry>& out) {
        const EntityClient* entity = g_gameClient ? InteractionEntity() : nullptr;
        if (entity)
            ListOtherKnownCovenants(entity->GetCovenantIndex(), out);
    });
}
