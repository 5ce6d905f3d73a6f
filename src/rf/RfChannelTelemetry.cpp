#include "rf/RfChannelTelemetry.h"

namespace Norvane
{

juce::String antennaLabel (int antenna)
{
    switch (antenna)
    {
        case 1:  return "A";
        case 2:  return "B";
        case 3:  return "A+B";
        default: return "-";
    }
}

} // namespace Norvane
