#pragma once
// Shared by the library tree and side panel tests: the definitions of
// tests/fixtures/editor/library_definitions.xml loaded (alone, or on top of the embedded
// libraries), the build's OEM "ZMO", the settings the tree reads put back after each test, the
// side panels deleted before and after, an application folder for the driver cache, and helpers
// that find branches and leaves and write a tree as one line of text.

#include <gtest/gtest.h>
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "gui/editor/XComponentSelectionDisplay.h"
#include "gui/editor/XSidePanel.h"
#include "tests/object/XDefinitionTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestPaths.h"

class XLibraryTreeFixture : public ::testing::Test
{
public:
    /** Loads the fixture definitions, on top of the embedded libraries when embedded is set. */
    void XloadDefinitions(bool embedded)
    {
        auto& manager = XDefinitionLibraryManager::C_Singleton;
        manager.XcleanupAllLibraries();
        if (embedded)
            ASSERT_TRUE(manager.XloadEmbeddedLibraries());
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_FIXTURES).getChildFile("editor/library_definitions.xml")), "");
    }

protected:
    void SetUp() override
    {
        XdeleteSidePanels();
        auto& s = XSystemSetting::C_Singleton;
        saved = { s.superUser, s.region, s.brivantaBrandTree, s.brivantaTypeTree, s.dspTree, s.ctlTree, s.controlTree };
        s.superUser = false;
        s.region = 0;
        s.brivantaBrandTree = s.brivantaTypeTree = s.dspTree = s.ctlTree = s.controlTree = {};
        previousOem = XOem::C_CurrentOEM;
        XOem::C_CurrentOEM = XOem::C_buildOEM;
        XloadDefinitions(false);
    }

    void TearDown() override
    {
        XdeleteSidePanels();
        auto& s = XSystemSetting::C_Singleton;
        s.superUser = saved.superUser;
        s.region = saved.region;
        s.brivantaBrandTree = saved.brand;
        s.brivantaTypeTree = saved.type;
        s.dspTree = saved.dsp;
        s.ctlTree = saved.ctl;
        s.controlTree = saved.control;
        XOem::C_CurrentOEM = previousOem;
        XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
    }

public:
    /** The sub-branch of parent with that text, or null. */
    static XTreeBranchItem* XbranchOf(juce::TreeViewItem* parent, const juce::String& text)
    {
        for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
            if (auto* branch = dynamic_cast<XTreeBranchItem*>(parent->getSubItem(i)))
                if (branch->name == text)
                    return branch;
        return nullptr;
    }

    /** The branch at a path of texts below root, or null. */
    static XTreeBranchItem* XbranchAt(juce::TreeViewItem* root, const juce::StringArray& path)
    {
        juce::TreeViewItem* item = root;
        for (auto& text : path)
            item = XbranchOf(item, text);
        return dynamic_cast<XTreeBranchItem*>(item);
    }

    /** The leaf of parent with that text, or null. */
    static XTreeLeafItem* XleafOf(juce::TreeViewItem* parent, const juce::String& text)
    {
        for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
            if (auto* leaf = dynamic_cast<XTreeLeafItem*>(parent->getSubItem(i)))
                if (leaf->name == text)
                    return leaf;
        return nullptr;
    }

    /** The item's sub-items in order, as one line: a leaf by its text, a branch by its text and
        its own sub-items in brackets; "+" marks an open branch. */
    static juce::String Xoutline(juce::TreeViewItem* item)
    {
        juce::StringArray parts;
        for (int i = 0; item != nullptr && i < item->getNumSubItems(); ++i)
        {
            auto* sub = item->getSubItem(i);
            if (auto* branch = dynamic_cast<XTreeBranchItem*>(sub))
                parts.add((branch->isOpen() ? "+" : "") + branch->name + "[" + Xoutline(branch) + "]");
            else if (auto* leaf = dynamic_cast<XTreeLeafItem*>(sub))
                parts.add(leaf->name);
        }
        return parts.joinIntoString(",");
    }

    /** The texts of the sub-items of item, in order. */
    static juce::StringArray Xtexts(juce::TreeViewItem* item)
    {
        juce::StringArray texts;
        for (int i = 0; item != nullptr && i < item->getNumSubItems(); ++i)
        {
            auto* sub = item->getSubItem(i);
            if (auto* branch = dynamic_cast<XTreeBranchItem*>(sub))
                texts.add(branch->name);
            else if (auto* leaf = dynamic_cast<XTreeLeafItem*>(sub))
                texts.add(leaf->name);
        }
        return texts;
    }

    /** The kind and item of the drag a leaf starts. */
    static std::pair<int, void*> Xdrag(XTreeLeafItem& leaf)
    {
        const juce::var description = leaf.getDragSourceDescription();
        for (int kind = 0; kind <= 15; ++kind)
            if (auto* data = XDragAndDropData::XfromDescription(description, (XDragAndDropType) kind))
                return { kind, data->XgetItem() };
        return { -1, nullptr };
    }

protected:
    struct XSaved
    {
        bool superUser;
        int32_t region;
        juce::String brand, type, dsp, ctl, control;
    } saved {};
    DormekOemID previousOem = 0;
    XTestAppFolder appFolder;
};
