#include "gamedata/constants/FontConstants.h"

#include "content/FileSystem.h"
#include "core/Strings.h"
#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"

void FontConstants::Read(const GameSystemReader& reader)
{
    reader.Family(FontNames, "Font", GameEnumNames(GameEnum::FontType), "",
                  [&reader](const std::string& key)
                  {
                      std::string path = reader.Text(key);
                      if (path.empty())
                          return path;
                      path = FileSystem::MakeAssetPath("Fonts", path);
                      EnsureExtension(path, "fnt");
                      return path;
                  });
}
