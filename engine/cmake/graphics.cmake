# Graphics: OpenGL (Mesa) for the window device, stb_image and libjpeg for pictures.
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(JPEG REQUIRED)
target_link_libraries(hge_deps INTERFACE OpenGL::GL stb JPEG::JPEG)
