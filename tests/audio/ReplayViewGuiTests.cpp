/*
 * Builds ReplayView windows on a real AudioEngine and checks what a user sees and gets: the empty
 * state and polling, the range choice, the cursor, WAV and PNG exports, failed exports and what
 * becomes of open dialogs. Each test records into one engine channel through the fixture's record
 * helper and makes a view for that channel, mostly after recording. The fixture's scripted file
 * dialog supplies save answers and logs each question, and its message-box recorder logs every
 * warning. Exported WAV files are read back by a separate python3 script, so the checks do not
 * rely on the project's own WAV code.
 */
#include "audio/AudioEngine.h"
#include "audio/ReplaySlot.h"
#include "audio/ReplayView.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/AudioTestBlock.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // Samples per second of a 48 kHz device; the device-rate cases expect the history to keep this
    // rate.
    constexpr int rate = 48000;

    /** Every kind of sample a recording holds: full scale both ways, clipped
        input, silence and the smallest steps. */
    float testSignal (int i)
    {
        // Indices 0 to 6 cover the edge cases and every later index is a sine at 0.8, so any
        // recording of seven or more samples holds all of them. The expected stored values come
        // from ReplaySlot::toStored, so the test does not fix how clipping or rounding works.
        switch (i)
        {
            case 0:  return 1.0f;
            case 1:  return -1.0f;
            case 2:  return 1.5f;
            case 3:  return -3.0f;
            case 4:  return 0.0f;
            case 5:  return 1.0f / 32767.0f;
            case 6:  return -1.0f / 32767.0f;
            // For example i = 7 gives sin(0.259) * 0.8, about 0.205.
            default: return std::sin ((float) i * 0.037f) * 0.8f;
        }
    }

    /** What a Python script prints about a file (its first argument). */
    juce::String runPythonOn (const juce::String& script, const juce::File& file)
    {
        juce::ChildProcess python;

        // With -c the script runs inline and the file path becomes sys.argv[1]; if python3 cannot
        // start, the returned text makes the caller's size check fail with a readable message.
        if (! python.start (juce::StringArray { "python3", "-c", script, file.getFullPathName() }))
            return "python3 did not start";

        // Trimming drops the final newline so a one-line result compares exactly.
        return python.readAllProcessOutput().trim();
    }

    /** What an independent reader finds in a WAV file: its format line, then
        its samples. */
    juce::StringArray readWithPython (const juce::File& wav)
    {
        // The unpack format reads n little-endian signed 16-bit values, which is only right for
        // mono 16-bit files; the format line lets the caller check exactly that.
        const juce::String script ("import sys, struct, wave\n"
                                   "w = wave.open(sys.argv[1], 'rb')\n"
                                   "n = w.getnframes()\n"
                                   "print(w.getframerate(), w.getnchannels(), w.getsampwidth(), n)\n"
                                   "print(' '.join(map(str, struct.unpack('<%dh' % n, w.readframes(n)))))\n");
        return juce::StringArray::fromLines (runPythonOn (script, wav));
    }

    /** An independent reading of a WAV file holding a tone: its format line
        and the tone's frequency, from the rising zero crossings. */
    juce::String readToneWithPython (const juce::File& wav)
    {
        // Frequency is the number of full periods between the first and last rising crossing
        // divided by their span in seconds: a 1 kHz tone at 48000 rises every 48 samples, so (k -
        // 1) * 48000 / ((k - 1) * 48) gives 1000.0. Fewer than two crossings print 0.
        const juce::String script ("import sys, struct, wave\n"
                                   "w = wave.open(sys.argv[1], 'rb')\n"
                                   "n, r = w.getnframes(), w.getframerate()\n"
                                   "s = struct.unpack('<%dh' % n, w.readframes(n))\n"
                                   "up = [i for i in range(1, n) if s[i - 1] < 0 <= s[i]]\n"
                                   "f = (len(up) - 1) * r / (up[-1] - up[0]) if len(up) > 1 else 0\n"
                                   "print(r, w.getnchannels(), w.getsampwidth(), n, '%.1f' % f)\n");
        return runPythonOn (script, wav);
    }

    class ReplayViewTest : public testing::Test
    {
    protected:
        // Each test gets a fresh folder, and the destructor removes it with everything in it, so
        // file counts start from zero.
        ReplayViewTest() { folder.createDirectory(); }
        ~ReplayViewTest() override { folder.deleteRecursively(); }

        // An ASSERT failure here returns only from this helper, but gtest still marks the test as
        // failed.
        void record (int ch, int numSamples, const std::function<float (int)>& f)
        {
            ASSERT_TRUE (engine.startReplay (ch));
            Testing::feedChannel (engine, ch, numSamples, f, 4800);
        }

        std::unique_ptr<ReplayView> makeView (int ch)
        {
            // The views live in the test bodies, so each is destroyed before the engine and theme
            // that it points to.
            return std::make_unique<ReplayView> (&engine, &theme, ch, "VOX-LEAD");
        }

        // Counts files and folders under any name, so a leftover temporary or partial file of any
        // kind shows up.
        int allFilesInFolder() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); }

        // Under the test program's own home: parallel test programs never share it.
        juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("replay-exports");
        Testing::RecordingMessageBoxes boxes;
        Testing::ScriptedFileSaveDialog dialog;
        AudioEngine engine;
        ThemeBroadcaster theme;
    };

    // The view is made before anything is recorded, so the sample count can only change through
    // the view's own polling.
    TEST_F (ReplayViewTest, ASilentChannelShowsTheEmptyStateAndKeepsPolling)
    {
        auto view = makeView (2);

        EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (0, 0, 760, 320));
        EXPECT_EQ (view->getRecordedSamples(), 0);
        EXPECT_TRUE (view->getPeaks().empty());
        EXPECT_EQ (view->getRangeCombo().getText(), "Full (5 min)");

        view->exportWav();
        EXPECT_TRUE (dialog.asked.empty()) << "nothing to export";

        record (2, rate / 2, [] (int) { return 0.5f; });
        // Waiting on the message loop rather than calling refresh proves the view polls the
        // recorder by itself.
        ASSERT_TRUE (Testing::pumpMessagesUntil ([&view] { return view->getRecordedSamples() != 0; }))
            << "the window polls the recorder by itself";
        EXPECT_EQ (view->getRecordedSamples(), rate / 2);
        // One peak for each pixel column of the wave area.
        EXPECT_EQ ((int) view->getPeaks().size(), view->getWaveArea().getWidth());

        engine.stopReplay (2);
        view->refresh();
        EXPECT_EQ (view->getRecordedSamples(), 0);
        EXPECT_TRUE (view->getPeaks().empty());
    }

    TEST_F (ReplayViewTest, TheRangeChoiceShowsTheNewestSeconds)
    {
        // 20 s: the oldest 5 s loud, the newest 15 s silent.
        record (4, 20 * rate, [] (int i) { return i < 5 * rate ? 0.8f : 0.0f; });
        // In the full range the 20 s history is stretched over all 736 columns, about 1304 samples
        // each, so the loud 240000 samples fill about the first 184 columns: column 100 is loud
        // and column 300 is silent.
        auto view = makeView (4);
        // The test relies on getPeaks returning the view's own vector, so this reference sees
        // every rebuild below.
        const auto& peaks = view->getPeaks();
        ASSERT_EQ ((int) peaks.size(), 736);

        EXPECT_NEAR (peaks[100].max, 0.8f, 1.0e-4f);
        EXPECT_EQ (peaks[300], ReplayViewRules::Peak {});

        // Sending the change synchronously lets the combo's handler rebuild the peaks before the
        // next check; the newest 15 s are all silent.
        view->getRangeCombo().setSelectedId (ReplayViewRules::RangeId::fifteenSeconds, juce::sendNotificationSync);
        EXPECT_EQ (view->getRangeSeconds(), 15);
        ASSERT_EQ ((int) peaks.size(), 736);
        EXPECT_TRUE (std::all_of (peaks.begin(), peaks.end(), [] (auto p) { return p == ReplayViewRules::Peak {}; }));

        view->setSize (400, 200);
        // 400 minus the two 12-pixel margins leaves 376 columns.
        EXPECT_EQ ((int) peaks.size(), 376) << "rebuilt for the new width";
    }

    TEST_F (ReplayViewTest, TheCursorFollowsPressesInsideTheWaveformAndStaysInsideWhenItShrinks)
    {
        record (1, rate, [] (int i) { return i % 2 == 0 ? 0.5f : -0.5f; });
        auto view = makeView (1);
        const auto wave = view->getWaveArea();
        // The view's default 760 by 320 layout, as the rules tests compute it.
        ASSERT_EQ (wave, juce::Rectangle<int> (12, 46, 736, 254));

        // Sends a press or drag at view coordinates and returns the cursor offset from the wave
        // area's left edge; -1 means no cursor.
        const auto press = [&] (int x, int y, bool drag)
        {
            const auto event = Testing::makeMouseEvent (*view, { (float) x, (float) y });
            drag ? view->mouseDrag (event) : view->mouseDown (event);
            return view->getCursorX();
        };

        EXPECT_EQ (view->getCursorX(), -1.0f);
        EXPECT_EQ (press (5, 100, false), -1.0f) << "in the margin";
        EXPECT_EQ (press (wave.getX(), wave.getY(), false), 0.0f) << "left and top edges belong to the waveform";
        EXPECT_EQ (press (wave.getRight(), 100, false), 0.0f) << "the right edge does not";
        EXPECT_EQ (press (100, wave.getBottom(), true), 0.0f) << "nor the bottom edge";
        // 612 minus the wave's left edge at 12 gives an offset of 600.
        EXPECT_EQ (press (612, 100, true), 600.0f);

        // The new wave area is only 276 wide, but the stored offset stays at 600; only drawing is
        // clamped.
        view->setSize (300, 200);
        EXPECT_EQ (view->getCursorX(), 600.0f) << "the offset survives a resize";

        const auto& amber = darkPalette[PaletteRole::amber];
        // The snapshot is taken in view coordinates, so the wave area's rectangle indexes it
        // directly.
        const auto picture = view->createComponentSnapshot (view->getLocalBounds());
        const auto shrunk = view->getWaveArea();

        int amberPixels = 0;
        const auto countAmber = [&] (juce::Rectangle<int> area)
        {
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    amberPixels += picture.getPixelAt (x, y) == amber ? 1 : 0;
        };

        // A clamped offset of 600 is drawn at column 275, the last column of the wave area.
        countAmber (shrunk.withX (shrunk.getRight() - 1).withWidth (1));
        EXPECT_GT (amberPixels, shrunk.getHeight() / 2) << "the line is drawn at the waveform's last column";

        amberPixels = 0;
        countAmber ({ shrunk.getRight(), 0, view->getWidth() - shrunk.getRight(), view->getHeight() });
        EXPECT_EQ (amberPixels, 0) << "nothing of the cursor in the right margin";
    }

    TEST_F (ReplayViewTest, WavExportHoldsTheRecordedSamplesAsAnIndependentReaderSeesThem)
    {
        constexpr int numSamples = 4800;
        record (3, numSamples, testSignal);
        auto view = makeView (3);

        // Filling the target first shows that export replaces an existing file.
        const auto target = folder.getChildFile ("export.wav");
        ASSERT_TRUE (target.replaceWithText ("an older export"));
        dialog.answer = target;

        view->getExportWavButton().triggerClick();
        // Gives the dialog's answer and the write time to run on the message loop.
        Testing::pumpMessages (30);

        ASSERT_EQ (dialog.asked.size(), 1u);
        EXPECT_EQ (dialog.asked[0].title, "Export replay audio");
        // Channel index 3 appears as ch4 in the suggested name.
        EXPECT_EQ (dialog.asked[0].suggested, PlatformFolders::desktop().getChildFile ("tavix-ch4-replay.wav"));
        EXPECT_EQ (dialog.asked[0].patterns, "*.wav");
        EXPECT_TRUE (boxes.shown.empty()) << "success is silent";
        EXPECT_EQ (allFilesInFolder(), 1) << "no temporary file is left behind";

        const auto read = readWithPython (target);
        ASSERT_EQ (read.size(), 2) << read.joinIntoString ("\n");
        // Sample rate, channel count, bytes per sample and frame count, in that order.
        EXPECT_EQ (read[0], "48000 1 2 " + juce::String (numSamples)) << "rate, channels, bytes per sample, frames";

        juce::StringArray expected;
        for (int i = 0; i < numSamples; ++i)
            expected.add (juce::String (ReplaySlot::toStored (testSignal (i))));

        EXPECT_EQ (read[1], expected.joinIntoString (" "));
    }

    struct DeviceRateCase
    {
        const char* name;
        double deviceRate;
        int historyRate;
    };

    class ReplayDeviceRateTest : public ReplayViewTest, public testing::WithParamInterface<DeviceRateCase> {};

    // The device rate is set on the engine before recording, so the history is made at that rate;
    // a 96 kHz device is expected to give a 48 kHz history with the same length and pitch.
    TEST_P (ReplayDeviceRateTest, AToneKeepsItsLengthAndPitchInTheWindowAndTheFile)
    {
        const auto& c = GetParam();
        engine.sampleRate = c.deviceRate;

        // Two and a half seconds of a 1 kHz tone as the device delivers it.
        const auto tone = [&c] (int i) { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / c.deviceRate); };
        // For 96 kHz that is 240000 device samples, and the expected history holds 120000, which
        // is 48000 * 5 / 2.
        record (6, (int) (c.deviceRate * 2.5), tone);
        auto view = makeView (6);

        EXPECT_EQ (view->getRecordedRate(), c.historyRate);
        EXPECT_EQ (view->getRecordedSamples(), c.historyRate * 5 / 2);
        EXPECT_DOUBLE_EQ (ReplayViewRules::recordedSeconds (view->getRecordedSamples(), view->getRecordedRate()), 2.5);

        const auto target = folder.getChildFile ("tone.wav");
        dialog.answer = target;
        view->exportWav();
        Testing::pumpMessages (30);

        // The python output splits into five tokens: rate, channels, bytes per sample, frames and
        // frequency.
        const auto read = juce::StringArray::fromTokens (readToneWithPython (target), " ", "");
        ASSERT_EQ (read.size(), 5) << read.joinIntoString (" ");
        EXPECT_EQ (read[0], juce::String (c.historyRate)) << "rate in the header";
        // Joins tokens 1 and 2, the channel count and the sample width.
        EXPECT_EQ (read.joinIntoString (" ", 1, 2), "1 2") << "mono, 16 bits";
        EXPECT_EQ (read[3], juce::String (c.historyRate * 5 / 2)) << "frames: 2.5 s at that rate";
        EXPECT_NEAR (read[4].getDoubleValue(), 1000.0, 1.0) << "the tone's pitch";
    }

    INSTANTIATE_TEST_SUITE_P (Devices, ReplayDeviceRateTest, testing::Values (
        DeviceRateCase { "at44100", 44100.0, 44100 },
        DeviceRateCase { "at48000", 48000.0, 48000 },
        DeviceRateCase { "at96000", 96000.0, 48000 }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    // Channel 9, which is never recorded, still gives a full picture of the window.
    TEST_F (ReplayViewTest, SnapshotIsAPictureOfTheWindowEvenWithNothingRecorded)
    {
        auto view = makeView (9);
        const auto target = folder.getChildFile ("snapshot.png");
        dialog.answer = target;

        view->getSnapshotButton().triggerClick();
        Testing::pumpMessages (30);

        ASSERT_EQ (dialog.asked.size(), 1u);
        EXPECT_EQ (dialog.asked[0].title, "Export snapshot");
        EXPECT_EQ (dialog.asked[0].suggested, PlatformFolders::desktop().getChildFile ("tavix-ch10-replay.png"));
        EXPECT_EQ (dialog.asked[0].patterns, "*.png");
        EXPECT_TRUE (boxes.shown.empty());

        const auto picture = juce::ImageFileFormat::loadFrom (target);
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (picture.getBounds(), view->getLocalBounds());
        // Pixel (2, 2) lies in the margin, so it shows the window background.
        EXPECT_EQ (picture.getPixelAt (2, 2), darkPalette[PaletteRole::windowBackground]);
    }

    //==============================================================================
    enum class Failure { fullDisk, missingFolder, cancelled };

    struct FailureCase
    {
        const char* name;
        bool wav;
        Failure failure;
    };

    class ReplayExportFailureTest : public ReplayViewTest, public testing::WithParamInterface<FailureCase> {};

    // A full disk writes over the existing file while a file-size limit is in force; a missing
    // folder points into a folder that does not exist; a cancel answers with an empty File.
    TEST_P (ReplayExportFailureTest, KeepsTheOldFileAndWarnsUnlessCancelled)
    {
        const auto& c = GetParam();
        record (0, rate, testSignal);
        auto view = makeView (0);

        const auto existing = folder.getChildFile ("take.out");
        ASSERT_TRUE (existing.replaceWithText ("an older export"));

        dialog.answer = c.failure == Failure::fullDisk ? existing
                      : c.failure == Failure::missingFolder ? folder.getChildFile ("gone/take.out")
                      : juce::File();
        {
            // The limit lives only in this block, so the checks below run without it.
            std::optional<Testing::ScopedFileSizeLimit> fullDisk;
            if (c.failure == Failure::fullDisk)
                fullDisk.emplace();

            c.wav ? view->exportWav() : view->exportSnapshot();
        }

        // Whatever fails, the old file keeps its text and no other file appears in the folder.
        EXPECT_EQ (existing.loadFileAsString(), "an older export");
        EXPECT_EQ (allFilesInFolder(), 1) << "no temporary or partial file is left behind";

        if (c.failure == Failure::cancelled)
        {
            EXPECT_TRUE (boxes.shown.empty());
            return;
        }

        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (boxes.shown[0].title, c.wav ? "Export replay audio" : "Export snapshot");
        // The warning names the chosen path, so the user can tell which export failed.
        EXPECT_TRUE (boxes.shown[0].text.contains (dialog.answer.getFullPathName())) << boxes.shown[0].text;
    }

    // The helper builds each case's test name.
    INSTANTIATE_TEST_SUITE_P (Exports, ReplayExportFailureTest, testing::Values (
        FailureCase { "wavOnAFullDisk", true, Failure::fullDisk },
        FailureCase { "wavIntoAMissingFolder", true, Failure::missingFolder },
        FailureCase { "wavCancelled", true, Failure::cancelled },
        FailureCase { "pngOnAFullDisk", false, Failure::fullDisk },
        FailureCase { "pngIntoAMissingFolder", false, Failure::missingFolder },
        FailureCase { "pngCancelled", false, Failure::cancelled }),
        Testing::AudioCaseName());

    TEST_F (ReplayViewTest, ClosingTheWindowClosesItsDialogsUnanswered)
    {
        record (6, rate, testSignal);
        auto view = makeView (6);
        // Holding answers keeps each dialog open until the test answers it or it closes.
        dialog.holdAnswers = true;

        view->exportWav();
        ASSERT_TRUE (dialog.isOpen (0));
        view->exportSnapshot();
        EXPECT_FALSE (dialog.isOpen (0)) << "the next dialog replaces the last";
        ASSERT_TRUE (dialog.isOpen (1));
        view.reset();

        // Answering the second dialog after the view is destroyed must fail, and no file or
        // warning may follow.
        EXPECT_FALSE (dialog.answerHeld (1, folder.getChildFile ("late.png"))) << "the dialog went with the window";
        EXPECT_EQ (allFilesInFolder(), 0);
        EXPECT_TRUE (boxes.shown.empty());
    }

    class ReplayRealDialogTest : public ReplayViewTest, public testing::WithParamInterface<bool> {};

    // Uses the real JUCE save dialog to show that destroying the view takes away its modal dialog
    // and the dialog's window, both at once and after the message loop runs.
    TEST_P (ReplayRealDialogTest, NothingModalOutlivesTheWindow)
    {
        const bool wav = GetParam();
        Testing::JuceFileSaveDialog juceDialog;
        record (7, rate, testSignal);
        auto view = makeView (7);

        wav ? view->exportWav() : view->exportSnapshot();
        Testing::pumpMessages (30);

        auto* open = Testing::JuceFileSaveDialog::open();
        ASSERT_NE (open, nullptr);
        EXPECT_EQ (open->getName(), wav ? "Export replay audio" : "Export snapshot");
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);

        view.reset();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

        Testing::pumpMessages (30);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0) << "the dialog's window is gone too";
        EXPECT_TRUE (boxes.shown.empty());
    }

    INSTANTIATE_TEST_SUITE_P (Exports, ReplayRealDialogTest, testing::Values (true, false),
                              [] (const auto& testInfo) { return std::string (testInfo.param ? "wav" : "png"); });

    TEST_F (ReplayViewTest, ExportWavIsDrawnDisabledWhileNothingIsRecorded)
    {
        auto view = makeView (5);
        auto& button = view->getExportWavButton();
        // Takes a picture of only the button's area of the view.
        const auto pictureOfButton = [&] { return view->createComponentSnapshot (button.getBounds()); };

        EXPECT_FALSE (button.isEnabled());
        const auto disabled = pictureOfButton();

        // After a quarter second of recording, a refresh enables the button.
        record (5, rate / 4, testSignal);
        view->refresh();
        EXPECT_TRUE (button.isEnabled());
        const auto enabled = pictureOfButton();

        int differing = 0;
        for (int y = 0; y < enabled.getHeight(); ++y)
            for (int x = 0; x < enabled.getWidth(); ++x)
                differing += enabled.getPixelAt (x, y) != disabled.getPixelAt (x, y) ? 1 : 0;

        // More than half the button's pixels must change between its enabled and disabled looks.
        EXPECT_GT (differing, enabled.getWidth() * enabled.getHeight() / 2) << "a disabled button looks it";

        engine.stopReplay (5);
        view->refresh();
        EXPECT_FALSE (button.isEnabled()) << "stopping leaves nothing to export";

        // A click on the disabled button must not open a dialog.
        button.triggerClick();
        Testing::pumpMessages (30);
        EXPECT_TRUE (dialog.asked.empty());
    }
}
}
