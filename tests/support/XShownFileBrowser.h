#pragma once
// The toolkit's file chooser as a window test finds it on screen.

#include <juce_gui_basics/juce_gui_basics.h>

/** The file browser of the toolkit's file chooser on screen, or null. */
juce::FileBrowserComponent* XshownFileBrowser();
