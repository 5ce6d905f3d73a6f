#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Norvane::SafeFileWriter
{
    /** Who may read the file once written. */
    enum class Access
    {
        userOnly,   // settings and presets: they hold the PIN's hash and salt
        usual       // documents the user hands on, such as reports
    };

    /** Replaces a file's content with UTF-8 text whose line breaks are all
        CR LF, readable by the user only unless told otherwise.

        The text goes to a temporary file beside the target first, is flushed
        and its size checked, and only then takes the target's place: a full
        disk or a failed write leaves the old file as it was. A user-only
        file is 0600 from its creation and only ever renamed into place: when
        that fails (a folder stands at the target), the save fails. Returns
        whether the new text is in place. Message thread. */
    bool replaceWithText (const juce::File& target, const juce::String& text, Access access = Access::userOnly);

    /** The same for any content: write puts it on the stream it is given and
        says whether that went well. The file keeps the usual permissions.
        Message thread. */
    bool replaceWith (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);
}
