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
}
