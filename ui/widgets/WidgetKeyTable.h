#pragma once
// A widget kind's own menu-file keys: one list of (key, reader), looked up case-blind through an index
// built once per list, before the keys every widget shares.
#include "core/Strings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

class Tokenizer;

template <typename Widget> struct WidgetOwnKey
{
    const char* key;
    void (*read)(Widget& widget, Tokenizer& tokenizer);
};

// True when the list holds the key; its reader has then read the value.
template <typename Widget, std::size_t N>
bool ReadWidgetOwnKey(Widget& widget, const WidgetOwnKey<Widget> (&keys)[N], const std::string& key,
                      Tokenizer& tokenizer)
{
    using Reader = void (*)(Widget&, Tokenizer&);
    static const auto kIndex = [&keys]
    {
        std::unordered_map<std::string_view, Reader, NoCaseHash, NoCaseEqual> index;
        for (const WidgetOwnKey<Widget>& entry : keys)
            index.emplace(entry.key, entry.read);
        return index;
    }();
    auto found = kIndex.find(key);
    if (found == kIndex.end())
        return false;
    found->second(widget, tokenizer);
    return true;
}
