#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::Testing
{

/** A menu as lines, one per item, each the item's path (submenu titles and
    the item's text joined with " / ") with its flags in brackets when it has
    any: d disabled, t ticked, > submenu. A separator is its path "---". */
juce::StringArray describeMenu (const juce::PopupMenu& menu);

/** The item of a popup menu at a path such as "RF telemetry / Disconnect all
    receivers", or null. Titles may hold " / " themselves, so each level
    matches a whole title. */
const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::String& path);

/** Runs the action of the item at that path as a click on it would; false
    when there is no such item or it is disabled. */
bool chooseMenuItem (const juce::PopupMenu& menu, const juce::String& path);

/** The window of the popup menu on the screen, if any. */
juce::Component* shownMenuWindow();

} // namespace Norvane::Testing
