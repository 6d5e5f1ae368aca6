#pragma once
// The rows of typed key values that a generic protocol or a device driver declares for a parameter
// or a device, shown in the parameter groups of the generic-protocol control and device IP-mapping
// dialogs: one row per declaration (name, type text, value editor), where row i shows and edits
// the attribute at position i of the edited attribute list. Owned by the screen that shows them;
// message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

class XGenericAttributeList;
class XGenericParameterIDDescription;

class XParameterValueRows
{
public:
    /** Builds value editors: a plain text editor, or one that selects its text on focus. */
    using EditorFactory = std::function<std::unique_ptr<juce::TextEditor>()>;

    /** screen: the component the rows sit on (not owned); listener: told of the value editors'
        keys and focus (not owned); editorFactory: makes each value editor; editorWidthMargin: the
        value editor is screen width minus this wide. */
    XParameterValueRows(juce::Component& screen, juce::TextEditor::Listener& listener, EditorFactory editorFactory,
                        int editorWidthMargin);
    ~XParameterValueRows();

    /** One row per description: existing rows are kept (renamed and retyped), new ones made and
        added, rows beyond the list removed and deleted. A null list removes every row. */
    void XrebuildRows(const juce::Array<XGenericParameterIDDescription*>* descriptions);
    /** Places the rows from y = groupTop + 20, one every 25 pixels, for a screen of width w. */
    void XlayoutRows(int groupTop, int w);

    /** Every value editor shows its attribute of the list (without a change notification): the
        value formatted by its type when the attribute at the row's position has the row's type,
        otherwise an empty text. */
    void XshowValues(const XGenericAttributeList& attributes);
    /** The row of the editor, or -1 when it is not a value editor of these rows. */
    int XfindRow(const juce::TextEditor& editor) const;
    /** Stores the row's editor text into attribute row of the list (only when that attribute
        exists and has the row's type); true when the editor is a value editor of these rows. */
    bool XstoreValue(const juce::TextEditor& editor, XGenericAttributeList& attributes);

    int XgetRowCount() const { return (int) rows.size(); }
    juce::Label& XgetNameLabel(int row) { return *rows[(size_t) row].name; }
    juce::Label& XgetTypeLabel(int row) { return *rows[(size_t) row].type; }
    juce::TextEditor& XgetValueEditor(int row) { return *rows[(size_t) row].value; }

    /** The type text of a description type; empty for a type outside the table. */
    static juce::String XgetTypeText(int type);
    /** The text a row of that type shows for attribute index of the list; empty when the list has
        no attribute there, its type differs or the type is outside 1 to 13. */
    static juce::String XformatValue(const XGenericAttributeList& attributes, int index, int type);
    /** Parses text by the type and writes it into attribute index of the list, only when that
        attribute exists, has that type and its slot holds the type's width; byte arrays and texts
        replace the stored ones (a blank byte text stores nothing). True when something was
        stored. Numbers are read without regard to the process locale. */
    static bool XstoreText(XGenericAttributeList& attributes, int index, int type, const juce::String& text);

private:
    struct Row
    {
        std::unique_ptr<juce::Label> name;
        std::unique_ptr<juce::Label> type;
        std::unique_ptr<juce::TextEditor> value;
        int dataType = 0;
    };

    juce::Component& screen;
    juce::TextEditor::Listener& listener;
    EditorFactory makeEditor;
    int editorWidthMargin;
    std::vector<Row> rows;
};
