/*
 * Draws the label boxes of nearby entities and the pop-up box for the hovered thing, with an
 * optional comparison box beside it. Each box takes the same path: SetupText wraps the text into
 * wideText, MeasureWrapped sizes it, PlaceBox or PlaceBesideBox sets position and size, then the
 * frame and text are drawn from those members. They are therefore scratch state that the next box
 * overwrites. Label boxes also go into two lists of placed corners, so later labels can avoid
 * earlier ones. Mouse presses repeat the label layout to find the entity under the pointer, and
 * Update runs the tool-tip delay that Draw starts.
 */
#include "ui/widgets/UIHelp.h"

#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "content/Localization.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIOutline.h"
#include "ui/widgets/UIText.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kScreenWidth = float(kVirtualScreenWidth);
constexpr float kScreenHeight = float(kVirtualScreenHeight);
// A text taller than the screen widens its box by this factor at a time, up to the screen's width.
constexpr float kWidenFactor = 1.25f;
// With a comparison box beside it the main box takes at most half the screen.
constexpr float kCompareMaxWidthLimit = 310.0f;
constexpr float kCompareMaxWidth = 315.0f;
// The comparison box starts this far below the main text's top.
constexpr float kCompareDropY = 32.0f;
// The item image ends 2 units past the text's right edge, so it covers the last 30 units of the
// text area and reaches 2 into the border.
constexpr float kItemImageSize = 32.0f;
constexpr float kItemImageInset = 2.0f;
// The frame reaches this far outside the text area plus border.
constexpr float kFrameOutsetX = 4.0f;
constexpr float kFrameOutsetY = 1.5f;
constexpr float kFrameOutlineWidth = 4.0f;
// The fallback frame's pieces: 7-unit edges, 8 x 7 corners.
constexpr float kBorderEdge = 7.0f;
constexpr float kBorderCornerWidth = 8.0f;
// Indexes given to UIColor, unlike the two backgrounds below, which are colours themselves.
constexpr int kMainBackgroundColour = 10;
constexpr int kFrameColour = 0;
const Color kCompareBackground(0.15f, 0.15f, 0.15f);
const Color kDimmedBackground(0.2f, 0.2f, 0.2f);
// Clockwise from the upper left corner: even indexes are corners and odd ones edges. DrawFrame
// picks the pieces by these positions, so the order must stay.
constexpr const char* kBorderImageNames[8] = {
    "Textures/helpBorderUpperLeft.tga",  "Textures/helpBorderTop.tga",    "Textures/helpBorderUpperRight.tga",
    "Textures/helpBorderRight.tga",      "Textures/helpBorderLowerRight.tga", "Textures/helpBorderBottom.tga",
    "Textures/helpBorderLowerLeft.tga",  "Textures/helpBorderLeft.tga"};

// The comparisons are strict, so boxes that merely touch do not overlap. FindFreeSpot relies on
// this when it puts a box flush against another.
bool Overlaps(float ax0, float ay0, float ax1, float ay1, const Vec2& b0, const Vec2& b1)
{
    return ax0 < b1.x && b0.x < ax1 && ay0 < b1.y && b0.y < ay1;
}

// A variable that is unset or not valid, or a variable system that is not ready, counts as off.
bool UserVarOn(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && var.IsValid(false) && var.GetBool();
}
} // namespace

UIHelp::UIHelp() : textLayout(std::make_unique<UIText>()), outline(std::make_unique<UIOutline>())
{
    for (int i = 0; i < 8; ++i)
        RequestImage(kBorderImageNames[i], borderImages[i]);
    outline->SetOtherStyle();
    useTextBackdrop = true;
    // The window itself is never the widget under the mouse.
    canBeHighlighted = false;
    blocksMouse = false;
    showHighlightInfo = false;
}

// Written by hand because the layout and outline are held by unique_ptr: the copy gets its own of
// each. The placed boxes, kept layouts, last text and running delay are left out and start at
// their defaults. A new setting must be added to this list or clones lose it.
UIHelp::UIHelp(const UIHelp& other)
    : UIWidget(other), basePosition(other.basePosition), baseSize(other.baseSize), border(other.border),
      gapX(other.gapX), gapY(other.gapY), showItemsToggled(other.showItemsToggled),
      showPopupHelp(other.showPopupHelp), showItemsHelp(other.showItemsHelp),
      textLayout(std::make_unique<UIText>(*other.textLayout)), outline(std::make_unique<UIOutline>(*other.outline))
{
    for (int i = 0; i < 8; ++i)
        borderImages[i] = other.borderImages[i];
}

// Defined here, where UIText and UIOutline are complete types; the header only declares them, and
// unique_ptr needs the full type to delete its object.
UIHelp::~UIHelp() = default;

// The keys handled here end in false; for other keys the base class's answer is passed on. Both
// vectors are read as two floats, x first.
bool UIHelp::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "basePosition") == 0)
    {
        basePosition.x = tokenizer.ReadFloatOrZero(false);
        basePosition.y = tokenizer.ReadFloatOrZero(false);
    }
    else if (CompareNoCase(key, "baseSize") == 0)
    {
        baseSize.x = tokenizer.ReadFloatOrZero(false);
        baseSize.y = tokenizer.ReadFloatOrZero(false);
    }
    else if (CompareNoCase(key, "showPopupHelp") == 0)
        showPopupHelp = tokenizer.ReadBoolValue();
    else if (CompareNoCase(key, "showItemsHelp") == 0)
        showItemsHelp = tokenizer.ReadBoolValue();
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

bool UIHelp::ShowsItemLabels()
{
    if (!showItemsHelp || !g_uiSystem)
        return false;
    // With the toggle variable on, only the stored toggle counts and a full-screen menu hides the
    // labels; held keys matter only when the variable is off.
    if (UserVarOn(g_uiSystem->ui_useShowItemsToggle))
        return !g_uiSystem->IsFullScreenMenuVisible() && showItemsToggled;
    return g_client && (g_client->IsVirtualKeyDown("VirtualShowItems1", false) ||
                        g_client->IsVirtualKeyDown("VirtualShowItems2", false));
}

bool UIHelp::InCombat()
{
    // A paused game counts as no fight, so long tool tips and item labels are not held back during
    // a pause.
    if (g_client && g_client->IsPaused())
        return false;
    const PlayerClient* player = client_access::LocalPlayer();
    return player && player->FindNearestEnemy(kCombatRange);
}

Vec2 UIHelp::LabelPosition(const EntityClient* entity)
{
    return entity ? entity->GetOverlayAnchor() : Vec2();
}

// Labels come in entity slot order, which is also the order in which they are placed: lower slots
// get first choice of a spot. The list holds plain entity pointers, so use it at once and do not
// keep it.
std::vector<UIHelp::Label> UIHelp::CollectLabels(bool combatRule) const
{
    std::vector<Label> labels;
    if (!g_gameClient)
        return labels;
    // Worked out once before the loop, so the search for a near enemy is not repeated for each
    // entity.
    const bool hideItems =
        combatRule && g_uiSystem && UserVarOn(g_uiSystem->ui_hideItemTextInCombat) && InCombat();
    for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
    {
        EntityClient* e = g_gameClient->GetEntity(id);
        if (!e || !e->ShowsLabel(true) || (hideItems && e->IsItemEntity()))
            continue;
        Label label{e, {}};
        e->GetTooltipText(label.text, true, true, false, false, false);
        if (!label.text.empty())
            labels.push_back(std::move(label));
    }
    return labels;
}

// Places the labels again one by one and stops at the first whose box holds the mouse. It
// overwrites the window's text, position, size and placed boxes, so nothing may count on those
// surviving the call.
EntityClient* UIHelp::LabelUnderMouse()
{
    if (!ShowsItemLabels() || !g_inputSystem)
        return nullptr;
    const float mx = float(g_inputSystem->MouseX()), my = float(g_inputSystem->MouseY());
    placedTopLeft.clear();
    placedBottomRight.clear();
    const Vec2 anchorSize(kLabelAnchorSize, kLabelAnchorSize);
    for (const Label& label : CollectLabels(false))
    {
        SetupText(label.text, 0.0f);
        // This must run for labels that miss the mouse too: each placed box can push later ones to
        // another spot.
        PlaceBox(LabelPosition(label.entity), anchorSize, MeasureWrapped(), true, false);
        // The position is the text's origin; the box reaches one border further on each side.
        const float x0 = position.x - border.x, y0 = position.y - border.y;
        const float x1 = position.x + size.x + border.x, y1 = position.y + size.y + border.y;
        const bool onScreen = x1 >= 0.0f && x0 <= kScreenWidth && y1 >= 0.0f && y0 <= kScreenHeight;
        if (onScreen && mx >= x0 && mx <= x1 && my >= y0 && my <= y1)
            return label.entity;
    }
    return nullptr;
}

// The coordinates passed in are ignored because LabelUnderMouse reads the mouse from the input
// system.
bool UIHelp::OnMouseButton(int button, bool down, int x, int y)
{
    (void)x;
    (void)y;
    PlayerClient* player = client_access::LocalPlayer();
    if (!shown || !down || button != 0 || !player)
        return false;
    EntityClient* entity = LabelUnderMouse();
    if (!entity)
        return false;
    // The action is held only if the request was accepted, but a press on a label returns true
    // either way.
    if (player->RequestUseSkillOnEntity(0, 0, entity))
        player->HoldLeftAction();
    return true;
}

void UIHelp::Update(float dt)
{
    // Either key flips the toggle, and both in the same update still flip it only once.
    if (g_uiSystem && g_client && UserVarOn(g_uiSystem->ui_useShowItemsToggle) &&
        (g_client->IsVirtualKeyDown("VirtualShowItems1", true) || g_client->IsVirtualKeyDown("VirtualShowItems2", true)))
        showItemsToggled = !showItemsToggled;
    if (popupDelay > 0.0f)
        popupDelay -= dt;
}

// Fills wideText either from a kept layout or by wrapping the text anew. MeasureWrapped reads that
// member, so this has to run before it.
void UIHelp::SetupText(const std::string& value, float maxWidth)
{
    // A limit of 0 or less becomes the unlimited width, so such a text breaks only at its own line
    // breaks unless it is wider than 2000.
    textLayout->size = Vec2(maxWidth > 0.0f ? maxWidth : kUnlimitedWidth, kUnlimitedWidth);
    textLayout->font = font;
    // A tool tip shows the same text frame after frame: its layout is kept while the text, the width,
    // the font (and its loaded size) and the translations stay.
    const uint64_t stamp = g_localization ? g_localization->TranslationStamp() : 0;
    // Read after the font is assigned above, so that it is the height of the font this text will
    // use.
    const float lineHeight = textLayout->LineHeight();
    // Everything the wrapping depends on must match. The made flag keeps an entry that was never
    // filled from matching.
    for (const KeptLayout& kept : keptLayouts)
        if (kept.made && kept.value == value && kept.maxWidth == maxWidth && kept.fontIndex == font.Index() &&
            kept.stamp == stamp && kept.lineHeight == lineHeight)
        {
            SetWideText(kept.wrapped);
            return;
        }
    textLayout->SetText(value);
    textLayout->UpdateSourceText();
    // The entries are overwritten in turn, so a main text and its comparison text, laid out one
    // after the other each frame, do not push each other out.
    KeptLayout& kept = keptLayouts[nextKeptLayout];
    nextKeptLayout = (nextKeptLayout + 1) % kKeptLayouts;
    kept.wrapped = textLayout->wideText;
    // Each line ends in a break; the last one would measure as an empty line more.
    if (!kept.wrapped.empty() && kept.wrapped.back() == u'\n')
        kept.wrapped.pop_back();
    kept.value = value;
    kept.maxWidth = maxWidth;
    kept.fontIndex = font.Index();
    kept.stamp = stamp;
    kept.lineHeight = lineHeight;
    kept.made = true;
    SetWideText(kept.wrapped);
}

Vec2 UIHelp::MeasureWrapped() const
{
    if (!g_graphicsSystem)
        return Vec2();
    TextSize measured = g_graphicsSystem->MeasureTextWide(wideText, font);
    return Vec2(measured.width, measured.height);
}

// Only y is searched; x stays as given. The wanted y is tried first, then the two places flush
// against each placed box.
float UIHelp::FindFreeSpot(float x, float wantedY, float boxWidth, float boxHeight) const
{
    auto isFree = [&](float y)
    {
        // The whole height must fit on the screen, so this also pulls in a label whose wanted y
        // lies above the top edge.
        if (y < 0.0f || y + boxHeight > kScreenHeight)
            return false;
        for (size_t i = 0; i < placedTopLeft.size(); ++i)
            if (Overlaps(x, y, x + boxWidth, y + boxHeight, placedTopLeft[i], placedBottomRight[i]))
                return false;
        return true;
    };
    if (isFree(wantedY))
        return wantedY;
    // Just above or just below a placed box: the free one nearest the wanted y, above unless below is
    // nearer by more than 0.1.
    bool found = false;
    float best = wantedY;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < placedTopLeft.size(); ++i)
        for (float y : {placedTopLeft[i].y - boxHeight, placedBottomRight[i].y})
        {
            if (!isFree(y))
                continue;
            // Example: a box 20 high wants y 100 and a placed one spans 95 to 115. Above it is y
            // 75, at distance 25; below it is y 115, at distance 15. Since 15 is less than 25 -
            // 0.1, below wins if it is free.
            float distance = std::fabs(y - wantedY);
            bool above = y < wantedY;
            if (!found || distance < bestDistance - (above ? -0.1f : 0.1f))
            {
                found = true;
                best = y;
                bestDistance = distance;
            }
        }
    if (found)
        return best;
    // No free place: on the screen at least.
    return std::clamp(wantedY, 0.0f, std::max(0.0f, kScreenHeight - boxHeight));
}

void UIHelp::PlaceBox(const Vec2& anchorPosition, const Vec2& anchorSize, const Vec2& textSize, bool avoidOverlap,
                      bool clamp)
{
    size = textSize;
    const float boxW = textSize.x + 2.0f * border.x;
    const float boxH = textSize.y + 2.0f * border.y;
    float x = 0.0f, y = 0.0f;
    // An anchor without a size means there is nothing to sit beside: the box goes to basePosition.
    // Overlaps are not checked and the box is not recorded.
    if (anchorSize.x == 0.0f && anchorSize.y == 0.0f)
    {
        x = basePosition.x;
        if (clamp && x + boxW > kScreenWidth - kScreenMargin)
            x = kScreenWidth - kScreenMargin - boxW;
        y = basePosition.y;
        position = Vec2(x + border.x, y + border.y);
        return;
    }
    bool aboveOrBelow = true;
    // Example with border 5 and gapY 24: a text of 100 x 20 makes a box of 110 x 30. For an anchor
    // at (300, 200), y is 200 - 54 = 146 and x is 300 - 55 = 245, so the text starts at (250,
    // 151).
    y = anchorPosition.y - (gapY + boxH);
    if (y < 0.0f && clamp)
    {
        // Example: the same box over a 32-unit anchor at y 40 would start at -14, so it goes
        // below, at 40 + 32 + 24 = 96.
        y = anchorPosition.y + anchorSize.y + gapY;
        if (boxH + y >= kScreenHeight)
        {
            // Neither above nor below has room, so the box is centred vertically and must move
            // sideways to keep off the anchor: left first, then right, and centred across the
            // screen if neither side fits.
            y = kScreenHeight / 2.0f - boxH / 2.0f;
            aboveOrBelow = false;
        }
    }
    if (aboveOrBelow)
        x = anchorPosition.x - boxW / 2.0f;
    else
    {
        x = anchorPosition.x - (boxW + gapX);
        if (x < 0.0f)
        {
            x = anchorPosition.x + anchorSize.x + gapX;
            if (boxW + x >= kScreenWidth)
                x = kScreenWidth / 2.0f - boxW / 2.0f;
        }
    }
    // A clamped box stays inside the screen's side margins wherever it went.
    if (clamp)
        x = std::max(std::min(x, kScreenWidth - kScreenMargin - boxW), kScreenMargin);
    if (avoidOverlap)
    {
        // The search needs the final x, so it comes after the side margins are applied. The chosen
        // box is recorded for the labels that follow.
        y = FindFreeSpot(x, y, boxW, boxH);
        placedTopLeft.push_back(Vec2(x, y));
        placedBottomRight.push_back(Vec2(x + boxW, y + boxH));
    }
    position = Vec2(x + border.x, y + border.y);
}

// Leaves the comparison's place in position and size, so the caller must have saved the main box's
// values first.
void UIHelp::PlaceBesideBox(const Vec2& textSize, const Vec2& mainPosition, const Vec2& mainSize)
{
    const float boxW = textSize.x + 2.0f * border.x;
    const float boxH = textSize.y + 2.0f * border.y;
    // This is the main box's right edge, so the two boxes touch. With the main text at x 100, 200
    // wide and border 5, the second box starts at 305 and its text at 310. If it would cross the
    // right margin it goes to the main box's left instead.
    float x = mainPosition.x + mainSize.x + border.x;
    if (x + boxW > kScreenWidth - kScreenMargin)
        x = mainPosition.x - boxW - border.x;
    x = std::max(x, kScreenMargin);
    float y = mainPosition.y + kCompareDropY;
    if (y + boxH > kScreenHeight)
        y = kScreenHeight / 2.0f - boxH / 2.0f;
    position = Vec2(x + border.x, y + border.y);
    size = textSize;
}

void UIHelp::DrawFrame(const Color& background, const Vec2& framePosition, const Vec2& frameSize, float frameAlpha,
                       const Color& frameColour, float scale)
{
    if (outline)
    {
        // The position moves out by the outset and the size grows by twice that, so the frame
        // reaches equally far on opposite sides.
        outline->position = Vec2(framePosition.x - kFrameOutsetX, framePosition.y - kFrameOutsetY);
        outline->size = Vec2(frameSize.x + 2.0f * kFrameOutsetX, frameSize.y + 2.0f * kFrameOutsetY);
        outline->backgroundColor = background;
        outline->backgroundAlpha = frameAlpha;
        outline->outlineWidth = kFrameOutlineWidth;
        outline->backgroundOffset = kFrameOutsetY;
        outline->alpha = scale;
        outline->Draw();
        return;
    }
    if (!g_graphicsSystem)
        return;
    const float x0 = framePosition.x, y0 = framePosition.y;
    const float x1 = x0 + frameSize.x, y1 = y0 + frameSize.y;
    DrawImage(g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotWhite), x0, y0, x1, y1, background, frameAlpha);
    const float e = kBorderEdge, c = kBorderCornerWidth;
    // The edges lie outside the frame's rectangle, which the background has already filled.
    DrawImage(borderImages[1], x0, y0 - e, x1, y0, frameColour, frameAlpha);
    DrawImage(borderImages[3], x1, y0, x1 + e, y1, frameColour, frameAlpha);
    DrawImage(borderImages[5], x0, y1, x1, y1 + e, frameColour, frameAlpha);
    DrawImage(borderImages[7], x0 - e, y0, x0, y1, frameColour, frameAlpha);
    // Corners are drawn only if the frame is more than 8 units both wide and high.
    if (frameSize.x > c && frameSize.y > c)
    {
        DrawImage(borderImages[0], x0 - c, y0 - e, x0, y0, frameColour, frameAlpha);
        DrawImage(borderImages[2], x1, y0 - e, x1 + c, y0, frameColour, frameAlpha);
        DrawImage(borderImages[4], x1, y1, x1 + c, y1 + e, frameColour, frameAlpha);
        DrawImage(borderImages[6], x0 - c, y1, x0, y1 + e, frameColour, frameAlpha);
    }
}

void UIHelp::DrawImageBeside(const ResourceHandle& image)
{
    if (!image.IsValid())
        return;
    const float right = position.x + size.x + kItemImageInset;
    DrawImage(image, right - kItemImageSize, position.y, right, position.y + kItemImageSize, UIColor(0), 1.0f);
}

// Draws the comparison box first and the main box last, so the main one lies on top wherever they
// still overlap.
void UIHelp::DrawBox(const std::string& value, const std::string& extraText, const Vec2& anchorPosition,
                     const Vec2& anchorSize, float boxAlpha, float maxWidth, bool avoidOverlap, bool dimUnderMouse,
                     bool clamp, const ResourceHandle& extraImage, const ResourceHandle& image, float scale)
{
    if (value.empty())
        return;
    // A limit of 400 becomes 315 when there is a comparison, while 300 stays as it is. The
    // comparison text is wrapped to the same width.
    if (!extraText.empty() && maxWidth > kCompareMaxWidthLimit)
        maxWidth = kCompareMaxWidth;
    (void)scale; // the text keeps its size: the fade scales only the frame's alpha
    SetupText(value, maxWidth);
    Vec2 textSize = MeasureWrapped();
    // Wider lines make the text shorter. A limit of 310 goes to 387.5, about 484, about 606 and
    // then 640, where the loop ends even if the text is still too tall. A limit of 0 is never
    // widened.
    while (clamp && textSize.y > kScreenHeight && maxWidth > 0.0f && maxWidth < kScreenWidth)
    {
        maxWidth = std::min(maxWidth * kWidenFactor, kScreenWidth);
        SetupText(value, maxWidth);
        textSize = MeasureWrapped();
    }
    // A text of colour codes alone shows nothing: no empty frame for it.
    if (textSize.x <= 0.0f || textSize.y <= 0.0f)
        return;
    PlaceBox(anchorPosition, anchorSize, textSize, avoidOverlap, clamp);
    // Laying out the comparison overwrites the wide text, the position and the size, so the main
    // box's are saved here and put back before it is drawn.
    mainText = wideText;
    Vec2 mainPosition = position;
    const Vec2 mainSize = size;
    // A box wholly off the screen is dropped only after PlaceBox has recorded it, so it still
    // takes part in placing the later labels.
    if (mainPosition.x + mainSize.x + border.x < 0.0f || mainPosition.x - border.x > kScreenWidth ||
        mainPosition.y + mainSize.y + border.y < 0.0f || mainPosition.y - border.y > kScreenHeight)
        return;

    if (!extraText.empty())
    {
        SetupText(extraText, maxWidth);
        PlaceBesideBox(MeasureWrapped(), mainPosition, mainSize);
        const Vec2 framePosition = position - border;
        const Vec2 frameSize = size + border + border;
        DrawFrame(kCompareBackground, framePosition, frameSize, boxAlpha * scale, UIColor(kMainBackgroundColour),
                  scale);
        DrawImageBeside(extraImage);
        UIWidget::Draw();
        const Vec2 comparePosition = position, compareSize = size;
        // This happens when the second box found no room on either side and was pushed back to the
        // left margin. It is already drawn, so the main box moves instead, using the comparison's
        // whole box as its anchor.
        if (Overlaps(mainPosition.x - border.x, mainPosition.y - border.y, mainPosition.x + mainSize.x + border.x,
                     mainPosition.y + mainSize.y + border.y, framePosition, framePosition + frameSize))
        {
            PlaceBox(comparePosition - border, compareSize + border + border, mainSize, false, clamp);
            mainPosition = position;
        }
    }

    SetWideText(mainText);
    position = mainPosition;
    size = mainSize;
    Color background = UIColor(kMainBackgroundColour);
    if (dimUnderMouse && g_inputSystem)
    {
        const float mx = float(g_inputSystem->MouseX()), my = float(g_inputSystem->MouseY());
        if (mx >= position.x - border.x && mx <= position.x + size.x + border.x && my >= position.y - border.y &&
            my <= position.y + size.y + border.y)
            background = kDimmedBackground;
    }
    DrawFrame(background, position - border, size + border + border, boxAlpha * scale, UIColor(kFrameColour), scale);
    // Drawn before the text, so the text stays readable where the two meet.
    DrawImageBeside(image);
    UIWidget::Draw();
}

void UIHelp::Draw()
{
    if (!g_uiSystem || !g_uiSystem->IsDrawUI())
        return;
    // The lists describe one frame's labels; boxes left from the last frame or from a mouse test
    // would push the labels away from their own places.
    placedTopLeft.clear();
    placedBottomRight.clear();
    // The labels come before the pop-up, which is therefore drawn over them. Their width limit of
    // 0 leaves them unwrapped, and without clamping they may leave the screen at the sides along
    // with their entity.
    if (ShowsItemLabels())
        for (const Label& label : CollectLabels(true))
            DrawBox(label.text, "", LabelPosition(label.entity), Vec2(kLabelAnchorSize, kLabelAnchorSize), kLabelAlpha,
                    0.0f, true, true, false, ResourceHandle(), ResourceHandle(), label.entity->GetLabelFade());
    if (!showPopupHelp)
        return;
    // Asked each frame: the texts' storage is kept from the last one.
    std::string& value = highlightValue;
    std::string& extra = highlightExtra;
    value.clear();
    extra.clear();
    Vec2 zonePosition, zoneSize;
    float boxAlpha = highlightBackgroundAlpha, maxWidth = highlightTextMaxWidth;
    g_uiSystem->GetHighlightText(value, extra, zonePosition, zoneSize, boxAlpha, maxWidth);
    // A changed text restarts the delay, and so does leaving a thing and coming back, since the
    // empty text in between is stored too. The comparison uses the text as delivered, before the
    // combat notice may replace it; otherwise a long text would differ each frame and restart the
    // delay for ever.
    if (value != lastText)
    {
        lastText = value;
        const UserVarRef& delay = g_uiSystem->ui_toolTipDelay;
        popupDelay = !delay.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && delay.IsValid(false)
                         ? delay.GetFloat()
                         : 0.0f;
    }
    if (popupDelay > 0.0f || value.empty())
        return;
    // A long read would cover the fight; the title screen's world has none.
    if (value.size() > kLongMessageLength && !(g_gameClient && g_gameClient->m_backgroundGame) && InCombat())
        value = "$$NoLongMessagesInCombat$$";
    // The first image belongs to the main box and the second to the comparison. DrawBox takes the
    // comparison's image first, hence the swapped order in the call.
    ResourceHandle first, second;
    g_uiSystem->GetHighlightTextures(first, second);
    DrawBox(value, extra, zonePosition, zoneSize, boxAlpha, maxWidth, false, false, true, second, first, 1.0f);
}
