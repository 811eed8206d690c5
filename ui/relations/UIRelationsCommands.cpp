// The relations screen's screens, its commands and the raid order.
#include "ui/relations/UIRelationsMenu.h"

#include "client/ClientAccess.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantDefinition.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIList.h"

#include <algorithm>
#include <cctype>

namespace
{
// The covenant's answer texts a pending trade request shows, by the kind of the offer.
constexpr int kResponseTradeRequest = 5, kResponseDemand = 6, kResponseGift = 7;

// A raider's value from the list: the member's number, nothing else.
bool IsRaiderNumber(const std::string& name)
{
    // The empty name is accepted here and reaches the order as an empty quoted argument.
    if (name.empty())
        return true; // a single-select list with nothing chosen sends an empty name
    // One leading minus is allowed, so "-12" passes. A lone "-" fails, because no digit is left
    // after it.
    size_t start = name[0] == '-' ? 1 : 0;
    // The character is taken as unsigned because isdigit is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    return start < name.size() &&
           std::all_of(name.begin() + long(start), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
} // namespace

bool UIRelationsMenu::IsTargetScreen(const UIMenu* screen) const
{
    // The null test comes first so that a null screen never matches a member that is itself null.
    return screen && (screen == diplomacyScreen || screen == tradeRequestScreen || screen == tradeResponseScreen ||
                      screen == raidScreen || screen == tradeScreen || screen == tradeItemsScreen ||
                      screen == treatiesScreen || screen == getQuestsScreen || screen == solveQuestsScreen);
}

// The screens on which the player counts as talking to the covenant; ShowSubMenu reads this. The
// trade response, raid and treaties screens are target screens but not talking ones, so switching
// to them ends the talk.
bool UIRelationsMenu::IsTalkingScreen(const UIMenu* screen) const
{
    return screen && (screen == diplomacyScreen || screen == tradeRequestScreen || screen == tradeScreen ||
                      screen == getQuestsScreen || screen == solveQuestsScreen || screen == tradeItemsScreen);
}

void UIRelationsMenu::ShowSubMenu(UIMenu* screen)
{
    // Showing the current screen again does nothing: OnHide and OnShow do not run, and the talking
    // state stays as it was.
    if (screen == currentScreen)
        return;
    if (currentScreen)
    {
        // The old screen is hidden while currentScreen still points to it. The new one becomes
        // current and shown before its OnShow runs, so that both handlers see matching state.
        currentScreen->OnHide();
        currentScreen->shown = false;
    }
    currentScreen = screen;
    if (screen)
    {
        screen->shown = true;
        screen->OnShow();
    }
    LogDeveloper(FormatString("Relations screen %s\n", screen ? screen->name.c_str() : "none"));
    PlayerClient* player = client_access::LocalPlayer();
    if (!player)
        return;
    if (IsTalkingScreen(screen))
    {
        player->talkingToCovenant = true;
        player->OpenNpcMenu(kNpcConversationMode, false);
    }
    else
        player->talkingToCovenant = false;
}

// Chooses what the player sees next: a waiting statement first, then a pending offer, then closing
// if only messages were wanted, and otherwise the main screen. The commands that finish a
// statement or a response come back here, so anything still waiting gets its turn.
void UIRelationsMenu::ShowDefault()
{
    returnScreen = nullptr;
    PlayerCovenantClient* own = client_access::PlayerCovenant();
    if (const DiplomacyStatement* statement = own ? own->GetFirstDiplomacyStatement() : nullptr)
    {
        SetDiplomacyTarget(statement->covenant, statement->archetype, statement->text);
        ShowSubMenu(statementScreen);
        return;
    }
    // The result is -1 without an own covenant or without a pending offer.
    if (const int covenant = own ? own->FindPendingOfferCovenant() : -1; covenant != -1)
    {
        SetDiplomacyTarget(covenant, nullptr, std::string());
        const IncomingOffer* offer = own->GetIncomingOffer(covenant);
        const int kind = offer ? offer->type : 0;
        // Offer type 1 gives the gift text (7), type 2 the demand text (6), and everything else
        // the trade request text (5), including a missing offer, whose kind is 0.
        if (g_gameClient)
            g_gameClient->SetDiplomacyText(covenant, kind == 1   ? kResponseGift
                                                     : kind == 2 ? kResponseDemand
                                                                 : kResponseTradeRequest);
        ShowSubMenu(tradeRequestScreen);
        // ShowSubMenu returns early if the request screen is already current, so the talk is also
        // started here for that case.
        if (PlayerClient* player = client_access::LocalPlayer())
        {
            player->talkingToCovenant = true;
            player->OpenNpcMenu(kNpcConversationMode, false);
        }
        return;
    }
    if (messageOnly)
    {
        // The base class is called directly, past this class's own command handling. The flag is
        // then cleared, so it closes the menu once and the next call can reach the main screen.
        UIMenu::HandleCommand("menuCommand hide");
        messageOnly = false;
        return;
    }
    ShowSubMenu(mainScreen);
}

void UIRelationsMenu::SelectCovenant(int covenantIndex)
{
    // -1 means no covenant; the target and the screen stay as they are.
    if (covenantIndex == -1)
        return;
    target = covenantIndex;
    ShowSubMenu(diplomacyScreen);
    // Cleared after the screen is shown, so text left from an earlier conversation does not appear
    // under the new covenant.
    if (g_gameClient)
        g_gameClient->m_diplomacyText.clear();
}

// Fills the header for one of two speakers: a covenant with a definition, or, without a covenant,
// the database entry given as speaker. The target and source are stored in every case, even when
// no widget changes.
void UIRelationsMenu::SetDiplomacyTarget(int covenantIndex, DatabaseEntry* speaker, const std::string& text)
{
    target = covenantIndex;
    statementSource = speaker;
    const CovenantBase* covenant = world->Covenant(covenantIndex);
    if (const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr)
    {
        // The texture is set only when the name differs, so repeated calls for the same covenant
        // do not set it again.
        if (pictureWidget->textureName != definition->CrestName)
            pictureWidget->SetTexture(definition->CrestName);
        pictureWidget->entityIndex = covenantIndex;
        if (portraitWidget->textureName != definition->PortraitName)
            portraitWidget->SetTexture(definition->PortraitName);
        portraitWidget->entityIndex = covenantIndex;
        std::string shown = covenant->GetName();
        // Names can hold a backslash followed by an n as two characters; these become a real line
        // break.
        ReplaceAll(shown, "\\n", "\n");
        nameWidget->SetText(shown);
        // Compared first so that an unchanged selection is not set again.
        if (g_gameClient && g_gameClient->m_selectedCovenant != covenantIndex)
            g_gameClient->SetSelectedCovenant(covenantIndex);
        return;
    }
    // A covenant without a definition, or neither covenant nor speaker, leaves the widgets showing
    // what they had.
    if (covenant || !speaker)
        return;
    std::string picture = DatabaseEntry::GetString(speaker, "Portrait");
    // The speaker's own portrait has priority; failing that, the texture of the entry named by its
    // GuardItem is used. If neither exists the picture name stays empty.
    if (picture.empty() && g_database)
        if (DatabaseEntry* guard = g_database->FindEntry(DatabaseEntry::GetString(speaker, "GuardItem")))
            picture = DatabaseEntry::GetString(guard, "TextureName");
    monsterPictureWidget->SetTexture(picture);
    nameWidget->SetText(text);
    pictureWidget->SetTexture("UIBlack");
    pictureWidget->entityIndex = -1;
    portraitWidget->SetTexture("UIBlack");
    portraitWidget->entityIndex = -1;
    if (g_gameClient)
        g_gameClient->m_selectedCovenant = -1;
}

// With how 0 the line is shown, with 1 it is toggled, and with 2 it is shown alone. Returns false,
// changing nothing, for a number out of range or a line that does not exist.
bool UIRelationsMenu::SetChartLine(bool power, int index, int how)
{
    const int count = power ? kPowerLines : kInfluenceLines;
    if (index < 0 || index >= count)
    {
        PrintError(FormatString("Relations chart: no %s line %d (0 to %d)\n", power ? "power" : "influence", index,
                                count - 1));
        return false;
    }
    ChartLine* const* lines = power ? powerLines.data() : influenceLines.data();
    if (!lines[index])
        return false;
    // All lines are hidden first, the chosen one too; the assignment after the loop brings it
    // back, so the order matters.
    if (how == 2)
        for (int i = 0; i < count; ++i)
            if (lines[i])
                lines[i]->shown = false;
    lines[index]->shown = how == 1 ? !lines[index]->shown : true;
    return true;
}

// Builds the order as a console line. Target 3 with raiders 12 and 15 gives: serverCommand Raid 3
// "12" "15". Too many raiders give an empty string instead of a shortened order.
std::string UIRelationsMenu::BuildRaidOrder() const
{
    std::vector<std::string> names;
    if (raidList)
        raidList->GetSelectedNames(names);
    if (int(names.size()) > kMaxRaiders)
        return std::string();
    std::string line = FormatString("serverCommand Raid %d", target);
    for (const std::string& raider : names)
    {
        // A value that is not a number is reported and dropped, and the order goes on with the
        // others. This also keeps quotes and spaces from a list value out of the line.
        if (!IsRaiderNumber(raider))
        {
            PrintError(FormatString("Relations raid: \"%s\" is not a member's number; left out\n", raider.c_str()));
            continue;
        }
        line += " \"" + raider + "\"";
    }
    return line;
}

void UIRelationsMenu::StartRaid()
{
    std::vector<std::string> names;
    if (raidList)
        raidList->GetSelectedNames(names);
    // Counted here as well, because BuildRaidOrder answers too many raiders only with an empty
    // line. Returning before anything is hidden leaves the menu open.
    if (int(names.size()) > kMaxRaiders)
    {
        // The order could not carry them all: say so and let the player choose again.
        if (g_gameClient)
            g_gameClient->ShowNotice(FormatString("$$RaidTooManyMembers$$ %d", kMaxRaiders), false);
        return;
    }
    const std::string line = BuildRaidOrder();
    // Sent as "serverCommand" would send it, without its user-var substitution: a raider's value
    // never becomes a reference to a user var.
    std::string command;
    CommandArguments arguments;
    // Splits off the leading serverCommand word; only the arguments, joined again by single
    // spaces, are sent.
    CommandSystem::Tokenize(line, command, arguments, false);
    std::string sent;
    for (const std::string& argument : arguments)
        sent += (sent.empty() ? "" : " ") + argument;
    LogDeveloper("Relations raid order: " + line + "\n");
    client_access::Send(sent);
    // Being shown and being on the menu stack are separate states, so each is undone by its own
    // test. The widget under the mouse is recomputed after shown is false, so that this menu no
    // longer counts.
    if (shown)
    {
        OnHide();
        shown = false;
        if (g_uiSystem)
            g_uiSystem->RecomputeWidgetUnderMouse();
    }
    if (onStack && g_uiSystem)
        g_uiSystem->PopMenu(this, false);
}

void UIRelationsMenu::HandleCommand(const std::string& line)
{
    std::string command;
    CommandArguments arguments;
    CommandSystem::Tokenize(line, command, arguments, false);
    const int n = arguments.empty() ? 0 : StringToInt(arguments[0]);
    auto show = [this](UIMenu* screen) { ShowSubMenu(screen); };
    if (command == "ShowRelations")
        show(mainScreen);
    else if (command == "ShowDiplomacy")
        show(diplomacyScreen);
    else if (command == "ShowDefaultRelations")
        ShowDefault();
    else if (command == "ShowTradeResponse")
    {
        // Stored before the switch, since ShowSubMenu overwrites currentScreen.
        // DoneWithTradeResponse uses it to go back.
        returnScreen = currentScreen;
        show(tradeResponseScreen);
    }
    else if (command == "ShowPowerCompare")
        show(powerCompareScreen);
    else if (command == "ShowInfluenceCompare")
        show(influenceCompareScreen);
    else if (command == "ShowWinProgress")
        show(winProgressScreen);
    else if (command == "ShowPower")
        SetChartLine(true, n, 0);
    else if (command == "TogglePower")
        SetChartLine(true, n, 1);
    else if (command == "OnlyShowPower")
        SetChartLine(true, n, 2);
    else if (command == "ShowInfluence")
        SetChartLine(false, n, 0);
    else if (command == "ToggleInfluence")
        SetChartLine(false, n, 1);
    else if (command == "OnlyShowInfluence")
        SetChartLine(false, n, 2);
    else if (command == "RaidMenu")
        show(raidScreen);
    else if (command == "TradeMenu")
        show(tradeScreen);
    else if (command == "GetQuestsMenu")
        show(getQuestsScreen);
    else if (command == "SolveQuestsMenu")
        show(solveQuestsScreen);
    else if (command == "TradeItemsMenu")
        show(tradeItemsScreen);
    else if (command == "TreatiesMenu")
        show(treatiesScreen);
    else if (command == "StartRaid")
        StartRaid();
    else if (command == "DoneWithTradeResponse")
    {
        // Only the two trade screens are returned to. From elsewhere ShowDefault decides, and it
        // also forgets the stored screen.
        if (returnScreen && (returnScreen == tradeScreen || returnScreen == tradeItemsScreen))
            show(returnScreen);
        else
            ShowDefault();
    }
    else if (command == "DoneWithDiplomacyStatement")
        ShowDefault();
    else if (command == "TalkToCovenant")
    {
        PlayerClient* player = client_access::LocalPlayer();
        // Without a player or an entity being interacted with, the command does nothing.
        if (const EntityClient* entity = player ? player->GetInteractionEntity() : nullptr)
            SelectCovenant(entity->GetCovenantIndex());
    }
    else if (command == "TalkToCovenantSortedPower")
    {
        // Exactly one argument is required; otherwise the default 0 would silently select the
        // covenant at rank 0.
        if (arguments.size() == 1 && g_gameClient)
            SelectCovenant(g_gameClient->GetRankedCovenant(n));
    }
    else if (command == "UpdateDiplomacyCovenant")
        SetDiplomacyTarget(g_gameClient ? g_gameClient->m_selectedCovenant : -1, nullptr, std::string());
    else if (command == "CovenantMessageOnly")
        messageOnly = true;
    else
        UIMenu::HandleCommand(line);
}
