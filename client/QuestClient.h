// The client's mirror of one quest (the world-quest list and the player's slots): the shared quest read
// from its record, the town NPCs of the game state, and the announcements the client floats over the
// screen when the quest completes, fails or moves on to a new target.
#pragma once

#include "gamedata/QuestBase.h"

#include <cstdint>

class QuestClient : public QuestBase
{
public:
    // Where the announcements float on the 640 x 480 screen, and for how long.
    static constexpr float kAnnounceX = 320.0f;
    static constexpr float kAnnounceY = 200.0f;
    static constexpr float kAnnounceSeconds = 5.0f;
    static constexpr intptr_t kNoTarget = -1;

    void OnReset() override;
    void SetUp(int kind, const QuestBase* source, int value1, int value2, int value3) override;
    GameBase* GetGame() const override;
    int GetTownNpcCount() const override { return GetNpcCount(); }
    std::string GetTownNpcName(int slot) const override { return GetNpcName(slot); }
    int GetTownNpcType(int slot) const override { return GetNpcType(slot); }
    // One below the definition's for the game's current quest.
    int GetPriority() const override;

    // The town NPCs the game state lists; an index outside the list answers "" or 0.
    int GetNpcCount() const;
    std::string GetNpcName(int index) const;
    int GetNpcType(int index) const;

    // The network form of the record; false when it was damaged.
    bool ReadUpdate(MessageBuffer& buffer);

    // Once per player update for the player's quests: completion or end once, and the progress text
    // when the quest's target changes.
    void UpdateAnnouncements();
    // The renegade's cached name, else the monster the quest is after.
    std::string GetTargetText();

    int index = -1;          // in the world-quest list
    bool announced = false;  // completion or end shown
    bool seen = false;       // the quest's text has been shown to the player
    // The target whose progress was last shown, as an address; kNoTarget after a reset.
    intptr_t lastAnnouncedTarget = kNoTarget;

private:
    intptr_t CurrentTarget() const;
    void Announce(const std::string& text) const;
};
