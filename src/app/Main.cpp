#include "app/App.h"
#include "platform/DisplayPreparation.h"

namespace Norvane
{
    /** The application factory the framework's entry point calls once. */
    juce::JUCEApplicationBase* createApplication() { return new App(); }
}

int main (int argc, char* argv[])
{
    Norvane::prepareDisplayForWindows();

    juce::JUCEApplicationBase::createInstance = &Norvane::createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
