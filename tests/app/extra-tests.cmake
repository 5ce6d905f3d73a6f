# Starts the real desk twice on the test display.
if(TARGET tavix)
    add_test(NAME App.SecondStartLeavesTheFirstDeskAlone
             COMMAND "${CMAKE_CURRENT_LIST_DIR}/single-instance-test.sh" $<TARGET_FILE:tavix>)
    set_tests_properties(App.SecondStartLeavesTheFirstDeskAlone PROPERTIES LABELS gui TIMEOUT 90 RUN_SERIAL TRUE)
endif()
