#pragma once
// What the two list editors of a project (the 3rd-party control list and the scheduler) share: the
// interface by which a list table tells its editor the size it needs, the table screen with its
// help text, its two sort buttons above a table list that always shows every row, and the editor
// base that hosts such a table over the project's list. The lists are changed directly, without
// undo entries. Owned by their editor; message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XBaseTableScreen.h"
#include "gui/view/XBaseEditor.h"

/** Told by a list table the size it now needs. */
class XEditorListResizedListener
{
public:
    virtual ~XEditorListResizedListener() = default;
    virtual void XlistResized(int width, int height) = 0;
};

/** One column of a list table. */
struct XEditorListColumn
{
    int id;
    /** Label entry of the header, or -1 for the fixed text. */
    int label;
    const char* text;
    int width;
    int minimum;
    /** Maximum width; -1 for none. */
    int maximum;
};

/** A help label, the name-order button at (0, 60) and the other-order button at (100, 60), and a
    table list below them whose rows are 22 high under a 28-high header. Row i of the list shows
    entry i of the subclass's rows. */
class XEditorListTable : public XBaseTableScreen, public juce::Button::Listener
{
public:
    static constexpr int C_rowHeight = 22;
    static constexpr int C_headerHeight = 28;
    static constexpr int C_tableTop = 80;
    /** Rows x 22 + this is the height of the whole screen. */
    static constexpr int C_extraHeight = 110;
    /** Background of the odd rows. */
    static constexpr juce::uint32 C_oddRowColour = 0xFFEEEEEE;

    /** width: the screen's width; helpHeight: the help label's; the texts of the help and of the
        two order buttons; the columns in order. */
    XEditorListTable(int width, int helpHeight, const juce::String& help, const juce::String& nameOrderText,
                     const juce::String& otherOrderText, const XEditorListColumn* columns, int columnCount);
    ~XEditorListTable() override;

    void paint(juce::Graphics&) override {}
    void resized() override {}
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    /** The two order buttons: the pressed one becomes grey, the other light grey, then a refresh.
        Any other button is ignored. */
    void buttonClicked(juce::Button* button) override;

    /** Fills the rows, places the screen and the list and updates the list, telling no one. */
    void XloadRows();
    /** Refills the rows in the current order, resizes the screen and the list, and tells every
        resize listener the new size, the last registered first. */
    void XupdateScreen();
    /** Registers a listener (once; null ignored); not owned. */
    void XaddResizeListener(XEditorListResizedListener* listener);
    void XremoveResizeListener(XEditorListResizedListener* listener);

    /** Height of the screen for that many rows. */
    static int XheightFor(int rows) { return rows * C_rowHeight + C_extraHeight; }
    int XgetScreenWidth() const { return screenWidth; }
    bool XisSortedByName() const { return sortByName; }
    juce::TableListBox& XgetTableList() { return tableList; }
    juce::Button& XgetNameOrderButton() { return nameOrderButton; }
    juce::Button& XgetOtherOrderButton() { return otherOrderButton; }
    const juce::Label& XgetHelpLabel() const { return helpLabel; }

protected:
    /** Empties the rows and, when bound, fills them in the order of the name-order flag. */
    virtual void xrefillRows() = 0;
    /** Places the screen and the list for the rows and updates the list's content. */
    void xplaceForRows();
    /** The grey lines at the bottom and right edge of a cell. */
    static void xpaintCellLines(juce::Graphics& g, int width, int height);
    /** The text of a cell in (2, 0, width - 4, height): centred for column 1, else top left;
        shortened with an ellipsis. */
    static void xpaintCellText(juce::Graphics& g, const juce::String& text, int column, int width, int height);
    /** The first checks of a typed name against the current one: 1 the same name (accepted as
        it is), -1 empty or holding "=", a double quote or a blank (the user is told), 0 go on. */
    static int xcheckTypedName(const juce::String& current, const juce::String& text);
    /** The first steps of a row's button: 1 an action that is not a removal (handled, nothing
        done), -1 the user answered "No" to the question, 0 go on and remove. */
    static int xaskRemoval(DormekTableAction action, const juce::String& question);
    /** An existing cell of the kind, or a new one made by make. */
    template <class Cell, class Make>
    static Cell* xcellOf(juce::Component* existing, Make make)
    {
        if (auto* cell = dynamic_cast<Cell*>(existing))
            return cell;
        delete existing;
        return make();
    }

    const int screenWidth;
    juce::Label helpLabel;
    juce::TableListBox tableList;
    juce::TextButton otherOrderButton;
    juce::TextButton nameOrderButton;
    bool sortByName = true;
    /** Not owned; each removes itself before it goes. */
    juce::Array<XEditorListResizedListener*> resizeListeners;

private:
    void xcolourOrderButtons();

    JUCE_DECLARE_NON_COPYABLE(XEditorListTable)
};

/** The editor of one list of a design project: the editing canvas without views, showing a list
    table instead, sized after the table but never lower than the minimum height. */
class XEditorListEditor : public XBaseEditor, public XEditorListResizedListener
{
public:
    static constexpr int C_minimumHeight = 400;

    /** Sets the list's size to width by the larger of height and the minimum, and places the table
        at (0, 0, width, height); only for the editor's own kind of list. */
    void XlistResized(int width, int height) override;
    /** Adds one component to the list (refusing non-control and Kaltor-only widgets); the
        canvas's paste and the editor's drop add through it. */
    bool XdropOrPasteComponentToContainer(XSizableComponent* component) override;
    /** While editing with drag and drop on: a drag of the editor's kind. */
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails&) override {}

    int XgetMinimumHeight() const { return minimumHeight; }

protected:
    /** editorClass: the editor's class, for its log line; dragKind: the drags it takes. */
    XEditorListEditor(XBaseContainer* container, const char* editorClass, int dragKind);

    /** Shows the bound table as a child and listens to its size. */
    void xshowTable(XEditorListTable& table);
    /** Binds the table when the container is the editor's kind of list inside a project, then the
        plain editor colour and the first size. */
    void xsetUp(XEditorListTable& table, bool isList);
    /** The design project above object, or null. */
    static XProjectContainer* xfindProject(XBaseObject* object);
    /** Selected display, selection cleared, new views selected: the start of a drop. */
    void xbeginDrop();
    /** Auto-select off, property sheet refreshed, keyboard focus taken: the end of a drop. */
    void xendDrop();
    /** The table bound by xsetUp; null until then. */
    XEditorListTable* listTable = nullptr;
    bool ownList = false;
    int minimumHeight = C_minimumHeight;

private:
    /** The list's size for its number of entries, and the table at that height. */
    void xsizeForEntries();

    const char* const editorClass;
    const int dragKind;

    JUCE_DECLARE_NON_COPYABLE(XEditorListEditor)
};
