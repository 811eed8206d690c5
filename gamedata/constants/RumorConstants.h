// Costs, chances and times of rumours, propaganda, espionage and sabotage by planning, and their
// failure chances by failure type.
#pragma once

#include <array>

class GameSystemReader;

struct RumorConstants
{
    static constexpr int kPlannings = 3;    // Quick, Planned, WellCrafted
    static constexpr int kFailureTypes = 5; // Partial to CompleteBackfire

    std::array<float, kPlannings> RumorCostPerLevel{};
    std::array<float, kPlannings> PropagandaCostPerLevel{};
    std::array<float, kPlannings> EspionageCostPerLevel{};
    std::array<float, kPlannings> SabotageCostPerLevel{};
    std::array<float, kPlannings> RumorChance{};
    std::array<float, kPlannings> PropagandaChance{};
    std::array<float, kPlannings> EspionageChance{};
    std::array<float, kPlannings> SabotageChance{};
    std::array<float, kPlannings> RumorTime{};
    std::array<float, kPlannings> PropagandaTime{};
    std::array<float, kPlannings> EspionageTime{};
    std::array<float, kPlannings> SabotageTime{};
    std::array<float, kFailureTypes> RumorFailureChance{};
    std::array<float, kFailureTypes> PropagandaFailureChance{};
    std::array<float, kFailureTypes> EspionageFailureChance{};
    std::array<float, kFailureTypes> SabotageFailureChance{};

    void Read(const GameSystemReader& reader);
};
