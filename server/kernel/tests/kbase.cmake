# Tests of the component scheme, queue service, trace entry point, attemper and timer engines.
set(KBASE_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
halvik_test(NAME kernel_base_tests LABEL unit
  SOURCES ${KBASE_TEST_DIR}/ComponentModelTest.cpp ${KBASE_TEST_DIR}/QueueServiceTest.cpp
          ${KBASE_TEST_DIR}/TraceServiceTest.cpp
  LIBS Vantor)
target_include_directories(kernel_base_tests PRIVATE ${KBASE_TEST_DIR})
halvik_test(NAME kernel_attemper_tests LABEL unit
  SOURCES ${KBASE_TEST_DIR}/AttemperEngineTest.cpp ${KBASE_TEST_DIR}/TimerEngineTest.cpp
  LIBS Vantor)
target_include_directories(kernel_attemper_tests PRIVATE ${KBASE_TEST_DIR})
halvik_test(NAME kernel_queue_failure_tests LABEL unit
  SOURCES ${KBASE_TEST_DIR}/QueueAppendFailureTest.cpp
  LIBS Vantor
  ENV ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:max_allocation_size_mb=1)
