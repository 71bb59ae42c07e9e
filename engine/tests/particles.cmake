# Particle emitters and emitter sets, headless.
halvik_test(NAME engine_particle_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/EmitterTest.cpp
  LIBS hge_static
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp)
# Emitters on the GL device of an off-screen SDL window.
halvik_test(NAME engine_particle_window_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/EmitterWindowTest.cpp
  LIBS hge_static
  ENV SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
