/*
 * Turns JUCE popup menus into path strings that tests can compare and act on. describe walks the
 * items depth first and gives each submenu item its parents' titles joined with " / ".
 * findMenuItem resolves such a path level by level, and chooseMenuItem calls the found item's
 * action directly, without showing the menu.
 */
#include "support/MenuPaths.h"

namespace Norvane::Testing
{
namespace
{
    void describe (const juce::PopupMenu& menu, const juce::String& prefix, juce::StringArray& lines)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            // A separator line carries the prefix of the submenu it sits in.
            if (item.isSeparator)
            {
                lines.add (prefix + "---");
                continue;
            }

            juce::String flags;
            if (! item.isEnabled) flags << "d";
            if (item.isTicked) flags << "t";
            if (item.subMenu != nullptr) flags << ">";

            // For example, a disabled item titled "RF" with a submenu is listed as "RF [d>]", and
            // its children then follow as "RF / ...".
            lines.add (prefix + item.text + (flags.isEmpty() ? "" : " [" + flags + "]"));

            if (item.subMenu != nullptr)
                describe (*item.subMenu, prefix + item.text + " / ", lines);
        }
    }
}

juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe (menu, {}, lines);
    return lines;
}

const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::String& path)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            continue;

        // A whole-title match is tried before descending, so a title that itself contains " / " is
        // still found whole.
        if (item.text == path)
            return &item;

        // The + 3 skips the " / " separator. When the submenu holds no match, the loop goes on to
        // later items that share the prefix.
        if (item.subMenu != nullptr && path.startsWith (item.text + " / "))
            if (auto* found = findMenuItem (*item.subMenu, path.substring (item.text.length() + 3)))
                return found;
    }

    return nullptr;
}

bool chooseMenuItem (const juce::PopupMenu& menu, const juce::String& path)
{
    const auto* item = findMenuItem (menu, path);

    if (item == nullptr || ! item->isEnabled)
        return false;

    // An enabled item with no action still counts as chosen.
    if (item->action != nullptr)
        item->action();

    return true;
}

juce::Component* shownMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    // The popup is found by the component name "menu" among the desktop's components; hidden ones
    // are skipped.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
            return c;

    return nullptr;
}

} // namespace Norvane::Testing
