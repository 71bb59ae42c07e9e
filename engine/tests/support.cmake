# Sprites, animations, boxes, vectors and warp grids, headless.
halvik_test(NAME engine_support_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/SupportTest.cpp
  LIBS hge_static
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp)
