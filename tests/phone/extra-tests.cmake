# The stand-alone phone harness serves with the real engine and stops on time.
if(TARGET tavix-phone-harness)
    add_test(NAME PhoneHarness.ServesWithTheRealEngineAndStops
             COMMAND tavix-phone-harness --port 0 --loopback --seconds 1)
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

# The phone page in Chromium against the harness (node, playwright-core from
# tests/phone/browser/package-lock.json and Debian's chromium; scripts/test
# installs all three). OnAShapedLink puts both on a slow link shaped in the
# kernel, in network namespaces of its own: it needs root and iproute2, and
# says when it skips for want of them.
find_program(TAVIX_NODE node)
find_program(TAVIX_CHROMIUM chromium)
if(TARGET tavix-phone-harness AND TAVIX_NODE AND TAVIX_CHROMIUM)
    foreach(case IN ITEMS "InChromium;phone-page" "OnAShapedLink;shaped-link")
        list(GET case 0 name)
        list(GET case 1 script)
        add_test(NAME PhonePage.${name}
                 COMMAND "${TAVIX_NODE}" --test --test-concurrency=1 ${script}.test.mjs
                 WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/phone/browser")
        set_tests_properties(PhonePage.${name} PROPERTIES
            LABELS "network;browser" TIMEOUT 600 RUN_SERIAL TRUE
            ENVIRONMENT "TAVIX_PHONE_HARNESS=$<TARGET_FILE:tavix-phone-harness>")
    endforeach()
endif()
