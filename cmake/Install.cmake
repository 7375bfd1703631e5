# The install rules of the two layouts (KF_LAYOUT).
#
# portable: a folder that holds the whole program: the program at its top, its data folder
# beside it (the score file is written there at first start), the icon and a desktop entry.
#
#   cmake --install build --prefix DIR      the folder DIR
#   cd build && cpack                        the same folder as kotonohafuda-<version>-Linux.tar.gz
#
# system: installed for every user of the machine under CMAKE_INSTALL_PREFIX, as a Debian
# package lays it out (debian/ builds the package with these rules):
#
#   PREFIX/games/kotonohafuda                              the program (KF_INSTALL_GAMESDIR)
#   KF_SYSTEM_MEDIA_DIR/data/                              the music and the sound effects
#   PREFIX/share/applications/KF_APP_ID.desktop            the desktop entry
#   PREFIX/share/icons/hicolor/*/apps/kotonohafuda.*       the icon: 48, 64, 128, 256, SVG
#   PREFIX/share/metainfo/KF_APP_ID.metainfo.xml           the AppStream description
#   PREFIX/share/man/man6/kotonohafuda.6                   the manual page

if(KF_LAYOUT STREQUAL "system")
    include(GNUInstallDirs)
    set(KF_INSTALL_GAMESDIR games CACHE STRING
        "Where the system layout installs the program, under the prefix")
    # The AppStream id, in reverse-DNS form after the project's site; the desktop entry is
    # named after it. An id never changes once released.
    set(KF_APP_ID org.example.kotonohafuda)
    set(KF_PROJECT_URL ${PROJECT_HOMEPAGE_URL})
    set(KF_PROGRAM_PATH ${CMAKE_INSTALL_PREFIX}/${KF_INSTALL_GAMESDIR}/kotonohafuda)

    # The screenshots' sizes, read from their PNG headers.
    foreach(shot title game answers)
        file(READ ${PROJECT_SOURCE_DIR}/docs/${shot}-100.png header OFFSET 16 LIMIT 8 HEX)
        string(SUBSTRING ${header} 0 8 width)
        string(SUBSTRING ${header} 8 8 height)
        string(TOUPPER ${shot} name)
        math(EXPR KF_${name}_WIDTH "0x${width}")
        math(EXPR KF_${name}_HEIGHT "0x${height}")
    endforeach()

    set(kf_system_dir ${CMAKE_BINARY_DIR}/packaging)
    configure_file(packaging/system/kotonohafuda.desktop.in
        ${kf_system_dir}/${KF_APP_ID}.desktop @ONLY)
    configure_file(packaging/system/kotonohafuda.metainfo.xml.in
        ${kf_system_dir}/${KF_APP_ID}.metainfo.xml @ONLY)
    configure_file(packaging/system/kotonohafuda.6.in ${kf_system_dir}/kotonohafuda.6 @ONLY)

    install(TARGETS kotonohafuda RUNTIME DESTINATION ${KF_INSTALL_GAMESDIR})
    install(FILES ${KF_MEDIA_FILES} DESTINATION ${KF_SYSTEM_MEDIA_DIR}/data)
    install(FILES ${kf_system_dir}/${KF_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${kf_system_dir}/${KF_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${kf_system_dir}/kotonohafuda.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    set(kf_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${KF_ICON_PNG} DESTINATION ${kf_icons}/64x64/apps RENAME kotonohafuda.png)
    foreach(size 48 128 256)
        install(FILES ${KF_GENERATED_DIR}/icon-${size}.png
            DESTINATION ${kf_icons}/${size}x${size}/apps RENAME kotonohafuda.png)
    endforeach()
    install(FILES ${KF_GENERATED_DIR}/icon.svg
        DESTINATION ${kf_icons}/scalable/apps RENAME kotonohafuda.svg)
    return() # the rules below are the portable folder's
endif()

install(TARGETS kotonohafuda RUNTIME DESTINATION .)
install(FILES ${KF_MEDIA_FILES} DESTINATION data)
install(FILES ${KF_ICON_PNG} DESTINATION . RENAME kotonohafuda.png)
install(FILES packaging/kotonohafuda.desktop DESTINATION .)
install(PROGRAMS packaging/add-to-menu.sh DESTINATION .)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME kotonohafuda)
set(CPACK_PACKAGE_VENDOR "ことのは札制作チーム")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ことのは札: a kanji reading quiz")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
