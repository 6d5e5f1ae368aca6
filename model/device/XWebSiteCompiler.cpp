#include "model/device/XWebSiteCompiler.h"

#include <map>
#include <stdexcept>

#include "core/XLogger.h"
#include "core/XWebText.h"
#include "core/XXMLUtility.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XWebSiteRows.h"

const XWebSiteVariant XWebSiteCompiler::C_brivantaSite { "XBrivantaSMDevice::XgenericCompileWebPanels: ",
                                                         XControlPanelWebContainer::C_plainPanel, true };
const XWebSiteVariant XWebSiteCompiler::C_dalmiranteSite { "XDalmiranteDSPDevice::xCompileWebPanels: ",
                                                           XControlPanelWebContainer::C_dalmirantePanel, false };

void XWebSiteCompiler::XcleanupControlMap(XWebControlMap& controls)
{
    for (XWebControlMap::Iterator entry(controls); entry.next();)
        delete entry.getValue();
    controls.clear();
}

namespace
{
/** Whether the character is a control character (U+0000 to U+001F, U+007F to U+009F). */
bool xisControl(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

/** The page name for a message, each control character in it written as "\xHH"; empty when it
    holds none. A line break or the like in a page's file name and button label would cut the home
    page's button in two. */
juce::String xcontrolCharactersShown(const juce::String& pageName)
{
    juce::String shown;
    bool found = false;
    for (auto p = pageName.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        found = found || xisControl(c);
        shown << (xisControl(c) ? "\\x" + juce::String::toHexString((int) c).paddedLeft('0', 2).toUpperCase()
                                : juce::String::charToString(c));
    }
    return found ? shown : juce::String();
}

/** Home page row 8: the button of one page. Its label is HTML text; its target a URL (the page
    file percent-encoded) in a script string inside an HTML attribute. */
juce::String xpageButtonRow(const XWebSiteVariant& variant, const juce::String& pageName, const juce::String& fileName)
{
    const juce::String target = (variant.throughLogin ? XWebSiteRows::C_loginTarget : "")
                                + XWebText::XurlEncoded(fileName + ".html");
    return XWebSiteRows::C_buttonBegin + XWebText::XescapeHTMLText(pageName) + XWebSiteRows::C_buttonMiddle
           + XWebText::XescapeHTMLText(XWebText::XescapeScriptText(target)) + XWebSiteRows::C_buttonEnd;
}
} // namespace

bool XWebSiteCompiler::XcompileSite(const XWebSiteVariant& variant, XProjectContainer* project,
                                    XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                    XDSPTypeMap& dspTypes, juce::Array<XBaseObject*>& objects,
                                    DormekResultStatus& status, juce::String& error)
{
    // Every page needs a file of its own: names that differ only where the file name has "_"
    // ("A B", "A_B", "A/B") would let one page's file and grant stand for the other's.
    std::map<juce::String, juce::String> pageOfFile;
    for (XBaseObject* object : objects)
        if (auto* panel = dynamic_cast<XControlPanelWebContainer*>(object))
        {
            if (const juce::String shown = xcontrolCharactersShown(panel->name); shown.isNotEmpty())
            {
                XLogger::Xlog(XLOG_ERROR, juce::String(variant.logPrefix) + "Page \"" + shown
                                              + "\" has a control character in its name. Web Panel NOT saved!");
                status = 2;
                error << "\nThe name of the page \"" << shown
                      << "\" holds a control character (a line break, a tab or the like). Please rename it.";
                return false;
            }
            const juce::String fileName = XWebText::XpageFileName(panel->name) + ".html";
            const auto [entry, added] = pageOfFile.emplace(fileName, panel->name);
            if (added)
                continue;
            XLogger::Xlog(XLOG_ERROR, juce::String(variant.logPrefix) + "Pages \"" + entry->second + "\" and \""
                                          + panel->name + "\" share the page file " + fileName + ". Web Panel NOT saved!");
            status = 2;
            error << "\nThe pages \"" << entry->second << "\" and \"" << panel->name << "\" would share the page file "
                  << fileName << ". Please rename one of them.";
            return false;
        }

    const juce::File web = XWebText::XwebFolder();
    XWebControlMap controls;
    int pageIndex = 0;

    auto home = XWebText::XopenReplacedFile(web.getChildFile("index.html"));
    auto configuration = XWebText::XopenReplacedFile(web.getChildFile("webserver.conf"));
    // The page passwords stand in it in clear, as the device reads them: its owner's alone.
    auto passwords = XWebText::XopenReplacedFile(web.getChildFile("password.conf"), true);
    if (home == nullptr || configuration == nullptr || passwords == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(variant.logPrefix) + "Cannot create web files. Web Panel NOT saved!");
        return false;
    }

    // A page or configuration failure leaves the site's three files as they were before: each is
    // written beside the old one and put in place only when the whole site was written.
    const auto fail = [&](const char* line) {
        status = 2;
        error += line;
        XcleanupControlMap(controls);
        return false;
    };

    try
    {
        XWebText::Xwrite(passwords->Xstream(), XWebSiteRows::C_passwordBegin);
        for (const char* row : XWebSiteRows::C_homeHead)
            XWebText::Xwrite(home->Xstream(), row);
        XWebText::Xwrite(home->Xstream(), XWebSiteRows::C_titleBegin + XWebText::XbrandName() + XWebSiteRows::C_titleEnd);
        for (const char* row : XWebSiteRows::C_styleAndBody)
            XWebText::Xwrite(home->Xstream(), row);
        XWebText::Xwrite(home->Xstream(), XWebSiteRows::C_headerBegin + XWebText::XbrandName() + XWebSiteRows::C_headerEnd);
        XWebText::Xwrite(home->Xstream(), XWebSiteRows::C_buttonList);

        if (objects.isEmpty())
        {
            XWebText::Xwrite(home->Xstream(), XWebSiteRows::C_noPage);
            XWebText::Xwrite(home->Xstream(), XWebSiteRows::C_useApplicationBegin
                                             + XWebText::XescapeHTMLText(XWebText::XapplicationName())
                                             + XWebSiteRows::C_useApplicationEnd);
        }
        for (XBaseObject* object : objects)
        {
            auto* panel = dynamic_cast<XControlPanelWebContainer*>(object);
            if (panel == nullptr)
                continue;
            const juce::String fileName = XWebText::XpageFileName(panel->name);
            if (!panel->XcompilePanel(deviceIDs, controlIDs, genericKeys, dspTypes, status, error)
                || !panel->XgenerateContainerWebFiles(controls, pageIndex, variant.panelType))
                return fail(XWebSiteRows::C_pageFailure);
            XWebText::Xwrite(home->Xstream(), xpageButtonRow(variant, panel->name, fileName));
            if (panel->password.isNotEmpty())
                // XML: a name or password with "&" or "<" stays one well-formed entry.
                XWebText::Xwrite(passwords->Xstream(), XWebSiteRows::C_passwordPageBegin
                                                      + XWebText::XescapeHTMLText(fileName)
                                                      + XWebSiteRows::C_passwordPageMiddle
                                                      + XWebText::XescapeHTMLText(panel->password)
                                                      + XWebSiteRows::C_passwordPageEnd);
        }
        XWebText::Xwrite(home->Xstream(), XWebSiteRows::C_homeEnd);
        XWebText::Xwrite(passwords->Xstream(), XWebSiteRows::C_passwordEnd);
        for (const char* row : XWebSiteRows::C_configurationHead)
            XWebText::Xwrite(configuration->Xstream(), row);
        for (XBaseObject* object : objects)
            if (auto* panel = dynamic_cast<XControlPanelWebContainer*>(object))
                if (!panel->XgenerateContainerWebConfigFiles(configuration->Xstream(), controls))
                    return fail(XWebSiteRows::C_configurationFailure);
        XWebText::Xwrite(configuration->Xstream(), XWebSiteRows::C_configurationEnd);
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(variant.logPrefix) + "Cannot generate web files. Web Panel NOT saved!");
        XcleanupControlMap(controls);
        return false;
    }

    // The writes above went unchecked: each file counts only when it holds all of them, synced.
    // All three are written out first, so that a full disk puts none of them in place.
    const bool finished = home->XwriteOut() && configuration->XwriteOut() && passwords->XwriteOut()
                          && home->Xcommit() && configuration->Xcommit() && passwords->Xcommit();
    home.reset();
    configuration.reset();
    passwords.reset();
    XcleanupControlMap(controls);
    if (!finished)
    {
        // The safe save has logged the file and why.
        XLogger::Xlog(XLOG_ERROR, juce::String(variant.logPrefix) + "Cannot write web files. Web Panel NOT saved!");
        return false;
    }
    return project == nullptr || project->XgenerateProjectWebConfigFile();
}
