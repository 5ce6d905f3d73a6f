/*
 * Drives FrameworkFileSaveDialog through JUCE's modal FileChooserDialogBox. The fixture opens the
 * dialog in a fresh folder under the home directory; each test then answers it with a typed name,
 * hides it, or drops the chooser. The callback counts answers and keeps the chosen file. That lets
 * the tests check it fires once with the right file, once with an empty File on cancel, or not at
 * all, and that no modal component is left afterwards.
 */
#include "platform/FrameworkFileSaveDialog.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace Norvane
{
namespace
{
    // Depth-first search of the component tree that returns the first FileBrowserComponent found,
    // or nullptr.
    juce::FileBrowserComponent* findBrowser (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
                return browser;

            if (auto* browser = findBrowser (*child))
                return browser;
        }

        return nullptr;
    }

    // The framework's dialog in JUCE's form: a modal component the test can
    // answer, hide or outlive.
    class FileSaveDialogTest : public testing::Test
    {
    protected:
        FileSaveDialogTest() { folder.createDirectory(); }

        ~FileSaveDialogTest() override
        {
            // The chooser goes first and messages are pumped, so the dialog is torn down before
            // its folder is deleted.
            chooser.reset();
            Testing::pumpMessages (20);
            folder.deleteRecursively();
        }

        void open()
        {
            chooser = dialog.chooseFileToSave ("Export", folder.getChildFile ("take.wav"), "*.wav",
                                               [this] (const juce::File& file)
                                               {
                                                   ++answers;
                                                   chosen = file;
                                               });
            // Pumps messages so the dialog is showing before the test goes looking for it.
            Testing::pumpMessages (30);
        }

        static juce::FileChooserDialogBox* openDialog() { return Testing::JuceFileSaveDialog::open(); }

        juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("dialog-tests");
        FrameworkFileSaveDialog dialog { false };
        std::unique_ptr<FileSaveDialog::Chooser> chooser;
        int answers = 0;
        std::optional<juce::File> chosen;
    };

    TEST_F (FileSaveDialogTest, AnswersWithTheNameTypedInTheProposedFolder)
    {
        open();
        auto* box = openDialog();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Export");

        auto* browser = findBrowser (*box);
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getRoot(), folder) << "the dialog opens in the proposed folder";

        browser->setFileName ("other.wav");
        box->exitModalState (1);
        // The answer arrives through the message loop, so the test pumps until the callback has
        // run.
        ASSERT_TRUE (Testing::pumpMessagesUntil ([this] { return answers != 0; }));

        EXPECT_EQ (answers, 1);
        EXPECT_EQ (chosen, folder.getChildFile ("other.wav"));
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }

    TEST_F (FileSaveDialogTest, HidingTheDialogCancelsIt)
    {
        open();
        auto* box = openDialog();
        ASSERT_NE (box, nullptr);

        // Hiding counts as a cancel: the callback still runs once, with an empty File.
        box->setVisible (false);
        ASSERT_TRUE (Testing::pumpMessagesUntil ([this] { return answers != 0; }));

        EXPECT_EQ (answers, 1);
        EXPECT_EQ (chosen, juce::File()) << "a cancel";
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }

    TEST_F (FileSaveDialogTest, LettingTheChooserGoClosesTheDialogUnanswered)
    {
        open();
        ASSERT_NE (openDialog(), nullptr);

        chooser.reset();
        // Resetting the chooser removes the modal dialog at once, before any message is pumped;
        // the later pump checks that no answer arrives late.
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

        Testing::pumpMessages (30);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (answers, 0);
    }
}
}
