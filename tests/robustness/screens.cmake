# Whole games through the real windows under faults and bad input, a long run of games, and
# the built program ended by signals. Each test program has a folder of its own (faults/,
# soak/) with a data folder that its tests change, and the build's media files beside it in
# media/ to put that folder back from.
add_library(faults_support STATIC FaultsSupport.cpp)
target_include_directories(faults_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(faults_support PUBLIC kf_screens_test_support PRIVATE kf_flags)

function(kf_faults_program name)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_executable(${name}_tests ${ARGN})
    target_link_libraries(${name}_tests PRIVATE faults_support kf_flags)
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
    add_custom_command(TARGET ${name}_tests POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/data ${folder}/media
        COMMAND ${CMAKE_COMMAND} -E copy ${KF_MEDIA_FILES} ${folder}/media
        COMMAND ${CMAKE_COMMAND} -E copy ${KF_MEDIA_FILES} ${folder}/data)
    add_dependencies(${name}_tests kf_media)
endfunction()

# One at a time: they share their data folder.
kf_faults_program(faults FaultsDataFolderTest.cpp FaultsMediaTest.cpp FaultsCloseTest.cpp)
gtest_discover_tests(faults_tests PROPERTIES RESOURCE_LOCK kf_faults_data TIMEOUT 300)

# 100 games; scripts/soak.sh runs 200.
kf_faults_program(soak SoakTest.cpp)
gtest_discover_tests(soak_tests PROPERTIES TIMEOUT 600)

add_executable(faults_program_tests FaultsProgramTest.cpp)
target_link_libraries(faults_program_tests PRIVATE GTest::gtest_main kf_flags)
target_compile_definitions(faults_program_tests PRIVATE KF_PROGRAM="$<TARGET_FILE:kotonohafuda>")
add_dependencies(faults_program_tests kotonohafuda)
gtest_discover_tests(faults_program_tests PROPERTIES TIMEOUT 120)
