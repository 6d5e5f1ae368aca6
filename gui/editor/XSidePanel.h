#pragma once
// The two collapsible side panels that stand beside every design editor: the component library
// panel (the object library tree, left of the editors) and the object property panel (the
// property sheet in a scroll window, right of them). Each exists once in the program, created by
// the first property refresh of any editor and shared by all editors; the host window places
// them, and resizes one when it tells its listeners that it was minimised or expanded.
// XdeleteSidePanels removes both at the end of the run. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/toolkit/XClickableLabel.h"
#include "gui/toolkit/XRotatableLabel.h"
#include "gui/toolkit/XScrollWindow.h"

class XComponentSelectionDisplay;
class XObjectPropertyDisplay;
class XSidePanel;

/** Told, on the message thread, after a side panel was laid out, minimised or expanded. */
class XSidePanelListener
{
public:
    virtual ~XSidePanelListener() = default;
    /** The panel changed its layout (the argument is false for every call of the panels). */
    virtual void XsidePanelChanged(XSidePanel& panel, bool unused) = 0;
};

/** What the two panels share: a title with its tooltip, minimise and expand buttons, the rotated
    title and clickable strip of the minimised panel, the unavailable overlay, the resizable
    border on the editor's side and the panel listeners. */
class XSidePanel : public XClickableLabelListener, public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int C_titleHeight = 20;
    static constexpr int C_buttonSize = 20;
    static constexpr int C_borderThickness = 3;
    static constexpr int C_minimumWidth = 100;
    static constexpr int C_maximumWidth = 350;

    ~XSidePanel() override;

    /** Lays out the children, then tells every listener, last registered first. */
    void resized() override;
    /** Minimises or expands the panel; nothing when the state does not change. The panel keeps
        its size: the listeners are told and the host resizes it. */
    void xminimizePanel(bool minimise);
    /** The minimise button minimises, the expand button expands; others are ignored. */
    void buttonClicked(juce::Button* button) override;
    /** A click on the strip of the minimised panel expands it. */
    void XclickableLabelMouseUp(const juce::MouseEvent& e) override;

    /** Registers a listener once (not owned; null ignored). */
    void XaddPanelListener(XSidePanelListener* listener);
    void XremovePanelListener(XSidePanelListener* listener);

    bool XisMinimized() const { return minimized; }
    juce::ImageButton& XgetMinimizeButton() { return minimizeButton; }
    juce::ImageButton& XgetExpandButton() { return expandButton; }
    XRotatableLabel& XgetRotatedTitle() { return rotatedTitle; }
    XClickableLabel& XgetClickableStrip() { return clickableStrip; }
    juce::Label& XgetTitleLabel() { return titleLabel; }
    juce::Label& XgetUnavailableOverlay() { return unavailableOverlay; }

    /** 1 shows the unavailable overlay over the expanded panel; nothing in this build sets it. */
    int availabilityMode = 0;

protected:
    /** Which edge faces the editor: the library panel stands left of the editors (its border and
        buttons on its right), the property panel right of them. */
    enum class XEdge
    {
        right,
        left
    };

    /** Builds the shared children around content (added by the caller first): title label entry,
        tooltip entry, the title colours and the two arrow images of the panel. */
    XSidePanel(XEdge editorEdge, int titleLabel, int titleTooltip, juce::Colour titleBackground, juce::Colour titleText,
               juce::Colour overlayBackground, const char* minimizeImage, const char* expandImage);

    /** The content's bounds were set to (0, 20, w, h - 20); the property panel lays its sheet out. */
    virtual void xcontentResized() {}

    juce::Component* content = nullptr; // not owned: a member of the derived panel

private:
    void xcallPanelListeners();

    const XEdge edge;
    std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer;
    std::unique_ptr<juce::ResizableBorderComponent> border;
    juce::Label unavailableOverlay;
    bool minimized = false;
    juce::ImageButton minimizeButton;
    juce::ImageButton expandButton;
    XRotatableLabel rotatedTitle;
    XClickableLabel clickableStrip;
    juce::Label titleLabel;
    juce::Array<XSidePanelListener*> panelListeners; // not owned

    JUCE_DECLARE_NON_COPYABLE(XSidePanel)
};

/** The component library panel: the object library tree under "Component Library". */
class XComponentSelectionPanel : public XSidePanel
{
public:
    XComponentSelectionPanel();
    ~XComponentSelectionPanel() override;

    XComponentSelectionDisplay& XgetDisplay() { return *display; }

    /** The single panel; null until the first property refresh. */
    static XComponentSelectionPanel* C_Singleton;

private:
    std::unique_ptr<XComponentSelectionDisplay> display;

    JUCE_DECLARE_NON_COPYABLE(XComponentSelectionPanel)
};

/** The object property panel: the property sheet in a scroll window under "Object Property". */
class XObjectPropertyPanel : public XSidePanel
{
public:
    /** Narrowest width the sheet is laid out for. */
    static constexpr int C_minimumSheetWidth = 200;

    XObjectPropertyPanel();
    ~XObjectPropertyPanel() override;

    XObjectPropertyDisplay& XgetDisplay() { return *sheet; }
    XScrollWindow& XgetScrollWindow() { return scrollWindow; }

    /** The single panel; null until the first property refresh. */
    static XObjectPropertyPanel* C_Singleton;

protected:
    void xcontentResized() override;

private:
    XScrollWindow scrollWindow;
    std::unique_ptr<XObjectPropertyDisplay> sheet;

    JUCE_DECLARE_NON_COPYABLE(XObjectPropertyPanel)
};

/** Makes both panels when they do not exist yet (the property panel first). */
void XcreateSidePanels();
/** Deletes both panels (the end of the run; a host that still shows them takes them out first). */
void XdeleteSidePanels();
