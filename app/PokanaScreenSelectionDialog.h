#pragma once
// The screen-selection dialog: a small picture of every page of the loaded design with the page's
// name under it, in a scroll window, and "Cancel". Touching a picture reports its page's index + 1,
// "Cancel" reports 0. The pictures are painted once per XsetScreensSelection and not followed
// afterwards. One instance for the run; message thread only.

#include "app/PokanaBaseScreen.h"
#include "gui/toolkit/XScrollWindow.h"
#include "gui/view/XGUISizableComponent.h"

class XControlDisplay;

class PokanaScreenSelectionScreen : public PokanaBaseScreen
{
public:
    explicit PokanaScreenSelectionScreen(juce::Colour highlight);
    ~PokanaScreenSelectionScreen() override;

    /** Places pictures, names and thumbs in rows within the layout width and sizes the screen;
        only with at least one thumb and as many pictures as thumbs. */
    void xlayoutSelection();
    /** Deletes every thumb, picture and name. */
    void xclear();

    juce::OwnedArray<XGUIThumb> thumbs;
    juce::OwnedArray<juce::ImageComponent> pictures;
    juce::OwnedArray<juce::Label> names;
    const juce::Colour highlightColour;
    int layoutWidth = 0;
    int thumbnailWidth = 0;
    int thumbnailHeight = 0;
};

class PokanaScreenSelectionDialog : public XBaseDialog, public XGUISizableComponent
{
public:
    static PokanaScreenSelectionDialog* XgetInstance();
    static void XdeleteInstance();
    ~PokanaScreenSelectionDialog() override;

    /** One picture, name and thumb per non-null entry of pages (which may be null), each page
        painted at width x height and scaled to a fifth, its thumb carrying the entry's index; the
        dialog's area becomes (width − 20) x (height − 20). */
    void XsetScreensSelection(const juce::Array<XControlDisplay*>* pages, int width, int height);
    /** A press on a page's thumb reports index + 1; release and drag report nothing. */
    void XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx, double dy, int index) override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    /** "Cancel" reports 0. */
    void buttonClicked(juce::Button* button);

    juce::TextButton cancelButton;

    static PokanaScreenSelectionDialog* C_Singleton;
    /** Owned by the dialog. */
    static XScrollWindow* C_selectionScroll;
    static PokanaScreenSelectionScreen* C_selectionScreen;

private:
    PokanaScreenSelectionDialog();
    /** Forwards the "Cancel" button (the sizable view is no button listener itself). */
    struct XCancelListener : juce::Button::Listener
    {
        explicit XCancelListener(PokanaScreenSelectionDialog& d) : dialog(d) {}
        void buttonClicked(juce::Button* b) override { dialog.buttonClicked(b); }
        PokanaScreenSelectionDialog& dialog;
    } cancelListener { *this };
};

class PokanaNetworkSelectionScreen : public PokanaBaseScreen
{
public:
    PokanaNetworkSelectionScreen();
    ~PokanaNetworkSelectionScreen() override;

    void paint(juce::Graphics& g) override;
    /** Lays the children out for the present size and the parent's height, then takes the size
        (layout width x that height). */
    void xlayoutScreen();
    /** The done button reports action 4. */
    void buttonClicked(juce::Button* button) override;

    juce::Label titleLabel;
    juce::Label messageLabel;
    juce::ComboBox addressList;
    juce::ImageButton doneButton;
    int layoutWidth = 460;
    int layoutHeight = 250;
    juce::Rectangle<int> logoArea, textArea, titleArea, messageArea, listArea, doneArea;
};

class PokanaNetworkSelectionDialog : public XBaseDialog, public juce::Component
{
public:
    static PokanaNetworkSelectionDialog* XgetInstance();
    static void XdeleteInstance();
    ~PokanaNetworkSelectionDialog() override;

    /** The list gets every non-empty address, item ID = position + 1, the first selected without
        a notice; the message label shows text. Nothing when the screen does not exist. */
    static void XsetSelectionStringArray(const juce::String& text, const juce::StringArray& addresses);
    /** Action 4 reports the selected item ID (0 when none); others are ignored. */
    void XdialogScreenActionHandler(DormekDialogScreenAction action) override;
    void resized() override;

    static PokanaNetworkSelectionDialog* C_Singleton;
    /** Owned by the dialog. */
    static XScrollWindow* C_networkScroll;
    static PokanaNetworkSelectionScreen* C_networkScreen;

private:
    PokanaNetworkSelectionDialog();
};
