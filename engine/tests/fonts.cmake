# Bitmap fonts and text tables read through the engine's file access.
halvik_test(NAME engine_font_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/TextTableTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/FontDescriptionTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/BitmapFontTest.cpp
  LIBS hge_static
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp)
