# libFuzzer targets. The main build's compiler may be gcc, so each fuzzer is
# built by clang apart from it: the harness and the units it reads with get the
# fuzzer's coverage and AddressSanitizer/UndefinedBehaviorSanitizer; the rest
# comes from the main build's static libraries. Without clang and its fuzzer
# runtime, or in a sanitized build (two sanitizer runtimes do not mix), the
# fuzzers are left out.

set(TILLORA_FUZZING OFF)
find_program(TILLORA_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(TILLORA_SANITIZE)
  message(STATUS "Fuzzers left out of the sanitized build")
elseif(NOT TILLORA_CLANGXX)
  message(STATUS "No clang++: fuzzers left out")
else()
  set(probe ${CMAKE_BINARY_DIR}/libfuzzer_probe.cpp)
  file(WRITE ${probe} "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }\n")
  execute_process(
    COMMAND ${TILLORA_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe} -o ${CMAKE_BINARY_DIR}/libfuzzer_probe
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(TILLORA_FUZZING ON)
  else()
    message(STATUS "clang++ has no libFuzzer runtime: fuzzers left out")
  endif()
endif()

# tillora_add_fuzzer(<name> SOURCES <files> SEEDS <folder>
#                    [INCLUDES <folders>] [LIBS <static library targets, users first>]
#                    [IMPORTED <imported targets such as Qt6::Core, users first>]
#                    [SYSTEM_LIBS <libraries by name, e.g. pq, linked last>]
#                    [OPTIONS <libFuzzer options>])
# SOURCES are compiled with the instrumentation; LIBS are linked as the main
# build made them (their include folders come along). The CTest test <name>
# runs the fuzzer briefly on a fresh corpus seeded from SEEDS (default
# options: -max_total_time=5); any crash, leak or sanitizer report fails it.
function(tillora_add_fuzzer name)
  if(NOT TILLORA_FUZZING)
    return()
  endif()
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;INCLUDES;LIBS;IMPORTED;SYSTEM_LIBS;OPTIONS" ${ARGN})
  if(NOT F_OPTIONS)
    set(F_OPTIONS -max_total_time=5)
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(flags -std=c++20 -O1 -g -fPIC -Wall -Wextra
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  if(TILLORA_WERROR)
    list(APPEND flags -Werror)
  endif()
  set(includes "")
  foreach(dir ${F_INCLUDES})
    list(APPEND includes -I${dir})
  endforeach()
  set(link "")
  set(depends "")
  # Include folders as CMake would pass them: the imported targets' as system
  # folders (their warnings are not ours), the compiler's own left out.
  foreach(target ${F_LIBS} ${F_IMPORTED})
    if(target IN_LIST F_IMPORTED)
      set(option -isystem)
    else()
      set(option -I)
    endif()
    set(dirs "$<FILTER:$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>,EXCLUDE,^/usr/include/?$>")
    list(APPEND includes "$<$<BOOL:${dirs}>:${option}$<JOIN:${dirs},$<SEMICOLON>${option}>>")
    list(APPEND link "$<TARGET_LINKER_FILE:${target}>")
  endforeach()
  foreach(library ${F_SYSTEM_LIBS})
    list(APPEND link -l${library})
  endforeach()
  foreach(target ${F_LIBS})
    list(APPEND depends ${target})
  endforeach()
  set(sources "")
  foreach(source ${F_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    list(APPEND sources ${source})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${TILLORA_CLANGXX} ${flags} ${includes} ${sources} ${link} -o ${output}
    DEPENDS ${sources} ${depends}
    COMMENT "Building the fuzzer ${name}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(${name}_build ALL DEPENDS ${output})

  # A short run in a fresh corpus folder seeded from SEEDS; the folder is removed afterwards.
  add_test(NAME ${name}
           COMMAND sh -c "corpus=$(mktemp -d) && \"$0\" \"$@\" \"$corpus\" \"${F_SEEDS}\"; status=$?; rm -rf \"$corpus\"; exit $status"
                   ${output} -seed=1 ${F_OPTIONS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/fuzz-lsan.supp")
endfunction()
