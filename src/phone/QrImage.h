#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane
{

/** The QR code of the text's UTF-8 bytes as a white RGB image with the dark
    modules in the given colour and a quiet zone of four modules on every
    side; each module is max(1, 360 / (size + 8)) pixels square, so the image
    is never wider than 360 pixels. An invalid image when the text is too
    long for any symbol. */
juce::Image makeQrImage (const juce::String& text, juce::Colour dark);

/** The pixels per module makeQrImage uses for a symbol of that many modules
    per side. */
int qrImageScale (int modulesPerSide) noexcept;

} // namespace Norvane
