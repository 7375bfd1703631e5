# The installed program is a portable folder: the program at its top, its data folder beside
# it (the score file is written there at first start), the icon and a desktop entry.
#
#   cmake --install build --prefix DIR      the folder DIR
#   cd build && cpack                        the same folder as kotonohafuda-<version>-Linux.tar.gz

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
