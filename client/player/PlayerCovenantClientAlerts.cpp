// The player covenant's per-frame upkeep (relations mirrored from the other covenants, the raid alarm,
// the lifestone warnings), the offers and statements other covenants make to the player, and the
// predicates the interface asks of the covenant.
#include "client/player/PlayerCovenantClient.h"

#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "core/WorldPos.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"

#include <algorithm>

namespace
{
// One row of the table below: the text under key is due when the lifestone's share of its full
// health drops below threshold. Update compares each row with this frame's share and the last
// one's.
struct LifestoneWarning
{
    float threshold;
    const char* key;
};
// Worst first: only the first that holds is shown.
constexpr LifestoneWarning kLifestoneWarnings[] = {
    {0.1f, "$$LifestoneAlmostDestroyed$$"},
    {0.25f, "$$LifestoneInDanger$$"},
    {0.5f, "$$LifestoneIsThreatened$$"},
    {0.75f, "$$LifestoneIsDamaged$$"},
};

// An index outside the vector reads as false, so a vector that is still empty or shorter than the
// covenant count needs no resizing before it is asked.
bool Bit(const std::vector<bool>& bits, int i)
{
    return i >= 0 && i < int(bits.size()) && bits[std::size_t(i)];
}

// Grows the vector to reach i and leaves the gap false: with 2 bits held, setting bit 5 makes 6
// bits, of which 2 to 4 are false. A negative index is ignored.
void SetBit(std::vector<bool>& bits, int i, bool value)
{
    if (i < 0)
        return;
    if (i >= int(bits.size()))
        bits.resize(std::size_t(i) + 1, false);
    bits[std::size_t(i)] = value;
}

} // namespace

void PlayerCovenantClient::Update(float seconds)
{
    // The countdown stops at zero and alarmActive stays set here, so after the first alarm it is
    // the countdown alone that decides when the next may sound.
    if (alarmActive)
        alarmCountdown = std::max(0.0f, alarmCountdown - seconds);
    const int covenants = GameCovenantCount();
    for (int i = 0; i < covenants; ++i)
    {
        const CovenantBase* other = GameCovenant(i);
        if (!other || other == this)
            continue;
        // The other covenant's view of this one is the source and is copied into this covenant's
        // entry for it. Writing only on a difference keeps SetRelationState from being called
        // every frame.
        const int theirs = other->GetRelationState(index);
        if (theirs != GetRelationState(i))
            SetRelationState(i, theirs);
    }
    // The first alarm sounds at once, and later ones wait until kAlarmSeconds have run down, for
    // as long as the raid or attack lasts. A new raid that begins before the countdown ends stays
    // silent until then.
    if ((beingRaided || beingAttacked) && (!alarmActive || alarmCountdown <= 0.0f))
    {
        PlayCovenantSound(kAlarmSound);
        alarmActive = true;
        alarmCountdown = alarmLength = kAlarmSeconds;
    }
    // A maximum below 1 counts as full health, which avoids a division by zero and gives no
    // warning.
    const float fraction = GetMaxHealth() < 1 ? 1.0f : float(GetHealth()) / float(GetMaxHealth());
    // A warning needs the share to cross its threshold since the last frame. A fall from 0.6 to
    // 0.2 crosses both 0.25 and 0.5; the 0.25 row comes first, so only the danger text appears.
    // Staying at 0.2 crosses nothing and is silent.
    for (const LifestoneWarning& warning : kLifestoneWarnings)
        if (fraction < warning.threshold && lastLifestoneFraction >= warning.threshold)
        {
            ShowWarning(warning.key);
            break;
        }
    // Stored after the comparison, and on a rise too, so that a healed lifestone warns again when
    // it next falls.
    lastLifestoneFraction = fraction;
    for (RecruitClient* recruit : recruitSlots)
        if (recruit)
            recruit->knownSince = GameTime::AddSeconds(recruit->knownSince, seconds);
}

void PlayerCovenantClient::PlayCovenantSound(int sound)
{
    // The range test has to come before sounds[sound] is read; the order of the conditions keeps a
    // bad index off the array.
    if (sound < 0 || sound >= kSoundCount || !g_soundSystem || !sounds[sound].IsValid())
        return;
    const LocalPlayerAccess* player = g_gameClient ? g_gameClient->GetLocalPlayer() : nullptr;
    const EntityClient* entity = player ? player->GetPlayerEntity() : nullptr;
    WorldPos3 at;
    at.cell = -1;
    // With no free channel the sound is dropped, not queued. It is started for the player's entity
    // id, or -1 while there is no such entity.
    if (SoundChannel* channel = g_soundSystem->GetFreeChannel())
        g_soundSystem->StartChannel(at, channel, sounds[sound], entity ? entity->entityId : -1, 0, false, 0.0f, 0.0f);
}

void PlayerCovenantClient::ShowWarning(const std::string& key)
{
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEvent(key, kWarningX, kWarningY, kWarningSeconds, kWarningReplaceId, 1, 0);
}

// Follows the game's covenant count both ways: new slots hold empty offers, and a smaller count
// drops the offers past the end.
void PlayerCovenantClient::ResizeOffers()
{
    const int count = GameCovenantCount();
    if (int(incomingOffers.size()) != count)
        incomingOffers.resize(std::size_t(std::max(0, count)));
}

void PlayerCovenantClient::SetIncomingOffer(int covenant, const IncomingOffer& offer)
{
    // Only an offer with items is turned away from an ignored covenant. An empty one still passes,
    // because storing it is how an earlier offer gets withdrawn.
    if (covenant >= 0 && Bit(offersIgnored, covenant) && !offer.offer.items.empty())
        return;
    ResizeOffers();
    if (covenant < 0 || covenant >= int(incomingOffers.size()))
        return;
    if (!offer.offer.items.empty())
        PlayCovenantSound(kTreatyRequestSound);
    incomingOffers[std::size_t(covenant)] = offer;
}

// Not const, since it may resize the offers first. The pointer goes into the vector and is invalid
// after a later resize; a non-null result may still be an offer without items.
const IncomingOffer* PlayerCovenantClient::GetIncomingOffer(int covenant)
{
    ResizeOffers();
    return covenant >= 0 && covenant < int(incomingOffers.size()) ? &incomingOffers[std::size_t(covenant)] : nullptr;
}

// Only the items are cleared. That is enough, because FindPendingOfferCovenant takes an offer
// without items as none.
void PlayerCovenantClient::ClearIncomingOffer(int covenant)
{
    ResizeOffers();
    if (covenant >= 0 && covenant < int(incomingOffers.size()))
        incomingOffers[std::size_t(covenant)].offer.items.clear();
}

// The offer itself stays stored; its bit hides it from FindPendingOfferCovenant and makes
// SetIncomingOffer drop the covenant's next ones.
void PlayerCovenantClient::IgnoreIncomingOffer(int covenant)
{
    if (covenant >= 0 && covenant < int(incomingOffers.size()))
        SetBit(offersIgnored, covenant, true);
}

// The lowest covenant index wins when several offers wait; -1 means none is waiting.
int PlayerCovenantClient::FindPendingOfferCovenant() const
{
    for (int i = 0; i < int(incomingOffers.size()); ++i)
    {
        const CovenantBase* other = GameCovenant(i);
        if (other && !other->eliminated && !Bit(offersIgnored, i) && !incomingOffers[std::size_t(i)].offer.items.empty())
            return i;
    }
    return -1;
}

// Sized to the covenant count before the write, so an index outside the game's covenants is
// dropped and the flags already set are kept.
void PlayerCovenantClient::SetCovenantIgnored(int covenant, bool ignore)
{
    const int count = GameCovenantCount();
    if (int(ignoredCovenants.size()) != count)
        ignoredCovenants.resize(std::size_t(std::max(0, count)), false);
    if (covenant >= 0 && covenant < int(ignoredCovenants.size()))
        ignoredCovenants[std::size_t(covenant)] = ignore;
}

bool PlayerCovenantClient::IsCovenantIgnored(int covenant) const
{
    return Bit(ignoredCovenants, covenant);
}

void PlayerCovenantClient::AddDiplomacyStatement(int covenant, int speaker, int archetype,
                                                 const std::string& speakerName, const std::string& text)
{
    // Covenant -1 stands for no covenant: such a statement cannot be ignored and replaces no
    // other.
    if (covenant != -1 && IsCovenantIgnored(covenant))
        return;
    // While a speaker has a statement waiting, further ones are dropped. Speaker -1 is exempt, as
    // HasStatementFromSpeaker is false for it.
    if (speaker != -1 && HasStatementFromSpeaker(speaker))
        return;
    if (!text.empty())
        PlayCovenantSound(archetype == -1 ? kTreatyRequestSound : kTauntSound);
    // A covenant's new statement takes the place of its old one but goes to the back of the queue,
    // while the interface reads from the front.
    if (covenant != -1)
        RemoveCovenantStatement(covenant);
    auto statement = std::make_unique<DiplomacyStatement>();
    statement->covenant = covenant;
    statement->speaker = speaker;
    statement->archetype = archetype >= 0 && g_database ? g_database->GetEntryById(archetype) : nullptr;
    statement->speakerName = speakerName;
    statement->text = text;
    statements.push_back(std::move(statement));
}

bool PlayerCovenantClient::HasDiplomacyStatement() const
{
    return !statements.empty() && statements.front();
}

// The queue keeps ownership: the pointer is good only until that statement is removed.
const DiplomacyStatement* PlayerCovenantClient::GetFirstDiplomacyStatement() const
{
    return statements.empty() ? nullptr : statements.front().get();
}

std::string PlayerCovenantClient::GetFirstStatementText() const
{
    const DiplomacyStatement* first = GetFirstDiplomacyStatement();
    return first ? first->text : std::string();
}

int PlayerCovenantClient::GetFirstStatementSpeaker() const
{
    const DiplomacyStatement* first = GetFirstDiplomacyStatement();
    return first ? first->speaker : -1;
}

bool PlayerCovenantClient::HasStatementFromSpeaker(int speaker) const
{
    if (speaker == -1)
        return false;
    return std::any_of(statements.begin(), statements.end(),
                       [speaker](const auto& s) { return s && s->speaker == speaker; });
}

void PlayerCovenantClient::RemoveCovenantStatement(int covenant)
{
    if (covenant < 0)
        return;
    const auto it = std::find_if(statements.begin(), statements.end(),
                                 [covenant](const auto& s) { return s && s->covenant == covenant; });
    if (it != statements.end())
        statements.erase(it);
}

// The cast passes over null entries and covenants of another class, so test gets only a real
// CovenantClient whose relation is mutual protection or alliance. An eliminated player has no
// friends to report.
bool PlayerCovenantClient::AnyGoodFriend(bool (*test)(const CovenantClient&)) const
{
    if (eliminated)
        return false;
    const int count = std::min(GameCovenantCount(), kMaxCovenants);
    for (int i = 0; i < count; ++i)
    {
        const auto* other = dynamic_cast<const CovenantClient*>(GameCovenant(i));
        const int state = GetRelationState(i);
        if (other && (state == kMutualProtection || state == kAlliance) && test(*other))
            return true;
    }
    return false;
}

bool PlayerCovenantClient::IsAllyBeingRaided() const
{
    return AnyGoodFriend([](const CovenantClient& c) { return c.record.underRaid; });
}

bool PlayerCovenantClient::IsAllyUnderAttack() const
{
    return AnyGoodFriend([](const CovenantClient& c) { return c.IsUnderAttack(); });
}
