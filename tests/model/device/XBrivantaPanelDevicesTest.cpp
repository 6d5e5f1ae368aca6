// The touch, mini and PC panel device models: compiled and pushed through their real proxies to a
// simulated panel on loopback, the bytes that arrive compared with the device file the push wrote;
// the failures of unbound, wrongly bound and uncompiled devices; the editors by display order; no
// intermediate file left in the application folder.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"
#include "tests/support/XProxyCommandWait.h"

#include "model/container/XControlPanelDadazContainer.h"
#include "model/container/XControlPanelMiniContainer.h"
#include "model/container/XControlPanelPCContainer.h"
#include "model/device/XBrivantaPanelDevices.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XObjectIDTable.h"
#include "proxy/XBrivantaPanelDeviceProxy.h"
#include "tests/model/device/XPanelDeviceTestSupport.h"

#include <memory>

using namespace brivanta_test;
using namespace panel_device_test;

namespace
{
const juce::String C_notMapped = "Device \"Panel\" is NOT mapped to a physical device Yet. please map device to a physical device.\n";
const juce::String C_noCompiledData = "Cannot obtain compiled data for Device:Panel\n";

template <class T>
std::unique_ptr<T> xmodel(DormekObjectID id)
{
    auto model = std::unique_ptr<T>(dynamic_cast<T*>(XBaseObject::XcreateObject(id, nullptr, nullptr)));
    EXPECT_NE(model, nullptr) << id;
    if (model != nullptr)
        model->XsetName("Panel");
    return model;
}

template <class Page>
Page* xaddPage(XBaseContainer& device, int displayOrder = -1)
{
    auto* page = new Page();
    page->XobjectInitialize();
    device.XaddChild(page);
    if (displayOrder >= 0)
        page->displayOrder = displayOrder;
    return page;
}

/** A stand-in for the editors, whose classes the design screens bring. */
struct StandInEditor : XBaseObject
{
    explicit StandInEditor(XBaseObject* edited) : document(edited) {}
    XBaseObject* document;
};
const XClassCreator C_standInEditors[] = {
    { "XControlPanelEditor", &XDataCreator<StandInEditor, XBaseObject>::C_creator },
    { "XMiniControlPanelEditor", &XDataCreator<StandInEditor, XBaseObject>::C_creator },
};

class PanelDevices : public BrivantaFamilyTest
{
protected:
    struct Maps
    {
        XDeviceIDMap ids;
        XControlIDMap controls;
        XGenericKeyMap keys;
        XDSPTypeMap types;
    };
    struct Compiled
    {
        bool result = false, proceed = false, online = false;
        DormekResultStatus status = 0;
        juce::String text;
    };
    static Compiled xcompile(XBaseDevice& model)
    {
        Maps m;
        Compiled c;
        DormekDSPNetlistModifiedType modified = 7;
        juce::String detail;
        c.result = model.XcompileDevice(m.ids, m.controls, m.keys, m.types, c.proceed, c.text, c.online, modified,
                                        detail, c.status);
        return c;
    }
    static void xbind(XBaseDevice& model, XPhysicalDevice& device)
    {
        model.mappedDeviceID = (juce::int64) deviceKey();
        model.mappedPhysicalDevice = &device;
    }
    /** No intermediate file of a push in the application folder. */
    static void xexpectNoDeviceFile()
    {
        for (const auto& name : xapplicationFiles())
            EXPECT_FALSE(name.contains("temp_")) << name;
    }
};
} // namespace

TEST_F(PanelDevices, FactoryMakesEachPanelModelWithItsOwnPages)
{
    struct Case
    {
        DormekObjectID id;
        const char* page;
        std::function<bool(XBaseObject*)> isModel;
    };
    const Case cases[] = {
        { 700104, "DADAZ_PANEL", [](XBaseObject* o) { return dynamic_cast<XBrivantaDadazDevice*>(o) != nullptr; } },
        { 130012, "DADAZ_PANEL", [](XBaseObject* o) { return dynamic_cast<XBrivantaDadazDevice*>(o) != nullptr; } },
        { 700110, "MINI_PANEL", [](XBaseObject* o) { return dynamic_cast<XBrivantaMiniDevice*>(o) != nullptr; } },
        { 700641, "MINI_PANEL", [](XBaseObject* o) { return dynamic_cast<XBrivantaMiniDevice*>(o) != nullptr; } },
        { 700100, "PC_PANEL", [](XBaseObject* o) { return dynamic_cast<XBrivantaPCDevice*>(o) != nullptr; } },
        { 701000, "PC_PANEL", [](XBaseObject* o) { return dynamic_cast<XBrivantaPCDevice*>(o) != nullptr; } },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<XBaseObject> model(XBaseObject::XcreateObject(c.id, nullptr, nullptr));
        EXPECT_TRUE(c.isModel(model.get())) << c.id;
        auto* container = dynamic_cast<XBaseContainer*>(model.get());
        ASSERT_NE(container, nullptr) << c.id;
        EXPECT_EQ(juce::StringArray(container->acceptedTags, container->acceptedTagCount), juce::StringArray(c.page))
            << c.id;
    }
}

TEST_F(PanelDevices, TouchPanelPushSendsItsDeviceFileAndAnEmptyPictureSet)
{
    XBrivantaDadazDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaDadazPhysicalDevice physical(&proxy);
    ReadyStatusListener listener;
    physical.XaddStatusListener(&listener);
    auto model = xmodel<XBrivantaDadazDevice>(700104);
    model->XcreateDefaultChild();
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;

    // Unbound: no page compiled, no picture set; the push then names the device as not mapped.
    const Compiled unbound = xcompile(*model);
    EXPECT_TRUE(unbound.result);
    EXPECT_FALSE(unbound.proceed);
    EXPECT_EQ(unbound.status, 1);
    EXPECT_EQ(model->panelImageConfig, nullptr);
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_notMapped);

    // Bound but not compiled: the file is written, read back and removed, then entry 68.
    xbind(*model, physical);
    message.clear();
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_noCompiledData);
    xexpectNoDeviceFile();
    EXPECT_TRUE(pushed.isEmpty());

    // Compiled: a page without pictures gives an empty picture set, sent as it is.
    const Compiled bound = xcompile(*model);
    EXPECT_TRUE(bound.result && bound.proceed);
    ASSERT_NE(model->panelImageConfig, nullptr);
    EXPECT_EQ(model->panelImageConfig->images.size(), 0);
    const Bytes expected = xdocument(*model, DORMEK_XML_CONTROL_DEVICE, false, true, true);
    message.clear();
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    EXPECT_EQ(message, "");
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0], &physical);
    EXPECT_EQ(physical.readyStatus, 3);
    EXPECT_EQ(model->panelConfig, nullptr);
    EXPECT_EQ(model->panelImageConfig, nullptr);
    ASSERT_TRUE(xwaitFor([&] { return proxy.XgetDeviceDataStatus() != 3; }));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    const auto st = device.snapshot();
    ASSERT_EQ(st.pcUploads.count("DadazPanel.xml"), 1u);
    EXPECT_EQ(st.pcUploads.at("DadazPanel.xml"), expected);
    EXPECT_EQ(st.pcUploads.size(), 1u) << "no pictures";
    EXPECT_EQ(st.name, "Panel");
    xexpectNoDeviceFile();

    // The listeners hear the outcome, never the 3 set at the hand-over.
    xdeliver();
    EXPECT_EQ(listener.statuses, std::vector<DormekDeviceReadyStatus>({ 1 }));
    physical.XremoveStatusListener(&listener);
}

TEST_F(PanelDevices, PCPanelPushNeedsACompileAndSendsItsPagesWithAnEmptyPictureSet)
{
    XBrivantaPCDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaPCPhysicalDevice physical(&proxy);
    XBrivantaMiniDeviceProxy miniProxy(deviceRecord());
    XBrivantaMiniPhysicalDevice mini(&miniProxy);
    auto model = xmodel<XBrivantaPCDevice>(700100);
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;

    // Bound to a mini panel: not pushed (12 and 15) after the file was written and removed.
    xbind(*model, mini);
    EXPECT_FALSE(xcompile(*model).proceed);
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_notMapped);
    xexpectNoDeviceFile();

    // Bound to a PC panel but never compiled: entry 68.
    xbind(*model, physical);
    message.clear();
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_noCompiledData);

    EXPECT_TRUE(xcompile(*model).proceed);
    const Bytes expected = xdocument(*model, DORMEK_XML_CONTROL_DEVICE, false, false, true);
    message.clear();
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    ASSERT_TRUE(xwaitFor([&] { return proxy.XgetDeviceDataStatus() != 3; }));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    const auto st = device.snapshot();
    ASSERT_EQ(st.pcUploads.count("PCPanel.xml"), 1u);
    EXPECT_EQ(st.pcUploads.at("PCPanel.xml"), expected);
    EXPECT_EQ(st.pcUploads.size(), 1u);
    EXPECT_NE(model->panelImageConfig, nullptr) << "the picture set lives until the next compile";
    EXPECT_FALSE(model->modified);
    xexpectNoDeviceFile();

    DormekResultStatus status = 5;
    juce::String text;
    EXPECT_TRUE(model->XvalidateDeviceForSave(status, text));
    EXPECT_EQ(status, 0);
}

TEST_F(PanelDevices, MiniPanelSendsItsTableAndItsDeviceFileAndDropsBothAfterEveryPush)
{
    XBrivantaMiniDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaMiniPhysicalDevice physical(&proxy);
    XBrivantaPCDeviceProxy pcProxy(deviceRecord());
    XBrivantaPCPhysicalDevice pc(&pcProxy);
    auto model = xmodel<XBrivantaMiniDevice>(700110);
    // Two unbound keys on the first page, one on the second: each page's compile starts the table
    // afresh, so the last page's single record is what goes.
    for (int keys : { 2, 1 })
    {
        auto* page = xaddPage<XControlPanelMiniContainer>(*model);
        for (int k = 0; k < keys; ++k)
            page->XaddChild(XBaseObject::XcreateObject(113000, page, nullptr));
    }
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;

    // Mapped to a PC panel: nothing compiled, and the next push fails with 68 and writes no file.
    xbind(*model, pc);
    const Compiled wrong = xcompile(*model);
    EXPECT_TRUE(wrong.result);
    EXPECT_FALSE(wrong.proceed);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(model->miniPanelConfig, nullptr);
    EXPECT_EQ(model->schematicImage, nullptr);
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_noCompiledData);
    xexpectNoDeviceFile();

    // Mapped and compiled: unbound keys write records of 0xFF, so the whole table stays 0xFF.
    xbind(*model, physical);
    ASSERT_TRUE(xcompile(*model).proceed);
    ASSERT_NE(model->miniPanelConfig, nullptr);
    EXPECT_EQ(model->miniPanelConfig->dataSize, 64u);
    const auto* table = model->miniPanelConfig->dataArea;
    EXPECT_EQ(std::count(table, table + XBrivantaMiniPanelConfig::C_dataAreaSize, (unsigned char) 0xFF),
              (std::ptrdiff_t) XBrivantaMiniPanelConfig::C_dataAreaSize);
    // The simulated panel answers its design read-back in whole segments of 512 bytes: the name is
    // lengthened until the design fills whole segments.
    Bytes expected = xdocument(*model, DORMEK_XML_MINI_PANEL, false, false, false);
    for (int i = 0; i < 512 && expected.size() % 512 != 0; ++i)
    {
        model->XsetName(model->name + "x");
        expected = xdocument(*model, DORMEK_XML_MINI_PANEL, false, false, false);
    }
    ASSERT_EQ(expected.size() % 512, 0u);
    message.clear();
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    EXPECT_EQ(model->miniPanelConfig, nullptr);
    EXPECT_EQ(model->schematicImage, nullptr);
    ASSERT_TRUE(xwaitFor([&] { return device.count(BRIVANTA_CPU_CMD_REMOTE_RESET) > 0; }))
        << log.lines().joinIntoString("\n");
    const auto st = device.snapshot();
    EXPECT_EQ(st.schematic, expected);
    EXPECT_EQ(st.miniPanel, Bytes(1024, 0xFF));
    xexpectNoDeviceFile();

    // Without a new compile the next push has nothing to send.
    message.clear();
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, "Cannot obtain compiled data for Device:" + model->name + "\n");
}

TEST_F(PanelDevices, PageEditorsFollowTheDisplayOrderUpToTheFirstGap)
{
    XObjectIDTable::XregisterCreators(C_standInEditors, 2);
    auto pc = xmodel<XBrivantaPCDevice>(700100);
    for (int order : { 0, 1, 3 })
        xaddPage<XControlPanelPCContainer>(*pc)->displayOrder = order;
    auto touch = xmodel<XBrivantaDadazDevice>(700104);
    for (int order : { 0, 1, 3 })
        xaddPage<XControlPanelDadazContainer>(*touch)->displayOrder = order;
    for (XBaseContainer* model : { (XBaseContainer*) pc.get(), (XBaseContainer*) touch.get() })
    {
        DormekEditingPanelType type = 0;
        juce::Array<XBaseObject*> editors;
        EXPECT_TRUE(model->XcreateObjectEditor(nullptr, type, editors));
        EXPECT_EQ(type, 1);
        EXPECT_EQ(editors.size(), 2);
        for (auto* editor : editors)
            delete editor;
    }

    auto mini = xmodel<XBrivantaMiniDevice>(700110);
    DormekEditingPanelType type = 5;
    juce::Array<XBaseObject*> editors;
    EXPECT_FALSE(mini->XcreateObjectEditor(nullptr, type, editors));
    xaddPage<XControlPanelMiniContainer>(*mini);
    EXPECT_TRUE(mini->XcreateObjectEditor(nullptr, type, editors));
    EXPECT_EQ(type, 0);
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(static_cast<StandInEditor*>(editors[0])->document, mini->XgetChildren()[0]);
    delete editors[0];
    EXPECT_EQ(mini->XcreateObjectEditorForChild(nullptr, pc->XgetChildren()[0]), nullptr);
}
