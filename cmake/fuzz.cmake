# libFuzzer targets of the sanitizer tree (-DMORVANE_FUZZ=ON).
#
#   morvane_add_fuzzer(<name> SOURCES <files> INSTRUMENT <libraries>
#                      MAX_LEN <bytes> SEEDS <folders> [RSS_LIMIT_MB <MiB>]
#                      [DEPENDS <targets>] [LABELS <labels>])
#
# RSS_LIMIT_MB (default 2048, libFuzzer's own) is the memory an input may
# take before it counts as a finding: a reader that bounds its memory by its
# input says so with a tighter one.
#
# The sources of the INSTRUMENT libraries are compiled into the target itself:
# only code compiled with -fsanitize=fuzzer feeds libFuzzer's coverage, and the
# libraries themselves are built without it. CTest runs each target briefly on
# a corpus of its own in the build tree, so that the seed folders stay as
# made; scripts/fuzz-campaign.sh runs them long, finding them in
# <build>/fuzz-targets.txt, one line a target:
#   name|executable|max_len|seed folder:seed folder...|rss_limit_mb

# The drawing targets take inputs as large as real drawings (the largest a
# user drops are about 1.4 MB), so that a campaign seeded with them keeps
# them whole. Set in every folder that includes this file, before the guard.
set(MORVANE_DRAWING_FUZZ_MAX_LEN 1572864)
include_guard(GLOBAL)

function(morvane_add_fuzzer name)
  cmake_parse_arguments(F "" "MAX_LEN;RSS_LIMIT_MB" "SOURCES;INSTRUMENT;SEEDS;DEPENDS;LABELS" ${ARGN})
  if(NOT F_RSS_LIMIT_MB)
    set(F_RSS_LIMIT_MB 2048)
  endif()
  set(sources ${F_SOURCES})
  foreach(library IN LISTS F_INSTRUMENT)
    get_target_property(library_sources ${library} SOURCES)
    get_target_property(library_dir ${library} SOURCE_DIR)
    list(TRANSFORM library_sources PREPEND ${library_dir}/)
    list(APPEND sources ${library_sources})
  endforeach()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(F_DEPENDS)
    add_dependencies(${name} ${F_DEPENDS})
  endif()

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name}
    COMMAND ${name} ${corpus} ${F_SEEDS} -max_total_time=20 -max_len=${F_MAX_LEN} -timeout=10
            -rss_limit_mb=${F_RSS_LIMIT_MB}
            -print_final_stats=1 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}-)
  set_tests_properties(${name} PROPERTIES LABELS "${F_LABELS};fuzz" TIMEOUT 120)

  list(JOIN F_SEEDS ":" seeds)
  set_property(GLOBAL APPEND PROPERTY MORVANE_FUZZ_TARGETS "${name}|$<TARGET_FILE:${name}>|${F_MAX_LEN}|${seeds}|${F_RSS_LIMIT_MB}")
  get_property(deferred GLOBAL PROPERTY MORVANE_FUZZ_LIST_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY MORVANE_FUZZ_LIST_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL morvane_write_fuzz_list)
  endif()
endfunction()

# Once every target is known: the list that the campaign script reads.
function(morvane_write_fuzz_list)
  get_property(targets GLOBAL PROPERTY MORVANE_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}\n")
endfunction()
