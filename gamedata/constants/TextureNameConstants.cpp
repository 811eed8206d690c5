/*
 * Loads image names and looks them up by key. One macro list yields the keys that Read walks to
 * fill a map, while the glow images go into an array by item rarity. Lookup takes the full key
 * with its prefix and hands out a reference into the map.
 */
#include "gamedata/constants/TextureNameConstants.h"

#include "gamedata/GameSystemReader.h"
#include "gamedata/constants/StaticEnumNames.h"

namespace
{
#define LIFESTONE_TEXTURE_NAME_KEY(name) "TextureName" #name,
// Adjacent string literals are joined, so the entry White becomes "TextureNameWhite".
const char* const kKeys[] = {LIFESTONE_TEXTURE_NAME_LIST(LIFESTONE_TEXTURE_NAME_KEY)};
#undef LIFESTONE_TEXTURE_NAME_KEY
const std::string kNone;
} // namespace

void TextureNameConstants::Read(const GameSystemReader& reader)
{
    for (const char* key : kKeys)
        TextureNames[key] = reader.Text(key);
    reader.Family(TextureNameEffectGlow, "TextureNameEffectGlow", ItemRarityNames(), "",
                  [&reader](const std::string& key) { return reader.Text(key); });
}

// Searches with find, as operator[] would insert a missing key and is not allowed in a const
// method. For a missing key it returns the shared kNone, which outlives the call, so the reference
// does not dangle.
const std::string& TextureNameConstants::GetTextureName(const std::string& key) const
{
    auto found = TextureNames.find(key);
    return found == TextureNames.end() ? kNone : found->second;
}
