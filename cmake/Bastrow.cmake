# Shared compile settings and helpers for every target.

add_library(bastrow_options INTERFACE)
target_compile_options(bastrow_options INTERFACE -Wall -Wextra -Wpedantic)
if(BASTROW_WERROR)
  target_compile_options(bastrow_options INTERFACE -Werror)
endif()
if(BASTROW_SANITIZE)
  target_compile_options(bastrow_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(bastrow_options INTERFACE -fsanitize=address,undefined)
endif()
if(BASTROW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BASTROW_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  # Coverage for libFuzzer in every library; only the harnesses link its main.
  target_compile_options(bastrow_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# bastrow_library(name SOURCES... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# Sources default to every .cpp in the calling folder (not subfolders).
function(bastrow_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC bastrow_options ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# bastrow_test(name SOURCES... LIBS... [ENV "A=1;B=2"])
# One GoogleTest executable; each test case is registered with CTest.
function(bastrow_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # One leak suppression list for every test program; broken pipes are errors, as in the game.
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/LeakSuppressions.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/IgnoreBrokenPipes.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE bastrow_options ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    BASTROW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BASTROW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name})
endfunction()
