// The document data dialog outside a window: which groups show where, what Ok stores and marks
// modified, and Cancel after typing.
#include <gtest/gtest.h>
#include "gui/dialog/XConsoleDocumentDataDialog.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
// The dialog lives in C_Singleton and carries over from test to test, while the project, the
// document and the listener are new each time. In the member list dialog must precede screen,
// whose initialiser dereferences a pointer that needs the dialog to exist.
struct XConsoleDocumentDataDialogTest : ::testing::Test
{
    /** The callers' way: built and kept in C_Singleton when it is still null. */
    static XConsoleDocumentDataDialog& xinstance()
    {
        XinitializeDialogLook();
        if (XConsoleDocumentDataDialog::C_Singleton == nullptr)
            XConsoleDocumentDataDialog::C_Singleton = new XConsoleDocumentDataDialog();
        return *XConsoleDocumentDataDialog::C_Singleton;
    }

    void SetUp() override
    {
        dialog.XaddDialogButtonListener(&results);
        project = XreadTestProject(app.file("project.xml"),
                                   "<PROJECT COMPANY_NAME=\"Acme\" COMPANY_ADDRESS=\"1 Road\" AUTHOR=\"Ann\" DESC=\"Hall\""
                                   " NOTE=\"n\" DOC_TITLE=\"Plan\" DOC_NUMBER=\"7\" DOC_DATE=\"2026-01-02\"/>");
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use project
        // without checking it again.
        ASSERT_NE(project, nullptr);
        // Differs from the project's title "Plan" and its date, so that a test can tell which of
        // the two objects filled the document fields. The document number is left empty.
        document.documentTitle = "Rack";
        document.documentDate = "2026-03-04";
    }
    // Takes the listener off the dialog, which outlives this fixture and would otherwise keep a
    // pointer to a destroyed object.
    void TearDown() override { dialog.XremoveDialogButtonListener(&results); }

    // The index follows the order on the screen: 0 to 4 are company name, address, author,
    // description and note of the project, 5 to 7 are title, number and date of the document.
    juce::TextEditor& Xfield(int i) { return screen.fields[i]; }
    void Xok() { dialog.buttonClicked(&dialog.buttons.okButton); }

    XTestAppFolder app;
    XConsoleDocumentDataDialog& dialog = xinstance();
    XConsoleDocumentDataScreen& screen = *XConsoleDocumentDataDialog::C_documentScreen;
    XDialogResults results;
    std::unique_ptr<XProjectContainer> project;
    XDocumentContainer document;
};
} // namespace

TEST_F(XConsoleDocumentDataDialogTest, TheGroupsShownSetTheirTopsAndTheScreensHeight)
{
    struct Case
    {
        bool withProject, withDocument;
        int documentTop, height;
        bool projectFieldsShown;
    };
    // The document group adds 115 below its top: 295 + 115 = 410 under the project group and 10 +
    // 115 = 125 when it moves up to stand alone. The project alone ends at 285, and with neither
    // group the height is 0.
    const Case cases[] = { { true, true, 295, 410, true },
                           { true, false, 295, 285, true },
                           { false, true, 10, 125, false },
                           { false, false, 10, 0, false } };
    for (const auto& c : cases)
    {
        // The same dialog is set up for each case, so a group shown by one case has to disappear
        // again in the next.
        dialog.XsetupDialog(c.withProject ? project.get() : nullptr, c.withDocument ? &document : nullptr);
        EXPECT_EQ(screen.getHeight(), c.height);
        EXPECT_EQ(screen.projectGroupTop, 10);
        // Without a document its top is not compared, so documentTop has no effect in those two
        // cases.
        if (c.withDocument)
        {
            EXPECT_EQ(screen.documentGroupTop, c.documentTop);
            // The first document field lies 20 below the top of its group, at 315 or at 30, which
            // proves that the fields move along with the group.
            EXPECT_EQ(screen.fields[5].getY(), c.documentTop + 20);
        }
        // Field 0 stands for the project group and field 7 for the document group.
        EXPECT_EQ(screen.fields[0].isVisible(), c.projectFieldsShown);
        EXPECT_EQ(screen.fields[7].isVisible(), c.withDocument);
    }
    dialog.XsetupDialog(project.get(), &document);
    const juce::StringArray shown { Xfield(0).getText(), Xfield(1).getText(), Xfield(2).getText(), Xfield(3).getText(),
                                    Xfield(4).getText(), Xfield(5).getText(), Xfield(6).getText(), Xfield(7).getText() };
    // The first five values come from the project and the last three from the separate document,
    // whose number is empty.
    EXPECT_EQ(shown, juce::StringArray({ "Acme", "1 Road", "Ann", "Hall", "n", "Rack", "", "2026-03-04" }));
    EXPECT_TRUE(Xfield(1).isMultiLine());
    EXPECT_TRUE(Xfield(4).isMultiLine());
    EXPECT_FALSE(Xfield(2).isMultiLine());
}

TEST_F(XConsoleDocumentDataDialogTest, OkStoresWhatChangedAndMarksItModified)
{
    // The company name marks the project and the document.
    dialog.XsetupDialog(project.get(), &document);
    Xfield(0).setText("Acme Audio", false);
    Xok();
    EXPECT_EQ(project->companyName, "Acme Audio");
    EXPECT_TRUE(project->modified);
    EXPECT_TRUE(document.modified);

    // The date marks the document only.
    project->modified = document.modified = false;
    dialog.XsetupDialog(project.get(), &document);
    // Emptying a field is a change like any other: the empty text is stored and the document
    // marked.
    Xfield(7).setText("", false);
    Xok();
    EXPECT_EQ(document.documentDate, "");
    EXPECT_TRUE(document.modified);
    EXPECT_FALSE(project->modified);

    // No change marks nothing and still ends with 1.
    document.modified = false;
    dialog.XsetupDialog(project.get(), &document);
    Xok();
    EXPECT_FALSE(project->modified);
    EXPECT_FALSE(document.modified);
    // One entry for each of the three Oks, whether or not anything had changed.
    EXPECT_EQ(results.results, juce::Array<int>({ 1, 1, 1 }));

    // The project, saved and read back, keeps the new name.
    const juce::File saved = app.file("saved.xml");
    {
        juce::FileOutputStream stream(saved);
        ASSERT_TRUE(project->XupdateXML(&stream, true, false, false));
    }
    auto back = XreadTestProject(app.file("back.xml"), saved.loadFileAsString());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->companyName, "Acme Audio");
}

TEST_F(XConsoleDocumentDataDialogTest, CancelKeepsTheStoredValuesAndTheNextSetupShowsThem)
{
    // The project is passed for both roles, so the title in field 5 is the project's own "Plan".
    // One edit is made in each group, to see that Cancel holds both back.
    dialog.XsetupDialog(project.get(), project.get());
    Xfield(2).setText("Bob", false);
    Xfield(5).setText("Other", false);
    dialog.buttonClicked(&dialog.buttons.cancelButton);
    EXPECT_EQ(results.results, juce::Array<int>({ 0 }));
    EXPECT_EQ(project->author, "Ann");
    EXPECT_EQ(project->documentTitle, "Plan");
    EXPECT_FALSE(project->modified);
    // The dialog still exists with the typed texts, so the setup has to replace "Bob" and "Other"
    // with the stored values.
    dialog.XsetupDialog(project.get(), project.get());
    EXPECT_EQ(Xfield(2).getText(), "Ann");
    EXPECT_EQ(Xfield(5).getText(), "Plan");
}

// Kept out of the fixture, whose references and TearDown would use the deleted dialog. An earlier
// test may or may not have left an instance, so one is built when there is none.
TEST(XConsoleDocumentDataDialog, ADestroyedDialogClearsItsPointers)
{
    XinitializeDialogLook();
    if (XConsoleDocumentDataDialog::C_Singleton == nullptr)
        XConsoleDocumentDataDialog::C_Singleton = new XConsoleDocumentDataDialog();
    XConsoleDocumentDataDialog::XdeleteInstance();
    EXPECT_EQ(XConsoleDocumentDataDialog::C_Singleton, nullptr);
    EXPECT_EQ(XConsoleDocumentDataDialog::C_documentScreen, nullptr);
    EXPECT_EQ(XConsoleDocumentDataDialog::C_documentScroll, nullptr);
}
