/*
 * Turns layout keys into a slot's place and appearance, then draws that place and describes it in
 * tooltips. ReadParameter fills group and index from the key table, and nearly everything
 * afterwards goes through GetItem, which resolves the two into an item or null at the moment of
 * the call. Update compares the item's database entry with shownEntry and calls RefreshIcon when
 * they differ, while Draw reads counts, timers and wear from the item itself. A second entry,
 * contentEntry, remembers what a place was assigned for, so RelocateContent can find the same kind
 * of item again after it has moved.
 */
#include "ui/widgets/UIItemSlot.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "content/ShaderHandles.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "render/GraphicsSystem.h"
#include "ui/UIGameView.h"
#include "ui/UISystem.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kShaderKindInterface = 6;
constexpr float kHighlightBackgroundAlpha = 0.9f;
constexpr float kHighlightTextMaxWidth = 300.0f;
constexpr int kItemFontType = 2;
constexpr int kStackFontSlot = 3;    // the built-in font of the stack count
constexpr int kVersionFontSlot = 2;  // the built-in font of the technology version
constexpr float kBlinkPeriod = 0.5f;
constexpr float kWipeAlpha = 0.75f;
constexpr float kWornAlpha = 0.6f;
constexpr float kPowerShadeAlpha = 0.25f;
constexpr float kBoardingBarAlpha = 0.5f;
constexpr int kRelationTreatyLow = 6; // relation states 6 to 8 are treaties; a weapon needs 7 or 8
constexpr int kRelationTreatyArms = 7;
constexpr int kRelationTreatyHigh = 8;
constexpr int kGambleHiddenIndexLow = 22; // these two vendor places never hide their goods
constexpr int kGambleHiddenIndexHigh = 23;
constexpr int kTownArmoryIndex = 16;
const char* const kBlackTexture = "Textures/black.tga";

// The weight classes' outline colours: Heavy, Medium, Light.
const Color kWeightColours[3] = {Color(0.929f, 0.337f, 0.188f), Color(0.969f, 0.914f, 0.0f),
                                 Color(0.0f, 0.969f, 0.22f)};
// The built-in overlay image of each rarity (-1 none): common ones share one, rare ones another.
const int kRarityOverlaySlot[kItemRarityCount] = {-1, 15, 15, 16, 16, 17, 18, 19, 20};

// The weight class (0 Heavy, 1 Medium, 2 Light) of an item type or a slot type; -1 for none.
int WeightClass(int type, int heavy, int medium, int light)
{
    // The three constants are parameters because item types and slot types are separate
    // enumerations. The result indexes kWeightColours, so callers test for -1 first.
    return type == heavy ? 0 : type == medium ? 1 : type == light ? 2 : -1;
}

// The "GameSystem" image of a key, requested as an interface shader into the handle.
void RequestSystemImage(const char* key, ResourceHandle& handle)
{
    // Released before the early return, so a missing system or an unset name leaves no earlier
    // image behind. DrawImage skips a handle that is not valid.
    handle.Release();
    if (!g_gameData || !g_shaderHandles)
        return;
    std::string name = g_gameData->GetSystemString(key);
    if (!name.empty())
        g_shaderHandles->SetShaderHandle(name, handle, kShaderKindInterface);
}

// Looks only at the first character after an optional minus: "16" and "-1" are numbers, "-" and an
// empty token are not. Anything else is taken as the name of an equipment location.
bool IsNumberToken(const std::string& token)
{
    size_t i = (!token.empty() && token[0] == '-') ? 1 : 0;
    return i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]));
}

// A value that cannot be read counts as false, so such a key also switches off flags that start as
// true, like canMove and hideIfEmpty.
bool ReadFlag(Tokenizer& t)
{
    bool value = false;
    return t.ReadBool(value) && value;
}

using SlotKeyReader = void (*)(UIItemSlot&, Tokenizer&);
// The readers are lambdas without captures, which convert to plain function pointers; the slot to
// fill is therefore passed in as an argument.
struct SlotKey
{
    const char* key;
    SlotKeyReader read;
};

// The keys of the item slot, in matching order.
const SlotKey kSlotKeys[] = {
    {"inventorySlot",
     [](UIItemSlot& w, Tokenizer& t)
     {
         // The group must be read before the place, as both come from the same token stream. A
         // place of "3" gives index 3, while a word is looked up as an equipment location.
         std::string groupName = t.ReadString(false);
         int groupValue = EnumFromName(kInventoryGroupIndexNames, groupName, kInventoryGroupIndexCount, 0,
                                       "InventoryGroupIndex");
         std::string place = t.ReadString(false);
         w.group = groupValue;
         w.index = IsNumberToken(place) ? std::atoi(place.c_str()) : EquipedLocationFromName(place);
     }},
    {"itemSlotType",
     [](UIItemSlot& w, Tokenizer& t) { w.itemSlotType = ItemSlotTypeFromName(t.ReadString(false)); }},
    {"vendorSlot", [](UIItemSlot& w, Tokenizer& t) { w.vendorSlot = ReadFlag(t); }},
    {"repurchaseSlot", [](UIItemSlot& w, Tokenizer& t) { w.repurchaseSlot = ReadFlag(t); }},
    {"onlyDrop", [](UIItemSlot& w, Tokenizer& t) { w.onlyDrop = ReadFlag(t); }},
    {"texture",
     [](UIItemSlot& w, Tokenizer& t)
     {
         // Kept apart from the current texture because RefreshIcon replaces that one with the
         // item's picture and needs this name to restore the empty look.
         w.emptyTexture = t.ReadString(false);
         w.SetTexture(w.emptyTexture);
     }},
    {"foregroundTexture",
     [](UIItemSlot& w, Tokenizer& t)
     {
         std::string name = t.ReadString(false);
         w.foregroundImage.Release();
         if (g_shaderHandles && !name.empty())
             g_shaderHandles->SetShaderHandle(name, w.foregroundImage, kShaderKindInterface);
     }},
    {"color",
     [](UIItemSlot& w, Tokenizer& t)
     {
         Color c;
         FindColor(c, t.ReadString(false));
         // Stored twice: RefreshIcon overwrites color with the item's tint and takes emptyColor
         // back when the item is gone.
         w.color = c;
         w.emptyColor = c;
     }},
    {"hideIfEmpty", [](UIItemSlot& w, Tokenizer& t) { w.hideIfEmpty = ReadFlag(t); }},
    {"canMove", [](UIItemSlot& w, Tokenizer& t) { w.canMove = ReadFlag(t); }},
    {"useDataFromHull", [](UIItemSlot& w, Tokenizer& t) { w.useDataFromHull = ReadFlag(t); }},
    {"checkRelations", [](UIItemSlot& w, Tokenizer& t) { w.checkRelations = ReadFlag(t); }},
    {"covenantTechSlot", [](UIItemSlot& w, Tokenizer& t) { w.covenantTechSlot = ReadFlag(t); }},
    {"titleOnly", [](UIItemSlot& w, Tokenizer& t) { w.titleOnly = ReadFlag(t); }},
    {"titleName", [](UIItemSlot& w, Tokenizer& t) { w.titleName = t.ReadString(false); }},
};
static_assert(std::size(kSlotKeys) == 15, "the item slot's keys");

// The slot whose item is being carried. Null when the held widget is of another kind or its item
// has disappeared since, so callers may dereference GetItem() of the result.
const UIItemSlot* HeldItemSlot()
{
    if (!g_uiSystem)
        return nullptr;
    const auto* held = dynamic_cast<const UIItemSlot*>(g_uiSystem->heldWidget);
    return held && held->GetItem() ? held : nullptr;
}

// The colour-table index of a rarity's colour code ("^cNNN"); 0 without one.
int RarityColorIndex(int rarity)
{
    // The code must have at least five characters; for "^c005" the digits start at offset 2 and
    // give 5.
    std::string code = g_gameData ? g_gameData->GetRarityColorCode(rarity) : std::string();
    return code.size() >= 5 ? std::atoi(code.c_str() + 2) : 0;
}

// Without an interface system the answer is a constant true, so blinking marks stay visible.
bool BlinkLit()
{
    return !g_uiSystem || g_uiSystem->BlinkPhase(kBlinkPeriod);
}
} // namespace

// A new slot has index -1, for which GetItem returns null and Update stops after the base class,
// so it stays inert until a layout key or SetSlotLocation gives it a place.
UIItemSlot::UIItemSlot() : group(InventoryGroupIndex::Loot), itemSlotType(ItemSlotType::General)
{
    emptyColor = UIColor(ColorType::White);
    highlightBackgroundAlpha = kHighlightBackgroundAlpha;
    highlightTextMaxWidth = kHighlightTextMaxWidth;
    if (g_graphicsSystem)
    {
        whiteImage = g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotWhite);
        timerImage = g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotUIBlack);
    }
    RequestSystemImage("TextureNameEquipmentSlotHighlight", equipmentHighlight);
    RequestSystemImage("TextureNameEquipmentSlotHighlightBad", equipmentHighlightBad);
    RequestSystemImage("TextureNameItemOutline", itemOutline);
    RequestSystemImage("TextureNameUnidentifiedItem", unidentifiedImage);
    RequestSystemImage("TextureNameAlmostBrokenItem", almostBrokenImage);
    RequestSystemImage("TextureNameBrokenItem", brokenImage);
    RequestSystemImage("TextureNameUnhappyCrew", unhappyCrewImage);
    RequestSystemImage("TextureNameCrewLeft", crewLeftImage);
    RequestSystemImage("TextureNameBoarding", boardingImage);
    RequestSystemImage("TextureNameSocket", socketImage);
    RequestSystemImage("TextureNameCursedItem", cursedImage);
    RequestSystemImage("TextureNameHeavySlot", heavySlotImage);
    RequestSystemImage("TextureNameMediumSlot", mediumSlotImage);
    RequestSystemImage("TextureNameLightSlot", lightSlotImage);
    if (g_gameData)
        SetFont(g_gameData->GetFontName(kItemFontType));
}

UIItemSlot::~UIItemSlot() = default; // the base widget's destructor ends a carry of it

// The slot's own keys are matched first, ignoring case, so they take precedence over a base key of
// the same name. A key handled here returns false; for others the base class decides the result.
bool UIItemSlot::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    for (const SlotKey& entry : kSlotKeys)
        if (CompareNoCase(key, entry.key) == 0)
        {
            entry.read(*this, tokenizer);
            return false;
        }
    return UISlotBase::ReadParameter(key, tokenizer);
}

// --- finding the item ---

ItemBase* UIItemSlot::GetItem() const
{
    const UIGameView& view = GetUIGameView();
    // Index -1 means that no place is assigned, and without a local player there is no inventory
    // to look in. Callers must expect null in both cases.
    if (index == -1 || !view.HasLocalPlayer())
        return nullptr;
    // Tested before the stash mapping because such a slot ignores its own group; only the index
    // selects the technology.
    if (covenantTechSlot)
        return view.GetInventoryItem(UIInventoryOwner::CovenantTech, InventoryGroupIndex::Loot, index);
    // An open stash's places and bags stand in the loot groups; loot bags without one show nothing.
    UIInventoryOwner owner = UIInventoryOwner::Player;
    // MapOpenStashGroup takes owner and shown by reference, so a copy is passed and the widget's
    // own group stays as configured.
    int shown = group;
    if (view.MapOpenStashGroup(owner, shown))
        return view.GetInventoryItem(owner, shown, index);
    if (group >= InventoryGroupIndex::LootBag1 && group <= InventoryGroupIndex::LootBag8)
        return nullptr;
    return view.GetInventoryItem(UIInventoryOwner::Player, group, index);
}

// True for goods lying in the loot group while the player deals with a vendor. Ownership of the
// place is judged by the group here, not by the vendorSlot flag.
bool UIItemSlot::IsVendorLoot() const
{
    const UIGameView& view = GetUIGameView();
    return group == InventoryGroupIndex::Loot && view.HasInteractionEntity() && view.InteractionIsVendor();
}

// A gambler counts at any time, an ordinary vendor only while the gambling mode is on. The group
// is not tested, so code that means the vendor's goods combines this with IsVendorLoot or
// vendorSlot.
bool UIItemSlot::IsGambleView() const
{
    const UIGameView& view = GetUIGameView();
    if (!view.HasInteractionEntity() || index == kGambleHiddenIndexLow || index == kGambleHiddenIndexHigh)
        return false;
    return view.InteractionIsGambler() || (view.InteractionIsVendor() && view.GetItemModes().gambling);
}

bool UIItemSlot::IsDetailVisible() const
{
    // Only loot places with checkRelations can be concealed. An empty one counts as visible, since
    // there is nothing to hide.
    if (!checkRelations || group != InventoryGroupIndex::Loot)
        return true;
    ItemBase* item = GetItem();
    if (!item)
        return true;
    const UIGameView& view = GetUIGameView();
    if (!view.HasInteractionEntity())
        return false;
    int state = view.GetInteractionRelationState();
    // Relation state 6 reveals an engine or other part but conceals a weapon, state 7 or 8 reveals
    // both, and a state above 8 conceals both.
    int lowest = item->IsWeapon() ? kRelationTreatyArms : kRelationTreatyLow;
    return state >= lowest && state <= kRelationTreatyHigh;
}

std::string UIItemSlot::GetItemTextureName(ItemBase* item) const
{
    if (!item)
        return std::string();
    // A gamble does not show which special item it is: the base item's picture stands in.
    if (group == InventoryGroupIndex::Loot && IsVendorLoot() && IsGambleView() && item->IsSpecialRarity())
        if (DatabaseEntry* base = ItemBase::FindBaseItemEntry(item->GetEntry(), item->Rarity))
        {
            // Without a base entry, or when that entry names no texture, the item's own picture is
            // used after all.
            std::string name = DatabaseEntry::GetString(base, "TextureName");
            if (!name.empty())
                return name;
        }
    return item->TextureName;
}

// Brings texture, tint and shownEntry in line with the place's present content. A carry of this
// widget ends first, because Update calls this when the entry changed and what was picked up is
// then no longer here.
void UIItemSlot::RefreshIcon()
{
    if (g_uiSystem && g_uiSystem->heldWidget == this)
        g_uiSystem->heldWidget = nullptr;
    if (ItemBase* item = GetItem())
    {
        shownEntry = item->GetEntry();
        SetTexture(GetItemTextureName(item));
        color = Color(item->Color[0], item->Color[1], item->Color[2]);
        return;
    }
    // The empty look is chosen in this order: the configured texture, then no texture for places
    // that hide when empty, then the black square.
    if (!emptyTexture.empty())
        SetTexture(emptyTexture);
    else if (hideIfEmpty)
        SetTexture(std::string());
    else
        SetTexture(kBlackTexture);
    color = emptyColor;
    shownEntry = nullptr;
}

void UIItemSlot::Setup()
{
    // Update does not refresh a place that is empty from the start, since shownEntry is null as
    // well, so the black square has to be set here.
    if (!hideIfEmpty)
        SetTexture(kBlackTexture);
}

void UIItemSlot::Update(float dt)
{
    UISlotBase::Update(dt);
    if (index == -1)
        return;
    ItemBase* item = GetItem();
    DatabaseEntry* now = item ? item->GetEntry() : nullptr;
    // Entries are compared, not item pointers, so an item replaced by another of the same entry
    // keeps its icon. The second test catches an item that has no entry, which the first cannot
    // tell from an empty place.
    if (now != shownEntry || (item == nullptr) != (shownEntry == nullptr))
        RefreshIcon();
    // The use hint: raised once when a quick-use item becomes ready again.
    const UIGameView& view = GetUIGameView();
    if (inUseSlot && item && view.HasLocalPlayer() && item->GetEntry() &&
        DatabaseEntry::GetInt(item->GetEntry(), "ShowSkillHint", 0) != 0)
    {
        float remaining = view.GetItemTimerRemaining(item);
        if (remaining <= 0.0f && !readyLatch)
            GetUIGameView().AddUseHint(this);
        // Set after the test above, so that the hint fires on the change only. With 1.2 seconds
        // left the latch is false; in the first frame at 0 the hint is added and the latch turns
        // true, which blocks further hints until the timer runs again.
        readyLatch = remaining <= 0.0f;
    }
}

// --- drawing ---

void UIItemSlot::DrawImage(const ResourceHandle& image, float x0, float y0, float x1, float y1,
                           const Color& colour, float imageAlpha) const
{
    // This check lets Draw pass images that were never configured, such as foregroundImage,
    // without testing them first.
    if (!g_graphicsSystem || !image.IsValid())
        return;
    TextureRectParams params;
    params.graphics = g_graphicsSystem;
    // Only the address of the handle is passed, so the image has to outlive the draw call; the
    // callers pass members or the graphics system's own slots.
    params.shader = &image;
    params.x0 = x0;
    params.y0 = y0;
    params.x1 = x1;
    params.y1 = y1;
    params.alpha = imageAlpha;
    g_graphicsSystem->DrawTextureRect(params, colour);
}

// A quick test for outlines by group and slot type. It does not replace MayPlace, which decides
// whether a move is really requested.
bool UIItemSlot::CouldTakeHeldItem() const
{
    if (!fullDisplay || drawnAtCursor)
        return false;
    // Loot places qualify only with a slot type that sorts before Ranged, so this depends on the
    // order of the ItemSlotType values.
    bool placeTakesItems = group == InventoryGroupIndex::Main || group == InventoryGroupIndex::Equipment ||
                           group == InventoryGroupIndex::House || group == InventoryGroupIndex::Bookshelf ||
                           (group == InventoryGroupIndex::Loot && itemSlotType < ItemSlotType::Ranged);
    const UIItemSlot* held = HeldItemSlot();
    return placeTakesItems && held && held->GetItem()->FitsSlotType(itemSlotType);
}

// Draws from back to front: the base class paints the icon, then each overlay goes on top of the
// earlier ones, so the order of the blocks decides what covers what.
void UIItemSlot::Draw()
{
    if (!IsVisible(false) || !g_graphicsSystem)
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    const UIGameView& view = GetUIGameView();
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    const float x = p.x, y = p.y, w = s.x, h = s.y;
    const Color white = UIColor(ColorType::White);
    ItemBase* item = GetItem();
    // Replaces the icon by three lines of text, 10 units apart: title, level and item name. An
    // empty place of this kind continues with the normal drawing.
    if (titleOnly && item)
    {
        DrawText(Vec2(x, y), titleName, color, useTextBackdrop, textBackgroundAlpha);
        std::string level;
        MakeTextKey(level, "TechLevelFormat", "%d", item->ItemLevel);
        DrawText(Vec2(x, y + 10.0f), level, color, useTextBackdrop, textBackgroundAlpha);
        DrawText(Vec2(x, y + 20.0f), item->GetDisplayName(true, false), color, useTextBackdrop,
                 textBackgroundAlpha);
        return;
    }
    // An item on offer for gambling that does not allow modifiers is concealed altogether: no
    // icon, no overlays, and no tooltip from GetHighlightText.
    bool hiddenGamble = item && IsVendorLoot() && IsGambleView() && !item->ModifiersAllowed;
    bool details = IsDetailVisible();
    if (details && !hiddenGamble)
        UISlotBase::Draw();
    else
    {
        details = false;
        // The icon is swapped for the empty texture just for the base drawing, and RefreshIcon
        // restores it afterwards. A concealed gamble ends there, while an item hidden by relations
        // goes on to the overlays with details set to false.
        SetTexture(emptyTexture);
        UISlotBase::Draw();
        RefreshIcon();
        if (hiddenGamble)
            return;
    }
    if (!item)
        return;
    // The cooldown wipe of the item's timer.
    float fraction = 0.0f;
    // The test also prevents a division by zero for items without a timer. With 3 of 12 seconds
    // left the fraction is 0.25, so a quarter of the sweep remains.
    if (item->ItemTimerTime > 0.0f)
        fraction = view.GetItemTimerRemaining(item) / item->ItemTimerTime;
    if (fraction > 0.0f)
        graphics.DrawCooldownSweep(timerImage, UIColor(ColorType::Black), x, y, w, h, kWipeAlpha, fraction);
    if (!view.HasLocalPlayer())
        return;
    // Centred in the lower half: on a place 40 by 40 the image covers 10 to 30 across and 20 to 40
    // down.
    if (item->IsIdentified() && item->Cursed)
        DrawImage(cursedImage, x + w / 4.0f, y + h / 2.0f, x + 3.0f * w / 4.0f, y + h, white, 1.0f);
    if (details)
        if (const EntityBase* player = view.GetPlayerEntity())
        {
            // Limits the requirement mark to items that can be worn, used or socketed, and relics.
            // For other types a failed CanBeUsedBy is not shown.
            bool applies = item->IsEquippableType() || item->CanBeUsed || item->MightBeAbleToUse ||
                           item->FitsIntoSocket || item->ItemType == ItemType::Relic;
            bool fails = !item->CanBeUsedBy(player, true, false);
            if (applies && fails)
            {
                // The second check differs in its last argument only and runs after the strict one
                // has failed; passing it selects the milder image.
                bool almost = item->CanBeUsedBy(player, true, true);
                int slot = almost ? 22 : 21; // the "DontMeetRequirements" images, temporary and for good
                DrawImage(graphics.GetDefaultTextureSlot(slot), x, y + h / 2.0f, x + w / 2.0f, y + h, white, 1.0f);
            }
        }
    if (item->ItemType == ItemType::Bag && view.IsBagOpen(group, index))
        DrawImage(graphics.GetDefaultTextureSlot(23), x, y, x + w, y + h, white, 1.0f);
    // Decided by the largest possible stack, not the present one, so a single item of a stackable
    // kind still shows "1".
    if (item->MaxStack > 1)
    {
        std::string count = FormatString("%d", item->StackCount);
        const ResourceHandle& small = graphics.GetDefaultTextureSlot(kStackFontSlot);
        TextSize size = graphics.MeasureText(count, small);
        // Right-aligned to the lower edge: for a place at x 100 that is 40 wide, a count 12 wide
        // starts at 127.
        float tx = x + w - size.width - 1.0f, ty = y + h - size.height + 2.0f;
        graphics.DrawText(count, small, tx, ty, white, true, 1.0f, 0.0f);
        graphics.DrawText(count, small, tx, ty, white, false, 1.0f, 0.0f);
    }
    if (itemSlotType == ItemSlotType::Bag &&
        (group == InventoryGroupIndex::Main || group == InventoryGroupIndex::Loot))
    {
        // The place of a bag determines the group of its contents: place 1 of the main group opens
        // group 3, place 1 of the loot group opens group 17. OwnBagGroup in the click code uses
        // the same offsets, so both must change together.
        int bagGroup = group == InventoryGroupIndex::Main ? index + 2 : index + 16;
        // A stash's bag counts where it really lies (the counts read the player's own inventory).
        UIInventoryOwner owner = UIInventoryOwner::Player;
        int mapped = bagGroup;
        if (view.MapOpenStashGroup(owner, mapped) && owner == UIInventoryOwner::Player)
            bagGroup = mapped;
        std::string fill = FormatString("%d/%d", view.CountInventoryItems(bagGroup),
                                        view.GetInventoryGroupSize(bagGroup));
        TextSize size = graphics.MeasureText(fill, font);
        graphics.DrawText(fill, font, x + w / 2.0f - size.width / 2.0f, y + h - size.height, white, true, 1.0f,
                          0.0f);
    }
    // A magic item keeps its version numeral back until it is identified.
    if (item->TechVersion > 0 && item->ShowTechVersionOnIcon && !(item->IsMagic() && !item->IsIdentified()))
    {
        std::string version = RomanNumeral(item->TechVersion);
        const ResourceHandle& versionFont = graphics.GetDefaultTextureSlot(kVersionFontSlot);
        TextSize size = graphics.MeasureText(version, versionFont);
        graphics.DrawText(version, versionFont, x + (w - size.width) / 2.0f, y + (h - size.height) / 2.0f, white,
                          true, 1.0f, 0.0f);
    }
    // Broken is tested first, so a broken item does not get the low-durability image as well. The
    // crew pair below works the same way, with leaving before unhappy.
    if (item->IsBroken())
        DrawImage(brokenImage, x, y, x + w, y + h, white, kWornAlpha);
    else if (item->IsDurabilityLow())
        DrawImage(almostBrokenImage, x, y, x + w, y + h, white, kWornAlpha);
    if (item->IsCrewLeaving())
        DrawImage(crewLeftImage, x, y, x + w, y + h, white, 1.0f);
    else if (item->IsCrewUnhappy())
        DrawImage(unhappyCrewImage, x, y, x + w, y + h, white, 1.0f);
    DrawImage(foregroundImage, x - 1.0f, y - 1.0f, x + w + 1.0f, y + h + 1.0f, white, 1.0f);
    if (item->SocketsAdded > 0)
        DrawImage(socketImage, x, y, x + w, y + h, white, 1.0f);
    if (item->ItemType == ItemType::Heavy && heavySlotImage.IsValid())
        DrawImage(heavySlotImage, x, y, x + w, y + h, white, 1.0f);
    else if (item->ItemType == ItemType::Medium && mediumSlotImage.IsValid())
        DrawImage(mediumSlotImage, x, y, x + w, y + h, white, 1.0f);
    else if (item->ItemType == ItemType::Light && lightSlotImage.IsValid())
        DrawImage(lightSlotImage, x, y, x + w, y + h, white, 1.0f);
    // Goods offered for a gamble get neither the unidentified mark nor the rarity outline.
    bool vendorGamble = IsVendorLoot() && IsGambleView();
    if (item->IsMagic() && !item->IsIdentified() && !vendorGamble)
        DrawImage(unidentifiedImage, x, y, x + w, y + h, white, 1.0f);
    // The quest mark and the better-than-equipped mark share the lower right quarter, so at most
    // one is drawn and the quest wins. The comparison is left out for the main, equipment and
    // house groups and for unidentified or concealed items.
    if (view.IsItemNeededByQuest(item))
        DrawImage(graphics.GetDefaultTextureSlot(13), x + w / 2.0f, y + h / 2.0f, x + w, y + h, white, 1.0f);
    else if (group != InventoryGroupIndex::Main && group != InventoryGroupIndex::Equipment &&
             group != InventoryGroupIndex::House && item->IsIdentified() && !IsGambleView() && details &&
             view.IsBetterThanEquipped(item))
        DrawImage(graphics.GetDefaultTextureSlot(14), x + w / 2.0f, y + h / 2.0f, x + w, y + h, white, 1.0f);
    // Both values are taken once, so the outline and the highlight below agree on the blink phase
    // within a frame.
    bool couldTake = CouldTakeHeldItem();
    bool lit = BlinkLit();
    const UISystem* ui = g_uiSystem;
    if (ui && ui->ShowItemSlotOutlines)
    {
        int weight = WeightClass(item->ItemType, ItemType::Heavy, ItemType::Medium, ItemType::Light);
        // The item's own outline is skipped in the dark half of the blink if the carried item
        // would fit here; otherwise it would stay on steadily and the blinking would not be seen.
        if (weight >= 0 && !(couldTake && !lit))
            DrawImage(itemOutline, x, y, x + w, y + h, kWeightColours[weight], 1.0f);
    }
    else if (ui && ui->ShowItemRarityOutlines && !vendorGamble && item->Rarity != ItemRarity::Normal)
        DrawImage(itemOutline, x, y, x + w, y + h, UIColor(RarityColorIndex(item->Rarity)), 1.0f);
    // While an item is carried, the places it could go blink.
    if (const UIItemSlot* held = HeldItemSlot(); held && lit)
    {
        int weightSlot = WeightClass(itemSlotType, ItemSlotType::Heavy, ItemSlotType::Medium, ItemSlotType::Light);
        // A value of -1 allows any fitting place; a value of 5 highlights only the place with
        // index 5. Places with a weight class ignore it and use their class colour.
        int forced = held->GetItem()->ForcedItemSlot;
        if (weightSlot >= 0)
        {
            if (couldTake)
                DrawImage(itemOutline, x, y, x + w, y + h, kWeightColours[weightSlot], 1.0f);
        }
        else if (couldTake && (forced == -1 || forced == index))
            DrawImage(equipmentHighlight, x, y, x + w, y + h, white, 1.0f);
    }
    // Rarity overlay.
    int overlay = item->Rarity >= 0 && item->Rarity < kItemRarityCount ? kRarityOverlaySlot[item->Rarity] : -1;
    // Here -1 covers both a rarity without an image and a value outside the table, which must not
    // be used as an index.
    if (overlay >= 0)
        DrawImage(graphics.GetDefaultTextureSlot(overlay), x, y, x + w, y + h, white, 1.0f);
}

// --- highlight and comparison ---

bool UIItemSlot::GetHighlightText(int x, int y, std::string& text, std::string& extra)
{
    const UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer())
        return false;
    // Tested before everything that touches the item, so a concealed item gives away neither its
    // name nor its values. The colour codes around the key switch the text colour and set it back.
    if (!IsDetailVisible())
    {
        text += "^c005$$ComponentStatusClassified$$^c145";
        return true;
    }
    if (titleOnly)
        return false;
    ItemBase* item = GetItem();
    bool vendorLoot = IsVendorLoot();
    if (item && IsGambleView() && vendorLoot && !item->ModifiersAllowed)
        return false;
    if (!item)
    {
        // An empty vendor place lets the base class fill in its text but still returns false,
        // unlike the other empty places that have something to say.
        if (vendorLoot)
        {
            UISlotBase::GetHighlightText(x, y, text, extra);
            return false;
        }
        // Empty general places are described only when simple tips are switched on; specialised
        // places always name their type.
        if (itemSlotType == ItemSlotType::General && !(g_uiSystem && g_uiSystem->ShowSimpleTips()))
            return false;
        if (group == InventoryGroupIndex::Loot && itemSlotType == ItemSlotType::General)
        {
            if (index == kTownArmoryIndex)
                text = "$$TownArmory$$\n\n$$TownArmoryDesc$$";
            return true;
        }
        // The text key is built from the type's name, so a type named Heavy looks up
        // "$$HeavyItemSlot$$". A new slot type therefore needs a matching text.
        text = FormatString("$$%sItemSlot$$", EnumToName(itemSlotType, kItemSlotTypeNames).c_str());
        return true;
    }
    ItemBase::GetTooltip(item, view.GetPlayerEntity(), nullptr, vendorLoot, IsGambleView(), repurchaseSlot,
                         view.InteractionIsVendor(), false, false, covenantTechSlot, false,
                         g_uiSystem && g_uiSystem->ShowSimpleTips(), view.IsItemNeededByQuest(item), false, false,
                         false, false, false, 9, 0, text);
    if (view.IsItemNeededByQuest(item))
    {
        std::string quests;
        view.AppendItemQuestLines(item, quests);
        if (!quests.empty())
            text += "\n\n" + quests;
    }
    if (item->ItemTimerTime > 0.0f)
    {
        text += "^c001";
        float remaining = view.GetItemTimerRemaining(item);
        if (remaining > 0.0f)
        {
            // Rounded up, so the text does not read 0 while the timer runs: 0.2 seconds gives 1
            // without the plural "s", 1.2 gives 2 with it.
            int seconds = int(std::ceil(remaining));
            std::string key;
            MakeTextKey(key, "CantUseForXSeconds", "%d %s", seconds, seconds == 1 ? "" : "s");
            text += "\n" + key;
        }
        text += "^c145";
    }
    // Worn items and those in the house group get no comparison.
    if (group != InventoryGroupIndex::Equipment && group != InventoryGroupIndex::House)
        GetUIGameView().BuildItemComparison(item, repurchaseSlot, extra);
    // The base text is collected in its own string and appended, so whatever the base class does
    // with its argument cannot disturb the description built above.
    std::string own;
    UISlotBase::GetHighlightText(x, y, own, extra);
    text += own;
    return true;
}

// Hands out the addresses of texture members of live widgets, which stay owned by those widgets.
// It also returns true when there is no item or its details are hidden, leaving first and second
// untouched, so the caller must initialise them.
bool UIItemSlot::GetCompareItems(int x, int y, void*& first, void*& second)
{
    (void)x, (void)y;
    if (!GetUIGameView().HasLocalPlayer())
        return false;
    ItemBase* item = GetItem();
    if (!item || !IsDetailVisible())
        return true;
    first = &texture;
    // A negative location means there is nothing to compare with; second then keeps the caller's
    // value.
    const int location = GetUIGameView().GetComparisonLocation(item);
    if (location >= 0 && g_uiSystem)
        if (UIWidget* worn = g_uiSystem->FindEquipmentSlotWidget(location))
            second = &worn->texture;
    return true;
}

std::string UIItemSlot::GetHistoryName() const
{
    ItemBase* item = GetItem();
    return item ? item->TextFile : std::string();
}

std::string UIItemSlot::GetDisplayName() const
{
    ItemBase* item = GetItem();
    return item ? item->GetDisplayName(true, false) : std::string();
}

// --- the slot protocol ---

void UIItemSlot::GetSlotLocation(SlotKind& kind, int& first, int& second) const
{
    kind = SlotKind::Item;
    first = group;
    second = index;
}

void UIItemSlot::SetSlotLocation(int first, int second)
{
    group = first;
    index = second;
    // Looked up only after group and index are set, because GetItem reads both. The entry found
    // becomes the content that RelocateContent later searches for.
    ItemBase* item = GetItem();
    contentEntry = item ? item->GetEntry() : nullptr;
}

void UIItemSlot::ClearSlotLocation()
{
    group = InventoryGroupIndex::Main;
    // With index -1 the slot resolves to no item. The contentEntry is kept, so RelocateContent can
    // still find a new place for it.
    index = -1;
}

int UIItemSlot::GetContentEntryId() const
{
    return contentEntry ? contentEntry->Id() : -1;
}

void UIItemSlot::SetContentEntryById(int entryId)
{
    // An id of -1, which GetContentEntryId returns for no content, leaves the present entry
    // unchanged and does not clear it.
    if (entryId != -1 && g_database)
        contentEntry = g_database->GetEntryById(entryId);
}

// Returns whether the slot points at its remembered kind of item, changing group and index if it
// had to search. Any item with the same entry will do, so a used-up stack can be followed by
// another one elsewhere.
bool UIItemSlot::RelocateContent(bool searchInventory)
{
    ItemBase* item = GetItem();
    if (item && item->GetEntry() == contentEntry)
        return true;
    if (!searchInventory || !contentEntry)
        return false;
    const UIGameView& view = GetUIGameView();
    // Goes through the carried groups in enumeration order and takes the first match, so main
    // places win over bags.
    for (int g = InventoryGroupIndex::Main; g <= InventoryGroupIndex::Bag4; ++g)
        for (int i = 0, n = view.GetInventoryGroupSize(g); i < n; ++i)
        {
            ItemBase* found = view.GetInventoryItem(UIInventoryOwner::Player, g, i);
            if (found && found->GetEntry() == contentEntry)
            {
                group = g;
                index = i;
                return true;
            }
        }
    return false;
}

bool UIItemSlot::RepeatsWhileHeld() const
{
    ItemBase* item = GetItem();
    return item && item->IsWeapon();
}

bool UIItemSlot::IsStackable() const
{
    // Asks the remembered entry, not the present item, so the answer stays the same after the last
    // one is used up. An entry without the value counts as 1, not stackable.
    return contentEntry && DatabaseEntry::GetInt(contentEntry, "MaxStack", 1) > 1;
}
