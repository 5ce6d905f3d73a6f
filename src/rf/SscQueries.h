#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::SscQueries
{

/** The receiver's name (the identity is asked for as well, but not read). */
juce::String device();

/** Level, quality, frequency, mute, name, diversity and warnings of receiver
    channel n (1-based). */
juce::String channel (int n);

/** Battery and type of the transmitter on receiver channel n (1-based). */
juce::String transmitter (int n);

/** The largest datagram a reply to any of these can be. */
constexpr int maxReplyBytes = 4095;

} // namespace Norvane::SscQueries
