#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::PlatformFolders
{
    /** The user's application-data folder (XDG config home here); the home
        folder's ".config" when the platform reports none. */
    juce::File applicationData();

    /** The user's home folder. */
    juce::File home();

    /** Where replay exports go by default: the Desktop folder, or the home
        folder while there is no Desktop folder. */
    juce::File desktop();

    /** Where the show report goes by default: the Documents folder, or the
        home folder while there is no Documents folder. */
    juce::File documents();

    /** The user's folder settings are read this far; a larger file is read
        up to its last line break within the bound. */
    constexpr juce::int64 maxUserDirsBytes = 64 * 1024;

    /** The folders the platform names for a home folder. */
    struct Found
    {
        juce::File applicationData, documents, desktop;
    };

    /** The folders JUCE's special locations give for this home, found the
        way it finds them: the XDG_CONFIG_HOME, XDG_DOCUMENTS_DIR or
        XDG_DESKTOP_DIR line of the home's .config/user-dirs.dirs ($HOME
        replaced, quotes removed) whose folder exists, else .config,
        Documents and Desktop in the home. No environment variable is read.
        The file is read only when it is a regular file, without waiting on
        it, and no further than maxUserDirsBytes. The accessors above use the
        folders found for home() once, at their first call. Any thread. */
    Found find (const juce::File& home);
}
