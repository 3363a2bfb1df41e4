# The libFuzzer targets (tests/fuzz/fuzz_*.cpp), built with clang into a tree
# of their own (scripts/common.sh: configure_fuzz) and run by scripts/fuzz.sh.
# The library and the UI library are built with coverage for the fuzzer and
# with the sanitizers of the native tests, float-cast-overflow included.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz targets need clang (libFuzzer)")
endif()
set(VN_FUZZ_SANITIZERS address,undefined,float-cast-overflow)
add_compile_options(-fsanitize=fuzzer-no-link,${VN_FUZZ_SANITIZERS} -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
add_link_options(-fsanitize=${VN_FUZZ_SANITIZERS})

vn_add_imgui(imgui_fuzz ON)
vn_add_sources(vn_fuzz "${VN_PORTABLE_SOURCES}" imgui_fuzz)
target_link_libraries(vn_fuzz PUBLIC Threads::Threads)

# objects, not an archive: the UI library (which every record's interface
# view pulls in) needs its test-engine hooks in every target
add_library(fuzz_support OBJECT ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_ui.cpp)
target_link_libraries(fuzz_support PUBLIC vn_fuzz)
target_include_directories(fuzz_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)

file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
list(FILTER FUZZ_SOURCES EXCLUDE REGEX "/fuzz_ui\\.cpp$")
foreach(source ${FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE fuzz_support -fsanitize=fuzzer)
endforeach()

# The spreading passes run millions of float comparisons per input; tracing
# each for the fuzzer's comparison hints slowed the label target threefold.
file(GLOB VN_SPREAD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/labels/track_label_spread*.cpp)
set_source_files_properties(${VN_SPREAD_SOURCES} PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
