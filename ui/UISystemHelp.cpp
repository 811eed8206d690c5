// The help topics' buttons: a topic the player has not read announces itself with a blinking button
// in a row above the HUD; a click on it opens the topic's text.
#include "ui/UISystem.h"

#include "client/Client.h"
#include "client/player/PlayerClient.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"

namespace
{
constexpr const char* kHelpButtonTexture = "Textures/Icons/questAvailable.tga";
constexpr float kNewTopicNoticeSeconds = 5.0f;
constexpr float kNewTopicNoticeX = 320.0f;
constexpr float kNewTopicNoticeY = 120.0f;

std::string ButtonMenuName(const std::string& topic)
{
    return topic + "Button";
}
} // namespace

int UISystem::FindHelpTopic(const std::string& name) const
{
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
    if (index < 0 || std::size_t(index) >= helpTopics.size())
        return false;
    const std::string name = ButtonMenuName(helpTopics[std::size_t(index)]);
    for (UIMenu* menu : helpButtonMenus)
        if (menu->name == name && !menu->IsVisible())
        {
            menu->OnShow();
            menu->shown = true;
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
    int visible = 0;
    for (const UIMenu* menu : helpButtonMenus)
        visible += menu->IsVisible() ? 1 : 0;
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
    AddHelpButtonMenu(menu);
    LogAtLevel(kLogDeveloper, "Help topic " + topic + "\n");

    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    if (g_soundSystem && g_soundSystem->IsRunning() && newHelpTopicSound.IsValid())
        g_soundSystem->PlaySound(newHelpTopicSound, player ? player->ownEntityId : -1, 0, false,
                                 player ? WorldPos3::FromWorldPos2(player->position) : WorldPos3());
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEvent("$$NewHelpTopic$$", kNewTopicNoticeX, kNewTopicNoticeY, kNewTopicNoticeSeconds,
                                       TextEvent::kBoxedKind, TextOrientation::Center, 0);
}
