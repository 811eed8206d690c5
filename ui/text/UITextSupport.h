// What the UI conditions and the text sources share: the client objects they read (each null when
// missing) and the rules of the produced text (colours, prices, progress).
#pragma once

#include <string>

class CovenantBase;
class EntityClient;
class PlayerClient;
class QuestClient;
class UIWidget;

namespace uitext
{
// Indices of the colour table the texts use.
constexpr int kColorWhite = 0;
constexpr int kColorRed = 1;
constexpr int kColorGreen = 2;
constexpr int kColorGrey = 4;
constexpr int kColorYellow = 5;
constexpr int kColorOrange = 6;
constexpr int kColorPurple = 7;
constexpr int kColorCyan = 8;
constexpr int kColorPrevious = 145; // back to the colour before the last change

// A digit, or a sign followed by a digit.
bool StartsLikeNumber(const std::string& text);
// The local player mirror; none outside a game or for a character template.
PlayerClient* LocalPlayer();
// The entity the player interacts with (the last one set); none without one.
EntityClient* InteractionEntity();
// The timed action (a TimedAction value) the widget's entity is doing, the player's own entity
// standing in for the player mirror; None without one.
int TimedActionOf(const UIWidget& widget);
// The game mirror's covenant with the player's covenant index; none without one.
CovenantBase* PlayerCovenant();
int PlayerCovenantIndex();
// The player's stat, 0 without a player or for an index outside the stat array.
int PlayerStat(int stat);
// The quest in the player's slot (0 to 9); none outside that range or for an empty slot.
QuestClient* PlayerQuestSlot(int slot);
// The game mirror's quest whose index is the integer user var; none when the var is empty.
QuestClient* QuestNamedByUserVar(const char* varName);

// "^c%03d" of the colour followed by the text and "^c145".
std::string ColorWrap(int colour, const std::string& text);
// The price text as the player sees it: preceded by "^c001" and followed by "^c145" when the
// player's money is below it.
std::string AffordablePrice(int price, const std::string& formatted);
// "a / b" coloured green when a reaches b, yellow from 90 % of b, else red.
std::string ProgressText(double a, double b, const std::string& aText, const std::string& bText);

// The colour of an entity level by its difference to the player's level.
int EntityLevelColor(int difference);
// An entity's effective level (single precision, at least 0.5) and its coloured text against the
// player's level.
float EffectiveLevel(int level, int rank, bool renegade, float xpMult, bool inCovenant);
std::string EffectiveLevelText(float effectiveLevel, int playerLevel);
// The general time of day of an hour (0 to 24), as a key.
const char* GeneralTimeKey(float hour);
// One quest's zombie threat per hour: its threat once per mean event time; 0 for a mean of 0 or less.
float QuestZombieThreatPerHour(float minEventTime, float maxEventTime, float threat);
// The zombie threat per hour of the quests the server's players run.
float ZombieThreatRate();

// The sources of the text groups: true when the source belongs to the group (out holds its text).
bool CharacterTextSource(UIWidget& widget, int source, int number, const std::string& argument, std::string& out);
bool PlaceTextSource(UIWidget& widget, int source, int number, const std::string& argument, std::string& out);
bool CovenantTextSource(UIWidget& widget, int source, int number, const std::string& argument, std::string& out);
bool VictoryTextSource(UIWidget& widget, int source, int number, const std::string& argument, std::string& out);
bool FrontEndTextSource(UIWidget& widget, int source, int number, const std::string& argument, std::string& out);

// A price times a factor, rounded up (each factor of a price is applied this way, in turn).
int ScalePriceUp(int price, float factor);
// "used/capacity", red when full and yellow above 90 % (no colour without any capacity).
std::string BagCapacityText(int used, int capacity);
// A relation cause with its sign, in green or red, with one to three decimals as its size needs.
std::string RelationCauseText(float value);
// The new character's summary from the creation screen's user vars.
std::string CreateCharacterInfoText();
// The food line of the defeat panel; number 1 and 2 add the ration, usage and per-meal lines.
std::string LoseProgressFoodText(int food, int members, int rationLimit, int foodUsage, float perMealMult, int number);
// The game-state conditions (every condition the widget does not answer by itself).
bool EvaluateGameCondition(const UIWidget& widget, int condition);
} // namespace uitext
