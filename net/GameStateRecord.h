// The game-state record (replicated kind 5) that the server sends each client: the game clock, the win and
// loss state, the covenant and quest lists, prices, weather, world modifiers, explored cells and the
// world's light factors, in stream order.
#pragma once

#include <functional>
#include <string>
#include <vector>

class MessageBuffer;
class DeltaRecord;

struct TownNpcSlot
{
    int type = 0;
    std::string name;
    bool operator==(const TownNpcSlot&) const = default;
};

struct WorldModifierSlot
{
    int entryId = -1;
    int tag = 0;
    bool operator==(const WorldModifierSlot&) const = default;
};

struct GameStateRecord
{
    // Caps of the record's arrays: each far above what a world holds, low enough that a damaged count
    // cannot make the reader build huge lists.
    static constexpr int kMaxCovenants = 256;
    static constexpr int kMaxTownNpcs = 256;
    static constexpr int kMaxWorldQuests = 1024;
    static constexpr int kMaxWorldModifiers = 1024;
    static constexpr int kMaxLevels = 256;

    int days = 0, hours = 0, minutes = 0;
    float seconds = 0.0f;
    int worldCreation = 1;
    bool won = false, lost = false, defeatPending = false;
    float defeatCountdown = 0.0f;
    int keepAliveEntry = -1, destroyEntry = -1;
    int allianceA = -1, allianceB = -1;
    bool allianceAchieved = false;
    int warA = -1, warB = -1;
    bool warAchieved = false;
    int nemesisQuest = -1, nemesisEntity = -1, archNemesisQuest = -1, archNemesisEntity = -1;
    int victoryKind = 0, defeatReason = 0;
    // Field 24: which covenant slots carry a record (the records themselves are the covenant mirrors').
    std::vector<bool> covenantsPresent;
    float timeOfDay = 0.0f;
    int dayNumber = 0;
    std::vector<TownNpcSlot> townNpcs;
    std::vector<bool> questsPresent; // field 28, as field 24
    float foodPrice = 1.0f, drinkPrice = 1.0f, itemPrice = 1.0f;
    float rain = 0.0f, windX = 0.0f, windY = 0.0f, weatherThird = 0.0f;
    std::vector<WorldModifierSlot> worldModifiers;
    std::vector<int> covenantColors; // per level: the bits of the covenants present there (not colours)
    std::vector<std::vector<bool>> explored;
    bool alliedVictory = false, confirmWin = false;
    float sunLightFactor = 1.0f, dynamicLightFactor = 1.0f;
    float economicPoints = 0.0f, fearPoints = 0.0f, legendPoints = 0.0f;
    std::string persistentWorldName;
    float zombieThreat = 0.0f;

    // The record of the covenant or quest of an index, inside its element.
    using ElementWriter = std::function<void(MessageBuffer&, int index)>;
    // The schemas are the templates of kinds 16 and 3 (may be null). A present covenant or quest is
    // written by its writer; without one the element goes as absent.
    void Write(MessageBuffer& buffer, const DeltaRecord* covenantSchema, const DeltaRecord* questSchema,
               const ElementWriter& writeCovenant = nullptr, const ElementWriter& writeQuest = nullptr) const;
    bool operator==(const GameStateRecord&) const = default;
};
