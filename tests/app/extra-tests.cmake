# Starts the real desk twice on the test display; skips while a desk it did
# not start holds the machine's single-instance lock.
if(TARGET tavix)
    add_test(NAME App.SecondStartLeavesTheFirstDeskAlone
             COMMAND "${CMAKE_CURRENT_LIST_DIR}/single-instance-test.sh" $<TARGET_FILE:tavix> $<TARGET_FILE:tavix-lock-holder>)
    set_tests_properties(App.SecondStartLeavesTheFirstDeskAlone PROPERTIES LABELS gui TIMEOUT 90 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
endif()

# Focus and placement under a real window manager, on a display of their own.
if(TARGET tavix_gui_tests)
    add_test(NAME DeskUnderWindowManager
             COMMAND "${CMAKE_CURRENT_LIST_DIR}/window-manager-test.sh" $<TARGET_FILE:tavix_gui_tests> "${TAVIX_OWN_DISPLAY_TESTS}")
    set_tests_properties(DeskUnderWindowManager PROPERTIES LABELS gui TIMEOUT 300)
endif()
