#pragma once
// The editor of a design project's 3rd-party control list: a table of the DSP parameters that
// controllers of other makers address by name. Control widgets dragged out of a control-panel
// editor become entries named after module, parameter and channel; the designer renames entries in
// the table (at most 32 characters, no blank, "=" or double quote, unique in any letter case) and
// deletes them with a button per row. Owned by its host; message thread only.

#include "gui/editor/XEditorListTable.h"

class XProjectThirdPartyControlComponent;
class XProjectThirdPartyControlContainer;

/** The ten-column table of the list's entries, in name or device order. */
class XSM3rdPartyControlTable : public XEditorListTable
{
public:
    /** Names are limited to this many characters (peers address the parameter by it). */
    static constexpr int C_maximumNameLength = 32;
    static constexpr int C_width = 950;

    XSM3rdPartyControlTable();
    ~XSM3rdPartyControlTable() override;

    /** Binds the table to the list and the project that holds it (neither owned). */
    void XbindList(XProjectThirdPartyControlContainer* list, XProjectContainer* project);

    /** A confirmed name: true keeps it, false brings the previous one back. */
    bool XupdateStringValue(int row, int column, juce::String& text) override;
    /** The delete button of a row (action 0), after asking. */
    bool XperformAction(int row, int column, DormekTableAction action) override;
    int getNumRows() override { return rows.size(); }
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected, juce::Component* existing) override;

    /** The text the table shows in a cell of columns 1 to 9 for an entry. */
    juce::String XgetCellText(XProjectThirdPartyControlComponent& entry, int row, int column) const;
    const juce::Array<XProjectThirdPartyControlComponent*>& XgetRows() const { return rows; }

protected:
    void xrefillRows() override;

private:
    /** The row's entry; null for a row out of range or an unbound table. */
    XProjectThirdPartyControlComponent* xentryAt(int row) const;

    XProjectThirdPartyControlContainer* list = nullptr;
    XProjectContainer* project = nullptr;
    /** Not owned: the entries belong to the list. */
    juce::Array<XProjectThirdPartyControlComponent*> rows;

    JUCE_DECLARE_NON_COPYABLE(XSM3rdPartyControlTable)
};

class XSM3rdPartyControlEditor : public XEditorListEditor
{
public:
    /** Builds the table and binds it when the container is a 3rd-party control list in a project. */
    explicit XSM3rdPartyControlEditor(XBaseContainer* container);
    ~XSM3rdPartyControlEditor() override;

    /** Each dragged widget on a Kaltor or Brivanta DSP parameter becomes an entry; the refused
        ones are listed in one warning. */
    void itemDropped(const SourceDetails& details) override;

    XSM3rdPartyControlTable& XgetTable() { return table; }

private:
    XSM3rdPartyControlTable table;

    JUCE_DECLARE_NON_COPYABLE(XSM3rdPartyControlEditor)
};
