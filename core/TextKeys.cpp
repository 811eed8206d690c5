/*
 * Builds and strips the marked-up strings that name a translated text and carry its parameters.
 * MakeTextParams and MakeTextKey pass their printf arguments to VFormatParams, which has
 * MakeParamFormat turn the format into a marked group and then fills it in. With the key "Hi" and
 * the format "%s %d", the arguments "Bo" and 3 give "$$Hi~<Bo@@3@@>~$$".
 */
#include "core/TextKeys.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <cstdarg>
#include <cstdio>

namespace
{
std::string VFormatParams(const char* format, va_list args)
{
    std::string group = MakeParamFormat(format);
    va_list copy;
    // The measuring pass uses up a va_list, so it runs on a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    int needed = vsnprintf(nullptr, 0, group.c_str(), copy);
    va_end(copy);
    if (needed < 0)
        return std::string();
    std::string out(size_t(needed) + 1, '\0');
    vsnprintf(out.data(), out.size(), group.c_str(), args);
    out.resize(size_t(needed));
    if (int(out.size()) > kMaxTextParams)
    {
        // Keep the group well formed: cut the values, never the closing marker.
        PrintWarning(FormatString("Text parameters longer than %d characters cut: %.64s...\n", kMaxTextParams,
                                  out.c_str()));
        // 1021 characters stay, and the two of the closing marker bring the group to exactly 1023.
        out.resize(size_t(kMaxTextParams) - 2);
        out += kParamsClose;
    }
    return out;
}} // namespace

std::string MakeParamFormat(const std::string& format)
{
    std::string body = format;
    // Spaces are replaced before the values go in, so a space inside a value does not become a
    // separator.
    ReplaceAll(body, " ", kParamSeparator);
    return std::string(kParamsOpen) + body + kParamSeparator + kParamsClose;
}

void MakeTextParams(std::string& out, const char* format, ...)
{
    out.clear();
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    out = VFormatParams(format, args);
    va_end(args);
}

void MakeTextKey(std::string& out, const std::string& key, const char* format, ...)
{
    out = kTextKeyMarker;
    out += key;
    if (format)
    {
        va_list args;
        va_start(args, format);
        out += VFormatParams(format, args);
        va_end(args);
    }
    out += kTextKeyMarker;
}

void MakeTextKey2(std::string& out, const std::string& first, const std::string& second)
{
    out = std::string(kTextKeyMarker) + first + second + kTextKeyMarker;
}

std::string StripTextKeyMarkers(const std::string& text)
{
    std::string out = text;
    ReplaceAll(out, kTextKeyMarker, "");
    return out;
}
