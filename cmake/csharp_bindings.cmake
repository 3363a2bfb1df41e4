# The C# bindings against the library (native trees). The portable exports
# become a plain shared library, with the test-only state probes, built
# without sanitizers because Mono itself is not instrumented; Mono's C#
# compiler builds the bindings with their test program, which runs under
# Mono with the library mapped to the DLL's name. A script compares the
# bindings with the header mechanically.
find_program(VN_MCS mcs)
find_program(VN_MONO mono)
find_program(VN_PYTHON3 python3)

# Sanitizer flags come from the directory; this library must not carry them.
function(vn_plain_target target)
  foreach(prop COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(opts ${target} ${prop})
    if(opts)
      list(FILTER opts EXCLUDE REGEX "sanitize|omit-frame-pointer")
      set_property(TARGET ${target} PROPERTY ${prop} "${opts}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
endfunction()

vn_add_imgui(imgui_plain OFF)
vn_add_sources(vn_plain "${VN_PORTABLE_SOURCES}" imgui_plain)
add_library(vantor_native_portable SHARED ${CMAKE_SOURCE_DIR}/tests/mono/state_probe.cpp)
target_link_libraries(vantor_native_portable PRIVATE
  -Wl,--whole-archive vn_plain -Wl,--no-whole-archive imgui_plain Threads::Threads)
target_link_options(vantor_native_portable PRIVATE -Wl,--no-undefined)
foreach(t imgui_plain vn_plain vantor_native_portable)
  vn_plain_target(${t})
endforeach()

set(VN_CS_BINDINGS ${CMAKE_SOURCE_DIR}/bindings/csharp/VantorNative.cs)
set(VN_CS_TEST_DIR ${CMAKE_BINARY_DIR}/csharp)
if(VN_MCS AND VN_MONO)
  file(GLOB VN_CS_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/mono/*.cs)
  add_custom_command(OUTPUT ${VN_CS_TEST_DIR}/bindings_test.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VN_CS_TEST_DIR}
    COMMAND ${VN_MCS} -nologo -warnaserror+ -unsafe- -target:exe
      -out:${VN_CS_TEST_DIR}/bindings_test.exe ${VN_CS_BINDINGS} ${VN_CS_TEST_SOURCES}
    DEPENDS ${VN_CS_BINDINGS} ${VN_CS_TEST_SOURCES}
    COMMENT "Compiling the C# bindings and their test with Mono's compiler")
  add_custom_target(csharp_bindings_test ALL DEPENDS ${VN_CS_TEST_DIR}/bindings_test.exe vantor_native_portable)
  # Mono maps the DLL's name to the portable library, so the bindings stay unchanged.
  file(GENERATE OUTPUT ${VN_CS_TEST_DIR}/bindings_test.exe.config CONTENT
"<configuration>
  <dllmap dll=\"VantorNative\" target=\"$<TARGET_FILE:vantor_native_portable>\"/>
</configuration>
")
  add_test(NAME csharp_bindings COMMAND ${VN_MONO} --debug ${VN_CS_TEST_DIR}/bindings_test.exe)
  add_test(NAME csharp_readme_example COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/readme_example.sh
    ${CMAKE_SOURCE_DIR} ${VN_CS_TEST_DIR}/readme ${VN_MCS})
else()
  add_test(NAME csharp_bindings COMMAND sh -c
    "echo 'Mono (mono-mcs, mono-runtime) is missing: run scripts/install-deps.sh'; exit 1")
endif()

add_test(NAME csharp_bindings_match_header COMMAND ${VN_PYTHON3}
  ${CMAKE_SOURCE_DIR}/tests/scripts/check_bindings.py --root ${CMAKE_SOURCE_DIR})
