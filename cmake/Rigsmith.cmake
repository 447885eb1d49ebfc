# Helpers that give every library the same shape: sources globbed from its folder,
# tests from its tests/ folder, warnings on, our own code warning-free.

function(rigsmith_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # g++ 12 reports false -Wrestrict errors on string concatenation at -O3 (a known
  # compiler fault), so it is off rather than worked around at every site.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(RIGSMITH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# rigsmith_library(<target> [DEPS <libs>...] [PRIVATE_DEPS <libs>...] [PUBLIC_DEFS <defs>...]
#                  [FOLDERS <subfolders>...])
# Builds every .cpp in the calling folder (not in tests/) into a static library
# whose include root is the project's root, so headers are included as
# "engine/GameObject.h", "game/core/json/JSON.h". DEPS are the libraries its headers include
# (its users get them too); PRIVATE_DEPS those only its sources use. Which folder may
# use which is the layer table's (tools/layers/layers.txt, checked by the test "layers").
# FOLDERS: subfolders whose sources belong to the same library (a big subsystem shows its
# parts in folders of their own).
function(rigsmith_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;PUBLIC_DEFS;FOLDERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    file(GLOB folder_headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    list(APPEND sources ${folder_sources})
    list(APPEND headers ${folder_headers})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_definitions(${target} PUBLIC ${ARG_PUBLIC_DEFS})
    rigsmith_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    target_compile_definitions(${target} INTERFACE ${ARG_PUBLIC_DEFS})
  endif()
endfunction()

# rigsmith_tests(<target> [DEPS <libs>...])
# One GoogleTest executable from every .cpp in tests/, registered with CTest.
function(rigsmith_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT RIGSMITH_BUILD_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} rigsmith_testsupport GTest::gmock GTest::gtest_main)
  rigsmith_warnings(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    PROPERTIES ENVIRONMENT "RIGSMITH_ASSETS=${RIGSMITH_ASSETS_DIR};SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()
