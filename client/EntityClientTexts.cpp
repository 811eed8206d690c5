// The floating texts over an entity: what the server's "dmg" lines add, sorted into kinds by their
// text, and the 2-D overlay drawn over it after the world: those texts, its bars and its name label.
#include "client/EntityClient.h"

#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <cctype>

namespace
{
// The server's floating texts arrive many a second in a fight; older ones beyond this are dropped.
constexpr std::size_t kMaxDamageEvents = 64;
constexpr float kVirtualHeight = 480.0f; // the stacking of texts starts at the screen's bottom
constexpr float kTextRaise = 32.0f;      // texts start this far above the model's top
constexpr float kBarRaise = 22.0f;       // bars and labels sit this far above it
constexpr float kInteractionBarScale = 1.5f;
constexpr float kMinBarOpacity = 0.4f;
constexpr float kDefaultModelHeight = 40.0f; // before the model loads
constexpr int kGradientSlot = 11;
constexpr int kRarityUnique = 5;

// Colour-table indices.
constexpr int kWhite = 0, kRed = 1, kGreen = 2, kBlue = 3, kGrey = 4, kYellow = 5, kOrange = 6;
constexpr int kForestGreen = 57, kMaroon = 91, kBlack = 10;

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A user var of the interface; its default while no interface runs (tests, tools).
bool UiOn(UserVarRef UISystem::*var, bool fallback)
{
    // Both a missing interface and an unresolved variable end in the caller's default, so each
    // call site decides what happens then.
    if (!g_uiSystem)
        return fallback;
    const UserVarRef& ref = g_uiSystem->*var;
    return ref.IsValid(false) ? ref.GetInt() != 0 : fallback;
}

float UiSetting(float UISystem::*key, float fallback)
{
    return g_uiSystem ? g_uiSystem->*key : fallback;
}

// Z of the overlay: 1 in the perspective view, else the zoom.
float OverlayZoom()
{
    const GraphicsSystem* g = g_graphicsSystem;
    if (!g || SettingOn(g->r_perspectiveView))
        return 1.0f;
    const float zoom = g->zoom.IsValid(false) ? g->zoom.GetFloat() : 1.0f;
    // Callers divide by this value, so zero or a negative zoom becomes 1.
    return zoom > 0.0f ? zoom : 1.0f;
}

Color TableColor(int index)
{
    return g_colorTable ? g_colorTable->Get(index) : Color(1.0f, 1.0f, 1.0f);
}

// Packed 0xAARRGGBB of a colour-table index.
uint32_t Packed(int index)
{
    const Color c = TableColor(index);
    // Clamped before scaling, so a channel cannot spill into its neighbour; the added half rounds,
    // making 0.5 into 128. Alpha stays full in the packed value because the draw calls take
    // opacity separately.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

const EntityClient* LocalPlayerEntity()
{
    return g_client ? g_client->GetPlayerEntity() : nullptr;
}

const EntityClient* InteractionEntity()
{
    return g_client && g_gameClient && g_client->m_interactionEntityIndex >= 0
               ? g_gameClient->GetEntity(g_client->m_interactionEntityIndex)
               : nullptr;
}

bool IsRelation(int kind)
{
    return kind == DamageEventKind::RelationGain || kind == DamageEventKind::RelationLoss;
}

// The player's covenant raids or is raided, as its mirror last heard from the server.
bool PlayerCovenantInRaid()
{
    const PlayerCovenantClient* own = client_access::PlayerCovenant();
    return own && (own->raiding || own->beingRaided);
}
} // namespace

// The first match wins, so the order carries meaning. The markers for experience, reputation and
// relations come before the sign test, or "+50 $$xp$$" would count as a heal.
int EntityClient::ClassifyDamageEventText(const std::string& text)
{
    using namespace DamageEventKind;
    if (Has(text, "$$xp$$"))
        return Xp;
    // A minus anywhere in the text makes it a loss, not just one in front.
    if (Has(text, "$$rp$$"))
        return Has(text, "-") ? ReputationLoss : ReputationGain;
    if (Has(text, "$$RelationPrint"))
        return Has(text, "-") ? RelationLoss : RelationGain;
    // A sign first, or after a colour code ("^c001+5").
    if ((text.size() > 1 && text[0] == '+') || (text.size() > 6 && text[0] == '^' && text[5] == '+'))
        return Heal;
    // Tested ahead of the digit check, so "25 $$GP$$" is not taken for damage.
    for (const char* other : {"$$Hap$$", "$$UHap$$", "$$GP$$", "$$SP$$", "$$CP$$"})
        if (Has(text, other))
            return Other;
    // The cast matters: isdigit is undefined for a negative char, which a byte of a non-ASCII text
    // can be.
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
        return Damage;
    for (const char* hit : {"CritHitPrint", "CrushHitPrint", "StunHitPrint", "DeepHitPrint", "Miss", "Block",
                            "Parry", "Deflection", "Dodge"})
        if (Has(text, hit))
            return Damage;
    return Other;
}

// The kind is settled once on arrival, not at each draw. New texts go to the back and the oldest
// leave from the front, so a 65th pushes out the first; DrawDamageEvents relies on this order when
// it walks from newest to oldest.
void EntityClient::AddDamageEvent(const std::string& text)
{
    damageEvents.push_back({0.0f, text, ClassifyDamageEventText(text)});
    while (damageEvents.size() > kMaxDamageEvents)
        damageEvents.pop_front();
}

bool EntityClient::IsOtherPlayerCharacter() const
{
    return !IsLocalPlayer() && PartFor(replicatedKind) == EntityRecordPart::Sentient;
}

// The colour depends on whom the event befalls. The same damage is red on a player character,
// maroon on a covenant member or a peaceful NPC and white on the rest; a heal is green, forest
// green or yellow.
int EntityClient::GetDamageEventColor(int kind) const
{
    using namespace DamageEventKind;
    const bool good = kind == Heal || kind == Xp;
    // The conditional binds looser than the ors, so any of the gains gives green and all other
    // kinds red.
    if (IsLocalPlayer() || IsOtherPlayerCharacter())
        return good || kind == ReputationGain || kind == RelationGain ? kGreen : kRed;
    if (IsOwnCovenantMember() || (isNpc && !IsHostile(false)))
        return good ? kForestGreen : kMaroon;
    return good ? kYellow : kWhite;
}

float EntityClient::GetOverlayHeight() const
{
    Vec3 low, high;
    GetModelBounds(low, high);
    return high.z > 0.0f ? high.z : kDefaultModelHeight * GetScale();
}

Vec2 EntityClient::GetOverlayAnchor() const
{
    const GraphicsSystem* g = g_graphicsSystem;
    const WorldPos3 at = WorldPos3::FromWorldPos2(position);
    // The renderer's own projection, when the client is hooked in, carries its view scales.
    if (g && g->worldToScreen)
        return g->worldToScreen(at);
    if (g && SettingOn(g->r_perspectiveView) && g_client)
        return g_client->WorldToScreen(at, true);
    // Overhead, the view follows the local player.
    const EntityClient* player = LocalPlayerEntity();
    // Without a local player the entity serves as its own view centre.
    return PlayerClient::OverheadScreenPoint(player ? player->position : position, position);
}

// The visibility test here covers all three parts, which do not repeat it. Texts are drawn first,
// so bars and a label drawn at once lie over them.
void EntityClient::DrawOverlay()
{
    if (!IsVisibleToPlayer())
        return;
    DrawDamageEvents();
    DrawBars();
    DrawNameLabel();
}

void EntityClient::DrawDamageEvents()
{
    GraphicsSystem* g = g_graphicsSystem;
    // A mirror the game has already replaced draws nothing.
    if (!g || (flags & kFlagHidden) || superseded || damageEvents.empty())
        return;
    // A raid silences experience, damage and heal numbers only. Relation texts keep their own
    // switch, and reputation and other texts have none.
    const bool raidHides = UiOn(&UISystem::ui_hideNumbersDuringRaids, false) && PlayerCovenantInRaid();
    const bool xpNumbers = UiOn(&UISystem::ui_showXpNumbers, true) && !raidHides;
    const bool damageNumbers = UiOn(&UISystem::ui_showDamageNumbers, true) && !raidHides;
    const bool relationNumbers = UiOn(&UISystem::ui_showRelationNumbers, true);
    const float speed = g_gameData ? g_gameData->DamageEventSpeed : 0.0f;
    const float fade = g_gameData ? g_gameData->DamageEventFadeTime : 0.0f;
    const Vec2 anchor = GetOverlayAnchor();
    // Screen y grows downward, so subtracting raises the text. The height is in world units and
    // shrinks with the zoom: with the anchor at 300 and a height of 40, zoom 1 gives 228 and zoom
    // 2 gives 264.
    const float start = anchor.y - (GetOverlayHeight() + kTextRaise) / OverlayZoom();
    const ResourceHandle& font = g->GetDefaultTextureSlot(kDefaultSlotDefaultFont);
    float limit = kVirtualHeight;
    // Newest first: the newest text takes its own place, and the older ones have to make way.
    for (auto it = damageEvents.rbegin(); it != damageEvents.rend(); ++it)
    {
        const DamageEvent& event = *it;
        using namespace DamageEventKind;
        if ((event.kind == Xp && !xpNumbers) ||
            ((event.kind == Damage || event.kind == Heal) && !damageNumbers) ||
            (IsRelation(event.kind) && !relationNumbers))
            continue;
        // Texts climb as they age: at speed 20, one that is 1.5 seconds old is 30 higher.
        float y = start - speed * event.age;
        const float maxTime = g_gameData ? (IsRelation(event.kind) ? g_gameData->RelationEventMaxTime
                                                                   : g_gameData->DamageEventMaxTime)
                                         : 0.0f;
        // The fade fills the last part of the lifetime. With a lifetime of 3 and a fade of 1, a
        // text is opaque up to age 2, half gone at 2.5 and invisible from 3. Without a fade time
        // it vanishes at once when past its lifetime.
        float alpha = 1.0f;
        if (fade > 0.0f)
            alpha = 1.0f - std::clamp((event.age - (maxTime - fade)) / fade, 0.0f, 1.0f);
        else if (event.age > maxTime)
            alpha = 0.0f;
        // An older text is pushed above the newer ones instead of overlapping them.
        if (limit < y)
            y = limit;
        const TextSize size = g->MeasureText(event.text, font);
        g->DrawText(event.text, font, anchor.x - size.width / 2.0f, y,
                    Packed(GetDamageEventColor(event.kind)), 1.0f, alpha);
        // The next older text must start at or above this line; the 2 lets neighbours overlap
        // slightly. A text at 200 with height 12 sets the limit to 190. Texts of a switched-off
        // kind take no room, but a fully faded one still does until it is removed.
        limit = y - size.height + 2.0f;
    }
}

// The cases run from the most certain to the least and the first match wins, so moving one changes
// colours. An outlaw NPC, for instance, is red before its covenant is looked at, and a pet whose
// covenant is not at war with the player is orange before the pet test is reached.
int EntityClient::GetHealthBarColor() const
{
    if (IsOwnCovenantMember() || IsLocalPlayer() || IsOtherPlayerCharacter())
        return kGreen;
    const bool hostile = IsHostile(false);
    // Outlaws of every kind are fair game whatever their covenant.
    if (isNpc && (npcRenegade || npcThief || npcPrisoner || npcCursed))
        return kRed;
    // Without a covenant there is no war to ask about, so hostility alone decides.
    if (isNpc && covenantIndex < 0)
        return hostile ? kRed : kYellow;
    if (covenantIndex >= 0 && !IsAtWarWithPlayer())
        return kOrange;
    if (IsPet())
        return kGreen;
    // One that only asks the player something is judged as one with nothing to offer.
    if (!isUsable && (!HasNewQuestForPlayer() || GetQuestionQuest()))
        return hostile ? kRed : kYellow;
    // Reached by what can be used or offers a new quest without a question: yellow even when
    // hostile.
    return kYellow;
}

bool EntityClient::ShowsHealthBar() const
{
    if (IsLocalPlayer())
        return true;
    const std::string type =
        g_database && GetEntry() ? g_database->TypeName(DatabaseEntry::GetTypeId(GetEntry())) : "";
    // A door shows no bar while it is not solid or hangs on a parent entity.
    if (type == "Door" && (!solid || parentEntity >= 0))
        return false;
    if (GetOpacity() < kMinBarOpacity || (flags & kFlagHidden) || (flags & kFlagTakeNoDamage))
        return false;
    // Any shortfall in health, plating or shields counts. A maximum health of 0 means there is
    // nothing to lose, whatever the other two say.
    const bool lost = GetMaxHealth() != 0 &&
                      (GetHealth() < GetMaxHealth() || record.armorPlating < record.maxArmorPlating ||
                       record.shields < record.maxShields);
    // The entity being interacted with shows its bar even at full health, others only when hurt,
    // and another player's character in either state.
    return (InteractionEntity() == this && IsAlive()) || (lost && !IsDead()) || IsOtherPlayerCharacter();
}

void EntityClient::DrawBars()
{
    GraphicsSystem* g = g_graphicsSystem;
    if (!g || !UiOn(&UISystem::ui_inGameHealthBars, true))
        return;
    const bool player = IsLocalPlayer() || IsOtherPlayerCharacter();
    // Worked out here again because plating and shields depend on the loss itself, not on
    // ShowsHealthBar; they can appear where the health bar does not.
    const bool lost = GetMaxHealth() != 0 &&
                      (GetHealth() < GetMaxHealth() || record.armorPlating < record.maxArmorPlating ||
                       record.shields < record.maxShields);
    struct Bar
    {
        float fraction;
        int colour;
    };
    // The maximum is held to at least 1, so 0 of 0 is an empty bar instead of a division by zero.
    auto fraction = [](float value, float max)
    { return std::clamp(value / std::max(max, 1.0f), 0.0f, 1.0f); };
    const bool health = ShowsHealthBar();
    const bool power = player;
    // The timer shows only strictly between start and end, so neither an unset nor a finished
    // state leaves a bar behind.
    const bool timer =
        tempStateElapsed > 0.0f && tempStateDuration > 0.0f && tempStateElapsed < tempStateDuration;
    const bool plating = record.maxArmorPlating >= 1 && (lost || player);
    const bool shields = record.maxShields > 0 && (lost || player);
    if (!(health || power || timer || plating || shields))
        return;
    // For player characters this one setting, off by default, governs every bar, the timer and
    // shields included.
    if (player && !UiOn(&UISystem::ui_playerHealthBar, false))
        return;
    const float z = OverlayZoom();
    const float scale = InteractionEntity() == this ? kInteractionBarScale : 1.0f;
    // The size shrinks with the zoom and grows for the entity in use: the default width of 40 at
    // zoom 2 and scale 1.5 gives 30. The spacing added to the step is not scaled.
    const float w = UiSetting(&UISystem::HealthBarWidth, 40.0f) / z * scale;
    const float h = UiSetting(&UISystem::HealthBarHeight, 4.0f) / z * scale;
    const float step = h + UiSetting(&UISystem::HealthBarSpacing, 1.0f);
    const int healthColour = GetHealthBarColor();
    const bool friendly = IsOwnCovenantMember() || player;
    // One place for each kind of bar below. The count is not checked, so a further kind needs a
    // larger array.
    Bar bars[5];
    int count = 0;
    // Each bar above health lifts the start by one step. With both shields and plating the stack
    // begins two steps up, which puts health back at the anchor; without a health bar, the next
    // one takes that place.
    float top = 0.0f;
    // Top to bottom: shields, plating, health, power, timer; the health bar sits at the anchor.
    if (shields)
        bars[count++] = {fraction(float(record.shields), float(record.maxShields)),
                         friendly ? kBlue : healthColour},
        top -= step;
    if (plating)
        bars[count++] = {fraction(float(record.armorPlating), float(record.maxArmorPlating)),
                         friendly ? kGrey : healthColour},
        top -= step;
    if (health)
        bars[count++] = {fraction(float(GetHealth()), float(GetMaxHealth())), healthColour};
    if (power)
        bars[count++] = {fraction(float(record.power), float(record.maxPower)), kBlue}; // as replicated
    if (timer)
        bars[count++] = {fraction(tempStateElapsed, tempStateDuration), kWhite};
    const Vec2 anchor = GetOverlayAnchor();
    const float x0 = anchor.x - w / 2.0f;
    float y = anchor.y - GetOverlayHeight() - kBarRaise / z + top;
    const ResourceHandle& gradient = g->GetDefaultTextureSlot(kGradientSlot);
    const ResourceHandle& white = g->GetDefaultTextureSlot(kDefaultSlotWhite);
    const float alpha = GetOpacity();
    for (int i = 0; i < count; ++i)
    {
        // The black back has the full width and the coloured part lies over it, so the order of
        // the two calls matters. At a width of 40, a quarter of health covers 10.
        g->DrawTextureRect(white, x0, y, x0 + w, y + h, alpha, Packed(kBlack));
        g->DrawTextureRect(gradient, x0, y, x0 + w * bars[i].fraction, y + h, alpha, Packed(bars[i].colour));
        y += step;
    }
}

void EntityClient::DrawNameLabel()
{
    GraphicsSystem* g = g_graphicsSystem;
    if (!g || IsLocalPlayer() || !UiOn(&UISystem::ui_showPlayerNames, true))
        return;
    const DatabaseEntry* entry = GetEntry();
    const std::string type = g_database && entry ? g_database->TypeName(DatabaseEntry::GetTypeId(entry)) : "";
    const bool other = IsOtherPlayerCharacter();
    // Any one of these reasons is enough: a high rarity or another player, certain NPCs and
    // planets, the archetype's wish, or a recruit when the game shows their names. Death and
    // bulletin boards overrule them all below.
    bool shown = (!isNpc && record.rarity >= kRarityUnique) || other;
    shown = shown || (isNpc && (isVendor || (GetNpcType() >= 1 && GetNpcType() <= 3) || IsPlanet()));
    shown = shown || (archetype && archetype->ShowName);
    shown = shown || (isNpc && IsOwnCovenantMember() && g_gameData && g_gameData->ShowRecruitNames);
    if (!shown || IsDead() || type == "BulletinBoard")
        return;
    // NPCs show their title and level, planets and the rest their name only. Labels are drawn every
    // frame: the text is made again only when what it is made from changes.
    NameLabel& label = nameLabel;
    const int npcType = GetNpcType();
    // These values are the whole key of the kept text. Anything else that should alter the label
    // has to be stored and compared here too, or the old text stays on screen.
    if (!label.made || label.fromEntry != entry || label.fromLevel != record.level ||
        label.fromRarity != record.rarity || label.fromNpcType != npcType || label.fromName != displayName)
    {
        GetTooltipText(label.text, true, true, isNpc && !IsPlanet(), false, false);
        label.fromEntry = entry;
        label.fromLevel = record.level;
        label.fromRarity = record.rarity;
        label.fromNpcType = npcType;
        label.fromName = displayName;
        label.made = true;
    }
    const std::string& text = label.text;
    // An empty result is kept like any other, so it is not asked for again each frame.
    if (text.empty())
        return;
    const ResourceHandle& font = g->GetDefaultTextureSlot(kDefaultSlotSmallFont);
    const TextSize size = g->MeasureText(text, font);
    const Vec2 anchor = GetOverlayAnchor();
    const float bottom = anchor.y - GetOverlayHeight() - kBarRaise;
    const float left = anchor.x - size.width / 2.0f, top = bottom - size.height;
    // Without a queue the label is drawn on the spot, overlapping or not. With one it becomes a
    // candidate, to be weighed against the others by ChooseNameLabels.
    if (!s_nameLabelQueue)
    {
        g->DrawText(text, font, left, top, Packed(kWhite));
        return;
    }
    NameLabelCandidate candidate;
    candidate.entity = this;
    candidate.box = ScreenBox{left, top, left + size.width, bottom};
    // Points into the entity's kept label instead of copying it, so the queue must be used up
    // before this entity goes away.
    candidate.text = &text;
    const EntityClient* player = LocalPlayerEntity();
    // Without a local player all distances are 0, and the order of arrival decides.
    candidate.distance = player ? EntityBase::DistanceTo(player, this, false) : 0.0f;
    s_nameLabelQueue->push_back(std::move(candidate));
}

// Null means no collecting: labels are then drawn directly.
std::vector<NameLabelCandidate>* EntityClient::s_nameLabelQueue = nullptr;

// A greedy choice: candidates are taken in order of importance, and one is kept only if its box
// meets neither a blocked area nor a label already kept. If a label at distance 5 overlaps one at
// 9, the nearer stays; a third that overlaps only the dropped one is still shown. Both outputs
// hold indices into labels, and the caller's vectors are reused to spare allocations.
void ChooseNameLabels(const std::vector<NameLabelCandidate>& labels, const std::vector<ScreenBox>& blocked,
                      std::vector<std::size_t>& order, std::vector<std::size_t>& chosen)
{
    order.resize(labels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The index breaks ties, so the order is a stable one without the stable sort's buffer.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Labels marked first go ahead of all others at whatever distance. They are still dropped
        // when they meet a blocked box.
        if (labels[a].first != labels[b].first)
            return labels[a].first;
        if (labels[a].distance != labels[b].distance)
            return labels[a].distance < labels[b].distance;
        return a < b;
    });
    chosen.clear();
    for (std::size_t i : order)
    {
        const ScreenBox& box = labels[i].box;
        const auto meets = [&box](const ScreenBox& other) { return box.Meets(other); };
        if (std::any_of(blocked.begin(), blocked.end(), meets) ||
            std::any_of(chosen.begin(), chosen.end(), [&](std::size_t c) { return box.Meets(labels[c].box); }))
            continue;
        chosen.push_back(i);
    }
}

std::vector<std::size_t> ChooseNameLabels(const std::vector<NameLabelCandidate>& labels,
                                          const std::vector<ScreenBox>& blocked)
{
    std::vector<std::size_t> order, chosen;
    ChooseNameLabels(labels, blocked, order, chosen);
    return chosen;
}
