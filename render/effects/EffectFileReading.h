// What the four effect file readers share: the value kinds of one line, and the unknown-key report.
#pragma once

#include "core/Tokenizer.h"
#include "core/math/Vec3.h"
#include "render/effects/RandomValue.h"

#include <string>

class Resource;
class ResourceHandle;

namespace effectfile
{
// A number of the key's line, 0 when missing.
float Number(Tokenizer& t);
int Integer(Tokenizer& t);
// An integer, true when not 0; false when missing or not a number.
bool Bool(Tokenizer& t);
std::string Name(Tokenizer& t);
Vec3 Numbers3(Tokenizer& t);
void Random3(Tokenizer& t, RandomValue out[3]);
// The next key, across lines; false at the end of the text.
bool NextKey(Tokenizer& t, std::string& key);
bool Is(const std::string& key, const char* name);
// "<what> %s in %s" at error level, as every effect reader reports a key it does not know.
void ReportUnknown(const char* what, const std::string& key, const std::string& definition);
// The texture's shader (kind 4 added, else 5 blended), the name placed under "Textures".
void SetTextureShader(const std::string& texture, bool additive, ResourceHandle& shader);
// An effect, model or texture name a record or file gives: relative, and with no "..".
bool IsSafeAssetName(const std::string& name);

// A new definition of kind D read from a file's text (the resource manager's "Create").
template <class D> Resource* CreateDefinition(const std::string& name, char* data, int size)
{
    auto* definition = new D;
    Tokenizer t(data, size);
    definition->Read(name, t);
    return definition;
}

// A new definition of kind D read from the kind's own default text.
template <class D> Resource* CreateDefaultDefinition(const std::string& name)
{
    std::string text = D::kDefaultText;
    return CreateDefinition<D>(name, text.data(), int(text.size()));
}
} // namespace effectfile
