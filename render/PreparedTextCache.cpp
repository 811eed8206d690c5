#include "render/PreparedTextCache.h"

#include "content/Localization.h"
#include "core/Strings.h"

namespace
{
bool HasKey(const std::u16string& text)
{
    return text.find(u"$$") != std::u16string::npos;
}

bool HasEscape(const std::u16string& text)
{
    return text.find(u"\\n") != std::u16string::npos;
}

// A result that still holds a complete key, or was cut, was reported while it was made (a chain past
// the pass limit, an over-long translation): it is made again each time, so the report repeats as it
// always has.
bool Reported(const std::u16string& result)
{
    size_t open = 0;
    size_t close = 0;
    return FindTextKey(result, 0, open, close) || result.size() >= Localization::kMaxTranslatedLength;
}
} // namespace

const std::u16string& PreparedTextCache::Widen(std::u16string& into, const std::string& text)
{
    WidenString(into, text.data(), int(text.size()));
    return into;
}

const std::u16string& PreparedTextCache::Prepare(const std::u16string& text)
{
    const bool translates = HasKey(text);
    if (!translates && !HasEscape(text))
        return text;
    // Only a text with a key depends on the translations (and may start a reload, as Translate does);
    // kept texts with keys are only handed out after this check.
    if (translates)
    {
        uint64_t stamp = g_localization ? g_localization->TranslationStamp() : 0;
        if (g_localization != m_localization || stamp != m_stamp)
        {
            m_prepared.clear();
            m_localization = g_localization;
            m_stamp = stamp;
        }
    }
    auto found = m_prepared.find(text);
    if (found != m_prepared.end())
        return found->second;
    std::u16string prepared = text;
    if (g_localization)
        g_localization->Translate(prepared);
    UnescapeNewlinesWide(prepared);
    if (Reported(prepared))
    {
        m_uncached = std::move(prepared);
        return m_uncached;
    }
    if (m_prepared.size() >= kMaxEntries)
        m_prepared.clear();
    return m_prepared.emplace(text, std::move(prepared)).first->second;
}
