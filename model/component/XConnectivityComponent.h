#pragma once
// The placeable object that owns connection points: an ordered list of input points (inputs and
// in-out points) and an ordered list of output points, each holding its links. It reads its point
// elements by the names its family accepts (or the older IN / OUT layout), writes them back, removes
// duplicate links after loading, passes link labels through itself, prints its points to DXF and
// fills bill-of-materials rows. Base of module components and card-based devices, which build the
// points from their definitions. Owned by its container; message thread only, no locks.

#include "model/component/XNamedComponent.h"
#include "model/component/XIO.h"

class XConnectivityComponent : public XNamedComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_numInPointTag;   // NUM_IN_IO
    static const juce::String C_numOutPointTag;  // NUM_OUT_IO
    static const juce::String C_inOffsetTag;     // IN_OFFSET
    static const juce::String C_outOffsetTag;    // OUT_OFFSET
    static const juce::String C_chOffsetDoneTag; // CH_OFFSET_DONE

    /** Points per side visited by writing, printing, disconnecting and the other walks. */
    static constexpr int C_maxPointsPerSide = 256;
    /** Vertical distance of the points in drawings, and the first point's distance from the top. */
    static constexpr int C_dxfPointPitch = 10;
    static constexpr int C_dxfFirstPointOffset = 37;

    /** The empty component: no definition, no points. */
    XConnectivityComponent();
    /** Deletes every point (each deletes its owned links). */
    ~XConnectivityComponent() override;

    // ------------------------------------------------------------------ object operations
    /** Offsets, counts and flag cleared, point lists emptied, no family; then the named part. */
    void XobjectInitialize() override;
    /** The sizable and named parts, the family, counts and flag, the target's points rebuilt and
        each point copied into the target's point at the same place. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The attributes, then the points (current or older layout), duplicate links removed, the
        network-audio points numbered, and a rebuild unless the offsets were saved. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The sizable attributes, NAME, NUM_IN_IO, NUM_OUT_IO, IN_OFFSET, OUT_OFFSET, CH_OFFSET_DONE. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Attributes, ">", the container's children (for a device that is also a container), then one
        element per input point and per output point (at most 256 each). */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The named attributes, then the counts, flag and offsets that are not 0 / set. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The component's box, its children when it prints them, then its points. */
    bool XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                   unsigned int& handle) override;
    /** The named box; always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    /** New object ID and definition, then the points rebuilt; the rebuild's result. */
    void XreMapObjectID(DormekObjectID id) override;

    // ------------------------------------------------------------------ component operations
    /** The component's own row, then the input points' connections ("None" without any). */
    void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                      int& rowNumber, int& rowCount) override;
    /** Stores the flag (a set flag sends a change) and passes it to every point. */
    bool XpropagateChildModifiedState(bool modified) override;
    // A label arriving at a point continues at its twin output point when the definition passes
    // labels through.
    bool XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                     juce::String& name, juce::String& result) override;
    bool XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                  bool flag, juce::String& name) override;
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* fromPoint,
                                                               XComponent* originPoint, juce::String& name) override;
    /** Disconnects every input point, then every output point. */
    void XdisconnectComponent() override;
    /** Stores the container and passes it to every point. */
    void XupdateParentContainer(XComponent* container) override;

    // ------------------------------------------------------------------ operations of this class
    /** Rebuilds both point lists from the definition; this class has none (a log line, false). */
    virtual bool XreConstructIOPointsFromDefinition();
    /** The Dante name of the device this component stands for on the network; empty here (device
        models bound to a device answer it). */
    virtual juce::String XgetBoundDanteDeviceName() const { return {}; }
    /** Whether the component is a device model placed in a design: the ports' connection queries
        answer only for cables that come from one. Not here. */
    virtual bool XisDeviceModel() const { return false; }
    /** The 64-bit ID of the network device the device model is mapped to; 0 here. */
    virtual juce::uint64 XgetMappedDeviceID() const { return 0; }
    /** Whether linking to component would make a loop; never here. */
    virtual bool XcheckLinkLoop(XComponent* component, bool flag, unsigned int depth);

    /** The result of the last XreMapObjectID (its slot returns nothing). */
    bool XreMapObjectIDResult() const { return lastReMapResult; }

    /** Enters link as the input link of input point index. */
    bool XconnectInputPoint(int index, XComponent* link);
    /** Enters link as an in-out destination link of in-out point index. */
    bool XconnectInOutDestPoint(int index, XComponent* link);

    /** Has every point connect its owned links (after the container loaded); true when all did. */
    bool XreConnectComponentLinks();

    /** The point at index of the input / output list, or null. */
    XIO* XgetInputPoint(int index) const;
    XIO* XgetOutputPoint(int index) const;

    /** Selects a family's accepted point-element lists (the family classes call it after their
        base's initialisation). */
    void XsetAllowedPointTags(const juce::String* inputs, const juce::String* outputs, const juce::String* inOuts,
                              int count);

    // ------------------------------------------------------------------ fields
    /** Element names that load as input, output and in-out points (static tables, not owned). */
    const juce::String* allowedInputTags = nullptr;
    const juce::String* allowedOutputTags = nullptr;
    const juce::String* allowedInOutTags = nullptr;
    int allowedTagCount = 0;
    /** Input and in-out points in index order (owned). */
    juce::Array<XIO*> inputPoints;
    /** Output points in index order (owned). */
    juce::Array<XIO*> outputPoints;
    int numInputPoints = 0;
    int numOutputPoints = 0;
    bool channelOffsetDone = false;
    int inputOffset = 0;
    int outputOffset = 0;

protected:
    /** Deletes every point of both lists and empties them (no disconnection). */
    void xdeleteAllPoints();

private:
    bool xloadOldLayout(juce::XmlElement* element);
    bool xloadCurrentLayout(juce::XmlElement* element);
    /** The twin output point of fromPoint for label propagation, or null. */
    XIO* xfindTwinOutputPoint(XComponent* fromPoint, XComponent* originPoint, bool propagate) const;

    bool lastReMapResult = false;

    JUCE_DECLARE_NON_COPYABLE(XConnectivityComponent)
};
