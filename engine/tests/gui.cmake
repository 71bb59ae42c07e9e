# GUI controls fed by the engine's input, and TrueType text, headless.
halvik_test(NAME engine_gui_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/GuiTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/TrueTypeFontTest.cpp
  LIBS hge_static
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp)
