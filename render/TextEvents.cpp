// Text events: centred notices, floating texts and the message log, with their fades, the log's
// scrolling and its lines in the character file.
#include "render/GraphicsSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace
{
constexpr float kFadeSeconds = 1.0f;
constexpr float kDefaultNoticeSeconds = 1.5f;
constexpr float kCornerX = 540.0f, kCornerY = 5.0f;
constexpr float kLogBoxAlpha = 0.5f;
constexpr float kNoticeBoxAlpha = 0.75f;
constexpr int kLogFontSlot = 0;   // 12 pixels
constexpr int kEventFontSlot = 1; // 16 pixels
constexpr int kMinStringBits = 8; // a saved string takes at least its terminating byte

// Indexed by TextOrientation value, so the order must follow the enumeration.
const char* const kOrientationNames[] = {"BottomLeft", "Center", "CenterLeft", "CenterRight", "CenterX"};

// Without a timer system this is a default GameTime.
GameTime Now()
{
    return g_timerSystem ? g_timerSystem->Uptime() : GameTime();
}

GameTime Later(const GameTime& from, float seconds)
{
    GameTime t = GameTime::AddSeconds(from, seconds);
    t.Normalize();
    return t;
}

float SecondsSince(const GameTime& from, const GameTime& now)
{
    return now.ToSeconds() - from.ToSeconds();
}

// The "UISystem" entry's values that place the events.
struct EventPlacement
{
    float centerX = 320.0f, centerY = 240.0f;
    float logX = 0.0f, logY = 0.0f;
    float slotsX = 0.0f, slotsY = 0.0f;
    bool onTop = false;
};

// A position written as two numbers ("320 140"); the default stays when the value is not two numbers.
void ReadPosition(const DatabaseEntry* entry, const char* key, float& x, float& y)
{
    // Both numbers are read into locals first, so a value with only one number changes neither
    // coordinate.
    const std::string text = DatabaseEntry::GetString(entry, key);
    float a = 0.0f, b = 0.0f;
    if (std::sscanf(text.c_str(), "%f %f", &a, &b) == 2)
        x = a, y = b;
}

EventPlacement ReadPlacement()
{
    EventPlacement p;
    DatabaseEntry* entry = g_database ? g_database->FindEntry("UISystem") : nullptr;
    if (!entry)
        return p;
    ReadPosition(entry, "CenterTextPosition", p.centerX, p.centerY);
    ReadPosition(entry, "EventsTextPosition", p.logX, p.logY);
    ReadPosition(entry, "FullUseSlotsOffset", p.slotsX, p.slotsY);
    p.onTop = DatabaseEntry::GetInt(entry, "EventTextOnTopOfUI", 0) != 0;
    return p;
}

// The fallback serves both before the variable system is ready and for a variable that does not
// exist.
float UserFloat(const char* name, float fallback)
{
    if (!g_userVarSystem || !g_userVarSystem->IsReady())
        return fallback;
    UserVar* var = g_userVarSystem->Find(name);
    return var ? var->GetFloat() : fallback;
}

// An unset query counts as "no".
bool Asks(const std::function<bool()>& query)
{
    return query && query();
}
} // namespace

int TextOrientationByName(const std::string& name)
{
    for (size_t i = 0; i < std::size(kOrientationNames); ++i)
        if (strcasecmp(kOrientationNames[i], name.c_str()) == 0)
            return int(i);
    PrintError(FormatString("Unknown %s name %s\n", "TextOrientation", name.c_str()));
    return 0;
}

void DeleteTextRecordList(TextEventList& list)
{
    list.clear();
}

int CountExtraLines(const std::u16string& text)
{
    // "a\nb\n" has its last visible character at index 2, so only the newline before it counts and
    // the result is 1. Text without a visible character gives 0.
    size_t last = text.find_last_not_of(u" \t\n");
    if (last == std::u16string::npos)
        return 0;
    return int(std::count(text.begin(), text.begin() + long(last), u'\n'));
}

int GraphicsSystem::AddTextEvent(const std::string& text, float x, float y, float seconds, int kind, int orientation,
                                 int stacked)
{
    // An unstacked event of a nonzero kind takes over the record of that kind, so a new notice
    // replaces the old one in place. Kind 0 and stacked events get a new record at the end of the
    // list, which keeps the list in order of arrival.
    TextEvent* event = stacked == 0 && kind != 0 ? FindTextEvent(kind) : nullptr;
    if (!event)
    {
        m_textEvents.push_back(std::make_unique<TextEvent>());
        event = m_textEvents.back().get();
    }
    // The raw text is kept beside the translated one: RenewTextEvent compares it and SaveTextLog
    // writes it.
    event->text = text;
    event->displayText = Widen(text);
    if (g_localization)
        g_localization->Translate(event->displayText);
    // Runs after the translation, so the lookup sees the text with its newlines still escaped.
    UnescapeNewlinesWide(event->displayText);
    event->kind = kind;
    event->stacked = stacked;
    event->orientation = orientation;
    // The text stays at full strength for the given seconds, then fades during one more.
    event->fadeStart = Later(Now(), seconds);
    event->fadeEnd = Later(event->fadeStart, kFadeSeconds);
    event->x = x;
    event->y = y;
    if (orientation == TextOrientation::Center)
    {
        // For centred text x and y name the middle; with a width of 100, x = 320 becomes a left
        // edge of 270. The size comes from the translated text, so this must follow the
        // translation.
        const TextSize size = MeasureTextWide(event->displayText, GetFontSlot(kEventFontSlot));
        event->x = x - size.width / 2.0f;
        event->y = y - size.height / 2.0f;
    }
    if (kind == TextEvent::kLogKind)
    {
        // m_logCount stands for the log records kept, m_logVisible for those not yet expired or
        // hidden; the scroll arithmetic rests on both.
        ++m_logCount;
        ++m_logVisible;
    }
    event->alive = true;
    return orientation == TextOrientation::Center || kind == TextEvent::kLogKind ? 1 : orientation;
}

// An unstacked kind, so a second notice replaces one still on screen.
void GraphicsSystem::AddTextEventDefault(const std::string& text)
{
    const EventPlacement p = ReadPlacement();
    AddTextEvent(text, p.centerX, p.centerY, kDefaultNoticeSeconds, TextEvent::kBoxedKind, TextOrientation::Center,
                 0);
}

// Prolongs a notice already showing instead of building it again. It looks only at the first
// record of the kind, and that must be alive, unstacked and hold the same untranslated text;
// otherwise nothing changes and the result is false.
bool GraphicsSystem::RenewTextEvent(int kind, const std::string& text, float seconds)
{
    TextEvent* event = FindTextEvent(kind);
    if (!event || !event->alive || event->stacked != 0 || event->text != text)
        return false;
    event->fadeStart = Later(Now(), seconds);
    event->fadeEnd = Later(event->fadeStart, kFadeSeconds);
    return true;
}

TextEvent* GraphicsSystem::FindTextEvent(int kind)
{
    // Kind 0 marks events without an identity, which are never found or replaced.
    if (kind == 0)
        return nullptr;
    for (auto& event : m_textEvents)
        if (event->kind == kind)
            return event.get();
    return nullptr;
}

float GraphicsSystem::GetTextEventsTime() const
{
    return ui_textEventsTime.IsValid(false) ? ui_textEventsTime.GetFloat() : 0.0f;
}

// Removes expired events, except log lines: these stay in the list as history to scroll through
// and leave only the visible count. Log lines are erased when their number passes the saved limit.
void GraphicsSystem::UpdateTextEvents()
{
    const GameTime now = Now();
    const int cap = ui_maxTextEventsSaved.IsValid(false) ? ui_maxTextEventsSaved.GetInt() : 100;
    for (size_t i = 0; i < m_textEvents.size();)
    {
        TextEvent& event = *m_textEvents[i];
        // Testing alive makes a log line expire once, so m_logVisible drops once for it.
        const bool expired = event.alive && event.fadeEnd < now;
        if (event.kind == TextEvent::kLogKind)
        {
            if (expired)
            {
                event.alive = false;
                --m_logVisible;
                // Keeps a scrolled view in place while fewer lines than the maximum are visible:
                // with 10 records, 3 visible and scroll 2, DrawTextEvents skips 10 - 2 - 3 = 5;
                // afterwards it skips 10 - 3 - 2 = 5 again.
                if (m_logScroll > 0)
                    ++m_logScroll;
            }
            // The walk starts at the oldest record, so with 103 lines and a limit of 100 the first
            // three log lines go.
            if (m_logCount > cap)
            {
                // The oldest line goes; when it was still showing it no longer counts as visible.
                if (event.alive)
                {
                    event.alive = false;
                    --m_logVisible;
                }
                --m_logCount;
                // The scroll may not reach back past the records that are left.
                if (m_logScroll != 0 && m_logScroll > m_logCount - m_logVisible)
                    m_logScroll = std::max(0, m_logCount - m_logVisible);
                m_textEvents.erase(m_textEvents.begin() + long(i));
                // The next record has moved into slot i, so the index stays.
                continue;
            }
            ++i;
            continue;
        }
        if (expired)
        {
            m_textEvents.erase(m_textEvents.begin() + long(i));
            continue;
        }
        ++i;
    }
}

// Takes two corners, not a size; the black texture is tinted with colour 0 of the table, or white
// without one.
void GraphicsSystem::DrawTextEventBox(float x0, float y0, float x1, float y1, float alpha)
{
    const Color white = g_colorTable ? g_colorTable->Get(0) : Color(1.0f, 1.0f, 1.0f);
    TextureRectParams params;
    params.graphics = this;
    params.shader = &GetDefaultTextureSlot(kDefaultSlotUIBlack);
    params.x0 = x0;
    params.y0 = y0;
    params.x1 = x1;
    params.y1 = y1;
    params.alpha = alpha;
    DrawTextureRect(params, white);
}

// Draws the events other than the log when logPhase is false. The log joins them in that call when
// the placement puts events on top of the UI, and is otherwise drawn in the call with logPhase
// true.
void GraphicsSystem::DrawTextEvents(bool logPhase)
{
    if (UserFloat("drawUI", 0.0f) == 0.0f || Asks(textEventView.suppressed))
        return;
    const EventPlacement placement = ReadPlacement();
    const ResourceHandle& logFont = GetFontSlot(kLogFontSlot);
    const ResourceHandle& eventFont = GetFontSlot(kEventFontSlot);
    const float logLine = MeasureText("T", logFont).height;
    const float eventLine = MeasureText("T", eventFont).height;
    const GameTime now = Now();
    // Once the hold time set by the last scroll step has passed, the view returns to the newest
    // lines.
    if (m_logScroll > 0 && now > m_scrollHoldUntil)
        m_logScroll = 0;
    const float eventAlpha = UserFloat("ui_eventTextAlpha", 1.0f);
    const int maxShown = int(UserFloat("ui_maxTextEventsShown", 10.0f));
    // A maximum of 0 or less means no limit.
    const int shown = maxShown > 0 && maxShown < m_logVisible ? maxShown : m_logVisible;
    // Log records before this index are left out and all later ones are drawn, so scrolling
    // lengthens the list instead of moving a fixed window. With 50 records and 10 shown, scroll 0
    // skips 40; scroll 5 skips 35 and draws 15.
    const int skip = m_logCount - m_logScroll - shown;
    const bool fullScreen = Asks(textEventView.fullScreenMenuVisible);
    const bool inGame = Asks(textEventView.isInGame);
    const bool logNow = placement.onTop ? !logPhase : logPhase;
    float logX = placement.logX, logY = placement.logY;
    // Stretches the distance from the middle, x = 320, by the screen's aspect over 4:3. At 1920 x
    // 1080 the factor is 4/3, so x = 20 becomes -80; a 4:3 screen changes nothing.
    if (IsWidescreenCentered())
        logX = (float(m_width) / float(m_height)) / (4.0f / 3.0f) * (logX - 320.0f) + 320.0f;
    if (SettingOn(fullUseSlots))
        logX += placement.slotsX, logY += placement.slotsY;

    // A first pass measures the lines, since the box must be drawn before the text it lies behind.
    // It has to pick the same records as the loop below.
    if (logNow && !fullScreen && inGame)
    {
        float widest = 0.0f;
        int extra = 0;
        int index = 0;
        for (const auto& event : m_textEvents)
        {
            if (event->kind != TextEvent::kLogKind)
                continue;
            if (index++ < skip)
                continue;
            widest = std::max(widest, MeasureTextWide(event->displayText, logFont).width);
            extra += CountExtraLines(event->displayText);
        }
        if (widest > 0.0f)
        {
            // The box grows upward from the bottom line: with logY = 400, a line height of 12 and
            // three lines, it spans 376 to 412.
            const float y0 = logY + logLine - logLine * float(shown + m_logScroll + extra);
            DrawTextEventBox(logX - 2.0f, y0, logX + widest + 2.0f, logY + logLine, eventAlpha * kLogBoxAlpha);
        }
    }

    const bool frozen = Asks(textEventView.isPaused) || m_logScroll > 0;
    // Lines already used, per kind; the nine slots fit the kinds 0 to 8 that the clamp below
    // allows.
    int stackedLines[9] = {};
    int logIndex = 0;
    for (const auto& pointer : m_textEvents)
    {
        TextEvent& event = *pointer;
        const bool isLog = event.kind == TextEvent::kLogKind;
        if (isLog ? !logNow : logPhase)
            continue;
        // Moving both times by the frame's length stops the log's clock while paused, scrolled or
        // behind a full-screen menu. It comes after the phase test, so only the call that draws
        // the log moves them, and before the skip test, so lines out of view wait too.
        if (isLog && (fullScreen || frozen))
        {
            event.fadeStart = Later(event.fadeStart, m_frameTime);
            event.fadeEnd = Later(event.fadeEnd, m_frameTime);
            if (fullScreen)
                continue;
        }
        if (!inGame)
            continue;
        if (isLog && logIndex++ < skip)
            continue;
        float alpha = eventAlpha;
        // Fades linearly over one second: with an event alpha of 0.8, a quarter second after
        // fadeStart gives 0.6. The formula does not divide by kFadeSeconds, so it fits only a fade
        // of 1. A scrolled log shows old lines at full strength.
        if (now > event.fadeStart && !(isLog && m_logScroll > 0))
            alpha = std::max(0.0f, eventAlpha * (1.0f - SecondsSince(event.fadeStart, now)));
        float x = isLog ? logX : event.x;
        float y = isLog ? logY : event.y;
        if (event.kind == TextEvent::kCornerKind && fullScreen)
            x = kCornerX, y = kCornerY;
        const float line = isLog ? logLine : eventLine;
        const int extra = CountExtraLines(event.displayText);
        const int kind = std::clamp(event.kind, 0, 8);
        // The first event of a kind stands lowest and later ones go above it, so the newest log
        // line is on top. A text of two lines starts one line higher, to end where a single line
        // would.
        if (event.stacked)
            y -= float(stackedLines[kind]) * line + line * float(extra);
        const ResourceHandle& font = isLog ? logFont : eventFont;
        if (event.kind == TextEvent::kBoxedKind)
        {
            const TextSize size = MeasureTextWide(event.displayText, font);
            DrawTextEventBox(x, y, x + size.width, y + size.height, alpha * kNoticeBoxAlpha);
        }
        DrawTextWide(font, event.displayText, x, y, Color(1.0f, 1.0f, 1.0f), false, alpha, 0.0f);
        if (event.stacked)
            stackedLines[kind] += extra + 1;
    }
}

void GraphicsSystem::PrevTextEvent()
{
    const int maxShown = int(UserFloat("ui_maxTextEventsShown", 10.0f));
    const int shown = maxShown > 0 && maxShown < m_logVisible ? maxShown : m_logVisible;
    // The limit keeps the skip count in DrawTextEvents from going below 0: with 12 records and 10
    // shown, the scroll stops at 2.
    m_logScroll = std::max(0, std::min(m_logScroll + 1, m_logCount - shown));
    m_scrollHoldUntil = Later(Now(), GetTextEventsTime());
}

void GraphicsSystem::NextTextEvent()
{
    const int maxShown = int(UserFloat("ui_maxTextEventsShown", 10.0f));
    const int shown = maxShown > 0 && maxShown < m_logVisible ? maxShown : m_logVisible;
    // A scrolled view steps one line towards the newest. At the newest, the oldest visible lines
    // are retired until one fewer than were shown remains: with 12 visible and 10 shown, three go
    // and 9 stay. They remain in the history for PrevTextEvent.
    if (m_logScroll > 0)
        --m_logScroll;
    else
        for (auto& event : m_textEvents)
        {
            if (m_logVisible <= shown - 1)
                break;
            if (event->kind != TextEvent::kLogKind || !event->alive)
                continue;
            event->alive = false;
            --m_logVisible;
            if (m_logScroll > 0)
                ++m_logScroll;
        }
    m_scrollHoldUntil = Later(Now(), GetTextEventsTime());
}

// Hides the log without emptying it: m_logCount stays, so PrevTextEvent can bring the lines back.
void GraphicsSystem::HideTextEvents()
{
    for (auto& event : m_textEvents)
        if (event->kind == TextEvent::kLogKind)
            event->alive = false;
    m_logVisible = 0;
    m_logScroll = 0;
}

void GraphicsSystem::SaveTextLog(MessageBuffer& buffer) const
{
    // LoadTextLog reads this count and then as many strings, oldest first, so it must match the
    // log records in the list.
    buffer.WriteInt(m_logCount);
    for (const auto& event : m_textEvents)
        if (event->kind == TextEvent::kLogKind)
            buffer.WriteString(event->text);
}

void GraphicsSystem::LoadTextLog(MessageBuffer& buffer)
{
    // Drops every event, not just the log; the counters restart at 0 because AddTextEvent counts
    // each line again.
    DeleteTextRecordList(m_textEvents);
    m_logCount = m_logVisible = m_logScroll = 0;
    const int count = buffer.ReadInt();
    const int cap = ui_maxTextEventsSaved.IsValid(false) ? ui_maxTextEventsSaved.GetInt() : 100;
    const EventPlacement placement = ReadPlacement();
    std::vector<std::string> lines;
    // The count is the file's word: the lines stop where the buffer does, and only the newest cap stay.
    for (int i = 0; i < count && buffer.RemainingBits() >= kMinStringBits; ++i)
        lines.push_back(buffer.ReadString());
    const size_t first = cap >= 0 && lines.size() > size_t(cap) ? lines.size() - size_t(cap) : 0;
    for (size_t i = first; i < lines.size(); ++i)
        AddTextEvent(lines[i], placement.logX, placement.logY, 0.0f, TextEvent::kLogKind, 0, 1);
}
