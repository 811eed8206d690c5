// The images the renderer draws the interface and the world's overlays with: "TextureName" + name.
// One list gives the names; the renderer requests each as the shader of that image.
#pragma once

#include <array>
#include <map>
#include <string>

class GameSystemReader;

// clang-format off
#define LIFESTONE_TEXTURE_NAME_LIST(X) \
    X(UIBlack) X(White) X(Circle) X(X) X(Plus) X(Minus) X(MissingTile) X(EmptyTile) X(GradiantWhite) \
    X(QuestAvailable) X(QuestCompleted) X(BetterItem) X(BagOpen) X(ItemOverlayCommon) X(ItemOverlayRare) \
    X(ItemOverlaySet) X(ItemOverlayUnique) X(ItemOverlayArtifact) X(ItemOverlayLegendary) \
    X(DontMeetRequirements) X(DontMeetRequirementsTemp) X(OutlineHorizontalSplitter) \
    X(DynamicDialogAvailable) X(Nemesis) X(ArchNemesis) X(Shadow) X(ProjectedShadow) X(OutlineCyan) \
    X(OutlineGreen) X(OutlineDarkGreen) X(OutlineWhite) X(OutlineOrange) X(OutlineBlue) X(OutlineRed) \
    X(PlanetOutlineCyan) X(PlanetOutlineGreen) X(PlanetOutlineWhite) X(PlanetOutlineOrange) \
    X(PlanetOutlineBlue) X(PlanetOutlineRed) X(StarbaseOutlineOrange) X(StarbaseOutlineRed) \
    X(ShowThroughWallsCyan) X(ShowThroughWallsGreen) X(ShowThroughWallsWhite) X(ShowThroughWallsOrange) \
    X(ShowThroughWallsBlue) X(ShowThroughWallsRed) X(LoadingScreen) X(EquipmentSlotHighlight) \
    X(EquipmentSlotHighlightBad) X(ItemOutline) X(UnidentifiedItem) X(AlmostBrokenItem) X(BrokenItem) \
    X(UnhappyCrew) X(CrewLeft) X(Boarding) X(Socket) X(CursedItem) X(HeavySlot) X(MediumSlot) X(LightSlot)
// clang-format on

struct TextureNameConstants
{
    static constexpr int kRarities = 9;

    // By key ("TextureNameWhite"); every key of the list is present, empty where the data names none.
    std::map<std::string, std::string> TextureNames;
    // "TextureNameEffectGlow" + item rarity.
    std::array<std::string, kRarities> TextureNameEffectGlow{};

    void Read(const GameSystemReader& reader);
    // The image of a key of the list; empty for another key.
    const std::string& GetTextureName(const std::string& key) const;
};
