# Precompiled headers: the Qt, standard and test headers nearly every file of a target includes
# are parsed once per target instead of once per file, which takes about a third off each
# compile of the test build. KORVINA_PCH=OFF checks that every file includes what it uses.
option(KORVINA_PCH "Precompile the common headers of each library, test and benchmark" ON)
set(KORVINA_PCH_HEADERS
  <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QFont> <QHash> <QImage> <QList> <QPainter>
  <QString> <QStringList> <algorithm> <array> <cmath> <functional> <memory> <optional> <vector>)
set(KORVINA_PCH_UI_HEADERS <QApplication> <QWidget>)
set(KORVINA_PCH_TEST_HEADERS <gtest/gtest.h> <QTemporaryDir>)
# Test and benchmark files are compiled eight to a unit: most of their compile is the code the
# test macros and the Qt and standard templates they use generate, which a unit makes once for
# all its files. On a two-core machine this takes the largest share off a clean test build.
# KORVINA_UNITY=OFF compiles each file alone (quicker when one test file changes).
option(KORVINA_UNITY "Compile test and benchmark files eight to a unit" ON)
function(korvina_unity target)
  if(KORVINA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A file compiled inside a unit counts to GCC as an included header, so every type of an
    # anonymous namespace used in a class of the file was reported as if it leaked out of it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
function(korvina_precompile target)
  if(KORVINA_PCH)
    target_precompile_headers(${target} PRIVATE ${KORVINA_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# One static library per subsystem. Sources are picked up from the folder and its topic
# subfolders, so that adding a class needs no edit here. A `ui/` subfolder becomes the separate
# `<name>_ui` library, the only place where QtWidgets may be used. SOURCE_DIR builds a library
# from one subfolder; EXCLUDE leaves subfolders out (those built as libraries of their own).
# The sources of a library or test folder and its topic subfolders: sets _dir (the folder, or
# its SOURCE_DIR subfolder) and _sources (all *.cpp and *.h below it, less the EXCLUDE
# subfolders) in the calling function.
macro(korvina_topic_sources)
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_SOURCE_DIR)
    set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
  foreach(_ex ${ARG_EXCLUDE})
    list(FILTER _sources EXCLUDE REGEX "^${_dir}/${_ex}/")
  endforeach()
endmacro()

function(korvina_library name)
  cmake_parse_arguments(ARG "" "SOURCE_DIR" "DEPS;UI_DEPS;QT;EXCLUDE" ${ARGN})
  korvina_topic_sources()
  list(FILTER _sources EXCLUDE REGEX "^${_dir}/ui/")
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
  korvina_precompile(${name})
  korvina_unity(${name})

  file(GLOB _ui_sources CONFIGURE_DEPENDS
       ${_dir}/ui/*.cpp ${_dir}/ui/*.h)
  if(_ui_sources)
    add_library(${name}_ui STATIC ${_ui_sources})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets Qt6::PrintSupport ${ARG_UI_DEPS})
    korvina_precompile(${name}_ui ${KORVINA_PCH_UI_HEADERS})
    korvina_unity(${name}_ui)
  endif()
endfunction()

# The sanitizers' settings of every test run: a leak fails the test, except for the objects the
# suppression file names, which live as long as the process.
set(KORVINA_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/leak_suppressions.txt:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# One test executable per library: every *.cpp in tests/<name>/ and its topic subfolders.
function(korvina_tests name)
  cmake_parse_arguments(ARG "" "SOURCE_DIR" "DEPS;EXCLUDE" ${ARGN})
  korvina_topic_sources()
  if(NOT _sources)
    return()
  endif()
  add_executable(${name}_tests ${_sources})
  target_link_libraries(${name}_tests PRIVATE korvina_test_main ${ARG_DEPS})
  korvina_precompile(${name}_tests ${KORVINA_PCH_UI_HEADERS} ${KORVINA_PCH_TEST_HEADERS})
  korvina_unity(${name}_tests)
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${KORVINA_SANITIZER_ENV};KORVINA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;KORVINA_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
endfunction()

# One benchmark executable per library: every *.cpp in bench/<name>/.
function(korvina_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name}_bench ${_sources})
  target_link_libraries(${name}_bench PRIVATE benchmark::benchmark_main ${ARG_DEPS})
  korvina_precompile(${name}_bench)
  korvina_unity(${name}_bench)
endfunction()

# The tests of a library that start threads, built apart for the race detector (KORVINA_TSAN):
# SOURCES are files of tests/<name>/. CODE are files of src/ compiled into the test itself, for
# threaded code that lives in a library the race detector's build would otherwise compile whole
# for one file. CTest runs them with the label "threads".
function(korvina_threads_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;CODE;DEPS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${name}/)
  list(TRANSFORM ARG_CODE PREPEND ${PROJECT_SOURCE_DIR}/src/)
  add_executable(${name}_threads_tests ${ARG_SOURCES} ${ARG_CODE})
  target_link_libraries(${name}_threads_tests PRIVATE korvina_test_main ${ARG_DEPS})
  add_test(NAME ${name}_threads COMMAND ${name}_threads_tests)
  set_tests_properties(${name}_threads PROPERTIES
    LABELS threads
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:history_size=7:second_deadlock_stack=1;KORVINA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;KORVINA_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
  set_property(GLOBAL APPEND PROPERTY KORVINA_THREADS_TESTS ${name}_threads_tests)
endfunction()
