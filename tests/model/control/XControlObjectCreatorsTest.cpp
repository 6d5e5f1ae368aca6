// The widget rows of the object factory: every widget definition names its class and view ID, and
// every such class has a registered creator that makes it, initialised, with that view ID.
#include <gtest/gtest.h>
#include <memory>

#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlObjectCreators.h"
#include "model/control/XControlPresetUpdateComponent.h"

namespace
{
/** The size of a new widget of the class: the base's unless the kind sets its own. */
std::pair<int, int> xnewSize(const char* className)
{
    const std::pair<const char*, std::pair<int, int>> own[] = {
        { "XControlDialComponent", { 50, 100 } },         { "XControlMeterComponent", { 50, 100 } },
        { "XControlLedComponent", { 70, 30 } },           { "XControlPresetButtonComponent", { 80, 40 } },
        { "XControlTextBoxComponent", { 100, 30 } },      { "XControlCTLTextBoxComponent", { 100, 30 } },
    };
    for (const auto& entry : own)
        if (juce::String(entry.first) == className)
            return entry.second;
    return { XControlBaseComponent::C_defaultWidth, XControlBaseComponent::C_defaultHeight };
}
} // namespace

TEST(WidgetConstruction, EveryWidgetDefinitionNamesItsClassAndView)
{
    struct Row { const char* className; int view; std::initializer_list<int> ids; };
    const Row rows[] = {
        { "XControlDialComponent", 501301, { 112000, 112001, 112002, 112009, 112011, 112013, 112014, 112021, 115001, 116001 } },
        { "XControlMeterComponent", 501302, { 112003, 112004, 112007, 112008, 113002, 115002, 116002 } },
        { "XControlButtonComponent", 501303, { 112005, 112017, 112018, 112019, 112020, 115000, 116000 } },
        { "XControlLedComponent", 501306, { 112006, 115003, 116003 } },
        { "XControlPresetButtonComponent", 501308, { 112012 } },
        { "XControlGraphComponent", 501309, { 112010 } },
        { "XControlPresetUpdateComponent", 501310, { 112015 } },
        { "XControlMiniButtonComponent", 501312, { 113000 } },
        { "XControlMiniDialComponent", 501313, { 113001 } },
        { "XControlTextBoxComponent", 501317, { 116004 } },
        { "XControlCTLTextBoxComponent", 501318, { 116005 } },
        { "XControlPlavoControlComponent", 501319, { 113003 } },
        { "XControlCANButtonComponent", 501320, { 113004 } },
        { "XControlCANDialComponent", 501321, { 113005 } },
        { "XControlCTLTextEditorComponent", 501322, { 116006 } },
        { "XControlDadazPanelLEDComponent", 501325, { 113006 } },
    };
    XControlObjectCreators::Xregister();
    for (const Row& row : rows)
        for (int id : row.ids)
        {
            const XObjectIDEntry* entry = XObjectIDTable::XfindEntry((DormekObjectID) id);
            ASSERT_NE(entry, nullptr) << id;
            ASSERT_NE(entry->className, nullptr) << id;
            EXPECT_STREQ(entry->className, row.className) << id;
            EXPECT_EQ((int) entry->guiObjectID, row.view) << id;
            ASSERT_NE(XObjectIDTable::XfindCreator(row.className), nullptr) << row.className;
            std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject((DormekObjectID) id, nullptr, nullptr));
            auto* widget = dynamic_cast<XControlBaseComponent*>(object.get());
            ASSERT_NE(widget, nullptr) << id;
            EXPECT_EQ((int) widget->objectID, id);
            EXPECT_EQ((int) widget->guiObjectID, row.view) << id;
            EXPECT_TRUE(widget->parameterList.isEmpty());
            EXPECT_TRUE(widget->displayString.isEmpty());
            const std::pair<int, int> size = xnewSize(row.className);
            EXPECT_EQ(widget->width, size.first) << id;
            EXPECT_EQ(widget->height, size.second) << id;
        }

    // The page button and the web browser are drawing items, never widget models.
    for (int id : { 112016, 112105 })
    {
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject((DormekObjectID) id, nullptr, nullptr));
        EXPECT_EQ(dynamic_cast<XControlBaseComponent*>(object.get()), nullptr) << id;
    }
}
