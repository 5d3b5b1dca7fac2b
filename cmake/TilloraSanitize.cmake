# TILLORA_SANITIZE: the whole tree with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, for a full test run in a build folder of its own
# (scripts/sanitize.sh). Undefined behaviour ends the program like an ASan
# report does, so a finding always fails the test that caused it.
option(TILLORA_SANITIZE "Build everything with ASan and UBSan" OFF)
if(TILLORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Gives every executable of the tree (test programs, the programs and helpers
# the tests start) the sanitizer defaults of tools/sanitizers/, the reviewed
# suppressions included. Called once, after every folder is added.
function(tillora_sanitizer_defaults_for_executables)
  if(NOT TILLORA_SANITIZE)
    return()
  endif()
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/sanitizers/SanitizerDefaults.cpp)
        set_property(SOURCE ${PROJECT_SOURCE_DIR}/tools/sanitizers/SanitizerDefaults.cpp
                     TARGET_DIRECTORY ${target} PROPERTY COMPILE_DEFINITIONS
                     TILLORA_SANITIZERS_DIR="${PROJECT_SOURCE_DIR}/tools/sanitizers")
        set_property(SOURCE ${PROJECT_SOURCE_DIR}/tools/sanitizers/SanitizerDefaults.cpp
                     TARGET_DIRECTORY ${target} PROPERTY SKIP_AUTOMOC ON)
      endif()
    endforeach()
  endwhile()
endfunction()
