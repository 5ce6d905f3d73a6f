// Writes the desk's QR code of a text as a PNG, for checking the encoder with
// an independent decoder. Prints the symbol's version and mask.
// Usage: tavix-qr TEXT OUT.png
// Exits with 2, writing nothing, when the text is too long for any symbol.
#include "phone/QrEncoder.h"
#include "phone/QrImage.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

int main (int argc, char* argv[])
{
    using namespace Norvane;

    if (argc != 3)
    {
        std::cerr << "usage: tavix-qr TEXT OUT.png\n";
        return 1;
    }

    const auto text = juce::String::fromUTF8 (argv[1]);
    const auto* utf8 = text.toRawUTF8();
    const auto code = encodeQr (std::vector<std::uint8_t> (utf8, utf8 + text.getNumBytesAsUTF8()));

    if (code.size == 0)
    {
        std::cout << "too long: " << text.getNumBytesAsUTF8() << " bytes\n";
        return 2;
    }

    const auto image = makeQrImage (text, juce::Colour (0xFF0A121Fu));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2])));
    output.deleteFile();

    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }

    std::cout << "version " << (code.size - 17) / 4 << " mask " << code.mask << " side " << image.getWidth() << "\n";
    return 0;
}
