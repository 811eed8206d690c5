// The compressor's setting, apart from the compressor so that tools and fuzz targets can do without
// the user vars.
#include "render/TextureFiles.h"

#include "core/UserVarSystem.h"

int CompressionQualitySetting()
{
    UserVarRef var(g_userVarSystem ? g_userVarSystem->Find("compressionQualityLevel") : nullptr);
    return var.IsValid(false) ? var.GetInt() : 0;
}
