# The resource script reader and the resource cache, headless.
halvik_test(NAME engine_resource_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/ScriptReaderTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/ResourceCacheTest.cpp
  LIBS hge_static
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp)
