// The client's mirror of one member of the player's covenant: the shared member record, plus how
// long the player has known it (which reveals its personality over time) and texts cached from its
// entity. The covenant mirror owns it; the covenant record carries it, the connect message hands it
// back to the server, and the character's covenant block saves it.
#pragma once

#include "core/GameTime.h"
#include "gamedata/RecruitBase.h"

#include <string>

class EntityClient;
class LocalPlayerAccess;
class MessageBuffer;

class RecruitClient : public RecruitBase
{
public:
    static constexpr int kReplicatedKind = 4;
    // A list in a peer's record longer than this is damage: far above any member's skills,
    // enhancements, personalities or relationships.
    static constexpr int kMaxListEntries = 4096;
    // Saved-file versions that added the fields after the common stream.
    static constexpr int kVersionKnownSince = 160;  // read above it
    static constexpr int kVersionInsanity = 161;    // read above it
    static constexpr int kVersionAway = 165;        // read above it
    static constexpr int kVersionMorale = 170;      // read from it on
    static constexpr int kVersionActivity = 185;    // read above it
    static constexpr int kVersionEquipLock = 186;   // read above it
    static constexpr int kPerceptionStat = 144;     // CharacterStat Perception
    static constexpr float kMinRevealSpeed = 0.5f;

    RecruitClient();
    ~RecruitClient() override;

    // The replicated member record; false (with a logged error) when a list is longer than the data.
    bool ReadUpdate(MessageBuffer& buffer);
    // The member as the connect message hands it back (no entity id; the away flag before the last two).
    void WriteConnectRecord(MessageBuffer& buffer) const;
    void Write(MessageBuffer& buffer) const override;
    bool Read(int version, MessageBuffer& buffer, const std::string& source = std::string()) override;

    // The tooltip and short texts from the member's entity; kept when the client holds no entity.
    void RefreshTexts();
    // The traits the player has come to know, as text keys; the rest as unknown ones (with the title).
    std::string GetPersonalityText(const LocalPlayerAccess* player, bool leaveOutTitle, bool withDescriptions) const;
    // The member's entity in the game client; none when the client does not hold it.
    EntityClient* GetEntity() const;
    // The entity's name, else the last cached one, else the definition's entry name.
    std::string GetName() const;
    // GetName's text added to out (a list refilled each frame keeps its line's storage).
    void AppendName(std::string& out) const;

    int entityId = -1;
    std::string tooltipText;
    std::string shortText;
    std::string cachedName;
    int cachedLevel = -1; // -1 forces the texts to be rebuilt
    GameTime knownSince;
    bool away = false;                 // out on one of the covenant's activities
    int cachedRelationGroup = -1;      // dropped when a spouse appears or goes
    bool stale = false;                // the covenant reader's mark: not in the latest record
};
