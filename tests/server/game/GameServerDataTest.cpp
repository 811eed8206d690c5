/*
 * Checks the game state record that the server sends, both as plain bytes and as a delta against a
 * baseline. WriteAndDecode has Game::WriteServerData fill a buffer, rewinds it and lets Decode
 * read it back into a DecodedState that the tests compare. Decode must follow the writer field for
 * field, since a wrong read shifts everything after it. The receiver passed in matters, because
 * lighting depends on that player's level. The delta test compares entry and bit counts instead of
 * decoding.
 */
#include "server/ServerTestSupport.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/GameEnums.h"
#include "net/CovenantRecord.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/WorldModifier.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using servertest::ScopedServer;

namespace
{
// The game state record read field by field in its byte form (lists: an unsigned count; objects: a
// presence flag, then the object's record).
struct DecodedState
{
    int days = 0, hours = 0, minutes = 0;
    int covenantDifficulty = 0;
    bool won = false;
    int keepAlive = 0;
    int nemesisQuest = 0, nemesisTarget = 0;
    // One flag per slot, false for an emptied one. covenantNames runs in step with it and holds an
    // empty name for such a slot.
    std::vector<bool> covenants;
    std::vector<std::string> covenantNames;
    float hour = 0.0f;
    int day = 0;
    // The character's type and name, or 0 and an empty name for a slot without a character.
    std::vector<std::pair<int, std::string>> townNpcs;
    std::vector<bool> quests;
    float prices[3] = {};
    // Entry index and level index, where -1 stands for no entry or for the whole world.
    std::vector<std::pair<int, int>> modifiers;
    std::vector<int> masks;
    std::vector<std::vector<bool>> burned;
    float worldLight = 0.0f, entityLight = 0.0f;
    float economic = 0.0f;
    std::string persistentWorld;
    float zombieThreat = 0.0f;
};

// Reads whose result is dropped still have to be there: they move the position past fields that no
// test looks at. A new field in the writer needs a read at the same place here.
DecodedState Decode(MessageBuffer& b)
{
    DecodedState s;
    s.days = b.ReadInt();
    s.hours = b.ReadInt();
    s.minutes = b.ReadInt();
    b.ReadFloat();
    s.covenantDifficulty = b.ReadInt();
    s.won = b.ReadBool();
    b.ReadBool();
    b.ReadBool();
    b.ReadFloat();
    // Sent unsigned but meant as signed: -1 travels as 4294967295 and the cast turns it back into
    // -1.
    s.keepAlive = int(b.ReadUInt());
    b.ReadUInt();
    b.ReadInt();
    b.ReadInt();
    b.ReadBool();
    b.ReadInt();
    b.ReadInt();
    b.ReadBool();
    s.nemesisQuest = b.ReadInt();
    s.nemesisTarget = b.ReadInt();
    b.ReadUInt();
    b.ReadInt();
    b.ReadInt();
    b.ReadInt();
    // The count is read once, in the loop's first clause, before any element.
    for (uint32_t i = 0, n = b.ReadUInt(); i < n; ++i)
    {
        const bool present = b.ReadBool();
        s.covenants.push_back(present);
        // A new record for each slot keeps the name empty when the slot is absent. Nothing may be
        // read in that case, as no record follows a false flag.
        CovenantRecord record;
        if (present)
            record.Read(b);
        s.covenantNames.push_back(record.name);
    }
    s.hour = b.ReadFloat();
    s.day = int(b.ReadUInt());
    for (uint32_t i = 0, n = b.ReadUInt(); i < n; ++i)
    {
        // Read into a variable first because C++ does not fix the order in which call arguments
        // are evaluated. Two reads in one call could swap the type and the name.
        const int type = b.ReadInt();
        s.townNpcs.emplace_back(type, b.ReadString());
    }
    for (uint32_t i = 0, n = b.ReadUInt(); i < n; ++i)
        s.quests.push_back(b.ReadBool()); // no quest here carries a record
    for (float& price : s.prices)
        price = b.ReadFloat();
    for (int i = 0; i < 4; ++i)
        b.ReadFloat();
    for (uint32_t i = 0, n = b.ReadUInt(); i < n; ++i)
    {
        // Taken out of the call for the same reason: the entry index comes before the level index.
        const int entry = int(b.ReadUInt());
        s.modifiers.emplace_back(entry, int(b.ReadUInt()));
    }
    for (uint32_t i = 0, n = b.ReadUInt(); i < n; ++i)
        s.masks.push_back(b.ReadInt());
    for (uint32_t i = 0, n = b.ReadUInt(); i < n; ++i)
    {
        s.burned.emplace_back();
        b.ReadBoolVector(s.burned.back(), true);
    }
    b.ReadBool();
    b.ReadBool();
    s.worldLight = b.ReadFloat();
    s.entityLight = b.ReadFloat();
    s.economic = b.ReadFloat();
    b.ReadFloat();
    b.ReadFloat();
    s.persistentWorld = b.ReadString();
    s.zombieThreat = b.ReadFloat();
    return s;
}

DecodedState WriteAndDecode(const Game& game, const Player* receiver)
{
    MessageBuffer b;
    Game::WriteServerData(b, game, receiver);
    // Writing leaves the position at the end, so it goes back to 0 before decoding.
    b.position = 0;
    DecodedState s = Decode(b);
    EXPECT_EQ(b.position, b.Size()) << "the record has fields the field list does not";
    return s;
}
} // namespace

TEST(GameServerDataTest, ListsKeepTheirSlotsAndSecretsAndTheDistantLevelsLightStayOut)
{
    ScopedServer server;
    Game& game = *server.game;
    game.elapsed.days = 2;
    game.elapsed.minutes = 7;
    game.covenantDifficulty = 3;
    game.economicPoints = 12.5f;

    // Covenant slots: the middle one emptied keeps its place as an absent object.
    auto* first = new Covenant;
    first->name = "Reds";
    auto* gone = new Covenant;
    auto* third = new Covenant;
    third->name = "Blues";
    for (Covenant* c : {first, gone, third})
        game.AddCovenant(c);
    // Removing the middle covenant must not move the third one down, since the expected flags are
    // true, false, true.
    game.DeleteCovenant(gone);

    // Town slots: one filled, one whose character went.
    MonsterArchetype archetype;
    auto* npc = new Actor;
    npc->archetype = &archetype;
    npc->npcType = NpcType::Steward;
    npc->name = "Bo";
    game.AddEntity(npc, 0, false);
    game.townNpcs.assign(2, SafePointer());
    game.townNpcs[0] = npc;

    // A secret world modifier stays on the server; a level's lighting reaches only its players.
    auto* open = new WorldModifier;
    auto* secret = new WorldModifier;
    secret->Secret = true;
    auto* dim = new WorldModifier;
    dim->levelIndex = 3;
    dim->ModifiedNumberChange[ModifiedChanceType::WorldLighting] = -0.5f;
    for (WorldModifier* m : {open, secret, dim})
    {
        game.worldModifiers.push_back(m);
        // Each modifier is active before the record is written, so the secret one is left out for
        // being secret and not for being idle.
        m->Activate(game);
    }

    DecodedState s = WriteAndDecode(game, nullptr);
    EXPECT_EQ(s.days, 2);
    EXPECT_EQ(s.minutes, 7);
    EXPECT_EQ(s.covenantDifficulty, 3);
    EXPECT_EQ(s.keepAlive, -1);
    EXPECT_EQ(s.nemesisTarget, -1);
    EXPECT_EQ(s.covenants, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(s.covenantNames, (std::vector<std::string>{"Reds", "", "Blues"}));
    ASSERT_EQ(s.townNpcs.size(), 2u);
    EXPECT_EQ(s.townNpcs[0].first, NpcType::Steward);
    EXPECT_NE(s.townNpcs[0].second.find("Bo"), std::string::npos);
    EXPECT_EQ(s.townNpcs[1], (std::pair<int, std::string>{0, ""}));
    // Two entries for three modifiers: the open one for the whole world and the dim one for level
    // 3. The secret one leaves no gap, unlike an emptied covenant slot.
    EXPECT_EQ(s.modifiers, (std::vector<std::pair<int, int>>{{-1, -1}, {-1, 3}}));
    EXPECT_FLOAT_EQ(s.worldLight, 1.0f); // no player: level -1, world-wide modifiers only
    EXPECT_FLOAT_EQ(s.entityLight, 1.0f);
    EXPECT_FLOAT_EQ(s.economic, 12.5f);

    auto* player = new Player;
    player->position = WorldPos2(3, 5.0f, 5.0f);
    game.AddEntity(player, 0, false);
    // The player stands on level 3, where the dim modifier applies: 1.0 - 0.5 = 0.5. Without a
    // receiver the same game gave 1.0.
    EXPECT_FLOAT_EQ(WriteAndDecode(game, player).worldLight, 0.5f);
    game.DeleteEntity(npc, true);
    EXPECT_EQ(WriteAndDecode(game, player).townNpcs.size(), 2u); // the removed character's slot stays
}

TEST(GameServerDataTest, TheDeltaFormMatchesItsBaselineAndSendsNothingUnchanged)
{
    ScopedServer server;
    Game& game = *server.game;
    // The baselines have to be built before one can be fetched and written against.
    game.BuildNetworkBaselines();
    const DeltaRecord* baseline = game.GetNetworkBaseline(ReplicatedKind::GameState);
    ASSERT_NE(baseline, nullptr);
    MessageBuffer b;
    // Bit packing is switched on before the delta begins, so the whole record is counted in bits.
    b.bitPacked = true;
    b.BeginDeltaWrite(baseline);
    Game::WriteServerData(b, game, nullptr);
    DeltaRecord* record = b.EndDeltaWrite();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->EntryCount(), baseline->EntryCount()); // the shape the tree mask is sized by
    // One bit for the entire record says that nothing differs from the baseline.
    EXPECT_EQ(b.bitCount, 1);                                  // a world-less game is its baseline
    // The record from EndDeltaWrite is the caller's to hand back, once its entry count has been
    // read. The baseline stays with the game.
    DeltaRecord::ReleaseToPool(record);
}
