// The player covenant mirror's tests: the player's environment with covenants on, and a server clan
// whose records travel to the mirror as a connection carries them (byte mode on a local link, delta
// coded against the last record otherwise).
#pragma once

#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "client/player/RecruitClient.h"
#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "server/game/Entity.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"

namespace covenanttest
{
constexpr int kSlots = 4;

struct CovenantEnvironment : playertest::PlayerEnvironment
{
    CovenantEnvironment()
    {
        g_gameData->MaxRecruits = kSlots;
        g_gameData->UsingCovenants = true;
    }
};

// Sends a server clan's kind-1 records to a mirror, each against the record sent before.
class CovenantStream
{
public:
    explicit CovenantStream(bool delta) : m_delta(delta) {}
    ~CovenantStream()
    {
        for (DeltaRecord* r : {m_written, m_read})
            if (r)
                DeltaRecord::Delete(r);
    }
    bool Send(const PlayerCovenant& server, PlayerCovenantClient& client)
    {
        MessageBuffer buffer;
        if (m_delta)
        {
            buffer.bitPacked = true;
            buffer.BeginDeltaWrite(m_written);
        }
        server.Save(buffer);
        Replace(m_written, buffer.EndDeltaWrite());
        buffer.position = 0;
        buffer.bitPosition = 0;
        if (m_delta)
            buffer.BeginDeltaRead(m_read);
        const bool ok = client.ReadUpdate(buffer);
        Replace(m_read, buffer.EndDeltaRead());
        return ok;
    }

private:
    static void Replace(DeltaRecord*& slot, DeltaRecord* record)
    {
        if (slot)
            DeltaRecord::Delete(slot);
        slot = record;
    }
    bool m_delta;
    DeltaRecord* m_written = nullptr;
    DeltaRecord* m_read = nullptr;
};

// A stored member record (no actor) with values in every field the record carries.
inline Recruit* MakeMember(int seed)
{
    auto* r = new Recruit;
    r->definition = 100 + seed;
    r->rarity = seed % 3;
    r->stats.Set(13, 5 + seed);
    r->infectionFlags = seed % 2 ? RecruitBase::kCarrier : 0u;
    r->insanity = 12.5f + float(seed);
    r->morale = 3.25f;
    r->guardPost = WorldPos2(2, 10.5f + float(seed), 20.0f);
    r->activity = seed % 5;
    r->equipmentLocked = seed % 2 == 0;
    r->away = seed == 1;
    return r;
}
} // namespace covenanttest
