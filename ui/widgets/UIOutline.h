// A framed panel ("Outline"): a tinted, translucent background, four corner and four edge images,
// and inner "Column" and "Row" divider lines that end in T joints. The help window frames its boxes
// with one in the other style (SetOtherStyle).
#pragma once

#include "ui/UIWidget.h"

#include <vector>

class UIOutline : public UIWidget
{
public:
    // One rectangle of the frame as Draw puts it on the screen.
    struct Piece
    {
        const ResourceHandle* image = nullptr;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        bool background = false; // in the background colour and alpha; else the frame's
        bool tiled = false;
    };

    UIOutline();
    UIOutline(const UIOutline&) = default;
    UIOutline& operator=(const UIOutline&) = delete;
    ~UIOutline() override;
    UIWidget* Clone() const override { return new UIOutline(*this); }

    void Draw() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // The help window's thinner frame images, width 2 and background inset 1.
    void SetOtherStyle();
    // The frame's rectangles in drawing order: background, corners, edges, then columns and rows.
    std::vector<Piece> BuildPieces() const;
    void BuildPieces(std::vector<Piece>& pieces) const; // into pieces, replacing what it held

    ResourceHandle panelImage;
    ResourceHandle cornerUpperLeftImage;
    ResourceHandle cornerUpperRightImage;
    ResourceHandle cornerLowerLeftImage;
    ResourceHandle cornerLowerRightImage;
    ResourceHandle topEdgeImage;
    ResourceHandle bottomEdgeImage;
    ResourceHandle leftEdgeImage;
    ResourceHandle rightEdgeImage;
    ResourceHandle columnImage;
    ResourceHandle columnTopImage;
    ResourceHandle columnBottomImage;
    ResourceHandle rowImage;
    ResourceHandle rowLeftImage;
    ResourceHandle rowRightImage;
    float backgroundOffset = 3.0f;
    Color backgroundColor;
    float backgroundAlpha = 0.85f;
    float outlineWidth = 0.0f;
    std::vector<float> columnX, columnFrom, columnTo;
    std::vector<float> rowY, rowFrom, rowTo;

private:
    std::vector<Piece> drawnPieces; // Draw's, rebuilt each frame in the same storage
    // Reads "Column" or "Row": the offset, then from and to (0 and the span when no number follows).
    void ReadLine(Tokenizer& tokenizer, std::vector<float>& at, std::vector<float>& from, std::vector<float>& to,
                  float span);
};
