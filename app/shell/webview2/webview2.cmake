# The backend on Win32 and WebView2, compiled against the SDK's own headers (restored from
# NuGet by scripts/windows-deps.sh); WebView2Loader.dll is loaded at run time, not linked.
if(NOT NORVANE_WEBVIEW2_SDK)
  file(GLOB sdk_versions ${NORVANE_WINDOWS_DEPS}/../nuget/microsoft.web.webview2/*/build/native)
  if(NOT sdk_versions)
    message(FATAL_ERROR "No WebView2 SDK beside ${NORVANE_WINDOWS_DEPS}: run scripts/windows-deps.sh")
  endif()
  list(SORT sdk_versions COMPARE NATURAL ORDER DESCENDING)
  list(GET sdk_versions 0 sdk)
  get_filename_component(sdk ${sdk} ABSOLUTE)
  set(NORVANE_WEBVIEW2_SDK ${sdk} CACHE PATH "The WebView2 SDK's build/native folder")
endif()
if(NOT EXISTS ${NORVANE_WEBVIEW2_SDK}/include/WebView2.h)
  message(FATAL_ERROR "No WebView2 SDK at ${NORVANE_WEBVIEW2_SDK}: run scripts/windows-deps.sh")
endif()

add_library(webview2_sdk INTERFACE)
# SYSTEM: the SDK's header is not ours to keep free of warnings.
target_include_directories(webview2_sdk SYSTEM INTERFACE ${NORVANE_WEBVIEW2_SDK}/include
                           ${NORVANE_WINDOWS_DEPS}/webview2-include)

# Needs only the shell's headers, so a test build can link it without the whole app.
file(GLOB shell_webview2_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(norvane_shell_webview2 STATIC ${shell_webview2_srcs})
target_include_directories(norvane_shell_webview2 PUBLIC ${CMAKE_SOURCE_DIR}
                           ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(norvane_shell_webview2 PUBLIC webview2_sdk norvane_platform ole32 shlwapi
                      dwmapi shcore shell32 user32 gdi32)

# The SDK's loader, shipped beside norvane.exe.
configure_file(${NORVANE_WEBVIEW2_SDK}/x64/WebView2Loader.dll ${NORVANE_OUT}/WebView2Loader.dll
               COPYONLY)

if(NORVANE_TESTS)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/windows/webview2 ${CMAKE_BINARY_DIR}/webview2-test-build)
endif()
