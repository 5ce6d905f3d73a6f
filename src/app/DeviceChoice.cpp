/*
 * Supplies the texts and choice rules for the device selector of the two transports. Transport 1
 * is matched exactly, and every other value gets the other transport's texts and keywords.
 * autoSelectIndex scans the engine's device names for the transport's keywords, and channelNameFor
 * turns a device input name into a cell label and a routed flag. The remaining functions return
 * fixed notices, some built from UTF-8 literals so their non-ASCII characters survive.
 */
#include "app/DeviceChoice.h"

namespace Norvane::DeviceChoice
{
namespace
{
    // Any transport other than 1, including out-of-range values, gets the second keyword list.
    juce::StringArray keywordsFor (int transport)
    {
        return transport == 1 ? juce::StringArray { "AVB", "MOTU", "Milan" } : juce::StringArray { "Dante", "DVS" };
    }
}

juce::String textWhenEmpty (int transport)
{
    return transport == 1 ? "No AVB interface found" : "No Dante device found";
}

juce::String textWhenNothingSelected (int transport)
{
    return transport == 1 ? "Select your AVB interface" : "Select your Dante device";
}

juce::String noDeviceTitle (int transport)
{
    return juce::String::fromUTF8 (transport == 1 ? "AVB \xe2\x80\x94 no interface detected"
                                                  : "Dante \xe2\x80\x94 no device detected");
}

juce::String noDeviceText (int transport)
{
    if (transport != 1)
        return "No Dante device found. Make sure Dante Virtual Soundcard is running in ASIO mode at 64x64, "
               "and that the PC is on the Dante network.";

    return juce::String::fromUTF8 (
        "Tavix reads AVB audio from an AVB hardware interface, the same way it reads Dante from Dante Virtual Soundcard.\n\n"
        "To meter an AVB / Milan rig (e.g. an L-Acoustics P1 system):\n\n"
        "1. Put a MOTU AVB (or similar) interface on this PC, on the same AVB network as the rig, through an AVB switch.\n"
        "2. In the interface's control app, subscribe it as a listener to the streams you want to hear.\n"
        "3. It then shows up here \xe2\x80\x94 select it and connect.\n\n"
        "A plain network cable into the rig won't work: the P1 has no audio driver for Windows; its audio lives on "
        "the AVB network and needs an AVB interface to receive.");
}

int autoSelectIndex (const juce::StringArray& deviceNames, int transport)
{
    const auto keywords = keywordsFor (transport);

    // Names are tried in list order, so the earliest matching device wins whichever keyword
    // matched. For example, names {"Speakers", "", "x avb"} with transport 1 give 2, since the
    // match ignores case.
    for (int i = 0; i < deviceNames.size(); ++i)
    {
        // Skipping an empty name with continue, rather than removing it, keeps the returned index
        // aligned with the engine's list.
        if (deviceNames[i].isEmpty())
            continue;

        for (const auto& keyword : keywords)
            if (deviceNames[i].containsIgnoreCase (keyword))
                return i;
    }

    // -1 is returned for an empty list as well as when no name matches.
    return -1;
}

juce::String defaultChannelLabel (int channel)
{
    // Channel 0 gives "DANTE 01" and channel 63 gives "DANTE 64"; paddedLeft only pads, so channel
    // 99 would give "DANTE 100".
    return "DANTE " + juce::String (channel + 1).paddedLeft ('0', 2);
}

ChannelName channelNameFor (const juce::String& deviceInputName, int channel)
{
    const auto name = deviceInputName.trim();
    // Routing is tested on the trimmed name, so a blank name, which gets the default label, is
    // never routed. For example, "  Vox 1@Rx  " gives label "Vox 1@Rx" with routed true.
    return { name.isEmpty() ? defaultChannelLabel (channel) : name, name.containsAnyOf (":@") };
}

juce::String insufficientChannelsText (const juce::String& statusText)
{
    // The caller's status text comes first unchanged, followed by a blank line and the fixed
    // advice.
    return statusText
         + juce::String::fromUTF8 ("\n\nThe app requires 64 channels of Dante input. Open Dante Virtual Soundcard and "
                                   "configure it for 64\xc3\x97" "64 at 48 kHz (ASIO mode), then ensure your Dante network "
                                   "has a clock leader present.");
}

juce::String ninetySixKilohertzText()
{
    return "Switching to 96 kHz requires:\n\n"
           "  - Dante Virtual Soundcard PRO license (free DVS is 48k only)\n"
           "  - Reconfiguring DVS and your Dante receiver for 96 kHz in Dante Controller\n"
           "  - Channel count drops from 64 to 32 at 96 kHz (Dante bandwidth limit)\n\n"
           "Click CONNECT after reconfiguring DVS.";
}

} // namespace Norvane::DeviceChoice
