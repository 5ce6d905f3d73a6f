#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Norvane
{

/** A channel cell's context menu: its items and what a chosen id means.
    Message thread. */
namespace CellMenu
{
    struct NamedColour
    {
        int id;
        const char* name;
        juce::uint32 argb;
    };

    constexpr std::array<NamedColour, 8> namedColours { {
        { 21, "Red",    0xffe85040 },
        { 22, "Orange", 0xffff8c1a },
        { 23, "Yellow", 0xfff0c040 },
        { 24, "Green",  0xff34c275 },
        { 25, "Teal",   0xff2bbfb0 },
        { 26, "Sky",    0xff7ab7e6 },
        { 27, "Purple", 0xffa66cff },
        { 28, "Pink",   0xffe86ab8 },
    } };

    namespace Id
    {
        constexpr int rename = 1;
        constexpr int deployed = 11, micd = 12, checked = 13, clearPrep = 14;
        constexpr int noColour = 20;
        constexpr int stopReplay = 30, startReplay = 31, openReplay = 32;
    }

    /** The replay action handed to the cell's replay hook. */
    namespace ReplayAction
    {
        constexpr int stop = 0, start = 1, open = 2;
    }

    /** The menu for a cell's prep status, colour (ARGB, 0 none) and whether its
        channel records an instant replay. */
    juce::PopupMenu build (int prep, juce::uint32 colour, bool recording);

    /** What a chosen id asks for. */
    struct Choice
    {
        enum class Kind { nothing, rename, prep, colour, replay };

        Kind kind = Kind::nothing;
        int prep = 0;               // Kind::prep
        juce::uint32 colour = 0;    // Kind::colour
        int replayAction = 0;       // Kind::replay
    };

    Choice interpret (int menuId) noexcept;
}

} // namespace Norvane
