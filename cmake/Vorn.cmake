# Shared build settings for the project's own targets.

function(vorn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports impossible overlaps and overflows inside the standard containers at -O2 (known false
  # positives of that release), which would fail every optimised build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow)
  endif()
endfunction()

# A static library made of every .cpp directly inside FOLDER.
# A folder without sources yet gives an interface library, so dependants link either way.
# vorn_tree_library does the same with every .cpp in FOLDER and its topic subfolders.
function(vorn_folder_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  vorn_library_from_sources(${name} "${sources}" ${ARGN})
endfunction()

function(vorn_tree_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  vorn_library_from_sources(${name} "${sources}" ${ARGN})
endfunction()

function(vorn_library_from_sources name sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    vorn_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# A test program made of every .cpp directly inside tests/FOLDER, linked with LIBS.
# vorn_tree_tests takes every .cpp in tests/FOLDER and its subfolders.
function(vorn_folder_tests name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  vorn_tests_from_sources(${name} "${sources}" ${ARGN})
endfunction()

function(vorn_tree_tests name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  vorn_tests_from_sources(${name} "${sources}" ${ARGN})
endfunction()

function(vorn_tests_from_sources name sources)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} vorn_test_support GTest::gtest_main GTest::gmock)
  vorn_warnings(${name})
  # Sanitizer defaults are compiled into the program rather than passed by the environment,
  # and so is the guard that keeps every test from opening a system message box.
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp
                                 ${PROJECT_SOURCE_DIR}/tests/support/NoSystemBoxes.cpp)
  # Every test program finds fresh game data beside it.
  if(TARGET vorn_content)
    add_dependencies(${name} vorn_content)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "VORN_TEST_DATA=${PROJECT_BINARY_DIR}/testdata")
endfunction()
