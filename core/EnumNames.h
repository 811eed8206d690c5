// The enumerations that appear in text: each static table's names by value, its count and the value
// an unknown name gives. One list per enumeration generates both its values and its names, so they
// cannot drift apart. Lookups by name ignore letter case (A to Z); the first of two equal names wins.
// Values live in a namespace named after the enumeration (CharacterStat::Strength) and convert to
// int, since most of them index arrays and travel in messages as numbers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Each list gives every value in order: X(id) where the name is the identifier itself,
// N(id, "name") where it is not.
// clang-format off
#define LIFESTONE_ENUM_LIST_CharacterStat(X, N) \
    X(BaseStrength) X(BaseDexterity) X(BaseVitality) X(BaseIntelligence) X(BaseSpirit) X(BaseCaptain) \
    X(Strength) X(Dexterity) X(Vitality) X(Intelligence) X(Spirit) X(Captain) X(Skill1) X(Skill2) \
    X(Skill3) X(Skill4) X(Skill5) X(Skill6) X(Skill7) X(Skill8) X(Skill9) X(Skill10) X(Skill11) \
    X(Skill12) X(Skill13) X(Skill14) X(Skill15) X(Skill16) X(Skill17) X(Skill18) X(Skill19) X(Skill20) \
    X(Skill21) X(Skill22) X(Skill23) X(Skill24) X(Skill25) X(Skill26) X(Skill27) X(Skill28) X(Skill29) \
    X(Skill30) X(Skill31) X(Skill32) X(Skill33) X(Skill34) X(Skill35) X(Skill36) X(Skill37) X(Skill38) \
    X(Skill39) X(Skill40) X(Skill41) X(Skill42) X(Skill43) X(Skill44) X(Skill45) X(Skill46) X(Skill47) \
    X(Skill48) X(Skill49) X(Skill50) X(Skill51) X(Skill52) X(Skill53) X(Skill54) X(Skill55) X(Skill56) \
    X(Skill57) X(Skill58) X(Skill59) X(Skill60) X(Skill61) X(Skill62) X(Skill63) X(Skill64) X(Skill65) \
    X(Skill66) X(Skill67) X(Skill68) X(Skill69) X(Skill70) X(Skill71) X(Skill72) X(Skill73) X(Skill74) \
    X(Skill75) X(Skill76) X(Skill77) X(Skill78) X(Skill79) X(Skill80) X(Defense) X(Block) X(Parry) \
    X(Deflection) X(Evade) X(Dodge) X(Attack) X(AttackSpeed) X(Armor) X(ArmorPiercing) X(Power) \
    X(MaxPower) X(MaxHealth) X(PowerRising) X(Level) X(Xp) X(XpNeeded) X(XpDebt) X(MinDamage) \
    X(MaxDamage) X(HealthRegen) X(PowerRegen) X(Class) X(AttributePointsLeft) X(SkillPointsLeft) \
    X(Movement) X(Money) X(ResistancePhysical) X(ResistanceFire) X(ResistanceCold) X(ResistancePoison) \
    X(ResistanceLightning) X(ResistanceMagic) X(ResistanceZombie) X(ExtraMoney) X(ItemsChance) \
    X(MagicChance) X(LightIntensity) X(Size) X(LastSkillRaised) X(DisarmTrap) X(SecretsFound) \
    X(SpecificSecrets) X(Score) X(Lives) X(Stamina) X(MaxStamina) X(SkillTree1) X(SkillTree2) \
    X(ReputationLevel) X(ReputationPoints) X(ReputationPointsNeeded) X(Perception) X(LockPicking) \
    X(SkillSpeed) X(TempCriticalHit) X(TempCrushingBlow) X(TempStunningBlow) X(TempDeepWounds) \
    X(TempCriticalHeal) X(TempMagicCriticalHit) X(TempMagicCrushingBlow) X(TempHealthRegen) \
    X(TempPowerRegen) X(TempArmorPlatingRegen) X(TempShieldsRegen) X(Hunger) X(Happiness) X(Thrust) \
    X(PowerLoad) X(MaxPowerLoad) X(Shields) X(MaxShields) X(ShieldsRegen) X(ArmorPlating) \
    X(MaxArmorPlating) X(ArmorRegen) X(Hull) X(Weight) X(Population) X(Food) X(Minerals) \
    X(InitialGroupStrength) X(Radar) X(ECM) X(ECCM) X(ItemDps) X(CraftingRepairArmor) \
    X(CraftingRepairWeapon) X(CraftingRemoveCurse) X(CraftingAddGemSlot) X(CraftingAddEnchantment) \
    X(CraftingRandomizeEnchantments) X(CraftingRandomRarity) X(FoodSense) X(ExpeditionPoints) \
    X(MaxExpeditionPoints) X(TempEscapeNotice) X(TempHeal) X(TempPetArmor) X(TempPetMaxHealth) \
    X(TempPetMovement) X(TempPetResistance) X(TempPotionChange) X(TempExtraProjectiles) \
    X(TempExplosionRange) X(TempSpellDamage) X(TempCastTime) X(TempColdDamage) X(TempFireDamage) \
    X(TempLightningDamage) X(TempMagicDamage) X(TempPoisonDamage) X(TempCriticalHitDamage) \
    X(TempPetDamage) X(Num) X(None)

// Main is 0 and Crafting 27, so the nine entries after it carry their own value in the identifier,
// Unnamed28 to Unnamed36. An entry inserted ahead of them would break that match and shift every
// number after it.
#define LIFESTONE_ENUM_LIST_InventoryGroupIndex(X, N) \
    X(Main) X(Equipment) X(Bag1) X(Bag2) X(Bag3) X(Bag4) X(Stash) X(StashBag1) X(StashBag2) X(StashBag3) \
    X(StashBag4) X(StashBag5) X(StashBag6) X(StashBag7) X(StashBag8) X(Loot) X(LootBag1) X(LootBag2) \
    X(LootBag3) X(LootBag4) X(LootBag5) X(LootBag6) X(LootBag7) X(LootBag8) X(House) X(Bookshelf) \
    X(Backup) X(Crafting) N(Unnamed28, "") N(Unnamed29, "") N(Unnamed30, "") N(Unnamed31, "") \
    N(Unnamed32, "") N(Unnamed33, "") N(Unnamed34, "") N(Unnamed35, "") N(Unnamed36, "")

// None stands last, at 21, and is included in kEquipedLocationCount, so a loop up to the count
// visits it after the real locations 0 to 20. Ring1 and Ring2 are separate values here, while
// ItemType and ItemSlotType have a single Ring, so the numbers part from those lists at 11.
#define LIFESTONE_ENUM_LIST_EquipedLocation(X, N) \
    X(Head) X(Neck) X(Shoulders) X(Back) X(Chest) X(Wrists) X(Hands) X(Waist) X(Legs) X(Feet) X(Ring1) \
    X(Ring2) X(Jewelry1) X(Jewelry2) X(HandPrimary) X(HandSecondary) X(Ranged) X(Bag1) X(Bag2) X(Bag3) \
    X(Bag4) X(None)

// Agrees in number with ItemSlotType from Head, 0, to HandSecondary, 13. HandEither and HandBoth
// then take 14 and 15, so Ranged is 16 here but 14 there. Unknown text gives Other, the last
// value.
#define LIFESTONE_ENUM_LIST_ItemType(X, N) \
    X(Head) X(Neck) X(Shoulders) X(Back) X(Chest) X(Wrists) X(Hands) X(Waist) X(Legs) X(Feet) X(Ring) \
    X(Jewelry) X(HandPrimary) X(HandSecondary) X(HandEither) X(HandBoth) X(Ranged) X(Bag) X(Tome) \
    X(Guard) X(Relic) X(QuestStart) X(Food) X(Drink) X(Potion) X(Heavy) X(Medium) X(Light) X(Technology) \
    X(Crafting) X(Door) X(Other)

// A plain cast from ItemType holds only up to 13: Bag is 17 there, and 17 in this list is Relic.
// None, 26, is part of the count of 27.
#define LIFESTONE_ENUM_LIST_ItemSlotType(X, N) \
    X(Head) X(Neck) X(Shoulders) X(Back) X(Chest) X(Wrists) X(Hands) X(Waist) X(Legs) X(Feet) X(Ring) \
    X(Jewelry) X(HandPrimary) X(HandSecondary) X(Ranged) X(Bag) X(Guard) X(Relic) X(Tome) X(General) \
    X(Key) X(Powerup) X(Heavy) X(Medium) X(Light) X(Door) X(None)

// MaxCount is an ordinary entry with the value 8, so it has a name and kStatusEffectTypeCount is
// 9. A loop bounded by MaxCount covers Normal to Cancel; one bounded by the count also reaches
// MaxCount itself.
#define LIFESTONE_ENUM_LIST_StatusEffectType(X, N) \
    X(Normal) X(Combine) X(OnlyOne) X(OnePerInflicter) X(OnlyOneExact) X(OnlyOneKeepOld) \
    X(OnlyOneKeepOldResetTime) X(Cancel) X(MaxCount)

// Unknown text gives Normal, the same result as the text "Normal", so only the logged error tells
// the two apart.
#define LIFESTONE_ENUM_LIST_StatusType(X, N) \
    X(Normal) X(Distracted)

// None is 0 here, so a zeroed event reads as None; in EquipedLocation and ItemSlotType a zero
// means Head.
#define LIFESTONE_ENUM_LIST_SimpleEvent(X, N) \
    X(None) X(Move) X(UseSkill) X(SkillFinished) X(PathFindingFailed) X(PathFindingSuccess) \
    X(AttackSuccessful) X(Hit) X(DamageOverTime) X(Attacked)

// Set comes before Unique and makes it 6. MonsterRarity has no Set, so its Unique is 5. The two
// lists agree only from 0 to 4, and a value of one must not be named through the other's table.
#define LIFESTONE_ENUM_LIST_ItemRarity(X, N) \
    X(Normal) X(Common) X(Uncommon) X(Rare) X(VeryRare) X(Set) X(Unique) X(Artifact) X(Legendary)

// Unique is 5, and a numbered one is its number plus 4: Unique2 is 6 and Unique11 is 15. They form
// one unbroken run, which a range check can cover as long as nothing else is inserted into it.
#define LIFESTONE_ENUM_LIST_MonsterRarity(X, N) \
    X(Normal) X(Common) X(Uncommon) X(Rare) X(VeryRare) X(Unique) X(Unique2) X(Unique3) X(Unique4) \
    X(Unique5) X(Unique6) X(Unique7) X(Unique8) X(Unique9) X(Unique10) X(Unique11)

// None is 146 but not the last value: eight more colors follow, up to DarkLimeGreen at 154, so a
// test such as value < None would leave them out. As this lookup is quiet, an unknown color and
// the text "None" both give 146 with nothing logged.
#define LIFESTONE_ENUM_LIST_ColorType(X, N) \
    X(White) X(Red) X(Green) X(Blue) X(Grey) X(Yellow) X(Orange) X(Purple) X(Cyan) X(Pink) X(Black) \
    X(AliceBlue) X(AntiqueWhite) X(Aqua) X(Aquamarine) X(Azure) X(Beige) X(Bisque) X(BlancheDalmond) \
    X(BlueViolet) X(Bronze) X(Brown) X(Burlywood) X(CadetBlue) X(Chartreuse) X(Chocolate) X(Copper) \
    X(Coral) X(CornflowerBlue) X(Cornsilk) X(Crimson) X(DarkBlue) X(DarkCyan) X(DarkGoldenrod) \
    X(DarkGreen) X(DarkGrey) X(DarkKhaki) X(DarkMagenta) X(DarkOliveGreen) X(DarkOrange) X(DarkOrchid) \
    X(DarkRed) X(DarkPink) X(DarkPurple) X(DarkSalmon) X(DarkSeaGreen) X(DarkSlateBlue) X(DarkSlateGrey) \
    X(DarkTurquoise) X(DarkViolet) X(DarkYellow) X(DeepPink) X(DeepSkyBlue) X(DimGrey) X(DodgerBlue) \
    X(FireBrick) X(FloralWhite) X(ForestGreen) X(Fuchsia) X(Gainsboro) X(GhostWhite) X(Gold) \
    X(Goldenrod) X(GreenYellow) X(Honeydew) X(HotPink) X(IndianRed) X(Indigo) X(Ivory) X(Khaki) \
    X(Lavender) X(LavenderBlush) X(Lawngreen) X(LemonChiffon) X(LightBlue) X(LightCoral) X(LightCyan) \
    X(LightGoldenrod) X(LightGreen) X(LightGrey) X(LightPink) X(LightSalmon) X(LightSeaGreen) \
    X(LightSkyBlue) X(LightSlateGrey) X(LightSteelBlue) X(LightYellow) X(Lime) X(LimeGreen) X(Linen) \
    X(Magenta) X(Maroon) X(MediumAquamarine) X(MediumBlue) X(MediumOrchid) X(MediumPurple) \
    X(MediumSeaGreen) X(MediumSlateBlue) X(MediumSpringGreen) X(MediumTurquoise) X(MediumVioletRed) \
    X(MidnightBlue) X(MintCream) X(MistyRose) X(Moccasin) X(NavajoWhite) X(Navy) X(OldLace) X(OliveDrab) \
    X(OrangeRed) X(Orchid) X(PaleGoldenrod) X(PaleGreen) X(PaleTurquoise) X(PaleVioletRed) X(PapayaWhip) \
    X(PeachPuff) X(Peru) X(Plum) X(PowderBlue) X(RosyBrown) X(RoyalBlue) X(SaddleBrown) X(Salmon) \
    X(SandyBrown) X(SeaGreen) X(SeaShell) X(Sienna) X(Silver) X(SkyBlue) X(SlateBlue) X(Snow) \
    X(SpringGreen) X(SteelBlue) X(Tan) X(Teal) X(Thistle) X(Tomato) X(Turquoise) X(Violet) X(Wheat) \
    X(Whitesmoke) X(YellowGreen) X(GreenRelationLike) X(OrangeRelationDislike) X(Pop) X(None) \
    X(LightPurple) X(LightRed) X(BruntRed) X(DrakkMaroon) X(FringeBlue) X(LightIndigo) X(DarkerOrange) \
    X(DarkLimeGreen)

// An entry's position is its number. Appending after AttemptingChallenge, 20, leaves the existing
// numbers alone, while inserting earlier changes what stored or sent numbers mean.
#define LIFESTONE_ENUM_LIST_TimedAction(X, N) \
    X(None) X(UsingSkill) X(IdentifyingItem) X(OpeningChest) X(OpeningStash) X(OpeningDeadBody) \
    X(OpeningObject) X(CreatingGate) X(Resurrecting) X(Scanning) X(EscapePodRescue) \
    X(ResearchingAnomaly) X(MiningRock) X(Sabotage) X(Propaganda) X(Espionage) X(Rumor) X(PlantingBomb) \
    X(DefusingBomb) X(Wishing) X(AttemptingChallenge)

// Related entries stand together: the armor kinds are 4 to 7 and the weapon kinds 8 to 17,
// followed by Shield at 18. A weapon appended at the end would fall outside its run.
#define LIFESTONE_ENUM_LIST_ItemRequirement(X, N) \
    X(None) X(Health) X(Mana) X(Faith) X(ArmorCloth) X(ArmorLeather) X(ArmorMail) X(ArmorPlate) \
    X(WeaponDagger) X(WeaponAxe) X(WeaponAxeTwoHanded) X(WeaponSword) X(WeaponSwordTwoHanded) \
    X(WeaponMace) X(WeaponMaceTwoHanded) X(WeaponStaff) X(WeaponWand) X(WeaponBow) X(Shield) X(Cape)

// Shield, 6, and Shields, 14, are separate entries, so a single letter in the text decides which
// one a lookup finds.
#define LIFESTONE_ENUM_LIST_MagicRequirement(X, N) \
    X(None) X(Weapon) X(Armor) X(Relic) X(PowerRegenClass) X(Durability) X(Shield) X(SpellFocus) X(Crew) \
    X(RealCrew) X(Component) X(WeaponBeam) X(WeaponProjectile) X(UsesPower) X(Shields) \
    X(GeneratesPowerLoad) X(StoresPower) X(Movement) X(Blocking) X(Attacking) X(MonsterEnhancementAll) \
    X(MonsterEnhancementLivingOnly) X(Socket)

// The order must mirror ResistancePhysical to ResistanceZombie in CharacterStat, because
// StatToDamageType and DamageTypeToStat convert by a fixed offset. A new damage type needs its
// resistance stat at the same place in that run, and if it goes last, the upper bound in
// StatToDamageType, now ResistanceZombie, has to move with it.
#define LIFESTONE_ENUM_LIST_DamageType(X, N) \
    X(Physical) X(Fire) X(Cold) X(Poison) X(Lightning) X(Magic) X(Zombie)

// There is no None entry. Unknown text gives Sleep, a real behavior, so the result alone does not
// show that the lookup failed.
#define LIFESTONE_ENUM_LIST_ActorBehavior(X, N) \
    X(Sleep) X(Idle) X(Melee) X(ReturnHome) X(Ranged) X(Approach) X(Retreat) X(Suicide) X(Teleport) \
    X(Spawner) X(RaiseDead) X(DestroyCorpse) X(EatCorpse) X(FollowLeader) X(AvoidLeader) \
    X(TeleportToLeader) X(TeleportRaid) X(UseSkill) X(Pray) X(LifestoneRegen) X(Adventure) X(Jump) \
    X(UseObject) X(Activity) X(Scout) X(Colonize) X(AttackPlanet) X(Deliver) X(Transfer) X(AvoidDanger)

// Has values, a count and names but no SpeakerTypeFromName. EnumToName still works on
// kSpeakerTypeNames: 4 gives "Stereo".
#define LIFESTONE_ENUM_LIST_SpeakerType(X, N) \
    X(Dolby) X(HeadPhones) X(Mono) X(Quad) X(Stereo) X(Surround) X(Dts) X(Prologic2) \
    X(Prologic2Interior)

// Unknown text gives DirectDamage, which is 1. A zeroed value is Dot, so the two cases differ
// here.
#define LIFESTONE_ENUM_LIST_SkillType(X, N) \
    X(Dot) X(DirectDamage) X(Situational) X(Finish) X(Heal) X(Buff) X(Debuff) X(Stealth) X(Summon) \
    X(Simple)

// Four records, StrongestMonsterDefeated, ToughestBattleWon, StrongestMonsterKilledBy and
// WeakestMonsterKilledBy, are spread over several entries. Each one's Info directly follows it, as
// 8 and 9, while the Seed, Prefix and Suffix entries come in runs of four at 47, 51 and 55, in the
// same record order. So a record's Prefix is its Seed plus 4, and its Suffix is its Seed plus 8.
#define LIFESTONE_ENUM_LIST_CharacterFunStat(X, N) \
    X(Kills) X(Deaths) X(KillsPerDeath) X(GoldFound) X(TimePlayedMilliSeconds) X(TimePlayedDays) \
    X(MaxDamageDealt) X(MaxDamageTaken) X(StrongestMonsterDefeated) X(StrongestMonsterDefeatedInfo) \
    X(ToughestBattleWon) X(ToughestBattleWonInfo) X(StrongestMonsterKilledBy) \
    X(StrongestMonsterKilledByInfo) X(WeakestMonsterKilledBy) X(WeakestMonsterKilledByInfo) \
    X(QuestsSolved) X(MaxDamageDealtAtOnce) X(MaxHealthHealed) X(RaidsOffensiveWon) \
    X(RaidsOffensiveTotal) X(RaidsDefensiveWon) X(RaidsDefensiveTotal) X(DestroyedByMonsters) \
    X(BestTrapDisarmed) X(GemsFound) X(TotalDamageTaken) X(PowerupsUsed) X(BonusScores) X(GamesWon) \
    X(GamesLost) X(GamesAbandoned) X(GamesPartiallyWon) X(EscapePodSuccess) X(DoomsdayWeaponsUsed) \
    X(AlliesRisenToPower) X(CovenantsDestroyed) X(PlanetsDestroyed) X(GamesWonDiplomatic) \
    X(GamesWonMilitary) X(GamesWonEconomic) X(GamesWonFear) X(GamesWonLegend) X(GamesWonQuests) \
    X(ZombieUprisingsSolved) X(ZombieTownAttacksSolved) X(ZombieKills) X(StrongestMonsterDefeatedSeed) \
    X(ToughestBattleWonSeed) X(StrongestMonsterKilledBySeed) X(WeakestMonsterKilledBySeed) \
    X(StrongestMonsterDefeatedPrefix) X(ToughestBattleWonPrefix) X(StrongestMonsterKilledByPrefix) \
    X(WeakestMonsterKilledByPrefix) X(StrongestMonsterDefeatedSuffix) X(ToughestBattleWonSuffix) \
    X(StrongestMonsterKilledBySuffix) X(WeakestMonsterKilledBySuffix)

// Free1 and Free2 occupy 1 and 2. Removing them would move AbsoluteInfluence from 3 to 1 and shift
// every later stat by two.
#define LIFESTONE_ENUM_LIST_CovenantStat(X, N) \
    X(GuardCosts) X(Free1) X(Free2) X(AbsoluteInfluence) X(MaxNPCs) X(MaxLifeStone) X(People) X(Items) \
    X(LifeStone) X(House) X(Money) X(InfluenceAdventure) X(InfluenceCompetition) X(InfluenceWorld) \
    X(InfluenceTransferred) X(Technology) X(Food)

// Unknown text gives WorldsConquered, so a misspelled name is taken for that stat and only the
// error line shows it.
#define LIFESTONE_ENUM_LIST_CovenantFunStat(X, N) \
    X(WorldsConquered) X(WorldsLost) X(WorldsAbandoned) X(WorldsAllyWin)

// Normal, Fun and Other repeat in that order for Global, 5 to 7, and for Total, 8 to 10, so a
// Total value is its Global one plus 3. The plain forms are no such run: they are 0, 1 and 11.
#define LIFESTONE_ENUM_LIST_StatType(X, N) \
    X(Normal) X(Fun) X(Covenant) X(CovenantFun) X(PlayerCovenant) X(GlobalNormal) X(GlobalFun) \
    X(GlobalOther) X(TotalNormal) X(TotalFun) X(TotalOther) X(Other)

// Where a quantity and its maximum are both listed, the maximum is the next number: Health 0 and
// MaxHealth 1, Shields 13 and MaxShields 14. Single entries such as Dps stand between the pairs,
// so odd or even does not tell which half a value is.
#define LIFESTONE_ENUM_LIST_StatOtherIndex(X, N) \
    X(Health) X(MaxHealth) X(Power) X(MaxPower) X(TimedEvent) X(MaxTimedEvent) X(CovenantHealth) \
    X(CovenantMaxHealth) X(Dps) X(EquipmentWorth) X(InventoryWorth) X(CovenantPower) X(CovenantMaxPower) \
    X(Shields) X(MaxShields) X(ArmorPlating) X(MaxArmorPlating) X(MaxSpeed) X(ZombieThreat)

// An identifier cannot start with a digit, so N supplies the texts. "2D" finds TwoD as well, since
// case is ignored, and unknown text gives ThreeD, the second value.
#define LIFESTONE_ENUM_LIST_ModelType(X, N) \
    N(TwoD, "2d") N(ThreeD, "3d")

// Block to Stealthed, 0 to 12, repeat in the same order as EnemyBlock to EnemyStealthed, 13 to 25,
// so an Enemy value is its counterpart plus 13: Hit is 8 and EnemyHit 21. A new state has to enter
// both halves at the same place to keep that. HasEnemies, 26, has no counterpart, and unknown text
// gives Parry.
#define LIFESTONE_ENUM_LIST_EntityState(X, N) \
    X(Block) X(Parry) X(Deflection) X(Dodge) X(Evade) X(CriticalHit) X(CrushingBlow) X(DeepWounds) \
    X(Hit) X(MinorDistraction) X(DecentDistraction) X(MajorDistraction) X(Stealthed) X(EnemyBlock) \
    X(EnemyParry) X(EnemyDeflection) X(EnemyDodge) X(EnemyEvade) X(EnemyCriticalHit) \
    X(EnemyCrushingBlow) X(EnemyDeepWounds) X(EnemyHit) X(EnemyMinorDistraction) \
    X(EnemyDecentDistraction) X(EnemyMajorDistraction) X(EnemyStealthed) X(HasEnemies)

// FireDamage to MagicDamage, 22 to 26, follow the order of DamageType's Fire to Magic, 1 to 5, at
// an offset of 21. The offset holds for those five only: Physical, 0, would land on SpellDamage
// and Zombie, 6, on ProjectileDamage.
#define LIFESTONE_ENUM_LIST_DynamicCharacterStat(X, N) \
    X(CriticalHit) X(CrushingBlow) X(StunningBlow) X(DeepWounds) X(ExtraDamage) X(HealthChange) \
    X(Healing) X(Fighting) X(PotionChange) X(PotionTime) X(TotalTime) X(ExtraPowerGainChance) \
    X(PowerGainMult) X(InCombatPowerGainMult) X(HateChange) X(GeneralPower) X(CastTime) X(Heal) \
    X(CriticalHeal) X(HealingHate) X(SkillDamage) X(SpellDamage) X(FireDamage) X(ColdDamage) \
    X(PoisonDamage) X(LightningDamage) X(MagicDamage) X(ProjectileDamage) X(ProjectileSpeedMult) \
    X(ProjectileRadiusMult) X(ExtraProjectiles) X(PowerNeeded) X(PowerRegen) X(HealthRegen) \
    X(ShieldsRegen) X(ArmorRegen) X(ExpeditionPointsRegen) X(MagicCriticalHit) X(MagicCrushingBlow) \
    X(Attack) X(ScoreKillMult) X(ScoreItemMult) X(EscapeNotice) X(ItemHealMult) X(ItemPowerGainMult) \
    X(AggressionMult) X(FoodProduction) X(MineralsProduction) X(TechnologyProduction) X(MoneyProduction) \
    X(PopulationGrowth) X(HungerMult) X(ExplosionRange) X(PositiveHappinessChange) \
    X(NegativeHappinessChange) X(PositiveInsanityChange) X(NegativeMoraleChange) \
    X(PositiveReputationChange) X(NegativeReputationChange) X(Hunting) X(Foraging) X(Fishing) \
    X(Trapping) X(HealthPotionForaging) X(ManaPotionForaging) X(HealthCastDamageMult) \
    X(ElementalHarmony) X(CombatExperience) X(CriticalHitDamage) X(PetMaxHealth) X(PetArmor) \
    X(PetDamage) X(PetResistance) X(PetMovement) X(StartingFood)

// Miss takes 0, so Block, Parry, Deflection and Dodge are 1 to 4 here but 0 to 3 in EntityState. A
// hit result used as an entity state without subtracting 1 would name the wrong one.
#define LIFESTONE_ENUM_LIST_HitResult(X, N) \
    X(Miss) X(Block) X(Parry) X(Deflection) X(Dodge)

// A scale of its own, not interchangeable with WorldDifficultyLevel: 3 is VeryHard here and
// Legendary there.
#define LIFESTONE_ENUM_LIST_CovenantDifficultyLevel(X, N) \
    X(Easy) X(Average) X(Hard) X(VeryHard)

// Ultimate is 4, and a numbered one is its number plus 3, so Ultimate2 is 5 and Ultimate4 is 7.
#define LIFESTONE_ENUM_LIST_WorldDifficultyLevel(X, N) \
    X(Normal) X(Champion) X(Elite) X(Legendary) X(Ultimate) X(Ultimate2) X(Ultimate3) X(Ultimate4)

// Many identifiers also occur in CharacterStat or DynamicCharacterStat under other numbers: Armor
// is 2 here and 100 in CharacterStat. The namespaces keep them apart in code, but once converted
// to int nothing tells which list a number came from. Ecm and Eccm also match text written ECM and
// ECCM, as case is ignored. Unknown text gives BagSlot.
#define LIFESTONE_ENUM_LIST_ItemAttribute(X, N) \
    X(BagSlot) X(Dps) X(Armor) X(Defense) X(HealthGain) X(PowerGain) X(Attribute) X(Resistance) \
    X(Attack) X(Power) X(MaxPower) X(MaxHealth) X(HealthRegen) X(ShieldsRegen) X(PowerRegen) \
    X(ArmorRegen) X(Movement) X(HealthChangeOverTime) X(PowerChangeOverTime) X(TwoHanded) X(Influence) \
    X(Taxes) X(Lifestone) X(Diplomacy) X(TemporaryAttribute) X(TemporaryResistance) \
    X(TemporaryMagicChance) X(TemporaryHealthRegen) X(TemporaryShieldsRegen) X(TemporaryArmorRegen) \
    X(TemporaryThrust) X(Training) X(Untraining) X(GuardLevel) X(GuardLevelTax) X(ExtraMoney) \
    X(ItemsChance) X(MagicChance) X(LightIntensity) X(DurabilityMult) X(RequirementsMult) X(Unbreakable) \
    X(Perception) X(Enemy) X(Friend) X(ArmorPiercing) X(CriticalHit) X(CrushingBlow) X(StunningBlow) \
    X(DeepWounds) X(CastTime) X(PositiveHappinessChange) X(PositiveInsanityChange) \
    X(NegativeMoraleChange) X(DisarmTrap) X(AttributeBuyBack) X(MaxStamina) X(Thrust) \
    X(MaxPowerLoadMult) X(MaxShieldsMult) X(MaxHealthMult) X(MaxPowerMult) X(ShieldsRegenMult) \
    X(ThrustMult) X(Shields) X(MaxShields) X(MaxArmorPlating) X(MaxPowerLoad) X(StructureRepair) \
    X(HullLevel) X(CrewPay) X(CrewPayNumModifiersMult) X(Ecm) X(Eccm) X(SpeedMult) X(CanBoard) X(Radar) \
    X(EmptySocket) X(FitsIntoSocket) X(RangeMult) X(PowerNeededMult) X(ProjSpeedMult) X(LifeStealPerHit) \
    X(LifeStealPerKill) X(ArmorPlatingRepairPerKill) X(ManaStealPerHit) X(ManaStealPerHitTaken) \
    X(ManaStealPerKill) X(ManaStealPerBlock) X(FoodSense) X(SpellDamage) X(FireDamage) X(ColdDamage) \
    X(PosionDamage) X(LightningDamage) X(MagicDamage) X(TotalTime) X(HealMult) X(ExplosionRange) \
    X(PotionChange) X(ExtraProjectiles) X(EscapeNotice) X(CombatExperience) X(CriticalHitDamage) \
    X(PetMaxHealth) X(PetArmor) X(PetDamage) X(PetResistance) X(PetMovement) X(Heal)

// The names come back exactly as stored, so N is used to keep them in lower case; X(Html) would
// give "Html".
#define LIFESTONE_ENUM_LIST_HtmlTag(X, N) \
    N(Html, "html") N(Head, "head") N(Title, "title") N(Body, "body") N(P, "p") N(H1, "h1") N(H2, "h2") \
    N(Center, "center")

// With X the identifier doubles as the text, so renaming one stops existing text from matching.
// Changing the entry to N with the old text keeps it readable under a new identifier.
#define LIFESTONE_ENUM_LIST_StatConversionType(X, N) \
    X(None) X(Money) X(MoneyShort) X(CovenantMoney) X(Float) X(Float2) X(LargeFloat) X(TimeInTwoStats) \
    X(MonsterType) X(MonsterTypeAtPlayerLevel) X(Percent) X(FloatPercent) X(DynamicMult) X(Level) \
    X(LargeNumber) X(SimplePlusAndPercent)

// The tables with a lookup by name: T(enumeration, count, default for an unknown name, quiet).
// Quiet tables give their default for an unknown name without a log line.
#define LIFESTONE_ENUMS_WITH_LOOKUP(T) \
    T(CharacterStat, 209, CharacterStat::None, false) \
    T(InventoryGroupIndex, 37, InventoryGroupIndex::Main, false) \
    T(EquipedLocation, 22, EquipedLocation::None, false) \
    T(ItemType, 32, ItemType::Other, false) \
    T(ItemSlotType, 27, ItemSlotType::None, false) \
    T(StatusEffectType, 9, StatusEffectType::Normal, false) \
    T(StatusType, 2, StatusType::Normal, false) \
    T(SimpleEvent, 10, SimpleEvent::None, false) \
    T(ItemRarity, 9, ItemRarity::Normal, false) \
    T(MonsterRarity, 16, MonsterRarity::Normal, false) \
    T(ColorType, 155, ColorType::None, true) \
    T(TimedAction, 21, TimedAction::None, false) \
    T(ItemRequirement, 20, ItemRequirement::None, false) \
    T(MagicRequirement, 23, MagicRequirement::None, false) \
    T(DamageType, 7, DamageType::Physical, false) \
    T(ActorBehavior, 30, ActorBehavior::Sleep, false) \
    T(SkillType, 10, SkillType::DirectDamage, false) \
    T(CharacterFunStat, 59, CharacterFunStat::Kills, false) \
    T(CovenantStat, 17, CovenantStat::GuardCosts, false) \
    T(CovenantFunStat, 4, CovenantFunStat::WorldsConquered, false) \
    T(StatType, 12, StatType::Normal, false) \
    T(StatOtherIndex, 19, StatOtherIndex::Health, false) \
    T(ModelType, 2, ModelType::ThreeD, false) \
    T(EntityState, 27, EntityState::Parry, false) \
    T(DynamicCharacterStat, 75, DynamicCharacterStat::CriticalHit, false) \
    T(CovenantDifficultyLevel, 4, CovenantDifficultyLevel::Easy, false) \
    T(WorldDifficultyLevel, 8, WorldDifficultyLevel::Normal, false) \
    T(ItemAttribute, 110, ItemAttribute::BagSlot, false) \
    T(StatConversionType, 16, StatConversionType::None, false)

// Two arguments are enough, as there is no default to give. Adding a lookup means moving the entry
// to the list above with a default and a quiet flag; an entry in both lists would define its
// enumeration twice.
#define LIFESTONE_ENUMS_BY_INDEX_ONLY(T) \
    T(SpeakerType, 9) \
    T(HitResult, 5) \
    T(HtmlTag, 8)
// clang-format on

#define LIFESTONE_ENUM_VALUE(id) id,
// Drops the text, as the enumeration needs only the identifier; the macro for the name arrays does
// the reverse. Both walk the same list, so the entry at position n gets value n and name n.
#define LIFESTONE_ENUM_VALUE_NAMED(id, name) id,

// The enumerators have no explicit values and so number from 0 in list order. count is a literal
// kept by hand: after adding an entry it must be raised too, or the array definition no longer
// fits this declaration and the build stops. Without extern, a const array at namespace scope
// would be private to each source file. The unscoped enum converts to int without a cast, while
// the namespace keeps shared names such as None and Head from clashing.
#define LIFESTONE_DECLARE_ENUM(Enum, count)                                                                  \
    namespace Enum                                                                                           \
    {                                                                                                        \
    enum Value : int                                                                                         \
    {                                                                                                        \
        LIFESTONE_ENUM_LIST_##Enum(LIFESTONE_ENUM_VALUE, LIFESTONE_ENUM_VALUE_NAMED)                         \
    };                                                                                                       \
    }                                                                                                        \
    constexpr int k##Enum##Count = count;                                                                    \
    extern const char* const k##Enum##Names[count];

// The enumeration has to be declared first, because defaultValue names one of its enumerators.
// quiet is not used here; it is accepted because the table passes four arguments, and it takes
// effect in the function's definition.
#define LIFESTONE_DECLARE_ENUM_WITH_LOOKUP(Enum, count, defaultValue, quiet)                                 \
    LIFESTONE_DECLARE_ENUM(Enum, count)                                                                      \
    constexpr int k##Enum##Default = defaultValue;                                                           \
    int Enum##FromName(const std::string& name);

// Generates the declarations for every listed enumeration. The two declaring macros can then be
// undefined, but the lists and tables must stay defined, since the source file expands them again
// for the names and lookups.
LIFESTONE_ENUMS_WITH_LOOKUP(LIFESTONE_DECLARE_ENUM_WITH_LOOKUP)
LIFESTONE_ENUMS_BY_INDEX_ONLY(LIFESTONE_DECLARE_ENUM)

#undef LIFESTONE_DECLARE_ENUM_WITH_LOOKUP
#undef LIFESTONE_DECLARE_ENUM

// The first value below count whose name equals name ignoring case. Otherwise, unless quiet, logs
// "Unknown %s name %s" with the enumeration's name as an error, and gives defaultValue.
int EnumFromName(const char* const* table, const std::string& name, int count, int defaultValue,
                 const char* enumName, bool quiet = false);
// The name of value; asTextKey wraps it as a text key ("$$" name "$$"). "" for a value outside the
// table's count.
std::string EnumNameAt(int value, const char* const* table, int count, bool asTextKey = false);
// The same with the count taken from the table's own type, so no caller can read past its end.
template <size_t N> std::string EnumToName(int value, const char* const (&table)[N], bool asTextKey = false)
{
    // N is deduced from a reference to an array, so a plain pointer does not compile here and has
    // to go to EnumNameAt with an explicit count. For kItemRarityNames N is 9, so 8 gives
    // "Legendary" and 9 is already out of range.
    return EnumNameAt(value, table, static_cast<int>(N), asTextKey);
}

// Gives the plain name, not the text key: 6 gives "Unique".
std::string ItemRarityToName(int value);
// Uses the world scale, so 3 gives "Legendary", again without the text key markers.
std::string WorldDifficultyLevelName(int value);

// The resistance stats "ResistancePhysical" to "ResistanceZombie" stand in damage-type order.
// Anything else logs an error and gives the first damage type, resp. "ResistancePhysical".
int StatToDamageType(int stat);
// Undoes StatToDamageType for 0 to 6: 2 becomes 119 + 2 = 121, ResistanceCold, and converts back
// to 2. Outside that range the round trip is lost, as 7 gives ResistancePhysical, which converts
// back to 0.
int DamageTypeToStat(int damageType);

// A table filled at run time (the database's entry types, the definitions' tables): an
// enumeration name, names by value and the value an unknown name gives.
class EnumNameTable
{
public:
    // Names count values, all empty for now; the default becomes 0.
    void Define(const std::string& enumName, int count);
    // Nothing happens for a value outside the table.
    void SetName(int value, const std::string& name);
    // Must follow Define, which resets the default to 0. The value is not checked against the
    // table, so one outside it, such as -1, is kept and returned by ValueOf as it is.
    void SetDefault(int value) { m_default = value; }

    // The name of value; "" outside the table.
    std::string NameOf(int value) const;
    // The first value whose name equals name ignoring case; otherwise logs "Unknown %s name %s"
    // as an error and gives the default.
    int ValueOf(const std::string& name) const;

    // The reference is to the member, so it lasts only as long as the table, and a later Define
    // changes the text behind it.
    const std::string& EnumName() const { return m_enumName; }
    // Taken from the vector's size, so the range checks always match the storage; 0 until Define
    // has run.
    int Count() const { return int(m_names.size()); }
    int Default() const { return m_default; }
    // Position in the vector is the value. Define refills it, so pointers or iterators to single
    // names must not be kept across that call.
    const std::vector<std::string>& Names() const { return m_names; }

private:
    // Used in the error for an unknown name; it plays no part in matching.
    std::string m_enumName;
    std::vector<std::string> m_names;
    // Starts at 0, so a table that was never defined logs an error and returns 0 for every name.
    int m_default = 0;
};
