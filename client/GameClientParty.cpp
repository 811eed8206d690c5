// The game client's side of the party and covenant screens: member records, throws and fills, the
// auto-save count-down, the per-covenant message importance kept with the character, the covenant
// power ratio, world-modifier numbers, burnt level blocks and the wind at the player.
#include "client/ClientAccess.h"
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/WeatherClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

using namespace client_access;

namespace
{
constexpr int kImportanceVars = 32; // one setting per covenant index of the game
// Far above the 32 written: a larger count in a character file is damage, read no further.
constexpr int kMaxImportanceValues = 4096;

UserVar* ImportanceVar(const char* prefix, int i)
{
    return g_userVarSystem ? g_userVarSystem->FindOrCreate(FormatString("%s%d", prefix, i), "0") : nullptr;
}

// Writes the count first and then one bool for each setting. ReadImportance relies on exactly this
// layout, so the two must change together.
void WriteImportance(MessageBuffer& buffer, const char* prefix)
{
    buffer.WriteInt(kImportanceVars);
    for (int i = 0; i < kImportanceVars; ++i)
    {
        const UserVar* var = ImportanceVar(prefix, i);
        buffer.WriteBool(var && var->GetInt() != 0);
    }
}

void ReadImportance(MessageBuffer& buffer, const char* prefix)
{
    const int count = buffer.ReadInt();
    // Values past the 32 known settings are still read, only not stored: with a count of 40 the
    // last 8 bools are used up, so that the next block starts at its own count. A negative count
    // reads nothing, and a short one leaves the remaining settings as they were.
    for (int i = 0; i < count && i < kMaxImportanceValues && buffer.RemainingBits() > 0; ++i)
    {
        const bool on = buffer.ReadBool();
        if (i < kImportanceVars && g_userVarSystem)
            g_userVarSystem->SetInt(FormatString("%s%d", prefix, i), on ? 1 : 0);
    }
}

// The value is written even when the answer is false, and is 0 if the setting does not exist.
bool SettingAbove0(const char* name, float& value)
{
    const UserVar* var = g_userVarSystem ? g_userVarSystem->Find(name) : nullptr;
    value = var ? var->GetFloat() : 0.0f;
    return var && value > 0.0f;
}
} // namespace

// Looks among the recruits first and then at the one potential recruit. The covenant owns the
// record, so the caller must not delete it.
RecruitClient* GameClient::GetPartyMemberRecord(const EntityClient* entity) const
{
    const PlayerCovenantClient* covenant = PlayerCovenant();
    if (!covenant || !entity)
        return nullptr;
    if (RecruitClient* recruit = covenant->GetRecruitSlot(covenant->FindRecruitIndex(entity)))
        return recruit;
    return covenant->IsPotentialRecruit(entity) ? covenant->potentialRecruit.get() : nullptr;
}

RecruitClient* GameClient::GetSelectedPartyMemberRecord() const
{
    const PlayerClient* player = LocalPlayer();
    return player ? GetPartyMemberRecord(player->GetInteractionEntity()) : nullptr;
}

// The coordinates are cut to whole numbers, 812.9 to 812. Throw mode ends even when there is no
// client to send the command.
void GameClient::SendThrowObject(const WorldPos2& p)
{
    if (g_client)
        g_client->SendCommand(FormatString("ThrowObject %d %d %d %d %d", m_thrownItemGroup, m_thrownItemSlot, p.cell,
                                           int(p.x), int(p.y)));
    m_throwMode = false;
}

void GameClient::SendFillObject(int x, int y)
{
    PlayerClient* player = LocalPlayer();
    if (!player)
        return;
    const EntityClient* entity = player->PickEntityAt(x, y, player->CheckInteractionEntity(), true);
    // Fill mode ends whether or not the click hit an entity; a miss sends nothing.
    m_fillMode = false;
    if (entity)
        g_client->SendCommand(FormatString("FillObject %d %d %d", m_fillItemGroup, m_fillItemSlot, entity->entityId));
}

void GameClient::UpdateAutoSave(float dt)
{
    UpdateAutoSave(dt, g_client && g_client->IsPaused());
}

// Counts down from the autoSaveTime setting and saves at zero. The setting is read only when the
// timer is armed, so a change takes effect after the running count-down. The timer also runs
// during a pause, but one pause gets at most one save here.
void GameClient::UpdateAutoSave(float dt, bool paused)
{
    if (!m_gameRunning)
        return;
    float interval = 0.0f;
    if (m_autoSaveActive)
        m_autoSaveRemaining = std::max(0.0f, m_autoSaveRemaining - dt);
    else if (SettingAbove0("autoSaveTime", interval))
    {
        m_autoSaveActive = true;
        m_autoSaveInterval = m_autoSaveRemaining = interval;
    }
    // Cleared before the expiry test below, so that the first save after a pause is not held back
    // by the one made during it.
    if (m_savedThisPause && !paused)
        m_savedThisPause = false;
    if (!m_autoSaveActive || m_autoSaveRemaining > 0.0f)
        return;
    if (!(m_savedThisPause && paused))
    {
        ++m_autoSaves;
        // For whoever watches the log (the play checks): when the timer ran out, and in which world.
        LogDeveloper(FormatString("Auto-save %d%s\n", m_autoSaves, m_backgroundGame ? " (title world: none)" : ""));
        if (g_client)
            g_client->SaveGame();
        if (paused)
            m_savedThisPause = true;
    }
    // Armed again even if the save was skipped, or the expired timer would come through here on
    // each frame. A setting of 0 or less switches it off until the check above finds a positive
    // value.
    m_autoSaveActive = SettingAbove0("autoSaveTime", interval);
    m_autoSaveInterval = m_autoSaveRemaining = m_autoSaveActive ? interval : 0.0f;
}

void GameClient::SaveTextImportance(MessageBuffer& buffer) const
{
    WriteImportance(buffer, "ui_textImportantRace");
    WriteImportance(buffer, "ui_textIgnoreRace");
}

void GameClient::LoadTextImportance(MessageBuffer& buffer)
{
    ReadImportance(buffer, "ui_textImportantRace");
    ReadImportance(buffer, "ui_textIgnoreRace");
}

// Touches only settings that are non-zero or empty. Asking through ImportanceVar also creates the
// missing ones with "0".
void GameClient::ResetTextImportance()
{
    for (const char* prefix : {"ui_textImportantRace", "ui_textIgnoreRace"})
        for (int i = 0; i < kImportanceVars; ++i)
            if (UserVar* var = ImportanceVar(prefix, i); var && (var->GetInt() != 0 || var->GetString().empty()))
                g_userVarSystem->SetInt(FormatString("%s%d", prefix, i), 0);
}

// How many times stronger the leading covenant is, up to the cap: 900 against 300 gives 3, or 2
// with a cap of 2. The leader itself gets 1, as does a score of 0 or less, which could not be
// divided by. GetRankedCovenant skips some covenants, so one of those may be stronger than the
// leader and get less than 1.
float GameClient::GetPowerRatio(int covenantIndex) const
{
    const CovenantBase* c = GetCovenant(covenantIndex);
    const CovenantBase* top = GetCovenant(GetRankedCovenant(0));
    if (!c || !top || c == top)
        return 1.0f;
    const int own = c->ComputePowerScore();
    if (own <= 0)
        return 1.0f;
    const float cap = g_gameData ? g_gameData->MaxCovenantPowerQuestRewardMult : 1.0f;
    return std::min(float(top->ComputePowerScore()) / float(own), cap);
}

// Multiplies the value by the factor of each world modifier that applies; a target of -1 takes the
// modifiers of every level.
void GameClient::ApplyModifiedNumber(const std::string& name, int target, float& value) const
{
    const std::string key = "ModifiedNumberMult" + name;
    for (int i = 0; i < GetWorldModifierCount(); ++i)
    {
        if (target != -1 && GetWorldModifierLevel(i) != target)
            continue;
        const DatabaseEntry* entry = g_database ? g_database->GetEntryById(GetWorldModifierEntryId(i)) : nullptr;
        const float x = entry ? DatabaseEntry::GetFloat(entry, key, 0.0f) : 0.0f;
        // Bonus and penalty of the same size cancel out: 0.25 gives a factor of 1.25, and -0.25
        // gives 1 / 1.25 = 0.8. The divisor is above 1 for negative x, so it cannot reach zero. A
        // missing entry counts as 0 and changes nothing.
        value *= x >= 0.0f ? 1.0f + x : 1.0f / (1.0f - x);
    }
}

bool GameClient::IsPositionBurnt(const WorldPos2& p) const
{
    int column = 0, row = 0;
    if (!g_gameData)
        return false;
    g_gameData->PositionToTile(p, column, row);
    return IsTileBurnt(p.cell, column, row);
}

// Wrapping comes before the bounds test; a column or row still negative after it counts as not
// burnt. With blocks of 8 by 8 tiles and 4 blocks across, tile (17, 9) lies in block (2, 1), which
// is cell 1 * 4 + 2 = 6.
bool GameClient::IsTileBurnt(int level, int column, int row) const
{
    if (g_world)
        level = g_world->WrapTileToNeighbor(level, column, row);
    const int bw = g_gameData ? g_gameData->BlockTileWidth : 0;
    const int bh = g_gameData ? g_gameData->BlockTileHeight : 0;
    const int across = g_gameData ? g_gameData->BlocksPerLevelX : 0;
    if (bw <= 0 || bh <= 0 || across <= 0 || column < 0 || row < 0)
        return false;
    // The block that holds the tile: the same grid the cell bits and MarkBurntChanges use.
    return IsCellBurnt(level, (row / bh) * across + column / bw);
}

// A level or cell that was never stored counts as not burnt, so the stored bits need not cover the
// whole grid.
bool GameClient::IsCellBurnt(int level, int cell) const
{
    if (level < 0 || level >= int(m_burntCells.size()) || cell < 0)
        return false;
    const std::vector<bool>& bits = m_burntCells[std::size_t(level)];
    return cell < int(bits.size()) && bits[std::size_t(cell)];
}

void GameClient::SetBurntCells(int level, const std::vector<bool>& cells)
{
    // Far above any world's levels: a damaged index grows no table.
    constexpr int kMaxLevels = 4096;
    if (level < 0 || level >= kMaxLevels)
        return;
    if (level >= int(m_burntCells.size()))
        m_burntCells.resize(std::size_t(level) + 1);
    // The old bits are moved out before the new ones replace them, because MarkBurntChanges needs
    // both. The new ones are in place before any tile is invalidated, so IsCellBurnt already
    // answers with the new state.
    std::vector<bool> before = std::move(m_burntCells[std::size_t(level)]);
    m_burntCells[std::size_t(level)] = cells;
    MarkBurntChanges(cells, level, before);
}

void GameClient::MarkBurntChanges(const std::vector<bool>& now, int level, const std::vector<bool>& before)
{
    if (!g_world || !g_gameData)
        return;
    const int bw = g_gameData->BlockTileWidth, bh = g_gameData->BlockTileHeight;
    const int across = g_gameData->BlocksPerLevelX;
    if (bw <= 0 || bh <= 0 || across <= 0)
        return;
    for (std::size_t i = 0; i < now.size(); ++i)
    {
        // A cell beyond the old bits counts as changed, so the first bits for a level invalidate
        // all the blocks they cover.
        if (i < before.size() && before[i] == now[i])
            continue;
        const int c = int(i) % across, r = int(i) / across;
        // The range reaches beyond the block, so neighbouring tiles are renewed too: for block row
        // 1 with 8 tiles it runs from 7 to 17, while the block itself holds 8 to 15. At the rim of
        // a level it passes coordinates such as -1.
        for (int y = r * bh - 1; y <= r * bh + bh + 1; ++y)
            for (int x = c * bw - 1; x <= c * bw + bw + 1; ++x)
                g_world->InvalidateTile(level, x, y);
    }
}

float GameClient::GetBurntFraction(int level) const
{
    if (!g_world || !g_gameData || level < 0 || level >= g_world->LevelCount())
        return 0.0f;
    const int across = g_gameData->BlocksPerLevelX, down = g_gameData->BlocksPerLevelY;
    int usable = 0, burnt = 0;
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c)
        {
            // Only blocks that are in the layout, not empty and filled count, burnt or not. With
            // 40 such blocks and 10 of them burnt the result is 0.25; with none it is 0.
            if (!g_world->IsBlockInLayout(level, c, r) || g_world->IsBlockCellEmpty(level, c, r) ||
                !g_world->IsBlockCellFilled(level, c, r))
                continue;
            ++usable;
            if (IsCellBurnt(level, r * across + c))
                ++burnt;
        }
    return usable > 0 ? float(burnt) / float(usable) : 0.0f;
}

// The results are set to no wind first, so an early return leaves them defined. A wind of (3, 4)
// gives strength 5 and a direction of about 0.93 radians.
void GameClient::GetWindAtPlayer(float& direction, float& strength, bool& hasWind) const
{
    direction = strength = 0.0f;
    hasWind = false;
    const UserVar* setting = g_userVarSystem ? g_userVarSystem->Find("r_wind") : nullptr;
    if (!setting || setting->GetInt() == 0 || !LocalPlayer())
        return;
    // The weather's wind is the world's: the levels carry no wind of their own.
    const Vec2 wind = WeatherClient::GetWind();
    strength = std::sqrt(wind.x * wind.x + wind.y * wind.y);
    direction = strength > 0.0f ? std::atan2(wind.y, wind.x) : 0.0f;
    hasWind = strength > 0.0f;
}

// Falls as the wind grows: strength 1000 gives 0.8 and 5000 gives 0. No wind at all also gives 0.
float GameClient::GetWindStrengthFactor() const
{
    float direction = 0.0f, strength = 0.0f;
    bool hasWind = false;
    GetWindAtPlayer(direction, strength, hasWind);
    return hasWind ? 1.0f - strength / 5000.0f : 0.0f;
}

// Without a covenant the position has cell -1, which callers must check before using it as a
// level.
WorldPos2 GameClient::GetExpeditionPosition() const
{
    if (const PlayerCovenantClient* covenant = PlayerCovenant())
        return covenant->GetExpeditionPosition();
    return WorldPos2(-1, 0.0f, 0.0f);
}

bool GameClient::IsServerPlayer(int id) const
{
    return g_client && g_client->IsInServerPlayerSet(id);
}
