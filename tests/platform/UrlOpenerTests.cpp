#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace Norvane
{
namespace
{
    /** Puts a stand-in "xdg-open" first on PATH that writes each argument it
        gets on a line of its own. */
    class FakeOpenerOnPath
    {
    public:
        FakeOpenerOnPath()
        {
            folder.getFile().createDirectory();
            const auto script = folder.getFile().getChildFile ("xdg-open");
            script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + record().getFullPathName() + ".part\"; done\n"
                                    "mv \"" + record().getFullPathName() + ".part\" \"" + record().getFullPathName() + "\"\n",
                                    false, false, "\n");
            ::chmod (script.getFullPathName().toRawUTF8(), 0700);

            const char* old = ::getenv ("PATH");
            previousPath = old != nullptr ? old : "";
            ::setenv ("PATH", (folder.getFile().getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
        }

        ~FakeOpenerOnPath()
        {
            ::setenv ("PATH", previousPath.toRawUTF8(), 1);
            folder.getFile().deleteRecursively();
        }

        juce::File record() const { return folder.getFile().getChildFile ("arguments.txt"); }
        juce::File folderFile() const { return folder.getFile(); }

        juce::String waitForRecord() const
        {
            for (int i = 0; i < 500 && ! record().existsAsFile(); ++i)
                juce::Thread::sleep (10);

            return record().loadFileAsString();
        }

    private:
        juce::TemporaryFile folder;
        juce::String previousPath;
    };

    TEST (UrlOpener, HandsTheAddressOverAsOneArgumentWithoutAShell)
    {
        FakeOpenerOnPath fake;
        const auto marker = fake.folderFile().getChildFile ("injected");
        const juce::String hostile = "https://maker.example/a?b=\"$(touch " + marker.getFullPathName() + ")\"&c=`id`;x";

        ASSERT_TRUE (UrlOpener::get().open (juce::URL (hostile)));

        const auto arguments = fake.waitForRecord();
        EXPECT_EQ (arguments.trimEnd(), juce::URL (hostile).toString (true));
        EXPECT_FALSE (marker.exists());
    }

    TEST (UrlOpener, OpensAFileByItsFileAddress)
    {
        FakeOpenerOnPath fake;
        const auto document = fake.folderFile().getChildFile ("show report $HOME.html");
        ASSERT_TRUE (UrlOpener::get().open (juce::URL (document)));

        EXPECT_EQ (juce::URL (fake.waitForRecord().trimEnd()).getLocalFile(), document);
    }
} // namespace
} // namespace Norvane
