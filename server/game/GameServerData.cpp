// The game state record (replicated kind 5) every client mirrors: the clock, victory and defeat, the
// win-bonus covenants, the arch nemesis, the covenants, the town characters, the world quests, prices,
// weather, the visible world modifiers, the levels' covenant masks and burned blocks, the lights and
// the points. The field order and forms are those of GameStateRecord, which the client reads.
#include "server/Game.h"
#include "server/game/GameReplication.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/ResetKeepingStorage.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestBase.h"
#include "net/CovenantRecord.h"
#include "net/GameStateRecord.h"
#include "server/PersistentWorld.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Sentient.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"
#include "server/game/Weather.h"
#include "server/game/WorldModifier.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

namespace
{
int EntryIdOf(const DatabaseEntry* entry)
{
    return entry ? entry->Id() : -1;
}

// The target of the world quest at index; -1 outside the list, for an empty slot or without target.
int QuestTargetId(const Game& game, int index)
{
    if (index < 0 || index >= int(game.worldQuests.size()) || !game.worldQuests[std::size_t(index)])
        return -1;
    const Entity* target = game.worldQuests[std::size_t(index)]->target.GetAs<Entity>();
    return target ? target->entityId : -1;
}

// The quest record of a world quest: its shared quest state; none for an empty slot.
const QuestBase* QuestRecordOf(const Quest* quest)
{
    return quest;
}
} // namespace

void WriteCovenantNet(const Covenant& covenant, int covenantCount, MessageBuffer& buffer)
{
    // Kept from record to record, with its lists' storage.
    thread_local CovenantRecord r;
    ResetKeepingStorage(r, &CovenantRecord::name, &CovenantRecord::relations, &CovenantRecord::traits,
                        &CovenantRecord::offeredQuests, &CovenantRecord::agreements);
    covenant.FillRecord(r, covenantCount);
    r.Write(buffer);
}

void Game::WriteServerData(MessageBuffer& buffer, const Game& game, const Player* receiver)
{
    // Kept from tick to tick, with its lists' storage.
    thread_local GameStateRecord s;
    std::vector<std::vector<bool>> explored = std::move(s.explored); // each level's bits, copied over below
    ResetKeepingStorage(s, &GameStateRecord::covenantsPresent, &GameStateRecord::townNpcs,
                        &GameStateRecord::questsPresent, &GameStateRecord::worldModifiers,
                        &GameStateRecord::covenantColors, &GameStateRecord::persistentWorldName);
    s.explored = std::move(explored);
    s.days = game.elapsed.days;
    s.hours = game.elapsed.hours;
    s.minutes = game.elapsed.minutes;
    s.seconds = game.elapsed.seconds;
    s.worldCreation = game.covenantDifficulty;
    s.won = game.won;
    s.lost = game.lost;
    s.defeatPending = game.lossHeld;
    s.defeatCountdown = game.loseTimeLeft;
    s.keepAliveEntry = EntryIdOf(game.winBonusCovenants[0]);
    s.destroyEntry = EntryIdOf(game.winBonusCovenants[1]);
    s.allianceA = EntryIdOf(game.winBonusCovenants[2]);
    s.allianceB = EntryIdOf(game.winBonusCovenants[3]);
    s.allianceAchieved = game.allianceBonusGiven;
    s.warA = EntryIdOf(game.winBonusCovenants[4]);
    s.warB = EntryIdOf(game.winBonusCovenants[5]);
    s.warAchieved = game.warBonusGiven;
    s.nemesisQuest = game.archNemesisQuest;
    s.nemesisEntity = QuestTargetId(game, game.archNemesisQuest);
    s.archNemesisQuest = game.secondArchNemesisQuest;
    s.archNemesisEntity = QuestTargetId(game, game.secondArchNemesisQuest);
    s.victoryKind = game.winKind;
    s.defeatReason = game.defeatReason;
    // Every slot, empty ones as absent objects: the clients' covenant indices stay the server's.
    for (const Covenant* covenant : game.covenants)
        s.covenantsPresent.push_back(covenant != nullptr);
    s.timeOfDay = float(game.hourOfDay);
    s.dayNumber = game.dayOfYear;
    // One element per town-character slot, filled or not.
    for (const SafePointer& slot : game.townNpcs)
    {
        TownNpcSlot npc;
        if (const Sentient* sentient = slot.GetAs<Sentient>())
        {
            npc.type = sentient->GetNpcType();
            npc.name = game.GetSentientDisplayName(sentient, false, false, true);
        }
        s.townNpcs.push_back(std::move(npc));
    }
    for (const Quest* quest : game.worldQuests)
        s.questsPresent.push_back(QuestRecordOf(quest) != nullptr);
    s.foodPrice = game.foodSupplyMult;
    s.drinkPrice = game.drinkSupplyMult;
    s.itemPrice = game.otherSupplyMult;
    // The weather at the player (at the origin of level 0 without one).
    if (game.weather)
    {
        const WeatherSample weather = game.weather->SampleAt(receiver ? receiver->position : WorldPos2(0, 0.0f, 0.0f));
        s.rain = weather.intensity;
        s.windX = weather.wind.x;
        s.windY = weather.wind.y;
        s.weatherThird = weather.fog;
    }
    for (int slot = 0; slot < int(game.worldModifiers.size()); ++slot)
    {
        const WorldModifier* modifier = game.worldModifiers[std::size_t(slot)];
        if (modifier && modifier->Secret)
            continue; // secret modifiers stay on the server
        s.worldModifiers.push_back({game.GetWorldModifierEntryId(slot), game.GetWorldModifierLevel(slot)});
    }
    for (uint32_t mask : game.levelCovenantPresence)
        s.covenantColors.push_back(int(mask));
    // Each level's bits copied over the kept ones.
    s.explored.resize(game.levelStates.size());
    for (size_t i = 0; i < game.levelStates.size(); ++i)
    {
        if (const LevelState* state = game.levelStates[i])
            s.explored[i] = state->burned;
        else
            s.explored[i].clear();
    }
    s.alliedVictory = game.alliedOfferPending;
    s.confirmWin = game.winPending;
    const int level = receiver ? receiver->position.cell : -1;
    s.sunLightFactor = game.ApplyWorldModifiers(level, 1.0f, ModifiedChanceType::WorldLighting);
    s.dynamicLightFactor = game.ApplyWorldModifiers(level, 1.0f, ModifiedChanceType::EntityLighting);
    s.economicPoints = game.economicPoints;
    s.fearPoints = game.fearPoints;
    s.legendPoints = game.legendPoints;
    s.persistentWorldName = g_persistentWorld ? g_persistentWorld->m_name : std::string();
    s.zombieThreat = game.zombieThreat;
    s.Write(
        buffer, game.GetBaselineRecord(ReplicatedKind::AiCovenant), game.GetBaselineRecord(ReplicatedKind::Quest),
        [&](MessageBuffer& b, int i) { WriteCovenantNet(*game.covenants[std::size_t(i)], game.GetCovenantCount(), b); },
        [&](MessageBuffer& b, int i) { QuestRecordOf(game.worldQuests[std::size_t(i)])->Write(b, false); });
}
