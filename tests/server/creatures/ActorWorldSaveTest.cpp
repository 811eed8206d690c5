/*
 * Saves a freshly made world in a child process, reads it back in the parent and compares the two
 * games through a text digest of their actors. SpawnedGame supplies a starter game whose spawn
 * system is installed in g_spawnSystem for its lifetime. The child calls Start and fills the level
 * before saving, while the parent fills its game through ReadWorld alone. The two sides share just
 * the file and the digest text, so nothing left in memory can pass for loaded state.
 */
#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "content/ResourceManager.h"
#include "core/MessageBuffer.h"
#include "gamedata/MonsterType.h"
#include "server/ScopedResourceManager.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/StarterWorldGame.h"
#include "server/player/Player.h"
#include "support/ChildProcess.h"

#include "server/covenants/ActorCovenant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A starter game with its spawn system loaded; Start begins a world with a player at its gate.
class SpawnedGame
{
public:
    explicit SpawnedGame(uint32_t seed) : server(seed), m_saved(g_spawnSystem)
    {
        server.scoped.world.RegisterAreaResourceType();
        g_spawnSystem = &spawns;
        // The output of Load is captured and dropped. The capture has to end in this constructor,
        // because gtest allows one stderr capture at a time and the test starts its own later.
        testing::internal::CaptureStderr();
        spawns.Load();
        testing::internal::GetCapturedStderr();
    }
    // The body runs before the members are destroyed, so the global stops pointing at spawns while
    // spawns still exists.
    ~SpawnedGame() { g_spawnSystem = m_saved; }

    bool Start()
    {
        Game::NewWorldSettings settings = server.Settings();
        settings.covenantCount = 0;
        if (!server.game->StartWorld(false, false, settings, "Hero", "World"))
            return false;
        auto* player = new Player;
        player->SetPosition(g_world->playerGatePosition);
        return server.game->AddEntity(player, 0, false) >= 0;
    }

    servertest::ScopedResourceManager resources;
    servertest::ScopedCollisionGrid grid;
    servertest::StarterWorldGame server;
    SpawnSystem spawns;

private:
    SpawnSystem* m_saved;
};

// One line per actor of the game, sorted: what a player would see of it come back.
std::string ActorDigest(const Game& game)
{
    std::vector<std::string> lines;
    // An empty slot, or an entity that is no Actor, fails the cast and leaves no line. Coordinates
    // are floored: 12.7 and 12.2 both read 12.
    for (const EntitySlot& slot : game.entities)
        if (const auto* a = dynamic_cast<const Actor*>(slot.entity))
            lines.push_back(std::string(ActorCovenant::IsRebuiltOnLoad(a) ? "member " : "") + a->GetEntryName() +
                            " " + a->modelName + " " + std::to_string(a->position.cell) + " " +
                            std::to_string(int(std::floor(a->position.x))) + " " +
                            std::to_string(int(std::floor(a->position.y))) + " L" +
                            std::to_string(a->GetStat(CharacterStat::Level)) + " h" +
                            std::to_string(a->GetHealth()) + "/" + std::to_string(a->GetMaxHealth()) + " r" +
                            std::to_string(a->rarity) + " s" + std::to_string(a->nameSeed) + " f" +
                            std::to_string(a->flags) + " m" + std::to_string(a->GetStat(CharacterStat::Money)) +
                            " p" + std::to_string(a->personalities.size()) + " " +
                            a->GetDisplayName(false, true) + "\n");
    // Sorting takes the slot order out of the comparison; an actor may come back in another slot.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line;
    // A slot counts only if its pointer resolves to an Actor, so a reference that loading did not
    // reconnect lowers the number.
    const int held = int(std::count_if(game.townNpcs.begin(), game.townNpcs.end(),
                                       [](const SafePointer& npc) { return npc.GetAs<Actor>() != nullptr; }));
    return text + "town slots held " + std::to_string(held) + "\n";
}

// The lines of the digest that are the town's characters (an AI covenant's members are marked apart).
// The town's own characters and the plain townsfolk who give its quests.
int CountTownsfolk(const std::string& digest)
{
    int n = 0;
    // A type name counts only at the start of a line: in "member MonsterTown" a space stands
    // before it. Testing at == 0 first keeps digest[at - 1] from reading before the text.
    for (const std::string type : {"MonsterTown", "MonsterVillager", "MonsterFarmer", "MonsterCarter"})
        for (std::size_t at = digest.find(type); at != std::string::npos; at = digest.find(type, at + 1))
            n += at == 0 || digest[at - 1] == '\n' ? 1 : 0;
    return n;
}

std::string TempPath()
{
    return ::testing::TempDir() + "actor-world-" + std::to_string(getpid()) + ".wld";
}
} // namespace

class ActorWorldSaveTest : public worldtest::StarterWorldTest
{
};

TEST_F(ActorWorldSaveTest, AWorldOfATownAndALevelOfMonstersComesBackAlikeInAnotherProcess)
{
    // Taken once in the parent and captured by the child. The name holds the process id, which
    // would differ if the child asked for it.
    const std::string path = TempPath();
    // The first process makes the world, fills its first wild level and saves it.
    const std::string saved = RunInChildProcess([&path] {
        SpawnedGame w(42);
        if (!w.Start())
            return std::string("not started");
        w.server.scoped.world.SetActorLevel(5001, 1);
        w.server.scoped.world.UpdateLevels();
        for (int block = 0; block < g_gameData->BlocksPerLevel; ++block)
            w.spawns.PopulateLevel(1, block, false, false);
        MessageBuffer buffer;
        w.server.game->WriteWorld(buffer, Game::kWorldFileVersion);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return std::string("no file");
        std::fwrite(buffer.Data(), 1, std::size_t(buffer.Size()), file);
        std::fclose(file);
        return ActorDigest(*w.server.game);
    });
    // The early returns "not started" and "no file" contain no MonsterTown, so a failed child
    // stops the test here with its reason printed.
    ASSERT_NE(saved.find("MonsterTown"), std::string::npos) << saved;
    ASSERT_NE(saved.find(" 1 "), std::string::npos) << saved;

    // This one reads it into a game of another seed.
    std::vector<unsigned char> bytes;
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        for (int c; (c = std::fgetc(file)) != EOF;)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(file);
        std::remove(path.c_str());
    }
    // The child used seed 42, so an equal digest cannot come from generating the same world twice.
    SpawnedGame w(9);
    MessageBuffer buffer;
    buffer.data = bytes;
    testing::internal::CaptureStderr();
    const bool read = w.server.game->ReadWorld(buffer, "chars/Hero.wld", true);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read) << log;
    EXPECT_EQ(log.find("World file"), std::string::npos) << log;
    EXPECT_EQ(ActorDigest(*w.server.game), saved);
    // The town's characters are found again in their slots (the digest counts the slots held).
    EXPECT_NE(saved.find("town slots held "), std::string::npos) << saved;
    EXPECT_GT(CountTownsfolk(saved), 0) << saved;
}
