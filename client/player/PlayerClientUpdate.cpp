// The local player's per-frame update between two server records: held buttons become walking and
// repeated clicks, menus close when their reason goes, the movement step runs, the pending skill is
// served, and the looping action sounds, the heartbeat and the danger hints follow the player.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/GameClient.h"
#include "client/ItemClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/SkillDefinition.h"
#include "render/LightingSystem.h"
#include "sound/SoundSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kActionSoundChannel = 23;          // the looping sound of a timed action
constexpr float kFaceInteractionDistance = 100.0f; // the player turns to what it talks to within this
constexpr uint32_t kTickEventStealth = 1u << 12;
constexpr int kIdleStealthPriority = 7;
constexpr int kIdlePriority = 6;
constexpr int kTimedActionIdentifying = 2;
constexpr int kSoundDoneIdentifying = 1;
constexpr int kSoundLowHealth = 25;
constexpr int kSoundTimeTick = 24;
constexpr int kTickBelowSeconds = 60; // the last minute of a timed quest ticks

// The sound index (PlayerClient::kSoundKeys) of a timed-action kind with a looping sound, -1 for none.
int ActionSoundIndex(int kind)
{
    static const int kSoundOfKind[] = {-1, -1, 0, 2, 3, 4, 5, 6, -1, 7, 14, 13, 12, 11, 9, 10, 12, 15, 16, 17, 18};
    return kind >= 0 && kind < int(std::size(kSoundOfKind)) ? kSoundOfKind[kind] : -1;
}

bool Dead(const EntityClient* e)
{
    return e && e->IsDead();
}

constexpr float kLowTopSpeed = 140.0f; // below this top speed from thrust the player is told it is slow

// Only a player that flies on thrust (no path finding) is slowed by too little of it.
bool IsSlow(const StatArray& stats)
{
    if (!g_gameData || g_gameData->UsePathfinding)
        return false;
    const int thrust = stats.Get(CharacterStat::Thrust);
    if (thrust < 1)
        return true;
    return g_gameData->GetMaxSpeedFromThrust(thrust, stats.Get(CharacterStat::Weight), 100.0f, 100.0f, true) <
           kLowTopSpeed;
}

bool HasWornEquipment(const InventoryBase* inventory)
{
    if (!inventory)
        return false;
    for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
        if (const ItemBase* item = inventory->GetItem(InventoryGroupIndex::Equipment, slot);
            item && item->IsDurabilityLow())
            return true;
    return false;
}

// The modes of a conversation or a use, during which a standing player faces its partner; and an
// attack, whose skill reaches only ahead of the player: a foe that steps round a standing attacker
// would otherwise keep a parked attack from ever going out.
bool FacesPartner(int mode)
{
    if (mode == ActionMode::Attack)
        return true;
    return mode >= ActionMode::Talk && mode <= ActionMode::Escort && mode != ActionMode::NpcList &&
           mode != ActionMode::CovenantGate && mode != ActionMode::JumpGate && mode != ActionMode::PickUp;
}
} // namespace

void PlayerClient::Update(float dt)
{
    using namespace ActionMode;
    EntityClient* own = GetOwnEntity();
    if (!own)
        return;
    UpdateUseSlots();
    if (ClientSettingOn("ui_useStayStillToggle"))
    {
        // Typed text's Shift toggles nothing (see IsStayStillHeld).
        const bool keysFree = !(g_client && g_client->IsTextInputActive());
        if (keysFree && (IsVirtualKeyDown("VirtualStayStill1", true) || IsVirtualKeyDown("VirtualStayStill2", true)))
            stayStill = !stayStill;
    }
    else
        stayStill = false;
    int mx = 0, my = 0;
    GetMousePosition(mx, my);
    hoverEntity = PickEntityAt(mx, my, nullptr, false);
    EntityClient::Update(dt);
    UpdateUseHints(dt);
    RemoveFinishedQuestSlotEntries();

    if (mouseButtons[kLeftHeld])
    {
        if (mouseButtons[kLeftSkill])
            OnMouseButton(0, true, mx, my);
        else
        {
            WorldPos2 p = ScreenToWorld(mx, my);
            if (p.cell == -1)
                p.Clamp();
            MoveTo(p);
        }
    }
    if (mouseButtons[kRightHeld] && mouseButtons[kRightStarted])
        OnMouseButton(1, true, mx, my);

    // Menus that lost their reason.
    EntityClient* target = GetInteractionEntity();
    if (actionMode == PlayerDead && !Dead(own))
        OpenNpcMenu(None, false);
    if (!target && actionMode != PlayerDead)
        OpenNpcMenu(None, false);
    if (actionMode == Attack && Dead(target))
        OpenNpcMenu(None, false);
    if (actionMode == Crafting && !(target && target->isCraftingStation))
        OpenNpcMenu(None, false);
    if (Dead(own))
        OpenNpcMenu(PlayerDead, false);
    if (actionMode == Walk && IsTargetInReach())
        OpenNpcMenu(target->GetInteractionCursor(true, false), false);
    if ((actionMode == Vendor || actionMode == GetQuest || actionMode == SolveQuest) && target &&
        (target->GetMaxHealth() < 1 || target->GetHealth() < 1))
        OpenNpcMenu(None, false);
    EndTalkWithClosedWindow();
    if (relations)
        OpenNpcMenu(Paused, false);
    if (IsStayStillHeld())
        StopMoving();

    if (!UpdateMovement(dt) && FacesPartner(actionMode) && target &&
        EntityBase::DistanceTo(this, target, false) < kFaceInteractionDistance)
        EntityBase::TurnTowardsEntity(target, this, false);

    // A walk up to a foe whose server refused the attack ends with the attack mode or its time.
    if (actionMode != Attack && actionMode != Walk)
        closeInLeft = 0.0f;
    closeInLeft = std::max(closeInLeft - dt, 0.0f);

    // The parked skill goes out once its use check passes (and the bodies touch after a refusal).
    if (pendingSkill[0] != -1 && pendingSkill[1] != -1 && closeInLeft <= 0.0f)
    {
        SkillBase* skill = skills->FindSkillAt(pendingSkill[0], pendingSkill[1]);
        const int id = GetInteractionEntity() ? GetInteractionEntity()->entityId : serverTargetIndex;
        const EntityClient* at = g_gameClient && id >= 0 ? g_gameClient->GetEntity(id) : nullptr;
        if (skill && skill->CheckUse(this, &stats, at, stateFlags, 0, nullptr) == UseCheckResult::Usable)
        {
            const int tree = pendingSkill[0], slot = pendingSkill[1];
            pendingSkill[0] = pendingSkill[1] = -1;
            RequestUseSkill(tree, slot, const_cast<EntityClient*>(at));
        }
    }

    if ((tickEventWord & kTickEventStealth) && PickAnimationIndex("idleStealth") != -1)
        PlayAnimation("idleStealth", kIdleStealthPriority, kLoopRepeat, false);
    else
    {
        const char* idle = HasBowEquipped() && PickAnimationIndex("idleBow") != -1 ? "idleBow" : "idle";
        PlayAnimation(idle, kIdlePriority, kLoopRepeat, false);
    }

    skills->Update(GetCharacterClass(), this, dt);
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
        if (auto* item = dynamic_cast<ItemClient*>(GetItem(InventoryGroupIndex::Equipment, slot)))
            item->TickOwned(dt, this);

    // Quests: their announcements, failed ones declined when the player asks for it, and the last
    // minute of the most urgent one ticking.
    for (int slot = 0; slot < kQuestSlots; ++slot)
    {
        QuestClient* quest = quests[std::size_t(slot)].get();
        if (!quest)
            continue;
        quest->UpdateAnnouncements();
        if (quest->questId != -1 && quest->definition && quest->ended && g_gameClient &&
            ClientSettingOn("ui_declineFailedQuests"))
            g_gameClient->DeclineQuest(slot);
    }
    AnnounceArea();
    if (const QuestClient* urgent = g_gameClient ? FindMostUrgentQuest() : nullptr)
    {
        const int left = int(std::ceil(urgent->GetTimeLeft(g_gameClient->GetGameTime())));
        if (left < kTickBelowSeconds && left != lastQuestTickSecond)
        {
            if (g_soundSystem)
                g_soundSystem->PlaySound(sounds[kSoundTimeTick], entityId, 0, false, WorldPos3());
            lastQuestTickSecond = left;
        }
    }

    // The looping sound of a timed action.
    const int kind = own->tempStateKind;
    const WorldPos3 at = WorldPos3::FromWorldPos2(position);
    if (kind != timedActionSoundState && ActionSoundIndex(kind) != -1)
    {
        if (g_soundSystem)
        {
            g_soundSystem->StopSoundOf(entityId, kActionSoundChannel);
            g_soundSystem->PlaySound(sounds[std::size_t(ActionSoundIndex(kind))], entityId, kActionSoundChannel, true,
                                     at);
        }
        timedActionSoundState = kind;
    }
    else if (timedActionSoundState != 0 && ActionSoundIndex(kind) == -1)
    {
        if (g_soundSystem)
        {
            g_soundSystem->StopSoundOf(entityId, kActionSoundChannel);
            if (timedActionSoundState == kTimedActionIdentifying)
                g_soundSystem->PlaySound(sounds[kSoundDoneIdentifying], entityId, 0, false, WorldPos3());
        }
        timedActionSoundState = 0;
    }

    // The heartbeat below the warning level.
    const float fraction =
        own->GetMaxHealth() < 1 ? 1.0f : float(own->GetHealth()) / float(own->GetMaxHealth());
    const float warning = g_gameData ? g_gameData->LowHealthSoundWarningLevel : 0.0f;
    if (own->GetHealth() >= 1 && fraction < warning)
    {
        if (!lowHealthSoundPlaying && g_soundSystem)
            g_soundSystem->PlaySound(sounds[kSoundLowHealth], entityId, kSoundLowHealth, true, WorldPos3());
        lowHealthSoundPlaying = true;
    }
    else if (lowHealthSoundPlaying)
    {
        if (g_soundSystem)
            g_soundSystem->StopSoundOf(entityId, kSoundLowHealth);
        lowHealthSoundPlaying = false;
    }

    // The player's own light, dimmed as its health falls.
    const bool coloured = own->lightColor[0] > 0.0f || own->lightColor[1] > 0.0f || own->lightColor[2] > 0.0f;
    if (g_lightingSystem && coloured && own->lightFalloff > 0.0f && !(g_client && g_client->IsPaused()))
    {
        const float radius = own->lightFalloff * (1.0f - (1.0f - fraction) * g_lightingSystem->PlayerHealthLightMult);
        g_lightingSystem->AddLight(at, Vec3(own->lightColor[0], own->lightColor[1], own->lightColor[2]), radius,
                                   DynamicLight::Player, false, 0.0f);
    }

    // A selection far away is dropped, except an NPC of the player's own covenant.
    target = GetInteractionEntity();
    const float farthest = g_gameData ? g_gameData->MaxSelectedEntityDistance : 0.0f;
    if (target && farthest > 0.0f && EntityBase::DistanceTo(this, target, false) > farthest &&
        !IsTargetOwnCovenantNpc())
    {
        OpenNpcMenu(None, false);
        pendingSkill[0] = pendingSkill[1] = -1;
        interactionEntity = nullptr;
    }

    // Hints about dangers.
    if (own->GetMaxHealth() > 0 && float(own->GetHealth()) < 0.75f * float(own->GetMaxHealth()))
        ShowHelpTopic("LowHealth");
    if (stats.Get(CharacterStat::MaxPower) > 0 &&
        float(stats.Get(CharacterStat::Power)) < 0.25f * float(stats.Get(CharacterStat::MaxPower)))
        ShowHelpTopic("LowMana");
    if (stats.Get(CharacterStat::MaxPowerLoad) < stats.Get(CharacterStat::PowerLoad))
        ShowHelpTopic("Overloaded");
    if (IsSlow(stats))
        ShowHelpTopic("LowSpeed");
    if (!partyMembers.empty())
        if (const EntityClient* first = g_gameClient ? g_gameClient->GetEntity(partyMembers.front()) : nullptr;
            first && float(first->GetHealth()) < 0.5f * float(first->GetMaxHealth()))
            ShowHelpTopic("PartyMemberLowHealth");
    if (Dead(own))
        ShowHelpTopic("Death");
    if (HasWornEquipment(inventory.get()))
        ShowHelpTopic("Durability");
    // The ways back home are told away from home: at home the player already stands where it is needed.
    const PlayerCovenantClient* covenant = client_access::PlayerCovenant();
    if (g_gameClient && !(covenant && covenant->home.cell == position.cell) &&
        g_gameClient->IsPlayerCovenantUnderAttack(true, true, true, false, false))
        ShowHelpTopic("WaysBackToTown");

    if (tradeWaitTimer > 0.0f)
        tradeWaitTimer -= dt;
    // The current quest, whose priority is raised by one, is the one chosen in the quest log. The
    // name is made once: a frame allocates nothing.
    static const std::string kSelectedQuest = "SelectedActiveQuest";
    if (g_gameClient)
        g_gameClient->m_currentQuestId =
            g_userVarSystem ? GetQuestSlotId(g_userVarSystem->GetInt(kSelectedQuest)) : -1;
    if (g_client)
    {
        g_client->m_playerActionMode = actionMode;
        g_client->m_interactionEntityIndex = GetInteractionEntity() ? GetInteractionEntity()->entityId : -1;
    }
}
