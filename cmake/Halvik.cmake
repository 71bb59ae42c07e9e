# halvik_test(NAME name LABEL unit|integration|gui SOURCES ... LIBS ... [ENV ...] [TIMEOUT s])
# One GoogleTest program, registered with CTest as a single test under its label.
function(halvik_test)
  if(NOT HALVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${HALVIK_BIN_DIR})
  set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp;${T_ENV}")
endfunction()


# halvik_game_data(GAME GENERATOR [datakit options...])
# The game's placeholder data beside the program, written again whenever the datakit changes
# (not only when the game's own program is linked again).
function(halvik_game_data GAME GENERATOR)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${GENERATOR}_data.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND datakit --only ${GENERATOR} ${ARGN} ${HALVIK_BIN_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS datakit WORKING_DIRECTORY ${HALVIK_BIN_DIR} COMMENT "${GAME}'s data" VERBATIM)
  add_custom_target(${GENERATOR}_data ALL DEPENDS ${stamp})
  add_dependencies(${GAME} ${GENERATOR}_data)
endfunction()
