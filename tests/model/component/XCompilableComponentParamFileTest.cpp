// The module parameter file written to real files in a temporary application folder and read back,
// byte for byte, and the imports refused for files of another type, another shape or without
// current values.
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/stat.h>

#include "core/XLiteral.h"
#include "core/XXMLUtility.h"
#include "model/component/XCompilableComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/model/component/XCompilableTestSupport.h"
#include "tests/model/component/XCompilableValueTestSupport.h"
#include "core/XLogWriter.h"
#include "tests/support/XPrivateMounts.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

namespace
{
class XFileModule : public XPlainCompilableModule
{
public:
    XFileModule(XDSPModuleDefinition& dsp, int inGroups, int outGroups, int aux)
    {
        XobjectInitialize();
        definition = &dsp;
        numInGroup = inGroups;
        numOutGroup = outGroups;
        auxCount = aux;
        xreGenerateCurrentValueList(false, false, 0);
    }
};

/** A definition of the name with parameter 2 once per channel and aux index (default 5, from
    -100000 to 100000) and parameter 3 once per module (default 0, from 0 to 10). */
std::unique_ptr<XDSPModuleDefinition> xdefinition(const juce::String& name)
{
    auto element = XtestParseXML("<DEFINITION ID=\"7\" NAME=\"" + XXMLUtility::XconvertTextForXML(name)
                                 + "\"><DSP_PARAMETER ID=\"2\" NAME=\"gain\" DEFAULT=\"5\" D_MIN=\"-100000\""
                                   " D_MAX=\"100000\" DUPLICATE_POLICY=\"CHANNEL_AUX\"/>"
                                   "<DSP_PARAMETER ID=\"3\" NAME=\"mode\" D_MAX=\"10\" DUPLICATE_POLICY=\"MODULE\"/>"
                                   "</DEFINITION>");
    auto dsp = std::make_unique<XDSPModuleDefinition>();
    EXPECT_EQ(dsp->XloadXML(element.get()), 7u);
    return dsp;
}

juce::String xinternal(const char* code)
{
    return "Internal Error. Code=" + juce::String(code) + "\n";
}

/** The common header of the type, as every file of the system starts (written in the present
    application folder). */
juce::String xheader(DormekXMLType type)
{
    const auto file = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile("header.xml");
    file.deleteFile();
    {
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, type));
    }
    return file.loadFileAsString();
}

/** Values for every gain (parameter 2, at its default 5) of the channels and aux indexes of
    xdefinition's module, as a module of that shape exports them, but for the (channel, aux) pairs
    given their own values elsewhere. */
juce::String xgainValues(int channels, int aux, std::initializer_list<std::pair<int, int>> givenElsewhere = {})
{
    juce::String values;
    for (int c = 0; c < channels; ++c)
        for (int a = 0; a < aux; ++a)
            if (std::find(givenElsewhere.begin(), givenElsewhere.end(), std::make_pair(c, a)) == givenElsewhere.end())
                values << "<DSP_V C=\"" << c << "\" A=\"" << a << "\" P=\"2\" V=\"5\"/>";
    return values;
}

} // namespace

TEST(XCompilableComponentParamFile, ExportWritesTheShapeAndCurrentValuesAndTheImportRestoresThem)
{
    XTestAppFolder app;
    // A name that needs escaping still reads back as the same name.
    auto dsp = xdefinition("EQ \"A\" & B");
    XFileModule source(*dsp, 4, 0, 5);
    juce::var changed(-80000);
    source.XsetCurrentValue(0, 3, 4, 2, changed);
    const auto target = app.file("eq.dspxml");
    juce::String error = "untouched";
    ASSERT_TRUE(source.XexportCurrentValueToFile(target, error));
    EXPECT_EQ(error, "untouched");

    const juce::String written = target.loadFileAsString();
    const juce::String start = "\n<DSP_PARAMETER  DSP_DEF_NAME=\"EQ &quot;A&quot; &amp; B\" NUM_IN_GROUP=\"4\""
                               " NUM_OUT_GROUP=\"0\" NUM_AUX=\"5\">\n<PRESET DEF_ID=\"230000\" ID=\"1000\">";
    EXPECT_TRUE(written.startsWith(xheader(DORMEK_XML_CURRENT_VALUE) + start)) << written;
    EXPECT_TRUE(written.endsWith("\n</PRESET>\n</DSP_PARAMETER>\n</DORMEK>")) << written;
    EXPECT_TRUE(written.contains("\n<DSP_V MT=\"0\" C=\"3\" A=\"4\" P=\"2\" V=\"-80000\"></DSP_V>")) << written;
    EXPECT_EQ(written.length() - written.replace("<DSP_V ", "").length(), 21 * 7); // 4 x 5 + 1 values
    EXPECT_FALSE(app.file("temp_DSPParameter.xml").exists());

    XFileModule copy(*dsp, 4, 0, 5);
    ASSERT_TRUE(copy.XimportCurrentValueFromFile(target, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(copy.currentValueSet->XgetNumValues(), 21);
    EXPECT_EQ(copy.currentValueSet->presetID, 1000);
    EXPECT_EQ(copy.currentValueSet->parent, &copy);
    EXPECT_EQ(XcurrentValueOf(copy, 0x00030402), juce::var(-80000));
    EXPECT_EQ(XcurrentValueOf(copy, 0x00000002), juce::var(5));

    // A module of the same definition with aux count 3 does not fit and keeps its values.
    XFileModule narrower(*dsp, 4, 0, 3);
    EXPECT_FALSE(narrower.XimportCurrentValueFromFile(target, error));
    EXPECT_EQ(error, "Parameter data stored in the file does not patch with the current module. Please try again.");
    EXPECT_EQ(XcurrentValueOf(narrower, 0x00030202), juce::var(5));

    // The file written again from the copy holds the same lines (the values in no fixed order).
    const auto again = app.file("again.dspxml");
    ASSERT_TRUE(copy.XexportCurrentValueToFile(again, error));
    auto lines = [](const juce::File& file)
    {
        juce::StringArray all;
        all.addLines(file.loadFileAsString());
        all.sort(false);
        return all;
    };
    EXPECT_EQ(lines(again), lines(target));
}

TEST(XCompilableComponentParamFile, ImportsOfAnotherShapeTypeOrWithoutCurrentValuesAreRefused)
{
    XTestAppFolder app;
    auto dsp = xdefinition("EQ");
    const juce::String fits = "<DSP_PARAMETER DSP_DEF_NAME=\"EQ\" NUM_IN_GROUP=\"2\" NUM_AUX=\"3\">";
    const juce::String values = "<DSP_V P=\"3\" C=\"255\" V=\"9\"/>" + xgainValues(2, 3);
    const juce::String preset = "<PRESET ID=\"1000\">" + values + "</PRESET>";
    const juce::String notFitting = "Parameter data stored in the file does not patch with the current module. "
                                    "Please try again.";
    struct XImportCase
    {
        const char* what;
        DormekXMLType type;
        int aux;
        juce::String body;
        juce::String error; // empty: imported
    };
    const XImportCase cases[] = {
        { "as written", DORMEK_XML_CURRENT_VALUE, 3, fits + preset + "</DSP_PARAMETER>", {} },
        { "lower-case tags", DORMEK_XML_CURRENT_VALUE, 3,
          "<dsp_parameter DSP_DEF_NAME=\"EQ\" NUM_IN_GROUP=\"2\" NUM_AUX=\"3\"><preset ID=\"1000\">" + values
              + "</preset></dsp_parameter>", {} },
        { "another aux count", DORMEK_XML_CURRENT_VALUE, 2, fits + preset + "</DSP_PARAMETER>", notFitting },
        { "a schematic", DORMEK_XML_SCHEMATIC, 3, fits + preset + "</DSP_PARAMETER>",
          "Invalid DSP parameter file type. Please select the correct file" },
        { "only presets 0 and 5", DORMEK_XML_CURRENT_VALUE, 3,
          fits + "<PRESET ID=\"0\"/><PRESET ID=\"5\"/></DSP_PARAMETER>", xinternal("DSP0010") },
        { "the first element does not fit", DORMEK_XML_CURRENT_VALUE, 3,
          "<DSP_PARAMETER DSP_DEF_NAME=\"EQ2\" NUM_IN_GROUP=\"2\" NUM_AUX=\"3\"/>" + fits + preset + "</DSP_PARAMETER>",
          notFitting },
        { "the second fitting element holds the values", DORMEK_XML_CURRENT_VALUE, 3,
          fits + "<PRESET ID=\"4\"/></DSP_PARAMETER>" + fits + preset + "</DSP_PARAMETER>", {} },
        { "no element", DORMEK_XML_CURRENT_VALUE, 3, "<OTHER/>", xinternal("DSP0010") },
        // The bounded reader refuses the document, so no header of the type is found.
        { "nested beyond the reader's bound", DORMEK_XML_CURRENT_VALUE, 3,
          fits + preset + juce::String::repeatedString("<a>", 300) + juce::String::repeatedString("</a>", 300)
              + "</DSP_PARAMETER>",
          "Invalid DSP parameter file type. Please select the correct file" },
    };
    for (const auto& c : cases)
    {
        const auto file = app.file("in.dspxml");
        file.replaceWithText(xheader(c.type) + "\n" + c.body + "\n</DORMEK>");
        XFileModule module(*dsp, 2, 0, c.aux);
        auto* before = module.currentValueSet.get();
        juce::String error;
        EXPECT_EQ(module.XimportCurrentValueFromFile(file, error), c.error.isEmpty()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(XcurrentValueOf(module, 0x00FF0003), juce::var(c.error.isEmpty() ? 9 : 0)) << c.what;
        if (!c.error.isEmpty())
            EXPECT_EQ(module.currentValueSet.get(), before) << c.what;
    }

    XFileModule module(*dsp, 2, 0, 3);
    for (const auto& missing : { app.file("none.dspxml"), app.get(), juce::File() })
    {
        juce::String error;
        EXPECT_FALSE(module.XimportCurrentValueFromFile(missing, error)) << missing.getFullPathName();
        EXPECT_EQ(error, xinternal("DSP0010"));
    }
}

TEST(XCompilableComponentParamFile, ValuesOutsideTheModulesKeysTypesRangesOrCountAreRefusedWhole)
{
    XTestLogCapture log; // its own application folder
    const juce::File file = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile("in.dspxml");
    auto dsp = xdefinition("EQ");
    const juce::String notFitting = "Parameter data stored in the file does not patch with the current module. "
                                    "Please try again.";
    // The module of two channels and three aux indexes holds seven values: gain (2) for channels
    // 0 and 1 and aux 0 to 2, mode (3) once under channel 255. Each file also sets a fitting value.
    const juce::String fitting = "<DSP_V C=\"255\" P=\"3\" V=\"9\"/>";
    const std::pair<const char*, juce::String> cases[] = {
        { "a parameter the module does not have", "<DSP_V C=\"0\" P=\"7\" V=\"1\"/>" },
        { "a channel beyond the module's", "<DSP_V C=\"2\" P=\"2\" V=\"1\"/>" },
        { "a negative channel that wraps onto channel 1", "<DSP_V C=\"-255\" P=\"2\" V=\"1\"/>" },
        { "a channel beyond a byte that wraps onto channel 1", "<DSP_V C=\"257\" P=\"2\" V=\"1\"/>" },
        { "a huge aux index", "<DSP_V C=\"1\" A=\"99999999999\" P=\"2\" V=\"1\"/>" },
        { "the long form with a negative parameter ID", "<DSP_V MOD_DEF_NAME=\"EQ\" CHNL_ID=\"1\" PARAM_ID=\"-254\" V=\"1\"/>" },
        { "a number beyond every double", "<DSP_V C=\"1\" P=\"2\" V=\"1e400\"/>" },
        { "a value that is no number", "<DSP_V C=\"1\" P=\"2\" V=\"abc\"/>" },
        { "a value above the range", "<DSP_V C=\"1\" P=\"2\" V=\"100001\"/>" },
        { "a text for a number", "<DSP_V C=\"1\" P=\"2\" VT=\"3\" V=\"12\"/>" },
        { "eight values for seven", juce::String::repeatedString("<DSP_V C=\"1\" P=\"2\" V=\"1\"/>", 8) },
        { "200,000 values", juce::String::repeatedString("<DSP_V C=\"1\" P=\"2\" V=\"1\"/>", 200000) },
    };
    for (const auto& [what, values] : cases)
    {
        file.replaceWithText(xheader(DORMEK_XML_CURRENT_VALUE) + "<DSP_PARAMETER DSP_DEF_NAME=\"EQ\""
                             " NUM_IN_GROUP=\"2\" NUM_AUX=\"3\"><PRESET ID=\"1000\">" + fitting + values
                             + "</PRESET></DSP_PARAMETER>\n</DORMEK>");
        XFileModule module(*dsp, 2, 0, 3);
        auto* before = module.currentValueSet.get();
        juce::String error;
        EXPECT_FALSE(module.XimportCurrentValueFromFile(file, error)) << what;
        EXPECT_EQ(error, notFitting) << what;
        EXPECT_EQ(module.currentValueSet.get(), before) << what;
        EXPECT_EQ(module.currentValueSet->XgetNumValues(), 7) << what;
        EXPECT_EQ(XcurrentValueOf(module, 0x00FF0003), juce::var(0)) << what;
        EXPECT_EQ(XcurrentValueOf(module, 0x00010002), juce::var(5)) << what;
    }
    EXPECT_EQ(log.count("XCompilableComponent::xtakeCurrentValuesFromDocument: values refused: "), 12);

    // Values within the shape, ranges and count are taken, a negative one and the long form too.
    file.replaceWithText(xheader(DORMEK_XML_CURRENT_VALUE) + "<DSP_PARAMETER DSP_DEF_NAME=\"EQ\""
                         " NUM_IN_GROUP=\"2\" NUM_AUX=\"3\"><PRESET ID=\"1000\">" + fitting
                         + "<DSP_V C=\"1\" A=\"2\" P=\"2\" V=\" -100000 \"/>"
                           "<DSP_V MOD_DEF_NAME=\"EQ\" MOD_TYPE=\"0\" CHNL_ID=\"0\" AUX_ID=\"1\" PARAM_ID=\"2\" V=\"7\"/>"
                         + xgainValues(2, 3, { { 1, 2 }, { 0, 1 } })
                         + "</PRESET></DSP_PARAMETER>\n</DORMEK>");
    XFileModule module(*dsp, 2, 0, 3);
    juce::String error;
    EXPECT_TRUE(module.XimportCurrentValueFromFile(file, error)) << error;
    EXPECT_EQ(XcurrentValueOf(module, 0x00FF0003), juce::var(9));
    EXPECT_EQ(XcurrentValueOf(module, 0x00010202), juce::var(-100000));
    EXPECT_EQ(XcurrentValueOf(module, 0x00000102), juce::var(7));
}

TEST(XCompilableComponentParamFile, ValueSetsThatLeaveAParameterWithoutAValueAreRefusedWhole)
{
    XTestLogCapture log; // its own application folder
    const juce::File file = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile("in.dspxml");
    auto dsp = xdefinition("EQ");
    // The module of two channels and three aux indexes holds seven values; each file below passes
    // every check on the values it holds but leaves some of the seven without one.
    const juce::String mode = "<DSP_V C=\"255\" P=\"3\" V=\"9\"/>";
    const struct
    {
        const char* what;
        juce::String values;
        const char* reason;
    } cases[] = {
        { "no values", {}, "values for 0 of the module's 7 parameters" },
        { "one value", mode, "values for 1 of the module's 7 parameters" },
        { "six of seven", mode + xgainValues(2, 3, { { 1, 1 } }), "values for 6 of the module's 7 parameters" },
        { "seven with one key twice", mode + xgainValues(2, 3, { { 1, 1 } }) + mode,
          "values for 6 of the module's 7 parameters" },
    };
    for (const auto& c : cases)
    {
        file.replaceWithText(xheader(DORMEK_XML_CURRENT_VALUE) + "<DSP_PARAMETER DSP_DEF_NAME=\"EQ\""
                             " NUM_IN_GROUP=\"2\" NUM_AUX=\"3\"><PRESET ID=\"1000\">" + c.values
                             + "</PRESET></DSP_PARAMETER>\n</DORMEK>");
        XFileModule module(*dsp, 2, 0, 3);
        auto* before = module.currentValueSet.get();
        juce::String error;
        EXPECT_FALSE(module.XimportCurrentValueFromFile(file, error)) << c.what;
        EXPECT_EQ(error, "Parameter data stored in the file does not patch with the current module. Please try again.")
            << c.what;
        EXPECT_EQ(module.currentValueSet.get(), before) << c.what;
        EXPECT_EQ(module.currentValueSet->XgetNumValues(), 7) << c.what;
        EXPECT_EQ(XcurrentValueOf(module, 0x00FF0003), juce::var(0)) << c.what;
        EXPECT_GE(log.count(juce::String("XCompilableComponent::xtakeCurrentValuesFromDocument: values refused: ")
                            + c.reason),
                  1)
            << c.what;
    }
}

TEST(XCompilableComponentParamFile, ExportFailuresLeaveTheTargetAlone)
{
    XTestLogCapture log; // its own application folder
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    const auto temp = folder.getChildFile("temp_DSPParameter.xml");
    auto dsp = xdefinition("EQ");

    // A folder in which nobody can create a file (not even the superuser): the complete file does
    // not stay in the application folder either.
    XFileModule module(*dsp, 1, 0, 1);
    juce::String error;
    EXPECT_FALSE(module.XexportCurrentValueToFile(juce::File("/proc/eq.dspxml"), error));
    EXPECT_EQ(error, xinternal("DSP0008"));
    EXPECT_EQ(log.count("XCompilableComponent::XexportCurrentValueToFile: Error copying temp file"), 1);
    EXPECT_FALSE(temp.exists());

    // No current values: nothing is written, not even the temporary file.
    module.currentValueSet.reset();
    const auto target = folder.getChildFile("eq.dspxml");
    EXPECT_FALSE(module.XexportCurrentValueToFile(target, error));
    EXPECT_EQ(error, xinternal("DSP0009"));
    EXPECT_FALSE(target.exists());
    EXPECT_FALSE(temp.exists());
    EXPECT_FALSE(module.XimportCurrentValueFromFile(target, error));
    EXPECT_EQ(error, xinternal("DSP0010"));
}

namespace
{
unsigned int xmodeOf(const juce::File& file)
{
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? (unsigned int) (info.st_mode & 07777) : 0u;
}

/** The names in the folder that begin with "temp_". */
juce::StringArray xtemporariesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "temp_*"))
        names.add(file.getFileName());
    return names;
}
} // namespace

// The application folder on a small file system of its own, and a second one mounted inside it: an
// export over a file whose owner narrowed its mode keeps that mode on either one; on a full disk it
// is told false and leaves the old file whole and no temporary file; once there is room again the
// next export stands.
TEST(XCompilableComponentParamFile, AnExportKeepsTheTargetsModeOnEitherFileSystemAndAFullDiskLeavesTheOldFile)
{
    XTestAppFolder app;
    // The log's writer thread, which a first line starts among the mounts, ends with them.
    XPrivateMounts mounts([] { XLogWriter::XshutdownLog(); });
    if (!mounts.entered)
        GTEST_SKIP() << "no mounts of its own: " << mounts.why;
    ASSERT_TRUE(mounts.memory(app.get(), "4m"));
    const juce::File other = app.file("other");
    ASSERT_TRUE(other.createDirectory());
    ASSERT_TRUE(mounts.memory(other, "4m"));

    auto dsp = xdefinition("EQ");
    XFileModule module(*dsp, 4, 0, 5);
    const juce::String old = "<old file/>";
    struct Row
    {
        const char* where;
        juce::File folder;
        unsigned int mode;
    };
    const Row rows[] = { { "the application folder's", app.get(), 0600 }, { "the application folder's", app.get(), 0640 },
                         { "another", other, 0600 }, { "another", other, 0640 } };
    for (const Row& row : rows)
    {
        SCOPED_TRACE((juce::String(row.where) + " file system, mode 0" + juce::String::formatted("%o", row.mode)).toStdString());
        const juce::File target = row.folder.getChildFile("eq.dspxml");
        ASSERT_TRUE(target.replaceWithText(old));
        ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), row.mode), 0);
        juce::String error;
        ASSERT_TRUE(module.XexportCurrentValueToFile(target, error)) << error;
        EXPECT_EQ(xmodeOf(target), row.mode);
        EXPECT_TRUE(target.loadFileAsString().endsWith("</DSP_PARAMETER>\n</DORMEK>"));
        EXPECT_TRUE(xtemporariesIn(app.get()).isEmpty()) << xtemporariesIn(app.get()).joinIntoString(", ");
        EXPECT_TRUE(xtemporariesIn(row.folder).isEmpty());

        // A full disk: the old file whole, with its mode, and no temporary file anywhere.
        ASSERT_TRUE(target.replaceWithText(old));
        ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), row.mode), 0);
        const juce::File filler = XfillLeaving(row.folder, 0);
        error.clear();
        EXPECT_FALSE(module.XexportCurrentValueToFile(target, error));
        EXPECT_TRUE(error == xinternal("DSP0007") || error == xinternal("DSP0008")) << error;
        EXPECT_EQ(target.loadFileAsString(), old);
        EXPECT_EQ(xmodeOf(target), row.mode);
        EXPECT_TRUE(xtemporariesIn(app.get()).isEmpty()) << xtemporariesIn(app.get()).joinIntoString(", ");
        EXPECT_TRUE(xtemporariesIn(row.folder).isEmpty()) << xtemporariesIn(row.folder).joinIntoString(", ");

        // Room again: the next export stands, and tells so.
        ASSERT_TRUE(filler.deleteFile());
        error.clear();
        EXPECT_TRUE(module.XexportCurrentValueToFile(target, error)) << error;
        EXPECT_TRUE(error.isEmpty());
        EXPECT_TRUE(target.loadFileAsString().endsWith("</DSP_PARAMETER>\n</DORMEK>"));
        EXPECT_EQ(xmodeOf(target), row.mode);
        ASSERT_TRUE(target.deleteFile());
    }
}

TEST(XCompilableComponentParamFile, BuiltInDefaultsWithoutTheirResourceLeaveTheDefinitionDefaults)
{
    XTestLogCapture log;
    auto element = XtestParseXML(juce::String("<DEFINITION ID=\"7\" NAME=\"Mic\" DEFINED_PARAM=\"TRUE\">"
                                              "<DSP_PARAMETER ID=\"2\" NAME=\"gain\" DEFAULT=\"5\" DUPLICATE_POLICY=\"CHANNEL\"/>"
                                              "</DEFINITION>"));
    XDSPModuleDefinition dsp;
    ASSERT_EQ(dsp.XloadXML(element.get()), 7u);
    XFileModule module(dsp, 2, 0, 0);
    juce::var changed(1);
    module.XsetCurrentValue(0, 1, 0, 2, changed);

    juce::String name = "Mic_Param_xml", error = "untouched";
    module.XimportCurrentValueFromResource(name, error);
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(log.count("XCompilableComponent::XimportCurrentValueFromResource: Cannot Parse XML from resource:"
                        "Mic_Param_xml *** Error : "), 1);
    EXPECT_EQ(XcurrentValueOf(module, 0x00010002), juce::var(1));

    // A rebuild for a new shape and a reset to defaults both try the resource.
    module.numInGroup = 3;
    ASSERT_TRUE(module.XreConstructIOPointsFromDefinition());
    EXPECT_EQ(module.currentValueSet->XgetNumValues(), 3);
    EXPECT_EQ(XcurrentValueOf(module, 0x00010002), juce::var(1));
    module.XapplyDefaultValueToModule();
    EXPECT_EQ(XcurrentValueOf(module, 0x00010002), juce::var(5));
    EXPECT_EQ(log.count("Cannot Parse XML from resource:Mic_Param_xml"), 3);
}
