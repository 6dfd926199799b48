# zv_library(name SOURCES ... LIBS ...): one folder of src/ as a static library.
function(zv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(zv_${name} STATIC ${A_SOURCES})
  target_include_directories(zv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(zv_${name} PUBLIC ${A_LIBS})
endfunction()

# zv_test(name SOURCES ... LIBS ...): a GoogleTest program run by ctest, each
# test in its own process, offscreen.
function(zv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} zv_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()

# zv_embed(var FILE file SYMBOL name NAMESPACE ns): generates a source file that
# holds the bytes of file as an array and appends its path to var.
function(zv_embed var)
  cmake_parse_arguments(A "" "FILE;SYMBOL;NAMESPACE" "" ${ARGN})
  get_filename_component(in ${A_FILE} ABSOLUTE)
  get_filename_component(stem ${A_FILE} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${stem}_embedded.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${out} -DSYMBOL=${A_SYMBOL}
            -DNAMESPACE=${A_NAMESPACE} -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    VERBATIM)
  set(${var} ${${var}} ${out} PARENT_SCOPE)
endfunction()
