# The browser build (scripts/web, under emcmake): the libraries come from Debian's source
# packages built with emscripten into the folders given as PAW_WEB_*; the header-only ones
# (nlohmann-json, CLI11, stb) from their Debian packages through a folder of links, never
# the whole /usr/include, whose C library headers would shadow emscripten's.
foreach(dir PAW_WEB_SDL2 PAW_WEB_BULLET PAW_WEB_SQLITE PAW_WEB_IMGUI PAW_WEB_OUT)
  if(NOT ${dir})
    message(FATAL_ERROR "${dir} is not set: build for the web with scripts/web")
  endif()
endforeach()

# C++ exceptions as wasm exceptions (the smaller form); without them a throw ends the page.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# This emscripten's libc++ has only the experimental coroutines; web/include brings them
# into std under the standard header's name.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
list(APPEND PAW_WARNINGS -Wno-deprecated-experimental-coroutine)

set(PAW_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${PAW_WEB_HEADERS})
foreach(folder nlohmann CLI stb)
  if(NOT EXISTS ${PAW_WEB_HEADERS}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${PAW_WEB_HEADERS}/${folder} SYMBOLIC)
  endif()
endforeach()

# paw_web_library(NAME include-dir library...): an imported target under the name the
# desktop's find_package or pkg-config would give it.
function(paw_web_library name include)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(include)
    target_include_directories(${name} INTERFACE ${include})
  endif()
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
paw_web_library(nlohmann_json::nlohmann_json ${PAW_WEB_HEADERS})
paw_web_library(CLI11::CLI11 ${PAW_WEB_HEADERS})
paw_web_library(Threads::Threads "")  # one thread: nothing to link
paw_web_library(SQLite::SQLite3 ${PAW_WEB_SQLITE}/include ${PAW_WEB_SQLITE}/lib/libsqlite3.a)
paw_web_library(PkgConfig::BULLET ${PAW_WEB_BULLET}/include/bullet
                ${PAW_WEB_BULLET}/lib/libBulletSoftBody.a ${PAW_WEB_BULLET}/lib/libBulletDynamics.a
                ${PAW_WEB_BULLET}/lib/libBulletCollision.a ${PAW_WEB_BULLET}/lib/libLinearMath.a)
paw_web_library(PkgConfig::PAW_SDL2 ${PAW_WEB_SDL2}/include/SDL2 ${PAW_WEB_SDL2}/lib/libSDL2.a)
paw_web_library(PkgConfig::PAW_IMGUI "${PAW_WEB_IMGUI}/include;${PAW_WEB_IMGUI}/include/backends"
                ${PAW_WEB_IMGUI}/lib/libimgui.a)
target_compile_definitions(PkgConfig::PAW_IMGUI INTERFACE IMGUI_IMPL_OPENGL_ES3)
