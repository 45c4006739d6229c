# One test executable per *_test.cpp file, registered with CTest under its
# file name. Qt tests run on the offscreen platform, so no X server is needed.
find_package(GTest REQUIRED)

set(HYDRO_TEST_RUNTIME_DIR "${CMAKE_BINARY_DIR}/xdg-runtime")
file(MAKE_DIRECTORY "${HYDRO_TEST_RUNTIME_DIR}")
file(CHMOD "${HYDRO_TEST_RUNTIME_DIR}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# add_unit_test(<source file> [OWN_MAIN] LIBS <libraries...>)
# OWN_MAIN: the file has its own main(), for instance to create a QApplication.
function(add_unit_test source)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "LIBS" ${ARGN})
  get_filename_component(name "${source}" NAME_WE)
  add_executable(${name} "${source}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${HYDRO_TEST_RUNTIME_DIR}"
    TIMEOUT 300)
endfunction()
