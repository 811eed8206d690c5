// An item lying in the world: an entity whose only content is one server Item. It gives the item a
// place, a facing, the item's own model and sounds, a despawn time and a network record. Every item
// reaches the ground through DropItem; a picker takes the item out and then fades or deletes the entity.
#pragma once

#include "server/entities/Item.h"
#include "server/game/Entity.h"

class ItemGround : public Entity, public ItemCarrier
{
public:
    static constexpr const char* kClassName = "ItemGround";

    static constexpr int kNarrowSearchRings = 4;        // a plain drop looks this far for a free cell
    static constexpr float kDisappearSoundRange = 300.0f;
    static constexpr int kFallPriority = 10;            // above idle: the idle loop never cuts a fall short
    static constexpr int kDefaultDirection = 4;         // the facing of items without "RandomDirection"

    ItemGround();
    // Unless display-only: a despawning item (one with a time on ground that is not fading) plays its
    // "DisappearSoundName"; the carried item is deleted.
    ~ItemGround() override;

    ClassInfo* GetClassInfo() const override;
    // The ground item plays its model's fall here too (a picker waits for it), so it loads the model
    // where a resource manager exists; plain server entities never do.
    void RequestModel(const std::string& path, ResourceHandle& handle) override;
    void Update(float elapsed) override;
    // The common part of the entity record, then the item part.
    void WriteNet(MessageBuffer& buffer, Player* receiver) override;
    // The item part: what the item is, how many, its rarity, value and whether it is identified.
    void WriteItemPart(MessageBuffer& buffer) const;
    bool CanPurge() const override { return false; }
    bool ShouldSave() const override { return !dontSave && item; }
    void Save(MessageBuffer& buffer) override;
    void Load(int version, MessageBuffer& buffer) override;
    int GetReplicatedKind() const override { return ReplicatedKind::GroundItem; }
    void SetOwnerEntity(Entity* entity) override { ownerEntity = entity; }
    Entity* GetOwnerEntity() const override { return ownerEntity.GetAs<Entity>(); }
    // With an owner (a "NoTrade" item's dropper) only that player is sent the entity.
    bool IsRelevantTo(const ServerClient* client, const Player* player) const override;
    void ReleaseItem(Item* released) override;

    // Puts item into the world near position. None for level -1, when no free cell is found (only
    // possible without wideSearch: 4 rings, no fall-back) or when the entity table stays full (unless
    // keepOnFailure, which hands back the entity outside the game); the caller then keeps the item.
    static ItemGround* DropItem(const WorldPos2& position, Item* item, bool noDespawn, bool playFall,
                                bool keepOnFailure, bool wideSearch);
    // Links both ways; an item the ground carried before loses its link.
    static void AttachItem(ItemGround* ground, Item* item);
    static void PlayFallAnimation(ItemGround* ground);
    // Not shown only, not fading and not falling: the item may be picked up.
    static bool IsSettled(const ItemGround* ground);

    Item* item = nullptr;     // owned unless displayOnly; none once taken
    bool displayOnly = false; // shows an item it does not own
    bool fading = false;      // picked up and fading out: no pick-up, no disappear sound
    float timeOnGround = 0.0f; // seconds until the despawn; 0 never despawns
    SafePointer ownerEntity;
};
