# Tests of the log window: its model without a screen, and the window offscreen.
set(UI_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
halvik_test(NAME trace_log_model_tests LABEL unit
  SOURCES ${UI_TEST_DIR}/CTraceLogModelTest.cpp
  LIBS Vantor)
halvik_test(NAME trace_window_tests LABEL gui
  SOURCES ${UI_TEST_DIR}/CTraceServiceControlTest.cpp
  LIBS Vantor ui_testing Qt6::Widgets Qt6::Test
  ENV QT_QPA_PLATFORM=offscreen)
# The screenshot lands beside the test programs' build folder.
target_compile_definitions(trace_window_tests PRIVATE HALVIK_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}")
