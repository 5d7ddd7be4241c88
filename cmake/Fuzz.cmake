# Fuzz targets for the parsers that read outside input.
#   rivo_fuzz_target(<name> SOURCES <files> LIBRARIES <targets> [INCLUDES <folders>])
# <name>_fuzz.cpp defines LLVMFuzzerTestOneInput; its committed corpus lies in fuzz/corpus/<name>/
# beside it. With RIVO_FUZZ (scripts/fuzz, clang) the target is a libFuzzer executable
# rivo_<name>_fuzz; in test builds it is rivo_<name>_replay, which replays the corpus under the test
# build's sanitizers as the CTest test fuzz_replay.<name>.
if(RIVO_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "RIVO_FUZZ needs clang (libFuzzer)")
endif()
set(RIVO_FUZZ_TARGETS "" CACHE INTERNAL "libFuzzer targets of this build")

function(rivo_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;INCLUDES")
  if(RIVO_FUZZ)
    add_executable(rivo_${name}_fuzz ${arg_SOURCES})
    target_link_options(rivo_${name}_fuzz PRIVATE -fsanitize=fuzzer)
    set_target_properties(rivo_${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/targets)
    target_link_libraries(rivo_${name}_fuzz PRIVATE ${arg_LIBRARIES} rivo_warnings)
    target_include_directories(rivo_${name}_fuzz PRIVATE ${arg_INCLUDES})
    set(RIVO_FUZZ_TARGETS ${RIVO_FUZZ_TARGETS} ${name} CACHE INTERNAL "libFuzzer targets of this build")
  elseif(RIVO_BUILD_TESTS)
    add_executable(rivo_${name}_replay ${arg_SOURCES} ${CMAKE_SOURCE_DIR}/tools/fuzz_replay/replay_main.cpp)
    target_link_libraries(rivo_${name}_replay PRIVATE ${arg_LIBRARIES} rivo_warnings)
    target_include_directories(rivo_${name}_replay PRIVATE ${arg_INCLUDES})
    add_test(NAME fuzz_replay.${name}
             COMMAND rivo_${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()
