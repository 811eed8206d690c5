// The renderer's front: the graphics settings and commands, the GL context and its lock, the
// render-state cache, textures and their names, the built-in fonts and shaders, the 2-D drawing of
// the interface (rectangles, quads, lines and bitmap text on the 640 by 480 virtual screen) and the
// frame. Everything that touches the window system is a virtual operation of platform/SdlGraphicsSystem.
#pragma once

#include "content/GraphicsContext.h"
#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/CriticalSection.h"
#include "core/GameTime.h"
#include "core/UserVar.h"
#include "core/WorldPos.h"
#include "render/CameraMath.h"
#include "render/DrawBatch.h"
#include "render/PreparedTextCache.h"
#include "render/RenderStateCache.h"
#include "render/RenderSurface.h"
#include "render/TextEvent.h"

#include "core/math/Quaternion.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class AnimationResource;
class FontResource;
class MeshResource;
class MessageBuffer;
class ModelResource;
class SkeletonResource;
struct MeshSurface;
struct ModelRenderCache;
class Shader;
class ShaderStageInstance;
class TextureResource;
class Skin;
struct LightParameters;
struct ListProviderEntry;

// What the scene camera follows: the local player while a game runs (installed by the client).
struct ViewTarget
{
    bool inGame = false;
    bool editorActive = false;
    WorldPos3 position; // cell -1 when there is nothing to follow
    bool hasPlayerEntity = false;
    Vec2 facing{1.0f, 0.0f};
};

// What the tile pass draws: the level under the camera (installed by the client; none draws no tiles).
class SceneTileSource
{
public:
    virtual ~SceneTileSource() = default;
    // The cell's tile shader (a blended tile's when blend is filled and blended tiles are on);
    // false when the cell has none.
    virtual bool GetTile(int level, int column, int row, bool blended, ResourceHandle& shader,
                         TileBlendData& blend) = 0;
    virtual float CellSize() const = 0;
};

// One bone of a posed model instance, in model space.
struct BoneMatrix
{
    Vec3 position;
    Quaternion rotation;
    Matrix3 matrix;
};

// Poses every bone of the skeleton at time (frames F - 1 and F, the frame clamped into the
// animation), cross-faded by blend (0 all source, 1 all animation) from the source animation's
// frame when a source is given; out holds the skeleton's bone count.
void PoseSkeleton(const SkeletonResource& skeleton, const AnimationResource& animation, float time,
                  const AnimationResource* source, float sourceFrame, float blend, BoneMatrix* out);
// Appends one surface of the mesh skinned by the bones to the batch; the vertex base.
size_t SkinMesh(const MeshResource& mesh, const MeshSurface& surface, const BoneMatrix* bones, int boneCount,
                bool withNormals, bool withTangents, DrawBatch& batch);

// A rectangle on the virtual screen: the minimum corner, then the maximum.
struct ScreenRect
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

// Where the ray from (x, y, z) along d meets the ground (z = 0); the origin when it never does.
Vec3 ProjectOntoGround(const Vec3& d, float x, float y, float z);
// Adds the ground shadow of the box's eight corners, cast along direction, to box.
void ExtendBoxByShadow(Vec3 direction, const Vec3& maxCorner, const Vec3& minCorner, BoundingBox& box);

// Colours of the interface's older calls are packed 0xAARRGGBB.
constexpr uint32_t kColorWhite = 0xFFFFFFFFu;

struct TextSize
{
    float width = 0.0f;
    float height = 0.0f;
};

// Indexes of GetDefaultTextureSlot.
constexpr int kDefaultTextureSlotCount = 28;
constexpr int kDefaultSlotWhite = 0;
constexpr int kDefaultSlotUIBlack = 1;
constexpr int kDefaultSlotConsoleBackground = kDefaultSlotUIBlack;
constexpr int kDefaultSlotSmallFont = 2;
constexpr int kDefaultSlotDefaultFont = 3;
constexpr int kDefaultSlotConsoleFont = kDefaultSlotDefaultFont;
constexpr int kDefaultSlotHorizontalSplitter = 24;

constexpr int kBuiltInFonts = 7;     // small, default, large, very large and three larger ones
constexpr int kBuiltInShaders = 44;  // built-in slots 7 to 50
constexpr int kItemRarities = 9;     // one glow shader each
constexpr int kShowThroughWalls = 6; // one colour each

// The OpenGL entry points beyond 1.1, null when missing; filled by the platform when the display opens.
struct GraphicsExtensions
{
    PFNGLLOCKARRAYSEXTPROC glLockArraysEXT = nullptr;
    PFNGLUNLOCKARRAYSEXTPROC glUnlockArraysEXT = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
    PFNGLSAMPLECOVERAGEARBPROC glSampleCoverageARB = nullptr;
    PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
    PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYARBPROC glEnableVertexAttribArrayARB = nullptr;
    PFNGLDISABLEVERTEXATTRIBARRAYARBPROC glDisableVertexAttribArrayARB = nullptr;
    PFNGLVERTEXATTRIBPOINTERARBPROC glVertexAttribPointerARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4FVARBPROC glProgramEnvParameter4fvARB = nullptr;
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
    PFNGLGETPROGRAMIVARBPROC glGetProgramivARB = nullptr;
    PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
    PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
    PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
    PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
    PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB = nullptr;
    // A buffer mapped once for good (the dynamic batches' stream) and the fences that say when the
    // driver has read a part of it.
    PFNGLBUFFERSTORAGEPROC glBufferStorage = nullptr;
    PFNGLMAPBUFFERRANGEPROC glMapBufferRange = nullptr;
    PFNGLFENCESYNCPROC glFenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC glClientWaitSync = nullptr;
    PFNGLDELETESYNCPROC glDeleteSync = nullptr;
    PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
    PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
    PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
    // Drawing into textures and scaled copies between buffers (the bloom's passes).
    PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffersEXT = nullptr;
    PFNGLBLITFRAMEBUFFEREXTPROC glBlitFramebufferEXT = nullptr;
};

struct DisplayMode
{
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int frequency = 0;
};

// The parameter block of DrawTextureRect (virtual-screen units).
struct TextureRectParams
{
    class GraphicsSystem* graphics = nullptr;
    const ResourceHandle* shader = nullptr;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float alpha = 1.0f;
    int flushMode = 0;
    bool tiled = false;
    bool wholeTiles = false;
};

// Every graphics setting: name and default text. One list makes the references, creates the user
// vars and names them.
// clang-format off
#define LIFESTONE_GRAPHICS_USER_VARS(X) \
    X(r_fullscreen, "0") X(r_borderlessWindow, "0") X(r_width, "800") X(r_height, "600") X(r_freq, "0") \
    X(r_mode, "-1") X(fps, "0") X(bps, "0") X(maxFps, "0") X(smoothFps, "0.0") X(showCollisionGrid, "0") \
    X(showSightCollisionGrid, "0") X(showSightGrid, "0") X(r_flares, "1") X(r_emissive, "1") \
    X(r_specular, "1") X(r_normalMapping, "1") X(r_layers, "1") X(r_background, "1") X(monitorSync, "1") \
    X(r_shadows, "1") X(showSkel, "0") X(showTags, "0") X(showNormals, "0") X(showTangents, "0") \
    X(showTris, "0") X(drawModel, "1") X(drawPlayer, "1") X(r_drawTiles, "1") X(r_drawDiffuse, "1") \
    X(r_drawVbos, "1") X(r_drawEffects, "1") X(zoom, "1.0") X(zoomMin, "0.6") X(zoomMax, "1.4") \
    X(blendedTiles, "1") X(autoBuildTextures, "1") X(compressedTextures, "1") \
    X(compressionQualityLevel, "1") X(filteringQuality, "1") X(textureQuality, "0") X(r_maxLights, "16") \
    X(r_textureUsage, "0") X(r_trisRendered, "0") X(r_CullModels, "1") X(r_CullTiles, "1") \
    X(r_CullLights, "1") X(r_anisotropic, "0") X(r_anisotropicValue, "0") X(r_groundDetail, "2") \
    X(r_screenshotType, "0") X(fullUseSlots, "0") X(r_antiAliasingSamples, "0") X(r_betterLighting, "0") \
    X(r_overheadView, "0") X(r_followView, "0") X(r_perspectiveView, "0") X(r_bloom, "0") \
    X(r_bloomDarkenPasses, "1") X(r_bloomBlur, "2") X(r_bloomBlurDistance, "1.0") \
    X(r_bloomIntensity, "1.4") X(r_bloomTextureSize, "256") X(r_detailModels, "1.0") \
    X(r_lightModels, "1.0") X(r_detailModelMovement, "1") X(r_topWindow, "1") X(r_higherResFonts, "1") \
    X(r_gamma, "1.0") X(r_modelDetail, "1.0") X(r_effectsDetail, "1.0") X(r_fov, "60.0") \
    X(r_viewCloseDist, "400.0") X(r_viewCloseZ, "0.7") X(r_viewFarDist, "700.0") X(r_viewFarZ, "1.4") \
    X(ui_maxTextEventsSaved, "100") X(ui_textEventsTime, "30.0") X(r_measureOverdraw, "0") \
    X(r_windowPosX, "-1") X(r_windowPosY, "-1") X(r_firstTime, "1") X(r_postponeTextureUpload, "0") \
    X(r_desktopFullscreen, "0") X(r_fog, "1") X(r_fogHardware, "1") X(r_useVbos, "1") \
    X(r_checkGlErrors, "1")
// clang-format on

class GraphicsSystem : public GraphicsContext
{
public:
    static constexpr int kFirstTextureName = 1024;
    static constexpr int kBusyCursor = 7;
    static constexpr float kVirtualWidth = 640.0f;
    static constexpr float kVirtualHeight = 480.0f;

    GraphicsSystem();
    ~GraphicsSystem() override;

    // Resource types, commands, user vars and list providers.
    virtual void Init();
    // Opens the display from the settings, sets the default GL state and requests the built-in resources.
    virtual void InitGL(int state);
    // Draws one frame.
    virtual void RenderFrame(float frameTime = 0.0f);
    // First step of every frame: counts the frame and acts on changed settings.
    void ApplyChangedSettings();
    // 2-D state: identity projection (glOrtho -1..1), no depth test or writes.
    void Begin2D();
    void DrawStatistics();
    // The milliseconds the frame loop sleeps to honour "maxFps"; remembered for the next frame.
    int GetFrameSleepTime();
    // Skinned meshes may live in GL vertex buffers: supported, "r_useVbos" on, "showTris" off, not suppressed.
    bool UseVertexBuffers() const;
    bool vertexBuffersSupported = false; // the platform found the extension and its entry points
    bool suppressVertexBuffers = false;  // set while the model list widget draws into its grid
    // Dynamic batches (no buffer of their own) draw from one stream buffer where the driver has
    // buffer objects, not from client arrays.
    bool streamDynamicBatches = true;
    // Where the driver has buffer storage the stream stays mapped and is written directly; without
    // it (or with this off) each array goes in by glBufferSubData.
    bool persistentBatchStream = true;
    // The stream's first size, split into four parts each flush fits in one of; a flush that needs
    // more grows it.
    size_t batchStreamBytes = size_t(4) << 20;
    bool StreamsDynamicBatches() const;
    // Bytes written into the stream since it was last made; whether it is mapped for good.
    size_t StreamedBytes() const { return m_batchStream.written; }
    bool BatchStreamMapped() const { return m_batchStream.mapped != nullptr; }
    int lastFrameSleep = 0;
    bool IsTilePassOn() const;
    float GetEffectsDetail() const { return r_effectsDetail.IsValid(false) ? r_effectsDetail.GetFloat() : 0.0f; }

    // --- screenshots and generated files ---
    // Reads the frame's pixels now (the back buffer, before the swap) and writes them to the next free
    // "Screenshots/ss####" name in the format of "r_screenshotType".
    void TakeScreenshot();
    // The two halves of it: the pixels of the remembered viewport (false without a context), and the file.
    bool ReadScreenshotPixels(std::vector<unsigned char>& pixels, int& width, int& height);
    bool SaveScreenshot(const std::vector<unsigned char>& pixels, int width, int height);
    // The key bound to "VirtualTakeScreenshot" is down.
    bool IsScreenshotKeyDown();
    // "generateTextures" and "generateRandomFallAnim".
    void GenerateTextures();
    void GenerateRandomFallAnim();

    // --- text events ---
    // Adds, or for a non-stacked kind other than 0 replaces, an event; 1 for centred events and log
    // lines, else the orientation.
    virtual int AddTextEvent(const std::string& text, float x, float y, float seconds, int kind, int orientation,
                             int stacked);
    // A centred kind-8 notice at "CenterTextPosition" for 1.5 seconds.
    void AddTextEventDefault(const std::string& text);
    TextEvent* FindTextEvent(int kind);
    // A text renewed every frame: the kind's event, when it still shows that text, lives on for that
    // long again (nothing is made anew) and true; false when it must be added.
    bool RenewTextEvent(int kind, const std::string& text, float seconds);
    void UpdateTextEvents();
    void DrawTextEvents(bool logPhase);
    void SaveTextLog(MessageBuffer& buffer) const;
    void LoadTextLog(MessageBuffer& buffer);
    float GetTextEventsTime() const;
    void PrevTextEvent();
    void NextTextEvent();
    void ResetTextEvent() { m_logScroll = 0; }
    void HideTextEvents();
    const TextEventList& TextEvents() const { return m_textEvents; }
    int LogCount() const { return m_logCount; }
    int LogVisible() const { return m_logVisible; }
    int LogScroll() const { return m_logScroll; }
    // How the text events find out about the game and the interface; all off until installed.
    struct TextEventView
    {
        std::function<bool()> isInGame;
        std::function<bool()> isPaused;
        std::function<bool()> fullScreenMenuVisible;
        std::function<bool()> suppressed;
    };
    TextEventView textEventView;

    // --- camera, projection and culling ---
    void SetCamera(const WorldPos3& eye, const WorldPos3& target, float zoomFactor, bool forceOrthographic);
    void SetOrthoProjection(float zoomFactor);
    void SetPerspectiveProjection(float zoomFactor);
    // Kept for the culling and picking maths, and loaded into GL when a context exists.
    void LoadProjection(const GLMatrix& matrix);
    void BuildFrustumPlanes(bool orthographic, float zoomFactor);
    const float* GetViewState() const { return &m_viewRotation.m[0][0]; }
    // The position re-expressed in the camera target's cell.
    Vec3 ToRenderSpace(const WorldPos3& position) const;
    GLMatrix BuildModelMatrix(const Matrix3& rotation, const Vec3& position) const;
    GLMatrix BuildShadowMatrix(const Vec3& light, const Matrix3& rotation, const Vec3& position) const;
    bool IsSphereCulled(const Vec3& centre, float radius) const;
    bool IsBoxCulled(const Vec3& min, const Vec3& max) const;
    bool IsTileCulled(const Vec3& min, const Vec3& max) const;
    // The same for the box spanned by two opposite corners in any order.
    bool IsTileSpanCulled(const Vec3& a, const Vec3& b) const;
    bool IsModelCulled(int animation, ModelResource* model, const WorldPos3& position, float frame, float scale,
                       const Matrix3* rotation, bool shadow, const WorldPos3& lightPosition);
    int CameraCell() const { return m_cameraTarget.cell; }
    Vec3 CameraTargetLocal() const { return Vec3(m_cameraTarget.x, m_cameraTarget.y, m_cameraTarget.z); }
    const WorldPos3& CameraEye() const { return m_cameraEye; }
    const WorldPos3& CameraTarget() const { return m_cameraTarget; }
    // The zoom factor the camera was last placed with (what picking must project with).
    float CameraZoom() const { return m_cameraZoom; }
    Vec3 CameraEyeLocal() const { return Vec3(m_cameraEye.x, m_cameraEye.y, m_cameraEye.z); }
    const Matrix3& ViewRotation() const { return m_viewRotation; }
    const GLMatrix& ModelViewMatrix() const { return m_modelViewMatrix; }
    const GLMatrix& ProjectionMatrix() const { return m_projectionMatrix; }
    const GLMatrix& LoadedProjection() const { return m_loadedProjection; }
    void LoadModelView(const GLMatrix& matrix);
    // The model bounds the last IsModelCulled left for the model drawing.
    float lastModelRadius = 0.0f;
    Vec3 lastModelCentreOffset;
    WorldPos3 lastModelBoxMin;
    WorldPos3 lastModelBoxMax;
    float tileCullRadius = 0.0f;

    // --- scene camera, zoom and the shader clock ---
    void RenderScene(float zoomFactor, bool clear, bool useDefaultOffset);
    void SetZoom(float value, bool unclamped);
    void ZoomIn();
    void ZoomOut();
    float GetZoomFraction() const;
    void AdvanceShaderClock(float seconds);
    bool IsBehindCamera(const WorldPos3& position) const;
    float GetAspectFactor() const;
    float ShaderClock() const { return m_shaderClock; }
    float FrameTime() const { return m_frameTime; }
    ViewTarget GetViewTarget() const { return viewTargetSource ? viewTargetSource() : ViewTarget(); }
    // Line of sight: the sight value (0 to 1) and the explored value at a position; false while not tracked.
    bool GetSightAt(const WorldPos3& position, float& sight, float& explored) const
    {
        return sightSource && sightSource(position, sight, explored);
    }
    std::function<ViewTarget()> viewTargetSource;
    std::function<bool(const WorldPos3&, float&, float&)> sightSource;
    std::function<bool()> isClientPaused;
    SceneTileSource* tileSource = nullptr;
    Vec3 cameraShake;
    Vec3 defaultEyeOffset, overheadEyeOffset, farEyeOffset, nearEyeOffset;

    // --- render surfaces ---
    void ResetRenderSurfaces();
    void QueueSurface(RenderSurface* surface) { m_drawList.push_back(surface); }
    void AddTileSurface(const ResourceHandle& shader, const Vec3& corner1, const Vec3& corner2, bool unlit,
                        bool hasColour, const Vec3& colour, float alpha);
    void AddBlendedTileSurface(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                               const TileBlendData* blend, bool unlit);
    void AddParticleSurface(const WorldPos3& position, float rotation, float width, float height, const Vec3& colour,
                            float alpha, float shaderTime, int orientation, const Matrix3* axes,
                            const ResourceHandle& shader);
    void AddBeamSurface(const WorldPos3& start, const WorldPos3& end, int segments, float width, float minJitter,
                        float maxJitter, float startWidth, float endWidth, const Vec3& colour, float alpha,
                        uint32_t seed, const ResourceHandle& shader);
    void AddSwipeSurface(const SwipeInstance* swipe, const Vec3& colour, const ResourceHandle& shader);
    struct ModelInstanceRequest
    {
        EntityClient* entity = nullptr;
        ResourceHandle model;
        Skin* skin = nullptr;
        int animation = 0;
        float frame = 0.0f;
        WorldPos3 position;
        Matrix3 rotation;
        float facing = 0.0f;
        float scale = 1.0f;
        bool unlit = false;
        float alpha = 1.0f;
        bool offsetByFacing = false;
        bool projectedShadow = false;
        WorldPos3 lightPosition;
        ResourceHandle overrideShader;
        const std::vector<bool>* meshMask = nullptr;
    };
    int AddModelSurfaces(const ModelInstanceRequest& request);
    // A model alone in a cell of the 2-D screen (lists of models): centred in the cell at corner,
    // turned by yaw and scaled, over whatever is drawn there; the 2-D state again afterwards.
    void DrawModelAt(const Vec2& cellSize, const ResourceHandle& model, const Vec2& corner, float yaw, float scale);
    // The whole screen's depth buffer cleared, with everything also the colour and stencil buffers.
    void ClearBuffers(bool everything);
    void AddModelSurface(const ModelInstanceRequest& request, ModelResource& model, int mesh, int instance,
                         uint32_t pass);
    // A 2-D model's frame: the picture of the request's animation frame and facing, standing on the
    // position and facing the camera; the instance index, -1 when no picture is there to draw.
    int AddSpriteSurface(const ModelInstanceRequest& request, ModelResource& model);
    // Which of a sprite's directions shows the facing under the current camera (0 "u" to 7 "ul").
    int SpriteDirection(float facing, int directions) const;
    // A sprite frame's shader: its texture drawn blended (added for additive animations).
    const ResourceHandle& GetSpriteShader(const ResourceHandle& texture, bool additive);
    // Queues the visible terrain cells of the camera's level.
    void AddTileSurfaces(float frameTime);
    const std::vector<RenderSurface*>& DrawList() const { return m_drawList; }
    size_t PooledTiles() const { return m_tilePool.surfaces.size(); }
    const std::vector<int32_t>& ModelInstances() const { return m_modelInstances; }
    bool PassesDetailModelTest(const WorldPos3& position) const { return IsDetailModelShown(position); }

    // --- model mesh drawing ---
    // Poses the instance (once a frame) and skins one mesh of the model into the batch.
    void DrawModelMesh(EntityClient* entity, ModelResource* model, int animation, float time, float scale,
                       int mesh, int instance, bool normals, Shader* shader, float alpha);
    bool CanUseCachedBuffers(EntityClient* entity, ModelResource& model, int mesh, float scale, Shader* shader,
                             float alpha);
    bool NeedsBufferUpload(EntityClient* entity, ModelResource& model, int mesh, float scale, Shader* shader,
                           float alpha);
    bool HasCachedSkin(EntityClient* entity, ModelResource& model, int mesh);
    bool NeedsCacheStore(EntityClient* entity, ModelResource& model, int mesh);
    void UseCachedBuffers(EntityClient* entity, ModelResource& model, int mesh, float scale);
    void CopyCachedSkin(EntityClient* entity, ModelResource& model, int mesh, bool normals, float scale);
    void StoreSkinCache(EntityClient* entity, ModelResource& model, int mesh, size_t firstVertex,
                        size_t firstIndex, float time);
    // Multiplies every batch position from firstVertex on by scale.
    void ScalePositions(size_t firstVertex, float scale);
    const std::vector<BoneMatrix>& BoneMatrices() const { return m_boneMatrices; }

    // --- shadow modes, outlines and visibility tests ---
    void UpdateShadowMode();
    int GetShadowMode() const;
    bool HasProjectedShadows() const;
    bool HasAdvancedShadows() const;
    // Addresses of the built-in handles, so a reload is seen by every holder.
    const ResourceHandle* GetOutlineShader(int colour, bool planet, bool starbase) const;
    const ResourceHandle* GetPlanetOutlineShader(int colour) const;
    const ResourceHandle* GetShowThroughWallsShader(int colour) const;
    const ResourceHandle* GetItemGlowShader(unsigned rarity) const;
    bool IsModelInTheWay(const WorldPos2& reference, const ResourceHandle& model, const WorldPos2& position,
                         int direction, float scale, const ScreenRect& playerRect) const;
    // False (rect untouched) when the model or its first animation is not loaded.
    bool GetModelScreenRect(const ResourceHandle& model, ScreenRect& rect, const WorldPos3& position, float frame,
                            float scale) const;
    bool IsDetailModelShown(const WorldPos3& position) const;
    bool IsLightModelShown(const WorldPos3& position) const;
    // Installed by the client: the local player's position (false without one) and the screen point
    // of a world position.
    std::function<bool(WorldPos2&)> playerPositionSource;
    std::function<Vec2(const WorldPos3&)> worldToScreen;
    // The client's entities and effects add their surfaces after the tile pass.
    std::function<void()> addSceneSurfaces;
    // The client's entities draw their 2-D overlays (texts, bars, labels) first in the 2-D layer.
    std::function<void()> drawEntityOverlays;
    // Draws a full-screen map in place of the scene; false when none is shown (the scene is drawn).
    std::function<bool()> drawMapInstead;
    bool modelEditorActive = false; // the model editor draws without shadows
    // The editors' views, drawn over the scene before the 2-D pass.
    std::function<void()> drawEditors;
    // The debug grids ask the client about a point: blocked to walking, to sight, or hidden from the player.
    enum class DebugGrid
    {
        Collision,
        SightCollision,
        Sight
    };
    std::function<bool(const WorldPos2&, DebugGrid)> debugGridBlocked;

    // --- the draw batch ---
    DrawBatch& Batch() { return m_batch; }
    const DrawBatch& Batch() const { return m_batch; }
    void RenderQueuedMeshes(bool sort);
    void BeginBatch(Shader* shader);
    void FlushBatch(RenderSurface* surface, bool unlit);
    void SetBatchTransform(const Matrix3& matrix);
    void DeformBatchVertices();
    void GenerateStageColors(RenderSurface* surface, int mode, int colorGen, const ShaderStageInstance& stage,
                             bool unlit);
    void GenerateStageAlpha(int alphaGen, RenderSurface* surface, int mode, const ShaderStageInstance& stage,
                            size_t stageIndex);
    void GenerateStageTexCoords(const ShaderStageInstance& stage);
    int GetStageColorMode(const ShaderStageInstance& stage) const;
    void DrawBatchNormals();
    void DrawBatchTangents();
    void DrawBatchWireframe();
    // The fog request of the frame (the client weather fills it).
    static constexpr float kFrameFogStart = 200.0f;
    static constexpr float kFogMinDepth = 1.0f; // linear fog divides by its end less its start
    bool fogEnabled = false;
    Vec3 fogColour;
    float fogEnd = 0.0f;
    bool programsLoaded = false; // all four normal-mapping programs compiled within the native limits

    // --- normal-mapping programs ---
    static constexpr GLuint kBumpVertexProgram = 1;
    static constexpr GLuint kBumpVertexScaleProgram = 2;
    static constexpr GLuint kBumpVertexBlendedTileProgram = 3;
    static constexpr GLuint kBumpFragmentProgram = 4;
    void LoadPrograms();
    bool LoadVertexProgram(const std::string& file, GLuint id);
    // "reloadPrograms": the text files again, the programs deleted and compiled anew.
    void ReloadPrograms();
    bool IsNormalMappingActive() const;
    // A stage of the shader has a normal map of its own (not the generated shaders' flat one).
    bool HasRealNormalMap(const Shader& shader) const;
    void SetProgramFrameParameters(float specularExponent);
    void SetProgramLightParameters(const Vec3& lightPosition, const Vec3& lightColour, const LightParameters& radii,
                                   float f, float passWeight);
    // The light passes one lit stage drew in the last flush (for tests and statistics).
    int LightPassesLastStage() const { return m_lightPassesLastStage; }
    // Writes a skinned mesh's batch arrays into the cache's buffers (52 bytes a vertex).
    bool UploadSkinBuffers(EntityClient* entity, ModelResource& model, int mesh, size_t firstVertex,
                           size_t firstIndex, float time);

    // --- video restart, display modes and option lists ---
    // Rebuilds the window, the context and every GL object; texture handles stay valid.
    virtual void ResetContext();
    void ToggleFullScreen();
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    bool IsFirstRunDefaultMode() const;
    bool FindClosestDisplayMode(int& width, int& height, int& frequency) const;
    bool FindWidescreenMode(int aspectWidth, int aspectHeight, int& width, int& height) const;
    void OnWindowMoved(int clientX, int clientY, int windowX, int windowY);
    void SetHighestResolution();
    void SetHighestAntiAliasingMode();
    // The entries of one of the graphics option lists ("getShadowTypes" ...); false for another name.
    bool GetOptionList(const std::string& name, std::vector<ListProviderEntry>& out) const;
    // The sample counts the display offers, in list order.
    virtual std::vector<int> AntiAliasingSampleCounts() const { return {}; }
    void SetDisplayModesForTest(const std::vector<DisplayMode>& modes) { m_displayModes = modes; }
    // The interface's GL images made again after a restart (the minimap and the world map install theirs).
    std::vector<std::function<void()>> contextResetHandlers;
    int ContextResets() const { return m_contextResets; }

    // --- level background, screen layers and the loading screen ---
    void DrawBackgroundElements();
    virtual void DrawScreenLayers(bool foreground);
    void DrawLoadingTip();
    // The passes in front of the world: the front layers, the bloom, the flares, the debug grids.
    void DrawWorldFront(float zoomFactor);
    virtual void DrawLensFlares();
    // "listEffects": each running particle effect and its live particles, to the log.
    void ListEffects();
    // The debug grids round the camera, in the world view's state.
    virtual void DrawCollisionGrid(bool blocking, float zoomFactor);
    virtual void DrawSightGrid(float zoomFactor);
    // The loading tips the loading screen picks from (the interface's list; empty: no tip).
    std::function<std::string()> loadingTipSource;

    // --- bloom and the overdraw measure ---
    virtual void ApplyBloom();
    void StartOverdrawMeasure();
    void DrawOverdrawMeasure();
    // The measured average of the last DrawOverdrawMeasure (0 before one).
    float LastOverdraw() const { return m_lastOverdraw; }
    int screenTexture = -1;
    int screenTextureWidth = 0;
    int screenTextureHeight = 0;
    int bloomTexture = -1;
    int bloomTextureSize = 0;
    // Where the driver draws into textures: the blur's second square and the two squares' frame
    // buffers; the frame is then neither copied whole nor drawn over. 0: not made (or not possible).
    int bloomScratchTexture = -1;
    unsigned int bloomFramebuffers[2] = {0, 0};
    bool bloomFramebuffersFailed = false;

    // --- the geometry batcher (appends to the open batch) ---
    void AddQuad(const Vec3& v0, const Vec3& v3, const Vec3& v1, const Vec3& v2, const Color& colour, float alpha,
                 uint32_t vertexBase, size_t indexBase);
    struct QuadVertex
    {
        Vec3 position;
        float u = 0.0f, v = 0.0f;
        float alpha = 1.0f;
        Vec3 colour{1.0f, 1.0f, 1.0f};
    };
    void AddQuadVertices(const QuadVertex& v3, const QuadVertex& v0, const QuadVertex& v1, const QuadVertex& v2);
    void DrawTile(const TileRenderSurface& tile, bool normals);
    void DrawBlendedTile(const BlendedTileRenderSurface& tile, bool normals, const Shader& shader);
    void DrawParticle(const ParticleRenderSurface& particle, bool normals);
    void DrawBeam(const BeamRenderSurface& beam, bool normals);
    void DrawSwipe(const SwipeRenderSurface& swipe, bool normals);
    // Draws and presents one frame of the loading picture with a tip.
    virtual void DrawLoadingScreen();

    // The built-in resource of that index; the UI-black shader for an index not in the table.
    const ResourceHandle& GetDefaultTextureSlot(int index) const;
    const ResourceHandle& GetFontSlot(int slot) const;
    // The shader of a built-in slot by its game-data key or name (the projected shadows), or null.
    Shader* GetBuiltInShader(const char* key) const;

    // --- 2-D drawing on the 640 x 480 virtual screen (y down) ---
    // The GL point of a virtual-screen point; centring on wide screens unless ignoreCentring.
    void ScreenToGL(float x, float y, bool ignoreCentring, float& glX, float& glY) const;
    bool IsWidescreenCentered() const;
    void FindInterfaceSettings();
    void DrawTextureRect(const TextureRectParams& params, const Color& colour);
    // The interface's shorter form: a rectangle of the shader in a packed colour.
    virtual void DrawTextureRect(const ResourceHandle& shader, float left, float top, float right, float bottom,
                                 float alpha, uint32_t colour = kColorWhite, float u0 = 0.0f, float v0 = 0.0f,
                                 float u1 = 1.0f, float v1 = 1.0f);
    void DrawTexturedQuad2D(const Color& colour, int glTextureId, float x0, float y0, float x1, float y1, float alpha,
                            float uMin, float vMin, float uMax, float vMax, bool ignoreCentring);
    // Screens drawn outside the frame (movies, splash images): a texture over a rectangle of the virtual
    // screen, clamped at its edges; left and right edges get the u values, bottom and top the v values;
    // with fullWidth the 640 units span the whole window.
    void DrawImage2D(const Color& colour, int glTextureId, float x0, float y0, float x1, float y1, float alpha,
                     float uLeft, float vBottom, float uRight, float vTop, bool fullWidth)
    {
        DrawTexturedQuad2D(colour, glTextureId, x0, y0, x1, y1, alpha, uLeft, vBottom, uRight, vTop, fullWidth);
    }
    // Depth test and writes, culling, alpha and stencil tests off, colour writes on; the 2-D projection.
    void ResetRenderState();
    // The colour buffer cleared to black.
    void ClearScreen();
    // Replaces the top-left width x height texels of a texture with RGBA pixels.
    void UpdateTexture(int glName, const unsigned char* pixels, int width, int height);
    // The largest texture side the context takes; 0 without a context.
    int MaxTextureSize();
    void DrawBlendedQuad(GLenum wrap, int glTextureId, float x0, float y0, float x1, float y1, const Color& colour,
                         float alpha, float uLow, float vLow, float uHigh, float vHigh, GLenum blendSource,
                         GLenum blendDestination);
    void EmitQuad3D(float x0, float y0, float x1, float y1, const Color colours[4], float alpha, float uLow,
                    float vLow, float uHigh, float vHigh);
    void DrawLine2D(float fromX, float fromY, float toX, float toY, float width, const Color& colour,
                    uint16_t stipple = 0xFFFF);
    void DrawThickLine2D(const ResourceHandle& shader, float fromX, float fromY, float toX, float toY,
                         float halfWidth, const Color& colour);
    void DrawLine3D(const Color& colour, const float from[3], const float to[3], float width);
    // The twelve edges of the axis-aligned box of that half-size around a world position.
    void DrawWireBox(const WorldPos3& centre, float halfSize, const Color& colour);
    void DrawArrow2D(float tipX, float tipY, float tailX, float tailY, float width, const Color& colour);
    void DrawRectOutline2D(float x0, float y0, float x1, float y1, float width, const Color& colour);
    void DrawCooldownSweep(const ResourceHandle& shader, const Color& colour, float x, float y, float width,
                           float height, float alpha, float fraction);
    void SetViewport(float x, float y, float width, float height, bool remember);
    void SetViewportCentre(float px, float py);

    // --- 2-D batches: one shader, triangles in GL coordinates ---
    // Opens the batch for a shader handle; false (nothing opened) when it names no loaded shader.
    bool BeginBatch(const ResourceHandle& shader);
    void AddScreenQuad(float x0, float y0, float x1, float y1, const Color& colour, float alpha, bool normals);
    void AddScreenQuadUV(float x0, float y0, const Color& colour, float x1, float y1, float alpha, float uLow,
                         float vLow, float uHigh, float vHigh);
    void AddScreenTriangle(const float a[2], const float aUV[2], const float b[2], const float bUV[2],
                           const float c[2], const float cUV[2], const Color& colour, float alpha);
    // Draws the open 2-D batch at once.
    void FlushBatch(int mode);

    // --- text ---
    void DrawText(const std::string& text, const ResourceHandle& font, float x, float y, const Color& colour,
                  bool shadow, float alpha, float backgroundAlpha);
    void DrawTextWide(const ResourceHandle& font, const std::u16string& text, float x, float y, const Color& colour,
                      bool shadow, float alpha, float backgroundAlpha);
    // The interface's shorter form, in a packed colour.
    virtual void DrawText(const std::string& text, const ResourceHandle& font, float x, float y,
                          uint32_t colour = kColorWhite, float scale = 1.0f, float alpha = 1.0f, int flags = 0);
    virtual TextSize MeasureText(const std::string& text, const ResourceHandle& font);
    TextSize MeasureTextWide(const std::u16string& text, const ResourceHandle& font);
    const ResourceHandle& GetHigherResFont(const ResourceHandle& font) const;
    static int GlyphIndex(int character, const FontResource& font);
    static float GlyphWidth(const FontResource& drawFont, int glyph, const FontResource& baseFont);
    static float GlyphHeight(const FontResource& baseFont, int glyph);

    // --- textures ---
    // Uploads the image as a GL texture under the context; its name, -1 without a context.
    virtual int CreateTexture(int kind, const unsigned char* pixels, int width, int height, GLenum glFormat,
                              int mipCount);
    // Where a texture decoded on this thread goes up: true while a render thread drains the upload
    // queue and this thread is not that one and holds no context, so the loader never waits for a
    // frame to end; otherwise it is uploaded at once, as it always was (tests, tools, the editor).
    bool QueuesTextureUploads();
    void QueueTextureUpload(TextureResource* texture);
    // A texture let go before its upload leaves the queue (its destructor).
    void CancelTextureUpload(TextureResource* texture);
    // The render thread, holding the context, at the start of a frame: uploads at most
    // kTextureUploadsPerFrame queued textures, and from then on receives the loader's uploads.
    void UploadQueuedTextures();
    size_t QueuedTextureUploads() const { return m_queuedUploads.load(); }
    // A level's couple of hundred textures go up within a second or two of frames, while one frame's
    // uploads stay a few milliseconds on a software renderer.
    static constexpr int kTextureUploadsPerFrame = 16;
    int AllocTextureName();
    void BindTexture(int glName);
    void DeleteTexture(int glName);
    // Queues a texture name for deletion on the main thread; 0 and -1 are ignored.
    void QueueTextureDelete(int glName);
    // Deletes the queued names: the queue is swapped out under its lock, the names deleted under the context.
    void FlushTextureDeletes();
    // The texture of a texture handle, uploaded first when its upload was postponed.
    TextureResource* GetTextureResource(const ResourceHandle& texture);
    TextureResource* GetLoadedTexture(const ResourceHandle& texture) { return GetTextureResource(texture); }
    // The texture of a shader's first stage (its current animation frame), or null.
    TextureResource* GetTextureInfo(const ResourceHandle& shader);
    void GetTextureSize(const ResourceHandle& shader, float& width, float& height);
    void SetUpAnisotropy();
    void ComputeAnisotropy();
    void ApplyAnisotropy();
    void PrintTextureUsage();
    float Anisotropy() const { return m_anisotropy; }
    void SetMaxAnisotropyForTest(float value) { m_maxAnisotropy = value; }

    // Settings the other renderer parts read (off while the user vars are not ready).
    bool IsBetterLighting() const;
    bool PostponesTextureUpload() const;
    bool UsesCompressedTextures() const;
    bool ChecksGlErrors() const;
    bool MeasuresOverdraw() const;
    bool UsesHardwareFog() const;
    bool DetailModelMovement() const;
    bool HasTextureEnvCombine() const { return m_textureEnvCombine; }
    const GraphicsExtensions& Extensions() const { return m_gl; }
    RenderStateCache& StateCache() { return *m_stateCache; }

    // The graphics context lock (re-entrant). A thread that waits for a resource releases it so the
    // loader thread can create textures and shaders meanwhile.
    bool HoldsContext() override;
    void AcquireContext() override;
    void ReleaseContext() override;
    // Queues a GL buffer for deletion on the thread that owns the context; 0 is ignored.
    void QueueBufferDelete(unsigned int bufferName) override;
    // Deletes the queued buffers; the context is taken for the deletion only, after the queue's lock is left.
    void FlushBufferDeletes();

    virtual void SetCursor(int cursor) { m_cursorKind = cursor; }
    // Whether an operating-system cursor of the kind was made.
    virtual bool HasCursor(int kind) const
    {
        (void)kind;
        return false;
    }
    // The cursor image of the kind (a further reference), or no handle.
    virtual void GetCursorTexture(ResourceHandle& out, int kind)
    {
        (void)kind;
        out.Release();
    }
    int CursorKind() const { return m_cursorKind; }
    virtual void ShowCursor() {}
    virtual void HideCursor() {}
    // Shows the frame drawn (the platform's buffer swap).
    virtual void SwapBuffers() {}
    virtual void RestoreGamma() {}
    virtual void ReleaseWindow() {}
    virtual void ReleaseCursors() {}
    // Confines the mouse to the window (false frees it).
    virtual void ClipCursorToWindow(bool clip) { (void)clip; }
    // The window handle for the platform's clipboard and message boxes (null without a window).
    virtual void* GetWindow() { return nullptr; }

    int ScreenWidth() const { return m_width; }
    int ScreenHeight() const { return m_height; }
    int FrameCounter() const { return m_frameCounter; }
    int TrianglesThisFrame() const { return trianglesDrawn; }
    // Triangles flushed this frame, and those times their shader's stages; reset as each frame starts.
    int32_t trianglesDrawn = 0;
    int32_t stageTrianglesDrawn = 0;

    bool IsInitialised() const { return m_initialised; }
    // Frames the busy cursor has been shown since the last busy request (the interface keeps it).
    int cursorAnimationCounter = 0;
    const std::vector<DisplayMode>& DisplayModes() const { return m_displayModes; }
    int ShadowMode() const { return m_shadowMode; }
    float Zoom() const { return m_zoom; }

#define LIFESTONE_GRAPHICS_USER_VAR_MEMBER(name, text) UserVarRef name;
    LIFESTONE_GRAPHICS_USER_VARS(LIFESTONE_GRAPHICS_USER_VAR_MEMBER)
#undef LIFESTONE_GRAPHICS_USER_VAR_MEMBER

protected:
    // --- the platform's part ---
    // Opens the window and the GL context from m_width, m_height, m_windowX, m_windowY; on success
    // the context is current and held once, m_gl and m_glExtensions are filled. False: no display.
    virtual bool OpenDisplay() { return false; }
    // True while a GL context exists to draw with.
    virtual bool HasContext() const { return false; }
    virtual void ApplySwapInterval() {}
    virtual void SaveGammaRamp() {}
    virtual void SetGamma(float gamma) { (void)gamma; }
    virtual void EnumerateDisplayModes() {}
    virtual void DetectAntiAliasing() {}
    virtual void LoadCursors() {}
    // Makes the OpenGL context current on the calling thread, or not current.
    virtual void MakeContextCurrent(bool current) { (void)current; }
    // Destroys the window and the context and puts the desktop mode back.
    virtual void CloseDisplay() {}
    // The window's client position, kept by OnWindowMoved.
    int m_clientX = 0;
    int m_clientY = 0;
    virtual void DeleteBuffers(const std::vector<unsigned int>& names);

    void SetDefaultGLState();
    void RequestBuiltInResources();
    bool CheckSetting(UserVarRef& var, std::string& lastSeen);

    std::unique_ptr<RenderStateCache> m_stateCache;
    GraphicsExtensions m_gl;
    bool m_initialised = false;
    int m_frameCounter = 0;
    std::string m_glExtensions;
    bool m_fullscreenActive = false;
    bool m_minimised = false;
    bool m_multisampleWanted = false;
    bool m_multisampleAvailable = false;
    int m_width = 800;
    int m_height = 600;
    int m_windowX = -1; // below 0: centred
    int m_windowY = -1;
    int m_refreshRate = 0;
    int m_stateAtInit = 0;
    std::vector<DisplayMode> m_displayModes;
    int m_cursorKind = 0;
    bool m_loadingScreenShown = false;

private:
    template <class T> struct SurfacePool
    {
        std::vector<std::unique_ptr<T>> surfaces;
        size_t used = 0;
        T* Take()
        {
            if (used == surfaces.size())
                surfaces.push_back(std::make_unique<T>());
            return surfaces[used++].get();
        }
    };
    ModelRenderCache* SkinCacheFor(EntityClient* entity, ModelResource& model, int mesh, bool& isEntity);
    bool BufferPrerequisites(Shader* shader) const;
    bool EntityCacheMatches(const EntityClient* entity, const ModelResource& model, const ModelRenderCache& cache,
                            float scale) const;
    int PoseInstance(EntityClient* entity, ModelResource& model, const AnimationResource& animation,
                     int animationIndex, float time, int instance);
    // Fills the base fields of a tile or effect surface and queues it with its key.
    void QueueWorldSurface(RenderSurface& surface, Shader& shader, bool unlit);
    void DrawBatchTriangles();
    void ApplyShaderFiltering(const Shader& shader, TextureResource* texture);
    Vec3 BatchVertexWorld(size_t vertex) const;
    Vec3 LightLookup(const Vec3& local) const;
    void SetFogForSort(int sort);
    void ApplyStageColorSource(int mode, bool programPath, bool blendedTile);
    void DrawTextEventBox(float x0, float y0, float x1, float y1, float alpha);
    // Programs.
    bool HasProgramEntryPoints() const;
    bool CompileProgram(const std::string& file, GLuint id, GLenum target);
    bool IsProgramUnderNativeLimits(GLenum target) const;
    void BindVertexProgram(bool enabled, GLuint program);
    Vec3 ToBatchSpace(const Vec3& position) const;
    Vec3 ToBatchSpaceInverse(const Vec3& batchPosition) const;
    void SetProgramLight(int lightIndex, float passWeight);
    void CollectBatchLights(const Vec3& centre, float radius, std::vector<int>& out) const;
    // The program path of one stage: binds the programs and draws one pass per light.
    void BindStagePrograms(bool programPath, bool blendedTile);
    void DrawLightingPasses(const ShaderStageInstance& stage, const Shader& shader, const RenderSurface* surface,
                            bool blendedTile);
    void DrawBatchElements();
    // An offset into the batch's vertex buffer, or the client array without one.
    const void* BatchArray(size_t bufferOffset, const void* clientArray) const;
    void BindBatchBuffers(GLuint vertexBuffer, GLuint indexBuffer);
    // The stream of dynamic batches' arrays and indices: one buffer object bound to both targets, in
    // four parts. A flush writes within one part; one that does not fit in the rest of its part moves
    // to the next, which it first waits for the driver to have read (the fence made when the part was
    // last left) or, without a mapping, orphans when it wraps to the first.
    static constexpr int kStreamParts = 4;
    struct BatchStream
    {
        GLuint name = 0;
        size_t capacity = 0;
        size_t used = 0;
        size_t written = 0;
        unsigned char* mapped = nullptr;
        bool mappingAsked = false; // "persistentBatchStream" when it was made
        GLsync fences[kStreamParts] = {};
    };
    static constexpr size_t kNotStreamed = ~size_t(0);
    // Room for this flush's arrays and indices in the stream, which is then bound and holds the
    // indices; false without the stream.
    bool ReserveBatchStream(size_t bytes);
    bool MakeBatchStream(size_t capacity);
    void WriteBatchStream(size_t offset, const void* data, size_t bytes);
    // Copies an array of the open flush into the bound vertex stream; its offset as a pointer.
    const void* StreamBatchArray(const void* data, size_t bytes);
    // Once per flush: the offset of an array every stage shares (texture coordinates, normals, tangents).
    const void* StreamBatchArrayOnce(const void* data, size_t bytes, size_t& offset);
    void ForgetBatchStream();
    BatchStream m_batchStream;
    bool m_batchStreamed = false; // the open flush draws from the stream
    size_t m_streamedIndices = 0;
    size_t m_streamedTexCoords = kNotStreamed, m_streamedNormals = kNotStreamed,
           m_streamedTangents = kNotStreamed;
    int m_lightPassesLastStage = 0;
    std::vector<int> m_passLights;
    int m_contextResets = 0;
    float m_lastOverdraw = 0.0f;
    bool m_overdrawWasOn = false; // the measure ran last frame: its stencil state is undone once when it stops
    // Bloom's full-screen quad of a GL texture with texture coordinates and a blend.
    // Makes the blur's frame buffers for squares of size s; false where the driver cannot.
    bool BloomFramebuffersReady(int s);
    void ReleaseBloomFramebuffers();
    void DrawBloomQuad(int texture, float u0, float v0, float u1, float v1, float grey, GLenum source,
                       GLenum destination);

    // Camera.
    WorldPos3 m_cameraTarget;
    WorldPos3 m_cameraEye;
    float m_cameraZoom = 1.0f;
    Matrix3 m_viewRotation;
    Matrix3 m_flatViewRotation;
    GLMatrix m_projectionMatrix;
    GLMatrix m_loadedProjection;
    GLMatrix m_modelViewMatrix;
    std::vector<Plane> m_frustumPlanes;
    float m_shaderClock = 0.0f;
    float m_frameTime = 0.0f;

    // Surfaces.
    SurfacePool<TileRenderSurface> m_tilePool;
    SurfacePool<BlendedTileRenderSurface> m_blendedTilePool;
    SurfacePool<ParticleRenderSurface> m_particlePool;
    SurfacePool<BeamRenderSurface> m_beamPool;
    SurfacePool<SwipeRenderSurface> m_swipePool;
    SurfacePool<ModelRenderSurface> m_modelPool;
    std::vector<RenderSurface*> m_drawList;
    std::vector<int32_t> m_modelInstances;
    std::vector<BoneMatrix> m_boneMatrices;
    std::set<const MeshResource*> m_reportedMeshes; // meshes whose bad bone index was logged
    std::unordered_map<int, ResourceHandle> m_spriteShaders; // by texture resource x 2 + additive
    std::deque<TileBlendData> m_tileBlends; // stable addresses: the tile pass's blend data, reused every frame
    size_t m_tileBlendsUsed = 0;

    // Text events.
    TextEventList m_textEvents;
    int m_logCount = 0;
    int m_logVisible = 0;
    int m_logScroll = 0;
    GameTime m_scrollHoldUntil;

    // Frame state.
    float m_fpsValue = 0.0f;
    GameTime m_fpsSample;
    int m_fpsFrames = 0;
    int m_shadowMode = 0;
    float m_zoom = 1.0f;
    std::vector<std::string> m_lastSettings;
    bool m_textureEnvCombine = false;
    UserVarRef m_centerWidescreenUI;
    float m_viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int m_screenshotKey = -1; // the virtual key code of "VirtualTakeScreenshot"
    void RegisterFileCommands();

    // Built-in resources.
    ResourceHandle m_fonts[kBuiltInFonts];
    ResourceHandle m_builtInShaders[kBuiltInShaders];
    std::vector<ResourceHandle> m_glowShaders;
    ResourceHandle m_loadingScreen;
    ResourceHandle m_flatNormalMap; // the generated shaders' flat map: it adds nothing a light pass would show
    ResourceHandle m_showThroughWalls[kShowThroughWalls];

    // The draw batch and the text's colour stack and splitter bars.
    struct TextSplitter
    {
        float x, y;
        int value;
    };
    ResourceHandle m_batchShader;
    DrawBatch m_batch;
    PreparedTextCache m_preparedTexts;
    std::deque<Color> m_colorStack;
    std::vector<TextSplitter> m_splitters;
    // The interface's text settings (the "UISystem" entry's "SpaceBetweenTextLines" and "OutlineDefaultColor").
    float m_textLineSpacing = 0.0f;
    Color m_outlineDefaultColor{1.0f, 1.0f, 1.0f};

    // Textures.
    int m_nextTextureName = kFirstTextureName;
    std::set<int> m_freeTextureNames;
    int m_boundTexture = -1;
    bool m_anisotropySupported = false;
    float m_maxAnisotropy = 0.0f;
    float m_anisotropy = 0.0f;

    // The context lock and the delete queues.
    CriticalSection m_contextLock;
    std::atomic<std::thread::id> m_contextOwner{};
    std::atomic<bool> m_contextOwned{false};
    int m_contextNesting = 0;
    CriticalSection m_deleteQueueLock;
    std::vector<unsigned int> m_buffersToDelete;
    std::vector<int> m_pendingTextureDeletes;
    // Textures decoded off the context, waiting for the render thread (see QueuesTextureUploads).
    CriticalSection m_uploadQueueLock;
    std::deque<TextureResource*> m_uploadQueue;
    std::atomic<size_t> m_queuedUploads{0};
    std::atomic<bool> m_drainsUploads{false};
    std::atomic<std::thread::id> m_uploadThread{};
};

extern GraphicsSystem* g_graphicsSystem;

// "r_betterLighting" of the graphics system in use; off without one.
bool BetterLightingOn();

// A setting that is on; off while the user var system is not ready.
inline bool SettingOn(const UserVarRef& var)
{
    return var.IsValid(false) && var.GetInt() != 0;
}

// A texture name whose stem (cut at the first "." after the last "/") ends in "_n" or "_s".
bool HasNormalMapSuffix(const std::string& textureName);
bool HasSpecularMapSuffix(const std::string& textureName);
// The colour generator of a stage the programs light: the lighting part dropped, the constant kept.
int ProgramColorGen(int colorGen);
// Bloom's blur weights for samples -n .. n: (1 - i*i/n*n) * intensity / (2n + 1); empty for n <= 0.
std::vector<float> BloomBlurWeights(int n, float intensity);
// The two far planes of a background element: its parallax shift and its zoom scale (see the renderer).
float BackgroundParallax(float distance);
float BackgroundZoomScale(float zoom, float distance, float distanceScale);

// The frame limiter's rule: the wait for a frame of frameMilliseconds at maxFps, given the wait
// taken last frame. 0 when maxFps is 0 or below.
int ComputeFrameLimiterDelay(int maxFps, uint32_t frameMilliseconds, int previousDelay);
