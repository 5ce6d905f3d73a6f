#include "support/MenuPaths.h"

namespace Norvane::Testing
{

const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::String& path)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            continue;

        if (item.text == path)
            return &item;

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

    if (item->action != nullptr)
        item->action();

    return true;
}

} // namespace Norvane::Testing
