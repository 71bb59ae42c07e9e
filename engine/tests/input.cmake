halvik_test(NAME engine_input_script_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/InputScriptTest.cpp
  LIBS hge_static)
