#pragma once
// The component that occupies a rectangle in its container: position, size, three colour names
// and a font size, with their XML attributes, property rows on a 10-unit grid clamped to the
// container, its box in DXF drawings and its members in web control pages. When the object is also
// a container it reads and writes the container's size and children with it. Owned by its
// container; message thread only.

#include "model/component/XComponent.h"

/** The web control map of one site: a parameter's key to the set of page indexes that carry it
    (each page index its own value). The page sets are owned by the map's user. */
using XWebControlMap = juce::HashMap<int, juce::HashMap<int, int>*>;

class XSizableComponent : public XComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_compXTag;           // X
    static const juce::String C_compYTag;           // Y
    static const juce::String C_compWidthTag;       // WIDTH
    static const juce::String C_compHeightTag;      // HEIGHT
    static const juce::String C_compColorTag;       // COMP_COLOR
    static const juce::String C_compBorderColorTag; // BORDER_COLOR
    static const juce::String C_compTextColorTag;   // TEXT_COLOR
    static const juce::String C_compFontSizeTag;    // F_SIZE
    /** The container size attributes of an object that is also a container. */
    static const juce::String C_containerWidthTag;  // CONTAINER_WIDTH
    static const juce::String C_containerHeightTag; // CONTAINER_HEIGHT

    /** Smallest and largest size a property edit gives; the grid of position and size edits. */
    static constexpr int C_minimumSize = 10;
    static constexpr int C_maximumSize = 3000;
    static constexpr int C_grid = 10;
    /** The range of a document: positions read from a file lie within plus or minus this, sizes
        between 0 and this, so that sums of them stay far from overflowing. */
    static constexpr int C_documentRange = 1000000;

    XSizableComponent() = default;
    ~XSizableComponent() override = default;

    /** 0, 0, 10 x 10, font 15, colours black, white (text), darkslategrey (border); then the
        component initialisation and option flags cleared. */
    void XobjectInitialize() override;
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** Attributes, then (for a container) the children; an undoable container records no undo
        meanwhile. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The component attributes, then X, Y, WIDTH, HEIGHT (missing: 0), the colours, F_SIZE and, for
        a container, its size. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Attributes and ">", then (for a container) the children. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The component rows, then rows 3, 4, 5, 6, 9, 8, 7 and 22. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Position and size (3 to 6) snapped and clamped to the container, colours (7 to 9, "DEFAULT"
        gives the class default) and font size (22). */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The box, then (for a container printing as a drawing) the children. */
    bool XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                   unsigned int& handle) override;
    /** The component's box: a filled rounded rectangle and its outline in the border colour; a
        container printing as a drawing draws none. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    /** Sends this component's change message; goes no further up. */
    void XtriggerSizableComponentDataModelUpdatedCallback() override;
    /** The parent object when it is a component. */
    XComponent* XgetContainerComponent() override;

    /** The object on a web page: the page file (html), its object-list script, the site's web
        control map, the page index and the page's object counter. Here: the geometry and colour
        members of the object's script entry (false, logged, without a stream or a definition). */
    virtual bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                   XWebControlMap& parameters, int& first, int& second);
    /** The object's entries in the web server's configuration; nothing here (widget models write
        theirs). */
    virtual bool XgenerateWebConfigFiles(juce::FileOutputStream* stream, XWebControlMap& parameters);

    /** The object's name on a web page and the stem of its element ids: "X_{component ID}". */
    juce::String XwebName() const;

    /** The fill, border and text colour names, as the views read them. */
    void XgetComponentColourName(juce::String& component, juce::String& border, juce::String& text) const;

    /** The colour of a stored name for drawings: the colour table's entry (ignoring case) with its
        top byte cleared; 00FFFFFF for a name not in the table. */
    static unsigned int XcolourForDXF(const juce::String& name);

    int x = 0;
    int y = 0;
    int width = 10;
    int height = 10;
    juce::String componentColour;
    juce::String textColour;
    juce::String borderColour;
    int fontSize = 15;
    /** Flag word of the subclasses; cleared at initialisation and copied by clone. */
    juce::uint32 optionFlags = 0;

protected:
    /** The container side of this object, when it is also a container. */
    XComponentContainer* xownContainer();
    /** The box of a component that is no container, its top-left corner at anchor (y upwards): a
        grey fill and the outline. Modules and card blocks draw theirs in colours of their own. */
    virtual void xprintDXFBox(juce::FileOutputStream* stream, juce::Point<int> anchor, unsigned int& handle);
    /** The box filled with fill (corner radius 5), then its outline in the border colour. */
    void xprintDXFFilledBox(juce::FileOutputStream* stream, juce::Point<int> anchor, unsigned int& handle,
                            unsigned int fill);
    /** Opens the object's script entry on a web page: "G_objectList[{index}] =\n{\n" with the
        object counter's value, which is then raised by one. */
    static void xopenWebEntry(juce::FileOutputStream* script, int& counter);

private:
    JUCE_DECLARE_NON_COPYABLE(XSizableComponent)
};
