# The Windows dependencies are static builds: their users need the system libraries they call
# and the defines that select static linkage.
target_compile_definitions(PkgConfig::SODIUM INTERFACE SODIUM_STATIC)
target_compile_definitions(PkgConfig::CURL INTERFACE CURL_STATICLIB)
target_link_libraries(PkgConfig::CURL INTERFACE ws2_32 crypt32 bcrypt secur32 advapi32 winhttp)
# Wide-character Win32 calls everywhere; narrow strings are UTF-8 by our own conversion.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
