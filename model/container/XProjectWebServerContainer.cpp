/*
 * Builds, opens and writes the web panel pages a server holds. Designers are opened either for all
 * pages in child order or for one chosen page, and in both cases the factory is handed the page
 * itself. The derived server sets only its element name, flag and accepted tag; the shared code
 * reads the name when it writes and the flag when it makes a page.
 */
#include "model/container/XProjectWebServerContainer.h"

#include "core/XLogger.h"
#include "model/container/XControlPanelWebContainer.h"

const juce::String XProjectWebServerContainer::C_allowedXMLNode[1] = { "WEB_PANEL" };
const juce::String XDalmiranteWebServerContainer::C_allowedXMLNode[1] = { "WEB_PANEL" };

XProjectWebServerContainer::XProjectWebServerContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

bool XProjectWebServerContainer::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                                     juce::Array<XBaseObject*>& editors)
{
    kind = 1;
    // Children that are not web pages are skipped, as are pages the factory makes no designer for,
    // so editors may gain nothing although the result is true.
    for (XBaseObject* child : children)
        if (auto* page = dynamic_cast<XControlPanelWebContainer*>(child))
            if (XBaseObject* editor = XBaseObject::XcreateObject(C_pageEditorObjectID, parent, page))
                editors.add(editor);
    return true;
}

XBaseObject* XProjectWebServerContainer::XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child)
{
    auto* page = dynamic_cast<XControlPanelWebContainer*>(child);
    // The membership test is needed besides the cast: a page of another server passes the cast.
    if (page == nullptr || !children.contains(child))
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectWebServerContainer->XcreateObjectEditorForChild: Child not found!");
        return nullptr;
    }
    return XBaseObject::XcreateObject(C_pageEditorObjectID, parent, page);
}

XBaseObject* XProjectWebServerContainer::XcreateDefaultChild()
{
    XBaseObject* object = XBaseObject::XcreateObject(XControlPanelWebContainer::C_objectID, XgetContainerObject(), nullptr);
    auto* page = dynamic_cast<XControlPanelWebContainer*>(object);
    if (page == nullptr)
    {
        // The factory may have made an object of another type, which is still owned here.
        delete object;
        XLogger::Xlog(XLOG_ERROR, "XProjectWebServerContainer::XcreateDefaultChild: Error creating child web panel");
        return nullptr;
    }
    // Set before the page joins the children, so the adding already meets the right type.
    page->XsetPanelType(dalmiranteFlag);
    XaddChild(page);
    return page;
}

bool XProjectWebServerContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xwrite(stream, "\n<" + elementName) && XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</" + elementName + ">");
}

XDalmiranteWebServerContainer::XDalmiranteWebServerContainer()
{
    // The base constructor has run by now, so these values replace WEB_SERVER and 0.
    elementName = "DALMIRANTE_WEB_SERVER";
    dalmiranteFlag = 1;
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}
