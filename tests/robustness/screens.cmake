# Whole games through the real windows under faults and bad input, a long run of games, and
# the built program ended by signals. Each test plays in a program folder of its own.
add_library(faults_support STATIC FaultsSupport.cpp)
target_include_directories(faults_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(faults_support PUBLIC kf_desktop_test_support PRIVATE kf_flags)

add_executable(faults_tests FaultsDataFolderTest.cpp FaultsMediaTest.cpp FaultsCloseTest.cpp)
target_link_libraries(faults_tests PRIVATE faults_support kf_flags)
gtest_discover_tests(faults_tests PROPERTIES TIMEOUT 300)

# 100 games; scripts/soak.sh runs 1000.
add_executable(soak_tests SoakTest.cpp)
target_link_libraries(soak_tests PRIVATE faults_support kf_flags)
gtest_discover_tests(soak_tests PROPERTIES TIMEOUT 600)

add_executable(faults_program_tests FaultsProgramTest.cpp)
target_link_libraries(faults_program_tests PRIVATE GTest::gtest_main kf_flags)
target_include_directories(faults_program_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(faults_program_tests PRIVATE KF_PROGRAM="$<TARGET_FILE:kotonohafuda>")
add_dependencies(faults_program_tests kotonohafuda)
gtest_discover_tests(faults_program_tests PROPERTIES TIMEOUT 120)
