#pragma once
// Support of the panel device-model tests: the bytes of a model's element as its push writes them
// (the common header of a type, the element, the footer), a bounded wait, the message loop run
// for a moment, a listener that writes down the ready statuses it is told, and the application
// folder's files.

#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "model/device/XPhysicalDeviceStatusListener.h"

namespace panel_device_test
{
using Bytes = std::vector<unsigned char>;

/** header(type) + XupdateXML(f1, f2, f3) + footer of the model, as the device file holds them. */
template <class Model>
Bytes xdocument(Model& model, DormekXMLType type, bool f1, bool f2, bool f3)
{
    const juce::File file = juce::File::createTempFile("panel-document");
    {
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, type));
        EXPECT_TRUE(model.XupdateXML(&stream, f1, f2, f3));
        EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
    }
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    file.deleteFile();
    return Bytes((const unsigned char*) block.getData(), (const unsigned char*) block.getData() + block.getSize());
}

inline Bytes xbytes(const void* data, size_t size)
{
    return Bytes((const unsigned char*) data, (const unsigned char*) data + size);
}

/** Waits up to ten seconds for done. */
inline bool xwaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000; ++i)
    {
        if (done())
            return true;
        juce::Thread::sleep(10);
    }
    return done();
}

/** Runs the message loop for a moment: action messages reach their listeners. */
inline void xdeliver()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

/** The names of the files in the application folder. */
inline juce::StringArray xapplicationFiles()
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File(XSystemSetting::C_Singleton.applicationFolder),
                                                           false, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}

/** Writes down every ready status it is told. */
struct ReadyStatusListener : XPhysicalDeviceStatusListener
{
    void XdeviceReadyStatusChangedHandler(XComponent*, DormekDeviceReadyStatus status) override
    {
        statuses.push_back(status);
    }
    std::vector<DormekDeviceReadyStatus> statuses;
};
} // namespace panel_device_test
