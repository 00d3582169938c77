# vl_library(<name> <glob-dir> LIBS <deps...> [EXCEPT <files...>]): a static
# library of every .cpp in the folder (headers alongside) but the files named
# after EXCEPT, so adding a file needs no CMake edit.
function(vl_library name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCEPT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.h")
  foreach(file IN LISTS ARG_EXCEPT)
    list(REMOVE_ITEM sources "${dir}/${file}")
    list(REMOVE_ITEM headers "${dir}/${file}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# vl_gtest(<name> LIBS <deps...> [GUI] [WIDGETS] [OWN_MAIN]): one test binary
# of every .cpp in the calling folder. GUI tests run on the offscreen platform
# and, like OWN_MAIN ones, bring their own main() (one that creates the
# application); WIDGETS tests are GUI tests that take the shared main() with
# one QApplication.
function(vl_gtest name)
  cmake_parse_arguments(ARG "GUI;WIDGETS;OWN_MAIN" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  if(ARG_WIDGETS)
    set(ARG_GUI TRUE)
    list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/widget_test_main.cpp")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_GUI AND NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE VL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_GUI)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
