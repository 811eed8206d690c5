// The effect events of a mirror's animations, and its lens flare.
#include "client/EntityClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/ProjectileBeam.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/ClassRegistry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "render/Shader.h"
#include "sound/SoundSystem.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "content/ModelAnimation.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "render/EffectsSystem.h"
#include "render/effects/EffectFileReading.h"
#include "render/effects/ParticleSystem.h"

#include <cstdlib>

namespace
{
// A missing parameter reads as an empty string, so handlers can ask for any index without checking
// how many the event carried. The result refers into the caller's vector or to the shared static
// string; do not keep it beyond the vector's life.
const std::string& Parameter(const std::vector<std::string>& parameters, size_t index)
{
    static const std::string none;
    return index < parameters.size() ? parameters[index] : none;
}

// Only a missing parameter gives 1.0. One that is present goes through atof, which gives 0 for
// text that does not start with a number.
float ScaleParameter(const std::vector<std::string>& parameters, size_t index)
{
    return index < parameters.size() ? float(std::atof(parameters[index].c_str())) : 1.0f;
}

// The footstep game sounds by ground type (grass, dirt, wood, stone).
constexpr int kFootstepSounds[] = {20, 21, 22, 23};

// Also serves as the null check for g_soundSystem, so callers test it before they touch the
// pointer.
bool SoundActive()
{
    return g_soundSystem && g_soundSystem->IsRunning();
}

// Plays the file under "Sounds" once (or looping) with the entity as owner.
void PlayEntitySound(const EntityClient& entity, const std::string& name, bool loop)
{
    if (name.empty() || !SoundActive() || !g_resourceManager)
        return;
    ResourceHandle sound;
    g_resourceManager->Request(FileSystem::MakeAssetPath("Sounds", name), sound);
    SoundChannel* channel = g_soundSystem->GetFreeChannel();
    // With no free channel the sound is dropped, not queued. The entity's id goes along with the
    // channel, and OnStopLoopSound later searches for a playing channel by that same id.
    if (channel)
        g_soundSystem->StartChannel(WorldPos3::FromWorldPos2(entity.position), channel, sound, entity.entityId,
                                    loop ? -1 : 0, loop, 0.0f, 0.0f);
}

// The event's parameters, as strings in order.
std::vector<std::string> EventParameters(Event* event)
{
    std::vector<std::string> out;
    MessageBuffer& b = event->parameters;
    // Writing and reading both move the position, so it goes back to 0 to begin at the first
    // string.
    b.position = 0;
    while (b.position < int(b.data.size()))
    {
        const int before = b.position;
        out.push_back(b.ReadString());
        // A read that does not advance would repeat forever. The string it returned has already
        // been added and stays in the list.
        if (b.position <= before)
            break;
    }
    return out;
}

// The same into out, whose strings' storage is kept.
void ReadEventParameters(Event* event, std::vector<std::string>& out)
{
    MessageBuffer& b = event->parameters;
    b.position = 0;
    size_t n = 0;
    while (b.position < int(b.data.size()))
    {
        const int before = b.position;
        // Grows only when this event has more strings than the vector already holds; otherwise the
        // existing strings are overwritten in place.
        if (n == out.size())
            out.emplace_back();
        b.ReadString(out[n++]);
        if (b.position <= before)
            break;
    }
    // Drops what a longer event left behind. After an event of three strings, one with a single
    // string ends with n at 1, and without this step indexes 1 and 2 would still hold the old
    // text.
    out.resize(n);
}

// Null when the listener is null or some other class, which each handler tests before going on.
EntityClient* Mirror(Listener* listener)
{
    return dynamic_cast<EntityClient*>(listener);
}

// One handler serves all the start, stop and spawn names. It passes the event's name on, and
// RunEffectEvent chooses the action by it.
void OnEffectEvent(Listener* listener, Event* event)
{
    EntityClient* e = Mirror(listener);
    if (!e)
        return;
    // Animations fire effect events every step: their parameters' storage is kept, one set for each
    // level of events an effect fires in turn.
    static constexpr int kKeptLevels = 4;
    // RunEffectEvent holds a reference to its set while it works, so an event fired from inside it
    // must not refill the same one. The outermost event uses kept[0], one fired within it kept[1],
    // and so on up to kept[3].
    static std::vector<std::string> kept[kKeptLevels];
    static int depth = 0;
    if (depth >= kKeptLevels)
    {
        // A fifth nested level finds every kept set in use and reads into a vector of its own.
        e->RunEffectEvent(event->name, EventParameters(event));
        return;
    }
    std::vector<std::string>& parameters = kept[depth];
    ReadEventParameters(event, parameters);
    // The destructor lowers depth on every way out of the function, exceptions included. If depth
    // stayed raised, that level's set would never be used again.
    struct Nested
    {
        Nested() { ++depth; }
        ~Nested() { --depth; }
    } nested;
    e->RunEffectEvent(event->name, parameters);
}

void OnSound(Listener* listener, Event* event)
{
    if (EntityClient* e = Mirror(listener))
    {
        const std::vector<std::string> p = EventParameters(event);
        PlayEntitySound(*e, Parameter(p, 0), false);
    }
}

// The list entry that mirrors the local player does not loop a second time beside its player client.
bool IsPlayerListEntry(const EntityClient& e)
{
    // Two objects can stand for the local player, and only the one that is not a PlayerClient
    // gives true here.
    return e.IsLocalPlayer() && !dynamic_cast<const PlayerClient*>(&e);
}

void OnLoopSound(Listener* listener, Event* event)
{
    EntityClient* e = Mirror(listener);
    if (!e || IsPlayerListEntry(*e))
        return;
    const std::vector<std::string> p = EventParameters(event);
    PlayEntitySound(*e, Parameter(p, 0), true);
}

// Skips the same list entry as OnLoopSound, so the entry cannot stop a loop that belongs to the
// player client. Each event stops at most one channel.
void OnStopLoopSound(Listener* listener, Event*)
{
    EntityClient* e = Mirror(listener);
    if (!e || IsPlayerListEntry(*e) || !SoundActive())
        return;
    if (SoundChannel* channel = g_soundSystem->FindPlayingChannel(e->entityId, -1))
        g_soundSystem->StopChannel(channel);
}

// The parameter is the name of a field in the entity's database entry, not a file name as it is
// for the sound event.
void OnPlayDatabaseSound(Listener* listener, Event* event)
{
    if (EntityClient* e = Mirror(listener))
    {
        const std::vector<std::string> p = EventParameters(event);
        e->PlayDatabaseSound(Parameter(p, 0));
    }
}

void OnFootstep(Listener* listener, Event*)
{
    if (EntityClient* e = Mirror(listener))
        e->PlayFootstep();
}

// The type of that name among the registered ones; none (and no log line) for an unknown name.
const Event* FindEventType(const std::string& name)
{
    if (!g_eventSystem)
        return nullptr;
    // Names compare without regard to case and the first match wins. The type stays owned by the
    // event system, so callers only borrow the pointer.
    for (const std::unique_ptr<Event>& type : g_eventSystem->Types())
        if (CompareNoCase(type->name, name) == 0)
            return type.get();
    return nullptr;
}
} // namespace

ClassInfo* EntityClient::GetClassInfo() const
{
    return g_classRegistry ? g_classRegistry->Find("EntityClient") : nullptr;
}

// The handlers go on the class record, not on this one object. The class and the event types must
// be registered before this runs: without the record nothing is bound, and an event name not found
// is passed over silently.
void EntityClient::BindEventHandlers()
{
    ClassInfo* record = g_classRegistry ? g_classRegistry->Find("EntityClient") : nullptr;
    if (!record || !g_eventSystem)
        return;
    // A new effect event needs an entry here and a branch of its own in RunEffectEvent, since
    // OnEffectEvent only forwards the name.
    const std::pair<const char*, EventHandler> handlers[] = {
        {"sound", OnSound},
        {"loopSound", OnLoopSound},
        {"stopLoopSound", OnStopLoopSound},
        {"startEffect", OnEffectEvent},
        {"stopEffect", OnEffectEvent},
        {"spawnEffect", OnEffectEvent},
        {"startBeam", OnEffectEvent},
        {"stopBeam", OnEffectEvent},
        {"startSwipe", OnEffectEvent},
        {"stopSwipe", OnEffectEvent},
        {"startClientModelSwipe", OnEffectEvent},
        {"stopClientModelSwipe", OnEffectEvent},
        {"startAttachedSwipe", OnEffectEvent},
        {"stopAttachedSwipe", OnEffectEvent},
        {"playDatabaseSound", OnPlayDatabaseSound},
        {"footstep", OnFootstep},
    };
    for (const auto& [name, handler] : handlers)
        if (const Event* type = FindEventType(name))
            record->AddEventHandler(type, handler);
}

// Works only for item entity types that have a database entry. The field named by key holds the
// sound's file name, and an empty one plays nothing.
void EntityClient::PlayDatabaseSound(const std::string& key)
{
    if (!IsItemEntityType() || !GetEntry())
        return;
    PlayEntitySound(*this, DatabaseEntry::GetString(GetEntry(), key), false);
}

// Goes from the position to a tile, from the tile to its shader, and from the shader's ground type
// to a game sound. Ground type 2 gives sound 22; a type outside 0 to 3 gives -1, which
// PlayFootstep takes as silence.
int EntityClient::GetFootstepSound() const
{
    // Type 0 stays in force when the world, level, tile or shader cannot be found, so such places
    // sound like the first ground type.
    int kind = 0;
    if (g_gameData && g_world)
    {
        int column = 0, row = 0;
        g_gameData->PositionToTile(position, column, row);
        // The level that holds the tile need not be position.cell, so the lookup below uses the
        // returned level. A negative one means there is no level to ask.
        const int level = g_world->WrapTileToNeighbor(position.cell, column, row);
        if (Level* l = level >= 0 ? g_world->GetLevel(level) : nullptr)
        {
            const ResourceHandle tile = l->GetTileResource(column, row);
            if (const auto* shader = tile.IsValid() ? dynamic_cast<const Shader*>(tile.Get()) : nullptr)
                kind = shader->groundType;
        }
    }
    return kind >= 0 && kind < int(std::size(kFootstepSounds)) ? kFootstepSounds[kind] : -1;
}

// Only a PlayerClient makes footsteps; other mirrors receive the event and do nothing.
void EntityClient::PlayFootstep()
{
    if (!dynamic_cast<PlayerClient*>(this) || !ClientSettingOn("s_footsteps", true) || !g_gameClient)
        return;
    const int sound = GetFootstepSound();
    if (sound < 0 || !SoundActive())
        return;
    // The sound is given a position with cell -1 in place of the entity's own position.
    WorldPos3 nowhere;
    nowhere.cell = -1;
    g_soundSystem->PlaySound(g_gameClient->GetGameSound(sound), entityId, 0, false, nowhere);
}

// An empty name is the way to remove the flare.
void EntityClient::SetLensFlare(const std::string& name)
{
    if (name.empty() || !g_resourceManager)
    {
        lensFlare.Release();
        return;
    }
    // The name becomes part of a file path, so it is checked before the request. A refused name
    // also releases the earlier flare, so the old one does not linger under a new setting.
    if (!effectfile::IsSafeAssetName(name))
    {
        PrintError(FormatString("Lens flare %s refused: not a relative asset name\n", name.c_str()));
        lensFlare.Release();
        return;
    }
    g_resourceManager->Request(FileSystem::MakeAssetPath("Effects", name), lensFlare);
}

void EntityClient::OnAnimationEvent(int animation, int kind, int frame)
{
    const ModelAnimation* entry = GetAnimationByIndex(animation);
    if (!entry || !g_eventSystem)
        return;
    // Every kind other than start and end counts as a frame event.
    int eventKind = kAnimationEventFrame;
    if (kind == kEventStart)
        eventKind = kAnimationEventEntry;
    else if (kind == kEventEnd)
        eventKind = kAnimationEventExit;
    // The search begins before the first entry at -1 and resumes after each match, so several
    // events on one frame fire in list order. A negative index ends it.
    for (int i = entry->FindNextEvent(-1, eventKind, frame); i >= 0; i = entry->FindNextEvent(i, eventKind, frame))
    {
        const AnimationEvent& event = entry->m_clientEvents[size_t(i)];
        FireClientEvent(event.name, event.parameters);
    }
}

void EntityClient::FireClientEvent(const std::string& name, const std::vector<std::string>& parameters)
{
    // A name that is not a registered type is not passed on.
    const Event* type = FindEventType(name);
    if (!type)
        return;
    Event* event = g_eventSystem->CreateEvent(type);
    if (!event)
        return;
    // Handlers see the registered spelling of the name, not the spelling used in the animation.
    event->id = type->id;
    event->name = type->name;
    // Written in order, because the handlers read the strings back by position.
    for (const std::string& p : parameters)
        event->parameters.WriteString(p);
    // Handlers read the parameters from the event's own buffer, so delivery has to come before the
    // release.
    DeliverEvent(event);
    // The client keeps no queue of delayed events: a delivered one goes back to the pool.
    g_eventSystem->ReleaseEvent(event);
}

// The parameters' order depends on the event. startSwipe with a, b, c calls StartSwipe with a, b,
// c and an empty last argument. The client model and attached swipes carry an extra string in
// second place, so a, b, c, d are passed as a, c, d, b. Each stop event uses the same order as its
// start.
void EntityClient::RunEffectEvent(const std::string& name, const std::vector<std::string>& p)
{
    EffectsSystem* effects = g_effectsSystem;
    if (!effects)
        return;
    auto is = [&name](const char* text) { return CompareNoCase(name, text) == 0; };
    if (is("startEffect") || is("spawnEffect"))
    {
        const bool burst = is("spawnEffect");
        if (!effects->ShouldShowEntityEffects(this, burst, burst))
            return;
        ParticleSystem* system = effects->AttachEffect(this, Parameter(p, 0), Parameter(p, 1));
        if (!system)
            return;
        // The scale is set before a burst is spawned, so the burst already has it. spawnEffect
        // emits once, while startEffect switches continuous spawning on.
        system->scale = ScaleParameter(p, 2);
        if (burst)
            system->SpawnBurst();
        else
            system->spawning = true;
    }
    else if (is("stopEffect"))
        effects->StopEffect(this, Parameter(p, 0), Parameter(p, 1));
    else if (is("startBeam"))
        effects->StartBeam(this, Parameter(p, 0), Parameter(p, 1), Parameter(p, 2));
    else if (is("stopBeam"))
        effects->StopBeam(this, Parameter(p, 0), Parameter(p, 1));
    else if (is("startSwipe"))
        effects->StartSwipe(this, Parameter(p, 0), Parameter(p, 1), Parameter(p, 2), std::string());
    else if (is("stopSwipe"))
        effects->StopSwipe(this, Parameter(p, 0), Parameter(p, 1), Parameter(p, 2), std::string());
    else if (is("startClientModelSwipe"))
        effects->StartSwipe(this, Parameter(p, 0), Parameter(p, 2), Parameter(p, 3), Parameter(p, 1));
    else if (is("stopClientModelSwipe"))
        effects->StopSwipe(this, Parameter(p, 0), Parameter(p, 2), Parameter(p, 3), Parameter(p, 1));
    else if (is("startAttachedSwipe"))
        effects->StartAttachedSwipe(this, Parameter(p, 0), Parameter(p, 2), Parameter(p, 3), Parameter(p, 1));
    else if (is("stopAttachedSwipe"))
        effects->StopAttachedSwipe(this, Parameter(p, 0), Parameter(p, 2), Parameter(p, 3), Parameter(p, 1));
}

// A jump gate is active once the local player knows it. Other gates need no player: they are
// active in level 0, or with a valid destination whose cell is not -1.
bool EntityClient::IsGateActive() const
{
    if (gateType != GateType::JumpGate)
        return position.cell == 0 || (gateDestinationValid && gateDestination.cell != -1);
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    if (!player || !player->knownGates || !g_world)
        return false;
    // Known gates are recorded by level and difficulty together, so knowing a gate in one
    // difficulty does not make it active in another.
    const KnownGateRecord* gate = player->knownGates->Find(position.cell, g_world->difficulty);
    return gate && gate->known;
}

void EntityClient::UpdateGateAnimation()
{
    constexpr int kActivePriority = 7, kIdlePriority = 6;
    const bool active = IsGateActive();
    const std::string name = active ? "active" : "idle";
    const int priority = active ? kActivePriority : kIdlePriority;
    if (!model.IsValid())
        return;
    // When the wanted animation is already playing only its priority is raised, because starting
    // it again would set it back to the beginning at every update.
    if (CompareNoCase(currentAnimationName, name) == 0)
    {
        RaiseAnimationPriority(priority, kLoopRepeat);
        return;
    }
    const int index = PickAnimationIndex(name);
    // A model with no animation of that name keeps whatever it is playing.
    if (index < 0)
        return;
    // Starts only over a lower priority, a replayed server animation or none; else raises.
    PlayAnimationByIndex(index, priority, kLoopRepeat, false, false);
}

// Starting and stopping use the same beam name, which ties the two calls together; change it in
// both or the beam will outlast the flight.
void UpdateProjectileBeam(EntityClient& entity, bool active)
{
    if (!g_effectsSystem)
        return;
    // The beam takes its ends from the beam fields each update, so one start serves the flight.
    if (active)
        g_effectsSystem->StartBeam(&entity, EntityClient::kProjectileBeam, "", "");
    else
        g_effectsSystem->StopBeam(&entity, EntityClient::kProjectileBeam, "");
}
