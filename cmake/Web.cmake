# The web edition's build (emcmake cmake …): everything that only emscripten takes lives here.
# The page's module and the unit tests that run under node take their link flags from the two
# INTERFACE targets below; the rest of the build sees only the EMSCRIPTEN variable.

# Debian's emscripten runs its JavaScript tools with the node on PATH, which finds Debian's
# acorn and terser only when it is Debian's own node; NODE_PATH points any other node at them.
if(EXISTS /usr/share/nodejs)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# The same bytes from any clone: no folder of the source or the build is written into the
# module, and the build type gives no debugging information to carry one.
add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)

# The page's module: an ES module exporting createGame(), small, with no file system: the
# scores go to the browser's storage and the media are fetched by the page. Every call into it
# returns at once (the program waits for nothing), so it needs no way to suspend its C++.
add_library(kf_web_module INTERFACE)
target_link_options(kf_web_module INTERFACE
    --bind
    -sMODULARIZE=1
    -sEXPORT_ES6=1
    -sEXPORT_NAME=createGame
    -sENVIRONMENT=web
    -sFILESYSTEM=0
    -sALLOW_MEMORY_GROWTH=1
    -Oz)

# The unit tests compiled to WebAssembly: plain programs run by node, whose exit status is the
# test's result. They may grow their memory as the desktop's tests do.
add_library(kf_web_test INTERFACE)
target_link_options(kf_web_test INTERFACE
    -sENVIRONMENT=node
    -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1)
# Node 20's own fetch and emscripten 3.1.6's loader do not agree on a file's URL: the tests'
# node loads the module without it.
find_program(KF_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KF_NODE};--no-experimental-fetch" CACHE STRING
    "How the wasm build runs its test programs" FORCE)
