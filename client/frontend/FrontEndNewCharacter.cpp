// The new-character screen: the class and gender vars, the preview model's parts, the random hybrid,
// the use-slot rotation and the form's two checks.
#include "client/ClientAccess.h"
#include "client/GlobalStats.h"
#include "client/frontend/FrontEnd.h"
#include "client/frontend/FrontEndFiles.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"

#include <algorithm>

using front_end_files::SetVar;
using front_end_files::Var;

namespace front_end
{
namespace
{
// Null for an empty name, a missing database or an entry of another type; the type is compared
// again after the lookup. Callers can pass on names from vars or lists unchecked.
DatabaseEntry* FindTyped(const std::string& name, const char* type)
{
    DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name, {}, g_database->TypeIndex(type))
                                                       : nullptr;
    return entry && g_database->TypeName(DatabaseEntry::GetTypeId(entry)) == type ? entry : nullptr;
}

// One row of the preview's armour. The rows are tried from plate down to cloth and the first one
// granted wins. The last row has no requirement, so it matches whatever is left and the skin is
// always set.
struct ArmorLook
{
    const char* requirement;
    const char* maleSkin;
    const char* femaleSkin;
    const char* shoulders;
    const char* helmet;
};
const ArmorLook kArmorLooks[] = {
    {"ArmorPlate", "Models/Players/maleHuman/newCharacterPlate.skn", "Models/Players/femaleHuman/newCharacterPlate.skn",
     "Models/Armor/shouldersPlateFull.mdl", "Models/Armor/helmetPlateFull.mdl"},
    {"ArmorMail", "Models/Players/maleHuman/newCharacterMail.skn", "Models/Players/femaleHuman/newCharacterMail.skn",
     "Models/Armor/shouldersMailChain.mdl", "Models/Armor/helmetMailChain.mdl"},
    {"ArmorLeather", "Models/Players/maleHuman/newCharacterLeather.skn",
     "Models/Players/femaleHuman/newCharacterLeather.skn", "Models/Armor/shouldersLeatherHard.mdl",
     "Models/Armor/helmetLeatherHard.mdl"},
    {nullptr, "Models/Players/maleHuman/newCharacterCloth.skn", "Models/Players/femaleHuman/newCharacterCloth.skn", "",
     ""},
};

// The row order is the priority: a class whose trees grant both axe and sword is shown with the
// axe.
struct WeaponLook
{
    const char* requirement;
    const char* model;
};
const WeaponLook kWeaponLooks[] = {
    {"WeaponAxe", "Models/Weapons/axe1_cleaver.mdl"},     {"WeaponSword", "Models/Weapons/swords1_long.mdl"},
    {"WeaponMace", "Models/Weapons/maces1_mace.mdl"},     {"WeaponDagger", "Models/Weapons/dagger_dirk.mdl"},
};
} // namespace

// Follows tree to skill to "ItemRequirement" by name and stops at the first match. Nothing is
// cached, so each question asked by UpdateNewCharacter walks the trees again.
bool TreesHaveItemRequirement(const std::vector<const DatabaseEntry*>& trees, const std::string& requirement)
{
    std::vector<std::string> skills;
    std::vector<std::string> requirements;
    for (const DatabaseEntry* tree : trees)
    {
        if (!tree)
            continue;
        DatabaseEntry::GetStrings(tree, "Skill", skills);
        for (const std::string& skillName : skills)
        {
            const DatabaseEntry* skill = FindTyped(skillName, "Skill");
            DatabaseEntry::GetStrings(skill, "ItemRequirement", requirements);
            for (const std::string& name : requirements)
                if (EqualsNoCase(name, requirement))
                    return true;
        }
    }
    return false;
}

void UpdateNewCharacter(const std::string& className, const std::string& gender)
{
    const bool male = EqualsNoCase(gender, "Male");
    const DatabaseEntry* classEntry = FindTyped(className, "Class");
    // An unknown class leaves before any var is set, so the screen keeps its previous class and
    // preview.
    if (!classEntry)
        return;
    std::vector<const DatabaseEntry*> trees;
    const int chosen = DatabaseEntry::GetInt(classEntry, "PlayerChosenSkillTrees");
    // A class with fixed trees lists them itself. One with chosen trees takes them from the vars:
    // 2 reads "HybridTree1" and "HybridTree2". A var that names no tree adds a null, which
    // TreesHaveItemRequirement skips.
    if (chosen < 1)
    {
        std::vector<std::string> names;
        DatabaseEntry::GetStrings(classEntry, "SkillTree", names);
        for (const std::string& name : names)
            trees.push_back(FindTyped(name, "SkillTree"));
    }
    else
        for (int i = 1; i <= chosen; ++i)
            trees.push_back(FindTyped(Var(FormatString("HybridTree%d", i)), "SkillTree"));
    SetVar("PlayerClassBase", className);
    SetVar("PlayerGender", gender);
    // Base and gender joined name the class actually played: "ClassWarrior" and "Female" give
    // "ClassWarriorFemale". UpdateNewCharacterClass undoes this joining.
    SetVar("PlayerClass", className + gender);
    SetVar("NewCharacterModel", male ? "Models/playerMaleHuman.mdl" : "Models/playerFemaleHuman.mdl");
    // Emptied first because the branches below set only what they need; a shield or bow of the
    // class shown before would otherwise stay on the model.
    SetVar("NewCharacterShieldModel", "");
    SetVar("NewCharacterBowModel", "");
    auto has = [&](const char* requirement) { return TreesHaveItemRequirement(trees, requirement); };
    // A bow or a staff takes both hands: no shield with either.
    if (has("WeaponBow"))
    {
        SetVar("NewCharacterWeaponModel", "");
        SetVar("NewCharacterBowModel", "Models/Weapons/bows_flatbow.mdl");
    }
    else if (has("WeaponStaff") && !has("WeaponAxe") && !has("WeaponSword") && !has("WeaponMace") &&
             !has("WeaponDagger"))
        SetVar("NewCharacterWeaponModel", "Models/Weapons/staffs_war.mdl");
    else
    {
        std::string weapon;
        for (const WeaponLook& look : kWeaponLooks)
            if (has(look.requirement))
            {
                weapon = look.model;
                break;
            }
        // Set even when no row matched, so that an earlier weapon is replaced by an empty model.
        SetVar("NewCharacterWeaponModel", weapon);
        if (has("Shield"))
            SetVar("NewCharacterShieldModel", "Models/Armor/shieldBuckler.mdl");
    }
    SetVar("NewCharacterShouldersModel", "");
    SetVar("NewCharacterHelmetModel", "");
    for (const ArmorLook& look : kArmorLooks)
        if (!look.requirement || has(look.requirement))
        {
            SetVar("NewCharacterSkin", male ? look.maleSkin : look.femaleSkin);
            SetVar("NewCharacterShouldersModel", look.shoulders);
            SetVar("NewCharacterHelmetModel", look.helmet);
            break;
        }
}

void UpdateNewCharacterClass(const std::string& name)
{
    std::string className = name;
    // The gender chosen earlier stays in force unless the row itself proves to carry one.
    std::string gender = Var("PlayerGender");
    // A row of the class list names the class a character plays, its base and gender joined
    // ("ClassWarriorFemale"): the screen takes it apart, as joining them again must give the row.
    const DatabaseEntry* entry = FindTyped(name, "Class");
    const DatabaseEntry* base = entry ? entry->Base() : nullptr;
    if (base && DatabaseEntry::GetInt(entry, "PlayerClass") != 0)
    {
        const std::string rowGender = DatabaseEntry::GetInt(entry, "Male") != 0 ? "Male" : "Female";
        // "ClassWarriorFemale" with base "ClassWarrior" and "Male" at 0 is taken apart into
        // "ClassWarrior" and "Female". When the joined name differs, the entry is used whole with
        // the gender from the var.
        if (EqualsNoCase(base->Name() + rowGender, entry->Name()))
        {
            className = base->Name();
            gender = rowGender;
        }
    }
    UpdateNewCharacter(className, gender);
}

namespace
{
// Without two four-tree classes to draw from (each class here has two trees), a random hybrid is two
// different trees of the official classes a player may choose, as a player pressing Random expects.
// A class whose trees are themselves chosen offers only the places of its picks, not trees of its own.
void PickRandomTreesOfClasses()
{
    // Holds each tree name once, compared without case. A tree shared by several classes thus gets
    // no better odds, and two different picks cannot be the same tree. The caller has already
    // checked the database.
    std::vector<std::string> pool;
    std::vector<std::string> trees;
    for (const DatabaseEntry* entry : g_database->Entries())
    {
        if (g_database->TypeName(DatabaseEntry::GetTypeId(entry)) != "Class" ||
            !DatabaseEntry::GetInt(entry, "PlayerClass") || !DatabaseEntry::GetInt(entry, "OfficialClass") ||
            !DatabaseEntry::GetInt(entry, "Male") ||
            DatabaseEntry::GetInt(entry, "PlayerChosenSkillTrees") > 0)
            continue;
        DatabaseEntry::GetStrings(entry, "SkillTree", trees);
        for (const std::string& tree : trees)
        {
            const bool known =
                std::any_of(pool.begin(), pool.end(),
                            [&](const std::string& other) { return EqualsNoCase(tree, other); });
            if (!known && !EqualsNoCase(tree, "SkillTreeTraits"))
                pool.push_back(tree);
        }
    }
    // With fewer than two trees no pair can be drawn, and the hybrid vars keep their values.
    if (pool.size() < 2)
        return;
    std::vector<int> picks;
    RandomPickDistinct(int(pool.size()), 2, picks, 0);
    for (int k = 0; k < 2 && k < int(picks.size()); ++k)
        SetVar(FormatString("HybridTree%d", k + 1), pool[std::size_t(picks[std::size_t(k)])]);
}
} // namespace

// Draws two different class tree lists and then one tree from each. It writes only the
// "HybridTree" vars; the preview models follow at the next UpdateNewCharacter.
void PickRandomHybrid()
{
    if (!g_database)
        return;
    std::vector<std::vector<std::string>> qualifying;
    std::vector<std::string> trees;
    for (const DatabaseEntry* entry : g_database->Entries())
    {
        if (g_database->TypeName(DatabaseEntry::GetTypeId(entry)) != "Class")
            continue;
        // Asking for "Male" takes one entry of each gendered pair, so a class is not considered
        // twice.
        if (!DatabaseEntry::GetInt(entry, "PlayerClass") || !DatabaseEntry::GetInt(entry, "OfficialClass") ||
            !DatabaseEntry::GetInt(entry, "Male"))
            continue;
        DatabaseEntry::GetStrings(entry, "SkillTree", trees);
        constexpr std::size_t kHybridSourceTrees = 4;
        if (trees.size() != kHybridSourceTrees)
            continue;
        bool distinct = true;
        for (std::size_t i = 0; i < trees.size(); ++i)
            for (std::size_t j = i + 1; j < trees.size(); ++j)
                distinct = distinct && !EqualsNoCase(trees[i], trees[j]);
        // Compares in order, so the same trees listed differently count as another list. Indexing
        // other is in range because only lists of exactly four trees are ever stored.
        auto same = [&](const std::vector<std::string>& other) {
            for (std::size_t i = 0; i < trees.size(); ++i)
                if (!EqualsNoCase(trees[i], other[i]))
                    return false;
            return true;
        };
        bool seen = false;
        for (const auto& other : qualifying)
            seen = seen || same(other);
        if (distinct && !seen)
            qualifying.push_back(trees);
    }
    if (qualifying.size() < 2)
    {
        PickRandomTreesOfClasses();
        return;
    }
    std::vector<int> picks;
    RandomPickDistinct(int(qualifying.size()), 2, picks, 0);
    for (int k = 0; k < 2 && k < int(picks.size()); ++k)
    {
        const std::vector<std::string>& list = qualifying[std::size_t(picks[std::size_t(k)])];
        int n = int(list.size());
        // The traits tree is excluded when it comes last: four entries then leave n at 3.
        if (EqualsNoCase(list.back(), "SkillTreeTraits"))
            --n;
        // With n at 3 a draw of 0.5 gives 1.5, cut to index 1. A draw of 1.0 would give 3, which
        // the check below brings back to 2. Without a random source the first tree is taken.
        int i = int((g_random ? g_random->Float(0) : 0.0f) * float(n));
        if (i >= n)
            i = n - 1;
        SetVar(FormatString("HybridTree%d", k + 1), list[std::size_t(i)]);
    }
}

// Moves the slots between start and end by one place, with the slot at end wrapping round to
// start. An index out of range or two equal ones change nothing.
void RotateUseSlots(int start, int end)
{
    PlayerClient* player = client_access::LocalPlayer();
    const int last = PlayerClient::kUseSlotCount - 1;
    if (!player || start < 0 || end < 0 || start > last || end > last || start == end)
        return;
    // Steps from end towards start. For start 2 and end 5 the step is -1: slot 5 takes 4, 4 takes
    // 3, 3 takes 2, and slot 2 receives the saved 5.
    const int step = end <= start ? 1 : -1;
    // Copied before the loop, whose first step overwrites this slot.
    const UseSlot saved = player->GetUseSlot(end);
    for (int k = end; k != start; k += step)
    {
        const UseSlot next = player->GetUseSlot(k + step);
        player->SetUseSlot(k, next.type, next.first, next.second, next.third, next.valid);
    }
    player->SetUseSlot(start, saved.type, saved.first, saved.second, saved.third, saved.valid);
}

bool VerifyCharName()
{
    // The covenant name is tested first, so when both names are bad "LastError" speaks of the
    // covenant.
    if (g_gameData && g_gameData->UsingCovenants && g_gameData->PlayerCovenantHasName && Var("CovenantName").empty())
    {
        SetVar("LastError", "$$ErrorCovenantNameEmpty$$");
        return false;
    }
    // Tested as the save will write it: the character file of the name made safe, in any case.
    const std::string name = Var("playerName");
    // A name made up only of characters that the file rule drops counts as empty, since it would
    // leave no file name.
    if (front_end_files::SafeNamePart(name).empty())
    {
        SetVar("LastError", "$$ErrorCharacterNameEmpty$$");
        return false;
    }
    // Letter case is ignored, so "bob" is refused while a file for "Bob" exists, even where the
    // file system would keep both.
    if (front_end_files::UserFileExistsNoCase(PlayerClient::CharacterFileName(name)))
    {
        SetVar("LastError", "$$ErrorCharacterNameUsed$$");
        return false;
    }
    return true;
}

// The leading "::" is essential: an unqualified call would find this function itself and recurse
// without end.
bool VerifyClass()
{
    // The class check the game start makes too.
    return ::VerifyClass();
}

void AddNewCharacterHandlers(ClientCommandHandlers& handlers)
{
    handlers["updateNewCharacterClass"] = [](const CommandArguments& a) {
        UpdateNewCharacterClass(a.empty() ? std::string() : a[0]);
    };
    // Depends on "PlayerClassBase", which an earlier class update has set. While it is empty no
    // class is found and the command changes nothing.
    handlers["updateNewCharacterGender"] = [](const CommandArguments& a) {
        UpdateNewCharacter(Var("PlayerClassBase"), a.empty() ? std::string() : a[0]);
    };
    handlers["pickRandomHybrid"] = [](const CommandArguments&) { PickRandomHybrid(); };
    handlers["rotateUserSlots"] = [](const CommandArguments& a) { RotateUseSlots(CommandInt(a, 0), CommandInt(a, 1)); };
}

void RegisterNewCharacterChecks()
{
    // The checks are added only if the command system already exists at this call; there is no
    // later attempt here.
    if (!g_commandSystem)
        return;
    g_commandSystem->AddCheck("verifyCharName", [] { return VerifyCharName(); });
    g_commandSystem->AddCheck("verifyClass", [] { return VerifyClass(); });
}
} // namespace front_end
