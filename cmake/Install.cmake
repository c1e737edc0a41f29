# Installs the game like any Linux game (binary, assets, desktop entry, icons, AppStream
# metadata, licences) and packs the same tree as a .deb. The binary finds its assets at
# <exe_dir>/../share/shadow-match/assets, so any prefix works.
set(SM_APP_ID org.shadowmatch.ShadowMatch)
set(SM_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

install(TARGETS shadow-match RUNTIME DESTINATION bin)

# The icons go to the desktop's icon theme instead; the game itself does not read them.
install(DIRECTORY ${SM_SOURCE_ASSETS}/ DESTINATION share/shadow-match/assets
        PATTERN Icons EXCLUDE)

install(FILES ${SM_PACKAGING_DIR}/${SM_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${SM_PACKAGING_DIR}/${SM_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Named after the app id so the desktop entry's Icon= and the window's app id agree.
file(GLOB SM_ICON_SIZES LIST_DIRECTORIES true RELATIVE ${SM_SOURCE_ASSETS}/Icons/hicolor
     ${SM_SOURCE_ASSETS}/Icons/hicolor/*)
foreach(size IN LISTS SM_ICON_SIZES)
  set(icon ${SM_SOURCE_ASSETS}/Icons/hicolor/${size}/apps/shadow-match.png)
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}/apps RENAME ${SM_APP_ID}.png)
  endif()
endforeach()

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${SM_SOURCE_ASSETS}/CREDITS.md
        DESTINATION share/doc/shadow-match)
install(DIRECTORY ${SM_SOURCE_ASSETS}/Licenses DESTINATION share/doc/shadow-match)

# Debian package of the same tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shadow-match)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Shadow Match developers")
set(CPACK_PACKAGE_CONTACT "Shadow Match developers <shadow-match@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calm picture game for children of 2 to 5")
# Debian wants the long description in lines of under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Shadow Match shows a board with a row of pictures and their shadows; the"
       "child drags each picture onto its own shadow. When every picture is home,"
       "balloons rise and pop under a finger. Six picture packs, six languages,"
       "mouse or touch, no network.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/shadow-match")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Shadow Match developers <shadow-match@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time (the term fetches, the first sound, label and WebP picture), so the library
# scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4, libsdl2-mixer-2.0-0, libsdl2-ttf-2.0-0, libsdl2-image-2.0-0")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)

if(SM_TESTS)
  set(SM_INSTALL_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/install)
  add_test(NAME install.installed_run
           COMMAND bash ${SM_INSTALL_TESTS}/installed_run_test.sh ${CMAKE_BINARY_DIR})
  add_test(NAME install.deb COMMAND bash ${SM_INSTALL_TESTS}/deb_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install.installed_run install.deb PROPERTIES
                       LABELS install TIMEOUT 300
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;CMAKE=${CMAKE_COMMAND};\
CPACK=${CMAKE_CPACK_COMMAND};SM_SOURCE_ASSETS=${SM_SOURCE_ASSETS};SM_VERSION=${PROJECT_VERSION}")
endif()
