// The character, entity and covenant-name texts: who and what the player looks at.
#include "ui/text/UITextSupport.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/KeyBindings.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillTree.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/WorldMap.h"
#include "world/World.h"

#include <algorithm>

namespace uitext
{
namespace
{
// The name an entity shows in its tooltip: its record's display name, else its label.
const CharacterClass* ClassOf(const EntityClient* entity)
{
    // A null entity gives a null class, so callers pass the local player or a widget's entity
    // unchecked and test only the result.
    return entity ? entity->GetCharacterClass() : nullptr;
}

// The same "ClassPlayer" entry is handed over for the player's own class and for a class picked in
// a menu, so both bonus texts are built on the same basis. A null class or a missing database
// gives an empty string.
std::string ClassBonus(const CharacterClass* characterClass)
{
    if (!characterClass || !g_database)
        return std::string();
    return characterClass->GetBonusText(g_database->FindEntry("ClassPlayer"));
}

std::string ColoredCovenantName(int index, bool shortName)
{
    if (!g_gameClient)
        return std::string();
    return shortName ? g_gameClient->GetCovenantColoredShortName(index) : g_gameClient->GetCovenantColoredName(index);
}

// Gives the name of a multiplayer player by server index, or an empty string without a client or
// when the id is -1, which marks an index with no player. ClientName and ClientInfo both use it,
// so the prefix for a shared level shows up in both.
std::string ServerPlayerName(int index)
{
    if (!g_client || g_client->GetServerPlayerId(index) == -1)
        return std::string();
    std::string text;
    const EntityClient* own = g_client->GetPlayerEntity();
    // The prefix is a text key placed in front of the name, and nothing here turns it into words.
    // It needs the local player's own entity; before that exists the plain name is returned.
    if (own && g_client->GetServerPlayerPosition(index).cell == own->position.cell)
        text = "$$QuestTitlePlayerInQuestLevel$$";
    return text + g_client->GetServerPlayerName(index);
}

// Pairs a gain field of the class, held as a pointer to member, with the text key of its tooltip
// line. A new kind of gain needs only a new row in the table below.
struct PowerSource
{
    float CharacterClass::*value;
    const char* key;
};
// The order of the rows is the order of the lines in the PowerSources text.
constexpr PowerSource kPowerSources[] = {
    {&CharacterClass::PowerGainOnHit, "PowerSourceOnHit"},
    {&CharacterClass::PowerGainOnDamage, "PowerSourceOnDamage"},
    {&CharacterClass::PowerGainOnBlockOrParry, "PowerSourceOnBlockOrParry"},
    {&CharacterClass::PowerGainOnCriticalHit, "PowerSourceOnCriticalHit"},
    {&CharacterClass::PowerGainOnCrushingBlow, "PowerSourceOnCrushingBlow"},
    {&CharacterClass::PowerGainOnDeepWounds, "PowerSourceOnDeepWounds"},
    {&CharacterClass::PowerGainOnKill, "PowerSourceOnKill"},
};
} // namespace

// Colours a whole-number level difference, positive when the entity is above the player. The tests
// run from low to high, so each needs only its upper bound: -4 to -2 is green, -1 to 2 yellow, 3
// and 4 orange, exactly 5 red, and 6 or more falls through to purple.
int EntityLevelColor(int difference)
{
    if (difference <= -5)
        return kColorGrey;
    if (difference <= -2)
        return kColorGreen;
    if (difference <= 2)
        return kColorYellow;
    if (difference <= 4)
        return kColorOrange;
    if (difference == 5)
        return kColorRed;
    return kColorPurple;
}

// Turns an entity's level and extras into one comparable number. A level 10 renegade of rank 3 in
// a covenant with xpMult 1.5 gives 10 + 1.5 + 2 + 2 + 2 = 17.5.
float EffectiveLevel(int level, int rank, bool renegade, float xpMult, bool inCovenant)
{
    float e = float(level) + 0.5f * float(rank);
    if (renegade)
        e += 2.0f;
    // The multiplier counts by its distance from 1 and is clamped, so it moves the result by -2 to
    // +4 levels at most, however extreme the value.
    const float c = std::clamp(xpMult - 1.0f, -0.5f, 1.0f);
    e += 4.0f * c;
    if (inCovenant)
        e += 2.0f;
    // Low levels can drop below zero: level 1, rank 0 and xpMult 0.25 give 1 - 2 = -1, which is
    // raised to 0.5.
    return std::max(e, 0.5f);
}

// Writes the number with a colour and font chosen by its distance from the player's level. For e =
// 17.5 and player level 15 the distance is 2.5, so the text is orange in font 3 and reads 17.5.
std::string EffectiveLevelText(float e, int playerLevel)
{
    const float d = e - float(playerLevel);
    // These starting values cover a distance of 6 or more, which none of the branches below
    // catches.
    int colour = kColorPurple, font = 4;
    // The comma joins two assignments into one statement, so both belong to the branch. The bounds
    // differ from EntityLevelColor: distances here are fractional, and those above -2 and up to
    // 0.1 get white, so an equal level is not yet yellow.
    if (d <= -5.0f)
        colour = kColorGrey, font = 2;
    else if (d <= -2.0f)
        colour = kColorGreen, font = 2;
    else if (d <= 0.1f)
        colour = kColorWhite, font = 1;
    else if (d <= 2.0f)
        colour = kColorYellow, font = 1;
    else if (d <= 4.0f)
        colour = kColorOrange, font = 3;
    else if (d < 6.0f)
        colour = kColorRed, font = 4;
    // Builds the font code as a caret, the letter f and three digits, such as ^f003 for font 3. It
    // must come before the number it styles.
    const std::string fontCode = FormatString("%c%c%03d", '^', 'f', font);
    return FormatString("%s%s%0.1f", ColorCodeForIndex(colour).c_str(), fontCode.c_str(), double(e));
}

// Fills out with the text for one source. The return value tells whether the source is known here,
// not whether there was anything to show: a known source without a player, entity or covenant
// still returns true. Many cases then leave out as it came in, while the player name and title
// cases empty it.
bool CharacterTextSource(UIWidget& widget, int source, int number, const std::string& argument, std::string& out)
{
    using namespace UITextSource;
    // May be null, so each case that uses the player tests it first or passes it through ClassOf.
    const PlayerClient* player = LocalPlayer();
    switch (source)
    {
    // The player.
    case PlayerName:
        out = player ? player->label : std::string();
        return true;
    case PlayerNameAndTitle:
        out = player ? FormatString("%s %s", player->label.c_str(), player->GetTitleText().c_str())
                     : std::string();
        return true;
    case PlayerTitle:
        out = player ? player->GetTitleText() : std::string();
        return true;
    case PlayerOptions:
    case PlayerOptionsFull:
        if (player)
            player->BuildChallengeModesText(out, source == PlayerOptionsFull);
        return true;
    case PlayerClassName:
        if (const CharacterClass* own = ClassOf(player))
            out = own->GetDisplayName(player->GetStats(), -1, -1);
        return true;
    case PlayerLevel:
        if (player)
            out = FormatString("%d", player->GetStat(CharacterStat::Level));
        return true;
    case UITextSource::PlayerStat:
    {
        const int stat = CharacterStatFromName(argument);
        // A stat the array does not hold (207 and above) is unknown.
        if (player && stat >= 0 && stat < PlayerClient::kStatCount)
            out = FormatThousands(player->GetStat(stat));
        return true;
    }
    case SkillTreeName:
        // The class looks the tree up with the player at hand, so number counts the trees of this
        // character. SelectedHybridTreeDescription below indexes the class's full list instead.
        if (const CharacterClass* own = ClassOf(player))
            if (const SkillTree* tree = own->GetSkillTree(number, player))
                out = tree->Name;
        return true;
    case CharacterClassBonus:
        out = ClassBonus(ClassOf(player));
        return true;
    case SkillName:
        // The skill list, the slot and its definition can each be null, and any of them leaves out
        // unchanged.
        if (const SkillBase* skill = player && player->skills ? player->skills->At(number) : nullptr)
            if (skill->definition)
                out = skill->definition->Name;
        return true;
    case SelectedCharacterClassDescription:
    case SelectedCharacterClassBonus:
    {
        // The class comes from the text of the widget's user variable, not from the player, so a
        // class can be described before any character has it.
        const CharacterClass* chosen = g_gameData ? g_gameData->FindCharacterClass(widget.GetUserVarText()) : nullptr;
        if (chosen)
            out = source == SelectedCharacterClassBonus ? ClassBonus(chosen)
                                                         : DatabaseEntry::GetString(chosen->GetEntry(), "Desc");
        return true;
    }
    case SelectedHybridTreeDescription:
    {
        const UIMenu* menu = g_uiSystem ? g_uiSystem->FindMenu("PickSkillTree") : nullptr;
        const CharacterClass* own = ClassOf(player);
        // The class's own trees: the pick is among them, not among the two the character has chosen.
        const int pick = menu ? menu->selectedSubMenu : -1;
        // The menu's selection is used directly as an index into the class's trees, so it is
        // checked against both ends of the list, and a null tree is passed over.
        if (own && pick >= 0 && pick < int(own->SkillTrees.size()) && own->SkillTrees[std::size_t(pick)])
            out = own->SkillTrees[std::size_t(pick)]->Desc;
        return true;
    }

    // Selected and shown entities.
    // The tooltip's flags: short form, name, title, inspected, covenant.
    case SelectedFullName:
        if (const EntityClient* e = InteractionEntity())
            e->GetTooltipText(out, true, true, true, false, true);
        return true;
    case SelectedName:
        if (const EntityClient* e = InteractionEntity())
            e->GetTooltipText(out, true, true, false, false, true);
        return true;
    case SelectedTitle:
        if (const EntityClient* e = InteractionEntity())
            e->GetTooltipText(out, true, false, true, false, true);
        return true;
    case EntityName:
        if (const EntityClient* e = widget.GetEntity())
            e->GetTooltipText(out, true, true, true, false, true);
        return true;
    case EntityNameSimple:
        if (const EntityClient* e = widget.GetEntity())
        {
            // Only NPCs keep their title in the simple form, and the covenant is left out for
            // everyone.
            const bool npc = e->archetype && e->archetype->Npc;
            e->GetTooltipText(out, true, true, npc, false, false);
        }
        return true;
    case SelectedNpcOnWorldMap:
        // The fallback goes in first and is cleared only once the entity is found, so a selected
        // index without an entity still reads as nothing selected.
        out = "$$NpcSelectedNone$$";
        if (const int index = g_worldMap ? g_worldMap->GetSelectedNpc() : -1; index != -1 && g_gameClient)
            if (const EntityClient* npc = g_gameClient->GetEntity(index))
            {
                out.clear();
                npc->GetTooltipText(out, true, true, true, false, true);
            }
        return true;
    case SelectedClassAndLevel:
    {
        const EntityClient* e = InteractionEntity();
        // A class can only come from a non-null entity, so e needs no test of its own here.
        if (const CharacterClass* cls = ClassOf(e))
            MakeTextKey(out, "SelectedClassAndLevel", "%s %d", cls->GetDisplayName(e->GetStats(), -1, -1).c_str(),
                        e->record.level);
        return true;
    }
    case EntityLevel:
        if (widget.GetEntity())
            out = FormatString("%s%d", ColorCodeForIndex(EntityLevelColor(widget.GetEntityLevelDifference())).c_str(),
                               widget.GetEntityLevel());
        return true;
    case EntityEffectiveLevel:
    {
        const EntityClient* e = widget.GetEntity();
        if (!e || !player)
            return true;
        const MonsterArchetype* archetype = e->archetype;
        // An XpMult of 0 is taken as not set and replaced by 1, which shifts nothing; passed on as
        // 0 it would be clamped and cost the entity two levels. An entity without an archetype
        // gets the same neutral 1 and is no renegade.
        const float level = EffectiveLevel(widget.GetEntityLevel(), e->record.rarity, archetype && archetype->NpcRenegade,
                                           archetype && archetype->XpMult != 0.0f ? archetype->XpMult : 1.0f,
                                           e->GetCovenantIndex() != -1);
        out = EffectiveLevelText(level, player->GetStat(CharacterStat::Level));
        return true;
    }
    case TimedEventType:
        if (const int action = TimedActionOf(widget); action != TimedAction::None)
            out = EnumToName(action, kTimedActionNames, true);
        return true;
    case PowerName:
        if (const CharacterClass* cls = ClassOf(widget.GetEntity()))
            out = DatabaseEntry::GetString(cls->GetEntry(), "PowerName");
        return true;
    case PowerSources:
        if (const CharacterClass* cls = ClassOf(widget.GetEntity()))
        {
            const std::string powerName = DatabaseEntry::GetString(cls->GetEntry(), "PowerName");
            // Gains of zero or less get no line. Each remaining one is appended to out as a text
            // key carrying the power's name and the value with one decimal.
            for (const PowerSource& entry : kPowerSources)
                if (const float value = cls->*entry.value; value > 0.0f)
                {
                    std::string key;
                    MakeTextKey(key, entry.key, "%s %.1f", powerName.c_str(), double(value));
                    out += key;
                }
        }
        return true;
    case RecruitSkills:
    case RecruitPersonality:
    case RecruitPersonalityDesc:
    {
        // Only for the selected recruit: its member record in the player's covenant.
        const RecruitClient* record = widget.entityType == UIEntity::SelectedRecruit && g_gameClient
                                          ? g_gameClient->GetSelectedPartyMemberRecord()
                                          : nullptr;
        // Any widget not bound to the selected recruit ends here with out untouched.
        if (!record)
            return true;
        if (source != RecruitSkills)
        {
            out = record->GetPersonalityText(player, false, source == RecruitPersonalityDesc);
            return true;
        }
        // The database is tested in the loop condition, so without it no skill is listed. Ids that
        // have no entry are skipped, and each name ends with a line break, the last one too.
        for (int i = 0; i < record->GetSkillCount() && g_database; ++i)
            if (const DatabaseEntry* entry = g_database->GetEntryById(record->GetSkillId(i)))
            {
                // Skills without a base name (the starter skills) go by their name.
                std::string name = DatabaseEntry::GetString(entry, "BaseName");
                out += (name.empty() ? DatabaseEntry::GetString(entry, "Name") : name) + "\n";
            }
        return true;
    }

    // Multiplayer players.
    case ClientName:
        out = ServerPlayerName(widget.entityIndex);
        return true;
    case ClientInfo:
        if (g_client && g_client->GetServerPlayerId(widget.entityIndex) != -1)
        {
            // The cell of a server position serves as the level index. A negative one leaves the
            // location empty but keeps the name and character level.
            const int level = g_client->GetServerPlayerPosition(widget.entityIndex).cell;
            out = ServerPlayerName(widget.entityIndex) + " - " +
                  FormatString("$$LevelAbrev$$ %d ", g_client->GetServerPlayerLevel(widget.entityIndex)) +
                  "\n$$Location$$: " + (g_world && level >= 0 ? g_world->GetLevelName(level, g_gameClient) : "");
        }
        return true;

    // Covenants.
    case CovenantName:
        // The name is wrapped as a text key, while the short name below goes out as it is.
        if (const CovenantBase* c = widget.GetCovenant(true))
            out = "$$" + c->GetName() + "$$";
        return true;
    case CovenantShortName:
        if (const CovenantBase* c = widget.GetCovenant(true))
            out = c->GetShortName();
        return true;
    // The qualifier is needed: inside this namespace the bare name would also find the helper
    // function above, which is what the call in this case uses.
    case UITextSource::ColoredCovenantName:
        if (const CovenantBase* c = widget.GetCovenant(true))
            out = ColoredCovenantName(c->index, false);
        return true;
    case ColoredCovenantShortName:
        // Without an enemy covenant this names the last covenant of the list, whichever the widget's is.
        if (widget.GetCovenant(true) && g_gameClient)
            out = ColoredCovenantName(widget.entityType == UIEntity::EnemyCovenant ? widget.entityIndex
                                                                                  : g_gameClient->GetCovenantCount() - 1,
                                      true);
        return true;
    case CovenantDesc:
        if (const CovenantBase* c = widget.GetCovenant(true))
            out = c->GetDefinitionDesc();
        return true;

    // Keys and hot keys.
    case VirtualKeyRealKeyName:
        if (g_keyBindings)
            if (const int code = g_keyBindings->FindVirtualKey(argument, true); code >= 0)
                out = g_keyBindings->GetVirtualKeyName(code);
        return true;
    case VirtualKeyJoystickButtonName:
        // Goes from the virtual key's name to the key code bound to it, then to that key's display
        // name. NamedHotKey below skips the bindings and reads the argument as the name of a key
        // itself.
        if (g_keyBindings)
            if (const int code = g_keyBindings->FindVirtualKey(argument, true); code >= 0)
                out = UIWidget::KeyDisplayName(g_keyBindings->GetVirtualKeyCode(code));
        return true;
    case HotKey:
        out = widget.GetHotKeyText(argument);
        return true;
    case NamedHotKey:
        if (const int code = UIWidget::KeyCodeFromName(argument); code >= 0)
            out = UIWidget::KeyDisplayName(code);
        return true;

    // Menus and constants.
    case SubmenuName:
        if (const UIMenu* sub = widget.menu ? widget.menu->GetSubMenu(number) : nullptr)
            out = sub->externalName;
        return true;
    case Version:
        out = g_gameData ? g_gameData->Version : std::string();
        return true;
    case GameBlurb:
        out = "$$GameBlurb$$";
        return true;
    default:
        // Only a source that none of the cases lists gets here, and out is left untouched.
        return false;
    }
}
} // namespace uitext
