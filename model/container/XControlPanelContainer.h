#pragma once
// A control-panel page: one screen of widgets and drawing items on a page of fixed size, with an
// optional page password and its two logout settings, a time-out that returns to the home page or
// logs out, and a background colour and picture. The common base of every page kind; each kind
// gives its element name and page sizes. Owned by its device model; message thread only, no locks.

#include <juce_core/juce_core.h>
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XNamedContainer.h"

class XBrivantaPanelImageConfig;
class XDeviceGenericParameterID;
using DormekResultStatus = int;

class XControlPanelContainer : public XUndoableContainer
{
public:
    /** The one child element a page loads: "COMPONENT". */
    static const juce::String C_allowedXMLNode[1];
    /** The page sizes a user may pick: 800 x 600, 1000 x 750, 1200 x 900. */
    static const juce::String C_allowSizeNames[3];
    static const int C_allowWidthList[3];
    static const int C_allowHeightList[3];
    static constexpr DormekSelectionPanelTreeItems C_treeKind = 4;
    /** Object IDs of the page's designer and of its page display. */
    static constexpr DormekObjectID C_editorObjectID = 220008;
    static constexpr DormekObjectID C_displayObjectID = 215000;
    /** Time-out of a new page, in seconds (also what a missing TIMEOUT_TIME reads as). */
    static constexpr int C_defaultTimeout = 120;

    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_passwordTag;      // PASSWORD
    static const juce::String C_autoLogoutTag;    // AUTO_LOGOUT
    static const juce::String C_timeoutLogoutTag; // TIMEOUT_LOGOUT
    static const juce::String C_timeoutTimeTag;   // TIMEOUT_TIME
    static const juce::String C_timeoutHomeTag;   // TIMEOUT_HOME
    static const juce::String C_bgColorTag;       // BG_COLOR
    static const juce::String C_imgNameTag;       // BG_IMAGE
    static const juce::String C_imgDataTag;       // BG_IMAGE_DATA
    static const juce::String C_imgLocationTag;   // SYS

    /** COMPONENT children, tree kind 4, an 800 x 600 page and the three page sizes. */
    XControlPanelContainer();
    ~XControlPanelContainer() override = default;

    /** Colour "transparentBlack", no image name, system image, nothing to reload; then the named
        component's values. */
    void XobjectInitialize() override;
    /** The named component's copy, then (for a page target) the password and time-out settings,
        the background colour, a copy of the picture bytes, the image name and both image flags. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The attributes, then the COMPONENT children; nothing is recorded for undo meanwhile. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The named attributes, then the page attributes (missing ones read as a new page's). A
        password-less page drops both logout flags. Always true for an element. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The attributes and ">" then the children, without a start or end tag (kinds add theirs). */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The named attributes, then each page attribute under its condition; false at the first
        failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Of the component rows only row 2; then 70 (password), 152 and 153 with a password, 209 when
        a time-out is armed, 201. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Rows 70, 152, 153, 201 and 209 (an entry below 1 becomes 120); the page becomes modified. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    /** Creates the page's designer (object ID 220008) on the given parent, without a view of its
        own, and appends it to editors; kind becomes 0. False (logged by the factory) while no
        designer class is registered. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                             juce::Array<XBaseObject*>& editors) override;
    /** For a child of the page: the page's designer, made as XcreateObjectEditor makes it; null
        (logged) for anything else. */
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child) override;
    /** Creates the page display (object ID 215000) of the page on the given parent, without a view
        of its own; null while no display class is registered. */
    virtual XBaseObject* XcreateControlDisplay(XBaseObject* parent);

    /** Binds the widgets' parameters to the physical devices of a compiled design. Always true;
        status and error are not touched. */
    virtual bool XcompilePanel(juce::HashMap<short, juce::int64>& devices, juce::HashMap<short, juce::int64>& allDevices,
                               juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices,
                               juce::HashMap<short, DormekDSPType>& dspTypes, DormekResultStatus& status,
                               juce::String& error);

    /** Loads the picture named by the image name: from the application folder, else from the
        built-in pictures. On success the reload flag is cleared; on failure the message is in
        error and the picture stays. */
    bool XloadBackgroundImageDataFromImageName(juce::String& error);
    /** Loads the picture called name inside the application folder (a design's names are never
        paths into the machine: no absolute path, no "..", regular files of at most 2 MiB). The
        reload flag is not touched. */
    bool XloadBackgroundImageDataFromFile(const juce::String& name, juce::String& error);

    /** Whether the pages of owner may hold Kaltor-family controls: the KALTOR_CTL flag of a
        Brivanta or Kaltor device definition; otherwise true for a Lua-driver or web-server
        container, false for anything else and for null. */
    static bool XisSupportKaltorControlElement(XBaseObject* owner);
    /** Enters the page's pictures into the image list (each entry a copy): the background, then
        the pictures of the picture items, image buttons (off, then on) and page buttons in child
        order. An entered picture is renamed to its name in the list and becomes a system image; a
        named picture without bytes is left out and reported in status (1) and error. */
    void XgenerateImageList(XBrivantaPanelImageConfig* images, DormekResultStatus& status, juce::String& error);
    /** Points the DSP-type 1 and 2 Dormek parameters of every DSP widget at another device. */
    void XupdateKaltorControlObjectTargetDeviceID(unsigned short deviceProjectID, juce::int64 deviceID);

    /** Tells the listeners the background colour and image name. */
    void XnotifyBackgroundChanged();

    juce::String backgroundColour;
    juce::MemoryBlock backgroundImageData;
    juce::String backgroundImageName;
    /** SYS: the picture is a system picture. */
    bool imageLocation = false;
    /** The image name changed and the data no longer belongs to it. */
    bool imageReload = false;
    juce::String password;
    bool autoLogout = false;
    bool timeoutLogout = false;
    bool timeoutHome = false;
    int timeoutTime = C_defaultTimeout;

protected:
    /** Points the page at a kind's table of sizes (and sets the list's flag); the page takes the
        first size. */
    void xsetPageSizes(int count, const juce::String* names, const int* widths, const int* heights);
    /** "\n<" and the element name, the attributes and children, then the end tag: the element of
        a page kind. False at the first failed write. */
    bool xupdateElementXML(juce::FileOutputStream* stream, const juce::String& elementName, bool withContent,
                           bool second, bool third);
    /** The background rows of the page kinds that show them: 154 (colour) and 155 (image name),
        read-only unless both flags are set and the page is editable. */
    void xaddBackgroundRows(XPropertyDataList& list, bool first, bool second);
    /** Applies row 155 (renames the picture: to be reloaded, or dropped with an empty name) or 154
        (the colour; "DEFAULT" stores none); both tell the listeners and mark the page modified.
        False for any other row. */
    bool xapplyBackgroundRow(DormekPropertyID id, const juce::var& value);

private:
    /** The factory's object of id for this page (its construction argument) on parent, with no
        view; null when the factory makes none. */
    XBaseObject* xcreatePageView(DormekObjectID id, XBaseObject* parent);

    JUCE_DECLARE_NON_COPYABLE(XControlPanelContainer)
};
