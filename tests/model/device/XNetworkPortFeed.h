#pragma once
// Network-logic and network-control input points of a DSP device model fed by cables from the
// output pins of a second device model, as a project's system diagram connects them, and the
// 12-byte entry the push writes for each into the netlist's network port tables.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/component/XIO.h"
#include "model/component/XLink.h"
#include "model/device/XKaltorDSPDevice.h"

namespace network_port_test
{
/** A 12-byte network table entry: 64-bit device ID and 32-bit pin, big-endian. */
inline std::string xentry(unsigned long long id, uint32_t pin)
{
    std::string entry;
    for (int i = 7; i >= 0; --i)
        entry += (char) (id >> (8 * i));
    for (int i = 3; i >= 0; --i)
        entry += (char) (pin >> (8 * i));
    return entry;
}

/** A 64-entry table whose first fed entries name the source and pins 1, 2, ...; the rest zero. */
inline std::string xexpectedTable(unsigned long long sourceID, int fed)
{
    std::string table;
    for (int k = 0; k < 64; ++k)
        table += k < fed ? xentry(sourceID, (uint32_t) k + 1) : xentry(0, 0);
    return table;
}

/** The source device (a Kaltor DSP device model bound to sourceID) and the cables, owned here. */
class XNetworkPortFeed
{
public:
    XNetworkPortFeed(XConnectivityComponent& fedDevice, unsigned long long sourceID) : device(fedDevice)
    {
        source.reset(dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, nullptr, nullptr)));
        if (source != nullptr)
            source->mappedDeviceID = (juce::int64) sourceID;
    }

    /** count input points of that kind (280003 logic, 280007 control) on the device, the k-th of
        this call fed by a cable from a source output whose pin is k + 1. */
    void feed(DormekObjectID portID, DormekObjectID cableID, int count)
    {
        ASSERT_NE(source, nullptr);
        for (int k = 0; k < count; ++k)
        {
            auto* out = dynamic_cast<XIO*>(XBaseObject::XcreateObject(portID, source.get(), nullptr));
            ASSERT_NE(out, nullptr);
            out->ioBehavior = DORMEK_IO_OUTPUT;
            out->ioPointNum = source->outputPoints.size();
            out->ioPinIndex = k + 1;
            source->outputPoints.add(out);
            cables.push_back(std::unique_ptr<XLink>(dynamic_cast<XLink*>(XBaseObject::XcreateObject(cableID, nullptr, nullptr))));
            cables.back()->srcComponent = source.get();
            cables.back()->srcOutIndex = out->ioPointNum;
            auto* in = dynamic_cast<XIO*>(XBaseObject::XcreateObject(portID, &device, nullptr));
            ASSERT_NE(in, nullptr);
            in->ioBehavior = DORMEK_IO_INPUT;
            in->ioPointNum = device.inputPoints.size();
            in->inputLink = cables.back().get();
            device.inputPoints.add(in);
        }
        source->numOutputPoints = source->outputPoints.size();
        device.numInputPoints = device.inputPoints.size();
    }

private:
    XConnectivityComponent& device;
    std::unique_ptr<XKaltorDSPDevice> source;
    std::vector<std::unique_ptr<XLink>> cables;
};
} // namespace network_port_test
