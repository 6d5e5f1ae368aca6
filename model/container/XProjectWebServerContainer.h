#pragma once
// The web server of a Brivanta console or site-master device, and the Dalmirante web server of a
// Dalmirante DSP device: named containers of web panel pages, from which the device's web control
// site is generated. Page names are unique within a server (the factory gives it a name
// registry). Owned by its device model; message thread only, no locks.

#include "model/container/XNamedContainer.h"

class XProjectWebServerContainer : public XNamedContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130014;
    /** The one child element it loads: "WEB_PANEL". */
    static const juce::String C_allowedXMLNode[1];
    /** Object ID of the page designer each page opens in. */
    static constexpr DormekObjectID C_pageEditorObjectID = 220013;

    XProjectWebServerContainer();
    ~XProjectWebServerContainer() override = default;

    /** Kind 1 and one page designer per web page, in page order, appended to editors. True. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                             juce::Array<XBaseObject*>& editors) override;
    /** The page designer of one of its web pages; null (logged) for anything else. */
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child) override;
    /** A new web page of the server's panel type (Dalmirante or plain) added as a child; null
        (logged) when the factory makes none. */
    XBaseObject* XcreateDefaultChild() override;
    /** The element (WEB_SERVER or DALMIRANTE_WEB_SERVER): attributes, pages and end tag. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

    /** Name of the element written. */
    juce::String elementName { "WEB_SERVER" };
    /** 1 for the web server of a Dalmirante device. */
    int dalmiranteFlag = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XProjectWebServerContainer)
};

class XDalmiranteWebServerContainer : public XProjectWebServerContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130029;
    static const juce::String C_allowedXMLNode[1];

    /** The web server's construction, then the Dalmirante element name and flag. */
    XDalmiranteWebServerContainer();
    ~XDalmiranteWebServerContainer() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XDalmiranteWebServerContainer)
};
