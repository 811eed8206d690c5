// The widget of one inventory place (an equipment place, a place of the main group or a bag, a
// stash, loot or vendor place, a covenant technology place). It never holds an item: every frame it
// looks the item up in the client's inventory mirrors by its group and index, draws its icon with the
// state overlays and answers the highlight window with the item's description.
#pragma once

#include "content/ResourceManager.h"
#include "ui/widgets/UISlotBase.h"

#include <string>

class DatabaseEntry;
class ItemBase;

class UIItemSlot : public UISlotBase
{
public:
    UIItemSlot();
    UIItemSlot(const UIItemSlot& other) = default;
    ~UIItemSlot() override;
    UIWidget* Clone() const override { return new UIItemSlot(*this); }

    // --- widget operations ---
    void Draw() override;
    void Update(float dt) override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    bool GetCompareItems(int x, int y, void*& first, void*& second) override;
    void Setup() override;
    // A right press (or a left one with "EitherButtonToUseItem") uses, buys or opens the bag; a left
    // press picks the item up (the slot becomes the held widget) or puts the carried one here.
    void OnClicked(int button, bool down, int x, int y) override;
    // Released over no menu: given to the friendly entity under the mouse, else dropped to the ground.
    void OnDropOutside() override;
    // Released over a party member's widget: given to that member.
    bool DropOnto(UIWidget* target) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;
    std::string GetDisplayName() const override;
    bool IsAtLocation(int slotGroup, int slotIndex) const override
    {
        return slotGroup == group && slotIndex == index;
    }

    // --- slot operations ---
    void GetSlotLocation(SlotKind& kind, int& first, int& second) const override;
    void SetSlotLocation(int first, int second) override;
    void ClearSlotLocation() override;
    int GetContentEntryId() const override;
    void SetContentEntryById(int entryId) override;
    bool RelocateContent(bool searchInventory) override;
    bool ForceUseOn(EntityBase* entity) override;
    bool Use(bool repeat) override;
    bool RepeatsWhileHeld() const override;
    bool IsStackable() const override;

    // The item the slot shows, or null.
    ItemBase* GetItem() const;
    bool IsGambleView() const;
    bool IsDetailVisible() const;
    void RefreshIcon();
    std::string GetItemTextureName(ItemBase* item) const;
    // Whether the carried item could be put here (outlines and drop highlights).
    bool CouldTakeHeldItem() const;
    // Sends "dropItem" for the slot's place, unchecked.
    static void DropItem(UIItemSlot* slot);
    // A vendor place's item to (toGroup, toIndex): "buyItem", or "gambleItem" in gambling mode.
    static void BuyItem(UIItemSlot* slot, int toGroup, int toIndex);
    // An own item to a vendor place, after the local refusals.
    static void SellItem(UIItemSlot* slot, int toGroup, int toIndex);
    // The player's money (or the covenant's crystals) covers the item's price.
    static bool CanAfford(const UIItemSlot* slot);
    // The history name: the item's text file.
    std::string GetHistoryName() const;

    // --- fields, in declared order ---
    int group;
    int index = -1;
    int itemSlotType;
    bool vendorSlot = false;
    bool repurchaseSlot = false;
    ResourceHandle whiteImage;
    ResourceHandle timerImage;
    ResourceHandle equipmentHighlight;
    ResourceHandle equipmentHighlightBad;
    ResourceHandle itemOutline;
    ResourceHandle unidentifiedImage;
    ResourceHandle almostBrokenImage;
    ResourceHandle brokenImage;
    ResourceHandle foregroundImage;
    ResourceHandle unhappyCrewImage;
    ResourceHandle crewLeftImage;
    ResourceHandle boardingImage;
    ResourceHandle socketImage;
    ResourceHandle cursedImage;
    ResourceHandle heavySlotImage;
    ResourceHandle mediumSlotImage;
    ResourceHandle lightSlotImage;
    DatabaseEntry* contentEntry = nullptr;
    DatabaseEntry* shownEntry = nullptr;
    bool onlyDrop = false;
    std::string emptyTexture;
    Color emptyColor;
    bool hideIfEmpty = true;
    bool canMove = true;
    bool useDataFromHull = false;
    bool checkRelations = false;
    bool covenantTechSlot = false;
    bool titleOnly = false;
    std::string titleName;

private:
    bool IsVendorLoot() const;
    // The bag group a bag place opens (the inventory's bag table), else -1.
    int BagGroup() const;
    bool MayTake() const;
    bool BagAccepts(const UIItemSlot* carried) const;
    bool HasItemsInBag() const;
    bool MayPlace(const ItemBase* item) const;
    void UseFromClick();
    void LeftPress();
    void PutCarriedHere(UIItemSlot& carried);
    void DrawImage(const ResourceHandle& image, float x0, float y0, float x1, float y1, const Color& colour,
                   float alpha) const;
};
