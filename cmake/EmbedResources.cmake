# Compiles files from resources/ into the program as byte arrays, so the desk
# carries its page and its logo without reading anything from disk.
#   tavix_embed_resources(TARGET NAME FILES file...)
# produces a header TavixResources.h with one `Norvane::Resources::<symbol>`
# (a std::string_view) per file, named after the file with non-identifier
# characters replaced by underscores.

set(TAVIX_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

function(tavix_embed_resources target)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
    file(MAKE_DIRECTORY "${out_dir}")
    set(header "${out_dir}/TavixResources.h")
    set(header_text "#pragma once\n#include <string_view>\n\nnamespace Norvane::Resources\n{\n")
    set(sources)
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(name "${file}" NAME)
        string(MAKE_C_IDENTIFIER "${name}" symbol)
        set(cpp "${out_dir}/${symbol}.cpp")
        add_custom_command(OUTPUT "${cpp}"
            COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${cpp} -DSYMBOL=${symbol} -P "${TAVIX_EMBED_SCRIPT}"
            DEPENDS "${file}" "${TAVIX_EMBED_SCRIPT}"
            COMMENT "Embedding ${name}"
            VERBATIM)
        list(APPEND sources "${cpp}")
        string(APPEND header_text "    extern const std::string_view ${symbol};\n")
    endforeach()
    string(APPEND header_text "}\n")
    file(GENERATE OUTPUT "${header}" CONTENT "${header_text}")
    target_sources(${target} PRIVATE ${sources})
    target_include_directories(${target} PUBLIC "${out_dir}")
endfunction()
