// What the file system and database fuzz targets need from the rest of the game, reduced to
// nothing: the log is silent, there is no localisation, core gets no content services, and buffers
// are only filled.
#include "content/DefaultContentServices.h"
#include "content/Localization.h"
#include "core/MessageBuffer.h"

Localization* g_localization = nullptr;
void Localization::TranslatePath(std::string&) {}
void InstallContentServices() {}

void MessageBuffer::WriteByte(char value) { data.push_back(static_cast<unsigned char>(value)); }
void MessageBuffer::WriteBytes(const void* bytes, int count)
{
    const unsigned char* from = static_cast<const unsigned char*>(bytes);
    if (count > 0)
        data.insert(data.end(), from, from + count);
}
