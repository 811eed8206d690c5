#include "client/ClientSoundHost.h"

#include "support/ClientSoundTest.h"

#include <gtest/gtest.h>

namespace
{
using ClientSoundHostTest = ClientSoundTest;

// The client's render step runs the sound system's frame: the driver is updated once a frame and the
// listener stands at the local player while connected, nowhere otherwise.
TEST_F(ClientSoundHostTest, EachRenderedFrameUpdatesTheSoundAtTheLocalPlayer)
{
    client->Render(0.05f);
    EXPECT_EQ(driver->updates, 1);
    EXPECT_EQ(driver->listener.cell, -1); // not connected yet

    client->m_connection.m_connected = true;
    client->Render(0.05f);
    client->Render(0.05f);
    EXPECT_EQ(driver->updates, 3);
    EXPECT_EQ(driver->listener.cell, 2);
    EXPECT_FLOAT_EQ(driver->listener.x, 100.0f);
    EXPECT_FLOAT_EQ(driver->listener.y, 200.0f);
    EXPECT_FLOAT_EQ(driver->listener.z, 0.0f);

    client->m_levelEditorActive = true;
    client->Render(0.05f);
    EXPECT_EQ(driver->listener.cell, -1);
    client->m_connection.m_connected = false;
}

// Finished sounds give their channel back frame by frame, so a long fight never runs out of channels.
TEST_F(ClientSoundHostTest, FinishedSoundsFreeTheirChannelsOverManyFrames)
{
    const ResourceHandle hit = Load("loop.wav");
    // Far more starts than the 30 effect sources of the driver.
    for (int i = 0; i < 100; ++i)
    {
        clock.Advance(1.0f);
        system.PlaySound(hit, -1, 0, false, WorldPos3());
        ASSERT_EQ(driver->playing.size(), 1u) << "start " << i;
        driver->playing.clear(); // the sample ended
        client->Render(0.05f);
    }
}

// A looping sound follows its owner and stops once the owner leaves the client's list; the host answers
// for the player's own id.
TEST_F(ClientSoundHostTest, LoopsFollowTheirOwnerAndStopWhenItIsGone)
{
    client->m_connection.m_connected = true;
    EXPECT_EQ(GetSoundHost().LocalPlayerId(), 7);
    auto* monster = new EntityClient;
    monster->entityId = 9;
    monster->position = WorldPos2(2, 300.0f, 200.0f);
    game.SetEntity(9, monster);
    const ResourceHandle loop = Load("loop.wav");
    system.PlaySound(loop, 9, 4, true, WorldPos3());
    ASSERT_NE(system.FindPlayingChannel(9, 4), nullptr);
    const int handle = system.FindPlayingChannel(9, 4)->handle;

    client->Render(0.05f);
    EXPECT_EQ(driver->positions[handle].cell, 2);
    EXPECT_FLOAT_EQ(driver->positions[handle].x, 300.0f);

    game.SetEntity(9, nullptr);
    delete monster;
    client->Render(0.05f);
    EXPECT_EQ(system.FindPlayingChannel(9, 4), nullptr);
    client->m_connection.m_connected = false;
}

// Without the client the sound system asks the default host again.
TEST_F(ClientSoundHostTest, TheClientRemovesItsHostWithItself)
{
    client->m_connection.m_connected = true;
    EXPECT_EQ(GetSoundHost().LocalPlayerId(), 7);
    client->m_connection.m_connected = false;
    client.reset();
    g_client = nullptr;
    EXPECT_EQ(GetSoundHost().LocalPlayerId(), -1);
}
} // namespace
