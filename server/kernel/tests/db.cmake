# Tests of the database object, engine and helper; the integration tests start their own
# PostgreSQL cluster.
set(DB_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
halvik_test(NAME kernel_db_unit_tests LABEL unit
  SOURCES ${DB_TEST_DIR}/DataBaseEngineTest.cpp ${DB_TEST_DIR}/DataBaseAideTest.cpp
  LIBS Vantor)
target_include_directories(kernel_db_unit_tests PRIVATE ${DB_TEST_DIR})
halvik_test(NAME kernel_db_tests LABEL integration
  SOURCES ${DB_TEST_DIR}/DataBaseTest.cpp
  LIBS Vantor db_testcluster)
target_include_directories(kernel_db_tests PRIVATE ${DB_TEST_DIR})
