/*
 * Builds a framed panel as a list of screen rectangles and draws them in list order. The
 * constructor picks the images and takes default colours and width from the UI system, and
 * parameters then override them or add divider lines. Dividers are kept as parallel lists of
 * offset, start and end relative to the widget, so they follow it when it moves. Draw rebuilds the
 * rectangles on every call, so a changed position, size or width shows at once.
 */
#include "ui/widgets/UIOutline.h"

#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"

UIOutline::UIOutline()
{
    RequestImage("Textures/white.tga", panelImage);
    RequestImage("Textures/UI/Acorner_UpperLeft.tga", cornerUpperLeftImage);
    RequestImage("Textures/UI/Acorner_UpperRight.tga", cornerUpperRightImage);
    RequestImage("Textures/UI/Acorner_LowerLeft.tga", cornerLowerLeftImage);
    RequestImage("Textures/UI/Acorner_LowerRight.tga", cornerLowerRightImage);
    RequestImage("Textures/UI/ATop.tga", topEdgeImage);
    RequestImage("Textures/UI/ABottom.tga", bottomEdgeImage);
    RequestImage("Textures/UI/ALeft.tga", leftEdgeImage);
    RequestImage("Textures/UI/ARight.tga", rightEdgeImage);
    // Without a UI system the width stays 0, which collapses every frame piece to nothing and
    // leaves just the background.
    if (g_uiSystem)
    {
        backgroundColor = g_uiSystem->OutlineDefaultBackgroundColor;
        outlineWidth = g_uiSystem->OutlineDefaultWidth;
        color = g_uiSystem->OutlineDefaultColor;
    }
    canClick = true;
}

UIOutline::~UIOutline() = default;

// Replaces the corner and edge images but leaves the divider images alone. It also overwrites the
// width and the background offset, so an "OutlineWidth" or "BackgroundOffset" has to be read after
// "OtherStyle" to take effect.
void UIOutline::SetOtherStyle()
{
    RequestImage("Textures/UI/Acorner_UpperLeft2.tga", cornerUpperLeftImage);
    RequestImage("Textures/UI/Acorner_UpperRight2.tga", cornerUpperRightImage);
    RequestImage("Textures/UI/Acorner_LowerLeft2.tga", cornerLowerLeftImage);
    RequestImage("Textures/UI/Acorner_LowerRight2.tga", cornerLowerRightImage);
    RequestImage("Textures/UI/ATop2.tga", topEdgeImage);
    RequestImage("Textures/UI/ABottom2.tga", bottomEdgeImage);
    RequestImage("Textures/UI/ALeft2.tga", leftEdgeImage);
    RequestImage("Textures/UI/ARight2.tga", rightEdgeImage);
    outlineWidth = 2.0f;
    backgroundOffset = 1.0f;
}

// Pushes exactly one value onto each list on either path, since BuildPieces walks the three lists
// with one index.
void UIOutline::ReadLine(Tokenizer& tokenizer, std::vector<float>& at, std::vector<float>& from,
                         std::vector<float>& to, float span)
{
    at.push_back(tokenizer.ReadFloatOrZero(false));
    float first = 0.0f;
    if (tokenizer.ReadFloat(first, false))
    {
        from.push_back(first);
        to.push_back(tokenizer.ReadFloatOrZero(false));
    }
    else
    {
        from.push_back(0.0f);
        to.push_back(span);
    }
}

bool UIOutline::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "BackgroundOffset") == 0)
        backgroundOffset = tokenizer.ReadFloatOrZero(false);
    else if (CompareNoCase(key, "BackgroundAlpha") == 0)
        backgroundAlpha = tokenizer.ReadFloatOrZero(false);
    else if (CompareNoCase(key, "BackgroundColor") == 0)
        FindColor(backgroundColor, tokenizer.ReadString(false));
    else if (CompareNoCase(key, "OutlineWidth") == 0)
        outlineWidth = tokenizer.ReadFloatOrZero(false);
    else if (CompareNoCase(key, "Column") == 0)
    {
        // The divider images are requested with the first column, so an outline without columns
        // never asks for them.
        if (!columnImage.IsValid())
        {
            RequestImage("Textures/UI/AColumn.tga", columnImage);
            RequestImage("Textures/UI/ATeeTop.tga", columnTopImage);
            RequestImage("Textures/UI/ATeeBottom.tga", columnBottomImage);
        }
        // The height is taken as it is now: a column without its own range keeps this end even if
        // the widget is resized later.
        ReadLine(tokenizer, columnX, columnFrom, columnTo, GetSize().y);
    }
    else if (CompareNoCase(key, "Row") == 0)
    {
        if (!rowImage.IsValid())
        {
            RequestImage("Textures/UI/ARow.tga", rowImage);
            RequestImage("Textures/UI/ATeeLeft.tga", rowLeftImage);
            RequestImage("Textures/UI/ATeeRight.tga", rowRightImage);
        }
        ReadLine(tokenizer, rowY, rowFrom, rowTo, GetSize().x);
    }
    else if (CompareNoCase(key, "OtherStyle") == 0)
        SetOtherStyle();
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

std::vector<UIOutline::Piece> UIOutline::BuildPieces() const
{
    std::vector<Piece> pieces;
    BuildPieces(pieces);
    return pieces;
}

// The pieces point at this widget's own image handles, so they must not outlive it. A copied
// outline starts with drawnPieces that point into its source, which is harmless because Draw
// refills the list before reading it.
void UIOutline::BuildPieces(std::vector<Piece>& pieces) const
{
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    const float x = p.x, y = p.y, x2 = x + s.x, y2 = y + s.y;
    // Dividers are half as thick as the frame.
    const float w = outlineWidth, h = w / 2.0f, o = backgroundOffset;
    pieces.clear();
    // Nine pieces for the background, corners and edges, and three for each divider: the line and
    // its two ends.
    pieces.reserve(9 + 3 * (columnX.size() + rowY.size()));
    auto add = [&pieces](const ResourceHandle& image, float x0, float y0, float x1, float y1, bool tiled)
    { pieces.push_back(Piece{&image, x0, y0, x1, y1, false, tiled}); };
    // With offset 3, a 200 by 100 outline at (100, 50) gets a background from (103, 53) to (297,
    // 147), tucked under the frame drawn after it.
    pieces.push_back(Piece{&panelImage, x + o, y + o, x2 - o, y2 - o, true, false});
    add(cornerUpperLeftImage, x, y, x + w, y + w, false);
    add(cornerUpperRightImage, x2 - w, y, x2, y + w, false);
    add(cornerLowerLeftImage, x, y2 - w, x + w, y2, false);
    add(cornerLowerRightImage, x2 - w, y2 - w, x2, y2, false);
    // Edges run between the corners: at width 8 the same outline has its top edge from x 108 to
    // 292.
    add(topEdgeImage, x + w, y, x2 - w, y + w, true);
    add(bottomEdgeImage, x + w, y2 - w, x2 - w, y2, true);
    add(leftEdgeImage, x, y + w, x + w, y2 - w, true);
    add(rightEdgeImage, x2 - w, y + w, x2, y2 - w, true);
    for (size_t i = 0; i < columnX.size(); ++i)
    {
        const float cx = columnX[i], cf = columnFrom[i], ct = columnTo[i];
        // The line stops one frame width short of both ends to leave room for the joints. In that
        // outline, a column at 60 from 0 to 100 covers x 160 to 164, its line y 58 to 142 and its
        // joints y 50 to 58 and 142 to 150.
        add(columnImage, x + cx, y + cf + w, x + cx + h, y + ct - w, true);
        add(columnTopImage, x + cx, y + cf, x + cx + h, y + cf + w, true);
        add(columnBottomImage, x + cx, y + ct - w, x + cx + h, y + ct, true);
    }
    for (size_t i = 0; i < rowY.size(); ++i)
    {
        const float ry = rowY[i], rf = rowFrom[i], rt = rowTo[i];
        add(rowImage, x + rf + w, y + ry, x + rt - w, y + ry + h, true);
        add(rowLeftImage, x + rf, y + ry, x + rf + w, y + ry + h, true);
        add(rowRightImage, x + rt - w, y + ry, x + rt, y + ry + h, true);
    }
}

void UIOutline::Draw()
{
    if (!IsVisible(false) || !g_graphicsSystem)
        return;
    BuildPieces(drawnPieces); // the last frame's storage: an outline is drawn every frame
    for (const Piece& piece : drawnPieces)
    {
        if (!piece.image->IsValid())
            continue;
        TextureRectParams params;
        params.graphics = g_graphicsSystem;
        params.shader = piece.image;
        params.x0 = piece.x0, params.y0 = piece.y0, params.x1 = piece.x1, params.y1 = piece.y1;
        // The background uses backgroundAlpha alone; the widget's own alpha affects the frame and
        // the dividers.
        params.alpha = piece.background ? backgroundAlpha : alpha;
        params.tiled = piece.tiled;
        g_graphicsSystem->DrawTextureRect(params, piece.background ? backgroundColor : color);
    }
}
