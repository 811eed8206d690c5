// The character block of the connect message: the loaded character as it stands, or the choices of
// a new one, in the order the server's intake reads them.
#include "client/player/PlayerClient.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "world/World.h"

namespace
{
// The sentient's infection bits of its second flag word, in the order the block carries them.
constexpr uint32_t kInfectionFlags[4] = {0x2000u, 0x4000u, 0x8000u, 0x10000u};

// In the order the server sets the mode flags from them.
constexpr const char* kChallengeVars[17] = {
    "PlayerHardcore",   "PlayerLoner",    "PlayerCursed",      "PlayerEgo",         "PlayerUnlucky",
    "PlayerPoverty",    "PlayerBareBones", "PlayerNoLife",     "PlayerHonorableDeath", "PlayerFragile",
    "PlayerClumsy",     "PlayerLost",     "PlayerSemiHardcore", "PlayerPrimaDonna", "PlayerOnlyHope",
    "PlayerHunger",     "PlayerFamily"};

// An unset system reads as an empty string, which the callers treat as no choice made.
std::string Var(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

// Looks the variable up first, so a challenge that was not defined counts as off.
bool VarBool(const char* name)
{
    return g_userVarSystem && g_userVarSystem->Find(name) && g_userVarSystem->GetBool(name);
}

// -1 stands for no tree, when the variable is empty or there is no game data.
int TreeIndex(const char* var)
{
    const std::string name = Var(var);
    return g_gameData && !name.empty() ? g_gameData->FindSkillTreeIndex(name) : -1;
}

// The class a new character starts as: "PlayerClass", or the preview class; a random class entry
// names one of the classes that are not random themselves.
DatabaseEntry* NewCharacterClassEntry()
{
    std::string name = Var("PlayerClass");
    if (name.empty())
        name = "ClassFake";
    // A fixed class is returned as found, which may be null; the caller copes with that. Without
    // game data a random class cannot be resolved and is returned itself.
    DatabaseEntry* entry = g_database ? g_database->FindEntry(name) : nullptr;
    if (!entry || !DatabaseEntry::GetBool(entry, "RandomClass") || !g_gameData)
        return entry;
    // Random classes are left out so that the pick is final, and so is the preview class, which is
    // not meant to be drawn.
    std::vector<DatabaseEntry*> choices;
    for (const CharacterClass* c : g_gameData->CharacterClasses)
        if (c && c->GetEntry() && !DatabaseEntry::GetBool(c->GetEntry(), "RandomClass") &&
            c->GetEntry()->Name() != "ClassFake")
            choices.push_back(c->GetEntry());
    if (choices.empty())
        return entry;
    // The upper bound is the last index: three choices ask for 0 to 2. Without a random generator
    // the first choice is taken.
    return choices[std::size_t(g_random ? g_random->Range(0, int(choices.size()) - 1) : 0)];
}

// Matches by entry pointer and returns the place in CharacterClasses. Null places are skipped but
// still counted, so the index stays valid for the list itself.
int ClassIndexOf(const DatabaseEntry* entry)
{
    if (!entry || !g_gameData)
        return -1;
    for (int i = 0; i < int(g_gameData->CharacterClasses.size()); ++i)
        if (g_gameData->CharacterClasses[std::size_t(i)] &&
            g_gameData->CharacterClasses[std::size_t(i)]->GetEntry() == entry)
            return i;
    return -1;
}

// Cell, x and y, in this order, wherever the block carries a position.
void WritePosition(MessageBuffer& buffer, const WorldPos2& p)
{
    buffer.WriteInt(p.cell);
    buffer.WriteFloat(p.x);
    buffer.WriteFloat(p.y);
}
} // namespace

// The leading bool tells which of two layouts follows: true for a loaded character, false for a
// new one. Fields carry no names, so a change in order, type or number here needs the same change
// in the reader.
void PlayerClient::WriteConnectData(MessageBuffer& buffer)
{
    // An empty gate list is filled from the world before it can be written below.
    if (knownGates->Records().empty())
        knownGates->InitFromWorld();
    if (loaded)
    {
        buffer.WriteBool(true);
        buffer.WriteString(label);
        buffer.WriteInt(GetMaxHealth());
        buffer.WriteInt(GetHealth());
        buffer.WriteInt(stats.Get(CharacterStat::SkillTree1));
        buffer.WriteInt(stats.Get(CharacterStat::SkillTree2));
        buffer.WriteInt(stats.Get(CharacterStat::Class));
        buffer.WriteInt(-1); // no subclass
        buffer.WriteUInt(characterSeed);
        stats.WriteWithCount(buffer);
        statistics.WriteWithCount(buffer);
        inventory->Write(buffer, true);
        // No count goes ahead of the quests, so the reader has to know how many there are.
        for (const auto& quest : quests)
            quest->Write(buffer, false);
        buffer.WriteBoolVector(playerFlags);
        for (uint32_t bit : kInfectionFlags)
            buffer.WriteBool((stateFlags & bit) != 0);
        // Positions and explored levels mean something only in the world they were saved in. The
        // size entry and both seeds must match; one different seed is enough to leave them out.
        const bool sameWorld = g_world && worldSizeEntryId == g_world->GetWorldSizeEntryId() &&
                               worldSeed1 == uint32_t(g_world->worldSeed) &&
                               worldSeed2 == uint32_t(g_world->secondSeed);
        buffer.WriteBool(sameWorld);
        if (sameWorld)
        {
            WritePosition(buffer, playerGatePosition);
            WritePosition(buffer, raidGatePosition);
            buffer.WriteBoolVector(exploredLevels);
        }
        // Sent in either case, as these name the world the character was saved in.
        buffer.WriteInt(worldSizeEntryId);
        buffer.WriteUInt(worldSeed1);
        buffer.WriteUInt(worldSeed2);
        buffer.WriteBool(true);
        knownGates->Write(buffer);
        buffer.WriteInts(savedParty);
        // The flag is repeated because the character's own position stands apart from the gate
        // positions, after the gates and the party.
        buffer.WriteBool(sameWorld);
        if (sameWorld)
            WritePosition(buffer, position);
        return;
    }

    // Resolved once and used for both the name and the class index. With a random class a second
    // call could draw another one and the two would disagree.
    DatabaseEntry* classEntry = NewCharacterClassEntry();
    std::string name = classEntry ? DatabaseEntry::GetString(classEntry, "PlayerName") : std::string();
    // A name in the class entry wins over the one the player typed.
    if (name.empty())
        name = Var("PlayerName");
    buffer.WriteBool(false);
    buffer.WriteString(name);
    buffer.WriteInt(TreeIndex("HybridTree1"));
    buffer.WriteInt(TreeIndex("HybridTree2"));
    // -1 if the entry is null or not in the class list.
    buffer.WriteInt(ClassIndexOf(classEntry));
    buffer.WriteUInt(characterSeed);
    inventory->Write(buffer, true);
    if (g_gameData && g_gameData->UseNewCharSkillBonuses)
        buffer.WriteInt(0); // the creation screen grants no skill bonuses yet
    // Bare bools without names or a count: the place in kChallengeVars alone tells them apart, so
    // an entry moved or added there changes the message.
    for (const char* var : kChallengeVars)
        buffer.WriteBool(VarBool(var));
}
