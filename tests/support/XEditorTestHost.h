#pragma once
// The host window of editor, tile, card and dialog tests: a real document window that loads a
// container from a fixture file through the system's safe XML reader, opens one editor over it
// (the plain editing canvas unless the test makes another), acts as the editor's XEditorListener
// and records every request as one line. It stays off the desktop until XshowAt; a component of
// the test (a property sheet, a side panel) can stand beside the editor. Message thread only.
//
//     XEditorTestHost host;
//     ASSERT_TRUE(host.XloadFixture("editor/blocks_project.xml"));
//     XBaseEditor* editor = host.XopenEditor();
//     ... // host.requests holds "open container 3 type 0 flag 0", ...

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include "gui/editor/XSidePanel.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XEditorListener.h"

class XComponentSelectionDisplay;

class XEditorTestHost : public juce::DocumentWindow, public XEditorListener, public XSidePanelListener
{
public:
    /** Makes the container of a fixture's root element (not yet loaded); null refuses it. */
    using XContainerMaker = std::function<std::unique_ptr<XBaseObject>(const juce::XmlElement& root)>;
    /** Makes the editor over the container. */
    using XEditorMaker = std::function<std::unique_ptr<XBaseEditor>(XBaseContainer& container)>;

    /** A window whose content is width x height. */
    explicit XEditorTestHost(int width = 800, int height = 600);
    /** Closes the editor, then lets the container go. */
    ~XEditorTestHost() override;

    /** Reads tests/fixtures/path through the safe reader, makes the container (maker, else the
        object factory from the root's DEF_ID), loads the root into it and takes it. False, with
        the reason in XgetLastError, when any step fails. */
    bool XloadFixture(const juce::String& path, const XContainerMaker& maker = {});
    /** Takes a container the test made itself; false when the object is not a container. */
    bool XadoptContainer(std::unique_ptr<XBaseObject> object);
    /** Opens one editor (maker, else the plain canvas) over the container: the views of its
        children, the window's content, the host as its listener. A previous editor is closed. */
    XBaseEditor* XopenEditor(const XEditorMaker& maker = {});
    /** The host leaves the editor, which goes. */
    void XcloseEditor();
    /** Writes the container's element into file and reads it back through the safe reader. */
    std::unique_ptr<juce::XmlElement> XsaveAndReadBack(const juce::File& file);
    /** Puts side (not owned) at the right of the editor, width pixels wide; null removes it. */
    void XsetSideComponent(juce::Component* side, int width);
    /** Puts a component (not owned) at the left of the editor, width pixels wide, as the library
        panel stands; null removes it. */
    void XsetLeftSideComponent(juce::Component* left, int width);
    /** Places the two side panels as a design window does (both made by the editor's first
        refresh): the library panel left of the editor, the property panel right of it, at these
        widths; the host listens to both and narrows a minimised panel to its 20-pixel strip. */
    void XplaceSidePanels(int libraryWidth, int propertyWidth);
    /** What a host does when it opens a project: the library tree listens to the project's preset
        list and is given it once. False when the container is no design project. */
    bool XofferProjectPresets(XComponentSelectionDisplay& display);
    void XsidePanelChanged(XSidePanel& panel, bool unused) override;

    /** Puts the window on the desktop at (x, y) and waits until it shows and has the focus. */
    bool XshowAt(int x, int y);
    /** The shown window's pixels as the display holds them (of the area only, when given); empty
        when it is not on the screen. */
    juce::Image XreadWindowPicture(juce::Rectangle<int> area = {});

    XBaseObject* XgetContainerObject() const { return containerObject.get(); }
    XBaseContainer* XgetContainer() const { return dynamic_cast<XBaseContainer*>(containerObject.get()); }
    XBaseEditor* XgetEditor() const { return editor.get(); }
    /** The viewport that shows the editor. */
    juce::Viewport& XgetViewport() { return viewport; }
    const juce::String& XgetLastError() const { return lastError; }

    /** The requests, one line each, in the order they came. */
    juce::StringArray requests;
    /** The answer to "is a child editor open". */
    bool childEditorOpen = false;
    /** The module of the last system-module editor asked for. */
    XCompilableComponent* systemModuleAsked = nullptr;

    void closeButtonPressed() override {}

    void XeditorOpenContainerEditorRequest(unsigned short id, DormekContainerComponentType type,
                                           XBaseContainer* container, int flag) override;
    void XeditorCloseContainerEditorRequest(unsigned short id, XBaseContainer* container) override;
    void XeditorOpenModuleEditorRequest(unsigned short id, XDSPModuleComponent* module) override;
    void XeditorOpenAWModuleEditorRequest(unsigned short id, XAWDSPModuleComponent* module) override;
    void XeditorOpenSystemModuleEditorRequest(unsigned short id, XBaseDevice* device, juce::String& name,
                                              XCompilableComponent* module) override;
    void XeditorOpenIOCardEditorRequest(unsigned short id, juce::String& name, XDSPPhysicalIOCardComponent* card,
                                        XCompilableComponent* first, XCompilableComponent* second) override;
    void XeditorCloseModuleEditorRequest(unsigned short id) override;
    void XeditorCheckChildEditorOpenedRequest(unsigned short id, bool& opened) override;
    void XeditorOpenCTLModuleEditorRequest(unsigned short id, XCTLModuleComponent* module) override;
    void XeditorOpenDeviceEditorRequest(unsigned short id, XBaseDevice* device) override;
    void XeditorCloseDeviceEditorRequest(unsigned short id, XBaseDevice* device) override;
    void XeditorChildDeletedRequest(unsigned short id) override;
    void XeditorSizeChangedRequest(int width, int height) override;
    void XeditorDragMoveRequest(int x, int y) override;

private:
    /** The editor's viewport and the side component, laid out side by side. */
    class XContent : public juce::Component
    {
    public:
        explicit XContent(XEditorTestHost& owner) : host(owner) {}
        void resized() override;

    private:
        XEditorTestHost& host;
    };

    std::unique_ptr<XBaseObject> containerObject;
    std::unique_ptr<XBaseEditor> editor;
    juce::Viewport viewport;
    juce::Component* side = nullptr;
    int sideWidth = 0;
    juce::Component* leftSide = nullptr;
    int leftWidth = 0;
    /** Widths of the placed side panels while expanded. */
    int libraryPanelWidth = 0;
    int propertyPanelWidth = 0;
    XContent content { *this };
    juce::String lastError;
};
