# Helpers shared by the subsystem folders.

# tk_add_subsystem(<folder> [LINKS libs...] [EXCLUDE files...])
# One static library tk_<folder> from every .cpp of the folder.
function(tk_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(tk_${name} STATIC ${sources})
  target_include_directories(tk_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(tk_${name} PUBLIC ${ARG_LINKS})
endfunction()

# tk_add_tests(<subsystem> [RECURSE] [LINKS libs...] [QT_TESTS names...] [LABELS labels...])
# One test executable per <unit>_test.cpp of tests/<subsystem>/ (and, with
# RECURSE, of its sub-folders, mirroring a subsystem's sub-folders), linked to
# tk_<subsystem> and the test support library. Tests named in QT_TESTS (file
# names without .cpp) run inside a QApplication on the offscreen platform.
# Every test program is listed in <build>/tests/test-programs.txt.
function(tk_add_tests sub)
  cmake_parse_arguments(ARG "RECURSE" "" "LINKS;QT_TESTS;LABELS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  else()
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  foreach(f IN LISTS files)
    get_filename_component(n ${f} NAME_WE)
    add_executable(${n} ${f})
    set_property(GLOBAL APPEND PROPERTY TK_TEST_PROGRAMS ${n})
    if(n IN_LIST ARG_QT_TESTS)
      target_link_libraries(${n} PRIVATE tk_testsupport_qt)
    else()
      target_link_libraries(${n} PRIVATE tk_testsupport)
    endif()
    if(TARGET tk_${sub})
      target_link_libraries(${n} PRIVATE tk_${sub})
    endif()
    target_link_libraries(${n} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
    # The discovery script flattens list values of PROPERTIES, so a second label
    # would become a property name; further labels are set by a script that runs
    # after discovery, on the list of discovered tests.
    gtest_discover_tests(${n}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${sub} TIMEOUT 900)
    if(ARG_LABELS)
      set(labels_script "${CMAKE_CURRENT_BINARY_DIR}/${n}_labels.cmake")
      file(WRITE "${labels_script}"
        "if(DEFINED ${n}_TESTS)\n  set_tests_properties(\${${n}_TESTS} PROPERTIES LABELS \"${sub};${ARG_LABELS}\")\nendif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_script}")
    endif()
  endforeach()
endfunction()
