# Tests of the wire packet, the connection item and the network engine.
halvik_test(NAME kernel_packet_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/PacketTest.cpp
  LIBS Vantor
  ENV HALVIK_PACKET_KEY=0123456789ABCDEF)
halvik_test(NAME kernel_socket_item_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/CServerSocketItemTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/ReadBacklogTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/SocketItemTableTest.cpp
  LIBS Vantor
  ENV HALVIK_PACKET_KEY=0123456789ABCDEF)
halvik_test(NAME kernel_network_engine_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/CTCPNetworkEngineTest.cpp
  LIBS Vantor
  ENV HALVIK_PACKET_KEY=0123456789ABCDEF)
if(TARGET kernel_network_engine_tests)
  target_include_directories(kernel_network_engine_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()
halvik_test(NAME kernel_send_buffer_failure_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/SendBufferFailureTest.cpp
  LIBS Vantor
  ENV HALVIK_PACKET_KEY=0123456789ABCDEF)
