// The server's side of the connect message's character block for tests: both forms read in the order
// the server's intake uses, into plain values. The server has no intake yet; this reader is built from
// the intake's field list, independently of the client's writer.
#pragma once

#include "core/MessageBuffer.h"
#include "support/BareQuest.h"
#include "gamedata/StatArray.h"
#include "support/TestInventory.h"
#include "world/KnownGateList.h"

#include <string>
#include <vector>

// Holds what ReadCharacterIntake took from the message. Fields that the form read does not carry
// keep the defaults given here, so a test should look at existing and the three follow flags
// before it reads anything into a zero or an empty list.
struct CharacterIntake
{
    bool existing = false;
    std::string name;
    int maxHealth = 0, health = 0;
    int skillTree1 = 0, skillTree2 = 0, classIndex = 0, subclass = 0;
    uint32_t characterId = 0;
    StatArray stats{207};
    StatArray funStats{59};
    std::vector<bool> playerFlags;
    bool infection[4] = {false, false, false, false};
    bool gatesFollow = false;
    WorldPos2 playerGate, raidGate;
    std::vector<bool> visitedLevels;
    int worldSizeEntryId = 0;
    uint32_t seed1 = 0, seed2 = 0;
    bool partyFollows = false;
    std::vector<int> party;
    bool positionFollows = false;
    WorldPos2 position;
    std::vector<std::pair<int, int>> skillBonuses;
    std::vector<bool> modes; // the 17 challenge modes
};

// Each read is its own statement because the fields must leave the buffer in this order: cell, x,
// y.
inline WorldPos2 ReadIntakePosition(MessageBuffer& b)
{
    WorldPos2 p;
    p.cell = b.ReadInt();
    p.x = b.ReadFloat();
    p.y = b.ReadFloat();
    return p;
}

// newCharSkillBonuses: the GameSystem flag "UseNewCharSkillBonuses".
inline CharacterIntake ReadCharacterIntake(MessageBuffer& b, bool newCharSkillBonuses)
{
    CharacterIntake c;
    // Read only to move the buffer past the inventory's fields; its contents are dropped on
    // return.
    TestInventory inventory;
    c.existing = b.ReadBool();
    c.name = b.ReadString();
    if (c.existing)
    {
        c.maxHealth = b.ReadInt();
        c.health = b.ReadInt();
        c.skillTree1 = b.ReadInt();
        c.skillTree2 = b.ReadInt();
        c.classIndex = b.ReadInt();
        c.subclass = b.ReadInt();
        c.characterId = b.ReadUInt();
        c.stats.ReadWithCount(b);
        c.funStats.ReadWithCount(b);
        inventory.Read(b, false, true, 0);
        // Ten quest records always stand here. Each is read into a temporary, just to reach the
        // player flags behind them.
        for (int q = 0; q < 10; ++q)
            BareQuest().Read(b, false, false, kSavedFileVersion);
        b.ReadBoolVector(c.playerFlags, true);
        for (bool& flag : c.infection)
            flag = b.ReadBool();
        c.gatesFollow = b.ReadBool();
        // The two gates and the visited levels are in the message only when the flag is set;
        // reading them regardless would shift every later field.
        if (c.gatesFollow)
        {
            c.playerGate = ReadIntakePosition(b);
            c.raidGate = ReadIntakePosition(b);
            b.ReadBoolVector(c.visitedLevels, true);
        }
        c.worldSizeEntryId = b.ReadInt();
        c.seed1 = b.ReadUInt();
        c.seed2 = b.ReadUInt();
        c.partyFollows = b.ReadBool();
        if (c.partyFollows)
        {
            // The gate list comes before the party and has to be consumed, though only the party
            // is kept.
            KnownGateList gates;
            gates.Read(b);
            b.ReadInts(c.party);
        }
        c.positionFollows = b.ReadBool();
        if (c.positionFollows)
            c.position = ReadIntakePosition(b);
        // An existing character's block ends here, so skillBonuses and modes stay empty for it.
        return c;
    }
    // The new character's form has no health, subclass, stats or quests; after the name it goes
    // straight to the skill trees.
    c.skillTree1 = b.ReadInt();
    c.skillTree2 = b.ReadInt();
    c.classIndex = b.ReadInt();
    c.characterId = b.ReadUInt();
    inventory.Read(b, false, true, 0);
    // Nothing in the message tells whether this list is present, so the caller's flag must match
    // the writer's; otherwise the count would be read as challenge modes, or the reverse.
    if (newCharSkillBonuses)
    {
        const int count = b.ReadInt();
        for (int i = 0; i < count && i < 1000; ++i)
        {
            // Read into a local first, since the order in which two reads in one argument list run
            // is not fixed.
            const int stat = b.ReadInt();
            c.skillBonuses.emplace_back(stat, b.ReadInt());
        }
    }
    for (int i = 0; i < 17; ++i)
        c.modes.push_back(b.ReadBool());
    return c;
}
