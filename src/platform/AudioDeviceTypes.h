#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "platform/AudioServerCheck.h"

#include <functional>

namespace Norvane
{

/** Which device types the audio engine opens, and where they come from.

    On the desk both managers create the framework's own types; tests hand in
    their own names and register stand-in types instead, so no real device is
    touched.
*/
struct AudioDeviceTypes
{
    /** The type of the 64-channel input device. */
    juce::String inputType;

    /** The type of the headphone output (its default output device). */
    juce::String listenType;

    /** Registers device types on a fresh manager before its first use; when
        empty the manager creates the framework's built-in types. */
    std::function<void (juce::AudioDeviceManager&)> registerTypes;

    /** Opens a client of the input type's server without starting one and
        says how the server answered (AudioServerCheck::Probe); a stalled
        server may hold it until the probe gives up. Runs on a worker of its
        own (AudioServerCheck), which may outlive the engine, so it holds what
        it needs by value. Empty when the input type has no server to ask. */
    AudioServerCheck::Probe probeServer;

    /** This platform's choice: a JACK server for the multichannel input, with
        its probe, and ALSA's default output for the headphones. */
    static AudioDeviceTypes platform();
};

} // namespace Norvane
