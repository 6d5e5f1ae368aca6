#include "model/component/XConnectivityComponent.h"
#include "core/XLogger.h"

bool XConnectivityComponent::XconnectInputPoint(int index, XComponent* link)
{
    if (index >= 0 && index < inputPoints.size() && inputPoints.getUnchecked(index) != nullptr)
        return inputPoints.getUnchecked(index)->XaddInputLink(link);
    XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XconnectInputPoint: Error conencting Input Point index:"
                                  + juce::String(index) + " Available Points:" + juce::String(inputPoints.size()));
    return false;
}

bool XConnectivityComponent::XconnectInOutDestPoint(int index, XComponent* link)
{
    if (index >= 0 && index < inputPoints.size() && inputPoints.getUnchecked(index) != nullptr
        && inputPoints.getUnchecked(index)->ioBehavior == DORMEK_IO_INPUT_OUTPUT)
        return inputPoints.getUnchecked(index)->XaddInOutDestLink(link);
    XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XconnectInOutDestPoint: Error conencting Output Point index:"
                                  + juce::String(index));
    return false;
}
