# The JUCE modules are compiled once, into one static library that the desk,
# the tests and the benchmarks all link. The module targets are INTERFACE
# libraries whose sources compile into whatever links them, so they are linked
# PRIVATE here and only their include paths and definitions are passed on.

set(TAVIX_JUCE_MODULES
    juce_core
    juce_events
    juce_data_structures
    juce_graphics
    juce_gui_basics
    juce_audio_basics
    juce_audio_devices
    juce_audio_formats
    juce_cryptography)

add_library(tavix_juce STATIC)

set(_tavix_juce_module_targets)
foreach(module IN LISTS TAVIX_JUCE_MODULES)
    list(APPEND _tavix_juce_module_targets juce::${module})
endforeach()

target_link_libraries(tavix_juce
    PRIVATE
        ${_tavix_juce_module_targets}
        juce::juce_recommended_config_flags
    PUBLIC
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS)

set(TAVIX_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_WEB_BROWSER=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_FLAC=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<$<CONFIG:Debug>:JUCE_DEBUG=1>)

target_compile_definitions(tavix_juce PUBLIC ${TAVIX_JUCE_DEFINITIONS})

# JUCE's own sources are not ours to fix; their warnings would bury ours.
target_compile_options(tavix_juce PRIVATE -w)

foreach(target IN LISTS _tavix_juce_module_targets)
    target_include_directories(tavix_juce SYSTEM INTERFACE
        $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(tavix_juce INTERFACE
        $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

# The modules' own link needs (ALSA, X11, freetype, fontconfig, threads, dl)
# travel with the static library as link-only dependencies of the PRIVATE links.

# Warnings for the project's own code: JUCE's recommended set, minus nothing.
add_library(tavix_warnings INTERFACE)
target_link_libraries(tavix_warnings INTERFACE juce::juce_recommended_warning_flags)
