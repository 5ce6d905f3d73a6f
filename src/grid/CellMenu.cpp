/*
 * Builds a channel cell's popup menu and maps the id the user picks back to a Choice. build and
 * interpret share the Id constants, the namedColours table and prepForId. An id that build adds
 * but interpret does not handle comes back as Kind::nothing.
 */
#include "grid/CellMenu.h"

namespace Norvane::CellMenu
{
namespace
{
    // Maps a menu slot to its prep value: slot 3 (id 14, Clear) is prep 0.
    constexpr std::array<int, 4> prepForId { 1, 2, 3, 0 };   // ids 11..14
}

juce::PopupMenu build (int prep, juce::uint32 colour, bool recording)
{
    juce::PopupMenu menu;
    menu.addItem (Id::rename, "Rename channel...");
    menu.addSeparator();

    menu.addSectionHeader ("RF prep status");
    const std::array<const char*, 4> prepNames { "Deployed", "Mic'd", "Checked", "Clear" };

    // Ticks the item whose prep value equals prep, so prep 0 ticks Clear.
    for (int i = 0; i < 4; ++i)
        menu.addItem (Id::deployed + i, prepNames[(size_t) i], true, prep == prepForId[(size_t) i]);

    juce::PopupMenu colours;

    for (const auto& named : namedColours)
        colours.addItem (named.id, named.name, true, colour == named.argb);

    colours.addSeparator();
    // A colour of 0 ticks None, and a colour not in the table ticks nothing.
    colours.addItem (Id::noColour, "None", true, colour == 0);
    menu.addSubMenu ("Channel colour", colours);

    menu.addSeparator();

    if (recording)
    {
        menu.addItem (Id::openReplay, "Open Instant Replay...");
        menu.addItem (Id::stopReplay, "Stop Instant Replay");
    }
    else
    {
        menu.addItem (Id::startReplay, "Start Instant Replay (5 min rolling)");
    }

    return menu;
}

Choice interpret (int menuId) noexcept
{
    using Kind = Choice::Kind;

    if (menuId == Id::rename)
        return { Kind::rename };

    // For example, id 13 is slot 2 and gives prep 3.
    if (menuId >= Id::deployed && menuId <= Id::clearPrep)
        return { Kind::prep, prepForId[(size_t) (menuId - Id::deployed)] };

    if (menuId == Id::noColour)
        return { Kind::colour, 0, 0 };

    for (const auto& named : namedColours)
        if (menuId == named.id)
            return { Kind::colour, 0, named.argb };

    // Stop, start and open are ids 30..32, so the offset equals the ReplayAction value: id 32
    // gives 2, open.
    if (menuId >= Id::stopReplay && menuId <= Id::openReplay)
        return { Kind::replay, 0, 0, menuId - Id::stopReplay };

    // Any other id, such as 0, yields Kind::nothing.
    return {};
}

} // namespace Norvane::CellMenu
