// The globals a sound system test sets: the settings, resources over sounds held in memory, the stepped
// clock and the system itself, started on the recording driver by Start.
#pragma once

#include "support/RecordingSoundDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SoundSystemFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_resourceManager = &manager;
        sounds = std::make_unique<MemorySounds>(manager);
        g_soundSystem = &system;
    }
    void TearDown() override
    {
        system.Shutdown();
        g_soundSystem = nullptr;
        manager.Stop();
        g_resourceManager = nullptr;
        g_userVarSystem = nullptr;
    }

    void Start(int sources = 32)
    {
        driver = new RecordingSoundDriver(sources);
        ASSERT_TRUE(system.Init(driver));
    }
    // Requested and loaded here.
    ResourceHandle Load(const std::string& name)
    {
        ResourceHandle handle;
        manager.Request(name, handle);
        handle.Get();
        return handle;
    }

    UserVarSystem vars;
    ResourceManager manager;
    std::unique_ptr<MemorySounds> sounds;
    SteppedClock clock;
    SoundSystem system;
    RecordingSoundDriver* driver = nullptr;
};
