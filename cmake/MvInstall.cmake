# What `cmake --install` puts into a prefix, and the Debian package CPack makes of the same:
#   bin/                 the tools (mvrun, mvreg, mvpack, mvcheck, mvdisc)
#   lib/mvsuite/         the programs of the suite and of the demo CD, as mvrun runs them, and mvwine
#   share/mvsuite/       the freedesktop autorun script for CDs assembled by hand
#   share/man/man1/      a man page per tool, made by help2man from the tool's own --help and --version
#   share/doc/mvsuite/   the README and the tools' READMEs
# The resource compiler (rc) is a build tool of this source tree and stays out: /usr/bin/rc is
# another program on Debian.
include(GNUInstallDirs)
# Installing and packing take the build as it stands: a rebuild from inside cpack would assemble the
# demo CD again under the feet of tests that read it at the same time.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(mv_tools mvrun mvreg mvpack mvcheck mvdisc)
# mvwine lies beside the programs: WinExec finds it there to run other Windows programs under Wine.
set(mv_programs setup mirabe kodalo demoinstall demouninst demoview mvwine)
# One line for each man page's NAME section.
set(mv_summary_mvrun "run a program of the CD suite on a machine")
set(mv_summary_mvreg "read and change the registration database of a machine")
set(mv_summary_mvpack "pack files as the CD loader expects them")
set(mv_summary_mvcheck "check a CD tree or disc image before it is burnt")
set(mv_summary_mvdisc "turn a CD folder into an ISO 9660 disc image")

find_program(HELP2MAN help2man REQUIRED)
set(mv_man_pages)
foreach(tool ${mv_tools})
  set(page ${CMAKE_BINARY_DIR}/man/${tool}.1)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --name=${mv_summary_${tool}} --output=${page} $<TARGET_FILE:${tool}>
    DEPENDS ${tool}
    COMMENT "Making the man page of ${tool}"
    VERBATIM)
  list(APPEND mv_man_pages ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${mv_man_pages})

install(TARGETS ${mv_tools} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program ${mv_programs})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/mvsuite)
  endif()
endforeach()
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/mvdisc/autorun.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/mvsuite
        RENAME autorun)
install(FILES ${mv_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(tool mvreg mvpack mvcheck mvdisc)
  install(FILES ${CMAKE_SOURCE_DIR}/tools/${tool}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME ${tool}.md)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mvsuite)
set(CPACK_PACKAGE_VENDOR "MV Inkora CD suite")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "start-up suite of a printer-software CD, with its Windows 3.1 stand-in")
set(CPACK_PACKAGE_CONTACT "MV Inkora CD suite developers <mvsuite@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Run-time tools beside the shared libraries: xorriso for mvdisc, Xvfb for mvrun's own X server,
# the fonts that the font mapping picks.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xorriso, xvfb, fonts-dejavu-core, fonts-liberation")
include(CPack)
