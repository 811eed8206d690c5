/*
 * Runs the covenant relations screen: it reads the game through one small adapter, draws through
 * another, and manages a card per covenant plus a set of screens looked up by name. Construction
 * reads the settings first because they decide which widgets a card gets, then builds the cards
 * and finds the screens. Update refreshes the covenant and slot counts and places the cards on a
 * circle, and drawing and hit tests rely on those values. Keys, wheel and clicks go to the current
 * screen first, and the menu handles only what that screen leaves.
 */
#include "ui/relations/UIRelationsMenu.h"

#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIStatBar.h"
#include "ui/widgets/UIStatusEffectIcons.h"

#include <algorithm>
#include <cmath>

// --- what the screen reads of the game ---

int RelationsWorld::CovenantCount() const
{
    // Without a game client these accessors answer with neutral values: no covenants, a null
    // covenant, player index -1 and relation 0. Callers therefore test for null and for a negative
    // index instead of testing the client.
    return g_gameClient ? g_gameClient->GetCovenantCount() : 0;
}

CovenantBase* RelationsWorld::Covenant(int index) const
{
    return g_gameClient ? g_gameClient->GetCovenant(index) : nullptr;
}

int RelationsWorld::PlayerCovenantIndex() const
{
    return g_gameClient ? g_gameClient->GetPlayerCovenantIndex() : -1;
}

int RelationsWorld::KnownCovenantCount() const
{
    return g_gameClient ? g_gameClient->GetKnownCovenantCount() : 0;
}

// The player's own covenant keeps its target in a different object from the others, so it is tried
// first. Anything that is not a CovenantClient, null included, gives -1, which matches no covenant
// index.
int RelationsWorld::RaidTarget(int index) const
{
    if (const PlayerCovenantClient* own = client_access::PlayerCovenant(); own && own->index == index)
        return own->raidTarget;
    const auto* covenant = dynamic_cast<const CovenantClient*>(Covenant(index));
    return covenant ? covenant->record.raidTarget : -1;
}

float RelationsWorld::MutualRelation(int a, int b) const
{
    return g_gameClient ? g_gameClient->GetMutualRelation(a, b) : 0.0f;
}

// The pointer leads into the player covenant's own data, so use it within the frame and do not
// keep it. Null means there is no player covenant.
const std::vector<CovenantHistoryRecord>* RelationsWorld::History() const
{
    const PlayerCovenantClient* own = client_access::PlayerCovenant();
    return own ? &own->history : nullptr;
}

void RelationsWorld::HistoryRange(bool power, int part, int& low, int& high) const
{
    // Both outputs are set before any early return, so a caller gets 0 to 0 when the part is out
    // of range or there is no player covenant.
    low = high = 0;
    const PlayerCovenantClient* own = client_access::PlayerCovenant();
    // Power and influence have separate part counts, and the bound has to be the one for the array
    // that is read below.
    if (!own || part < 0 || part >= (power ? PlayerCovenantClient::kHistoryParts : PlayerCovenantClient::kInfluenceParts))
        return;
    low = power ? own->historyMin[part] : own->influenceMin[part];
    high = power ? own->historyMax[part] : own->influenceMax[part];
}

// The shared instance is created on first use and lasts until the program ends, so a menu may keep
// a pointer to it.
RelationsWorld& RelationsWorld::Game()
{
    static RelationsWorld world;
    return world;
}

// Drawing without a graphics system does nothing; the same holds for arrows and text.
void RelationsDrawSink::Line(Vec2 from, Vec2 to, float width, const Color& colour, uint16_t stipple)
{
    if (g_graphicsSystem)
        g_graphicsSystem->DrawLine2D(from.x, from.y, to.x, to.y, width, colour, stipple);
}

// The tip comes first and the tail second, the reverse of Line's from and to. Swapping them would
// turn a raid arrow round.
void RelationsDrawSink::Arrow(Vec2 tip, Vec2 tail, float width, const Color& colour)
{
    if (g_graphicsSystem)
        g_graphicsSystem->DrawArrow2D(tip.x, tip.y, tail.x, tail.y, width, colour);
}

void RelationsDrawSink::Text(Vec2 at, const std::string& text, const Color& colour)
{
    if (g_graphicsSystem)
        g_graphicsSystem->DrawText(text, g_graphicsSystem->GetFontSlot(kDefaultSlotDefaultFont), at.x, at.y, colour, false,
                                   1.0f, 0.0f);
}

RelationsDrawSink& RelationsDrawSink::Renderer()
{
    static RelationsDrawSink sink;
    return sink;
}

// --- construction ---

namespace
{
// Entry i names the screen stored through entry i of ScreenSlots, so the two lists must keep the
// same order and length.
const char* const kScreenNames[] = {"RelationsMain",          "RelationsDiplomacy",       "RelationsTradeRequest",
                                    "RelationsTradeResponse", "RelationsStatement",       "RelationsPowerCompare",
                                    "RelationsInfluenceCompare", "RelationsWinProgress",  "RelationsRaid",
                                    "RelationsTrade",         "RelationsGetQuests",       "RelationsSolveQuests",
                                    "RelationsTradeItems",    "RelationsTreaties"};

const std::string kCardHelp = "^c008\n$$LeftClickToTalkToCovenant$$\n$$RightClickToSelectDeselectCovenant$$";

// Returns the widget it was given, so creation and placement fit in one expression. The type comes
// back as UIWidget, and a caller that made a derived widget has to cast it.
UIWidget* NewCardWidget(UIWidget* widget, Vec2 position, Vec2 size)
{
    widget->position = position;
    widget->size = size;
    return widget;
}

// The covenant's description block that the crest, the picture and the portrait show on hover.
void AddCovenantHighlight(UIWidget& widget)
{
    widget.AddHighlightTextSource(UITextSource::CovenantDesc, "");
    widget.AddHighlightTextSource(UITextSource::Text, "\n\n");
    widget.AddHighlightTextSource(UITextSource::RelationWithPlayerCovenant, "");
    widget.AddHighlightTextSource(UITextSource::RaidingCovenant, "");
    widget.AddHighlightTextSource(UITextSource::ExtraCovenantInfo, "");
    // GetHighlightInfo hands these two values on for the picture and portrait.
    widget.highlightBackgroundAlpha = 1.0f;
    widget.highlightTextMaxWidth = 400.0f;
}

// Attaches a widget to a menu. A covenant of -1 or more binds the widget to that covenant entity,
// and -2 leaves its entity untouched.
void AddTo(UIMenu& menu, UIWidget* widget, int covenant)
{
    if (covenant >= -1)
    {
        widget->entityType = UIEntity::EnemyCovenant;
        widget->entityIndex = covenant;
    }
    widget->menu = &menu;
    menu.AddWidget(widget);
    // Setup comes last, once the entity, the menu pointer and the menu's widget list are in place.
    widget->Setup();
}

// A hide condition of 0 means none is added. These icons lie over the crest, so mouse blocking is
// turned off to leave hovering and clicking to the crest.
void IconOnly(UIWidget& widget, const std::string& texture, int showCondition, int hideCondition, float drawOrder)
{
    widget.SetTexture(texture);
    widget.SetShowCondition(showCondition, "");
    if (hideCondition)
        widget.AddHideCondition(hideCondition);
    widget.SetDrawOrder(drawOrder);
    widget.blocksMouse = false;
}
} // namespace

UIRelationsMenu::UIRelationsMenu()
{
    ReadGameSettings();
    BuildCovenantCards();
    FindScreens();
    // Needs FindScreens to have run, since mainScreen is filled in there.
    ShowSubMenu(mainScreen);
    if (g_userVarSystem)
    {
        // Each toggle defaults to on. Without a variable system the references stay unset, and
        // UserVarOn then reads them as off.
        showRelations = g_userVarSystem->FindOrCreate("rel_showRelations", "1");
        showTreaties = g_userVarSystem->FindOrCreate("rel_showTreaties", "1");
        showTradeRoutes = g_userVarSystem->FindOrCreate("rel_showTradeRoutes", "1");
        simplify = g_userVarSystem->FindOrCreate("rel_simplify", "1");
    }
}

UIRelationsMenu::~UIRelationsMenu()
{
    for (CovenantCard*& card : cards)
    {
        // The UI system is told about each widget while it still exists; after the card menu is
        // deleted the list could no longer be walked.
        if (card && g_uiSystem)
            for (UIWidget* widget : card->cardMenu->widgets)
                g_uiSystem->ForgetWidget(widget);
        if (card)
            delete card->cardMenu;
        delete card;
        card = nullptr;
    }
    // The comma makes both the delete and the reset part of the loop body. Without it the reset
    // would fall outside the loop, where line does not exist.
    for (ChartLine*& line : powerLines)
        delete line, line = nullptr;
    for (ChartLine*& line : influenceLines)
        delete line, line = nullptr;
    // The screens stay with the UI system; they must not reach back into a deleted menu.
    for (UIMenu** slot : ScreenSlots())
        if (*slot && g_uiSystem && g_uiSystem->HasMenu(*slot) && (*slot)->parent == this)
            (*slot)->parent = nullptr;
}

// Returns the addresses of the members, not their values, so FindScreens can assign through them
// and the destructor can walk the same list.
std::array<UIMenu**, 14> UIRelationsMenu::ScreenSlots()
{
    return {&mainScreen,         &diplomacyScreen,      &tradeRequestScreen, &tradeResponseScreen, &statementScreen,
            &powerCompareScreen, &influenceCompareScreen, &winProgressScreen, &raidScreen,         &tradeScreen,
            &getQuestsScreen,    &solveQuestsScreen,    &tradeItemsScreen,   &treatiesScreen};
}

// Builds database keys from a fixed prefix and a name from the lists below. It must run before
// BuildCovenantCards, which reads useInfluence and useTaxes.
void UIRelationsMenu::ReadGameSettings()
{
    DatabaseEntry* system = g_database ? g_database->FindEntry("GameSystem") : nullptr;
    // The position in this list is the relation state: state 4 takes its colour from
    // TreatyColorRaid. Reordering the names would give treaties each other's colours.
    static const char* const kTreaties[] = {"Unknown",   "None",          "Peace",
                                            "War",       "Raid",          "Ceasefire",
                                            "NonAggressionPact", "MutualProtectionPact", "Alliance",
                                            "GiveBribe", "DemandBribe",   "BreakTreaty",
                                            "BreakTradeRoute"};
    static const char* const kRoutes[] = {"None", "Tiny", "Small", "Medium", "Large", "Huge"};
    static const char* const kWeights[] = {"House", "Influence", "People", "Items", "Lifestone"};
    static const ColorTable fallbackTable;
    const ColorTable& table = g_colorTable ? *g_colorTable : fallbackTable;
    // An empty colour name gives white; any other name is looked up in the table.
    auto colourOf = [&](const std::string& key)
    {
        const std::string name = DatabaseEntry::GetString(system, key);
        return name.empty() ? Color(1.0f, 1.0f, 1.0f) : table.FindByName(name);
    };
    // The loops run over the colour and weight arrays, so each name list needs at least as many
    // entries as its array.
    for (size_t i = 0; i < treatyColours.size(); ++i)
        treatyColours[i] = colourOf(std::string("TreatyColor") + kTreaties[i]);
    for (size_t i = 0; i < tradeRouteColours.size(); ++i)
        tradeRouteColours[i] = colourOf(std::string("TradeRouteColor") + kRoutes[i]);
    // The weight names follow the order of the power chart lines, as the power sums multiply
    // weight i by stat i.
    for (size_t i = 0; i < powerWeights.size(); ++i)
        powerWeights[i] = DatabaseEntry::GetFloat(system, std::string("CovenantPowerMult") + kWeights[i]);
    useInfluence = g_gameData && g_gameData->UseInfluence;
    useTaxes = g_gameData && g_gameData->UseTaxes;
    playerCovenantFull = g_gameData && g_gameData->PlayerCovenantAFullCovenant;
}

// Creates all kCardCount cards at once, however many covenants exist. Other methods dereference
// cards by index without a null test and depend on this.
void UIRelationsMenu::BuildCovenantCards()
{
    name = "CovenantRelations";
    fullScreen = true;
    const bool lifestone = g_database && g_database->FindEntry("ObjectCovenantLifestone");
    const bool rankWidget = g_uiSystem && g_uiSystem->ShowRankWidget;
    // The bar needs both the lifestone entry in the database and the UI option; if either is
    // missing, card->lifestone is not set here.
    const bool lifestoneWidget = lifestone && g_uiSystem && g_uiSystem->ShowLifestoneWidget;
    const std::string smallFont = g_gameData ? g_gameData->GetFontName(2) : std::string();
    for (int i = 0; i < kCardCount; ++i)
    {
        auto* card = new CovenantCard;
        card->covenant = i;
        card->cardMenu = new UIMenu;
        UIMenu& menu = *card->cardMenu;
        menu.parent = this;
        menu.subMenu = true; // drawn by this menu, never on its own
        menu.name = FormatString("CovenantCard%d", i);
        cards[std::size_t(i)] = card;

        // The crest fills the card's 64 by 64 origin square, and the other widgets are placed
        // relative to it.
        card->crest = NewCardWidget(new UIWidget, Vec2(0, 0), Vec2(64, 64));
        AddCovenantHighlight(*card->crest);
        card->crest->AddHighlightTextSource(UITextSource::Text, kCardHelp);
        AddTo(menu, card->crest, i);

        UIWidget* title = NewCardWidget(new UIWidget, Vec2(0, -12), Vec2(64, 10));
        title->AddTextSource(UITextSource::ColoredCovenantName, "");
        title->textAlignment = 1;
        title->useTextBackdrop = true;
        AddTo(menu, title, i);

        // Covers the same square as the crest. Drawing the graph switches it on for eliminated
        // covenants and hides the power rank.
        card->eliminatedText = NewCardWidget(new UIWidget, Vec2(0, 0), Vec2(64, 64));
        card->eliminatedText->AddTextSource(UITextSource::EliminatedBy, "");
        card->eliminatedText->SetDrawOrder(1.0f);
        card->eliminatedText->useTextBackdrop = true;
        card->eliminatedText->textAlignment = 1;
        card->eliminatedText->SetFont(smallFont);
        AddTo(menu, card->eliminatedText, i);

        // Only makes the widget; the caller adds it. That leaves room to attach more, as the taxes
        // row does with its verbose text, before AddTo runs Setup.
        auto rankText = [&](Vec2 at, int source, const char* highlight)
        {
            UIWidget* widget = NewCardWidget(new UIWidget, at, Vec2(50, 15));
            widget->AddTextSource(source, "");
            widget->SetHighlightText(highlight);
            widget->useTextBackdrop = true;
            return widget;
        };
        // The rows beside the crest have fixed places at 0, 15 and 30, so a disabled row leaves a
        // gap and the others do not move up.
        if (useInfluence)
            AddTo(menu, rankText(Vec2(66, 0), UITextSource::CovenantInfluenceRank, "$$CovenantInfluenceRank$$"), i);
        if (rankWidget)
        {
            card->powerRank = rankText(Vec2(66, 15), UITextSource::CovenantPowerRank, "$$CovenantPowerRank$$");
            AddTo(menu, card->powerRank, i);
        }
        if (useTaxes)
        {
            UIWidget* taxes = rankText(Vec2(66, 30), UITextSource::CovenantTaxes, "$$CovenantTaxes$$");
            taxes->AddHighlightTextSource(UITextSource::CovenantTaxesVerbose, "");
            AddTo(menu, taxes, i);
        }
        if (lifestoneWidget)
        {
            // The cast is valid because NewCardWidget returns the very UIStatBar passed in.
            auto* bar = static_cast<UIStatBar*>(NewCardWidget(new UIStatBar, Vec2(0, 66), Vec2(64, 5)));
            bar->SetTexture("Textures/UI/gradiant_green.tga");
            bar->color = g_colorTable ? g_colorTable->Get(2) : Color(0.0f, 1.0f, 0.0f);
            bar->SetStat("Other", "CovenantHealth", "CovenantMaxHealth");
            bar->SetHighlightText("$$CovenantLifestoneHealth$$\n");
            AddTo(menu, bar, i);
            // Kept so that HandleMouseButton can test clicks against the bar.
            card->lifestone = bar;
        }
        UIWidget* solved = NewCardWidget(new UIWidget, Vec2(40, 40), Vec2(24, 24));
        IconOnly(*solved, "Textures/Icons/questCompleted.tga", UICondition::HasSolvedQuest, 0, 1.5f);
        AddTo(menu, solved, i);
        UIWidget* quest = NewCardWidget(new UIWidget, Vec2(40, 40), Vec2(24, 24));
        // Shares its place with the solved icon above, so it hides whenever a solved quest is
        // there to be shown.
        IconOnly(*quest, "Textures/Icons/questAvailable.tga", UICondition::HasQuestAvailable,
                 UICondition::HasSolvedQuest, 1.5f);
        AddTo(menu, quest, i);
        UIWidget* systemQuest = NewCardWidget(new UIWidget, Vec2(56, 56), Vec2(24, 24));
        // Has no texture; the coloured asterisk set below is all it shows.
        IconOnly(*systemQuest, "", UICondition::HasQuestAvailableInSystem, UICondition::HasSolvedQuest, 2.0f);
        systemQuest->SetText("^c002*");
        systemQuest->SetFont("Gentium20");
        AddTo(menu, systemQuest, i);
        UIWidget* purchase = NewCardWidget(new UIWidget, Vec2(40, 0), Vec2(24, 24));
        IconOnly(*purchase, "Textures/Icons/betterItem.tga", UICondition::HasPurchaseDesire, 0, 1.5f);
        AddTo(menu, purchase, i);
        UIWidget* diplomacy = NewCardWidget(new UIWidget, Vec2(0, 0), Vec2(24, 24));
        IconOnly(*diplomacy, "Textures/Icons/diplomacyRequest.tga", UICondition::AreIgnoringCovenant, 0, 1.5f);
        AddTo(menu, diplomacy, i);
        UIWidget* notMet = NewCardWidget(new UIWidget, Vec2(2, 4), Vec2(16, 16));
        IconOnly(*notMet, "Textures/Icons/notMetYet.tga", UICondition::AreIgnoringCovenant, 0, 2.0f);
        AddTo(menu, notMet, i);
        // With a lifestone entry the traits start at 73, clear of the bar, which runs from 66 to
        // 71. Otherwise they sit directly under the crest.
        const float traitY = lifestone ? 73.0f : 66.0f;
        // Places are 17 apart for icons 16 wide. The first two traits take 7 and 41, and the next
        // two fill in at 24 and 58.
        const float traitX[] = {7.0f, 41.0f, 24.0f, 58.0f};
        for (int slot = 0; slot < 4; ++slot)
        {
            auto* trait = new UICovenantTraitIcon;
            NewCardWidget(trait, Vec2(traitX[slot], traitY), Vec2(16, 16));
            trait->traitPosition = slot;
            AddTo(menu, trait, i);
        }
        // Cards are marked as shown from the start, since the menu draws them itself and does not
        // open them one by one.
        if (!menu.shown)
        {
            menu.OnShow();
            menu.shown = true;
        }
    }
    if (g_uiSystem)
        g_uiSystem->RecomputeWidgetUnderMouse();

    const Vec2 origin;
    auto place = [&](const Vec2& at, Vec2 size)
    {
        auto* widget = new UIWidget;
        widget->position = at;
        widget->size = size;
        return widget;
    };
    // The picture and portrait are bound to the covenant entity with index -1, while the monster
    // picture and the name pass -2 and stay unbound.
    pictureWidget = place(g_uiSystem ? g_uiSystem->RelationPicturePos : origin, Vec2(64, 64));
    AddCovenantHighlight(*pictureWidget);
    AddTo(*this, pictureWidget, -1);
    monsterPictureWidget = place(g_uiSystem ? g_uiSystem->RelationMonsterPicturePos : origin, Vec2(64, 64));
    AddTo(*this, monsterPictureWidget, -2);
    portraitWidget = place(g_uiSystem ? g_uiSystem->RelationPortraitPos : origin, Vec2(64, 64));
    AddCovenantHighlight(*portraitWidget);
    AddTo(*this, portraitWidget, -1);
    nameWidget = place(g_uiSystem ? g_uiSystem->RelationNamePos : origin, Vec2(100, 20));
    nameWidget->textAlignment = 1;
    AddTo(*this, nameWidget, -2);
    // Drawn only with the screens that address a covenant.
    for (UIWidget* widget : {pictureWidget, monsterPictureWidget, portraitWidget, nameWidget})
        widget->shown = false;
}

// Runs at construction and again each time the menu is shown, so it has to be repeatable: screen
// and widget pointers are looked up afresh and existing chart lines are reused.
void UIRelationsMenu::FindScreens()
{
    if (!g_uiSystem)
        return;
    auto slots = ScreenSlots();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        UIMenu* screen = g_uiSystem->FindMenu(kScreenNames[i]);
        // A lookup that finds this menu is dropped, as it would otherwise become its own parent
        // and its own sub menu.
        if (screen == this)
            screen = nullptr;
        *slots[i] = screen;
        if (screen)
        {
            screen->parent = this;
            screen->subMenu = true; // shown through this menu only
        }
    }
    if (powerCompareScreen)
        for (int i = 0; i < kPowerLines; ++i)
        {
            // Created once and then kept, so a line the player switched off stays off after the
            // next lookup.
            if (!powerLines[std::size_t(i)])
                powerLines[std::size_t(i)] = new ChartLine{nullptr, i, true};
            // The result is stored unchecked; drawing tests the widget before it sets a colour.
            powerLines[std::size_t(i)]->widget =
                g_uiSystem->FindWidget(FormatString("RelationsPowerCompare::Power%d", i));
        }
    if (influenceCompareScreen)
        for (int i = 0; i < kInfluenceLines; ++i)
        {
            if (!influenceLines[std::size_t(i)])
                influenceLines[std::size_t(i)] = new ChartLine{nullptr, i, true};
            influenceLines[std::size_t(i)]->widget =
                g_uiSystem->FindWidget(FormatString("RelationsInfluenceCompare::Influence%d", i));
        }
    // Null if the raid screen is missing or the widget found is not a list.
    raidList = raidScreen ? dynamic_cast<UIList*>(g_uiSystem->FindWidget("RelationsRaid::RaidNpcList")) : nullptr;
}

// --- layout ---

bool UIRelationsMenu::IsKnownToPlayer(int covenantIndex) const
{
    // The player's own covenant counts as known. For the others the size test comes first, and
    // IsKnownCovenant is asked only when the player's index fits. With no player covenant nothing
    // is known.
    const int own = world->PlayerCovenantIndex();
    const CovenantBase* covenant = world->Covenant(covenantIndex);
    if (!covenant || own < 0)
        return false;
    return covenantIndex == own || (own < int(covenant->relations.size()) && covenant->IsKnownCovenant(own));
}

// Slot 0 belongs to the player, and known covenants follow in index order. With the player at 2
// and covenants 0 and 3 known, covenant 0 gets slot 1 and covenant 3 gets slot 2.
int UIRelationsMenu::GetCircleSlot(int covenantIndex) const
{
    const int own = world->PlayerCovenantIndex();
    if (covenantIndex == own)
        return 0;
    // Unknown covenants take up no slot, which keeps the circle free of gaps. An unknown one still
    // gets a number here, so callers check IsShownCard where that matters.
    int slot = 1;
    for (int i = 0; i < covenantIndex; ++i)
        if (i != own && IsKnownToPlayer(i))
            ++slot;
    return slot;
}

// Spreads the slots evenly, with slot 0 at the top because y grows downwards. The negative step
// goes anticlockwise on screen: with 4 slots, slot 1 is at -90 - 90 = -180 degrees, the left side.
Vec2 UIRelationsMenu::GetCirclePosition(int slot, int slots) const
{
    const Vec2 centre = g_uiSystem ? g_uiSystem->RelationsCenter : Vec2();
    const float radius = g_uiSystem ? g_uiSystem->RelationsRadius : 0.0f;
    // With no slots the angle stays at the top instead of dividing by zero.
    const float degrees = slots > 0 ? -360.0f / float(slots) * float(slot) - 90.0f : -90.0f;
    const float a = degrees * 3.14159265358979f / 180.0f;
    return Vec2(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
}

bool UIRelationsMenu::IsCovenantActive(int covenantIndex) const
{
    const CovenantBase* covenant = world->Covenant(covenantIndex);
    return covenant && !covenant->eliminated;
}

// The card limit comes before the knowledge test, so a true result also means the index is valid
// for cards.
bool UIRelationsMenu::IsShownCard(int covenantIndex) const
{
    return covenantIndex >= 0 && covenantIndex < std::min(covenantCount, kCardCount) && IsKnownToPlayer(covenantIndex);
}

// Returns the card with the lowest index if crests overlap, and null if none is hit. Eliminated
// covenants are found too, so the caller has to sort them out.
CovenantCard* UIRelationsMenu::CardUnderPoint(float x, float y) const
{
    for (int i = 0; i < std::min(covenantCount, kCardCount); ++i)
    {
        if (!world->Covenant(i) || !IsShownCard(i))
            continue;
        CovenantCard* card = cards[std::size_t(i)];
        if (card->crest->ContainsPoint(x, y))
            return card;
    }
    return nullptr;
}

// --- per frame ---

void UIRelationsMenu::Update(float dt)
{
    UIMenu::Update(dt);
    // Refreshed before the loop because card places depend on the slot count, and clicks and
    // drawing use the same two members until the next Update.
    covenantCount = world->CovenantCount();
    slotCount = world->KnownCovenantCount();
    for (int i = 0; i < std::min(covenantCount, kCardCount); ++i)
    {
        const CovenantBase* covenant = world->Covenant(i);
        if (!covenant)
            continue;
        CovenantCard& card = *cards[std::size_t(i)];
        // A covenant without a definition keeps its place but has no crest to show.
        if (const CovenantDefinition* definition = covenant->GetDefinition();
            definition && card.crest->textureName != definition->CrestName)
            card.crest->SetTexture(definition->CrestName);
        // Subtracting half the 64 unit crest puts its centre, not its corner, on the circle, where
        // the relation lines end.
        card.cardMenu->position = GetCirclePosition(GetCircleSlot(i), slotCount) - Vec2(32, 32);
        // Runs in the first Update after the menu is shown and is then switched off, so the log
        // gets one line per shown card instead of one per frame.
        if (m_tellPlaces && IsShownCard(i))
        {
            const Vec2 centre = card.cardMenu->position + Vec2(32, 32);
            LogDeveloper(FormatString("Relations card %d at %d %d\n", i, int(centre.x + 0.5f), int(centre.y + 0.5f)));
        }
    }
    m_tellPlaces = false;
    // Sets the same target again each frame, before the screen updates, while the diplomacy screen
    // is open.
    if (currentScreen && currentScreen == diplomacyScreen)
        SetDiplomacyTarget(target, nullptr, std::string());
    if (currentScreen)
        currentScreen->Update(dt);
    // A statement source takes precedence over the target: the monster picture replaces the
    // covenant picture and portrait. With neither a source nor a target, all four widgets are
    // hidden.
    const bool speaker = statementSource != nullptr;
    const bool none = !speaker && target == -1;
    nameWidget->shown = !none;
    monsterPictureWidget->shown = speaker;
    pictureWidget->shown = !none && !speaker;
    portraitWidget->shown = !none && !speaker;
}

// --- input ---

bool UIRelationsMenu::HandleKey(int key, bool down, bool repeat)
{
    if (!IsVisible())
        return false;
    // The current screen gets the key first, and the base menu sees only what it did not handle.
    if (currentScreen && currentScreen->HandleKey(key, down, repeat))
        return true;
    return UIMenu::HandleKey(key, down, repeat);
}

bool UIRelationsMenu::HandleJoystickButton(int button, bool down, bool repeat)
{
    if (!IsVisible())
        return false;
    if (currentScreen && currentScreen->HandleJoystickButton(button, down, repeat))
        return true;
    return UIMenu::HandleJoystickButton(button, down, repeat);
}

bool UIRelationsMenu::HandleMouseWheel(bool up)
{
    if (!IsVisible())
        return false;
    if (currentScreen && currentScreen->HandleMouseWheel(up))
        return true;
    return UIMenu::HandleMouseWheel(up);
}

UIWidget* UIRelationsMenu::GetWidgetAt(int x, int y, bool hoverTargetsOnly)
{
    if (!IsVisible())
        return nullptr;
    // The current screen covers this menu's own widgets, so a hit there ends the search.
    if (currentScreen)
        if (UIWidget* widget = currentScreen->GetWidgetAt(x, y, hoverTargetsOnly))
            return widget;
    return UIMenu::GetWidgetAt(x, y, hoverTargetsOnly);
}

bool UIRelationsMenu::HandleMouseButton(int button, bool down, int x, int y)
{
    if (!IsVisible())
        return false;
    if (currentScreen && currentScreen->HandleMouseButton(button, down, x, y))
        return true;
    // Cards react to presses, not releases, and only on the main screen.
    if (!down || !currentScreen || currentScreen != mainScreen)
        return false;
    // The crest is tested before the lifestone bar, so a point on both counts as a click on the
    // covenant.
    CovenantCard* card = CardUnderPoint(float(x), float(y));
    // The lifestone bar under the crest is the card's Lifestone button.
    if (!card && button == 0)
        for (int i = 0; i < std::min(covenantCount, kCardCount); ++i)
        {
            const CovenantCard* stone = cards[std::size_t(i)];
            if (stone->lifestone && world->Covenant(i) && IsShownCard(i) && IsCovenantActive(i) &&
                stone->lifestone->ContainsPoint(float(x), float(y)))
            {
                // Goes through the command system as an interface command, such as selectLifestone
                // 3 for covenant 3.
                if (g_commandSystem)
                    g_commandSystem->Execute(FormatString("selectLifestone %d", i), CommandSource::Interface);
                return true;
            }
        }
    // An eliminated covenant can be neither selected nor talked to, though its card is still
    // drawn.
    if (!card || !IsCovenantActive(card->covenant))
        return false;
    if (button == 1)
    {
        // The flag takes effect in drawing: a deselected covenant loses its lines and its crest
        // turns grey.
        card->selected = !card->selected;
        return true;
    }
    if (button == 0)
        SelectCovenant(card->covenant);
    return false;
}

bool UIRelationsMenu::GetHighlightInfo(int x, int y, std::string& text, std::string& extra, Vec2& zonePosition,
                                       Vec2& zoneSize, float& backgroundAlpha, float& maxWidth)
{
    // The picture and portrait are asked before the screen itself, because they are drawn on top
    // of it.
    if (IsTargetScreen(currentScreen) || (currentScreen && currentScreen == statementScreen))
    {
        for (UIWidget* widget : {pictureWidget, portraitWidget})
        {
            if (!widget->IsVisible(false) || !widget->ContainsPoint(float(x), float(y)))
                continue;
            // With no text to offer, the search leaves this loop and falls through to the screen
            // and the base menu.
            if (!widget->GetHighlightText(x, y, text, extra))
                break;
            zonePosition = widget->GetScreenPosition(false);
            zoneSize = widget->GetSize();
            backgroundAlpha = widget->highlightBackgroundAlpha;
            maxWidth = widget->highlightTextMaxWidth;
            return true;
        }
    }
    // Cards are separate menus that the main screen does not know, so their tooltips have to be
    // collected here.
    if (currentScreen && currentScreen == mainScreen)
        for (int i = 0; i < std::min(covenantCount, kCardCount); ++i)
            if (IsShownCard(i) &&
                cards[std::size_t(i)]->cardMenu->GetHighlightInfo(x, y, text, extra, zonePosition, zoneSize,
                                                                  backgroundAlpha, maxWidth))
                return true;
    // The base menu is asked only if there is no current screen or that screen has nothing to
    // show.
    if (!currentScreen ||
        !currentScreen->GetHighlightInfo(x, y, text, extra, zonePosition, zoneSize, backgroundAlpha, maxWidth))
        UIMenu::GetHighlightInfo(x, y, text, extra, zonePosition, zoneSize, backgroundAlpha, maxWidth);
    return true;
}

// --- show and hide ---

void UIRelationsMenu::OnShown(bool firstTime)
{
    m_tellPlaces = true;
    // Looks the screens up again before ShowDefault picks one, so the choice is not made from old
    // pointers.
    FindScreens();
    ShowDefault();
    // The selection is reset only on the first showing; later the player's choice is kept.
    if (firstTime)
        for (CovenantCard* card : cards)
            card->selected = true;
    if (PlayerClient* player = client_access::LocalPlayer())
        player->ShowHelpTopic("Influence", false);
}

// Leaving the screen ends the conversation state and forgets the dismissed trade requests. Either
// player object may be absent.
void UIRelationsMenu::OnHidden()
{
    if (PlayerCovenantClient* own = client_access::PlayerCovenant())
        own->ClearDismissedTradeRequests();
    if (PlayerClient* player = client_access::LocalPlayer())
        player->talkingToCovenant = false;
}

const std::string& UIRelationsMenu::GetMusic() const
{
    // The method returns a reference to this member, so the text lasts only until the next call.
    // Clearing it first makes each early exit return an empty name.
    m_music.clear();
    // The overview and the two comparison charts address no single covenant, so they have no music
    // of their own.
    if (!currentScreen || currentScreen == mainScreen || currentScreen == powerCompareScreen ||
        currentScreen == influenceCompareScreen)
        return m_music;
    const CovenantBase* covenant = world->Covenant(target);
    const std::string musicName = covenant ? covenant->GetMusic() : std::string();
    // The covenant gives the name of a database entry, and the music is that entry's Music field.
    // An empty name or an unknown entry leaves the result empty.
    DatabaseEntry* entry = musicName.empty() || !g_database ? nullptr : g_database->FindEntry(musicName);
    if (entry)
        m_music = DatabaseEntry::GetString(entry, "Music");
    return m_music;
}
