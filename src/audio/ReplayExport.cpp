#include "audio/ReplayExport.h"

#include "platform/ForwardingOutputStream.h"
#include "platform/SafeFileWriter.h"

namespace Norvane::ReplayExport
{
namespace
{
    /** The recorded value back: the history reads a stored k as k / 32767. */
    int sixteenBitValue (float sample) noexcept
    {
        return juce::roundToInt (juce::jlimit (-1.0f, 1.0f, sample) * 32767.0f);
    }
}

bool writeWav (const juce::File& target, const float* samples, int numSamples, int sampleRate)
{
    if (numSamples < 0 || (samples == nullptr && numSamples > 0) || sampleRate < 1)
        return false;

    return SafeFileWriter::replaceWith (target, [samples, numSamples, sampleRate] (juce::OutputStream& out)
    {
        // The writer deletes the stream it is given; the real one stays ours.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new ForwardingOutputStream (out),
                                                                                 (double) sampleRate, 1, 16, {}, 0));
        if (writer == nullptr)
            return false;

        // JUCE's float path truncates to 16 bits and would move every negative
        // sample one step down; whole 16-bit values, left-justified, go through
        // unchanged.
        constexpr int chunk = 32768;
        std::vector<int> ints ((size_t) std::min (chunk, std::max (numSamples, 1)));

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = std::min (chunk, numSamples - start);

            for (int i = 0; i < n; ++i)
                ints[(size_t) i] = sixteenBitValue (samples[start + i]) * 65536;

            const int* channels[] = { ints.data(), nullptr };

            if (! writer->write (channels, n))
                return false;
        }

        writer.reset();   // patches the header with the final length
        return true;
    });
}

bool writePng (const juce::File& target, const juce::Image& picture)
{
    return SafeFileWriter::replaceWith (target, [&picture] (juce::OutputStream& out)
    {
        juce::PNGImageFormat png;
        return png.writeImageToStream (picture, out);
    });
}

} // namespace Norvane::ReplayExport
