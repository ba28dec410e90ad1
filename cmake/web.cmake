# The browser build's two programs: the game for the page (build/web: index.html,
# ninth-horizon.js, .wasm, .data), and the same program for node with the machine's
# own files (nh-node.js), which replays and checks recordings outside a browser.
set(NH_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/src/platform/web/web)
set(NH_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "The font packed into the page's data")
set(NH_WEB_COMMON_LINK
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  # SDL's audio asks for these JavaScript helpers by name (a file: no shell between
  # the names and emcc).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${NH_WEB_PAGE_DIR}/library_funcs.json)

# The page's program: its assets and font packed where the program looks for them
# natively, so the same paths serve both.
target_link_options(ninth-horizon PRIVATE ${NH_WEB_COMMON_LINK} -sENVIRONMENT=web -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall'] -sMODULARIZE=0
  "SHELL:--preload-file ${NH_ASSET_DIR}@${NH_ASSET_DIR}"
  "SHELL:--preload-file ${NH_WEB_FONT}@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set_target_properties(ninth-horizon PROPERTIES SUFFIX ".js" LINK_DEPENDS "${NH_WEB_FONT}")
# The data is packed again when an asset changes.
file(GLOB_RECURSE NH_ASSET_FILES CONFIGURE_DEPENDS ${NH_ASSET_DIR}/*)
set_property(TARGET ninth-horizon APPEND PROPERTY LINK_DEPENDS ${NH_ASSET_FILES})
add_custom_command(TARGET ninth-horizon POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${NH_WEB_PAGE_DIR}/index.html $<TARGET_FILE_DIR:ninth-horizon>/index.html)

add_executable(nh-node ${NH_APP_SOURCES})
target_link_libraries(nh-node PRIVATE nh_all pilot frontend_headless frontend_sdl CLI11::CLI11)
target_link_options(nh-node PRIVATE ${NH_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${NH_WEB_PAGE_DIR}/node_pre.js")
set_property(TARGET nh-node APPEND PROPERTY LINK_DEPENDS ${NH_WEB_PAGE_DIR}/node_pre.js)
set_target_properties(nh-node PROPERTIES SUFFIX ".js" NO_SYSTEM_FROM_IMPORTED ON)
