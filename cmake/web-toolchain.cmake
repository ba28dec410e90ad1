# The browser build: Debian's emscripten, with what its CMake support lacks.
set(NH_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Emscripten's folder")
include(${NH_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
# The libraries of behaviours register themselves from static initialisers and are
# linked whole; wasm-ld takes the same flags as GNU ld for that.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
