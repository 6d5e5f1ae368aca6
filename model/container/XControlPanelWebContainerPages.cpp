// The web page of a web panel: its page file and object-list script, written into the web folder
// of the application folder, and the panel's share of the web server's configuration.

#include "model/container/XControlPanelWebContainer.h"

#include <stdexcept>
#include <vector>

#include "core/XLogger.h"
#include "core/XWebText.h"
#include "core/XXMLUtility.h"
#include "model/component/XDrawingComponent.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XDrawingLabelComponent.h"
#include "model/component/XWebPageRows.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlLedComponent.h"
#include "model/control/XControlMeterComponent.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "model/control/XControlTextBoxComponent.h"
#include "object/XObjectDefinition.h"

namespace
{
constexpr const char* C_emptyNameLog =
    "XControlPanelWebContainer::XgenerateContainerWebFiles: Web page name is null or empty string. Web Panel NOT saved!";
constexpr const char* C_homeNameLog =
    "XControlPanelWebContainer::XgenerateContainerWebFiles: Web page name is the home page's. Web Panel NOT saved!";
constexpr const char* C_cannotCreateLog =
    "XControlPanelWebContainer::XgenerateContainerWebFiles: Cannot create web files. Web Panel NOT saved!";
constexpr const char* C_exceptionLog = "XControlPanelWebContainer::XgenerateContainerWebFiles: Exception detected";
/** The home page's file name, which no page may take. */
constexpr const char* C_homeFileName = "index";

/** Whether the object's web operation writes a whole script entry and HTML block of its kind; the
    others (web browser items, graph and other controls that write the common record alone) are
    shown as a box with their name. */
bool xhasWebForm(XSizableComponent& child)
{
    return dynamic_cast<XDrawingEllipseComponent*>(&child) != nullptr
           || dynamic_cast<XDrawingRectangleComponent*>(&child) != nullptr
           || dynamic_cast<XDrawingLineComponent*>(&child) != nullptr
           || dynamic_cast<XDrawingImageComponent*>(&child) != nullptr
           || dynamic_cast<XDrawingLabelComponent*>(&child) != nullptr
           || dynamic_cast<XDrawingPageButtonComponent*>(&child) != nullptr
           || dynamic_cast<XControlDialComponent*>(&child) != nullptr
           || dynamic_cast<XControlButtonComponent*>(&child) != nullptr
           || dynamic_cast<XControlMeterComponent*>(&child) != nullptr
           || dynamic_cast<XControlLedComponent*>(&child) != nullptr
           || dynamic_cast<XControlPresetButtonComponent*>(&child) != nullptr
           || dynamic_cast<XControlTextBoxComponent*>(&child) != nullptr;
}

/** The entry and block of an object without a web form of its own: a "Box" entry with what its
    web operation writes and the name of its kind as objLabel. False as that operation refuses. */
bool xwriteWebBox(XSizableComponent& child, juce::FileOutputStream* html, juce::FileOutputStream* script,
                  XWebControlMap& controls, int& pageIndex, int& counter)
{
    const juce::String name = child.XwebName();
    XWebText::Xwrite(script, XWebPageRows::C_entryBegin + juce::String(counter++) + XWebPageRows::C_entryOpen);
    XWebText::Xwrite(script, juce::String("objType:\"") + XWebPageRows::C_boxType + "\", objName:\"" + name + "\", \n");
    // Its own operation writes the geometry and colour members (a control: the common record too,
    // which notes its parameters for the server configuration, its last line without separator).
    if (!child.XgenerateWebFiles(html, script, controls, pageIndex, counter))
        return false;
    if (dynamic_cast<XControlBaseComponent*>(&child) != nullptr)
        XWebText::Xwrite(script, ",\n");
    XWebText::Xwrite(script, "objLabel:\"" + XWebText::XescapeScriptText(child.definition->name) + "\""
                                 + XWebPageRows::C_entryEnd);
    for (const char* row : XWebPageRows::C_boxBlock)
        XWebText::Xwrite(html, juce::String(row).replace(XWebPageRows::C_idStem, name));
    return true;
}
} // namespace

bool XControlPanelWebContainer::xvisitInDisplayOrder(const std::function<bool(XSizableComponent&)>& visit)
{
    xrenumberDisplayOrders();
    const int count = children.size();
    highestDisplayOrder = count - 1;
    // After the renumbering every order from 0 to count - 1 is held; the first child in list order
    // holding an order is visited for it.
    std::vector<XBaseObject*> byOrder((size_t) juce::jmax(0, count), nullptr);
    for (XBaseObject* child : children)
        if (child != nullptr && child->displayOrder >= 0 && child->displayOrder < count
            && byOrder[(size_t) child->displayOrder] == nullptr)
            byOrder[(size_t) child->displayOrder] = child;
    for (XBaseObject* child : byOrder)
    {
        if (child == nullptr)
            break;
        if (auto* sizable = dynamic_cast<XSizableComponent*>(child))
            if (!visit(*sizable))
                return false;
    }
    return true;
}

bool XControlPanelWebContainer::XgenerateContainerWebFiles(XWebControlMap& controls, int& pageIndex,
                                                           XWebPanelType type)
{
    const juce::String fileName = XWebText::XpageFileName(name);
    if (fileName.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, C_emptyNameLog);
        return false;
    }
    if (fileName == C_homeFileName)
    {
        XLogger::Xlog(XLOG_ERROR, C_homeNameLog);
        return false;
    }
    int counter = 0;
    const juce::File web = XWebText::XwebFolder();
    const juce::String index(pageIndex);
    const juce::File pageFile = XWebText::XfileInFolder(web, fileName + ".html");
    const juce::File scriptFile = web.getChildFile("javascript").getChildFile("XObjectList_" + index + ".js");

    // Both files are written beside the old ones and moved over them only once both are whole and
    // on the disk: a page that cannot be written (a refusing object, a full disk) leaves the old
    // page and its script as they were.
    auto writeBoth = [&](juce::FileOutputStream* html, juce::FileOutputStream* script) {
        // The page name goes into HTML text: escaped, so that a plain name stays as it is.
        const juce::String shownName = XWebText::XescapeHTMLText(name);
        for (const char* row : XWebPageRows::C_head)
            XWebText::Xwrite(html, row);
        XWebText::Xwrite(html, XWebPageRows::C_titleBegin + XWebText::XbrandName() + XWebPageRows::C_titleMiddle
                                   + shownName + XWebPageRows::C_titleEnd);
        for (const char* row : XWebPageRows::C_styleSheets)
            XWebText::Xwrite(html, row);
        if (type == C_plainPanel || type == C_dalmirantePanel)
            XWebText::Xwrite(html, XWebPageRows::C_baseScripts[type]);
        XWebText::Xwrite(html, XWebPageRows::C_objectListBegin + index + XWebPageRows::C_objectListEnd);
        for (const char* row : XWebPageRows::C_kindScripts)
            XWebText::Xwrite(html, row);
        for (const char* row : XWebPageRows::C_bodyBegin)
            XWebText::Xwrite(html, row);
        XWebText::Xwrite(html, XWebPageRows::C_headerBegin + shownName + XWebPageRows::C_headerEnd);
        for (const char* row : XWebPageRows::C_homeAndBlock)
            XWebText::Xwrite(html, row);

        XWebText::Xwrite(script, XWebPageRows::C_scriptPageIndexBegin + index + XWebPageRows::C_scriptPageIndexEnd);
        XWebText::Xwrite(script, XWebPageRows::C_scriptObjectListBegin + juce::String(children.size())
                                     + XWebPageRows::C_scriptObjectListEnd);
        XWebText::Xwrite(script, XWebPageRows::C_scriptInitBegin);

        // A refusing child has logged its own failure (or refuses for a reason of its kind).
        // An object without a web form of its own is shown as a box with its name.
        if (!xvisitInDisplayOrder([&](XSizableComponent& child) {
                return xhasWebForm(child) ? child.XgenerateWebFiles(html, script, controls, pageIndex, counter)
                                          : xwriteWebBox(child, html, script, controls, pageIndex, counter);
            }))
            return false;

        XWebText::Xwrite(script, XWebPageRows::C_scriptInitEnd);
        if (counter <= 0)
        {
            XWebText::Xwrite(html, XWebPageRows::C_noObjects);
            XWebText::Xwrite(html, XWebPageRows::C_useApplicationBegin
                                       + XWebText::XescapeHTMLText(XWebText::XapplicationName())
                                       + XWebPageRows::C_useApplicationEnd);
        }
        for (const char* row : XWebPageRows::C_end)
            XWebText::Xwrite(html, row);
        return true;
    };

    auto page = XWebText::XopenReplacedFile(pageFile);
    auto objects = XWebText::XopenReplacedFile(scriptFile);
    if (page == nullptr || objects == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, C_cannotCreateLog);
        return false;
    }
    try
    {
        // A refusing child has told its own failure.
        if (!writeBoth(page->Xstream(), objects->Xstream()))
            return false;
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, C_exceptionLog);
        return false;
    }
    // The writes went unchecked: both files are written out first (the safe save told why when
    // not), so that a full disk puts neither in place.
    if (!page->XwriteOut() || !objects->XwriteOut() || !page->Xcommit() || !objects->Xcommit())
    {
        XLogger::Xlog(XLOG_ERROR, C_cannotCreateLog);
        return false;
    }
    ++pageIndex;
    return true;
}

bool XControlPanelWebContainer::XgenerateContainerWebConfigFiles(juce::FileOutputStream* stream,
                                                                 XWebControlMap& controls)
{
    return xvisitInDisplayOrder(
        [&](XSizableComponent& child) { return child.XgenerateWebConfigFiles(stream, controls); });
}
