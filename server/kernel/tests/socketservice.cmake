# Tests of the asynchronism engine and the TCP socket service.
halvik_test(NAME kernel_asynchronism_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/AsynchronismEngineTest.cpp
  LIBS Vantor)
