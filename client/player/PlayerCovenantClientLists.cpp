// The member lists of the covenant screens: the plain list (members, raid, hunt and forage choices, an
// NPC's relations) and the detailed table sorted by the player's choice.
#include "client/player/PlayerCovenantClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"

#include <algorithm>
#include <strings.h>

namespace
{
// Bit 9 of the entity's flags, the value 512, tested by StatusSuffix.
constexpr uint32_t kFlagKidnapped = 1u << 9;
constexpr int kSkillPointsStat = 13; // skill i's points are stat 13 + i
// Opinion bands of a member's view of another.
constexpr float kHateBelow = 40.0f;
// Opinions from 40 up to but not including 45 get colour 5, and those below 40 get colour 1.
constexpr float kDislikeBelow = 45.0f;
// Opinions above 60 get colour 2; from 45 to 60 the number stays uncoloured.
constexpr float kLikeAbove = 60.0f;
// Both bounds are exclusive: an insanity of 75.0 is plain, 80.0 gets colour 5 and 90.1 colour 1.
constexpr float kUnstableAbove = 75.0f, kInsaneAbove = 90.0f;
// Indexed by a recruit's activity, 0 to 4. A new entry also needs the range test in
// BuildDetailedNpcList widened.
constexpr const char* kFocusKeys[] = {"$$NpcFocusNormal$$", "$$NpcFocusWork$$", "$$NpcFocusGuard$$",
                                      "$$NpcFocusPlay$$", "$$NpcFocusConstruction$$"};
// The position is the group number used in AppendSkillAbbreviations, so the order here must match
// the tests there.
constexpr const char* kSkillGroupKeys[] = {"$$CombatSkillAbbrev$$",       "$$HuntingSkillAbbrev$$",
                                           "$$ForagingSkillAbbrev$$",     "$$FoodSkillAbbrev$$",
                                           "$$CraftingSkillAbbrev$$",     "$$EntertainmentSkillAbbrev$$",
                                           "$$OtherSkillAbbrev$$"};

// The name is resolved to a database id, which is then looked for among the entity's effects.
// Without a database or such an entry the answer is false.
bool HasEffect(const EntityClient& entity, const char* effectName)
{
    const DatabaseEntry* effect = g_database ? g_database->FindEntry(effectName) : nullptr;
    if (!effect)
        return false;
    const auto& effects = entity.record.statusEffects;
    return std::any_of(effects.begin(), effects.end(), [&](const auto& e) { return e.entryId == effect->Id(); });
}

bool DerivesFromNamed(const DatabaseEntry* entry, const char* name)
{
    const DatabaseEntry* base = g_database ? g_database->FindEntry(name) : nullptr;
    return base && DatabaseEntry::DerivesFrom(entry, base);
}

bool AnyFloatAbove0(const DatabaseEntry* entry, std::initializer_list<const char*> keys)
{
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return DatabaseEntry::GetFloat(entry, k) > 0.0f; });
}

// Puts text between a three-digit colour code and ^c145, the code the lists return to afterwards:
// colour 1 and "-5" give "^c001-5^c145".
std::string Wrapped(int color, const std::string& text)
{
    return FormatString("^c%03d", color) + text + "^c145";
}

// Returns the mark shown behind a member's name and tells through blocked whether the member can
// be chosen for an activity. The first state that holds wins: possessed blocks without a mark,
// then kidnapped, then petrified. With withPossessed false, possession is not looked at and the
// other two still are. A missing entity gives no mark and does not block.
std::string StatusSuffix(const EntityClient* entity, bool withPossessed, bool& blocked)
{
    blocked = false;
    if (!entity)
        return std::string();
    // Set ahead of the tests so that each early return below reports a blocked member; it is taken
    // back once none of them has held.
    blocked = true;
    if (withPossessed && HasEffect(*entity, "StatusEffectQuestPossessed"))
        return std::string();
    if (entity->flags & kFlagKidnapped)
        return " (^c001$$Kidnapped$$^c145)";
    if (HasEffect(*entity, "StatusEffectQuestPetrify"))
        return " (^c001$$StatusEffectPetrified$$^c145)";
    blocked = false;
    return std::string();
}

// Empty when the entity or its class is missing. The display name is built from the recruit's
// stats, not from the entity's.
std::string ClassInfoText(const EntityClient* entity, const RecruitClient& recruit)
{
    const CharacterClass* characterClass = entity ? entity->GetCharacterClass() : nullptr;
    return characterClass ? characterClass->GetDisplayName(&recruit.stats, -1, -1) : std::string();
}

// The local player must exist before the entity is asked about the party; otherwise the answer is
// false.
bool InParty(const EntityClient* entity)
{
    return entity && g_gameClient && g_gameClient->GetLocalPlayer() && entity->IsPartyMemberEntity();
}
} // namespace

// Appends to text without clearing it, so callers can put it behind a name. Nothing is appended
// when no group applies, which FillNpcList relies on to take its separator off again.
void PlayerCovenantClient::AppendSkillAbbreviations(const RecruitClient& recruit, std::string& text)
{
    // One flag for each abbreviation, so that several skills of one group still give it once.
    bool groups[7] = {};
    for (int p = 0; p < recruit.GetSkillCount(); ++p)
    {
        const DatabaseEntry* entry = g_database ? g_database->GetEntryById(recruit.GetSkillId(p)) : nullptr;
        if (!entry)
            continue;
        // The combat group needs points in the skill as well as the right base entry: skill 2
        // counts only if stat 15 is above 0. The other groups go by the entry's own values.
        if (recruit.stats.Get(kSkillPointsStat + p) > 0 &&
            (DerivesFromNamed(entry, "BaseSkillOffense") || DerivesFromNamed(entry, "BaseSkillOffenseArea")))
            groups[0] = true;
        if (AnyFloatAbove0(entry, {"DynamicStatMultHunting", "DynamicStatMultForaging", "DynamicStatMultFishing",
                                   "DynamicStatMultTrapping"}))
            groups[1] = true;
        if (AnyFloatAbove0(entry, {"DynamicStatMultHealthPotionForaging", "DynamicStatMultManaPotionForaging"}))
            groups[2] = true;
        groups[3] = groups[3] || DatabaseEntry::GetInt(entry, "FoodSkill") != 0;
        groups[4] = groups[4] || DatabaseEntry::GetInt(entry, "CraftingSkill") != 0;
        groups[5] = groups[5] || DatabaseEntry::GetInt(entry, "EntertainmentSkill") != 0;
        // Looks at the flags gathered from all skills up to this one. The last group is therefore
        // set only while groups 0 to 5 are all unset, and only by a skill that requires no item;
        // groups + 6 ends the search before the last flag itself.
        if (std::none_of(groups, groups + 6, [](bool g) { return g; }) &&
            DatabaseEntry::GetString(entry, "ItemRequirement").empty())
            groups[6] = true;
    }
    // Written in table order, whatever order the skills come in, so that the abbreviations line up
    // between members.
    for (int g = 0; g < 7; ++g)
        if (groups[g])
            text += kSkillGroupKeys[g];
}

// Keeps the lines already in out and adds behind them, by making the present size the first line
// to write.
void PlayerCovenantClient::BuildNpcList(const EntityClient* subject, bool hunting, bool raid, bool foraging,
                                        bool friendsOnly, bool enemiesOnly, std::vector<ListLine>& out) const
{
    FillNpcList(subject, hunting, raid, foraging, friendsOnly, enemiesOnly, out, out.size());
}

// Writes its lines over those from first on, grows the vector only when they run out, and at the
// end cuts off what is left of a longer earlier fill. Lines before first are untouched. first must
// not exceed out.size(), since growth happens only when the two are equal. hunting, raid and
// foraging all mean that members are being chosen, and here they have the same effect.
void PlayerCovenantClient::FillNpcList(const EntityClient* subject, bool hunting, bool raid, bool foraging,
                                       bool friendsOnly, bool enemiesOnly, std::vector<ListLine>& out,
                                       std::size_t first) const
{
    const int subjectSlot = FindRecruitIndex(subject);
    // Without a recruit for the subject, the opinion filter and the number in brackets are both
    // left out, and friendsOnly and enemiesOnly have no effect.
    const RecruitClient* subjectRecruit = GetRecruitSlot(subjectSlot);
    const bool choosing = hunting || raid || foraging;
    std::size_t count = first;
    for (int i = 0; i < int(recruitSlots.size()); ++i)
    {
        const RecruitClient* recruit = recruitSlots[std::size_t(i)];
        if (!recruit || i == subjectSlot)
            continue;
        // The filter bounds are inclusive: friends are kept from 60 up and enemies from 45 down. A
        // member at exactly 60.0 is listed as a friend, though the number gets no colour.
        const float v = subjectRecruit ? subjectRecruit->GetOpinionOf(i) : 0.0f;
        if (subjectRecruit && ((friendsOnly && v < kLikeAbove) || (enemiesOnly && v > kDislikeBelow)))
            continue;
        // A line emptied for each member: nothing of the previous member's carries over, only the
        // strings' storage.
        if (count == out.size())
            out.emplace_back();
        // Taken only after the vector has grown, as emplace_back may move the lines and would
        // leave an earlier reference dangling.
        ListLine& line = out[count++];
        line.extraText.clear();
        line.number = 0.0f;
        line.sortText.clear();
        const EntityClient* entity = recruit->GetEntity();
        line.text.clear();
        recruit->AppendName(line.text);
        if (InParty(entity))
            line.text += " ($$InParty$$)";
        bool blocked = false;
        line.text += StatusSuffix(entity, true, blocked);
        // A blocked member is greyed only in a list to choose from. In the plain list the mark is
        // shown and the line stays enabled.
        line.enabled = !choosing || !blocked;
        if (subjectRecruit)
        {
            // The tests run from the lowest band up: 38 gives 1, 43 gives 5, 72 gives 2, and 50
            // gives 0, which means no colour code at all.
            const int color = v < kHateBelow ? 1 : v < kDislikeBelow ? 5 : v > kLikeAbove ? 2 : 0;
            line.text += " (";
            if (color)
                line.text += FormatString("^c%03d", color);
            line.text += FormatString("%0.1f", double(v));
            if (color)
                line.text += "^c145";
            // Comes after the colour has been reset, so only the number is coloured. A spouse at
            // 72 reads " (^c00272.0^c145 $$RelationshipMarried$$)".
            switch (subjectRecruit->GetRelationshipKind(i))
            {
            case 1: line.text += " $$RelationshipMarried$$"; break;
            case 2: line.text += " $$RelationshipChild$$"; break;
            case 3: line.text += " $$RelationshipParent$$"; break;
            case 4: line.text += " $$RelationshipSibling$$"; break;
            default: break;
            }
            line.text += ")";
        }
        if (choosing)
        {
            // The separator goes in before it is known whether any abbreviation follows. If the
            // text grew by just its 3 characters, it is cut back to the length remembered here.
            const std::size_t before = line.text.size();
            line.text += " - ";
            AppendSkillAbbreviations(*recruit, line.text);
            if (line.text.size() == before + 3)
                line.text.resize(before);
        }
        line.description.clear();
        recruit->AppendName(line.description);
        if (entity)
        {
            line.description += "\n";
            line.description += ClassInfoText(entity, *recruit);
        }
        // The slot number, not the line's position, so a choice leads back to the right recruit
        // even when empty or filtered slots were passed over.
        line.name = FormatString("%d", i);
    }
    out.resize(count);
}

// Exactly one of the two filters is on: the enemies for dislikes, the friends otherwise. Each line
// is appended with a newline in front, so out can already hold a heading.
void PlayerCovenantClient::BuildNpcListEntry(const EntityClient* subject, bool dislikes, std::string& out) const
{
    std::vector<ListLine> lines;
    BuildNpcList(subject, false, false, false, !dislikes, dislikes, lines);
    for (const ListLine& line : lines)
        out += "\n" + line.text;
}

void PlayerCovenantClient::BuildDetailedNpcList(std::vector<ListLine>& out) const
{
    // Modes come in pairs, the even one ascending and the odd one descending: 0 and 1 name, 2 and
    // 3 level, 4 and 5 class, 6 and 7 happiness, 8 and 9 insanity, 10 and 11 activity.
    const int mode = g_userVarSystem ? g_userVarSystem->GetInt("NpcListSort") : 0;
    const std::size_t first = out.size();
    for (int i = 0; i < int(recruitSlots.size()); ++i)
    {
        const RecruitClient* recruit = recruitSlots[std::size_t(i)];
        if (!recruit)
            continue;
        ListLine line;
        const EntityClient* entity = recruit->GetEntity();
        std::string nameText = recruit->GetName();
        // Taken before the party and status marks are added to the name, so that they do not
        // affect the order.
        if (mode == 0 || mode == 1)
            line.sortText = nameText;
        if (InParty(entity))
            nameText += " ($$InParty$$)";
        // Needed only as an argument here: this table is for reading, and its lines are enabled
        // whatever the member's state.
        bool blocked = false;
        nameText += StatusSuffix(entity, false, blocked);
        // A member whose entity the client does not hold shows empty level, class and happiness.
        // Nothing of the member before carries over: a member without a class shows none.
        std::string levelText, happinessText, shownClass;
        if (entity)
        {
            const int level = entity->record.level;
            levelText = FormatString("$$LevelAbrev$$ %d", level);
            if (mode == 2 || mode == 3)
                line.number = float(level);
            if (const CharacterClass* characterClass = entity->GetCharacterClass())
                shownClass = characterClass->GetDisplayName(&recruit->stats, -1, -1);
            const int happiness = entity->record.happiness;
            happinessText = FormatString("%d", happiness);
            // Below zero gets colour 1, and from LocalHeroMinHappiness up colour 2. Values
            // between, or a missing g_gameData, leave the number plain.
            if (happiness < 0)
                happinessText = Wrapped(1, happinessText);
            else if (g_gameData && happiness >= g_gameData->LocalHeroMinHappiness)
                happinessText = Wrapped(2, happinessText);
            if (mode == 6 || mode == 7)
                line.number = float(happiness);
        }
        // A member without a class has an empty text here and so comes first in mode 4 and last in
        // mode 5.
        if (mode == 4 || mode == 5)
            line.sortText = shownClass;
        std::string insanityText = FormatString("%0.1f", double(recruit->insanity));
        if (recruit->insanity > kInsaneAbove)
            insanityText = Wrapped(1, insanityText);
        else if (recruit->insanity > kUnstableAbove)
            insanityText = Wrapped(5, insanityText);
        if (mode == 8 || mode == 9)
            line.number = recruit->insanity;
        // An activity outside 0 to 4 gives an empty text instead of reading past the table.
        const std::string focusText =
            recruit->activity >= 0 && recruit->activity < 5 ? kFocusKeys[recruit->activity] : "";
        // The order is that of the text keys, not of the translated words: in mode 10 the
        // construction key comes first and the work key last.
        if (mode == 10 || mode == 11)
            line.sortText = focusText;
        std::string skillText;
        AppendSkillAbbreviations(*recruit, skillText);
        MakeTextKey(line.text, "DetailedNpcLine", "%s %s %s %s %s %s %s", nameText.c_str(), levelText.c_str(),
                    shownClass.c_str(), happinessText.c_str(), insanityText.c_str(), focusText.c_str(),
                    skillText.c_str());
        line.description = recruit->GetName() + "\n" + ClassInfoText(entity, *recruit);
        line.name = FormatString("%d", i);
        line.enabled = true;
        out.push_back(line);
    }
    // Only the lines added by this call are sorted, in a copy that is then written back over them,
    // so that lines the caller already had keep their place.
    std::vector<ListLine> built(out.begin() + std::ptrdiff_t(first), out.end());
    SortDetailedLines(built, mode);
    std::copy(built.begin(), built.end(), out.begin() + std::ptrdiff_t(first));
}

// Sorts upward by the one field the mode filled, sortText or number, and then turns the result
// round for odd modes. Lines that compare equal come in no fixed order, because std::sort is not
// stable.
void PlayerCovenantClient::SortDetailedLines(std::vector<ListLine>& lines, int mode)
{
    const bool byText = mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 10 || mode == 11;
    if (byText)
        std::sort(lines.begin(), lines.end(), [](const ListLine& a, const ListLine& b) {
            // Case is ignored, so "anna" comes before "Bert".
            return strcasecmp(a.sortText.c_str(), b.sortText.c_str()) < 0;
        });
    else
        std::sort(lines.begin(), lines.end(), [](const ListLine& a, const ListLine& b) { return a.number < b.number; });
    // In mode 3 the levels 4, 9, 2 are first sorted to 2, 4, 9 and then reversed to 9, 4, 2.
    if (mode % 2 != 0)
        std::reverse(lines.begin(), lines.end());
}

// Ties each list name to a builder that runs when the list is asked for. The command system must
// exist by then, or nothing is registered.
void RegisterCovenantNpcLists()
{
    if (!g_commandSystem)
        return;
    // Each provider fills the list from the live covenant mirror; without one the list stays empty.
    auto add = [](const char* name, auto build) {
        // build is captured by value because the provider is called after this function has
        // returned. Each builder has a type of its own, so each list also gets its own static
        // lines.
        g_commandSystem->AddEntryListProvider(name, [build](std::vector<ListProviderEntry>& entries) {
            const PlayerCovenantClient* covenant = g_client ? g_client->m_playerCovenant : nullptr;
            if (!covenant)
                return;
            // Lists refreshed each frame ask again and again: the lines' storage is kept between asks.
            static std::vector<ListLine> lines;
            // BuildDetailedNpcList appends, so the last ask's lines have to go first or they would
            // be listed again.
            lines.clear();
            build(*covenant, lines);
            // The strings can be moved out, as the lines are cleared before they are used again.
            for (ListLine& line : lines)
                entries.push_back({std::move(line.text), std::move(line.description), std::move(line.extraText),
                                   std::move(line.name), line.enabled});
        });
    };
    // The member lists are refilled: each ask writes its lines over the last ask's, and those into the
    // entries the list still holds, so that the same lines again take no new storage.
    auto refill = [](const char* name, auto build) {
        // The covenant is looked up anew at each ask, so no pointer to an old one is kept.
        g_commandSystem->AddEntryListProvider(
            name,
            [build](std::vector<ListProviderEntry>& entries) {
                const PlayerCovenantClient* covenant = g_client ? g_client->m_playerCovenant : nullptr;
                static std::vector<ListLine> lines;
                if (covenant)
                    build(*covenant, lines);
                else
                    lines.clear();
                // Brings the entries to the same length as the lines: surplus ones are dropped,
                // the rest stay to be overwritten below. With no covenant the lines are empty and
                // so is the list.
                entries.resize(lines.size());
                for (std::size_t k = 0; k < lines.size(); ++k)
                {
                    const ListLine& line = lines[k];
                    ListProviderEntry& entry = entries[k];
                    // Copied, not moved: both the line and the entry keep their string storage for
                    // the next ask.
                    entry.text = line.text;
                    entry.highlightText = line.description;
                    entry.extraText = line.extraText;
                    entry.value = line.name;
                    entry.enabled = line.enabled;
                }
            },
            true);
    };
    using Lines = std::vector<ListLine>;
    // The last argument is 0, so every fill starts at the first line and reuses the lines of the
    // one before. Passing l.size() instead would make the list grow at each ask.
    refill("getNpcList", [](const PlayerCovenantClient& c, Lines& l) { c.FillNpcList(nullptr, false, false, false, false, false, l, 0); });
    refill("getRaidNpcList", [](const PlayerCovenantClient& c, Lines& l) { c.FillNpcList(nullptr, false, true, false, false, false, l, 0); });
    refill("getHuntingNpcList", [](const PlayerCovenantClient& c, Lines& l) { c.FillNpcList(nullptr, true, false, false, false, false, l, 0); });
    refill("getForagingNpcList", [](const PlayerCovenantClient& c, Lines& l) { c.FillNpcList(nullptr, false, false, true, false, false, l, 0); });
    // Passes the hunting flag along with the subject, which adds the skill abbreviations behind
    // the opinion and disables blocked members.
    refill("getNpcRelationsList", [](const PlayerCovenantClient& c, Lines& l) {
        const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
        // Relations toward someone: none to show without a subject.
        if (const EntityClient* subject = player ? player->GetInteractionEntity() : nullptr)
            c.FillNpcList(subject, true, false, false, false, false, l, 0);
        else
            l.clear();
    });
    // Registered through add because this builder appends to its lines and does not overwrite
    // them.
    add("getDetailedNpcList", [](const PlayerCovenantClient& c, Lines& l) { c.BuildDetailedNpcList(l); });
}
