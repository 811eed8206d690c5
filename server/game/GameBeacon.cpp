// Beacons: an allied AI covenant hands its player a beacon item; used, it places the covenant's
// beacon object, which the covenant's fleet gathers at.
#include "server/Game.h"

#include "content/Database.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "server/covenants/ActorCovenant.h"
#include "server/entities/Trigger.h"
#include "server/player/Player.h"
#include "server/player/PlayerGeneratedItems.h"

namespace
{
constexpr int kInfoMessage = 2;
constexpr int kRefusal = 5;
constexpr int kLastBagGroup = 5; // the main group and the bags: what a player carries
constexpr float kReleasedBeaconDelay = 1.0f; // a fired beacon lingers a moment, as its fleet's does

bool Carries(Player& player, const DatabaseEntry* entry)
{
    InventoryBase* inventory = player.GetInventory();
    for (int group = 0; inventory && group <= kLastBagGroup; ++group)
        if (const InventoryGroup* g = inventory->GetGroup(group); g && g->FindItemOfEntry(entry) >= 0)
            return true;
    return false;
}
} // namespace

void Game::RequestBeacon(Player* player, Covenant* covenant)
{
    if (!player || !covenant || covenant->GetRelationState(player->GetCovenantIndex()) != CovenantTreaty::Alliance)
        return;
    const CovenantDefinition* d = covenant->GetDefinition();
    DatabaseEntry* item = d ? d->Beacon : nullptr;
    if (!item)
        return;
    const std::string name = CovenantNameForText(covenant);
    if (Carries(*player, item))
    {
        SendMsgToPlayer(LIFESTONE_TEXT_KEY("AlreadyHaveBeacon", "%s", name.c_str()), kRefusal, player, true);
        return;
    }
    const GeneratedItem made = GenerateItemForEntity(item, player, 0, covenant->GetLevel(), false);
    if (made.given)
        SendMsgToPlayer(LIFESTONE_TEXT_KEY("BeaconReceived", "%s", name.c_str()), kInfoMessage, player, true);
    else if (made.dropped)
        SendMsgToPlayer(LIFESTONE_TEXT_KEY("BeaconReceivedGround", "%s", name.c_str()), kInfoMessage, player, true);
}

void Game::PlaceBeacon(DatabaseEntry* raceEntry, Sentient* user, const WorldPos2& position)
{
    if (!raceEntry || !user)
        return;
    auto* owner = dynamic_cast<ActorCovenant*>(GetCovenantByDefinitionEntry(raceEntry));
    const auto* player = PlayerCast<const Player>(user);
    if (!owner)
    {
        if (player)
            SendMsgToPlayer(LIFESTONE_TEXT_KEY("BeaconInvalidRace", "%s",
                                               DatabaseEntry::GetString(raceEntry, "ColorName").c_str()),
                            kRefusal, player, true);
        return;
    }
    if (owner->GetRelationState(user->GetCovenantIndex()) != CovenantTreaty::Alliance)
    {
        if (player)
            SendMsgToPlayer(LIFESTONE_TEXT_KEY("BeaconNotAlly", "%s", CovenantNameForText(owner).c_str()), kRefusal,
                            player, true);
        return;
    }
    if (Entity* old = owner->beacon.GetAs<Entity>())
        old->ScheduleDelete(0.0f);
    DatabaseEntry* entry = g_database ? g_database->FindEntry("ObjectBeacon") : nullptr;
    Trigger* marker = nullptr;
    if (entry)
    {
        marker = new Trigger;
        marker->SetEntry(entry);
        marker->covenantIndex = owner->index;
        marker->SetPosition(position);
        if (AddEntity(marker, 0, true) < 0)
        {
            delete marker; // a full table leaves the covenant without a beacon
            marker = nullptr;
        }
    }
    owner->SetBeacon(marker); // the old beacon's fleet is dismissed first
}

namespace
{
// The AI covenant whose beacon this object is, none when it is nobody's.
ActorCovenant* BeaconOwner(Game& game, Entity* trigger)
{
    auto* owner = trigger ? dynamic_cast<ActorCovenant*>(game.GetCovenantAt(trigger->covenantIndex)) : nullptr;
    return owner && owner->beacon.Get() == trigger ? owner : nullptr;
}
} // namespace

void Game::ReleaseBeacon(Entity* trigger)
{
    ActorCovenant* owner = BeaconOwner(*this, trigger);
    if (!owner)
        return;
    trigger->ScheduleDelete(kReleasedBeaconDelay);
    owner->SetBeacon(nullptr); // no fleet is dismissed without a new beacon
}

void Game::OnBeaconRemoved(Entity* trigger)
{
    // The object is on its way out already: only the covenant's hold on it goes.
    if (ActorCovenant* owner = BeaconOwner(*this, trigger))
        owner->SetBeacon(nullptr); // no fleet is dismissed without a new beacon
}
