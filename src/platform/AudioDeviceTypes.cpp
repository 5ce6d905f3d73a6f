/*
 * Gives this platform's device types: JACK input with its probe, ALSA headphones, built-in types.
 */
#include "platform/AudioDeviceTypes.h"

#include "platform/JackServerProbe.h"

namespace Norvane
{

AudioDeviceTypes AudioDeviceTypes::platform()
{
    return { "JACK", "ALSA", {}, JackServerProbe::ask };
}

} // namespace Norvane
