#pragma once
// Told by a compilable module of a design when its current values, its band count or its resource
// needs change. The widget models attached to the module in offline data mode are its listeners;
// they add and remove themselves. Called on the message thread.

class XBaseObject;

class XModuleComponentListener
{
public:
    virtual ~XModuleComponentListener() = default;
    /** The value under the 32-bit parameter key changed, or every value when all is set. */
    virtual void XcurrentValueUpdatedHandler(unsigned int key, bool all) = 0;
    /** The module's number of frequency bands changed. */
    virtual void XnumOfFrequencyBandUpdatedHandler(unsigned int bands) = 0;
    /** The module asks for its resource figures to be taken again. */
    virtual void XmoduleResourceUpdateRequestHandler(XBaseObject* module) = 0;
};
