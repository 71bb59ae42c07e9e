# Tests of the wire packet, the connection item and the network engine.
halvik_test(NAME kernel_packet_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/PacketTest.cpp
  LIBS Vantor
  ENV HALVIK_PACKET_KEY=0123456789ABCDEF)
halvik_test(NAME kernel_socket_item_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/CServerSocketItemTest.cpp
  LIBS Vantor
  ENV HALVIK_PACKET_KEY=0123456789ABCDEF)
