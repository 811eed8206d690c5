// The base of every element of a menu: a rectangle on the 640 x 480 interface screen that shows a
// picture or a text, takes clicks, keys and joystick buttons, runs command lines, reads and writes a
// user var and shows or hides itself by conditions. A plain UIWidget ("Widget" in menu files) is a
// picture, a label or a clickable area; the widget classes derive from it.
#pragma once

#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/UserVar.h"
#include "core/math/Vec2.h"

#include <string>
#include <vector>

class CovenantBase;
class EntityClient;
class Tokenizer;
class UIMenu;

// One entry of a widget's text list: a text source, its number and its text argument.
struct TextSourceEntry
{
    int source = 0;
    int number = -1;
    std::string argument;
};

using CommandList = std::vector<std::string>;

class UIWidget
{
public:
    UIWidget();
    UIWidget(const UIWidget& other) = default; // member-wise: handles take references of their own
    UIWidget& operator=(const UIWidget& other) = default;
    virtual ~UIWidget();

    // A new widget of the same class holding a copy of every field (the widget factory's copy).
    virtual UIWidget* Clone() const { return new UIWidget(*this); }

    // --- virtual operations, in slot order ---
    virtual void Draw();
    virtual void Update(float dt);
    virtual void OnActivated() {}
    virtual void Refresh() {}
    virtual void SetShown(bool value) { shown = value; }
    virtual bool CapturesKeyboard() const { return false; }
    virtual bool OnMouseButton(int button, bool down, int x, int y);
    virtual bool OnJoystickButton(int button, bool down, bool repeat);
    virtual bool OnMouseWheel(bool up)
    {
        (void)up;
        return false;
    }
    virtual bool ClickAtCentre(int button, bool down);
    virtual bool OnFocusedKey(int key, bool down)
    {
        (void)key;
        (void)down;
        return false;
    }
    virtual void OnClicked(int button, bool down, int x, int y);
    virtual bool IsDimmed() const { return false; }
    virtual bool IsFocused() const;
    virtual void UpdateSourceText();
    virtual void OnMenuShown(bool firstTime);
    virtual void OnHide() {}
    virtual bool GetHighlightText(int x, int y, std::string& text, std::string& extra);
    virtual bool GetCompareItems(int x, int y, void*& first, void*& second)
    {
        (void)x, (void)y, (void)first, (void)second;
        return false;
    }
    virtual void Notify(void* value) { (void)value; }
    virtual void OnPlayerChanged(bool quiet) { (void)quiet; }
    virtual bool IsVisible(bool checkMenu) const;
    virtual void Setup() {}
    virtual void OnDropOutside() {}
    // Reads one menu-file key with its values; true only for "}", which closes the block.
    virtual bool ReadParameter(const std::string& key, Tokenizer& tokenizer);
    virtual bool CanIncrease() const { return false; }
    virtual bool CanDecrease() const { return false; }
    virtual std::string GetDisplayName() const;
    virtual bool DropOnto(UIWidget* target)
    {
        (void)target;
        return false;
    }
    virtual void ExecuteCommand(const std::string& line);
    virtual std::string GetSourceText(int source, int number, const std::string& argument);
    virtual bool HasLiveEffects() const { return false; }
    virtual int GetHotKeyLabelLimit() const { return 0; }
    // Whether a press of the hot key is this widget's to answer (else the key goes on to the game).
    virtual bool AnswersHotKey() const { return true; }
    virtual bool IsAtLocation(int group, int slot) const
    {
        (void)group, (void)slot;
        return false;
    }

    // --- placement ---
    Vec2 GetScreenPosition(bool noWidescreen) const;
    Vec2 GetSize() const;
    bool ContainsPoint(float x, float y) const;
    void UpdateAutoPosition();
    void UpdateColorFromSource();

    // --- resources ---
    void SetTexture(const std::string& name);
    void SetHoverTexture(const std::string& name);
    void SetGlowTexture(const std::string& name);
    void ClearTexture();
    void SetFont(const std::string& name);
    void SetClickSound(const std::string& name);
    void SetHoverSound(const std::string& name);
    void PlayHoverSound() const;
    // An interface image by its texture name (no tiling); an empty name releases the handle.
    static void RequestImage(const std::string& name, ResourceHandle& handle);
    // The image over the rectangle in the colour and alpha; nothing without a renderer or image.
    static void DrawImage(const ResourceHandle& image, float x0, float y0, float x1, float y1, const Color& colour,
                          float alpha);

    // --- texts ---
    void SetText(const std::string& value);
    void SetWideText(const std::u16string& value);
    void SetHighlightText(const std::string& value);
    void AddTextSource(int source, const std::string& argument);
    void AddHighlightTextSource(int source, const std::string& argument);
    int GetFirstTextSource() const;
    std::string GetFirstTextSourceArgument() const;
    std::string BuildSourceText(const std::vector<TextSourceEntry>& list);
    // A highlight source list whose first entry is not None (0).
    bool HasHighlightTextSource() const
    {
        return !highlightTextSource.empty() && highlightTextSource.front().source != 0;
    }
    std::string GetUserVarText() const;
    std::string GetMenuName() const;

    // --- user var, conditions, commands ---
    void BindUserVar(const std::string& name, const std::string& defaultText);
    void SetUserVarValue(const std::string& value);
    void SetShowCondition(int condition, const std::string& parameterText);
    void AddHideCondition(int condition);
    bool EvaluateCondition(int condition) const;
    // What the widget is about, by entityType (a UIEntity): an entity for the kinds 0 to 5, a covenant
    // for every kind (allowEntity: the entity's own covenant for the entity kinds and Client).
    EntityClient* GetEntity() const;
    CovenantBase* GetCovenant(bool allowEntity) const;
    int GetCovenantIndex() const;
    // The entity's level (0 without one), and that minus the local player's level (0 without a player).
    int GetEntityLevel() const;
    int GetEntityLevelDifference() const;
    void SetDrawOrder(float value);
    void RunCommandList(const CommandList& list);
    bool PassesVerifyProcs() const;

    // --- drawing and input (base behaviour) ---
    void DrawText(const Vec2& position, const std::string& value, const Color& colour, bool backdrop,
                  float backdropAlpha);
    void DrawWideText(const Vec2& position, const std::u16string& value, const Color& colour, bool backdrop,
                      float backdropAlpha);
    Vec2 PlaceText(const Vec2& position, const Vec2& textSize) const;
    // The text colour of the widget's state: hover, then selected, then its own colour.
    Color GetStateColor() const;
    // The widget's text at the position in the state colour, with its backdrop.
    void DrawTextInState(const Vec2& position);
    void DrawHotKeyLabel();
    bool IsBlinkedOff() const;
    Color GetSelectedColor() const;
    // Keyboard keys from the menu: hot keys, then the focused widget's key handling.
    bool HandleKey(int key, bool down, bool repeat);
    // The mouse capture: the captured widget gets every mouse-button event first while it is visible,
    // so a release reaches the widget that took the press wherever it happens.
    void CaptureMouse();
    UIWidget* ReleaseMouse();
    std::string GetHotKeyText(const std::string& action) const;
    bool IsHotKeyHeld() const;
    static std::string KeyDisplayName(int keyCode);
    static bool HasJoystickKeyName(int keyCode);
    // A virtual key's code (256 and above), else the keyboard key of that name; -1, with a developer
    // line, for a name that is neither.
    static int KeyCodeFromName(const std::string& name);

    // --- fields, in declared order ---
    Vec2 position;
    Vec2 size;
    Vec2 offset;
    ResourceHandle texture;
    std::string textureName;
    ResourceHandle hoverTexture;
    std::string hoverTextureName;
    ResourceHandle glowTexture;
    Color color;
    int colorSource = 0;
    Color hoverColor;
    bool hasHoverColor = false;
    Color selectedColor;
    bool shown = true;
    bool draw = true;
    bool canClick = false;
    bool mouseCanRepeat = false;
    int hotKey = -1;
    int altHotKey = -1;
    bool showHotKey = false;
    bool showHotKeyWhenJoystick = false;
    UIMenu* menu = nullptr;
    UIWidget* parentWidget = nullptr;
    std::string text;
    std::u16string wideText;
    Vec2 textOffset;
    std::vector<TextSourceEntry> textSource;
    std::vector<TextSourceEntry> highlightTextSource;
    UserVarRef userVar;
    bool setVarOnButtonPress = false;
    std::string userVarDefault;
    bool userVarDefaultApplied = true;
    std::string name;
    std::string internalName;
    int showCondition = 0;
    int showConditionParam = 0;
    std::vector<int> hideConditions;
    int glowCondition = 0;
    int blinkCondition = 0;
    int selectedCondition = 0;
    std::string conditionText;
    float blinkIntensity = 0.0f;
    int entityType = 0;
    int entityIndex = -1;
    bool selectable = false;
    bool selected = false;
    float drawOrder = 0.0f;
    int clickButton = 0;
    bool ignoreRepeatedKeys = true;
    float highlightBackgroundAlpha = 0.75f;
    float highlightTextMaxWidth = 400.0f;
    std::string highlightText;
    int textAlignment = 0;
    bool textBold = false;
    int textColor = 0;
    float textAlpha = 1.0f;
    ResourceHandle clickSound;
    ResourceHandle hoverSound;
    CommandList commands;
    CommandList rightClickCommands;
    CommandList failCommands;
    int subMenuIndex = -1;
    bool showHighlightInfo = true;
    ResourceHandle font;
    bool useTextBackdrop = false;
    float textBackgroundAlpha = 0.0f;
    bool tiled = false;
    bool tiledToFit = false;
    CommandList verifyProcs;
    bool blocksMouse = true;
    float alpha = 1.0f;
    bool canBeHighlighted = true; // the widget can be the one under the mouse
    std::string highlightRedirect;
    bool subMenuTab = false;
    bool drawnAtCursor = false;
    bool highlightProtectedZone = false;
    bool mouseHighlightProtectedZone = false;
    Vec2 protectedZonePosition;
    Vec2 protectedZoneSize;
    bool mouseCaptured = false;
    bool parentLinked = false;
    Vec2 parentLinkOffset;
    bool autoPositionTowardsLevelCenter = false;
    float autoPositionDistance = 0.0f;
    std::string unlockName;
    bool ignoreWidescreenCenter = false;
    bool partiallyIgnoreWidescreenCenter = false;
    std::string autoClickUserVar;
    float autoClickDelay = 0.0f;
    float autoClickTimer = 0.0f;
    // The "Menu::Widget" name given for parentWidget, so a copy in another menu can find its own parent.
    std::string parentWidgetName;

private:
    void ReadTextSourceList(Tokenizer& tokenizer, std::vector<TextSourceEntry>& list);
    bool IsWidgetUnderMouse() const;
};

// The colour of a colour-table index; white without a table.
Color UIColor(int index);
