# Files part: zip packs through minizip, inflate and CRC through zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(hge_deps INTERFACE minizip ZLIB::ZLIB)

# The scrambling tool for game data, with the engine's own scrambling values.
add_executable(PackScramble ${CMAKE_CURRENT_SOURCE_DIR}/tools/PackScramble.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/files/PackScramble.cpp)
target_include_directories(PackScramble PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/files ${CMAKE_SOURCE_DIR}/platform)
