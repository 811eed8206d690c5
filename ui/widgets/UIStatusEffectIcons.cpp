/*
 * Draws a row of status effect icons, answers the mouse over it, and shows a single covenant trait
 * as an icon. Draw and GetHighlightText each refill the places through RefreshIcons, then walk
 * them with the same count of shown icons, so an effect's picture and its hit box agree. A hidden
 * effect keeps its place in the array but takes no position in the row. Each place owns an image
 * handle tied to its entry, released and fetched again when the entry changes.
 */
#include "ui/widgets/UIStatusEffectIcons.h"

#include "content/DatabaseEntry.h"
#include "content/ShaderHandles.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UISystem.h"

#include <algorithm>

namespace
{
constexpr int kShaderKindIcon = 5;

// The flag is on only when the read succeeds and the value read is true.
bool ReadFlag(Tokenizer& t)
{
    bool value = false;
    return t.ReadBool(value) && value;
}

// A null entry has no flags, so callers pass an effect's entry unchecked.
bool Flag(const DatabaseEntry* entry, const char* key)
{
    return entry && DatabaseEntry::GetInt(entry, key, 0) != 0;
}
} // namespace

// --- one icon place ---

StatusEffectData::StatusEffectData(const StatusEffectData& other)
    : SimpleData(other), effect(other.effect), hasEffect(other.hasEffect)
{
    OnEntryChanged(GetEntry()); // its own image handle
}

StatusEffectData& StatusEffectData::operator=(const StatusEffectData& other)
{
    if (this != &other)
    {
        SimpleData::operator=(other);
        effect = other.effect;
        hasEffect = other.hasEffect;
        // The handle is not copied with the other fields: this place fetches its own from the
        // entry it now has, and its destructor releases just that one.
        OnEntryChanged(GetEntry());
    }
    return *this;
}

StatusEffectData::~StatusEffectData()
{
    iconImage.Release();
}

void StatusEffectData::OnEntryChanged(DatabaseEntry* entry)
{
    // Released before the early return, so a place that loses its entry drops the old picture too.
    iconImage.Release();
    if (!entry || !g_shaderHandles)
        return;
    const std::string name = DatabaseEntry::GetString(entry, "TextureName");
    if (!name.empty())
        g_shaderHandles->SetShaderHandle(name, iconImage, kShaderKindIcon);
}

void StatusEffectData::Clear()
{
    // RefreshIcons calls this for all unused places on each refresh, so a place without an entry
    // skips the entry change.
    if (GetEntry())
        SetEntry(nullptr);
    iconImage.Release();
    hasEffect = false;
    effect = UIStatusEffect();
}

// --- the row ---

bool UIStatusEffectIcons::ReadParameter(const std::string& key, Tokenizer& t)
{
    if (CompareNoCase(key, "iconOffset") == 0)
        t.ReadVec2(iconOffset.x, iconOffset.y);
    else if (CompareNoCase(key, "iconSize") == 0)
        t.ReadVec2(iconSize.x, iconSize.y);
    else if (CompareNoCase(key, "enhancementsOnly") == 0)
        enhancementsOnly = ReadFlag(t);
    else if (CompareNoCase(key, "SelectedEntity") == 0)
        showForSelected = ReadFlag(t);
    else if (CompareNoCase(key, "Player") == 0)
        showForPlayer = ReadFlag(t);
    else
        return UIWidget::ReadParameter(key, t);
    return false;
}

void UIStatusEffectIcons::Setup()
{
    UIWidget::Setup();
    const float h = GetSize().y;
    // Both parts at zero count as not given. A widget 32 high then gets icons of 32 by 32, set 34
    // apart to the right (32 plus the gap of 2).
    if (iconOffset.x == 0.0f && iconOffset.y == 0.0f)
        iconOffset = Vec2(h + kIconGap, 0.0f);
    if (iconSize.x == 0.0f && iconSize.y == 0.0f)
        iconSize = Vec2(h, h);
}

void UIStatusEffectIcons::RefreshIcons()
{
    std::vector<UIStatusEffect> active;
    if (!GetUIGameView().GetActiveStatusEffects(entityType, entityIndex, active))
        active.clear();
    auto put = [](StatusEffectData& place, const UIStatusEffect& effect)
    {
        place.effect = effect;
        place.hasEffect = true;
        // An effect that keeps its place from one refresh to the next keeps its image; only a
        // different entry makes the place fetch another.
        if (place.GetEntry() != effect.entry)
            place.SetEntry(effect.entry);
    };
    iconCount = 0;
    // The limit counts the effects looked at, not those kept: with 12 active, the last two are not
    // considered even if enhancementsOnly drops some of the first ten. It also keeps iconCount
    // within the array.
    const int considered = std::min<int>(int(active.size()), kMaxIcons);
    for (int k = 0; k < considered; ++k)
    {
        if (enhancementsOnly && DatabaseEntry::GetTypeId(active[size_t(k)].entry) != kMonsterEnhancementType)
            continue;
        put(icons[size_t(iconCount)], active[size_t(k)]);
        ++iconCount;
    }
    // Places past the last kept effect are emptied, which gives back the images of effects that
    // have ended.
    for (int k = iconCount; k < kMaxIcons; ++k)
        icons[size_t(k)].Clear();
}

bool UIStatusEffectIcons::IsShown(int i) const
{
    const StatusEffectData& place = icons[size_t(i)];
    if (!place.hasEffect)
        return false;
    const DatabaseEntry* entry = place.effect.entry;
    // This flag decides before HideIcon is looked at, so an entry with both is shown in a row made
    // for the selected entity or the player.
    if (Flag(entry, "HideIconUnlessSelected"))
        return showForSelected || showForPlayer;
    return !Flag(entry, "HideIcon");
}

bool UIStatusEffectIcons::Blinks(int i) const
{
    const StatusEffectData& place = icons[size_t(i)];
    const DatabaseEntry* entry = place.effect.entry;
    if (Flag(entry, "AlwaysBlink"))
        return true;
    // A Forever effect has no end to warn of, unless it sits on the player and its entry says
    // NotForeverOnPlayer; then its times count as usual.
    const bool forever =
        Flag(entry, "Forever") && !(place.effect.onPlayer && Flag(entry, "NotForeverOnPlayer"));
    // An effect of 60 seconds in total blinks once 5 or fewer are left; one of 20 seconds gives no
    // warning.
    return !forever && DatabaseEntry::GetFloat(entry, "TotalTime", 0.0f) >= kBlinkFromTotal &&
           place.effect.timeLeft <= kBlinkWithin;
}

void UIStatusEffectIcons::Draw()
{
    if (!IsVisible(false))
        return;
    RefreshIcons();
    if (!g_graphicsSystem)
        return;
    const Vec2 p = GetScreenPosition(false);
    int shown = 0;
    for (int k = 0; k < iconCount; ++k)
    {
        if (!IsShown(k))
            continue;
        // Counted before the blink and image tests, so an icon in its dark phase, or one without
        // an image, leaves a gap and the icons after it stay where they are.
        const int i = shown++;
        if (Blinks(k) && g_uiSystem && !g_uiSystem->BlinkPhase(kBlinkPeriod))
            continue;
        const ResourceHandle& image = icons[size_t(k)].iconImage;
        if (!image.IsValid())
            continue;
        const float x0 = p.x + float(i) * iconOffset.x, y0 = p.y + float(i) * iconOffset.y;
        DrawImage(image, x0, y0, x0 + iconSize.x, y0 + iconSize.y, color, 1.0f);
    }
}

bool UIStatusEffectIcons::GetHighlightText(int x, int y, std::string& text, std::string&)
{
    RefreshIcons();
    const Vec2 p = GetScreenPosition(false);
    int shown = 0;
    for (int k = 0; k < iconCount; ++k)
    {
        if (!IsShown(k))
            continue;
        // Counted as in Draw, so an icon that is blinked out at the moment still answers the
        // mouse.
        const int i = shown++;
        const float fx0 = p.x + float(i) * iconOffset.x, fy0 = p.y + float(i) * iconOffset.y;
        const int x0 = int(fx0), y0 = int(fy0);
        const int x1 = int(fx0 + iconSize.x), y1 = int(fy0 + iconSize.y);
        // All four edges count as inside; where two boxes touch or overlap, the earlier icon
        // answers.
        if (x < x0 || x > x1 || y < y0 || y > y1)
            continue;
        const UIStatusEffect& effect = icons[size_t(k)].effect;
        const UIGameView& view = GetUIGameView();
        text = DatabaseEntry::GetString(effect.entry, "Name") + "\n";
        view.DescribeStatusEffect(entityType, entityIndex, effect, text);
        if (Flag(effect.entry, "ShowHunger") && view.HasLocalPlayer())
        {
            const int hunger =
                view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, CharacterStat::Hunger);
            const int maxHunger = g_gameData ? g_gameData->MaxHunger : 0;
            std::string line;
            // The number printed is the distance from the maximum: hunger 30 with a maximum of 100
            // prints -70. Without game data the maximum is 0 and the plain hunger value is
            // printed.
            MakeTextKey(line, "HungerPrint", "%d", hunger - maxHunger);
            text += line;
        }
        return true;
    }
    return false;
}

// --- a covenant trait ---

void UICovenantTraitIcon::Update(float)
{
    // The trait is looked up afresh here and in GetHighlightText and not kept, so both follow a
    // change of traits. With none at this position the texture name is set empty.
    DatabaseEntry* trait = GetUIGameView().GetCovenantTraitWithIcon(entityType, entityIndex, traitPosition);
    SetTexture(trait ? DatabaseEntry::GetString(trait, "TextureName") : std::string());
}

bool UICovenantTraitIcon::GetHighlightText(int, int, std::string& text, std::string&)
{
    DatabaseEntry* trait = GetUIGameView().GetCovenantTraitWithIcon(entityType, entityIndex, traitPosition);
    if (!trait)
        return false;
    text = DatabaseEntry::GetString(trait, "Name");
    const std::string desc = DatabaseEntry::GetString(trait, "Desc");
    if (!desc.empty())
        text += "\n" + desc;
    return true;
}
