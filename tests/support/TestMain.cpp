#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/DisplayPreparation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

int main (int argc, char** argv)
{
    // A peer that goes away mid-write must end a connection, not the test run.
    std::signal (SIGPIPE, SIG_IGN);

    testing::InitGoogleTest (&argc, argv);

    // ctest lists the tests at build time, where no display may exist.
    if (testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    Norvane::prepareDisplayForWindows();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
