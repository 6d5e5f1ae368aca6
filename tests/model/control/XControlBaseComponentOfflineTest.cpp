// A widget in offline edit mode on a real DSP module of a design: the module's current-value set
// built from its definition, the widget attached as a module listener, module messages that renew
// the widget's display, and the widget's edits stored in the set and told to every module listener,
// the last registered first. Also run under the address sanitizer (the module goes first).
#include <gtest/gtest.h>

#include "ids/XDSPDormekParameterID.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/model/component/XCompilableValueTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

using namespace control_test;

namespace
{
/** A DSP module of the definition with two input groups and its current values built. */
class XOfflineModule : public XDSPModuleComponent
{
public:
    explicit XOfflineModule(XDSPModuleDefinition& dsp)
    {
        XobjectInitialize();
        definition = &dsp;
        numInGroup = 2;
        xreGenerateCurrentValueList(false, false, 0);
    }
};

/** Writes its name into the shared order for every module message and keeps the messages. */
struct XOrderedListener : XModuleComponentListener, XControlComponentListener
{
    XOrderedListener(const char* who, std::vector<std::string>& into) : name(who), order(into) {}
    void XcurrentValueUpdatedHandler(unsigned int key, bool all) override
    {
        order.push_back(name);
        heard.push_back({ key, all });
    }
    void XnumOfFrequencyBandUpdatedHandler(unsigned int) override {}
    void XmoduleResourceUpdateRequestHandler(XBaseObject*) override {}
    void XcontrolComponentOnlineStatusChangedHandler(XBaseObject*, bool) override {}
    void XcontrolComponentValueChangedHandler(XBaseObject*) override { order.push_back(name); }

    std::string name;
    std::vector<std::string>& order;
    std::vector<std::pair<unsigned int, bool>> heard;
};
} // namespace

TEST(XControlBaseComponentOffline, AWidgetOnADesignModuleShowsItsValuesAndStoresItsEdits)
{
    XTestLogCapture log;
    auto element = XtestParseXML(juce::String(
        "<DEFINITION ID=\"7\" NAME=\"Gain\"><DSP_PARAMETER ID=\"6\" NAME=\"gain\" DEFAULT=\"-100\" D_MIN=\"-800\""
        " D_MAX=\"120\" PRECISION=\"1\" UNIT=\"dB\" DUPLICATE_POLICY=\"CHANNEL\"/></DEFINITION>"));
    XDSPModuleDefinition dsp;
    ASSERT_EQ(dsp.XloadXML(element.get()), 7u);
    auto module = std::make_unique<XOfflineModule>(dsp);

    auto widget = makeWidget();
    widget->cachedParameterDefinition = dsp.XgetParameter(6);
    widget->dataMode = DORMEK_DATA_OFFLINE;
    auto id = std::make_unique<XDSPDormekParameterID>();
    id->XsetModuleDefinitionName("Gain");
    id->XsetDSPChannelID(1);
    id->XsetDSPParamID(6);
    bind(*widget, std::move(id));
    constexpr unsigned int C_key = 0x00010006;

    std::vector<std::string> order;
    XOrderedListener first("first", order), shown("widget", order), last("last", order);
    widget->XaddControlListener(&shown);
    module->XaddModuleListener(&first);
    widget->xattachOfflineDSPModule(module.get());
    module->XaddModuleListener(&last);
    ASSERT_EQ(module->moduleListeners.size(), 3);

    // A message for the widget's key renews its display from the module's current values.
    juce::var value(-35);
    ASSERT_TRUE(module->XsetCurrentValue(0, 1, 0, 6, value));
    EXPECT_EQ(widget->displayString, "-3.5dB");
    EXPECT_EQ(order, (std::vector<std::string> { "last", "widget", "first" }));

    // An edit on the widget is stored under its key and told to the listeners, the last first.
    order.clear();
    widget->XupdateNetworkDSPValue(-200);
    EXPECT_EQ(XcurrentValueOf(*module, C_key), juce::var(-200));
    EXPECT_EQ(XcurrentValueOf(*module, 0x00000006), juce::var(-100));
    EXPECT_EQ(widget->displayString, "-20.0dB");
    // The widget hears its own edit in between, showing the value it shows already.
    EXPECT_EQ(order, (std::vector<std::string> { "last", "first" }));
    EXPECT_EQ(first.heard.back(), std::make_pair(C_key, false));
    EXPECT_EQ(last.heard.back(), std::make_pair(C_key, false));
    EXPECT_TRUE(module->modified);

    // The module goes first: the widget forgets it and refuses later edits with a log line.
    module->XremoveModuleListener(&first);
    module->XremoveModuleListener(&last);
    module.reset();
    EXPECT_EQ(widget->offlineModule, nullptr);
    widget->XupdateNetworkDSPValue(-300);
    EXPECT_EQ(log.count("XControlBaseComponent->XupdateNetworkDSPValue: Error DSP module object null under offline "
                        "edit mode"), 1);
    widget->XremoveControlListener(&shown);
}
