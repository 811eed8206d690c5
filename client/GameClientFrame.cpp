// The game client's per-frame update: the timers, the sun light, the mirrors, the covenant rankings, the
// town-attack warning, the screen shake and the sounds at the player. Apart from the reading of updates so that the readers build
// without the renderer.
#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "client/Client.h"
#include "client/player/PlayerClient.h"
#include "world/World.h"

#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/QuestClient.h"
#include "client/WeatherClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/TextKeys.h"
#include "gamedata/DiplomacyTexts.h"
#include "gamedata/QuestDefinition.h"
#include "ui/UISystem.h"
#include "core/ColorTable.h"
#include "core/InputSystem.h"
#include "core/Random.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "sound/SoundSystem.h"
#include "world/World.h"

#include <algorithm>

// One pass per frame, in an order that matters: the timers tick first so that the leader check and
// the town warning further down see this step's remaining time, and the rankings are rebuilt
// before the leader check reads them. Nearly everything runs on step; frameTime goes to the sun
// light alone.
void GameClient::Update(float step, float frameTime)
{
    m_playSeconds += step * m_gameTimeStep;
    m_leaderTimer.Tick(step);
    m_townAttackTimer.Tick(step);
    UpdateSunLight(frameTime);
    if (g_lightingSystem)
        g_lightingSystem->SetWorldLightMultiplier(m_state.dynamicLightFactor);
    // The sight grids follow the player's mirror first (it moves with the player's own record): an
    // entity asked about a centre the player has left would take the grids of the step before.
    UpdateSightGrids();
    for (EntityClient* entity : m_entities)
        if (entity)
            entity->Update(step);
    if (m_weather)
    {
        // The latest weather values are copied in before the weather's own update, so that update
        // works on this frame's state and not on the last one's.
        m_weather->rain = m_state.rain;
        m_weather->windX = m_state.windX;
        m_weather->windY = m_state.windY;
        m_weather->thirdValue = m_state.weatherThird;
        m_weather->Update(step);
    }
    if (m_gameRunning)
    {
        // OnWonGame sets m_endFlowRun, which keeps this from running again on the next frame while
        // m_state.won stays set. OnLostGame sets both flags, so a loss also bars a later win,
        // while a win does not bar a later loss.
        if (m_state.won && !m_adventureEnd && !m_endFlowRun)
            OnWonGame();
        if (m_state.lost && !m_adventureEnd && !m_lossFlowRun)
            OnLostGame();
    }
    RebuildRankings();
    const bool covenantMirror = g_client && g_client->m_playerCovenant;
    // An unarmed timer lets the first check through at once. CheckLeadingCovenants then arms it,
    // and the next check waits until the remaining time has run down to zero.
    if (covenantMirror && (!m_leaderTimer.armed || m_leaderTimer.remaining <= 0.0f))
        CheckLeadingCovenants();
    UpdateLevelSoundBank(step);
    if (g_client && g_client->onAutoSaveCountdown)
        g_client->onAutoSaveCountdown(step);
    UpdateTownAttackWarning();
    UpdateScreenShake(step);
    CheckUnlocks(false);
    UpdateAutoSave(step);
}

// An index at or past m_covenantCount means the player's own covenant, which need not lie among
// the counted ones. With a count of 5, index 4 goes to GetCovenant and index 5 gives the player's
// covenant, or null without a client.
const CovenantBase* GameClient::CovenantOrPlayerCovenant(int index) const
{
    if (index >= m_covenantCount)
        return g_client ? g_client->m_playerCovenant : nullptr;
    return GetCovenant(index);
}

// Compares the present leaders in influence and in power with those remembered on the player's
// covenant, and puts out a message for a change. A remembered -1 means no earlier leader, so that
// pass only records and says nothing. The rankings must be up to date when this is called.
void GameClient::CheckLeadingCovenants()
{
    PlayerCovenantClient* own = g_client ? g_client->m_playerCovenant : nullptr;
    if (!own)
        return;
    const int influenceLeader = m_influenceRanking.empty() ? -1 : m_influenceRanking.front().first;
    const int powerLeader = GetRankedCovenant(0);
    const int ownIndex = own->index;
    auto announce = [&](const char* key, const CovenantBase* covenant)
    {
        // The name comes from the server: it shows as plain text, never as keys, parameters or colours.
        std::string name = covenant->GetName();
        StripColorCodes(name);
        for (const char* marker : {"$$", "@@", "##", "~"})
            for (std::size_t at = name.find(marker); at != std::string::npos; at = name.find(marker, at))
                name.erase(at, std::char_traits<char>::length(marker));
        std::string text;
        MakeTextKey(text, key, "%s", name.c_str());
        AddMessage(text, 4, false, true, 0, -1, -1);
    };
    // A leader needs at least 1 influence to be named, so while the scores are all zero the tie
    // order alone brings up no message.
    if (influenceLeader != own->leadingAnnounced && influenceLeader != -1 && own->leadingAnnounced != -1)
        if (const CovenantBase* covenant = CovenantOrPlayerCovenant(influenceLeader);
            covenant && covenant->GetInfluence() >= 1)
            announce("LeadingCovenantInInfluenceIsNow", covenant);
    if (powerLeader != own->topRankedAnnounced && powerLeader != -1 && own->topRankedAnnounced != -1)
    {
        const CovenantBase* covenant = CovenantOrPlayerCovenant(powerLeader);
        const bool isOwn = covenant == own || powerLeader == ownIndex;
        // The relations are indexed by the player's covenant, so the size test has to come before
        // the access. State 0 towards the player keeps a foreign covenant from being named; the
        // player's own covenant needs no relation to itself.
        const bool known = ownIndex >= 0 && covenant && ownIndex < int(covenant->relations.size()) &&
                           (isOwn || covenant->relations[std::size_t(ownIndex)].state != 0);
        if (known && (!isOwn || (g_gameData && g_gameData->PlayerCovenantAFullCovenant)))
            announce("LeadingCovenantInPowerIsNow", covenant);
    }
    // Both leaders are recorded even when no message was shown; otherwise the same change would be
    // looked at again on each later check.
    own->leadingAnnounced = influenceLeader;
    own->topRankedAnnounced = powerLeader;
    m_leaderTimer.armed = true;
    m_leaderTimer.duration = m_leaderTimer.remaining = kLeaderCheckSeconds;
}

namespace
{
void RunUILine(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->Execute(line, CommandSource::Interface);
}

// Drops the "$$" marks and keeps what stands between them: "$$Won~5$$" becomes "Won~5", from which
// GetDialogVoiceKey takes "Won".
std::string WithoutTextMarkers(std::string text)
{
    for (std::size_t at = text.find("$$"); at != std::string::npos; at = text.find("$$", at))
        text.erase(at, 2);
    return text;
}

// The end of a game shows over the start menus.
void ShowEndMenu(const char* showLine)
{
    if (g_uiSystem)
    {
        g_uiSystem->CloseAllMenus();
        g_uiSystem->ShowStartMenus();
    }
    // The line runs after the menus have been closed and the start menus shown, so the end menu it
    // opens is not closed along with the others.
    RunUILine(showLine);
}
} // namespace

// Plays the win once: help topic, sound, voice, profile entry and unlocks. The game is saved first
// only with PersistentCharacters, and the end menu comes up only with ForceWin; without it no menu
// is opened here.
void GameClient::OnWonGame()
{
    if (g_gameData && g_gameData->PersistentCharacters && g_client)
        g_client->SaveGame();
    m_endFlowRun = true;
    ShowHelpTopicForPlayer("WonGame");
    PlaySoundAtPlayer(GetGameSound(kWonGameSound));
    PlayDialogVoice(WithoutTextMarkers(m_wonGameText));
    if (m_userProfile)
        m_userProfile->RecordWin();
    CheckUnlocks(true);
    if (g_gameData && g_gameData->ForceWin)
        ShowEndMenu("showMenu WinGame");
}

// Unlike a win, a loss saves whenever there is a client and brings up its menu without asking a
// game setting. The text is picked here and kept in m_lostGameText, which stays empty when the
// game data has none.
void GameClient::OnLostGame()
{
    if (g_client)
        g_client->SaveGame();
    m_endFlowRun = m_lossFlowRun = true;
    m_lossShown = true;
    ShowEndMenu("showMenu LoseGame");
    PlaySoundAtPlayer(GetGameSound(kLostGameSound));
    const std::vector<std::string>* texts = g_gameData ? &g_gameData->LostGameText : nullptr;
    m_lostGameText.clear();
    if (texts && !texts->empty())
    {
        const int count = int(texts->size());
        // The cap covers a draw of exactly 1. With 4 texts a draw of 0.7 gives int(2.8) = 2, while
        // 1.0 would give 4, one past the end, and is held at 3. Without a random source the first
        // text is taken.
        const int pick = g_random ? std::min(int(g_random->Float(0) * float(count)), count - 1) : 0;
        m_lostGameText = (*texts)[std::size_t(pick)];
    }
    PlayDialogVoice(WithoutTextMarkers(m_lostGameText));
}

// The sound is tied to the player's entity by its id, and the position handed along has cell -1,
// which is no level. Without a sound system, a valid sound or a player entity nothing is played.
void GameClient::PlaySoundAtPlayer(const ResourceHandle& sound) const
{
    const EntityClient* entity = m_localPlayer ? m_localPlayer->GetPlayerEntity() : nullptr;
    if (!g_soundSystem || !sound.IsValid() || !entity)
        return;
    WorldPos3 nowhere;
    nowhere.cell = -1;
    g_soundSystem->PlaySound(sound, entity->entityId, 0, false, nowhere);
}

// Fills both lists with pairs of covenant index and score, then sorts them. Each slot below both
// loop bounds must hold a covenant, as it is used without a null test. Scores of 10, 30 and 30 for
// covenants 0, 1 and 2 give the order 2, 1, 0.
void GameClient::RebuildRankings()
{
    m_influenceRanking.clear();
    m_powerRanking.clear();
    for (int i = 0; i < m_covenantCount && i < int(m_covenants.size()); ++i)
    {
        m_influenceRanking.emplace_back(i, m_covenants[std::size_t(i)]->GetInfluence());
        m_powerRanking.emplace_back(i, m_covenants[std::size_t(i)]->ComputePowerScore());
    }
    // Highest first, ties the later covenant first (a stable rise, reversed); a plain sort gives the
    // same order without the stable sort's buffer from the heap.
    for (auto* ranking : {&m_influenceRanking, &m_powerRanking})
        std::sort(ranking->begin(), ranking->end(), [](const auto& a, const auto& b)
                  { return a.second != b.second ? a.second > b.second : a.first > b.first; });
}

namespace
{
// The rank is the place in the sorted list, counted from 0, so the leader has rank 0. A covenant
// that is not in the list gets -1, which callers must tell apart from a rank.
int RankOf(const std::vector<std::pair<int, int>>& ranking, int covenantIndex)
{
    for (std::size_t i = 0; i < ranking.size(); ++i)
        if (ranking[i].first == covenantIndex)
            return int(i);
    return -1;
}
} // namespace

int GameClient::GetInfluenceRank(int covenantIndex) const
{
    return RankOf(m_influenceRanking, covenantIndex);
}

int GameClient::GetPowerRank(int covenantIndex) const
{
    return RankOf(m_powerRanking, covenantIndex);
}

namespace
{
// The name stands between its covenant's colour code and the kPop code. Both belong together:
// without the closing one the colour would run on into the text that follows. An unknown index
// gives an empty string with no codes.
std::string ColoredName(const GameClient& game, int index, bool shortName)
{
    const CovenantBase* covenant = game.GetCovenant(index);
    if (!covenant)
        return std::string();
    const std::string name = shortName ? covenant->GetShortName() : covenant->GetName();
    return ColorCodeForIndex(covenant->GetColorIndex()) + name + ColorCodeForIndex(ColorTable::kPop);
}
} // namespace

std::string GameClient::GetCovenantColoredName(int index) const
{
    return ColoredName(*this, index, false);
}

std::string GameClient::GetCovenantColoredShortName(int index) const
{
    return ColoredName(*this, index, true);
}

// True as soon as one running, unfinished, unhidden quest that the player may see targets this
// level. The definition is read without a null test, so an active quest that is neither ended nor
// solved must have one.
bool GameClient::HasQuestInLevel(int level) const
{
    for (const std::unique_ptr<QuestClient>& quest : m_quests)
        if (quest && quest->IsActive() && !quest->ended && !quest->solved && !quest->definition->StayHidden &&
            quest->TargetsLevel(level) && IsQuestVisibleToPlayer(quest.get()))
            return true;
    return false;
}

// Keeps the same filter as HasQuestInLevel and differs only in asking TargetsSubLevel; a change to
// what counts as an open quest belongs in both.
bool GameClient::HasQuestBelowLevel(int level) const
{
    for (const std::unique_ptr<QuestClient>& quest : m_quests)
        if (quest && quest->IsActive() && !quest->ended && !quest->solved && !quest->definition->StayHidden &&
            quest->TargetsSubLevel(level) && IsQuestVisibleToPlayer(quest.get()))
            return true;
    return false;
}

// Walks the power ranking and counts only covenants that are not eliminated and have a relation to
// the player's; the player's own counts only with PlayerCovenantAFullCovenant. If the power order
// is 4, 2, 0 and covenant 2 has state 0, rank 0 gives 4, rank 1 gives 0 and rank 2 gives -1. This
// rank can therefore differ from GetPowerRank, which skips nobody.
int GameClient::GetRankedCovenant(int rank) const
{
    const PlayerCovenantClient* own = g_client ? g_client->m_playerCovenant : nullptr;
    if (!own || own->index < 0 || rank < 0)
        return -1;
    const int ownIndex = own->index;
    const bool ownCounts = g_gameData && g_gameData->PlayerCovenantAFullCovenant;
    int counted = 0;
    for (const auto& [index, value] : m_powerRanking)
    {
        const CovenantBase* covenant = GetCovenant(index);
        if (!covenant || ownIndex >= int(covenant->relations.size()) || covenant->eliminated)
            continue;
        const bool isOwn = index == ownIndex;
        if (!isOwn && covenant->relations[std::size_t(ownIndex)].state == 0)
            continue;
        if (isOwn && !ownCounts)
            continue;
        // The count is compared before it is raised, so the first covenant that passes the tests
        // answers to rank 0.
        if (counted++ == rank)
            return index;
    }
    return -1;
}

// An unknown covenant leaves the previous description standing. Without a covenant of the player's
// own, -1 is passed on as the index for the mood text.
void GameClient::SetCovenantDescription(int covenantIndex, int response)
{
    const CovenantBase* covenant = GetCovenant(covenantIndex);
    if (!covenant)
        return;
    const PlayerCovenantClient* own = g_client ? g_client->m_playerCovenant : nullptr;
    const int ownIndex = own ? own->index : -1;
    m_covenantDescription = GetDiplomacyText(covenant, response, covenant->GetRelationMoodText(ownIndex));
}

// The first warning of an attack uses kTownAttackSound, and repeats use the quiet one every
// kTownAttackRepeat while the attack lasts. The end of the attack clears only the warned mark, not
// the timer, so a new attack soon afterwards waits for the old interval and then starts with the
// first sound again.
void GameClient::UpdateTownAttackWarning()
{
    if (!m_localPlayer || !m_localPlayer->IsCovenantUnderAttack())
    {
        m_townAttackWarned = false;
        return;
    }
    if (m_townAttackTimer.armed && m_townAttackTimer.remaining > 0.0f)
        return;
    PlaySoundAtPlayer(GetGameSound(m_townAttackWarned ? kTownAttackQuietSound : kTownAttackSound));
    m_townAttackWarned = true;
    m_townAttackTimer.armed = true;
    m_townAttackTimer.duration = m_townAttackTimer.remaining = kTownAttackRepeat;
}

void GameClient::UpdateScreenShake(float step)
{
    // Set before the early return below, so that the rumble is brought to zero once the shake is
    // over. The shake can end slightly below zero, hence the lower bound.
    if (g_inputSystem)
        g_inputSystem->SetRumble(std::max(m_screenShake, 0.0f));
    if (m_screenShake <= 0.0f)
    {
        // The camera keeps its last offset until someone changes it, so it has to be put back to
        // zero here.
        if (g_graphicsSystem)
            g_graphicsSystem->cameraShake = Vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    // A missing setting counts as allowed. With the setting off only the camera offset is left
    // alone; rumble and decay go on.
    UserVar* canShake = g_userVarSystem ? g_userVarSystem->Find("ui_canShakeScreen") : nullptr;
    if (g_graphicsSystem && (!canShake || canShake->GetBool()))
    {
        // Turns a draw from 0 to 1 into an offset to either side: with a shake of 4, a draw of
        // 0.75 gives (1.5 - 1) * 4 = 2 and a draw of 0.25 gives -2.
        auto draw = [&] { return g_random ? (g_random->Float(0) * 2.0f - 1.0f) * m_screenShake : 0.0f; };
        const float x = draw(), y = draw(), z = draw();
        g_graphicsSystem->cameraShake = Vec3(x, y, z);
    }
    m_screenShake -= m_screenShakeDecay * step;
}

void GameClient::UpdateSunLight(float frameTime)
{
    // The sun stands over the local player (level 0 without one), in the colour of the level's sun at
    // the hour (its area's day and night colours), dimmed by the world's lighting factor; white while
    // the level has no layout, darkened by the rain and lit by lightning. The sun's direction is not mirrored.
    const EntityClient* player = m_localPlayer ? m_localPlayer->GetPlayerEntity() : nullptr;
    const WorldPos2 at = player && player->position.cell >= 0 ? player->position : WorldPos2(0, 0.0f, 0.0f);
    Vec3 sun(1.0f, 1.0f, 1.0f);
    if (g_world && g_world->IsLevelGenerated(at.cell))
    {
        Vec3 sunPosition;
        float ambient = 0.0f;
        g_world->GetLightAt(at, m_state.timeOfDay, sun, sunPosition, ambient);
    }
    const float target[3] = {sun.x * m_state.sunLightFactor, sun.y * m_state.sunLightFactor,
                             sun.z * m_state.sunLightFactor};
    const float transition = 0.0f; // the level's sun transition time, 0 without a level mirror
    if (target[0] != m_sunColor[0] || target[1] != m_sunColor[1] || target[2] != m_sunColor[2])
    {
        for (int i = 0; i < 3; ++i)
        {
            if (transition > 0.0f && m_sunTransitionTime > 0.0f)
            {
                const float move = frameTime / transition;
                m_sunColor[i] = m_sunColor[i] < target[i] ? std::min(target[i], m_sunColor[i] + move)
                                                          : std::max(target[i], m_sunColor[i] - move);
            }
            else
                m_sunColor[i] = target[i];
        }
        m_sunTransitionTime = transition;
    }
    // The weather works on a copy. If it changed m_sunColor itself, the comparison with the target
    // would find a difference on the next frame that comes from the rain or lightning and not from
    // the sun.
    float colour[3] = {m_sunColor[0], m_sunColor[1], m_sunColor[2]};
    if (m_weather)
        m_weather->ApplySunlight(colour);
    // While the game is paused no sun light is added, but m_sunColor has already been brought up
    // to date above.
    if (!g_lightingSystem || (g_client && g_client->IsPaused()))
        return;
    const float distance = g_gameData ? g_gameData->SunDistance : 0.0f;
    WorldPos3 position = WorldPos3::FromWorldPos2(at);
    position.z = distance; // overhead: the light is directional
    g_lightingSystem->AddLightOfType(DynamicLight::Star, position, Vec3(colour[0], colour[1], colour[2]), distance,
                                     false, 0.0f);
}

// A jump needs a gate record for the level at the world's present difficulty, marked as known. The
// level the player stands on is refused, as is one outside the world.
bool GameClient::CanJumpTo(int level) const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    if (!player || !player->knownGates || !g_world || level < 0 || level >= g_world->LevelCount() ||
        level == player->position.cell)
        return false;
    const KnownGateRecord* gate = player->knownGates->Find(level, g_world->difficulty);
    return gate && gate->known;
}
