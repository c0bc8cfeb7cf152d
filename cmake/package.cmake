# The Debian package that updates install (`cmake --build <dir> --target package`): the
# host in bin, the App library in lib (the host's run path is ../lib), the embed view's
# request guard in lib/korvanta/qml, the subtitle fonts the App finds beside the program,
# a desktop entry, the logo as the app's icon and the licence texts, with the version and
# build number of this build.
install(TARGETS korvanta RUNTIME DESTINATION bin)
install(TARGETS korvanta_app LIBRARY DESTINATION lib)
install(DIRECTORY "${CMAKE_BINARY_DIR}/lib/korvanta/qml" DESTINATION lib/korvanta)
install(DIRECTORY "${CMAKE_BINARY_DIR}/share/korvanta/fonts" DESTINATION share/korvanta)
install(FILES "${CMAKE_SOURCE_DIR}/host/korvanta.desktop" DESTINATION share/applications)
install(FILES "${CMAKE_SOURCE_DIR}/src/assets/images/korvanta-logo.svg"
  DESTINATION share/icons/hicolor/scalable/apps RENAME korvanta.svg)
install(FILES ${KORVANTA_LICENSE_FILES} DESTINATION share/doc/korvanta/licenses)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvanta)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KORVANTA desktop client")
set(CPACK_PACKAGE_CONTACT "KORVANTA <noreply@korvanta.test>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${KORVANTA_BUILD_NUMBER}")
set(CPACK_DEBIAN_FILE_NAME "korvanta_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The linked libraries' packages; libmpv is opened at run time and ffmpeg started as a
# program, so neither shows in the link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmpv2, ffmpeg")
# The bundled family draws Latin and Vietnamese only; original titles in Chinese,
# Japanese or Korean need a system font that has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei")
# Debug information stays in the build tree; gzip keeps packing the library quick.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
