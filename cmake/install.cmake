# Where the programs go on an operator's machine.
#
#   cmake --install build --prefix P    (make install PREFIX=P)
#     P/bin/vornex, P/bin/vornex-pm
#     P/share/man/man1/vornex.1, vornex-pm.1 (the same page)
#     P/share/doc/vornex/README.md, LICENSE, T-MAIL.LOG (the example log), nightly.sh
#
#   cd build && cpack -G DEB             (make package)
#     vornex_VERSION_ARCH.deb, installing under /usr, its dependencies read off
#     the shared libraries the programs actually use.
#
# The Windows build puts the two .exe files and the documents in one folder,
# as a DOS program's files would be, and packs them as a .zip.
include(GNUInstallDirs)
if(WIN32)
  set(VORNEX_BIN_DIR .)
  set(VORNEX_DOC_DIR .)
else()
  set(VORNEX_BIN_DIR ${CMAKE_INSTALL_BINDIR})
  set(VORNEX_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
endif()

install(TARGETS vornex vornex-pm RUNTIME DESTINATION ${VORNEX_BIN_DIR})
install(FILES README.md LICENSE examples/T-MAIL.LOG DESTINATION ${VORNEX_DOC_DIR})

set(CPACK_PACKAGE_NAME vornex)
set(CPACK_PACKAGE_VENDOR "The Vornex team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-day statistics report from a FidoNet mailer's log")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # vornex-VERSION-win64.zip, with a folder vornex-VERSION-win64 inside.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  include(CPack)
  return()
endif()

install(PROGRAMS examples/nightly.sh DESTINATION ${VORNEX_DOC_DIR})
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/vornex-pm.1 ".so man1/vornex.1\n")
install(FILES man/vornex.1 ${CMAKE_CURRENT_BINARY_DIR}/vornex-pm.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(VORNEX_PACKAGE_MAINTAINER "The Vornex team <vornex@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${VORNEX_PACKAGE_MAINTAINER})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORNEX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vornex reads the plain-text log of a FidoNet node's mailer (T-MAIL.LOG) and
writes a statistics report for one day, today, the day before or a day given:
a mailer usage histogram over the 24 hours, a list of the day's sessions with
their bytes and transfer rates, and statistics per remote node. The report is
a code page 437 text file with box-drawn tables, written beside the log; an
optional debug log records the run, and the exit status tells a nightly job
whether the day had any activity.

Two programs: vornex, with the heap of the real-mode DOS build (255,984
bytes), and vornex-pm, with that of the protected-mode build (16 MiB).")

include(CPack)
