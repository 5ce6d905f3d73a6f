#include "platform/PlatformFolders.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // Every test program has a new home of its own, as a new account has:
    // no Desktop, no Documents.
    TEST (PlatformFolders, ExportsProposeAFolderThatExists)
    {
        struct Case { const char* name; juce::File (*folder)(); };

        for (const auto& c : { Case { "Desktop", PlatformFolders::desktop }, Case { "Documents", PlatformFolders::documents } })
        {
            const auto platformFolder = PlatformFolders::home().getChildFile (c.name);
            ASSERT_FALSE (platformFolder.exists()) << c.name;
            EXPECT_EQ (c.folder(), PlatformFolders::home()) << c.name << " missing: the home folder";

            ASSERT_TRUE (platformFolder.createDirectory());
            EXPECT_EQ (c.folder(), platformFolder) << c.name;
            platformFolder.deleteRecursively();
        }

        EXPECT_TRUE (PlatformFolders::home().isDirectory());
    }
}
}
