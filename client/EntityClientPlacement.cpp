// What an entity wears (skin surfaces and item models on tags) and where it is drawn.
#include "client/EntityClient.h"

#include "client/GameClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "content/Skin.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"

namespace
{
// The 22 equipment locations, in slot order.
const char* const kLocationNames[EntityBase::kEquipmentSlots] = {
    "Head",     "Neck",     "Shoulders", "Back",        "Chest",         "Wrists", "Hands", "Waist",
    "Legs",     "Feet",     "Ring1",     "Ring2",       "Jewelry1",      "Jewelry2", "HandPrimary",
    "HandSecondary", "Ranged", "Bag1",   "Bag2",        "Bag3",          "Bag4",   "Bag5"};

// Compares only the text after the last dot, ignoring case: "sword.MDL" passes, while "sword" and
// "sword.mdl.bak" do not.
bool HasModelExtension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && CompareNoCase(name.substr(dot + 1), "mdl") == 0;
}

// The first match wins, so the order of the tests is a ranking: an entry that is both Unique and
// part of a Set yields 6, not 5. A missing entry and one with none of these marks both yield 0.
int RarityKindOf(const DatabaseEntry* entry)
{
    if (!entry)
        return 0;
    if (DatabaseEntry::GetBool(entry, "Unique"))
        return 6;
    if (!DatabaseEntry::GetString(entry, "Set").empty())
        return 5;
    if (DatabaseEntry::GetBool(entry, "Artifact"))
        return 7;
    if (DatabaseEntry::GetBool(entry, "Legendary"))
        return 8;
    return 0;
}

// Every mirror of a parent chain is visited once, and never deeper than the bound.
template <class Visit> void WalkParents(const EntityClient* entity, Visit visit)
{
    // The array holds the starting entity plus kMaxParentDepth parents, and the loop bound on
    // count keeps every write inside it. The starting entity is recorded but not visited; a
    // visitor returning false ends the walk.
    const EntityClient* seen[EntityClient::kMaxParentDepth + 1] = {entity};
    int count = 1;
    for (const EntityClient* parent = entity->GetParent(); parent && count <= EntityClient::kMaxParentDepth;
         parent = parent->GetParent())
    {
        for (int i = 0; i < count; ++i)
            if (seen[i] == parent)
                return;
        seen[count++] = parent;
        if (!visit(parent))
            return;
    }
}
} // namespace

// Resolves the parent by id on every call instead of keeping a pointer. An entity named as its own
// parent counts as having none; longer loops have to be caught by whoever walks the chain.
EntityClient* EntityClient::GetParent() const
{
    if (parentEntity < 0 || !g_gameClient)
        return nullptr;
    EntityClient* parent = g_gameClient->GetEntity(parentEntity);
    return parent == this ? nullptr : parent;
}

void EntityClient::RequestModel(const std::string& path, ResourceHandle& handle)
{
    // An empty path is a request for no model and drops the one held.
    if (g_resourceManager && !path.empty())
        g_resourceManager->Request(path, handle);
    else
        handle.Release();
}

// Updates both ways an item can show: as a texture on the wearer's skin and as a model on a tag.
// An id that resolves to no entry, such as any negative one, empties the slot: the surface is
// reset, the rarity becomes 0 and the model is released.
void EntityClient::SetEquipmentVisual(int itemEntryId, int location, bool onGround)
{
    if (location < 0 || location >= kEquipmentSlots)
        return;
    AttachmentSlot& slot = attachments[location];
    // An unchanged item returns here, which spares the database lookups, the skin edit and a new
    // model request.
    if (slot.itemEntryId == itemEntryId)
        return;
    slot.itemEntryId = itemEntryId;
    DatabaseEntry* entry = g_database && itemEntryId >= 0 ? g_database->GetEntryById(itemEntryId) : nullptr;

    const CharacterClass* characterClass = GetCharacterClass();
    if (characterClass && itemsChangeSkin && characterClass->GetEntry())
    {
        // The class entry maps locations to skin surfaces by key: location 4 reads "SurfaceChest".
        // The default of -1 marks a location that has no surface, and the skin is then left alone.
        const int surface =
            DatabaseEntry::GetInt(characterClass->GetEntry(), FormatString("Surface%s", kLocationNames[location]), -1);
        if (surface >= 0)
        {
            const std::string texture =
                entry ? DatabaseEntry::GetString(entry, isMale ? "SkinTextureNameMale" : "SkinTextureNameFemale")
                      : std::string();
            // Without a texture the surface must go back to the loaded skin, or the look of the
            // item worn before would remain.
            if (!texture.empty())
                SetSkinSurfaceTexture(surface, texture);
            else
                ResetSkinSurface(surface);
        }
    }

    slot.rarityKind = RarityKindOf(entry);
    const std::string modelName = entry ? DatabaseEntry::GetString(entry, "UseModelName") : std::string();
    // The item needs a model file name and must be either meant for showing on the body or lying
    // on the ground. In every other case the slot's model is released, so that an earlier item's
    // model does not linger.
    if (entry && !modelName.empty() && (DatabaseEntry::GetBool(entry, "ShowOnBody") || onGround) &&
        HasModelExtension(modelName))
    {
        RequestModel(modelName, slot.model);
        slot.scale = DatabaseEntry::GetFloat(entry, "Scale", 1.0f);
        slot.tagName = DatabaseEntry::GetString(entry, "TagName");
    }
    else
        slot.model.Release();
}

// Gives the entity a private copy of its loaded skin on the first change, so edits do not reach
// the loaded resource that other holders of the handle may use. Later calls keep the copy and the
// edits in it.
void EntityClient::CreateSkin()
{
    if (ownSkin)
        return;
    ownSkin = std::make_unique<Skin>();
    if (auto* loaded = skinHandle.IsValid() ? dynamic_cast<Skin*>(skinHandle.Get()) : nullptr)
        ownSkin->CopyFrom(loaded);
}

// Reads from the loaded skin and not from the private copy, which is what lets ResetSkinSurface
// recover the original texture.
ResourceHandle EntityClient::GetSkinSurfaceTexture(int surface) const
{
    auto* loaded = skinHandle.IsValid() ? dynamic_cast<Skin*>(skinHandle.Get()) : nullptr;
    return loaded ? loaded->GetSurfaceShader(surface) : ResourceHandle();
}

void EntityClient::SetSkinSurfaceTexture(int surface, const std::string& textureName)
{
    CreateSkin();
    ownSkin->SetSurfaceShader(surface, textureName);
}

void EntityClient::ResetSkinSurface(int surface)
{
    // Without a private copy nothing has been changed, so there is nothing to restore.
    if (!ownSkin || surface < 0)
        return;
    ownSkin->SetSurfaceHandle(GetSkinSurfaceTexture(surface), surface);
}

void EntityClient::CopySkinFrom(const Skin* skin)
{
    // A null skin discards the private copy, after which GetDrawSkin falls back to the loaded one.
    if (!skin)
    {
        ownSkin.reset();
        return;
    }
    if (!ownSkin)
        ownSkin = std::make_unique<Skin>();
    ownSkin->CopyFrom(skin);
}

// While a status effect whose entry has a ModelChange is active, the loaded skin is drawn and the
// equipment textures are passed over. The private copy is kept, so the worn look returns when the
// effect ends.
Skin* EntityClient::GetDrawSkin() const
{
    auto* loaded = skinHandle.IsValid() ? dynamic_cast<Skin*>(skinHandle.Get()) : nullptr;
    if (g_database)
        for (const ReplicatedStatusEffect& effect : record.statusEffects)
        {
            const DatabaseEntry* entry = g_database->GetEntryById(effect.entryId);
            if (entry && !DatabaseEntry::GetString(entry, "ModelChange").empty())
                return loaded;
        }
    return ownSkin ? ownSkin.get() : loaded;
}

bool EntityClient::IsItemEntityType() const
{
    return IsItemEntity();
}

bool EntityClient::HasItemModel() const
{
    // An item entity carries its own model in attachment slot 0, the slot that serves as "Head" on
    // a wearer.
    return IsItemEntity() && attachments[0].model.IsValid();
}

void EntityClient::GetItemModelHandle(ResourceHandle& out) const
{
    out = attachments[0].model;
}

void EntityClient::GetItemTagTransform(WorldPos3& position, Matrix3& orientation) const
{
    GetTagTransform(FindAttachPoint(attachments[0].tagName), position, orientation);
}

// Works in two passes: it climbs the parents to find the anchor whose place is known, then applies
// one tag transform per link back down to this entity. If A hangs on a tag of B, and B has parent
// C but no tag, the chain is A, B; the pose starts at C's position and A is then placed on B's
// tag.
void EntityClient::GetRenderPosition(WorldPos3& position, Matrix3& orientation) const
{
    // Upward first: every mirror that hangs on a tag of its parent adds the parent to the chain; the
    // last one is drawn at its own place, or at its parent's when it hangs on no tag.
    const EntityClient* chain[kMaxParentDepth + 1] = {this};
    int count = 1;
    const EntityClient* anchor = this;
    bool atParent = false;
    for (;;)
    {
        const EntityClient* current = chain[count - 1];
        // A fake attachment ends the climb, so such an entity is drawn at its own position even
        // though it has a parent.
        const EntityClient* parent = current->fakeAttach ? nullptr : current->GetParent();
        bool seen = false;
        for (int i = 0; i < count && parent; ++i)
            seen = seen || chain[i] == parent;
        // A missing parent, a loop or a full chain all end the climb at the current mirror.
        // Checking count here also keeps the write to chain below in bounds.
        if (!parent || seen || count > kMaxParentDepth)
        {
            anchor = current;
            break;
        }
        if (current->parentAttachPoint == -1)
        {
            anchor = parent;
            atParent = true;
            break;
        }
        chain[count++] = parent;
    }
    // A parent reached without a tag supplies only its ground position; its fixed position and
    // elevation are used only when it is the anchor in its own right.
    if (atParent)
        position = WorldPos3::FromWorldPos2(anchor->position);
    else if (anchor->useFixedPosition)
        position = anchor->fixedPosition;
    else
        position = WorldPos3(anchor->position.cell, Vec3(anchor->position.x, anchor->position.y, anchor->elevation));
    orientation = anchor->GetTransform();
    // Back down: each mirror hangs on its tag of the pose of the one above.
    for (int i = count - 2; i >= 0; --i)
    {
        const EntityClient* parent = chain[i + 1];
        if (ModelResource* model = parent->GetModelResource())
        {
            // A held animation is passed as its own predecessor, so the tag is not blended from an
            // older animation. GetTagTransform makes the same choice; the two must agree for
            // attached things to stay together.
            const int previous = parent->animationHeld ? parent->currentAnimation : parent->previousAnimation;
            model->GetAnimatedTagTransform(position, orientation, chain[i]->parentAttachPoint,
                                           parent->currentAnimation, parent->GetAnimationPosition(),
                                           parent->GetScale(), previous, parent->previousAnimationTime);
        }
    }
}

// Leaves the entity's own render pose in the outputs when the tag is -1 or there is no model, so
// callers get a usable place either way.
void EntityClient::GetTagTransform(int tag, WorldPos3& position, Matrix3& orientation) const
{
    GetRenderPosition(position, orientation);
    ModelResource* model = tag != -1 ? GetModelResource() : nullptr;
    if (!model)
        return;
    const int previous = animationHeld ? currentAnimation : previousAnimation;
    model->GetAnimatedTagTransform(position, orientation, tag, currentAnimation, GetAnimationPosition(), GetScale(),
                                   previous, previousAnimationTime);
}

void EntityClient::SetTransformOverride(const float values[9])
{
    // The nine values are read row by row: index 5 lands in row 1, column 2.
    for (int i = 0; i < 9; ++i)
        transformOverride.m[i / 3][i % 3] = values[i];
    transformOverrideSet = true;
}

Matrix3 EntityClient::GetTransform() const
{
    return transformOverrideSet ? transformOverride : Matrix3::FromYaw(facing);
}

WorldPos3 EntityClient::GetFixedPosition()
{
    // Unless a fixed position is in use, the stored one is refreshed from the current position on
    // each call, which is why this getter is not const.
    if (!useFixedPosition)
        fixedPosition = WorldPos3::FromWorldPos2(position);
    return fixedPosition;
}

int EntityClient::FindAttachmentTag(int location, const std::string& tagName) const
{
    if (location < 0 || location >= kEquipmentSlots || !attachments[location].model.IsValid())
        return -1;
    // The wearer needs the tag that the item hangs on, not just the item the tag being asked for.
    // Without it the attached model has no place, so the search fails with -1.
    if (FindAttachPoint(attachments[location].tagName) < 0)
        return -1;
    auto* model = dynamic_cast<ModelResource*>(attachments[location].model.Get());
    return model ? model->FindAttachPoint(tagName) : -1;
}

void EntityClient::GetAttachmentTagTransform(int location, int tag, WorldPos3& position,
                                             Matrix3& orientation) const
{
    if (location < 0 || location >= kEquipmentSlots)
        return;
    const AttachmentSlot& slot = attachments[location];
    // Chains two transforms: first the wearer's tag that holds the item, then the tag on the
    // item's model. If that model is not available, the result stays at the wearer's tag.
    GetTagTransform(FindAttachPoint(slot.tagName), position, orientation);
    auto* model = slot.model.IsValid() ? dynamic_cast<ModelResource*>(slot.model.Get()) : nullptr;
    if (model)
        model->GetAnimatedTagTransform(position, orientation, tag, 0, 0.0f, slot.scale, -1, 0.0f);
}

// Looks only at the direct parent's hidden flag, not at the parent's superseded state or at
// parents further up.
bool EntityClient::IsParentHidden() const
{
    const EntityClient* parent = GetParent();
    return parent && (parent->flags & kFlagHidden);
}

const EntityClient* EntityClient::TopOfChain() const
{
    const EntityClient* top = this;
    WalkParents(this,
                [&](const EntityClient* parent)
                {
                    top = parent;
                    return true;
                });
    return top;
}

float EntityClient::GetScale() const
{
    // A mirror on a parent takes the scale of the top of its chain; every link adds its own random
    // scale and its model's scale factor.
    float value = 1.0f;
    const EntityClient* top = this;
    auto own = [](const EntityClient* e)
    {
        ModelResource* model = e->GetModelResource();
        return e->randomScale * (model ? model->m_scale : 1.0f);
    };
    value *= own(this);
    WalkParents(this,
                [&](const EntityClient* parent)
                {
                    top = parent;
                    value *= own(parent);
                    return true;
                });
    return value * top->scale;
}
