#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

namespace Norvane
{

/** The replay window's two exports. Each writes beside the target first and
    replaces it only once the whole file is written, so a failure leaves an
    existing file as it was. Both return whether the new file is in place.
    Message thread. */
namespace ReplayExport
{
    /** A mono 16-bit WAV file at sampleRate of the samples, which hold a
        recorded history (steps of 1/32767): each is written back as the very
        16-bit value it was recorded as. False for a rate below 1 Hz. */
    bool writeWav (const juce::File& target, const float* samples, int numSamples, int sampleRate);

    bool writePng (const juce::File& target, const juce::Image& picture);
}

} // namespace Norvane
