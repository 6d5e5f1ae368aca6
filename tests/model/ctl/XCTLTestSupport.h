#pragma once
// Control-logic blocks made by the object factory from the embedded block library, shaped and
// numbered for a test, and written to and read back from a document through the system's reader.

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include "model/ctl/XCTLCompilableComponent.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/support/XCTLTableDriver.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

/** Loads the embedded libraries once for the suite. */
class XCTLBlockTest : public ::testing::Test
{
public:
    /** Where xplaced numbers the inputs and the outputs of a block. */
    static constexpr int C_firstInput = 100;
    static constexpr int C_firstOutput = 200;

protected:
    static void SetUpTestSuite()
    {
        XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
        XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
    }
    static void TearDownTestSuite() { XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries(); }

    /** The block of the library row, with component ID 12 and groups input groups (when given). */
    template <typename Block = XCTLCompilableComponent>
    static std::unique_ptr<Block> xblock(DormekObjectID id, int groups = 0)
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, nullptr, nullptr));
        auto* block = dynamic_cast<Block*>(made.get());
        if (block == nullptr)
            return nullptr;
        made.release();
        block->componentID = 12;
        if (groups > 0)
            block->numInGroup = groups;
        block->XreConstructIOPointsFromDefinition();
        return std::unique_ptr<Block>(block);
    }

    /** Numbers the pins: inputs from firstInput on, outputs from firstOutput on. */
    static void xnumber(XCTLCompilableComponent& block, int firstInput, int firstOutput)
    {
        for (int i = 0; i < block.numInputPoints && i < XCTLCompilableComponent::C_maxBufferPins; ++i)
            block.inputBuffers[i] = firstInput + i;
        for (int j = 0; j < block.numOutputPoints && j < XCTLCompilableComponent::C_maxBufferPins; ++j)
            block.outputBuffers[j] = firstOutput + j;
    }

    /** The block of the row with inputs numbered from 100 and outputs from 200, added to the table
        and initialised; before (when given) runs first, as on the current values. */
    template <typename Block = XCTLCompilableComponent>
    static std::unique_ptr<Block> xplaced(XCTLTableDriver& table, DormekObjectID id, int groups = 0,
                                          const std::function<void(Block&)>& before = {})
    {
        auto block = xblock<Block>(id, groups);
        if (block == nullptr)
            return nullptr;
        xnumber(*block, C_firstInput, C_firstOutput);
        if (before)
            before(*block);
        table.add(*block);
        block->XinitializeProcessControl();
        return block;
    }

    /** The block's element as written with its content, or empty when the write failed. */
    juce::String xwrite(XCTLModuleComponent& block)
    {
        const juce::File file = app.file("block.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            if (!block.XupdateXML(&stream, true, false, false))
                return {};
        }
        return file.loadFileAsString();
    }

    /** A fresh block of the row loaded from text through the system's reader; null when the text
        does not parse or the load fails. */
    template <typename Block = XCTLCompilableComponent>
    static std::unique_ptr<Block> xread(DormekObjectID id, const juce::String& text)
    {
        auto element = XtestParseXML(text);
        auto block = xblock<Block>(id);
        if (element == nullptr || block == nullptr || !block->XloadXML(element.get()))
            return nullptr;
        return block;
    }

    XTestAppFolder app;
};
