# The browser build (emcmake, see tools/web/build.sh): the same engine and game, linked
# against SDL2 and friends built for WebAssembly into SM_WEB_SYSROOT, with the browser's own
# backends from platform/web/ in place of libcurl, SQLite and libplist.
set(SM_WEB_SYSROOT "$ENV{HOME}/.cache/shadow-match-web/sysroot" CACHE PATH
    "Where tools/web/build-deps.sh installed the libraries built with emcc")
if(NOT EXISTS "${SM_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${SM_WEB_SYSROOT}: run tools/web/build-deps.sh")
endif()

# emcc's exceptions are off unless asked for; the game catches bad_alloc and parse errors.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS platform/core/*.cpp platform/sdl/*.cpp
     platform/headless/*.cpp platform/sim/*.cpp platform/web/*.cpp)
add_library(platform STATIC ${PLATFORM_SOURCES})
target_include_directories(platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_include_directories(
  platform SYSTEM PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/platform/web/compat"
  "${SM_WEB_SYSROOT}/include" "${SM_WEB_SYSROOT}/include/SDL2")
# Static libraries in the order they need each other.
set(SM_WEB_LIBS SDL2_mixer SDL2_ttf SDL2_image SDL2 freetype FLAC vorbisfile vorbisenc vorbis ogg
    png16 jpeg z)
foreach(lib IN LISTS SM_WEB_LIBS)
  target_link_libraries(platform PUBLIC "${SM_WEB_SYSROOT}/lib/lib${lib}.a")
endforeach()
target_compile_definitions(platform PUBLIC SM_VERSION="${PROJECT_VERSION}"
                           SM_SOURCE_ASSETS="/assets")

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS play/*.cpp shell/*.cpp scenes/*.cpp ads/*.cpp
     ads/adapters/*.cpp ads/consent/*.cpp promo/*.cpp device/*.cpp app/game.cpp
     app/flags.cpp app/runner.cpp app/Monkey.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC platform)

add_executable(shadow-match app/main.cpp)
target_link_libraries(shadow-match PRIVATE game)
set_target_properties(shadow-match PROPERTIES SUFFIX ".html")
set(SM_WEB_SHELL "${CMAKE_CURRENT_SOURCE_DIR}/platform/web/shell.html")
set_property(TARGET shadow-match APPEND PROPERTY LINK_DEPENDS "${SM_WEB_SHELL}")
# The page carries its music as FLAC, a third of the download; the game on a desktop keeps
# plain samples, which cost nothing to decode while it waits for the child.
find_program(SM_SOX sox REQUIRED)
file(GLOB SM_MUSIC CONFIGURE_DEPENDS "${SM_SOURCE_ASSETS}/Music/*.wav")
set(SM_WEB_MUSIC)
foreach(wav IN LISTS SM_MUSIC)
  get_filename_component(name "${wav}" NAME_WE)
  set(flac "${CMAKE_BINARY_DIR}/music/${name}.flac")
  add_custom_command(
    OUTPUT "${flac}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/music"
    COMMAND "${SM_SOX}" "${wav}" -C 8 "${flac}"
    DEPENDS "${wav}" VERBATIM)
  list(APPEND SM_WEB_MUSIC "${flac}")
  target_link_options(shadow-match PRIVATE "--preload-file=${flac}@/assets/Music/${name}.flac")
endforeach()
add_custom_target(web-music DEPENDS ${SM_WEB_MUSIC})
add_dependencies(shadow-match web-music)
set_property(TARGET shadow-match APPEND PROPERTY LINK_DEPENDS ${SM_WEB_MUSIC})
# The assets are one preloaded package (about 8 MB: small enough that fetching per pack would
# only add waits between boards); the data dir lives on IndexedDB (see platform/web/).
target_link_options(
  shadow-match PRIVATE "--shell-file=${SM_WEB_SHELL}"
  "--preload-file=${SM_SOURCE_ASSETS}@/assets" "--exclude-file=*.wav" -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=128MB
  "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/platform/web/pre.js" -sFETCH=1 -lidbfs.js
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
  -sMINIFY_HTML=0  # this emscripten calls its HTML minifier wrongly
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_sm_scene_dump,_sm_persisted,_sm_wake"
  "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,UTF8ToString"
  # SDL's audio calls these by name (a port of SDL would ask for them itself): browsers start
  # sound only after the first touch, click or key, and autoResumeAudioContext waits for it.
  # (A file, as the names start with $, which make would eat.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/platform/web/sdl-needs.json")
# What a host serves, in build/web/site: the page, its files named by content hash, the
# service worker, the manifest and its icons (tools/web/make-site.py; a few seconds, every build).
find_program(SM_PYTHON python3 REQUIRED)
add_custom_target(
  web-site ALL
  COMMAND "${SM_PYTHON}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/web/make-site.py" "${CMAKE_BINARY_DIR}"
          "${SM_SOURCE_ASSETS}/Textures/UI/Icon.png" "${CMAKE_CURRENT_SOURCE_DIR}/platform/web/sw.js"
  VERBATIM)
add_dependencies(web-site shadow-match)
