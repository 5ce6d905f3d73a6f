#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::PlatformFolders
{
    /** The user's application-data folder (XDG config home here); the home
        folder's ".config" when the platform reports none. */
    juce::File applicationData();

    /** Where replay exports go by default. */
    juce::File desktop();

    /** Where the show report goes by default. */
    juce::File documents();
}
