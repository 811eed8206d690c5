// Drawn texts as the glyph loop reads them: translated and with their "\n" escapes turned into
// newlines. A frame draws the same texts again and again, and preparing one builds several strings,
// so each is prepared once and kept until the translations change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class Localization;

class PreparedTextCache
{
public:
    // Far above the texts of one screen; texts that change every frame (a clock, a counter) fill it
    // and it starts over, so it never grows without bound.
    static constexpr size_t kMaxEntries = 4096;

    // The prepared form of text. Valid until the next call (a text that preparing leaves as it is
    // comes back itself).
    const std::u16string& Prepare(const std::u16string& text);

    // The 8-bit text widened into a buffer that keeps its storage from call to call: one for the text
    // being drawn, one for the text being measured.
    const std::u16string& WidenForDrawing(const std::string& text) { return Widen(m_drawing, text); }
    const std::u16string& WidenForMeasuring(const std::string& text) { return Widen(m_measuring, text); }

    size_t Size() const { return m_prepared.size(); }
    void Clear() { m_prepared.clear(); }

private:
    static const std::u16string& Widen(std::u16string& into, const std::string& text);

    std::unordered_map<std::u16string, std::u16string> m_prepared;
    const Localization* m_localization = nullptr; // the one m_stamp belongs to
    uint64_t m_stamp = 0;
    std::u16string m_uncached; // the last result that is made each time
    std::u16string m_drawing;
    std::u16string m_measuring;
};
