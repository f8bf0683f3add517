# Compiler settings, and the function that turns a folder of src/ into a target.

set(VELMO_SANITIZERS "" CACHE STRING "The value of -fsanitize=, for example address,undefined")

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# A fused multiply-add would change the last digit of the invoice bounds.
add_compile_options(-ffp-contract=off)
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
add_compile_options(-Wno-missing-field-initializers) # designated initializers may skip members
add_compile_definitions(QT_NO_KEYWORDS QT_DISABLE_DEPRECATED_BEFORE=0x050F00)

if(VELMO_SANITIZERS)
    add_compile_options(-fsanitize=${VELMO_SANITIZERS} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${VELMO_SANITIZERS})
endif()

# velmo_library(<folder> [QT] SOURCES <files> [PUBLIC <libraries>] [PRIVATE <libraries>])
#
# Makes the static library velmo::<folder>. QT runs moc, uic and rcc on its sources.
function(velmo_library folder)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    set(target velmo_${folder})
    add_library(${target} STATIC ${ARG_SOURCES})
    add_library(velmo::${folder} ALIAS ${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    if(ARG_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    endif()
endfunction()
