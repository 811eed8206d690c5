// libFuzzer target: any bytes as a shader file for the headless blocking reader, then lookups of
// every name it made and of names it did not.
#include "content/ShaderBlocking.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderBlockingTable table;
    table.Parse(reinterpret_cast<const char*>(data), int(size));
    table.Parse(reinterpret_cast<const char*>(data), int(size)); // repeated names keep the first
    const ShaderBlockingFlags* flags = table.Find(std::string(reinterpret_cast<const char*>(data), size < 16 ? size : 16));
    if (flags && flags->burnedShader.size() > size)
        __builtin_trap();
    table.Find("");
    table.Find("Tiles/wall.tga");
    return 0;
}
