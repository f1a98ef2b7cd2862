# The fuzz targets of the readers, and the replay of their saved inputs.
#
# The checks (fuzz/readerchecks.cpp, and fuzz/settingscheck.cpp where the windows' logic
# library is built) are built in every build; the replay test runs them on every saved
# input in the normal test run. With KIV_FUZZ (clang only) each reader also gets
# a libFuzzer program kiv_fuzz_NAME, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; scripts/fuzz.sh runs them.
add_library(kiv_fuzz_checks STATIC
  fuzz/datasets.cpp
  fuzz/readerchecks.cpp
)
target_include_directories(kiv_fuzz_checks PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kiv_fuzz_checks PUBLIC kiv kiv_sim)

# The settings file reader lives in the windows' logic library (wxBase).
if(TARGET kivlogic)
  add_library(kiv_fuzz_settings_check STATIC fuzz/settingscheck.cpp)
  target_link_libraries(kiv_fuzz_settings_check PUBLIC kivlogic PRIVATE kiv_wx_base)
  target_compile_definitions(kiv_fuzz_settings_check INTERFACE KIV_FUZZ_SETTINGS)
endif()

if(KIV_BUILD_TESTS)
add_executable(kiv_fuzz_replay_test fuzz/replay_test.cpp)
target_link_libraries(kiv_fuzz_replay_test PRIVATE kiv_fuzz_checks GTest::gtest GTest::gtest_main)
if(TARGET kiv_fuzz_settings_check)
  target_link_libraries(kiv_fuzz_replay_test PRIVATE kiv_fuzz_settings_check kiv_wx_base)
endif()
target_compile_definitions(kiv_fuzz_replay_test PRIVATE KIV_FUZZ_DIR="${CMAKE_SOURCE_DIR}/fuzz")
gtest_discover_tests(kiv_fuzz_replay_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()

if(KIV_FUZZ)
  set(KIV_FUZZ_TARGETS
    copymatrix:checkCopyMatrix
    fixedfile:checkFixedFile
    popstring:checkPopulationString
    newick:checkNewick
    resultfile:checkResultFile
    treefile:checkTreeFile
  )
  if(TARGET kiv_fuzz_settings_check)
    list(APPEND KIV_FUZZ_TARGETS settings:checkSettingsFile)
  endif()
  foreach(pair ${KIV_FUZZ_TARGETS})
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 name)
    list(GET parts 1 check)
    add_executable(kiv_fuzz_${name} fuzz/fuzz_target.cpp)
    target_compile_definitions(kiv_fuzz_${name} PRIVATE KIV_FUZZ_CHECK=${check})
    target_link_libraries(kiv_fuzz_${name} PRIVATE kiv_fuzz_checks)
    if(name STREQUAL "settings")
      target_link_libraries(kiv_fuzz_${name} PRIVATE kiv_fuzz_settings_check kiv_wx_base)
    endif()
    target_link_options(kiv_fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
