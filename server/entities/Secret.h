// An invisible world object that hides a secret. Its one kind (index 1) opens the way to the world's
// special treasure level: used at night, with red torches alight around it and no world quest naming
// a quest-solved bit, it links the spot to that level with a pair of secret gates and marks the
// finder's found bit of this difficulty, so no player finds it twice.
#pragma once

#include "server/game/Entity.h"

class Player;

class Secret : public Entity
{
public:
    static constexpr const char* kClassName = "Secret";
    static constexpr float kTorchRange = 100.0f; // the torches that count stand this near
    static constexpr int kTreasureLevelBase = 25; // monster level 25 x difficulty + 25
    static constexpr int kTreasureLevelPerDifficulty = 25;

    ClassInfo* GetClassInfo() const override;
    void ReadDatabase(DatabaseEntry* entry) override;
    void SetupForLevel(int level) override;
    void Use(Entity* user) override;

    // The result of a use: whether the player found the secret.
    static bool UseSecret(Secret* secret, Entity* user);
    static bool CanFind(const Player* player, const Secret* secret);
    static bool ConditionsMet(const Secret* secret);
    static bool OpenTreasureLevel(Secret* secret);
    static void MarkFound(Player* player, const Secret* secret);

    int secretIndex = 0; // "SecretIndex": 0 or 1
    int foundStat = -1;  // SpecificSecrets for index 1
    int foundBit = -1;   // the world difficulty for index 1
};
