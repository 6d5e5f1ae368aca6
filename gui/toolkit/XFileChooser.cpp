/*
 * Routes a request for a file or folder either to an installed presenter or to a single
 * juce::FileChooser, which is kept in static state together with the answer it owes. That state
 * has no lock, which is why the calls must stay on the message thread.
 */
#include "gui/toolkit/XFileChooser.h"

#include <memory>

juce::File XFileChooser::C_lastUsedFolder;

namespace
{
XFileChooser::XPresenter C_presenter;

/** The toolkit's chooser that is showing, with the answer it owes. */
std::unique_ptr<juce::FileChooser> C_showing;
XFileChooser::XAnswer C_showingAnswer;

int xflagsFor(XFileChooser::XMode mode)
{
    switch (mode)
    {
        case XFileChooser::XMode::XsaveFile:
            return juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                   | juce::FileBrowserComponent::warnAboutOverwriting;
        case XFileChooser::XMode::XchooseFolder:
            return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
        case XFileChooser::XMode::XopenFile:
        default:
            return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    }
}
} // namespace

void XFileChooser::XchooseFile(XMode mode, const juce::String& title, const juce::File& start,
                               const juce::String& patterns, XAnswer answer)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (C_presenter)
    {
        // A presenter takes the whole request: the chooser state is not touched, so XisShowing
        // does not report it and the one-at-a-time rule below does not apply.
        C_presenter(mode, title, start, patterns, std::move(answer));
        return;
    }
    if (C_showing != nullptr)
    {
        // One chooser at a time: the earlier caller hears that nothing was chosen.
        auto earlier = std::move(C_showingAnswer);
        C_showing.reset();
        if (earlier)
            earlier(juce::File());
    }
    C_showing = std::make_unique<juce::FileChooser>(title, start, patterns);
    C_showingAnswer = std::move(answer);
    // This address serves only to identify the chooser. The callbacks compare it with C_showing
    // and never dereference it, because the chooser may be gone by then.
    juce::FileChooser* launched = C_showing.get();
    C_showing->launchAsync(xflagsFor(mode), [launched](const juce::FileChooser& finished) {
        if (launched != C_showing.get())
            return; // replaced by a later chooser, whose caller was answered then
        const juce::File chosen = finished.getResult();
        auto done = std::move(C_showingAnswer);
        // The chooser is released after its own callback has returned.
        juce::MessageManager::callAsync([launched] {
            if (launched == C_showing.get())
                C_showing.reset();
        });
        if (done)
            done(chosen);
    });
}

void XFileChooser::XsetPresenter(XPresenter presenter) { C_presenter = std::move(presenter); }

bool XFileChooser::XisShowing() { return C_showing != nullptr; }

void XFileChooser::XdeleteInstance()
{
    // Static objects outlive main, so clearing both functions here releases whatever they captured
    // now and not during static destruction.
    JUCE_ASSERT_MESSAGE_THREAD
    C_showingAnswer = nullptr;
    C_showing.reset();
    C_presenter = nullptr;
}
