/*
 * Returns Seam's choice of address source, defaulting to a static one that asks getLanAddresses at
 * every call.
 */
#include "phone/LocalAddresses.h"

namespace Norvane
{
namespace
{
    class MachineAddresses final : public LocalAddresses
    {
    public:
        juce::Array<AddressEntry> list() override { return getLanAddresses(); }
    };
}

LocalAddresses& LocalAddresses::get() noexcept
{
    static MachineAddresses machineAddresses;
    return Seam<LocalAddresses>::get (machineAddresses);
}

} // namespace Norvane
