#pragma once
// Asks the user for a file to open or save, or for a folder, through the toolkit's own chooser,
// shown asynchronously. Tests put a presenter in its place that answers with a path of their
// choosing, so every caller's road from the choice onwards runs as it does for a user. Message
// thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class XFileChooser
{
public:
    enum class XMode
    {
        XopenFile,
        XsaveFile,
        XchooseFolder
    };

    /** Receives the choice: a file or folder, or juce::File() when the user cancelled. Called on the
        message thread, after the chooser has closed. */
    using XAnswer = std::function<void(const juce::File& chosen)>;

    /** Shows the chooser; the answer comes later. patterns is a toolkit wildcard list ("*.xml;*.txt",
        empty for any file). A chooser already showing is closed first, its caller answered with
        juce::File(). A save asks before it overwrites an existing file. */
    static void XchooseFile(XMode mode, const juce::String& title, const juce::File& start,
                            const juce::String& patterns, XAnswer answer);

    /** What a presenter is given: everything XchooseFile was. It answers (at once or later) through
        answer, exactly once. */
    using XPresenter = std::function<void(XMode mode, const juce::String& title, const juce::File& start,
                                          const juce::String& patterns, XAnswer answer)>;

    /** Puts a presenter in the toolkit's place; an empty one brings the toolkit's chooser back. */
    static void XsetPresenter(XPresenter presenter);

    /** True while the toolkit's chooser is showing. */
    static bool XisShowing();

    /** Closes a showing toolkit chooser without answering its caller and drops the presenter: the
        application calls it at shutdown, while the toolkit is still there to close the chooser. */
    static void XdeleteInstance();

    /** The folder the design side's choosers start in: the folder of the last file chosen there.
        Kept in memory for the run only; never saved or logged. */
    static juce::File C_lastUsedFolder;
};
