# Shared build helpers.

# The bottom floor (platform/base): Win32 owners, error helpers, bounded copies, paths and
# hardened XML loading.
file(GLOB rf_base_sources CONFIGURE_DEPENDS ${RF_ROOT}/platform/base/*.cpp)
add_library(rf_base STATIC ${rf_base_sources})
target_include_directories(rf_base PUBLIC ${RF_ROOT} ${RF_ROOT}/platform)
target_link_libraries(rf_base PUBLIC ole32 oleaut32 uuid shlwapi)

# rf_add_test(<name> SOURCES a.cpp ... [LIBS lib ...] [RESOURCES] [OWN_DESKTOP])
# One GoogleTest executable run by CTest under Wine. RESOURCES links the module's resource
# script into the test program, so string-table and dialog lookups find the module's own.
# OWN_DESKTOP runs it on a Wine desktop and an X display of its own (tests/support/OwnDesktop.cpp,
# own-display.sh): every program that shows a window takes it (docs/build.md, "Suite conventions").
function(rf_add_test name)
  cmake_parse_arguments(T "RESOURCES;OWN_DESKTOP" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_RESOURCES)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:reelforge_res>)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} rf_testsupport GTest::gmock)
  if(T_OWN_DESKTOP)
    add_test(NAME ${name} COMMAND ${RF_ROOT}/tests/support/own-display.sh ${RF_ROOT}/scripts/wine-exec
             $<TARGET_FILE:rf_own_desktop> "Z:$<TARGET_FILE:${name}>")
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# rf_add_unzip_check(<windows test> <folder>)
# The native peer check of the ZIP archives a Windows test program hands over (tests/support/
# ZipCheck.h): runs after it, reading every archive in folder with python3's zipfile and unzip.
# The program gets the folder as RF_PACKAGE_CHECK_DIR.
function(rf_add_unzip_check producer folder)
  target_compile_definitions(${producer} PRIVATE RF_PACKAGE_CHECK_DIR="${folder}")
  add_test(NAME ${producer}_unzip_check
           COMMAND /usr/bin/python3 ${RF_ROOT}/tests/support/check_zip_packages.py ${folder})
  set_tests_properties(${producer} PROPERTIES FIXTURES_SETUP ${producer}_archives)
  set_tests_properties(${producer}_unzip_check PROPERTIES FIXTURES_REQUIRED ${producer}_archives TIMEOUT 300)
endfunction()
