// QuestBase's display texts: the pieces (people, monsters, levels, items), the description, the
// thanks, progress and failure texts and the title. Every text is made of text keys with parameters,
// so the server and the client build the same text and translate it where it is shown.
#include "gamedata/QuestBase.h"

#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "content/NameGenerator.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/Money.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/QuestWorld.h"

#include <algorithm>

namespace
{
// Follows each coloured name, so that the rest of the line is not drawn in the name's colour.
constexpr const char* kEndColour = "^c145";
constexpr const char* kLevelColour = "^c002";
constexpr int kUniqueRarity = MonsterType::kFirstUniqueRarity;
// ItemRarity values whose colours a reward item's name takes.
constexpr int kItemRarityUnique = 6;
constexpr int kItemRarityArtifact = 7;
constexpr int kItemRarityLegendary = 8;

// Indexed by failReason, so the order of the rows is fixed and a new reason needs a new row at its
// own number. Row 0 is a filler, because GetFailureText treats 0 as "no reason given".
const char* const kFailReasonKeys[QuestBase::kMaxFailReason + 1] = {
    "",
    "$$QuestFailGiverKilled$$",
    "$$QuestFailNpcDied$$",
    "$$QuestFailNpcGaveUp$$",
    "$$QuestFailEnemyObjective$$",
    "$$QuestFailNpcSolved$$",
    "$$QuestFailCovenantSolved$$",
    "$$QuestFailMonsterSolved$$",
    "$$QuestFailPlayerKilled$$",
    "$$QuestFailNpcRenegade$$",
    "$$QuestFailNpcInsane$$",
    "$$QuestFailTimeRanOut$$",
    "$$QuestFailPlanetTypeInvalid$$",
    "$$QuestFailNpcDied$$", // a rescue quest says so in its own words
    "$$QuestFailNpcDied$$",
    "$$QuestFailCovenantDestroyed$$",
};

// The text as a key with parameters: "$$Key~<a@@b@@>~$$". A text that is no key is taken as one.
template <class... Args> std::string Keyed(const std::string& text, const char* format, Args... args)
{
    // Markers are stripped first, so "$$Name$$" and "Name" give the same key. The parameters carry
    // no names, only their order, so changing the order in a format changes what a translated text
    // shows. The arguments must match the format as in printf.
    std::string out;
    MakeTextKey(out, StripTextKeyMarkers(text), format, args...);
    return out;
}

std::string Key(const std::string& name)
{
    return std::string(kTextKeyMarker) + name + kTextKeyMarker;
}

// Without localization no key counts as translated, so the "From" variants are not chosen and the
// base text is used.
bool HasTranslation(const std::string& key)
{
    return g_localization && g_localization->HasText(key);
}

// Without localization the "s" ending is added.
bool AddsPluralEnding()
{
    return !g_localization || g_localization->AddsPluralEnding();
}

std::string ArticleFor(const std::string& word)
{
    if (g_localization)
        return g_localization->Article(word);
    return word.empty() ? "" : "a";
}

// The text with "From" and the first suffix that has a translation; the text itself without one.
std::string WithFromVariant(const std::string& text, const std::string& first, const std::string& second)
{
    // For the text "$$Greeting$$" and the first suffix "Smith", the key "GreetingFromSmith" is
    // looked up and, if translated, returned as "$$GreetingFromSmith$$". The second suffix is
    // tried only after that.
    const std::string key = StripTextKeyMarkers(text);
    if (!first.empty() && HasTranslation(key + "From" + first))
        return Key(key + "From" + first);
    if (!second.empty() && HasTranslation(key + "From" + second))
        return Key(key + "From" + second);
    return text;
}

// An index outside the list gives an empty string, so callers can pass a rolled index such as
// textIndex or choiceIndex without checking it against the list.
std::string ListAt(const std::vector<std::string>& list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : std::string();
}

std::string EntryName(const DatabaseEntry* entry)
{
    return entry ? DatabaseEntry::GetString(entry, "Name") : "";
}

// Both ends belong to the range.
bool InRange(int type, int lo, int hi)
{
    return type >= lo && type <= hi;
}
} // namespace

std::string QuestBase::TextListAt(int index) const
{
    return definition ? ListAt(definition->TextList, index) : std::string();
}

// Selects the origin level for 0, the second target for 1 and the target level for other values.
// An unset level or a missing world gives an empty text.
std::string QuestBase::GetTargetLevelText(int which, bool plain)
{
    const int index = which == 0 ? originLevel : which == 1 ? GetSecondTargetLevel() : GetTargetLevel();
    if (index < 0 || !g_questWorld)
        return "";
    const GameBase* game = GetGame();
    std::string name = g_questWorld->GetLevelName(index, game);
    // For a sub-level the full form also names the root level above it. The plain form leaves that
    // out but keeps the colour.
    if (!plain && g_questWorld->IsSubLevel(index))
        name = Keyed("LevelUnderLevel", "%s %s", name.c_str(),
                     g_questWorld->GetLevelName(g_questWorld->GetRootLevel(index), game).c_str());
    return kLevelColour + name + kEndColour;
}

// Builds a monster's name from independent switches. The count decides the grammar and is not
// itself written; callers put the number in front where they want one.
std::string QuestBase::GetMonsterName(const MonsterType* type, int count, bool colour, bool plural,
                                      bool addition, const std::string& nameOverride) const
{
    if (!type)
        return "";
    const bool boss = questType == QuestType::Boss;
    const bool unique = type->Rarity >= kUniqueRarity;
    std::string out;
    if (colour && (boss || unique) && g_gameData)
        out += g_gameData->MonsterColor[kUniqueRarity];
    // The type's own plural is used only with plural set and a count above 1, and it takes
    // precedence over an override name. Otherwise the singular gets an "s" for any count but 1, so
    // "Wolf" with count 0 or 2 becomes "Wolfs" where the language adds endings.
    if (plural && count > 1 && !type->PluralName.empty())
        out += type->PluralName;
    else
    {
        out += nameOverride.empty() ? type->Name : nameOverride;
        if (AddsPluralEnding() && count != 1)
            out += "s";
    }
    if (colour && (boss || unique))
        out += kEndColour;
    // The addition explains a unique monster by its base type, with an article. Boss quests leave
    // it out.
    if (addition && !boss && unique && !type->BaseName.empty())
        out +=
            Keyed("MonsterTypeAddition", "%s %s", ArticleFor(type->BaseName).c_str(), type->BaseName.c_str());
    return out;
}

std::string QuestBase::GetMonsterTargetText(int count, bool colour, bool plural, bool addition, int goal)
{
    // Renegade quests are aimed at a person, so person 1's name stands in for the monster and the
    // count and colour switches have no effect.
    if (questType == QuestType::Renegade || questType == QuestType::RenegadeAttack)
        return GetTargetName(1);
    std::string out =
        GetMonsterName(GetTargetEntry(goal), count, colour, plural, addition, GetTargetNameRef(goal));
    // The suffix for hunters appears only when the definition names no default monster; the one
    // for scouts always appears.
    if (questType == QuestType::MonsterScout)
        out += " $$MonsterScout$$";
    else if (questType == QuestType::MonsterHunter && definition && definition->DefaultMonster.empty())
        out += " $$MonsterHunter$$";
    return out;
}

// Names are built on first use and kept in npcNames, which is why this method and those that call
// it are not const.
std::string QuestBase::GetTargetName(int i)
{
    if (i < 0 || i >= kPeople || !definition)
        return "";
    std::string& cached = npcNames[size_t(i)];
    // A filled name is returned as it stands. A later change of seed, gender or covenant shows
    // only once the cached name has been emptied.
    if (!cached.empty())
        return cached;
    const QuestDefinition& d = *definition;
    if (d.NeedRandomNpcName || d.PickRandomNpc || d.PickRandomCovenantPlanet || d.PickRandomRecruit ||
        questType == QuestType::DeadlyPoison || questType == QuestType::Illness)
    {
        // The saved seed goes into the generator with the list for the person's gender, so the
        // name need not travel with the record.
        if (g_nameGenerator)
            g_nameGenerator->Generate(cached, npcIsMale[size_t(i)] ? "npcsMale" : "npcsFemale",
                                      int(npcNameSeeds[size_t(i)]));
        // The covenant is added in brackets, as in "Ann (Name)". TitleWithParameters looks for
        // this " (" to cut the covenant off again, so the two must change together.
        const std::string covenant = GetCovenantName(i);
        if (!covenant.empty())
            cached += " (" + covenant + ")";
    }
    else if ((questType == QuestType::Petrify || questType == QuestType::Kidnapping) && choiceIndex >= 0 &&
             choiceIndex < GetTownNpcCount())
        cached = GetTownNpcName(choiceIndex);
    // Empty doubles as "not built yet": a person without a name is worked out again at the next
    // call, and can still get one when the missing data turns up.
    return cached;
}

std::string QuestBase::GetCovenantName(int i) const
{
    std::string out;
    const GameBase* game = GetGame();
    // Person 0 belongs to the giver's covenant and person 1 to the target's. Person 2 has none, so
    // the name stays empty.
    const int covenant = i == 0 ? giverCovenant : i == 1 ? targetCovenant : -1;
    if (game && covenant != -1)
        game->GetCovenantName(covenant, out);
    return out;
}

std::string QuestBase::GetQuestItemName(int count) const
{
    if (!questItemEntry)
        return "";
    // The item's own plural is used for counts above 1. Without one, or for a count of 0, the
    // singular name gets an "s" where the language adds endings.
    const std::string plural = DatabaseEntry::GetString(questItemEntry, "NamePlural");
    if (count > 1 && !plural.empty())
        return plural;
    std::string name = EntryName(questItemEntry);
    if (AddsPluralEnding() && count != 1)
        name += "s";
    return name;
}

std::string QuestBase::GetRewardItemName() const
{
    if (!rewardItemEntry)
        return "";
    // The first flag that is set wins, so an item marked both Legendary and Unique takes the
    // legendary colour. With none of the flags the colour of rarity 0 is asked for.
    int rarity = 0;
    if (DatabaseEntry::GetBool(rewardItemEntry, "Legendary"))
        rarity = kItemRarityLegendary;
    else if (DatabaseEntry::GetBool(rewardItemEntry, "Artifact"))
        rarity = kItemRarityArtifact;
    else if (DatabaseEntry::GetBool(rewardItemEntry, "Unique"))
        rarity = kItemRarityUnique;
    const std::string colour = g_gameData ? g_gameData->GetRarityColorCode(rarity) : "";
    return colour + EntryName(rewardItemEntry) + kEndColour;
}

// A goal of 3 with 1 done reads "$$Kill$$ 3 ", the monster's name, then "(1 $$killed$$)" and a
// line break.
std::string QuestBase::GetGoalLine(int n)
{
    if (n < 0 || n >= int(goals.size()))
        return "";
    const QuestBaseEntry& goal = goals[size_t(n)];
    std::string line = "$$Kill$$ ";
    // A single kill is written without its number.
    if (goal.needed > 1)
        line += FormatString("%d ", goal.needed);
    line += GetMonsterTargetText(goal.needed, true, true, true, n);
    // Nothing is added before the first kill. At or beyond the needed count the line says
    // completed in place of a number.
    if (goal.current > 0)
        line += goal.current < goal.needed ? FormatString("(%d $$killed$$)", goal.current)
                                           : std::string(" $$QuestTextPartCompleted$$");
    return line + "\n";
}

void QuestBase::AppendGoalLines(std::string& text)
{
    for (int i = 0; i < int(goals.size()); ++i)
        text += GetGoalLine(i);
}

// A fixed text in the definition comes before the rolled one at textIndex. If another quest led to
// this one, a variant for that quest's entry name is preferred, then one for its type.
std::string QuestBase::GetText() const
{
    if (!definition)
        return "";
    std::string text = definition->Text;
    if (text.empty())
        text = ListAt(definition->TextList, textIndex);
    if (text.empty() || !sourceDefinition)
        return text;
    return WithFromVariant(text, sourceDefinition->GetEntryName(), QuestTypeName(sourceDefinition->Type));
}

std::string QuestBase::GetTitleText() const
{
    if (!definition)
        return "";
    // Uses the same textIndex as GetText, so a rolled title and a rolled text come from the same
    // position in their lists, and the lists must be kept in matching order.
    return definition->TitleText.empty() ? ListAt(definition->TitleList, textIndex) : definition->TitleText;
}

// The variant is picked by the covenant's entry name first and then by this quest's own type,
// whereas GetAnnounceKey below goes by the parent quest.
std::string QuestBase::GetAnnounceText(const CovenantDefinition* covenant) const
{
    if (!definition)
        return "";
    const std::string& text = definition->AnnounceText;
    if (text.empty() || !covenant)
        return text;
    return WithFromVariant(text, covenant->GetEntryName(), QuestTypeName(questType));
}

// Returns the key without its markers, unlike GetAnnounceText, so a caller that wants to show it
// has to add them. The parent's entry name is tried before its type, and without a parent the base
// key is returned.
std::string QuestBase::GetAnnounceKey(const QuestBase* parent) const
{
    if (!definition)
        return "";
    const std::string key = StripTextKeyMarkers(definition->AnnounceText);
    if (key.empty() || !parent || !parent->definition)
        return key;
    for (const std::string& from : {parent->definition->GetEntryName(), QuestTypeName(parent->questType)})
        if (!from.empty() && HasTranslation(key + "From" + from))
            return key + "From" + from;
    return key;
}

// Follows the same plural rules as GetQuestItemName.
std::string QuestBase::GetItemName(int count) const
{
    if (!questItemEntry)
        return "";
    const std::string plural = DatabaseEntry::GetString(questItemEntry, "NamePlural");
    if (count > 1 && !plural.empty())
        return plural;
    const std::string name = DatabaseEntry::GetString(questItemEntry, "Name");
    return count != 1 && AddsPluralEnding() ? name + "s" : name;
}

std::string QuestBase::GetQuestionText()
{
    if (!definition || definition->QuestionFormat.empty())
        return "";
    // Only a kidnapping has something to fill in, the victim's name and the ransom in cost; other
    // questions are shown as the definition has them.
    if (questType != QuestType::Kidnapping)
        return definition->QuestionFormat;
    return Keyed(definition->QuestionFormat, "%s %s", GetTargetName(0).c_str(),
                 FormatMoney(cost, true).c_str());
}

// An answer number beyond the definition's list gives an empty text. The parameters match those of
// the question, so both show the same name and sum.
std::string QuestBase::GetAnswerText(int n)
{
    const std::string answer = definition ? ListAt(definition->AnswerFormat, n) : std::string();
    if (answer.empty() || questType != QuestType::Kidnapping)
        return answer;
    return Keyed(answer, "%s %s", GetTargetName(0).c_str(), FormatMoney(cost, true).c_str());
}

// Gathers the pieces that the description, thanks and title share, so all three name the same
// people and monsters. It is built afresh on each call; only the person names are cached, through
// GetTargetName.
QuestBase::TextPieces QuestBase::MakeTextPieces()
{
    TextPieces p;
    p.M = GetMonsterTargetText(1, true, false, false, 0);
    p.Ma = GetMonsterTargetText(1, true, false, true, 0);
    // The 2 is there just to ask for the plural form. The real count is in N and is written
    // separately.
    p.Mp = GetMonsterTargetText(2, true, true, false, 0);
    p.L = GetTargetLevelText(2, true);
    // L is the level's name alone; Ls also names the root level when the target is a sub-level. O
    // and Os are the same pair for the origin level.
    p.Ls = GetTargetLevelText(2, false);
    p.O = GetTargetLevelText(0, true);
    p.Os = GetTargetLevelText(0, false);
    p.P0 = GetTargetName(0);
    p.P1 = GetTargetName(1);
    p.C0 = GetCovenantName(0);
    p.C1 = GetCovenantName(1);
    p.N = needed;
    const MonsterType* target = GetTargetEntry(0);
    p.T = target ? target->Name : "";
    p.A = target && target->Archetype ? target->Archetype->QuestItemName : "";
    // The base name is filled in for unique targets only, and the article below is chosen to go
    // with it.
    p.addition = target && target->Rarity >= kUniqueRarity ? target->BaseName : "";
    p.article = ArticleFor(p.addition);
    return p;
}

// Returns true with the finished text for the kinds it knows. For others it returns false, leaves
// out untouched and the caller goes on with its own cases.
bool QuestBase::CovenantKindParameters(const std::string& key, const TextPieces& p, std::string& out) const
{
    switch (questType)
    {
    case QuestType::TechnologyKnowledge:
        out = Keyed(
            key, "%s",
            (g_gameData ? g_gameData->GetDefinitionDisplayName(questItemEntry) : std::string()).c_str());
        return true;
    case QuestType::KillCovenantMember:
    case QuestType::DestroyCovenant:
    case QuestType::ProtectCovenant:
    case QuestType::AllyCovenant:
    case QuestType::MostPowerfulCovenant:
    case QuestType::NotMostPowerfulCovenant:
        out = Keyed(key, "%s", p.C1.c_str());
        return true;
    case QuestType::StartWar:
    case QuestType::StartAlliance:
    case QuestType::StopWar:
        out = Keyed(key, "%s %s", p.C0.c_str(), p.C1.c_str());
        return true;
    default:
        return false;
    }
}

// Uses the definition without a check, so the caller must first make sure the quest is active, as
// GetDescription does. Each case fixes the order of the parameters for that kind's text.
std::string QuestBase::BaseTextWithParameters()
{
    const QuestDefinition& d = *definition;
    const std::string text = GetText();
    const TextPieces p = MakeTextPieces();
    const MonsterType* target = GetTargetEntry(0);
    // Names the target in the plural form for a given count, for the kinds whose count is not the
    // fixed 1 or 2 of the pieces.
    auto Mn = [this](int n) { return GetMonsterTargetText(n, true, true, false, 0); };
    // Points into extraText, so it holds only as long as that string is not changed during this
    // call.
    const char* x = extraText.c_str();

    switch (questType)
    {
    case QuestType::Boss:
        return Keyed(text, "%s %s %s", p.M.c_str(), p.L.c_str(), x);
    case QuestType::KillMonsters:
        return Keyed(text, "%s %d %s", p.Mp.c_str(), p.N, x);
    case QuestType::UniqueMonsterSpotted:
        return Keyed(text, "%s %s %s %s", p.Ma.c_str(), p.L.c_str(), p.M.c_str(), x);
    case QuestType::IncomingObject:
    case QuestType::TreasureMap:
        return Keyed(text, "%s %s %s", p.P0.c_str(), p.L.c_str(), x);
    case QuestType::Assassin:
        return Keyed(text, "%s %s %s", p.Ma.c_str(), p.O.c_str(), x);
    case QuestType::MonsterQuestItem:
        // The item name and its plural ending share one parameter, since "%s%s" has no space
        // between them: "fang" and "s" give "fangs".
        return Keyed(text, "%d %s %s%s %s %s %s %s", p.N, p.T.c_str(), p.A.c_str(), PluralSuffix(p.N).c_str(),
                     p.P0.c_str(), GetRewardItemName().c_str(), x, p.Ls.c_str());
    case QuestType::LevelQuestItem:
        return Keyed(text, "%d %s %s %s %s %s", p.N, GetQuestItemName(p.N).c_str(), p.P0.c_str(),
                     GetRewardItemName().c_str(), p.Ls.c_str(), x);
    case QuestType::Recruit:
    {
        // The stream is seeded directly before the class name is asked for, so earlier draws
        // cannot influence it. ThanksWithParameters does the same, and the two have to stay alike
        // to name the same class.
        SeedStreamWithNpcSeed();
        const std::string K = g_gameData ? g_gameData->GetCharacterClassName(0, false) : "";
        return Keyed(text, "%s %d%s %s %s", p.P0.c_str(), recruitLevel, OrdinalSuffix(recruitLevel).c_str(),
                     K.c_str(), x);
    }
    case QuestType::KillMonsterGroup:
    {
        // The goal lines are added after the key rather than as parameters, because the number of
        // goals varies.
        std::string out = Keyed(text, "%s %s", p.M.c_str(), x) + " ";
        AppendGoalLines(out);
        return out;
    }
    case QuestType::RescueNpc:
        return Keyed(text, "%s %s %s", p.P1.c_str(), x, p.L.c_str());
    case QuestType::ClearLevel:
        return Keyed(text, "%s %d %s", p.L.c_str(), p.N, x);
    case QuestType::ScoutLocation:
        return Keyed(text, "%s %s", p.L.c_str(), x);
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
        return Keyed(text, "%s %s %s %s %s %s %s", p.P1.c_str(), GetRewardItemName().c_str(), p.P0.c_str(), x,
                     p.Ls.c_str(), p.Os.c_str(), p.C1.c_str());
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    {
        const bool renegade = questType == QuestType::Renegade;
        // The pronoun keys are put together from gender, kind and a number: a male renegade gets
        // "$$QuestMalePronounRenegade1$$" and the same with 2. Renaming any part means renaming
        // the texts.
        const std::string gender = npcIsMale[0] ? "QuestMalePronoun" : "QuestFemalePronoun";
        const std::string kind = renegade ? "Renegade" : "RenegadeAttack";
        return Keyed(text, "%s %s %s %s", (renegade ? p.P1 : p.P0).c_str(), Key(gender + kind + "1").c_str(),
                     Key(gender + kind + "2").c_str(), x);
    }
    case QuestType::GhostRevenge:
        return Keyed(text, "%s %s %s %s %s %s", p.P0.c_str(), p.M.c_str(), p.article.c_str(),
                     p.addition.c_str(), x, p.Ma.c_str());
    case QuestType::Revenge:
        // choiceIndex picks a phrase from the definition's text list; an index outside the list
        // leaves the parameter empty.
        return Keyed(text, "%s %s %s %s %s", p.M.c_str(), TextListAt(choiceIndex).c_str(), p.article.c_str(),
                     p.addition.c_str(), x);
    case QuestType::Escort:
        return Keyed(text, "%s %s %s %s", p.P1.c_str(), p.Ls.c_str(), GetTargetLevelText(1, true).c_str(), x);
    case QuestType::MonsterQuest:
    {
        // This kind counts by its first goal, not by the quest's own needed count. A quest without
        // goals shows 0.
        const int first = goals.empty() ? 0 : goals[0].needed;
        return Keyed(text, "%s %d %s %s", Mn(first).c_str(), first, p.Ls.c_str(), x);
    }
    case QuestType::PoisonedSupply:
        return Keyed(text, "%s %d %s %s", TextListAt(choiceIndex).c_str(), p.N, GetQuestItemName(p.N).c_str(),
                     x);
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Illness:
        return Keyed(text, "%s %d %s %s%s %s", p.P0.c_str(), p.N, p.T.c_str(), p.A.c_str(),
                     PluralSuffix(p.N).c_str(), x);
    case QuestType::Plague:
        return Keyed(text, "%d %s %s%s %s %s %s %s", p.N, p.T.c_str(), p.A.c_str(), PluralSuffix(p.N).c_str(),
                     p.P0.c_str(), p.O.c_str(), x, p.P1.c_str());
    case QuestType::TownAttack:
        return Keyed(text, "%s %s %s %d", p.M.c_str(), p.O.c_str(), x, d.NumWaves);
    case QuestType::Thief:
    case QuestType::LocateAnyRace:
    case QuestType::LocateAnySystem:
        return Keyed(text, "%s", x);
    case QuestType::Kidnapping:
        return Keyed(text, "%s %s %s %s", p.Ma.c_str(), p.P0.c_str(),
                     (npcIsMale[0] ? "$$QuestMalePronounKidnapping$$" : "$$QuestFemalePronounKidnapping$$"),
                     x);
    case QuestType::Siege:
    case QuestType::Infestation:
        return Keyed(text, "%d %s", p.N, x);
    case QuestType::MonsterScout:
        return Keyed(text, "%s %s %s", p.T.c_str(), p.O.c_str(), x);
    case QuestType::MonsterHunter:
        return Keyed(text, "%s %s %s %s", p.T.c_str(), p.L.c_str(), x, p.C0.c_str());
    case QuestType::WarAgainstBarbarians:
        return Keyed(text, "%s %s %s %s", p.Mp.c_str(), p.P0.c_str(), x, p.C0.c_str());
    case QuestType::Meeting:
    {
        // Names the monsters of goals 0 and 1 in the text itself, then lists all goals with their
        // progress below a blank line.
        std::string out = Keyed(text, "%s %s %s %s", p.Ma.c_str(),
                                GetMonsterTargetText(1, true, false, true, 1).c_str(), p.Ls.c_str(), x) +
                          "\n\n";
        AppendGoalLines(out);
        return out;
    }
    case QuestType::Trigger:
        return Keyed(text, "%s %s %s %s", EntryName(d.TriggerFocus).c_str(), p.Ls.c_str(), x, p.P0.c_str());
    case QuestType::Debt:
        return Keyed(text, "%s %s %s", p.P0.c_str(), GetFirstPronoun(npcIsMale[0]).c_str(), x);
    case QuestType::Evidence:
        return Keyed(text, "%s %s", p.P0.c_str(), x);
    case QuestType::NeededItem:
        return Keyed(text, "%s %s %s %s %s %d %s", p.P0.c_str(), p.Os.c_str(), GetDefaultItemName().c_str(),
                     p.P1.c_str(), p.Ls.c_str(), level, x);
    case QuestType::PlanetKnowledge:
    case QuestType::GuardPlanet:
        return Keyed(text, "%s %s", (questType == QuestType::PlanetKnowledge ? p.P1 : p.P0).c_str(),
                     p.L.c_str());
    case QuestType::TechnologyKnowledge:
        return Keyed(
            text, "%s %s",
            (g_gameData ? g_gameData->GetDefinitionDisplayName(questItemEntry) : std::string()).c_str(),
            p.C1.c_str());
    case QuestType::Colonize:
        return Keyed(text, "%s %s %s %s", p.P1.c_str(), p.L.c_str(), p.P0.c_str(), p.O.c_str());
    case QuestType::KillCovenantMember:
        return Keyed(text, "%s %d", p.C1.c_str(), p.N);
    case QuestType::DestroyPlanet:
        return Keyed(text, "%s %s %s", p.P1.c_str(), p.L.c_str(), p.C1.c_str());
    // These texts take no parameters and are passed on as they are.
    case QuestType::PreventWinType:
    case QuestType::ActivateAllGates:
        return text;
    default:
        break;
    }
    // Reached by the kinds without a case above. The covenant kinds among them end here;
    // TechnologyKnowledge and KillCovenantMember were already handled in the switch, with a second
    // parameter that the shared helper does not give.
    std::string covenantText;
    if (CovenantKindParameters(text, p, covenantText))
        return covenantText;
    // The kill line every other kind shows; an uprising puts its own parameters before it.
    std::string line = "$$Kill$$ ";
    if (questType != QuestType::Boss)
        line += FormatString("%d ", p.N);
    // For five ordinary monsters the line becomes "$$Kill$$ 5 ", the plural name and a full stop.
    // A unique monster gets its base name in brackets before the stop.
    line += Mn(p.N);
    if (target && target->Rarity >= kUniqueRarity)
        line += FormatString(" (%s)", target->BaseName.c_str());
    line += ".";
    if (questType == QuestType::Uprising)
        return Keyed(text, "%s %s %s", p.Mp.c_str(), p.L.c_str(), x) + " " + line;
    // The text goes in without parameters here, so a kind that needs some must have a case of its
    // own.
    return text + " " + line;
}

// Says whom to see at the end of the quest. The first matching branch decides, so ReturnForReward
// outranks the others: if it is set and TalkToText is empty, no line is added even when another
// return flag is set.
void QuestBase::AppendTalkToLine(std::string& text)
{
    const QuestDefinition& d = *definition;
    const std::string Ls = GetTargetLevelText(2, false);
    // The monster to return to is that of goal 1, not the main target in goal 0.
    const std::string M1 = GetMonsterTargetText(1, false, false, false, 1);
    std::string line;
    if (d.ReturnForReward)
    {
        if (!d.TalkToText.empty())
            line = Keyed(d.TalkToText, "%s %s %s %s", GetTargetName(0).c_str(), Ls.c_str(), M1.c_str(),
                         GetTargetName(1).c_str());
    }
    else if (d.ReturnToMonster)
        line = Keyed("TalkToMonster", "%s %s", M1.c_str(), Ls.c_str());
    else if (d.ReturnToSpecificNpc)
    {
        const std::string Os = GetTargetLevelText(0, false);
        // The wording that also names the giver's covenant needs all three: a giver covenant, a
        // randomly picked covenant planet and no third-party giver. Otherwise one person is named,
        // which in the general wording is person 2 for a third-party giver and person 0 for the
        // rest.
        if (giverCovenant == -1 || !d.PickRandomCovenantPlanet || d.ThirdPartyQuestGiver)
        {
            // The two item quests get a line only if they must be accepted in person; otherwise
            // they are left without one.
            if (questType == QuestType::MonsterQuestItem || questType == QuestType::LevelQuestItem)
            {
                if (d.CanOnlyAcceptInPerson)
                    line = Keyed("TalkToSpecificNpcInTown", "%s", GetTargetName(0).c_str());
            }
            else if (questType == QuestType::Revenge)
                line = Keyed("TalkToRevenge", "%s", GetTargetName(0).c_str());
            else
                line = Keyed("TalkToSpecificNpc", "%s %s",
                             GetTargetName(d.ThirdPartyQuestGiver ? 2 : 0).c_str(), Os.c_str());
        }
        else
            line = Keyed("TalkToSpecificNpcOrRace", "%s %s %s", GetTargetName(0).c_str(), Os.c_str(),
                         GetCovenantName(0).c_str());
    }
    else if (d.ReturnNpcType != 0)
        line = Keyed("TalkToNpcType", "%s", Key("NpcType" + NpcTypeName(d.ReturnNpcType)).c_str());
    // The line stands on its own before the reward line.
    if (!line.empty())
        text += line + "\n";
}

// Builds the full quest text from top to bottom; each block is left out when it does not apply.
// The nemesis record may be null, which drops its notes and the threat rate.
std::string QuestBase::GetDescription(int playerLevel, const GameTime& now, const EntityBase* player,
                                      const QuestNemesisRecord* nemesis)
{
    // IsActive() has to come first, because the definition is used right after it. A quest that
    // needs a monster type but has none gives an empty text.
    if (!IsActive() || (!GetTargetEntry(0) && definition->NeedsMonsterType))
        return "";
    const QuestDefinition& d = *definition;
    std::string text;
    const int priority = GetPriority();
    if (priority > 0)
        text += FormatString("$$QuestPriority%d$$\n\n", priority);
    // Without a text only the priority line, if there is one, is returned; no level, reward or
    // progress follows.
    if (GetText().empty())
        return text;
    if (nemesis && nemesis->NamesQuest(questId))
        text += "$$ThisIsNemesisQuest$$\n\n";
    text += BaseTextWithParameters();
    text += "\n\n";
    // The time is shown only for an unsolved quest with a limit above 0 whose definition asks for
    // it.
    if (d.ShowTime && d.MaxTime > 0.0f && !solved)
        text +=
            FormatString("$$TimeLeft$$: %s\n", FormatSeconds(GetTimeLeft(now), false, 0.5f, 0.0f).c_str());
    if (GetTargetLevel() != -1)
    {
        // The heading tells how firm the place is: an exact location for bosses, clearing and
        // scouting, a possible one for kills and needed items, and a known one for the rest.
        if (questType == QuestType::Boss || questType == QuestType::ClearLevel ||
            questType == QuestType::ScoutLocation)
            text += "$$Location$$: ";
        else if (questType == QuestType::KillMonsters || questType == QuestType::NeededItem)
            text += "$$PossibleLocation$$: ";
        else
            text += "$$KnownLocation$$: ";
        text += GetTargetLevelText(2, false);
        if (questType == QuestType::NeededItem)
            text += " - $$NeededItemLocationTip$$";
        text += "\n";
    }
    if (level > 0 && !d.HideLevel)
        text += FormatString("$$QuestLevel$$: %d\n", level);
    if (d.Optional)
        text += "\n$$QuestOptional$$\n";
    // Nothing is shown before the first progress. After that a solved quest gets the completed
    // line and an open or ended one the long progress text.
    if (HasAnyProgress() && !d.HideProgress)
        text += solved ? "\n$$ProgressCompleted$$\n" : "\n" + GetProgressText(false);
    text += "\n";
    const float threat = GetZombieThreat();
    // With event times of 300 and 900 the mean is 600, so 3600 / 600 = 6; a threat of 0.5 then
    // shows as 3.0.
    const float meanEventTime = (d.MinEventTime + d.MaxEventTime) / 2.0f;
    // Without event times the threat has no rate to show.
    if (threat > 0.0f && meanEventTime > 0.0f && nemesis && nemesis->KnowsCovenant(giverCovenant))
        text += Keyed("ZombieThreatRate", "%.1f", double(3600.0f / meanEventTime * threat)) + "\n\n";
    AppendTalkToLine(text);
    GetRewardText(playerLevel, player, text);
    // Warns how the quest can fail. The delivery test goes by a range of type values, so Delivery,
    // Sabotage and Propaganda must stay next to each other, and a type added between them would
    // get this warning too.
    if (questType == QuestType::Recruit)
        text += "$$FailConditionsRecruit$$";
    else if (questType == QuestType::RescueNpc || questType == QuestType::Escort ||
             questType == QuestType::Kidnapping)
        text += "$$FailConditionsRescue$$";
    else if (InRange(questType, QuestType::Delivery, QuestType::Propaganda) && !d.PickRandomCovenantPlanet &&
             !d.PickRandomCovenantBulletinBoard)
        text += "$$FailConditionsDelivery$$";
    if (nemesis)
        nemesis->AppendDescription(text);
    return text;
}

// Tells what is left to do. The short form gives just the numbers for most counted kinds, the long
// form names the monsters or items as well. An empty result means there is nothing to count.
std::string QuestBase::GetProgressText(bool shortForm)
{
    if (!definition || definition->HideProgress)
        return "";
    const QuestDefinition& d = *definition;
    MonsterType* const savedTarget = targetType;
    // A siege counts the monster type named in its definition, so targetType is swapped for the
    // length of this call and GetTargetEntry and the kill texts can work as usual.
    if (questType == QuestType::Siege)
        targetType =
            g_gameData && !d.MonsterType.empty() ? g_gameData->FindMonsterType(d.MonsterType) : nullptr;
    // Puts the old target back on each way out, including the early returns below. The returned
    // string is complete before the destructor runs, so it still names the swapped type.
    struct Restore
    {
        QuestBase& quest;
        MonsterType* target;
        ~Restore() { quest.targetType = target; }
    } restore{*this, savedTarget};

    if (!GetTargetEntry(0) && d.NeedsMonsterType)
        return "";
    // With 10 needed and 4 done, 6 are left. MonsterQuest takes both numbers from its first goal,
    // and a quest without goals has 0 left.
    const int left = questType == QuestType::MonsterQuest
                         ? (goals.empty() ? 0 : goals[0].needed - goals[0].current)
                         : needed - progress;
    // An ended quest shows in the long form why it ended. The short form goes on to show the
    // count.
    if (ended && !shortForm)
        return endedObsolete ? "$$QuestProgressObsolete$$" : GetFailureText();
    const MonsterType* target = GetTargetEntry(0);
    const std::string suffix = PluralSuffix(left);
    // Shared by the siege case and the fallback at the end, so both word the remaining kills
    // alike.
    auto killTexts = [&]()
    {
        if (shortForm)
            return Keyed("QuestProgressKillMonsterPartial", "%d", left);
        return Keyed("QuestProgressKillMonsterFull", "%d %s", left,
                     GetMonsterTargetText(left, true, true, false, 0).c_str());
    };
    switch (questType)
    {
    // These kinds are either done or not done, so they have no count to show.
    case QuestType::Boss:
    case QuestType::UniqueMonsterSpotted:
    case QuestType::IncomingObject:
    case QuestType::Assassin:
    case QuestType::ScoutLocation:
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
    case QuestType::Escort:
    case QuestType::TreasureMap:
    case QuestType::Kidnapping:
    case QuestType::MonsterScout:
    case QuestType::MonsterHunter:
    case QuestType::WarAgainstBarbarians:
    case QuestType::LocateAnyRace:
    case QuestType::LocateAnySystem:
        return "";
    case QuestType::MonsterQuestItem:
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Plague:
    case QuestType::Illness:
        if (shortForm)
            return Keyed("QuestProgressMonsterItemPartial", "%d", left);
        return Keyed("QuestProgressMonsterItemFull", "%d %s %s%s", left, target ? target->Name.c_str() : "",
                     target && target->Archetype ? target->Archetype->QuestItemName.c_str() : "",
                     suffix.c_str());
    case QuestType::LevelQuestItem:
    case QuestType::PoisonedSupply:
        if (shortForm)
            return Keyed("QuestProgressLevelItemPartial", "%d", left);
        return Keyed("QuestProgressLevelItemFull", "%d %s", left, GetQuestItemName(left).c_str());
    case QuestType::KillMonsterGroup:
    case QuestType::Meeting:
    {
        // Counts goals, not monsters: with 3 of 3, 1 of 2 and 0 of 5 killed, two goals are still
        // open.
        const int open = int(std::count_if(goals.begin(), goals.end(),
                                           [](const QuestBaseEntry& g) { return g.current < g.needed; }));
        return Keyed(shortForm ? "QuestProgressMonsterGroupPartial" : "QuestProgressMonsterGroupFull",
                     "%d %s", open, PluralSuffix(open).c_str());
    }
    case QuestType::ClearLevel:
        return Keyed("QuestProgressClearLevel", "%d %s", left, suffix.c_str());
    case QuestType::Siege:
        return killTexts();
    case QuestType::Infestation:
        return Keyed("QuestProgressInfestation", "%d %s", left, suffix.c_str());
    case QuestType::KillCovenantMember:
        if (shortForm)
            return Keyed("QuestProgressKillCovenantMemberPartial", "%d %s", left, suffix.c_str());
        return Keyed("QuestProgressKillCovenantMemberFull", "%d %s %s", left, GetCovenantName(1).c_str(),
                     suffix.c_str());
    default:
        break;
    }
    // Kinds without a case are worded as kills if they need a monster type. The rest use the
    // definition's own text, and show nothing without one.
    if (d.NeedsMonsterType)
        return killTexts();
    return d.ProgressText.empty() ? "" : Keyed(d.ProgressText, "%d %s", left, suffix.c_str());
}

// A reason of 0 gives the plain failure line; otherwise the reason follows in brackets in its own
// colour.
std::string QuestBase::GetFailureText() const
{
    std::string text = "$$QuestProgressFailed$$";
    if (failReason != 0)
    {
        text += " ^c001(";
        // The reason is read from records without a range check, so it is held to the table here
        // before it serves as an index. A rescue quest replaces the general text for a dead person
        // with its own.
        if (failReason >= 1 && failReason <= kMaxFailReason)
            text += failReason == kFailRescueNpcDied && questType == QuestType::RescueNpc
                        ? "$$QuestFailRescueNpcDied$$"
                        : kFailReasonKeys[failReason];
        text += ")^c145";
    }
    return text + "\n";
}

// The key is the thanks text or, without one, the quest's description. Most kinds give the same
// pieces as the description but no extra text, so positions after it can shift between the two
// lists.
std::string QuestBase::ThanksWithParameters(const std::string& key)
{
    const TextPieces p = MakeTextPieces();
    const std::string suffix = PluralSuffix(p.N);

    std::string covenantText;
    // Tried before the switch here, so all covenant kinds take their parameters from the helper,
    // including the two that the description treats separately.
    if (CovenantKindParameters(key, p, covenantText))
        return covenantText;
    switch (questType)
    {
    case QuestType::Boss:
        return Keyed(key, "%s %s", p.M.c_str(), p.L.c_str());
    case QuestType::KillMonsters:
        return Keyed(key, "%s %d", p.Mp.c_str(), p.N);
    case QuestType::UniqueMonsterSpotted:
        return Keyed(key, "%s %s %s", p.Ma.c_str(), p.L.c_str(), p.M.c_str());
    case QuestType::IncomingObject:
    case QuestType::TreasureMap:
        return Keyed(key, "%s %s", p.P0.c_str(), p.L.c_str());
    case QuestType::Assassin:
        return Keyed(key, "%s %s", p.Ma.c_str(), p.O.c_str());
    case QuestType::MonsterQuestItem:
        return Keyed(key, "%d %s %s%s %s %s %s", p.N, p.T.c_str(), p.A.c_str(), suffix.c_str(), p.P0.c_str(),
                     GetRewardItemName().c_str(), p.Ls.c_str());
    case QuestType::LevelQuestItem:
        return Keyed(key, "%d %s %s %s %s", p.N, GetQuestItemName(p.N).c_str(), p.P0.c_str(),
                     GetRewardItemName().c_str(), p.Ls.c_str());
    case QuestType::Recruit:
    {
        // Seeds the stream just before the class name, in step with the Recruit case of
        // BaseTextWithParameters.
        SeedStreamWithNpcSeed();
        const std::string K = g_gameData ? g_gameData->GetCharacterClassName(0, false) : "";
        return Keyed(key, "%s %d%s %s", p.P0.c_str(), recruitLevel, OrdinalSuffix(recruitLevel).c_str(),
                     K.c_str());
    }
    case QuestType::KillMonsterGroup:
    {
        std::string out = Keyed(key, "%s", p.M.c_str());
        AppendGoalLines(out);
        return out;
    }
    case QuestType::RescueNpc:
    case QuestType::DestroyPlanet:
        return Keyed(key, "%s", p.P1.c_str());
    case QuestType::ClearLevel:
        return Keyed(key, "%s %d", p.L.c_str(), p.N);
    case QuestType::ScoutLocation:
        return Keyed(key, "%s", p.L.c_str());
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
        return Keyed(key, "%s %s", p.P1.c_str(), GetRewardItemName().c_str());
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    {
        const bool renegade = questType == QuestType::Renegade;
        const std::string gender = npcIsMale[0] ? "QuestMalePronoun" : "QuestFemalePronoun";
        const std::string kind = renegade ? "Renegade" : "RenegadeAttack";
        return Keyed(key, "%s %s %s", (renegade ? p.P1 : p.P0).c_str(), Key(gender + kind + "1").c_str(),
                     Key(gender + kind + "2").c_str());
    }
    case QuestType::GhostRevenge:
        return Keyed(key, "%s %s %s %s", p.P0.c_str(), p.M.c_str(), p.article.c_str(), p.addition.c_str());
    case QuestType::Revenge:
        return Keyed(key, "%s %s %s %s", p.M.c_str(), TextListAt(choiceIndex).c_str(), p.article.c_str(),
                     p.addition.c_str());
    case QuestType::Escort:
        return Keyed(key, "%s %s %s", p.P1.c_str(), p.Ls.c_str(), GetTargetLevelText(1, true).c_str());
    case QuestType::MonsterQuest:
    {
        // The first goal gives the count, as in the description, and also decides between singular
        // and plural.
        const int first = goals.empty() ? 0 : goals[0].needed;
        return Keyed(key, "%s %d", GetMonsterTargetText(first, true, true, false, 0).c_str(), first);
    }
    case QuestType::PoisonedSupply:
        return Keyed(key, "%s %d %s", TextListAt(choiceIndex).c_str(), p.N, GetQuestItemName(p.N).c_str());
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Illness:
        return Keyed(key, "%s %d %s %s%s", p.P0.c_str(), p.N, p.T.c_str(), p.A.c_str(), suffix.c_str());
    case QuestType::Plague:
        return Keyed(key, "%d %s %s%s %s %s %s", p.N, p.T.c_str(), p.A.c_str(), suffix.c_str(), p.P0.c_str(),
                     p.O.c_str(), p.P1.c_str());
    case QuestType::TownAttack:
        return Keyed(key, "%s %s", p.M.c_str(), p.O.c_str());
    case QuestType::Thief:
    case QuestType::LocateAnyRace:
    case QuestType::LocateAnySystem:
    case QuestType::PreventWinType:
    case QuestType::ActivateAllGates:
        return key;
    case QuestType::Kidnapping:
        // A kidnapping that has ended gets a fixed text about the failure in place of the thanks.
        if (ended)
            return "$$QuestTextKidnappingFailed$$";
        return Keyed(key, "%s %s %s", p.Ma.c_str(), p.P0.c_str(),
                     npcIsMale[0] ? "$$QuestMalePronounKidnapping$$" : "$$QuestFemalePronounKidnapping$$");
    case QuestType::Siege:
    case QuestType::Infestation:
        return Keyed(key, "%d", p.N);
    case QuestType::MonsterScout:
        return Keyed(key, "%s %s", p.T.c_str(), p.O.c_str());
    case QuestType::MonsterHunter:
        return Keyed(key, "%s %s", p.T.c_str(), p.L.c_str());
    case QuestType::WarAgainstBarbarians:
        return Keyed(key, "%s %s", p.Mp.c_str(), p.P0.c_str());
    case QuestType::Meeting:
    {
        std::string out = Keyed(key, "%s %s %s", p.Ma.c_str(),
                                GetMonsterTargetText(1, true, false, true, 1).c_str(), p.Ls.c_str()) +
                          "\n\n";
        AppendGoalLines(out);
        return out;
    }
    case QuestType::Trigger:
        return Keyed(key, "%s %s", EntryName(definition->TriggerFocus).c_str(), p.Ls.c_str());
    case QuestType::Debt:
        return Keyed(key, "%s %s", p.P0.c_str(), GetFirstPronoun(npcIsMale[0]).c_str());
    case QuestType::Evidence:
    case QuestType::GuardPlanet:
        return Keyed(key, "%s", p.P0.c_str());
    case QuestType::NeededItem:
        return Keyed(key, "%s %s %s %s %s", p.P0.c_str(), GetTargetLevelText(0, false).c_str(),
                     GetDefaultItemName().c_str(), p.P1.c_str(), p.Ls.c_str());
    case QuestType::PlanetKnowledge:
    case QuestType::Colonize:
        return Keyed(key, "%s %s", p.P1.c_str(), p.L.c_str());
    default:
        // Other kinds get the plural monster name, the level and the count, in that order, whether
        // or not their text uses them.
        return Keyed(key, "%s %s %d", p.Mp.c_str(), p.L.c_str(), p.N);
    }
}

std::string QuestBase::GetThanksText(int playerLevel, const EntityBase* player)
{
    // The same guard as in GetDescription, and it must come before the definition is used.
    if (!IsActive() || (!GetTargetEntry(0) && definition->NeedsMonsterType))
        return "";
    // The description text stands in for a missing thanks text; only when both are empty is there
    // nothing to show, not even the reward.
    std::string key = definition->ThanksText;
    if (key.empty())
        key = GetText();
    if (key.empty())
        return "";
    std::string text = ThanksWithParameters(key) + "\n\n";
    GetRewardText(playerLevel, player, text);
    return text;
}

// Fills in the title for each kind, with fewer parameters than the texts have. The shortForm
// switch matters only to DeadlyPoison here; GetTitle handles the other differences.
std::string QuestBase::TitleWithParameters(bool shortForm)
{
    const std::string key = GetTitleText();
    const TextPieces p = MakeTextPieces();
    const MonsterType* target = GetTargetEntry(0);
    // Gives the level's name without colour codes and without the root level, unlike
    // GetTargetLevelText. It is empty if no target level is set or there is no world.
    auto plainLevelName = [this]()
    {
        const int index = GetTargetLevel();
        return index >= 0 && g_questWorld ? g_questWorld->GetLevelName(index, GetGame()) : std::string();
    };

    std::string covenantText;
    // The covenant kinds have the same parameters in the title as in the thanks.
    if (CovenantKindParameters(key, p, covenantText))
        return covenantText;
    switch (questType)
    {
    case QuestType::Boss:
    case QuestType::KillMonsterGroup:
    case QuestType::TownAttack:
        return Keyed(key, "%s", p.M.c_str());
    case QuestType::IncomingObject:
    case QuestType::GhostRevenge:
    case QuestType::Debt:
    case QuestType::Evidence:
    case QuestType::NeededItem:
    case QuestType::GuardPlanet:
    case QuestType::Petrify:
    case QuestType::Kidnapping:
    case QuestType::Illness:
        return Keyed(key, "%s", p.P0.c_str());
    case QuestType::MonsterQuestItem:
        return Keyed(key, "%d %s %s%s %s %s", p.N, p.T.c_str(), p.A.c_str(), PluralSuffix(p.N).c_str(),
                     p.P0.c_str(), GetTargetLevelText(2, false).c_str());
    case QuestType::LevelQuestItem:
        return Keyed(key, "%d %s %s", p.N, GetQuestItemName(p.N).c_str(), p.P0.c_str());
    case QuestType::RescueNpc:
    case QuestType::Escort:
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    case QuestType::PlanetKnowledge:
    case QuestType::Colonize:
    case QuestType::DestroyPlanet:
        return Keyed(key, "%s", p.P1.c_str());
    case QuestType::ClearLevel:
        return Keyed(key, "%d %s", p.N, plainLevelName().c_str());
    case QuestType::ScoutLocation:
        return Keyed(key, "%s", plainLevelName().c_str());
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
        return Keyed(key, "%s %s %s %s", p.P1.c_str(), p.P0.c_str(), p.C0.c_str(), p.C1.c_str());
    case QuestType::Uprising:
        return Keyed(key, "%s %s", GetMonsterTargetText(2, true, true, false, 0).c_str(),
                     GetTargetLevelText(2, true).c_str());
    case QuestType::Revenge:
        return Keyed(key, "%s %s", p.P0.c_str(), TextListAt(choiceIndex).c_str());
    case QuestType::TreasureMap:
    case QuestType::Thief:
    case QuestType::Siege:
    case QuestType::Infestation:
    case QuestType::LocateAnyRace:
    case QuestType::LocateAnySystem:
    case QuestType::PreventWinType:
    case QuestType::ActivateAllGates:
        return key;
    case QuestType::PoisonedSupply:
        return Keyed(key, "%s", TextListAt(choiceIndex).c_str());
    case QuestType::DeadlyPoison:
    {
        // The short form names the person without the covenant behind the name.
        std::string name = p.P0;
        // GetTargetName adds the covenant as " (Name)", so cutting at the first " (" turns "Ann
        // (Name)" into "Ann". The long form searches for nothing and keeps the whole.
        const size_t covenant = shortForm ? name.find(" (") : std::string::npos;
        if (covenant != std::string::npos)
            name.resize(covenant);
        return Keyed(key, "%s", name.c_str());
    }
    case QuestType::Plague:
        return Keyed(key, "%s %s", p.P0.c_str(), p.P1.c_str());
    case QuestType::MonsterScout:
    case QuestType::MonsterHunter:
        return Keyed(key, "%s", p.T.c_str());
    case QuestType::WarAgainstBarbarians:
        // The count of 2 only asks for the plural; the title shows no number.
        return Keyed(key, "%s", GetMonsterTargetText(2, true, true, false, 0).c_str());
    case QuestType::Meeting:
        return Keyed(key, "%s %s", p.M.c_str(), GetMonsterTargetText(1, true, false, false, 1).c_str());
    case QuestType::Trigger:
        return Keyed(key, "%s %s", p.P0.c_str(), EntryName(definition->TriggerFocus).c_str());
    default:
    {
        // Ordinary monsters are shown with their count, which for MonsterQuest comes from the
        // first goal. A unique target is named once, in the singular and without a number.
        const int count = questType == QuestType::MonsterQuest ? (goals.empty() ? 0 : goals[0].needed) : p.N;
        if (!target || target->Rarity < kUniqueRarity)
            return Keyed(key, "%d %s", count, GetMonsterTargetText(count, true, true, false, 0).c_str());
        return Keyed(key, "%s", p.M.c_str());
    }
    }
}

// Puts the title together in a fixed order: position marker, title, covenant, state, level and
// priority. The short form leaves out the marker, covenant, state and priority.
std::string QuestBase::GetTitle(bool shortForm, int playerLevelIndex, bool slotForm, bool withLevel,
                                bool noCovenantName, bool noPriority)
{
    // An inactive quest has no definition to read from, so this check stays first; a quest slot
    // then shows its own placeholder.
    if (!IsActive())
        return slotForm ? "$$QuestSlotEmpty$$" : "";
    const QuestDefinition& d = *definition;
    if (!GetTargetEntry(0) && d.NeedsMonsterType)
        return "";
    std::string title;
    // The marker is only for quests still open. The exact level is tested first, so the marker for
    // sub-levels is left for players deeper down; a negative player level index skips both.
    if (!shortForm && playerLevelIndex >= 0 && !ended && !solved)
    {
        if (TargetsLevel(playerLevelIndex))
            title += "$$QuestTitlePlayerInQuestLevel$$";
        else if (TargetsLevelOrSubLevel(playerLevelIndex))
            title += "$$QuestTitlePlayerBelowQuestLevel$$";
    }
    const std::string key = GetTitleText();
    // Without a title text, the result is just the position marker, which may be empty.
    if (key.empty())
        return title;
    if (questType == QuestType::Recruit)
    {
        // A recruit quest has one fixed short title. Its long title is used without parameters.
        if (shortForm)
            return "$$QuestTitleRecruitSimple$$";
        title += key;
    }
    else
        title += TitleWithParameters(shortForm);
    const std::string C0 = GetCovenantName(0);
    // The covenant is added only if the definition asks for it, the caller does not forbid it and
    // the giver has a name to show.
    if (d.ShowRaceInTitle && !shortForm && !noCovenantName && !C0.empty())
        title += " (" + C0 + ")";
    const int priority = GetPriority();
    if (!shortForm)
    {
        // Solved is tested before ended, so a quest that is both shows as completed. The optional
        // note gives way to a priority, which is shown at the end of the title.
        if (solved)
            title += " $$QuestCompleted$$";
        else if (ended)
            title += endedObsolete ? " $$QuestObsolete$$" : " $$QuestFailed$$";
        else if (d.Optional && priority == 0)
            title += " ($$QuestOptionalShort$$)";
    }
    // Level index 0 is left out along with an unset level. This part does not depend on shortForm,
    // so short titles can have it too.
    if (withLevel && g_gameData && g_gameData->ShowQuestLevelIndex && GetTargetLevel() > 0)
        title += Keyed("QuestLevelInTitle", "%d", targetLevel);
    // Only open quests show their priority: a priority of 2 adds " - $$QuestPriorityShort2$$".
    if (!shortForm && !noPriority && priority > 0 && !solved && !ended)
        title += FormatString(" - $$QuestPriorityShort%d$$", priority);
    return title;
}
