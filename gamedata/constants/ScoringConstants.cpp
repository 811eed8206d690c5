/*
 * Loads the scoring values: factors for a finished world and for the optional modes, trophy
 * points, a few play flags and the bonus scores. Members take the value of the key with the same
 * name, except AbandonCostsXp, which is the negation of a key with another name. The two factors
 * for a finished world are also the only reads that bring their own fallback. The reads do not
 * depend on each other and may be reordered freely.
 */
#include "gamedata/constants/ScoringConstants.h"

#include "gamedata/GameSystemReader.h"

void ScoringConstants::Read(const GameSystemReader& reader)
{
    // Score, lives and trophies.
    KillAllMonstersScoreMult = reader.Float("KillAllMonstersScoreMult", 1.0f);
    // Passes 1 as the fallback because this is a factor: a score of 500 times 1 stays 500, while
    // times 0 it would be lost. KillAllMonstersScoreMult is read in the same way, and both match
    // their initialisers in the struct.
    FoundAllSecretsScoreMult = reader.Float("FoundAllSecretsScoreMult", 1.0f);
    ScoreMultCursedMode = reader.Float("ScoreMultCursedMode");
    ScoreMultEgoMode = reader.Float("ScoreMultEgoMode");
    ScoreMultUnluckyMode = reader.Float("ScoreMultUnluckyMode");
    ScoreMultPovertyMode = reader.Float("ScoreMultPovertyMode");
    ScoreMultHonorableDeathMode = reader.Float("ScoreMultHonorableDeathMode");
    ScoreMultFragileMode = reader.Float("ScoreMultFragileMode");
    ScoreMultClumsyMode = reader.Float("ScoreMultClumsyMode");
    ScoreMultPermanentlyLostMode = reader.Float("ScoreMultPermanentlyLostMode");
    ScoreMultPrimaDonnaMode = reader.Float("ScoreMultPrimaDonnaMode");
    ScoreMultHungerMode = reader.Float("ScoreMultHungerMode");
    ScoreForSecret = reader.Int("ScoreForSecret");
    ScoreForSuperSecret = reader.Int("ScoreForSuperSecret");
    BronzeTrophyPoints = reader.Int("BronzeTrophyPoints");
    SilverTrophyPoints = reader.Int("SilverTrophyPoints");
    GoldTrophyPoints = reader.Int("GoldTrophyPoints");
    SemiHardcorePenalty = reader.Int("SemiHardcorePenalty");
    LimitedLives = reader.Flag("LimitedLives");
    AutoTarget = reader.Flag("AutoTarget");
    AutoAttack = reader.Flag("AutoAttack");
    // The key says that the penalty is skipped and the member says that it applies, so the flag is
    // inverted on the way in: true is stored as false, and false as true. Without the negation,
    // code that tests AbandonCostsXp would act the wrong way round.
    AbandonCostsXp = !reader.Flag("SkipAbandonXpPenalty");

    // Bonus scores.
    BonusOverkillDamageMult = reader.Float("BonusOverkillDamageMult");
    // The spree and massacre bonuses are each spread over three reads: a time here as a decimal,
    // then a score and a count further down as whole numbers. Adding a bonus of this kind touches
    // both places. The courage spree has a health value instead of a time and a count.
    BonusKillingSpreeTime = reader.Float("BonusKillingSpreeTime");
    BonusSpecificKillingSpreeTime = reader.Float("BonusSpecificKillingSpreeTime");
    BonusObjectKillingSpreeTime = reader.Float("BonusObjectKillingSpreeTime");
    BonusMassacreTime = reader.Float("BonusMassacreTime");
    BonusFirstBloodScore = reader.Int("BonusFirstBloodScore");
    BonusNoLivesLeftScore = reader.Int("BonusNoLivesLeftScore");
    BonusBigPainScore = reader.Int("BonusBigPainScore");
    BonusBigPainDamage = reader.Int("BonusBigPainDamage");
    BonusOverkillScore = reader.Int("BonusOverkillScore");
    BonusKillingSpreeScore = reader.Int("BonusKillingSpreeScore");
    BonusKillingSpreeCount = reader.Int("BonusKillingSpreeCount");
    BonusSpecificKillingSpreeScore = reader.Int("BonusSpecificKillingSpreeScore");
    BonusSpecificKillingSpreeCount = reader.Int("BonusSpecificKillingSpreeCount");
    BonusCourageSpreeScore = reader.Int("BonusCourageSpreeScore");
    BonusCourageSpreeHealth = reader.Int("BonusCourageSpreeHealth");
    BonusObjectKillingSpreeScore = reader.Int("BonusObjectKillingSpreeScore");
    BonusObjectKillingSpreeCount = reader.Int("BonusObjectKillingSpreeCount");
    BonusMassacreScore = reader.Int("BonusMassacreScore");
    BonusMassacreCount = reader.Int("BonusMassacreCount");
    BonusCloseCallScore = reader.Int("BonusCloseCallScore");
    // Close call and near death each have their own lower and upper health bound. The two ranges
    // are not compared, so whether they overlap depends on the data.
    BonusCloseCallMinHealth = reader.Int("BonusCloseCallMinHealth");
    BonusCloseCallMaxHealth = reader.Int("BonusCloseCallMaxHealth");
    BonusNearDeathScore = reader.Int("BonusNearDeathScore");
    BonusNearDeathMinHealth = reader.Int("BonusNearDeathMinHealth");
    BonusNearDeathMaxHealth = reader.Int("BonusNearDeathMaxHealth");
}
