#pragma once

#include "phone/LanAddresses.h"
#include "platform/Seam.h"

namespace Norvane
{

/** Where the connect window and the receiver scan get the local address
    list. The real one is getLanAddresses(); tests put a fixed list in its
    place, so nothing under test ever sweeps or shows a real interface.
    Message thread. */
class LocalAddresses
{
public:
    virtual ~LocalAddresses() = default;

    virtual juce::Array<AddressEntry> list() = 0;

    static LocalAddresses& get() noexcept;

    using ScopedOverride = Seam<LocalAddresses>::ScopedOverride;
};

} // namespace Norvane
