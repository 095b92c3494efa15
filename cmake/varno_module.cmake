# varno_module(<name> SOURCES <files...> DEPS <targets...>)
# Declares one module of the system as a static library. Headers are included as
# "<module>/<file>.hpp" from src/, so the include root is the src directory.
function(varno_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                         -Wno-sign-conversion)
endfunction()

# varno_test(<name> SOURCES <files...> DEPS <targets...>)
# One GoogleTest executable whose cases are registered with CTest one by one.
function(varno_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VARNO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
