// The help window ("Help"): draws the pop-up text box for whatever lies under the mouse after the
// tool-tip delay, with a second box beside it that compares an item with the worn one. It places
// each box beside what it describes and on the 640 x 480 screen, wraps the text through an owned
// UIText and frames every box with an owned UIOutline.
#pragma once

#include "ui/UIWidget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EntityClient;
class UIOutline;
class UIText;

class UIHelp : public UIWidget
{
public:
    // Boxes kept this far inside the screen's left and right edges.
    static constexpr float kScreenMargin = 5.0f;
    // Longer highlight texts make way for a short notice while the player fights.
    static constexpr size_t kLongMessageLength = 200;
    // A live hostile creature this near the player means a fight is on.
    static constexpr float kCombatRange = 300.0f;
    // A label hangs over a square this big around its entity's ground point.
    static constexpr float kLabelAnchorSize = 32.0f;
    static constexpr float kLabelAlpha = 0.75f;
    // A box without a width limit wraps at this width (no real text is that wide).
    static constexpr float kUnlimitedWidth = 2000.0f;

    UIHelp();
    UIHelp(const UIHelp& other);
    UIHelp& operator=(const UIHelp&) = delete;
    ~UIHelp() override;
    UIWidget* Clone() const override { return new UIHelp(*this); }

    void Draw() override;
    void Update(float dt) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;
    // A left press on an entity's label starts the player's default action on it.
    bool OnMouseButton(int button, bool down, int x, int y) override;

    // Whether the entity labels show now: the "show items" toggle, or while its key is held.
    bool ShowsItemLabels();
    // Where an entity's label hangs on the 640 x 480 screen: over its ground point, as its other
    // overhead texts do.
    static Vec2 LabelPosition(const EntityClient* entity);
    // The entity whose label box holds the mouse, laid out as the labels are drawn; none when no
    // labels show.
    EntityClient* LabelUnderMouse();
    // Not paused, and a live hostile creature near the local player.
    static bool InCombat();

    // The text wrapped to the width (none for 0 or less) into the window's wide text.
    void SetupText(const std::string& value, float maxWidth);
    // The wrapped wide text's size in the window's font.
    virtual Vec2 MeasureWrapped() const;
    // The window's position (text origin) and size for a box beside an anchor: above it, else below,
    // else to its side or centred; with clamp on the screen.
    void PlaceBox(const Vec2& anchorPosition, const Vec2& anchorSize, const Vec2& textSize, bool avoidOverlap,
                  bool clamp);
    // The comparison box beside the main box's text.
    void PlaceBesideBox(const Vec2& textSize, const Vec2& mainPosition, const Vec2& mainSize);
    // The y nearest the wanted one at which a box overlaps no label placed earlier this frame.
    float FindFreeSpot(float x, float wantedY, float boxWidth, float boxHeight) const;
    void DrawBox(const std::string& value, const std::string& extraText, const Vec2& anchorPosition,
                 const Vec2& anchorSize, float boxAlpha, float maxWidth, bool avoidOverlap, bool dimUnderMouse,
                 bool clamp, const ResourceHandle& extraImage, const ResourceHandle& image, float scale);
    void DrawFrame(const Color& background, const Vec2& framePosition, const Vec2& frameSize, float frameAlpha,
                   const Color& frameColour, float scale);

    Vec2 basePosition;
    Vec2 baseSize;
    Vec2 border{5.0f, 5.0f};
    float gapX = 20.0f;
    float gapY = 24.0f;
    ResourceHandle borderImages[8];
    std::vector<Vec2> placedTopLeft;
    std::vector<Vec2> placedBottomRight;
    bool showItemsToggled = true;
    bool showPopupHelp = true;
    bool showItemsHelp = true;
    std::string lastText;
    float popupDelay = 0.0f;
    std::unique_ptr<UIText> textLayout;
    // The last laid-out texts (the main one and the comparison's), with what their layout depends on.
    struct KeptLayout
    {
        std::string value;
        float maxWidth = 0.0f;
        int fontIndex = -1;
        uint64_t stamp = 0;
        float lineHeight = 0.0f;
        std::u16string wrapped;
        bool made = false;
    };
    static constexpr int kKeptLayouts = 2;
    KeptLayout keptLayouts[kKeptLayouts];
    int nextKeptLayout = 0;
    std::u16string mainText; // DrawBox's main text while the comparison's is laid out
    std::string highlightValue, highlightExtra; // Draw's texts of the hovered thing
    std::unique_ptr<UIOutline> outline;

private:
    void DrawImageBeside(const ResourceHandle& image);
    struct Label
    {
        EntityClient* entity;
        std::string text;
    };
    // The entities that show a label now, with their texts; in a fight without the items when
    // "ui_hideItemTextInCombat" asks for it.
    std::vector<Label> CollectLabels(bool combatRule) const;
};
