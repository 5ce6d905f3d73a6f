#include "phone/QrImage.h"

#include "phone/QrEncoder.h"

namespace Norvane
{

int qrImageScale (int modulesPerSide) noexcept
{
    return std::max (1, 360 / (modulesPerSide + 8));
}

juce::Image makeQrImage (const juce::String& text, juce::Colour dark)
{
    const auto* utf8 = text.toRawUTF8();
    const std::vector<std::uint8_t> bytes (utf8, utf8 + text.getNumBytesAsUTF8());
    const auto code = encodeQr (bytes);

    if (code.size == 0)
        return {};

    const int scale = qrImageScale (code.size);
    const int side = (code.size + 8) * scale;

    juce::Image image (juce::Image::RGB, side, side, false);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (dark);

    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.isDark (x, y))
                g.fillRect ((x + 4) * scale, (y + 4) * scale, scale, scale);

    return image;
}

} // namespace Norvane
