// The drawing items on a web page: each writes one script entry (its kind, name, the sizable
// members and its own) and one HTML block of empty elements that the page's scripts fill.

#include "model/component/XDrawingComponent.h"

#include "core/XUtility.h"
#include "core/XWebText.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XDrawingLabelComponent.h"
#include "model/component/XWebPageRows.h"

namespace
{
/** A design text as the content of a quoted script string. */
juce::String xscriptText(const juce::String& text)
{
    // The result carries no quotes of its own; each caller puts them around it when it builds a
    // member.
    return XWebText::XescapeScriptText(text);
}

/** A label or button text: line feeds made blanks, then escaped. */
juce::String xlabelText(const juce::String& text)
{
    // The blanks are put in first, on the raw text, so the escaping sees the characters that will
    // really be written. Picture names skip this step and are only escaped.
    return xscriptText(XUtility::XconvertLabelStringToWebLabelString(text));
}
} // namespace

// Shared writer behind the items' XgenerateWebFiles overrides. The order is fixed: the entry is
// opened, then come type and name, the sizable members, beforeMembers, members and the entry's
// end, and only then the HTML rows. A false from the sizable part returns at once, so at that
// point the entry has no end and no HTML has been written; a caller must not treat the output as
// complete.
bool XDrawingComponent::xgenerateDrawingWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                                 XWebControlMap& controls, int& pageIndex, int& counter,
                                                 const juce::String& type, const juce::String& beforeMembers,
                                                 const juce::String& members, const char* const* block, int blockRows)
{
    // One name serves both outputs: it becomes objName in the script and replaces the id stem in
    // the HTML rows. The two must stay equal for an entry and its elements to belong together.
    const juce::String name = XwebName();
    xopenWebEntry(script, counter);
    XWebText::Xwrite(script, "objType:\"" + type + "\", objName:\"" + name + "\", \n");
    // The call names the base class on purpose. An unqualified call would be virtual and land in
    // the item's own override, which calls this method again without end.
    if (!XSizableComponent::XgenerateWebFiles(html, script, controls, pageIndex, counter))
        return false;
    // No separator is added between the two texts, so beforeMembers must end with its own comma
    // and blank.
    if (beforeMembers.isNotEmpty())
        XWebText::Xwrite(script, beforeMembers);
    XWebText::Xwrite(script, members);
    XWebText::Xwrite(script, XWebPageRows::C_entryEnd);
    // The block has no end marker, so blockRows must not exceed the number of rows in the array.
    // Every occurrence of the stem in a row is replaced, not just the first.
    for (int row = 0; row < blockRows; ++row)
        XWebText::Xwrite(html, juce::String(block[row]).replace(XWebPageRows::C_idStem, name));
    return true;
}

bool XDrawingEllipseComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                                 XWebControlMap& controls, int& pageIndex, int& counter)
{
    // Filled and outlined ellipses differ only in the type text; members and HTML block are the
    // same. The halves are whole numbers: a width of 61 gives halfWidth 30.
    return xgenerateDrawingWebFiles(html, script, controls, pageIndex, counter,
                                    fillArea ? XWebPageRows::C_solidEllipseType : XWebPageRows::C_ellipseType, {},
                                    "lineThickness:" + juce::String(lineThickness) + ", halfWidth:"
                                        + juce::String(width / 2) + ", halfHeight:" + juce::String(height / 2) + "\n",
                                    XWebPageRows::C_ellipseBlock, 2);
}

bool XDrawingRectangleComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                                   XWebControlMap& controls, int& pageIndex, int& counter)
{
    // As with the ellipse, fillArea changes nothing but the type text.
    return xgenerateDrawingWebFiles(html, script, controls, pageIndex, counter,
                                    fillArea ? XWebPageRows::C_solidRectangleType : XWebPageRows::C_rectangleType, {},
                                    "lineThickness:" + juce::String(lineThickness) + "\n",
                                    XWebPageRows::C_rectangleBlock, 2);
}

bool XDrawingLineComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                              XWebControlMap& controls, int& pageIndex, int& counter)
{
    return xgenerateDrawingWebFiles(html, script, controls, pageIndex, counter, XWebPageRows::C_lineType, {},
                                    "lineThickness:" + juce::String(lineThickness) + "\n", XWebPageRows::C_lineBlock, 2);
}

bool XDrawingImageComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                               XWebControlMap& controls, int& pageIndex, int& counter)
{
    // Only the escaped picture name goes into the entry; the bytes in imageData are not written
    // here.
    return xgenerateDrawingWebFiles(html, script, controls, pageIndex, counter, XWebPageRows::C_imageType, {},
                                    "image:\"" + xscriptText(imageName) + "\"\n", XWebPageRows::C_imageBlock, 2);
}

bool XDrawingLabelComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                               XWebControlMap& controls, int& pageIndex, int& counter)
{
    // Prepared once because the same text fills both objLabel and labelText.
    const juce::String label = xlabelText(labelText);
    return xgenerateDrawingWebFiles(html, script, controls, pageIndex, counter, XWebPageRows::C_labelType, {},
                                    "objLabel:\"" + label + "\", labelText:\"" + label + "\"",
                                    XWebPageRows::C_labelBlock, 3);
}

bool XDrawingPageButtonComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                                    XWebControlMap& controls, int& pageIndex, int& counter)
{
    // The target is the file the page writer gives the page of that name, as a URL.
    const juce::String page = XWebText::XurlEncoded(XWebText::XpageFileName(pageName) + ".html");
    // The type text follows buttonType: 1 selects the text button, 2 the picture button.
    const juce::String type = buttonType == C_textButton    ? XWebPageRows::C_pageButtonType
                              : buttonType == C_imageButton ? XWebPageRows::C_pageImageButtonType
                                                            : "";
    // Ends with a comma and a blank because objLabel follows directly. A picture named a.png gives
    // image:"a.png", and then objLabel; a text button passes an empty text, which the shared
    // writer skips.
    const juce::String image = buttonType == C_imageButton ? "image:\"" + xscriptText(imageName) + "\", " : "";
    return xgenerateDrawingWebFiles(html, script, controls, pageIndex, counter, type, image,
                                    "objLabel:\"" + xlabelText(buttonText) + "\", page:\"" + page + "\"\n",
                                    XWebPageRows::C_pageButtonBlock, 4);
}
