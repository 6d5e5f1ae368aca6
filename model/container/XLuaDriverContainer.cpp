#include "model/container/XLuaDriverContainer.h"

#include "core/XLogger.h"
#include "model/container/XControlPanelLuaContainer.h"
#include "object/XPropertyDataList.h"

const juce::String XLuaDriverContainer::C_allowedXMLNode[1] = { "LUA_PANEL" };

XLuaDriverContainer::XLuaDriverContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

void XLuaDriverContainer::XcontainerClone(XBaseContainer* target)
{
    XNamedContainer::XcontainerClone(target);
    if (auto* driver = dynamic_cast<XLuaDriverContainer*>(target))
        if (driver != this)
            driverDefinition.XcloneObject(&driver->driverDefinition);
}

bool XLuaDriverContainer::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                              juce::Array<XBaseObject*>& editors)
{
    kind = 1;
    editors.clear();
    XBaseObject* self = XgetContainerObject();
    for (DormekObjectID id : { C_driverEditorObjectID, C_scriptEditorObjectID })
        if (XBaseObject* editor = XBaseObject::XcreateObject(id, parent, self))
            editors.add(editor);
    for (XBaseObject* child : children)
        if (auto* page = dynamic_cast<XControlPanelContainer*>(child))
            if (XBaseObject* editor = XBaseObject::XcreateObject(C_pageEditorObjectID, parent, page))
                editors.add(editor);
    return true;
}

XBaseObject* XLuaDriverContainer::XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child)
{
    auto* page = dynamic_cast<XControlPanelLuaContainer*>(child);
    if (page == nullptr || !children.contains(child))
    {
        XLogger::Xlog(XLOG_ERROR, "XLuaDriverContainer->XcreateObjectEditorForChild: Child not found!");
        return nullptr;
    }
    return XBaseObject::XcreateObject(C_pageEditorObjectID, parent, page);
}

XBaseObject* XLuaDriverContainer::XcreateDefaultChild()
{
    XBaseObject* object = XBaseObject::XcreateObject(XControlPanelLuaContainer::C_objectID, XgetContainerObject(), nullptr);
    auto* page = dynamic_cast<XControlPanelLuaContainer*>(object);
    if (page == nullptr)
    {
        delete object;
        XLogger::Xlog(XLOG_ERROR, "XLuaDriverContainer::XcreateDefaultChild: Error creating child page");
        return nullptr;
    }
    page->name = "Page 1";
    XaddChild(page);
    return page;
}

bool XLuaDriverContainer::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    bool definitionLoaded = false;
    for (auto* driver : element->getChildIterator())
    {
        if (!driver->getTagName().equalsIgnoreCase("DRIVER_DEF"))
            continue;
        for (auto* definition : driver->getChildIterator())
            if (definition->getTagName().equalsIgnoreCase("DEFINITION") && driverDefinition.XloadXML(definition) != 0)
            {
                definitionLoaded = true;
                break;
            }
        if (definitionLoaded)
            break;
    }
    if (!definitionLoaded)
    {
        XLogger::Xlog(XLOG_ERROR, "XLuaDriverContainer::XloadXML: Driver tag not found!");
        return false;
    }
    bool interfaceLoaded = false;
    for (auto* interface : element->getChildIterator())
        if (interface->getTagName().equalsIgnoreCase("LUA_INTERFACE_DEF") && XloadXMLAttribute(interface)
            && XloadContainerXML(interface))
        {
            interfaceLoaded = true;
            break;
        }
    if (!interfaceLoaded)
    {
        XLogger::Xlog(XLOG_ERROR, "XLuaDriverContainer::XloadXML: Interface tag not found!");
        return false;
    }
    XpropagateChildModifiedState(false);
    return true;
}

bool XLuaDriverContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xwrite(stream, "\n<DRIVER_DEF>\n") && driverDefinition.XupdateXML(stream)
           && xwrite(stream, "\n</DRIVER_DEF>\n") && xwrite(stream, "\n<LUA_INTERFACE_DEF")
           && XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</LUA_INTERFACE_DEF>\n");
}

bool XLuaDriverContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XNamedComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_availableNamesRow, false, availableUINames);
    for (DormekPropertyID hidden : { 1, 3, 4, 5, 6, 7, 8, 9, 22 })
        list.XremovePropertyData(hidden);
    return true;
}

void XLuaDriverContainer::xsetDefinitionText(juce::String& field, const juce::String& text)
{
    if (field == text)
        return;
    field = text;
    XpropagateParentModifiedState(true);
}

void XLuaDriverContainer::XsetDriverDescription(juce::String& text)
{
    xsetDefinitionText(driverDefinition.description, text);
}

void XLuaDriverContainer::XsetDriverVersion(juce::String& text)
{
    xsetDefinitionText(driverDefinition.version, text);
}

void XLuaDriverContainer::XsetDriverCat2(juce::String& text)
{
    xsetDefinitionText(driverDefinition.category2, text);
}

void XLuaDriverContainer::XsetDriverAuthor(juce::String& text)
{
    xsetDefinitionText(driverDefinition.author, text);
}
