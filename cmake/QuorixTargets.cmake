# Helpers shared by every folder's CMakeLists.txt.

# Stops the configure step when a helper below is called with an argument it does not know: one
# before the first keyword, or a word in capitals among the values (a mistyped keyword, which
# cmake_parse_arguments would take as one more value of the keyword before it).
function(_quorix_check_arguments function prefix)
  set(unknown ${${prefix}_UNPARSED_ARGUMENTS})
  foreach(keyword IN LISTS ARGN)
    foreach(value IN LISTS ${prefix}_${keyword})
      if(value MATCHES "^[A-Z][A-Z0-9_]+$")
        list(APPEND unknown ${value})
      endif()
    endforeach()
  endforeach()
  if(unknown OR ${prefix}_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${function}: unknown arguments: ${unknown}"
                        " ${${prefix}_KEYWORDS_MISSING_VALUES}; known: ${ARGN}")
  endif()
endfunction()

# quorix_library(<name> [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# A static library whose public include root is src/, so headers are included as
# "platform/variant.h", "data/client_dataset.h", ... A library without sources is an
# interface target until its code arrives.
function(quorix_library name)
  cmake_parse_arguments(QL "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  _quorix_check_arguments("quorix_library(${name})" QL SOURCES DEPS PRIVATE_DEPS)
  if(QL_SOURCES)
    add_library(${name} STATIC ${QL_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${QL_DEPS} PRIVATE ${QL_PRIVATE_DEPS})
    if("${QL_DEPS};${QL_PRIVATE_DEPS}" MATCHES "Qt6::")
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${QL_DEPS})
  endif()
  add_library(quorix::${name} ALIAS ${name})
endfunction()

# A library of the suite loaded by file name (build/lib/lib<name>.so, where the plug-in and its
# helper libraries are looked up): only the entry points its version script MAP lists are
# exported, everything linked into it stays hidden, and nothing may stay undefined.
#   quorix_suite_library(name MAP file.map SOURCES ... DEPS ...)
function(quorix_suite_library name)
  cmake_parse_arguments(QS "" "MAP" "SOURCES;DEPS" ${ARGN})
  _quorix_check_arguments("quorix_suite_library(${name})" QS SOURCES DEPS)
  set(map ${CMAKE_CURRENT_SOURCE_DIR}/${QS_MAP})
  add_library(${name} SHARED ${QS_SOURCES})
  target_link_libraries(${name} PRIVATE ${QS_DEPS})
  target_link_options(${name} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
  if("${QS_DEPS}" MATCHES "Qt6::")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# quorix_test(<name> SOURCES ... DEPS ... [LABELS ...] [LOADS ...])
# A GoogleTest executable; each test case becomes its own ctest test so the suite runs in parallel.
# Tests run on Qt's offscreen platform and find the trees through QUORIX_SOURCE_DIR and
# QUORIX_BINARY_DIR (compile definitions); they inherit the rest of ctest's environment, such as
# QUORIX_TEST_PG. LOADS names shared libraries of the build that the test opens with dlopen (the
# hand-off library): they are built first and found on the test's library path, not linked.
function(quorix_test name)
  if(NOT QUORIX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(QT "" "" "SOURCES;DEPS;LABELS;LOADS" ${ARGN})
  # Labels are lower case (unit, integration, postgres, ui).
  _quorix_check_arguments("quorix_test(${name})" QT SOURCES DEPS LABELS LOADS)
  if(NOT QT_SOURCES)
    message(FATAL_ERROR "quorix_test(${name}): no SOURCES")
  endif()
  if(NOT QT_LABELS)
    set(QT_LABELS unit)
  endif()
  add_executable(${name} ${QT_SOURCES})
  if("${QT_DEPS}" MATCHES "Qt6::|quorix_panel$|quorix_widgets$|quorix_framework$|quorix_components$")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${name} PRIVATE ${QT_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(library_path "")
  if(QT_LOADS)
    add_dependencies(${name} ${QT_LOADS})
    # Found by the run-time path, and by the library path too: a sanitizer's dlopen looks up
    # bare names from its own runtime, which has no run-time path of ours.
    set_target_properties(${name} PROPERTIES BUILD_RPATH "${PROJECT_BINARY_DIR}/lib")
    set(library_path ENVIRONMENT_MODIFICATION
        "LD_LIBRARY_PATH=path_list_prepend:${PROJECT_BINARY_DIR}/lib")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${QT_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${library_path}
    TIMEOUT 300)
endfunction()

# quorix_test_both_databases(<name> <postgres name> SOURCES ... DEPS ... [LABEL <label>])
# The same tests twice: <name> on SQLite with LABEL (integration by default), and <postgres name>
# on the PostgreSQL of QUORIX_TEST_PG (label postgres, built with QUORIX_TEST_POSTGRES).
function(quorix_test_both_databases name postgres_name)
  cmake_parse_arguments(QB "" "LABEL" "SOURCES;DEPS;LOADS" ${ARGN})
  _quorix_check_arguments("quorix_test_both_databases(${name})" QB SOURCES DEPS LABEL LOADS)
  if(NOT QB_LABEL)
    set(QB_LABEL integration)
  endif()
  set(loads "")
  if(QB_LOADS)
    set(loads LOADS ${QB_LOADS})
  endif()
  quorix_test(${name} SOURCES ${QB_SOURCES} DEPS ${QB_DEPS} LABELS ${QB_LABEL} ${loads})
  quorix_test(${postgres_name} SOURCES ${QB_SOURCES} DEPS ${QB_DEPS} LABELS postgres ${loads})
  if(TARGET ${postgres_name})
    target_compile_definitions(${postgres_name} PRIVATE QUORIX_TEST_POSTGRES)
  endif()
endfunction()

# Collects every library a target links, directly or through other targets.
function(_quorix_collect_links target out)
  set(seen ${${out}})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current})
      list(APPEND seen ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(l IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      list(APPEND queue ${l})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configure step when one of the named targets reaches a Qt library.
function(quorix_check_no_qt)
  foreach(target IN LISTS ARGN)
    set(all "")
    _quorix_collect_links(${target} all)
    foreach(lib IN LISTS all)
      if(lib MATCHES "Qt[56]?::|libQt[56]|^Qt[56][A-Za-z]+$")
        message(FATAL_ERROR "${target} links ${lib}: no Qt below the user interface targets")
      endif()
    endforeach()
  endforeach()
endfunction()
