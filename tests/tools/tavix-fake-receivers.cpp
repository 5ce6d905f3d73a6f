// Fake wireless receivers on loopback, with telemetry that changes as a show
// goes on: batteries drain, a transmitter drops out and comes back, and
// interference shows up now and then. Point the desk at the printed
// addresses to drive it by hand, or run with --check to have real clients
// read every fake once and report.
//
//   tavix-fake-receivers [--axient N] [--ssc N] [--first-address 127.0.0.21]
//                        [--axient-port 2202] [--ssc-port 45] [--seconds S] [--check]
//
// Port 45 is privileged on Linux: without the right to bind it, run with
// --ssc-port 0 (a free port) or allow it with
// `sysctl net.ipv4.ip_unprivileged_port_start=45`.

#include "rf/SennheiserSSCClient.h"
#include "rf/ShureAxientClient.h"
#include "support/FakeAxientReceiver.h"
#include "support/FakeSscReceiver.h"
#include "support/LoopbackSockets.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
    using namespace Norvane;
    using namespace Norvane::Testing;

    std::atomic<bool> stopRequested { false };

    extern "C" void onStopSignal (int) { stopRequested = true; }

    /** One receiver's telemetry as a function of the seconds since start. */
    struct ShowScenario
    {
        // The receiver number shifts the time windows. On channel 2, receiver 0 is off air from 70
        // to 90 s of every 90, and receiver 1 (offset 17) from 53 to 73 s. On channel 3, receiver
        // 0 sees interference from 52 to 60 s of each minute, and receiver 1 (offset 11) from 41
        // to 49 s.
        int receiver = 0;
        // The clock starts when each scenario is made, not when its fake starts serving.
        double startMs = juce::Time::getMillisecondCounterHiRes();

        double seconds() const { return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0; }

        /** Channel 2 of every receiver is off air for 20 s of every 90 s. */
        bool onAir (int channel) const { return channel != 2 || std::fmod (seconds() + receiver * 17.0, 90.0) < 70.0; }

        /** Channel 3 sees interference for 8 s of every 60 s. */
        bool interfered (int channel) const { return channel == 3 && std::fmod (seconds() + receiver * 11.0, 60.0) > 52.0; }

        /** Charge in percent: each channel drains at its own rate. */
        double charge (int channel) const
        {
            // The start charge drops 9 points per step of (receiver + channel) % 5, so receiver 0
            // channel 1 starts at 91. Channel 1 drains at 3 points a minute, about 30 minutes to
            // empty, and the others at 0.3. The result never goes below 0.
            const double start = 100.0 - 9.0 * ((receiver + channel) % 5);
            const double perMinute = channel == 1 ? 3.0 : 0.3;
            return juce::jmax (0.0, start - perMinute * seconds() / 60.0);
        }

        int level (int channel, double phase) const
        {
            // Off air gives a fixed low level of 3, with no swing.
            if (! onAir (channel))
                return 3;

            // The level swings ±12 around 58, or around 20 under interference, and is clamped to
            // 0..80. The phase separates antenna A (0) from antenna B (2) in the samples, and the
            // SSC RSSI (1).
            const double swing = std::sin (seconds() * 0.4 + phase + channel) * 12.0;
            return (int) juce::jlimit (0.0, 80.0, (interfered (channel) ? 20.0 : 58.0) + swing);
        }

        juce::String name (int channel) const
        {
            static const char* names[] = { "LEAD VOX", "GTR L", "HOST HH", "LAV 1" };
            // Channels 1 to 4 map to the four names in order, so each name appears once per
            // receiver.
            return juce::String (names[(channel - 1) % 4]) + " " + juce::String (receiver + 1);
        }
    };

    std::string axientDump (const ShowScenario& show)
    {
        juce::String dump = "<REP MODEL {AD4Q}>";

        for (int ch = 1; ch <= 4; ++ch)
        {
            const auto prefix = "<REP " + juce::String (ch) + " ";
            const bool air = show.onAir (ch);
            const auto charge = show.charge (ch);

            // With a charge of 91, the dump shows 5 bars and 364 minutes. Off air sends 255 and
            // 65535 in those fields and an empty device ID. For receiver 0 channel 1, the
            // frequency is 470000 + 25 × 275, padded to "0476875". Channel 4 is always muted and
            // channel 1 always encrypted. Quality falls from 5 to 1 under interference.
            dump << prefix << "CHAN_NAME {" << show.name (ch) << "}>"
                 << prefix << "TX_DEVICE_ID {" << (air ? "TX" + juce::String (ch) : juce::String()) << "}>"
                 << prefix << "TX_MODEL {" << (air ? "AD2" : "UNKNOWN") << "}>"
                 << prefix << "TX_BATT_BARS " << (air ? juce::String ((int) std::ceil (charge / 20.0)) : "255") << ">"
                 << prefix << "TX_BATT_MINS " << (air ? juce::String ((int) (charge * 4.0)) : "65535") << ">"
                 << prefix << "TX_BATT_HEALTH_PERCENT 92>"
                 << prefix << "TX_BATT_TYPE LION>"
                 << prefix << "FREQUENCY " << juce::String (470000 + 25 * (show.receiver * 40 + ch * 275)).paddedLeft ('0', 7) << ">"
                 << prefix << "AUDIO_MUTE " << (ch == 4 ? "ON" : "OFF") << ">"
                 << prefix << "INTERFERENCE_STATUS " << (show.interfered (ch) ? "DETECTED" : "NONE") << ">"
                 << prefix << "ENCRYPTION_STATUS " << (ch == 1 ? "ENABLED" : "OFF") << ">"
                 << prefix << "CHAN_QUALITY " << (show.interfered (ch) ? 1 : 5) << ">";
        }

        return dump.toStdString();
    }

    std::string axientSamples (const ShowScenario& show)
    {
        juce::String samples;

        for (int ch = 1; ch <= 4; ++ch)
        {
            const int a = show.level (ch, 0.0), b = show.level (ch, 2.0);
            // The LED count is (level + 8) / 16, clamped to 0..5, turned into that many low bits.
            // Level 58 gives 66 / 16 = 4, which is 15; level 3 gives 0; level 80 gives 5, which is
            // 31.
            const auto leds = [] (int level) { return (1 << juce::jlimit (0, 5, (level + 8) / 16)) - 1; };

            // Antenna letters are "AB" when the two levels are within 6 of each other, otherwise
            // "AX" or "XB" for the stronger one, and "XX" off air. The levels go out as three
            // digits with leading zeros, e.g. 058.
            samples << "<SAMPLE " << ch << " ALL " << (show.interfered (ch) ? 1 : 4) << " 000 000 "
                    << (int) (-30 + 10 * std::sin (show.seconds() * 2.0 + ch)) << " "
                    << (show.onAir (ch) ? (std::abs (a - b) < 6 ? "AB" : (a > b ? "AX" : "XB")) : "XX") << " "
                    << leds (a) << " " << juce::String (a).paddedLeft ('0', 3) << " "
                    << leds (b) << " " << juce::String (b).paddedLeft ('0', 3) << ">";
        }

        return samples.toStdString();
    }

    std::vector<std::string> sscReplies (const ShowScenario& show, const std::string& query)
    {
        const auto json = juce::JSON::parse (juce::String (query));
        auto* object = json.getDynamicObject();

        // A query that is not a JSON object, including one that fails to parse, gets no reply.
        if (object == nullptr)
            return {};

        if (object->hasProperty ("device"))
            return { "{\"device\":{\"name\":\"EM 4 FAKE " + std::to_string (show.receiver + 1)
                     + "\",\"identity\":{\"product\":\"EM4\"}}}" };

        // Only the first rx channel named in the query is answered, as one reply, and any others
        // are ignored.
        for (int ch = 1; ch <= 4; ++ch)
        {
            const auto rx = "rx" + juce::String (ch);

            if (object->hasProperty (rx))
            {
                // On air, RSSI is -120 plus the level, so level 58 gives -62. Off air it is a flat
                // -125.
                const double rssi = show.onAir (ch) ? -120.0 + show.level (ch, 1.0) : -125.0;
                juce::String reply;
                // Interference drops rsqi from 90 to 15. The divi field runs 2, 3, 1, 2 for
                // channels 1 to 4.
                reply << "{\"" << rx << "\":{\"rssi\":" << juce::String (rssi, 1)
                      << ",\"rsqi\":" << (show.interfered (ch) ? 15 : 90)
                      << ",\"frequency\":" << (518000 + 375 * (show.receiver * 8 + ch))
                      << ",\"mute\":" << (ch == 4 ? "true" : "false")
                      << ",\"name\":\"" << show.name (ch) << "\",\"divi\":" << (ch % 3 + 1)
                      << ",\"warnings\":" << (show.interfered (ch) ? "[\"RF interference\"]" : "[]") << "}}";
                return { reply.toStdString() };
            }
        }

        // Only the first txN asked for under "mates" is answered. The gauge is the whole-number
        // charge, and the lifetime is five times the charge.
        if (const auto mates = object->getProperty ("mates"); mates.getDynamicObject() != nullptr)
        {
            for (int ch = 1; ch <= 4; ++ch)
            {
                if (! mates.getDynamicObject()->hasProperty ("tx" + juce::String (ch)))
                    continue;

                const auto charge = show.charge (ch);
                juce::String reply;
                reply << "{\"mates\":{\"tx" << ch << "\":{\"battery\":{\"gauge\":" << (int) charge
                      << ",\"lifetime\":" << (int) (charge * 5.0) << "},\"type\":\"SKM\"}}}";
                return { reply.toStdString() };
            }
        }

        // Any other query gets an empty list, that is, no reply.
        return {};
    }

    juce::String nextAddress (const juce::String& first, int offset)
    {
        auto parts = juce::StringArray::fromTokens (first, ".", {});
        parts.set (3, juce::String (parts[3].getIntValue() + offset));
        return parts.joinIntoString (".");
    }

    /** Reads every fake once with the desk's own clients; true when each
        delivered a record with a transmitter on air. */
    bool checkWithClients (const std::vector<std::unique_ptr<FakeAxientReceiver>>& axients,
                           const std::vector<std::unique_ptr<FakeSscReceiver>>& sscs)
    {
        // Each fake gets the matching client for 4 channels at the fake's own address and port.
        std::vector<std::unique_ptr<RfTelemetrySource>> clients;

        for (auto& fake : axients)
            clients.push_back (std::make_unique<ShureAxientClient> (fake->getAddress(), 4, fake->getPort()));

        for (auto& fake : sscs)
            clients.push_back (makeSennheiserSSCClient (fake->getAddress(), 4, fake->getPort()));

        for (auto& client : clients)
            client->start();

        // Every 20 ms for up to 4 s, the loop checks channel 0 of each client. The loop ends early
        // once every client is connected, has a transmitter and has antenna A above 0. Each pass
        // overwrites the flags, so a client that fails again later ends as failed.
        const auto end = juce::Time::getMillisecondCounterHiRes() + 4000;
        std::vector<bool> ok (clients.size(), false);

        while (juce::Time::getMillisecondCounterHiRes() < end
               && std::find (ok.begin(), ok.end(), false) != ok.end())
        {
            for (size_t i = 0; i < clients.size(); ++i)
                ok[i] = clients[i]->isConnected() && clients[i]->getChannel (0).txPresent
                          && clients[i]->getChannel (0).rfLevelA > 0;

            juce::Thread::sleep (20);
        }

        // The clients are told to stop before the final report, which reads channel 0 again for
        // each.
        for (auto& client : clients)
            client->requestStop();

        bool all = true;

        for (size_t i = 0; i < clients.size(); ++i)
        {
            const auto r = clients[i]->getChannel (0);
            std::cout << (ok[i] ? "ok    " : "FAIL  ") << clients[i]->getDeviceLabel()
                      << "  \"" << r.name << "\" level " << r.rfLevelA << " battery " << r.batteryBars << std::endl;
            all = all && ok[i];
        }

        return all;
    }
}

int main (int argc, char** argv)
{
    // With SIGPIPE ignored, a write to a closed socket returns an error instead of ending the
    // process.
    std::signal (SIGPIPE, SIG_IGN);
    std::signal (SIGINT, onStopSignal);
    std::signal (SIGTERM, onStopSignal);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // This yields the word after the flag, or the fallback when the flag is missing or last.
    // Numbers that do not parse read as 0.
    const auto option = [&] (const char* name, const juce::String& fallback)
    {
        const auto at = args.indexOf (name);
        return (at >= 0 && at + 1 < args.size()) ? args[at + 1] : fallback;
    };

    const int axientCount = option ("--axient", "2").getIntValue();
    const int sscCount = option ("--ssc", "2").getIntValue();
    const auto firstAddress = option ("--first-address", "127.0.0.21");
    const int axientPort = option ("--axient-port", "2202").getIntValue();
    const int sscPort = option ("--ssc-port", "45").getIntValue();
    const double seconds = option ("--seconds", "0").getDoubleValue();
    const bool check = args.contains ("--check");

    // The first address and the one at offset (axient + SSC count) must both be loopback;
    // otherwise the program exits with 2.
    if (! isLoopbackAddress (firstAddress) || ! isLoopbackAddress (nextAddress (firstAddress, axientCount + sscCount)))
    {
        std::cerr << "the fakes only run on loopback addresses (127.x.x.x)" << std::endl;
        return 2;
    }

    std::vector<std::unique_ptr<FakeAxientReceiver>> axients;
    std::vector<std::unique_ptr<FakeSscReceiver>> sscs;
    // Each show is held by a unique_ptr, so its address stays fixed while the vector grows. The
    // dump, sample and reply callbacks capture the show by reference.
    std::vector<std::unique_ptr<ShowScenario>> shows;
    int started = 0;

    // The first axientCount receivers are Axient and the rest SSC, each at the first address plus
    // its index. One that fails is skipped without counting, but its address and show stay used.
    for (int i = 0; i < axientCount + sscCount; ++i)
    {
        const auto address = nextAddress (firstAddress, i);
        auto& show = *shows.emplace_back (std::make_unique<ShowScenario>());
        show.receiver = i;

        if (i < axientCount)
        {
            auto fake = std::make_unique<FakeAxientReceiver> (address, axientPort);

            if (! fake->isListening())
            {
                std::cerr << "Axient  " << address << ":" << axientPort << "  could not listen" << std::endl;
                continue;
            }

            fake->setDump ([&show] { return axientDump (show); });
            fake->setSamples ([&show] { return axientSamples (show); });
            std::cout << "Axient  " << address << ":" << fake->getPort() << "  AD4Q, 4 channels" << std::endl;
            axients.push_back (std::move (fake));
        }
        else
        {
            auto fake = std::make_unique<FakeSscReceiver> (address, sscPort);

            if (! fake->isBound())
            {
                // A port under 1024 gets the hint about --ssc-port 0.
                std::cerr << "EW-DX   " << address << ":" << sscPort << "  could not bind"
                          << (sscPort < 1024 ? " (privileged port: try --ssc-port 0)" : "") << std::endl;
                continue;
            }

            fake->setResponder ([&show] (const std::string& query) { return sscReplies (show, query); });
            std::cout << "EW-DX   " << address << ":" << fake->getPort() << "  EM 4, 4 channels" << std::endl;
            sscs.push_back (std::move (fake));
        }

        ++started;
    }

    // The program exits with 1 when no fake could start.
    if (started == 0)
        return 1;

    // With --check, the program exits with 0 only when every client delivered a record.
    if (check)
        return checkWithClients (axients, sscs) ? 0 : 1;

    // Without --seconds, or with 0 or less, the fakes serve until SIGINT or SIGTERM sets the stop
    // flag.
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (! stopRequested && (seconds <= 0 || juce::Time::getMillisecondCounterHiRes() < end))
        juce::Thread::sleep (50);

    return 0;
}
