/*
 * Shows a stat either as a partly filled bar or as a widget that travels along a line. The bar's
 * Draw gets its rectangle from ComputeStatBarCorners, and its tooltip adds the numbers and, for
 * some stats, a regeneration line chosen from a table. The travelling widget turns its stat into a
 * fraction in ComputePosition, which Update stores as the position before the base class draws
 * there. Both read the stat afresh on each call and keep no copy of it.
 */
#include "ui/widgets/UIStatBar.h"

#include "content/Localization.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/Tokenizer.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"

#include <cmath>

namespace
{
constexpr float kNearlyFull = 0.9f; // a power load above this share of its maximum shows in yellow

bool ReadFlag(Tokenizer& t)
{
    bool value = false;
    return t.ReadBool(value) && value;
}

// A regeneration line: the stat per second of what the widget shows.
struct RegenLine
{
    int entityType;
    int statType;
    int index;
    const char* key;
    int regenStat;
};
// A line applies when the entity type, stat type and index all match those of the widget. The
// regeneration stat itself is read from the client player in every case, even where the shown stat
// comes from PlayerServer.
const RegenLine kRegenLines[] = {
    {UIEntity::PlayerServer, StatType::Other, StatOtherIndex::Shields, "RegeneratesShieldsPerSecond",
     CharacterStat::TempShieldsRegen},
    {UIEntity::PlayerServer, StatType::Other, StatOtherIndex::ArmorPlating, "RegeneratesArmorPlatingPerSecond",
     CharacterStat::TempArmorPlatingRegen},
    {UIEntity::PlayerServer, StatType::Other, StatOtherIndex::Health, "RegeneratesXHealthPerSecond",
     CharacterStat::TempHealthRegen},
    {UIEntity::PlayerClient, StatType::Normal, CharacterStat::Power, "RegeneratesPowerPerSecond",
     CharacterStat::TempPowerRegen},
};
} // namespace

bool ComputeStatBarCorners(Vec2 p, Vec2 size, int value, int maximum, bool vertical, bool reversed, Vec2& first,
                           Vec2& second)
{
    // Without a positive maximum there is no fraction to compute: the corners are left untouched
    // and the caller must not use them.
    if (maximum <= 0)
        return false;
    // A value above the maximum fills the bar and no more. For 30 of 120 on a bar 100 wide and 20
    // high at (10, 10), the corners are (10, 10) and (35, 30).
    float fraction = std::min(float(value) / float(maximum), 1.0f);
    Vec2 filled = size;
    if (vertical)
        filled.y = fraction * size.y;
    else
        filled.x = fraction * size.x;
    // The fill grows from the far end and the first corner is the bottom right one: the same 30 of
    // 120 gives (110, 30) and (85, 10).
    if (reversed)
    {
        first = p + size;
        second = p + size - filled;
    }
    else
    {
        first = p;
        second = p + filled;
    }
    return true;
}

// --- the bar ---

bool UIStatBar::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "vertical") == 0)
        vertical = ReadFlag(tokenizer);
    else if (CompareNoCase(key, "reversed") == 0)
        reversed = ReadFlag(tokenizer);
    else
        return UIStatValue::ReadParameter(key, tokenizer);
    return false;
}

void UIStatBar::Draw()
{
    if (!IsVisible(false) || !g_graphicsSystem)
        return;
    Vec2 first, second;
    if (!ComputeStatBarCorners(GetScreenPosition(false), GetSize(), GetStatValue(0), GetSecondStatValue(), vertical,
                               reversed, first, second))
        return;
    // The glow needs a condition that is set and holds, and a valid texture; otherwise the normal
    // texture stays. The params below point at this local handle, so it has to live until the draw
    // call.
    ResourceHandle image =
        (glowCondition != 0 && EvaluateCondition(glowCondition) && glowTexture.IsValid()) ? glowTexture : texture;
    Color colour = color;
    // In the off phase of a blink the bar is dimmed by the intensity, so 0.5 halves each colour
    // component, and an intensity of zero leaves it out.
    if (IsBlinkedOff())
    {
        if (blinkIntensity <= 0.0f)
            return;
        colour = Color(colour.r * blinkIntensity, colour.g * blinkIntensity, colour.b * blinkIntensity);
    }
    TextureRectParams params;
    params.graphics = g_graphicsSystem;
    params.shader = &image;
    params.x0 = first.x;
    params.y0 = first.y;
    params.x1 = second.x;
    params.y1 = second.y;
    params.alpha = 1.0f;
    g_graphicsSystem->DrawTextureRect(params, colour);
}

bool UIStatBar::GetHighlightText(int x, int y, std::string& out, std::string& extra)
{
    out.clear();
    UIWidget::GetHighlightText(x, y, out, extra);
    // With a redirect the text from the base class stands alone, without numbers.
    if (!highlightRedirect.empty())
        return true;
    const int v = GetStatValue(0);
    const int m = GetSecondStatValue();
    if (conversionType != StatConversionType::None)
        out += ConvertedText();
    else
        out += FormatString("%s / %s", FormatThousands(v).c_str(), FormatThousands(m).c_str());
    const UIGameView& view = GetUIGameView();
    if (entityType == UIEntity::PlayerClient && statType == StatType::Normal && statIndex == CharacterStat::PowerLoad)
    {
        // Against a maximum of 100, a load of 110 reads as 10 over, 95 as 5 available in the
        // nearly full colour, and 50 as 50 available in the normal one. A load exactly at the
        // maximum is not over: it shows 0 available.
        const int available = m - v;
        if (available < 0)
            out += FormatString(" (^c001%s $$PowerLoadOver$$^c145)", FormatThousands(-available).c_str());
        else if (float(v) > kNearlyFull * float(m))
            out += FormatString(" (^c005%s $$PowerLoadAvailable$$^c145)", FormatThousands(available).c_str());
        else
            out += FormatString(" (^c002%s $$PowerLoadAvailable$$^c145)", FormatThousands(available).c_str());
        // Only unused load regenerates power: a class factor of 0.02 with 50 unused gives 1.00. At
        // or over the maximum, or without a class, the line still appears, with 0.00.
        float regenRate = available > 0 && view.PlayerHasClass()
                              ? view.GetClassFloat("PowerRegenFromUnusedPowerLoad") * float(available)
                              : 0.0f;
        std::string regen;
        MakeTextKey(regen, "PowerRegenFromUnusedPowerLoad", "%.2f", double(regenRate));
        out += "\n\n" + regen;
        return true;
    }
    for (const RegenLine& line : kRegenLines)
        if (line.entityType == entityType && line.statType == statType && line.index == statIndex)
        {
            // The stat counts hundredths per second, so 250 is shown as 2.50.
            int perHundred = view.GetStatValue(UIEntity::PlayerClient, entityIndex, StatType::Normal, line.regenStat);
            std::string regen;
            MakeTextKey(regen, line.key, "%.2f", double(perHundred) / 100.0);
            out += "\n\n" + regen;
        }
    return true;
}

// --- the stat-positioned widget ---

bool UIStatWidget::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "startPosition") == 0)
        tokenizer.ReadVec2(startPosition.x, startPosition.y);
    else if (CompareNoCase(key, "endPosition") == 0)
        tokenizer.ReadVec2(endPosition.x, endPosition.y);
    else if (CompareNoCase(key, "statControlsPosition") == 0)
        statControlsPosition = ReadFlag(tokenizer);
    else if (CompareNoCase(key, "statMultiplier") == 0)
        statMultiplier = tokenizer.ReadFloatOrZero(false);
    else if (CompareNoCase(key, "dontDrawValue") == 0)
    {
        // The separate flag records that a value was given, so any number, 0 included, can be the
        // one that hides the widget.
        dontDrawValue = tokenizer.ReadIntOrZero(false);
        hasDontDrawValue = true;
    }
    else if (CompareNoCase(key, "statWraps") == 0)
        statWraps = ReadFlag(tokenizer);
    else
        return UIStatValue::ReadParameter(key, tokenizer);
    return false;
}

Vec2 UIStatWidget::ComputePosition() const
{
    double fraction = 0.0;
    // Debt is placed on top of the experience already earned: a debt of 50 with 200 earned and
    // 1000 needed gives 0.25. Without debt the widget stays at the start of the line.
    if (statType == StatType::Normal && statIndex == CharacterStat::XpDebt)
    {
        const UIGameView& view = GetUIGameView();
        auto stat = [&](int index)
        { return view.GetStatValue(UIEntity::PlayerClient, entityIndex, StatType::Normal, index); };
        int debt = view.HasLocalPlayer() ? stat(CharacterStat::XpDebt) : 0;
        int needed = stat(CharacterStat::XpNeeded);
        if (debt > 0 && needed != 0)
            fraction = double(debt + stat(CharacterStat::Xp)) / double(needed);
    }
    else if (statMultiplier != 0.0f) // an unset multiplier gives the start of the line
        fraction = double(GetStatValue(0)) / double(statMultiplier);
    // With statWraps only the part after the point counts, so 2.25 becomes 0.25 and 2.0 returns to
    // the start, while exactly 1.0 stays at the end. Without it the widget stops at the end.
    if (fraction > 1.0)
        fraction = statWraps ? fraction - std::trunc(fraction) : 1.0;
    Vec2 out = startPosition + (endPosition - startPosition) * float(fraction);
    // The line describes the widget's horizontal centre: from x = 100 to 300, a fraction of 0.25
    // gives 150, and a width of 20 puts the left edge at 140. The y value is used as it is.
    out.x -= GetSize().x / 2.0f;
    return out;
}

void UIStatWidget::Update(float dt)
{
    (void)dt;
    // Overwrites the position every frame; without the flag the widget stays where it was placed.
    if (statControlsPosition)
        position = ComputePosition();
}

void UIStatWidget::Draw()
{
    if (hasDontDrawValue && GetStatValue(0) == dontDrawValue)
        return;
    UIWidget::Draw();
}
