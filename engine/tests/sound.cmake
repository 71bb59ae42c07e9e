find_package(PkgConfig REQUIRED)
pkg_check_modules(SOUND_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
halvik_test(NAME engine_sound_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/SoundTest.cpp
          ${CMAKE_SOURCE_DIR}/platform/audio/tests/TestSounds.cpp
  LIBS hge_static bass23 PkgConfig::SOUND_TEST_SNDFILE)
target_include_directories(engine_sound_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/platform/audio/tests)
