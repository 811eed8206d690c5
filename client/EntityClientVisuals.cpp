// What a mirror submits to the renderer each frame: its model with its skin, shadow, outline and
// show-through passes, its attachments and the icon over its head; and the colour that marks it.
#include "client/EntityClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "content/AnimationResource.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/MeshResource.h"
#include "content/ModelResource.h"
#include "core/ColorTable.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// ColorTable indices of the highlight colours.
constexpr int kRed = 1, kGreen = 2, kBlue = 3, kOrange = 6, kCyan = 8, kBlack = 10, kDarkGreen = 34,
              kMediumPurple = 95, kNone = 146;
// The simple shadow: a flat quad of the shadow texture under the entity.
constexpr int kShadowTextureSlot = 5;
constexpr float kSimpleShadowSize = 32.0f;
constexpr float kSimpleShadowAlpha = 0.5f;
// Texture slot numbers that GetOverHeadIconSlot returns and UpdateVisuals resolves through
// GetDefaultTextureSlot.
constexpr int kQuestAvailableSlot = 12, kQuestCompletedSlot = 13, kDynamicDialogSlot = 25;
constexpr int kNemesisSlot = 26, kArchNemesisSlot = 27;
constexpr int kFlagAlwaysRescuable = 0x200;
constexpr int kFlagEscortDone = 0x100;
// Both ends are inclusive: an attachment with rarityKind 5, 6, 7 or 8 can get the glow pass, while
// 4 or 9 gets none.
constexpr int kFirstRarityOutline = 5, kLastRarityOutline = 8;
constexpr float kIconHeightAboveModel = 48.0f;

EntityClient* HoverEntity()
{
    return g_client ? g_client->GetHoverEntity() : nullptr;
}
} // namespace

// Creates the cache for a mesh index on first use. The vector holds pointers, so growing it for a
// higher index leaves caches handed out earlier at the same address. The entity keeps ownership of
// the returned cache.
ModelRenderCache* EntityClient::EnsureMeshCache(int mesh)
{
    if (mesh < 0 || mesh >= kMaxMeshCaches)
        return nullptr;
    // The vector grows just far enough. Asking for mesh 3 on an empty vector makes four entries,
    // of which 0 to 2 stay null until someone asks for them.
    if (meshCaches.size() <= size_t(mesh))
        meshCaches.resize(size_t(mesh) + 1);
    if (!meshCaches[size_t(mesh)])
        meshCaches[size_t(mesh)] = std::make_unique<ModelRenderCache>();
    return meshCaches[size_t(mesh)].get();
}

// Lookup without creation: null means the index is out of range or EnsureMeshCache has not been
// called for it yet.
ModelRenderCache* EntityClient::GetMeshCache(int mesh) const
{
    return mesh >= 0 && size_t(mesh) < meshCaches.size() ? meshCaches[size_t(mesh)].get() : nullptr;
}

// Resets the buffer ids and stamps but keeps the cache objects, so pointers from EnsureMeshCache
// remain usable. Nothing is released here; the ids are simply dropped.
void EntityClient::ForgetMeshBuffers()
{
    for (const std::unique_ptr<ModelRenderCache>& cache : meshCaches)
        if (cache)
        {
            cache->vertexBuffer = cache->indexBuffer = 0;
            cache->frameStamp = cache->bufferStamp = -1;
            cache->user = nullptr;
        }
}

// A valid handle is not enough: the resource must be a model, and both its skeleton and its mesh
// must be present. UpdateVisuals tests this before it adds a shadow for the body.
bool EntityClient::IsModelLoaded(const ResourceHandle& handle) const
{
    auto* model = handle.IsValid() ? dynamic_cast<ModelResource*>(handle.Get()) : nullptr;
    return model && model->GetSkeleton() && model->GetMesh();
}

// Gives a scaled box relative to the entity. Without a mesh both corners stay zero; with one, the
// bounds of frame 0 of the first animation are used, whatever animation is playing.
void EntityClient::GetModelBounds(Vec3& low, Vec3& high) const
{
    low = high = Vec3();
    ModelResource* m = GetModelResource();
    const ModelAnimation* first = m ? m->GetAnimationByIndex(0) : nullptr;
    const AnimationResource* animation = first ? first->GetAnimationResource() : nullptr;
    if (!m || !m->GetMesh())
        return;
    const float s = GetScale();
    if (animation && animation->HasBounds())
    {
        low = animation->GetBoundsMin(0) * s;
        high = animation->GetBoundsMax(0) * s;
        return;
    }
    // Fallback box for a model whose first animation has no bounds. At scale 2 it runs from (-40,
    // -40, 0) to (40, 40, 120).
    low = Vec3(-20.0f, -20.0f, 0.0f) * s;
    high = Vec3(20.0f, 20.0f, 60.0f) * s;
}

// An attached entity takes the colour of the top of its parent chain, so all parts of one assembly
// are marked alike. OwnHighlightColor does not look at parents, so this cannot recurse.
int EntityClient::GetColorIndex() const
{
    const EntityClient* top = TopOfChain();
    return top == this ? OwnHighlightColor() : top->OwnHighlightColor();
}

// The first matching test wins, so the order of the tests is the priority. A hostile vendor is
// red, for example, but an entity flagged as a stash is cyan before its hostility is considered.
int EntityClient::OwnHighlightColor() const
{
    // False for anything that is not an NPC, so a vendor without isNpc can be red or cyan here but
    // not purple.
    const bool questy = isNpc && (HasNewQuestForPlayer() || HasQuestMarker() || CanBeRescuedNow() ||
                                  CanReceiveDeliveryNow() || CanGiveDeliveryNow() || CanBeEscortedNow() ||
                                  CanBeColonizedNow());
    const bool hostile = IsHostile(true);
    if ((isStash || isNpcList || isUsable) && !isVendor)
        return kCyan;
    if (isVendor)
        return hostile ? kRed : questy ? kMediumPurple : kCyan;
    if (isToggleUsable)
        return kCyan;
    if (g_database && GetEntry() && g_database->TypeName(DatabaseEntry::GetTypeId(GetEntry())) == "Chest" &&
        !hideFromMiniMap)
        return kCyan;
    if (IsLocalPlayer())
        return kGreen;
    if (IsOwnDeathItem())
        return 78; // LightGreen
    if (isPedestal)
        return kCyan;
    if (!isNpc)
    {
        // Quest monsters are blue even when hostile, because the quest test comes before the
        // hostility test. A dead monster drops through to kNone.
        if (IsMonsterTypeEntity() && IsAlive())
        {
            if (IsPet())
                return kOrange;
            if (!record.quests.empty())
                return kBlue;
            if (IsOwnCovenantMember())
                return kDarkGreen;
            return hostile ? kRed : kGreen;
        }
        return kNone;
    }
    if (IsPartyMemberEntity() || IsOwnCovenantMember())
        return kDarkGreen;
    if (hostile)
        return kRed;
    return questy ? kMediumPurple : kBlue;
}

// Returns false, with out untouched, when the entity has no blip or its colour is kNone.
bool EntityClient::GetColor(Color& out) const
{
    const int colour = GetColorIndex();
    if (!hasBlip || colour == kNone)
        return false;
    if (g_colorTable)
        out = g_colorTable->Get(colour);
    return true;
}

const ResourceHandle* EntityClient::GetOutlineTexture() const
{
    if (!g_graphicsSystem)
        return nullptr;
    const bool starbase = useStarbaseOutline || (archetype && archetype->Entry &&
                                                 DatabaseEntry::GetBool(archetype->Entry, "Starbase"));
    // The colour comes from GetColorIndex, so an attached part is outlined in the colour of its
    // chain's top.
    return g_graphicsSystem->GetOutlineShader(GetColorIndex(), IsPlanet() || usePlanetOutline, starbase);
}

// A valid shader set on the entity wins over the shared one chosen by highlight colour. With
// neither available, out keeps the caller's value, and AddExtraPasses skips the pass if that
// handle is invalid.
void EntityClient::GetShowThroughWallsShader(ResourceHandle& out) const
{
    if (showThroughWallsShader.IsValid())
        out = showThroughWallsShader;
    else if (g_graphicsSystem)
        out = *g_graphicsSystem->GetShowThroughWallsShader(GetColorIndex());
}

bool EntityClient::IsShownThroughWalls() const
{
    // Each link of the chain may refuse; the top answers by its distance from the player.
    const EntityClient* chain[kMaxParentDepth + 1] = {this};
    int count = 1;
    const EntityClient* e = this;
    for (;;)
    {
        // Zero health counts as dead only when maxHealth is at least 1, so entities that have no
        // health at all are not refused.
        if ((e->maxHealth >= 1 && e->health < 1) || e->dontShowThroughWalls || (e->flags & kFlagHidden))
            return false;
        const EntityClient* parent = e->GetParent();
        // Stops at the top, at the depth limit or on meeting a link already visited, so a parent
        // loop A, B, A ends at B. The count test also keeps the write below inside the array,
        // whose last index is kMaxParentDepth.
        if (!parent || count > kMaxParentDepth || std::find(chain, chain + count, parent) != chain + count)
            break;
        chain[count++] = e = parent;
    }
    const EntityClient* player = g_client ? g_client->GetPlayerEntity() : nullptr;
    return player && EntityBase::DistanceTo(e, player, false) < kShowThroughWallsRange;
}

// A positive iconHeight is used as it is; otherwise the height comes from the model. A fallback
// box at scale 1 gives 60 + 48 = 108, and a model without a mesh gives 48.
void EntityClient::DrawOverHeadIcon(const ResourceHandle& texture)
{
    if (IsDead() || !drawsIcons || !g_graphicsSystem || !texture.IsValid())
        return;
    float height = iconHeight;
    if (height <= 0.0f)
    {
        Vec3 low, high;
        GetModelBounds(low, high);
        height = high.z + kIconHeightAboveModel;
    }
    const float size = g_gameData ? g_gameData->OverHeadIconSize : 1.0f;
    const float alpha = g_gameData ? g_gameData->OverHeadIconAlpha : 1.0f;
    WorldPos3 at = WorldPos3::FromWorldPos2(position);
    at.z += height;
    g_graphicsSystem->AddParticleSurface(at, 0.0f, size, size, Vec3(1.0f, 1.0f, 1.0f), alpha, 0.0f, 0, nullptr,
                                         texture);
}

// The hide flag returns before UpdateVisuals, so it also suppresses the attachments, the icon and
// the start of a fade-in.
void EntityClient::DrawSurfaces()
{
    if (flags & kFlagHideModel)
        return;
    WorldPos3 at;
    Matrix3 orientation;
    GetRenderPosition(at, orientation);
    UpdateVisuals(at, orientation);
}

// Submits the same model again for each requested effect. Every pass works on its own copy of the
// request, so a shader or shadow setting from one cannot leak into the next or back to the caller.
void EntityClient::AddExtraPasses(const GraphicsSystem::ModelInstanceRequest& request, bool shadow,
                                  const WorldPos3& lightAt, bool outline, bool throughWalls,
                                  const ResourceHandle* glow) const
{
    GraphicsSystem* graphics = g_graphicsSystem;
    // Accepts null and invalid handles and does nothing for them, so callers can pass a missing
    // outline or glow shader straight in.
    auto again = [&](const ResourceHandle* shader)
    {
        if (!shader || !shader->IsValid())
            return;
        GraphicsSystem::ModelInstanceRequest pass = request;
        pass.overrideShader = *shader;
        graphics->AddModelSurfaces(pass);
    };
    if (shadow)
    {
        GraphicsSystem::ModelInstanceRequest pass = request;
        pass.projectedShadow = true;
        pass.lightPosition = lightAt;
        graphics->AddModelSurfaces(pass);
    }
    if (throughWalls)
    {
        ResourceHandle shader;
        GetShowThroughWallsShader(shader);
        again(&shader);
    }
    if (outline)
        again(GetOutlineTexture());
    again(glow);
}

void EntityClient::UpdateVisuals(const WorldPos3& at, const Matrix3& orientation)
{
    GraphicsSystem* graphics = g_graphicsSystem;
    const float o = GetOpacity();
    // A fully transparent entity submits nothing this frame, not even its icon. If no fade is
    // running, one is started here so that later frames can draw it; this happens even without a
    // graphics system.
    if (o <= 0.0f)
    {
        if (!fading)
            StartFadeIn();
        return;
    }
    if (!graphics)
        return;
    const bool drawn = !(IsLocalPlayer() && !SettingOn(graphics->drawPlayer)) && !IsHidden();
    // An animation index of -1 means none is chosen yet; the body and its attachments then wait.
    const bool hasModel = model.IsValid() && currentAnimation != -1;
    const bool projected = graphics->HasProjectedShadows();
    WorldPos3 lightAt;
    if (projected && g_lightingSystem)
        lightAt = g_lightingSystem->GetStarLightPosition();

    EntityClient* hover = HoverEntity();
    // The highlight is shared one step up or down the parent link: hovering a parent lights its
    // direct children and hovering a child lights its parent. Two children of one parent do not
    // light each other through this test.
    const bool hovered = hover && (hover == this || hover == GetParent() || hover->GetParent() == this) && !isSecret &&
                         canHighlight && ClientSettingOn("drawUI", true);
    const bool throughWalls = g_gameData && g_gameData->ShowImportantObjectsThroughWalls && IsShownThroughWalls();
    const bool colourCode = g_gameClient && g_gameClient->ShouldColorCodeEquipment();

    GraphicsSystem::ModelInstanceRequest request;
    request.entity = this;
    request.animation = currentAnimation;
    request.frame = GetAnimationPosition();
    request.position = at;
    request.rotation = orientation;
    request.facing = facing;
    request.scale = GetScale();
    request.alpha = o;
    request.unlit = drawUnlit;
    // The record's bit list carries the server's entity state bits (all clear on a plain entity), not
    // a mask of shown surfaces: taken as one, it would hide every surface of every mirror.

    if (drawn && hasModel)
    {
        request.model = model;
        request.skin = GetDrawSkin();
        graphics->AddModelSurfaces(request);
        // The simple shadow is a textured quad at the entity's ground position, used in shadow
        // mode 1. The projected shadow is a separate pass, requested through AddExtraPasses.
        if (castsShadow && IsModelLoaded(model) && graphics->GetShadowMode() == 1)
        {
            const WorldPos3 ground = WorldPos3::FromWorldPos2(position);
            const Color black = g_colorTable ? g_colorTable->Get(kBlack) : Color(0.0f, 0.0f, 0.0f);
            graphics->AddParticleSurface(ground, 0.0f, kSimpleShadowSize, kSimpleShadowSize, black.ToVec3(),
                                         kSimpleShadowAlpha, 0.0f, 1, nullptr,
                                         graphics->GetDefaultTextureSlot(kShadowTextureSlot));
        }
        AddExtraPasses(request, castsShadow && IsModelLoaded(model) && projected, lightAt, hovered, throughWalls,
                       nullptr);
        DrawStatusEffectShaders(at, orientation, statusEffectMirrors, false);
        // An attached entity also shows its parent's status effects, drawn at its own position.
        // The comparison with this keeps a self-parented entity from drawing its own effects
        // twice.
        if (const EntityClient* parent = GetParent(); parent && parent != this)
            DrawStatusEffectShaders(at, orientation, parent->statusEffectMirrors, true);
    }

    if (drawn && hasModel)
        for (int location = 0; location < kEquipmentSlots; ++location)
        {
            // Slot 0 is skipped for the local player when the helmet setting is off; other
            // entities keep theirs.
            if (location == 0 && IsLocalPlayer() && !ClientSettingOn("ui_drawPlayerHelmet", true))
                continue;
            const AttachmentSlot& slot = attachments[location];
            const bool rarity = colourCode && slot.rarityKind >= kFirstRarityOutline &&
                                slot.rarityKind <= kLastRarityOutline;
            if (!slot.model.IsValid())
                continue; // the class skin's rarity outline waits for the character classes of mirrors
            // A slot whose tag is not found on the model has no place to be drawn, so it is
            // skipped.
            const int tag = FindAttachPoint(slot.tagName);
            if (tag < 0)
                continue;
            GraphicsSystem::ModelInstanceRequest item;
            item.entity = this;
            item.model = slot.model;
            // Attachments are held at frame 0 of their animation 0; their movement comes from the
            // tag transform, which follows the owner.
            item.animation = 0;
            item.frame = 0.0f;
            GetTagTransform(tag, item.position, item.rotation);
            item.facing = facing;
            // An item entity ignores the slot's scale. With entity scale 2 and slot scale 0.5, the
            // attachment is drawn at 2 on an item and at 1 on anything else.
            item.scale = IsItemEntity() ? GetScale() : GetScale() * slot.scale;
            item.alpha = o;
            item.unlit = drawUnlit;
            graphics->AddModelSurfaces(item);
            AddExtraPasses(item, castsShadow && projected, lightAt, hovered, throughWalls,
                           rarity ? graphics->GetItemGlowShader(unsigned(slot.rarityKind)) : nullptr);
        }
    if (drawn && hasModel && ClientSettingOn("showTags", false))
        DrawTagAxes();

    // This sits outside the model tests, so an entity whose model is not ready can still show its
    // icon.
    if (const int icon = GetOverHeadIconSlot(); icon >= 0)
        DrawOverHeadIcon(graphics->GetDefaultTextureSlot(icon));
}

// Picks one icon by priority, or -1 for none. The order matters: a quest marker beats a new quest,
// and both beat the dialog and nemesis icons.
int EntityClient::GetOverHeadIconSlot() const
{
    // A rescuable entity gets its icon only once fully faded in; the always-rescuable flag skips
    // that wait.
    if ((canBeRescued && GetOpacity() >= 1.0f) || (flags & kFlagAlwaysRescuable) || CanReceiveDeliveryNow() ||
        CanBeColonizedNow())
        return kQuestCompletedSlot;
    // Once the escort-done bit is set, the entity falls through to the quest tests below and may
    // still get another icon.
    if (canBeEscorted && !(flags & kFlagEscortDone))
        return kQuestAvailableSlot;
    if (HasQuestMarker())
        return kQuestCompletedSlot;
    if (HasNewQuestForPlayer())
        return kQuestAvailableSlot;
    if (record.dynamicDialog)
        return kDynamicDialogSlot;
    // Covenant definitions carry no icon of their own here, so a covenant's member goes on to the
    // nemesis marks.
    if (g_gameClient && g_gameClient->IsNemesis(this))
        return kNemesisSlot;
    if (g_gameClient && g_gameClient->IsArchNemesis(this))
        return kArchNemesisSlot;
    return -1;
}
