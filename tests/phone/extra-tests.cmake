# The stand-alone phone harness serves with the real engine and stops on time.
if(TARGET tavix-phone-harness)
    add_test(NAME PhoneHarness.ServesWithTheRealEngineAndStops
             COMMAND tavix-phone-harness --port 0 --seconds 1)
    set_tests_properties(PhoneHarness.ServesWithTheRealEngineAndStops PROPERTIES
        LABELS network TIMEOUT 30
        PASS_REGULAR_EXPRESSION "pairing code [0-9][0-9][0-9][0-9](.|\n)*stopped")
endif()

# The desk's QR codes, read back by an independent decoder.
if(TARGET tavix-qr)
    add_test(NAME QrCode.IndependentDecoderReadsEveryVersion
             COMMAND "${CMAKE_CURRENT_LIST_DIR}/qr-decoder-test.sh" $<TARGET_FILE:tavix-qr>)
    set_tests_properties(QrCode.IndependentDecoderReadsEveryVersion PROPERTIES LABELS unit TIMEOUT 600)
endif()
