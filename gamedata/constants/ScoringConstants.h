// Scores, lives and trophies: secrets, the score factors of the optional game modes, and the bonus
// scores for sprees and close calls.
#pragma once

class GameSystemReader;

struct ScoringConstants
{
    // Score, lives and trophies. The factors of a won world are 1 when missing: a world that leaves
    // one out keeps its winner's score.
    float KillAllMonstersScoreMult = 1.0f;
    float FoundAllSecretsScoreMult = 1.0f;
    float ScoreMultCursedMode = 0.0f;
    float ScoreMultEgoMode = 0.0f;
    float ScoreMultUnluckyMode = 0.0f;
    float ScoreMultPovertyMode = 0.0f;
    float ScoreMultHonorableDeathMode = 0.0f;
    float ScoreMultFragileMode = 0.0f;
    float ScoreMultClumsyMode = 0.0f;
    float ScoreMultPermanentlyLostMode = 0.0f;
    float ScoreMultPrimaDonnaMode = 0.0f;
    float ScoreMultHungerMode = 0.0f;
    int ScoreForSecret = 0;
    int ScoreForSuperSecret = 0;
    int BronzeTrophyPoints = 0;
    int SilverTrophyPoints = 0;
    int GoldTrophyPoints = 0;
    int SemiHardcorePenalty = 0;
    bool LimitedLives = false;
    bool AutoTarget = false;
    bool AutoAttack = false;
    bool AbandonCostsXp = true; // the opposite of "SkipAbandonXpPenalty"

    // Bonus scores.
    float BonusOverkillDamageMult = 0.0f;
    float BonusKillingSpreeTime = 0.0f;
    float BonusSpecificKillingSpreeTime = 0.0f;
    float BonusObjectKillingSpreeTime = 0.0f;
    float BonusMassacreTime = 0.0f;
    int BonusFirstBloodScore = 0;
    int BonusNoLivesLeftScore = 0;
    int BonusBigPainScore = 0;
    int BonusBigPainDamage = 0;
    int BonusOverkillScore = 0;
    int BonusKillingSpreeScore = 0;
    int BonusKillingSpreeCount = 0;
    int BonusSpecificKillingSpreeScore = 0;
    int BonusSpecificKillingSpreeCount = 0;
    int BonusCourageSpreeScore = 0;
    int BonusCourageSpreeHealth = 0;
    int BonusObjectKillingSpreeScore = 0;
    int BonusObjectKillingSpreeCount = 0;
    int BonusMassacreScore = 0;
    int BonusMassacreCount = 0;
    int BonusCloseCallScore = 0;
    int BonusCloseCallMinHealth = 0;
    int BonusCloseCallMaxHealth = 0;
    int BonusNearDeathScore = 0;
    int BonusNearDeathMinHealth = 0;
    int BonusNearDeathMaxHealth = 0;

    void Read(const GameSystemReader& reader);
};
