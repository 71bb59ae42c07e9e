# Graphics: OpenGL (Mesa) for the window device, stb_image for pictures.
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
target_link_libraries(hge_deps INTERFACE OpenGL::GL stb)
