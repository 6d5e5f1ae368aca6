/*
 * Hosts one container and at most one editor over it, and turns the editor's requests into lines
 * of text that a test can compare. A container comes from a fixture or from the test, and both
 * ways end in XadoptContainer, which closes the current editor before it replaces the container.
 * XopenEditor then sizes the new editor to the container and shows it in the viewport. The
 * viewport shares the content area with an optional component on each side, whose pointers and
 * widths are read again at every layout. The request callbacks only record: none of them opens,
 * closes or resizes anything.
 */
#include "tests/support/XEditorTestHost.h"
#include "core/XXMLUtility.h"
#include "gui/editor/XComponentSelectionDisplay.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "gui/view/XGUIConstant.h"
// The window tests' header (with the test framework) before the display's own headers, whose
// macros would clash with it.
#include "tests/support/XTestWindow.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestPaths.h"

namespace
{
/** The object ID of a container's object side, or -1. */
juce::String xobjectIDOf(XBaseContainer* container)
{
    XBaseObject* object = container != nullptr ? container->XgetContainerObject() : nullptr;
    return juce::String(object != nullptr ? object->objectID : -1);
}
} // namespace

XEditorTestHost::XEditorTestHost(int width, int height)
    : juce::DocumentWindow("Editor test host", juce::Colours::lightgrey, 0, false)
{
    // The colours, tiles and point shapes the application sets at start-up.
    XGUIConstant::XinitializeConstant();
    setUsingNativeTitleBar(false);
    // With no native bar and a height of 0, no title bar takes space above the content.
    setTitleBarHeight(0);
    viewport.setScrollBarsShown(true, true);
    content.addAndMakeVisible(viewport);
    content.setSize(width, height);
    // The content is a member, so the window must not own it. The size set above has to come
    // first, because the window fits itself to it here.
    setContentNonOwned(&content, true);
}

XEditorTestHost::~XEditorTestHost()
{
    // The panels outlive the host.
    if (XComponentSelectionPanel::C_Singleton != nullptr)
        XComponentSelectionPanel::C_Singleton->XremovePanelListener(this);
    if (XObjectPropertyPanel::C_Singleton != nullptr)
        XObjectPropertyPanel::C_Singleton->XremovePanelListener(this);

    // The editor works on the container, so it goes first. The content is detached while it still
    // exists, since members are destroyed before the base window.
    XcloseEditor();
    clearContentComponent();
    containerObject.reset();
}

void XEditorTestHost::XContent::resized()
{
    // A side without a component counts as 0 wide, whatever width is stored for it. In a content
    // 800 wide with 200 at the left and 250 at the right, the viewport starts at 200 and is 350
    // wide, and the right component starts at 550.
    const int sideWidth = host.side != nullptr ? host.sideWidth : 0;
    const int leftWidth = host.leftSide != nullptr ? host.leftWidth : 0;
    host.viewport.setBounds(leftWidth, 0, getWidth() - sideWidth - leftWidth, getHeight());
    if (host.side != nullptr)
        host.side->setBounds(getWidth() - sideWidth, 0, sideWidth, getHeight());
    if (host.leftSide != nullptr)
        host.leftSide->setBounds(0, 0, leftWidth, getHeight());
}

// The container is adopted as the last step, so a failure leaves the current container and editor
// in place. A success does not clear lastError, so its text counts only after a false result.
bool XEditorTestHost::XloadFixture(const juce::String& path, const XContainerMaker& maker)
{
    const juce::File file = juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/fixtures").getChildFile(path);
    juce::String error;
    auto root = XXMLUtility::XparseXMLFile(file, &error);
    if (root == nullptr)
    {
        lastError = "unreadable fixture " + file.getFullPathName() + ": " + error;
        return false;
    }
    std::unique_ptr<XBaseObject> object;
    if (maker)
        object = maker(*root);
    else
        object.reset(XBaseObject::XcreateObject(root->getIntAttribute("DEF_ID", XBaseObject::C_noObjectID), nullptr,
                                                nullptr));
    if (object == nullptr || dynamic_cast<XBaseContainer*>(object.get()) == nullptr)
    {
        lastError = "no container for <" + root->getTagName() + ">";
        return false;
    }
    if (!object->XloadXML(root.get()))
    {
        lastError = "the container did not load " + file.getFileName();
        return false;
    }
    return XadoptContainer(std::move(object));
}

// Ownership passes in with the call: an object that is refused is destroyed on return. Null is
// refused too, as the cast of a null pointer gives null.
bool XEditorTestHost::XadoptContainer(std::unique_ptr<XBaseObject> object)
{
    if (dynamic_cast<XBaseContainer*>(object.get()) == nullptr)
    {
        lastError = "not a container";
        return false;
    }
    XcloseEditor();
    containerObject = std::move(object);
    return true;
}

// The host keeps the editor. The pointer returned is valid until XcloseEditor, the next
// XopenEditor or the adoption of another container. The previous editor is closed even when this
// call then returns null.
XBaseEditor* XEditorTestHost::XopenEditor(const XEditorMaker& maker)
{
    XcloseEditor();
    XBaseContainer* container = XgetContainer();
    if (container == nullptr)
        return nullptr;
    editor = maker ? maker(*container) : std::make_unique<XBaseEditor>(container);
    if (editor == nullptr)
        return nullptr;
    editor->setSize(container->XgetContainerWidth(), container->XgetContainerHeight());
    editor->XinstantiateContainerGUIComponent();
    editor->XaddEditorListener(this);
    // False keeps the viewport from deleting the editor, which the unique_ptr owns.
    viewport.setViewedComponent(editor.get(), false);
    return editor.get();
}

// Does nothing without an editor, so callers need no check. The viewport and the listener list let
// go before the editor is destroyed.
void XEditorTestHost::XcloseEditor()
{
    if (editor == nullptr)
        return;
    viewport.setViewedComponent(nullptr, false);
    editor->XremoveEditorListener(this);
    editor.reset();
}

std::unique_ptr<juce::XmlElement> XEditorTestHost::XsaveAndReadBack(const juce::File& file)
{
    if (containerObject == nullptr)
        return nullptr;
    // A JUCE file stream appends to an existing file, so an old one would stay in front of the new
    // element.
    file.deleteFile();
    {
        // The inner block ends the stream, which flushes and closes the file before it is read
        // back.
        juce::FileOutputStream stream(file);
        if (!stream.openedOk() || !containerObject->XupdateXML(&stream, true, false, false))
            return nullptr;
    }
    return XXMLUtility::XparseXMLFile(file);
}

void XEditorTestHost::XsetSideComponent(juce::Component* component, int width)
{
    if (side != nullptr)
        content.removeChildComponent(side);
    side = component;
    sideWidth = width;
    if (side != nullptr)
        content.addAndMakeVisible(side);
    // The content's own size has not changed, so JUCE would not lay it out by itself.
    content.resized();
}

void XEditorTestHost::XsetLeftSideComponent(juce::Component* component, int width)
{
    // A component that is already in place stays a child and only its width changes.
    if (leftSide != nullptr && leftSide != component)
        content.removeChildComponent(leftSide);
    leftSide = component;
    leftWidth = width;
    if (leftSide != nullptr && leftSide->getParentComponent() != &content)
        content.addAndMakeVisible(leftSide);
    content.resized();
}

void XEditorTestHost::XplaceSidePanels(int libraryWidth, int propertyWidth)
{
    auto* library = XComponentSelectionPanel::C_Singleton;
    auto* properties = XObjectPropertyPanel::C_Singleton;
    if (library == nullptr || properties == nullptr)
        return;
    // Set before the panels are listened to and laid out, because XsidePanelChanged reads these
    // widths.
    libraryPanelWidth = libraryWidth;
    propertyPanelWidth = propertyWidth;
    library->XaddPanelListener(this);
    properties->XaddPanelListener(this);
    XsetLeftSideComponent(library, library->XisMinimized() ? XSidePanel::C_buttonSize : libraryWidth);
    XsetSideComponent(properties, properties->XisMinimized() ? XSidePanel::C_buttonSize : propertyWidth);
}

void XEditorTestHost::XsidePanelChanged(XSidePanel& panel, bool)
{
    // Only a change of width lays the window out again (a layout tells the listeners again).
    const bool isLibrary = &panel == XComponentSelectionPanel::C_Singleton;
    if (!isLibrary && &panel != XObjectPropertyPanel::C_Singleton)
        return;
    // After XplaceSidePanels(200, 250), an expanded library gives 200 and an expanded property
    // panel 250. The comparisons below end the recursion: the notice that a layout causes finds
    // the width already stored.
    const int width = panel.XisMinimized() ? XSidePanel::C_buttonSize : (isLibrary ? libraryPanelWidth : propertyPanelWidth);
    if (isLibrary && leftSide == &panel && leftWidth != width)
        XsetLeftSideComponent(&panel, width);
    else if (!isLibrary && side == &panel && sideWidth != width)
    {
        // Only the width is updated here, as XsetSideComponent would remove the panel and add it
        // again during its own callback.
        sideWidth = width;
        content.resized();
    }
}

bool XEditorTestHost::XofferProjectPresets(XComponentSelectionDisplay& display)
{
    auto* project = dynamic_cast<XProjectContainer*>(containerObject.get());
    if (project == nullptr || project->XgetPresetList() == nullptr)
        return false;
    // Listening covers later changes; the direct call after it hands over the list as it stands
    // now.
    display.XlistenToPresetContainer(project->XgetPresetList());
    display.XpresetModified(project->XgetPresetList());
    return true;
}

bool XEditorTestHost::XshowAt(int x, int y)
{
    return XshowTestWindow(*this, x, y);
}

juce::Image XEditorTestHost::XreadWindowPicture(juce::Rectangle<int> area)
{
    if (getPeer() == nullptr)
        return {};
    // Each call opens a connection of its own, which must stay open until the pixels are read and
    // is closed before returning.
    Display* connection = XRunningPanel::x11().open(nullptr);
    if (connection == nullptr)
        return {};
    const juce::Image picture = XRunningPanel::XreadWindowPixels(
        connection, (Window) (juce::pointer_sized_int) getPeer()->getNativeHandle(), area);
    XRunningPanel::x11().closeDisplay(connection);
    return picture;
}

// ------------------------------------------------------------------------------------------------
// The requests, one line each

void XEditorTestHost::XeditorOpenContainerEditorRequest(unsigned short id, DormekContainerComponentType type,
                                                        XBaseContainer* container, int flag)
{
    // An ID of 3, type 0, flag 0 and a null container give "open container 3 type 0 flag 0 object
    // -1".
    requests.add("open container " + juce::String(id) + " type " + juce::String((int) type) + " flag "
                 + juce::String(flag) + " object " + xobjectIDOf(container));
}

void XEditorTestHost::XeditorCloseContainerEditorRequest(unsigned short id, XBaseContainer* container)
{
    requests.add("close container " + juce::String(id) + " object " + xobjectIDOf(container));
}

void XEditorTestHost::XeditorOpenModuleEditorRequest(unsigned short id, XDSPModuleComponent*)
{
    requests.add("open module " + juce::String(id));
}

void XEditorTestHost::XeditorOpenAWModuleEditorRequest(unsigned short id, XAWDSPModuleComponent*)
{
    requests.add("open aw module " + juce::String(id));
}

void XEditorTestHost::XeditorOpenSystemModuleEditorRequest(unsigned short id, XBaseDevice*, juce::String& name,
                                                           XCompilableComponent* module)
{
    // Not owned, and replaced by each such request, also by null. The recorded line does not
    // mention the module.
    systemModuleAsked = module;
    requests.add("open system module " + juce::String(id) + " of " + name);
}

void XEditorTestHost::XeditorOpenIOCardEditorRequest(unsigned short id, juce::String& name,
                                                     XDSPPhysicalIOCardComponent*, XCompilableComponent*,
                                                     XCompilableComponent*)
{
    requests.add("open io card " + juce::String(id) + " " + name);
}

void XEditorTestHost::XeditorCloseModuleEditorRequest(unsigned short id)
{
    requests.add("close module " + juce::String(id));
}

void XEditorTestHost::XeditorCheckChildEditorOpenedRequest(unsigned short id, bool& opened)
{
    requests.add("is open " + juce::String(id));
    // The flag is only ever raised: with childEditorOpen false, the caller's value stays as it
    // came in.
    if (childEditorOpen)
        opened = true;
}

void XEditorTestHost::XeditorOpenCTLModuleEditorRequest(unsigned short id, XCTLModuleComponent*)
{
    requests.add("open ctl module " + juce::String(id));
}

void XEditorTestHost::XeditorOpenDeviceEditorRequest(unsigned short id, XBaseDevice*)
{
    requests.add("open device " + juce::String(id));
}

void XEditorTestHost::XeditorCloseDeviceEditorRequest(unsigned short id, XBaseDevice*)
{
    requests.add("close device " + juce::String(id));
}

void XEditorTestHost::XeditorChildDeletedRequest(unsigned short id)
{
    requests.add("child deleted " + juce::String(id));
}

void XEditorTestHost::XeditorSizeChangedRequest(int width, int height)
{
    // A width of 640 and a height of 480 give "size 640x480"; the editor's bounds are not touched
    // here.
    requests.add("size " + juce::String(width) + "x" + juce::String(height));
}

void XEditorTestHost::XeditorDragMoveRequest(int x, int y)
{
    // Coordinates are joined by a comma, as in "drag over 10,20", and recorded as received,
    // without conversion.
    requests.add("drag over " + juce::String(x) + "," + juce::String(y));
}
