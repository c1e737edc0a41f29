# The game's sources, one list for both builds: the desktop's (CMakeLists.txt) and the page's
# (cmake/Web.cmake). A new source folder goes here once.
#   SM_PLATFORM_SOURCES  the facilities' shared part and the backends both builds use; each
#                        build adds its own (linux, curl, sqlite, plist, or web) and leaves
#                        out what the other serves
#   SM_GAME_SOURCES      every subsystem, its scenes and the app's parts but main.cpp
file(GLOB SM_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/core/*.cpp platform/sdl/*.cpp
     platform/headless/*.cpp platform/sim/*.cpp)
file(GLOB SM_GAME_SOURCES CONFIGURE_DEPENDS play/*.cpp shell/*.cpp scenes/*.cpp ads/*.cpp
     ads/adapters/*.cpp ads/consent/*.cpp promo/*.cpp device/*.cpp app/*.cpp)
list(FILTER SM_GAME_SOURCES EXCLUDE REGEX "/app/main\\.cpp$")
