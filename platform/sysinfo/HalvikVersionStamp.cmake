# halvik_version_stamp(<target> <major.minor.build.revision>)
# Gives a library (or program) the version stamp of ModuleVersionStamp.h.
set(HALVIK_SYSINFO_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "folder of the version stamp header")

function(halvik_version_stamp target version)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "halvik_version_stamp(${target} ${version}): give four numbers, like 6.1.1.0")
  endif()
  foreach(part 1 2 3 4)
    if(CMAKE_MATCH_${part} GREATER 65535)
      message(FATAL_ERROR "halvik_version_stamp(${target} ${version}): parts go up to 65535")
    endif()
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_stamp.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT
    "#include \"ModuleVersionStamp.h\"\nHALVIK_MODULE_VERSION_STAMP(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4});\n")
  target_sources(${target} PRIVATE ${file})
  set_source_files_properties(${file} PROPERTIES INCLUDE_DIRECTORIES ${HALVIK_SYSINFO_DIR})
endfunction()
