# Helpers that keep every library and test binary declared the same way.

# Precompiled headers: the standard and Qt headers that most files include are parsed once a
# target instead of once a file, which is most of the time a build spends. Three sets, so that
# a layer sees no header of a layer it does not use (the engine is plain C++).
set(QUENDEL_PCH_STD
    <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional> <set>
    <string> <string_view> <unordered_map> <utility> <vector>)
set(QUENDEL_PCH_CORE ${QUENDEL_PCH_STD}
    <QByteArray> <QDir> <QFile> <QFileInfo> <QString> <QStringList>)
set(QUENDEL_PCH_GUI ${QUENDEL_PCH_CORE}
    <QApplication> <QComboBox> <QKeyEvent> <QLineEdit> <QPainter> <QTimer> <QWidget>)
set(QUENDEL_PCH_TEST ${QUENDEL_PCH_GUI} <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

# quendel_precompile(<target> <STD|CORE|GUI|TEST>)
function(quendel_precompile target set)
    target_precompile_headers(${target} PRIVATE ${QUENDEL_PCH_${set}})
endfunction()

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
    if(folder STREQUAL "platform/dbf")
        quendel_precompile(${target} STD)
    elseif(folder MATCHES "^(platform/runtime|platform/ole|core)$")
        quendel_precompile(${target} CORE)
    else()
        quendel_precompile(${target} GUI)
    endif()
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
    quendel_precompile(${name} TEST)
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

# quendel_forms(<target> DEPS <targets...> SKIP <template names...>)
# The form classes form::NAME generated from resources/dialogs/*.json by tools/formgen, one
# header and source per template in <build>/generated/forms/, compiled into <target>
# (included as "forms/<name>.h"). A new template gets its class on the next build.
# SKIP names templates whose form class is still written by hand elsewhere.
function(quendel_forms target)
    cmake_parse_arguments(ARG "" "" "DEPS;SKIP" ${ARGN})
    set(generator ${PROJECT_SOURCE_DIR}/tools/formgen/formgen.py)
    set(out_root ${PROJECT_BINARY_DIR}/generated)
    set(out_dir ${out_root}/forms)
    # The headers whose classes may type a control: the GUI layer, the grid, the framework
    # and the controls.
    set(scan_dirs
        ${PROJECT_SOURCE_DIR}/src/platform/gui
        ${PROJECT_SOURCE_DIR}/src/platform/grid
        ${PROJECT_SOURCE_DIR}/src/framework
        ${PROJECT_SOURCE_DIR}/src/controls)
    file(GLOB templates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/dialogs/*.json)
    set(sources)
    set(generated)
    foreach(json ${templates})
        get_filename_component(name ${json} NAME_WE)
        if(name IN_LIST ARG_SKIP)
            continue()
        endif()
        list(APPEND generated ${json})
        string(REGEX REPLACE "^_" "" stem ${name})
        string(TOLOWER ${stem} stem)
        set(h ${out_dir}/${stem}.h)
        set(cpp ${out_dir}/${stem}.cpp)
        add_custom_command(
            OUTPUT ${h} ${cpp}
            COMMAND ${Python3_EXECUTABLE} ${generator} --template ${json} --out-dir ${out_dir}
                    --headers-root ${PROJECT_SOURCE_DIR}/src --scan ${scan_dirs}
            DEPENDS ${json} ${generator}
            COMMENT "Form class of ${name}"
            VERBATIM)
        list(APPEND sources ${h} ${cpp})
    endforeach()
    # The list of every generated form (form::generatedForms() in "forms/allforms.h").
    add_custom_command(
        OUTPUT ${out_dir}/allforms.h ${out_dir}/allforms.cpp
        COMMAND ${Python3_EXECUTABLE} ${generator} --list ${generated} --out-dir ${out_dir}
        DEPENDS ${generated} ${generator}
        COMMENT "List of the generated forms"
        VERBATIM)
    list(APPEND sources ${out_dir}/allforms.h ${out_dir}/allforms.cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${out_root} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    quendel_precompile(${target} GUI)
    # A generated form is a few dozen lines under the whole GUI layer's headers: compiled in
    # batches, those headers are read a few times instead of once a form.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 14)
endfunction()
