#pragma once
// What every small dialog of the design tool shares: captions, entry fields and group boxes of
// its screens in the dialog colours and fonts, the layout of a screen inside a scroll window above
// Ok and Cancel. The dialogs are single instances, set up from the object they edit before each
// showing and shown by their caller through XModalDialog; a showing ends through
// XBaseDialog::XreportDialogResult and the result travels back as a number with the caller's
// dialog ID. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XScrollWindow.h"

class XControlBaseComponent;

class XConsoleDialogFrame
{
public:
    XConsoleDialogFrame() = delete;

    /** A caption: right-justified, large font, caption colour, takes no clicks. */
    static void XstyleCaption(juce::Label& label, const juce::String& text);
    /** An editable field: large font, editable background, black text. */
    static void XstyleField(juce::TextEditor& field);

    /** A group box of a screen: the rounded outline (50, top, screenWidth - 100, height) in the
        group-box colour and its title at (55, top + 2, titleWidth, 15) in the medium font. */
    static void XpaintGroup(juce::Graphics& g, int screenWidth, int top, int height, const juce::String& title,
                            int titleWidth = 400);

    /** Lays out a dialog of w x h that shows its screen in a scroll window: the scroll window
        (w - 4) x (h - 54) at its position, the screen narrowWidth wide below narrowWidth + 24 and
        w - 24 from there on (its height kept), Ok and Cancel 70 x 30 at
        ((w - 4) / 2 - 110, h - 39) and ((w - 4) / 2 + 40, h - 39). */
    /** A scroll window (bars 12 pixels thick) that shows the screen (not owned by it), added to the
        dialog and visible; the dialog owns both. */
    static XScrollWindow* XmakeScrollWindow(juce::Component& dialog, juce::Component& screen);
    /** Deletes a dialog's screen and scroll window and clears both pointers. */
    template <class Screen>
    static void XdeleteScreen(Screen*& screen, XScrollWindow*& scroll)
    {
        if (scroll != nullptr)
            scroll->setViewedComponent(nullptr, false);
        delete screen;
        delete scroll;
        screen = nullptr;
        scroll = nullptr;
    }

    /** After Ok of a control dialog: the widget's unset MAX and MIN take the parameter's device
        range and its unset STEP becomes 1; when any was unset the widget's document is marked
        modified. */
    static void XfillUnsetRange(XControlBaseComponent& widget, int dspMax, int dspMin);

    static void XlayoutScreenDialog(int w, int h, juce::Viewport& scroll, juce::Component& screen, int narrowWidth,
                                    juce::Button& ok, juce::Button& cancel);
};
