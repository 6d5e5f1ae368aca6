#pragma once
// The Brivanta site master placed in a design project: a device of the Brivanta family that serves
// the system's web control pages, runs the preset scheduler and translates named 3rd-party control
// requests. It holds three documents (web server, 3rd-party control list, scheduler); its compile
// writes the web site, "scheduler.conf" and "translator.conf" into the application folder and
// collects the pages' pictures, and its push hands the site-master proxy one list of files and
// embedded resources with the pictures, as one queued command. As a project member it takes the
// scheduler role from the devices that hold it. Its web site compiler and file writers are also
// those of the Brivanta console of the site-manager type. Message thread only; the queued upload
// runs on a pooled proxy thread with its own references to the lists.

#include "ids/XBrivantaPanelConfig.h"
#include "model/device/XBrivantaBaseDevice.h"
#include "model/device/XWebSiteCompiler.h"

class XProjectContainer;
class XProjectWebServerContainer;
class XProjectScheduleContainer;
class XProjectThirdPartyControlContainer;

class XBrivantaSMDevice : public XBrivantaDevice
{
public:
    static const juce::String C_deviceTag; // "BRIVANTA_SITE_MASTER_DEVICE"
    /** The child elements the device loads: "WEB_SERVER", "SCHEDULER", "THIRD_PARTY_CONTROL". */
    static const juce::String C_allowedXMLNode[3];
    /** The embedded assets of the web site, by the file names the device serves them under. */
    static const juce::String C_styleFileList[25];
    static const juce::String C_javascriptFileList[12];
    static const juce::String C_cgiFileList[5];
    static constexpr DormekObjectID C_thirdPartyListObjectID = 130016;
    static constexpr DormekObjectID C_scheduleListObjectID = 130017;
    static constexpr int C_defaultWidth = 250;
    static constexpr int C_defaultHeight = 120;

    explicit XBrivantaSMDevice(XPhysicalDevice* device);
    /** The lists of the last compile go with the object (a running upload keeps its own references). */
    ~XBrivantaSMDevice() override;

    /** The site master is the project's site manager and scheduler. */
    bool XisSiteManagerDevice() override { return true; }
    bool XtakesSchedulerRole() override { return true; }

    // ------------------------------------------------------------------ documents and XML
    /** "\n<BRIVANTA_SITE_MASTER_DEVICE", the card-based body with the three flags (attributes, the
        three documents, points, master card), "\n</BRIVANTA_SITE_MASTER_DEVICE>"; false at the first
        failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** The web server (with its default page), the 3rd-party control list and the scheduler, added
        in that order; the web server is returned. When one cannot be made none is added (logged). */
    XBaseObject* XcreateDefaultChild() override;
    /** Status 0: a site-master design may always be saved. */
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    /** Every editor of the web server, then the first editor of the scheduler and of the 3rd-party
        list; panel type 2. Always true. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    /** A single document of a site master has no editor of its own: null. */
    XBaseObject* XcreateObjectEditorForChild(XBaseObject*, XBaseObject*) override { return nullptr; }

    // ------------------------------------------------------------------ compile and push
    /** Unbound or bound to another kind: proceed false, status 1, true. Else new lists, the pages'
        pictures, the web site, the scheduler and the translator file; false (without a message of
        its own) when the project or a document is missing or a writer fails. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    /** The address list of the project's DSPs written, then the lists of the last compile handed
        to the bound site master (command 20), then the card step with first false. A push that
        fails appends one failure line. A bound DSP of the project that the list leaves out (not
        found yet, or found without an IP address) is named in one log line; when a page of the
        site reads or writes it, the site is handed over all the same but the push is not a
        success: false, one line per such DSP saying which case it is and naming the site master. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;

    /** Fills files with the seven site files (the address list the push wrote among them), the 40 resources and each web page of pages with its
        object-list script, then queues command 20 on the device's site-master proxy with the ready
        status 3. False with the not-mapped line (device of another kind), with nothing (no files)
        or with text entry 75 (no such proxy or the command refused). */
    static bool XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                    const juce::Array<XBaseObject*>& pages,
                                                    XBrivantaWebFileListConfig* files, XBrivantaPanelImageConfig* images,
                                                    juce::Array<XPhysicalDevice*>& devices, juce::String& message);

    /** The Brivanta web site of the web panels among objects: the pages go through the device's
        login script, and the project's file (when project is given) follows the site; see
        XWebSiteCompiler::XcompileSite. */
    static bool XgenericCompileWebPanels(XProjectContainer* project, XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                         XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes,
                                         juce::Array<XBaseObject*>& objects, DormekResultStatus& status,
                                         juce::String& error)
    {
        return XWebSiteCompiler::XcompileSite(XWebSiteCompiler::C_brivantaSite, project, deviceIDs, controlIDs,
                                              genericKeys, dspTypes, objects, status, error);
    }
    /** Writes "scheduler.conf" into the application folder: one SCHEDULE line per schedule entry
        of entries, its calendar fields in the computer's local time. status and message are not
        touched; false (logged) when the file cannot be made. An entry of an unknown recurring type
        is left out (logged). */
    static bool XgenericCompileScheduler(const juce::Array<XBaseObject*>& entries, DormekResultStatus& status,
                                         juce::String& message);
    /** Writes "translator.conf" into the application folder: one DSP line per 3rd-party entry,
        whose device physical ID is first set from deviceIDs. An entry that is not one, has no
        device or names a device model outside deviceIDs ends the file there (no closing lines):
        status 2, "\nError generating config file." appended, false. Names are written as XML
        attribute text (quote, less-than sign and ampersand as entities). */
    static bool XgenericCompile3rdPartyControl(const juce::Array<XBaseObject*>& entries, XDeviceIDMap& deviceIDs,
                                               DormekResultStatus& status, juce::String& message);
    /** The pictures of every web page among pages, in order, entered into images; results ignored. */
    static void XgenericGenerateImageList(const juce::Array<XBaseObject*>& pages, XBrivantaPanelImageConfig* images,
                                          DormekResultStatus& status, juce::String& message);
    /** Deletes every page set of the web control map, then empties it. */
    static void xcleanupControlHash(XWebControlMap& controls) { XWebSiteCompiler::XcleanupControlMap(controls); }

    /** The three documents of a new site (web server with its default page, 3rd-party control
        list, scheduler) made with owner as parent and added to into in that order; the web server
        is returned. When one cannot be made none is added and failureLine is logged. */
    static XBaseObject* XcreateSiteDocuments(XBaseObject& owner, XBaseContainer& into, const char* failureLine);
    /** New, empty lists of a compile for the bound device's ID, replacing files and images. */
    static void XcreateSiteLists(juce::int64 deviceID, XBrivantaWebFileListConfig::Ptr& files,
                                 XBrivantaPanelImageConfig::Ptr& images);
    /** The first document of each kind among children, or null. */
    static XProjectWebServerContainer* XfindWebServer(const juce::Array<XBaseObject*>& children);
    static XProjectScheduleContainer* XfindScheduler(const juce::Array<XBaseObject*>& children);
    static XProjectThirdPartyControlContainer* XfindThirdPartyList(const juce::Array<XBaseObject*>& children);

    /** The file and resource lists of the last compile; null until the first compile. */
    XBrivantaWebFileListConfig::Ptr webFileList;
    /** The web pages' pictures collected by the last compile; null until the first compile. */
    XBrivantaPanelImageConfig::Ptr panelImageConfig;

private:
    JUCE_DECLARE_NON_COPYABLE(XBrivantaSMDevice)
};
