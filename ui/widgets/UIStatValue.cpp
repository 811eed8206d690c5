/*
 * Turns a character, covenant or other stat into the text a widget draws and the longer text shown
 * when it is highlighted. ReadParameter and SetStat settle which stat is meant as a type, an index
 * and an optional second index; ReadValue is the gate through which the widget's own stat, its
 * second stat and neighbouring stats are fetched from the game view or the global rankings.
 * AppendValueText adds colour, name, conversion and the maxed mark, and both Draw and the
 * highlight text are built on it. GetHighlightText starts from a default text, lets NormalStatText
 * or OtherStatText replace or extend it, then appends the closing lines. Values are read afresh on
 * each call; what is kept between calls is the money text and the last drawn text. Pieces between
 * double dollar signs are text keys, left in the string unresolved here.
 */
#include "ui/widgets/UIStatValue.h"

#include "client/EntityClient.h"
#include "client/GlobalStats.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/Tokenizer.h"
#include "core/WorldLayout.h"
#include "core/math/Scalars.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/Hull.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/Money.h"
#include "gamedata/MonsterAttributes.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <vector>

namespace
{
// The attribute tests are range checks, so the attributes must stay one unbroken run in
// CharacterStat with Strength first and Captain last.
constexpr int kFirstAttribute = CharacterStat::Strength; // Strength .. Captain; their Base stats 6 lower
constexpr int kLastAttribute = CharacterStat::Captain;
// Taking this off an attribute's index gives its Base stat. That works for the whole run because
// one distance is used for each attribute, so the Base stats must be kept in the same order as the
// attributes.
constexpr int kBaseOffset = CharacterStat::Strength - CharacterStat::BaseStrength;
// Speed under which the player counts as slowed: IsLowered and the MaxSpeed text both compare with
// it.
constexpr float kNormalSpeed = 100.0f;
constexpr float kContestWeight = 1.5f; // the attack's weight against defence, as in combat
constexpr int kRedColour = 1;
constexpr int kGreenColour = 2;

// Fun stats whose monster text needs a seed, a prefix and a suffix at these offsets.
struct MonsterOffsets
{
    // Index of the fun stat that holds the monster. The three numbers that follow are distances
    // from this index, not indices, because they are passed to GetStatValue, which adds statIndex.
    int stat;
    int seed, prefix, suffix;
};
// The offsets shrink by one while the stat grows by two, so the targets are neighbours. For stat 8
// the seed is at 8 + 39 = 47, the prefix at 51 and the suffix at 55; for stat 10 they are at 48,
// 52 and 56. Moving a fun stat means working its row out again.
const MonsterOffsets kMonsterOffsets[] = {
    {8, 39, 43, 47},  // StrongestMonsterDefeated
    {10, 38, 42, 46}, // ToughestBattleWon
    {12, 37, 41, 45}, // StrongestMonsterKilledBy
    {14, 36, 40, 44}, // WeakestMonsterKilledBy
};

// A value that can't be read as a bool counts as false, so a flag with a bad value is switched off
// instead of keeping its earlier setting.
bool ReadFlag(Tokenizer& t)
{
    bool value = false;
    return t.ReadBool(value) && value;
}

int ReadColourIndex(Tokenizer& t)
{
    return ColorTypeFromName(t.ReadString(false));
}

// Builds the inline colour mark, with the index padded to three digits: index 5 gives ^c005. Text
// coloured this way has to be closed with the code for kPopColour, as the callers here do.
std::string ColourCode(int index)
{
    return FormatString("%c%c%03d", '^', 'c', index);
}

// Null until the game data is loaded.
const DatabaseEntry* GameSystem()
{
    return g_gameData ? g_gameData->GameSystemEntry : nullptr;
}

bool IsGlobal(int type)
{
    return type == StatType::GlobalNormal || type == StatType::GlobalFun || type == StatType::GlobalOther;
}

bool IsTotal(int type)
{
    return type == StatType::TotalNormal || type == StatType::TotalFun || type == StatType::TotalOther;
}

// The index of a stat name in the table its stat type reads.
int IndexOfName(int type, const std::string& name)
{
    // The grouping has to match TableSize, which bounds the index found here. A type not listed is
    // looked up among the Other names, yet TableSize gives it 0 entries unless it is one of the
    // Other types, so its value reads as 0.
    switch (type)
    {
    case StatType::Normal:
    case StatType::GlobalNormal:
    case StatType::TotalNormal:
        return CharacterStatFromName(name);
    case StatType::Fun:
    case StatType::GlobalFun:
    case StatType::TotalFun:
        return CharacterFunStatFromName(name);
    case StatType::Covenant:
    case StatType::PlayerCovenant:
        return CovenantStatFromName(name);
    case StatType::CovenantFun:
        return CovenantFunStatFromName(name);
    default:
        return StatOtherIndexFromName(name);
    }
}
} // namespace

// Number of valid indices for a stat type; ReadValue accepts 0 up to this number less one. An
// unknown type has size 0, which makes each index invalid.
int UIStatValue::TableSize(int type)
{
    switch (type)
    {
    case StatType::Normal:
    case StatType::GlobalNormal:
    case StatType::TotalNormal:
        return CharacterStat::None; // "None" lies past the last stat
    case StatType::Fun:
    case StatType::GlobalFun:
    case StatType::TotalFun:
        return kCharacterFunStatCount;
    case StatType::Covenant:
    case StatType::PlayerCovenant:
        return kCovenantStatCount;
    case StatType::CovenantFun:
        return kCovenantFunStatCount;
    case StatType::GlobalOther:
    case StatType::TotalOther:
    case StatType::Other:
        return kStatOtherIndexCount;
    default:
        return 0;
    }
}

bool UIStatValue::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "stat") == 0)
    {
        // The three strings are read into locals first because C++ leaves the order in which call
        // arguments are evaluated open; reading them inside the SetStat call could swap type and
        // names. An empty third string means there is no second stat.
        std::string typeName = tokenizer.ReadString(false);
        std::string first = tokenizer.ReadString(false);
        std::string second = tokenizer.ReadString(false);
        SetStat(typeName, first, second);
    }
    else if (CompareNoCase(key, "showName") == 0)
        showName = ReadFlag(tokenizer);
    else if (CompareNoCase(key, "divider") == 0)
        divider = tokenizer.ReadString(false);
    else if (CompareNoCase(key, "conversionType") == 0)
        conversionType = StatConversionTypeFromName(tokenizer.ReadString(false));
    else if (CompareNoCase(key, "showStringValue") == 0)
        showStringValue = ReadFlag(tokenizer);
    else if (CompareNoCase(key, "showStat") == 0)
        showStat = ReadFlag(tokenizer);
    else if (CompareNoCase(key, "maxedColor") == 0)
        maxedColor = ReadColourIndex(tokenizer);
    else if (CompareNoCase(key, "increasedColor") == 0)
        increasedColor = ReadColourIndex(tokenizer);
    else if (CompareNoCase(key, "decreasedColor") == 0)
        decreasedColor = ReadColourIndex(tokenizer);
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

void UIStatValue::SetStat(const std::string& typeName, const std::string& name, const std::string& secondName)
{
    // The type has to be set before the lookups, since it picks the name table for both indices.
    statType = StatTypeFromName(typeName);
    statIndex = IndexOfName(statType, name);
    // -1 marks a widget without a second stat. CanIncrease and AppendValueText test for exactly
    // this value to choose between one value and a pair.
    secondStatIndex = secondName.empty() ? -1 : IndexOfName(statType, secondName);
    // The name is kept as written because the highlight texts build their text keys from it, such
    // as the name followed by Desc or IncreaseHint.
    statName = name;
}

// --- values ---

int UIStatValue::ReadValue(int index, bool second) const
{
    const UIGameView& view = GetUIGameView();
    // Zombie threat is answered before the index check, so its maximum needs no second stat: the
    // second flag alone selects it, even with an index of -1. The current threat is rounded down,
    // so 2.9 shows as 2.
    if (statType == StatType::Other && statIndex == StatOtherIndex::ZombieThreat)
        return second ? int(DatabaseEntry::GetFloat(GameSystem(), "ZombieThreatMax", 0.0f))
                      : int(std::floor(view.GetZombieThreat()));
    // An index outside the table (a misspelt name, an offset past the end) reads 0.
    if (index < 0 || index >= TableSize(statType))
        return 0;
    // Which stat types have an answer depends on the entity. The player's client entity passes on
    // all but Covenant, with global and total stats taken from the rankings; a plain Client knows
    // just health and maximum health; the remaining entities answer Covenant and Other, and a
    // selected recruit Normal as well. Anything else reads 0.
    if (entityType == UIEntity::PlayerClient)
    {
        if (statType == StatType::Covenant)
            return 0;
        if (IsGlobal(statType) || IsTotal(statType))
        {
            if (!g_globalStats)
                return 0;
            std::vector<StatRankingRecord> records;
            int highest = 0;
            // The ranking is built again on each read of a global or total stat, and one draw may
            // read the value more than once.
            g_globalStats->BuildRanking(statType, index, 0, 0, records, highest);
            if (IsGlobal(statType))
                return highest;
            // Summed in 64 bits and then capped, so a large total stays at the top of the int
            // range instead of wrapping to a negative number: two records of 2,000,000,000 give
            // 2,147,483,647.
            long long sum = 0;
            for (const StatRankingRecord& record : records)
                sum += record.value;
            return sum > INT_MAX ? INT_MAX : int(sum);
        }
        return view.GetStatValue(entityType, entityIndex, statType, index);
    }
    if (entityType == UIEntity::Client)
        return statType == StatType::Other && (index == StatOtherIndex::Health || index == StatOtherIndex::MaxHealth)
                   ? view.GetStatValue(entityType, entityIndex, statType, index)
                   : 0;
    bool answered = statType == StatType::Covenant || statType == StatType::Other ||
                    (entityType == UIEntity::SelectedRecruit && statType == StatType::Normal);
    return answered ? view.GetStatValue(entityType, entityIndex, statType, index) : 0;
}

// The offset counts from the widget's own stat, so 0 is the stat itself and 1 the next in the
// table. An offset that leaves the table reads 0.
int UIStatValue::GetStatValue(int offset) const
{
    return ReadValue(statIndex + offset, false);
}

// Without a second stat the index is -1 and the result is 0, except for zombie threat, which
// returns its maximum.
int UIStatValue::GetSecondStatValue() const
{
    return ReadValue(secondStatIndex, true);
}

// Takes an index into the table of the widget's own stat type, not an offset. The Defense text
// uses it to read Block, Parry and the like, which works because that widget's type is Normal.
int UIStatValue::GetStatValueAt(int index) const
{
    return ReadValue(index, false);
}

// Guards the code that subtracts kBaseOffset: for a stat outside the run the result would be the
// index of some unrelated stat.
bool UIStatValue::IsAttribute() const
{
    return statType == StatType::Normal && statIndex >= kFirstAttribute && statIndex <= kLastAttribute;
}

// Points in the attribute before skills and other bonuses. Returns 0 for other entities and other
// stats, so a 0 may also mean that the question doesn't apply.
int UIStatValue::GetBaseAttribute() const
{
    if (entityType != UIEntity::PlayerClient || !IsAttribute())
        return 0;
    return GetUIGameView().GetStatValue(entityType, entityIndex, StatType::Normal, statIndex - kBaseOffset);
}

int UIStatValue::GetSkillAttributeBonus() const
{
    if (entityType != UIEntity::PlayerClient || !IsAttribute())
        return 0;
    return GetUIGameView().GetSkillAttributeBonus(statIndex);
}

// Compares the player's base attribute with the limit in the game system entry, whose key is Max
// followed by the Base stat's name. Bonuses don't count towards the limit. The player's value is
// used whatever entity the widget shows.
bool UIStatValue::IsBaseAttributeMaxed() const
{
    const UIGameView& view = GetUIGameView();
    if (!IsAttribute() || !view.HasLocalPlayer() || !view.PlayerHasClass())
        return false;
    std::string key = "Max" + EnumToName(statIndex - kBaseOffset, kCharacterStatNames);
    int base = view.GetStatValue(UIEntity::PlayerClient, entityIndex, StatType::Normal, statIndex - kBaseOffset);
    return base >= DatabaseEntry::GetInt(GameSystem(), key, 0);
}

// True once the value has reached its limit, and so the test behind the maxed colour and the maxed
// mark. With a second stat that stat is the limit, for example 50 of 50; without one the limit is
// that of the base attribute, and stats that aren't attributes give false.
bool UIStatValue::CanIncrease() const
{
    if (secondStatIndex == -1)
        return IsBaseAttributeMaxed();
    return GetStatValue(0) >= GetSecondStatValue();
}

// True when the base attribute stands at or below what the class starts with, so that no bought
// points are left in it.
bool UIStatValue::CanDecrease() const
{
    const UIGameView& view = GetUIGameView();
    if (!IsAttribute() || !view.PlayerHasClass())
        return false;
    int base = view.GetStatValue(UIEntity::PlayerClient, entityIndex, StatType::Normal, statIndex - kBaseOffset);
    return view.GetClassBaseAttribute(statIndex) >= base;
}

// Base and skill points are the expected value; more than that means some other bonus is at work.
// With base 20 and skills 5, a current value of 30 is raised, 25 is neither raised nor lowered and
// 22 is lowered.
bool UIStatValue::IsRaised() const
{
    return entityType == UIEntity::PlayerClient && IsAttribute() &&
           GetBaseAttribute() + GetSkillAttributeBonus() < GetStatValue(0);
}

bool UIStatValue::IsLowered() const
{
    // Maximum speed has no base value to compare with, so the player's present movement speed is
    // held against the normal speed instead.
    if (statType == StatType::Other && statIndex == StatOtherIndex::MaxSpeed)
        return GetUIGameView().GetPlayerMovementSpeed() < kNormalSpeed;
    return entityType == UIEntity::PlayerClient && IsAttribute() &&
           GetStatValue(0) < GetBaseAttribute() + GetSkillAttributeBonus();
}

// --- texts ---

std::string UIStatValue::ConvertedText() const
{
    const int v = GetStatValue(0);
    // Several conversions treat the stored integer as hundredths: 1234 is shown as 12.3 by Float
    // and as 12.34 by Float2.
    const float hundredths = float(v) / 100.0f;
    switch (conversionType)
    {
    case StatConversionType::Money:
        return FormatMoney(v, true);
    case StatConversionType::MoneyShort:
        return FormatMoneyShort(v);
    case StatConversionType::CovenantMoney:
        return FormatString("%d $$Crystals$$", v);
    case StatConversionType::Float:
        return FormatString("%.1f", double(hundredths));
    case StatConversionType::Float2:
        return FormatString("%.2f", double(hundredths));
    case StatConversionType::LargeFloat:
        return FormatThousandsOneDecimal(hundredths);
    case StatConversionType::TimeInTwoStats:
        // The duration is spread over two neighbouring stats; the later one is passed first, the
        // widget's own second.
        return FormatDurationShort(GetStatValue(1), v);
    case StatConversionType::MonsterType:
    case StatConversionType::MonsterTypeAtPlayerLevel:
    {
        // These stay 0 unless the player's own fun stat has a row in kMonsterOffsets, in which
        // case the three values come from the stats at that row's distances.
        int seed = 0, prefix = 0, suffix = 0;
        if (entityType == UIEntity::PlayerClient && statType == StatType::Fun)
            for (const MonsterOffsets& m : kMonsterOffsets)
                if (m.stat == statIndex)
                {
                    seed = GetStatValue(m.seed);
                    prefix = GetStatValue(m.prefix);
                    suffix = GetStatValue(m.suffix);
                }
        return GetUIGameView().GetSavedMonsterText(
            v, GetStatValue(1), seed, prefix, suffix, conversionType == StatConversionType::MonsterTypeAtPlayerLevel);
    }
    case StatConversionType::Percent:
    {
        // A maximum of 0 or less shows 0% instead of dividing by it; 50 of 200 shows 25%. The
        // result isn't capped, so a value above the maximum shows more than 100%.
        int m = GetSecondStatValue();
        return FormatString("%.0f%%", m > 0 ? double(v) / double(m) * 100.0 : 0.0);
    }
    case StatConversionType::FloatPercent:
        return FormatString("%.02f%%", double(hundredths));
    case StatConversionType::DynamicMult:
        // The stored value is a multiplier in hundredths of a percent, shown as its distance from
        // 100%: 11500 gives +15.0% and 9000 gives -10.0%.
        return FormatString("%+.01f%%", double(hundredths) - 100.0);
    case StatConversionType::Level:
        return FormatString("$$LevelAbrev$$ %d", v);
    case StatConversionType::LargeNumber:
        return FormatThousands(v);
    case StatConversionType::SimplePlusAndPercent:
        return FormatString("%+d%%", v);
    default:
        return FormatThousands(v);
    }
}

void UIStatValue::AppendConvertedText(std::string& out) const
{
    // Money is the value drawn on the screen all the time: its text is made when the amount changes.
    if (conversionType == StatConversionType::Money || conversionType == StatConversionType::MoneyShort)
    {
        const int v = GetStatValue(0);
        // The conversion type is part of the test because the long and the short money text share
        // one buffer. The made flag forces the first build, so nothing is compared before a text
        // has been stored.
        if (!moneyTextMade || v != moneyTextValue || conversionType != moneyTextType)
        {
            moneyText = ConvertedText();
            moneyTextValue = v;
            moneyTextType = conversionType;
            moneyTextMade = true;
        }
        out += moneyText;
        return;
    }
    out += ConvertedText();
}

std::string UIStatValue::BuildValueText(bool ignoreShowName, bool markMaxed) const
{
    std::string out;
    AppendValueText(out, ignoreShowName, markMaxed);
    return out;
}

// Appends to out without clearing it, so a caller can reuse its storage. ignoreShowName makes a
// widget that normally draws its name give its value, as the highlight texts need; markMaxed
// allows the maxed colour and the maxed mark.
void UIStatValue::AppendValueText(std::string& out, bool ignoreShowName, bool markMaxed) const
{
    // The first match wins: the widget's own colour, then maxed, raised and lowered. Index 0 means
    // that no colour is set, in which case neither the opening nor the closing code is written.
    int prefix = 0;
    if (textColor != 0)
        prefix = textColor;
    else if (maxedColor != 0 && markMaxed && CanIncrease())
        prefix = maxedColor;
    else if (increasedColor != 0 && IsRaised())
        prefix = increasedColor;
    else if (decreasedColor != 0 && IsLowered())
        prefix = decreasedColor;
    if (prefix != 0)
        out += ColourCode(prefix);
    if (showName && !ignoreShowName)
        out += "$$" + statName + "$$";
    else
    {
        if (showStringValue)
        {
            // The string value of a global stat is the name in the first ranking record. For other
            // types, or with an empty ranking, nothing is added.
            if (IsGlobal(statType) && g_globalStats)
            {
                std::vector<StatRankingRecord> records;
                int highest = 0;
                g_globalStats->BuildRanking(statType, statIndex, 0, 0, records, highest);
                if (!records.empty())
                    out += records.front().name;
            }
        }
        else if (conversionType != StatConversionType::None)
            AppendConvertedText(out);
        else if (secondStatIndex == -1)
            out += FormatThousands(GetStatValue(0));
        else
            out += FormatString("%s %s %s", FormatThousands(GetStatValue(0)).c_str(), divider.c_str(),
                                FormatThousands(GetSecondStatValue()).c_str());
        // The words are added just for callers that ask for the value in place of the name, so a
        // drawn widget shows the maxed state by colour alone.
        if (ignoreShowName && markMaxed && CanIncrease())
            out += " (maxed)";
    }
    // Must be written under the same condition as the opening code, or the colour would run on
    // into text appended later.
    if (prefix != 0)
        out += ColourCode(kPopColour);
}

void UIStatValue::Draw()
{
    // Built into storage kept from the last frame, and copied only when it changed.
    drawnText.clear();
    // With showStat off the text stays empty, but the base widget is still drawn below.
    if (showStat)
        AppendValueText(drawnText, false, true);
    // Data files write a line break as a backslash followed by n; here it becomes a real one. This
    // comes before the comparison, since text holds the replaced form and would otherwise differ
    // on each frame.
    ReplaceAll(drawnText, "\\n", "\n");
    if (drawnText != text)
        text = drawnText;
    UIWidget::Draw();
}

namespace
{
// The per-point lines of an attribute for a value n.
std::string AttributeLines(int attribute, double n, const std::string& powerName)
{
    // Each line is the value n times the sum of what the class gives per point and what skills add
    // per point. Callers pass the current value and then that value plus one, so the two blocks
    // can be compared. Strength damage and Vitality health are printed even at 0; the other lines
    // are left out when they come to 0.
    const UIGameView& view = GetUIGameView();
    auto c = [&view](const char* key) { return double(view.GetClassFloat(key)); };
    auto sk = [&view](int stat, int a) { return double(view.GetStatChangePerAttribute(stat, a)); };
    std::string out;
    switch (attribute)
    {
    case CharacterStat::Strength:
    {
        out += FormatString("  +%.1f%% $$Damage$$\n",
                            n * (c("DamageMultPerStr") + sk(CharacterStat::MaxDamage, attribute)) * 100.0);
        if (const double crush = n * c("CrushingBlowPerStr"); crush > 0.0)
            out += FormatString("  +%.1f%% $$CrushingBlowChance$$\n", crush);
        break;
    }
    case CharacterStat::Dexterity:
    {
        // Whole-number bonuses are rounded down after multiplying, not per point: 25 points at 0.5
        // give 12, and 26 points give 13. One more point can therefore leave such a line
        // unchanged.
        if (const int defense = int(std::floor(n * (c("DefensePerDex") + sk(CharacterStat::Defense, attribute)))))
            out += FormatString("  +%d $$Defense$$\n", defense);
        if (const int attack = int(std::floor(n * (c("AttackPerDex") + sk(CharacterStat::Attack, attribute)))))
            out += FormatString("  +%d $$Attack$$\n", attack);
        if (const double deep = n * c("DeepWoundsPerDex"); deep > 0.0)
            out += FormatString("  +%.1f%% $$DeepWoundsChance$$\n", deep);
        if (const double crush = n * c("MagicCrushingBlowPerDex"); crush > 0.0)
            out += FormatString("  +%.1f%% $$MagicCrushingBlowChance$$\n", crush);
        break;
    }
    case CharacterStat::Vitality:
    {
        out += FormatString("  +%d $$Health$$\n",
                            int(std::floor(n * (c("HealthPerVit") + sk(CharacterStat::MaxHealth, attribute)))));
        // The regeneration rate is in hundredths, hence the division in the printed value.
        if (const double regen = n * c("HealthRegenPerVit"); regen > 0.0)
            out += FormatString("  +%.3f $$HealthRegen$$\n", regen / 100.0);
        if (const double stamina = n * c("StaminaPerVit"); stamina > 0.0)
            out += FormatString("  +%.1f $$Stamina$$\n", stamina);
        break;
    }
    case CharacterStat::Intelligence:
    {
        const int power = int(std::floor(n * (c("PowerPerInt") + sk(CharacterStat::MaxPower, attribute))));
        if (power >= 1)
            out += FormatString("  +%d %s\n", power, powerName.c_str());
        if (const double regen = n * (c("PowerRegenPerInt") + sk(CharacterStat::PowerRegen, attribute)); regen > 0.0)
            out += FormatString("  +%.2f %s $$RegenEverySecond$$\n", regen, powerName.c_str());
        if (const double critical = n * c("CriticalPerInt"); critical > 0.0)
            out += FormatString("  +%.1f%% $$CriticalHitSpellChance$$\n", critical);
        if (const double perception = n * c("PerceptionPerInt"); perception > 0.0)
            out += FormatString("  +%.1f $$Perception$$\n", perception);
        break;
    }
    case CharacterStat::Spirit:
    {
        if (const double regen = n * (c("PowerRegenPerSpr") + sk(CharacterStat::PowerRegen, attribute)); regen > 0.0)
            out += FormatString("  +%.2f %s $$RegenEverySecond$$\n", regen, powerName.c_str());
        // One line speaks for all four elements, so it shows the smallest of their bonuses: with
        // 6, 6, 4 and 6 it promises 4. The first flag starts the minimum from a real value;
        // starting from 0 would hold the result at 0.
        double resistance = 0.0;
        bool first = true;
        for (int r : {int(CharacterStat::ResistanceFire), int(CharacterStat::ResistanceCold),
                      int(CharacterStat::ResistancePoison), int(CharacterStat::ResistanceLightning)})
        {
            const double each = n * (c("ResistancePerSpr") + sk(r, attribute));
            resistance = first ? each : std::min(resistance, each);
            first = false;
        }
        if (resistance > 0.0)
            out += FormatString("  +%.2f $$ToElementalResistances$$\n", resistance);
        if (const int power = int(std::floor(n * (c("PowerPerSpr") + sk(CharacterStat::MaxPower, attribute)))))
            out += FormatString("  +%d %s\n", power, powerName.c_str());
        if (const int attack = int(std::floor(n * c("AttackPerSpr"))))
            out += FormatString("  +%d $$Attack$$\n", attack);
        break;
    }
    default:
        break;
    }
    return out;
}

// The localisation key of a Temp*Regen stat's line.
const char* RegenKey(int stat)
{
    switch (stat)
    {
    case CharacterStat::TempHealthRegen:
        return "RegeneratesXHealthPerSecond";
    case CharacterStat::TempPowerRegen:
        return "RegeneratesPowerPerSecond";
    case CharacterStat::TempArmorPlatingRegen:
        return "RegeneratesArmorPlatingPerSecond";
    case CharacterStat::TempShieldsRegen:
        return "RegeneratesShieldsPerSecond";
    default:
        return nullptr;
    }
}

bool InRange(int stat, int first, int last)
{
    return stat >= first && stat <= last;
}

// Hull slot counts shown by "HullSlotsPrint": every slot, those the class can use, and those left
// after the class's race-only slots.
std::string HullLines(const Hull* hull, const CharacterClass* characterClass)
{
    // A player without a hull gets the same lines filled with zeros, so each read through the
    // pointer is guarded, including the one in the loop condition below.
    const int all = hull ? hull->CountSlotsForItemType(ItemSlotType::None, nullptr, false) : 0;
    const int usable = hull ? hull->CountSlotsForItemType(ItemSlotType::None, characterClass, false) : 0;
    const int plain = hull ? hull->CountSlotsForItemType(ItemSlotType::None, characterClass, true) : 0;
    std::string out;
    MakeTextKey(out, "HullSlotsPrint", "%d %d %d", all, usable, plain);
    out += "\n";
    out += FormatString("  $$BaseStructure$$: %d\n", hull ? hull->BaseStructure : 0);
    out += FormatString("  $$HullWeight$$: %d\n", hull ? hull->Weight : 0);
    out += FormatString("  $$HullDefense$$: %d\n", hull ? hull->Defense : 0);
    for (int stat = CharacterStat::Strength; hull && stat <= CharacterStat::Captain; ++stat)
        if (const int bonus = hull->GetBonus(stat))
            out += FormatString("  %+d $$%s$$\n", bonus, EnumToName(stat, kCharacterStatNames).c_str());
    return out;
}

// The generic monster of a level: its attack or defence the way the server's monsters get it.
int GenericMonsterRating(int level, bool attack)
{
    // Attack and defence are the class's rating per point times the monster's attribute at that
    // level, scaled by difficulty. Returns 0 when the game data, the class or its attributes are
    // missing.
    const GameData* data = g_gameData;
    if (!data)
        return 0;
    const int classIndex = data->GetGenericMonsterClassIndex();
    const CharacterClass* generic = data->GetCharacterClass(classIndex);
    const MonsterAttributes* attributes = data->GetMonsterAttributes(classIndex);
    if (!generic || !attributes)
        return 0;
    const int difficulty = g_worldLayout ? g_worldLayout->difficulty : 0;
    const auto& mults = attack ? data->DifficultyAttackMult : data->DifficultyDefenseMult;
    // A difficulty outside the table gives a multiplier of 0 and so a rating of 0.
    const float mult =
        difficulty >= 0 && difficulty < int(mults.size()) ? mults[std::size_t(difficulty)] : 0.0f;
    const float perDex = attack ? generic->AttackPerDex : generic->DefensePerDex;
    // Rounded down twice, before and after the difficulty multiplier. With 1.5 per point, an
    // attribute of 15 and a multiplier of 1.5, 22.5 becomes 22 and the result is 33; rounding once
    // at the end would give 33.75 and also 33, but other inputs can differ by a point or more.
    return FloorToInt(std::floor(perDex * float(attributes->GetAttribute(1, level))) * mult);
}

int GenericMonsterArmor(int level)
{
    const GameData* data = g_gameData;
    const MonsterAttributes* attributes =
        data ? data->GetMonsterAttributes(data->GetGenericMonsterClassIndex()) : nullptr;
    return attributes ? attributes->GetArmor(level) : 0;
}

// The structure of the entity's equipped items, which takes a share of its damage.
int ComponentStructure(const EntityBase& entity)
{
    int total = 0;
    // Empty slots are skipped, and a negative durability counts as 0 so that it can't reduce the
    // sum.
    for (int slot = 0; slot < EntityBase::kEquipmentSlots; ++slot)
        if (const ItemBase* item = entity.GetItem(EntityBase::kEquipmentGroup, slot))
            total += std::max(item->Durability, 0);
    return total;
}
} // namespace

std::string UIStatValue::NextBonusSkillText(int attribute) const
{
    std::string baseName;
    int level = 0, missing = 0;
    // The search is keyed by the Base stat, so the attribute is shifted down first. When no skill
    // is found the result is empty and the caller adds nothing.
    if (!GetUIGameView().FindNextAttributeSkill(attribute - kBaseOffset, baseName, level, missing))
        return std::string();
    std::string line;
    // The found level is shown one higher, and the missing points are added to the present base to
    // give the total needed: with base 40 and 5 missing the line names 45.
    MakeTextKey(line, "SkillLevelXAtYAttribute", "%s %d %d $$%s$$", baseName.c_str(), level + 1,
                missing + GetBaseAttribute(), statName.c_str());
    return "\n$$NextBonusSkill$$:\n" + line + "\n";
}

// Returns false when the player has no class, and GetHighlightText then shows nothing. Otherwise
// returns true; a stat that matches no branch keeps the default text the caller put into out.
bool UIStatValue::NormalStatText(std::string& out) const
{
    const UIGameView& view = GetUIGameView();
    if (!view.PlayerHasClass())
        return false;
    // The branches below work on this raw number, while the current line holds the formatted one
    // with colour and conversion.
    const int v = GetStatValue(0);
    const std::string current = "$$CurrentAmount$$: " + BuildValueText(true, true) + "\n";
    const std::string powerName = view.GetPowerName();
    auto assignNamed = [this, &out, &current]
    {
        out = "$$" + statName + "$$\n\n" + current;
    };
    // Power is named by the view's power name instead of by the stat's own key.
    if (statIndex == CharacterStat::Power)
    {
        out = powerName + "\n" + BuildValueText(false, true);
        return true;
    }
    if (IsAttribute())
    {
        out = !highlightText.empty() ? highlightText + "\n\n"
                                     : "$$" + statName + "$$\n$$" + statName + "Desc$$\n\n";
        // The maxed mark goes on the base amount, the number that the limit applies to. The
        // current amount below is therefore built with markMaxed off, or the mark would appear
        // twice.
        const bool maxed = maxedColor != 0 && IsBaseAttributeMaxed();
        std::string base = maxed ? ColourCode(maxedColor) : std::string();
        base += FormatString("%d", GetBaseAttribute());
        if (maxed)
            base += " (maxed)" + ColourCode(kPopColour);
        out += "$$BaseAmount$$: " + base + "\n";
        out += "$$CurrentAmount$$: " + BuildValueText(true, false) + "\n";
        // Captain has no per-point lines; what it brings is the hull, so the present hull and the
        // next one are listed with the captain amount the next one needs.
        if (statIndex == CharacterStat::Captain)
        {
            const Hull* hull = view.GetPlayerHull();
            out += HullLines(hull, view.GetPlayerClass()) + "\n";
            if (const Hull* next = hull ? hull->GetNextHull() : nullptr)
            {
                std::string line;
                MakeTextKey(line, "NextHullCaptainAmount", "%d", next->MinCaptain);
                out += line + "\n" + HullLines(next, view.GetPlayerClass());
            }
            else
                out += "$$NoNextHull$$";
        }
        else
        {
            out += AttributeLines(statIndex, double(v), powerName);
            out += "\n" + FormatString("$$StatAt$$ %d $$%s$$:\n", v + 1, statName.c_str());
            out += AttributeLines(statIndex, double(v) + 1.0, powerName);
        }
        out += NextBonusSkillText(statIndex);
        return true;
    }
    // Odds against a monster at the player's level.
    const int level = view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, CharacterStat::Level);
    // The share is a fraction and is turned into a percentage here. The format passed in must take
    // a floating-point number first and the level second.
    auto levelLine = [&](const char* key, const char* format, double share)
    {
        std::string line;
        MakeTextKey(line, key, format, share * 100.0, level);
        out = "$$" + statName + "$$\n\n" + current + line;
    };
    // Branches that use the game data also test this pointer; without it they are passed over and
    // the later tests are tried.
    const GameData* data = g_gameData;
    if (statIndex == CharacterStat::Attack && data)
    {
        // The player's attack is set against the monster's defence here, and the Defense branch
        // does the reverse. The two arguments of GetContestChance change places accordingly,
        // attacker first.
        const int defense = GenericMonsterRating(level, false);
        std::string hit, critical;
        MakeTextKey(hit, "XChanceToHitLevelYMonster", "%.0f%% %d",
                    double(data->GetContestChance(v, defense, kContestWeight)) * 100.0, level);
        MakeTextKey(critical, "XCriticalHitBonusFromAttack", "+%.1f%% %d",
                    double(data->GetCriticalBonusFromAttack(defense, v)) * 100.0, level);
        out = "$$" + statName + "$$\n\n" + current + hit + "\n" + critical;
    }
    else if (statIndex == CharacterStat::Defense && data)
    {
        const int attack = GenericMonsterRating(level, true);
        std::string hit, critical;
        MakeTextKey(hit, "XChanceLevelYMonsterWillHitYou", "%.0f%% %d",
                    double(data->GetContestChance(attack, v, kContestWeight)) * 100.0, level);
        // The bonus is shown with its sign turned round. A bonus of 0.0 times -100 is -0.0, which
        // would print as +-0.0%; adding 0.0 makes it a plain zero.
        MakeTextKey(critical, "XCriticalHitBonusFromDefense", "+%.1f%% %d",
                    double(data->GetCriticalBonusFromDefense(v, attack)) * -100.0 + 0.0, level); // no "-0.0"
        out = "$$" + statName + "$$\n\n" + current + hit + "\n" + critical;
        struct Line
        {
            const char* format;
            int stat;
        };
        const Line lines[] = {{"\n\n$$Block$$: %d", CharacterStat::Block},
                              {"\n$$Parry$$: %d", CharacterStat::Parry},
                              {"\n$$Deflection$$: %d", CharacterStat::Deflection},
                              {"\n$$Evade$$: %d", CharacterStat::Evade},
                              {"\n$$Dodge$$: %d", CharacterStat::Dodge}};
        // Avoidance stats below 1 are left out. The first format carries the blank line that
        // separates the list from the text above, so without Block the list starts right on the
        // next line.
        for (const Line& line : lines)
            if (const int value = GetStatValueAt(line.stat); value >= 1)
                out += FormatString(line.format, value);
    }
    else if (statIndex == CharacterStat::ArmorPiercing)
    {
        const int armor = GenericMonsterArmor(level);
        // Piercing that matches or exceeds the armour counts as 100%, which also keeps an armour
        // of 0 from being divided by. Piercing 30 against armour 120 gives 25%.
        levelLine("ArmorPiercingText", "%.0f%% %d", v >= armor ? 1.0 : double(v) / double(armor));
    }
    else if (statIndex == CharacterStat::Armor && data)
    {
        assignNamed();
        std::string line;
        MakeTextKey(line, "AbsorbXDamageFromLevelYMonster", "%.0f%% %d",
                    double(data->GetArmorPercent(v, level)) * 100.0, level);
        out += line;
    }
    else if (InRange(statIndex, CharacterStat::ResistancePhysical, CharacterStat::ResistanceZombie) && data)
    {
        std::string line;
        const std::string type = EnumToName(StatToDamageType(statIndex), kDamageTypeNames);
        MakeTextKey(line, "AbsorbXYDamageFromLevelZMonster", "%.1f%% $$%s$$ %d",
                    double(data->GetResistancePercent(v, level)) * 100.0, type.c_str(), level);
        out = "$$" + statName + "$$\n\n" + current + line;
    }
    else if (statIndex == CharacterStat::Perception && data)
        levelLine("PerceptionTrapText", "%.0f%% %d", data->GetPerceptionChance(level, v, true));
    else if (statIndex == CharacterStat::DisarmTrap)
        levelLine("DisarmTrapText", "%.0f%% %d", v == 0 ? 0.0 : double(LevelDifferenceFactor(v, level)));
    else if (statIndex == CharacterStat::LockPicking && data)
        levelLine("LockPickingText", "%.0f%% %d", data->GetLevelGapChance(level, v));
    else if (statIndex == CharacterStat::Radar && data)
    {
        out = "$$" + statName + "$$\n$$" + statName + "Desc$$\n\n" + current;
        // Without a maximum range to compare with, the share is taken as the full 100%.
        const double range =
            data->MaxRadarRange > 0.0f ? double(data->GetRadarRange(level, v)) / data->MaxRadarRange : 1.0;
        std::string line;
        MakeTextKey(line, "XMaxRadarWithLevelYMonster", "%.0f%% %d", range * 100.0, level);
        out += line + "\n";
    }
    else if (statIndex == CharacterStat::MinDamage)
        out = FormatString("$$Damage$$\n\n%d %s %d $$DamagePerSuccessfulHit$$", v, divider.c_str(),
                           GetSecondStatValue());
    else if (statIndex == CharacterStat::Money)
        out = "$$Money$$\n\n" + FormatMoneyLines(v) + "\n\n" + FormatCoinRates();
    else if (const char* regen = RegenKey(statIndex))
    {
        std::string line;
        MakeTextKey(line, regen, "%s", BuildValueText(true, true).c_str());
        out = "$$" + statName + "$$\n\n" + line;
    }
    else if (statIndex == CharacterStat::TempCriticalHit || statIndex == CharacterStat::TempCrushingBlow)
        out = "$$" + statName + "$$" +
              (statIndex == CharacterStat::TempCriticalHit ? "\n$$CriticalHitDesc$$" : "\n$$CrushingBlowDesc$$") +
              "\n\n" + current;
    else if (statIndex == CharacterStat::MagicChance || statIndex == CharacterStat::FoodSense)
        out = "$$" + statName + "$$" +
              (statIndex == CharacterStat::MagicChance ? "\n$$MagicChanceDesc$$" : "\n$$FoodSenseDesc$$") +
              "\n\n" + current;
    else if (statIndex == CharacterStat::TempEscapeNotice)
        out = "$$" + statName + "$$\n\n" + current + "\n$$TempEscapeNoticeDesc$$";
    else if (statIndex == CharacterStat::ECM || statIndex == CharacterStat::ECCM)
        out = "$$" + statName + "$$\n$$" + statName + "Desc$$\n\n" + current;
    else if (statIndex == CharacterStat::ItemDps)
        out = "$$" + statName + "$$\n\n" + BuildValueText(true, true) + " $$DamagePerSecond$$";
    else if (statIndex == CharacterStat::LightIntensity || statIndex == CharacterStat::ExtraMoney ||
             statIndex == CharacterStat::ItemsChance || InRange(statIndex, 147, 153) || InRange(statIndex, 190, 206))
        assignNamed();
    return true;
}

// Health text is added to the default in out, while damage per second and maximum speed replace
// it. Other stats leave it as it came.
void UIStatValue::OtherStatText(std::string& out) const
{
    const EntityBase* entity = GetEntity();
    const GameData* data = g_gameData;
    if (statIndex == StatOtherIndex::Health && entity && data)
    {
        // The equipped items' structure, weighed against maximum health, sets the share of damage
        // that goes to components. The line prints what remains: a share of 0.25 gives 75.
        const float share =
            data->GetComponentDamagePercent(entity->GetMaxHealth(), ComponentStructure(*entity));
        if (share > 0.0f)
        {
            std::string line;
            MakeTextKey(line, "StructureDamagePercent", "%.0f", (1.0 - double(share)) * 100.0);
            out += "\n\n" + line + "\n\n$$StructureDamageTypeDesc$$";
        }
    }
    else if (statIndex == StatOtherIndex::Dps && entity)
        out = FormatString("$$DPS$$\n\n%.1f $$DamagePerSecond$$", double(entity->GetDamagePerSecond()));
    else if (statIndex == StatOtherIndex::MaxSpeed && data)
    {
        const UIGameView& view = GetUIGameView();
        std::string limit;
        // The limit is found by asking for the speed of a huge thrust on a weight of 1, so the
        // text follows the speed formula instead of repeating a number from it.
        MakeTextKey(limit, "MaxSpeedDesc", "%.0f",
                    double(data->GetMaxSpeedFromThrust(1000000, 1, 1.0f, 1.0f, true)));
        out = "$$" + statName + "$$\n" + limit + "\n\n$$CurrentAmount$$: " + BuildValueText(true, true);
        const int thrust =
            view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, CharacterStat::Thrust);
        const int weight =
            view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, CharacterStat::Weight);
        // The usual speed is added just while the player is slowed. It is worked out from thrust
        // and weight at normal speed; without thrust the normal speed itself is used.
        if (view.GetPlayerMovementSpeed() < kNormalSpeed)
        {
            const float usual =
                thrust >= 1 ? data->GetMaxSpeedFromThrust(thrust, weight, kNormalSpeed, kNormalSpeed, true)
                            : kNormalSpeed;
            out += FormatString(" ($$MaxSpeedUsually$$ %d)", RoundToInt(usual));
        }
        out += "\n";
        if (thrust >= 1 && weight != 0)
            out += FormatString("  $$Thrust$$: %d\n  $$Weight$$: %d\n", thrust, weight);
    }
}

bool UIStatValue::GetHighlightText(int x, int y, std::string& out, std::string& extra)
{
    // A redirect hands the request to another widget. Comparing with this stops a widget that
    // names itself from calling itself without end. If the target isn't found or has no text, the
    // widget goes on to build its own.
    if (!highlightRedirect.empty() && g_uiSystem)
        if (UIWidget* target = g_uiSystem->FindWidget(highlightRedirect);
            target && target != this && target->GetHighlightText(x, y, out, extra))
            return true;
    const UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer())
        return false;
    // The default text: name, then value as drawn. It is assigned, not appended, so anything a
    // redirect target left in out is dropped.
    out = "$$" + statName + "$$\n" + BuildValueText(false, true);
    if (statType == StatType::Normal && !NormalStatText(out))
        return false;
    // Covenant money is counted in crystals, so the default text is replaced by one with that
    // unit.
    if (statType == StatType::Covenant && statIndex == CovenantStat::Money)
        out = FormatString("$$Money$$\n\n%d $$Crystals$$", GetStatValue(0));
    if (statType == StatType::Other)
        OtherStatText(out);
    if (statType == StatType::Other && statIndex == StatOtherIndex::ArmorPlating)
        out += "\n\n$$ArmorPlatingDamageTypeDesc$$";
    if (statType == StatType::Other && statIndex == StatOtherIndex::Shields)
        out += "\n\n$$ShieldsDamageTypeDesc$$";

    // Closing: the widget's own text and sources, the increase hint, the regeneration rates.
    if (!highlightText.empty())
        out += highlightText;
    if (HasHighlightTextSource())
        out += BuildSourceText(highlightTextSource);
    // The hint is added only if the text exists, since most likely keys built from a stat name
    // would otherwise end up in the text unresolved.
    if (g_localization && g_localization->HasText(statName + "IncreaseHint"))
        out += "$$" + statName + "IncreaseHint$$";
    // One row ties a displayed stat on a given kind of entity to the regeneration stat that
    // belongs to it. All three of entity, type and index must match.
    struct Regen
    {
        int entity, type, index;
        const char* key;
        int stat;
    };
    const Regen regens[] = {
        {UIEntity::PlayerServer, StatType::Other, StatOtherIndex::Shields, "RegeneratesShieldsPerSecond",
         CharacterStat::TempShieldsRegen},
        {UIEntity::PlayerServer, StatType::Other, StatOtherIndex::ArmorPlating, "RegeneratesArmorPlatingPerSecond",
         CharacterStat::TempArmorPlatingRegen},
        {UIEntity::PlayerClient, StatType::Other, StatOtherIndex::Health, "RegeneratesXHealthPerSecond",
         CharacterStat::TempHealthRegen},
        {UIEntity::PlayerClient, StatType::Normal, CharacterStat::Power, "RegeneratesPowerPerSecond",
         CharacterStat::TempPowerRegen},
    };
    for (const Regen& r : regens)
        if (entityType == r.entity && statType == r.type && statIndex == r.index)
        {
            // The rate is read from the player's client entity even for the rows that match the
            // server entity. It is stored in hundredths, so 250 prints as 2.50.
            const int rate = view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, r.stat);
            std::string line;
            MakeTextKey(line, r.key, "%.2f", double(rate) / 100.0);
            out += "\n\n" + line;
        }
    return true;
}

std::string UIStatValue::GetSourceText(int source, int number, const std::string& argument)
{
    // This class answers one source itself, the price of taking attribute points back; the others
    // go to the base class.
    if (source == UITextSource::None)
        return std::string();
    if (source != UITextSource::DecreaseAttributeMoney)
        return UIWidget::GetSourceText(source, number, argument);
    const UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer() || !view.PlayerHasClass() || !IsAttribute())
        return std::string();
    float each = DatabaseEntry::GetFloat(GameSystem(), "ValueEachPointAttributeBuyBack", 0.0f);
    // Only points above the class's starting value are charged, and the total is rounded down
    // once: at 10.5 a point, a base of 22 over a start of 20 costs 21.
    int cost = int(std::floor(each * float(GetBaseAttribute() - view.GetClassBaseAttribute(statIndex))));
    int money = view.GetStatValue(UIEntity::PlayerClient, entityIndex, StatType::Normal, CharacterStat::Money);
    // The price turns red when it exceeds the player's money; having exactly enough still shows
    // green.
    return "$$CostToDecrease$$:" + ColourCode(cost > money ? kRedColour : kGreenColour) +
           FormatString("\n  $$Money$$: %s", FormatMoney(cost, true).c_str()) + ColourCode(kPopColour);
}
