# Every program folder is an object library of all the .cpp files it holds, those of
# its sub-folders (one level down) included.
# Files listed in EXCLUDE (relative names) are left out.
function(quadrivel_folder name)
  cmake_parse_arguments(ARG "USES_QT" "" "EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    QUADRIVEL_START_VARIANT=${QUADRIVEL_START_VARIANT}
    QUADRIVEL_VERSION="${PROJECT_VERSION}")
  if(ARG_USES_QT)
    target_link_libraries(${name} PRIVATE
      Qt6::Widgets Qt6::Gui Qt6::Core Qt6::OpenGL Qt6::OpenGLWidgets Qt6::PrintSupport)
  endif()
endfunction()
