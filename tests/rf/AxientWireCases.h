/*
 * A table of Axient byte streams, each paired with checks on the channel records it must leave. A
 * test builds a source with the case's starting channel count and feeds it the bytes. It then
 * calls check with an AxientView over the result and the stamp it applied. The checks read
 * channels by zero-based index, while REP and SAMPLE messages count from 1, so "REP 1" lands in
 * channel(0). Values that are rejected or never reported are expected as empty text, 0 or -1
 * depending on the field.
 */
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rf/RfChannelTelemetry.h"

namespace Norvane::Testing
{

/** What a check sees of an Axient source after the bytes went in. */
struct AxientView
{
    // Returns the record at a zero-based index; checks also call it past numChannels and expect a
    // default record there.
    std::function<RfChannelTelemetry (int)> channel;
    // The count after the bytes, which MODEL replies can change.
    int numChannels;
};

/** Bytes an Axient receiver sends, and what they must do to the records.
    Shared by the parser tests (cut at every byte) and the client tests (sent
    by a fake receiver over loopback, in pieces). Records are stamped with
    the time `stampMs` by whoever applies them. */
struct AxientWireCase
{
    const char* name;
    // The count the source starts with; the MODEL cases start from 2 or 4 so a change shows.
    int channelCount;
    std::string bytes;
    // Receives the stamp the caller applied, so cases compare lastUpdateMs with it rather than
    // with a fixed value.
    std::function<void (const AxientView&, juce::int64 stampMs)> check;
};

// Lets GoogleTest print a case by its name instead of its bytes.
inline void PrintTo (const AxientWireCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<AxientWireCase> axientWireCases()
{
    using R = RfChannelTelemetry;
    // Wraps the fields as a SAMPLE frame; by position they are the channel, a word, quality, two
    // fields, audio level in dB, antenna letters, then LED mask and level for A and for B.
    const auto sample = [] (const char* fields) { return std::string ("<SAMPLE ") + fields + ">"; };

    return {
        { "NameInBraces", 4, "< REP 1 CHAN_NAME {Lead Vox} >",
          [] (const AxientView& v, juce::int64 stamp)
          {
              // The braces and the spaces inside the frame are removed, and a name alone does not
              // mark a transmitter present; channel(1) was untouched, so its stamp stays 0.
              const R r = v.channel (0);
              EXPECT_EQ (r.name, "Lead Vox");
              EXPECT_EQ (r.lastUpdateMs, stamp);
              EXPECT_FALSE (r.txPresent);
              EXPECT_EQ (v.channel (1).lastUpdateMs, 0);
          } },
        { "NameKeepsInnerBlanksAndUtf8", 4, "<REP 2 CHAN_NAME {  Caf\xc3\xa9  L  }>",
          [] (const AxientView& v, juce::int64) { EXPECT_EQ (v.channel (1).name, juce::String::fromUTF8 ("Caf\xc3\xa9  L")); } },
        { "KindAndKeyInAnyCase", 4, "<rep 1 chan_name x><Rep 1 Tx_Model {AD2}>",
          [] (const AxientView& v, juce::int64)
          {
              // The message kind and the key both match without regard to case, and each of two
              // back-to-back frames applies.
              EXPECT_EQ (v.channel (0).name, "x");
              EXPECT_EQ (v.channel (0).txModel, "AD2");
          } },
        { "TransmitterIdMakesItPresent", 4, "<REP 1 TX_DEVICE_ID {TX-LEAD}>",
          [] (const AxientView& v, juce::int64)
          {
              // A non-blank device id sets the transmitter name and marks it present.
              EXPECT_EQ (v.channel (0).txName, "TX-LEAD");
              EXPECT_TRUE (v.channel (0).txPresent);
          } },
        { "BlankIdAndNoBarsIsAbsent", 4, "<REP 1 TX_DEVICE_ID {TX1}><REP 1 TX_DEVICE_ID {   }>",
          [] (const AxientView& v, juce::int64) { EXPECT_FALSE (v.channel (0).txPresent); } },
        { "UnknownMarkersClearModelAndType", 4,
          "<REP 1 TX_MODEL AD2><REP 1 TX_MODEL {unknown}><REP 1 TX_BATT_TYPE LION><REP 2 TX_BATT_TYPE UNKN>",
          [] (const AxientView& v, juce::int64)
          {
              // A TX_MODEL of "unknown" clears the model set just before it, and a battery type of
              // UNKN clears channel 2's; other values are stored as given.
              EXPECT_EQ (v.channel (0).txModel, "");
              EXPECT_EQ (v.channel (0).batteryType, "LION");
              EXPECT_EQ (v.channel (1).batteryType, "");
          } },
        { "FrequencyInKilohertzAndDotted", 4, "<REP 1 FREQUENCY 0578125><REP 2 FREQUENCY {578.125}>",
          [] (const AxientView& v, juce::int64)
          {
              // "0578125" has no dot and is read as kilohertz, 578125 kHz = 578.125 MHz; the
              // braced "578.125" has a dot and is read as megahertz.
              EXPECT_DOUBLE_EQ (v.channel (0).frequencyMHz, 578.125);
              EXPECT_DOUBLE_EQ (v.channel (1).frequencyMHz, 578.125);
          } },
        { "FrequencyNotFiniteOrImpossibleIsNotReported", 4,
          "<REP 1 FREQUENCY 578.125><REP 1 FREQUENCY NAN.><REP 2 FREQUENCY {1e999.}><REP 3 FREQUENCY 99999999999999999999>"
          "<REP 4 FREQUENCY 0.5>",
          [] (const AxientView& v, juce::int64)
          {
              // Each frequency must end at 0.0: channel 1 held 578.125, so a NaN text clears a
              // held value; 1e999 overflows, the 20-digit kilohertz value is out of range, and 0.5
              // MHz is below the lowest accepted.
              for (int i = 0; i < 4; ++i)
                  EXPECT_EQ (v.channel (i).frequencyMHz, 0.0) << i;
          } },
        { "FrequencyAtTheEndsOfTheRange", 4, "<REP 1 FREQUENCY 1.0><REP 2 FREQUENCY 10000000><REP 3 FREQUENCY 10000.001>",
          [] (const AxientView& v, juce::int64)
          {
              // 1.0 MHz and 10000000 kHz, which is 10000 MHz, are both accepted as the ends of the
              // range; 10000.001 is just past the top and gives 0.
              EXPECT_DOUBLE_EQ (v.channel (0).frequencyMHz, 1.0);
              EXPECT_DOUBLE_EQ (v.channel (1).frequencyMHz, 10000.0);
              EXPECT_EQ (v.channel (2).frequencyMHz, 0.0);
          } },
        { "BatteryBarsValidMakesPresent", 4, "<REP 1 TX_BATT_BARS 3>",
          [] (const AxientView& v, juce::int64)
          {
              // A bar count in range is stored and on its own marks the transmitter present.
              EXPECT_EQ (v.channel (0).batteryBars, 3);
              EXPECT_TRUE (v.channel (0).txPresent);
          } },
        { "BatteryBarsSentinel", 4, "<REP 1 TX_BATT_BARS 255><REP 2 TX_DEVICE_ID TX2><REP 2 TX_BATT_BARS 255><REP 3 TX_BATT_BARS -1>",
          [] (const AxientView& v, juce::int64)
          {
              // 255 and -1 both store -1 bars; channel 1 has nothing else saying present, while
              // channel 2 keeps presence from its device id.
              EXPECT_EQ (v.channel (0).batteryBars, -1);
              EXPECT_FALSE (v.channel (0).txPresent);
              EXPECT_TRUE (v.channel (1).txPresent);   // the id still says a transmitter is there
              EXPECT_EQ (v.channel (2).batteryBars, -1);
          } },
        { "PresenceDoesNotDependOnReplyOrder", 4,
          "<REP 1 TX_BATT_BARS 2><REP 1 TX_DEVICE_ID {}><REP 2 TX_DEVICE_ID {}><REP 2 TX_BATT_BARS 2>"
          "<REP 3 TX_BATT_BARS 4><REP 3 TX_BATT_BARS 255>",
          [] (const AxientView& v, juce::int64)
          {
              // Presence is worked out from the current fields, not from the last reply: valid
              // bars keep channels 1 and 2 present despite a blank id in either order, and channel
              // 3's bars replaced by 255 leave nothing saying present.
              EXPECT_TRUE (v.channel (0).txPresent);
              EXPECT_TRUE (v.channel (1).txPresent);
              EXPECT_FALSE (v.channel (2).txPresent);   // nothing left that says present
          } },
        { "BatteryMinutesAndHealthRanges", 4,
          "<REP 1 TX_BATT_MINS 65535><REP 2 TX_BATT_MINS 59999><REP 3 TX_BATT_MINS -5>"
          "<REP 1 TX_BATT_HEALTH_PERCENT 100><REP 2 TX_BATT_HEALTH_PERCENT 101><REP 4 TX_BATT_MINS 99999999999999999999>",
          [] (const AxientView& v, juce::int64)
          {
              // Minutes accept 59999 but not 65535, a negative or a value past the int range, each
              // of which gives -1; health accepts 100 and rejects 101.
              EXPECT_EQ (v.channel (0).batteryMinutes, -1);
              EXPECT_EQ (v.channel (1).batteryMinutes, 59999);
              EXPECT_EQ (v.channel (2).batteryMinutes, -1);
              EXPECT_EQ (v.channel (3).batteryMinutes, -1);
              EXPECT_EQ (v.channel (0).batteryHealth, 100);
              EXPECT_EQ (v.channel (1).batteryHealth, -1);
          } },
        { "Flags", 4,
          "<REP 1 AUDIO_MUTE ON><REP 2 AUDIO_MUTE OFF><REP 1 INTERFERENCE_STATUS DETECTED><REP 2 INTERFERENCE_STATUS none>"
          "<REP 1 ENCRYPTION_STATUS enabled><REP 2 ENCRYPTION_STATUS ON><REP 3 ENCRYPTION_STATUS OFF>",
          [] (const AxientView& v, juce::int64)
          {
              // ON and DETECTED set a flag, and OFF and "none" clear it; for encryption both
              // "enabled" and "ON" count as on.
              EXPECT_TRUE (v.channel (0).muted);
              EXPECT_FALSE (v.channel (1).muted);
              EXPECT_TRUE (v.channel (0).interference);
              EXPECT_FALSE (v.channel (1).interference);
              EXPECT_TRUE (v.channel (0).encrypted);
              EXPECT_TRUE (v.channel (1).encrypted);
              EXPECT_FALSE (v.channel (2).encrypted);
          } },
        { "ChannelQualityRange", 4, "<REP 1 CHAN_QUALITY 5><REP 2 CHAN_QUALITY 6>",
          [] (const AxientView& v, juce::int64)
          {
              // Quality 5 is kept, and 6 is out of range and gives -1.
              EXPECT_EQ (v.channel (0).quality, 5);
              EXPECT_EQ (v.channel (1).quality, -1);
          } },
        { "UnknownKeyStillStamps", 4, "<REP 2 SLOT_RF_OUTPUT 3>",
          [] (const AxientView& v, juce::int64 stamp) { EXPECT_EQ (v.channel (1).lastUpdateMs, stamp); } },
        { "ChannelBeyondTheReceiverChangesNothing", 2, "<REP 3 CHAN_NAME x><REP 0 CHAN_NAME y><REP 9999999999 CHAN_NAME z>",
          [] (const AxientView& v, juce::int64)
          {
              // With two channels, REP 3, REP 0 and an index past the int range are all ignored,
              // and nothing shows up at any index up to 3.
              EXPECT_EQ (v.numChannels, 2);
              for (int i = 0; i < 4; ++i)
              {
                  EXPECT_EQ (v.channel (i).lastUpdateMs, 0) << i;
                  EXPECT_EQ (v.channel (i).name, "") << i;
              }
          } },
        { "ModelAd4dShrinks", 4, "<REP 3 CHAN_NAME gone><REP MODEL {AD4D}>",
          [] (const AxientView& v, juce::int64)
          {
              // An AD4D model reply shrinks the count to 2 and clears the third channel's name and
              // stamp, even though the frame carries no channel number.
              EXPECT_EQ (v.numChannels, 2);
              EXPECT_EQ (v.channel (2).name, "");
              EXPECT_EQ (v.channel (2).lastUpdateMs, 0);
          } },
        { "ModelAd4qGrows", 2, "<REP 0 MODEL ad4q><REP 4 CHAN_NAME four>",
          [] (const AxientView& v, juce::int64)
          {
              // An ad4q reply, matched without regard to case, raises the count to 4, so the REP 4
              // after it lands in index 3.
              EXPECT_EQ (v.numChannels, 4);
              EXPECT_EQ (v.channel (3).name, "four");
          } },
        { "OtherModelKeepsTheCount", 2, "<REP 0 MODEL ULXD4Q>",
          [] (const AxientView& v, juce::int64) { EXPECT_EQ (v.numChannels, 2); } },
        { "SampleFields", 4, sample ("1 ALL 4 0 0 -23 AX 31 054 7 012"),
          [] (const AxientView& v, juce::int64 stamp)
          {
              // Antenna letters "AX" give 1, LEDs and levels are stored as sent, level 54 gives 4
              // bars and rssi 54 - 120 = -66; a sample does not mark a transmitter present.
              const R r = v.channel (0);
              EXPECT_EQ (r.lastUpdateMs, stamp);
              EXPECT_EQ (r.quality, 4);
              EXPECT_EQ (r.audioLevelDb, -23.0f);
              EXPECT_EQ (r.antenna, 1);
              EXPECT_EQ (r.rfLedsA, 31);
              EXPECT_EQ (r.rfLevelA, 54);
              EXPECT_EQ (r.rfLedsB, 7);
              EXPECT_EQ (r.rfLevelB, 12);
              EXPECT_EQ (r.rfBars, 4);
              EXPECT_EQ (r.rssiDbm, -66.0f);   // the level scale is dBm + 120
              EXPECT_FALSE (r.txPresent);
          } },
        { "SampleNoActiveAntenna", 4, sample ("2 ALL 9 0 0 -10 XX 31 070 31 070"),
          [] (const AxientView& v, juce::int64)
          {
              // "XX" names no antenna, giving 0 and 0 bars even with level 70 on both; quality 9
              // is out of range and gives -1.
              EXPECT_EQ (v.channel (1).antenna, 0);
              EXPECT_EQ (v.channel (1).rfBars, 0);
              EXPECT_EQ (v.channel (1).quality, -1);
          } },
        { "SampleBarThresholds", 4,
          sample ("1 x 1 x x 0 ab 0 055 0 0") + sample ("2 x 1 x x 0 B 0 0 0 044") + sample ("3 x 1 x x 0 A 0 8 0 0")
              + sample ("4 x 1 x x 0 b 0 7 0 -3"),
          [] (const AxientView& v, juce::int64)
          {
              // Letters count in either case, so "ab" gives antenna 3 and "B" gives 2; 55, 44 and
              // 8 give 5, 4 and 1 bars, while 7 gives 0.
              EXPECT_EQ (v.channel (0).rfBars, 5);
              EXPECT_EQ (v.channel (0).antenna, 3);
              EXPECT_EQ (v.channel (1).rfBars, 4);
              EXPECT_EQ (v.channel (1).antenna, 2);
              EXPECT_EQ (v.channel (2).rfBars, 1);
              EXPECT_EQ (v.channel (3).rfBars, 0);
          } },
        { "SampleBarsJustBelowThresholds", 4,
          sample ("1 x 1 x x 0 A 0 54 0 0") + sample ("2 x 1 x x 0 A 0 43 0 0") + sample ("3 x 1 x x 0 A 0 32 0 0")
              + sample ("4 x 1 x x 0 A 0 21 0 0"),
          [] (const AxientView& v, juce::int64)
          {
              // Each level sits one below one of the previous case's bar edges: 54 gives 4 rather
              // than 5, 43 gives 3, 32 gives 2 and 21 gives 1.
              EXPECT_EQ (v.channel (0).rfBars, 4);
              EXPECT_EQ (v.channel (1).rfBars, 3);
              EXPECT_EQ (v.channel (2).rfBars, 2);
              EXPECT_EQ (v.channel (3).rfBars, 1);
          } },
        { "SampleWithoutLevelsKnown", 4, sample ("1 x 1 x x 0 A 0 -1 0 -1"),
          [] (const AxientView& v, juce::int64) { EXPECT_EQ (v.channel (0).rssiDbm, -120.0f); } },
        { "SampleImpossibleLevelsAndMasksAreNotReported", 4,
          sample ("1 x 1 x x 99999999999 A 32 2147483647 -1 151") + sample ("2 x 1 x x 0 B 0 150 31 0"),
          [] (const AxientView& v, juce::int64)
          {
              // An audio value past the int range still leaves a finite level; LED masks of 32 and
              // -1 and levels of 2147483647 and 151 become -1, so bars are -1 and rssi is -120;
              // channel 2 shows 150 and 31 still accepted, 150 giving 30 dBm.
              const R r = v.channel (0);
              EXPECT_EQ (r.rfLedsA, -1);
              EXPECT_EQ (r.rfLevelA, -1);
              EXPECT_EQ (r.rfLedsB, -1);
              EXPECT_EQ (r.rfLevelB, -1);
              EXPECT_EQ (r.rssiDbm, -120.0f);
              EXPECT_EQ (r.rfBars, -1);
              EXPECT_TRUE (std::isfinite (r.audioLevelDb));
              EXPECT_EQ (v.channel (1).rfLevelA, 150);
              EXPECT_EQ (v.channel (1).rfLedsB, 31);
              EXPECT_EQ (v.channel (1).rssiDbm, 30.0f);
          } },
        { "SampleLevelsBeyondTheScaleLeaveTheStrengthUnknown", 4,
          sample ("1 ALL 5 0 0 100 AB 31 151 31 151") + sample ("2 ALL 5 0 0 100 AB 31 151 31 050")
              + sample ("3 ALL 5 0 0 100 A 0 -7 0 99999") + sample ("4 ALL 5 0 0 100 AB 31 150 31 150"),
          [] (const AxientView& v, juce::int64)
          {
              // Both levels at 151 keep the antenna and LED masks but make bars -1 and rssi -120;
              // channel 2 takes its bars and rssi, 50 - 120 = -70, from B alone, and channel 3 has
              // no readable level.
              const R r = v.channel (0);
              EXPECT_EQ (r.antenna, 3);
              EXPECT_EQ (r.rfLedsA, 31);
              EXPECT_EQ (r.rfLevelA, -1);
              EXPECT_EQ (r.rfLevelB, -1);
              EXPECT_EQ (r.rfBars, -1);   // not known, which is not "no signal"
              EXPECT_EQ (r.rssiDbm, -120.0f);
              EXPECT_EQ (r.quality, 5);

              EXPECT_EQ (v.channel (1).rfBars, 4) << "the one readable level counts";
              EXPECT_EQ (v.channel (1).rssiDbm, -70.0f);
              EXPECT_EQ (v.channel (2).rfBars, -1);
              EXPECT_EQ (v.channel (3).rfBars, 5) << "the top of the scale is the strongest signal";
              EXPECT_EQ (v.channel (3).rssiDbm, 30.0f);
          } },
        { "SampleKeepsPresenceAndFlags", 4, "<REP 1 TX_DEVICE_ID TX1><REP 1 AUDIO_MUTE ON>" + sample ("1 x 1 x x 0 AB 0 60 0 60"),
          [] (const AxientView& v, juce::int64)
          {
              // A sample leaves presence and mute from earlier replies in place.
              EXPECT_TRUE (v.channel (0).txPresent);
              EXPECT_TRUE (v.channel (0).muted);
          } },
        { "SampleTooShortOrBadChannelChangesNothing", 4, sample ("1 x 1 x x 0 A 0 60 0") + sample ("1a x 1 x x 0 A 0 60 0 60"),
          [] (const AxientView& v, juce::int64)
          {
              // Ten fields are one short, and "1a" is not a plain channel number, so neither
              // sample applies and the record keeps its 0 stamp and -1 level.
              EXPECT_EQ (v.channel (0).lastUpdateMs, 0);
              EXPECT_EQ (v.channel (0).rfLevelA, -1);
          } },
        { "GarbageAroundFrames", 4, "\r\n?!<>< >garbage<REP 1 CHAN_NAME a>>>noise<NOTE whatever><REP 1 TX_MODEL b>",
          [] (const AxientView& v, juce::int64)
          {
              // CR LF, stray '>', empty and blank frames, text between frames and an unrecognised
              // NOTE message are all skipped without disturbing the REP frames around them.
              EXPECT_EQ (v.channel (0).name, "a");
              EXPECT_EQ (v.channel (0).txModel, "b");
          } },
    };
}

} // namespace Norvane::Testing
