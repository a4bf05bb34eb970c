# brivela_add_library(NAME SOURCES...)
# Builds the folder the calling CMakeLists.txt sits in as one static library.
# Its headers are included as "<folder>/header.h", and only by targets that
# link it: the include path it exports is a folder of its own in the build
# tree holding a single link to this source folder, so src/ itself is never
# on an include path and an include across the layout does not compile.
function(brivela_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
endfunction()

# brivela_forbid_qt(TARGET MODULE...)
# Keeps a library off the given Qt modules even through Qt's own include root,
# which Qt Core puts on the path (<QtWidgets/QWidget> would resolve there).
# Every header of a Qt module starts by including its qt<module>global.h; a
# stand-in for it that stops the build is put first on the library's path.
function(brivela_forbid_qt target)
  foreach(module IN LISTS ARGN)
    string(TOLOWER ${module} lower)
    set(dir ${PROJECT_BINARY_DIR}/include/without-qt${lower})
    file(CONFIGURE OUTPUT ${dir}/Qt${module}/qt${lower}global.h
         CONTENT "#error \"this library does not use Qt ${module}\"\n")
    target_include_directories(${target} PRIVATE ${dir})
  endforeach()
endfunction()
