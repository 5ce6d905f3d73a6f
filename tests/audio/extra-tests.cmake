# The engine on a real JACK server: each case starts jackd with the dummy
# backend under a name of its own (so parallel runs never meet), opens it
# through the engine and ends it again. Runs in its own process per case, as
# the server choice travels in the process environment.
add_executable(tavix_jack_server_check
    support/TestMain.cpp
    "${CMAKE_CURRENT_LIST_DIR}/jack/JackDummyServerCheck.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/jack/JackDeskProcessCheck.cpp")
target_link_libraries(tavix_jack_server_check PRIVATE tavix_test_support tavix_warnings)
# The desk's side of the process cases, found beside the test program.
add_dependencies(tavix_jack_server_check tavix-jack-desk)

# JACK keeps a registry of eight servers for the whole machine, and a server
# that had to be killed keeps its place: the cases run in four lanes, so that
# no more than four of their servers live at once.
set(tavix_jack_lane 0)
function(tavix_jack_case_lane test_name)
    math(EXPR lane "${tavix_jack_lane} % 4")
    set_property(TEST ${test_name} APPEND PROPERTY RESOURCE_LOCK tavix_jack_lane_${lane})
    math(EXPR next "${tavix_jack_lane} + 1")
    set(tavix_jack_lane ${next} PARENT_SCOPE)
endfunction()

foreach(jack_case IN ITEMS full64 only40)
    add_test(NAME audio.jack_dummy_server.${jack_case}
        COMMAND tavix_jack_server_check --gtest_filter=Servers/JackDummyServer.*/${jack_case})
    set_tests_properties(audio.jack_dummy_server.${jack_case} PROPERTIES LABELS devices TIMEOUT 120)
    tavix_jack_case_lane(audio.jack_dummy_server.${jack_case})
endforeach()

# The desk against a server that stops answering (SIGSTOP) and goes on again.
add_test(NAME audio.jack_dummy_server.stalled
    COMMAND tavix_jack_server_check --gtest_filter=JackStalledServer.*)
set_tests_properties(audio.jack_dummy_server.stalled PROPERTIES LABELS devices TIMEOUT 120)
tavix_jack_case_lane(audio.jack_dummy_server.stalled)

# The desk in a process of its own (tools/tavix-jack-desk): what the probe it
# leaves hanging holds, quitting and being killed while the server stalls, and
# where it looks for its probe. One process per case, for the time-out.
foreach(desk_case IN ITEMS JackDeskQuit.*/quitWhileTheServerAnswers JackDeskQuit.*/quitWhileTheServerStalls
                            JackDeskQuit.*/killedWhileTheServerStalls JackProbeLocation.*/startedByNameFromAFolderWithAStranger
                            JackProbeLocation.*/copiedWithoutItsProbe)
    string(REGEX REPLACE ".*/" "" desk_case_name "${desk_case}")
    add_test(NAME audio.jack_dummy_server.${desk_case_name}
        COMMAND tavix_jack_server_check --gtest_filter=Desks/${desk_case})
    set_tests_properties(audio.jack_dummy_server.${desk_case_name} PROPERTIES LABELS devices TIMEOUT 120)
    tavix_jack_case_lane(audio.jack_dummy_server.${desk_case_name})
endforeach()
