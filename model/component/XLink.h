#pragma once
// One connection drawn in a design document, from a point of a source component to a point of a
// destination component, both children of the same container. The ends are named by component ID
// and point index, so the link saves, loads, copies and undoes without pointers; after a load it
// resolves the IDs and enters itself into the destination point. It keeps the drawn route (start,
// end, up to six bend points, routing kind) and may show as a named tag. Owned by its source
// point (its parent object); message thread only, no locks.

#include "model/component/XComponent.h"

class XConnectivityComponent;
class XIO;

/** 0: from an output point to an input point; any other value: an in-out link. */
using DormekLinkBehavior = int;

class XLink : public XComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_linkBehaviorTag;        // B
    static const juce::String C_linkSourceCompIDTag;    // SRCID
    static const juce::String C_linkDestCompIDTag;      // DSTID
    static const juce::String C_linkSourceOutIndexTag;  // SRCIDX
    static const juce::String C_linkDestInIndexTag;     // DSTIDX
    static const juce::String C_linkXStartTag;          // SX
    static const juce::String C_linkYStartTag;          // SY
    static const juce::String C_linkXEndTag;            // EX
    static const juce::String C_linkYEndTag;            // EY
    static const juce::String C_linkTypeTag;            // T
    static const juce::String C_linkIsTagTag;           // TAG
    static const juce::String C_linkTagNameTag;         // TAG_N
    /** Bend point pieces: " P", then the index, then "X=\"" or "Y=\"". */
    static const juce::String C_linkPointTag;
    static const juce::String C_linkXCoordTag;
    static const juce::String C_linkYCoordTag;

    /** Number of bend points a route can hold. */
    static constexpr int C_maxBendPoints = 6;

    /** The empty link; the values come with XobjectInitialize. */
    XLink();
    /** Frees the tag name; neither disconnects nor notifies. */
    ~XLink() override;

    // ------------------------------------------------------------------ object operations
    /** Every link field to its default, then the component initialisation. */
    void XobjectInitialize() override;
    /** The component part, then ends, behaviour, route, tag; not the resolved components. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The attributes; no child is read. */
    bool XloadXML(juce::XmlElement* element) override;
    /** B, SRCID, DSTID, SRCIDX, DSTIDX, SX, SY, EX, EY, TAG ("TRUE" only), TAG_N, T, P0X..P5Y. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Attributes and ">"; the link class writes the element name around it. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The component attributes, then each link attribute that is not 0 (TAG only as "TRUE",
        TAG_N escaped when not empty). */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The component rows, then rows 35, 36, 37 (labels of the ends) and 199 (tag name). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Rows 35, 36 and 37 relabel the source, the destination or both ends. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The link as one polyline in opaque black. */
    bool XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                   unsigned int& handle) override;
    /** One LWPOLYLINE through start, the bend points in use and end. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

    // ------------------------------------------------------------------ component operations
    /** Numbers the row; sets added in every case. */
    void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                      int& rowNumber, int& rowCount) override;
    // The label operations pass to the destination point.
    bool XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                     juce::String& name, juce::String& result) override;
    bool XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                  bool flag, juce::String& name) override;
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* fromPoint,
                                                               XComponent* originPoint, juce::String& name) override;
    /** The container of the source point. */
    XComponent* XgetContainerComponent() override;
    /** Takes the link out of both points and forgets both components; IDs and route stay. */
    void XdisconnectComponent() override;

    // ------------------------------------------------------------------ operations of links
    /** Stores the ends of a newly drawn link and connects it. */
    virtual bool XinitializeNewLink(DormekLinkBehavior behavior, unsigned short sourceID, int sourceIndex,
                                    unsigned short destinationID, int destinationIndex);
    /** Resolves both ends in the container and enters the link into its destination point. False
        only when the destination point is missing, of the wrong behaviour, or refuses. */
    bool XreConnectLinks();
    /** Finds the source point by ID and index, makes it the parent and returns it (or null). */
    XIO* XreObtainSourceIOObject();
    /** Gives target this link's route moved by (dx, dy) (bend points not in use stay unmoved). */
    void XcopyLinkPositionWithOffset(XLink* target, int dx, int dy);
    /** Whether name may be the tag name of this link's output point: no tag-mode link of another
        output point of the container carries it (case counts). */
    bool XcheckLinkTagName(juce::String& name);

    /** numPoints of a routing kind: 2, 4 or 6 for kinds 2, 3, 4; else 0. */
    static int XbendPointsOfType(int type);
    /** The source / destination point of the resolved components, or null. */
    XIO* XgetSourcePoint() const;
    XIO* XgetDestinationPoint() const;

    // ------------------------------------------------------------------ fields
    unsigned short srcCompID = 0;
    unsigned short dstCompID = 0;
    int srcOutIndex = 0;
    int dstInIndex = 0;
    /** Resolved ends (not owned; caches of the IDs, set by XreConnectLinks). */
    XConnectivityComponent* srcComponent = nullptr;
    XConnectivityComponent* dstComponent = nullptr;
    DormekLinkBehavior linkBehavior = 0;
    int xStart = 0;
    int yStart = 0;
    int xEnd = 0;
    int yEnd = 0;
    int xPoints[C_maxBendPoints] = {};
    int yPoints[C_maxBendPoints] = {};
    /** Routing kind: 0 none yet, 1 straight, 2 to 4 with 2, 4, 6 bend points. */
    int linkType = 0;
    int numPoints = 0;
    /** A route is stored (the view keeps it rather than routing anew). */
    bool hasPoints = false;
    bool isTag = false;
    juce::String tagName;

protected:
    /** The link's whole element under the name a link kind gives it: "\n<NAME", the attributes
        and ">", then "\n</NAME>"; false at the first failed write. */
    bool xwriteNamedElement(juce::FileOutputStream* stream, const juce::String& name, bool second, bool third);

private:
    /** The point of a component's input or output list at index, or null. */
    static XIO* xpointAt(XConnectivityComponent* component, bool inputs, int index);

    JUCE_DECLARE_NON_COPYABLE(XLink)
};
