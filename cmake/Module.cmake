# The module: every source under the module folders goes into one static library that both
# Reelforge.dll and the test programs link; the DLL adds its entry points and exports.
set(RF_MODULE_DIRS module skin project panels burn audio community)
set(RF_DLL_ONLY ${RF_ROOT}/module/ReelforgeDll.cpp)

set(rf_core_sources)
foreach(dir ${RF_MODULE_DIRS})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${RF_ROOT}/${dir}/*.cpp)
  list(APPEND rf_core_sources ${found})
endforeach()
list(REMOVE_ITEM rf_core_sources ${RF_DLL_ONLY})

add_library(reelforge_core STATIC ${rf_core_sources})
target_include_directories(reelforge_core PUBLIC ${RF_ROOT})
target_link_libraries(reelforge_core PUBLIC rf_base)
foreach(lib afx skinplan gadgetry rfzip)
  if(TARGET ${lib})
    target_link_libraries(reelforge_core PUBLIC ${lib})
  endif()
endforeach()
target_link_libraries(reelforge_core PUBLIC
  ole32 oleaut32 uuid shlwapi shell32 comctl32 comdlg32 gdi32 gdiplus msimg32 user32 advapi32
  crypt32 wininet version winmm)

add_library(Reelforge SHARED ${RF_DLL_ONLY} ${RF_ROOT}/module/Reelforge.def
            $<TARGET_OBJECTS:reelforge_res>)
target_link_libraries(Reelforge PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,reelforge_core>)
set_target_properties(Reelforge PROPERTIES PREFIX "" OUTPUT_NAME Reelforge
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
