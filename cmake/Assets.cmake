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
add_custom_target(assets ALL DEPENDS ${LIFESTONE_ASSET_STAMP})
add_dependencies(lifestone assets)
