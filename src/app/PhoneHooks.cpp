/*
 * Connects the phone listen server's hooks to the desk. Channel names and levels are copies taken
 * from the phone snapshot, while channel choice, audio reads and the sample rate go to the audio
 * engine's phone feed. Every lambda captures by reference, so the engine and the snapshot must
 * stay alive while the server can call them.
 */
#include "app/PhoneHooks.h"

#include "audio/AudioEngine.h"
#include "phone/PhoneListenServer.h"
#include "phone/PhoneSnapshot.h"

namespace Norvane
{

void bindPhoneServerHooks (PhoneListenServer& server, AudioEngine& engine, PhoneSnapshot& snapshot)
{
    server.getChannelNames = [&snapshot] { return snapshot.copyNames(); };
    server.getLevels = [&snapshot] { return snapshot.copyLevels(); };

    server.onListenChannel = [&engine] (int channel)
    {
        // An out-of-range channel changes nothing, but the drain below still runs, so every listen
        // request flushes the backlog.
        if (channel >= -1 && channel <= 63)
            engine.setPhoneChannel (channel);

        // The new owner starts with fresh audio, not the last one's backlog.
        engine.drainPhoneFifo();
    };

    server.readAudio = [&engine] (float* destination, int count) { return engine.readPhoneAudio (destination, count); };
    server.getSampleRate = [&engine] { return engine.sampleRate.load(); };
}

} // namespace Norvane
