halvik_test(NAME engine_files_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/PackReaderTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/EngineFilesTest.cpp
  LIBS hge_static minizip)
