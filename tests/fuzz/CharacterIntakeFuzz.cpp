// libFuzzer target: arbitrary bytes as the character block of a connect message, read into a new
// player of a game over the server fixture and the intake classes. The first byte picks the buffer's
// mode (bit 0: bit-packed) and the skill-bonus rule (bit 1); the rest is the block. A block must be
// refused or read; nothing may read outside it or allocate without bound.
#include "ServerFixtureGame.h"

#include "core/MessageBuffer.h"
#include "net/GameProtocol.h"
#include "server/player/Player.h"

namespace
{
struct IntakeGame : fuzz::ServerFixtureGame
{
    IntakeGame()
    {
        std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/server/intake.gdb", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        database.LoadText(1, "intake.gdb", 0, -1, text.str());
        g_gameData->LoadCharacterClasses();
        g_gameData->InventorySize = 40;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IntakeGame world;
    if (size < 1)
        return 0;
    g_gameData->UseNewCharSkillBonuses = (data[0] & 2) != 0;
    MessageBuffer buffer;
    buffer.bitPacked = (data[0] & 1) != 0;
    buffer.data.assign(data + 1, data + size);
    auto* player = new Player;
    player->position = WorldPos2(0, 1.0f, 1.0f);
    if (world.game->AddEntity(player, 0, false) < 0)
    {
        delete player;
        return 0;
    }
    NetReader reader(buffer);
    player->ReadCharacter(reader);
    world.game->DeleteEntity(player, true);
    return 0;
}
