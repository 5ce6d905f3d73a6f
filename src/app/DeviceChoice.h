#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::DeviceChoice
{
    /** The device combo's texts for a transport (0 Dante, 1 AVB). */
    juce::String textWhenEmpty (int transport);
    juce::String textWhenNothingSelected (int transport);

    /** The notice shown when a transport button finds no matching device. */
    juce::String noDeviceTitle (int transport);
    juce::String noDeviceText (int transport);

    /** The 0-based position, in the engine's list, of the first device whose
        name holds one of the transport's keywords (any case); -1 for none.
        Empty names are skipped but keep their position. */
    int autoSelectIndex (const juce::StringArray& deviceNames, int transport);

    /** A cell's label from its device input name: trimmed, "DANTE nn" when
        empty; routed when the name holds ":" or "@". */
    struct ChannelName
    {
        juce::String label;
        bool routed = false;
    };

    ChannelName channelNameFor (const juce::String& deviceInputName, int channel);

    /** "DANTE 01" .. "DANTE 64" for channels 0..63. */
    juce::String defaultChannelLabel (int channel);

    /** The warning CONNECT adds after the status text when inputs are missing. */
    juce::String insufficientChannelsText (const juce::String& statusText);

    /** The warning shown when the 96 kHz rate is chosen. */
    juce::String ninetySixKilohertzText();
}
