halvik_test(NAME engine_core_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/core_test.cpp
  LIBS hge_static)
# A real SDL window without a display server (Mesa's software GL under the offscreen driver).
halvik_test(NAME engine_window_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/window_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/WindowDrawTest.cpp
  LIBS hge_static
  # As for the GL device tests: Mesa's allocations are out of reach of suppressions, and
  # slow unwinding inside its shader compiler deadlocks; leaks of our code are checked by
  # the unit programs.
  ENV SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
