#include "platform/AudioDeviceTypes.h"

namespace Norvane
{

AudioDeviceTypes AudioDeviceTypes::platform()
{
    return { "JACK", "ALSA", {} };
}

} // namespace Norvane
