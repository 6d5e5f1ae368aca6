#include "ids/XDanteDeviceID.h"
#include <cstring>

XDanteDeviceID::XDanteDeviceID() = default;
XDanteDeviceID::~XDanteDeviceID() = default;

bool XDanteDeviceID::XisTheSameID(const XDeviceID* other) const
{
    const auto* d = dynamic_cast<const XDanteDeviceID*>(other);
    return d != nullptr && XDeviceID::XisTheSameID(other) && numberOfInputs == d->numberOfInputs
           && numberOfOutputs == d->numberOfOutputs && numberOfInterfaces == d->numberOfInterfaces
           && dante[0].XisSame(d->dante[0], true) && dante[1].XisSame(d->dante[1], true);
}

void XDanteDeviceID::XcopyFromIDObject(const XDeviceID* other, bool keepPresetHashes)
{
    if (other == nullptr)
        return;
    XDeviceID::XcopyFromIDObject(other, keepPresetHashes);
    const auto* d = dynamic_cast<const XDanteDeviceID*>(other);
    if (d == nullptr || d == this)
        return;
    vendor = d->vendor;
    productType = d->productType;
    productVersion = d->productVersion;
    softwareVersion = d->softwareVersion;
    firmwareVersion = d->firmwareVersion;
    samplingRate = d->samplingRate;
    encoding = d->encoding;
    availableSamplingRates = d->availableSamplingRates;
    availableEncodings = d->availableEncodings;
    capability = d->capability;
    preferredMaster = d->preferredMaster;
    manufacturerIdentifier = d->manufacturerIdentifier;
    std::memcpy(dns, d->dns, sizeof(dns));
    numberOfInputs = d->numberOfInputs;
    numberOfOutputs = d->numberOfOutputs;
    numberOfInterfaces = d->numberOfInterfaces;
    dante[0] = d->dante[0];
    dante[1] = d->dante[1];
}
