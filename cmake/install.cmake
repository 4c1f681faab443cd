# SPDX-License-Identifier: ISC
# What `cmake --install` puts under the prefix: the command, both libraries,
# the public headers, the CMake package, upverify.pc, the man page, and the
# licence and the changelog. Each file belongs to one of three components:
# `command` (the command, its manual, the licence and the changelog),
# `library` (the shared library) and `development` (everything needed to
# build against upverify).
include(CMakePackageConfigHelpers)

set(UPVERIFY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/upverify)
set(UPVERIFY_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS upverify-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
install(TARGETS upverify upverify_shared EXPORT upverifyTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development)
install(FILES
    ${PROJECT_SOURCE_DIR}/include/upverify/upverify.hpp
    ${PROJECT_SOURCE_DIR}/include/upverify/upverify.h
    ${PROJECT_SOURCE_DIR}/include/upverify/failure.hpp
    ${UPVERIFY_GENERATED_INCLUDE_DIR}/upverify/version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/upverify COMPONENT development)
# (In the Debian layout the manual page is compressed, and debian/copyright
# and the compressed changelog take the place of these two: packaging.cmake.)
if(NOT UPVERIFY_DEBIAN_LAYOUT)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/upverify.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT command)
endif()

install(EXPORT upverifyTargets NAMESPACE upverify:: DESTINATION ${UPVERIFY_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/upverifyConfig.cmake.in
  ${PROJECT_BINARY_DIR}/upverifyConfig.cmake
  INSTALL_DESTINATION ${UPVERIFY_CMAKE_DIR}
  NO_SET_AND_CHECK_MACRO)
# Until 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/upverifyConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/upverifyConfig.cmake ${PROJECT_BINARY_DIR}/upverifyConfigVersion.cmake
  DESTINATION ${UPVERIFY_CMAKE_DIR} COMPONENT development)

# upverify.pc finds the prefix from its own place, so an installation can be
# moved (or made with `cmake --install --prefix`); absolute directories are
# written as they are.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(UPVERIFY_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(UPVERIFY_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(UPVERIFY_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH up_to_prefix "/prefix/${UPVERIFY_PKGCONFIG_DIR}" "/prefix")
  set(UPVERIFY_PC_PREFIX "\${pcfiledir}/${up_to_prefix}")
  set(UPVERIFY_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(UPVERIFY_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/upverify.pc.in ${PROJECT_BINARY_DIR}/upverify.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/upverify.pc DESTINATION ${UPVERIFY_PKGCONFIG_DIR} COMPONENT development)
