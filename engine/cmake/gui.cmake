# GUI part: TrueType text through FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(hge_deps INTERFACE Freetype::Freetype)
