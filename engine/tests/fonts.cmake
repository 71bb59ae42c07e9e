# Bitmap fonts and text tables read through the engine's file access.
halvik_test(NAME engine_font_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/TextTableTest.cpp
  LIBS hge_static)
