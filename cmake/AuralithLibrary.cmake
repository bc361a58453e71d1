# One static library per source folder; the sources are every .cpp/.h of the folder (not its subfolders),
# so adding a file needs no edit here. A folder links only the folders below it (docs/architecture.md).
# A folder without sources yet is an interface library, so the chain of links stays the same.
function(auralith_library name dir)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  file(GLOB _all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(_src)
    add_library(${name} STATIC ${_all})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_LINKS})
  endif()
endfunction()
