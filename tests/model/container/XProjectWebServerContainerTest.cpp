// The web servers and the CAN controller: default pages of the right panel type and tree kind,
// their elements written and read back, and the designers they ask for only for their own pages.
#include <gtest/gtest.h>

#include "model/container/XCANControllerContainer.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelCANContainer.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// The object is created by its ID, so the cast is what proves that the ID yields a T; for another
// type the result is null, which the tests assert on before use.
template <class T>
std::unique_ptr<T> makeContainer(DormekObjectID id)
{
    // Registering on every call lets each test run alone or in any order.
    XContainerObjectCreators::Xregister();
    return std::unique_ptr<T>(dynamic_cast<T*>(XBaseObject::XcreateObject(id, nullptr, nullptr)));
}
} // namespace

TEST(WebServer, DefaultPagesFollowTheServerKindAndTheElementReadsBack)
{
    XTestLogCapture log;
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    struct Kind { DormekObjectID id; const char* element; int type; int tree; };
    // Each row pairs a server ID with its XML element and the panelType and treeKind its pages
    // must get: a page from server 130029 must answer 1 and 8, not 0 and 4.
    const Kind kinds[] = { { 130014, "WEB_SERVER", 0, 4 }, { 130029, "DALMIRANTE_WEB_SERVER", 1, 8 } };
    for (const Kind& k : kinds)
    {
        auto server = makeContainer<XProjectWebServerContainer>(k.id);
        ASSERT_NE(server, nullptr) << k.id;
        EXPECT_EQ((int) server->treeKind, 0);
        for (int index = 0; index < 2; ++index)
        {
            // The call returns the page and also adds it to the server, so two passes leave two
            // children below.
            auto* page = dynamic_cast<XControlPanelWebContainer*>(server->XcreateDefaultChild());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->panelType, k.type);
            EXPECT_EQ((int) page->treeKind, k.tree);
        }
        ASSERT_EQ(server->XgetChildren().size(), 2);
        // The name registry keeps page names apart.
        EXPECT_NE(dynamic_cast<XControlPanelWebContainer*>(server->XgetChildren()[0])->name,
                  dynamic_cast<XControlPanelWebContainer*>(server->XgetChildren()[1])->name);

        const juce::String written = XwriteToFile(*server, folder.getChildFile("server.xml"));
        EXPECT_TRUE(written.startsWith(juce::String("\n<") + k.element + " DEF_ID=\"" + juce::String((int) k.id) + "\"")) << written;
        EXPECT_TRUE(written.endsWith(juce::String("\n</") + k.element + ">")) << written;
        // The first and last positions are equal for one page, and both -1 for none, so they
        // differ only with two or more.
        EXPECT_NE(written.indexOf("<WEB_PANEL"), written.lastIndexOf("<WEB_PANEL")) << written; // two pages
        auto again = makeContainer<XProjectWebServerContainer>(k.id);
        auto parsed = XparseForTest(written);
        ASSERT_TRUE(parsed != nullptr && again->XloadXML(parsed.get()));
        // Comparing the whole text covers everything the element writes, including the order of
        // the pages, without naming each attribute.
        EXPECT_EQ(XwriteToFile(*again, folder.getChildFile("again.xml")), written);

        // Asking for its own pages logs nothing (the editors exist only where a designer class is
        // registered, and belong to the caller); a stranger is logged.
        juce::Array<XBaseObject*> editors;
        // Starting from 0 shows that the 1 expected below was set by the call.
        DormekEditingPanelType kind = 0;
        EXPECT_TRUE(server->XcreateObjectEditor(nullptr, kind, editors));
        EXPECT_EQ(kind, 1);
        for (auto* editor : editors)
            delete editor;
        // It has the right type but is not a child of the server, so the lookup has to go by the
        // object and not by its class.
        XControlPanelWebContainer stranger;
        EXPECT_EQ(server->XcreateObjectEditorForChild(nullptr, &stranger), nullptr);
    }
    // One message per server kind, from the stranger alone; a third would mean that a server did
    // not find one of its own pages.
    EXPECT_EQ(log.count("XProjectWebServerContainer->XcreateObjectEditorForChild: Child not found!"), 2);
}

TEST(CANController, HasNoDefaultPageAndWritesItsPages)
{
    XTestLogCapture log;
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    auto controller = makeContainer<XCANControllerContainer>(XCANControllerContainer::C_objectID);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->XcreateDefaultChild(), nullptr);
    EXPECT_TRUE(controller->XgetChildren().isEmpty());
    EXPECT_EQ(log.count("XCANControllerContainer::XcreateDefaultChild: CAN Controller does not support create default child"), 1);

    // A WEB_PANEL stands between two CAN panels, so finding bus 4 at index 1 shows that the stray
    // element takes no place and the order is kept.
    auto parsed = XparseForTest("<CAN_CONTROLLER NAME=\"Bus\"><CAN_PANEL DEF_ID=\"130024\" BUS_ID=\"3\"/>"
                                "<WEB_PANEL DEF_ID=\"130015\"/><CAN_PANEL DEF_ID=\"130024\" BUS_ID=\"4\"/></CAN_CONTROLLER>");
    ASSERT_TRUE(parsed != nullptr && controller->XloadXML(parsed.get()));
    ASSERT_EQ(controller->XgetChildren().size(), 2); // other elements are ignored
    EXPECT_EQ((int) dynamic_cast<XControlPanelCANContainer*>(controller->XgetChildren()[1])->busID, 4);
    const juce::String written = XwriteToFile(*controller, folder.getChildFile("can.xml"));
    // The parsed element has no DEF_ID, so the number written here comes from the controller
    // itself.
    EXPECT_TRUE(written.startsWith("\n<CAN_CONTROLLER DEF_ID=\"130025\"")) << written;
    EXPECT_TRUE(written.endsWith("\n</CAN_PANEL>\n</CAN_CONTROLLER>")) << written;
    XControlPanelCANContainer stranger;
    EXPECT_EQ(controller->XcreateObjectEditorForChild(nullptr, &stranger), nullptr);
    EXPECT_EQ(log.count("XCANControllerContainer->XcreateObjectEditorForChild: Child not found!"), 1);
}
