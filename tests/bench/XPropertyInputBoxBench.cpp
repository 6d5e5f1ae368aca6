// Property input boxes beside plain toolkit widgets in the same run: the colour combo box given the
// same 140 colours again, 1,000 times, against a plain combo box cleared and filled with them; and a
// paste of 10,000 characters into a number box against the same paste into a plain text editor.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/XUtility.h"
#include "gui/toolkit/XBaseComboBox.h"
#include "gui/toolkit/XBaseInputTextBox.h"

static void BM_ColourComboRefilledWithTheSameColours(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XColorComboBox box;
    for (auto _ : state)
    {
        box.XsetOptions(XColorComboBox::C_colourString, XColorComboBox::C_colourID);
        benchmark::DoNotOptimize(box.XgetComboBox().getNumItems());
    }
}
BENCHMARK(BM_ColourComboRefilledWithTheSameColours)->Iterations(1000)->Unit(benchmark::kMicrosecond);

static void BM_BaselinePlainComboClearedAndFilled(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    juce::ComboBox combo;
    for (auto _ : state)
    {
        combo.clear(juce::dontSendNotification);
        for (int i = 0; i < XUtility::C_colourCount; ++i)
            combo.addItem(XUtility::C_colourNameString[i], XUtility::C_colourID[i]);
        benchmark::DoNotOptimize(combo.getNumItems());
    }
}
BENCHMARK(BM_BaselinePlainComboClearedAndFilled)->Iterations(1000)->Unit(benchmark::kMicrosecond);

namespace
{
/** 10,000 characters of a paste; digits, so that only the number's size decides. */
const juce::String& XpastedText()
{
    static const juce::String text = juce::String::repeatedString("1234567890", 1000);
    return text;
}
} // namespace

static void BM_PasteIntoNumberBox(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XInt32InputTextBox box;
    for (auto _ : state)
    {
        box.XgetField().clear();
        box.XgetField().insertTextAtCaret(XpastedText());
        benchmark::DoNotOptimize(box.XgetField().getTotalNumChars());
    }
}
BENCHMARK(BM_PasteIntoNumberBox)->Unit(benchmark::kMicrosecond);

static void BM_BaselinePasteIntoPlainTextEditor(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    juce::TextEditor editor;
    for (auto _ : state)
    {
        editor.clear();
        editor.insertTextAtCaret(XpastedText());
        benchmark::DoNotOptimize(editor.getTotalNumChars());
    }
}
BENCHMARK(BM_BaselinePasteIntoPlainTextEditor)->Unit(benchmark::kMicrosecond);
