// The two side panels and the property feed of the editing canvas over the blocks project: the
// first refresh makes both panels and every editor then feeds the same two; what the sheet shows
// for a selection of a block and a cable, and for nothing; the tree kind handed to the library;
// the layout of the property panel; minimise and expand with their listener calls; and an editor
// that goes leaves nothing of its selection in the sheet.
#include "tests/gui/view/XEditorCanvasTestSupport.h"
#include "gui/editor/XComponentSelectionDisplay.h"
#include "gui/editor/XSidePanel.h"
#include "gui/property/XObjectPropertyDisplay.h"
#include "gui/view/XGUILink.h"

namespace
{
class XSidePanelTest : public XEditorCanvasFixture
{
protected:
    void SetUp() override
    {
        XdeleteSidePanels();
        XEditorCanvasFixture::SetUp();
    }
    void TearDown() override
    {
        XEditorCanvasFixture::TearDown();
        XdeleteSidePanels();
    }

    /** The IDs of the rows a list holds, as text. */
    static juce::String rowsOf(const XPropertyDataList& list)
    {
        juce::StringArray ids;
        for (int id = 0; id < XPropertyDataList::C_propertyCount; ++id)
            if (list.rows[id].present)
                ids.add(juce::String(id));
        return ids.joinIntoString(" ");
    }

    XObjectPropertyDisplay& sheet() { return XObjectPropertyPanel::C_Singleton->XgetDisplay(); }

    XGUILink* cable()
    {
        for (auto* child : editor->getChildren())
            if (auto* link = dynamic_cast<XGUILink*>(child))
                return link;
        return nullptr;
    }
};

/** Counts the calls of a panel. */
struct XPanelCalls : public XSidePanelListener
{
    void XsidePanelChanged(XSidePanel&, bool unused) override
    {
        ++calls;
        EXPECT_FALSE(unused);
    }
    int calls = 0;
};

TEST_F(XSidePanelTest, FirstRefreshMakesBothPanelsAndOtherEditorsReuseThem)
{
    // The editor opened by the fixture refreshed once: both panels exist.
    auto* properties = XObjectPropertyPanel::C_Singleton;
    auto* library = XComponentSelectionPanel::C_Singleton;
    ASSERT_NE(properties, nullptr);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->XgetDisplay().XgetCurrentTreeKind(), 1) << "the project's tree";
    EXPECT_EQ(properties->XgetTitleLabel().getText(), "Object Property");
    EXPECT_EQ(library->XgetTitleLabel().getText(), "Component Library");
    EXPECT_FALSE(properties->XisMinimized());

    XBaseEditor other(&project());
    other.XinstantiateContainerGUIComponent();
    EXPECT_EQ(XObjectPropertyPanel::C_Singleton, properties);
    EXPECT_EQ(XComponentSelectionPanel::C_Singleton, library);
}

TEST_F(XSidePanelTest, SheetShowsTheComponentsOverLinksAndTheProjectWithoutSelection)
{
    XGUILink* link = cable();
    ASSERT_NE(link, nullptr);
    XPropertyDataList blockRows, linkRows, projectRows;
    viewOf(C_mixer)->XloadPropertyAttributes(blockRows, true, true);
    link->XloadPropertyAttributes(linkRows, true, true);
    editor->XloadPropertyAttributes(projectRows, true, true);
    ASSERT_NE(rowsOf(blockRows), rowsOf(linkRows));
    ASSERT_NE(rowsOf(projectRows), "");

    // A block and a cable: the block's rows alone.
    select({ C_mixer });
    editor->XguiLinkMultipleSelectRequestHandler(link);
    editor->XguiEndSelectRequestHandler();
    EXPECT_EQ(rowsOf(sheet().XgetPropertyList()), rowsOf(blockRows));
    // The cable alone: its rows.
    editor->XdeSelectEverything();
    editor->XguiLinkMultipleSelectRequestHandler(link);
    editor->XguiEndSelectRequestHandler();
    EXPECT_EQ(rowsOf(sheet().XgetPropertyList()), rowsOf(linkRows));
    // Nothing: the project's own rows.
    editor->XdeSelectEverything();
    editor->XguiEndSelectRequestHandler();
    EXPECT_EQ(rowsOf(sheet().XgetPropertyList()), rowsOf(projectRows));

    // Two blocks with different names: the name row once, marked as differing.
    select({ C_mixer, C_amp });
    editor->XguiEndSelectRequestHandler();
    const auto& nameRow = sheet().XgetPropertyList().rows[1];
    EXPECT_TRUE(nameRow.present);
    EXPECT_TRUE(nameRow.multiple);
    EXPECT_FALSE(nameRow.same);

    // The editor goes: the sheet keeps nothing of its selection.
    host->XcloseEditor();
    editor = nullptr;
    EXPECT_EQ(rowsOf(sheet().XgetPropertyList()), "");
}

TEST_F(XSidePanelTest, PropertyPanelLaysItsSheetOutAtLeast200Wide)
{
    auto* panel = XObjectPropertyPanel::C_Singleton;
    XPanelCalls calls;
    panel->XaddPanelListener(&calls);
    panel->setSize(150, 500);
    EXPECT_EQ(calls.calls, 1);
    EXPECT_EQ(sheet().viewWidth, 200);
    EXPECT_EQ(sheet().viewHeight, 500);
    EXPECT_EQ(panel->XgetScrollWindow().getBounds(), juce::Rectangle<int>(0, 20, 150, 480));
    EXPECT_EQ(panel->XgetTitleLabel().getBounds(), juce::Rectangle<int>(20, 0, 130, 20));
    EXPECT_EQ(panel->XgetMinimizeButton().getBounds(), juce::Rectangle<int>(0, 0, 20, 20));
    panel->setSize(300, 500);
    EXPECT_EQ(sheet().viewWidth, 300);

    auto* library = XComponentSelectionPanel::C_Singleton;
    library->setSize(220, 600);
    EXPECT_EQ(library->XgetDisplay().getBounds(), juce::Rectangle<int>(0, 20, 220, 580));
    EXPECT_EQ(library->XgetMinimizeButton().getBounds(), juce::Rectangle<int>(200, 0, 20, 20));
    EXPECT_EQ(library->XgetTitleLabel().getBounds(), juce::Rectangle<int>(0, 0, 200, 20));
    EXPECT_EQ(library->XgetUnavailableOverlay().getBounds(), juce::Rectangle<int>(0, 20, 217, 580));
    panel->XremovePanelListener(&calls);
}

TEST_F(XSidePanelTest, MinimiseAndExpandSwapTheControlsAndTellListenersOnlyOnChange)
{
    auto* panel = XComponentSelectionPanel::C_Singleton;
    panel->setSize(220, 600);
    XPanelCalls first, second;
    panel->XaddPanelListener(&first);
    panel->XaddPanelListener(&second);
    panel->XaddPanelListener(&second);

    panel->buttonClicked(&panel->XgetMinimizeButton());
    EXPECT_TRUE(panel->XisMinimized());
    EXPECT_FALSE(panel->XgetMinimizeButton().isVisible());
    EXPECT_TRUE(panel->XgetExpandButton().isVisible());
    EXPECT_TRUE(panel->XgetRotatedTitle().isVisible());
    EXPECT_TRUE(panel->XgetClickableStrip().isVisible());
    EXPECT_FALSE(panel->XgetUnavailableOverlay().isVisible());
    EXPECT_EQ(panel->getWidth(), 220) << "the host resizes the panel";
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);

    panel->xminimizePanel(true);
    EXPECT_EQ(first.calls, 1) << "the same state again tells nobody";

    panel->XclickableLabelMouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f,
                                                   juce::MouseInputSource::defaultRotation, 0.0f, 0.0f, 0.0f,
                                                   &panel->XgetClickableStrip(), &panel->XgetClickableStrip(),
                                                   juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                                                   false));
    EXPECT_FALSE(panel->XisMinimized());
    EXPECT_TRUE(panel->XgetMinimizeButton().isVisible());
    EXPECT_FALSE(panel->XgetRotatedTitle().isVisible());
    EXPECT_EQ(first.calls, 2);
    // The overlay shows over an expanded panel in availability mode 1 only.
    panel->availabilityMode = 1;
    panel->xminimizePanel(true);
    panel->xminimizePanel(false);
    EXPECT_TRUE(panel->XgetUnavailableOverlay().isVisible());
    panel->XremovePanelListener(&first);
    panel->XremovePanelListener(&second);
}
} // namespace
