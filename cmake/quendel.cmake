# Helpers that keep every library and test binary declared the same way.

# quendel_library(<target> <folder> DEPS <targets...>)
# Collects every .cpp/.h below src/<folder> (sources added later are picked up on the next build).
function(quendel_library target folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
        ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    if(NOT sources)
        set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# quendel_test(<name> <folder> DEPS <targets...>)
# One GoogleTest binary per test folder; every *_test.cpp below tests/<folder> belongs to it.
function(quendel_test name folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp
        ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        QUENDEL_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared"
        QUENDEL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    # Run from the build directory: with ccache's base_dir the compiler sees relative paths,
    # and tests that find their files beside __FILE__ resolve them from there.
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=Europe/Berlin")
endfunction()
