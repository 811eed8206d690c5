// What the entity mirrors need of the engine client, the renderer and the world, reduced to none: no
// client, no graphics or lighting system, no world. The globals stay null, so none of the operations
// below is ever reached; they only satisfy the link.
#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/ProjectileBeam.h"
#include "client/UserProfile.h"
#include "client/WeatherClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "sound/SoundSystem.h"
#include "ui/WorldMap.h"
#include "world/World.h"

Client* g_client = nullptr;
GraphicsSystem* g_graphicsSystem = nullptr;
LightingSystem* g_lightingSystem = nullptr;
World* g_world = nullptr;
SoundSystem* g_soundSystem = nullptr;
WorldMap* g_worldMap = nullptr;
// The covenant mirror's and the item mirrors' partners: no sound, no map, no world to grow, no server.
SoundChannel* SoundSystem::GetFreeChannel() { return nullptr; }
void SoundSystem::StartChannel(const WorldPos3&, SoundChannel*, const ResourceHandle&, int, int, bool, float, float) {}
void World::CreateLevel(int, int, int, bool) {}
void WorldMap::RevealLevel(int) {}
void Client::SendCommand(const std::string&) {}
int GameClient::GetCraftingType() const { return 0; }
// The line of sight, the weather, the unlocks and the game clock belong to the frame, which the reader
// never runs.
void GameClient::MarkSightDirty(const EntityClient*) {}
float GameClient::GetSightFactor(const WorldPos2&, bool) const { return 1.0f; }
void GameClient::CreateUnlocks() {}
GameTime GameClient::GetGameTime() const { return GameTime(); }
WeatherClient::WeatherClient() {}
WeatherClient::~WeatherClient() = default;
float GameClient::GetPowerRatio(int) const { return 1.0f; }
RecruitClient* GameClient::GetPartyMemberRecord(const EntityClient*) const { return nullptr; }
// Quest markers and a quest's slot ask the game's quests and the player, which the reader has none of.
bool GameClient::HasSolvedQuestIn(const std::vector<int>&) const { return false; }
const QuestClient* PlayerClient::FindQuest(int) const { return nullptr; }
bool PlayerClient::IsDeliveryTarget(const EntityClient*) const { return false; }
bool PlayerClient::IsColonizeTarget(const EntityClient*) const { return false; }
bool PlayerClient::IsGateKnown(int) const { return false; }
bool GameClient::ShouldColorCodeEquipment() const { return false; }
bool GameClient::IsNemesis(const EntityBase*) const { return false; }
bool GameClient::IsArchNemesis(const EntityBase*) const { return false; }

bool ClientSettingOn(const char*, bool fallback) { return fallback; }
bool Client::IsPaused() const { return false; }
EntityClient* Client::GetPlayerEntity() const { return nullptr; }
EntityClient* Client::GetHoverEntity() const { return nullptr; }
EntityClient* Client::GetPartyMemberEntity(int) const { return nullptr; }
int Client::FindServerPlayerIndex(const EntityClient*) const { return -1; }
const ResourceHandle* Client::GetSharedHandle(int) const { return nullptr; }
void Client::InstallSceneHooks(GraphicsSystem&) {}

// The command vocabulary and the victory menus act through the client and the interface, which the
// fuzzed reader has none of.
void RegisterClientGameCommands() {}
// No user folder: no user to load.
bool user_profiles::LoadCurrentUser() { return false; }
void GameClient::SetAlliedVictoryOffered(bool) {}
void GameClient::SetConfirmWinShown(bool) {}
// Nothing plays without a sound system.
void GameClient::PlaySoundAtPlayer(const ResourceHandle&) const {}
// Help topics open for a local player, which the reader has none of.
void GameClient::ShowHelpTopicForPlayer(const std::string&) {}
// Effects, flares and animation events belong to the effects system, which is not there either.
void EntityClient::SetLensFlare(const std::string&) {}
void EntityClient::OnAnimationEvent(int, int, int) {}
void EntityClient::BindEventHandlers() {}
void EntityClient::UpdateGateAnimation() {}
void UpdateProjectileBeam(EntityClient&, bool) {}
// Names reach no text drawer here.
std::string EntityClient::EscapeServerText(const std::string& text) { return text; }
bool EntityClient::IsOtherPlayerCharacter() const { return false; }
ClassInfo* EntityClient::GetClassInfo() const { return nullptr; }
void EntityClient::DrawOverlay() {}
// Tag axes draw lines in the renderer; the line of sight is the frame's: every place is in sight.
void EntityClient::DrawTagAxes() const {}
bool GameClient::IsPlayerInLineOfSight(const WorldPos2&) const { return true; }

int GraphicsSystem::AddModelSurfaces(const ModelInstanceRequest&) { return -1; }
void GraphicsSystem::AddParticleSurface(const WorldPos3&, float, float, float, const Vec3&, float, float, int,
                                        const Matrix3*, const ResourceHandle&)
{
}
const ResourceHandle& GraphicsSystem::GetDefaultTextureSlot(int) const
{
    static const ResourceHandle none;
    return none;
}
const ResourceHandle* GraphicsSystem::GetOutlineShader(int, bool, bool) const { return nullptr; }
const ResourceHandle* GraphicsSystem::GetShowThroughWallsShader(int) const { return nullptr; }
const ResourceHandle* GraphicsSystem::GetItemGlowShader(unsigned) const { return nullptr; }
int GraphicsSystem::GetShadowMode() const { return 0; }
bool GraphicsSystem::HasProjectedShadows() const { return false; }
void GraphicsSystem::AddTextEventDefault(const std::string&) {}
float GraphicsSystem::GetTextEventsTime() const { return 0.0f; }
WorldPos3 LightingSystem::GetStarLightPosition() const { return WorldPos3(); }
void LightingSystem::AddEntityLight(const WorldPos3&, const Vec3&, float, uint32_t) {}
