# Particle emitters and emitter sets, headless.
halvik_test(NAME engine_particle_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/EmitterTest.cpp
  LIBS hge_static
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp)
