# System libraries. Static archives are linked so that varno.node needs only
# libstdc++, libgcc_s and libc at run time.
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)

find_path(UTF8PROC_INCLUDE_DIR utf8proc.h REQUIRED)
find_library(UTF8PROC_STATIC libutf8proc.a REQUIRED)
add_library(varno_utf8proc INTERFACE)
target_include_directories(varno_utf8proc INTERFACE ${UTF8PROC_INCLUDE_DIR})
target_compile_definitions(varno_utf8proc INTERFACE UTF8PROC_STATIC)
target_link_libraries(varno_utf8proc INTERFACE ${UTF8PROC_STATIC})

find_path(PCRE2_INCLUDE_DIR pcre2.h REQUIRED)
find_library(PCRE2_STATIC libpcre2-8.a REQUIRED)
add_library(varno_pcre2 INTERFACE)
target_include_directories(varno_pcre2 INTERFACE ${PCRE2_INCLUDE_DIR})
target_compile_definitions(varno_pcre2 INTERFACE PCRE2_CODE_UNIT_WIDTH=8 PCRE2_STATIC)
target_link_libraries(varno_pcre2 INTERFACE ${PCRE2_STATIC})

find_path(IDN2_INCLUDE_DIR idn2.h REQUIRED)
find_library(IDN2_STATIC libidn2.a REQUIRED)
find_library(UNISTRING_STATIC libunistring.a REQUIRED)
add_library(varno_idn2 INTERFACE)
target_include_directories(varno_idn2 INTERFACE ${IDN2_INCLUDE_DIR})
target_link_libraries(varno_idn2 INTERFACE ${IDN2_STATIC} ${UNISTRING_STATIC})

find_path(TSL_ORDERED_MAP_INCLUDE_DIR tsl/ordered_map.h REQUIRED)
add_library(varno_ordered_map INTERFACE)
target_include_directories(varno_ordered_map INTERFACE ${TSL_ORDERED_MAP_INCLUDE_DIR})

if(VARNO_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VARNO_BENCH)
  find_package(benchmark REQUIRED)
endif()
