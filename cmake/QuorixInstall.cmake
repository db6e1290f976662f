# Installing and packaging: where each piece goes (GNUInstallDirs), and the two Debian packages.
#
# A program or a library is installed with one call in its own CMakeLists.txt:
#
#   quorix_install_program(<target> COMPONENT server|desktop)
#       An executable into bin/. It finds the project's shared libraries in the private library
#       folder through its run path.
#   quorix_install_library(<target> COMPONENT server|desktop [HEADERS <file>...])
#       A shared library the plug-in or the menu loads by name (libQZelmi.so, libQOpParams.so,
#       libQOpCorreo.so, ...) into the private folder lib/<arch>/quorix/, where they find each
#       other; HEADERS go to include/quorix/ for hosts written in C or C++.
#
# The component chooses the package: "server" is quorix-server (the application server, qz, the
# service and its settings), "desktop" is quorix-desktop (the plug-in, the menu, helper libraries).

include(GNUInstallDirs)

set(QUORIX_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/quorix")
# The shared files of the desktop package: the help pages (Ayudas/) and their help.ini (Version/).
set(QUORIX_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/quorix")
set(QUORIX_FULL_INSTALL_DATADIR "${CMAKE_INSTALL_FULL_DATADIR}/quorix")
file(RELATIVE_PATH QUORIX_LIBDIR_FROM_BINDIR "/${CMAKE_INSTALL_BINDIR}" "/${QUORIX_INSTALL_LIBDIR}")

function(_quorix_install_component out)
  cmake_parse_arguments(QC "" "COMPONENT" "" ${ARGN})
  if(NOT QC_COMPONENT MATCHES "^(server|desktop)$")
    message(FATAL_ERROR "quorix_install_*: COMPONENT must be server or desktop, not '${QC_COMPONENT}'")
  endif()
  set(${out} ${QC_COMPONENT} PARENT_SCOPE)
endfunction()

function(quorix_install_program target)
  _quorix_install_component(component ${ARGN})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${QUORIX_LIBDIR_FROM_BINDIR}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
endfunction()

function(quorix_install_library target)
  cmake_parse_arguments(QL "" "COMPONENT" "HEADERS" ${ARGN})
  _quorix_install_component(component COMPONENT ${QL_COMPONENT})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${QUORIX_INSTALL_LIBDIR} COMPONENT ${component})
  if(QL_HEADERS)
    install(FILES ${QL_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorix COMPONENT ${component})
  endif()
endfunction()
