/*
 * Lays out a list table that grows with its rows and keeps the size of the edited list container
 * in step with it. A change of order or an added component ends in XupdateScreen, which refills
 * the rows through the subclass, resizes the screen and reports the size to the listeners; the
 * editor answers in XlistResized by resizing its container. XloadRows fills the table for its
 * first showing without that report. The flag ownList decides whether the editor touches the
 * container's size.
 */
#include "gui/editor/XEditorListTable.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XExpandableComponent.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectContainer.h"
#include "object/XControlDefinition.h"

// ------------------------------------------------------------------------------------------------
// Table screen

XEditorListTable::XEditorListTable(int width, int helpHeight, const juce::String& help, const juce::String& nameOrderText,
                                   const juce::String& otherOrderText, const XEditorListColumn* columns, int columnCount)
    : screenWidth(width)
{
    helpLabel.setColour(juce::Label::backgroundColourId, XGUIConstant::C_editorColour);
    helpLabel.setColour(juce::Label::textColourId, XGUIConstant::C_dialogScreenTextColour);
    helpLabel.setJustificationType(juce::Justification::centredLeft);
    helpLabel.setText(help, juce::dontSendNotification);
    helpLabel.setBounds(0, 0, width, helpHeight);

    nameOrderButton.setButtonText(nameOrderText);
    nameOrderButton.addListener(this);
    nameOrderButton.setBounds(0, 60, 100, 20);
    otherOrderButton.setButtonText(otherOrderText);
    otherOrderButton.addListener(this);
    otherOrderButton.setBounds(100, 60, 100, 20);
    xcolourOrderButtons();

    tableList.setModel(this);
    tableList.setRowHeight(C_rowHeight);
    tableList.setHeaderHeight(C_headerHeight);
    tableList.setColour(juce::ListBox::outlineColourId, juce::Colours::grey);
    tableList.setOutlineThickness(1);
    // The even rows keep the list's background: white, so that the black cell texts read.
    tableList.setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                      | juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    for (int i = 0; i < columnCount; ++i)
    {
        const auto& c = columns[i];
        tableList.getHeader().addColumn(c.label >= 0 ? XLabelText::XgetText(c.label) : juce::String(c.text), c.id,
                                        c.width, c.minimum, c.maximum, flags);
    }

    addAndMakeVisible(helpLabel);
    addAndMakeVisible(otherOrderButton);
    addAndMakeVisible(nameOrderButton);
    addAndMakeVisible(tableList);
    // Only placed here: xrefillRows is pure virtual and cannot be called from this constructor, so
    // the rows come later with XloadRows.
    xplaceForRows();
}

XEditorListTable::~XEditorListTable()
{
    // The cells go before the screen they report to.
    tableList.setModel(nullptr);
    nameOrderButton.removeListener(this);
    otherOrderButton.removeListener(this);
}

void XEditorListTable::xcolourOrderButtons()
{
    nameOrderButton.setColour(juce::TextButton::buttonColourId, sortByName ? juce::Colours::grey : juce::Colours::lightgrey);
    otherOrderButton.setColour(juce::TextButton::buttonColourId, sortByName ? juce::Colours::lightgrey : juce::Colours::grey);
}

void XEditorListTable::buttonClicked(juce::Button* button)
{
    if (button == &nameOrderButton)
        sortByName = true;
    else if (button == &otherOrderButton)
        sortByName = false;
    else
        return;
    xcolourOrderButtons();
    XupdateScreen();
}

// Ten rows give a screen of 10 x 22 + 110 = 330 and a list of 220 + 28 + 2 = 250 starting at y =
// 80, which ends exactly at the bottom. C_extraHeight is thus the table top, the header and the
// outline together and has to change with them.
void XEditorListTable::xplaceForRows()
{
    const int rows = getNumRows();
    setBounds(0, 0, screenWidth, XheightFor(rows));
    tableList.setBounds(0, C_tableTop, screenWidth, rows * C_rowHeight + C_headerHeight + 2 /* outline */);
    // The list box keeps its own row count, so it must be told after the rows have changed.
    tableList.updateContent();
}

void XEditorListTable::XloadRows()
{
    xrefillRows();
    xplaceForRows();
}

void XEditorListTable::XupdateScreen()
{
    xrefillRows();
    xplaceForRows();
    // A new order with the same number of rows changes no size, so the rows are redrawn
    // explicitly.
    tableList.repaint();
    const int height = XheightFor(getNumRows());
    // Walking backwards lets a listener remove itself during the call without another being
    // skipped; an index past the end reads as null, hence the test.
    for (int i = resizeListeners.size(); --i >= 0;)
        if (auto* listener = resizeListeners[i])
            listener->XlistResized(screenWidth, height);
}

void XEditorListTable::XaddResizeListener(XEditorListResizedListener* listener)
{
    if (listener != nullptr)
        resizeListeners.addIfNotAlreadyThere(listener);
}

void XEditorListTable::XremoveResizeListener(XEditorListResizedListener* listener)
{
    resizeListeners.removeAllInstancesOf(listener);
}

void XEditorListTable::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
        g.fillAll(juce::Colours::lightblue);
    else if (row % 2 == 1)
        g.fillAll(juce::Colour(C_oddRowColour));
}

void XEditorListTable::xpaintCellLines(juce::Graphics& g, int width, int height)
{
    // The lines lie on the cell's own last pixels, so neighbouring cells show one line between
    // them, not two.
    g.setColour(juce::Colours::grey);
    g.fillRect(0, height - 1, width, 1);
    g.fillRect(width - 1, 0, 1, height);
}

void XEditorListTable::xpaintCellText(juce::Graphics& g, const juce::String& text, int column, int width, int height)
{
    g.setColour(juce::Colours::black);
    g.drawText(text, 2, 0, width - 4, height,
               column == 1 ? juce::Justification::centred : juce::Justification::centredLeft, true);
}

int XEditorListTable::xcheckTypedName(const juce::String& current, const juce::String& text)
{
    constexpr int emptyNameMessage = 90, invalidCharMessage = 154;
    if (text.isEmpty())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(emptyNameMessage));
        return -1;
    }
    // Tested before the characters, so a name that is left unchanged passes without a warning even
    // if the check below would refuse it.
    if (text == current)
        return 1;
    juce::String invalid;
    if (!XUtility::Xvalidate3rdPartyControlName(text, invalid))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(invalidCharMessage) + invalid);
        return -1;
    }
    return 0;
}

int XEditorListTable::xaskRemoval(DormekTableAction action, const juce::String& question)
{
    constexpr int proceedMessage = 36;
    if (action != XTABLE_ACTION_REMOVE_ROW)
        return 1;
    // Waits for the answer; "Yes" gives 0, after which the caller does the removal itself.
    return XMessageBox::XshowYesNoMessage(question + "\n\n" + XLiteral::XgetText(proceedMessage)) ? 0 : -1;
}

// ------------------------------------------------------------------------------------------------
// Editor

XEditorListEditor::XEditorListEditor(XBaseContainer* container, const char* className, int kind)
    : XBaseEditor(container), editorClass(className), dragKind(kind)
{
}

bool XEditorListEditor::isInterestedInDragSource(const SourceDetails& details)
{
    // A drag of another kind yields null here and is refused.
    return editingState && supportDragAndDrop
           && XDragAndDropData::XfromDescription(details.description, (XDragAndDropType) dragKind) != nullptr;
}

XProjectContainer* XEditorListEditor::xfindProject(XBaseObject* object)
{
    // The walk starts with the object itself, so a project passed in is its own answer.
    for (; object != nullptr; object = object->parent)
        if (auto* project = dynamic_cast<XProjectContainer*>(object))
            return project;
    return nullptr;
}

void XEditorListEditor::xshowTable(XEditorListTable& table)
{
    addAndMakeVisible(table);
    table.XaddResizeListener(this);
    table.XloadRows();
}

void XEditorListEditor::xsetUp(XEditorListTable& table, bool isList)
{
    // The table is kept even when isList is false; ownList then stops the editor from resizing the
    // container. The table and the minimum height must be set before xsizeForEntries reads them.
    listTable = &table;
    ownList = isList;
    backgroundColour = XGUIConstant::C_editorColour;
    plainBackground = true;
    tiledBackground = false;
    minimumHeight = C_minimumHeight;
    if (ownList)
        xsizeForEntries();
}

void XEditorListEditor::xsizeForEntries()
{
    if (modelContainer == nullptr || listTable == nullptr)
        return;
    // Counts the container's children, not the table's rows, so it is right even before the rows
    // are refilled. 13 entries need 396 and the container gets the minimum of 400; 14 need 418 and
    // get just that. The table itself keeps the height without the minimum.
    const int height = XEditorListTable::XheightFor(modelContainer->XgetChildren().size());
    modelContainer->XsetContainerSize(listTable->XgetScreenWidth(), juce::jmax(minimumHeight, height));
    listTable->setBounds(0, 0, listTable->XgetScreenWidth(), height);
}

void XEditorListEditor::XlistResized(int width, int height)
{
    if (!ownList || modelContainer == nullptr || listTable == nullptr)
        return;
    modelContainer->XsetContainerSize(width, juce::jmax(height, minimumHeight));
    listTable->setBounds(0, 0, width, height);
}

// On false the component was neither added nor deleted, so it still belongs to the caller.
bool XEditorListEditor::XdropOrPasteComponentToContainer(XSizableComponent* component)
{
    if (component == nullptr || modelContainer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(editorClass) + "::XdropOrPasteComponentToContainer: Null object or container");
        return false;
    }
    if (ownList)
        if (auto* widget = dynamic_cast<XDragableComponent*>(component))
        {
            // Only widgets are tested; a component of another type is added without this check. A
            // null definition makes the cast give null, so such a widget is refused.
            auto* control = dynamic_cast<XControlDefinition*>(widget->definition);
            if (control == nullptr || control->kaltorOnly)
                return false;
        }
    modelContainer->XaddChild(component);
    // Sizes the container from its new child count first; XupdateScreen then refills the rows and,
    // through the listener, sets the size again from the row count.
    if (ownList)
        xsizeForEntries();
    if (listTable != nullptr)
        listTable->XupdateScreen();
    return true;
}

void XEditorListEditor::xbeginDrop()
{
    xsetDisplaySelected();
    // Stays set until xendDrop clears it, so the two calls belong together.
    autoSelectNewViews = true;
    xdeSelectAll();
}

void XEditorListEditor::xendDrop()
{
    autoSelectNewViews = false;
    xupdatePropertyEditor(editingState);
    grabKeyboardFocus();
}
