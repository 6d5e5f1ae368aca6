#pragma once
// The model of a Dalmirante DSP processor placed in a design: a Kaltor DSP device whose processor
// carries a web server. Its documents are a Dalmirante schematic and a web server of web control
// pages; its compile adds the web site and the pages' images to the Kaltor images, and its push
// lists the site's files and resources for the processor's upload. Written as KALTOR_DSP_DEVICE.
// Message thread only; no locks (the upload runs later on a pooled proxy thread, which holds its
// own references to the images).

#include "ids/XBrivantaPanelConfig.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/device/XWebSiteCompiler.h"

class XDSPCompilableComponent;
class XDalmiranteWebServerContainer;

class XDalmiranteDSPDevice : public XKaltorDSPDevice
{
public:
    /** The child elements the device loads: "DALMIRANTE_SCHEMATIC" and "DALMIRANTE_WEB_SERVER". */
    static const juce::String C_allowedXMLNode[2];
    /** Data: the fixed style resources (25) and script resources (12) of the web site, uploaded
        from the embedded resources under "styles/" and "javascript/". */
    static const char* const C_styleFileList[25];
    static const char* const C_javascriptFileList[12];
    static constexpr DormekObjectID C_schematicObjectID = 130028;
    static constexpr DormekObjectID C_webServerObjectID = 130029;

    explicit XDalmiranteDSPDevice(XPhysicalDevice* discovered);
    /** Lets go of the panel images and the web file list, then the Kaltor DSP device goes. */
    ~XDalmiranteDSPDevice() override;

    // ------------------------------------------------------------------ object (XDalmiranteDSPDevice.cpp)
    /** The Kaltor initialisation, then the web option on; the device marks itself modified. */
    void XobjectInitialize() override;
    /** The Kaltor copy; a target of another kind is logged. The web file list and panel images are
        not copied. */
    void XobjectClone(XBaseObject* target, bool flag) override;
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The Dalmirante schematic of the definition's CHILD resource (PURE_AW from FIXED_ARCHI, the
        default network card unless the definition offers Dante as an option), then a web server
        with one page; returns the schematic, or null (logged, no children added) on failure. */
    XBaseObject* XcreateDefaultChild() override;
    /** The first child that is a Dalmirante web server; null without one. */
    XDalmiranteWebServerContainer* XgetWebServerContainer() const;
    /** The hardware, system and CPU modules of the first schematic child; all null without one. */
    void XgetSystemModules(XDSPCompilableComponent*& hardware, XDSPCompilableComponent*& system,
                           XDSPCompilableComponent*& cpu) const;
    /** Online: command 21 (preset ID, name) queued on the bound Dalmirante processor's proxy
        (true and nothing sent when not bound to one; false without such a proxy or a free pooled
        thread). Offline: every schematic child applies the preset to its current values; true. */
    bool XactivateDevicePreset(bool online, unsigned short presetID, juce::String presetName) override;

    // ------------------------------------------------------------------ compile (XDalmiranteDSPDeviceCompile.cpp)
    /** The Kaltor schematic compile into Dalmirante images, the project's presets and controller
        design, the three option flags, then the web site of the web server's pages and their
        images. Not bound to a Dalmirante processor: mapped false, status 1, true, nothing touched.
        A successful schematic compile always reports modified 2. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& projectGroup, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& mapped, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& message,
                        DormekResultStatus& status) override;

    /** The Dalmirante web site of the web panels among objects; see XWebSiteCompiler::XcompileSite. */
    static bool xCompileWebPanels(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                  XDSPTypeMap& dspTypes, juce::Array<XBaseObject*>& objects, DormekResultStatus& status,
                                  juce::String& error)
    {
        return XWebSiteCompiler::XcompileSite(XWebSiteCompiler::C_dalmiranteSite, nullptr, deviceIDs, controlIDs,
                                              genericKeys, dspTypes, objects, status, error);
    }
    /** Deletes every page set of the web control map, then empties it. */
    static void xcleanupControlHash(XWebControlMap& controls) { XWebSiteCompiler::XcleanupControlMap(controls); }
    /** The images of every web page among pages, in order, added to images; results not combined. */
    static void xGenerateImageList(juce::Array<XBaseObject*>& pages, XBrivantaPanelImageConfig* images,
                                   DormekResultStatus& status, juce::String& message);

    // ------------------------------------------------------------------ push (XDalmiranteDSPDevicePush.cpp)
    /** Completes the netlist (network port tables, generic protocols, Lua drivers), lists the web
        site for the upload and hands the design to the bound Dalmirante processor, which queues
        download 14 (first) or 13. True when the download was queued. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;

    /** The web site files and resources to upload, and the pages' images, of the last compile;
        kept until the next compile replaces them. */
    XBrivantaWebFileListConfig::Ptr compiledWebFileList;
    XBrivantaPanelImageConfig::Ptr compiledPanelImages;

protected:
    /** A new, empty web file list and panel image set of the mapped device. */
    void xmakeSiteImages() override;

private:
    JUCE_DECLARE_NON_COPYABLE(XDalmiranteDSPDevice)
};
