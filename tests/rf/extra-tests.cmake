# The fake-receiver program, read once by the desk's own clients.
if(TARGET tavix-fake-receivers)
    add_test(NAME rf.fake_receivers_program
        COMMAND tavix-fake-receivers --axient 2 --ssc 2 --first-address 127.0.0.41
                --axient-port 0 --ssc-port 0 --check)
    set_tests_properties(rf.fake_receivers_program PROPERTIES LABELS network TIMEOUT 60)
endif()
