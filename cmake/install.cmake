# Where the programs go on an operator's machine.
#
#   cmake --install build --prefix P --strip    (make install PREFIX=P)
#     P/bin/vornex, vornex-pm, vornex-view, vornex-summary
#     P/share/man/man1/vornex.1.gz, vornex-pm.1.gz (the same page), vornex-view.1.gz,
#       vornex-summary.1.gz
#     P/share/vornex/nightly.sh, vornex.cron (the nightly job and an example for /etc/cron.d)
#     P/share/doc/vornex/README.md, copyright, changelog.gz, T-MAIL.LOG (the example log),
#       summary.schema.json (the schema of vornex-summary's JSON)
#
#   cd build && cpack -G DEB                     (make package)
#     vornex_VERSION_ARCH.deb, installing under /usr, its dependencies read off
#     the shared libraries the programs actually use.
#
# The nightly job is not among the documents, since an admin may leave
# /usr/share/doc out of every package. The Windows build puts the programs,
# NIGHTLY.CMD and the documents in one folder, as a DOS program's files would
# be, and packs them as a .zip.
include(GNUInstallDirs)
set(VORNEX_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)

# Copies a text file with CR LF line ends, for Windows, and @VORNEX_VERSION_TEXT@ filled in.
function(vornex_crlf_copy from to)
  file(READ ${from} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()

if(WIN32)
  install(TARGETS vornex vornex-pm vornex-view vornex-summary RUNTIME DESTINATION .)
  vornex_crlf_copy(${PROJECT_SOURCE_DIR}/examples/README.TXT ${VORNEX_PACKAGING_DIR}/README.TXT)
  vornex_crlf_copy(${PROJECT_SOURCE_DIR}/examples/NIGHTLY.CMD ${VORNEX_PACKAGING_DIR}/NIGHTLY.CMD)
  vornex_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${VORNEX_PACKAGING_DIR}/LICENSE.TXT)
  install(FILES ${VORNEX_PACKAGING_DIR}/README.TXT ${VORNEX_PACKAGING_DIR}/NIGHTLY.CMD
          ${VORNEX_PACKAGING_DIR}/LICENSE.TXT examples/T-MAIL.LOG docs/summary.schema.json DESTINATION .)
else()
  set(VORNEX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vornex)
  install(TARGETS vornex vornex-pm vornex-view vornex-summary RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(PROGRAMS examples/nightly.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/vornex)
  install(FILES examples/vornex.cron DESTINATION ${CMAKE_INSTALL_DATADIR}/vornex)

  # The copyright file in Debian's machine-readable form, around the licence's own text.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "\n+$" "" license "${license}")
  string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " license "${license}")
  file(WRITE ${VORNEX_PACKAGING_DIR}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: vornex\n\n"
       "Files: *\n"
       "Copyright: 2026 The Vornex team\n"
       "License: Expat\n"
       " ${license}\n")

  # The manual pages and the changelog, compressed as Debian wants them (gzip -9n: no name, no
  # time stamp); vornex-pm(1) is the vornex page under a second name.
  set(VORNEX_PACKAGE_MAINTAINER "The Vornex team <vornex@example.org>"
      CACHE STRING "The Maintainer field of the Debian package")
  string(TIMESTAMP VORNEX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(cmake/changelog.in ${VORNEX_PACKAGING_DIR}/changelog @ONLY)
  set(compressed)
  foreach(source man/vornex.1 man/vornex-view.1 man/vornex-summary.1 ${VORNEX_PACKAGING_DIR}/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${VORNEX_PACKAGING_DIR}/${name}.gz
                       COMMAND gzip -9nc ${source} > ${VORNEX_PACKAGING_DIR}/${name}.gz
                       DEPENDS ${source} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
    list(APPEND compressed ${VORNEX_PACKAGING_DIR}/${name}.gz)
  endforeach()
  add_custom_target(vornex_compressed_docs ALL DEPENDS ${compressed})
  file(CREATE_LINK vornex.1.gz ${VORNEX_PACKAGING_DIR}/vornex-pm.1.gz SYMBOLIC)
  install(FILES ${VORNEX_PACKAGING_DIR}/vornex.1.gz ${VORNEX_PACKAGING_DIR}/vornex-pm.1.gz
          ${VORNEX_PACKAGING_DIR}/vornex-view.1.gz ${VORNEX_PACKAGING_DIR}/vornex-summary.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md examples/T-MAIL.LOG docs/summary.schema.json ${VORNEX_PACKAGING_DIR}/copyright
          ${VORNEX_PACKAGING_DIR}/changelog.gz DESTINATION ${VORNEX_DOC_DIR})
endif()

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
bytes), and vornex-pm, with that of the protected-mode build (16 MiB); and
vornex-view, which shows a report on a UTF-8 terminal or as a web page; and
vornex-summary, which sums up a week, a month or any period of the log, day by
day and link by link, as a posting, CSV, JSON or a self-contained web page.")

include(CPack)
