# The browser build (emcmake, see tools/web/build.sh): the same engine and game, linked
# against SDL2 and friends built for WebAssembly into SM_WEB_SYSROOT, with the browser's own
# backends from platform/web/ in place of libcurl, SQLite and libplist.
set(SM_WEB_SYSROOT "$ENV{HOME}/.cache/shadow-match-web/sysroot" CACHE PATH
    "Where tools/web/build-deps.sh installed the libraries built with emcc")
if(NOT EXISTS "${SM_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${SM_WEB_SYSROOT}: run tools/web/build-deps.sh")
endif()

# Built for speed: -Oz and -Os (with wasm-opt's, as emcc links) make the code only 8 % and
# 7 % smaller compressed (85 and 75 KB of 1.0 MB), yet the menu's frame of building, the page's
# busiest, takes twice as long (450 against 190 ms), so the menu is ready later at any speed
# of network that matters.
set(SM_WEB_OPTIMISE "O3" CACHE STRING "emcc's optimisation level for the page (O3, Os, Oz)")
set(CMAKE_CXX_FLAGS_RELEASE "-${SM_WEB_OPTIMISE} -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-${SM_WEB_OPTIMISE} -DNDEBUG")
add_link_options(-${SM_WEB_OPTIMISE})

# emcc's exceptions are off unless asked for; the game catches bad_alloc and parse errors.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

include(cmake/Sources.cmake)
file(GLOB SM_WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
# The page's sound is the browser's own audio graph (platform/web/audio.cpp), not SDL_mixer.
list(FILTER SM_PLATFORM_SOURCES EXCLUDE REGEX "platform/sdl/mixer\\.cpp$")
add_library(platform STATIC ${SM_PLATFORM_SOURCES} ${SM_WEB_SOURCES})
target_include_directories(platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_include_directories(
  platform SYSTEM PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/platform/web/compat"
  "${SM_WEB_SYSROOT}/include" "${SM_WEB_SYSROOT}/include/SDL2")
# Static libraries in the order they need each other.
set(SM_WEB_LIBS SDL2_ttf SDL2_image SDL2 freetype png16 jpeg z)
foreach(lib IN LISTS SM_WEB_LIBS)
  target_link_libraries(platform PUBLIC "${SM_WEB_SYSROOT}/lib/lib${lib}.a")
endforeach()
target_compile_definitions(platform PUBLIC SM_VERSION="${PROJECT_VERSION}"
                           SM_SOURCE_ASSETS="/assets")

add_library(game STATIC ${SM_GAME_SOURCES})
target_link_libraries(game PUBLIC platform)

add_executable(shadow-match app/main.cpp)
target_link_libraries(shadow-match PRIVATE game)
set_target_properties(shadow-match PROPERTIES SUFFIX ".html")
set(SM_WEB_SHELL "${CMAKE_CURRENT_SOURCE_DIR}/platform/web/shell.html")
set_property(TARGET shadow-match APPEND PROPERTY LINK_DEPENDS "${SM_WEB_SHELL}"
             "${CMAKE_CURRENT_SOURCE_DIR}/platform/web/pre.js")
# The page carries its music as Ogg Vorbis, which the browser decodes itself; the game on a
# desktop keeps plain samples, which cost nothing to decode while it waits for the child. It
# comes behind the menu, in a file of its own (tools/web/pack-files.py): no browser plays it
# before the first touch.
find_program(SM_SOX sox REQUIRED)
file(GLOB SM_MUSIC CONFIGURE_DEPENDS "${SM_SOURCE_ASSETS}/Music/*.wav")
set(SM_WEB_FILES)
set(SM_WEB_OGG)
foreach(wav IN LISTS SM_MUSIC)
  get_filename_component(name "${wav}" NAME_WE)
  set(ogg "${CMAKE_BINARY_DIR}/music/${name}.ogg")
  add_custom_command(
    OUTPUT "${ogg}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/music"
    # -R: sox's repeatable mode, fixed Ogg serial numbers (a rebuild gives the same bytes)
    COMMAND "${SM_SOX}" -R "${wav}" -C 3 "${ogg}"
    DEPENDS "${wav}" VERBATIM)
  list(APPEND SM_WEB_OGG "${ogg}")
endforeach()
# The fonts cut down to the letters the game writes: its six text tables and terms, and what
# a grown-up types (the sum's digits). About a twentieth of the whole fonts.
find_program(SM_PYFTSUBSET pyftsubset REQUIRED)
file(GLOB SM_TEXT_TABLES CONFIGURE_DEPENDS "${SM_SOURCE_ASSETS}/Localisation/*.json"
     "${SM_SOURCE_ASSETS}/Terms/*.json")
file(GLOB SM_FONTS CONFIGURE_DEPENDS "${SM_SOURCE_ASSETS}/Fonts/*.ttf")
set(SM_WEB_LETTERS "${CMAKE_BINARY_DIR}/fonts/letters.txt")
add_custom_command(
  OUTPUT "${SM_WEB_LETTERS}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/fonts"
  COMMAND python3 "${CMAKE_CURRENT_SOURCE_DIR}/tools/web/letters.py" ${SM_TEXT_TABLES}
          "${SM_WEB_LETTERS}"
  DEPENDS ${SM_TEXT_TABLES} "${CMAKE_CURRENT_SOURCE_DIR}/tools/web/letters.py" VERBATIM)
foreach(font IN LISTS SM_FONTS)
  get_filename_component(name "${font}" NAME)
  set(cut "${CMAKE_BINARY_DIR}/fonts/${name}")
  add_custom_command(
    OUTPUT "${cut}"
    COMMAND "${SM_PYFTSUBSET}" "${font}" "--text-file=${SM_WEB_LETTERS}" "--output-file=${cut}"
            --layout-features=* --no-hinting
    DEPENDS "${font}" "${SM_WEB_LETTERS}" VERBATIM)
  list(APPEND SM_WEB_FILES "${cut}")
  target_link_options(shadow-match PRIVATE "--preload-file=${cut}@/assets/Fonts/${name}")
endforeach()
# Each picture pack a file of its own, with their list (tools/web/pack-files.py); the first
# download leaves their folders out.
file(GLOB_RECURSE SM_PACK_PICTURES CONFIGURE_DEPENDS "${SM_SOURCE_ASSETS}/Textures/*")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/packs/index.json"
  COMMAND python3 "${CMAKE_CURRENT_SOURCE_DIR}/tools/web/pack-files.py" "${SM_SOURCE_ASSETS}"
          "${CMAKE_BINARY_DIR}" ${SM_WEB_OGG}
  DEPENDS ${SM_PACK_PICTURES} ${SM_WEB_OGG} "${SM_SOURCE_ASSETS}/Configs/PacksList.json"
          "${CMAKE_CURRENT_SOURCE_DIR}/tools/web/pack-files.py" VERBATIM)
list(APPEND SM_WEB_FILES "${CMAKE_BINARY_DIR}/packs/index.json")
add_custom_target(web-files DEPENDS ${SM_WEB_FILES})
add_dependencies(shadow-match web-files)
set_property(TARGET shadow-match APPEND PROPERTY LINK_DEPENDS ${SM_WEB_FILES})
# The first download: the engine, the menu's and shell's pictures, sounds and fonts;
# the data dir lives on IndexedDB (see platform/web/).
target_link_options(
  shadow-match PRIVATE "--shell-file=${SM_WEB_SHELL}"
  # (The whole fonts' folder is left out, not "*.ttf": the packager applies its exclusions to
  # every file it is given, the cut-down fonts above too.)
  "--preload-file=${SM_SOURCE_ASSETS}@/assets" "--exclude-file=*.wav"
  "--exclude-file=${SM_SOURCE_ASSETS}/Fonts"
  "--exclude-file=*/Textures/Items/*" "--exclude-file=*/Textures/Backgrounds/*"
  "--exclude-file=*/Textures/Balloons/*" "--exclude-file=*/Textures/Promo/*"
  "--exclude-file=*/Icons/*" "--exclude-file=*/Textures/UI/LoadingPanel.png"
  # What every board needs beside its pack comes in packs/Board.data (tools/web/pack-files.py):
  # all of it but the menu's star and its two sounds (a button's, a card's bell).
  "--exclude-file=*/Textures/Effects/Star[234].png" "--exclude-file=*/Textures/Effects/Piece*"
  "--exclude-file=*/Textures/Effects/Hand.png" "--exclude-file=*/Textures/UI/Next.png"
  "--exclude-file=*/Textures/UI/Home.png" "--exclude-file=*/Textures/UI/Camera.png"
  "--exclude-file=*/Sounds/c*.ogg" "--exclude-file=*/Sounds/detailPut01.ogg"
  "--exclude-file=*/Sounds/pop.ogg" "--exclude-file=*/Sounds/win001_Mixdown.ogg"
  # Nor does a page show a door (it cannot close its tab) or set a window's icon.
  "--exclude-file=*/Textures/UI/Door.png" "--exclude-file=*/Textures/UI/Icon.png"
  # The heap starts at what the menu needs and grows with the boards (a fifth at a time): a
  # phone's tab keeps only what the game has used.
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=32MB
  "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/platform/web/pre.js" -sFETCH=1 -lidbfs.js
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
  -sMINIFY_HTML=0  # this emscripten calls its HTML minifier wrongly
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_sm_scene_dump,_sm_persisted,_sm_wake,_sm_pack_arrived"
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
  COMMAND "${SM_PYTHON}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/web/check-first-download.py"
          "$<TARGET_FILE_DIR:shadow-match>/shadow-match.js" "${SM_SOURCE_ASSETS}"
          "${CMAKE_BINARY_DIR}/packs/index.json"
  COMMAND "${SM_PYTHON}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/web/make-site.py" "${CMAKE_BINARY_DIR}"
          "${SM_SOURCE_ASSETS}/Textures/UI/Icon.png" "${CMAKE_CURRENT_SOURCE_DIR}/platform/web/sw.js"
          "${CMAKE_CURRENT_SOURCE_DIR}/packaging/web/shadow-match.conf"
  VERBATIM)
add_dependencies(web-site shadow-match)
