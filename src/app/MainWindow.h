#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane
{

class MainComponent;

/** The one top-level window. It owns the desk and refuses to close while the
    desk is locked. */
class MainWindow final : public juce::DocumentWindow
{
public:
    MainWindow (const juce::String& name, MainComponent* content);
    ~MainWindow() override;

    void closeButtonPressed() override;

private:
    MainComponent* mainComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

} // namespace Norvane
