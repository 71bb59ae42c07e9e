# The log window sits on the dialog layer, which brings Qt with it; Qt's
# targets are found here too for the window's offscreen tests.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
target_link_libraries(Vantor PUBLIC ui)
if(HALVIK_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
