# Packs Assets/ into assets001.zip inside the asset folder of the build tree, and copies the loose
# files the game reads outside the archive. The archive is rebuilt whenever a file below Assets/ changes.
file(GLOB_RECURSE LIFESTONE_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Assets/*)
set(LIFESTONE_ASSET_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(
  OUTPUT ${LIFESTONE_ASSET_STAMP}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/pack-assets ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${LIFESTONE_ASSET_STAMP}
  DEPENDS ${LIFESTONE_ASSET_FILES} ${CMAKE_SOURCE_DIR}/scripts/pack-assets
  COMMENT "Packing Assets into assets001.zip"
  VERBATIM)
# The compressed textures a first start would otherwise build, beside the archive; only sources newer
# than their ".ctx" are compressed again.
set(LIFESTONE_TEXTURE_STAMP ${CMAKE_BINARY_DIR}/textures.stamp)
add_custom_command(
  OUTPUT ${LIFESTONE_TEXTURE_STAMP}
  COMMAND build_textures ${CMAKE_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${LIFESTONE_TEXTURE_STAMP}
  DEPENDS ${LIFESTONE_ASSET_STAMP} build_textures
  COMMENT "Compressing the packed textures"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${LIFESTONE_ASSET_STAMP} ${LIFESTONE_TEXTURE_STAMP})
# A program that reads the packed assets when it runs: they are made before it links, while its own
# files compile beside the asset step (which waits for build_textures, that is for every library).
function(lifestone_reads_assets target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${LIFESTONE_ASSET_STAMP} ${LIFESTONE_TEXTURE_STAMP})
endfunction()
lifestone_reads_assets(lifestone)
