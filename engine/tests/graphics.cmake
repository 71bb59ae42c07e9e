# Batching, clip, scenes, textures and pictures on the recording device.
halvik_test(NAME engine_gfx_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/GfxRendererTest.cpp
  LIBS hge_static)
# The GL device on Mesa's software renderer without a display server.
halvik_test(NAME engine_gfx_gl_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/GfxGLDeviceTest.cpp
  LIBS hge_static
  ENV SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
      LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp:fast_unwind_on_malloc=0)
# The graphics slots through the engine object, without a window.
halvik_test(NAME engine_gfx_slot_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/GfxEngineTest.cpp
  LIBS hge_static
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp)
