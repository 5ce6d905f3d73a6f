// Prints where the desk's toolbar and header buttons are for a desk size, one
// "name x y" line per button (the centre, in desk coordinates), so scripts can
// click them. Usage: tavix-desk-positions [width height]
#include "app/DeskLayout.h"

#include <iostream>

int main (int argc, char** argv)
{
    const auto width = argc > 2 ? juce::String (argv[1]).getIntValue() : 1600;
    const auto height = argc > 2 ? juce::String (argv[2]).getIntValue() : 1000;
    const auto layout = Norvane::DeskLayout::compute (width, height, 0, 0);

    const std::pair<const char*, juce::Rectangle<int>> buttons[] {
        { "theme", layout.themeButton }, { "peakhold", layout.peakHoldButton }, { "setup", layout.setupButton },
        { "grid", layout.gridButton },   { "page", layout.pageButton },         { "solo", layout.soloButton },
        { "prev", layout.prevButton },   { "next", layout.nextButton },         { "mute", layout.muteButton },
        { "device", layout.deviceCombo }, { "connect", layout.connectButton },
    };

    for (const auto& [name, bounds] : buttons)
        std::cout << name << ' ' << bounds.getCentreX() << ' ' << bounds.getCentreY() << '\n';

    return 0;
}
