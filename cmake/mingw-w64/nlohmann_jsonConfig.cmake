# nlohmann_json for the Windows cross-build: the Debian headers without the rest of
# /usr/include (which holds Linux system headers).
if(NOT TARGET nlohmann_json::nlohmann_json)
    set(_vesk_json_include ${CMAKE_BINARY_DIR}/nlohmann_json_include)
    file(MAKE_DIRECTORY ${_vesk_json_include})
    file(CREATE_LINK /usr/include/nlohmann ${_vesk_json_include}/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${_vesk_json_include})
    unset(_vesk_json_include)
endif()
