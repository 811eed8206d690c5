/*
 * Gives interface widgets their common behaviour: loading from menu files, placement, conditions,
 * drawing and input. ReadParameter fills the fields key by key; after that Update and Draw work
 * from those fields each frame, and IsVisible decides whether a widget draws or answers input.
 * Clicks and hot keys run command lists, which go through the owning menu when there is one.
 * Hover, focus, press and capture are pointers held by g_uiSystem and shared by the widgets, so
 * input code here changes them only with a check that they still name this widget.
 */
#include "ui/UIWidget.h"

#include "content/FileSystem.h"
#include "content/KeyBindings.h"
#include "content/Localization.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "render/GraphicsSystem.h"
#include "render/TextEvent.h"
#include "sound/SoundSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/text/UITextSupport.h"
#include "gamedata/CovenantBase.h"
#include "client/Client.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace
{
constexpr float kStandardAspect = 4.0f / 3.0f;
constexpr int kShaderKindInterface = 6;
constexpr int kShaderKindInterfaceTiled = 7;
constexpr float kDimAlpha = 0.75f;
constexpr float kBlinkPeriodSeconds = 0.5f;
constexpr int kColorCodeLength = 5; // "^c" and three digits
constexpr int kHotKeyLabelInset = 2;
// Device numbers for VirtualKeyMatches: they tell button 1 of the mouse from button 1 of the
// joystick.
constexpr int kDeviceKeyboard = 0;
constexpr int kDeviceMouse = 1;
constexpr int kDeviceJoystick = 2;
constexpr int kRightButton = 1;
constexpr int kSelectedColourIndex = 1;

// The factor by which a wide screen stretches the interface's x axis; 1 when it is not centred.
float WidescreenFactor()
{
    // The height test also protects the division below, so a screen without a size counts as 4:3.
    if (!g_uiSystem || !g_uiSystem->IsWidescreenCentered() || !g_graphicsSystem ||
        g_graphicsSystem->ScreenHeight() <= 0)
        return 1.0f;
    // 1920 by 1080 gives 1.778 / 1.333 = 1.333, while any 4:3 screen gives 1.
    return (float(g_graphicsSystem->ScreenWidth()) / float(g_graphicsSystem->ScreenHeight())) /
           kStandardAspect;
}

// A number for the reader: a digit, or a sign followed by a digit.
bool StartsLikeNumber(const std::string& s)
{
    if (s.empty())
        return false;
    // "-5" and "7x" pass; "", "-" and "+x" do not. Only the start is looked at, so the caller must
    // be content with whatever StringToInt makes of the rest.
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

std::string WithLineBreaks(const std::string& value)
{
    // Menu files write a line break as a backslash followed by an n; those two characters become
    // one real line break.
    std::string out = value;
    ReplaceAll(out, "\\n", "\n");
    return out;
}

std::string ShaderNameFor(const std::string& name)
{
    std::string out = name;
    size_t dot = out.find_last_of('.');
    size_t slash = out.find_last_of('/');
    // A dot counts as an extension only after the last slash: "a.b/icon.tga" becomes
    // "a.b/icon.sdr", and "a.b/icon" becomes "a.b/icon.sdr" without losing part of its folder
    // name.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        out.erase(dot);
    return out + ".sdr";
}

void RequestInto(const std::string& name, ResourceHandle& handle, int userValue)
{
    // Released first, so an empty name or a missing resource manager leaves an empty handle, not
    // the previous resource.
    handle.Release();
    if (g_resourceManager && !name.empty())
        g_resourceManager->Request(name, handle, userValue);
}

// A font type of the game data by name; 0, without a message, for a font file name.
int FontTypeOf(const std::string& fontName)
{
    return EnumFromName(kFontTypeNames, fontName, kFontTypeCount, 0, "FontType", true);
}

Color ReadColour(Tokenizer& tokenizer)
{
    Color out;
    FindColor(out, tokenizer.ReadString(false));
    return out;
}

Color Scaled(Color c, float factor)
{
    // Works on its own copy, so a widget's stored colour is not changed by blinking.
    c.Scale(factor);
    return c;
}

using KeyReader = void (*)(UIWidget& w, Tokenizer& t);
// One row of the key table. A null reader marks a key that ReadParameter handles itself before it
// reaches the table.
struct WidgetKey
{
    const char* key;
    KeyReader read;
};

// The keys every widget reads, in matching order (the first equal key wins).
// clang-format off
const WidgetKey kWidgetKeys[] = {
    {"texture", [](UIWidget& w, Tokenizer& t) { w.SetTexture(t.ReadString(false)); }},
    {"hoverTexture", [](UIWidget& w, Tokenizer& t) { w.SetHoverTexture(t.ReadString(false)); }},
    {"glowTexture", [](UIWidget& w, Tokenizer& t) { w.SetGlowTexture(t.ReadString(false)); }},
    {"position", [](UIWidget& w, Tokenizer& t) { t.ReadVec2(w.position.x, w.position.y); }},
    {"offset", [](UIWidget& w, Tokenizer& t) { t.ReadVec2(w.offset.x, w.offset.y); }},
    {"size", [](UIWidget& w, Tokenizer& t) { t.ReadVec2(w.size.x, w.size.y); }},
    {"text", [](UIWidget& w, Tokenizer& t) {
         // Setting a text also sets the default hover colour, so a menu file's hoverColor key has
         // to come after text to take effect.
         w.SetText(t.ReadString(false));
         w.hoverColor = g_uiSystem ? g_uiSystem->DefaultHoverColor : Color();
         w.hasHoverColor = true;
     }},
    {"color", [](UIWidget& w, Tokenizer& t) { w.color = ReadColour(t); }},
    {"hoverColor", [](UIWidget& w, Tokenizer& t) { w.hoverColor = ReadColour(t); w.hasHoverColor = true; }},
    {"selectedColor", [](UIWidget& w, Tokenizer& t) { w.selectedColor = ReadColour(t); }},
    {"useDefaultHoverColor", [](UIWidget& w, Tokenizer&) {
         w.hoverColor = g_uiSystem ? g_uiSystem->DefaultHoverColor : Color();
         w.hasHoverColor = true;
     }},
    {"canClick", [](UIWidget& w, Tokenizer& t) {
         w.canClick = t.ReadBoolValue();
         // Fills in the standard sound only when none is set, so a clickSound read earlier is kept
         // and one read later replaces it.
         if (!w.clickSound.IsValid() && g_gameData)
             w.SetClickSound(g_gameData->GetSystemString("SoundNameUISelect"));
     }},
    {"mouseCanRepeat", [](UIWidget& w, Tokenizer& t) { w.mouseCanRepeat = t.ReadBoolValue(); }},
    {"keysCanRepeat", [](UIWidget& w, Tokenizer& t) { w.ignoreRepeatedKeys = !t.ReadBoolValue(); }},
    {"addCommand", [](UIWidget& w, Tokenizer& t) { w.commands.push_back(t.ReadString(false)); }},
    {"addRightClickCommand", [](UIWidget& w, Tokenizer& t) { w.rightClickCommands.push_back(t.ReadString(false)); }},
    {"addFailCommand", [](UIWidget& w, Tokenizer& t) { w.failCommands.push_back(t.ReadString(false)); }},
    {"hotKey", [](UIWidget& w, Tokenizer& t) { w.hotKey = UIWidget::KeyCodeFromName(t.ReadString(false)); }},
    {"altHotKey", [](UIWidget& w, Tokenizer& t) { w.altHotKey = UIWidget::KeyCodeFromName(t.ReadString(false)); }},
    {"name", [](UIWidget& w, Tokenizer& t) { w.name = t.ReadString(false); }},
    {"showCondition", [](UIWidget& w, Tokenizer& t) {
         // Read into a variable first: C++ does not fix the order in which arguments are
         // evaluated, and the condition name stands before its parameter in the file.
         int condition = UIConditionFromName(t.ReadString(false));
         w.SetShowCondition(condition, t.ReadString(false));
     }},
    {"hideCondition", [](UIWidget& w, Tokenizer& t) { w.AddHideCondition(UIConditionFromName(t.ReadString(false))); }},
    {"blinkCondition", [](UIWidget& w, Tokenizer& t) { w.blinkCondition = UIConditionFromName(t.ReadString(false)); }},
    {"blinkIntensity", [](UIWidget& w, Tokenizer& t) { w.blinkIntensity = t.ReadFloatOrZero(false); }},
    {"glowCondition", [](UIWidget& w, Tokenizer& t) { w.glowCondition = UIConditionFromName(t.ReadString(false)); }},
    {"selectedCondition", [](UIWidget& w, Tokenizer& t) { w.selectedCondition = UIConditionFromName(t.ReadString(false)); }},
    {"conditionText", [](UIWidget& w, Tokenizer& t) { w.conditionText = t.ReadString(false); }},
    {"textSource", nullptr}, // the text-source lists are read by the widget itself
    {"entityType", [](UIWidget& w, Tokenizer& t) { w.entityType = UIEntityFromName(t.ReadString(false)); }},
    {"entityIndex", [](UIWidget& w, Tokenizer& t) { w.entityIndex = t.ReadIntOrZero(false); }},
    {"colorSource", [](UIWidget& w, Tokenizer& t) { w.colorSource = UIColorSourceFromName(t.ReadString(false)); }},
    {"selectable", [](UIWidget& w, Tokenizer& t) { w.selectable = t.ReadBoolValue(); }},
    {"startsSelected", [](UIWidget& w, Tokenizer&) { w.selected = true; }},
    {"internalName", [](UIWidget& w, Tokenizer& t) { w.internalName = t.ReadString(false); }},
    {"userVar", [](UIWidget& w, Tokenizer& t) {
         // Two separate reads keep the file's order: variable name, then default text. The save
         // flag after them is optional, and it counts only if ReadBool succeeds.
         std::string varName = t.ReadString(false);
         std::string defaultText = t.ReadString(false);
         w.BindUserVar(varName, defaultText);
         bool save = false;
         if (t.ReadBool(save) && save && w.userVar.IsValid(false))
             w.userVar.Get()->SetSave(true);
     }},
    {"parentWidget", [](UIWidget& w, Tokenizer& t) {
         w.parentWidgetName = t.ReadString(false);
         // Looked up at the moment the key is read, so the parent has to be findable by then, or
         // the pointer is null.
         w.parentWidget = g_uiSystem ? g_uiSystem->FindWidget(w.parentWidgetName) : nullptr;
     }},
    {"setVarOnButtonPress", [](UIWidget& w, Tokenizer& t) { w.setVarOnButtonPress = t.ReadBoolValue(); }},
    {"drawOrder", [](UIWidget& w, Tokenizer& t) { w.SetDrawOrder(t.ReadFloatOrZero(false)); }},
    {"highlightBackgroundAlpha", [](UIWidget& w, Tokenizer& t) { w.highlightBackgroundAlpha = t.ReadFloatOrZero(false); }},
    {"highlightTextMaxWidth", [](UIWidget& w, Tokenizer& t) { w.highlightTextMaxWidth = t.ReadFloatOrZero(false); }},
    {"highlightText", [](UIWidget& w, Tokenizer& t) { w.SetHighlightText(t.ReadString(false)); }},
    {"highlightTextSource", nullptr},
    {"textAlignment", [](UIWidget& w, Tokenizer& t) { w.textAlignment = TextOrientationByName(t.ReadString(false)); }},
    {"textBold", [](UIWidget& w, Tokenizer& t) { w.textBold = t.ReadBoolValue(); }},
    {"subMenuIndex", [](UIWidget& w, Tokenizer& t) { w.subMenuIndex = t.ReadIntOrZero(false); }},
    {"textOffset", [](UIWidget& w, Tokenizer& t) { t.ReadVec2(w.textOffset.x, w.textOffset.y); }},
    {"clickSound", [](UIWidget& w, Tokenizer& t) { w.SetClickSound(t.ReadString(false)); }},
    {"hoverSound", [](UIWidget& w, Tokenizer& t) { w.SetHoverSound(t.ReadString(false)); }},
    {"showHighlightInfo", [](UIWidget& w, Tokenizer& t) { w.showHighlightInfo = t.ReadBoolValue(); }},
    {"font", [](UIWidget& w, Tokenizer& t) {
         std::string fontName = t.ReadString(false);
         // A known font type name is exchanged for the font the game data assigns to it; any other
         // name is used as a font file name.
         int type = FontTypeOf(fontName);
         if (type != 0 && g_gameData)
             fontName = g_gameData->GetFontName(type);
         w.SetFont(fontName);
     }},
    {"useTextBackdrop", [](UIWidget& w, Tokenizer& t) { w.useTextBackdrop = t.ReadBoolValue(); }},
    {"textBackgroundAlpha", [](UIWidget& w, Tokenizer& t) { w.textBackgroundAlpha = t.ReadFloatOrZero(false); }},
    {"draw", [](UIWidget& w, Tokenizer& t) { w.draw = t.ReadBoolValue(); }},
    {"tiled", [](UIWidget& w, Tokenizer& t) {
         // SetTexture picks the shader kind from this flag when it requests the texture. Setting
         // it afterwards does not request the texture again, hence the message.
         w.tiled = t.ReadBoolValue();
         if (!w.textureName.empty())
             LogDeveloper("Tiled parm should only be used before Texture parm\n");
     }},
    {"tiledToFit", [](UIWidget& w, Tokenizer& t) {
         // Chooses the shader kind in SetTexture just as tiled does, so it has to come before the
         // texture key for the same reason.
         w.tiledToFit = t.ReadBoolValue();
         if (!w.textureName.empty())
             LogDeveloper("TiledToFit parm should only be used before Texture parm\n");
     }},
    {"verifyProc", [](UIWidget& w, Tokenizer& t) { w.verifyProcs.push_back(t.ReadString(false)); }},
    {"blocksMouse", [](UIWidget& w, Tokenizer& t) { w.blocksMouse = t.ReadBoolValue(); }},
    {"alpha", [](UIWidget& w, Tokenizer& t) { w.alpha = t.ReadFloatOrZero(false); }},
    {"subMenuTab", [](UIWidget& w, Tokenizer& t) { w.subMenuTab = t.ReadBoolValue(); }},
    {"highlightRedirect", [](UIWidget& w, Tokenizer& t) { w.highlightRedirect = t.ReadString(false); }},
    {"highlightProtectedZone", [](UIWidget& w, Tokenizer& t) {
         // This key reads a position and a size. The mouse variant below reads only a size, into
         // the same protectedZoneSize field, so the later of the two keys decides the size.
         w.highlightProtectedZone = true;
         t.ReadVec2(w.protectedZonePosition.x, w.protectedZonePosition.y);
         t.ReadVec2(w.protectedZoneSize.x, w.protectedZoneSize.y);
     }},
    {"mouseHighlightProtectedZone", [](UIWidget& w, Tokenizer& t) {
         w.mouseHighlightProtectedZone = true;
         t.ReadVec2(w.protectedZoneSize.x, w.protectedZoneSize.y);
     }},
    {"parentLinked", [](UIWidget& w, Tokenizer& t) {
         // The link takes effect only when parentWidget is set as well; UpdateAutoPosition then
         // replaces position each frame.
         w.parentLinked = true;
         t.ReadVec2(w.parentLinkOffset.x, w.parentLinkOffset.y);
     }},
    {"autoPositionTowardsLevelCenter", [](UIWidget& w, Tokenizer& t) {
         w.autoPositionTowardsLevelCenter = true;
         w.autoPositionDistance = t.ReadFloatOrZero(false);
     }},
    {"unlockName", [](UIWidget& w, Tokenizer& t) { w.unlockName = t.ReadString(false); }},
    {"ignoreRepeatedKeys", [](UIWidget& w, Tokenizer& t) { w.ignoreRepeatedKeys = t.ReadBoolValue(); }},
    {"showHotKey", [](UIWidget& w, Tokenizer& t) { w.showHotKey = t.ReadBoolValue(); }},
    {"showHotKeyWhenJoystick", [](UIWidget& w, Tokenizer& t) { w.showHotKeyWhenJoystick = t.ReadBoolValue(); }},
    {"IgnoreWidescreenCenter", [](UIWidget& w, Tokenizer& t) { w.ignoreWidescreenCenter = t.ReadBoolValue(); }},
    {"PartiallyIgnoreWidescreenCenter", [](UIWidget& w, Tokenizer& t) { w.partiallyIgnoreWidescreenCenter = t.ReadBoolValue(); }},
    {"AutoClick", [](UIWidget& w, Tokenizer& t) {
         w.autoClickUserVar = t.ReadString(false);
         w.autoClickDelay = t.ReadFloatOrZero(false);
     }},
    {"TextColor", [](UIWidget& w, Tokenizer& t) { w.textColor = ColorTypeFromName(t.ReadString(false)); }},
};
// clang-format on
static_assert(std::size(kWidgetKeys) == 72, "the widget keys besides the closing brace");
} // namespace

Color UIColor(int index)
{
    // Falls back to white, so text and images stay visible before the colour table exists.
    return g_colorTable ? g_colorTable->Get(index) : Color(1.0f, 1.0f, 1.0f);
}

UIWidget::UIWidget()
{
    color = UIColor(0);
    hoverColor = UIColor(0);
    if (g_gameData && g_resourceManager)
    {
        // Font 1 is preferred and font 0 stands in for it. A widget built before the game data is
        // loaded keeps an empty font until SetFont is called.
        std::string fontName = g_gameData->GetFontName(1);
        if (fontName.empty())
            fontName = g_gameData->GetFontName(0);
        if (!fontName.empty())
            SetFont(fontName);
    }
}

UIWidget::~UIWidget()
{
    // The UI system keeps bare pointers to widgets, such as the hovered, focused, pressed and
    // capturing one, so it has to hear of this one's end.
    if (g_uiSystem)
        g_uiSystem->ForgetWidget(this);
}

// --- placement ---

Vec2 UIWidget::GetScreenPosition(bool noWidescreen) const
{
    // position is relative to the menu. The offset is added after the widescreen step, so it is
    // not stretched with the rest.
    Vec2 p = position;
    if (menu)
        p = p + menu->position;
    if (!noWidescreen && (ignoreWidescreenCenter || partiallyIgnoreWidescreenCenter))
    {
        float factor = WidescreenFactor();
        // Stretches around the middle of the interface: with a factor of 1.333, x = 620 moves to
        // 720 and x = 20 to -80, while 320 stays in place.
        if (factor != 1.0f)
            p.x = (p.x - 320.0f) * factor + 320.0f;
    }
    return p + offset;
}

Vec2 UIWidget::GetSize() const
{
    Vec2 s = size;
    // Only the full flag widens the widget: 100 units become 133 at 1.333. The partial flag moves
    // a widget without changing its shape.
    if (ignoreWidescreenCenter)
        s.x *= WidescreenFactor();
    return s;
}

bool UIWidget::ContainsPoint(float x, float y) const
{
    Vec2 corner = GetScreenPosition(false);
    Vec2 extent = GetSize();
    // Both edges count as inside, so two widgets that touch share their common edge. Uses the same
    // position and size as Draw, which keeps the clickable area equal to the drawn one.
    return corner.x <= x && x <= corner.x + extent.x && corner.y <= y && y <= corner.y + extent.y;
}

void UIWidget::UpdateAutoPosition()
{
    // A parent link wins over the level centre pointer. The parent's raw position is copied, so
    // its own offset does not carry over to this widget.
    if (parentLinked && parentWidget)
        position = parentWidget->position + parentLinkOffset;
    else if (autoPositionTowardsLevelCenter && g_client && g_client->m_localPlayer && g_gameData)
    {
        // A pointer at the player's side, towards the middle of the level.
        const WorldPos2& at = g_client->m_localPlayer->position;
        Vec2 toCentre(g_gameData->HalfLevelWidth - at.x, g_gameData->HalfLevelHeight - at.y);
        const float length = toCentre.Length();
        // Brings the vector to autoPositionDistance: (30, 40) has length 50, and a distance of 10
        // makes it (6, 8). A player exactly at the centre has length 0, which must not be divided
        // by; the pointer then sits on the player.
        if (length > 0.0f)
            toCentre = toCentre * (autoPositionDistance / length);
        const Vec2 screen = g_client->ProjectToScreen(WorldPos2::Offset(at, toCentre), true, false);
        // Centres the widget on the projected point. GetScreenPosition still adds the menu's
        // position and the offset to this.
        position = screen - GetSize() * 0.5f;
    }
}

void UIWidget::UpdateColorFromSource()
{
    // Both colour sources read the widget's entity or covenant from the client's mirrors; without
    // those the colour stays as it is.
}

// --- resources ---

void UIWidget::SetTexture(const std::string& value)
{
    // Saves a new request when the same name is set again. For that reason textureName has to
    // change together with the handle.
    if (value == textureName)
        return;
    if (value.empty())
        texture.Release();
    else
        RequestInto(ShaderNameFor(value), texture,
                    (tiled || tiledToFit) ? kShaderKindInterfaceTiled : kShaderKindInterface);
    textureName = value;
}

void UIWidget::SetHoverTexture(const std::string& value)
{
    if (value == hoverTextureName)
        return;
    if (value.empty())
        hoverTexture.Release();
    else
        RequestInto(ShaderNameFor(value), hoverTexture, kShaderKindInterface);
    hoverTextureName = value;
}

void UIWidget::SetGlowTexture(const std::string& value)
{
    // No name is kept for the glow, so each call makes a new request, even with an unchanged name.
    if (value.empty())
        glowTexture.Release();
    else
        RequestInto(ShaderNameFor(value), glowTexture, kShaderKindInterface);
}

void UIWidget::ClearTexture()
{
    texture.Release();
    // The name goes too; otherwise setting the same texture again would return early in SetTexture
    // and leave the widget without an image.
    textureName.clear();
}

void UIWidget::SetFont(const std::string& value)
{
    // An empty name keeps the current font, whereas an empty texture name clears the texture.
    if (value.empty())
        return;
    std::string path = FileSystem::MakeAssetPath("Fonts", value);
    EnsureExtension(path, "fnt");
    RequestInto(path, font, 0);
}

void UIWidget::RequestImage(const std::string& value, ResourceHandle& handle)
{
    if (value.empty())
        handle.Release();
    else
        RequestInto(ShaderNameFor(value), handle, kShaderKindInterface);
}

void UIWidget::DrawImage(const ResourceHandle& image, float x0, float y0, float x1, float y1, const Color& colour,
                         float alpha)
{
    if (!g_graphicsSystem || !image.IsValid())
        return;
    TextureRectParams params;
    params.graphics = g_graphicsSystem;
    params.shader = &image;
    params.x0 = x0, params.y0 = y0, params.x1 = x1, params.y1 = y1;
    params.alpha = alpha;
    g_graphicsSystem->DrawTextureRect(params, colour);
}

void UIWidget::SetClickSound(const std::string& value)
{
    // An empty name leaves the handle empty, which silences the widget's click.
    RequestInto(value, clickSound, 0);
}

void UIWidget::SetHoverSound(const std::string& value)
{
    RequestInto(value, hoverSound, 0);
}

void UIWidget::PlayHoverSound() const
{
    if (hoverSound.IsValid() && g_soundSystem && g_soundSystem->IsRunning())
        g_soundSystem->PlaySound(hoverSound, -1, -1, false, WorldPos3());
}

// --- texts ---

void UIWidget::SetText(const std::string& value)
{
    text = WithLineBreaks(value);
}

void UIWidget::SetWideText(const std::u16string& value)
{
    wideText = value;
    ReplaceAllWide(wideText, u"\\n", u"\n");
}

void UIWidget::SetHighlightText(const std::string& value)
{
    highlightText = WithLineBreaks(value);
}

void UIWidget::AddTextSource(int source, const std::string& argument)
{
    // The -1 says that no number was given; the source functions receive it as it is.
    textSource.push_back({source, -1, argument});
}

void UIWidget::AddHighlightTextSource(int source, const std::string& argument)
{
    highlightTextSource.push_back({source, -1, argument});
}

int UIWidget::GetFirstTextSource() const
{
    // Without any source the answer is 0.
    return textSource.empty() ? 0 : textSource.front().source;
}

std::string UIWidget::GetFirstTextSourceArgument() const
{
    return textSource.empty() ? std::string() : textSource.front().argument;
}

std::string UIWidget::BuildSourceText(const std::vector<TextSourceEntry>& list)
{
    std::string out;
    // The parts are joined without a separator, so spaces or punctuation between them need Text
    // entries of their own.
    for (const TextSourceEntry& entry : list)
        out += GetSourceText(entry.source, entry.number, entry.argument);
    return out;
}

std::string UIWidget::GetSourceText(int source, int number, const std::string& argument)
{
    // Sources that need only user variables or the argument are answered here; the others are
    // offered to the groups below.
    switch (source)
    {
    case UITextSource::UserVar:
        return GetUserVarText();
    case UITextSource::SpecifiedUserVar:
        return g_userVarSystem ? g_userVarSystem->GetString(argument) : std::string();
    case UITextSource::Text:
        return argument;
    default:
        break;
    }
    std::string out;
    // The groups are asked in turn and the first one to return true supplies the text. What a
    // declining group may have left in out is not returned unless a later group accepts.
    if (uitext::CharacterTextSource(*this, source, number, argument, out) ||
        uitext::PlaceTextSource(*this, source, number, argument, out) ||
        uitext::CovenantTextSource(*this, source, number, argument, out) ||
        uitext::VictoryTextSource(*this, source, number, argument, out) ||
        uitext::FrontEndTextSource(*this, source, number, argument, out))
        return out;
    // None, the text files (the text widget loads them) and the groups not built here give nothing.
    return std::string();
}

std::string UIWidget::GetUserVarText() const
{
    if (userVar.IsEmpty() || !g_userVarSystem || !g_userVarSystem->IsReady())
        return std::string();
    return userVar.GetString();
}

std::string UIWidget::GetMenuName() const
{
    return menu ? menu->name : std::string();
}

std::string UIWidget::GetDisplayName() const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    // Only a widget whose first source is the area name has a display name. A negative cell means
    // the player is in no level that could be named.
    if (!player || !g_world || textSource.empty() || textSource.front().source != UITextSource::AreaName ||
        player->position.cell < 0)
        return std::string();
    return g_world->GetLevelName(player->position.cell, g_gameClient);
}

void UIWidget::UpdateSourceText()
{
    // A widget without sources keeps the text it was given. With a source, the text is rebuilt at
    // each Draw, so whatever SetText stored lasts only until then.
    if (textSource.empty() || textSource.front().source == UITextSource::None)
        return;
    // "ui_textSources 0" keeps every widget's menu-file text (to see a menu as it was written).
    if (g_uiSystem && !g_uiSystem->ui_textSources.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() &&
        !g_uiSystem->ui_textSources.GetBool())
        return;
    text = WithLineBreaks(BuildSourceText(textSource));
}

// --- user var, conditions, commands ---

void UIWidget::BindUserVar(const std::string& varName, const std::string& defaultText)
{
    // Creates the variable if necessary, with an empty value. The default is written later, by
    // OnMenuShown, and only if it is not empty.
    userVar = g_userVarSystem ? g_userVarSystem->FindOrCreate(varName, "") : nullptr;
    userVarDefault = defaultText;
    if (!defaultText.empty())
        userVarDefaultApplied = false;
}

void UIWidget::SetUserVarValue(const std::string& value)
{
    // Does nothing without a bound, ready variable, so callers need no checks of their own.
    if (userVar.IsEmpty() || !g_userVarSystem || !g_userVarSystem->IsReady() || !userVar.IsValid(false))
        return;
    userVar.Get()->SetString(value);
}

void UIWidget::SetShowCondition(int condition, const std::string& parameterText)
{
    showCondition = condition;
    // The parameter is a stat name for NonZeroStat and a plain number otherwise. Text that is
    // neither leaves showConditionParam as it was.
    if (condition == UICondition::NonZeroStat)
        showConditionParam = CharacterStatFromName(parameterText);
    else if (StartsLikeNumber(parameterText))
        showConditionParam = StringToInt(parameterText);
}

void UIWidget::AddHideCondition(int condition)
{
    hideConditions.push_back(condition);
}

bool UIWidget::EvaluateCondition(int condition) const
{
    // Worked out once for the conditions that read the variable. Nearly all of them are false
    // without a usable variable; UserVarNotSet is the exception.
    bool varReady =
        !userVar.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && userVar.IsValid(false);
    switch (condition)
    {
    case UICondition::ParentWidgetSelected:
        return parentWidget && parentWidget->selected;
    case UICondition::ParentWidgetVisible:
        // Asks for the parent's own visibility without its menu, as the parent linking in
        // IsVisible does.
        return parentWidget && parentWidget->IsVisible(false);
    case UICondition::TextMatchesUserVar:
        // The markers of text keys are removed before comparing, just as OnClicked removes them
        // before storing, so a button matches the value that it wrote itself.
        return varReady && StripTextKeyMarkers(text) == userVar.GetString();
    case UICondition::SubmenuSelected:
        return menu && subMenuIndex == menu->selectedSubMenu;
    case UICondition::UserVarSet:
        return varReady && userVar.GetBool();
    case UICondition::UserVarNotSet:
        // Also true when no variable is bound or the system is not ready, so a widget hidden by
        // this condition stays hidden until the variable is really set.
        return !(varReady && userVar.GetBool());
    case UICondition::UserVarHasValue:
        return varReady && !userVar.GetString().empty();
    case UICondition::UserVarDeleteVerification:
        return varReady && CompareNoCase(userVar.GetString(), "delete") == 0;
    case UICondition::UserVarMatchesDefault:
        return varReady && userVar.GetString() == userVarDefault;
    case UICondition::StatMaxed:
        return CanIncrease();
    case UICondition::BaseStatAtMin:
        return CanDecrease();
    case UICondition::AlwaysTrue:
        return true;
    default:
        // Only numbers strictly between None and Count reach the game conditions. Anything else is
        // false, so an unknown show condition hides the widget and an unknown hide condition has
        // no effect.
        return condition > UICondition::None && condition < UICondition::Count &&
               uitext::EvaluateGameCondition(*this, condition);
    }
}

EntityClient* UIWidget::GetEntity() const
{
    switch (entityType)
    {
    case UIEntity::PlayerServer:
        return g_client ? g_client->GetPlayerEntity() : nullptr;
    case UIEntity::PlayerClient:
        return uitext::LocalPlayer();
    case UIEntity::Selected:
    case UIEntity::SelectedRecruit:
        return uitext::InteractionEntity();
    case UIEntity::PartyMember:
        return g_client ? g_client->GetPartyMemberEntity(entityIndex) : nullptr;
    case UIEntity::HuntMember:
        return g_client ? g_client->GetHuntMemberEntity(entityIndex) : nullptr;
    default:
        // The covenant kinds name no entity.
        return nullptr;
    }
}

CovenantBase* UIWidget::GetCovenant(bool allowEntity) const
{
    if (!g_gameClient)
        return nullptr;
    switch (entityType)
    {
    case UIEntity::PlayerCovenant:
    case UIEntity::PlayerCovenantServer:
        return uitext::PlayerCovenant();
    case UIEntity::EnemyCovenant:
        return g_gameClient->GetCovenant(entityIndex);
    case UIEntity::SortedCovenantByPower:
    {
        // The rank is turned into a covenant index first. entityIndex is therefore a place in the
        // ranking here, while for EnemyCovenant it is the covenant's index itself.
        CovenantBase* ranked = g_gameClient->GetCovenant(g_gameClient->GetRankedCovenant(entityIndex));
        const CovenantBase* own = uitext::PlayerCovenant();
        // Only covenants the player's covenant has met show in the ranking.
        return ranked && own && ranked != own && own->IsKnownCovenant(ranked->index) ? ranked : nullptr;
    }
    case UIEntity::SelectedCovenant:
        return g_gameClient->GetCovenant(g_gameClient->m_selectedCovenant);
    default:
    {
        // Entity kinds lead to the covenant of their entity, but only if the caller allows it;
        // otherwise the result is null.
        const EntityClient* entity = allowEntity ? GetEntity() : nullptr;
        return entity ? g_gameClient->GetCovenant(entity->GetCovenantIndex()) : nullptr;
    }
    }
}

int UIWidget::GetCovenantIndex() const
{
    switch (entityType)
    {
    case UIEntity::PlayerCovenant:
    case UIEntity::PlayerCovenantServer:
        return uitext::PlayerCovenantIndex();
    case UIEntity::EnemyCovenant:
        return entityIndex;
    case UIEntity::SortedCovenantByPower:
    {
        // Unlike GetCovenant, this does not filter out the player's own covenant or those not yet
        // met; it only needs the rank to be filled.
        const CovenantBase* ranked =
            g_gameClient ? g_gameClient->GetCovenant(g_gameClient->GetRankedCovenant(entityIndex)) : nullptr;
        return ranked ? ranked->index : -1;
    }
    default:
        // The selected covenant and the entity kinds end up here too, so callers that need those
        // have to use GetCovenant.
        return -1;
    }
}

int UIWidget::GetEntityLevel() const
{
    const EntityClient* entity = GetEntity();
    if (!entity)
        return 0;
    // A player's level is read from the stats, that of other entities from their record. No entity
    // gives 0.
    if (const auto* player = dynamic_cast<const PlayerClient*>(entity))
        return player->GetStat(CharacterStat::Level);
    return entity->record.level;
}

int UIWidget::GetEntityLevelDifference() const
{
    // Positive when the entity is above the player: 12 against 10 gives 2.
    return GetEntityLevel() - uitext::PlayerStat(CharacterStat::Level);
}

void UIWidget::SetDrawOrder(float value)
{
    // The list is kept in drawOrder: a value that orders against nothing ("nan") counts as 0.
    drawOrder = std::isnan(value) ? 0.0f : value;
    // The widget is taken out and added again so that it lands at its new place in the menu's
    // ordered list; changing the number alone would leave it at its old place. A widget not yet in
    // its menu only stores the value.
    if (menu && menu->DetachWidget(this))
        menu->AddWidget(this);
}

void UIWidget::RunCommandList(const CommandList& list)
{
    // The menu gets the whole list, so it can handle lines in its own way. Without a menu the
    // lines go straight to the command system.
    if (menu)
    {
        menu->RunCommands(list);
        return;
    }
    for (const std::string& line : list)
        if (g_commandSystem)
            g_commandSystem->Execute(line, CommandSource::Interface);
}

void UIWidget::ExecuteCommand(const std::string& line)
{
    if (menu)
        menu->HandleCommand(line);
    else if (g_commandSystem)
        g_commandSystem->Execute(line, CommandSource::Interface);
}

bool UIWidget::PassesVerifyProcs() const
{
    for (const std::string& check : verifyProcs)
    {
        const CheckFunction* function = g_commandSystem ? g_commandSystem->FindCheck(check) : nullptr;
        // A check that is unknown or empty counts as failed, so a misspelt name blocks the click.
        // A widget without checks passes.
        if (!function || !(*function) || !(*function)())
            return false;
    }
    return true;
}

// --- per frame ---

void UIWidget::Update(float dt)
{
    if (colorSource != UIColorSource::None)
        UpdateColorFromSource();
    // Runs before the automatic click below, which aims at the widget's position of this frame.
    UpdateAutoPosition();
    // The countdown runs only while the widget is visible and the variable is true. With a delay
    // of 2.0 and frames of 0.5 seconds, the click comes on the fourth such frame.
    if (!autoClickUserVar.empty() && IsVisible(false) && g_userVarSystem &&
        g_userVarSystem->GetBool(autoClickUserVar))
    {
        // Not reset here: the click repeats each frame until the widget hides or the var turns false.
        autoClickTimer -= dt;
        if (autoClickTimer <= 0.0f)
        {
            // Press and release are both sent, so a widget that captures the mouse on a press lets
            // go of it again.
            ClickAtCentre(0, true);
            ClickAtCentre(0, false);
        }
    }
}

bool UIWidget::IsVisible(bool checkMenu) const
{
    // With checkMenu false only the widget itself is judged. Draw and the input handlers ask in
    // this way.
    if (checkMenu && menu && !menu->IsVisible())
        return false;
    if (!shown)
        return false;
    // A linked widget disappears with its parent. This follows the chain of parents upwards, so
    // the links must not form a circle.
    if (parentLinked && parentWidget && !parentWidget->IsVisible(false))
        return false;
    // One true hide condition is enough, and it wins over the show condition, which is tested only
    // after all of these.
    for (int condition : hideConditions)
        if (condition != 0 && EvaluateCondition(condition))
            return false;
    return showCondition == UICondition::None || EvaluateCondition(showCondition);
}

void UIWidget::OnMenuShown(bool firstTime)
{
    (void)firstTime;
    // The default is written once, at the first showing after BindUserVar, so values the player
    // sets later survive closing and reopening the menu.
    if (!userVarDefaultApplied)
    {
        SetUserVarValue(userVarDefault);
        userVarDefaultApplied = true;
    }
    // Each showing starts the full delay again; time counted during an earlier showing is dropped.
    if (!autoClickUserVar.empty())
        autoClickTimer = autoClickDelay;
}

bool UIWidget::IsFocused() const
{
    return g_uiSystem && g_uiSystem->focusedWidget == this;
}

bool UIWidget::IsWidgetUnderMouse() const
{
    return g_uiSystem && g_uiSystem->widgetUnderMouse == this;
}

// --- the menu-file reader ---

void UIWidget::ReadTextSourceList(Tokenizer& tokenizer, std::vector<TextSourceEntry>& list)
{
    std::string token;
    // The list has no end mark, so the reader stays one token ahead: a token that is neither
    // argument nor number starts the next entry. "A 2 B" gives A with the number 2, then B without
    // one, provided A takes no argument.
    bool pending = tokenizer.ReadToken(token, false);
    while (pending)
    {
        TextSourceEntry entry;
        entry.source = UITextSourceFromName(token);
        pending = tokenizer.ReadToken(token, false);
        // Tested before the number, so a source that takes an argument gets the next token even if
        // it looks like a number.
        if (pending && TextSourceTakesArgument(entry.source))
        {
            entry.argument = token;
            pending = tokenizer.ReadToken(token, false);
        }
        else if (pending && StartsLikeNumber(token))
        {
            entry.number = StringToInt(token);
            pending = tokenizer.ReadToken(token, false);
        }
        list.push_back(entry);
    }
}

bool UIWidget::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    // Only the closing brace returns true, which tells the caller that the widget is complete.
    // Every other key returns false, unknown ones included, so loading goes on.
    if (key == "}")
        return true;
    // Both source lists are handled before the table lookup, since their rows there have no
    // reader.
    if (CompareNoCase(key, "textSource") == 0)
    {
        ReadTextSourceList(tokenizer, textSource);
        return false;
    }
    if (CompareNoCase(key, "highlightTextSource") == 0)
    {
        ReadTextSourceList(tokenizer, highlightTextSource);
        return false;
    }
    // Every key of every widget of every menu file is looked up here: by hash, not a walk of the table.
    static const auto kIndex = []
    {
        // Built at the first key and kept from then on. It holds views and pointers into
        // kWidgetKeys, which is static as well, so they stay valid.
        std::unordered_map<std::string_view, const WidgetKey*, NoCaseHash, NoCaseEqual> index;
        for (const WidgetKey& entry : kWidgetKeys)
            if (entry.read)
                index.emplace(entry.key, &entry); // the first equal key stays
        return index;
    }();
    if (auto found = kIndex.find(key); found != kIndex.end())
    {
        found->second->read(*this, tokenizer);
        return false;
    }
    // The key is only reported. Its values are not consumed here, so they are still in the
    // tokenizer when the caller goes on.
    LogDeveloper(FormatString("Unknown widget parm %s\n", key.c_str()));
    return false;
}

// --- drawing ---

bool UIWidget::IsBlinkedOff() const
{
    // True only in the dark half of the blink while the condition holds. Without a UI system there
    // is no phase, and the widget stays lit.
    return blinkCondition != UICondition::None && EvaluateCondition(blinkCondition) && g_uiSystem &&
           !g_uiSystem->BlinkPhase(kBlinkPeriodSeconds);
}

Color UIWidget::GetSelectedColor() const
{
    // Black stands for "not set" and gives the standard colour, so pure black cannot be chosen as
    // a selected colour.
    if (selectedColor.r == 0.0f && selectedColor.g == 0.0f && selectedColor.b == 0.0f)
        return UIColor(kSelectedColourIndex);
    return selectedColor;
}

void UIWidget::Draw()
{
    if (!IsVisible(false) || !draw)
        return;
    // Has to come before the emptiness test: a widget with only a text source has no text until
    // this has run.
    UpdateSourceText();
    if (!texture.IsValid() && text.empty() && wideText.empty())
        return;
    // Multiplies the colour in the dark half of a blink: 0.5 dims the widget to half, and 0 or
    // less skips drawing it.
    float intensity = 1.0f;
    if (IsBlinkedOff())
    {
        intensity = blinkIntensity;
        if (intensity <= 0.0f)
            return;
    }
    Vec2 p = GetScreenPosition(false);
    // Text takes the place of the image. A widget with text returns from this block, so it draws
    // no texture, dimming, glow or hot key label.
    if (!text.empty() || !wideText.empty())
    {
        // A textColor other than 0 overrides the hover and selection colours.
        Color c = textColor != 0 ? UIColor(textColor) : GetStateColor();
        c = Scaled(c, intensity);
        if (!wideText.empty())
            DrawWideText(p, wideText, c, useTextBackdrop, textBackgroundAlpha);
        else
            DrawText(p, text, c, useTextBackdrop, textBackgroundAlpha);
        return;
    }
    if (!g_graphicsSystem)
        return;
    // A widget without a size takes that of its texture. The result is stored in size, so from the
    // first draw on, hit tests and centring use it too.
    if (size.x == 0.0f && size.y == 0.0f)
        g_graphicsSystem->GetTextureSize(texture, size.x, size.y);
    Vec2 s = GetSize();
    TextureRectParams params;
    params.graphics = g_graphicsSystem;
    params.x0 = p.x;
    params.y0 = p.y;
    params.x1 = p.x + s.x;
    params.y1 = p.y + s.y;
    // The hover image is drawn with the default drawing parameters, so the widget's alpha and
    // tiling apply to the normal image only.
    if (hoverTexture.IsValid() && IsWidgetUnderMouse())
    {
        params.shader = &hoverTexture;
        g_graphicsSystem->DrawTextureRect(params, Scaled(color, intensity));
    }
    else
    {
        params.shader = &texture;
        params.alpha = alpha;
        params.tiled = tiled;
        params.wholeTiles = tiledToFit;
        params.flushMode = 1;
        g_graphicsSystem->DrawTextureRect(params, Scaled(color, intensity));
    }
    const Color white(1.0f, 1.0f, 1.0f);
    if (IsDimmed())
    {
        // Starts from the parameters of the image, so the black cover has the same corners. Tiling
        // is switched off because the cover is one stretched rectangle.
        TextureRectParams dim = params;
        dim.shader = &g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotUIBlack);
        dim.alpha = kDimAlpha;
        dim.tiled = dim.wholeTiles = false;
        g_graphicsSystem->DrawTextureRect(dim, white);
    }
    if (glowCondition != UICondition::None && EvaluateCondition(glowCondition))
    {
        constexpr int kCircleSlot = 4;
        TextureRectParams glow = params;
        glow.shader = &g_graphicsSystem->GetDefaultTextureSlot(kCircleSlot);
        uint32_t ms = g_timerSystem ? uint32_t(g_timerSystem->Uptime().ToSeconds() * 1000.0) : 0u;
        // The sine has a period of about 3.14 seconds and its negative half is cut to 0: the glow
        // swells and fades for about 1.57 seconds, peaking near 0.79, then stays dark for as long.
        glow.alpha = std::max(0.0f, std::sin(2.0f * float(ms) / 1000.0f));
        glow.tiled = glow.wholeTiles = false;
        g_graphicsSystem->DrawTextureRect(glow, white);
    }
    DrawHotKeyLabel();
}

Vec2 UIWidget::PlaceText(const Vec2& p, const Vec2& textSize) const
{
    Vec2 s = GetSize();
    // Alignment needs a box: without a positive size, or with an orientation outside this range,
    // the text starts at the corner plus textOffset. The range test relies on the order of the
    // enum's values.
    if (textAlignment < TextOrientation::Center || textAlignment > TextOrientation::CenterX || s.x <= 0.0f ||
        s.y <= 0.0f)
        return p + textOffset;
    Vec2 q;
    // For a box at (100, 50) of 200 by 40 and a text of 80 by 16, Center gives (160, 62). CenterX
    // centres only across and keeps y at 50 plus textOffset.y.
    q.y =
        textAlignment == TextOrientation::CenterX ? p.y + textOffset.y : p.y + s.y / 2.0f - textSize.y / 2.0f;
    if (textAlignment == TextOrientation::Center || textAlignment == TextOrientation::CenterX)
        q.x = p.x + s.x / 2.0f - textSize.x / 2.0f;
    else if (textAlignment == TextOrientation::CenterLeft)
        q.x = p.x;
    else
        q.x = p.x + s.x - textSize.x;
    return q;
}

Color UIWidget::GetStateColor() const
{
    // Hover comes before selection, and selection before the plain colour. A widget without a
    // hover colour of its own skips the first step.
    if (hasHoverColor && IsWidgetUnderMouse())
        return hoverColor;
    if ((selectable && selected) ||
        (selectedCondition != UICondition::None && EvaluateCondition(selectedCondition)))
        return GetSelectedColor();
    return color;
}

void UIWidget::DrawTextInState(const Vec2& p)
{
    DrawText(p, text, GetStateColor(), useTextBackdrop, textBackgroundAlpha);
}

namespace
{
// Measures the text, places it by the widget's alignment and draws it, twice when bold.
template <class Text, class Measure, class Put>
void DrawPlaced(const UIWidget& w, const Vec2& p, const Text& value, Measure measure, Put put)
{
    // The measuring and drawing functions passed in use g_graphicsSystem without a test, so this
    // one has to come before both.
    if (!g_graphicsSystem)
        return;
    TextSize measured = measure(value);
    Vec2 q = w.PlaceText(p, Vec2(measured.width, measured.height));
    // The second pass for bold goes to the same spot, which makes partly transparent edges denser
    // without widening the text.
    for (int pass = 0; pass < (w.textBold ? 2 : 1); ++pass)
        put(q);
}
} // namespace

void UIWidget::DrawText(const Vec2& p, const std::string& value, const Color& colour, bool backdrop,
                        float backdropAlpha)
{
    DrawPlaced(
        *this, p, value, [this](const std::string& v) { return g_graphicsSystem->MeasureText(v, font); },
        [&](const Vec2& q)
        { g_graphicsSystem->DrawText(value, font, q.x, q.y, colour, backdrop, textAlpha, backdropAlpha); });
}

void UIWidget::DrawWideText(const Vec2& p, const std::u16string& value, const Color& colour, bool backdrop,
                            float backdropAlpha)
{
    DrawPlaced(
        *this, p, value,
        [this](const std::u16string& v) { return g_graphicsSystem->MeasureTextWide(v, font); },
        [&](const Vec2& q) {
            g_graphicsSystem->DrawTextWide(font, value, q.x, q.y, colour, backdrop, textAlpha, backdropAlpha);
        });
}

void UIWidget::DrawHotKeyLabel()
{
    if (hotKey == -1)
        return;
    // Either the label is wanted on every device, or it is wanted with a joystick and this key has
    // a joystick button name at present.
    if (!showHotKey && !(showHotKeyWhenJoystick && HasJoystickKeyName(hotKey)))
        return;
    std::string label = KeyDisplayName(hotKey);
    if (g_localization)
    {
        std::u16string wide = Widen(label);
        g_localization->Translate(wide);
        label = Narrow(wide);
    }
    // Colour codes take up characters but do not show: "^c008Esc" has 8 characters, less 5 for one
    // code, which leaves 3.
    int visible = int(label.size()) - kColorCodeLength * CountColorCodes(Widen(label));
    int limit = GetHotKeyLabelLimit();
    // A label over the limit is left out, not shortened. A limit of 0 or less means that there is
    // none.
    if ((limit > 0 && visible > limit) || label.empty() || !g_graphicsSystem)
        return;
    Vec2 p = GetScreenPosition(false);
    g_graphicsSystem->DrawText(label, font, p.x + kHotKeyLabelInset, p.y);
}

// --- hot keys ---

int UIWidget::KeyCodeFromName(const std::string& keyName)
{
    if (g_keyBindings)
    {
        // The names of virtual keys come first, so a hot key given by such a name follows the
        // player's bindings. Key names are the second choice, and -1 stands for no hot key.
        int virtualKey = g_keyBindings->FindVirtualKey(keyName, true);
        if (virtualKey >= 0)
            return virtualKey;
    }
    int code = g_localization ? g_localization->KeyCodeFromName(keyName, false) : -1;
    if (code < 0)
    {
        // A misspelt name must not bind the digit key that the key-name table falls back to.
        LogDeveloper(FormatString("Unknown hot key name %s\n", keyName.c_str()));
        return -1;
    }
    return code;
}

std::string UIWidget::KeyDisplayName(int keyCode)
{
    if (g_keyBindings)
    {
        // The order is joystick button while a joystick is in use, then virtual key name, then the
        // plain key name. An empty name passes on to the next, and the result can be empty.
        if (g_inputSystem && g_inputSystem->IsJoystickInUse())
        {
            std::string button;
            g_keyBindings->GetJoystickButtonName(keyCode, button, false);
            if (!button.empty())
                return button;
        }
        std::string virtualName = g_keyBindings->GetVirtualKeyName(keyCode);
        if (!virtualName.empty())
            return virtualName;
    }
    return g_localization ? g_localization->KeyNameFromCode(keyCode) : std::string();
}

bool UIWidget::HasJoystickKeyName(int keyCode)
{
    if (!g_keyBindings || !g_inputSystem || !g_inputSystem->IsJoystickInUse())
        return false;
    std::string button;
    g_keyBindings->GetJoystickButtonName(keyCode, button, false);
    return !button.empty();
}

bool UIWidget::IsHotKeyHeld() const
{
    // The alternative key is looked at only when there is no main one, whereas HandleKey answers
    // to both.
    int key = hotKey != -1 ? hotKey : altHotKey;
    if (key == -1 || !g_inputSystem)
        return false;
    // Codes from 256 up stand for virtual keys and are exchanged for the key bound to them. A
    // negative result counts as not held.
    if (key >= 256 && g_keyBindings)
        key = g_keyBindings->GetVirtualKeyCode(key);
    return key >= 0 && g_inputSystem->IsKeyDown(key, false);
}

std::string UIWidget::GetHotKeyText(const std::string& action) const
{
    if (hotKey == -1)
        return std::string();
    std::string key;
    std::string display = KeyDisplayName(hotKey);
    if (!action.empty())
        MakeTextKey(key, "PressHotKeyAction", "%s %s", display.c_str(), action.c_str());
    else
        MakeTextKey(key, HasJoystickKeyName(hotKey) ? "PressHotKeyJoystick" : "PressHotKey", "%s",
                    display.c_str());
    // The first part formats to "^c008", which colours the key text; the kPop code at the end
    // closes that colour again.
    return FormatString("%c%c%03d", '^', 'c', 8) + key + FormatString("%c%c%03d", '^', 'c', ColorTable::kPop);
}

// --- input ---

bool UIWidget::OnMouseButton(int button, bool down, int x, int y)
{
    if (!IsVisible(false))
        return false;
    // A hot key bound to a mouse button works wherever the mouse is, so it is tested before
    // canClick and the hit test. It runs the commands without the verify checks.
    if ((hotKey != -1 || altHotKey != -1) && down && g_keyBindings &&
        ((hotKey != -1 && g_keyBindings->VirtualKeyMatches(hotKey, button, kDeviceMouse)) ||
         (altHotKey != -1 && g_keyBindings->VirtualKeyMatches(altHotKey, button, kDeviceMouse))))
    {
        RunCommandList(commands);
        OnActivated();
        return true;
    }
    if (!canClick)
        return false;
    if (!down)
    {
        // Handled before the hit test, so releasing the button outside the widget still ends the
        // capture and the repeat. The release then reports false and stays open to others.
        if (button == clickButton && mouseCanRepeat && mouseCaptured)
        {
            ReleaseMouse();
            if (g_uiSystem && g_uiSystem->pressedWidget == this)
                g_uiSystem->pressedWidget = nullptr;
        }
        return false;
    }
    if (!ContainsPoint(float(x), float(y)))
        return false;
    if (button == clickButton)
    {
        // A failed check still uses up the press: the fail commands run, and selection, sound and
        // OnClicked are skipped.
        if (!PassesVerifyProcs())
        {
            RunCommandList(failCommands);
            return true;
        }
        // Has to be read before SetPressedWidget below makes it true. It keeps a held, repeating
        // button from playing its click sound on every repeat.
        bool alreadyRepeating = g_uiSystem && g_uiSystem->pressedWidget == this;
        RunCommandList(commands);
        OnActivated();
        if (selectable)
            selected = !selected;
        if (clickSound.IsValid() && !(mouseCanRepeat && alreadyRepeating) && g_soundSystem &&
            g_soundSystem->IsRunning())
            g_soundSystem->PlaySound(clickSound, -1, -1, false, WorldPos3());
        if (mouseCanRepeat)
        {
            CaptureMouse();
            if (g_uiSystem)
                g_uiSystem->SetPressedWidget(this, button);
        }
    }
    else if (button == kRightButton)
        RunCommandList(rightClickCommands);
    if (button == 0 || button == kRightButton)
    {
        OnClicked(button, down, x, y);
        return true;
    }
    return false;
}

void UIWidget::OnClicked(int button, bool down, int x, int y)
{
    (void)down, (void)x, (void)y;
    // Only the left button stores the text. The markers are removed, so the variable holds the
    // value that TextMatchesUserVar compares with.
    if (button == 0 && setVarOnButtonPress && !text.empty())
        SetUserVarValue(StripTextKeyMarkers(text));
}

bool UIWidget::HandleKey(int key, bool down, bool repeat)
{
    // The repeat is ignored, not used up: false lets the key go on to others.
    if (ignoreRepeatedKeys && repeat)
        return false;
    if (!IsVisible(false))
        return false;
    // A key matches either by its own code or through the player's bindings, so a hot key may be a
    // plain key or a virtual one. Only the press counts.
    if ((hotKey != -1 || altHotKey != -1) && down &&
        ((hotKey != -1 && (key == hotKey || (g_keyBindings && g_keyBindings->VirtualKeyMatches(
                                                                  hotKey, key, kDeviceKeyboard)))) ||
         (altHotKey != -1 && (key == altHotKey || (g_keyBindings && g_keyBindings->VirtualKeyMatches(
                                                                        altHotKey, key, kDeviceKeyboard))))))
    {
        // A widget with nothing to do leaves the key to the game's own binding.
        if (!AnswersHotKey())
            return false;
        RunCommandList(commands);
        OnActivated();
        return true;
    }
    // Keys that are not the hot key go to the widget only while it has the focus, releases
    // included.
    if (IsFocused())
        return OnFocusedKey(key, down);
    return false;
}

bool UIWidget::OnJoystickButton(int button, bool down, bool repeat)
{
    if ((ignoreRepeatedKeys && repeat) || !IsVisible(false))
        return false;
    // Joystick buttons are matched through the bindings only, since a button number compared
    // directly could equal an unrelated key code.
    if ((hotKey != -1 || altHotKey != -1) && down && g_keyBindings &&
        ((hotKey != -1 && g_keyBindings->VirtualKeyMatches(hotKey, button, kDeviceJoystick)) ||
         (altHotKey != -1 && g_keyBindings->VirtualKeyMatches(altHotKey, button, kDeviceJoystick))))
    {
        RunCommandList(commands);
        OnActivated();
        return true;
    }
    return false;
}

bool UIWidget::ClickAtCentre(int button, bool down)
{
    // Goes through OnMouseButton, so visibility, canClick and the verify checks apply as for a
    // real click. Coordinates lose their fraction: 10 + 25 / 2 = 22.5 becomes 22.
    Vec2 c = GetScreenPosition(false) + GetSize() * 0.5f;
    return OnMouseButton(button, down, int(c.x), int(c.y));
}

void UIWidget::CaptureMouse()
{
    if (mouseCaptured)
        return;
    // Takes over the capture even if another widget has it; that widget's own mouseCaptured flag
    // is left alone.
    if (g_uiSystem)
        g_uiSystem->captureWidget = this;
    mouseCaptured = true;
}

UIWidget* UIWidget::ReleaseMouse()
{
    if (!mouseCaptured)
        return this;
    mouseCaptured = false;
    // Cleared only while it names this widget, so a late release does not end a capture that
    // another widget has taken since.
    if (g_uiSystem && g_uiSystem->captureWidget == this)
        g_uiSystem->captureWidget = nullptr;
    return this;
}

bool UIWidget::GetHighlightText(int x, int y, std::string& out, std::string& extra)
{
    if (!highlightRedirect.empty() && g_uiSystem)
    {
        UIWidget* target = g_uiSystem->FindWidget(highlightRedirect);
        // The test against this widget keeps a redirect to itself from recursing. If the target
        // has nothing to say, the widget falls back to its own text.
        if (target && target != this && target->GetHighlightText(x, y, out, extra))
            return true;
    }
    bool found = false;
    if (!highlightText.empty())
    {
        out = highlightText;
        found = true;
    }
    if (!highlightTextSource.empty() && highlightTextSource.front().source != UITextSource::None)
    {
        // Text from the sources follows the fixed text on a new line; alone, it is added to
        // whatever the caller passed in out.
        if (found)
            out += "\n";
        out += BuildSourceText(highlightTextSource);
        found = true;
    }
    // A widget that blocks the mouse answers true even without text, which keeps things behind it
    // from being asked.
    if (blocksMouse)
        found = true;
    return found;
}
