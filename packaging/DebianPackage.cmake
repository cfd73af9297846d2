# The Debian package (`cpack -G DEB` in the build folder), for offices that install the program for
# several accounts: the programs in /usr/lib/personnel, which clerks cannot write; the database in
# /var/lib/personnel, which the group personnel (made by the package) can; links mang.mdb and
# mang_bk.mdb in the program folder lead there, so the program still finds them beside itself.
set(PERSONNEL_DATABASE_DIR /var/lib/personnel)
foreach(file mang.mdb mang_bk.mdb)
  file(CREATE_LINK ${PERSONNEL_DATABASE_DIR}/${file} ${CMAKE_CURRENT_BINARY_DIR}/links/${file} SYMBOLIC)
  # Only in the package: a per-user install keeps the database itself in the program folder.
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/links/${file} DESTINATION ${PERSONNEL_PROGRAM_DIR}
    COMPONENT package EXCLUDE_FROM_ALL)
endforeach()
configure_file(debian/postinst.in debian/postinst @ONLY FILE_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME personnel)
set(CPACK_PACKAGE_VENDOR "personnel")
set(CPACK_PACKAGE_CONTACT "personnel maintainers <personnel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "事业单位人事管理系统: personnel files of a public institution")
set(CPACK_PACKAGE_DESCRIPTION "A desktop program for the personnel files of a public institution:
employee records, monthly wages with income tax, training courses, searches, six printed or
exported listings, login accounts, department and post lists, backup and restore of its
database. The database lives in /var/lib/personnel, writable by the group personnel.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The desktop entry is written with the prefix the package installs to.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
# One package of both components (the links are excluded from a plain install).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};personnel;program;/;${CMAKE_BINARY_DIR};personnel;package;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not say: Qt's database drivers, the fonts (rare characters in names take
# HanaMin) and Qt's Chinese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-arphic-uming, fonts-hanazono, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
