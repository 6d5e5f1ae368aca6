#pragma once
// The drawing items that carry a picture: the picture item of pages and diagrams, and the page
// buttons of a control panel (with the page-logout and panel-logout kinds) that show a text or a
// picture and name the page they open. They keep the picture's name and its bytes, so that a panel
// file carries its pictures with it; a picture file is read only from inside the application
// folder. What a button press does is decided by its view. Owned by the container; message thread
// only.

#include "model/component/XDrawingComponent.h"

class XDrawingImageComponent : public XDrawingComponent
{
public:
    /** Property row of the picture name. */
    static constexpr DormekPropertyID C_imageNameRow = 31;

    XDrawingImageComponent() = default;
    ~XDrawingImageComponent() override = default;

    /** Name emptied, location flag set, changed flag cleared, 60 x 60; the bytes stay. */
    void XobjectInitialize() override;
    /** The item's script entry and HTML block on a web page. */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;
    /** The base parts, then name, bytes and both flags (into an image only). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Row 31: a new name asks the view to reload; an empty one frees the bytes. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The picture as a drawing image, registered under its name's last part with ".png". */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    /** Reads the picture file called path inside the application folder into the bytes. */
    bool XloadImageDataFromFile(const juce::String& path, juce::String& error);

    juce::MemoryBlock imageData;
    juce::String imageName;
    /** Loaded, saved and copied; nothing decides by it. */
    bool systemImage = true;
    /** The name was changed and the view has not reloaded the picture yet. */
    bool imageChanged = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingImageComponent)
};

class XDrawingPageButtonComponent : public XDrawingComponent
{
public:
    static const juce::String C_buttonTypeTag; // BUTTON_TYPE
    static const juce::String C_pageNameTag;   // PAGE_NAME
    static const juce::String C_buttonTextTag; // NAME

    /** Button types: the text is shown, or the picture. */
    static constexpr int C_textButton = 1;
    static constexpr int C_imageButton = 2;

    static constexpr DormekPropertyID C_pageNameRow = 21;
    static constexpr DormekPropertyID C_buttonTextRow = 83;
    static constexpr DormekPropertyID C_buttonImageRow = 84;
    static constexpr DormekPropertyID C_buttonTypeRow = 85;

    XDrawingPageButtonComponent() = default;
    ~XDrawingPageButtonComponent() override = default;

    /** Type 1, texts and name emptied, location flag set, changed flag cleared, 80 x 40; the bytes stay. */
    void XobjectInitialize() override;
    /** The item's script entry and HTML block on a web page. */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;
    /** The base parts, then page name, button text and picture name only. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** BUTTON_TYPE (missing: 1), PAGE_NAME, NAME and the picture attributes. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** BUTTON_TYPE unless 0, the non-empty texts, then the picture attributes. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Rows 85 and 21, then 83 for a text button or 84 for a picture button. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Rows 21, 83, 84 (asks the view to reload, bytes kept) and 85 (refused when unchanged). */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** Reads the picture file called path inside the application folder into the bytes. */
    bool XloadImageDataFromFile(const juce::String& path, juce::String& error);

    int buttonType = C_textButton;
    juce::String pageName;
    juce::String buttonText;
    juce::MemoryBlock imageData;
    juce::String imageName;
    bool systemImage = true;
    bool imageChanged = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingPageButtonComponent)
};

/** A page button that ends the login of the shown page; it names no page. */
class XDrawingPageLogoutButtonComponent : public XDrawingPageButtonComponent
{
public:
    XDrawingPageLogoutButtonComponent() = default;
    /** The page button's rows without the page name. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
};

/** A page button that ends the panel login; it names no page. */
class XDrawingPanelLogoutButtonComponent : public XDrawingPageButtonComponent
{
public:
    XDrawingPanelLogoutButtonComponent() = default;
    /** The page button's rows without the page name. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
};
