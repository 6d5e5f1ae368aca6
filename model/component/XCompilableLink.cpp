#include "model/component/XCompilableLink.h"
#include "core/XLogger.h"
#include "model/component/XCompilableComponent.h"

void XCompilableLink::XsetLinkIOBuffer(unsigned short buffer)
{
    ioBuffer = buffer;
    auto* destination = dynamic_cast<XCompilableComponent*>(dstComponent);
    if (destination == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableLink::XsetLinkIOBuffer: Cannot locate destination object");
        return;
    }
    destination->XsetComponentInputIOBuffer(dstInIndex, buffer);
    released = false;
}

void XCompilableLink::XsetDestInputHopCount(int hop)
{
    auto* destination = dynamic_cast<XCompilableComponent*>(dstComponent);
    if (destination == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableLink::XsetDestInputHopCount: Cannot locate destination object");
        return;
    }
    destination->XsetComponentInputHopCount(dstInIndex, hop);
}
