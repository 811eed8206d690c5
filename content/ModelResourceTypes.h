// The resource types of the model files: definitions ("mdl"), skeletons ("mds"), meshes ("mdm"),
// animations ("mda"), tags ("tag") and skins ("skn").
#pragma once

// Registers the six types with the resource manager; called once at start-up after it has started.
void RegisterModelResourceTypes();
