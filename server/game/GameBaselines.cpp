// The baselines of the 19 replicated kinds: the full state of one sample object of each kind, made
// fresh from a typical database entry and written once at start-up. The server compares the first
// record of every object against its kind's baseline, and every client receives them all in its join
// response, so both ends start each object from the same values.
//
// Without covenants the player covenant's kind stays empty.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/QuestBase.h"
#include "net/EntityRecord.h"
#include "server/ServerHost.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Projectile.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/game/Entity.h"
#include "server/game/GameReplication.h"
#include "server/player/Player.h"

#include <functional>
#include <memory>

namespace
{
// The entry the sample binds; a missing one is logged and the sample stays unbound.
DatabaseEntry* SampleEntry(const char* name, const char* typeName = nullptr)
{
    DatabaseEntry* entry = nullptr;
    if (g_database)
        entry = g_database->FindEntry(name, "", typeName ? g_database->TypeIndex(typeName) : 0);
    if (!entry)
        PrintError(FormatString("The network baseline sample \"%s\" is not in the database\n", name));
    return entry;
}

template <class T> std::unique_ptr<T> BoundSample(const char* name)
{
    auto sample = std::make_unique<T>();
    if (DatabaseEntry* entry = SampleEntry(name))
        sample->SetEntry(entry);
    return sample;
}

// The quest sample: the shared quest base, asking the game for its town characters.
class SampleQuest : public QuestBase
{
public:
    GameBase* GetGame() const override { return g_game; }
    int GetTownNpcCount() const override { return g_game ? int(g_game->townNpcs.size()) : 0; }
    std::string GetTownNpcName(int slot) const override
    {
        (void)slot;
        return std::string();
    }
    int GetTownNpcType(int slot) const override
    {
        (void)slot;
        return 0;
    }
};

// The entity record of a sample as the start-up baselines hold it: an entity that plays no animation
// yet is written idle (the first animation, looping).
void WriteSampleEntity(Entity& sample, MessageBuffer& buffer)
{
    if (sample.currentAnimation < 0)
    {
        sample.currentAnimation = 0;
        sample.animationLoopMode = EntityBase::kLoopRepeat;
    }
    sample.WriteNet(buffer, nullptr);
}

} // namespace

void Game::BuildNetworkBaselines()
{
    for (DeltaRecord*& baseline : networkBaselines)
        if (baseline)
            DeltaRecord::ReleaseToPool(baseline);
    networkBaselines.assign(ReplicatedKind::kCount, nullptr);
    networkBaselineBits.clear();
    networkBaselineBits.resize(ReplicatedKind::kCount);
    for (MessageBuffer& bits : networkBaselineBits)
        bits.bitPacked = true;
    auto build = [&](int kind, const std::function<void(MessageBuffer&)>& write) {
        MessageBuffer& bits = networkBaselineBits[std::size_t(kind)];
        DeltaRecord::BeginFullStateWrite(bits);
        write(bits);
        DeltaRecord* record = bits.EndDeltaWrite();
        if (record)
            record->owner = nullptr; // kept as a comparison base only
        networkBaselines[std::size_t(kind)] = record;
    };

    // The player sample serves kinds 0 and 12, the item sample kinds 2 and 10.
    auto player = std::make_unique<Player>();
    build(ReplicatedKind::OwnPlayer, [&](MessageBuffer& b) { player->WriteOwnerRecord(b); });
    // Without covenants no player covenant record goes: its template stays empty.
    build(ReplicatedKind::PlayerCovenant, [](MessageBuffer& b) {
        if (g_gameData && g_gameData->UsingCovenants)
            PlayerCovenant().Save(b);
    });
    auto item = std::make_unique<Item>();
    if (DatabaseEntry* entry = SampleEntry("BaseItem"))
    {
        item->SetEntry(entry);
        item->RollInstanceValues(); // an item without entry has nothing to roll
    }
    build(ReplicatedKind::Item, [&](MessageBuffer& b) { item->Write(b, false); });
    {
        SampleQuest quest;
        quest.BindToEntry(0, SampleEntry("BaseQuest", "Quest"), elapsed);
        quest.RollFromSeed();
        quest.SetUp(QuestBase::kSetUpCreated, nullptr, 0, 0, 0);
        build(ReplicatedKind::Quest, [&](MessageBuffer& b) { quest.Write(b, false); });
    }
    build(ReplicatedKind::Recruit, [](MessageBuffer& b) { Recruit().Save(b); });
    build(ReplicatedKind::GameState, [&](MessageBuffer& b) { WriteServerData(b, *this, nullptr); });
    {
        auto actor = std::make_unique<Actor>();
        if (MonsterType* type = g_gameData ? g_gameData->FindMonsterType("MonsterOrc1") : nullptr)
            actor->SetArchetype(type, 0);
        else
            SampleEntry("MonsterOrc1"); // logs the missing sample
        for (float& c : actor->lightColor)
            c = 0.0f;
        actor->lightFalloff = 0.0f;
        actor->SetLocalHeroValue(0);
        build(ReplicatedKind::Actor, [&](MessageBuffer& b) { WriteSampleEntity(*actor, b); });
    }
    {
        auto chest = BoundSample<Chest>("ChestBase");
        build(ReplicatedKind::Chest, [&](MessageBuffer& b) { WriteSampleEntity(*chest, b); });
    }
    {
        Entity plain;
        build(ReplicatedKind::OtherEntity, [&](MessageBuffer& b) { WriteSampleEntity(plain, b); });
    }
    {
        auto gate = BoundSample<Gate>("ObjectGate");
        build(ReplicatedKind::Gate, [&](MessageBuffer& b) { WriteSampleEntity(*gate, b); });
    }
    {
        // The ground item owns the item sample and deletes it with itself.
        auto ground = BoundSample<ItemGround>("BaseItem");
        ItemGround::AttachItem(ground.get(), item.release());
        build(ReplicatedKind::GroundItem, [&](MessageBuffer& b) { WriteSampleEntity(*ground, b); });
    }
    {
        auto projectile = BoundSample<Projectile>("BaseProj");
        build(ReplicatedKind::Projectile, [&](MessageBuffer& b) { WriteSampleEntity(*projectile, b); });
    }
    build(ReplicatedKind::PlayerEntity, [&](MessageBuffer& b) { WriteSampleEntity(*player, b); });
    player.reset();
    {
        auto door = BoundSample<Door>("ObjectBaseDoor");
        build(ReplicatedKind::Door, [&](MessageBuffer& b) { WriteSampleEntity(*door, b); });
    }
    {
        // The flicker would make every start's torch record differ.
        auto torch = BoundSample<Torch>("ObjectBaseTorch");
        torch->flickerIntensity = 0.0f;
        torch->flickerDistance = 0.0f;
        build(ReplicatedKind::Torch, [&](MessageBuffer& b) { WriteSampleEntity(*torch, b); });
    }
    {
        auto trap = BoundSample<TrapGround>("TrapBase");
        trap->solid = true;
        build(ReplicatedKind::GroundTrap, [&](MessageBuffer& b) { WriteSampleEntity(*trap, b); });
    }
    {
        ActorCovenant covenant;
        covenant.SetIndex(0);
        build(ReplicatedKind::AiCovenant, [&](MessageBuffer& b) { WriteCovenantNet(covenant, 0, b); });
    }
    // Kind 17 is the client's input: its buffer stays empty.
    // Without a host, the list of a host with no players and no name.
    build(ReplicatedKind::PlayerList, [](MessageBuffer& b) {
        if (g_serverHost)
            g_serverHost->WriteServerPlayers(b, nullptr);
        else
            ServerPlayerList().Write(b);
    });
}

void Game::WriteBaselines(MessageBuffer& target)
{
    target.bitPacked = true;
    // Kind 17 stays empty and adds nothing; the others follow one another without padding.
    for (MessageBuffer& bits : networkBaselineBits)
        if (bits.bitCount > 0)
            bits.CopyBytesTo(target);
}
