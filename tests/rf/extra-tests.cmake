# The fake-receiver program, read once by the desk's own clients.
if(TARGET tavix-fake-receivers)
    add_test(NAME rf.fake_receivers_program
        COMMAND tavix-fake-receivers --axient 2 --ssc 2 --first-address 127.0.0.41
                --axient-port 0 --ssc-port 0 --check)
    set_tests_properties(rf.fake_receivers_program PROPERTIES LABELS network TIMEOUT 60)
endif()

# Show reports with hostile labels and models, loaded in a real browser.
if(TARGET tavix-report-sample)
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    add_test(NAME rf.show_report_in_browser
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/rf/show_report_in_browser.py
                $<TARGET_FILE:tavix-report-sample> ${CMAKE_CURRENT_BINARY_DIR}/show-report-browser)
    set_tests_properties(rf.show_report_in_browser PROPERTIES LABELS unit TIMEOUT 180)
endif()
