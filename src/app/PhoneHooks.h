#pragma once

namespace Norvane
{

class AudioEngine;
class PhoneListenServer;
class PhoneSnapshot;

/** Binds the phone server's five hooks to the engine's phone feed and the
    desk's phone snapshot. The hooks run on the phone connection threads: they
    touch only the snapshot (under its lock) and the engine's lock-free phone
    feed. Both must outlive the server's running time. Message thread. */
void bindPhoneServerHooks (PhoneListenServer& server, AudioEngine& engine, PhoneSnapshot& snapshot);

} // namespace Norvane
