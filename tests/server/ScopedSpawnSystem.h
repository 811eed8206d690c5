// A spawn system loaded from the test's database (its "SpawnSystem" entry and spawn tables), installed
// as g_spawnSystem for the scope and the earlier one put back afterwards.
#pragma once

#include "server/SpawnSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace servertest
{
class ScopedSpawnSystem
{
public:
    ScopedSpawnSystem() : m_saved(g_spawnSystem), spawns(std::make_unique<SpawnSystem>())
    {
        g_spawnSystem = spawns.get();
        testing::internal::CaptureStderr();
        spawns->Load();
        loadLog = testing::internal::GetCapturedStderr();
    }
    ~ScopedSpawnSystem()
    {
        spawns.reset(); // while it is g_spawnSystem: its item generator goes with it
        g_spawnSystem = m_saved;
    }
    ScopedSpawnSystem(const ScopedSpawnSystem&) = delete;
    ScopedSpawnSystem& operator=(const ScopedSpawnSystem&) = delete;

    SpawnSystem* operator->() const { return spawns.get(); }

private:
    SpawnSystem* m_saved = nullptr;

public:
    std::unique_ptr<SpawnSystem> spawns;
    std::string loadLog;
};
} // namespace servertest
