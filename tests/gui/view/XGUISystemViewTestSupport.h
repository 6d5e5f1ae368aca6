#pragma once
// A system diagram on an editing canvas for the box, port and cable view tests: equipment boxes of
// the system library loaded from a diagram text through the safe reader, the canvas made over the
// loaded diagram (the factory builds the real views), shown in a window of its own, and small
// helpers to read what a view painted.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIConstant.h"
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestWindow.h"
#include "tests/support/XTestXML.h"

/** The ARGB of a colour as eight hex digits, for readable failures. */
inline juce::String XargbText(juce::Colour c)
{
    return juce::String::toHexString((juce::int64) c.getARGB()).paddedLeft('0', 8).toUpperCase();
}

/** Whether two colours agree within 2 per channel (painting rounds pre-multiplied values). */
inline bool XcloseColour(juce::Colour a, juce::Colour b)
{
    auto near = [](juce::uint8 x, juce::uint8 y) { return std::abs((int) x - (int) y) <= 2; };
    return near(a.getAlpha(), b.getAlpha()) && near(a.getRed(), b.getRed()) && near(a.getGreen(), b.getGreen())
           && near(a.getBlue(), b.getBlue());
}

/** The component painted alone on a transparent picture. */
inline juce::Image XpaintAlone(juce::Component& component)
{
    juce::Image picture(juce::Image::ARGB, juce::jmax(1, component.getWidth()), juce::jmax(1, component.getHeight()),
                        true);
    juce::Graphics g(picture);
    component.paintEntireComponent(g, true);
    return picture;
}

/** The shown pop-up menu window: a component on the desktop other than the canvas, or null. */
inline juce::Component* XshownMenuWindow(juce::Component& canvas)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != &canvas && c->isShowing() && c->getNumChildComponents() > 0)
            return c;
    return nullptr;
}

/** Right-clicks the view at the local point, and in the menu that opens clicks the item at index
    (separators not counted) once the menu shows itemCount items, until done() holds. A busy
    display may drop a click: the whole choice is tried up to three times. items gets the item
    count of the last menu shown (0 when none showed). */
inline bool XchooseFromMenu(juce::Component& canvas, juce::Component& view, juce::Point<int> at, int index,
                            int& items, const std::function<bool()>& done)
{
    items = 0;
    const auto menuGone = [&canvas] { return XshownMenuWindow(canvas) == nullptr; };
    for (int attempt = 0; attempt < 3 && !done(); ++attempt)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        if (!XwaitForWindowMessages(menuGone))
            return false;
        XgiveKeyboardTo(canvas);
        if (!XpointWhenSeen(view, at) || !Xxdotool({ "click", "3" }))
            return false;
        // The menu, once it shows all its items laid out.
        juce::Array<juce::Component*> entries;
        if (!XwaitForWindowMessages([&] {
                entries.clear();
                if (auto* menu = XshownMenuWindow(canvas))
                    for (auto* child : menu->getChildren())
                        if (child->isShowing() && child->getHeight() >= 14) // separators are lower
                            entries.add(child);
                return entries.size() > index;
            }))
            continue;
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
        items = entries.size();
        if (!XclickMenuItem(*entries[index], menuGone))
            continue;
        XwaitForWindowMessages(done);
    }
    juce::PopupMenu::dismissAllActiveMenus();
    return done();
}

class XSystemDiagramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XGUIConstant::XinitializeConstant();
        diagram.equipmentBoxes = true;
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        editor.reset();
    }

    /** Loads the boxes of the text (COMPONENT elements inside any root) through the safe reader and
        makes the canvas over the diagram; false when either failed. */
    bool load(const juce::String& text)
    {
        auto root = XtestParseXML(text);
        if (root == nullptr || !diagram.XloadContainerXML(root.get()))
            return false;
        diagram.XsetContainerSize(600, 400);
        editor = std::make_unique<XBaseEditor>(&diagram);
        editor->XsetContainerSize(600, 400);
        editor->setSize(600, 400);
        editor->XinstantiateContainerGUIComponent();
        return true;
    }

    /** Shows the canvas in a window of its own at the bottom right of the screen, clear of other
        tests' windows; false when it did not show. */
    bool showCanvas(int w = 600, int h = 400)
    {
        editor->setBounds(origin.x, origin.y, w, h);
        editor->setAlwaysOnTop(true);
        editor->addToDesktop(0);
        editor->setVisible(true);
        if (!XwaitForMessages([&] { return editor->isShowing() && editor->getPeer() != nullptr; }))
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
        return true;
    }

    /** The view of the box with the component ID. */
    XGUIConnectivityComponent* box(unsigned short id)
    {
        return dynamic_cast<XGUIConnectivityComponent*>(editor->XgetChildComponent(id));
    }

    const juce::Point<int> origin { 660, 560 };
    XEmbeddedLibraryScope libraries;
    XTestDiagram diagram;
    std::unique_ptr<XBaseEditor> editor;
};
