// The covenant relations screen: every covenant the player's covenant knows as a card on a circle,
// lines between the cards for relations, treaties, raids and trade routes, and fourteen screens
// (diplomacy, trade, quests, raids, treaties, the power and influence charts...) taken from the menu
// files, of which exactly one is drawn and receives input through this menu.
#pragma once

#include "core/ColorTable.h"
#include "core/UserVar.h"
#include "core/math/Vec2.h"
#include "ui/UIMenu.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CovenantBase;
class DatabaseEntry;
class UIList;
struct CovenantHistoryRecord;

// What the relations screen reads of the game; the game client's mirrors in play, a fixture in tests.
class RelationsWorld
{
public:
    virtual ~RelationsWorld() = default;
    virtual int CovenantCount() const;
    virtual CovenantBase* Covenant(int index) const;
    virtual int PlayerCovenantIndex() const;
    virtual int KnownCovenantCount() const;
    // The covenant the covenant raids, -1 for none.
    virtual int RaidTarget(int index) const;
    virtual float MutualRelation(int a, int b) const;
    // The player covenant mirror's history; null without the mirror.
    virtual const std::vector<CovenantHistoryRecord>* History() const;
    // The smallest and largest value of a part the history has seen (power parts 0-4, influence 0-3).
    virtual void HistoryRange(bool power, int part, int& low, int& high) const;
    // The game's default instance.
    static RelationsWorld& Game();
};

// Where the relations screen draws its lines and texts; the renderer in play, a recorder in tests.
class RelationsDrawSink
{
public:
    virtual ~RelationsDrawSink() = default;
    virtual void Line(Vec2 from, Vec2 to, float width, const Color& colour, uint16_t stipple);
    virtual void Arrow(Vec2 tip, Vec2 tail, float width, const Color& colour);
    virtual void Text(Vec2 at, const std::string& text, const Color& colour);
    static RelationsDrawSink& Renderer();
};

// One covenant's card: its own small menu of code-built widgets.
struct CovenantCard
{
    UIMenu* cardMenu = nullptr; // owned
    UIWidget* crest = nullptr;
    UIWidget* eliminatedText = nullptr;
    UIWidget* powerRank = nullptr; // null unless "ShowRankWidget"
    UIWidget* lifestone = nullptr; // the lifestone bar, null unless made; a click selects the lifestone
    int covenant = -1;
    bool selected = false;
};

// One component of a chart, switched on and off by the chart's commands.
struct ChartLine
{
    UIWidget* widget = nullptr; // the legend widget
    int index = 0;
    bool shown = true;
};

class UIRelationsMenu : public UIMenu
{
public:
    static constexpr int kCardCount = 32;      // one per covenant index a game can have
    static constexpr int kPowerLines = 5;      // House, Influence, People, Items, Lifestone
    static constexpr int kInfluenceLines = 4;  // Adventure, Competition, World, Transferred
    static constexpr int kMaxChartSegments = 20; // more would crowd the 440 units of the chart's width
    // "serverCommand" passes a command name and eight values: the target and seven raiders.
    static constexpr int kMaxRaiders = 7;
    static constexpr uint16_t kTreatyStipple = 0xF0F0;
    static constexpr uint16_t kTradeRouteStipple = 0xCCCC;
    static constexpr int kGreyColour = 4;
    static constexpr int kNpcConversationMode = 32;

    UIRelationsMenu();
    ~UIRelationsMenu() override;

    // --- menu operations ---
    void Draw() override;
    void Update(float dt) override;
    bool HandleKey(int key, bool down, bool repeat) override;
    bool HandleMouseButton(int button, bool down, int x, int y) override;
    bool HandleJoystickButton(int button, bool down, bool repeat) override;
    bool HandleMouseWheel(bool up) override;
    void OnShown(bool firstTime) override;
    void OnHidden() override;
    bool GetHighlightInfo(int x, int y, std::string& text, std::string& extra, Vec2& zonePosition, Vec2& zoneSize,
                          float& backgroundAlpha, float& maxWidth) override;
    void HandleCommand(const std::string& line) override;
    UIWidget* GetWidgetAt(int x, int y, bool hoverTargetsOnly) override;
    const std::string& GetMusic() const override;

    // --- layout and cards ---
    void BuildCovenantCards();
    // Looks the fourteen screens up again (after the menu files were read) and adopts them.
    void FindScreens();
    int GetCircleSlot(int covenantIndex) const;
    Vec2 GetCirclePosition(int slot, int slots) const;
    bool IsCovenantActive(int covenantIndex) const;
    bool IsKnownToPlayer(int covenantIndex) const;
    CovenantCard* CardUnderPoint(float x, float y) const;

    // --- screens and commands ---
    void ShowSubMenu(UIMenu* screen);
    void ShowDefault();
    void SelectCovenant(int covenantIndex);
    void SetDiplomacyTarget(int covenantIndex, DatabaseEntry* speaker, const std::string& text);
    // The raid order's line for the selected raiders ("" when there are more than kMaxRaiders).
    std::string BuildRaidOrder() const;
    void StartRaid();
    bool SetChartLine(bool power, int index, int how); // how: 0 show, 1 toggle, 2 only this

    // --- drawing ---
    Color GetRelationColour(float relation) const;
    void DrawTargetScreen(bool statement);
    void DrawRelationsGraph();
    void DrawPowerCompare();
    void DrawInfluenceCompare();

    // --- charts ---
    float GetCurrentPower(int covenantIndex) const;
    float GetHistoricalPower(int sample, int covenantIndex) const;
    float GetCurrentInfluence(int covenantIndex) const;
    float GetHistoricalInfluence(int sample, int covenantIndex) const;
    void UpdatePowerRange();
    void UpdateInfluenceRange();
    Vec2 GetChartPoint(int covenantIndex, int segment, int segments, bool historical, bool power) const;

    // The settings of the "GameSystem" entry the screen uses, read at construction.
    void ReadGameSettings();

    // --- fields ---
    std::array<CovenantCard*, kCardCount> cards{};        // owned
    std::array<ChartLine*, kPowerLines> powerLines{};     // owned
    std::array<ChartLine*, kInfluenceLines> influenceLines{}; // owned
    int covenantCount = 0;
    int slotCount = 0;
    int target = -1;
    DatabaseEntry* statementSource = nullptr;
    UIWidget* pictureWidget = nullptr;
    UIWidget* monsterPictureWidget = nullptr;
    UIWidget* portraitWidget = nullptr;
    UIWidget* nameWidget = nullptr;
    UIList* raidList = nullptr;
    UIMenu* mainScreen = nullptr;
    UIMenu* diplomacyScreen = nullptr;
    UIMenu* tradeRequestScreen = nullptr;
    UIMenu* tradeResponseScreen = nullptr;
    UIMenu* statementScreen = nullptr;
    UIMenu* powerCompareScreen = nullptr;
    UIMenu* influenceCompareScreen = nullptr;
    UIMenu* winProgressScreen = nullptr;
    UIMenu* raidScreen = nullptr;
    UIMenu* tradeScreen = nullptr;
    UIMenu* getQuestsScreen = nullptr;
    UIMenu* solveQuestsScreen = nullptr;
    UIMenu* tradeItemsScreen = nullptr;
    UIMenu* treatiesScreen = nullptr;
    UIMenu* currentScreen = nullptr;
    UIMenu* returnScreen = nullptr;
    float powerMin = 0.0f, powerMax = 0.0f, influenceMin = 0.0f, influenceMax = 0.0f;
    UserVarRef showRelations, showTreaties, showTradeRoutes, simplify;
    bool messageOnly = false;

    // What the screen reads and where it draws; tests put their own in.
    RelationsWorld* world = &RelationsWorld::Game();
    RelationsDrawSink* sink = &RelationsDrawSink::Renderer();

    // "GameSystem" settings.
    std::array<Color, 13> treatyColours{};    // by CovenantTreaty
    std::array<Color, 6> tradeRouteColours{}; // by TradeRoute size
    std::array<float, kPowerLines> powerWeights{};
    bool useInfluence = false, useTaxes = false, playerCovenantFull = false;

private:
    bool IsTargetScreen(const UIMenu* screen) const;
    bool IsTalkingScreen(const UIMenu* screen) const;
    bool IsShownCard(int covenantIndex) const;
    std::array<UIMenu**, 14> ScreenSlots();
    float UserVarOn(const UserVarRef& var) const;
    void DrawChart(bool power);

    mutable std::string m_music;
    bool m_tellPlaces = false; // the first update after a show logs where the cards are
};
