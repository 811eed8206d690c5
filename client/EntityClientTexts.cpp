// The floating texts over an entity: what the server's "dmg" lines add, sorted into kinds by their text.
#include "client/EntityClient.h"

#include <cctype>

namespace
{
// The server's floating texts arrive many a second in a fight; older ones beyond this are dropped.
constexpr std::size_t kMaxDamageEvents = 64;

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

int EntityClient::ClassifyDamageEventText(const std::string& text)
{
    using namespace DamageEventKind;
    if (Has(text, "$$xp$$"))
        return Xp;
    if (Has(text, "$$rp$$"))
        return Has(text, "-") ? ReputationLoss : ReputationGain;
    if (Has(text, "$$RelationPrint"))
        return Has(text, "-") ? RelationLoss : RelationGain;
    // A sign first, or after a colour code ("^c001+5").
    if ((text.size() > 1 && text[0] == '+') || (text.size() > 6 && text[0] == '^' && text[5] == '+'))
        return Heal;
    for (const char* other : {"$$Hap$$", "$$UHap$$", "$$GP$$", "$$SP$$", "$$CP$$"})
        if (Has(text, other))
            return Other;
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
        return Damage;
    for (const char* hit : {"CritHitPrint", "CrushHitPrint", "StunHitPrint", "DeepHitPrint", "Miss", "Block", "Parry",
                            "Deflection", "Dodge"})
        if (Has(text, hit))
            return Damage;
    return Other;
}

void EntityClient::AddDamageText(const std::string& text)
{
    damageEvents.push_back({0.0f, text, ClassifyDamageEventText(text)});
    while (damageEvents.size() > kMaxDamageEvents)
        damageEvents.pop_front();
}
