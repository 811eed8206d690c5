// The text shown while the mouse rests on an entity, by kind: items and money, chests and doors with
// their lock and trap, gates with their destination and its quests, lifestones, usable objects, and
// actors, NPCs and players with the names their status effects give them.
#include "client/EntityClient.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/StatusEffectClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/Money.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/PlanetType.h"
#include "gamedata/QuestDefinition.h"
#include "ui/WorldMap.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr const char* kHintColor = "^c008"; // Cyan
constexpr const char* kPop = "^c145";
// The same bit as kFlagUsable below. What it means depends on the kind of entity:
// AppendOtherEntityText reads it for planets only, AppendGateText for gates.
constexpr uint32_t kFlagUnexploredPlanet = 0x800;
constexpr uint32_t kFlagUsable = 0x800;
constexpr int kEnhancementEntryType = 6;
constexpr int kMajorEnhancement = 3;
constexpr int kPartyMembers = 4;
// Trap perception chances that colour the trap line.
constexpr float kSureTrapChance = 0.75f, kLikelyTrapChance = 0.5f;
// Zero-width space: it breaks a code without showing anything.
constexpr const char* kBreak = "\xE2\x80\x8B";

std::string TypeOf(const DatabaseEntry* entry)
{
    return entry && g_database ? g_database->TypeName(DatabaseEntry::GetTypeId(entry)) : std::string();
}

// A null entry reads as an empty string, so callers can append the result or test it for empty
// without checking the entry first.
std::string Key(const DatabaseEntry* entry, const char* key)
{
    return entry ? DatabaseEntry::GetString(entry, key) : std::string();
}

bool Flag(const DatabaseEntry* entry, const char* key)
{
    return entry && DatabaseEntry::GetBool(entry, key);
}

bool SimpleTips()
{
    return ClientSettingOn("ui_showSimpleTips", true);
}

const PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

bool FakeGameRuns()
{
    return g_gameClient && g_gameClient->m_backgroundGame;
}

// The name of a level, held to the world's levels; "" without a world.
std::string LevelName(int level)
{
    // Levels run from 0 to one less than the count. A destination of -1 falls out here too instead
    // of reaching the world.
    if (!g_world || level < 0 || level >= g_world->LevelCount())
        return std::string();
    return g_world->GetLevelName(level, g_gameClient);
}

// The covenant whose home lies in the level; -1 for none.
// "?" for a level the world map does not know when the gate hides unknown destinations, else its name in
// the colours of the covenants there.
std::string LevelText(const DatabaseEntry* entry, int level)
{
    // AppendGateText compares the result with exactly this "?" to tell an unknown level, so the
    // mark has to be the same in both places and stand alone.
    if (Flag(entry, "HideUnknownDest") && !(g_worldMap && g_worldMap->HasLevelRecord(level)))
        return "?";
    const std::string name = LevelName(level);
    return g_gameClient ? g_gameClient->ColorizeCovenantText(level, name) : name;
}

// Checks the short form, the player's setting and an empty hint in one place, so callers can hand
// over whatever they have put together. The colour codes are added only when there is something
// between them.
void AppendHints(std::string& text, bool shortForm, const std::string& hints)
{
    if (shortForm || !SimpleTips() || hints.empty())
        return;
    text += kHintColor;
    text += hints;
    text += kPop;
}
} // namespace

// Makes text from the server show as written instead of acting as codes or text keys. An invisible
// break goes between the two characters that would start one: "a$$b" becomes "a$", the break,
// "$b". Nothing is removed, so the text looks the same on screen.
std::string EntityClient::EscapeServerText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        out += text[i];
        if (i + 1 >= text.size())
            break;
        // Pairs are read from the source, not from the output, so overlapping ones are caught as
        // well: "$$$" gets a break after its first and its second sign.
        const char a = text[i], b = text[i + 1];
        // Colour and format codes, text-key markers and the markers of key parameters.
        const bool code = a == '^' && std::string_view("cfghlvxy").find(b) != std::string_view::npos;
        const bool pair = (a == '$' && b == '$') || (a == '~' && b == '<') || (a == '>' && b == '~') ||
                          (a == '@' && b == '@') || (a == '#' && b == '#');
        if (code || pair)
            out += kBreak;
    }
    return out;
}

void EntityClient::AppendLockText(std::string& text, bool inspected) const
{
    const DatabaseEntry* entry = GetEntry();
    // A chance of zero means this kind of thing has no lock, and the tooltip then says nothing
    // about one.
    if (!entry || DatabaseEntry::GetFloat(entry, "BasicKeyChance") <= 0.0f)
        return;
    // Until the thing is inspected its state is given as unknown, even though the record already
    // holds it. The chance is a fraction: 0.25 is shown as 25.0.
    if (!inspected)
        text += "\n$$LockedUnknown$$";
    else if (!record.locked)
        text += "\n$$LockedNo$$";
    else
        text += "\n$$LockedYes$$ (" + LIFESTONE_TEXT_KEY("LockPickChance", "%.1f", record.lockPickChance * 100.0f) +
                ")";
}

void EntityClient::AppendTrapText(std::string& text, bool inspected) const
{
    const DatabaseEntry* entry = GetEntry();
    // As with locks, a kind that cannot carry a trap gets no line. The two parts below are
    // switched separately by the game data.
    if (!entry || DatabaseEntry::GetFloat(entry, "TrapChance") <= 0.0f || !g_gameData)
        return;
    if (g_gameData->ShowTrapPerceptionInfo)
    {
        bool coloured = false;
        if (inspected)
        {
            const DatabaseEntry* trap =
                record.trapEntry != -1 && g_database ? g_database->GetEntryById(record.trapEntry) : nullptr;
            // An entry of -1 means no trap. The colour follows the perception chance: 0.8 takes
            // the first code, 0.6 the second and 0.4 none. The flag remembers that a colour was
            // opened and has to be closed after the percentage.
            if (record.trapEntry != -1)
            {
                if (record.trapPerceptionChance >= kSureTrapChance)
                    text += "^c001", coloured = true;
                else if (record.trapPerceptionChance >= kLikelyTrapChance)
                    text += "^c005", coloured = true;
            }
            if (!trap)
                text += "\n$$TrapNone$$";
            else
                text += "\n$$TrapType$$: " + Key(trap, "Name");
        }
        else
            text += "\n$$TrapUnknown$$";
        // Added in every case, inspected or not, and before the colour is closed, so it shares the
        // colour of the trap line. The doubled percent sign prints one.
        text += FormatString(" (%.1f%% $$PerceptionChanceCorrect$$)", record.trapPerceptionChance * 100.0f);
        if (coloured)
            text += kPop;
    }
    if (g_gameData->ShowTrapDisarmInfo)
        text += "\n  " + LIFESTONE_TEXT_KEY("DisarmChance", "%.1f", record.disarmChance * 100.0f);
}

// The first fitting quest in the record's order is the one that asks; the question and answer
// texts below, and the health bar's colour, all go by it. Indices without a quest or a definition
// are passed over. Null means the entity has no question.
QuestClient* EntityClient::GetQuestionQuest() const
{
    if (!g_gameClient)
        return nullptr;
    for (int index : record.quests)
    {
        QuestClient* quest = g_gameClient->GetQuest(index);
        if (!quest || !quest->definition)
            continue;
        if (quest->definition->QuestGiverQuestion)
            return quest;
        // Here the target of the quest asks, not its giver, so the first target must be this
        // entity's own type.
        if (quest->definition->GoalMonsterQuestion && monsterType && quest->GetTargetEntry(0) == monsterType)
            return quest;
    }
    return nullptr;
}

std::string EntityClient::GetQuestionText() const
{
    QuestClient* quest = GetQuestionQuest();
    return quest ? quest->GetQuestionText() : std::string();
}

std::string EntityClient::GetQuestionAnswerText(int index) const
{
    QuestClient* quest = GetQuestionQuest();
    return quest ? quest->GetAnswerText(index) : std::string();
}

// Fills in only what some effect provides and leaves the rest as passed in, so callers start with
// empty strings. The order of the effects matters: in some cases the last one wins, in others the
// first.
void EntityClient::GetEffectNames(std::string& name, std::string& prefix, std::string& suffix) const
{
    const int rarity = record.rarity;
    for (const std::unique_ptr<StatusEffectClient>& effect : statusEffectMirrors)
    {
        if (!effect)
            continue;
        if (!effect->EntityName.empty())
            name = effect->EntityName;
        const bool enhancement = effect->GetEntry() && g_database &&
                                 DatabaseEntry::GetTypeId(effect->GetEntry()) == kEnhancementEntryType;
        // An ordinary status effect names its bearer whatever the rarity and NPCs included, and a
        // later one replaces an earlier one.
        if (!enhancement)
        {
            if (!effect->EntityNamePrefix.empty())
                prefix = effect->EntityNamePrefix;
            if (!effect->EntityNameSuffix.empty())
                suffix = effect->EntityNameSuffix;
            continue;
        }
        // Enhancements give names only to non-NPCs with a rarity above 0.
        if (isNpc || rarity <= 0)
            continue;
        // The rarity decides how many parts the name gets. At 1 and 2 there is only a prefix, from
        // the last enhancement that has one. At 3 and 4 there are both, and from 5 up only a
        // suffix, from the first major enhancement that has one.
        if (rarity <= 2)
        {
            if (!effect->EntityNamePrefix.empty())
                prefix = effect->EntityNamePrefix;
        }
        else if (rarity <= 4)
        {
            // The first enhancement with a prefix spends its turn on it, and the later ones supply
            // the suffix. With ("A", "B") followed by ("C", "D"), the name gets the prefix A and
            // the suffix D.
            if (prefix.empty() && !effect->EntityNamePrefix.empty())
                prefix = effect->EntityNamePrefix;
            else if (!effect->EntityNameSuffix.empty())
                suffix = effect->EntityNameSuffix;
        }
        else if (suffix.empty() && effect->EnhancementType == kMajorEnhancement && !effect->EntityNameSuffix.empty())
            suffix = effect->EntityNameSuffix;
    }
}

// The entity's type and flags are tried in turn, and each branch that fits writes its text and
// returns; actors, NPCs, planets and whatever is left go to AppendOtherEntityText. With shortForm
// set the descriptions and hints are left out, which is how DrawNameLabel gets its text.
void EntityClient::GetTooltipText(std::string& out, bool shortForm, bool withName, bool withTitle, bool inspected,
                                  bool withCovenant) const
{
    // Cleared before any return, so a caller that reuses its string is not left with the text of
    // another entity.
    out.clear();
    const DatabaseEntry* entry = GetEntry();
    const bool localPlayer = IsLocalPlayer();
    // Without the name wanted, only monster-type entities and the local player have something else
    // to say.
    if (!entry || (!withName && !IsMonsterTypeEntity() && !localPlayer))
        return;
    if (localPlayer)
    {
        if (withName && g_gameClient)
            out += EscapeServerText(g_gameClient->GetLocalPlayerName());
        if (withTitle)
            out += FakeGameRuns() ? " $$YourPosition$$" : " ($$YourCharacter$$)";
        return;
    }
    const std::string type = TypeOf(entry);
    // A hovered entity's text is asked each frame: the hints' text is made once.
    static const std::string itemHints = "\n$$LeftClickToPickUp$$\n$$HoldDownAltToSeeAllItemsOnGround$$";
    if (type == "Item")
    {
        const int itemType = ItemTypeFromName(Key(entry, "ItemType"));
        const int quality = record.itemQuality;
        if (g_gameData)
            out += g_gameData->GetItemColorCode(itemType, entry, quality);
        // A negative link means none, and the pointer stays null for an id the database does not
        // know.
        const DatabaseEntry* linked =
            record.linkedEntry >= 0 && g_database ? g_database->GetEntryById(record.linkedEntry) : nullptr;
        // Qualities 5 to 8 are named after their base item; the item's own name steps in when the
        // base has an empty one.
        if (quality >= 5 && quality <= 8)
        {
            if (const DatabaseEntry* base = ItemBase::FindBaseItemEntry(const_cast<DatabaseEntry*>(entry), quality))
            {
                const std::string name = Key(base, "Name");
                out += name.empty() ? Key(entry, "Name") : name;
            }
        }
        else if (itemType == ItemType::Guard && linked)
        {
            out += Key(linked, "Name") + " $$Guard$$";
            // The shown level is the monster's own minus 1 plus the start level of the world's
            // difficulty: level 3 with a start of 20 gives 22. A difficulty outside the table adds
            // nothing, and a result of 0 or less is not shown.
            int level = DatabaseEntry::GetInt(linked, "Level") - 1;
            if (g_gameData && g_world && g_world->difficulty >= 0 &&
                g_world->difficulty < int(g_gameData->DifficultyMonsterLevelStart.size()))
                level += g_gameData->DifficultyMonsterLevelStart[size_t(g_world->difficulty)];
            if (level > 0)
                out += FormatString(" ($$LevelAbrev$$ %d)", level);
        }
        else
            out += Key(entry, "Name");
        // The count is left out for a single piece and for items that cannot stack.
        if (record.quantity >= 2 && DatabaseEntry::GetInt(entry, "MaxStack") > 1)
            out += FormatString(" (%d)", record.quantity);
        if (const int tech = DatabaseEntry::GetInt(entry, "TechVersion"); tech > 0 && itemType != ItemType::Technology)
            out += " " + RomanNumeral(tech);
        if (record.identified)
            out += " ($$Identified$$)";
        out += kPop;
        AppendHints(out, shortForm, itemHints);
        return;
    }
    if (type == "Money")
    {
        out += FormatMoney(quantity, true);
        AppendHints(out, shortForm, itemHints);
        return;
    }
    if (type == "Chest")
    {
        // A colour type by name, or its index.
        if (const std::string colour = Key(entry, "Color"); !colour.empty())
            out += std::all_of(colour.begin(), colour.end(), [](char c) { return c >= '0' && c <= '9'; })
                       ? ColorCodeForIndex(std::atoi(colour.c_str()))
                       : ColorCode(colour);
        // The name from the server is escaped. The one from the database is not, since breaking
        // its codes and text keys would show them raw.
        out += !record.displayName.empty() ? EscapeServerText(record.displayName) : Key(entry, "Name");
        out += kPop;
        if (!shortForm)
        {
            out += Key(entry, "Desc");
            AppendLockText(out, inspected);
            AppendTrapText(out, inspected);
        }
        std::string hints;
        // The first reason that fits gives the hint: the entry's own tip goes before the general
        // ones, and use goes before breaking.
        if (const std::string tip = Key(entry, "UseTip"); !tip.empty())
            hints = "\n" + tip;
        else if (Flag(entry, "FakeUse"))
            hints = "\n$$LeftClickToUse$$";
        else if (record.usable)
            hints = "\n$$LeftClickToOpen$$";
        else if (canAttack && !noDirectAttack)
            hints = "\n$$LeftClickToBreak$$";
        // Added to the chosen hint, not in its place: a hostile chest that a click opens, or that
        // cannot be hit directly, has to be attacked by skill.
        if (IsHostile(true) && (record.usable || noDirectAttack))
            hints += "\n$$UseSkillsToAttack$$";
        AppendHints(out, shortForm, hints);
        return;
    }
    if (type == "QuestItem")
    {
        const DatabaseEntry* linked =
            record.linkedEntry >= 0 && g_database ? g_database->GetEntryById(record.linkedEntry) : nullptr;
        const DatabaseEntry* questItem = nullptr;
        if (linked)
            questItem = entry;
        if (linked && questItem)
        {
            // A part taken from a monster is named after both, through a text key, so each
            // language can order the two names its own way.
            if (TypeOf(linked) == "MonsterType")
                out += LIFESTONE_TEXT_KEY("MonsterItemName", "%s %s", Key(linked, "Name").c_str(),
                                          Key(questItem, "QuestItemName").c_str());
            else
                out += Key(questItem, "QuestItemName");
        }
        else
            out += Key(entry, "Name");
        // A copy, because the shared hints are static and the line below would otherwise stay in
        // them for every later item.
        std::string hints = itemHints;
        if (IsOwnDeathItem())
            hints += "\n$$PickupToReduceExperiencePenalty$$";
        AppendHints(out, shortForm, hints);
        return;
    }
    if (type == "Door")
    {
        out += Key(entry, "Name");
        if (!shortForm)
        {
            AppendLockText(out, inspected);
            AppendTrapText(out, inspected);
        }
        AppendHints(out, shortForm, std::string("\n$$LeftClickToUse$$") + (IsHostile(true) ? "\n$$UseSkillsToAttack$$" : ""));
        return;
    }
    // From here on flags of the entity decide instead of the entry's type name. The gate is asked
    // first, so an entity that carries several of these flags is described as a gate.
    if (isGateFlag)
    {
        AppendGateText(out, shortForm);
        return;
    }
    if (isLifeStone)
    {
        out += Key(entry, "Name");
        // Ownership changes the meaning of the click: the stone heals its own covenant, while
        // others are told to attack it.
        const bool own = IsOwnCovenantMember();
        if (!shortForm)
        {
            if (covenantIndex >= 0 && g_gameClient)
            {
                std::string name;
                g_gameClient->GetCovenantName(covenantIndex, name);
                out += "\n" + name;
            }
            if (own)
                out += "\n$$SlowlyHealsCharactersWhenUsed$$";
        }
        AppendHints(out, shortForm, own ? "\n$$LeftClickToUse$$" : "\n$$LeftClickToAttack$$");
        return;
    }
    if (isToggleUsable)
    {
        out += Key(entry, "Name");
        if (!shortForm)
            out += Key(entry, "Desc");
        const std::string tip = Key(entry, "UseTip");
        AppendHints(out, shortForm, (tip.empty() ? "\n$$LeftClickToUse$$" : "\n" + tip) +
                                        (IsHostile(true) ? "\n$$UseSkillsToAttack$$" : ""));
        return;
    }
    if (isCraftingStation)
    {
        out += Key(entry, "Name");
        if (const std::string tip = Key(entry, "UseTip"); !tip.empty())
            AppendHints(out, shortForm, "\n" + tip);
        return;
    }
    AppendOtherEntityText(out, shortForm, withName, withTitle, withCovenant);
}

// Chooses the wording by where the gate stands and where it leads, with the entry's simple-name
// flags going before both. The use hint is shared by all branches and comes last.
void EntityClient::AppendGateText(std::string& out, bool shortForm) const
{
    const DatabaseEntry* entry = GetEntry();
    const int L = position.cell;
    // A level of -1 stands for a gate without a known destination.
    const int D = gateDestinationValid ? gateDestination.cell : -1;
    const bool townFirst = g_gameData && g_gameData->TownIsFirstLevel;
    const int levels = g_world ? g_world->LevelCount() : 0;
    const PlayerClient* player = LocalPlayer();
    if (Flag(entry, "SimpleNameWithLevel"))
    {
        // Held between 1 and the last level, so level 0 is not named here. With 10 levels, a gate
        // on level 8 and an offset of 3 gives 11, cut to 9. The inner max keeps the upper bound
        // from falling below the lower one, which clamp requires, when there is no world.
        const int level = std::clamp(L + DatabaseEntry::GetInt(entry, "TeleportLevelOffset"), 1, std::max(levels - 1, 1));
        out += LIFESTONE_TEXT_KEY(Key(entry, "Name"), "%s", LevelName(level).c_str());
    }
    else if (Flag(entry, "SimpleName"))
    {
        out += Key(entry, "Name");
        if (!shortForm)
            out += "\n" + Key(entry, "Desc");
    }
    else if (D == -1)
    {
        // Level 0 counts as the town only when the game data says so; otherwise it is named like
        // any other level.
        if (L == 0 && townFirst)
            out += !isTownGate ? Key(entry, "Name")
                   : shortForm ? "$$TownGate$$"
                               : "$$TownGate$$\n$$TownGateDesc$$";
        else
        {
            if (gateType == GateType::JumpGate && player && player->boundJumpGateLevel == L)
                out += "$$BoundToJumpGateInLevel$$";
            out += LIFESTONE_TEXT_KEY(Key(entry, "Name"), "%s", LevelName(L).c_str());
        }
    }
    else if (D != 0 || !townFirst)
    {
        std::string T = LevelText(entry, D);
        // The quest markers go in front only after the test, since the unknown mark is recognised
        // by comparing the whole text. An unknown level gets none.
        if (T != "?")
        {
            std::string inLevel, below;
            PlayerClient::GetLevelQuestMarkers(player, D, inLevel, below);
            T = inLevel + below + T;
        }
        out += LIFESTONE_TEXT_KEY("GateXToY", "$$%s$$ %s", Key(entry, "Name").c_str(), T.c_str());
        if (!shortForm)
        {
            out += "\n\n$$AvailableQuestsIn$$ " + T + ":\n";
            if (g_gameClient)
                out += g_gameClient->GetLevelQuestTitle(D, "  ");
        }
    }
    else if (player && WorldPos2::Equals(player->playerGatePosition, gateDestination))
    {
        // A way to the town level can be the player's own gate or a raid gate, told apart by
        // comparing the destination with the positions the player keeps. Here the covenant nearest
        // to the destination gives the name, with a general text when there is none.
        const CovenantBase* nearest = g_gameClient ? g_gameClient->GetNearestCovenant(gateDestination) : nullptr;
        out += nearest ? FormatString("$$GateTo$$ %s", nearest->GetName().c_str()) : std::string("$$GateToHome$$");
    }
    else if (player && WorldPos2::Equals(player->raidGatePosition, gateDestination))
        out += FormatString("$$GateTo$$ %s", LevelName(0).c_str());
    else
        out += LIFESTONE_TEXT_KEY("GateToHome", "%s %s", Key(entry, "Name").c_str(), LevelText(entry, 0).c_str());

    if (!(flags & kFlagUsable))
        return;
    // Only a gate without a destination, off level 0 and not yet known to the player asks to be
    // activated. Without a local player it counts as known.
    const bool known = !player || player->IsGateKnown(L) || D != -1 || L == 0;
    AppendHints(out, shortForm, known ? "\n$$LeftClickToUse$$" : "\n$$LeftClickToActivate$$");
}

// The name comes first, then the description, then the hints, and the short form stops after the
// name. The hint lines are built here by hand instead of through AppendHints because some of them
// do not depend on the simple-tips setting.
void EntityClient::AppendOtherEntityText(std::string& out, bool shortForm, bool withName, bool withTitle,
                                         bool withCovenant) const
{
    const DatabaseEntry* entry = GetEntry();
    std::string override, prefix, suffix;
    GetEffectNames(override, prefix, suffix);
    // A name given by an effect hides everything else: no level, covenant, description or hint
    // follows. Only the prefix is still put in front.
    if (!override.empty())
    {
        if (!prefix.empty())
            out += prefix + " ";
        out += override;
        return;
    }
    if (isNpc)
    {
        if (g_gameClient)
            g_gameClient->GetEntityNameText(this, out, withName, withTitle, withCovenant);
    }
    else if (IsOtherPlayerCharacter() && g_client && g_client->FindServerPlayerIndex(this) != -1)
        g_client->AppendServerPlayerTooltip(this, withName, withTitle, out);
    else if (g_gameClient)
    {
        // Effects add to the name here without replacing it. The whole is built before the call,
        // so the level text wraps prefix, name and suffix together.
        std::string name = prefix.empty() ? std::string() : prefix + " ";
        name += !displayName.empty() ? EscapeServerText(displayName) : Key(entry, "Name");
        if (!suffix.empty())
            name += " " + suffix;
        g_gameClient->GetMonsterLevelText(out, record.rarity, this, name, false, true, !IsInanimate(),
                                          GetEffectiveLevel(), Flag(entry, "HideCovenantName"));
        g_gameClient->GetBuildProgressText(this, out);
        if (!shortForm)
            if (const std::string desc = Key(entry, "Desc"); !desc.empty())
                out += "\n" + desc;
    }
    const bool planet = IsPlanet();
    // The planet test has to come along, because the same bit means something else on other
    // entities.
    const bool unexplored = planet && (flags & kFlagUnexploredPlanet);
    if (unexplored)
        out += " $$UnexploredPlanet$$";
    if (shortForm)
        return;
    const std::string type = TypeOf(entry);
    if (isStash)
        out += isBookshelf ? "$$BookshelfDesc$$" : Flag(entry, "PlayerStash") ? "$$PlayerStashDesc$$" : "$$SharedStashDesc$$";
    else if (isNpc && type != "BulletinBoard")
    {
        const int party = GetPartyMemberIndex();
        // Each of the four party places has two keys, its number and that number plus five: index
        // 2 shows 3 and 8. Covenant members outside the party get the text without keys.
        if (party >= 0 && party < kPartyMembers)
            out += "\n" + LIFESTONE_TEXT_KEY("DropFoodOrPotionOnRecruitToHealShowKeys", "%d %d", party + 1, party + 6);
        else if (IsOwnCovenantMember())
            out += "\n$$DropFoodOrPotionOnRecruitToHeal$$";
    }
    else if (planet && !unexplored && monsterType && monsterType->PlanetTypeDefinition)
    {
        std::string description;
        monsterType->PlanetTypeDefinition->GetSizeTypeName(monsterType->PlanetSize, description);
        out += "\n" + description;
    }
    // Opened here and closed by the last line of the method, so a return added in between would
    // leave the colour running on.
    out += kHintColor;
    if (!descriptionFile.empty() && g_gameData && g_gameData->ShowInGameDescriptions)
        out += "\n$$PressKeyForDescription$$";
    if (SimpleTips() && !FakeGameRuns())
    {
        const bool hostile = IsHostile(true);
        const bool hasQuests = !record.quests.empty();
        // Null and an empty hint both show nothing, but the empty one also ends the search: a
        // planet without a covenant must not fall through to the trade, use or attack hints. The
        // first case that fits wins, so trading goes before quests, and quests before attacking.
        const char* hint = nullptr;
        if (unexplored)
            hint = "\n$$LeftClickToScan$$";
        else if (isGambler)
            hint = "\n$$LeftClickToGamble$$";
        else if (planet && covenantIndex < 0)
            hint = "";
        else if (isVendor)
            hint = "\n$$LeftClickToBuyAndSell$$";
        else if (isNpcList)
            hint = "\nLeft click to manage npcs";
        else if (isStash)
            hint = "\n$$LeftClickToOpen$$";
        else if (hasQuests)
            hint = type == "BulletinBoard" ? "\n$$LeftClickToUse$$" : "\n$$LeftClickToTalk$$";
        else if (isUsable)
            hint = hostile ? "\n$$LeftClickToUse$$\n$$UseSkillsToAttack$$" : "\n$$LeftClickToUse$$";
        else if (hostile)
            hint = "\n$$LeftClickToAttack$$";
        else if (isNpc && Flag(entry, "Talks"))
            hint = "\n$$LeftClickToTalk$$";
        else if (isPedestal)
            hint = "\n$$LeftClickToUse$$";
        if (hint)
            out += hint;
    }
    // Outside the block above, so it shows even with simple tips turned off.
    if (g_gameData && g_gameData->RightClickSelectsOnly)
        out += "\n$$RightClickToSelectOnly$$";
    out += kPop;
}
