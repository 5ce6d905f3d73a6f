#include "app/MainComponent.h"

#include "app/DeskFileText.h"
#include "app/MeterPresets.h"
#include "look/ThemeBroadcaster.h"
#include "platform/MessageBoxes.h"
#include "platform/SafeFileWriter.h"

#include <span>

namespace Norvane
{
namespace
{
    /** A menu action that runs only while the desk exists and is unlocked: a
        menu can outlive the desk, or still be open when it locks. */
    std::function<void()> deskAction (MainComponent& desk, std::function<void (MainComponent&)> body)
    {
        return [safeDesk = juce::Component::SafePointer<MainComponent> (&desk), body = std::move (body)]
        {
            if (auto* d = safeDesk.getComponent(); d != nullptr && ! d->isLocked())
                body (*d);
        };
    }
}

juce::File MainComponent::getPresetsFile() const
{
    return getSettingsFile().getSiblingFile (MeterPresets::fileName);
}

MainComponent::StoredPresets MainComponent::readPresets() const
{
    const auto contents = DeskFileText::load (getPresetsFile());

    if (contents.kind == DeskFileText::Contents::Kind::missing)
        return { juce::var (juce::Array<juce::var>()), false };

    // A file too large to be the desk's, or one it may not read, reads like
    // a malformed one.
    auto list = contents.kind == DeskFileText::Contents::Kind::text ? MeterPresets::parse (contents.text) : std::nullopt;

    if (! list.has_value())
        return { juce::var (juce::Array<juce::var>()), true };

    return { *list, false };
}

juce::var MainComponent::loadPresets() const
{
    return readPresets().list;
}

void MainComponent::savePresets (const StoredPresets& presets)
{
    const auto file = getPresetsFile();

    // A file that no longer reads as a list (a hand edit gone wrong) read as
    // no presets; it is kept aside, never replaced, so the user can mend it.
    const bool stored = (! presets.fileHoldsNoList || DeskFileText::keepAside (file))
                        && SafeFileWriter::replaceWithText (file, MeterPresets::toText (presets.list));

    // A preset the engineer thinks stored must not turn out missing at the show.
    if (! stored)
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Presets",
                                        "The presets could not be saved to " + file.getFullPathName() + ".");
}

void MainComponent::savePreset (const juce::String& name)
{
    std::array<juce::String, 64> labels;

    for (int channel = 0; channel < 64; ++channel)
        labels[(size_t) channel] = cellLabel (channel);

    auto presets = readPresets();
    MeterPresets::store (presets.list, MeterPresets::makePreset (name, labels, colours, theme->meterStyle));
    savePresets (presets);
}

void MainComponent::deletePreset (const juce::String& name)
{
    // Written also when nothing matched, so the file is always a fresh list.
    auto presets = readPresets();
    MeterPresets::removeAll (presets.list, name);
    savePresets (presets);
}

void MainComponent::applyPreset (const juce::var& preset)
{
    const auto look = MeterPresets::lookOf (preset, theme->meterStyle);

    for (int channel = 0; channel < 64; ++channel)
    {
        auto* cell = getCell (channel);

        if (cell == nullptr)
            break;

        if (const auto& label = look.labels[(size_t) channel])
        {
            cell->label = *label;
            cell->customLabel = true;
        }

        colours[(size_t) channel] = look.colours[(size_t) channel];
        cell->colour = look.colours[(size_t) channel];
        cell->repaint();
    }

    if (look.meterStyle != theme->meterStyle)
    {
        theme->meterStyle = look.meterStyle;
        theme->sendChangeMessage();
    }

    saveSettings();
    repaint();
}

void MainComponent::addPresetsSubmenu (juce::PopupMenu& menu)
{
    juce::PopupMenu sub;
    sub.addItem (juce::PopupMenu::Item ("Save current as preset...")
                     .setAction (deskAction (*this, [] (MainComponent& d) { d.showSavePresetDialog(); })));

    const auto presets = loadPresets();

    if (presets.size() > 0)
        sub.addSeparator();

    // A menu of thousands of entries takes seconds to build and cannot be
    // used; the rest stay in the file, and saves and deletes keep them.
    const auto& list = *presets.getArray();
    const auto listed = std::min (list.size(), MeterPresets::maxListed);

    for (const auto& preset : std::span (list.begin(), (size_t) listed))
    {
        const auto title = MeterPresets::titleOf (preset);

        juce::PopupMenu presetMenu;
        presetMenu.addItem (juce::PopupMenu::Item ("Load")
                                .setAction (deskAction (*this, [preset] (MainComponent& d) { d.applyPreset (preset); })));
        presetMenu.addItem (juce::PopupMenu::Item ("Overwrite with current")
                                .setAction (deskAction (*this, [title] (MainComponent& d) { d.savePreset (title); })));
        presetMenu.addItem (juce::PopupMenu::Item ("Delete")
                                .setAction (deskAction (*this, [title] (MainComponent& d) { d.deletePreset (title); })));
        sub.addSubMenu (title, presetMenu);
    }

    if (list.size() > listed)
        sub.addItem (juce::PopupMenu::Item (juce::String (list.size() - listed) + " more presets not listed").setEnabled (false));

    menu.addSubMenu ("Presets", sub);
}

void MainComponent::showSavePresetDialog()
{
    auto* window = new juce::AlertWindow ("Save preset",
                                          "Name this meter setup (labels, colours, meter style).",
                                          juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("name", {}, "Preset name");
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window deletes itself after this callback has read its editor.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeThis = juce::Component::SafePointer<MainComponent> (this),
                                  safeWindow = juce::Component::SafePointer<juce::AlertWindow> (window)] (int result)
                                 {
                                     if (safeThis != nullptr && safeWindow != nullptr)
                                         safeThis->savePresetDialogFinished (result, safeWindow->getTextEditorContents ("name"));
                                 }),
                             true);
}

void MainComponent::savePresetDialogFinished (int result, const juce::String& enteredName)
{
    // A dialog answered while the desk is locked stores nothing.
    if (locked)
        return;

    const auto name = enteredName.trim();

    if (result == 1 && name.isNotEmpty())
        savePreset (name);
}

} // namespace Norvane
