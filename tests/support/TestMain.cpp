#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/DisplayPreparation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace
{
    /** A JUCE application ignores X errors, but JUCE leaves a test program
        with Xlib's own handler, which ends the process. On the display that
        parallel tests share, a window of another test can vanish between
        JUCE asking who has the focus and looking that window up: the test
        program then ends on a BadWindow error the desk would never see. */
    void ignoreXErrorsLikeTheApplication()
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
            if (auto* setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                setHandler ([] (void*, void*) { return 0; });
    }
}

int main (int argc, char** argv)
{
    // A peer that goes away mid-write must end a connection, not the test run.
    std::signal (SIGPIPE, SIG_IGN);

    // The desk reads and writes its settings under the user's folders: give
    // every test process a home of its own, so tests never touch the real one
    // and parallel test processes never meet.
    char homeTemplate[] = "/tmp/tavix-test-home-XXXXXX";
    const juce::File home (juce::String (mkdtemp (homeTemplate)));
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    struct RemoveHome { juce::File folder; ~RemoveHome() { folder.deleteRecursively(); } } removeHome { home };

    testing::InitGoogleTest (&argc, argv);

    // ctest lists the tests at build time, where no display may exist.
    if (testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    Norvane::prepareDisplayForWindows();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ignoreXErrorsLikeTheApplication();
    return RUN_ALL_TESTS();
}
