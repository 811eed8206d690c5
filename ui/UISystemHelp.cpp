// The help topics' buttons: a topic the player has not read announces itself with a blinking button
// in a row above the HUD; a click on it opens the topic's text.
#include "ui/UISystem.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIItemSlot.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kHelpButtonTexture = "Textures/Icons/questAvailable.tga";
constexpr float kNewTopicNoticeSeconds = 5.0f;
constexpr float kNewTopicNoticeX = 320.0f;
constexpr float kNewTopicNoticeY = 120.0f;

// The main inventory group: at a vendor it holds the vendor's wares.
constexpr int kVendorGroup = 15;
// The sound id a rescued character's voice plays under, so a second one replaces it.
constexpr int kRescueSoundId = -3;

// Story files come from database entries; a name that climbs out of the game's folders is refused.
bool IsSafeStoryFile(const std::string& name)
{
    // front() needs a non-empty name; both callers return on an empty one first. "Story/a.txt"
    // passes, while "../a.txt" and "/a.txt" are refused.
    if (name.find("..") != std::string::npos || name.front() == '/' || name.front() == '\\')
        return false;
    // Read as unsigned so that bytes above 0x7F, as in accented names, do not turn negative and
    // fail the control character test. Refusing ':' keeps out drive prefixes such as "C:".
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ':')
            return false;
    return true;
}

EntityClient* InteractionEntity()
{
    return g_client && g_client->interactionEntity ? g_client->interactionEntity() : nullptr;
}

std::string ButtonMenuName(const std::string& topic)
{
    // This name is the only link between a topic and its button menu, so creating and finding the
    // menu must both build it here.
    return topic + "Button";
}
} // namespace

int UISystem::FindHelpTopic(const std::string& name) const
{
    // Ignores case. The index returned is what the button methods and GetNextHelpTopic take, and
    // they accept the -1 of an unknown topic.
    for (std::size_t i = 0; i < helpTopics.size(); ++i)
        if (EqualsNoCase(helpTopics[i], name))
            return int(i);
    return -1;
}

std::string UISystem::GetNextHelpTopic(int index) const
{
    return index >= 0 && std::size_t(index) < nextHelpTopics.size() ? nextHelpTopics[std::size_t(index)]
                                                                    : std::string();
}

bool UISystem::HasHelpButtonMenu(int index) const
{
    if (index < 0 || std::size_t(index) >= helpTopics.size())
        return false;
    const std::string name = ButtonMenuName(helpTopics[std::size_t(index)]);
    for (const UIMenu* menu : helpButtonMenus)
        if (menu->name == name)
            return true;
    return false;
}

bool UISystem::ReshowHelpButtonMenu(int index)
{
    // True only when a hidden button was brought back. A button already visible and a topic
    // without one both give false, which tells the caller that the row needs no new layout.
    if (index < 0 || std::size_t(index) >= helpTopics.size())
        return false;
    const std::string name = ButtonMenuName(helpTopics[std::size_t(index)]);
    for (UIMenu* menu : helpButtonMenus)
        if (menu->name == name && !menu->IsVisible())
        {
            menu->OnShow();
            menu->shown = true;
            // The button may have appeared under a mouse that is not moving, so the hovered widget
            // is worked out again.
            RecomputeWidgetUnderMouse();
            return true;
        }
    return false;
}

void UISystem::AddHelpButtonMenu(UIMenu* menu)
{
    helpButtonMenus.push_back(menu);
    LayoutHelpButtons();
}

void UISystem::LayoutHelpButtons()
{
    // Hidden buttons take no place in the row, so the visible ones are counted first to find its
    // left end.
    int visible = 0;
    for (const UIMenu* menu : helpButtonMenus)
        visible += menu->IsVisible() ? 1 : 0;
    // Centres the row on the base point: three buttons start 1.5 offsets to its left and stand at
    // -1.5, -0.5 and +0.5 offsets.
    float x = HelpTopicBasePosition.x - float(visible) * HelpTopicButtonOffset * 0.5f;
    for (UIMenu* menu : helpButtonMenus)
        if (menu->IsVisible())
        {
            menu->position = Vec2(x, HelpTopicBasePosition.y);
            x += HelpTopicButtonOffset;
        }
}

void UISystem::ShowHelpTopicButton(int index)
{
    if (index < 0 || std::size_t(index) >= helpTopics.size())
        return;
    // Asked again while its button is up (every frame, for a lasting state): nothing new to announce.
    if (HasHelpButtonMenu(index))
    {
        if (ReshowHelpButtonMenu(index))
            LayoutHelpButtons();
        return;
    }
    const std::string& topic = helpTopics[std::size_t(index)];
    auto* menu = new UIMenu();
    menu->name = ButtonMenuName(topic);
    auto* button = new UIWidget();
    button->size = Vec2(HelpTopicButtonSize, HelpTopicButtonSize);
    button->SetTexture(kHelpButtonTexture);
    std::string highlight = FormatString("$$HelpTopic$$ - $$HelpTitle%s$$\\n^c008$$LeftClickToRead$$", topic.c_str());
    ReplaceAll(highlight, "\\n", "\n");
    button->SetHighlightText(highlight);
    button->canClick = true;
    // The commands run in list order, so the topic is stored before the menu that shows it is
    // pushed.
    button->commands.push_back("setUserVar helpTopic " + topic);
    button->commands.push_back("pushMenu helpTopic");
    button->blinkCondition = UIConditionFromName("AlwaysTrue");
    menu->AddWidget(button);
    button->menu = menu;
    button->Setup();
    AddMenu(menu);
    if (!menu->shown)
    {
        menu->OnShow();
        menu->shown = true;
        RecomputeWidgetUnderMouse();
    }
    // Has to come after the menu is shown, because the layout gives places to visible menus only.
    AddHelpButtonMenu(menu);
    LogAtLevel(kLogDeveloper, "Help topic " + topic + "\n");

    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    // Without a local player the sound plays for entity -1 at the default position.
    if (g_soundSystem && g_soundSystem->IsRunning() && newHelpTopicSound.IsValid())
        g_soundSystem->PlaySound(newHelpTopicSound, player ? player->ownEntityId : -1, 0, false,
                                 player ? WorldPos3::FromWorldPos2(player->position) : WorldPos3());
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEvent("$$NewHelpTopic$$", kNewTopicNoticeX, kNewTopicNoticeY, kNewTopicNoticeSeconds,
                                       TextEvent::kBoxedKind, TextOrientation::Center, 0);
}

std::string UISystem::GetRandomQuickTip() const
{
    if (quickTips.empty())
        return std::string();
    const int count = int(quickTips.size());
    const int pick = g_random ? int(g_random->Float(0) * float(count)) : 0;
    // The clamp covers a random value at the very end of its range: with 4 tips, 0.6 picks index
    // 2, while 1.0 would give 4 and is brought back to 3.
    return quickTips[std::size_t(std::clamp(pick, 0, count - 1))];
}

std::string UISystem::GetNextQuickTip()
{
    if (quickTips.empty())
        return std::string();
    // Steps before reading and wraps at the end: with three tips, index 2 becomes 3 and then 0. A
    // negative result also restarts at 0.
    if (++quickTipIndex >= int(quickTips.size()) || quickTipIndex < 0)
        quickTipIndex = 0;
    return quickTips[std::size_t(quickTipIndex)];
}

void UISystem::ShowStory(const std::string& textFile, const std::string& menuName)
{
    if (textFile.empty())
        return;
    if (!IsSafeStoryFile(textFile))
    {
        PrintError("Story text file \"" + textFile + "\" is not a file of the game's folders\n");
        return;
    }
    // Stored before the command runs, so the name is in place when the menu opens. An empty menu
    // name only records the file, as ShowRescueText does.
    storyTextFile = textFile;
    if (!menuName.empty() && g_commandSystem)
        g_commandSystem->Execute("pushMenu " + menuName, CommandSource::Interface);
}

void UISystem::ToggleStory(const std::string& textFile)
{
    if (textFile.empty())
        return;
    if (!IsSafeStoryFile(textFile))
    {
        PrintError("Story text file \"" + textFile + "\" is not a file of the game's folders\n");
        return;
    }
    // The name is replaced whichever way the toggle then goes.
    storyTextFile = textFile;
    if (g_commandSystem)
        g_commandSystem->Execute("toggleMenu Story", CommandSource::Interface);
}

void UISystem::ShowHistory()
{
    // The item under the mouse is asked first and the interaction partner second. If neither has a
    // story, ShowStory gets an empty name and does nothing.
    EntityClient* partner = InteractionEntity();
    std::string text;
    if (auto* slot = dynamic_cast<UIItemSlot*>(GetWidgetUnderMouse(false)))
    {
        // A vendor's wares tell no story before they are bought.
        if (slot->group == kVendorGroup && partner && partner->isVendor)
            return;
        text = slot->GetHistoryName();
    }
    if (text.empty() && partner && partner->GetEntry())
        text = DatabaseEntry::GetString(partner->GetEntry(), "TextFile");
    ShowStory(text, "Story");
}

void UISystem::ToggleWorldHistory()
{
    if (g_world)
        ToggleStory(g_world->textFile);
}

void UISystem::ShowCharHistory()
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    if (player && player->GetEntry())
        ShowStory(DatabaseEntry::GetString(player->GetEntry(), "TextFile"), "StoryCharacter");
}

void UISystem::ShowRescueText()
{
    EntityClient* entity = InteractionEntity();
    if (!entity || !entity->GetEntry())
        return;
    const DatabaseEntry* entry = entity->GetEntry();
    // The text name is only recorded here; no menu is pushed. An entry without a sound has still
    // set its text.
    ShowStory(DatabaseEntry::GetString(entry, "RescueTextFile"), "");
    const std::string sound = DatabaseEntry::GetString(entry, "RescueSound");
    if (sound.empty() || !g_resourceManager)
        return;
    ResourceHandle handle;
    g_resourceManager->Request(sound, handle);
    if (g_soundSystem && g_soundSystem->IsRunning())
    {
        g_soundSystem->StopSoundOf(entity->entityId, kRescueSoundId);
        g_soundSystem->PlaySound(handle, entity->entityId, kRescueSoundId, false,
                                 WorldPos3::FromWorldPos2(entity->position));
    }
    // The handle belongs to this call and is released whether or not the sound could be played.
    handle.Release();
}

void UISystem::ShowHelp(const std::string& widgetName)
{
    // An unknown widget name ends the call here, so the help menu is not opened and the mouse
    // stays where it is.
    UIWidget* widget = FindWidgetInMenu(widgetName, "HelpSystem");
    if (!widget)
        return;
    const Vec2 centre = widget->GetScreenPosition(false) + widget->GetSize() * 0.5f;
    PushMenu("HelpSystem");
    float x = centre.x;
    // A centred interface is squeezed around x = 320 on wide screens, so the target is squeezed
    // too. At 1920 by 1080 the factor is 0.5625 / 0.75 = 0.75, and x = 520 becomes 470; a 4:3
    // screen leaves x unchanged.
    if (IsWidescreenCentered() && g_graphicsSystem && g_graphicsSystem->ScreenWidth() > 0)
        x = (x - 320.0f) * (float(g_graphicsSystem->ScreenHeight()) / float(g_graphicsSystem->ScreenWidth())) /
                0.75f +
            320.0f;
    if (!g_inputSystem)
        return;
    const WindowGeometry window = g_inputSystem->GetWindowGeometry();
    // From interface units to pixels of the window's client area.
    float px = x * float(window.width) / GraphicsSystem::kVirtualWidth;
    float py = centre.y * float(window.height) / GraphicsSystem::kVirtualHeight;
    // In a window the cursor is set in desktop coordinates, so the client area's origin is added.
    if (!window.fullscreen)
    {
        px += float(window.clientX);
        py += float(window.clientY);
    }
    // Adding a half and taking the floor rounds to the nearest pixel for negative coordinates too:
    // -10.4 gives -10, and -10.6 gives -11.
    g_inputSystem->SetCursorPos(int(std::floor(px + 0.5f)), int(std::floor(py + 0.5f)));
}
