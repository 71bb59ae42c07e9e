# Batching, clip, scenes, textures and pictures on the recording device.
halvik_test(NAME engine_gfx_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/GfxRendererTest.cpp
  LIBS hge_static)
# The GL device on Mesa's software renderer without a display server.
halvik_test(NAME engine_gfx_gl_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/GfxGLDeviceTest.cpp
  LIBS hge_static
  # Mesa's drivers leave allocations behind in modules that are gone by exit, out of
  # reach of suppressions; leaks of our own code are checked by the unit programs.
  ENV SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
# The graphics slots through the engine object, without a window.
halvik_test(NAME engine_gfx_slot_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/GfxEngineTest.cpp
  LIBS hge_static
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/gfx-lsan.supp)
# Hostile pictures: any allocation past 300 MiB is a failure.
halvik_test(NAME engine_image_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/GfxImageTest.cpp
  LIBS hge_static
  ENV ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:max_allocation_size_mb=300:allocator_may_return_null=0)
