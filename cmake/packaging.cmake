# SPDX-License-Identifier: ISC
# Debian packages: `cpack -G DEB` in a release build directory writes
#   upverify_VERSION-1_ARCH.deb         the command and its manual page
#   libupverify0_VERSION-1_ARCH.deb     the shared library
#   libupverify-dev_VERSION-1_ARCH.deb  headers, static library, CMake package, upverify.pc
# one package for each install component (cmake/install.cmake).
#
# As Debian asks, the packaged command links libsodium and the C++ runtime
# as shared libraries, where the command of a plain release build links them
# statically (README, "Link choices"). So cpack does not pack this build
# directory's own files: for the DEB generator, CPackProjectConfig.cmake
# configures and builds the packaged variant in the subdirectory deb/
# (-DUPVERIFY_SHARED_RUNTIME=ON, prefix /usr, the Debian layout below) and
# installs the components from there. The Debian layout adds what every
# package carries in /usr/share/doc/PACKAGE (copyright, changelog.Debian.gz)
# and compresses the manual page and the upstream changelog.
#
# cpack gives every package holding a shared object that it has examined a
# postinst and a postrm that call ldconfig, which lintian warns of
# (maintscript-calls-ldconfig: a trigger does it). So in the shared
# library's package cpack examines nothing: it runs no dpkg-shlibdeps there
# and writes no shlibs. That package's shlibs file is written below, its
# ldconfig trigger is cmake/debian/triggers, and its Depends is
# dpkg-shlibdeps' answer for the built library, which CPackProjectConfig.cmake
# reads once it has built the packaged variant.

set(UPVERIFY_PACKAGE_CONTACT "the upverify authors <maintainers@upverify.invalid>" CACHE STRING
  "The Maintainer of the Debian packages, \"Name <address>\"")
set(UPVERIFY_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the packages")
set(UPVERIFY_HOMEPAGE "https://upverify.invalid/" CACHE STRING "The Homepage of the Debian packages")

set(UPVERIFY_DEBIAN_COMMAND_PACKAGE upverify)
set(UPVERIFY_DEBIAN_LIBRARY_PACKAGE libupverify${PROJECT_VERSION_MAJOR})
set(UPVERIFY_DEBIAN_DEVELOPMENT_PACKAGE libupverify-dev)

if(UPVERIFY_DEBIAN_LAYOUT)
  # The release's date, from its entry in CHANGELOG.md, dates the Debian
  # changelog, so that the packages are the same whenever they are built.
  file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_line
    REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
  if(NOT release_line)
    message(FATAL_ERROR "CHANGELOG.md has no entry \"## [${PROJECT_VERSION}] - DATE\" for this release")
  endif()
  string(REGEX REPLACE ".* - " "" release_date "${release_line}")
  execute_process(COMMAND date -u -R -d "${release_date}" OUTPUT_VARIABLE UPVERIFY_DEBIAN_DATE
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

  # debian/copyright in the machine-readable format, with the licence's text.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(REGEX REPLACE "^ISC License\n\n" "" licence "${licence}")
  string(REGEX MATCH "^Copyright \\(c\\) ([^\n]*)\n\n" notice "${licence}")
  set(UPVERIFY_COPYRIGHT "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^Copyright \\(c\\) [^\n]*\n\n" "" licence "${licence}")
  string(REGEX REPLACE "\n$" "" licence "${licence}")
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " UPVERIFY_LICENCE_TEXT " ${licence}")

  set(debian ${PROJECT_BINARY_DIR}/debian)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${debian}/copyright @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian}/changelog.Debian @ONLY)
  find_program(GZIP gzip REQUIRED)
  set(compressed ${debian}/changelog.Debian.gz ${debian}/changelog.gz ${debian}/upverify.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${GZIP} -9n -c ${debian}/changelog.Debian > ${debian}/changelog.Debian.gz
    COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${debian}/changelog.gz
    COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/docs/upverify.1 > ${debian}/upverify.1.gz
    DEPENDS ${debian}/changelog.Debian ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/docs/upverify.1
    VERBATIM)
  add_custom_target(upverify-debian-files ALL DEPENDS ${compressed})

  install(FILES ${debian}/upverify.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
  install(FILES ${debian}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${UPVERIFY_DEBIAN_COMMAND_PACKAGE}
    COMPONENT command)
  # These packages are made by upverify's own release, not uploaded to
  # Debian, so their first changelog entry closes no ITP bug: lintian's
  # initial-upload-closes-no-bugs, which its explanation says to ignore then,
  # is overridden in each package with that reason.
  foreach(component command library development)
    string(TOUPPER ${component} upper)
    set(package ${UPVERIFY_DEBIAN_${upper}_PACKAGE})
    install(FILES ${debian}/copyright ${debian}/changelog.Debian.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    file(WRITE ${debian}/lintian/${package}
      "# Made by upverify's own release, not uploaded to Debian: there is no ITP bug to close.\n"
      "${package}: initial-upload-closes-no-bugs\n")
    install(FILES ${debian}/lintian/${package} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
      COMPONENT ${component})
  endforeach()

  # The shared library's Depends: dpkg-shlibdeps on the built library, into
  # debian/library.substvars (it reads debian/control, here empty, from the
  # folder it runs in).
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
  file(WRITE ${debian}/control "")
  add_custom_command(OUTPUT ${debian}/library.substvars
    COMMAND ${CMAKE_COMMAND} -E rm -f ${debian}/library.substvars
    COMMAND ${DPKG_SHLIBDEPS} -T${debian}/library.substvars $<TARGET_FILE:upverify_shared>
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    DEPENDS upverify_shared
    VERBATIM)
  add_custom_target(upverify-debian-library-depends ALL DEPENDS ${debian}/library.substvars)
endif()

set(CPACK_PACKAGE_NAME upverify)
set(CPACK_PACKAGE_VENDOR "the upverify authors")
set(CPACK_PACKAGE_CONTACT "${UPVERIFY_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL command library development)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${UPVERIFY_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${UPVERIFY_HOMEPAGE}")
# Depends from the libraries the ELF files load, through dpkg-shlibdeps
# (the shared library's package: above).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME ${UPVERIFY_DEBIAN_COMMAND_PACKAGE})
set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_COMMAND_DESCRIPTION "verifier for signed update files (Minisign, prehashed Ed25519)
upverify KEY FILE SIG exits with status 0, writing nothing, exactly when
FILE carries a valid prehashed Minisign signature (Ed25519 over the
BLAKE2b-512 digest of the file) made with the public key KEY; otherwise it
writes one exact failure line to standard error and exits with status 1.
Legacy signatures are refused. It has no options and runs in one thread.
.
This package holds the command and its manual page, which lists every
failure line and the mistake behind the common ones.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${UPVERIFY_DEBIAN_LIBRARY_PACKAGE})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library to verify signed update files (Minisign, prehashed Ed25519)
libupverify checks a file against a Minisign signature and public key as
the upverify command does, without starting a process, and gives either
the verified trusted comment and key id or the exact failure.
.
This package holds the shared library.")
# Its shlibs: a program linked against libupverify.so.0 depends on this
# package at this version or later.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS OFF)
file(WRITE ${PROJECT_BINARY_DIR}/debian-control/shlibs
  "libupverify ${PROJECT_VERSION_MAJOR} ${UPVERIFY_DEBIAN_LIBRARY_PACKAGE} (>= ${PROJECT_VERSION}-${UPVERIFY_DEBIAN_REVISION})\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
  ${PROJECT_BINARY_DIR}/debian-control/shlibs ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${UPVERIFY_DEBIAN_DEVELOPMENT_PACKAGE})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# A static link takes libsodium and the C++ runtime's archives (upverify.pc's
# private requirements), which a C compiler alone does not bring: the C++
# runtime's come with the compiler that built the library.
string(REGEX MATCH "^[0-9]+" cxx_major "${CMAKE_CXX_COMPILER_VERSION}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libsodium-dev, libstdc++-${cxx_major}-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "library to verify signed update files (Minisign) - development files
libupverify checks a file against a Minisign signature and public key as
the upverify command does, without starting a process, and gives either
the verified trusted comment and key id or the exact failure.
.
This package holds the C++23 header, the static library, the CMake package
(find_package(upverify CONFIG)) and upverify.pc for pkg-config.")

configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in ${CPACK_PROJECT_CONFIG_FILE} @ONLY)
include(CPack)
