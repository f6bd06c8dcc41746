# One static library per subsystem. Sources are picked up from the folder, so that adding a
# class needs no edit here. A `ui/` subfolder becomes the separate `<name>_ui` library, the
# only place where QtWidgets may be used.
function(korvina_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS;QT" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_cpp ${_sources})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    # Nothing compiled yet: an interface library keeps the dependants building.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE Qt6::Core Qt6::Gui ${ARG_QT} ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui ${ARG_QT} ${ARG_DEPS})

  file(GLOB _ui_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(_ui_sources)
    add_library(${name}_ui STATIC ${_ui_sources})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets Qt6::PrintSupport ${ARG_UI_DEPS})
  endif()
endfunction()

# One test executable per library: every *.cpp in tests/<name>/.
function(korvina_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name}_tests ${_sources})
  target_link_libraries(${name}_tests PRIVATE korvina_test_main ${ARG_DEPS})
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;KORVINA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;KORVINA_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
endfunction()

# One benchmark executable per library: every *.cpp in bench/<name>/.
function(korvina_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name}_bench ${_sources})
  target_link_libraries(${name}_bench PRIVATE benchmark::benchmark_main ${ARG_DEPS})
endfunction()
