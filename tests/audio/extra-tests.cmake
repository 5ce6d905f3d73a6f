# The engine on a real JACK server: each case starts jackd with the dummy
# backend under a name of its own (so parallel runs never meet), opens it
# through the engine and ends it again. Runs in its own process per case, as
# the server choice travels in the process environment.
add_executable(tavix_jack_server_check
    support/TestMain.cpp
    "${CMAKE_CURRENT_LIST_DIR}/jack/JackDummyServerCheck.cpp")
target_link_libraries(tavix_jack_server_check PRIVATE tavix_test_support tavix_warnings)

foreach(jack_case IN ITEMS full64 only40)
    add_test(NAME audio.jack_dummy_server.${jack_case}
        COMMAND tavix_jack_server_check --gtest_filter=Servers/JackDummyServer.*/${jack_case})
    set_tests_properties(audio.jack_dummy_server.${jack_case} PROPERTIES LABELS devices TIMEOUT 120)
endforeach()

# The desk against a server that stops answering (SIGSTOP) and goes on again.
add_test(NAME audio.jack_dummy_server.stalled
    COMMAND tavix_jack_server_check --gtest_filter=JackStalledServer.*)
set_tests_properties(audio.jack_dummy_server.stalled PROPERTIES LABELS devices TIMEOUT 120)
