# Fuzz targets. libFuzzer needs clang, whatever compiler builds the rest, so
# the fuzz targets are ordinary CMake targets of a second build tree of this
# project configured with clang and ORLETTA_FUZZ=ON (build-fuzz/ inside the
# main build). In that tree every library is compiled with the fuzzer's
# coverage and ASan + UBSan, and orletta_add_fuzzer() adds an executable.
# In the main tree it adds a ctest entry that builds that one target there and
# runs it for ORLETTA_FUZZ_RUNS inputs; without clang the entry is skipped.
#
#   orletta_add_fuzzer(NAME name SOURCES harness.cpp... LIBS lib... [SEEDS dir] [MAX_LEN n])
option(ORLETTA_FUZZ "This tree builds the fuzz targets (configure with clang)" OFF)
set(ORLETTA_FUZZ_RUNS 200000 CACHE STRING "Inputs each fuzz test runs in the test suite")
set(ORLETTA_FUZZ_DIR ${CMAKE_BINARY_DIR}/build-fuzz)

if(ORLETTA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORLETTA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
else()
  find_program(ORLETTA_CLANGXX NAMES clang++ clang++-14)
  # One configure of the clang tree, shared by every fuzz test.
  add_test(NAME Fuzz.Configure
    COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${ORLETTA_FUZZ_DIR} -G Ninja
      -DCMAKE_CXX_COMPILER=${ORLETTA_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLETTA_FUZZ=ON)
  set_tests_properties(Fuzz.Configure PROPERTIES FIXTURES_SETUP fuzz_tree TIMEOUT 300)
  if(NOT ORLETTA_CLANGXX)
    set_tests_properties(Fuzz.Configure PROPERTIES DISABLED TRUE)
  endif()
endif()

function(orletta_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SEEDS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  if(ORLETTA_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    return()
  endif()
  # New inputs go to a scratch corpus that starts empty each run, so the
  # run is the same each time; the seeds are only read.
  set(work ${ORLETTA_FUZZ_DIR}/runs/${F_NAME})
  add_test(NAME Fuzz.${F_NAME}
    COMMAND sh -c "${CMAKE_COMMAND} --build ${ORLETTA_FUZZ_DIR} --target ${F_NAME} >/dev/null && rm -rf ${work} && mkdir -p ${work} && exec ${ORLETTA_FUZZ_DIR}/fuzz/${F_NAME} -runs=${ORLETTA_FUZZ_RUNS} -max_len=${F_MAX_LEN} -seed=1 -print_final_stats=1 ${work} ${F_SEEDS}")
  set_tests_properties(Fuzz.${F_NAME} PROPERTIES FIXTURES_REQUIRED fuzz_tree TIMEOUT 900
    RESOURCE_LOCK fuzz_build)
  if(NOT ORLETTA_CLANGXX)
    set_tests_properties(Fuzz.${F_NAME} PROPERTIES DISABLED TRUE)
  endif()
endfunction()
