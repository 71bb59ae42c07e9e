halvik_test(NAME engine_core_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/core_test.cpp
  LIBS hge_static)
# A real SDL window without a display server (Mesa's software GL under the offscreen driver).
halvik_test(NAME engine_window_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/window_test.cpp
  LIBS hge_static
  ENV SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
      LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/lsan.supp:fast_unwind_on_malloc=0)
