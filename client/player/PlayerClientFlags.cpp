// The challenge modes among the player flags and the text that lists them.
#include "client/player/PlayerClient.h"

namespace
{
// The modes in the order their texts are listed (not the order of their bits).
struct ChallengeMode
{
    int flag;
    const char* key; // "$$<key>$$" in full, "$$<key>Abbrev$$" abbreviated
};
constexpr ChallengeMode kChallengeModes[] = {
    {65, "HardcoreMode"},  {76, "SemiHardcoreMode"}, {66, "LonerChallengeMode"}, {84, "FamilyMode"},
    {67, "CursedMode"},    {69, "EgoMode"},          {70, "UnluckyMode"},        {71, "PovertyMode"},
    {81, "BareBonesMode"}, {82, "NoLifeMode"},       {72, "HonorableDeathMode"}, {73, "FragileMode"},
    {74, "ClumsyMode"},    {75, "LostMode"},         {77, "PrimaDonnaMode"},     {78, "OnlyHopeMode"},
    {79, "HungerMode"}};
} // namespace

void PlayerClient::BuildChallengeModesText(std::string& text, bool full) const
{
    std::string modes;
    for (const ChallengeMode& mode : kChallengeModes)
        if (HasPlayerFlag(mode.flag))
            modes += full ? std::string("$$") + mode.key + "$$\n" : std::string(" $$") + mode.key + "Abbrev$$";
    if (modes.empty())
        return;
    if (modes.front() == ' ')
        modes.erase(0, 1);
    text += "$$CharacterOptions$$";
    text += full ? ":\n" : " - ";
    text += modes;
}
