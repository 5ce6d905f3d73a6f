# The stand-alone phone harness serves with the real engine and stops on time.
if(TARGET tavix-phone-harness)
    add_test(NAME PhoneHarness.ServesWithTheRealEngineAndStops
             COMMAND tavix-phone-harness --port 0 --seconds 1)
    set_tests_properties(PhoneHarness.ServesWithTheRealEngineAndStops PROPERTIES
        LABELS network TIMEOUT 30
        PASS_REGULAR_EXPRESSION "pairing code [0-9][0-9][0-9][0-9](.|\n)*stopped")
endif()
