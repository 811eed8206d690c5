/*
 * Queues the lines NPCs want to say about game events and decides what an NPC says when a player
 * talks to it. SendNpcMessage gathers candidate speakers, lets PickNpcChatLine choose a line for
 * each, and stores those that pass a chance roll in npcChats. A later conversation takes a
 * matching stored chat first, ahead of an introduction or a freshly picked line. UpdateNpcChats
 * runs the stored chats' time down, and slots whose record is no longer live are reused instead of
 * erased.
 */
#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/NpcChat.h"
#include "gamedata/Personality.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/World.h"

namespace
{
// Without a generator the draw is 0, so any chance above 0 passes and the first eligible line that
// has weight is picked.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

const DatabaseEntry* DefinitionEntryOf(const Covenant* covenant)
{
    return covenant ? covenant->GetDefinitionEntry() : nullptr;
}

// Chat texts are keys; written with or without their "$$" markers in the data, they are wrapped once.
std::string BareKey(const std::string& text)
{
    return StripTextKeyMarkers(text);
}

// The parameters every non-dynamic line gets: the listener, the speaker and the town.
std::string StandardParameters(const Player* listener, const Actor* speaker)
{
    const std::string town = g_world ? g_world->GetLevelName(0, g_game) : std::string();
    std::string out;
    MakeTextParams(out, "%s %s %s", listener->name.c_str(), speaker->GetDisplayName(false, true).c_str(),
                   town.c_str());
    return out;
}

// Listener, speaker and covenant each restrict a record only if it was stored with that
// restriction. Covenants are compared by definition entry, not by pointer, so two covenants
// sharing an entry both match.
bool Matches(const NpcChatRecord& record, const Player* listener, const Covenant* covenant, int speakerType,
             const Sentient* speaker)
{
    if (!record.IsLive() || record.speakerType != speakerType)
        return false;
    if (!record.noListener && record.listener.Get() != listener)
        return false;
    if (record.hasSpeaker && record.speaker.Get() != speaker)
        return false;
    return !record.covenantEntry || (covenant && covenant->GetDefinitionEntry() == record.covenantEntry);
}
} // namespace

void Game::SendNpcMessage(bool conversation, const std::string& event, const std::string& parameters, int typeFilter,
                          Player* listener, Covenant* covenant, Sentient* speaker, const DatabaseEntry* activity)
{
    if (!listener)
    {
        // With neither a listener nor a covenant, the message is repeated for each player as
        // listener. These calls pass a null activity, so the activity multipliers below do not
        // apply to them.
        if (!covenant)
        {
            const std::vector<Player*> all = players; // a listener's chat never adds players, but stay safe
            for (Player* player : all)
                if (player)
                    SendNpcMessage(conversation, event, parameters, typeFilter, player, nullptr, speaker, nullptr);
            return;
        }
        // A covenant's message is heard by its leader; if that leader is not a player, nothing is
        // stored.
        listener = PlayerCast<Player>(covenant->GetLeader());
        if (!listener)
            return;
    }
    const int hash = StringHashNoCase(event);

    std::vector<Entity*> candidates;
    if (speaker)
        candidates.push_back(speaker);
    else if (covenant)
    {
        Entity* member = covenant->GetRandomRecruitMember(nullptr);
        candidates.push_back(member ? member : covenant->GetRandomMemberSlotEntity());
    }
    else
    {
        for (const SafePointer& cell : townNpcs)
            candidates.push_back(cell.GetAs<Entity>());
        // The listener's own covenant adds one member to the town's NPCs. The slot may yield
        // nothing, which the cast in the loop below filters out.
        if (const Covenant* own = listener->GetCovenant())
            candidates.push_back(own->GetRandomMemberSlotEntity());
    }

    for (Entity* entity : candidates)
    {
        Actor* candidate = dynamic_cast<Actor*>(entity);
        if (!candidate || (typeFilter != 0 && candidate->GetNpcType() != typeFilter))
            continue;
        std::string text;
        // A null line can still come with text, for an introduction or a pending chat. Only a
        // picked line carries the chance and time limit needed here, so both are tested.
        const NpcChat* line = PickNpcChatLine(candidate, listener, conversation, event, hash, text);
        if (!line || text.empty())
            continue;
        // The activity multipliers apply only when the caller named both a speaker and an
        // activity; the dialog factors apply to any candidate. A chance of 0.4 with factors 0.5
        // and 1.5 ends at 0.3, so a draw of 0.2 stores the chat and a draw of 0.3 does not.
        float chance = line->DynamicChance;
        if (speaker && activity)
            for (const Personality* personality : candidate->personalities)
                if (personality)
                    personality->ApplyActivityChanceMult(activity, chance);
        for (const Personality* personality : candidate->personalities)
            if (personality)
                chance *= SignedMultToFactor(personality->DialogChanceMult);
        if (chance > 0.0f && Draw() < chance)
        {
            std::string stored;
            MakeTextKey2(stored, BareKey(text), parameters);
            StoreNpcChat(candidate->GetNpcType(), stored, line->DynamicTimeLimit, listener, covenant, candidate);
        }
    }
}

// Returns the picked line with its text. A null result with text set means a pending chat or an
// introduction, and a null result with empty text means the speaker has nothing to say.
const NpcChat* Game::PickNpcChatLine(Actor* speaker, Player* listener, bool conversation, const std::string& event,
                                     int eventHash, std::string& text)
{
    text.clear();
    if (!speaker || !listener || !speaker->archetype || !speaker->IsFreeOfQuestControl())
        return nullptr;
    const Covenant* covenant = speaker->GetCovenant();
    if (conversation && HasPendingNpcChat(listener, covenant, speaker->GetNpcType(), speaker))
    {
        // Taking the chat uses it up even if its text is empty; in that case the choice goes on to
        // the introduction and the lines.
        TakePendingNpcChat(listener, covenant, speaker->GetNpcType(), speaker, text);
        if (!text.empty())
            return nullptr;
    }
    if (conversation && !listener->HasMet(speaker))
    {
        const std::string& intro = speaker->monsterType && !speaker->monsterType->IntroText.empty()
                                       ? speaker->monsterType->IntroText
                                       : speaker->archetype->IntroText;
        if (!intro.empty())
            MakeTextKey2(text, BareKey(intro), StandardParameters(listener, speaker));
        // The meeting is recorded even when there is no introduction text, so that a later
        // conversation can get past this step to the lines.
        listener->Meet(speaker);
        return nullptr;
    }

    const int level = listener->GetStat(CharacterStat::Level);
    const int reputation = listener->GetStat(CharacterStat::ReputationLevel);
    float sum = 0.0f;
    float specificSum = 0.0f;
    for (const NpcChat* line : speaker->chatNames)
        if (line && line->Matches(event, conversation, eventHash, level, reputation))
        {
            sum += line->GetWeight();
            if (line->Specific)
                specificSum += line->GetWeight();
        }
    if (sum <= 0.0f)
        return nullptr;
    // As soon as one matching specific line has weight, the general ones drop out of the draw.
    // Both loops must apply the same Matches test, or the sum would not fit the lines walked.
    const bool specificOnly = specificSum > 0.0f;
    const float r = Draw() * (specificOnly ? specificSum : sum);
    float running = 0.0f;
    for (const NpcChat* line : speaker->chatNames)
    {
        if (!line || (specificOnly && !line->Specific) ||
            !line->Matches(event, conversation, eventHash, level, reputation))
            continue;
        running += line->GetWeight();
        // The strict comparison skips lines without weight even at r = 0. With weights 2 and 3, an
        // r of 1.9 picks the first line, and an r of 2 passes it and picks the second at a running
        // total of 5.
        if (running <= r)
            continue;
        std::string picked;
        line->PickText(picked);
        // A dynamic line's text goes back unwrapped, because SendNpcMessage adds the event's own
        // parameters to it.
        if (line->Dynamic)
            text = picked;
        else
            MakeTextKey2(text, BareKey(picked), StandardParameters(listener, speaker));
        return line;
    }
    return nullptr;
}

void Game::StoreNpcChat(int speakerType, const std::string& text, float seconds, Player* listener,
                        const Covenant* covenant, Sentient* speaker)
{
    NpcChatRecord* record = nullptr;
    for (NpcChatRecord& existing : npcChats)
        if (!existing.IsLive())
        {
            record = &existing;
            break;
        }
    if (!record)
        record = &npcChats.emplace_back();
    // A reused slot still holds its previous chat, so everything Matches compares is written again
    // here.
    record->speakerType = speakerType;
    record->text = text;
    record->timeLeft = seconds;
    record->listener = listener;
    record->speaker = speaker;
    // Kept apart from the pointer, so a chat whose speaker has since gone is not mistaken for one
    // that any speaker may say.
    record->hasSpeaker = speaker != nullptr;
    // A chat stored without a speaker is open to any listener, even if one was given.
    record->noListener = !listener || !speaker;
    record->covenantEntry = DefinitionEntryOf(covenant);
}

void Game::UpdateNpcChats(float dt)
{
    for (NpcChatRecord& record : npcChats)
        if (record.IsLive())
            record.timeLeft -= dt;
}

bool Game::HasPendingNpcChat(const Player* listener, const Covenant* covenant, int speakerType,
                             const Sentient* speaker) const
{
    for (const NpcChatRecord& record : npcChats)
        if (Matches(record, listener, covenant, speakerType, speaker))
            return true;
    return false;
}

void Game::TakePendingNpcChat(const Player* listener, const Covenant* covenant, int speakerType,
                              const Sentient* speaker, std::string& text)
{
    // Of several matching chats the one with the most time left wins, the earlier slot on a tie:
    // with 5 and 12 seconds left, the second is taken and the first stays pending.
    NpcChatRecord* best = nullptr;
    for (NpcChatRecord& record : npcChats)
        if (Matches(record, listener, covenant, speakerType, speaker) && (!best || record.timeLeft > best->timeLeft))
            best = &record;
    if (!best)
        return;
    text = best->text;
    best->timeLeft = 0.0f;
}

void Game::CancelNpcChatsOf(const Sentient* speaker)
{
    // The hasSpeaker test leaves chats stored without a speaker alone, even when the argument is
    // null.
    for (NpcChatRecord& record : npcChats)
        if (record.IsLive() && record.hasSpeaker && record.speaker.Get() == speaker)
            record.timeLeft = 0.0f;
}
