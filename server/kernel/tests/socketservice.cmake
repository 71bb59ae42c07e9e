# Tests of the asynchronism engine and the TCP socket service.
halvik_test(NAME kernel_asynchronism_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/AsynchronismEngineTest.cpp
  LIBS Vantor)
halvik_test(NAME kernel_socket_service_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/TCPSocketServiceTest.cpp
  LIBS Vantor
  ENV HALVIK_PACKET_KEY=0123456789ABCDEF)
target_include_directories(kernel_socket_service_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# Against kernelecho, started by the test from the program folder.
if(EXISTS ${CMAKE_SOURCE_DIR}/hosts/echo/CMakeLists.txt)
  halvik_test(NAME kernel_socket_service_echo_tests LABEL integration
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/TCPSocketServiceEchoTest.cpp
    LIBS Vantor
    ENV HALVIK_PACKET_KEY=0123456789ABCDEF)
  target_include_directories(kernel_socket_service_echo_tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/hosts/echo/tests)
  add_dependencies(kernel_socket_service_echo_tests kernelecho)
endif()
