// The minimap: a 128 x 128 picture of the tiles around the view, coloured from their ground, light
// and how far the party explored them, laid in the world under a masked corner of the screen with
// icons for the player, entities, gates, other players and waypoints.
#pragma once

#include "content/ResourceManager.h"
#include "core/UserVar.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "ui/WorldMap.h"

#include <string>
#include <vector>

class EntityClient;
class TextureResource;

class MiniMap
{
public:
    static constexpr int kSide = 128; // texels per side of the map texture
    static constexpr int kPixelBytes = kSide * kSide * 4;
    // Markers farther than this many zoom steps from the view on either axis are not kept.
    static constexpr float kMarkerRange = 75.0f;
    static constexpr float kHoverRange = 10.0f;
    static constexpr float kMaxHoverSize = 32.0f;
    // The fixed camera's view direction (-1, 1, -1): its length over its downward part.
    static constexpr float kCameraSlope = 1.41421356f;

    MiniMap();
    virtual ~MiniMap();
    MiniMap(const MiniMap&) = delete;
    MiniMap& operator=(const MiniMap&) = delete;

    // Registers the minimap's user vars and icons and makes its texture.
    void Init();
    bool IsShown() const;
    bool NeedsRebuild() const;
    void Invalidate() { built = false; }
    void RecreateTexture();
    void Rebuild();
    void BuildTile(int column, int row);
    // Zoom 8, 16 or 32 from the setting's value; anything else is 8.
    static int AcceptedZoom(int value);

    void Draw();
    // A right click on a waypoint icon removes the waypoint; true when it did.
    virtual bool OnMouseButton(int button, bool down, int x, int y);
    void AddMarkerInRange(const MapMarker& marker);
    void AddEntityMarker(const EntityClient* entity);
    void AddLevelConnectionMarkers();
    void AddGateMarkers();
    void AddServerPlayerMarkers();
    void AddWaypointMarkers();
    bool HasMarkerOfKind(const WorldPos2& position, int kind) const;
    WorldPos2 GetMarkerCentre(const WorldPos2& position) const;
    Vec2 GetMarkerScreenPosition(const WorldPos2& position) const;
    void DrawMarker(const MapMarker& marker);
    // The nearest marker strictly within reach of the mouse grows and gives the tooltip.
    void PickHovered(float mouseX, float mouseY);

    int texture = -1;
    std::vector<unsigned char> pixels;
    int zoom = 0;
    int tilesAcross = 0;
    int texelsPerTile = 0;
    bool built = false;
    WorldPos2 viewPos;
    float mapSize = 0.0f;
    float quadOffsetX = 0.0f, quadOffsetY = 0.0f;
    UserVarRef on, zoomVar, alpha, sizeVar, location;
    std::string tooltip;
    float tooltipX = 0.0f, tooltipY = 0.0f, tooltipW = 0.0f, tooltipH = 0.0f;
    std::vector<MapMarker> markers;
    int hovered = -1;
    int originCol = 0, originRow = 0;
    float cameraZoom = 0.0f;
    ResourceHandle maskIcon, stairsUpIcon, stairsDownIcon, laneIcon, holeIcon, questAvailableIcon,
        questCompletedIcon, dialogIcon, npcIcon, guardIcon, wayPointIcon, gateIcon;
    ResourceHandle cachedTileTexture;
    TextureResource* cachedTileInfo = nullptr;

protected:
    // The world's and the renderer's answers, overridable so the map can be built without them.
    virtual WorldPos2 ViewPosition() const;
    virtual float CameraZoomNow() const;
    virtual float TileSize() const;
    // The level the tile falls in (-1 none), the tile made local to it.
    virtual int WrapTile(int level, int& x, int& y) const;
    // The light at the tile, its largest channel scaled to 1.
    virtual Vec3 TileLight(int level, int x, int y) const;
    // The tile's ground pre-scaled to side x side RGBA texels; null without one.
    virtual const unsigned char* TilePixels(int level, int x, int y, int side);
    virtual bool TileHidden(int level, int x, int y) const;
    virtual float TileExplored(int level, int x, int y) const;
    virtual int UnexploredColour() const;
    virtual int OutOfLevelColour() const;
    // The screen point of a world position (virtual screen units).
    virtual Vec2 ProjectToScreen(const WorldPos2& position) const;
    // The world point under the minimap's screen centre.
    virtual WorldPos2 WorldUnderMaskCentre() const;
};

extern MiniMap* g_miniMap;
