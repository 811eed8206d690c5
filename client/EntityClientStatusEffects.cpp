// The status effects a mirror carries, kept in step with the server's record: effects are matched by
// entry and level, new ones created, ended ones removed (with the local player's lost-effect sound);
// and what the entity reads from them: shown icons, frozen animation, victim shaders.
#include "client/EntityClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/player/StatusEffectClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"

namespace
{
constexpr int kStatusEffectType = 8, kEnhancementType = 6;
constexpr int kLostEffectSound = 7; // "SoundNameLostEffect"
// An effect this long is worth its lost sound without asking for it.
constexpr float kLongEffectSeconds = 60.0f;
// Types 1 to 4, both ends included, are those whose surviving copy keeps the lost sound of an
// ended effect silent, unless that effect forces the sound.
constexpr int kFirstStackingType = 1, kLastStackingType = 4;

// The type id and the name the database gives for it must agree: id 6 passes only when named
// "MonsterEnhancement", id 8 only when named "StatusEffect", and any other id only when its name
// is "StatusEffect". A null entry or a missing database gives false, so SyncStatusEffect can pass
// on a failed lookup unchecked.
bool IsEffectEntry(const DatabaseEntry* entry)
{
    if (!entry || !g_database)
        return false;
    // Own type first; a status effect may also inherit its type from its base.
    const int own = DatabaseEntry::GetTypeId(entry);
    if (own == kEnhancementType || own == kStatusEffectType)
        return g_database->TypeName(own) == (own == kEnhancementType ? "MonsterEnhancement" : "StatusEffect");
    return g_database->TypeName(own) == "StatusEffect";
}
} // namespace

// The active flag doubles as the mark "seen in this record". Between this call and the end of the
// sync an effect not yet claimed reads as inactive, so HasStatusEffect would miss it.
void EntityClient::ClearStatusEffectMarks()
{
    for (const std::unique_ptr<StatusEffectClient>& effect : statusEffectMirrors)
        effect->active = false;
}

// Looks only at effects not yet marked, so two record rows with the same entry and level claim two
// separate mirrors instead of the same one twice. Once the effects are marked again it finds none
// of them, which makes it of use only within a sync.
StatusEffectClient* EntityClient::FindStatusEffect(int entryId, int level) const
{
    for (const std::unique_ptr<StatusEffectClient>& effect : statusEffectMirrors)
        if (!effect->active && effect->GetEntry() && effect->GetEntry()->Id() == entryId && effect->Level == level)
            return effect.get();
    return nullptr;
}

void EntityClient::SyncStatusEffect(int entryId, int level, int secondsLeft)
{
    if (StatusEffectClient* effect = FindStatusEffect(entryId, level))
    {
        // A match keeps its object and refreshes just the mark and the time. A changed level is no
        // match: the old effect stays unmarked and ends, and a new one is built for the new level.
        effect->active = true;
        effect->time = float(secondsLeft);
        return;
    }
    DatabaseEntry* entry = g_database ? g_database->GetEntryById(entryId) : nullptr;
    // The limit also counts effects not yet claimed, since removal comes after the last row. A row
    // turned away here leaves nothing behind and is tried again at the next sync that still lists
    // it.
    if (!IsEffectEntry(entry) || int(statusEffectMirrors.size()) >= kMaxStatusEffects)
        return;
    auto effect = std::make_unique<StatusEffectClient>();
    effect->target = this;
    effect->SetDefinition(entry, level, this);
    // Written after SetDefinition, so the server's remaining seconds are what stands.
    effect->time = float(secondsLeft);
    effect->active = true;
    statusEffectMirrors.push_back(std::move(effect));
}

void EntityClient::RemoveUnmarkedStatusEffects()
{
    // The index moves on only past a kept effect. After an erase the next effect has slid into
    // position i, and stepping on would skip it.
    for (size_t i = 0; i < statusEffectMirrors.size();)
    {
        if (statusEffectMirrors[i]->active)
        {
            ++i;
            continue;
        }
        // Moved out of the list before the erase so the effect outlives its place there. The
        // callback then reads a live object, while the list it searches holds neither that effect
        // nor an empty pointer.
        const std::unique_ptr<StatusEffectClient> gone = std::move(statusEffectMirrors[i]);
        statusEffectMirrors.erase(statusEffectMirrors.begin() + std::ptrdiff_t(i));
        OnStatusEffectRemoved(*gone);
    }
}

// The three steps depend on their order: unmark all, claim or create one effect per row, drop what
// no row claimed. With mirrors (12, level 1) and (30, level 2) and a single row (12, level 1), the
// first is kept and the second removed. An empty record removes them all.
void EntityClient::SyncStatusEffects()
{
    ClearStatusEffectMarks();
    for (const ReplicatedStatusEffect& e : record.statusEffects)
        SyncStatusEffect(e.entryId, e.level, e.secondsLeft);
    RemoveUnmarkedStatusEffects();
}

bool EntityClient::WouldPlayLostEffectSound(const StatusEffectClient& effect) const
{
    // Compared by id and not by pointer; a negative id is refused, so two entities without one do
    // not pass as the same.
    const EntityClient* player = g_client ? g_client->GetPlayerEntity() : nullptr;
    if (!player || player->entityId != entityId || entityId < 0)
        return false;
    // Another running copy of the same effect means nothing was really lost. Only marked effects
    // count, so two copies ending in the same sync do not silence each other.
    // AlwaysPlayLostEffectSound skips the search.
    if (!effect.AlwaysPlayLostEffectSound)
        for (const std::unique_ptr<StatusEffectClient>& other : statusEffectMirrors)
            if (other.get() != &effect && other->active && other->EffectType >= kFirstStackingType &&
                other->EffectType <= kLastStackingType && other->IsSameEffect(&effect))
                return false;
    // The bound is inclusive: a total of 60 seconds is enough by itself, 59 needs one of the two
    // flags.
    return effect.TotalTime >= kLongEffectSeconds || effect.PlayLostEffectSound || effect.AlwaysPlayLostEffectSound;
}

void EntityClient::OnStatusEffectRemoved(const StatusEffectClient& effect) const
{
    if (!WouldPlayLostEffectSound(effect) || !g_soundSystem || !g_soundSystem->IsRunning() || !g_gameClient)
        return;
    g_gameClient->PlaySoundAtPlayer(g_gameClient->GetGameSound(kLostEffectSound));
}

bool EntityClient::HasStatusEffect(const std::string& name) const
{
    // The name is resolved once and entries are then compared by pointer, so an effect of any
    // level matches.
    const DatabaseEntry* wanted = g_database ? g_database->FindEntry(name) : nullptr;
    if (!wanted)
        return false;
    for (const std::unique_ptr<StatusEffectClient>& effect : statusEffectMirrors)
        if (effect->active && effect->GetEntry() == wanted)
            return true;
    return false;
}

// Appends without clearing the list first. The pointers still belong to this entity and dangle
// once a sync removes their effect.
void EntityClient::CollectShownStatusEffects(std::vector<StatusEffectClient*>& out) const
{
    for (const std::unique_ptr<StatusEffectClient>& effect : statusEffectMirrors)
        if (!effect->Hide)
            out.push_back(effect.get());
}

bool EntityClient::HasDamageBreaksEffect() const
{
    for (const std::unique_ptr<StatusEffectClient>& effect : statusEffectMirrors)
        if (effect->DamageBreaks)
            return true;
    return false;
}

bool EntityClient::CanAnimate() const
{
    for (const std::unique_ptr<StatusEffectClient>& effect : statusEffectMirrors)
        if (effect->FreezeAnim)
            return false;
    // A blend into a replayed server animation holds the pose.
    return !(previousAnimation != -1 && previousAnimation != currentAnimation && animationJustStarted &&
             animationPriority == kPriorityReplayed);
}

// Adds the model's surfaces once more for each effect with a valid shader. The list is passed in
// so that one entity can be drawn with the effects of another; with fromParent set, only effects
// marked VictimShaderOnChild get through.
void EntityClient::DrawStatusEffectShaders(const WorldPos3& at, const Matrix3& orientation,
                                           const std::vector<std::unique_ptr<StatusEffectClient>>& list,
                                           bool fromParent) const
{
    GraphicsSystem* graphics = g_graphicsSystem;
    if (!graphics || !model.IsValid() || currentAnimation == -1)
        return;
    for (const std::unique_ptr<StatusEffectClient>& effect : list)
    {
        // A planet takes its own shader where the effect has one, and the common one otherwise.
        const ResourceHandle& shader =
            IsPlanet() && effect->victimShaderPlanet.IsValid() ? effect->victimShaderPlanet : effect->victimShader;
        if (!shader.IsValid() || (fromParent && !effect->VictimShaderOnChild))
            continue;
        GraphicsSystem::ModelInstanceRequest request;
        request.entity = const_cast<EntityClient*>(this);
        request.model = model;
        request.skin = GetDrawSkin();
        request.animation = currentAnimation;
        request.frame = GetAnimationPosition();
        request.position = at;
        request.rotation = orientation;
        request.facing = facing;
        request.scale = GetScale();
        request.alpha = GetOpacity();
        request.unlit = uiModel || drawUnlit;
        request.overrideShader = shader;
        graphics->AddModelSurfaces(request);
        if (!effect->VictimShaderOnEquipment)
            continue;
        for (int location = 0; location < kEquipmentSlots; ++location)
        {
            const AttachmentSlot& slot = attachments[location];
            if (!slot.model.IsValid())
                continue;
            // Slot 0 of the local player follows the helmet setting. If the variable is missing
            // the slot is skipped as well, and the next slots still get drawn.
            if (location == 0 && IsLocalPlayer())
            {
                const UserVar* helmet = g_userVarSystem ? g_userVarSystem->Find("ui_drawPlayerHelmet") : nullptr;
                if (!helmet)
                {
                    LogPrint("Trying to reference a userVar before it has been set up!\n");
                    continue;
                }
                if (helmet->GetInt() == 0)
                    continue;
            }
            const int tag = FindAttachPoint(slot.tagName);
            if (tag < 0)
                continue;
            GraphicsSystem::ModelInstanceRequest item;
            item.entity = const_cast<EntityClient*>(this);
            item.model = slot.model;
            // Equipment is held at the first frame of its animation 0 and placed by the tag, not
            // by the position passed in. Scales multiply: an entity at 2 with a slot at 0.5 gives
            // 1.
            item.animation = 0;
            item.frame = 0.0f;
            GetTagTransform(tag, item.position, item.rotation);
            item.facing = facing;
            item.scale = GetScale() * slot.scale;
            item.alpha = GetOpacity();
            item.overrideShader = shader;
            graphics->AddModelSurfaces(item);
        }
    }
}
