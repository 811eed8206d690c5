/*
 * Ties each model file extension to the function that builds its resource, which is how the
 * resource manager learns to load models and the files they consist of.
 */
#include "content/ModelResourceTypes.h"

#include "content/AnimationResource.h"
#include "content/MeshResource.h"
#include "content/ModelResource.h"
#include "content/ResourceManager.h"
#include "content/SkeletonResource.h"
#include "content/Skin.h"
#include "content/TagsResource.h"

void RegisterModelResourceTypes()
{
    // Without a manager this returns silently with nothing registered, so a call made too early
    // leaves all six extensions unknown.
    if (!g_resourceManager)
        return;
    ResourceManager& manager = *g_resourceManager;
    const int category = kResourceMemoryGraphics;
    // Only a missing animation has a stand-in; the others are critical when fetched.
    manager.RegisterType(&ModelResource::Create, nullptr, "mdl", category, true, "", true);
    manager.RegisterType(&SkeletonResource::Create, nullptr, "mds", category, true, "", true);
    manager.RegisterType(&MeshResource::Create, nullptr, "mdm", category, true, "", true);
    manager.RegisterType(&AnimationResource::Create, &AnimationResource::CreateEmpty, "mda", category, true,
                         "", true);
    manager.RegisterType(&TagsResource::Create, nullptr, "tag", category, true, "", true);
    manager.RegisterType(&Skin::Create, nullptr, "skn", category, true, "", true);
}
