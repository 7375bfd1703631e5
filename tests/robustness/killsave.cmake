# Kill during save: killsave_writer saves best scores in a tight loop and the test kills it at
# random moments. Set KF_KILLSAVE_KILLS for a longer run (see KillSaveTest.cpp).
add_executable(killsave_writer ${CMAKE_CURRENT_LIST_DIR}/KillSaveWriter.cpp)
target_link_libraries(killsave_writer PRIVATE kf_wiring kf_flags)

add_executable(killsave_tests ${CMAKE_CURRENT_LIST_DIR}/KillSaveTest.cpp)
target_link_libraries(killsave_tests PRIVATE kf_wiring GTest::gtest_main kf_flags)
target_include_directories(killsave_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(killsave_tests
    PRIVATE KF_KILLSAVE_WRITER="$<TARGET_FILE:killsave_writer>")
add_dependencies(killsave_tests killsave_writer)
gtest_discover_tests(killsave_tests PROPERTIES TIMEOUT 900)

# Every input kept in fuzz/corpus/ goes through the fuzz targets' checks with this compiler and
# its sanitizers too, so that an input that once broke the program keeps being tried.
set(kf_fuzz_dir ${PROJECT_SOURCE_DIR}/fuzz)
add_executable(fuzz_corpus_tests
    ${CMAKE_CURRENT_LIST_DIR}/FuzzCorpusTest.cpp
    ${kf_fuzz_dir}/ScoreFileCheck.cpp
    ${kf_fuzz_dir}/MciCheck.cpp
    ${kf_fuzz_dir}/MidiCheck.cpp)
target_include_directories(fuzz_corpus_tests PRIVATE ${kf_fuzz_dir} ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(fuzz_corpus_tests
    PRIVATE kf_core kf_winmm_standin_internals kf_web_sound kf_wiring GTest::gtest_main kf_flags)
target_compile_definitions(fuzz_corpus_tests PRIVATE KF_FUZZ_CORPUS="${kf_fuzz_dir}/corpus")
gtest_discover_tests(fuzz_corpus_tests DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
