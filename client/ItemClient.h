// The client's mirror of one item of the local player's inventories: the shared item record, the
// item's sounds and its client skills, its install timer, and the player's wishes for the item (use,
// repair, salvage, craft and the paid services) checked here as the server would and then sent to it
// as one command line.
#pragma once

#include "content/ResourceManager.h"
#include "gamedata/ItemBase.h"

#include <memory>
#include <string>

class EntityClient;
class InventoryClient;
class LocalPlayerAccess;

class ItemClient : public ItemBase
{
public:
    static constexpr int kNoCraftingType = 9; // CraftingType: none chosen
    static constexpr int kAttackCursor = 2;   // the interaction cursor of an entity one may attack

    ItemClient();
    ~ItemClient() override;

    // The shared reading, then the sounds and the skill hint of the same entry.
    void ReadDatabase(DatabaseEntry* entry) override;
    bool HasUseAction() const override { return CanUse(); }
    float GetPriceRate() const override { return GetSupplyPriceMult(); }
    // The shared roll from the seed, then the item's client skills.
    void RollInstanceValues() override;
    GameBase* GetGame() const override;
    bool IsServerItem() const override { return false; }
    SkillDefinition* GetSkill() const override;
    SkillBase* GetSkillInstance() const override { return m_useSkill.get(); }
    float GetSkillReuseFraction() const override { return GetUseSkillCooldownFraction(); }
    float GetSkillDps() const override { return GetUseSkillDamageRate(); }
    bool GrantsBoardEnemy() const override { return UseSkillBoardsEnemy(); }
    // The per-frame install tick with the holder.
    void TickOwned(float dt, EntityBase* owner) override;
    void StopInstall() override;

    // False without the local player and while its timer of the item's kind runs; else the shared rule.
    bool CanUse() const;
    // The game state's food, drink or item price factor.
    float GetSupplyPriceMult() const;
    // The client skills of "OnUseSkill" and "PassiveSkill", at the item's level.
    void CreateSkills();
    float GetUseSkillCooldownFraction() const;
    float GetUseSkillDamageRate() const;
    bool UseSkillBoardsEnemy() const;
    SkillBase* GetUseSkill() const { return m_useSkill.get(); }
    SkillBase* GetPassiveSkill() const { return m_passiveSkill.get(); }
    bool CanUseWithoutTarget() const { return m_canUseWithoutTarget; }
    void SetCanUseWithoutTarget(bool value) { m_canUseWithoutTarget = value; }
    // Before the item goes back to its pool: an equipped item stops installing, the skills go.
    void ReleaseInstance();
    // The drop sound at the local player.
    void PlaySound() const;

    // The requests. Each needs the local player; each sends one line or shows its notice. RequestUse is
    // true when the request was handled (sent, or refused for power or cooldown), false when nothing
    // could be used (no player, no target for an item that needs one).
    bool RequestUse(int group, int slot, bool repeat);
    void RequestRepair(int group, int slot);
    void RequestSalvage(int group, int slot);
    void RequestCraft(int group, int slot);
    void RequestPayCrew(int group, int slot);
    void RequestReducePowerLoad(int group, int slot);
    void RequestEnhance(int group, int slot);
    void RequestIncreaseDurability(int group, int slot);
    void RequestCustomOrder(int group, int slot);

    ResourceHandle useSound;  // invalid when the entry names none
    ResourceHandle dropSound;
    bool showSkillHint = false;
    // A use request of the use skill went and the server has not answered it; a repeated use waits.
    bool useRequestPending = false;
    InventoryClient* inventory = nullptr; // the holding inventory; not owned

private:
    LocalPlayerAccess* Player() const;
    // Sends the line when the player has money for cost (above 0), else shows the notice; true when sent.
    bool SendPaid(int cost, const char* notEnoughNotice, const std::string& line, bool purchaseSound);
    EntityClient* ChooseTarget(bool repeat) const;
    // Whether another item of the holder's equipment still installs.
    bool AnyEquipmentInstalling() const;

    std::unique_ptr<SkillBase> m_useSkill;
    std::unique_ptr<SkillBase> m_passiveSkill;
    bool m_canUseWithoutTarget = false;
};
