# The module's floors: one static library per floor, each linked only to the floors below it
# (docs/build.md). The allowed includes between the folders are checked by tests/build.

# rf_floor(<library> FOLDERS dir... [LINKS lib...])
# A static library of every .cpp under the folders (globbed; a new file needs no CMake edit).
function(rf_floor name)
  cmake_parse_arguments(F "" "" "FOLDERS;EXCLUDE;LINKS" ${ARGN})
  set(sources)
  foreach(dir ${F_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${RF_ROOT}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(skip ${F_EXCLUDE})
    list(REMOVE_ITEM sources ${RF_ROOT}/${skip})
  endforeach()
  if(NOT sources)
    # A floor whose folders hold no code yet still gives its name to the floors above.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${F_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${RF_ROOT})
  target_link_libraries(${name} PUBLIC ${F_LINKS})
endfunction()

# Floor 2: the module's shared helpers.
rf_floor(rf_core FOLDERS core LINKS afx rf_base
  ole32 oleaut32 uuid shlwapi shell32 comctl32 comdlg32 gdi32 gdiplus user32 advapi32 crypt32 version winmm
  wininet)
# Floor 3: the skinned framework and the model, side by side.
rf_floor(rf_skin FOLDERS skin LINKS rf_core skinplan gadgetry msimg32)
rf_floor(rf_project FOLDERS project LINKS rf_core)
# Floor 4: the pages.
set(rf_page_links rf_skin rf_project wininet)
if(TARGET rfzip)
  list(APPEND rf_page_links rfzip)
endif()
rf_floor(rf_pages FOLDERS panels burn audio community LINKS ${rf_page_links})
# Floor 5: the COM server. Its entry point is the DLL's own.
set(RF_DLL_ONLY module/ReelforgeDll.cpp)
rf_floor(rf_module FOLDERS module EXCLUDE ${RF_DLL_ONLY} LINKS rf_pages)

add_library(Reelforge SHARED ${RF_ROOT}/${RF_DLL_ONLY} ${RF_ROOT}/module/Reelforge.def
            $<TARGET_OBJECTS:reelforge_res>)
target_link_libraries(Reelforge PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,rf_module> rf_pages)
# g++ refers to the pure-virtual handler weakly, so nothing would pull it from the run-time
# library and every pure entry of a table (the exported CQVAuMixerAPI's too) would be zero.
target_link_options(Reelforge PRIVATE -Wl,--undefined=__cxa_pure_virtual)
set_target_properties(Reelforge PROPERTIES PREFIX "" OUTPUT_NAME Reelforge
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
